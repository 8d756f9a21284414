// Control elements of the base style: the entry rules, buttons, tabs, the
// progress bar and menus. Bars, frames and grips, and the program's own
// control elements, have files of their own.

#include "style/base/IlvexStyle.h"

#include "style/ExtendedColor.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QMainWindow>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <optional>

namespace Ilvex::Style {

namespace {

// The tab code divides on this test. For a rounded shape drawTabBarTabShape paints nothing and the
// selected tab keeps the painter's font, while a triangular one gets a filled outline and a
// heavier font when selected.
bool isTriangular(QTabBar::Shape shape)
{
    return shape == QTabBar::TriangularNorth || shape == QTabBar::TriangularSouth || shape == QTabBar::TriangularWest
        || shape == QTabBar::TriangularEast;
}

// True where the text runs along the height of the tab. The label painter turns its coordinates
// for these shapes and tabTextAndIconRects swaps width and height to match, so both must go by
// this same test.
bool isVerticalTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
        || shape == QTabBar::TriangularEast;
}

bool isEastTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedEast || shape == QTabBar::TriangularEast;
}

// The width a tab button takes beside the text: the margin alone without a
// button, else the button's extent along the tab plus a margin each side.
int tabButtonSpace(const QSize& button, bool vertical, int margin)
{
    // A default QSize is -1 by -1, so an unset button ends up here as well as an empty one. With a
    // margin of 4, a 16 by 16 button takes 16 + 2 * 4 = 24.
    if (button.width() < 1 || button.height() < 1)
        return margin;
    return (vertical ? button.height() : button.width()) + 2 * margin;
}

bool sunkenOrOn(const QStyleOption* option)
{
    return option->state & (QStyle::State_Sunken | QStyle::State_On);
}

void drawPushButtonBevel(const IlvexStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return;
    const QStyle::State state = button->state;
    // Only a flat, enabled button that is hovered and neither pressed nor checked gets this
    // translucent fill. It goes down before the base bevel, so whatever the base style draws lies
    // on top of it.
    if ((button->features & QStyleOptionButton::Flat) && (state & QStyle::State_Enabled)
        && (state & QStyle::State_MouseOver) && !(state & (QStyle::State_Sunken | QStyle::State_On))) {
        QColor fill = button->palette.color(QPalette::Button);
        fill.setAlphaF(0.4);
        painter->fillRect(button->rect.adjusted(0, 0, -1, -1), fill);
    }
    // The qualified call bypasses virtual dispatch. A plain drawControl with this element would
    // come straight back to this function and never end.
    style.BaseStyle::drawControl(QStyle::CE_PushButtonBevel, option, painter, widget);
}

// Lays out icon and text as one centred group. The icon is placed first, the text rectangle is
// then cut back to begin beside it, and room for a menu indicator comes off the end last.
void drawWrapButtonLabel(const IlvexStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return;
    const QRect& r = button->rect;
    int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextWordWrap;
    if (!style.proxy()->styleHint(QStyle::SH_UnderlineShortcut, button, widget))
        flags |= Qt::TextHideMnemonic;
    QRect textRect = r;
    // The pressed offset is worked out once and applied to icon and text alike, so the two move
    // together. It is zero for a button that is neither pressed nor checked.
    const bool pressed = sunkenOrOn(button);
    const int shiftX = pressed ? style.proxy()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, button, widget) : 0;
    const int shiftY = pressed ? style.proxy()->pixelMetric(QStyle::PM_ButtonShiftVertical, button, widget) : 0;

    if (!button->icon.isNull()) {
        QIcon::Mode mode = (button->state & QStyle::State_HasFocus) ? QIcon::Active : QIcon::Normal;
        if (!(button->state & QStyle::State_Enabled))
            mode = QIcon::Disabled;
        const QIcon::State iconState = (button->state & QStyle::State_On) ? QIcon::On : QIcon::Off;
        const QPixmap pixmap = button->icon.pixmap(windowHandleOf(widget), button->iconSize, mode, iconState);
        // The pixmap's size is in device pixels and the layout is in logical ones, so a 32 pixel
        // pixmap with a ratio of 2 counts as 16. A ratio of 0 or less is replaced by 1 to keep the
        // division valid.
        const qreal ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
        const int pw = truncToInt(pixmap.width() / ratio);
        const int ph = truncToInt(pixmap.height() / ratio);
        int labelWidth = pw;
        if (!button->text.isEmpty())
            labelWidth += button->fontMetrics.boundingRect(r, flags, button->text).width() + 4;
        // In a button 100 wide at x 0, a 16 wide icon and a 40 wide text make a group of 16 + 40 +
        // 4 = 60. The icon starts at (100 - 60) / 2 = 20 and the text at 20 + 16 + 4 = 40.
        QRect iconRect(r.x() + (r.width() - labelWidth) / 2, r.y() + (r.height() - ph) / 2, pw, ph);
        iconRect = QStyle::visualRect(button->direction, r, iconRect);
        if (button->direction == Qt::RightToLeft)
            textRect.setRight(iconRect.left() - 4);
        else
            textRect.setLeft(iconRect.left() + iconRect.width() + 4);
        // The group as a whole is already centred. Centring the text again in what is left of the
        // button would pull it away from the icon.
        flags = (flags & ~Qt::AlignHCenter) | Qt::AlignLeft;
        // The icon moves only after the text edge has been taken from it. Moved earlier, it would
        // pass the offset on to textRect, which is then translated by the same amount again.
        iconRect.translate(shiftX, shiftY);
        painter->drawPixmap(iconRect, pixmap);
    }
    textRect.translate(shiftX, shiftY);
    if (button->features & QStyleOptionButton::HasMenu) {
        const int indicator = style.proxy()->pixelMetric(QStyle::PM_MenuButtonIndicator, button, widget);
        if (button->direction == Qt::RightToLeft)
            textRect.setLeft(textRect.left() + indicator);
        else
            textRect.setRight(textRect.right() - indicator);
    }
    style.proxy()->drawItemText(painter, textRect, flags, button->palette, button->state & QStyle::State_Enabled,
        button->text, QPalette::ButtonText);
}

