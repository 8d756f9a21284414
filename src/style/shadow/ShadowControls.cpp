// The control elements of the shadow styles: pill scroll-bar sliders, combo
// labels, menu items, rounded tab shapes and the program's own tool palette
// background, popup panels and tab-like push buttons.

#include "style/shadow/ShadowStyle.h"

#include "style/ExtendedColor.h"
#include "style/SoftShadow.h"
#include "style/StyleOptions.h"
#include "style/base/CustomElements.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace Ilvex::Style {

namespace {

// The custom numbers lie above 0x7fffffff: counted as unsigned.
quint32 customNumber(QStyle::ControlElement element)
{
    // A built-in element below the base wraps round to a large number here instead of turning
    // negative: element 0 gives 0x10000000 when the base is 0xf0000000. The subtraction therefore
    // needs no range check before its result is compared with the program's own numbers.
    return static_cast<quint32>(element) - static_cast<quint32>(QStyle::CE_CustomBase);
}

// Must stay in step with the switches in drawControl and drawCustom. An element named only there
// is never reached, because drawControl hands it to ModernStyle first. One named only here reaches
// the default branch of drawCustom and draws nothing.
bool handledHere(QStyle::ControlElement element)
{
    switch (element) {
    case QStyle::CE_ScrollBarAddLine:
    case QStyle::CE_ScrollBarSubLine:
    case QStyle::CE_ScrollBarSlider:
    case QStyle::CE_ComboBoxLabel:
    case QStyle::CE_MenuItem:
    case QStyle::CE_TabBarTabShape:
        return true;
    default:
        break;
    }
    const quint32 number = customNumber(element);
    return number == kToolPalette || number == kPopupPanel || number == kStyledTab;
}

bool sunkenOrOn(const QStyleOption* option)
{
    return option->state & (QStyle::State_Sunken | QStyle::State_On);
}

// Whether the widget lies in a floating dock (or is one): what is drawn
// there follows the dock's rounded frame. The dock is a widget of the widget
// library, which builds on the styles, so it is known by its class name.
bool insideFloatingDock(const QWidget* widget)
{
    // The walk starts at the widget itself and ends at the top of the parent chain, so a null
    // widget gives false. inherits() compares meta-object class names and accepts subclasses too.
    // Renaming the class or its namespace would not fail to compile, but this test would then stay
    // false.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->inherits("Ilvex::GUI::FloatingDock"))
            return true;
    return false;
}

// The size in device-independent pixels, which is what painter coordinates use. A pixmap 32 pixels
// wide with a ratio of 2 counts as 16. A ratio of zero or less is treated as 1 so that the
// division stays defined.
QSize pixmapSize(const QPixmap& pixmap)
{
    const qreal ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    return QSize(truncToInt(pixmap.width() / ratio), truncToInt(pixmap.height() / ratio));
}

// --- scroll bars -------------------------------------------------------------

void drawScrollBarSlider(const ModernDarkShadow& style, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget)
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider || slider->version < 1)
        return;
    QColor brush = style.ownExtendedColor(ScrollSliderColor, QColor());
    // Being pressed only matters while the mouse is over the slider: hovering lightens to 110,
    // hovering with the slider pressed to 120. A slider that is sunken but no longer under the
    // mouse keeps its plain colour.
    if (slider->state & QStyle::State_MouseOver)
        brush = brush.lighter(sunkenOrOn(slider) ? 120 : 110);
    // QRect::right() and bottom() name the last pixel, so right - left is one less than the width.
    // A vertical slider at (0, 0), 12 wide and 40 high, with none of the border properties set,
    // has its right edge pulled from 11 to 9. The pill becomes (1.5, -0.5, 9, 39).
    const QRect& r = slider->rect;
    double left = r.left();
    double top = r.top();
    double right = r.right();
    double bottom = r.bottom();
    if (slider->orientation == Qt::Horizontal) {
        top += 2;
        if (boolProperty(widget, "noDownBorder"))
            bottom += 1;
    } else {
        if (boolProperty(widget, "noScrollLeftBorder"))
            left -= 1;
        right -= boolProperty(widget, "noScrollRightBorder") ? 1 : 2;
    }
    const QRectF pill(left + 1.5, top - 0.5, right - left, bottom - top);
    // Half of the shorter side turns both ends into full semicircles in either orientation; a pill
    // 9 by 39 gets a radius of 4.5.
    const double radius = std::min(pill.width(), pill.height()) / 2;
    PainterStateGuard guard(painter, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(style.ownExtendedColor(SliderFrame, slider->palette.color(QPalette::Active, QPalette::Mid)));
    painter->setBrush(brush);
    painter->drawRoundedRect(pill, radius, radius);
}

// --- combo box ---------------------------------------------------------------

