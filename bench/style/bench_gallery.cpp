// grab() of a whole window of real widgets (the style gallery's window:
// buttons, check and radio boxes, line edit, combo and spin boxes, sliders,
// scroll bar, tool buttons, progress bar, group box, tabs) under the default
// style "ModernDarkShadow" in force at interface scales 1 and 2, against an
// identical window of the same size whose widgets all use the toolkit's
// Fusion style, in one run. The counter ours_over_fusion is the ratio of the
// mean times.

#include "BenchStyles.h"

#include "../../tools/GalleryWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QStyleFactory>

#include <memory>

namespace {

void BM_GalleryWindowGrab(benchmark::State& state, const char* styleName)
{
    const double scale = double(state.range(0));
    BenchStyles::useProgramStyle(QLatin1String(styleName), scale);
    // Declared first: the Fusion window's widgets must go before their style.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!fusion) {
        state.SkipWithError("no Fusion style");
        return;
    }
    const std::unique_ptr<QWidget> ours = Gallery::makeGalleryWindow();
    const std::unique_ptr<QWidget> theirs = Gallery::makeGalleryWindow();
    Gallery::setStyleRecursively(theirs.get(), fusion.get());
    // Both windows the same size: the scaled window, or more when either
    // style asks for more.
    const QSize size = (QSize(640, 440) * scale).expandedTo(ours->minimumSizeHint()).expandedTo(theirs->minimumSizeHint());
    for (QWidget* window : {ours.get(), theirs.get()}) {
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->resize(size);
        window->show();
    }
    QApplication::processEvents();
    // Skins and glyphs are loaded on the first picture, not timed.
    QPixmap picture = ours->grab();
    picture = theirs->grab();

    BenchStyles::timeAgainstFusion(
        state,
        [&] {
            picture = ours->grab();
            benchmark::DoNotOptimize(picture);
        },
        [&] {
            picture = theirs->grab();
            benchmark::DoNotOptimize(picture);
        });
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}

} // namespace

BENCHMARK_CAPTURE(BM_GalleryWindowGrab, ModernDarkShadow, "ModernDarkShadow")
    ->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
