#pragma once

// The docking main window: a central widget inside rings of line docks laid
// out by a MainDockLayout. A floating dock dragged over the window can be
// dropped on a side, where it becomes a new line dock, or pinned at the
// top-left or top-right corner of the central area. The user resizes the
// side docks by dragging the splitter strips between them.

#include "gui/docking/BaseDock.h"

#include <memory>

class QHoverEvent;

namespace Ilvex::GUI {

class CornerHolder;
class FloatingDock;
class MainDockLayout;

class IlvexMainWindow : public BaseDock {
    Q_OBJECT

public:
    // A drop place: a side (0x01, 0x02, 0x04, 0x08) with the ring index, or
    // a corner (0x10, 0x20) with index -1.
    class Options : public AreaDockOptions {
    public:
        using AreaDockOptions::AreaDockOptions;
        ~Options() override;
    };

    explicit IlvexMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~IlvexMainWindow() override;

    MainDockLayout* dockLayout() const { return layout_; }
    void setCentralWidget(QWidget* widget);

    // Pins a floating dock at a corner of the central area; a dock pinned
    // there before is let go.
    void setTopLeftCorner(FloatingDock* dock);
    void setTopRightCorner(FloatingDock* dock);
    std::shared_ptr<CornerHolder> topLeftCorner() const { return topLeftCorner_.lock(); }
    std::shared_ptr<CornerHolder> topRightCorner() const { return topRightCorner_.lock(); }

    bool acceptsArea(fDockArea areas) const override;
    fDockType dockType() const override;
    PDockOptions dockOptionsAt(const QPoint& globalPos, fDockArea areas, QWidget* dragged) override;
    void takeDock(QWidget* dragged, PDockOptions options) override;
    void saveState(SettingsGroupRW& group) override;

    virtual void hoverEnterEvent(QHoverEvent* event);
    virtual void hoverLeaveEvent(QHoverEvent* event);
    virtual void hoverMoveEvent(QHoverEvent* event);

signals:
    void myStateChanged(Qt::WindowStates state);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The splitter drag steps shared by the window's own mouse handlers and
    // its application-wide filter.
    bool pressAt(const QPoint& globalPos);
    bool dragTo(const QPoint& globalPos);
    void releaseAt(const QPoint& globalPos);
    // Lets go of a pinned corner dock: the layout no longer moves it.
    void releaseCorner(std::weak_ptr<CornerHolder>& corner);
    // Pins the dock at a corner (0x10 or 0x20) that the layout's signal
    // moves.
    void pin(std::weak_ptr<CornerHolder>& corner, FloatingDock* dock, int area, const char* signal, const char* slot);
    void updateSplitCursor(QHoverEvent* event);
    bool watchesForSplitter(QObject* watched) const;

    MainDockLayout* layout_;
    std::weak_ptr<CornerHolder> topLeftCorner_;
    std::weak_ptr<CornerHolder> topRightCorner_;
};

} // namespace Ilvex::GUI
