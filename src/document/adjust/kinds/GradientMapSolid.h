#pragma once

// The solid gradient map: every pixel takes the colour that a gradient of
// stops holds at the pixel's brightness, and optionally has its alpha
// scaled by the gradient's opacity there.

#include "document/adjust/Adjustment.h"
#include "document/gradient/GradientData.h"

namespace Ilvex::Document {

struct GradientMapSolidParams {
    // Smoothing of the interpolation between stops: 0 linear, 100 half
    // smooth-step (the panel sets whole numbers 0 .. 100). Kept apart from
    // the gradient's own Smooth, which only the gradient widgets use.
    float Smoothness = 100.0f;
    // The alpha is multiplied by the gradient's opacity at the key.
    bool UseAlpha = false;
    // Stops in the order they were set or read (neither sorted nor merged).
    GradientData Gradient;
};

// The stops as the array "gradientsPoints" below group, one element per
// stop ("color" as sRGB colour text, "opacity", "position", "colorEnabled",
// "opacityEnabled").
void WriteGradientMapStops(const std::vector<GradientPoint>& points, SettingsGroupRW& group);
// Replaces points by the elements of the array group that exist, within its
// size and at most maxStops, in element order; colours become RGB without
// profile, opaque.
void ReadGradientMapStops(std::vector<GradientPoint>& points, const SettingsGroupRO& arrayGroup, int maxStops);

// Stops the map treats as equal: the same count and, in order, positions
// within 1e-6, equal flags and opacities, colours equal without alpha.
bool SameGradientStops(const std::vector<GradientPoint>& a, const std::vector<GradientPoint>& b);

class Adjustment_GradientMapSolid : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Gradient Map")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/GradientMapSolid")

public:
    // The most stops ReadParams takes.
    static constexpr int MaxStops = 1024;

    Adjustment_GradientMapSolid();
    Adjustment_GradientMapSolid(const Adjustment_GradientMapSolid& src);
    ~Adjustment_GradientMapSolid() override;

    Scriptable* Clone() const override;
    // Subgroup "GradientMapSolid" ("UseAlpha", "Smoothness",
    // "GradientSmooth") and, beside it, the array "gradientsPoints" with
    // one element per stop (sRGB colour text, opacity, position, flags).
    void WriteParams(SettingsGroupRW& parent) const override;
    // Missing keys take their defaults. Stops: the elements of
    // "gradientsPoints" that exist, within its size and at most MaxStops,
    // in element order; colours become RGB without profile, opaque.
    void ReadParams(const SettingsGroupRO& parent) override;
    // True: the map writes alpha.
    bool AffectsAlpha() const override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    // Stop positions compare within 1e-6, colours without alpha.
    bool IsEqual(const Adjustment& other) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    GradientMapSolidParams params;
};

} // namespace Ilvex::Document
