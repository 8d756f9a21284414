/*
 * Hands the arranging, sizing and splitter work to one LineDockLayout and adds what needs a widget
 * around it: drop zones, events, painting and saving. Cursor positions in hover and mouse events
 * reach the layout as global points. A drop takes two steps: dockOptionsAt turns the cursor
 * position into an index, and takeDock moves the widgets there one by one. When takeWidget empties
 * the dock, a main window holding it drops it at once, while the deletion itself waits for the
 * event loop.
 */
#include "gui/docking/LineDock.h"

#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/IlvexMainWindow.h"
#include "gui/docking/LineDockLayout.h"
#include "gui/docking/MainDockLayout.h"
#include "gui/docking/ToolPalette.h"
#include "kernel/Settings.h"
#include "style/StyleOptions.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace Ilvex::GUI {

LineDock::Options::~Options() = default;

LineDock::LineDock(fDockArea area, QWidget* parent, Qt::WindowFlags flags)
    : BaseDock(parent, flags)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    setContentsMargins(0, 0, 0, 0);
    layout_ = new LineDockLayout(area, this);
}

LineDock::~LineDock() = default;

int LineDock::count() const
{
    return layout_->count();
}

Qt::Orientation LineDock::orientation() const
{
    return layout_->isHorizontal() ? Qt::Horizontal : Qt::Vertical;
}

QSize LineDock::minimumSizeFor(Qt::Orientation o) const
{
    const QMargins m = contentsMargins();
    return layout_->minimumSizeFor(o) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Null unless the parent is the main window, so a dock elsewhere, such as a floating one, has no
// main layout to report to and callers must test the result.
MainDockLayout* LineDock::mainDockLayout() const
{
    auto* window = qobject_cast<IlvexMainWindow*>(parentWidget());
    return window ? window->dockLayout() : nullptr;
}

void LineDock::setSideData(PDockSideData data)
{
    layout_->setSideData(std::move(data));
}

void LineDock::addWidget(QWidget* widget)
{
    if (widget)
        layout_->insertWidget(-1, widget, !widget->testAttribute(Qt::WA_WState_Hidden), false);
}

int LineDock::insertWidget(int index, QWidget* widget, bool show, bool scroll)
{
    layout_->insertWidget(index, widget, show, scroll);
    // Asked afterwards because the layout appends for a negative or too large index: -1 in a dock
    // of three items returns 3.
    return layout_->indexOf(widget);
}

// Deleting the layout item leaves the widget alive; it comes back without a parent, so the caller
// has to place or delete it.
QWidget* LineDock::takeWidget(int index)
{
    QLayoutItem* item = layout_->takeAt(index);
    if (!item)
        return nullptr;
    QWidget* widget = item->widget();
    delete item;
    // The layout has already scheduled the emptied dock's deletion; the
    // main window forgets it now.
    if (layout_->count() == 0) {
        if (MainDockLayout* docks = mainDockLayout())
            docks->removeDock(this);
        hide();
    }
    return widget;
}

void LineDock::removeWidget(QWidget* widget)
{
    if (!widget)
        return;
    const int index = layout_->indexOf(widget);
    if (index >= 0)
        takeWidget(index);
}

bool LineDock::acceptsArea(fDockArea areas) const
{
    return (areas & layout_->area()) != 0;
}

fDockType LineDock::dockType() const
{
    return layout_->dockType();
}

// A visible item's drop zone is its start band joined with the end band of the visible item before
// it, so the gap between two items belongs to the later one. An item covering x 100 to 149 has an
// end band from 140 to 151; if the next starts at 154, its zone runs from 140 to 165 and a drop
// there goes before it.
PDockOptions LineDock::dockOptionsAt(const QPoint& globalPos, fDockArea, QWidget*)
{
    const QPoint p = mapFromGlobal(globalPos);
    if (!rect().contains(p))
        return nullptr;
    const bool horizontal = layout_->isHorizontal();
    // A 12-pixel band at each end of an item: from its start, and ending two
    // pixels past its end.
    const auto startBand = [horizontal](const QRect& g) {
        return horizontal ? QRect(g.left(), g.top(), 12, g.height()) : QRect(g.left(), g.top(), g.width(), 12);
    };
    const auto endBand = [horizontal](const QRect& g) {
        return horizontal ? QRect(g.right() - 9, g.top(), 12, g.height()) : QRect(g.left(), g.bottom() - 9, g.width(), 12);
    };
    QRect previousEnd;
    bool any = false;
    QRect found;
    int foundIndex = -2;
    for (int i = 0; i < layout_->count(); ++i) {
        QLayoutItem* item = layout_->itemAt(i);
        QWidget* w = item ? item->widget() : nullptr;
        if (!w || !w->isVisibleTo(this))
            continue;
        QRect g = item->geometry();
        g.moveTopLeft(mapFrom(w->parentWidget(), g.topLeft()));
        const QRect zone = any ? startBand(g).united(previousEnd) : startBand(g);
        if (zone.contains(p)) {
            found = zone;
            foundIndex = i;
        }
        previousEnd = endBand(g);
        any = true;
    }
    if (!any)
        return nullptr;
    // Around the end of the last visible item a drop appends, even if the cursor also lies in that
    // item's start zone.
    if (previousEnd.contains(p)) {
        found = previousEnd;
        foundIndex = -1;
    }
    if (foundIndex == -2)
        return nullptr;
    return std::make_shared<Options>(found, layout_->area(), foundIndex);
}

void LineDock::takeDock(QWidget* dragged, PDockOptions options)
{
    auto* floating = qobject_cast<FloatingDock*>(dragged);
    if (!floating || static_cast<QWidget*>(floating) == this)
        return;
    const auto* place = dynamic_cast<const Options*>(options.get());
    int index = place ? place->index : -1;
    // Taking the last widget makes the floating dock delete itself later.
    for (int n = floating->widgetCount(); n > 0; --n) {
        // Takes position 0 again and again, as the rest move up. A drop at index 2 puts three
        // widgets at 2, 3 and 4, keeping their order; with -1 they are appended in turn.
        QWidget* w = floating->takeWidget(0);
        if (!w)
            continue;
        // In a floating dock the line layout makes the dock filter the events of its first item;
        // that must end when the widget moves on.
        w->removeEventFilter(floating);
        const int at = insertWidget(index, w, true, true);
        index = index < 0 ? -1 : at + 1;
    }
}

void LineDock::saveState(SettingsGroupRW& group)
{
    group.remove(QStringLiteral("LineDock"));
    SettingsArrayRW array(group, QStringLiteral("LineDock"), -1);
    const QSize hint = sizeHint();
    array.setValue(QStringLiteral("SavedWidth"), hint.width());
    array.setValue(QStringLiteral("SavedHeight"), hint.height());
    saveItems(array);
}

// The array index is the item's position in the line, so other widgets leave holes: a group, a
// plain widget and a palette write elements 0 and 2.
void LineDock::saveItems(SettingsArrayRW& array)
{
    for (int i = 0; i < layout_->count(); ++i) {
        QLayoutItem* item = layout_->itemAt(i);
        QWidget* w = item ? item->widget() : nullptr;
        if (auto* panelGroup = qobject_cast<DockPanelGroup*>(w)) {
            array.setArrayIndex(i);
            panelGroup->saveState(array);
        } else if (auto* palette = qobject_cast<ToolPalette*>(w)) {
            array.setArrayIndex(i);
            palette->saveState(array);
        }
    }
}

bool LineDock::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        hoverEnterEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    case QEvent::HoverLeave:
        hoverLeaveEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    case QEvent::HoverMove:
        hoverMoveEvent(static_cast<QHoverEvent*>(event));
        return event->isAccepted();
    default:
        return BaseDock::event(event);
    }
}

