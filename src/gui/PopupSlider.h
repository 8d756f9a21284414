#pragma once

// A compact spin box whose down arrow opens a popup with a horizontal slider
// right below it. The user types or steps in the spin box, or opens the popup
// and drags; the popup closes by itself when the user turns elsewhere, and
// the value is then final.
//
// Signals: valueChanged for values the user is still choosing (while the
// slider is held, only after the pointer has rested on a value for about a
// quarter second), finalizedValue once a choice is complete (release of the
// slider, end of a spin box edit, closing of the popup), beginPopup and
// endPopup(accepted) around the popup.
//
// The template has no meta-object of its own: its signals are pure virtual
// operations that the two concrete classes implement as Qt signals.

#include "gui/IlvexSpinBox.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <type_traits>

namespace Ilvex::GUI {

class GeneralSlider;
class PopupDialog;

template <class SpinBox, class T>
class tPopupSlider : public QWidget {
public:
    // The distance between the range's ends: 64 bits for integers, so that
    // no range of ints overflows.
    using Span = std::conditional_t<std::is_integral_v<T>, qint64, double>;

    // Linear mapping between values and slider positions.
    class DrawingScaleBase {
    public:
        DrawingScaleBase(int positions, Span span, T minimum);
        virtual ~DrawingScaleBase();
        virtual int valueToSlider(T value) const;
        virtual T sliderToValue(int position) const;

        int positions; // the slider's position count
        Span span;     // maximum - minimum
        T minimum;
    };

    // A power curve that puts the middle value at the slider's centre, with a
    // straight start near the minimum so that its slope stays finite.
    class NonLinearDbl : public DrawingScaleBase {
    public:
        NonLinearDbl(int positions, Span span, T minimum, T middle);
        int valueToSlider(T value) const override;
        T sliderToValue(int position) const override;

        double exponent = 1.0;
        T middle;
    };

    explicit tPopupSlider(QWidget* parent = nullptr);
    ~tPopupSlider() override;

    SpinBox* spinBox() const { return spinBox_; }
    GeneralSlider* slider() const { return slider_; }
    PopupDialog* popup() const { return popup_; }
    const DrawingScaleBase* scale() const { return scale_; }

    // Sets a value from code: nothing is emitted, the spin box's (clamped)
    // value becomes the last announced one.
    void setValue(T value);
    T value() const;

    // A linear slider from min to max.
    void setRange(T min, T max);
    // A power scale with `mid` at the slider's centre; linear when the middle
    // lies at the minimum or at or above the centre of the range.
    void setNonLinearRange(T min, T max, T mid);
    // The spin box's bounds and the middle of a power scale (else the
    // minimum).
    void range(T& min, T& max, T& mid) const;

    // Read and written on the spin box only (the slider and the scale stay).
    QString prefix() const;
    void setPrefix(const QString& prefix);
    QString suffix() const;
    void setSuffix(const QString& suffix);
    QString cleanText() const;
    T minimum() const;
    void setMinimum(T minimum);
    T maximum() const;
    void setMaximum(T maximum);
    T singleStep() const;

    // Opens the popup below the spin box, or accepts it when it is open. A
    // request right after the popup closed is taken for the press that
    // closed it and does not open it again.
    void togglePopup();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For tests: the id of the running settle timer, 0 when none runs. A
    // QTimerEvent with this id sent to the widget counts as one tick.
    int settleTimerId() const { return timerId_; }

    // Implemented as Qt signals by the concrete classes.
    virtual void valueChanged(T value) = 0;
    virtual void finalizedValue(T value) = 0;
    virtual void beginPopup() = 0;
    virtual void endPopup(bool accepted) = 0;

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Builds the scale and the slider's range again for the current
    // decimals (real values) after they changed.
    void applyRangeAgain();

private:
    int sliderMaximumFor(Span span) const;
    void replaceScale(DrawingScaleBase* scale);
    void setSliderSilently(int position);
    void setSpinBoxRangeSilently(T min, T max);
    T putOnSpinBox(T value);
    void sliderChanged(int position);
    void sliderFinalized(int position);
    void spinBoxChanged(T value);
    void finalize(T value);
    void popupFinished(int result);
    void stopTimer();

    bool settle_ = true;
    int timerId_ = 0;
    int ticks_ = 0;
    T lastEmitted_ = T(-777777);
    QPointer<SpinBox> spinBox_;
    QPointer<GeneralSlider> slider_;
    QPointer<PopupDialog> popup_;
    DrawingScaleBase* scale_ = nullptr;
    bool nonLinear_ = false;
    T middle_ = T(0);
    QElapsedTimer popupEnded_;
};

// The member definitions live in PopupSlider.cpp, instantiated there for
// these two kinds only.
extern template class tPopupSlider<IlvexSpinBox, int>;
extern template class tPopupSlider<IlvexSpinBoxDbl, double>;

class PopupSlider : public tPopupSlider<IlvexSpinBox, int> {
    Q_OBJECT
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    explicit PopupSlider(QWidget* parent = nullptr);

    // The step of both the spin box and the slider.
    void setSingleStep(int step);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

public slots:
    void setValue(int v) { tPopupSlider::setValue(v); }

signals:
    void valueChanged(int value) override;
    void finalizedValue(int value) override;
    void beginPopup() override;
    void endPopup(bool accepted) override;
};

class PopupSliderDbl : public tPopupSlider<IlvexSpinBoxDbl, double> {
    Q_OBJECT
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(double value READ value WRITE setValue)

public:
    explicit PopupSliderDbl(QWidget* parent = nullptr);

    // The spin box's step only.
    void setSingleStep(double step);
    int decimals() const;
    // The slider keeps one position per step of 10^-n: the last range is
    // laid out again for the new count.
    void setDecimals(int n);

public slots:
    void setValue(double v) { tPopupSlider::setValue(v); }

signals:
    void valueChanged(double value) override;
    void finalizedValue(double value) override;
    void beginPopup() override;
    void endPopup(bool accepted) override;
};

} // namespace Ilvex::GUI
