#include "document/effects/InnerShadow.h"

#include "document/combine/BlendModeTable.h"

#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

InnerShadowParams::InnerShadowParams()
    : EffectRecord(blendModeInt(BlendModeId::Multiply), 0.5f), OverlayColor(QColor(Qt::black))
{
}

bool InnerShadowParams::operator==(const InnerShadowParams& o) const
{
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
    const sParams d;
    ReadColor(group, "OverlayColor", params.OverlayColor, d.OverlayColor);
    ReadInts(group, {{"Distance", &params.Distance, d.Distance},
                     {"Angle", &params.Angle, d.Angle},
                     {"Choke", &params.Choke, d.Choke},
                     {"Size", &params.Size, d.Size}});
}

void InnerShadow::Scale(float factor)
{
    params.Distance = ScaleLength(params.Distance, factor, DistanceRange);
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

} // namespace Ilvex::Document
