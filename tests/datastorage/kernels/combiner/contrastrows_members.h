#pragma once

// The Overlay and Hard Light members against the model and the loops with
// every difference classified (test_contrastrows.cpp). The 81 members
// instantiated in that unit made it slow to compile: they compile in nine
// parts, one per output and x1 type, that CMakeLists.txt generates and adds
// to ds_contrastrows_test (each instantiates one ContrastRowsCheck::Members).

#include "kernels/member_parts.h"
#include "kernels/combiner/separable_rows_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace ContrastRowsCheck {

using MemberParts::forEachPair;
using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace SeparableModel;

// Rows against loops, every difference classified: an exact half (or
// 0.49999997) rounded to even, the tie of the two forms (or their doubled
// subnormal product), and NaN. Any other difference is printed and fails.

enum Kind { Half, FormTie, NaNKind, Unlisted, KindCount };
inline const char* const kKindNames[KindCount] = {"half", "form tie", "NaN", "unlisted"};

struct Kinds {
    long samples = 0, vsModel = 0, count[KindCount] = {};
    int printed = 0;
};

template <typename T>
bool isNaNSample(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return std::isnan(v);
    else
        return false;
}

// Why the loops may give another value for a lane with some result alpha
// (ao not 0) and no NaN input, from its normalised alphas and colours. Not
// inlined: one copy serves all members.
[[gnu::noinline]] inline Kind kindOfComposite(Mode m, float da, float sa, float cb, float cs)
{
    const float o = laneNumerator(m, da, sa, cb, cs);
    if (std::isnan(o))
        return NaNKind;
    const ContrastTerm t = contrastTerm(m, da, sa, cb * da, cs * sa);
    if (!VectorModel::sameBits(t.rows, t.loops))
        return FormTie;
    return Half;
}

// Why the loops may give another value for one lane.
template <typename X1T, typename X2T, typename A2T>
Kind kindOf(Mode m, X1T x1, X1T a1, X2T x2, A2T a2, float opacity, bool invert)
{
    if (invert) {
        x1 = comp(x1);
        x2 = comp(x2);
    }
    const float da = norm(a1), sa = norm(a2) * opacity;
    const float ao = (da + sa) - da * sa;
    if (isNaNSample(x1) || isNaNSample(x2) || std::isnan(da) || std::isnan(sa) || std::isnan(ao))
        return NaNKind;
    if (ao == 0.0f)
        return Half;
    return kindOfComposite(m, da, sa, norm(x1), norm(x2));
}

// A lane of classifyRuns that failed: the rows off the model (other: the
// model's value) or off the loops for no listed reason (other: the loops').
// Not inlined: one copy serves all members.
[[gnu::noinline]] inline void reportLane(Mode m, std::initializer_list<int> types, float opacity, bool invert, bool vsModel,
                                  std::initializer_list<double> v)
{
    const int* c = types.begin();
    const double* x = v.begin();
    if (vsModel)
        ADD_FAILURE() << modeName(m) << " <" << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << "> x1 "
                      << show(x[0]) << " a1 " << show(x[1]) << " x2 " << show(x[2]) << " a2 " << show(x[3])
                      << ": rows " << show(x[4]) << ", model " << show(x[5]);
    else
        ADD_FAILURE() << modeName(m) << " <" << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << "> opacity "
                      << opacity << (invert ? " inverted" : "") << ": x1 " << show(x[0]) << " a1 " << show(x[1])
                      << " x2 " << show(x[2]) << " a2 " << show(x[3]) << ": rows " << show(x[4]) << ", loops "
                      << show(x[5]);
}

template <int Out, int X1, int X2, int A2>
void classifyRuns(Mode m, const Planes<Out, X1, X2, A2>& pl, float opacity, bool invert, Kinds& k)
{
    using Ot = SampleOf<Out>;
    const size_t n = pl.x1.size();
    auto p = factoryOf(m)(ChannelType(Out), ChannelType(X1), ChannelType(X1), ChannelType(X2), ChannelType(A2));
    ASSERT_TRUE(p);
    p->setParameter(opacity);
    p->setInvert(invert);
    std::vector<Ot> rows(n), loops(n);
    for (int level : {-1, 0}) {
        Testing::overrideSimdLevel(level);
        std::vector<Ot>& dst = level < 0 ? rows : loops;
        for (size_t s = 0; s < n; s += 4096)
            p->process4(dst.data() + s, pl.x1.data() + s, pl.a1.data() + s, pl.x2.data() + s, pl.a2.data() + s,
                        ISize(int(std::min<size_t>(4096, n - s)), 1), 0);
    }
    Testing::overrideSimdLevel(-1);
    for (size_t i = 0; i < n; ++i) {
        ++k.samples;
        Divergence d;
        const Ot want = modelLane<Ot>(m, pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d);
        if (!sameValue(rows[i], want) && k.vsModel++ < 5)
            reportLane(m, {Out, X1, X2, A2}, opacity, invert, true,
                       {double(pl.x1[i]), double(pl.a1[i]), double(pl.x2[i]), double(pl.a2[i]), double(rows[i]),
                        double(want)});
        if (sameValue(rows[i], loops[i]))
            continue;
        Kind kind = d.possible ? kindOf(m, pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert) : Unlisted;
        ++k.count[kind];
        if (kind == Unlisted && k.printed++ < 20)
            reportLane(m, {Out, X1, X2, A2}, opacity, invert, false,
                       {double(pl.x1[i]), double(pl.a1[i]), double(pl.x2[i]), double(pl.a2[i]), double(rows[i]),
                        double(loops[i])});
    }
}

// The members with output Out and backdrop X1 (x2 and a2 of every type, in
// the order of forEachMember) on seeded planes at three opacities, plain and
// inverted; member counts the members run so far (it picks their seeds).
template <int Out, int X1>
struct Members {
    static void run(Mode m, uint32_t seed, int& member, Kinds& k, Tally& t);
};

template <int Out, int X1>
void Members<Out, X1>::run(Mode m, uint32_t seed, int& member, Kinds& k, Tally& t)
{
    auto one = [&]<int X2, int A2>() {
        std::mt19937 g(seed + uint32_t(member++) * 7919u + (m == Mode::HardLight ? 1000003u : 0u));
        Planes<Out, X1, X2, A2> pl(4096 + 512);
        pl.fillRandom(g);
        const float random = float(g() % 1000 + 1) / 1000.0f;
        for (const float op : {1.0f, 0.7f, random})
            for (const bool inv : {false, true}) {
                classifyRuns(m, pl, op, inv, k);
                compareRuns(m, pl, op, inv, t);
            }
    };
    forEachPair(one);
}

// Instantiated in the generated parts only.
MEMBER_PARTS_EXTERN(Members);

} // namespace ContrastRowsCheck
