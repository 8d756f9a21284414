#pragma once

// Row routines of the Normal blend's three per-sample paths, in plain C++.
// They compute what the SSE2 rows of the same sets compute (round to nearest
// with ties to even, the quotient capped at full scale) and serve both as the
// vector branch of the Normal blend processors until those rows exist and as
// the tests' oracle for them.
//
// Three sets, one member per type combination (codes -1 u8, -2 u16,
// -3 float; a1 always has x1's type), 81 members each:
//
//   portableRows_blend1<out, x1, x2, a2>: full opacity, Sa = a2 per sample.
//   portableRows_blend2<out, x1, x2, a2>: general, Sa = a2 x opacity per
//     sample (the raw opacity as the processor was given it).
//   portableRows_blend3<out, x1, x2, a2>: uniform layer alpha, one Sa for
//     the whole block; a2 is not read.
//
// Loop: nothing when size.height <= 0; a row whose width is <= 0 is left
// alone; otherwise groups of 16 samples at offsets 0, 16, ... while below the
// width (callers pass a multiple of 16), and after each row every pointer
// advances by 64 of its own samples. Pointers need no particular alignment.
// The uniform set never touches a2 (it may be null).
//
// Arithmetic, per sample, in single precision with each operation rounded as
// written: every input becomes a fraction (an integer times the float
// nearest 1/255 or 1/65535, a float as stored); Ao = (a1 + Sa) - a1 Sa. A
// sample whose Ao is zero (+0.0 or -0.0) takes x1 in the output type (a byte
// times 257, a 16-bit sample (v + 127) / 257, an integer as a fraction, a
// float converted as below or kept bit for bit). Elsewhere the value is
// num / Ao with num = (1 - Sa) (a1 x1) + x2 Sa where num < Ao, else 1.0
// (so NaN gives full scale). Conversions to 8 or 16 bits scale, saturate
// (NaN and values below 0 give 0, above full scale full scale) and round to
// nearest with ties to even; float output has no lower limit.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/ProcessingSamples.h"

namespace Ilvex::DataStorage {

constexpr bool isBlendRowCode(int c)
{
    return c == ChannelType_UInt8 || c == ChannelType_UInt16 || c == ChannelType_Float;
}

template <int Out, int X1, int X2, int A2>
void portableRows_blend1(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                         const SampleOf<X2>* x2, const SampleOf<A2>* a2);

template <int Out, int X1, int X2, int A2>
void portableRows_blend2(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                         const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void portableRows_blend3(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                         const SampleOf<X2>* x2, const SampleOf<A2>* a2, float sa);

// The members by type codes, for callers that hold the codes at run time.
// Pointers are untyped; each must address samples of its code's type. Null
// for a code outside -1..-3.
using BlendRow1 = void (*)(const ISize& size, void* out, const void* x1, const void* a1, const void* x2,
                           const void* a2);
using BlendRowF = void (*)(const ISize& size, void* out, const void* x1, const void* a1, const void* x2,
                           const void* a2, float value);

BlendRow1 findPortableRows_blend1(int out, int x1, int x2, int a2);
BlendRowF findPortableRows_blend2(int out, int x1, int x2, int a2);
BlendRowF findPortableRows_blend3(int out, int x1, int x2, int a2);

} // namespace Ilvex::DataStorage
