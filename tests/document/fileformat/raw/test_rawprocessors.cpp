// The RAW pixel processors and matrix tile workers: closed formulas and the
// worked examples of the development, OpenCV's cv::transform for the matrix
// workers and cv::LUT for the tables.

#include "document/fileformat/raw/Raw1DFunction.h"
#include "document/fileformat/raw/RawColor.h"
#include "document/fileformat/raw/RawProcessors.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document::FileFormat;

constexpr std::uint32_t kRgbMask = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
constexpr std::uint32_t kGcmyMask =
    (1u << ChannelId_Green) | (1u << ChannelId_Cyan) | (1u << ChannelId_Magenta) | (1u << ChannelId_Yellow);

// 130 x 70: full tiles, partial tiles on both edges.
constexpr int kW = 130, kH = 70;

// The seed is fixed by the caller, so a test sees the same values in repeated runs with the same
// standard library. Values lie in [lo, hi).
std::vector<float> RandomFloats(std::size_t n, float lo, float hi, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(lo, hi);
    std::vector<float> v(n);
    for (float& x : v)
        x = d(rng);
    return v;
}

// interleaved has to hold w * h floats for each channel of the mask; nothing here checks its size.
// Width and height default to 130 x 70, so a test with its own few pixels must pass both.
PixelPlane FloatPlane(std::uint32_t mask, const std::vector<float>& interleaved, int w = kW, int h = kH)
{
    PixelPlane plane(mask, ChannelType_Float, ISize(w, h));
    tSetData(plane, plane.rect(), interleaved.data(), 0, PixelFormat(mask, ChannelType_Float));
    return plane;
}

