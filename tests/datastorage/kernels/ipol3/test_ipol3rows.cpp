// The portable interpolation rows against an independent per-sample model
// (64-bit integers, single-precision operations in the documented order,
// saturating round-to-nearest-even conversions): every member of the three
// sets over random and edge inputs, the row loop with guard samples, the
// lookup by type codes, worked values, saturation of out-of-range floats, and
// every 8-bit input triple of the all-8-bit members.
//
// The random inputs come from one seed, printed at the start; set
// ILVEX_TEST_SEED to replay a run.

#include "kernels/ipol3/ipol3rows_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ipol3RowsCheck;

// Defined outside the unnamed namespace because the name belongs to Ipol3RowsCheck. The failure is
// non-fatal, so the caller goes on after a report. Doubles hold every 8-bit, 16-bit and float
// sample exactly, which lets one signature serve all sample types.
void Ipol3RowsCheck::reportSample(const std::string& what, const Layout& layout, int sample, double got, double want,
                  bool inside)
{
    ADD_FAILURE() << what << " size " << layout.size.width << "x" << layout.size.height << " offset "
                  << layout.outOffset << " sample " << sample << ": got " << got << ", want " << want
                  << (inside ? "" : " (outside the block: must stay untouched)");
}

namespace {

// ---------------------------------------------------------------------------
// Every member against the model, in every layout.

TEST(Ipol3PortableRows, SetAMatchesModelInEveryLayout)
{
    // Each test builds its own generator from the seed plus its own offset, so its inputs do not
    // depend on which other tests ran before it. A draw added inside the walk shifts the inputs of
    // the members after it.
    std::mt19937 g(testSeed());
    forEachPair([&]<int O, int A>() { Members<O, A>::setA(g); });
}

TEST(Ipol3PortableRows, SetBMatchesModelInEveryLayout)
{
    std::mt19937 g(testSeed() + 1);
    // The counter is passed through every setB call. Set B does not have a member for each
    // combination of codes, so the total guards against a walk that skips members without failing.
    int members = 0;
    forEachPair([&]<int O, int A>() { Members<O, A>::setB(g, members); });
    EXPECT_EQ(members, 42);
}

TEST(Ipol3PortableRows, SetCMatchesModelInEveryLayout)
{
    std::mt19937 g(testSeed() + 2);
    forEachPair([&]<int O, int A>() { Members<O, A>::setC(g); });
}

// An output that is the same memory as an input of its type.
TEST(Ipol3PortableRows, OutputMayBeAnInputOfItsType)
{
    std::mt19937 g(testSeed() + 3);
    const ISize size(64, 2);
    Buffer<uint8_t> a(128), b(128), m(128);
    Buffer<float> fa(128), fb(128), fm(128);
    for (size_t i = 0; i < 128; ++i) {
        a[i] = randomSample<uint8_t>(g);
        b[i] = randomSample<uint8_t>(g);
        m[i] = randomSample<uint8_t>(g);
        fa[i] = randomSample<float>(g);
        fb[i] = randomSample<float>(g);
        fm[i] = randomSample<float>(g);
    }
    // The expected samples have to be worked out before the rows run, because the two calls below
    // overwrite a and fb, which are also inputs of the model.
    std::vector<uint8_t> want(128);
    std::vector<float> wantF(128);
    for (size_t i = 0; i < 128; ++i) {
        want[i] = modelC<-1, -1, -1, -1>(a[i], b[i], m[i], 77, 0.0f);
        wantF[i] = modelA<-3, -3, -3, -3>(fa[i], fb[i], fm[i]);
    }
    // The 8-bit call writes over its first input and the float call over its second, so both input
    // positions are tried as the output.
    portableRows_ipol3C<-1, -1, -1, -1>(size, 77, a.get(), a.get(), b.get(), m.get());
    portableRows_ipol3A<-3, -3, -3, -3>(size, fb.get(), fa.get(), fb.get(), fm.get());
    for (size_t i = 0; i < 128; ++i) {
        EXPECT_EQ(a[i], want[i]) << i;
        EXPECT_TRUE(sameSample(fb[i], wantF[i])) << i;
    }
}

// ---------------------------------------------------------------------------
// Lookup by type codes.

TEST(Ipol3PortableRows, LookupFindsExactlyTheMembers)
{
    int countB = 0;
    forEachCombination([&]<int O, int A, int B, int C>() {
        const std::string what = memberName('?', O, A, B, C);
        // Set A has a member for every combination of codes, so its lookup may not return null for
        // valid codes.
        EXPECT_NE(findPortableRows_ipol3A(O, A, B, C), nullptr) << what;
        const bool member = isIpol3BMember(O, A, B, C);
        countB += member;
        // A member of set B with a float factor is not found here although it belongs to the set.
        // Its factor is passed as a float instead of an unsigned, so it has its own lookup, tested
        // after the walk.
        EXPECT_EQ(findPortableRows_ipol3B(O, A, B, C) != nullptr, member && C != -3) << what;
        // Only three float inputs give set C a float unit. The two lookups of set C split on this:
        // for each valid combination one returns a function and the other null, so a caller must
        // pick the lookup by the unit first.
        const bool floatUnit = A == -3 && B == -3 && C == -3;
        EXPECT_EQ(findPortableRows_ipol3C(O, A, B, C) != nullptr, !floatUnit) << what;
        EXPECT_EQ(findPortableRows_ipol3CFloat(O, A, B, C) != nullptr, floatUnit) << what;
    });
    EXPECT_EQ(countB, 42);
    for (int o : {-1, -2, -3}) {
        // The factor type is fixed to float here, so this lookup takes three codes. The output may
        // be any type, but both inputs must be float.
        EXPECT_NE(findPortableRows_ipol3BFloat(o, -3, -3), nullptr);
        EXPECT_EQ(findPortableRows_ipol3BFloat(o, -3, -1), nullptr);
        EXPECT_EQ(findPortableRows_ipol3BFloat(o, -2, -3), nullptr);
    }
    // Valid codes run from -3 to -1. The values 0 and -4 lie just past either end, 1 and -7
    // further out. One position at a time is made bad while the others stay at -1, so every
    // argument needs its own range check.
    for (int bad : {0, -4, 1, -7})
        for (int pos = 0; pos < 4; ++pos) {
            int c[4] = {-1, -1, -1, -1};
            c[pos] = bad;
            EXPECT_EQ(findPortableRows_ipol3A(c[0], c[1], c[2], c[3]), nullptr);
            EXPECT_EQ(findPortableRows_ipol3B(c[0], c[1], c[2], c[3]), nullptr);
            EXPECT_EQ(findPortableRows_ipol3C(c[0], c[1], c[2], c[3]), nullptr);
            EXPECT_EQ(findPortableRows_ipol3CFloat(c[0], c[1], c[2], c[3]), nullptr);
            // The lookup for float factors has no fourth code, so a bad value in the last position
            // does not concern it.
            if (pos < 3) {
                EXPECT_EQ(findPortableRows_ipol3BFloat(c[0], c[1], c[2]), nullptr);
            }
        }
}

// The tables hand out each member itself: the same samples as the typed call.
TEST(Ipol3PortableRows, LookupCallsTheTypedMember)
{
    std::mt19937 g(testSeed() + 4);
    forEachPair([&]<int O, int A>() { Members<O, A>::lookupCallsTheTypedMember(g); });
}

// ---------------------------------------------------------------------------
// Worked values. Each case runs one group of 16 equal samples through the
// member found by its codes; k is the factor (set B) or the opacity (set C),
// in the member's unit.

void putSample(void* p, int type, double v)
{
    // For the integer types v must already lie in the range of the type, since converting an
    // out-of-range double to an unsigned integer is undefined. Out-of-range values are therefore
    // only used for float samples.
    if (type == -1)
        *static_cast<uint8_t*>(p) = uint8_t(v);
    else if (type == -2)
        *static_cast<uint16_t*>(p) = uint16_t(v);
    else
        *static_cast<float*>(p) = float(v);
}

// The float whose single-precision product with scale is exactly target.
float floatWithProduct(float target, float scale)
{
    // The quotient is itself rounded, so its product with scale can miss the target by a little.
    // The loop then moves x one float at a time, up when the product is too small and down when it
    // is too large.
    float x = target / scale;
    // The limit of 64 steps ends the search when no float has the wanted product, where x would
    // otherwise step back and forth around the target for ever.
    for (int i = 0; i < 64 && x * scale != target; ++i)
        x = std::nextafterf(x, x * scale < target ? 1.0f : 0.0f);
    EXPECT_EQ(x * scale, target) << "no float has the product " << target;
    return x;
}

// One worked value. The colours a and b and the mask m are given in the units of their own types,
// 0 to 255, 0 to 65535 or a float, and expect in the unit of the output.
struct Case {
    char set;
    // The code in last is the type of the mask in sets A and C and the type of the factor in set
    // B.
    int out, in1, in2, last;
    // Set B is not handed the mask, so m has no effect there, and set A ignores k.
    double a, b, m, k;
    double expect; // NaN: any NaN; -0.0 must keep its sign
    std::string note;
};

// Runs the member named by the codes and returns its first output sample as a double. The
// looked-up pointer is called without a null test, so a case must name a combination that exists
// in its set.
double runCase(const Case& c)
{
    // 64 bytes hold 16 samples of the widest type, 16 * 4. The alignment also allows the bytes to
    // be accessed as uint16_t or float.
    alignas(16) unsigned char out[64], in1[64], in2[64], mask[64];
    auto fill = [](unsigned char* p, int type, double v) {
        const int bytes = type == -1 ? 1 : type == -2 ? 2 : 4;
        for (int i = 0; i < 16; ++i)
            putSample(p + i * bytes, type, v);
    };
    fill(in1, c.in1, c.a);
    fill(in2, c.in2, c.b);
    fill(mask, c.last, c.m);
    const ISize size(16, 1);
    if (c.set == 'A') {
        findPortableRows_ipol3A(c.out, c.in1, c.in2, c.last)(size, out, in1, in2, mask);
    } else if (c.set == 'B') {
        // The type of the factor decides both the lookup and how k is passed. As an unsigned it
        // goes in unreduced, so a case with k = 0x100 + 100 tests that the member itself drops the
        // high bits.
        if (c.last == -3)
            findPortableRows_ipol3BFloat(c.out, c.in1, c.in2)(size, out, in1, in2, float(c.k));
        else
            findPortableRows_ipol3B(c.out, c.in1, c.in2, c.last)(size, unsigned(c.k), out, in1, in2);
    } else {
        // The choice follows the opacity unit and not the mask type alone: a float mask with 8-bit
        // colours still takes an integer opacity.
        if (ipol3OpacityUnit(c.in1, c.in2, c.last) == -3)
            findPortableRows_ipol3CFloat(c.out, c.in1, c.in2, c.last)(size, out, in1, in2, mask, float(c.k));
        else
            findPortableRows_ipol3C(c.out, c.in1, c.in2, c.last)(size, unsigned(c.k), out, in1, in2, mask);
    }
    if (c.out == -1)
        return out[0];
    if (c.out == -2)
        return *reinterpret_cast<const uint16_t*>(out);
    return *reinterpret_cast<const float*>(out);
}

// Runs all cases even when some fail, since the expectations are non-fatal. The comparison is
// exact, without a tolerance.
void checkCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const double got = runCase(c);
        double expect = c.expect;
        // A decimal such as 0.501960814 is not a float. Rounding it to the nearest float first
        // makes the exact comparison with a float output meaningful.
        if (c.out == -3) // the expectation as the float it names
            expect = double(float(expect));
        const std::string what = memberName(c.set, c.out, c.in1, c.in2, c.last) + ": " + c.note;
        // NaN needs its own branch because it compares unequal even to itself. In the other branch
        // the sign bits are compared as well, since -0.0 == 0.0 holds and a lost sign would go
        // unnoticed.
        if (std::isnan(expect))
            EXPECT_TRUE(std::isnan(got)) << what << " gives " << got;
        else
            EXPECT_TRUE(got == expect && std::signbit(got) == std::signbit(expect))
                << what << " gives " << got << ", want " << expect;
    }
}

