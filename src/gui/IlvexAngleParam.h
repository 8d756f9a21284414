#pragma once

// A direction in degrees: a round dial on which the user points with the
// mouse, and the row that pairs the dial with a wrapping spin box.
//
// While the user drags the needle or changes the spin box, the row mirrors
// every step into the other control; it announces the finished angle once
// with valueChanged: on the release of the needle, at the end of editing in
// the spin box, or 500 ms after the last step. GUI thread only.

#include <QFrame>
#include <QString>
#include <QTimer>

#include <memory>

class QLabel;
class QSpinBox;
struct Ui_IlvexAngleParamClass;

namespace Ilvex::GUI {

// The dial. Its value always lies inside [rangeStart, rangeStart + span],
// both ends included, span 360 for a full circle and 180 for a half circle
// (where a direction and its opposite are one line).
class IlvexAngle : public QFrame {
    Q_OBJECT

public:
    explicit IlvexAngle(QWidget* parent = nullptr);

    int value() const { return value_; }
    int rangeStart() const { return rangeStart_; }
    int span() const { return halfCircle_ ? 180 : 360; }
    bool isReversed() const { return reversed_; }
    bool isHalfCircle() const { return halfCircle_; }

    // The range's lower end and the direction of counting (clockwise when
    // reversed). The value is moved into a changed range silently. A start
    // above INT_MAX - 360 is lowered to it.
    void setRangeStart(int start);
    void setReversed(bool on) { reversed_ = on; }
    void setHalfCircle(bool on);

    // v moved by whole spans into the current range.
    int normalized(int v) const;
    // The angle the dial gives for a pointer at pos with these modifiers:
    // Shift truncates toward zero to a multiple of 5, else Ctrl to one of 10.
    int angleAt(QPointF pos, Qt::KeyboardModifiers modifiers) const;

    QSize sizeHint() const override;

signals:
    // The user released the needle (also at an unchanged angle).
    void valueChanged(int value);
    // The value changed during a drag or through setValue.
    void shiftChanged(int value);

public slots:
    void setValue(int v);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Stores an angle from the pointer; true when it changed.
    bool takePointer(QMouseEvent* event);

    int value_ = 0;
    int rangeStart_ = -180;
    bool reversed_ = true;
    bool halfCircle_ = false;
};

} // namespace Ilvex::GUI

// A captioned angle: caption, dial and wrapping spin box.
class IlvexAngleParam : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit IlvexAngleParam(QWidget* parent = nullptr);
    ~IlvexAngleParam() override;

    QString text() const;
    // A non-empty caption is followed by ", °".
    void setText(const QString& text);

    int value() const;
    Ilvex::GUI::IlvexAngle* dial() const;
    QSpinBox* spinBox() const;

    // Only the flag changes; nothing is recomputed or repainted.
    void setReversed(bool on);
    // 180 degrees from 0, or the full circle from -180.
    void setHalfCircle(bool on);
    // The range [start, start + span] for dial and spin box; the value is
    // moved into it without an announcement.
    void setRangeStart(int start);

    // For tests: the id of the 500 ms announcement timer while it runs,
    // else -1. The timer is the row's child QTimer "announceTimer"; a
    // QTimerEvent with this id sent to it fires it at once.
    int announceTimerId() const { return announceTimer_.timerId(); }

signals:
    // The finished angle; never the same value twice in a row.
    void valueChanged(int value);

public slots:
    // Sets the angle from code (normalised) without an announcement.
    void setValue(int v);
    // The dial was released or the spin box finished editing.
    void my_valueChanged(int v);
    // The timer fired: announces the spin box's value.
    void my_valueChanged();
    // A step of the dial or of the spin box.
    void my_shiftChanged(int v);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Source { SpinBox, Other };
    Source sourceOf(const QObject* sender) const;
    void mirror(int v, Source from);
    void finish(int v, Source from);
    void recordShown();

    std::unique_ptr<Ui_IlvexAngleParamClass> ui_;
    QTimer announceTimer_;
    int lastValue_ = 0;
};
