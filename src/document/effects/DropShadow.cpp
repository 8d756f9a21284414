/*
 * Turns the layer's coverage into an offset, blurred shadow and keeps its settings.
 * ExpandChangeSet, GetBounds and Render derive offset and blur reach from the same helpers and
 * must stay in step, or changed pixels would miss their shadow. The record holds full-size
 * lengths. GetBounds and Render scale them to the level on each call, while Scale changes the
 * record itself.
 */
#include "document/effects/DropShadow.h"

#include "document/combine/BlendModeTable.h"

#include "document/effects/EffectPipeline.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/scene/nodes/BaseNode.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

DropShadowParams::DropShadowParams()
    : EffectRecord(blendModeInt(BlendModeId::Multiply), 0.65f), OverlayColor(QColor(Qt::black))
{
}

bool DropShadowParams::operator==(const DropShadowParams& o) const
{
    return SameCombiner(o) && OverlayColor.IsEqual(o.OverlayColor) && Distance == o.Distance &&
           Angle == o.Angle && Spread == o.Spread && Size == o.Size && LayerKnocks == o.LayerKnocks;
}

void DropShadow::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("DropShadow"));
    WriteEffectHead(group, *this, params.Combiner);
    WriteColor(group, "OverlayColor", params.OverlayColor);
    WriteInts(group, {{"Distance", params.Distance}, {"Angle", params.Angle}, {"Spread", params.Spread},
                      {"Size", params.Size}});
    WriteBool(group, "LayerKnocks", params.LayerKnocks);
}

void DropShadow::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("DropShadow"));
    ReadEffectHead(group, *this, params.Combiner);
    // A fresh record supplies the fallbacks, so a missing key resets its setting to the default
    // instead of keeping the present value.
    const sParams d;
    ReadColor(group, "OverlayColor", params.OverlayColor, d.OverlayColor);
    ReadRangedInts(group, {{"Distance", &params.Distance, d.Distance, DistanceRange},
                           {"Angle", &params.Angle, d.Angle, AnyAngle},
                           {"Spread", &params.Spread, d.Spread, SpreadRange},
                           {"Size", &params.Size, d.Size, SizeRange}});
    // Wrapped, not limited, to keep the direction: a stored 270 becomes -90, where a limit would
    // give 180.
    params.Angle = WrapAngle(params.Angle);
    params.LayerKnocks = ReadBool(group, "LayerKnocks", d.LayerKnocks);
}

void DropShadow::ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const
{
    // With the defaults, 135 degrees and 15 pixels give (11, 11), and Size 20 gives a reach of 24.
    const IPoint o = EffectRender::RoundedOffset(params.Angle, params.Distance);
    const int r = EffectRender::Reach(params.Size);
    set.add(channels, ExpandRegion(OffsetRegion(MergeChangeRegions(set), o), r, r).intersected(whole));
}

IRect DropShadow::GetBounds(const IRect& rect, float scale) const
{
    const int distance = EffectRender::LevelLength(params.Distance, scale, DistanceRange.max);
    const IPoint o = EffectRender::RoundedOffset(params.Angle, distance);
    const int r = EffectRender::Reach(EffectRender::LevelLength(params.Size, scale, SizeRange.max));
    // The offset is subtracted here but added in ExpandChangeSet: this is the area whose shadow
    // can fall into rect, not the area that rect's own shadow covers.
    return GrowRect(rect.translated(-o.x, -o.y), r);
}

void DropShadow::Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                        DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                        ScratchBuffers& context) const
{
    using namespace EffectRender;
    if (area.isEmpty())
        return;
    // At scale 0.5 the default Distance 15 becomes 8 and Size 20 becomes 10, so the offset is (6,
    // 6) and the reach 12.
    const int distance = LevelLength(params.Distance, scale, DistanceRange.max);
    const int size = LevelLength(params.Size, scale, SizeRange.max);
    const IPoint o = RoundedOffset(params.Angle, distance);
    const int r = Reach(size);
    // The rectangle covers the layer and its shadow.
    IRect rect = area;
    const IRect cast = GrowRect(area.translated(o), r).intersected(ExtentOf(shape));
    if (!cast.isEmpty())
        rect = rect.united(cast);
    const RectRegion changed = MergeChangeRegions(dirty);
    if (changed.isEmpty())
        return;
    // reach is all the change can affect; out is the part of it that gets colour and mask.
    const RectRegion reach = ExpandRegion(OffsetRegion(changed, o), r, r);
    const RectRegion out = reach.intersected(rect);
    if (out.isEmpty())
        return;
    MaskJob job;
    job.offset = o;
    job.size = size;
    job.spread = params.Spread;
    job.knock = params.LayerKnocks;
    job.colour = &params.OverlayColor;
    RenderMask(job, out, shape, level, cancel, context);
    // What lies in reach but outside out gets alpha 0, so no earlier shadow stays there. A
    // cancelled render skips this.
    if (!Detail::IsCancelled(cancel))
        ClearAlpha(level, SubtractRegion(reach.intersected(ExtentOf(shape)), out));
}

// Angle and Spread stay, being a direction and a percentage of Size.
void DropShadow::Scale(float factor)
{
    params.Distance = ScaleLength(params.Distance, factor, DistanceRange);
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

} // namespace Ilvex::Document
