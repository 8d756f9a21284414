#include "gui/IlvexParam.h"

#include "gui/IlvexSlider.h"
#include "gui/WidgetHelpers.h"

#include <QCursor>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ilvex::GUI::ParamRows {

// The form all three rows share; only the names of the row and of its
// layout differ, and the kind of spin box.
template <class Box>
struct Form {
    QVBoxLayout* rowLayout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* labelSuffix = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    Box* ParamBox = nullptr;
    IlvexSlider* ParamSlider = nullptr;

    void setupRow(QFrame* row, const char* rowName, const char* layoutName)
    {
        if (row->objectName().isEmpty())
            row->setObjectName(QLatin1String(rowName));
        row->resize(248, 50);

        rowLayout = new QVBoxLayout(row);
        rowLayout->setObjectName(QLatin1String(layoutName));
        rowLayout->setSpacing(4);
        rowLayout->setContentsMargins(0, 0, 0, 0);

        hboxLayout = new QHBoxLayout();
        hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
        hboxLayout->setSpacing(0);

        label = new QLabel(row);
        label->setObjectName(QStringLiteral("label"));
        label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        label->setText(QStringLiteral("TextLabel"));
        hboxLayout->addWidget(label);

        labelSuffix = new QLabel(row);
        labelSuffix->setObjectName(QStringLiteral("labelSuffix"));
        labelSuffix->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        labelSuffix->setText(QStringLiteral(", %"));
        hboxLayout->addWidget(labelSuffix);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        // Only the gap to the caption is fixed; -1 leaves a margin to the style.
        horizontalLayout->setContentsMargins(4, -1, -1, -1);

        ParamBox = new Box(row);
        ParamBox->setObjectName(QStringLiteral("ParamBox"));
        horizontalLayout->addWidget(ParamBox);
        hboxLayout->addLayout(horizontalLayout);
        rowLayout->addLayout(hboxLayout);

        ParamSlider = new IlvexSlider(row);
        ParamSlider->setObjectName(QStringLiteral("ParamSlider"));
        ParamSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ParamSlider->setFocusPolicy(Qt::NoFocus);
        ParamSlider->setOrientation(Qt::Horizontal);
        rowLayout->addWidget(ParamSlider);

        label->setBuddy(ParamBox);
        QMetaObject::connectSlotsByName(row);

        // The form's texts are placeholders: the owner sets the caption, and
        // the unit stays out of the row.
        labelSuffix->setText(QString());
        // All rows of a panel line their spin boxes up on one width.
        ParamBox->setMinimumWidth(
            row->style()->pixelMetric(static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 24)));
    }
};

namespace {

// Below this interval the end-of-edit timer counts as switched off: an owner
// that lowers it gets its final values only from the slider and the spin box.
constexpr int settlingFloorMs = 90;
constexpr int endEditPauseMs = 250;

int saturate(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

// qRound of a float, saturated to the int range (NaN gives 0).
int roundSaturated(float x)
{
    // The floats nearest to the ends of the int range that lie inside it.
    constexpr float low = -2147483520.0f;
    constexpr float high = 2147483520.0f;
    if (std::isnan(x))
        return 0;
    return qRound(std::clamp(x, low, high));
}

// Clamped first down to the maximum, then up to the minimum: an inverted
// range gives its minimum.
int clampInto(int v, int min, int max)
{
    return std::max(std::min(v, max), min);
}

// v rounded to the nearest multiple of a positive step, halves up, the
// quotient taken in single precision.
qint64 roundToStep(qint64 v, int step)
{
    return qRound64(float(v) / float(step)) * step;
}

// Runs f with the widget's signals blocked, restoring their former state.
template <class F>
void silently(QObject* target, F&& f)
{
    const QSignalBlocker blocker(target);
    f();
}

bool isQuiet(const QWidget* row)
{
    return !row->isEnabled() || row->signalsBlocked();
}

// A slider move under the pointer of a visible row whose spin box lacks the
// focus: typing should go on in the spin box.
bool wantsTypingFocus(const QWidget* row, const QWidget* box, const QWidget* slider)
{
    return row->isVisible() && !box->hasFocus() && slider->rect().contains(slider->mapFromGlobal(QCursor::pos()));
}

void focusAndSelect(QAbstractSpinBox* box)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void restartSettling(QTimer& timer)
{
    if (timer.interval() >= settlingFloorMs)
        timer.start();
}

// A row's children outlive its destructor: a spin box that loses the focus
// while the row's QWidget destructor closes it still finishes its edit. Nothing may
// reach the row after its own destructor has run.
void detachForm(QObject* row, QObject* box, QObject* slider)
{
    QObject::disconnect(box, nullptr, row, nullptr);
    QObject::disconnect(slider, nullptr, row, nullptr);
}

// Shows a value from the slider in the spin box, unless the box holds it
// already: setting an equal value would still rewrite the text being typed
// ("0.2" as "0.20", the cursor before the new zero), and the next digit
// would then no longer fit the decimals.
void showInBox(QDoubleSpinBox* box, double value)
{
    // The spin box keeps its value rounded to the shown decimals.
    const double shown = QString::number(value, 'f', box->decimals()).toDouble();
    if (shown != box->value())
        box->setValue(value);
}

void prepareEndEditTimer(QTimer& timer)
{
    timer.setObjectName(QStringLiteral("endEditTimer"));
    timer.setSingleShot(true);
    timer.setInterval(endEditPauseMs);
}

} // namespace
} // namespace Ilvex::GUI::ParamRows

