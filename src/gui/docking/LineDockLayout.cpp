/*
 * Arranges a dock's items in one row or column: pinned runs at the two ends and, between them, the
 * free items, which scroll when they do not fit. Work runs in two stages. updateSizes collects
 * records and size limits from the items on demand; setGeometry then shares out the room, places
 * the items, the scroll bar and the separators, and records the splitter handles that pressAt and
 * dragTo use. A change marks this state stale through invalidate, which does nothing while a pass
 * is running. Scroll offsets are zero or negative, the opposite of the scroll bar's value.
 */
#include "gui/docking/LineDockLayout.h"

#include "gui/docking/DockPanelGroup.h"
#include "gui/docking/DockPanelGroupLayout.h"
#include "gui/docking/FloatingDock.h"
#include "gui/docking/ToolPalette.h"
#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"
#include "style/icons/StyleIcons.h"

#include <QCursor>
#include <QRegion>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace Ilvex::GUI {

namespace {

constexpr int kMaxSize = QWIDGETSIZE_MAX;

QStyle::PixelMetric customMetric(int n)
{
    return QStyle::PixelMetric(QStyle::PM_CustomBase + n);
}

DockPanelGroupLayout* groupLayoutOf(const QWidget* w)
{
    const auto* group = qobject_cast<const DockPanelGroup*>(w);
    return group ? group->groupLayout() : nullptr;
}

const ToolPalette* toolPaletteOf(const QWidget* w)
{
    return qobject_cast<const ToolPalette*>(w);
}

bool isToolPalette(const QWidget* w)
{
    return toolPaletteOf(w) != nullptr;
}

bool hasPinnedVisiblePanel(const DockPanelGroupLayout* layout)
{
    for (int i = 0; i < layout->panelCount(); ++i) {
        const DockPanel* panel = layout->panelAt(i);
        if (panel && panel->pinned && panel->visible)
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- items

bool LineDockLayoutItem::isEmpty() const
{
    if (!wid)
        return true;
    // Asking has an effect: a group is shown or hidden here to match its content, so the calls
    // from updateSizes and setGeometry keep the groups' visibility up to date. isHidden is the
    // group's own state, which stays false while just the dock around it is hidden.
    if (const DockPanelGroupLayout* layout = groupLayoutOf(wid)) {
        bool anyVisible = false;
        for (int i = 0; i < layout->panelCount() && !anyVisible; ++i) {
            const DockPanel* panel = layout->panelAt(i);
            anyVisible = panel && panel->visible;
        }
        if (!anyVisible) {
            if (!wid->isHidden())
                wid->hide();
            return true;
        }
        const bool empty = layout->shouldHideGroup();
        if (empty != wid->isHidden())
            wid->setVisible(!empty);
        return empty;
    }
    return QWidgetItem::isEmpty();
}

QSize LineDockLayoutItem::sizeHint() const
{
    if (!wid)
        return QSize(0, 0);
    if (qobject_cast<const DockPanelGroup*>(wid) || isToolPalette(wid))
        return QWidgetItem::sizeHint();
    return wid->size();
}

void LineDockLayoutItem::setGeometry(const QRect& rect)
{
    if (!isEmpty())
        wid->setGeometry(rect);
}

void LineDockScrollBar::showEvent(QShowEvent* event)
{
    QScrollBar::showEvent(event);
    emit showing();
}

// ---------------------------------------------------------------- construction

LineDockLayout::LineDockLayout(fDockArea area, QWidget* parent)
    : QLayout(parent)
    , area_(area)
    , sideData_(DockSideData::create())
{
    setSizeConstraint(QLayout::SetMaximumSize);
    applyStyle();
    scrollBar_ = new LineDockScrollBar(isHorizontal() ? Qt::Horizontal : Qt::Vertical, parent);
    scrollBar_->hide();
    scrollBar_->setSingleStep(20);
    scrollBar_->setProperty("LineDockScrollBar", true);
    connect(scrollBar_, &QScrollBar::valueChanged, this, &LineDockLayout::onValueChanged);
    connect(scrollBar_, &LineDockScrollBar::showing, this, &LineDockLayout::onShowScrollBar);
    // Queued, because a widget just inserted has no place until the next layout pass.
    connect(this, &LineDockLayout::scrollToWidget, this, &LineDockLayout::onScrollToWidget, Qt::QueuedConnection);
}

LineDockLayout::~LineDockLayout()
{
    // Deleting an item does not delete its widget, so the widgets' signals are cut off before this
    // object goes.
    for (QLayoutItem* item : std::as_const(items_)) {
        if (QWidget* w = item->widget())
            disconnect(w, nullptr, this, nullptr);
    }
    qDeleteAll(items_);
}

void LineDockLayout::applyStyle()
{
    QWidget* w = parentWidget();
    QStyle* s = w ? w->style() : nullptr;
    if (!s)
        return;
    setSpacing(s->pixelMetric(QStyle::PM_SplitterWidth, nullptr, w));
    LineDockStyleOption option;
    option.orientation = isHorizontal() ? 1 : 2;
    setContentsMargins(s->pixelMetric(customMetric(4), &option, w), s->pixelMetric(customMetric(5), &option, w),
                       s->pixelMetric(customMetric(6), &option, w), s->pixelMetric(customMetric(7), &option, w));
}

// The first and the last record that is not pinned, -1 for none.
std::pair<int, int> LineDockLayout::unpinnedRange(const QList<Record>& records)
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < records.size(); ++i) {
        if (!records[i].pinned) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first, last};
}

QSize LineDockLayout::lineSize(int length, int thickness) const
{
    return isHorizontal() ? QSize(length, thickness) : QSize(thickness, length);
}

// After an item that can change its length the gap must be wide enough for a splitter; after a
// fixed one plain spacing is enough.
int LineDockLayout::gap(bool changeable) const
{
    const int space = std::max(spacing(), 0);
    if (!changeable)
        return space;
    const QWidget* w = parentWidget();
    const int splitter = w ? w->style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, w) : 0;
    return std::max(space, splitter);
}

