// The TIFF JPEG encoder: quantisation tables against libjpeg's
// jpeg_set_quality, the JPEGTables stream against libjpeg's standard Huffman
// tables, strips decoded by libjpeg and by djpeg once the tables are put in
// front, the exact bits of a flat block, and the block coder against its
// reference form byte for byte.

#include "JpegTestWriter.h"

#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/codecs/tiff/TiffJpegEncoder.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelTypes.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using Ilvex::Document::FileFormat::Codecs::TiffJpegCodec;
namespace Testing = Ilvex::Document::FileFormat::Codecs::Testing;

namespace {

struct Strip {
    QByteArray tables;
    QByteArray data;
};

// One strip of rows x width pixels of n interleaved bytes through the codec.
Strip Encode(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t rows, std::uint32_t n,
             int quality, int colorSpace, bool subsample)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TiffFileStruct tiff(&buffer, 0x4949);
    tiff.imageWidth = width;
    tiff.imageLength = rows;
    tiff.rowsPerStrip = rows;
    tiff.samplesPerPixel = n;
    tiff.bitsPerSample = 8;
    tiff.planarConfig = 1;
    tiff.saveColorSpace = colorSpace;
    tiff.ycbcrSubsamplingH = tiff.ycbcrSubsamplingV = subsample ? 2 : 1;
    auto codec = std::make_shared<TiffJpegCodec>(&tiff, quality);
    tiff.SetCodec(codec);
    Strip s;
    s.tables = BuildJpegTables(*codec);
    codec->BeginStrip(rows);
    for (std::uint32_t y = 0; y < rows; ++y)
        tiff.EncodeBytes(pixels.data() + std::size_t(y) * width * n, std::int32_t(width * n));
    codec->Finish();
    s.data = bytes;
    return s;
}

// The tables stream without its EOI, then the strip without its SOI: an
// interchange-format stream.
QByteArray Joined(const Strip& s)
{
    return s.tables.left(s.tables.size() - 2) + s.data.mid(2);
}

std::vector<std::uint8_t> Smooth(std::uint32_t w, std::uint32_t h, std::uint32_t n)
{
    std::vector<std::uint8_t> p(std::size_t(w) * h * n);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (std::uint32_t c = 0; c < n; ++c)
                p[(std::size_t(y) * w + x) * n + c] =
                    std::uint8_t(128 + 90 * std::sin(0.09 * x + c) * std::cos(0.07 * y - 0.5 * c));
    return p;
}

struct LibjpegImage {
    std::uint32_t width = 0, height = 0, components = 0;
    std::vector<std::uint8_t> pixels;
    bool ok = false;
};

LibjpegImage DecodeWithLibjpeg(const QByteArray& jpeg)
{
    LibjpegImage out;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    // Errors end the test program through exit(); the streams here are
    // expected to decode.
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()), unsigned(jpeg.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return out;
    }
    jpeg_start_decompress(&cinfo);
    out.width = cinfo.output_width;
    out.height = cinfo.output_height;
    out.components = std::uint32_t(cinfo.output_components);
    out.pixels.resize(std::size_t(out.width) * out.height * out.components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.pixels.data() + std::size_t(cinfo.output_scanline) * out.width * out.components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    out.ok = err.num_warnings == 0;
    jpeg_destroy_decompress(&cinfo);
    return out;
}

double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    const double mse = sum / double(a.size());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

class TiffJpegQuality : public ::testing::TestWithParam<int> {};

