// The modern style's control elements, including the program's tool
// palette, popup panel, colour button and styled tab.

#include "style/base/CustomElements.h"
#include "style/modern/ModernDrawing.h"
#include "style/modern/ModernStyle.h"

#include "style/ExtendedColor.h"
#include "style/SoftShadow.h"
#include "style/StyleOptions.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <optional>

namespace Ilvex::Style {

namespace {

// A checked control counts the same as a pressed one here. The push-button label uses this to
// shift its contents, and the scroll-bar slider uses it to pick the stronger of its two hover
// tints.
bool sunkenOrOn(const QStyleOption* option)
{
    return option->state & (QStyle::State_Sunken | QStyle::State_On);
}

// Reads a flag from the parent, because header sections and tab labels are drawn with the header
// or tab bar as their widget while the flag sits on what contains it. No widget means false.
bool parentBoolProperty(const QWidget* widget, const char* name)
{
    return widget && boolProperty(widget->parentWidget(), name);
}

// Mnemonic flags: the underline is hidden unless the style asks for it.
int mnemonicFlags(const QStyle* style, const QStyleOption* option, const QWidget* widget)
{
    int flags = Qt::TextShowMnemonic;
    // The hide flag is added to the show flag rather than replacing it. Qt then still removes the
    // ampersand from the text and merely leaves out the underline.
    if (!style->styleHint(QStyle::SH_UnderlineShortcut, option, widget))
        flags |= Qt::TextHideMnemonic;
    return flags;
}

// Gives null for a record of another kind or one older than version 3. The three tab functions
// below test for that first and then draw nothing.
const QStyleOptionTab* tabOption(const QStyleOption* option)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    return tab && tab->version >= 3 ? tab : nullptr;
}

QSize pixmapSize(const QPixmap& pixmap)
{
    // A pixmap made for a dense screen holds more pixels than its size on screen: 48 pixels at
    // ratio 1.5 give 32. A ratio of zero or less counts as 1, which avoids a division by zero.
    // Fractions are cut off, so 33 pixels at ratio 2 give 16.
    const qreal ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    return QSize(truncToInt(pixmap.width() / ratio), truncToInt(pixmap.height() / ratio));
}

// Lays out icon and text as one centred group, then moves both by the pressed shift and takes the
// menu indicator's width off the text. The horizontal alignment flag is chosen late: centred
// without an icon, left-aligned after the icon has fixed where the text starts.
void drawPushButtonLabel(const IlvexStyle& style, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget)
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return;
    const QRect& r = button->rect;
    const QStyle::State state = button->state;
    const bool enabled = state & QStyle::State_Enabled;
    QRect textRect = r;
    textRect.setTop(r.top() - 1);
    int flags = Qt::AlignVCenter | mnemonicFlags(style.proxy(), button, widget);
    // Word wrap has to be in the flags before the text is measured below, since the measured width
    // places the icon.
    if (widgetShape(widget) == QLatin1String("PushWrapText"))
        flags |= Qt::TextWordWrap;
    const bool pressed = sunkenOrOn(button);
    const int shiftX = pressed ? style.proxy()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, button, widget) : 0;
    const int shiftY = pressed ? style.proxy()->pixelMetric(QStyle::PM_ButtonShiftVertical, button, widget) : 0;

    if (button->icon.isNull()) {
        flags |= Qt::AlignHCenter;
    } else {
        QIcon::Mode mode = (state & QStyle::State_HasFocus) ? QIcon::Active : QIcon::Normal;
        // Disabled is tested last so that it wins over focus.
        if (!enabled)
            mode = QIcon::Disabled;
        const QIcon::State iconState = (state & QStyle::State_On) ? QIcon::On : QIcon::Off;
        const QPixmap pixmap = button->icon.pixmap(windowHandleOf(widget), button->iconSize, mode, iconState);
        const QSize size = pixmapSize(pixmap);
        // The icon and the text are centred together, 5 pixels apart.
        int label = size.width();
        if (!button->text.isEmpty())
            label += button->fontMetrics.boundingRect(r, flags, button->text).width() + 5;
        // With a button 100 wide at left 0, a 16 pixel icon and 40 pixels of text, the group is 16
        // + 40 + 5 = 61 wide. The icon then starts at (100 - 61) / 2 = 19 and the text at 19 + 16
        // + 5 = 40.
        QRect iconRect(r.left() + (r.right() + 1 - r.left() - label) / 2, r.top() + (r.height() - size.height()) / 2,
                       size.width(), size.height());
        // The position is worked out for left-to-right and mirrored inside the button. The text
        // rectangle is then cut from the mirrored icon, so this has to come before the branch
        // below.
        iconRect = QStyle::visualRect(button->direction, r, iconRect);
        if (button->direction == Qt::RightToLeft)
            textRect.setRight(iconRect.left() - 4);
        else
            textRect.setLeft(iconRect.left() + iconRect.width() + 5);
        flags |= Qt::AlignLeft;
        painter->drawPixmap(iconRect.translated(shiftX, shiftY), pixmap);
    }
    // The shift comes after the text rectangle is final and uses the same offsets as the pixmap,
    // so icon and text move together when the button is pressed.
    textRect.translate(shiftX, shiftY);
    if (button->features & QStyleOptionButton::HasMenu) {
        const int indicator = style.proxy()->pixelMetric(QStyle::PM_MenuButtonIndicator, button, widget);
        if (button->direction == Qt::RightToLeft)
            textRect.setLeft(textRect.left() + indicator);
        else
            textRect.setRight(textRect.right() - indicator);
    }
    // A disabled button is never lit, whatever hover or pressed bits its state still carries.
    const bool lit = enabled && (state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On));
    style.proxy()->drawItemText(painter, textRect, flags, button->palette, enabled, button->text,
                                lit ? QPalette::HighlightedText : QPalette::ButtonText);
}

