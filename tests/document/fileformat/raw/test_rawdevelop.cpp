// The RAW development steps on planes: the tables, linearisation with its
// levels, white balance on and off, pixel-aspect resampling sizes, the
// colour steps' channel layouts, and the encoding against OpenCV (the
// ProPhoto-to-sRGB matrix through cv::transform, the encoding through
// cv::LUT of the exact sRGB curve).

#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/Raw1DFunction.h"
#include "document/fileformat/raw/RawColor.h"
#include "document/fileformat/raw/RawDevelop.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/fileformat/framework/FileFormatError.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document::FileFormat;

// Each mask has one bit per channel id. Buffers read or written through a mask are interleaved in
// id order, so the order in which the bits are combined here has no effect on the layout.
constexpr std::uint32_t kRgb = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
constexpr std::uint32_t kRgba = kRgb | (1u << ChannelId_Alpha);
constexpr std::uint32_t kGcmy =
    (1u << ChannelId_Green) | (1u << ChannelId_Cyan) | (1u << ChannelId_Magenta) | (1u << ChannelId_Yellow);

// Reads the whole plane as packed interleaved values, converted to the given type. T has to be the
// C++ type of that channel type, since the buffer is sized in elements of T. A 3 x 1 RGB plane
// gives 9 values, and index 3 is the red of the second pixel.
template <class T>
std::vector<T> Get(const PixelPlane& plane, std::uint32_t mask, ChannelType type)
{
    const PixelFormat format(mask, type);
    std::vector<T> out(std::size_t(plane.width()) * plane.height() * format.count());
    tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

// Counterpart of Get: the values must fill the plane, width x height x channels of the mask,
// because the size is not checked here. The mask may name fewer channels than the plane has, as
// the RGBA planes below use it to set colour without alpha.
template <class T>
void Set(PixelPlane& plane, std::uint32_t mask, ChannelType type, const std::vector<T>& values)
{
    tSetData(plane, plane.rect(), values.data(), 0, PixelFormat(mask, type));
}

// The table has an entry for each 16-bit code, not only those up to the white level, and holds
// code / maximum without a clamp: 65535 over 4095 stays at about 16.
TEST(RawDevelop, LinearTableAndZeroWhite)
{
    CameraSensor sensor;
    sensor.maximum = 4095;
    ASSERT_TRUE(BuildLinearTable(sensor));
    ASSERT_EQ(sensor.linearizationTable.size(), 65536u);
    EXPECT_EQ(sensor.linearizationTable[0], 0.0f);
    EXPECT_EQ(sensor.linearizationTable[4095], 4095.0f / 4095.0f);
    EXPECT_EQ(sensor.linearizationTable[65535], 65535.0f / 4095.0f);
    // A white level of 0 would give infinities and NaN: refused.
    sensor.maximum = 0;
    // The same sensor still carries the table of the first build, so the check for an empty table
    // also shows that a refused build drops the old one.
    EXPECT_FALSE(BuildLinearTable(sensor));
    EXPECT_TRUE(sensor.linearizationTable.empty());
}

// Count() is the number of steps from 0 to 1, and Values() runs one entry further: entry 2048 is
// the function at 0.5 and entry 4096, the last one read here, is the function at exactly 1.
TEST(RawDevelop, ToneTableSamplesTheSensorsToneFunction)
{
    CameraSensor sensor;
    BuildToneTable(sensor);
    ASSERT_EQ(sensor.toneTable.Count(), 4096u);
    for (unsigned i : {0u, 1000u, 2048u, 4096u})
        EXPECT_FLOAT_EQ(sensor.toneTable.Values()[i], float(sensor.toneFunction->Apply(i / 4096.0)));
}

// Three pixels with equal codes in all channels, so that red (black level 256) and the other two
// (no black level) can be told apart for the white level, a code below black and one above white.
TEST(RawDevelop, LinearizeLevelsAndMissingBlackEntries)
{
    CameraSensor sensor;
    sensor.maximum = 4095;
    sensor.blackLevels = {256}; // Green and Blue have no entry: they count 0
    ASSERT_TRUE(BuildLinearTable(sensor));
    PixelPlane plane(kRgb, ChannelType_UInt16, ISize(3, 1));
    Set<std::uint16_t>(plane, kRgb, ChannelType_UInt16, {4095, 4095, 4095, 100, 100, 100, 65535, 65535, 65535});
    ProgressData progress;
    Linearize(sensor, plane, &progress);
    EXPECT_EQ(plane.commonType(), ChannelType_Float);
    EXPECT_EQ(plane.channelMask(), kRgb);
    // Depth 0 means that every progress stage the step opened has been closed again.
    EXPECT_EQ(progress.stageDepth(), 0);
    const std::vector<float> v = Get<float>(plane, kRgb, ChannelType_Float);
    // The black level is divided by the maximum and subtracted; the range is not stretched
    // afterwards. White in red therefore ends at (4095 - 256) / 4095, about 0.9375, and not at 1.
    const float off = 256.0f / 4095.0f;
    EXPECT_NEAR(v[0], 1.0f - off, 1e-6); // about 0.9375
    EXPECT_NEAR(v[0], 0.9375f, 1e-4);
    EXPECT_EQ(v[1], 1.0f);
    // Red of the second pixel: 100 lies below the black level of 256, and the negative difference
    // is clamped to 0. Green, in the next line but without a black level, keeps 100 / 4095.
    EXPECT_EQ(v[3], 0.0f);
    EXPECT_NEAR(v[4], 100.0f / 4095.0f, 1e-7);
    // There is no clamp at the upper end: red of the third pixel is 65279 / 4095, about 15.94.
    // Highlights above the white level survive for the later steps.
    EXPECT_NEAR(v[6], (65535.0f - 256.0f) / 4095.0f, 1e-5);
    EXPECT_NEAR(v[7], 65535.0f / 4095.0f, 1e-5);
}

// The multipliers go to the colour channels in id order, and removing them must give back what
// applying them changed.
TEST(RawDevelop, WhiteBalanceOnAndOff)
{
    PixelPlane plane(kGcmy | (1u << ChannelId_Alpha), ChannelType_Float, ISize(70, 3));
    std::vector<float> values(std::size_t(70) * 3 * 5);
    // The period of 97 shares no factor with the 5 channels, so neighbouring pixels and channels
    // get different values and a mix-up of channels would show.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = float(i % 97) / 97.0f;
    Set(plane, kGcmy | (1u << ChannelId_Alpha), ChannelType_Float, values);
    // Powers of two scale these floats without rounding, and their reciprocals 0.5, 1, 0.25 and 2
    // are exact as well. That is why both directions can be compared for equality; multipliers
    // such as 1.3 would need a tolerance.
    const float multipliers[4] = {2.0f, 1.0f, 4.0f, 0.5f};
    ApplyWhiteBalance(plane, multipliers, nullptr);
    std::vector<float> got = Get<float>(plane, kGcmy | (1u << ChannelId_Alpha), ChannelType_Float);
    // Channels in id order: Green, Cyan, Magenta, Yellow; Alpha untouched.
    for (std::size_t p = 0; p < got.size() / 5; ++p) {
        for (int j = 0; j < 4; ++j)
            ASSERT_EQ(got[p * 5 + j], values[p * 5 + j] * multipliers[j]) << p << " " << j;
        ASSERT_EQ(got[p * 5 + 4], values[p * 5 + 4]);
    }
    RemoveWhiteBalance(plane, multipliers, nullptr);
    got = Get<float>(plane, kGcmy | (1u << ChannelId_Alpha), ChannelType_Float);
    // Spells out a multiplication by the reciprocal. With these multipliers the product is the
    // original value again.
    for (std::size_t p = 0; p < got.size() / 5; ++p)
        for (int j = 0; j < 4; ++j)
            ASSERT_EQ(got[p * 5 + j], values[p * 5 + j] * multipliers[j] * (1.0f / multipliers[j]));
}

TEST(RawDevelop, RescaleSizes)
{
    struct Case {
        ISize in;
        float h, v;
        ISize out;
    };
    // Halves round up: 3001 x 0.5 = 1500.5 gives 1501, and 17 x 1.5 = 25.5 gives 26. A factor of 1
    // keeps its side.
    const Case cases[] = {
        {{3000, 2000}, 1.0f, 2.0f, {3000, 4000}},
        {{3001, 20}, 0.5f, 1.0f, {1501, 20}},
        {{33, 17}, 1.0f, 1.5f, {33, 26}},
    };
    for (const Case& c : cases) {
        PixelPlane plane((1u << ChannelId_Gray) | (1u << ChannelId_Alpha), ChannelType_Float, c.in);
        RescalePlane(plane, nullptr, c.h, c.v);
        EXPECT_EQ(plane.size(), c.out) << c.in.width << "x" << c.in.height;
        EXPECT_EQ(plane.channelMask(), (1u << ChannelId_Gray) | (1u << ChannelId_Alpha));
    }
    // A cancel after a channel throws.
    PixelPlane plane(kRgb, ChannelType_Float, ISize(20, 10));
    ProgressData progress;
    // The flag is set before the call, so the step has to notice it by itself while it runs.
    progress.cancel = true;
    EXPECT_THROW(RescalePlane(plane, &progress, 1.0f, 2.0f), FileFormatError);
    // The stage must be closed even when the step is left by an exception; otherwise later
    // progress would be counted inside a stage that no longer runs.
    EXPECT_EQ(progress.stageDepth(), 0);
}

// A pixel aspect between 0 and 1 lengthens the shorter side by 1 / aspect. At 0.5 a 40 x 20 image
// gets 20 / 0.5 = 40 rows, while a 20 x 40 image gets 40 columns. An aspect of 0 has to leave the
// size alone, as its reciprocal is no usable factor.
TEST(RawDevelop, ScaleRawFollowsThePixelAspect)
{
    struct Case {
        float aspect;
        ISize in;
        ISize out;
    };
    const Case cases[] = {
        {0.5f, {40, 20}, {40, 40}}, // landscape: taller
        {0.5f, {20, 40}, {40, 40}}, // portrait: wider
        {1.0f, {40, 20}, {40, 20}},
        {2.0f, {40, 20}, {40, 20}}, // 1 or more is ignored
        {0.0f, {40, 20}, {40, 20}},
    };
    for (const Case& c : cases) {
        CameraSensor sensor;
        sensor.pixelAspect = c.aspect;
        sensor.width = c.in.width;
        sensor.height = c.in.height;
        PixelPlane plane(kRgb, ChannelType_Float, c.in);
        ScaleRaw(sensor, plane, nullptr);
        EXPECT_EQ(plane.size(), c.out) << c.aspect << " " << c.in.width << "x" << c.in.height;
    }
}

// Follows alpha through two steps: the colour conversion creates it as 0, and it becomes 1 only
// with the tone curve. A plane taken between the two steps is fully transparent.
TEST(RawDevelop, FourColourPlaneBecomesRgbaThenToneFillsAlpha)
{
    PixelPlane plane(kGcmy, ChannelType_Float, ISize(10, 10));
    const float half = 0.5f;
    for (ChannelId id : {ChannelId_Green, ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow})
        fillRect(*plane.channelForWrite(id), plane.rect(), &half);
    // The constructor and at() take the column first, then the row. The ones set below map the
    // first three camera colours to the three PCS components, and the fourth colour has no weight.
    RawMatrix cameraToPcs(4, 3); // 3 rows, 4 columns
    for (int i = 0; i < 3; ++i)
        cameraToPcs.at(i, i) = 1.0;
    CameraToProPhoto(plane, cameraToPcs, nullptr);
    EXPECT_EQ(plane.channelMask(), kRgba);
    // Starts at 1, the opposite of the expected 0, so the comparison cannot pass on the initial
    // value. For the second check the variable already holds 0 and 1 is expected.
    float alpha = 1;
    ASSERT_TRUE(plane.channel(ChannelId_Alpha)->isUniform(&alpha));
    EXPECT_EQ(alpha, 0.0f);

    raw_1d_table table(4096);
    table.Fill(raw_tone_curve_acr3_default::Instance());
    SetToneCurve(plane, table, nullptr);
    ASSERT_TRUE(plane.channel(ChannelId_Alpha)->isUniform(&alpha));
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_EQ(plane.commonType(), ChannelType_Float);

    // A four-colour plane is left alone by the highlight roll-off.
    CameraSensor sensor;
    // The matrix with four columns matches the four-colour plane below; green at 3.0 is far above
    // 1 and still has to come back unchanged.
    sensor.cameraToPCS = cameraToPcs;
    PixelPlane four(kGcmy, ChannelType_Float, ISize(4, 4));
    const float bright = 3.0f;
    fillRect(*four.channelForWrite(ChannelId_Green), four.rect(), &bright);
    CompressHighlights(sensor, four, nullptr);
    float g = 0;
    ASSERT_TRUE(four.channel(ChannelId_Green)->isUniform(&g));
    EXPECT_EQ(g, 3.0f);
}

TEST(RawDevelop, CameraToProPhotoIsTheMatrixProduct)
{
    // A camera whose colours are the PCS: the step applies ProPhoto's fromPCS.
    PixelPlane plane(kRgb, ChannelType_Float, ISize(2, 1));
    Set<float>(plane, kRgb, ChannelType_Float, {0.2f, 0.5f, 0.9f, 1.5f, -0.1f, 0.3f});
    CameraToProPhoto(plane, IdentityMatrix(3), nullptr);
    const RawMatrix& m = ColorSpace_ProPhoto::Instance().FromPCS();
    const std::vector<float> got = Get<float>(plane, kRgb, ChannelType_Float);
    const float in[2][3] = {{0.2f, 0.5f, 0.9f}, {1.5f, -0.1f, 0.3f}};
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 3; ++i) {
            // Row i of the matrix times the input pixel, with the column as the first index. The
            // inputs 1.5 and -0.1 lie outside 0 .. 1 on purpose.
            const double e = m.at(0, i) * in[p][0] + m.at(1, i) * in[p][1] + m.at(2, i) * in[p][2];
            EXPECT_NEAR(got[p * 3 + i], e, 1e-6) << "no clamping";
        }
}

