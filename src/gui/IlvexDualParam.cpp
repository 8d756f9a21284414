/*
 * Builds a row of two spin boxes over a two-handle slider and keeps the three in step. The slider
 * holds the pair of bounds; the boxes are views of it, and values() reads the pair back from it.
 * An edit in a box goes through MinValueChanged or MaxValueChanged to the slider, while a handle
 * move comes back through setMinValue or setMaxValue into its box. Both paths end in changed(),
 * which restarts the pause timer and emits sliderChanged; emitValueChanged later reports the
 * finished pair if it differs from the last one recorded.
 */
#include "gui/IlvexDualParam.h"

#include "gui/IlvexDualSlider.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

constexpr int endEditPauseMs = 250;

// Callers add or subtract in qint64, where two ints cannot overflow, and come back to int here:
// INT_MAX + 1 gives INT_MAX instead of wrapping.
int saturate(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

// Runs f with the target's signals blocked, so that a write from code does not come back through
// the connected slots. The blocker restores the earlier state, so a target that was already
// blocked stays blocked.
template <class F>
void silently(QObject* target, F&& f)
{
    const QSignalBlocker blocker(target);
    f();
}

} // namespace

// Every widget gets a parent under the row and is deleted with it by Qt; the struct holds plain
// pointers and frees nothing.
struct Ui_IlvexDualParamClass {
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* topTextes = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* MinValueText = nullptr;
    QLabel* MaxValueText = nullptr;
    QHBoxLayout* _2 = nullptr;
    QSpinBox* MinValue = nullptr;
    QLabel* NameText = nullptr;
    QSpinBox* MaxValue = nullptr;
    IlvexDualSlider* MinMaxSlider = nullptr;

    void setupUi(QWidget* row)
    {
        if (row->objectName().isEmpty())
            row->setObjectName(QStringLiteral("IlvexDualParamClass"));
        row->resize(275, 51);

        verticalLayout = new QVBoxLayout(row);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        topTextes = new QWidget(row);
        topTextes->setObjectName(QStringLiteral("topTextes"));
        horizontalLayout = new QHBoxLayout(topTextes);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(4);
        horizontalLayout->setContentsMargins(0, 0, 0, 2);
        MinValueText = new QLabel(topTextes);
        MinValueText->setObjectName(QStringLiteral("MinValueText"));
        horizontalLayout->addWidget(MinValueText);
        MaxValueText = new QLabel(topTextes);
        MaxValueText->setObjectName(QStringLiteral("MaxValueText"));
        MaxValueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        horizontalLayout->addWidget(MaxValueText);
        verticalLayout->addWidget(topTextes);

        _2 = new QHBoxLayout();
        _2->setObjectName(QStringLiteral("_2"));
        _2->setSpacing(4);
        // Only the bottom margin is fixed; -1 leaves the others to the style.
        _2->setContentsMargins(-1, -1, -1, 4);
        MinValue = new QSpinBox(row);
        MinValue->setObjectName(QStringLiteral("MinValue"));
        _2->addWidget(MinValue);
        NameText = new QLabel(row);
        NameText->setObjectName(QStringLiteral("NameText"));
        NameText->setAlignment(Qt::AlignCenter);
        NameText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        _2->addWidget(NameText);
        MaxValue = new QSpinBox(row);
        MaxValue->setObjectName(QStringLiteral("MaxValue"));
        _2->addWidget(MaxValue);
        verticalLayout->addLayout(_2);

        MinMaxSlider = new IlvexDualSlider(row);
        MinMaxSlider->setObjectName(QStringLiteral("MinMaxSlider"));
        verticalLayout->addWidget(MinMaxSlider);

        row->setWindowTitle(QCoreApplication::translate("IlvexDualParamClass", "IlvexDualParam"));
        MinValueText->setText(QCoreApplication::translate("IlvexDualParamClass", "Text1"));
        MaxValueText->setText(QCoreApplication::translate("IlvexDualParamClass", "Text2"));
        NameText->setText(QCoreApplication::translate("IlvexDualParamClass", "Name"));
        // This looks children up by object name, so it has to follow the naming above. The row
        // declares no slot of the on_object_signal form; its connections are made by hand in the
        // constructor.
        QMetaObject::connectSlotsByName(row);
    }
};

