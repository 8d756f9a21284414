#pragma once

// The inner shadow: a blurred, shifted copy of the layer's shape drawn
// inside its edges, over the layer: the plane's alpha is 1 minus the choked
// and blurred layer alpha shifted away from the light.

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
    void ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const override;
    IRect GetBounds(const IRect& rect, float scale) const override;
    void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                ScratchBuffers& context) const override;

};

} // namespace Ilvex::Document