// Splits a tab into shape and label and sends both back through IlvexStyle::drawControl, which
// leads to the two functions below. Only a selected triangular tab takes the longer path with its
// own font.
void drawTabBarTab(const IlvexStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab)
        return;
    if (!isTriangular(tab->shape) || !(tab->state & QStyle::State_Selected)) {
        style.drawControl(QStyle::CE_TabBarTabShape, tab, painter, widget);
        style.drawControl(QStyle::CE_TabBarTabLabel, tab, painter, widget);
        return;
    }
    PainterStateGuard guard(painter, true);
    QFont bold = painter->font();
    bold.setWeight(75);
    // The label is drawn with whatever font the painter holds, since drawTabBarTabLabel sets none.
    // The font therefore has to be in place before either the text is measured or the label is
    // drawn.
    painter->setFont(bold);
    if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
        QStyleOptionTab copy(*tab);
        const int width = style.subElementRect(QStyle::SE_TabBarTabText, tab, widget).width();
        // The heavier font needs more room, so the text is shortened anew to fit it. The bar's
        // full text is used because the option's text may already be shortened, and currentIndex()
        // fits because this branch runs only for the selected tab.
        copy.text = painter->fontMetrics().elidedText(
            bar->tabText(bar->currentIndex()), bar->elideMode(), width, Qt::TextShowMnemonic);
        style.drawControl(QStyle::CE_TabBarTabShape, &copy, painter, widget);
        style.drawControl(QStyle::CE_TabBarTabLabel, &copy, painter, widget);
        return;
    }
    style.drawControl(QStyle::CE_TabBarTabShape, tab, painter, widget);
    style.drawControl(QStyle::CE_TabBarTabLabel, tab, painter, widget);
}

