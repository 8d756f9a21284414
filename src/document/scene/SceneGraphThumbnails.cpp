// The thumbnail request queue and the composite's thumbnail pixels.

#include "document/scene/SceneGraph.h"

#include "document/model/DocumentData.h"

#include "datastorage/plane/PixelPlane.h"

namespace Ilvex::Document::Detail {

DataStorage::PixelPlane cSceneGraph::CompositeThumbnailPlane() const
{
    const int levels = compositePyramid.levelCount();
    if (levels == 0)
        return DataStorage::PixelPlane();
    int chosen = 0;
    for (int i = levels - 1; i > 0; --i) {
        if (compositePyramid.level(i).dirtyRegion().isEmpty()) {
            chosen = i;
            break;
        }
    }
    return DataStorage::PixelPlane(compositePyramid.level(chosen));
}

void cSceneGraph::RequestThumbnails(const DocumentPtr& doc, int id, std::uint32_t flags)
{
    if (flags == 0 || !fullUpdates)
        return;
    if (flags == 2) {
        QueueThumbnail(ThumbLayer, doc.get(), 0);
        return;
    }
    if (flags & 0x4)
        QueueThumbnail(ThumbLayer, doc.get(), id);
    if (flags & 0x8)
        QueueThumbnail(ThumbMask, doc.get(), id);
    if (flags & 0x10)
        QueueThumbnail(ThumbVectorMask, doc.get(), id);
    if (flags & 0x20)
        QueueThumbnail(ThumbPath, doc.get(), id);
}

void cSceneGraph::RequestThumbnail(int kind, const DocumentPtr& doc, int id)
{
    if (fullUpdates)
        QueueThumbnail(kind, doc.get(), id);
}

void cSceneGraph::QueueThumbnail(int kind, DocumentData* doc, int id)
{
    // Every change to a layer, mask or vector mask also refreshes the
    // document's own thumbnail, once per queue. An entry whose version has
    // gone reads as a null version and so never stands for a live one.
    bool haveDocumentEntry = false;
    for (const ThumbnailRequest& r : thumbnailQueue) {
        if (r.document.data() != doc)
            continue;
        if (r.kind == kind && r.id == id)
            return;
        if (r.kind == ThumbLayer && r.id == 0)
            haveDocumentEntry = true;
    }
    if (kind == ThumbLayer || kind == ThumbMask || kind == ThumbVectorMask) {
        if (!haveDocumentEntry)
            thumbnailQueue.push_back(ThumbnailRequest{ThumbLayer, doc, 0});
        if (id == 0)
            return;
    }
    thumbnailQueue.push_back(ThumbnailRequest{kind, doc, id});
}

} // namespace Ilvex::Document::Detail
