// The whole cube of the all-8-bit Colour Burn member: 2^24 triples (x1, x2,
// a2) for the backdrop alphas 0, 1, 120 and 255, opacities 1 and 0.25, plain
// and inverted, rows against the per-lane model and the loops.

#include "kernels/combiner/separable_rows_model.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace SeparableModel;

TEST(ColorBurnRowsCubeSlow, EveryTripleOfTheAll8BitMember)
{
    Tally t;
    // In slices of 2^20 triples, to keep the planes small.
    for (uint32_t base = 0; base < (1u << 24); base += 1u << 20)
        for (const int a1 : {0, 1, 120, 255}) {
            Planes<-1, -1, -1, -1> pl(1u << 20);
            for (uint32_t i = 0; i < (1u << 20); ++i) {
                const uint32_t p = base + i;
                pl.x1[i] = uint8_t(p);
                pl.x2[i] = uint8_t(p >> 8);
                pl.a2[i] = uint8_t(p >> 16);
                pl.a1[i] = uint8_t(a1);
            }
            for (const float op : {1.0f, 0.25f})
                for (const bool inv : {false, true})
                    compareRuns(Mode::ColorBurn, pl, op, inv, t);
        }
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
    std::printf("color burn: %ld samples, %ld allowed differences from the loops\n", t.samples, t.divergent);
}
