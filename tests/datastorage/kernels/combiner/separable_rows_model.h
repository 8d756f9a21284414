#pragma once

// The separable blend modes with SSE2 rows (Lighten, Screen, Darken, Colour
// Dodge, Linear Dodge, Subtract, Divide, Linear Light, Vivid Light, Pin
// Light, Hard Mix) and the HSL processor (B from a float plane x3) as a
// per-lane model of their rows in plain C++ float arithmetic, and the
// harness that runs a member's process4 (process5 for HSL) on the vector
// rows and on the scalar loops over
// the same samples: rows against the model bit for bit, rows against loops
// wherever the model says that both must agree (vector_rows_model.h: halves,
// 0.49999997, and here NaN composites and the sign of a zero).

#include "kernels/vector_rows_model.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/kernels/combiner/CombinerTerms.h"
#include "datastorage/processing/DataProcessing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace SeparableModel {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using VectorModel::Divergence;

enum class Mode { Lighten, Screen, Darken, Overlay, HardLight, ColorBurn, ColorDodge, Plus, Subtract, Divide, Difference, Exclusion,
                  LinearLight, VividLight, PinLight, HardMix, HSL };

inline const char* modeName(Mode m)
{
    switch (m) {
    case Mode::Lighten: return "lighten";
    case Mode::Screen: return "screen";
    case Mode::Darken: return "darken";
    case Mode::Overlay: return "overlay";
    case Mode::HardLight: return "hard light";
    case Mode::ColorBurn: return "color_burn";
    case Mode::ColorDodge: return "color_dodge";
    case Mode::Plus: return "plus";
    case Mode::Subtract: return "subtract";
    case Mode::Divide: return "divide";
    case Mode::Difference: return "difference";
    case Mode::Exclusion: return "exclusion";
    case Mode::LinearLight: return "linear light";
    case Mode::VividLight: return "vivid light";
    case Mode::PinLight: return "pin light";
    case Mode::HardMix: return "hard mix";
    case Mode::HSL: return "hsl";
    }
    return "?";
}

inline CombinerFactory factoryOf(Mode m)
{
    switch (m) {
    case Mode::Lighten: return &createDataProcessing_lighten;
    case Mode::Screen: return &createDataProcessing_screen;
    case Mode::Darken: return &createDataProcessing_darken;
    case Mode::Overlay: return &createDataProcessing_overlay;
    case Mode::HardLight: return &createDataProcessing_hard_light;
    case Mode::ColorBurn: return &createDataProcessing_color_burn;
    case Mode::ColorDodge: return &createDataProcessing_color_dodge;
    case Mode::Plus: return &createDataProcessing_plus;
    case Mode::Subtract: return &createDataProcessing_subtract;
    case Mode::Divide: return &createDataProcessing_divide;
    case Mode::Difference: return &createDataProcessing_difference;
    case Mode::Exclusion: return &createDataProcessing_exclusion;
    case Mode::LinearLight: return &createDataProcessing_linear_light;
    case Mode::VividLight: return &createDataProcessing_vivid_light;
    case Mode::PinLight: return &createDataProcessing_pin_light;
    case Mode::HardMix: return &createDataProcessing_hard_mix;
    case Mode::HSL:
        // The five-input form with its float x3.
        return [](ChannelType out, ChannelType x1, ChannelType a1, ChannelType x2, ChannelType a2) {
            return createDataProcessingHSL(out, x1, a1, x2, a2, ChannelType_Float);
        };
    }
    return nullptr;
}

template <typename T>
inline float norm(T v)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return float(v) * kRecip255;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return float(v) * kRecip65535;
    else
        return v;
}

template <typename T>
inline T comp(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0f - v;
    else
        return T(sampleMax<T>() - v);
}

// The last addend of Overlay and Hard Light as the rows form it (rows) and
// as the loops do (loops): the rows take the first form on a strict test
// and multiply by the doubled colour, the loops take it also on the tie and
// double the product.
struct ContrastTerm {
    float rows, loops;
};