// In set A the two colours choose the working domain and the mask is converted to it. Two 8-bit
// colours, 10 and 200 with mask 64, give 10 * 191 + 200 * 64 + 127 = 14837, and 14837 / 255 is 58.
// A 16-bit mask is narrowed first by (m + 127) / 257, so 129 gives 256 / 257 = 0 and 130 gives 257
// / 257 = 1.
TEST(Ipol3PortableRows, WorkedValuesAtFullOpacity)
{
    // Two neighbouring ties are needed to pin down rounding to even: 34.5 goes down to 34 and 35.5
    // up to 36. Rounding halves up would fail the first, rounding them down the second.
    const float p345 = floatWithProduct(34.5f, 255.0f);
    const float p355 = floatWithProduct(35.5f, 255.0f);
    // With an 8-bit and a 16-bit colour the work is done in 16 bits: 255 becomes 65535 and mask
    // 128 becomes 128 * 257 = 32896, so in2 = 0 leaves r = 65535 - 32896 = 32639. Narrowed for the
    // 8-bit output that is (32639 + 127) / 257 = 127.
    checkCases({
        {'A', -1, -1, -1, -1, 0, 255, 128, 0, 128, "in1 0, in2 255, mask 128"},
        {'A', -1, -1, -1, -1, 10, 200, 64, 0, 58, "14837 / 255"},
        {'A', -1, -1, -1, -2, 0, 255, 129, 0, 0, "16-bit mask 129 acts as 0"},
        {'A', -1, -1, -1, -2, 0, 255, 130, 0, 1, "16-bit mask 130 acts as 1"},
        {'A', -1, -1, -1, -2, 0, 255, 65407, 0, 254, "16-bit mask 65407 acts as 254"},
        {'A', -1, -1, -1, -2, 0, 255, 65408, 0, 255, "16-bit mask 65408 acts as 255"},
        {'A', -1, -1, -1, -3, 0, 255, p345, 0, 34, "float mask of product 34.5 ties to 34"},
        {'A', -1, -1, -1, -3, 0, 255, p355, 0, 36, "float mask of product 35.5 ties to 36"},
        {'A', -1, -1, -1, -3, 0, 255, 0.5, 0, 128, "float mask 0.5 acts as 128"},
        {'A', -1, -1, -2, -1, 255, 0, 128, 0, 127, "16-bit domain r = 32639"},
        {'A', -1, -1, -2, -2, 0, 65535, 32768, 0, 127, "16-bit mask narrowed"},
        {'A', -1, -3, -3, -1, 0.25, 0.75, 51, 0, 89, "float domain 0.35 * 255 = 89.25"},
        {'A', -1, -3, -3, -1, -0.003, 0, 0, 0, 0, "a slightly negative float saturates to 0"},
        {'A', -1, -3, -3, -1, 0.25, kNaN, 0, 0, 0, "NaN in2 with weight 0 gives NaN, stored as 0"},
        {'A', -1, -1, -3, -1, 0, 130.0, 255, 0, 255, "float colour 130.0 saturates"},
        {'A', -2, -1, -1, -2, 0, 255, 130, 0, 257, "r = 1 widened"},
        {'A', -2, -1, -1, -2, 0, 255, 65407, 0, 65278, "r = 254 widened"},
        {'A', -2, -1, -1, -3, 0, 255, p345, 0, 34 * 257, "product 34.5 ties to 34"},
        {'A', -2, -1, -1, -3, 0, 255, p355, 0, 36 * 257, "product 35.5 ties to 36"},
        {'A', -2, -3, -2, -2, 0.5, 0, 0, 0, 32768, "32767.5 ties to 32768"},
        {'A', -2, -3, -2, -2, 1.5, 0, 0, 0, 65535, "1.5 saturates"},
        {'A', -2, -3, -2, -2, -0.00001, 0, 0, 0, 0, "-0.00001 saturates to 0"},
        {'A', -2, -3, -2, -2, kNaN, 0, 0, 0, 0, "NaN colour counts as 0"},
        {'A', -2, -3, -1, -1, -0.003, 0, 0, 0, 0, "8-bit domain: -0.003 saturates to 0"},
        {'A', -2, -3, -1, -1, 1.5, 0, 0, 0, 65535, "8-bit domain: 1.5 saturates to 255"},
        {'A', -2, -3, -3, -3, -0.00001, 0, 0, 0, 0, "float domain result saturates to 0"},
        {'A', -2, -3, -3, -3, 0, 1, 0.5, 0, 32768, "float domain 0.5 ties to 32768"},
        {'A', -2, -3, -3, -3, 0.25, kNaN, 0, 0, 0, "NaN result stored as 0"},
        {'A', -2, -2, -2, -2, 65535, 65535, 12345, 0, 65535, "a = b = 65535"},
        {'A', -2, -2, -2, -2, 0, 65535, 12345, 0, 12345, "the mask itself"},
        {'A', -3, -3, -3, -1, 0.7, 0.2, 0, 0, double(0.7f), "mask 0 gives in1"},
        {'A', -3, -3, -3, -1, 0.7, 0.2, 255, 0, double(0.2f), "mask 255 gives in2"},
        {'A', -3, -1, -1, -1, 128, 0, 0, 0, 0.501960814, "128 * K8"},
        {'A', -3, -1, -1, -1, 10, 200, 64, 0, double(58.0f * K8), "r = 58"},
        {'A', -3, -1, -2, -1, 255, 0, 128, 0, double(32639.0f * K16), "r = 32639"},
        {'A', -3, -3, -1, -1, 0.3, 0, 0, 0, double(76.0f * K8), "0.3 * 255 = 76.5 ties to 76"},
        {'A', -3, -3, -2, -2, 0.3, 0, 0, 0, double(19660.0f * K16), "19660.5 ties to 19660"},
        {'A', -3, -3, -1, -1, 0.1, 0, 0, 0, double(26.0f * K8), "25.5 ties to 26"},
        {'A', -3, -3, -2, -1, 0.1, 0, 0, 0, double(6554.0f * K16), "6553.5 ties to 6554"},
        {'A', -3, -3, -1, -1, -0.003, 0, 0, 0, 0.0, "-0.003 saturates to 0"},
        {'A', -3, -1, -3, -1, 0, 130.0, 255, 0, 1.0, "130.0 saturates to full"},
        {'A', -3, -3, -3, -1, 0.25, 0.75, 51, 0, double(0.35f), "float domain"},
        {'A', -3, -3, -3, -1, -0.0, -0.0, 51, 0, -0.0, "negative zero stays"},
        {'A', -3, -3, -3, -1, 0.25, kNaN, 0, 0, kNaN, "NaN propagates with weight 0"},
        {'A', -3, -1, -1, -3, 100, 0, kNaN, 0, double(100.0f * K8), "NaN mask acts as 0"},
    });
}

