// The primitive elements of the shadow styles.

#include "style/shadow/ShadowStyle.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"
#include "style/modern/ModernDrawing.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

namespace Ilvex::Style {

namespace {

// The comparison is exact and case sensitive. An empty shape matches none of the names asked for
// in this document.
bool hasShape(const QString& shape, const char* name)
{
    return shape == QLatin1String(name);
}

// The order of the checks sets the rank: disabled before pressed, pressed before hovered. An
// enabled, checked button that is both sunken and under the mouse therefore gets the
// checked-clicked picture.
const char* radioSkin(QStyle::State state)
{
    const bool on = state & QStyle::State_On;
    if (!(state & QStyle::State_Enabled))
        return on ? "skin/radiobutton-checked-disabled.svg" : "skin/radiobutton-normal-disabled.svg";
    if (state & QStyle::State_Sunken)
        return on ? "skin/radiobutton-checked-clicked.svg" : "skin/radiobutton-normal-clicked.svg";
    if (state & QStyle::State_MouseOver)
        return on ? "skin/radiobutton-checked-hovered.svg" : "skin/radiobutton-normal-hovered.svg";
    return on ? "skin/radiobutton-checked.svg" : "skin/radiobutton-normal.svg";
}

} // namespace

void ModernDarkShadow::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    // Built before the state is copied below and alive until the method returns, so calls on to
    // ModernStyle fall within its lifetime too. It can receive a null option, since the check
    // comes after it.
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    if (!option || !painter) {
        ModernStyle::drawPrimitive(element, option, painter, widget);
        return;
    }

    const QPalette& palette = option->palette;
    const QRect& r = option->rect;
    const QStyle::State state = option->state;
    const bool enabled = state & State_Enabled;
    const bool focus = state & State_HasFocus;
    const bool hovered = state & State_MouseOver;
    const bool pressed = state & State_Sunken;
    const bool on = state & State_On;
    const int x1 = r.left();
    const int y1 = r.top();
    // Right and bottom of a QRect are its last pixels, not one past them: a width of 10 from 0
    // gives x2 = 9.
    const int x2 = r.right();
    const int y2 = r.bottom();

