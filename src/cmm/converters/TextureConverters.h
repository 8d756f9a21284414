#pragma once

// Converters from texture-tile pixels of the program's layouts into the two
// 8-bit layouts the GPU view uploads, converted on the way to the monitor
// profile by the transform they hold.
//
// They are members of tDefCMMProcessing (StaticConverters.h) and run its
// loop unchanged: widen the input samples into the working pixel by the
// common sample rules (ConverterRules.h; float samples as the float grid
// widens them), run the transform, carry the extra (alpha) word around it,
// narrow every output word to a byte by (w + 127) / 257 and store the bytes
// blue, green, red (and the extra byte).
//
// Every input with one extra channel goes into BGRA8, every input without
// one into BGR8:
//   into BGRA8: RGBA, LabA, GrayA, CMYKA in 8 bits, 16 bits and float, and
//               BGRA8 itself (a palette converted in place);
//   into BGR8:  RGB, Lab, Gray, CMYK in 8 bits, 16 bits and float.
// Only the GPU view's texture grid builds them (through its own factory);
// the conversion entry never hands them out.

#include "cmm/transform/Processing.h"

namespace Ilvex::DataStorage {

// The texture layouts: bytes blue, green, red, alpha (the memory layout of a
// 32-bit ARGB word on a little-endian machine), and bytes blue, green, red.
inline constexpr CMMFormat TextureBGRA8 = CMM::Formats::BGRA8; // 396441
inline constexpr CMMFormat TextureBGR8 = CMM::Formats::BGR8;   // 394265

// The input codes of the members into BGRA8, in table order.
inline constexpr CMMFormat TextureInputsBGRA8[13] = {
    CMM::Formats::RGBA8,  CMM::Formats::LabA8,  CMM::Formats::GrayA8,  CMM::Formats::CMYKA8,
    CMM::Formats::RGBA16, CMM::Formats::LabA16, CMM::Formats::GrayA16, CMM::Formats::CMYKA16,
    CMM::Formats::RGBAF,  CMM::Formats::LabAF,  CMM::Formats::GrayAF,  CMM::Formats::CMYKAF,
    CMM::Formats::BGRA8,
};

// The input codes of the members into BGR8, in table order.
inline constexpr CMMFormat TextureInputsBGR8[12] = {
    CMM::Formats::RGB8,  CMM::Formats::Lab8,  CMM::Formats::Gray8,  CMM::Formats::CMYK8,
    CMM::Formats::RGB16, CMM::Formats::Lab16, CMM::Formats::Gray16, CMM::Formats::CMYK16,
    CMM::Formats::RGBF,  CMM::Formats::LabF,  CMM::Formats::GrayF,  CMM::Formats::CMYKF,
};

// Whether a texture-tile member converts the code `in` into the code `out`.
bool IsTexturePair(CMMFormat in, CMMFormat out);

// The texture-tile member for the transform's InputFormat and OutputFormat,
// holding one reference to the transform; null for a null transform, one
// without evaluator, or a pair that no member converts. Both codes must
// match a member exactly: a member reads and writes exactly its own
// layouts, so any other code would make it read or write pixels of the
// wrong size or order.
CMM::cProcessing::ptr_t CreateTextureTileProcessing(const CMM::cXForm::ptr_t& xform);

} // namespace Ilvex::DataStorage
