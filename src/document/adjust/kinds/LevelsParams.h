#pragma once

// The parameters of the levels adjustment: one transfer curve per channel,
// made of an input black and white point, a midtone exponent and an output
// black and white point, all on samples normalised to 0..1. The automatic
// correction fills these records from histograms; the levels adjustment and
// its presets store them.

#include <map>

namespace Ilvex::Document {

struct LevelsParams {
    float SrcDark = 0.0f;  // inputs at or below give DstDark (0..1)
    float SrcLight = 1.0f; // inputs at or above give DstLight (0..1)
    float Gamma = 1.0f;    // the normalised input is raised to 1 / Gamma (0 < Gamma < 10)
    float DstDark = 0.0f;  // output black point (0..1)
    float DstLight = 1.0f; // output white point (0..1)

    // Every value within 1e-6 of the identity record's.
    bool IsIdentity() const;
    // Every value within 1e-6 of other's.
    bool Matches(const LevelsParams& other) const;
};

// ChannelId to curve, ascending: key 0 is the composite, 1 to 12 the colour
// channels. Only channels with an entry are processed; the composite acts
// through them (after the channel's own curve). Inserting a missing key
// (operator[]) gives an identity record.
using LevelsParamsMap = std::map<int, LevelsParams>;

// The transfer of one normalised input, in single precision: x <= SrcDark
// gives DstDark, else x >= SrcLight gives DstLight (both unlimited), else
// t = (x - SrcDark) / (SrcLight - SrcDark), raised to 1 / Gamma unless
// Gamma is within 1e-6 of 1, and (DstLight - DstDark) t + DstDark limited to
// 0..1. SrcDark >= SrcLight makes a step; the division never sees a width
// of 0 or less.
float LevelsTransfer(const LevelsParams& p, float x);

} // namespace Ilvex::Document
