// The modern style's complex controls: rounded spin and combo boxes with
// skinned arrows, flat scroll bars and sliders, skinned tool buttons with a
// hover glow, and the program's own docks, swatches and sliders.

#include "style/base/CustomElements.h"
#include "style/modern/ModernDrawing.h"
#include "style/modern/ModernStyle.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ilvex::Style {

namespace {

// True when at least one of the three flags is set. State_Enabled is not looked at, so a caller
// that must not highlight a disabled control tests that itself, as drawComboBox does.
bool hotState(QStyle::State state)
{
    return state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On);
}

// Adds as unsigned because SE_CustomBase is 0xf0000000, beyond the range of a signed int; n = 2
// gives 0xf0000002.
QStyle::SubElement customSubElement(int n)
{
    return static_cast<QStyle::SubElement>(static_cast<quint32>(QStyle::SE_CustomBase) + static_cast<quint32>(n));
}

// The drop-down arrow skin of the application's style in the given state
// ("normal", "checked" or "disabled"), centred on (cx, cy); the gray
// variant shows its arrows lighter.
void drawArrowSkin(QPainter* painter, const char* state, double cx, double cy)
{
    // The folder is named after the application's style, which need not be the style object that
    // is drawing. The object name must therefore match a folder under ":/Styles/".
    const QString styleName = QApplication::style() ? QApplication::style()->objectName() : QString();
    const QString key = QStringLiteral(":/Styles/") + styleName + QStringLiteral("/components/arrow_down-")
        + QLatin1String(state) + QStringLiteral(".svg");
    drawLightenedSkin(painter, key, styleName == QLatin1String("ModernGray") ? 150 : 100, cx, cy);
}

// The frame rectangle of a pen of width p lying fully inside r.
QRectF insetFrame(const QRect& r, int p)
{
    // A pen straddles its path, half its width on each side, so the path moves in by p / 2 and
    // loses p in each direction. For a 100 x 20 rectangle at the origin and p = 2 the path runs
    // from (1, 1) to (99, 19), and the stroke reaches exactly to the rectangle's edges.
    return QRectF(r.left() + p / 2.0, r.top() + p / 2.0, r.width() - p, r.height() - p);
}

