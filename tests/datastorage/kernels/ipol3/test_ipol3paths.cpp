// The two branches of every interpolation processor against each other: the
// scalar loops (SIMD level forced to 0) and the rows of the vector branch
// (level detected) on the same 64 x 4 blocks, for all 81 members and the three
// paths. They must give the same samples except where a float is rounded to
// an integer at an exact half or just below one half (the loops add 0.5 and
// truncate, the rows round to nearest even) and in the sign of a float zero.
// Each difference is traced back to such a float.
//
// The inputs come from one seed, printed at the start; set ILVEX_TEST_SEED to
// replay a run.

#include "datastorage/base/SimdLevel.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol3/Ipol3Rows.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kCodes[3] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float};
constexpr int W = 64, H = 4, N = W * H;

uint32_t testSeed()
{
    static const uint32_t seed = [] {
        const char* env = std::getenv("ILVEX_TEST_SEED");
        const uint32_t s = env ? uint32_t(std::strtoul(env, nullptr, 0)) : 0x1b05eedu;
        std::printf("ipol3 paths: seed %u (ILVEX_TEST_SEED)\n", s);
        return s;
    }();
    return seed;
}

double fullOf(int code)
{
    return code == ChannelType_UInt8 ? 255.0 : code == ChannelType_UInt16 ? 65535.0 : 1.0;
}

// Whether converting x into an integer type of full scale f is a case where
// the two rounding rules may disagree: the clamped product lies exactly on a
// half, or adding 0.5 in single precision carries it past the half.
bool roundingTie(float x, int code)
{
    if (code == ChannelType_Float)
        return false;
    const float f = float(fullOf(code));
    const float p = clampScaled(x * f, f);
    const float whole = std::floor(p);
    return p - whole == 0.5f || (p - whole < 0.5f && p + 0.5f >= whole + 1.0f);
}

// Floats whose product with 255 or 65535 is an exact half, or the largest
// float below one.
std::vector<float> halfWayFloats()
{
    std::vector<float> out;
    for (float f : {255.0f, 65535.0f}) {
        for (int k : {0, 1, 2, 3, 4, 7, 100, 127, 128, 200, 253, 254, 1000, 32767, 65533, 65534}) {
            if (k + 1 > f)
                continue;
            const float half = float(k) + 0.5f;
            for (float target : {half, std::nextafter(half, 0.0f)}) {
                const float x0 = target / f;
                for (float x : {x0, std::nextafter(x0, 0.0f), std::nextafter(x0, 2.0f)})
                    if (x * f == target) {
                        out.push_back(x);
                        break;
                    }
            }
        }
    }
    return out;
}

struct Block {
    int code;
    std::vector<unsigned char> bytes;
    explicit Block(int c) : code(c), bytes(size_t(N) * (c == -1 ? 1 : c == -2 ? 2 : 4)) {}
    void* data() { return bytes.data(); }
    double at(int i) const
    {
        if (code == ChannelType_UInt8)
            return bytes[size_t(i)];
        if (code == ChannelType_UInt16) {
            uint16_t v;
            std::memcpy(&v, &bytes[size_t(i) * 2], 2);
            return v;
        }
        return floatAt(i);
    }
    float floatAt(int i) const
    {
        float v;
        std::memcpy(&v, &bytes[size_t(i) * 4], 4);
        return v;
    }
};

// Random samples; floats partly from the half-way set, masks often 0 or
// full so that mixes return an input unchanged.
void fill(Block& b, std::mt19937& rng, const std::vector<float>& halves, bool isMask)
{
    std::uniform_int_distribution<int> pick(0, 99);
    for (int i = 0; i < N; ++i) {
        const int r = pick(rng);
        if (b.code == ChannelType_UInt8) {
            b.bytes[size_t(i)] = uint8_t(isMask && r < 20 ? (r < 10 ? 0 : 255) : rng() & 0xFF);
        } else if (b.code == ChannelType_UInt16) {
            const uint16_t v = uint16_t(isMask && r < 20 ? (r < 10 ? 0 : 65535) : rng() & 0xFFFF);
            std::memcpy(&b.bytes[size_t(i) * 2], &v, 2);
        } else {
            float v;
            if (isMask && r < 20)
                v = r < 10 ? 0.0f : 1.0f;
            else if (r < 60)
                v = halves[rng() % halves.size()];
            else
                v = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
            std::memcpy(&b.bytes[size_t(i) * 4], &v, 4);
        }
    }
}

struct Member {
    int out, in1, in2, mask;
    IpolPath path;
    float opacity;
};

// One process3 call on the block at the given SIMD level.
void process(const Member& r, int level, Block& out, Block& a, Block& b, Block& m, int width = W)
{
    const DataStorageTest::SimdLevelScope simd(level);
    auto p = createDataProcessing_ipol3(ChannelType(r.out), ChannelType(r.in1), ChannelType(r.in2),
                                        ChannelType(r.mask));
    ASSERT_TRUE(p);
    p->setParameter(r.opacity);
    // classify3 chooses the path: a mask tile with data gives path 1 at full
    // opacity and 0 otherwise, a uniform mask (its first sample, not 0 and
    // not full at full opacity) path 2.
    const int c = p->classify3(nullptr, nullptr, r.path == IpolPath_UniformMask ? m.data() : nullptr);
    ASSERT_EQ(c, 0);
    ASSERT_EQ(static_cast<Ipol3Processing&>(*p).path(), r.path);
    p->process3(out.data(), a.data(), b.data(), m.data(), ISize(width, H), 0);
}

