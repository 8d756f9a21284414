#include "document/fileformat/psd/PsdLayerBuild.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/combine/LayerCombiner.h"
#include "document/effects/LayerCombinerFilter.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/ShapeLimits.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdLayerInfo.h"
#include "document/fileformat/psd/PsdLayerSeam.h"
#include "document/fileformat/psd/PsdPaths.h"
#include "document/fileformat/psd/PsdTextBuild.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/LayerTransform.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/objects/DocPath.h"
#include "document/shapes/ShapesLayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include <QStringList>

namespace Ilvex::Document::FileFormat {

namespace {

// Bits of a new layer's flag word that only mark its caches stale: kept,
// so that bounds and placement are computed for the loaded layer.
constexpr std::uint32_t kCacheFlags = Layer::Flag_MaskBoundsEmpty | Layer::Flag_MaskBoundsStale |
                                      Layer::Flag_MaskPlacementStale | Layer::Flag_BoundsEmpty |
                                      Layer::Flag_BoundsStale | Layer::Flag_PositionStale;

void SetRecordFlags(Layer& layer, std::uint32_t flags)
{
    layer.SetFlags((layer.flags & kCacheFlags) | (flags & ~kCacheFlags));
}

const PsdChannelEntry* MaskEntry(const PsdLayerRecord& record)
{
    for (const PsdChannelEntry& e : record.channels)
        if (e.channelId == ChannelId_Mask)
            return &e;
    return nullptr;
}

// A mask's density lightens what is not white in it: a sample m (0 to 255)
// at density d becomes 255 - d (255 - m) / 255. A white mask stays white at
// every density, and at density 0 every mask is white.
std::uint8_t WithDensity(std::uint8_t sample, std::uint8_t density)
{
    return std::uint8_t(255u - (unsigned(density) * (255u - sample) + 127u) / 255u);
}

constexpr int kBandRows = 64;

// The samples of rows (document coordinates) of an 8-bit channel whose
// sample (0, 0) lies at origin, row after row; outside the channel they
// are outside.
void ReadMaskRows(const DataStorage::DataChannel* channel, const IPoint& origin, const IRect& rows,
                  std::uint8_t outside, std::vector<std::uint8_t>& out)
{
    out.assign(std::size_t(rows.width()) * std::size_t(rows.height()), outside);
    if (!channel)
        return;
    const IRect inside =
        rows.intersected(IRect(origin.x, origin.y, origin.x + channel->width(), origin.y + channel->height()));
    if (inside.isEmpty())
        return;
    DataStorage::getData(*channel, inside.translated(-origin.x, -origin.y),
                         out.data() + std::size_t(inside.top - rows.top) * std::size_t(rows.width()) +
                             std::size_t(inside.left - rows.left),
                         unsigned(rows.width()));
}

// A channel of the extent's size, band by band of rows: make fills a band
// (document coordinates) of samples.
template <class Make>
DataStorage::DataChannel::shared_ptr_t MakeMaskChannel(const IRect& extent, Make make)
{
    DataStorage::DataChannel::shared_ptr_t channel(
        new DataStorage::DataChannel(ISize(extent.width(), extent.height()), DataStorage::ChannelType_UInt8));
    std::vector<std::uint8_t> band;
    for (int y = extent.top; y < extent.bottom; y += kBandRows) {
        const IRect rows(extent.left, y, extent.right, std::min(extent.bottom, y + kBandRows));
        make(rows, band);
        DataStorage::setData(*channel, rows.translated(-extent.left, -extent.top), band.data(),
                             unsigned(rows.width()));
    }
    return channel;
}

// Everything a layer mask of the record may have to cover: the mask's
// rectangle, the canvas and the layer's pixels; the canvas alone where
// their union leaves the reader's budget.
IRect MaskCover(const IRect& mask, const PsdLayerRecord& record, const ISize& canvas)
{
    const IRect document(0, 0, canvas.width, canvas.height);
    auto allowed = [&](const IRect& r) {
        return IsImageSizeAllowed(r.width(), r.height()) &&
               IsPsdRectWithinBudget(r, std::uint32_t(std::max(canvas.width, 0)),
                                     std::uint32_t(std::max(canvas.height, 0)));
    };
    const IRect extent = UniteRects(UniteRects(mask, document), record.rect);
    return allowed(extent) ? extent : document;
}

// Whether the record's vector mask applies at a density below full.
bool HasVectorMaskDensity(const PsdLayerRecord& record)
{
    return record.vectorMask && !(record.vectorMaskFlags & 0x4) && record.vectorMaskDensity < 255;
}

// Whether the record's vector mask is there but switched off.
bool HasDisabledVectorMask(const PsdLayerRecord& record)
{
    return record.vectorMask && (record.vectorMaskFlags & 0x4);
}

// A shape whose vector mask is switched off fills the whole document; a
// stroke along that path has no outline of the layer to follow.
bool DropsShapeStroke(const PsdLayerRecord& record)
{
    return HasDisabledVectorMask(record) && record.shapeData && record.shapeData->stroke.Mode != 0;
}

// Whether a vector mask's density can be carried by the layer mask: not
// where the layer's own mask is there but disabled.
bool CanCarryVectorMaskDensity(const PsdLayerRecord& record)
{
    const PsdChannelEntry* mask = MaskEntry(record);
    return !(mask && mask->data && (record.maskFlags & 0x2));
}

// A vector mask at a density below full lightens outside its path too,
// where its rasterized samples do not reach: its samples through the
// density, times the layer mask, become the layer mask over everything the
// layer may show, and the path stays, no longer applied. False, with
// nothing changed, where that cannot be done.
bool CarryVectorMaskDensity(Layer& layer, const PsdLayerRecord& record, const ISize& canvas)
{
    if (!HasVectorMaskDensity(record) || !CanCarryVectorMaskDensity(record))
        return false;
    const DocPath::sDataHolder& path = record.vectorMask->GetData();
    const IPoint pathAt(int(std::floor(path.position.x)), int(std::floor(path.position.y)));
    const DataStorage::DataChannel* own = layer.mask.get();
    const IPoint ownAt(int(std::floor(layer.maskOffset.x)), int(std::floor(layer.maskOffset.y)));
    const IRect ownRect = own ? IRect(ownAt.x, ownAt.y, ownAt.x + own->width(), ownAt.y + own->height()) : IRect();
    const IRect extent = MaskCover(ownRect, record, canvas);
    if (extent.isEmpty())
        return false;
    std::optional<DataStorage::DataChannel> converted;
    const DataStorage::DataChannel* shape = path.mask.size().isEmpty() ? nullptr : &path.mask;
    if (shape && shape->type() != DataStorage::ChannelType_UInt8)
        shape = &converted.emplace(path.mask, DataStorage::ChannelType_UInt8);
    const std::uint8_t density = record.vectorMaskDensity;
    std::vector<std::uint8_t> mine;
    DataStorage::DataChannel::shared_ptr_t carried =
        MakeMaskChannel(extent, [&](const IRect& rows, std::vector<std::uint8_t>& band) {
            ReadMaskRows(shape, pathAt, rows, 0, band);
            ReadMaskRows(own, ownAt, rows, own ? 0 : 255, mine);
            for (std::size_t i = 0; i < band.size(); ++i)
                band[i] = std::uint8_t((unsigned(WithDensity(band[i], density)) * mine[i] + 127u) / 255u);
        });
    layer.SetMask(carried);
    layer.SetMaskOffset(IPoint(extent.left, extent.top));
    return true;
}

// Blend channels, with the vector mask when withVectorMask; raster, when
// given, receives every channel's data.
void ApplyBlendChannels(const DocumentData& document, Layer& layer, const PsdLayerRecord& record,
                        bool withVectorMask, DataStorage::PixelPlane* raster)
{
    std::uint32_t set = document.channelSet & ~(1u << ChannelId_Mask);
    if (withVectorMask && record.vectorMask) {
        layer.SetVectorMask(record.vectorMask);
        if (!(record.vectorMaskFlags & 0x2))
            layer.SetFlags(layer.flags | Layer::Flag_VectorMaskLinked);
        if (!(record.vectorMaskFlags & 0x4))
            set |= 1u << ChannelId_VMask;
    }
    const PsdChannelEntry* mask = MaskEntry(record);
    if (mask) {
        ApplyPsdLayerMask(layer, *mask, record, document.size);
        if (!(record.maskFlags & 0x2))
            set |= 1u << ChannelId_Mask;
    }
    if (withVectorMask && CarryVectorMaskDensity(layer, record, document.size))
        set = (set | (1u << ChannelId_Mask)) & ~(1u << ChannelId_VMask);
    for (const PsdChannelEntry& e : record.channels) {
        if (&e == mask)
            continue;
        if (!record.blendRestrictions.empty() && record.blendRestrictions.count(e.psdId) && e.channelId > 0 &&
            e.channelId < 32)
            set &= ~(1u << e.channelId);
        if (raster && e.data && e.channelId > 0 && raster->hasChannel(e.channelId)) {
            DataStorage::DataChannel* target = raster->channelForWrite(e.channelId);
            if (!target)
                continue;
            const IRect whole(0, 0, e.data->width(), e.data->height());
            if (e.data->type() == target->type())
                DataStorage::copyRect(*target, *e.data, whole, IPoint(0, 0));
            else
                DataStorage::copyRect(*target, DataStorage::DataChannel(*e.data, target->type()), whole,
                                      IPoint(0, 0));
        }
    }
    layer.SetBlendChannels(set);
}

void ApplyCombiner(Layer& layer, const PsdLayerRecord& record)
{
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(record.blendMode);
    combiner->SetOpacity(record.opacity);
    combiner->SetFillOpacity(record.fillOpacity);
    layer.SetCombiner(combiner);
}

// Whether a colour or transparency channel of the record holds pixels.
bool HasPixelData(const PsdLayerRecord& record)
{
    if (record.rect.right <= record.rect.left || record.rect.bottom <= record.rect.top)
        return false;
    for (const PsdChannelEntry& e : record.channels)
        if (e.channelId != ChannelId_Mask && e.channelId != ChannelId_Extra && e.length > 2)
            return true;
    return false;
}

void ApplyBlendIf(Layer& layer, const PsdLayerRecord& record)
{
    const PsdBlendRange identity{0, 0, 255, 255};
    if (record.sourceRange == identity && record.destRange == identity)
        return;
    LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter);
    filter->thisLayer = {record.sourceRange[0], record.sourceRange[1], record.sourceRange[2], record.sourceRange[3]};
    filter->underlying = {record.destRange[0], record.destRange[1], record.destRange[2], record.destRange[3]};
    layer.SetCombinerFilter(filter);
}

void ApplySelection(const PsdFileStruct& stream, const PsdLayerRecord& record, int layerId,
                    std::vector<int>& selected)
{
    if (layerId == 0)
        return;
    const bool chosen = stream.selectedLayerIds.empty()
                            ? record.id == stream.targetLayerIndex
                            : stream.selectedLayerIds.count(std::uint32_t(record.id)) != 0;
    if (chosen)
        selected.push_back(layerId);
}

int Insert(DocumentData& document, Layer* made, int parentId)
{
    Layer::ptr_t layer(made);
    return document.AddLayer(layer, parentId, 0, 0);
}

// The layer plane's channels of a colour space.
std::uint32_t RasterChannels(int colorSpace)
{
    auto bit = [](int id) { return 1u << id; };
    switch (colorSpace) {
    case 1:
        return bit(ChannelId_Gray) | bit(ChannelId_Alpha);
    case 2:
        return bit(ChannelId_Red) | bit(ChannelId_Green) | bit(ChannelId_Blue) | bit(ChannelId_Alpha);
    case 3:
        return bit(ChannelId_Cyan) | bit(ChannelId_Magenta) | bit(ChannelId_Yellow) | bit(ChannelId_Black) |
               bit(ChannelId_Alpha);
    case 4:
        return bit(ChannelId_L) | bit(ChannelId_A) | bit(ChannelId_B) | bit(ChannelId_Alpha);
    case 5:
        return bit(ChannelId_Indexed);
    default:
        return 0;
    }
}

// The effects descriptor tree of the record that is read: "lmfx", else
// "lfxs", else "lfx2"; null without one.
ContainerNodePtr RecordEffectsTree(const PsdLayerRecord& record)
{
    for (const ContainerNodePtr& tree : {record.multiEffectsTree, record.lfxsTree, record.effectsTree})
        if (tree && !tree->IsEmpty())
            return tree;
    return nullptr;
}

// What the layer tree leaves out of the records, once per kind, with the
// first layer that holds it: the picture then differs from the file's own,
// which the user hears of when the tree is built.
struct UnreadKinds {
    std::set<std::uint32_t> keys;
    QStringList kinds;
    QStringList feathers;
    QStringList densities;
    QStringList strokes;
    std::set<QString> effectNames;
    QStringList effects;
    QString groups;

