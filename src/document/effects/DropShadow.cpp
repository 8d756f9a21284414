#include "document/effects/DropShadow.h"

#include "document/combine/BlendModeTable.h"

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
    const sParams d;
    ReadColor(group, "OverlayColor", params.OverlayColor, d.OverlayColor);
    ReadInts(group, {{"Distance", &params.Distance, d.Distance},
                     {"Angle", &params.Angle, d.Angle},
                     {"Spread", &params.Spread, d.Spread},
                     {"Size", &params.Size, d.Size}});
    params.LayerKnocks = ReadBool(group, "LayerKnocks", d.LayerKnocks);
}

void DropShadow::Scale(float factor)
{
    params.Distance = ScaleLength(params.Distance, factor, DistanceRange);
    params.Size = ScaleLength(params.Size, factor, SizeRange);
}

} // namespace Ilvex::Document
