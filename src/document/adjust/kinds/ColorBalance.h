#pragma once

// The Color Balance adjustment: moves colours along the cyan-red,
// magenta-green and yellow-blue axes, separately in the shadows, midtones
// and highlights, optionally keeping the image's lightness. Shifts are whole
// percents (the panel offers -100..100; stored values are used as they are).
// On Lab the Cyan_Red shifts do nothing, Magenta_Green moves a and
// Yellow_Blue moves b.

#include "document/adjust/Adjustment.h"

namespace Ilvex::Document {

struct ColorBalanceParams {
    std::int32_t Shadows_Cyan_Red = 0;
    std::int32_t Shadows_Magenta_Green = 0;
    std::int32_t Shadows_Yellow_Blue = 0;
    std::int32_t Midtones_Cyan_Red = 0;
    std::int32_t Midtones_Magenta_Green = 0;
    std::int32_t Midtones_Yellow_Blue = 0;
    std::int32_t Highlights_Cyan_Red = 0;
    std::int32_t Highlights_Magenta_Green = 0;
    std::int32_t Highlights_Yellow_Blue = 0;
    bool Preserve_Luminocity = false;

    bool operator==(const ColorBalanceParams& o) const = default;
};

// The ten keys into and out of a group (the adjustment's subgroup, or a
// preset's data group); missing keys read as the defaults.
void WriteColorBalanceParams(const ColorBalanceParams& params, SettingsGroupRW& group);
void ReadColorBalanceParams(ColorBalanceParams& params, const SettingsGroupRO& group);

class Adjustment_ColorBalance : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "ColorBalance")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/ColorBalance")

public:
    Adjustment_ColorBalance();
    Adjustment_ColorBalance(const Adjustment_ColorBalance& src);
    ~Adjustment_ColorBalance() override;

    Scriptable* Clone() const override;
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    bool IsEqual(const Adjustment& other) const override;
    // The colour region of changed through the kernel (ProcessColorBalance).
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    const ColorBalanceParams& params() const { return m_params; }
    ColorBalanceParams& params() { return m_params; }

private:
    ColorBalanceParams m_params;
};

} // namespace Ilvex::Document
