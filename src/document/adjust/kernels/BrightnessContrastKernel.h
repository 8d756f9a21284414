#pragma once

// The per-sample form of Brightness/Contrast, out = gain * x + offset, as a
// one-input processor for applyProcessing1 (output and input of one sample
// type, in place allowed).
//
// Integer samples are computed in fixed point with the factor 2000 and no
// floating point per sample: K = trunc(2000 gain), B = trunc(2000 offset),
// out = clamp(trunc((x K + B) / 2000), 0, max). With gain at most 6 and
// |offset| at most 9 half-ranges (what parameters within -200..200 give)
// x K + B stays inside 32 bits for 16-bit samples. Floats: gain x + offset
// limited to 0..1 (a NaN stays NaN).
//
// classify: the identity (gain 1, offset 0, within 1e-6) copies blocks, so
// floats outside 0..1 then stay as they are; a uniform input block, or any
// block when the gain is 0 (within 1e-6), is one value filled: with gain 0
// the offset, whatever the input (a NaN too).

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::Document {

// Gain and offset from the adjustment's parameters for a sample type (-1,
// -2, -3): every step in single precision but the two divisions by 200,
// which are double. cmyk gives the offset for ink samples (the inverse of
// lightness).
struct BrightnessContrastFactors {
    float gain = 1.0f;
    float offset = 0.0f;
};
BrightnessContrastFactors MakeBrightnessContrastFactors(double brightness, double contrast, DataStorage::ChannelType type,
                                                        bool cmyk);

// The processor for type (-1, -2 or -3; null for any other).
DataStorage::BaseDataProcessing::ptr_t CreateBrightnessContrastKernel(DataStorage::ChannelType type, float gain,
                                                                      float offset);

} // namespace Ilvex::Document
