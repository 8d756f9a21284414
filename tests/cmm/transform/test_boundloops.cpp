// The fast paths of the colour engine against the paths they stand in for,
// byte for byte: the run-time processing's loops with both formatters bound
// at compile time against its generic loop (the routines reached through
// pointers), and the inline three-input grid interpolations and curve
// look-up against a plain 64-bit model of the same arithmetic.

#include "CmmTestSupport.h"

#include "cmm/converters/StaticConverterTemplate.h"
#include "cmm/converters/TextureConverters.h"
#include "cmm/math/ColorMath.h"
#include "cmm/math/Interpolation.h"
#include "cmm/math/InterpolationKernels.h"
#include "cmm/pipeline/ShaperChainEval.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/profile/Profile.h"
#include "cmm/tables/LUT.h"
#include "cmm/tables/ToneCurve.h"
#include "cmm/transform/Processing.h"
#include "cmm/transform/XForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;
using CmmTest::Lcg;

namespace {

// ---- the 64-bit model of the grid arithmetic ---------------------------------------

struct ModelPos {
    // Node indices, not grid offsets: CellOf applies the strides. At full scale upper equals node,
    // so nothing past the last node is read.
    std::int64_t node, upper;
    std::int32_t frac;
};

// Scales v from 0..0xFFFF to 0..d in 16.16 fixed point. The added quotient turns a division by
// 65535 into one by 65536, rounded to nearest. With v = 0xFFFF and d = 16, p is 1048560, the
// quotient 16 and f 1048576, which is node 16 with fraction 0.
ModelPos ModelPosition(std::uint16_t v, std::int64_t d)
{
    const std::int64_t p = std::int64_t(v) * d;
    const std::int64_t f = p + (p + 0x7FFF) / 65535;
    // Only 0xFFFF lands on the last node; 0xFFFE still falls in the cell before it, so node + 1
    // exists for every other value.
    return {f >> 16, v == 0xFFFF ? f >> 16 : (f >> 16) + 1, std::int32_t(f & 0xFFFF)};
}

// Fixed-point blend rounded to nearest, with a fraction out of 65536. From 0xFFFF to 0 at 0x8000
// the shifted product is -32767, giving 32768. The product needs 64 bits, because 0xFFFF times a
// difference of 0xFFFF does not fit a signed 32-bit integer. The shift must keep the sign, since
// hi may be below lo.
std::uint16_t ModelBlend(std::uint16_t lo, std::uint16_t hi, std::int32_t frac)
{
    const std::int64_t d = std::int64_t(frac) * (std::int32_t(hi) - std::int32_t(lo)) + 0x8000;
    return std::uint16_t(std::int32_t(lo) + std::int32_t(d >> 16));
}

// Linear look-up with the same position and rounding arithmetic as the grid. The table needs at
// least two entries, because the general path reads node + 1.
std::uint16_t ModelCurve(const std::vector<std::uint16_t>& t, std::uint16_t v)
{
    const std::int64_t domain = std::int64_t(t.size()) - 1;
    // Full scale maps to the last entry exactly; going on would read one entry past the end.
    if (v == 0xFFFF)
        return t[std::size_t(domain)];
    const ModelPos p = ModelPosition(v, domain);
    const std::int32_t y0 = t[std::size_t(p.node)], y1 = t[std::size_t(p.node + 1)];
    return std::uint16_t(y0 + std::int32_t((std::int64_t(y1 - y0) * p.frac + 0x8000) >> 16));
}

// The cell of a three-input grid around a point: offsets of the lower and
// upper nodes along each input, and the fractions.
struct ModelCell {
    // Already multiplied by the strides, so one X, one Y and one Z offset plus the output index k
    // add up to an index into the grid.
    std::int64_t X0, X1, Y0, Y1, Z0, Z1;
    std::int32_t rx, ry, rz;
};

// Inputs and strides run in opposite order: the first input steps by strides[2], the third by
// strides[0].
ModelCell CellOf(const CLutParams& p, const std::uint16_t* in)
{
    const ModelPos x = ModelPosition(in[0], p.domain), y = ModelPosition(in[1], p.domain),
                   z = ModelPosition(in[2], p.domain);
    return {x.node * p.strides[2], x.upper * p.strides[2], y.node * p.strides[1], y.upper * p.strides[1],
            z.node * p.strides[0], z.upper * p.strides[0], x.frac, y.frac, z.frac};
}

// Blends along X, then Y, then Z, seven blends per output. Each blend rounds to 16 bits, so the
// order of the axes is part of the expected result and another order could differ in the last bit.
void ModelTrilinear(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* g)
{
    const auto [X0, X1, Y0, Y1, Z0, Z1, rx, ry, rz] = CellOf(p, in);
    for (int k = 0; k < p.outputs; ++k) {
        const auto d00 = ModelBlend(g[X0 + Y0 + Z0 + k], g[X1 + Y0 + Z0 + k], rx);
        const auto d01 = ModelBlend(g[X0 + Y0 + Z1 + k], g[X1 + Y0 + Z1 + k], rx);
        const auto d10 = ModelBlend(g[X0 + Y1 + Z0 + k], g[X1 + Y1 + Z0 + k], rx);
        const auto d11 = ModelBlend(g[X0 + Y1 + Z1 + k], g[X1 + Y1 + Z1 + k], rx);
        // The z blend comes last and joins the two faces: d00 and d10 lie at Z0, d01 and d11 at
        // Z1.
        out[k] = ModelBlend(ModelBlend(d00, d10, ry), ModelBlend(d01, d11, ry), rz);
    }
}

// The six tetrahedra written out case by case.
void ModelTetrahedral(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* g)
{
    const auto [X0, X1, Y0, Y1, Z0, Z1, rx, ry, rz] = CellOf(p, in);
    // Each pair is one edge of a path from the lower corner o to the opposite corner: a1 - b1 is
    // the step along X, a2 - b2 along Y and a3 - b3 along Z.
    std::int64_t a1, b1, a2, b2, a3, b3;
    const std::int64_t o = X0 + Y0 + Z0;
    // The path steps first along the input with the largest fraction. For rx = 0xC000, ry =
    // 0x8000, rz = 0x4000 it goes o, X1, X1+Y1, X1+Y1+Z1. Where fractions tie, the neighbouring
    // cases give the same sum, so the order of the tests does not affect the result.
    if (rx >= ry && ry >= rz) {
        a1 = X1 + Y0 + Z0, b1 = o, a2 = X1 + Y1 + Z0, b2 = X1 + Y0 + Z0, a3 = X1 + Y1 + Z1, b3 = X1 + Y1 + Z0;
    } else if (rx >= rz && rz >= ry) {
        a1 = X1 + Y0 + Z0, b1 = o, a2 = X1 + Y1 + Z1, b2 = X1 + Y0 + Z1, a3 = X1 + Y0 + Z1, b3 = X1 + Y0 + Z0;
    } else if (rz >= rx && rx >= ry) {
        a1 = X1 + Y0 + Z1, b1 = X0 + Y0 + Z1, a2 = X1 + Y1 + Z1, b2 = X1 + Y0 + Z1, a3 = X0 + Y0 + Z1, b3 = o;
    } else if (ry >= rx && rx >= rz) {
        a1 = X1 + Y1 + Z0, b1 = X0 + Y1 + Z0, a2 = X0 + Y1 + Z0, b2 = o, a3 = X1 + Y1 + Z1, b3 = X1 + Y1 + Z0;
    } else if (ry >= rz && rz >= rx) {
        a1 = X1 + Y1 + Z1, b1 = X0 + Y1 + Z1, a2 = X0 + Y1 + Z0, b2 = o, a3 = X0 + Y1 + Z1, b3 = X0 + Y1 + Z0;
    } else {
        // What is left here is rz > ry > rx: the path steps along Z, then Y, then X.
        a1 = X1 + Y1 + Z1, b1 = X0 + Y1 + Z1, a2 = X0 + Y1 + Z1, b2 = X0 + Y0 + Z1, a3 = X0 + Y0 + Z1, b3 = o;
    }
    for (int k = 0; k < p.outputs; ++k) {
        const std::int64_t c0 = g[o + k];
        // The three products are summed exactly and rounded once, unlike the trilinear model,
        // which rounds at every blend.
        const std::int64_t s = (std::int64_t(g[a1 + k]) - g[b1 + k]) * rx + (std::int64_t(g[a2 + k]) - g[b2 + k]) * ry
                               + (std::int64_t(g[a3 + k]) - g[b3 + k]) * rz + 0x7FFF;
        // The divisor is 65535, not 65536 as in ModelBlend. On an edge from 0 to 0xFFFF a fraction
        // of 0xFFFF gives 65535 here, but 65534 in the blend. The division truncates toward zero
        // for negative sums, so a plain shift would not be equivalent.
        out[k] = std::uint16_t(c0 + s / 65535);
    }
}

// Grid values: random, with runs of the extremes so that the largest
// differences between neighbours (0 next to 0xFFFF) occur.
std::vector<std::uint16_t> RandomGrid(std::size_t n, Lcg& rng)
{
    std::vector<std::uint16_t> g(n);
    for (auto& v : g) {
        const std::uint32_t r = rng.next();
        // On average one value in eight is 0 and one in eight 0xFFFF. The rest come from bits
        // above those that made the choice.
        v = (r & 7) == 0 ? 0 : (r & 7) == 1 ? 0xFFFF : std::uint16_t(r >> 4);
    }
    return g;
}

// Inputs: random, the ends, and values on and next to grid nodes.
std::uint16_t RandomInput(Lcg& rng, int domain)
{
    // One random word serves both the choice, in its low three bits, and the value, in the bits
    // above. The domain must not be zero, as the node case divides by it.
    const std::uint32_t r = rng.next();
    switch (r & 7) {
    case 0: return 0;
    case 1: return 0xFFFF;
    case 2: {
        const std::uint32_t node = (r >> 3) % std::uint32_t(domain + 1);
        const int nudge = int((r >> 20) % 3) - 1;
        // The nudge is -1, 0 or 1. With domain 16 and node 8 the base is 32767, so the input is
        // one of 32766 to 32768. The clamp stops the first node from wrapping to 0xFFFF and the
        // last from wrapping to 0.
        return std::uint16_t(std::clamp<std::int64_t>(std::int64_t(node) * 65535 / domain + nudge, 0, 0xFFFF));
    }
    default: return std::uint16_t(r >> 3);
    }
}

#if defined(__SSE2__)
// The eight-lane blend against the model for every combination of edge
// values (where the carry and the sign of the difference change) and random
// ones.
TEST(GridKernels, EightLaneBlendMatchesTheModel)
{
    // Eight values in three nested loops give 512 triples. The fraction varies fastest, so each
    // batch of eight lanes holds one lo/hi pair with all eight fractions.
    const std::uint16_t edges[] = {0, 1, 2, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    std::vector<std::uint16_t> lo, hi, frac;
    for (std::uint16_t a : edges)
        for (std::uint16_t b : edges)
            for (std::uint16_t f : edges) {
                lo.push_back(a);
                hi.push_back(b);
                frac.push_back(f);
            }
    Lcg rng(3);
    // The total of 200512 triples is a multiple of eight, so the loop below leaves no remainder
    // untested.
    for (int i = 0; i < 200000; ++i) {
        lo.push_back(rng.word());
        hi.push_back(rng.word());
        frac.push_back(rng.word());
    }
    for (std::size_t i = 0; i + 8 <= lo.size(); i += 8) {
        // The unaligned load is needed because a vector of 16-bit values does not promise 16-byte
        // alignment.
        const auto load = [&](const std::vector<std::uint16_t>& v) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.data() + i));
        };
        std::uint16_t got[8];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(got), Kernels::Blend8(load(lo), load(hi), load(frac)));
        for (std::size_t k = 0; k < 8; ++k)
            ASSERT_EQ(got[k], ModelBlend(lo[i + k], hi[i + k], frac[i + k]))
                << lo[i + k] << " " << hi[i + k] << " " << frac[i + k];
    }
}
#endif