int LineDockLayout::separatorThickness() const
{
    const QWidget* w = parentWidget();
    return w ? w->style()->pixelMetric(customMetric(3), nullptr, w) : 0;
}

bool LineDockLayout::inFloatingDock() const
{
    return qobject_cast<const FloatingDock*>(parentWidget()) != nullptr;
}

// ---------------------------------------------------------------- items in and out

void LineDockLayout::addItem(QLayoutItem* item)
{
    insertItem(-1, item, true);
}

void LineDockLayout::insertItem(int index, QLayoutItem* item, bool show)
{
    if (!item)
        return;
    QWidget* w = item->widget();
    if (w) {
        if (w->parentWidget() != parentWidget())
            w->setParent(parentWidget());
        // The widget may die while in the line; without this the item would keep a dangling
        // pointer. The connection is unique, so a widget inserted again does not report twice.
        connect(w, &QObject::destroyed, this, &LineDockLayout::widgetDestroyed, Qt::UniqueConnection);
    }
    const int at = index < 0 || index > items_.size() ? int(items_.size()) : index;
    items_.insert(at, item);
    invalidate();
    // Shown once in the line: a widget that shows its owner would otherwise
    // show an empty line, which hides itself again.
    if (w && show)
        w->show();
}

// The last palette or group inserted decides the dock type, which in turn decides whether query
// adds the scroll bar and the side limits. Another widget leaves the type alone.
void LineDockLayout::insertWidget(int index, QWidget* widget, bool show, bool scroll)
{
    if (!widget)
        return;
    if (isToolPalette(widget)) {
        dockType_ = kDockTypePaletteLine;
    } else if (auto* group = qobject_cast<DockPanelGroup*>(widget)) {
        dockType_ = kDockTypeGroupLine;
        connect(group, &DockPanelGroup::currentChanged, this, &LineDockLayout::onChildGroupTabChanged,
                Qt::QueuedConnection);
        connect(group, &DockPanelGroup::scrollGroup, this, &LineDockLayout::onScrollGroup, Qt::QueuedConnection);
    }
    insertItem(index, new LineDockLayoutItem(widget), show);
    if (scroll)
        emit scrollToWidget(widget);
}

// Takes an item out for takeAt and widgetDestroyed; the caller then owns the item. An index out of
// range returns null.
QLayoutItem* LineDockLayout::detach(int index, bool reparent)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    if (QWidget* w = item->widget()) {
        disconnect(w, nullptr, this, nullptr);
        if (reparent)
            w->setParent(nullptr);
    }
    // A drag ends when its item leaves or when its index now lies past the end.
    if (dragIndex_ >= items_.size() || dragIndex_ == index) {
        dragging_ = false;
        dragIndex_ = -1;
    }
    if (items_.isEmpty()) {
        // The owner is deleted from the event loop, not here, because the caller may still be
        // running inside it, as LineDock::takeWidget is. With the owner as context, the timer does
        // nothing if the owner is gone first.
        if (QWidget* owner = parentWidget())
            QTimer::singleShot(0, owner, &QObject::deleteLater);
    }
    invalidate();
    return item;
}

QLayoutItem* LineDockLayout::takeAt(int index)
{
    return detach(index, true);
}

// A widget destroyed while in the line leaves without being re-parented: it
// is already half gone.
void LineDockLayout::widgetDestroyed(QObject* widget)
{
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i]->widget() == widget) {
            delete detach(i, false);
            return;
        }
    }
}

QLayoutItem* LineDockLayout::itemAt(int index) const
{
    return items_.value(index, nullptr);
}

int LineDockLayout::count() const
{
    return int(items_.size());
}

// ---------------------------------------------------------------- sizes

