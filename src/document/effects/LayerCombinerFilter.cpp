/*
 * Fades or hides a layer's pixels by scaling its alpha mask according to colour values in the
 * layer and in the composite beneath it. Apply picks the kind of test from the layer's colour
 * channels and runs one pass for each range; a pass picks the sample type from the mask, converts
 * the range's bounds to it and runs the matching kernel. Both passes write to the same mask, so
 * their factors multiply. The remaining methods copy, compare and save the two ranges.
 */
#include "document/effects/LayerCombinerFilter.h"

#include "document/effects/BlendIfKernels.h"
#include "document/layers/ColorModel.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "kernel/Settings.h"

#include <QString>

#include <cstdint>

namespace Ilvex::Document {

using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::sProcessingSource;
using DataStorage::sProcessingTarget;

namespace {

// What is tested on a plane: the kind follows from its colour channels.
enum class BlendIfKind { None, Single, RGB, CMYK };

// The count has to match the number of ids filled in, as RunPass fetches exactly that many
// channels. The default value, with no kind and no channels, means that nothing is tested.
struct KindOfSet {
    BlendIfKind kind = BlendIfKind::None;
    int count = 0;         // tested channels
    ChannelId ids[4] = {}; // in the kernel's input order, after the mask
};

constexpr std::uint32_t ColorIds = ColorModelBits_All;

// Only the exact colour sets are tested. Lab decides on L alone; an indexed,
// empty or mixed set leaves the mask alone.
KindOfSet KindOf(std::uint32_t colorSet)
{
    switch (ChannelSetColorSpaceExact(colorSet)) {
    case ColorModel_Gray:
        return {BlendIfKind::Single, 1, {ChannelId_Gray}};
    case ColorModel_Lab:
        return {BlendIfKind::Single, 1, {ChannelId_L}};
    case ColorModel_RGB:
        return {BlendIfKind::RGB, 3, {ChannelId_Red, ChannelId_Green, ChannelId_Blue}};
    case ColorModel_CMYK:
        return {BlendIfKind::CMYK, 4, {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black}};
    default:
        return {};
    }
}

// The range's values in sample type T: 8-bit as they are, 16-bit times 257,
// float times the float nearest 1/255 (so 255 becomes exactly 1.0).
template <int T>
DataStorage::SampleOf<T> ToSample(std::uint8_t v)
{
    // Both ends of the scale map exactly, so an upper bound of 255 still admits the brightest
    // sample: in 16-bit, 255 becomes 65535 and 128 becomes 32896.
    if constexpr (T == DataStorage::ChannelType_UInt8)
        return v;
    else if constexpr (T == DataStorage::ChannelType_UInt16)
        return DataStorage::u8ToU16(v);
    else
        return DataStorage::u8ToFloat(v);
}

template <int T>
void RunPass(const BlendIfRange& range, const KindOfSet& kind, DataChannel& mask, const RectRegion& region,
             const PixelPlane& plane, const IPoint& offset)
{
    sProcessingTarget target;
    target.channel = &mask;
    target.region = region;
    target.fillOutside = false;
    // The mask is source and target at once, read at offset 0, so each pass scales what the one
    // before it left. A mask value of 200 halved by both ranges goes to 100 and then to 50.
    const sProcessingSource self{&mask, IPoint(0, 0)};
    // Four entries are enough for the largest kind, CMYK. All the needed channels are looked up
    // before a kernel runs, so a missing one ends the pass with the mask untouched and never half
    // processed.
    sProcessingSource in[4];
    for (int i = 0; i < kind.count; ++i) {
        in[i].channel = plane.channel(kind.ids[i]);
        in[i].offset = offset;
        // A plane that lacks a tested channel cannot decide: leave the mask.
        if (!in[i].channel)
            return;
    }

    // The bounds must be in the mask's sample type, because the kernels compare them directly with
    // samples of type T.
    const auto a = ToSample<T>(range.MinBeg);
    const auto b = ToSample<T>(range.MinEnd);
    const auto c = ToSample<T>(range.MaxBeg);
    const auto d = ToSample<T>(range.MaxEnd);
    switch (kind.kind) {
    case BlendIfKind::Single: {
        Detail::DP_BlendIf<T> kernel(a, b, c, d);
        DataStorage::applyProcessing2(kernel, target, self, in[0]);
        break;
    }
    case BlendIfKind::RGB: {
        Detail::DP_BlendIf_RGB<T> kernel(a, b, c, d);
        DataStorage::applyProcessing4(kernel, target, self, in[0], in[1], in[2]);
        break;
    }
    case BlendIfKind::CMYK: {
        Detail::DP_BlendIf_CMYK<T> kernel(a, b, c, d);
        DataStorage::applyProcessing5(kernel, target, self, in[0], in[1], in[2], in[3]);
        break;
    }
    case BlendIfKind::None:
        break;
    }
}

// Chooses the template instance from the mask's sample type. The calls below name their template
// argument, so they reach the template above and do not call this overload again.
void RunPass(const BlendIfRange& range, const KindOfSet& kind, DataChannel& mask, const RectRegion& region,
             const PixelPlane& plane, const IPoint& offset)
{
    // An identity range would scale by 1 everywhere, so the pass over the pixels is saved.
    if (range.IsIdentity())
        return;
    switch (mask.type()) {
    case DataStorage::ChannelType_UInt8:
        RunPass<DataStorage::ChannelType_UInt8>(range, kind, mask, region, plane, offset);
        break;
    case DataStorage::ChannelType_UInt16:
        RunPass<DataStorage::ChannelType_UInt16>(range, kind, mask, region, plane, offset);
        break;
    case DataStorage::ChannelType_Float:
        RunPass<DataStorage::ChannelType_Float>(range, kind, mask, region, plane, offset);
        break;
    default:
        break;
    }
}

} // namespace

LayerCombinerFilter::LayerCombinerFilter() = default;

// QObject cannot be copied and the reference count belongs to each object, so both bases start
// afresh and only the ranges are taken over. A new setting has to be added to this list, to
// operator== and to Save.
LayerCombinerFilter::LayerCombinerFilter(const LayerCombinerFilter& other)
    : QObject(), RefCounted<MultiThreadedLocks>(), thisLayer(other.thisLayer), underlying(other.underlying)
{
}

LayerCombinerFilter::~LayerCombinerFilter() = default;

bool LayerCombinerFilter::operator==(const LayerCombinerFilter& other) const
{
    return thisLayer == other.thisLayer && underlying == other.underlying;
}

bool LayerCombinerFilter::IsIdentity() const
{
    return thisLayer.IsIdentity() && underlying.IsIdentity();
}

void SaveBlendIfRange(SettingsGroupRW& group, const BlendIfRange& range)
{
    // The casts store plain numbers, as std::uint8_t is normally an alias for unsigned char.
    group.setValue(QStringLiteral("MinBeg"), int(range.MinBeg));
    group.setValue(QStringLiteral("MinEnd"), int(range.MinEnd));
    group.setValue(QStringLiteral("MaxBeg"), int(range.MaxBeg));
    group.setValue(QStringLiteral("MaxEnd"), int(range.MaxEnd));
}

void LayerCombinerFilter::Save(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("CombinerFilter"));
    {
        // The braces end this group before the second range's group is opened on the same parent.
        // Identity ranges are written as well, since nothing here tests for them.
        SettingsGroupRW range(group, QStringLiteral("ThisLayer"));
        SaveBlendIfRange(range, thisLayer);
    }
    SettingsGroupRW range(group, QStringLiteral("UnderlyingLayer"));
    SaveBlendIfRange(range, underlying);
}

void LayerCombinerFilter::Apply(DataChannel& mask, const RectRegion& region, const PixelPlane& layer,
                                const IPoint& layerOffset, const PixelPlane& underlyingPlane,
                                const IPoint& underlyingOffset) const
{
    // The kind comes from the layer alone; the composite beneath is read
    // with the same channel ids.
    const KindOfSet kind = KindOf(layer.channelMask(ColorIds));
    // Without a tested kind there are no channels to read, so both passes are skipped, whatever
    // the ranges hold.
    if (kind.kind == BlendIfKind::None)
        return;
    // Each plane has its own offset to the mask, and the passes do not depend on each other's
    // success: for an RGB layer over a composite that has no red channel, this pass still applies
    // and the next one leaves the mask as it is.
    RunPass(thisLayer, kind, mask, region, layer, layerOffset);
    RunPass(underlying, kind, mask, region, underlyingPlane, underlyingOffset);
}

} // namespace Ilvex::Document
