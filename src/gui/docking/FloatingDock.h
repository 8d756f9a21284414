#pragma once

// A line dock in a frameless tool window of its own. Panel groups torn out of
// a dock land in a new floating dock under the pointer; the user moves it by
// the tab row of its first group and resizes it by its borders and corners.
// While it moves it is half see-through and tells the dock list where it is;
// on release the dock list hands its content to the container under the
// pointer. The styles recognise it (and any widget inside it) to round the
// corners of what they draw there; the style draws its frame, gives its
// contents margins (custom pixel metrics PM_CustomBase + 8 to + 11: left,
// top, right, bottom) and its window mask.
//
// A corner holder keeps a floating dock glued to a corner of the main window:
// the main window moves the holder's corner point, the holder moves the dock.

#include "gui/docking/LineDock.h"

#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>

namespace Ilvex::GUI {

class CornerHolder;

class FloatingDock : public LineDock {
    Q_OBJECT

public:
    explicit FloatingDock(QWidget* parent = nullptr);
    ~FloatingDock() override;

    // A dock glued to a corner lies only in that corner; a free one wherever
    // all its panels may go.
    bool acceptsArea(fDockArea areas) const override;
    void saveState(SettingsGroupRW& group) override;

    // The window takes its size limits from its content from the first
    // widget on; an empty dock keeps whatever size it is given.
    int insertWidget(int index, QWidget* widget, bool show, bool scroll) override;
    void addWidget(QWidget* widget) override;
    // Puts a widget at index (-1 or beyond the end appends) and returns the
    // position used.
    int insertWidget(int index, QWidget* widget, bool show = true);
    int widgetCount() const { return count(); }
    QWidget* widgetAt(int index) const;

    // The borders (1 left, 2 top, 4 right, 8 bottom) a press at a point in
    // dock coordinates would drag; 0 for none.
    int edgesAt(const QPoint& pos) const;
    bool isMoving() const { return moving_; }
    int resizeEdges() const { return resizeEdges_; }
    int cursorEdges() const { return cursorEdges_; }
    std::shared_ptr<CornerHolder> cornerHolder() const { return cornerHolder_; }

    // Floats a widget torn out of a dock: a new floating dock in the
    // outermost window above `from` takes it, its contents placed on the
    // global rectangle, and it receives the rest of the mouse press in
    // progress, moving with the pointer (at `pointer`, global) until the
    // release.
    static FloatingDock* floatTornOut(QWidget* widget, QWidget* from, const QRect& globalContents,
                                      std::optional<QPoint> pointer = std::nullopt);

    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;

signals:
    // Emitted while the dock is dragged; the dock list picks the drop target
    // and shows its zone.
    void showDockZone(const QPoint& cursorPos, Ilvex::GUI::fDockType dockType, Ilvex::GUI::fDockArea areas);
    // Emitted on the release of a drag: the shown target takes the content.
    void takeMe();

public slots:
    // Fits the window to its content, within 9/10 of its screen's height.
    void adjustSize();
    // Hides while the parent window is minimized; shows again only with
    // content.
    void onParentStateChanged(Qt::WindowStates state);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class CornerHolder;

    // Half see-through, and the rest of the press in progress comes here.
    void startMove();
    // Whether the line holds at least one non-empty item.
    bool hasContent() const;
    void resizeStep(const QPoint& globalPos);
    void applyStyleMargins();
    // Asks the style for the window mask of the current size and sets it
    // when the style gives one.
    void applyStyleMask();

    bool moving_ = false;
    int resizeEdges_ = 0;
    int cursorEdges_ = 0;
    QPoint lastPos_;
    std::shared_ptr<CornerHolder> cornerHolder_;
};

// Keeps a floating dock at a corner of the main window. Owned by shared
// pointers: the dock's and whoever asked for it.
class CornerHolder : public QObject {
    Q_OBJECT

public:
    // For the top-left (0x10) or top-right (0x20) corner: a holder that
    // becomes the dock's (replacing a previous one). Null for any other
    // corner, and nothing changes.
    static std::shared_ptr<CornerHolder> create(FloatingDock* dock, int corner);
    ~CornerHolder() override;

    FloatingDock* dock() const { return dock_; }
    int corner() const { return corner_; }

public slots:
    void onNewTopLeft(QPoint topLeft);
    void onNewTopRight(QPoint topRight);

private:
    CornerHolder(FloatingDock* dock, int corner);

    // Not owned; null once the dock is gone.
    QPointer<FloatingDock> dock_;
    int corner_;
};

} // namespace Ilvex::GUI
