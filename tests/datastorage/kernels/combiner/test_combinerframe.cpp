// The compositing frame shared by every blend-mode processor: normalisation,
// the two conversion tables and their saturation, the union alpha and the
// maximum where the numerator reaches it, invert_, the opacity and its
// clamping (NaN counts as 0), the record a family's term receives and the
// order of the default addend, classify4, the factory helpers, and the block
// loops (widths 0 and 1, rows 64 apart, nothing outside the block touched,
// an output sharing an input's storage, a run through applyProcessing4).
//
// Two families of the test's own serve: FrameProbe (a blend term returning
// a value the test sets and recording the record it received) and
// FrameNumerator (a whole numerator the test sets).

#include "datastorage/kernels/combiner/DataProcessing_combiner_fn_impl.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/ProcessingDriver.h"

#include "DataStorageTestSupport.h"
#include "kernels/combiner/combiner_cells.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using DataStorageTest::CriticalLog;

namespace CombinerFrameTest {

// A blend term: B is whatever the test put in value; the last record seen is
// kept.
struct ProbeTerm {
    // The value is static, so every FrameProbe member shares it and it carries over from one test
    // to the next. A test whose two alphas are both above 0 sets it first; where Da or Sa is 0 the
    // term is weighted by 0 and its value has no effect.
    static inline float value = 0.0f;
    // This is a copy of the record, written again on each call, so after a one-sample block it
    // describes that sample. It is stale if the frame did not ask the term, which happens where
    // the union alpha is 0.
    static inline CombinerSample last{};
    static inline int calls = 0;
    static float blend(const CombinerSample& s)
    {
        last = s;
        ++calls;
        return value;
    }
};

// A whole numerator, as the test sets it.
struct NumeratorTerm {
    // This takes the place of the whole sum, layer and backdrop parts included, so a test can put
    // N exactly at, just below or above the union alpha without searching for samples that give
    // it.
    static inline float value = 0.0f;
    static float numerator(const CombinerSample&) { return value; }
};

// The last addend, as the test sets it.
struct AddendTerm {
    // Only the third part of the sum is replaced; combinerNumerator still adds the backdrop and
    // layer parts itself.
    static inline float value = 0.0f;
    static float addend(const CombinerSample&) { return value; }
};

// The term is the only thing that tells this family from a real blend mode, so everything else it
// runs is the shared frame. The five codes are in the order getArgType reports them: output, x1,
// a1, x2, a2.
template <int Out, int X1, int A1, int X2, int A2>
class FrameProbe : public DataProcessing_combiner_fn<ProbeTerm, Simd::VoidFn, Out, X1, A1, X2, A2> {};

template <int Out, int X1, int A1, int X2, int A2>
class FrameNumerator : public DataProcessing_combiner_fn<NumeratorTerm, Simd::VoidFn, Out, X1, A1, X2, A2> {};

} // namespace CombinerFrameTest

namespace Ilvex::DataStorage {
// One line for each output type, since the factory test asks for the whole table. FrameNumerator
// has no such line: its three members are instantiated by the new expressions in numerator().
ILVEX_INSTANTIATE_COMBINER_OUT(CombinerFrameTest::FrameProbe, ChannelType_UInt8);
ILVEX_INSTANTIATE_COMBINER_OUT(CombinerFrameTest::FrameProbe, ChannelType_UInt16);
ILVEX_INSTANTIATE_COMBINER_OUT(CombinerFrameTest::FrameProbe, ChannelType_Float);
} // namespace Ilvex::DataStorage

