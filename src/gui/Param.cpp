#include "gui/Param.h"

#include "gui/GeneralSlider.h"
#include "gui/IlvexSpinBox.h"
#include "gui/WidgetHelpers.h"

#include <QCursor>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace {

// The settle timer: a coarse 32 ms tick; a held-back slider value goes out
// on the eighth tick without a further change.
constexpr int tickMs = 32;
constexpr int ticksBeforeEmission = 8;

// The largest slider maximum: positionCount() (max - min + 1) must stay an int.
constexpr double sliderLimit = double(INT_MAX - 1);

// Converts to int, saturating at the ends of the range; NaN gives 0.
int toInt(double x)
{
    if (std::isnan(x))
        return 0;
    return int(std::clamp(x, double(INT_MIN), double(INT_MAX)));
}

// Halves away from zero.
int roundAway(double x)
{
    return toInt(x < 0.0 ? x - 0.5 : x + 0.5);
}

// Halves upward, for positions that are not negative in range.
int roundUp(double x)
{
    return toInt(x + 0.5);
}

// The fraction 0..1 of the way from position 0 to position `last` along a
// power curve of exponent p: the straight line p x u near the start, the
// curve u^(1/p) above the crossing. The inverse of powerPosition.
double powerValue(double u, double p)
{
    return std::max(std::pow(u, 1.0 / p), p * u);
}

double powerPosition(double t, double p)
{
    return std::min(std::pow(t, p), t / p);
}

// The exponent that puts `mid` at the slider's centre, or the one whose
// straight part reaches it there, whichever is smaller; 1 (linear) when the
// middle is not above the minimum or at or above the centre of the range.
double exponentFor(double min, double max, double mid)
{
    if (!(max > min))
        return 1.0;
    const double e = std::min((mid - min) / (max - min), 0.5);
    if (!(e > 0.0))
        return 1.0;
    return std::min(2.0 * e, -std::log(2.0) / std::log(e));
}

// The form both rows share; the kind of spin box and the row's name differ.
template <class Box>
struct ParamForm {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* labelSuffix = nullptr;
    Box* spinBox = nullptr;
    Ilvex::GUI::GeneralSlider* slider = nullptr;

    void setupRow(QWidget* row, const char* rowName, QSizePolicy::Policy captionPolicy)
    {
        if (row->objectName().isEmpty())
            row->setObjectName(QLatin1String(rowName));
        row->resize(250, 48);

        verticalLayout = new QVBoxLayout(row);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setSizeConstraint(QLayout::SetDefaultConstraint);
        // Only the gap before the caption is fixed; -1 leaves the rest to the style.
        horizontalLayout->setContentsMargins(2, -1, -1, -1);

        label = new QLabel(row);
        label->setObjectName(QStringLiteral("label"));
        QSizePolicy captionSize(captionPolicy, QSizePolicy::Preferred);
        captionSize.setHeightForWidth(label->sizePolicy().hasHeightForWidth());
        label->setSizePolicy(captionSize);
        label->setText(QStringLiteral("TextLabel"));
        horizontalLayout->addWidget(label);

        labelSuffix = new QLabel(row);
        labelSuffix->setObjectName(QStringLiteral("labelSuffix"));
        labelSuffix->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        labelSuffix->setText(QStringLiteral(", %"));
        horizontalLayout->addWidget(labelSuffix);

        spinBox = new Box(row);
        spinBox->setObjectName(QStringLiteral("spinBox"));
        horizontalLayout->addWidget(spinBox);
        verticalLayout->addLayout(horizontalLayout);

        slider = new Ilvex::GUI::GeneralSlider(row);
        slider->setObjectName(QStringLiteral("slider"));
        slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        slider->setFocusPolicy(Qt::NoFocus);
        slider->setOrientation(Qt::Horizontal);
        verticalLayout->addWidget(slider);

        QMetaObject::connectSlotsByName(row);
    }
};

} // namespace

struct Ui_ParamClass : ParamForm<IlvexSpinBox> {
    void setupUi(QWidget* row) { setupRow(row, "ParamClass", QSizePolicy::Minimum); }
};

