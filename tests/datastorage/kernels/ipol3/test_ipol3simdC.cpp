// The SSE2 rows by mask times opacity against the portable rows, bit for bit:
// every member reached through the lookup by type codes, over seeded random
// samples mixed with edge values, half-way floats, NaN, infinities, -0.0 and
// floats outside 0..1; every layout the callers can hand over (widths 16 to
// 64 on up to three rows, one 4096-sample row, nothing at all), each pointer
// in turn one sample off its alignment, canaries behind every row and after
// the block; every 8-bit input triple of the all-8-bit members at six
// opacities; and a few worked values of the 16-bit scale.
//
// The random inputs come from one seed, printed at the start; set
// ILVEX_TEST_SEED to replay a run.

#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"

#include "kernels/vector_rows_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using VectorModel::Buffer;

namespace {

constexpr float K16 = std::bit_cast<float>(0x37800080u);
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kCodes[] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float};

uint32_t testSeed()
{
    static const uint32_t seed = [] {
        const char* env = std::getenv("ILVEX_TEST_SEED");
        const uint32_t s = env ? uint32_t(std::strtoul(env, nullptr, 0)) : 0x5eedc0deu;
        std::printf("ipol3 SSE2 rows C: seed %u (ILVEX_TEST_SEED)\n", s);
        return s;
    }();
    return seed;
}

size_t sampleBytes(int code)
{
    return code == ChannelType_UInt8 ? 1 : code == ChannelType_UInt16 ? 2 : 4;
}

int opacityUnit(int a, int b, int m)
{
    return ipol3OpacityUnit(a, b, m);
}

std::string memberName(int o, int a, int b, int m)
{
    using DataStorageTest::sampleTypeName;
    return std::string("<") + sampleTypeName(o) + ", " + sampleTypeName(a) + ", " + sampleTypeName(b) + ", " +
           sampleTypeName(m) + ">";
}

// Floats whose single-precision product with `scale` is exactly k + 0.5: the
// points where rounding to nearest even and adding 0.5 part ways.
std::vector<float> halfWayFloats(float scale, int count, std::mt19937& g)
{
    std::vector<float> found;
    while (int(found.size()) < count) {
        const float k = float(g() % uint32_t(scale));
        float x = (k + 0.5f) / scale;
        for (int step = 0; step < 8; ++step, x = std::nextafterf(x, 2.0f))
            if (x * scale == k + 0.5f) {
                found.push_back(x);
                break;
            }
    }
    return found;
}

// A random sample of a type code written at p: a quarter zeros and full
// scale, an eighth edge values, floats also at half-way products, the rest
// spread over the range.
struct SampleSource {
    std::mt19937 g;
    std::vector<float> halves8, halves16;

    explicit SampleSource(uint32_t seed)
        : g(seed)
    {
        halves8 = halfWayFloats(255.0f, 64, g);
        halves16 = halfWayFloats(65535.0f, 256, g);
    }

    void put(int code, void* p)
    {
        const unsigned pick = g() % 8;
        if (code == ChannelType_UInt8) {
            static const uint8_t edge[] = {1, 2, 127, 128, 129, 253, 254};
            const uint8_t v = pick == 0 ? 0 : pick == 1 ? 255 : pick == 2 ? edge[g() % std::size(edge)] : uint8_t(g());
            std::memcpy(p, &v, 1);
        } else if (code == ChannelType_UInt16) {
            static const uint16_t edge[] = {1, 127, 128, 129, 130, 256, 257, 32767, 32768, 65407, 65408, 65534};
            const uint16_t v = pick == 0   ? 0
                               : pick == 1 ? 65535
                               : pick == 2 ? edge[g() % std::size(edge)]
                                           : uint16_t(g());
            std::memcpy(p, &v, 2);
        } else {
            static const float edge[] = {-0.0f, 0.5f, 0.4999847412109375f, std::nextafterf(0.5f / 255.0f, 0.0f),
                                         std::nextafterf(1.0f, 0.0f), 1.00001f, -0.00001f, -1.0f, 2.0f, 130.0f,
                                         3e9f, -3e9f, kInf, -kInf, kNaN, 1e-45f};
            float v;
            if (pick == 0)
                v = 0.0f;
            else if (pick == 1)
                v = 1.0f;
            else if (pick == 2)
                v = edge[g() % std::size(edge)];
            else if (pick == 3)
                v = g() % 2 ? halves8[g() % halves8.size()] : halves16[g() % halves16.size()];
            else
                v = float(g() >> 8) * 0x1p-24f;
            std::memcpy(p, &v, 4);
        }
    }
};

