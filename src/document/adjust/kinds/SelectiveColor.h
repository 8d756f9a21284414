#pragma once

// Selective Color: changes the amounts of cyan, magenta, yellow and black
// ink in nine colour ranges (six hues, whites, neutrals, blacks), in RGB or
// CMYK planes; Lab is handed over converted to RGB. The relative method
// scales a change by the ink a pixel has, the absolute method adds it.

#include "document/adjust/Adjustment.h"
#include "document/adjust/kernels/SelectiveColorKernel.h"

namespace Ilvex::Document {

// The index of a colour range; also the settings subgroup's name.
enum SelectiveColorRange : int {
    SelectiveColor_Reds = 0,
    SelectiveColor_Yellows,
    SelectiveColor_Greens,
    SelectiveColor_Cyans,
    SelectiveColor_Blues,
    SelectiveColor_Magentas,
    SelectiveColor_Whites,
    SelectiveColor_Neutrals,
    SelectiveColor_Blacks,
    SelectiveColor_RangeCount
};

class Adjustment_SelectiveColor : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "SelectiveColor")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/SelectiveColor")

public:
    struct sParams : SelectiveColorParams {
        // Into or out of the group itself (the adjustment hands over its
        // "SelectiveColor" subgroup, a preset its own data group). Reading
        // replaces the whole record; missing keys and texts that are no
        // number read as the defaults.
        void Write(SettingsGroupRW& group) const;
        void Read(const SettingsGroupRO& group);
        // The method and all 36 values as floats (0 equals -0, NaN nothing).
        bool operator==(const sParams& other) const;
        bool operator!=(const sParams& other) const { return !(*this == other); }
        float* Range(int range) { return values[range]; }
        const float* Range(int range) const { return values[range]; }
        // "Reds" ... "Blacks"; "Undefined" for any other index.
        static QString RangeName(int range);
    };

    Adjustment_SelectiveColor();
    Adjustment_SelectiveColor(const Adjustment_SelectiveColor& src);
    ~Adjustment_SelectiveColor() override;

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

    sParams params;
};

} // namespace Ilvex::Document
