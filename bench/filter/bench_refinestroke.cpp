// One refine-edge stroke, from the new strokes to the refined mask, as the
// dialog runs it: the calculation thread has finished a cycle on the image
// (its Lab planes, band and caches are there), the user paints one plus
// stroke along a part of the mask's edge, and the thread computes the cycle
// for it. Timed at 1, 3 and 12 MP on the quality tests' hard composite, the
// worker pool at its full size.
//
// For scale: OpenCV's ximgproc::guidedFilter over the same band (the
// stroke's bounding box widened by the filter's radius), guided by the
// image, filtering the mask, also on all threads OpenCV has.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "filter/refine/RefineCalculation.h"

#include "BenchThreads.h"
#include "MaskComposites.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/ximgproc/edge_filter.hpp>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
namespace MC = Ilvex::MaskComposites;

namespace {

// Picture sizes by megapixels, 4:3.
ISize sizeOf(int mp)
{
    const int w = int(std::lround(std::sqrt(mp * 1e6 * 4.0 / 3.0)));
    return ISize(w, w * 3 / 4);
}

struct Scene {
    MC::Composite c;
    std::vector<std::uint8_t> mask; // the selection to refine: alpha >= 0.5
    // Two plus strokes (8-bit weights): a pen of radius r dragged along the
    // upper and along the lower quarter of the ellipse's outline.
    std::vector<std::uint8_t> strokes[2];
    IRect strokeBounds[2];
    int penRadius = 0;
};

// A round pen dragged along the ellipse the composite draws, over the arc
// from angle a0 to a1.
void paintArc(Scene& s, int which, double a0, double a1)
{
    const int w = s.c.width, h = s.c.height;
    const double cx = 0.40 * w, cy = 0.52 * h, rx = 0.22 * w, ry = 0.30 * h;
    std::vector<std::uint8_t>& out = s.strokes[which];
    out.assign(std::size_t(w) * h, 0);
    const int r = s.penRadius;
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    const int steps = int(std::max(rx, ry) * (a1 - a0)) + 1;
    for (int k = 0; k <= steps; ++k) {
        const double a = a0 + (a1 - a0) * k / steps;
        const int px = int(std::lround(cx + rx * std::cos(a))), py = int(std::lround(cy + ry * std::sin(a)));
        for (int y = std::max(0, py - r); y <= std::min(h - 1, py + r); ++y)
            for (int x = std::max(0, px - r); x <= std::min(w - 1, px + r); ++x)
                if ((x - px) * (x - px) + (y - py) * (y - py) <= r * r) {
                    out[std::size_t(y) * w + x] = 255;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
                }
    }
    s.strokeBounds[which] = IRect(x0, y0, x1, y1);
}

const Scene& scene(int mp)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& s = scenes[mp];
    if (!s) {
        s = std::make_unique<Scene>();
        MC::Options o;
        const ISize size = sizeOf(mp);
        o.width = size.width;
        o.height = size.height;
        o.edge = MC::Edge::Hard;
        o.noise = 6;
        s->c = MC::makeComposite(QStringLiteral(ILVEX_SOURCE_DIR "/samples"), o);
        s->mask.resize(s->c.pixels());
        for (std::size_t i = 0; i < s->mask.size(); ++i)
            s->mask[i] = s->c.alpha[i] >= 0.5f ? 255 : 0;
        // A brush of about 1/100 of the picture's width.
        s->penRadius = std::max(8, size.width / 100);
        paintArc(*s, 0, -2.6, -1.0);
        paintArc(*s, 1, 1.0, 2.6);
    }
    return *s;
}

DataChannel channelOf(const std::vector<std::uint8_t>& v, const ISize& size)
{
    DataChannel ch(size, ChannelType_UInt8);
    setData(ch, IRect(0, 0, size.width, size.height), v.data(), unsigned(size.width));
    return ch;
}

void runCycle(ns_RefineEdge::calcThread& t)
{
    t.start();
    t.wait();
}

void BM_RefineStroke(benchmark::State& state)
{
    const int mp = int(state.range(0));
    const Scene& s = scene(mp);
    const ISize size(s.c.width, s.c.height);
    ns_RefineEdge::calcThread t;
    t.srcImage = s.c.plane();
    t.dc_src = channelOf(s.mask, size);
    t.dc_dst = t.dc_src;
    t.dc_minus = DataChannel(size, ChannelType_UInt8);
    const DataChannel strokes[2] = {channelOf(s.strokes[0], size), channelOf(s.strokes[1], size)};
    ns_RefineEdge::RefineParams p;
    p.useMask = true;
    // The first cycle: the image's Lab planes and the band (as when the
    // dialog opens with a stroke already painted).
    int serial = 1;
    auto request = [&](int which) {
        t.strokesSerial = serial;
        t.dc_plus = strokes[which];
        p.noStrokes = false;
        p.strokesSerial = serial++;
        ns_RefineEdge::calcThread::ParamsLock lock(t);
        t.requested = p;
    };
    request(1);
    runCycle(t);
    int which = 0;
    for (auto _ : state) {
        request(which);
        which ^= 1;
        runCycle(t);
        benchmark::ClobberMemory();
    }
    if (t.lastCycleEnd() != ns_RefineEdge::calcThread::CycleEnd::Completed)
        state.SkipWithError("the cycle did not complete");
    state.counters["MP"] = double(size.width) * size.height / 1e6;
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}
BENCHMARK(BM_RefineStroke)->Arg(1)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefineStrokeGuidedFilterCv(benchmark::State& state)
{
    const int mp = int(state.range(0));
    const Scene& s = scene(mp);
    const int w = s.c.width, h = s.c.height;
    cv::Mat image(h, w, CV_8UC3), mask(h, w, CV_8UC1, const_cast<std::uint8_t*>(s.mask.data()));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(s.c.planes[2][i], s.c.planes[1][i], s.c.planes[0][i]);
        }
    const int radius = s.penRadius;
    int which = 0;
    cv::Mat out;
    for (auto _ : state) {
        const IRect b = s.strokeBounds[which];
        which ^= 1;
        const cv::Rect band(std::max(0, b.left - radius), std::max(0, b.top - radius),
                            std::min(w, b.right + radius) - std::max(0, b.left - radius),
                            std::min(h, b.bottom + radius) - std::max(0, b.top - radius));
        cv::ximgproc::guidedFilter(image(band), mask(band), out, radius, 1e-2 * 255 * 255);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}
BENCHMARK(BM_RefineStrokeGuidedFilterCv)->Arg(1)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