TEST_P(TiffJpegQuality, TablesEqualLibjpegScaling)
{
    const int q = GetParam();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TiffFileStruct tiff(&buffer, 0x4949);
    tiff.imageWidth = tiff.imageLength = tiff.rowsPerStrip = 16;
    tiff.samplesPerPixel = 3;
    tiff.bitsPerSample = 8;
    const TiffJpegCodec codec(&tiff, q);

    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, q <= 0 ? 1 : q, TRUE);
    for (int t = 0; t < 2; ++t)
        for (int n = 0; n < 64; ++n)
            EXPECT_EQ(codec.QuantTable(t)[JpegTest::kZigzag[n]], cinfo.quant_tbl_ptrs[t]->quantval[n])
                << "table " << t << " natural " << n;

    // The JPEGTables stream: SOI, DQT 0 and 1 (8-bit), DHT DC 0, AC 0,
    // DC 1, AC 1 holding libjpeg's standard tables, EOI.
    const QByteArray tables = BuildJpegTables(codec);
    const auto* p = reinterpret_cast<const std::uint8_t*>(tables.constData());
    std::size_t at = 0;
    const auto word = [&](std::size_t i) { return unsigned(p[i] << 8 | p[i + 1]); };
    ASSERT_EQ(word(0), 0xFFD8u);
    at = 2;
    for (int t = 0; t < 2; ++t) {
        ASSERT_EQ(word(at), 0xFFDBu);
        ASSERT_EQ(word(at + 2), 67u);
        EXPECT_EQ(p[at + 4], t);
        for (int z = 0; z < 64; ++z)
            EXPECT_EQ(p[at + 5 + z], codec.QuantTable(t)[z]);
        at += 2 + 67;
    }
    const std::pair<int, JHUFF_TBL*> huffman[] = {{0x00, cinfo.dc_huff_tbl_ptrs[0]},
                                                  {0x10, cinfo.ac_huff_tbl_ptrs[0]},
                                                  {0x01, cinfo.dc_huff_tbl_ptrs[1]},
                                                  {0x11, cinfo.ac_huff_tbl_ptrs[1]}};
    for (const auto& [classId, table] : huffman) {
        ASSERT_EQ(word(at), 0xFFC4u);
        int total = 0;
        for (int i = 1; i <= 16; ++i)
            total += table->bits[i];
        ASSERT_EQ(word(at + 2), unsigned(3 + 16 + total));
        EXPECT_EQ(p[at + 4], classId);
        for (int i = 1; i <= 16; ++i)
            EXPECT_EQ(p[at + 4 + i], table->bits[i]);
        for (int i = 0; i < total; ++i)
            EXPECT_EQ(p[at + 21 + i], table->huffval[i]);
        at += 2 + word(at + 2);
    }
    EXPECT_EQ(word(at), 0xFFD9u);
    EXPECT_EQ(at + 2, std::size_t(tables.size()));
    jpeg_destroy_compress(&cinfo);
}

INSTANTIATE_TEST_SUITE_P(Qualities, TiffJpegQuality, ::testing::Values(0, 1, 25, 50, 75, 90, 100));

struct StripCase {
    const char* name;
    std::uint32_t width, rows, components;
    int colorSpace;
    bool subsample;
};

class TiffJpegStrip : public ::testing::TestWithParam<StripCase> {};

