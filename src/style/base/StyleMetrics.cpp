// Pixel metrics, style hints, content sizes, standard icons, layout
// spacing and item text of the base style. Most sizes grow with the style's
// scale factor s: a value v is answered as v x s truncated toward zero.

#include "style/base/IlvexStyle.h"

#include "style/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/icons/StyleIcons.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

namespace Ilvex::Style {

namespace {

bool isTriangularTab(QTabBar::Shape shape)
{
    switch (shape) {
    case QTabBar::TriangularNorth:
    case QTabBar::TriangularSouth:
    case QTabBar::TriangularWest:
    case QTabBar::TriangularEast:
        return true;
    default:
        return false;
    }
}

// The line dock's option, recognised only by its exact kind: other complex
// options (sliders, spin boxes ...) share the base type but not the layout.
const GUI::LineDockStyleOption* lineDockOption(const QStyleOption* option)
{
    // The type is compared for equality, unlike a cast to the general complex option, which also
    // accepts the types derived from it. The version test comes before the cast because a record
    // of a lower version need not have the fields read afterwards.
    if (!option || option->type != QStyleOption::SO_Complex || option->version < GUI::LineDockStyleOption::Version)
        return nullptr;
    return static_cast<const GUI::LineDockStyleOption*>(option);
}

// The width and height of a skin; an empty size when no folder has it.
QSize skinSize(const IlvexStyle& style, const char* name)
{
    // A pixmap that stays null has size 0 x 0, so callers see zero extents for a skin that was not
    // found, not an error.
    QPixmap pixmap;
    style.skinPixmap(name, pixmap);
    return pixmap.size();
}

bool isWindowForMargins(const QStyleOption* option, const QWidget* widget)
{
    // A given option decides alone: if it lacks State_Window the answer is false even when the
    // widget is a window. The widget is asked only when there is no option.
    if (option)
        return option->state & QStyle::State_Window;
    return widget && widget->isWindow();
}

} // namespace

void IlvexStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                              const QString& text, QPalette::ColorRole textRole) const
{
    if (text.isEmpty() || !painter)
        return;
    // Every branch leaves the caller's pen on the painter.
    const QPen savedPen = painter->pen();
    if (textRole != QPalette::NoRole)
        painter->setPen(QPen(pal.brush(textRole), savedPen.widthF(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The rectangle gains one row at its top and keeps its bottom, so top-aligned text moves up by
    // a pixel and bottom-aligned text stays where it is.
    const QRect textRect = rect.adjusted(0, -1, 0, 0);

    if (!enabled && proxy()->styleHint(SH_DitherDisabledText)) {
        QRect bounds;
        // The text must be drawn before the pattern, both because the call reports the bounds it
        // covered and because the background-coloured dots have to fall on top of it to thin it
        // out. This branch returns, so dithered text is not etched as well.
        painter->drawText(textRect, flags, text, &bounds);
        painter->fillRect(bounds, QBrush(painter->background().color(), Qt::Dense5Pattern));
        painter->setPen(savedPen);
        return;
    }

    if (!enabled && proxy()->styleHint(SH_EtchDisabledText)) {
        // A light copy below and right of the text; on light text the
        // palette's Light would vanish, so a fixed grey is used there.
        const QColor roleColour = pal.color(QPalette::Inactive, textRole);
        const QColor etch = qGray(roleColour.rgb()) < 141 ? pal.color(QPalette::Light) : QColor(180, 180, 180);
        const QPen textPen = painter->pen();
        painter->setPen(etch);
        // The offset grows half as fast as the scale: 1 pixel at scale 1, 1.5 pixels at scale 2.
        // The result can be fractional, which is why the copy is drawn in a QRectF. The copy goes
        // first and the text pen is put back, so the real text lies over it.
        const double shift = (scale_ - 1.0) / 2.0 + 1.0;
        painter->drawText(QRectF(textRect).translated(shift, shift), flags, text);
        painter->setPen(textPen);
    }

    painter->drawText(textRect, flags, text);
    painter->setPen(savedPen);
}

int IlvexStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Custom metrics shared with the program's widgets.
    if (metric > PM_CustomBase && metric <= PM_CustomBase + 28) {
        // The enclosing test admits 1 to 28 only, which keeps n inside the table below. An entry
        // added to the table needs that bound raised with it.
        const int n = static_cast<int>(metric - PM_CustomBase);
        switch (n) {
        case 4:
        case 5:
        case 6:
        case 7: {
            const auto* dock = lineDockOption(option);
            if (!dock)
                return BaseStyle::pixelMetric(metric, option, widget);
            const bool horizontal = dock->orientation == Qt::Horizontal;
            // Left and right margins for a horizontal line, top and bottom
            // for a vertical one.
            const bool along = (n == 4 || n == 6) ? horizontal : !horizontal;
            // At scale 1 a horizontal dock answers 1 for entries 4 and 6 and 0 for 5 and 7; a
            // vertical dock answers the reverse. Below scale 1 the single pixel truncates to 0.
            return scaledTrunc(along ? 1 : 0);
        }
        case 22:
        case 23: {
            // Entry 22 is derived from 20 and entry 23 from 21, with the scale applied a second
            // time to a value that already carries it. At scale 1.5, 71 becomes 106 and then 159.
            // The inner call is virtual, so a derived style that changes the base entry changes
            // this one as well.
            const auto base = static_cast<PixelMetric>(PM_CustomBase + (n - 2));
            return truncToInt(pixelMetric(base, option, widget) * scale_);
        }
        default:
            break;
        }
        // Slot 0 is a placeholder so that n can be used as the index directly. The slots of
        // entries answered in the switch above are never read, but must stay to keep the later
        // ones in place.
        static constexpr int values[29] = {
            0,
            20, // 1
            0,  // 2: gap between stacked dock panels
            0,  // 3: gap between line-docked panels
            0, 0, 0, 0, // 4-7: line dock margins, above
            2,  // 8: floating dock left margin
            1,  // 9: top
            2,  // 10: right
            1,  // 11: bottom
            65, 65, // 12, 13
            35, // 14
            36, // 15
            133, // 16: navigator zoom slider maximum width
            12, // 17
            16, // 18
            50, // 19: main window top bar height
            71, // 20
            64, // 21
            0, 0, // 22, 23: above
            54, // 24: parameter rows' value control minimum width
            22, // 25
            20, // 26: main dock layout bottom bar
            82, // 27: busy progress chunk length
            0,  // 28
        };
        return scaledTrunc(values[n]);
    }

    switch (metric) {
    case PM_ButtonMargin:
        return scaledTrunc(6);
    case PM_ButtonDefaultIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    case PM_MenuButtonIndicator:
        return scaledTrunc(12);
    case PM_DefaultFrameWidth:
        // The cast gives null for a null widget, so a call without one gets the wider frame, as it
        // does for widgets other than menus.
        return scaledTrunc(qobject_cast<const QMenu*>(widget) ? 1 : 2);
    case PM_SpinBoxFrameWidth:
        return scaledTrunc(1);
    case PM_MaximumDragDistance:
        return -1;
    case PM_ScrollBarExtent: {
        const QString shape = widgetShape(widget);
        // The three widths come out odd at scale 1: 6, 10 and 14 become 7, 11 and 15. An odd width
        // has a centre pixel. subControlRect uses this value both as the bar's width and as the
        // length of its line buttons.
        const int base = shape == QLatin1String("ScrollMini") ? 6 : shape == QLatin1String("ScrollMidi") ? 10 : 14;
        return makeOdd(scaledTrunc(base));
    }
    case PM_ScrollBarSliderMin:
        return makeOdd(scaledTrunc(18));
    case PM_SliderThickness:
        // The scale is truncated before doubling, so the handle exceeds the groove by the same
        // whole number of pixels on both sides. At scale 1.5 the groove is 9 and the handle 11.
        // subControlRect halves this difference and counts on it being even.
        return pixelMetric(PM_SliderControlThickness, option, widget) + 2 * truncToInt(scale_);
    case PM_SliderControlThickness:
        return scaledTrunc(6);
    case PM_SliderLength:
        return scaledTrunc(26);
    case PM_SliderTickmarkOffset: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // TicksBothSides holds the bits of both single sides, so ticks on either side give the
        // full offset of one side. The CT_Slider size adds it once for each side that has ticks.
        return scaledTrunc(slider && (slider->tickPosition & QSlider::TicksBothSides) ? 12 : 0);
    }
    case PM_SliderSpaceAvailable: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return 0;
        const int span = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
        // This is the travel of the handle, not the length of the groove. It must subtract the
        // same length that subControlRect gives the handle, or the handle would miss the end of
        // the slider at the last value.
        return span - pixelMetric(PM_SliderLength, option, widget);
    }
    case PM_DockWidgetSeparatorExtent:
        return scaledTrunc(6);
    case PM_DockWidgetHandleExtent:
        return scaledTrunc(20);
    case PM_DockWidgetFrameWidth:
        return 1;
    case PM_TabBarTabOverlap: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        // Three answers: 1 for triangular tabs, 2 for rounded ones, and 3 when there is no tab
        // option or only one of a version below 3.
        if (tab && tab->version >= 3)
            return scaledTrunc(isTriangularTab(tab->shape) ? 1 : 2);
        return scaledTrunc(3);
    }
    case PM_TabBarTabHSpace: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        // The narrow value applies only to a tab option without text, for instance a tab with just
        // an icon. A call without a tab option counts as a tab with text.
        return scaledTrunc(tab && tab->text.isEmpty() ? 6 : 24);
    }
    case PM_TabBarTabVSpace: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab)
            return scaledTrunc(2);
        return scaledTrunc(isTriangularTab(tab->shape) ? 7 : 6);
    }
    case PM_TabBarBaseOverlap:
        return 2;
    case PM_ProgressBarChunkWidth:
        return scaledTrunc(2);
    case PM_SplitterWidth:
        return scaledTrunc(1);
    case PM_TitleBarHeight: {
        // The widget's font wins over the option's; with neither, the spacing stays 0 and the
        // minimum of 30 applies. The scale multiplies the larger of the two, so a line spacing of
        // 40 at scale 1.5 gives a title bar of 60.
        int spacing = 0;
        if (widget)
            spacing = widget->fontMetrics().lineSpacing();
        else if (option)
            spacing = option->fontMetrics.lineSpacing();
        return scaledTrunc(std::max(30, spacing));
    }
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarHMargin:
        return 0;
    case PM_MenuPanelWidth:
    case PM_MenuBarVMargin:
        return scaledTrunc(2);
    case PM_MenuBarPanelWidth:
        return scaledTrunc(1);
    case PM_MenuBarItemSpacing:
        return scaledTrunc(3);
    case PM_IndicatorWidth:
        // Indicator sizes are those of the skin image itself, with no further scaling here, so the
        // space reserved for an indicator follows the image. Replacing the image therefore changes
        // the layout of check boxes and of group box titles.
        return skinSize(*this, "skin/checkbox-normal.svg").width();
    case PM_IndicatorHeight:
        return skinSize(*this, "skin/checkbox-normal.svg").height();
    case PM_ExclusiveIndicatorWidth:
        return skinSize(*this, "skin/radiobutton-normal.svg").width();
    case PM_ExclusiveIndicatorHeight:
        return skinSize(*this, "skin/radiobutton-normal.svg").height();
    case PM_MdiSubWindowFrameWidth:
        return scaledTrunc(4);
    case PM_HeaderMargin:
        return scaledTrunc(3);
    case PM_TabBarTabShiftVertical:
        return 0;
    case PM_TabBarScrollButtonWidth:
        return scaledTrunc(16);
    case PM_ToolBarFrameWidth:
        return scaledTrunc(widgetShape(widget) == QLatin1String("TopBar") ? 0 : 2);
    case PM_ToolBarHandleExtent:
        return scaledTrunc(9);
    case PM_ToolBarItemSpacing:
        return scaledTrunc(1);
    case PM_ToolBarItemMargin:
        return 0;
    case PM_ToolBarSeparatorExtent:
        return scaledTrunc(3);
    case PM_ToolBarExtensionExtent:
        return scaledTrunc(11);
    case PM_ToolBarIconSize:
        return scaledTrunc(29);
    case PM_SmallIconSize: {
        if (!widget)
            return scaledTrunc(16);
        // The lookup goes from the specific to the general: an icon size set on the widget, then
        // its shape, then the plain 16. An unset property converts to an invalid size with
        // negative sides and is skipped. Of a set size only the height counts, but both sides must
        // be positive. Any shape other than ToolButton gets 29.
        const QSize iconSize = widget->property("ilvexIconSize").toSize();
        if (iconSize.width() > 0 && iconSize.height() > 0)
            return scaledTrunc(iconSize.height());
        const QString shape = widgetShape(widget);
        if (shape.isEmpty())
            return scaledTrunc(16);
        return scaledTrunc(shape == QLatin1String("ToolButton") ? 21 : 29);
    }
    case PM_TabBarIconSize:
        return scaledTrunc(12);
    case PM_SizeGripSize: {
        const int size = scaledTrunc(skinSize(*this, "skin/statusbar-resizeico.png").height() - 5);
        return size == -1 ? BaseStyle::pixelMetric(metric, option, widget) : size;
    }
    case PM_DockWidgetTitleMargin:
        return 2;
    case PM_MessageBoxIconSize:
        return scaledTrunc(32);
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
        // Windows get the wider margin. These values and the spacings of layoutSpacing are plain
        // pixels and do not grow with the style's scale.
        return isWindowForMargins(option, widget) ? 11 : 9;
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        // A spacing of -1 tells Qt's layouts that there is no uniform value, and they ask
        // layoutSpacing for each pair of neighbours. A number of 0 or more here would bypass the
        // pair rules.
        return -1;
    default:
        return BaseStyle::pixelMetric(metric, option, widget);
    }
}

