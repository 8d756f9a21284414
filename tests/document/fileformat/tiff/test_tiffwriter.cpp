// The TIFF writer end to end: a table of planes and save options written to
// files that libtiff must decode to exactly our samples (lossless) or close
// to them (JPEG), with the directory entries the options call for, no
// libtiff warning, tiffinfo and tiffcp accepting the files, and our own
// reader giving back the plane. Every kind of image asking for JPEG gets
// the compression its request announces; CMYK JPEG is decoded by libtiff's
// tools, and files of the earlier CMYK JPEG layout still read.

#include "TiffWriterTestSupport.h"

#include "kernel/IlvexApplication.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace TiffWriterTest;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-tiffwriter-test", .untranslated = true});

struct AppName {
    static constexpr const char* value = "TiffWriterTest";
};
using App = TestSupport::OfflineApplication<AppName>;
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<App>("doc_tiffwriter_test"));

struct Case {
    int model;
    DataStorage::ChannelType type;
    std::uint16_t compression;
    std::uint16_t planar;
    int division;
    std::uint16_t order;
    bool alpha;
    // What the file must say: the compression after the writer's choice.
    std::uint16_t stored;
};

std::string Name(const Case& c)
{
    return KindText(c.model, c.type) + "_c" + std::to_string(c.compression) + "_p" +
           std::to_string(c.planar) + "_d" + std::to_string(c.division) + (c.order == MM ? "_mm" : "_ii") +
           (c.alpha ? "_alpha" : "");
}

// Every compression, planar configuration, division, byte order, sample
// type, alpha and colour model appears, most of them with each other.
const Case kCases[] = {
    {Gray, U8, 1, 1, 0, II, false, 1},      {RGB, U8, 1, 2, 1, MM, true, 1},
    {CMYK, U16, 1, 1, 2, II, true, 1},      {Lab, F32, 1, 2, 2, MM, false, 1},
    {RGB, F32, 1, 1, 1, II, true, 1},       {Lab, U8, 1, 1, 0, MM, false, 1},
    {Gray, U16, 5, 2, 2, MM, true, 5},      {RGB, U8, 5, 1, 0, II, false, 5},
    {CMYK, U8, 5, 2, 1, MM, false, 5},      {Lab, U16, 5, 1, 2, II, true, 5},
    {RGB, U16, 5, 1, 1, MM, false, 5},      {Gray, F32, 5, 1, 1, II, false, 5},
    {Gray, U8, 8, 1, 1, MM, true, 8},       {RGB, U16, 8, 2, 2, II, true, 8},
    {CMYK, F32, 8, 1, 0, MM, true, 8},      {Lab, U8, 8, 2, 1, II, false, 8},
    {RGB, U8, 8, 1, 2, MM, false, 8},       {CMYK, U16, 8, 2, 0, II, false, 8},
    {Gray, U16, 32773, 1, 0, II, false, 32773}, {RGB, U8, 32773, 2, 2, MM, true, 32773},
    {CMYK, U8, 32773, 1, 1, II, true, 32773},   {Lab, U16, 32773, 2, 1, MM, true, 32773},
    {RGB, F32, 32773, 2, 0, II, false, 32773},  {Gray, U8, 32773, 1, 2, MM, false, 32773},
    // JPEG where the samples allow it, Deflate where they do not.
    {Gray, U8, 7, 1, 0, II, false, 7},      {RGB, U8, 7, 1, 1, MM, false, 7},
    {CMYK, U8, 7, 1, 2, II, false, 7},      {RGB, U8, 7, 1, 2, II, false, 7},
    {Lab, U8, 7, 1, 1, MM, false, 7},       {Gray, U8, 7, 1, 2, MM, false, 7},
    {RGB, U16, 7, 1, 0, II, false, 8},      {RGB, U8, 7, 1, 1, MM, true, 8},
    {Gray, F32, 7, 1, 2, MM, false, 8},
    // JPEG asked per channel is written interleaved.
    {CMYK, U8, 7, 2, 0, II, false, 7},      {RGB, U8, 7, 2, 1, MM, false, 7},
    {CMYK, U8, 7, 1, 1, MM, false, 7},
};

constexpr int W = 70, H = 45;

class TiffWriterMatrix : public ::testing::TestWithParam<Case> {
protected:
    QTemporaryDir dir;
};