TEST(GridKernels, TrilinearAndTetrahedralMatchTheModel)
{
    Lcg rng(2024);
    // Two points is the smallest grid, a single cell in which every input but 0xFFFF lies between
    // the same two nodes.
    for (int points : {2, 3, 9, 17, 33})
        for (int outputs : {1, 2, 3, 4, 5, 8}) {
            CLutParams p;
            ASSERT_TRUE(p.Set(points, 3, outputs, true));
            const std::vector<std::uint16_t> grid = RandomGrid(p.GridValues(), rng);
            for (int i = 0; i < 3000; ++i) {
                // Sixteen wide although three inputs are used: the in-place runs below copy it to
                // a buffer that also receives up to eight outputs.
                std::uint16_t in[16] = {};
                for (int c = 0; c < 3; ++c)
                    in[c] = RandomInput(rng, p.domain);
                // Cleared in full and compared in full, so a kernel that writes beyond its output
                // count fails as well.
                std::uint16_t want[16] = {}, got[16] = {}, same[16] = {};
                ModelTrilinear(p, in, want, grid.data());
                InterpTrilinear16(p, in, got, grid.data());
                ASSERT_EQ(0, std::memcmp(want, got, sizeof got)) << "trilinear " << points << "/" << outputs;
                // The output may be the input.
                std::memcpy(same, in, sizeof in);
                // In place, a kernel must have taken what it needs from the inputs before it
                // stores the first output.
                InterpTrilinear16(p, same, same, grid.data());
                // Only the outputs are compared here. With one or two outputs the later slots
                // still hold input values.
                ASSERT_EQ(0, std::memcmp(want, same, 2 * std::size_t(outputs)));

                // The buffers are not cleared again. After the checks above, the slots past the
                // outputs are still zero in both, so the full comparison stays valid.
                ModelTetrahedral(p, in, want, grid.data());
                InterpTetrahedral16(p, in, got, grid.data());
                ASSERT_EQ(0, std::memcmp(want, got, sizeof got)) << "tetrahedral " << points << "/" << outputs;
                std::memcpy(same, in, sizeof in);
                InterpTetrahedral16(p, same, same, grid.data());
                ASSERT_EQ(0, std::memcmp(want, same, 2 * std::size_t(outputs)));
            }
        }
}

