#pragma once

// A dock in a frameless tool window of its own. The styles recognise it
// (and any widget inside it) to round the corners of what they draw there.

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
};

} // namespace Ilvex::GUI