    switch (element) {
    case PE_FrameLineEdit: {
        // An unsuitable option ends the call with nothing drawn; ModernStyle is not asked in its
        // place.
        if (!optionAs<QStyleOptionFrame>(option, QStyleOption::SO_Frame, 3))
            return;
        const PainterStateGuard guard(painter, false);
        painter->setBrush(boolProperty(widget, "About") ? QColor(85, 85, 85)
                                                      : ownExtendedColor(ButtonNormalColor, QColor()));
        const QColor focusColour = ownExtendedColor(OnKeyBoardFocusColor, QColor());
        if (boolProperty(widget, "qlineEditModernStyle")) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            const QColor pen = focus ? focusColour : ownExtendedColor(ComboBoxFrameColor, QColor());
            // The focused frame is 2 wide but set in by 3.0, the plain one is 1 wide and set in by
            // 1.0.
            painter->setPen(QPen(pen, focus ? 2 : 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawRoundedRect(insideStroke(r, focus ? 3.0 : 1.0), 4, 4);
            painter->setRenderHint(QPainter::Antialiasing, false);
        } else {
            const int p = focus ? 2 : 1;
            QPen pen(focus ? focusColour : palette.color(QPalette::Active, QPalette::Midlight), p);
            // QPen joins with a bevel by default, which would cut the corners of the 2 pixel focus
            // frame.
            pen.setJoinStyle(Qt::MiterJoin);
            painter->setPen(pen);
            painter->drawRect(insideStroke(r, p));
        }
        return;
    }

    case PE_PanelButtonCommand: {
        if (!optionAs<QStyleOptionButton>(option, QStyleOption::SO_Button, 1))
            return;
        // Hover wins over on, and on over pressed; the frames have roles of
        // their own.
        int penRole = ComboBoxFrameColor;
        int fillRole = ButtonNormalColor;
        // All three looks need an enabled button; a disabled one keeps the normal pair of roles,
        // whatever its other flags are.
        if (enabled && hovered) {
            penRole = ButtonHoveredFrame;
            fillRole = ButtonHoveredColor;
        } else if (enabled && on) {
            // Frame and fill share one role here, so without focus a checked button shows no
            // separate outline.
            penRole = fillRole = ButtonCheckedColor;
        } else if (enabled && pressed) {
            penRole = ButtonClickedFrame;
            fillRole = ButtonClickedColor;
        }
        QColor pen = ownExtendedColor(penRole, QColor());
        QColor fill = ownExtendedColor(fillRole, QColor());
        if (!enabled) {
            pen = pen.lighter(100);
            fill = fill.lighter(100);
        }
        // The focus frame keeps its 2.0 at every scale, while the plain one grows with it. The
        // same width goes to insideStroke, so the shape shrinks as the pen thickens.
        const double p = focus ? 2.0 : scaledRound(1.0);
        const PainterStateGuard guard(painter, false);
        const AntialiasingScope antialiased(painter, true);
        painter->setPen(QPen(focus ? ownExtendedColor(OnKeyBoardFocusColor, QColor()) : pen, p));
        painter->setBrush(fill);
        const QRectF shape = insideStroke(r, p);
        if (boolProperty(widget, "RectangularPushButton"))
            painter->drawRect(shape);
        else
            painter->drawRoundedRect(shape, scaled(4.0), scaled(4.0));
        return;
    }

    case PE_PanelButtonTool: {
        // A button without a shape of its own takes its parent's, so a container can set the look
        // for the buttons directly in it.
        QString shape = widgetShape(widget);
        if (widget && shape.isEmpty())
            shape = widgetShape(widget->parentWidget());

        if (hasShape(shape, "ToolButton") || hasShape(shape, "None")) {
            // The share handed to mixColors: 100 at rest, 85 pressed, 80 on, 65 for both, and 10
            // less under the mouse. A button that is on and hovered gets 80 - 10 = 70.
            int percent = 100;
            if (on && pressed)
                percent = 65;
            else if (on)
                percent = 80;
            else if (pressed)
                percent = 85;
            if (hovered)
                percent -= 10;
            const QColor highlight = ownExtendedColor(ToolButtonHighlight, palette.color(QPalette::Dark));
            const PainterStateGuard guard(painter, false);
            painter->setPen(extendedColor(TooLButtonBorder, QColor()));
            painter->setBrush(mixColors(ownExtendedColor(ButtonNormalColor, QColor()), highlight, percent));
            // The outline of a QRect falls one pixel past its right and bottom edges. With an
            // inset of 1, a button spanning columns 0 to 9 is outlined in columns 0 and 9 and
            // stays inside its rectangle.
            const int inset = scaledTrunc(1.0);
            painter->drawRect(corners(x1, y1, x2 - inset, y2 - inset));
            return;
        }

        // Checked and hovered buttons look as in the modern style.
        if (on || (hovered && enabled)) {
            // A checked button gets here even when disabled, a hovered one only when enabled. The
            // fill and frame below are then skipped.
            ModernStyle::drawPrimitive(element, option, painter, widget);
            return;
        }

        painter->fillRect(r, ownExtendedColor(ToolButtonBG, QColor()));
        // The fill above does not depend on State_Sunken, so a button that is merely pressed keeps
        // the resting background. The frame is for buttons that neither auto-raise nor have one of
        // these two shapes.
        if (!hasShape(shape, "ToolType") && !hasShape(shape, "ToolBar") && !(state & State_AutoRaise)) {
            drawToolButtonFrame(this, painter, option, widget);
        }
        return;
    }

    case PE_IndicatorRadioButton: {
        QPixmap skin;
        skinPixmap(radioSkin(state), skin);
        // The picture is drawn at its own size from the top left corner; only the focus ring
        // follows the size of the rectangle.
        painter->drawPixmap(r.topLeft(), skin);
        if (focus) {
            // A blue ring on a window-coloured halo.
            const PainterStateGuard guard(painter, false);
            const AntialiasingScope antialiased(painter, true);
            // In a 16 pixel square at 0 the ring runs from 1 to 14. The 3 wide halo is drawn first
            // and shows by 0.625 on either side of the 1.75 wide ring; in the other order it would
            // cover the ring.
            const QRectF ring(x1 + 1, y1 + 1, r.width() - 3, r.height() - 3);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(palette.color(QPalette::Window), 3));
            painter->drawEllipse(ring);
            painter->setPen(QPen(ownExtendedColor(OnKeyBoardFocusColor, QColor()), 1.75));
            painter->drawEllipse(ring);
        }
        return;
    }

    case PE_PanelStatusBar: {
        const PainterStateGuard guard(painter, false);
        // The fill starts one row down and leaves row y1 as it was. It takes the application's
        // palette, while the line takes the option's. The line lies on the first filled row, so it
        // has to follow the fill.
        painter->fillRect(corners(x1, y1 + 1, x2, y2), QGuiApplication::palette().color(QPalette::Window));
        painter->setPen(palette.color(QPalette::Active, QPalette::Midlight));
        painter->drawLine(x1, y1 + 1, x2, y1 + 1);
        return;
    }

    default:
        break;
    }

    // Custom elements are PE_CustomBase plus a number and have no enumerators of their own, so
    // they are matched as plain integers in a second switch.
    switch (static_cast<int>(element)) {
    case PE_CustomBase + 1:
        if (optionAs<QStyleOptionViewItem>(option, QStyleOption::SO_ViewItem, 4))
            painter->fillRect(r, palette.color(QPalette::Base));
        return;

    case PE_CustomBase + 4:
        if (optionAs<QStyleOptionToolButton>(option, QStyleOption::SO_ToolButton, 1)) {
            QPainterPath path;
            path.addRoundedRect(QRectF(x1 + 1, y1 + 1, r.width() - 2, r.height() - 2), scaled(4.0), scaled(4.0));
            // fillPath uses neither the painter's pen nor its brush, so there is no state to
            // restore here. The smoothness of the corners depends on the render hints the painter
            // arrives with.
            painter->fillPath(path, palette.color(QPalette::Base));
        }
        return;

    case PE_CustomBase + 6: {
        if (option->version < 1)
            return;
        // The element number says the option is the shadow frame's.
        const QRectF& target = static_cast<const GUI::ShadowFrameStyleOption*>(option)->target;
        const PainterStateGuard guard(painter, false);
        const AntialiasingScope antialiased(painter, true);
        const double radius = roundToInt(8.0 * Style::scaleFactor()) - 1.0;
        QPainterPath path;
        // Only the size of target counts, not its position. The half pixel puts a 1 wide line on
        // whole pixels: a target 100 wide runs from 4.5 to 103.5 and covers columns 4 to 103. The
        // radius is 7 at scale 1.
        path.addRoundedRect(QRectF(4.5, 4.5, target.width() - 1.0, target.height() - 1.0), radius, radius,
                            Qt::AbsoluteSize);
        QColor colour = extendedColor(FloatingDockFrameColor, QColor());
        // 64 of 255 makes the line about a quarter opaque, so what lies beneath shows through.
        colour.setAlpha(64);
        painter->strokePath(path, QPen(colour, 1));
        return;
    }

    default:
        break;
    }

    ModernStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace Ilvex::Style
