// QImage interchange of planes and channels: round trips between QImages of
// the common formats and planes, the choice of the image format, colour
// conversion on the way out, the two-colour channel pictures, the 2 x 2
// averaging scaler, thumbnail sizes and contents, the recolouring of sRGB
// images, and the compiled-in cursors.

#include "../cmm/RegistryTestSupport.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/converters/ConversionEntry.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// Namespace-scope objects of one source file are constructed in the order they are declared, so
// the sandbox stands before the environment below is registered, and both exist before any test
// body runs.
RegistryTest::Sandbox sandbox("offscreen");

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("ds_planeimage_test", [](QGuiApplication&) { ASSERT_NE(cManagerCMM_Profile::Instance(), nullptr); }));

constexpr ChannelType U8 = ChannelType_UInt8;
constexpr ChannelType U16 = ChannelType_UInt16;
constexpr ChannelType F32 = ChannelType_Float;
constexpr ChannelType F64 = ChannelType_Double;

// Turns a channel id into its bit of a channel mask. It is constexpr, so the masks below are
// compile-time constants that can be compared directly with what channelMask() reports.
constexpr std::uint32_t bitOf(ChannelId id) { return channelBit(int(id)); }
constexpr std::uint32_t RGB = bitOf(ChannelId_Red) | bitOf(ChannelId_Green) | bitOf(ChannelId_Blue);
constexpr std::uint32_t RGBA = RGB | bitOf(ChannelId_Alpha);

CMM::cProfile::ptr_t registered(const char* name)
{
    // The sRGB tests look the same name up more than once and count on getting the same profile
    // each time, since equal source and target profiles are what makes a conversion drop out.
    return cManagerCMM_Profile::Instance()->GetProfile(QString::fromLatin1(name));
}

// An RGB profile with a linear tone curve (sRGB primaries): sRGB mid-gray
// 128 is about 55 in it.
CMM::cProfile::ptr_t linearRgb()
{
    // The function-local static is built on the first call from a test, not at program start, and
    // every later call returns the same profile object. The figure of 55 follows from the sRGB
    // curve: 128/255 is 0.502, which is about 0.216 in linear light, and 0.216 * 255 is 55.
    static const CMM::cProfile::ptr_t p = RegistryTest::rgbProfile(QStringLiteral("linear test"), 1.0f);
    return p;
}

// ---- QImage <-> plane through the interleaved access ----------------------------

// The memory layout of one pixel of a QImage format, as the planes see it.
PixelFormat layoutOf(QImage::Format format)
{
    // A QRgb is a 32-bit word 0xAARRGGBB, which lies in memory as B, G, R, A on a little-endian
    // machine, hence bgra8. RGBA64 is laid out by component, so its channels are listed in reading
    // order. Marking the fourth byte of RGB32 as padding keeps the pixel four bytes wide without
    // giving the plane an alpha channel.
    switch (format) {
    case QImage::Format_RGB32: return PixelFormat::bgra8.withPadding(bitOf(ChannelId_Alpha));
    case QImage::Format_ARGB32: return PixelFormat::bgra8;
    case QImage::Format_Grayscale8: return PixelFormat({ChannelId_Gray}, U8);
    case QImage::Format_Grayscale16: return PixelFormat({ChannelId_Gray}, U16);
    case QImage::Format_RGBA64:
        return PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, U16);
    // Any other image format gets an empty layout, so planeFromImage is usable only with the five
    // formats listed here.
    default: return PixelFormat();
    }
}

// Builds a plane holding the samples of an image, with a null profile unless one is given. The
// layout is used in two forms: without padding to decide which channels the plane owns, and with
// padding to step through the image's pixels. For RGB32 that means three channels read from
// four-byte pixels.
PixelPlane planeFromImage(const QImage& image, const ProfilePtr& profile = ProfilePtr())
{
    const PixelFormat layout = layoutOf(image.format());
    PixelPlane plane(layout.withoutPadding(), ISize(image.width(), image.height()), profile);
    // The line stride has to come from the image, because QImage aligns its rows to 32 bits: a 150
    // pixel wide Grayscale8 row takes 152 bytes.
    tSetData(plane, plane.rect(), image.constBits(), unsigned(image.bytesPerLine()), layout);
    return plane;
}

// Random pixels; RGB32 words keep their alpha byte at 255 as Qt wants.
QImage randomImage(QImage::Format format, int w, int h, unsigned seed)
{
    QImage image(w, h, format);
    // A fixed seed makes the picture the same on each run, as the standard prescribes the output
    // sequence of mt19937. A failing pixel can therefore be reproduced.
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.scanLine(y);
        // The fill runs over the whole scan line, so alignment bytes at the end of a row hold
        // random values too. Comparisons of raw rows must stop at the last pixel.
        for (int i = 0; i < image.bytesPerLine(); ++i)
            row[i] = std::uint8_t(rng());
        if (format == QImage::Format_RGB32)
            for (int x = 0; x < w; ++x)
                row[4 * x + 3] = 255;
    }
    return image;
}

// The expected 16 to 8 bit reduction of plane samples. 257 is 65535 / 255, so full scale gives
// 255, and the sum is an int, so 65535 + 127 does not wrap. The first step lies at 130: 129 gives
// 256 / 257 = 0, 130 gives 257 / 257 = 1.
std::uint8_t to8(std::uint16_t v) { return std::uint8_t((v + 127) / 257); }

const std::uint16_t* row16(const QImage& image, int y)
{
    // Valid only for formats with 16-bit samples. The result is indexed by sample, not by pixel,
    // so in an RGBA64 image pixel x starts at 4 * x.
    return reinterpret_cast<const std::uint16_t*>(image.constScanLine(y));
}
// Valid only for 32-bit formats, which is why the tests assert the format before they read pixels
// through it.
const QRgb* row32(const QImage& image, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }

// Compares the first given number of bytes of each row, leaving out the alignment bytes behind the
// pixels. The formats are deliberately not compared: an Indexed8 picture with a gray ramp can be
// held against a Grayscale8 source this way.
bool sameRows(const QImage& a, const QImage& b, int bytes)
{
    // Without this check the loop could read rows that the second image does not have.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(bytes)) != 0)
            return false;
    return true;
}