// Draws shape and label through the proxy, so a proxy style can replace either part. A selected
// tab gets a bold font on the painter for both calls. That font is put back by hand at the end, as
// this function uses no state guard.
void drawTabBarTab(const ModernStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const QStyleOptionTab* tab = tabOption(option);
    if (!tab)
        return;
    if (!(tab->state & QStyle::State_Selected)) {
        style.proxy()->drawControl(QStyle::CE_TabBarTabShape, tab, painter, widget);
        style.proxy()->drawControl(QStyle::CE_TabBarTabLabel, tab, painter, widget);
        return;
    }
    const QFont font = painter->font();
    QFont bold = font;
    bold.setWeight(75);
    painter->setFont(bold);
    if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
        // Bold text is wider than the text the tab bar elided, so the full text is fetched again
        // from the bar and elided with the bold metrics to the width of the text area. The change
        // goes into a copy because the caller's option is const.
        QStyleOptionTab copy(*tab);
        const int width = style.proxy()->subElementRect(QStyle::SE_TabBarTabText, tab, widget).width();
        copy.text = QFontMetrics(bold).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(), width,
                                                  Qt::TextShowMnemonic);
        style.proxy()->drawControl(QStyle::CE_TabBarTabShape, &copy, painter, widget);
        style.proxy()->drawControl(QStyle::CE_TabBarTabLabel, &copy, painter, widget);
    } else {
        style.proxy()->drawControl(QStyle::CE_TabBarTabShape, tab, painter, widget);
        style.proxy()->drawControl(QStyle::CE_TabBarTabLabel, tab, painter, widget);
    }
    painter->setFont(font);
}

// Paints the tab in two passes: an antialiased outline with its fill, then a crisp one-pixel line
// on the side toward the pane. The second pass depends on the first, as it paints over the
// outline's pane-side border.
void drawTabBarTabShape(const ModernStyle& style, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget)
{
    const QStyleOptionTab* tab = tabOption(option);
    if (!tab)
        return;
    const QPalette& pal = tab->palette;
    const bool selected = tab->state & QStyle::State_Selected;
    const QColor lineHighlight = style.ownExtendedColor(TabLineHighlight, pal.color(QPalette::Dark));
    const QColor border
        = selected ? lineHighlight : style.ownExtendedColor(TabLineShadow, pal.color(QPalette::Light));
    QColor fill;
    if (selected) {
        fill = style.ownExtendedColor(ActiveTabHeaderColor, pal.color(QPalette::Dark));
        if (widget) {
            // A valid ActiveTabColor property on the widget takes the place of the style's own
            // colour for the selected tab. It affects the fill and, through it, the edge line at
            // the end, but not the border.
            const QVariant active = widget->property("ActiveTabColor");
            if (active.isValid())
                fill = active.value<QColor>();
        }
    } else {
        fill = style.ownExtendedColor(TabShadow, pal.color(QPalette::Mid));
    }

    PainterStateGuard guard(painter, true);
    // The clip cuts off the overlap pixel added below. A top tab over columns 0 to 79 gets a shape
    // reaching column 80, so its right border falls outside and the left border of the next tab
    // serves as the divider. The last tab has no neighbour and keeps its own right border inside
    // the clip.
    painter->setClipRect(tab->rect, Qt::IntersectClip);
    // Each tab overlaps its neighbour by one pixel, except the last, and
    // stops one pixel short of the pane.
    const bool last = tab->position == QStyleOptionTab::End;
    const int overlap = last ? 0 : 1;
    const TabSide side = tabSide(tab->shape);
    QRect d = tab->rect;
    switch (side) {
    case TabSide::North:
        d.adjust(0, 0, overlap, -1);
        break;
    case TabSide::South:
        d.adjust(0, 1, overlap, 0);
        break;
    case TabSide::West:
        d.adjust(0, 0, -1, overlap);
        break;
    case TabSide::East:
        d.adjust(1, 0, 0, overlap);
        break;
    }

    // Only the two outer corners are round: the half toward the pane is
    // squared off by a plain rectangle.
    const QRectF outline = QRectF(d).adjusted(0.5, 0.5, -0.5, -0.5);
    QRectF paneHalf = outline;
    switch (side) {
    case TabSide::North:
        paneHalf.setTop(outline.center().y());
        break;
    case TabSide::South:
        paneHalf.setBottom(outline.center().y());
        break;
    case TabSide::West:
        paneHalf.setLeft(outline.center().x());
        break;
    case TabSide::East:
        paneHalf.setRight(outline.center().x());
        break;
    }
    const double radius = style.scaled(4);
    QPainterPath rounded;
    rounded.addRoundedRect(outline, radius, radius);
    QPainterPath square;
    square.addRect(paneHalf);
    // Joining the shapes first gives a single contour. Drawing them one after the other would
    // leave the border of the plain rectangle running across the middle of the tab.
    QPainterPath path = rounded.united(square);
    path.setFillRule(Qt::WindingFill);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(border);
    painter->setBrush(fill);
    painter->drawPath(path);

    // The pane-side edge: the selected tab opens into the pane.
    painter->setRenderHint(QPainter::Antialiasing, false);
    QLine edge;
    switch (side) {
    case TabSide::North:
        edge = QLine(d.left(), d.bottom(), d.right(), d.bottom());
        break;
    case TabSide::South:
        edge = QLine(d.left(), d.top(), d.right(), d.top());
        break;
    case TabSide::West:
        edge = QLine(d.right(), d.top(), d.right(), d.bottom());
        break;
    case TabSide::East:
        edge = QLine(d.left(), d.top(), d.left(), d.bottom());
        break;
    }
    if (selected) {
        const bool horizontal = edge.dy() == 0;
        // The selected tab's line is drawn in the fill colour, which wipes out the border toward
        // the pane. It is one pixel shorter at both ends so that the side borders still reach down
        // to the pane.
        edge = horizontal ? QLine(edge.x1() + 1, edge.y1(), edge.x2() - 1, edge.y2())
                          : QLine(edge.x1(), edge.y1() + 1, edge.x2(), edge.y2() - 1);
        painter->setPen(QPen(fill, 0));
    } else {
        // An unselected tab gets the highlight line here, the same colour as the selected tab's
        // border, so the line along the pane runs on from tab to tab and opens at the selected
        // one.
        painter->setPen(QPen(lineHighlight, 0));
    }
    painter->drawLine(edge);
}

