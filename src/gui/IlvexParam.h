#pragma once

// Parameter rows: one captioned numeric setting each, a caption and a spin box
// on one line and a slider under them, both always showing the same value.
//
// While the user drags, turns the wheel or types, a row reports every
// intermediate value at once with sliderChanged(int). When the edit is over
// (the slider's drag or wheel turn ends, the spin box finishes editing, or
// 250 ms pass without a further change) it reports the final value once with
// valueChanged. Values set from code move the widgets without a final report.
//
// A row is quiet while it is disabled (also through a parent) or its own
// signals are blocked: it reports nothing then, while spin box and slider
// still follow each other and an end of edit still rounds to the step and
// remembers the value. GUI thread only.

#include <QFrame>
#include <QString>
#include <QTimer>

#include <memory>

class IlvexSlider;
class QDoubleSpinBox;
class QSpinBox;
struct Ui_IlvexParamClass;
struct Ui_IlvexParamDoubleClass;
struct Ui_PowerParamClass;

// An integer value on the slider; the slider may also carry a real range,
// so that the row reports a real value as well.
class IlvexParam : public QFrame {
    Q_OBJECT

public:
    explicit IlvexParam(QWidget* parent = nullptr);
    ~IlvexParam() override;

    // The caption shows the text without its unit suffix (see
    // Ilvex::GUI::stripCaptionSuffix); text() gives what it shows.
    void setText(const QString& text);
    QString text() const;

    QSpinBox* spinBox() const;
    IlvexSlider* slider() const;

    // The slider position.
    int value() const;
    // The slider's real value; 0 while the slider has no real range.
    double doubleValue() const;

    // The range of spin box and slider. The value is kept, clamped into the
    // new range, without a report; the next end of edit reports even an
    // unchanged value.
    void setRange(int min, int max);
    // setRange, then the real values of the ends; 0..0 keeps the slider's
    // real range as it was.
    void setRangeAndScale(int min, int max, double realMin, double realMax);

    // For tests: the id of the 250 ms end-of-edit timer while it runs, else
    // -1. The timer is the row's child QTimer "endEditTimer"; a QTimerEvent
    // with this id sent to it fires it at once.
    int endEditTimerId() const { return endEditTimer_.timerId(); }

signals:
    // The final value of an edit, in this order: real, integer, text.
    void valueChanged(double value);
    void valueChanged(int value);
    void valueChanged(const QString& value);
    // Every intermediate value, and a value set from code.
    void sliderChanged(int value);
    // For owners that drive the row from a tablet axis; the row never emits it.
    void tabletAxisChanged(int value);

public slots:
    // Sets the value from code: clamped into the range; reports only
    // sliderChanged, and an end of edit at this value later stays silent.
    void setIntValue(int v);
    // setIntValue with the slider position of a real value.
    void setDoubleValue(double x);
    // The step of spin box and slider; a positive step also rounds the value
    // at the end of every edit to a multiple of it.
    void setSteps(int s);
    void setValue(int v) { setIntValue(v); }
    void setValue(double x) { setDoubleValue(x); }
    // Ends the edit: rounds to the step and reports the value unless it was
    // the last one reported.
    void ParamBoxEndEditing();

private slots:
    void sliderValueChanged(int p);
    void setSpinBoxFocus();
    void calculateNowSignal();

private:
    std::unique_ptr<Ui_IlvexParamClass> ui_;
    int step_;
    // The slider position last finished. Wider than int: a range change sets
    // it to the minimum - 1, a value no edit can produce, even at INT_MIN.
    qint64 lastValue_;
    QTimer endEditTimer_;
};

// A real value in a QDoubleSpinBox, kept on an integer slider through the
// slider's real range. The slider's integer range is the resolution.
class IlvexParamDouble : public QFrame {
    Q_OBJECT

public:
    explicit IlvexParamDouble(QWidget* parent = nullptr);
    ~IlvexParamDouble() override;

    void setText(const QString& text);
    QString text() const;

    QDoubleSpinBox* spinBox() const;
    IlvexSlider* slider() const;

    // The slider position.
    int value() const;
    // The slider's real value; 0 while the slider has no real range.
    double doubleValue() const;

    // The shown decimals (2 when negative) and the real range of spin box
    // and slider.
    void setRealRange(int decimals, double min, double max);
    // The slider's integer range; the position is kept, clamped into it.
    void setRange(int min, int max);
    // The spin box step that matches one slider step (or `step` of them).
    void updateSingleStep();

    // For tests: see IlvexParam::endEditTimerId.
    int endEditTimerId() const { return endEditTimer_.timerId(); }

signals:
    // The final value of an edit, in this order: position, real value, text
    // of the real value.
    void valueChanged(int value);
    void valueChanged(double value);
    void valueChanged(const QString& value);
    void sliderChanged(int value);

public slots:
    // Sets the slider position from code (clamped); the spin box shows its
    // real value. Reports only sliderChanged.
    void setIntValue(int p);
    void setDoubleValue(double x);
    void setSteps(int s);
    void ParamBoxEndEditing();

private slots:
    void sliderValueChanged(int p);
    void calculateNowSignal();

private:
    std::unique_ptr<Ui_IlvexParamDoubleClass> ui_;
    int step_;
    // The slider position last finished (wider than int, as above).
    qint64 lastValue_;
    QTimer endEditTimer_;
};

// An integer value on a slider with a power scale: ten positions per unit up
// to a linear limit, then segments that each cover twice the values of the
// one before on half its length, the last stretched so that the maximum
// lands on the slider's end.
class PowerParam : public QFrame {
    Q_OBJECT

public:
    explicit PowerParam(QWidget* parent = nullptr);
    ~PowerParam() override;

    void setText(const QString& text);
    QString text() const;

    QSpinBox* spinBox() const;

    // The spin box value.
    int value() const;
    // The range and the absolute linear limit.
    void range(int& min, int& max, int& limit) const;
    // A limit more than 10 above min and more than that below max turns the
    // power scale on (slider 0..20 x (limit - min)); otherwise the slider is
    // linear over max - min positions.
    void setRange(int min, int max, int limit);

    // The scale. Beyond the limit several values share a position, so a
    // value need not come back unchanged; values above the maximum take the
    // maximum's position.
    int valueToSlider(int value) const;
    int sliderToValue(int position) const;

    // For tests: see IlvexParam::endEditTimerId.
    int endEditTimerId() const { return endEditTimer_.timerId(); }

signals:
    void sliderChanged(int value);
    void valueChanged(int value);

public slots:
    void setValue(int v);
    void setIntValue(int v) { setValue(v); }
    void ParamBoxEndEditing();

private slots:
    void sboxChanged(int v);
    void lineChanged(int p);
    void setSpinBoxFocus();

private:
    IlvexSlider* slider() const;

    std::unique_ptr<Ui_PowerParamClass> ui_;
    // The linear limit relative to the spin box minimum; 0 or less: linear.
    int linearLimit_ = -1;
    // The slider's maximum position; its minimum is 0.
    int sliderLength_;
    // The spin box value last finished.
    qint64 lastValue_;
    QTimer endEditTimer_;
};
