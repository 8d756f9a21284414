#pragma once

// A horizontal colour ramp with pointer-shaped handles (stops) under it, each
// at a position from 0 to 1. Stops keep their order, move freely past each
// other, or form pairs (0 and 1, 2 and 3, ...) that bound a range; a pair
// lying on one point moves as one and is split by holding Ctrl.
//
// While the user drags, valueChanged reaches the owner only after a pause of
// about a quarter second (with defferedValueChanged) and at the release;
// valueCommit ends a drag that moved something. Changes from code are
// reported at once.

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <vector>

namespace Ilvex::GUI {

class RangeGradientSlider : public QWidget {
    Q_OBJECT

public:
    explicit RangeGradientSlider(QWidget* parent = nullptr);
    ~RangeGradientSlider() override;

    // Sets the number of stops and their positions as given (neither sorted
    // nor limited); colours return to white fill and black outline.
    void setPositions(const std::vector<float>& positions);
    void setStopColors(int i, const QColor& fill, const QColor& outline);
    void setPaired(bool paired);
    // Turning free order off sorts the positions.
    void setFreeOrder(bool freeOrder);
    bool freeOrder() const { return freeOrder_; }
    bool paired() const { return paired_; }

    float position(int i) const { return positions_[std::size_t(i)]; }
    int count() const { return int(positions_.size()); }
    // Moves stop i within its bounds; `split` (Ctrl from the mouse) takes a
    // pair lying on one point apart. Invalid indices are ignored.
    void setPosition(int i, float value, bool split = false);
    void setBarColors(const QColor& left, const QColor& right);

    // The running notification timer, 0 when none; lets a test deliver ticks.
    int deferTimerId() const { return timerId_; }
    // How many handle images were drawn so far (copies not counted).
    int handleRenderCount() const { return handleRenders_; }

signals:
    void valueChanged(int slider, float pos);
    void defferedValueChanged();
    void valueCommit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Metrics {
        int m;    // margin and half-width of a handle
        int hs;   // handle height
        int tick; // mark of a pair on one point
        int span; // pixels of the 0..1 range
    };
    Metrics metrics() const;
    bool drawable(const Metrics& g) const;
    int partnerOf(int i) const;
    bool together(int i) const;
    void dropHandle(int i);
    void dropAllHandles();
    QPixmap renderHandle(int i, const Metrics& g);
    void dragTo(QPointF pos, Qt::KeyboardModifiers modifiers);
    void flushPending();

    std::vector<float> positions_;
    std::vector<float> committedPositions_;
    std::vector<QColor> fillColors_;
    std::vector<QColor> outlineColors_;
    std::vector<QPixmap> handleCache_;
    std::vector<int> zOrder_;

    bool paired_ = false;
    bool freeOrder_ = false;
    bool pressed_ = false;
    int activeStop_ = -1;
    int partnerStop_ = -1;
    float activeStartPos_ = 0.0f;
    float partnerStartPos_ = 0.0f;
    int grabOffset_ = 0;
    bool pairLinked_ = false;

    QColor barColorLeft_ = Qt::black;
    QColor barColorRight_ = Qt::white;
    QBrush barBrush_;
    int barBrushWidth_ = -1;

    int timerId_ = 0;
    int idleTicks_ = 0;
    int pendingStop_ = -1;
    int handleRenders_ = 0;
};

} // namespace Ilvex::GUI