// Side tabs are drawn by turning the painter and then using the rectangles from tabLayout in the
// turned system. The text and icon code below therefore needs no cases of its own for the four
// sides.
void drawTabBarTabLabel(const ModernStyle& style, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget)
{
    const QStyleOptionTab* tab = tabOption(option);
    if (!tab)
        return;
    QStyleOptionTab copy(*tab);
    const QRect& r = copy.rect;
    PainterStateGuard guard(painter, true);
    const TabSide side = tabSide(copy.shape);
    if (side == TabSide::East) {
        // The origin moves to the top right corner before the quarter turn, so x then runs down
        // the tab and y runs toward its left edge. The west case starts at the bottom left corner,
        // and its x runs upwards. Translating after the rotation would move along the turned axes
        // and miss the tab.
        painter->translate(r.right() + 1, r.top());
        painter->rotate(90);
    } else if (side == TabSide::West) {
        painter->translate(r.left(), r.bottom() + 1);
        painter->rotate(-90);
    }
    // The icon size has to be set in the copy before tabLayout is called, as the layout is
    // computed from that copy and the pixmap is fetched with the same size.
    if (widget && parentBoolProperty(widget, "rawDialogTabs"))
        copy.iconSize = QSize(style.scaledTrunc(32), style.scaledTrunc(24));
    QRect textRect;
    QRect iconRect;
    style.tabLayout(&copy, widget, &textRect, &iconRect);
    const bool enabled = copy.state & QStyle::State_Enabled;
    const bool selected = copy.state & QStyle::State_Selected;
    if (!copy.icon.isNull()) {
        const QPixmap pixmap = copy.icon.pixmap(windowHandleOf(widget), copy.iconSize,
                                                enabled ? QIcon::Normal : QIcon::Disabled,
                                                selected ? QIcon::On : QIcon::Off);
        painter->drawPixmap(iconRect.topLeft(), pixmap);
    }
    // The text is centred vertically, so moving the top up by 3 raises it by about half of that.
    textRect.setTop(textRect.top() - 3);
    style.proxy()->drawItemText(painter, textRect, Qt::AlignCenter | mnemonicFlags(style.proxy(), &copy, widget),
                                copy.palette, enabled, copy.text,
                                selected ? QPalette::HighlightedText : QPalette::WindowText);
}

// Draws a separator as a line at mid height, after an optional caption. It changes font and pen
// without restoring them and relies on the guard held by drawMenuItem.
void drawMenuSeparator(const ModernStyle& style, const QStyleOptionMenuItem* item, QPainter* painter,
                       const QWidget* widget)
{
    const QRect& r = item->rect;
    const QPalette& pal = item->palette;
    painter->fillRect(r, pal.color(QPalette::Window).lighter(103));
    const int m = style.scaledTrunc(5);
    int after = 0;
    if (!item->text.isEmpty()) {
        const QRect textRect(QPoint(r.left() + m, r.top()), QPoint(r.right() - m, r.bottom()));
        painter->setFont(item->font);
        style.proxy()->drawItemText(painter, QStyle::visualRect(item->direction, r, textRect),
                                    Qt::AlignLeft | Qt::AlignVCenter | mnemonicFlags(style.proxy(), item, widget),
                                    pal, item->state & QStyle::State_Enabled, item->text, QPalette::ButtonText);
        // The gap covers the caption's width plus one margin; without a caption it stays 0 and the
        // line takes the full row.
        after = QFontMetrics(item->font).horizontalAdvance(item->text) + m;
    }
    const int y = (r.top() + r.bottom()) / 2;
    painter->setPen(style.ownExtendedColor(MenuAndComboboxSplittersColor, QColor()));
    // Mirrored for right-to-left: the text side is on the right.
    if (item->direction == Qt::RightToLeft)
        painter->drawLine(r.left() + m - 2, y, r.right() - m - after, y);
    else
        painter->drawLine(r.left() + m + after, y, r.right() - m + 2, y);
}

