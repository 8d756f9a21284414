#include "document/effects/BaseEmboss.h"

#include "document/combine/BlendModeTable.h"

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
    const EffectParams d = GetDefaults();
    ReadColor(group, "HighlightColor", params.HighlightColor, d.HighlightColor);
    ReadColor(group, "ShadowColor", params.ShadowColor, d.ShadowColor);
    EffectParams& p = params;
    ReadInts(group, {{"Position", &p.Position, d.Position},
                     {"HighlightOpacity", &p.HighlightOpacity, d.HighlightOpacity},
                     {"ShadowOpacity", &p.ShadowOpacity, d.ShadowOpacity},
                     {"Size", &p.Size, d.Size},
                     {"Smooth", &p.Smooth, d.Smooth},
                     {"Angle", &p.Angle, d.Angle},
                     {"Altitude", &p.Altitude, d.Altitude},
                     {"Depth", &p.Depth, d.Depth},
                     {"Border", &p.Border, d.Border},
                     {"Gradient", &p.Gradient, d.Gradient}});
}

void BaseEmboss::Scale(float factor)
{
    params.Size = ScaleLength(params.Size, factor, SizeRange);
    params.Smooth = ScaleLength(params.Smooth, factor, SmoothRange);
}

Scriptable* Emboss::Clone() const
{
    return new Emboss(*this);
}

BaseEmboss::EffectParams Emboss::GetDefaults() const
{
    return EffectParams();
}

QString Emboss::GetName() const
{
    return QStringLiteral("Emboss");
}

Bevel::Bevel()
{
    params = GetDefaults();
}

Scriptable* Bevel::Clone() const
{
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
    params = GetDefaults();
}

Scriptable* Scarf::Clone() const
{
    return new Scarf(*this);
}

BaseEmboss::EffectParams Scarf::GetDefaults() const
{
    return ReliefDefaults(30, 50, 2);
}

QString Scarf::GetName() const
{
    return QStringLiteral("Scarf");
}

} // namespace Ilvex::Document
