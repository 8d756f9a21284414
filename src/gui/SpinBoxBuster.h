#pragma once

// Turns a spin box into a drag slider while Ctrl is held: with Ctrl down the
// pointer over the spin box's text shows a slider cursor, and a left-button
// drag started with Ctrl reports one step per pixel of horizontal movement
// (to the right positive) through stepBy(int). Releasing Ctrl during a drag
// does not end it; only the button release does. Without Ctrl the spin box
// behaves as usual.
//
// An owner that installs a buster on a spin box should switch off the
// styles' own drag mode for it (dynamic property "GlobalSliderModeDisable").

#include <QCursor>
#include <QObject>
#include <QPoint>

#include <functional>

class QAbstractSpinBox;

class SpinBoxBuster : public QObject {
    Q_OBJECT

public:
    explicit SpinBoxBuster(QObject* parent = nullptr);
    ~SpinBoxBuster() override;

    // Filters the spin box and its line edit, and calls `step` directly with
    // every stepBy count while the buster lives.
    static void install(SpinBoxBuster* buster, QAbstractSpinBox* spinBox, std::function<void(int)> step);

    // The slider cursor shared by all busters and the interface scale it was
    // made for; it is made again at the next filtered event after the scale
    // changed.
    static QCursor sliderCursor();
    static double sliderCursorScale();

    bool isArmed() const { return ctrlArmed_; }
    bool isDragging() const { return dragging_; }

signals:
    void stepBy(int v);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endPress();

    bool ctrlArmed_ = false;
    bool leftPressed_ = false;
    bool dragging_ = false;
    QPoint lastPos_; // line-edit coordinates
};