// The factor comes in the unit of its own type and is narrowed when the working type is 8-bit. For
// example 32896 becomes (32896 + 127) / 257 = 128, and 10 * 127 + 250 * 128 + 127 = 33397 gives
// 130 after division by 255.
TEST(Ipol3PortableRows, WorkedValuesForAUniformFactor)
{
    // 126.5 ties down to 126, while the input 0.5 in the table has the product 127.5 and ties up
    // to 128.
    const float p1265 = floatWithProduct(126.5f, 255.0f);
    checkCases({
        {'B', -1, -1, -1, -1, 10, 250, 0, 100, 104, "(10 * 155 + 250 * 100 + 127) / 255"},
        {'B', -1, -1, -1, -1, 10, 250, 0, 0x100 + 100, 104, "only the low 8 bits count"},
        {'B', -1, -1, -1, -2, 10, 250, 0, 32896, 130, "16-bit factor 32896 used as 128"},
        {'B', -1, -1, -1, -2, 0, 255, 0, 129, 0, "factor 129 used as 0"},
        {'B', -1, -1, -1, -2, 0, 255, 0, 130, 1, "factor 130 used as 1"},
        {'B', -1, -1, -1, -2, 0, 255, 0, 65407, 254, "factor 65407 used as 254"},
        {'B', -1, -1, -1, -2, 0, 255, 0, 65408, 255, "factor 65408 used as 255"},
        {'B', -1, -1, -2, -2, 200, 1000, 0, 32768, 102, "r = 26200, (26200 + 127) / 257"},
        {'B', -2, -2, -2, -2, 0, 65535, 0, 32768, 32768, "k = 32768"},
        {'B', -2, -2, -2, -2, 0, 65535, 0, 1, 1, "k = 1"},
        {'B', -2, -2, -2, -2, 0, 65535, 0, 0x10000 + 1, 1, "only the low 16 bits count"},
        {'B', -1, -3, -1, -1, p1265, 0, 0, 0, 126, "product 126.5 ties to 126"},
        {'B', -1, -3, -1, -1, 0.5, 0, 0, 0, 128, "product 127.5 ties to 128"},
        {'B', -1, -3, -3, -1, 0, 0.5, 0, 255, 128, "k = 255 stores Q8(in2)"},
        {'B', -2, -1, -1, -1, 255, 0, 0, 0, 65535, "r = 255 widened"},
        {'B', -2, -1, -1, -1, 1, 0, 0, 0, 257, "r = 1 widened"},
        {'B', -3, -1, -1, -1, 255, 0, 0, 0, 1.0, "r = 255 gives exactly 1"},
        {'B', -3, -1, -1, -1, 3, 0, 0, 0, double(3.0f * K8), "r = 3 times the constant"},
        {'B', -3, -3, -3, -1, -0.0, -0.0, 0, 100, -0.0, "negative zero stays negative"},
        {'B', -3, -3, -3, -2, -0.0, -0.0, 0, 40000, -0.0, "negative zero stays negative"},
        {'B', -3, -3, -3, -3, -0.0, -0.0, 0, 0.3, -0.0, "negative zero stays negative"},
        {'B', -3, -3, -3, -1, 0.7, 0.2, 0, 255, double(0.2f), "factor 255 gives in2"},
        {'B', -3, -3, -3, -2, 0.7, 0.2, 0, 0, double(0.7f), "factor 0 gives in1"},
    });
}