// Paints frame, background and, on request, one arrow; the number itself is not drawn here. The
// widget's dynamic properties "boxBorder" and "SpinBoxDownArrow" choose between the variants.
void drawSpinBox(const ModernStyle& style, const QStyleOptionSpinBox* spin, QPainter* painter,
                 const QWidget* widget)
{
    const PainterStateGuard guard(painter, true);
    const bool focus = spin->state & QStyle::State_HasFocus;
    const bool boxBorder = boolProperty(widget, "boxBorder");
    // Focus wins over the border variant. The focus pen stays 2 and the box pen 1 at any interface
    // scale; only the ordinary rounded frame has a pen that follows the scale.
    const int p = focus ? 2 : (boxBorder ? 1 : style.scaledRound(1));
    const QColor penColour = style.ownExtendedColor(focus ? OnKeyBoardFocusColor : SpinBoxFrameColor, QColor());
    QPen pen(penColour, p);
    // QPen joins with a bevel by default, which would cut the corners of the square "boxBorder"
    // frame.
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(style.ownExtendedColor(SpinBoxBackgroundColor, QColor()));
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF frame = insetFrame(spin->rect, p);
    if (boxBorder)
        painter->drawRect(frame);
    else
        painter->drawRoundedRect(frame, style.scaled(4.0), style.scaled(4.0));

    // Only the drop-down arrow; the buttons stay undrawn.
    if (boolProperty(widget, "SpinBoxDownArrow")) {
        // Asked through proxy(), so that a proxy style wrapped around this one can move the button
        // and the arrow follows.
        const QRect down = style.proxy()->subControlRect(QStyle::CC_SpinBox, spin, QStyle::SC_SpinBoxDown, widget);
        const bool enabled = spin->state & QStyle::State_Enabled;
        drawArrowSkin(painter, enabled ? "normal" : "disabled", down.center().x() - style.scaled(3.0),
                      down.center().y() + style.scaled(1.0));
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// Paints the background, the frame and the arrow skin. The current text is not part of this
// control: QComboBox draws it as a separate label element.
void drawComboBox(const ModernStyle& style, const QStyleOptionComboBox* combo, QPainter* painter,
                  const QWidget* widget)
{
    const PainterStateGuard guard(painter, false);
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    const bool enabled = combo->state & QStyle::State_Enabled;
    // Both flags include enabled, so a disabled box is neither highlighted nor editable here and
    // falls through to the plain window colour below.
    const bool highlighted = enabled && hotState(combo->state);
    const bool editable = enabled && combo->editable;
    const bool focus = combo->state & QStyle::State_HasFocus;

    // Editable is tested first: a box with a text field keeps the field background under the
    // mouse, where a plain one changes to the highlight colour.
    if (editable)
        painter->setBrush(style.ownExtendedColor(SpinBoxBackgroundColor, QColor()));
    else if (highlighted)
        painter->setBrush(style.ownExtendedColor(ActiveTabHeaderColor, QColor()));
    else
        painter->setBrush(combo->palette.color(QPalette::Window));

    const int p = focus ? 2 : style.scaledRound(1);
    painter->setPen(QPen(style.ownExtendedColor(focus ? OnKeyBoardFocusColor : ComboBoxFrameColor, QColor()), p));
    const QRect frame = style.proxy()->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxFrame, widget);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawRoundedRect(insetFrame(frame, p), style.scaled(4.0), style.scaled(4.0));

    const QRect arrow = style.proxy()->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxArrow, widget);
    // The arrow follows the fill chosen above. An enabled editable box keeps "normal" even when
    // hovered, since its background does not change; "checked" goes with the highlighted fill.
    const char* state = !enabled ? "disabled" : (editable ? "normal" : (highlighted ? "checked" : "normal"));
    drawArrowSkin(painter, state, arrow.center().x() - style.scaled(3.0), arrow.center().y() + style.scaled(1.0));
    // Puts back the hint read at the start, so the caller's setting survives the antialiased
    // frame.
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

// Paints track, border lines and slider in that order. The border lines are switched by dynamic
// properties of the widget, and the slider itself is handed on as CE_ScrollBarSlider.
void drawScrollBar(const ModernStyle& style, const QStyleOptionSlider* bar, QPainter* painter, const QWidget* widget)
{
    const PainterStateGuard guard(painter, false);
    const QRect& r = bar->rect;
    painter->fillRect(r, bar->palette.color(QPalette::Window));
    painter->setPen(activeMidlight(bar));
    const bool endLines = boolProperty(widget, "drawScrollEndLines");
    // QRect's corner points lie on its last pixels, so the four lines stay inside the bar: a bar
    // 12 wide at 0 has its right line on column 11.
    const QLine top(r.topLeft(), r.topRight());
    const QLine bottom(r.bottomLeft(), r.bottomRight());
    const QLine left(r.topLeft(), r.bottomLeft());
    const QLine right(r.topRight(), r.bottomRight());
    // The long sides are drawn unless a property removes them, and the short ends only with
    // "drawScrollEndLines".
    if (bar->orientation == Qt::Vertical) {
        if (!boolProperty(widget, "noScrollLeftBorder"))
            painter->drawLine(left);
        if (!boolProperty(widget, "noScrollRightBorder"))
            painter->drawLine(right);
        if (endLines) {
            painter->drawLine(top);
            painter->drawLine(bottom);
        }
    } else {
        // The top line of a horizontal bar has no property to remove it; "noDownBorder" affects
        // the bottom one alone.
        painter->drawLine(top);
        if (!boolProperty(widget, "noDownBorder"))
            painter->drawLine(bottom);
        if (endLines) {
            painter->drawLine(left);
            painter->drawLine(right);
        }
    }

    // The track is complete at this point; a caller that did not ask for the slider gets no more
    // than that.
    if (!(bar->subControls & QStyle::SC_ScrollBarSlider))
        return;
    const QRect slider = style.proxy()->subControlRect(QStyle::CC_ScrollBar, bar, QStyle::SC_ScrollBarSlider, widget);
    if (!slider.isValid())
        return;
    // The option is const and describes the whole bar, so the slider gets a copy with its own
    // rectangle and state.
    QStyleOptionSlider copy(*bar);
    copy.rect = slider;
    // Nothing to scroll: the slider fills the track and looks disabled.
    if (bar->minimum == bar->maximum)
        copy.state &= ~QStyle::State_Enabled;
    // The state flags belong to the bar as a whole. Without this the slider would light up while
    // the mouse is over the track or holds a page area.
    if (!(bar->activeSubControls & QStyle::SC_ScrollBarSlider))
        copy.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
    style.proxy()->drawControl(QStyle::CE_ScrollBarSlider, &copy, painter, widget);
}

// A groove brush the widget chose, unless it is the solid transparent one
// that asks for the style's colours.
bool ownGrooveBrush(const QBrush& brush)
{
    // Qt::transparent has all four channels at zero, and only that exact colour in a solid brush
    // means "use the style's colours". A brush with style NoBrush counts as the widget's own here,
    // whereas chosenBrush treats it as no choice.
    return !(brush.style() == Qt::SolidPattern && brush.color() == QColor(Qt::transparent));
}

// Paints a thin groove in two parts that meet under the middle of the handle, then the round
// handle over the joint.
void drawSlider(const ModernStyle& style, const QStyleOptionSlider* slider, QPainter* painter, const QWidget* widget)
{
    const PainterStateGuard guard(painter, true);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    QRect groove = style.proxy()->subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderGroove, widget);
    const auto barMetric = static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 28);
    // The bar's thickness is a custom metric given before scaling, so it is multiplied here and
    // cut to whole pixels; drawRangeSlider computes its bar the same way.
    const int t = truncToInt(style.scaleFactor() * style.proxy()->pixelMetric(barMetric, slider, widget));
    // Centres the bar across the slider: with a slider thickness of 20 and t = 4 the offset is 8,
    // leaving 8 pixels on either side.
    const int offset = (style.proxy()->pixelMetric(QStyle::PM_SliderThickness, slider, widget) - t) / 2;
    if (horizontal) {
        // The order matters. setTop keeps the bottom edge and changes the height, so the height
        // has to be set afterwards: from top 0, offset 8 and t = 4 this gives rows 8 to 11. The
        // other way round, the bottom would be left at row 3, above the new top.
        groove.setTop(groove.top() + offset);
        groove.setHeight(t);
    } else {
        groove.setLeft(groove.left() + offset);
        groove.setWidth(t);
    }

    QBrush before = style.ownExtendedColor(SliderLeftColor, QColor());
    QBrush after = style.ownExtendedColor(WindowBase, QColor()).darker(120);
    // The version tells whether the record has a grooveBrush field at all; the static_cast is
    // valid only behind this test.
    if (slider->version >= GUI::GeneralSliderStyleOption::Version) {
        const QBrush& brush = static_cast<const GUI::GeneralSliderStyleOption*>(slider)->grooveBrush;
        // The widget's brush covers both parts, so the groove no longer shows how far the handle
        // has moved.
        if (ownGrooveBrush(brush))
            before = after = brush;
    }

    const QRect handle = style.proxy()->subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderHandle, widget);
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (horizontal) {
        // The + 1 makes up for QRect::right() being the last pixel. A handle over columns 90 to 99
        // gives c = 95: the first part ends at 94 and the second starts at 95, with neither gap
        // nor overlap.
        const int c = (handle.left() + handle.right() + 1) / 2;
        painter->fillRect(corners(groove.left(), groove.top(), c - 1, groove.bottom()), before);
        painter->fillRect(corners(c, groove.top(), groove.right(), groove.bottom()), after);
    } else {
        const int c = (handle.top() + handle.bottom() + 1) / 2;
        painter->fillRect(corners(groove.left(), groove.top(), groove.right(), c - 1), before);
        painter->fillRect(corners(groove.left(), c, groove.right(), groove.bottom()), after);
    }

    const bool enabled = slider->state & QStyle::State_Enabled;
    painter->setBrush(style.ownExtendedColor(enabled ? SliderHandleColor : SliderDisableHandleColor, QColor()));
    painter->setPen(
        style.ownExtendedColor(enabled ? SliderHandleFrameColor : SliderDisableHandleFrameColor, QColor()));
    // The half pixel puts the centre of the one-pixel outline on the handle's edge pixels. A
    // handle 16 wide at column 10 gives an ellipse from 10.5 to 25.5, and its stroke fills 10 to
    // 26 without being clipped.
    painter->drawEllipse(
        QRectF(handle.left() + 0.5, handle.top() + 0.5, handle.width() - 1.0, handle.height() - 1.0));
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// ----- tool buttons -----