using namespace Ilvex::GUI::ParamRows;

struct Ui_IlvexParamClass : Form<QSpinBox> {
    void setupUi(QFrame* row) { setupRow(row, "IlvexParamClass", "ilvexParamLayout"); }
};

struct Ui_IlvexParamDoubleClass : Form<QDoubleSpinBox> {
    void setupUi(QFrame* row) { setupRow(row, "IlvexParamDoubleClass", "vboxLayout"); }
};

struct Ui_PowerParamClass : Form<QSpinBox> {
    void setupUi(QFrame* row) { setupRow(row, "PowerParamClass", "vboxLayout"); }
};

// ---------------------------------------------------------------- IlvexParam

IlvexParam::IlvexParam(QWidget* parent)
    : QFrame(parent)
    , ui_(std::make_unique<Ui_IlvexParamClass>())
    , endEditTimer_(this)
{
    ui_->setupUi(this);
    step_ = slider()->singleStep();
    lastValue_ = slider()->value();
    prepareEndEditTimer(endEditTimer_);

    connect(spinBox(), qOverload<int>(&QSpinBox::valueChanged), slider(), &IlvexSlider::setValue);
    connect(spinBox(), &QSpinBox::editingFinished, this, &IlvexParam::ParamBoxEndEditing);
    connect(slider(), &IlvexSlider::calculateNowSignal, this, &IlvexParam::ParamBoxEndEditing);
    connect(slider(), &QSlider::valueChanged, this, &IlvexParam::sliderValueChanged);
    connect(&endEditTimer_, &QTimer::timeout, this, &IlvexParam::ParamBoxEndEditing);
}

IlvexParam::~IlvexParam()
{
    detachForm(this, spinBox(), slider());
}

void IlvexParam::setText(const QString& text)
{
    ui_->label->setText(Ilvex::GUI::stripCaptionSuffix(text));
}

QString IlvexParam::text() const
{
    return ui_->label->text();
}

QSpinBox* IlvexParam::spinBox() const
{
    return ui_->ParamBox;
}

IlvexSlider* IlvexParam::slider() const
{
    return ui_->ParamSlider;
}

int IlvexParam::value() const
{
    return slider()->value();
}

double IlvexParam::doubleValue() const
{
    return slider()->doubleValue();
}

void IlvexParam::setRange(int min, int max)
{
    const int kept = slider()->value();
    silently(spinBox(), [&] { spinBox()->setRange(min, max); });
    silently(slider(), [&] { slider()->setRange(min, max); });
    setIntValue(clampInto(kept, min, max));
    lastValue_ = qint64(slider()->minimum()) - 1;
}

void IlvexParam::setRangeAndScale(int min, int max, double realMin, double realMax)
{
    setRange(min, max);
    if (realMin == 0.0 && realMax == 0.0)
        return;
    silently(slider(), [&] {
        slider()->realMinimum = realMin;
        slider()->realMaximum = realMax;
    });
    lastValue_ = qint64(slider()->minimum()) - 1;
}

void IlvexParam::setIntValue(int v)
{
    v = clampInto(v, spinBox()->minimum(), spinBox()->maximum());
    if (v == slider()->value())
        return;
    silently(spinBox(), [&] { spinBox()->setValue(v); });
    silently(slider(), [&] { slider()->setValue(v); });
    lastValue_ = v;
    emit sliderChanged(v);
}