// Mask and opacity are first multiplied into one factor t, with a rounding of its own, and t then
// mixes the colours. Mask 200 at opacity 128 gives (200 * 128 + 127) / 255 = 100, and 10 * 155 +
// 250 * 100 + 127 = 26677 gives 104.
TEST(Ipol3PortableRows, WorkedValuesForMaskTimesOpacity)
{
    // With opacity 255 the factor t equals the converted mask, and with in1 0 and in2 255 the
    // output equals t. The result of these cases therefore shows directly how the float mask was
    // rounded.
    const float m25 = floatWithProduct(2.5f, 255.0f);
    const float m05 = floatWithProduct(0.5f, 255.0f);
    const float m1275 = floatWithProduct(127.5f, 255.0f);
    const float q25 = floatWithProduct(2.5f, 65535.0f);
    const float q35 = floatWithProduct(3.5f, 65535.0f);
    // Here the mask type takes part in choosing the unit. Two 8-bit colours with a 16-bit mask
    // work in 16 bits: 200 and 100 become 51400 and 25700. The smallest mask shows the rounding of
    // t: 1 * 32768 + 32767 reaches 65535 and gives 1, while opacity 32767 gives 65534 and so 0.
    checkCases({
        {'C', -1, -1, -1, -1, 10, 250, 200, 128, 104, "t = 100"},
        {'C', -1, -1, -1, -1, 10, 250, 200, 0x100 + 128, 104, "only the low 8 bits count"},
        {'C', -1, -1, -1, -3, 0, 255, m25, 255, 2, "mask product 2.5 counts as 2"},
        {'C', -1, -1, -1, -3, 0, 255, m05, 255, 0, "mask product 0.5 counts as 0"},
        {'C', -1, -1, -1, -3, 0, 255, m1275, 255, 128, "mask product 127.5 counts as 128"},
        {'C', -1, -3, -3, -1, 0.5, 0.75, 10, 0, 128, "opacity 0 gives Q8(in1)"},
        {'C', -2, -1, -1, -1, 0, 255, 255, 255, 65535, "r = 255 widened"},
        {'C', -2, -3, -3, -3, 1.0, 0, 0, 1.0, 65535, "v = 1.0"},
        {'C', -2, -3, -3, -3, 0.5, 0, 0, 1.0, 32768, "v = 0.5 ties to 32768"},
        {'C', -3, -3, -3, -3, 0.3, 0.9, 0.7, 0.0, double(0.3f), "opacity 0 gives in1"},
        {'C', -3, -3, -3, -3, 0.3, 0.9, 1.0, 1.0, double(0.9f), "full mask and opacity give in2"},
        {'C', -3, -3, -3, -3, -0.0, -0.0, 0.5, 0.5, -0.0, "negative zero stays negative"},
        {'C', -1, -2, -2, -2, 65535, 0, 32768, 65535, 127, "r = 32767"},
        {'C', -1, -2, -2, -2, 0, 65535, 32768, 65535, 127, "r = 32768"},
        {'C', -1, -2, -2, -2, 129, 0, 0, 65535, 0, "narrowing 129"},
        {'C', -1, -2, -2, -2, 130, 0, 0, 65535, 1, "narrowing 130"},
        {'C', -1, -2, -2, -2, 386, 0, 0, 65535, 1, "narrowing 386"},
        {'C', -1, -2, -2, -2, 387, 0, 0, 65535, 2, "narrowing 387"},
        {'C', -1, -2, -2, -2, 65279, 0, 0, 65535, 254, "narrowing 65279"},
        {'C', -1, -2, -2, -2, 65408, 0, 0, 65535, 255, "narrowing 65408"},
        {'C', -1, -1, -1, -2, 7, 99, 65535, 65535, 99, "full mask and opacity pass 8-bit in2"},
        {'C', -2, -2, -2, -2, 0, 65535, 1, 32768, 1, "mask 1 at P 32768: t = 1"},
        {'C', -2, -2, -2, -2, 0, 65535, 1, 32767, 0, "mask 1 at P 32767: t = 0"},
        {'C', -2, -2, -2, -2, 0, 65535, 32768, 32768, 16384, "t = 16384"},
        {'C', -2, -2, -2, -2, 1000, 49151, 32768, 49151, 19057, "t = 24576"},
        {'C', -2, -2, -2, -2, 0, 65535, 32768, 65535, 32768, "in1 0, in2 full"},
        {'C', -2, -2, -2, -2, 65535, 0, 32768, 65535, 32767, "in1 full, in2 0"},
        {'C', -2, -1, -2, -1, 255, 0, 128, 65535, 32639, "M = 32896"},
        {'C', -2, -3, -2, -2, q25, 0, 0, 0, 2, "product 2.5 counts as 2"},
        {'C', -2, -3, -2, -2, q35, 0, 0, 0, 4, "product 3.5 counts as 4"},
        {'C', -2, -3, -2, -2, 0.5, 0, 0, 0, 32768, "0.5 counts as 32768"},
        {'C', -2, -3, -2, -2, 32767.0 / 65536, 0, 0, 0, 32766, "32766.5 ties to 32766"},
        {'C', -3, -1, -1, -2, 200, 100, 32768, 65535, 0.5882353186607361, "t = 32768"},
        {'C', -3, -1, -1, -2, 1, 0, 0, 0, 0.003921568393707275, "257 * K16"},
        {'C', -3, -1, -1, -2, 255, 0, 0, 0, 1.0, "65535 * K16"},
        {'C', -3, -3, -2, -2, 0.4999847412109375, 0, 0, 0, 0.49997711181640625, "32766 * K16"},
        {'C', -3, -3, -2, -2, 0.5, 0, 0, 0, 0.5000076293945312, "32768 * K16"},
        {'C', -3, -3, -2, -2, 0.25, 0, 0, 0, 0.2500038146972656, "16384 * K16"},
        {'C', -3, -3, -2, -2, 0.75, 0, 0, 0, 0.7499961853027344, "49151 * K16"},
    });
}

