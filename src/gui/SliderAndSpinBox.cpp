#include "gui/SliderAndSpinBox.h"

#include "gui/GeneralSlider.h"
#include "gui/IlvexSpinBox.h"

#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ilvex::GUI {

namespace {

// Truncation towards zero of a finite double; far beyond any int, so that
// an offset added afterwards cannot overflow.
long long truncated(double v)
{
    constexpr double limit = 4.0e18;
    return (long long)std::trunc(std::clamp(v, -limit, limit));
}

int clampedToInt(long long v)
{
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

} // namespace

SliderAndSpinBox::SliderAndSpinBox(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setMinimumSize(0, 0);

    caption_ = new QLabel(QStringLiteral("Z"), this);
    caption_->setFixedWidth(9);
    layout->addWidget(caption_);

    // The slider sits a little lower than the spin box so that its groove
    // lines up with the spin box's text.
    auto* sliderLayout = new QHBoxLayout;
    sliderLayout->setContentsMargins(0, 7, 0, 0);
    slider_ = new ColorSliderNew(this);
    slider_->setOrientation(Qt::Horizontal);
    slider_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    slider_->setFixedHeight(16);
    slider_->setAttribute(Qt::WA_MouseTracking);
    slider_->setTracking(false);
    sliderLayout->addWidget(slider_);
    layout->addLayout(sliderLayout);

    spinBox_ = new IlvexSpinBox(this);
    spinBox_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    spinBox_->setFixedHeight(22);
    spinBox_->setFixedWidth(40);
    layout->addWidget(spinBox_);

    connect(spinBox_, &IlvexSpinBox::valueChanged, this, &SliderAndSpinBox::OnSpinBoxChanged);
    connect(slider_, &QSlider::valueChanged, this, &SliderAndSpinBox::OnSliderChanged);
}

SliderAndSpinBox::~SliderAndSpinBox() = default;

void SliderAndSpinBox::setRange(int min, int max)
{
    // The spin box keeps min as its only value when max lies below it; the
    // count follows, and a range as wide as int still fits.
    const long long count = std::max<long long>(1, (long long)max - (long long)min + 1);
    minimum_ = min;
    count_ = count;
    const QSignalBlocker blocker(spinBox_);
    spinBox_->spinBox()->setRange(min, std::max(min, max));
}

int SliderAndSpinBox::positionOf(int value) const
{
    const double span = double(slider_->maximum()) - double(slider_->minimum());
    const double steps = double(count_) - 1.0;
    // A single value or a single position: everything sits at the start.
    if (span <= 0.0 || steps <= 0.0)
        return slider_->minimum();
    return clampedToInt(slider_->minimum() + truncated((double(value) - double(minimum_)) / (steps / span) + 0.5));
}

int SliderAndSpinBox::valueOf(int position) const
{
    const double span = double(slider_->maximum()) - double(slider_->minimum());
    if (span <= 0.0)
        return minimum_;
    const double steps = double(count_) - 1.0;
    return clampedToInt(minimum_ + truncated((double(position) - double(slider_->minimum())) * steps / span + 0.5));
}

void SliderAndSpinBox::setValue(int value)
{
    spinBox_->setValue(value);
    placeSlider(positionOf(spinBox_->value()));
}

int SliderAndSpinBox::value() const
{
    return spinBox_->value();
}

void SliderAndSpinBox::setText(const QString& text)
{
    caption_->setText(text);
}

void SliderAndSpinBox::setGradient(const QColor& first, const QColor& second)
{
    const QColor colors[2] = {first, second};
    slider_->setGradientColors(colors, 2);
}

void SliderAndSpinBox::placeSlider(int position)
{
    const QSignalBlocker blocker(slider_);
    slider_->setValue(position);
}

void SliderAndSpinBox::OnSliderChanged(int position)
{
    const int v = valueOf(position);
    {
        const QSignalBlocker blocker(spinBox_);
        spinBox_->setValue(v);
    }
    // What the spin box holds, after its own clamping.
    emit valueChanged(spinBox_->value());
}

void SliderAndSpinBox::OnSpinBoxChanged(int value)
{
    const int position = positionOf(value);
    if (position == slider_->value())
        return;
    placeSlider(position);
    if (!slider_->isDragging())
        emit valueChanged(value);
}

bool SliderAndSpinBox::event(QEvent* event)
{
    // The range may have changed while the slider was hidden or squeezed.
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        placeSlider(positionOf(spinBox_->value()));
    return QWidget::event(event);
}

} // namespace Ilvex::GUI
