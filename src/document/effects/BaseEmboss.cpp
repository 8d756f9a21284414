/*
 * Stores, loads, scales and renders the emboss effects through one shared record and one renderer.
 * The concrete kinds supply only a name and defaults, and the base calls these virtuals to choose
 * the settings group and the fallback for keys it cannot read. Rendering takes a copy of the
 * record adapted to the level, then picks the kernel by the sample type of the shape channel.
 * Bounds come from the same adapted copy, while change sets are grown by the stored, full-size
 * lengths.
 */
#include "document/effects/BaseEmboss.h"

#include "document/combine/BlendModeTable.h"

#include "document/effects/EmbossKernel.h"
#include "document/effects/MergeChangeRegions.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

EmbossParams::EmbossParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), 1.0f), HighlightColor(QColor(Qt::white)),
      ShadowColor(QColor(Qt::black))
{
}

bool EmbossParams::operator==(const EmbossParams& o) const
{
    // The true flag leaves alpha out, so colours that differ in alpha alone count as equal.
    // Gradient takes part although it is not drawn, so changing it alone makes two records differ.
    return SameCombiner(o) && HighlightColor.IsEqual(o.HighlightColor, true) &&
           ShadowColor.IsEqual(o.ShadowColor, true) && HighlightOpacity == o.HighlightOpacity &&
           ShadowOpacity == o.ShadowOpacity && Size == o.Size && Smooth == o.Smooth && Angle == o.Angle &&
           Altitude == o.Altitude && Depth == o.Depth && Border == o.Border && Position == o.Position &&
           Gradient == o.Gradient;
}

namespace {

// Bevel and Scarf: the Emboss record with a stronger, wider relief lit from
// the upper left; they differ in its height, steepness and place.
EmbossParams ReliefDefaults(int altitude, int depth, int position)
{
    // Smooth, Border, Gradient, the colours and the combiner keep the Emboss values. With Size 10
    // and Smooth 3 the reach is 10 + 3 + 3 + 1 = 17 pixels.
    EmbossParams p;
    p.HighlightOpacity = 80;
    p.ShadowOpacity = 80;
    p.Size = 10;
    p.Angle = 135;
    p.Altitude = altitude;
    p.Depth = depth;
    p.Position = position;
    return p;
}

} // namespace

void BaseEmboss::WriteParams(SettingsGroupRW& parent) const
{
    // ReadParams looks up the same group name and keys, so a key changed here must change there
    // too, or the stored value is replaced by its default.
    SettingsGroupRW group(parent, GetName());
    WriteEffectHead(group, *this, params.Combiner);
    WriteColor(group, "HighlightColor", params.HighlightColor);
    WriteColor(group, "ShadowColor", params.ShadowColor);
    const EffectParams& p = params;
    WriteInts(group, {{"Position", p.Position}, {"HighlightOpacity", p.HighlightOpacity},
                      {"ShadowOpacity", p.ShadowOpacity}, {"Size", p.Size}, {"Smooth", p.Smooth},
                      {"Angle", p.Angle}, {"Altitude", p.Altitude}, {"Depth", p.Depth}, {"Border", p.Border},
                      {"Gradient", p.Gradient}});
}

void BaseEmboss::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, GetName());
    ReadEffectHead(group, *this, params.Combiner);
    // Asked of the concrete kind, so a missing "Depth" reads as 29 for Emboss, 30 for Bevel and 50
    // for Scarf.
    const EffectParams d = GetDefaults();
    ReadColor(group, "HighlightColor", params.HighlightColor, d.HighlightColor);
    ReadColor(group, "ShadowColor", params.ShadowColor, d.ShadowColor);
    EffectParams& p = params;
    // Limited to what the panel can set: a render never meets a band, a
    // depth or a threshold it cannot draw.
    ReadRangedInts(group, {{"Position", &p.Position, d.Position, PositionRange},
                           {"HighlightOpacity", &p.HighlightOpacity, d.HighlightOpacity, OpacityRange},
                           {"ShadowOpacity", &p.ShadowOpacity, d.ShadowOpacity, OpacityRange},
                           {"Size", &p.Size, d.Size, SizeRange},
                           {"Smooth", &p.Smooth, d.Smooth, SmoothRange},
                           {"Angle", &p.Angle, d.Angle, AnyAngle},
                           {"Altitude", &p.Altitude, d.Altitude, AltitudeRange},
                           {"Depth", &p.Depth, d.Depth, DepthRange},
                           {"Border", &p.Border, d.Border, BorderRange},
                           {"Gradient", &p.Gradient, d.Gradient, AnyAngle}});
    // An angle is periodic, so it is wrapped after the read; limiting it to an end would turn the
    // light another way. Gradient stays as read.
    p.Angle = WrapAngle(p.Angle);
}