    void Add(std::uint32_t key, const QString& what, const QString& layer)
    {
        if (keys.insert(key).second)
            kinds << QStringLiteral("%1 not read (layer \"%2\")").arg(what, layer);
    }

    // The feathers of the masks that apply, which are not applied: such
    // masks keep a hard edge.
    void AddFeathers(const PsdLayerRecord& record)
    {
        const char* const names[2] = {"mask", "vector mask"};
        const PsdChannelEntry* mask = MaskEntry(record);
        const bool present[2] = {
            record.userMaskFeather > 0.0 && mask && mask->data && !(record.maskFlags & 0x2),
            record.vectorMaskFeather > 0.0 && record.vectorMask && !(record.vectorMaskFlags & 0x4)};
        for (int i = 0; i < 2; ++i)
            if (present[i] && keys.insert(PsdCode(i == 0 ? "usrF" : "vecF")).second)
                feathers << QStringLiteral("%1 feather not applied (layer \"%2\")")
                                .arg(QLatin1String(names[i]), record.name);
    }

    // A vector mask density that the layer mask cannot carry: a shape's
    // path is its outline, and a disabled layer mask stays as it is.
    void AddDensity(const PsdLayerRecord& record, bool shape)
    {
        if (HasVectorMaskDensity(record) && (shape || !CanCarryVectorMaskDensity(record)) &&
            keys.insert(PsdCode("vecD")).second)
            densities << QStringLiteral("vector mask density not applied (layer \"%1\")").arg(record.name);
    }

