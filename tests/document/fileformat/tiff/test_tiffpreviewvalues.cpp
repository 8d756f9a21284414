// The preview readers' own items: the reduction the limit picks, the point
// sampling, the depth items against their closed formulas on files libtiff
// writes, the palette index of the wide depths, the alpha fill and the
// orientation of both planes, progress and cancel, and the vector
// conversions against the per-sample rule on a million random samples.

#include "TiffFixtureWriter.h"
#include "TiffPreviewTestSupport.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/tiff/TiffSampleRuns.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/jobs/Progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace TiffPreviewTest;
using TiffFixture::FileSetup;
using TiffFixture::Values;

namespace {

// Being a destructor, the reset also runs when a test leaves early, so a forced scalar level can't
// leak into later tests in the same process.
struct SimdLevelGuard {
    ~SimdLevelGuard() { DataStorage::Testing::overrideSimdLevel(-1); }
};

// Copies the bit pattern instead of converting the number, because a Values entry holds the raw
// sample code: 1.5f becomes 0x3FC00000, not 1.
std::uint64_t FloatCode(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The 64-bit counterpart of FloatCode; here the pattern fills the whole entry.
std::uint64_t DoubleCode(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}

// One gray row written by libtiff, read with the preview limit 512 (r = 1):
// the full plane's gray samples; the preview must hold the same.
std::vector<double> GrayRow(std::uint32_t bits, bool isFloat, const Values& values, std::uint16_t photometric = 1)
{
    FileSetup s;
    s.bits = bits;
    s.isFloat = isFloat;
    // The row is as wide as the list, so the lists must stay short enough for limit 512 to give
    // reduction 1, or the comparison of the two planes below no longer holds.
    s.width = std::uint32_t(values.size());
    s.photometric = photometric;
    const QByteArray file = TiffFixture::Write(s, values);
    const PreviewPlanes planes = FilePreview(file, 512, [](TiffFileStruct&) {});
    const auto full = Samples(planes.image, ChannelId_Gray);
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void and this
    // one returns the samples.
    EXPECT_EQ(Difference(planes.image, planes.preview), "") << bits << " bits";
    return full;
}

// Scales a code to 0..maximum and drops the fraction: 7-bit 64 gives 64 * 255 / 127 = 128.5, so
// 128. The product is formed before the division to keep the precision; bits must be at least 1,
// or the divisor is zero.
double Truncated(std::uint64_t v, std::uint32_t bits, std::uint64_t maximum)
{
    return double(v * maximum / ((std::uint64_t(1) << bits) - 1));
}

} // namespace

TEST(TiffPreviewValues, ReductionAtTheLimit512)
{
    // Image size, expected reduction, and expected preview size.
    struct Case {
        std::uint32_t w, h, r, pw, ph;
    };
    // The rows fit one rule: r is the largest of 1, 2, 4 and 8 that keeps the longer side divided
    // by r at 512 or more, and 1 if none does. 1023 stays at 1 while 1024 gives 2; 4095 gives 4
    // while 4096 gives 8; 10000 is held at 8.
    const Case cases[] = {
        {1023, 1023, 1, 1023, 1023}, {1024, 600, 2, 512, 300}, {4095, 2000, 4, 1024, 500},
        {4096, 100, 8, 512, 13},     {10000, 10, 8, 1250, 2},  {1, 1, 1, 1, 1},
        {2000, 1000, 2, 1000, 500},  {1024, 1024, 2, 512, 512},
    };
    for (const Case& c : cases) {
        const std::uint32_t r = TiffPreviewReduction(c.w, c.h, 512);
        EXPECT_EQ(r, c.r) << c.w << "x" << c.h;
        // Preview sizes round up, so a partial last step still yields a pixel: 100 rows at r = 8
        // give (100 + 7) / 8 = 13.
        EXPECT_EQ((c.w + r - 1) / r, c.pw) << c.w << "x" << c.h;
        EXPECT_EQ((c.h + r - 1) / r, c.ph) << c.w << "x" << c.h;
    }
    // The planes the reader builds have those sizes (a one-row image).
    TiffDirectLayout wide = OneStrip(8, 10000, 1);
    // One row must survive the reduction by 8: the height is (1 + 7) / 8 = 1, not 0.
    const PreviewPlanes planes = Preview(QByteArray(10000, '\x07'), wide, 512);
    EXPECT_EQ(planes.image.width(), 10000);
    EXPECT_EQ(planes.preview.width(), 1250);
    EXPECT_EQ(planes.preview.height(), 1);
}

TEST(TiffPreviewValues, NineByNineAtReductionEightSamplesPixelsAndRowsZeroAndEight)
{
    // Each pixel holds its own index, y * 9 + x, so a sample in the preview tells which pixel it
    // came from.
    QByteArray bytes;
    for (int i = 0; i < 81; ++i)
        bytes.append(char(i));
    for (bool tiled : {false, true}) {
        TiffDirectLayout layout = OneStrip(8, 9, 9);
        // Strips of 4, 4 and 1 rows at 9 bytes a row, which puts them at 0, 36 and 72. Row 8, the
        // second preview row, is alone in the last strip.
        layout.rowsPerStrip = 4;
        layout.offsets = {0, 36, 72};
        QByteArray data = bytes;
        if (tiled) {
            // One 16 x 16 tile, the image in its top-left corner.
            layout.tiled = true;
            layout.tileWidth = layout.tileLength = 16;
            layout.offsets = {0};
            // Tile rows are 16 bytes apart while image rows are 9 wide; the zero padding would
            // show up in the planes if the reader used the wrong stride.
            data = QByteArray(256, '\0');
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x)
                    data[y * 16 + x] = char(y * 9 + x);
        }
        ASSERT_EQ(TiffPreviewReduction(9, 9, 1), 8u);
        const PreviewPlanes planes = Preview(data, layout, 1);
        EXPECT_EQ(planes.preview.width(), 2);
        EXPECT_EQ(planes.preview.height(), 2);
        // Pixels (0,0), (8,0), (0,8) and (8,8) hold 0, 8, 72 and 80. Averaging over 8 x 8 blocks
        // would give other numbers, so this pins point sampling.
        EXPECT_EQ(Samples(planes.preview, ChannelId_Gray), (std::vector<double>{0, 8, 72, 80})) << tiled;
        EXPECT_EQ(Samples(planes.image, ChannelId_Gray)[80], 80);
    }
}