// The inverse of FloatPlane: reads the whole plane back into one tightly packed vector, so sample
// c of pixel (x, y) is at (y * width + x) * count + c. The comparisons below rely on that index.
std::vector<float> Floats(const PixelPlane& plane, std::uint32_t mask)
{
    const PixelFormat format(mask, ChannelType_Float);
    std::vector<float> out(std::size_t(plane.width()) * plane.height() * format.count());
    tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

// Runs a one-input processor from in to out over the whole of out.
void RunOver(BaseDataProcessing& processor, DataChannel& out, const DataChannel& in, BaseProgressData* progress = nullptr)
{
    // Target and source point to the channels, so both have to stay alive until applyProcessing1
    // returns. An exception from the processor passes through to the caller, which the gamma range
    // test relies on.
    sProcessingTarget target;
    target.channel = &out;
    target.region.assign(IRect(0, 0, out.width(), out.height()));
    sProcessingSource source;
    source.channel = &in;
    applyProcessing1(processor, target, source, progress);
}

std::vector<float> ChannelFloats(const PixelPlane& plane, ChannelId id)
{
    return Floats(plane, 1u << id);
}

// ---- processors ----

TEST(RawProcessors, WhiteBalanceMultipliesEverySample)
{
    // The range goes below 0 and above 1 because the product is not clamped: -0.5 becomes -0.875,
    // and an input near 2 becomes nearly 3.5.
    const std::vector<float> values = RandomFloats(std::size_t(kW) * kH, -0.5f, 2.0f, 1);
    PixelPlane plane = FloatPlane(1u << ChannelId_Red, values);
    ProcessingWhiteBalance processor(1.75f);
    DataChannel* channel = plane.channelForWrite(ChannelId_Red);
    // Target and source are the same channel, so this also covers running in place. The check can
    // still use values, since the plane holds its own copy.
    RunOver(processor, *channel, *channel);
    const std::vector<float> out = ChannelFloats(plane, ChannelId_Red);
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(out[i], values[i] * 1.75f) << i;
    // The base contract: types for output and input, 0 past them.
    EXPECT_EQ(processor.getArgType(0), ChannelType_Float);
    EXPECT_EQ(processor.getArgType(1), ChannelType_Float);
    EXPECT_EQ(processor.getArgType(2), ChannelType(0));
}

TEST(RawProcessors, LinearizeTableCases)
{
    // White 4095, black 256: the load's own numbers.
    std::vector<float> table(65536);
    // A straight line through 1 at the white level 4095. Entries above it go past 1, up to about
    // 16.004 at index 65535, and the lookup must not cut them off.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = float(i) / 4095.0f;
    // Black on the same scale, about 0.0625. The processor subtracts it after the lookup, so 1000
    // gives 0.2442 - 0.0625 = 0.1817, and 100 gives 0.0244 - 0.0625, which is negative and becomes
    // 0.
    const float offset = 256.0f / 4095.0f;
    struct Case {
        std::uint16_t in;
        float expected;
    };
    const Case cases[] = {
        {4095, 1.0f - offset},                           // the white level
        {100, 0.0f},                                     // below black: 0, never negative
        {256, 0.0f},                                     // black itself
        {65535, float(65535) / 4095.0f - offset},        // last entry
        {1000, 1000.0f / 4095.0f - offset},
    };
    PixelPlane in(1u << ChannelId_Red, ChannelType_UInt16, ISize(int(std::size(cases)), 1));
    std::vector<std::uint16_t> raw;
    for (const Case& c : cases)
        raw.push_back(c.in);
    tSetData(in, in.rect(), raw.data(), 0, PixelFormat(1u << ChannelId_Red, ChannelType_UInt16));
    PixelPlane out(1u << ChannelId_Red, ChannelType_Float, in.size());
    // The template argument goes with the sample type of the input: -2 reads UInt16 here, -3 reads
    // Float in the next test.
    ProcessingLinearize<-2> processor(&table, offset);
    RunOver(processor, *out.channelForWrite(ChannelId_Red), *in.channel(ChannelId_Red));
    const std::vector<float> got = ChannelFloats(out, ChannelId_Red);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(got[i], cases[i].expected) << cases[i].in;
}

TEST(RawProcessors, LinearizeShortTableClampsToLastEntry)
{
    // Four entries, so the last valid index is 3 while a 16-bit sample can reach 65535. Sample 2
    // reads 0.3, 3 reads 0.9, and 65535 has to stop at index 3 and read 0.9 as well instead of
    // running past the end.
    const std::vector<float> table{0.1f, 0.2f, 0.3f, 0.9f};
    PixelPlane in(1u << ChannelId_Gray, ChannelType_UInt16, ISize(3, 1));
    const std::uint16_t raw[3] = {2, 3, 65535};
    tSetData(in, in.rect(), raw, 0, PixelFormat(1u << ChannelId_Gray, ChannelType_UInt16));
    PixelPlane out(1u << ChannelId_Gray, ChannelType_Float, in.size());
    ProcessingLinearize<-2> processor(&table, 0.25f);
    RunOver(processor, *out.channelForWrite(ChannelId_Gray), *in.channel(ChannelId_Gray));
    const std::vector<float> got = ChannelFloats(out, ChannelId_Gray);
    EXPECT_FLOAT_EQ(got[0], 0.3f - 0.25f);
    EXPECT_FLOAT_EQ(got[1], 0.9f - 0.25f);
    EXPECT_FLOAT_EQ(got[2], 0.9f - 0.25f);

    // Float input: truncated to an index; NaN, negative and huge values are
    // clamped before any conversion.
    const float values[6] = {2.9f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f,
                             std::numeric_limits<float>::infinity(), 1.0f};
    PixelPlane fin = FloatPlane(1u << ChannelId_Gray, std::vector<float>(values, values + 6), 6, 1);
    PixelPlane fout(1u << ChannelId_Gray, ChannelType_Float, fin.size());
    // With offset 0 the output is the table entry itself, which shows directly which index was
    // taken.
    ProcessingLinearize<-3> fprocessor(&table, 0.0f);
    RunOver(fprocessor, *fout.channelForWrite(ChannelId_Gray), *fin.channel(ChannelId_Gray));
    const std::vector<float> fgot = ChannelFloats(fout, ChannelId_Gray);
    // 2.9 truncates to index 2 and 1.0 reads index 1. -5 and NaN go to index 0, 1e30 and infinity
    // to index 3. Converting a NaN or an out-of-range float to an integer is undefined in C++,
    // which is why the clamp has to come first.
    const float expected[6] = {0.3f, 0.1f, 0.1f, 0.9f, 0.9f, 0.2f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(fgot[i], expected[i]) << i;
}

// cv::LUT of the same table over the 8-bit inputs, the offset taken off and
// the result floored at 0.
TEST(RawProcessors, LinearizeMatchesOpenCvLut)
{
    std::vector<float> table(65536);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::sqrt(float(i)) / 256.0f;
    const float offset = 0.1f;
    cv::Mat lut(1, 256, CV_32F);
    for (int i = 0; i < 256; ++i)
        lut.at<float>(i) = std::max(0.0f, table[std::size_t(i)] - offset);
    cv::Mat src(kH, kW, CV_8U);
    cv::randu(src, 0, 256);
    PixelPlane in(1u << ChannelId_Green, ChannelType_UInt16, ISize(kW, kH));
    std::vector<std::uint16_t> raw(std::size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            raw[std::size_t(y) * kW + x] = src.at<std::uint8_t>(y, x);
    tSetData(in, in.rect(), raw.data(), 0, PixelFormat(1u << ChannelId_Green, ChannelType_UInt16));
    PixelPlane out(1u << ChannelId_Green, ChannelType_Float, in.size());
    ProcessingLinearize<-2> processor(&table, offset);
    RunOver(processor, *out.channelForWrite(ChannelId_Green), *in.channel(ChannelId_Green));
    cv::Mat expected;
    cv::LUT(src, lut, expected);
    const std::vector<float> got = ChannelFloats(out, ChannelId_Green);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_FLOAT_EQ(got[std::size_t(y) * kW + x], expected.at<float>(y, x)) << x << "," << y;
}

// The 4096-interval tables against cv::LUT of the exact function at the
// 256 inputs k / 255: the interpolation error stays far below a code.
TEST(RawProcessors, ToneCurveAndGammaMatchExactFunctionThroughOpenCvLut)
{
    const raw_1d_function& tone = raw_tone_curve_acr3_default::Instance();
    const raw_1d_function& gamma = raw_function_GammaEncode_sRGB::Instance();
    raw_1d_table toneTable(4096);
    toneTable.Fill(tone);
    cv::Mat toneLut(1, 256, CV_32F), gammaLut(1, 256, CV_32F);
    for (int i = 0; i < 256; ++i) {
        toneLut.at<float>(i) = float(tone.Apply(i / 255.0));
        // Scaled to 16-bit codes but not truncated, so the tolerance on the codes has to cover the
        // fraction that ProcessingGamma drops.
        gammaLut.at<float>(i) = float(gamma.Apply(i / 255.0) * 65535.0);
    }
    cv::Mat index(kH, kW, CV_8U);
    cv::randu(index, 0, 256);
    std::vector<float> inputs(std::size_t(kW) * kH);
    // The same byte drives both sides: as k / 255 it is the processor's input, and as k it indexes
    // the exact values in the cv::LUT tables.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            inputs[std::size_t(y) * kW + x] = float(index.at<std::uint8_t>(y, x)) / 255.0f;
    PixelPlane in = FloatPlane(1u << ChannelId_Blue, inputs);
    PixelPlane toned(1u << ChannelId_Blue, ChannelType_Float, in.size());
    ProcessingToneCurve toneProcessor(&toneTable);
    RunOver(toneProcessor, *toned.channelForWrite(ChannelId_Blue), *in.channel(ChannelId_Blue));
    PixelPlane encoded(1u << ChannelId_Blue, ChannelType_UInt16, in.size());
    ProcessingGamma gammaProcessor(gamma);
    RunOver(gammaProcessor, *encoded.channelForWrite(ChannelId_Blue), *in.channel(ChannelId_Blue));

    cv::Mat toneExpected, gammaExpected;
    cv::LUT(index, toneLut, toneExpected);
    cv::LUT(index, gammaLut, gammaExpected);
    const std::vector<float> toneGot = ChannelFloats(toned, ChannelId_Blue);
    std::vector<std::uint16_t> gammaGot(inputs.size());
    tGetData(encoded, encoded.rect(), gammaGot.data(), 0, PixelFormat(1u << ChannelId_Blue, ChannelType_UInt16));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = std::size_t(y) * kW + x;
            ASSERT_NEAR(toneGot[i], toneExpected.at<float>(y, x), 2e-4) << x << "," << y;
            // Truncated, so at most one code below plus the table's error.
            ASSERT_NEAR(double(gammaGot[i]), gammaExpected.at<float>(y, x), 3.0) << x << "," << y;
        }
}

// Both go four samples at a time: the bits of the table's own
// interpolation (after the clamp for the tone curve, then the 16-bit
// coding for the encoding), on edge-biased inputs and runs of every length
// modulo 4 (partial tiles).
TEST(RawProcessors, ToneCurveAndGammaGiveTheTableBitsFourAtATime)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The values where a clamp or a lane can go wrong: both zeros, the largest float below 1, a
    // denormal, a quarter of the first interval of the 1024-interval table, values outside 0..1,
    // NaN and the infinities.
    const float edges[] = {0.0f, -0.0f, 1.0f, 0.99999994f, 1e-40f, 0.5f, 1.0f / 4096, -0.5f, 2.0f,
                           std::numeric_limits<float>::quiet_NaN(), inf, -inf};
    raw_1d_table table(1024);
    table.Fill(raw_tone_curve_acr3_default::Instance());
    std::mt19937 rng(23);
    for (const ISize size : {ISize(3, 5), ISize(kW, kH)}) {
        PixelPlane in(1u << ChannelId_Red, ChannelType_Float, size);
        std::vector<float> values(std::size_t(size.width) * size.height);
        // About one value in four comes from the edge list, so special values land beside ordinary
        // ones in the same group of four. One lane must not disturb its neighbours.
        for (float& v : values)
            v = rng() % 4 == 0 ? edges[rng() % (sizeof(edges) / sizeof(edges[0]))]
                               : std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        tSetData(in, in.rect(), values.data(), 0, PixelFormat(1u << ChannelId_Red, ChannelType_Float));
        PixelPlane toned(1u << ChannelId_Red, ChannelType_Float, size);
        ProcessingToneCurve tone(&table);
        RunOver(tone, *toned.channelForWrite(ChannelId_Red), *in.channel(ChannelId_Red));
        const std::vector<float> got = ChannelFloats(toned, ChannelId_Red);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const float v = values[i];
            // Written so that NaN fails the first comparison and becomes 0, as do the negative
            // values and -0.0. The table is then asked only for inputs in 0..1.
            const float want = table.Interpolate(v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f);
            // Compared as bytes because == would let 0.0 and -0.0 pass as equal and would fail two
            // equal NaNs.
            ASSERT_EQ(std::memcmp(&got[i], &want, 4), 0) << i << ": " << v;
        }

        // The encoding only inside 0..1 (outside, its range error escapes).
        for (float& v : values)
            v = std::isnan(v) || v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
        // The plane still holds the unclamped values, so the clamped ones are written again before
        // the encoder reads them.
        tSetData(in, in.rect(), values.data(), 0, PixelFormat(1u << ChannelId_Red, ChannelType_Float));
        ProcessingGamma gamma(raw_function_GammaEncode_sRGB::Instance());
        PixelPlane coded(1u << ChannelId_Red, ChannelType_UInt16, size);
        RunOver(gamma, *coded.channelForWrite(ChannelId_Red), *in.channel(ChannelId_Red));
        std::vector<std::uint16_t> codes(values.size());
        tGetData(coded, coded.rect(), codes.data(), 0, PixelFormat(1u << ChannelId_Red, ChannelType_UInt16));
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The expectation uses the processor's own table, so only the lane handling and the
            // coding are tested, not the accuracy of the table.
            const float y = gamma.table().Interpolate(values[i]);
            // Codes are truncated, not rounded: y = 0.5 gives 32767.5 and so 32767. An
            // interpolated value slightly outside 0..1 saturates, since converting it directly
            // could leave the 16-bit range.
            ASSERT_EQ(codes[i], y < 0.0f ? 0 : y > 1.0f ? 65535 : std::uint16_t(y * 65535.0f)) << i;
        }
    }
}