// Paints a row from back to front: background, check mark or frame, icon, text with shortcut,
// submenu arrow. Rectangles are computed for left-to-right and passed through visualRect, so one
// set of sums serves both directions.
void drawMenuItem(const ModernStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    PainterStateGuard guard(painter, true);
    const QPalette& pal = item->palette;
    painter->setPen(pal.color(QPalette::ButtonText));
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        drawMenuSeparator(style, item, painter, widget);
        return;
    }
    const QRect& r = item->rect;
    const Qt::LayoutDirection direction = item->direction;
    const bool enabled = item->state & QStyle::State_Enabled;
    const bool selected = item->state & QStyle::State_Selected;
    // A disabled item under the cursor is selected but not highlighted. It keeps the plain
    // background and the normal text colour.
    const bool highlighted = selected && enabled;
    painter->fillRect(r, highlighted ? style.ownExtendedColor(MenuItemHighlight, pal.color(QPalette::Dark))
                                     : pal.color(QPalette::Window).lighter(103));

    const QString shape = widgetShape(widget);
    const bool toolLike = isToolLookShape(shape);
    const int smallIcon = style.proxy()->pixelMetric(QStyle::PM_SmallIconSize, item, widget);
    const int toolColumn = std::max(item->maxIconWidth - style.scaledTrunc(4), smallIcon);
    // The width of the icon column also decides where the text starts. With a widest icon of 24,
    // small icons of 16 and a scale of 1, a tool-look menu gets max(24 - 4, 16) = 20, other menus
    // max(24, 14) = 24.
    const int column = toolLike ? toolColumn : std::max(item->maxIconWidth, style.scaledTrunc(14));
    const bool checkable = item->checkType != QStyleOptionMenuItem::NotCheckable;
    const bool checked = checkable && item->checked;
    const bool hasIcon = !item->icon.isNull();

    // This runs for unchecked items too. The copy carries the checked flag along, so the primitive
    // can tell the two apart.
    if (checkable && !hasIcon) {
        QStyleOptionMenuItem check(*item);
        const int side = style.scaledTrunc(12);
        check.rect = QStyle::visualRect(direction, r, QRect(r.left() + style.scaledTrunc(2),
                                                            r.top() + (r.height() - side) / 2, side, side));
        // The highlight is handed to the primitive as hover, so the mark can be drawn to suit the
        // highlighted row.
        if (highlighted)
            check.state |= QStyle::State_MouseOver;
        // Naming the base class calls its version directly, past any override in ModernStyle and
        // past the proxy.
        style.IlvexStyle::drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &check, painter, widget);
    }
    // An item with an icon has no room for a check mark, so its checked state shows as a frame
    // behind the icon. It has to be painted before the icon or it would cover it.
    if (checked && hasIcon) {
        PainterStateGuard frameGuard(painter, false);
        const int q = toolLike ? toolColumn : item->maxIconWidth;
        // The square is as wide as the icon column and may be taller than the row. The
        // intersection with the row keeps it from spilling onto the neighbouring items.
        const QRect square
            = QStyle::visualRect(direction, r, QRect(r.left(), r.top() + (r.height() - q) / 2, q, q)) & r;
        const QColor window = pal.color(QPalette::Window);
        const QColor highlight = style.ownExtendedColor(ToolButtonHighlight, pal.color(QPalette::Dark));
        QColor brush = mixColors(window, highlight, 85);
        // Half transparent on a selected row, so the row's highlight shows through the frame's
        // fill.
        brush.setAlphaF(selected ? 0.5 : 1.0);
        painter->setPen(mixColors(window, highlight, 40));
        painter->setBrush(brush);
        const int inset = style.scaledTrunc(1);
        painter->drawRect(square.adjusted(inset, inset, -inset, -inset));
    }
    if (hasIcon) {
        QIcon::Mode mode = selected ? QIcon::Active : QIcon::Normal;
        if (!enabled)
            mode = QIcon::Disabled;
        const QPixmap pixmap = item->icon.pixmap(windowHandleOf(widget), QSize(smallIcon, smallIcon), mode,
                                                 checked ? QIcon::On : QIcon::Off);
        QRect pixmapRect(QPoint(0, 0), pixmapSize(pixmap));
        // The returned pixmap can be smaller than the size asked for, so it is centred in the
        // column by its real size instead of being placed at a corner.
        pixmapRect.moveCenter(QStyle::visualRect(direction, r, QRect(r.left(), r.top(), column, r.height())).center());
        painter->drawPixmap(pixmapRect.topLeft(), pixmap);
    }

    if (!item->text.isEmpty()) {
        painter->setPen(highlighted ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText));
        // In a row from 0 to 199 with a tab width of 50, a column of 24 and a scale of 1, the text
        // runs from 27 to 199 - 50 - 15 + 1 = 135. The shortcut then starts at 139 and may use the
        // rest of the row.
        const QRect textRect(
            QPoint(r.left() + truncToInt(style.scaled(3) + column), r.top() + style.scaledTrunc(2)),
            QPoint(r.right() - item->tabWidth - style.scaledTrunc(15) + 1, r.bottom() - style.scaledTrunc(2)));
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | mnemonicFlags(style.proxy(), item, widget);
        QString text = item->text;
        painter->setFont(item->font);
        // Qt puts the shortcut into the item's text behind a tab character. The part after it is
        // drawn in its own column and then cut off, so the main text below holds just the label.
        const int tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            const QRect shortcut(QPoint(textRect.right() + 4, textRect.top()), QPoint(r.right(), textRect.bottom()));
            painter->drawText(QStyle::visualRect(direction, r, shortcut), flags, text.mid(tab + 1));
            text = text.left(tab);
        }
        // The bold weight for a default item is set after the shortcut was drawn, so the shortcut
        // stays in the normal weight.
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setWeight(75);
        painter->setFont(font);
        painter->drawText(QStyle::visualRect(direction, r, textRect), flags, text);
    }

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow is a square a little under half the row's height: a 22 pixel row gives 9. It
        // is centred vertically and ends 3 pixels short of the right edge, mirrored for
        // right-to-left along with the arrow's direction.
        const int d = (r.height() - 4) / 2;
        QStyleOptionMenuItem arrow(*item);
        arrow.rect = QStyle::visualRect(
            direction, r, QRect(QPoint(r.right() - d - 3, r.top() + (r.height() - d) / 2), QSize(d, d)));
        style.proxy()->drawPrimitive(direction == Qt::RightToLeft ? QStyle::PE_IndicatorArrowLeft
                                                                   : QStyle::PE_IndicatorArrowRight,
                                     &arrow, painter, widget);
    }
}

// The background needs no more than a plain option, so it is painted before the cast. An option
// that is not a menu item record still gets its background but no text.
void drawMenuBarItem(const ModernStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    if (!option)
        return;
    PainterStateGuard guard(painter, true);
    const QRect& r = option->rect;
    const QPalette& pal = option->palette;
    const QStyle::State state = option->state;
    const bool selected = state & QStyle::State_Selected;
    const bool enabled = state & QStyle::State_Enabled;
    if (selected && enabled) {
        const double radius = style.scaled(4);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(pal.color(QPalette::Highlight));
        painter->setBrush(pal.color(QPalette::Highlight));
        painter->drawRoundedRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1), radius, radius);
        painter->setRenderHint(QPainter::Antialiasing, false);
    } else {
        painter->fillRect(r, pal.color(QPalette::Window));
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const bool lit = (selected && enabled) || (state & (QStyle::State_Sunken | QStyle::State_On | QStyle::State_MouseOver));
    painter->setPen(lit ? style.ownExtendedColor(TabSelectedTextColor, QColor()) : pal.color(QPalette::Text));
    const int m = style.scaledTrunc(5);
    painter->drawText(QRect(QPoint(r.left() + m, r.top()), QPoint(r.right() - m, r.bottom())),
                      Qt::AlignLeft | Qt::AlignVCenter | mnemonicFlags(style.proxy(), item, widget), item->text);
}

