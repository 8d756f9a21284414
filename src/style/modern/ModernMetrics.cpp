// The modern style's pixel metrics, hints, content sizes, sub-element and
// sub-control rectangles and tab layout.

#include "style/modern/ModernStyle.h"

#include "style/base/StyleDrawing.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>

namespace Ilvex::Style {

namespace {

// Answers the layout questions that widgets ask of the style before anything is painted: how thick
// a part is, how large a control should be and where its pieces lie. pixelMetric is the root,
// since the size, rectangle and tab methods here take most of their thicknesses and margins from
// it, so one changed number moves both a control's size and the parts inside it. Lengths are
// multiplied by the style's scale where they are used, while some small gaps and borders stay
// fixed. What a method does not handle goes on to IlvexStyle, or straight to QCommonStyle for
// hints.
bool isTriangularTab(QTabBar::Shape shape)
{
    return shape == QTabBar::TriangularNorth || shape == QTabBar::TriangularSouth
        || shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
}

// West and east tabs run along the side of their pages. layoutTab swaps width and height for them,
// so a shape missing from this list would be laid out as if it lay flat.
bool isVerticalTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
        || shape == QTabBar::TriangularEast;
}

// A tab option that carries the tab shape fields the metrics read.
const QStyleOptionTab* shapedTab(const QStyleOption* option)
{
    // Gives null for no option, for another kind of option and for one older than version 3.
    // Callers must have a value ready for that case: pixelMetric then answers 3 for the tab
    // overlap and -1 for the vertical space.
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    return tab && tab->version >= 3 ? tab : nullptr;
}

} // namespace

int ModernStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Custom metrics shared with the program's widgets; only +19 grows with
    // the scale.
    if (metric > PM_CustomBase && metric <= PM_CustomBase + 28) {
        const int n = static_cast<int>(metric - PM_CustomBase);
        switch (n) {
        case 19:
            return scaledTrunc(40);
        case 27:
            // A progress bar option of version 2 or later gives a quarter of its own width, so a
            // bar 200 pixels wide answers 50. Any other option, or none, gives the fixed 82.
            if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
                bar && bar->version >= 2) {
                const float quarter = 0.25f * static_cast<float>(bar->rect.width());
                return roundToInt(static_cast<double>(quarter));
            }
            return 82;
        default:
            break;
        }
        // Indexed directly by the offset, so the entries must keep their places. The zeros at 19
        // and 27 are only there to hold the position, because both cases have returned by now. The
        // values go out unscaled, and a caller that needs scaling applies it itself, as the spin
        // box size does with entry 24.
        static constexpr int values[29] = {
            0,
            20,             // 1
            2, 2,           // 2, 3: gaps between stacked and line-docked panels
            0, 0, 0, 0,     // 4-7: line dock margins
            1, 1, 1, 1,     // 8-11: floating dock margins
            65, 65,         // 12, 13
            35,             // 14
            36,             // 15
            233,            // 16: navigator zoom slider maximum width
            14,             // 17
            22,             // 18
            0,              // 19: above
            64, 64,         // 20, 21
            70, 70,         // 22, 23
            62,             // 24: parameter rows' value control minimum width
            23,             // 25
            20,             // 26: main dock layout bottom bar
            0,              // 27: above
            5,              // 28
        };
        return values[n];
    }

    switch (metric) {
    case PM_SpinBoxFrameWidth:
    case PM_TabBarBaseOverlap:
        return 2;
    case PM_ScrollBarExtent: {
        // The shape name picks the part that scales, and 4 fixed pixels are added after scaling.
        // At scale 1 the mini and midi bars are 10 thick, the ordinary bar 12 and the big one 14.
        const QString shape = widgetShape(widget);
        int v = 8;
        if (shape == QLatin1String("ScrollMini") || shape == QLatin1String("ScrollMidi"))
            v = 6;
        else if (shape == QLatin1String("ScrollBig"))
            v = 10;
        return scaledTrunc(v) + 4;
    }
    case PM_ScrollBarSliderMin:
        return makeOdd(scaledTrunc(25));
    case PM_SliderThickness:
        return scaledTrunc(15);
    case PM_SliderControlThickness:
    case PM_SliderLength:
        return scaledTrunc(13);
    // The distance the handle can travel: the slider's length less the handle's. A slider 200
    // pixels long with a handle of 13 leaves 187, and subControlRect spreads the value range over
    // those 187 so that the handle stops at the end of the groove. Without a slider option there
    // is no length to measure and the answer is 0.
    case PM_SliderSpaceAvailable: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return 0;
        const int span = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
        return span - pixelMetric(PM_SliderLength, option, widget);
    }
    case PM_SliderTickmarkOffset:
    case PM_TabBarTabShiftVertical:
    case PM_ToolBarItemMargin:
        return 0;
    case PM_DockWidgetSeparatorExtent:
    case PM_ToolBarHandleExtent:
        return 6;
    case PM_DockWidgetHandleExtent:
        return 20;
    case PM_DockWidgetFrameWidth:
    case PM_SplitterWidth:
    case PM_ToolBarItemSpacing:
        return 1;
    case PM_TabBarTabOverlap:
        if (const auto* tab = shapedTab(option))
            return isTriangularTab(tab->shape) ? 1 : 2;
        return 3;
    case PM_TabBarTabHSpace:
        return 24;
    // layoutTab halves this value. The -1 given for an option without shape fields becomes 0 in
    // that integer division, so such a tab is not stretched.
    case PM_TabBarTabVSpace:
        if (const auto* tab = shapedTab(option))
            return scaledTrunc(isTriangularTab(tab->shape) ? 6 : 12);
        return -1;
    // The widget's font is preferred to the option's, and 30 is the floor. With neither a widget
    // nor an option the spacing stays 0 and the floor is the answer.
    case PM_TitleBarHeight: {
        int spacing = 0;
        if (widget)
            spacing = widget->fontMetrics().lineSpacing();
        else if (option)
            spacing = option->fontMetrics.lineSpacing();
        return std::max(30, spacing);
    }
    case PM_HeaderMargin:
    case PM_ToolBarSeparatorExtent:
        return 3;
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarIconSize:
        return 12;
    case PM_ToolBarFrameWidth:
        return widgetShape(widget) == QLatin1String("TopBar") ? 0 : 1;
    case PM_ToolBarExtensionExtent:
        return 11;
    case PM_ToolBarIconSize:
        return 29;
    case PM_CheckBoxLabelSpacing:
        return 8;
    case PM_SizeGripSize: {
        // Without the skin there is no grip to measure: the base style's.
        QPixmap grip;
        if (skinPixmap("skin/statusbar-resizeico.png", grip) && !grip.isNull())
            return grip.height() - 5;
        break;
    }
    default:
        break;
    }
    return IlvexStyle::pixelMetric(metric, option, widget);
}

int ModernStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    // The large group below answers 1 without looking at the option or the widget. A hint that
    // depends on the control's state needs a case of its own, as the combo box popup has.
    switch (hint) {
    case SH_ScrollBar_MiddleClickAbsolutePosition:
    case SH_Slider_SnapToValue:
    case SH_PrintDialog_RightAlignButtons:
    case SH_FontDialog_SelectAssociatedText:
    case SH_Menu_AllowActiveAndDisabled:
    case SH_MenuBar_AltKeyNavigation:
    case SH_ComboBox_ListMouseTracking:
    case SH_Menu_MouseTracking:
    case SH_MenuBar_MouseTracking:
    case SH_ItemView_ChangeHighlightOnFocus:
    case SH_TitleBar_NoBorder:
    case SH_Slider_StopMouseOverSlider:
    case SH_ToolBox_SelectedPageTitleBold:
    case SH_ScrollBar_LeftClickAbsolutePosition:
    case SH_TitleBar_AutoRaise:
    case SH_WindowFrame_Mask: // the frame is not masked: the mask is left as it came
    case SH_ItemView_ShowDecorationSelected:
    case SH_Slider_AbsoluteSetButtons:
    case SH_Slider_PageSetButtons:
    case SH_ItemView_ArrowKeysNavigateIntoChildren:
        return 1;
    case SH_FormLayoutFieldGrowthPolicy:
        return QFormLayout::ExpandingFieldsGrow;
    case SH_MainWindow_SpaceBelowMenuBar:
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_FormLayoutWrapPolicy:
        return 0;
    // Only a combo box that cannot be edited asks for the popup form of its list. An editable one,
    // or a call without a combo box option, gets 0.
    case SH_ComboBox_Popup: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        return combo && !combo->editable ? 1 : 0;
    }
    case SH_ToolButton_PopupDelay:
        return 400;
    case SH_DialogButtonLayout:
        return QDialogButtonBox::KdeLayout;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight;
    case SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_FormLayoutFormAlignment:
        return Qt::AlignLeft | Qt::AlignTop;
    default:
        break;
    }
    // Not the base style's hints: the common ones.
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}