inline ContrastTerm contrastTerm(Mode m, float da, float sa, float pb, float ps)
{
    const float p = da * sa;
    const float e = (sa - ps) * (da - pb);
    const float second = p - (e + e);
    const float t = ps * pb;
    const float doubled = t + t;
    if (m == Mode::Overlay) {
        const float d = pb + pb;
        return {d < da ? ps * d : second, da >= d ? doubled : second};
    }
    const float d = ps + ps;
    return {d < sa ? pb * d : second, sa >= d ? doubled : second};
}

// The rows' premultiplied numerator of one lane; b is the x3 sample (HSL).
inline float laneNumerator(Mode m, float da, float sa, float cb, float cs, float b = 0.0f)
{
    const float pb = cb * da;
    const float ps = cs * sa;
    if (m == Mode::ColorBurn) {
        // The rows' colour burn: min(q, 1) is 1 for a NaN q.
        const float t1 = (1.0f - sa) * pb;
        const float p = da * sa;
        // Without a layer colour the rows add DaSa masked to +0 off a white
        // backdrop, which also turns a -0 T1 into +0.
        if (ps == 0.0f)
            return t1 + (pb == da ? p : 0.0f);
        const float q = (1.0f - cb) / cs;
        const float mq = q < 1.0f ? q : 1.0f;
        return ((t1 + (1.0f - da) * ps) + p) - mq * p;
    }
    if (m == Mode::Screen)
        return (pb + ps) - pb * ps;
    if (m == Mode::Overlay || m == Mode::HardLight)
        return ((1.0f - da) * ps + (1.0f - sa) * pb) + contrastTerm(m, da, sa, pb, ps).rows;
    if (m == Mode::ColorDodge) {
        // cb == 0 first, then cs < Sa with min(quotient, 1), a NaN quotient
        // giving 1.
        const float s = (1.0f - da) * ps;
        if (pb == 0.0f)
            return s;
        float b = 1.0f;
        if (ps < sa) {
            const float q = cb / (1.0f - cs);
            b = q < 1.0f ? q : 1.0f;
        }
        return ((1.0f - sa) * pb + s) + (da * sa) * b;
    }
    if (m == Mode::Plus) {
        // No lower bound; a NaN sum gives 1.
        const float sum = cs + cb;
        const float b = sum < 1.0f ? sum : 1.0f;
        return ((1.0f - da) * ps + (1.0f - sa) * pb) + (b * da) * sa;
    }
    if (m == Mode::Subtract || m == Mode::Divide) {
        // Subtract: the difference where it is above 0, else 0 (NaN too).
        // Divide: the quotient where Cb < Cs, else 1 (NaN too).
        const float dif = cb - cs;
        const float b = m == Mode::Subtract ? (dif > 0.0f ? dif : 0.0f) : (cb < cs ? cb / cs : 1.0f);
        return ((1.0f - da) * ps + (1.0f - sa) * pb) + (b * da) * sa;
    }
    if (m == Mode::HSL)
        return ((1.0f - da) * ps + (1.0f - sa) * pb) + (b * da) * sa;
    if (m == Mode::LinearLight || m == Mode::VividLight || m == Mode::PinLight || m == Mode::HardMix) {
        // B as the scalar terms form it, then the frame's (B Da) Sa.
        const float b = m == Mode::LinearLight  ? CombinerTerms::linearLight(cb, cs)
                        : m == Mode::VividLight ? CombinerTerms::vividLight(cb, cs)
                        : m == Mode::PinLight   ? CombinerTerms::pinLight(cb, cs)
                                                : CombinerTerms::hardMix(cb, cs);
        return ((1.0f - da) * ps + (1.0f - sa) * pb) + (b * da) * sa;
    }
    if (m == Mode::Difference) {
        // The smaller of p = Sa Pb and q = Da Ps, q on a tie and on NaN.
        const float p = sa * pb, q = da * ps;
        const float mn = p < q ? p : q;
        return (ps + pb) - (mn + mn);
    }
    if (m == Mode::Exclusion) {
        // Twice the product by an addition.
        const float prod = pb * ps;
        const float t = (da * ps + sa * pb) - (prod + prod);
        return ((1.0f - sa) * pb + (1.0f - da) * ps) + t;
    }
    const float o1 = (1.0f - da) * ps;
    const float o2 = (1.0f - sa) * pb;
    const float l = da * ps;
    const float k = sa * pb;
    if (m == Mode::Darken)
        return (o1 + o2) + (k < l ? k : l); // tb = k, ts = l: ts on a tie or NaN
    return (o1 + o2) + (k > l ? k : l);
}

