// Dabs per second of a brush stroke at diameters 10, 100 and 1000 (hardness
// 50) against libmypaint's dab engine, both on one pinned thread.
//
// Ours: the brush's DrawPair along a wavy drag of pointer nodes 4 pixels
// apart across a 4096 x 3072 coverage channel (16-bit, 64 x 64 tiles), with
// the brush tool's spacing (0.15 of the diameter at hardness 50); each call
// reads the coverage it needs once, stamps its dabs and writes it back.
// libmypaint: mypaint_surface_draw_dab for the very same dab centres on a
// MyPaintFixedTiledSurface of the same size (16-bit premultiplied RGBA in
// 64 x 64 tiles), radius half the diameter, hardness 0.5, opaque white, one
// atomic section per stroke (its dabs are rendered when the section ends).
// Both canvases are cleared outside the timing before every stroke, so every
// stroke paints on an empty canvas.
//
// libmypaint renders four channels per pixel where we render one coverage
// value; that is the work each engine does for one dab of a brush.

#include "filter/tools/brush/BrushDabs.h"
#include "BenchThreads.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
#include <mypaint-tiled-surface.h>
}
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 3072;
constexpr int kHardness = 50;
constexpr float kNodeStep = 4.0f;

struct Point {
    float x, y;
};

// Pointer nodes of a drag from left to right, a wave around the middle.
std::vector<Point> strokeNodes(int diameter)
{
    std::vector<Point> nodes;
    const float margin = float(diameter) * 0.5f + 8.0f;
    const float amplitude = std::min(600.0f, kHeight * 0.5f - margin);
    for (float x = margin; x <= kWidth - margin; x += kNodeStep)
        nodes.push_back({x, kHeight * 0.5f + amplitude * std::sin(x * 0.004f)});
    return nodes;
}

void wire(BrushDabs& dabs, int diameter, DataChannel& coverage, RectRegion& apply, RectRegion& pending)
{
    dabs.stamp.Build(float(kHardness) / 100.0f * float(diameter) * 0.5f, float(diameter) * 0.5f);
    dabs.coverage = &coverage;
    dabs.applyRegion = &apply;
    dabs.pendingRegion = &pending;
    dabs.carry = 0;
}

bool stroke(BrushDabs& dabs, const std::vector<Point>& nodes, int diameter)
{
    static const std::function<bool()> enabled = [] { return true; };
    bool changed = dabs.DrawOne(nodes[0].x, nodes[0].y);
    for (std::size_t i = 1; i < nodes.size(); ++i)
        changed |= dabs.DrawPair(nodes[i - 1].x, nodes[i - 1].y, nodes[i].x, nodes[i].y, diameter, kHardness, enabled);
    return changed;
}

// The dab centres of the stroke, taken from one run of our placement through
// the per-dab callback, so both engines paint exactly the same dabs.
struct Recorder {
    BrushDabs dabs;
    std::vector<Point> centres;
    static void record(std::vector<std::uint16_t>&, const ISize&, float, float, void* self)
    {
        auto* r = static_cast<Recorder*>(self);
        r->centres.push_back({r->dabs.stamp.lastX(), r->dabs.stamp.lastY()});
    }
};

const std::vector<Point>& strokeCentres(int diameter)
{
    static std::vector<std::vector<Point>> cache(3);
    const std::size_t slot = diameter == 10 ? 0 : diameter == 100 ? 1 : 2;
    if (cache[slot].empty()) {
        DataChannel coverage(ISize(kWidth, kHeight), ChannelType_UInt16);
        RectRegion apply, pending;
        Recorder r;
        wire(r.dabs, diameter, coverage, apply, pending);
        r.dabs.stamp.setInterpolationMode(BrushStamp::BilinearRegenerate);
        r.dabs.stamp.setRegenerate(&Recorder::record, &r);
        stroke(r.dabs, strokeNodes(diameter), diameter);
        cache[slot] = r.centres;
    }
    return cache[slot];
}

