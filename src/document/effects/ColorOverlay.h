#pragma once

// The colour overlay: paints the layer in one flat colour, composited over
// the layer with the effect's own blend mode and opacity. For now the class
// holds the parameters (with their defaults, equality, scaling and
// settings) and draws nothing: the rendering is still to come and will be
// added to this class.

#include "document/effects/EffectRecord.h"

#include "cmm/converters/ColorExchange.h"

namespace Ilvex::Document {

class ColorOverlay : public LayerEffect {
    Q_OBJECT

public:
    struct sParams : EffectRecord {
        sParams(); // Normal at 1.0, red
        DataStorage::ColorExchange OverlayColor;

        // Combiners alike, colours alike without their alpha.
        bool operator==(const sParams& other) const;
    };

    ColorOverlay();
    ColorOverlay(const ColorOverlay& src); // shares the combiner
    ~ColorOverlay() override;

    sParams params;

    Scriptable* Clone() const override;
    // Subgroup "ColorOverlay": "Disabled", "Combiner", "OverlayColor".
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    int GetStage() const override { return Stage_Inside; }
    bool IsEqual(const LayerEffect& other) const override;
    // The overlay has no length to scale.
    void Scale(float) override {}
    CombinerPtr GetCombiner() const override;
    CombinerPtr& ModifyCombiner() override { return params.Combiner; }
    int GetType() const override { return LayerEffect_ColorOverlay; }
};

} // namespace Ilvex::Document
