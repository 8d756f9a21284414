/*
 * Steps a zoom through a fixed ascending table of presets and maps it to and from a slider
 * position between 0 and 1. Both directions of the mapping share the table, the preset positions
 * and the two interval counts; changing one side alone would stop them being inverses. Nothing
 * here keeps state. ZoomPreset() does not check its index, so callers stay within 0 to
 * ZoomPresetCount() - 1.
 */
#include "dataview/view/ZoomSteps.h"

#include <array>
#include <cstddef>

namespace Ilvex::DataView {

namespace {

// 0.33 and 0.66 rather than thirds: the zoom box shows them as typed.
constexpr std::array<double, 24> kPresets = {0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5, 0.66, 1.0, 1.25, 1.5,
                                             1.75, 2.0,  3.0, 4.0,  5.0, 6.0,  8.0,  10.0, 12.0, 16.0, 32.0, 64.0};
constexpr int kOne = 9; // index of 1.0
static_assert(kPresets[kOne] == 1.0 && kPresets.front() == ZoomMinimum && kPresets.back() == ZoomMaximum);

// Each interval below 1 takes 1/18 of the slider, each above 1/28; the
// divisions keep the presets' positions exact where binary64 allows (1 at
// exactly 0.5).
constexpr double kBelowIntervals = 2.0 * kOne;                           // 18
constexpr double kAboveIntervals = 2.0 * (int(kPresets.size()) - 1 - kOne); // 28

double positionOf(int index)
{
    return index <= kOne ? index / kBelowIntervals : 0.5 + (index - kOne) / kAboveIntervals;
}

} // namespace

int ZoomPresetCount() { return int(kPresets.size()); }

double ZoomPreset(int index) { return kPresets[std::size_t(index)]; }

double ZoomStepUp(double zoom)
{
    // The margin keeps a zoom just short of a preset from landing on that preset: 0.9999 steps to
    // 1.25, not to 1.0.
    for (double p : kPresets)
        if (p > zoom + 0.001)
            return p;
    return ZoomMaximum;
}

double ZoomStepDown(double zoom)
{
    for (auto it = kPresets.rbegin(); it != kPresets.rend(); ++it)
        if (*it < zoom - 0.001)
            return *it;
    return ZoomMinimum;
}

double ZoomToSliderPosition(double zoom)
{
    if (zoom <= kPresets.front())
        return 0.0;
    if (zoom >= kPresets.back())
        return 1.0;
    int i = 0;
    while (kPresets[std::size_t(i) + 1] < zoom)
        ++i;
    const double lo = kPresets[std::size_t(i)], hi = kPresets[std::size_t(i) + 1];
    const double intervals = i < kOne ? kBelowIntervals : kAboveIntervals;
    // For 3.5, i is 14 (3.0 to 4.0): 0.5 + 5/28 + 0.5/28, about 0.696.
    return positionOf(i) + (zoom - lo) / (hi - lo) / intervals;
}

double SliderPositionToZoom(double position)
{
    if (position <= 0.0)
        return kPresets.front();
    if (position >= 1.0)
        return kPresets.back();
    int i = 0;
    while (i + 1 < int(kPresets.size()) - 1 && positionOf(i + 1) <= position)
        ++i;
    const double intervals = i < kOne ? kBelowIntervals : kAboveIntervals;
    const double lo = kPresets[std::size_t(i)], hi = kPresets[std::size_t(i) + 1];
    // For 0.25, i is 4 (0.2 to 0.25) and half the interval is covered, giving 0.225.
    return lo + (position - positionOf(i)) * intervals * (hi - lo);
}

} // namespace Ilvex::DataView