// Neighbouring sections share a border: the rectangle starts one pixel before the section and
// lands on the last column, or row, of the one before. Drawing stays inside the section on the far
// side.
void drawHeaderSection(const ModernStyle& style, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget)
{
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (!header)
        return;
    PainterStateGuard guard(painter, false);
    const QColor base = style.ownExtendedColor(WindowBase, QColor());
    const QColor border = style.ownExtendedColor(WindowBorder, QColor());
    const QRect& o = header->rect;
    const bool vertical = header->orientation == Qt::Vertical;
    // A horizontal header with a single section has no neighbour to share a border with, so its
    // left line stays inside.
    const int b = !vertical && header->position != QStyleOptionHeader::OnlyOneSection ? 1 : 0;
    const int v = vertical ? 1 : 0;
    // Without antialiasing, drawRect reaches one pixel past the rectangle's right and bottom. For
    // a section from 0 to 99 the rectangle ends at 98, so the line falls on column 99. With the
    // shift its left line falls on column -1, the last column of the previous section.
    const QRect r(QPoint(o.left() - b, o.top() - v), QPoint(o.right() - 1, o.bottom() - 1));
    painter->setBrush(base);
    if (parentBoolProperty(widget, "noDownBorder")) {
        // With this flag the frame is drawn in the fill colour and so disappears. The two lines
        // that follow put back just the bottom and right borders, and must come after the fill or
        // it would cover them.
        painter->setPen(base);
        painter->drawRect(r);
        painter->setPen(border);
        painter->drawLine(r.left(), r.bottom() + 1, r.right(), r.bottom() + 1);
        painter->drawLine(o.right(), o.top(), o.right(), o.bottom());
        return;
    }
    painter->setPen(border);
    painter->drawRect(r);
    // A second frame one pixel inside the first makes the border two pixels thick. On a horizontal
    // section from 0 to 99 the inner lines fall on columns 0 and 98, beside the outer ones on -1
    // and 99.
    painter->drawRect(QRect(QPoint(o.left() + 1 - b, vertical ? o.top() : o.top() + 1),
                            QPoint(o.right() - 2, o.bottom() - 2)));
}

// Draws the slider as a capsule, inset by 2 pixels along the bar and 1 across it. The border
// properties on the widget drop the inset across the bar on one side, so the slider may touch that
// edge.
void drawScrollBarSlider(const ModernStyle& style, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget)
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return;
    const QStyle::State state = slider->state;
    QColor brush = style.ownExtendedColor(ScrollSliderColor, QColor());
    // Pressing changes the colour just while the cursor is over the slider. A drag that leaves it
    // goes back to the base colour.
    if (state & QStyle::State_MouseOver)
        brush = brush.lighter(sunkenOrOn(slider) ? 120 : 110);
    const QRect& r = slider->rect;
    int left;
    int right;
    int top;
    int bottom;
    if (slider->orientation == Qt::Horizontal) {
        left = r.left() + 2;
        right = r.right() - 2;
        top = r.top() + 1;
        bottom = boolProperty(widget, "noDownBorder") ? r.bottom() : r.bottom() - 1;
    } else {
        left = boolProperty(widget, "noScrollLeftBorder") ? r.left() : r.left() + 1;
        right = boolProperty(widget, "noScrollRightBorder") ? r.right() : r.right() - 1;
        top = r.top() + 2;
        bottom = r.bottom() - 2;
    }
    // In a vertical bar 10 pixels wide, left is 1 and right is 8, so the capsule runs from 1.5 to
    // 8.5. The one-pixel pen then fills columns 1 to 8 exactly.
    const QRectF capsule = QRectF(left, top, double(right) - left, double(bottom) - top).translated(0.5, 0.5);
    // Half the shorter side turns the ends into full half circles, whichever way the bar runs.
    const double radius = std::min(capsule.width(), capsule.height()) / 2;
    PainterStateGuard guard(painter, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(style.ownExtendedColor(SliderFrame, slider->palette.color(QPalette::Active, QPalette::Mid)));
    painter->setBrush(brush);
    painter->drawRoundedRect(capsule, radius, radius);
}

// Draws the icon first, then takes its box out of the edit area and puts the text into what is
// left. The clip set at the start holds for both, so neither can run into the arrow button.
void drawComboBoxLabel(const ModernStyle& style, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget)
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (!combo)
        return;
    PainterStateGuard guard(painter, true);
    QRect edit = style.proxy()->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxEditField, widget);
    painter->setClipRect(edit, Qt::IntersectClip);
    if (!combo->currentIcon.isNull()) {
        const QIcon::Mode mode = (combo->state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap = combo->currentIcon.pixmap(windowHandleOf(widget), combo->iconSize, mode);
        const int boxWidth = combo->iconSize.width() + 4;
        const QRect box = QStyle::visualRect(combo->direction, edit,
                                             QRect(edit.left(), edit.top(), boxWidth, edit.height()));
        // In an editable box the text field does not cover the strip under the icon, so the strip
        // is filled here.
        if (combo->editable)
            painter->fillRect(box, combo->palette.color(QPalette::Window));
        QRect pixmapRect(QPoint(0, 0), pixmapSize(pixmap));
        pixmapRect.moveCenter(box.center());
        painter->drawPixmap(pixmapRect.topLeft(), pixmap);
        const QRect old = edit;
        if (combo->direction == Qt::RightToLeft)
            edit.translate(-boxWidth, 0);
        else
            edit.translate(boxWidth, 0);
        // The area is moved by the width of the icon box and then cut back to where it was. With
        // an area from 0 to 99 and a 16 pixel icon the box is 20, the moved area runs from 20 to
        // 119, and 20 to 99 remains.
        edit &= old;
    }
    // An editable box shows its text in its own line edit, and drawing it here too would double
    // it. Under 9 pixels there is no useful room for text.
    if (combo->editable || edit.width() < 9)
        return;
    const QStyle::State state = combo->state;
    const bool lit = (state & QStyle::State_Enabled)
        && (state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On));
    painter->setPen(lit ? style.ownExtendedColor(TabSelectedTextColor, QColor())
                        : combo->palette.color(QPalette::ButtonText));
    const bool leftAlign = boolProperty(widget, "leftTextAlign");
    const QFontMetrics metrics = widget ? widget->fontMetrics() : combo->fontMetrics;
    // An empty box shows the widget's PlaceholderText property, centred and in the disabled text
    // colour. This replaces the pen chosen above, so a placeholder does not light up on hover.
    // Without a widget, or with an empty property, nothing is drawn.
    if (combo->currentText.isEmpty()) {
        const QString placeholder = widget ? widget->property("PlaceholderText").toString() : QString();
        if (placeholder.isEmpty())
            return;
        painter->setPen(combo->palette.color(QPalette::Disabled, QPalette::WindowText));
        painter->drawText(edit.translated(1, 0), Qt::AlignCenter, placeholder);
        return;
    }
    const QRect textRect = edit.translated(leftAlign ? 5 : 1, 0);
    const QString text = metrics.elidedText(combo->currentText, Qt::ElideRight, edit.width());
    painter->drawText(textRect, (leftAlign ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, text);
}

