// Merge Visible of ten 4000 x 3000 RGBA 8-bit Normal layers against pixman
// compositing the same layers with OVER (premultiplied a8r8g8b8, bottom
// first, onto a transparent image). Both run in one process; the counter
// ours_over_pixman is the ratio of the mean times.
//
// Each iteration reopens the start document outside the timing, then runs
// the "Merge Visible" command, which renders the composite at full
// resolution and replaces the layers by the merged one.
//
// Threads: pixman on one pinned thread; ours with the pool at its default
// width ("single:0") and with the pool reporting one hardware thread and the
// calling thread pinned ("single:1"). The "threads" counter states each.

#include "BenchApplication.h"
#include "BenchLayerPixels.h"
#include "BenchThreads.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

constexpr int kW = 4000, kH = 3000, kLayers = 10;
constexpr std::uint32_t kRGBA = 0x201c;

struct MergeSetup {
    DocumentData::ptr_t start;
    std::vector<std::vector<std::uint32_t>> premultiplied; // bottom first
    double pixmanSeconds = 0;
    std::vector<std::uint32_t> pixmanResult; // premultiplied a8r8g8b8
};

MergeSetup& setup()
{
    static MergeSetup s = [] {
        MergeSetup m;
        m.start = DocumentData::ptr_t(new DocumentData);
        m.start->size = ISize(kW, kH);
        m.start->channelType = DataStorage::ChannelType_UInt8;
        for (int i = 0; i < kLayers; ++i) {
            auto* plane = new DataStorage::PixelPlane(kRGBA, DataStorage::ChannelType_UInt8, ISize(kW, kH));
            for (ChannelId c : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
                *plane->channelForWrite(c) =
                    BenchLayers::channelOf(ISize(kW, kH), std::uint32_t(i * 4 + c), c == ChannelId_Alpha ? 64 : 0);
            Scriptable::ptr<RasterLayer> layer(new RasterLayer);
            layer->id = i + 1;
            layer->name = QStringLiteral("Layer %1").arg(i + 1);
            layer->blendChannels = kRGBA;
            layer->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner); // Normal at full opacity
            layer->SetPixels(plane);
            // The first added is the bottom layer.
            m.start->root->children.insert(m.start->root->children.begin(), Layer::ptr_t(layer.get()));
            m.premultiplied.push_back(BenchLayers::premultipliedPixels(*plane));
        }
        return m;
    }();
    return s;
}

void BM_MergeVisible_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    const BenchSupport::OneThread scope(state.range(0) != 0);
    MergeSetup& s = setup();
    WorkSpace ws(QThread::NormalPriority, false);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DocumentList list;
        list.items.push_back({s.start, QString()});
        ws.Open(list, QString(), true);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        ws.MergeLayers({1}, 8);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(ws.GetDocument().get());
    }
    // The merged layer must hold the composite: a few pixels against the
    // pixman result (un-premultiplied), so that a fast but empty merge is
    // not mistaken for a fast one.
    if (!s.pixmanResult.empty()) {
        const DataStorage::PixelPlane* px = ws.GetDocument()->root->children.front()->GetPixels();
        int worst = 0;
        for (const IPoint p : {IPoint(0, 0), IPoint(1234, 567), IPoint(3999, 2999), IPoint(2000, 1500)}) {
            std::uint8_t v[4];
            const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
            for (int i = 0; i < 4; ++i)
                DataStorage::getData(*px->channel(ids[i]), IRect(p.x, p.y, p.x + 1, p.y + 1), &v[i], 1);
            const std::uint32_t q = s.pixmanResult[size_t(p.y) * kW + size_t(p.x)];
            const int a = int(q >> 24);
            const int want[4] = {a ? int(((q >> 16) & 255) * 255 + a / 2) / a : 0,
                                 a ? int(((q >> 8) & 255) * 255 + a / 2) / a : 0, a ? int((q & 255) * 255 + a / 2) / a : 0,
                                 a};
            for (int i = 0; i < 4; ++i)
                worst = std::max(worst, std::abs(int(v[i]) - want[i]));
        }
        state.counters["largest_difference"] = worst;
        if (worst > 3)
            state.SkipWithError("the merged layer differs from the pixman composite");
    }
    const double mean = total / double(state.iterations());
    if (s.pixmanSeconds > 0)
        state.counters["ours_over_pixman"] = mean / s.pixmanSeconds;
    // The layers are combined tile by tile through the tile drivers, which
    // spread a run over at most maxDriverThreads of the pool.
    BenchSupport::setThreads(state, BenchSupport::ourThreads(DataStorage::maxDriverThreads));
}

void BM_MergeVisible_Pixman(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    MergeSetup& s = setup();
    std::vector<std::uint32_t> target(size_t(kW) * kH);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::fill(target.begin(), target.end(), 0u);
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, target.data(), kW * 4);
        for (auto& layer : s.premultiplied) {
            pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, layer.data(), kW * 4);
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
            pixman_image_unref(src);
        }
        pixman_image_unref(dst);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(target.data());
    }
    s.pixmanSeconds = total / double(state.iterations());
    s.pixmanResult = target;
    BenchSupport::setThreads(state, 1);
}

} // namespace

// pixman first: the ratio on our run divides by its mean.
BENCHMARK(BM_MergeVisible_Pixman)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_MergeVisible_Ours)->ArgName("single")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
