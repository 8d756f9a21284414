/*
 * Panels are stored, ordered and shown by the group's layout; the code here moves them in and out,
 * keeps their QObject parent in step and disposes of the group once it is empty. A header press
 * only records a start point, a long enough move turns it into a new floating dock, and a release
 * clears it. Dropping goes the other way: takeDock() lifts the group out of the floating dock and
 * mergeGroup() carries its panels over one by one. The blink animation is shared with the tab bar,
 * so ending it must make both let go. A panel reaches its tab through its group pointer and works
 * without a group.
 */
#include "gui/docking/DockPanelGroup.h"

#include "gui/docking/DockPanelGroupLayout.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/LineDock.h"
#include "gui/docking/LineDockLayout.h"
#include "gui/docking/TabBar.h"
#include "kernel/Settings.h"
#include "style/StyleOptions.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVariantAnimation>

#include <cstdlib>

namespace Ilvex::GUI {

// ---------------------------------------------------------------- DockPanelGroup

DockPanelGroup::DockPanelGroup(QWidget* parent)
    : BaseDock(parent)
{
    // A new group starts hidden, which is why DockPanel::setVisible also looks at the group's real
    // visibility and not just at the panel's flag.
    hide();
    setWindowOpacity(0);
    setAutoFillBackground(false);
    layout_ = new DockPanelGroupLayout(this);
    connect(layout_, &DockPanelGroupLayout::currentChanged, this, &DockPanelGroup::currentChanged);
    layout_->setContentsMargins(0, 1, 0, 1);
    layout_->invalidate();
}

DockPanelGroup::~DockPanelGroup()
{
    leaveLineDock();
    // The panels outlive the group only as parentless objects; they must not
    // reach back into the dying layout.
    for (int i = 0; i < layout_->panelCount(); ++i) {
        // Panels still parented here are deleted with the group, and ~DockPanel calls
        // removePanel() on a group it still knows; the cleared pointer prevents that.
        if (DockPanel* panel = layout_->panelAt(i))
            panel->group = nullptr;
    }
}

BaseDock* DockPanelGroup::lineDock() const
{
    // A floating dock is a line dock in a window of its own.
    return qobject_cast<LineDock*>(parentWidget());
}

void DockPanelGroup::leaveLineDock()
{
    if (auto* line = qobject_cast<LineDock*>(parentWidget()))
        line->removeWidget(this);
}

int DockPanelGroup::insertPanel(int index, DockPanel* panel)
{
    if (!panel)
        return -1;
    // A panel from another group is removed there first, which may schedule that group's deletion.
    // A panel already in this group is not moved: the requested index is ignored and its present
    // position returned.
    if (panel->group && panel->group != this)
        panel->group->removePanel(panel);
    else if (panel->group == this)
        return layout_->indexOf(panel->widget);
    panel->setParent(this);
    return layout_->insertPanel(index, panel);
}

int DockPanelGroup::panelCount() const
{
    return layout_->panelCount();
}

DockPanel* DockPanelGroup::panelAt(int index) const
{
    return layout_->panelAt(index);
}

void DockPanelGroup::leaveWhenEmpty()
{
    if (layout_->panelCount() > 0)
        return;
    // The deletion is deferred because callers still use the emptied group: mergeGroup() asks it
    // for its panel count once more after taking the last panel.
    leaveLineDock();
    hide();
    deleteLater();
}

// A null panel or one of another group is ignored. Afterwards the panel has no parent, so it no
// longer dies with this group.
void DockPanelGroup::removePanel(DockPanel* panel)
{
    if (!panel || panel->group != this)
        return;
    layout_->removePanel(panel);
    panel->setParent(nullptr);
    leaveWhenEmpty();
}

DockPanel* DockPanelGroup::takePanelAt(int index)
{
    // An index out of range gives null and leaves the group as it is. Otherwise the caller
    // receives a parentless panel and has to give it a new owner.
    if (index < 0 || index >= layout_->panelCount())
        return nullptr;
    DockPanel* panel = layout_->takePanelAt(index);
    if (panel)
        panel->setParent(nullptr);
    leaveWhenEmpty();
    return panel;
}

void DockPanelGroup::mergeGroup(DockPanelGroup* other)
{
    // Merging a group into itself would take and append the same panels without end.
    if (!other || other == this)
        return;
    // A group without panels has no size worth keeping, so it takes over the other's before the
    // panels arrive.
    if (layout_->panelCount() == 0)
        resize(other->size());
    // The panel shown there stays shown here, whether or not hidden panels
    // stand before it.
    DockPanel* shown = other->groupLayout()->currentPanel();
    // Taking from the front and appending keeps the order: A, B merged into a group holding X
    // gives X, A, B.
    while (other->groupLayout()->panelCount() > 0) {
        DockPanel* panel = other->takePanelAt(0);
        if (!panel)
            break;
        insertPanel(-1, panel);
        if (panel == shown)
            layout_->setCurrentPanel(panel);
    }
}

bool DockPanelGroup::tabAreaContains(const QPoint& globalPos) const
{
    const QWidget* bar = layout_->tabBar();
    // The rectangle has the tab bar's place and height but the group's full width, so the row
    // beside the tabs counts too.
    return QRect(bar->pos(), QSize(width(), bar->height())).contains(mapFromGlobal(globalPos));
}

bool DockPanelGroup::acceptsArea(fDockArea areas) const
{
    const auto* parent = qobject_cast<const BaseDock*>(parentWidget());
    // A group has no place of its own and answers for the container it lies in; outside one it
    // refuses every area, and the dock list then passes it over.
    return parent && parent->acceptsArea(areas);
}

fDockType DockPanelGroup::dockType() const
{
    return kDockTypeGroup;
}

void DockPanelGroup::takeDock(QWidget* dragged, PDockOptions /*options*/)
{
    auto* floating = qobject_cast<FloatingDock*>(dragged);
    if (!floating)
        return;
    // Only a panel group merges here; anything else stays where it is.
    auto* other = qobject_cast<DockPanelGroup*>(floating->widgetAt(0));
    if (!other || other == this)
        return;
    // The group leaves the floating dock before it is emptied; mergeGroup() then makes it delete
    // itself.
    floating->takeWidget(0);
    mergeGroup(other);
}

void DockPanelGroup::saveState(SettingsGroupRW& group)
{
    // The former array goes first, so that a save with fewer panels leaves no old entries behind.
    group.remove(QStringLiteral("DockPanelGroup"));
    SettingsArrayRW array(group, QStringLiteral("DockPanelGroup"), -1);
    array.setValue(QStringLiteral("ActiveTab"), layout_->currentIndex());
    array.setValue(QStringLiteral("Minimized"), layout_->isMinimized());
    const QSize cache = layout_->cachedSize();
    // A default QSize is -1 by -1, so a cache that was never set is not written, while a size of
    // zero is.
    if (cache.width() >= 0 && cache.height() >= 0) {
        array.setValue(QStringLiteral("CacheWidth"), cache.width());
        array.setValue(QStringLiteral("CacheHeight"), cache.height());
    }
    for (int i = 0; i < layout_->panelCount(); ++i) {
        if (DockPanel* panel = layout_->panelAt(i)) {
            array.setArrayIndex(i);
            panel->saveState(array);
        }
    }
}

// ---------------------------------------------------------------- blink

void DockPanelGroup::blink(const QColor& from, const QColor& to, int durationMs, int loops)
{
    // Ends a blink still running, so that the group has at most one animation at a time.
    On_BlickColorFinished();
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(durationMs);
    animation->setLoopCount(loops);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { On_BlickColorChanged(value.value<QColor>()); });
    connect(animation, &QVariantAnimation::finished, this, &DockPanelGroup::On_BlickColorFinished);
    // The current tab blinks along; whichever side ends the blink first
    // deletes the animation later, the other only lets go of it.
    layout_->tabBar()->startBlink(layout_->tabBar()->currentIndex(), animation);
    // Stored before start(), since On_BlickColorFinished returns at once without the pointer and
    // an animation may already end inside start().
    blinkAnimation_ = animation;
    animation->start();
}