IlvexDualParam::IlvexDualParam(QWidget* parent)
    : QWidget(parent)
    , endEditTimer_(this)
    , ui_(std::make_unique<Ui_IlvexDualParamClass>())
{
    ui_->setupUi(this);
    endEditTimer_.setObjectName(QStringLiteral("endEditTimer"));
    endEditTimer_.setSingleShot(true);
    endEditTimer_.setInterval(endEditPauseMs);
    connect(&endEditTimer_, &QTimer::timeout, this, &IlvexDualParam::emitValueChanged);

    // The ranges are set before the slider is connected, so these changes call none of the row's
    // slots. User and real range are equal here: one user unit is one real unit.
    IlvexDualSlider* s = slider();
    s->setMinGap(gap_);
    upperLow_ = ui_->MaxValue->minimum();
    upperHigh_ = ui_->MaxValue->maximum();
    s->setUserRange(ui_->MinValue->minimum(), upperHigh_);
    s->setRealRange(ui_->MinValue->minimum(), upperHigh_);

    connect(ui_->MinValue, qOverload<int>(&QSpinBox::valueChanged), this, &IlvexDualParam::MinValueChanged);
    connect(ui_->MaxValue, qOverload<int>(&QSpinBox::valueChanged), this, &IlvexDualParam::MaxValueChanged);
    connect(s, &IlvexDualSlider::leftUserValueChanged, this, &IlvexDualParam::setMinValue);
    connect(s, &IlvexDualSlider::rightUserValueChanged, this, &IlvexDualParam::setMaxValue);
    connect(ui_->MinValue, &QSpinBox::editingFinished, this, &IlvexDualParam::emitValueChanged);
    connect(ui_->MaxValue, &QSpinBox::editingFinished, this, &IlvexDualParam::emitValueChanged);
    connect(s, &IlvexDualSlider::editingFinished, this, &IlvexDualParam::emitValueChanged);
    // Without keyboard tracking a box reports a typed number when the edit ends, not after each
    // digit. Typing 150 therefore does not send 1 and 15 through the gap limit first.
    ui_->MinValue->setKeyboardTracking(false);
    ui_->MaxValue->setKeyboardTracking(false);
    updateSpinBoxWidths();
    // The spin boxes start where the slider stands.
    showSliderValues();
    // The starting pair counts as reported, so leaving a box without a change announces nothing.
    lastLower_ = s->leftUserValue();
    lastUpper_ = s->rightUserValue();
}

IlvexDualParam::~IlvexDualParam()
{
    // A focused spin box finishes its edit while the children are torn down.
    disconnect(ui_->MinValue, nullptr, this, nullptr);
    // ui_ is a member and is gone before QWidget deletes the children; a slot called that late
    // would read through a dead pointer.
    disconnect(ui_->MaxValue, nullptr, this, nullptr);
    disconnect(ui_->MinMaxSlider, nullptr, this, nullptr);
}

IlvexDualSlider* IlvexDualParam::slider() const
{
    return ui_->MinMaxSlider;
}

QSpinBox* IlvexDualParam::minSpinBox() const
{
    return ui_->MinValue;
}

QSpinBox* IlvexDualParam::maxSpinBox() const
{
    return ui_->MaxValue;
}

// ---------------------------------------------------------------- texts

QString IlvexDualParam::text() const
{
    return ui_->NameText->text();
}

void IlvexDualParam::setText(const QString& text)
{
    // The hidden captions are cleared as well, so texts() does not return words that are no longer
    // on screen.
    ui_->topTextes->hide();
    ui_->MinValueText->clear();
    ui_->MaxValueText->clear();
    ui_->NameText->setText(text);
}

void IlvexDualParam::setTexts(const QString& lower, const QString& upper, const std::optional<QString>& title)
{
    ui_->topTextes->setVisible(!lower.isEmpty() || !upper.isEmpty());
    ui_->MinValueText->setText(lower);
    ui_->MaxValueText->setText(upper);
    // Only an absent title becomes a blank; an empty string that is passed in stays empty.
    ui_->NameText->setText(title.value_or(QStringLiteral(" ")));
}

QStringList IlvexDualParam::texts(bool withTitle) const
{
    QStringList out{ui_->MinValueText->text(), ui_->MaxValueText->text()};
    if (withTitle)
        out << ui_->NameText->text();
    return out;
}

// ---------------------------------------------------------------- display form

int IlvexDualParam::toDisplay(int v) const
{
    // With a user maximum of 100, the value 30 is shown as 70.
    return inverted_ ? saturate(qint64(slider()->userMaximum()) - v) : v;
}