// A float whose product with 255 is the largest float below one half rounds
// to 0 (the scalar rule, adding 0.5, gives 1). No float has that product with
// 65535.
TEST(Ipol3PortableRows, LargestFloatBelowOneHalfRoundsDown)
{
    // The target is 0.5 - 2^-25. Adding 0.5 gives 1 - 2^-25, which lies midway between two floats
    // and rounds to 1.0, so truncation would yield 1. Rounding the product directly sees a value
    // below one half and yields 0.
    const float x = floatWithProduct(std::nextafterf(0.5f, 0.0f), 255.0f);
    // Where x is a colour, the mask, factor or opacity is 0, so in1 alone decides the result.
    // Where x is the mask, in2 is 255, so a mask wrongly rounded to 1 would show as output 1.
    checkCases({
        {'A', -1, -3, -1, -1, x, 255, 0, 0, 0, "colour in the 8-bit domain"},
        {'A', -1, -1, -1, -3, 0, 255, x, 0, 0, "mask in the 8-bit domain"},
        {'A', -1, -3, -3, -2, x, 1, 0, 0, 0, "8-bit result of the float domain"},
        {'B', -1, -3, -3, -3, x, 1, 0, 0.0, 0, "8-bit result of a float working type"},
        {'C', -2, -3, -1, -1, x, 0, 0, 0, 0, "colour in the 8-bit unit"},
        {'C', -1, -3, -3, -3, x, 0, 0, 0.0, 0, "8-bit result of the float unit"},
    });
}

