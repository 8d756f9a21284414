#include "document/effects/ColorStroke.h"

#include "kernel/Settings.h"

#include <QColor>

namespace Ilvex::Document {

ColorStroke::StrokeCombiner::StrokeCombiner() = default;

ColorStroke::StrokeCombiner::StrokeCombiner(const StrokeCombiner& other) : LayerCombiner(other) {}

ColorStroke::StrokeCombiner::~StrokeCombiner() = default;

ColorStroke::StrokeCombiner* ColorStroke::StrokeCombiner::Clone() const
{
    return new StrokeCombiner(*this);
}

ColorStrokeParams::ColorStrokeParams() : EffectRecord(new ColorStroke::StrokeCombiner), OverlayColor(QColor(Qt::black)) {}

bool ColorStrokeParams::operator==(const ColorStrokeParams& o) const
{
    return SameCombiner(o) && OverlayColor.IsEqual(o.OverlayColor) && Size == o.Size && Smooth == o.Smooth &&
           Border == o.Border && Position == o.Position;
}

void ColorStroke::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("ColorStroke"));
    WriteEffectHead(group, *this, params.Combiner);
    WriteColor(group, "OverlayColor", params.OverlayColor);
    WriteInts(group, {{"Size", params.Size}, {"Position", params.Position}, {"Smooth", params.Smooth},
                      {"Border", params.Border}});
}

void ColorStroke::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("ColorStroke"));
    // A stroke without a combiner gets one of its own kind, not a plain one.
    if (!params.Combiner)
        params.Combiner = CombinerPtr(new StrokeCombiner);
    ReadEffectHead(group, *this, params.Combiner);
    const sParams d;
    ReadColor(group, "OverlayColor", params.OverlayColor, d.OverlayColor);
    ReadInts(group, {{"Size", &params.Size, d.Size},
                     {"Position", &params.Position, d.Position},
                     {"Smooth", &params.Smooth, d.Smooth},
                     {"Border", &params.Border, d.Border}});
}

void ColorStroke::Scale(float factor)
{
    params.Size = ScaleLength(params.Size, factor, SizeRange);
    params.Smooth = ScaleLength(params.Smooth, factor, SmoothRange);
}

} // namespace Ilvex::Document
