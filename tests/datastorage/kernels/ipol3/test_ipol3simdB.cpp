// The SSE2 rows of the interpolation by one factor against the portable rows
// of the same members, which they must equal bit for bit (NaN results only
// need to be NaN): every member reached through the lookups, over random
// inputs with edge values, half-way floats, NaN, infinities, -0.0 and
// out-of-range floats, in every layout (widths 16 to 48 and one 4096-sample
// row, heights 0 to 3, each pointer in turn one sample off alignment, guard
// samples after the width and the last row); every (in1, in2, k) of the
// 8-bit members; every 16-bit factor of a few members; and pixman's OVER of
// an opaque source through a solid mask as an independent reference.
//
// The random inputs come from one seed, printed at the start; set
// ILVEX_TEST_SEED to replay a run.

#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"

#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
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

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const int kCodes[] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float};

uint32_t testSeed()
{
    static const uint32_t seed = [] {
        const char* env = std::getenv("ILVEX_TEST_SEED");
        const uint32_t s = env ? uint32_t(std::strtoul(env, nullptr, 0)) : 0x5eed29bu;
        std::printf("ipol3 SSE2 rows B: seed %u (ILVEX_TEST_SEED)\n", s);
        return s;
    }();
    return seed;
}

size_t bytesOf(int code)
{
    return code == ChannelType_UInt8 ? 1 : code == ChannelType_UInt16 ? 2 : 4;
}

std::string memberName(int o, int a, int b, int u)
{
    return std::string("<") + DataStorageTest::sampleTypeName(o) + ", " + DataStorageTest::sampleTypeName(a) +
           ", " + DataStorageTest::sampleTypeName(b) + ", " + DataStorageTest::sampleTypeName(u) + ">";
}

// A float whose single-precision product with scale is exactly target, or 0
// when none lies next to target / scale.
float floatWithProduct(float target, float scale)
{
    float x = target / scale;
    for (int i = 0; i < 64 && x * scale != target; ++i)
        x = std::nextafterf(x, x * scale < target ? 1.0f : 0.0f);
    return x * scale == target ? x : 0.0f;
}

// Floats whose product with 255 or 65535 lies exactly half-way between two
// integers: where rounding to nearest even decides.
const std::vector<float>& halfWayFloats()
{
    static const std::vector<float> pool = [] {
        std::vector<float> v;
        for (int k = 0; k < 255; ++k)
            if (const float x = floatWithProduct(float(k) + 0.5f, 255.0f); x != 0.0f)
                v.push_back(x);
        for (int k = 0; k < 65535; k += 97)
            if (const float x = floatWithProduct(float(k) + 0.5f, 65535.0f); x != 0.0f)
                v.push_back(x);
        return v;
    }();
    return pool;
}

