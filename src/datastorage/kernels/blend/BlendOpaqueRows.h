#pragma once

// Rows of the 8-bit Normal blend over an opaque backdrop (a1 255 in every
// sample) with one layer alpha Sa for the whole block: x1, x2 and the output
// 8-bit. They give the bits of the single-precision rows (BlendSimdRows.h)
// with integer arithmetic, which is what makes a half-transparent layer over
// an opaque image as cheap as an interpolation.
//
// Why they agree. With a1 = 1.0 the rows compute, each operation rounded to
// single precision, Ao = (1 + Sa) - Sa and q = ((1 - Sa) x1n + x2n Sa) / Ao
// (x1n = x1 R255), and store q 255 rounded to nearest. Seven roundings of at
// most 2^-24 relative each and |Ao - 1| <= 2^-23 keep q 255 within 1.4e-4 of
// v = x1 + d Sa (d = x2 - x1, Sa the float as it is). Where no d in
// -255..255 puts the fraction of d Sa within 2^-12 of one half, v rounds the
// same way as q 255 does, so the sample is x1 + round(d Sa), and round(d Sa)
// is (d S + 2^20) >> 21 with S = Sa 2^21 rounded, checked for every d when
// the factor is made. Sa = a2 / 255 (any 8-bit layer alpha at full opacity)
// is never that close to a half; other values may be, and then the block
// takes the float rows.

#include "datastorage/base/Rect.h"

#include <cstdint>

namespace Ilvex::DataStorage {

// The factor of one Sa: S as the pair of 16-bit multipliers (2 (S >> 8),
// S & 255) of one 32-bit lane.
struct OpaqueLerp8 {
    std::int32_t pair = 0;
};

// Whether the rows above give the float rows' bits for this Sa (the layer
// alpha of the block as the float rows form it: the fraction, times the
// opacity where it is not full); fills k when they do.
bool prepareOpaqueLerp8(float sa, OpaqueLerp8& k);

// out = x1 + round((x2 - x1) Sa) over a block of the rows' contract (width a
// positive multiple of 16, rows 64 samples apart). Needs SSE2.
void simdRows_blendOpaque8(const ISize& size, std::uint8_t* out, const std::uint8_t* x1, const std::uint8_t* x2,
                           const OpaqueLerp8& k);

} // namespace Ilvex::DataStorage