TEST(RawProcessors, ToneCurveClampsItsInput)
{
    raw_1d_table table(4096);
    table.Fill(raw_tone_curve_acr3_default::Instance());
    const float values[5] = {1.7f, -0.1f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f};
    PixelPlane in = FloatPlane(1u << ChannelId_Red, std::vector<float>(values, values + 5), 5, 1);
    PixelPlane out(1u << ChannelId_Red, ChannelType_Float, in.size());
    ProcessingToneCurve processor(&table);
    RunOver(processor, *out.channelForWrite(ChannelId_Red), *in.channel(ChannelId_Red));
    const std::vector<float> got = ChannelFloats(out, ChannelId_Red);
    EXPECT_EQ(got[0], table.Interpolate(1.0f));
    EXPECT_EQ(got[1], table.Interpolate(0.0f));
    EXPECT_EQ(got[2], table.Interpolate(0.0f));
    EXPECT_EQ(got[3], got[0]);
    EXPECT_EQ(got[4], got[1]);
}

TEST(RawProcessors, UniformTileGivesUniformToneTile)
{
    raw_1d_table table(4096);
    table.Fill(raw_tone_curve_acr3_default::Instance());
    // 128 x 64 is two full tiles side by side, and fillRect gives them one value. 1.3 lies above
    // the input range, so the constant result is also the clamped one, the curve at 1.
    PixelPlane in(1u << ChannelId_Red, ChannelType_Float, ISize(128, 64));
    const float value = 1.3f;
    fillRect(*in.channelForWrite(ChannelId_Red), in.rect(), &value);
    PixelPlane out(1u << ChannelId_Red, ChannelType_Float, in.size());
    ProcessingToneCurve processor(&table);
    RunOver(processor, *out.channelForWrite(ChannelId_Red), *in.channel(ChannelId_Red));
    float uniform = 0;
    ASSERT_TRUE(out.channel(ChannelId_Red)->isUniform(IRect(0, 0, 64, 64), &uniform));
    EXPECT_EQ(uniform, table.Interpolate(1.0f));
}

