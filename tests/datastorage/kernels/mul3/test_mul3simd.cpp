// The SSE2 rows of the three-input multiply against the portable rows of the
// same type codes, sample for sample and bit for bit (any NaN equals any NaN):
// every member found by its codes over seeded random tables rich in edge
// values, in every layout and with each pointer in turn off alignment; every
// 8-bit input triple of the all-8-bit members; worked values; and pixman's IN
// through an a8 mask as an independent 8-bit reference.
//
// The random inputs come from one seed, printed at the start; set
// ILVEX_TEST_SEED to replay a run.

#include "datastorage/kernels/mul3/DataProcessing_mul3_rows.h"
#include "datastorage/kernels/mul3/Mul3SimdRows.h"

#include "kernels/mul3/mul3_model.h"
#include "kernels/simd_rows_layout.h"
#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Mul3Model;
using VectorModel::Buffer;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t testSeed()
{
    return SimdRowsLayout::testSeed(0x5eed30u, "mul3 SSE2 rows");
}

int sampleBytes(int code)
{
    return code == -1 ? 1 : code == -2 ? 2 : 4;
}

using SimdRowsLayout::floatWithProduct;

// Floats whose product with 255 or 65535 is exactly k + 0.5 (ties to even),
// their square roots (so that a float-domain product lands near a tie), and
// the float whose product with 255 is the largest float below one half.
std::vector<float> halfWayFloats(std::mt19937& g)
{
    std::vector<float> v;
    for (int i = 0; i < 64; ++i) {
        const float scale = i % 2 ? 65535.0f : 255.0f;
        const uint32_t k = i < 8 ? uint32_t(i / 2) : g() % uint32_t(scale);
        const float x = floatWithProduct(float(k) + 0.5f, scale);
        if (!std::isnan(x)) {
            v.push_back(x);
            v.push_back(std::sqrt(x));
        }
    }
    const float below = floatWithProduct(std::nextafterf(0.5f, 0.0f), 255.0f);
    if (!std::isnan(below))
        v.push_back(below);
    return v;
}

template <typename T>
T randomSample(std::mt19937& g, const std::vector<float>& halfWay)
{
    const unsigned pick = g() % 10;
    if constexpr (std::is_same_v<T, uint8_t>) {
        static const uint8_t edge[] = {1, 2, 6, 7, 31, 43, 127, 128, 129, 151, 253, 254};
        if (pick < 2)
            return pick ? 255 : 0;
        if (pick < 4)
            return edge[g() % std::size(edge)];
        return uint8_t(g());
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        static const uint16_t edge[] = {1, 127, 128, 129, 130, 256, 257, 5787, 9703, 9903, 32767, 32768, 32896,
                                        65407, 65408, 65534};
        if (pick < 2)
            return pick ? 65535 : 0;
        if (pick < 4)
            return edge[g() % std::size(edge)];
        return uint16_t(g());
    } else {
        static const float edge[] = {-0.0f, 0.0f, 1.0f, 0.5f, 0.3f, 0.6f, 0.9f, std::nextafterf(1.0f, 0.0f),
                                     std::nextafterf(1.0f, 2.0f), 1.00001f, 1.5f, -0.003f, -0.00001f, -1.0f,
                                     2.0f, 200.0f, 201.0f, -200.0f, -1e30f, 3e9f, 1e-45f, -1e-45f, 1e-20f,
                                     kInf, -kInf, kNaN, -kNaN};
        if (pick < 3)
            return edge[g() % std::size(edge)];
        if (pick < 5)
            return halfWay[g() % halfWay.size()];
        if (pick == 5) // anywhere from -2 to 2
            return (float(g() >> 8) * 0x1p-24f) * 4.0f - 2.0f;
        return float(g() >> 8) * 0x1p-24f;
    }
}

using SimdRowsLayout::sameSample;
using SimdRowsLayout::sentinel;

// ---------------------------------------------------------------------------
// Layouts. Each buffer holds the block's rows 64 samples apart plus a guard
// of canaries after the last row; the output starts after a guard of its own.
// Pointer `shifted` (0 none, 1 out, 2 in1, 3 in2, 4 in3) lies one sample past
// a 64-byte boundary, the others on it.

const ISize kSizes[] = {{16, 0}, {16, 1}, {16, 2}, {16, 3}, {32, 0}, {32, 1}, {32, 2},
                        {32, 3}, {48, 1}, {48, 3}, {64, 3}, {4096, 1}};
using SimdRowsLayout::kGuard;

