#pragma once

// The zoom presets of the program: the steps a zoom-in or zoom-out command
// takes and the mapping between a zoom and a slider position (half the
// slider below 100 %, half above, each preset interval an equal share of
// its half).

#include "gpu/ZoomLimits.h"

namespace Ilvex::DataView {

// The presets in ascending order, from ZoomMinimum to ZoomMaximum.
int ZoomPresetCount();
double ZoomPreset(int index);

// The first preset above zoom + 0.001 (ZoomMaximum when none); the last
// preset below zoom - 0.001 (ZoomMinimum when none).
double ZoomStepUp(double zoom);
double ZoomStepDown(double zoom);

// 0 at or below ZoomMinimum, 0.5 at 1, 1 at or above ZoomMaximum, linear
// within each preset interval; SliderPositionToZoom is its inverse.
double ZoomToSliderPosition(double zoom);
double SliderPositionToZoom(double position);

} // namespace Ilvex::DataView
