// The complex controls of the shadow styles: framed spin and combo boxes
// with an inner shadow and skinned arrows, scroll bars without buttons,
// two-colour sliders and skinned tool buttons with a hover glow.

#include "style/shadow/ShadowStyle.h"

#include "style/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"
#include "style/modern/ModernDrawing.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace Ilvex::Style {

namespace {

// The object name of the style in force for the application: the arrow
// skins and the spin box's shadow strength follow it, not the drawing
// style, so that a control drawn by another style instance still matches
// the rest of the window.
QString applicationStyleName()
{
    const QStyle* style = QApplication::style();
    return style ? style->objectName() : QString();
}

// The state becomes part of the file name, so it must be one for which each style has a skin; this
// file passes "normal", "disabled" and "checked".
QString arrowSkinKey(const QString& styleName, const char* state)
{
    return QStringLiteral(":/Styles/") + styleName + QStringLiteral("/components/arrow_down-")
        + QLatin1String(state) + QStringLiteral(".svg");
}

// How dark the inner shadow of a spin box is: lighter styles get a fainter
// shadow.
double spinShadowStrength(const QString& styleName)
{
    // Any other name, including the empty one used when there is no style, takes the strongest
    // value below.
    if (styleName == QLatin1String("ModernLightShadow"))
        return 0.05;
    if (styleName == QLatin1String("ModernMidShadow"))
        return 0.1;
    return 0.2;
}

QColor blackAt(double alpha)
{
    QColor colour(Qt::black);
    colour.setAlphaF(alpha);
    return colour;
}

// The inner shadow of a spin box: a radial fall-off from the top right
// corner over the frame F, then the text area in front of it, one step
// down and left, so that the shadow shows along the top and right edges.
void drawSpinInnerShadow(const ModernDarkShadow& style, QPainter* painter, const QRectF& frame, int penWidth,
                         double strength)
{
    // A control too small to have an inside has no shadow either.
    if (!(frame.width() > 0 && frame.height() > 0))
        return;
    const double radius = 4 * style.scaleFactor();
    // t0 is the share of the gradient radius covered by half the pen, so the shadow starts to fade
    // only beyond the frame stroke. A pen of 2 on a frame 100 wide gives 0.01, which puts the next
    // two stops at 0.208 and 0.802.
    const double t0 = penWidth < 0 ? 0.0 : std::min(1.0, (penWidth / 2.0) / frame.width());
    // The centre lies one unit outside the corner, and the radius is the frame's width, so the
    // fade reaches zero near the left edge.
    QRadialGradient gradient(QPointF(frame.right() + 1, frame.top() + 1), frame.width());
    gradient.setColorAt(0, blackAt(strength));
    gradient.setColorAt(t0, blackAt(strength));
    gradient.setColorAt(t0 + 0.2 * (1 - t0), blackAt(0.9 * strength));
    gradient.setColorAt(t0 + 0.8 * (1 - t0), blackAt(0.1 * strength));
    gradient.setColorAt(1, QColor(Qt::transparent));
    // The caller's frame pen has to go, otherwise both fills below would be outlined again.
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(frame, radius, radius);
    // This second fill hides the shadow except for a strip 2 units wide at the top and right. The
    // 2 is not scaled, unlike the corner radius.
    painter->setBrush(style.ownExtendedColor(SpinBoxBackgroundColor, QColor()));
    painter->drawRoundedRect(QRectF(frame.x(), frame.y() + 2, frame.width() - 2, frame.height() - 2), radius, radius);
}

// Draws from back to front: frame and background, then the inner shadow, then the down arrow if
// the widget asks for it. The step buttons' own areas are not painted. An option of another type
// draws nothing.
void drawSpinBox(const ModernDarkShadow& style, const QStyleOptionComplex* option, QPainter* painter,
                 const QWidget* widget)
{
    const auto* spin = optionAs<QStyleOptionSpinBox>(option, QStyleOption::SO_SpinBox, 1);
    if (!spin)
        return;
    // The guard has to be a named local: it must live until the function returns, after the last
    // change to pen, brush and hints.
    PainterStateGuard guard(painter, false);
    const double s = style.scaleFactor();
    const bool enabled = spin->state & QStyle::State_Enabled;
    // A disabled box never counts as hot, even if its option still carries the hover or pressed
    // state.
    const bool hot = enabled && (spin->state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On));
    const bool focus = spin->state & QStyle::State_HasFocus;
    const QString styleName = applicationStyleName();
    // Zero means no shadow at all, so a hot box shows its hover fill without the text area painted
    // over it.
    const double strength = hot ? 0.0 : spinShadowStrength(styleName);
    const bool boxBorder = boolProperty(widget, "boxBorder");

