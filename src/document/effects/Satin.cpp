#include "document/effects/Satin.h"

#include "document/combine/BlendModeTable.h"

#include "kernel/Settings.h"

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
    const sParams d;
    ReadColor(group, "OverlayColor", params.OverlayColor, d.OverlayColor);
    ReadInts(group, {{"Distance", &params.Distance, d.Distance},
                     {"Angle", &params.Angle, d.Angle},
                     {"Size", &params.Size, d.Size}});
    params.Invert = ReadBool(group, "Invert", d.Invert);
}

void Satin::Scale(float factor)
{
    params.Distance = ScaleLength(params.Distance, factor, DistanceRange);
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

} // namespace Ilvex::Document
