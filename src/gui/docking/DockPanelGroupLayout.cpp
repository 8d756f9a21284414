/*
 * Keeps parallel lists in step: items_ holds every panel of a group, tabs_ those with a tab in the
 * same order, tab i of the bar stands for tabs_[i], and current_ is an index into tabs_. showTab()
 * and hideTab() settle the lists and current_ before they touch the bar, because the bar's signal
 * runs currentTabChanged() within that call. That slot hides the old content and invalidates;
 * setGeometry() then shows the new content, places the header and stores sizes the user dragged.
 * Resize flags must be added before a geometry pass, which clears them.
 */
#include "gui/docking/DockPanelGroupLayout.h"

#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/TabBar.h"
#include "style/widgets/WidgetUtils.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace Ilvex::GUI {

namespace {

// Equal to Qt's QWIDGETSIZE_MAX, which a widget without a maximum of its own already reports.
// maximumSize() therefore has to clamp its sums: 16777215 plus a header of 24 becomes 16777215
// again.
constexpr int kMaxSize = 0xffffff;

QToolButton* makeTitleButton(QWidget* group, const char* icon)
{
    auto* button = new QToolButton(group);
    button->setAutoRaise(true);
    Style::setButtonSkin(button, icon, "None", QSize());
    // Clears the button's own hidden flag, so that shown() counts it in the header size even
    // before the group is on screen.
    button->show();
    return button;
}

// Tests the widget's own hidden flag and not isVisible(), which is also false while a parent is
// hidden; sizes asked for before the group appears would then leave the buttons out. Null gives
// false, as pinButton_ may be unset.
bool shown(const QWidget* w)
{
    return w && !w->isHidden();
}

} // namespace

// ---------------------------------------------------------------- DockPanelItem

DockPanelItem::DockPanelItem(DockPanel* panel)
    : panel_(panel)
{
}

DockPanelItem::~DockPanelItem() = default;

QWidget* DockPanelItem::content() const
{
    return panel_ ? panel_->widget.data() : nullptr;
}

QSize DockPanelItem::sizeHint() const
{
    const QWidget* w = content();
    if (!w)
        return QSize(0, 0);
    // The size saved from a user resize wins over the widget's present size, but is cut to the
    // maximum of now, which may have changed since the save.
    if (panel_->savedSize)
        return panel_->savedSize->boundedTo(w->maximumSize());
    return w->size();
}

QSize DockPanelItem::minimumSize() const
{
    const QWidget* w = content();
    if (!w)
        return QSize(0, 0);
    const QSize hint = w->minimumSizeHint();
    // An explicit minimum wins over the hint on each axis by itself: a minimum of 120x0 with a
    // hint of 80x40 gives 120x40. A widget with no hint reports -1, which is raised to 0 below.
    const int width = w->minimumWidth() > 0 ? w->minimumWidth() : hint.width();
    const int height = w->minimumHeight() > 0 ? w->minimumHeight() : hint.height();
    return QSize(std::max(width, 0), std::max(height, 0));
}

QSize DockPanelItem::maximumSize() const
{
    const QWidget* w = content();
    return w ? w->maximumSize() : QSize(0, 0);
}

Qt::Orientations DockPanelItem::expandingDirections() const
{
    return Qt::Vertical;
}

void DockPanelItem::setGeometry(const QRect& rect)
{
    if (QWidget* w = content())
        w->setGeometry(rect);
}

QRect DockPanelItem::geometry() const
{
    const QWidget* w = content();
    return w ? w->geometry() : QRect();
}

bool DockPanelItem::isEmpty() const
{
    return content() == nullptr;
}

QWidget* DockPanelItem::widget()
{
    return content();
}

// ---------------------------------------------------------------- DockPanelGroupLayout