// Bytes with the first sample `offset` samples past a 64-byte boundary.
struct Plane {
    int code;
    size_t samples;
    int offset;
    Buffer<uint8_t> bytes;

    Plane(int c, size_t n, int off, uint8_t fill = 0)
        : code(c), samples(n), offset(off), bytes((n + 64) * sampleBytes(c), fill)
    {
    }
    uint8_t* at(size_t i) const { return bytes.get() + (size_t(offset) + i) * sampleBytes(code); }
    void* data() const { return at(0); }
};

// The row functions of one member under one opacity, SSE2 and portable, as
// calls on untyped pointers.
struct Member {
    int o, a, b, m;
    unsigned op = 0;
    float opf = 0.0f;

    bool floatUnit() const { return opacityUnit(a, b, m) == ChannelType_Float; }

    void runSimd(const ISize& s, void* out, const void* in1, const void* in2, const void* mask) const
    {
        if (floatUnit())
            findSimdRows_ipol3CFloat(o, a, b, m)(s, out, in1, in2, mask, opf);
        else
            findSimdRows_ipol3C(o, a, b, m)(s, op, out, in1, in2, mask);
    }
    void runPortable(const ISize& s, void* out, const void* in1, const void* in2, const void* mask) const
    {
        if (floatUnit())
            findPortableRows_ipol3CFloat(o, a, b, m)(s, out, in1, in2, mask, opf);
        else
            findPortableRows_ipol3C(o, a, b, m)(s, op, out, in1, in2, mask);
    }
    std::string name() const
    {
        return memberName(o, a, b, m) + " opacity " + (floatUnit() ? std::to_string(opf) : std::to_string(op));
    }
};

// Same samples; two NaNs count as the same (their payloads are not part of
// what the rows promise).
bool sameSampleAt(int code, const uint8_t* x, const uint8_t* y)
{
    if (code == ChannelType_Float) {
        float fx, fy;
        std::memcpy(&fx, x, 4);
        std::memcpy(&fy, y, 4);
        if (std::isnan(fx) && std::isnan(fy))
            return true;
    }
    return std::memcmp(x, y, sampleBytes(code)) == 0;
}

double sampleValue(int code, const uint8_t* p)
{
    if (code == ChannelType_UInt8)
        return *p;
    uint16_t u;
    float f;
    if (code == ChannelType_UInt16) {
        std::memcpy(&u, p, 2);
        return u;
    }
    std::memcpy(&f, p, 4);
    return f;
}

// Past the block in every row and after the last row the output keeps this.
constexpr uint8_t kCanary = 0xA7;
constexpr int kTail = 80; // samples of canary checked after the last row

struct Layout {
    ISize size;
    int shifted; // -1 none; 0 out, 1 in1, 2 in2, 3 mask one sample off alignment
};

// Samples a layout spans: rows 64 apart, or one row of width samples.
size_t span(const ISize& s)
{
    if (s.height <= 0)
        return 64;
    return size_t(std::max(64 * (s.height - 1) + s.width, s.width));
}

bool inBlock(const ISize& s, size_t p)
{
    for (int y = 0; y < s.height; ++y)
        if (p >= size_t(y) * 64 && p < size_t(y) * 64 + size_t(s.width))
            return true;
    return false;
}