// Fills and outlines a triangular tab, leaving open the side that faces the page. That opening
// comes from the clip: the rectangle is sized so that one of its four lines falls just outside it.
void drawTabBarTabShape(const IlvexStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab || !isTriangular(tab->shape))
        return;
    const QPalette& pal = tab->palette;
    const QColor lineHighlight = style.ownExtendedColor(TabLineHighlight, pal.color(QPalette::Dark));
    const QColor lineShadow = style.ownExtendedColor(TabLineShadow, pal.color(QPalette::Light));
    const QColor tabShadow = style.ownExtendedColor(TabShadow, pal.color(QPalette::Mid));
    QColor selectedFill = pal.color(QPalette::Window);
    if (widget) {
        // property() gives an invalid variant when the widget has no such property, and the
        // palette's window colour then stays in use.
        const QVariant active = widget->property("ActiveTabColor");
        if (active.isValid())
            selectedFill = active.value<QColor>();
    }
    const QString shape = widgetShape(widget);
    const bool edgeShape = shape == QLatin1String("BorderOver") || shape == QLatin1String("BorderNone");
    const bool first = tab->position == QStyleOptionTab::Beginning || tab->position == QStyleOptionTab::OnlyOneTab;
    const bool selected = tab->state & QStyle::State_Selected;

    QRect r = tab->rect;
    if (widget) {
        const auto* tabWidget = qobject_cast<const QTabWidget*>(widget);
        // The widget may be the tab widget itself or a bar placed directly in one, so the parent
        // is tried second. A missing parent is harmless, as qobject_cast turns null into null.
        if (!tabWidget)
            tabWidget = qobject_cast<const QTabWidget*>(widget->parentWidget());
        if (tabWidget) {
            const QMargins margins = tabWidget->contentsMargins();
            // The left margin moves only the first tab, while the top margin lowers each of them.
            r.setLeft(r.left() + (first ? margins.left() : 0));
            r.setTop(r.top() + margins.top());
        }
    }

    PainterStateGuard guard(painter, false);
    if (tab->shape == QTabBar::TriangularNorth)
        r.setBottom(r.bottom() - 1);
    // The clip must be set before r is widened below. For a first tab with an edge shape the left
    // outline then lands one pixel outside the clip and disappears.
    painter->setClipRect(r, Qt::ReplaceClip);

    QRect d;
    if (first && edgeShape && tab->shape == QTabBar::TriangularNorth) {
        r.setLeft(r.left() - 1);
        d = r.adjusted(0, 0, -1, 0);
    } else {
        d = r;
        // With a one pixel pen drawRect reaches one pixel past the rectangle's right and bottom,
        // so a side to be seen is pulled in by 1 and the side to be hidden is not. For a north tab
        // whose r covers rows 0 to 19, the bottom line falls on row 20, outside the clip. South
        // hides its top line, west its right one and east its left one.
        switch (tab->shape) {
        case QTabBar::TriangularNorth:
            d.adjust(0, 0, -1, 0);
            break;
        case QTabBar::TriangularSouth:
            d.adjust(0, -1, -1, -1);
            break;
        case QTabBar::TriangularWest:
            d.adjust(0, 0, 0, -1);
            break;
        default: // TriangularEast
            d.adjust(-1, 0, -1, -1);
            break;
        }
    }
    painter->setPen(selected ? lineHighlight : lineShadow);
    painter->setBrush(selected ? selectedFill : tabShadow);
    painter->drawRect(d);
    // The selected tab stops here, so no line separates it from its page. The others get one more
    // line, placed by tabBarEdge.
    if (selected)
        return;
    painter->setPen(lineHighlight);
    painter->drawLine(tabBarEdge(r, tab->shape, true));
}

// Draws icon and text inside the rectangles from tabTextAndIconRects. For a vertical tab those
// start at 0, 0 with width and height swapped, so the painter is moved and turned first to lay
// them over the real tab.
void drawTabBarTabLabel(const IlvexStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab)
        return;
    const QStyleOptionTab copy(*tab);
    const QRect& r = copy.rect;
    // The guard is filled in only for vertical tabs and lives to the end of the function, so the
    // turn covers both the icon and the text. Horizontal tabs are drawn in the painter's own
    // coordinates.
    std::optional<PainterStateGuard> rotated;
    if (isVerticalTab(copy.shape)) {
        rotated.emplace(painter, true);
        if (isEastTab(copy.shape)) {
            // The origin goes to the top right corner and text reads downwards. The 1 is needed
            // because QRect::right() is the last pixel inside, not the edge beyond it; the same
            // holds for bottom() in the west case, where text reads upwards.
            painter->translate(r.right() + 1, r.top());
            painter->rotate(90);
        } else {
            painter->translate(r.left(), r.bottom() + 1);
            painter->rotate(-90);
        }
    }
    QRect textRect;
    QRect iconRect;
    style.tabTextAndIconRects(&copy, widget, &textRect, &iconRect);
    const bool enabled = copy.state & QStyle::State_Enabled;
    if (!copy.icon.isNull()) {
        const QPixmap pixmap = copy.icon.pixmap(copy.iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
            (copy.state & QStyle::State_Selected) ? QIcon::On : QIcon::Off);
        painter->drawPixmap(iconRect.topLeft(), pixmap);
    }
    int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!style.proxy()->styleHint(QStyle::SH_UnderlineShortcut, &copy, widget))
        flags |= Qt::TextHideMnemonic;
    style.proxy()->drawItemText(painter, textRect, flags, copy.palette, enabled, copy.text, QPalette::WindowText);
}

void drawProgressBarGroove(const QStyleOption* option, QPainter* painter)
{
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (!bar)
        return;
    PainterStateGuard guard(painter, false);
    const QPalette& pal = bar->palette;
    // The palette colours are read from the Active group by name, so they do not change with the
    // state the bar is in.
    painter->setPen(
        mixColors(pal.color(QPalette::Active, QPalette::Midlight), pal.color(QPalette::Active, QPalette::Window), 75));
    painter->setBrush(extendedColor(ProgressBarBackground, pal.color(QPalette::Active, QPalette::Button)));
    painter->drawRect(bar->rect.adjusted(0, 0, -1, -1));
}