void drawComboBoxLabel(const ModernDarkShadow& style, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget)
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (!combo || combo->version < 1)
        return;
    PainterStateGuard guard(painter, true);
    QRect edit = style.proxy()->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxEditField, widget);
    // Intersecting keeps any clip the painter already has. The clip also holds back text that is
    // shifted sideways further down, so it cannot run over the arrow area.
    painter->setClipRect(edit, Qt::IntersectClip);
    const bool enabled = combo->state & QStyle::State_Enabled;
    if (!combo->currentIcon.isNull()) {
        const QPixmap pixmap = combo->currentIcon.pixmap(windowHandleOf(widget), combo->iconSize,
                                                         enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
        // The icon gets its own width plus 4 pixels, and the edit area then gives up that much on
        // the icon's side. With a 16 pixel icon and an edit area of 0 to 99, the shift by 20 and
        // the intersection with the old area leave 20 to 99. Right-to-left leaves 0 to 79.
        const int boxWidth = combo->iconSize.width() + 4;
        const QRect box = QStyle::alignedRect(combo->direction, Qt::AlignLeft | Qt::AlignVCenter,
                                              QSize(boxWidth, edit.height()), edit);
        if (combo->editable)
            painter->fillRect(box, combo->palette.color(QPalette::Window));
        style.proxy()->drawItemPixmap(painter, box, Qt::AlignCenter, pixmap);
        const QRect old = edit;
        edit.translate(combo->direction == Qt::RightToLeft ? -boxWidth : boxWidth, 0);
        edit &= old;
    }
    // An editable box shows its text in its own line edit, so drawing it here would double it.
    // Below 9 pixels there is no useful room for text. Both cases still get their icon, because it
    // has been drawn by now.
    if (combo->editable || edit.width() < 9)
        return;

    if (combo->currentText.isEmpty()) {
        const QString placeholder = widget ? widget->property("PlaceholderText").toString() : QString();
        if (placeholder.isEmpty())
            return;
        // The greyed colour must be set on the painter, since QPalette::NoRole makes drawItemText
        // keep the current pen. The text is passed as enabled, so its faded look comes from this
        // pen alone.
        painter->setPen(combo->palette.color(QPalette::Disabled, QPalette::WindowText));
        style.proxy()->drawItemText(painter, edit.translated(1, 0), Qt::AlignCenter, combo->palette, true,
                                    placeholder, QPalette::NoRole);
        return;
    }
    const QStyle::State state = combo->state;
    // In the other states no pen is chosen, and the text keeps the colour the painter arrived
    // with. The option's palette does not change that, because drawItemText is given
    // QPalette::NoRole below.
    if (enabled && (state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On)))
        painter->setPen(style.ownExtendedColor(TabSelectedTextColor, QColor()));
    const bool leftAlign = boolProperty(widget, "leftTextAlign");
    const QFontMetrics metrics = widget ? widget->fontMetrics() : combo->fontMetrics;
    const QString text = metrics.elidedText(combo->currentText, Qt::ElideRight, edit.width());
    // Only the left alignment is affected by visualAlignment, which turns it into right alignment
    // for right-to-left boxes; centred text stays centred.
    const Qt::Alignment alignment = leftAlign ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter);
    style.proxy()->drawItemText(painter, edit.translated(leftAlign ? 5 : 1, 0),
                                int(QStyle::visualAlignment(combo->direction, alignment)), combo->palette, enabled,
                                text, QPalette::NoRole);
}

// --- menu items --------------------------------------------------------------

void drawMenuSeparator(const ModernDarkShadow& style, const QStyleOptionMenuItem* item, QPainter* painter)
{
    const QRect& r = item->rect;
    const QPalette& pal = item->palette;
    painter->fillRect(r, pal.color(QPalette::Window).lighter(103));
    const int t = style.scaledTrunc(5);
    // The width taken by the caption, including the margin before it. It stays 0 without a
    // caption, so the line then runs from margin to margin.
    int c = 0;
    if (!item->text.isEmpty()) {
        painter->setFont(item->font);
        // The text stands on the reading side: mirrored for right-to-left.
        style.proxy()->drawItemText(painter, QRect(QPoint(r.left() + t, r.top()), QPoint(r.right() - t, r.bottom())),
                                    int(QStyle::visualAlignment(item->direction, Qt::AlignLeft | Qt::AlignVCenter)),
                                    pal, item->state & QStyle::State_Enabled, item->text, QPalette::Text);
        c = t + QFontMetrics(item->font).horizontalAdvance(item->text);
    }
    const int y = (r.top() + r.bottom()) / 2;
    const bool rightToLeft = item->direction == Qt::RightToLeft;
    painter->setPen(style.ownExtendedColor(MenuAndComboboxSplittersColor, QColor()));
    // The caption shortens the line on its own side only. For a row of 0 to 199, a margin of 5 and
    // a caption 60 wide, c is 65. The line runs from 70 to 196 left-to-right and from 5 to 131
    // right-to-left. Without a caption it runs from 5 to 196 in both.
    painter->drawLine(r.left() + t + (rightToLeft ? 0 : c), y, r.right() - t - (rightToLeft ? c : 0) + 2, y);
}

