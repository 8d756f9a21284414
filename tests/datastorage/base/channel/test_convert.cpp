/*
 * Checks the sample conversions between UInt8, UInt16, Float and Double, and the plain copies
 * between equal types, against tables, formulas computed here and byte patterns. Simple runs go
 * through convert(), which sizes the result and checks the return value; tests about steps,
 * strides, alignment or refusal call the library functions directly. The parameterised tests
 * repeat each check with vector and with scalar code, chosen by a scope object that the fixture
 * holds. Since the two forms round ties differently, the sample 2.5 / 255 also serves as a probe
 * for which form converted it.
 */
#include "datastorage/base/channel/SampleConvert.h"
#include "datastorage/base/channel/SampleConvertRows.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

namespace {

// One run through convertSamples.
template <typename Dst, typename Src>
std::vector<Dst> convert(const std::vector<Src>& src)
{
    // The vector starts zeroed and the check below is not fatal, so after a refused conversion the
    // caller goes on with zeros and reports mismatches as well.
    std::vector<Dst> dst(src.size());
    EXPECT_TRUE(convertSamples(dst.data(), src.data(), channelTypeOf<Dst>(), channelTypeOf<Src>(), int(src.size())));
    return dst;
}

enum class Path { Vector, Scalar };

// googletest appends this text to the test name, so it may hold only letters, digits and
// underscores.
std::string pathName(const ::testing::TestParamInfo<Path>& info)
{
    return info.param == Path::Vector ? "Vector" : "Scalar";
}

// Runs each test once with the detected level (vector bodies for runs of 16 or
// more) and once with every conversion forced to the scalar formulas.
class ConvertOnPath : public ::testing::TestWithParam<Path> {
protected:
    // The member below is constructed before SetUp runs, so getSimdLevel() is read with the chosen
    // level already in force. A skip here keeps the test body from running.
    void SetUp() override
    {
        if (GetParam() == Path::Vector && getSimdLevel() < 1)
            GTEST_SKIP() << "no vector path on this processor";
    }
    bool vector() const { return GetParam() == Path::Vector; }

