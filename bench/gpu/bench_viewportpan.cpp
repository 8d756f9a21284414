// Frames of the GPU view while panning one cell per frame: a 1920 x 1080
// widget with one fast viewport showing the 4000 x 3000 sRGB image at zoom
// 1 on a wide-gamut monitor. A frame is the widget's two paint passes
// (prepare every item, uploading the new column, then clear and draw); GL
// calls go to a table that does nothing, so this is the CPU side of a
// frame. Each sweep starts with a freshly connected source, so every new
// column is converted for the first time.

#include "BenchGPU.h"
#include "BenchViewport.h"

#include "cmm/registry/NativeScreen.h"
#include "datastorage/base/Rect.h"
#include "gpu/FastViewport.h"
#include "gpu/items/VirtualImage.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Ilvex;
using namespace BenchGPU;

namespace {

constexpr int kCell = 128;
constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kViewWidth = 1920, kViewHeight = 1080;
constexpr double kCellBytes = double(kCell) * kCell * 4;



struct View {
    std::vector<std::uint8_t> pixels = NoisePixels(kWidth, kHeight);
    std::unique_ptr<DataStorage::DataPyramid> pyramid = MakeImage(pixels, kWidth, kHeight);
    std::unique_ptr<GPU::GPUWidget> widget;
    std::unique_ptr<GPU::FastViewport> viewport;
    bool ok = false;
    bool connected = false;

    View()
    {
        EnsureContext();
        FakeScreenZero();
        // The widget's screen shows through the wide-gamut monitor.
        DataStorage::cManagerCMM_Profile::Instance()->SetProfile(QStringLiteral("*SCREEN0"), P().monitor);

        if (!OpenViewport(widget, viewport, kViewWidth, kViewHeight))
            return;
        ok = viewport->GetMonitorProfile().get() == P().monitor.get();
        LeaveWithoutStaticDestructors();
    }
    ~View()
    {
        if (viewport)
            viewport->DisconnectAll();
        viewport.reset();
        if (widget && widget->HasContext())
            widget->EndGPU();
        widget.reset();
        DataStorage::SetNativeScreenAccess(nullptr);
    }

    void Connect()
    {
        viewport->ConnectSource(pyramid.get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
        viewport->UpdateBaseImage();
        connected = true;
    }
    void Disconnect()
    {
        if (connected)
            viewport->DisconnectSource(pyramid.get());
        connected = false;
    }
    GPU::cTextureGrid* Grid() const
    {
        auto* image = dynamic_cast<GPU::VirtualImage*>(viewport->FindSourceItem(pyramid.get()));
        return image ? &image->GetGrid() : nullptr;
    }
    // Centres the image point (x, y) at zoom 1.
    void CentreOn(double x, double y) { viewport->ApplyZoom(DPoint{x, y}, DPoint{1.0, 1.0}, false); }
    // One frame as the widget runs it; whether it drew.
    bool Frame()
    {
        int paints = 0, present = 0;
        emit widget->TestPaintGPU(false, &paints, &present);
        if (paints)
            emit widget->PaintGPU();
        return paints != 0;
    }
};

void BM_GPUViewportPanOneCell(benchmark::State& state)
{
    static View view;
    if (!view.ok) {
        state.SkipWithError("no viewport on the wide-gamut monitor");
        return;
    }
    const double y = kHeight / 2.0;
    const double x0 = kViewWidth / 2.0 + kCell / 2.0;
    const int pans = int((kWidth - kViewWidth) / kCell) - 1;

    // One checked sweep: after the last pan every texture of the view holds
    // its cell's converted pixels.
    {
        State().capture = true;
        State().images.clear();
        view.Disconnect();
        view.Connect();
        for (int p = 0; p <= pans; ++p) {
            view.CentreOn(x0 + p * kCell, y);
            for (int i = 0; i < 100 && view.Frame(); ++i) {
            }
        }
        State().capture = false;
        sDifference diff;
        GPU::cTextureGrid* grid = view.Grid();
        const bool all = grid && !grid->Nodes().empty() && CheckGrid(*grid, view.pixels, kWidth, kHeight, diff);
        State().images.clear();
        if (!all || diff.outliers > 0) {
            state.SkipWithError("the view's textures differ from lcms2's conversion");
            return;
        }
    }

    int pan = pans; // starts a sweep at once
    double cellsUploaded = 0, drawn = 0, pending = 0;
    for (auto _ : state) {
        if (pan == pans) {
            state.PauseTiming();
            view.Disconnect(); // drops the converted cells
            view.Connect();
            view.CentreOn(x0, y);
            for (int i = 0; i < 100 && view.Frame(); ++i) {
            }
            pan = 0;
            state.ResumeTiming();
        }
        ++pan;
        view.CentreOn(x0 + pan * kCell, y);
        const std::uint64_t bytes0 = State().uploadedBytes;
        const auto t0 = std::chrono::steady_clock::now();
        drawn += view.Frame() ? 1 : 0;
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        cellsUploaded += double(State().uploadedBytes - bytes0) / kCellBytes;
        pending += view.Grid() ? view.Grid()->GetPending() : 0;
    }
    const double n = double(state.iterations());
    state.counters["cells_per_frame"] = benchmark::Counter(cellsUploaded / n);
    state.counters["drawn_frames"] = benchmark::Counter(drawn / n);
    state.counters["pending_after"] = benchmark::Counter(pending / n);
}

} // namespace

BENCHMARK(BM_GPUViewportPanOneCell)->UseManualTime()->Unit(benchmark::kMillisecond);