namespace {

using namespace CombinerFrameTest;
using namespace CombinerTest;

// NaN compares unequal even to itself, so an expected NaN has to be checked through its bits or
// with std::isnan, never with a plain EXPECT_EQ on floats.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// x1 is passed twice because the backdrop alpha must have the type of x1; a mismatch is fatal in
// the factory. Four codes therefore name a member, and the tests that need a mismatch call
// createCombinerProcessing directly.
BaseDataProcessing::ptr_t probe(int out, int x1, int x2, int a2)
{
    return createCombinerProcessing<FrameProbe>(ChannelType(out), ChannelType(x1), ChannelType(x1), ChannelType(x2),
                                                ChannelType(a2));
}

// A numerator member over 8-bit inputs (the whole table is the probe's).
BaseDataProcessing::ptr_t numerator(int out)
{
    // Template arguments must be constants, so the run-time code is turned into a type by
    // branches. A code other than U8 or U16 ends in the float member.
    if (out == U8)
        return BaseDataProcessing::ptr_t(new FrameNumerator<U8, U8, U8, U8, U8>);
    if (out == U16)
        return BaseDataProcessing::ptr_t(new FrameNumerator<U16, U8, U8, U8, U8>);
    return BaseDataProcessing::ptr_t(new FrameNumerator<F, U8, U8, U8, U8>);
}

// ---------------------------------------------------------------------------
// Worked values

// x1 200, a1 128, x2 50, a2 255 (8-bit) with B = 0.6.
TEST(CombinerFrame, WorkedExampleByOutputTypeOpacityAndInvert)
{
    // For the first rows Da = 128/255 = 0.50196, Sa = 1 and Ao = 1. N = Cb Da (1 - Sa) + Cs Sa (1
    // - Da) + B Da Sa = 0 + 0.09766 + 0.30118 = 0.39883, and 0.39883 x 255 = 101.7 rounds to 102.
    // At opacity 0.5 Sa becomes 0.5, so N = 0.39626, Ao = 0.75098 and the quotient is 0.52766.
    const struct {
        int out;
        float opacity;
        bool invert;
        double expected;
    } cases[] = {
        {U8, 1.0f, false, 102},
        {U16, 1.0f, false, 26137},
        {F, 1.0f, false, floatOfBits(0x3ecc339d)}, // 0.39883128
        {U8, 1.0f, true, 76},
        {U16, 1.0f, true, 19558},
        {F, 1.0f, true, floatOfBits(0x3e98ccfe)}, // 0.29843897
        {U8, 0.5f, false, 135},
        {U16, 0.5f, false, 34580},
        {F, 0.5f, false, floatOfBits(0x3f0714c9)}, // 0.52766091
        {U8, 0.5f, true, 118},
        {U16, 0.5f, true, 30200},
        {F, 0.5f, true, floatOfBits(0x3eebf09e)}, // 0.46082014
    };
    ProbeTerm::value = 0.6f;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(typeName(c.out)) + " opacity " + std::to_string(c.opacity) +
                     (c.invert ? " inverted" : ""));
        // Each case gets a new processor, so the opacity and the invert flag of one row cannot
        // reach the next.
        auto p = probe(c.out, U8, U8, U8);
        p->setParameter(c.opacity);
        p->setInvert(c.invert);
        // With invert the colours are complemented before the blend and the result after it:
        // 55/255 and 205/255 give N = 0.70156, which is 179 in 8 bits, and 255 - 179 = 76. B
        // itself is not complemented.
        expectSample(one4(*p, {U8, 200}, {U8, 128}, {U8, 50}, {U8, 255}), c.out, c.expected);
    }
}

// The record the term sees: colours after the complement, premultiplied
// values and P, x3 0 in the four-input form.
TEST(CombinerFrame, TheTermSeesTheRecordAfterTheComplement)
{
    ProbeTerm::value = 0.6f;
    auto p = probe(F, U8, U8, U8);
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        p->setInvert(invert);
        one4(*p, {U8, 200}, {U8, 128}, {U8, 50}, {U8, 255});
        // This is a reference to the static record, not a copy, so it must be read before the next
        // one4 call overwrites it.
        const CombinerSample& s = ProbeTerm::last;
        // The complement is taken in the sample's own range before scaling: 255 - 200 = 55 and 255
        // - 50 = 205. The expected value uses the same multiplication by kRecip255 as the frame,
        // because EXPECT_EQ on floats allows no rounding difference.
        const float cb = float(invert ? 55 : 200) * kRecip255;
        const float cs = float(invert ? 205 : 50) * kRecip255;
        EXPECT_EQ(s.Cb, cb);
        EXPECT_EQ(s.Cs, cs);
        // The alphas are the same in both passes: invert touches colours only.
        EXPECT_EQ(s.Da, 0.50196081f);
        EXPECT_EQ(s.Sa, 1.0f);
        // Dc is built from the complemented colour, so it changes with invert although Da does
        // not.
        EXPECT_EQ(s.Dc, cb * 0.50196081f);
        EXPECT_EQ(s.Sc, cs);
        EXPECT_EQ(s.P, 0.50196081f);
        EXPECT_EQ(s.x3, 0.0f);
    }
    // The loop ended with invert on; the literal values below are those of the plain colours.
    p->setInvert(false);
    one4(*p, {U8, 200}, {U8, 128}, {U8, 50}, {U8, 255});
    EXPECT_EQ(ProbeTerm::last.Dc, 0.39369479f);
    EXPECT_EQ(ProbeTerm::last.Sc, 0.19607845f);

    // a1 = a2 = 128 at opacity 1: Da = Sa = 0.50196081, P = 0.25196466 and
    // Ao = 0.75195694, seen through a numerator of 0.5.
    one4(*p, {U8, 0}, {U8, 128}, {U8, 0}, {U8, 128});
    EXPECT_EQ(ProbeTerm::last.Sa, 0.50196081f);
    EXPECT_EQ(ProbeTerm::last.P, 0.25196466f);
    // With the numerator fixed, the result reveals Ao, which is not a field the test reads from
    // the record: 0.50196 + 0.50196 - 0.25196 = 0.75196, and 0.5 / 0.75196 = 0.66493.
    NumeratorTerm::value = 0.5f;
    auto n = numerator(F);
    EXPECT_EQ(one4(*n, {U8, 0}, {U8, 128}, {U8, 0}, {U8, 128}).asFloat(), 0.5f / 0.75195694f);
}

