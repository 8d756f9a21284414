#pragma once

// The Multiply rows as a per-lane model in plain C++ float arithmetic, and
// the harness that runs a Multiply member's process4 on the vector rows and
// on the scalar loops over the same samples: rows against the model bit for
// bit, rows against loops wherever the model says both must agree (halves,
// 0.49999997, a NaN composite and the sign of a zero), with the allowed
// differences counted.

#include "kernels/combiner/separable_rows_model.h"

#include <cstdint>
#include <sstream>
#include <vector>

namespace MultiplyModel {

using namespace SeparableModel;

// The premultiplied numerator of one lane: Pb, Ps, then the two weighted
// terms, then the product of the premultiplied colours.
inline float numerator(float da, float sa, float cb, float cs)
{
    const float pb = da * cb;
    const float ps = sa * cs;
    const float w = (1.0f - da) * ps + (1.0f - sa) * pb;
    return w + pb * ps;
}

// One lane as the rows compute it; d notes where the loops may differ.
template <typename O, typename X1T, typename X2T, typename A2T>
O lane(X1T x1, X1T a1, X2T x2, A2T a2, float opacity, bool invert, Divergence& d)
{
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
        const float o = numerator(da, sa, norm(x1), norm(x2));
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

// The member's output over all samples of pl at one SIMD level (-1 the
// detected one, 0 the scalar loops), as rows of up to 4096 samples.
template <int Out, int X1, int X2, int A2>
std::vector<SampleOf<Out>> run(const Planes<Out, X1, X2, A2>& pl, float opacity, bool invert, int level)
{
    const size_t n = pl.x1.size();
    std::vector<SampleOf<Out>> dst(n);
    auto p = createDataProcessing_multiply(ChannelType(Out), ChannelType(X1), ChannelType(X1), ChannelType(X2),
                                           ChannelType(A2));
    EXPECT_TRUE(p);
    if (!p)
        return dst;
    p->setParameter(opacity);
    p->setInvert(invert);
    Testing::overrideSimdLevel(level);
    for (size_t s = 0; s < n; s += 4096) {
        const int w = int(std::min<size_t>(4096, n - s));
        p->process4(dst.data() + s, pl.x1.data() + s, pl.a1.data() + s, pl.x2.data() + s, pl.a2.data() + s,
                    ISize(w, 1), 0);
    }
    Testing::overrideSimdLevel(-1);
    return dst;
}

// Rows against the model and the loops; t.divergent counts the samples
// where the model allows a difference and the two paths do differ.
template <int Out, int X1, int X2, int A2>
void compare(const Planes<Out, X1, X2, A2>& pl, float opacity, bool invert, Tally& t)
{
    using O = SampleOf<Out>;
    const std::vector<O> rows = run(pl, opacity, invert, -1);
    const std::vector<O> loops = run(pl, opacity, invert, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        Divergence d;
        const O want = lane<O>(pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d);
        ++t.samples;
        const bool badModel = !sameValue(rows[i], want);
        const bool differ = !sameValue(rows[i], loops[i]);
        const bool badLoops = !d.possible && differ;
        t.divergent += d.possible && differ;
        t.vsModel += badModel;
        t.vsLoops += badLoops;
        if ((badModel || badLoops) && t.first.empty())
            t.first = describeLane("multiply", {Out, X1, X2, A2}, opacity, invert,
                                   {double(pl.x1[i]), double(pl.a1[i]), double(pl.x2[i]), double(pl.a2[i]),
                                    double(rows[i]), double(want), double(loops[i])});
    }
}

// The all-8-bit cube: pick fills the indices to run (x1 in bits 0-7, x2 in
// 8-15, a2 in 16-23), each for the backdrop alphas 0, 1, 128 and 255, at
// opacity 1 and 0.7, plain and inverted. perRun(opacity, invert, tally of
// that run) sees each run's counts.
template <class Pick, class PerRun>
void runCube(Tally& t, Pick&& pick, PerRun&& perRun)
{
    std::vector<uint32_t> picks;
    pick(picks);
    const size_t n = (picks.size() + 15) / 16 * 16;
    for (const int a1 : {0, 1, 128, 255}) {
        Planes<-1, -1, -1, -1> pl(n);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t p = picks[i < picks.size() ? i : 0];
            pl.x1[i] = uint8_t(p);
            pl.x2[i] = uint8_t(p >> 8);
            pl.a2[i] = uint8_t(p >> 16);
            pl.a1[i] = uint8_t(a1);
        }
        for (const float op : {1.0f, 0.7f})
            for (const bool inv : {false, true}) {
                Tally one;
                compare(pl, op, inv, one);
                perRun(a1, op, inv, one);
                t.samples += one.samples;
                t.vsModel += one.vsModel;
                t.vsLoops += one.vsLoops;
                t.divergent += one.divergent;
                if (t.first.empty())
                    t.first = one.first;
            }
    }
}

} // namespace MultiplyModel