bool isSkinnedShape(const QString& shape)
{
    // The shapes painted by drawSkinnedToolButton. "None" is a shape name of its own and not the
    // absence of one; a button whose shape is not in this list takes the QCommonStyle route in
    // drawToolButtonControl.
    return shape == QLatin1String("None") || shape == QLatin1String("ToolType")
        || shape == QLatin1String("ToolButton") || shape == QLatin1String("AboutButton");
}

// One of the scroll arrows a tab bar shows when its tabs do not fit.
const QToolButton* tabBarScrollButton(const QWidget* widget)
{
    // qobject_cast gives null for a null widget as well as for another class, so callers may pass
    // a missing widget. Both the arrow and the tab bar parent are required: an ordinary tool
    // button placed on a tab bar has no arrow type.
    const auto* button = qobject_cast<const QToolButton*>(widget);
    if (!button || button->arrowType() == Qt::NoArrow || !qobject_cast<const QTabBar*>(button->parentWidget()))
        return nullptr;
    return button;
}

void drawTabBarScrollButton(const ModernStyle& style, const QStyleOptionComplex* option, QPainter* painter,
                            Qt::ArrowType arrowType, QPalette::ColorRole arrowFallback)
{
    const PainterStateGuard guard(painter, false);
    const QRect& r = option->rect;
    QColor base = style.ownExtendedColor(ButtonNormalColor, QColor());
    // The caller names the palette role that stands in when the style has no SliderArrow colour of
    // its own.
    QColor arrow = style.ownExtendedColor(SliderArrow, option->palette.color(arrowFallback));
    const bool enabled = option->state & QStyle::State_Enabled;
    if (enabled && (option->state & QStyle::State_MouseOver)) {
        // Pressed or checked is brighter than hovered, but only while the mouse is over the
        // button: a pressed button the mouse has left shows the normal colours.
        const int factor = (option->state & (QStyle::State_Sunken | QStyle::State_On)) ? 120 : 110;
        base = base.lighter(factor);
        arrow = arrow.lighter(factor);
    } else if (!enabled) {
        // Brings a disabled arrow closer to the button's colour, so it has less contrast.
        arrow = mixColors(arrow, base, 50);
    }
    // A rectangle drawn with a one-pixel pen covers one pixel more than its width and height. A
    // tall button of 20 x 30 gets a box over columns 0 to 18 and rows 0 to 27, so its outline ends
    // at column 19 and row 28 and the last row stays free. A button at least as wide as it is high
    // leaves its last column free instead.
    const QRect box = r.width() < r.height() ? corners(r.left(), r.top(), r.right() - 1, r.bottom() - 2)
                                             : corners(r.left(), r.top(), r.right() - 2, r.bottom() - 1);
    painter->setPen(activeMidlight(option));
    painter->setBrush(base);
    painter->drawRect(box);
    // The codes passed to drawArrowLines are 0 for left, 1 for up, 2 for right and 3 for down; up
    // is also what remains for other arrow types.
    int direction = 1;
    if (arrowType == Qt::LeftArrow)
        direction = 0;
    else if (arrowType == Qt::RightArrow)
        direction = 2;
    else if (arrowType == Qt::DownArrow)
        direction = 3;
    painter->setPen(arrow);
    drawArrowLines(painter, QPoint((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2),
                   style.scaledTrunc(4), style.scaledTrunc(2), direction);
}

// The decoration a scroll button of the program's panels shows under its
// icon.
void drawScrollButtonBackground(const ModernStyle& style, const QStyleOptionToolButton* button,
                                QPainter* painter, const QWidget* widget)
{
    // The two properties are tested independently and a widget with neither gets nothing.
    // drawSkinnedToolButton calls this before it paints the icon, which therefore lies on top.
    const QRect& r = button->rect;
    if (boolProperty(widget, "LearnPanelScrollButtons")) {
        painter->fillRect(r, QColor(155, 155, 155));
        painter->setPen(QColor(130, 130, 130));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
    }
    if (boolProperty(widget, "LayoutScrollButtons")) {
        // Round on the outer side, square where it meets its neighbour.
        const int p = style.scaledRound(1);
        const QRectF body = insetFrame(r, p);
        QPainterPath rounded;
        rounded.addRoundedRect(body, style.scaledRound(4), style.scaledRound(4));
        QPainterPath square;
        // The square half covers the rounded corners on the inner side. For a body 40 wide, the
        // button marked "left" gets it over 20 to 40 and stays round on its left; the other one
        // gets it over 0 to 20.
        const double half = body.width() / 2.0;
        if (boolProperty(widget, "left"))
            square.addRect(QRectF(body.left() + half, body.top(), half, body.height()));
        else
            square.addRect(QRectF(body.left(), body.top(), half, body.height()));
        // The icon is painted next with the same painter, so pen, brush and antialiasing have to
        // be put back.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(style.ownExtendedColor(ComboBoxFrameColor, QColor()), p));
        painter->setBrush(button->palette.color(QPalette::Window));
        // Uniting the shapes leaves one outline; drawn separately they would show a line down the
        // middle.
        painter->drawPath(rounded.united(square));
        painter->restore();
    }
}

// Builds the button in layers: panel or background, icon with its decoration, text with an
// optional glow, menu arrow, and the focus frame last. The shapes "None" and "AboutButton" mostly
// do without a panel.
void drawSkinnedToolButton(const ModernStyle& style, const QStyleOptionToolButton* button, const QString& shape,
                           QPainter* painter, const QWidget* widget)
{
    const QRect& r = button->rect;
    const QStyle::State state = button->state;
    const bool enabled = state & QStyle::State_Enabled;
    const bool hovered = state & QStyle::State_MouseOver;
    const bool none = shape == QLatin1String("None");
    const bool about = shape == QLatin1String("AboutButton");

    if (none || about) {
        // The large request lets the icon answer with the size it really has. A null icon answers
        // with an invalid size, and only then, and without text, is the panel drawn, so that the
        // button is not blank.
        const QSize iconSize = button->icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
        if (!iconSize.isValid() && button->text.isEmpty())
            style.proxy()->drawPrimitive(QStyle::PE_PanelButtonTool, button, painter, widget);
        else if (widget && widget->autoFillBackground())
            painter->fillRect(r, widget->palette().color(QPalette::Window));
    } else {
        // "ToolType" and "ToolButton" get their panel whatever they contain.
        style.proxy()->drawPrimitive(QStyle::PE_PanelButtonTool, button, painter, widget);
    }

    if (button->toolButtonStyle != Qt::ToolButtonTextOnly && !button->icon.isNull()) {
        drawScrollButtonBackground(style, button, painter, widget);
        // The modes match the images addStates stores in StyleIcons.cpp: hovered under Active,
        // clicked under Selected, with On for the checked set. Pressed shows only while the mouse
        // is over the button; a disabled button ignores both.
        QIcon::Mode mode = QIcon::Normal;
        if (!enabled)
            mode = QIcon::Disabled;
        else if (hovered)
            mode = (state & QStyle::State_Sunken) ? QIcon::Selected : QIcon::Active;
        // The icon is centred in the whole button, also when text is shown; the text is placed by
        // its alignment alone.
        button->icon.paint(painter, r, Qt::AlignCenter, mode, (state & QStyle::State_On) ? QIcon::On : QIcon::Off);
    }

    if (button->toolButtonStyle != Qt::ToolButtonIconOnly) {
        QRect textRect = r;
        QPalette palette = button->palette;
        // The starting alignment, which the "AboutButton" and "None" branches below may replace.
        int alignment = button->toolButtonStyle == Qt::ToolButtonTextUnderIcon ? Qt::AlignBottom : Qt::AlignCenter;
        if (about) {
            // The change is made to a local copy of the palette, so the option's own colours stay
            // as they were.
            palette.setColor(QPalette::ButtonText, Qt::white);
            textRect.setBottom(textRect.bottom() - style.scaledTrunc(10));
            alignment = Qt::AlignHCenter | Qt::AlignBottom;
        } else if (none) {
            // Room below for the glow; a wrapping button starts its text
            // clear of the glow's left edge.
            const int glow = style.scaledRound(5);
            // Lifts the text by half the glow, rounded up: a glow of 5 takes 3 pixels off the
            // bottom.
            textRect.setBottom(textRect.bottom() - (glow + 1) / 2);
            // The Preferred vertical size policy is what marks a wrapping button here. Changing a
            // button's policy therefore also changes its text from centred to left aligned and
            // wrapped.
            if (widget && widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred) {
                textRect.setLeft(textRect.left() + glow);
                alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
            }
        }
        // The size tests keep an empty image from being created, since a QPainter cannot draw on
        // one.
        if (none && enabled && hovered && !button->text.isEmpty() && r.width() > 0 && r.height() > 0) {
            QImage text(r.size(), QImage::Format_ARGB32);
            text.fill(Qt::transparent);
            {
                QPainter textPainter(&text);
                textPainter.setFont(button->font);
                // The image starts at the button's top left corner, so the text rectangle is moved
                // from the painter's coordinates into the image's: a text at (105, 52) in a button
                // at (100, 50) goes to (5, 2). Font and alignment must equal those of the drawing
                // below, or glow and text would part.
                style.proxy()->drawItemText(&textPainter, textRect.translated(-r.topLeft()), alignment, palette,
                                            true, button->text, QPalette::ButtonText);
            }
            // The text painter has ended with its block, so the image is complete when textGlow
            // reads it. The text proper is drawn over the result below.
            painter->drawImage(r.topLeft(), textGlow(text, style.scaledRound(5),
                                                     style.ownExtendedColor(ProductModeHoveredColor, QColor()), true));
        }
        if (!button->text.isEmpty()) {
            // In the option's font, like the glow around it.
            const QFont previous = painter->font();
            painter->setFont(button->font);
            style.proxy()->drawItemText(painter, textRect, alignment, palette, enabled, button->text,
                                        QPalette::ButtonText);
            painter->setFont(previous);
        }
    }

    if (button->features & QStyleOptionToolButton::HasMenu) {
        // With the menu sub-control requested the button is split and its menu part gets a panel
        // and arrow of its own; otherwise the arrow is a small mark in the corner, which the shape
        // "None" omits.
        if (button->subControls & QStyle::SC_ToolButtonMenu) {
            // Copies only the base part of the option, which is what the two primitives are given;
            // rectangle and state can then be changed for the menu part alone.
            QStyleOption menu(*button);
            menu.rect = style.proxy()->subControlRect(QStyle::CC_ToolButton, button, QStyle::SC_ToolButtonMenu,
                                                      widget);
            // An auto-raise button is flat until the mouse is over it, so its menu part must lose
            // the raised flag or it would keep a panel while the rest looks flat.
            if ((state & QStyle::State_AutoRaise) && !hovered)
                menu.state &= ~QStyle::State_Raised;
            if (button->activeSubControls & QStyle::SC_ToolButtonMenu)
                menu.state |= QStyle::State_Sunken;
            // With none of these flags the menu part shows just its arrow.
            if (menu.state & (QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_On))
                style.proxy()->drawPrimitive(QStyle::PE_PanelButtonTool, &menu, painter, widget);
            menu.rect.adjust(1, 1, 0, -1);
            style.proxy()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &menu, painter, widget);
        } else if (!none) {
            const int m = style.proxy()->pixelMetric(QStyle::PM_MenuButtonIndicator, button, widget);
            const int shift = style.scaledTrunc(6);
            QStyleOptionToolButton copy(*button);
            // A square of side m - shift in the bottom right corner: with m = 12 and shift = 6 it
            // spans the last 6 columns and rows, ending on the button's last pixels.
            copy.rect = corners(r.right() - m + shift + 1, r.bottom() - m + shift + 1, r.right(), r.bottom());
            style.proxy()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &copy, painter, widget);
        }
    }

    // Comes last so that no other layer covers the frame.
    if (state & QStyle::State_HasFocus)
        style.drawFocusFrame(button, painter);
}