// Runs both rows on the same inputs and compares every output sample, the
// canaries included. Returns whether they agreed.
bool checkLayout(const Member& mb, const Layout& lay, SampleSource& src)
{
    const size_t n = span(lay.size);
    const size_t outN = n + kTail;
    auto off = [&](int which) { return lay.shifted == which ? 1 : 0; };
    Plane in1(mb.a, n, off(1)), in2(mb.b, n, off(2)), mask(mb.m, n, off(3));
    for (size_t i = 0; i < n; ++i) {
        src.put(mb.a, in1.at(i));
        src.put(mb.b, in2.at(i));
        src.put(mb.m, mask.at(i));
    }
    Plane got(mb.o, outN, off(0), kCanary), want(mb.o, outN, 0, kCanary);
    mb.runSimd(lay.size, got.data(), in1.data(), in2.data(), mask.data());
    mb.runPortable(lay.size, want.data(), in1.data(), in2.data(), mask.data());

    int failures = 0;
    for (size_t i = 0; i < outN && failures < 4; ++i) {
        const bool inside = inBlock(lay.size, i);
        if (!sameSampleAt(mb.o, got.at(i), want.at(i)) ||
            (!inside && std::any_of(got.at(i), got.at(i) + sampleBytes(mb.o), [](uint8_t c) { return c != kCanary; }))) {
            ++failures;
            ADD_FAILURE() << mb.name() << " size " << lay.size.width << "x" << lay.size.height << " shifted "
                          << lay.shifted << " sample " << i << (inside ? "" : " (canary)") << ": got "
                          << sampleValue(mb.o, got.at(i)) << ", want " << sampleValue(mb.o, want.at(i));
        }
    }
    return failures == 0;
}

std::vector<Layout> allLayouts()
{
    std::vector<Layout> v;
    for (int w : {16, 32, 48, 64})
        for (int h = 0; h <= 3; ++h)
            for (int s = -1; s < 4; ++s)
                v.push_back({ISize(w, h), s});
    for (int s = -1; s < 4; ++s)
        v.push_back({ISize(4096, 1), s});
    return v;
}

const unsigned kOpacities8[] = {0, 1, 127, 128, 254, 255, 0x100 + 100};
const unsigned kOpacities16[] = {0, 1, 257, 32767, 32768, 65534, 65535, 0x10000 + 32768};
const float kOpacitiesF[] = {0.0f, 1.0f, 0.5f, 0.2f, 1e-6f, -0.0f, -0.5f, 1.5f, kNaN, kInf};

template <class F>
void forEachMember(F&& f)
{
    for (int o : kCodes)
        for (int a : kCodes)
            for (int b : kCodes)
                for (int m : kCodes)
                    f(Member{o, a, b, m});
}

template <class F>
void forEachOpacity(Member mb, F&& f)
{
    const int unit = opacityUnit(mb.a, mb.b, mb.m);
    if (unit == ChannelType_Float) {
        for (float op : kOpacitiesF) {
            mb.opf = op;
            f(mb);
        }
    } else if (unit == ChannelType_UInt16) {
        for (unsigned op : kOpacities16) {
            mb.op = op;
            f(mb);
        }
    } else {
        for (unsigned op : kOpacities8) {
            mb.op = op;
            f(mb);
        }
    }
}

// ---------------------------------------------------------------------------

TEST(Ipol3SimdRowsC, LookupFindsExactlyTheMembers)
{
    int members = 0;
    forEachMember([&](const Member& mb) {
        const bool floatUnit = mb.floatUnit();
        EXPECT_EQ(findSimdRows_ipol3C(mb.o, mb.a, mb.b, mb.m) != nullptr, !floatUnit) << mb.name();
        EXPECT_EQ(findSimdRows_ipol3CFloat(mb.o, mb.a, mb.b, mb.m) != nullptr, floatUnit) << mb.name();
        ++members;
    });
    EXPECT_EQ(members, 81);
    for (int bad : {0, -4, 1})
        for (int pos = 0; pos < 4; ++pos) {
            int c[4] = {-1, -2, -3, -1};
            c[pos] = bad;
            EXPECT_EQ(findSimdRows_ipol3C(c[0], c[1], c[2], c[3]), nullptr);
            EXPECT_EQ(findSimdRows_ipol3CFloat(c[0], c[1], c[2], c[3]), nullptr);
        }
}

