#pragma once

// A dock in a frameless tool window of its own. The styles recognise it
// (and any widget inside it) to round the corners of what they draw there;
// the style draws its frame, gives its contents margins (custom pixel
// metrics PM_CustomBase + 8 to + 11: left, top, right, bottom) and its
// window mask.
//
// It holds its panel groups one below the other in a plain box for now; its
// emptied window deletes itself on the next turn of the event loop.

#include "gui/docking/BaseDock.h"

namespace Ilvex::GUI {

class FloatingDock : public BaseDock {
    Q_OBJECT

public:
    explicit FloatingDock(QWidget* parent = nullptr);
    ~FloatingDock() override;

    bool acceptsArea(fDockArea areas) const override;
    fDockType dockType() const override;
    // Appends the dragged floating dock's widgets.
    void takeDock(QWidget* dragged, PDockOptions options) override;

    // Puts a widget at index (-1 or beyond the end appends) and returns the
    // position used.
    int insertWidget(int index, QWidget* widget, bool show = true);
    // Takes the widget at index out (null when there is none); the last one
    // taken out schedules the dock's deletion.
    QWidget* takeWidget(int index);
    void removeWidget(QWidget* widget);
    int widgetCount() const;
    QWidget* widgetAt(int index) const;

    // Floats a widget torn out of a dock: a new floating dock in the
    // outermost window above `from` takes it, its contents placed on the
    // global rectangle, half see-through while dragged, and it receives the
    // rest of the mouse press in progress.
    static FloatingDock* floatTornOut(QWidget* widget, QWidget* from, const QRect& globalContents);

signals:
    // Emitted while the dock is dragged and when it is released; the dock
    // list picks and fills the drop target.
    void showDockZone(const QPoint& cursorPos, Ilvex::GUI::fDockType dockType, Ilvex::GUI::fDockArea areas);
    void takeMe();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyStyleMargins();
    // Asks the style for the window mask of the current size and sets it
    // when the style gives one.
    void applyStyleMask();
};

} // namespace Ilvex::GUI
