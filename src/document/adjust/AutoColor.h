#pragma once

// The automatic colour correction that the Levels and Curves panels share:
// its options (with their settings) and the computation that sets the input
// black and white points of the colour channels from their histograms,
// clipping a small share of the darkest and lightest samples.

#include "document/adjust/kinds/LevelsParams.h"

#include <cstdint>
#include <vector>

namespace Ilvex {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Ilvex

namespace Ilvex::Document {

class Histogram;

struct AutoColorOptions {
    // 2: "Enhance Per Channel Contrast" (each channel its own points);
    // every other value: "Enhance Monochromatic Contrast" (one pair of
    // points for the colour channels together). Panels mark a record not
    // loaded yet with 0.
    int Algorithm = 1;
    // Percent of the samples that may be clipped to black and to white.
    float ShadowsClip = 0.1f;
    float HighlightsClip = 0.1f;

    // Subgroup "Auto" of parent: "Algorithm", "ShadowsClip",
    // "HighlightsClip".
    static void Save(SettingsGroupRW& parent, const AutoColorOptions& options);
    // Reads what Save writes; missing keys give Algorithm 2 and clips 0.1.
    // Values are taken as stored.
    static void Load(const SettingsGroupRO& parent, AutoColorOptions& out);

    bool operator==(const AutoColorOptions& o) const
    {
        return Algorithm == o.Algorithm && ShadowsClip == o.ShadowsClip && HighlightsClip == o.HighlightsClip;
    }
};

// Sets SrcDark and SrcLight (and Gamma 1, DstDark 0, DstLight 1) of every
// colour channel of channelMask (Black of CMYK excepted) in map, from the
// first histogram of each channel id: the black point is the first bin
// where the darkest samples reach the low clip share, the white point the
// first bin from the top where the lightest reach the high clip share,
// each divided by the bin count. CMYK takes the shadows clip at its high
// end (little ink is light). The monochromatic algorithm then gives the
// channels one pair of points: the weighted mean for RGB and CMYK, neutral
// a and b for Lab, 0 for Indexed and mixed sets; Gray keeps its own. A
// channel without a histogram (or with no bins) keeps its entry; the
// composite entry (key 0) and channels outside the mask are not touched.
void ComputeAutoCorrection(const AutoColorOptions& options, std::uint32_t channelMask,
                           const std::vector<Histogram>& histograms, LevelsParamsMap& map);

} // namespace Ilvex::Document