TEST(TiffPreviewValues, ThirteenToFifteenBitsWidenByTruncation)
{
    // 65535 is 2 * 32767 + 1, so a 15-bit code v becomes 2v + v / 32767 with the fraction dropped.
    // 32766 gives 65532.99997 and thus 65532, where rounding would give 65533.
    EXPECT_EQ(GrayRow(15, false, {16384, 32766, 32767, 0, 1}), (std::vector<double>{32768, 65532, 65535, 0, 2}));
    // The codes on either side of the middle show the truncation: 8191 gives 32765.49 and 8192
    // gives 32769.50, cut to 32765 and 32769.
    EXPECT_EQ(GrayRow(14, false, {8191, 8192, 16383, 1}), (std::vector<double>{32765, 32769, 65535, 4}));
    EXPECT_EQ(GrayRow(13, false, {4095, 4096, 8191, 1}), (std::vector<double>{32763, 32771, 65535, 8}));
    // White is zero: 0 gives the maximum, 1 at 15 bits 65533.
    EXPECT_EQ(GrayRow(15, false, {0, 1, 32767}, 0), (std::vector<double>{65535, 65533, 0}));
}

TEST(TiffPreviewValues, PhaseTablesOfSevenNineTenAndElevenBits)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 rng(5);
    for (std::uint32_t bits : {7u, 9u, 10u, 11u, 12u, 3u, 5u, 6u}) {
        // 24 samples: every phase of the eight-sample group three times.
        Values values(24);
        for (auto& v : values)
            v = rng() & TiffFixture::Mask(bits);
        // The all-ones code is set by hand, so the top of the range is covered at every depth
        // whatever the generator yields; it must reach exactly 255 or 65535.
        values[0] = TiffFixture::Mask(bits);
        std::vector<double> want;
        // Depths up to 8 bits land in an 8-bit plane and the deeper ones in a 16-bit plane, hence
        // the two maxima.
        for (auto v : values)
            want.push_back(Truncated(v, bits, bits <= 8 ? 255 : 65535));
        EXPECT_EQ(GrayRow(bits, false, values), want) << bits << " bits";
    }
    // The closed values: 7-bit 64 gives 128, 9-bit 256 gives 32831, 10-bit
    // 512 gives 32799, 11-bit 1024 gives 32783.
    EXPECT_EQ(GrayRow(7, false, {64, 127})[0], 128);
    EXPECT_EQ(GrayRow(9, false, {256, 1})[0], 32831);
    // 1 * 65535 / 1023 is 64.06, so the smallest step gives 64.
    EXPECT_EQ(GrayRow(10, false, {512, 1}), (std::vector<double>{32799, 64}));
    EXPECT_EQ(GrayRow(11, false, {2047, 1024, 1}), (std::vector<double>{65535, 32783, 32}));
}

