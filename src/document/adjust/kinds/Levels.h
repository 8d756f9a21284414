#pragma once

// The levels adjustment: maps the samples of the channels it has entries for
// through their levels curves (LevelsParams.h), each followed by the
// composite curve of RGB and CMYK documents.
//
// Tables: Process keeps its look-up tables in the caller's PrecalcCache under
// "Levels" (one sPrecalcParams per consumer) and rebuilds them when the
// parameters, the sample type or the ink (CMYK) reading of the planes
// change. Channels whose own curve is the identity share the composite
// table object.
//
// Settings: group "Levels" holds "Channels", which holds one group per
// non-identity entry, named by ChannelIdName, with the reals "SrcDark",
// "SrcLight", "DstDark", "DstLight" and "Gamma".

#include "document/adjust/Adjustment.h"
#include "document/adjust/kernels/LevelsLUT.h"
#include "document/adjust/kinds/LevelsParams.h"

#include <map>

namespace Ilvex::Document {

class Adjustment_Levels : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Levels")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Levels")

public:
    // The table cache of one consumer: ChannelId to table. Several keys may
    // share one table (the composite's). Besides the tables it records what
    // they were built for (sample type, ink reading), which the parameter
    // comparison alone cannot see.
    class sPrecalcParams : public Adjustment::sPrecalcParams {
    public:
        using ptr_t = SharedPtr<sPrecalcParams>;
        ~sPrecalcParams() override;

        std::map<int, DataStorage::LevelsLUT_Base::ptr_t> tables;
        DataStorage::ChannelType sampleType = DataStorage::ChannelType(0);
        bool cmyk = false;
        // How many times the tables were built (tests and diagnostics).
        int builds = 0;
    };

    Adjustment_Levels();
    Adjustment_Levels(const Adjustment_Levels& src);
    ~Adjustment_Levels() override;

    Scriptable* Clone() const override;
    // The panel belongs to the GUI side; none here.
    BaseAutomationUI* CreateUI(const UIContext& context) override;
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    // Every entry's channel must belong to the colour model: the composite
    // needs RGB or CMYK, a colour channel its own model, any other key the
    // unknown model 0. An empty map suits every model.
    bool IsCompatible(int colorSpace) const override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    // Same keys in the same order, every value within 1e-6.
    bool IsEqual(const Adjustment& other) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    LevelsParamsMap params;

    friend sPrecalcParams::ptr_t GetLevelsPrecalcParams(PrecalcCache* cache, const QString& name, bool create);
};

// The "Channels" layout under parent: identity entries are not written, an
// empty map writes nothing.
void WriteLevelsParams(const LevelsParamsMap& params, SettingsGroupRW& parent);
// Reads the "Channels" groups under parent into params (which is not
// cleared), in the order the store lists them. A group whose SrcDark,
// SrcLight, DstDark or DstLight is outside 0..1 (or not a number), or whose
// Gamma is not above 0 and below 10, stops the reading: that group and all
// later ones are ignored. Identity groups are skipped.
void ReadLevelsParams(LevelsParamsMap& params, const SettingsGroupRO& parent);

// The cache record under name; with create a missing (or foreign) record is
// replaced by a new empty one, without it null is returned then.
Adjustment_Levels::sPrecalcParams::ptr_t GetLevelsPrecalcParams(PrecalcCache* cache, const QString& name,
                                                                bool create);
// Whether the tables no longer match the parameters: an entry whose curve is
// not the identity needs a table built from values within 1e-6 of it; an
// identity entry needs the composite's table when there is one and no table
// otherwise; and no other key may have a table.
bool LevelsLUTsDiffer(const Adjustment_Levels::sPrecalcParams& cache, const LevelsParamsMap& params);
// Rebuilds the tables of sample type T: in ascending key order, a table for
// every non-identity entry (a channel's table composed with the composite's,
// channel curve first) and the composite's table for identity entries.
template <class T>
void BuildLevelsLUTs(Adjustment_Levels::sPrecalcParams& cache, const LevelsParamsMap& params, bool cmyk);

} // namespace Ilvex::Document
