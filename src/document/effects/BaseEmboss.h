#pragma once

// The emboss family: Emboss, Bevel and Scarf light the layer's shape as a
// relief, a highlight colour on the lit slopes and a shadow colour on the
// others. The three share one parameter record and differ only in their
// defaults, type and settings group. The relief itself is drawn by
// EmbossKernel.h.

#include "document/effects/EffectRecord.h"

#include "cmm/converters/ColorExchange.h"

#include <QString>

namespace Ilvex::Document {

struct EmbossParams : EffectRecord {
    EmbossParams(); // the Emboss defaults, Normal at 1.0
    DataStorage::ColorExchange HighlightColor; // white
    DataStorage::ColorExchange ShadowColor;    // black
    int HighlightOpacity = 100; // percent
    int ShadowOpacity = 75;     // percent
    int Size = 8;               // pixels of the relief band
    int Smooth = 3;             // pixels of softening
    int Angle = 35;             // degrees, where the light comes from
    int Altitude = 6;           // degrees above the plane
    int Depth = 29;             // steepness
    int Border = 50;            // percent alpha that is the edge
    int Position = 1;           // 0 inside the shape, 1 on its edge, 2 outside
    int Gradient = 15; // kept and compared, not drawn

    // Combiners alike, colours alike without alpha, the ten ints equal.
    bool operator==(const EmbossParams& other) const;
};

class BaseEmboss : public EffectWithParams<BaseEmboss, EmbossParams> {
    Q_OBJECT

public:
    using EffectParams = EmbossParams;

    static constexpr IntRange OpacityRange = PercentRange;
    static constexpr IntRange SizeRange{1, 200};
    static constexpr IntRange SmoothRange{0, 50};
    static constexpr IntRange AltitudeRange{0, 90};
    static constexpr IntRange DepthRange{1, 150};
    static constexpr IntRange BorderRange{1, 99};
    static constexpr IntRange PositionRange{0, 2};

    // The kind's defaults (a new combiner each call).
    virtual EffectParams GetDefaults() const = 0;
    // The kind's settings group: "Emboss", "Bevel" or "Scarf".
    virtual QString GetName() const = 0;

    // Subgroup GetName(): "Disabled", "Combiner", "HighlightColor",
    // "ShadowColor", then "Position", "HighlightOpacity", "ShadowOpacity",
    // "Size", "Smooth", "Angle", "Altitude", "Depth", "Border", "Gradient".
    void WriteParams(SettingsGroupRW& parent) const override;
    // Missing keys give the kind's defaults; values are limited to the
    // panel's ranges and a value that is no finite number takes the default.
    void ReadParams(const SettingsGroupRO& parent) override;
    int GetStage() const override { return Stage_Above; }
    // Size and Smooth.
    void Scale(float factor) override;
    // The merged change grown by the reach Size + Smooth + min(max(Smooth,
    // 2), 15) + 1.
    void ExpandChangeSet(const IRect& whole, std::uint32_t channels, DataStorage::ChannelRegions& set) const override;
    IRect GetBounds(const IRect& rect, float scale) const override;
    void Render(const DataStorage::ChannelRegions& dirty, const DataStorage::DataChannel& shape,
                DataStorage::PixelPlane& level, const IRect& area, const int* cancel, float scale,
                ScratchBuffers& context) const override;

private:
    EffectParams LevelParams(float scale) const;
};

class Emboss : public BaseEmboss {
    Q_OBJECT

public:
    Scriptable* Clone() const override;
    EffectParams GetDefaults() const override;
    QString GetName() const override;
    int GetType() const override { return LayerEffect_Emboss; }
};

class Bevel : public BaseEmboss {
    Q_OBJECT

public:
    Bevel();
    Scriptable* Clone() const override;
    EffectParams GetDefaults() const override;
    QString GetName() const override;
    int GetType() const override { return LayerEffect_Bevel; }
};

class Scarf : public BaseEmboss {
    Q_OBJECT

public:
    Scarf();
    Scriptable* Clone() const override;
    EffectParams GetDefaults() const override;
    QString GetName() const override;
    int GetType() const override { return LayerEffect_Scarf; }
};

} // namespace Ilvex::Document
