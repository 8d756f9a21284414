// The LUT editor's preview of a 6000 x 4000 RGB picture in a 1920 x 1080
// sample view at zoom 1: the time from an edit to the preview copied into
// the view's result pyramid (the whole visible area rendered), and the
// time from a scroll by 256 pixels to the newly uncovered tiles shown;
// against one ApplyLut3D over the visible area, the preview's floor. Both
// sides apply the same 33-node LUT with the pool's threads (and, in the
// one-thread twins, on one pinned thread). Runs offscreen.

#include "BenchApplication.h"
#include "BenchThreads.h"

#include "document/lut/Lut3DKernel.h"
#include "document/lut/editor/ui/LutEditorDialog.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "dataview/window/ImageWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kViewWidth = 1920, kViewHeight = 1080;
constexpr std::uint32_t kRgb = 0x1c;

const PixelPlane& Picture()
{
    static const PixelPlane plane = [] {
        PixelPlane p(kRgb, ChannelType_UInt8, ISize(kWidth, kHeight));
        std::vector<std::uint8_t> samples(std::size_t(kWidth) * kHeight);
        std::mt19937 rng(7);
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    samples[std::size_t(y) * kWidth + std::size_t(x)] =
                        std::uint8_t(((x * 255) / kWidth + (y * 255) / kHeight + int(rng() % 32)) & 255);
            setData(*p.channelForWrite(id), p.rect(), samples.data(), unsigned(kWidth));
        }
        return p;
    }();
    return plane;
}

LutPtr TwistLut()
{
    auto lut = std::make_shared<cLUT_1D3_3D>();
    lut->Reset3D(33);
    for (std::size_t i = 0; i + 2 < lut->grid.data.size(); i += 3) {
        float* v = &lut->grid.data[i];
        const float r = v[0], g = v[1], b = v[2];
        v[0] = std::clamp(0.8f * r + 0.2f * g * g, 0.0f, 1.0f);
        v[1] = std::clamp(0.9f * g + 0.1f * b, 0.0f, 1.0f);
        v[2] = std::clamp(std::sqrt(b), 0.0f, 1.0f);
    }
    lut->apply3D = true;
    lut->stageFlags = 2;
    return lut;
}

bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The editor opened on the picture, its sample view 1920 x 1080 at zoom 1.
struct EditorView {
    Lut3DParams params;
    std::unique_ptr<Adj_LUTedit_UI> dialog;
    bool ok = false;
    DPoint home; // the pivot of the picture's centre at zoom 1

    EditorView()
    {
        BenchSupport::ensureApplication();
        params.name = QStringLiteral("Bench.3dl");
        params.lut = TwistLut();
        dialog = std::make_unique<Adj_LUTedit_UI>(false);
        dialog->viewSample->setFixedSize(kViewWidth, kViewHeight);
        dialog->resize(kViewWidth + 600, kViewHeight + 200);
        dialog->show();
        QCoreApplication::processEvents();
        dialog->Open(params, Picture());
        ok = WaitFor([&] { return dialog->IsReady(); });
        dialog->framePolarView->waitForJobs();
        dialog->viewSample->SetImageZoom(1.0);
        QCoreApplication::processEvents();
        // The window's scroll bars take their part: grow it until its
        // viewport shows 1920 x 1080 image pixels.
        const IRect shown = Visible();
        dialog->viewSample->setFixedSize(2 * kViewWidth - shown.width(), 2 * kViewHeight - shown.height());
        dialog->resize(dialog->viewSample->width() + 600, dialog->viewSample->height() + 200);
        QCoreApplication::processEvents();
        dialog->viewSample->SetImageZoom(1.0);
        QCoreApplication::processEvents();
        ok = ok && Settle();
        home = dialog->viewSample->GetImagePivot();
    }

    bool Settle()
    {
        Adj_LUTedit_UI::PreviewThread& t = dialog->Preview();
        return WaitFor([&] {
            return !t.busy && !t.isRunning() && !dialog->RetryPending() && !dialog->RestartQueued() &&
                   !dialog->UpdateTimer().isActive();
        });
    }

    IRect Visible() const
    {
        const auto v = dialog->viewSample->GetViewport()->GetVisibleImageRect(&dialog->ResultPyramid(), true);
        return IRect(int(v.left), int(v.top), int(std::ceil(v.right)), int(std::ceil(v.bottom)));
    }
};

EditorView& View()
{
    static EditorView view;
    return view;
}

void BM_LutEditorPreviewAfterEdit(benchmark::State& state)
{
    BenchSupport::OneThread single(state.range(0) == 1);
    EditorView& v = View();
    if (!v.ok || v.Visible().width() < kViewWidth || v.Visible().height() < kViewHeight) {
        std::fprintf(stderr, "visible %d,%d-%d,%d zoom %g\n", v.Visible().left, v.Visible().top, v.Visible().right,
                     v.Visible().bottom, v.dialog->viewSample->GetZoom());
        state.SkipWithError("the sample view did not show 1920 x 1080 image pixels");
        return;
    }
    for (auto _ : state) {
        const int runs = v.dialog->Preview().renderedRuns;
        const auto start = std::chrono::steady_clock::now();
        // A new method: a new edit, so the whole visible area renders.
        (v.dialog->radioTrilinear->isChecked() ? v.dialog->radioTetrahedral : v.dialog->radioTrilinear)->click();
        if (!v.Settle() || v.dialog->Preview().renderedRuns != runs + 1) {
            state.SkipWithError("no preview");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}
BENCHMARK(BM_LutEditorPreviewAfterEdit)->ArgName("threads")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LutEditorPreviewAfterScroll(benchmark::State& state)
{
    BenchSupport::OneThread single(state.range(0) == 1);
    EditorView& v = View();
    if (!v.ok) {
        state.SkipWithError("the editor did not open");
        return;
    }
    DataView::ImageWindow& window = *v.dialog->viewSample;
    const DPoint home = v.home;
    int step = 0;
    for (auto _ : state) {
        // Every sweep starts from a fresh edit at the left, off the clock.
        if (step == 0) {
            state.PauseTiming();
            window.SetImagePivot(home);
            QCoreApplication::processEvents();
            v.dialog->OnDefferedUpdate();
            v.Settle();
            state.ResumeTiming();
        }
        const int runs = v.dialog->Preview().renderedRuns;
        const auto start = std::chrono::steady_clock::now();
        window.SetImagePivot(DPoint(home.x + 256.0 * (step + 1), home.y));
        QCoreApplication::processEvents();
        v.dialog->viewAreaChanged();
        if (!v.Settle() || v.dialog->Preview().renderedRuns != runs + 1) {
            std::fprintf(stderr, "step %d visible %d..%d runs %d -> %d\n", step, v.Visible().left, v.Visible().right,
                         runs, v.dialog->Preview().renderedRuns);
            state.SkipWithError("the scroll rendered nothing");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        step = (step + 1) % 6; // six steps stay inside the picture
    }
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}
BENCHMARK(BM_LutEditorPreviewAfterScroll)->ArgName("threads")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor: the same LUT once over a 1920 x 1080 area of the picture.
void BM_LutEditorVisibleAreaFloor(benchmark::State& state)
{
    BenchSupport::OneThread single(state.range(0) == 1);
    const PixelPlane& source = Picture();
    PixelPlane result(source);
    const LutPtr lut = TwistLut();
    RectRegion area;
    area.add(IRect(2000, 1500, 2000 + kViewWidth, 1500 + kViewHeight));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ApplyLut3D(lut, false, source, result, area, nullptr);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}
BENCHMARK(BM_LutEditorVisibleAreaFloor)->ArgName("threads")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