int differencesOfMember(const Member& r, std::mt19937& rng, const std::vector<float>& halves)
{
    Block a(r.in1), b(r.in2), m(r.mask);
    fill(a, rng, halves, false);
    fill(b, rng, halves, false);
    fill(m, rng, halves, true);
    if (r.path == IpolPath_UniformMask) {
        // Neither 0 nor full, so that the block is processed.
        const double half = fullOf(r.mask) / 2;
        if (r.mask == ChannelType_UInt8)
            m.bytes[0] = uint8_t(half);
        else if (r.mask == ChannelType_UInt16) {
            const uint16_t v = uint16_t(half);
            std::memcpy(m.data(), &v, 2);
        } else {
            const float v = halves[rng() % halves.size()];
            std::memcpy(m.data(), &v, 4);
        }
    }
    Block scalar(r.out), rows(r.out), floatTwin(ChannelType_Float);
    process(r, 0, scalar, a, b, m);
    process(r, -1, rows, a, b, m);
    // The member with a float output computes the same value before its
    // final conversion.
    process(Member{ChannelType_Float, r.in1, r.in2, r.mask, r.path, r.opacity}, 0, floatTwin, a, b, m);

    const int work = r.path == IpolPath_MaskTimesOpacity ? ipol3OpacityUnit(r.in1, r.in2, r.mask)
                                                         : ipol3PairType(r.in1, r.in2);
    int differences = 0;
    for (int i = 0; i < N; ++i) {
        const double s = scalar.at(i), v = rows.at(i);
        if (s == v) // -0.0 and +0.0 too
            continue;
        ++differences;
        // Where the difference comes from: a float input converted into an
        // integer working type, or a float result into an integer output.
        int ties = 0;
        if (work != ChannelType_Float) {
            ties = int(r.in1 == ChannelType_Float && roundingTie(a.floatAt(i), work))
                   + int(r.in2 == ChannelType_Float && roundingTie(b.floatAt(i), work))
                   + int(r.mask == ChannelType_Float && r.path != IpolPath_UniformMask
                         && roundingTie(m.floatAt(i), work));
        } else {
            ties = int(roundingTie(floatTwin.floatAt(i), r.out));
        }
        EXPECT_GT(ties, 0) << "sample " << i << ": loop " << s << ", rows " << v << " with no half-way float";
        // Each half-way float moves the result by at most one step of the
        // working type, seen in the output type.
        const double step = r.out == ChannelType_Float ? 1.01 / fullOf(work)
                            : work == ChannelType_Float ? 1.0
                                                        : std::max(1.0, fullOf(r.out) / fullOf(work));
        EXPECT_LE(std::fabs(s - v), step * ties) << "sample " << i << ": loop " << s << ", rows " << v;
        if (::testing::Test::HasFailure())
            return differences;
    }
    return differences;
}

TEST(Ipol3Paths, LoopsAndRowsAgreeExceptAtHalfWayFloats)
{
    if (getSimdLevel() < 1)
        GTEST_SKIP() << "no vector path on this processor";
    std::mt19937 rng(testSeed());
    const std::vector<float> halves = halfWayFloats();
    ASSERT_GT(halves.size(), 40u);
    int total = 0;
    for (int out : kCodes)
        for (int in1 : kCodes)
            for (int in2 : kCodes)
                for (int mask : kCodes)
                    for (const auto& [path, opacity] :
                         {std::pair{IpolPath_FullOpacityMask, 1.0f}, std::pair{IpolPath_UniformMask, 1.0f},
                          std::pair{IpolPath_UniformMask, 0.6f}, std::pair{IpolPath_MaskTimesOpacity, 0.6f}}) {
                        SCOPED_TRACE(::testing::Message() << "<" << out << ", " << in1 << ", " << in2 << ", "
                                                          << mask << "> path " << path << " opacity " << opacity);
                        total += differencesOfMember(Member{out, in1, in2, mask, path, opacity}, rng, halves);
                        if (HasFailure())
                            return;
                    }
    // The half-way floats do reach both rules somewhere.
    EXPECT_GT(total, 0);
    std::printf("ipol3 paths: %d samples differ between loops and rows, each at a half-way float\n", total);
}

// Blocks narrower than 2 samples or not a multiple of 16 wide take the
// scalar loop even where the processor has a vector path: at half-way floats
// they give the loop's samples, while 16 samples take the rows.
TEST(Ipol3Paths, OnlyMultiplesOf16TakeTheRows)
{
    if (getSimdLevel() < 1)
        GTEST_SKIP() << "no vector path on this processor";
    std::mt19937 rng(testSeed());
    const std::vector<float> halves = halfWayFloats();
    // Float pair into 8 bits: every half-way float of the 8-bit scale is
    // rounded by the final conversion.
    const Member r{ChannelType_UInt8, ChannelType_Float, ChannelType_Float, ChannelType_UInt8,
                   IpolPath_FullOpacityMask, 1.0f};
    Block a(r.in1), b(r.in2), m(r.mask);
    fill(a, rng, halves, false);
    b = a; // in1 = in2: the result is the input itself, half-way included
    fill(m, rng, halves, true);
    for (int width : {1, 8, 15, 17, 16, 32}) {
        SCOPED_TRACE(width);
        Block scalar(r.out), detected(r.out);
        process(r, 0, scalar, a, b, m, width);
        process(r, -1, detected, a, b, m, width);
        int differences = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < width; ++x)
                differences += scalar.at(y * W + x) != detected.at(y * W + x);
        if (width % 16 == 0)
            EXPECT_GT(differences, 0) << "the rows never ran";
        else
            EXPECT_EQ(differences, 0) << "a narrow block took the rows";
    }
}

} // namespace