using SimdRowsLayout::spanOf;

using SimdRowsLayout::Input;

template <int O, int A, int B, int C>
int checkMember(std::mt19937& g, const std::vector<float>& halfWay, const ISize& size)
{
    using OT = SampleOf<O>;
    const Mul3Row simd = findSimdRows_mul3(O, A, B, C);
    if (!simd) {
        ADD_FAILURE() << name4(O, A, B, C) << ": no member";
        return 1;
    }
    const size_t span = spanOf(size) + kGuard;
    Input<SampleOf<A>> in1(span);
    Input<SampleOf<B>> in2(span);
    Input<SampleOf<C>> in3(span);
    for (size_t i = 0; i < span; ++i) {
        in1.set(i, randomSample<SampleOf<A>>(g, halfWay));
        in2.set(i, randomSample<SampleOf<B>>(g, halfWay));
        in3.set(i, randomSample<SampleOf<C>>(g, halfWay));
    }
    const size_t total = kGuard + span + 1;
    Buffer<OT> want(total, sentinel<OT>());
    portableRows_mul3<O, A, B, C>(size, want.get() + kGuard, in1.ptr(false), in2.ptr(false), in3.ptr(false));

    int failures = 0;
    for (int shifted = 0; shifted <= 4; ++shifted) {
        Buffer<OT> got(total, sentinel<OT>());
        OT* out = got.get() + kGuard + (shifted == 1 ? 1 : 0);
        simd(size, out, in1.ptr(shifted == 2), in2.ptr(shifted == 3), in3.ptr(shifted == 4));
        const size_t lag = shifted == 1 ? 1 : 0;
        for (size_t j = 0; j < total; ++j) {
            const OT expect = j < lag ? sentinel<OT>() : want[j - lag];
            if (!sameSample(got[j], expect) && failures++ < 5) {
                const long p = long(j) - long(kGuard + lag);
                const size_t q = size_t(std::max(p, 0L));
                ADD_FAILURE() << name4(O, A, B, C) << " size " << size.width << "x" << size.height
                              << " pointer off alignment " << shifted << " sample " << p << ": got "
                              << double(got[j]) << ", want " << double(expect) << " (in1 " << double(in1.at0[q])
                              << ", in2 " << double(in2.at0[q]) << ", in3 " << double(in3.at0[q]) << ")";
            }
        }
    }
    return failures;
}

TEST(Mul3SimdRows, EveryMemberEqualsThePortableRowInEveryLayout)
{
    std::mt19937 g(testSeed());
    const std::vector<float> halfWay = halfWayFloats(g);
    ASSERT_GE(halfWay.size(), 80u);
    int members = 0;
    forEach81([&]<int O, int A, int B, int C>() {
        ++members;
        int failures = 0;
        for (const ISize& size : kSizes)
            for (int round = 0; round < 3 && failures == 0; ++round)
                failures += checkMember<O, A, B, C>(g, halfWay, size);
    });
    EXPECT_EQ(members, 81);
}

TEST(Mul3SimdRows, LookupRejectsUnknownCodes)
{
    forEach81([&]<int O, int A, int B, int C>() {
        EXPECT_NE(findSimdRows_mul3(O, A, B, C), nullptr) << name4(O, A, B, C);
    });
    for (int bad : {0, -4, 1, -7})
        for (int pos = 0; pos < 4; ++pos) {
            int c[4] = {-1, -2, -3, -1};
            c[pos] = bad;
            EXPECT_EQ(findSimdRows_mul3(c[0], c[1], c[2], c[3]), nullptr) << pos << " " << bad;
        }
}

