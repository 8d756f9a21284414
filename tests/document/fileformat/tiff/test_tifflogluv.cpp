// The LogLuv decoders (Compressions 34676 and 34677): the conversions'
// fixed points, the run-length byte planes, files libtiff writes from XYZ
// (and Y) floats compared with libtiff's own decode through the square-root
// curve and with the closed formulas on libtiff's raw codes, and strips cut
// at every byte.

#include "document/fileformat/codecs/tiff/TiffLogLuvCodec.h"

#include "TiffRareCodecFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Codecs;
using namespace RareCodecTest;

namespace {

// The tone curve into 16 bits, truncated.
int Curve(double value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, takes this exit
    // along with zero and the negatives.
    if (!(value > 0))
        return 0;
    const double t = std::sqrt(value) * 65535.0;
    // Clamped before the cast, because luminances above 1 do occur. For example 0.25 gives 32767.5
    // and so 32767, and 4 gives 131070 and so 65535.
    return t > 65535.0 ? 65535 : t < 1.0 ? 0 : int(t);
}

// Each matrix row sums to 1, so X = Y = Z gives three equal channels. Colours outside the gamut
// give negative sums, which Curve turns into 0.
void RgbOfXyz(const float* xyz, int rgb[3])
{
    const double X = xyz[0], Y = xyz[1], Z = xyz[2];
    rgb[0] = Curve(2.69 * X - 1.276 * Y - 0.414 * Z);
    rgb[1] = Curve(-1.022 * X + 1.978 * Y + 0.044 * Z);
    rgb[2] = Curve(0.061 * X - 0.224 * Y + 1.163 * Z);
}

// One kind of file under test. The sample count also picks the comparison: 1 means a lone Y per
// pixel, 3 means XYZ going in and RGB coming out.
struct LogCase {
    const char* name;
    std::uint16_t compression;
    std::uint16_t photometric;
    int samples;
};

// The first two share a compression and differ only in photometric, so neither field alone
// identifies the decoder.
const LogCase kCases[] = {
    {"LogL", COMPRESSION_SGILOG, PHOTOMETRIC_LOGL, 1},
    {"LogLuv 32", COMPRESSION_SGILOG, PHOTOMETRIC_LOGLUV, 3},
    {"LogLuv 24", COMPRESSION_SGILOG24, PHOTOMETRIC_LOGLUV, 3},
};

// XYZ (or Y) floats over a wide luminance range and a spread of
// chromaticities, with black and a few out-of-range pixels.
std::vector<float> RandomPixels(std::uint32_t count, int samples, std::mt19937& random)
{
    // The exponent range gives Y from about 0.0001 to 4.5, so the brightest pixels clip at full
    // scale. Chroma stays at or above 0.18, which keeps the divisions by y below finite.
    std::uniform_real_distribution<double> logY(-9, 1.5), chroma(0.18, 0.5);
    std::vector<float> values;
    for (std::uint32_t i = 0; i < count; ++i) {
        double Y = std::exp(logY(random));
        // Pixels 3, 20, 37 and so on are black. With three samples X and Z are multiples of Y, so
        // they become 0 too.
        if (i % 17 == 3)
            Y = 0;
        if (samples == 1) {
            // Pixels 5, 28, 51 and so on go in negative to exercise the sign bit of the code. Only
            // the single-sample case does this.
            values.push_back(float(i % 23 == 5 ? -Y : Y));
            continue;
        }
        const double x = chroma(random), y = chroma(random);
        // From chromaticity and luminance to XYZ: x = 0.3, y = 0.4, Y = 2 gives X = 1.5 and Z =
        // 0.3 / 0.4 * 2 = 1.5. As x and y stay below 0.5, Z is not negative.
        values.push_back(float(x / y * Y));
        values.push_back(float(Y));
        values.push_back(float((1 - x - y) / y * Y));
    }
    return values;
}

// Writes the floats as a file of contiguous strips. The values must hold width * height * samples
// floats, row by row.
LibtiffFile WriteLog(LibtiffScratch& scratch, const LogCase& c, std::uint32_t width, std::uint32_t height,
                     std::uint32_t rowsPerStrip, const std::vector<float>& values, bool bigEndian,
                     bool fillOrder2 = false)
{
    return scratch.Write(
        bigEndian,
        [&](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
            TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.photometric);
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
            // Must follow the compression tag: this is a pseudo-tag that libtiff knows only once
            // the SGILog codec is set up. It says that the caller's buffers hold floats.
            TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
            // libtiff reverses the coded bytes of every strip.
            if (fillOrder2)
                TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
        },
        [&](TIFF* tif) {
            const std::size_t row = std::size_t(width) * std::size_t(c.samples);
            for (std::uint32_t y = 0, s = 0; y < height; y += rowsPerStrip, ++s) {
                // The last strip may be shorter: 7 rows at 3 per strip give 3, 3 and 1.
                const std::uint32_t n = std::min(rowsPerStrip, height - y);
                // The cast is there because libtiff takes a non-const buffer. The offset counts
                // floats, not bytes.
                if (TIFFWriteEncodedStrip(tif, s, const_cast<float*>(values.data()) + y * row,
                                          tmsize_t(n * row * sizeof(float)))
                    < 0)
                    throw std::runtime_error("libtiff cannot write the strip");
            }
        });
}