// Draws a row of square blocks, always from left to right in its own coordinates. The painter is
// turned beforehand so that left to right becomes the direction the bar fills in, which leaves one
// piece of arithmetic for all the orientations.
void drawProgressBarContents(
    const IlvexStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (!bar)
        return;
    // A range of 0 to 0 is how QProgressBar asks for a busy indicator. It is tested first, since a
    // busy bar has to be drawn even when its progress is -1.
    const bool busy = bar->minimum == 0 && bar->maximum == 0;
    if (!busy && bar->progress == -1)
        return;
    PainterStateGuard guard(painter, true);
    const bool vertical = bar->orientation == Qt::Vertical;
    bool forward = !bar->invertedAppearance;
    // A vertical bar flips once whatever the layout direction is, so right-to-left changes
    // horizontal bars only. An ordinary vertical bar ends up not forward and fills from the bottom
    // up.
    if (vertical || bar->direction == Qt::RightToLeft)
        forward = !forward;
    QRect rect = bar->rect;
    // The turns map the bar's rectangle onto itself wherever it lies, so a
    // bar drawn inside a view's cell stays in that cell.
    const int w = rect.width();
    const int h = rect.height();
    if (vertical) {
        if (forward) {
            // A point (a, b) goes to (2x + w - b, a). For x 10 and w 20, b from 10 to 30 gives 30
            // down to 10, which is the same span of columns, and a growing a moves down the bar.
            painter->translate(2 * rect.x() + w, 0);
            painter->rotate(90);
        } else {
            painter->translate(0, 2 * rect.y() + h);
            painter->rotate(-90);
        }
        rect = QRect(rect.y(), rect.x(), h, w);
    } else if (!forward) {
        painter->translate(2 * rect.x() + w, 2 * rect.y() + h);
        painter->rotate(180);
    }

    const int k = truncToInt(style.scaleFactor());
    // The blocks keep k + 1 pixels away from each edge. At a scale of 1, a bar 100 wide has k = 1,
    // starts 2 pixels in and keeps a length of 100 - 2 - 2 = 96.
    const int innerStart = rect.left() + k + 1;
    const qint64 length = std::max<qint64>(0, qint64(rect.width()) - 2 * qint64(k) - 2);
    const int innerTop = rect.top() + k + 1;
    const int innerBottom = rect.bottom() - k - 1;

    qint64 chunk = 0;
    qint64 start = innerStart;
    if (busy) {
        chunk = style.pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 27), bar, widget);
        const qint64 period = length + chunk;
        // An empty period would make the modulo below divide by zero.
        if (period <= 0)
            return;
        // The second modulo keeps the offset from 0 to period - 1 even for a negative step. With
        // length 96 and chunk 30 the period is 126: step 0 puts the chunk 30 pixels before the
        // inner area, fully hidden, step 125 leaves it on the last pixel, and step 126 begins
        // again.
        start = innerStart + (qint64(style.animationStep()) % period + period) % period - chunk;
    } else {
        // 64-bit, since a range of byte counts times the length leaves int;
        // a range of a single value divides by 1 instead of 0.
        const qint64 range = std::max<qint64>(qint64(bar->maximum) - bar->minimum, 1);
        // Multiplying before dividing keeps the fraction: progress 50 of 0 to 200 over a length of
        // 96 gives 96 * 50 / 200 = 24. The clamp catches progress outside the range.
        chunk = std::clamp<qint64>(length * (qint64(bar->progress) - bar->minimum) / range, 0, length);
    }
    if (chunk < 1)
        return;
    const int side = innerBottom - innerTop + 1;
    // Besides leaving nothing to draw, a side below 1 could keep the loop at the end from moving
    // forward, as its step is side + k.
    if (side < 1)
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(extendedColor(ProgressBarItem, QColor(Qt::gray)));
    // The busy chunk enters and leaves the bar: it never covers the frame.
    const qint64 first = std::max<qint64>(start, innerStart);
    const qint64 last = std::min<qint64>(start + chunk - 1, innerStart + length - 1);
    if (last < first)
        return;
    // The clip gives the fill its exact end, since the loop draws whole squares only. With a chunk
    // of 24, a side of 16 and k = 1, squares start at 0 and 17 and the second is cut after 7
    // pixels. Intersecting keeps a clip already set by the caller.
    painter->setClipRect(QRect(QPoint(int(first), innerTop), QPoint(int(last), innerBottom)), Qt::IntersectClip);
    for (qint64 offset = 0; offset < chunk; offset += side + k)
        painter->drawRect(QRect(int(start + offset), innerTop, side, side));
}

