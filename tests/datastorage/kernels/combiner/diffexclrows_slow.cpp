// The whole cube of the all-8-bit Difference and Exclusion members: 2^24
// triples (x1, x2, a2) for a grid of backdrop alphas, opacities 1, 0.7 and
// 0.5, plain and inverted; rows against the per-lane model bit for bit and
// against the loops wherever the model admits no difference (halves,
// 0.49999997), the admitted differences counted.

#include "kernels/combiner/separable_rows_model.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace SeparableModel;

TEST(DiffExclRowsCubeSlow, EveryTripleOfTheAll8BitMembers)
{
    for (const Mode m : {Mode::Difference, Mode::Exclusion}) {
        Tally t;
        // In slices of 2^20 triples, to keep the planes small.
        for (uint32_t base = 0; base < (1u << 24); base += 1u << 20)
            for (const int a1 : {0, 1, 77, 128, 254, 255}) {
                Planes<-1, -1, -1, -1> pl(1u << 20);
                for (uint32_t i = 0; i < (1u << 20); ++i) {
                    const uint32_t p = base + i;
                    pl.x1[i] = uint8_t(p);
                    pl.x2[i] = uint8_t(p >> 8);
                    pl.a2[i] = uint8_t(p >> 16);
                    pl.a1[i] = uint8_t(a1);
                }
                for (const float op : {1.0f, 0.7f, 0.5f})
                    for (const bool inv : {false, true})
                        compareRuns(m, pl, op, inv, t);
            }
        EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                               << "; first: " << t.first;
        std::printf("%s: %ld samples, %ld allowed differences from the loops\n", modeName(m), t.samples,
                    t.divergent);
    }
}