// The default addend is (B Da) Sa, in that order: here B (Da Sa) and
// (B Sa) Da give a float result one step away.
TEST(CombinerFrame, DefaultAddendIsBTimesDaThenTimesSa)
{
    // The alphas 1 and 243 are chosen so that the rounding of the product depends on the order of
    // the factors. The result is about 0.118415 and is compared by bits, since a tolerance would
    // hide a difference of one step.
    ProbeTerm::value = 0.3f;
    auto p = probe(F, U8, U8, U8);
    EXPECT_EQ(bitsOf(one4(*p, {U8, 100}, {U8, 1}, {U8, 30}, {U8, 243}).asFloat()), 0x3df283a9u);

    // The addend form is added as given, last.
    const float da = 1.0f * kRecip255, sa = 243.0f * kRecip255;
    // The parentheses matter: this must round exactly as the default addend does, or the
    // comparison with ProbeTerm's numerator below would fail.
    AddendTerm::value = (0.3f * da) * sa;
    // The record is filled by hand as the frame would fill it at opacity 1, and fields not
    // assigned stay 0. Dc, Sc and P have to agree with the colours and alphas, because the sum is
    // made from them.
    CombinerSample s{};
    s.Cb = 100.0f * kRecip255;
    s.Cs = 30.0f * kRecip255;
    s.Da = da;
    s.Sa = sa;
    s.Dc = s.Cb * da;
    s.Sc = s.Cs * sa;
    s.P = da * sa;
    ProbeTerm::value = 0.3f;
    // combinerNumerator picks its path by which member the term offers. AddendTerm has only addend
    // and ProbeTerm only blend, so equal results show that both paths share the first two parts of
    // the sum and add the last one in the same order.
    EXPECT_EQ(combinerNumerator<AddendTerm>(s), combinerNumerator<ProbeTerm>(s));
    NumeratorTerm::value = 0.125f;
    // A term with a numerator member bypasses the sum: the record is still the one filled above,
    // yet 0.125 comes back unchanged.
    EXPECT_EQ(combinerNumerator<NumeratorTerm>(s), 0.125f);
}

// ---------------------------------------------------------------------------
// Normalisation and the two tables

// a1 = 0 and an opaque layer: the result is the layer colour as a fraction.
TEST(CombinerFrame, SamplesAreFractionsOfTheirMaximum)
{
    // The integer maxima must give exactly 1.0f, not a neighbour of it, or an opaque sample would
    // leave a trace of the other side. The middle values pin the scaling: 128/255 for 8 bits and
    // 32768/65535 for 16.
    const struct {
        int x2;
        double v;
        uint32_t bits;
    } cases[] = {
        {U8, 128, 0x3f008081},   // 0.50196081
        {U16, 32768, 0x3f000080}, // 0.50000763
        {U8, 255, 0x3f800000},   // exactly 1
        {U16, 65535, 0x3f800000},
        {F, 0.25, 0x3e800000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(typeName(c.x2)) + " " + std::to_string(c.v));
        auto p = probe(F, U8, c.x2, U8);
        EXPECT_EQ(bitsOf(one4(*p, {U8, 0}, {U8, 0}, {c.x2, c.v}, {U8, 255}).asFloat()), c.bits);
    }
}

// With a1 = 0 and an opaque layer Ao is 1 and the quotient is x2 itself, so a float x2 feeds the
// output table directly. Truncation without the added half would give 63 and 16383 here.
TEST(CombinerFrame, TableBRoundsHalfUp)
{
    // A quotient of exactly 0.25: 63.75 + 0.5 and 16383.75 + 0.5 truncated.
    for (int out : {U8, U16, F}) {
        SCOPED_TRACE(typeName(out));
        auto p = probe(out, U8, F, U8);
        expectSample(one4(*p, {U8, 0}, {U8, 0}, {F, 0.25}, {U8, 255}), out,
                     out == U8 ? 64 : out == U16 ? 16384 : 0.25);
    }
}

