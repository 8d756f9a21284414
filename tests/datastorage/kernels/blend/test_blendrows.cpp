// The portable Normal blend rows of the three sets (full opacity, general,
// uniform layer alpha) against two independent per-sample models: one in
// single precision with the documented order of operations and saturating
// round-to-nearest-even conversions (bit for bit, on random, edge and
// out-of-range inputs), one the Normal formula in double (within one step of
// the output for in-range inputs). Besides: worked values, the pass-through
// of transparent samples, the cap at full scale, saturation, the row loop
// with guard samples, alignment, the lookup by type codes, and exhaustive
// properties of the all-8-bit members.
//
// The random inputs come from one seed, printed at the start; set
// ILVEX_TEST_SEED to replay a run.

#include "kernels/blend/blendrows_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace BlendRowsCheck;

void BlendRowsCheck::runFound(int set, int o, int a, int b, int c, const ISize& s, void* out, const void* x1,
                              const void* a1, const void* x2, const void* a2, float f)
{
    if (set == 1) {
        const BlendRow1 row = findPortableRows_blend1(o, a, b, c);
        ASSERT_NE(row, nullptr) << memberName(set, o, a, b, c);
        row(s, out, x1, a1, x2, a2);
    } else {
        const BlendRowF row = set == 2 ? findPortableRows_blend2(o, a, b, c) : findPortableRows_blend3(o, a, b, c);
        ASSERT_NE(row, nullptr) << memberName(set, o, a, b, c);
        row(s, out, x1, a1, x2, a2, f);
    }
}

void BlendRowsCheck::reportSample(const std::string& what, const Layout& layout, int sample, double got,
                                  std::initializer_list<double> inputs)
{
    std::string detail = " outside the block: must stay untouched";
    if (inputs.size() == 5) {
        const double* in = inputs.begin();
        detail = ", inputs x1 " + std::to_string(in[0]) + " a1 " + std::to_string(in[1]) + " x2 " +
                 std::to_string(in[2]) + " a2 " + std::to_string(in[3]) + ", want " + std::to_string(in[4]);
    }
    ADD_FAILURE() << what << " size " << layout.size.width << "x" << layout.size.height << " offset "
                  << layout.outOffset << " sample " << sample << ": got " << got << detail;
}

namespace {

// ---------------------------------------------------------------------------
// Every member against the models, in every layout.

void checkSetAgainstModels(int set)
{
    std::mt19937 g(testSeed() + uint32_t(set));
    forEachPair([&]<int O, int A>() { Members<O, A>::againstModels(set, g); });
}

TEST(BlendPortableRows, FullOpacityMatchesModels)
{
    checkSetAgainstModels(1);
}

TEST(BlendPortableRows, GeneralMatchesModels)
{
    checkSetAgainstModels(2);
}

TEST(BlendPortableRows, UniformLayerAlphaMatchesModels)
{
    checkSetAgainstModels(3);
}

// The uniform set reads no layer alpha: members that differ only in its type
// compute alike (the check above passes a null plane).
TEST(BlendPortableRows, UniformLayerAlphaIgnoresTheAlphaType)
{
    std::mt19937 g(testSeed() + 4);
    forEachPair([&]<int O, int A>() { Members<O, A>::ignoresAlphaType(g); });
}

// ---------------------------------------------------------------------------
// Lookup by type codes: every member of every set is there and agrees with
// the model; other codes give null.

TEST(BlendPortableRows, LookupReachesEveryMember)
{
    std::mt19937 g(testSeed() + 5);
    forEachPair([&]<int O, int A>() { Members<O, A>::lookup(g); });
    for (int bad : {0, -4, 1, -7})
        for (int pos = 0; pos < 4; ++pos) {
            int c[4] = {-1, -1, -1, -1};
            c[pos] = bad;
            EXPECT_EQ(findPortableRows_blend1(c[0], c[1], c[2], c[3]), nullptr) << bad << " at " << pos;
            EXPECT_EQ(findPortableRows_blend2(c[0], c[1], c[2], c[3]), nullptr) << bad << " at " << pos;
            EXPECT_EQ(findPortableRows_blend3(c[0], c[1], c[2], c[3]), nullptr) << bad << " at " << pos;
        }
}

// ---------------------------------------------------------------------------
// Alignment: moving any one of the five pointers, or all, off a 16-byte
// boundary changes nothing.

TEST(BlendPortableRows, UnalignedPointersGiveTheSameOutput)
{
    std::mt19937 g(testSeed() + 6);
    forEachPair([&]<int O, int A>() { Members<O, A>::unaligned(g); });
}

// ---------------------------------------------------------------------------
// Worked values, one group of 16 equal samples each, through the lookup.

struct Case {
    int set;
    int out, x1t, x2t, a2t;
    double x1, a1, x2, a2;
    float f; // opacity (set 2) or the layer alpha (set 3); unused by set 1
    double want;
    std::string note;
};

std::string caseName(const Case& c)
{
    return memberName(c.set, c.out, c.x1t, c.x2t, c.a2t) + " x1 " + std::to_string(c.x1) + " a1 " +
           std::to_string(c.a1) + " x2 " + std::to_string(c.x2) + " a2 " + std::to_string(c.a2) + " f " +
           std::to_string(c.f) + " (" + c.note + ")";
}

void checkCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Four bytes a sample covers every type.
        Buffer<float> out(16, 0.0f), x1(16), a1(16), x2(16), a2(16);
        for (size_t i = 0; i < 16; ++i) {
            putSample(x1.get(), c.x1t, i, c.x1);
            putSample(a1.get(), c.x1t, i, c.a1);
            putSample(x2.get(), c.x2t, i, c.x2);
            putSample(a2.get(), c.a2t, i, c.a2);
        }
        runFound(c.set, c.out, c.x1t, c.x2t, c.a2t, ISize(16, 1), out.get(), x1.get(), a1.get(), x2.get(),
                 a2.get(), c.f);
        for (size_t i = 0; i < 16; ++i)
            if (!sameAs(out.get(), c.out, i, c.want)) {
                ADD_FAILURE() << caseName(c) << " lane " << i << ": got " << getSample(out.get(), c.out, i)
                              << ", want " << c.want;
                break;
            }
    }
}