void LineDockLayout::clearLayoutState()
{
    records_.clear();
    handles_.clear();
    leadingSeparator_ = QRect();
    trailingSeparator_ = QRect();
    hintCache_ = QSize(-1, -1);
    dirty_ = true;
}

void LineDockLayout::invalidate()
{
    // Placing items and showing the scroll bar can call back here; clearing then would empty the
    // handles that the running pass is filling.
    if (layingOut_)
        return;
    clearLayoutState();
    QLayout::invalidate();
}

void LineDockLayout::setSideData(PDockSideData data)
{
    // A null pointer becomes fresh data, since query and setGeometry use sideData_ without a test.
    sideData_ = data ? std::move(data) : DockSideData::create();
    // Marks the sizes stale but keeps the layout's rectangle and asks for no new pass; the next
    // setGeometry runs even with the same rectangle.
    clearLayoutState();
}

// The flags gather until the next setGeometry reads and clears them.
void LineDockLayout::addResizeFlags(int flags)
{
    resizeFlags_ |= flags;
    if (resizeFlags_ != 0)
        invalidate();
}

void LineDockLayout::ensureSizes() const
{
    if (dirty_)
        const_cast<LineDockLayout*>(this)->updateSizes();
}

void LineDockLayout::updateSizes()
{
    records_.clear();
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_[i];
        // Empty items get no record, so a record's position and its index can differ: with item 1
        // empty, items 0 and 2 become records 0 and 1. Splitter handles and dragIndex_ use the
        // item index.
        if (item->isEmpty())
            continue;
        Record r;
        r.item = item;
        r.index = i;
        r.hint = item->sizeHint();
        r.max = item->maximumSize();
        r.min = item->minimumSize();
        const bool expands = (item->expandingDirections() & (isHorizontal() ? Qt::Horizontal : Qt::Vertical)) != 0;
        r.canGrow = expands && length(r.hint) < length(r.max);
        r.canShrink = expands && length(r.min) < length(r.hint);
        QWidget* w = item->widget();
        if (isToolPalette(w)) {
            r.pinned = true;
        } else if (const DockPanelGroupLayout* layout = groupLayoutOf(w)) {
            r.pinned = hasPinnedVisiblePanel(layout);
        }
        records_.append(r);
    }
    if (records_.isEmpty()) {
        // An empty line limits nothing (a window taking its limits from it
        // would otherwise shrink to nothing).
        minCache_ = QSize(0, 0);
        maxCache_ = QSize(kMaxSize, kMaxSize);
        if (QWidget* owner = parentWidget())
            owner->hide();
        // Returns with dirty_ still set, so the next query looks at the items again.
        return;
    }

    // One item stretches: the last one of a horizontal line, the last one
    // able to of a vertical line.
    int stretcher = int(records_.size()) - 1;
    if (!isHorizontal()) {
        while (stretcher >= 0 && !records_[stretcher].canGrow && !records_[stretcher].canShrink)
            --stretcher;
    }
    for (int i = 0; i < records_.size(); ++i) {
        if (i != stretcher) {
            records_[i].canGrow = false;
            records_[i].canShrink = false;
        }
    }

    // Pinned items stay pinned only at the two ends.
    const auto [firstFree, lastFree] = unpinnedRange(records_);
    // In the order pinned, free, pinned, free, pinned the middle one becomes free and scrolls
    // along. With no free item the loop does not run and all stay pinned.
    for (int i = firstFree + 1; i < lastFree; ++i)
        records_[i].pinned = false;

    // Sums are 64 bits wide: 129 items with the maximum of 16777215 would already overflow an int.
    qint64 minLen = 0;
    qint64 maxLen = 0;
    qint64 hintLen = 0;
    int minThick = 0;
    int maxThick = kMaxSize;
    int hintThick = 0;
    qint64 otherLen = 0;
    int otherThick = 0;
    const bool recomputeThickness = resizeFlags_ != 0 || hintCache_.width() < 0 || hintCache_.height() < 0;
    for (int i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        const bool last = i == records_.size() - 1;
        const int g = last ? 0 : gap(length(r.hint) < length(r.max));
        minLen += length(r.min) + g;
        maxLen += length(r.max) + g;
        hintLen += length(r.hint) + g;
        minThick = std::max(minThick, thickness(r.min));
        // The line may be as thick as its most limited item allows, yet not thinner than the
        // largest minimum: maxima 300 and 200 with minima 50 and 250 give 250.
        maxThick = std::max(std::min(maxThick, thickness(r.max)), minThick);
        hintThick = std::max(hintThick, thickness(r.hint));
        // The same items in a line of the other orientation; a palette turns.
        const QSize m = isToolPalette(r.item->widget()) ? r.min.transposed() : r.min;
        otherThick = std::max(otherThick, length(m));
        otherLen += thickness(m) + g;
    }
    if (!recomputeThickness)
        hintThick = thickness(hintCache_);
    const auto cap = [](qint64 v) { return int(std::min<qint64>(v, kMaxSize)); };
    // Two groups of at least 100 by 40 and 120 by 60 in a column, with a gap of 4, would need 224
    // by 60 as a row.
    transposedMin_ = isHorizontal() ? QSize(otherThick, cap(otherLen)) : QSize(cap(otherLen), otherThick);

    if (inFloatingDock()) {
        QWidget* owner = parentWidget();
        // The floating dock filters the events of its first visible item. That item may have
        // changed, so the filter is taken off all items before it goes onto the first record.
        for (QLayoutItem* item : std::as_const(items_)) {
            if (QWidget* w = item->widget())
                w->removeEventFilter(owner);
        }
        if (QWidget* w = records_.first().item->widget())
            w->installEventFilter(owner);
    }

    minCache_ = lineSize(cap(minLen), std::min(minThick, kMaxSize));
    // Keeping the maximum at or above the minimum matters for the next step, as std::clamp is
    // undefined for crossed bounds.
    maxCache_ = lineSize(std::max(cap(maxLen), cap(minLen)), std::max(maxThick, minThick));
    hintCache_ = lineSize(int(std::clamp<qint64>(hintLen, length(minCache_), length(maxCache_))),
                          std::clamp(hintThick, thickness(minCache_), thickness(maxCache_)));
    dirty_ = false;
}