// A table with input curves in front of its grid runs the curves and the
// interpolation inline; the same table evaluated stage by stage through the
// model must agree, for both interpolations and any output count.
TEST(GridKernels, CurvesAndGridTablesMatchTheModel)
{
    Lcg rng(77);
    sToneCurve curves[3];
    // The sRGB decoding curve: x / 12.92 below 0.04045, and (x / 1.055 + 0.055 / 1.055) to the
    // power 2.4 from there on.
    const float srgb[5] = {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f};
    const float g18 = 1.8f;
    // The three table sizes differ, so the inline look-up has to use each curve's own domain:
    // 4095, 256 and 1.
    curves[0] = sToneCurve(4096, 4, srgb);
    curves[1] = sToneCurve(257, 1, &g18);
    curves[2] = sToneCurve(2, 1, &g18); // two entries: a straight line
    for (bool tetrahedral : {false, true})
        for (int outputs : {1, 3, 4, 6}) {
            cLUT lut(17, 3, outputs, tetrahedral);
            // Random values replace the grid before Update, so neighbouring nodes differ sharply
            // and a wrong cell or fraction is unlikely to go unnoticed.
            lut.grid = RandomGrid(lut.grid.size(), rng);
            lut.SetCurves(LutCurves_Input, curves);
            ASSERT_TRUE(lut.Update());
            for (int i = 0; i < 3000; ++i) {
                std::uint16_t in[16] = {};
                // 16 is the domain of the 17-point grid. The value still goes through its input
                // curve before it reaches the grid.
                for (int c = 0; c < 3; ++c)
                    in[c] = RandomInput(rng, 16);
                std::uint16_t v[3];
                for (int c = 0; c < 3; ++c)
                    v[c] = ModelCurve(lut.inputCurves[c].table, in[c]);
                std::uint16_t want[16] = {}, got[16] = {};
                if (tetrahedral)
                    ModelTetrahedral(lut.gridParams, v, want, lut.grid.data());
                else
                    ModelTrilinear(lut.gridParams, v, want, lut.grid.data());
                // The raw inputs go in here, not v: Eval16 has to apply the curves itself.
                lut.Eval16(in, got);
                ASSERT_EQ(0, std::memcmp(want, got, sizeof got)) << tetrahedral << " " << outputs;
            }
            // Switching the interpolation afterwards is followed too.
            lut.SetTetrahedral(!tetrahedral);
            // No Update call follows SetTetrahedral, so the new setting must reach Eval16 by
            // itself. The model chosen below is therefore the opposite of the one above.
            for (int i = 0; i < 200; ++i) {
                std::uint16_t in[3] = {rng.word(), rng.word(), rng.word()};
                std::uint16_t v[3];
                for (int c = 0; c < 3; ++c)
                    v[c] = ModelCurve(lut.inputCurves[c].table, in[c]);
                std::uint16_t want[16] = {}, got[16] = {};
                if (!tetrahedral)
                    ModelTetrahedral(lut.gridParams, v, want, lut.grid.data());
                else
                    ModelTrilinear(lut.gridParams, v, want, lut.grid.data());
                lut.Eval16(in, got);
                ASSERT_EQ(0, std::memcmp(want, got, sizeof got)) << "switched " << tetrahedral << " " << outputs;
            }
        }
}