void DockPanelGroup::On_BlickColorChanged(QColor value)
{
    if (!isVisible())
        return;
    blinkColor_ = value;
    const int barHeight = layout_->tabBar()->sizeHint().height();
    // Only the header inside a one pixel margin is repainted: at width 200 and bar height 24 that
    // is x 1 to 198 and y 1 to 22, as both corners are included.
    update(QRect(QPoint(1, 1), QPoint(width() - 2, barHeight - 2)));
}

void DockPanelGroup::On_BlickColorFinished()
{
    if (!blinkAnimation_)
        return;
    QObject* animation = blinkAnimation_;
    const bool fromAnimation = sender() == animation;
    // Disconnected before stop(), so that no further signal of the animation calls back into the
    // group.
    disconnect(animation, nullptr, this, nullptr);
    // The current tab stops blinking with the header.
    TabBar* bar = layout_->tabBar();
    // Only a bar still holding this very animation is told, and directly, so its slot has run
    // before the animation is stopped.
    if (bar->blinkAnimation() == animation)
        QMetaObject::invokeMethod(bar, "On_BlickColorFinished", Qt::DirectConnection);
    if (auto* running = qobject_cast<QVariantAnimation*>(animation))
        running->stop();
    // The animation may be the sender of the signal being handled, so it must not be deleted on
    // the spot.
    animation->deleteLater();
    blinkAnimation_.clear();
    if (!fromAnimation)
        update();
}