QSize IlvexStyle::menuItemSize(const QStyleOptionMenuItem* item, const QSize& contentsSize, const QWidget* widget,
                               int separatorExtra, const QStyle* columnMetrics) const
{
    const QFontMetrics& metrics = item->fontMetrics;
    const int textHeight = metrics.height() + scaledTrunc(6);
    int height;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // A separator with text takes a text line, one without takes two pixels; separatorExtra
        // lets the caller add to both. This height is not scaled here.
        height = (item->text.isEmpty() ? 2 : metrics.lineSpacing()) + separatorExtra;
    } else if (item->icon.isNull()) {
        height = textHeight;
    } else {
        // The icon may come out smaller than requested, so its actual height is used, plus a
        // margin above and below. An item never gets lower than its text needs: with 22 for the
        // text, a 16 pixel icon needs only 20 and the height stays 22, while a 29 pixel icon
        // raises it to 33.
        const int request = proxy()->pixelMetric(PM_SmallIconSize, item, widget);
        const int iconHeight = item->icon.actualSize(QSize(request, request)).height();
        height = std::max(iconHeight + 2 * scaledTrunc(2), textHeight);
    }

    int width = contentsSize.width();
    // The shortcut column keeps two average characters of the item's font
    // clear of the longest text, whatever the language makes of it.
    if (item->text.contains(QLatin1Char('\t')))
        width = truncToInt(width + scale_ * 12.0) + 2 * metrics.averageCharWidth();
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
        // The default item is shown in bold, but the incoming width is taken as that of the
        // regular font. Only the difference between the two is added, so whatever else the width
        // contains is kept.
        QFont bold = item->font;
        bold.setWeight(75);
        width += QFontMetrics(bold).horizontalAdvance(item->text)
                 - QFontMetrics(item->font).horizontalAdvance(item->text);
    }
    // The icon column is reserved even for items without an icon, so the texts of a menu line up.
    // Tool-look menus ask columnMetrics for the least width; sizeFromContents passes this style
    // itself, and another caller can pass a different one. Other menus keep at least 14 scaled
    // pixels.
    const int column = isToolLookShape(widgetShape(widget))
        ? std::max(item->maxIconWidth - scaledTrunc(4), columnMetrics->pixelMetric(PM_SmallIconSize, item, widget))
        : std::max(item->maxIconWidth, scaledTrunc(14));
    width += column;
    // Room for the submenu arrow depends on the item's height, so the height has to be final by
    // now. An item 22 high gets (22 - 4) / 2 + 8 = 17 extra pixels.
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        width += (height - 4) / 2 + 8;
    if (!item->text.isEmpty())
        width = truncToInt(width + scale_ * 6.0);
    return QSize(width, height);
}