TEST_P(TiffWriterMatrix, LibtiffAndOurReaderAgree)
{
    const Case c = GetParam();
    const bool jpeg = c.stored == 7;
    const DataStorage::PixelPlane plane = MakePlane(c.model, c.type, W, H, c.alpha, jpeg);
    SaveRequest r;
    r.compression = c.compression;
    r.planar = c.planar;
    r.division = c.division;
    r.byteOrder = c.order;
    r.alpha = c.alpha;
    const QString path = dir.filePath("out.tif");
    ASSERT_EQ(Save(plane, c.model, r, path), QString());

    const LibtiffMessages messages;
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    ASSERT_NE(tif, nullptr);
    EXPECT_EQ(TIFFIsBigEndian(tif) != 0, c.order == MM);
    const Decoded d = DecodeWithLibtiff(tif, true);
    ASSERT_TRUE(d.ok) << (LibtiffMessages::All().empty() ? std::string() : LibtiffMessages::All().front());
    const std::uint32_t colours = std::popcount(ModelMask(c.model));
    EXPECT_EQ(d.samples, colours + (c.alpha ? 1 : 0));
    EXPECT_EQ(d.bits, c.type == U8 ? 8 : c.type == U16 ? 16 : 32);
    EXPECT_EQ(d.format, c.type == F32 ? 3 : 1);
    EXPECT_EQ(d.compression, c.stored);
    EXPECT_EQ(d.planar, c.stored == 7 ? 1 : c.planar);
    const std::uint16_t photometric[] = {0, 1, std::uint16_t(jpeg ? 6 : 2), 5, 8};
    EXPECT_EQ(d.photometric, photometric[c.model]);
    EXPECT_EQ(TIFFIsTiled(tif) != 0, c.division == 2);
    std::uint16_t count = 0, *extra = nullptr;
    if (c.alpha) {
        ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &extra));
        ASSERT_EQ(count, 1);
        EXPECT_EQ(extra[0], EXTRASAMPLE_UNASSALPHA);
    } else {
        EXPECT_FALSE(TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &extra));
    }
    std::uint32_t iccLength = 0;
    void* icc = nullptr;
    EXPECT_TRUE(TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccLength, &icc));
    EXPECT_GT(iccLength, 128u);
    if (!jpeg)
        EXPECT_TRUE(d.paddingZero);

    const std::vector<double> expected = Expected(plane, c.alpha);
    ASSERT_EQ(d.values.size(), expected.size());
    if (jpeg) {
        // libtiff hands JPEG components of photometric other than YCbCr
        // back as coded, which for gray, CMYK and Lab are the samples.
        EXPECT_GT(Psnr(d.values, expected), 38.0);
    } else {
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!(d.values[i] == expected[i]) && !(std::isnan(d.values[i]) && std::isnan(expected[i])))
                ++wrong;
        EXPECT_EQ(wrong, 0u);
    }

    // IFD1: the thumbnail, deflated, within 256 x 256.
    ASSERT_TRUE(TIFFReadDirectory(tif));
    std::uint32_t subfile = 0, tw = 0, th = 0;
    std::uint16_t thumbCompression = 0;
    TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &subfile);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &th);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &thumbCompression);
    EXPECT_EQ(subfile, 1u);
    EXPECT_EQ(thumbCompression, COMPRESSION_ADOBE_DEFLATE);
    EXPECT_EQ(std::max(tw, th), std::uint32_t(W));
    const Decoded thumb = DecodeWithLibtiff(tif, false);
    EXPECT_TRUE(thumb.ok);
    EXPECT_EQ(thumb.samples, c.alpha ? 4 : 3);
    EXPECT_FALSE(TIFFReadDirectory(tif));
    TIFFClose(tif);
    for (const std::string& m : LibtiffMessages::All())
        ADD_FAILURE() << m;

    // libtiff's tools: tiffinfo and tiffdump accept the file, tiffcp copies
    // it without a word.
    const ToolRun info = RunTiffTool(QStringLiteral("tiffinfo"), {QStringLiteral("-D"), path});
    EXPECT_EQ(info.code, 0);
    // tiffinfo -D does not show subsampled YCbCr tiles (its tile row size
    // counts full chroma); it says so and goes on.
    if (jpeg && c.model == RGB && c.division == 2)
        EXPECT_EQ(info.err.trimmed(), QByteArray("Cannot display data: th * rowsize > tilesize"));
    else
        EXPECT_TRUE(info.err.isEmpty()) << info.err.toStdString();
    const ToolRun dump = RunTiffTool(QStringLiteral("tiffdump"), {path});
    EXPECT_EQ(dump.code, 0);
    EXPECT_TRUE(dump.out.contains("Compression (259) SHORT (3) 1<" + QByteArray::number(c.stored) + ">"))
        << dump.out.toStdString();
    const ToolRun copy = RunTiffTool(QStringLiteral("tiffcp"), {path, dir.filePath("copy.tif")});
    EXPECT_EQ(copy.code, 0);
    EXPECT_TRUE(copy.err.isEmpty()) << copy.err.toStdString();

    // Our reader (float Lab a and b come back from their centred form).
    QString error;
    const std::vector<double> ours = ReadOurs(path, plane, c.alpha, &error);
    ASSERT_EQ(ours.size(), expected.size()) << error.toStdString();
    const std::vector<double> original = PlaneValues(plane, c.alpha);
    if (jpeg) {
        std::vector<double> a(ours.size()), b(ours.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            a[i] = ours[i] * 255.0;
            b[i] = original[i] * 255.0;
        }
        EXPECT_GT(Psnr(a, b), 38.0);
    } else {
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < ours.size(); ++i)
            if (std::fabs(ours[i] - original[i]) > 1e-6)
                ++wrong;
        EXPECT_EQ(wrong, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TiffWriterMatrix, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return Name(info.param); });