int IlvexDualParam::fromDisplay(int shown) const
{
    // The mapping is its own inverse as long as nothing saturates: with a maximum of 100, a shown
    // 70 gives 100 - 70 = 30.
    return toDisplay(shown);
}

void IlvexDualParam::setUpperBoxRange(int lo, int hi)
{
    // Kept as values, not in display form, so that setMaxInverted can rebuild the box's range in
    // either form.
    upperLow_ = lo;
    upperHigh_ = hi;
    // Inverted, the box counts down from the maximum: its range is the
    // mirrored value range, so that every upper value can be shown.
    silently(ui_->MaxValue, [&] {
        // Mirroring swaps the ends: values 10 to 100 with a maximum of 100 are shown as 0 to 90,
        // so hi supplies the lower end.
        if (inverted_)
            ui_->MaxValue->setRange(toDisplay(hi), toDisplay(lo));
        else
            ui_->MaxValue->setRange(lo, hi);
    });
}

void IlvexDualParam::updateSpinBoxWidths()
{
    // Both boxes get the width of the longer end of the range. For -100 to 1000 both texts have 4
    // characters, which gives 8 * 4 + 4 = 36 pixels.
    const int n = int(std::max(QString::number(ui_->MinValue->minimum()).size(), QString::number(upperHigh_).size()));
    ui_->MinValue->setMinimumWidth(8 * n + 4);
    ui_->MaxValue->setMinimumWidth(8 * n + 4);
}

void IlvexDualParam::showSliderValues()
{
    silently(ui_->MinValue, [&] { ui_->MinValue->setValue(slider()->leftUserValue()); });
    silently(ui_->MaxValue, [&] { ui_->MaxValue->setValue(toDisplay(slider()->rightUserValue())); });
}

double IlvexDualParam::realGap(int gap) const
{
    if (gap < 1)
        return 0;
    // The gap is a length, so it is measured as the difference of two real positions. With users 0
    // to 100 on reals 0 to 1, a gap of 10 gives 0.1. userToReal stops at the maximum, so the
    // result never exceeds the real range's length.
    const int minimum = slider()->userMinimum();
    return slider()->userToReal(saturate(qint64(minimum) + gap)) - slider()->userToReal(minimum);
}

// ---------------------------------------------------------------- ranges

void IlvexDualParam::setRange(int minimum, int maximum, double realMinimum, double realMaximum)
{
    IlvexDualSlider* s = slider();
    // Each box leaves room for the gap at the other's end: 0 to 100 with a gap of 10 gives 0 to 90
    // below and 10 to 100 above.
    silently(ui_->MinValue, [&] { ui_->MinValue->setRange(minimum, saturate(qint64(maximum) - gap_)); });
    silently(s, [&] { s->setUserRange(minimum, maximum); });
    // Needs the slider's new user range, because the inverted form subtracts from its maximum.
    setUpperBoxRange(saturate(qint64(minimum) + gap_), maximum);
    updateSpinBoxWidths();

    double gap = gap_;
    silently(s, [&] {
        // Two zeros stand for no real range: the real scale then equals the user scale and the gap
        // needs no conversion.
        if (realMinimum == 0 && realMaximum == 0) {
            s->setRealRange(minimum, maximum);
        } else {
            s->setRealRange(realMinimum, realMaximum);
            gap = realGap(gap_);
        }
        // Comes last: realGap reads both ranges, and the slider moves its handles apart within the
        // new real range.
        s->setMinGap(gap);
    });
    showSliderValues();
    // Values no edit can produce: the next end of edit always reports.
    lastLower_ = qint64(s->leftUserValue()) - 1;
    lastUpper_ = qint64(s->rightUserValue()) + 1;
}

void IlvexDualParam::setMinGap(int gap)
{
    // A negative gap would let the bounds cross.
    if (gap == gap_ || gap < 0 || qint64(gap) >= qint64(upperHigh_) - ui_->MinValue->minimum())
        return;
    gap_ = gap;
    // The slider's signals stay on here. With bounds 40 and 45, a new gap of 10 pushes the right
    // handle to 50, and setMaxValue carries that into the box and reports it.
    slider()->setMinGap(realGap(gap));
}

