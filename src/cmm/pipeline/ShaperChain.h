#pragma once

// The precalculated form of a transform between two matrix-shaper profiles
// (RGB with three tone curves and colorants, or gray with one tone curve):
// input curves to linear light, one 3x3 matrix with offsets, clipping per
// channel, and finely sampled output curves. A grid interpolates across the
// steep start of a gamma curve and across the clipping boundary and so
// darkens shadows and shifts clipped colours by several output levels; this
// form follows the profiles within a few 16-bit codes.

#include "cmm/math/ColorMath.h"

#include <cstdint>
#include <vector>

namespace Ilvex::CMM {

class cProfile;
struct sXYZStep;

struct sShaperChain {
    // Input curves: linear light at the input codes 16 i (i = 0..4096; the
    // last node repeats full scale).
    static constexpr int InputIntervals = 4096;
    // Output curves: the output code (0..65535, unrounded) at linear light
    // spaced evenly within each power of two from 2^-OutputOctaves to 1,
    // OutputSteps per octave, so that the nodes crowd where a gamma curve
    // rises steeply. Node i stands for the float whose bits are those of
    // 2^-OutputOctaves plus i << OutputShift (node 0 for 0 and everything
    // below); the node index and the position between two nodes are read off
    // the bits of the linear value.
    static constexpr int OutputOctaves = 32;
    static constexpr int OutputShift = 16; // 23 mantissa bits, 7 of them index
    static constexpr int OutputSteps = 1 << (23 - OutputShift);
    static constexpr int OutputNodes = OutputOctaves * OutputSteps + 2; // 1.0 and one repeat
    static constexpr float OutputFloor = 0x1p-32f;
    static constexpr std::uint32_t OutputFloorBits = std::uint32_t(127 - OutputOctaves) << 23;

    int inputs = 0;  // 1 (gray) or 3
    int outputs = 0; // 1 (gray) or 3
    std::vector<float> inputCurves[3];
    // Row-major, row o gives output channel o in linear light; a gray input
    // uses the first column only.
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float offset[3] = {0, 0, 0};
    std::vector<float> outputCurves[3];
    // When set, input white (every input 0xFFFF) gives exactly `white`.
    bool fixWhite = false;
    std::uint16_t white[3] = {0, 0, 0};

    bool IsValid() const { return inputs > 0 && outputs > 0; }
    // Working pixel in, working pixel out; a gray output is written to the
    // first value and repeated in the next two.
    void Eval(const std::uint16_t* in, std::uint16_t* out) const;
    // The same for fixed channel counts (the counts of this chain);
    // defined in ShaperChainEval.h.
    template <int Inputs, int Outputs>
    void EvalT(const std::uint16_t* in, std::uint16_t* out) const;
    // The two halves of EvalT after the white test: input channel c's value
    // in linear light, and the matrix and output curves from those values.
    float Linear(int c, std::uint16_t in) const;
    template <int Inputs, int Outputs>
    void EvalLinear(const float* lin, std::uint16_t* out) const;
};

// Builds the chain from the input profile's device values to the output
// profile's: both colour spaces 'RGB ' or 'GRAY' with the tone curve and
// colorant tags their matrix-shaper stages read; `step` is the XYZ-to-XYZ
// step between them (absolute colorimetry or black-point compensation; the
// identity when there is none). False, with `chain` left invalid, when a
// profile lacks the tags, a colorant matrix does not invert or a curve is not
// ascending: such a transform keeps its grid.
bool BuildShaperChain(sShaperChain& chain, const cProfile& input, const cProfile& output, const sXYZStep& step);

} // namespace Ilvex::CMM
