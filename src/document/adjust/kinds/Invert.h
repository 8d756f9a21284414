#pragma once

// Invert: every sample of the channels it works on becomes its complement
// on its type's scale (255 - v, 65535 - v, 1 - v, floats unclamped), in the
// document's own colour model. No parameters, no settings, no panel.
//
// Which channels: a change set naming one channel alone inverts that one,
// whatever it is (a lone alpha or mask too); any other set inverts its
// colour channels over the colour region, never alpha with them.

#include "document/adjust/Adjustment.h"

namespace Ilvex::Document {

class Adjustment_Invert : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Invert")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Invert")

public:
    Adjustment_Invert();
    Adjustment_Invert(const Adjustment_Invert& src);
    ~Adjustment_Invert() override;

    Scriptable* Clone() const override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;
};

} // namespace Ilvex::Document
