#pragma once

// Brightness/Contrast: the colour samples scaled by a brightness factor and
// stretched or compressed about the middle of the sample range by a contrast
// factor, in the document's own format. Both parameters run from -200 to
// 200 (default 0): brightness +200 triples, -200 gives black; contrast +200
// doubles the distance from the middle, -200 flattens to it. CMYK inks get
// the same visual change; on Lab only L changes.
//
// Settings: group "BrightnessContrast", doubles "Brightness" and
// "Contrast". Values read from outside -200..200 are clamped (beyond that
// range the 16-bit fixed-point sum would leave 32 bits); a NaN reads as 0.

#include "document/adjust/Adjustment.h"

namespace Ilvex::Document {

class Adjustment_BrightnessContrast : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Brightness/Contrast")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/BrightnessContrast")

public:
    struct sParams {
        double brightness = 0.0;
        double contrast = 0.0;
        bool operator==(const sParams&) const = default;
    };

    static constexpr double Limit = 200.0;

    Adjustment_BrightnessContrast();
    Adjustment_BrightnessContrast(const Adjustment_BrightnessContrast& src);
    ~Adjustment_BrightnessContrast() override;

    Scriptable* Clone() const override;
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    bool IsEqual(const Adjustment& other) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    // The stored value of a parameter: within -200..200, NaN as 0.
    static double Clamped(double value);

    sParams params;
};

} // namespace Ilvex::Document
