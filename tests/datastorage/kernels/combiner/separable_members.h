#pragma once

// Every member of a separable mode on seeded planes against the model and
// the loops (compareRuns), at opacity 1, a second opacity and a random one,
// plain and inverted. The 81 members instantiated in one test unit made it
// slow to compile: they compile in three parts, one per output type, that
// CMakeLists.txt generates and adds to the test (each instantiates
// SeparableMembers::Members for one output type and every x1 type).

#include "kernels/member_parts.h"
#include "kernels/combiner/separable_rows_model.h"

#include <cstdint>
#include <random>

namespace SeparableMembers {

using MemberParts::forEachPair;
using namespace SeparableModel;

// The members with output Out and backdrop X1 (x2 and a2 of every type, in
// the order of forEachMember); member n of the mode runs on planes from the
// seed seed + 7919 n, member counts the members run so far.
template <int Out, int X1>
struct Members {
    static void run(Mode m, uint32_t seed, float second, int& member, Tally& t);
};

template <int Out, int X1>
void Members<Out, X1>::run(Mode m, uint32_t seed, float second, int& member, Tally& t)
{
    auto one = [&]<int X2, int A2>() {
        std::mt19937 g(seed + uint32_t(member++) * 7919u);
        Planes<Out, X1, X2, A2> pl(4096 + 512);
        pl.fillRandom(g);
        const float random = float(g() % 1000 + 1) / 1000.0f;
        if (m == Mode::HSL)
            pl.fillBlend(g);
        for (const float op : {1.0f, second, random})
            for (const bool inv : {false, true})
                compareRuns(m, pl, op, inv, t);
    };
    forEachPair(one);
}

// All 81 members of mode m, in the order of forEachMember.
inline void runMembers(Mode m, uint32_t seed, float second, Tally& t)
{
    int member = 0;
    forEachPair([&]<int O, int X1>() { Members<O, X1>::run(m, seed, second, member, t); });
}

// Instantiated in the generated parts only.
MEMBER_PARTS_EXTERN(Members);

} // namespace SeparableMembers