// Odd sizes give partial MCUs at the right and at the bottom; 17 rows with
// 2 x 2 sampling are two MCU rows, the second from one new row.
TEST_P(TiffJpegStrip, DecodesInLibjpegAndDjpeg)
{
    const StripCase c = GetParam();
    const std::vector<std::uint8_t> pixels = Smooth(c.width, c.rows, c.components);
    const Strip s = Encode(pixels, c.width, c.rows, c.components, 90, c.colorSpace, c.subsample);
    const QByteArray jpeg = Joined(s);
    const LibjpegImage image = DecodeWithLibjpeg(jpeg);
    ASSERT_TRUE(image.ok);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.rows);
    ASSERT_EQ(image.components, c.components);
    // YCbCr comes back as RGB; CMYK and Lab come back as stored.
    EXPECT_GT(Psnr(image.pixels, pixels), 38.0);

    QTemporaryDir dir;
    const QString path = dir.filePath("strip.jpg");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg);
    f.close();
    QProcess djpeg;
    djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), path});
    ASSERT_TRUE(djpeg.waitForFinished(20000));
    EXPECT_EQ(djpeg.exitCode(), 0);
    EXPECT_TRUE(djpeg.readAllStandardError().isEmpty());
    const QByteArray pnm = djpeg.readAllStandardOutput();
    if (c.components != 4) {
        const QByteArray header = (c.components == 1 ? QByteArray("P5\n") : QByteArray("P6\n")) +
                                  QByteArray::number(c.width) + " " + QByteArray::number(c.rows) + "\n255\n";
        ASSERT_TRUE(pnm.startsWith(header));
        std::vector<std::uint8_t> body(pnm.begin() + header.size(), pnm.end());
        EXPECT_EQ(body, image.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffJpegStrip,
                         ::testing::Values(StripCase{"rgb_17_rows", 37, 17, 3, ColorSpace_RGB, true},
                                           StripCase{"rgb_wide", 130, 16, 3, ColorSpace_RGB, true},
                                           StripCase{"gray", 41, 23, 1, ColorSpace_Gray, false},
                                           // Subsampling asked for CMYK is not taken.
                                           StripCase{"cmyk", 29, 18, 4, ColorSpace_CMYK, true},
                                           StripCase{"lab_like", 20, 9, 3, ColorSpace_LAB, false}),
                         [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

TEST(TiffJpegEncoder, FlatGrayCodesOnlyZeroDcAndEndOfBlock)
{
    // Two blocks of 128: DC size 0 ("00" in K.3) and end of block ("1010"
    // in K.5) each, padded with ones: 0010 1000 1010 1111.
    const std::vector<std::uint8_t> pixels(16 * 8, 128);
    const Strip s = Encode(pixels, 16, 8, 1, 75, ColorSpace_Gray, false);
    const QByteArray expectedTail = QByteArray::fromHex("28AFFFD9");
    EXPECT_TRUE(s.data.endsWith(expectedTail)) << s.data.toHex().toStdString();
    // SOI, SOF0 (length 11), SOS (length 8), then the entropy-coded bytes.
    EXPECT_EQ(s.data.size(), 2 + 2 + 11 + 2 + 8 + 4);
    EXPECT_TRUE(s.data.startsWith(QByteArray::fromHex("FFD8FFC0000B080008001001011100FFDA0008010100003F00")));
}

// What libtiff reads for a photometric other than YCbCr: every component
// 1 x 1, no colour transform. CMYK carries no Adobe segment (as libtiff's
// own files); Lab carries one with transform 0, so that a reader guessing
// from the markers does not take it for YCbCr. libjpeg, told nothing else,
// gives back the coded bytes.
TEST(TiffJpegEncoder, CmykAndLabAreStoredUntransformedAtFullResolution)
{
    struct Case {
        const char* name;
        std::uint32_t n;
        int colorSpace;
        bool adobe;
        J_COLOR_SPACE libjpegSpace;
    } cases[] = {{"cmyk", 4, ColorSpace_CMYK, false, JCS_CMYK}, {"lab", 3, ColorSpace_LAB, true, JCS_RGB}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> pixels = Smooth(24, 16, c.n);
        const Strip s = Encode(pixels, 24, 16, c.n, 90, c.colorSpace, true);
        const QByteArray app14 = QByteArray::fromHex("FFEE000E") + "Adobe" + QByteArray::fromHex("00640000000000");
        EXPECT_EQ(s.data.mid(2, app14.size()) == app14, c.adobe) << c.name;
        EXPECT_EQ(s.data.indexOf("Adobe") != -1, c.adobe) << c.name;
        // SOF0 components: id, 1 x 1, quantisation table 0; SOS: tables 0.
        QByteArray frame, scan;
        for (std::uint32_t i = 0; i < c.n; ++i) {
            frame += char(i + 1) + QByteArray::fromHex("1100");
            scan += char(i + 1) + QByteArray::fromHex("00");
        }
        EXPECT_NE(s.data.indexOf(QByteArray::fromHex("0800100018") + char(c.n) + frame), -1) << c.name;
        EXPECT_NE(s.data.indexOf(char(c.n) + scan + QByteArray::fromHex("003F00")), -1) << c.name;

        const QByteArray jpeg = Joined(s);
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()), unsigned(jpeg.size()));
        ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
        EXPECT_EQ(cinfo.jpeg_color_space, c.libjpegSpace) << c.name;
        for (int i = 0; i < cinfo.num_components; ++i) {
            EXPECT_EQ(cinfo.comp_info[i].h_samp_factor, 1) << c.name;
            EXPECT_EQ(cinfo.comp_info[i].v_samp_factor, 1) << c.name;
        }
        jpeg_destroy_decompress(&cinfo);
        const LibjpegImage image = DecodeWithLibjpeg(jpeg);
        ASSERT_TRUE(image.ok);
        EXPECT_GT(Psnr(image.pixels, pixels), 38.0) << c.name;
    }
}

TEST(TiffJpegEncoder, RefusesSamplesItCannotCode)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TiffFileStruct tiff(&buffer, 0x4949);
    tiff.imageWidth = tiff.imageLength = tiff.rowsPerStrip = 16;
    for (const auto& [samples, bits] : {std::pair{2u, 8u}, {3u, 16u}, {5u, 8u}}) {
        tiff.samplesPerPixel = samples;
        tiff.bitsPerSample = bits;
        EXPECT_THROW(TiffJpegCodec(&tiff, 90), FileFormatError) << samples << " x " << bits;
    }
}

// The block coder: the band-at-a-time form (AVX2 colour conversion,
// transform and quantisation where the processor has them, the SSE2 forms
// elsewhere, a 64-bit bit buffer) writes the same strips byte for byte as
// the first, one-MCU-at-a-time form kept as its reference. Seeded pictures
// biased to the edges: flat black and white, extreme checkerboards (the
// largest coefficients), noise, sparse spikes and gradients, odd widths and
// row counts (partial MCUs at the right and at the bottom), every layout the
// encoder writes and qualities from 1 to 100; a wide noisy strip makes more
// than the coder's 64 KiB chunk in one band.

