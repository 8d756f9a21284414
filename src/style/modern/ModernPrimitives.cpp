// The modern style's primitive elements, the rounded shaded panel and the
// lightened skin.

#include "style/modern/ModernDrawing.h"
#include "style/modern/ModernStyle.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

// The style library's logging category ("lib.style").
Q_DECLARE_LOGGING_CATEGORY(lcStyleLoaders)

namespace Ilvex::Style {

namespace {

// Paints the style's small building blocks, such as frames, button panels, indicators and
// separators, plus a few numbered elements of the program's own. drawPrimitive tries the standard
// elements, then the numbered ones, and leaves the rest to IlvexStyle; a handled element returns
// at once, often without drawing if its option is of the wrong kind. The free functions do the
// heavier work for it: the rounded panel for frames, the outline of tool buttons and the centred
// arrow picture. Most branches change the painter under a scope guard, while the rounded panel
// puts the pen, brush and hint back by hand.
const QStyleOptionFrame* frameOption(const QStyleOption* option)
{
    return optionAs<QStyleOptionFrame>(option, QStyleOption::SO_Frame, 3);
}

const QStyleOptionToolButton* toolButtonOption(const QStyleOption* option)
{
    // The numbered elements 3, 4 and 5 use this as their gate: on null they draw nothing.
    return optionAs<QStyleOptionToolButton>(option, QStyleOption::SO_ToolButton, 1);
}

bool hasShape(const QString& shape, const char* name)
{
    return shape == QLatin1String(name);
}

} // namespace

void ModernStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    // Every element reads the option's rectangle or palette.
    if (!option || !painter)
        return;

    const QPalette& palette = option->palette;
    const QRect& r = option->rect;
    const QStyle::State state = option->state;
    const bool enabled = state & State_Enabled;
    const bool focus = state & State_HasFocus;
    const bool hovered = state & State_MouseOver;
    const bool pressed = state & State_Sunken;
    const bool on = state & State_On;
    // The right and bottom values are the last column and row inside the rectangle, so a width of
    // 10 at 0 gives x2 = 9. An outline drawn with a one-pixel pen falls one pixel beyond the size
    // it is given, which is why many corners below stop at x2 - 1 or x2 - 2.
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    const QColor focusColour = ownExtendedColor(OnKeyBoardFocusColor, QColor());