DockPanelGroupLayout::DockPanelGroupLayout(DockPanelGroup* group)
    : QLayout(group)
{
    // Makes Qt keep the group's maximum size at maximumSize(), which drops the content height
    // while the group is minimized.
    setSizeConstraint(QLayout::SetMaximumSize);

    closeButton_ = makeTitleButton(group, "Docking/close");
    closeButton_->setEnabled(false);
    connect(closeButton_, &QToolButton::clicked, this, &DockPanelGroupLayout::buttonCloseClick);

    expanderButton_ = makeTitleButton(group, "Docking/expander");
    expanderButton_->setCheckable(true);
    // Checked before the connection is made, so the starting state does not call
    // buttonMinimizeClick() on a half-built layout.
    expanderButton_->setChecked(true);
    connect(expanderButton_, &QToolButton::toggled, this, &DockPanelGroupLayout::buttonMinimizeClick);

    menuButton_ = makeTitleButton(group, "Docking/menu_c");
    menuButton_->setEnabled(false);
    connect(menuButton_, &QToolButton::clicked, this, &DockPanelGroupLayout::buttonMenuClick);

    tabBar_ = new TabBar(group);
    tabBar_->setDrawBase(true);
    tabBar_->setExpanding(false);
    tabBar_->installEventFilter(this);
    tabBar_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    tabBar_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    tabBar_->setUsesScrollButtons(false);
    tabBar_->setElideMode(Qt::ElideRight);
    tabBar_->show();
    QFont bold = tabBar_->font();
    bold.setWeight(QFont::Bold);
    tabBar_->setFont(bold);
    connect(tabBar_, &QTabBar::currentChanged, this, &DockPanelGroupLayout::currentTabChanged);
    connect(tabBar_, &QTabBar::tabMoved, this, &DockPanelGroupLayout::tabMoved);
    connect(tabBar_, &QTabBar::tabCloseRequested, this, &DockPanelGroupLayout::onCloseTab);
}

DockPanelGroupLayout::~DockPanelGroupLayout()
{
    // The items are the layout's to free, whereas the buttons and the bar are children of the
    // group and go with it.
    qDeleteAll(items_);
}

DockPanelGroup* DockPanelGroupLayout::group() const
{
    return static_cast<DockPanelGroup*>(parentWidget());
}

void DockPanelGroupLayout::setPinButton(QToolButton* button)
{
    if (pinButton_ == button)
        return;
    pinButton_ = button;
    if (button) {
        // setParent() hides a button that comes from another parent. It stays out of the header
        // until setGeometry() finds a current panel that is pinnable.
        button->setParent(group());
        button->setCheckable(true);
        connect(button, &QToolButton::toggled, this, &DockPanelGroupLayout::buttonPinnedClick);
    }
    invalidate();
}

int DockPanelGroupLayout::itemIndexOf(const DockPanel* panel) const
{
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i]->panel() == panel)
            return i;
    }
    return -1;
}

DockPanel* DockPanelGroupLayout::panelAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_[index]->panel() : nullptr;
}

DockPanel* DockPanelGroupLayout::tabPanel(int visibleIndex) const
{
    return visibleIndex >= 0 && visibleIndex < tabs_.size() ? tabs_[visibleIndex]->panel() : nullptr;
}

DockPanelItem* DockPanelGroupLayout::currentItem() const
{
    return current_ >= 0 && current_ < tabs_.size() ? tabs_[current_] : nullptr;
}

DockPanel* DockPanelGroupLayout::currentPanel() const
{
    DockPanelItem* item = currentItem();
    return item ? item->panel() : nullptr;
}

bool DockPanelGroupLayout::isMinimized() const
{
    return shown(expanderButton_) && !expanderButton_->isChecked();
}

// The exact opposite of isMinimized(). A hidden expander counts as expanded, so a group cannot
// stay folded with no button to unfold it.
bool DockPanelGroupLayout::isExpanded() const
{
    return expanderButton_->isHidden() || expanderButton_->isChecked();
}

int DockPanelGroupLayout::insertPanel(int index, DockPanel* panel)
{
    auto* item = new DockPanelItem(panel);
    // Positions out of range append: with three items, both -1 and 5 give 3.
    const int at = index < 0 || index > items_.size() ? int(items_.size()) : index;
    items_.insert(at, item);
    if (QWidget* w = panel->widget) {
        // Only the current panel's content may show, so the widget waits hidden until
        // setGeometry() finds it current.
        w->hide();
        w->setParent(group());
    }
    panel->group = group();
    if (panel->widget && panel->visible)
        showTab(panel);
    return at;
}

