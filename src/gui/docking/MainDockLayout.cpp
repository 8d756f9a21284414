/*
 * Lays out a main window from the outside in: setGeometry keeps a shrinking free rectangle (L, T,
 * R, B) from which the bottom bar, the outer rings, the dock rings and finally the central widget
 * take their room. The four docks_ lists share one length, a slot per ring, so adding or dropping
 * a ring touches all four. Each pass also records the splitter strips, which splitterAt and
 * dropZone read until the layout is invalidated. In a drag, splitterAt picks the strip and its
 * ring, the caller stores the side and the dragging flag, moveSplitter writes the new thickness
 * into the dock's geometry, and the next pass takes it from there.
 */
#include "gui/docking/MainDockLayout.h"

#include "gui/docking/LineDock.h"
#include "gui/docking/LineDockLayout.h"
#include "gui/docking/MainWindowItem.h"
#include "style/StyleSwitches.h"
#include "style/base/IlvexStyle.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Ilvex::GUI {

namespace {

// The size an item wants along both axes, kept within its limits.
QSize clampedSize(const QLayoutItem* item)
{
    // The maximum is applied last and so wins over a larger minimum: hint 50, minimum 80, maximum
    // 60 gives 60.
    return item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
}

// A widget item counts as empty while its widget is hidden, so a hidden dock keeps its ring slot
// but takes no room.
bool present(const QLayoutItem* item)
{
    return item && !item->isEmpty();
}

// Both corners lie inside the rectangle: corners(0, 0, 9, 9) is 10 by 10. This is why the far
// edges below carry a -1.
QRect corners(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

MainDockLayout::MainDockLayout(QWidget* parent)
    : QLayout(parent)
{
    // Docks abut; a resizable dock is followed by its splitter strip.
    setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    // One data object per side, made up front so that insertDock can give the same one to every
    // line dock on that side.
    for (PDockSideData& side : sides_)
        side = DockSideData::create();
}

// Deletes the layout items but not their widgets, which belong to their parent widget.
MainDockLayout::~MainDockLayout()
{
    // Empty slots are null, and deleting null does nothing, so the lists need no filtering.
    for (auto& list : docks_) {
        qDeleteAll(list);
        list.clear();
    }
    for (auto& list : outer_) {
        qDeleteAll(list);
        list.clear();
    }
    delete centralItem_;
    delete bottomBarItem_;
    for (PDockSideData& side : sides_)
        side.reset();
    for (auto& map : splitters_)
        map.clear();
}

// ---------------------------------------------------------------------------
// Installation.

QLayoutItem* MainDockLayout::install(QLayoutItem* old, QWidget* widget)
{
    // A replaced widget stays with its owner, out of sight.
    if (old && old->widget() && old->widget() != widget) {
        // The old widget lives on after losing its place, so its later destruction must not call
        // back into this layout.
        disconnect(old->widget(), &QObject::destroyed, this, nullptr);
        old->widget()->hide();
    }
    // Frees just the wrapper item. When the same widget is installed again it is neither hidden
    // nor disconnected, and simply gets a new wrapper.
    delete old;
    if (!widget)
        return nullptr;
    addChildWidget(widget);
    // The unique connection keeps a reinstalled widget from being connected twice.
    connect(widget, &QObject::destroyed, this, &MainDockLayout::widgetDestroyed, Qt::UniqueConnection);
    return new QWidgetItem(widget);
}

// Handles the places that itemAt does not list. Docks are listed there, so QLayout's own handling
// of removed children finds them and takes them out through takeAt.
void MainDockLayout::widgetDestroyed(QObject* widget)
{
    // By the time destroyed is emitted the widget part is already gone, so the pointer is compared
    // and never used. The slot is set to null rather than removed, which keeps the outer lists
    // equally long.
    const auto drop = [widget](QLayoutItem*& item) {
        if (item && item->widget() == widget) {
            delete item;
            item = nullptr;
        }
    };
    drop(centralItem_);
    drop(bottomBarItem_);
    for (auto& list : outer_) {
        for (QLayoutItem*& item : list)
            drop(item);
    }
    invalidate();
}

void MainDockLayout::setCentralWidget(QWidget* widget)
{
    centralItem_ = install(centralItem_, widget);
    invalidate();
}

QWidget* MainDockLayout::centralWidget() const
{
    return centralItem_ ? centralItem_->widget() : nullptr;
}

void MainDockLayout::setBottomBar(QWidget* widget)
{
    bottomBarItem_ = install(bottomBarItem_, widget);
    invalidate();
}

QWidget* MainDockLayout::bottomBar() const
{
    return bottomBarItem_ ? bottomBarItem_->widget() : nullptr;
}

void MainDockLayout::addOuterRing(QWidget* left, QWidget* right, QWidget* top, QWidget* bottom)
{
    // The array follows the Side values, so the loop index is also the list index. A null widget
    // still appends a null slot, because outerRingCount reads the left list alone.
    QWidget* widgets[4] = {left, right, top, bottom};
    for (int side = 0; side < 4; ++side)
        outer_[side].append(install(nullptr, widgets[side]));
    invalidate();
}

void MainDockLayout::setCentralMargins(const QMargins& margins)
{
    centralMargins_ = margins;
    invalidate();
}

// ---------------------------------------------------------------------------
// Dock rings.

bool MainDockLayout::ringBlocked(int ring, int area) const
{
    // The ring must exist. A dock is blocked by one in its own slot or by either dock of the other
    // kind, but not by its opposite: a ring with just a left dock still accepts a right one, not a
    // top one.
    const auto has = [this, ring](Side side) { return docks_[side].at(ring) != nullptr; };
    switch (area) {
    case 0x01:
        return has(Left) || has(Top) || has(Bottom);
    case 0x02:
        return has(Right) || has(Top) || has(Bottom);
    case 0x04:
        return has(Top) || has(Left) || has(Right);
    case 0x08:
        return has(Bottom) || has(Left) || has(Right);
    default:
        return true;
    }
}

// Pushes the rings from this index on one step closer to the centre; an index equal to the ring
// count appends.
void MainDockLayout::insertRing(int at)
{
    for (auto& list : docks_)
        list.insert(at, nullptr);
}

void MainDockLayout::insertDock(int index, int area, QWidget* dock)
{
    int side = -1;
    switch (area) {
    case 0x01:
        side = Left;
        break;
    case 0x02:
        side = Right;
        break;
    case 0x04:
        side = Top;
        break;
    case 0x08:
        side = Bottom;
        break;
    default:
        // An unknown area leaves before anything changes, so a dock already placed stays where it
        // is.
        return;
    }
    if (!dock)
        return;
    // A dock lies in one slot only: a second insertion moves it.
    removeDock(dock);
    addChildWidget(dock);
    // The cast gives null for a dock without a layout or with another kind of layout, which then
    // gets no side data.
    if (auto* line = qobject_cast<LineDockLayout*>(dock->layout()))
        line->setSideData(sides_[side]);
    auto* item = new MainWindowItem(dock);
    // Counted after the removal above, which may have dropped a ring. With left docks A and B in
    // rings 0 and 1, moving A to index 1 first leaves B alone in ring 0; index 1 is now out of
    // range, ring 0 is blocked, and A goes into a new ring 1.
    const int rings = ringCount();
    if (index >= 0 && index < rings) {
        // A free slot is shared with the opposite dock. A blocked ring is pushed inwards instead:
        // a top dock inserted at 0 where a left dock lies becomes ring 0, and the left dock moves
        // to ring 1.
        if (ringBlocked(index, area))
            insertRing(index);
        docks_[side][index] = item;
    } else if (rings > 0 && !ringBlocked(rings - 1, area)) {
        docks_[side][rings - 1] = item;
    } else {
        insertRing(rings);
        docks_[side][rings] = item;
    }
    invalidate();
}

MainWindowItem* MainDockLayout::clearSlot(int side, int ring)
{
    MainWindowItem* item = docks_[side].at(ring);
    docks_[side][ring] = nullptr;
    // The other slot of the same kind: right for left, bottom for top.
    const int partner = side ^ 1;
    // With both slots of the kind empty the ring is removed from all four lists and the rings
    // behind it move down by one, so a ring index remembered earlier, such as splitterIndex_, may
    // then name another ring.
    if (!docks_[partner].at(ring)) {
        for (auto& list : docks_)
            list.removeAt(ring);
    }
    invalidate();
    return item;
}

void MainDockLayout::removeDock(QWidget* dock)
{
    if (!dock)
        return;
    for (int side = 0; side < 4; ++side) {
        const QList<MainWindowItem*>& list = docks_[side];
        for (int ring = 0; ring < list.size(); ++ring) {
            if (list.at(ring) && list.at(ring)->widget() == dock) {
                // clearSlot may have shortened the list being walked, so the search ends here. The
                // widget itself remains a child of the window and is not hidden.
                delete clearSlot(side, ring);
                return;
            }
        }
    }
}

int MainDockLayout::areaOf(QWidget* widget) const
{
    if (!widget)
        return 0;
    // A widget directly inside a line dock is looked up as that line dock; one nested deeper is
    // not resolved.
    if (auto* line = qobject_cast<LineDock*>(widget->parentWidget()))
        widget = line;
    for (int side = 0; side < 4; ++side) {
        for (MainWindowItem* item : docks_[side]) {
            if (item && item->widget() == widget)
                return 1 << side;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// QLayout.

void MainDockLayout::invalidate()
{
    // A pass changes the docks' margins, which invalidates the layout again
    // from inside the pass; the strips it is building stay.
    if (!layingOut_) {
        for (auto& map : splitters_)
            map.clear();
    }
    QLayout::invalidate();
}

void MainDockLayout::addItem(QLayoutItem* item)
{
    // Docks enter through insertDock; an item added the ordinary way only
    // brings its widget into the window.
    if (!item)
        return;
    // An item without a widget, such as a spacer, is just deleted.
    if (QWidget* widget = item->widget())
        addChildWidget(widget);
    // The layout owns the item it is given and ends its life here, so the caller must not use the
    // pointer afterwards.
    delete item;
}

QSize MainDockLayout::sizeHint() const
{
    // A nominal wish; what the contents need is reported by minimumSize.
    return QSize(1, 1);
}

// Must agree with itemAt: hidden docks count, while empty slots, the central widget, the bar and
// the outer rings do not.
int MainDockLayout::count() const
{
    int n = 0;
    for (const auto& list : docks_)
        n += static_cast<int>(std::count_if(list.begin(), list.end(), [](const MainWindowItem* i) { return i != nullptr; }));
    return n;
}

QLayoutItem* MainDockLayout::itemAt(int index) const
{
    if (index < 0)
        return nullptr;
    // Indexes run ring by ring from the window edge and skip empty slots. With left and right
    // docks in ring 0 and a top dock in ring 1, index 0 is the left, 1 the right and 2 the top
    // dock.
    static constexpr Side order[] = {Top, Left, Right, Bottom};
    for (int ring = 0; ring < ringCount(); ++ring) {
        for (Side side : order) {
            if (MainWindowItem* item = docks_[side].at(ring)) {
                if (index == 0)
                    return item;
                --index;
            }
        }
    }
    return nullptr;
}

QLayoutItem* MainDockLayout::takeAt(int index)
{
    QLayoutItem* wanted = itemAt(index);
    if (!wanted)
        return nullptr;
    for (int side = 0; side < 4; ++side) {
        // The cast holds because itemAt returns nothing but entries of docks_. Taking the item may
        // drop its ring, and the caller then owns it.
        const int ring = static_cast<int>(docks_[side].indexOf(static_cast<MainWindowItem*>(wanted)));
        if (ring >= 0)
            return clearSlot(side, ring);
    }
    return nullptr;
}

QSize MainDockLayout::centralMinimumSize() const
{
    if (!centralItem_)
        return QSize(-1, -1);
    const QSize m = centralItem_->minimumSize();
    return QSize(m.width() + centralMargins_.left() + centralMargins_.right(),
                 m.height() + centralMargins_.top() + centralMargins_.bottom());
}

QSize MainDockLayout::minimumSize() const
{
    QSize size = centralItem_ ? centralMinimumSize() : QSize(0, 0);
    // Wraps one ring around the size gathered so far: side docks add to the width and compete for
    // the height, top and bottom docks the reverse. A 200 by 100 centre with a left dock of 50 by
    // 300 needs 250 by 300.
    const auto addRing = [&size](const QLayoutItem* l, const QLayoutItem* r, const QLayoutItem* t,
                                 const QLayoutItem* b) {
        const auto min = [](const QLayoutItem* i) { return i ? i->minimumSize() : QSize(0, 0); };
        const QSize ls = min(l), rs = min(r), ts = min(t), bs = min(b);
        const int h = ts.height() + bs.height() + std::max({ls.height(), rs.height(), size.height()});
        const int w = ls.width() + rs.width() + std::max({ts.width(), bs.width(), size.width()});
        size = QSize(w, h);
    };
    // Runs from the innermost ring outwards, since each ring has to enclose everything within it.
    for (int ring = ringCount() - 1; ring >= 0; --ring)
        addRing(docks_[Left].at(ring), docks_[Right].at(ring), docks_[Top].at(ring), docks_[Bottom].at(ring));
    for (int ring = outerRingCount() - 1; ring >= 0; --ring)
        addRing(outer_[Left].at(ring), outer_[Right].at(ring), outer_[Top].at(ring), outer_[Bottom].at(ring));
    if (bottomBarItem_)
        size.rheight() += bottomBarItem_->geometry().height();
    return size;
}

int MainDockLayout::splitterWidth() const
{
    const QWidget* w = parentWidget();
    const QStyle* style = w ? w->style() : QApplication::style();
    // The constructor sets the spacing to 0, so the style's width counts unless a larger spacing
    // is set later.
    return std::max(style->pixelMetric(QStyle::PM_SplitterWidth, nullptr, w), spacing());
}

// Places one dock against the free rectangle, records its strip if it can be resized, then moves
// the bound on its side past both. The bounds are references, so the next dock starts where this
// one ended. With k at 1 the docks reach slightly beyond the bounds and some outer margins shrink
// to match.
void MainDockLayout::layoutDock(Side side, int ring, int& L, int& T, int& R, int& B, int sep, int k)
{
    MainWindowItem* item = docks_[side].at(ring);
    // A missing or hidden dock leaves the bounds alone and gets no strip, so it cannot be dragged.
    if (!present(item))
        return;
    QWidget* dock = item->widget();
    const QSize clamped = clampedSize(item);
    const QSize minimum = item->minimumSize();
    const QSize maximum = item->maximumSize();
    // While a side is dragged its docks keep the thickness they have now, as written by
    // moveSplitter; going back to the size hint would undo the drag.
    const bool dragged = dragging_ && (dragSide_ & (1 << side));
    const int space = spacing();
    switch (side) {
    case Left:
    case Right: {
        const int w = dragged ? item->geometry().width() : clamped.width();
        // The dock fills the free height up to its maximum. With T 0, B 99 and a large maximum,
        // the bottom is 99 for k 0 and 101 for k 1.
        const int bottom = T + std::min(maximum.height() + 1, B - T + 1 + 2 * k) - 1;
        // False just when minimum, maximum and width coincide: a dock fixed at 40 is neither below
        // 40 nor above it, so it gets no strip.
        const bool resizable = w < maximum.width() || w > minimum.width();
        int advance = space;
        if (side == Left) {
            // With L 0, w 100 and sep 4 the dock covers 0 to 99, the strip 100 to 103, and the
            // next dock starts at 104.
            item->setGeometry(corners(L, T, L + w - 1, bottom));
            if (resizable) {
                splitters_[Left][ring] = corners(L + w, T, L + w + sep - 1, bottom);
                advance = sep;
                dock->setContentsMargins(1 - k, 0, 1, 0);
            } else {
                dock->setContentsMargins(0, 0, 1, 0);
            }
            // The frame runs down the whole free side even where the maximum height makes the dock
            // itself shorter.
            item->setFrameRect(corners(L, T, L + w - 1, T + (B - T) + k));
            L += w + advance;
        } else {
            // Anchored to the right bound and moved in by k: R 399, w 100 and k 1 give 299 to 398.
            const QRect g = corners(R - k - w + 1, T, R - k, bottom);
            item->setGeometry(g);
            if (resizable) {
                splitters_[Right][ring] = corners(R - w - sep, T, R - w - 1, bottom);
                advance = sep;
                dock->setContentsMargins(1, 0, 1 - k, 0);
            } else {
                dock->setContentsMargins(1, 0, 0, 0);
            }
            item->setFrameRect(corners(g.left(), T, g.right(), T + (B - T)));
            R -= w + advance;
        }
        break;
    }
    case Top: {
        const int h = dragged ? item->geometry().height() : clamped.height();
        const int right = L + std::min(R - L + 1, maximum.width()) - 1;
        item->setGeometry(corners(L, T, right, T + h - 1));
        int advance = space;
        if (h < maximum.height() || h > minimum.height()) {
            splitters_[Top][ring] = corners(L, T + h, right, T + h + sep - 1);
            advance = sep;
            dock->setContentsMargins(0, 1, k, 1);
        } else {
            dock->setContentsMargins(0, 0, k, 1);
        }
        // Reaches to R, although the dock may stop earlier at its maximum width.
        item->setFrameRect(corners(L, T, R, T + h - 1));
        T += h + advance;
        break;
    }
    case Bottom: {
        // A bottom dock's geometry includes k extra pixels. A dragged height is read back with
        // them, a fresh one has them added, so g below is the plain thickness in both cases: a
        // wish of 50 with k 1 gives h 51 and g 50.
        const int h = dragged ? item->geometry().height() : clamped.height() + k;
        const int right = L + std::min(R - L + 1, maximum.width()) - 1;
        // Measured up from the extended lower edge: B 299, k 1 and h 51 give rows 251 to 301.
        const int top = B + 2 * k - h + 1;
        item->setGeometry(corners(L, top, right, B + 2 * k));
        const int g = h - k;
        int advance = space;
        if (g < maximum.height() || g > minimum.height()) {
            advance = sep;
            splitters_[Bottom][ring] = corners(L, B - g - sep, right, B - g - 1);
        }
        dock->setContentsMargins(0, 1, k, 1 - k);
        item->setFrameRect(corners(L, top, R, top + g - 1));
        B -= g + advance;
        break;
    }
    }
}

void MainDockLayout::setGeometry(const QRect& rect)
{
    // Setting dock margins calls invalidate from within this pass; the flag keeps it from wiping
    // the strips, and is restored on leaving.
    const QScopedValueRollback<bool> passing(layingOut_, true);
    QLayout::setGeometry(rect);
    // Cleared here because invalidate no longer does so during the pass; otherwise a dock that was
    // hidden or became fixed would keep its old strip.
    for (auto& map : splitters_)
        map.clear();
    int L = rect.left();
    int T = rect.top();
    int R = rect.right();
    int B = rect.bottom();
    const int sep = splitterWidth();
    const int k = Style::useShadowStyles() ? 1 : 0;
    const int space = spacing();

    if (bottomBarItem_) {
        // The height comes from the application style, not from the bar's own size hint.
        double h = QApplication::style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 0x1a));
        if (Style::isModernUI())
            h *= Style::scaleFactor();
        // Rounds halves up: a metric of 22 scaled by 1.25 is 27.5 and becomes 28.
        const int bar = int(std::floor(h + 0.5));
        bottomBarItem_->setGeometry(corners(L, B - bar + 1, R, B));
        B -= bar + sep;
    }

    // Left and right come first and take the full free height; top and bottom then fit between
    // them. These widgets get no strips, so the user cannot resize them.
    for (int ring = 0; ring < outerRingCount(); ++ring) {
        if (QLayoutItem* item = outer_[Left].at(ring); present(item)) {
            const QSize c = clampedSize(item);
            item->setGeometry(corners(L, T, L + c.width() - 1, T + std::min(B - T + 1, item->maximumSize().height()) - 1));
            L += c.width() + space;
        }
        if (QLayoutItem* item = outer_[Right].at(ring); present(item)) {
            const QSize c = clampedSize(item);
            item->setGeometry(corners(R - c.width() + 1, T, R, T + std::min(B - T + 1, item->maximumSize().height()) - 1));
            R -= c.width() + space;
        }
        if (QLayoutItem* item = outer_[Top].at(ring); present(item)) {
            const QSize c = clampedSize(item);
            item->setGeometry(corners(L, T, L + std::min(R - L + 1, item->maximumSize().width()) - 1, T + c.height() - 1));
            T += c.height() + space;
        }
        if (QLayoutItem* item = outer_[Bottom].at(ring); present(item)) {
            const QSize c = clampedSize(item);
            item->setGeometry(corners(L, B - c.height() + 1, L + std::min(R - L + 1, item->maximumSize().width()) - 1, B));
            B -= c.height() + space;
        }
    }
    // Kept before the docks take their share: dropZone starts its outermost strips at these edges.
    dockAreaRect_ = corners(L, T, R, B);

    // Ring order decides who gets the corners: a left dock in ring 0 takes the full height, and a
    // top dock in ring 1 begins to its right.
    for (int ring = 0; ring < ringCount(); ++ring) {
        for (Side side : {Left, Right, Top, Bottom})
            layoutDock(side, ring, L, T, R, B, sep, k);
    }

    // Holds the room including the central margins; the widget gets it without them, while the
    // corner signals use the full rectangle.
    centralRect_ = corners(L, T, R - k, B + 1);
    if (centralItem_)
        centralItem_->setGeometry(centralRect_.marginsRemoved(centralMargins_));
    emitCorners();
}

// The positions are global, so moving the window changes them without a layout pass. Changing an
// offset does not emit either; a caller wanting the new values at once has to call this.
void MainDockLayout::emitCorners()
{
    const QWidget* w = parentWidget();
    if (!w)
        return;
    emit newTopLeft(w->mapToGlobal(centralRect_.topLeft()) + topLeftOffset_);
    emit newTopRight(w->mapToGlobal(centralRect_.topRight()) + topRightOffset_);
}

// ---------------------------------------------------------------------------
// Splitters.

int MainDockLayout::splitterAt(const QPoint& globalPos)
{
    const QWidget* w = parentWidget();
    if (!w)
        return 0;
    // Strips are stored in the parent widget's coordinates.
    const QPoint p = w->mapFromGlobal(globalPos);
    // The extra grab width is cut to whole pixels: a factor of 1.25 gives 2, 1.5 gives 3.
    const int b = int(2 * Style::scaleFactor());
    for (int side = 0; side < 4; ++side) {
        const bool across = side < Top; // left and right strips widen sideways
        for (auto it = splitters_[side].cbegin(); it != splitters_[side].cend(); ++it) {
            // Widened across the strip alone: with b 2, a vertical strip from x 100 to 103 reacts
            // from 98 to 105.
            const QRect hit = across ? it.value().adjusted(-b, 0, b, 0) : it.value().adjusted(0, -b, 0, b);
            if (hit.contains(p)) {
                // Written on a hit only, so after a miss the previous ring is still remembered.
                // The returned bit has the form moveSplitter expects in dragSide_.
                splitterIndex_ = it.key();
                return 1 << side;
            }
        }
    }
    return 0;
}

bool MainDockLayout::moveSplitter(int dx, int dy, int threshold)
{
    int side = -1;
    // Exactly one side bit must be set; a combination or 0 refuses the move.
    switch (dragSide_) {
    case 1:
        side = Left;
        break;
    case 2:
        side = Right;
        break;
    case 4:
        side = Top;
        break;
    case 8:
        side = Bottom;
        break;
    default:
        return false;
    }
    // Without a central widget there is no free room: docks may shrink but
    // not grow.
    QSize room(0, 0);
    if (centralItem_) {
        const QSize c = centralMinimumSize();
        // What the central widget can give up before reaching its minimum: without margins, 300
        // wide with a minimum of 200 leaves 100.
        room = QSize(centralItem_->geometry().width() - c.width(), centralItem_->geometry().height() - c.height());
    }
    const bool acrossX = side < Top;
    // Movement along the strip is ignored, and the threshold must be exceeded: at 3, a move of 3
    // is refused and one of 4 accepted.
    if (acrossX ? !(threshold < std::abs(dx)) : !(threshold < std::abs(dy)))
        return false;
    // Rings may have gone since the strip was picked, so the remembered index is checked before
    // use.
    if (splitterIndex_ < 0 || splitterIndex_ >= ringCount())
        return false;
    MainWindowItem* item = docks_[side].at(splitterIndex_);
    if (!present(item))
        return false;
    QRect g = item->geometry();
    const int s = acrossX ? g.width() : g.height();
    // Growth ends at the dock's maximum or where the centre runs out of room: size 150, room 100
    // and maximum 400 allow 250.
    const int m = std::min(s + (acrossX ? room.width() : room.height()),
                           acrossX ? item->maximumSize().width() : item->maximumSize().height());
    const int minimum = acrossX ? item->minimumSize().width() : item->minimumSize().height();
    int n = 0;
    // Right and bottom docks grow against the axis: a right dock of 150 moved by dx -20 becomes
    // 170.
    switch (side) {
    case Left:
        n = s + dx;
        break;
    case Right:
        n = s - dx;
        break;
    case Top:
        n = s + dy;
        break;
    default:
        n = s - dy;
        break;
    }
    // An excessive move is refused whole, not cut to the limit: with a limit of 250, asking for
    // 270 leaves the dock as it was.
    if (n < minimum || n > m)
        return false;
    // Marked before the geometry is set, so that a line dock already knows of the resize when its
    // size changes.
    item->markResized(acrossX ? 1 : 2);
    // Only the thickness matters to the next pass in a drag. Right and bottom docks keep their
    // left or top edge here, and layoutDock anchors them to their own side again.
    switch (side) {
    case Left:
        g.setRight(g.left() + n - 1);
        break;
    case Right:
        g.setWidth(n);
        break;
    case Top:
        g.setBottom(g.top() + n - 1);
        break;
    default:
        g.setHeight(n);
        break;
    }
    item->setGeometry(g);
    return true;
}

// ---------------------------------------------------------------------------
// Drop zones.

bool MainDockLayout::dropZone(Side side, const QPoint& pos, QRect& zone, int& index) const
{
    const QList<MainWindowItem*>& list = docks_[side];
    // The lists are equally long, so an empty one means there are no rings at all. With rings but
    // no dock on this side, the strip at the area's edge remains and yields index 0.
    if (list.isEmpty())
        return false;
    const QRect& a = dockAreaRect_;
    // Each strip is 10 pixels deep: where the side starts, along each dock's
    // outer edge, and across the boundary to the next ring.
    QRect z;
    switch (side) {
    case Left:
        z = corners(a.left(), a.top(), a.left() + 9, a.bottom());
        break;
    case Right:
        z = corners(a.right() - 10, a.top(), a.right() - 1, a.bottom());
        break;
    case Top:
        z = corners(a.left(), a.top(), a.right(), a.top() + 9);
        break;
    case Bottom:
        z = corners(a.left(), a.bottom() - 10, a.right(), a.bottom() - 1);
        break;
    }
    int at = 0;
    const int space = spacing();
    const int wide = std::max(space, splitterWidth());
    for (int ring = 0; ring < list.size(); ++ring) {
        const MainWindowItem* item = list.at(ring);
        // Skipped rings leave the index alone: with left docks in rings 0 and 2, a hit at the
        // outer edge of the second gives index 1, right behind the first.
        if (!present(item))
            continue;
        const QRect g = item->geometry();
        QRect edge;
        switch (side) {
        case Left:
            edge = corners(g.left(), g.top(), g.left() + 9, g.bottom());
            break;
        case Right:
            edge = corners(g.right() - 8, g.top(), g.right() + 1, g.bottom());
            break;
        case Top:
            edge = corners(g.left(), g.top(), g.right(), g.top() + 9);
            break;
        case Bottom:
            edge = corners(g.left(), g.bottom() - 8, g.right(), g.bottom() + 1);
            break;
        }
        // Joins the boundary strip of the previous dock with this dock's outer edge, so no gap
        // between them misses the pointer. Outer rings are tested first and win where zones
        // overlap.
        const QRect u = z.united(edge);
        if (u.contains(pos)) {
            zone = u;
            index = at;
            return true;
        }
        const int w = splitters_[side].contains(ring) ? wide : space;
        switch (side) {
        case Left:
            // The strip straddles the dock's inner edge and its splitter: a left dock ending at x
            // 99 with w 4 gives 87 to 106.
            z = corners(g.right() - w - 8, g.top(), g.right() + 7, g.bottom());
            break;
        case Right:
            z = corners(g.left() - w - 8, g.top(), g.left() + 7, g.bottom());
            break;
        case Top:
            z = corners(g.left(), g.bottom() - w - 8, g.right(), g.bottom() + 7);
            break;
        case Bottom:
            z = corners(g.left(), g.top() - w - 8, g.right(), g.top() + 7);
            break;
        }
        at = ring + 1;
    }
    // Behind the innermost dock the index can equal the ring count, which insertDock resolves to
    // the last ring or a new one.
    if (!z.contains(pos))
        return false;
    zone = z;
    index = at;
    return true;
}

// Zones of different sides overlap at the corners of the dock area, so the order in which a caller
// tries the four functions decides the side there.
bool MainDockLayout::leftDropZone(const QPoint& pos, QRect& zone, int& index) const
{
    return dropZone(Left, pos, zone, index);
}

bool MainDockLayout::rightDropZone(const QPoint& pos, QRect& zone, int& index) const
{
    return dropZone(Right, pos, zone, index);
}

bool MainDockLayout::topDropZone(const QPoint& pos, QRect& zone, int& index) const
{
    return dropZone(Top, pos, zone, index);
}

bool MainDockLayout::bottomDropZone(const QPoint& pos, QRect& zone, int& index) const
{
    return dropZone(Bottom, pos, zone, index);
}

} // namespace Ilvex::GUI