// ---- bound loops against the generic loop --------------------------------------------

cProfile::ptr_t WideRGB()
{
    sCIExyY white{};
    // On failure the caller gets an empty pointer.
    if (!WhitePointFromTemp(white, 6504))
        return {};
    // Red and blue sit where sRGB has them; green at 0.21, 0.71 instead of 0.30, 0.60 makes the
    // gamut wider.
    const sChromaticity wide{{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const float gamma = 2.2f;
    const sToneCurve curve(256, 1, &gamma);
    const sToneCurve curves[3] = {curve, curve, curve};
    return CreateRGBProfile(&white, &wide, curves);
}

cProfile::ptr_t Gray22()
{
    const float gamma = 2.2f;
    const sToneCurve curve(256, 1, &gamma);
    const sCIExyY d50 = XYZToxyY(D50XYZ);
    return CreateGrayProfile(&d50, &curve);
}

// The matrix-shaper chain's evaluation written as plain loops, against the
// chain's own (unrolled) evaluation, for three and one outputs.
template <int Inputs, int Outputs>
void ModelShaperChain(const sShaperChain& ch, const std::uint16_t* in, std::uint16_t* out)
{
    // The stored white replaces the computed result only if every input is exactly 0xFFFF; a
    // single 0xFFFE takes the normal path.
    if (ch.fixWhite) {
        bool isWhite = true;
        for (int c = 0; c < Inputs; ++c)
            isWhite = isWhite && in[c] == 0xFFFF;
        if (isWhite) {
            // Three values are written even for one output, in line with the tail of the function,
            // so out needs room for three in both cases.
            std::copy(ch.white, ch.white + 3, out);
            return;
        }
    }
    float lin[Inputs];
    for (int c = 0; c < Inputs; ++c) {
        const unsigned v = in[c];
        // The upper 12 bits pick the entry and the lower 4 the position up to the next one: 0x1238
        // reads entry 0x123 with a fraction of 8/16. As t[1] is read too, an input of 0xFFFF needs
        // entry 4096, so the table must hold 4097 values.
        const float* t = ch.inputCurves[c].data() + (v >> 4);
        lin[c] = t[0] + (t[1] - t[0]) * (float(v & 15u) * (1.0f / 16.0f));
    }
    for (int o = 0; o < Outputs; ++o) {
        // Rows are three floats apart for any output count.
        const float* m = ch.matrix + 3 * o;
        float y = ch.offset[o];
        // Floats round at every addition, so the order, offset first and then the inputs in turn,
        // can decide the last bit of y.
        for (int c = 0; c < Inputs; ++c)
            y += m[c] * lin[c];
        // Limits y to OutputFloor..1. The comparison is written so that a NaN also ends at the
        // floor, which keeps the table index below in range.
        y = y > sShaperChain::OutputFloor ? (y < 1.0f ? y : 1.0f) : sShaperChain::OutputFloor;
        std::uint32_t bits;
        // Copying the bits reads the float as an integer without breaking the aliasing rules.
        std::memcpy(&bits, &y, sizeof bits);
        // The bits of positive floats grow with their value, so their distance from the floor can
        // serve as an index. Each halving of y covers the same number of entries, which makes the
        // steps finer towards black. A y below the floor would wrap this unsigned difference to a
        // huge index.
        const std::uint32_t rel = bits - sShaperChain::OutputFloorBits;
        const float* t = ch.outputCurves[o].data() + (rel >> sShaperChain::OutputShift);
        // The bits below OutputShift are the position between two entries, scaled to 0..1.
        const float f = float(rel & ((1u << sShaperChain::OutputShift) - 1u))
                        * (1.0f / float(1u << sShaperChain::OutputShift));
        const float d = t[0] + (t[1] - t[0]) * f;
        // Adding a half before the cast rounds to nearest, which holds for values that are not
        // negative: 65534.6 becomes 65535.
        out[o] = std::uint16_t(int(d + 0.5f));
    }
    // A single output is repeated in all three slots, and the test compares all three.
    if (Outputs == 1)
        out[1] = out[2] = out[0];
}

TEST(ShaperChain, EvaluationMatchesThePlainLoops)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t wide = WideRGB();
    const cProfile::ptr_t gray = Gray22();
    Lcg rng(31);
    // Road 0 goes to the wide RGB profile with three outputs, road 1 to the gray one with a single
    // output.
    for (int road = 0; road < 2; ++road) {
        cXForm x;
        CreateTransform(x, srgb.get(), Formats::RGB16, road ? gray.get() : wide.get(),
                        road ? Formats::Gray16 : Formats::RGB16, 0, sXFormOptions{});
        ASSERT_TRUE(x.IsValid());
        // The chain is called directly below, so it must really have been built for this pair of
        // profiles.
        ASSERT_TRUE(x.ShaperChain.IsValid());
        for (int i = 0; i < 300000; ++i) {
            std::uint16_t in[3] = {rng.word(), rng.word(), rng.word()};
            // Random words would hardly ever hit exact white, so the first 500 rounds force it.
            // The next 500 are neutrals in steps of 131, the last being 499 * 131 = 65369, which
            // still fits 16 bits.
            if (i < 1000)
                in[0] = in[1] = in[2] = std::uint16_t(i < 500 ? 0xFFFF : (i - 500) * 131);
            std::uint16_t want[3] = {}, got[3] = {};
            if (road) {
                ModelShaperChain<3, 1>(x.ShaperChain, in, want);
                x.ShaperChain.EvalT<3, 1>(in, got);
            } else {
                ModelShaperChain<3, 3>(x.ShaperChain, in, want);
                x.ShaperChain.EvalT<3, 3>(in, got);
            }
            ASSERT_EQ(0, std::memcmp(want, got, sizeof got)) << road << " " << in[0] << " " << in[1] << " " << in[2];
        }
    }
}


cProfile::ptr_t Lab()
{
    const sCIExyY d50 = XYZToxyY(D50XYZ);
    return CreateLabProfile(&d50);
}

// The common layouts of each colour space.
std::vector<CMMFormat> LayoutsOf(int space)
{
    switch (space) {
    case CMMSpace_RGB:
        return {Formats::RGB8, Formats::RGBA8, Formats::BGRA8, Formats::BGR8, Formats::RGB16, Formats::RGBA16};
    case CMMSpace_CMYK: return {Formats::CMYK8, Formats::CMYK16};
    case CMMSpace_Gray: return {Formats::Gray8, Formats::Gray16};
    default: return {Formats::Lab16};
    }
}

struct sPairCase {
    const char* name;
    // A function rather than a profile, so that each profile is created while the test runs.
    cProfile::ptr_t (*input)();
    // Must be the space of the profile that the function beside it creates, because it selects the
    // layouts to run.
    int inSpace;
    cProfile::ptr_t (*output)();
    int outSpace;
    int intent;
    int flags;
};

std::vector<std::uint8_t> RandomBytes(std::size_t n, Lcg& rng)
{
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A 16-bit sample reaches its ends only when both its bytes do, so each end byte is drawn
        // far more often than the 1 in 256 of plain random bytes.
        const std::uint32_t r = rng.next();
        // Some whole runs of 0x00 and 0xFF give the ends of every sample type.
        b[i] = (r & 15) == 0 ? 0 : (r & 15) == 1 ? 0xFF : std::uint8_t(r >> 4);
    }
    return b;
}

