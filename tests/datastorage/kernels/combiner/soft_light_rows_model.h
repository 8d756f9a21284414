#pragma once

// Soft light's SSE2 rows as a per-lane model in plain C++ float arithmetic,
// and the harness that runs a member's process4 on the vector rows and on
// the scalar loops over the same samples: rows against the model bit for
// bit, rows against the loops wherever the model says both must agree.
//
// The two paths choose the soft-light term by different tests (the rows:
// d < 0, then 4 cb < Da; the loops: Sa >= 2 cs, then Da >= 4 cb). The model
// forms the term both ways; where the two terms differ in their bits (only
// possible for float inputs outside [0, 1], NaN or infinity) the loops may
// give another result. Conversions note halves and 0.49999997
// (vector_rows_model.h).

#include "kernels/combiner/separable_rows_model.h"

#include "datastorage/kernels/combiner/SoftLightSimdRows.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace SoftLightModel {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using SeparableModel::comp;
using SeparableModel::norm;
using SeparableModel::Planes;
using SeparableModel::sameValue;
using SeparableModel::show;
using SeparableModel::Tally;
using VectorModel::Divergence;

struct Terms {
    float rows, loops;
};

// The term as the rows pick it and as the loops pick it.
inline Terms softLightTerms(float da, float sa, float cb, float cs)
{
    const float pb = da * cb;
    const float ps = cs * sa;
    const float d = (ps + ps) - sa;
    const float k = da * d;
    const float p = cb * k;
    const float t1 = (1.0f - cb) * p;
    const float t2 = (((cb + -1.0f) * (cb * 16.0f + 4.0f)) + 7.0f) * p;
    const float t3 = (std::sqrt(cb) - cb) * k;
    const int rowsPick = d < 0.0f ? 1 : (pb * 4.0f < da ? 2 : 3);
    const int loopsPick = sa >= ps + ps ? 1 : (da >= pb * 4.0f ? 2 : 3);
    const float pick[4] = {0.0f, t1, t2, t3};
    return {pick[rowsPick], pick[loopsPick]};
}

// split: the two tests picked terms of different bits. Not inlined: one
// copy serves all 81 members.
[[gnu::noinline]] inline float laneNumerator(float da, float sa, float cb, float cs, Divergence& d, bool& split)
{
    const float pb = cb * da;
    const float ps = cs * sa;
    const Terms t = softLightTerms(da, sa, cb, cs);
    // Terms of +0 and -0 change at most the sign of a zero result, which
    // the float result check notes.
    if (!(t.rows == t.loops) && !(std::isnan(t.rows) && std::isnan(t.loops))) {
        d.possible = true;
        split = true;
    }
    const float o1 = (1.0f - da) * ps;
    const float o2 = (1.0f - sa) * pb;
    return (o1 + o2) + (sa * pb + t.rows);
}

// One lane as the rows compute it; d notes where the loops may differ.
template <typename O, typename X1T, typename X2T, typename A2T>
O modelLane(X1T x1, X1T a1, X2T x2, A2T a2, float opacity, bool invert, Divergence& d, bool* split = nullptr)
{
    bool termSplit = false;
    if (invert) {
        x1 = comp(x1);
        x2 = comp(x2);
    }
    const float da = norm(a1);
    const float sa = norm(a2) * opacity;
    const float ao = (da + sa) - da * sa;
    O r;
    if (ao == 0.0f) {
        r = VectorModel::convert<O>(x1, d);
    } else {
        const float o = laneNumerator(da, sa, norm(x1), norm(x2), d, termSplit);
        if (split)
            *split = termSplit;
        // The loops divide a NaN composite; the rows write the maximum.
        if (std::isnan(o) || std::isnan(ao))
            d.possible = true;
        const float q = o < ao ? o / ao : 1.0f;
        r = VectorModel::convert<O>(q, d);
    }
    if constexpr (std::is_same_v<O, float>)
        VectorModel::noteFloatResult(r, d);
    if (invert)
        r = comp(r);
    return r;
}

struct SoftTally : Tally {
    long termSplits = 0; // lanes where the two paths' tests give different terms
    long zeroSigns = 0;  // differences from the loops in the sign of a zero only
};

// process4 of the member over the planes (n a multiple of 16) in rows of up
// to 4096 samples, at the detected level (rows) and at level 0 (loops).
template <int Out, int X1, int X2, int A2>
void compareRuns(const Planes<Out, X1, X2, A2>& pl, float opacity, bool invert, SoftTally& t)
{
    using O = SampleOf<Out>;
    const size_t n = pl.x1.size();
    auto p = createDataProcessing_soft_light(ChannelType(Out), ChannelType(X1), ChannelType(X1), ChannelType(X2),
                                             ChannelType(A2));
    ASSERT_TRUE(p);
    p->setParameter(opacity);
    p->setInvert(invert);
    std::vector<O> rows(n), loops(n);
    for (int level : {-1, 0}) {
        Testing::overrideSimdLevel(level);
        std::vector<O>& dst = level < 0 ? rows : loops;
        for (size_t s = 0; s < n; s += 4096) {
            const int w = int(std::min<size_t>(4096, n - s));
            p->process4(dst.data() + s, pl.x1.data() + s, pl.a1.data() + s, pl.x2.data() + s, pl.a2.data() + s,
                        ISize(w, 1), 0);
        }
    }
    Testing::overrideSimdLevel(-1);
    for (size_t i = 0; i < n; ++i) {
        Divergence d;
        bool split = false;
        const O want = modelLane<O>(pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d, &split);
        ++t.samples;
        t.termSplits += split;
        const bool badModel = !sameValue(rows[i], want);
        const bool badLoops = !d.possible && !sameValue(rows[i], loops[i]);
        t.divergent += d.possible && !sameValue(rows[i], loops[i]);
        t.zeroSigns += !sameValue(rows[i], loops[i]) && rows[i] == O(0) && loops[i] == O(0);
        t.vsModel += badModel;
        t.vsLoops += badLoops;
        if ((badModel || badLoops) && t.first.empty())
            t.first = SeparableModel::describeLane(
                "soft light", {Out, X1, X2, A2}, opacity, invert,
                {double(pl.x1[i]), double(pl.a1[i]), double(pl.x2[i]), double(pl.a2[i]), double(rows[i]),
                 double(want), double(loops[i])});
    }
}

// Every x1, x2 and a2 of the all-8-bit member (2^24 triples, or the picks
// given) for the backdrop alphas 0, 1, 102 and 255, at opacity 1 and 0.7,
// plain and inverted.
template <class Pick>
void runCube(SoftTally& t, Pick&& pick)
{
    std::vector<uint32_t> picks;
    pick(picks);
    const size_t n = (picks.size() + 15) / 16 * 16;
    for (const int a1 : {0, 1, 102, 255}) {
        Planes<-1, -1, -1, -1> pl(n);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t p = picks[i < picks.size() ? i : 0];
            pl.x1[i] = uint8_t(p);
            pl.x2[i] = uint8_t(p >> 8);
            pl.a2[i] = uint8_t(p >> 16);
            pl.a1[i] = uint8_t(a1);
        }
        for (const float op : {1.0f, 0.7f})
            for (const bool inv : {false, true})
                compareRuns(pl, op, inv, t);
    }
}

} // namespace SoftLightModel
