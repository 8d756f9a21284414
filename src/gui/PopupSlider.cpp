#include "gui/PopupSlider.h"

#include "gui/GeneralSlider.h"
#include "gui/PopupDialog.h"

#include <QDoubleSpinBox>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ilvex::GUI {

namespace {

// The settle timer: a coarse 32 ms tick; a value held on the slider goes out
// on the eighth tick after the last change.
constexpr int tickMs = 32;
constexpr int ticksBeforeEmission = 8;

// How many ticks of popup sliders of one kind are emitting right now, so that
// a slot running an event loop for one of them does not let another's tick
// announce a value in the middle of it.
template <class T>
int emittingTicks = 0;

// A slider never needs more positions than this; huge ranges are spread
// over it.
constexpr double maxSliderPositions = 10000000.0;

// The popup's margins around the slider and its width.
constexpr int popupWidth = 200;
constexpr int popupMarginLeft = 7;
constexpr int popupMarginTop = 5;
constexpr int popupMarginRight = 11;
constexpr int popupMarginBottom = 9;

// A press on the arrow this soon after the popup closed is the press that
// closed it: a window system may hand the activation to the spin box's window
// (closing the popup) before it delivers the press on the arrow.
constexpr int reopenGuardMs = 200;

// The exponent of a power scale with the middle value at the slider's
// centre: the smaller of the exponent at which the straight start reaches
// the middle there (2e) and the one at which the power curve does.
double powerExponent(double lowToMid, double lowToHigh)
{
    if (!(lowToHigh > 0.0))
        return 1.0;
    const double e = std::min(lowToMid / lowToHigh, 0.5);
    if (!(e > 0.0))
        return 1.0;
    return std::min(2.0 * e, -std::log(2.0) / std::log(e));
}

// Half up, and kept to the positions a slider has; nothing non-finite ever
// reaches an int.
int toPosition(double x, int positions)
{
    if (!std::isfinite(x))
        return 0;
    return int(std::clamp(std::floor(x + 0.5), 0.0, double(std::max(positions - 1, 0))));
}

template <class T>
T toValue(double x)
{
    if constexpr (std::is_integral_v<T>) {
        if (!std::isfinite(x))
            return 0;
        // Truncated toward zero.
        return T(std::clamp(std::trunc(x), double(INT_MIN), double(INT_MAX)));
    } else {
        return T(x);
    }
}

} // namespace

// --- scales ---

template <class SpinBox, class T>
tPopupSlider<SpinBox, T>::DrawingScaleBase::DrawingScaleBase(int positions_, Span span_, T minimum_)
    : positions(positions_)
    , span(span_)
    , minimum(minimum_)
{
}

template <class SpinBox, class T>
tPopupSlider<SpinBox, T>::DrawingScaleBase::~DrawingScaleBase() = default;

template <class SpinBox, class T>
int tPopupSlider<SpinBox, T>::DrawingScaleBase::valueToSlider(T v) const
{
    if (!(span > 0) || positions <= 1)
        return 0;
    if constexpr (std::is_integral_v<T>) {
        // Truncating integer quotient; 64 bits hold every product.
        const qint64 q = (qint64(v) - qint64(minimum)) * qint64(positions - 1) / span;
        return int(std::clamp<qint64>(q, 0, positions - 1));
    } else {
        return toPosition((v - minimum) * double(positions - 1) / span, positions);
    }
}

template <class SpinBox, class T>
T tPopupSlider<SpinBox, T>::DrawingScaleBase::sliderToValue(int s) const
{
    if (positions <= 1)
        return minimum;
    // Only the slider's own positions map; 64 bits then hold every product.
    s = std::clamp(s, 0, positions - 1);
    if constexpr (std::is_integral_v<T>) {
        const qint64 v = qint64(s) * span / qint64(positions - 1) + qint64(minimum);
        return T(std::clamp<qint64>(v, INT_MIN, INT_MAX));
    } else {
        // Not rounded: the spin box rounds to its decimals.
        return double(s) * span / double(positions - 1) + minimum;
    }
}

template <class SpinBox, class T>
tPopupSlider<SpinBox, T>::NonLinearDbl::NonLinearDbl(int positions_, Span span_, T minimum_, T middle_)
    : DrawingScaleBase(positions_, span_, minimum_)
    , middle(middle_)
{
    exponent = powerExponent(double(middle_) - double(minimum_), double(span_));
}

