/*
 * Draws the satin shading of a layer and stores its parameters. Render works out which output a
 * change can reach, copies the shape twice into a scratch plane with opposite shifts, blurs both
 * copies, lets SatinKernel combine them and uses the result as the alpha of a flat colour.
 * ExpandChangeSet and GetBounds describe the same reach with the same offset and size, so a change
 * to the geometry in one of the three has to be carried into the others.
 */
#include "document/effects/Satin.h"

#include "document/combine/BlendModeTable.h"

#include "document/effects/EffectPipeline.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/effects/SatinKernel.h"
#include "document/scene/nodes/BaseNode.h"

#include "datastorage/blur/PlaneBlur.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include <QColor>

namespace Ilvex::Document {

SatinParams::SatinParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), 0.6f), OverlayColor(QColor(Qt::black))
{
}

bool SatinParams::operator==(const SatinParams& o) const
{
    return SameCombiner(o) && OverlayColor.IsEqual(o.OverlayColor, true) && Distance == o.Distance &&
           Angle == o.Angle && Size == o.Size && Invert == o.Invert;
}

void Satin::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("Satin"));
    WriteEffectHead(group, *this, params.Combiner);
    WriteColor(group, "OverlayColor", params.OverlayColor);
    WriteInts(group, {{"Distance", params.Distance}, {"Angle", params.Angle}, {"Size", params.Size}});
    WriteBool(group, "Invert", params.Invert);
}

void Satin::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("Satin"));
    ReadEffectHead(group, *this, params.Combiner);
    // A default-constructed record supplies the fallback values, so the defaults are not repeated
    // here.
    const sParams d;
    ReadColor(group, "OverlayColor", params.OverlayColor, d.OverlayColor);
    ReadRangedInts(group, {{"Distance", &params.Distance, d.Distance, DistanceRange},
                           {"Angle", &params.Angle, d.Angle, AnyAngle},
                           {"Size", &params.Size, d.Size, SizeRange}});
    // The angle is read with the AnyAngle range and wrapped afterwards, so a stored value outside
    // one turn is folded back rather than replaced.
    params.Angle = WrapAngle(params.Angle);
    params.Invert = ReadBool(group, "Invert", d.Invert);
}

namespace {

// The area both shifted copies spread over: R, R - d and R + d.
RectRegion BothWays(const RectRegion& r, const IPoint& d)
{
    // With d = (3, 0) a rectangle spanning x 10 to 20 yields 10 to 20, 7 to 17 and 13 to 23, which
    // unite to 7 to 23.
    return UniteRegions(UniteRegions(r, OffsetRegion(r, IPoint(-d.x, -d.y))), OffsetRegion(r, d));
}

// How far the blur of a size reads: its 3 sigma (Size) with a margin for the
// blur's own support, so the copies never end inside what it reads.
int BlurSupport(int size)
{
    // A size of 25 gives ceil(33.33) + 2 = 36 pixels; a size of 0 or less needs no margin.
    return size <= 0 ? 0 : std::max(size, int(std::ceil(4.0 * double(size) / 3.0)) + 2);
}

} // namespace

void Satin::ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const
{
    // Uses the unscaled Distance and Size, because no scale is passed in; GetBounds and Render
    // convert both lengths to the level first.
    const IPoint d = EffectRender::TruncatedOffset(params.Angle, params.Distance);
    const RectRegion grown = ExpandRegion(BothWays(MergeChangeRegions(set), d), params.Size, params.Size);
    // The mask lets bits 1 to 12 through, and the grown region is cut to the whole area before it
    // is added.
    set.add(channels & 0x1ffeu, grown.intersected(whole));
}

IRect Satin::GetBounds(const IRect& rect, float scale) const
{
    const int distance = EffectRender::LevelLength(params.Distance, scale, DistanceRange.max);
    const int size = EffectRender::LevelLength(params.Size, scale, SizeRange.max);
    const IPoint d = EffectRender::TruncatedOffset(params.Angle, distance);
    return GrowRect(rect.united(rect.translated(-d.x, -d.y)).united(rect.translated(d)), size);
}