// Takes the order from items_ and leaves the bar alone, so it fits only where the bar already has
// the new order, as after its tabMoved signal.
void DockPanelGroupLayout::rebuildTabs()
{
    tabs_.clear();
    for (DockPanelItem* item : items_) {
        if (item->panel()->visible && item->panel()->widget)
            tabs_.append(item);
    }
}

// Both settings follow from the number of tabs, so this has to run after tabs_ has changed. The
// bar shows from two tabs on.
void DockPanelGroupLayout::updateTabBarState()
{
    tabBar_->setAttribute(Qt::WA_TransparentForMouseEvents, tabs_.size() == 1);
    tabBar_->setVisible(tabs_.size() > 1);
}

void DockPanelGroupLayout::showTab(DockPanel* panel)
{
    if (!panel->widget)
        return;
    const int index = itemIndexOf(panel);
    if (index < 0)
        return;
    DockPanelItem* added = items_[index];
    if (!tabs_.contains(added)) {
        // Tabs must keep the order of items_, so the new position is the number of tabs before the
        // panel. With items A, B, C and tabs A, C, showing B gives position 1.
        QList<DockPanelItem*> rebuilt;
        int position = -1;
        for (DockPanelItem* item : items_) {
            if (item == added) {
                panel->visible = true;
                position = int(rebuilt.size());
                rebuilt.append(item);
            } else if (tabs_.contains(item)) {
                rebuilt.append(item);
            }
        }
        // Keeps current_ on the same panel when the new tab lands at or before it. With no current
        // panel it is -1, below any position, and stays so.
        if (current_ >= position)
            ++current_;
        // Must be complete before insertTab(), whose signal makes currentTabChanged() look the
        // index up in this list.
        tabs_ = rebuilt;
        // The first tab becomes current through the bar's own signal.
        tabBar_->insertTab(position, panel->icon, panel->text());
    }
    updateTabBarState();
    DockPanelGroup* g = group();
    // Worked out again even when the tab was already there, since another group in the line may
    // have gained or lost a panel that hides others.
    g->setVisible(!tabs_.isEmpty() && !shouldHideGroup());
    invalidate();
    if (BaseDock* line = g->lineDock())
        line->show();
}

void DockPanelGroupLayout::hideTab(DockPanel* panel)
{
    int i = -1;
    for (int k = 0; k < tabs_.size(); ++k) {
        if (tabs_[k]->panel() == panel)
            i = k;
    }
    if (i < 0)
        return;
    // The bar may emit currentChanged inside removeTab(), so current_ is settled first. Set to -1,
    // it lets the slot accept the bar's next choice as new; decremented, it still names the same
    // widget and the slot returns early.
    if (i == current_) {
        if (panel->widget)
            panel->widget->hide();
        current_ = -1;
    } else if (i < current_) {
        --current_;
    }
    tabs_.removeAt(i);
    // Removing the shown tab lets the bar pick another one, which then
    // becomes current here too.
    tabBar_->removeTab(i);
    updateTabBarState();
    if (tabs_.isEmpty())
        group()->hide();
    invalidate();
}

// The common way out for a panel. removePanel() and takePanelAt() delete the returned item, while
// takeAt() hands it to its caller as QLayout expects. The panel is only unlinked and its widget
// left without a parent; panel->visible keeps its value, so insertPanel() on another group can
// show it at once.
QLayoutItem* DockPanelGroupLayout::detach(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    DockPanelItem* item = items_[index];
    DockPanel* panel = item->panel();
    if (tabs_.contains(item))
        hideTab(panel);
    // The item has to leave items_ before its widget loses the parent. setParent(nullptr) sends
    // the group a ChildRemoved event, on which QLayout searches for an item with that widget,
    // takes it and deletes it; the pointer returned here would then dangle.
    items_.removeAt(index);
    panel->group = nullptr;
    if (QWidget* w = panel->widget)
        w->setParent(nullptr);
    invalidate();
    return item;
}