    void AddStroke(const PsdLayerRecord& record)
    {
        if (DropsShapeStroke(record) && keys.insert(PsdCode("vstk")).second)
            strokes << QStringLiteral("stroke along a disabled vector mask not drawn (layer \"%1\")").arg(record.name);
    }

    // The enabled effects of the record's descriptor that the layer does
    // not draw (all of them on an adjustment layer, which takes none), each
    // name once per load.
    void AddEffects(const PsdLayerRecord& record, bool takesNone)
    {
        const ContainerNodePtr tree = RecordEffectsTree(record);
        if (!tree)
            return;
        for (const QString& name : PsdDroppedDescriptorEffects(GetChildContainer(tree, "null"), takesNone))
            if (effectNames.insert(name).second)
                effects << QStringLiteral("%1 not drawn (layer \"%2\")").arg(name, record.name);
    }

    void Report(QIODevice* device) const
    {
        QStringList parts;
        if (!kinds.isEmpty())
            parts << QStringLiteral("%1; such layers leave the picture below unchanged")
                         .arg(kinds.join(QLatin1String(", ")));
        if (!feathers.isEmpty())
            parts << QStringLiteral("%1; such masks keep a hard edge").arg(feathers.join(QLatin1String(", ")));
        if (!densities.isEmpty())
            parts << QStringLiteral("%1; such masks apply in full")
                         .arg(densities.join(QLatin1String(", ")));
        parts << strokes;
        if (!groups.isEmpty())
            parts << groups;
        if (!effects.isEmpty())
            parts << QStringLiteral("%1; the layers are drawn without them")
                         .arg(effects.join(QLatin1String(", ")));
        if (!parts.isEmpty())
            ReportPartialLoad(device, QStringLiteral("PSD %1").arg(parts.join(QLatin1String("; "))));
    }
};

} // namespace