    // Level 0 forces the scalar formulas, -1 keeps the detected level. googletest builds a new
    // fixture for each test, so the setting ends with that test.
    SimdLevelScope level{GetParam() == Path::Scalar ? 0 : -1};
};

INSTANTIATE_TEST_SUITE_P(Paths, ConvertOnPath, ::testing::Values(Path::Vector, Path::Scalar), pathName);

// 256 samples are sixteen whole steps of 16, so on the vector path no sample is left to the scalar
// tail.
TEST_P(ConvertOnPath, EveryUInt8ValueSurvivesRoundTrips)
{
    std::vector<uint8_t> all(256);
    for (int v = 0; v < 256; ++v)
        all[v] = uint8_t(v);

    const auto u16 = convert<uint16_t>(all);
    const auto f = convert<float>(all);
    const auto d = convert<double>(all);
    for (int v = 0; v < 256; ++v) {
        // 257 is 65535 / 255, so full scale meets full scale: 255 * 257 = 65535.
        EXPECT_EQ(u16[v], v * 257) << v;
        // Independent of the library's constant: the reciprocal computed here.
        EXPECT_EQ(f[v], float(v) * (1.0f / 255.0f)) << v;
    }
    EXPECT_EQ(f[0], 0.0f);
    EXPECT_EQ(f[255], 1.0f);
    EXPECT_EQ(d[255], 1.0);

    // The way back must undo each widening exactly, whichever way the path rounds ties.
    EXPECT_EQ(convert<uint8_t>(u16), all);
    EXPECT_EQ(convert<uint8_t>(f), all);
    EXPECT_EQ(convert<uint8_t>(d), all);
}

TEST_P(ConvertOnPath, EveryUInt16Value)
{
    std::vector<uint16_t> all(65536);
    for (int v = 0; v < 65536; ++v)
        all[v] = uint16_t(v);

    // UInt8 k is reached from exactly 257k - 127 through 257k + 129.
    const auto u8 = convert<uint8_t>(all);
    // Each band holds 257 values and the next begins right after it: k = 0 ends at 129 and k = 1
    // starts at 257 - 127 = 130. The check therefore fixes one result for each input. It is fatal
    // so that a broken formula gives one message, not thousands.
    for (int v = 0; v < 65536; ++v) {
        const int k = u8[v];
        ASSERT_TRUE(257 * k - 127 <= v && v <= 257 * k + 129) << v << " -> " << k;
    }
    EXPECT_EQ(u8[129], 0);
    EXPECT_EQ(u8[130], 1);
    EXPECT_EQ(u8[65535], 255);

    const auto f = convert<float>(all);
    EXPECT_EQ(f[65535], 1.0f);
    // Single precision has 24 significant bits, so the error of a 16-bit value scaled to 0..1 and
    // back stays far below half a step and rounding restores it.
    EXPECT_EQ(convert<uint16_t>(f), all);
    EXPECT_EQ(convert<uint16_t>(convert<double>(all)), all);
}

// Float to integer: the scalar form rounds half up after the scaling, the
// vector form rounds half to even. Both saturate: NaN and values below 0 give
// 0, values above full scale (infinity too) give full scale.
TEST_P(ConvertOnPath, FloatToIntegerRules)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Each input has one expected result per path and destination type; the two paths differ only
    // where the scaled value is a tie or is pushed over one by the added 0.5.
    struct Case {
        float x;
        uint8_t scalar8, vector8;
        uint16_t scalar16, vector16;
    };
    // Examples: 0.5 * 255 = 127.5 gives 128 under both rules, because 128 is also the even
    // neighbour. 2.5 gives 3 half up but 2 to even. 1.00001 * 65535 is about 65535.66, which would
    // round to 65536 and wrap to 0 in 16 bits if it did not saturate.
    const Case cases[] = {
        {0.0f, 0, 0, 0, 0},
        {1.0f, 255, 255, 65535, 65535},
        {0.5f, 128, 128, 32768, 32768},
        {float(2.5 / 255), 3, 2, 643, 642}, // x * 255 is exactly 2.5 in float
        {-0.003f, 0, 0, 0, 0},
        {1.5f, 255, 255, 65535, 65535},
        {200.0f, 255, 255, 65535, 65535},
        {0x1.0101p-9f, 1, 0, 128, 128},  // p just below 0.5; p + 0.5 rounds up to 1 in single precision
        {0x1.80018p-16f, 0, 0, 2, 2},    // x * 65535 rounds to exactly 1.5 in single precision
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0},
        {inf, 255, 255, 65535, 65535},
        {-inf, 0, 0, 0, 0},
        {1e10f, 255, 255, 65535, 65535},
        {-1e10f, 0, 0, 0, 0},
        {1.002f, 255, 255, 65535, 65535},
        {-0.01f, 0, 0, 0, 0},
        {1.00001f, 255, 255, 65535, 65535},
        {2.0f, 255, 255, 65535, 65535},
        {float(255.5 / 255), 255, 255, 65535, 65535}, // the vector form would round 255.5 up to 256
    };
    // The 3 against 2 rows hold only if the product is an exact tie; this stops the test if float
    // arithmetic gives anything else.
    ASSERT_EQ(float(2.5 / 255) * 255.0f, 2.5f);

    for (const Case& c : cases) {
        // With fewer than 16 copies the run would take the scalar form even on the vector path,
        // and the vector columns would not apply.
        const std::vector<float> run(16, c.x); // exactly one vector step
        const auto u8 = convert<uint8_t>(run);
        const auto u16 = convert<uint16_t>(run);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(u8[i], vector() ? c.vector8 : c.scalar8) << "x=" << c.x << " sample " << i;
            EXPECT_EQ(u16[i], vector() ? c.vector16 : c.scalar16) << "x=" << c.x << " sample " << i;
        }
    }
}

