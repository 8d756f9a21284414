#pragma once

// Scaled parameter rows: a caption and a spin box on one line and a general
// slider under them, kept in step through an exchangeable scale that maps
// parameter values to slider positions, either linearly or on a power curve
// that puts a chosen middle value at the centre of the slider.
//
// valueChanged reports values the user is still choosing, finalizedValue
// once per finished choice. While the slider is dragged, valueChanged waits
// until the pointer has rested on a value for eight ticks of a coarse 32 ms
// timer; the release flushes a pending value and then finalizes it. Values
// set from code are announced with valueChanged only, and never twice.
// GUI thread only.

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class IlvexSpinBox;
class IlvexSpinBoxDbl;
class QHBoxLayout;
class QLabel;
struct Ui_ParamClass;
struct Ui_ParamDblClass;

namespace Ilvex::GUI {

class GeneralSlider;

// The linear scale of a row: P slider positions (the slider's position
// count) over the values from m to m + S - 1, where S = max - min + 1. The int
// row rounds both ways (halves away from zero); the real row rounds positions
// halves up and gives values unrounded (its spin box rounds them to its
// decimals). One position or one value maps everything to the minimum at 0.
template <class T>
class tDrawingScale {
public:
    tDrawingScale(int positions, double span, T minimum);
    virtual ~tDrawingScale();
    virtual int valueToSlider(T value) const;
    virtual T sliderToValue(int position) const;

    int positions() const { return positions_; }
    double span() const { return span_; }
    T minimum() const { return minimum_; }

protected:
    bool isSinglePoint() const { return positions_ <= 1 || !(span_ > 1.0); }
    // A position from a fraction 0..1 of the slider, and a value from a
    // fraction 0..1 of the values.
    int positionAt(double fraction) const;
    T valueAt(double fraction) const;

    int positions_;
    double span_; // max - min + 1, as a double to hold the full int range
    T minimum_;
};

// The power scale: near the minimum the straight line t = p x u, above the
// crossing the curve t = u^(1/p) (u the slider fraction, t the value
// fraction), so that the slider's slope stays finite at the minimum.
template <class T>
class tNonLinear : public tDrawingScale<T> {
public:
    tNonLinear(int positions, double span, T minimum, double exponent);
    int valueToSlider(T value) const override;
    T sliderToValue(int position) const override;
    double exponent() const { return exponent_; }

private:
    double exponent_;
};

extern template class tDrawingScale<int>;
extern template class tDrawingScale<double>;
extern template class tNonLinear<int>;
extern template class tNonLinear<double>;

using NonLinear = tNonLinear<int>;
using NonLinearDbl = tNonLinear<double>;

// What both rows share: the form, the settling and the exchange between
// slider and spin box. Like the spin boxes' wrapper it has no meta-object;
// the concrete rows implement the signals and own the slots.
template <class Form, class Box, class T>
class tParam : public QWidget {
public:
    ~tParam() override;

    T value() const;
    T minimum() const;
    T maximum() const;
    QString prefix() const;
    void setPrefix(const QString& prefix);
    // The spin box shows a blank and then the text after the value; suffix()
    // gives the text back without the blank.
    QString suffix() const;
    void setSuffix(const QString& suffix);

    // Forwarded to the slider.
    void setGradientColors(const QColor* colors, int n);
    void setGradientColorList(const std::vector<QColor>& colors);

    // The caption line (caption, suffix label, spin box); owners may add
    // widgets to it.
    QHBoxLayout* captionLayout() const;
    QLabel* captionLabel() const;
    Box* spinBox() const;
    GeneralSlider* slider() const;

    // The scale between values and slider positions.
    const tDrawingScale<T>& scale() const { return *scale_; }

    // For tests: the id of the running settle timer, 0 when none runs. A
    // QTimerEvent with this id sent to the row counts as one tick.
    int settleTimerId() const { return timerId_; }

    // Implemented as Qt signals by the concrete rows.
    virtual void valueChanged(T value) = 0;
    virtual void finalizedValue(T value) = 0;

protected:
    explicit tParam(QWidget* parent);

    // A linear scale, or a power scale with `middle` at the slider's centre,
    // with `perUnit` slider positions per unit of the value.
    void setLinearRange(T min, T max, double perUnit);
    void setPowerRange(T min, T max, T middle, double perUnit);

