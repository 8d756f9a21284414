// The demosaicing operations: invariants on flat, uniform and row-periodic
// mosaics (no seam between the X-Trans passes nor at the ring boundaries),
// thread-count independence, the size limits, cancel, the SuperCCD grid
// from a faked sensor through the resample, and the quality on sample
// photos against a bilinear baseline, with OpenCV's edge-aware (16-bit)
// and VNG (8-bit) Bayer demosaics reported beside ours.

#include "DemosaicSupport.h"
#include "RawTestSupport.h"

#include "fileformat/ImageToolSupport.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/raw/RawDemosaic.h"

#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "datastorage/base/jobs/Progress.h"

#include <opencv2/imgproc.hpp>

#include <QTemporaryDir>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <iomanip>
#include <cstring>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace DemosaicTest;

namespace {

void Demosaic(DataStorage::PixelPlane& plane, const Mosaic& m, DataStorage::ProgressData* progress = nullptr)
{
    switch (m.kind) {
    case Kind::Bayer: RawDeMosaicBayer(plane, m.pattern, progress); break;
    case Kind::XTrans: RawDeMosaicXTrans(plane, m.pattern, progress); break;
    case Kind::SuperCcd: RawDeMosaicSuperCCD(plane, m.pattern, progress); break;
    case Kind::Gcmy: RawDeMosaicGMCY(plane, m.pattern, progress); break;
    }
}

std::vector<Mosaic> AllMosaics()
{
    return {BayerMosaic("RGGB"), BayerMosaic("GRBG"), BayerMosaic("GBRG"), BayerMosaic("BGGR"),
            XTransMosaic(),      SuperCcdMosaic(),    GcmyMosaic()};
}

Image Develop(const Image& truth, const Mosaic& m)
{
    DataStorage::PixelPlane plane = MosaicPlane(truth, m);
    Demosaic(plane, m);
    return PlaneImage(plane, m);
}

QString Sample(const char* name)
{
    return QString::fromUtf8(ILVEX_SAMPLES_DIR) + "/" + name;
}

} // namespace

TEST(Demosaic, FlatAndUniformMosaicsStayFlatAndUniform)
{
    const float colour[3] = {0.2f, 0.5f, 0.7f};
    for (const Mosaic& m : AllMosaics())
        for (int w = 8; w <= 24; ++w)
            for (int h = 8; h <= 24; ++h) {
                SCOPED_TRACE(m.name + " " + std::to_string(w) + "x" + std::to_string(h));
                const Image grey = Develop(Generated(w, h, m.comps(), [](int, int, int) { return 0.5f; }), m);
                for (float v : grey.px)
                    ASSERT_FLOAT_EQ(v, 0.5f);

                Image uniform = Generated(w, h, 3, [&](int, int, int c) { return colour[c]; });
                if (m.kind == Kind::Gcmy)
                    uniform = ToGcmy(uniform);
                const Image got = Develop(uniform, m);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < m.comps(); ++c) {
                            ASSERT_NEAR(got.at(x, y, c), uniform.at(x, y, c), 2e-6f) << x << "," << y << " c" << c;
                        }
            }
}

// A mosaic whose rows repeat with the pattern's row period must give rows
// with the same period: the X-Trans passes meet between rows 5 and 6 and
// the row rings wrap every 16 rows, neither may leave a seam.
TEST(Demosaic, RowPeriodicMosaicsGiveRowPeriodicResults)
{
    for (const Mosaic& m : AllMosaics()) {
        if (m.kind == Kind::SuperCcd)
            continue; // its first rows take their pairs from their own row
        const int period = m.kind == Kind::XTrans ? 6 : 2;
        for (int w : {21, 24}) {
            SCOPED_TRACE(m.name + " width " + std::to_string(w));
            Image truth = Generated(w, 40, 3, [](int x, int, int c) {
                return 0.5f + 0.3f * std::sin(0.4f * float(x) + 1.3f * float(c));
            });
            if (m.kind == Kind::Gcmy)
                truth = ToGcmy(truth);
            const Image got = Develop(truth, m);
            for (int y = 0; y + period < got.height; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < got.comps; ++c)
                        ASSERT_NEAR(got.at(x, y, c), got.at(x, y + period, c), 1e-6f)
                            << "rows " << y << " and " << y + period << ", column " << x;
        }
    }
}