// All inputs are read before the output is written: an output that is the
// same memory as an input of its type gives the same samples, aligned or not.
TEST(Mul3SimdRows, OutputMayBeAnInputOfItsType)
{
    std::mt19937 g(testSeed() + 1);
    const std::vector<float> halfWay = halfWayFloats(g);
    auto check = [&]<int O, int A, int B, int C>(int which) {
        for (bool shifted : {false, true}) {
            const ISize size(32, 3);
            const size_t n = 64 * 3 + 1;
            Buffer<SampleOf<A>> a(n);
            Buffer<SampleOf<B>> b(n);
            Buffer<SampleOf<C>> c(n);
            for (size_t i = 0; i < n; ++i) {
                a[i] = randomSample<SampleOf<A>>(g, halfWay);
                b[i] = randomSample<SampleOf<B>>(g, halfWay);
                c[i] = randomSample<SampleOf<C>>(g, halfWay);
            }
            const size_t s = shifted ? 1 : 0;
            Buffer<SampleOf<O>> want(n, sentinel<SampleOf<O>>());
            portableRows_mul3<O, A, B, C>(size, want.get() + s, a.get() + s, b.get() + s, c.get() + s);
            void* outPtr = which == 1 ? static_cast<void*>(a.get()) : which == 2 ? static_cast<void*>(b.get())
                                                                                 : static_cast<void*>(c.get());
            auto* out = static_cast<SampleOf<O>*>(outPtr);
            simdRows_mul3<O, A, B, C>(size, out + s, a.get() + s, b.get() + s, c.get() + s);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 32; ++x) {
                    const size_t i = s + size_t(y * 64 + x);
                    ASSERT_TRUE(sameSample(out[i], want[i]))
                        << name4(O, A, B, C) << " output on input " << which << " shifted " << shifted
                        << " sample " << i;
                }
        }
    };
    check.template operator()<-1, -1, -1, -1>(1);
    check.template operator()<-1, -2, -1, -1>(3);
    check.template operator()<-2, -2, -3, -1>(1);
    check.template operator()<-3, -3, -3, -3>(1);
    check.template operator()<-3, -3, -3, -3>(3);
    check.template operator()<-3, -1, -3, -2>(2);
}

// ---------------------------------------------------------------------------
// Every triple of 8-bit inputs of the members whose three inputs are 8-bit:
// one 4096-sample row per (in1, 16 values of in2), in3 over its 256 values.

template <int O>
void allEightBitTriples()
{
    using OT = SampleOf<O>;
    const ISize size(4096, 1);
    Buffer<uint8_t> a(4096), b(4096), c(4096);
    Buffer<OT> got(4096), want(4096);
    for (int i = 0; i < 4096; ++i)
        c[size_t(i)] = uint8_t(i & 255);
    int failures = 0;
    for (int x = 0; x < 256; ++x)
        for (int y0 = 0; y0 < 256; y0 += 16) {
            for (int i = 0; i < 4096; ++i) {
                a[size_t(i)] = uint8_t(x);
                b[size_t(i)] = uint8_t(y0 + (i >> 8));
            }
            portableRows_mul3<O, -1, -1, -1>(size, want.get(), a.get(), b.get(), c.get());
            simdRows_mul3<O, -1, -1, -1>(size, got.get(), a.get(), b.get(), c.get());
            if (std::memcmp(got.get(), want.get(), 4096 * sizeof(OT)) == 0)
                continue;
            for (size_t i = 0; i < 4096; ++i)
                if (!VectorModel::sameBits(got[i], want[i]) && failures++ < 5)
                    ADD_FAILURE() << name4(O, -1, -1, -1) << " in1 " << int(a[i]) << " in2 " << int(b[i])
                                  << " in3 " << int(c[i]) << ": got " << double(got[i]) << ", want "
                                  << double(want[i]);
        }
}

TEST(Mul3SimdRows, EveryEightBitTripleEightBitOutput)
{
    allEightBitTriples<-1>();
}

TEST(Mul3SimdRows, EveryEightBitTripleSixteenBitOutput)
{
    allEightBitTriples<-2>();
}

TEST(Mul3SimdRows, EveryEightBitTripleFloatOutput)
{
    allEightBitTriples<-3>();
}

// ---------------------------------------------------------------------------
// Worked values through the SSE2 members: the rounding terms, the order of
// the 16-bit products, the ties, the saturation of out-of-range floats on the
// way to an integer and the unclamped float product.

struct Case {
    int out, in1, in2, in3;
    double a, b, c;
    double expect; // NaN: any NaN; -0.0 must keep its sign
    const char* note;
};

