#pragma once

// Threshold: pure black and white. A pixel whose brightness lies strictly
// above a level becomes full scale, every other one 0. On RGB the
// brightness is the luminance (299 R + 587 G + 114 B) / 1000 and all three
// channels take the result; on Lab L decides and A, B become neutral; on
// other models each channel is thresholded on its own. CMYK works in RGB
// (the working format). The level is an integer percentage, default 50,
// not clamped (the panel offers 0..100).
//
// Settings: group "Threshold", integer "Threshold" (default 50; a number out
// of the int range saturates, text that is no number reads as 0).

#include "document/adjust/Adjustment.h"

namespace Ilvex::Document {

void WriteThresholdKey(int value, SettingsGroupRW& group);
void ReadThresholdKey(int& value, const SettingsGroupRO& group);

class Adjustment_Threshold : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Threshold")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Threshold")

public:
    static constexpr int DefaultThreshold = 50;

    Adjustment_Threshold();
    Adjustment_Threshold(const Adjustment_Threshold& src);
    ~Adjustment_Threshold() override;

    Scriptable* Clone() const override;
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    bool IsEqual(const Adjustment& other) const override;
    // CMYK asks for RGB (alpha kept when it was there, nothing else) with
    // the working RGB profile; other formats stay.
    void SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType& channelType,
                             SharedPtr<CMM::cProfile>& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    int threshold = DefaultThreshold;
};

} // namespace Ilvex::Document