std::vector<QRgb> grayRampTable()
{
    // Entry i is the opaque gray i, so in a picture with this table the stored index equals the
    // gray value.
    std::vector<QRgb> t;
    for (int i = 0; i < 256; ++i)
        t.push_back(qRgb(i, i, i));
    return t;
}

std::vector<QRgb> tableOf(const QImage& image)
{
    // Copied into a std::vector so that tables can be compared with grayRampTable() and with
    // literal lists.
    const QVector<QRgb> t = image.colorTable();
    return std::vector<QRgb>(t.begin(), t.end());
}

// 150 x 70 covers whole, partial and edge tiles in both directions.
constexpr int RW = 150, RH = 70;

TEST(ImageRoundTrip, Rgb32)
{
    const QImage src = randomImage(QImage::Format_RGB32, RW, RH, 1);
    const PixelPlane plane = planeFromImage(src);
    EXPECT_EQ(plane.channelMask(), RGB);
    // The plane has no alpha and already is RGB, so forcing RGB must change nothing. The
    // comparison covers all four bytes of a pixel, which also proves that the unused alpha byte is
    // written as 255.
    for (bool forceRgb : {false, true}) {
        QImage out;
        ASSERT_TRUE(planeToImage(out, ProfilePtr(), plane, forceRgb));
        ASSERT_EQ(out.format(), QImage::Format_RGB32);
        EXPECT_TRUE(sameRows(out, src, RW * 4)) << forceRgb;
    }
}

TEST(ImageRoundTrip, Argb32KeepsAlphaUnpremultiplied)
{
    // Colours and alpha are independent random bytes, so many colours exceed their alpha.
    // Premultiplying and dividing back would lose low bits, and the exact comparison below would
    // show it.
    const QImage src = randomImage(QImage::Format_ARGB32, RW, RH, 2);
    const PixelPlane plane = planeFromImage(src);
    EXPECT_EQ(plane.channelMask(), RGBA);
    QImage out;
    planeToImage(out, ProfilePtr(), plane, false);
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_TRUE(sameRows(out, src, RW * 4));
    // ... and back into a plane: the same samples.
    const PixelPlane again = planeFromImage(out);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
        // The buffers hold exactly one byte per pixel, and the stride of 0 passed below goes with
        // such tightly packed rows.
        std::vector<std::uint8_t> a(RW * RH), b(RW * RH);
        tGetData(again, again.rect(), a.data(), 0, PixelFormat({id}, U8));
        tGetData(plane, plane.rect(), b.data(), 0, PixelFormat({id}, U8));
        EXPECT_EQ(a, b) << id;
    }
}

TEST(ImageRoundTrip, Grayscale8GivesIndexedGrayRamp)
{
    const QImage src = randomImage(QImage::Format_Grayscale8, RW, RH, 3);
    const PixelPlane plane = planeFromImage(src);
    QImage out;
    planeToImage(out, ProfilePtr(), plane, false);
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_EQ(tableOf(out), grayRampTable());
    // Only RW bytes are compared. The rows are 152 bytes long, and the last two belong to no
    // pixel.
    EXPECT_TRUE(sameRows(out, src, RW));
    EXPECT_EQ(out.convertToFormat(QImage::Format_Grayscale8), src);
}

TEST(ImageRoundTrip, Grayscale16ReducesByTheSampleRule)
{
    QImage src = randomImage(QImage::Format_Grayscale16, RW, RH, 4);
    // The reduction's edges: 0, full scale, and values on both sides of a step.
    auto* first = reinterpret_cast<std::uint16_t*>(src.scanLine(0));
    // 386 and 387 straddle a step: they give 1 and 2. 129, 386 and 65407 are values where the rule
    // and rounding to nearest part: 129 / 257 is 0.502, which rounds to 1, while (129 + 127) / 257
    // gives 0.
    const std::uint16_t edges[] = {0, 65535, 128, 129, 257 + 129, 257 + 130, 65535 - 129, 65535 - 128};
    std::copy(std::begin(edges), std::end(edges), first);

    const PixelPlane plane = planeFromImage(src);
    ASSERT_EQ(plane.channelType(ChannelId_Gray), U16);
    QImage out;
    planeToImage(out, ProfilePtr(), plane, false);
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_EQ(tableOf(out), grayRampTable());
    // Qt's own conversion serves as a second, independent reference. The exact check is against
    // to8, and the deviation from Qt is gathered in worst and bounded once after the loop.
    const QImage qt8 = src.convertToFormat(QImage::Format_Grayscale8);
    int worst = 0;
    for (int y = 0; y < RH; ++y)
        for (int x = 0; x < RW; ++x) {
            const std::uint8_t got = out.constScanLine(y)[x];
            ASSERT_EQ(got, to8(row16(src, y)[x])) << x << "," << y;
            worst = std::max(worst, std::abs(int(got) - int(qt8.constScanLine(y)[x])));
        }
    EXPECT_LE(worst, 1); // Qt rounds to nearest; the sample rule differs by at most one
    // The first two pixels are the 0 and 65535 written above, so both ends of the scale must be
    // reached exactly.
    EXPECT_EQ(out.constScanLine(0)[0], 0);
    EXPECT_EQ(out.constScanLine(0)[1], 255);
}

TEST(ImageRoundTrip, Rgba64GivesArgb32)
{
    const QImage src = randomImage(QImage::Format_RGBA64, RW, RH, 5);
    const PixelPlane plane = planeFromImage(src);
    ASSERT_EQ(plane.channelMask(), RGBA);
    ASSERT_EQ(plane.channelType(ChannelId_Red), U16);
    QImage out;
    planeToImage(out, ProfilePtr(), plane, false);
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    const QImage qt32 = src.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int y = 0; y < RH; ++y)
        for (int x = 0; x < RW; ++x) {
            // Four 16-bit samples make one pixel, in the order red, green, blue, alpha. Each is
            // reduced on its own, so the colours are not multiplied by alpha.
            const std::uint16_t* s = row16(src, y) + 4 * x;
            const QRgb got = row32(out, y)[x];
            ASSERT_EQ(got, qRgba(to8(s[0]), to8(s[1]), to8(s[2]), to8(s[3]))) << x << "," << y;
            const QRgb q = row32(qt32, y)[x];
            // The shifts pick blue, green, red and alpha in turn out of the 32-bit word, so the
            // bound of one step holds for alpha as well as for the colours.
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int((got >> shift) & 255) - int((q >> shift) & 255)));
        }
    EXPECT_LE(worst, 1);
}

