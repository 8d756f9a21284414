/*
 * Supplies the style's drawing code with pixel conversions, geometry for tab bars, scroll bars and
 * swatches, and colours derived from a palette. The functions keep no state of their own; some
 * also depend on the current scale factor or on image resources. Scaled geometry passes through
 * truncToInt(), which shares its range check with roundToInt().
 */
#include "style/base/StyleDrawing.h"

#include "style/base/IlvexStyle.h"
#include "style/base/StyleUtils.h"
#include "style/icons/StyleIcons.h"

#include <QPalette>
#include <QStyleOption>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Ilvex::Style {

QString widgetShape(const QWidget* widget)
{
    return widget ? widget->property("ilvexShape").toString() : QString();
}

namespace {

int clampToInt(double v)
{
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // NaN is the one value unequal to itself. It and the limits are dealt with before the cast,
    // because converting a double that does not fit an int is undefined behaviour.
    if (!(v == v))
        return 0;
    if (v <= lo)
        return std::numeric_limits<int>::min();
    if (v >= hi)
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

} // namespace

int truncToInt(double v)
{
    return clampToInt(std::trunc(v));
}

int roundToInt(double v)
{
    return clampToInt(std::round(v));
}

int scrollBarSliderLength(int span, int minimum, int maximum, int pageStep, int sliderMin)
{
    if (maximum == minimum)
        return span;
    const std::int64_t range = std::int64_t(maximum) - minimum;
    const std::int64_t divisor = range + pageStep;
    if (divisor <= 0)
        return span;
    // Span 200, range 0 to 100 and pageStep 25 give 5000 / 125 = 40. The product is formed in 64
    // bits, which two ints cannot overflow.
    std::int64_t proportional = std::int64_t(span) * pageStep / divisor;
    if (proportional < sliderMin || range > 0x3fffffff)
        proportional = sliderMin;
    // span wins over sliderMin, so a short groove is filled rather than overrun.
    return static_cast<int>(std::min<std::int64_t>(span, proportional));
}

// paneSide picks the edge facing the page, which for tabs above it, the default case, is the
// bottom one.
QLine tabBarEdge(const QRect& r, QTabBar::Shape shape, bool paneSide)
{
    const QLine top(r.left(), r.top(), r.right(), r.top());
    const QLine bottom(r.left(), r.bottom(), r.right(), r.bottom());
    const QLine left(r.left(), r.top(), r.left(), r.bottom());
    const QLine right(r.right(), r.top(), r.right(), r.bottom());
    switch (shape) {
    case QTabBar::TriangularSouth:
    case QTabBar::RoundedSouth:
        return paneSide ? top : bottom;
    case QTabBar::TriangularWest:
    case QTabBar::RoundedWest:
        return paneSide ? right : left;
    case QTabBar::TriangularEast:
    case QTabBar::RoundedEast:
        return paneSide ? left : right;
    default:
        return paneSide ? bottom : top;
    }
}

bool isToolLookShape(const QString& shape)
{
    return shape == QLatin1String("ToolType") || shape == QLatin1String("ToolButton")
           || shape == QLatin1String("IconMenu");
}

bool isComplexOption(const QStyleOption* option)
{
    return option && option->type >= QStyleOption::SO_Complex && option->version >= 1;
}

// Each value is scaled and truncated separately: at scale 1.5 case 1 gives x = 3, y = 4 and side
// 58. Cases 5 and 10 scale their position but not their size, and an unknown n gives a null
// rectangle.
QRect swatchSubElementRect(int n, double lastLeft)
{
    const double appScale = scaleFactor();
    const auto t = [appScale](double v) { return truncToInt(v * appScale); };
    const auto square = [&t](double x, double y, double side) { return QRect(t(x), t(y), t(side), t(side)); };
    switch (n) {
    case 1:
        return square(2, 3, 39);
    case 2:
        return square(21, 23, 38);
    case 3:
        return square(1, 48, 9);
    case 4:
        return square(7, 53, 8);
    case 5:
        return QRect(t(42), t(1), 25, 22);
    case 6:
        return square(2, 2, 19);
    case 7:
        return square(16, 16, 18);
    case 8:
        return square(1, 24, 7);
    case 9:
        return square(5, 28, 6);
    case 10:
        return QRect(t(lastLeft), 0, 14, 14);
    default:
        return QRect();
    }
}

BaseColors baseColors(const QPalette& palette, const QWidget* widget)
{
    BaseColors colors;
    const QColor window = palette.color(QPalette::Window);
    const QColor button = palette.color(QPalette::Button);
    colors.windowDark = window.darker(178);
    colors.buttonLight = button.lighter(104);
    colors.buttonDark = button.darker(105);
    const QColor background = widget ? palette.color(widget->backgroundRole()) : window;
    colors.backgroundMix = mixColors(background, colors.windowDark, 50);
    colors.textMix = mixColors(window, palette.color(QPalette::Text), 50);
    return colors;
}

QImage recolouredGripImage(const QString& name, const QColor& backgroundMix, const QColor& light)
{
    QImage image(resolveResourcePath(name));
    // Colour table entries 1 to 3 are replaced below, so at least four must exist; an image that
    // is not indexed counts 0. If the fallback fails as well, the caller gets a null image.
    if (image.isNull() || image.colorCount() < 4)
        image = QImage(QStringLiteral(":/Styles/IlvexStyle/") + name);
    if (image.isNull() || image.colorCount() < 4)
        return QImage();
    QColor first = backgroundMix;
    first.setAlpha(170);
    QColor second = mixColors(first, light, 50);
    second.setAlpha(170);
    image.setColor(1, first.rgba());
    image.setColor(2, second.rgba());
    image.setColor(3, light.rgba());
    return image;
}

bool boolProperty(const QWidget* widget, const char* name)
{
    return widget && widget->property(name).toBool();
}

QRectF insideStroke(const QRect& r, double p)
{
    // p = 2 on a 10 by 10 rectangle gives 8 by 8 starting 1 pixel in, so the stroke ends flush
    // with r.
    return QRectF(r.x() + p / 2, r.y() + p / 2, r.width() - p, r.height() - p);
}

QColor activeMidlight(const QStyleOption* option)
{
    // The Active group is named outright, so the colour stays the same when the window is inactive
    // or disabled.
    return option->palette.color(QPalette::Active, QPalette::Midlight);
}

TabSide tabSide(QTabBar::Shape shape)
{
    switch (shape) {
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth:
        return TabSide::South;
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest:
        return TabSide::West;
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast:
        return TabSide::East;
    default:
        return TabSide::North;
    }
}

} // namespace Ilvex::Style
