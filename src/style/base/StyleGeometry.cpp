// Sub-element and sub-control rectangles and hit tests of the base style.
// The complex-control drawing paints into exactly these rectangles, and the
// derived styles ask them, so every size comes from the pixel metrics.

#include "style/base/IlvexStyle.h"

#include "style/base/StyleDrawing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontMetrics>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Ilvex::Style {

namespace {


// The close and side buttons of a tab, placed at a fixed padding from the
// tab's ends and centred across it.
QRect tabButtonRect(const QStyleOptionTab* tab, bool left, int shiftVertical)
{
    // An unselected tab moves its buttons by shiftVertical, a selected one keeps them centred. The
    // shift comes from the proxy's PM_TabBarTabShiftVertical, which this style answers with 0, so
    // it shows only when a style on top returns something else.
    const QSize size = left ? tab->leftButtonSize : tab->rightButtonSize;
    const int bw = size.width();
    const int bh = size.height();
    const int padding = truncToInt(4.0 * scaleFactor());
    const QRect& r = tab->rect;
    const int shift = (tab->state & QStyle::State_Selected) ? 0 : shiftVertical;

    switch (tab->shape) {
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest:
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast: {
        // Text on a west tab runs bottom to top, so its left button sits at the lower end; on an
        // east tab the left button is at the top. QRect's bottom is inclusive, hence the + 1: with
        // a bottom of 99, padding 4 and a button 16 high, y is 80 and the button covers 80 to 95,
        // leaving four rows free.
        const bool west = tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::TriangularWest;
        const int x = (r.width() - bw + (west ? shift : -shift)) / 2;
        const bool atTop = west ? !left : left;
        const int y = atTop ? r.top() + padding : r.bottom() - padding - bh + 1;
        return QRect(x, y, bw, bh);
    }
    default: {
        const bool south = tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth;
        // The division is done in floating point and rounded up, so an odd remainder pushes the
        // button down: a tab 24 high with a button 15 high leaves 9, and y becomes 5, not 4. South
        // tabs take the shift with the opposite sign.
        const float across = static_cast<float>(r.height() - bh + (south ? -shift : shift));
        const int y = static_cast<int>(std::ceil(across / 2.0f));
        const int x = left ? r.left() + padding : r.right() - padding - bw + 1;
        return QStyle::visualRect(tab->direction, r, QRect(x, y, bw, bh));
    }
    }
}

// Rectangle from two corners, inclusive as QRect stores them.
} // namespace

QRect IlvexStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    // Every rectangle below is placed in the option's rectangle; without an
    // option there is nothing to place.
    if (!option)
        return QRect();
    // Flips a rectangle inside the option's rectangle in a right-to-left layout and returns it
    // unchanged otherwise. Flipping twice gives the first rectangle back, which the radio button
    // case relies on.
    const auto mirrored = [option](const QRect& r) { return visualRect(option->direction, option->rect, r); };

    // The subtraction is unsigned, so a standard element, whose value is below SE_CustomBase,
    // wraps to a large number and fails the range test. The swatch elements accept only a complex
    // option; with another kind they give a null rectangle.
    const unsigned custom = static_cast<unsigned>(element) - static_cast<unsigned>(SE_CustomBase);
    if (custom >= 1 && custom <= 10)
        return isComplexOption(option) ? swatchSubElementRect(static_cast<int>(custom), 24) : QRect();

    switch (element) {
    case SE_RadioButtonIndicator: {
        // One pixel more on the trailing and bottom side than the common
        // indicator, so the skin's shadow is not cut.
        QRect r = mirrored(BaseStyle::subElementRect(element, option, widget));
        // Growing between two flips puts the extra column on the trailing side in both directions.
        // In a right-to-left option spanning 0 to 99, an indicator at 80 to 92 flips to 7 to 19,
        // grows to 7 to 20 and flips back to 79 to 92.
        r.adjust(0, 0, 1, 1);
        return mirrored(r);
    }
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel:
        return option->rect;
    case SE_HeaderLabel:
        return mirrored(BaseStyle::subElementRect(element, option, widget).adjusted(1, 0, -1, 0));
    case SE_TabWidgetTabContents:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option)) {
            // The contents are derived from the pane, so they follow any change to it. With a line
            // width of 0 there is no frame to keep clear of and the whole pane is used; otherwise
            // the inset is in plain pixels, not scaled ones.
            QRect r = BaseStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
            if (frame->lineWidth > 0) {
                if (widgetShape(widget) == QLatin1String("ScrollOver"))
                    r.setTop(r.top() + 1);
                else
                    r.adjust(2, 2, -2, -2);
            }
            return r;
        }
        break;
    case SE_GroupBoxLayoutItem:
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
            QRect r = box->rect;
            if (box->subControls & (SC_GroupBoxCheckBox | SC_GroupBoxLabel))
                r.setTop(r.top() + 2);
            return mirrored(r);
        }
        break;
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option))
            return tabButtonRect(tab, element == SE_TabBarTabLeftButton,
                                 proxy()->pixelMetric(PM_TabBarTabShiftVertical, option, widget));
        break;
    case SE_TabBarTabText:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            QRect text;
            tabTextAndIconRects(tab, widget, &text, nullptr);
            return mirrored(text);
        }
        break;
    case SE_ToolBarHandle:
        if (!qstyleoption_cast<const QStyleOptionToolBar*>(option)) {
            // A handle drawn by the program's own bars: inside the widget's
            // contents margins, as thick as the handle extent.
            const QMargins margins = widget ? widget->contentsMargins() : QMargins();
            const int l = margins.left();
            const int t = margins.top();
            // Corners are inclusive, so a thickness of e ends at offset e - 1: a left margin of 2
            // and an extent of 9 cover columns 2 to 10. The extent is asked without option or
            // widget and is therefore the same for every bar of this style.
            const int e = pixelMetric(PM_ToolBarHandleExtent);
            if (option->state & State_Horizontal)
                return corners(l, t, l + e - 1, t + option->rect.height() - 1 - margins.bottom());
            return corners(l, t, l + option->rect.width() - 1 - margins.right(), t + e - 1);
        }
        return BaseStyle::subElementRect(element, option, widget);
    default:
        break;
    }
    // Cases whose option turned out to be of another kind leave the switch and end here too,
    // together with the elements not handled above.
    return mirrored(BaseStyle::subElementRect(element, option, widget));
}