QSize ModernStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                    const QWidget* widget) const
{
    // Calls QCommonStyle by name, past IlvexStyle, and runs only in the branches that use it.
    // Cases that leave the switch with a break get IlvexStyle's size instead.
    const auto common = [&]() { return QCommonStyle::sizeFromContents(type, option, contentsSize, widget); };
    switch (type) {
    case CT_PushButton: {
        const QString shape = widgetShape(widget);
        const auto* button = qobject_cast<const QPushButton*>(widget);
        // Text adds 10 and each side adds 10 more, but PushLeft cuts the left side to 1 and
        // PushRight the right side to 1. At scale 1 a contents width of 60 with text gives 90, or
        // 81 for PushLeft, while a width of 30 gives 60 and is raised to the minimum of 76. The
        // height does not depend on the contents.
        int width = contentsSize.width();
        if (button && !button->text().isEmpty())
            width = truncToInt(width + scale_ * 10.0);
        width += scaledTrunc(shape == QLatin1String("PushLeft") ? 1 : 10);
        width += scaledTrunc(shape == QLatin1String("PushRight") ? 1 : 10);
        return QSize(std::max(scaledTrunc(76), width), makeOdd(scaledTrunc(24)));
    }
    case CT_ComboBox: {
        if (!qstyleoption_cast<const QStyleOptionComboBox*>(option))
            break;
        // Only the width comes from the contents. The property adds 20 scaled pixels to it, and
        // the height is the same fixed one that spin boxes get, so the two line up in a row.
        int width = common().width();
        if (boolProperty(widget, "fixedWidthTwinCombo"))
            width = truncToInt(width + scale_ * 20.0);
        return QSize(width, makeOdd(scaledTrunc(23)));
    }
    case CT_MenuItem: {
        // The separator is one pixel taller than the base style's.
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
            return menuItemSize(item, contentsSize, widget, 1, proxy());
        break;
    }
    case CT_MenuBarItem: {
        const QSize size = common();
        // An empty item is returned without padding, so that it does not start to take up room in
        // the bar. Otherwise a 40 by 16 item becomes 52 by 22 at scale 1.
        if (size.width() < 1 || size.height() < 1)
            return size;
        return QSize(size.width() + scaledTrunc(12), size.height() + scaledTrunc(6));
    }
    case CT_Slider: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            break;
        const QSize size = common();
        // Across the groove the size is built from the metrics, and along it QCommonStyle's length
        // is kept. Each side with tick marks adds the tick offset, which pixelMetric gives as 0,
        // so a slider with ticks is as thick as one without.
        int thickness = pixelMetric(PM_SliderThickness, option, widget);
        const int offset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
        if (slider->tickPosition & QSlider::TicksBelow)
            thickness += offset;
        if (slider->tickPosition & QSlider::TicksAbove)
            thickness += offset;
        return slider->orientation == Qt::Horizontal ? QSize(size.width(), thickness)
                                                     : QSize(thickness, size.height());
    }
    case CT_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            break;
        // The length is the smallest slider, so a bar can never be asked to shrink below its own
        // handle. Each border property takes one pixel off the thickness: at scale 1 an ordinary
        // vertical bar is 12 wide, and 10 with both properties set.
        const int extent = pixelMetric(PM_ScrollBarExtent, option, widget);
        const int length = pixelMetric(PM_ScrollBarSliderMin, option, widget);
        if (bar->orientation == Qt::Horizontal)
            return QSize(length, boolProperty(widget, "noDownBorder") ? extent - 1 : extent);
        int width = extent;
        if (boolProperty(widget, "noScrollLeftBorder"))
            --width;
        if (boolProperty(widget, "noScrollRightBorder"))
            --width;
        return QSize(width, length);
    }
    case CT_SpinBox: {
        if (!qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            break;
        // Entry 24 of the custom metrics is an unscaled 62, so the scale is applied here. At scale
        // 1.5 the minimum width is 93.
        const int minimum = roundToInt(scale_ * pixelMetric(static_cast<PixelMetric>(PM_CustomBase + 24)));
        return QSize(std::max(common().width(), minimum), makeOdd(scaledTrunc(23)));
    }
    case CT_HeaderSection:
        // The height is fixed and ignores the contents; only the width follows the header's text
        // and icon.
        return QSize(common().width(), scaledTrunc(16));
    default:
        break;
    }
    return IlvexStyle::sizeFromContents(type, option, contentsSize, widget);
}