struct Ui_ParamDblClass : ParamForm<IlvexSpinBoxDbl> {
    void setupUi(QWidget* row)
    {
        setupRow(row, "ParamDblClass", QSizePolicy::Maximum);
        spinBox->setSingleStep(0.01);
    }
};

namespace Ilvex::GUI {

// ---------------------------------------------------------------- scales

template <class T>
tDrawingScale<T>::tDrawingScale(int positions, double span, T minimum)
    : positions_(positions)
    , span_(span)
    , minimum_(minimum)
{
}

template <class T>
tDrawingScale<T>::~tDrawingScale() = default;

template <class T>
int tDrawingScale<T>::positionAt(double fraction) const
{
    const double x = double(positions_ - 1) * fraction;
    if constexpr (std::is_integral_v<T>)
        return roundAway(x);
    else
        return roundUp(x);
}

template <class T>
T tDrawingScale<T>::valueAt(double fraction) const
{
    const double y = (span_ - 1.0) * fraction;
    if constexpr (std::is_integral_v<T>)
        return toInt(double(roundAway(y)) + double(minimum_));
    else
        return y + minimum_;
}

template <class T>
int tDrawingScale<T>::valueToSlider(T value) const
{
    if (isSinglePoint())
        return 0;
    return positionAt((double(value) - double(minimum_)) / (span_ - 1.0));
}

template <class T>
T tDrawingScale<T>::sliderToValue(int position) const
{
    if (isSinglePoint())
        return minimum_;
    return valueAt(double(position) / double(positions_ - 1));
}

template <class T>
tNonLinear<T>::tNonLinear(int positions, double span, T minimum, double exponent)
    : tDrawingScale<T>(positions, span, minimum)
    , exponent_(exponent)
{
}

template <class T>
int tNonLinear<T>::valueToSlider(T value) const
{
    if (this->isSinglePoint())
        return 0;
    const double last = this->span_ - 1.0;
    const double m = double(this->minimum_);
    const double t = std::min(last, std::max(double(value), m) - m) / last;
    return this->positionAt(powerPosition(t, exponent_));
}

template <class T>
T tNonLinear<T>::sliderToValue(int position) const
{
    if (this->isSinglePoint())
        return this->minimum_;
    return this->valueAt(powerValue(double(position) / double(this->positions_ - 1), exponent_));
}

template class tDrawingScale<int>;
template class tDrawingScale<double>;
template class tNonLinear<int>;
template class tNonLinear<double>;

// ---------------------------------------------------------------- shared behaviour

template <class Form, class Box, class T>
tParam<Form, Box, T>::tParam(QWidget* parent)
    : QWidget(parent)
    , scale_(std::make_unique<tDrawingScale<T>>(0, 0.0, T(0)))
    , form_(std::make_unique<Form>())
{
    form_->setupUi(this);
    // The unit goes into the spin box; the label is the form's placeholder.
    form_->labelSuffix->setText(QString());
    // All rows of a panel line their spin boxes up on one width.
    form_->spinBox->setMinimumWidth(
        style()->pixelMetric(static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 0x18)));
}

template <class Form, class Box, class T>
tParam<Form, Box, T>::~tParam()
{
    stopTimer();
    // The form's widgets outlive this part of the row (QWidget deletes them
    // later): a spin box that loses the focus on the way must not reach the
    // signals, which are gone with the concrete row.
    QObject::disconnect(form_->spinBox, nullptr, this, nullptr);
    QObject::disconnect(form_->slider, nullptr, this, nullptr);
}

template <class Form, class Box, class T>
T tParam<Form, Box, T>::value() const
{
    return form_->spinBox->value();
}

template <class Form, class Box, class T>
T tParam<Form, Box, T>::minimum() const
{
    return form_->spinBox->minimum();
}

template <class Form, class Box, class T>
T tParam<Form, Box, T>::maximum() const
{
    return form_->spinBox->maximum();
}

