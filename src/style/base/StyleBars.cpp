// Control elements of the base style for bars, frames and grips: header
// sections, size grip, splitters, scroll-bar parts, combo-box label, tool
// bars, tool-box tabs, item-view items and shaped frames.

#include "style/base/IlvexStyle.h"

#include "style/ExtendedColor.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QApplication>
#include <QFrame>
#include <QLine>
#include <QPainter>
#include <QStyleOption>
#include <QVariant>
#include <QWidget>
#include <qdrawutil.h>

namespace Ilvex::Style {

namespace {

// A 1-pixel outline of the rectangle whose corners are given inclusively,
// as QPainter::drawRect draws a QRect: it covers x1 .. x2 + 1, y1 .. y2 + 1.
void outline(QPainter* painter, int x1, int y1, int x2, int y2)
{
    painter->drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2)));
}

void line(QPainter* painter, int x1, int y1, int x2, int y2)
{
    painter->drawLine(QLine(x1, y1, x2, y2));
}

// Dereferences the option unchecked, so drawBarControl tests or casts the pointer before it calls
// a helper that relies on this.
bool isEnabled(const QStyleOption* option)
{
    return option->state & QStyle::State_Enabled;
}

// Sections of a header: each outlines its own right and bottom edge, and a
// middle section of a horizontal header reaches one pixel left so that its
// left edge lies on its neighbour's right one.
void drawHeaderSection(const QStyleOptionHeader* header, QPainter* painter, const QWidget* widget)
{
    // The section is painted as two nested filled rectangles: the outer one gives the edge lines,
    // the inner one the face and its rim.
    PainterStateGuard guard(painter, false);
    const QPalette& pal = header->palette;
    const BaseColors colors = baseColors(pal, widget);
    QColor fill = colors.buttonLight;
    QColor inner = colors.buttonLight;
    // A pressed section takes its face from Window rather than from the button colour, with a rim
    // slightly darker than the face (114 against 110).
    if (isEnabled(header) && (header->state & QStyle::State_Sunken)) {
        fill = pal.color(QPalette::Window).darker(110);
        inner = pal.color(QPalette::Window).darker(114);
    }
    const bool horizontal = header->orientation == Qt::Horizontal;
    // The shift applies to the first section of several as well, whose left line then falls one
    // pixel outside its rectangle. A single section keeps its left line inside. Sections of a
    // vertical header are moved up by v instead.
    const int j = horizontal && header->position != QStyleOptionHeader::OnlyOneSection ? 1 : 0;
    const int v = horizontal ? 0 : 1;
    const QRect& r = header->rect;
    painter->setPen(colors.windowDark);
    // For a middle section spanning x 100 to 199 the corners are 99 and 198, so the vertical lines
    // land on 99 and 199. Column 99 is the last column of the section before, and the two share
    // one line there.
    outline(painter, r.left() - j, r.top() - v, r.right() - 1, r.bottom() - 1);
    painter->setPen(inner);
    painter->setBrush(fill);
    // In the same example the inner rectangle covers x 100 to 198 and exactly fills the space
    // between the two outer lines. It has to come second, as it paints over the inside of the
    // first.
    outline(painter, r.left() + 1 - j, r.top() + 1 - v, r.right() - 2, r.bottom() - 2);
}

// Picks one skin by state and paints it at its own size. Sunken is tested before hover because a
// grip being dragged usually has the mouse over it too.
void drawSizeGrip(const IlvexStyle* style, const QStyleOption* option, QPainter* painter)
{
    const char* name = "skin/statusbar-resizeico-disabled.png";
    if (isEnabled(option)) {
        if (option->state & QStyle::State_Sunken)
            name = "skin/statusbar-resizeico-clicked.png";
        else if (option->state & QStyle::State_MouseOver)
            name = "skin/statusbar-resizeico-hover.png";
        else
            name = "skin/statusbar-resizeico.png";
    }
    QPixmap pixmap;
    // When no folder has the skin, nothing is painted. The pixmap starts 5 pixels above the
    // rectangle, an offset that does not follow the scale factor.
    if (style->skinPixmap(name, pixmap))
        painter->drawPixmap(QPoint(option->rect.left(), option->rect.top() - 5), pixmap);
}