bool IsPsdShapeRecord(const PsdLayerRecord& record)
{
    if (!record.shapeData)
        return false;
    // A fill block makes a fill layer (a shape over the document without a
    // vector mask) whatever the name source: other writers leave the "lnsr"
    // block out. A vector mask alone, without pixels, in a "shap" record
    // makes a shape drawn with the default fill. A "shap" record with pixels
    // and no fill block is a rasterized shape, which keeps its name source:
    // its pixels make a raster layer, under its vector mask.
    return record.fillKey != 0 ||
           (record.nameSource == PsdCode("shap") && record.vectorMask && !HasPixelData(record));
}

int GetDataNodeInt(const DataNodePtr& node, int index)
{
    if (!node || index < 0 || std::size_t(index) >= node->values.size())
        return 0;
    return GetDataNodeValue(node, index).toInt();
}

void ApplyPsdRecordFlags(Layer& layer, std::uint32_t flags)
{
    SetRecordFlags(layer, flags);
}

void ApplyPsdLayerBlending(const DocumentData& document, Layer& layer, const PsdLayerRecord& record)
{
    ApplyBlendChannels(document, layer, record, true, nullptr);
    ApplyCombiner(layer, record);
    ApplyBlendIf(layer, record);
}

void ApplyPsdSelection(const PsdFileStruct& stream, const PsdLayerRecord& record, int layerId,
                       std::vector<int>& selected)
{
    ApplySelection(stream, record, layerId, selected);
}