QSize LineDockLayout::query(Query which) const
{
    ensureSizes();
    int minLen = length(minCache_);
    int minThick = thickness(minCache_);
    int hintLen = length(hintCache_);
    int hintThick = thickness(hintCache_);
    int maxLen = length(maxCache_);
    int maxThick = thickness(maxCache_);
    // While the bar shows, scrolling makes up for the missing length, so the minimum drops by the
    // overflow: 500 with an overflow of 120 gives 380. The thickness grows by the bar instead, and
    // the maximum rises where needed to leave room for it.
    if (!scrollBar_->isHidden() && dockType_ != kDockTypePaletteLine) {
        const int bar = thickness(scrollBar_->sizeHint());
        minLen = std::max(minLen - overflow_, 0);
        hintThick = std::max(hintThick, minThick + bar);
        maxThick = std::min(std::max(maxThick, minThick + bar), kMaxSize);
        minThick += bar;
    }
    // For a line of groups the side data overrides the thickness: its scaled height is the lower
    // limit and its scaled width the upper one, in rows as in columns. Zero leaves the measured
    // value.
    if (dockType_ == kDockTypeGroupLine) {
        if (const int h = sideData_->scaledHeight(); h != 0) {
            minThick = h;
            hintThick = std::max(hintThick, h);
        }
        if (const int w = sideData_->scaledWidth(); w != 0) {
            maxThick = w;
            hintThick = std::min(hintThick, w);
        }
    }
    switch (which) {
    case Query::Minimum:
        return lineSize(minLen, minThick);
    case Query::Hint:
        return lineSize(hintLen, hintThick);
    case Query::Maximum:
        return lineSize(maxLen, maxThick);
    }
    return {};
}

QSize LineDockLayout::sizeHint() const
{
    return query(Query::Hint);
}

QSize LineDockLayout::minimumSize() const
{
    return query(Query::Minimum);
}

QSize LineDockLayout::maximumSize() const
{
    return query(Query::Maximum);
}

Qt::Orientations LineDockLayout::expandingDirections() const
{
    return {};
}

// For the orientation the line does not have, the answer is the turned minimum from updateSizes,
// without scroll bar or side limits.
QSize LineDockLayout::minimumSizeFor(Qt::Orientation orientation)
{
    ensureSizes();
    if ((orientation == Qt::Horizontal) != isHorizontal())
        return transposedMin_;
    int len = length(minCache_);
    int thick = thickness(minCache_);
    if (!scrollBar_->isHidden() && dockType_ != kDockTypePaletteLine)
        thick += thickness(scrollBar_->sizeHint());
    if (dockType_ == kDockTypeGroupLine && sideData_->scaledHeight() != 0)
        thick = sideData_->scaledHeight();
    return lineSize(len, thick);
}

fDockArea LineDockLayout::allowedAreas() const
{
    // The result is what all panels and palettes have in common, hidden panels of a shown group
    // included: a panel allowing 0x03 and one allowing 0x06 leave 0x02. A line without such items
    // keeps the full set.
    fDockArea result = kAllDockAreas;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        QWidget* w = item->widget();
        if (const DockPanelGroupLayout* layout = groupLayoutOf(w)) {
            for (int i = 0; i < layout->panelCount(); ++i) {
                if (const DockPanel* panel = layout->panelAt(i))
                    result &= panel->allowedAreas;
            }
        } else if (const ToolPalette* palette = toolPaletteOf(w)) {
            result &= palette->allowedAreas();
        }
    }
    return result;
}

// ---------------------------------------------------------------- layout pass