// FromProPhoto and SetGamma together against OpenCV: cv::transform with the
// same matrix, clamped, then cv::LUT of the exact sRGB encoding over the
// 256 inputs k / 255 the test feeds (chosen so that the linear sRGB values
// land on them: the inputs are ProPhoto values of those sRGB values).
TEST(RawDevelop, FromProPhotoAndGammaMatchOpenCv)
{
    const int w = 70, h = 66;
    const RawMatrix toProPhoto = MatrixMultiply(ColorSpace_ProPhoto::Instance().FromPCS(),
                                                ColorSpace_sRGB::Instance().ToPCS());
    // The right factor acts first: ProPhoto to the PCS, then the PCS to sRGB.
    const RawMatrix toSrgb = MatrixMultiply(ColorSpace_sRGB::Instance().FromPCS(),
                                            ColorSpace_ProPhoto::Instance().ToPCS());
    std::mt19937 rng(9);
    // The range reaches beyond 0 .. 1 on both sides, so that both clamps of FromProPhoto have
    // values to act on.
    std::uniform_real_distribution<float> d(-0.1f, 1.2f);
    std::vector<float> proPhoto(std::size_t(w) * h * 3);
    for (float& v : proPhoto)
        v = d(rng);
    PixelPlane plane(kRgba, ChannelType_Float, ISize(w, h));
    Set(plane, kRgb, ChannelType_Float, proPhoto);
    FromProPhoto(plane, nullptr);

    cv::Mat coefficients(3, 3, CV_32F);
    // OpenCV indexes by row and column, RawMatrix by column and row, hence the swapped indices.
    // Without the swap the transposed matrix would be compared.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            coefficients.at<float>(i, j) = float(toSrgb.at(j, i));
    cv::Mat src(h, w, CV_32FC3), expected;
    // One copy is enough because a newly allocated cv::Mat has no gaps between its rows. The flat
    // indexing of the results below relies on the same.
    std::memcpy(src.data, proPhoto.data(), proPhoto.size() * sizeof(float));
    cv::transform(src, expected, coefficients);
    // FromProPhoto limits its result to 0 .. 1, which cv::transform does not do; CameraToProPhoto,
    // tested above, keeps values outside that range.
    cv::max(expected, 0.0, expected);
    cv::min(expected, 1.0, expected);
    const std::vector<float> linear = Get<float>(plane, kRgb, ChannelType_Float);
    for (std::size_t i = 0; i < linear.size(); ++i)
        ASSERT_NEAR(linear[i], expected.ptr<float>()[i], 2e-6) << i;
    (void)toProPhoto;

    // The encoding: 8-bit indices through cv::LUT of the exact curve.
    cv::Mat index(h, w * 3, CV_8U);
    // The upper bound of randu is exclusive, so the indices cover 0 .. 255. The matrix has one
    // column per component, which gives it the same flat order as the interleaved pixels.
    cv::randu(index, 0, 256);
    std::vector<float> inputs(index.total());
    for (std::size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = index.data[i] / 255.0f;
    PixelPlane enc(kRgba, ChannelType_Float, ISize(w, h));
    Set(enc, kRgb, ChannelType_Float, inputs);
    // This step also leaves floating point: the 0 .. 1 inputs become 16-bit codes, and alpha is
    // filled with full scale although no alpha was set.
    SetGamma(enc, raw_function_GammaEncode_sRGB::Instance(), nullptr);
    EXPECT_EQ(enc.commonType(), ChannelType_UInt16);
    std::uint16_t alpha = 0;
    ASSERT_TRUE(enc.channel(ChannelId_Alpha)->isUniform(&alpha));
    EXPECT_EQ(alpha, 65535);
    cv::Mat lut(1, 256, CV_32F), codes;
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        // The entries are codes on the 0 .. 65535 scale, left unrounded. Of the 256 inputs only 0
        // takes the linear branch, since 1 / 255 is about 0.0039 and already above 0.0031308.
        lut.at<float>(i) = float(65535.0 * (x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055));
    }
    cv::LUT(index, lut, codes);
    const std::vector<std::uint16_t> got = Get<std::uint16_t>(enc, kRgb, ChannelType_UInt16);
    // The tolerance is three codes out of 65535, not three 8-bit levels.
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(double(got[i]), codes.ptr<float>()[i], 3.0) << i;
}

