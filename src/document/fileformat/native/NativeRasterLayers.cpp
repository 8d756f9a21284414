/*
 * Reads raster layer records, turns legacy texture records into raster layers, and writes the mask
 * and plane blocks. A reader takes the index and the header first, then any extension, and only
 * then sets the record's base. Blocks are found by key in the index and opened as windows at that
 * base, so no block can be read before it is set. Pixels, masks and effects are put on the layer
 * before it is inserted into the document. The writers work the other way: each writes a block's
 * bytes, appends its entry to the caller's list and returns the byte count.
 */
#include "document/fileformat/native/NativeRasterLayers.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/LegacyTexture.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/fileformat/native/NativePaths.h"
#include "document/fileformat/native/ValueRecords.h"

#include "document/layers/RasterLayer.h"
#include "document/objects/DocPath.h"
#include "document/model/DocumentData.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"

#include <QColor>
#include <QImage>

#include <algorithm>

namespace Ilvex::Document::FileFormat::Native {

namespace {

constexpr int kThumbnailSide = 256;

[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// Gives null both for a null progress and for one that is not staged, so readers can be called
// without progress.
DataStorage::ProgressData* Stages(DataStorage::BaseProgressData* progress)
{
    return dynamic_cast<DataStorage::ProgressData*>(progress);
}

void SetShare(DataStorage::BaseProgressData* progress, double share)
{
    if (DataStorage::ProgressData* stages = Stages(progress))
        stages->setStepWeight(share);
}

TileTable& Tiles(LayerReadContext& context)
{
    // Channels come from the shared table; a reader without one has no
    // tiles to give.
    if (!context.tiles)
        ThrowDamaged();
    return *context.tiles;
}

using RecordStart = LayerRecordStart;

// The layer thumbnail: the plane placed on a document-sized canvas of its
// channels, so a plane partly outside the document shows its inside part.
void SetLayerThumbnail(Layer& layer, const DataStorage::PixelPlane& plane, const DocumentData& document)
{
    // Without channels or a document area there is no canvas to draw on; the layer then gets no
    // thumbnail here.
    if (plane.channelCount() == 0 || document.size.width <= 0 || document.size.height <= 0)
        return;
    DataStorage::PixelPlane canvas(plane.channelMask(0x7ffffffeu), plane.commonType(), document.size);
    // The inside part in the plane's coordinates, counted wide: a stored
    // position may lie anywhere in int32.
    const std::int64_t px = std::int64_t(layer.position.x), py = std::int64_t(layer.position.y);
    // With a document 100 wide and a plane 80 wide at x = -30, l is 30 and r is min(80, 130) = 80,
    // so columns 30 to 79 land at canvas x = 0. At x = 50, l is 0 and r is min(80, 50) = 50, and
    // they land at 50.
    const std::int64_t l = std::max<std::int64_t>(0, -px), t = std::max<std::int64_t>(0, -py);
    const std::int64_t r = std::min<std::int64_t>(plane.width(), document.size.width - px);
    const std::int64_t b = std::min<std::int64_t>(plane.height(), document.size.height - py);
    // A plane wholly outside the document gives l >= r or t >= b and nothing is copied. Inside the
    // test, the narrowing to int is lossless: the bounds lie within the plane and the target point
    // within the document.
    if (l < r && t < b)
        canvas.convertFrom(plane, IRect(int(l), int(t), int(r), int(b)), IPoint(int(px + l), int(py + t)));
    canvas.setProfile(plane.profile());
    QImage image;
    if (DataStorage::planeThumbnail(image, canvas, kThumbnailSide) && !image.isNull())
        layer.SetThumbnail(image, false, DocumentData::MakeThumbnailKey(document, layer));
}

// r.base must already be set, since every block opened here is placed from it. Only the mask takes
// a share of the progress.
void ReadMasksAndEffects(BlockFileStruct& record, Layer& layer, LayerReadContext& context, const RecordStart& r,
                         DataStorage::BaseProgressData* progress, double maskShare)
{
    ReadLayerMask(record, layer, context, r.index, r.base, progress, maskShare);
    ReadVectorMask(record, layer, r.index, r.base);
    ReadLayerFillOpacity(layer, record, r.index, r.base);
    ReadLayerEffects(layer, record, r.index, r.base);
}

} // namespace

LayerRecordStart ReadLayerRecordStart(BlockFileStruct& record)
{
    LayerRecordStart r;
    // Reading the index moves the window, so the seek back to 0 is needed before the header can be
    // read from the start. The window then stands where an extension would begin. base is still 0
    // on return.
    r.index = ReadBlockIndex(record);
    if (!record.Seek(0))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Seek error!"));
    r.header = ReadLayerHeader(record);
    return r;
}

// The fields are read in stored order: 20 bytes for the flags and four floats, then two colour
// records. The caller takes its base from the position this leaves, so a field skipped here would
// displace every block of the record.
TextureLayerExtension ReadTextureLayerExtension(BlockFileStruct& record)
{
    TextureLayerExtension e;
    e.flags = record.ReadDword();
    e.bumpScale = record.ReadFloat();
    e.bumpDepth = record.ReadFloat();
    e.fillOpacity = record.ReadFloat();
    e.fillMix = record.ReadFloat();
    e.first = ReadColorRecord(record);
    e.second = ReadColorRecord(record);
    return e;
}

std::int64_t WriteLayerMasks(IlvexFileStruct& file, const IlvexLayerStruct& layer, BlockList& list)
{
    std::int64_t bytes = 0;
    if (layer.mask && layer.mask->width() > 0 && layer.mask->height() > 0)
        bytes += AddBlock(list, LayerKeys::Mask, WriteChannelRecord(file, *layer.mask));
    if (layer.vectorMask) {
        const DocPath::sDataHolder& data = layer.vectorMask->GetData();
        // The reader learns the path revision from the key alone, so the key has to follow what
        // the path list needs. A holder without a path list takes the plain key.
        const bool sized = data.paths && PathListRevisionFor(*data.paths) == PathRevisionSized;
        bytes += AddBlock(list, sized ? LayerKeys::VectorMaskSized : LayerKeys::VectorMask,
                          WriteDocPathRecord(file, layer.vectorMask.get()));
        // One dword, 1 for shown and 0 for hidden. A mask with paths needs no such block, and
        // ReadVectorMask looks for it only when the path it has read is empty.
        if (!layer.vectorMask->HasPaths())
            bytes += AddBlock(list, LayerKeys::VectorMaskFill,
                              file.WriteDword(layer.vectorMask->ShowsAllWithoutPaths() ? 1 : 0));
    }
    return bytes;
}

void ReadVectorMask(BlockFileStruct& record, Layer& layer, const std::vector<BlockIndexEntry>& index,
                    std::uint64_t base)
{
    const BlockIndexEntry* entry = FindBlock(index, LayerKeys::VectorMask);
    int revision = PathRevisionTerminated;
    // The sized key is tried only when the plain one is absent, and the revision changes together
    // with the key, because it decides how the path payloads are parsed.
    if (!entry) {
        entry = FindBlock(index, LayerKeys::VectorMaskSized);
        revision = PathRevisionSized;
    }
    if (!entry)
        return;
    BlockFileStruct block(record, BlockStart(base, *entry), entry->length);
    Scriptable::ptr<DocPath> path(new DocPath);
    DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
    ReadDocPathRecordOfRevision(block, revision, *path, context);
    if (!path->HasPaths()) {
        const BlockIndexEntry* fill = FindBlock(index, LayerKeys::VectorMaskFill);
        // A missing block, or one too short for a dword, leaves the path's own default fill in
        // place.
        if (fill && fill->length >= 4) {
            BlockFileStruct fillBlock(record, BlockStart(base, *fill), fill->length);
            path->SetFillWithoutPaths(fillBlock.ReadDword() != 0);
        }
    }
    layer.SetVectorMask(path);
}

std::int64_t WriteLayerPlane(IlvexFileStruct& file, const IlvexLayerStruct& layer, BlockList& list)
{
    if (layer.typeCode != LayerKeys::Raster || !layer.plane || layer.plane->channelCount() == 0)
        return 0;
    return AddBlock(list, PlaneKey, WritePlaneRecord(file, *layer.plane));
}

void ReadLayerMask(BlockFileStruct& record, Layer& layer, LayerReadContext& context,
                   const std::vector<BlockIndexEntry>& index, std::uint64_t base,
                   DataStorage::BaseProgressData* progress, double share)
{
    const BlockIndexEntry* tiled = FindBlock(index, LayerKeys::Mask);
    // At most one of the two pointers is set, so a record carrying both forms uses the tiled one
    // and ignores the inline one.
    const BlockIndexEntry* inlined = tiled ? nullptr : FindBlock(index, LayerKeys::MaskOld);
    if (!tiled && !inlined)
        return;
    SetShare(progress, share);
    Layer::ChannelPtr mask(new DataStorage::DataChannel);
    ReadChannelFrom(record, Tiles(context), tiled, inlined, base, *mask, progress);
    layer.SetMask(mask);
    // The layer's own mask is tested and drawn from here on, not the local channel, so a layer
    // left without a mask after SetMask gets no mask thumbnail.
    if (!layer.mask)
        return;
    QImage image;
    // The key is built from the layer id, as in "7-mask" for layer 7, so the header has to be
    // applied to the layer before this is called.
    if (DataStorage::channelThumbnail(image, *layer.mask, QColor(Qt::white), kThumbnailSide) && !image.isNull())
        layer.SetThumbnail(image, true, QString::number(layer.id) + QStringLiteral("-mask"));
}

void ReadRasterLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                           EditState& selected, int parentId, DataStorage::BaseProgressData* progress)
{
    RecordStart r = ReadLayerRecordStart(record);
    // This kind has no extension, so the blocks are counted from the position right after the
    // header.
    r.base = std::uint64_t(record.Pos());
    Layer::ptr_t layer(new RasterLayer);
    ApplyLayerHeader(*layer, r.header);
    auto& raster = static_cast<RasterLayer&>(*layer);

    DataStorage::ProgressStage stage(Stages(progress));
    // With several blocks the plane takes 0.8 of the progress and the mask the remaining 0.2. A
    // lone block takes it all, leaving the mask a share of 0.
    const double planeShare = r.index.size() > 1 ? 0.8 : 1.0;
    // Without a plane block the layer has no pixels: the writer leaves the
    // block out for a layer without channels.
    if (const BlockIndexEntry* entry = FindBlock(r.index, PlaneKey)) {
        SetShare(progress, planeShare);
        BlockFileStruct block(record, BlockStart(r.base, *entry), entry->length);
        RasterLayer::PlanePtr plane(new DataStorage::PixelPlane);
        ReadPlaneRecord(block, Tiles(context), *plane, progress);
        raster.SetPixels(plane);
        if (raster.pixels)
            SetLayerThumbnail(raster, *raster.pixels, document);
    }
    ReadMasksAndEffects(record, raster, context, r, progress, 1.0 - planeShare);
    InsertReadLayer(layer, r.header, document, selected, parentId);
}

void ReadTextureLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                            EditState& selected, int parentId, DataStorage::BaseProgressData* progress)
{
    RecordStart r = ReadLayerRecordStart(record);
    const TextureLayerExtension e = ReadTextureLayerExtension(record);
    // Must follow the extension: taken earlier, the base would point into the extension and every
    // block would open at the wrong place.
    r.base = std::uint64_t(record.Pos());
    Layer::ptr_t layer(new RasterLayer);
    ApplyLayerHeader(*layer, r.header);

    LegacyTextureParams params;
    params.flags = e.flags;
    params.bumpScale = e.bumpScale;
    params.bumpDepth = e.bumpDepth;
    params.fillOpacity = e.fillOpacity;
    params.fillMix = e.fillMix;
    params.first = e.first;
    params.second = e.second;

    DataStorage::ProgressStage stage(Stages(progress));
    // Each block read counts the same, for example 0.2 with five blocks. An empty index would
    // divide by zero, hence the fixed 1.0.
    const double share = r.index.empty() ? 1.0 : 1.0 / double(r.index.size());
    // Reads one channel under its newer key, or under the older one when the newer is absent. The
    // result tells whether a channel was there, which lets the caller decide if its absence is an
    // error.
    auto channel = [&](std::uint32_t key, std::uint32_t older, DataStorage::DataChannel& c) {
        SetShare(progress, share);
        return ReadChannelFrom(record, Tiles(context), FindBlock(r.index, key),
                               FindBlock(r.index, key) ? nullptr : FindBlock(r.index, older), r.base, c, progress);
    };
    if (!FindBlock(r.index, TextureKeys::NoSource)) {
        const BlockIndexEntry* source = FindBlock(r.index, TextureKeys::Source);
        if (!source)
            ThrowDamaged();
        SetShare(progress, share);
        BlockFileStruct block(record, BlockStart(r.base, *source), source->length);
        ReadPlaneRecord(block, Tiles(context), params.source, progress);
        // Both channels are required once a source plane is expected; the second is not read when
        // the first is missing.
        if (!channel(TextureKeys::Height, TextureKeys::HeightOld, params.height) ||
            !channel(TextureKeys::Second, TextureKeys::SecondOld, params.second2))
            ThrowDamaged();
    }
    // The bump texture is optional, so the result is dropped. It is looked for in records marked
    // as having no source too.
    channel(TextureKeys::Bump, TextureKeys::BumpOld, params.bump);
    ReadMasksAndEffects(record, *layer, context, r, progress, share);

    // The pixels are drawn once, at the source's size (the document's for a
    // record without a source).
    const ISize size = params.source.width() > 0 && params.source.height() > 0 ? params.source.size() : document.size;
    if (size.width > 0 && size.height > 0) {
        RasterLayer::PlanePtr plane(
            new DataStorage::PixelPlane(document.channelSet, document.channelType, size, document.profile));
        DataStorage::tBufferMgr<DataStorage::PixelPlane> buffers;
        const char* why = "";
        // The inputs are checked before the renderer sees them. A refusal is reported with its
        // reason and loading goes on: the layer is still inserted below with its header, mask and
        // effects, but without pixels.
        if (!LegacyTextureInputsValid(params, size, &why)) {
            ReportPartialLoad(record.Device(),
                              QStringLiteral("legacy texture layer not drawn: %1").arg(QString::fromLatin1(why)));
        } else if (RenderLegacyTexture(params, *plane, buffers)) {
            auto& raster = static_cast<RasterLayer&>(*layer);
            raster.SetPixels(plane);
            if (raster.pixels)
                SetLayerThumbnail(raster, *raster.pixels, document);
        }
    }
    InsertReadLayer(layer, r.header, document, selected, parentId);
}

} // namespace Ilvex::Document::FileFormat::Native
