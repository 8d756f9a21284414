// First read of the top level of a 4000 x 4000 pyramid (which computes every
// level below it from real data tiles, each level a 2 x 2 mean), against
//  - OpenCV's resize with INTER_AREA to half the size, level by level: the
//    same 2 x 2 mean (like for like);
//  - OpenCV's pyrDown chain to the same top size: a 5 x 5 Gaussian before
//    dropping every second sample, more work per sample than a 2 x 2 mean,
//    so it is no like-for-like peer and its label says so;
//  - a plain 2 x 2 mean over flat buffers.
// Argument "single": 1 runs both sides on one pinned thread (our pool
// reports one hardware thread, cv::setNumThreads(1)), 0 with their default
// threads; the "threads" counter states what each side may use. Each side
// runs once untimed; OpenCV's level matrices are allocated by that run and
// reused, as our level tiles come from a heap that is already grown.

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/plane/PixelPlane.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kSide = 4000;
constexpr uint32_t kRGBA = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue)
    | (1u << ChannelId_Alpha);

uint8_t sample(int x, int y, int c)
{
    uint32_t v = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ uint32_t(c) * 0x9e3779b9u;
    v ^= v >> 15;
    return uint8_t((v * 2246822519u) >> 24);
}

// Non-uniform 8-bit data, channel c of a 4000 x 4000 image.
const std::vector<uint8_t>& flat(int c)
{
    static std::vector<uint8_t> bufs[4];
    std::vector<uint8_t>& b = bufs[c];
    if (b.empty()) {
        b.resize(size_t(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                b[size_t(y) * kSide + size_t(x)] = sample(x, y, c);
    }
    return b;
}

const PixelPlane& plane(uint32_t mask)
{
    static std::unique_ptr<PixelPlane> gray, rgba;
    std::unique_ptr<PixelPlane>& p = mask == kRGBA ? rgba : gray;
    if (!p) {
        p.reset(new PixelPlane(mask, ChannelType_UInt8, ISize(kSide, kSide)));
        int c = 0;
        for (int id = 0; id < 31; ++id)
            if (mask & (1u << id))
                setData(*p->channelForWrite(ChannelId(id)), IRect(0, 0, kSide, kSide), flat(c++).data(), kSide);
    }
    return *p;
}

void readTop(const PixelPlane& src, uint32_t mask)
{
    std::unique_ptr<DataPyramid> p(new DataPyramid(src));
    const DataPyramidLevel& top = p->level(p->levelCount() - 1);
    for (int id = 0; id < 17; ++id)
        if (mask & (1u << id))
            benchmark::DoNotOptimize(top.channelIn(top.rect(), ChannelId(id)));
}

void firstTopRead(benchmark::State& state, uint32_t mask)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    const PixelPlane& src = plane(mask);
    readTop(src, mask);
    int levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<DataPyramid> p(new DataPyramid(src));
        state.ResumeTiming();
        const DataPyramidLevel& top = p->level(p->levelCount() - 1);
        for (int id = 0; id < 17; ++id)
            if (mask & (1u << id))
                benchmark::DoNotOptimize(top.channelIn(top.rect(), ChannelId(id)));
        state.PauseTiming();
        levels = p->levelCount();
        p.reset();
        state.ResumeTiming();
    }
    state.counters["levels"] = levels;
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}

void threadModes(benchmark::internal::Benchmark* b)
{
    b->ArgName("single")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_PyramidFirstTopRead8(benchmark::State& state)
{
    firstTopRead(state, 1u << ChannelId_Gray);
}
BENCHMARK(BM_PyramidFirstTopRead8)->Apply(threadModes);

void BM_PyramidFirstTopReadRGBA8(benchmark::State& state)
{
    firstTopRead(state, kRGBA);
}
BENCHMARK(BM_PyramidFirstTopReadRGBA8)->Apply(threadModes);

// ---- OpenCV, halving until the top size of the pyramid (the same level
// sizes: (w + 1) / 2): pyrDown, or resize with INTER_AREA. Halving an even
// size, INTER_AREA is the 2 x 2 mean; at an odd size (125 -> 63 near the top)
// it weights the partly covered source pixels.
enum class Halving { PyrDown, Area };

void openCvChain(benchmark::State& state, int type, Halving halving)
{
    const BenchSupport::OneThread scope(state.range(0) != 0);
    cv::Mat src(kSide, kSide, type);
    const int cn = CV_MAT_CN(type);
    for (int y = 0; y < kSide; ++y) {
        uint8_t* row = src.ptr<uint8_t>(y);
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < cn; ++c)
                row[x * cn + c] = sample(x, y, c);
    }
    // Far more levels than halving 4000 to 64 makes: cur never dangles.
    std::vector<cv::Mat> levels(32);
    const auto chain = [&] {
        const cv::Mat* cur = &src;
        size_t n = 0;
        while (cur->cols > 64 || cur->rows > 64) {
            cv::Mat& next = levels.at(n++);
            if (halving == Halving::PyrDown)
                cv::pyrDown(*cur, next);
            else
                cv::resize(*cur, next, cv::Size((cur->cols + 1) / 2, (cur->rows + 1) / 2), 0, 0, cv::INTER_AREA);
            cur = &next;
        }
        benchmark::DoNotOptimize(cur->data);
        benchmark::ClobberMemory();
    };
    chain();
    for (auto _ : state)
        chain();
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
    if (halving == Halving::PyrDown)
        state.SetLabel("5x5 Gaussian, not a 2x2 mean");
    else
        state.SetLabel("2x2 mean");
}