// Out-of-range floats saturate wherever a float becomes an integer: as a
// colour, as a mask, and as the result of a float working type. Float outputs
// of a float working type keep the value.
TEST(Ipol3PortableRows, OutOfRangeFloatsSaturate)
{
    struct Value {
        float x;
        bool full; // saturates to full scale, else to 0
    };
    // Some values are only just out of range: 1.002 * 255 = 255.51 would round to 256, and 1.00001
    // * 65535 is about 65535.66 and would round to 65536. At the other end 3e9 and -1e30 exceed a
    // 32-bit integer even before scaling, and NaN has to come out as 0.
    const Value values[] = {{1.002f, true},  {-0.01f, false}, {1.00001f, true}, {2.0f, true},
                            {kInf, true},    {-kInf, false},  {kNaN, false},    {130.0f, true},
                            {-1e30f, false}, {3e9f, true}};
    // Members that meet a float first colour with factor 0, so out = in1:
    // (set, out, in1, in2, last, factor).
    struct Member {
        char set;
        int out, in1, in2, last;
        double k;
    };
    // Set C with two float colours but an integer mask still works in an integer unit, so its
    // float output saturates too and belongs in this list. Float outputs of sets A and B with two
    // float colours keep the value and are checked further down.
    const Member colourMembers[] = {
        {'A', -1, -3, -1, -1, 0}, {'A', -2, -3, -1, -2, 0}, {'A', -3, -3, -1, -1, 0}, // 8-bit domain
        {'A', -1, -3, -2, -1, 0}, {'A', -2, -3, -2, -3, 0}, {'A', -3, -3, -2, -2, 0}, // 16-bit domain
        {'A', -1, -3, -3, -1, 0}, {'A', -2, -3, -3, -2, 0},                           // float domain
        {'B', -1, -3, -1, -1, 0}, {'B', -2, -3, -1, -2, 0}, {'B', -3, -3, -1, -1, 0},
        {'B', -1, -3, -2, -2, 0}, {'B', -2, -3, -2, -2, 0}, {'B', -3, -3, -2, -2, 0},
        {'B', -1, -3, -3, -1, 0}, {'B', -2, -3, -3, -2, 0}, {'B', -1, -3, -3, -3, 0.0},
        {'C', -1, -3, -1, -1, 0}, {'C', -2, -3, -1, -3, 0}, {'C', -3, -3, -3, -1, 0},
        {'C', -1, -3, -2, -1, 0}, {'C', -2, -3, -2, -3, 0}, {'C', -3, -3, -3, -2, 0},
        {'C', -1, -3, -3, -3, 0.0}, {'C', -2, -3, -3, -3, 0.0},
    };
    std::vector<Case> cases;
    for (const Member& m : colourMembers)
        for (const Value& v : values) {
            // Full scale of any working type maps to full scale of any output: 255 * 257 = 65535,
            // and both 255 * K8 and 65535 * K16 are 1.0. The expectation thus depends on the
            // output type alone.
            const double full = m.out == -1 ? 255 : m.out == -2 ? 65535 : 1.0;
            cases.push_back({m.set, m.out, m.in1, m.in2, m.last, v.x, 0, 0, m.k, v.full ? full : 0.0,
                             "colour " + std::to_string(v.x)});
        }
    // A float mask in an integer domain, in1 0 and in2 full: saturates alike.
    const Member maskMembers[] = {
        {'A', -1, -1, -1, -3, 0}, {'A', -2, -2, -1, -3, 0}, {'A', -3, -1, -2, -3, 0},
        {'C', -1, -1, -1, -3, 255}, {'C', -2, -1, -2, -3, 65535}, {'C', -3, -2, -2, -3, 65535},
    };
    // Set C runs at full opacity, 255 or 65535 in the unit of the member, so the product with the
    // opacity leaves the converted mask unchanged.
    for (const Member& m : maskMembers)
        for (const Value& v : values) {
            // With in1 at 0 and in2 at the full scale of its own type, the output is the mask
            // weight itself: a mask saturated to full gives full scale, one saturated to 0 gives
            // 0.
            const double in2 = m.in2 == -1 ? 255 : 65535;
            const double full = m.out == -1 ? 255 : m.out == -2 ? 65535 : 1.0;
            cases.push_back({m.set, m.out, m.in1, m.in2, m.last, 0, in2, v.x, m.k, v.full ? full : 0.0,
                             "mask " + std::to_string(v.x)});
        }
    // Float outputs of a float working type keep the value itself.
    for (const Value& v : values) {
        // The other colour is 0 and has weight 0, so its term adds nothing and an infinity comes
        // through unchanged. An infinite in2 would make that term infinity * 0, which is NaN.
        cases.push_back({'A', -3, -3, -3, -1, v.x, 0, 0, 0, v.x, "float domain keeps " + std::to_string(v.x)});
        cases.push_back({'B', -3, -3, -3, -3, v.x, 0, 0, 0.0, v.x, "float domain keeps " + std::to_string(v.x)});
        cases.push_back({'C', -3, -3, -3, -3, v.x, 0, 0, 0.0, v.x, "float domain keeps " + std::to_string(v.x)});
    }
    checkCases(cases);
}

