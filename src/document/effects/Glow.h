#pragma once

// The two glows: a soft band of one colour around the layer's shape,
// outside and under the layer (OuterGlow) or inside its edges and over it
// (InnerGlow). Both copy the layer's alpha into a scratch mask, spread or
// choke and blur it, remap it by Range and write it as the effect plane's
// alpha under the glow colour.

#include "document/effects/EffectRecord.h"

#include "cmm/converters/ColorExchange.h"

namespace Ilvex::Document {

// What both glows keep.
struct GlowLimits {
    static constexpr IntRange SizeRange{0, 250};
    // The mask level that already gives the full glow; settings outside it
    // read as 100 (the mask as blurred).
    static constexpr IntRange RangeRange{1, 100};
    // Spread (outer) or Choke (inner).
    static constexpr IntRange AmountRange = PercentRange;
};

struct OuterGlowParams : EffectRecord {
    OuterGlowParams(); // Normal at 0.35, white, 0, 50, 7
    DataStorage::ColorExchange GlowColor;
    int Spread = 0; // percent of Size that widens the shape first
    int Range = 50; // percent, 1..100
    int Size = 7;   // pixels

    // Combiners alike, colours alike with alpha, the ints equal.
    bool operator==(const OuterGlowParams& other) const;
};

struct InnerGlowParams : EffectRecord {
    InnerGlowParams(); // Normal at 0.35, white, 0, 50, 7
    DataStorage::ColorExchange GlowColor;
    int Choke = 0; // percent of Size that shrinks the shape first
    int Range = 50;
    int Size = 7;

    bool operator==(const InnerGlowParams& other) const;
};

class OuterGlow : public EffectWithParams<OuterGlow, OuterGlowParams>, public GlowLimits {
    Q_OBJECT

public:
    // Subgroup "OuterGlow": "Disabled", "Combiner", "GlowColor", "Range",
    // "Spread", "Size".
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    int GetStage() const override { return Stage_Behind; }
    // Size only (limited also at factor 1).
    void Scale(float factor) override;
    int GetType() const override { return LayerEffect_OuterGlow; }
    void ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const override;
    IRect GetBounds(const IRect& rect, float scale) const override;
    void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                ScratchBuffers& context) const override;

};

class InnerGlow : public EffectWithParams<InnerGlow, InnerGlowParams>, public GlowLimits {
    Q_OBJECT

public:
    // Subgroup "InnerGlow": "Disabled", "Combiner", "GlowColor", "Range",
    // "Choke", "Size".
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    int GetStage() const override { return Stage_Inside; }
    void Scale(float factor) override;
    int GetType() const override { return LayerEffect_InnerGlow; }
    void ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const override;
    IRect GetBounds(const IRect& rect, float scale) const override;
    void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                ScratchBuffers& context) const override;

};

} // namespace Ilvex::Document
