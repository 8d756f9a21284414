#include "document/effects/Satin.h"

#include "document/combine/LayerCombiner.h"

#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

Satin::sParams::sParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), 0.6f), OverlayColor(QColor(Qt::black))
{
}

bool Satin::sParams::operator==(const sParams& o) const
{
    return SameCombiner(o) && OverlayColor.IsEqual(o.OverlayColor, true) && Distance == o.Distance &&
           Angle == o.Angle && Size == o.Size && Invert == o.Invert;
}

Satin::Satin() = default;

Satin::Satin(const Satin& src) : LayerEffect(src), params(src.params) {}

Satin::~Satin() = default;

Scriptable* Satin::Clone() const
{
    return new Satin(*this);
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
    const sParams d;
    ReadColor(group, "OverlayColor", params.OverlayColor, d.OverlayColor);
    ReadInts(group, {{"Distance", &params.Distance, d.Distance},
                     {"Angle", &params.Angle, d.Angle},
                     {"Size", &params.Size, d.Size}});
    params.Invert = ReadBool(group, "Invert", d.Invert);
}

LayerEffect::CombinerPtr Satin::GetCombiner() const
{
    return params.Combiner;
}

bool Satin::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const Satin*>(&other);
    return o && LayerEffect::IsEqual(other) && params == o->params;
}

void Satin::Scale(float factor)
{
    params.Distance = ScaleLength(params.Distance, factor, DistanceRange);
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

} // namespace Ilvex::Document