// ---------------------------------------------------------------- mouse

void DockPanelGroup::mousePressEvent(QMouseEvent* event)
{
    // The line's splitter reaches into the group's edge: there the press
    // starts the line dock's resize, not a drag of the group.
    auto* line = qobject_cast<LineDock*>(parentWidget());
    // No drag start is recorded here, so mouseMoveEvent ignores the moves that follow and Qt
    // passes them on to the line dock.
    if (event->button() == Qt::LeftButton && line && line->lineLayout()->pressAt(event->globalPos())) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && dockingDragEnabled() && tabAreaContains(event->globalPos())) {
        layout_->setDragStart(event->globalPos());
        event->accept();
        return;
    }
    event->ignore();
}

void DockPanelGroup::mouseMoveEvent(QMouseEvent* event)
{
    const auto start = layout_->dragStart();
    if (!(event->buttons() & Qt::LeftButton) || !start) {
        event->ignore();
        return;
    }
    const QPoint p = event->globalPos();
    // The distance is the sum of both axes: 20 across and 6 down tears the group out, 15 and 10
    // does not. The start is cleared first, so that later moves cannot tear it out again; the
    // local copy stays valid.
    if (std::abs(p.x() - start->x()) + std::abs(p.y() - start->y()) >= 26) {
        layout_->setDragStart(std::nullopt);
        tearOutGroup(p, *start);
    }
    event->accept();
}

void DockPanelGroup::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends a splitter resize that the press may have started in the line's layout.
    if (auto* line = qobject_cast<LineDock*>(parentWidget()); line && event->button() == Qt::LeftButton)
        line->lineLayout()->release();
    layout_->setDragStart(std::nullopt);
    event->ignore();
}

void DockPanelGroup::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && tabAreaContains(event->globalPos())) {
        layout_->expanderButton()->click();
        event->accept();
        return;
    }
    event->ignore();
}

