/*
 * Holds the gray mixer and the tint, moves them to and from a settings group and runs a kernel
 * over the changed pixels. Process expects planes in the format that SelectWorkingFormat asks for.
 * It carries alpha over itself, packs the weights and the tint into a settings struct and hands
 * one merged region to a kernel made for the sample type. Nothing is cached between runs.
 */
#include "document/adjust/kinds/BlackAndWhite.h"

#include "cmm/profile/Profile.h"
#include "document/adjust/AdjustmentKinds.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/kernels/TileWalk.h"
#include "document/adjust/kinds/ColourKindSupport.h"
#include "document/adjust/kinds/KindSupport.h"
#include "document/effects/MergeChangeRegions.h"
#include "kernel/Settings.h"

#include <algorithm>

namespace Ilvex::Document {

namespace {
const QString kGroup = QStringLiteral("BlackAndWhite");
const QString kColoration = QStringLiteral("Coloration");
const QString kHue = QStringLiteral("Hue");
const QString kSaturation = QStringLiteral("Saturation");
const QString kMixer = QStringLiteral("MixerParams");
const QString kValue = QStringLiteral("V");
constexpr int kMixerSize = 6;

} // namespace

ILVEX_ADJUSTMENT_FACTORY(BlackAndWhite)

Adjustment_BlackAndWhite::Adjustment_BlackAndWhite() = default;
Adjustment_BlackAndWhite::Adjustment_BlackAndWhite(const Adjustment_BlackAndWhite& src)
    : Adjustment(src), hue(src.hue), saturation(src.saturation), coloration(src.coloration)
{
    // An array member cannot be copied from another array in the initializer list, so the weights
    // follow here. A field added to the class needs its own place in this constructor, or Clone
    // would lose its value.
    std::copy(std::begin(src.mixer), std::end(src.mixer), std::begin(mixer));
}
Adjustment_BlackAndWhite::~Adjustment_BlackAndWhite() = default;

Scriptable* Adjustment_BlackAndWhite::Clone() const
{
    return new Adjustment_BlackAndWhite(*this);
}

void Adjustment_BlackAndWhite::WriteParams(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, kGroup);
    group.setValue(kColoration, double(coloration));
    group.setValue(kHue, double(hue));
    group.setValue(kSaturation, double(saturation));
    // The index alone tells the weights apart: element 0 is Red, element 3 is Cyan, in the order
    // of mixer.
    SettingsArrayRW array(group, kMixer, kMixerSize);
    for (int i = 0; i < kMixerSize; ++i) {
        array.setArrayIndex(i);
        array.setValue(kValue, double(mixer[i]));
    }
}

// Hue, saturation and coloration fall back to 0. A mixer element that exists but has no readable V
// becomes 0 as well, not the 0.5 of SetDefaults.
void Adjustment_BlackAndWhite::ReadParams(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, kGroup);
    coloration = float(AdjustKinds::ReadDouble(group, kColoration, 0.0));
    hue = float(AdjustKinds::ReadDouble(group, kHue, 0.0));
    saturation = float(AdjustKinds::ReadDouble(group, kSaturation, 0.0));
    // Only six weights exist: elements past the sixth are ignored, weights
    // without an element keep their values.
    SettingsArrayRO array(group, kMixer);
    // A stored size of 9 gives 6, which keeps the writes inside the array; a size of 2 leaves
    // mixer[2] to mixer[5] untouched.
    const int n = std::clamp(array.size(), 0, kMixerSize);
    for (int i = 0; i < n; ++i) {
        array.setArrayIndex(i);
        mixer[i] = float(AdjustKinds::ReadDouble(array, kValue, 0.0));
    }
}

void Adjustment_BlackAndWhite::SetDefaults()
{
    std::fill(std::begin(mixer), std::end(mixer), 0.5f);
    hue = 0.0f;
    saturation = 0.0f;
    coloration = 0.0f;
}

AdjustmentType Adjustment_BlackAndWhite::GetType() const
{
    return AdjustmentType_BlackAndWhite;
}

// The floats are compared exactly, so a NaN in a field makes an adjustment unequal even to its own
// copy.
bool Adjustment_BlackAndWhite::IsEqual(const Adjustment& other) const
{
    if (!Adjustment::IsEqual(other))
        return false;
    const auto& o = static_cast<const Adjustment_BlackAndWhite&>(other);
    for (int i = 0; i < kMixerSize; ++i)
        if (!(mixer[i] == o.mixer[i]))
            return false;
    return hue == o.hue && saturation == o.saturation && coloration == o.coloration;
}

void Adjustment_BlackAndWhite::SelectWorkingFormat(std::uint32_t& channels, DataStorage::ChannelType&,
                                                   SharedPtr<CMM::cProfile>& profile) const
{
    // The sample type is left as the caller gave it.
    AdjustKinds::AskForRGB(channels, profile);
}

void Adjustment_BlackAndWhite::Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                                       const DataStorage::ChannelRegions& changed, int,
                                       DataStorage::ProgressData* progress, PrecalcCache*) const
{
    DataStorage::ProgressStage stage(progress);
    const DataStorage::ChannelType type = destination.commonType();
    // Another sample type, or a run cancelled before it starts, writes
    // nothing, the alpha copy included.
    if (!AdjustKinds::isIntegerOrFloat(type) || DataStorage::isCancelled(progress))
        return;
    // Comes before the colour test, because a change to alpha alone must still reach a separate
    // destination.
    AdjustKinds::CopyAlphaWhenApart(source, destination, changed);
    if (!(changed.mask() & ColorChannelsMask))
        return;

    BlackAndWhiteSettings settings;
    std::copy(std::begin(mixer), std::end(mixer), std::begin(settings.mixer));
    settings.tintHue = hue;
    settings.tintSaturation = saturation;
    // A gray needs all three components of its pixel, so a change in one channel means reworking
    // the others there too: one merged region serves them all.
    const RectRegion region = MergeChangeRegions(changed);
    // Turns the run-time sample type into the template argument T, which the kernel needs at
    // compile time.
    AdjustKernels::ForSampleType(type, false, [&]<class T>() {
        tBlackAndWhiteKernel<T> kernel(source, destination, settings);
        kernel.ProcessRegion(region, progress);
        return true;
    });
}

} // namespace Ilvex::Document
