#pragma once

// The layout of a line dock: panel groups (or tool palettes) stacked in one
// line, left to right on the top and bottom sides, top to bottom on the left
// and right sides and in floating docks. Resizable items are separated by
// splitter handles; pinned items stay at the two ends while the middle
// scrolls along a scroll bar when the line is too short.

#include "gui/docking/BaseDock.h"

#include <QLayout>
#include <QList>
#include <QMap>
#include <QRect>
#include <QScrollBar>
#include <QSize>
#include <QWidgetItem>

#include <utility>

namespace Ilvex::GUI {

// One widget of a line.
class LineDockLayoutItem : public QWidgetItem {
public:
    explicit LineDockLayoutItem(QWidget* widget)
        : QWidgetItem(widget)
    {
    }

    // A panel group without visible panels, or one that another panel asks
    // to hide, is empty; the group's widget is shown or hidden to match.
    bool isEmpty() const override;
    // Panel groups and tool palettes give their wish; other widgets keep
    // their current size.
    QSize sizeHint() const override;
    // The widget gets exactly the line's rectangle, also where that lies
    // partly before the parent's origin (a scrolled item): the line has
    // already kept it within the item's limits.
    void setGeometry(const QRect& rect) override;

    // On the next layout pass, scroll so that this item starts the
    // scrolling part.
    bool scrollRequest = false;
};

// The scroll bar along a line that does not fit.
class LineDockScrollBar : public QScrollBar {
    Q_OBJECT

public:
    using QScrollBar::QScrollBar;

signals:
    void showing();

protected:
    void showEvent(QShowEvent* event) override;
};

class LineDockLayout : public QLayout {
    Q_OBJECT

public:
    LineDockLayout(fDockArea area, QWidget* parent);
    ~LineDockLayout() override;

    fDockArea area() const { return area_; }
    bool isHorizontal() const { return (area_ & 0x0c) != 0; }
    fDockType dockType() const { return dockType_; }

    // Puts a widget at index (-1 or beyond the end appends); shows it when
    // asked and scrolls it into view when asked.
    void insertWidget(int index, QWidget* widget, bool show, bool scroll);
    void insertItem(int index, QLayoutItem* item, bool show);

    QSize minimumSizeFor(Qt::Orientation orientation);
    fDockArea allowedAreas() const;
    void setSideData(PDockSideData data);
    PDockSideData sideData() const { return sideData_; }
    // Why the owner gives the line a new size: 1 width, 2 height.
    void addResizeFlags(int flags);
    void setResizeFromStart(bool fromStart) { resizeFromStart_ = fromStart; }

    // Splitter handling of the owning dock, in global coordinates.
    bool splitterAt(const QPoint& globalPos);
    bool dragTo(const QPoint& globalPos);
    bool updateSplitterCursor(const QPoint& globalPos);
    // A left press: starts a splitter drag when the point is on a handle.
    bool pressAt(const QPoint& globalPos);
    // A left release: ends a drag and lays the line out at once.
    void release();
    // Unsets the splitter cursor when it is shown.
    void hideSplitterCursor();

    bool isDragging() const { return dragging_; }
    int dragIndex() const { return dragIndex_; }
    int overflow() const { return overflow_; }
    int scrollOffset() const { return scrollOffset_; }
    bool cursorShown() const { return cursorShown_; }
    LineDockScrollBar* scrollBar() const { return scrollBar_; }
    QRect leadingSeparator() const { return leadingSeparator_; }
    QRect trailingSeparator() const { return trailingSeparator_; }
    // The splitter handles after the items, by item index, in the parent
    // widget's coordinates.
    const QMap<int, QRect>& handles() const { return handles_; }

    // Spacing and contents margins from the current style.
    void applyStyle();

    // QLayout
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

signals:
    void FloatingDockAdjustSize();
    void scrollToWidget(const QWidget* widget);

protected:
    // Recomputes the item records and the size caches.
    virtual void updateSizes();

private slots:
    void onValueChanged(int value);
    void onChildGroupTabChanged(int index);
    void onScrollToWidget(const QWidget* widget);
    void onShowScrollBar();
    void onScrollGroup();

private:
    struct Record {
        QLayoutItem* item = nullptr;
        int index = 0;
        QSize hint;
        QSize max;
        QSize min;
        bool pinned = false;
        bool canGrow = false;
        bool canShrink = false;
    };
    enum class Query { Minimum, Hint, Maximum };

    int length(const QSize& s) const { return isHorizontal() ? s.width() : s.height(); }
    int thickness(const QSize& s) const { return isHorizontal() ? s.height() : s.width(); }
    static std::pair<int, int> unpinnedRange(const QList<Record>& records);
    QSize lineSize(int length, int thickness) const;
    int gap(bool changeable) const;
    int separatorThickness() const;
    bool inFloatingDock() const;
    void ensureSizes() const;
    QSize query(Query which) const;
    void clearLayoutState();
    QLayoutItem* detach(int index, bool reparent);
    void widgetDestroyed(QObject* widget);

    QList<QLayoutItem*> items_;
    fDockArea area_;
    fDockType dockType_ = kDockTypeGroupLine | kDockTypePaletteLine;
    LineDockScrollBar* scrollBar_ = nullptr;
    bool dirty_ = true;
    int overflow_ = 0;
    int scrollOffset_ = 0;
    bool dragging_ = false;
    int dragIndex_ = -1;
    QPoint lastPos_;
    QList<Record> records_;
    QMap<int, QRect> handles_;
    QSize hintCache_{-1, -1};
    QSize minCache_;
    QSize maxCache_;
    QSize transposedMin_;
    int resizeFlags_ = 0;
    bool resizeFromStart_ = false;
    QRect leadingSeparator_;
    QRect trailingSeparator_;
    bool cursorShown_ = false;
    bool layingOut_ = false;
    PDockSideData sideData_;
};

} // namespace Ilvex::GUI
