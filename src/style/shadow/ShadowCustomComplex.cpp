// The program's own window-framework controls in the shadow look: main
// window separators, line dock and floating dock frames, dock panel group
// headers and the range slider.

#include "style/shadow/ShadowStyle.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/CustomElements.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QLayoutItem>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QVariant>
#include <QWidget>

namespace Ilvex::Style {

namespace {

QColor currentMidlight(const QStyleOption* option)
{
    return option->palette.color(QPalette::Midlight);
}

// A solid brush of the colour Qt::transparent stands for "no brush of the
// widget's own": the style's colour is used instead.
bool ownBrushGiven(const QBrush& brush)
{
    return brush.color() != QColor(Qt::transparent);
}

// The separators of the main window's docks. The four sides are walked in
// step over the length of the left side; a side with fewer items adds
// nothing past its end. The left side draws the edges toward which its docks
// keep a margin, the right side always its inner edge, the top and bottom
// sides the edges across them where their docks keep a margin.
void drawDockSeparators(const GUI::MainWindowStyleOption* docks, QPainter* painter)
{
    const PainterStateGuard guard(painter, false);
    painter->setPen(currentMidlight(docks));
    const QList<QLayoutItem*>* sides[] = {&docks->left, &docks->right, &docks->top, &docks->bottom};
    const int count = static_cast<int>(docks->left.size());
    for (int k = 0; k < count; ++k) {
        for (int side = 0; side < 4; ++side) {
            const QList<QLayoutItem*>& items = *sides[side];
            if (k >= items.size())
                continue;
            QLayoutItem* item = items.at(k);
            if (!item || item->isEmpty())
                continue;
            const QRect g = item->geometry();
            const QWidget* dock = item->widget();
            const QMargins m = dock ? dock->contentsMargins() : QMargins();
            switch (side) {
            case 0:
                if (m.left() >= 1)
                    painter->drawLine(g.left(), g.top() - 1, g.left(), g.bottom());
                if (m.right() >= 1)
                    painter->drawLine(g.right(), g.top() - 1, g.right(), g.bottom());
                break;
            case 1:
                painter->drawLine(g.left(), g.top() - 1, g.left(), g.bottom() + 1);
                break;
            default:
                if (m.top() >= 1)
                    painter->drawLine(g.left(), g.top(), g.right(), g.top());
                if (m.bottom() >= 1)
                    painter->drawLine(g.left(), g.bottom(), g.right(), g.bottom());
                break;
            }
        }
    }
}

// A line dock: the Base background one pixel in from the sides, then the
// frame lines its dock area and margins call for. Docks of the top and
// bottom areas reach up over the separator above them.
void drawLineDockFrame(const GUI::LineDockStyleOption* dock, QPainter* painter, const QWidget* widget)
{
    const PainterStateGuard guard(painter, false);
    // Without a widget the record's own rectangle stands for it.
    const QSize size = widget ? widget->size() : dock->rect.size();
    painter->setPen(Qt::NoPen);
    painter->setBrush(dock->palette.color(QPalette::Base));
    painter->drawRect(corners(1, 0, size.width() - 2, size.height() - 1));

    painter->setPen(currentMidlight(dock));
    const int x = dock->rect.right();
    const int y = dock->rect.bottom();
    const QMargins& m = dock->margins;
    switch (dock->area) {
    case Qt::LeftDockWidgetArea:
        painter->drawLine(0, y, x, y);
        if (m.left() >= 1)
            painter->drawLine(0, 0, 0, y);
        if (m.right() >= 1)
            painter->drawLine(x, 0, x, y);
        if (const QRect& r = dock->trailingSeparator; r.isValid())
            painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        break;
    case Qt::RightDockWidgetArea:
        painter->drawLine(0, y, x, y);
        // A right-hand dock without a left margin still closes its inner side.
        if (m.left() == 0)
            painter->drawLine(0, 0, 0, y);
        if (m.right() >= 1)
            painter->drawLine(x, 0, x, y);
        break;
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
        painter->drawLine(-1, -4, -1, y);
        painter->drawLine(x, -4, x, y);
        if (m.top() >= 1)
            painter->drawLine(0, 0, x, 0);
        if (m.bottom() >= 1)
            painter->drawLine(0, y, x, y);
        break;
    default:
        painter->drawLine(0, 0, 0, y);
        painter->drawLine(x, 0, x, y);
        break;
    }
}

// A floating dock: a rounded Base panel framed in Midlight, whose outline is
// drawn a second time antialiased over the hard one. The floating window of
// the LUT editor ("LUT" set) also has a Window header band, round only at
// the top, closed by a line.
void drawFloatingFrame(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget)
{
    const PainterStateGuard guard(painter, true);
    const double appScale = scaleFactor();
    const QRect& rect = option->rect;
    const int w = rect.width();
    const int h = rect.height();
    const double radius = roundToInt(8 * appScale + 1);

    painter->setPen(currentMidlight(option));
    painter->setBrush(option->palette.color(QPalette::Base));
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect.left() + 0.5, rect.top() + 0.5, w - 1, h - 1), radius, radius);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawPath(frame);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->strokePath(frame, painter->pen());

