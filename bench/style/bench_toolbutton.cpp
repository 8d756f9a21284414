// A hovered text-only tool button of shape "None", 240 x 48, painted by a
// program style in force at interface scales 1, 2 and 3 (glow reach e = 5,
// 10, 15) against the same button and option painted by the toolkit's Fusion
// style, in one run: the base style and the default style
// "ModernDarkShadow". Each iteration paints the button once with each style
// into its own image; the counter ours_over_fusion is the ratio of the mean
// times.

#include "BenchStyles.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <memory>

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

void paint(const QStyle& style, const QStyleOptionToolButton& option, const QWidget& widget, QImage& image)
{
    image.fill(0xff303030);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter, &widget);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

void runToolButton(benchmark::State& state, const char* styleName, bool hovered)
{
    const QStyle* ours = BenchStyles::useProgramStyle(QLatin1String(styleName), double(state.range(0)));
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
    BenchStyles::timeAgainstFusion(
        state, [&] { paint(*ours, option, widget, oursImage); },
        [&] { paint(*fusion, option, widget, fusionImage); });
}

void BM_HoveredTextToolButton(benchmark::State& state, const char* styleName)
{
    runToolButton(state, styleName, true);
}

// The same button without the pointer over it: no glow, the text alone.
void BM_RestingTextToolButton(benchmark::State& state, const char* styleName)
{
    runToolButton(state, styleName, false);
}

} // namespace

BENCHMARK_CAPTURE(BM_HoveredTextToolButton, IlvexStyle, "IlvexStyle")
    ->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HoveredTextToolButton, ModernDarkShadow, "ModernDarkShadow")
    ->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RestingTextToolButton, IlvexStyle, "IlvexStyle")
    ->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RestingTextToolButton, ModernDarkShadow, "ModernDarkShadow")
    ->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