void IlvexDualParam::setMaxInverted(bool on)
{
    if (on == inverted_)
        return;
    inverted_ = on;
    // The range has to change before the value, since the box would clamp the new number to its
    // old range. The bound itself stays: 80 of 100 now shows as 20, and nothing is emitted.
    setUpperBoxRange(upperLow_, upperHigh_);
    silently(ui_->MaxValue, [&] { ui_->MaxValue->setValue(toDisplay(slider()->rightUserValue())); });
}

QPair<int, int> IlvexDualParam::values() const
{
    return {slider()->leftUserValue(), slider()->rightUserValue()};
}

void IlvexDualParam::setGradientColors(const QList<QColor>& colors)
{
    slider()->setGradientColors(colors);
}

// ---------------------------------------------------------------- values

void IlvexDualParam::setValues(int lower, int upper)
{
    IlvexDualSlider* s = slider();
    if (lower == s->leftUserValue() && upper == s->rightUserValue())
        return;
    // Blocked so that the pair is reported once below, not once for each handle.
    silently(s, [&] { s->setUserValues(lower, upper); });
    // The boxes show what the slider kept inside the range and the gap.
    showSliderValues();
    // Counts as reported, so a later focus loss or a timer still running does not announce values
    // that came from code.
    lastLower_ = s->leftUserValue();
    lastUpper_ = s->rightUserValue();
    if (!signalsBlocked())
        emit sliderChanged(s->leftUserValue(), s->rightUserValue());
}

void IlvexDualParam::changed()
{
    if (signalsBlocked())
        return;
    // Starting a running timer begins the 250 ms anew, so a series of quick steps ends in one
    // report.
    endEditTimer_.start();
    emit sliderChanged(slider()->leftUserValue(), slider()->rightUserValue());
}

void IlvexDualParam::MinValueChanged(int v)
{
    IlvexDualSlider* s = slider();
    // The edited bound yields and the other one is never pushed. With the upper bound at 50 and a
    // gap of 10, an entry of 45 is put back to 40.
    const int limit = saturate(qint64(s->rightUserValue()) - gap_);
    if (v > limit) {
        silently(ui_->MinValue, [&] { ui_->MinValue->setValue(limit); });
        v = limit;
    }
    silently(s, [&] { s->setLeftUserValue(v); });
    changed();
}

void IlvexDualParam::MaxValueChanged(int shown)
{
    IlvexDualSlider* s = slider();
    int v = fromDisplay(shown);
    // The limit is checked in values, not in display form. Inverted with a maximum of 100, a lower
    // bound of 30 and a gap of 10, a shown 65 means 35; that is below 40, so the box goes to 60.
    const int limit = saturate(qint64(s->leftUserValue()) + gap_);
    if (v < limit) {
        silently(ui_->MaxValue, [&] { ui_->MaxValue->setValue(toDisplay(limit)); });
        v = limit;
    }
    silently(s, [&] { s->setRightUserValue(v); });
    changed();
}

void IlvexDualParam::setMinValue(int v)
{
    QSpinBox* box = ui_->MinValue;
    if (v == box->value())
        return;
    // This runs MinValueChanged, which hands v back to the slider. The slider already reads as v
    // and ignores it, so the dragged handle keeps its exact real position.
    box->setValue(v);
    changed();
    // The focus follows the handle in use. When the middle moves, the lower box takes it unless
    // the upper box already has it, so it does not jump between the two.
    const int part = slider()->activePart();
    if (isVisible() && isEnabled() && !box->hasFocus() &&
        (part == IlvexDualSlider::LeftHandle || (part == IlvexDualSlider::Middle && !ui_->MaxValue->hasFocus()))) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void IlvexDualParam::setMaxValue(int v)
{
    QSpinBox* box = ui_->MaxValue;
    const int shown = toDisplay(v);
    // The box holds the display form, so v is converted before the comparison.
    if (shown == box->value())
        return;
    box->setValue(shown);
    changed();
    if (isVisible() && isEnabled() && !box->hasFocus() && slider()->activePart() == IlvexDualSlider::RightHandle) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void IlvexDualParam::emitValueChanged()
{
    if (signalsBlocked())
        return;
    // The edit has ended; the pending timeout would just repeat the check.
    endEditTimer_.stop();
    const auto [lower, upper] = values();
    // One edit can end several times, by Enter, then focus loss. The first end finds a new pair
    // and the later ones return here.
    if (lower == lastLower_ && upper == lastUpper_)
        return;
    // Recorded before the signal, so a slot that leads back here finds the pair already reported.
    lastLower_ = lower;
    lastUpper_ = upper;
    emit valueChanged(lower, upper);
}