// Both alphas 0: x1 (as after the complement) through table A, complemented
// again under invert_.
TEST(CombinerFrame, ZeroUnionAlphaCopiesX1ThroughTableA)
{
    // The inverted column goes through table A between two complements, so it can differ from the
    // plain one. 16-bit 128 becomes 65407, which table A maps to 254, and 255 - 254 = 1, while
    // plain 128 gives 0. For floats 1 - 1e-9 rounds to 1, so the second complement gives 0. NaN
    // becomes 0 in the table, hence 255 after the complement.
    const struct {
        int x1;
        double v;
        int out;
        double plain, inverted;
    } cases[] = {
        {U8, 77, U16, 19789, 19789},
        {U16, 127, U8, 0, 0},
        {U16, 128, U8, 0, 1},
        {U16, 129, U8, 0, 1},
        {U16, 130, U8, 1, 1},
        {U16, 32768, U8, 127, 128},
        {U16, 65535, U8, 255, 255},
        {F, 0.5, U8, 128, 127},
        {F, 0.5, U16, 32768, 32767},
        {F, 0.3, U8, 77, 76},
        {U8, 77, F, floatOfBits(0x3e9a9a9b), floatOfBits(0x3e9a9a9a)},     // 0.301960796, 0.301960766
        {U16, 128, F, floatOfBits(0x3b000080), floatOfBits(0x3b000100)},   // 0.0019531548, 0.0019531846
        {F, 1e-9, F, 1e-9f, 0.0},
        {U8, 200, U8, 200, 200},
        {U16, 40000, U16, 40000, 40000},
        // Floats outside 0..1 saturate in an integer output, and a float
        // result is never -0.0.
        {F, 2.0, U8, 255, 255},
        {F, -0.5, U16, 0, 0},
        {F, kNaN, U8, 0, 255},
        {F, -0.0, F, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        for (bool invert : {false, true}) {
            SCOPED_TRACE(std::string(typeName(c.x1)) + " " + std::to_string(c.v) + " to " + typeName(c.out) +
                         (invert ? " inverted" : ""));
            auto p = probe(c.out, c.x1, U8, U8);
            p->setInvert(invert);
            // The counter is cleared for each pass, so the check below speaks of this one sample.
            // The layer colour 99 must not show in the result either.
            ProbeTerm::calls = 0;
            expectSample(one4(*p, {c.x1, c.v}, {c.x1, 0}, {U8, 99}, {U8, 0}), c.out,
                         invert ? c.inverted : c.plain);
            EXPECT_EQ(ProbeTerm::calls, 0) << "the term is not asked where Ao is 0";
        }
    }
}

// ---------------------------------------------------------------------------
// One side transparent

TEST(CombinerFrame, OpaqueBackdropUnderTransparentLayerKeepsEveryX1)
{
    // With Sa = 0 and Da = 1 the sum is N = Cb, Ao is 1 and B is weighted by 0. An arbitrary B of
    // 0.7 would show up at once if it leaked into the result.
    ProbeTerm::value = 0.7f;
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        {
            auto p = probe(U8, U8, U8, U8);
            p->setInvert(invert);
            // The row holds every 8-bit value, so the way to float and back is checked in full.
            // The output starts at 0xCD to make a position that was not written visible.
            std::vector<uint8_t> x1(256), a1(256, 255), x2(256, 17), a2(256, 0), out(256, 0xCD);
            for (int v = 0; v < 256; ++v)
                x1[size_t(v)] = uint8_t(v);
            // A width above 64 works here because the block has one row; with more rows, 64
            // samples apart, they would overlap.
            p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(256, 1), 0);
            EXPECT_EQ(out, x1);
        }
        {
            // The 16-bit pass mixes in an 8-bit x2, so the planes have different sample sizes and
            // each must be stepped by its own type.
            auto p = probe(U16, U16, U8, U16);
            p->setInvert(invert);
            std::vector<uint16_t> x1(65536), a1(65536, 65535), a2(65536, 0), out(65536, 0xCDCD);
            std::vector<uint8_t> x2(65536, 17);
            for (int v = 0; v < 65536; ++v)
                x1[size_t(v)] = uint16_t(v);
            p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(65536, 1), 0);
            EXPECT_EQ(out, x1);
        }
        auto p = probe(F, F, U8, U8);
        p->setInvert(invert);
        for (float v : {0.3f, 0.999f, 1e-9f}) {
            // Two complements in float do not always restore the value: 1.0f - v is rounded, and
            // the second subtraction keeps that rounding. The expected value repeats the same two
            // steps.
            const float expected = invert ? 1.0f - (1.0f - v) : v;
            EXPECT_EQ(one4(*p, {F, v}, {F, 1.0}, {U8, 17}, {U8, 0}).asFloat(), expected) << v;
        }
        // For 1e-9 the loss is total: 1 - 1e-9 rounds to 1.0f, so the inverted result is 0.
        EXPECT_EQ(one4(*p, {F, 1e-9}, {F, 1.0}, {U8, 17}, {U8, 0}).asFloat(), invert ? 0.0f : 1e-9f);
    }
}

TEST(CombinerFrame, TransparentBackdropShowsEveryX2)
{
    ProbeTerm::value = 0.7f;
    // Opacity scales the layer's alpha but not its colour. At 0.5 over a transparent backdrop N =
    // Cs x 0.5 and Ao = 0.5, so the quotient is Cs again and every x2 must survive the division,
    // not only at full opacity.
    for (float opacity : {1.0f, 0.5f}) {
        for (bool invert : {false, true}) {
            SCOPED_TRACE(std::string(invert ? "inverted" : "plain") + " opacity " + std::to_string(opacity));
            {
                auto p = probe(U8, U8, U8, U8);
                p->setParameter(opacity);
                p->setInvert(invert);
                std::vector<uint8_t> x1(256, 91), a1(256, 0), x2(256), a2(256, 255), out(256, 0xCD);
                for (int v = 0; v < 256; ++v)
                    x2[size_t(v)] = uint8_t(v);
                p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(256, 1), 0);
                EXPECT_EQ(out, x2);
            }
            {
                auto p = probe(U16, U16, U16, U8);
                p->setParameter(opacity);
                p->setInvert(invert);
                std::vector<uint16_t> x1(65536, 91), a1(65536, 0), x2(65536), out(65536, 0xCDCD);
                std::vector<uint8_t> a2(65536, 255);
                for (int v = 0; v < 65536; ++v)
                    x2[size_t(v)] = uint16_t(v);
                p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(65536, 1), 0);
                EXPECT_EQ(out, x2);
            }
        }
    }
    auto p = probe(F, U8, F, U8);
    for (float v : {0.0f, 0.3f, 0.999f, 1e-9f, 1.0f})
        EXPECT_EQ(one4(*p, {U8, 91}, {U8, 0}, {F, v}, {U8, 255}).asFloat(), v);
}

