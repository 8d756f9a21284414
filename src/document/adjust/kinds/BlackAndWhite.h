#pragma once

// Black & White: RGB pixels become gray through a six-colour mixer (the gray
// lies between a pixel's smallest and largest component at a fraction set
// by its hue), optionally tinted as the lightness of an HSL colour. Keeps
// the plane's sample type; 8-bit, 16-bit and float have kernels.

#include "document/adjust/Adjustment.h"
#include "document/adjust/kernels/BlackAndWhiteKernel.h"

namespace Ilvex::Document {

class Adjustment_BlackAndWhite : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Black && White")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/BlackAndWhite")

public:
    Adjustment_BlackAndWhite();
    Adjustment_BlackAndWhite(const Adjustment_BlackAndWhite& src);
    ~Adjustment_BlackAndWhite() override;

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

    // Red, Green, Blue, Cyan, Magenta, Yellow; the panel offers -2 to 3.
    float mixer[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float hue = 0.0f;        // of the tint, a fraction of a turn
    float saturation = 0.0f; // of the tint; no tint at |value| <= 0.000001
    // Kept, stored and compared; the pixels do not depend on it.
    float coloration = 0.0f;
};

} // namespace Ilvex::Document