void DockPanelGroupLayout::removePanel(DockPanel* panel)
{
    // An unknown panel gives index -1 and a null item, and deleting null does nothing.
    delete detach(itemIndexOf(panel));
}

DockPanel* DockPanelGroupLayout::takePanelAt(int index)
{
    QLayoutItem* item = detach(index);
    if (!item)
        return nullptr;
    DockPanel* panel = static_cast<DockPanelItem*>(item)->panel();
    delete item;
    return panel;
}

void DockPanelGroupLayout::setCurrentPanel(DockPanel* panel)
{
    const int index = itemIndexOf(panel);
    if (index < 0)
        return;
    if (!tabs_.contains(items_[index]))
        showTab(panel);
    const int visibleIndex = int(tabs_.indexOf(items_[index]));
    // If showTab() has just made this panel current through the bar's signal, the call finds the
    // same widget and returns.
    if (visibleIndex >= 0)
        currentTabChanged(visibleIndex);
}

// A group with a hidesOthers or neverHidden tab of its own stays. Otherwise a single hidesOthers
// tab in a sibling group is enough to hide it. Only direct children of the line are searched, so
// groups in nested lines have no say.
bool DockPanelGroupLayout::shouldHideGroup() const
{
    for (const DockPanelItem* item : tabs_) {
        if (item->panel()->hidesOthers || item->panel()->neverHidden)
            return false;
    }
    BaseDock* line = group()->lineDock();
    if (!line)
        return false;
    const auto groups = line->findChildren<DockPanelGroup*>(QString(), Qt::FindDirectChildrenOnly);
    for (const DockPanelGroup* other : groups) {
        const DockPanelGroupLayout* l = other->groupLayout();
        for (const DockPanelItem* item : l->tabs_) {
            if (item->panel()->hidesOthers)
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- slots

void DockPanelGroupLayout::currentTabChanged(int visibleIndex)
{
    if (tabs_.isEmpty() || visibleIndex < 0 || visibleIndex >= tabs_.size())
        return;
    QWidget* old = current_ >= 0 && current_ < tabs_.size() ? tabs_[current_]->widget() : nullptr;
    QWidget* now = tabs_[visibleIndex]->widget();
    // Widgets are compared instead of indices because showTab() and hideTab() may already have
    // shifted current_. A signal for the same panel at a new index thus changes nothing.
    if (!now || now == old)
        return;
    if (old) {
        old->clearFocus();
        old->hide();
    }
    current_ = visibleIndex;
    {
        // The bar is behind when setCurrentPanel() is the caller. The blocker keeps this update
        // from entering the slot a second time.
        const QSignalBlocker blocker(tabBar_);
        tabBar_->setCurrentIndex(visibleIndex);
    }
    // Choosing another tab unfolds a minimized group. The new content is still hidden here and
    // appears in the geometry pass that invalidate() asks for.
    expanderButton_->setChecked(true);
    invalidate();
    emit currentChanged(visibleIndex);
}

void DockPanelGroupLayout::tabMoved(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= tabs_.size() || to >= tabs_.size())
        return;
    DockPanelItem* moved = tabs_[from];
    DockPanelItem* shown = currentItem();
    // Tab indices are turned into items_ indices, as panels without a tab may lie between. With
    // items A, h, B, C, where h has no tab, moving tab 0 to 2 calls move(0, 3) and gives h, B, C,
    // A, so the tabs become B, C, A.
    items_.move(items_.indexOf(moved), items_.indexOf(tabs_[to]));
    rebuildTabs();
    // The shown panel stays current wherever the move put it.
    current_ = shown ? int(tabs_.indexOf(shown)) : -1;
}

void DockPanelGroupLayout::onCloseTab(int visibleIndex)
{
    // Asks the panel to close and removes no tab itself. Index -1, which buttonCloseClick() passes
    // when nothing is current, yields null and has no effect.
    if (DockPanel* panel = tabPanel(visibleIndex))
        panel->hide_by_close();
}

void DockPanelGroupLayout::buttonCloseClick()
{
    onCloseTab(current_);
}

void DockPanelGroupLayout::buttonMinimizeClick(bool /*checked*/)
{
    // The button has changed state before this slot runs, so maximumSize() already counts or omits
    // the content. With a header of 24, no margins and a content maximum of 500, the maximum
    // height switches between 524 and 24.
    if (!tabs_.isEmpty())
        group()->setMaximumSize(maximumSize());
}

void DockPanelGroupLayout::buttonMenuClick()
{
    DockPanel* panel = currentPanel();
    if (!panel || !panel->menu)
        return;
    QMenu* menu = panel->menu;
    const QPoint corner = menuButton_->mapToGlobal(QPoint(0, menuButton_->height()));
    QRect r(corner, menu->sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Moves the menu without changing its size. One 200 wide at x 1800, with an available
        // right edge of 1919, gets its left edge at 1720.
        if (r.right() > avail.right())
            r.moveRight(avail.right());
        if (r.bottom() > avail.bottom())
            r.moveBottom(avail.bottom());
    }
    menu->setGeometry(r);
    menu->popup(r.topLeft());
}

void DockPanelGroupLayout::buttonPinnedClick(bool checked)
{
    if (DockPanel* panel = currentPanel()) {
        panel->pinned = checked;
        invalidate();
    }
}

// ---------------------------------------------------------------- sizes

QSize DockPanelGroupLayout::headerHint(bool minimumSizes) const
{
    auto sizeOf = [minimumSizes](const QWidget* w) { return minimumSizes ? w->minimumSizeHint() : w->sizeHint(); };
    int w = 23;
    // The header row is as high as the tab bar's wish even while the bar is
    // hidden (one tab): the geometry pass always keeps that row for it.
    int h = tabBar_->sizeHint().height();
    if (shown(closeButton_)) {
        const QSize s = sizeOf(closeButton_);
        // Replaces the base width: 26 is the 23 from above plus the 3 added per button below.
        // Close, expander and menu buttons 16 wide each bring w to 42, 61 and 80.
        w = s.width() + 26;
        h = std::max(h, s.height());
    }
    QList<const QWidget*> buttons{expanderButton_, menuButton_};
    if (minimumSizes)
        buttons.append(pinButton_);
    for (const QWidget* b : buttons) {
        if (shown(b)) {
            const QSize s = sizeOf(b);
            w += s.width() + 3;
            h = std::max(h, s.height());
        }
    }
    if (shown(tabBar_)) {
        const QSize s = sizeOf(tabBar_);
        w += s.width();
        h = std::max(h, s.height());
    }
    return QSize(w, h);
}

QSize DockPanelGroupLayout::sizeHint() const
{
    const QSize header = headerHint(false);
    int w = header.width();
    int h = header.height();
    if (DockPanelItem* item = currentItem(); item && isExpanded()) {
        QSize c = item->sizeHint();
        // Outside a floating dock the size is held in cachedSize_, so a change of tab alters it
        // only as far as the new panel's limits demand: 200x300 cached with a minimum of 250x100
        // gives 250x300. A user resize drops the cache, and the first call after setGeometry() has
        // cleared the flags stores the item's new hint.
        if (!qobject_cast<FloatingDock*>(dockWindowOf(group()))) {
            auto* self = const_cast<DockPanelGroupLayout*>(this);
            if (userResize_ & (WidthChanged | HeightChanged)) {
                self->cachedSize_ = QSize(-1, -1);
            } else if (cachedSize_.width() < 0 || cachedSize_.height() < 0) {
                self->cachedSize_ = c;
            } else {
                c = cachedSize_.boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
            }
        }
        w = std::max(w, c.width());
        h += c.height();
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize DockPanelGroupLayout::minimumSize() const
{
    const QSize header = headerHint(true);
    int w = header.width();
    int h = header.height();
    if (DockPanelItem* item = currentItem(); item && isExpanded()) {
        const QSize c = item->minimumSize();
        w = std::max(w, c.width());
        h += c.height();
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize DockPanelGroupLayout::maximumSize() const
{
    QSize header = headerHint(false);
    int w = std::min(header.width(), kMaxSize);
    int h = std::min(header.height(), kMaxSize);
    const QMargins m = contentsMargins();
    if (DockPanelItem* item = currentItem()) {
        const QSize c = item->maximumSize();
        // The content width counts even while minimized, so folding takes away height only.
        w = std::max(w, c.width());
        if (isExpanded())
            h += c.height() + m.top() + m.bottom();
    }
    w += m.left() + m.right();
    return QSize(std::min(w, kMaxSize), std::min(h, kMaxSize));
}

// Follows the content's own size policy and not DockPanelItem::expandingDirections(), which
// answers vertical for any panel.
Qt::Orientations DockPanelGroupLayout::expandingDirections() const
{
    const DockPanelItem* item = currentItem();
    if (!item || !item->panel()->widget)
        return {};
    const QSizePolicy policy = item->panel()->widget->sizePolicy();
    Qt::Orientations result;
    if (int(policy.horizontalPolicy()) & int(QSizePolicy::ExpandFlag))
        result |= Qt::Horizontal;
    if (int(policy.verticalPolicy()) & int(QSizePolicy::ExpandFlag))
        result |= Qt::Vertical;
    return result;
}

// ---------------------------------------------------------------- geometry

QSize DockPanelGroupLayout::contentFit(const DockPanelItem* item, const QRect& area) const
{
    // The content keeps to its wish inside the area, except in a direction
    // the user has just resized (or the group could never grow beyond its
    // present size) and in one it expands in while a line lays the group
    // out (a stretched group would show empty room): there it takes the
    // whole area.
    const QSize hint = item->sizeHint();
    const QWidget* content = item->panel()->widget;
    const QSizePolicy policy = content ? content->sizePolicy() : QSizePolicy();
    const bool inLine = (userResize_ & LineLayout) != 0;
    const bool fillWidth = (userResize_ & WidthChanged) ||
                           (inLine && (int(policy.horizontalPolicy()) & int(QSizePolicy::ExpandFlag)));
    const bool fillHeight = (userResize_ & HeightChanged) ||
                            (inLine && (int(policy.verticalPolicy()) & int(QSizePolicy::ExpandFlag)));
    // For an area of 300x400 and a hint of 200x150, WidthChanged alone gives 300x150, while
    // LineLayout with content that expands vertically gives 200x400.
    const int width = fillWidth ? area.width() : std::min(area.width(), hint.width());
    const int height = fillHeight ? area.height() : std::min(area.height(), hint.height());
    return QSize(width, height);
}

void DockPanelGroupLayout::setGeometry(const QRect& rect)
{
    // Pending resize flags are dropped too, or they would be applied to a later pass they were not
    // set for.
    if (!rect.isValid()) {
        userResize_ = 0;
        return;
    }
    QLayout::setGeometry(rect);
    DockPanelGroup* g = group();
    const QMargins m = contentsMargins();
    const int x0 = rect.left() + m.left();
    const int y0 = rect.top() + m.top();
    const int x1 = rect.right() - m.right();
    const int y1 = rect.bottom() - m.bottom();

    const QSize barHint = tabBar_->sizeHint();
    int H = barHint.height();
    int f = x1 - 3;

    DockPanel* panel = currentPanel();
    const bool floating = qobject_cast<FloatingDock*>(dockWindowOf(g)) != nullptr;
    const bool closable = floating && panel && panel->closable;
    closeButton_->setVisible(closable);
    closeButton_->setEnabled(closable);
    bool minimizable = false;
    for (const DockPanelItem* item : tabs_)
        minimizable = minimizable || item->panel()->minimizable;
    expanderButton_->setVisible(minimizable);
    if (panel) {
        menuButton_->setVisible(panel->hasMenu && panel->menu);
        menuButton_->setEnabled(panel->menu != nullptr);
        if (pinButton_) {
            pinButton_->setVisible(panel->pinnable);
            pinButton_->setEnabled(panel->pinnable);
            // Without the blocker, setChecked() would run buttonPinnedClick(), which writes to the
            // panel's pinned flag and invalidates the layout in the middle of this pass.
            const QSignalBlocker blocker(pinButton_);
            pinButton_->setChecked(panel->visible && panel->pinned);
        }
    }

    for (QToolButton* b : {closeButton_, expanderButton_, menuButton_, pinButton_}) {
        if (!shown(b))
            continue;
        const QSize s = b->sizeHint();
        H = std::max(H, s.height());
        const int c = (H - s.height()) / 2 + y0;
        // Buttons go from right to left, with f as the first pixel past the free space. With f at
        // 296, a button 16 wide covers 280 to 295 and f becomes 277, so the next one ends at 276
        // and three pixels stay free between them.
        b->setGeometry(QRect(QPoint(f - s.width(), c - 1), QPoint(f - 1, c + s.height() - 2)));
        f -= s.width() + 3;
    }

    const int metric = g->style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 2), nullptr, g);
    // The bar gets its wished width at most, and is cut so that 19 pixels stay free before the
    // leftmost button.
    const QRect barRect(QPoint(rect.left() + metric, rect.top()),
                        QPoint(x0 + metric + std::min(f - x0 - metric - 19, barHint.width()) - 1,
                               y0 + barHint.height() - 1));
    if (tabBar_->geometry() == barRect)
        tabBar_->update();
    else
        tabBar_->setGeometry(barRect);
    H = std::max(H, barHint.height());

    DockPanelItem* item = currentItem();
    if (QWidget* w = item ? item->widget() : nullptr) {
        if (isMinimized()) {
            w->hide();
        } else if (w->isHidden()) {
            // This pass only shows the widget; it gets its rectangle in a pass that finds it
            // already shown.
            w->show();
        } else if (w->geometry() != rect) {
            const QSize hint = contentFit(item, QRect(QPoint(x0, y0 + H), QPoint(x1, y1)));
            int height = w->height();
            // A visible widget keeps its height unless a resize flag is set, while its width
            // follows contentFit() either way.
            if (!w->isVisible() || userResize_ != 0) {
                if (hint.height() > 0)
                    height = hint.height();
            }
            w->setGeometry(QRect(x0, y0 + H, hint.width(), height));
        }

        if (userResize_ & (WidthChanged | HeightChanged)) {
            const QSize fit = contentFit(item, QRect(QPoint(x0, y0 + H), QPoint(x1, y1)));
            const QSize previous = item->panel()->savedSize.value_or(w->size());
            // Only the dragged axis is taken from the fit, the other keeps its saved value. With
            // 200x300 saved and a fit of 260x280, WidthChanged stores 260x300.
            int width = (userResize_ & WidthChanged) ? fit.width() : previous.width();
            int height = (userResize_ & HeightChanged) ? fit.height() : previous.height();
            width = std::min(width, w->maximumWidth());
            height = std::min(height, w->maximumHeight());
            // A negative side means there was no room for content, so nothing is kept and the
            // item's hint falls back to the widget's own size.
            if (width < 0 || height < 0)
                item->panel()->savedSize.reset();
            else
                item->panel()->savedSize = QSize(width, height);
        }
    }
    // The flags hold for one pass and are cleared last because contentFit() reads them too. Left
    // set, they would make sizeHint() drop its cache on each call.
    userResize_ = 0;
}

// ---------------------------------------------------------------- QLayout items

void DockPanelGroupLayout::addItem(QLayoutItem* item)
{
    auto* panelItem = dynamic_cast<DockPanelItem*>(item);
    if (!panelItem) {
        // Only panels live here; anything else is refused rather than lost
        // track of.
        delete item;
        return;
    }
    if (QWidget* w = panelItem->widget())
        w->setParent(group());
    // Goes into items_ without a tab; insertPanel() is the way that also makes one.
    items_.append(panelItem);
    invalidate();
}

QLayoutItem* DockPanelGroupLayout::itemAt(int index) const
{
    // Counts all panels, with or without a tab. Null past the end is what stops Qt's own walks
    // over a layout.
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* DockPanelGroupLayout::takeAt(int index)
{
    return detach(index);
}

int DockPanelGroupLayout::indexOf(QWidget* widget) const
{
    for (int i = 0; i < items_.size(); ++i) {
        if (widget && items_[i]->panel()->widget == widget)
            return i;
    }
    return -1;
}

int DockPanelGroupLayout::count() const
{
    return int(items_.size());
}

// ---------------------------------------------------------------- tab bar events

bool DockPanelGroupLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != tabBar_)
        return QLayout::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint global = e->globalPos();
        if (e->button() == Qt::LeftButton && dockingDragEnabled()
            && QRect(tabBar_->mapToGlobal(QPoint(0, 0)), tabBar_->size()).contains(global)) {
            dragStart_ = global;
            // Kept so that the move handler can tell how far the bar itself has shifted since the
            // press.
            tabBarOrigin_ = tabBar_->mapToGlobal(QPoint(0, 0));
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            dragStart_.reset();
        break;
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && tabBar_->rect().contains(e->pos()))
            expanderButton_->click();
        break;
    }
    case QEvent::MouseMove: {
        if (!dragStart_)
            break;
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->globalPos();
        const QRect grown = QRect(tabBar_->mapToGlobal(QPoint(0, 0)), tabBar_->size()).adjusted(-25, -15, 25, 15);
        const QPoint start = *dragStart_;
        // Both limits must be passed. A press 5 pixels above the bar's lower edge and a pointer 18
        // below it leave the grown area, yet the distance is only 23 and the tab stays.
        if (grown.contains(p) || std::abs(p.x() - start.x()) + std::abs(p.y() - start.y()) <= 25)
            break;
        // The bar ends its own tab drag before the tab leaves.
        tabBar_->removeEventFilter(this);
        // Sent at once and with the filter removed, so this function does not take it for the
        // user's own release.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(tabBar_->mapToGlobal(QPoint(0, 0))),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tabBar_, &release);
        tabBar_->installEventFilter(this);
        // Corrects the press point for a bar that has moved: pressed at (100, 50) with the bar now
        // 10 lower, it becomes (100, 60).
        const QPoint hotSpot = start + (tabBar_->mapToGlobal(QPoint(0, 0)) - tabBarOrigin_);
        dragStart_.reset();
        // Read after the release, so that any reordering by the bar is settled. tearOut() counts
        // in items_, hence the indexOf() on that list and not current_.
        DockPanelItem* item = currentItem();
        if (item)
            tearOut(p, hotSpot, int(items_.indexOf(item)));
        return true;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave: {
        auto* e = static_cast<QHoverEvent*>(event);
        const int tab = tabBar_->tabAt(e->pos());
        DockPanel* panel = tabPanel(tab);
        if (panel && panel->widget && !panel->widget->statusTip().isEmpty()) {
            QStatusTipEvent tip(event->type() == QEvent::HoverLeave ? QString() : panel->widget->statusTip());
            QApplication::sendEvent(group(), &tip);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void DockPanelGroupLayout::tearOut(const QPoint& pointer, const QPoint& hotSpot, int index)
{
    DockPanelGroup* g = group();
    if (!qobject_cast<BaseDock*>(g->parentWidget()) || index < 0 || index >= items_.size())
        return;
    const QPoint origin = g->mapToGlobal(QPoint(0, 0));
    // Taken while the panel is still inside; afterwards the hint would describe what remains in
    // the group.
    const QSize hint = g->sizeHint();

    auto* fresh = new DockPanelGroup;
    // The source group deletes itself later when this was its last panel.
    DockPanel* panel = g->takePanelAt(index);
    if (!panel) {
        delete fresh;
        return;
    }
    fresh->addPanel(panel);
    // The new window starts where the old group was, moved by the drag. Origin (500, 200), hotSpot
    // (520, 210) and pointer (600, 400) give (580, 390).
    FloatingDock::floatTornOut(fresh, g, QRect(origin + pointer - hotSpot, hint), pointer);

    // A nudge of the new group's size makes it lay out and paint at once.
    QPointer<DockPanelGroup> guard(fresh);
    // Runs from the event loop once the current mouse event is done. With fresh as context, Qt
    // drops the call if the group is destroyed before then.
    QTimer::singleShot(0, fresh, [guard] {
        if (!guard)
            return;
        guard->resize(guard->size() + QSize(10, 10));
        guard->repaint();
        guard->resize(guard->size() - QSize(10, 10));
    });
}

} // namespace Ilvex::GUI