QRect ModernStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    // The code below reads the option's rectangle and direction, so a call without an option is
    // handed on before the lambda can touch them.
    if (!option)
        return IlvexStyle::subElementRect(element, option, widget);
    const auto mirrored = [option](const QRect& r) { return visualRect(option->direction, option->rect, r); };

    // The subtraction is done unsigned so that one range test is enough. An element below
    // SE_CustomBase wraps round to a huge number, as one step below gives 4294967295, and fails
    // the upper bound. A custom element without a complex option gets an empty rectangle and does
    // not reach the base style.
    const unsigned custom = static_cast<unsigned>(element) - static_cast<unsigned>(SE_CustomBase);
    if (custom >= 1 && custom <= 10)
        return isComplexOption(option) ? swatchSubElementRect(static_cast<int>(custom), 23) : QRect();

    switch (element) {
    case SE_HeaderLabel: {
        QRect r = QCommonStyle::subElementRect(element, option, widget).adjusted(1, 0, -1, 0);
        if (widget && boolProperty(widget->parentWidget(), "noDownBorder"))
            r.setTop(r.top() - 4);
        return mirrored(r);
    }
    case SE_TabWidgetTabContents:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
            frame && frame->version >= 2) {
            // Starts from the whole pane and moves inwards by what the frame needs. The tests run
            // in order and the first match wins: one row at the top for ScrollOver, two rows at
            // top and bottom for rawDialogTabs, one column at the left for PrefTab, two pixels on
            // every side otherwise. With a line width of 0 the page fills the pane.
            QRect r = QCommonStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
            if (frame->lineWidth > 0) {
                if (widgetShape(widget) == QLatin1String("ScrollOver"))
                    r.setTop(r.top() + 1);
                else if (boolProperty(widget, "rawDialogTabs"))
                    r.adjust(0, 2, 0, -2);
                else if (boolProperty(widget, "PrefTab"))
                    r.setLeft(r.left() + 1);
                else
                    r.adjust(2, 2, -2, -2);
            }
            return r;
        }
        break;
    case SE_TabBarTabText:
        if (const auto* tab = shapedTab(option)) {
            QRect text;
            tabLayout(tab, widget, &text, nullptr);
            return mirrored(text);
        }
        break;
    case SE_ToolBarHandle: {
        if (qstyleoption_cast<const QStyleOptionToolBar*>(option))
            return QCommonStyle::subElementRect(element, option, widget);
        // An option that is not a tool bar's gets a strip at the leading edge, kept one pixel
        // clear of the border. With the extent of 6 it runs from left + 1 to left + 5 in a
        // horizontal bar, and from top + 1 to top + 5 in a vertical one.
        const QRect& r = option->rect;
        const int e = pixelMetric(PM_ToolBarHandleExtent, option, widget);
        if (option->state & State_Horizontal)
            return mirrored(corners(r.left() + 1, r.top() + 1, r.left() + e - 1, r.bottom() - 1));
        return mirrored(corners(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + e - 1));
    }
    default:
        break;
    }
    return IlvexStyle::subElementRect(element, option, widget);
}

