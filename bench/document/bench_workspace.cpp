// One brush dab through the workspace, then undo and redo, against a
// history that keeps a full copy of the image per state.
//
// A 64 x 64 RGBA dab is written into the only layer of an N x N RGBA 8-bit
// document (every tile holds data, none is uniform) inside one transaction,
// at a spot that straddles four tiles; then Undo and Redo. The peer does what
// a full-copy history must: cv::Mat::clone of the same N x N image, the dab
// written into the clone, undo and redo as swaps of the two images. Both run
// at N = 10000 and N = 2000: the workspace's cost should not grow with N,
// the copy's grows with N squared.
//
// Counters: tiles_per_state (tiles of the layer's channels that the commit
// replaced, found by comparing tile identity before and after the write),
// ours_over_clone on the clone run (mean time of ours / mean time of the
// clone at the same N) and, at 2000, ours_2000_over_10000 (should be near 1).
//
// The history would grow by one state per iteration; every 256 iterations,
// outside the timing, the workspace reopens the start document.

#include "BenchApplication.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <QApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::PixelPlane;

namespace {

constexpr std::uint32_t kRGBA = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue) |
                                (1u << ChannelId_Alpha);
constexpr int kDab = 64;
constexpr int kResetEvery = 256;

using BenchSupport::ensureApplication;

std::uint8_t pattern(int x, int y, int c) { return std::uint8_t((x * 7 + y * 13 + c * 29 + ((x ^ y) >> 3)) & 255); }

// The start image in both forms, and the dab. One size lives at a time.
struct Setup {
    int n = 0;
    DocumentData::ptr_t start;
    cv::Mat image;
    std::vector<std::uint8_t> dab;
    IRect dabRect;

    explicit Setup(int size) : n(size)
    {
        image.create(n, n, CV_8UC4);
        for (int y = 0; y < n; ++y) {
            std::uint8_t* row = image.ptr<std::uint8_t>(y);
            for (int x = 0; x < n; ++x)
                for (int c = 0; c < 4; ++c)
                    row[x * 4 + c] = pattern(x, y, c);
        }
        PixelPlane::ptr_t plane(new PixelPlane(kRGBA, DataStorage::ChannelType_UInt8, ISize(n, n)));
        const DataStorage::PixelFormat layout(kRGBA, DataStorage::ChannelType_UInt8);
        DataStorage::tSetData(*plane, plane->rect(), image.data, unsigned(image.step[0]), layout);

        start = DocumentData::ptr_t(new DocumentData);
        start->size = ISize(n, n);
        start->channelType = DataStorage::ChannelType_UInt8;
        start->metadata = MetaData::ptr_t(new MetaData);
        Scriptable::ptr<RasterLayer> layer(new RasterLayer);
        layer->id = 1;
        layer->name = QStringLiteral("Layer 1");
        layer->SetPixels(plane.get());
        start->root->children.push_back(Layer::ptr_t(layer.get()));

        dab.resize(std::size_t(kDab) * kDab * 4);
        for (int i = 0; i < kDab * kDab; ++i)
            for (int c = 0; c < 4; ++c)
                dab[std::size_t(i) * 4 + c] = std::uint8_t(255 - c * 40 - (i & 15));
        // Straddles two tile columns and two tile rows.
        dabRect = IRect(IPoint(n / 2 + 17, n / 2 + 23), ISize(kDab, kDab));
    }

    DocumentList list() const
    {
        DocumentList l;
        l.items.push_back({start, QString()});
        return l;
    }
};

Setup& setupFor(int n)
{
    static std::unique_ptr<Setup> current;
    if (!current || current->n != n) {
        current.reset();
        current = std::make_unique<Setup>(n);
    }
    return *current;
}

// Mean nanoseconds per iteration of each run, by name, for the ratios.
std::map<std::string, double>& means()
{
    static std::map<std::string, double> m;
    return m;
}

const PixelPlane* layerPlane(const DocumentData* doc)
{
    const auto* layer = static_cast<const RasterLayer*>(doc->root->children[0].get());
    return layer->pixels.get();
}