// Converts through the bound loop and through the generic loop; both
// outputs start with different filler so that an unwritten byte shows.
void ExpectSameBytes(const cXForm& x, const std::vector<std::uint8_t>& src, int pixels, const std::string& what)
{
    // Built from the formats the transform holds now, so callers set InputFormat and OutputFormat
    // first.
    const cInternalProcessing proc(x);
    // Without this check a pair that lost its bound loop would compare the generic loop with
    // itself and pass.
    ASSERT_TRUE(proc.IsBound()) << what;
    const int outSize = cColorFormat(x.OutputFormat).PixelSize();
    std::vector<std::uint8_t> bound(std::size_t(pixels) * outSize, 0xA5), generic(bound.size(), 0x5A);
    proc.Convert(src.data(), bound.data(), pixels);
    // Going through the Processor base of the same object reaches the generic loop, so both runs
    // share one set-up.
    static_cast<const cInternalProcessing::Processor&>(proc).Process(src.data(), generic.data(), pixels, x);
    // Whole pixels are compared, including alpha bytes. A failure here leaves only this helper;
    // the caller carries on unless it asks HasFatalFailure.
    ASSERT_EQ(0, std::memcmp(bound.data(), generic.data(), bound.size())) << what;
}

TEST(BoundLoops, EveryCommonLayoutMatchesTheGenericLoop)
{
    const sPairCase cases[] = {
        {"sRGB to press CMYK", &CreateSRGBProfile, CMMSpace_RGB, &CreateCMYKProfile, CMMSpace_CMYK, 0, 0},
        {"sRGB to press CMYK, grid only", &CreateSRGBProfile, CMMSpace_RGB, &CreateCMYKProfile, CMMSpace_CMYK, 1,
         XFormFlag_NoPrelinearisation},
        {"sRGB to wide RGB", &CreateSRGBProfile, CMMSpace_RGB, &WideRGB, CMMSpace_RGB, 0, 0},
        {"sRGB to wide RGB, white not fixed", &CreateSRGBProfile, CMMSpace_RGB, &WideRGB, CMMSpace_RGB, 1,
         XFormFlag_NoWhiteFix},
        {"sRGB to wide RGB, stage by stage", &CreateSRGBProfile, CMMSpace_RGB, &WideRGB, CMMSpace_RGB, 1,
         XFormFlag_NoPrecalc},
        {"Lab to sRGB", &Lab, CMMSpace_Lab, &CreateSRGBProfile, CMMSpace_RGB, 1, 0},
        {"Lab to sRGB, grid only", &Lab, CMMSpace_Lab, &CreateSRGBProfile, CMMSpace_RGB, 1,
         XFormFlag_NoPrelinearisation},
        {"sRGB to Lab", &CreateSRGBProfile, CMMSpace_RGB, &Lab, CMMSpace_Lab, 1, 0},
        {"press CMYK to sRGB", &CreateCMYKProfile, CMMSpace_CMYK, &CreateSRGBProfile, CMMSpace_RGB, 0, 0},
        {"press CMYK to press CMYK, black kept", &CreateCMYKProfile, CMMSpace_CMYK, &CreateCMYKProfile,
         CMMSpace_CMYK, 0, XFormFlag_PreserveBlackOnly},
        {"gray to sRGB", &Gray22, CMMSpace_Gray, &CreateSRGBProfile, CMMSpace_RGB, 0, 0},
        {"sRGB to gray", &CreateSRGBProfile, CMMSpace_RGB, &Gray22, CMMSpace_Gray, 0, 0},
        {"sRGB to press CMYK, gamut check", &CreateSRGBProfile, CMMSpace_RGB, &CreateCMYKProfile, CMMSpace_CMYK, 1,
         XFormFlag_GamutCheck},
    };
    Lcg rng(4242);
    constexpr int Pixels = 4099; // odd, so that no loop count lines up
    for (const sPairCase& c : cases) {
        const cProfile::ptr_t in = c.input(), out = c.output();
        ASSERT_TRUE(in && out) << c.name;
        const std::vector<CMMFormat> ins = LayoutsOf(c.inSpace), outs = LayoutsOf(c.outSpace);
        sXFormOptions options;
        options.Flags = c.flags;
        // The gamut check needs a profile to check against; the other cases leave Proofing unset.
        if (c.flags & XFormFlag_GamutCheck)
            options.Proofing = CreateCMYKProfile();
        cXForm x;
        // Created once per case. Only the formats change afterwards, which works because the
        // layouts in a list share one colour space, so the colour arithmetic stays the same and
        // just the packing differs.
        CreateTransform(x, in.get(), ins[0], out.get(), outs[0], c.intent, options);
        ASSERT_TRUE(x.IsValid()) << c.name;
        for (CMMFormat fi : ins)
            for (CMMFormat fo : outs) {
                x.InputFormat = fi;
                x.OutputFormat = fo;
                const std::vector<std::uint8_t> src =
                    RandomBytes(std::size_t(Pixels) * cColorFormat(fi).PixelSize(), rng);
                ExpectSameBytes(x, src, Pixels, std::string(c.name) + " " + std::to_string(fi) + " -> "
                                                    + std::to_string(fo));
            }
    }
}

