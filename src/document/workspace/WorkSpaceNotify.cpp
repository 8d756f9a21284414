// Change notification, the busy stack, the invalidation calls and the
// thumbnail pipeline of the workspace.

#include "document/workspace/WorkSpace.h"

#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/scene/SceneGraph.h"
#include "document/scene/ThumbnailThread.h"
#include "document/shapes/ShapesLayer.h"

#include "datastorage/base/Guideline.h"

#include "datastorage/base/RectRegion.h"

#include <cmath>

namespace Ilvex::Document {

// Flags take two routes from here. Resolution and guideline changes are served at once and taken
// out of f. The rest is merged with pendingChanges_ and, without Change_Now, waits there; only a
// round with Change_Now empties that store and ends in announce. A history change brings
// Change_Now with it, so it also flushes whatever had been waiting.
void WorkSpace::NotifyChanges(std::uint32_t f)
{
    if (f & Change_Resolution) {
        // The bit is removed even when there is no image window, so nothing is kept for a window
        // that appears later. The guideline bit below follows the same rule.
        f &= ~std::uint32_t(Change_Resolution);
        if (imageWindow_)
            UpdateRulerResolution();
    }
    if (f & Change_Guidelines) {
        f &= ~std::uint32_t(Change_Guidelines);
        if (imageWindow_) {
            QList<DataView::Guideline> guides;
            ReadGuidelines(guides);
            showGuides(guides);
        }
    }
    if (!f)
        return;
    if (f & Change_History) {
        if (f & Change_Document)
            f |= 0x7e0;
        // Id 0 stands for no active node. An id equal to the last one seen means the history
        // changed without moving. With a last id of 7, an active id of 7 adds only Change_Now,
        // while 8 is stored and adds Change_HistoryPosition as well.
        const int node = history_.ActiveNode() ? history_.ActiveNode()->id : 0;
        if (node == lastHistoryNodeId_) {
            f |= Change_Now;
        } else {
            lastHistoryNodeId_ = node;
            f |= Change_Now | Change_HistoryPosition;
        }
    }
    // Serial 0 stands for no document. The test runs in each call that gets this far, so a moved
    // serial is reported as Change_Modified even if the caller passed no such flag.
    const int serial = document_ ? document_->serial() : 0;
    if (serial != lastDocumentSerial_) {
        lastDocumentSerial_ = serial;
        f |= Change_Modified;
    }
    std::uint32_t p = pendingChanges_ | f;
    if (!(f & Change_Now)) {
        pendingChanges_ = p;
        // Without Change_ResyncNow the flags only pile up. With it the scene graph and the view
        // sources are brought up to date early, but nothing is announced: tool, filter and signal
        // still wait for Change_Now.
        if (!(p & Change_ResyncNow))
            return;
        if (p & (Change_Resync | Change_LayerContent)) {
            // Bit 8 asks the scene graph for a rebuild: a sync that waited
            // for the change round rebuilds the node tree, taking the
            // caches of the old one over.
            const int mode = (p & Change_LayerContent) ? 10 : (p & Change_LightResync) ? 12 : 9;
            // What SyncDocument reports back joins the pending flags before syncSources reads
            // them, so sources touched by the sync are handled in this same round.
            pendingChanges_ |= sceneGraph_->SyncDocument(document_, editState_.activeSelection,
                                                         editState_.selectedLayers, mode);
        }
        syncSources(pendingChanges_);
        // The mask drops bits 0, 1, 19 and 21 (its complement is 0x00280003). The other flags
        // stay, even those acted on just above, because the next Change_Now round still has to
        // announce them.
        pendingChanges_ &= 0xFFD7FFFCu;
        return;
    }
    // The store is emptied before anything else is called. Flags that a nested NotifyChanges
    // leaves during the sync or the announcement then survive for the next round; clearing at the
    // end would wipe them.
    pendingChanges_ = 0;
    if (p & (Change_Resync | Change_LayerContent)) {
        // The same choice as in the waiting branch, without bit 8. Change_LayerContent outranks
        // Change_LightResync: with both set the mode is 2, with Change_Resync and
        // Change_LightResync it is 4, with Change_Resync alone it is 1.
        const int mode = (p & Change_LayerContent) ? 2 : (p & Change_LightResync) ? 4 : 1;
        p |= sceneGraph_->SyncDocument(document_, editState_.activeSelection, editState_.selectedLayers, mode);
    }
    if (p & Change_History) {
        sceneGraph_->CommitNodes();
        if (imageWindow_)
            UpdateLayerBounds();
    }
    // The sources come before the announcement, so whoever hears of the change finds them updated,
    // or at least noted in viewUpdates_ for the next validation.
    syncSources(p);
    announce(p);
}

// The view-source part of a notification: now when the scene graph is
// validated, else at its next Validated.
void WorkSpace::syncSources(std::uint32_t p)
{
    if (!(p & (Change_Sources | Change_SelectionSource)))
        return;
    UpdateViewChannels(true);
    if (sceneGraph_->GetState() == 4) {
        if (p & Change_Sources)
            UpdateCompositeSource();
        else
            UpdateSelectionSource();
    } else {
        // Bits 2 and 3 of p become bits 0 and 1 of viewUpdates_, the two that SG_Validated tests.
        // A p of 0x8 gives 2 (selection source), a p of 0xC gives 3, where the composite takes
        // precedence. OR keeps what earlier rounds noted.
        viewUpdates_ |= (p >> 2) & 3;
    }
}

// A tool or filter whose view part is attached to a window (GetToolWindow,
// GetFilterWindow: the default of IsAttachedToWindow) hears more than the
// history-position flag.
void WorkSpace::announce(std::uint32_t p)
{
    if (tool_) {
        // The attached mask 0x4086d4 already contains 0x8000, so an attached tool hears of history
        // moves too. GetChangeMask can only widen that set, and it is not asked when the tool is
        // detached. The filter's mask below is fixed.
        const std::uint32_t m = tool_->IsAttachedToWindow() ? (tool_->GetChangeMask() | 0x4086d4u) : 0x8000u;
        if (p & m)
            tool_->OnChanges(p & m);
    }
    if (filter_) {
        const std::uint32_t m = filter_->IsAttachedToWindow() ? 0x408010u : 0x8000u;
        if (p & m)
            filter_->OnChanges(p & m);
    }
    // The signal carries the whole flag set, unfiltered, and comes after the tool and the filter
    // have reacted.
    emit WorkSpaceChanges(int(p));
}

void WorkSpace::SG_Validated(const DocumentData* forDoc)
{
    // With both bits set only UpdateCompositeSource is called, the same precedence that
    // syncSources uses.
    if (viewUpdates_ & 1)
        UpdateCompositeSource();
    else if (viewUpdates_ & 2)
        UpdateSelectionSource();
    // While a transaction is open, bit 0x10 stays set and the thumbnails wait for a later
    // validation. UpdateThumbnails clears the bit itself once no request is left.
    if ((viewUpdates_ & 0x10) && !history_.IsTransactionOpen())
        UpdateThumbnails(forDoc);
}

// ---- busy state

int WorkSpace::GetBusyState() const
{
    // A state with bit 0 set beats the others wherever it sits, the oldest such entry first;
    // otherwise the top of the stack counts. {2, 5, 4} answers 5, {2, 4} answers 4, and an empty
    // stack answers 0.
    for (int s : busy_)
        if (s & 1)
            return s;
    return busy_.empty() ? 0 : busy_.back();
}

// Pushes a state or takes one off, and emits only if the state GetBusyState reports has changed.
// Pushing 4 onto {5}, for example, emits nothing, because 5 still wins. Popping an empty stack
// does nothing.
void WorkSpace::SetBusy(bool push, int state)
{
    const int before = GetBusyState();
    if (push) {
        busy_.push_back(state);
    } else {
        if (busy_.empty())
            return;
        if (state == 0 || state == busy_.back()) {
            busy_.pop_back();
        } else {
            // Busy periods may end out of order, so the topmost entry equal to state is removed
            // from within the stack: taking 2 from {2, 5, 2, 4} leaves {2, 5, 4}. A state that is
            // not found still costs the top entry, which keeps pushes and pops balanced. The
            // next(it).base() step turns the reverse iterator into a forward one to the same
            // element.
            auto it = std::find(busy_.rbegin(), busy_.rend(), state);
            if (it == busy_.rend())
                busy_.pop_back();
            else
                busy_.erase(std::next(it).base());
        }
    }
    if (GetBusyState() != before)
        emit WorkSpaceBusyChanged();
}

// Has the same effect as SetBusy(false, 0): the top entry goes, whatever its state.
void WorkSpace::popBusy()
{
    if (busy_.empty())
        return;
    const int before = GetBusyState();
    busy_.pop_back();
    if (GetBusyState() != before)
        emit WorkSpaceBusyChanged();
}

// ---- invalidation

namespace {

// Updates the document side of an invalidation: bit 0x4000 drops what the layer holds for its
// mask, bit 0x2000 its bounds, and both can apply in one call. Other channel bits concern only the
// scene graph, and an unknown id is ignored.
void markLayer(DocumentData* doc, int id, std::uint32_t channels, bool markDirty)
{
    if (!markDirty || !doc)
        return;
    Layer* layer = doc->FindLayer(id).get();
    if (!layer)
        return;
    if (channels & 0x4000)
        layer->InvalidateMask();
    if (channels & 0x2000)
        layer->InvalidateBounds();
}

} // namespace

// The document is marked before the scene graph is told. markDirty governs only the first step;
// the scene graph hears of the change either way.
void WorkSpace::InvalidateLayer(int id, std::uint32_t channels, bool markDirty)
{
    markLayer(document_.get(), id, channels, markDirty);
    sceneGraph_->InvalidateLayer(id, channels);
}

void WorkSpace::InvalidateLayerWorking(int id, bool markDirty)
{
    InvalidateLayer(id, sceneGraph_->GetWorkingChannels(), markDirty);
}

void WorkSpace::InvalidateLayerRect(int id, const IRect& rect, bool markDirty)
{
    InvalidateLayerChannelsRect(id, sceneGraph_->GetWorkingChannels(), rect, markDirty);
}

// The rectangle limits only the region given to the scene graph. On the document side markLayer
// has no notion of a region and invalidates mask or bounds as a whole.
void WorkSpace::InvalidateLayerChannelsRect(int id, std::uint32_t channels, const IRect& rect, bool markDirty)
{
    markLayer(document_.get(), id, channels, markDirty);
    RectRegion region;
    region.assign(rect);
    sceneGraph_->InvalidateLayerRegion(id, channels, region);
}

void WorkSpace::InvalidateLayerEffect(int id, int effect)
{
    // A layer that cannot be found does not stop the call; the scene graph is then told with no
    // channels.
    const Layer* layer = document_ ? document_->FindLayer(id).get() : nullptr;
    InvalidateEffects(id, effect, layer ? layer->blendChannels : 0);
}

void WorkSpace::InvalidateEffects(int id, int effect, std::uint32_t channels)
{
    sceneGraph_->InvalidateLayerEffect(id, effect, channels);
}

void WorkSpace::InvalidateSelection(int id, const IRect& rect, bool markDirty)
{
    // As with layers, the document's channel is invalidated as a whole and only the scene graph
    // gets the rectangle. The scene graph is told even if no selection with this id exists.
    if (markDirty && document_)
        if (Selection* sel = document_->FindSelection(id, false).get())
            sel->InvalidateChannel();
    RectRegion region;
    region.assign(rect);
    sceneGraph_->InvalidateSelection(id, region);
}

void WorkSpace::InvalidateSelectionAll(int id, bool markDirty)
{
    if (markDirty && document_)
        if (Selection* sel = document_->FindSelection(id, false).get())
            sel->InvalidateChannel();
    sceneGraph_->InvalidateSelectionAll(id);
}

// ---- thumbnails

namespace {

// The object a thumbnail of that kind and id belongs to in a version.
QObject* thumbnailObject(const DocumentData& doc, int kind, int id)
{
    switch (kind) {
    case 0:
        // Id 0 means the whole document here, represented by its root.
        if (id == 0)
            return doc.root.get();
        return doc.FindLayer(id).get();
    case 1: {
        Layer* layer = doc.FindLayer(id).get();
        return layer && layer->HasMask() ? layer : nullptr;
    }
    case 2: {
        Layer* layer = doc.FindLayer(id).get();
        return layer ? layer->vectorMask.get() : nullptr;
    }
    case 3:
        return doc.FindSelection(id, false).get();
    case 4:
        return doc.FindPath(id).get();
    // The id names the text layer, but the thumbnail belongs to the path inside it.
    // UpdateThumbnails relies on this when it turns a kind 0 request into kind 5 and keeps the id.
    case 5: {
        auto* layer = qobject_cast<TextOnPathLayer*>(doc.FindLayer(id).get());
        return layer && layer->data ? layer->data->path.get() : nullptr;
    }
    default:
        return nullptr;
    }
}

// A thumbnail carries its key as a text entry inside the image. An empty key therefore means
// either no image or one that was never tagged.
QString keyOf(const QImage& image)
{
    return image.isNull() ? QString() : image.text(QStringLiteral("Thumbnail"));
}

// Only layers hold two thumbnails, so kind matters for them alone: 1 picks the mask, other values
// the content. For selections and paths the first image in the list supplies the key.
QString thumbnailKey(QObject* object, int kind)
{
    if (auto* layer = qobject_cast<Layer*>(object))
        return layer->GetThumbnailKey(kind == 1);
    if (auto* sel = qobject_cast<Selection*>(object))
        return sel->Thumbnails().empty() ? QString() : keyOf(sel->Thumbnails().front());
    if (auto* path = qobject_cast<DocPath*>(object))
        return path->Thumbnails().empty() ? QString() : keyOf(path->Thumbnails().front());
    return QString();
}

void storeThumbnail(QObject* object, int kind, const QImage& image, const QString& key)
{
    if (auto* layer = qobject_cast<Layer*>(object))
        layer->SetThumbnail(image, kind == 1, key);
    else if (auto* sel = qobject_cast<Selection*>(object))
        sel->SetThumbnail(image, key);
    else if (auto* path = qobject_cast<DocPath*>(object))
        path->SetThumbnail(image, key);
}

// Tells whether a request of this document has been put off in the current pass. UpdateThumbnails
// then puts off the document's later layer, mask and selection requests as well.
bool hasRequestFor(const std::vector<Detail::cSceneGraph::ThumbnailRequest>& r, const DocumentData* d)
{
    for (const auto& q : r)
        if (q.document.data() == d)
            return true;
    return false;
}

} // namespace

// Works through the scene graph's request queue once. Each request is handed to the thumbnail
// thread, answered at once as empty, deferred to a later validation, or dropped because its
// document or object is gone or its kind of layer has no thumbnail of its own.
void WorkSpace::UpdateThumbnails(const DocumentData* forDoc)
{
    auto& queue = sceneGraph_->GetThumbnailQueue();
    if (queue.empty()) {
        viewUpdates_ &= ~0x10u;
        return;
    }
    std::vector<Detail::cSceneGraph::ThumbnailRequest> deferred;
    bool seen = false;
    bool submitted = false;

    // An object without pixels needs no thread: a null image with an empty key replaces its
    // thumbnail and the ready signal goes out directly.
    auto emptyNow = [this](QObject* object, int kind, int id) {
        storeThumbnail(object, kind, QImage(), QString());
        emit ThumbnailReady(kind, id);
    };
    auto submit = [&](Detail::ThumbnailThread::Job& job) {
        thumbnailThread_->LockedCall(&job);
        submitted = true;
    };

    // queue is a reference into the scene graph. Looping over a copy keeps the iteration valid if
    // a receiver of ThumbnailReady touches the queue.
    const std::vector<Detail::cSceneGraph::ThumbnailRequest> requests = queue;
    for (const auto& req : requests) {
        DocumentData* d = req.document.data();
        if (!d)
            continue;
        if (d == forDoc)
            seen = true;
        // The composite plane comes from the scene graph, so it may be used only for the document
        // that was just validated.
        const bool live = d == forDoc && sceneGraph_->GetState() != 1;
        Detail::ThumbnailThread::Job job;
        job.kind = req.kind;
        job.document = d;
        job.id = req.id;
        job.documentSize = d->size;
        if (req.kind == 0 && req.id == 0) {
            // Requests for other documents that stand before the first one for forDoc are dropped;
            // from there on they are deferred. With the queue A, B, C and forDoc B, the root
            // request of A goes, B is submitted and C waits.
            if (!live) {
                if (seen)
                    deferred.push_back(req);
                continue;
            }
            job.object = d->root.get();
            job.source = sceneGraph_->CompositeThumbnailPlane();
            job.key = DocumentData::MakeThumbnailKey(*d, *d->root);
            submit(job);
            continue;
        }
        if (req.kind == 0 || req.kind == 1) {
            Layer* layer = d->FindLayer(req.id).get();
            if (!layer)
                continue;
            int kind = req.kind;
            // Text on a path is shown by its path, so the request changes to kind 5, under which
            // the result is later stored and reported. Of the other layers only raster and shapes
            // layers have content thumbnails.
            if (kind == 0 && qobject_cast<TextOnPathLayer*>(layer)) {
                kind = 5;
            } else if (kind == 0 && !qobject_cast<RasterLayer*>(layer) && !qobject_cast<ShapesLayer*>(layer)) {
                continue;
            }
            if (kind == 5) {
                auto* tp = static_cast<TextOnPathLayer*>(layer);
                DocPath* path = tp->data ? tp->data->path.get() : nullptr;
                if (!path)
                    continue;
                const DataStorage::DataChannel& mask = path->GetData().mask;
                if (mask.size().isEmpty()) {
                    emptyNow(path, 5, req.id);
                    continue;
                }
                job.kind = 5;
                job.object = path;
                job.source = DataStorage::PixelPlane(mask, ChannelId_VMask);
                // floor rather than a plain cast, because a cast rounds towards zero: a position
                // of -0.5 has to give -1, not 0. The offsets further down follow the same rule.
                job.offset = IPoint(int(std::floor(path->GetData().position.x)),
                                    int(std::floor(path->GetData().position.y)));
                job.key = DocumentData::MakeThumbnailKey(*d, *path);
                submit(job);
                continue;
            }
            if (hasRequestFor(deferred, d)) {
                deferred.push_back(req);
                continue;
            }
            if (kind == 1) {
                if (!layer->mask) {
                    emptyNow(layer, 1, req.id);
                    continue;
                }
                job.source = DataStorage::PixelPlane(*layer->mask, ChannelId_Mask);
                job.offset = IPoint(int(std::floor(layer->maskOffset.x)), int(std::floor(layer->maskOffset.y)));
            } else {
                const DataStorage::PixelPlane* pixels = layer->GetPixels();
                if (!pixels || pixels->size().isEmpty()) {
                    emptyNow(layer, 0, req.id);
                    continue;
                }
                job.source = *pixels;
                job.offset = IPoint(int(std::floor(layer->position.x)), int(std::floor(layer->position.y)));
            }
            job.object = layer;
            job.key = DocumentData::MakeThumbnailKey(*d, *layer);
            submit(job);
            continue;
        }
        if (req.kind == 2 || req.kind == 4) {
            // The downcast relies on thumbnailObject answering kinds 2 and 4 with nothing but a
            // path or null.
            DocPath* path = static_cast<DocPath*>(thumbnailObject(*d, req.kind, req.id));
            if (!path)
                continue;
            const DataStorage::DataChannel& mask = path->GetData().mask;
            if (mask.size().isEmpty()) {
                emptyNow(path, req.kind, req.id);
                continue;
            }
            job.object = path;
            job.source = DataStorage::PixelPlane(mask, ChannelId_VMask);
            job.offset = IPoint(int(std::floor(path->GetData().position.x)),
                                int(std::floor(path->GetData().position.y)));
            job.key = DocumentData::MakeThumbnailKey(*d, *path);
            submit(job);
            continue;
        }
        if (req.kind == 3) {
            Selection* sel = d->FindSelection(req.id, false).get();
            if (!sel)
                continue;
            if (hasRequestFor(deferred, d)) {
                deferred.push_back(req);
                continue;
            }
            if (!sel->GetChannel() || sel->GetChannel()->size().isEmpty()) {
                emptyNow(sel, 3, req.id);
                continue;
            }
            job.object = sel;
            job.source = DataStorage::PixelPlane(*sel->GetChannel(), ChannelId_Selection);
            job.offset = IPoint(int(std::floor(sel->GetOffset().x)), int(std::floor(sel->GetOffset().y)));
            job.key = DocumentData::MakeThumbnailKey(*d, *sel);
            submit(job);
        }
    }
    // Only the deferred requests remain queued, in their old order. Bit 0x10 stays set as long as
    // there are any, which brings SG_Validated back here.
    sceneGraph_->GetThumbnailQueue() = deferred;
    if (deferred.empty())
        viewUpdates_ &= ~0x10u;
    if (submitted)
        thumbnailThread_->SetEnabled(true);
}

// Stores a finished thumbnail on its object, then carries it forward to later versions of the
// document that have nothing newer. If the object no longer exists the result is discarded without
// a signal.
void WorkSpace::SignalFromThumbnailThread(int, const void* userData)
{
    const auto* job = static_cast<const Detail::ThumbnailThread::Job*>(userData);
    if (!job || !job->object)
        return;
    QObject* object = job->object.data();
    storeThumbnail(object, job->kind, job->image, job->key);
    const int stamp = ThumbnailKeyStamp(job->key);

    std::vector<DocumentData::ptr_t> later;
    // Without the job's own document there is no place in the history to start from, so only the
    // current document is considered.
    if (job->document)
        history_.CollectFollowingDocuments(later, job->document.data());
    else if (document_)
        later.push_back(document_);
    for (const DocumentData::ptr_t& doc : later) {
        if (!doc)
            break;
        QObject* other = thumbnailObject(*doc, job->kind, job->id);
        // A version that lacks the object ends the walk, so versions beyond it are left alone.
        if (!other)
            break;
        // Versions can share one object, which has its thumbnail already.
        if (other == object)
            continue;
        const QString key = thumbnailKey(other, job->kind);
        // A stamp that is equal or higher ends the walk. With a stamp of 7, a later version at 5
        // or without a key takes the image, while one at 9 stops it there.
        if (!key.isEmpty() && ThumbnailKeyStamp(key) >= stamp)
            break;
        storeThumbnail(other, job->kind, job->image, job->key);
    }
    emit ThumbnailReady(job->kind, job->id);
}

// Looks in the current document first and then back through earlier versions until one has a keyed
// thumbnail. A null image means there is none to show; a transparent 1x1 image means the object
// exists but has no content.
void WorkSpace::GetThumbnail(int kind, int id, QImage& out, int size)
{
    if (!document_) {
        out = QImage();
        return;
    }
    std::vector<DocumentData::ptr_t> docs{document_};
    bool collected = false;
    for (std::size_t i = 0; i < docs.size(); ++i) {
        DocumentData& doc = *docs[i];
        // A layer without a mask is a mask without content, not a missing
        // object: it gets the empty answer below.
        QObject* object = kind == 1 ? doc.FindLayer(id).get() : thumbnailObject(doc, kind, id);
        if (!object) {
            out = QImage();
            return;
        }
        QString freshKey;
        bool empty = false;
        QImage image;
        if (auto* layer = qobject_cast<Layer*>(object)) {
            // The root, id 0, is never treated as empty here, so its stored thumbnail is tried
            // whatever its bounds are.
            empty = kind == 1 ? layer->GetMaskBounds().isEmpty() : (id != 0 && layer->GetBounds().isEmpty());
            if (empty)
                freshKey = DocumentData::MakeThumbnailKey(doc, *layer);
            else
                layer->GetThumbnail(image, kind == 1, size);
        } else if (auto* sel = qobject_cast<Selection*>(object)) {
            empty = sel->GetBounds().isEmpty();
            if (empty)
                freshKey = DocumentData::MakeThumbnailKey(doc, *sel);
            else
                sel->GetThumbnail(image, size);
        } else if (auto* path = qobject_cast<DocPath*>(object)) {
            empty = !path->GetData().paths || path->GetData().paths->count() == 0;
            if (empty)
                freshKey = DocumentData::MakeThumbnailKey(doc, *path);
            else
                path->GetThumbnail(image, size);
        }
        if (empty) {
            out = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
            out.fill(Qt::transparent);
            out.setText(QStringLiteral("Thumbnail"), freshKey);
            return;
        }
        // An image without a key does not count as a thumbnail, and the search moves on to an
        // older version.
        if (!keyOf(image).isEmpty()) {
            out = image;
            return;
        }
        if (!collected) {
            collected = true;
            std::vector<DocumentData::ptr_t> older;
            history_.CollectPrecedingDocuments(older);
            // Older versions are fetched once, only when the current one has no answer, and
            // appended in reverse order. The vector grows inside the loop, hence the index; doc
            // refers to the document itself and is not affected by a reallocation.
            docs.insert(docs.end(), older.rbegin(), older.rend());
        }
    }
    out = QImage();
}

void WorkSpace::SetThumbnailsEnabled(bool on)
{
    sceneGraph_->SetFullUpdates(on);
}

} // namespace Ilvex::Document