// Lighten's shares, where the two paths pick differently on a NaN: the rows
// take L, the loops K.
inline bool lightenSharesNaN(float da, float sa, float cb, float cs)
{
    return std::isnan(da * (cs * sa)) || std::isnan(sa * (cb * da));
}

// The quotient of one lane with some result alpha (ao not 0) from its
// normalised alphas and colours, as the rows compute it; d notes where the
// scalar loops may give another value. Not inlined: one copy serves all 81
// members of a unit (inlined into each, it made the units slow to compile).
[[gnu::noinline]] inline float laneQuotient(Mode m, float da, float sa, float ao, float cb, float cs, float b,
                                            Divergence& d)
{
    const float o = laneNumerator(m, da, sa, cb, cs, b);
    // The loops divide a NaN composite (NaN in a float output, 0 in an
    // integer one); the rows write the maximum.
    if (std::isnan(o) || std::isnan(ao))
        d.possible = true;
    // Darken's shares pick the same way (the loops tb, the rows ts); a tie
    // shows only in the sign of a zero, which noteFloatResult admits.
    if ((m == Mode::Lighten || m == Mode::Darken) && lightenSharesNaN(da, sa, cb, cs))
        d.possible = true;
    // Overlay and Hard Light: the loops' form on the tie, or their doubled
    // product where a product is subnormal, may move the last bit.
    if (m == Mode::Overlay || m == Mode::HardLight) {
        const float pb = cb * da, ps = cs * sa;
        const ContrastTerm ct = contrastTerm(m, da, sa, pb, ps);
        if (!VectorModel::sameBits(ct.rows, ct.loops) && !(std::isnan(ct.rows) && std::isnan(ct.loops)))
            d.possible = true;
    }
    // Colour Burn's quotient: a NaN q gives m = 1 in the rows, NaN in the
    // loops.
    if (m == Mode::ColorBurn && cs * sa != 0.0f && std::isnan((1.0f - cb) / cs))
        d.possible = true;
    // Colour dodge: the loops test Sa > cs before cb == 0 and keep a NaN
    // quotient; linear dodge: the loops bound the sum below at 0.
    if (m == Mode::ColorDodge) {
        if (cb * da == 0.0f && sa > cs * sa && (cb / (1.0f - cs)) * (da * sa) != 0.0f)
            d.possible = true;
        if (cs * sa < sa && std::isnan(cb / (1.0f - cs)))
            d.possible = true;
    }
    if (m == Mode::Plus && !(cs + cb >= 0.0f))
        d.possible = true;
    // Exclusion: the loops double the product as (2 Ps) Pb, another float
    // where Pb Ps is subnormal.
    if (m == Mode::Exclusion) {
        const float pb = cb * da, ps = cs * sa;
        const float prod = pb * ps;
        if (!VectorModel::sameBits(prod + prod, (2.0f * ps) * pb))
            d.possible = true;
    }
    return o < ao ? o / ao : 1.0f;
}

// One lane as the rows compute it; d notes where the scalar loops may give
// another value. b: the x3 sample of HSL (never complemented).
template <typename O, typename X1T, typename X2T, typename A2T>
O modelLane(Mode m, X1T x1, X1T a1, X2T x2, A2T a2, float opacity, bool invert, Divergence& d, float b = 0.0f)
{
    if (invert) {
        x1 = comp(x1);
        x2 = comp(x2);
    }
    const float da = norm(a1);
    const float sa = norm(a2) * opacity;
    const float ao = (da + sa) - da * sa;
    O r;
    if (ao == 0.0f)
        r = VectorModel::convert<O>(x1, d);
    else
        r = VectorModel::convert<O>(laneQuotient(m, da, sa, ao, norm(x1), norm(x2), b, d), d);
    if constexpr (std::is_same_v<O, float>)
        VectorModel::noteFloatResult(r, d);
    if (invert)
        r = comp(r);
    return r;
}

