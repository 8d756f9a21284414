/*
 * Connects the three exposure controls to the settings store, to equality checks and to the pixel
 * kernel. SelectWorkingFormat leaves a Gray request alone and asks for RGB otherwise, and Process
 * accepts exactly these two channel sets, so the two checks have to change together. Process
 * copies the numbers into an ExposureValues and leaves the arithmetic to tExposureKernel. The
 * eyedropper colours travel with Clone and count in IsEqual, but neither the settings methods nor
 * Process touch them.
 */
#include "document/adjust/kinds/Exposure.h"

#include "cmm/profile/Profile.h"
#include "document/adjust/AdjustmentKinds.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/kinds/ColourKindSupport.h"
#include "kernel/Settings.h"

#include <cmath>

namespace Ilvex::Document {

namespace {
const QString kGroup = QStringLiteral("Exposure");
const QString kExposition = QStringLiteral("exposition");
const QString kOffset = QStringLiteral("offset");
const QString kGamma = QStringLiteral("gamma");
constexpr float kTolerance = 0.000001f;
constexpr std::uint32_t kGrayBit = channelBit(ChannelId_Gray);

bool near(float a, float b)
{
    // The bound is inclusive, and a NaN on either side gives false, so an adjustment holding NaN
    // differs from its own copy. From 16 upwards neighbouring floats lie more than 0.000001 apart,
    // so there the test amounts to exact equality.
    return std::fabs(a - b) <= kTolerance;
}
} // namespace

ILVEX_ADJUSTMENT_FACTORY(Exposure)

Adjustment_Exposure::Adjustment_Exposure() = default;
Adjustment_Exposure::Adjustment_Exposure(const Adjustment_Exposure& src) : Adjustment(src), params(src.params) {}
Adjustment_Exposure::~Adjustment_Exposure() = default;

Scriptable* Adjustment_Exposure::Clone() const
{
    return new Adjustment_Exposure(*this);
}

void Adjustment_Exposure::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, kGroup);
    group.setValue(kExposition, params.exposition);
    group.setValue(kOffset, params.offset);
    group.setValue(kGamma, params.gamma);
}

void Adjustment_Exposure::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, kGroup);
    // The fallbacks repeat the defaults of ExposureParams, so change both together. The three
    // colours keep whatever the object held before the read.
    params.exposition = AdjustKinds::ReadFloat(group, kExposition, 0.0f);
    params.offset = AdjustKinds::ReadFloat(group, kOffset, 0.0f);
    params.gamma = AdjustKinds::ReadFloat(group, kGamma, 1.0f);
}

void Adjustment_Exposure::SetDefaults()
{
    params = ExposureParams();
}

AdjustmentType Adjustment_Exposure::GetType() const
{
    return AdjustmentType_Exposure;
}

bool Adjustment_Exposure::IsEqual(const Adjustment& other) const
{
    if (!Adjustment::IsEqual(other))
        return false;
    const ExposureParams& o = static_cast<const Adjustment_Exposure&>(other).params;
    return near(params.gamma, o.gamma) && near(params.exposition, o.exposition) && near(params.offset, o.offset)
           && params.blackPointColor == o.blackPointColor && params.whitePointColor == o.whitePointColor
           && params.grayPointColor == o.grayPointColor;
}

void Adjustment_Exposure::SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType&,
                                              SharedPtr<CMM::cProfile>& profile) const
{
    if ((channels & ColorChannelsMask) == kGrayBit)
        return;
    AdjustKinds::AskForRGB(channels, profile);
}

void Adjustment_Exposure::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                                  const DataStorage::ChannelRegions& changed, int,
                                  DataStorage::ProgressData* progress, PrecalcCache*) const
{
    const std::uint32_t colour = source.channelMask(ColorChannelsMask);
    // The match is exact: a plane with just some of the RGB channels returns here with destination
    // unwritten.
    if (colour != kGrayBit && colour != AdjustKinds::RGBBits)
        return;
    ExposureValues values;
    values.exposition = params.exposition;
    values.offset = params.offset;
    values.gamma = params.gamma;
    tExposureKernel::ProcessRegion(source, destination, colour, values, changed.colorRegion(), progress);
}

} // namespace Ilvex::Document