TEST(ImageRoundTrip, GrayForcedToRgbStaysNeutral)
{
    // The 256 columns run through each 8-bit gray once. The rows are identical, and the checks
    // read the middle one.
    QImage src(256, 3, QImage::Format_Grayscale8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x)
            src.scanLine(y)[x] = std::uint8_t(x);
    const PixelPlane plane = planeFromImage(src);
    QImage out;
    planeToImage(out, ProfilePtr(), plane, true);
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    // Starting below zero lets the first gray, which is 0, pass the monotonicity check.
    int previous = -1;
    for (int x = 0; x < 256; ++x) {
        const QRgb p = row32(out, 1)[x];
        EXPECT_EQ(qAlpha(p), 255);
        // Going from gray to RGB may cost a rounding step per component, so neighbours may differ
        // by one in the middle of the ramp. Black and white have no such leeway and are checked
        // exactly after the loop.
        EXPECT_LE(std::abs(qRed(p) - qGreen(p)), 1) << x;
        EXPECT_LE(std::abs(qBlue(p) - qGreen(p)), 1) << x;
        EXPECT_GE(qGreen(p), previous) << x; // monotonic ramp
        previous = qGreen(p);
    }
    EXPECT_EQ(row32(out, 1)[0], qRgb(0, 0, 0));
    EXPECT_EQ(row32(out, 1)[255], qRgb(255, 255, 255));
}

// ---- the image format a plane gets --------------------------------------------------

void fillChannel(PixelPlane& plane, ChannelId id, const std::vector<std::uint8_t>& values)
{
    // Writes one channel and leaves the others of the plane as they are. The values must hold
    // width * height bytes, row after row without gaps.
    tSetData(plane, plane.rect(), values.data(), 0, PixelFormat({id}, U8));
}

TEST(PlaneToImage, GrayWithUniformAlphaDropsTheAlpha)
{
    // With tiles of 64 x 64 this size takes two tiles in each direction, the outer ones only
    // partly covered.
    const ISize size(90, 70);
    PixelPlane plane(bitOf(ChannelId_Gray) | bitOf(ChannelId_Alpha), U8, size);
    std::vector<std::uint8_t> gray(std::size_t(size.width) * size.height);
    for (std::size_t i = 0; i < gray.size(); ++i)
        gray[i] = std::uint8_t(i * 7);
    fillChannel(plane, ChannelId_Gray, gray); // alpha stays 0 everywhere

    QImage out;
    planeToImage(out, ProfilePtr(), plane, false);
    // An alpha of 0 everywhere would make the whole picture invisible if it were taken over. A
    // uniform alpha carries no picture content, so the result is the same indexed gray image as
    // for a plane without alpha.
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_EQ(tableOf(out), grayRampTable());
    for (int y = 0; y < size.height; ++y)
        ASSERT_EQ(std::memcmp(out.constScanLine(y), &gray[std::size_t(y) * size.width], std::size_t(size.width)), 0);

    // A varying alpha makes it a 32-bit image with that alpha.
    std::vector<std::uint8_t> alpha(gray.size());
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = std::uint8_t(i % 251);
    // Only the alpha samples change here, so the switch to a 32-bit format below is decided by the
    // contents of the channel and not by the channel mask alone.
    fillChannel(plane, ChannelId_Alpha, alpha);
    planeToImage(out, ProfilePtr(), plane, false);
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            ASSERT_EQ(qAlpha(row32(out, y)[x]), alpha[std::size_t(y) * size.width + x]);
}

TEST(PlaneToImage, SingleChannelIsIndexedUnlessForcedToRgb)
{
    PixelPlane plane(bitOf(ChannelId_Mask), U8, ISize(70, 10));
    std::vector<std::uint8_t> v(700);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint8_t(i);
    fillChannel(plane, ChannelId_Mask, v);
    QImage out;
    planeToImage(out, ProfilePtr(), plane, false);
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    // Pixel (5, 3) is sample 3 * 70 + 5 = 215, so the stored index is the mask value itself.
    EXPECT_EQ(out.constScanLine(3)[5], v[3 * 70 + 5]);

    // Nothing of a mask reaches an RGB picture: opaque black, not stale memory.
    planeToImage(out, ProfilePtr(), plane, true);
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            ASSERT_EQ(row32(out, y)[x], 0xff000000u);
}

