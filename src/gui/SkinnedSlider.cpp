#include "gui/SkinnedSlider.h"

namespace Ilvex::GUI {

SkinnedSlider::SkinnedSlider(QWidget* parent)
    : QSlider(parent)
{
}

int SkinnedSlider::valueToPosition(double x) const
{
    if (!mappingActive())
        return qRound(x);
    return minimum()
        + qRound((x - realMinimum) * double(maximum() - minimum()) / (realMaximum - realMinimum));
}

double SkinnedSlider::positionToValue(int p) const
{
    if (!mappingActive())
        return p;
    return double(p - minimum()) * (realMaximum - realMinimum) / double(maximum() - minimum())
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