// The double rule has one expected column: half rounds up, as in 0.5 * 255 = 127.5 to 128, and
// anything outside 0..1 saturates. Without saturation 256.0 / 255 would scale to 256, whose low
// eight bits are 0, and -2.0 / 255 to -2, whose low byte is 254.
TEST(Convert, DoubleToIntegerRule)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        uint8_t u8;
        uint16_t u16;
    };
    const Case cases[] = {
        {0.5, 128, 32768},
        {1.0, 255, 65535},
        {1.5, 255, 65535},
        {-2.0 / 255, 0, 0}, // saturates: no low bits of a negative value
        {256.0 / 255, 255, 65535},
        {-0.001, 0, 0},
        {1.00001, 255, 65535},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {inf, 255, 65535},
        {-inf, 0, 0},
        {1e10, 255, 65535},
    };
    // The values share one run, so an infinity or NaN must not disturb its neighbours. The index
    // in the run is also the index in the table.
    std::vector<double> run;
    for (const Case& c : cases)
        run.push_back(c.x);
    const auto u8 = convert<uint8_t>(run);
    const auto u16 = convert<uint16_t>(run);
    for (size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(u8[i], cases[i].u8) << "x=" << cases[i].x;
        EXPECT_EQ(u16[i], cases[i].u16) << "x=" << cases[i].x;
    }
}

TEST(Convert, FloatAndDouble)
{
    // Conversion between the floating types neither scales nor clamps: -3.5 stays as it is, and
    // 1e-40, a subnormal in single precision, must not be flushed to zero.
    const std::vector<float> floats = {0.1f, -3.5f, 1e-40f, std::numeric_limits<float>::max()};
    const auto widened = convert<double>(floats);
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(widened[i], double(floats[i]));

    // Narrowing rounds to the nearest float; 1e300 lies beyond the largest float, about 3.4e38,
    // and becomes infinity with its sign kept.
    const std::vector<double> doubles = {0.1, 1.0 / 3, 1e300, -1e300};
    const auto narrowed = convert<float>(doubles);
    EXPECT_EQ(narrowed[0], 0.1f);
    EXPECT_EQ(narrowed[1], 1.0f / 3);
    EXPECT_EQ(narrowed[2], std::numeric_limits<float>::infinity());
    EXPECT_EQ(narrowed[3], -std::numeric_limits<float>::infinity());

    EXPECT_EQ(convert<float>(std::vector<uint16_t>{65535, 0})[0], 1.0f);
    EXPECT_EQ(convert<double>(std::vector<uint16_t>{65535})[0], 1.0);
}

