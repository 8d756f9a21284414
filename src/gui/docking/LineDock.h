#pragma once

// A dock container holding panel groups in one line along a side of the main
// window (and, through its subclasses, in floating windows). Its layout does
// the placing and scrolling; the dock adds the drop zones between its items,
// the hand-over of a dropped floating dock's content, the splitter mouse
// handling and hover cursor, painting through the style and its saved state.

#include "gui/docking/BaseDock.h"

class QHoverEvent;

namespace Ilvex {
class SettingsArrayRW;
}

namespace Ilvex::GUI {

class LineDockLayout;
class MainDockLayout;

class LineDock : public BaseDock {
    Q_OBJECT

public:
    // Where a dropped floating dock goes: before the item at index (-1
    // appends).
    class Options : public AreaDockOptions {
    public:
        using AreaDockOptions::AreaDockOptions;
        ~Options() override;
    };

    explicit LineDock(fDockArea area, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~LineDock() override;

    LineDockLayout* lineLayout() const { return layout_; }
    int count() const;
    Qt::Orientation orientation() const;
    QSize minimumSizeFor(Qt::Orientation orientation) const;
    void setSideData(PDockSideData data);

    virtual void addWidget(QWidget* widget);
    // Returns the position the widget took.
    virtual int insertWidget(int index, QWidget* widget, bool show, bool scroll);
    // Null when there is no item at index; the emptied dock hides and is
    // deleted on the next turn of the event loop.
    virtual QWidget* takeWidget(int index);
    virtual void removeWidget(QWidget* widget);
    virtual void hoverEnterEvent(QHoverEvent* event);
    virtual void hoverLeaveEvent(QHoverEvent* event);
    virtual void hoverMoveEvent(QHoverEvent* event);

    bool acceptsArea(fDockArea areas) const override;
    fDockType dockType() const override;
    PDockOptions dockOptionsAt(const QPoint& globalPos, fDockArea areas, QWidget* dragged) override;
    void takeDock(QWidget* dragged, PDockOptions options) override;
    void saveState(SettingsGroupRW& group) override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Every panel group and tool palette saves itself into the array element
    // of its index.
    void saveItems(SettingsArrayRW& array);

private:
    // The dock layout of the main window this dock lies on a side of.
    MainDockLayout* mainDockLayout() const;

    LineDockLayout* layout_;
};

} // namespace Ilvex::GUI
