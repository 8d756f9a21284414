/*
 * Declares the decoders as free functions with one common signature, so the same argument list
 * fits whichever is chosen. The layout comes in as const, while the stream, the read state and the
 * plane can be changed by a call.
 */
#pragma once

// One direct decoder per sample depth, each the frame of
// TiffDirectFrame_impl.h with its depth policy. ReadTiffDirect chooses
// among them; the instantiations are spread over several units.

#include "document/fileformat/tiff/TiffDirect.h"

namespace Ilvex::Document::FileFormat {

// The semicolon belongs to the macro body, so the lines that use it carry none.
#define ILVEX_TIFF_DIRECT_MEMBER(name)                                                                          \
    void name(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model, \
              DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress);

// DecodeDirectory accepts 1 to 64 bits, but this list has gaps: 20 bits, for instance, has no
// entry. From 16 bits up the width alone does not choose, as Int and Float share it.
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled1)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled2)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled3)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled4)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled5)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled6)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled7)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled8)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled9)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled10)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled11)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled12)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled13)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled14)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled15)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled16Int)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled16Float)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled24Int)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled24Float)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled32Int)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled32Float)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled64Int)
ILVEX_TIFF_DIRECT_MEMBER(ReadScaled64Float)

#undef ILVEX_TIFF_DIRECT_MEMBER

} // namespace Ilvex::Document::FileFormat
