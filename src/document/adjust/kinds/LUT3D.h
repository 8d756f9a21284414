#pragma once

// 3D LUT: recolours red, green and blue through a LUT of the process-wide
// LUT library, taken by name. The settings hold only the name (group
// "LUT3D", key "Name"); the LUT is read from the library when the
// adjustment first renders, into a local record: the adjustment object
// itself stays read-only on the rendering thread, so the GUI can hold and
// edit its own copy meanwhile. Without a LUT of that name, or with one that
// failed to read or applies neither stage, the image passes through.

#include "document/adjust/Adjustment.h"
#include "document/lut/Lut3D.h"

namespace Ilvex::Document {

class Adjustment_LUT3D : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "LUT3D")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/LUT3D")

public:
    using sParams = Lut3DParams;

    Adjustment_LUT3D();
    Adjustment_LUT3D(const Adjustment_LUT3D& src);
    ~Adjustment_LUT3D() override;

    Scriptable* Clone() const override;
    void WriteParams(SettingsGroupRW& parent) const override;
    // The name from "Name" and editCount 0; trilinear and a LUT already
    // held stay.
    void ReadParams(const SettingsGroupRO& parent) override;
    void SetDefaults() override;
    AdjustmentType GetType() const override;
    // Name, editCount and trilinear; the LUT objects are not compared.
    bool IsEqual(const Adjustment& other) const override;
    // Anything but red, green and blue asks for RGB (alpha kept when it was
    // there) with the working RGB profile.
    void SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType& channelType,
                             SharedPtr<CMM::cProfile>& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& changed, int level, DataStorage::ProgressData* progress,
                 PrecalcCache* cache) const override;

    sParams params;
};

} // namespace Ilvex::Document