// ----- the program's own controls -----

void drawFloatingDock(const QStyleOptionComplex* option, QPainter* painter)
{
    // Colours come from the free extendedColor function and the option's palette, since no style
    // object is passed in.
    const QRect& r = option->rect;
    painter->setPen(extendedColor(FloatingDockFrameColor, QColor()));
    painter->setBrush(option->palette.color(QPalette::Window));
    // The outline lies on the rectangle's own edge pixels.
    painter->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
}

// Paints the header with its separator, the line towards the next group and, for a single tab, the
// title. The tabs themselves are not drawn here.
void drawDockPanelGroup(const GUI::DockPanelGroupStyleOption* group, QPainter* painter)
{
    const QPalette& pal = group->palette;
    const QRect& r = group->rect;
    const int w = r.width();
    const int h = group->headerHeight;
    // The header ends on row h - 2, the row the separator line below is drawn over: with h = 24 it
    // fills rows 0 to 22 and the line takes row 22.
    const QRect header = corners(0, 0, w - 1, h - 2);
    // While the group blinks, its blink colour replaces the header colour and nothing else.
    const QColor fill = group->blinking ? group->blinkColor : pal.color(QPalette::Active, QPalette::Window);
    if (group->first) {
        // The first group of a floating dock rounds the dock's top corners
        // (all four when it is closed).
        const double radius = roundToInt(8.0 * scaleFactor());
        // An open group gets a shape that reaches far below the header, so that its lower curves
        // fall outside the clip and only the top corners look round. With h = 24 and radius 8 the
        // shape ends at 38.5 and its lower curves begin at 30.5, under the last header row 22. A
        // minimized group ends at its own height instead.
        const double bottom = group->minimized ? r.height() - 0.5 : h - 1.5 + 2.0 * radius;
        // Clip and antialiasing serve the rounded shape alone; left in place, the clip would cut
        // off the line at the bottom of the group.
        painter->save();
        painter->setClipRect(header);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(extendedColor(FloatingDockFrameColor, QColor()));
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(QPointF(0.5, 0.5), QPointF(w - 0.5, bottom)), radius, radius);
        painter->restore();
    } else {
        painter->fillRect(header, fill);
    }
    painter->setPen(extendedColor(TabLineHighlight, pal.color(QPalette::Dark)));
    painter->drawLine(0, h - 2, w - 1, h - 2);
    // Separates the group from the one after it; a minimized group or the last one has no such
    // line.
    if (group->hasNext && !group->minimized) {
        painter->setPen(activeMidlight(group));
        painter->drawLine(0, r.bottom(), r.right(), r.bottom());
    }
    // The title stands in for a tab, so it appears only for exactly one tab. The painter's font is
    // put back after the bold text.
    if (group->tabCount == 1) {
        const QFont previous = painter->font();
        QFont bold = previous;
        bold.setWeight(QFont::Bold);
        painter->setFont(bold);
        painter->setPen(pal.color(QPalette::WindowText));
        painter->drawText(corners(r.left() + 11, r.top(), r.right() - 10, r.top() + h - 2),
                          Qt::AlignLeft | Qt::AlignVCenter, group->text);
        painter->setFont(previous);
    }
}

