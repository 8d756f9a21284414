// A hovered text-only tool button of shape "None", 240 x 48, painted by the
// base style at interface scales 1, 2 and 3 (glow reach e = 5, 10, 15)
// against the same button and option painted by the toolkit's Fusion style,
// in one run. Each iteration paints the button once with each style into its
// own image; the counter ours_over_fusion is the ratio of the mean times.

#include "BenchApplication.h"

#include "style/base/IlvexStyle.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <chrono>
#include <memory>

using namespace Ilvex;

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 48;

QStyleOptionToolButton hoveredTextButton(const QToolButton& widget)
{
    QStyleOptionToolButton option;
    option.initFrom(&widget);
    option.rect = QRect(0, 0, kWidth, kHeight);
    option.state = QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_AutoRaise;
    option.toolButtonStyle = Qt::ToolButtonTextOnly;
    option.text = QStringLiteral("Refine the selection edge");
    option.font = widget.font();
    option.subControls = QStyle::SC_ToolButton;
    option.features = QStyleOptionToolButton::None;
    return option;
}

double paintSeconds(const QStyle& style, const QStyleOptionToolButton& option, const QWidget& widget, QImage& image)
{
    const auto begin = std::chrono::steady_clock::now();
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter, &widget);
    painter.end();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void runToolButton(benchmark::State& state, bool hovered)
{
    BenchSupport::ensureApplication();
    const double scale = double(state.range(0));
    Style::IlvexStyle ours;
    ours.setScaleFactor(scale);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!fusion) {
        state.SkipWithError("no Fusion style");
        return;
    }
    QToolButton widget;
    widget.setProperty("ilvexShape", QStringLiteral("None"));
    widget.resize(kWidth, kHeight);
    QStyleOptionToolButton option = hoveredTextButton(widget);
    if (!hovered)
        option.state &= ~QStyle::State_MouseOver;
    QImage oursImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage fusionImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);

    double oursTotal = 0;
    double fusionTotal = 0;
    for (auto _ : state) {
        oursImage.fill(0xff303030);
        fusionImage.fill(0xff303030);
        oursTotal += paintSeconds(ours, option, widget, oursImage);
        fusionTotal += paintSeconds(*fusion, option, widget, fusionImage);
        benchmark::DoNotOptimize(oursImage.constBits());
        benchmark::DoNotOptimize(fusionImage.constBits());
    }
    const double n = double(state.iterations());
    state.counters["ours_us"] = oursTotal / n * 1e6;
    state.counters["fusion_us"] = fusionTotal / n * 1e6;
    state.counters["ours_over_fusion"] = fusionTotal > 0 ? oursTotal / fusionTotal : 0;
}

void BM_HoveredTextToolButton(benchmark::State& state)
{
    runToolButton(state, true);
}

// The same button without the pointer over it: no glow, the text alone.
void BM_RestingTextToolButton(benchmark::State& state)
{
    runToolButton(state, false);
}

} // namespace

BENCHMARK(BM_HoveredTextToolButton)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestingTextToolButton)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