// ---------------------------------------------------------------------------
// Every triple of 8-bit inputs of the all-8-bit members of sets A and C (C
// at opacities 0, 1, 127, 128, 254 and 255).

template <int O, class Run, class Model>
void exhaustive8(const std::string& what, const Run& run, const Model& model)
{
    using OT = SampleOf<O>;
    // One row of 4096 samples: 16 values of in2 times the 256 masks, per in1.
    const ISize size(4096, 1);
    // Covers the 2^24 triples in 256 * 16 runs of 4096 samples. In each run the low 8 bits of the
    // index are the mask and the upper 4 bits count in2 up from y0: with y0 = 32, index 517 = 2 *
    // 256 + 5 has in2 34 and mask 5.
    Buffer<uint8_t> a(4096), b(4096), m(4096);
    Buffer<OT> out(4096);
    for (int i = 0; i < 4096; ++i) {
        // The masks are the same in every run, so they are filled once. This relies on the rows
        // leaving their inputs alone, as out is separate memory.
        m[size_t(i)] = uint8_t(i & 255);
    }
    // Limits the output when a member is broken throughout. Five mismatches are reported, and the
    // walk ends after the current value of in1, because only the outer loop tests the count.
    int failures = 0;
    for (int x = 0; x < 256 && failures < 5; ++x)
        for (int y0 = 0; y0 < 256; y0 += 16) {
            for (int i = 0; i < 4096; ++i) {
                a[size_t(i)] = uint8_t(x);
                b[size_t(i)] = uint8_t(y0 + (i >> 8));
            }
            run(size, out.get(), a.get(), b.get(), m.get());
            for (size_t i = 0; i < 4096; ++i) {
                const OT want = model(a[i], b[i], m[i]);
                // The count goes up only on a mismatch, since the && skips the increment for equal
                // samples.
                if (!sameSample(out[i], want) && failures++ < 5)
                    ADD_FAILURE() << what << " in1 " << int(a[i]) << " in2 " << int(b[i]) << " mask "
                                  << int(m[i]) << ": got " << shown(out[i]) << ", want " << shown(want);
            }
        }
}

