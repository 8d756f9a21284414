#pragma once

// The colour overlay: paints the layer in one flat colour, composited over
// the layer with the effect's own blend mode and opacity. For now the class
// holds the parameters (with their defaults, equality and settings) and
// draws nothing: the rendering is still to come and will be added to this
// class.

#include "document/effects/EffectRecord.h"

#include "cmm/converters/ColorExchange.h"

namespace Ilvex::Document {

struct ColorOverlayParams : EffectRecord {
    ColorOverlayParams(); // Normal at 1.0, red
    DataStorage::ColorExchange OverlayColor;

    // Combiners alike, colours alike without their alpha.
    bool operator==(const ColorOverlayParams& other) const;
};

class ColorOverlay : public EffectWithParams<ColorOverlay, ColorOverlayParams> {
    Q_OBJECT

public:
    // Subgroup "ColorOverlay": "Disabled", "Combiner", "OverlayColor".
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    int GetStage() const override { return Stage_Inside; }
    // The overlay has no length to scale.
    void Scale(float) override {}
    int GetType() const override { return LayerEffect_ColorOverlay; }
};

} // namespace Ilvex::Document