void BM_BrushDabs_Ours(benchmark::State& state)
{
    const int diameter = int(state.range(0));
    const std::vector<Point> nodes = strokeNodes(diameter);
    const std::size_t dabCount = strokeCentres(diameter).size();
    const BenchSupport::OneThread scope;
    DataChannel coverage(ISize(kWidth, kHeight), ChannelType_UInt16);
    RectRegion apply, pending;
    BrushDabs dabs;
    wire(dabs, diameter, coverage, apply, pending);
    for (auto _ : state) {
        state.PauseTiming();
        coverage = DataChannel(ISize(kWidth, kHeight), ChannelType_UInt16);
        apply.clear();
        pending.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(stroke(dabs, nodes, diameter));
        benchmark::ClobberMemory();
    }
    std::uint16_t first = 0;
    getData(coverage, IRect(int(nodes[0].x), int(nodes[0].y), int(nodes[0].x) + 1, int(nodes[0].y) + 1), &first, 2);
    if (first == 0)
        state.SkipWithError("the stroke painted nothing");
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(dabCount));
    state.counters["dabs"] = double(dabCount);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_BrushDabs_Ours)->ArgName("diameter")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Zeroes the tiles of the rectangle through the surface's tile requests.
void clearTiles(MyPaintFixedTiledSurface* fixed, const IRect& rect)
{
    auto* tiled = reinterpret_cast<MyPaintTiledSurface*>(fixed);
    const int ts = tiled->tile_size;
    for (int ty = std::max(0, rect.top / ts); ty <= std::min(kHeight - 1, rect.bottom) / ts; ++ty)
        for (int tx = std::max(0, rect.left / ts); tx <= std::min(kWidth - 1, rect.right) / ts; ++tx) {
            MyPaintTileRequest request;
            mypaint_tile_request_init(&request, 0, tx, ty, FALSE);
            mypaint_tiled_surface_tile_request_start(tiled, &request);
            std::memset(request.buffer, 0, std::size_t(ts) * ts * 4 * sizeof(std::uint16_t));
            mypaint_tiled_surface_tile_request_end(tiled, &request);
        }
}

// The alpha of the pixel under the point.
std::uint16_t alphaAt(MyPaintFixedTiledSurface* fixed, Point p)
{
    auto* tiled = reinterpret_cast<MyPaintTiledSurface*>(fixed);
    const int ts = tiled->tile_size;
    const int x = int(p.x), y = int(p.y);
    MyPaintTileRequest request;
    mypaint_tile_request_init(&request, 0, x / ts, y / ts, TRUE);
    mypaint_tiled_surface_tile_request_start(tiled, &request);
    const std::uint16_t alpha = request.buffer[(std::size_t(y % ts) * ts + std::size_t(x % ts)) * 4 + 3];
    mypaint_tiled_surface_tile_request_end(tiled, &request);
    return alpha;
}

void BM_BrushDabs_MyPaint(benchmark::State& state)
{
    const int diameter = int(state.range(0));
    const std::vector<Point>& centres = strokeCentres(diameter);
    const BenchSupport::OneThread scope;
    const int ompThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kWidth, kHeight);
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    const float radius = float(diameter) * 0.5f;
    IRect swept;
    for (const Point& p : centres)
        swept = swept.united(IRect(int(p.x - radius) - 2, int(p.y - radius) - 2, int(p.x + radius) + 3,
                                   int(p.y + radius) + 3));
    for (auto _ : state) {
        state.PauseTiming();
        clearTiles(fixed, swept);
        state.ResumeTiming();
        mypaint_surface_begin_atomic(surface);
        int painted = 0;
        for (const Point& p : centres)
            painted += mypaint_surface_draw_dab(surface, p.x, p.y, radius, 1.0f, 1.0f, 1.0f, 1.0f,
                                                float(kHardness) / 100.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(surface, &roi);
        benchmark::DoNotOptimize(painted);
        benchmark::DoNotOptimize(roi);
        benchmark::ClobberMemory();
    }
    // The dabs were rendered: the first centre is covered.
    if (alphaAt(fixed, centres.front()) == 0)
        state.SkipWithError("libmypaint painted nothing");
    mypaint_surface_unref(surface);
    omp_set_num_threads(ompThreads);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(centres.size()));
    state.counters["dabs"] = double(centres.size());
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_BrushDabs_MyPaint)->ArgName("diameter")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