// Describes the file by hand instead of parsing its tags. The fill order is left to the caller,
// which sets it when the strips are bit-reversed.
Directory LogDirectory(const LogCase& c, std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                       bool bigEndian)
{
    Directory d;
    d.width = width;
    d.height = height;
    d.rowsPerStrip = rowsPerStrip;
    // The depth of the decoded values, not of the 32-bit floats the file was written from.
    d.bits = 16;
    d.samples = std::uint32_t(c.samples);
    d.compression = c.compression;
    d.photometric = c.photometric;
    d.bigEndian = bigEndian;
    return d;
}

// Calls f with a null pointer whose type names the codec. The pointer is only a tag: callers
// recover the class with decltype and must not dereference it.
template <class F>
void WithCodecOf(const LogCase& c, F f)
{
    // Compression is tested first because the 24-bit case has the same photometric as the 32-bit
    // one and would otherwise end up in the last branch.
    if (c.compression == COMPRESSION_SGILOG24)
        f(static_cast<TiffSGILog24Codec*>(nullptr));
    else if (c.photometric == PHOTOMETRIC_LOGL)
        f(static_cast<TiffSGILogCodec*>(nullptr));
    else
        f(static_cast<TiffSGILog32Codec*>(nullptr));
}

// Our 16-bit values of every strip.
std::vector<std::vector<std::uint16_t>> OurStrips(const LogCase& c, const LibtiffFile& file, const Directory& d)
{
    std::vector<std::vector<std::uint16_t>> strips;
    WithCodecOf(c, [&](auto* tag) {
        using C = std::remove_pointer_t<decltype(tag)>;
        // One reader serves the whole file, and each strip is reached by its offset.
        OurSide<C> ours(file.bytes, d);
        for (std::size_t s = 0; s < file.offsets.size(); ++s) {
            // The same short last strip as in WriteLog. With 7 rows of 53 RGB pixels, strip 2 asks
            // for 1 * 53 * 3 = 159 values.
            const std::uint32_t rows = std::min(d.rowsPerStrip, d.height - std::uint32_t(s) * d.rowsPerStrip);
            const int n = int(rows * d.width * d.samples);
            std::vector<std::uint16_t> values;
            EXPECT_EQ(ours.ReadStripWords(file.offsets[s], values, n), n) << c.name << " strip " << s;
            strips.push_back(values);
        }
    });
    return strips;
}

} // namespace