// A rounded square over the pixels of r, its outline on r's edge pixels.
QRectF edgeRect(const QRect& r, int inset = 0)
{
    // For r of 20 x 20 at the origin this runs from 0.5 to 19.5, and with inset 1 from 1.5 to
    // 18.5, so a one-pixel outline covers whole pixels and stays sharp on the straight sides. An
    // inset of 1 lies directly inside the outline of inset 0.
    return QRectF(r.left() + 0.5 + inset, r.top() + 0.5 + inset, r.width() - 1.0 - 2 * inset,
                  r.height() - 1.0 - 2 * inset);
}

// The four numbers are offsets from SE_CustomBase that name the parts' rectangles. One routine
// thereby paints both the normal and the compact layout, which differ only in where the parts lie.
void drawColorSwatches(const ModernStyle& style, const GUI::ColorSwatchesStyleOption* swatches, QPainter* painter,
                       const QWidget* widget, int background, int foreground, int whiteSquare, int blackSquare)
{
    const auto rectOf = [&](int n) { return style.subElementRect(customSubElement(n), swatches, widget); };
    const double radius = style.scaledRound(2);
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);

    // The background swatch goes first, so that the foreground swatch covers it where the two
    // overlap.
    const QRect back = rectOf(background);
    painter->setPen(style.ownExtendedColor(WindowBase, QColor()));
    painter->setBrush(swatches->background);
    painter->drawRoundedRect(edgeRect(back), radius, radius);
    // The focus ring is drawn on the background swatch one pixel inside its outline, and before
    // the foreground swatch, which may cover part of it.
    if (swatches->state & QStyle::State_HasFocus) {
        painter->setPen(style.ownExtendedColor(OnKeyBoardFocusColor, QColor()));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(edgeRect(back, 1), radius, radius);
    }

    const QRect front = rectOf(foreground);
    painter->setPen(style.ownExtendedColor(SwatchesLine, QColor()));
    painter->setBrush(swatches->foreground);
    painter->drawRoundedRect(edgeRect(front), radius, radius);
    // A white line just inside the outline keeps the frame visible when the chosen colour is close
    // to that of the outline.
    painter->setPen(QColor(Qt::white));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(edgeRect(front, 1), radius, radius);

    // The small reset squares are plain pixel rectangles, which antialiasing would blur.
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The reset icon: a white square under a black one.
    painter->setPen(QColor(Qt::black));
    painter->setBrush(QColor(Qt::white));
    painter->drawRect(rectOf(whiteSquare));
    painter->setPen(QColor(Qt::white));
    painter->setBrush(QColor(Qt::black));
    painter->drawRect(rectOf(blackSquare));
    // Returns the caller's hint, which has been switched on and off above.
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