// ---------------------------------------------------------------------------
// The numerator against the union alpha

TEST(CombinerFrame, NumeratorAtOrAboveTheUnionAlphaGivesTheMaximum)
{
    // Both alphas are 255 in this test, so Ao is exactly 1 and N can be compared with it directly.
    // 0.99999994f is the largest float below 1: it takes the division and stays as it is in a
    // float output, but still rounds to the maximum in the integer ones.
    const struct {
        float n;
        double u8, u16, f;
    } cases[] = {
        {1.0f, 255, 65535, 1.0},           // N = Ao = 1
        {1.5f, 255, 65535, 1.0},           // above: the maximum, not 1.5
        {0.99999994f, 255, 65535, 0.99999994f},
        {-0.25f, 0, 0, -0.25},             // below 0: integers saturate, a float stays
        {-0.0f, 0, 0, 0.0},                // never -0.0
        {kNaN, 0, 0, kNaN},
    };
    for (const auto& c : cases) {
        NumeratorTerm::value = c.n;
        for (int out : {U8, U16, F}) {
            SCOPED_TRACE(std::to_string(c.n) + " to " + typeName(out));
            auto p = numerator(out);
            const double expected = out == U8 ? c.u8 : out == U16 ? c.u16 : c.f;
            const Cell got = one4(*p, {U8, 10}, {U8, 255}, {U8, 20}, {U8, 255});
            if (out == F && std::isnan(expected))
                EXPECT_TRUE(std::isnan(got.asFloat()));
            else
                expectSample(got, out, expected);
            // Under invert_ the maximum is complemented to 0.
            if (c.n >= 1.0f) {
                // A numerator above Ao must be brought to the maximum before the complement.
                // Otherwise 1.5 would give 1 - 1.5 = -0.5 in a float output instead of 0.
                p->setInvert(true);
                expectSample(one4(*p, {U8, 10}, {U8, 255}, {U8, 20}, {U8, 255}), out, 0);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Opacity

TEST(CombinerSetParameter, KeepsTheValueAndClampsTheOpacity)
{
    // The last column is true exactly where the clamped opacity is 0. The tiny 1e-30 is above 0,
    // so it is kept and does not count as transparent.
    const struct {
        float p;
        float opacity;
        bool always;
    } cases[] = {
        {-0.5f, 0.0f, true}, {1.5f, 1.0f, false}, {0.25f, 0.25f, false}, {kNaN, 0.0f, true},
        {-0.0f, 0.0f, true}, {0.0f, 0.0f, true},  {1.0f, 1.0f, false},   {kInf, 1.0f, false},
        {-kInf, 0.0f, true}, {1e-30f, 1e-30f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        auto p = probe(U8, U8, U8, U8);
        p->setParameter(c.p);
        // Bits are compared because EXPECT_EQ on values would reject the NaN row and would take
        // -0.0 and 0.0 for equal.
        EXPECT_EQ(bitsOf(p->parameter()), bitsOf(c.p)) << "the parameter is kept as given";
        // opacity() is read through CombinerProcessing, while the factory returns a
        // BaseDataProcessing pointer. The cast yields null for another type, and the assertion
        // stops the test before it is used.
        auto* cp = dynamic_cast<CombinerProcessing*>(p.get());
        ASSERT_NE(cp, nullptr);
        EXPECT_EQ(bitsOf(cp->opacity()), bitsOf(c.opacity)) << "never -0.0, NaN counts as 0";
        EXPECT_EQ(p->alwaysClassify(), c.always);
    }
}

// At opacity 0, and at a NaN opacity, a processed block keeps the backdrop.
TEST(CombinerFrame, ZeroAndNaNOpacityLeaveTheBackdrop)
{
    // B = 0.9 differs clearly from the backdrop's 200/255 = 0.784, so a layer that still had
    // weight would move the result. For 16 bits the expected value is 200 x 257 = 51400.
    ProbeTerm::value = 0.9f;
    for (float opacity : {0.0f, kNaN, -3.0f}) {
        for (int out : {U8, U16, F}) {
            SCOPED_TRACE(std::to_string(opacity) + " to " + typeName(out));
            auto p = probe(out, U8, U8, U8);
            p->setParameter(opacity);
            expectSample(one4(*p, {U8, 200}, {U8, 255}, {U8, 50}, {U8, 255}), out,
                         out == U8 ? 200 : out == U16 ? 200 * 257 : 200.0f * kRecip255);
        }
    }
}

// ---------------------------------------------------------------------------
// classify4 and getArgType

TEST(CombinerClassify4, BackdropWhereOpacityOrLayerAlphaIsZero)
{
    // The layer alpha is float in this member, so that -0.0 and NaN can be passed for it as well.
    FrameProbe<U8, U8, U8, U8, F> p;
    const uint8_t u8v = 7, zero8 = 0;
    const float fz = 0.0f, fnz = -0.0f, fnan = kNaN, fhalf = 0.5f;
    // Only the layer alpha decides for the backdrop: a zero there, of either sign, gives
    // Classify_Input1 even with the other pointers null. NaN is not equal to 0 and does not
    // qualify. Otherwise all four pointers are needed for Classify_Uniform, and one null is enough
    // for Classify_Process.
    const struct {
        const void *x1, *a1, *x2, *a2;
        int expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, &fz, Classify_Input1},
        {nullptr, nullptr, nullptr, &fnz, Classify_Input1},
        {&u8v, &u8v, &u8v, &fz, Classify_Input1},
        {nullptr, nullptr, nullptr, &fnan, Classify_Process},
        {&u8v, &u8v, &u8v, &fnan, Classify_Uniform},
        {&u8v, &u8v, &u8v, &fhalf, Classify_Uniform},
        {&u8v, &zero8, &u8v, nullptr, Classify_Process}, // a transparent backdrop alone is computed
        {nullptr, &zero8, nullptr, &fhalf, Classify_Process},
        {&u8v, &u8v, nullptr, &fhalf, Classify_Process},
        {nullptr, nullptr, nullptr, nullptr, Classify_Process},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        p.setParameter(0.5f);
        EXPECT_EQ(p.classify4(c.x1, c.a1, c.x2, c.a2), c.expected);
        // Opacity 0 comes before any look at the samples, so even the row with four null pointers
        // must give the backdrop. A NaN opacity has been clamped to 0 and acts alike.
        p.setParameter(0.0f);
        EXPECT_EQ(p.classify4(c.x1, c.a1, c.x2, c.a2), Classify_Input1);
        p.setParameter(kNaN);
        EXPECT_EQ(p.classify4(c.x1, c.a1, c.x2, c.a2), Classify_Input1);
    }
    // The alpha is read by its own type. A 16-bit 1 is the smallest value above 0 and already
    // prevents the shortcut; the opacity here is the default 1.
    FrameProbe<U8, U8, U8, U8, U16> q;
    const uint16_t zero16 = 0, one16 = 1;
    EXPECT_EQ(q.classify4(nullptr, nullptr, nullptr, &zero16), Classify_Input1);
    EXPECT_EQ(q.classify4(nullptr, nullptr, nullptr, &one16), Classify_Process);
}

// ---------------------------------------------------------------------------
// Factory helpers

TEST(CombinerFactory, EveryCodeSetBuildsItsMemberWithOneReference)
{
    const int codes[3] = {U8, U16, F};
    int made = 0;
    for (int out : codes)
        for (int x1 : codes)
            for (int x2 : codes)
                for (int a2 : codes) {
                    SCOPED_TRACE(std::to_string(out) + " " + std::to_string(x1) + " " + std::to_string(x2) + " " +
                                 std::to_string(a2));
                    auto p = probe(out, x1, x2, a2);
                    ASSERT_TRUE(p);
                    // The pointer returned holds the sole reference, so the processor goes away
                    // with it.
                    EXPECT_EQ(p->refCount(), 1);
                    const int expected[5] = {out, x1, x1, x2, a2};
                    for (int i = 0; i < 5; ++i)
                        EXPECT_EQ(int(p->getArgType(i)), expected[i]) << i;
                    // Valid argument indexes are 0 to 4. Both sides of the range are tried, with
                    // INT_MIN for an index check that looks only at the upper end.
                    for (int i : {5, 6, -1, INT_MIN})
                        EXPECT_EQ(int(p->getArgType(i)), 0) << i;
                    EXPECT_EQ(p->parameter(), 1.0f);
                    EXPECT_FALSE(p->invert());
                    EXPECT_EQ(dynamic_cast<CombinerProcessing&>(*p).opacity(), 1.0f);
                    EXPECT_FALSE(p->alwaysClassify());
                    ++made;
                }
    // Three codes in each of four places give 3 x 3 x 3 x 3 = 81 members; the count shows that no
    // combination was left out of the loops.
    EXPECT_EQ(made, 81);
    auto a = probe(U8, U8, U8, U8), b = probe(U8, U8, U8, U8);
    // Each call must build its own object. Opacity and invert are stored in the processor, so a
    // shared one would let one user's settings change another's result.
    EXPECT_NE(a.get(), b.get());
}

TEST(CombinerFactoryDeathTest, BackdropAlphaOfAnotherTypeIsFatalBeforeAnythingElse)
{
    // In this style the child process starts the test program anew and runs only this test,
    // instead of continuing from a plain fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(createCombinerProcessing<FrameProbe>(ChannelType(U8), ChannelType(U8), ChannelType(U16),
                                                      ChannelType(U8), ChannelType(U8)),
                 "Assert x1 channelType same as a1 channelType");
    // Several codes here are unsupported as well, yet the message must be the one about the alpha
    // type: that check comes before the codes are looked up.
    EXPECT_DEATH(createCombinerProcessing<FrameProbe>(ChannelType(5), ChannelType(U8), ChannelType(F), ChannelType(7),
                                                      ChannelType(9)),
                 "Assert x1 channelType same as a1 channelType");
}

TEST(CombinerFactory, UnsupportedCodesGiveNullAndNameOutX1X2)
{
    // The text names three codes only, so in the first row the a2 code -4 causes the failure
    // without appearing in it. The last row uses 0, which getArgType also returns for an index out
    // of range.
    const struct {
        int out, x1, x2, a2;
        const char* text;
    } cases[] = {
        {-1, -1, -1, -4, "( -1, -1, -1 ) unsupported parameters type"},
        {-4, -1, -1, -1, "( -4, -1, -1 ) unsupported parameters type"},
        {-1, -4, -1, -1, "( -1, -4, -1 ) unsupported parameters type"},
        {-2, -3, 4, -3, "( -2, -3, 4 ) unsupported parameters type"},
        {0, 0, 0, 0, "( 0, 0, 0 ) unsupported parameters type"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        // The log is opened inside the loop, before the call, so that each case sees just its own
        // message and the count of 1 also rules out a second report.
        CriticalLog log("lib.ds");
        EXPECT_FALSE(probe(k.out, k.x1, k.x2, k.a2));
        ASSERT_EQ(CriticalLog::texts().size(), 1);
        EXPECT_EQ(CriticalLog::texts().front().trimmed(), QString::fromLatin1(k.text));
    }
}

// ---------------------------------------------------------------------------
// Blocks

// Planes of exactly the samples a block spans (rows 64 apart), so that a
// read or write outside the block leaves the buffer.
template <typename T>
std::vector<T> spanPlane(int w, int h, T fill)
{
    // The last row ends at its own width: a 3 x 4 block spans 64 x 3 + 3 = 195 samples, not 256.
    // The test on w and h comes first because a height of 0 would make the sum negative and the
    // conversion to size_t enormous.
    return std::vector<T>(h > 0 && w > 0 ? size_t(64 * (h - 1) + w) : 0, fill);
}

TEST(CombinerBlocks, EmptyBlocksWriteNothingAndRowsAre64Apart)
{
    ProbeTerm::value = 0.6f;
    auto p = probe(U8, U8, U8, U8);
    std::vector<uint8_t> out(64 * 3, 0xCD), in(64 * 3, 200);
    // Negative sizes count as empty too. A loop that tested for "not equal to the end" would run
    // away on them.
    for (ISize size : {ISize(0, 3), ISize(3, 0), ISize(-1, 2), ISize(2, -1)}) {
        p->process4(out.data(), in.data(), in.data(), in.data(), in.data(), size, 0);
        EXPECT_EQ(out, std::vector<uint8_t>(64 * 3, 0xCD));
    }

    // A 3 x 4 block inside 64-sample rows: only its twelve positions change,
    // each computed from its own position in every plane.
    std::mt19937 rng(7);
    // The widths cover the edges of a row: 1, a 63 that leaves a single gap sample before the next
    // row, and 192 in one row, which runs past the 64-sample step.
    for (ISize size : {ISize(3, 4), ISize(1, 5), ISize(63, 2), ISize(64 * 3, 1)}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        auto x1 = spanPlane<uint8_t>(size.width, size.height, 0), a1 = x1, x2 = x1, a2 = x1;
        for (auto* v : {&x1, &a1, &x2, &a2})
            for (auto& s : *v)
                s = uint8_t(rng());
        // The output has 64 samples more than the inputs, all 0xCD, so a write past the last row
        // is caught as well as one in the gaps between rows.
        std::vector<uint8_t> o(x1.size() + 64, 0xCD);
        p->process4(o.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
        for (size_t k = 0; k < o.size(); ++k) {
            const bool inside = k < x1.size() && int(k % 64) < size.width;
            // For the 192 x 1 block the positions are consecutive and k % 64 says nothing about
            // being inside, so all positions up to the span count.
            const bool wide = size.width > 64 && k < x1.size();
            if (inside || wide) {
                // The expected sample comes from the same processor run on one sample, so this
                // checks addressing, not arithmetic: a plane read at the wrong offset gives a
                // different result for random data.
                const Cell c = one4(*p, {U8, double(x1[k])}, {U8, double(a1[k])}, {U8, double(x2[k])},
                                    {U8, double(a2[k])});
                ASSERT_EQ(o[k], c.bytes[0]) << k;
            } else {
                ASSERT_EQ(o[k], 0xCD) << k;
            }
        }
    }
}

// The output may be the storage of x1 or of x2 when it has that type.
TEST(CombinerBlocks, OutputMayShareAnInputsStorage)
{
    ProbeTerm::value = 0.35f;
    std::mt19937 rng(11);
    const ISize size(64 * 4, 1);
    std::vector<uint16_t> x1(256), x2(256), a1w(256), a2w(256);
    for (size_t i = 0; i < 256; ++i) {
        x1[i] = uint16_t(rng());
        x2[i] = uint16_t(rng());
        a1w[i] = uint16_t(rng());
        a2w[i] = uint16_t(rng());
    }
    auto p = probe(U16, U16, U16, U16);
    for (bool invert : {false, true}) {
        p->setInvert(invert);
        p->setParameter(0.75f);
        // The reference result is written to storage of its own, and the two shared runs below
        // must equal it. A loop that wrote a sample before it had finished reading that position,
        // or changed one still to be read, would differ.
        std::vector<uint16_t> separate(256);
        p->process4(separate.data(), x1.data(), a1w.data(), x2.data(), a2w.data(), size, 0);
        // Fresh copies are made for each pass because the shared runs overwrite them; x1 and x2
        // themselves stay intact for the second pass.
        std::vector<uint16_t> onX1 = x1, onX2 = x2;
        p->process4(onX1.data(), onX1.data(), a1w.data(), x2.data(), a2w.data(), size, 0);
        p->process4(onX2.data(), x1.data(), a1w.data(), onX2.data(), a2w.data(), size, 0);
        EXPECT_EQ(onX1, separate);
        EXPECT_EQ(onX2, separate);
    }
}

// ---------------------------------------------------------------------------
// Through the driver

// A 150 x 80 run with uniform tiles in every plane: a zero layer-alpha tile,
// an all-uniform tile and data tiles side by side must all agree with the
// per-sample frame.
TEST(CombinerDriver, ApplyProcessing4MatchesTheFrameOnEveryTileKind)
{
    ProbeTerm::value = 0.6f;
    std::mt19937 rng(3);
    const int w = 150, h = 80;
    auto random8 = [&](int, int) { return uint8_t(rng()); };
    DataChannel x1(ISize(w, h), ChannelType_UInt8), a1(ISize(w, h), ChannelType_UInt8);
    DataChannel x2(ISize(w, h), ChannelType_Float), a2(ISize(w, h), ChannelType_UInt16);
    std::vector<uint8_t> vx1(size_t(w * h)), va1(vx1.size());
    std::vector<float> vx2(vx1.size());
    std::vector<uint16_t> va2(vx1.size());
    for (size_t i = 0; i < vx1.size(); ++i) {
        vx1[i] = random8(0, 0);
        va1[i] = random8(0, 0);
        // The layer colour takes steps of 0.001 from 0 to 1, so it stays in the nominal range and
        // includes both ends.
        vx2[i] = float(rng() % 1001) / 1000.0f;
        va2[i] = uint16_t(rng());
    }
    // The last argument is the row length in bytes, hence w x 4 for the float plane and w x 2 for
    // the 16-bit one.
    setData(x1, IRect(0, 0, w, h), vx1.data(), unsigned(w));
    setData(a1, IRect(0, 0, w, h), va1.data(), unsigned(w));
    setData(x2, IRect(0, 0, w, h), vx2.data(), unsigned(w * 4));
    setData(a2, IRect(0, 0, w, h), va2.data(), unsigned(w * 2));
    // Tile (1, 0): layer alpha uniformly 0. Tile (0, 1): every plane uniform.
    const uint16_t zero16 = 0, a2u = 40000;
    const uint8_t x1u = 90, a1u = 130;
    const float x2u = 0.25f;
    fillRect(a2, IRect(64, 0, 128, 64), &zero16);
    fillRect(x1, IRect(0, 64, 64, 80), &x1u);
    fillRect(a1, IRect(0, 64, 64, 80), &a1u);
    fillRect(x2, IRect(0, 64, 64, 80), &x2u);
    fillRect(a2, IRect(0, 64, 64, 80), &a2u);
    uint16_t probe16 = 1;
    // Without these two checks the test could still pass with every tile processed sample by
    // sample, and the shortcuts for uniform tiles would go untested.
    ASSERT_TRUE(a2.isUniform(IRect(64, 0, 128, 64), &probe16));
    ASSERT_TRUE(a2.isUniform(IRect(0, 64, 64, 80), &probe16));
    // The fills changed two tiles after the vectors were written to the channels. The vectors are
    // read back so that the expected values are computed from what the driver really sees.
    vx1 = DataStorageTest::readChannel<uint8_t>(x1);
    va1 = DataStorageTest::readChannel<uint8_t>(a1);
    vx2 = DataStorageTest::readChannel<float>(x2);
    va2 = DataStorageTest::readChannel<uint16_t>(a2);

    // The opacities take the driver through different paths over the same data: at 1 and 0.6 the
    // tiles are classified by their content, while at 0 alwaysClassify is true and every tile must
    // come out as x1.
    for (float opacity : {1.0f, 0.6f, 0.0f}) {
        SCOPED_TRACE(opacity);
        auto p = probe(U8, U8, F, U16);
        p->setParameter(opacity);
        DataChannel out(ISize(w, h), ChannelType_UInt8);
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(IRect(0, 0, w, h));
        applyProcessing4(*p, target, {&x1, {0, 0}}, {&a1, {0, 0}}, {&x2, {0, 0}}, {&a2, {0, 0}});
        const auto got = DataStorageTest::readChannel<uint8_t>(out);
        for (size_t i = 0; i < got.size(); ++i) {
            // Each sample is computed alone, with no tiles involved, so a tile that took a
            // shortcut has to match what processing would have given. The 22-wide last column and
            // the 16-high last row are covered too.
            const Cell c = one4(*p, {U8, double(vx1[i])}, {U8, double(va1[i])}, {F, double(vx2[i])},
                                {U16, double(va2[i])});
            ASSERT_EQ(got[i], c.bytes[0]) << "at " << i % w << ", " << i / w;
        }
    }
}

} // namespace
