#pragma once

// The colour stroke: a band of one colour along the edge of the layer's
// coverage, inside it, centred on it or outside it. It composites through a
// combiner of its own kind, which puts the band in place of the layer's
// pixels instead of over them, and it widens the layer's coverage (its node
// flag). For now the class holds the parameters (defaults, equality,
// scaling, settings) and draws nothing, and the stroke combiner composites
// as a plain combiner: the rendering is still to come and will be added to
// these classes.

#include "document/combine/LayerCombiner.h"
#include "document/effects/EffectRecord.h"

#include "cmm/converters/ColorExchange.h"

namespace Ilvex::Document {

// Where the band lies; any other value behaves as Inner.
enum StrokePosition { StrokePosition_Inner = 0, StrokePosition_Center = 1, StrokePosition_Outer = 2 };

struct ColorStrokeParams : EffectRecord {
    ColorStrokeParams(); // a stroke combiner (Normal, 1.0), black, 3, 0, 1, Center
    DataStorage::ColorExchange OverlayColor;
    int Size = 3;   // band width in pixels
    int Smooth = 0; // blur of the band
    int Border = 1; // percent coverage that counts as inside
    int Position = StrokePosition_Center;

    // Combiners alike, colours alike with alpha, the ints equal.
    bool operator==(const ColorStrokeParams& other) const;
};

class ColorStroke : public EffectWithParams<ColorStroke, ColorStrokeParams> {
    Q_OBJECT

public:
    static constexpr IntRange SizeRange{1, 250};
    static constexpr IntRange SmoothRange{0, 50};
    static constexpr IntRange BorderRange{1, 99};
    static constexpr IntRange PositionRange{StrokePosition_Inner, StrokePosition_Outer};

    // The stroke's own combiner kind; a clone keeps the kind, so a detached
    // combiner still composites as a stroke.
    class StrokeCombiner : public LayerCombiner {
    public:
        StrokeCombiner();
        StrokeCombiner(const StrokeCombiner& other);
        ~StrokeCombiner() override;
        StrokeCombiner* Clone() const override;
    };

    // Subgroup "ColorStroke": "Disabled", "Combiner", "OverlayColor",
    // "Size", "Position", "Smooth", "Border".
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    int GetStage() const override { return Stage_Inside; }
    // Size and Smooth.
    void Scale(float factor) override;
    // The stroke changes its layer's own coverage.
    bool GetNodeFlag() const override { return true; }
    int GetType() const override { return LayerEffect_ColorStroke; }
};

} // namespace Ilvex::Document
