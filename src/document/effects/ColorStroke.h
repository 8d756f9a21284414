#pragma once

// The colour stroke: a band of one colour along the edge of the layer's
// coverage, inside it, centred on it or outside it. It composites through a
// combiner of its own kind, which puts the band in place of the layer's
// pixels instead of over them, and it widens the layer's coverage (its node
// flag). The band itself is computed in ColorStrokeKernel.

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

        // Composites the band as any combiner does, then replaces the
        // destination's alpha under it: with the band's coverage sa (0..1)
        // and op the opacity passed on, alpha = sa x op + (1 - sa) x alpha.
        // Integer results are truncated (127.5 gives 127). Uniform 64 x 64
        // tiles of both alphas inside the region give one value per tile.
        void Combine(DataStorage::PixelPlane& destination, const RectRegion& region,
                     const std::uint32_t& channels, const DataStorage::PixelPlane& layer,
                     DataStorage::DataChannel* layerAlpha, float factor, const IPoint& layerOffset,
                     bool alphaAtLayerOffset, ScratchPool* scratch, bool applyOpacity) const override;
    };

    // The stored Size and Smooth limited to their ranges, scaled to a level
    // when scale is not 1 (a NaN scale counts as not 1).
    struct Lengths {
        int size;
        int smooth;
    };
    Lengths LevelLengths(float scale) const;

    // Subgroup "ColorStroke": "Disabled", "Combiner", "OverlayColor",
    // "Size", "Position", "Smooth", "Border".
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    int GetStage() const override { return Stage_Inside; }
    // Size and Smooth.
    void Scale(float factor) override;
    // The merged change grown by 2 x (reach + Smooth) + 2 within whole; the
    // alpha joins the channels when anything is added, as the band changes
    // the layer's coverage.
    void ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const override;
    IRect GetBounds(const IRect& rect, float scale) const override;
    // The stroke colour and the band (alpha) over the merged change grown by
    // the reach, alpha 0 around it; coverage of another sample type than
    // 8-bit, 16-bit or float renders nothing.
    void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                ScratchBuffers& context) const override;
    // The stroke changes its layer's own coverage.
    bool GetNodeFlag() const override { return true; }
    int GetType() const override { return LayerEffect_ColorStroke; }
};

} // namespace Ilvex::Document
