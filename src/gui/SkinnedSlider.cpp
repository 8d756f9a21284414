#include "gui/SkinnedSlider.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ilvex::GUI {

namespace {

// qRound in 64 bits, saturated to the int range: a real value far outside
// the real range (or not a number) must not make an out-of-range conversion.
qint64 roundSaturated(double v)
{
    constexpr double limit = 4.0e18;
    if (std::isnan(v))
        return 0;
    return qRound64(std::clamp(v, -limit, limit));
}

int toPosition(qint64 p)
{
    return int(std::clamp<qint64>(p, INT_MIN, INT_MAX));
}

} // namespace

SkinnedSlider::SkinnedSlider(QWidget* parent)
    : QSlider(parent)
{
}

int SkinnedSlider::valueToPosition(double x) const
{
    if (!mappingActive())
        return toPosition(roundSaturated(x));
    // In doubles and 64 bits: the span of a full int range does not fit an int.
    const double span = double(maximum()) - double(minimum());
    return toPosition(qint64(minimum())
                      + roundSaturated((x - realMinimum) * span / (realMaximum - realMinimum)));
}

double SkinnedSlider::positionToValue(int p) const
{
    if (!mappingActive())
        return p;
    return (double(p) - double(minimum())) * (realMaximum - realMinimum)
        / (double(maximum()) - double(minimum()))
        + realMinimum;
}

double SkinnedSlider::doubleValue() const
{
    if (!realRangeSet())
        return 0.0;
    if (minimum() == maximum())
        return value();
    return positionToValue(value());
}

void SkinnedSlider::setValue(int v)
{
    if (v == value())
        return;
    QSlider::setValue(v);
    if (realRangeSet())
        emit valueDoubleChanged(doubleValue());
}

void SkinnedSlider::setDoubleValue(double x)
{
    if (!realRangeSet())
        return;
    const int p = valueToPosition(x);
    if (p == value())
        return;
    QSlider::setValue(p);
    emit valueDoubleChanged(doubleValue());
}

void SkinnedSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    // A range change that moves the value comes back here as a value change.
    if (change != SliderRangeChange)
        emit valueDoubleChanged(doubleValue());
}

} // namespace Ilvex::GUI