std::string KindName(int model, DataStorage::ChannelType type, bool alpha, std::uint16_t planar)
{
    return KindText(model, type) + (alpha ? "_alpha" : "") + (planar == 2 ? "_planar" : "");
}

// Every kind of image asking for JPEG: the file holds JPEG for 8-bit
// colours without transparency (interleaved, also when asked per channel)
// and Deflate for the rest, as the request announces before the save;
// libtiff decodes the JPEG files to the samples and tiffcp copies them
// without a word.
TEST(TiffWriterJpegRequests, FileHoldsWhatTheRequestAnnounces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kind.tif");
    int kinds = 0, jpegFiles = 0;
    for (int model : {Gray, RGB, CMYK, Lab})
        for (DataStorage::ChannelType type : {U8, U16, F32})
            for (bool alpha : {false, true})
                for (std::uint16_t planar : {std::uint16_t(1), std::uint16_t(2)}) {
                    const std::string name = KindName(model, type, alpha, planar);
                    const DataStorage::PixelPlane plane = MakePlane(model, type, 40, 20, alpha, true);
                    SaveRequest r;
                    r.compression = 7;
                    r.planar = planar;
                    r.alpha = alpha;
                    Announced announced;
                    ASSERT_EQ(Save(plane, model, r, path, &announced), QString()) << name;
                    const bool jpeg = type == U8 && !alpha;
                    const std::vector<Directory> directories = Directories(ReadFileBytes(path));
                    ASSERT_FALSE(directories.empty()) << name;
                    const Entry* compression = directories[0].Find(259);
                    const Entry* planarEntry = directories[0].Find(284);
                    ASSERT_TRUE(compression && planarEntry) << name;
                    EXPECT_EQ(compression->value, jpeg ? 7u : 8u) << name;
                    EXPECT_EQ(planarEntry->value, jpeg ? 1u : planar) << name;
                    EXPECT_EQ(announced.compression, compression->value) << name;
                    EXPECT_EQ(announced.planar, planarEntry->value) << name;
                    ++kinds;
                    if (!jpeg)
                        continue;
                    ++jpegFiles;
                    {
                        const LibtiffMessages messages;
                        TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
                        ASSERT_NE(tif, nullptr) << name;
                        const Decoded d = DecodeWithLibtiff(tif, true);
                        TIFFClose(tif);
                        EXPECT_TRUE(d.ok) << name;
                        EXPECT_GT(Psnr(d.values, Expected(plane, false)), 38.0) << name;
                        for (const std::string& m : LibtiffMessages::All())
                            ADD_FAILURE() << name << ": " << m;
                    }
                    const ToolRun copy = RunTiffTool(QStringLiteral("tiffcp"),
                                                     {QStringLiteral("-c"), QStringLiteral("none"), path,
                                                      dir.filePath("copy.tif")});
                    EXPECT_EQ(copy.code, 0) << name;
                    EXPECT_TRUE(copy.err.isEmpty()) << name << ": " << copy.err.toStdString();
                }
    EXPECT_EQ(kinds, 48);
    EXPECT_EQ(jpegFiles, 8);
}

