#include "document/effects/ColorOverlay.h"

#include "document/combine/LayerCombiner.h"

#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

ColorOverlay::sParams::sParams()
    : EffectRecord(blendModeInt(BlendModeId::Normal), 1.0f), OverlayColor(QColor(Qt::red))
{
}

bool ColorOverlay::sParams::operator==(const sParams& other) const
{
    return SameCombiner(other) && OverlayColor.IsEqual(other.OverlayColor, true);
}

ColorOverlay::ColorOverlay() = default;

ColorOverlay::ColorOverlay(const ColorOverlay& src) : LayerEffect(src), params(src.params) {}

ColorOverlay::~ColorOverlay() = default;

Scriptable* ColorOverlay::Clone() const
{
    return new ColorOverlay(*this);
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

LayerEffect::CombinerPtr ColorOverlay::GetCombiner() const
{
    return params.Combiner;
}

bool ColorOverlay::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const ColorOverlay*>(&other);
    return o && LayerEffect::IsEqual(other) && params == o->params;
}

} // namespace Ilvex::Document