TEST(PlaneToImage, EmptyPlaneGivesNullImage)
{
    // The image starts out valid, so the null result shows that the call has cleared it. It is set
    // up anew before each call, because the call before has emptied it. An empty plane or channel
    // counts as success: the functions return true.
    QImage out(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(planeToImage(out, ProfilePtr(), PixelPlane(RGB, U8, ISize(0, 5)), false));
    EXPECT_TRUE(out.isNull());
    out = QImage(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(planeThumbnail(out, PixelPlane(RGB, U8, ISize(7, 0)), 100));
    EXPECT_TRUE(out.isNull());
    out = QImage(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(channelThumbnail(out, DataChannel(ISize(0, 900), U8), Qt::white, 100));
    EXPECT_TRUE(out.isNull());
}

TEST(PlaneToImage, ConvertsIntoTheTargetProfile)
{
    // Opaque mid-gray and a half-transparent white in sRGB.
    QImage src(70, 2, QImage::Format_ARGB32);
    for (int x = 0; x < 70; ++x) {
        // The row is 70 pixels wide, so it runs past the first 64-wide tile. The two pixels
        // checked after the conversion, x = 33 and x = 69, lie in different tiles.
        reinterpret_cast<QRgb*>(src.scanLine(0))[x] = qRgba(128, 128, 128, 255);
        reinterpret_cast<QRgb*>(src.scanLine(1))[x] = qRgba(255, 255, 255, 100);
    }
    const PixelPlane plane = planeFromImage(src, registered("*sRGB"));

    QImage same;
    planeToImage(same, registered("*sRGB"), plane, false);
    EXPECT_EQ(same, src); // same profile object: no conversion

    QImage linear;
    planeToImage(linear, linearRgb(), plane, false);
    ASSERT_EQ(linear.format(), QImage::Format_ARGB32);
    const QRgb mid = row32(linear, 0)[33];
    EXPECT_NEAR(qRed(mid), 55, 2);
    EXPECT_NEAR(qGreen(mid), 55, 2);
    EXPECT_NEAR(qBlue(mid), 55, 2);
    EXPECT_EQ(qAlpha(mid), 255);
    const QRgb white = row32(linear, 1)[69];
    EXPECT_NEAR(qRed(white), 255, 1);
    // Alpha takes no part in the colour conversion and passes through as it was, and the white
    // beside it stays white instead of being scaled by 100 / 255.
    EXPECT_EQ(qAlpha(white), 100);

    // The plane's own path and the recolouring of its sRGB picture agree.
    QImage recoloured = src;
    sXFormOptions options;
    // planeToImage is given no options of its own, so the exact equality at the end holds only
    // while this intent leads to the same transform that planeToImage uses.
    options.intent = 0;
    convertImageToProfile(recoloured, linearRgb(), options);
    EXPECT_EQ(recoloured, linear);
}

TEST(PlaneToImage, ConvertedAlphaSurvivesBesideAMask)
{
    // A mask beside the alpha must not push the alpha out of the converted
    // pixels.
    const ISize size(80, 66);
    PixelPlane plane(RGBA | bitOf(ChannelId_Mask), U8, size, registered("*sRGB"));
    std::vector<std::uint8_t> v(std::size_t(size.width) * size.height);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint8_t(i * 13);
    // All colour channels and the alpha get the same values. Each pixel is therefore a neutral
    // gray whose unconverted value equals its alpha, and one expected value serves both checks in
    // the loop below.
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha, ChannelId_Mask})
        fillChannel(plane, id, v);
    // The mask is overwritten with a constant 3, so a mask that slipped into the alpha position
    // would be noticed at almost every pixel.
    std::vector<std::uint8_t> mask(v.size(), 3);
    fillChannel(plane, ChannelId_Mask, mask);

    QImage out;
    planeToImage(out, linearRgb(), plane, true);
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    bool converted = false;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const QRgb p = row32(out, y)[x];
            const std::uint8_t expected = v[std::size_t(y) * size.width + x];
            ASSERT_EQ(qAlpha(p), expected) << x << "," << y;
            // At least one green must differ from its source value. Otherwise the test would also
            // pass if the colour conversion never took place.
            converted |= qGreen(p) != expected;
        }
    EXPECT_TRUE(converted);

    // Without alpha the picture stays opaque.
    plane.removeChannel(ChannelId_Alpha);
    planeToImage(out, linearRgb(), plane, true);
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            ASSERT_EQ(qAlpha(row32(out, y)[x]), 255) << x << "," << y;
}

TEST(PlaneToImage, IndexedPlaneUsesItsPalette)
{
    const ISize size(70, 3);
    DataPalette::ptr_t palette(new DataPalette);
    // Only the first three entries count. The second has an alpha of 0x80, which tells the two
    // outputs apart: the indexed picture keeps it in its colour table, the 32-bit picture replaces
    // it with 255.
    palette->count = 3;
    palette->entries[0] = 0xff102030u;
    palette->entries[1] = 0x80405060u;
    palette->entries[2] = 0xff708090u;
    PixelPlane plane(bitOf(ChannelId_Indexed), U8, size);
    plane.setPalette(palette);
    std::vector<std::uint8_t> idx(std::size_t(size.width) * size.height);
    for (std::size_t i = 0; i < idx.size(); ++i)
        idx[i] = std::uint8_t(i % 4); // 3 is past the palette's end
    fillChannel(plane, ChannelId_Indexed, idx);

    QImage out;
    planeToImage(out, ProfilePtr(), plane, false);
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_EQ(tableOf(out), (std::vector<QRgb>{0xff102030u, 0x80405060u, 0xff708090u}));
    EXPECT_EQ(out.constScanLine(1)[2], idx[72]);

    // In 32 bits the palette gives the colours (opaque: the plane has no alpha).
    planeToImage(out, ProfilePtr(), plane, true);
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    // The fourth colour stands for index 3, which has no palette entry and must come out as opaque
    // black.
    const QRgb expected[4] = {0xff102030u, 0xff405060u, 0xff708090u, 0xff000000u};
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            ASSERT_EQ(row32(out, y)[x], expected[idx[std::size_t(y) * size.width + x]]) << x << "," << y;

    // Without a palette the indices show as grays.
    plane.setPalette(DataPalette::ptr_t());
    planeToImage(out, ProfilePtr(), plane, false);
    EXPECT_EQ(tableOf(out), grayRampTable());
}

// ---- channel pictures ---------------------------------------------------------------

TEST(ChannelToImage, TwoColourTable)
{
    // 256 pixels in one row take four tiles side by side, and tile t covers the columns from 64 *
    // t. Together the tiles hold each table index once, so column i shows table entry i.
    DataChannel ramp(ISize(256, 1), U8);
    {
        DataChannel::TileReadWrite w(&ramp, 0, 1);
        for (int i = 0; i < 64; ++i)
            w.data()[i] = std::uint8_t(i);
    }
    {
        for (int t = 1; t < 4; ++t) {
            DataChannel::TileReadWrite w(&ramp, t, 1);
            for (int i = 0; i < 64; ++i)
                w.data()[i] = std::uint8_t(64 * t + i);
        }
    }
    QImage out;
    channelToImage(out, ramp, Qt::black, Qt::white);
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(row32(out, 0)[128], qRgb(128, 128, 128));
    EXPECT_EQ(row32(out, 0)[0], qRgb(0, 0, 0));
    EXPECT_EQ(row32(out, 0)[255], qRgb(255, 255, 255));

    // A falling component and a partial alpha: ((255 f + i (t - f) + 127) / 255.
    const QColor from(200, 10, 0, 40), to(0, 250, 255, 255);
    channelToImage(out, ramp, from, to);
    for (int i : {0, 1, 100, 128, 254, 255}) {
        // The sum equals (255 - i) * f + i * t and is never negative, so adding 127 rounds
        // correctly for falling components too. Red from 200 to 0 at i = 100 gives (51000 - 20000
        // + 127) / 255 = 122. At i = 0 the result is f, at i = 255 it is t.
        const auto c = [i](int f, int t) { return (255 * f + i * (t - f) + 127) / 255; };
        EXPECT_EQ(row32(out, 0)[i], qRgba(c(200, 0), c(10, 250), c(0, 255), c(40, 255))) << i;
    }
}