void drawColorSlider(const ModernStyle& style, const GUI::ColorSliderStyleOption* slider, QPainter* painter,
                     const QWidget* widget)
{
    const QRect contents = widget ? widget->contentsRect() : slider->rect;
    const int m = slider->handleHalfLength;
    const int barBottom = style.proxy()->pixelMetric(QStyle::PM_SliderControlThickness, slider, widget) / 2;
    // Leaves m pixels, half a handle, free at both ends so that the handle's tip can point at the
    // first and last pixel of the bar without the handle leaving the contents.
    const QRect bar = corners(contents.left() + m, 1, contents.right() - m, barBottom);
    painter->fillRect(bar, slider->grooveBrush);
    painter->setPen(QColor(Qt::darkGray));
    painter->setBrush(Qt::NoBrush);
    // Moves the frame outside the colours. For a bar over columns 5 to 94 the rectangle starts at
    // 4, and its outline falls on columns 4 and 95, so no colour of the bar is covered.
    painter->drawRect(bar.adjusted(-1, -1, 0, 0));

    // A triangle under the bar pointing up at the chosen value.
    const int p = slider->handlePosition;
    // handlePosition is the handle's left edge and the tip lies m further right: with p = 20 and m
    // = 5 the tip is at 25 and the base runs from 20 to 30. The height is m as well.
    const QPointF triangle[] = {QPointF(p + m, barBottom), QPointF(p, barBottom + m),
                                QPointF(p + 2 * m, barBottom + m)};
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(extendedColor(RGBSliderHandleColor, QColor()), 1.1));
    painter->setBrush(QColor(Qt::white));
    painter->drawPolygon(triangle, 3);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// A brush the widget passes, unless it leaves the choice to the style.