// Selected items show their icon as it is: the Selected pixmaps of the copy
// are its Normal ones.
QIcon untintedIcon(const QIcon& icon)
{
    // QIcon shares its data until one side changes, so adding pixmaps to the copy leaves the
    // caller's icon as it was.
    QIcon copy = icon;
    for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
        // An icon that reports no sizes adds nothing, and the copy then behaves like the original.
        const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, state);
        for (const QSize& size : sizes)
            copy.addPixmap(icon.pixmap(size, QIcon::Normal, state), QIcon::Selected, state);
    }
    return copy;
}

// Draws a frame by its shape. Shapes with a shadow use Qt's shade helpers, plain ones a line in a
// single colour. That colour comes from the Active group, so frames look the same in an inactive
// window.
void drawShapedFrame(const ModernStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (!frame || frame->version < 3)
        return;
    // Line widths are scaled unless the widget sets this property, which lets it give widths in
    // final pixels.
    const bool ignoreScale = boolProperty(widget, "IgnoreScale");
    const int lineWidth = ignoreScale ? frame->lineWidth : style.scaledRound(frame->lineWidth);
    const int midLineWidth = ignoreScale ? frame->midLineWidth : style.scaledRound(frame->midLineWidth);
    const QPalette& pal = frame->palette;
    const QColor foreground = pal.color(QPalette::Active, QPalette::Midlight);
    const QRect& r = frame->rect;
    const bool sunken = frame->state & QStyle::State_Sunken;
    const bool shaded = frame->state & (QStyle::State_Sunken | QStyle::State_Raised);
    PainterStateGuard guard(painter, true);
    switch (frame->frameShape) {
    case QFrame::Box:
        if (shaded)
            qDrawShadeRect(painter, r, pal, sunken, lineWidth, midLineWidth);
        else
            qDrawPlainRect(painter, r, foreground, lineWidth);
        return;
    case QFrame::Panel: {
        const QString shape = widgetShape(widget);
        const bool fill = shape == QLatin1String("RoundedFill");
        const bool fillBack = shape == QLatin1String("RoundedFillBack");
        if (fill || fillBack || shape == QLatin1String("RoundedBox")) {
            const int shadow = sunken ? 0x30 : (frame->state & QStyle::State_Raised) ? 0x20 : 0x10;
            const QBrush brush = pal.brush(fill ? QPalette::Midlight : QPalette::Window);
            // A null brush draws the outline alone, which is the RoundedBox case. The other two
            // shapes pass the address of the local brush, which is needed just for the length of
            // the call.
            qDrawStylePanel(painter, r, pal, shadow, lineWidth, (fill || fillBack) ? &brush : nullptr,
                            style.scaledRound(6));
        } else if (shaded) {
            qDrawShadePanel(painter, r, pal, sunken, lineWidth);
        } else {
            qDrawPlainRect(painter, r, foreground, lineWidth);
        }
        return;
    }
    case QFrame::WinPanel:
        if (shaded)
            qDrawWinPanel(painter, r, pal, sunken);
        else
            qDrawPlainRect(painter, r, foreground, lineWidth);
        return;
    case QFrame::StyledPanel:
        // The widget's own style is asked first, so a style set on that one widget draws its
        // panel. The proxy is the fallback when there is no widget.
        if (widget)
            widget->style()->drawPrimitive(QStyle::PE_Frame, frame, painter, widget);
        else
            style.proxy()->drawPrimitive(QStyle::PE_Frame, frame, painter, widget);
        return;
    case QFrame::HLine:
    case QFrame::VLine: {
        const bool horizontal = frame->frameShape == QFrame::HLine;
        if (boolProperty(widget, "Crutch")) {
            // This variant uses the unscaled line width and a fixed place one pixel in from the
            // top or left, not the middle of the rectangle.
            painter->setPen(QPen(foreground, frame->lineWidth));
            if (horizontal)
                painter->drawLine(r.left(), r.top() + 1, r.right() + 1, r.top() + 1);
            else
                painter->drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom() + 1);
            return;
        }
        QPoint p1;
        QPoint p2;
        if (horizontal) {
            // The line is centred across the rectangle: a height of 5 puts it 2 pixels below the
            // top.
            p1 = QPoint(r.left(), r.top() + r.height() / 2);
            p2 = QPoint(r.left() + r.width(), p1.y());
        } else {
            p1 = QPoint(r.left() + r.width() / 2, r.top());
            p2 = QPoint(p1.x(), r.top() + r.height());
        }
        if (shaded) {
            qDrawShadeLine(painter, p1, p2, pal, sunken, lineWidth, midLineWidth);
        } else if (!boolProperty(widget, "needToHide")) {
            painter->setPen(QPen(foreground, lineWidth));
            painter->drawLine(p1, p2);
        }
        return;
    }
    // Any other shape, such as no frame at all, leaves the painter untouched.
    default:
        return;
    }
}