// Which samples take the vector form: 2.5 / 255 gives 2 there (ties to even)
// and 3 in the scalar form (half up). Expected patterns list the rows of the destination, 'v' for a
// vector sample, 's' for a scalar one.
TEST(Convert, VectorFormCoversLeadingMultipleOf16OfEachRun)
{
    if (getSimdLevel() < 1)
        GTEST_SKIP() << "no vector path on this processor";
    struct Case {
        const char* name;
        int width, height;
        int srcStep, srcStride; // bytes; the destination is packed UInt8
        bool forceScalar;
        std::vector<std::string> rows;
    };
    const std::string v16(16, 'v');
    // Rows that are packed on both sides count as one run: 4 x 5 is 20 samples, so 16 are vector
    // ones and the last row is scalar. A source stride of 20 instead of 16 splits it into five
    // runs of 4, each too short. A source step of 8 leaves gaps between the floats, so even 16
    // samples stay scalar.
    const Case cases[] = {
        {"run of 20", 20, 1, 4, 80, false, {v16 + "ssss"}},
        {"run of 15", 15, 1, 4, 60, false, {std::string(15, 's')}},
        {"packed 4x5", 4, 5, 4, 16, false, {"vvvv", "vvvv", "vvvv", "vvvv", "ssss"}},
        {"padded 4x5", 4, 5, 4, 20, false, {"ssss", "ssss", "ssss", "ssss", "ssss"}},
        {"padded 20x2", 20, 2, 4, 96, false, {v16 + "ssss", v16 + "ssss"}},
        {"interleaved source", 16, 1, 8, 128, false, {std::string(16, 's')}},
        {"level 0", 4, 5, 4, 16, true, {"ssss", "ssss", "ssss", "ssss", "ssss"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The padding holds the probe value too, so the pattern shows only which form ran, not
        // which address was read.
        std::vector<float> src(size_t(c.srcStride) * c.height / sizeof(float), float(2.5 / 255));
        std::vector<uint8_t> dst(size_t(c.width) * c.height, 0);
        {
            // The inner block ends the scope before the next case picks its own level.
            SimdLevelScope level(c.forceScalar ? 0 : -1);
            // One packed row tests the run function; the other shapes, including the single
            // interleaved row, need the form that takes steps and strides.
            if (c.height == 1 && c.srcStep == 4) {
                ASSERT_TRUE(convertSamples(dst.data(), src.data(), ChannelType_UInt8, ChannelType_Float, c.width));
            } else {
                ASSERT_TRUE(convertSamples2D(dst.data(), src.data(), ChannelType_UInt8, ChannelType_Float, c.width,
                                             c.height, 1, c.srcStep, c.width, c.srcStride));
            }
        }
        for (int y = 0; y < c.height; ++y) {
            std::string got;
            for (int x = 0; x < c.width; ++x) {
                const uint8_t value = dst[size_t(y) * c.width + x];
                // Any value other than the two probe results becomes '?', which matches no
                // expected row.
                got += value == 2 ? 'v' : value == 3 ? 's' : '?';
            }
            EXPECT_EQ(got, c.rows[y]) << "row " << y;
        }
    }
}

// Aligned buffers take aligned loads and streaming stores, others unaligned
// ones: the samples must not differ. Runs of 100 also exercise the scalar tail.
template <typename Dst, typename Src>
void expectAlignmentIndependent()
{
    // 100 is six steps of 16 and a tail of 4.
    constexpr int count = 100;
    std::mt19937 rng(12345);
    std::vector<Src> values(count);
    for (auto& v : values) {
        // The range reaches a little past 0..1 on both sides, so saturation is compared across
        // alignments as well.
        if constexpr (std::is_floating_point_v<Src>)
            v = std::uniform_real_distribution<Src>(-0.1f, 1.1f)(rng);
        else
            v = Src(rng());
    }
    values[3] = Src(0.5f); // a tie for the float sources

    // The 16 spare bytes leave room for the largest offset, 8. Offset 0 is aligned to 16 bytes; an
    // odd offset breaks even the alignment of a multi-byte element, so the samples are moved in
    // and out as bytes.
    alignas(16) unsigned char srcBuf[count * sizeof(Src) + 16];
    alignas(16) unsigned char dstBuf[count * sizeof(Dst) + 16];
    std::vector<unsigned char> reference;
    for (int srcOffset : {0, 1, 3}) {
        for (int dstOffset : {0, 1, 8}) {
            std::memcpy(srcBuf + srcOffset, values.data(), count * sizeof(Src));
            std::memset(dstBuf, 0, sizeof dstBuf);
            ASSERT_TRUE(convertSamples(dstBuf + dstOffset, srcBuf + srcOffset, channelTypeOf<Dst>(), channelTypeOf<Src>(), count));
            std::vector<unsigned char> out(dstBuf + dstOffset, dstBuf + dstOffset + count * sizeof(Dst));
            // The first pass, with both offsets 0, becomes the reference for the other eight.
            // Comparing bytes makes float results match bit for bit.
            if (reference.empty())
                reference = out;
            EXPECT_EQ(out, reference) << "source offset " << srcOffset << ", destination offset " << dstOffset;
        }
    }
}

TEST(Convert, AlignmentDoesNotChangeResults)
{
    expectAlignmentIndependent<uint16_t, uint8_t>();
    expectAlignmentIndependent<float, uint8_t>();
    expectAlignmentIndependent<uint8_t, uint16_t>();
    expectAlignmentIndependent<float, uint16_t>();
    expectAlignmentIndependent<uint8_t, float>();
    expectAlignmentIndependent<uint16_t, float>();
}

TEST(Convert, VectorBodiesReportTheConvertedCount)
{
    // Pairs of requested and reported count: the largest multiple of 16 that fits, so 31 gives 16
    // and 100 gives 96, and 0 for a negative request. The remainder is left for the caller to
    // convert.
    const int counts[][2] = {{0, 0}, {15, 0}, {16, 16}, {31, 16}, {100, 96}, {-4, 0}};
    alignas(16) float src[100] = {};
    alignas(16) uint8_t dst[100] = {};
    for (const auto& c : counts) {
        EXPECT_EQ(simdFloatToU8(c[0], dst, src), c[1]) << c[0];
        EXPECT_EQ(simdFloatToU8(c[0], dst + 1, src), c[1]) << c[0] << " unaligned";
    }
    // Nothing beyond the reported samples is written.
    std::memset(dst, 7, sizeof dst);
    // 40 is two steps of 16 and 8 left over: sample 31 is the last one written, with 0 from the
    // zeroed source, and sample 32 keeps its 7.
    EXPECT_EQ(simdFloatToU8(40, dst, src), 32);
    EXPECT_EQ(dst[31], 0);
    EXPECT_EQ(dst[32], 7);
}

// Same-type blocks: every element lands at its step and stride, nothing else
// in the destination changes.
TEST(Convert, SameTypeBlocksAreCopiedByStepAndStride)
{
    // The type is a plain int so that user element sizes, such as 3 bytes, can stand beside the
    // named types. Steps and strides are in bytes.
    struct Case {
        const char* name;
        int type, width, height, dstStep, srcStep, dstStride, srcStride;
    };
    const Case cases[] = {
        {"packed UInt8", ChannelType_UInt8, 8, 4, 1, 1, 8, 8},
        {"contiguous rows, UInt16", ChannelType_UInt16, 5, 3, 2, 2, 14, 10},
        {"destination step 4, UInt8", ChannelType_UInt8, 6, 3, 4, 1, 24, 6},
        {"strided Float", ChannelType_Float, 3, 2, 8, 12, 24, 36},
        {"padded rows, Double", ChannelType_Double, 3, 2, 8, 8, 32, 40},
        {"user size 3, strided", 3, 4, 2, 5, 3, 20, 12},
        {"user size 3, packed", 3, 4, 2, 3, 3, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int size = elementSizeOf(c.type);
        std::vector<unsigned char> src(size_t(c.srcStride) * c.height);
        // The multiplier is odd and no source here exceeds 80 bytes, so all bytes of a source
        // differ and none equals the 0xee filler. A copy from the wrong place, or one left out,
        // therefore shows.
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = (unsigned char)(i * 7 + 1);
        std::vector<unsigned char> dst(size_t(c.dstStride) * c.height, 0xee);
        // The expected block starts as the same filler, so the final comparison also covers the
        // gaps between elements and rows.
        std::vector<unsigned char> expected = dst;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                std::memcpy(&expected[size_t(y) * c.dstStride + size_t(x) * c.dstStep],
                            &src[size_t(y) * c.srcStride + size_t(x) * c.srcStep], size);

        ASSERT_TRUE(convertSamples2D(dst.data(), src.data(), ChannelType(c.type), ChannelType(c.type), c.width,
                                     c.height, c.dstStep, c.srcStep, c.dstStride, c.srcStride));
        EXPECT_EQ(dst, expected);
    }
}

TEST(Convert, InterleavedSourceIsWalkedByItsStep)
{
    // The green component of 3 x 2 RGBA pixels to packed Float.
    const uint8_t rgba[2][12] = {{1, 0, 2, 3, 4, 51, 5, 6, 7, 255, 8, 9}, {1, 102, 2, 3, 4, 153, 5, 6, 7, 204, 8, 9}};
    // The source pointer starts at the second byte of a pixel and advances 4 bytes per sample and
    // 12 per row. The other components are 0 to 9, so a wrong step gives a visibly different
    // float; 51 must give about 0.2.
    float out[6] = {};
    ASSERT_TRUE(
        convertSamples2D(out, &rgba[0][1], ChannelType_Float, ChannelType_UInt8, 3, 2, 4, 4, 3 * 4, 12));
    const int green[6] = {0, 51, 255, 102, 153, 204};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], float(green[i]) * (1.0f / 255.0f)) << i;
}

TEST(Convert, UserTypeRunIsCopied)
{
    // The count is in elements: 3 elements of 3 bytes are 9 bytes, and the tenth destination byte
    // guards the end.
    const unsigned char src[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    unsigned char dst[10];
    std::memset(dst, 0xee, sizeof dst);
    EXPECT_TRUE(convertSamples(dst, src, ChannelType(3), ChannelType(3), 3));
    EXPECT_EQ(std::memcmp(dst, src, 9), 0);
    EXPECT_EQ(dst[9], 0xee);
}

// A count, width or height of zero or less succeeds and writes nothing. The equal-type calls
// matter separately: a negative length passed on to a byte copy would turn into a huge unsigned
// size.
TEST(Convert, NothingToDoIsSuccess)
{
    const float src[4] = {1, 1, 1, 1};
    uint8_t dst[4] = {9, 9, 9, 9};
    EXPECT_TRUE(convertSamples(dst, src, ChannelType_UInt8, ChannelType_Float, 0));
    EXPECT_TRUE(convertSamples(dst, src, ChannelType_UInt8, ChannelType_Float, -3));
    EXPECT_TRUE(convertSamples(dst, src, ChannelType_UInt8, ChannelType_UInt8, -3));
    EXPECT_TRUE(convertSamples2D(dst, src, ChannelType_UInt8, ChannelType_Float, 0, 4, 1, 4, 4, 16));
    EXPECT_TRUE(convertSamples2D(dst, src, ChannelType_UInt8, ChannelType_Float, 4, -1, 1, 4, 4, 16));
    EXPECT_TRUE(convertSamples2D(dst, src, ChannelType_UInt8, ChannelType_UInt8, 4, 0, 1, 1, 4, 4));
    for (uint8_t v : dst)
        EXPECT_EQ(v, 9);
}

TEST(Convert, UnsupportedPairsAreRefused)
{
    struct Case {
        int dstType, srcType;
    };
    // Equal types alone are not enough: 0 and -5 are refused even when both sides agree. User
    // sizes convert neither to a named type nor to another size, as with 3 to 4.
    const Case cases[] = {{3, ChannelType_UInt8}, {ChannelType_UInt8, 3}, {4, 3}, {0, 0},
                          {ChannelType_UInt8, 0}, {ChannelType_UInt8, -5}, {-5, -5}, {ChannelType_Float, 8}};
    const DataStorageTest::CriticalLog capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "src " << c.srcType << ", dst " << c.dstType);
        const std::string expected = "can't convert memory for src type: " + std::to_string(c.srcType)
            + ", dst type: " + std::to_string(c.dstType) + "\n";
        const unsigned char src[64] = {1, 2, 3};
        unsigned char dst[64];
        std::memset(dst, 0xee, sizeof dst);

        // Captured messages pile up across cases, so clearing here lets the count below mean
        // exactly one message from each of the two calls.
        capture.clear();
        EXPECT_FALSE(convertSamples(dst, src, ChannelType(c.dstType), ChannelType(c.srcType), 4));
        EXPECT_FALSE(convertSamples2D(dst, src, ChannelType(c.dstType), ChannelType(c.srcType), 2, 2, 8, 8, 16, 16));
        // A refusal must come before the first write, so the whole destination still holds the
        // filler.
        for (unsigned char b : dst)
            ASSERT_EQ(b, 0xee);
        const std::vector<TestSupport::LoggedMessage> messages = capture.lines();
        ASSERT_EQ(messages.size(), 2u);
        for (const TestSupport::LoggedMessage& m : messages) {
            EXPECT_EQ(m.category.toStdString(), "lib.ds");
            EXPECT_EQ(m.text.toStdString(), expected);
        }
    }
}

} // namespace
