#pragma once

// The per-pixel evaluation of sShaperChain, kept out of ShaperChain.h so that
// only the few sources that run it per pixel (the transform's evaluators)
// inline it.

#include "cmm/pipeline/ShaperChain.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Ilvex::CMM {

template <int Inputs, int Outputs>
inline void sShaperChain::EvalT(const std::uint16_t* in, std::uint16_t* out) const
{
    if (fixWhite) {
        bool isWhite = true;
        for (int c = 0; c < Inputs; ++c)
            isWhite = isWhite && in[c] == 0xFFFF;
        if (isWhite) {
            std::copy(white, white + 3, out);
            return;
        }
    }
    float lin[Inputs];
    for (int c = 0; c < Inputs; ++c)
        lin[c] = Linear(c, in[c]);
    EvalLinear<Inputs, Outputs>(lin, out);
}

inline float sShaperChain::Linear(int c, std::uint16_t in) const
{
    const unsigned v = in;
    const float* t = inputCurves[c].data() + (v >> 4);
    return t[0] + (t[1] - t[0]) * (float(v & 15u) * (1.0f / 16.0f));
}

template <int Inputs, int Outputs>
inline void sShaperChain::EvalLinear(const float* lin, std::uint16_t* out) const
{
    // Unrolled at compile time (the counts are template arguments); the
    // operations and their order are those of the plain loops.
    const auto one = [&](int o) {
        const float* m = matrix + 3 * o;
        float y = offset[o];
        [&]<int... C>(std::integer_sequence<int, C...>) {
            ((y += m[C] * lin[C]), ...);
        }(std::make_integer_sequence<int, Inputs>{});
        // Clipping per channel, before the output curve (NaN goes to the
        // bottom node, that of 0).
        y = y > OutputFloor ? (y < 1.0f ? y : 1.0f) : OutputFloor;
        std::uint32_t bits;
        std::memcpy(&bits, &y, sizeof bits);
        const std::uint32_t rel = bits - OutputFloorBits;
        const float* t = outputCurves[o].data() + (rel >> OutputShift);
        const float f = float(rel & ((1u << OutputShift) - 1u)) * (1.0f / float(1u << OutputShift));
        const float d = t[0] + (t[1] - t[0]) * f;
        out[o] = std::uint16_t(int(d + 0.5f));
    };
    [&]<int... O>(std::integer_sequence<int, O...>) {
        (one(O), ...);
    }(std::make_integer_sequence<int, Outputs>{});
    if constexpr (Outputs == 1)
        out[1] = out[2] = out[0];
}

} // namespace Ilvex::CMM