TEST(TiffLogLuv, ConversionFixedPoints)
{
    EXPECT_EQ(LogL16ToGray(0), 0);
    // The luminance is 2^((code + 0.5) / 256 - 64). Here that is just above 2^-16, whose root
    // times 65535 is about 256.17. Without the half step it would be 255.996 and truncate to 255.
    EXPECT_EQ(LogL16ToGray(12288), 256);
    EXPECT_EQ(LogL16ToGray(16384), 65535);
    EXPECT_EQ(LogL16ToGray(0x7FFF), 65535);
    // The top bit is the sign, and a negative luminance has no gray but black.
    EXPECT_EQ(LogL16ToGray(0x8000 | 12288), 0);
    EXPECT_EQ(LogL16ToGray(0xFFFF), 0);

    std::uint16_t rgb[3];
    // The neutral point: the matrix rows each sum to 1.
    for (std::uint32_t ce : {16289u, 16300u, 16383u}) {
        // The luminance code sits above the low 14 bits, which hold the chromaticity index. The
        // three indexes tried, up to the largest that fits, must all come out gray.
        LogLuv24ToRgb(600u << 14 | ce, rgb);
        EXPECT_NEAR(rgb[0], rgb[1], 1) << ce;
        EXPECT_NEAR(rgb[2], rgb[1], 1) << ce;
        EXPECT_GT(rgb[1], 0);
    }
    // Luminance 2^(768.5 / 64 - 12) is just over 1, so all three channels clip to full scale.
    LogLuv24ToRgb(768u << 14 | 16289u, rgb);
    EXPECT_EQ(rgb[0], 65535);
    EXPECT_EQ(rgb[1], 65535);
    EXPECT_EQ(rgb[2], 65535);
    LogLuv24ToRgb(0u << 14 | 1234u, rgb);
    // The OR is 0 only if all three channels are, whatever chromaticity goes with luminance code
    // 0.
    EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0);

    LogLuv32ToRgb(0x0000A0B0u, rgb);
    EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0);
    // The same code with and without the sign bit: black here, visible below, so the black comes
    // from the sign and not from the colour.
    LogLuv32ToRgb(0x80000000u | 12288u << 16 | 0x5060u, rgb);
    EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0);
    LogLuv32ToRgb(12288u << 16 | 0x5060u, rgb);
    EXPECT_GT(rgb[1], 0);
}

// Byte planes: a literal of 0 is nothing, 128 repeats twice, 255 129 times;
// a run past the row's end is cut there.
TEST(TiffLogLuv, RunLengthPlanes)
{
    // A run code c stands for c - 126 copies, at most 129, so a plane of 131 bytes needs more than
    // one run.
    const std::uint32_t width = 131;
    QByteArray data;
    // High bytes: 129 and 2 copies of 0x30.
    data += QByteArray::fromHex("ff30" "8030");
    // Low bytes: nothing, a literal of 3, then a run of 129 of which 128 fit.
    data += QByteArray::fromHex("00" "03010203" "ff07");
    // Next row: a literal of 5 reaching beyond the row keeps its last three
    // bytes unread; they start the low plane (2 copies of 9, then 129).
    data += QByteArray::fromHex("ff31" "0531318009ff" "09");
    Directory d;
    d.width = width;
    d.height = 2;
    d.rowsPerStrip = 2;
    d.bits = 16;
    d.compression = COMPRESSION_SGILOG;
    d.photometric = PHOTOMETRIC_LOGL;
    OurSide<TiffSGILogCodec> ours(data, d);
    std::vector<std::uint16_t> got;
    // Asserted, since the loop below indexes both rows of the result.
    ASSERT_EQ(ours.ReadStripWords(0, got, int(2 * width)), std::int64_t(2 * width));
    for (std::uint32_t i = 0; i < width; ++i) {
        // Low bytes 1, 2, 3 from the literal, then 7 from the cut run. Every high byte of this row
        // is 0x30.
        const std::uint16_t low = i < 3 ? std::uint16_t(i + 1) : 7;
        EXPECT_EQ(got[i], LogL16ToGray(std::uint16_t(0x3000 | low))) << i;
        EXPECT_EQ(got[width + i], LogL16ToGray(0x3109)) << i;
    }
}