TEST(Mul3SimdRows, WorkedValues)
{
    const float k8 = kK8, k16 = kK16;
    const float tie25 = floatWithProduct(2.5f, 255.0f);
    const float tie25w = floatWithProduct(2.5f, 65535.0f);
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        // 8-bit domain.
        {-1, -1, -1, -1, 7, 31, 151, 1, "product 32767 gives 1"},
        {-1, -1, -1, -1, 6, 43, 127, 0, "product 32766 gives 0"},
        {-1, -1, -1, -1, 255, 255, 255, 255, "full scale"},
        {-1, -1, -1, -1, 255, 128, 1, 0, "32640 still gives 0"},
        {-1, -1, -1, -1, 255, 255, 128, 128, "255, 255, 128"},
        {-1, -1, -1, -1, 128, 128, 128, 32, "128 cubed"},
        {-1, -1, -1, -1, 0, 255, 255, 0, "a zero"},
        {-2, -1, -1, -1, 7, 31, 151, 257, "1 widened"},
        {-2, -1, -1, -1, 128, 255, 255, 32896, "128 widened"},
        {-2, -1, -1, -1, 6, 43, 127, 0, "0 widened"},
        {-3, -1, -1, -1, 7, 31, 151, double(k8), "1 times K8"},
        {-3, -1, -1, -1, 255, 255, 255, 1.0, "exactly one"},
        {-3, -1, -1, -1, 128, 128, 128, double(32.0f * k8), "32 times K8"},
        {-1, -3, -1, -1, 0.5, 255, 255, 128, "0.5 ties to 128"},
        {-1, -1, -3, -1, 255, tie25, 255, 2, "2.5 ties to 2"},
        {-1, -1, -1, -3, 255, 255, 1.5, 255, "1.5 saturates"},
        {-1, -3, -1, -1, 2.0, 255, 255, 255, "2.0 saturates"},
        {-1, -3, -1, -1, 200.0, 255, 255, 255, "200.0 saturates"},
        {-1, -3, -1, -1, -200.0, 255, 255, 0, "-200.0 saturates"},
        {-1, -3, -1, -1, -1.0, 255, 255, 0, "-1.0 saturates"},
        {-1, -3, -1, -1, -0.003, 255, 255, 0, "-0.003 saturates"},
        {-1, -3, -1, -1, kNaN, 255, 255, 0, "NaN counts as 0"},
        {-1, -3, -1, -1, kInf, 255, 255, 255, "+inf saturates"},
        {-1, -3, -1, -1, -kInf, 255, 255, 0, "-inf saturates"},
        {-2, -3, -1, -1, 1.5, 255, 255, 65535, "1.5 saturates, widened"},
        {-2, -1, -3, -1, 255, floatWithProduct(std::nextafterf(0.5f, 0.0f), 255.0f), 255, 0,
         "largest float below one half gives 0"},
        // 16-bit domain.
        {-1, -2, -2, -2, 65535, 65535, 65535, 255, "full scale"},
        {-1, -2, -2, -2, 129, 65535, 65535, 0, "129 narrows to 0"},
        {-1, -2, -2, -2, 130, 65535, 65535, 1, "130 narrows to 1"},
        {-1, -2, -2, -2, 32768, 32768, 65535, 64, "a quarter"},
        {-1, -2, -1, -1, 32768, 255, 255, 127, "8-bit 255 is 65535"},
        {-1, -2, -2, -2, 9703, 5787, 9903, 1, "in1 x in2 first: 857, then 130"},
        {-2, -2, -2, -2, 1, 32768, 32768, 1, "in1 x in2 first"},
        {-2, -2, -2, -2, 32768, 32768, 1, 0, "the same factors, 1 last"},
        {-2, -2, -2, -2, 65535, 65535, 12345, 12345, "the third input itself"},
        {-2, -2, -2, -2, 32768, 32768, 65535, 16384, "a quarter"},
        {-2, -2, -2, -2, 256, 256, 65535, 1, "256 squared"},
        {-3, -2, -2, -2, 1, 32768, 32768, double(k16), "1 times K16"},
        {-3, -1, -2, -3, 255, 65535, 1.0, 1.0, "exactly one"},
        {-1, -3, -2, -1, 0.5, 65535, 255, 127, "0.5 ties to 32768"},
        {-2, -2, -3, -2, 65535, tie25w, 65535, 2, "2.5 ties to 2"},
        {-1, -2, -2, -3, 65535, 65535, 1.00001, 255, "1.00001 saturates"},
        {-2, -2, -2, -3, 65535, 65535, 1.00001, 65535, "1.00001 saturates"},
        {-2, -2, -2, -3, 65535, 65535, -0.00001, 0, "-0.00001 saturates"},
        {-2, -2, -2, -3, 65535, 65535, 2.0, 65535, "2.0 saturates"},
        {-2, -2, -2, -3, 65535, 65535, 200.0, 65535, "200.0 saturates"},
        {-2, -2, -2, -3, 65535, 65535, kNaN, 0, "NaN counts as 0"},
        {-2, -2, -2, -3, 65535, 65535, -kInf, 0, "-inf saturates"},
        // Float domain.
        {-3, -3, -3, -3, 0.3, 0.6, 0.9, double(std::bit_cast<float>(0x3E25E354u)), "(in1 x in2) x in3"},
        {-3, -3, -3, -3, -0.0, 0.5, 0.5, -0.0, "negative zero stays"},
        {-3, -3, -3, -3, kInf, 0.0, 1.0, kNaN, "infinity times zero"},
        {-3, -3, -3, -3, 2.0, 2.0, 1.0, 4.0, "no clamp above one"},
        {-3, -3, -3, -3, -1.0, 0.5, 1.0, -0.5, "no clamp below zero"},
        {-3, -3, -3, -3, 1e-20, 1e-20, 1e10, double(float(1e-20f * 1e-20f) * 1e10f), "subnormal product"},
        {-1, -3, -3, -3, 1.0, 1.0, 1.0, 255, "full scale"},
        {-1, -3, -3, -3, 0.5, 0.5, 0.5, 32, "an eighth"},
        {-1, -3, -3, -3, 2.0, 1.0, 1.0, 255, "2.0 saturates"},
        {-1, -3, -3, -3, -1.0, 1.0, 1.0 / 255, 0, "-1 saturates"},
        {-1, -3, -3, -3, kNaN, 1.0, 1.0, 0, "NaN gives 0"},
        {-2, -3, -3, -3, third, 1.0, 0.5, 10922, "10922.5 ties to even"},
        {-2, -3, -3, -3, 0.5, 0.5, 1.0, 16384, "a quarter"},
        {-2, -3, -3, -3, -0.0, 0.5, 0.5, 0, "negative zero gives 0"},
        {-2, -3, -3, -3, 2.0, 1.0, 1.0, 65535, "2.0 saturates"},
    };
    for (const Case& c : cases) {
        alignas(16) unsigned char out[64], in1[64], in2[64], in3[64];
        for (int i = 0; i < 16; ++i) {
            putSample(in1 + i * sampleBytes(c.in1), c.in1, c.a);
            putSample(in2 + i * sampleBytes(c.in2), c.in2, c.b);
            putSample(in3 + i * sampleBytes(c.in3), c.in3, c.c);
        }
        findSimdRows_mul3(c.out, c.in1, c.in2, c.in3)(ISize(16, 1), out, in1, in2, in3);
        for (int i = 0; i < 16; ++i) {
            const double got = getSample(out + i * sampleBytes(c.out), c.out);
            EXPECT_TRUE(same(got, c.expect)) << name4(c.out, c.in1, c.in2, c.in3) << " " << c.note << ": got "
                                             << got << ", want " << c.expect;
        }
    }
}

