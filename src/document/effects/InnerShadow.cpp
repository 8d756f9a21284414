/*
 * Stores, compares and renders the inner shadow, built from a shifted, choked, blurred and
 * inverted copy of the layer's shape. ExpandChangeSet and GetBounds work out where a change can
 * show, and Render fills a MaskJob for that region and leaves the pixel work to RenderMask. The
 * three share the same two ingredients, an offset from Angle and Distance and a margin from Size,
 * so a change to either has to be made in all of them.
 */
#include "document/effects/InnerShadow.h"

#include "document/combine/BlendModeTable.h"

#include "document/effects/EffectPipeline.h"
#include "document/effects/MergeChangeRegions.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

InnerShadowParams::InnerShadowParams()
    : EffectRecord(blendModeInt(BlendModeId::Multiply), 0.5f), OverlayColor(QColor(Qt::black))
{
}

bool InnerShadowParams::operator==(const InnerShadowParams& o) const
{
    // The second argument leaves the colour's alpha out of the comparison, unlike in the glows, so
    // two colours that differ only in alpha count as equal.
    return SameCombiner(o) && OverlayColor.IsEqual(o.OverlayColor, true) && Distance == o.Distance &&
           Angle == o.Angle && Choke == o.Choke && Size == o.Size;
}

void InnerShadow::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("InnerShadow"));
    WriteEffectHead(group, *this, params.Combiner);
    WriteColor(group, "OverlayColor", params.OverlayColor);
    WriteInts(group, {{"Distance", params.Distance}, {"Angle", params.Angle}, {"Choke", params.Choke},
                      {"Size", params.Size}});
}

void InnerShadow::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("InnerShadow"));
    ReadEffectHead(group, *this, params.Combiner);
    // The fallbacks come from a fresh record, so the defaults are stated only in the struct.
    const sParams d;
    ReadColor(group, "OverlayColor", params.OverlayColor, d.OverlayColor);
    ReadRangedInts(group, {{"Distance", &params.Distance, d.Distance, DistanceRange},
                           {"Angle", &params.Angle, d.Angle, AnyAngle},
                           {"Choke", &params.Choke, d.Choke, ChokeRange},
                           {"Size", &params.Size, d.Size, SizeRange}});
    // An angle is wrapped instead of being limited to a range, since cutting it off at an end
    // would turn the light to another direction.
    params.Angle = WrapAngle(params.Angle);
}

namespace {

// The reach of the shadow's blur: 1.2 x Size.
int ShadowReach(int size)
{
    return EffectRender::Reach(size);
}

} // namespace

void InnerShadow::ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const
{
    // Distance 11 at 135 degrees gives components of about 7.78 pixels, which become 7 here and 8
    // in Render, where they are rounded.
    const IPoint d = EffectRender::TruncatedOffset(params.Angle, params.Distance);
    const int m = ShadowReach(params.Size);
    // The mask clears bit 0 of the channel set, because the shadow changes colours but not the
    // layer's own alpha. The shift comes before the growth, and the cut to whole comes last so
    // that nothing outside it is added.
    set.add(channels & 0x1ffeu, ExpandRegion(OffsetRegion(MergeChangeRegions(set), d), m, m).intersected(whole));
}

IRect InnerShadow::GetBounds(const IRect& rect, float scale) const
{
    // Distance is scaled before it is split into x and y, so the fraction is dropped only once, in
    // level pixels.
    const int distance = EffectRender::LevelLength(params.Distance, scale, DistanceRange.max);
    const IPoint d = EffectRender::TruncatedOffset(params.Angle, distance);
    const int m = ShadowReach(EffectRender::LevelLength(params.Size, scale, SizeRange.max));
    return GrowRect(rect.translated(-d.x, -d.y), m);
}

void InnerShadow::Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                         DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                         ScratchBuffers& context) const
{
    using namespace EffectRender;
    if (area.isEmpty())
        return;
    const int distance = LevelLength(params.Distance, scale, DistanceRange.max);
    const int size = LevelLength(params.Size, scale, SizeRange.max);
    const RectRegion changed = MergeChangeRegions(dirty);
    if (changed.isEmpty())
        return;
    // Rounded here, truncated in the change set and bounds: the reach
    // covers the difference whenever Size is at least 1.
    const IPoint d = RoundedOffset(params.Angle, distance);
    const int m = ShadowReach(size);
    // The change counts both at its own place and where the shadow moves it. With d.x = 7, a
    // change at x 100..110 gives 100..110 and 107..117, each then grown by m and cut to area.
    const RectRegion out = ExpandRegion(UniteRegions(OffsetRegion(changed, d), changed), m, m).intersected(area);
    if (out.isEmpty())
        return;
    // Spread and range are not set here and keep the defaults of MaskJob. Inverting puts the
    // shadow where the shifted shape is absent: a mask level of 0.3 gives an alpha of 0.7.
    MaskJob job;
    job.offset = d;
    job.size = size;
    job.choke = params.Choke;
    job.invert = true;
    job.colour = &params.OverlayColor;
    RenderMask(job, out, shape, level, cancel, context);
}

void InnerShadow::Scale(float factor)
{
    // Each length has its own limit, so their proportion can change: at factor 2, Distance 2000
    // stops at 3000 while Size 100 becomes 200.
    params.Distance = ScaleLength(params.Distance, factor, DistanceRange);
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

} // namespace Ilvex::Document
