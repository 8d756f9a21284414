/*
 * Runs a line of docked widgets as a frameless window that is dragged, resized and dropped back
 * into a container. A press arrives through eventFilter when it hits a direct child, otherwise
 * through mousePressEvent; either turns it into moving_ or resizeEdges_, which mouseMoveEvent
 * follows and mouseReleaseEvent clears. Both modes measure from lastPos_, a global point that has
 * to be set before the first move. Signals to the DockList singleton report the drag and its end.
 * Size limits are those of the line layout plus the style's margins, and a CornerHolder can
 * position the window from outside.
 */
#include "gui/docking/FloatingDock.h"

#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/LineDockLayout.h"
#include "gui/docking/ToolPalette.h"
#include "kernel/Settings.h"
#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace Ilvex::GUI {

namespace {

// Equal to Qt's QWIDGETSIZE_MAX, (1 << 24) - 1, the largest maximum size a widget can have.
constexpr int kMaxSize = 0xffffff;

QStyle::PixelMetric customMetric(int n)
{
    return QStyle::PixelMetric(QStyle::PM_CustomBase + n);
}

// Takes 64 bits so that a layout limit plus a margin cannot overflow before it is cut to
// 0..kMaxSize: 0xffffff + 10 gives 0xffffff, and -5 gives 0.
int capped(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, kMaxSize));
}

// Expects at least one border bit, since 0 would fall through to the horizontal cursor. Corners
// are tested before single borders: 1 | 2 = 3 gives the falling diagonal, while 2 alone gives the
// vertical cursor.
Qt::CursorShape edgeCursor(int edges)
{
    // True only when both bits of a pair are set; a plain edges & bits would take a single border
    // for a corner.
    const auto has = [edges](int bits) { return (edges & bits) == bits; };
    if (has(1 | 2) || has(4 | 8))
        return Qt::SizeFDiagCursor;
    if (has(2 | 4) || has(1 | 8))
        return Qt::SizeBDiagCursor;
    if (edges & (2 | 8))
        return Qt::SizeVerCursor;
    return Qt::SizeHorCursor;
}

} // namespace

// ---------------------------------------------------------------- FloatingDock

FloatingDock::FloatingDock(QWidget* parent)
    // Left, right and both top corners: a vertical line.
    : LineDock(0x33, parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    // The style paints the whole window, rounded corners included.
    setAutoFillBackground(false);
    // Without this attribute Qt sends no hover events, and the border cursors would not follow a
    // pointer that has no button down.
    setAttribute(Qt::WA_Hover);
    applyStyleMargins();
    // Until a widget comes in (an empty line has no size limits).
    lineLayout()->setSizeConstraint(QLayout::SetNoConstraint);
    // Queued, so the window is resized from the event loop and not in the middle of the layout's
    // own work that emitted the signal.
    connect(lineLayout(), &LineDockLayout::FloatingDockAdjustSize, this, &FloatingDock::adjustSize,
            Qt::QueuedConnection);
    connect(this, &FloatingDock::showDockZone, &DockList::instance(), &DockList::updateDockZone);
    connect(this, &FloatingDock::takeMe, &DockList::instance(), &DockList::comeToMe);
}

FloatingDock::~FloatingDock()
{
    // Gives up the dock's share. If it was the last one, the holder dies here and the main
    // window's weak pointer expires, which frees the corner for another dock.
    cornerHolder_.reset();
}

// A pinned dock answers for its corner bit alone: with corner 0x10, areas 0x33 match and areas
// 0x03 do not, whatever the panels allow.
bool FloatingDock::acceptsArea(fDockArea areas) const
{
    if (cornerHolder_)
        return (areas & cornerHolder_->corner()) != 0;
    return (areas & lineLayout()->allowedAreas()) != 0;
}

int FloatingDock::insertWidget(int index, QWidget* widget, bool show)
{
    return insertWidget(index, widget, show, false);
}

int FloatingDock::insertWidget(int index, QWidget* widget, bool show, bool scroll)
{
    // Ends the constructor's SetNoConstraint: from here on the layout imposes its minimum and
    // maximum on the window. A null widget leaves the constraint as it is.
    if (widget)
        lineLayout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
    return LineDock::insertWidget(index, widget, show, scroll);
}

// Makes the same switch of the size constraint as insertWidget, so the limits apply whichever way
// the first widget comes in.
void FloatingDock::addWidget(QWidget* widget)
{
    if (widget)
        lineLayout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
    LineDock::addWidget(widget);
}