TEST(BlendPortableRows, WorkedValues)
{
    const float s64 = 64 * K8;
    checkCases({
        // Full opacity.
        {1, -1, -1, -1, -1, 134, 238, 236, 102, 1, 176, "176.5 rounds to even"},
        {1, -1, -1, -1, -1, 102, 68, 166, 140, 1, 154, "154.5 rounds to even"},
        {1, -2, -1, -1, -1, 0, 34, 100, 64, 1, 18384, "18384.5 rounds to even"},
        {1, -3, -1, -1, -1, 200, 128, 50, 64, 1, 0.54883498, "Ao 0.62695891, num 0.34409699"},
        {1, -3, -1, -1, -1, 128, 0, 200, 0, 1, 128 * double(K8), "transparent: X1"},
        {1, -1, -1, -1, -1, 77, 200, 9, 0, 1, 77, "no layer alpha gives x1"},
        {1, -1, -1, -1, -1, 77, 0, 9, 200, 1, 9, "no backdrop alpha gives x2"},
        {1, -1, -1, -1, -1, 77, 31, 9, 255, 1, 9, "full layer alpha gives x2"},
        {1, -1, -2, -1, -1, 129, 65535, 0, 0, 1, 1, "16-bit x1 computed: 129 / 257 rounds to 1"},
        {1, -1, -2, -1, -1, 32768, 65535, 0, 0, 1, 128, "16-bit x1 computed: 127.5 rounds to 128"},
        {1, -1, -2, -1, -1, 129, 0, 0, 0, 1, 0, "16-bit x1 passed through: (129 + 127) / 257"},
        {1, -1, -2, -1, -1, 32768, 0, 0, 0, 1, 127, "16-bit x1 passed through: (32768 + 127) / 257"},
        {1, -2, -1, -1, -1, 0, 200, 255, 255, 1, 65535, "x2 full gives 65535"},
        {1, -2, -2, -2, -2, 65535, 1, 65535, 1, 1, 65535, "never 65536"},
        {1, -3, -3, -3, -3, 0.5, -0.0, 7, -0.0, 1, 0.5, "alphas -0.0: Ao -0.0 counts as zero"},
        {1, -3, -3, -3, -3, 0.5, 2.0, 7, 2.0, 1, 0.5, "alphas 2.0: Ao 0 passes x1"},
        {1, -3, -3, -3, -3, 0.5, 0.25, kNaN, 0.5, 1, 1.0, "NaN colour in a blended sample gives 1.0"},
        {1, -3, -3, -3, -3, 0.5, 0.5, 0.5, kInf, 1, 1.0, "infinite alpha: Ao NaN gives 1.0"},
        // General: Sa = a2 x opacity.
        {2, -1, -1, -1, -1, 250, 235, 35, 221, 0.5f, 152, "152.5 rounds to even"},
        {2, -2, -1, -1, -1, 0, 255, 255, 255, 0.5f, 32768, "32767.5 rounds to even"},
        {2, -3, -1, -1, -1, 200, 128, 50, 255, 0.5f, 0.39266887, "8-bit inputs at opacity 0.5"},
        {2, -3, -3, -3, -3, 0.75, 0.5, 0.25, 0.5, 0.5f, 0.55, "float inputs"},
        {2, -3, -3, -3, -3, 2.0, 1.0, 2.0, 1.0, 0.5f, 1.0, "N 2.0 not below Ao 1.0"},
        {2, -3, -3, -3, -3, -1.0, 0.0, 5.0, 0.0, 0.5f, -1.0, "transparent: -1.0 passed through"},
        {2, -1, -2, -1, -1, 129, 65535, 0, 0, 0.5f, 1, "opaque 16-bit backdrop computed"},
        {2, -1, -2, -1, -1, 129, 0, 0, 0, 0.5f, 0, "the same colour passed through"},
        // Uniform layer alpha: one Sa for the block.
        {3, -1, -1, -1, -1, 223, 85, 28, 0, 0.125f, 164, "164.5 rounds to even"},
        {3, -1, -1, -1, -1, 255, 255, 255, 0, 0.5f, 255, "N not below Ao"},
        {3, -3, -1, -1, -1, 10, 0, 20, 0, s64, 0.0784313753, "no backdrop alpha: x2 alone"},
        {3, -3, -1, -1, -1, 10, 255, 20, 0, s64, 0.0490580574, "opaque backdrop"},
        {3, -3, -1, -1, -1, 64, 128, 200, 0, s64, 0.464481205, "half backdrop alpha"},
        {3, -3, -3, -3, -3, 0.2, 0.5, 0.8, 0, 0.125f, 0.333333343, "float inputs"},
        {3, -3, -3, -3, -3, 2.0, 0.5, 3.0, 0, 0.125f, 1.0, "N 1.25 not below Ao 0.5625"},
        {3, -3, -3, -3, -3, -1.0, 0.5, 0.0, 0, 0.125f, -0.777777791, "no lower limit"},
        {3, -1, -1, -1, -1, 0, 0, 0, 0, kNaN, 255, "NaN S: every sample full scale"},
        {3, -2, -2, -2, -1, 0, 0, 0, 0, kNaN, 65535, "NaN S: every sample full scale"},
        {3, -3, -3, -3, -1, 0.5, 0, 0.5, 0, kNaN, 1.0, "NaN S: every sample full scale"},
        {3, -1, -3, -1, -3, 0.5, 0, 0, 0, 0.0f, 128, "float backdrop passed through: 127.5 rounds to 128"},
    });
}