// Paints in layers: background, check mark or checked square, icon, text, submenu arrow. Each
// layer covers the one before it, so the order matters. Positions are worked out as if for
// left-to-right and mirrored inside the row by QStyle::visualRect just before use.
void drawMenuItem(const ModernDarkShadow& style, const QStyleOption* option, QPainter* painter,
                  const QWidget* widget)
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item || item->version < 1)
        return;
    PainterStateGuard guard(painter, true);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        drawMenuSeparator(style, item, painter);
        return;
    }
    const QRect& r = item->rect;
    const QPalette& pal = item->palette;
    const Qt::LayoutDirection direction = item->direction;
    const bool enabled = item->state & QStyle::State_Enabled;
    const bool selected = item->state & QStyle::State_Selected;
    // A disabled item can be selected too, for example with the keyboard. It must keep the plain
    // background and text colour, hence the combined flag; selected alone still influences the
    // checked square.
    const bool highlighted = selected && enabled;
    painter->fillRect(r, highlighted ? style.ownExtendedColor(MenuItemHighlight, pal.color(QPalette::Dark))
                                     : pal.color(QPalette::Window).lighter(103));

    const bool iconMenu = isToolLookShape(widgetShape(widget));
    const int smallIcon = style.proxy()->pixelMetric(QStyle::PM_SmallIconSize, item, widget);
    // With maxIconWidth 24, a small icon of 16 and a scale of 1, an icon menu gets a column of
    // max(24 - 4, 16) = 20, any other menu max(24, 14) = 24. When no item has an icon and
    // maxIconWidth is 0, the lower bounds of 16 and 14 apply.
    const int iconMenuColumn = std::max(item->maxIconWidth - style.scaledTrunc(4), smallIcon);
    const int column = iconMenu ? iconMenuColumn : std::max(item->maxIconWidth, style.scaledTrunc(14));
    const QRect columnRect = QStyle::visualRect(direction, r, QRect(r.left(), r.top(), column, r.height()));
    const bool checkable = item->checkType != QStyleOptionMenuItem::NotCheckable;
    const bool checked = checkable && item->checked;
    const bool hasIcon = !item->icon.isNull();

    // The mark stands where the icon would be, so an item with an icon shows its checked state
    // through the icon's On pixmap and, in icon menus, the square below. Unchecked items come here
    // as well: the copied option carries the checked field, and the primitive decides from it.
    if (checkable && !hasIcon) {
        QStyleOptionMenuItem check(*item);
        const int side = style.scaledTrunc(12) + 1;
        const QRect mark(truncToInt(r.left() + style.scaled(2)),
                         truncToInt((r.top() + r.bottom()) / 2.0 - style.scaled(6)), side, side);
        check.rect = QStyle::visualRect(direction, r, mark);
        // The primitive learns of the highlight through the mouse-over flag. It is set on the
        // copy, so the caller's option is not changed.
        if (highlighted)
            check.state |= QStyle::State_MouseOver;
        style.proxy()->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &check, painter, widget);
    }
    if (checked && hasIcon && iconMenu) {
        // At a scale of 1, with maxIconWidth 24 and a small icon of 16, q is 20. In a row 24 high
        // the square starts 2 pixels down, and the inset of 1 on every side leaves 18 by 18.
        // Intersecting with the row trims a square that is taller than the row.
        const int q = std::max(smallIcon, item->maxIconWidth - style.scaledTrunc(4));
        const int inset = style.scaledTrunc(1);
        const QRect square
            = (QStyle::visualRect(direction, r, QRect(r.left(), r.top() + (r.height() - q) / 2, q, q)) & r)
                  .adjusted(inset, inset, -inset, -inset);
        const QColor window = pal.color(QPalette::Window);
        const QColor highlight = style.ownExtendedColor(ToolButtonHighlight, pal.color(QPalette::Dark));
        QColor brush = mixColors(window, highlight, 85);
        // On a selected item the square is half transparent, so the row's highlight shows through
        // it.
        brush.setAlphaF(selected ? 0.5 : 1.0);
        painter->setPen(mixColors(window, highlight, 40));
        painter->setBrush(brush);
        painter->drawRect(square);
    }
    if (hasIcon) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
        // Disabled is tested last and wins over selected, so a disabled item never gets the active
        // pixmap.
        QIcon::Mode mode = selected ? QIcon::Active : QIcon::Normal;
        if (!enabled)
            mode = QIcon::Disabled;
        const QPixmap pixmap = item->icon.pixmap(windowHandleOf(widget), QSize(smallIcon, smallIcon), mode,
                                                 checked ? QIcon::On : QIcon::Off);
        // QIcon may return a pixmap smaller than requested, so the real size is measured and
        // centred in the column. columnRect has already been mirrored, so this rectangle must not
        // be mirrored again.
        QRect pixmapRect(QPoint(0, 0), pixmapSize(pixmap));
        pixmapRect.moveCenter(columnRect.center());
        painter->drawPixmap(pixmapRect.topLeft(), pixmap);
    }

    painter->setPen(highlighted ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText));
    // Still in left-to-right terms; it is mirrored when drawn. With a row of 0 to 199, a column of
    // 24, a tabWidth of 40 and a scale of 1, the label spans 27 to 145. The shortcut below then
    // begins at 149 and may run to the row's end.
    const QRect textRect(
        QPoint(r.left() + truncToInt(style.scaled(3) + column), r.top() + style.scaledTrunc(2)),
        QPoint(r.right() - item->tabWidth - style.scaledTrunc(15) + 1, r.bottom() - style.scaledTrunc(2)));
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    // TextHideMnemonic still removes the ampersand from the text and only leaves out the
    // underline, so labels read the same whether or not shortcuts are underlined.
    if (!style.proxy()->styleHint(QStyle::SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    QFont font = item->font;
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setWeight(75);
    painter->setFont(font);
    QString text = item->text;
    // A tab character separates label and shortcut. For "Save\tCtrl+S" the tab is at 4: mid(5)
    // gives "Ctrl+S", then truncate(4) leaves "Save". The shortcut has to be taken before the text
    // is cut. A text starting with a tab leaves an empty label, which is skipped.
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        const QRect shortcut(QPoint(textRect.right() + 4, textRect.top()), QPoint(r.right(), textRect.bottom()));
        painter->drawText(QStyle::visualRect(direction, r, shortcut), flags, text.mid(tab + 1));
        text.truncate(tab);
    }
    if (!text.isEmpty())
        painter->drawText(QStyle::visualRect(direction, r, textRect), flags, text);

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // A row 24 high starting at 0 and ending at x = 199 gives d = 20 and top = 7. The arrow's
        // box is then 186 to 195 across and 7 to 16 down, a square of 10. Both the box and the
        // arrow's direction change sides for right-to-left.
        const int d = r.height() - 4;
        const int top = r.top() + r.height() / 2 - d / 4;
        QStyleOptionMenuItem arrow(*item);
        arrow.rect = QStyle::visualRect(
            direction, r, QRect(QPoint(r.right() - d / 2 - 3, top), QPoint(r.right() - 4, top + d / 2 - 1)));
        style.proxy()->drawPrimitive(direction == Qt::RightToLeft ? QStyle::PE_IndicatorArrowLeft
                                                                   : QStyle::PE_IndicatorArrowRight,
                                     &arrow, painter, widget);
    }
}

