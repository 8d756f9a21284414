#pragma once

// A dock in a frameless tool window of its own. The styles recognise it
// (and any widget inside it) to round the corners of what they draw there;
// the style draws its frame, gives its contents margins (custom pixel
// metrics PM_CustomBase + 8 to + 11: left, top, right, bottom) and its
// window mask.

#include <QWidget>

namespace Ilvex::GUI {

class FloatingDock : public QWidget {
    Q_OBJECT

public:
    explicit FloatingDock(QWidget* parent = nullptr);
    ~FloatingDock() override;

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
