#pragma once

// The colour overlay: paints the layer in one flat colour, composited over
// the layer with the effect's own blend mode and opacity.

#include "document/effects/EffectRecord.h"

#include "cmm/converters/ColorExchange.h"

namespace Ilvex::Document {

struct ColorOverlayParams : EffectRecord {
    ColorOverlayParams(); // Normal at 1.0, red
    DataStorage::ColorExchange OverlayColor;

    // Combiners alike, colours alike alpha included: the render fills the
    // plane's alpha with the colour's, so an alpha-only change must render
    // again.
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
    // The colour over the merged change regions within area; the alpha
    // channel takes the colour's alpha. Nothing for a change set of mask 0.
    void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                ScratchBuffers& context) const override;
};

} // namespace Ilvex::Document