    // Focus wins over "boxBorder". Both use fixed widths of 2 and 1, and only the ordinary frame
    // grows with the scale.
    const int p = focus ? 2 : boxBorder ? 1 : style.scaledRound(1);
    QPen pen(focus || hot ? style.ownExtendedColor(OnKeyBoardFocusColor, QColor())
                          : style.ownExtendedColor(ComboBoxFrameColor, QColor()),
             p);
    // Mitred joins keep the corners of the square "boxBorder" frame sharp.
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(style.ownExtendedColor(hot ? ComboboxHoveredColor : ComboboxNormalColor, QColor()));
    painter->setRenderHint(QPainter::Antialiasing, true);

    // The frame is computed from the same p as the pen; the two must be changed together or the
    // stroke no longer fits the control's rectangle.
    const QRectF frame = insideStroke(spin->rect, p);
    // "boxBorder" gives a square frame and also leaves out the inner shadow, whose shapes are
    // rounded.
    if (boxBorder) {
        painter->drawRect(frame);
    } else {
        painter->drawRoundedRect(frame, 4 * s, 4 * s);
        if (strength != 0.0)
            drawSpinInnerShadow(style, painter, frame, p, strength);
    }

    if (boolProperty(widget, "SpinBoxDownArrow")) {
        // Asking the proxy lets a style wrapped around this one move the button area, and the
        // arrow follows it.
        const QRect down = style.proxy()->subControlRect(QStyle::CC_SpinBox, spin, QStyle::SC_SpinBoxDown, widget);
        // Integer centre of the button: edges at 80 and 95 give 87. The skin is then placed 6
        // scaled units to the left of it and 1 below.
        const int cx = (down.left() + down.right()) / 2;
        const int cy = (down.top() + down.bottom()) / 2;
        const int factor = styleName == QLatin1String("ModernGray") ? 150 : 100;
        drawLightenedSkin(painter, arrowSkinKey(styleName, enabled ? "normal" : "disabled"), factor, cx - 6 * s,
                          cy + 1 * s);
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// Draws the frame with its fill and then the arrow skin. The current text is not drawn here.
void drawComboBox(const ModernDarkShadow& style, const QStyleOptionComplex* option, QPainter* painter,
                  const QWidget* widget)
{
    const auto* combo = optionAs<QStyleOptionComboBox>(option, QStyleOption::SO_ComboBox, 1);
    if (!combo)
        return;
    PainterStateGuard guard(painter, false);
    const double s = style.scaleFactor();
    const bool enabled = combo->state & QStyle::State_Enabled;
    // Matters only for the arrow: an editable box keeps the "normal" skin while hovered, a plain
    // one switches to "checked".
    const bool editable = enabled && combo->editable;
    const bool hot
        = enabled && (combo->state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On));

    // Hot already covers a pressed enabled combo box, so the pressed colour
    // shows only on a disabled one that still carries the pressed state.
    int fill = ComboboxNormalColor;
    if (hot)
        fill = ComboboxHoveredColor;
    else if (combo->state & QStyle::State_Sunken)
        fill = ComboboxClickedColor;
    painter->setBrush(style.ownExtendedColor(fill, QColor()));

    // Focus shows as a thicker line, while the line's colour depends on hover or press alone.
    const int p = (combo->state & QStyle::State_HasFocus) ? 2 : style.scaledRound(1);
    painter->setPen(QPen(style.ownExtendedColor(hot ? OnKeyBoardFocusColor : ComboBoxFrameColor, QColor()), p));
    const QRect frame = style.proxy()->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxFrame, widget);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawRoundedRect(insideStroke(frame, p), 4 * s, 4 * s);
    painter->setRenderHint(QPainter::Antialiasing, false);

    const QRect area = style.proxy()->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxArrow, widget);
    const QString styleName = applicationStyleName();
    // Disabled is tested first, as it overrides the rest. hot already implies enabled, so
    // "checked" cannot appear on a disabled box.
    const char* state = !enabled ? "disabled" : (!editable && hot) ? "checked" : "normal";
    const int factor = styleName == QLatin1String("ModernDarkShadow") ? 150 : 100;
    drawLightenedSkin(painter, arrowSkinKey(styleName, state), factor, area.left() + area.width() / 2 - 4 * s,
                      area.top() + area.height() / 2 + 1 * s);
}