// Draws the text in two colours that change where the fill ends, by painting it whole in one
// colour and then again in the other under a clip. A busy bar has no label.
void drawProgressBarLabel(const QStyleOption* option, QPainter* painter)
{
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (!bar || (bar->minimum == 0 && bar->maximum == 0))
        return;
    PainterStateGuard guard(painter, true);
    QFont font;
    font.setWeight(75);
    painter->setFont(font);
    const QPalette& pal = bar->palette;
    painter->setPen(pal.color(QPalette::Text));
    const bool vertical = bar->orientation == Qt::Vertical;
    QRect rect = bar->rect;
    if (vertical) {
        const int w = rect.width();
        const int h = rect.height();
        // The label's turn follows bottomToTop alone, while the fill's turn follows the appearance
        // flag. The two can run in opposite directions, which farFill below takes into account.
        if (bar->bottomToTop) {
            painter->translate(0, 2 * rect.y() + h);
            painter->rotate(-90);
        } else {
            painter->translate(2 * rect.x() + w, 0);
            painter->rotate(90);
        }
        rect = QRect(rect.y(), rect.x(), h, w);
    }
    const int width = rect.width();
    const double range = std::max(double(qint64(bar->maximum) - bar->minimum), 1.0);
    // Measures the fill along the text's own width: progress 50 of 0 to 200 on a width of 200
    // gives 50. Widening to 64 bits before subtracting keeps a range from a large negative minimum
    // to a large maximum from overflowing.
    const int filled = truncToInt(double(qint64(bar->progress) - bar->minimum) / range * width);
    // True when the fill grows from the right end of the turned rectangle. It has to agree with
    // the direction chosen in drawProgressBarContents: a plain vertical bar fills upwards, so text
    // reading downwards has the fill at its far end.
    const bool farFill = vertical ? bar->invertedAppearance == bar->bottomToTop
                                  : (bar->direction == Qt::RightToLeft) != bar->invertedAppearance;
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignAbsolute;
    const QColor text = pal.color(QPalette::Text);
    const QColor bright = pal.color(QPalette::BrightText);
    // Progress outside the range has no dividing edge within the text, so a single colour serves:
    // the plain one below the minimum, the bright one above the maximum.
    if (filled < 0 || filled > width) {
        painter->setPen(filled < 0 ? text : bright);
        painter->drawText(rect, flags, bar->text);
        return;
    }
    painter->setPen(farFill ? bright : text);
    painter->drawText(rect, flags, bar->text);
    // The second pass covers the left part only. With width 200 and 50 filled from the far end,
    // the left 150 are repainted in the plain colour and the right 50 stay bright. Both passes use
    // the same rectangle and flags, so the letters coincide.
    painter->setClipRect(
        QRect(rect.x(), rect.y(), farFill ? width - filled : filled, rect.height()), Qt::IntersectClip);
    painter->setPen(farFill ? text : bright);
    painter->drawText(rect, flags, bar->text);
}