    // How many rows of the concrete class are emitting from their timer.
    virtual int& emittingRows() const = 0;

    // The behaviours behind the concrete rows' slots.
    void applyValue(T value);
    void sliderMoved(int position);
    void sliderFinalized();
    void spinBoxChanged(T value);
    void spinBoxFinalized();

    void timerEvent(QTimerEvent* event) override;

private:
    int valueToSlider(T value) const { return scale_->valueToSlider(value); }
    T sliderToValue(int position) const { return scale_->sliderToValue(position); }
    // Sets the slider's range from 0 to `last`, silently.
    void setSliderRange(double last);
    void setSpinBoxRange(T min, T max);
    void stopTimer();
    void setSliderSilently(int position);
    void emitChange(T value);

    std::unique_ptr<tDrawingScale<T>> scale_;
    std::unique_ptr<Form> form_;
    bool settle_ = true;
    int timerId_ = 0;
    int ticks_ = 0;
    // The slider position the spin box was last brought to.
    int shownPosition_ = 0;
    T lastEmitted_ = T(-777777);
};

extern template class tParam<Ui_ParamClass, IlvexSpinBox, int>;
extern template class tParam<Ui_ParamDblClass, IlvexSpinBoxDbl, double>;

// An int parameter row.
class Param : public tParam<Ui_ParamClass, IlvexSpinBox, int> {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)

public:
    using DrawingScaleBase = tDrawingScale<int>;

    explicit Param(QWidget* parent = nullptr);
    ~Param() override;

    int singleStep() const;
    void setSingleStep(int step);

    // A linear scale, one slider position per value.
    void setRange(int min, int max);
    void setMinimum(int min);
    void setMaximum(int max);
    // A power scale with `middle` at the slider's centre.
    void setNonLinearRange(int min, int max, int middle);

    // The caption without its unit suffix (stripCaptionSuffix).
    void setText(const QString& caption);

public slots:
    void setValue(int value);

signals:
    void valueChanged(int value) override;
    void finalizedValue(int value) override;

protected:
    int& emittingRows() const override;

private slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnSpinBoxChanged(int value);
    void OnSpinBoxFinalized(int value);
};

// A real parameter row. The numeric properties read truncated and write
// whole numbers; the operations take and give doubles.
class ParamDbl : public tParam<Ui_ParamDblClass, IlvexSpinBoxDbl, double> {
    Q_OBJECT
    Q_PROPERTY(int value READ valueProperty WRITE setValueProperty)
    Q_PROPERTY(int minimum READ minimumProperty WRITE setMinimumProperty)
    Q_PROPERTY(int maximum READ maximumProperty WRITE setMaximumProperty)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)

public:
    using DrawingScaleBase = tDrawingScale<double>;

    explicit ParamDbl(QWidget* parent = nullptr);
    ~ParamDbl() override;

    void setRange(double min, double max);
    void setMinimum(double min);
    void setMaximum(double max);
    void setNonLinearRange(double min, double max, double middle);
    // The same, and the slider shows its maximum on the left from now on.
    void setNonLinearRangeInverted(double min, double max, double middle);

    // 0 to 16 decimals; the spin box then steps by 10^-n. Set them before
    // the range: the slider gets one position per step when the range is set.
    void setDecimals(int decimals);
    int decimals() const;
    // The spin box's step truncated to a whole number, and set from one.
    int singleStep() const;
    void setSingleStep(int step);
    void setSpinBoxMinimumWidth(int pixels);

    // The caption exactly as given.
    void setText(const QString& caption);

public slots:
    void setValue(double value);

signals:
    void valueChanged(double value) override;
    void finalizedValue(double value) override;

protected slots:
    virtual void OnSliderChanged(int position);

protected:
    int& emittingRows() const override;

private slots:
    void OnSliderFinalized(int position);
    void OnSpinBoxChanged(double value);
    void OnSpinBoxFinalized(double value);

private:
    int valueProperty() const;
    void setValueProperty(int value) { setValue(value); }
    int minimumProperty() const;
    void setMinimumProperty(int value) { setMinimum(value); }
    int maximumProperty() const;
    void setMaximumProperty(int value) { setMaximum(value); }
};

} // namespace Ilvex::GUI