    if (widget && widget->property("LUT") == QVariant(true)) {
        const int headerBottom = truncToInt(27 * appScale - 2);
        const int middle = truncToInt(13.5 * appScale);
        const QBrush band(option->palette.color(QPalette::Window));
        QPainterPath top;
        top.addRoundedRect(QRectF(1, 2, w - 2, headerBottom - 2), radius, radius);
        painter->fillPath(top, band);
        painter->fillRect(QRectF(1, middle + 1, w - 2, headerBottom - middle - 1), band);
        // Still antialiased, as the outline: the line shares the band's last
        // row and the row below it.
        painter->drawLine(QLineF(1, headerBottom, w - 2, headerBottom));
    }
}

// A dock panel group's header. The first group of a floating dock follows
// the dock's round frame: all four corners round while it is collapsed,
// only the top ones otherwise (the rounded shape then reaches on below the
// header, where the clip cuts it).
void drawPanelGroupHeader(const ModernDarkShadow* style, const GUI::DockPanelGroupStyleOption* group,
                          QPainter* painter)
{
    const PainterStateGuard guard(painter, true);
    const QRect& rect = group->rect;
    const QRect header = corners(0, 0, rect.width() - 1, group->headerHeight - 3);
    const QColor fill = style->ownExtendedColor(TabBackgroundColor, QColor());

    if (group->first) {
        const int k = roundToInt(8 * scaleFactor());
        QRectF shape = QRectF(header).adjusted(-0.5, -0.5, 0.5, 0.5);
        if (!group->minimized)
            shape.setBottom(shape.bottom() + k);
        QPainterPath path;
        path.addRoundedRect(shape, k + 1, k + 1);
        painter->save();
        painter->setClipRect(corners(rect.left() - 1, rect.top() - 1, header.right() + 1, header.bottom()),
                             Qt::IntersectClip);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(style->ownExtendedColor(FloatingDockFrameColor, QColor()));
        painter->setBrush(fill);
        painter->drawPath(path);
        painter->restore();
    } else {
        painter->fillRect(header, fill);
    }

    painter->setPen(activeMidlight(group));
    painter->drawLine(0, header.bottom() + 1, rect.right(), header.bottom() + 1);
    if (group->hasNext && !group->minimized)
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    // With several panels the tab bar names them; a single panel's name
    // stands in the header.
    if (group->tabCount == 1) {
        QFont bold = painter->font();
        bold.setWeight(QFont::Bold);
        painter->setFont(bold);
        painter->setPen(group->palette.color(QPalette::WindowText));
        painter->drawText(corners(rect.left() + 11, rect.top(), rect.right() - 10, header.bottom() - 2),
                          Qt::AlignLeft | Qt::AlignVCenter, group->text);
    }
}