TEST(RawProcessors, GammaCodesAtTheTop)
{
    // The identity encoding makes y the input itself.
    const raw_1d_identity identity;
    // 1.0 gives 65535 exactly. 0.99999 x 65535 is 65534.34 and is cut to 65534, and 0.5 x 65535 is
    // 32767.5 and is cut to 32767; rounding up would give 32768 there.
    const float values[4] = {1.0f, 0.99999f, 0.0f, 0.5f};
    PixelPlane in = FloatPlane(1u << ChannelId_Red, std::vector<float>(values, values + 4), 4, 1);
    PixelPlane out(1u << ChannelId_Red, ChannelType_UInt16, in.size());
    ProcessingGamma processor(identity);
    RunOver(processor, *out.channelForWrite(ChannelId_Red), *in.channel(ChannelId_Red));
    std::uint16_t got[4];
    tGetData(out, out.rect(), got, 0, PixelFormat(1u << ChannelId_Red, ChannelType_UInt16));
    EXPECT_EQ(got[0], 65535);
    EXPECT_EQ(got[1], 65534);
    EXPECT_EQ(got[2], 0);
    EXPECT_EQ(got[3], 32767);
    EXPECT_EQ(processor.getArgType(0), ChannelType_UInt16);
    EXPECT_EQ(processor.getArgType(1), ChannelType_Float);
}

