#include "document/effects/ColorOverlay.h"

#include "document/combine/BlendModeTable.h"

#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

ColorOverlayParams::ColorOverlayParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), 1.0f), OverlayColor(QColor(Qt::red))
{
}

bool ColorOverlayParams::operator==(const ColorOverlayParams& other) const
{
    return SameCombiner(other) && OverlayColor.IsEqual(other.OverlayColor, true);
}

void ColorOverlay::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("ColorOverlay"));
    WriteEffectHead(group, *this, params.Combiner);
    WriteColor(group, "OverlayColor", params.OverlayColor);
}

void ColorOverlay::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("ColorOverlay"));
    ReadEffectHead(group, *this, params.Combiner);
    ReadColor(group, "OverlayColor", params.OverlayColor, sParams().OverlayColor);
}

} // namespace Ilvex::Document
