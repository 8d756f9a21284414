/*
 * Lays out action widgets in a row or column behind a drag handle, and lets that handle tear the
 * palette out of its line dock. ToolPalette turns actions into items, which the layout owns until
 * actionEvent() takes out the item of a removed action. Sizes are measured lazily: invalidate()
 * marks them dirty, and the next size query or setGeometry() calls updateSizes(). Orientation and
 * button settings reach the child widgets by signals. A press on the handle is remembered in the
 * layout; a long enough move turns it into tearOut(), and a release of the left button forgets it.
 */
#include "gui/docking/ToolPalette.h"

#include "gui/docking/FloatingDock.h"
#include "gui/docking/IlvexMainWindow.h"
#include "gui/docking/LineDock.h"
#include "gui/docking/MainDockLayout.h"
#include "kernel/Settings.h"
#include "style/StyleOptions.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QWidgetAction>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace Ilvex::GUI {

namespace {

constexpr int kMaxSize = QWIDGETSIZE_MAX;
// How far (Manhattan) the pointer must leave the press on the handle before
// the palette is torn out.
constexpr int kTearOutDistance = 25;

// A layout without a parent widget falls back to the application's style.
const QStyle* styleOf(const QWidget* w)
{
    return w ? w->style() : QApplication::style();
}

} // namespace

// ---------------------------------------------------------------- layout

ToolPaletteLayout::ToolPaletteLayout(QWidget* parent)
    : QLayout(parent)
{
}

ToolPaletteLayout::~ToolPaletteLayout()
{
    // The member list is emptied before the items die, so a call that comes back into the layout
    // meanwhile finds no dangling pointers.
    const QList<QLayoutItem*> items = items_;
    items_.clear();
    qDeleteAll(items);
}

// Returns whether anything changed; event() emits orientationChanged only then.
bool ToolPaletteLayout::setOrientation(Qt::Orientation orientation)
{
    if (orientation == orientation_)
        return false;
    orientation_ = orientation;
    invalidate();
    return true;
}

void ToolPaletteLayout::setMovable(bool movable)
{
    if (movable == movable_)
        return;
    movable_ = movable;
    invalidate();
}

void ToolPaletteLayout::setIconSize(const QSize& size)
{
    iconSize_ = size;
    invalidate();
}

// The handle takes its extent plus one gap: an extent of 8 with a spacing of 2 gives 10. It takes
// nothing when the palette cannot be dragged or the style's extent is 0. Measuring and placing
// both call this, so they reserve the same room.
int ToolPaletteLayout::handleSpace() const
{
    if (!movable_ || !dockingDragEnabled())
        return 0;
    const int h = styleOf(parentWidget())->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, parentWidget());
    return h != 0 ? h + spacing() : 0;
}

void ToolPaletteLayout::insertItem(int index, ToolPaletteItem* item)
{
    if (!item)
        return;
    // Any index out of range appends; the palette passes -1 for that.
    const int at = index < 0 || index > items_.size() ? int(items_.size()) : index;
    items_.insert(at, item);
    invalidate();
}

int ToolPaletteLayout::indexOfAction(const QAction* action) const
{
    for (int i = 0; i < items_.size(); ++i) {
        const auto* item = static_cast<const ToolPaletteItem*>(items_[i]);
        if (action && item->action == action)
            return i;
    }
    return -1;
}

void ToolPaletteLayout::invalidate()
{
    dirty_ = true;
    QLayout::invalidate();
}

// Every entry of items_ must be a ToolPaletteItem, because other methods static_cast to it. Items
// therefore enter through insertItem(), and QLayout's generic way in is turned down with a
// warning.
void ToolPaletteLayout::addItem(QLayoutItem* /*item*/)
{
    qWarning("ToolPaletteLayout::addItem(): please use addAction() instead");
}

Qt::Orientations ToolPaletteLayout::expandingDirections() const
{
    return orientation_;
}

QLayoutItem* ToolPaletteLayout::itemAt(int index) const
{
    // Qt walks a layout by counting up until it gets null, so an index past the end must give null
    // and not assert.
    return items_.value(index, nullptr);
}

// The caller owns the returned item; its widget is dealt with here. A widget obtained from a
// QWidgetAction is handed back through releaseWidget(), while other widgets are hidden at once and
// deleted later, since the removal may come from a signal of that very widget.
QLayoutItem* ToolPaletteLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    if (auto* widgetItem = dynamic_cast<ToolPaletteWidgetItem*>(item)) {
        widgetItem->releaseWidget();
    } else if (auto* paletteItem = dynamic_cast<ToolPaletteItem*>(item); paletteItem && paletteItem->guard) {
        paletteItem->guard->hide();
        paletteItem->guard->deleteLater();
    }
    invalidate();
    return item;
}