// Paints the track and its border lines here, then leaves the slider to drawControl() through the
// proxy. The border lines are chosen by dynamic properties of the widget, read on each paint, so a
// change to them shows at the next repaint.
void drawScrollBar(const ModernDarkShadow& style, const QStyleOptionComplex* option, QPainter* painter,
                   const QWidget* widget)
{
    const auto* bar = optionAs<QStyleOptionSlider>(option, QStyleOption::SO_Slider, 1);
    if (!bar)
        return;
    {
        // The surrounding block ends the guard's life before the slider is drawn, so the pen and
        // brush set for the track are handled apart from that call.
        PainterStateGuard guard(painter, false);
        const QRect& r = bar->rect;
        const QPalette& pal = bar->palette;
        painter->fillRect(r, pal.color(QPalette::Base));
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        painter->setBrush(pal.color(QPalette::Base));

        const QLine left(r.topLeft(), r.bottomLeft());
        const QLine right(r.topRight(), r.bottomRight());
        const QLine top(r.topLeft(), r.topRight());
        const QLine bottom(r.bottomLeft(), r.bottomRight());
        // The end lines are the short sides: top and bottom of a vertical bar, left and right of a
        // horizontal one.
        const bool endLines = boolProperty(widget, "drawScrollEndLines");
        if (bar->orientation == Qt::Vertical) {
            if (!boolProperty(widget, "noScrollLeftBorder"))
                painter->drawLine(left);
            if (!boolProperty(widget, "noScrollRightBorder"))
                painter->drawLine(right);
            if (endLines) {
                painter->drawLine(top);
                painter->drawLine(bottom);
            }
            // Independent of "drawScrollEndLines": alone it gives a line at the bottom end only;
            // with both set the same line is drawn twice.
            if (boolProperty(widget, "OnlyEndBorder"))
                painter->drawLine(bottom);
        } else {
            // A horizontal bar has its top line in every case; only the bottom one can be switched
            // off.
            painter->drawLine(top);
            if (!boolProperty(widget, "noDownBorder"))
                painter->drawLine(bottom);
            if (endLines) {
                painter->drawLine(left);
                painter->drawLine(right);
            }
        }
        // One pixel above the bottom edge, for either orientation, and in addition to the lines
        // drawn so far.
        if (boolProperty(widget, "LineDockScrollBar"))
            painter->drawLine(QLineF(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1));
    }

    // The slider alone: no arrow buttons and no page areas. It looks
    // disabled when there is nothing to scroll, and hovered or pressed only
    // when that state belongs to it.
    if (!(bar->subControls & QStyle::SC_ScrollBarSlider))
        return;
    // Changes go into a copy because the option belongs to the caller and is const.
    QStyleOptionSlider copy = *bar;
    if (copy.minimum == copy.maximum)
        copy.state &= ~QStyle::State_Enabled;
    // The call reads copy.rect while it still holds the whole bar, which the slider's position is
    // computed from; only the result replaces it with the slider's own rectangle.
    copy.rect = style.proxy()->subControlRect(QStyle::CC_ScrollBar, &copy, QStyle::SC_ScrollBarSlider, widget);
    if (copy.rect.isValid() && !(bar->activeSubControls & QStyle::SC_ScrollBarSlider))
        copy.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
    style.proxy()->drawControl(QStyle::CE_ScrollBarSlider, &copy, painter, widget);
}