// ProcessingToneCurve clamps its input, ProcessingGamma does not: a sample outside 0..1 or a NaN
// makes the table throw, and the exception has to pass through applyProcessing1 to the caller.
// Whoever runs the encoder must bring the samples into 0..1 first.
TEST(RawProcessors, GammaLetsTheTableRangeErrorEscape)
{
    for (float bad : {1.5f, -0.7f, std::numeric_limits<float>::quiet_NaN()}) {
        PixelPlane in = FloatPlane(1u << ChannelId_Red, {0.5f, bad}, 2, 1);
        PixelPlane out(1u << ChannelId_Red, ChannelType_UInt16, in.size());
        ProcessingGamma processor(raw_function_GammaEncode_sRGB::Instance());
        EXPECT_THROW(RunOver(processor, *out.channelForWrite(ChannelId_Red), *in.channel(ChannelId_Red)),
                     std::runtime_error)
            << bad;
    }
}

// ---- tile workers ----

RawMatrix TestMatrix()
{
    // Three rows of three, row after row. Each row sums to 1, so a grey pixel (v, v, v) stays grey
    // up to rounding; the negative entries let results leave 0..1 even for inputs inside it.
    const double m[9] = {1.2, -0.15, -0.05, -0.1, 1.3, -0.2, 0.02, -0.3, 1.28};
    return MakeMatrix(3, 3, m);
}

// Works only for 130 x 70 data, as the size is fixed. A newly created cv::Mat has no gaps between
// its rows, which is what allows a single memcpy; the vector must not be longer than kW * kH *
// channels.
cv::Mat ToMat(const std::vector<float>& interleaved, int channels)
{
    cv::Mat m(kH, kW, CV_32FC(channels));
    std::memcpy(m.data, interleaved.data(), interleaved.size() * sizeof(float));
    return m;
}

TEST(RawTileWorkers, Matrix3MatchesOpenCvTransform)
{
    // Inputs from -0.2 to 1.5 make results fall on both sides of 0 and 1, so the clamped and the
    // plain worker give different planes.
    const std::vector<float> values = RandomFloats(std::size_t(kW) * kH * 3, -0.2f, 1.5f, 7);
    for (bool clamped : {false, true}) {
        PixelPlane plane = FloatPlane(kRgbMask, values);
        if (clamped) {
            MatrixTileWorker3Clamped worker(plane, TestMatrix());
            worker.Run(plane.rect(), nullptr);
        } else {
            MatrixTileWorker3 worker(plane, TestMatrix());
            worker.Run(plane.rect(), nullptr);
        }
        cv::Mat coefficients(3, 3, CV_32F);
        const RawMatrix m = TestMatrix();
        // at() takes the column first: at(j, i) is row i, column j, the factor of input j in
        // output i. cv::Mat takes the row first, so the indices are swapped here.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                coefficients.at<float>(i, j) = float(m.at(j, i));
        cv::Mat expected;
        cv::transform(ToMat(values, 3), expected, coefficients);
        if (clamped) {
            cv::max(expected, 0.0, expected);
            cv::min(expected, 1.0, expected);
        }
        const std::vector<float> got = Floats(plane, kRgbMask);
        const float* e = expected.ptr<float>();
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], e[i], 2e-6) << i << (clamped ? " clamped" : "");
    }
}

