#include "document/fileformat/psd/PsdLayerVisitor.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/base/channel/DataChannel.h"
#include "document/combine/LayerCombiner.h"
#include "document/effects/LayerCombinerFilter.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdWriterDescriptors.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/objects/DocPath.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

// floor of a coordinate as an int; out-of-range and NaN positions are
// held where a record's 32-bit sides still hold a layer.
int FloorCoordinate(double v)
{
    if (!(v == v))
        return 0;
    constexpr double kLimit = 1 << 30;
    return int(std::floor(std::clamp(v, -kLimit, kLimit)));
}

IPoint FloorPoint(const DPoint& p)
{
    return IPoint(FloorCoordinate(p.x), FloorCoordinate(p.y));
}

// The samples of source inside bounds, copied to (0, 0) of a new channel
// of size and type.
DataStorage::DataChannel::shared_ptr_t CopyOut(const DataStorage::DataChannel* source, const IRect& bounds,
                                               const ISize& size, DataStorage::ChannelType type)
{
    const DataStorage::ChannelType sourceType = source ? source->type() : type;
    // The whole channel: a copy sharing its tiles, so that a record costs
    // no pixel memory of its own.
    if (source && sourceType == type && bounds == IRect(0, 0, source->width(), source->height()) &&
        size == ISize(source->width(), source->height()))
        return DataStorage::DataChannel::shared_ptr_t(new DataStorage::DataChannel(*source));
    DataStorage::DataChannel::shared_ptr_t out(new DataStorage::DataChannel(size, sourceType));
    if (source && !bounds.isEmpty())
        DataStorage::copyRect(*out, *source, bounds, IPoint(0, 0));
    if (sourceType != type)
        return DataStorage::DataChannel::shared_ptr_t(new DataStorage::DataChannel(*out, type));
    return out;
}

ISize SizeOf(const IRect& r)
{
    return ISize(std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0));
}

// Whether the shape is a fill over the whole of area, as a fill layer
// without a vector mask reads: one unstroked rectangle, placed without a
// transform, covering area.
bool FillsArea(const ShapesLayer::sDataHolder& shape, const IRect& area)
{
    if (shape.stroke.Mode != 0 || !shape.params.IsPlain() || !shape.paths || shape.paths->count() != 1)
        return false;
    const DataStorage::VPath* path = shape.paths->at(0);
    if (!path)
        return false;
    const DRect box = path->boundingRect();
    DataStorage::VPath rect;
    rect.setRect(box);
    return !path->isEmpty() && path->elements() == rect.elements() && shape.position.x + box.left <= area.left &&
           shape.position.y + box.top <= area.top && shape.position.x + box.right >= area.right &&
           shape.position.y + box.bottom >= area.bottom;
}

} // namespace

PsdLayerVisitor::PsdLayerVisitor(std::uint32_t channels, const ISize& size, const std::vector<int>& selectedLayerIds,
                                 DataStorage::ChannelType sampleType, const DataStorage::ProfilePtr& profile,
                                 bool writeTypeLayers, bool writeShapeLayers)
    : LayerVisitor(true, false), channels(channels & ~((1u << ChannelId_Alpha) | (1u << ChannelId_Mask))),
      docRect(0, 0, size.width, size.height), selectedLayerIds(selectedLayerIds), sampleType(sampleType),
      profile(profile), writeTypeLayers(writeTypeLayers), writeShapeLayers(writeShapeLayers)
{
}

PsdLayerVisitor::~PsdLayerVisitor() = default;

void PsdLayerVisitor::AddEmptyChannels(PsdLayerRecord& record, const Layer* layer) const
{
    record.channels.push_back(PsdChannelEntry{-1, ChannelId_Alpha, 2, {}});
    std::int16_t k = 0;
    // Only the colour channels a PSD record can name; extra channels of the
    // document set have no id in a layer record.
    for (int id = 1; id <= 12; ++id) {
        if (!(channels & (1u << id)))
            continue;
        record.channels.push_back(PsdChannelEntry{k, ChannelId(id), 2, {}});
        if (layer && !(layer->blendChannels & (1u << id)))
            record.blendRestrictions.insert(k);
        ++k;
    }
}

void PsdLayerVisitor::EnterGroup(LayerGroup* group)
{
    if (!group || group->id == 0)
        return;
    PsdLayerRecord record;
    record.id = nextId++;
    record.name = QStringLiteral("</Layer group>");
    record.nameSource = PsdCode("lset");
    record.sectionType = 3;
    record.psdFlags = 0x18;
    AddEmptyChannels(record, nullptr);
    records.push_back(record);
}