// ---------------------------------------------------------------------------
// Random inputs: integers over their range with the ends and the middle
// often; floats mostly on a 2^-24 grid of [0, 1], now and then NaN, +-0,
// values outside [0, 1] and infinity. Alphas by group of 16: a whole group
// of empty lanes, a group with some, or any.

template <typename T>
T randomSample(std::mt19937& g)
{
    const uint32_t r = g();
    if constexpr (std::is_same_v<T, uint8_t>) {
        switch (r % 16) {
        case 0: return 0;
        case 1: return 255;
        case 2: return 128;
        default: return uint8_t(g());
        }
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        switch (r % 16) {
        case 0: return 0;
        case 1: return 65535;
        case 2: return 32768;
        case 3: return 129;
        default: return uint16_t(g());
        }
    } else {
        switch (r % 40) {
        case 0: return 0.0f;
        case 1: return 1.0f;
        case 2: return 0.5f;
        case 3: return std::numeric_limits<float>::quiet_NaN();
        case 4: return -0.0f;
        case 5: return 1.5f;
        case 6: return -1.0f;
        case 7: return std::numeric_limits<float>::infinity();
        case 8: return 2.0f;
        case 9: return 1e-10f;
        default: return float(g() >> 8) * (1.0f / 16777216.0f);
        }
    }
}

template <int Out, int X1, int X2, int A2>
struct Planes {
    std::vector<SampleOf<X1>> x1, a1;
    std::vector<SampleOf<X2>> x2;
    std::vector<SampleOf<A2>> a2;
    std::vector<float> x3; // HSL's B plane: empty until fillBlend

    explicit Planes(size_t n) : x1(n), a1(n), x2(n), a2(n) {}

    // B for every sample, drawn as a float colour (NaN, +-0, outside
    // [0, 1] and infinity now and then).
    void fillBlend(std::mt19937& g)
    {
        x3.resize(x1.size());
        for (float& b : x3)
            b = randomSample<float>(g);
    }

    void fillRandom(std::mt19937& g)
    {
        for (size_t i = 0; i < x1.size(); ++i) {
            x1[i] = randomSample<SampleOf<X1>>(g);
            x2[i] = randomSample<SampleOf<X2>>(g);
        }
        for (size_t s = 0; s < x1.size(); s += 16) {
            const uint32_t kind = g() % 4;
            for (size_t i = s; i < s + 16 && i < x1.size(); ++i) {
                const bool empty = kind == 0 || (kind == 1 && g() % 3 == 0);
                a1[i] = empty ? SampleOf<X1>(0) : randomSample<SampleOf<X1>>(g);
                a2[i] = empty ? SampleOf<A2>(0) : randomSample<SampleOf<A2>>(g);
            }
        }
    }
};

template <typename T>
std::string show(T v)
{
    std::ostringstream os;
    os.precision(9);
    os << double(v);
    return os.str();
}

struct Tally {
    long samples = 0, vsModel = 0, vsLoops = 0, divergent = 0;
    std::string first;

    bool clean() const { return vsModel == 0 && vsLoops == 0; }
};

inline bool sameValue(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || VectorModel::sameBits(a, b);
}
template <typename T>
bool sameValue(T a, T b)
{
    return a == b;
}

// The first lane where the rows went wrong, as compareRuns notes it: the
// mode's name, the member (type codes), its parameters, the inputs x1, a1, x2, a2 and the
// rows', the model's and the loops' value (then x3 where given). Not inlined
// (see laneQuotient).
[[gnu::noinline]] inline std::string describeLane(const char* mode, std::initializer_list<int> types,
                                                  float opacity, bool invert, std::initializer_list<double> v)
{
    const int* c = types.begin();
    const double* x = v.begin();
    std::ostringstream os;
    os << mode << " <" << c[0] << ", " << c[1] << ", " << c[1] << ", " << c[2] << ", " << c[3]
       << "> opacity " << opacity << (invert ? " inverted" : "") << ": x1 " << show(x[0]) << " a1 " << show(x[1])
       << " x2 " << show(x[2]) << " a2 " << show(x[3]) << ": rows " << show(x[4]) << ", model " << show(x[5])
       << ", loops " << show(x[6]);
    if (v.size() > 7)
        os << "; x3 " << show(x[7]);
    return os.str();
}