TEST(TiffPreviewValues, HalfFloatsHaveNoSpecialExponents)
{
    // The results follow from decoding each code as (1 + m / 1024) * 2^(e - 15), limiting it to
    // 0..1 and then taking off 2^-15. So 1.0, 2.0 and the infinity and NaN codes 0x7C00 and 0x7E00
    // all end at 1 - 2^-15, 0.5 ends at 0.5 - 2^-15, and negative codes end at 0.
    const auto got = GrayRow(16, true, {0x0000, 0x8000, 0x3C00, 0x3800, 0x4000, 0x7C00, 0x7E00, 0xFC00, 0x0001, 0x0400});
    // 0x0001 is 2^-15 (1 + 2^-10) less 2^-15; 0x0400 is 2^-14 less 2^-15.
    const std::vector<double> expected = {0.0, 0.0, 0.999969482421875, 0.499969482421875, 0.999969482421875,
                                          0.999969482421875, 0.999969482421875, 0.0, std::ldexp(1.0, -25),
                                          std::ldexp(1.0, -15)};
    EXPECT_EQ(got, expected);
    // White is zero: 0 gives 1, 1.0 gives 2^-15.
    EXPECT_EQ(GrayRow(16, true, {0x0000, 0x3C00}, 0), (std::vector<double>{1.0, 0.000030517578125}));
}

TEST(TiffPreviewValues, TwentyFourBitFloatsHaveBias63AndNoSpecials)
{
    // The layout is one sign bit, seven exponent bits and sixteen mantissa bits. 0x3E8000 has
    // exponent 62 and mantissa one half, so 2^-1 * 1.5 = 0.75. With exponent 0 the code 0x000001
    // gives 2^-63 * 2^-16 = 2^-79; an IEEE subnormal would be scaled from 2^-62 and give 2^-78.
    // 2.0 (0x400000) is clamped to 1 and -1.0 (0xBF0000) to 0.
    const auto got = GrayRow(24, true, {0x3F0000, 0x3E8000, 0x3EFFFF, 0x000000, 0x000001, 0x00FFFF, 0x400000, 0xBF0000});
    const std::vector<double> want = {1.0, 0.75, 0.9999923706054688, 0.0, std::ldexp(1.0, -79),
                                      65535 * std::ldexp(1.0, -79), 1.0, 0.0};
    EXPECT_EQ(got, want);
    // Integers are divided by 2^24 - 1 in single precision; the expected values do the same
    // division so that they match exactly.
    EXPECT_EQ(GrayRow(24, false, {0xFFFFFF, 0x800000, 1}),
              (std::vector<double>{1.0, double(8388608.0f / 16777215.0f), double(1.0f / 16777215.0f)}));
}