void PsdLayerVisitor::LeaveGroup(LayerGroup* group)
{
    if (!group || group->id == 0)
        return;
    PsdLayerRecord record;
    record.nameSource = PsdCode("lset");
    record.sectionType = (group->flags & Layer::Flag_Collapsed) ? 2 : 1;
    record.psdFlags = 0x18;
    record.blendMode = 1;
    FillRecord(record, *group);
    records.push_back(record);
}

void PsdLayerVisitor::VisitRasterLayer(Layer* layer)
{
    if (!layer)
        return;
    PsdLayerRecord record;
    record.nameSource = PsdCode("bgnd");
    record.psdFlags = 8;
    FillRecord(record, *layer);
    records.push_back(record);
}

void PsdLayerVisitor::VisitAdjustLayer(Layer* layer)
{
    if (!layer)
        return;
    PsdLayerRecord record;
    record.nameSource = PsdCode("cont");
    record.psdFlags = 0x18;
    FillRecord(record, *layer);
    if (auto* adjust = dynamic_cast<AdjustLayer*>(layer))
        record.adjustment = adjust->adjustment;
    // Left off: nothing clips to an adjustment layer, so the flag means
    // nothing there.
    record.blendClipped = 0;
    records.push_back(record);
}

void PsdLayerVisitor::VisitShapesLayer(Layer* layer)
{
    auto* shapes = dynamic_cast<ShapesLayer*>(layer);
    if (!shapes || !shapes->data)
        return;
    PsdLayerRecord record;
    record.nameSource = PsdCode("bgnd");
    record.psdFlags = 0x18;
    FillRecord(record, *layer);
    if (writeShapeLayers) {
        const ShapesLayer::sDataHolder& shape = *shapes->data;
        record.nameSource = PsdCode("shap");
        record.shapeData = shapes->data;
        DocPath::ptr_t path(new DocPath);
        DocPath::DataPtr& data = path->GetDataForWrite();
        DocPath::DetachData(data);
        data->paths = shape.paths;
        data->setParams(shape.params);
        // The shape's box corner without the stroke, where the reader puts
        // the shape back.
        data->position = shape.position;
        // A shape without paths draws nothing: its vector mask hides all.
        if (!data->paths || data->paths->isEmpty())
            data->mask = DataStorage::DataChannel(ISize{1, 1}, DataStorage::ChannelType_UInt8);
        // A fill over the whole document under a vector mask of the layer's
        // own is a fill layer with that mask: it is written with its flags,
        // so that a switched-off mask stays off. Any other shape is its
        // own path.
        if (!(layer->vectorMask && FillsArea(shape, docRect))) {
            record.vectorMask = path;
            record.vectorMaskFlags = 0;
        }
    }
    records.push_back(record);
}

void PsdLayerVisitor::VisitTextLayer(Layer* layer)
{
    if (!layer)
        return;
    PsdLayerRecord record;
    record.nameSource = PsdCode("bgnd");
    record.psdFlags = 8;
    FillRecord(record, *layer);
    auto* text = dynamic_cast<TextLayer*>(layer);
    if (writeTypeLayers && text && text->data && !record.rect.isEmpty())
        PsdBuildTypeDescriptor(record, *text->data);
    records.push_back(record);
}