void LineDockLayout::setGeometry(const QRect& rect)
{
    if (!dirty_ && rect == geometry())
        return;
    const QRect previous = geometry();
    bool lengthChanged = false;
    // Needs a hidden bar and a known earlier rectangle. After invalidate the rectangle is
    // forgotten, so the pass that follows does not squeeze the items.
    if (scrollBar_->isHidden() && previous.isValid())
        lengthChanged = isHorizontal() ? rect.width() != previous.width() : rect.height() != previous.height();
    ensureSizes();
    if (records_.isEmpty())
        return;
    // The pass changes lengths and pinning on a copy, so records_ keeps what the items reported.
    QList<Record> recs = records_;
    const QSize hintBefore = hintCache_;
    layingOut_ = true;
    QLayout::setGeometry(rect);

    // The owner's new height goes to the items' wishes, last ones first
    // (first ones when the top border was dragged).
    if (!dragging_ && (resizeFlags_ & 2)) {
        // With a hint of 300 and a new height of 360, 60 pixels are spread: a last item at 100
        // with a maximum of 140 takes 40, and the one before it gets up to 20. A negative
        // difference is taken away in the same manner, down to the minimum heights.
        int d = rect.height() - hintBefore.height();
        const int n = int(recs.size());
        for (int k = 0; k < n && d != 0; ++k) {
            Record& r = recs[resizeFromStart_ ? k : n - 1 - k];
            const int h = r.hint.height();
            const int room = d > 0 ? std::max(r.max.height() - h, 0) : std::min(r.min.height() - h, 0);
            const int take = d > 0 ? std::min(d, room) : std::max(d, room);
            r.hint.setHeight(h + take);
            d -= take;
        }
        // The next pass asks the items again.
        clearLayoutState();
    }

    const int sep = separatorThickness();
    const int n = int(recs.size());
    const auto changeable = [this](const Record& r) {
        return !(length(r.max) <= length(r.hint) && length(r.hint) <= length(r.min));
    };
    bool anyFree = false;
    qint64 needed = 0;
    for (int i = 0; i < n; ++i) {
        needed += length(recs[i].hint) + (i < n - 1 ? gap(changeable(recs[i])) : 0);
        anyFree = anyFree || !recs[i].pinned;
    }
    if (anyFree) {
        if (recs.first().pinned)
            needed += sep;
        if (recs.last().pinned)
            needed += sep;
    }
    const int rectLen = length(rect.size());
    // Positive when room is missing, negative when some is left: 500 needed in 420 gives 80, in
    // 560 it gives -60.
    overflow_ = int(std::clamp<qint64>(needed - rectLen, -kMaxSize, kMaxSize));

    // Free space goes to the items that can grow; a shortage is taken from
    // those that can shrink only when the line itself just got shorter.
    int amount = 0;
    bool growing = false;
    if (!inFloatingDock()) {
        if (dragging_) {
            for (Record& r : recs) {
                // Items up to the dragged one keep their length, so the splitter keeps its place
                // and the change is taken up after it.
                if (r.index <= dragIndex_) {
                    r.canGrow = false;
                    r.canShrink = false;
                }
            }
        }
        if (overflow_ < 0) {
            qint64 room = 0;
            for (const Record& r : recs) {
                if (r.canGrow)
                    room += length(r.max) - length(r.hint);
            }
            // With 60 pixels spare and room for 40, the stretching item gets 40 and overflow_ ends
            // at -20, which stays empty.
            amount = int(std::min<qint64>(-overflow_, room));
            growing = true;
            overflow_ += amount;
        } else if (overflow_ > 0 && lengthChanged) {
            qint64 room = 0;
            for (const Record& r : recs) {
                if (r.canShrink)
                    room += length(r.hint) - length(r.min);
            }
            // With 80 missing and 50 to give, the item shrinks by 50 and the other 30 are
            // scrolled.
            amount = -int(std::min<qint64>(overflow_, room));
            overflow_ += amount;
        }
    }

    std::optional<int> wantedOffset;
    int takers = 0;
    for (const Record& r : recs) {
        if (amount != 0 && (growing ? r.canGrow : r.canShrink))
            ++takers;
    }
    int left = amount;
    qint64 freeBefore = 0;
    for (Record& r : recs) {
        if (amount != 0 && (growing ? r.canGrow : r.canShrink) && takers > 0) {
            const int hint = length(r.hint);
            const int share = std::clamp(left / takers, length(r.min) - hint, std::max(length(r.max) - hint, 0));
            if (isHorizontal())
                r.hint.setWidth(hint + share);
            else
                r.hint.setHeight(hint + share);
            left -= share;
            --takers;
        }
        if (auto* item = dynamic_cast<LineDockLayoutItem*>(r.item); item && item->scrollRequest) {
            // The request is used once. The offset is the length of the free items before this
            // one, gaps included: 100 and 150 with gaps of 4 give -258.
            item->scrollRequest = false;
            wantedOffset = int(-freeBefore);
        }
        if (!r.pinned)
            freeBefore += length(r.hint) + gap(changeable(r));
    }

    // The pinned runs at the two ends, with the gaps after their items.
    int firstFree = -1;
    int lastFree = -1;
    int leading = 0;
    int trailing = 0;
    const auto measureRuns = [&] {
        std::tie(firstFree, lastFree) = unpinnedRange(recs);
        leading = 0;
        trailing = 0;
        if (firstFree < 0)
            return;
        for (int i = 0; i < firstFree; ++i)
            leading += length(recs[i].hint) + gap(changeable(recs[i]));
        for (int i = lastFree + 1; i < n; ++i)
            trailing += length(recs[i].hint) + (i < n - 1 ? gap(changeable(recs[i])) : 0);
    };
    measureRuns();
    // A line too short for a scrolling item beside the pinned ends gives up
    // pinning from that item on.
    const int scrollBarLength = length(scrollBar_->sizeHint());
    for (int i = std::max(firstFree, 0); firstFree >= 0 && i <= lastFree; ++i) {
        // In a line of 300 with pinned runs of 120 and 100, a free item of 90 would need at least
        // 310; the items from there on then lose their pinning and the trailing run scrolls with
        // the rest. The leading run stays.
        if (!recs[i].pinned && rectLen < std::max(length(recs[i].hint), scrollBarLength) + leading + trailing) {
            for (int j = i; j < n; ++j)
                recs[j].pinned = false;
            measureRuns();
            break;
        }
    }

    // Scroll bar and the scrolling region.
    const bool floating = inFloatingDock();
    const bool scrolling = !floating && overflow_ > 0;
    // The offset must not pass the end of the content: -120 with an overflow of 80 becomes -80. A
    // requested position wins over the old one, under the same limit.
    if (scrolling)
        scrollOffset_ = std::max(-overflow_, wantedOffset.value_or(scrollOffset_));
    bool showBar = scrolling;
    // The side's flag keeps the bar in place with nothing to scroll; its range is then 0 to 0.
    if (sideData_->flag() && !floating && firstFree >= 0)
        showBar = true;

    const QMargins m = contentsMargins();
    QRect region = rect.marginsRemoved(m);
    const int endMargin = isHorizontal() ? m.right() : m.bottom();
    int regionStart = (isHorizontal() ? region.left() : region.top()) + (firstFree > 0 ? leading + sep : 0);
    int regionEnd = (isHorizontal() ? region.right() : region.bottom()) -
                    (firstFree >= 0 && lastFree < n - 1 ? trailing + sep : 0);
    // Unused room is cut off the region, so the trailing run follows the items directly instead of
    // sitting at the far edge.
    if (overflow_ < 0)
        regionEnd += overflow_;
    if (isHorizontal()) {
        region.setLeft(regionStart);
        region.setRight(regionEnd);
    } else {
        region.setTop(regionStart);
        region.setBottom(regionEnd);
    }

    if (showBar) {
        const int t = thickness(scrollBar_->sizeHint());
        QRect bar;
        if (isHorizontal()) {
            if (area_ & 0x08) {
                bar = QRect(region.left(), region.bottom() + 2 - t, region.width(), t);
                region.setBottom(region.bottom() - (t - 1));
            } else {
                bar = QRect(region.left(), region.top(), region.width(), t);
                region.setTop(region.top() + t);
            }
        } else if (area_ == 0x01) {
            bar = QRect(region.left() - 1, region.top(), t, region.height() + 1);
            region.setLeft(region.left() + (t - 1));
        } else {
            // With the region ending at 199 and a bar 15 thick, the bar covers 186 to 200 and the
            // region ends at 185, so the two touch without overlapping.
            bar = QRect(region.right() + 2 - t, region.top(), t, region.height() + 1);
            region.setRight(region.right() - (t - 1));
        }
        // Without the blocker, setRange could clamp the old value and onValueChanged would
        // overwrite scrollOffset_ before setValue reads it.
        const QSignalBlocker block(scrollBar_);
        scrollBar_->setGeometry(bar);
        scrollBar_->setPageStep(std::max(length(region.size()), 0));
        scrollBar_->setRange(0, std::max(overflow_, 0));
        scrollBar_->setValue(-scrollOffset_);
        scrollBar_->show();
        scrollBar_->raise();
    } else {
        scrollBar_->hide();
    }

    // Placing.
    const int offset = scrolling ? scrollOffset_ : 0;
    const QRect contents = rect.marginsRemoved(m);
    int leadPos = isHorizontal() ? rect.left() : rect.top();
    int midPos = (isHorizontal() ? region.left() : region.top()) + offset;
    // The trailing run ends where the rect ends (less the free space).
    int trailPos = regionEnd + 1 + endMargin;
    // Moves forward: 0 at the start, 1 in the leading pinned run, 2 among the free items, 3 in the
    // trailing run.
    int state = 0;
    handles_.clear();
    leadingSeparator_ = QRect();
    trailingSeparator_ = QRect();
    const auto across = [this](int pos, int len, const QRect& band) {
        return isHorizontal() ? QRect(pos, band.top(), len, band.height()) : QRect(band.left(), pos, band.width(), len);
    };
    const int dragBit = isHorizontal() ? DockPanelGroupLayout::WidthChanged : DockPanelGroupLayout::HeightChanged;
    for (int i = 0; i < n; ++i) {
        const Record& r = recs[i];
        const int len = length(r.hint);
        int* pos = nullptr;
        if (r.pinned && state <= 1) {
            state = 1;
            pos = &leadPos;
        } else if (!r.pinned) {
            if (state == 1)
                leadingSeparator_ = across(leadPos, sep, rect);
            state = 2;
            pos = &midPos;
        } else {
            if (state == 2) {
                trailingSeparator_ = across(trailPos, sep, rect);
                trailPos += sep;
            }
            state = 3;
            pos = &trailPos;
        }
        const QRect& band = r.pinned ? rect : region;
        const QRect itemRect = across(*pos, len, band);
        const bool canChange = len < length(r.max) || len > length(r.min);
        const int g = gap(changeable(r));
        if (canChange) {
            // At least one pixel, so that a splitter exists even without a gap.
            QRect handle = across(*pos + len, std::max(g, 1), band);
            // A splitter scrolled out of the region must not be caught under a pinned item or the
            // bar.
            if (!r.pinned)
                handle &= region;
            if (!handle.isEmpty())
                handles_.insert(r.index, handle);
            *pos += len + g;
        } else {
            *pos += len + std::max(spacing(), 0);
        }

        QWidget* w = r.item->widget();
        if (DockPanelGroupLayout* layout = groupLayoutOf(w)) {
            int flags = resizeFlags_ | DockPanelGroupLayout::LineLayout;
            if (dragging_ && dragIndex_ == r.index)
                flags |= dragBit;
            // The group must know the reason for the change, and drop its cached size, before
            // setGeometry below hands it the new rectangle.
            layout->addUserResize(flags);
            if (layout->userResize() & (DockPanelGroupLayout::WidthChanged | DockPanelGroupLayout::HeightChanged))
                layout->setCachedSize(QSize(-1, -1));
        }
        if (w) {
            if (r.pinned) {
                // A pinned item that fits lies above the scrolled ones; one that sticks out is cut
                // at the margins and goes below.
                if (contents.contains(itemRect)) {
                    w->clearMask();
                    w->raise();
                } else {
                    w->setMask(QRegion((itemRect & contents).translated(-itemRect.topLeft())));
                    w->lower();
                }
            } else {
                // Masks are in the widget's own coordinates: an item starting 30 pixels before the
                // region is drawn from its pixel 30 on.
                const QRect visible = itemRect & region;
                // An empty mask would show the widget whole: one pixel off
                // the widget hides it instead.
                w->setMask(visible.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(visible.translated(-itemRect.topLeft())));
                w->lower();
            }
        }
        r.item->setGeometry(itemRect);
    }

    // Cleared before the signal, so the flags describe one pass and a pass set off by the signal
    // starts without them.
    const int cause = resizeFlags_;
    resizeFlags_ = 0;
    // layingOut_ is still set, so an invalidate that reaches the layout during the signal is
    // ignored.
    if (floating && (cause == 0 || dragging_) && rect.height() != hintBefore.height())
        emit FloatingDockAdjustSize();
    layingOut_ = false;
}