void DockPanelGroup::tearOutGroup(const QPoint& pointer, const QPoint& pressPos)
{
    BaseDock* line = lineDock();
    if (!line)
        return;
    // Position and size are read before the group leaves the line, which may change both.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int w = width();
    const QSize hint = sizeHint();
    int left = origin.x();
    // The grabbed point keeps its relative place in a narrower window.
    if (hint.width() < w && w > 0)
        left = pressPos.x() - hint.width() * (pressPos.x() - origin.x()) / w;

    leaveLineDock();
    FloatingDock::floatTornOut(this, line, QRect(QPoint(left, origin.y()) + pointer - pressPos, hint), pointer);
}

// ---------------------------------------------------------------- painting

void DockPanelGroup::paintEvent(QPaintEvent* /*event*/)
{
    DockPanelGroupStyleOption option;
    option.initFrom(this);
    option.rect = contentsRect();
    const TabBar* bar = layout_->tabBar();
    option.headerHeight = bar->sizeHint().height();
    option.tabCount = layout_->tabCount();
    option.minimized = layout_->isMinimized();
    option.blinking = !blinkAnimation_.isNull();
    // In a floating dock of three groups the top one is first with a next, the last has no next.
    // Anywhere else a group counts as neither first nor last.
    if (auto* floating = qobject_cast<FloatingDock*>(parentWidget())) {
        const int n = floating->widgetCount();
        option.first = n > 0 && floating->widgetAt(0) == this;
        option.hasNext = !(n > 0 && floating->widgetAt(n - 1) == this);
    } else {
        option.first = false;
        option.hasNext = true;
    }
    option.text = bar->count() > 0 ? bar->tabText(0) : QString();
    option.blinkColor = blinkColor_;
    QPainter painter(this);
    style()->drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + 6), &option, &painter, this);
}

// ---------------------------------------------------------------- DockPanel

DockPanel::DockPanel(const QByteArray& id, QWidget* content, QAction* tabAction, const QIcon& tabIcon,
                     QMenu* panelMenu, fDockArea areas, const Flags& flags, QObject* parent)
    : QObject(parent)
    , DockPanelFlags(flags)
    , idString(id)
    , widget(content)
    , menu(panelMenu)
    , icon(tabIcon)
    , action(tabAction)
    , allowedAreas(areas)
{
    if (action) {
        action->setCheckable(true);
        action->setChecked(visible);
    }
}

DockPanel::~DockPanel()
{
    // Deleting the last panel of a group therefore disposes of the group as well.
    if (group)
        group->removePanel(this);
}

QString DockPanel::text() const
{
    return action ? action->text() : QString();
}

void DockPanel::saveState(SettingsGroupRW& parent)
{
    SettingsGroupRW group(parent, QStringLiteral("DockPanel"));
    group.setValue(QStringLiteral("IdString"), QString::fromUtf8(idString));
    group.setValue(QStringLiteral("Visible"), visible);
    if (widget) {
        group.setValue(QStringLiteral("Width"), widget->width());
        group.setValue(QStringLiteral("Height"), widget->height());
    }
    if (savedSize) {
        group.setValue(QStringLiteral("SavedWidth"), savedSize->width());
        group.setValue(QStringLiteral("SavedHeight"), savedSize->height());
    }
}

void DockPanel::show()
{
    setVisible(true);
}

void DockPanel::hide()
{
    setVisible(false);
}

void DockPanel::hide_by_close()
{
    // The signal follows even when the panel was hidden already.
    setVisible(false);
    emit hidden_by_close();
}

void DockPanel::setVisible(bool v)
{
    // A panel flagged visible in a hidden group still goes on to showTab(). Without a group the
    // flag alone decides.
    if (v == visible && (!group || group->isVisible() == v))
        return;
    // Set before the action changes, so that handlers of its toggled signal read the new state.
    visible = v;
    if (action)
        action->setChecked(v);
    if (!group)
        return;
    if (!v) {
        if (group->blinkAnimation())
            group->On_BlickColorFinished();
        group->groupLayout()->hideTab(this);
    } else if (widget) {
        group->groupLayout()->showTab(this);
    }
}

void DockPanel::setPinned(bool p)
{
    pinned = p;
}

} // namespace Ilvex::GUI