// Draws the background and then, for a movable palette, its handle. The background needs the
// widget for its contents rectangle; the handle depends on the option, so it can be drawn without
// a widget.
void drawToolPalette(const ModernStyle& style, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget)
{
    if (!option || option->version < 1)
        return;
    if (widget) {
        PainterStateGuard guard(painter, true);
        QRect contents = widget->contentsRect();
        contents.setBottom(contents.bottom() - truncToInt(5 * scaleFactor()));
        const QColor window = option->palette.color(QPalette::Active, QPalette::Window);
        QPainterPath path;
        path.addRoundedRect(QRectF(contents), 4, 4);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(window);
        painter->setBrush(window);
        painter->drawPath(path);
    }
    // The handle flag is a field of the palette's own record.
    if (option->type != QStyleOption::SO_Default)
        return;
    const auto* palette = static_cast<const GUI::ToolPaletteStyleOption*>(option);
    if (!palette->movable)
        return;
    // An invalid rectangle means there is no place for the handle, so it is left out.
    const QRect handle = style.subElementRect(QStyle::SE_ToolBarHandle, palette, widget);
    if (!handle.isValid())
        return;
    // The caller's option stays as it was: the handle is drawn from a full
    // copy.
    GUI::ToolPaletteStyleOption handleOption(*palette);
    handleOption.rect = handle;
    style.drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &handleOption, painter, widget);
}

// The widget is read without a check; drawCustom calls this just when there is one.
void drawPopupPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    Q_UNUSED(option);
    // Leaves 4 pixels free at the right and bottom for the shadow. A widget 200 wide gives a panel
    // over columns 0 to 195, with 196 to 199 left over.
    const QRect panel(QPoint(0, 0), QPoint(widget->width() - 5, widget->height() - 5));
    PainterStateGuard guard(painter, true);
    // The shadow goes first so that the panel covers the part of it that lies underneath.
    GUI::drawSoftShadow(painter, panel, 4, 6, 0.3);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(extendedColor(WindowBorder, QColor()));
    painter->setBrush(extendedColor(ViewportBackground, QColor()));
    painter->drawRoundedRect(QRectF(panel).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// Fills the swatch, frames it and, while blinking, adds a dashed mark inside. Both looks choose
// their fill in the same order: disabled first, then the stored colour, then a pattern standing
// for no colour.
void drawColorButton(const IlvexStyle& style, const ColorButtonStyleOption* button, QPainter* painter,
                     const QWidget* widget)
{
    const double appScale = scaleFactor();
    const int p = roundToInt(appScale);
    const double radius = 4 * appScale;
    const QRectF swatch(button->swatchRect);
    const QPalette& pal = button->palette;
    const bool disabled = !widget->isEnabled();
    // The stored colour's alpha tells whether there is a colour to show.
    const bool hasColour = button->alpha != 0;
    PainterStateGuard guard(painter, true);
    painter->setRenderHint(QPainter::Antialiasing, true);

    if (button->skinned) {
        QBrush brush;
        if (disabled)
            brush = pal.brush(QPalette::Window);
        else if (hasColour)
            brush = QBrush(button->color);
        else
            brush = QBrush(style.emptyPatternPixmap(0));
        painter->setBrush(brush);
        painter->setPen(QPen(pal.color(QPalette::Active, QPalette::Mid), p));
        const double inset = 1.5 * p;
        painter->drawRoundedRect(swatch.adjusted(inset, inset, -inset, -inset), radius, radius);
        // The frame is drawn after the fill so that it covers the fill's outer edge. With keyboard
        // focus it is 2 pixels wide at any scale, otherwise it follows the scale.
        const bool focus = button->state & QStyle::State_HasFocus;
        const int width = focus ? 2 : p;
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(focus ? extendedColor(OnKeyBoardFocusColor, QColor())
                                   : extendedColor(SpinBoxFrameColor, QColor()),
                             width));
        // Half the pen's width inwards keeps the whole stroke inside the swatch: a 2 pixel pen is
        // moved in by 1.
        const double half = width / 2.0;
        painter->drawRoundedRect(swatch.adjusted(half, half, -half, -half), radius + width, radius + width);
    } else {
        painter->setPen(QPen(disabled ? Qt::gray : Qt::black, p));
        painter->setBrush(Qt::NoBrush);
        const double half = p / 2.0;
        const QRectF outer = swatch.adjusted(half, half, -half, -half);
        painter->drawRoundedRect(outer, radius, radius);
        if (disabled)
            painter->setBrush(pal.brush(QPalette::Window));
        else if (hasColour)
            painter->setBrush(button->color);
        else
            painter->setBrush(QBrush(Qt::gray, Qt::DiagCrossPattern));
        // The inner shape keeps the pen of the outer frame, so it gets an outline of its own 2
        // pixels inside the first.
        painter->drawRoundedRect(outer.adjusted(2, 2, -2, -2), radius, radius);
    }

    if (button->blinking) {
        const double inset = 2 * p + 0.5;
        // The mark lies further in, so its corners are tighter. At a scale of 1 the radius is 4 -
        // (0.5 + 0.5) = 3 and the inset is 2.5.
        const double markRadius = radius - (p / 2.0 + 0.5);
        const QRectF mark = swatch.adjusted(inset, inset, -inset, -inset);
        painter->setBrush(Qt::NoBrush);
        // A solid white line goes under the dashes, so the gaps show white and the mark stands out
        // on dark and light colours alike.
        painter->setPen(Qt::white);
        painter->drawRoundedRect(mark, markRadius, markRadius);
        QPen dashes = button->pen;
        // The caller's phase shifts the dash pattern along the line, so repainting with a changing
        // phase makes the dashes move. The pen is a copy, and the option keeps its own offset.
        dashes.setDashOffset(button->phase);
        painter->setPen(dashes);
        painter->drawRoundedRect(mark, markRadius, markRadius);
    }
}