// Where num < Ao fails the quotient is capped at full scale: with 8-bit
// alphas 1 and 4 and colours 255 the plain quotient is 1.0000001.
TEST(BlendPortableRows, CapAtFullScale)
{
    const float a4 = 4 * K8;
    std::vector<Case> cases;
    for (int out : {-1, -2, -3}) {
        const double full = out == -1 ? 255 : out == -2 ? 65535 : 1.0;
        cases.push_back({1, out, -1, -1, -1, 255, 1, 255, 4, 1, full, "full opacity"});
        cases.push_back({2, out, -1, -1, -1, 255, 1, 255, 4, 1.0f, full, "opacity 1"});
        cases.push_back({3, out, -1, -1, -1, 255, 1, 255, 0, a4, full, "S 4 / 255"});
        cases.push_back({1, out, -3, -3, -3, 0, 0, 2.0, 1.0, 1, full, "float colour 2.0"});
        cases.push_back({1, out, -1, -3, -1, 0, 0, kInf, 255, 1, full, "infinite colour"});
    }
    checkCases(cases);
    // The cap is an upper limit only: a float output keeps negative values.
    checkCases({
        {1, -3, -1, -3, -3, 0, 0, -1.0, 1.0, 1, -1.0, "x2 -1.0 over nothing"},
        {1, -3, -1, -3, -3, 0, 0, -0.01, 1.0, 1, double(-0.01f), "x2 -0.01 over nothing"},
        {2, -3, -3, -3, -3, -0.5, 1.0, 0, 0.5, 0.5f, double(-0.5f * 0.75f), "negative backdrop colour"},
        {3, -3, -1, -3, -3, 0, 0, -kInf, 0, 1.0f, -double(kInf), "x2 -inf"},
    });
}