QRect ModernStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                  const QWidget* widget) const
{
    const auto common = [&]() { return QCommonStyle::subControlRect(control, option, subControl, widget); };
    switch (control) {
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin)
            break;
        const QRect& r = spin->rect;
        // A framed spin box keeps 2 pixels free for its border and a frameless one 1. The result
        // starts as the whole rectangle, which is what the frame sub-control keeps.
        const int fw = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, option, widget) : 1;
        QRect result = r;
        if (boolProperty(widget, "SpinBoxDownArrow")) {
            // One drop-down arrow at the right end and no up button.
            const int b = truncToInt(16.0 * scale_);
            switch (subControl) {
            case SC_SpinBoxUp:
                result = QRect();
                break;
            case SC_SpinBoxDown:
                result = QRect(r.right() - r.left() - fw - b + 2, fw - 2, r.height(), r.height());
                break;
            case SC_SpinBoxEditField:
                // The text starts 6 pixels inside the frame and stops before the arrow. At scale
                // 1, in a framed box covering columns 0 to 99, it runs from column 8 to column 81.
                result = corners(r.left() + fw + 6, r.top() + fw - 2, r.right() - fw - b, r.bottom() - fw);
                break;
            default:
                break;
            }
        } else if (subControl == SC_SpinBoxEditField) {
            // Without the property the text takes the full width between the borders, with no room
            // set aside for buttons.
            result = corners(r.left() + fw, r.top() + fw - 2, r.right() - fw, r.bottom() - fw);
        }
        return visualRect(spin->direction, r, result);
    }
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo)
            break;
        const QRect& r = combo->rect;
        // Both the text and the arrow box are measured from this one width, so they move together
        // when the scale changes. In a combo box covering columns 0 to 99 at scale 1, the arrow
        // box runs from 83 to 98.
        const int arrow = scaledRound(16);
        switch (subControl) {
        case SC_ComboBoxFrame:
            return r;
        case SC_ComboBoxEditField: {
            const int fw = pixelMetric(PM_DefaultFrameWidth, option, widget);
            return visualRect(combo->direction, r,
                              corners(r.left() + fw, r.top() + fw, r.right() - arrow, r.bottom() - fw));
        }
        case SC_ComboBoxArrow: {
            const int inset = scaledRound(1);
            return visualRect(combo->direction, r,
                              corners(r.right() - arrow, r.top() + inset, r.right() - 1, r.bottom() - inset));
        }
        default:
            return common();
        }
    }
    case CC_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            break;
        const QRect& r = bar->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int length = horizontal ? r.width() : r.height();
        // The handle's length is settled first, because the position is spread over what it leaves
        // free. With a length of 200, a handle of 50 and a range of 0 to 100, position 50 lands at
        // 75 and the handle covers 75 to 124. Dividing over the full 200 would push it out of the
        // bar near the maximum.
        const int sliderLength = scrollBarSliderLength(length, bar->minimum, bar->maximum, bar->pageStep,
                                                       pixelMetric(PM_ScrollBarSliderMin, option, widget));
        const int pos = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                length - sliderLength, bar->upsideDown);
        QRect result;
        switch (subControl) {
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine:
            // No arrow buttons.
            return QRect();
        case SC_ScrollBarSlider:
            // A disabled bar shows its groove without a handle.
            if (!(bar->state & State_Enabled))
                return QRect();
            result = horizontal
                ? corners(r.left() + pos, r.top() + 1, r.left() + pos + sliderLength - 1, r.bottom() - 1)
                : corners(r.left() + 1, r.top() + pos, r.right() - 1, r.top() + pos + sliderLength - 1);
            break;
        case SC_ScrollBarGroove:
            result = r;
            break;
        default:
            result = common();
            break;
        }
        // An invalid result means that there is no such part, and it goes out without being
        // mirrored.
        return result.isValid() ? visualRect(bar->direction, r, result) : result;
    }
    case CC_Slider: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            break;
        const QRect& r = slider->rect;
        const bool horizontal = slider->orientation == Qt::Horizontal;
        const int t = pixelMetric(PM_SliderThickness, option, widget);
        // This value is the handle's size in both directions, while the travel comes from
        // PM_SliderSpaceAvailable, which subtracts PM_SliderLength. pixelMetric gives the two
        // metrics one value, and they must stay equal or the handle would miss the end of the
        // groove.
        const int c = pixelMetric(PM_SliderControlThickness, option, widget);
        switch (subControl) {
        case SC_SliderGroove:
            return horizontal ? QRect(r.left(), r.top(), r.width(), t) : QRect(r.left(), r.top(), t, r.height());
        case SC_SliderHandle: {
            const int p = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                  pixelMetric(PM_SliderSpaceAvailable, option, widget),
                                                  slider->upsideDown);
            // Centres the handle across the groove: (15 - 13) / 2 leaves one pixel on each side at
            // scale 1. Along a slider 200 long with a range of 0 to 100, value 50 puts the handle
            // at 94, as 187 pixels are free.
            const int across = (t - c) / 2;
            return horizontal ? QRect(r.left() + p, r.top() + across, c, c)
                              : QRect(r.left() + across, r.top() + p, c, c);
        }
        default:
            return common();
        }
    }
    default:
        break;
    }
    return IlvexStyle::subControlRect(control, option, subControl, widget);
}