TEST(RawTileWorkers, ClampedWorkerExamples)
{
    // Identity scaled by 1.3: 1 becomes 1.3 (clamped to 1); -0.2 stays -0.2
    // before the clamp, 0 after it.
    const double s[9] = {1.3, 0, 0, 0, 1, 0, 0, 0, 1};
    PixelPlane plane = FloatPlane(kRgbMask, {1.0f, -0.2f, 0.5f}, 1, 1);
    MatrixTileWorker3Clamped worker(plane, MakeMatrix(3, 3, s));
    worker.Run(plane.rect(), nullptr);
    const std::vector<float> got = Floats(plane, kRgbMask);
    EXPECT_EQ(got[0], 1.0f);
    EXPECT_EQ(got[1], 0.0f);
    EXPECT_EQ(got[2], 0.5f);
}

TEST(RawTileWorkers, FourToThreeMatchesOpenCvTransform)
{
    const std::vector<float> values = RandomFloats(std::size_t(kW) * kH * 4, 0.0f, 1.2f, 11);
    const PixelPlane src = FloatPlane(kGcmyMask, values);
    PixelPlane dst(kRgbMask | (1u << ChannelId_Alpha), ChannelType_Float, src.size());
    // Three rows of four, row after row: an input pixel (1, 0, 0, 0) gives the first column, (0.9,
    // 1.1, 0.1).
    const double m[12] = {0.9, -0.4, 0.6, 0.3, 1.1, 0.2, -0.5, 0.4, 0.1, 0.8, 0.7, -0.6};
    {
        MatrixTileWorker4To3 worker(src, dst, MakeMatrix(3, 4, m));
        worker.Run(dst.rect(), nullptr);
    }
    cv::Mat coefficients(3, 4, CV_32F);
    for (int i = 0; i < 12; ++i)
        coefficients.at<float>(i / 4, i % 4) = float(m[i]);
    cv::Mat expected;
    // The matrix has as many columns as the source has channels, so cv::transform does a plain
    // product; with one column more than channels it would add the last column as an offset.
    cv::transform(ToMat(values, 4), expected, coefficients);
    const std::vector<float> got = Floats(dst, kRgbMask);
    const float* e = expected.ptr<float>();
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], e[i], 2e-6) << i;
    // Starts at 1 so that the 0 checked below can only come from isUniform.
    float alpha = 1;
    EXPECT_TRUE(dst.channel(ChannelId_Alpha)->isUniform(&alpha));
    EXPECT_EQ(alpha, 0.0f);
}

TEST(RawTileWorkers, RunTouchesOnlyItsRectangle)
{
    const std::vector<float> values = RandomFloats(std::size_t(kW) * kH * 3, 0.0f, 1.0f, 3);
    PixelPlane plane = FloatPlane(kRgbMask, values);
    const IRect rect(10, 5, 100, 67); // crosses tile edges in both directions
    {
        MatrixTileWorker3 worker(plane, TestMatrix());
        worker.Run(rect, nullptr);
    }
    const std::vector<float> got = Floats(plane, kRgbMask);
    const RawMatrix m = TestMatrix();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float* v = &values[(std::size_t(y) * kW + x) * 3];
            const float* g = &got[(std::size_t(y) * kW + x) * 3];
            for (int c = 0; c < 3; ++c) {
                // Inside the rectangle the pixel is the matrix product, outside it is the input
                // itself. rect.contains decides, so the test uses the rectangle's own rule for its
                // edges.
                const float expected = rect.contains(IPoint(x, y))
                                           ? float(m.at(0, c)) * v[0] + float(m.at(1, c)) * v[1] + float(m.at(2, c)) * v[2]
                                           : v[c];
                ASSERT_NEAR(g[c], expected, 2e-6) << x << "," << y << " c" << c;
            }
        }
}