void ApplyPsdLayerMask(Layer& layer, const PsdChannelEntry& mask, const PsdLayerRecord& record, const ISize& canvas)
{
    if (!mask.data)
        return;
    DataStorage::DataChannel::shared_ptr_t channel = mask.data;
    if (channel->type() != DataStorage::ChannelType_UInt8)
        channel = DataStorage::DataChannel::shared_ptr_t(
            new DataStorage::DataChannel(*mask.data, DataStorage::ChannelType_UInt8));
    const std::uint8_t density = record.userMaskDensity;
    IRect at(record.maskRect.left, record.maskRect.top, record.maskRect.left + channel->width(),
             record.maskRect.top + channel->height());
    if (density < 255 && !at.isEmpty()) {
        const DataStorage::DataChannel::shared_ptr_t read = channel;
        channel = MakeMaskChannel(at, [&](const IRect& rows, std::vector<std::uint8_t>& band) {
            ReadMaskRows(read.get(), IPoint(at.left, at.top), rows, 0, band);
            for (std::uint8_t& v : band)
                v = WithDensity(v, density);
        });
    }
    // Outside its rectangle a mask has its default colour (through the
    // density), which a layer mask here does not have (it hides what lies
    // outside it): a mask whose default is not black, or whose rectangle is
    // empty, is widened to everything the layer may show. Its uniform tiles
    // are shared, so the widening costs little. An empty mask of white hides
    // nothing and is left out.
    const std::uint8_t outside = WithDensity(record.maskDefaultColor, density);
    if (at.isEmpty() && outside == 255)
        return;
    if (outside != 0 || at.isEmpty()) {
        const IRect extent = MaskCover(at, record, canvas);
        if (!extent.isEmpty()) {
            DataStorage::DataChannel::shared_ptr_t widened(
                new DataStorage::DataChannel(ISize(extent.width(), extent.height()), DataStorage::ChannelType_UInt8));
            DataStorage::fillRect(*widened, IRect(0, 0, extent.width(), extent.height()), &outside);
            const IRect inside = at.intersected(extent);
            if (!inside.isEmpty())
                DataStorage::copyRect(*widened, *channel, inside.translated(-at.left, -at.top),
                                      IPoint(inside.left - extent.left, inside.top - extent.top));
            channel = widened;
            at = extent;
        }
    }
    layer.SetMask(channel);
    layer.SetMaskOffset(IPoint(at.left, at.top));
}

void ApplyPsdRecordEffects(PsdFileStruct& stream, Layer& layer, const PsdLayerRecord& record)
{
    if (const ContainerNodePtr tree = RecordEffectsTree(record)) {
        const ContainerNodePtr object = GetChildContainer(tree, "null");
        if (object && !object->IsEmpty())
            PsdApplyDescriptorEffects(stream, layer, object);
        return;
    }
    if (record.oldEffectsTree && !record.oldEffectsTree->IsEmpty())
        PsdApplyLegacyEffects(stream, layer, record.oldEffectsTree);
}

void BuildPsdGroupCombiner(PsdFileStruct& stream, DocumentData& document, const PsdLayerRecord& record,
                           std::vector<int>& selected, Layer& group)
{
    SetRecordFlags(group, record.layerFlags | (record.sectionType == 2 ? std::uint32_t(Layer::Flag_Collapsed) : 0u));
    group.SetLocks(record.locks);
    group.SetName(record.name);
    ApplyBlendChannels(document, group, record, true, nullptr);
    ApplyCombiner(group, record);
    ApplySelection(stream, record, group.id, selected);
    ApplyPsdRecordEffects(stream, group, record);
}