// Float samples outside 0..1 saturate wherever they become integers: in the
// blended value and in the pass-through of a float backdrop colour.
TEST(BlendPortableRows, OutOfRangeFloatsSaturate)
{
    struct Value {
        float x;
        bool full; // saturates to full scale, else to 0
    };
    const Value values[] = {{1.002f, true}, {-0.01f, false}, {2.0f, true},   {kInf, true},
                            {-kInf, false}, {-1e30f, false}, {130.0f, true}, {-1.0f, false}};
    std::vector<Case> cases;
    for (int out : {-1, -2})
        for (int set : {1, 2, 3}) {
            const double full = out == -1 ? 255 : 65535;
            for (const Value& v : values) {
                // Layer colour over nothing with a full layer alpha.
                const std::string x = std::to_string(v.x);
                cases.push_back({set, out, -1, -3, -1, 0, 0, v.x, 255, 1.0f, v.full ? full : 0.0, "x2 " + x});
                cases.push_back({set, out, -2, -3, -3, 0, 0, v.x, 1.0, 1.0f, v.full ? full : 0.0, "x2 " + x});
                // A transparent sample of a float backdrop.
                cases.push_back({set, out, -3, -1, -2, v.x, 0, 0, 0, 0.0f, v.full ? full : 0.0, "x1 " + x});
            }
            cases.push_back({set, out, -3, -2, -1, kNaN, 0, 0, 0, 0.0f, 0, "x1 NaN passed through"});
            const double half = out == -1 ? 76.0 : 19660.0;
            cases.push_back({set, out, -3, -3, -3, 0.3, 0, 0, 0, 0.0f, half, "x1 0.3: halves to even"});
        }
    checkCases(cases);
}

TEST(BlendPortableRows, TransparentSamplesPassTheBackdropColourThrough)
{
    std::mt19937 g(testSeed() + 7);
    int tried = 0;
    forEachPair([&]<int O, int A>() { Members<O, A>::transparent(g, tried); });
    EXPECT_EQ(tried, 3 * 9 * int(std::size(kPassThrough)) * int(std::size(kZeroLanes)));
}

// ---------------------------------------------------------------------------
// Properties of the all-8-bit members, every input that matters.

// One row of 4096 lanes per call: fill(i, x1, a1, x2, a2) sets lane i,
// check(i, out) tests it.
template <int O, int Set, class Fill, class Check>
void sweep8(int calls, float f, const Fill& fill, const Check& check)
{
    using OT = SampleOf<O>;
    const ISize size(4096, 1);
    Buffer<uint8_t> x1(4096), a1(4096), x2(4096), a2(4096);
    Buffer<OT> out(4096);
    for (int c = 0; c < calls; ++c) {
        for (int i = 0; i < 4096; ++i)
            fill(c * 4096 + i, x1[size_t(i)], a1[size_t(i)], x2[size_t(i)], a2[size_t(i)]);
        runTyped<Set, O, -1, -1, -1>(size, out.get(), x1.get(), a1.get(), x2.get(), a2.get(), f);
        for (int i = 0; i < 4096; ++i)
            if (!check(c * 4096 + i, x1[size_t(i)], a1[size_t(i)], x2[size_t(i)], a2[size_t(i)], out[size_t(i)]))
                return;
    }
}