// --- tab shapes --------------------------------------------------------------

// The half of a rectangle that lies toward the tab bar's base.
QRectF baseHalf(const QRectF& r, TabSide side)
{
    // A tab on the east side of a page touches it with its left edge, so its base half is the left
    // one; west is the reverse. North stands after the switch, so the function returns a value for
    // any side.
    const double w = r.width() / 2;
    const double h = r.height() / 2;
    switch (side) {
    case TabSide::South:
        return QRectF(r.left(), r.top(), r.width(), h);
    case TabSide::West:
        return QRectF(r.left() + w, r.top(), w, r.height());
    case TabSide::East:
        return QRectF(r.left(), r.top(), w, r.height());
    case TabSide::North:
        break;
    }
    return QRectF(r.left(), r.top() + h, r.width(), h);
}

// This and leftHalf name a fixed half whatever side the tab is on. They borrow the tab sides whose
// base lies there.
QRectF lowerHalf(const QRectF& r)
{
    return baseHalf(r, TabSide::North);
}

QRectF leftHalf(const QRectF& r)
{
    return baseHalf(r, TabSide::East);
}

QPainterPath roundedPath(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath rectPath(const QRectF& r)
{
    QPainterPath path;
    path.addRect(r);
    return path;
}

// One tab's geometry and colours, shared by the two looks of the tab rows.
struct TabShape {
    const QStyleOptionTab* tab = nullptr;
    TabSide side = TabSide::North;
    // x2 and y2 are the last pixels inside the tab, as in QRect, so W is x2 - x1 + 1. The values
    // describe the rectangle after drawTabShape has taken one pixel off the base side.
    int x1 = 0;
    int top = 0;
    int x2 = 0;
    int y2 = 0;
    int W = 0;
    int H = 0;
    QColor outline;
    QColor header;
    QColor fill;
    // Decides which top corner of an unselected tab is rounded. It stays false when the widget is
    // not a QTabBar, as there is no current index to compare with.
    bool rightOfCurrent = false;
    // Stays -1 without a QTabBar, and is also -1 when no tab lies under the centre of the option's
    // rectangle.
    int indexUnderCentre = -1;
    bool rawDialogTabs = false;

    // The line along the base side, inside the tab.
    QLine baseLine() const
    {
        // For a north tab with x1 = 0, x2 = 99 and y2 = 28 this is row 28 from 1 to 98. Keeping
        // one pixel away from either end leaves the side outlines intact when the line is painted
        // over the base edge.
        switch (side) {
        case TabSide::South:
            return QLine(x1 + 1, top, x2 - 1, top);
        case TabSide::West:
            return QLine(x2, top + 1, x2, y2 - 1);
        case TabSide::East:
            return QLine(x1, top + 1, x1, y2 - 1);
        case TabSide::North:
            break;
        }
        return QLine(x1 + 1, y2, x2 - 1, y2);
    }

    // The line that joins a document tab to its page: on the row just beyond
    // the tab's base side, reaching one pixel past either end.
    QLine joinLine() const
    {
        // The extra row is the one drawTabShape removed from the rectangle. A north tab whose
        // option ends at row 29 has y2 = 28, and the line is drawn on row 29.
        switch (side) {
        case TabSide::South:
            return QLine(x1 - 1, top - 1, x2 + 1, top - 1);
        case TabSide::West:
            return QLine(x2 + 1, top - 1, x2 + 1, y2 + 1);
        case TabSide::East:
            return QLine(x1 - 1, top - 1, x1 - 1, y2 + 1);
        case TabSide::North:
            break;
        }
        return QLine(x1 - 1, y2 + 1, x2 + 1, y2 + 1);
    }
};

// The rows of the preferences and of the all-tabs panels.
void drawPanelTab(const ModernDarkShadow& style, const TabShape& t, bool prefTab, QPainter* painter)
{
    const auto position = t.tab->position;
    // A lone tab reports QStyleOptionTab::OnlyOneTab, which is neither of these, so it is drawn
    // through the same branches as a middle tab.
    const bool beginning = position == QStyleOptionTab::Beginning;
    const bool end = position == QStyleOptionTab::End;
    const double x1 = t.x1;
    const double top = t.top;
    const double W = t.W;
    const double H = t.H;
    const double e = prefTab ? 1 : 0.5;
    // The half pixel puts a one pixel antialiased outline on pixel centres, so straight edges stay
    // sharp. The outline runs from x1 + 0.5 to x1 + W - 0.5.
    const QRectF R(x1 + 0.5, top + 0.5, W - 1, H - 1);
    painter->setRenderHint(QPainter::Antialiasing, true);

    if (t.tab->state & QStyle::State_Selected) {
        // The header colour behind the rounded corners on the neighbours' side.
        painter->setPen(t.header);
        painter->setBrush(t.header);
        // The halves use the integer t.W, not the double W. For a width of 100 the first tab is
        // backed from x1 + 49 to x1 + 101, the last one from x1 to x1 + 50. Tabs in between have
        // neighbours on both sides and are backed over the full width.
        if (beginning)
            painter->drawRect(QRectF(x1 + (t.W - 1) / 2, top, t.W + 1 - (t.W - 1) / 2, H - 1));
        else if (end)
            painter->drawRect(QRectF(x1, top, (t.W + 1) / 2, H));
        else
            painter->drawRect(t.rawDialogTabs ? R.adjusted(-2, 0, 2, 0) : R);

        const double radius = style.scaled(6);
        painter->setPen(t.outline);
        painter->setBrush(t.fill);
        // Uniting the rounded shape with its base half squares the two corners at the page and
        // leaves the far ones round. simplified() removes the inner edges, which the pen would
        // otherwise draw across the tab.
        painter->drawPath(roundedPath(R, radius).united(rectPath(baseHalf(R, t.side))).simplified());

        // The row's top edge is continued beside the rounded corner, on the side where a neighbour
        // follows: 6 pixels at the left of the last tab or the right of the first, the whole width
        // for the others.
        if (end)
            painter->drawLine(QPointF(x1 + e, top + 0.5), QPointF(x1 + e + 6, top + 0.5));
        else if (beginning)
            painter->drawLine(QPointF(x1 + W + 0.5, top + 0.5), QPointF(x1 + W + 0.5 - 6, top + 0.5));
        else
            painter->drawLine(QPointF(x1 + W + 0.5 + (t.rawDialogTabs ? 2 : 0), top + 0.2),
                              QPointF(x1 + e - 2, top + 0.2));

        // The tab opens into the page below.
        painter->setRenderHint(QPainter::Antialiasing, false);
        // This must come after the outline, whose base edge lies on the same pixels: painting it
        // in the fill colour removes it. Antialiasing is off so that the line covers exactly one
        // row or column and leaves no faint seam.
        painter->setPen(QPen(t.fill, 0));
        painter->drawLine(t.baseLine());
        return;
    }

    painter->setPen(t.outline);
    painter->setBrush(t.header);
    const double bottom = top + 0.5 + H - 1;
    if (end) {
        QPainterPath path(QPointF(x1, top + 0.5));
        path.lineTo(x1 + W - 6, top + 0.5);
        // The 12 by 12 box gives a corner radius of 6. Starting at 90 degrees and sweeping by -90
        // runs clockwise from the top edge to the right edge.
        path.arcTo(QRectF(x1 + W - 12, top + 0.5, 12, 12), 90, -90);
        path.lineTo(x1 + W, bottom);
        path.lineTo(x1, bottom);
        path.closeSubpath();
        painter->drawPath(path);
    } else if (beginning) {
        QPainterPath path(QPointF(x1 + 0.5, bottom));
        path.lineTo(x1 + 0.5, top + 0.5 + 6);
        path.arcTo(QRectF(x1 + 0.5, top + 0.5, 12, 12), 180, -90);
        path.lineTo(x1 + W, top + 0.5);
        path.lineTo(x1 + W, bottom);
        painter->drawPath(path);
    } else {
        // The outline of these tabs is an open path, so the background is filled first and the
        // brush then switched off. With a brush, the path would be closed by a straight line for
        // filling.
        painter->fillRect(QRectF(x1, top + 1, W, H - 2), t.header);
        painter->setBrush(Qt::NoBrush);
        const double edge = prefTab ? top : top + 0.5;
        QPainterPath path;
        // The edge facing the current tab is left open: a tab to its right has a rounded top right
        // corner and no left edge, a tab to its left is the mirror image.
        if (t.rightOfCurrent) {
            path.moveTo(x1, edge);
            path.lineTo(x1 + W - 6, edge);
            path.arcTo(QRectF(x1 + W - 12, edge, 12, 12), 90, -90);
            path.lineTo(x1 + W, bottom);
        } else {
            path.moveTo(x1 + W, edge);
            path.lineTo(x1 + 6, edge);
            path.arcTo(QRectF(x1, edge, 12, 12), 90, 90);
            path.lineTo(x1, bottom);
        }
        painter->drawPath(path);
    }
}

// Document tabs and dock panel tabs.
void drawDocumentTab(const ModernDarkShadow& style, const TabShape& t, bool tabDoc, const QWidget* bar,
                     QPainter* painter)
{
    const auto position = t.tab->position;
    const double x1 = t.x1;
    const double top = t.top;
    const double W = t.W;
    const double H = t.H;
    const double v = top - 0.2;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(t.outline);

    if (t.tab->state & QStyle::State_Selected) {
        const double radius = style.scaled(6);
        QPainterPath shape;
        if (position != QStyleOptionTab::Beginning) {
            const QRectF B(x1 + 0.5, v, W - 1, H + 0.7);
            shape = roundedPath(B, radius);
            // The base corners are squared, as in drawPanelTab, but a bar without TabDoc always
            // squares the lower half, whatever its side. A document tab with index 0 that is not
            // marked as first, such as a lone one, also gets a square left half, which leaves only
            // its top right corner round.
            if (!tabDoc)
                shape = shape.united(rectPath(lowerHalf(B)));
            else if (t.indexUnderCentre != 0)
                shape = shape.united(rectPath(baseHalf(B, t.side)));
            else
                shape = shape.united(rectPath(leftHalf(B))).united(rectPath(lowerHalf(B)));
        } else {
            const QRectF Q(x1 - 0.5, v, W, H - 0.3);
            const double inner = style.scaled(4);
            const double corner = style.scaled(8);
            // The rectangle starting at inner squares both right corners, and the other two fill
            // in the lower left, so only the top left corner is still undecided. Inside a floating
            // dock it stays round; elsewhere the last rectangle reaches to the left edge and
            // squares it as well.
            shape = roundedPath(Q, radius)
                        .united(rectPath(QRectF(Q.left() + inner, Q.top(), Q.width() - inner, Q.height())))
                        .united(rectPath(QRectF(Q.left(), Q.top() + corner, Q.width() / 2, Q.height() - corner)))
                        .united(rectPath(lowerHalf(Q)));
            if (insideFloatingDock(bar)) {
                // The outer corner follows the floating dock's rounded frame.
                QPainterPath circle;
                circle.addEllipse(QRectF(Q.left(), Q.top(), 2 * corner, 2 * corner));
                shape = shape.united(circle);
            } else {
                shape = shape.united(rectPath(QRectF(Q.left(), Q.top(), Q.width() - style.scaled(6), Q.height())));
            }
        }
        painter->setBrush(t.fill);
        painter->drawPath(shape.simplified());
        painter->setRenderHint(QPainter::Antialiasing, false);
        // Drawn last and without antialiasing, so that the fill colour covers the border between
        // tab and page cleanly.
        painter->setPen(QPen(t.fill, 0));
        painter->drawLine(t.joinLine());
        return;
    }

    painter->setBrush(Qt::NoBrush);
    const double edge = top + 0.5;
    const double left = x1 + 0.5;
    const double right = t.x2 + 0.5;
    const double bottom = t.y2 + 0.5;
    QPainterPath path;
    // The last tab takes this branch even when it lies left of the current one. The left side is
    // open, since the neighbour's shape ends there.
    if (position == QStyleOptionTab::End || t.rightOfCurrent) {
        path.moveTo(x1 - 0.5, edge);
        path.lineTo(right - 6, edge);
        path.arcTo(QRectF(right - 12, edge, 12, 12), 90, -90);
        path.lineTo(right, bottom);
    } else if (position == QStyleOptionTab::Beginning) {
        path.moveTo(left, bottom);
        path.lineTo(left, edge + 6);
        path.arcTo(QRectF(left, edge, 12, 12), 180, -90);
        path.lineTo(right, edge);
        path.lineTo(right, bottom);
    } else {
        path.moveTo(left, bottom);
        path.lineTo(left, edge + 6);
        path.arcTo(QRectF(left, edge, 12, 12), 180, -90);
    }
    painter->drawPath(path);
}

void drawTabShape(const ModernDarkShadow& style, const QStyleOption* option, QPainter* painter,
                  const QWidget* widget)
{
    // The cast gives null for a null option or one of another type, so nothing is drawn in those
    // cases.
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab || tab->version < 3)
        return;
    const auto* bar = qobject_cast<const QTabBar*>(widget);
    const QWidget* owner = widget ? widget->parentWidget() : nullptr;

    TabShape t;
    t.tab = tab;
    t.side = tabSide(tab->shape);
    t.outline = tab->palette.color(QPalette::Active, QPalette::Midlight);
    t.header = style.ownExtendedColor(ActiveTabHeaderColor, QColor());
    // The bar animates "ActiveTabColor" to make the current tab blink.
    const QVariant active = widget ? widget->property("ActiveTabColor") : QVariant();
    // A property that is missing, cannot be converted or holds an invalid colour all end in an
    // invalid QColor here. The tab then falls back to its normal background colour.
    const QColor activeColour = active.isValid() && active.canConvert<QColor>() ? active.value<QColor>() : QColor();
    t.fill = activeColour.isValid() ? activeColour : style.ownExtendedColor(TabRealBackgroundColor, QColor());
    // This and the PrefTab, AllTabs and TabDoc switches are read from the tab bar's parent, not
    // from the bar. Setting them on the bar itself has no effect here.
    t.rawDialogTabs = boolProperty(owner, "rawDialogTabs");

    // One pixel is given up on the side toward the page, which leaves a free row or column for
    // joinLine. The local copy is trimmed; the hit test below still uses the untouched option
    // rectangle.
    QRect r = tab->rect;
    switch (t.side) {
    case TabSide::North:
        r.setBottom(r.bottom() - 1);
        break;
    case TabSide::South:
        r.setTop(r.top() + 1);
        break;
    case TabSide::West:
        r.setRight(r.right() - 1);
        break;
    case TabSide::East:
        r.setLeft(r.left() + 1);
        break;
    }
    t.x1 = r.left();
    t.top = r.top();
    t.x2 = r.right();
    t.y2 = r.bottom();
    t.W = r.width();
    t.H = r.height();
    if (bar) {
        // The option does not carry the tab's index, so it is found by asking the bar which tab
        // lies under the centre. With no current tab, currentIndex() is -1 and every tab that is
        // found counts as right of the current one.
        t.indexUnderCentre = bar->tabAt(tab->rect.center());
        t.rightOfCurrent = t.indexUnderCentre > bar->currentIndex();
    }

    PainterStateGuard guard(painter, true);
    const bool prefTab = boolProperty(owner, "PrefTab");
    // PrefTab is passed on because it also shifts some edges by half a pixel; AllTabs alone
    // selects the same look without that shift.
    if (prefTab || boolProperty(owner, "AllTabs"))
        drawPanelTab(style, t, prefTab, painter);
    else
        drawDocumentTab(style, t, boolProperty(owner, "TabDoc"), widget, painter);
}