TEST(TiffLogLuv, FilesFromFloatsMatchLibtiff)
{
    LibtiffScratch scratch;
    // A fixed seed shared by all rounds: each case and byte order gets different pixels, yet a
    // failure can be repeated.
    std::mt19937 random(34676);
    const std::uint32_t width = 53;
    const std::uint32_t height = 7;
    const std::uint32_t rowsPerStrip = 3;
    for (const LogCase& c : kCases) {
        for (int order = 0; order < 3; ++order) {
            // Little-endian, big-endian, and FillOrder 2 (undone before the
            // codec decodes, as libtiff does).
            const bool bigEndian = order == 1, fillOrder2 = order == 2;
            const std::vector<float> pixels = RandomPixels(width * height, c.samples, random);
            const LibtiffFile file = WriteLog(scratch, c, width, height, rowsPerStrip, pixels, bigEndian, fillOrder2);
            Directory d = LogDirectory(c, width, height, rowsPerStrip, bigEndian);
            d.fillOrder = fillOrder2 ? 2 : 1;
            const auto ours = OurStrips(c, file, d);
            const std::size_t stripFloats = std::size_t(rowsPerStrip) * width * std::size_t(c.samples);
            const auto floats = LibtiffScratch::Decode(file, stripFloats * sizeof(float), 0, [](TIFF* tif) {
                TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
            });
            // The raw codes: LogL16 as 16-bit, LogLuv32 as 32-bit values.
            const bool hasRaw = c.compression == COMPRESSION_SGILOG;
            // The buffer size is an upper bound, as there is one code per pixel, of 2 or 4 bytes,
            // however many samples the pixel has.
            const auto raw = hasRaw ? LibtiffScratch::Decode(file, stripFloats * 4, 0,
                                                             [&](TIFF* tif) {
                                                                 TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT,
                                                                              c.samples == 1 ? SGILOGDATAFMT_16BIT
                                                                                             : SGILOGDATAFMT_RAW);
                                                             })
                                    : std::vector<QByteArray>();
            // The largest difference over the file, checked once at the end instead of reporting
            // each sample.
            int worst = 0;
            for (std::size_t s = 0; s < ours.size(); ++s) {
                ASSERT_FALSE(floats[s].isEmpty());
                const auto* f = reinterpret_cast<const float*>(floats[s].constData());
                // Taken from our own output, so the short last strip is compared over its one row
                // only.
                const std::size_t pixelsInStrip = ours[s].size() / std::size_t(c.samples);
                for (std::size_t p = 0; p < pixelsInStrip; ++p) {
                    int expected[3];
                    if (c.samples == 1)
                        expected[0] = Curve(f[p]);
                    else
                        RgbOfXyz(f + 3 * p, expected);
                    for (int k = 0; k < c.samples; ++k) {
                        const int got = ours[s][p * std::size_t(c.samples) + std::size_t(k)];
                        worst = std::max(worst, std::abs(got - expected[k]));
                    }
                    if (!hasRaw)
                        continue;
                    // The closed formulas on the stored codes.
                    if (c.samples == 1) {
                        const std::uint16_t v = reinterpret_cast<const std::uint16_t*>(raw[s].constData())[p];
                        const int l = v & 0x7FFF;
                        // Code 0 is exactly black and not the tiny power the formula would give;
                        // the sign bit is applied after the power.
                        const double y = l ? std::pow(2.0, (l + 0.5) / 256 - 64) * (v & 0x8000 ? -1 : 1) : 0;
                        EXPECT_NEAR(ours[s][p], Curve(y), 1) << c.name << " code " << v;
                    } else {
                        const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(raw[s].constData())[p];
                        const int l = int(v >> 16) & 0x7FFF;
                        const double y = std::pow(2.0, (l + 0.5) / 256 - 64) * (v & 0x80000000u ? -1 : 1);
                        int rgb[3] = {0, 0, 0};
                        // Code 0 and negative luminances keep the black set above.
                        if (l != 0 && y > 0) {
                            // Eight bits each for u and v, in steps of 1/410, with half a step
                            // added to reach the middle of the interval.
                            const double u = ((v >> 8 & 0xFF) + 0.5) / 410, vv = ((v & 0xFF) + 0.5) / 410;
                            // CIE u'v' to xy. Codes 86 and 194 give about 0.334 for both, close to
                            // white. The denominator stays above 2 for all 8-bit codes, and yc
                            // stays above 0.
                            const double den = 6 * u - 16 * vv + 12, x = 9 * u / den, yc = 4 * vv / den;
                            const float xyz[3] = {float(x / yc * y), float(y), float((1 - x - yc) / yc * y)};
                            RgbOfXyz(xyz, rgb);
                        }
                        for (int k = 0; k < 3; ++k)
                            EXPECT_NEAR(ours[s][p * 3 + std::size_t(k)], rgb[k], 1) << c.name << " code " << v;
                    }
                }
            }
            // libtiff's floats lose a little precision on the way.
            EXPECT_LE(worst, 1) << c.name << (bigEndian ? " MM" : fillOrder2 ? " FillOrder 2" : " II");
        }
    }
}