// Every member, opacity and layout: the same samples as the portable rows,
// whichever pointer is off alignment, and nothing written outside the block.
TEST(Ipol3SimdRowsC, EveryMemberMatchesThePortableRowsInEveryLayout)
{
    SampleSource src(testSeed());
    const std::vector<Layout> layouts = allLayouts();
    forEachMember([&](const Member& member) {
        forEachOpacity(member, [&](const Member& mb) {
            for (const Layout& lay : layouts)
                if (!checkLayout(mb, lay, src))
                    return; // one report per member and opacity is enough
        });
    });
}

// An output that is the same memory as an input of its own type.
TEST(Ipol3SimdRowsC, OutputMayBeAnInputOfItsType)
{
    SampleSource src(testSeed() + 1);
    for (const Member mb : {Member{-2, -2, -1, -3, 40000u}, Member{-1, -3, -1, -1, 77u},
                            Member{-3, -3, -2, -3, 12345u}, Member{-3, -3, -3, -3, 0, 0.7f}}) {
        for (int which : {1, 2}) {
            const int code = which == 1 ? mb.a : mb.b;
            if (code != mb.o)
                continue;
            const ISize size(64, 3);
            Plane in1(mb.a, 192, 0), in2(mb.b, 192, 0), mask(mb.m, 192, 0);
            for (size_t i = 0; i < 192; ++i) {
                src.put(mb.a, in1.at(i));
                src.put(mb.b, in2.at(i));
                src.put(mb.m, mask.at(i));
            }
            Plane want(mb.o, 192, 0);
            mb.runPortable(size, want.data(), in1.data(), in2.data(), mask.data());
            Plane& inout = which == 1 ? in1 : in2;
            mb.runSimd(size, inout.data(), in1.data(), in2.data(), mask.data());
            for (size_t i = 0; i < 192; ++i)
                if (!sameSampleAt(mb.o, inout.at(i), want.at(i))) {
                    ADD_FAILURE() << mb.name() << " in place of in" << which << " sample " << i;
                    break;
                }
        }
    }
}

// Every (in1, in2, mask) triple of the members whose three inputs are 8-bit,
// at the opacities where the rounding of mask * opacity turns.
TEST(Ipol3SimdRowsC, AllEightBitInputTriples)
{
    const ISize row(4096, 1);
    Plane a(-1, 4096, 0), b(-1, 4096, 0), m(-1, 4096, 0);
    for (int o : kCodes) {
        Plane got(o, 4096, 0), want(o, 4096, 0);
        for (unsigned op : {0u, 1u, 127u, 128u, 254u, 255u}) {
            const Member mb{o, -1, -1, -1, op};
            bool ok = true;
            // 4096 samples a call: in2 and mask take every value along the
            // row, in1 steps once per row.
            for (unsigned chunk = 0; chunk < (1u << 24) / 4096 && ok; ++chunk) {
                for (unsigned i = 0; i < 4096; ++i) {
                    const unsigned v = chunk * 4096 + i;
                    *a.at(i) = uint8_t(v >> 16);
                    *b.at(i) = uint8_t(v >> 8);
                    *m.at(i) = uint8_t(v);
                }
                mb.runSimd(row, got.data(), a.data(), b.data(), m.data());
                mb.runPortable(row, want.data(), a.data(), b.data(), m.data());
                if (std::memcmp(got.data(), want.data(), 4096 * sampleBytes(o)) != 0) {
                    for (unsigned i = 0; i < 4096; ++i)
                        if (!sameSampleAt(o, got.at(i), want.at(i))) {
                            ADD_FAILURE() << mb.name() << " in1 " << int(*a.at(i)) << " in2 " << int(*b.at(i))
                                          << " mask " << int(*m.at(i)) << ": got " << sampleValue(o, got.at(i))
                                          << ", want " << sampleValue(o, want.at(i));
                            break;
                        }
                    ok = false;
                }
            }
        }
    }
}

