// The first step's preparation (the source layer into the 8-bit working
// plane, the light blur, gradient, truncation, toboggan walk, colour means
// and the segment graph) against OpenCV's marker watershed on the same
// 4000 x 3000 picture, in one run.
//
// The picture: samples/coffee.png scaled to 4000 x 3000 (smooth scaling)
// with a fixed pseudo-random noise of +-6 per sample, so the gradient has
// the fine texture of a photograph rather than the plateaus of an enlarged
// one. The peer: cv::watershed on the same pixels (3 channels, 8 bits) with
// one marker per cell of a square grid whose cell is chosen so that the
// marker count is close to the segment count ours produces (the peer then
// floods as many basins as we walk); the markers are copied outside the
// timing. The peer does no blur, no mean colours and no graph: the ratio
// flatters it.
//
// Counters: segments and edges (ours), markers and grid cell (peer) and
// ours_over_watershed on the peer's run (mean time of ours / mean time of
// the peer).

#include "BenchApplication.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QApplication>
#include <QImage>
#include <QString>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace Ilvex;
using DataStorage::PixelPlane;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr ChannelId kColours[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
constexpr std::uint32_t kRGB = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);

using BenchSupport::ensureApplication;

// The picture as three sample planes, red, green and blue.
const std::vector<std::uint8_t>* picture()
{
    static std::vector<std::uint8_t> planes[3];
    if (planes[0].empty()) {
        QImage src(QStringLiteral(ILVEX_SOURCE_DIR "/samples/coffee.png"));
        src = src.convertToFormat(QImage::Format_RGB888)
                  .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        std::mt19937 rng(2024);
        std::uniform_int_distribution<int> noise(-6, 6);
        for (auto& p : planes)
            p.resize(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            const std::uint8_t* row = src.constScanLine(y);
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int v = (src.isNull() ? 128 : int(row[3 * x + c])) + noise(rng);
                    planes[c][std::size_t(y) * kWidth + x] = std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
                }
        }
    }
    return planes;
}

struct Times
{
    double ours = 0;
    long long segments = 0;
};
Times gTimes;

void BM_Preparation_Ours(benchmark::State& state)
{
    ensureApplication();
    const std::vector<std::uint8_t>* planes = picture();
    Document::DocumentData::ptr_t doc(new Document::DocumentData);
    doc->size = ISize(kWidth, kHeight);
    doc->channelType = DataStorage::ChannelType_UInt8;
    doc->metadata = Document::MetaData::ptr_t(new Document::MetaData);
    Document::Scriptable::ptr<Document::RasterLayer> layer(new Document::RasterLayer);
    layer->id = 1;
    auto* pixels = new PixelPlane(kRGB, DataStorage::ChannelType_UInt8, ISize(kWidth, kHeight));
    for (int c = 0; c < 3; ++c)
        DataStorage::setData(*pixels->channelForWrite(kColours[c]), pixels->rect(), planes[c].data(), kWidth);
    layer->SetPixels(pixels);
    doc->root->children.push_back(Document::Layer::ptr_t(layer.get()));
    Document::DocumentList list;
    list.items.push_back({doc, QString()});
    Document::WorkSpace ws(QThread::NormalPriority, false);
    ws.Open(list, QString(), false);
    DataUtils data(&ws);
    data.sourceLayerId = 1;

    // The stages log at every run; the benchmark's output stays readable.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    double total = 0;
    long long segments = 0, edges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Step1::Destroy();
        Step1::Create(data);
        DataStorage::ProgressData progress;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        {
            Step1::RunningScope scope(&progress, {});
            if (!Step1::Preprocess(*Step1::Instance(), data))
                state.SkipWithError("preparation failed");
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        segments = (long long)Step1::Instance()->segments.size();
        edges = (long long)Step1::Instance()->edges.size();
    }
    Step1::Destroy();
    qInstallMessageHandler(previous);
    gTimes.ours = total / double(state.iterations());
    gTimes.segments = segments;
    state.counters["segments"] = double(segments);
    state.counters["edges"] = double(edges);
}

void BM_Preparation_Watershed(benchmark::State& state)
{
    const std::vector<std::uint8_t>* planes = picture();
    cv::Mat image(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                image.at<cv::Vec3b>(y, x)[c] = planes[c][std::size_t(y) * kWidth + x];
    const long long wanted = gTimes.segments > 0 ? gTimes.segments : 100000;
    const int cell = std::max(2, int(std::lround(std::sqrt(double(kWidth) * kHeight / double(wanted)))));
    cv::Mat seeds(kHeight, kWidth, CV_32S, cv::Scalar(0));
    int label = 0;
    for (int y = cell / 2; y < kHeight; y += cell)
        for (int x = cell / 2; x < kWidth; x += cell)
            seeds.at<int>(y, x) = ++label;
    double total = 0;
    cv::Mat markers;
    for (auto _ : state) {
        state.PauseTiming();
        seeds.copyTo(markers);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        cv::watershed(image, markers);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(markers.data);
    }
    const double mean = total / double(state.iterations());
    state.counters["markers"] = double(label);
    state.counters["grid_cell"] = double(cell);
    if (gTimes.ours > 0)
        state.counters["ours_over_watershed"] = gTimes.ours / mean;
}

} // namespace

BENCHMARK(BM_Preparation_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Preparation_Watershed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