void drawSplitter(const IlvexStyle* style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const QRect& r = option->rect;
    // The hover tint goes down before the grip, so that the grip marks stay on top of it.
    if (isEnabled(option) && (option->state & QStyle::State_MouseOver))
        painter->fillRect(r, style->ownExtendedColor(Splitter1, QColor(255, 255, 255, 128)));
    const int w = r.width();
    const int h = r.height();
    // State_Horizontal describes the splitter, not the handle: its handle is an upright bar, so
    // the grip is a column 3 pixels wide and a third of the handle high. With w = 6 and h = 300
    // from the origin, it starts at x 2, y 99 and is 100 high.
    if (option->state & QStyle::State_Horizontal) {
        const QRect grip(r.left() + (w - 2) / 2, (r.top() + r.bottom()) / 2 - h / 6, 3, h / 3);
        drawSplitterGrip(painter, option, grip, 1, widget);
    } else {
        // The same layout turned by 90 degrees: a row a third of the handle wide and 3 pixels
        // high, with the marks placed side by side.
        const QRect grip((r.left() + r.right()) / 2 - w / 6, r.top() + (h - 2) / 2, w / 3, 3);
        drawSplitterGrip(painter, option, grip, 2, widget);
    }
}

// The scroll-bar shape of the widget: "ScrollMini" and "ScrollMidi" thin the
// arrows and grips, "ScrollOver" draws the bar over its contents.
enum class ScrollShape { Normal, Over, Mini, Midi };

// Compares the widget's shape string exactly; a string that matches none of the three names gives
// the normal bar.
ScrollShape scrollShape(const QWidget* widget)
{
    const QString shape = widgetShape(widget);
    if (shape == QLatin1String("ScrollOver"))
        return ScrollShape::Over;
    if (shape == QLatin1String("ScrollMini"))
        return ScrollShape::Mini;
    if (shape == QLatin1String("ScrollMidi"))
        return ScrollShape::Midi;
    return ScrollShape::Normal;
}