// Runs process4 of the member over n samples (n a multiple of 16) as rows of
// up to 4096 samples, once at the detected SIMD level (the vector rows) and
// once at level 0 (the scalar loops), and checks every sample. HSL runs
// process5 with the planes' x3, which must be filled.
template <int Out, int X1, int X2, int A2>
void compareRuns(Mode m, const Planes<Out, X1, X2, A2>& pl, float opacity, bool invert, Tally& t)
{
    using O = SampleOf<Out>;
    const size_t n = pl.x1.size();
    auto p = factoryOf(m)(ChannelType(Out), ChannelType(X1), ChannelType(X1), ChannelType(X2), ChannelType(A2));
    ASSERT_TRUE(p);
    p->setParameter(opacity);
    p->setInvert(invert);
    const bool five = m == Mode::HSL;
    if (five) {
        ASSERT_EQ(pl.x3.size(), n) << "HSL needs the planes' B (fillBlend)";
    }
    std::vector<O> rows(n), loops(n);
    for (int level : {-1, 0}) {
        Testing::overrideSimdLevel(level);
        std::vector<O>& dst = level < 0 ? rows : loops;
        for (size_t s = 0; s < n; s += 4096) {
            const int w = int(std::min<size_t>(4096, n - s));
            if (five)
                p->process5(dst.data() + s, pl.x1.data() + s, pl.a1.data() + s, pl.x2.data() + s,
                            pl.a2.data() + s, pl.x3.data() + s, ISize(w, 1), 0);
            else
                p->process4(dst.data() + s, pl.x1.data() + s, pl.a1.data() + s, pl.x2.data() + s,
                            pl.a2.data() + s, ISize(w, 1), 0);
        }
    }
    Testing::overrideSimdLevel(-1);
    for (size_t i = 0; i < n; ++i) {
        Divergence d;
        const O want =
            modelLane<O>(m, pl.x1[i], pl.a1[i], pl.x2[i], pl.a2[i], opacity, invert, d, five ? pl.x3[i] : 0.0f);
        ++t.samples;
        const bool badModel = !sameValue(rows[i], want);
        const bool badLoops = !d.possible && !sameValue(rows[i], loops[i]);
        t.divergent += d.possible && !sameValue(rows[i], loops[i]);
        t.vsModel += badModel;
        t.vsLoops += badLoops;
        if ((badModel || badLoops) && t.first.empty())
            t.first = describeLane(modeName(m), {Out, X1, X2, A2}, opacity, invert,
                                   {double(pl.x1[i]), double(pl.a1[i]), double(pl.x2[i]), double(pl.a2[i]),
                                    double(rows[i]), double(want), double(loops[i]),
                                    five ? double(pl.x3[i]) : 0.0});
    }
}

// f.template operator()<Out, X1, X2, A2>() for each of the 81 members.
template <class F>
void forEachMember(F&& f)
{
    auto withA2 = [&]<int O, int A, int B>() {
        f.template operator()<O, A, B, -1>();
        f.template operator()<O, A, B, -2>();
        f.template operator()<O, A, B, -3>();
    };
    auto withX2 = [&]<int O, int A>() {
        withA2.template operator()<O, A, -1>();
        withA2.template operator()<O, A, -2>();
        withA2.template operator()<O, A, -3>();
    };
    auto withX1 = [&]<int O>() {
        withX2.template operator()<O, -1>();
        withX2.template operator()<O, -2>();
        withX2.template operator()<O, -3>();
    };
    withX1.template operator()<-1>();
    withX1.template operator()<-2>();
    withX1.template operator()<-3>();
}

} // namespace SeparableModel