// Random samples of each type: zeros, full scale, edge values, and the rest
// spread over the range; floats also half-way products, NaN, infinities,
// -0.0 and values outside 0..1.
uint8_t randomU8(std::mt19937& g)
{
    static const uint8_t edge[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
    return g() % 4 == 0 ? edge[g() % std::size(edge)] : uint8_t(g());
}

uint16_t randomU16(std::mt19937& g)
{
    static const uint16_t edge[] = {0,     1,     127,   128,   129,   130,   256,   257,
                                    32767, 32768, 65407, 65408, 65534, 65535};
    return g() % 4 == 0 ? edge[g() % std::size(edge)] : uint16_t(g());
}

float randomFloat(std::mt19937& g)
{
    static const float edge[] = {0.0f,  -0.0f, 1.0f,   0.5f,  std::nextafterf(1.0f, 0.0f), 1.002f, -0.003f,
                                 1.2f,  2.0f,  130.0f, -1e30f, 3e9f,  kInf,  -kInf, kNaN, 1e-45f};
    switch (g() % 8) {
    case 0:
    case 1:
        return edge[g() % std::size(edge)];
    case 2: {
        const auto& h = halfWayFloats();
        return h[g() % h.size()];
    }
    default:
        return float(g() >> 8) * 0x1p-24f;
    }
}

void fillRandom(int code, void* p, size_t n, std::mt19937& g)
{
    for (size_t i = 0; i < n; ++i) {
        if (code == ChannelType_UInt8)
            static_cast<uint8_t*>(p)[i] = randomU8(g);
        else if (code == ChannelType_UInt16)
            static_cast<uint16_t*>(p)[i] = randomU16(g);
        else
            static_cast<float*>(p)[i] = randomFloat(g);
    }
}

double sampleAt(int code, const uint8_t* p, size_t i)
{
    if (code == ChannelType_UInt8)
        return p[i];
    if (code == ChannelType_UInt16)
        return reinterpret_cast<const uint16_t*>(p)[i];
    return reinterpret_cast<const float*>(p)[i];
}

// Bit for bit, but any NaN equals any NaN: which NaN an operation on two NaN
// operands yields depends on the operands' order, which the compiler may
// swap in the portable rows.
bool sameSample(int code, const uint8_t* x, const uint8_t* y)
{
    if (code == ChannelType_Float) {
        float a, b;
        std::memcpy(&a, x, 4);
        std::memcpy(&b, y, 4);
        if (std::isnan(a) && std::isnan(b))
            return true;
    }
    return std::memcmp(x, y, bytesOf(code)) == 0;
}

// ---------------------------------------------------------------------------
// Layouts: the block, and which pointer (if any) lies one sample past a
// 64-byte boundary.

enum Shift { None, OutShifted, In1Shifted, In2Shifted };

struct Layout {
    ISize size;
    Shift shift;
};

std::vector<Layout> allLayouts()
{
    std::vector<Layout> v;
    for (Shift s : {None, OutShifted, In1Shifted, In2Shifted}) {
        for (int w : {16, 32, 48})
            for (int h = 0; h <= 3; ++h)
                v.push_back({ISize(w, h), s});
        v.push_back({ISize(4096, 1), s});
    }
    return v;
}

std::string layoutName(const Layout& l)
{
    static const char* shifted[] = {"aligned", "out off alignment", "in1 off alignment", "in2 off alignment"};
    return std::to_string(l.size.width) + "x" + std::to_string(l.size.height) + " " + shifted[l.shift];
}

// Whether sample p of a plane lies in the block: in row y at x < width.
bool insideBlock(const ISize& size, size_t p)
{
    for (int y = 0; y < size.height; ++y)
        if (p >= size_t(y) * 64 && p - size_t(y) * 64 < size_t(size.width))
            return true;
    return false;
}

constexpr size_t kGuard = 16;
constexpr uint8_t kCanary = 0xA5;

// One member's planes for a layout: random inputs, and two outputs (SSE2 and
// portable) framed by guard samples holding the canary byte.
struct Planes {
    int out, in1, in2;
    Layout layout;
    size_t span;
    Buffer<uint8_t> a, b, simdOut, portableOut;

    Planes(int o, int i1, int i2, const Layout& l, std::mt19937& g)
        : out(o), in1(i1), in2(i2), layout(l),
          span(size_t(std::max(64 * std::max(l.size.height, 1), l.size.width))),
          a((span + 1) * bytesOf(i1)), b((span + 1) * bytesOf(i2)),
          simdOut((2 * kGuard + 1 + span) * bytesOf(o), kCanary),
          portableOut((2 * kGuard + 1 + span) * bytesOf(o), kCanary)
    {
        fillRandom(i1, a.get(), span + 1, g);
        fillRandom(i2, b.get(), span + 1, g);
    }

    size_t outFirst() const { return kGuard + (layout.shift == OutShifted ? 1 : 0); }
    void* outAt(const Buffer<uint8_t>& buf) const { return buf.get() + outFirst() * bytesOf(out); }
    const void* in1At() const { return a.get() + (layout.shift == In1Shifted ? bytesOf(in1) : 0); }
    const void* in2At() const { return b.get() + (layout.shift == In2Shifted ? bytesOf(in2) : 0); }

    // Both outputs equal everywhere, and the canary kept outside the block.
    void compare(const std::string& what) const
    {
        const size_t n = simdOut.size / bytesOf(out), bytes = bytesOf(out);
        int failures = 0;
        for (size_t j = 0; j < n && failures < 5; ++j) {
            const uint8_t* s = simdOut.get() + j * bytes;
            const uint8_t* p = portableOut.get() + j * bytes;
            const bool inside = j >= outFirst() && insideBlock(layout.size, j - outFirst());
            const bool canaryKept = inside || std::all_of(s, s + bytes, [](uint8_t c) { return c == kCanary; });
            if (!sameSample(out, s, p) || !canaryKept) {
                ++failures;
                const long at = long(j) - long(outFirst());
                const size_t in = size_t(std::max(at, 0L));
                ADD_FAILURE() << what << " " << layoutName(layout) << " sample " << at << ": SSE2 "
                              << sampleAt(out, simdOut.get(), j) << ", portable "
                              << sampleAt(out, portableOut.get(), j)
                              << (inside ? "" : " (outside the block: must stay untouched)") << " in1 "
                              << sampleAt(in1, static_cast<const uint8_t*>(in1At()), std::min(in, span - 1))
                              << " in2 "
                              << sampleAt(in2, static_cast<const uint8_t*>(in2At()), std::min(in, span - 1));
            }
        }
    }
};

const uint32_t kFactors8[] = {0, 1, 100, 127, 128, 254, 255, 0x100 + 100, 0xFFFFFF00u + 200};
const uint32_t kFactors16[] = {0, 1, 129, 130, 257, 32767, 32768, 32896, 65407, 65408, 65534, 65535,
                               0x10000 + 32768, 0xFFFF0000u + 1000};
const float kFloatFactors[] = {0.0f, 1.0f, 0.5f, 0.2f, 0.999f, 1e-6f, -0.0f, 1.5f, -0.25f, kNaN, kInf};

// ---------------------------------------------------------------------------

TEST(Ipol3SimdRowsB, LookupOffersExactlyThePortableMembers)
{
    int members = 0;
    for (int o : kCodes)
        for (int a : kCodes)
            for (int b : kCodes) {
                for (int u : kCodes) {
                    const bool simd = findSimdRows_ipol3B(o, a, b, u) != nullptr;
                    EXPECT_EQ(simd, findPortableRows_ipol3B(o, a, b, u) != nullptr) << memberName(o, a, b, u);
                    EXPECT_EQ(simd, isIpol3BMember(o, a, b, u) && u != ChannelType_Float) << memberName(o, a, b, u);
                    members += simd;
                }
                const bool simdF = findSimdRows_ipol3BFloat(o, a, b) != nullptr;
                EXPECT_EQ(simdF, findPortableRows_ipol3BFloat(o, a, b) != nullptr) << memberName(o, a, b, -3);
                members += simdF;
            }
    EXPECT_EQ(members, 42);
    EXPECT_EQ(findSimdRows_ipol3B(-4, -1, -1, -1), nullptr);
    EXPECT_EQ(findSimdRows_ipol3B(-1, -1, -1, 0), nullptr);
    EXPECT_EQ(findSimdRows_ipol3BFloat(-1, -1, -3), nullptr);
}

TEST(Ipol3SimdRowsB, EveryMemberEqualsThePortableRowInEveryLayout)
{
    std::mt19937 g(testSeed());
    const std::vector<Layout> layouts = allLayouts();
    int members = 0;
    for (int o : kCodes)
        for (int a : kCodes)
            for (int b : kCodes) {
                for (int u : {ChannelType_UInt8, ChannelType_UInt16}) {
                    const Ipol3RowB simd = findSimdRows_ipol3B(o, a, b, u);
                    const Ipol3RowB portable = findPortableRows_ipol3B(o, a, b, u);
                    if (!simd || !portable)
                        continue;
                    ++members;
                    const auto& factors = u == ChannelType_UInt8 ? std::vector<uint32_t>(std::begin(kFactors8), std::end(kFactors8))
                                                                 : std::vector<uint32_t>(std::begin(kFactors16), std::end(kFactors16));
                    for (uint32_t k : factors)
                        for (const Layout& l : layouts) {
                            Planes p(o, a, b, l, g);
                            simd(l.size, k, p.outAt(p.simdOut), p.in1At(), p.in2At());
                            portable(l.size, k, p.outAt(p.portableOut), p.in1At(), p.in2At());
                            p.compare(memberName(o, a, b, u) + " k " + std::to_string(k));
                        }
                }
                const Ipol3RowBFloat simd = findSimdRows_ipol3BFloat(o, a, b);
                const Ipol3RowBFloat portable = findPortableRows_ipol3BFloat(o, a, b);
                if (!simd || !portable)
                    continue;
                ++members;
                for (float k : kFloatFactors)
                    for (const Layout& l : layouts) {
                        Planes p(o, a, b, l, g);
                        simd(l.size, p.outAt(p.simdOut), p.in1At(), p.in2At(), k);
                        portable(l.size, p.outAt(p.portableOut), p.in1At(), p.in2At(), k);
                        p.compare(memberName(o, a, b, -3) + " k " + std::to_string(k));
                    }
            }
    EXPECT_EQ(members, 42);
}

// The output may be the memory of an input of its own type: every step reads
// its inputs before it writes.
TEST(Ipol3SimdRowsB, OutputOverAnInputOfItsType)
{
    std::mt19937 g(testSeed() + 1);
    const Layout l{ISize(48, 3), None};
    for (int o : kCodes)
        for (int b : kCodes)
            for (bool overIn2 : {false, true}) {
                const int a = overIn2 ? b : o, bb = overIn2 ? o : b;
                const Ipol3RowB simd = findSimdRows_ipol3B(o, a, bb, ChannelType_UInt16);
                const Ipol3RowB portable = findPortableRows_ipol3B(o, a, bb, ChannelType_UInt16);
                ASSERT_TRUE(simd && portable);
                Planes p(o, a, bb, l, g);
                portable(l.size, 40000, p.outAt(p.portableOut), p.in1At(), p.in2At());
                const Buffer<uint8_t>& shared = overIn2 ? p.b : p.a;
                simd(l.size, 40000, shared.get(), p.in1At(), p.in2At());
                const auto* want = static_cast<const uint8_t*>(p.outAt(p.portableOut));
                int differ = 0;
                for (size_t i = 0; i < p.span; ++i)
                    differ += insideBlock(l.size, i) &&
                              !sameSample(o, shared.get() + i * bytesOf(o), want + i * bytesOf(o));
                EXPECT_EQ(differ, 0) << memberName(o, a, bb, -2) << (overIn2 ? " over in2" : " over in1");
            }
}

// Every (in1, in2, k) of the members whose inputs and factor are 8-bit: one
// 4096-sample row holds 16 values of in1 times the 256 values of in2.
TEST(Ipol3SimdRowsB, EveryEightBitTripleOfTheEightBitMembers)
{
    Buffer<uint8_t> a(4096), b(4096);
    for (size_t i = 0; i < 4096; ++i)
        b[i] = uint8_t(i & 255);
    for (int o : kCodes) {
        const Ipol3RowB simd = findSimdRows_ipol3B(o, -1, -1, -1);
        const Ipol3RowB portable = findPortableRows_ipol3B(o, -1, -1, -1);
        ASSERT_TRUE(simd && portable);
        const size_t bytes = 4096 * bytesOf(o);
        Buffer<uint8_t> s(bytes), p(bytes);
        int failures = 0;
        for (uint32_t k = 0; k < 256 && failures < 5; ++k)
            for (int a0 = 0; a0 < 256; a0 += 16) {
                for (size_t i = 0; i < 4096; ++i)
                    a[i] = uint8_t(a0 + int(i >> 8));
                simd(ISize(4096, 1), k, s.get(), a.get(), b.get());
                portable(ISize(4096, 1), k, p.get(), a.get(), b.get());
                if (std::memcmp(s.get(), p.get(), bytes) == 0)
                    continue;
                for (size_t i = 0; i < 4096; ++i)
                    if (!sameSample(o, s.get() + i * bytesOf(o), p.get() + i * bytesOf(o)) && failures++ < 5)
                        ADD_FAILURE() << memberName(o, -1, -1, -1) << " in1 " << int(a[i]) << " in2 " << int(b[i])
                                      << " k " << k << ": SSE2 " << sampleAt(o, s.get(), i) << ", portable "
                                      << sampleAt(o, p.get(), i);
            }
    }
}

// Every 16-bit factor (and bits above it) of members whose factor is
// prepared differently: narrowed to 8 bits, used as it is, scaled to float.
TEST(Ipol3SimdRowsB, EverySixteenBitFactor)
{
    struct Member {
        int o, a, b;
    };
    const Member members[] = {{-1, -1, -1}, {-3, -1, -3}, {-2, -2, -2}, {-1, -2, -1}, {-3, -3, -3}};
    std::mt19937 g(testSeed() + 2);
    for (const Member& m : members) {
        const Ipol3RowB simd = findSimdRows_ipol3B(m.o, m.a, m.b, -2);
        const Ipol3RowB portable = findPortableRows_ipol3B(m.o, m.a, m.b, -2);
        ASSERT_TRUE(simd && portable);
        Planes p(m.o, m.a, m.b, Layout{ISize(64, 1), None}, g);
        const size_t bytes = 64 * bytesOf(m.o);
        int failures = 0;
        for (uint32_t k = 0; k < 0x10000 && failures < 5; ++k) {
            const uint32_t kk = k | (k & 1 ? 0xABCD0000u : 0u);
            simd(ISize(64, 1), kk, p.outAt(p.simdOut), p.in1At(), p.in2At());
            portable(ISize(64, 1), kk, p.outAt(p.portableOut), p.in1At(), p.in2At());
            if (std::memcmp(p.outAt(p.simdOut), p.outAt(p.portableOut), bytes) != 0) {
                ++failures;
                p.compare(memberName(m.o, m.a, m.b, -2) + " k " + std::to_string(kk));
            }
        }
    }
}

// pixman's OVER of an opaque x8r8g8b8 source through a solid mask of alpha k
// onto an x8r8g8b8 destination gives s k / 255 rounded plus d (255 - k) / 255
// rounded: two products rounded apart where the interpolation rounds once,
// so the two differ by at most one. All three channels of every (in1, in2, k):
// the destination's channels are in1, the source's in2.
TEST(Ipol3SimdRowsB, EightBitMemberWithinOneOfOverThroughSolidMask)
{
    const Ipol3RowB row = findSimdRows_ipol3B(-1, -1, -1, -1);
    ASSERT_NE(row, nullptr);
    const int w = 256, h = 256;
    const size_t n = size_t(w * h);
    std::vector<uint32_t> src(n), dst(n);
    Buffer<uint8_t> a(n), b(n), out(n);
    long differ = 0, total = 0;
    int worst = 0;
    for (int k = 0; k < 256; ++k) {
        for (size_t i = 0; i < n; ++i) {
            const uint32_t x = uint32_t(i & 255), y = uint32_t(i >> 8);
            dst[i] = x << 16 | y << 8 | uint32_t(k);
            src[i] = 0xff000000u | y << 16 | uint32_t(k) << 8 | x;
        }
        const pixman_color_t c = {0, 0, 0, uint16_t(k * 257)};
        pixman_image_t* mi = pixman_image_create_solid_fill(&c);
        pixman_image_t* si = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, src.data(), w * 4);
        pixman_image_t* di = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, dst.data(), w * 4);
        std::vector<uint32_t> before(n);
        for (size_t i = 0; i < n; ++i)
            before[i] = dst[i];
        pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, w, h);
        pixman_image_unref(si);
        pixman_image_unref(mi);
        pixman_image_unref(di);

        for (int shift : {16, 8, 0}) {
            for (size_t i = 0; i < n; ++i) {
                a[i] = uint8_t(before[i] >> shift);
                b[i] = uint8_t(src[i] >> shift);
            }
            row(ISize(int(n), 1), uint32_t(k), out.get(), a.get(), b.get());
            for (size_t i = 0; i < n; ++i) {
                const int d = std::abs(int(out[i]) - int((dst[i] >> shift) & 255u));
                worst = std::max(worst, d);
                differ += d != 0;
            }
            total += long(n);
        }
    }
    EXPECT_LE(worst, 1);
    std::cout << "pixman OVER through a solid mask: " << differ << " of " << total << " samples differ by one\n";
    RecordProperty("pixman_differences", std::to_string(differ));
}

} // namespace