bool chosenBrush(const QBrush& brush)
{
    // Two ways of leaving the choice open count: no brush at all, or a brush whose colour is fully
    // transparent. drawRangeSlider then uses the style's colours.
    return brush.style() != Qt::NoBrush && brush.color().alpha() != 0;
}

// Layers a centred track, the chosen range and two half-disc handles, with the handles last so
// that they cover the ends of the range.
void drawRangeSlider(const ModernStyle& style, const DualSliderStyleOption* slider, QPainter* painter,
                     const QWidget* widget)
{
    const QRect& r = slider->rect;
    const auto barMetric = static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 28);
    const int t = truncToInt(style.scaleFactor() * style.proxy()->pixelMetric(barMetric, slider, widget));
    // Splits the spare height evenly: a slider 20 high with t = 4 has its bar 8 pixels down.
    const int top = r.top() + (r.height() - t) / 2;
    const QBrush track = chosenBrush(slider->trackBrush) ? slider->trackBrush
                                                         : QBrush(style.ownExtendedColor(WindowBase, QColor())
                                                                      .darker(120));
    painter->fillRect(QRect(r.left(), top, r.width(), t), track);

    // Only the colour of the range brush is used, because the hover and drag shades are made from
    // a single colour; a pattern or gradient in it is not shown.
    QColor middle = chosenBrush(slider->rangeBrush) ? slider->rangeBrush.color()
                                                    : style.ownExtendedColor(DualSliderMiddleArea, QColor());
    // Active is tested before hovered, so a slider with both takes the stronger highlight.
    if (slider->anyActive)
        middle = middle.lighter(130);
    else if (slider->anyHovered)
        middle = middle.lighter(120);
    // The right position is the first pixel after the range: positions 20 and 60 fill columns 20
    // to 59, which is 40 pixels.
    painter->fillRect(corners(r.left() + slider->leftPosition, top, r.left() + slider->rightPosition - 1, top + t - 1),
                      middle);

    const int v = slider->verticalInset;
    const auto handleAt = [&](int x) {
        // The inset is taken off both above and below, hence twice from the height.
        return QRectF(x, r.top() + v, slider->handleLength, r.height() - 2 * v);
    };
    // The left handle shows the left half of its disc and the right handle the right half, so the
    // flat sides face each other across the range. With leftPosition 20 and halfHandle 5 the left
    // rectangle starts at column 16.
    drawHalfDiscHandle(painter, handleAt(r.left() + slider->leftPosition + 1 - slider->halfHandle), true);
    drawHalfDiscHandle(painter, handleAt(r.left() + slider->rightPosition + 1 - slider->otherHalf), false);
}

} // namespace

// Fills half of the ellipse that fits rect. Half of the rectangle stays empty, so the caller
// passes the box of the full disc, not of the visible half. The painter keeps this pen and brush,
// and antialiasing is off afterwards.
void drawHalfDiscHandle(QPainter* painter, const QRectF& rect, bool leftHalf)
{
    if (!painter)
        return;
    QPainterPath path;
    path.moveTo(rect.center());
    // Qt counts angles counter-clockwise from three o'clock, so 90 is the top. A sweep of 180 runs
    // down the left side and -180 down the right; closing the path through the centre gives the
    // straight edge.
    path.arcTo(rect, 90.0, leftHalf ? 180.0 : -180.0);
    path.closeSubpath();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(extendedColor(SliderHandleFrameColor, QColor()));
    painter->setBrush(extendedColor(SliderHandleColor, QColor()));
    painter->drawPath(path);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// Does nothing unless the option has focus, so it can be called without testing first, as the icon
// button case does.
void ModernStyle::drawFocusFrame(const QStyleOption* option, QPainter* painter) const
{
    if (!option || !painter || !(option->state & State_HasFocus))
        return;
    const PainterStateGuard guard(painter, false);
    // Opacity and the antialiasing hint are saved and put back by hand around the drawing.
    const double opacity = painter->opacity();
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setOpacity(0.7);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(ownExtendedColor(OnKeyBoardFocusColor, QColor()), 2));
    painter->setBrush(Qt::NoBrush);
    const QRect& r = option->rect;
    // The 2 wide pen lies wholly inside the option's rectangle because the path is one pixel in on
    // each side, as in insetFrame with p = 2.
    painter->drawRoundedRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2), scaled(4.0),
                             scaled(4.0));
    painter->setOpacity(opacity);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

