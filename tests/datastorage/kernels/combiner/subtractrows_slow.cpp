// The whole cube of the all-8-bit Subtract and Divide members: 2^24 triples
// (x1, x2, a2) for four backdrop alphas, opacity 1 and 0.5, plain and
// inverted, rows against the model and the loops (separable_cube.h).

#include "kernels/combiner/separable_cube.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace SeparableModel;

TEST(SubtractRowsCubeSlow, EveryTripleOfTheAll8BitMembers)
{
    for (const Mode m : {Mode::Subtract, Mode::Divide}) {
        Tally t;
        SeparableCube::runCube(
            m, t,
            [](std::vector<uint32_t>& picks) {
                picks.resize(1u << 24);
                for (uint32_t i = 0; i < picks.size(); ++i)
                    picks[i] = i;
            },
            {1.0f, 0.5f});
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
        std::printf("%s: %ld samples, %ld allowed differences from the loops\n", modeName(m), t.samples,
                    t.divergent);
    }
}