int ToolPaletteLayout::count() const
{
    return int(items_.size());
}

void ToolPaletteLayout::ensureSizes() const
{
    // The size queries are const but may have to refresh the cached sizes, hence the cast.
    if (dirty_)
        const_cast<ToolPaletteLayout*>(this)->updateSizes();
}

void ToolPaletteLayout::updateSizes()
{
    QMargins m = contentsMargins();
    const int handle = handleSpace();
    const bool horizontal = orientation_ == Qt::Horizontal;
    // The handle sits at the start of the line, so its room is added to the left margin of a row
    // or the top margin of a column.
    if (horizontal)
        m.setLeft(m.left() + handle);
    else
        m.setTop(m.top() + handle);

    records_.clear();
    // Lengths are summed in 64 bits because items may report sizes near QWIDGETSIZE_MAX, and
    // enough of them would overflow an int. cap() brings the sums back into widget range.
    qint64 minLength = 0;
    qint64 hintLength = 0;
    int minThickness = 0;
    int hintThickness = 0;
    const int gap = spacing();
    for (QLayoutItem* item : std::as_const(items_)) {
        // Items of invisible actions get no record, so they take neither room nor a gap.
        if (item->isEmpty())
            continue;
        Record r;
        r.item = item;
        r.hint = item->sizeHint();
        r.max = item->maximumSize();
        r.min = item->minimumSize();
        // An item expands only if it wants to grow in the palette's direction and its limits leave
        // it room: a hint below the maximum or a minimum below the hint.
        r.expands = (item->expandingDirections() & orientation_)
                    && (along(r.hint) < along(r.max) || along(r.min) < along(r.hint));
        // The gap goes before each item but the first: three items of 20 with a spacing of 2 make
        // 20 + 22 + 22 = 64.
        const int g = records_.isEmpty() ? 0 : gap;
        minLength += along(r.min) + g;
        hintLength += along(r.hint) + g;
        minThickness = std::max(minThickness, across(r.min));
        hintThickness = std::max(hintThickness, across(r.hint));
        records_.append(r);
    }
    const auto cap = [](qint64 v) { return int(std::min<qint64>(v, kMaxSize)); };
    // Kept without margins and handle, because setGeometry() compares it with the contents length
    // after taking off the handle.
    hintLength_ = cap(hintLength);
    const int marginsW = m.left() + m.right();
    const int marginsH = m.top() + m.bottom();
    if (horizontal) {
        minimumSize_ = QSize(cap(marginsW + minLength), marginsH + minThickness);
        maximumSize_ = QSize(kMaxSize, minimumSize_.height());
        sizeHint_ = QSize(cap(marginsW + hintLength), marginsH + hintThickness);
    } else {
        minimumSize_ = QSize(marginsW + minThickness, cap(marginsH + minLength));
        maximumSize_ = QSize(minimumSize_.width(), kMaxSize);
        sizeHint_ = QSize(marginsW + hintThickness, cap(marginsH + hintLength));
    }
    // Minimum and maximum agree across the palette, so this clamp fixes the hint's thickness to
    // that value and leaves just the length free.
    sizeHint_ = sizeHint_.expandedTo(minimumSize_).boundedTo(maximumSize_);
    dirty_ = false;
}

QSize ToolPaletteLayout::minimumSize() const
{
    ensureSizes();
    return minimumSize_;
}

QSize ToolPaletteLayout::maximumSize() const
{
    ensureSizes();
    return maximumSize_;
}

QSize ToolPaletteLayout::sizeHint() const
{
    ensureSizes();
    return sizeHint_;
}