void Satin::Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                   DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                   ScratchBuffers& context) const
{
    using namespace EffectRender;
    using DataStorage::DataChannel;
    if (area.isEmpty())
        return;
    const int distance = LevelLength(params.Distance, scale, DistanceRange.max);
    const int size = LevelLength(params.Size, scale, SizeRange.max);
    const RectRegion changed = MergeChangeRegions(dirty);
    if (changed.isEmpty())
        return;
    const IPoint d = TruncatedOffset(params.Angle, distance);
    // A changed source pixel shows up at both shifts and then spreads by the blur, so the change
    // is shifted first, grown second and clipped to the requested area last.
    const RectRegion out = ExpandRegion(BothWays(changed, d), size, size).intersected(area);
    if (out.isEmpty())
        return;
    const IRect extent = ExtentOf(shape);
    const int support = BlurSupport(size);
    // These are source coordinates: k2 holds the shape moved by d, so its samples under out come
    // from out - d, and k1 reads from out + d. The added support gives the blur correct samples
    // beyond the edge of out.
    const RectRegion sourceA = ExpandRegion(OffsetRegion(out, IPoint(-d.x, -d.y)), support, support).intersected(extent);
    const RectRegion sourceB = ExpandRegion(OffsetRegion(out, d), support, support).intersected(extent);

    // Channels A and B serve here as two independent single-channel buffers, not as colour.
    const std::uint32_t channels = channelBit(ChannelId_A) | channelBit(ChannelId_B);
    DataStorage::PixelPlane* scratch =
        context.GetPlane(QStringLiteral("tmp_pp"), shape.type(), shape.size(), channels, false);
    DataChannel* k1 = scratch->channelForWrite(ChannelId_A);
    DataChannel* k2 = scratch->channelForWrite(ChannelId_B);
    // Zeros over the whole plane, then the alpha shifted by d (k2) and by
    // -d (k1).
    DataStorage::fillRect(*k2, ExtentOf(*k2), nullptr);
    // The source was clipped to the shape, so places whose source lies outside it keep the zeros
    // written above and count as transparent.
    k2->copyRegion(shape, sourceA, d);
    if (Detail::IsCancelled(cancel))
        return;
    DataStorage::fillRect(*k1, ExtentOf(*k1), nullptr);
    k1->copyRegion(shape, sourceB, IPoint(-d.x, -d.y));
    if (Detail::IsCancelled(cancel))
        return;

    const float sigma = float(size) / 3.0f;
    const float sigmas[2] = {sigma, sigma};
    const IRect box = out.bounds();
    // The argument carries the sample type and its value is unused. The result is false on cancel;
    // otherwise k1 holds the combined mask.
    const auto run = [&](auto sample) {
        using T = decltype(sample);
        DataStorage::gaussianBlurPlane<T>(*scratch, *scratch, sigmas, box, channels, extent, nullptr, true, false);
        if (Detail::IsCancelled(cancel))
            return false;
        SatinKernel<T>(out, *k1, *k2, params.Invert);
        return !Detail::IsCancelled(cancel);
    };
    bool go = true;
    switch (shape.type()) {
    case DataStorage::ChannelType_UInt8:
        go = run(std::uint8_t());
        break;
    case DataStorage::ChannelType_UInt16:
        go = run(std::uint16_t());
        break;
    case DataStorage::ChannelType_Float:
        go = run(float());
        break;
    default:
        break;
    }
    if (!go)
        return;
    // Up to here only the scratch plane was written, so an earlier cancel leaves level as it was.
    FillColour(level, out, params.OverlayColor);
    if (Detail::IsCancelled(cancel))
        return;
    if (DataChannel* alpha = level.channelForWrite(ChannelId_Alpha))
        alpha->copyRegion(*k1, out, IPoint(0, 0));
}

void Satin::Scale(float factor)
{
    params.Distance = ScaleLength(params.Distance, factor, DistanceRange);
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

} // namespace Ilvex::Document