// The range slider: a rounded groove as thick as a slider's, the span
// between the handles in the middle colour, and a half disc on each side
// of the span.
void drawRangeSlider(const ModernDarkShadow* style, const DualSliderStyleOption* slider, QPainter* painter,
                     const QWidget* widget)
{
    const PainterStateGuard guard(painter, true);
    const QRect& r = slider->rect;
    const int thickness =
        style->scaledTrunc(style->pixelMetric(static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 28), slider,
                                              widget));
    const int offset = (style->pixelMetric(QStyle::PM_SliderThickness, slider, widget) - thickness) / 2;
    const QRectF groove(r.left(), r.top() + offset, r.width(), thickness);
    const double radius = roundToInt(3 * scaleFactor());
    const QPen frame(activeMidlight(slider));
    painter->setRenderHint(QPainter::Antialiasing, true);

    QPainterPath track;
    track.addRoundedRect(groove, radius, radius);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(track);
    painter->fillPath(track, ownBrushGiven(slider->trackBrush)
                                 ? slider->trackBrush
                                 : QBrush(style->ownExtendedColor(SliderRightColor, QColor())));

    QBrush middle = slider->rangeBrush;
    if (!ownBrushGiven(middle)) {
        QColor colour = extendedColor(DualSliderMiddleArea, QColor());
        if (slider->anyActive)
            colour = colour.lighter(130);
        else if (slider->anyHovered)
            colour = colour.lighter(120);
        middle = QBrush(colour);
    }
    const QRectF span(r.left() + slider->leftPosition, groove.top(), slider->rightPosition - slider->leftPosition,
                      thickness);
    painter->drawRect(span);
    painter->fillRect(span, middle);

    // Each handle is centred on its position across the groove; the left
    // one opens toward the span from the left, the right one from the right.
    const double side = slider->handleLength;
    const double centreY = groove.center().y();
    const auto handleAt = [&](int position) {
        return QRectF(r.left() + position - side / 2, centreY - side / 2, side, side);
    };
    ModernDarkShadow::drawHalfDiscHandle(painter, handleAt(slider->leftPosition), true);
    ModernDarkShadow::drawHalfDiscHandle(painter, handleAt(slider->rightPosition), false);
}

} // namespace

bool ModernDarkShadow::drawShadowCustomComplex(ComplexControl control, const QStyleOptionComplex* option,
                                               QPainter* painter, const QWidget* widget) const
{
    // The custom numbers lie above 0x7fffffff: count them as unsigned.
    const quint32 number = static_cast<quint32>(control) - static_cast<quint32>(CC_CustomBase);
    if (number != kDockAreas && number != kLineDock && number != kFloatingDock && number != kDockPanelGroup &&
        number != kRangeSlider)
        return false;
    if (!painter)
        return true;
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    switch (number) {
    case kDockAreas:
        if (const auto* docks = recordOption<GUI::MainWindowStyleOption>(option))
            drawDockSeparators(docks, painter);
        break;
    case kLineDock:
        if (const auto* dock = recordOption<GUI::LineDockStyleOption>(option))
            drawLineDockFrame(dock, painter, widget);
        break;
    case kFloatingDock:
        // Only the common fields are read: any complex option will do.
        if (isComplexOption(option))
            drawFloatingFrame(option, painter, widget);
        break;
    case kDockPanelGroup:
        if (const auto* group = recordOption<GUI::DockPanelGroupStyleOption>(option))
            drawPanelGroupHeader(this, group, painter);
        break;
    case kRangeSlider:
        if (const auto* slider = recordOption<DualSliderStyleOption>(option))
            drawRangeSlider(this, slider, painter, widget);
        break;
    default:
        break;
    }
    return true;
}

} // namespace Ilvex::Style
