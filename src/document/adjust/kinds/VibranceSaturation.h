#pragma once

// Vibrance/Saturation: two percentages that change the HSV saturation of RGB
// pixels and keep their hue and value. Vibrance moves weakly saturated
// colours more than strongly saturated ones (and, when raising, hues near
// yellow less than others); saturation then blends two curves by hue. It
// works in float RGB: its working format asks for float, and Process leaves
// planes of any other sample type as they are.

#include "document/adjust/Adjustment.h"

namespace Ilvex::Document {

class Adjustment_VibranceSaturation : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Vibrance/Saturation")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/VibranceSaturation")

public:
    Adjustment_VibranceSaturation();
    Adjustment_VibranceSaturation(const Adjustment_VibranceSaturation& src);
    ~Adjustment_VibranceSaturation() override;

    Scriptable* Clone() const override;
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    bool IsEqual(const Adjustment& other) const override;
    void SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType& channelType,
                             SharedPtr<CMM::cProfile>& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    // Percentages, -100 to 100 as the panel offers them; not clamped here.
    double vibrance = 0.0;
    double saturation = 0.0;
};

} // namespace Ilvex::Document