TEST(RawTileWorkers, HighlightRollOffExamples)
{
    // The identity is its own inverse, so it can stand for both arguments and the result shows the
    // roll-off alone.
    const std::array<float, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // s = 1.25: not above 1.5, unchanged.
    float keep[3] = {1.0f, 0.5f, 0.0f};
    HighlightTileWorker::RollOff(keep, identity, identity);
    EXPECT_EQ(keep[0], 1.0f);
    EXPECT_EQ(keep[1], 0.5f);
    EXPECT_EQ(keep[2], 0.0f);
    // s = 3, t = 1.5: G becomes 2, k = 1 / 2.125, pulled toward 4.
    float white[3] = {1.0f, 1.0f, 1.0f};
    HighlightTileWorker::RollOff(white, identity, identity);
    // Per channel the result is 4 - (4 - v) * k with k about 0.4706: R and B become 2.588, and G,
    // doubled to 2 beforehand, becomes 3.059.
    const float k = 1.0f / 2.125f;
    EXPECT_FLOAT_EQ(white[0], 4.0f - 3.0f * k);
    EXPECT_FLOAT_EQ(white[1], 4.0f - 2.0f * k);
    EXPECT_FLOAT_EQ(white[2], 4.0f - 3.0f * k);
}

// The worker on a plane against the roll-off in double precision with the
// matrix and its inverse.
TEST(RawTileWorkers, HighlightWorkerMatchesReference)
{
    const std::vector<float> values = RandomFloats(std::size_t(kW) * kH * 3, 0.0f, 1.6f, 5);
    PixelPlane plane = FloatPlane(kRgbMask, values);
    const RawMatrix m = TestMatrix();
    const RawMatrix inv = MatrixInvert(m);
    {
        HighlightTileWorker worker(plane, m);
        worker.Run(plane.rect(), nullptr);
    }
    const std::vector<float> got = Floats(plane, kRgbMask);
    int changed = 0;
    for (std::size_t p = 0; p < values.size() / 3; ++p) {
        double v[3] = {values[p * 3], values[p * 3 + 1], values[p * 3 + 2]};
        const double s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (s > 1.5) {
            ++changed;
            // At the threshold t is 0, the factor of G is 1 and k is 1, so the steps below give
            // the pixel back and there is no jump at s = 1.5. With growing t, k falls toward 0 and
            // q is drawn toward 4.
            const double t = s - 1.5;
            // s is taken before G changes, and the matrix sees the changed G, so these steps
            // cannot be swapped.
            v[1] *= t / 1.5 + 1;
            const double k = 1 / (0.5 * t * t + 1);
            double q[3];
            for (int i = 0; i < 3; ++i)
                q[i] = 4 - (4 - (m.at(0, i) * v[0] + m.at(1, i) * v[1] + m.at(2, i) * v[2])) * k;
            for (int i = 0; i < 3; ++i)
                v[i] = inv.at(0, i) * q[0] + inv.at(1, i) * q[1] + inv.at(2, i) * q[2];
        }
        // The tolerance grows with the value, as single precision has a relative error and
        // rolled-off results go well above 1.
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(got[p * 3 + c], v[c], 2e-4 * std::max(1.0, std::abs(v[c]))) << p << " c" << c;
    }
    // Guards the test itself: without enough pixels above the threshold the comparison would only
    // prove that nothing changed.
    EXPECT_GT(changed, 100);
}