// An alpha of 0.25 would be about 16384 as a 16-bit code if it were converted; SetGamma has to
// replace it with full opacity instead.
TEST(RawDevelop, SetGammaOverwritesAlpha)
{
    PixelPlane plane(kRgba, ChannelType_Float, ISize(5, 5));
    const float quarter = 0.25f;
    fillRect(*plane.channelForWrite(ChannelId_Alpha), plane.rect(), &quarter);
    SetGamma(plane, raw_function_GammaEncode_sRGB::Instance(), nullptr);
    std::uint16_t alpha = 0;
    ASSERT_TRUE(plane.channel(ChannelId_Alpha)->isUniform(&alpha));
    EXPECT_EQ(alpha, 65535);
}

TEST(RawDevelop, StepsSplitTheirProgressOverChannels)
{
    CameraSensor sensor;
    sensor.maximum = 65535;
    ASSERT_TRUE(BuildLinearTable(sensor));
    PixelPlane plane(kRgb, ChannelType_UInt16, ISize(130, 70));
    ProgressData progress;
    Linearize(sensor, plane, &progress);
    EXPECT_EQ(progress.stageDepth(), 0);
    // The shares of the three channels must add up to the whole. The tolerance allows for the
    // rounding of thirds in the sum.
    EXPECT_NEAR(progress.value.load(), 1.0, 1e-9);
}