bool MakePsdAdjustmentLayer(PsdFileStruct& stream, DocumentData& document, PsdLayerRecord& record,
                            std::vector<int>& selected, int parentId)
{
    if (!record.adjustment && !record.unreadAdjustment)
        return false;
    auto* layer = new AdjustLayer;
    Layer::ptr_t keep(layer);
    layer->SetName(record.name);
    // An adjustment whose settings were not read stays out: the layer keeps
    // its place, name, visibility and masks and changes nothing.
    if (record.adjustment)
        layer->SetAdjustment(record.adjustment);
    SetRecordFlags(*layer, record.layerFlags | 0x28);
    layer->SetLocks(record.locks);
    layer->SetPositionInt(record.position);
    ApplyBlendChannels(document, *layer, record, true, nullptr);
    ApplyCombiner(*layer, record);
    ApplyBlendIf(*layer, record);
    const int id = document.AddLayer(keep, parentId, 0, 0);
    ApplySelection(stream, record, id, selected);
    return true;
}

bool MakePsdShapeLayer(PsdFileStruct& stream, DocumentData& document, PsdLayerRecord& record,
                       std::vector<int>& selected, int parentId)
{
    if (!IsPsdShapeRecord(record))
        return false;
    auto* layer = new ShapesLayer;
    Layer::ptr_t keep(layer);
    // The holder for writing: a shared one is copied first.
    layer->data = record.shapeData;
    layer->data.detach();
    ShapesLayer::DataPtr& holder = layer->data;
    // The pattern is not read: the fill paints nothing rather than a colour
    // the file does not hold.
    if (record.fillKey == PsdCode("PtFl"))
        holder->fill.Mode = 0;
    // A vector mask without subpaths that shows all leaves the whole
    // document to the fill; so does a disabled one, which the layer keeps
    // as its own vector mask, switched off.
    const bool maskOff = HasDisabledVectorMask(record);
    if (DropsShapeStroke(record))
        holder->stroke.Mode = 0;
    if (record.vectorMask && !record.vectorMask->ShowsAllWithoutPaths() && !maskOff) {
        const DocPath::sDataHolder& path = record.vectorMask->GetData();
        holder->paths = path.paths;
        holder->position = path.position;
    } else {
        DataStorage::VPaths::shared_ptr_t paths(new DataStorage::VPaths(QStringLiteral("ShapesLayer")));
        DataStorage::VPath::shared_ptr_t rect(new DataStorage::VPath);
        rect->setRect(DRect(0, 0, document.size.width, document.size.height));
        paths->append(rect);
        holder->paths = paths;
    }
    layer->SetName(record.name);
    SetRecordFlags(*layer, record.layerFlags);
    layer->SetLocks(record.locks);
    layer->SetPositionInt(IPoint(int(std::floor(holder->position.x)), int(std::floor(holder->position.y))));
    ApplyBlendChannels(document, *layer, record, maskOff, nullptr);
    ApplyCombiner(*layer, record);
    ApplyBlendIf(*layer, record);
    ApplyPsdRecordEffects(stream, *layer, record);
    holder->rendered = DataStorage::PixelPlane(document.channelSet, document.channelType, ISize(0, 0), document.profile);
    ScratchBuffers scratch;
    LayerTransform placement;
    const DRect b = holder->paths ? holder->paths->boundingRect(scratch) : DRect();
    if (b.left < b.right && b.top < b.bottom)
        placement.SetGeometry(holder->position, b.right - b.left, b.bottom - b.top);
    holder->UpdateBounds(*layer, placement, scratch);
    CheckShapeRaster(*holder, document.size, scratch, QStringLiteral("PSD shape layer \"%1\"").arg(record.name));
#ifdef ILVEX_SMALL_IMAGE_LIMIT
    // Fuzz builds leave a shape whose box holds more samples than the image
    // limit unrendered (the layer is built all the same): a few bytes of
    // path spread over millions of pixels take the sanitised render tens of
    // seconds.
    const bool render = b.width() * b.height() <= double(kMaxImageSamples);
#else
    const bool render = true;
#endif
    if (render)
        holder->Render(&document.size, scratch, nullptr);
    const int id = document.AddLayer(keep, parentId, 0, 0);
    ApplySelection(stream, record, id, selected);
    return true;
}