// Null when the layout has no item at the index, and also when the item there is not a widget.
QWidget* FloatingDock::widgetAt(int index) const
{
    QLayoutItem* item = lineLayout()->itemAt(index);
    return item ? item->widget() : nullptr;
}

void FloatingDock::saveState(SettingsGroupRW& group)
{
    // The old entry goes first so that elements of a longer earlier array do not remain behind the
    // new ones.
    group.remove(QStringLiteral("FloatingDock"));
    SettingsArrayRW array(group, QStringLiteral("FloatingDock"), -1);
    // The preferred size is stored besides the real geometry, so the two can differ after the user
    // has resized the window.
    const QSize hint = sizeHint();
    array.setValue(QStringLiteral("SavedWidth"), hint.width());
    array.setValue(QStringLiteral("SavedHeight"), hint.height());
    array.setValue(QStringLiteral("Geometry"), saveGeometry());
    // 0 stands for a dock that is not pinned; otherwise the value is 0x10 or 0x20, the two corners
    // CornerHolder::create admits.
    array.setValue(QStringLiteral("Area"), cornerHolder_ ? cornerHolder_->corner() : 0);
    saveItems(array);
}

FloatingDock* FloatingDock::floatTornOut(QWidget* widget, QWidget* from, const QRect& globalContents,
                                         std::optional<QPoint> pointer)
{
    // The outermost window: a floating dock the widget leaves may go away.
    QWidget* top = from;
    // Ends at the widget without a parent. `from` itself must not be null, as it is dereferenced
    // at once.
    while (top->parentWidget())
        top = top->parentWidget();
    auto* dock = new FloatingDock(top);
    // Placed before the widget comes in, which shows the window: a window
    // shown first elsewhere (or at another size) and moved at once leaves
    // the window system a stale placement to report back later, and a late
    // report of another size would resize the dock under the pointer.
    dock->setGeometry(globalContents.marginsAdded(dock->contentsMargins()));
    dock->insertWidget(-1, widget);
    // The press that tore the widget out drags the new window on.
    dock->lastPos_ = pointer.value_or(QCursor::pos());
    dock->startMove();
    dock->raise();
    dock->show();
    return dock;
}

// ---------------------------------------------------------------- borders

int FloatingDock::edgesAt(const QPoint& p) const
{
    // A line of tool palettes is never resized by its borders.
    if (moving_ || (dockType() & kDockTypePaletteLine) || !rect().contains(p))
        return 0;
    // Minimum and maximum decide which borders are live. A direction whose limits leave no play is
    // dropped: with minimum and maximum width both 200 and a width of 200, widthChanges is false
    // and neither side border reacts.
    const QSize mn = minimumSize();
    const QSize mx = maximumSize();
    const bool widthChanges = !(width() >= mx.width() && width() <= mn.width());
    const bool heightChanges = !(height() >= mx.height() && height() <= mn.height());
    const int x = p.x();
    const int y = p.y();
    // Distances to the last column and row, so they are 0 on the border itself, just as x and y
    // are on the other two sides.
    const int dr = width() - 1 - x;
    const int db = height() - 1 - y;
    if (widthChanges && heightChanges) {
        // Corners are triangles and not squares: (4, 6) sums to 10 and drags left and top
        // together, (5, 6) sums to 11 and is left to the strips below. They need both directions
        // free, because a corner drag changes width and height.
        if (x + y < 11)
            return 1 | 2;
        if (y + dr < 11)
            return 2 | 4;
        if (x + db < 11)
            return 1 | 8;
        if (dr + db < 11)
            return 4 | 8;
    }
    // Three pixels of grip inside the margin, scaled and then truncated: a factor of 1.5 gives 4.
    const int s = int(3 * Style::scaleFactor());
    const QMargins m = contentsMargins();
    int edges = 0;
    if (widthChanges) {
        if (x <= m.left() + s)
            edges |= 1;
        // Only the last two pixels on the right, whatever its margin.
        if (dr < 2)
            edges |= 4;
    }
    if (heightChanges) {
        // The bound is inclusive: a top margin of 5 and s = 3 make rows 0 to 8 the grip. With a
        // left margin of 5 as well, (8, 8) lies outside the corner triangle but in both strips, so
        // it still drags two borders.
        if (y <= m.top() + s)
            edges |= 2;
        if (db <= m.bottom() + s)
            edges |= 8;
    }
    return edges;
}