void LineDock::hoverEnterEvent(QHoverEvent* event)
{
    event->setAccepted(layout_->updateSplitterCursor(mapToGlobal(event->pos())));
}

void LineDock::hoverMoveEvent(QHoverEvent* event)
{
    event->setAccepted(layout_->updateSplitterCursor(mapToGlobal(event->pos())));
}

void LineDock::hoverLeaveEvent(QHoverEvent* event)
{
    layout_->hideSplitterCursor();
    event->ignore();
}

void LineDock::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (layout_->pressAt(event->globalPos())) {
        activateWindow();
        event->accept();
    } else {
        event->ignore();
    }
}

// Ignored moves, such as those below the layout's drag threshold, travel on to the parent widget.
void LineDock::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(layout_->dragTo(event->globalPos()));
}

// Ending the drag lays the line out again. The event is ignored even then, so the parent sees the
// release too.
void LineDock::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && layout_->isDragging())
        layout_->release();
    event->ignore();
}

void LineDock::paintEvent(QPaintEvent*)
{
    LineDockStyleOption option;
    option.initFrom(this);
    // Outside a main window the style gets area 0. The separator rectangles are those of the last
    // layout pass, empty when the line has none.
    const MainDockLayout* docks = mainDockLayout();
    option.area = docks ? docks->areaOf(this) : 0;
    option.margins = contentsMargins();
    option.orientation = layout_->isHorizontal() ? 1 : 2;
    option.leadingSeparator = layout_->leadingSeparator();
    option.trailingSeparator = layout_->trailingSeparator();
    QPainter painter(this);
    style()->drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + 4), &option, &painter, this);
}

void LineDock::resizeEvent(QResizeEvent* event)
{
    if (event->size() != event->oldSize())
        layout_->invalidate();
    BaseDock::resizeEvent(event);
}

void LineDock::changeEvent(QEvent* event)
{
    // Spacing and margins are copied from the style into the layout, so a new style must be read
    // again.
    if (event->type() == QEvent::StyleChange)
        layout_->applyStyle();
    BaseDock::changeEvent(event);
}

} // namespace Ilvex::GUI