QSize IlvexStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const
{
    switch (type) {
    case CT_PushButton: {
        const QString shape = widgetShape(widget);
        const auto* button = qobject_cast<const QPushButton*>(widget);
        int width = contentsSize.width();
        if (button && !button->text().isEmpty())
            width = truncToInt(width + scale_ * 10.0);
        // Each end gets a padding of 10, or of 1 on the side that the shape names. At scale 1 a
        // button with text and a content width of 40 becomes 40 + 10 + 10 + 10 = 70, and 61 with
        // one of the two shapes. The height ignores the contents, and narrow buttons are widened
        // to 50.
        width += scaledTrunc(shape == QLatin1String("PushLeft") ? 1 : 10);
        width += scaledTrunc(shape == QLatin1String("PushRight") ? 1 : 10);
        return QSize(std::max(scaledTrunc(50), width), makeOdd(scaledTrunc(18)));
    }
    case CT_ToolButton: {
        QSize size = BaseStyle::sizeFromContents(type, option, contentsSize, widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (!button)
            return size;
        const QString shape = widgetShape(widget);
        // Only these four shapes are sized by their icon. Buttons of any other shape, including
        // those with none set, keep the common size with its margins.
        if (shape != QLatin1String("None") && shape != QLatin1String("ToolType") && shape != QLatin1String("ToolButton")
            && shape != QLatin1String("AboutButton"))
            return size;
        const QIcon icon = button->icon();
        if (!icon.isNull()) {
            // The request is deliberately larger than usual icons: Qt does not enlarge pixmap
            // icons, so the answer is the icon's own size up to that limit. A negative answer
            // falls back to the button's icon size. A button with text and no icon leaves this
            // block with the common size.
            size = icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
            if (size.width() < 0 || size.height() < 0)
                size = button->iconSize();
        } else if (button->text().isEmpty()) {
            size = button->iconSize();
        }
        const auto* toolButton = qobject_cast<const QToolButton*>(widget);
        // Only this popup mode has a separate arrow part beside the button, so only it needs the
        // extra width. The width is added last, because the icon size above replaces whatever the
        // common code had reserved.
        if (toolButton && toolButton->popupMode() == QToolButton::MenuButtonPopup)
            size.rwidth() += pixelMetric(PM_MenuButtonIndicator, option, widget);
        return size;
    }
    case CT_ComboBox: {
        const QSize size = BaseStyle::sizeFromContents(type, option, contentsSize, widget);
        // The height uses the same expression as the arrow's width in subControlRect, so a combo
        // box at its proposed height has a square arrow field. At scale 1 both are 19.
        return QSize(size.width(), makeOdd(scaledTrunc(19)));
    }
    case CT_Splitter: {
        // The splitter metric is only one pixel at scale 1; the size never goes below three. Both
        // sides are equal, so the orientation need not be known.
        const int side = std::max(pixelMetric(PM_SplitterWidth, option, widget), 3);
        return QSize(side, side);
    }
    case CT_ProgressBar: {
        const QSize size = BaseStyle::sizeFromContents(type, option, contentsSize, widget);
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        // The orientation is read from the version 2 record, so an older option keeps the common
        // size. The thickness is truncated after adding 1: 19 at scale 1 and 28 at scale 1.5.
        if (!bar || bar->version < 2)
            return size;
        const int thickness = truncToInt(18.0 * scale_ + 1.0);
        return bar->orientation == Qt::Horizontal ? QSize(size.width(), thickness) : QSize(thickness, size.height());
    }
    case CT_MenuItem: {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
            return menuItemSize(item, contentsSize, widget, 0, this);
        break;
    }
    case CT_MenuBarItem: {
        const QSize size = BaseStyle::sizeFromContents(type, option, contentsSize, widget);
        // An empty size is passed on unpadded, so an item that takes no room does not gain any.
        // Others grow by 12 in width and 6 in height at scale 1.
        if (size.width() <= 0 || size.height() <= 0)
            return size;
        return QSize(size.width() + truncToInt(4.0 * 3.0 * scale_), size.height() + truncToInt(2.0 * 3.0 * scale_));
    }
    case CT_Slider: {
        const QSize size = BaseStyle::sizeFromContents(type, option, contentsSize, widget);
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return size;
        int thickness = pixelMetric(PM_SliderThickness, option, widget);
        const int offset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
        // The two tick flags are separate bits and both are set for ticks on both sides. At scale
        // 1 the thickness is 8 without ticks, 20 with one side and 32 with both. subControlRect
        // centres a box of this size in the widget, so a change here also moves the groove and the
        // handle.
        if (slider->tickPosition & QSlider::TicksAbove)
            thickness += offset;
        if (slider->tickPosition & QSlider::TicksBelow)
            thickness += offset;
        return slider->orientation == Qt::Horizontal ? QSize(size.width(), thickness)
                                                     : QSize(thickness, size.height());
    }
    case CT_ScrollBar: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            break;
        const int extent = pixelMetric(PM_ScrollBarExtent, option, widget);
        // The smallest useful bar: two line buttons and a slider of minimum length, with no travel
        // left. At scale 1 that is 19 + 2 x 15 = 49, and 33 for the ScrollMini shape.
        const int length = pixelMetric(PM_ScrollBarSliderMin, option, widget) + 2 * extent;
        return slider->orientation == Qt::Horizontal ? QSize(length, extent) : QSize(extent, length);
    }
    case CT_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin)
            break;
        // Wide enough for the edit field to show "1000" whatever the
        // contents size: two trial layouts find how much of the box the
        // edit field takes.
        const int textWidth = spin->fontMetrics.horizontalAdvance(QStringLiteral("1000"));
        const int height = makeOdd(scaledTrunc(18));
        const int frame = spin->frame ? proxy()->pixelMetric(PM_SpinBoxFrameWidth, option, widget) : 0;
        // The trials change the rectangle of a copy, so the caller's option keeps its own.
        // subControlRect is virtual, so a derived style with another button width is measured
        // correctly without changes here.
        QStyleOptionSpinBox trial(*spin);
        trial.rect = QRect(spin->rect.topLeft(), QSize(textWidth + 37, height + 6));
        const QRect first = subControlRect(CC_SpinBox, &trial, SC_SpinBoxEditField, widget);
        trial.rect = QRect(spin->rect.topLeft(),
                           QSize(2 * textWidth - first.width() + 39, 2 * height - first.height() + 6));
        const QRect second = subControlRect(CC_SpinBox, &trial, SC_SpinBoxEditField, widget);
        // Traced at scale 1 with a frame and a text 28 wide: the first trial is 65 wide and its
        // field 45, the second is 56 - 45 + 39 = 50 wide and its field 30. The result is 84 - 45 -
        // 30 + 41 = 50, the width at which the field holds the text plus two pixels. A larger
        // contents width wins through the other operand.
        const int width = std::max(contentsSize.width() + height + 2 * frame,
                                   3 * textWidth - first.width() - second.width() + 41);
        return QSize(width, height);
    }
    case CT_SizeGrip: {
        const QSize skin = skinSize(*this, "skin/statusbar-resizeico.png");
        return QSize(skin.width(), skin.height() - 5);
    }
    case CT_HeaderSection: {
        // Header sections are measured without their icon; the caller's
        // option stays as it was.
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (!header)
            break;
        QStyleOptionHeader withoutIcon(*header);
        withoutIcon.icon = QIcon();
        return BaseStyle::sizeFromContents(type, &withoutIcon, contentsSize, widget);
    }
    default:
        break;
    }
    return BaseStyle::sizeFromContents(type, option, contentsSize, widget);
}

int IlvexStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ComboBox_Popup: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // Only a combo box that cannot be edited opens as a popup over itself. Without a combo box
        // option the answer is 0.
        return combo && !combo->editable ? 1 : 0;
    }
    case SH_MainWindow_SpaceBelowMenuBar:
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_FormLayoutWrapPolicy:
        return 0;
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
    case SH_TitleBar_AutoRaise:
    case SH_ItemView_ShowDecorationSelected:
    case SH_ItemView_ArrowKeysNavigateIntoChildren:
    case SH_FormLayoutFieldGrowthPolicy:
        return 1;
    case SH_Slider_AbsoluteSetButtons:
    case SH_Slider_PageSetButtons:
        // The answer is a mask of mouse buttons, not a yes or no.
        return Qt::LeftButton;
    case SH_ToolButton_PopupDelay:
        return 400;
    case SH_DialogButtonLayout:
        return QDialogButtonBox::KdeLayout;
    case SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_FormLayoutFormAlignment:
        return Qt::AlignLeft | Qt::AlignTop;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight;
    case SH_WindowFrame_Mask: {
        // The return record is optional. Without it, or without an option to take the rectangle
        // from, the hint still answers 1 but describes no region. A complex option gets an empty
        // region instead of the cut one.
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        if (!mask || !option)
            return 1;
        if (qstyleoption_cast<const QStyleOptionComplex*>(option)) {
            mask->region = QRegion();
            return 1;
        }
        // Top corners cut by three pixels, bottom corners by one.
        const QRect& r = option->rect;
        QRegion region(r);
        // For a rectangle 100 wide and 50 high at the origin, row 0 loses columns 0, 1, 98 and 99,
        // row 1 loses 0 and 99, and row 49 loses 0 and 99. QRect's right and bottom are inclusive,
        // so the two-pixel cut at the right starts at right - 1.
        region -= QRegion(r.left(), r.top(), 2, 1);
        region -= QRegion(r.right() - 1, r.top(), 2, 1);
        region -= QRegion(r.left(), r.top() + 1, 1, 1);
        region -= QRegion(r.right(), r.top() + 1, 1, 1);
        region -= QRegion(r.left(), r.bottom(), 1, 1);
        region -= QRegion(r.right(), r.bottom(), 1, 1);
        mask->region = region;
        return 1;
    }
    default:
        return BaseStyle::styleHint(hint, option, widget, returnData);
    }
}

