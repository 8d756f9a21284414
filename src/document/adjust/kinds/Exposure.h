#pragma once

// Exposure: three controls applied to every colour sample one after the
// other: exposition multiplies it, offset lifts the shadows (or pushes them
// to black) with a smooth curve, gamma bends the result. Works on Gray and
// RGB planes in their own sample type (8-bit, 16-bit, float, double); other
// colour models are handed over converted to RGB. The three eyedropper
// colours are part of the state (copies, equality) but not of the output
// nor of the stored settings.

#include "document/adjust/Adjustment.h"
#include "document/adjust/kernels/ExposureKernel.h"

#include <QColor>

namespace Ilvex::Document {

struct ExposureParams {
    float exposition = 0.0f; // the panel offers -20 to 20
    float offset = 0.0f;     // -0.5 to 0.5
    float gamma = 1.0f;      // 0.01 to 9.99
    QColor blackPointColor = QColor(0, 0, 0);
    QColor grayPointColor = QColor(128, 128, 128);
    QColor whitePointColor = QColor(255, 255, 255);
};

class Adjustment_Exposure : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Exposure")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Exposure")

public:
    Adjustment_Exposure();
    Adjustment_Exposure(const Adjustment_Exposure& src);
    ~Adjustment_Exposure() override;

    Scriptable* Clone() const override;
    void WriteParams(SettingsGroupRW& parent) const override;
    void ReadParams(const SettingsGroupRO& parent) override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    // The three numbers within 0.000001, then the colours exactly.
    bool IsEqual(const Adjustment& other) const override;
    void SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType& channelType,
                             SharedPtr<CMM::cProfile>& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    ExposureParams params;
};

} // namespace Ilvex::Document
