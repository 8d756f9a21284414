// First read of the top level of a 4000 x 4000 pyramid (which computes every
// level below it from real data tiles), against OpenCV's pyrDown chain to the
// same top size and a plain 2 x 2 mean over flat buffers.

#include "cmm/profile/Profile.h"
#include "datastorage/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/plane/PixelPlane.h"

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

void firstTopRead(benchmark::State& state, uint32_t mask)
{
    const PixelPlane& src = plane(mask);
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
}

void BM_PyramidFirstTopRead8(benchmark::State& state)
{
    firstTopRead(state, 1u << ChannelId_Gray);
}
BENCHMARK(BM_PyramidFirstTopRead8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PyramidFirstTopReadRGBA8(benchmark::State& state)
{
    firstTopRead(state, kRGBA);
}
BENCHMARK(BM_PyramidFirstTopReadRGBA8)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- OpenCV: pyrDown (5 x 5 Gaussian, then every second sample) until the
// top size of the pyramid (the same level sizes: (w + 1) / 2).
void openCvChain(benchmark::State& state, int type, bool oneThread)
{
    cv::Mat src(kSide, kSide, type);
    const int cn = CV_MAT_CN(type);
    for (int y = 0; y < kSide; ++y) {
        uint8_t* row = src.ptr<uint8_t>(y);
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < cn; ++c)
                row[x * cn + c] = sample(x, y, c);
    }
    const int before = cv::getNumThreads();
    if (oneThread)
        cv::setNumThreads(1);
    for (auto _ : state) {
        cv::Mat cur = src;
        while (cur.cols > 64 || cur.rows > 64) {
            cv::Mat next;
            cv::pyrDown(cur, next);
            cur = next;
        }
        benchmark::DoNotOptimize(cur.data);
    }
    if (oneThread)
        cv::setNumThreads(before);
}

void BM_PyramidOpenCvPyrDown8(benchmark::State& state)
{
    openCvChain(state, CV_8UC1, false);
}
BENCHMARK(BM_PyramidOpenCvPyrDown8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PyramidOpenCvPyrDown8OneThread(benchmark::State& state)
{
    openCvChain(state, CV_8UC1, true);
}
BENCHMARK(BM_PyramidOpenCvPyrDown8OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PyramidOpenCvPyrDownRGBA8OneThread(benchmark::State& state)
{
    openCvChain(state, CV_8UC4, true);
}
BENCHMARK(BM_PyramidOpenCvPyrDownRGBA8OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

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

void flatChain(benchmark::State& state, int cn)
{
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