void PsdLayerVisitor::FillRecord(PsdLayerRecord& record, Layer& layer)
{
    record.id = nextId++;
    record.name = layer.name;

    const IPoint offset = FloorPoint(layer.position);
    const IRect bounds = layer.GetBounds();
    record.rect = bounds.translated(offset);
    record.position = offset;
    record.positionF = layer.position;

    if (std::find(selectedLayerIds.begin(), selectedLayerIds.end(), layer.id) != selectedLayerIds.end())
        selectedRecordIds.insert(record.id);

    record.locks = layer.locks;
    record.layerFlags = layer.flags;
    if (!(layer.flags & Layer::Flag_Visible))
        record.psdFlags |= 0x2;
    if (layer.locks & 0x16)
        record.psdFlags |= 0x1;
    if (layer.flags & Layer::Flag_Clipped)
        record.clipping = 1;
    if (layer.flags & 0x800)
        record.blendClipped = 1;

    PsdBuildEffectsDescriptor(record.effectsTree, layer);

    if (layer.mask) {
        // A mask without content hides everything: its black samples are
        // written over the channel's own rectangle, as every reader takes
        // them (an empty rectangle of default colour 0 says the same, but
        // some readers take it for no mask).
        IRect maskBounds = layer.GetMaskBounds();
        if (maskBounds.isEmpty())
            maskBounds = IRect(0, 0, layer.mask->width(), layer.mask->height());
        record.maskRect = maskBounds.translated(FloorPoint(layer.maskOffset));
        record.channels.push_back(PsdChannelEntry{
            -2, ChannelId_Mask, 0, CopyOut(layer.mask.get(), maskBounds, SizeOf(maskBounds), sampleType)});
        if (!(layer.flags & Layer::Flag_MaskLink))
            record.maskFlags |= 0x1;
        if (!(layer.blendChannels & (1u << ChannelId_Mask)))
            record.maskFlags |= 0x2;
    }

    if (layer.vectorMask) {
        record.vectorMask = layer.vectorMask;
        if (!(layer.flags & Layer::Flag_VectorMaskLinked))
            record.vectorMaskFlags |= 0x2;
        if (!(layer.blendChannels & (1u << ChannelId_VMask)))
            record.vectorMaskFlags |= 0x4;
    }

    if (layer.combiner) {
        record.blendMode = layer.combiner->GetMode();
        record.opacity = layer.combiner->GetOpacity();
        record.fillOpacity = layer.combiner->GetFillOpacity();
    }

    if (layer.combinerFilter) {
        const BlendIfRange& s = layer.combinerFilter->thisLayer;
        const BlendIfRange& d = layer.combinerFilter->underlying;
        record.sourceRange = {s.MinBeg, s.MinEnd, s.MaxBeg, s.MaxEnd};
        record.destRange = {d.MinBeg, d.MinEnd, d.MaxBeg, d.MaxEnd};
    }

    const DataStorage::PixelPlane* plane = layer.GetPixels();
    if (!plane || plane->width() == 0 || plane->height() == 0) {
        AddEmptyChannels(record, &layer);
        return;
    }
    if (record.rect.isEmpty())
        record.rect = docRect;
    record.nameSource = PsdCode("layr");
    const ISize size = SizeOf(record.rect);
    // A plane whose channels disagree in type has no common one: the
    // document's is taken.
    const DataStorage::ChannelType type = plane->commonType() ? plane->commonType() : sampleType;
    record.channels.push_back(
        PsdChannelEntry{-1, ChannelId_Alpha, 0, CopyOut(plane->channel(ChannelId_Alpha), bounds, size, type)});
    std::int16_t k = 0;
    for (int id = 1; id <= 12; ++id) {
        if (!plane->hasChannel(ChannelId(id)))
            continue;
        record.channels.push_back(
            PsdChannelEntry{k, ChannelId(id), 0, CopyOut(plane->channel(ChannelId(id)), bounds, size, type)});
        if (!(layer.blendChannels & (1u << id)))
            record.blendRestrictions.insert(k);
        ++k;
    }
}

void MakePlaneLayerRecord(PsdLayerRecord& record, const DataStorage::PixelPlane& plane)
{
    record.id = 1;
    record.name = QCoreApplication::translate("Document", "Layer %1").arg(1);
    record.rect = IRect(0, 0, plane.width(), plane.height());
    record.position = IPoint(0, 0);
    record.positionF = DPoint(0.0, 0.0);
    record.nameSource = PsdCode("layr");
    record.psdFlags = 8;
    const DataStorage::ChannelType type = plane.commonType();
    if (const DataStorage::DataChannel* alpha = plane.channel(ChannelId_Alpha)) {
        record.rect = DataStorage::channelContentBounds(*alpha, IRect(0, 0, alpha->width(), alpha->height()));
        // No content: an empty rectangle at the origin, which readers
        // accept (the bounds' own empty form need not be ordered).
        if (record.rect.isEmpty())
            record.rect = IRect(0, 0, 0, 0);
        record.channels.push_back(PsdChannelEntry{-1, ChannelId_Alpha, 0,
                                                  CopyOut(alpha, record.rect, SizeOf(record.rect), type)});
    }
    std::int16_t k = 0;
    for (int id = 1; id <= 12; ++id) {
        const DataStorage::DataChannel* channel = plane.channel(ChannelId(id));
        if (!channel)
            continue;
        record.channels.push_back(
            PsdChannelEntry{k++, ChannelId(id), 0, CopyOut(channel, record.rect, SizeOf(record.rect), type)});
    }
}

} // namespace Ilvex::Document::FileFormat
