#pragma once

// The drop shadow: a soft, offset copy of the layer's shape in one colour,
// behind the layer, optionally cut out by the layer's own alpha.

#include "document/effects/EffectRecord.h"

#include "cmm/converters/ColorExchange.h"

namespace Ilvex::Document {

struct DropShadowParams : EffectRecord {
    DropShadowParams(); // Multiply at 0.65, black, 15, 135, 5, 20, no knock-out
    DataStorage::ColorExchange OverlayColor;
    int Distance = 15;        // pixels
    int Angle = 135;          // degrees, where the light comes from
    int Spread = 5;           // percent of Size
    int Size = 20;            // pixels of blur
    bool LayerKnocks = false; // the layer's own alpha cuts the shadow out

    // Combiners alike, colours alike with alpha, the rest equal.
    bool operator==(const DropShadowParams& other) const;
};

class DropShadow : public EffectWithParams<DropShadow, DropShadowParams> {
    Q_OBJECT

public:
    static constexpr IntRange DistanceRange{0, 3000};
    static constexpr IntRange SizeRange{0, 250};
    static constexpr IntRange SpreadRange = PercentRange;

    // Subgroup "DropShadow": "Disabled", "Combiner", "OverlayColor",
    // "Distance", "Angle", "Spread", "Size", "LayerKnocks".
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    int GetStage() const override { return Stage_Behind; }
    // Distance and Size (limited also at factor 1).
    void Scale(float factor) override;
    int GetType() const override { return LayerEffect_DropShadow; }
    void ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const override;
    IRect GetBounds(const IRect& rect, float scale) const override;
    void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                ScratchBuffers& context) const override;

};

} // namespace Ilvex::Document