void IlvexParam::setDoubleValue(double x)
{
    setIntValue(slider()->valueToPosition(x));
}

void IlvexParam::setSteps(int s)
{
    step_ = s;
    silently(spinBox(), [&] { spinBox()->setSingleStep(s); });
    silently(slider(), [&] { slider()->setSingleStep(s); });
}

void IlvexParam::sliderValueChanged(int p)
{
    silently(spinBox(), [&] { spinBox()->setValue(p); });
    if (isQuiet(this))
        return;
    if (wantsTypingFocus(this, spinBox(), slider()))
        QTimer::singleShot(0, this, &IlvexParam::setSpinBoxFocus);
    if (sender() == slider())
        restartSettling(endEditTimer_);
    emit sliderChanged(p);
}

void IlvexParam::setSpinBoxFocus()
{
    focusAndSelect(spinBox());
}

void IlvexParam::ParamBoxEndEditing()
{
    qint64 v = spinBox()->value();
    if (v == lastValue_)
        return;
    if (step_ > 0)
        v = roundToStep(v, step_);
    lastValue_ = v;
    silently(slider(), [&] { slider()->setValue(saturate(v)); });
    silently(spinBox(), [&] { spinBox()->setValue(saturate(v)); });
    calculateNowSignal();
}

void IlvexParam::calculateNowSignal()
{
    if (endEditTimer_.isActive())
        endEditTimer_.stop();
    if (isQuiet(this))
        return;
    const double d = slider()->doubleValue();
    const int v = slider()->value();
    emit valueChanged(d);
    emit valueChanged(v);
    emit valueChanged(QString::number(v));
}

// ---------------------------------------------------------------- IlvexParamDouble

IlvexParamDouble::IlvexParamDouble(QWidget* parent)
    : QFrame(parent)
    , ui_(std::make_unique<Ui_IlvexParamDoubleClass>())
    , endEditTimer_(this)
{
    ui_->setupUi(this);
    step_ = slider()->singleStep();
    lastValue_ = slider()->value();
    prepareEndEditTimer(endEditTimer_);
    slider()->realMinimum = spinBox()->minimum();
    slider()->realMaximum = spinBox()->maximum();

    connect(spinBox(), qOverload<double>(&QDoubleSpinBox::valueChanged), slider(), &IlvexSlider::setDoubleValue);
    connect(slider(), &IlvexSlider::valueDoubleChanged, spinBox(),
            [box = spinBox()](double value) { showInBox(box, value); });
    connect(spinBox(), &QDoubleSpinBox::editingFinished, this, &IlvexParamDouble::ParamBoxEndEditing);
    connect(slider(), &IlvexSlider::calculateNowSignal, this, &IlvexParamDouble::ParamBoxEndEditing);
    connect(slider(), &QSlider::valueChanged, this, &IlvexParamDouble::sliderValueChanged);
    connect(&endEditTimer_, &QTimer::timeout, this, &IlvexParamDouble::ParamBoxEndEditing);
}

IlvexParamDouble::~IlvexParamDouble()
{
    detachForm(this, spinBox(), slider());
}

void IlvexParamDouble::setText(const QString& text)
{
    ui_->label->setText(Ilvex::GUI::stripCaptionSuffix(text));
}

QString IlvexParamDouble::text() const
{
    return ui_->label->text();
}

QDoubleSpinBox* IlvexParamDouble::spinBox() const
{
    return ui_->ParamBox;
}

IlvexSlider* IlvexParamDouble::slider() const
{
    return ui_->ParamSlider;
}

int IlvexParamDouble::value() const
{
    return slider()->value();
}

double IlvexParamDouble::doubleValue() const
{
    return slider()->doubleValue();
}

void IlvexParamDouble::setRealRange(int decimals, double min, double max)
{
    silently(spinBox(), [&] { spinBox()->setDecimals(decimals < 0 ? 2 : decimals); });
    silently(spinBox(), [&] { spinBox()->setRange(min, max); });
    slider()->realMinimum = min;
    slider()->realMaximum = max;
    updateSingleStep();
    lastValue_ = qint64(slider()->minimum()) - 1;
}

void IlvexParamDouble::setRange(int min, int max)
{
    const int kept = slider()->value();
    silently(slider(), [&] { slider()->setRange(min, max); });
    setIntValue(clampInto(kept, slider()->minimum(), slider()->maximum()));
    updateSingleStep();
    lastValue_ = qint64(slider()->minimum()) - 1;
}