// Paints from back to front: background, check mark or frame, icon, text, submenu arrow. Positions
// are worked out for left-to-right and passed through visualRect, which mirrors them within the
// item for right-to-left. A separator is finished early.
void drawMenuItem(const IlvexStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    PainterStateGuard guard(painter, false);
    const QPalette& pal = item->palette;
    const QRect& r = item->rect;
    const bool enabled = item->state & QStyle::State_Enabled;
    const QColor background = pal.color(QPalette::Window).lighter(103);
    const bool rightToLeft = item->direction == Qt::RightToLeft;

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(r, background);
        const int m = style.scaledTrunc(5);
        int t = 0;
        if (!item->text.isEmpty()) {
            painter->setFont(item->font);
            style.drawItemText(painter, QRect(QPoint(r.left() + m, r.top()), QPoint(r.right() - m, r.bottom())),
                Qt::AlignLeft | Qt::AlignVCenter, pal, enabled, item->text, QPalette::Text);
            // t is the space the caption takes out of the line. At a scale of 1 a 40 wide caption
            // gives t = 5 + 40 = 45, and the line starts 50 pixels in, 5 past the end of the
            // caption. Without a caption it runs from margin to margin.
            t = m + item->fontMetrics.horizontalAdvance(item->text);
        }
        painter->setPen(mixColors(
            pal.color(QPalette::Disabled, QPalette::Window), pal.color(QPalette::Disabled, QPalette::WindowText), 50));
        const int y = (r.top() + r.bottom()) / 2;
        if (rightToLeft)
            painter->drawLine(r.left() + m, y, r.right() - m - t, y);
        else
            painter->drawLine(r.left() + m + t, y, r.right() - m, y);
        return;
    }

    const QString shape = widgetShape(widget);
    const bool toolLook = isToolLookShape(shape);
    const bool selected = item->state & QStyle::State_Selected;
    // A disabled item can be selected too, but it keeps the plain background and text colour.
    const bool highlighted = selected && enabled;
    painter->fillRect(
        r, highlighted ? style.ownExtendedColor(MenuItemHighlight, pal.color(QPalette::Dark)) : background);

    // This width centres the icon and also sets where the text begins, so items with the same
    // maxIconWidth line up whether or not they have an icon. At a scale of 1 outside the tool look
    // it is at least 14.
    const int column = toolLook ? std::max(item->maxIconWidth - style.scaledTrunc(4),
                           style.pixelMetric(QStyle::PM_SmallIconSize, option, widget))
                                : std::max(item->maxIconWidth, style.scaledTrunc(14));
    const bool checkable = item->checkType != QStyleOptionMenuItem::NotCheckable;
    const bool hasIcon = !item->icon.isNull();

    // An item without an icon shows its state through the check mark primitive. One with an icon
    // uses the column for that icon and shows a checked state as a frame behind it instead.
    if (checkable && !hasIcon) {
        QStyleOptionMenuItem check(*item);
        // At a scale of 1 the side is 13 and the top lies 6 above the middle row, which leaves 6
        // rows on either side of it.
        const int side = truncToInt(12.0 * style.scaleFactor() + 1.0);
        check.rect = QStyle::visualRect(item->direction, r,
            QRect(r.left() + style.scaledTrunc(2), (r.top() + r.bottom()) / 2 - style.scaledTrunc(6), side, side));
        if (highlighted)
            check.state |= QStyle::State_MouseOver;
        style.drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &check, painter, widget);
    }
    if (checkable && item->checked && hasIcon) {
        PainterStateGuard frameGuard(painter, false);
        const int q = toolLook ? column : item->maxIconWidth;
        // Intersecting with r keeps the frame inside the item when the icon width is greater than
        // the item's height.
        const QRect square
            = QStyle::visualRect(item->direction, r, QRect(r.left(), r.top() + (r.height() - q) / 2, q, q)) & r;
        const QColor window = pal.color(QPalette::Window);
        const QColor hl = style.ownExtendedColor(ToolButtonHighlight, pal.color(QPalette::Dark));
        QColor fill = mixColors(window, hl, 85);
        // Half transparent on a selected item, so the background already painted shows through the
        // frame.
        fill.setAlphaF(selected ? 0.5 : 1.0);
        painter->setPen(mixColors(window, hl, 40));
        painter->setBrush(fill);
        const int inset = truncToInt(style.scaleFactor());
        painter->drawRect(square.adjusted(inset, inset, -inset, -inset));
    }
    if (hasIcon) {
        QIcon::Mode mode = selected ? QIcon::Active : QIcon::Normal;
        if (!enabled)
            mode = QIcon::Disabled;
        const int extent = style.pixelMetric(QStyle::PM_SmallIconSize, option, widget);
        const QPixmap pixmap
            = item->icon.pixmap(QSize(extent, extent), mode, (checkable && item->checked) ? QIcon::On : QIcon::Off);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
        const qreal ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
        QRect pixmapRect(0, 0, truncToInt(pixmap.width() / ratio), truncToInt(pixmap.height() / ratio));
        // The icon column is mirrored first and the pixmap centred in the result, so an icon of
        // another size than the column still sits in its middle.
        pixmapRect.moveCenter(
            QStyle::visualRect(item->direction, r, QRect(r.left(), r.top(), column, r.height())).center());
        painter->drawPixmap(pixmapRect.topLeft(), pixmap);
    }
    // Both the shortcut and the label below are drawn with this pen.
    painter->setPen(highlighted ? pal.color(QPalette::HighlightedText) : pal.brush(QPalette::ButtonText).color());

    if (!item->text.isEmpty()) {
        PainterStateGuard textGuard(painter, true);
        // The right edge is also where the shortcut begins. For an item from 0 to 199 at a scale
        // of 1, with a tabWidth of 40, it is 199 - 40 - 15 + 1 = 145, and the shortcut gets 145 to
        // 199.
        const QRect textRect(
            QPoint(r.left() + truncToInt(3.0 * style.scaleFactor() + column), r.top() + style.scaledTrunc(2)),
            QPoint(r.right() - item->tabWidth - style.scaledTrunc(15) + 1, r.bottom() - style.scaledTrunc(2)));
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        if (!style.styleHint(QStyle::SH_UnderlineShortcut, item, widget))
            flags |= Qt::TextHideMnemonic;
        QString text = item->text;
        // The text carries its shortcut after the first tab character. The two parts are drawn
        // separately, and the label is cut before the tab.
        const int tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            const QRect shortcut(QPoint(textRect.right(), textRect.top()), QPoint(r.right(), textRect.bottom()));
            painter->drawText(QStyle::visualRect(item->direction, r, shortcut), flags, text.mid(tab + 1));
            text = text.left(tab);
        }
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setWeight(75);
        painter->setFont(font);
        painter->drawText(QStyle::visualRect(item->direction, r, textRect), flags, text);
    }

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        const int h = r.height();
        const int d = h - 4;
        const int ym = r.top() + h / 2;
        QStyleOptionMenuItem arrow(*item);
        // The arrow's box is a square of half of d. With an item height of 24, d is 20 and the box
        // runs from right - 13 to right - 4 and from ym - 5 to ym + 4, 10 pixels each way.
        arrow.rect = QStyle::visualRect(item->direction, r,
            QRect(QPoint(r.right() - d / 2 - 3, ym - d / 4), QPoint(r.right() - 4, ym - d / 4 + d / 2 - 1)));
        // visualRect moves the box but does not turn the arrow, so the direction has to be chosen
        // here.
        style.drawPrimitive(
            rightToLeft ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight, &arrow, painter, widget);
    }
}