void BM_PyramidOpenCvPyrDown8(benchmark::State& state)
{
    openCvChain(state, CV_8UC1, Halving::PyrDown);
}
BENCHMARK(BM_PyramidOpenCvPyrDown8)->Apply(threadModes);

void BM_PyramidOpenCvPyrDownRGBA8(benchmark::State& state)
{
    openCvChain(state, CV_8UC4, Halving::PyrDown);
}
BENCHMARK(BM_PyramidOpenCvPyrDownRGBA8)->Apply(threadModes);

void BM_PyramidOpenCvArea8(benchmark::State& state)
{
    openCvChain(state, CV_8UC1, Halving::Area);
}
BENCHMARK(BM_PyramidOpenCvArea8)->Apply(threadModes);

void BM_PyramidOpenCvAreaRGBA8(benchmark::State& state)
{
    openCvChain(state, CV_8UC4, Halving::Area);
}
BENCHMARK(BM_PyramidOpenCvAreaRGBA8)->Apply(threadModes);

// ---- A plain 2 x 2 mean over a flat interleaved buffer, halving until the
// top size (rounding halves up, odd edges averaged in pairs or copied).
void halveFlat(const uint8_t* s, int w, int h, int cn, uint8_t* d)
{
    const int dw = (w + 1) / 2, dh = (h + 1) / 2;
    for (int y = 0; y < dh; ++y) {
        const uint8_t* r0 = s + size_t(2 * y) * size_t(w) * size_t(cn);
        const uint8_t* r1 = 2 * y + 1 < h ? r0 + size_t(w) * size_t(cn) : r0;
        uint8_t* o = d + size_t(y) * size_t(dw) * size_t(cn);
        const int full = w / 2;
        for (int x = 0; x < full; ++x)
            for (int c = 0; c < cn; ++c) {
                const int i = 2 * x * cn + c;
                o[x * cn + c] = uint8_t((r0[i] + r0[i + cn] + r1[i] + r1[i + cn] + 2) >> 2);
            }
        if (dw > full)
            for (int c = 0; c < cn; ++c) {
                const int i = (w - 1) * cn + c;
                o[full * cn + c] = uint8_t((r0[i] + r1[i] + 1) >> 1);
            }
    }
}

// One thread (a plain loop), pinned.
void flatChain(benchmark::State& state, int cn)
{
    const BenchSupport::OneThread scope;
    std::vector<uint8_t> src(size_t(kSide) * kSide * size_t(cn));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < cn; ++c)
                src[(size_t(y) * kSide + size_t(x)) * size_t(cn) + size_t(c)] = sample(x, y, c);
    std::vector<uint8_t> a(src.size() / 4 + 16 * size_t(cn)), b(a.size());
    for (auto _ : state) {
        const uint8_t* cur = src.data();
        int w = kSide, h = kSide;
        std::vector<uint8_t>* out = &a;
        while (w > 64 || h > 64) {
            halveFlat(cur, w, h, cn, out->data());
            w = (w + 1) / 2;
            h = (h + 1) / 2;
            cur = out->data();
            out = out == &a ? &b : &a;
        }
        benchmark::DoNotOptimize(cur);
        benchmark::ClobberMemory();
    }
    BenchSupport::setThreads(state, 1);
}

void BM_PyramidFlatAverage8(benchmark::State& state)
{
    flatChain(state, 1);
}
BENCHMARK(BM_PyramidFlatAverage8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PyramidFlatAverageRGBA8(benchmark::State& state)
{
    flatChain(state, 4);
}
BENCHMARK(BM_PyramidFlatAverageRGBA8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