// Size and Smooth of the record at a level (unchanged at factor 1).
BaseEmboss::EffectParams BaseEmboss::LevelParams(float scale) const
{
    // A copy, so drawing a reduced level leaves the stored record alone. Only the two pixel
    // lengths depend on the level; angles, opacities and Depth do not.
    EffectParams p = params;
    if (scale != 1.0f) {
        p.Size = ScaleLength(p.Size, scale, SizeRange);
        p.Smooth = ScaleLength(p.Smooth, scale, SmoothRange);
    }
    return p;
}

void BaseEmboss::ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const
{
    // No scale is passed in, so the stored lengths apply. With the Emboss defaults a changed pixel
    // affects the relief up to 8 + 3 + 3 + 1 = 15 pixels away.
    const int r = EmbossReach(params.Size, params.Smooth);
    // The regions already in the set are merged first, then the grown result is added for the
    // given channels, clipped to whole.
    set.add(channels, ExpandRegion(MergeChangeRegions(set), r, r).intersected(whole));
}

IRect BaseEmboss::GetBounds(const IRect& rect, float scale) const
{
    // Must use the same level lengths as Render, or the bounds would not match the relief drawn at
    // that scale.
    const EffectParams p = LevelParams(scale);
    return GrowRect(rect, EmbossReach(p.Size, p.Smooth));
}

void BaseEmboss::Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                        DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                        ScratchBuffers& context) const
{
    if (area.isEmpty())
        return;
    const EffectParams p = LevelParams(scale);
    const RectRegion changed = MergeChangeRegions(dirty);
    IRect rect = area;
    // The kernel is a template on the sample type, so the shape's type selects the instance. A
    // shape of any other type draws nothing.
    switch (shape.type()) {
    case DataStorage::ChannelType_UInt8:
        RenderEmboss<std::uint8_t>(changed, rect, shape, level, p, cancel, context);
        break;
    case DataStorage::ChannelType_UInt16:
        RenderEmboss<std::uint16_t>(changed, rect, shape, level, p, cancel, context);
        break;
    case DataStorage::ChannelType_Float:
        RenderEmboss<float>(changed, rect, shape, level, p, cancel, context);
        break;
    default:
        break;
    }
}

void BaseEmboss::Scale(float factor)
{
    // Changes the stored record, unlike LevelParams, so a second call scales lengths that are
    // already scaled.
    params.Size = ScaleLength(params.Size, factor, SizeRange);
    params.Smooth = ScaleLength(params.Smooth, factor, SmoothRange);
}

Scriptable* Emboss::Clone() const
{
    return new Emboss(*this);
}

BaseEmboss::EffectParams Emboss::GetDefaults() const
{
    // The record's initial values are the Emboss defaults, so Emboss needs no constructor of its
    // own.
    return EffectParams();
}

QString Emboss::GetName() const
{
    return QStringLiteral("Emboss");
}

Bevel::Bevel()
{
    // Within this constructor the virtual call resolves to Bevel's version. The BaseEmboss
    // constructor could not do this, as GetDefaults is pure there.
    params = GetDefaults();
}

Scriptable* Bevel::Clone() const
{
    // Runs the copy constructor, not Bevel(), so the defaults are not applied over the copy.
    return new Bevel(*this);
}

BaseEmboss::EffectParams Bevel::GetDefaults() const
{
    return ReliefDefaults(20, 30, 0);
}

QString Bevel::GetName() const
{
    return QStringLiteral("Bevel");
}

Scarf::Scarf()
{
    // Without this a new Scarf would start with the Emboss values, yet fall back to its own
    // defaults when read from settings.
    params = GetDefaults();
}

Scriptable* Scarf::Clone() const
{
    return new Scarf(*this);
}

BaseEmboss::EffectParams Scarf::GetDefaults() const
{
    // A higher light and a steeper relief than Bevel, with the band outside the shape instead of
    // inside.
    return ReliefDefaults(30, 50, 2);
}

QString Scarf::GetName() const
{
    return QStringLiteral("Scarf");
}

} // namespace Ilvex::Document
