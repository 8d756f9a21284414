/*
 * Keeps a slider, a spin box and value_ in step. Each input slot stores the new value in value_
 * first, then writes it to the other control with that control's signals blocked, so one input
 * never starts the opposite slot. Typing emits valueChanged at once, while slider movement only
 * updates value_ and leaves the emit to the release slot.
 */
#include "document/adjust/widgets/CustomSlider.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

CustomSlider::CustomSlider(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(2, 0, 0, 0);
    row->setSpacing(4);

    caption_ = new QLabel(QCoreApplication::translate("Exposure", "Exposure"), this);
    caption_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(caption_);

    spinBox_ = new QDoubleSpinBox(this);
    spinBox_->setRange(Minimum, Maximum);
    spinBox_->setDecimals(2);
    spinBox_->setSingleStep(0.01);
    spinBox_->setMinimumSize(80, 20);
    spinBox_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    spinBox_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    row->addWidget(spinBox_);
    column->addLayout(row);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, Positions);
    slider_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(slider_);

    connect(slider_, &QSlider::valueChanged, this, &CustomSlider::onSliderValueCD);
    connect(slider_, &QSlider::sliderReleased, this, &CustomSlider::onReleaseSlider);
    connect(spinBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &CustomSlider::onSpinBoxValueCD);

    // The slots are already connected, so the start values are set with signals blocked until the
    // constructor ends.
    const QSignalBlocker blockSlider(slider_);
    const QSignalBlocker blockSpin(spinBox_);
    slider_->setValue(Positions / 2);
    spinBox_->setValue(0.0);
}

CustomSlider::~CustomSlider() = default;

// Each half of the travel is scaled to 0..1 and cut in two. Position 2500 gives b = 0.5 and so
// about -8.67; 3750 gives -3, 5000 gives 0 and 6250 gives 3.
double CustomSlider::PositionToValue(int position)
{
    const double a = position / double(Positions);
    if (a < 0.5) {
        const double b = 2.0 * a;
        if (b < 0.75)
            return (b / -0.75 + 1.0) * -17.0 + -3.0;
        return (b - 0.75) * 4.0 * 3.0 + -3.0;
    }
    const double b = (a - 0.5) * 2.0;
    if (b < 0.25)
        return b * 4.0 * 3.0;
    return (b - 0.25) * 17.0 / 0.75 + 3.0;
}

// Each piece covers 2500 positions: -20 maps to 0, -3 to 2500, 0 to 5000, 3 to 7500 and 20 to
// 10000. Fractions are cut off.
int CustomSlider::ValueToPosition(double v)
{
    double p;
    if (v < -3.0)
        p = (v + 3.0) / 17.0 * 2500.0 + 2500.0;
    else if (v < 0.0)
        p = std::fabs(v) / -3.0 * 2500.0 + 5000.0;
    else if (v <= 3.0)
        p = v / 3.0 * 2500.0 + 5000.0;
    else
        p = (v - 3.0) / 17.0 * 2500.0 + 7500.0;
    return int(std::trunc(p));
}

void CustomSlider::setValue(double value)
{
    // NaN would fall through every comparison of the scale: take 0.
    value_ = std::isnan(value) ? 0.0 : std::clamp(value, Minimum, Maximum);
    const QSignalBlocker blockSlider(slider_);
    const QSignalBlocker blockSpin(spinBox_);
    slider_->setValue(ValueToPosition(value_));
    // The spin box rounds to two decimals, but value_ keeps the full precision.
    spinBox_->setValue(value_);
}

void CustomSlider::onSliderValueCD(int sliderValue)
{
    value_ = PositionToValue(sliderValue);
    const QSignalBlocker block(spinBox_);
    spinBox_->setValue(value_);
}

void CustomSlider::onSpinBoxValueCD(double spinBoxValue)
{
    value_ = spinBoxValue;
    {
        // Without the block, typing 1.5 would move the slider to 6250, and its slot would read
        // that back as 3 and overwrite value_.
        const QSignalBlocker block(slider_);
        slider_->setValue(ValueToPosition(spinBoxValue));
    }
    emit valueChanged(spinBoxValue);
}

void CustomSlider::onReleaseSlider()
{
    emit valueChanged(value_);
}

} // namespace Ilvex::Document
