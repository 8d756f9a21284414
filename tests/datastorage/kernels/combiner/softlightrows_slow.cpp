// The whole cube of the all-8-bit soft-light member: 2^24 triples (x1, x2,
// a2) for four backdrop alphas, two opacities, plain and inverted, rows
// against the model and the loops (soft_light_rows_model.h).

#include "kernels/combiner/soft_light_rows_model.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace SoftLightModel;

TEST(SoftLightRowsCubeSlow, EveryTripleOfTheAll8BitMember)
{
    SoftTally t;
    runCube(t, [](std::vector<uint32_t>& picks) {
        picks.resize(1u << 24);
        for (uint32_t i = 0; i < picks.size(); ++i)
            picks[i] = i;
    });
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
    std::printf("soft light cube: %ld samples, %ld allowed differences from the loops\n", t.samples, t.divergent);
}