// ---------------------------------------------------------------- hover

bool FloatingDock::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ContextMenu:
    case QEvent::StatusTip:
        // Sent on, not spontaneous: the parent window shows menus and tips.
        if (QWidget* parent = parentWidget())
            QCoreApplication::sendEvent(parent, event);
        // Reports the accept flag as the parent left it; with no parent the event keeps the flag
        // it came with.
        return event->isAccepted();
    default:
        // Hover events reach the (overridden) hover operations there.
        return LineDock::event(event);
    }
}

void FloatingDock::hoverEnterEvent(QHoverEvent* event)
{
    hoverMoveEvent(event);
}

void FloatingDock::hoverMoveEvent(QHoverEvent* event)
{
    // cursorEdges_ remembers for which borders this window set a cursor. It is set again only when
    // the borders change, and unset only if it was set here, so a cursor chosen by the base class
    // is not wiped on each move.
    const int edges = edgesAt(event->pos());
    if (edges == 0) {
        if (cursorEdges_ != 0) {
            unsetCursor();
            cursorEdges_ = 0;
        }
        // Off the borders the splitters show their own cursor.
        LineDock::hoverMoveEvent(event);
        return;
    }
    if (edges != cursorEdges_) {
        setCursor(edgeCursor(edges));
        cursorEdges_ = edges;
    }
    // On a border the base class is not called, so it cannot put its own cursor over the resize
    // cursor.
    event->accept();
}

void FloatingDock::hoverLeaveEvent(QHoverEvent* event)
{
    if (cursorEdges_ != 0) {
        unsetCursor();
        cursorEdges_ = 0;
    }
    LineDock::hoverLeaveEvent(event);
    event->ignore();
}

void FloatingDock::leaveEvent(QEvent* event)
{
    // During a drag the pointer can outrun the window and leave it for a moment; the cursor then
    // stays until the drag has ended.
    if (!moving_ && resizeEdges_ == 0) {
        unsetCursor();
        cursorEdges_ = 0;
    }
    LineDock::leaveEvent(event);
}

// ---------------------------------------------------------------- mouse

void FloatingDock::startMove()
{
    // Callers set lastPos_ first: mouseMoveEvent shifts the window by the pointer's distance from
    // it, and a stale point would make the window jump on the first move.
    moving_ = true;
    setWindowOpacity(0.75);
    callButtonDown(this);
}

bool FloatingDock::eventFilter(QObject* watched, QEvent* event)
{
    // The first item's widget: its header moves the window, its borders
    // resize it.
    if (event->type() == QEvent::MouseButtonPress && watched->parent() == this) {
        // Returning true further down keeps the press from the child, which would otherwise start
        // an action of its own under the drag. Presses that hit neither border nor handle go on to
        // the base filter.
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            lastPos_ = press->globalPos();
            if (auto* group = qobject_cast<DockPanelGroup*>(watched)) {
                group->On_BlickColorFinished();
                // The press position is relative to the child, hence the way through global
                // coordinates. Borders are tried before the tab row, so a press where the two
                // overlap resizes. A miss stores 0 and so clears an earlier value.
                resizeEdges_ = edgesAt(mapFromGlobal(press->globalPos()));
                if (resizeEdges_ != 0) {
                    callButtonDown(this);
                    return true;
                }
                if (group->tabAreaContains(press->globalPos())) {
                    startMove();
                    return true;
                }
            } else if (auto* palette = qobject_cast<ToolPalette*>(watched)) {
                // A palette moves the window by its handle.
                if (palette->handleContains(press->globalPos())) {
                    startMove();
                    return true;
                }
            }
        }
    }
    return LineDock::eventFilter(watched, event);
}

void FloatingDock::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first because it may begin a splitter drag; isDragging() below then
    // tells that the press is already taken.
    LineDock::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || lineLayout()->isDragging())
        return;
    lastPos_ = event->globalPos();
    resizeEdges_ = edgesAt(event->pos());
    if (resizeEdges_ != 0) {
        activateWindow();
        event->accept();
    } else {
        event->ignore();
    }
}