    switch (element) {
    case PE_Frame: {
        const auto* frame = frameOption(option);
        // A frame without a line is not drawn at all, not even its fill, and the base style is not
        // asked either.
        if (!frame || frame->lineWidth <= 0)
            return;
        const QString shape = widgetShape(widget);
        const int lineWidth = scaledRound(frame->lineWidth);
        if (hasShape(shape, "RoundedBox") || hasShape(shape, "RoundedFill") || hasShape(shape, "RoundedFillBack")) {
            // Sunken is tested first and so wins if both bits are set. With neither bit the panel
            // is plain.
            int shadow = QFrame::Plain;
            if (state & State_Sunken)
                shadow = QFrame::Sunken;
            else if (state & State_Raised)
                shadow = QFrame::Raised;
            QBrush fill;
            // Points to the local brush above, which is declared outside the branches so that it
            // still exists when the panel is drawn. RoundedBox leaves the pointer null and gets an
            // outline only.
            const QBrush* fillBrush = nullptr;
            if (hasShape(shape, "RoundedFill")) {
                fill = palette.brush(QPalette::Midlight);
                fillBrush = &fill;
            } else if (hasShape(shape, "RoundedFillBack")) {
                fill = palette.brush(QPalette::Window);
                fillBrush = &fill;
            }
            qDrawStylePanel(painter, r, palette, shadow, lineWidth, fillBrush, scaledRound(6.0));
        } else {
            qDrawPlainRect(painter, r, palette.color(QPalette::Midlight), lineWidth, nullptr);
        }
        return;
    }

    case PE_FrameDockWidget: {
        const PainterStateGuard guard(painter, false);
        painter->setPen(palette.color(QPalette::Active, QPalette::Midlight));
        // Keeps one pixel free on every side. In a rectangle covering 0 to 9 the lines fall on 1
        // and 8.
        painter->drawRect(corners(x1 + 1, y1 + 1, x2 - 2, y2 - 2));
        return;
    }

    case PE_FrameLineEdit: {
        if (!frameOption(option))
            return;
        const PainterStateGuard guard(painter, false);
        painter->setBrush(palette.brush(QPalette::Base));
        // With the property the edit is a smooth box with rounded corners, and without it a square
        // one with mitred corners. In both, focus swaps the border colour and widens the pen from
        // 1 to 2, while the Base fill stays the same.
        if (boolProperty(widget, "qlineEditModernStyle")) {
            const AntialiasingScope antialiased(painter, true);
            if (focus) {
                painter->setPen(QPen(focusColour, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                painter->drawRoundedRect(insideStroke(r, 3.0), 4, 4);
            } else {
                painter->setPen(QPen(ownExtendedColor(ComboBoxFrameColor, QColor()), 1, Qt::SolidLine, Qt::SquareCap,
                                     Qt::BevelJoin));
                painter->drawRoundedRect(insideStroke(r, 1.0), 4, 4);
            }
        } else {
            // This one number is both the pen's width and the inset given to insideStroke, so the
            // two have to change together.
            const int p = focus ? 2 : 1;
            QPen pen(focus ? focusColour : palette.color(QPalette::Active, QPalette::Midlight), p);
            pen.setJoinStyle(Qt::MiterJoin);
            painter->setPen(pen);
            painter->drawRect(insideStroke(r, p));
        }
        return;
    }

    case PE_FrameMenu: {
        const PainterStateGuard guard(painter, false);
        painter->setPen(palette.color(QPalette::Midlight));
        // Here the lines lie on the outermost pixels: for 0 to 9 they fall on 0 and 9.
        painter->drawRect(corners(x1, y1, x2 - 1, y2 - 1));
        return;
    }

    case PE_FrameTabWidget: {
        const auto* frame = optionAs<QStyleOptionTabWidgetFrame>(option, QStyleOption::SO_TabWidgetFrame, 2);
        if (!frame)
            return;
        const PainterStateGuard guard(painter, true);
        // The widget's contents margins are left out of both the fill and the lines. The fill has
        // to come first, as it would cover the lines.
        const QRect rect = widget ? r.marginsRemoved(widget->contentsMargins()) : r;
        const QColor window = palette.color(QPalette::Window);
        painter->fillRect(rect, window);
        painter->setPen(palette.color(QPalette::Midlight));
        painter->setBackground(window);
        const QString shape = widgetShape(widget);
        // The first match decides which edges get a line. BorderNone and ScrollOver draw two edges
        // and BorderOver only the first; rawDialogTabs draws top and bottom, which the page
        // rectangle in subElementRect keeps clear of by two rows, and rawDialogTabsIns the top
        // alone. Anything else gets a full outline.
        if (hasShape(shape, "BorderNone") || hasShape(shape, "BorderOver") || hasShape(shape, "ScrollOver")) {
            painter->drawLine(tabBarEdge(rect, frame->shape, false));
            if (!hasShape(shape, "BorderOver"))
                painter->drawLine(tabBarEdge(rect, frame->shape, true));
        } else if (boolProperty(widget, "rawDialogTabs")) {
            painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
            painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        } else if (boolProperty(widget, "rawDialogTabsIns")) {
            painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        } else if (boolProperty(widget, "offsetLeftTabBorder")) {
            // Moves only the left line: for columns 0 to 99 it falls on -1, outside the rectangle,
            // while the right line stays on 99 as in the plain outline.
            painter->drawRect(corners(rect.left() - 1, rect.top(), rect.right() - 1, rect.bottom() - 1));
        } else {
            painter->drawRect(corners(rect.left(), rect.top(), rect.right() - 1, rect.bottom() - 1));
        }
        return;
    }

    case PE_PanelButtonCommand: {
        if (!optionAs<QStyleOptionButton>(option, QStyleOption::SO_Button, 1))
            return;
        // Hover wins over on, and on over pressed.
        QColor pen;
        QColor brush;
        // Each of the three tests asks for enabled as well, so a disabled button gets the normal
        // colours even while it is checked or under the pointer. In the three active states the
        // border has the colour of the fill and does not show as a separate line.
        if (enabled && hovered) {
            pen = brush = ownExtendedColor(ButtonHoveredColor, QColor());
        } else if (enabled && on) {
            pen = brush = ownExtendedColor(ButtonCheckedColor, QColor());
        } else if (enabled && pressed) {
            pen = brush = ownExtendedColor(ButtonClickedColor, QColor());
        } else {
            pen = ownExtendedColor(ComboBoxFrameColor, QColor());
            brush = ownExtendedColor(ButtonNormalColor, QColor());
            if (!enabled) {
                pen = pen.lighter(100);
                brush = brush.lighter(100);
            }
        }
        // Focus replaces only the border, so the fill still tells whether the button is hovered,
        // checked or pressed. The focus line is always 2 wide, whereas the ordinary one grows with
        // the scale.
        const int p = focus ? 2 : scaledRound(1.0);
        const PainterStateGuard guard(painter, false);
        const AntialiasingScope antialiased(painter, true);
        painter->setPen(QPen(focus ? focusColour : pen, p));
        painter->setBrush(brush);
        const QRectF shape = insideStroke(r, p);
        if (boolProperty(widget, "RectangularPushButton"))
            painter->drawRect(shape);
        else
            painter->drawRoundedRect(shape, scaled(4.0), scaled(4.0));
        return;
    }

    case PE_PanelButtonTool: {
        QString shape = widgetShape(widget);
        // A button without a shape of its own takes its parent's. In this way a container can set
        // the look of all its buttons, and the ToolBar and ToolType tests at the end of this case
        // can be met by the parent.
        if (widget && shape.isEmpty())
            shape = widgetShape(widget->parentWidget());
        const QColor dark = palette.color(QPalette::Dark);
        const QColor highlight = ownExtendedColor(ToolButtonHighlight, dark);
        const int inset = scaledTrunc(1.0);

        if (hasShape(shape, "ToolButton") || hasShape(shape, "None")) {
            // The share passed to mixColors falls as the button becomes more active: 100 at rest,
            // 85 pressed, 80 on, 65 on and pressed. Hovering takes off another 10, so a button
            // that is on and hovered gets 70.
            int percent = 100;
            if (on && pressed)
                percent = 65;
            else if (on)
                percent = 80;
            else if (pressed)
                percent = 85;
            if (hovered)
                percent -= 10;
            const PainterStateGuard guard(painter, false);
            painter->setPen(palette.color(QPalette::Active, QPalette::Midlight));
            painter->setBrush(mixColors(ownExtendedColor(ButtonNormalColor, QColor()), highlight, percent));
            painter->drawRect(corners(x1 + inset, y1 + inset, x2 - inset - 1, y2 - inset - 1));
            return;
        }

        const bool rectangular = boolProperty(widget, "RectangularPushButton");
        // A button that is on gets the border colour over its full area first, then the highlight
        // over the smaller inner area, so that a ring as wide as the inset stays visible. Painting
        // in the other order would hide the highlight. A button that is only hovered skips the
        // first step and has no ring.
        if (on || (hovered && enabled)) {
            const PainterStateGuard guard(painter, false);
            const QColor border = ownExtendedColor(TooLButtonBorder, dark);
            const QRect inner = r.adjusted(inset, inset, -inset, -inset);
            if (on) {
                painter->setPen(border);
                painter->setBrush(highlight);
                if (rectangular) {
                    painter->fillRect(r, border);
                    painter->drawRect(r);
                    painter->drawRect(inner);
                } else {
                    QPainterPath outer;
                    outer.addRoundedRect(QRectF(r), 4, 4);
                    painter->fillPath(outer, border);
                    painter->strokePath(outer, QPen(border));
                    painter->drawRoundedRect(inner.adjusted(0, 0, -1, -1), 4, 4);
                }
            }
            // Both states share this second pass of highlight. Smoothing is turned on just for it
            // and off again afterwards, so the frame drawn below has hard edges.
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(highlight);
            painter->setBrush(highlight);
            if (rectangular) {
                painter->fillRect(inner, highlight);
                painter->drawRect(inner);
            } else {
                QPainterPath path;
                // The size leaves room for the outline. For columns 0 to 19 and an inset of 1, the
                // path starts at 1 and is 17 wide, so its right line falls on 18, inside the
                // border on 19.
                path.addRoundedRect(QRectF(x1 + inset, y1 + inset, x2 - x1 - 2 * inset, y2 - y1 - 2 * inset), 4, 4);
                painter->fillPath(path, highlight);
                painter->drawPath(path);
            }
            painter->setRenderHint(QPainter::Antialiasing, false);
        } else {
            // An idle button still paints its whole rectangle, so the look of an earlier state
            // does not show through.
            painter->fillRect(r, ownExtendedColor(ButtonNormalColor, QColor()));
        }

        if (!hasShape(shape, "ToolType") && !on && !hasShape(shape, "ToolBar") && !(state & State_AutoRaise)) {
            drawToolButtonFrame(this, painter, option, widget);
        }
        return;
    }

    case PE_IndicatorCheckBox: {
        // The skins by state are the base style's, from this style's folder.
        IlvexStyle::drawPrimitive(element, option, painter, widget);
        // The ring comes after the skin because it lies over the edge of the picture.
        if (focus) {
            const PainterStateGuard guard(painter, false);
            painter->setPen(QPen(focusColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(corners(x1 + 1, y1 + 1, x2 - 1, y2 - 1));
        }
        return;
    }

    case PE_IndicatorRadioButton: {
        if (!focus) {
            IlvexStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // One pixel to the right, to leave room for the focus ring.
        painter->translate(1, 0);
        IlvexStyle::drawPrimitive(element, option, painter, widget);
        painter->translate(-1, 0);
        const PainterStateGuard guard(painter, false);
        const AntialiasingScope antialiased(painter, true);
        const double w = r.width();
        const double h = r.height();
        painter->setBrush(Qt::NoBrush);
        // A ring in the window colour, 3 wide, first wipes the outer edge of the skin, and the
        // thinner focus circle is then drawn in the cleared band. In the opposite order the wide
        // ring would cover much of the circle.
        painter->setPen(QPen(palette.color(QPalette::Window), 3));
        QPainterPath ring;
        ring.addEllipse(QRectF(x1 + 1, y1 + 1, w - 2, h - 2));
        painter->drawPath(ring);
        painter->setPen(QPen(focusColour, 1.75));
        painter->drawEllipse(QRectF(x1 + 1, y1, w - 1, h - 1));
        return;
    }

    case PE_IndicatorToolBarHandle: {
        if (option->version < 1)
            return;
        const PainterStateGuard guard(painter, false);
        painter->setPen(extendedColor(ActiveTabHeaderColor, QColor()));
        // The handle is a single line on its last column in a horizontal tool bar, or on its last
        // row in a vertical one.
        if (state & State_Horizontal)
            painter->drawLine(x2, y1, x2, y2);
        else
            painter->drawLine(x1, y2, x2, y2);
        return;
    }

    case PE_IndicatorToolBarSeparator: {
        const PainterStateGuard guard(painter, false);
        // Two lines side by side give an engraved look, the splitter colour first and the Base
        // colour last. With the separator extent of 3 from pixelMetric they fall on pixels 0 and 2
        // with a gap between them. Both stop one pixel short at the start and two at the end.
        const QColor splitter = ownExtendedColor(MenuAndComboboxSplittersColor, QColor());
        const QColor base = palette.color(QPalette::Base);
        if (state & State_Horizontal) {
            painter->setPen(splitter);
            painter->drawLine(x1, y1 + 1, x1, y2 - 2);
            painter->setPen(base);
            painter->drawLine(x2, y1 + 1, x2, y2 - 2);
        } else {
            painter->setPen(splitter);
            painter->drawLine(x1 + 1, y1, x2 - 2, y1);
            painter->setPen(base);
            painter->drawLine(x1 + 1, y2, x2 - 2, y2);
        }
        return;
    }

    case PE_PanelStatusBar: {
        const PainterStateGuard guard(painter, false);
        // The background comes from the application's palette and the line along the top from the
        // option's, so a palette set on the status bar itself changes only the line.
        painter->fillRect(r, QGuiApplication::palette().brush(QPalette::Window));
        painter->setPen(palette.color(QPalette::Active, QPalette::Midlight));
        painter->drawLine(x1, y1, x2, y1);
        return;
    }

    default:
        break;
    }

    // The program's own elements are numbers past PE_CustomBase with no names in the enumeration,
    // so the switch is on a plain int. Cases 1 to 6 return even if the option is of the wrong
    // kind, so these numbers do not reach the base style.
    switch (static_cast<int>(element)) {
    case PE_CustomBase + 1:
        if (optionAs<QStyleOptionViewItem>(option, QStyleOption::SO_ViewItem, 4))
            painter->fillRect(r, extendedColor(BrushPresetUncheckedColor, QColor()));
        return;

    case PE_CustomBase + 2:
        if (frameOption(option)) {
            const PainterStateGuard guard(painter, false);
            const AntialiasingScope antialiased(painter, true);
            const QColor colour = ownExtendedColor(NotificationsNewsItemBackgroundColor, QColor());
            painter->setPen(colour);
            painter->setBrush(colour);
            painter->drawRoundedRect(QRectF(r), 12, 12);
        }
        return;

    case PE_CustomBase + 3:
        if (toolButtonOption(option)) {
            const PainterStateGuard guard(painter, false);
            const AntialiasingScope antialiased(painter, true);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(extendedColor(ComboBoxFrameColor, QColor()), 1));
            painter->drawRoundedRect(insideStroke(r, scaledRound(1.0)), scaled(4.0), scaled(4.0));
        }
        return;

    case PE_CustomBase + 4:
        if (toolButtonOption(option)) {
            QColor colour = extendedColor(MenuItemHighlight, QColor());
            // Alpha 128 of 255 makes the fill about half transparent, so what lies beneath still
            // shows through.
            colour.setAlpha(128);
            QPainterPath path;
            path.addRoundedRect(QRectF(x1 + 1, y1 + 1, r.width() - 2, r.height() - 2), scaled(4.0), scaled(4.0));
            painter->fillPath(path, colour);
        }
        return;

    case PE_CustomBase + 5:
        if (toolButtonOption(option)) {
            // The element number says the option is the polygon arrow's.
            const QPolygon& polygon = static_cast<const GUI::ArrowPolygonStyleOption*>(option)->polygon;
            // The name of the application's style chooses the folder of the picture: an enabled
            // arrow under ModernGray loads ":/Styles/ModernGray/components/arrow_down-normal.svg".
            // A style of another name needs a picture at the matching path, or no arrow appears.
            const QString styleName = QApplication::style()->objectName();
            const QString key = QStringLiteral(":/Styles/") + styleName
                + (enabled ? QStringLiteral("/components/arrow_down-normal.svg")
                           : QStringLiteral("/components/arrow_down-disabled.svg"));
            const QRect bounds = polygon.boundingRect();
            const double s = Style::scaleFactor();
            // The picture is centred 5 pixels left of and 3 above the middle of the polygon's
            // bounds, both scaled. Bounds from 10 to 30 have their middle at 20, so the centre
            // lies at 15 at scale 1. ModernGray lightens the picture by half and the others draw
            // it as it is.
            drawLightenedSkin(painter, key, styleName == QLatin1String("ModernGray") ? 150 : 100,
                              (bounds.left() + bounds.right()) / 2.0 - 5.0 * s,
                              (bounds.top() + bounds.bottom()) / 2.0 - 3.0 * s);
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
        return;

    case PE_CustomBase + 6:
        // Nothing is drawn for this number; the return keeps it from the base style.
        return;

    default:
        break;
    }

    IlvexStyle::drawPrimitive(element, option, painter, widget);
}

void drawToolButtonFrame(const QStyle* style, QPainter* painter, const QStyleOption* option, const QWidget* widget)
{
    const PainterStateGuard guard(painter, false);
    const bool enabled = option->state & QStyle::State_Enabled;
    QPen pen(option->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
    // Pen and offsets all follow from the frame width f. With f = 2 the pen is 1 wide and the box
    // runs from left to right - 1, which puts its lines on the outermost pixels. With f = 4 the
    // pen is 2 wide and both offsets are 1, so the thicker line still ends at the edge of the
    // rectangle.
    const int f = style->pixelMetric(QStyle::PM_DefaultFrameWidth, option, widget);
    if (f > 1) {
        pen.setWidth(f / 2);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QRect& r = option->rect;
    const int lead = f / 4;
    const int trail = (f / 2 + 1) / 2;
    painter->drawRect(corners(r.left() + lead, r.top() + lead, r.right() - trail, r.bottom() - trail));
}

void qDrawStylePanel(QPainter* painter, const QRect& rect, const QPalette& palette, int shadow, int lineWidth,
                     const QBrush* fill, double radius)
{
    // Only a side of exactly 0 ends the call here. A rounded panel with a negative size or line
    // width gets as far as the warning below, which does not stop the drawing, so callers should
    // pass values that are not negative.
    if (rect.width() == 0 || rect.height() == 0)
        return;
    // Without rounding Qt's own square panels do the job. They take the shadow as a sunken flag,
    // so everything that is neither plain nor sunken is drawn raised.
    if (radius == 0.0) {
        if (shadow == QFrame::Plain)
            qDrawPlainRect(painter, rect, palette.color(QPalette::Midlight), lineWidth, fill);
        else
            qDrawShadePanel(painter, rect, palette, shadow == QFrame::Sunken, lineWidth, fill);
        return;
    }
    if (rect.width() < 0 || rect.height() < 0 || lineWidth < 0)
        qCWarning(lcStyleLoaders, "qDrawStylePanel: Invalid parameters");

    // On a high-density device the panel is drawn in device pixels, so that
    // its lines stay whole pixels wide.
    QRect r = rect;
    int p = lineWidth;
    // With no device to ask, the ratio is taken as 1. At a ratio of 2 the painter is shrunk by
    // half and the rectangle and line width are doubled, so 100 by 30 becomes 200 by 60 with a
    // line of 2, the same size on screen.
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const bool deviceScaled = ratio != 1.0;
    if (deviceScaled) {
        painter->save();
        painter->scale(1.0 / ratio, 1.0 / ratio);
        r = QRect(roundToInt(r.x() * ratio), roundToInt(r.y() * ratio), roundToInt(r.width() * ratio),
                  roundToInt(r.height() * ratio));
        p = roundToInt(p * ratio);
    }

    // The painter is saved only in the scaled case, so the pen, the brush and the smoothing hint
    // are kept here and put back by hand for both cases.
    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    const bool oldAntialiasing = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = insideStroke(r, p);
    painter->setBrush(fill ? *fill : QBrush(Qt::NoBrush));

    if (shadow == QFrame::Plain) {
        painter->setPen(QPen(palette.color(QPalette::Midlight), p));
        painter->drawRoundedRect(box, radius, radius);
    } else {
        const bool sunken = shadow == QFrame::Sunken;
        // The light comes from the top left. A raised panel is light on its top and left sides and
        // dark on the other two, and a sunken one swaps the colours.
        const QColor c1 = palette.color(sunken ? QPalette::Dark : QPalette::Light);
        const QColor c2 = palette.color(sunken ? QPalette::Light : QPalette::Dark);
        // The fill is laid down first without an outline, so that the coloured edges drawn next
        // lie on top of it.
        if (fill) {
            painter->setPen(Qt::NoPen);
            painter->drawRoundedRect(box, radius, radius);
            painter->setBrush(Qt::NoBrush);
        }
        const double x = box.x();
        const double y = box.y();
        const double w = box.width();
        const double h = box.height();
        // Each corner is a quarter of a circle in a square of this side, and the straight lines
        // stop one radius short of the corner. With a radius of 6 and a box 100 wide, the top line
        // runs from x + 6 to x + 94 and the corner squares measure 12.
        const double d = 2 * radius;
        // Truncating makes the lines meet the arcs: with a radius of 6.5 they start at 6 and
        // overlap the arc by half a pixel, where rounding up would leave a gap.
        const int whole = truncToInt(radius);

        painter->setPen(QPen(c1, p));
        painter->drawLine(QLineF(x + whole, y, x + w - whole, y));
        painter->drawLine(QLineF(x, y + whole, x, y + h - whole));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
        // at 90 degrees and turning 90 more draws the top left quarter.
        painter->drawArc(QRectF(x, y, d, d), 90 * 16, 90 * 16);

        painter->setPen(QPen(c2, p));
        painter->drawLine(QLineF(x + whole, y + h, x + w - whole, y + h));
        painter->drawLine(QLineF(x + w, y + whole, x + w, y + h - whole));
        // From six o'clock round to three o'clock, the bottom right quarter.
        painter->drawArc(QRectF(x + w - d, y + h - d, d, d), -90 * 16, 90 * 16);

        // The two corners where the light and dark sides meet blend from
        // one into the other.
        QLinearGradient topRight(x + w - whole, y, x + w, y + whole);
        topRight.setColorAt(0, c1);
        topRight.setColorAt(1, c2);
        painter->setPen(QPen(QBrush(topRight), p));
        painter->drawArc(QRectF(x + w - d, y, d, d), 0, 90 * 16);

        QLinearGradient bottomLeft(x, y + h - whole, x + whole, y + h);
        bottomLeft.setColorAt(0, c1);
        bottomLeft.setColorAt(1, c2);
        painter->setPen(QPen(QBrush(bottomLeft), p));
        painter->drawArc(QRectF(x, y + h - d, d, d), 180 * 16, 90 * 16);
    }

    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
    painter->setRenderHint(QPainter::Antialiasing, oldAntialiasing);
    if (deviceScaled)
        painter->restore();
}

void drawLightenedSkin(QPainter* painter, const QString& key, int factor, double cx, double cy)
{
    QPixmap pixmap;
    // The cache holds the picture as loaded, under its bare path, so calls with different factors
    // share one entry and the lightening is done again at each draw. If loading fails nothing is
    // drawn or stored, and the next call tries again.
    if (!QPixmapCache::find(key, &pixmap)) {
        if (!loadPixmapAnySize(pixmap, key))
            return;
        QPixmapCache::insert(key, pixmap);
    }
    // Turns the centre into a corner on whole pixels: a 10 by 6 picture centred on (15, 20) starts
    // at (10, 17).
    const QPoint topLeft(roundToInt(cx - pixmap.width() / 2.0), roundToInt(cy - pixmap.height() / 2.0));
    // Factor 100 leaves every pixel as it is: the pixmap is drawn as loaded.
    if (factor == 100) {
        painter->drawPixmap(topLeft, pixmap);
        return;
    }
    // This format has 32 bits to a pixel, which the QRgb pointer below relies on, and colours not
    // multiplied by their alpha, so half transparent edge pixels are lightened by the same rule as
    // solid ones.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // lighter() scales the brightness and keeps the alpha: factor 150 turns a brightness of 100
    // into 150. Where the result would pass the maximum, Qt lowers the saturation instead, so
    // strong colours drift towards white.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = QColor::fromRgba(line[x]).lighter(factor).rgba();
    }
    painter->drawImage(topLeft, image);
}

} // namespace Ilvex::Style