// Paints the item's background, raised or pressed when it is selected and enabled, then leaves the
// rest to the base style.
void drawMenuBarItem(const IlvexStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    // The option is read directly before any cast, so null has to be caught here; the other
    // functions rely on qstyleoption_cast giving null for null.
    if (!option)
        return;
    const QRect& r = option->rect;
    const QPalette& pal = option->palette;
    if (!((option->state & QStyle::State_Selected) && (option->state & QStyle::State_Enabled))) {
        painter->fillRect(r, pal.color(QPalette::Window));
    } else {
        PainterStateGuard guard(painter, false);
        const BaseColors colors = baseColors(pal, widget);
        const QColor button = pal.color(QPalette::Button);
        const bool pressed = sunkenOrOn(option);
        painter->setPen(colors.windowDark);
        painter->setBrush(pal.color(QPalette::Window));
        painter->drawRect(QRect(QPoint(r.left(), r.top()), QPoint(r.right() - 1, r.bottom() - 1)));
        // A raised item has a light top and left and a dark bottom and right. When pressed, both
        // pairs come from the button colour and the top left pair is the darker one, 118 against
        // 114, which makes the item look sunk.
        painter->setPen(pressed ? button.darker(118) : colors.buttonLight);
        painter->drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        painter->drawLine(r.left() + 1, r.top() + 2, r.left() + 1, r.bottom() - 2);
        painter->setPen(pressed ? button.darker(114) : colors.buttonDark.darker(102));
        painter->drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        painter->drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 2);
    }
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        const QStyleOptionMenuItem copy(*item);
        // The background goes first so that the base style's drawing lands on it. The call is
        // qualified because the virtual one would return to this function.
        style.BaseStyle::drawControl(QStyle::CE_MenuBarItem, &copy, painter, widget);
    }
}

} // namespace

// Offers the element to drawBarControl, then to drawCustomControl, and only then to the switch. A
// case that returns replaces the base drawing entirely; one that breaks falls through to it.
void IlvexStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const FakeDisabledAdjustment fakeDisabled(option, widget);
    // An item view would otherwise repaint its item from the widget's own,
    // really disabled, state.
    if (element == CE_ItemViewItem && fakeDisabled.active())
        widget = nullptr;
    if (drawBarControl(element, option, painter, widget) || drawCustomControl(element, option, painter, widget))
        return;
    switch (element) {
    case CE_PushButtonBevel:
        drawPushButtonBevel(*this, option, painter, widget);
        return;
    case CE_PushButtonLabel:
        if (widgetShape(widget) == QLatin1String("PushWrapText")) {
            drawWrapButtonLabel(*this, option, painter, widget);
            return;
        }
        // Other push buttons keep the base style's label; only this widget shape wraps its text.
        break;
    case CE_TabBarTab:
        drawTabBarTab(*this, option, painter, widget);
        return;
    case CE_TabBarTabShape:
        drawTabBarTabShape(*this, option, painter, widget);
        return;
    case CE_TabBarTabLabel:
        drawTabBarTabLabel(*this, option, painter, widget);
        return;
    case CE_ProgressBarGroove:
        drawProgressBarGroove(option, painter);
        return;
    case CE_ProgressBarContents:
        drawProgressBarContents(*this, option, painter, widget);
        return;
    case CE_ProgressBarLabel:
        drawProgressBarLabel(option, painter);
        return;
    case CE_MenuItem:
        drawMenuItem(*this, option, painter, widget);
        return;
    case CE_MenuBarItem:
        drawMenuBarItem(*this, option, painter, widget);
        return;
    case CE_MenuBarEmptyArea:
        // The strip and its bottom line are drawn only for a menu bar directly inside a main
        // window. Elsewhere nothing is painted, as the base style is not asked either.
        if (option && widget && qobject_cast<const QMainWindow*>(widget->parentWidget())) {
            PainterStateGuard guard(painter, false);
            const QRect& r = option->rect;
            painter->fillRect(r, option->palette.color(QPalette::Window));
            painter->setPen(option->palette.color(QPalette::Dark));
            painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        return;
    default:
        break;
    }
    BaseStyle::drawControl(element, option, painter, widget);
}