// Writes the samples at the channel's first elements (tile 0, row 0).
template <class T>
DataChannel rowChannel(ChannelType type, const std::vector<T>& samples)
{
    // T must be the sample type that the channel type stands for, as the bytes are copied
    // unchecked. The list must not exceed 64 samples, because only the first row of the first tile
    // is written.
    DataChannel ch(ISize(int(samples.size()), 1), type);
    {
        // The inner scope ends the write access before the channel is returned and read.
        DataChannel::TileReadWrite w(&ch, 0, 1);
        std::memcpy(w.data(), samples.data(), samples.size() * sizeof(T));
    }
    return ch;
}

std::vector<int> grays(const QImage& image)
{
    std::vector<int> g;
    // Reads the first row only. With a table from black to white the green component equals the
    // table index, so the list shows which index each sample chose.
    for (int x = 0; x < image.width(); ++x)
        g.push_back(qGreen(row32(image, 0)[x]));
    return g;
}

TEST(ChannelToImage, SampleIndices)
{
    QImage out;
    channelToImage(out, rowChannel<std::uint16_t>(U16, {0, 256, 257, 32767, 65278, 65279, 65535}), Qt::black,
                   Qt::white);
    // The index of a 16-bit sample is v / 257 rounded down: 256 gives 0, 257 gives 1 and 65279
    // still gives 254. This differs from to8, which turns 256 into 1, so the two rules cannot
    // stand in for each other.
    EXPECT_EQ(grays(out), (std::vector<int>{0, 0, 1, 127, 254, 254, 255}));

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Out of range samples are clamped to the table's ends; NaN shows as 0.
    channelToImage(out, rowChannel<float>(F32, {0.0f, 0.5f, 1.0f, -0.5f, 1.5f, 1e30f, -1e30f, inf, -inf, nan}),
                   Qt::black, Qt::white);
    // Samples in range are scaled by 255 and rounded: 0.5 gives 127.5 and shows as 128. Converting
    // a float that does not fit into an int is undefined in C++, so huge values, infinities and
    // NaN have to be dealt with before the cast.
    EXPECT_EQ(grays(out), (std::vector<int>{0, 128, 255, 0, 255, 255, 0, 255, 0, 0}));

    const double dinf = std::numeric_limits<double>::infinity();
    channelToImage(out, rowChannel<double>(F64, {0.25, 0.5, 2.0, -3.0, 1e300, dinf, std::nan("")}), Qt::black,
                   Qt::white);
    // 0.25 * 255 is 63.75 and shows as 64. 1e300 is finite as a double but beyond the range of
    // float, and it still has to end at the top of the table.
    EXPECT_EQ(grays(out), (std::vector<int>{64, 128, 255, 0, 255, 255, 0}));
}

TEST(ChannelToImage, UniformAndDataTilesAcrossEdges)
{
    // 130 x 70: tile 0 holds data, the other tiles are uniform (one is 9).
    DataChannel ch(ISize(130, 70), U8);
    {
        DataChannel::TileReadWrite w(&ch, 0, 1);
        // The whole tile is filled, in rows of 64. As 64 is no multiple of 199, neighbouring rows
        // differ and a wrong row step would show.
        for (int i = 0; i < TileElements; ++i)
            w.data()[i] = std::uint8_t(i % 199);
    }
    const std::uint8_t nine = 9;
    // The channel is three tiles wide and two high, so tile (1, 1) has the index 1 * 3 + 1 = 4.
    ch.setTileValue(4, &nine); // tile (1, 1)
    QImage out;
    channelToImage(out, ch, Qt::black, Qt::white);
    ASSERT_EQ(out.size(), QSize(130, 70));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) {
            // Tiles never written to read as 0. The last tile column contributes only the columns
            // 128 and 129 and the lower tile row only six rows, so copying whole tiles would
            // overrun the picture.
            int expected = 0;
            if (x < 64 && y < 64)
                expected = (y * 64 + x) % 199;
            else if (x >= 64 && x < 128 && y >= 64)
                expected = 9;
            ASSERT_EQ(row32(out, y)[x], qRgb(expected, expected, expected)) << x << "," << y;
        }
}

TEST(ChannelToImage, UserTypeLeavesTheImage)
{
    QImage out(3, 3, QImage::Format_RGB32);
    // The fill is a marker: an unchanged size and colour afterwards show that a channel type
    // without a picture form returns before it touches the image.
    out.fill(0xff123456u);
    channelToImage(out, DataChannel(ISize(10, 10), ChannelType(3)), Qt::black, Qt::white);
    EXPECT_EQ(out.size(), QSize(3, 3));
    EXPECT_EQ(row32(out, 1)[1], 0xff123456u);
}

// ---- scaling ------------------------------------------------------------------------

TEST(ScaleImage, HalvingAveragesTwoByTwoBlocksBytewise)
{
    const QImage src = randomImage(QImage::Format_ARGB32, 64, 40, 9);
    const QImage out = scaleImage(src, 32, 20);
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    ASSERT_EQ(out.size(), QSize(32, 20));
    const auto avg = [](int a, int b) { return (a + b) / 2; };
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 32; ++i) {
            const QRgb p00 = row32(src, 2 * j)[2 * i], p10 = row32(src, 2 * j)[2 * i + 1];
            const QRgb p01 = row32(src, 2 * j + 1)[2 * i], p11 = row32(src, 2 * j + 1)[2 * i + 1];
            for (int shift : {0, 8, 16, 24}) {
                const auto c = [shift](QRgb p) { return int((p >> shift) & 255); };
                // The order of the averages matters, as each one rounds down. The bytes 1, 2 over
                // 2, 3 give 1 and 2, then 1, while their sum divided by four is 2. Alpha is
                // averaged like any other byte and does not weight the colours.
                const int expected = avg(avg(c(p00), c(p10)), avg(c(p01), c(p11)));
                ASSERT_EQ(int((row32(out, j)[i] >> shift) & 255), expected) << i << "," << j << " byte " << shift;
            }
        }
}