void ToolPaletteLayout::setGeometry(const QRect& rect)
{
    // The same rectangle still needs a new pass when dirty_ is set, for instance after an action
    // was hidden.
    if (!dirty_ && rect == geometry())
        return;
    QLayout::setGeometry(rect);
    // records_ and hintLength_ must be fresh before they are used below.
    ensureSizes();
    const QRect k = contentsRect();
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int handle = handleSpace();
    const int length = horizontal ? k.width() : k.height();
    const int thickness = horizontal ? k.height() : k.width();
    // What the items may share beyond their wishes, after the handle.
    int extra = std::max(0, length - handle - hintLength_);
    int expanding = int(std::count_if(records_.cbegin(), records_.cend(), [](const Record& r) { return r.expands; }));
    int pos = (horizontal ? k.left() : k.top()) + handle;
    for (const Record& r : std::as_const(records_)) {
        int len = along(r.hint);
        if (r.expands) {
            // Each expanding item takes an equal part of what is left, up to its maximum. With 30
            // extra and two such items, a first that can grow by just 5 leaves 25 for the second.
            // The outer max lifts a hint below the minimum up to it. The divisor counts the items
            // still to come, this one included, so it is at least 1.
            const int share = std::max(std::min(along(r.max) - len, extra / expanding), along(r.min) - len);
            len += share;
            extra -= share;
            --expanding;
        }
        int cross = across(r.hint);
        // A negative hint across the palette means the item fills the whole thickness.
        if (cross < 0)
            cross = thickness;
        // Thinner items are centred: 24 in a thickness of 30 starts at 3. One that is too thick
        // starts at the edge.
        const int offset = std::max(0, (thickness - cross) / 2);
        const QRect g = horizontal ? QRect(pos, k.top() + offset, len, cross) : QRect(k.left() + offset, pos, cross, len);
        r.item->setGeometry(g);
        pos += len + spacing();
    }
    // An invisible action leaves no gap: its widget hides.
    for (QLayoutItem* item : std::as_const(items_)) {
        QWidget* w = static_cast<ToolPaletteItem*>(item)->guard;
        if (!w)
            continue;
        // isHidden() reads the widget's own flag and not whether it is on screen, so this also
        // works while the palette itself is not shown. Acting on a difference alone avoids
        // needless show and hide events.
        if (!item->isEmpty() && w->isHidden())
            w->show();
        else if (item->isEmpty() && !w->isHidden())
            w->hide();
    }
}

// ---------------------------------------------------------------- palette

ToolPalette::ToolPalette(const QByteArray& idString, QWidget* parent)
    : QWidget(parent)
    , idString_(idString)
{
    layout_ = new ToolPaletteLayout(this);
    // The frame's width is set as the palette's own margins in applyStyle(); margins here would be
    // added to it.
    layout_->setContentsMargins(0, 0, 0, 0);
    const int icon = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, this);
    layout_->setIconSize(QSize(icon, icon));
    applyStyle();

    toggleViewAction_ = new QAction(this);
    toggleViewAction_->setCheckable(true);
    toggleViewAction_->setText(windowTitle());
    // Bound to triggered, not toggled: setVisible() calls setChecked(), which emits toggled but
    // not triggered, so the two do not call each other in a loop.
    connect(toggleViewAction_, &QAction::triggered, this, &ToolPalette::setVisible);
}

ToolPalette::~ToolPalette() = default;

void ToolPalette::applyStyle()
{
    layout_->setSpacing(style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this));
    const int m = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
    // Setting equal margins does nothing in Qt, so a new spacing would not lead to a layout pass.
    // The else branch forces one with a resize event of unchanged size.
    if (contentsMargins() != QMargins(m, m, m, m)) {
        setContentsMargins(m, m, m, m);
    } else {
        // Lay the palette out again at its size.
        QResizeEvent resize(size(), size());
        QCoreApplication::sendEvent(this, &resize);
    }
}

void ToolPalette::setAllowedAreas(fDockArea areas)
{
    // Unknown bits are dropped before the comparison, so they cannot cause a change signal.
    areas &= kAllDockAreas;
    if (areas == allowedAreas_)
        return;
    allowedAreas_ = areas;
    emit allowedAreasChanged(areas);
}

bool ToolPalette::isMovable() const
{
    return layout_->isMovable();
}

void ToolPalette::setMovable(bool movable)
{
    if (movable == layout_->isMovable())
        return;
    layout_->setMovable(movable);
    update();
    emit movableChanged(movable);
}

Qt::Orientation ToolPalette::orientation() const
{
    return layout_->orientation();
}

QSize ToolPalette::iconSize() const
{
    return layout_->iconSize();
}

void ToolPalette::setIconSize(const QSize& iconSize)
{
    if (iconSize.width() < 0 || iconSize.height() < 0 || iconSize == layout_->iconSize())
        return;
    layout_->setIconSize(iconSize);
    emit iconSizeChanged(iconSize);
    // Invalidated once more because the buttons took the new size during the signal, and anything
    // measured before they all had it would be stale.
    layout_->invalidate();
}

void ToolPalette::setToolButtonStyle(Qt::ToolButtonStyle toolButtonStyle)
{
    if (toolButtonStyle == toolButtonStyle_)
        return;
    toolButtonStyle_ = toolButtonStyle;
    setMinimumSize(0, 0);
    emit toolButtonStyleChanged(toolButtonStyle);
}

void ToolPalette::setVisible(bool visible)
{
    // The toggle action follows every call, whoever makes it; saveState() relies on its checked
    // state.
    toggleViewAction_->setChecked(visible);
    QWidget::setVisible(visible);
}