// Every 8-bit RGB colour, for the two everyday roads: a precalculated grid
// (tetrahedral, with prelinearisation curves) and two matrix-shaper profiles
// (a shaper chain, white fixed); both look their per-value work up.
TEST(BoundLoops, WholeEightBitCube)
{
    struct {
        cProfile::ptr_t (*output)();
        CMMFormat in, out;
    } const cases[] = {{&CreateCMYKProfile, Formats::RGB8, Formats::CMYK8},
                       {&WideRGB, Formats::BGRA8, Formats::RGBA8}};
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    for (const auto& c : cases) {
        const cProfile::ptr_t out = c.output();
        cXForm x;
        CreateTransform(x, srgb.get(), c.in, out.get(), c.out, 0, sXFormOptions{});
        ASSERT_TRUE(x.IsValid());
        const int size = cColorFormat(c.in).PixelSize();
        constexpr int Slice = 1 << 16; // one red value: every green and blue
        std::vector<std::uint8_t> src(std::size_t(Slice) * size);
        for (int r = 0; r < 256; ++r) {
            for (int i = 0; i < Slice; ++i) {
                std::uint8_t* p = src.data() + std::size_t(i) * size;
                // The slice index carries the other two channels: i = 0x12FF is green 0x12 and
                // blue 0xFF.
                const std::uint8_t rgb[3] = {std::uint8_t(r), std::uint8_t(i >> 8), std::uint8_t(i)};
                if (c.in == Formats::BGRA8) {
                    // The alpha varies from pixel to pixel, so an alpha taken from the wrong pixel
                    // or channel shows up in the output.
                    p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0], p[3] = std::uint8_t(i * 7);
                } else {
                    std::memcpy(p, rgb, 3);
                }
            }
            // Once per transform is enough, since the answer does not depend on the colours
            // converted.
            if (r == 0) {
                EXPECT_TRUE(cInternalProcessing(x).UsesByteTables());
            }
            ExpectSameBytes(x, src, Slice, "cube red " + std::to_string(r));
            // A fatal failure in the helper does not end this test, so without the check a broken
            // loop could report every remaining red value too.
            if (HasFatalFailure())
                return;
        }
    }
}

