#pragma once

// Compile-time pixel converters between float layouts, and the float Lab
// scale that every part of the program shares.
//
// The float grid: the eight layouts RGB, RGBA, Gray, GrayA, Lab, LabA, CMYK
// and CMYKA with 32-bit float samples (CMM::Formats::RGBF ... LabAF), every
// input with every output: 64 members of tDefCMMProcessing
// (StaticConverters.h). A float sample is clamped to 0..1 and quantised to
// the 16-bit working grid on its way through, so values above 1.0 do not
// survive a conversion.

#include "cmm/transform/Processing.h"
#include "datastorage/base/pixel/PixelFormat.h"

namespace Ilvex::DataStorage {

// ---- float Lab samples ------------------------------------------------------
// A float Lab sample holds L = L* / 100 and a = (a* + 128) / 255,
// b = (b* + 128) / 255, each nominally 0..1, on the working words 0..65280
// (L* = 100 at 65280, a* = b* = 0 at 32768). This is the one scale for
// float Lab everywhere in the program (colour values, plane conversions,
// converters): a* = b* = 0 is the sample 128/255, which widens to the working
// word 32768 and comes back from it as exactly 128/255 again, so a neutral
// colour keeps a* = b* = 0 exactly.
inline constexpr float LabFloatLScale = 100.0f;   // L* per unit of the L sample
inline constexpr float LabFloatABScale = 255.0f;  // a*, b* per unit of the a, b samples
inline constexpr float LabFloatABOffset = 128.0f; // a*, b* of the sample 0.0

// L*, a*, b* to float Lab samples and back, in single precision.
inline float LabFloatFromL(float L) { return L / LabFloatLScale; }
inline float LabFloatFromAB(float ab) { return (ab + LabFloatABOffset) / LabFloatABScale; }
inline float LabLFromFloat(float v) { return v * LabFloatLScale; }
inline float LabABFromFloat(float v) { return v * LabFloatABScale - LabFloatABOffset; }

// The eight float codes of the float grid, in table order.
inline constexpr CMMFormat FloatCodes[8] = {
    CMM::Formats::RGBF, CMM::Formats::RGBAF, CMM::Formats::GrayF, CMM::Formats::GrayAF,
    CMM::Formats::LabF, CMM::Formats::LabAF, CMM::Formats::CMYKF, CMM::Formats::CMYKAF,
};

// Whether both codes are in the float grid.
bool IsFloatPair(CMMFormat in, CMMFormat out);

// The float member for the transform's InputFormat and OutputFormat, holding
// one reference to the transform; null when the pair is not in the float grid
// or the transform has no evaluator.
CMM::cProcessing::ptr_t CreateFloatCMMProcessing(const CMM::cXForm::ptr_t& xform);

// The layout R, G, B, Alpha in float samples (code 393368), the target of
// colour values converted for QColor::setRgbF. A compile-time constant, so it
// is ready before any static initialiser could use it.
inline constexpr PixelFormat FloatRGBAPixelFormat{0x201Cu, ChannelType_Float};

} // namespace Ilvex::DataStorage