// Worked values: the 16-bit scale widens bytes by 257, rounds float operands
// to nearest even and saturates floats outside 0..1 (no wrap of the low 16
// bits), and a float output is the 16-bit result times the float nearest
// 1/65535.
struct Worked {
    int a, b, m;
    double in1, in2, mask;
    unsigned op;
    float want;
};

TEST(Ipol3SimdRowsC, WorkedValuesOnTheSixteenBitScale)
{
    const Worked cases[] = {
        {-1, -1, -2, 200, 100, 32768, 65535, 0.5882353186607361f},
        {-1, -1, -2, 1, 0, 0, 65535, 257.0f * K16},      // one step below the 8-bit scale's 1/255
        {-1, -1, -2, 255, 0, 0, 65535, 1.0f},
        {-2, -2, -2, 0, 65535, 1, 32768, 1.0f * K16},    // t = 1
        {-2, -2, -2, 0, 65535, 1, 32767, 0.0f},          // t = 0
        {-2, -2, -2, 0, 65535, 32768, 32768, 16384.0f * K16},
        {-1, -2, -1, 0, 65535, 255, 65535, 1.0f},
        {-3, -2, -2, 0.4999847412109375, 0, 0, 65535, 32766.0f * K16}, // half-way: down to even
        {-3, -2, -2, 0.5, 0, 0, 65535, 32768.0f * K16},
        {-3, -2, -2, 0.25, 0, 0, 65535, 16384.0f * K16},
        {-3, -2, -2, 0.75, 0, 0, 65535, 49151.0f * K16},
        {-3, -2, -2, -0.00001, 0, 0, 65535, 0.0f},       // saturates, no wrap to 65535
        {-3, -2, -2, 1.00001, 0, 0, 65535, 1.0f},        // saturates, no wrap to 0
        {-3, -2, -2, 2.0, 0, 0, 65535, 1.0f},
        {-3, -2, -2, double(kNaN), 0, 0, 65535, 0.0f},
        {-3, -2, -2, double(kInf), 0, 0, 65535, 1.0f},
        {-3, -2, -2, -double(kInf), 0, 0, 65535, 0.0f},
        {-2, -3, -3, 0, 1, 3.0, 65535, 1.0f},            // a mask above full is full
        {-2, -3, -3, 0, 1, -0.5, 65535, 0.0f},
    };
    for (const Worked& c : cases) {
        Plane a(c.a, 16, 0), b(c.b, 16, 0), m(c.m, 16, 0);
        auto put = [](const Plane& p, double v) {
            for (size_t i = 0; i < 16; ++i) {
                if (p.code == -1)
                    *p.at(i) = uint8_t(v);
                else if (p.code == -2) {
                    const uint16_t u = uint16_t(v);
                    std::memcpy(p.at(i), &u, 2);
                } else {
                    const float f = float(v);
                    std::memcpy(p.at(i), &f, 4);
                }
            }
        };
        put(a, c.in1);
        put(b, c.in2);
        put(m, c.mask);
        Plane out(-3, 16, 0);
        const Member mb{-3, c.a, c.b, c.m, c.op};
        mb.runSimd(ISize(16, 1), out.data(), a.data(), b.data(), m.data());
        for (size_t i = 0; i < 16; ++i) {
            float got;
            std::memcpy(&got, out.at(i), 4);
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(c.want))
                << mb.name() << " in1 " << c.in1 << " in2 " << c.in2 << " mask " << c.mask << ": got " << got
                << ", want " << c.want;
        }
    }
}

} // namespace