TEST(Ipol3PortableRows, AllEightBitTriplesOfTheEightBitMembers)
{
    // The output code is a template parameter of the lambda, because the members and the model
    // take their codes at compile time.
    auto forOut = [&]<int O>() {
        exhaustive8<O>(
            memberName('A', O, -1, -1, -1),
            [](const ISize& s, auto* o, auto* a, auto* b, auto* m) {
                portableRows_ipol3A<O, -1, -1, -1>(s, o, a, b, m);
            },
            [](uint8_t a, uint8_t b, uint8_t m) { return modelA<O, -1, -1, -1>(a, b, m); });
        // Both ends of the opacity range with their neighbours, and the two integers on either
        // side of 127.5, half of full scale.
        for (uint32_t op : {0u, 1u, 127u, 128u, 254u, 255u})
            exhaustive8<O>(
                memberName('C', O, -1, -1, -1) + " opacity " + std::to_string(op),
                [op](const ISize& s, auto* o, auto* a, auto* b, auto* m) {
                    // The opacity goes to the rows and to the model as an integer in the 8-bit
                    // unit. The final 0.0f of the model fills its float opacity.
                    portableRows_ipol3C<O, -1, -1, -1>(s, op, o, a, b, m);
                },
                [op](uint8_t a, uint8_t b, uint8_t m) { return modelC<O, -1, -1, -1>(a, b, m, op, 0.0f); });
    };
    // The code cannot be deduced from an argument, so the call operator has to be named with its
    // template argument.
    forOut.template operator()<-1>();
    forOut.template operator()<-2>();
    forOut.template operator()<-3>();
}

} // namespace