// Paints an arrow button at either end of the bar. Edges that should not show are put outside the
// bar's rectangle and cut off by the clip, which leaves the button open towards the groove.
void drawScrollBarLine(const IlvexStyle* style, QStyle::ControlElement element, const QStyleOptionSlider* bar,
                       QPainter* painter, const QWidget* widget)
{
    PainterStateGuard guard(painter, false);
    const QPalette& pal = bar->palette;
    const bool rightToLeft = bar->direction == Qt::RightToLeft;
    // The start button is the one at the left (or top) end as drawn.
    const bool start = (element == QStyle::CE_ScrollBarSubLine) != rightToLeft;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const ScrollShape shape = scrollShape(widget);

    QColor arrow = style->ownExtendedColor(SliderArrow, pal.color(QPalette::BrightText));
    // Brightening needs the mouse over the button: 110 percent on hover, 120 when it is also
    // pressed. A button still held after the mouse has left shows the plain colour.
    if (isEnabled(bar) && (bar->state & QStyle::State_MouseOver))
        arrow = arrow.lighter(bar->state & (QStyle::State_Sunken | QStyle::State_On) ? 120 : 110);

    const QRect& r = bar->rect;
    // drawRect paints one pixel beyond QRect's right and bottom. With e = 1 the end button's far
    // line is therefore on the last pixel of the bar; with 2 it is one pixel earlier, which frees
    // the last one for the separate line below.
    const int e = shape == ScrollShape::Over ? 2 : 1;
    QRect button = r;
    // A horizontal start button keeps r.right(), so its right line would be at r.right() + 1. The
    // end button starts at r.left() - 1. Both of these lines lie outside the clip.
    if (horizontal) {
        if (start)
            button.setBottom(r.bottom() - 1);
        else
            button.setCoords(r.left() - 1, r.top(), r.right() - e, r.bottom() - 1);
    } else {
        if (start)
            button.setRight(r.right() - 1);
        else
            button.setCoords(r.left(), r.top() - 1, r.right() - 1, r.bottom() - e);
    }

    // Fills the pixel line that e = 2 left free at the far end of a "ScrollOver" bar with the
    // Window brush.
    if (shape == ScrollShape::Over && !start) {
        painter->setPen(QPen(pal.brush(QPalette::Window), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        if (horizontal)
            line(painter, r.right(), r.top(), r.right(), r.bottom());
        else
            line(painter, r.left(), r.bottom(), r.right(), r.bottom());
    }

    painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
    painter->setBrush(pal.brush(QPalette::Window));
    // Must be set before drawRect, or the hidden edges would be painted onto the neighbouring
    // parts of the scroll bar.
    painter->setClipRect(r, Qt::ReplaceClip);
    painter->drawRect(button);

    // Arrow sizes are truncated after scaling. At factor 1.5 a "ScrollMini" bar gets offset 1 and
    // count 3, while a normal one gets 3 and 6.
    const int offset = style->scaledTrunc(shape == ScrollShape::Mini ? 1 : 2);
    const int count = style->scaledTrunc(shape == ScrollShape::Mini ? 2 : shape == ScrollShape::Midi ? 3 : 4);
    // Directions run 0 left, 1 up, 2 right, 3 down. They follow the end at which the button is
    // drawn, so mirrored bars still point outwards.
    const int direction = horizontal ? (start ? 0 : 2) : (start ? 1 : 3);
    painter->setPen(arrow);
    drawArrowLines(painter, QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2), count, offset,
                   direction);
}

// Draws the groove with two lines along its length and none across it. The rectangle is extended
// past both ends, where the clip removes the cross lines, so that page areas and buttons join
// without a seam.
void drawScrollBarPage(const QStyleOptionSlider* bar, QPainter* painter)
{
    PainterStateGuard guard(painter, false);
    const QRect& r = bar->rect;
    QRect page = r;
    if (bar->orientation == Qt::Horizontal)
        page.setCoords(r.left() - 1, r.top(), r.right(), r.bottom() - 1);
    else
        page.setCoords(r.left(), r.top() - 1, r.right() - 1, r.bottom());
    painter->setPen(bar->palette.color(QPalette::Active, QPalette::Midlight));
    painter->setBrush(bar->palette.brush(QPalette::Window));
    painter->setClipRect(r, Qt::ReplaceClip);
    painter->drawRect(page);
}

void drawScrollBarSlider(const IlvexStyle* style, const QStyleOptionSlider* bar, QPainter* painter,
                         const QWidget* widget)
{
    const QRect& r = bar->rect;
    // A slider with no width or height is skipped here; the corner arithmetic below would
    // otherwise still give drawRect something to paint.
    if (r.right() < r.left() || r.bottom() < r.top())
        return;
    PainterStateGuard guard(painter, false);
    const QPalette& pal = bar->palette;
    const QColor border = style->ownExtendedColor(SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
    QColor fill = pal.color(QPalette::Button);
    // The same hover and press steps as for the arrow buttons, applied to the fill; the border and
    // the grip lines keep their colours.
    if (bar->state & QStyle::State_MouseOver)
        fill = fill.lighter(bar->state & (QStyle::State_Sunken | QStyle::State_On) ? 120 : 110);
    const QColor grip = pal.color(QPalette::Active, QPalette::Midlight);

    const bool horizontal = bar->orientation == Qt::Horizontal;
    QRect body;
    // The body is inset by one pixel on the two long sides, so the groove lines painted by
    // drawScrollBarPage stay visible beside it. With r.top() = 0 and r.bottom() = 14, its
    // horizontal lines are at y 1 and 13.
    if (horizontal)
        body.setCoords(r.left(), r.top() + 1, r.right() - 1, r.bottom() - 2);
    else
        body.setCoords(r.left() + 1, r.top(), r.right() - 2, r.bottom() - 1);

    const ScrollShape shape = scrollShape(widget);
    // Distance of the grip lines from the slider's border, smaller on the thin bars so that the
    // lines keep some length there.
    const int margin = style->scaledTrunc(shape == ScrollShape::Mini ? 0 : shape == ScrollShape::Midi ? 1 : 2);
    const int spacing = style->scaledTrunc(2);

    painter->setPen(border);
    painter->setBrush(fill);
    painter->drawRect(body);
    painter->setPen(grip);
    if (horizontal) {
        // Three lines around the middle, spacing apart. A body from x 10 to 39 gives c = 25 and,
        // at scale 1, lines at 23, 25 and 27.
        const int c = (body.left() + body.right()) / 2 + 1;
        for (int x : {c - spacing, c, c + spacing})
            line(painter, x, body.top() + margin + 1, x, body.bottom() - margin);
    } else {
        const int c = (body.top() + body.bottom()) / 2 + 1;
        for (int y : {c - spacing, c, c + spacing})
            line(painter, body.left() + margin + 1, y, body.right() - margin, y);
    }
}

// Draws the icon and the text of the current entry inside the edit field. The geometry and the
// item drawing go through the proxy, so that a style wrapped around this one can still change
// them.
void drawComboBoxLabel(const QStyle* proxy, const QStyleOptionComboBox* combo, QPainter* painter,
                       const QWidget* widget)
{
    PainterStateGuard guard(painter, false);
    QRect edit = proxy->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxEditField, widget);
    // The clip stays at the original edit field although edit is moved later. It is what stops the
    // text at the field's end after that move.
    painter->setClipRect(edit, Qt::ReplaceClip);
    const bool enabled = isEnabled(combo);
    if (!combo->currentIcon.isNull()) {
        const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap =
            combo->currentIcon.pixmap(windowHandleOf(widget), combo->iconSize, mode, QIcon::Off);
        // The icon's column is the icon width plus 4 pixels. alignedRect puts it at the left, or
        // at the right for right-to-left layouts.
        const int advance = combo->iconSize.width() + 4;
        const QRect iconRect = QStyle::alignedRect(combo->direction, Qt::AlignLeft | Qt::AlignVCenter,
                                                   QSize(advance, edit.height()), edit);
        // An editable box has a line edit with the Base background, so the icon's column is filled
        // to match it.
        if (combo->editable)
            painter->fillRect(iconRect, combo->palette.brush(QPalette::Base));
        proxy->drawItemPixmap(painter, iconRect, Qt::AlignCenter, pixmap);
        // Moves the text area past the icon without narrowing it. A field from x 0 to 99 with a
        // 16-pixel icon becomes 20 to 119, and the clip cuts it at 99.
        edit.translate(combo->direction == Qt::RightToLeft ? -advance : advance, 0);
    }
    // In an editable box the line edit shows the text itself; painting it here as well would draw
    // it twice.
    if (!combo->currentText.isEmpty() && !combo->editable) {
        proxy->drawItemText(painter, edit.adjusted(1, 0, -1, 0),
                            QStyle::visualAlignment(combo->direction, Qt::AlignLeft | Qt::AlignVCenter),
                            combo->palette, enabled, combo->currentText, QPalette::NoRole);
    }
}

// The frame of a tool bar marked "ToolBar": a dark outline with a light one
// inside, short of the edge the bar shares with its dock.
void drawMarkedToolBar(const QStyleOptionToolBar* bar, QPainter* painter)
{
    PainterStateGuard guard(painter, true);
    const QRect& r = bar->rect;
    // The cases below push the unwanted edges of the frame outside this clip, instead of drawing
    // the sides one by one.
    painter->setClipRect(r, Qt::ReplaceClip);
    QRect frame = r;
    switch (bar->toolBarArea) {
    case Qt::LeftToolBarArea:
    case Qt::RightToolBarArea:
        // At the left and right docks the top line moves to r.top() - 1 and the bottom one to
        // r.bottom() + 1. Both are clipped, which leaves the dark lines on the two long sides.
        frame.setCoords(r.left(), r.top() - 1, r.right() - 1, r.bottom());
        break;
    case Qt::BottomToolBarArea:
        // The bottom line falls at r.bottom() + 1 and is clipped, so the dark frame is open
        // towards the window's lower edge.
        frame.setRight(r.right() - 1);
        break;
    case Qt::TopToolBarArea:
        // Here the top side is open. The light inner frame, one pixel further in, has its own top
        // line at r.top() and shows there.
        frame.setCoords(r.left(), r.top() - 1, r.right() - 1, r.bottom() - 1);
        break;
    default:
        break;
    }
    painter->setPen(bar->palette.color(QPalette::Dark));
    painter->drawRect(frame);
    painter->setPen(bar->palette.color(QPalette::Light));
    painter->drawRect(frame.adjusted(1, 1, -1, -1));
}

// The separating lines of a tool bar by its dock area and its place in the
// line of bars: a shade line and a light line where two bars meet.
void drawToolBarLines(const QStyleOptionToolBar* bar, QPainter* painter, const QWidget* widget)
{
    // The pen is saved by hand and put back at the end, as this helper uses no PainterStateGuard;
    // an early return added in between would leave the last line colour on the painter.
    const QPen oldPen = painter->pen();
    const QColor shade = baseColors(bar->palette, widget).backgroundMix;
    const QColor light = bar->palette.color(QPalette::Window).lighter(104);
    const int x1 = bar->rect.left();
    const int y1 = bar->rect.top();
    const int x2 = bar->rect.right();
    const int y2 = bar->rect.bottom();
    const auto pos = bar->positionOfLine;
    const bool beginning = pos == QStyleOptionToolBar::Beginning;
    const bool middle = pos == QStyleOptionToolBar::Middle;
    const bool end = pos == QStyleOptionToolBar::End;
    const bool onlyOne = pos == QStyleOptionToolBar::OnlyOne;
    const auto hLine = [painter, x1, x2](const QColor& colour, int y) {
        painter->setPen(colour);
        line(painter, x1, y, x2, y);
    };
    const auto vLine = [painter, y1, y2](const QColor& colour, int x) {
        painter->setPen(colour);
        line(painter, x, y1, x, y2);
    };
    // Each case pairs the bar's position in its dock with the edges to be marked. The light line
    // goes on the pixel next to the shade line, which gives an engraved look.
    switch (bar->toolBarArea) {
    case Qt::BottomToolBarArea:
        if (middle || end)
            hLine(shade, y2);
        if (beginning || onlyOne) {
            hLine(shade, y2 - 1);
            hLine(light, y2);
        }
        // The last line of bars at the bottom also gets a shaded top edge, so the light line moves
        // down by one. For y 0 to 29 this gives shade at 0 and 29 and light at 1.
        if (end) {
            hLine(shade, y1);
            hLine(light, y1 + 1);
        } else {
            hLine(light, y1);
        }
        break;
    case Qt::TopToolBarArea:
        if (beginning || middle)
            hLine(shade, y2);
        // The last or single bar closes the top dock with shade on y2 - 1 and light on y2; the
        // others have a single shade line on y2.
        if (end || onlyOne) {
            hLine(light, y2);
            hLine(shade, y2 - 1);
        }
        hLine(light, y1);
        break;
    case Qt::RightToolBarArea:
        if (middle || end)
            vLine(shade, x2);
        if (beginning || middle)
            vLine(light, x1);
        if (end || onlyOne) {
            vLine(shade, x1);
            vLine(light, x1 + 1);
        }
        break;
    case Qt::LeftToolBarArea:
        if (middle || end)
            vLine(light, x1);
        // An end bar has its light line on x2. The shade line on x2 below therefore leaves the End
        // position out, or it would paint over that light line.
        if (end) {
            vLine(shade, x2 - 1);
            vLine(light, x2);
        }
        if (beginning || middle || onlyOne)
            vLine(shade, x2);
        break;
    default:
        break;
    }
    painter->setPen(oldPen);
}

// A tool-box tab: its low part on the trailing side, a 45-degree slope up to
// the top line on the leading side; a window-dark line with a Base line
// under it.
void drawToolBoxTabShape(const QStyleOptionToolBox* box, QPainter* painter, const QWidget* widget)
{
    PainterStateGuard guard(painter, false);
    const QRect& r = box->rect;
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    // d is the length of the low part, a tenth of the width; t is the tab's height less 2. Each
    // segment starts one pixel after the previous one ends, so the three join without overlapping.
    const int d = r.width() / 10;
    const int t = y2 - y1 - 1;
    QLine lines[3];
    if (box->direction == Qt::RightToLeft) {
        lines[0] = QLine(x1, y2 - 2, x1 + d, y2 - 2);
        lines[1] = QLine(x1 + d + 1, y2 - 2, x1 + d + t, y1);
        lines[2] = QLine(x1 + d + t + 1, y1, x2, y1);
    } else {
        // With x 0 to 199 and y 0 to 29, d is 20 and t is 28. The low part runs from 199 to 179 at
        // y 27, the slope from (178, 27) to (151, 0), and the top line from 150 to 0.
        lines[0] = QLine(x2, y2 - 2, x2 - d, y2 - 2);
        lines[1] = QLine(x2 - d - 1, y2 - 2, x2 - d - t, y1);
        lines[2] = QLine(x2 - d - t - 1, y1, x1, y1);
    }
    painter->setPen(baseColors(box->palette, widget).windowDark);
    painter->drawLines(lines, 3);
    // The same three segments, moved down by one pixel, give the second line, so the two cannot
    // differ in shape.
    for (QLine& l : lines)
        l.translate(0, 1);
    painter->setPen(box->palette.color(QPalette::Base));
    painter->drawLines(lines, 3);
}

void drawShapedFrame(const IlvexStyle* style, const QStyleOptionFrame* frame, QPainter* painter,
                     const QWidget* widget)
{
    // A widget without the "IgnoreScale" property yields an invalid variant, which reads as false,
    // so scaling is the default.
    const bool ignoreScale = widget && widget->property("IgnoreScale").toBool();
    // Rounding applies to each width separately. At factor 1.5 a width of 1 becomes 2, and a width
    // of 2 becomes 3.
    const int lw = ignoreScale ? frame->lineWidth : style->scaledRound(frame->lineWidth);
    const int mw = ignoreScale ? frame->midLineWidth : style->scaledRound(frame->midLineWidth);
    const QPalette& pal = frame->palette;
    const QColor plain = pal.color(QPalette::Active, QPalette::Midlight);
    // A frame that is neither raised nor sunken is a plain one and is drawn in a single colour,
    // Midlight.
    const bool shaded = frame->state & (QStyle::State_Raised | QStyle::State_Sunken);
    const bool sunken = frame->state & QStyle::State_Sunken;
    const QRect& r = frame->rect;

    switch (frame->frameShape) {
    case QFrame::Box:
        if (shaded)
            qDrawShadeRect(painter, r, pal, sunken, lw, mw);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    case QFrame::Panel:
        if (shaded)
            qDrawShadePanel(painter, r, pal, sunken, lw);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    case QFrame::WinPanel:
        // The shaded WinPanel has a fixed thickness, so the scaled line width affects just the
        // plain variant.
        if (shaded)
            qDrawWinPanel(painter, r, pal, sunken);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    case QFrame::StyledPanel:
        // The widget's own style gets the request, which may differ from this one. Without a
        // widget it goes to the proxy. The option is passed on as it came, with its line widths
        // unscaled.
        if (widget)
            widget->style()->drawPrimitive(QStyle::PE_Frame, frame, painter, widget);
        else
            style->proxy()->drawPrimitive(QStyle::PE_Frame, frame, painter, nullptr);
        break;
    case QFrame::HLine:
    case QFrame::VLine: {
        QPoint p1;
        QPoint p2;
        // The line runs through the middle of the rectangle. QRect::right() is left + width - 1,
        // hence the + 1: a rectangle at x 10 with width 100 gives end points 10 and 110.
        if (frame->frameShape == QFrame::HLine) {
            p1 = QPoint(r.left(), r.top() + r.height() / 2);
            p2 = QPoint(r.right() + 1, p1.y());
        } else {
            p1 = QPoint(r.left() + r.width() / 2, r.top());
            p2 = QPoint(p1.x(), r.bottom() + 1);
        }
        if (shaded) {
            qDrawShadeLine(painter, p1, p2, pal, sunken, lw, mw);
        } else {
            const QPen oldPen = painter->pen();
            painter->setPen(QPen(plain, lw));
            painter->drawLine(p1, p2);
            painter->setPen(oldPen);
        }
        break;
    }
    default: // QFrame::NoFrame
        break;
    }
}

} // namespace

