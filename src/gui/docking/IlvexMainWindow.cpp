/*
 * Hosts docks around a central widget, finds where a dragged dock may land and lets the user drag
 * the splitters between them. For a drop, dockOptionsAt turns the pointer position into an Options
 * object and takeDock carries it out, either by pinning the floating window to a corner or by
 * moving its widgets into a new LineDock. Splitter input arrives through the window's own mouse
 * events or the application-wide filter; both go through pressAt, dragTo and releaseAt, with the
 * drag state kept in the layout. The filter acts only while a hover has put up the splitter
 * cursor.
 */
#include "gui/docking/IlvexMainWindow.h"

#include "gui/docking/FloatingDock.h"
#include "gui/docking/LineDock.h"
#include "gui/docking/MainDockLayout.h"
#include "gui/docking/MainWindowItem.h"
#include "kernel/Settings.h"
#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"

#include <QApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <array>

namespace Ilvex::GUI {

namespace {

// QList<MainWindowItem*> does not convert to a list of base pointers, so the pointers are copied
// one by one. The items stay the property of their owner.
QList<QLayoutItem*> itemsOf(const QList<MainWindowItem*>& docks)
{
    QList<QLayoutItem*> items;
    items.reserve(docks.size());
    for (MainWindowItem* item : docks)
        items.append(item);
    return items;
}

} // namespace

IlvexMainWindow::Options::~Options() = default;

IlvexMainWindow::IlvexMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : BaseDock(parent, flags)
{
    // Needed for the hover events that drive the splitter cursor, and with it the event filter.
    setAttribute(Qt::WA_Hover);
    layout_ = new MainDockLayout(this);
    // Presses on child widgets that lie over a splitter strip still start a
    // splitter drag.
    qApp->installEventFilter(this);
}

IlvexMainWindow::~IlvexMainWindow()
{
    qApp->removeEventFilter(this);
    topLeftCorner_.reset();
    topRightCorner_.reset();
}

void IlvexMainWindow::setCentralWidget(QWidget* widget)
{
    layout_->setCentralWidget(widget);
}

// ---------------------------------------------------------------------------
// Corners.

void IlvexMainWindow::releaseCorner(std::weak_ptr<CornerHolder>& corner)
{
    // The dock holds a share of its own, so the holder can outlive the reset below; cutting the
    // connection is what stops it from following the window.
    if (const std::shared_ptr<CornerHolder> holder = corner.lock())
        disconnect(layout_, nullptr, holder.get(), nullptr);
    corner.reset();
}

void IlvexMainWindow::pin(std::weak_ptr<CornerHolder>& corner, FloatingDock* dock, int area, const char* signal,
                          const char* slot)
{
    // The earlier dock is let go even when the new one is refused: with a null dock, create
    // returns null and the corner simply stays free.
    releaseCorner(corner);
    const std::shared_ptr<CornerHolder> holder = CornerHolder::create(dock, area);
    if (!holder)
        return;
    // Only a weak reference is kept. Once the last share of the holder is gone it expires, and
    // dockOptionsAt offers the corner again.
    corner = holder;
    connect(layout_, signal, holder.get(), slot);
    // The dock snaps into the corner at once rather than at the next move
    // or resize of the window.
    layout_->emitCorners();
}

void IlvexMainWindow::setTopLeftCorner(FloatingDock* dock)
{
    // Qt normalises const QPoint& to QPoint when it compares signatures, so this text matches the
    // slot, which takes its point by value.
    pin(topLeftCorner_, dock, 0x10, SIGNAL(newTopLeft(const QPoint&)), SLOT(onNewTopLeft(const QPoint&)));
}

void IlvexMainWindow::setTopRightCorner(FloatingDock* dock)
{
    pin(topRightCorner_, dock, 0x20, SIGNAL(newTopRight(const QPoint&)), SLOT(onNewTopRight(const QPoint&)));
}

// ---------------------------------------------------------------------------
// Dock container.

bool IlvexMainWindow::acceptsArea(fDockArea areas) const
{
    return (areas & kAllDockAreas) != 0;
}

fDockType IlvexMainWindow::dockType() const
{
    return kDockTypeGroupLine | kDockTypePaletteLine;
}

// Looks for a place in a fixed order: the drop zones the layout reports for each side, then the
// two corners of the central area, then its nearest edge. The first match wins, and null means
// nothing can be dropped here.
PDockOptions IlvexMainWindow::dockOptionsAt(const QPoint& globalPos, fDockArea areas, QWidget* dragged)
{
    const QPoint p = mapFromGlobal(globalPos);
    const QRect central = layout_->centralRect();
    // Without a central widget its minimum counts as nothing.
    const QSize centralMin = layout_->centralMinimumSize().expandedTo(QSize(0, 0));

    // A pinned dock that is dragged away leaves its corner.
    for (std::weak_ptr<CornerHolder>* corner : {&topLeftCorner_, &topRightCorner_}) {
        // Runs while the dock is only being dragged, before any drop. With the corner released,
        // the expired() tests below can offer the same corner to the same dock again.
        const std::shared_ptr<CornerHolder> holder = corner->lock();
        if (holder && dragged && static_cast<QWidget*>(holder->dock()) == dragged)
            releaseCorner(*corner);
    }

    using Finder = bool (MainDockLayout::*)(const QPoint&, QRect&, int&) const;
    // Pairs each side's bit with the layout method that searches it. The order of the entries
    // decides when the zones of two sides contain the same point.
    static constexpr std::array<std::pair<fDockArea, Finder>, 4> sides{{
        {0x01, &MainDockLayout::leftDropZone},
        {0x02, &MainDockLayout::rightDropZone},
        {0x04, &MainDockLayout::topDropZone},
        {0x08, &MainDockLayout::bottomDropZone},
    }};
    for (const auto& [area, find] : sides) {
        QRect zone;
        int index = -1;
        if ((areas & area) && (layout_->*find)(p, zone, index))
            return std::make_shared<Options>(zone, area, index);
    }

    // From here on only the central area is left, and the tests below need the dragged widget's
    // frame.
    if (!central.contains(p) || !dragged)
        return nullptr;
    // Side of the square catch area in scaled pixels: 128 at a factor of 1, 192 at 1.5.
    const int d = int(128 * Style::scaleFactor());
    const QRect frame = dragged->frameGeometry();
    // Compares the corner of the dragged window, not the pointer. With the central corner at
    // global (100, 100) and d = 128, a frame at (227, 150) is caught; one at (228, 150) is too
    // far, and one at (99, 150) has passed the corner.
    if ((areas & 0x10) && topLeftCorner_.expired()) {
        const QPoint c = mapToGlobal(central.topLeft());
        const int dx = frame.left() - c.x();
        const int dy = frame.top() - c.y();
        if (dx >= 0 && dx < d && dy >= 0 && dy < d)
            return std::make_shared<Options>(QRect(central.topLeft(), QSize(d, d)), 0x10, -1);
    }
    if ((areas & 0x20) && topRightCorner_.expired()) {
        const QPoint c = mapToGlobal(central.topRight());
        // Mirrored for the right side: the frame's right side may lie from d - 1 pixels left of
        // the corner up to the corner itself, so dx runs from -(d - 1) to 0.
        const int dx = frame.right() - c.x();
        const int dy = frame.top() - c.y();
        if (dx > -d && dx <= 0 && dy >= 0 && dy < d)
            return std::make_shared<Options>(
                QRect(QPoint(central.right() - d, central.top()), QPoint(central.right() - 1, central.top() + d - 1)),
                0x20, -1);
    }

    // The nearest allowed edge of the central area; equal distances are
    // tried left, right, top, bottom.
    const auto* line = qobject_cast<const LineDock*>(dragged);
    // The room tests below need minimumSizeFor, so a dragged widget that is no LineDock gets no
    // edge.
    if (!line)
        return nullptr;
    // The index is also the bit number of the side: 0 to 3 for left, right, top and bottom match 1
    // << side = 0x01, 0x02, 0x04 and 0x08.
    const int distance[4] = {p.x() - central.left(), central.right() - p.x(), p.y() - central.top(),
                             central.bottom() - p.y()};
    int nearest = -1;
    for (int side = 0; side < 4; ++side) {
        // Forbidden sides are left out of the minimum; otherwise a near but forbidden edge would
        // hide an allowed one farther away. If nearest is still negative afterwards, no side is
        // allowed.
        if ((areas & (1 << side)) && (nearest < 0 || distance[side] < nearest))
            nearest = distance[side];
    }
    if (nearest < 0)
        return nullptr;
    const QSize upright = line->minimumSizeFor(Qt::Vertical);
    const QSize lying = line->minimumSizeFor(Qt::Horizontal);
    // Side by side the widths add up and the larger height counts. A dock at least 150 wide next
    // to a central minimum of 300 needs 450, so a central width of 500 has room, provided the
    // height suffices too. roomAbove swaps the two directions.
    const bool roomBeside = central.width() >= upright.width() + centralMin.width()
        && central.height() >= std::max(upright.height(), centralMin.height());
    const bool roomAbove = central.height() >= lying.height() + centralMin.height()
        && central.width() >= std::max(lying.width(), centralMin.width());
    // Strips 50 pixels deep along each edge. They serve both as the area that must contain the
    // pointer and as the zone handed back in the options.
    const QRect zones[4] = {
        QRect(QPoint(central.left(), central.top()), QPoint(central.left() + 49, central.bottom())),
        QRect(QPoint(central.right() - 50, central.top()), QPoint(central.right() - 1, central.bottom())),
        QRect(QPoint(central.left(), central.top()), QPoint(central.right(), central.top() + 49)),
        QRect(QPoint(central.left(), central.bottom() - 50), QPoint(central.right(), central.bottom() - 1)),
    };
    for (int side = 0; side < 4; ++side) {
        // Only sides at the smallest distance are tried. With left and top both 10 away and no
        // room beside, top still gets its turn; a side farther off does not, even if it has room.
        if (!(areas & (1 << side)) || distance[side] != nearest)
            continue;
        const bool room = side < 2 ? roomBeside : roomAbove;
        if (room && zones[side].contains(p))
            return std::make_shared<Options>(zones[side], 1 << side, -1);
    }
    return nullptr;
}

void IlvexMainWindow::takeDock(QWidget* dragged, PDockOptions options)
{
    auto* floating = qobject_cast<FloatingDock*>(dragged);
    // Gives null for missing options as well as for options of another container, and the drop is
    // then ignored.
    const auto* place = dynamic_cast<const Options*>(options.get());
    if (!floating || !place)
        return;
    // For a corner the floating window stays as it is and is only pinned; its widgets are not
    // moved.
    if (place->area == 0x20) {
        setTopRightCorner(floating);
        return;
    }
    if (place->area == 0x10) {
        setTopLeftCorner(floating);
        return;
    }
    // Exactly one side bit is required, because the value becomes the new dock's area and the
    // layout's side.
    if (place->area != 0x01 && place->area != 0x02 && place->area != 0x04 && place->area != 0x08)
        return;
    // The layout makes the new dock a child of the window either way, so it
    // is made one from the start rather than as a passing top-level window.
    auto* dock = new LineDock(place->area, this);
    // Taking the last widget makes the floating dock delete itself later.
    for (int n = floating->widgetCount(); n > 0; --n) {
        // Always takes the front widget, which keeps the order. The number of rounds was fixed at
        // the start, so a null result cannot make the loop endless.
        QWidget* w = floating->takeWidget(0);
        if (!w)
            continue;
        // The floating dock would otherwise keep moving itself on presses
        // on the widget's header.
        w->removeEventFilter(floating);
        dock->addWidget(w);
    }
    // The index comes from the drop zone that matched, or is -1 when the central area's edge was
    // chosen.
    layout_->insertDock(place->index, place->area, dock);
    dock->show();
}

void IlvexMainWindow::saveState(SettingsGroupRW& group)
{
    // The array is replaced as a whole: elements of a longer earlier one
    // must not survive.
    group.remove(QStringLiteral("IlvexMainWindow"));
    // The offsets are written before the first setArrayIndex, so they belong to the array as a
    // whole and not to one dock.
    SettingsArrayRW array(group, QStringLiteral("IlvexMainWindow"), -1);
    array.setValue(QStringLiteral("TopLeftOffsetX"), layout_->topLeftOffset().x());
    array.setValue(QStringLiteral("TopLeftOffsetY"), layout_->topLeftOffset().y());
    array.setValue(QStringLiteral("TopRightOffsetX"), layout_->topRightOffset().x());
    array.setValue(QStringLiteral("TopRightOffsetY"), layout_->topRightOffset().y());
    int element = 0;
    for (int i = 0; i < layout_->count(); ++i) {
        QLayoutItem* item = layout_->itemAt(i);
        // Items without a BaseDock are skipped and use up no index: dock, other widget, dock are
        // saved as elements 0 and 1.
        auto* dock = qobject_cast<BaseDock*>(item ? item->widget() : nullptr);
        if (!dock)
            continue;
        array.setArrayIndex(element++);
        array.setValue(QStringLiteral("Area"), layout_->areaOf(dock));
        dock->saveState(array);
    }
}

// ---------------------------------------------------------------------------
// Events.

bool IlvexMainWindow::event(QEvent* event)
{
    // Events start out accepted, so the handled cases call ignore() first. The return value then
    // tells whether a handler really accepted the event.
    switch (event->type()) {
    case QEvent::WindowStateChange:
        event->ignore();
        emit myStateChanged(windowState());
        return event->isAccepted();
    case QEvent::ToolBarChange:
        event->ignore();
        updateGeometry();
        return event->isAccepted();
    case QEvent::HoverEnter:
        event->ignore();
        hoverEnterEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    case QEvent::HoverLeave:
        event->ignore();
        hoverLeaveEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    case QEvent::HoverMove:
        event->ignore();
        hoverMoveEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    default:
        return BaseDock::event(event);
    }
}

void IlvexMainWindow::updateSplitCursor(QHoverEvent* event)
{
    // Shows the splitter cursor while the pointer is over a strip. The layout's cursorOverridden
    // flag records this and also switches eventFilter on, so cursor and flag must change together.
    const int side = layout_->splitterAt(mapToGlobal(event->posF().toPoint()));
    if (layout_->cursorOverridden()) {
        if (side == 0) {
            unsetCursor();
            layout_->setCursorOverridden(false);
        }
        return;
    }
    if (side == 0)
        return;
    // Bits 0x03 are the left and right sides, whose splitters move horizontally; the top and
    // bottom ones move vertically.
    setCursor((side & 0x03) ? Qt::SplitHCursor : Qt::SplitVCursor);
    layout_->setCursorOverridden(true);
    event->accept();
}

void IlvexMainWindow::hoverEnterEvent(QHoverEvent* event)
{
    updateSplitCursor(event);
}

void IlvexMainWindow::hoverMoveEvent(QHoverEvent* event)
{
    updateSplitCursor(event);
}

void IlvexMainWindow::hoverLeaveEvent(QHoverEvent* event)
{
    if (layout_->cursorOverridden()) {
        unsetCursor();
        layout_->setCursorOverridden(false);
    }
    event->ignore();
}

bool IlvexMainWindow::pressAt(const QPoint& globalPos)
{
    // Position and side are stored on each press, so a press beside the strips also clears the
    // side of an earlier drag. True means a drag has begun and the press is used up.
    layout_->setPressPos(globalPos);
    layout_->setDragSide(layout_->splitterAt(globalPos));
    if (layout_->dragSide() == 0)
        return false;
    layout_->setDragging(true);
    activateWindow();
    return true;
}

bool IlvexMainWindow::dragTo(const QPoint& globalPos)
{
    if (!layout_->isDragging())
        return false;
    // Small movements are held back until they reach about three scaled pixels.
    const int threshold = int(3 * Style::scaleFactor());
    const QPoint delta = globalPos - layout_->pressPos();
    // When the layout does not move, the press position stays, so slow movements add up until they
    // pass the threshold. After a successful step the measuring starts afresh from the pointer.
    if (!layout_->moveSplitter(delta.x(), delta.y(), threshold))
        return false;
    layout_->setPressPos(globalPos);
    layout_->invalidate();
    return true;
}

void IlvexMainWindow::releaseAt(const QPoint& globalPos)
{
    if (!layout_->isDragging())
        return;
    const QPoint delta = globalPos - layout_->pressPos();
    // A threshold of 0 applies the rest that dragTo held back, so the splitter is not left short
    // of the pointer by those few pixels.
    layout_->moveSplitter(delta.x(), delta.y(), 0);
    layout_->setDragging(false);
    layout_->invalidate();
}

void IlvexMainWindow::mousePressEvent(QMouseEvent* event)
{
    // Left ignored when no splitter was hit.
    event->setAccepted(event->button() == Qt::LeftButton && pressAt(event->globalPos()));
}

void IlvexMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(dragTo(event->globalPos()));
}

void IlvexMainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        releaseAt(event->globalPos());
    event->ignore();
}

bool IlvexMainWindow::watchesForSplitter(QObject* watched) const
{
    // Only the input of this window counts: another top-level window lying
    // over a splitter strip keeps its own presses.
    if (watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        return w == this || isAncestorOf(w);
    }
    // Qt hands mouse input to the native window's QWindow before the widget, and an
    // application-wide filter sees both. The handle counts only if this widget is itself the
    // top-level window.
    if (auto* handle = qobject_cast<QWindow*>(watched))
        return handle == window()->windowHandle() && window() == this;
    return false;
}

bool IlvexMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the events of the whole application, so this cheap test comes first and
    // leaves them alone unless the pointer is known to be over a splitter.
    if (!layout_->cursorOverridden())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!watchesForSplitter(watched))
            return false;
        // True swallows the press, so the child widget lying over the strip does not react to it
        // as well.
        return pressAt(static_cast<QMouseEvent*>(event)->globalPos());
    case QEvent::MouseMove:
        if (!watchesForSplitter(watched))
            return false;
        return dragTo(static_cast<QMouseEvent*>(event)->globalPos());
    case QEvent::MouseButtonRelease:
        if (watchesForSplitter(watched))
            releaseAt(static_cast<QMouseEvent*>(event)->globalPos());
        // The release is passed on even when it ended a drag, so the widget under the pointer
        // still receives it.
        return false;
    default:
        return false;
    }
}

void IlvexMainWindow::paintEvent(QPaintEvent*)
{
    MainWindowStyleOption option;
    option.initFrom(this);
    // The style gets the docks of each side as plain layout items, so it can draw from them
    // without knowing the main window's layout class.
    option.left = itemsOf(layout_->docks(MainDockLayout::Left));
    option.right = itemsOf(layout_->docks(MainDockLayout::Right));
    option.top = itemsOf(layout_->docks(MainDockLayout::Top));
    option.bottom = itemsOf(layout_->docks(MainDockLayout::Bottom));
    QPainter painter(this);
    style()->drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + 3), &option, &painter, this);
}

void IlvexMainWindow::moveEvent(QMoveEvent* event)
{
    // Pinned corner docks follow the window.
    layout_->emitCorners();
    BaseDock::moveEvent(event);
}

} // namespace Ilvex::GUI