TEST(BlendPortableRows, EightBitProperties)
{
    // Over an opaque backdrop the blend is the interpolation by a2, rounded
    // to nearest: every (x1, x2, a2).
    sweep8<-1, 1>(
        4096, 1.0f,
        [](int k, uint8_t& x1, uint8_t& a1, uint8_t& x2, uint8_t& a2) {
            x1 = uint8_t(k >> 16), a1 = 255, x2 = uint8_t(k >> 8), a2 = uint8_t(k);
        },
        [](int, uint8_t x1, uint8_t, uint8_t x2, uint8_t a2, uint8_t got) {
            const int want = (x2 * a2 + x1 * (255 - a2) + 127) / 255;
            EXPECT_EQ(got, want) << "x1 " << int(x1) << " x2 " << int(x2) << " a2 " << int(a2);
            return got == want;
        });
    // Equal colours stay: every (x, a1, a2) with some alpha.
    sweep8<-1, 1>(
        4096, 1.0f,
        [](int k, uint8_t& x1, uint8_t& a1, uint8_t& x2, uint8_t& a2) {
            x1 = x2 = uint8_t(k >> 16), a1 = uint8_t(k >> 8), a2 = uint8_t(k);
        },
        [](int, uint8_t x1, uint8_t a1, uint8_t, uint8_t a2, uint8_t got) {
            EXPECT_EQ(got, x1) << "a1 " << int(a1) << " a2 " << int(a2);
            return got == x1;
        });
    // No layer alpha gives the backdrop colour (0: every (x1, a1, x2)), no
    // backdrop alpha the layer colour (1: every (x1, x2, a2 > 0)), a full
    // layer alpha the layer colour (2: every (x1, a1, x2)).
    for (int which = 0; which < 3; ++which)
        sweep8<-1, 1>(
            4096, 1.0f,
            [which](int k, uint8_t& x1, uint8_t& a1, uint8_t& x2, uint8_t& a2) {
                x1 = uint8_t(k >> 16), x2 = uint8_t(k >> 8);
                a1 = which == 1 ? 0 : uint8_t(k);
                a2 = which == 0 ? 0 : which == 1 ? uint8_t(std::max(k & 255, 1)) : 255;
            },
            [which](int, uint8_t x1, uint8_t a1, uint8_t x2, uint8_t a2, uint8_t got) {
                // a1 = a2 = 0 (in case 0) passes x1 through.
                const int want = which == 0 ? x1 : x2;
                EXPECT_EQ(got, want) << which << " x1 " << int(x1) << " a1 " << int(a1) << " x2 " << int(x2)
                                     << " a2 " << int(a2);
                return got == want;
            });
    // General set: no layer alpha over any non-zero backdrop alpha gives the
    // backdrop colour, at any opacity.
    for (float op : {0.5f, 0.01f, 0.99f})
        sweep8<-1, 2>(
            16, op,
            [](int k, uint8_t& x1, uint8_t& a1, uint8_t& x2, uint8_t& a2) {
                x1 = uint8_t(k >> 8), a1 = uint8_t(std::max(k & 255, 1)), x2 = uint8_t(k * 7), a2 = 0;
            },
            [op](int, uint8_t x1, uint8_t a1, uint8_t, uint8_t, uint8_t got) {
                EXPECT_EQ(got, x1) << "opacity " << op << " a1 " << int(a1);
                return got == x1;
            });
    // Uniform set with S 0: every sample with a backdrop alpha gives its
    // backdrop colour exactly (8-bit here, 16-bit below).
    sweep8<-1, 3>(
        16, 0.0f,
        [](int k, uint8_t& x1, uint8_t& a1, uint8_t& x2, uint8_t& a2) {
            x1 = uint8_t(k >> 8), a1 = uint8_t(k), x2 = uint8_t(k * 7), a2 = 0;
        },
        [](int, uint8_t x1, uint8_t a1, uint8_t, uint8_t, uint8_t got) {
            EXPECT_EQ(got, x1) << "a1 " << int(a1);
            return got == x1;
        });
    const ISize size(4096, 1);
    Buffer<uint16_t> x1(4096), a1(4096), x2(4096, 999), out(4096);
    for (uint32_t a : {1u, 2u, 255u, 256u, 32768u, 65534u, 65535u})
        for (uint32_t base = 0; base < 65536; base += 4096) {
            for (uint32_t i = 0; i < 4096; ++i) {
                x1[i] = uint16_t(base + i);
                a1[i] = uint16_t(a);
            }
            portableRows_blend3<-2, -2, -2, -2>(size, out.get(), x1.get(), a1.get(), x2.get(), nullptr, 0.0f);
            for (uint32_t i = 0; i < 4096; ++i)
                ASSERT_EQ(out[i], x1[i]) << "a1 " << a;
        }
}

} // namespace