void FloatingDock::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint g = event->globalPos();
    // Moving comes before resizing, and with neither in progress the base class gets the event.
    if (moving_) {
        move(pos() + (g - lastPos_));
        LineDockLayout* layout = lineLayout();
        fDockType type = layout->dockType();
        // A single panel group may also become tabs of another group.
        if ((type & kDockTypeGroupLine) && layout->count() == 1)
            type |= kDockTypeGroup;
        // Stored before the signal, so the next step starts at this point whatever the receivers
        // do.
        lastPos_ = g;
        emit showDockZone(g, type, layout->allowedAreas());
        event->accept();
        return;
    }
    if (resizeEdges_ != 0) {
        resizeStep(g);
        event->accept();
        return;
    }
    LineDock::mouseMoveEvent(event);
    lastPos_ = g;
}

// Applies one pointer step to the dragged borders and puts the cursor back when a limit stops
// them. Example: left border, width 200, minimum 180, dx = 50: v is 180, the left side moves by 20
// and cut is 20 - 50 = -30, so the cursor goes back 30 pixels onto the border.
void FloatingDock::resizeStep(const QPoint& g)
{
    const int dx = g.x() - lastPos_.x();
    const int dy = g.y() - lastPos_.y();
    const QSize mn = minimumSize();
    // std::clamp requires its lower bound not to exceed the upper one, so the maximum is raised to
    // the minimum where it is smaller.
    const QSize mx = maximumSize().expandedTo(mn);
    QRect geo = geometry();
    LineDockLayout* layout = lineLayout();
    layout->setResizeFromStart(false);
    // How far the border fell behind the pointer.
    QPoint cut(0, 0);
    const int w = geo.width();
    const int h = geo.height();
    if (resizeEdges_ & 1) {
        const int v = std::clamp(w - dx, mn.width(), mx.width());
        // Moving the left side by w - v keeps the right side in place and makes the width exactly
        // v. The top border works the same way for the height.
        geo.setLeft(geo.left() + (w - v));
        cut.rx() = (w - v) - dx;
    } else if (resizeEdges_ & 4) {
        const int v = std::clamp(w + dx, mn.width(), mx.width());
        geo.setWidth(v);
        cut.rx() = (v - w) - dx;
    }
    if (resizeEdges_ & 2) {
        const int v = std::clamp(h - dy, mn.height(), mx.height());
        geo.setTop(geo.top() + (h - v));
        cut.ry() = (h - v) - dy;
        layout->setResizeFromStart(true);
    } else if (resizeEdges_ & 8) {
        const int v = std::clamp(h + dy, mn.height(), mx.height());
        geo.setHeight(v);
        cut.ry() = (v - h) - dy;
    }
    QPoint corrected = g;
    if (!cut.isNull()) {
        // Keep the cursor on the border that stopped.
        corrected += cut;
        QCursor::setPos(corrected);
    }
    // The next step measures from where the cursor now is, so that the
    // cursor's way back is not taken for a drag.
    lastPos_ = corrected;
    // Bit 1 means the width changed, bit 2 the height. The layout is told before setGeometry,
    // since the new geometry is what makes it arrange its items again.
    int flags = 0;
    if (geo.width() != w)
        flags |= 1;
    if (geo.height() != h)
        flags |= 2;
    if (flags != 0)
        layout->addResizeFlags(flags);
    setGeometry(geo);
}

void FloatingDock::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        resizeEdges_ = 0;
        if (moving_) {
            setWindowOpacity(1.0);
            // Emitted while moving_ is still true. A container that takes the last widget makes
            // this dock delete itself later and not at once, so the lines after the signal can
            // still use its members.
            emit takeMe();
            moving_ = false;
        }
    }
    LineDock::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- sizes and state

bool FloatingDock::hasContent() const
{
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = lineLayout()->itemAt(i);
        if (item && !item->isEmpty())
            return true;
    }
    return false;
}