// Chooses one of three painters: tab bar scroll arrows, the skinned shapes, or QCommonStyle with
// an adjusted palette. arrowFallback matters to the first alone.
void ModernStyle::drawToolButtonControl(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget,
                                        QPalette::ColorRole arrowFallback) const
{
    if (!option || !painter)
        return;
    // Decided by the widget and before the cast, since this painter needs no more than the complex
    // option.
    if (const QToolButton* scroll = tabBarScrollButton(widget)) {
        drawTabBarScrollButton(*this, option, painter, scroll->arrowType(), arrowFallback);
        return;
    }
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    const QString shape = widgetShape(widget);
    if (button && isSkinnedShape(shape)) {
        drawSkinnedToolButton(*this, button, shape, painter, widget);
        return;
    }
    if (!button)
        return;

    // The palette changes must reach only this drawing, so they are made on a copy of the const
    // option.
    QStyleOptionToolButton copy(*button);
    const bool hovered = button->state & State_MouseOver;
    const QColor highlightedText = button->palette.color(QPalette::HighlightedText);
    if ((button->state & State_Enabled) && hovered)
        copy.palette.setColor(QPalette::ButtonText, highlightedText);
    // Menu buttons in a "TopBar" take the highlighted text colour as their Dark role at all times,
    // those in a "ToolBar" only while hovered. The shape tested is the parent's, not the button's.
    if (button->features & QStyleOptionToolButton::HasMenu) {
        const QString parentShape = widget ? widgetShape(widget->parentWidget()) : QString();
        if (parentShape == QLatin1String("TopBar") || (parentShape == QLatin1String("ToolBar") && hovered))
            copy.palette.setColor(QPalette::Dark, highlightedText);
    }
    // Names QCommonStyle directly and so passes over IlvexStyle's own drawComplexControl.
    QCommonStyle::drawComplexControl(CC_ToolButton, &copy, painter, widget);
    // Buttons on this route get a square, fully opaque frame, unlike the rounded, partly
    // transparent one of drawFocusFrame. The mitre join keeps its corners sharp.
    if (button->state & State_HasFocus) {
        const PainterStateGuard guard(painter, false);
        QPen pen(ownExtendedColor(OnKeyBoardFocusColor, QColor()), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const QRect& r = button->rect;
        painter->drawRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2));
    }
}

// Sends each control to its painter after checking that the option is of the matching type. The
// painters may therefore rely on non-null options and painters, but the widget can be null.
void ModernStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    // A local object that lives to the end of the call, so it spans every path below, including
    // those that go to the base class.
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    if (!option || !painter) {
        IlvexStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // An option of the wrong type draws nothing for these controls: each case returns without
    // falling back to the base style.
    switch (control) {
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            drawSpinBox(*this, spin, painter, widget);
        return;
    case CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            drawComboBox(*this, combo, painter, widget);
        return;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            drawScrollBar(*this, bar, painter, widget);
        return;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
            drawSlider(*this, slider, painter, widget);
        return;
    case CC_ToolButton:
        drawToolButtonControl(option, painter, widget, QPalette::BrightText);
        return;
    default:
        break;
    }

    // The custom numbers lie above 0x7fffffff: count them as unsigned.
    const quint32 number = static_cast<quint32>(control) - static_cast<quint32>(CC_CustomBase);
    // CC_CustomBase is 0xf0000000, so the control 0xf0000003 gives 3. A standard control not
    // handled above wraps to a very large number, for example CC_TitleBar, 5, to 0x10000005, and
    // reaches the default case.
    switch (number) {
    case kIconButton:
        // The base style paints the button first, and the focus frame goes over it only when the
        // option really is an icon button record.
        IlvexStyle::drawComplexControl(control, option, painter, widget);
        if (recordOption<GUI::IconButtonStyleOption>(option))
            drawFocusFrame(option, painter);
        return;
    case kFloatingDock:
        // This control has no record of its own, so type and version are checked by hand; the
        // painter reads just the rectangle and the palette.
        if (option->type >= QStyleOption::SO_Complex && option->version >= 1)
            drawFloatingDock(option, painter);
        return;
    case kDockPanelGroup:
        if (const auto* group = recordOption<GUI::DockPanelGroupStyleOption>(option))
            drawDockPanelGroup(group, painter);
        return;
    // The offsets are given in the order background, foreground, white square, black square, which
    // is not numeric order. The compact layout below uses the same order, each number 5 higher.
    case kColorSwatches:
        if (const auto* swatches = recordOption<GUI::ColorSwatchesStyleOption>(option))
            drawColorSwatches(*this, swatches, painter, widget, 2, 1, 4, 3);
        return;
    case kCompactColorSwatches:
        if (const auto* swatches = recordOption<GUI::ColorSwatchesStyleOption>(option))
            drawColorSwatches(*this, swatches, painter, widget, 7, 6, 9, 8);
        return;
    case kColorSlider:
        if (const auto* slider = recordOption<GUI::ColorSliderStyleOption>(option))
            drawColorSlider(*this, slider, painter, widget);
        return;
    case kRangeSlider:
        if (const auto* slider = recordOption<DualSliderStyleOption>(option))
            drawRangeSlider(*this, slider, painter, widget);
        return;
    case kDockAreas:
    case kLineDock:
    default:
        // The dock separators are the base style's thin lines.
        IlvexStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
}

} // namespace Ilvex::Style
