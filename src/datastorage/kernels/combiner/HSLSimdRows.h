#pragma once

// The SSE2 rows of the HSL processor (the whole-pixel blend modes: hue,
// saturation, colour, luminosity, darker and lighter colour) and their
// vector-row selector Simd::HSLFn. The blend colour B of every sample comes
// precomputed in the float plane x3; the rows mix it by the frame of the
// separable rows (blend/SeparableBlendRows.h), with the same operations in
// the same order as the scalar loops, and differ from them only as those
// rows do (SeparableSimdRows.h): integers rounded to nearest with ties to
// even, the maximum wherever o < Ao fails (NaN included), the sign of a zero.
//
// simdRows_hsl<Out, X1, X2, A2>: one member for each output type and the
// types of x1 (= a1), x2 and a2, 27 per output type, each compiled in
// HSLSimdRows_{u8,u16,float}.cpp. Arguments: the block size (rows 64 samples
// apart in every plane), the invert flag (x1 and x2 complemented, B not),
// the output, x1, a1, x2, a2, x3, the clamped opacity. Width a positive
// multiple of 16; a height of 0 or less writes nothing; no alignment needed;
// ordinary stores.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/ProcessingSamples.h"

namespace Ilvex::DataStorage {

template <int Out, int X1, int X2, int A2>
void simdRows_hsl(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                  const SampleOf<X2>* x2, const SampleOf<A2>* a2, const float* x3, float opacity);

namespace Simd {

// The five-input form's hand-off: x3 between a2 and the opacity.
struct HSLFn {
    template <int Out, int X1, int X2, int A2>
    static void rows(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                     const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, const float* x3,
                     float opacity)
    {
        simdRows_hsl<Out, X1, X2, A2>(size, invert, out, x1, a1, x2, a2, x3, opacity);
    }
};

} // namespace Simd

} // namespace Ilvex::DataStorage

// The 27 members with output type O: P template void simdRows_hsl<O, ...>
// over x1, x2 and a2; P is empty for the definitions and `extern` for the
// declarations.
#define ILVEX_HSL_ROWS(P, O, A, B, M)                                                                          \
    P template void simdRows_hsl<O, A, B, M>(const ISize&, bool, SampleOf<O>*, const SampleOf<A>*,             \
                                             const SampleOf<A>*, const SampleOf<B>*, const SampleOf<M>*,       \
                                             const float*, float);
#define ILVEX_HSL_ROWS_M(P, O, A, B) ILVEX_HSL_ROWS(P, O, A, B, -1) ILVEX_HSL_ROWS(P, O, A, B, -2) ILVEX_HSL_ROWS(P, O, A, B, -3)
#define ILVEX_HSL_ROWS_B(P, O, A) ILVEX_HSL_ROWS_M(P, O, A, -1) ILVEX_HSL_ROWS_M(P, O, A, -2) ILVEX_HSL_ROWS_M(P, O, A, -3)
#define ILVEX_HSL_ROWS_OUT(P, O) ILVEX_HSL_ROWS_B(P, O, -1) ILVEX_HSL_ROWS_B(P, O, -2) ILVEX_HSL_ROWS_B(P, O, -3)

namespace Ilvex::DataStorage {
ILVEX_HSL_ROWS_OUT(extern, -1)
ILVEX_HSL_ROWS_OUT(extern, -2)
ILVEX_HSL_ROWS_OUT(extern, -3)
} // namespace Ilvex::DataStorage