template <class Form, class Box, class T>
QString tParam<Form, Box, T>::prefix() const
{
    return form_->spinBox->prefix();
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::setPrefix(const QString& prefix)
{
    form_->spinBox->setPrefix(prefix);
}

template <class Form, class Box, class T>
QString tParam<Form, Box, T>::suffix() const
{
    const QString shown = form_->spinBox->suffix();
    return shown.startsWith(QLatin1Char(' ')) ? shown.mid(1) : shown;
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::setSuffix(const QString& suffix)
{
    // No unit, no trailing blank.
    QString shown;
    if (!suffix.isEmpty())
        shown = QLatin1Char(' ') + suffix;
    form_->spinBox->setSuffix(shown);
    form_->labelSuffix->clear();
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::setGradientColors(const QColor* colors, int n)
{
    form_->slider->setGradientColors(colors, n);
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::setGradientColorList(const std::vector<QColor>& colors)
{
    form_->slider->setGradientColorList(colors);
}

template <class Form, class Box, class T>
QHBoxLayout* tParam<Form, Box, T>::captionLayout() const
{
    return form_->horizontalLayout;
}

template <class Form, class Box, class T>
QLabel* tParam<Form, Box, T>::captionLabel() const
{
    return form_->label;
}

template <class Form, class Box, class T>
Box* tParam<Form, Box, T>::spinBox() const
{
    return form_->spinBox;
}

template <class Form, class Box, class T>
GeneralSlider* tParam<Form, Box, T>::slider() const
{
    return form_->slider;
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::setSliderSilently(int position)
{
    {
        const QSignalBlocker blocker(form_->slider);
        form_->slider->setValue(position);
    }
    shownPosition_ = form_->slider->value();
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::setSliderRange(double last)
{
    // An empty or reversed range has one position; a huge one is capped so
    // that the position count stays an int.
    const double bounded = std::isnan(last) ? 0.0 : std::clamp(last, 0.0, sliderLimit);
    {
        const QSignalBlocker blocker(form_->slider);
        form_->slider->setRange(0, qRound(bounded));
    }
    shownPosition_ = form_->slider->value();
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::setLinearRange(T min, T max, double perUnit)
{
    // A reversed range collapses onto its minimum, as the spin box does it.
    max = std::max(min, max);
    const double extent = double(max) - double(min);
    setSliderRange(perUnit * extent);
    scale_ = std::make_unique<tDrawingScale<T>>(form_->slider->positionCount(), extent + 1.0, min);
    setSpinBoxRange(min, max);
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::setPowerRange(T min, T max, T middle, double perUnit)
{
    max = std::max(min, max);
    const double extent = double(max) - double(min);
    const double exponent = exponentFor(min, max, middle);
    // A middle at or below the minimum would leave no slider to move: the
    // slider then covers the range as a linear one does.
    const double half = double(middle) - double(min);
    setSliderRange(perUnit * (half > 0.0 ? 2.0 * half : extent));
    scale_ = std::make_unique<tNonLinear<T>>(form_->slider->positionCount(), extent + 1.0, min, exponent);
    setSpinBoxRange(min, max);
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::setSpinBoxRange(T min, T max)
{
    // A range set from code is not announced back, also when it clamps the
    // value; the next finalization reports the clamped value.
    {
        const QSignalBlocker blocker(form_->spinBox);
        form_->spinBox->spinBox()->setRange(min, max);
        // The spin box takes the clamped value as its own last one, so that a
        // later edit back to the former value still counts as a change.
        form_->spinBox->setValue(form_->spinBox->value());
    }
    setSliderSilently(valueToSlider(form_->spinBox->value()));
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::emitChange(T value)
{
    lastEmitted_ = value;
    valueChanged(value);
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::applyValue(T value)
{
    const T old = lastEmitted_;
    {
        // The wrapper blocks its inner spin box along with itself.
        const QSignalBlocker blocker(form_->spinBox);
        form_->spinBox->setValue(value);
    }
    // What the spin box holds (clamped to its range, rounded to its
    // decimals) is the row's value, and what is announced.
    const T held = form_->spinBox->value();
    lastEmitted_ = held;
    setSliderSilently(valueToSlider(held));
    // A value equal to the last announced one (also as requested, which
    // keeps the "nothing announced yet" mark quiet) is not announced again.
    if (value != old && held != old && !signalsBlocked())
        valueChanged(held);
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::sliderMoved(int position)
{
    // Already taken over by a finalization that came first, or overtaken by
    // a later position.
    if (position == shownPosition_ || position != form_->slider->value())
        return;
    const T kept = lastEmitted_;
    shownPosition_ = position;
    {
        const QSignalBlocker blocker(this);
        applyValue(sliderToValue(position));
    }
    lastEmitted_ = kept;

    const T held = form_->spinBox->value();
    if (signalsBlocked()) {
        lastEmitted_ = held;
    } else if (settle_ && form_->slider->isDragging()) {
        // Held back until the pointer rests.
        ticks_ = 0;
        if (timerId_ == 0)
            timerId_ = startTimer(tickMs, Qt::CoarseTimer);
    } else {
        emitChange(held);
    }
    shownPosition_ = form_->slider->value();

    // Typing after a slider move under the pointer goes on in the spin box.
    Box* box = form_->spinBox;
    GeneralSlider* slider = form_->slider;
    if (isVisible() && !box->hasFocus() && slider->rect().contains(slider->mapFromGlobal(QCursor::pos()))) {
        box->setFocus(Qt::OtherFocusReason);
        box->spinBox()->selectAll();
    }
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::timerEvent(QTimerEvent* event)
{
    if (timerId_ == 0 || event->timerId() != timerId_) {
        QWidget::timerEvent(event);
        return;
    }
    if (ticks_++ < ticksBeforeEmission - 1)
        return;
    ticks_ = 0;
    // Another row of this class is announcing from its timer right now.
    int& emitting = emittingRows();
    if (emitting > 0)
        return;
    const T held = form_->spinBox->value();
    if (held == lastEmitted_)
        return;
    ++emitting;
    emitChange(held);
    --emitting;
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::sliderFinalized()
{
    // The slider announces a change made outside a drag to its own
    // finalization before the row hears of the change: take the position
    // over first, so that the new value is announced and then finalized.
    sliderMoved(form_->slider->value());
    const T held = form_->spinBox->value();
    if (timerId_ != 0) {
        stopTimer();
        if (held != lastEmitted_)
            valueChanged(held);
    }
    lastEmitted_ = held;
    finalizedValue(held);
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::spinBoxChanged(T value)
{
    const int position = valueToSlider(value);
    if (position == form_->slider->value())
        return;
    setSliderSilently(position);
    if (!form_->slider->isDragging()) {
        lastEmitted_ = value;
        if (!signalsBlocked())
            valueChanged(value);
    }
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::spinBoxFinalized()
{
    if (form_->slider->isDragging())
        return;
    stopTimer();
    const T held = form_->spinBox->value();
    if (held != lastEmitted_)
        valueChanged(held);
    lastEmitted_ = held;
    finalizedValue(held);
}

template <class Form, class Box, class T>
void tParam<Form, Box, T>::stopTimer()
{
    if (timerId_ != 0) {
        killTimer(timerId_);
        timerId_ = 0;
    }
    ticks_ = 0;
}

template class tParam<Ui_ParamClass, IlvexSpinBox, int>;
template class tParam<Ui_ParamDblClass, IlvexSpinBoxDbl, double>;

// ---------------------------------------------------------------- Param

namespace {
int paramEmittingRows = 0;
int paramDblEmittingRows = 0;
} // namespace

Param::Param(QWidget* parent)
    : tParam(parent)
{
    connect(spinBox(), &IlvexSpinBox::valueChanged, this, &Param::OnSpinBoxChanged);
    connect(spinBox(), &IlvexSpinBox::finalizedValue, this, &Param::OnSpinBoxFinalized);
    connect(slider(), &QSlider::valueChanged, this, &Param::OnSliderChanged);
    connect(slider(), &GeneralSlider::finalizedValue, this, &Param::OnSliderFinalized);
}

Param::~Param() = default;

int Param::singleStep() const
{
    return spinBox()->singleStep();
}

void Param::setSingleStep(int step)
{
    spinBox()->setSingleStep(step);
}

void Param::setRange(int min, int max)
{
    setLinearRange(min, max, 1.0);
}

void Param::setMinimum(int min)
{
    setRange(min, maximum());
}

void Param::setMaximum(int max)
{
    setRange(minimum(), max);
}

void Param::setNonLinearRange(int min, int max, int middle)
{
    setPowerRange(min, max, middle, 1.0);
}

void Param::setText(const QString& caption)
{
    captionLabel()->setText(stripCaptionSuffix(caption));
}

void Param::setValue(int value)
{
    applyValue(value);
}

int& Param::emittingRows() const
{
    return paramEmittingRows;
}

void Param::OnSliderChanged(int position)
{
    sliderMoved(position);
}

void Param::OnSliderFinalized(int)
{
    sliderFinalized();
}

void Param::OnSpinBoxChanged(int value)
{
    spinBoxChanged(value);
}

void Param::OnSpinBoxFinalized(int)
{
    spinBoxFinalized();
}

// ---------------------------------------------------------------- ParamDbl

ParamDbl::ParamDbl(QWidget* parent)
    : tParam(parent)
{
    connect(spinBox(), &IlvexSpinBoxDbl::valueChanged, this, &ParamDbl::OnSpinBoxChanged);
    connect(spinBox(), &IlvexSpinBoxDbl::finalizedValue, this, &ParamDbl::OnSpinBoxFinalized);
    connect(slider(), &QSlider::valueChanged, this, &ParamDbl::OnSliderChanged);
    // Queued: the value is finalized once the slider's release is handled.
    connect(slider(), &GeneralSlider::finalizedValue, this, &ParamDbl::OnSliderFinalized, Qt::QueuedConnection);
}

ParamDbl::~ParamDbl() = default;

namespace {

// 10^decimals, the slider positions per unit.
double positionsPerUnit(int decimals)
{
    return std::pow(10.0, decimals);
}

} // namespace

void ParamDbl::setRange(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    setLinearRange(min, max, positionsPerUnit(decimals()));
}

void ParamDbl::setMinimum(double min)
{
    setRange(min, maximum());
}

void ParamDbl::setMaximum(double max)
{
    setRange(minimum(), max);
}

void ParamDbl::setNonLinearRange(double min, double max, double middle)
{
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(middle))
        return;
    setPowerRange(min, max, middle, positionsPerUnit(decimals()));
}

void ParamDbl::setNonLinearRangeInverted(double min, double max, double middle)
{
    setNonLinearRange(min, max, middle);
    slider()->setInvertedAppearance(true);
}

void ParamDbl::setDecimals(int decimals)
{
    decimals = std::clamp(decimals, 0, 16);
    spinBox()->setDecimals(decimals);
    spinBox()->setSingleStep(std::pow(10.0, -decimals));
}

int ParamDbl::decimals() const
{
    return spinBox()->decimals();
}

int ParamDbl::singleStep() const
{
    return toInt(std::trunc(spinBox()->singleStep()));
}

void ParamDbl::setSingleStep(int step)
{
    spinBox()->setSingleStep(double(step));
}

void ParamDbl::setSpinBoxMinimumWidth(int pixels)
{
    spinBox()->setMinimumWidth(pixels);
}

void ParamDbl::setText(const QString& caption)
{
    captionLabel()->setText(caption);
}

void ParamDbl::setValue(double value)
{
    // Not a number to show or to put on the slider.
    if (!std::isfinite(value))
        return;
    applyValue(value);
}

int& ParamDbl::emittingRows() const
{
    return paramDblEmittingRows;
}

void ParamDbl::OnSliderChanged(int position)
{
    sliderMoved(position);
}

void ParamDbl::OnSliderFinalized(int)
{
    sliderFinalized();
}

void ParamDbl::OnSpinBoxChanged(double value)
{
    spinBoxChanged(value);
}

void ParamDbl::OnSpinBoxFinalized(double)
{
    spinBoxFinalized();
}

int ParamDbl::valueProperty() const
{
    return toInt(std::trunc(value()));
}

int ParamDbl::minimumProperty() const
{
    return toInt(std::trunc(minimum()));
}

int ParamDbl::maximumProperty() const
{
    return toInt(std::trunc(maximum()));
}

} // namespace Ilvex::GUI