// ---------------------------------------------------------------- actions

QAction* ToolPalette::addAction(QAction* action)
{
    if (!action)
        return nullptr;
    // Adding an action again moves it to the end: the toolkit removes it
    // first, which takes its old item out.
    QWidget::addAction(action);
    // createItem() builds the child widget for the action; index -1 puts it at the end, in the
    // order of the action list.
    if (ToolPaletteItem* item = createItem(action))
        layout_->insertItem(-1, item);
    return action;
}

QAction* ToolPalette::addAction(const QString& text)
{
    return addAction(new QAction(text, this));
}

QAction* ToolPalette::addAction(const QIcon& icon, const QString& text)
{
    return addAction(new QAction(icon, text, this));
}

QAction* ToolPalette::addSeparator()
{
    auto* action = new QAction(this);
    action->setSeparator(true);
    return addAction(action);
}

QAction* ToolPalette::addWidget(QWidget* widget)
{
    if (!widget)
        return nullptr;
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    return addAction(action);
}

QAction* ToolPalette::addSpacer()
{
    // The spacer's own action makes it visible; the item deletes it.
    auto* action = new QAction(this);
    // Calls the base class on purpose: the palette's own addAction() would also create a button
    // for this action.
    QWidget::addAction(action);
    auto* spacer = new ToolPaletteSpacer(orientation(), this);
    connect(this, &ToolPalette::orientationChanged, spacer, &ToolPaletteSpacer::setOrientation);
    layout_->insertItem(-1, new ToolPaletteSpacerItem(spacer, action));
    return action;
}

ToolPaletteItem* ToolPalette::createItem(QAction* action)
{
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
        // If the action supplies no widget, control falls through and the action gets a separator
        // or a plain button.
        if (QWidget* w = widgetAction->requestWidget(this))
            return new ToolPaletteWidgetItem(w, action);
    }
    if (action->isSeparator()) {
        auto* separator = new ToolPaletteSeparator(orientation(), this);
        connect(this, &ToolPalette::orientationChanged, separator, &ToolPaletteSeparator::setOrientation);
        return new ToolPaletteSeparatorItem(separator, action);
    }
    auto* button = new ToolPaletteButton(this);
    button->setIconSize(iconSize());
    button->setToolButtonStyle(toolButtonStyle_);
    button->setDefaultAction(action);
    // The values set above cover the button's start; later changes reach it through these signals.
    connect(this, &ToolPalette::iconSizeChanged, button, &QToolButton::setIconSize);
    connect(this, &ToolPalette::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    connect(button, &QToolButton::triggered, this, &ToolPalette::actionTriggered);
    return new ToolPaletteButtonItem(button, action);
}

QWidget* ToolPalette::widgetForAction(const QAction* action) const
{
    const int index = layout_->indexOfAction(action);
    // The result is null for an unknown action and also when the item's widget has been destroyed
    // already.
    return index < 0 ? nullptr : static_cast<ToolPaletteItem*>(layout_->itemAt(index))->guard.data();
}

void ToolPalette::actionEvent(QActionEvent* event)
{
    switch (event->type()) {
    case QEvent::ActionChanged:
        // A changed action may be visible or hidden now, or have another text or icon, so the
        // measured sizes no longer hold.
        layout_->invalidate();
        break;
    case QEvent::ActionRemoved: {
        const int index = layout_->indexOfAction(event->action());
        // takeAt() deals with the widget and passes the item on, so the item itself is deleted
        // here.
        if (index >= 0)
            delete layout_->takeAt(index);
        break;
    }
    default:
        // Items come in through the palette's own add operations.
        break;
    }
}

// ---------------------------------------------------------------- style and state

void ToolPalette::initStyleOption(ToolPaletteStyleOption* option) const
{
    option->initFrom(this);
    if (orientation() == Qt::Horizontal)
        option->state |= QStyle::State_Horizontal;
    option->movable = layout_->isMovable() && dockingDragEnabled();
    option->spacing = layout_->spacing();
    option->area = 0;
    option->floating = false;
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    option->floating = qobject_cast<const FloatingDock*>(parent) != nullptr;
    // The side of the main window that holds the palette's line dock (or the
    // palette itself).
    auto* window = qobject_cast<IlvexMainWindow*>(parent);
    // A docked palette is a child of a line dock, which in turn is a child of the main window, so
    // the search goes one level up. Elsewhere, as in a floating dock, area stays 0.
    if (!window && qobject_cast<LineDock*>(parent))
        window = qobject_cast<IlvexMainWindow*>(parent->parentWidget());
    if (window)
        option->area = window->dockLayout()->areaOf(const_cast<ToolPalette*>(this));
}

