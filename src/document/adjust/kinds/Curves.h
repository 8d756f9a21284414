#pragma once

// The tone-curve adjustment: maps the samples of the channels it has entries
// for through their curves (CurvesParams.h), each followed by the composite
// curve.
//
// Tables: Process keeps its look-up tables in the caller's PrecalcCache under
// "Curves" and rebuilds them when the curves or the sample type change.
// Channels whose own curve is the default share the composite table object.
//
// Settings: group "Curves" holds "Channels", which holds one group per
// non-default curve, named by ChannelIdName: "SplineMode" (bool), the array
// "Points" of "X" and "Y" and the array "Curves" of "M" (the free-hand
// values), each array with its "size".

#include "document/adjust/Adjustment.h"
#include "document/adjust/kernels/CurvesLUT.h"
#include "document/adjust/kinds/CurvesParams.h"

#include <map>

namespace Ilvex::Document {

class Adjustment_Curves : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Curves")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Curves")

public:
    // The table cache of one consumer: ChannelId to table (several keys may
    // share the composite's), with the sample type they were built for.
    class sPrecalcParams : public Adjustment::sPrecalcParams {
    public:
        using ptr_t = SharedPtr<sPrecalcParams>;
        ~sPrecalcParams() override;

        std::map<int, DataStorage::CurvesLUT_Base::ptr_t> tables;
        DataStorage::ChannelType sampleType = DataStorage::ChannelType(0);
        // How many times the tables were built (tests and diagnostics).
        int builds = 0;
    };

    // The most elements read from one settings array: a free-hand table
    // finer than 16 bits adds nothing, and the 16-bit read-out needs at most
    // 65536 entries.
    static constexpr int MaxStoredElements = 65536;

    Adjustment_Curves();
    Adjustment_Curves(const Adjustment_Curves& src);
    ~Adjustment_Curves() override;

    Scriptable* Clone() const override;
    // The panel belongs to the GUI side; none here.
    BaseAutomationUI* CreateUI(const UIContext& context) override;
    void WriteParams(SettingsGroupRW& parent) const override;
    // Reads every "Channels" group into the map (which is not emptied):
    // points stop at the first one outside 0..1 or not right of the
    // previous one, free-hand values at the first outside 0..1; at most
    // MaxStoredElements of each. Default curves are dropped.
    void ReadParams(const SettingsGroupRO& parent) override;
    // An empty map suits every model (0 included); otherwise the composite
    // needs RGB or CMYK, a colour channel its own model, any other key 0.
    bool IsCompatible(int colorSpace) const override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    // Same keys in the same order with matching curves (1e-6).
    bool IsEqual(const Adjustment& other) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    CurvesMap curves;
};

// The "Channels" group of the settings inside group, as WriteParams and
// ReadParams use it inside their "Curves" subgroup (the Curves panel's
// presets keep it directly in the preset's group).
void WriteCurvesChannels(SettingsGroupRW& group, const CurvesMap& curves);
void ReadCurvesChannels(const SettingsGroupRO& group, CurvesMap& curves);

// Whether the tables no longer match the curves: a non-default curve needs a
// table built from a matching copy; a default curve needs the composite's
// table when there is one and no table otherwise; no other key may have a
// table. The sample type is the caller's to compare.
bool CurvesLUTsStale(const Adjustment_Curves::sPrecalcParams& cache, const CurvesMap& curves);

} // namespace Ilvex::Document
