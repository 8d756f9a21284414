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
//   fine detail leaves it;
// - 12MP_Hair: the same image with the selection a Refine Edge stroke
//   leaves over a head of loose hair: a smooth head with some four
//   thousand thin strands, one to four pixels wide, reaching out of it,
//   and specks among them (over a hundred thousand vertices in view, drawn
//   as line pairs).
// Counters per frame: the vertices sent, the draw calls (immediate or from
// an array) and the pixels of the dirty region (what is repainted beneath
// the outline); and the frames per second the animation asks for (one per
// animation step).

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

#include <algorithm>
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

// A head of hair: a filled ellipse and thin strands leaving its upper half
// in every direction, each a gently curving chain of round stamps 1 to 4
// pixels across, 80 to 450 pixels long; a few in a hundred break up in a
// gap, as refined strands do, and specks 2 to 6 pixels across lie among
// them. The size of a 12 MP frame
// (or any other: the head scales with the height).
std::vector<std::uint8_t> HairMask(int w, int h)
{
    std::vector<std::uint8_t> m(std::size_t(w) * h, 0);
    const double cx = w * 0.44, cy = h * 0.34, rx = h * 0.195, ry = h * 0.23;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                m[std::size_t(y) * w + x] = 255;
        }
    std::uint32_t state = 0x9e3779b9u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state >> 8) / double(1u << 24);
    };
    const auto stamp = [&](double px, double py, double r, std::uint8_t v) {
        const int x0 = std::max(0, int(std::floor(px - r))), x1 = std::min(w - 1, int(std::ceil(px + r)));
        const int y0 = std::max(0, int(std::floor(py - r))), y1 = std::min(h - 1, int(std::ceil(py + r)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double dx = x + 0.5 - px, dy = y + 0.5 - py;
                if (dx * dx + dy * dy <= r * r)
                    m[std::size_t(y) * w + x] = v;
            }
    };
    constexpr double kPi = 3.14159265358979;
    for (int i = 0; i < 4000; ++i) {
        double a = kPi * (0.95 + 1.1 * next());
        double px = cx + rx * 0.9 * std::cos(a), py = cy + ry * 0.9 * std::sin(a);
        double heading = a + (next() - 0.5);
        const double curve = (next() - 0.5) * 0.02;
        const double length = 80 + 370 * next();
        const double r = 0.5 + 1.5 * next();
        const bool broken = next() < 0.05;
        for (double run = 0; run < length; run += 1.0) {
            stamp(px, py, r, broken && run > length * 0.7 && run < length * 0.75 ? 0 : 255);
            px += std::cos(heading);
            py += std::sin(heading);
            heading += curve + (next() - 0.5) * 0.006;
        }
    }
    // Specks among the strands, as the refinement leaves loose bits of hair.
    for (int i = 0; i < 9000; ++i) {
        const double a = kPi * (0.95 + 1.1 * next()), out = 1.0 + 0.6 * next();
        stamp(cx + rx * out * std::cos(a), cy + ry * out * std::sin(a), 1.0 + 2.0 * next(), 255);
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
    t.glDrawArrays = [](unsigned, int, int count) {
        g_counts.drawCalls += 1;
        g_counts.vertices += count;
    };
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

void BM_MarchingAntsFrame_12MP_Hair(benchmark::State& state)
{
    static AntsView view(4000, 3000, HairMask(4000, 3000));
    RunFrames(state, view);
}

} // namespace

BENCHMARK(BM_MarchingAntsFrame_800x600)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarchingAntsFrame_12MP)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarchingAntsFrame_12MP_Hair)->UseManualTime()->Unit(benchmark::kMicrosecond);