// ---------------------------------------------------------------- splitters

bool LineDockLayout::splitterAt(const QPoint& globalPos)
{
    // A hit below also picks the item to drag as dragIndex_. During a drag that choice stands
    // wherever the cursor is.
    if (dragging_)
        return true;
    QWidget* owner = parentWidget();
    if (!owner)
        return false;
    const QPoint p = owner->mapFromGlobal(globalPos);
    const int s = int(Style::scaleFactor());
    for (auto it = handles_.cbegin(); it != handles_.cend(); ++it) {
        // The handle answers a little beyond its edges: at scale 2 a row's handle from 100 to 103
        // is hit from 98 to 105. In a column it grows upwards only.
        const QRect r = isHorizontal() ? it.value().adjusted(-s, 0, s, 0) : it.value().adjusted(0, -s, 0, 0);
        if (r.contains(p)) {
            dragIndex_ = it.key();
            return true;
        }
    }
    return false;
}

bool LineDockLayout::pressAt(const QPoint& globalPos)
{
    lastPos_ = globalPos;
    if (!splitterAt(globalPos))
        return false;
    dragging_ = true;
    return true;
}

void LineDockLayout::release()
{
    if (!dragging_)
        return;
    dragging_ = false;
    dragIndex_ = -1;
    // Invalidating forgets the layout's rectangle: lay out again in the
    // one it had.
    const QRect current = geometry();
    invalidate();
    setGeometry(current);
}