bool MakePsdRasterLayer(PsdFileStruct& stream, DocumentData& document, PsdLayerRecord& record,
                        std::vector<int>& selected, int parentId)
{
    const ISize size(record.rect.right - record.rect.left, record.rect.bottom - record.rect.top);
    RasterLayer::PlanePtr plane(
        new DataStorage::PixelPlane(RasterChannels(stream.colorSpace), DataStorage::ChannelType(stream.channelType),
                                    size));
    auto* layer = new RasterLayer;
    Layer::ptr_t keep(layer);
    SetRecordFlags(*layer, record.layerFlags);
    layer->SetLocks(record.locks);
    layer->SetName(record.name);
    if (plane->hasChannel(ChannelId_Alpha))
        if (DataStorage::DataChannel* alpha = plane->channelForWrite(ChannelId_Alpha))
            DataStorage::fillRectMax(*alpha, IRect(0, 0, size.width, size.height));
    ApplyBlendChannels(document, *layer, record, true, plane.get());
    ExpandPlaneTiles(*plane);
    layer->SetPixels(plane);
    layer->SetPositionInt(record.position);
    ApplyCombiner(*layer, record);
    ApplyBlendIf(*layer, record);
    ApplyPsdRecordEffects(stream, *layer, record);
    const int id = document.AddLayer(keep, parentId, 0, 0);
    ApplySelection(stream, record, id, selected);
    return true;
}

void PsdFileStruct::BuildLayerTree(DocumentData& document, std::vector<int>& selected)
{
    // Open groups innermost last; a walk of its own instead of recursion, so
    // that deeply nested dividers cost no stack. A group is made only as
    // deep as a native file holds its layers: the document's own walks over
    // the tree recurse by group, and the file could not be saved. Deeper
    // dividers are passed over, their layers put in the deepest group.
    constexpr std::size_t kDeepest = std::size_t(Native::kMaxGroupDepth) - 1;
    std::vector<int> open;
    std::size_t passedOver = 0; // opened dividers below the deepest group
    std::optional<QString> firstPassedOver;
    UnreadKinds unread;
    for (PsdLayerRecord& record : layerRecords) {
        if (record.clipping)
            record.layerFlags |= Layer::Flag_Clipped;
        if (record.blendClipped)
            record.layerFlags |= Layer::Flag_Reserved11;
        const int parentId = open.empty() ? 0 : open.back();
        bool shape = false;
        switch (record.sectionType) {
        case 3: {
            if (open.size() >= kDeepest) {
                ++passedOver;
                break;
            }
            const int id = Insert(document, new LayerGroup, parentId);
            if (id == 0)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
            open.push_back(id);
            break;
        }
        case 1:
        case 2: {
            if (passedOver > 0) {
                // The outermost group passed over is named by its own record.
                if (--passedOver == 0 && !firstPassedOver)
                    firstPassedOver = record.name;
                break;
            }
            if (open.empty())
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
            Layer::ptr_t& slot = document.FindLayerForWrite(open.back());
            slot.detach();
            BuildPsdGroupCombiner(*this, document, record, selected, *slot);
            open.pop_back();
            break;
        }
        default:
            if (MakePsdAdjustmentLayer(*this, document, record, selected, parentId)) {
                if (!record.adjustment)
                    unread.Add(record.unreadAdjustment,
                               QLatin1String(PsdAdjustmentName(record.unreadAdjustment)) +
                                   QLatin1String(" adjustment"),
                               record.name);
                break;
            }
            if (buildShapeLayers && MakePsdShapeLayer(*this, document, record, selected, parentId)) {
                shape = true;
                unread.AddStroke(record);
                if (record.fillKey == PsdCode("PtFl"))
                    unread.Add(record.fillKey, QStringLiteral("pattern fill"), record.name);
                break;
            }
            // An inexact text layer is added hidden and the pixels go on
            // to the raster builder as well.
            if (buildTextLayers && MakePsdTextLayer(*this, document, record, selected, parentId))
                break;
            MakePsdRasterLayer(*this, document, record, selected, parentId);
            break;
        }
        unread.AddFeathers(record);
        unread.AddDensity(record, shape);
        // A group's effects are on its closing divider.
        if (record.sectionType != 3)
            unread.AddEffects(record, record.sectionType != 1 && record.sectionType != 2 &&
                                          (record.adjustment || record.unreadAdjustment));
    }
    if (firstPassedOver)
        unread.groups = QStringLiteral("groups nested deeper than %1 levels not made (from layer \"%2\"); their layers "
                                       "are in the group at that depth")
                            .arg(kDeepest)
                            .arg(*firstPassedOver);
    unread.Report(Device());
}

} // namespace Ilvex::Document::FileFormat