// --- the program's own elements ----------------------------------------------

void drawToolPalette(const ModernDarkShadow& style, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget)
{
    if (!option || option->version < 1)
        return;
    const double appScale = scaleFactor();
    if (widget) {
        // The guard is confined to this block, so its scope is over before the handle is drawn
        // further down. The background follows the widget's contents rectangle, not the option's,
        // and is skipped without a widget.
        PainterStateGuard guard(painter, true);
        const QColor colour = style.ownExtendedColor(ToolBarBackground, option->palette.color(QPalette::Window));
        QRect contents = widget->contentsRect();
        // The lowest strip stays unpainted: one pixel at a scale of 1 or 1.5, two pixels at 2.
        contents.setHeight(contents.height() - truncToInt(appScale));
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(colour);
        painter->setBrush(colour);
        if (insideFloatingDock(widget)) {
            const double radius = 8 * appScale;
            painter->drawRoundedRect(QRectF(contents), radius, radius);
        } else {
            painter->drawRect(QRectF(contents));
        }
    }
    // The handle flag is a field of the palette's own record.
    if (option->type != QStyleOption::SO_Default)
        return;
    // static_cast checks nothing at run time. Whoever draws this element with an option of type
    // SO_Default must pass a ToolPaletteStyleOption, as movable is read from it right away.
    const auto* palette = static_cast<const GUI::ToolPaletteStyleOption*>(option);
    if (!palette->movable)
        return;
    const QRect handle = style.proxy()->subElementRect(QStyle::SE_ToolBarHandle, palette, widget);
    if (!handle.isValid())
        return;
    // The caller's option stays as it was: the handle is drawn from a copy.
    GUI::ToolPaletteStyleOption handleOption(*palette);
    handleOption.rect = handle;
    style.proxy()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &handleOption, painter, widget);
}

void drawPopupPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    // Right and bottom keep 4 pixels free for the shadow. A widget of 200 by 100 gives a panel of
    // 196 by 96, measured from the widget's corner and not from the option's rectangle. Both
    // pointers are used unchecked; drawCustom tests them beforehand.
    const QRect r(0, 0, widget->width() - 4, widget->height() - 4);
    PainterStateGuard guard(painter, true);
    // The shadow goes first so that the panel covers the part of it lying underneath.
    GUI::drawSoftShadow(painter, r, 4, 6, 0.3);
    const QPalette& pal = option->palette;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(pal.color(QPalette::Midlight));
    painter->setBrush(pal.color(boolProperty(widget, "NewsWidgetsContainer") ? QPalette::Window : QPalette::Base));
    painter->drawRoundedRect(QRectF(0.5, 0.5, r.width() - 1, r.height() - 1), 6, 6);
}

void drawStyledTab(const StyledTabStyleOption* tab, QPainter* painter, const QWidget* widget)
{
    const double appScale = scaleFactor();
    const QRect& r = tab->rect;
    const QPalette& pal = widget->palette();
    PainterStateGuard guard(painter, true);
    painter->fillRect(r, pal.color(QPalette::Window));
    const int e = roundToInt(appScale);
    // Half the pen width. Running the path this far inside the rectangle keeps the whole stroke
    // within it, for thicker pens at larger scales too.
    const double k = e / 2.0;
    const double w = r.width();
    const double h = r.height();
    const double corner = 5 * appScale;
    // The path is built from (0, 0), so the painter is moved to the tab's corner. The same offset
    // is taken back before the text, which is placed with r in the original coordinates.
    painter->translate(r.topLeft());
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPen solid(pal.color(QPalette::Mid), e, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter->setPen(solid);
    painter->setBrush(pal.color(QPalette::Base));

    // With a scale of 1 and a tab of 100 by 30, the path starts at (0.5, 29.5), steps to x = 1.5
    // and rises to y = 5.5. It then rounds into the top edge, comes down at x = 98.5 and ends at
    // (99.5, 29.5). The short feet at both ends continue the base line of the neighbours.
    QPainterPath outline(QPointF(k, h - k));
    outline.lineTo(e + k, h - k);
    outline.lineTo(e + k, corner + k);
    outline.arcTo(QRectF(e + k, k, 2 * corner, 2 * corner), 180, -90);
    outline.lineTo(w - e - k - corner, k);
    outline.arcTo(QRectF(w - e - k - 2 * corner, k, 2 * corner, 2 * corner), 90, -90);
    outline.lineTo(w - e - k, h - k);
    outline.lineTo(w - k, h - k);
    outline.setFillRule(Qt::WindingFill);

    const QLineF bottomLine(QPointF(k, h - k), QPointF(w - k, h - k));
    // The path is not closed, so a checked tab has no line at its base and opens downward. An
    // unchecked one gets the full base line instead, with a dashed outline above it if asked for.
    // The solid pen is restored in between so that the base line is not dashed.
    if (tab->checked) {
        painter->drawPath(outline);
    } else {
        if (tab->outline) {
            QPen dashed = solid;
            dashed.setStyle(Qt::DashLine);
            painter->setPen(dashed);
            painter->drawPath(outline);
            painter->setPen(solid);
        }
        painter->drawLine(bottomLine);
    }
    painter->translate(-r.topLeft());
    painter->setRenderHint(QPainter::Antialiasing, false);

    QFont font = tab->font;
    font.setWeight(tab->checked ? 75 : 50);
    painter->setFont(font);
    // The function gets no style object, so the text goes through the application's style. Its
    // colour comes from the widget's palette, while the enabled state and the text come from the
    // option.
    QApplication::style()->drawItemText(painter, r, Qt::AlignCenter, pal, tab->enabled, tab->text,
                                        QPalette::ButtonText);
}

void drawCustom(const ModernDarkShadow& style, quint32 number, const QStyleOption* option, QPainter* painter,
                const QWidget* widget)
{
    switch (number) {
    case kToolPalette:
        drawToolPalette(style, option, painter, widget);
        return;
    case kPopupPanel:
        if (option && widget)
            drawPopupPanel(option, painter, widget);
        return;
    case kStyledTab: {
        // The cast only proves that this is a tool button option. The further step to
        // StyledTabStyleOption relies on the caller passing that record with this element number.
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (button && button->version >= 1 && widget)
            drawStyledTab(static_cast<const StyledTabStyleOption*>(button), painter, widget);
        return;
    }
    default:
        return;
    }
}

} // namespace

// Elements are sorted before anything else happens: what is not drawn here goes to ModernStyle
// with its arguments unchanged. The rest is passed on to the free functions above, each of which
// checks the type of its own option.
void ModernDarkShadow::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // The modern style runs the same fake-disabled treatment for what it
    // draws itself.
    if (!handledHere(element)) {
        ModernStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A named object, so that it lives until the function returns and spans all the drawing calls
    // below. It is created after the hand-over to ModernStyle, so the treatment is not applied
    // twice.
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    switch (element) {
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        // These scroll bars have no arrow buttons.
        return;
    case CE_ScrollBarSlider:
        drawScrollBarSlider(*this, option, painter, widget);
        return;
    case CE_ComboBoxLabel:
        drawComboBoxLabel(*this, option, painter, widget);
        return;
    case CE_MenuItem:
        drawMenuItem(*this, option, painter, widget);
        return;
    case CE_TabBarTabShape:
        drawTabShape(*this, option, painter, widget);
        return;
    default:
        // handledHere has let through only the three custom numbers besides the cases above, so no
        // unknown element arrives here.
        drawCustom(*this, customNumber(element), option, painter, widget);
        return;
    }
}

} // namespace Ilvex::Style