enum Picture { Black, White, Checker, Noise, Spikes, Gradient, Mixed };

std::vector<std::uint8_t> MakePicture(Picture kind, std::uint32_t w, std::uint32_t h, std::uint32_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> p(std::size_t(w) * h * n);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (std::uint32_t c = 0; c < n; ++c) {
                int v = 0;
                switch (kind) {
                case Black: v = 0; break;
                case White: v = 255; break;
                case Checker: v = (x + y + c) % 2 ? 255 : 0; break;
                case Noise: v = byte(random); break;
                case Spikes: v = byte(random) < 8 ? (byte(random) & 1) * 255 : 128; break;
                case Gradient: v = int((x * 7 + y * 3 + c * 50) % 256); break;
                case Mixed: {
                    // Flat, extreme and noisy patches side by side.
                    const std::uint32_t patch = (x / 11 + y / 5) % 4;
                    v = patch == 0 ? 255 : patch == 1 ? 0 : patch == 2 ? byte(random) : int(x * 255 / (w ? w : 1));
                }
                }
                p[(std::size_t(y) * w + x) * n + c] = std::uint8_t(v);
            }
    return p;
}

struct CoderLayout {
    const char* name;
    std::uint32_t n;
    int colorSpace;
    bool subsample;
};

const CoderLayout kLayouts[] = {
    {"rgb_2x2", 3, ColorSpace_RGB, true},   {"rgb_1x1", 3, ColorSpace_RGB, false}, {"gray", 1, ColorSpace_Gray, false},
    {"cmyk", 4, ColorSpace_CMYK, false},    {"lab", 3, ColorSpace_LAB, false},
};

struct StripSize {
    std::uint32_t width, rows;
};

const StripSize kSizes[] = {{1, 1}, {7, 9}, {16, 16}, {17, 33}, {33, 8}, {64, 17}};

class JpegBlocks : public ::testing::Test {
protected:
    void TearDown() override
    {
        Testing::useReferenceJpegBlocks(false);
        DataStorage::Testing::allowWideRows(true);
    }

    // The strip from the reference coder, then from the band coder on both
    // forms of the processor's transform.
    void ExpectSame(const std::vector<std::uint8_t>& pixels, std::uint32_t w, std::uint32_t h, const CoderLayout& layout,
                    int quality, const std::string& what)
    {
        Testing::useReferenceJpegBlocks(true);
        const QByteArray reference =
            Encode(pixels, w, h, layout.n, quality, layout.colorSpace, layout.subsample).data;
        Testing::useReferenceJpegBlocks(false);
        for (bool wide : {true, false}) {
            DataStorage::Testing::allowWideRows(wide);
            const QByteArray fast = Encode(pixels, w, h, layout.n, quality, layout.colorSpace, layout.subsample).data;
            ASSERT_EQ(fast.size(), reference.size()) << what << (wide ? " wide" : " narrow");
            ASSERT_TRUE(fast == reference) << what << (wide ? " wide" : " narrow");
        }
        DataStorage::Testing::allowWideRows(true);
    }
};

TEST_F(JpegBlocks, BandCoderWritesTheReferenceBytes)
{
    unsigned seed = 7;
    for (const CoderLayout& layout : kLayouts)
        for (const StripSize& size : kSizes)
            for (Picture kind : {Black, White, Checker, Noise, Spikes, Gradient, Mixed})
                for (int quality : {1, 50, 90, 100}) {
                    const std::vector<std::uint8_t> pixels = MakePicture(kind, size.width, size.rows, layout.n, ++seed);
                    ExpectSame(pixels, size.width, size.rows, layout, quality,
                               std::string(layout.name) + " " + std::to_string(size.width) + "x" +
                                   std::to_string(size.rows) + " picture " + std::to_string(int(kind)) + " q" +
                                   std::to_string(quality));
                }
}

// A band of noise at quality 100 codes to far more than the coder's chunk,
// and a strip of several bands carries the predictors and the bits held
// from one band to the next.
TEST_F(JpegBlocks, LongBandsAndManyBandsWriteTheReferenceBytes)
{
    for (const CoderLayout& layout : kLayouts) {
        const std::vector<std::uint8_t> noise = MakePicture(Noise, 3001, 21, layout.n, 99);
        ExpectSame(noise, 3001, 21, layout, 100, std::string(layout.name) + " long band");
        const std::vector<std::uint8_t> mixed = MakePicture(Mixed, 45, 71, layout.n, 100);
        ExpectSame(mixed, 45, 71, layout, 75, std::string(layout.name) + " many bands");
    }
}

} // namespace
