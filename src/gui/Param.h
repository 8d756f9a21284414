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

    // For tests: the id of the running settle timer, 0 when none runs. A
    // QTimerEvent with this id sent to the row counts as one tick.
    int settleTimerId() const { return timerId_; }

    // Implemented as Qt signals by the concrete rows.
    virtual void valueChanged(T value) = 0;
    virtual void finalizedValue(T value) = 0;

protected:
    explicit tParam(QWidget* parent);

    Form& form() const { return *form_; }

    // The scale of the concrete row.
    virtual int valueToSlider(T value) const = 0;
    virtual T sliderToValue(int position) const = 0;
    // How many rows of the concrete class are emitting from their timer.
    virtual int& emittingRows() const = 0;

    // The behaviours behind the concrete rows' slots.
    void applyValue(T value);
    void sliderMoved(int position);
    void sliderFinalized();
    void spinBoxChanged(T value);
    void spinBoxFinalized();

    // Sets the slider's range from 0 to `last`, silently.
    void setSliderRange(double last);
    // Sets the spin box's range silently; the slider then shows its value.
    void setSpinBoxRange(T min, T max);

    void timerEvent(QTimerEvent* event) override;

private:
    void stopTimer();
    void setSliderSilently(int position);
    void emitChange(T value);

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
    // The linear scale: P slider positions for V values from m on, one
    // position per value when the slider has max - min + 1 positions.
    class DrawingScaleBase {
    public:
        DrawingScaleBase(int positions, qint64 values, int minimum);
        virtual ~DrawingScaleBase();
        virtual int valueToSlider(int value) const;
        virtual int sliderToValue(int position) const;

        int positions() const { return positions_; }
        qint64 values() const { return values_; }
        int minimum() const { return minimum_; }

    protected:
        int positions_;
        qint64 values_; // max - min + 1; wider than int for the full int range
        int minimum_;
    };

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

    const DrawingScaleBase& scale() const { return *scale_; }

public slots:
    void setValue(int value);

signals:
    void valueChanged(int value) override;
    void finalizedValue(int value) override;

protected:
    int valueToSlider(int value) const override;
    int sliderToValue(int position) const override;
    int& emittingRows() const override;

private slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnSpinBoxChanged(int value);
    void OnSpinBoxFinalized(int value);

private:
    std::unique_ptr<DrawingScaleBase> scale_;
};

// The power scale of the int row: near the minimum a straight line of slope
// 1 / p, above the crossing the curve t = u^(1/p).
class NonLinear : public Param::DrawingScaleBase {
public:
    NonLinear(int positions, qint64 values, int minimum, double exponent);
    int valueToSlider(int value) const override;
    int sliderToValue(int position) const override;
    double exponent() const { return exponent_; }

private:
    double exponent_;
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
    // The linear scale: P slider positions over the span S - 1 from m on.
    class DrawingScaleBase {
    public:
        DrawingScaleBase(int positions, double span, double minimum);
        virtual ~DrawingScaleBase();
        virtual int valueToSlider(double value) const;
        virtual double sliderToValue(int position) const;

        int positions() const { return positions_; }
        double span() const { return span_; }
        double minimum() const { return minimum_; }

    protected:
        int positions_;
        double span_; // max - min + 1
        double minimum_;
    };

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

    const DrawingScaleBase& scale() const { return *scale_; }

public slots:
    void setValue(double value);

signals:
    void valueChanged(double value) override;
    void finalizedValue(double value) override;

protected slots:
    virtual void OnSliderChanged(int position);

protected:
    int valueToSlider(double value) const override;
    double sliderToValue(int position) const override;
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

    std::unique_ptr<DrawingScaleBase> scale_;
};

// The power scale of the real row.
class NonLinearDbl : public ParamDbl::DrawingScaleBase {
public:
    NonLinearDbl(int positions, double span, double minimum, double exponent);
    int valueToSlider(double value) const override;
    double sliderToValue(int position) const override;
    double exponent() const { return exponent_; }

private:
    double exponent_;
};

} // namespace Ilvex::GUI