// The numbers are LibRaw flips, not EXIF orientations: flip 5 is orientation 8, while 3 and 6
// happen to be the same in both.
TEST(RawDevelop, OrientationUsesTheThumbnailFlipMap)
{
    // 3 x 2 with distinct values; flip 6 turns clockwise, 5 counter-clockwise,
    // 3 by 180 degrees, 0 leaves the plane.
    const std::vector<std::uint16_t> values{1, 2, 3, 4, 5, 6};
    struct Case {
        std::uint16_t flip;
        ISize size;
        std::vector<std::uint16_t> expected;
    };
    // Stored are the rows 1 2 3 and 4 5 6. Flip 6 turns the left column, read upwards, into the
    // top row (4 1), and flip 5 makes the right column, read downwards, the top row (3 6). Both
    // swap width and height.
    const Case cases[] = {
        {0, {3, 2}, {1, 2, 3, 4, 5, 6}},
        {3, {3, 2}, {6, 5, 4, 3, 2, 1}},
        {6, {2, 3}, {4, 1, 5, 2, 6, 3}},
        {5, {2, 3}, {3, 6, 2, 5, 1, 4}},
    };
    for (const Case& c : cases) {
        PixelPlane plane(1u << ChannelId_Gray, ChannelType_UInt16, ISize(3, 2));
        Set(plane, 1u << ChannelId_Gray, ChannelType_UInt16, values);
        ApplyRawOrientation(plane, c.flip);
        EXPECT_EQ(plane.size(), c.size) << c.flip;
        EXPECT_EQ(Get<std::uint16_t>(plane, 1u << ChannelId_Gray, ChannelType_UInt16), c.expected) << c.flip;
    }
}

// The type has to be registered under its fully qualified name, since the lookup by string finds
// it only under exactly that spelling.
TEST(RawDevelop, PlaneVariantHoldsACopy)
{
    PixelPlane plane(kRgba, ChannelType_Float, ISize(3, 3));
    const QVariant v = PixelPlaneToVariant(plane);
    EXPECT_STREQ(v.typeName(), "Ilvex::DataStorage::PixelPlane");
    EXPECT_EQ(QMetaType::type("Ilvex::DataStorage::PixelPlane"), v.userType());
    EXPECT_EQ(v.value<PixelPlane>().size(), ISize(3, 3));
}

} // namespace
