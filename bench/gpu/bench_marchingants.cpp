// One animation frame of a selection outline at rest: an 800 x 600 widget
// with one fast viewport showing an image and, as a selection outline, a
// mask over it; nothing changes between frames but the animation clock, so
// every frame only moves the stripes along the outline. A frame is the
// widget's two paint passes; GL calls go to a table that does nothing but
// count, so the time is the CPU side of a frame and the counters say what
// it hands the rasteriser:
// - 800x600: an 800 x 600 image at zoom 1 with an elliptical selection;
// - 12MP: a 4000 x 3000 image fitted into the view (zoom 0.2) with a
//   selection of a few thousand blobs and holes, as a refined selection of
//   fine detail leaves it.
// Counters per frame: the vertices sent, the draw calls and the pixels of
// the dirty region (what is repainted beneath the outline); and the frames
// per second the animation asks for (one per animation step).

#include "BenchGPU.h"
#include "BenchViewport.h"

#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "gpu/FastViewport.h"
#include "gpu/items/VirtualImage.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QTimerEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

using namespace Ilvex;
using namespace BenchGPU;

namespace {

constexpr int kViewWidth = 800, kViewHeight = 600;

std::int64_t g_now = 1000000; // the viewport's repaint clock, ms

// What the counting table saw.
struct Counts {
    double vertices = 0;
    double drawCalls = 0;
};
Counts g_counts;

// An alpha mask: 255 inside the ellipse filling the middle of the image.
std::vector<std::uint8_t> EllipseMask(int w, int h)
{
    std::vector<std::uint8_t> m(std::size_t(w) * h, 0);
    const double cx = w / 2.0, cy = h / 2.0, rx = w * 0.3, ry = h * 0.3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            m[std::size_t(y) * w + x] = dx * dx + dy * dy <= 1.0 ? 255 : 0;
        }
    return m;
}

// Smooth value noise (a random lattice every `cell` pixels, interpolated
// with a smoothstep) thresholded at its middle: blobs and holes of about a
// cell's size with wavy borders.
std::vector<std::uint8_t> BlobMask(int w, int h, int cell)
{
    const int gw = w / cell + 2, gh = h / cell + 2;
    std::vector<float> lattice(std::size_t(gw) * gh);
    std::uint32_t state = 0x2545f491u;
    for (float& v : lattice) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        v = float(state >> 8) / float(1u << 24);
    }
    const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    std::vector<std::uint8_t> m(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const int gy = y / cell;
        const float fy = smooth(float(y % cell) / float(cell));
        for (int x = 0; x < w; ++x) {
            const int gx = x / cell;
            const float fx = smooth(float(x % cell) / float(cell));
            const float* r0 = &lattice[std::size_t(gy) * gw + gx];
            const float* r1 = r0 + gw;
            const float v = (r0[0] * (1 - fx) + r0[1] * fx) * (1 - fy) + (r1[0] * (1 - fx) + r1[1] * fx) * fy;
            m[std::size_t(y) * w + x] = v > 0.5f ? 255 : 0;
        }
    }
    return m;
}

std::unique_ptr<DataStorage::DataPyramid> MakeMask(const std::vector<std::uint8_t>& bytes, int w, int h)
{
    const DataStorage::PixelFormat alpha({ChannelId_Alpha}, DataStorage::ChannelType_UInt8);
    DataStorage::PixelPlane plane(alpha, ISize{w, h});
    DataStorage::tSetData(plane, IRect(0, 0, w, h), bytes.data(), unsigned(w), alpha);
    return std::make_unique<DataStorage::DataPyramid>(plane);
}

// The no-op table with counters on the calls that carry geometry.
GPU::GLFunctions CountingTable()
{
    GPU::GLFunctions t = NoOpTable();
    t.glBegin = [](unsigned) { g_counts.drawCalls += 1; };
    t.glVertex2f = [](float, float) { g_counts.vertices += 1; };
    t.glVertex3f = [](float, float, float) { g_counts.vertices += 1; };
    t.glMultiTexCoord2fARB = [](unsigned, float, float) {};
    return t;
}

struct AntsView {
    std::unique_ptr<DataStorage::DataPyramid> image;
    std::unique_ptr<DataStorage::DataPyramid> mask;
    std::unique_ptr<GPU::GPUWidget> widget;
    std::unique_ptr<GPU::FastViewport> viewport;
    GPU::GLFunctions table;
    bool ok = false;

    AntsView(int w, int h, const std::vector<std::uint8_t>& maskBytes)
    {
        EnsureContext();
        table = CountingTable();
        GPU::SetGLFunctions(&table);
        FakeScreenZero();

        image = MakeImage(NoisePixels(w, h), w, h);
        mask = MakeMask(maskBytes, w, h);
        if (!OpenViewport(widget, viewport, kViewWidth, kViewHeight, [] { return g_now; }))
            return;
        viewport->ConnectSource(image.get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
        viewport->UpdateBaseImage();
        viewport->FitImage(true);
        viewport->ConnectSource(mask.get(), DPoint(0, 0), 8, 1, nullptr, 1.0f);
        // Until every texture cell of the view is up and the outline traced.
        for (int i = 0; i < 1000; ++i) {
            Frame();
            auto* item = dynamic_cast<GPU::VirtualImage*>(viewport->FindSourceItem(image.get()));
            if (item && item->GetGrid().GetPending() == 0 && i > 2)
                break;
        }
        ok = viewport->GetRequestCounter() > 0;
        LeaveWithoutStaticDestructors();
    }

    // One frame as the widget runs it: the animation clock one step on, the
    // timer's event, then both passes; the pixels of the dirty region.
    double Frame()
    {
        g_now += 32 * viewport->GetAnimationStep();
        if (viewport->GetRepaintTimerId() != 0) {
            QTimerEvent e(viewport->GetRepaintTimerId());
            QCoreApplication::sendEvent(viewport.get(), &e);
        }
        int paints = 0, present = 0;
        emit widget->TestPaintGPU(false, &paints, &present);
        double pixels = 0;
        for (const IRect& r : viewport->GetDirtyRegion())
            pixels += double(r.width()) * r.height();
        if (paints)
            emit widget->PaintGPU();
        return pixels;
    }
};

void RunFrames(benchmark::State& state, AntsView& view)
{
    if (!view.ok) {
        state.SkipWithError("the outline does not animate");
        return;
    }
    GPU::SetGLFunctions(&view.table);
    double pixels = 0;
    g_counts = Counts{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pixels += view.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["vertices"] = benchmark::Counter(g_counts.vertices / n);
    state.counters["draw_calls"] = benchmark::Counter(g_counts.drawCalls / n);
    state.counters["dirty_px"] = benchmark::Counter(pixels / n);
    state.counters["frames_per_s"] = benchmark::Counter(1000.0 / (32.0 * view.viewport->GetAnimationStep()));
}

void BM_MarchingAntsFrame_800x600(benchmark::State& state)
{
    static AntsView view(800, 600, EllipseMask(800, 600));
    RunFrames(state, view);
}

void BM_MarchingAntsFrame_12MP(benchmark::State& state)
{
    static AntsView view(4000, 3000, BlobMask(4000, 3000, 48));
    RunFrames(state, view);
}

} // namespace

BENCHMARK(BM_MarchingAntsFrame_800x600)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarchingAntsFrame_12MP)->UseManualTime()->Unit(benchmark::kMicrosecond);