bool LineDockLayout::dragTo(const QPoint& globalPos)
{
    if (!dragging_ || globalPos == lastPos_)
        return false;
    const int move = isHorizontal() ? globalPos.x() - lastPos_.x() : globalPos.y() - lastPos_.y();
    // Small moves add up until they pass the threshold.
    if (std::abs(move) < 4)
        return false;
    QLayoutItem* item = itemAt(dragIndex_);
    if (!item || item->isEmpty())
        return false;
    const QRect g = item->geometry();
    const int current = length(g.size());
    const int wanted = current + move;
    // At 100 with a minimum of 80, a move of -40 asks for 60 and gets 80; the cursor is then put
    // back by 20.
    const int now = std::clamp(wanted, length(item->minimumSize()), std::max(length(item->maximumSize()), length(item->minimumSize())));
    QPoint corrected = globalPos;
    if (now != wanted) {
        // Keep the cursor on the splitter that stopped.
        corrected += isHorizontal() ? QPoint(now - wanted, 0) : QPoint(0, now - wanted);
        QCursor::setPos(corrected);
    }
    if (now == current)
        return false;
    // A group learns of the user's resize before its new geometry, so that
    // its content takes the new room (and remembers it) in that very pass.
    if (DockPanelGroupLayout* layout = groupLayoutOf(item->widget())) {
        layout->addUserResize(isHorizontal() ? DockPanelGroupLayout::WidthChanged : DockPanelGroupLayout::HeightChanged);
        layout->setCachedSize(QSize(-1, -1));
    }
    // Just the dragged item changes here; the others follow in the pass that invalidate asks for.
    item->setGeometry(isHorizontal() ? QRect(g.left(), g.top(), now, g.height()) : QRect(g.left(), g.top(), g.width(), now));
    lastPos_ = corrected;
    invalidate();
    return true;
}

