#pragma once

// The cube of the all-8-bit member of Lighten and Screen: every x1, x2 and
// a2 (2^24 triples, or a chosen subset) for the backdrop alphas 0, 1,
// 128 and 255, at opacity 1 and 0.7 (or the opacities given), plain and
// inverted; rows against the model and the loops (separable_rows_model.h).

#include "kernels/combiner/separable_rows_model.h"

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace SeparableCube {

using namespace SeparableModel;

// pick(picks) fills the cube indices to run: x1 in bits 0-7, x2 in 8-15,
// a2 in 16-23.
template <class Pick>
void runCube(Mode m, Tally& t, Pick&& pick, std::initializer_list<float> opacities = {1.0f, 0.7f})
{
    std::vector<uint32_t> picks;
    pick(picks);
    const size_t n = (picks.size() + 15) / 16 * 16;
    for (const int a1 : {0, 1, 128, 255}) {
        Planes<-1, -1, -1, -1> pl(n);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t p = picks[i < picks.size() ? i : 0];
            pl.x1[i] = uint8_t(p);
            pl.x2[i] = uint8_t(p >> 8);
            pl.a2[i] = uint8_t(p >> 16);
            pl.a1[i] = uint8_t(a1);
        }
        if (m == Mode::HSL) {
            std::mt19937 g(uint32_t(n) * 31u + uint32_t(a1));
            pl.fillBlend(g);
        }
        for (const float op : opacities)
            for (const bool inv : {false, true})
                compareRuns(m, pl, op, inv, t);
    }
}

// A seeded slice of 2^14 triples of the cube.
inline void runSeededSlice(Mode m, uint32_t seed, Tally& t)
{
    std::mt19937 g(seed ^ 0x5eedu);
    runCube(m, t, [&](std::vector<uint32_t>& picks) {
        picks.resize(1u << 14);
        for (uint32_t& p : picks)
            p = g() & 0xFFFFFFu;
    });
}

} // namespace SeparableCube
