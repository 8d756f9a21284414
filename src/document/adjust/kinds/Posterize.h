#pragma once

// Posterize: every colour sample reduced to one of Levels equally spaced
// values (default 4; the panel offers 2..255). Gray, RGB, CMYK and Lab
// channels (a and b included) go through the same formula, each on its own;
// a change set of no whole colour model (Indexed, part of a model) leaves
// the destination as it is. Recomputes the colour region of the change set.
//
// Settings: group "Posterize", integer "Levels" (default 4; kept as stored:
// Process works with it limited to 2..255, where the formula is defined).

#include "document/adjust/Adjustment.h"

namespace Ilvex::Document {

class Adjustment_Posterize : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Posterize")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Posterize")

public:
    static constexpr int DefaultLevels = 4;
    static constexpr int MinLevels = 2;
    static constexpr int MaxLevels = 255;

    Adjustment_Posterize();
    Adjustment_Posterize(const Adjustment_Posterize& src);
    ~Adjustment_Posterize() override;

    Scriptable* Clone() const override;
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    bool IsEqual(const Adjustment& other) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    int levels = DefaultLevels;
};

} // namespace Ilvex::Document