void ModernStyle::tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                            QRect* iconRect) const
{
    // The plain form of the layout, with margins at the current scale and the icon centred by
    // width.
    layoutTab(option, widget, textRect, iconRect, scaleFactor(), false);
}

// Works out where a tab's text and icon go. Either output may be null when the caller wants only
// the other, and a null option empties both. iconRect is written only if the tab has an icon, so a
// caller must not read it otherwise unless it has set it beforehand.
void ModernStyle::layoutTab(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect, QRect* iconRect,
                            double marginScale, bool centreOnEdges) const
{
    if (!option) {
        if (textRect)
            *textRect = QRect();
        if (iconRect)
            *iconRect = QRect();
        return;
    }
    const QTabBar::Shape shape = option->shape;
    const bool vertical = isVerticalTab(shape);
    // A side tab is laid out lying flat at the origin, so a 30 by 120 tab is treated as 120 by 30.
    // The results are in those turned coordinates, which is why the mirroring further down is left
    // out for it.
    QRect r = vertical ? QRect(0, 0, option->rect.height(), option->rect.width()) : option->rect;

    int v = pixelMetric(PM_TabBarTabShiftVertical, option, widget);
    if (shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth)
        v = -v;
    // Half the vertical space goes above and half below: 12 moves the top up by 6 and the bottom
    // down by 6, which leaves the middle where it was. The shift v is 0 in this style, so turning
    // its sign for southern tabs matters only if that metric changes.
    const int p = pixelMetric(PM_TabBarTabVSpace, option, widget) / 2;
    r.setTop(r.top() + v - p);
    r.setBottom(r.bottom() + p);

    const int x = truncToInt(4.0 * marginScale);
    // Space to keep at one end of the tab. Without a button it is the bare margin, 4 at scale 1; a
    // button 16 long gets that margin on both sides, 24 in all. In a side tab the button's height
    // is what lies along the tab.
    const auto margin = [x, vertical](const QSize& button) {
        if (button.width() < 1 || button.height() < 1)
            return x;
        return (vertical ? button.height() : button.width()) + 2 * x;
    };
    int leftMargin = margin(option->leftButtonSize);
    const int rightMargin = margin(option->rightButtonSize);

    if (!option->icon.isNull()) {
        // A negative side means that the option asks for no particular size, and the small icon
        // size is used. It is asked through proxy(), so a style wrapped round this one can change
        // it.
        QSize request = option->iconSize;
        if (request.width() < 0 || request.height() < 0) {
            const int side = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
            request = QSize(side, side);
        }
        const QSize size = option->icon.actualSize(request,
            (option->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled,
            (option->state & State_Selected) ? QIcon::On : QIcon::Off);
        const QWidget* holder = widget ? widget->parentWidget() : nullptr;
        int left = r.left() + leftMargin;
        // The property sits on the parent of the tab bar and keeps the icon at the left margin;
        // otherwise it is centred in the tab. The two ways of centring can differ by a pixel: for
        // columns 0 to 99 and an icon 16 wide, the edges give 49 - 8 = 41 and the width gives 42.
        if (!boolProperty(holder, "leftTabHeaderIcon"))
            left = centreOnEdges ? (r.left() + r.right()) / 2 - size.width() / 2
                                 : r.left() + (r.width() - size.width()) / 2;
        // The extra 1 makes up for the bottom being the last row and not the one after it. For
        // rows 0 to 29 and an icon 16 high, 14 - 8 + 1 = 7, which leaves 7 rows both above and
        // below.
        const int top = (r.top() + r.bottom()) / 2 - size.height() / 2 + 1;
        QRect icon(left, top, size.width(), size.height());
        if (!vertical)
            icon = visualRect(option->direction, option->rect, icon);
        if (iconRect)
            *iconRect = icon;
        // The text makes way for the icon wherever the icon was put: with a margin of 4 and a
        // width of 16 it starts at 24.
        leftMargin += x + size.width();
    }

    // At least 2 pixels stay free at each end, even where a small margin scale has truncated the
    // margin to 0 or 1.
    r.setRight(r.right() - std::max(rightMargin, 2));
    r.setLeft(r.left() + std::max(leftMargin, 2));
    if (!vertical)
        r = visualRect(option->direction, option->rect, r);
    if (textRect)
        *textRect = r;
}

} // namespace Ilvex::Style