// 8-bit inputs into a three-input grid look their grid positions up, for
// either interpolation, with and without input curves, into three- and
// four-value outputs.
TEST(BoundLoops, ByteTablesFollowTheInterpolation)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t cmyk = CreateCMYKProfile();
    const cProfile::ptr_t lab = Lab();
    Lcg rng(99);
    constexpr int Pixels = 30011;
    // Two outputs, three flag settings and two interpolations make twelve transforms, each run
    // with two input layouts.
    for (bool toLab : {false, true})
        for (int flags : {0, int(XFormFlag_NoPrelinearisation), int(XFormFlag_HighResPrecalc)})
            for (bool tetrahedral : {true, false}) {
                const CMMFormat outFormat = toLab ? Formats::Lab16 : Formats::CMYK8;
                sXFormOptions options;
                options.Flags = flags;
                cXForm x;
                CreateTransform(x, srgb.get(), Formats::RGB8, toLab ? lab.get() : cmyk.get(), outFormat, 1, options);
                ASSERT_TRUE(x.IsValid());
                // The grid's own setting and the transform's evaluator have to change together,
                // otherwise they would name different interpolations. An Eval that points
                // elsewhere is left as it is.
                if (!tetrahedral) {
                    x.Combined.SetTetrahedral(false);
                    if (x.Eval == &cXForm::EvalTetrahedral)
                        x.Eval = &cXForm::EvalTrilinear;
                }
                const std::string what = std::string(toLab ? "to Lab" : "to CMYK") + " flags " + std::to_string(flags)
                                         + (tetrahedral ? " tetrahedral" : " trilinear");
                for (CMMFormat in : {Formats::RGB8, Formats::BGRA8}) {
                    x.InputFormat = in;
                    // Asked again for each layout, because the processing is built anew from the
                    // current InputFormat.
                    EXPECT_TRUE(cInternalProcessing(x).UsesByteTables()) << what;
                    const std::vector<std::uint8_t> src =
                        RandomBytes(std::size_t(Pixels) * cColorFormat(in).PixelSize(), rng);
                    ExpectSameBytes(x, src, Pixels, what);
                }
            }
}