// True means that the element is handled here, even if the option was null or of another type and
// nothing was painted. False comes from the default case alone and leaves the element to the
// caller.
bool IlvexStyle::drawBarControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    switch (element) {
    case CE_HeaderSection:
        // qstyleoption_cast gives null for a null option as well as for a wrong type, so this one
        // test covers both.
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
            drawHeaderSection(header, painter, widget);
        return true;
    case CE_SizeGrip:
        if (option)
            drawSizeGrip(this, option, painter);
        return true;
    case CE_Splitter:
        if (option)
            drawSplitter(this, option, painter, widget);
        return true;
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            drawScrollBarLine(this, element, bar, painter, widget);
        return true;
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            drawScrollBarPage(bar, painter);
        return true;
    case CE_ScrollBarSlider:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            drawScrollBarSlider(this, bar, painter, widget);
        return true;
    case CE_ComboBoxLabel:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            drawComboBoxLabel(proxy(), combo, painter, widget);
        return true;
    case CE_ToolBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option)) {
            const QString shape = widgetShape(widget);
            // A line width of 0 and the shape "TopBar" both mean a bar without lines. This counts
            // as handled, so true is returned.
            if (bar->lineWidth == 0 || (widget && shape == QLatin1String("TopBar")))
                return true;
            if (widget && shape == QLatin1String("ToolBar"))
                drawMarkedToolBar(bar, painter);
            else
                drawToolBarLines(bar, painter, widget);
        }
        return true;
    case CE_ToolBoxTabShape:
        if (const auto* box = qstyleoption_cast<const QStyleOptionToolBox*>(option))
            drawToolBoxTabShape(box, painter, widget);
        return true;
    case CE_ItemViewItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            // Without an icon there is nothing to adapt, so the base style gets the caller's
            // option unchanged and the copy is saved.
            if (item->icon.isNull()) {
                BaseStyle::drawControl(element, option, painter, widget);
                return true;
            }
            // Selected items show their icons as they are, not tinted.
            QStyleOptionViewItem copy(*item);
            // Lists the sizes stored for the normal state. An icon that reports none passes
            // through the loop unchanged, and its selected look is left to the icon engine.
            const QList<QSize> sizes = copy.icon.availableSizes(QIcon::Normal, QIcon::Off);
            // Each normal pixmap is also entered as the Selected one, so the engine finds it and
            // need not generate a tinted version. QIcon detaches when it is changed, so the
            // caller's icon keeps its contents.
            for (const QSize& size : sizes)
                copy.icon.addPixmap(item->icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected, QIcon::Off);
            BaseStyle::drawControl(element, &copy, painter, widget);
        }
        return true;
    case CE_ShapedFrame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
            drawShapedFrame(this, frame, painter, widget);
        return true;
    default:
        return false;
    }
}

