// The TIFF writer end to end: a table of planes and save options written to
// files that libtiff must decode to exactly our samples (lossless) or close
// to them (JPEG), with the directory entries the options call for, no
// libtiff warning, tiffinfo and tiffcp accepting the files, and our own
// reader giving back the plane.

#include "TiffWriterTestSupport.h"

#include "kernel/IlvexApplication.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

constexpr auto U8 = DataStorage::ChannelType_UInt8;
constexpr auto U16 = DataStorage::ChannelType_UInt16;
constexpr auto F32 = DataStorage::ChannelType_Float;
constexpr int Gray = ColorSpace_Gray, RGB = ColorSpace_RGB, CMYK = ColorSpace_CMYK, Lab = ColorSpace_LAB;
constexpr std::uint16_t II = 0x4949, MM = 0x4D4D;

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
    const char* models[] = {"", "gray", "rgb", "cmyk", "lab"};
    const char* types[] = {"", "u8", "u16", "f32"};
    return std::string(models[c.model]) + "_" + types[-c.type] + "_c" + std::to_string(c.compression) + "_p" +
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
    {CMYK, U8, 7, 2, 0, II, false, 8},      {Gray, F32, 7, 1, 2, MM, false, 8},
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
    if (jpeg && c.model == CMYK) {
        // libtiff takes JPEG with subsampled luma only for YCbCr; the file
        // keeps the layout (YCCK, 2 x 2) and our reader reads it below.
        ASSERT_FALSE(d.ok);
        ASSERT_FALSE(LibtiffMessages::All().empty());
        EXPECT_NE(LibtiffMessages::All().front().find("sampling factors"), std::string::npos);
        TIFFClose(tif);
        QString error;
        const std::vector<double> ours = ReadOurs(path, plane, false, &error);
        ASSERT_FALSE(ours.empty()) << error.toStdString();
        const std::vector<double> original = PlaneValues(plane, false);
        std::vector<double> a(ours.size()), b(ours.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            a[i] = ours[i] * 255.0;
            b[i] = original[i] * 255.0;
        }
        EXPECT_GT(Psnr(a, b), 38.0);
        return;
    }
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
        // back as coded; for Lab that is the YCbCr the encoder made.
        if (c.model != Lab)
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

} // namespace
