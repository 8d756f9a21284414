#pragma once

// Compile-time pixel converters between the program's common layouts, and
// the factory that picks one for a transform.
//
// A member DataStorage::tDefCMMProcessing<in, out> converts packed pixels of
// the CMMFormat code `in` into packed pixels of the code `out` through a
// colour transform, one pixel at a time: widen the stored samples into the
// transform's 16-bit working pixel (ConverterRules.h), run the transform's
// evaluator, carry the extra (alpha) word around it and narrow the result.
// Both codes are template arguments, so every offset and rule is fixed at
// compile time. The template itself lives in StaticConverterTemplate.h;
// include that only where members are instantiated.
//
// The integer grid: the eight layouts RGB, RGBA, Gray, GrayA, Lab, LabA,
// CMYK and CMYKA in 8 or 16 bits (CMM::Formats::RGB8 ... LabA16), every
// input with every output: 256 members. The float grid is in
// FloatConverters.h, the converter for everything else in
// GenericConverter.h.

#include "cmm/transform/Processing.h"

namespace Ilvex::DataStorage {

namespace Detail {
// Empty bases shared by the input sides and by the output sides of the
// compile-time and the generic converters.
struct InputConvDo {};
struct OutputConvDo {};
} // namespace Detail

template <CMMFormat In, CMMFormat Out>
class tDefCMMProcessing;

// The 16 codes of the integer grid, in table order.
inline constexpr CMMFormat StaticIntegerCodes[16] = {
    CMM::Formats::RGB8,  CMM::Formats::RGBA8,  CMM::Formats::Gray8,  CMM::Formats::GrayA8,
    CMM::Formats::Lab8,  CMM::Formats::LabA8,  CMM::Formats::CMYK8,  CMM::Formats::CMYKA8,
    CMM::Formats::RGB16, CMM::Formats::RGBA16, CMM::Formats::Gray16, CMM::Formats::GrayA16,
    CMM::Formats::Lab16, CMM::Formats::LabA16, CMM::Formats::CMYK16, CMM::Formats::CMYKA16,
};

// Whether both codes are in the integer grid.
bool IsStaticIntegerPair(CMMFormat in, CMMFormat out);

// The integer member for the transform's InputFormat and OutputFormat, holding
// one reference to the transform; null when the pair is not in the integer
// grid or the transform has no evaluator.
CMM::cProcessing::ptr_t CreateStaticCMMProcessing(const CMM::cXForm::ptr_t& xform);

} // namespace Ilvex::DataStorage