// ---------------------------------------------------------------------------
// pixman's IN of an a8 source through an a8 mask onto an a8 destination is
// src x mask x dst, rounded after each product; the 8-bit member rounds once
// (with 32258, a little below half of 65025). So they differ by at most one.
// Every triple: source x, mask y, destination uniform per image.

TEST(Mul3SimdRows, EightBitWithinOneOfPixmanInThroughMask)
{
    const int w = 256, h = 256;
    const size_t n = size_t(w * h);
    Buffer<uint8_t> src(n), mask(n), dst(n), ours(n);
    const Mul3Row row = findSimdRows_mul3(-1, -1, -1, -1);
    long differ = 0;
    int worst = 0;
    for (int k = 0; k < 256; ++k) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y * w + x);
                src[i] = uint8_t(x);
                mask[i] = uint8_t(y);
                dst[i] = uint8_t(k);
            }
        // One row of 65536 samples: in1 the destination, as compositing
        // passes alpha first.
        row(ISize(int(n), 1), ours.get(), dst.get(), src.get(), mask.get());
        pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(src.get()), w);
        pixman_image_t* mi = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(mask.get()), w);
        pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(dst.get()), w);
        pixman_image_composite32(PIXMAN_OP_IN, si, mi, di, 0, 0, 0, 0, 0, 0, w, h);
        pixman_image_unref(si);
        pixman_image_unref(mi);
        pixman_image_unref(di);
        for (size_t i = 0; i < n; ++i) {
            const int diff = std::abs(int(ours[i]) - int(dst[i]));
            worst = std::max(worst, diff);
            differ += diff != 0;
        }
    }
    EXPECT_LE(worst, 1);
    std::cout << "pixman IN through a8 mask: " << differ << " of " << (1L << 24) << " triples differ by one\n";
    EXPECT_GT(differ, (1L << 24) / 10);
    EXPECT_LT(differ, (1L << 24) / 7);
    RecordProperty("pixman_differences", std::to_string(differ));
}

} // namespace
