// The whole cube of the all-8-bit Lighten and Screen members: 2^24 triples
// (x1, x2, a2) for four backdrop alphas, two opacities, plain and inverted,
// rows against the model and the loops (separable_cube.h).

#include "kernels/combiner/separable_cube.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace SeparableModel;

TEST(SeparableRowsCubeSlow, EveryTripleOfTheAll8BitMember)
{
    for (const Mode m : {Mode::Lighten, Mode::Screen}) {
        Tally t;
        SeparableCube::runCube(m, t, [](std::vector<uint32_t>& picks) {
            picks.resize(1u << 24);
            for (uint32_t i = 0; i < picks.size(); ++i)
                picks[i] = i;
        });
        EXPECT_TRUE(t.clean()) << modeName(m) << ": " << t.vsModel << " off the model, " << t.vsLoops
                               << " off the loops of " << t.samples << "; first: " << t.first;
        std::printf("%s: %ld samples, %ld allowed differences from the loops\n", modeName(m), t.samples,
                    t.divergent);
    }
}
