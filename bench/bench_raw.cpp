// Camera RAW files against LibRaw used directly, on a 24 MP synthetic DNG
// (6000 x 4000 RGGB, 14 bits, with a 1616 x 1080 JPEG preview): the image
// info and a 256-pixel thumbnail of the format (which run LibRaw's own
// development, as the file dialogs' answers are defined) against opening
// the buffer and making the memory thumbnail; and the Bayer sensor read-out
// into a plane against LibRaw's raw2image. LibRaw's OpenMP loops and our
// pool run one thread on both sides.

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/FileFormatLibRaw.h"
#include "document/fileformat/raw/LibRawCompat.h"
#include "document/fileformat/raw/SensorReaders.h"
#include "document/fileformat/raw/RawDemosaic.h"
#include "document/fileformat/raw/DngWriter.h"

#include "cmm/profile/Profile.h"
#include "document/layers/MetaData.h"

#include "BenchApplication.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include <omp.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

constexpr int W = 6000;
constexpr int H = 4000;

const QByteArray& Dng()
{
    static const QByteArray bytes = [] {
        BenchSupport::ensureApplication();
        QImage photo(QStringLiteral(ILVEX_SOURCE_DIR "/samples/coffee.png"));
        photo = photo.convertToFormat(QImage::Format_RGB888);
        RawTest::DngLayout desc = RawTest::MosaicLayout(photo, W, H, 14, 2, 2, {0, 1, 1, 2});
        desc.black = {512.f};
        desc.asShotNeutral = {0.5f, 1.0f, 0.7f};
        desc.colorMatrix1 = {0.6722f, -0.0635f, -0.0963f, -0.4287f, 1.2460f, 0.2028f, -0.0908f, 0.2162f, 0.5668f};
        desc.jpegPreview = RawTest::JpegOf(photo.scaled(1616, 1080));
        return RawTest::WriteDng(desc);
    }();
    return bytes;
}

// One thread for LibRaw's OpenMP loops as well as for our pool.
struct SingleThread {
    SingleThread() : saved(omp_get_max_threads()) { omp_set_num_threads(1); }
    ~SingleThread() { omp_set_num_threads(saved); }
    BenchSupport::OneThread pool;
    int saved;
};