// The texture-tile members from 8-bit RGB run the evaluator inline; they
// must give what their own loop gives through the transform's Eval.
template <CMMFormat In, CMMFormat Out>
void ExpectTextureMemberSame(const cXForm::ptr_t& x, const std::vector<std::uint8_t>& src, int pixels,
                             const std::string& what)
{
    // The formats must be in place before the member is created from the transform, and they must
    // match the template arguments used for the plain loop. The transform keeps them afterwards,
    // so each call sets its own.
    x->InputFormat = In;
    x->OutputFormat = Out;
    const cProcessing::ptr_t member = DataStorage::CreateTextureTileProcessing(x);
    ASSERT_TRUE(member) << what;
    std::vector<std::uint8_t> fast(std::size_t(pixels) * cColorFormat(Out).PixelSize(), 0xA5),
        plain(fast.size(), 0x5A);
    member->Convert(src.data(), fast.data(), pixels);
    DataStorage::Detail::tStaticLoop<DataStorage::Detail::tInputConv<In>, DataStorage::Detail::tOutputConv<Out>>::
        Process(src.data(), plain.data(), pixels, *x);
    ASSERT_EQ(0, std::memcmp(fast.data(), plain.data(), fast.size())) << what;
}

TEST(BoundLoops, TextureMembersFromEightBitRGB)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    const cProfile::ptr_t wide = WideRGB();
    // Every 8-bit colour with an alpha.
    std::vector<std::uint8_t> cube(std::size_t(1) << 26);
    // The colour index is spread over the first three bytes, 0x123456 becoming 12 34 56, and the
    // fourth byte varies with it as alpha. Four bytes for each of 2^24 colours fill the 2^26 bytes
    // exactly.
    for (std::uint32_t i = 0; i < (1u << 24); ++i) {
        cube[4 * std::size_t(i)] = std::uint8_t(i >> 16);
        cube[4 * std::size_t(i) + 1] = std::uint8_t(i >> 8);
        cube[4 * std::size_t(i) + 2] = std::uint8_t(i);
        cube[4 * std::size_t(i) + 3] = std::uint8_t(i * 13);
    }
    Lcg rng(5);
    constexpr int Pixels = 20011;
    // Roads: the shaper chain (white fixed, and not), its precalculated grid
    // with and without prelinearisation curves, and that grid interpolated
    // trilinearly.
    for (int road = 0; road < 5; ++road) {
        sXFormOptions options;
        // Road 1 keeps the chain but leaves white unfixed; road 3 gives up the prelinearisation
        // curves.
        options.Flags = XFormFlag_BlackPointCompensation | (road == 1 ? XFormFlag_NoWhiteFix : 0)
                        | (road == 3 ? XFormFlag_NoPrelinearisation : 0);
        cXForm::ptr_t x(new cXForm);
        CreateTransform(*x, srgb.get(), Formats::RGBA8, wide.get(), DataStorage::TextureBGRA8, road == 1 ? 1 : 0,
                        options);
        ASSERT_TRUE(x->IsValid());
        // Emptying the chain takes it out of the choice, so the precalculated grid does the work
        // on roads 2 to 4. ChooseEvaluator has to come last, so that it sees both the missing
        // chain and the interpolation set for road 4.
        if (road >= 2) {
            x->ShaperChain = sShaperChain();
            if (road == 4)
                x->Combined.SetTetrahedral(false);
            x->ChooseEvaluator();
        }
        // Names the road in every failure message, as the three layout checks below share one
        // transform.
        const std::string what = "road " + std::to_string(road);
        // The whole cube for the chain and the grid with curves, a sample of
        // it for the other roads.
        const int pixels = road == 0 || road == 2 ? 1 << 24 : Pixels;
        // With fewer pixels than the cube holds, only its first colours are read, those with red
        // 0.
        ExpectTextureMemberSame<Formats::RGBA8, Formats::BGRA8>(x, cube, pixels, what + " cube");
        const std::vector<std::uint8_t> rgb = RandomBytes(std::size_t(Pixels) * 3, rng);
        ExpectTextureMemberSame<Formats::RGB8, Formats::BGR8>(x, rgb, Pixels, what + " RGB8");
        const std::vector<std::uint8_t> bgra = RandomBytes(std::size_t(Pixels) * 4, rng);
        ExpectTextureMemberSame<Formats::BGRA8, Formats::BGRA8>(x, bgra, Pixels, what + " BGRA8");
    }
}

// Layouts outside the common set keep the generic loop.
TEST(BoundLoops, OtherLayoutsStayGeneric)
{
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    cXForm x;
    // The float input is what rules out binding here; the RGB8 output is one of the common
    // layouts.
    CreateTransform(x, srgb.get(), Formats::RGBF, srgb.get(), Formats::RGB8, 0, sXFormOptions{});
    ASSERT_TRUE(x.IsValid());
    EXPECT_FALSE(cInternalProcessing(x).IsBound());
    // BoundLoop is asked with a pair of formats alone, without a transform, and answers nullptr
    // when it has no loop for them.
    EXPECT_EQ(cInternalProcessing::BoundLoop(Formats::RGB8, MakeCMMFormat(CMMSpace_RGB, 3, 0, CMMSample_UInt8, false,
                                                                          true)),
              nullptr);
    // The counterpart: a common pair must be found, so a look-up that always answered nullptr
    // would not pass.
    EXPECT_NE(cInternalProcessing::BoundLoop(Formats::Lab16, Formats::BGRA8), nullptr);
}

} // namespace
