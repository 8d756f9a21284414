// The whole cube of the all-8-bit Multiply member: 2^24 triples (x1, x2, a2)
// for four backdrop alphas, two opacities, plain and inverted, rows against
// the model and the loops (multiply_rows_model.h), with the differences from
// the loops counted per run.

#include "kernels/combiner/multiply_rows_model.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace SeparableModel;

TEST(MultiplyRowsCubeSlow, EveryTripleOfTheAll8BitMember)
{
    Tally t;
    MultiplyModel::runCube(
        t,
        [](std::vector<uint32_t>& picks) {
            picks.resize(1u << 24);
            for (uint32_t i = 0; i < picks.size(); ++i)
                picks[i] = i;
        },
        [](int a1, float op, bool inv, const Tally& one) {
            std::printf("multiply a1 %3d opacity %.1f%s: %ld of %ld samples differ from the loops (%.2f per "
                        "million)\n",
                        a1, double(op), inv ? " inverted" : "         ", one.divergent, one.samples,
                        1e6 * double(one.divergent) / double(one.samples));
        });
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
    std::printf("multiply: %ld samples, %ld allowed differences from the loops\n", t.samples, t.divergent);
}