void BM_RawInfoThumbnail_Ours(benchmark::State& state)
{
    QByteArray bytes = Dng();
    const SingleThread one;
    FileFormatLibRaw format;
    for (auto _ : state) {
        QBuffer device(&bytes);
        ImageInfo info;
        QImage thumb;
        if (!format.GetImageInfo(&device, info) || !format.LoadThumbnail(&device, thumb, 256, nullptr)
            || thumb.isNull())
            state.SkipWithError("info or thumbnail failed");
        benchmark::DoNotOptimize(thumb);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_RawInfoThumbnail_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_RawInfoThumbnail_LibRaw(benchmark::State& state)
{
    QByteArray bytes = Dng();
    const SingleThread one;
    for (auto _ : state) {
        auto raw = std::make_unique<LibRaw>(0);
        int error = 0;
        libraw_processed_image_t* image = nullptr;
        if (LibRawCompat::OpenBuffer(*raw, bytes) != LIBRAW_SUCCESS || raw->unpack_thumb() != LIBRAW_SUCCESS
            || !(image = raw->dcraw_make_mem_thumb(&error)))
            state.SkipWithError("LibRaw thumbnail failed");
        benchmark::DoNotOptimize(image);
        LibRaw::dcraw_clear_mem(image);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_RawInfoThumbnail_LibRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Unpacked {
    Unpacked()
    {
        bytes = Dng();
        LibRawCompat::OpenBuffer(*raw, bytes);
        raw->unpack();
    }
    QByteArray bytes;
    std::unique_ptr<LibRaw> raw = std::make_unique<LibRaw>(0);
};

void BM_RawReadImage_Ours(benchmark::State& state)
{
    Unpacked u;
    const SingleThread one;
    for (auto _ : state) {
        CameraSensor sensor;
        FillCameraSensor(sensor, *u.raw);
        DataStorage::PixelPlane plane;
        if (!ReadBayerImage(sensor, plane, *u.raw))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(plane);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_RawReadImage_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawReadImage_LibRaw(benchmark::State& state)
{
    Unpacked u;
    const SingleThread one;
    for (auto _ : state) {
        if (u.raw->raw2image() != LIBRAW_SUCCESS)
            state.SkipWithError("raw2image failed");
        benchmark::DoNotOptimize(u.raw->imgdata.image);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_RawReadImage_LibRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Bayer demosaicing of the 24 MP mosaic (float plane, as the
// development hands it over) against OpenCV's edge-aware demosaic of the
// same mosaic as 16-bit samples. Arg 1: one thread on both sides (our row
// transfers may otherwise spread over up to 3 pool threads; OpenCV over its
// own thread count); arg 0: each side's default.
struct FloatMosaic {
    FloatMosaic()
    {
        Unpacked u;
        CameraSensor sensor;
        FillCameraSensor(sensor, *u.raw);
        ReadBayerImage(sensor, plane, *u.raw);
        pattern = sensor.cfaPattern;
        raw16 = cv::Mat(plane.height(), plane.width(), CV_16UC1);
        const DataStorage::PixelFormat one({ChannelId_Red, ChannelId_Green, ChannelId_Blue},
                                           DataStorage::ChannelType_UInt16);
        std::vector<std::uint16_t> row(std::size_t(plane.width()) * 3);
        for (int y = 0; y < plane.height(); ++y) {
            DataStorage::tGetData(plane, IRect(0, y, plane.width(), y + 1), row.data(), 0, one);
            for (int x = 0; x < plane.width(); ++x) {
                const std::uint16_t* p = &row[std::size_t(x) * 3];
                raw16.at<std::uint16_t>(y, x) = std::uint16_t(p[0] + p[1] + p[2]); // one is set
            }
        }
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            plane.setChannelType(id, DataStorage::ChannelType_Float);
    }
    DataStorage::PixelPlane plane;
    QByteArray pattern;
    cv::Mat raw16;
};

const FloatMosaic& Mosaic()
{
    static const FloatMosaic m;
    return m;
}

void BM_RawDeMosaicBayer_Ours(benchmark::State& state)
{
    const FloatMosaic& m = Mosaic();
    const BenchSupport::OneThread one(state.range(0) != 0);
    // The last result is freed outside the timing, as the peer's output
    // buffer is never freed inside it: the figure is the demosaicing's.
    DataStorage::PixelPlane plane;
    for (auto _ : state) {
        state.PauseTiming();
        plane = DataStorage::PixelPlane();
        plane = m.plane;
        state.ResumeTiming();
        RawDeMosaicBayer(plane, m.pattern, nullptr);
        benchmark::DoNotOptimize(plane);
    }
    BenchSupport::setThreads(state, BenchSupport::ourThreads(3));
}
BENCHMARK(BM_RawDeMosaicBayer_Ours)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_RawDeMosaicBayer_OpenCvEA16(benchmark::State& state)
{
    const FloatMosaic& m = Mosaic();
    const BenchSupport::OneThread one(state.range(0) != 0);
    cv::Mat rgb;
    for (auto _ : state) {
        cv::cvtColor(m.raw16, rgb, cv::COLOR_BayerBG2RGB_EA);
        benchmark::DoNotOptimize(rgb.data);
    }
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_RawDeMosaicBayer_OpenCvEA16)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole load of the 24 MP DNG (our development: read-out, linearisation,
// white balance, demosaicing, colour, tone curve, encoding, metadata and
// thumbnail) against LibRaw's own development of the same file
// (open_buffer, unpack, dcraw_process, dcraw_make_mem_image). One thread on
// both sides. The load holds the file twice (the format check and the load
// each read it whole) plus two float RGBA planes at the peak of a step.
void BM_RawLoadPlane_Ours(benchmark::State& state)
{
    QByteArray bytes = Dng();
    const SingleThread one;
    FileFormatLibRaw format;
    for (auto _ : state) {
        QBuffer device(&bytes);
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        Document::MetaData::ptr_t metaData(new Document::MetaData());
        QImage thumbnail;
        if (!format.LoadPlane(&device, plane, profile, metaData, &thumbnail, nullptr))
            state.SkipWithError("LoadPlane failed");
        benchmark::DoNotOptimize(plane);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_RawLoadPlane_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_RawDevelop_LibRaw(benchmark::State& state)
{
    QByteArray bytes = Dng();
    const SingleThread one;
    for (auto _ : state) {
        auto raw = std::make_unique<LibRaw>(0);
        int error = 0;
        libraw_processed_image_t* image = nullptr;
        if (LibRawCompat::OpenBuffer(*raw, bytes) != LIBRAW_SUCCESS || raw->unpack() != LIBRAW_SUCCESS
            || raw->dcraw_process() != LIBRAW_SUCCESS || !(image = raw->dcraw_make_mem_image(&error)))
            state.SkipWithError("LibRaw development failed");
        benchmark::DoNotOptimize(image);
        LibRaw::dcraw_clear_mem(image);
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_RawDevelop_LibRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
