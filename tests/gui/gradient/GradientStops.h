#pragma once

// Gradients written out stop by stop for the gradient widget tests.

#include "document/gradient/GradientData.h"

#include <QColor>

#include <utility>
#include <vector>

namespace GradientTest {

// One stop of an RGB colour without profile.
inline Ilvex::Document::GradientPoint Stop(float position, QColor colour, int opacity = 100, bool colourOn = true,
                                           bool opacityOn = true)
{
    Ilvex::Document::GradientPoint p;
    p.position = position;
    p.color = Ilvex::DataStorage::ColorExchange(colour);
    p.opacity = opacity;
    p.colorEnabled = colourOn;
    p.opacityEnabled = opacityOn;
    return p;
}

// A gradient of exactly these stops (not sorted, not interpolated).
inline Ilvex::Document::GradientData Gradient(std::vector<Ilvex::Document::GradientPoint> stops, int smooth = 100)
{
    Ilvex::Document::GradientData g;
    g.points = std::move(stops);
    g.smooth = smooth;
    return g;
}

} // namespace GradientTest