// CMYK JPEG as libtiff's tools see it, in one strip, strips and tiles:
// four full-resolution components without YCbCr entries, tiffinfo -D shows
// every block without a word, and tiffcp -c none decodes the source's
// samples within JPEG tolerance.
TEST(TiffWriterCmykJpeg, LibtiffToolsDecodeTheSource)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cmyk.tif"), plain = dir.filePath("plain.tif");
    const DataStorage::PixelPlane plane = MakePlane(CMYK, U8, W, H, false, true);
    const std::vector<double> expected = Expected(plane, false);
    for (int division : {0, 1, 2}) {
        SaveRequest r;
        r.compression = 7;
        r.division = division;
        ASSERT_EQ(Save(plane, CMYK, r, path), QString()) << division;
        const std::vector<Directory> directories = Directories(ReadFileBytes(path));
        ASSERT_FALSE(directories.empty());
        EXPECT_EQ(directories[0].Find(262)->value, 5u);
        EXPECT_EQ(directories[0].Find(530), nullptr) << "YCbCrSubSampling, division " << division;
        EXPECT_EQ(directories[0].Find(532), nullptr) << "ReferenceBlackWhite, division " << division;

        const ToolRun info = RunTiffTool(QStringLiteral("tiffinfo"), {QStringLiteral("-D"), path});
        EXPECT_EQ(info.code, 0) << division;
        EXPECT_TRUE(info.err.isEmpty()) << division << ": " << info.err.toStdString();
        EXPECT_TRUE(info.out.contains("Photometric Interpretation: separated")) << info.out.toStdString();
        const ToolRun copy = RunTiffTool(QStringLiteral("tiffcp"),
                                         {QStringLiteral("-c"), QStringLiteral("none"), path, plain});
        EXPECT_EQ(copy.code, 0) << division;
        EXPECT_TRUE(copy.err.isEmpty()) << division << ": " << copy.err.toStdString();

        const LibtiffMessages messages;
        TIFF* tif = TIFFOpen(plain.toLocal8Bit().constData(), "r");
        ASSERT_NE(tif, nullptr);
        const Decoded d = DecodeWithLibtiff(tif, false);
        TIFFClose(tif);
        ASSERT_TRUE(d.ok) << division;
        EXPECT_EQ(d.compression, 1);
        EXPECT_EQ(d.samples, 4);
        ASSERT_EQ(d.values.size(), expected.size());
        double worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::fabs(d.values[i] - expected[i]));
        EXPECT_LE(worst, 12.0) << division;
        EXPECT_GT(Psnr(d.values, expected), 38.0) << division;
        EXPECT_TRUE(LibtiffMessages::All().empty());
    }
}

// libjpeg's stream of interleaved CMYK rows in the earlier layout: YCCK,
// C and K at 2 x 2, the Adobe segment with transform 2; the tables go into
// their own stream, the strip is abbreviated (as the writer made them).
struct EarlierStreams {
    QByteArray tables, strip;
};

EarlierStreams EarlierYcck(const std::vector<std::uint8_t>& cmyk, int width, int height)
{
    EarlierStreams out;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, 90, TRUE);
    const auto take = [](unsigned char*& bytes, unsigned long& size) {
        QByteArray a(reinterpret_cast<const char*>(bytes), int(size));
        std::free(bytes);
        bytes = nullptr;
        size = 0;
        return a;
    };
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &bytes, &size);
    jpeg_write_tables(&cinfo);
    out.tables = take(bytes, size);
    jpeg_mem_dest(&cinfo, &bytes, &size);
    jpeg_start_compress(&cinfo, FALSE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(cmyk.data() + std::size_t(cinfo.next_scanline) * width * 4);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    out.strip = take(bytes, size);
    jpeg_destroy_compress(&cinfo);
    return out;
}

TEST(TiffWriterCmykJpeg, EarlierYcckLayoutStillReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("earlier.tif");
    const DataStorage::PixelPlane plane = MakePlane(CMYK, U8, W, H, false, true);
    const std::vector<double> source = Expected(plane, false);
    std::vector<std::uint8_t> cmyk(source.size());
    for (std::size_t i = 0; i < source.size(); ++i)
        cmyk[i] = std::uint8_t(source[i]);
    const EarlierStreams streams = EarlierYcck(cmyk, W, H);
    ASSERT_TRUE(streams.strip.contains("Adobe"));
    {
        TIFF* out = TIFFOpen(path.toLocal8Bit().constData(), "w");
        ASSERT_NE(out, nullptr);
        TIFFSetField(out, TIFFTAG_IMAGEWIDTH, std::uint32_t(W));
        TIFFSetField(out, TIFFTAG_IMAGELENGTH, std::uint32_t(H));
        TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, std::uint32_t(H));
        TIFFSetField(out, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
        TIFFSetField(out, TIFFTAG_JPEGTABLES, std::uint32_t(streams.tables.size()), streams.tables.constData());
        ASSERT_EQ(TIFFWriteRawStrip(out, 0, const_cast<char*>(streams.strip.constData()), streams.strip.size()),
                  streams.strip.size());
        TIFFClose(out);
    }
    const std::vector<Directory> directories = Directories(ReadFileBytes(path));
    ASSERT_EQ(directories.size(), 1u);
    ASSERT_NE(directories[0].Find(530), nullptr);
    ASSERT_NE(directories[0].Find(347), nullptr);

    QString error;
    const std::vector<double> ours = ReadOurs(path, plane, false, &error);
    ASSERT_EQ(ours.size(), source.size()) << error.toStdString();
    const std::vector<double> original = PlaneValues(plane, false);
    std::vector<double> a(ours.size()), b(ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        a[i] = ours[i] * 255.0;
        b[i] = original[i] * 255.0;
    }
    EXPECT_GT(Psnr(a, b), 36.0);
}

} // namespace