template <class SpinBox, class T>
int tPopupSlider<SpinBox, T>::NonLinearDbl::valueToSlider(T v) const
{
    if (!(this->span > 0) || this->positions <= 1)
        return 0;
    const double t = std::clamp((double(v) - double(this->minimum)) / double(this->span), 0.0, 1.0);
    const double p = exponent;
    return toPosition(double(this->positions - 1) * std::min(std::pow(t, p), t / p), this->positions);
}

template <class SpinBox, class T>
T tPopupSlider<SpinBox, T>::NonLinearDbl::sliderToValue(int s) const
{
    if (this->positions <= 1)
        return this->minimum;
    const double u = double(std::clamp(s, 0, this->positions - 1)) / double(this->positions - 1);
    const double p = exponent;
    return toValue<T>(std::max(std::pow(u, 1.0 / p), p * u) * double(this->span) + double(this->minimum));
}

// --- the widget ---

template <class SpinBox, class T>
tPopupSlider<SpinBox, T>::tPopupSlider(QWidget* parent)
    : QWidget(parent)
    , scale_(new DrawingScaleBase(101, Span(100), T(0)))
{
    spinBox_ = new SpinBox(this);
    spinBox_->setPopupArrow(true);
    setSizePolicy(spinBox_->sizePolicy());
    setFocusPolicy(Qt::WheelFocus);
    setFocusProxy(spinBox_);

    popup_ = new PopupDialog(this, false);
    popup_->setFixedWidth(popupWidth);
    popup_->hide();

    slider_ = new GeneralSlider(popup_);
    slider_->setOrientation(Qt::Horizontal);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(popupMarginLeft, popupMarginTop, popupMarginRight, popupMarginBottom);
    layout->setSpacing(0);
    layout->addWidget(slider_);

    setRange(T(0), T(100));

    // The slider announces a change made while no drag is under way as final
    // from its own valueChanged handler, which it keeps behind every later
    // connection: the value goes out here before the final one.
    connect(slider_, &QSlider::valueChanged, this, &tPopupSlider::sliderChanged);

    connect(slider_, &GeneralSlider::finalizedValue, this, &tPopupSlider::sliderFinalized);
    connect(spinBox_, &SpinBox::valueChanged, this, &tPopupSlider::spinBoxChanged);
    connect(spinBox_, &SpinBox::finalizedValue, this, &tPopupSlider::finalize);
    connect(spinBox_, &SpinBox::showPopup, this, &tPopupSlider::togglePopup);
    connect(popup_, &PopupDialog::finished, this, &tPopupSlider::popupFinished);
}