TEST(ScaleImage, SamplePositionsAtOtherRatios)
{
    // Each pixel holds its own coordinates, so the samples picked are visible.
    QImage src(150, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x)
            reinterpret_cast<QRgb*>(src.scanLine(y))[x] = qRgb(x, y, 0);
    const QImage out = scaleImage(src, 100, 67);
    ASSERT_EQ(out.size(), QSize(100, 67));
    // dx = 384 (1.5 pixels): columns 0.375 + 1.5 i and 1.125 + 1.5 i;
    // dy = 382: rows (95 + 382 j) >> 8 and (286 + 382 j) >> 8.
    for (int j = 0; j < 67; ++j)
        for (int i = 0; i < 100; ++i) {
            // Positions are in 1/256 pixel. The step is 150 * 256 / 100 = 384, and the samples sit
            // at a quarter and three quarters of it, 96 and 288. For i = 1 that gives the columns
            // 480 >> 8 = 1 and 672 >> 8 = 2, so red is 1. The last column, i = 99, reads 149,
            // still inside the source.
            const int xa = (96 + 384 * i) >> 8, xb = (288 + 384 * i) >> 8;
            // The step 100 * 256 / 67 is cut to 382, a quarter of it to 95 and half of it is 191.
            // Rounding down keeps the last sample inside: j = 66 reads row 25498 >> 8 = 99.
            const int ya = (95 + 382 * j) >> 8, yb = (95 + 191 + 382 * j) >> 8;
            // Red depends only on the column and green only on the row, so the nested averages of
            // a block shrink to one average each.
            const int r = (xa + xb) / 2;
            const int g = (ya + yb) / 2;
            ASSERT_EQ(row32(out, j)[i], qRgb(r, g, 0)) << i << "," << j;
        }
}

TEST(ScaleImage, FormatsAndDegenerateSizes)
{
    QImage gray(10, 10, QImage::Format_Grayscale8);
    gray.fill(77);
    // A height of 0 is raised to 1, and a gray source comes out in 32 bits.
    QImage out = scaleImage(gray, 5, 0);
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(out.size(), QSize(5, 1));
    EXPECT_EQ(row32(out, 0)[2], qRgb(77, 77, 77));

    QImage premul(10, 10, QImage::Format_ARGB32_Premultiplied);
    premul.fill(qRgba(0, 0, 0, 0));
    // Premultiplied input comes out as plain ARGB32, so callers can rely on unpremultiplied
    // colours.
    EXPECT_EQ(scaleImage(premul, 3, 3).format(), QImage::Format_ARGB32);

    EXPECT_TRUE(scaleImage(QImage(), 10, 10).isNull());
    EXPECT_TRUE(scaleImageToFit(QImage(), 10).isNull());
}

TEST(ScaleImage, FitToLongerSide)
{
    const QImage exact = randomImage(QImage::Format_RGB32, 256, 100, 10);
    const QImage same = scaleImageToFit(exact, 256);
    // constBits() does not detach, so equal pointers prove that both images share one buffer.
    EXPECT_EQ(same.constBits(), exact.constBits()); // shared, not copied

    const QImage small = randomImage(QImage::Format_RGB32, 128, 64, 11);
    // Fitting also enlarges, unlike the thumbnails, which leave small sources at their own size.
    EXPECT_EQ(scaleImageToFit(small, 256).size(), QSize(256, 128));
    EXPECT_EQ(scaleImageToFit(randomImage(QImage::Format_RGB32, 150, 100, 12), 100).size(), QSize(100, 67));
    // The shorter side is rounded: 3 * 100 / 200 is 1.5 and becomes 2, as 66.7 becomes 67 in the
    // case above.
    EXPECT_EQ(scaleImageToFit(randomImage(QImage::Format_RGB32, 3, 200, 12), 100).size(), QSize(2, 100));
}

// ---- thumbnails -----------------------------------------------------------------------

struct SizeCase {
    // The size of the source and the longest side its thumbnail may have.
    int w, h, limit;
    int tw, th; // the thumbnail
};

TEST(Thumbnail, SizesOfPlanesAndChannels)
{
    // The thin cases guard the lower bound: 1 * 100 / 1000 would round to 0, but a side never
    // falls below 1. In the last case 333 * 64 / 1000 is 21.3 and becomes 21.
    const SizeCase cases[] = {
        {1000, 500, 100, 100, 50}, // reduced to 200 x 100 first
        {150, 100, 100, 100, 67},  // rendered whole, then scaled
        {80, 60, 100, 80, 60},     // never enlarged
        {100, 100, 100, 100, 100},
        {1000, 1, 100, 100, 1},
        {1, 1000, 100, 1, 100},
        {300, 200, 100, 100, 67}, // 200 x 134 reduced
        {333, 1000, 64, 21, 64},
    };
    for (const SizeCase& c : cases) {
        int tw = 0, th = 0;
        // thumbnailSize is checked only for sources above the limit. The smaller ones keep their
        // size, which the two thumbnail calls below confirm.
        if (std::max(c.w, c.h) > c.limit) {
            thumbnailSize(c.w, c.h, c.limit, tw, th);
            EXPECT_EQ(QSize(tw, th), QSize(c.tw, c.th)) << c.w << "x" << c.h;
        }
        QImage out;
        EXPECT_TRUE(planeThumbnail(out, PixelPlane(RGB, U8, ISize(c.w, c.h)), c.limit));
        EXPECT_EQ(out.size(), QSize(c.tw, c.th)) << "plane " << c.w << "x" << c.h;
        EXPECT_EQ(out.format(), QImage::Format_RGB32);
        EXPECT_TRUE(channelThumbnail(out, DataChannel(ISize(c.w, c.h), U16), Qt::red, c.limit));
        EXPECT_EQ(out.size(), QSize(c.tw, c.th)) << "channel " << c.w << "x" << c.h;
    }
}

