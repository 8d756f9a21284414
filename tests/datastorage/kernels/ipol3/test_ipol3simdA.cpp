// The SSE2 rows of the interpolation by a per-sample mask against the
// portable rows of the same type codes, sample for sample and bit for bit
// (any NaN equals any NaN: the payload of a NaN is not a sample value): every
// member found by its codes over seeded random tables rich in edge values, in
// every layout and with each pointer in turn off alignment; every 8-bit input
// triple of the all-8-bit members; and pixman's OVER through an a8 mask as an
// independent 8-bit reference.
//
// The random inputs come from one seed, printed at the start; set
// ILVEX_TEST_SEED to replay a run.

#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"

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

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using VectorModel::Buffer;
using VectorModel::sameBits;

namespace {

constexpr float K8 = std::bit_cast<float>(0x3B808081u);
constexpr float K16 = std::bit_cast<float>(0x37800080u);
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t testSeed()
{
    return SimdRowsLayout::testSeed(0x5eed3au, "ipol3 SSE2 rows A");
}

int sampleBytes(int code)
{
    return code == -1 ? 1 : code == -2 ? 2 : 4;
}

std::string memberName(int o, int a, int b, int m)
{
    using DataStorageTest::sampleTypeName;
    return std::string("<") + sampleTypeName(o) + ", " + sampleTypeName(a) + ", " + sampleTypeName(b) + ", " +
           sampleTypeName(m) + ">";
}

// The float whose single-precision product with scale is exactly target
using SimdRowsLayout::floatWithProduct;

// Floats whose product with 255 or 65535 is exactly k + 0.5, for a spread of
// k: the ties that round to even, where a rounding slip would show.
std::vector<float> halfWayFloats(std::mt19937& g)
{
    std::vector<float> v;
    for (int i = 0; i < 64; ++i) {
        const float scale = i % 2 ? 65535.0f : 255.0f;
        const uint32_t k = i < 8 ? uint32_t(i / 2) : g() % uint32_t(scale);
        const float x = floatWithProduct(float(k) + 0.5f, scale);
        if (!std::isnan(x))
            v.push_back(x);
    }
    // The largest float below one half on the 8-bit scale.
    const float below = floatWithProduct(std::nextafterf(0.5f, 0.0f), 255.0f);
    if (!std::isnan(below))
        v.push_back(below);
    return v;
}

// A random sample: zeros, full scale, edge values, ties, out-of-range and
// non-finite floats, and the rest spread over the range.
template <typename T>
T randomSample(std::mt19937& g, const std::vector<float>& halfWay)
{
    const unsigned pick = g() % 10;
    if constexpr (std::is_same_v<T, uint8_t>) {
        static const uint8_t edge[] = {1, 2, 127, 128, 129, 253, 254};
        if (pick < 2)
            return pick ? 255 : 0;
        if (pick < 4)
            return edge[g() % std::size(edge)];
        return uint8_t(g());
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        static const uint16_t edge[] = {1, 127, 128, 129, 130, 256, 257, 32767, 32768, 32896, 65407, 65408, 65534};
        if (pick < 2)
            return pick ? 65535 : 0;
        if (pick < 4)
            return edge[g() % std::size(edge)];
        return uint16_t(g());
    } else {
        static const float edge[] = {-0.0f, 0.0f, 1.0f, 0.5f, 0.3f, 0.1f, 0.4999847412109375f,
                                     std::nextafterf(1.0f, 0.0f), std::nextafterf(1.0f, 2.0f), 1.002f, 1.5f, 1.2f,
                                     -0.003f, -0.00001f, 2.0f, 130.0f, -1e30f, 3e9f, 1e-45f, -1e-45f, kInf,
                                     -kInf, kNaN, -kNaN};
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

constexpr int codeAt(int index, int position)
{
    for (int p = position; p < 3; ++p)
        index /= 3;
    return -1 - index % 3;
}

// f.template operator()<o, a, b, m>() for the 81 combinations.
template <class F>
void forEachMember(F&& f)
{
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (f.template operator()<codeAt(I, 0), codeAt(I, 1), codeAt(I, 2), codeAt(I, 3)>(), ...);
    }(std::make_integer_sequence<int, 81>{});
}

// ---------------------------------------------------------------------------
// Layouts. Each buffer holds the block's rows 64 samples apart plus a guard
// of canaries after the last row; the output starts after a guard of its own.
// Pointer `shifted` (0 none, 1 out, 2 in1, 3 in2, 4 mask) lies one sample
// past a 64-byte boundary, the others on it.

const ISize kSizes[] = {{16, 0}, {16, 1}, {16, 2}, {16, 3}, {32, 0}, {32, 1}, {32, 2},
                        {32, 3}, {48, 0}, {48, 1}, {48, 2}, {48, 3}, {4096, 1}};
using SimdRowsLayout::kGuard;

using SimdRowsLayout::spanOf;

using SimdRowsLayout::Input;

// Runs the SSE2 member found by its codes in every alignment and compares
// the whole output buffer, canaries included, with the portable member run
// on a buffer filled the same way.
template <int O, int A, int B, int M>
int checkMember(std::mt19937& g, const std::vector<float>& halfWay, const ISize& size)
{
    using OT = SampleOf<O>;
    const Ipol3RowA simd = findSimdRows_ipol3A(O, A, B, M);
    const Ipol3RowA portable = findPortableRows_ipol3A(O, A, B, M);
    if (!simd || !portable) {
        ADD_FAILURE() << memberName(O, A, B, M) << ": no member";
        return 1;
    }
    const size_t span = spanOf(size) + kGuard;
    Input<SampleOf<A>> in1(span);
    Input<SampleOf<B>> in2(span);
    Input<SampleOf<M>> mask(span);
    for (size_t i = 0; i < span; ++i) {
        in1.set(i, randomSample<SampleOf<A>>(g, halfWay));
        in2.set(i, randomSample<SampleOf<B>>(g, halfWay));
        mask.set(i, randomSample<SampleOf<M>>(g, halfWay));
    }
    const size_t total = kGuard + span + 1;
    Buffer<OT> want(total, sentinel<OT>());
    portable(size, want.get() + kGuard, in1.ptr(false), in2.ptr(false), mask.ptr(false));

    int failures = 0;
    for (int shifted = 0; shifted <= 4; ++shifted) {
        Buffer<OT> got(total, sentinel<OT>());
        OT* out = got.get() + kGuard + (shifted == 1 ? 1 : 0);
        simd(size, out, in1.ptr(shifted == 2), in2.ptr(shifted == 3), mask.ptr(shifted == 4));
        // With the output shifted, compare against the reference moved by one.
        const size_t lag = shifted == 1 ? 1 : 0;
        for (size_t j = 0; j < total; ++j) {
            const OT expect = j < lag ? sentinel<OT>() : want[j - lag];
            if (!sameSample(got[j], expect) && failures++ < 5) {
                const long p = long(j) - long(kGuard + lag);
                const size_t q = size_t(std::max(p, 0L));
                ADD_FAILURE() << memberName(O, A, B, M) << " size " << size.width << "x" << size.height
                              << " pointer off alignment " << shifted << " sample " << p << ": got "
                              << double(got[j]) << ", want " << double(expect) << " (in1 " << double(in1.at0[q])
                              << ", in2 " << double(in2.at0[q]) << ", mask " << double(mask.at0[q]) << ")";
            }
        }
    }
    return failures;
}

TEST(Ipol3SimdRowsA, EveryMemberEqualsThePortableRowInEveryLayout)
{
    std::mt19937 g(testSeed());
    const std::vector<float> halfWay = halfWayFloats(g);
    ASSERT_GE(halfWay.size(), 40u);
    int members = 0;
    forEachMember([&]<int O, int A, int B, int M>() {
        ++members;
        int failures = 0;
        for (const ISize& size : kSizes)
            for (int round = 0; round < 2 && failures == 0; ++round)
                failures += checkMember<O, A, B, M>(g, halfWay, size);
    });
    EXPECT_EQ(members, 81);
}

TEST(Ipol3SimdRowsA, LookupRejectsUnknownCodes)
{
    forEachMember([&]<int O, int A, int B, int M>() {
        EXPECT_NE(findSimdRows_ipol3A(O, A, B, M), nullptr) << memberName(O, A, B, M);
    });
    for (int bad : {0, -4, 1, -7})
        for (int pos = 0; pos < 4; ++pos) {
            int c[4] = {-1, -2, -3, -1};
            c[pos] = bad;
            EXPECT_EQ(findSimdRows_ipol3A(c[0], c[1], c[2], c[3]), nullptr) << pos << " " << bad;
        }
}

// All inputs are read before the output is written: an output that is the
// same memory as an input of its type gives the same samples, aligned or not.
TEST(Ipol3SimdRowsA, OutputMayBeAnInputOfItsType)
{
    std::mt19937 g(testSeed() + 1);
    const std::vector<float> halfWay = halfWayFloats(g);
    auto check = [&]<int O, int A, int B, int M>(int which) {
        for (bool shifted : {false, true}) {
            const ISize size(32, 3);
            const size_t n = 64 * 3 + 1;
            Buffer<SampleOf<A>> a(n);
            Buffer<SampleOf<B>> b(n);
            Buffer<SampleOf<M>> m(n);
            for (size_t i = 0; i < n; ++i) {
                a[i] = randomSample<SampleOf<A>>(g, halfWay);
                b[i] = randomSample<SampleOf<B>>(g, halfWay);
                m[i] = randomSample<SampleOf<M>>(g, halfWay);
            }
            const size_t s = shifted ? 1 : 0;
            Buffer<SampleOf<O>> want(n, sentinel<SampleOf<O>>());
            portableRows_ipol3A<O, A, B, M>(size, want.get() + s, a.get() + s, b.get() + s, m.get() + s);
            void* outPtr = which == 1 ? static_cast<void*>(a.get()) : which == 2 ? static_cast<void*>(b.get())
                                                                                 : static_cast<void*>(m.get());
            auto* out = static_cast<SampleOf<O>*>(outPtr);
            simdRows_ipol3A<O, A, B, M>(size, out + s, a.get() + s, b.get() + s, m.get() + s);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 32; ++x) {
                    const size_t i = s + size_t(y * 64 + x);
                    ASSERT_TRUE(sameSample(out[i], want[i]))
                        << memberName(O, A, B, M) << " output on input " << which << " shifted " << shifted
                        << " sample " << i;
                }
        }
    };
    check.template operator()<-1, -1, -1, -1>(1);
    check.template operator()<-1, -1, -1, -1>(3);
    check.template operator()<-2, -2, -1, -2>(1);
    check.template operator()<-2, -1, -2, -3>(2);
    check.template operator()<-3, -3, -3, -3>(2);
    check.template operator()<-3, -1, -3, -3>(3);
}

// ---------------------------------------------------------------------------
// Every triple of 8-bit inputs of the members whose three inputs are 8-bit:
// one 4096-sample row per (in1, 16 values of in2), the 256 masks each.

template <int O>
void allEightBitTriples()
{
    using OT = SampleOf<O>;
    const ISize size(4096, 1);
    Buffer<uint8_t> a(4096), b(4096), m(4096);
    Buffer<OT> got(4096), want(4096);
    for (int i = 0; i < 4096; ++i)
        m[size_t(i)] = uint8_t(i & 255);
    int failures = 0;
    for (int x = 0; x < 256; ++x)
        for (int y0 = 0; y0 < 256; y0 += 16) {
            for (int i = 0; i < 4096; ++i) {
                a[size_t(i)] = uint8_t(x);
                b[size_t(i)] = uint8_t(y0 + (i >> 8));
            }
            portableRows_ipol3A<O, -1, -1, -1>(size, want.get(), a.get(), b.get(), m.get());
            simdRows_ipol3A<O, -1, -1, -1>(size, got.get(), a.get(), b.get(), m.get());
            if (std::memcmp(got.get(), want.get(), 4096 * sizeof(OT)) == 0)
                continue;
            for (size_t i = 0; i < 4096; ++i)
                if (!sameBits(got[i], want[i]) && failures++ < 5)
                    ADD_FAILURE() << memberName(O, -1, -1, -1) << " in1 " << int(a[i]) << " in2 " << int(b[i])
                                  << " mask " << int(m[i]) << ": got " << double(got[i]) << ", want "
                                  << double(want[i]);
        }
}

TEST(Ipol3SimdRowsA, EveryEightBitTripleEightBitOutput)
{
    allEightBitTriples<-1>();
}

TEST(Ipol3SimdRowsA, EveryEightBitTripleSixteenBitOutput)
{
    allEightBitTriples<-2>();
}

TEST(Ipol3SimdRowsA, EveryEightBitTripleFloatOutput)
{
    allEightBitTriples<-3>();
}

// ---------------------------------------------------------------------------
// Worked values that pin the saturation of out-of-range floats and the ties,
// through the SSE2 members (the portable rows hold the same values).

struct Case {
    int out, in1, in2, mask;
    double a, b, m;
    double expect; // NaN: any NaN; -0.0 must keep its sign
    const char* note;
};

void putSample(void* p, int type, double v)
{
    if (type == -1)
        *static_cast<uint8_t*>(p) = uint8_t(v);
    else if (type == -2)
        *static_cast<uint16_t*>(p) = uint16_t(v);
    else
        *static_cast<float*>(p) = float(v);
}

double getSample(const void* p, int type)
{
    if (type == -1)
        return *static_cast<const uint8_t*>(p);
    if (type == -2)
        return *static_cast<const uint16_t*>(p);
    return *static_cast<const float*>(p);
}

TEST(Ipol3SimdRowsA, WorkedValues)
{
    const float p345 = floatWithProduct(34.5f, 255.0f);
    const Case cases[] = {
        {-1, -3, -1, -1, 1.5, 0, 0, 255, "1.5 saturates to 255"},
        {-1, -3, -1, -1, 1.2, 0, 0, 255, "1.2 saturates to 255"},
        {-1, -3, -1, -1, -0.003, 0, 0, 0, "-0.003 saturates to 0"},
        {-2, -3, -2, -2, 1.5, 0, 0, 65535, "1.5 saturates to 65535"},
        {-2, -3, -2, -2, 1.2, 0, 0, 65535, "1.2 saturates to 65535"},
        {-2, -3, -2, -2, -0.00001, 0, 0, 0, "-0.00001 saturates to 0"},
        {-2, -3, -3, -3, -0.00001, 0, 0, 0, "float domain result saturates to 0"},
        {-2, -3, -3, -3, 0, 1, 0.5, 32768, "0.5 ties to 32768"},
        {-2, -1, -1, -3, 0, 255, p345, 34 * 257, "mask product 34.5 ties to 34"},
        {-1, -1, -1, -2, 0, 255, 129, 0, "16-bit mask 129 acts as 0"},
        {-1, -1, -1, -2, 0, 255, 130, 1, "16-bit mask 130 acts as 1"},
        {-1, -1, -1, -2, 0, 255, 65407, 254, "16-bit mask 65407 acts as 254"},
        {-1, -1, -1, -2, 0, 255, 65408, 255, "16-bit mask 65408 acts as 255"},
        {-3, -1, -1, -1, 10, 200, 64, double(58.0f * K8), "r = 58"},
        {-3, -1, -2, -1, 255, 0, 128, double(32639.0f * K16), "r = 32639"},
        {-3, -3, -3, -1, -0.0, -0.0, 51, -0.0, "negative zero stays"},
        {-3, -3, -3, -1, 0.25, kNaN, 0, kNaN, "NaN propagates with weight 0"},
        {-3, -3, -3, -3, 1.0, 0.5, kInf, kNaN, "infinite mask: 0 times infinity"},
        {-1, -3, -3, -3, 0.25, kNaN, 0, 0, "NaN result stored as 0"},
        {-3, -1, -1, -3, 100, 0, kNaN, double(100.0f * K8), "NaN mask acts as 0"},
        {-1, -1, -3, -1, 0, 130.0, 255, 255, "float colour 130.0 saturates"},
        {-2, -2, -2, -2, 65535, 65535, 12345, 65535, "a = b = 65535"},
        {-2, -2, -2, -2, 0, 65535, 12345, 12345, "the mask itself"},
    };
    for (const Case& c : cases) {
        alignas(16) unsigned char out[64], in1[64], in2[64], mask[64];
        for (int i = 0; i < 16; ++i) {
            putSample(in1 + i * sampleBytes(c.in1), c.in1, c.a);
            putSample(in2 + i * sampleBytes(c.in2), c.in2, c.b);
            putSample(mask + i * sampleBytes(c.mask), c.mask, c.m);
        }
        findSimdRows_ipol3A(c.out, c.in1, c.in2, c.mask)(ISize(16, 1), out, in1, in2, mask);
        for (int i = 0; i < 16; ++i) {
            const double got = getSample(out + i * sampleBytes(c.out), c.out);
            if (std::isnan(c.expect))
                EXPECT_TRUE(std::isnan(got)) << c.note;
            else
                EXPECT_TRUE(got == c.expect && std::signbit(got) == std::signbit(c.expect))
                    << memberName(c.out, c.in1, c.in2, c.mask) << " " << c.note << ": got " << got << ", want "
                    << c.expect;
        }
    }
}

// ---------------------------------------------------------------------------
// pixman's OVER of an opaque x8r8g8b8 source through an a8 mask onto an
// x8r8g8b8 destination is s m / 255 plus d (255 - m) / 255, each product
// rounded apart, where the interpolation rounds the sum once: the two differ
// by at most one. The three colour channels run as three 8-bit rows, the
// destination's channel as in1 and the source's as in2; over the 256 images
// the red channel meets every (in1, in2, mask) triple.

TEST(Ipol3SimdRowsA, EightBitWithinOneOfPixmanOverThroughMask)
{
    const int w = 256, h = 256;
    const size_t n = size_t(w * h);
    std::vector<uint32_t> src(n), dst(n);
    Buffer<uint8_t> mask(n), d[3] = {Buffer<uint8_t>(n), Buffer<uint8_t>(n), Buffer<uint8_t>(n)},
                             s[3] = {Buffer<uint8_t>(n), Buffer<uint8_t>(n), Buffer<uint8_t>(n)};
    const Ipol3RowA row = findSimdRows_ipol3A(-1, -1, -1, -1);
    long differ = 0;
    int worst = 0;
    for (int k = 0; k < 256; ++k) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y * w + x);
                const uint8_t dv[3] = {uint8_t(x), uint8_t(y), uint8_t(k)};
                const uint8_t sv[3] = {uint8_t(y), uint8_t(x ^ k), uint8_t(x + y)};
                mask[i] = uint8_t(x + k);
                for (int c = 0; c < 3; ++c) {
                    d[c][i] = dv[c];
                    s[c][i] = sv[c];
                }
                dst[i] = uint32_t(dv[0]) << 16 | uint32_t(dv[1]) << 8 | dv[2];
                src[i] = 0xff000000u | uint32_t(sv[0]) << 16 | uint32_t(sv[1]) << 8 | sv[2];
            }
        pixman_image_t* si = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, src.data(), w * 4);
        pixman_image_t* mi = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(mask.get()), w);
        pixman_image_t* di = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, dst.data(), w * 4);
        pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, w, h);
        pixman_image_unref(si);
        pixman_image_unref(mi);
        pixman_image_unref(di);

        for (int c = 0; c < 3; ++c) {
            // In place: the destination channel is the output.
            row(ISize(int(n), 1), d[c].get(), d[c].get(), s[c].get(), mask.get());
            const int shift = 16 - 8 * c;
            for (size_t i = 0; i < n; ++i) {
                const int diff = std::abs(int(d[c][i]) - int((dst[i] >> shift) & 255u));
                worst = std::max(worst, diff);
                differ += diff != 0;
            }
        }
    }
    EXPECT_LE(worst, 1);
    std::cout << "pixman OVER through a8 mask: " << differ << " of " << 3 * (1L << 24)
              << " samples differ by one\n";
    RecordProperty("pixman_differences", std::to_string(differ));
}

} // namespace