QStyle::SubControl IlvexStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                     const QPoint& pos, const QWidget* widget) const
{
    // The order of the tests decides the answer, because the areas overlap. The page areas of a
    // scroll bar meet under the middle of its slider, and a slider's groove runs its full length
    // under the handle, so the movable part has to be tried first. A disabled scroll bar has a
    // null slider rectangle, which contains no point, and falls through to the common test.
    if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        if (control == CC_ScrollBar) {
            if (subControlRect(control, slider, SC_ScrollBarSlider, widget).contains(pos))
                return SC_ScrollBarSlider;
        } else if (control == CC_Slider) {
            const QRect handle = subControlRect(control, slider, SC_SliderHandle, widget);
            if (handle.isValid() && handle.contains(pos))
                return SC_SliderHandle;
            const QRect groove = subControlRect(control, slider, SC_SliderGroove, widget);
            if (groove.isValid() && groove.contains(pos))
                return SC_SliderGroove;
        }
    }
    return BaseStyle::hitTestComplexControl(control, option, pos, widget);
}

QRect IlvexStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                 const QWidget* widget) const
{
    // Used when the option is not of the kind the control needs, and for sub-controls without a
    // rule of their own here. The casts give null for a null option, so that case also ends in the
    // common code before anything is read.
    const auto common = [&] { return BaseStyle::subControlRect(control, option, subControl, widget); };
    const auto mirrored = [option](const QRect& r) { return visualRect(option->direction, option->rect, r); };

    switch (control) {
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin)
            return common();
        const QRect& r = spin->rect;
        const int f = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, option, widget) : 1;
        // Forced to an odd width: a scale of 1 gives 18 and then 19, a scale of 1.5 gives 27 and
        // stays. The up and down buttons and the edit field's right inset all use this one value,
        // so field and buttons meet without a gap.
        const int buttons = makeOdd(scaledTrunc(18));
        const bool noButtons = spin->buttonSymbols == QAbstractSpinBox::NoButtons;
        // For an odd height the spare row goes to the down button: with a height of 19 the up
        // button takes rows 0 to 8 and the down button rows 9 to 18. Both are built from the same
        // half, so they neither overlap nor leave a row between them.
        const int half = r.height() / 2;
        switch (subControl) {
        case SC_SpinBoxEditField:
            return mirrored(r.adjusted(f, f, -(noButtons ? f : buttons), -f));
        case SC_SpinBoxUp:
            if (noButtons)
                return QRect();
            return mirrored(corners(r.right() - buttons + 1, r.top(), r.right(), r.top() + half - 1));
        case SC_SpinBoxDown:
            if (noButtons)
                return QRect();
            return mirrored(corners(r.right() - buttons + 1, r.top() + half, r.right(), r.bottom()));
        default:
            return mirrored(r);
        }
    }
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo)
            return common();
        const QRect& r = combo->rect;
        const int arrow = makeOdd(scaledTrunc(19));
        switch (subControl) {
        case SC_ComboBoxEditField: {
            const int d = pixelMetric(PM_DefaultFrameWidth);
            // The edit field stops one frame width short of the arrow. In a box 100 wide at scale
            // 1 the arrow takes columns 81 to 99 and the field 2 to 78, with two columns clear
            // between them.
            return mirrored(r.adjusted(d, d, -(arrow + d), -d));
        }
        case SC_ComboBoxArrow:
            return mirrored(corners(r.right() - arrow + 1, r.top(), r.right(), r.bottom()));
        default:
            return common();
        }
    }
    case CC_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            return common();
        const QRect& r = bar->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int e = pixelMetric(PM_ScrollBarExtent, option, widget);
        // A bar drawn over its neighbour reaches one pixel further at its end.
        const int o = widgetShape(widget) == QLatin1String("ScrollOver") ? 1 : 0;
        const int length = horizontal ? r.width() : r.height();
        // What remains for the slider to travel in after a line button of extent e at both ends.
        // It turns negative when the bar is shorter than its two buttons.
        const int span = length - 2 * e;

        // Slider length in proportion to the page, at least the minimum
        // slider size. In 64 bits: the ranges of byte counts overflow int.
        const int sliderLength = scrollBarSliderLength(span, bar->minimum, bar->maximum, bar->pageStep,
                                                       pixelMetric(PM_ScrollBarSliderMin, option, widget));
        // The position runs from 0 to span - sliderLength, and adding e moves it behind the first
        // button. If the slider fills the span there is no travel left and it starts at e.
        const int start = e
            + sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, span - sliderLength,
                                      bar->upsideDown);
        const bool enabled = bar->state & State_Enabled;
        // A disabled bar shows no slider; its page areas meet in the middle.
        const int middle = enabled ? start + sliderLength / 2 : length / 2;

        // Along the bar from a to b (offsets from its leading edge), across
        // it in full.
        const auto along = [&r, horizontal](int a, int b) {
            return horizontal ? corners(r.left() + a, r.top(), r.left() + b, r.bottom())
                              : corners(r.left(), r.top() + a, r.right(), r.top() + b);
        };
        QRect result;
        // The page areas join at the slider's middle, not at its ends. For a length of 200, e = 15
        // and an 85 pixel slider at the start, the slider covers 15 to 99, the middle is 57, the
        // first page area is 15 to 56 and the second 57 to 184. The last button starts at 185.
        // With o = 1 that button starts one pixel earlier and the second page area ends one
        // earlier, so they still touch.
        switch (subControl) {
        case SC_ScrollBarSubLine:
            result = along(0, e - 1);
            break;
        case SC_ScrollBarAddLine:
            result = along(length - e - o, length - 1);
            break;
        case SC_ScrollBarSubPage:
            result = along(e, middle - 1);
            break;
        case SC_ScrollBarAddPage:
            result = along(middle, length - 1 - e - o);
            break;
        case SC_ScrollBarSlider:
            if (!enabled)
                return QRect();
            result = along(start, start + sliderLength - 1);
            break;
        case SC_ScrollBarGroove:
            result = along(e, length - 1 - e);
            break;
        default:
            result = common();
            break;
        }
        // Negative sizes are handed on as computed; the drawing skips them.
        if (result.right() < result.left() || result.bottom() < result.top())
            return result;
        return mirrored(result);
    }
    case CC_Slider: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return common();
        const QRect& r = slider->rect;
        const bool horizontal = slider->orientation == Qt::Horizontal;
        const int k = pixelMetric(PM_SliderTickmarkOffset, option, widget);
        const int c = pixelMetric(PM_SliderControlThickness, option, widget);
        const int t = pixelMetric(PM_SliderThickness, option, widget);
        // How far the handle stands out beyond the groove on either side. The thickness metric
        // adds an even number to the control thickness, so nothing is lost in the halving; at
        // scale 1 it is (8 - 6) / 2 = 1.
        const int m = (t - c) / 2;
        // The slider's content box (thickness plus tick marks) centred
        // across the widget.
        const QSize content = sizeFromContents(CT_Slider, option, r.size(), widget);
        int top = r.top();
        int left = r.left();
        if (horizontal) {
            // Only a spare of two pixels or more moves the box. A widget thinner than its content
            // gives a negative spare and keeps the box at the edge instead of pushing it outside.
            const int spare = r.height() - content.height();
            if (spare >= 2)
                top += spare / 2;
        } else {
            const int spare = r.width() - content.width();
            if (spare >= 2)
                left += spare / 2;
        }
        switch (subControl) {
        case SC_SliderGroove: {
            // Groove and handle share their centre line with or without tick marks. At scale 1
            // without ticks the groove covers rows 1 to 6 and the handle 0 to 7; with ticks k is
            // 12, the groove covers 12 to 17 and the handle starts at 12 - 1 and covers 11 to 18.
            const int g = k != 0 ? k : m;
            if (horizontal)
                return corners(r.left(), top + g, r.right(), top + g + c - 1);
            return corners(left + g, r.top(), left + g + c - 1, r.bottom());
        }
        case SC_SliderHandle: {
            // The available space is the slider's length less the handle's, so at the last value
            // the handle ends exactly at the edge. A slider 126 long with a 26 pixel handle has
            // 100 pixels of travel; half-way the handle covers 50 to 75.
            const int handleLength = pixelMetric(PM_SliderLength, option, widget);
            const int pos =
                sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                        pixelMetric(PM_SliderSpaceAvailable, option, widget), slider->upsideDown);
            const int a = k > 0 ? k - m : k;
            if (horizontal)
                return corners(r.left() + pos, top + a, r.left() + pos + handleLength - 1, top + a + t - 1);
            return corners(left + a, r.top() + pos, left + a + t - 1, r.top() + pos + handleLength - 1);
        }
        default:
            return common();
        }
    }
    case CC_GroupBox: {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!box)
            return common();
        const QRect& r = box->rect;
        const bool checkable = box->subControls & SC_GroupBoxCheckBox;
        switch (subControl) {
        case SC_GroupBoxCheckBox:
        case SC_GroupBoxLabel: {
            // The title is measured in the bold weight, not with the option's own metrics, since
            // bold text is usually wider than the regular face. TextShowMnemonic leaves the
            // ampersand of a shortcut out of the width, and the added blank keeps some room after
            // the text.
            QFont font = widget ? widget->font() : QApplication::font("QGroupBox");
            font.setWeight(75);
            const QFontMetrics metrics(font);
            const int fh = metrics.height();
            const QSize title = metrics.size(Qt::TextShowMnemonic, box->text + QLatin1Char(' '));
            const int inset = scaledTrunc(8);
            const QRect titleFrame = corners(r.left() + inset, r.top(), r.right() - inset, r.top() + fh - 1);
            const int iw = proxy()->pixelMetric(PM_IndicatorWidth, option, widget);
            // Distance from the check box to its label. With an indicator 13 wide and a spacing of
            // 6, m is 18; a title 50 wide aligned from column 8 then spans 8 to 75, the check box
            // takes 8 to 20 and the label 24 to 73. From right to left the label takes 8 to 57 and
            // the box 62 to 74. The label keeps the full title width both ways.
            const int m = proxy()->pixelMetric(PM_CheckBoxLabelSpacing, option, widget) + iw - 1;
            // The alignment is resolved with the box's direction here, so the results below are
            // already in visual coordinates and must not be flipped again.
            const QRect aligned = alignedRect(box->direction, box->textAlignment,
                                              QSize((checkable ? m : 0) + title.width(), fh), titleFrame);
            if (!checkable)
                return aligned;
            const bool rightToLeft = box->direction == Qt::RightToLeft;
            if (subControl == SC_GroupBoxCheckBox) {
                const int ih = proxy()->pixelMetric(PM_IndicatorHeight, option, widget);
                const int x = rightToLeft ? aligned.right() - iw : aligned.left();
                return QRect(x, aligned.top() + (fh - ih) / 2, iw, ih);
            }
            return rightToLeft ? aligned.adjusted(0, 0, -m, 0) : aligned.adjusted(m - 2, 0, -2, 0);
        }
        case SC_GroupBoxFrame:
        case SC_GroupBoxContents: {
            int titleHeight = 0;
            int topOffset = 0;
            // A check box without text still needs a title row. The alignment hint moves only the
            // frame: with a title 16 high, centring starts the frame at row 8, while the contents
            // start below the whole title and the frame width, at row 18 for a width of 2.
            if (!box->text.isEmpty() || checkable) {
                titleHeight = box->fontMetrics.height();
                const int align = proxy()->styleHint(SH_GroupBox_TextLabelVerticalAlignment, option, widget);
                if (align == Qt::AlignVCenter)
                    topOffset = titleHeight / 2;
                else if (align == Qt::AlignTop)
                    topOffset = titleHeight;
            }
            if (subControl == SC_GroupBoxFrame)
                return corners(r.left(), topOffset, r.right(), r.bottom());
            const bool flat = box->features & QStyleOptionFrame::Flat;
            const bool oldBox = widget && widget->inherits("Q3GroupBox");
            const int d = (flat || oldBox) ? 0 : proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
            return corners(r.left() + d, titleHeight + d, r.right() - d, r.bottom() - d);
        }
        default:
            return common();
        }
    }
    default:
        return common();
    }
}

} // namespace Ilvex::Style