TEST(Thumbnail, LargePlaneAveragesItsNearestReduction)
{
    const ISize size(1000, 500);
    PixelPlane plane(RGBA, U8, size);
    std::vector<std::uint8_t> px(std::size_t(size.width) * size.height * 4);
    std::mt19937 rng(13);
    for (auto& b : px)
        b = std::uint8_t(rng());
    tSetData(plane, plane.rect(), px.data(), 0, PixelFormat::bgra8);

    QImage out;
    planeThumbnail(out, plane, 100);
    ASSERT_EQ(out.size(), QSize(100, 50));
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    // The reduction to 200 x 100 takes the sample nearest to each centre:
    // 5 k + 2; the averaging then takes exact 2 x 2 blocks of it.
    const auto at = [&](int rx, int ry, int byte) {
        // Thumbnail pixel (1, 0) is built from the reduced columns 2 and 3 and rows 0 and 1, which
        // are the source columns 12 and 17 and rows 2 and 7. The byte index follows the bgra8
        // order in which the samples were written.
        return int(px[(std::size_t(5 * ry + 2) * size.width + std::size_t(5 * rx + 2)) * 4 + byte]);
    };
    for (int j = 0; j < 50; ++j)
        for (int i = 0; i < 100; ++i)
            for (int byte = 0; byte < 4; ++byte) {
                const int top = (at(2 * i, 2 * j, byte) + at(2 * i + 1, 2 * j, byte)) / 2;
                const int bottom = (at(2 * i, 2 * j + 1, byte) + at(2 * i + 1, 2 * j + 1, byte)) / 2;
                // Bytes are compared in memory order. An ARGB32 word lies as B, G, R, A on a
                // little-endian machine, so byte numbers mean the same channel on both sides.
                ASSERT_EQ(out.constScanLine(j)[4 * i + byte], (top + bottom) / 2) << i << "," << j;
            }
}

TEST(Thumbnail, SingleChannelPlaneIsBlackToWhite)
{
    // The plane's only channel is alpha, and it is shown as opaque gray, not as transparency. 40 x
    // 30 is below the limit, so each sample maps to one pixel.
    PixelPlane plane(bitOf(ChannelId_Alpha), U8, ISize(40, 30));
    std::vector<std::uint8_t> a(40 * 30);
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = std::uint8_t(i * 3);
    fillChannel(plane, ChannelId_Alpha, a);
    QImage out;
    planeThumbnail(out, plane, 100);
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    ASSERT_EQ(out.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int v = a[std::size_t(y) * 40 + x];
            ASSERT_EQ(row32(out, y)[x], qRgb(v, v, v));
        }
}

TEST(Thumbnail, ChannelsOfDifferentTypesReduceEachInItsOwnType)
{
    // Red 8-bit, green 16-bit, blue float: the plane has no common type.
    const ISize size(1000, 500);
    PixelPlane plane(RGB, U8, size);
    plane.setChannelType(ChannelId_Green, U16);
    plane.setChannelType(ChannelId_Blue, F32);
    // Asked with id 0, the plane answers with type 0 once its channels differ in type. Code that
    // took this for a real sample type would fail on such a plane.
    ASSERT_EQ(plane.channelType(ChannelId(0)), ChannelType(0));
    // The samples are packed without gaps: red at byte 0, green at byte 1 and blue at byte 3. The
    // entry with id -1 closes the list.
    const PixelFormat::Entry entries[] = {
        {ChannelId_Red, U8}, {ChannelId_Green, U16}, {ChannelId_Blue, F32}, {ChannelId(-1), U8}};
    const PixelFormat mixed(entries);
    std::vector<std::uint8_t> px(std::size_t(size.width) * size.height * mixed.bytesPerPixel());
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * size.width + x) * mixed.bytesPerPixel()];
            const bool left = x < 500;
            p[0] = left ? 255 : 10;
            // 32896 is 128 * 257, so it reduces to 128 without depending on the rounding.
            const std::uint16_t g = left ? 32896 : 65535; // 128, 255
            const float b = left ? 0.25f : 0.0f;         // 64, 0
            // Offsets 1 and 3 are not aligned for the 16-bit and float samples, so they are copied
            // bytewise instead of being stored through a cast pointer.
            std::memcpy(p + 1, &g, 2);
            std::memcpy(p + 3, &b, 4);
        }
    tSetData(plane, plane.rect(), px.data(), 0, mixed);

    QImage out;
    ASSERT_NO_THROW(planeThumbnail(out, plane, 100));
    ASSERT_EQ(out.size(), QSize(100, 50));
    // Columns 10 and 90 of the thumbnail come from around columns 100 and 900 of the source, far
    // from the colour change at 500. All samples averaged there are equal, so the values can be
    // checked exactly.
    EXPECT_EQ(row32(out, 20)[10], qRgb(255, 128, 64));
    EXPECT_EQ(row32(out, 20)[90], qRgb(10, 255, 0));
}

TEST(Thumbnail, LargeIndexedPlaneKeepsItsPaletteColours)
{
    // Indexed with alpha: rendered in RGB through the palette, also after
    // the nearest-neighbour reduction of a plane over twice the limit.
    const ISize size(300, 12);
    // 300 is more than twice the limit of 100, so the plane is first reduced to 200 x 8 and then
    // averaged to 100 x 4. Averaging has to work on colours, because the mean of two indices names
    // an unrelated palette entry.
    DataPalette::ptr_t palette(new DataPalette);
    palette->count = 2;
    palette->entries[0] = 0xff0000ffu;
    palette->entries[1] = 0xff00ff00u;
    PixelPlane plane(bitOf(ChannelId_Indexed) | bitOf(ChannelId_Alpha), U8, size);
    plane.setPalette(palette);
    std::vector<std::uint8_t> idx(std::size_t(size.width) * size.height), alpha(idx.size(), 255);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            idx[std::size_t(y) * size.width + x] = x < 150 ? 0 : 1;
    fillChannel(plane, ChannelId_Indexed, idx);
    fillChannel(plane, ChannelId_Alpha, alpha);

    QImage out;
    planeThumbnail(out, plane, 100);
    ASSERT_EQ(out.size(), QSize(100, 4));
    // The alpha is 255 throughout, yet the result has an alpha channel. Dropping a uniform alpha,
    // as for gray planes, does not apply to an indexed plane rendered in RGB.
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(row32(out, 2)[10], 0xff0000ffu);
    EXPECT_EQ(row32(out, 2)[90], 0xff00ff00u);
}

// ---- recolouring sRGB images ---------------------------------------------------------