TEST(Demosaic, ResultsDoNotDependOnTheThreadCount)
{
    const Image truth = PhotoCrop(Sample("coffee.png"), 100, 80, 150, 140);
    for (const Mosaic& m : AllMosaics()) {
        SCOPED_TRACE(m.name);
        const Image source = m.kind == Kind::Gcmy ? ToGcmy(truth) : truth;
        const int saved = MT::Testing::setReportedHardwareThreads(1);
        const Image one = Develop(source, m);
        MT::Testing::setReportedHardwareThreads(8);
        const Image many = Develop(source, m);
        MT::Testing::setReportedHardwareThreads(unsigned(saved));
        ASSERT_EQ(one.px.size(), many.px.size());
        EXPECT_EQ(std::memcmp(one.px.data(), many.px.data(), one.px.size() * sizeof(float)), 0);
    }
}

TEST(Demosaic, TooSmallPlanesAndShortPatternsAreLeftUnchanged)
{
    struct Case {
        Mosaic m;
        int w, h;
        bool changed;
    };
    QByteArray shortBayer = BayerMosaic("RGGB").pattern.left(15);
    const std::vector<Case> cases = {
        {BayerMosaic("RGGB"), 8, 7, false},  {BayerMosaic("RGGB"), 7, 8, false},
        {BayerMosaic("RGGB"), 8, 8, true},   {{Kind::Bayer, shortBayer, "short"}, 8, 8, false},
        {XTransMosaic(), 12, 7, false},      {XTransMosaic(), 7, 12, false},
        {XTransMosaic(), 8, 8, true},        {{Kind::XTrans, XTransMosaic().pattern.left(35), "short"}, 8, 8, false},
        {GcmyMosaic(), 9, 7, false},         {GcmyMosaic(), 7, 9, false},
        {GcmyMosaic(), 8, 8, true},          {SuperCcdMosaic(), 9, 5, false},
        {SuperCcdMosaic(), 7, 9, false},     {SuperCcdMosaic(), 8, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m.name + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        Image truth = PhotoCrop(Sample("chelsea.png"), 200, 100, c.w, c.h);
        if (c.m.kind == Kind::Gcmy)
            truth = ToGcmy(truth);
        DataStorage::PixelPlane plane = MosaicPlane(truth, c.m);
        const Image before = PlaneImage(plane, c.m);
        Demosaic(plane, c.m);
        const Image after = PlaneImage(plane, c.m);
        EXPECT_EQ(before.px != after.px, c.changed);
    }
    for (ISize size : {ISize(7, 9), ISize(9, 5)}) {
        DataStorage::PixelPlane plane(kRgbMask, DataStorage::ChannelType_Float, size);
        RawSuperCCDResample(plane, nullptr);
        EXPECT_EQ(plane.width(), size.width);
        EXPECT_EQ(plane.height(), size.height);
    }
}

TEST(Demosaic, CancelThrowsAndRestoresTheStageDepth)
{
    const Image truth = PhotoCrop(Sample("coffee.png"), 0, 0, 16, 12);
    for (const Mosaic& m : AllMosaics()) {
        SCOPED_TRACE(m.name);
        DataStorage::PixelPlane plane = MosaicPlane(m.kind == Kind::Gcmy ? ToGcmy(truth) : truth, m);
        DataStorage::ProgressData progress;
        progress.cancel = true;
        bool thrown = false;
        try {
            Demosaic(plane, m, &progress);
        } catch (const FileFormatError& e) {
            thrown = true;
            EXPECT_EQ(e.Message(), QStringLiteral("Canceled by user"));
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(progress.stageDepth(), 0);
    }
    DataStorage::PixelPlane plane(kRgbMask, DataStorage::ChannelType_Float, ISize(10, 10));
    DataStorage::ProgressData progress;
    progress.cancel = true;
    EXPECT_THROW(RawSuperCCDResample(plane, &progress), FileFormatError);
    EXPECT_EQ(progress.stageDepth(), 0);
}

TEST(Demosaic, ProgressCountsOneStepPerRow)
{
    const Image truth = PhotoCrop(Sample("coffee.png"), 0, 0, 16, 12);
    for (const Mosaic& m : AllMosaics()) {
        SCOPED_TRACE(m.name);
        DataStorage::PixelPlane plane = MosaicPlane(m.kind == Kind::Gcmy ? ToGcmy(truth) : truth, m);
        DataStorage::ProgressData progress(true);
        Demosaic(plane, m, &progress);
        EXPECT_EQ(progress.done.load(), 12);
        EXPECT_EQ(progress.total.load(), 12);
    }
}

// The SuperCCD path as a load takes it: the faked sensor's rows merged by
// the reader into the stored grid, demosaiced and resampled to the square
// image of the fixed sizes; a flat sensor stays flat through both.
TEST(Demosaic, SuperCcdFromAFakedSensorThroughTheResample)
{
    struct Case {
        int rawW, rawH, top, left;
    };
    for (const Case& c : {Case{8, 16, 0, 0}, Case{12, 30, 2, 1}, Case{9, 22, 0, 2}, Case{16, 40, 2, 3}}) {
        SCOPED_TRACE(std::to_string(c.rawW) + "x" + std::to_string(c.rawH));
        RawTest::FakeRaw fake(c.rawW, c.rawH, c.rawW, c.rawH, c.top, c.left);
        // G B / R G: the first cell whose SuperCCD pattern matches the grid
        // the row merging builds (with margins that keep its phase: the
        // pattern is not shifted by them).
        fake.raw->imgdata.idata.filters = 0x49494949;
        std::fill(fake.samples.begin(), fake.samples.end(), std::uint16_t(30000));
        CameraSensor sensor;
        sensor.colors = 3;
        sensor.topMargin = c.top;
        sensor.leftMargin = c.left;
        DataStorage::PixelPlane plane;
        ASSERT_TRUE(ReadRafImage(sensor, plane, *fake.raw));
        const int w = plane.width(), h = plane.height();
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            plane.setChannelType(id, DataStorage::ChannelType_Float);
        RawDeMosaicSuperCCD(plane, sensor.cfaPattern, nullptr);
        RawSuperCCDResample(plane, nullptr);
        if (h < 6 || w < 8) {
            EXPECT_EQ(plane.width(), w);
            continue;
        }
        EXPECT_EQ(plane.width(), int(float(w) * 0.70710677f + 0.5f));
        EXPECT_EQ(plane.height(), int(float(h) * 1.4142135f + 0.5f));
        const Image got = PlaneImage(plane, SuperCcdMosaic());
        for (float v : got.px)
            ASSERT_NEAR(v, 30000.f / 65535.f, 1e-5f);
    }
    // The output sizes of the resample alone.
    struct Size {
        int w, h, outW, outH;
    };
    for (const Size& s : {Size{8, 6, 6, 8}, Size{9, 7, 6, 10}, Size{24, 24, 17, 34}, Size{13, 11, 9, 16}}) {
        DataStorage::PixelPlane plane(kRgbMask, DataStorage::ChannelType_Float, ISize(s.w, s.h));
        RawSuperCCDResample(plane, nullptr);
        EXPECT_EQ(plane.width(), s.outW);
        EXPECT_EQ(plane.height(), s.outH);
    }
}

namespace {

// OpenCV's Bayer codes name the second row's second and third pixels; the
// right one for a phase is the one that fits best, reported beside ours.
double OpenCvBest(const Image& truth, const Mosaic& m, bool vng)
{
    const int w = truth.width, h = truth.height;
    cv::Mat raw(h, w, vng ? CV_8UC1 : CV_16UC1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = truth.at(x, y, m.colorAt(x, y));
            if (vng)
                raw.at<std::uint8_t>(y, x) = std::uint8_t(std::lround(v * 255.f));
            else
                raw.at<std::uint16_t>(y, x) = std::uint16_t(std::lround(v * 65535.f));
        }
    const int codes[2][4] = {{cv::COLOR_BayerBG2RGB_EA, cv::COLOR_BayerGB2RGB_EA, cv::COLOR_BayerRG2RGB_EA,
                              cv::COLOR_BayerGR2RGB_EA},
                             {cv::COLOR_BayerBG2RGB_VNG, cv::COLOR_BayerGB2RGB_VNG, cv::COLOR_BayerRG2RGB_VNG,
                              cv::COLOR_BayerGR2RGB_VNG}};
    double best = 0;
    for (int code : codes[vng ? 1 : 0]) {
        cv::Mat rgb;
        cv::cvtColor(raw, rgb, code);
        Image got{w, h, 3, std::vector<float>(std::size_t(w) * h * 3)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    got.at(x, y, c) = vng ? float(rgb.at<cv::Vec3b>(y, x)[c]) / 255.f
                                          : float(rgb.at<cv::Vec3w>(y, x)[c]) / 65535.f;
        best = std::max(best, Psnr(got, truth));
        // Some of the codes give the components in blue, green, red order.
        for (std::size_t i = 0; i < got.px.size(); i += 3)
            std::swap(got.px[i], got.px[i + 2]);
        best = std::max(best, Psnr(got, truth));
    }
    return best;
}

// LibRaw's AHD (dcraw_emu -q 3) of the Bayer mosaic written as a 16-bit DNG,
// developed linear in the camera's own colours with unit multipliers and
// no lowering of the white level to the data's maximum; -1
// when the tool is missing or its output unreadable.
double LibRawAhd(const Image& truth, const Mosaic& m)
{
    if (!ImageTools::Have("dcraw_emu"))
        return -1;
    RawTest::DngLayout desc;
    desc.width = truth.width;
    desc.height = truth.height;
    desc.bits = 16;
    desc.cfa = {std::uint8_t(m.colorAt(0, 0)), std::uint8_t(m.colorAt(1, 0)), std::uint8_t(m.colorAt(0, 1)),
                std::uint8_t(m.colorAt(1, 1))};
    desc.pixels.resize(std::size_t(truth.width) * truth.height);
    for (int y = 0; y < truth.height; ++y)
        for (int x = 0; x < truth.width; ++x)
            desc.pixels[std::size_t(y) * truth.width + x] =
                std::uint16_t(std::lround(truth.at(x, y, m.colorAt(x, y)) * 65535.f));
    desc.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    QTemporaryDir dir;
    const QString path = dir.filePath("f.dng");
    ImageTools::WriteFile(path, RawTest::WriteDng(desc));
    ImageTools::RunTool("dcraw_emu", {"-q", "3", "-4", "-T", "-o", "0", "-r", "1", "1", "1", "1", "-H", "0", "-c", "0", path});
    TIFF* tif = TIFFOpen((path + ".tiff").toLocal8Bit().constData(), "r");
    if (!tif)
        return -1;
    std::uint32_t w = 0, h = 0;
    std::uint16_t spp = 0, bps = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    double result = -1;
    if (int(w) == truth.width && int(h) == truth.height && spp == 3 && bps == 16) {
        Image got{truth.width, truth.height, 3, std::vector<float>(truth.px.size())};
        std::vector<std::uint16_t> line(std::size_t(w) * 3);
        for (std::uint32_t y = 0; y < h; ++y) {
            TIFFReadScanline(tif, line.data(), y);
            for (std::uint32_t i = 0; i < w * 3; ++i)
                got.px[std::size_t(y) * w * 3 + i] = float(line[i]) / 65535.f;
        }
        result = Psnr(got, truth);
    }
    TIFFClose(tif);
    return result;
}

} // namespace

TEST(Demosaic, PhotosBeatTheBilinearBaseline)
{
    struct Photo {
        const char* file;
        int x, y;
    };
    std::printf("%-12s %-8s %9s %9s %9s %9s %9s\n", "photo", "mosaic", "bilinear", "ours", "cv EA16", "cv VNG8",
                "LibRaw AHD");
    for (const Photo& p : {Photo{"coffee.png", 120, 60}, Photo{"chelsea.png", 60, 40}}) {
        const Image rgb = PhotoCrop(Sample(p.file), p.x, p.y, 256, 200);
        for (const Mosaic& m : AllMosaics()) {
            if (m.kind == Kind::SuperCcd)
                continue; // its grid is not a photo's pixel grid
            const Image truth = m.kind == Kind::Gcmy ? ToGcmy(rgb) : rgb;
            const double ours = Psnr(Develop(truth, m), truth);
            const double base = Psnr(Bilinear(truth, m), truth);
            if (m.kind == Kind::Bayer)
                std::printf("%-12s %-8s %9.2f %9.2f %9.2f %9.2f %9.2f\n", p.file, m.name.c_str(), base, ours,
                            OpenCvBest(truth, m, false), OpenCvBest(truth, m, true), LibRawAhd(truth, m));
            else
                std::printf("%-12s %-8s %9.2f %9.2f %9s %9s %9s\n", p.file, m.name.c_str(), base, ours, "-", "-", "-");
            EXPECT_GE(ours, base) << p.file << " " << m.name;
            // The figure the Bayer operation's faster forms are held to.
            if (std::string(p.file) == "coffee.png" && m.name == "RGGB")
                EXPECT_NEAR(ours, 38.57, 0.01) << std::setprecision(6) << ours;
        }
    }
}

// Mosaics written as DNGs and read back by the Bayer reader: the pattern
// bytes the reader leaves drive the demosaicing to the photo's colours, in
// all four Bayer phases and for X-Trans.
TEST(Demosaic, ReaderPatternsFromDngsDemosaicToThePhoto)
{
    const QImage photo = RawTest::SamplePhoto(ILVEX_SAMPLES_DIR);
    struct Case {
        const char* name;
        int rows, cols;
        std::vector<std::uint8_t> cfa;
    };
    const std::vector<Case> cases = {
        {"RGGB", 2, 2, {0, 1, 1, 2}},
        {"GRBG", 2, 2, {1, 0, 2, 1}},
        {"GBRG", 2, 2, {1, 2, 0, 1}},
        {"BGGR", 2, 2, {2, 1, 1, 0}},
        {"X-Trans", 6, 6, {1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
                           1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1}},
    };
    const int w = 96, h = 72;
    Image truth{w, h, 3, std::vector<float>(std::size_t(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                truth.at(x, y, c) = float(RawTest::SampleColour(photo, x, y, std::uint8_t(c), 16)) / 65535.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RawTest::DngLayout desc = RawTest::MosaicLayout(photo, w, h, 16, c.rows, c.cols, c.cfa);
        auto opened = RawTest::OpenAndUnpack(RawTest::WriteDng(desc));
        ASSERT_EQ(opened->result, LIBRAW_SUCCESS);
        CameraSensor sensor;
        FillCameraSensor(sensor, *opened->raw);
        DataStorage::PixelPlane plane;
        ASSERT_TRUE(ReadBayerImage(sensor, plane, *opened->raw));
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            plane.setChannelType(id, DataStorage::ChannelType_Float);
        const Mosaic m = c.rows == 6 ? Mosaic{Kind::XTrans, sensor.cfaPattern, c.name}
                                     : Mosaic{Kind::Bayer, sensor.cfaPattern, c.name};
        const Image base = Bilinear(PlaneImage(plane, m), m);
        Demosaic(plane, m);
        const double ours = Psnr(PlaneImage(plane, m), truth);
        EXPECT_GE(ours, Psnr(base, truth));
        EXPECT_GT(ours, 25.0);
    }
}

// Interpolated components below 0 are stored as 0, except where the
// first rows are finished before the main pass (Bayer rows 0 and 1) and, for
// X-Trans, the red and blue pixels (stored as they come) and the rows of the
// upward pass (0 to 5). Noise makes negatives likely everywhere.
TEST(Demosaic, NegativeComponentsAreClampedOutsideTheFirstRows)
{
    std::uint32_t seed = 12345;
    const Image noise = Generated(40, 30, 3, [&](int, int, int) {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    });
    for (const Mosaic& m : {BayerMosaic("RGGB"), BayerMosaic("GBRG"), XTransMosaic()}) {
        SCOPED_TRACE(m.name);
        const Image got = Develop(noise, m);
        const int firstClamped = m.kind == Kind::XTrans ? 6 : 2;
        bool negativeInFirstRows = false;
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    const float v = got.at(x, y, c);
                    if (y < firstClamped)
                        negativeInFirstRows |= v < 0;
                    else if (m.kind == Kind::Bayer || m.colorAt(x, y) == 1)
                        ASSERT_GE(v, 0.f) << x << "," << y << " c" << c;
                }
        EXPECT_TRUE(negativeInFirstRows) << "the unclamped first rows keep negative values";
    }
}

// A four-colour DNG read by its reader: the plane keeps its four channels
// and none of RGB. LibRaw gives a DNG's complementary colours in an order
// whose components do not fit the luminance-chrominance split (see
// ToGcmy), so the quality is reported, not held against the baseline.
TEST(Demosaic, FourColourDngThroughItsReader)
{
    const QImage photo = RawTest::SamplePhoto(ILVEX_SAMPLES_DIR);
    const int w = 96, h = 72;
    const RawTest::DngLayout desc = RawTest::MosaicLayout(photo, w, h, 16, 2, 2, RawTest::kGmcy);
    auto opened = RawTest::OpenAndUnpack(RawTest::WriteDng(desc));
    ASSERT_EQ(opened->result, LIBRAW_SUCCESS);
    CameraSensor sensor;
    FillCameraSensor(sensor, *opened->raw);
    ASSERT_TRUE(sensor.isGMCY);
    DataStorage::PixelPlane plane;
    ASSERT_TRUE(ReadGMCYImage(sensor, plane, *opened->raw));
    for (ChannelId id : {ChannelId_Green, ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow})
        plane.setChannelType(id, DataStorage::ChannelType_Float);
    const Mosaic m{Kind::Gcmy, sensor.cfaPattern, "CMYG"};
    // The truth of every channel: the photo colour the reader put there.
    const unsigned filters = opened->raw->imgdata.idata.filters;
    Image truth{w, h, 4, std::vector<float>(std::size_t(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k) {
                // The DNG code of channel k: a site of this row pair whose
                // LibRaw index is k.
                std::uint8_t code = 0;
                for (int yy = 0; yy < 2; ++yy)
                    for (int xx = 0; xx < 2; ++xx)
                        if (int(filters >> ((((yy << 1) & 14) | xx) << 1) & 3) == k)
                            code = RawTest::CodeAt(desc, xx, yy);
                truth.at(x, y, k) = float(RawTest::SampleColour(photo, x, y, code, 16)) / 65535.f;
            }
    const double base = Psnr(Bilinear(PlaneImage(plane, m), m), truth);
    Demosaic(plane, m);
    EXPECT_FALSE(plane.hasChannel(ChannelId_Red));
    EXPECT_FALSE(plane.hasChannel(ChannelId_Blue));
    const Image got = PlaneImage(plane, m);
    for (float v : got.px)
        ASSERT_TRUE(std::isfinite(v) && v >= 0);
    const double ours = Psnr(got, truth);
    std::printf("four-colour DNG: bilinear %.2f dB, ours %.2f dB\n", base, ours);
    EXPECT_GT(ours, 15.0);
}

namespace {

std::uint64_t Fnv(const std::vector<float>& v)
{
    std::uint64_t hsh = 1469598103934665603ull;
    const auto* b = reinterpret_cast<const unsigned char*>(v.data());
    for (std::size_t i = 0; i < v.size() * sizeof(float); ++i)
        hsh = (hsh ^ b[i]) * 1099511628211ull;
    return hsh;
}

} // namespace

// Our own output, reviewed once, guards against unintended changes.
TEST(Demosaic, GoldenHashes)
{
    const Image rgb = PhotoCrop(Sample("coffee.png"), 200, 150, 61, 47);
    struct Golden {
        Mosaic m;
        std::uint64_t hash;
    };
    const std::vector<Golden> golden = {
        {BayerMosaic("RGGB"), 0xe1909c517e844f59ull}, {BayerMosaic("GBRG"), 0xfe29d8b0f1fa9715ull},
        {XTransMosaic(), 0xb02247b529960febull},      {SuperCcdMosaic(), 0x3771764b8a7e7f3cull},
        {GcmyMosaic(), 0x1de1405381d96699ull},
    };
    for (const Golden& g : golden) {
        const Image got = Develop(g.m.kind == Kind::Gcmy ? ToGcmy(rgb) : rgb, g.m);
        std::uint64_t hash = Fnv(got.px);
        if (g.m.kind == Kind::SuperCcd) {
            DataStorage::PixelPlane plane = MosaicPlane(rgb, g.m);
            RawDeMosaicSuperCCD(plane, g.m.pattern, nullptr);
            RawSuperCCDResample(plane, nullptr);
            hash ^= Fnv(PlaneImage(plane, g.m).px) * 31;
        }
        EXPECT_EQ(hash, g.hash) << g.m.name << " 0x" << std::hex << hash;
    }
}
