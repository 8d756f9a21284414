// The SSE2 rows of the Normal blend (the three sets: full opacity, layer
// alpha times opacity, one uniform layer alpha) against the portable rows of
// the same set and type codes, sample for sample and bit for bit (any NaN
// equals any NaN): every member found by its codes over seeded random tables
// whose groups of 16 have all, some or none of their result alphas zero, rich
// in edge values, in every layout and with each pointer in turn off
// alignment; worked values; and pixman's float OVER of premultiplied colours
// as an independent reference for the float outputs.
//
// The random inputs come from one seed, printed at the start; set
// ILVEX_TEST_SEED to replay a run.

#include "kernels/blend/blendsimd_check.h"

#include "datastorage/kernels/blend/BlendSimdRows.h"

#include "kernels/simd_rows_layout.h"
#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>
#include <pixman.h>
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using VectorModel::Buffer;
using VectorModel::sameBits;
using namespace BlendSimdCheck;

namespace {

// The test parameter is the number of the set, 1 to 3. Each test looks its rows up by that number,
// so a member is named by five values: the set and the type codes of output, backdrop, layer
// colour and layer alpha.
class BlendSimdSet : public ::testing::TestWithParam<int> {};

// The count of 81 is 3 to the power 4: three sample types for each of the four type codes. It
// guards the walk itself, since a pair that was skipped would otherwise leave the test passing
// with fewer members compared.
TEST_P(BlendSimdSet, EveryMemberEqualsThePortableRowInEveryLayout)
{
    const int set = GetParam();
    // Each test offsets the seed differently (set, 10 + set, 20, 30) and owns its generator, so
    // its inputs stay the same when it is run alone, filtered or in another order.
    std::mt19937 g(testSeed() + uint32_t(set));
    int members = 0;
    forEachPair([&]<int O, int A>() { Members<O, A>::everyLayout(set, g, members); });
    EXPECT_EQ(members, 81);
}

// First every valid combination must be found, then combinations with one bad code must give an
// empty result. Without the first half, a lookup that rejects everything would pass.
TEST_P(BlendSimdSet, LookupRejectsUnknownCodes)
{
    const int set = GetParam();
    forEachMember([&]<int O, int A, int B, int M>() {
        EXPECT_TRUE(simdMember(set, O, A, B, M)) << memberName(set, O, A, B, M);
    });
    for (int bad : {0, -4, 1, -7})
        for (int pos = 0; pos < 4; ++pos) {
            // The other three codes stay valid and differ in type, so a rejection can only come
            // from the position under test. Zero, a positive code and codes below -3 are each
            // tried in all four positions.
            int c[4] = {-1, -2, -3, -1};
            c[pos] = bad;
            EXPECT_FALSE(simdMember(set, c[0], c[1], c[2], c[3])) << pos << " " << bad;
        }
}

// Every input is read before the output is written: an output that is the
// same memory as x1 or a1 (or x2 of the output's type) gives the same
// samples, aligned or not.
TEST_P(BlendSimdSet, OutputMayBeAnInputOfItsType)
{
    const int set = GetParam();
    std::mt19937 g(testSeed() + 10 + uint32_t(set));
    // The last argument picks the input that doubles as output: 1 for x1, 2 for a1, 3 for x2. The
    // caller must choose codes where that input has the output's type, so O equals A for 1 and 2,
    // and O equals B for 3.
    auto check = [&]<int O, int A, int B, int M>(int which) {
        for (bool shifted : {false, true}) {
            const ISize size(32, 3);
            // Rows of a block start 64 samples apart although only 32 are blended. The last index
            // used is 1 + 2 * 64 + 31 = 160 with the shift, which fits in the 208 samples
            // allocated.
            const size_t n = 64 * 3 + 16;
            BlendInputs<A, B, M> in(g, n);
            const size_t s = shifted ? 1 : 0;
            const float f = set == 1 ? 1.0f : 0.625f;
            Buffer<SampleOf<O>> want(n, sentinel<SampleOf<O>>());
            // The portable row must run first, into its own buffer, because the SSE2 call below
            // overwrites one of the inputs they share.
            portableMember(set, O, A, B, M)(size, want.get() + s, in.x1.at0.get() + s, in.a1.at0.get() + s,
                                            in.x2.at0.get() + s, in.a2.at0.get() + s, f);
            // The three buffers can have different sample types, and the branches not taken must
            // still compile, hence the detour through a void pointer before the cast to the output
            // type.
            void* outPtr = which == 1   ? static_cast<void*>(in.x1.at0.get())
                           : which == 2 ? static_cast<void*>(in.a1.at0.get())
                                        : static_cast<void*>(in.x2.at0.get());
            auto* out = static_cast<SampleOf<O>*>(outPtr);
            simdMember(set, O, A, B, M)(size, out + s, in.x1.at0.get() + s, in.a1.at0.get() + s,
                                        in.x2.at0.get() + s, in.a2.at0.get() + s, f);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 32; ++x) {
                    const size_t i = s + size_t(y * 64 + x);
                    // A failed ASSERT returns from this lambda only, so the later type
                    // combinations of the test still run.
                    ASSERT_TRUE(sameSample(out[i], want[i]))
                        << memberName(set, O, A, B, M) << " output on input " << which << " shifted " << shifted
                        << " sample " << i;
                }
        }
    };
    check.template operator()<-1, -1, -1, -1>(1);
    check.template operator()<-1, -1, -2, -1>(2);
    check.template operator()<-2, -2, -1, -3>(1);
    check.template operator()<-2, -1, -2, -2>(3);
    check.template operator()<-3, -3, -3, -3>(2);
    check.template operator()<-3, -1, -3, -3>(3);
}