TEST(ConvertImageToProfile, RecoloursInPlace)
{
    sXFormOptions options;
    options.intent = 0;

    QImage img(3, 1, QImage::Format_ARGB32);
    reinterpret_cast<QRgb*>(img.scanLine(0))[0] = qRgba(128, 128, 128, 200);
    reinterpret_cast<QRgb*>(img.scanLine(0))[1] = qRgba(0, 0, 0, 255);
    reinterpret_cast<QRgb*>(img.scanLine(0))[2] = qRgba(255, 255, 255, 7);
    // The copy shares its pixels with img until one of them is written. img itself must stay as it
    // is, since it is both the reference here and the input of the next conversion.
    QImage same = img;
    convertImageToProfile(same, registered("*sRGB"), options);
    EXPECT_EQ(same, img); // sRGB into sRGB: nothing to do

    convertImageToProfile(img, linearRgb(), options);
    ASSERT_EQ(img.format(), QImage::Format_ARGB32);
    const QRgb* p = row32(img, 0);
    EXPECT_NEAR(qGreen(p[0]), 55, 2);
    EXPECT_EQ(qAlpha(p[0]), 200);
    // Black is a fixed point of the conversion and is checked exactly, while mid-gray and white
    // are allowed a small rounding error.
    EXPECT_EQ(p[1], qRgba(0, 0, 0, 255));
    EXPECT_NEAR(qRed(p[2]), 255, 1);
    EXPECT_EQ(qAlpha(p[2]), 7);

    // Other formats become 32-bit first.
    QImage gray(4, 2, QImage::Format_Grayscale8);
    gray.fill(128);
    convertImageToProfile(gray, linearRgb(), options);
    // The source has no alpha, so the 32-bit form chosen is RGB32 and not ARGB32.
    EXPECT_EQ(gray.format(), QImage::Format_RGB32);
    EXPECT_NEAR(qGreen(row32(gray, 1)[3]), 55, 2);

    QImage null;
    // A null image is accepted and stays null.
    convertImageToProfile(null, linearRgb(), options);
    EXPECT_TRUE(null.isNull());
}

// ---- cursors ---------------------------------------------------------------------------

struct CursorCase {
    const char* name;
    // A negative hotX asks for the centre of the picture as the hot spot.
    int hotX, hotY;
    QSize size;
};

TEST(Cursors, EveryToolCursorLoads)
{
    const CursorCase cases[] = {
        {"HandOpen.png", -1, -1, QSize(32, 32)},        {"HandClose.png", -1, -1, QSize(32, 32)},
        {"ZoomIn.png", 6, 6, QSize(16, 16)},            {"ZoomOut.png", 6, 6, QSize(16, 16)},
        {"ZoomNone.png", 6, 6, QSize(16, 16)},          {"EyeDrop_32x32.png", 2, 15, QSize(32, 32)},
        {"EyeDropAdd_32x32.png", 2, 15, QSize(32, 32)}, {"EyeDropSub_32x32.png", 2, 15, QSize(32, 32)},
        {"move_select_16x16.png", 1, 1, QSize(16, 16)}, {"pen_cursor.png", 2, 19, QSize(24, 24)},
    };
    // Messages are collected over the whole loop, so the check after it fails if loading any of
    // the cursors reported something.
    RegistryTest::startCapture();
    for (const CursorCase& c : cases) {
        const QCursor cursor = loadCursor(c.name, c.hotX, c.hotY);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << c.name;
        const QImage image = cursor.pixmap().toImage();
        EXPECT_EQ(image.size(), c.size) << c.name;
        // The expected hot spot is worked out from the expected size, not from the loaded picture:
        // a 32 x 32 cursor without a given hot spot must have it at (16, 16).
        const QPoint hot = c.hotX < 0 ? QPoint(c.size.width() / 2, c.size.height() / 2) : QPoint(c.hotX, c.hotY);
        EXPECT_EQ(cursor.hotSpot(), hot) << c.name;
        // The hot spot lies on or next to a drawn pixel.
        bool drawn = false;
        // Looks at the 3 x 3 pixels around the hot spot. The bounds test comes first in the
        // condition, since pixel() must not be asked for a position outside the image. A hot spot
        // on an empty area would point to a mistaken offset.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                drawn |= image.rect().contains(hot + QPoint(dx, dy))
                         && qAlpha(image.pixel(hot + QPoint(dx, dy))) > 0;
        EXPECT_TRUE(drawn) << c.name;
    }
    EXPECT_TRUE(RegistryTest::takeCaptured().isEmpty());

    // The frame is opened by its resource path and not through loadCursor, so the resources are
    // registered first.
    registerCursorResources();
    const QImage frame(QStringLiteral(":/cursors/EyeDrop_frame.png"));
    EXPECT_EQ(frame.size(), QSize(125, 125));
    EXPECT_TRUE(frame.hasAlphaChannel());
    // 62 is the middle of 0 to 124, so this is the centre pixel of the frame.
    EXPECT_EQ(qAlpha(frame.pixel(62, 62)), 0); // the loupe shows through
}

TEST(Cursors, FallbackFolderAndMissingName)
{
    RegistryTest::startCapture();
    // The eyedroppers lie only in the second folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/cursors/EyeDrop_32x32.png")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/cursors/Resources/EyeDrop_32x32.png")));
    EXPECT_EQ(loadCursor("EyeDrop_32x32.png", 2, 15).shape(), Qt::BitmapCursor);
    // Finding the picture only in the second folder is a normal outcome and must not be reported.
    EXPECT_TRUE(RegistryTest::takeCaptured().isEmpty());

    const QCursor missing = loadCursor("NoSuchCursor.png", 3, 3);
    // A missing picture still gives a usable cursor, the plain arrow, and the hot spot passed in
    // plays no part.
    EXPECT_EQ(missing.shape(), Qt::ArrowCursor);
    // The capture goes on after the earlier takeCaptured(). Comparing the whole list requires
    // exactly one message for the missing name, including its line end.
    EXPECT_EQ(RegistryTest::takeCaptured(),
              QStringList{QStringLiteral(
                  "Resource 'NoSuchCursor.png' not found (searched: :/cursors and :/cursors/Resources)\n")});
}

} // namespace