void IlvexParamDouble::updateSingleStep()
{
    QDoubleSpinBox* box = spinBox();
    if (box->decimals() < 1) {
        box->setSingleStep(1.0);
        return;
    }
    const double positions = double(slider()->maximum()) - double(slider()->minimum());
    if (positions == 0.0) {
        // A slider of one position has no step to match: the spin box steps
        // by its last shown digit instead of dividing by zero.
        box->setSingleStep(std::pow(10.0, -box->decimals()));
        return;
    }
    box->setSingleStep((box->maximum() - box->minimum()) * (step_ > 0 ? step_ : 1) / positions);
}

void IlvexParamDouble::setIntValue(int p)
{
    p = clampInto(p, slider()->minimum(), slider()->maximum());
    if (p == slider()->value()) {
        silently(spinBox(), [&] { spinBox()->setValue(slider()->doubleValue()); });
        return;
    }
    silently(slider(), [&] { slider()->setValue(p); });
    silently(spinBox(), [&] { spinBox()->setValue(slider()->doubleValue()); });
    lastValue_ = p;
    emit sliderChanged(p);
}

void IlvexParamDouble::setDoubleValue(double x)
{
    setIntValue(slider()->valueToPosition(x));
}

void IlvexParamDouble::setSteps(int s)
{
    step_ = s;
    // Not silent: the slider reports its real value, which the spin box takes.
    slider()->setSingleStep(s);
    updateSingleStep();
}

void IlvexParamDouble::sliderValueChanged(int p)
{
    if (isQuiet(this))
        return;
    emit sliderChanged(p);
    if (wantsTypingFocus(this, spinBox(), slider()))
        focusAndSelect(spinBox());
    if (sender() == slider())
        restartSettling(endEditTimer_);
}

void IlvexParamDouble::ParamBoxEndEditing()
{
    qint64 p = slider()->valueToPosition(spinBox()->value());
    if (p == lastValue_)
        return;
    if (step_ > 0)
        p = roundToStep(p, step_);
    lastValue_ = p;
    // Not silent: a real move shows in the spin box and as sliderChanged.
    slider()->setValue(saturate(p));
    if (signalsBlocked())
        spinBox()->setValue(slider()->doubleValue());
    calculateNowSignal();
}

void IlvexParamDouble::calculateNowSignal()
{
    if (endEditTimer_.isActive())
        endEditTimer_.stop();
    if (isQuiet(this))
        return;
    const int v = slider()->value();
    const double d = slider()->doubleValue();
    const QString s = QStringLiteral("%1").arg(d);
    emit valueChanged(v);
    emit valueChanged(d);
    emit valueChanged(s);
}

// ---------------------------------------------------------------- PowerParam

PowerParam::PowerParam(QWidget* parent)
    : QFrame(parent)
    , ui_(std::make_unique<Ui_PowerParamClass>())
    , endEditTimer_(this)
{
    ui_->setupUi(this);
    sliderLength_ = saturate(qint64(spinBox()->maximum()) - spinBox()->minimum());
    lastValue_ = spinBox()->value();
    prepareEndEditTimer(endEditTimer_);
    slider()->setRange(0, sliderLength_);
    slider()->setValue(valueToSlider(spinBox()->value()));

    connect(spinBox(), qOverload<int>(&QSpinBox::valueChanged), this, &PowerParam::sboxChanged);
    connect(spinBox(), &QSpinBox::editingFinished, this, &PowerParam::ParamBoxEndEditing);
    connect(slider(), &IlvexSlider::calculateNowSignal, this, &PowerParam::ParamBoxEndEditing);
    connect(slider(), &QSlider::valueChanged, this, &PowerParam::lineChanged);
    connect(&endEditTimer_, &QTimer::timeout, this, &PowerParam::ParamBoxEndEditing);
}

PowerParam::~PowerParam()
{
    detachForm(this, spinBox(), slider());
}

void PowerParam::setText(const QString& text)
{
    ui_->label->setText(Ilvex::GUI::stripCaptionSuffix(text));
}

QString PowerParam::text() const
{
    return ui_->label->text();
}

QSpinBox* PowerParam::spinBox() const
{
    return ui_->ParamBox;
}

IlvexSlider* PowerParam::slider() const
{
    return ui_->ParamSlider;
}

int PowerParam::value() const
{
    return spinBox()->value();
}

void PowerParam::range(int& min, int& max, int& limit) const
{
    min = spinBox()->minimum();
    max = spinBox()->maximum();
    limit = saturate(qint64(linearLimit_) + min);
}

