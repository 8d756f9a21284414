/*
 * Holds a method flag and 36 ink amounts, four for each colour range, and carries them between the
 * settings, the adjustment and the kernel that applies them. WriteParams and ReadParams open the
 * adjustment's own subgroup and leave its content to the nested record. SelectWorkingFormat names
 * the channels wanted, without alpha and with Lab swapped for RGB. Process then runs the kernel
 * over the colour region, with the sample type taken from the destination.
 */
#include "document/adjust/kinds/SelectiveColor.h"

#include "cmm/profile/Profile.h"
#include "document/adjust/AdjustmentKinds.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/kernels/TileWalk.h"
#include "document/adjust/kinds/ColourKindSupport.h"
#include "kernel/Settings.h"

namespace Ilvex::Document {

namespace {
const QString kGroup = QStringLiteral("SelectiveColor");
// The stored key keeps this spelling: files and presets carry it.
const QString kRelative = QStringLiteral("Realtive");
// The position here is the second index of values, so the order ties each stored key to its
// amount: values[k][3] is Black.
const char* const kInks[4] = {"Cyan", "Magenta", "Yellow", "Black"};
// Kept in the order of SelectiveColorRange, because RangeName indexes it with the enum's numbers
// and the result names the stored subgroup. Swapping two entries would load one range's amounts
// into the other.
const char* const kRanges[SelectiveColor_RangeCount] = {"Reds",   "Yellows", "Greens",   "Cyans", "Blues",
                                                        "Magentas", "Whites", "Neutrals", "Blacks"};
constexpr std::uint32_t kLabBits = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);
} // namespace

QString Adjustment_SelectiveColor::sParams::RangeName(int range)
{
    if (range < 0 || range >= SelectiveColor_RangeCount)
        return QStringLiteral("Undefined");
    return QString::fromLatin1(kRanges[range]);
}

void Adjustment_SelectiveColor::sParams::Write(SettingsGroupRW& group) const
{
    group.setValue(kRelative, relative);
    for (int k = 0; k < SelectiveColor_RangeCount; ++k) {
        SettingsGroupRW sub(group, RangeName(k));
        // Amounts are stored as text with six significant digits: 12.345678 is written as 12.3457
        // and reads back as that.
        for (int c = 0; c < 4; ++c)
            sub.setValue(QString::fromLatin1(kInks[c]), QString::number(double(values[k][c]), 'g', 6));
    }
}

void Adjustment_SelectiveColor::sParams::Read(const SettingsGroupRO& group)
{
    *this = sParams();
    relative = group.value(kRelative, true).toBool();
    for (int k = 0; k < SelectiveColor_RangeCount; ++k) {
        const SettingsGroupRO sub(group, RangeName(k));
        for (int c = 0; c < 4; ++c)
            values[k][c] = AdjustKinds::ReadFloat(sub, QString::fromLatin1(kInks[c]), 0.0f);
    }
}

bool Adjustment_SelectiveColor::sParams::operator==(const sParams& other) const
{
    if (relative != other.relative)
        return false;
    // The negated == makes a NaN amount count as a difference, so a record holding one does not
    // even equal its own copy.
    for (int k = 0; k < SelectiveColor_RangeCount; ++k)
        for (int c = 0; c < 4; ++c)
            if (!(values[k][c] == other.values[k][c]))
                return false;
    return true;
}

ILVEX_ADJUSTMENT_FACTORY(SelectiveColor)

Adjustment_SelectiveColor::Adjustment_SelectiveColor() = default;
Adjustment_SelectiveColor::Adjustment_SelectiveColor(const Adjustment_SelectiveColor& src)
    : Adjustment(src), params(src.params)
{
}
Adjustment_SelectiveColor::~Adjustment_SelectiveColor() = default;

Scriptable* Adjustment_SelectiveColor::Clone() const
{
    return new Adjustment_SelectiveColor(*this);
}

void Adjustment_SelectiveColor::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, kGroup);
    params.Write(group);
}

void Adjustment_SelectiveColor::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, kGroup);
    params.Read(group);
}

void Adjustment_SelectiveColor::SetDefaults()
{
    params = sParams();
}

AdjustmentType Adjustment_SelectiveColor::GetType() const
{
    return AdjustmentType_SelectiveColor;
}

bool Adjustment_SelectiveColor::IsEqual(const Adjustment& other) const
{
    // The cast needs an object of this class, so the base comparison stands first and && skips the
    // cast when that fails.
    return Adjustment::IsEqual(other) && params == static_cast<const Adjustment_SelectiveColor&>(other).params;
}

void Adjustment_SelectiveColor::SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType&,
                                                    SharedPtr<CMM::cProfile>& profile) const
{
    channels &= ~AdjustKinds::AlphaBit;
    // Only the full set of L, a and b is swapped; a mask with just some of them keeps its channels
    // and profile. A Lab profile does not describe RGB planes, so the pointer is emptied in the
    // same step.
    if ((channels & ColorChannelsMask) == kLabBits) {
        channels = AdjustKinds::RGBBits;
        profile.reset();
    }
}

void Adjustment_SelectiveColor::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                                        const DataStorage::ChannelRegions& changed, int,
                                        DataStorage::ProgressData* progress, PrecalcCache*) const
{
    DataStorage::ProgressStage stage(progress);
    const RectRegion& region = changed.colorRegion();
    AdjustKernels::ForSampleType(destination.commonType(), false, [&]<class T>() {
        ApplySelectiveColor<T>(params, source, destination, region, progress);
        return true;
    });
}

} // namespace Ilvex::Document