void FloatingDock::adjustSize()
{
    // A line without visible content has no sizes to fit to.
    if (!isVisible() || !hasContent())
        return;
    const QMargins m = contentsMargins();
    const int mw = m.left() + m.right();
    const int mh = m.top() + m.bottom();
    LineDockLayout* layout = lineLayout();
    const QSize lmin = layout->minimumSize();
    const QSize lmax = layout->maximumSize();
    // Window limits are the layout's limits plus the margins on both sides. The maximum is kept at
    // or above the minimum so that the clamps below get valid bounds.
    const QSize mn(capped(qint64(lmin.width()) + mw), capped(qint64(lmin.height()) + mh));
    const QSize mx(std::max(capped(qint64(lmax.width()) + mw), mn.width()),
                   std::max(capped(qint64(lmax.height()) + mh), mn.height()));
    setMinimumSize(mn);
    setMaximumSize(mx);
    // No screen contains the position when the window's corner lies outside all of them; the
    // widget's own screen is used then.
    QScreen* screen = QGuiApplication::screenAt(pos());
    if (!screen)
        screen = this->screen();
    // Nine tenths in integer arithmetic: a screen 1080 high gives 972. Without a screen the limit
    // is kMaxSize, which limits nothing.
    const int screenLimit = screen ? 9 * screen->geometry().height() / 10 : kMaxSize;
    // The height follows the content while the width stays as the user left it, within the limits.
    // The minimum beats the screen limit: a wanted height of 1110 is cut to 972, but a minimum of
    // 1000 raises it to 1000 again.
    const int h = std::clamp(std::min(screenLimit, capped(qint64(layout->sizeHint().height()) + mh)), mn.height(),
                             mx.height());
    const int w = std::clamp(width(), mn.width(), mx.width());
    if (w >= 0 && h >= 0)
        resize(w, h);
}

void FloatingDock::onParentStateChanged(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized) {
        hide();
        return;
    }
    setVisible(hasContent());
}

// ---------------------------------------------------------------- style

void FloatingDock::applyStyleMargins()
{
    // These margins do more than space the content: edgesAt widens the left, top and bottom grips
    // by them, and adjustSize adds them to the layout's limits.
    const QStyle* s = style();
    setContentsMargins(s->pixelMetric(customMetric(8)), s->pixelMetric(customMetric(9)),
                       s->pixelMetric(customMetric(10)), s->pixelMetric(customMetric(11)));
}

void FloatingDock::applyStyleMask()
{
    QStyleOptionComplex option;
    option.initFrom(this);
    // The whole window, from (0, 0) to (width - 1, height - 1): the frame
    // the style draws runs along its last column and row too.
    option.rect = rect();
    QStyleHintReturnMask mask;
    style()->styleHint(QStyle::SH_WindowFrame_Mask, &option, this, &mask);
    // An empty region leaves the mask in place untouched, which is why changeEvent clears the mask
    // before it asks a new style.
    if (!mask.region.isEmpty())
        setMask(mask.region);
}

void FloatingDock::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    FloatingDockStyleOption option;
    option.initFrom(this);
    option.margins = contentsMargins();
    style()->drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + 5), &option, &painter, this);
}

void FloatingDock::resizeEvent(QResizeEvent* event)
{
    // A mask is a region for one particular size, so each resize needs a new one; an old mask
    // would cut off what a larger window gained.
    LineDock::resizeEvent(event);
    applyStyleMask();
}

void FloatingDock::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        applyStyleMargins();
        clearMask();
        applyStyleMask();
    }
    LineDock::changeEvent(event);
}

// This and the next two empty overrides keep the LineDock handlers for move, show and hide from
// running.
void FloatingDock::moveEvent(QMoveEvent* /*event*/) {}

void FloatingDock::showEvent(QShowEvent* /*event*/) {}

void FloatingDock::hideEvent(QHideEvent* /*event*/) {}

// ---------------------------------------------------------------- CornerHolder

CornerHolder::CornerHolder(FloatingDock* dock, int corner)
    : dock_(dock)
    , corner_(corner)
{
}

CornerHolder::~CornerHolder() = default;

std::shared_ptr<CornerHolder> CornerHolder::create(FloatingDock* dock, int corner)
{
    if (!dock || (corner != 0x10 && corner != 0x20))
        return nullptr;
    // The constructor is private, so std::make_shared cannot reach it. The holder gets no QObject
    // parent, and the shared pointers alone decide how long it lives.
    std::shared_ptr<CornerHolder> holder(new CornerHolder(dock, corner));
    dock->cornerHolder_ = holder;
    return holder;
}

// Does nothing once the dock is gone or when it is already in place, so repeated corner signals
// cause no needless moves.
void CornerHolder::onNewTopLeft(QPoint topLeft)
{
    if (dock_ && dock_->pos() != topLeft)
        dock_->move(topLeft);
}

void CornerHolder::onNewTopRight(QPoint topRight)
{
    if (!dock_)
        return;
    // The point is the last column the window should cover, hence width - 1: a corner at x = 999
    // and a frame 200 wide give 800, and 800 + 199 is 999 again.
    const QPoint target(topRight.x() - (dock_->frameGeometry().width() - 1), topRight.y());
    if (dock_->pos() != target)
        dock_->move(target);
}

} // namespace Ilvex::GUI