// Returns true when the cursor has just changed to the splitter shape, not while it stays over a
// splitter.
bool LineDockLayout::updateSplitterCursor(const QPoint& globalPos)
{
    QWidget* owner = parentWidget();
    if (!owner)
        return false;
    if (cursorShown_ && !splitterAt(globalPos)) {
        owner->unsetCursor();
        cursorShown_ = false;
        return false;
    }
    if (!cursorShown_ && splitterAt(globalPos)) {
        owner->setCursor(Style::cursorByName(isHorizontal() ? QStringLiteral("split_hor_cursor.svg")
                                                            : QStringLiteral("split_ver_cursor.svg")));
        cursorShown_ = true;
        return true;
    }
    return false;
}

void LineDockLayout::hideSplitterCursor()
{
    if (!cursorShown_)
        return;
    if (QWidget* owner = parentWidget())
        owner->unsetCursor();
    cursorShown_ = false;
}

// ---------------------------------------------------------------- scrolling

void LineDockLayout::onValueChanged(int value)
{
    // The free items move towards the start as the value rises, so the offset is negative; the
    // next pass applies it.
    scrollOffset_ = -value;
    invalidate();
}

void LineDockLayout::onChildGroupTabChanged(int)
{
    if (auto* w = qobject_cast<QWidget*>(sender()))
        onScrollToWidget(w);
}

void LineDockLayout::onScrollToWidget(const QWidget* widget)
{
    if (!widget)
        return;
    // Measured along the line: tops and heights in a vertical line, lefts
    // and widths in a horizontal one.
    const int t = isHorizontal() ? widget->x() - scrollBar_->x() : widget->y() - scrollBar_->y();
    const int size = isHorizontal() ? widget->width() : widget->height();
    const int v = scrollBar_->value();
    const int p = scrollBar_->pageStep();
    // t counts from the scroll bar's start, which is where the region starts, so adding the value
    // gives the position in the whole content.
    const int start = v + t;
    const int end = start + size;
    if (t >= 0 && end <= v + p)
        return;
    // Scrolls just far enough to show the widget, or to its start if it is larger than a page.
    // With value 50, page 200, t 180 and size 60, it runs from 230 to 290 and the value becomes
    // 90.
    scrollBar_->setValue(size > p || t < 0 ? start : end - p);
}

void LineDockLayout::onShowScrollBar()
{
    invalidate();
}

void LineDockLayout::onScrollGroup()
{
    if (!scrollBar_->isVisible())
        return;
    auto* group = qobject_cast<DockPanelGroup*>(sender());
    if (!group)
        return;
    for (QLayoutItem* item : std::as_const(items_)) {
        if (item->widget() == group) {
            // The request is turned into an offset by setGeometry, which knows the lengths after
            // the change, whereas onScrollToWidget works with present positions.
            if (auto* lineItem = dynamic_cast<LineDockLayoutItem*>(item))
                lineItem->scrollRequest = true;
        }
    }
    invalidate();
}

} // namespace Ilvex::GUI