// Repeats a small recoloured image along the grip: stacking 1 goes from top to bottom, 2 from left
// to right, and other values draw nothing. drawSplitter passes the value that matches its grip
// rectangle.
void drawSplitterGrip(QPainter* painter, const QStyleOption* option, const QRect& grip, int stacking,
                      const QWidget* widget)
{
    if (!option)
        return;
    const QImage image = recolouredGripImage(QStringLiteral("skin/toolbar-handle-simple.png"),
                                             baseColors(option->palette, widget).backgroundMix,
                                             option->palette.color(QPalette::Light));
    // Without the image there is nothing to repeat, and the steps below would be computed from a
    // null size.
    if (image.isNull())
        return;
    const int stepX = image.width() + 2;
    const int stepY = image.height() + 2;
    if (stacking == 2) {
        // Whole steps of image plus 2-pixel gap are counted. A 3-pixel image in a grip 52 wide
        // gives a step of 5 and 10 copies, the last at offset 45, with the remainder left empty at
        // the end. A grip shorter than one step stays bare.
        const int copies = grip.width() / stepX;
        for (int i = 0; i < copies; ++i)
            painter->drawImage(QPoint(grip.left() + i * stepX, grip.top()), image);
    } else if (stacking == 1) {
        const int copies = grip.height() / stepY;
        for (int i = 0; i < copies; ++i)
            painter->drawImage(QPoint(grip.left(), grip.top() + i * stepY), image);
    }
}

} // namespace Ilvex::Style
