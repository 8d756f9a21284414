#pragma once

// The multiply members against the model and the loops on seeded planes,
// and the loops for opacity 1 against the general loops at opacity 1
// (test_multiplyrows.cpp): instantiated there for all 81 members they took
// most of that unit's compile time, so they compile in nine
// parts, one per output and x1 type, that CMakeLists.txt generates and adds
// to ds_multiplyrows_test (each instantiates one MultiplyLoopsCheck::Members).

#include "kernels/member_parts.h"
#include "kernels/combiner/multiply_rows_model.h"
#include "kernels/combiner/separable_rows_model.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/kernels/combiner/DataProcessing_blendmodes_impl.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace MultiplyLoopsCheck {

using MemberParts::forEachPair;
using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace SeparableModel;

template <int Out, int X1, int X2, int A2>
void opacityOneCase(uint32_t seed, long& bad, std::string& first)
{
    using O = SampleOf<Out>;
    std::mt19937 g(seed);
    const ISize size(64, 8);
    Planes<Out, X1, X2, A2> pl(64 * 8);
    pl.fillRandom(g);
    for (const bool inv : {false, true}) {
        std::vector<O> fast(pl.x1.size()), general(pl.x1.size());
        auto loop = [&]<bool I, bool Scale>(std::vector<O>& dst) {
            CombinerDetail::combinerLoop<internalFuncMultiply, Out, X1, X2, A2, false, I, Scale>(
                size, 1.0f, dst.data(), pl.x1.data(), pl.a1.data(), pl.x2.data(), pl.a2.data(), nullptr);
        };
        if (inv) {
            loop.template operator()<true, false>(fast);
            loop.template operator()<true, true>(general);
        } else {
            loop.template operator()<false, false>(fast);
            loop.template operator()<false, true>(general);
        }
        for (size_t i = 0; i < fast.size(); ++i)
            if (!SimdRowsLayout::sameSample(fast[i], general[i]) && bad++ == 0)
                first = "<" + std::to_string(Out) + ", " + std::to_string(X1) + ", " + std::to_string(X2) + ", " +
                        std::to_string(A2) + "> sample " + std::to_string(i) + ": " + show(fast[i]) + " against " +
                        show(general[i]);
    }
}

// The members with output Out and backdrop X1 (x2 and a2 of every type, in
// the order of forEachMember); k is the seed of the next member.
template <int Out, int X1>
struct Members {
    static void opacityOne(uint32_t& k, long& bad, std::string& first);
    // Seeded planes at three opacities, plain and inverted, against the
    // model and the loops; member counts the members run so far (it picks
    // their seeds), byOut the samples and allowed differences per output.
    static void seeded(uint32_t seed, int& member, Tally& all, long (&byOut)[3][2]);
};

template <int Out, int X1>
void Members<Out, X1>::seeded(uint32_t seed, int& member, Tally& all, long (&byOut)[3][2])
{
    forEachPair([&]<int X2, int A2>() {
        std::mt19937 g(seed + uint32_t(member++) * 7919u + 2000003u);
        Planes<Out, X1, X2, A2> pl(4096 + 512);
        pl.fillRandom(g);
        const float random = float(g() % 1000 + 1) / 1000.0f;
        for (const float op : {1.0f, 0.7f, random})
            for (const bool inv : {false, true}) {
                Tally t;
                MultiplyModel::compare(pl, op, inv, t);
                byOut[-Out - 1][0] += t.samples;
                byOut[-Out - 1][1] += t.divergent;
                all.samples += t.samples, all.vsModel += t.vsModel, all.vsLoops += t.vsLoops;
                if (all.first.empty())
                    all.first = t.first;
            }
    });
}

template <int Out, int X1>
void Members<Out, X1>::opacityOne(uint32_t& k, long& bad, std::string& first)
{
    forEachPair([&]<int X2, int A2>() { opacityOneCase<Out, X1, X2, A2>(k++, bad, first); });
}

// Instantiated in the generated parts only.
MEMBER_PARTS_EXTERN(Members);

} // namespace MultiplyLoopsCheck