// Slots of the four channels whose tiles differ between the two planes.
int changedTiles(const PixelPlane& before, const PixelPlane& after)
{
    int count = 0;
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
        const DataStorage::DataChannel* a = before.channel(id);
        const DataStorage::DataChannel* b = after.channel(id);
        for (int slot = 0; slot < a->tileCount(); ++slot)
            count += a->tileAt(slot) != b->tileAt(slot);
    }
    return count;
}

void dabTransaction(WorkSpace& ws, const Setup& s)
{
    ws.BeginTransaction(QStringLiteral("Brush"), QString(), 0);
    PixelPlane* plane = ws.GetLayerPixelsForWrite(1, WorkSpace::Thumb_Layer);
    const DataStorage::PixelFormat layout(kRGBA, DataStorage::ChannelType_UInt8);
    DataStorage::tSetData(*plane, s.dabRect, s.dab.data(), unsigned(kDab * 4), layout);
    ws.CommitTransaction();
}

void BM_WorkspaceDabUndoRedo(benchmark::State& state)
{
    ensureApplication();
    const int n = int(state.range(0));
    Setup& s = setupFor(n);
    WorkSpace ws(QThread::NormalPriority, false);
    ws.Open(s.list(), QString(), true);

    // One state's cost in tiles, outside the timing.
    {
        const DocumentData::ptr_t before = ws.GetDocument();
        dabTransaction(ws, s);
        state.counters["tiles_per_state"] = changedTiles(*layerPlane(before.get()), *layerPlane(ws.GetDocument().get()));
        ws.Open(s.list(), QString(), true);
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration timed{};
    std::int64_t done = 0;
    int sinceReset = 0;
    Clock::time_point t0 = Clock::now();
    for (auto _ : state) {
        dabTransaction(ws, s);
        ws.Undo();
        ws.Redo();
        ++done;
        if (++sinceReset == kResetEvery) {
            timed += Clock::now() - t0;
            state.PauseTiming();
            ws.Open(s.list(), QString(), true);
            sinceReset = 0;
            state.ResumeTiming();
            t0 = Clock::now();
        }
    }
    timed += Clock::now() - t0;
    const double mean = std::chrono::duration<double, std::nano>(timed).count() / double(done);
    means()["ours/" + std::to_string(n)] = mean;
    if (n == 2000 && means().count("ours/10000"))
        state.counters["ours_2000_over_10000"] = mean / means()["ours/10000"];
}

void BM_CloneDabUndoRedo(benchmark::State& state)
{
    const int n = int(state.range(0));
    Setup& s = setupFor(n);
    const cv::Rect rect(s.dabRect.left, s.dabRect.top, kDab, kDab);
    const cv::Mat dab(kDab, kDab, CV_8UC4, s.dab.data());
    cv::Mat history[2] = {s.image.clone(), cv::Mat()};
    int current = 0;

    using Clock = std::chrono::steady_clock;
    std::int64_t done = 0;
    const Clock::time_point t0 = Clock::now();
    for (auto _ : state) {
        // The new state is a full copy with the dab in it.
        cv::Mat next = history[current].clone();
        dab.copyTo(next(rect));
        history[1 - current] = next;
        current = 1 - current;
        // Undo and redo swap which copy is shown.
        current = 1 - current;
        benchmark::DoNotOptimize(history[current].data);
        current = 1 - current;
        benchmark::DoNotOptimize(history[current].data);
        ++done;
    }
    const double mean = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / double(done);
    means()["clone/" + std::to_string(n)] = mean;
    const std::string ours = "ours/" + std::to_string(n);
    if (means().count(ours))
        state.counters["ours_over_clone"] = means()[ours] / mean;
}

} // namespace

// Ours before the clone at each size, so that the clone run can give the ratio
// and each size's images are built once.
BENCHMARK(BM_WorkspaceDabUndoRedo)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CloneDabUndoRedo)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_WorkspaceDabUndoRedo)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CloneDabUndoRedo)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
