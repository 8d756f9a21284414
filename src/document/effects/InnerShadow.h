#pragma once

// The inner shadow: a blurred, shifted copy of the layer's shape drawn
// inside its edges, over the layer. For now the class holds the parameters
// (defaults, equality, scaling, settings) and draws nothing: the rendering
// is still to come and will be added to this class.

#include "document/effects/EffectRecord.h"

#include "cmm/converters/ColorExchange.h"

namespace Ilvex::Document {

struct InnerShadowParams : EffectRecord {
    InnerShadowParams(); // Multiply at 0.5, black, 10, 135, 5, 10
    DataStorage::ColorExchange OverlayColor;
    int Distance = 10; // pixels
    int Angle = 135;   // degrees, where the light comes from
    int Choke = 5;     // percent of Size
    int Size = 10;     // pixels

    // Combiners alike, colours alike without alpha, the four ints equal.
    bool operator==(const InnerShadowParams& other) const;
};

class InnerShadow : public EffectWithParams<InnerShadow, InnerShadowParams> {
    Q_OBJECT

public:
    static constexpr IntRange DistanceRange{0, 3000};
    static constexpr IntRange SizeRange{0, 250};
    static constexpr IntRange ChokeRange = PercentRange;

    // Subgroup "InnerShadow": "Disabled", "Combiner", "OverlayColor",
    // "Distance", "Angle", "Choke", "Size".
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    int GetStage() const override { return Stage_Inside; }
    // Distance and Size; Angle and Choke stay.
    void Scale(float factor) override;
    int GetType() const override { return LayerEffect_InnerShadow; }
};

} // namespace Ilvex::Document