TEST(TiffPreviewValues, ThirtyTwoAndSixtyFourBitRules)
{
    // The quotient is rounded to float last, so 2147483648 / 4294967295, slightly above one half,
    // becomes exactly 0.5.
    EXPECT_EQ(GrayRow(32, false, {0, 1, 2147483648u, 4294967295u}),
              (std::vector<double>{0.0, double(float(1.0 / 4294967295.0)), 0.5, 1.0}));
    EXPECT_EQ(GrayRow(64, false, {1, std::uint64_t(1) << 63, ~std::uint64_t(0)}),
              (std::vector<double>{double(float(0x1p-64)), 0.5, 1.0}));
    // Infinities are clamped like other values out of range, but NaN passes through unchanged in
    // kind, so the clamp must not turn it into 0 or 1.
    const float inf = std::numeric_limits<float>::infinity();
    const auto floats = GrayRow(32, true,
                                {FloatCode(-0.25f), FloatCode(1.5f), FloatCode(0.3f), FloatCode(inf), FloatCode(-inf),
                                 FloatCode(std::numeric_limits<float>::quiet_NaN())});
    // NaN is unequal to itself and would fail a comparison of whole vectors, so the first five
    // samples are compared here and the sixth is tested alone.
    EXPECT_EQ(std::vector<double>(floats.begin(), floats.begin() + 5),
              (std::vector<double>{0.0, 1.0, double(0.3f), 1.0, 0.0}));
    EXPECT_TRUE(std::isnan(floats[5]));
    // 1e-50 lies below the smallest positive float, about 1.4e-45, and becomes 0; 0.3 becomes the
    // nearest float.
    EXPECT_EQ(GrayRow(64, true, {DoubleCode(0.3), DoubleCode(2.0), DoubleCode(1e-50)}),
              (std::vector<double>{double(0.3f), 1.0, 0.0}));
    // White is zero after the clamp: 1.5 gives 0, -1 gives 1.
    EXPECT_EQ(GrayRow(32, true, {FloatCode(1.5f), FloatCode(-1.0f)}, 0), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(GrayRow(32, false, {0, 4294967295u}, 0), (std::vector<double>{1.0, 0.0}));
}

TEST(TiffPreviewValues, ColorMapTakesTheHighByteAtEightBitsOrFewer)
{
    // Four depths up to 8 bits, and 9 as the first depth that keeps the full 16-bit entries.
    for (std::uint32_t bits : {1u, 2u, 4u, 8u, 9u}) {
        FileSetup s;
        s.bits = bits;
        s.width = 2;
        s.photometric = 3;
        const std::size_t n = std::size_t(1) << bits;
        // The map holds n reds, then n greens, then n blues, so the parts of entry 1 sit at 1, n +
        // 1 and 2n + 1. Entry 0 stays black.
        s.colorMap.assign(3 * n, 0);
        // Entry 1 is (65535, 32768, 255).
        s.colorMap[1] = 65535;
        s.colorMap[n + 1] = 32768;
        s.colorMap[2 * n + 1] = 255;
        // Sample order 1, 0 puts the coloured pixel first and the black one second.
        const QByteArray file = TiffFixture::Write(s, {1, 0});
        const PreviewPlanes planes = FilePreview(file, 512, [](TiffFileStruct&) {});
        const bool wide = bits > 8;
        EXPECT_EQ(Samples(planes.image, ChannelId_Red), (std::vector<double>{wide ? 65535.0 : 255.0, 0})) << bits;
        // 32768 >> 8 is 128, and in the blue check 255 >> 8 is 0: the low byte is dropped, not
        // rounded.
        EXPECT_EQ(Samples(planes.image, ChannelId_Green), (std::vector<double>{wide ? 32768.0 : 128.0, 0})) << bits;
        EXPECT_EQ(Samples(planes.image, ChannelId_Blue), (std::vector<double>{wide ? 255.0 : 0.0, 0})) << bits;
        // The file has no alpha, so both pixels are opaque at the maximum of the plane's depth,
        // the black one too.
        EXPECT_EQ(Samples(planes.image, ChannelId_Alpha), (std::vector<double>{wide ? 65535.0 : 255.0,
                                                                               wide ? 65535.0 : 255.0}));
    }
}

// The wide and floating-point depths take the low 16 bits of the sample
// (floats truncated to a signed 32-bit integer first) as the index; an index
// without an entry is black.
TEST(TiffPreviewValues, WidePaletteIndexIsTheLowSixteenBits)
{
    // Entry i has red i, so the red sample read back names the index the reader used.
    std::vector<TiffColor> map(65536);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = {std::uint16_t(i), std::uint16_t(65535 - i), 0};
    // Reads one row of raw samples with the first entries of the map and returns the reds scaled
    // back to 0..65535. The width follows from the byte count, so bits must be a multiple of 8.
    auto reds = [&](std::uint32_t bits, std::uint32_t sampleFormat, const QByteArray& row, std::size_t entries) {
        TiffDirectLayout layout = OneStrip(bits, std::uint32_t(row.size() / (bits / 8)), 1, 1, 3);
        layout.colorMap.assign(map.begin(), map.begin() + std::ptrdiff_t(entries));
        const PreviewPlanes planes = Preview(row, layout, 512, sampleFormat);
        EXPECT_EQ(Difference(planes.image, planes.preview), "");
        std::vector<double> out;
        // The planes of these depths hold 0..1, so red comes back as index / 65535 and needs
        // scaling.
        for (double v : Samples(planes.image, ChannelId_Red))
            out.push_back(v * 65535.0);
        return out;
    };
    // Rounds off the small float error of that division and multiplication, so the indices compare
    // exactly.
    auto near = [](std::vector<double> v) {
        for (double& x : v)
            x = std::round(x);
        return v;
    };
    // 0x00010003 & 0xFFFF is 3, and 0xFFFFFFFF keeps 65535, the last entry.
    EXPECT_EQ(near(reds(32, 1, HostBytes<std::uint32_t>({0x00010003u, 7, 0xFFFFFFFFu}), 65536)),
              (std::vector<double>{3, 7, 65535}));
    // 3.9 is cut to 3, and -1 is 0xFFFFFFFF as a 32-bit pattern, so its low half is 65535. 1e10
    // doesn't fit the signed 32-bit range and must end at index 0.
    EXPECT_EQ(near(reds(32, 3, HostBytes<float>({3.9f, -1.0f, 1e10f, 2.5f}), 65536)),
              (std::vector<double>{3, 65535, 0, 2}));
    EXPECT_EQ(near(reds(64, 1, HostBytes<std::uint64_t>({0x100000005ull}), 65536)), (std::vector<double>{5}));
    EXPECT_EQ(near(reds(64, 3, HostBytes<double>({4.75, -2.0}), 65536)), (std::vector<double>{4, 65534}));
    // 0x43B0 has exponent 16 and mantissa 944, so 2 * (1 + 944 / 1024) = 3.84, cut to 3. The index
    // is taken before any clamp to 0..1.
    EXPECT_EQ(near(reds(16, 3, HostBytes<std::uint16_t>({0x43B0}), 65536)), (std::vector<double>{3}));
    // Both three-byte samples are written low byte first into one array; the integer is the first
    // three bytes and the float the last three.
    QByteArray triples;
    for (std::uint32_t v : {65537u, 0x404000u /* 2.5 as a 24-bit float */})
        for (int i = 0; i < 3; ++i)
            triples.append(char((v >> (8 * i)) & 0xFF));
    EXPECT_EQ(near(reds(24, 1, triples.left(3), 65536)), (std::vector<double>{1}));
    EXPECT_EQ(near(reds(24, 3, triples.mid(3), 65536)), (std::vector<double>{2}));
    // Beyond a short map: black, opaque.
    TiffDirectLayout shortMap = OneStrip(32, 1, 1, 1, 3);
    // The only entry is white, so a reader that clamped index 1 to the last entry, or fell back to
    // entry 0, would give white instead of black.
    shortMap.colorMap = {{65535, 65535, 65535}};
    const PreviewPlanes black = Preview(HostBytes<std::uint32_t>({0x00010001u}), shortMap, 512, 1);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        EXPECT_EQ(Samples(black.image, id), (std::vector<double>{0}));
    EXPECT_EQ(Samples(black.image, ChannelId_Alpha), (std::vector<double>{1.0}));
}

TEST(TiffPreviewValues, AlphaFillAndOrientationOfBothPlanes)
{
    // A 3 x 2 gray image with Orientation 6 reads as 2 x 3, the preview too.
    TiffDirectLayout layout = OneStrip(16, 3, 2);
    // Stored rows are (1, 2, 3) and (4, 5, 6). Limit 1 with a longer side of 3 gives r = 2.
    layout.orientation = 6;
    const PreviewPlanes planes = Preview(HostBytes<std::uint16_t>({1, 2, 3, 4, 5, 6}), layout, 1);
    EXPECT_EQ(planes.image.width(), 2);
    EXPECT_EQ(planes.image.height(), 3);
    // Rotated clockwise: the first row is (4, 1).
    EXPECT_EQ(Samples(planes.image, ChannelId_Gray), (std::vector<double>{4, 1, 5, 2, 6, 3}));
    EXPECT_EQ(Samples(planes.image, ChannelId_Alpha), std::vector<double>(6, 65535));
    // r = 2: the preview takes pixels 0 and 2 of row 0 and is turned too.
    EXPECT_EQ(planes.preview.width(), 1);
    // Sampling comes before the turn: the stored preview is 2 x 1 with 1 and 3, and turning it
    // gives 1 x 2. Sampling the turned 2 x 3 plane instead would give 4 and 6.
    EXPECT_EQ(Samples(planes.preview, ChannelId_Gray), (std::vector<double>{1, 3}));
    EXPECT_EQ(Samples(planes.preview, ChannelId_Alpha), (std::vector<double>{65535, 65535}));
    // Two pixels at limit 1 give r = 2, so the preview has one pixel. Opaque is 1.0 in float
    // planes and 65535 in 16-bit ones.
    const PreviewPlanes floats = Preview(HostBytes<float>({0.5f, 0.25f}), OneStrip(32, 2), 1, 3);
    EXPECT_EQ(Samples(floats.preview, ChannelId_Alpha), (std::vector<double>{1.0}));
    EXPECT_EQ(Samples(floats.image, ChannelId_Alpha), (std::vector<double>{1.0, 1.0}));
    // With an extra sample alpha is the file's, also 0.
    TiffDirectLayout withAlpha = OneStrip(8, 2, 1, 2);
    withAlpha.extraSamples = true;
    // Gray and alpha alternate: (0x10, 0) and (0x20, 5). The length is passed because the literal
    // holds a zero byte, at which a plain C string would end.
    const PreviewPlanes alpha = Preview(QByteArray("\x10\x00\x20\x05", 4), withAlpha);
    EXPECT_EQ(Samples(alpha.image, ChannelId_Alpha), (std::vector<double>{0, 5}));
}

namespace {

// Counts the steps and checks that the total is set once: done never falls
// back to 0 and the total never changes while steps arrive. Raises the
// cancel flag once the given number of steps is done.
struct Watching : DataStorage::BaseProgressData {
    // No step matches -1. Neither does 0, since steps is already at least 1 when it is compared.
    int cancelAfter = -1;
    // Negative until the first step, which records the total it finds.
    int firstTotal = -1;
    bool totalChanged = false;
    int steps = 0;
    void step() override
    {
        // The total is read before the base class counts the step, so it must already be set when
        // the first step arrives.
        if (firstTotal < 0)
            firstTotal = total.load();
        else if (total.load() != firstTotal)
            totalChanged = true;
        BaseProgressData::step();
        ++steps;
        // After each step done must equal the steps counted here; a reset between strips or planes
        // would make them differ. This shares the flag with a changed total.
        if (steps != done.load())
            totalChanged = true;
        if (steps == cancelAfter)
            cancel = true;
    }
};

} // namespace

TEST(TiffPreviewValues, ProgressTotalsAndCancel)
{
    // 8-bit gray, 4 x 10 in strips of 3 rows; limit 2 gives r = 4.
    QByteArray bytes;
    // Samples run from 1 to 40, none of them 0, so a zero in a plane marks a pixel that wasn't
    // written.
    for (int i = 0; i < 40; ++i)
        bytes.append(char(i + 1));
    TiffDirectLayout layout = OneStrip(8, 4, 10);
    layout.rowsPerStrip = 3;
    // A strip of 3 rows has 12 bytes; the last one, at 36, holds row 9 alone.
    layout.offsets = {0, 12, 24, 36};
    Watching all;
    ASSERT_EQ(TiffPreviewReduction(4, 10, 2), 4u);
    Preview(bytes, layout, 2, 0, &all);
    // Steps count rows, not the four strips.
    EXPECT_EQ(all.total.load(), 10);
    EXPECT_EQ(all.done.load(), 10);
    EXPECT_FALSE(all.totalChanged);

    // Planar RGB: h x s; tiles: tiles across x down.
    TiffDirectLayout planar = OneStrip(8, 4, 10, 3, 2);
    planar.planarConfiguration = 2;
    planar.offsets = {0, 40, 80};
    Watching planarSteps;
    Preview(bytes + bytes + bytes, planar, 1, 0, &planarSteps);
    EXPECT_EQ(planarSteps.total.load(), 30);
    EXPECT_EQ(planarSteps.done.load(), 30);
    EXPECT_FALSE(planarSteps.totalChanged);
    // 20 x 17 in 16 x 16 tiles needs 2 across and 2 down, each 256 bytes, and one step is counted
    // per tile.
    TiffDirectLayout tiles = OneStrip(8, 20, 17);
    tiles.tiled = true;
    tiles.tileWidth = tiles.tileLength = 16;
    tiles.offsets = {0, 256, 512, 768};
    Watching tileSteps;
    Preview(QByteArray(1024, '\x01'), tiles, 512, 0, &tileSteps);
    EXPECT_EQ(tileSteps.total.load(), 4);
    EXPECT_EQ(tileSteps.done.load(), 4);

    // Cancel seen at the step that ends row k - 1: rows 0 to k - 1 are in
    // both planes, the rest stays zero, Alpha too.
    for (int k : {1, 5, 9}) {
        Watching cancelling;
        // The flag goes up in step k - 1 and takes effect when the next row ends, so that row is
        // still written. For k = 5, step 4 ends row 3 and row 4 is the last one kept.
        cancelling.cancelAfter = k - 1;
        // No step comes before row 0, so here the flag is raised up front; row 0 must still be
        // written.
        if (k == 1)
            cancelling.cancel = true;
        PreviewPlanes kept;
        try {
            // The planes are handed out through the last argument, since a call that throws
            // returns nothing.
            Preview(bytes, layout, 2, 0, &cancelling, &kept);
            FAIL() << "no cancel at " << k;
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), "Canceled by user");
        }
        const auto gray = Samples(kept.image, ChannelId_Gray);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(gray[i], i / 4 < k ? i + 1 : 0) << "k " << k << " sample " << i;
        // Alpha is zero even in the finished rows, so the opaque fill must come after the last row
        // and not along with each one.
        EXPECT_EQ(Samples(kept.image, ChannelId_Alpha), std::vector<double>(40, 0));
        // Preview rows 0, 1, 2 come from rows 0, 4, 8.
        const auto small = Samples(kept.preview, ChannelId_Gray);
        // Four columns at r = 4 give one pixel and ten rows give three. The check is fatal because
        // the loop indexes the vector.
        ASSERT_EQ(small.size(), 3u);
        for (int py = 0; py < 3; ++py)
            EXPECT_EQ(small[py], 4 * py < k ? 16 * py + 1 : 0) << "k " << k << " preview row " << py;
    }

    // The stage is popped on every way out, a cancel included.
    DataStorage::ProgressData staged;
    // A run to the end must leave the stage depth at 0 before the cancelled run is tried on the
    // same object.
    Preview(bytes, layout, 2, 0, &staged);
    EXPECT_EQ(staged.stageDepth(), 0);
    staged.cancel = true;
    EXPECT_THROW(Preview(bytes, layout, 2, 0, &staged), FileFormatError);
    EXPECT_EQ(staged.stageDepth(), 0);

    // A strip offset beyond the data: "Read error!", earlier rows kept.
    TiffDirectLayout broken = layout;
    // The third strip starts at 1000 in 40 bytes of data, so rows 0 to 5 are read and row 6 fails.
    broken.offsets = {0, 12, 1000, 36};
    PreviewPlanes partial;
    try {
        Preview(bytes, broken, 2, 0, nullptr, &partial);
        FAIL() << "no read error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Read error!");
    }
    // Sample 23 is the last of row 5 and holds 24; sample 24 is the first of the failed strip.
    // Preview row 1 comes from row 4, read before the failure, and holds 17.
    EXPECT_EQ(Samples(partial.image, ChannelId_Gray)[23], 24);
    EXPECT_EQ(Samples(partial.image, ChannelId_Gray)[24], 0);
    EXPECT_EQ(Samples(partial.preview, ChannelId_Gray)[1], 17);
}

