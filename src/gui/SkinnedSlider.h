#pragma once

// A slider whose integer positions stand for a second, real-valued range.
// The position is mapped linearly onto [realMinimum, realMaximum]; the real
// value of every change is reported through valueDoubleChanged. The slider
// draws nothing itself: the application style paints it.

#include <QSlider>

namespace Ilvex::GUI {

class SkinnedSlider : public QSlider {
    Q_OBJECT

public:
    explicit SkinnedSlider(QWidget* parent = nullptr);

    // The real values of the minimum and maximum positions. Owners write them
    // directly; writing them emits nothing and leaves the position alone. The
    // real range counts as set when the two differ.
    double realMinimum = 0.0;
    double realMaximum = 0.0;

    // The position of a real value; not clamped to the slider's range. Without
    // a set real range or with an empty position range it is qRound(x). Far
    // values saturate to the int range; NaN gives 0.
    int valueToPosition(double x) const;
    // The real value of a position; the position itself without a set real
    // range or with an empty position range.
    double positionToValue(int p) const;
    // The real value of the current position; 0 while no real range is set.
    double doubleValue() const;

signals:
    void valueDoubleChanged(double value);

public slots:
    // Moves the slider; after the move, a set real range reports its real
    // value once more.
    void setValue(int v);
    // Moves the slider to the position of a real value; nothing happens while
    // no real range is set or when the position stays the same.
    void setDoubleValue(double x);

protected:
    void sliderChange(SliderChange change) override;

private:
    bool realRangeSet() const { return realMinimum != realMaximum; }
    bool mappingActive() const { return maximum() != minimum() && realRangeSet(); }
};

} // namespace Ilvex::GUI