QPixmap IlvexStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::standardPixmap(pixmap, option, widget);
}

QIcon IlvexStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    const char* name = nullptr;
    switch (icon) {
    case SP_MessageBoxInformation:
        name = "std/MessageBoxInformation";
        break;
    case SP_MessageBoxWarning:
        name = "std/MessageBoxWarning";
        break;
    case SP_MessageBoxCritical:
        name = "std/MessageBoxCritical";
        break;
    case SP_MessageBoxQuestion:
        name = "std/MessageBoxQuestion";
        break;
    case SP_FileDialogToParent:
        name = "std/to_parent";
        break;
    case SP_FileDialogNewFolder:
        name = "std/new_folder";
        break;
    case SP_FileDialogDetailedView:
        name = "std/view_detail";
        break;
    case SP_FileDialogContentsView:
        name = "std/view_thumb";
        break;
    case SP_FileDialogListView:
        name = "std/view_list";
        break;
    case SP_ArrowBack:
        name = "std/arrow_back";
        break;
    case SP_ArrowForward:
        name = "std/arrow_forward";
        break;
    default:
        break;
    }
    // Icons without a name here, and names for which iconByName finds nothing, go to the common
    // style. In the second case the button's property is left alone, so it never names an icon
    // that was not found. Setting the property changes the widget although it arrives as const.
    if (name) {
        const QString iconName = QString::fromLatin1(name);
        QIcon found = iconByName(iconName);
        if (!found.isNull()) {
            // Icon-state handling finds a button's icon again by this name.
            if (auto* button = qobject_cast<QAbstractButton*>(const_cast<QWidget*>(widget)))
                button->setProperty("ilvexIcon", iconName);
            return found;
        }
    }
    return BaseStyle::standardIcon(icon, option, widget);
}

int IlvexStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                              Qt::Orientation orientation, const QStyleOption* option, const QWidget* widget) const
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    using CT = QSizePolicy;
    // The tests run from the strongest rule to the weakest and the first match wins, so their
    // order is part of the result. A push button above a group box gets 9 although boxes ask for
    // 11, and a label beside a check box gets 6, not the 8 further down.
    if (control2 == CT::ButtonBox)
        return 11;
    if (control1 == CT::ButtonBox || control2 == CT::ButtonBox || control1 == CT::PushButton
        || control2 == CT::PushButton)
        return orientation == Qt::Horizontal ? 10 : 9;
    constexpr auto labelNeighbours = CT::DefaultType | CT::CheckBox | CT::ComboBox | CT::Label | CT::LineEdit
                                     | CT::RadioButton | CT::Slider | CT::SpinBox | CT::ToolButton;
    // Control types are single bits, so a set of them can be tested with one bitwise and. The rule
    // covers only a label that comes first; a label in second place falls through to the later
    // tests.
    if (control1 == CT::Label && (labelNeighbours & control2))
        return 6;
    const bool checkOrRadio1 = control1 == CT::CheckBox || control1 == CT::RadioButton;
    const bool checkOrRadio2 = control2 == CT::CheckBox || control2 == CT::RadioButton;
    // Stacked check boxes and radio buttons stand close together: 1 pixel between two radio
    // buttons, 2 for the other pairs. Side by side they get 8, decided by the second control
    // alone.
    if (orientation == Qt::Vertical && checkOrRadio1 && checkOrRadio2)
        return control1 == CT::RadioButton && control2 == CT::RadioButton ? 1 : 2;
    constexpr auto boxes = CT::Frame | CT::GroupBox | CT::TabWidget;
    const bool boxed = (boxes & control1) || (boxes & control2);
    if (orientation == Qt::Horizontal && checkOrRadio2)
        return 8;
    return boxed ? 11 : 6;
}

} // namespace Ilvex::Style