template <class SpinBox, class T>
tPopupSlider<SpinBox, T>::~tPopupSlider()
{
    stopTimer();
    // The children outlive this part of the widget; nothing they do while
    // going (a focus change ending an edit, a popup hiding) may reach the
    // signals, which are gone with the concrete class.
    for (QObject* child : {static_cast<QObject*>(spinBox_.data()), static_cast<QObject*>(slider_.data()),
                           static_cast<QObject*>(popup_.data())}) {
        if (child)
            QObject::disconnect(child, nullptr, this, nullptr);
    }
    delete scale_;
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::replaceScale(DrawingScaleBase* scale)
{
    delete scale_;
    scale_ = scale;
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::setSliderSilently(int position)
{
    if (!slider_)
        return;
    const bool wasBlocked = slider_->blockSignals(true);
    slider_->setValue(position);
    slider_->blockSignals(wasBlocked);
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::setSpinBoxRangeSilently(T min, T max)
{
    if (!spinBox_)
        return;
    const bool wasBlocked = spinBox_->blockSignals(true);
    spinBox_->spinBox()->setRange(min, max);
    spinBox_->blockSignals(wasBlocked);
}

template <class SpinBox, class T>
T tPopupSlider<SpinBox, T>::putOnSpinBox(T value)
{
    if (!spinBox_)
        return value;
    const bool wasBlocked = spinBox_->blockSignals(true);
    spinBox_->setValue(value);
    spinBox_->blockSignals(wasBlocked);
    return spinBox_->value();
}

template <class SpinBox, class T>
int tPopupSlider<SpinBox, T>::sliderMaximumFor(Span span) const
{
    double positions = 0.0;
    if constexpr (std::is_integral_v<T>) {
        positions = double(span);
    } else {
        // One position per step of the spin box's last decimal.
        const int decimals = spinBox_ ? spinBox_->decimals() : 2;
        positions = std::pow(10.0, decimals) * span;
    }
    // An endless range gets the most positions; no range gets one.
    if (std::isnan(positions) || positions <= 0.0)
        return 0;
    return int(std::floor(std::min(positions, maxSliderPositions) + 0.5));
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::setValue(T value)
{
    const T c = putOnSpinBox(value);
    lastEmitted_ = c;
    setSliderSilently(scale_->valueToSlider(c));
}

template <class SpinBox, class T>
T tPopupSlider<SpinBox, T>::value() const
{
    return spinBox_ ? spinBox_->value() : T(0);
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::setRange(T min, T max)
{
    if (!(max >= min))
        max = min;
    const Span span = Span(max) - Span(min);
    if (slider_) {
        const bool wasBlocked = slider_->blockSignals(true);
        slider_->setRange(0, sliderMaximumFor(span));
        slider_->blockSignals(wasBlocked);
    }
    replaceScale(new DrawingScaleBase(slider_ ? slider_->positionCount() : 1, span, min));
    nonLinear_ = false;
    middle_ = min;
    setSpinBoxRangeSilently(min, max);
    // The slider shows the (possibly clamped) value on the new scale.
    setSliderSilently(scale_->valueToSlider(value()));
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::setNonLinearRange(T min, T max, T mid)
{
    bool linear = false;
    if constexpr (std::is_integral_v<T>) {
        linear = qint64(mid) - qint64(min) <= 0 || (qint64(min) + qint64(max)) / 2 <= qint64(mid);
    } else {
        // Written so that a non-finite bound falls back as well.
        linear = !(mid - min > 0.0) || !((min + max) / 2.0 > mid);
    }
    if (linear) {
        setRange(min, max);
        return;
    }
    const Span span = Span(max) - Span(min);
    if (slider_) {
        const bool wasBlocked = slider_->blockSignals(true);
        slider_->setRange(0, sliderMaximumFor(Span(2) * (Span(mid) - Span(min))));
        slider_->blockSignals(wasBlocked);
    }
    replaceScale(new NonLinearDbl(slider_ ? slider_->positionCount() : 1, span, min, mid));
    nonLinear_ = true;
    middle_ = mid;
    setSpinBoxRangeSilently(min, max);
    setSliderSilently(scale_->valueToSlider(value()));
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::range(T& min, T& max, T& mid) const
{
    min = minimum();
    max = maximum();
    mid = nonLinear_ ? middle_ : min;
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::applyRangeAgain()
{
    if (nonLinear_)
        setNonLinearRange(minimum(), maximum(), middle_);
    else
        setRange(minimum(), maximum());
}

template <class SpinBox, class T>
QString tPopupSlider<SpinBox, T>::prefix() const
{
    return spinBox_ ? spinBox_->prefix() : QString();
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::setPrefix(const QString& prefix)
{
    if (spinBox_)
        spinBox_->setPrefix(prefix);
}

template <class SpinBox, class T>
QString tPopupSlider<SpinBox, T>::suffix() const
{
    return spinBox_ ? spinBox_->suffix() : QString();
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::setSuffix(const QString& suffix)
{
    if (spinBox_)
        spinBox_->setSuffix(suffix);
}

template <class SpinBox, class T>
QString tPopupSlider<SpinBox, T>::cleanText() const
{
    return spinBox_ ? spinBox_->cleanText() : QString();
}

template <class SpinBox, class T>
T tPopupSlider<SpinBox, T>::minimum() const
{
    return spinBox_ ? spinBox_->minimum() : T(0);
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::setMinimum(T minimum)
{
    if (spinBox_)
        spinBox_->setMinimum(minimum);
}

template <class SpinBox, class T>
T tPopupSlider<SpinBox, T>::maximum() const
{
    return spinBox_ ? spinBox_->maximum() : T(0);
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::setMaximum(T maximum)
{
    if (spinBox_)
        spinBox_->setMaximum(maximum);
}

template <class SpinBox, class T>
T tPopupSlider<SpinBox, T>::singleStep() const
{
    return spinBox_ ? spinBox_->singleStep() : T(0);
}

template <class SpinBox, class T>
QSize tPopupSlider<SpinBox, T>::sizeHint() const
{
    return spinBox_ ? spinBox_->sizeHint() : QWidget::sizeHint();
}

template <class SpinBox, class T>
QSize tPopupSlider<SpinBox, T>::minimumSizeHint() const
{
    return spinBox_ ? spinBox_->minimumSizeHint() : QWidget::minimumSizeHint();
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (spinBox_)
        spinBox_->setGeometry(rect());
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::sliderChanged(int position)
{
    const T c = putOnSpinBox(scale_->sliderToValue(position));
    if (signalsBlocked()) {
        lastEmitted_ = c;
    } else if (settle_ && slider_ && slider_->isDragging()) {
        // Held back until the pointer rests.
        ticks_ = 0;
        if (timerId_ == 0)
            timerId_ = startTimer(tickMs, Qt::CoarseTimer);
    } else {
        valueChanged(c);
    }
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::sliderFinalized(int position)
{
    // The value the spin box shows (clamped, and rounded to its decimals)
    // is the one announced.
    finalize(putOnSpinBox(scale_->sliderToValue(position)));
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::spinBoxChanged(T value)
{
    setSliderSilently(scale_->valueToSlider(value));
    if (signalsBlocked())
        lastEmitted_ = value;
    else
        valueChanged(value);
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::finalize(T value)
{
    setSliderSilently(scale_->valueToSlider(value));
    if (timerId_ != 0) {
        stopTimer();
        if (value != lastEmitted_) {
            lastEmitted_ = value;
            valueChanged(value);
        }
    }
    lastEmitted_ = value;
    finalizedValue(value);
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::timerEvent(QTimerEvent* event)
{
    if (timerId_ == 0 || event->timerId() != timerId_) {
        QWidget::timerEvent(event);
        return;
    }
    if (++ticks_ < ticksBeforeEmission)
        return;
    ticks_ = 0;
    if (emittingTicks<T> > 0 || !spinBox_)
        return;
    const T v = spinBox_->value();
    if (v == lastEmitted_)
        return;
    lastEmitted_ = v;
    ++emittingTicks<T>;
    valueChanged(v);
    --emittingTicks<T>;
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::stopTimer()
{
    if (timerId_ != 0) {
        killTimer(timerId_);
        timerId_ = 0;
    }
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::togglePopup()
{
    if (!popup_ || !slider_)
        return;
    if (popup_->isVisible()) {
        popup_->done(1);
        return;
    }
    if (popupEnded_.isValid() && !popupEnded_.hasExpired(reopenGuardMs))
        return;
    // Right edge one pixel right of the spin box's, top one pixel below it.
    const QPoint bottomRight = mapToGlobal(QPoint(width() - 1, height() - 1));
    const int w = std::max(popup_->sizeHint().width(), popup_->minimumWidth());
    const QRect place = PopupDialog::fitOnScreen(QPoint(bottomRight.x() - w + 2, bottomRight.y() + 1), popup_);
    beginPopup();
    PopupDialog::popupAt(popup_, place.topLeft());
    slider_->setFocus(Qt::OtherFocusReason);
}

template <class SpinBox, class T>
void tPopupSlider<SpinBox, T>::popupFinished(int result)
{
    popupEnded_.start();
    endPopup(result == 1);
    finalize(value());
}

template class tPopupSlider<IlvexSpinBox, int>;
template class tPopupSlider<IlvexSpinBoxDbl, double>;

// --- the two kinds ---

PopupSlider::PopupSlider(QWidget* parent)
    : tPopupSlider(parent)
{
}

void PopupSlider::setSingleStep(int step)
{
    if (spinBox())
        spinBox()->setSingleStep(step);
    if (slider())
        slider()->setSingleStep(step);
}

Qt::Alignment PopupSlider::alignment() const
{
    return spinBox() ? spinBox()->alignment() : Qt::Alignment(Qt::AlignLeft);
}

void PopupSlider::setAlignment(Qt::Alignment alignment)
{
    if (spinBox())
        spinBox()->setAlignment(alignment);
}

PopupSliderDbl::PopupSliderDbl(QWidget* parent)
    : tPopupSlider(parent)
{
}

void PopupSliderDbl::setSingleStep(double step)
{
    if (spinBox())
        spinBox()->setSingleStep(step);
}

int PopupSliderDbl::decimals() const
{
    return spinBox() ? spinBox()->decimals() : 2;
}

void PopupSliderDbl::setDecimals(int n)
{
    if (!spinBox())
        return;
    const bool wasBlocked = spinBox()->blockSignals(true);
    spinBox()->setDecimals(std::clamp(n, 0, 16));
    spinBox()->blockSignals(wasBlocked);
    applyRangeAgain();
}

} // namespace Ilvex::GUI