// Draws the groove in two coloured parts and the round handle on top of them. The geometry comes
// from the proxy's sub-control rectangles, with the groove narrowed to its own thickness. Tick
// marks are not drawn here.
void drawSlider(const ModernDarkShadow& style, const QStyleOptionComplex* option, QPainter* painter,
                const QWidget* widget)
{
    const auto* slider = optionAs<QStyleOptionSlider>(option, QStyleOption::SO_Slider, 1);
    if (!slider)
        return;
    PainterStateGuard guard(painter, false);
    const QPalette& pal = slider->palette;
    const bool horizontal = slider->orientation == Qt::Horizontal;

    QBrush leftBrush = style.ownExtendedColor(SliderLeftColor, QColor());
    QBrush rightBrush = style.ownExtendedColor(SliderRightColor, QColor());
    // The version must be checked before the cast: grooveBrush exists only in the extended option,
    // and reading it from a plain QStyleOptionSlider would go past the object's end.
    if (slider->version >= GUI::GeneralSliderStyleOption::Version) {
        const QBrush& own = static_cast<const GUI::GeneralSliderStyleOption*>(slider)->grooveBrush;
        // A solid transparent brush means "no brush of its own".
        if (own.style() != Qt::SolidPattern || own.color() != QColor(Qt::transparent)) {
            // A brush of the widget's own colours both parts, so the value is then shown by the
            // handle alone.
            leftBrush = own;
            rightBrush = own;
        }
    }

    QRect groove = style.proxy()->subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderGroove, widget);
    const int g = truncToInt(style.scaleFactor()
                             * style.proxy()->pixelMetric(
                                 static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 28), slider, widget));
    // Centres the groove across the slider: a thickness of 20 and a groove of 6 give an offset of
    // 7.
    const int offset = (style.proxy()->pixelMetric(QStyle::PM_SliderThickness, slider, widget) - g) / 2;
    if (horizontal) {
        // setTop() keeps the bottom edge and so changes the height; setHeight() has to come second
        // to give the final size. The vertical case works the same way with left and width.
        groove.setTop(groove.top() + offset);
        groove.setHeight(g);
    } else {
        groove.setLeft(groove.left() + offset);
        groove.setWidth(g);
    }

    const QRect handle = style.proxy()->subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderHandle, widget);
    // Adding 1 makes up for QRect's inclusive right and bottom edges: a handle from 40 to 51 has
    // its centre at 46. The first part then ends at 45 and the second begins at 46, with neither
    // gap nor overlap.
    const int c = horizontal ? (handle.left() + handle.right() + 1) / 2 : (handle.top() + handle.bottom() + 1) / 2;
    painter->setRenderHint(QPainter::Antialiasing, true);

    // The groove in two rounded parts that meet under the handle's centre:
    // the filled stretch up to the value and the rest after it.
    QRect first = groove;
    QRect second = groove;
    if (horizontal) {
        first.setRight(c - 1);
        second.setLeft(c);
    } else {
        first.setBottom(c - 1);
        second.setTop(c);
    }
    const double radius = roundToInt(3 * Style::scaleFactor());
    const std::pair<QRect, const QBrush*> parts[] = {{first, &leftBrush}, {second, &rightBrush}};
    for (const auto& part : parts) {
        // With the handle at one end of the groove a part can shrink to nothing or turn negative
        // in size; such a part is skipped.
        if (part.first.width() < 1 || part.first.height() < 1)
            continue;
        const QRectF shape(part.first);
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        painter->drawRoundedRect(shape, radius, radius);
        // The outline is stroked first and the fill laid over it, so the inner half of the line is
        // covered and the part's own brush decides the inside, whatever brush the painter holds.
        QPainterPath path;
        path.addRoundedRect(shape, radius, radius);
        painter->fillPath(path, *part.second);
    }

    if (slider->state & QStyle::State_Enabled) {
        painter->setBrush(style.ownExtendedColor(SliderHandleColor, QColor()));
        painter->setPen(style.ownExtendedColor(SliderHandleFrameColor, QColor()));
    } else {
        painter->setBrush(style.ownExtendedColor(SliderDisableHandleColor, QColor()));
        painter->setPen(style.ownExtendedColor(SliderDisableHandleFrameColor, QColor()));
    }
    // Insetting by half a pixel puts the one-pixel outline on pixel centres and keeps it inside
    // the handle's rectangle.
    painter->drawEllipse(QRectF(handle.left() + 0.5, handle.top() + 0.5, handle.width() - 1, handle.height() - 1));
    painter->setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

void ModernDarkShadow::drawHalfDiscHandle(QPainter* painter, const QRectF& rect, bool leftHalf)
{
    // The qualifier is needed: without it the name would find this member first, and the call
    // would recurse forever.
    Style::drawHalfDiscHandle(painter, rect, leftHalf);
}

// Control passes through three stages: the custom drawing may take the whole call, controls not
// listed here go to ModernStyle, and the remaining five are drawn by the functions above.
void ModernDarkShadow::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const
{
    // Constructed before anything reads the option and kept as a named local, so that it lasts
    // through every drawing path below, the base class call included.
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    if (drawShadowCustomComplex(control, option, painter, widget))
        return;
    switch (control) {
    case CC_SpinBox:
    case CC_ComboBox:
    case CC_ScrollBar:
    case CC_Slider:
    case CC_ToolButton:
        // The helpers use the painter without testing it, so a null one is stopped here. For all
        // other controls it is passed on unchanged.
        if (!painter)
            return;
        break;
    default:
        ModernStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    switch (control) {
    case CC_SpinBox:
        drawSpinBox(*this, option, painter, widget);
        break;
    case CC_ComboBox:
        drawComboBox(*this, option, painter, widget);
        break;
    case CC_ScrollBar:
        drawScrollBar(*this, option, painter, widget);
        break;
    case CC_Slider:
        drawSlider(*this, option, painter, widget);
        break;
    case CC_ToolButton:
        // The modern family's tool buttons; only the tab-bar arrows'
        // fallback colour differs.
        if (optionAs<QStyleOptionToolButton>(option, QStyleOption::SO_ToolButton, 1))
            drawToolButtonControl(option, painter, widget, QPalette::Shadow);
        break;
    default:
        break;
    }
}

} // namespace Ilvex::Style
