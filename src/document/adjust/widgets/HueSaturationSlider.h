#pragma once

// The hue range strip of the Hue/Saturation panel: four handles on a
// circular axis (outer start, inner start, inner end, outer end) marking
// where a colour range fades in, where its full effect begins and ends, and
// where it has faded out. The axis wraps, so a range may leave at the right
// edge and go on at the left. The strip knows nothing of hues: it holds four
// positions in 0..1 of its width, lets the user drag a handle (pushing the
// handles it runs into) or a segment, and announces a change once the
// pointer has rested for eight ticks of 32 ms, and on release.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>

namespace Ilvex::GUI {

class HueSaturationSlider : public QWidget {
    Q_OBJECT

public:
    using Range = std::array<float, 4>;
    static constexpr int TickMs = 32;
    // Ticks of rest before a change is announced.
    static constexpr int RestTicks = 8;

    explicit HueSaturationSlider(QWidget* parent = nullptr);
    ~HueSaturationSlider() override;

    // Copies the positions and repaints unless they equal the current ones;
    // emits nothing. Any four positions are taken as they are.
    void setRange(const float positions[4]);
    Range range() const { return range_; }
    void setActive(bool active);
    bool isActive() const { return active_; }

    // The handle (0..3) or segment (0..2) being dragged, -1 for none.
    int draggedHandle() const { return handle_; }
    int draggedSegment() const { return segment_; }
    bool isResting() const { return !timer_.isActive(); }
    // One tick of the rest clock, as the timer gives it every 32 ms.
    void tick();

    // The push chain of a handle drag: handle moves by d (wrapped) and
    // pushes the neighbours it comes within 0.01 of, at most maxMoves moves.
    static void MoveHandle(Range& range, int handle, float d, int maxMoves);
    // v + 1 below 0, then v - 1 above 1.
    static float Wrap(float v);

signals:
    void valueChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    float pointerPosition(const QMouseEvent* event) const;
    void buildHandles(int h);

    Range range_ = {0.2f, 0.3f, 0.5f, 0.7f};
    float anchor_ = -1.0f;
    float announced_ = -1.0f;
    int handle_ = -1;
    int segment_ = -1;
    QImage outerStart_;
    QImage inner_;
    QImage outerEnd_;
    bool active_ = true;
    bool pressed_ = false;
    QTimer timer_;
    int quietTicks_ = 0;
};

} // namespace Ilvex::GUI