// Draws the tab in coordinates relative to its own corner, then moves the origin back for the
// text. A checked tab has a solid outline open at the bottom. An unchecked one has a bottom line,
// and above it a dashed outline if the option asks for one.
void drawStyledTab(const StyledTabStyleOption* tab, QPainter* painter, const QWidget* widget)
{
    const double appScale = scaleFactor();
    const int p = roundToInt(appScale);
    const QRect& r = tab->rect;
    const QPalette& pal = widget->palette();
    painter->fillRect(r, pal.color(QPalette::Window));
    const double W = r.width();
    const double H = r.height();
    const double q = p / 2.0;
    const double x = 1.5 * p;
    const double arc = 10 * appScale;
    PainterStateGuard guard(painter, true);
    painter->translate(r.topLeft());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    const QColor line = extendedColor(TabLineHighlight, pal.color(QPalette::Dark));
    const QPen solid(line, p, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    if (tab->checked || tab->outline) {
        // At a scale of 1 and a size of 100 by 30, the path starts at (0.5, 29.5), steps to x 1.5
        // and climbs to y 5.5. The first arc ends at (6.5, 0.5), the second runs from (93.5, 0.5)
        // to (98.5, 5.5), and the path then drops and steps out to 99.5. The arcTo calls add the
        // straight top edge themselves.
        QPainterPath outline(QPointF(q, H - q));
        outline.lineTo(x, H - q);
        outline.lineTo(x, 5 * appScale + q);
        outline.arcTo(QRectF(x, q, arc, arc), 180, -90);
        outline.arcTo(QRectF(W - x - arc, q, arc, arc), 90, -90);
        outline.lineTo(W - x, H - q);
        outline.lineTo(W - q, H - q);
        QPen pen = solid;
        if (!tab->checked)
            pen.setStyle(Qt::DashLine);
        painter->setPen(pen);
        painter->drawPath(outline);
    }
    // The bottom line is left out for the checked tab, so it opens into what lies below it.
    if (!tab->checked) {
        painter->setPen(solid);
        painter->drawLine(QPointF(q, H - q), QPointF(W - q, H - q));
    }
    // The text is placed with the tab's full rectangle, so the shift to its corner has to be
    // undone first. Otherwise the offset would count twice.
    painter->translate(-r.topLeft());
    QFont font = tab->font;
    font.setWeight(tab->checked ? 75 : 50);
    painter->setFont(font);
    QApplication::style()->drawItemText(painter, r, Qt::AlignCenter, pal, tab->enabled, tab->text,
                                        QPalette::ButtonText);
}

// The tool-button records of the colour button and the styled tab.
template <typename Option>
const Option* toolButtonOption(const QStyleOption* option)
{
    if (!qstyleoption_cast<const QStyleOptionToolButton*>(option))
        return nullptr;
    return static_cast<const Option*>(option);
}

// Draws one of the program's own elements 1 to 4; false for any other.
bool drawCustom(const ModernStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                QPainter* painter, const QWidget* widget)
{
    // The custom numbers lie above 0x7fffffff: count them as unsigned.
    const quint32 number = static_cast<quint32>(element) - static_cast<quint32>(QStyle::CE_CustomBase);
    switch (number) {
    case kToolPalette:
        drawToolPalette(style, option, painter, widget);
        return true;
    case kPopupPanel:
        if (widget)
            drawPopupPanel(option, painter, widget);
        // True is returned even when a missing widget or a wrong record kept anything from being
        // drawn. The element is the program's own, so there is no point in passing it on to the
        // base style.
        return true;
    case kColorButton:
        if (const auto* button = toolButtonOption<ColorButtonStyleOption>(option); button && widget)
            drawColorButton(style, button, painter, widget);
        return true;
    case kStyledTab:
        if (const auto* tab = toolButtonOption<StyledTabStyleOption>(option); tab && widget)
            drawStyledTab(tab, painter, widget);
        return true;
    default:
        return false;
    }
}

} // namespace

void ModernStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    // Built before any drawing and kept alive for the whole call, since the item view case further
    // down still asks whether it is active.
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    // Custom numbers are not values of the enumeration, so they are dealt with before the switch
    // over the standard elements.
    if (drawCustom(*this, element, option, painter, widget))
        return;
    switch (element) {
    case CE_PushButtonLabel:
        drawPushButtonLabel(*this, option, painter, widget);
        return;
    case CE_TabBarTab:
        drawTabBarTab(*this, option, painter, widget);
        return;
    case CE_TabBarTabShape:
        drawTabBarTabShape(*this, option, painter, widget);
        return;
    case CE_TabBarTabLabel:
        drawTabBarTabLabel(*this, option, painter, widget);
        return;
    case CE_MenuItem:
        drawMenuItem(*this, option, painter, widget);
        return;
    case CE_MenuBarItem:
        drawMenuBarItem(*this, option, painter, widget);
        return;
    case CE_HeaderSection:
        drawHeaderSection(*this, option, painter, widget);
        return;
    case CE_HeaderLabel:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            const int align = parentBoolProperty(widget, "noDownBorder") ? Qt::AlignLeft : Qt::AlignCenter;
            painter->drawText(QRectF(header->rect), align, header->text);
        }
        return;
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        // Returning instead of breaking keeps the base style from drawing the two arrow buttons,
        // so the scroll bar shows none.
        return;
    case CE_ScrollBarSlider:
        drawScrollBarSlider(*this, option, painter, widget);
        return;
    case CE_ComboBoxLabel:
        drawComboBoxLabel(*this, option, painter, widget);
        return;
    case CE_ItemViewItem: {
        // An item view would otherwise repaint its item from the widget's
        // own, really disabled, state.
        const QWidget* owner = fakeDisabled.active() ? nullptr : widget;
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        // The copy and its extra pixmaps are made just for items that have an icon; others go to
        // Qt with the caller's option.
        if (item && item->version >= 4 && !item->icon.isNull()) {
            QStyleOptionViewItem copy(*item);
            copy.icon = untintedIcon(item->icon);
            // Calls Qt's common style directly and so skips the IlvexStyle version of this
            // element, unlike the default path at the end.
            QCommonStyle::drawControl(element, &copy, painter, owner);
            return;
        }
        QCommonStyle::drawControl(element, option, painter, owner);
        return;
    }
    case CE_ShapedFrame:
        drawShapedFrame(*this, option, painter, widget);
        return;
    default:
        break;
    }
    // Reached by the elements without a case above; those with a case have returned by now, even
    // if their option was of the wrong kind.
    IlvexStyle::drawControl(element, option, painter, widget);
}

} // namespace Ilvex::Style
