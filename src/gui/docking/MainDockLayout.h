#pragma once

// The layout of the docking main window: a central widget inside concentric
// rings of line docks. Ring 0 lies at the window edge, higher rings lie
// closer to the central widget; a ring holds either a left and a right dock
// or a top and a bottom dock. A dock whose size can change is followed by a
// splitter strip the user drags to resize it. Outside the dock rings lie
// fixed outer rings of plain widgets, and below everything an optional
// full-width bottom bar.

#include "gui/docking/BaseDock.h"

#include <QLayout>
#include <QList>
#include <QMap>
#include <QMargins>
#include <QPoint>
#include <QRect>

namespace Ilvex::GUI {

class MainWindowItem;

class MainDockLayout : public QLayout {
    Q_OBJECT

public:
    // Side indexes of the four dock lists, in the order sides are tested.
    enum Side { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    explicit MainDockLayout(QWidget* parent = nullptr);
    ~MainDockLayout() override;

    // Installation. Each widget becomes a child of the layout's widget; a
    // null widget clears the place. A widget that is destroyed leaves its
    // place empty.
    void setCentralWidget(QWidget* widget);
    QWidget* centralWidget() const;
    void setBottomBar(QWidget* widget);
    QWidget* bottomBar() const;
    // Appends an outer ring (inside the earlier ones); null leaves a slot
    // empty.
    void addOuterRing(QWidget* left, QWidget* right, QWidget* top, QWidget* bottom);
    int outerRingCount() const { return static_cast<int>(outer_[Left].size()); }

    QMargins centralMargins() const { return centralMargins_; }
    void setCentralMargins(const QMargins& margins);
    QPoint topLeftOffset() const { return topLeftOffset_; }
    QPoint topRightOffset() const { return topRightOffset_; }
    void setTopLeftOffset(const QPoint& offset) { topLeftOffset_ = offset; }
    void setTopRightOffset(const QPoint& offset) { topRightOffset_ = offset; }

    // Puts a dock on a side (1 left, 2 right, 4 top, 8 bottom) at a ring
    // index; an index outside the rings goes to the last ring or a new one.
    void insertDock(int index, int area, QWidget* dock);
    // Forgets the dock and deletes its item; a ring left without a dock of
    // its kind goes away.
    void removeDock(QWidget* dock);
    // The side (1, 2, 4, 8) holding the widget or the line dock around it,
    // 0 for none.
    int areaOf(QWidget* widget) const;

    // The side (1, 2, 4, 8) of the splitter strip under a global position,
    // 0 for none; remembers the strip's ring.
    int splitterAt(const QPoint& globalPos);
    // Resizes the dock of the splitter being dragged by a move; false when
    // the move is within the threshold or would break a size limit.
    bool moveSplitter(int dx, int dy, int threshold);

    // The drop strips of one side at a position in the parent widget: the
    // zone and the ring index a dropped dock would get.
    bool leftDropZone(const QPoint& pos, QRect& zone, int& index) const;
    bool rightDropZone(const QPoint& pos, QRect& zone, int& index) const;
    bool topDropZone(const QPoint& pos, QRect& zone, int& index) const;
    bool bottomDropZone(const QPoint& pos, QRect& zone, int& index) const;

    // The central widget's minimum size with its margins; (-1, -1) without
    // a central widget.
    QSize centralMinimumSize() const;

    QRect centralRect() const { return centralRect_; }
    QRect dockAreaRect() const { return dockAreaRect_; }
    // Dock lists of one side, one slot per ring (null = empty).
    const QList<MainWindowItem*>& docks(Side side) const { return docks_[side]; }
    int ringCount() const { return static_cast<int>(docks_[Left].size()); }
    const QMap<int, QRect>& splitters(Side side) const { return splitters_[side]; }

    // Emits the corner positions as the end of a layout pass does.
    void emitCorners();

    // Splitter drag state, driven by the main window.
    bool isDragging() const { return dragging_; }
    void setDragging(bool on) { dragging_ = on; }
    int dragSide() const { return dragSide_; }
    void setDragSide(int side) { dragSide_ = side; }
    int splitterIndex() const { return splitterIndex_; }
    QPoint pressPos() const { return pressPos_; }
    void setPressPos(const QPoint& pos) { pressPos_ = pos; }
    bool cursorOverridden() const { return cursorOverridden_; }
    void setCursorOverridden(bool on) { cursorOverridden_ = on; }

    // QLayout
    void invalidate() override;
    void addItem(QLayoutItem* item) override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;

signals:
    void newTopLeft(const QPoint& topLeft);
    void newTopRight(const QPoint& topRight);

private:
    // The place of one installed widget, emptied when the widget goes away.
    QLayoutItem* install(QLayoutItem* old, QWidget* widget);
    void widgetDestroyed(QObject* widget);
    bool ringBlocked(int ring, int area) const;
    void insertRing(int at);
    // Empties a slot and drops its ring when the other slot of its kind is
    // empty too; the item is handed back.
    MainWindowItem* clearSlot(int side, int ring);
    bool dropZone(Side side, const QPoint& pos, QRect& zone, int& index) const;
    int splitterWidth() const;
    void layoutDock(Side side, int ring, int& L, int& T, int& R, int& B, int sep, int k);

    QLayoutItem* centralItem_ = nullptr;
    QLayoutItem* bottomBarItem_ = nullptr;
    QList<QLayoutItem*> outer_[4];
    QList<MainWindowItem*> docks_[4];
    QMap<int, QRect> splitters_[4];

    bool dragging_ = false;
    int splitterIndex_ = 0;
    int dragSide_ = 0;
    QPoint pressPos_;
    bool cursorOverridden_ = false;
    bool layingOut_ = false;

    QRect centralRect_;
    QRect dockAreaRect_;
    PDockSideData sides_[4];
    QMargins centralMargins_;
    QPoint topLeftOffset_;
    QPoint topRightOffset_;
};

} // namespace Ilvex::GUI