bool ToolPalette::handleContains(const QPoint& globalPos) const
{
    ToolPaletteStyleOption option;
    initStyleOption(&option);
    // The style's rectangle is in the palette's own coordinates, so the global point is mapped
    // first.
    return style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this).contains(mapFromGlobal(globalPos));
}

void ToolPalette::saveState(SettingsGroupRW& group)
{
    // Clears what an earlier save left before the array is written anew.
    group.remove(QStringLiteral("ToolPalette"));
    SettingsArrayRW array(group, QStringLiteral("ToolPalette"), -1);
    array.setValue(QStringLiteral("IdString"), QString::fromUtf8(idString_));
    // The checked state is saved because isVisible() would be false whenever a parent is hidden,
    // even for a palette the user left on.
    array.setValue(QStringLiteral("Visible"), toggleViewAction_->isChecked());
}

bool ToolPalette::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // A palette lies along its line dock.
        if (const auto* line = qobject_cast<const LineDock*>(parentWidget())) {
            const Qt::Orientation o = line->orientation();
            // The signal turns the separators and spacers along with the layout.
            if (layout_->setOrientation(o))
                emit orientationChanged(o);
        }
        layout_->invalidate();
        break;
    case QEvent::ShowToParent:
        // A hidden parent would keep the palette off the screen although it was asked to show.
        if (QWidget* parent = parentWidget())
            parent->show();
        break;
    case QEvent::HideToParent:
        // Tells the layout holding the palette that its room can be given to others.
        updateGeometry();
        break;
    case QEvent::StyleChange:
        applyStyle();
        break;
    case QEvent::WindowTitleChange:
        toggleViewAction_->setText(windowTitle());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ToolPalette::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    ToolPaletteStyleOption option;
    initStyleOption(&option);
    style()->drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + 1), &option, &painter, this);
}

// ---------------------------------------------------------------- tearing out

void ToolPalette::mousePressEvent(QMouseEvent* event)
{
    ToolPaletteStyleOption option;
    initStyleOption(&option);
    if (layout_->isMovable() && dockingDragEnabled() && event->button() == Qt::LeftButton
        && style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this).contains(event->pos())) {
        // Stored in global coordinates, which stay comparable with later moves even if the palette
        // shifts under the pointer.
        layout_->setPressPos(event->globalPos());
        event->accept();
        return;
    }
    // A press off the handle is passed on to the parent widget.
    event->ignore();
}

void ToolPalette::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<QPoint> press = layout_->pressPos();
    const QPoint pointer = event->globalPos();
    // The distance must exceed the limit: a move of 13 and 12 makes 25 and does nothing, 13 and 13
    // tears out.
    if (press && (event->buttons() & Qt::LeftButton)
        && std::abs(pointer.x() - press->x()) + std::abs(pointer.y() - press->y()) > kTearOutDistance) {
        // Cleared before the palette changes parents, so further moves cannot start a second
        // tear-out.
        layout_->setPressPos(std::nullopt);
        tearOut(pointer, *press);
        event->accept();
        return;
    }
    event->ignore();
}

void ToolPalette::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that ended without a tear-out must not start one later.
    if (event->button() == Qt::LeftButton)
        layout_->setPressPos(std::nullopt);
    event->ignore();
}

void ToolPalette::tearOut(const QPoint& pointer, const QPoint& press)
{
    auto* line = qobject_cast<LineDock*>(parentWidget());
    if (!line)
        return;
    // The global rectangle is taken while the palette still sits in its line; removing it first
    // could change the position it maps to.
    QRect r(mapToGlobal(QPoint(0, 0)), size());
    r.translate(pointer - press);
    if (orientation() == Qt::Horizontal) {
        // Turned about the pointer: the grabbed point's distance from the
        // left edge becomes its distance from the top, and its distance from
        // the bottom its distance from the left.
        const int fromLeft = pointer.x() - r.left();
        // Example: a palette of 200 by 30 at (300, 100), pointer at (305, 118), gives fromLeft 5
        // and fromBottom 12. The turned rectangle starts at (293, 113) and measures 30 by 200, so
        // the pointer still lies inside it.
        const int fromBottom = r.top() + r.height() - pointer.y();
        r = QRect(pointer.x() - fromBottom, pointer.y() - fromLeft, r.height(), r.width());
    }
    // The line dock lets go of the palette before the floating dock takes it over, so the two do
    // not hold it at once.
    line->removeWidget(this);
    FloatingDock::floatTornOut(this, line, r, pointer);
}

} // namespace Ilvex::GUI