// Computes where a tab's text and icon go. Horizontal results are in the coordinates of
// option->rect and mirrored for right-to-left; vertical ones are in the turned coordinates that
// drawTabBarTabLabel sets up. Either output pointer may be null, and a tab without an icon gets an
// empty icon rectangle.
void IlvexStyle::tabTextAndIconRects(
    const QStyleOptionTab* option, const QWidget* widget, QRect* textRect, QRect* iconRect) const
{
    if (!option) {
        if (textRect)
            *textRect = QRect();
        if (iconRect)
            *iconRect = QRect();
        return;
    }
    const int vShift = pixelMetric(PM_TabBarTabShiftVertical, option, widget);
    const int hShift = pixelMetric(PM_TabBarTabShiftHorizontal, option, widget);
    const int hSpace = pixelMetric(PM_TabBarTabHSpace, option, widget);
    const int vSpace = pixelMetric(PM_TabBarTabVSpace, option, widget);
    const QTabBar::Shape shape = option->shape;
    const bool vertical = isVerticalTab(shape);
    const bool triangular = isTriangular(shape);
    const bool selected = option->state & State_Selected;
    const bool south = shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;

    QRect t = option->rect;
    if (vertical)
        t = QRect(0, 0, option->rect.height(), option->rect.width());
    const int padding = triangular ? 2 : hSpace / 2;

    // The rectangle grows by half of vSpace at both ends, and the shift moves the top alone, so
    // centred text moves by half the shift. For rows 0 to 23 with vSpace 8 and vShift 2, a north
    // tab gets -2 to 27 and its middle goes from 11.5 to 12.5. South tabs shift the other way.
    int top = t.top() - vSpace / 2;
    if (triangular || !selected)
        top += south ? -vShift : vShift;
    t.setTop(top);
    t.setBottom(t.bottom() + vSpace / 2);
    if (!triangular && selected)
        t.setRight(t.right() - hShift);

    // The qualified name picks the namespace's function; unqualified, the style's member of the
    // same name would hide it.
    const int margin = truncToInt(4.0 * Ilvex::Style::scaleFactor());
    int rightSpace = tabButtonSpace(option->rightButtonSize, vertical, margin);
    int leftSpace = tabButtonSpace(option->leftButtonSize, vertical, margin);

    QRect icon;
    if (!option->icon.isNull()) {
        QSize size = option->iconSize;
        // An unset icon size is invalid, and the small icon metric takes its place.
        if (!size.isValid()) {
            const int extent = pixelMetric(PM_SmallIconSize, option, widget);
            size = QSize(extent, extent);
        }
        // An icon may have nothing as large as the size asked for. Using the real size lets the
        // text start right after what is drawn.
        const QSize actual = option->icon.actualSize(
            size, (option->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled, selected ? QIcon::On : QIcon::Off);
        icon = QRect(t.left() + leftSpace, (t.top() + t.bottom()) / 2 - actual.height() / 2 + 1, actual.width(),
            actual.height());
        // Vertical rectangles are not mirrored, because option->rect is in widget coordinates and
        // these are in turned ones.
        if (!vertical)
            icon = visualRect(option->direction, option->rect, icon);
        leftSpace += margin + actual.width();
    }
    // Padding is a minimum, not an addition. With a margin of 4, a 16 wide icon and no button,
    // leftSpace is 4 + 4 + 16 = 24 and wins over a padding of 12; without the icon it is 4 and the
    // padding decides.
    QRect text(QPoint(t.left() + std::max(padding, leftSpace), t.top()),
        QPoint(t.right() - std::max(padding, rightSpace), t.bottom()));
    if (!vertical)
        text = visualRect(option->direction, option->rect, text);
    if (textRect)
        *textRect = text;
    if (iconRect)
        *iconRect = icon;
}

} // namespace Ilvex::Style