TEST(TiffPreviewValues, VectorConversionsEqualThePerSampleRule)
{
    using namespace Ilvex::Document::FileFormat::TiffDirectDetail;
    SimdLevelGuard guard;
    // Below level 1 both runs would take the scalar path and the comparison would prove nothing.
    if (DataStorage::getSimdLevel() < 1)
        GTEST_SKIP() << "no SSE2";
    constexpr std::size_t kCount = 1000000;
    std::mt19937_64 rng(31337);
    // Converts the same input at the detected level and at level 0, then goes back to the detected
    // level so that the next call starts clean.
    auto both = [&](auto convert, const auto& input, const char* name) {
        std::vector<float> vector(kCount), scalar(kCount);
        DataStorage::Testing::overrideSimdLevel(-1);
        convert(input.data(), vector.data(), kCount);
        DataStorage::Testing::overrideSimdLevel(0);
        convert(input.data(), scalar.data(), kCount);
        DataStorage::Testing::overrideSimdLevel(-1);
        // Bytes are compared, not floats: == would treat 0 and -0 as equal and fail on identical
        // NaNs.
        EXPECT_EQ(std::memcmp(vector.data(), scalar.data(), kCount * sizeof(float)), 0) << name;
    };
    // Any bit pattern, and values near the ends of the range.
    std::vector<float> floats(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        const std::uint32_t bits = std::uint32_t(rng());
        // Every third value is a raw pattern, which can be a NaN, an infinity or a subnormal. The
        // others run from -1 to just under 2, so both clamps and the range between them are hit
        // often: 2500000 gives 1.5.
        if (i % 3 == 0)
            std::memcpy(&floats[i], &bits, 4);
        else
            floats[i] = float(std::int64_t(bits % 3000000) - 1000000) / 1000000.0f;
    }
    // The lambda picks the overload by its pointer type; an overloaded name can't be passed to an
    // auto parameter by itself.
    both([](const float* in, float* out, std::size_t n) { ConvertRun(in, out, n); }, floats, "float");
    std::vector<double> doubles(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        const std::uint64_t bits = rng();
        if (i % 3 == 0)
            std::memcpy(&doubles[i], &bits, 8);
        else
            doubles[i] = double(std::int64_t(bits % 3000000007ull) - 1000000000) / 1000000000.0;
    }
    both([](const double* in, float* out, std::size_t n) { ConvertRun(in, out, n); }, doubles, "double");
    std::vector<std::uint32_t> words(kCount);
    for (auto& v : words)
        v = std::uint32_t(rng());
    both([](const std::uint32_t* in, float* out, std::size_t n) { ConvertRun(in, out, n); }, words, "uint32");
    std::vector<std::uint64_t> quads(kCount);
    // The random shift of 0 to 63 spreads the values over all magnitudes. Without it nearly all
    // would have their top bits set and small numbers would hardly occur.
    for (std::size_t i = 0; i < kCount; ++i)
        quads[i] = rng() >> (rng() % 64);
    both([](const std::uint64_t* in, float* out, std::size_t n) { ConvertRun(in, out, n); }, quads, "uint64");
    std::vector<Triple> triples(kCount);
    for (auto& t : triples) {
        const std::uint64_t v = rng();
        // The low byte comes first. The same triples then serve as integers and as 24-bit floats,
        // since any three bytes are a valid input to both.
        t = {{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16)}};
    }
    both([](const Triple* in, float* out, std::size_t n) { ConvertIntRun(in, out, n); }, triples, "int24");
    both([](const Triple* in, float* out, std::size_t n) { ConvertFloatRun(in, out, n); }, triples, "float24");
}
