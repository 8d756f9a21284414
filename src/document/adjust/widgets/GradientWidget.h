#pragma once

// A thin frame filled with a black-to-white ramp, the scale beside a curve
// editor that tells which end of an axis is dark. Taller than wide it runs
// vertically, white at the top; otherwise (square included) horizontally,
// black at the left. Inverted swaps the ends. The ramp is rebuilt on resize
// only: SetInverted shows after the next resize.

#include <QBrush>
#include <QFrame>

namespace Ilvex::GUI {

class GradientWidget : public QFrame {
    Q_OBJECT

public:
    explicit GradientWidget(QWidget* parent = nullptr);

    void SetInverted(bool inverted);
    bool IsInverted() const { return inverted_; }
    const QBrush& GetBrush() const { return brush_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildBrush();

    bool inverted_ = false;
    QBrush brush_;
};

} // namespace Ilvex::GUI
