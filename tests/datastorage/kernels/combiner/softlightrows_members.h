#pragma once

// The members of the soft light rows against the model and the loops
// (test_softlightrows.cpp). The 81 members instantiated in that unit made it
// slow to compile: these checks compile in nine parts, one per output and x1
// type, that CMakeLists.txt generates and adds to ds_softlightrows_test
// (each instantiates one SoftLightRowsCheck::Members).

#include "kernels/member_parts.h"
#include "kernels/combiner/soft_light_rows_model.h"

#include <cstdint>
#include <random>
#include <type_traits>

namespace SoftLightRowsCheck {

using MemberParts::forEachPair;
using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace SoftLightModel;

// Inputs in [0, 1] (floats on a 2^-24 grid, both ends, -0 and the branch
// edges 0.25 and 0.5 often): the float members equal the loops bit for bit
// but for the sign of a zero result (the loops add +0), and the integer
// members differ only at halves and at 0.49999997.
template <typename T>
T inRangeSample(std::mt19937& g)
{
    const uint32_t r = g();
    if constexpr (std::is_same_v<T, float>) {
        switch (r % 12) {
        case 0: return 0.0f;
        case 1: return 1.0f;
        case 2: return 0.5f;
        case 3: return 0.25f;
        case 4: return -0.0f;
        default: return float(g() >> 8) * (1.0f / 16777216.0f);
        }
    } else {
        return T(g());
    }
}

// The members with output Out and backdrop X1; member counts the members
// run so far (it picks their seeds), the tallies run on from part to part.
template <int Out, int X1>
struct Members {
    // Seeded planes at three opacities, plain and inverted.
    static void seeded(uint32_t seed, int& member, SoftTally& t);
    // Inputs in range at three opacities; adds the samples off the loops.
    static void inRange(uint32_t seed, int& member, SoftTally& t, long& floatOff, long& intOff);
};

template <int Out, int X1>
void Members<Out, X1>::seeded(uint32_t seed, int& member, SoftTally& t)
{
    forEachPair([&]<int X2, int A2>() {
        std::mt19937 g(seed + uint32_t(member++) * 7919u);
        Planes<Out, X1, X2, A2> pl(4096 + 512);
        pl.fillRandom(g);
        const float random = float(g() % 1000 + 1) / 1000.0f;
        for (const float op : {1.0f, 0.7f, random})
            for (const bool inv : {false, true})
                compareRuns(pl, op, inv, t);
    });
}

template <int Out, int X1>
void Members<Out, X1>::inRange(uint32_t seed, int& member, SoftTally& t, long& floatOff, long& intOff)
{
    forEachPair([&]<int X2, int A2>() {
        std::mt19937 g(seed ^ (0x9e3779b9u * uint32_t(++member)));
        Planes<Out, X1, X2, A2> pl(4096);
        for (size_t i = 0; i < pl.x1.size(); ++i) {
            pl.x1[i] = inRangeSample<SampleOf<X1>>(g);
            pl.a1[i] = inRangeSample<SampleOf<X1>>(g);
            pl.x2[i] = inRangeSample<SampleOf<X2>>(g);
            pl.a2[i] = inRangeSample<SampleOf<A2>>(g);
        }
        for (const float op : {1.0f, 0.7f, 0.25f}) {
            const long before = t.divergent - t.zeroSigns;
            compareRuns(pl, op, false, t);
            if (Out == -3)
                floatOff += t.divergent - t.zeroSigns - before;
            else
                intOff += t.divergent - t.zeroSigns - before;
        }
    });
}

// Instantiated in the generated parts only.
MEMBER_PARTS_EXTERN(Members);

} // namespace SoftLightRowsCheck
