#pragma once

// The satin: two shifted, blurred copies of the layer's shape combined into
// a silky shading over the layer: the alpha is where the copies agree (or,
// inverted, where they differ).

#include "document/effects/EffectRecord.h"

#include "cmm/converters/ColorExchange.h"

namespace Ilvex::Document {

struct SatinParams : EffectRecord {
    SatinParams(); // Normal at 0.6, black, 25, 135, 25, not inverted
    DataStorage::ColorExchange OverlayColor;
    int Distance = 25; // pixels each copy is shifted
    int Angle = 135;   // degrees
    int Size = 25;     // pixels of blur
    bool Invert = false;

    bool operator==(const SatinParams& other) const;
};

class Satin : public EffectWithParams<Satin, SatinParams> {
    Q_OBJECT

public:
    static constexpr IntRange DistanceRange{0, 300};
    static constexpr IntRange SizeRange{0, 300};

    // Subgroup "Satin": "Disabled", "Combiner", "OverlayColor", "Distance",
    // "Angle", "Size", "Invert".
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    int GetStage() const override { return Stage_Inside; }
    // Distance and Size; Angle and Invert stay.
    void Scale(float factor) override;
    int GetType() const override { return LayerEffect_Satin; }
    void ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const override;
    IRect GetBounds(const IRect& rect, float scale) const override;
    void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                ScratchBuffers& context) const override;

};

} // namespace Ilvex::Document