TEST(TiffLogLuv, CutStripsGiveTheCompleteRowsOnly)
{
    LibtiffScratch scratch;
    std::mt19937 random(24);
    const std::uint32_t width = 19;
    const std::uint32_t height = 4;
    for (const LogCase& c : kCases) {
        const std::vector<float> pixels = RandomPixels(width * height, c.samples, random);
        // The rows per strip equal the height, so the file has a single strip and its first offset
        // and count cover all the coded data.
        const LibtiffFile file = WriteLog(scratch, c, width, height, height, pixels, false);
        // Taken out of the file so that a cut really ends the device, with no directory bytes
        // behind it to be read as codes.
        const QByteArray strip = file.bytes.mid(int(file.offsets[0]), int(file.counts[0]));
        const Directory d = LogDirectory(c, width, height, height, false);
        const int rowValues = int(width) * c.samples;
        const int asked = rowValues * int(height);
        // An ASSERT in this lambda leaves only the lambda, so the remaining cases still run.
        WithCodecOf(c, [&](auto* tag) {
            using C = std::remove_pointer_t<decltype(tag)>;
            std::vector<std::uint16_t> whole;
            OurSide<C> full(strip, d);
            ASSERT_EQ(full.ReadStripWords(0, whole, asked), asked);
            std::int64_t previous = 0;
            // Both ends count: no bytes at all, and the whole strip.
            for (int cut = 0; cut <= strip.size(); ++cut) {
                OurSide<C> ours(strip.left(cut), d);
                std::vector<std::uint16_t> got;
                const std::int64_t n = ours.ReadStripWords(0, got, asked);
                // Checked before the comparison below, which would otherwise run past the end of
                // the whole strip's values.
                ASSERT_LE(n, asked);
                // A row that lacks any of its bytes is not counted: with 19 RGB pixels the result
                // can only be 0, 57, 114, 171 or 228.
                ASSERT_EQ(n % rowValues, 0) << c.name << " cut " << cut;
                // One more byte must never lose a row that a shorter cut already gave.
                ASSERT_GE(n, previous);
                EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, whole.begin())) << c.name << " cut " << cut;
                previous = n;
            }
            // The last cut was the complete strip, so all rows must have arrived by then.
            EXPECT_EQ(previous, asked) << c.name;
        });
    }
}
