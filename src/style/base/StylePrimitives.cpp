// Primitive elements of the base style: frames, panels, indicators,
// arrows and the program's own primitives.

#include "style/base/IlvexStyle.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPolygon>
#include <QStyleOption>
#include <QVarLengthArray>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>

namespace Ilvex::Style {

namespace {

// Callers test this result and the two below for null before they read it, since an option of
// another type can reach drawPrimitive() with any element.
const QStyleOptionFrame* frameOption(const QStyleOption* option)
{
    return optionAs<QStyleOptionFrame>(option, QStyleOption::SO_Frame, 3);
}

const QStyleOptionViewItem* viewItemOption(const QStyleOption* option)
{
    return optionAs<QStyleOptionViewItem>(option, QStyleOption::SO_ViewItem, 4);
}

const QStyleOptionToolButton* toolButtonOption(const QStyleOption* option)
{
    return optionAs<QStyleOptionToolButton>(option, QStyleOption::SO_ToolButton, 1);
}

// The skin of a check box or radio button for the option's state; the first
// matching row wins, so a partial box ignores press and hover, and press
// wins over hover.
const char* indicatorSkin(QStyle::PrimitiveElement element, QStyle::State state)
{
    const bool enabled = state & QStyle::State_Enabled;
    const bool sunken = state & QStyle::State_Sunken;
    const bool hovered = state & QStyle::State_MouseOver;
    const bool on = state & QStyle::State_On;
    // Radio buttons are settled in this block and never look at State_NoChange, so they have no
    // partial skin.
    if (element == QStyle::PE_IndicatorRadioButton) {
        if (!enabled)
            return on ? "skin/radiobutton-checked-disabled.svg" : "skin/radiobutton-normal-disabled.svg";
        if (sunken)
            return on ? "skin/radiobutton-checked-clicked.svg" : "skin/radiobutton-normal-clicked.svg";
        if (hovered)
            return on ? "skin/radiobutton-checked-hovered.svg" : "skin/radiobutton-normal-hovered.svg";
        return on ? "skin/radiobutton-checked.svg" : "skin/radiobutton-normal.svg";
    }
    const bool partial = state & QStyle::State_NoChange;
    if (!enabled) {
        if (partial)
            return "skin/checkbox-partial-disabled.svg";
        return on ? "skin/checkbox-checked-disabled.svg" : "skin/checkbox-normal-disabled.svg";
    }
    // A partial box is settled before State_On is looked at, so On makes no difference to it.
    // Press still comes before hover: Sunken together with MouseOver gives
    // checkbox-partial-clicked.svg.
    if (partial) {
        if (sunken)
            return "skin/checkbox-partial-clicked.svg";
        return hovered ? "skin/checkbox-partial-hovered.svg" : "skin/checkbox-partial.svg";
    }
    if (sunken)
        return on ? "skin/checkbox-checked-clicked.svg" : "skin/checkbox-normal-clicked.svg";
    if (hovered)
        return on ? "skin/checkbox-checked-hovered.svg" : "skin/checkbox-normal-hovered.svg";
    return on ? "skin/checkbox-checked.svg" : "skin/checkbox-normal.svg";
}

// The triangle of an arrow pixmap of the given half side and inset.
QPolygon arrowTriangle(QStyle::PrimitiveElement element, int half, int m, int l, bool toolShape)
{
    // With half 8, m 3 and l 13 the left arrow is (3,8), (8,3), (8,13): its tip lies on the middle
    // line and its base runs through the centre. The order of the points matters, because
    // drawPrimitive() draws the shadow from point 0 to point 1.
    switch (element) {
    case QStyle::PE_IndicatorArrowLeft:
        return QPolygon({QPoint(m, half), QPoint(half, m), QPoint(half, l)});
    case QStyle::PE_IndicatorArrowRight:
        return QPolygon({QPoint(l, half), QPoint(half, m), QPoint(half, l)});
    case QStyle::PE_IndicatorArrowUp:
        return QPolygon({QPoint(m, half), QPoint(half, m), QPoint(l, half)});
    default:
        // A tool button's drop-down arrow is a right-angled triangle in the
        // lower-right corner.
        if (toolShape)
            return QPolygon({QPoint(m, l), QPoint(l, m), QPoint(l, l)});
        return QPolygon({QPoint(m, half), QPoint(half, l), QPoint(l, half)});
    }
}

} // namespace

// Elements that are fully handled here return from their case. Those that leave the first switch
// go on to the second, for the program's own numbers, and from there to the base style. A case
// that returns without painting therefore also keeps the base style from painting that element.
void IlvexStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    // Built before the state is copied from the option below, and kept until the call returns.
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    // Every element reads the option's rectangle or palette.
    if (!option || !painter)
        return;