// The workers go four pixels at a time: the same bits as their per-pixel
// forms (the products and sums of the matrix in row order, the clamp, the
// roll-off), on edge-biased values (0, -0, 1, the sphere's edge, large
// values, NaN and infinities) and widths that leave every remainder; any
// two NaNs count as equal.
TEST(RawTileWorkers, FourPixelsAtATimeGiveThePerPixelBits)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 0.70710677 and 0.7071068 are neighbouring floats around sqrt(0.5): three of them put s next
    // to 1.5. 1.2247449 is about sqrt(1.5) and gets there with one channel alone.
    const float edges[] = {0.0f, -0.0f, 1.0f, 0.70710677f, 0.7071068f, 1.2247449f, 3.0f, -0.25f, 1e-40f,
                           std::numeric_limits<float>::quiet_NaN(), inf, -inf};
    const RawMatrix m = TestMatrix();
    // The coefficients come as floats in row order, so 3 * i + j is the factor of input j in
    // output i.
    const std::array<float, 9> c = MatrixCoefficients<3, 3>(m);
    const std::array<float, 9> inverse = MatrixCoefficients<3, 3>(MatrixInvert(m));
    // NaN payloads may differ between the two forms and are ignored; otherwise the bytes decide,
    // so 0.0 and -0.0 count as different.
    const auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 4) == 0; };
    std::mt19937 rng(17);
    // Widths 1, 3, 5, 7 and 9 leave 1 or 3 pixels over after the groups of four. 130 splits into
    // tiles of 64, 64 and 2, which adds the remainders 0 and 2.
    for (const ISize size : {ISize(1, 3), ISize(3, 2), ISize(5, 1), ISize(7, 2), ISize(9, 3), ISize(kW, kH)}) {
        std::vector<float> values(std::size_t(size.width) * size.height * 3);
        for (float& v : values)
            v = rng() % 4 == 0 ? edges[rng() % (sizeof(edges) / sizeof(edges[0]))]
                               : std::uniform_real_distribution<float>(0.0f, 1.4f)(rng);
        // 0 is the plain matrix worker, 1 the clamped one and 2 the highlight worker. Each starts
        // from a new plane, because the workers overwrite their input.
        for (int kind = 0; kind < 3; ++kind) {
            PixelPlane plane = FloatPlane(kRgbMask, values, size.width, size.height);
            if (kind == 0) {
                MatrixTileWorker3 worker(plane, m);
                worker.Run(plane.rect(), nullptr);
            } else if (kind == 1) {
                MatrixTileWorker3Clamped worker(plane, m);
                worker.Run(plane.rect(), nullptr);
            } else {
                HighlightTileWorker worker(plane, m);
                worker.Run(plane.rect(), nullptr);
            }
            const std::vector<float> got = Floats(plane, kRgbMask);
            for (std::size_t p = 0; p < values.size() / 3; ++p) {
                float v[3] = {values[p * 3], values[p * 3 + 1], values[p * 3 + 2]};
                if (kind == 2) {
                    HighlightTileWorker::RollOff(v, c, inverse);
                } else {
                    // Copied first because v is overwritten row by row while the later rows still
                    // need the three inputs.
                    const float x = v[0], y = v[1], z = v[2];
                    for (int i = 0; i < 3; ++i) {
                        // The order of the sum matters: float addition is not associative, so
                        // another grouping could change the last bit and fail the comparison.
                        v[i] = c[std::size_t(3 * i)] * x + c[std::size_t(3 * i + 1)] * y + c[std::size_t(3 * i + 2)] * z;
                        if (kind == 1)
                            v[i] = v[i] > 0.0f ? (v[i] < 1.0f ? v[i] : 1.0f) : 0.0f;
                    }
                }
                for (int i = 0; i < 3; ++i)
                    ASSERT_TRUE(same(got[p * 3 + std::size_t(i)], v[i]))
                        << "kind " << kind << " pixel " << p << " c" << i << ": " << got[p * 3 + std::size_t(i)]
                        << " against " << v[i];
            }
        }
    }
}

TEST(RawTileWorkers, SingularHighlightMatrixThrows)
{
    PixelPlane plane(kRgbMask, ChannelType_Float, ISize(4, 4));
    // A matrix without an inverse is refused by the constructor, before Run can touch the plane;
    // the roll-off needs the inverse for its last step.
    const RawMatrix zero(3, 3);
    EXPECT_THROW(HighlightTileWorker(plane, zero), MatrixError);
}

TEST(RawTileWorkers, ProgressCountsTilesAndCancelStopsTheWalk)
{
    // 130 x 70 is 3 x 2 tiles.
    const std::vector<float> values(std::size_t(kW) * kH * 3, 0.5f);
    {
        PixelPlane plane = FloatPlane(kRgbMask, values);
        ProgressData progress;
        MatrixTileWorker3 worker(plane, TestMatrix());
        worker.Run(plane.rect(), &progress);
        // Checked while the worker still exists, so it is Run that leaves the stage depth at 0.
        // The value has to arrive at 1 after the six tiles, with a small tolerance for rounding.
        EXPECT_EQ(progress.stageDepth(), 0);
        EXPECT_NEAR(progress.value.load(), 1.0, 1e-9);
    }
    {
        PixelPlane plane = FloatPlane(kRgbMask, values);
        ProgressData progress;
        progress.cancel = true;
        {
            MatrixTileWorker3 worker(plane, TestMatrix());
            worker.Run(plane.rect(), &progress);
        }
        EXPECT_EQ(progress.stageDepth(), 0);
        // Only the first tile was visited.
        const std::vector<float> got = Floats(plane, kRgbMask);
        const RawMatrix m = TestMatrix();
        const float first = float(m.at(0, 0) + m.at(1, 0) + m.at(2, 0)) * 0.5f;
        EXPECT_NEAR(got[0], first, 1e-6);
        EXPECT_EQ(got[(std::size_t(0) * kW + 64) * 3], 0.5f);
        EXPECT_EQ(got[(std::size_t(64) * kW + 0) * 3], 0.5f);
    }
}

} // namespace
