#pragma once

// The Hue/Saturation adjustment: a Master shift of hue, saturation and
// lightness plus six colour ranges (Reds to Magentas) with falloffs at their
// edges, or colorize mode, where every pixel takes one hue and saturation.
// The record is plain data; the document formats fill its fields in order.
//
// Angles: the range shifts and bounds are radians; the bounds are measured
// from cyan (the usual wheel's hue minus half a turn, within -pi..pi), so
// the Reds range straddles the half turn. Colorize hue is in hundreds of
// degrees (0..3.6), its saturation a fraction.

#include "document/adjust/Adjustment.h"

namespace Ilvex::Document {

struct HueSaturationRange {
    float Hue = 0;
    float Saturation = 0;
    float Lightness = 0;
    float pH0 = 0;
    float pH1 = 0;
    float pH2 = 0;
    float pH3 = 0;
};

// The index of a range in HueSaturationParams::Ranges (settings key "Model").
enum HueSaturationModel {
    HueSaturationModel_Master = 0,
    HueSaturationModel_Reds,
    HueSaturationModel_Yellows,
    HueSaturationModel_Greens,
    HueSaturationModel_Cyans,
    HueSaturationModel_Blues,
    HueSaturationModel_Magentas,
    HueSaturationModel_Count
};

// The panel's list entry of a range ("Master", "Reds", ...); null outside.
const char* HueSaturationModelName(int model);

struct HueSaturationParams {
    bool Colorize = false;
    float HueColorize = 0;
    float SaturationColorize = 0.25f;
    float LightnessColorize = 0;
    HueSaturationRange Ranges[HueSaturationModel_Count];

    HueSaturationParams() { SetDefaults(); }
    void SetDefaults();
    // Colorize records compare their colorize values, range records their
    // ranges, each value within 1e-6.
    bool IsEqual(const HueSaturationParams& other) const;
};

// The record in the array "Params" of the given group: the colorize keys,
// then one element per range with a shift or with bounds moved from the
// default layout (the other ranges are not stored).
void WriteHueSaturationParams(const HueSaturationParams& params, SettingsGroupRW& group);
// Reads into params; fields not read keep their values. At most one element
// per range index is read, so a huge "size" costs nothing; a "Model" outside
// 0..6 ends the reading.
void ReadHueSaturationParams(HueSaturationParams& params, const SettingsGroupRO& group);

class Adjustment_HueSaturation : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "HueSaturation")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/HueSaturation")

public:
    // The tables derived from the record, kept in the caller's cache under
    // "HueSaturation". They are refreshed when the record or the sample type
    // of the planes differs from the ones they were made for.
    class sPrecalcParams : public Adjustment::sPrecalcParams {
    public:
        struct Entry {
            float Hue = 0;
            float Saturation = 0;
            float Lightness = 0;
        };
        static constexpr int ResultEntries = 1025;

        sPrecalcParams();
        ~sPrecalcParams() override;

        HueSaturationParams params;
        Entry ResultTable[ResultEntries];
        // The sample type the tables were last made for (0: none yet).
        DataStorage::ChannelType sampleType = DataStorage::ChannelType(0);
        // How often the tables were filled (for the cache's users to see
        // whether a call rebuilt them).
        int fills = 0;

        // Every entry takes the Master range's shifts of params.
        void FillResultTable();
    };

    Adjustment_HueSaturation();
    Adjustment_HueSaturation(const Adjustment_HueSaturation& src);
    ~Adjustment_HueSaturation() override;

    Scriptable* Clone() const override;
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    bool IsEqual(const Adjustment& other) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    const HueSaturationParams& params() const { return m_params; }
    HueSaturationParams& params() { return m_params; }

    // The record under name in cache, refreshed for params and the sample
    // type; with create false, null when there is none.
    static SharedPtr<sPrecalcParams> GetHueSaturationPrecalcParams(PrecalcCache* cache, const QString& name,
                                                                   bool create);
    // Refreshes the record "HueSaturation" of cache for params and the
    // sample type (a changed record or type refills its tables).
    static SharedPtr<sPrecalcParams> RefreshPrecalc(PrecalcCache* cache, const HueSaturationParams& params,
                                                    DataStorage::ChannelType sampleType);

private:
    HueSaturationParams m_params;
};

} // namespace Ilvex::Document