    const BaseColors colors = baseColors(option->palette, widget);
    const QPalette& palette = option->palette;
    const QRect& r = option->rect;
    const QStyle::State state = option->state;
    const bool enabled = state & State_Enabled;

    switch (element) {
    case PE_Frame:
        // A line width below 1 draws nothing. The null brush leaves the inside of the rectangle as
        // it was.
        if (const auto* frame = frameOption(option); frame && frame->lineWidth >= 1)
            qDrawPlainRect(painter, r, palette.color(QPalette::Midlight), scaledRound(frame->lineWidth), nullptr);
        return;

    // These elements are left blank on purpose: returning here, and not breaking out of the
    // switch, stops the base style from drawing its own version.
    case PE_FrameDefaultButton:
    case PE_FrameFocusRect:
    case PE_FrameTabBarBase:
    case PE_PanelMenuBar:
        return;

    case PE_FrameDockWidget: {
        const PainterStateGuard guard(painter, false);
        painter->setPen(palette.color(QPalette::Active, QPalette::Midlight));
        // drawRect() with a thin pen covers one pixel more than the rectangle's width and height.
        // For an r 100 pixels wide from x = 0, the adjusted width is 97 and the outline runs from
        // 1 to 98, one pixel inside r on both sides.
        painter->drawRect(r.adjusted(1, 1, -2, -2));
        return;
    }

    case PE_FrameGroupBox: {
        const auto* frame = frameOption(option);
        if (!frame)
            return;
        // A flat group box gets just a line along its top edge. Otherwise PE_Frame reads the same
        // option again, so a line width of 0 leaves the box without a frame.
        if (frame->features & QStyleOptionFrame::Flat) {
            const PainterStateGuard guard(painter, false);
            painter->setPen(QPen(palette.color(QPalette::Midlight), scaledRound(frame->lineWidth), Qt::SolidLine,
                                 Qt::SquareCap, Qt::BevelJoin));
            painter->drawLine(r.left(), r.top(), r.right(), r.top());
        } else {
            drawPrimitive(PE_Frame, option, painter, widget);
        }
        return;
    }

    case PE_FrameLineEdit: {
        if (!frameOption(option))
            return;
        const PainterStateGuard guard(painter, false);
        painter->setPen(palette.color(QPalette::Active, QPalette::Midlight));
        // The brush makes this more than an outline: the inside is filled with Base, so anything
        // painted there before is covered.
        painter->setBrush(palette.color(QPalette::Base));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }

    case PE_FrameMenu: {
        const PainterStateGuard guard(painter, false);
        // Two nested outlines, Dark on the edge of r and Light one pixel further in.
        painter->setPen(palette.color(QPalette::Dark));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        painter->setPen(palette.color(QPalette::Light));
        painter->drawRect(r.adjusted(1, 1, -2, -2));
        return;
    }

    case PE_FrameStatusBarItem: {
        const PainterStateGuard guard(painter, false);
        painter->setPen(colors.windowDark);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }

    case PE_FrameTabWidget: {
        const auto* frame = optionAs<QStyleOptionTabWidgetFrame>(option, QStyleOption::SO_TabWidgetFrame, 2);
        if (!frame)
            return;
        // Rounded tabs are left to the base style, so the code after this block deals with the
        // triangular shapes alone.
        if (frame->shape == QTabBar::RoundedNorth || frame->shape == QTabBar::RoundedSouth
            || frame->shape == QTabBar::RoundedWest || frame->shape == QTabBar::RoundedEast) {
            BaseStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const PainterStateGuard guard(painter, true);
        QRect rect = widget ? r.marginsRemoved(widget->contentsMargins()) : r;
        painter->fillRect(rect, palette.color(QPalette::Window));
        painter->setPen(ownExtendedColor(TabLineHighlight, palette.color(QPalette::Dark)));
        // The outline is pulled in by one pixel on the side named by the shape, after the fill, so
        // a strip of plain Window colour stays there. TriangularNorth keeps the full rectangle.
        if (frame->shape == QTabBar::TriangularSouth)
            rect.setBottom(rect.bottom() - 1);
        else if (frame->shape == QTabBar::TriangularWest)
            rect.setLeft(rect.left() + 1);
        else if (frame->shape == QTabBar::TriangularEast)
            rect.setRight(rect.right() - 1);
        const QString shape = widgetShape(widget);
        // These shapes get one line in place of a full outline.
        if (shape == QLatin1String("BorderNone") || shape == QLatin1String("ScrollOver")) {
            painter->drawLine(tabBarEdge(rect, frame->shape, false));
            return;
        }
        if (shape == QLatin1String("BorderOver") && frame->shape == QTabBar::TriangularNorth) {
            // Only the top and bottom edges show: the sides fall outside
            // the clip.
            painter->setClipRect(rect, Qt::ReplaceClip);
            // The clip is set before the rectangle is widened. For a rect from x = 0 to 99 the
            // sides move to -1 and 100, just past the clip; in the other order they would show.
            rect.adjust(-1, 0, 1, 0);
        }
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }

    case PE_FrameWindow: {
        const PainterStateGuard guard(painter, false);
        // The side lines start this far down, which leaves the title bar's area at the top free of
        // them.
        const int h = pixelMetric(PM_TitleBarHeight, option, widget);
        QPalette pal = palette;
        const bool active = state & State_Active;
        // The colour group is switched on a copy, since the option's palette is const. Lookups
        // that name only a role then read the Disabled colours for an inactive window.
        if (!active)
            pal.setCurrentColorGroup(QPalette::Disabled);
        const QColor highlight = pal.color(QPalette::Highlight);
        const QColor window = pal.color(QPalette::Window);
        const int x1 = r.left();
        const int y1 = r.top();
        const int x2 = r.right();
        const int y2 = r.bottom();

        painter->setPen(mixColors(highlight, Qt::black, 50));
        // The bottom edge starts one pixel in and the sides stop one pixel short, so the pixels at
        // (x1, y2) and (x2, y2) are left unpainted and the lower corners look slightly rounded.
        painter->drawLine(x1 + 1, y2, x2 - 1, y2);
        painter->drawLine(x1, y1 + h, x1, y2 - 1);
        painter->drawLine(x2, y1 + h, x2, y2 - 1);
        painter->drawPoint(x1 + 1, y2 - 1);
        painter->drawPoint(x2 - 1, y2 - 1);

        painter->setPen(mixColors(highlight, window, 55));
        painter->drawPoint(x1 + 2, y2 - 1);
        painter->drawPoint(x1 + 1, y2 - 2);
        painter->drawPoint(x2 - 2, y2 - 1);
        painter->drawPoint(x2 - 1, y2 - 2);

        painter->setPen(active ? mixColors(highlight, window, 50) : window.darker(120));
        painter->drawLine(x1 + 1, y1 + h, x1 + 1, y2 - 2);

        painter->setPen(active ? mixColors(highlight, window, 57) : window.darker(130));
        painter->drawLine(x2 - 1, y1 + h, x2 - 1, y2 - 2);
        painter->drawLine(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
        return;
    }

    case PE_PanelButtonCommand: {
        if (!optionAs<QStyleOptionButton>(option, QStyleOption::SO_Button, 1))
            return;
        const bool hovered = state & State_MouseOver;
        QColor fill = palette.color(QPalette::Button);
        // Only a hovered, enabled button is lightened: by 110, or by 120 when it is also pressed
        // or checked. Pressed without hover keeps the plain Button colour.
        if (enabled && hovered)
            fill = fill.lighter((state & (State_Sunken | State_On)) ? 120 : 110);
        const PainterStateGuard guard(painter, false);
        painter->setPen(palette.color(QPalette::Active, QPalette::Midlight));
        painter->setBrush(fill);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }

    case PE_PanelButtonTool: {
        QString shape = widgetShape(widget);
        // A button without a shape of its own takes its parent's, so setting the shape on a
        // container is enough to style the buttons directly inside it.
        if (widget && shape.isEmpty())
            shape = widgetShape(widget->parentWidget());
        const QColor highlight = ownExtendedColor(ToolButtonHighlight, palette.color(QPalette::Dark));
        const QColor window = palette.color(QPalette::Window);
        const bool on = state & State_On;
        const int inset = scaledTrunc(1.0);
        // The further 1 taken off the right and bottom makes room for the extra pixel that
        // drawRect() covers there.
        const QRect inner = corners(r.left() + inset, r.top() + inset, r.right() - inset - 1, r.bottom() - inset - 1);

        if (shape == QLatin1String("ToolButton") || shape == QLatin1String("None")) {
            // The states add up: a button that is pressed, checked and hovered ends at 100 - 15 -
            // 20 - 10 = 55, while an idle one stays at 100.
            int percent = 100;
            if (state & State_Sunken)
                percent -= 15;
            if (on)
                percent -= 20;
            if (state & State_MouseOver)
                percent -= 10;
            const PainterStateGuard guard(painter, false);
            painter->setPen(palette.color(QPalette::Active, QPalette::Midlight));
            painter->setBrush(mixColors(window, highlight, percent));
            painter->drawRect(inner);
            return;
        }

        // A checked button is highlighted even when disabled, whereas hover counts only while the
        // button is enabled.
        if (on || ((state & State_MouseOver) && enabled)) {
            const PainterStateGuard guard(painter, false);
            painter->fillRect(r, highlight);
            if (on) {
                QColor brush = mixColors(window, highlight, 85);
                // At half opacity the highlight filled in just before shows through the inner
                // rectangle. A disabled button gets an opaque one instead.
                brush.setAlphaF(enabled ? 0.5 : 1.0);
                painter->setPen(mixColors(window, highlight, 40));
                painter->setBrush(brush);
                painter->drawRect(inner);
            }
        } else {
            painter->fillRect(r, window);
        }

        // The frame is for idle buttons that stand alone: checked and auto-raise buttons, and the
        // ToolType and ToolBar shapes, go without it.
        if (shape != QLatin1String("ToolType") && !on && shape != QLatin1String("ToolBar")
            && !(state & State_AutoRaise)) {
            const PainterStateGuard guard(painter, false);
            QPen pen(palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
            const int f = pixelMetric(PM_DefaultFrameWidth, option, widget);
            // The pen is half the frame width, and lead and trail move its centre line inwards so
            // that the stroke stays within r. A width of 2 gives pen 1, lead 0 and trail 1; a
            // width of 4 gives pen 2, lead 1 and trail 1. The miter join keeps the corners square.
            if (f > 1) {
                pen.setWidth(f / 2);
                pen.setJoinStyle(Qt::MiterJoin);
            }
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            const int lead = f / 4;
            const int trail = (f / 2 + 1) / 2;
            painter->drawRect(corners(r.left() + lead, r.top() + lead, r.right() - trail, r.bottom() - trail));
        }
        return;
    }

    // The drop-down part goes through the same code with the same option, so its shape and state
    // rules match those of the button panel.
    case PE_IndicatorButtonDropDown:
        drawPrimitive(PE_PanelButtonTool, option, painter, widget);
        return;

    case PE_PanelLineEdit: {
        // The line edits of combo and spin boxes lie on their owner's panel.
        if (widget && widget->parentWidget()
            && (qobject_cast<const QComboBox*>(widget->parentWidget())
                || qobject_cast<const QAbstractSpinBox*>(widget->parentWidget())))
            return;
        const auto* frame = frameOption(option);
        if (!frame)
            return;
        const int lw = frame->lineWidth;
        // The fill stays inside the frame: with a line width of 1, a 100 x 20 field is filled over
        // 98 x 18. With a width of 0 it covers all of r and no frame follows.
        painter->fillRect(r.adjusted(lw, lw, -lw, -lw), palette.color(QPalette::Base));
        if (lw > 0)
            drawPrimitive(PE_FrameLineEdit, option, painter, widget);
        return;
    }

    case PE_PanelItemViewRow: {
        const auto* item = viewItemOption(option);
        if (!item)
            return;
        QPalette::ColorGroup group = QPalette::Disabled;
        if (enabled)
            group = (state & State_Active) ? QPalette::Active : QPalette::Inactive;
        // Selection wins over the alternate colour. When the style hint says no, a selected row
        // falls through to the alternate test and can still get its stripe. The hint is asked
        // through proxy() so that a wrapping proxy style can change the answer.
        if ((state & State_Selected) && proxy()->styleHint(SH_ItemView_ShowDecorationSelected, option, widget))
            painter->fillRect(r, palette.brush(group, QPalette::Highlight));
        else if (item->features & QStyleOptionViewItem::Alternate)
            painter->fillRect(r, palette.brush(group, QPalette::AlternateBase));
        return;
    }

    case PE_PanelStatusBar: {
        const PainterStateGuard guard(painter, false);
        // The colours come from the application's palette and not from the option's, so a palette
        // set on the status bar itself has no effect here.
        const QPalette application = QGuiApplication::palette();
        painter->fillRect(r, application.color(QPalette::Window));
        painter->setPen(application.color(QPalette::Midlight));
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
        return;
    }

    case PE_IndicatorHeaderArrow: {
        const PainterStateGuard guard(painter, true);
        // The arrow itself is the base style's; this case only smooths its edges.
        painter->setRenderHint(QPainter::Antialiasing, true);
        BaseStyle::drawPrimitive(element, option, painter, widget);
        return;
    }

    case PE_IndicatorItemViewItemDrop:
        // Drawn with the painter's own pen: a line for a flat rectangle,
        // nothing for a null or inverted one.
        if (r.isNull())
            return;
        // A rectangle of height 0 has its bottom() one above its top(), so both ends of the line
        // use top(). For QRect(5, 10, 100, 0) the line runs from (5,10) to (104,10).
        if (r.height() == 0)
            painter->drawLine(r.left(), r.top(), r.right(), r.top());
        else if (r.width() == 0)
            painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
        else if (r.right() >= r.left() && r.bottom() >= r.top())
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        return;

    case PE_IndicatorToolBarSeparator: {
        const PainterStateGuard guard(painter, false);
        const QColor base = palette.color(QPalette::Base);
        // A horizontal tool bar gets upright lines, one on each side of r, and a vertical one gets
        // level lines. If r is a single pixel across, both lines fall on the same place and the
        // Base one, drawn last, is seen.
        if (state & State_Horizontal) {
            painter->setPen(colors.backgroundMix);
            painter->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 2);
            painter->setPen(base);
            painter->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 2);
        } else {
            painter->setPen(colors.backgroundMix);
            painter->drawLine(r.left() + 1, r.top(), r.right() - 2, r.top());
            painter->setPen(base);
            painter->drawLine(r.left() + 1, r.bottom(), r.right() - 2, r.bottom());
        }
        return;
    }

    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
    case PE_IndicatorRadioButton: {
        // At the skin's own size: the indicator metrics already match it.
        QPixmap skin;
        skinPixmap(indicatorSkin(element, state), skin);
        // Only the position is taken from r. The skin is neither stretched nor centred, so in a
        // larger rectangle it sits at the top left.
        painter->drawPixmap(r.topLeft(), skin);
        return;
    }

    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp: {
        const int w = r.width();
        const int h = r.height();
        // A size of 1 would make half 0 and the image empty, and a painter cannot be opened on an
        // empty image.
        if (w < 2 || h < 2)
            return;
        const int size = std::min(w, h);
        const QString shape = widgetShape(widget);
        const bool toolShape = shape == QLatin1String("ToolButton") || shape == QLatin1String("ToolType");
        // The key must name what the drawing depends on. Anything new that changes the arrow has
        // to be added here, or an arrow cached for other input would be returned. The palette's
        // cacheKey() covers its colours, and the class name keeps derived styles apart.
        const QString key = QString::asprintf("%s-%s-%d-%d-%d-%lld%d", "$ilvex_ia", metaObject()->className(),
                                              int(state), int(element), size,
                                              static_cast<long long>(palette.cacheKey()), toolShape ? 1 : 0);
        QPixmap arrow;
        if (!QPixmapCache::find(key, &arrow)) {
            // The side is rounded down to an even number so that the tip can lie on a whole pixel
            // in the middle. Size 16 gives half 8, side 16, m 3 and l 13; size 15 gives half 7,
            // side 14, m 3 and l 11.
            const int half = size / 2;
            const int side = 2 * half;
            const int m = size / 5;
            const int l = side - m;
            QImage image(side, side, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            const QPolygon triangle = arrowTriangle(element, half, m, l, toolShape);
            const QRect bounds = triangle.boundingRect();
            const bool highlighted = state & (State_MouseOver | State_Selected);
            QColor colour;
            // Disabled is tested first, so a disabled arrow does not change colour under the
            // mouse.
            if (!enabled)
                colour = ownExtendedColor(IndicatorArrowDisabled, palette.color(QPalette::HighlightedText));
            else if (highlighted)
                colour = ownExtendedColor(IndicatorArrowHidhlight, palette.color(QPalette::HighlightedText));
            else
                colour = ownExtendedColor(IndicatorArrowBase, palette.color(QPalette::Dark));
            {
                // The inner block ends the painter before the image is turned into a pixmap.
                QPainter imagePainter(&image);
                // Moves the middle of the triangle to the middle of the image. For the plain down
                // arrow at size 16 the bounds are x 3 to 13 and y 8 to 13, so the shift is 7 - 8 =
                // -1 across and 7 - 10 = -3 down.
                imagePainter.translate(half - 1 - (bounds.left() + bounds.right()) / 2,
                                       half - 1 - (bounds.top() + bounds.bottom()) / 2);
                imagePainter.setPen(colour);
                imagePainter.setBrush(colour);
                imagePainter.drawPolygon(triangle, Qt::OddEvenFill);
                // The shadow goes over the filled triangle, along the edge between its first two
                // points. For the drop-down arrow of a tool button that is the slanted side.
                if (enabled && !highlighted && toolShape) {
                    imagePainter.setPen(ownExtendedColor(IndicatorArrowShadow, palette.color(QPalette::Dark)));
                    imagePainter.drawLine(triangle.point(0), triangle.point(1));
                }
            }
            arrow = QPixmap::fromImage(image);
            QPixmapCache::insert(key, arrow);
        }
        // The arrow is centred in r: with r at 20 x 16 the size is 16, and the arrow starts 2
        // pixels in from the left.
        painter->drawPixmap(r.left() + (w - size) / 2, r.top() + (h - size) / 2, arrow);
        return;
    }

    case PE_IndicatorBranch: {
        // The branch lines are rectangles one pixel thick, filled with a dense pattern, which
        // makes them look dotted.
        const QBrush brush(colors.textMix, Qt::Dense4Pattern);
        const int x1 = r.left();
        const int y1 = r.top();
        const int x2 = r.right();
        const int y2 = r.bottom();
        const int cx = x1 + r.width() / 2;
        const int cy = y1 + r.height() / 2;
        // The level line runs from the centre towards the item, which is on the left in a
        // right-to-left layout.
        if (state & State_Item) {
            if (option->direction == Qt::RightToLeft)
                painter->fillRect(corners(x1, cy, cx - 1, cy), brush);
            else
                painter->fillRect(corners(cx, cy, x2, cy), brush);
        }
        if (state & State_Sibling)
            painter->fillRect(corners(cx, cy, cx, y2), brush);
        // The upper half stops at cy - 1 because the centre pixel belongs to the other two lines.
        // A last child, with Item but no Sibling, thus gets a corner: down from the top, then
        // across to the item.
        if (state & (State_Open | State_Children | State_Item | State_Sibling))
            painter->fillRect(corners(cx, y1, cx, cy - 1), brush);
        if (state & State_Children) {
            const PainterStateGuard guard(painter, false);
            const int t = scaledTrunc(3.0);
            const int mx = (x1 + x2) / 2;
            const int my = (y1 + y2) / 2;
            painter->setPen(colors.textMix);
            painter->setBrush(palette.color(QPalette::Base));
            // Drawn after the dotted lines so that the Base fill hides them inside the box. With t
            // = 3 the outline runs from mx - 3 to mx + 5, which puts its centre at mx + 1; the
            // strokes below are built around that point.
            painter->drawRect(corners(mx - t, my - t, mx + t + 1, my + t + 1));
            const int u = (t + 1) / 2;
            // With t = 3, u is 2 and the stroke goes from mx - 1 to mx + 3. An open branch keeps
            // this minus sign; a closed one gets the upright stroke too, which makes it a plus.
            painter->drawLine(mx - u + 1, my + 1, mx + u + 1, my + 1);
            if (!(state & State_Open))
                painter->drawLine(mx + 1, my + 1 - u, mx + 1, my + 1 + u);
        }
        return;
    }

    case PE_IndicatorMenuCheckMark: {
        const auto* item = optionAs<QStyleOptionMenuItem>(option, QStyleOption::SO_MenuItem, 1);
        if (!item) {
            BaseStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // An unchecked item draws nothing, not even an empty box.
        if (!item->checked)
            return;
        const int x1 = r.left();
        const int y1 = r.top();
        const int w = r.width();
        const int h = r.height();
        // Exclusive items, and any item drawn for a combo box, are marked with a dot; the rest get
        // a tick.
        if (qobject_cast<const QComboBox*>(widget) || item->checkType == QStyleOptionMenuItem::Exclusive) {
            const PainterStateGuard guard(painter, true);
            painter->setPen(Qt::NoPen);
            painter->setBrush(
                palette.color((state & State_MouseOver) ? QPalette::HighlightedText : QPalette::ButtonText));
            painter->setRenderHint(QPainter::Antialiasing, true);
            const int radius = scaledTrunc(2.0);
            painter->drawEllipse(QPointF((x1 + r.right()) / 2 + 1, (y1 + r.bottom()) / 2 + 1), radius, radius);
            return;
        }
        const PainterStateGuard guard(painter, false);
        const int n = std::min(w, scaledTrunc(7.0));
        const int length = scaledTrunc(2.0);
        // The tick is a row of n short upright strokes. With r at (0,0), 20 x 20, n = 7 and a
        // scale factor of 1, the first stroke stands at x = 7, y = 9, and the falling arm takes x
        // 7 to 9 with y 9 to 11.
        int x = x1 + (w - n) / 2 + 1;
        int y = truncToInt(y1 + (h - n) / 2 + 3.0 * scaleFactor());
        QVarLengthArray<QLineF, 32> segments;
        for (int i = 0; i < n / 2; ++i, ++x, ++y)
            segments.append(QLineF(x, y, x, y + length));
        // The loop leaves y one below its last stroke, so taking off 2 starts the rising arm one
        // pixel above the lowest point. In the example, y goes from 12 to 10, and the arm takes x
        // 10 to 13 with y 10 to 7.
        y -= 2;
        for (int i = n / 2; i < n; ++i, ++x, --y)
            segments.append(QLineF(x, y, x, y + length));
        painter->setPen(palette.color((state & State_On) ? QPalette::HighlightedText : QPalette::Text));
        painter->drawLines(segments.constData(), segments.size());
        return;
    }

    case PE_IndicatorToolBarHandle: {
        if (r.width() < 1 || r.height() < 1)
            return;
        QPixmap handle(r.size());
        handle.fill(Qt::transparent);
        // The background follows the widget's own role, which polishBars() sets to Window for tool
        // bars and their direct children.
        handle.fill(palette.color(widget ? widget->backgroundRole() : QPalette::Window));
        const QImage grip = recolouredGripImage(QStringLiteral("skin/toolbar-handle.png"), colors.backgroundMix,
                                                palette.color(QPalette::Light));
        // Without the grip image the handle is still painted, as a plain area. The test also keeps
        // the divisions below from meeting a height or width of 0.
        if (!grip.isNull()) {
            const int offset = widgetShape(widget) == QLatin1String("ToolBar") ? 1 : 3;
            QPainter handlePainter(&handle);
            if (state & State_Horizontal) {
                // Only whole grips are drawn, and the space left over is shared between both ends.
                // A handle 30 pixels high with a grip of 8 gets 3 grips starting at 3; a handle
                // shorter than one grip gets none.
                const int count = handle.height() / grip.height();
                const int top = (handle.height() - count * grip.height()) / 2;
                for (int i = 0; i < count; ++i)
                    handlePainter.drawImage(offset, top + i * grip.height(), grip);
            } else {
                const int count = handle.width() / grip.width();
                const int left = (handle.width() - count * grip.width()) / 2;
                for (int i = 0; i < count; ++i)
                    handlePainter.drawImage(left + i * grip.width(), offset, grip);
            }
        }
        painter->drawPixmap(r.left(), r.top(), handle);
        return;
    }

    default:
        break;
    }

    // The program's own elements are offsets from PE_CustomBase and not enumerators of
    // PrimitiveElement, so this switch works on plain integers. In each case an option of the
    // wrong type paints nothing and still returns.
    switch (static_cast<int>(element)) {
    case PE_CustomBase + 1:
        if (viewItemOption(option))
            painter->fillRect(r, palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Base));
        return;

    case PE_CustomBase + 2:
        if (frameOption(option)) {
            const QColor colour = ownExtendedColor(NotificationsNewsItemBackgroundColor, QColor());
            painter->setPen(colour);
            painter->setBrush(colour);
            painter->drawRect(r);
        }
        return;

    case PE_CustomBase + 3:
        if (toolButtonOption(option)) {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(palette.color(QPalette::Active, QPalette::Midlight));
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        return;

    case PE_CustomBase + 4:
        if (toolButtonOption(option)) {
            QColor colour = extendedColor(MenuItemHighlight, palette.color(QPalette::Highlight));
            // This replaces any opacity the colour came with, so what was painted beneath shows
            // through at about half strength.
            colour.setAlpha(128);
            painter->fillRect(r, colour);
        }
        return;

    case PE_CustomBase + 5:
        if (toolButtonOption(option)) {
            // The element number says the option is the polygon arrow's.
            const QPolygon& polygon = static_cast<const GUI::ArrowPolygonStyleOption*>(option)->polygon;
            const QColor colour = enabled
                                      ? extendedColor(IndicatorArrowBase, palette.color(QPalette::Dark))
                                      : extendedColor(IndicatorArrowDisabled, palette.color(QPalette::HighlightedText));
            painter->setPen(colour);
            painter->setBrush(colour);
            painter->drawPolygon(polygon, Qt::OddEvenFill);
            // The shadow needs two points to draw between, while a shorter or empty polygon is
            // accepted and goes without it.
            if (enabled && polygon.size() >= 2) {
                painter->setPen(extendedColor(IndicatorArrowShadow, palette.color(QPalette::Dark)));
                painter->drawLine(polygon.point(0), polygon.point(1));
            }
        }
        return;

    case PE_CustomBase + 6:
        return;

    default:
        break;
    }

    // Reached by elements that neither switch knows; their options are passed on unchanged.
    BaseStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace Ilvex::Style