void PowerParam::setRange(int min, int max, int limit)
{
    const int before = spinBox()->value();
    const int c = clampInto(before, min, max);
    const qint64 linear = qint64(limit) - min;
    if (linear > 10 && linear + 10 < qint64(max) - limit) {
        // Fits an int: the condition keeps it below half of max - min.
        linearLimit_ = int(linear);
        sliderLength_ = saturate(20 * linear);
    } else {
        linearLimit_ = 0;
        sliderLength_ = saturate(qint64(max) - min);
    }
    silently(spinBox(), [&] { spinBox()->setRange(min, max); });
    silently(slider(), [&] { slider()->setRange(0, sliderLength_); });
    // A range that still holds the value leaves the slider where the range
    // change clamped it.
    if (c == before)
        return;
    silently(spinBox(), [&] { spinBox()->setValue(c); });
    silently(slider(), [&] { slider()->setValue(valueToSlider(c)); });
    lastValue_ = qint64(spinBox()->minimum()) - 1;
}

int PowerParam::valueToSlider(int value) const
{
    const qint64 above = qint64(value) - spinBox()->minimum();
    const int limit = linearLimit_;
    if (limit <= 0)
        return saturate(above);
    if (above <= limit)
        return saturate(10 * above);

    // Values beyond the maximum take the maximum's position; the segment
    // search below only holds inside the range.
    const float width = float(qint64(spinBox()->maximum()) - spinBox()->minimum());
    const float a = std::min(float(above), width);
    // c: the length (in tenths of positions) of the current segment,
    // d: where it ends, e: the value at which it ends.
    float c = float(limit);
    float d = c;
    float e = c;
    do {
        c *= 0.5f;
        d += c;
        e *= 2.0f;
    } while (a > e);
    const float dPrev = d - c;
    const float half = e / 2.0f;
    const float top = e >= width ? 2.0f * float(limit) : d;
    const float span = std::min(e, width);
    return roundSaturated(10.0f * (dPrev + (a - half) * (top - dPrev) / (span - half)));
}

int PowerParam::sliderToValue(int position) const
{
    const int min = spinBox()->minimum();
    const int limit = linearLimit_;
    if (limit <= 0)
        return saturate(qint64(min) + position);
    if (qint64(position) <= 10 * qint64(limit))
        return saturate(qint64(min) + (qint64(position) + 5) / 10);

    const float s = float(position) / 10.0f;
    const float width = float(qint64(spinBox()->maximum()) - min);
    float c = float(limit);
    float d = c;
    float e = c;
    while (s > d && width > e) {
        c *= 0.5f;
        d += c;
        e *= 2.0f;
    }
    const float dPrev = d - c;
    const float half = e / 2.0f;
    const float span = std::min(e, width);
    const float top = e >= width ? 2.0f * float(limit) : d;
    return saturate(qint64(min) + roundSaturated(half + (s - dPrev) * (span - half) / (top - dPrev)));
}

void PowerParam::setValue(int v)
{
    v = clampInto(v, spinBox()->minimum(), spinBox()->maximum());
    if (v == spinBox()->value())
        return;
    silently(spinBox(), [&] { spinBox()->setValue(v); });
    silently(slider(), [&] { slider()->setValue(valueToSlider(v)); });
    lastValue_ = v;
    if (!isQuiet(this))
        emit sliderChanged(spinBox()->value());
}

void PowerParam::sboxChanged(int v)
{
    silently(slider(), [&] { slider()->setValue(valueToSlider(v)); });
    if (isQuiet(this))
        return;
    restartSettling(endEditTimer_);
    emit sliderChanged(spinBox()->value());
}

void PowerParam::lineChanged(int p)
{
    silently(spinBox(), [&] { spinBox()->setValue(sliderToValue(p)); });
    if (isQuiet(this))
        return;
    if (wantsTypingFocus(this, spinBox(), slider()))
        QTimer::singleShot(0, this, &PowerParam::setSpinBoxFocus);
    restartSettling(endEditTimer_);
    emit sliderChanged(spinBox()->value());
}

void PowerParam::setSpinBoxFocus()
{
    focusAndSelect(spinBox());
}

void PowerParam::ParamBoxEndEditing()
{
    const int v = spinBox()->value();
    if (v == lastValue_)
        return;
    lastValue_ = v;
    if (isQuiet(this))
        return;
    if (endEditTimer_.isActive())
        endEditTimer_.stop();
    emit valueChanged(v);
}