// A group whose 16 result alphas are all zero stores the backdrop colour
// without touching the layer colour: x2 lies on a page that cannot be read.
TEST_P(BlendSimdSet, AllZeroGroupDoesNotReadTheLayerColour)
{
    const int set = GetParam();
    const long page = 4096;
    // Reading a PROT_NONE page raises a signal, so a row that touches x2 ends the whole test
    // process instead of reporting a failed expectation.
    void* mem = mmap(nullptr, size_t(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    alignas(16) uint8_t x1[64], a1[64] = {}, a2[64] = {}, out[64];
    // The values rise from 0 to 189 without wrapping at 256, so each sample is distinct and a
    // swapped or shifted lane shows up.
    for (int i = 0; i < 64; ++i)
        x1[i] = uint8_t(i * 3);
    const Member row = simdMember(set, -1, -1, -1, -1);
    for (int shifted = 0; shifted <= 1; ++shifted) {
        // 0xA5 is 165, while the largest sample expected below is 16 * 3 = 48, so a sample that
        // was never written cannot pass by chance.
        std::memset(out, 0xA5, sizeof out);
        // Uniform set: its factor 0 with backdrop alpha 0 makes every lane zero.
        row(ISize(16, 1), out + shifted, x1 + shifted, a1 + shifted, static_cast<uint8_t*>(mem), a2, 0.0f);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(out[shifted + i], x1[shifted + i]) << "sample " << i;
    }
    munmap(mem, size_t(page));
}

// The uniform set never reads a2, so only its address counts: misaligned,
// null or aligned, the output is the same.
TEST(BlendSimdUniform, LayerAlphaAddressChangesNothing)
{
    std::mt19937 g(testSeed() + 20);
    forEachPair([&]<int O, int A>() { Members<O, A>::layerAlphaAddress(g); });
}

// The suffix makes a set selectable by name, as in
// Sets/BlendSimdSet.LookupRejectsUnknownCodes/Set2.
INSTANTIATE_TEST_SUITE_P(Sets, BlendSimdSet, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Set" + std::to_string(i.param); });

// ---------------------------------------------------------------------------
// Worked values: ties to even, the cap at full scale, the pass-through, and
// out-of-range floats saturating where they become integers.

struct Case {
    // Type codes are -1 for 8 bits, -2 for 16 bits and -3 for float. There is no code for a1
    // because it shares x1's type. The meaning of f depends on the set: unused in set 1, the
    // opacity that multiplies a2 in set 2, the whole layer alpha in set 3, where a2 is ignored.
    int set, out, x1t, x2t, a2t;
    double x1, a1, x2, a2;
    float f;
    double expect; // -0.0 must keep its sign; NaN: any NaN
    const char* note;
};

// For the integer types v must lie within the type's range, since converting an out-of-range
// double to an integer is undefined. Negative, NaN and infinite inputs therefore belong only in
// cases with a float type code.
void putSample(void* p, int type, double v)
{
    if (type == -1)
        *static_cast<uint8_t*>(p) = uint8_t(v);
    else if (type == -2)
        *static_cast<uint16_t*>(p) = uint16_t(v);
    else
        *static_cast<float*>(p) = float(v);
}

// A double holds every 8-bit, 16-bit and float value exactly, so results can be compared with ==
// and no tolerance.
double getSample(const void* p, int type)
{
    if (type == -1)
        return *static_cast<const uint8_t*>(p);
    if (type == -2)
        return *static_cast<const uint16_t*>(p);
    return *static_cast<const float*>(p);
}

// Both implementations are held to the same written results, which catches an error they share and
// which comparing them with each other would miss.
TEST(BlendSimdRows, WorkedValues)
{
    const float s64 = 64.0f * K8;
    // With alphas as fractions, Ao = a1 + Sa - a1 * Sa and the result is (x1 * a1 * (1 - Sa) + x2
    // * Sa) / Ao. In the first case a1 is 238/255 = 0.9333 and Sa is 102/255 = 0.4, so Ao is 0.96
    // and the result (75.04 + 94.4) / 0.96 = 176.5, which rounds to the even 176. Float
    // expectations are float literals widened to double, so they match the stored sample exactly.
    const Case cases[] = {
        {1, -1, -1, -1, -1, 134, 238, 236, 102, 0, 176, "176.5 ties to 176"},
        {1, -1, -1, -1, -1, 102, 68, 166, 140, 0, 154, "154.5 ties to 154"},
        {1, -2, -1, -1, -1, 0, 34, 100, 64, 0, 18384, "18384.5 ties to 18384"},
        {1, -3, -1, -1, -1, 200, 128, 50, 64, 0, double(0.54883498f), "float output of a computing lane"},
        {1, -3, -1, -1, -1, 255, 1, 255, 4, 0, 1.0, "quotient capped at 1.0"},
        {1, -3, -1, -1, -1, 128, 0, 77, 0, 0, double(128.0f * K8), "zero lane keeps n(x1)"},
        {1, -3, -3, -3, -3, 0, 0, 2.0, 1.0, 0, 1.0, "layer colour above 1 capped"},
        {1, -3, -3, -3, -3, 0, 0, -1.0, 1.0, 0, -1.0, "no lower limit for float output"},
        {1, -1, -3, -3, -3, 0, 0, -1.0, 1.0, 0, 0, "negative blend value saturates to 0"},
        {1, -3, -3, -3, -3, kNaN, -0.0, 0.5, -0.0, 0, kNaN, "Ao -0.0 is a zero lane: x1 kept"},
        {1, -3, -3, -3, -3, -0.0, 2.0, 0.5, 2.0, 0, -0.0, "Ao 4 - 4 is a zero lane: -0.0 kept"},
        {1, -3, -3, -3, -3, kNaN, 0.5, 0.5, 0.5, 0, 1.0, "NaN x1 in a computing lane gives 1.0"},
        {1, -3, -3, -3, -3, 0.5, kInf, 0.5, 0.5, 0, 1.0, "infinite alpha gives NaN Ao: 1.0"},
        {2, -1, -1, -1, -1, 250, 235, 35, 221, 0.5f, 152, "152.5 ties to 152"},
        {2, -2, -1, -1, -1, 0, 255, 255, 255, 0.5f, 32768, "32767.5 ties to 32768"},
        {2, -3, -1, -1, -1, 200, 128, 50, 255, 0.5f, double(0.39266887f), "general case, float output"},
        {2, -3, -3, -3, -3, 0.75, 0.5, 0.25, 0.5, 0.5f, double(0.55f), "all float inputs"},
        {2, -3, -3, -3, -3, 2.0, 1.0, 2.0, 1.0, 0.5f, 1.0, "N 2 not below Ao 1"},
        {2, -3, -3, -3, -3, -1.0, 0, 0.7, 0, 0.5f, -1.0, "zero lane keeps -1.0"},
        {2, -1, -2, -1, -1, 129, 65535, 9, 0, 0.5f, 1, "16-bit x1 129 through the blend"},
        {2, -1, -2, -1, -1, 129, 0, 9, 0, 0.5f, 0, "16-bit x1 129 as a zero lane"},
        {3, -1, -1, -1, -1, 223, 85, 28, 0, 0.125f, 164, "164.5 ties to 164"},
        {3, -1, -1, -1, -1, 255, 255, 255, 0, 0.5f, 255, "N not below Ao: full scale"},
        {3, -3, -1, -1, -1, 10, 0, 20, 0, s64, double(20.0f * K8), "the layer colour alone"},
        {3, -3, -1, -1, -1, 10, 255, 20, 0, s64, double(0.0490580574f), "opaque backdrop"},
        {3, -3, -1, -1, -1, 64, 128, 200, 0, s64, double(0.464481205f), "uniform alpha, float output"},
        {3, -3, -3, -3, -3, 0.2, 0.5, 0.8, 0, 0.125f, double(0.333333343f), "float inputs"},
        {3, -3, -3, -3, -3, 2.0, 0.5, 3.0, 0, 0.125f, 1.0, "N 1.25 not below Ao 0.5625"},
        {3, -3, -3, -3, -3, -1.0, 0.5, 0, 0, 0.125f, double(-0.777777791f), "negative float result"},
        {3, -1, -1, -1, -1, 37, 200, 99, 0, 0.0f, 37, "S 0 gives x1 back"},
        {3, -2, -2, -1, -1, 4321, 9, 99, 0, 0.0f, 4321, "S 0 gives a 16-bit x1 back"},
        {3, -1, -1, -1, -1, 37, 200, 99, 0, kNaN, 255, "NaN S: full scale"},
        {3, -1, -3, -1, -1, 0.5, 0, 9, 0, 0.0f, 128, "float x1 0.5 passes through as 128"},
        {3, -1, -3, -1, -1, 1.2, 0, 9, 0, 0.0f, 255, "float x1 1.2 saturates to 255"},
        {3, -1, -3, -1, -1, -0.1, 0, 9, 0, 0.0f, 0, "float x1 -0.1 saturates to 0"},
        {3, -1, -3, -1, -1, 2.0, 0, 9, 0, 0.0f, 255, "float x1 2.0 saturates to 255"},
        {3, -1, -3, -1, -1, kNaN, 0, 9, 0, 0.0f, 0, "NaN x1 passes through as 0"},
        {3, -1, -3, -1, -1, 0.3, 0, 9, 0, 0.0f, 76, "76.5 ties to 76"},
        {3, -2, -3, -1, -1, 0.5, 0, 9, 0, 0.0f, 32768, "32767.5 ties to 32768"},
        {3, -2, -3, -1, -1, -1.0, 0, 9, 0, 0.0f, 0, "float x1 -1 saturates to 0"},
        {3, -2, -1, -1, -1, 128, 0, 9, 0, 0.0f, 128 * 257, "8-bit x1 widened"},
        {3, -1, -2, -1, -1, 65535, 0, 9, 0, 0.0f, 255, "16-bit x1 65535 narrowed"},
        {3, -1, -3, -3, -1, 0, 1.0, -1.0, 0, 1.0f, 0, "blend value -255 saturates to 0"},
    };
    for (const Case& c : cases) {
        alignas(16) unsigned char out[64], x1[64], a1[64], x2[64], a2[64];
        // All 16 lanes get the same sample, one full SSE2 group. The widest type takes 16 * 4 = 64
        // bytes, exactly the size of the arrays.
        for (int i = 0; i < 16; ++i) {
            putSample(x1 + i * sampleBytes(c.x1t), c.x1t, c.x1);
            putSample(a1 + i * sampleBytes(c.x1t), c.x1t, c.a1);
            putSample(x2 + i * sampleBytes(c.x2t), c.x2t, c.x2);
            putSample(a2 + i * sampleBytes(c.a2t), c.a2t, c.a2);
        }
        for (int which = 0; which < 2; ++which) {
            const Member row = which ? portableMember(c.set, c.out, c.x1t, c.x2t, c.a2t)
                                     : simdMember(c.set, c.out, c.x1t, c.x2t, c.a2t);
            row(ISize(16, 1), out, x1, a1, x2, a2, c.f);
            for (int i = 0; i < 16; ++i) {
                const double got = getSample(out + i * sampleBytes(c.out), c.out);
                // NaN compares unequal to everything, itself included, so it needs its own branch.
                // The sign test in the other branch is needed because -0.0 == 0.0 holds.
                if (std::isnan(c.expect))
                    EXPECT_TRUE(std::isnan(got)) << c.note;
                else
                    EXPECT_TRUE(got == c.expect && std::signbit(got) == std::signbit(c.expect))
                        << memberName(c.set, c.out, c.x1t, c.x2t, c.a2t) << (which ? " portable " : " SSE2 ")
                        << c.note << ": got " << got << ", want " << c.expect;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// pixman's float pipeline: OVER of premultiplied rgba_float colours, the
// resulting colour divided by the resulting alpha, against the float-output
// members of every set on in-range inputs, within a few units in the last
// place where that alpha is not tiny.

constexpr int kFloatN = 4096;

// The four inputs must have equal length. OVER computes src + dst * (1 - source alpha) on
// premultiplied colours, so the backdrop goes in as dst and the result replaces it there. Where
// the resulting alpha is 0 the division gives NaN, and the caller has to skip that sample.
void pixmanFloatOver(const std::vector<float>& x1, const std::vector<float>& da, const std::vector<float>& x2,
                     const std::vector<float>& sa, std::vector<float>& colour, std::vector<float>& alpha)
{
    const int n = int(x1.size());
    std::vector<float> src(size_t(n) * 4), dst(size_t(n) * 4);
    for (size_t i = 0; i < size_t(n); ++i) {
        const float s = x2[i] * sa[i], d = x1[i] * da[i];
        // One colour fills all three channels, so reading back the first is enough.
        src[i * 4 + 0] = src[i * 4 + 1] = src[i * 4 + 2] = s;
        src[i * 4 + 3] = sa[i];
        dst[i * 4 + 0] = dst[i * 4 + 1] = dst[i * 4 + 2] = d;
        dst[i * 4 + 3] = da[i];
    }
    // pixman works directly on the vectors' memory and does not own it, so dst still holds the
    // result after the images are released. The stride is in bytes: 4 floats of 4 bytes per pixel.
    pixman_image_t* si =
        pixman_image_create_bits(PIXMAN_rgba_float, n, 1, reinterpret_cast<uint32_t*>(src.data()), n * 16);
    pixman_image_t* di =
        pixman_image_create_bits(PIXMAN_rgba_float, n, 1, reinterpret_cast<uint32_t*>(dst.data()), n * 16);
    pixman_image_composite32(PIXMAN_OP_OVER, si, nullptr, di, 0, 0, 0, 0, 0, 0, n, 1);
    pixman_image_unref(si);
    pixman_image_unref(di);
    colour.resize(size_t(n));
    alpha.resize(size_t(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        alpha[i] = dst[i * 4 + 3];
        colour[i] = dst[i * 4 + 0] / alpha[i];
    }
}

// Neighbouring floats of one sign have bit patterns that differ by 1, so 1.0f (0x3F800000) and the
// float just below it (0x3F7FFFFF) are one apart. Widening to 64 bits first keeps the subtraction
// from overflowing. Values of opposite sign come out far apart, even 0.0 and -0.0.
int64_t ulps(float a, float b)
{
    return std::abs(int64_t(std::bit_cast<int32_t>(a)) - int64_t(std::bit_cast<int32_t>(b)));
}

template <typename T>
T inRange(std::mt19937& g)
{
    // One draw in eight is forced to zero and one to full scale. The rest spread over the whole
    // range with both ends included: 16777216 is 2 to the power 24, up to which a float holds
    // every integer exactly.
    const uint32_t k = g() % 8u;
    if constexpr (std::is_same_v<T, float>)
        return k == 0 ? 0.0f : k == 1 ? 1.0f : float(g() % 16777217u) / 16777216.0f;
    else
        return k == 0 ? T(0) : k == 1 ? sampleMax<T>() : T(g() % (uint32_t(sampleMax<T>()) + 1));
}

template <typename T>
float fractionOf(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return v;
    else
        return float(v) * (std::is_same_v<T, uint8_t> ? kRecip255 : kRecip65535);
}

TEST(BlendSimdRows, FloatOutputMatchesPixmanOverOfPremultipliedColours)
{
    std::mt19937 g(testSeed() + 30);
    long compared = 0, beyondOne = 0;
    int64_t worst = 0;
    forEachMember([&]<int O, int A, int B, int M>() {
        // Of the 81 members 27 have float output. Each runs in all three sets over 4096 samples,
        // so 331776 samples are drawn before those with a tiny alpha are dropped.
        if constexpr (O == -3) {
            Buffer<SampleOf<A>> x1(kFloatN), a1(kFloatN);
            Buffer<SampleOf<B>> x2(kFloatN);
            Buffer<SampleOf<M>> a2(kFloatN);
            Buffer<float> out(kFloatN);
            for (int set = 1; set <= 3; ++set) {
                for (size_t i = 0; i < size_t(kFloatN); ++i) {
                    x1[i] = inRange<SampleOf<A>>(g);
                    a1[i] = inRange<SampleOf<A>>(g);
                    x2[i] = inRange<SampleOf<B>>(g);
                    a2[i] = inRange<SampleOf<M>>(g);
                }
                // f runs from 0.05 to just under 0.95, so neither a fully transparent nor a fully
                // opaque factor occurs in sets 2 and 3.
                const float f = set == 1 ? 1.0f : 0.05f + 0.9f * float(g() % 1000u) / 1000.0f;
                simdMember(set, O, A, B, M)(ISize(kFloatN, 1), out.get(), x1.get(), a1.get(), x2.get(), a2.get(),
                                            f);
                std::vector<float> fx1(kFloatN), fda(kFloatN), fx2(kFloatN), fsa(kFloatN), colour, alpha;
                for (size_t i = 0; i < size_t(kFloatN); ++i) {
                    fx1[i] = fractionOf(x1[i]);
                    fda[i] = fractionOf(a1[i]);
                    fx2[i] = fractionOf(x2[i]);
                    // This rebuilds the layer alpha each set works with: a2 alone, a2 times f, or
                    // f alone. It must follow the rows' definition of the sets, or pixman would
                    // blend something else.
                    fsa[i] = set == 1 ? fractionOf(a2[i]) : set == 2 ? fractionOf(a2[i]) * f : f;
                }
                pixmanFloatOver(fx1, fda, fx2, fsa, colour, alpha);
                for (size_t i = 0; i < size_t(kFloatN); ++i) {
                    // The negated comparison drops NaN as well as small alphas, and so also the
                    // samples whose colour came from dividing by zero.
                    if (!(alpha[i] >= 1.0f / 256.0f))
                        continue;
                    const int64_t d = ulps(out[i], colour[i]);
                    ++compared;
                    beyondOne += d > 1;
                    worst = std::max(worst, d);
                    ASSERT_LE(d, 6) << memberName(set, O, A, B, M) << " sample " << i << ": got " << out[i]
                                    << " pixman " << colour[i];
                }
            }
        }
    });
    std::cout << "pixman float OVER: " << compared << " samples compared, " << beyondOne
              << " more than one unit in the last place apart, at most " << worst << "\n";
    RecordProperty("pixman_float", std::to_string(beyondOne) + " of " + std::to_string(compared) +
                                       " beyond 1 ulp, worst " + std::to_string(worst) + " ulp");
}

} // namespace
