#pragma once

// The SSE2 rows of the separable blend families that have them, and their
// vector-row selectors: a family's processor names Simd::LightenFn (or
// ScreenFn, ...) as its SimdFn, and its process4 hands a block whose width
// is a multiple of 16 to SimdFn::rows when the processor has SSE2.
//
// simdRows_<mode><Out, X1, X2, A2>: one member for each output type and the
// types of x1 (= a1), x2 and a2, 27 per output type, each compiled in the
// family's rows unit of that output type (<Mode>SimdRows_{u8,u16,float}.cpp;
// Linear Light, Vivid Light, Pin Light and Hard Mix share LightSimdRows_*);
// the extern template lines below keep every other unit from compiling them
// again. Arguments: the block size (rows 64 samples apart in every plane),
// the invert flag, the output, x1, a1, x2, a2, the clamped opacity. Width a
// positive multiple of 16; a height of 0 or less writes nothing; no
// alignment needed; ordinary stores (the composite is read again at once).
//
// The rows compute the frame of the scalar loops with the same operations in
// the same order, and differ from them only in: integers rounded to nearest
// with ties to even (the loops round halves up), the maximum wherever o < Ao
// fails (NaN included), the sign of a zero, and the family's own tie rules
// (SeparableSimdRows_impl.h).

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/ProcessingSamples.h"

namespace Ilvex::DataStorage {

template <int Out, int X1, int X2, int A2>
void simdRows_lighten(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                      const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_screen(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                     const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_darken(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                     const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_overlay(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                      const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_hard_light(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                         const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_multiply(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                       const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_color_burn(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                         const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_color_dodge(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                          const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_plus(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                   const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_subtract(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                       const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_divide(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                     const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_difference(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                         const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_exclusion(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                        const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_linear_light(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                           const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_vivid_light(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                          const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_pin_light(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                        const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_hard_mix(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                       const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

namespace Simd {

// The hand-off every vector-row selector offers: size first, opacity last.
#define ILVEX_SEPARABLE_SIMD_FN(Name, rowsName)                                                             \
    struct Name {                                                                                           \
        template <int Out, int X1, int X2, int A2>                                                          \
        static void rows(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,       \
                         const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2,            \
                         float opacity)                                                                     \
        {                                                                                                   \
            rowsName<Out, X1, X2, A2>(size, invert, out, x1, a1, x2, a2, opacity);                          \
        }                                                                                                   \
    };

ILVEX_SEPARABLE_SIMD_FN(LightenFn, simdRows_lighten)
ILVEX_SEPARABLE_SIMD_FN(ScreenFn, simdRows_screen)
ILVEX_SEPARABLE_SIMD_FN(DarkenFn, simdRows_darken)
ILVEX_SEPARABLE_SIMD_FN(OverlayFn, simdRows_overlay)
ILVEX_SEPARABLE_SIMD_FN(HardLightFn, simdRows_hard_light)
ILVEX_SEPARABLE_SIMD_FN(MultiplyFn, simdRows_multiply)
ILVEX_SEPARABLE_SIMD_FN(ColorBurnFn, simdRows_color_burn)
ILVEX_SEPARABLE_SIMD_FN(ColorDodgeFn, simdRows_color_dodge)
ILVEX_SEPARABLE_SIMD_FN(PlusFn, simdRows_plus)
ILVEX_SEPARABLE_SIMD_FN(SubtractFn, simdRows_subtract)
ILVEX_SEPARABLE_SIMD_FN(DivideFn, simdRows_divide)
ILVEX_SEPARABLE_SIMD_FN(DifferenceFn, simdRows_difference)
ILVEX_SEPARABLE_SIMD_FN(ExclusionFn, simdRows_exclusion)
ILVEX_SEPARABLE_SIMD_FN(LinearLightFn, simdRows_linear_light)
ILVEX_SEPARABLE_SIMD_FN(VividLightFn, simdRows_vivid_light)
ILVEX_SEPARABLE_SIMD_FN(PinLightFn, simdRows_pin_light)
ILVEX_SEPARABLE_SIMD_FN(HardMixFn, simdRows_hard_mix)

} // namespace Simd

} // namespace Ilvex::DataStorage

// The 27 members of one rows family F (simdRows_lighten, ...) with output
// type O: P template void F<O, ...> over x1, x2 and a2; P is empty for the
// definitions and `extern` for the declarations.
#define ILVEX_SEPARABLE_ROWS(P, F, O, A, B, M)                                                              \
    P template void F<O, A, B, M>(const ISize&, bool, SampleOf<O>*, const SampleOf<A>*, const SampleOf<A>*, \
                                  const SampleOf<B>*, const SampleOf<M>*, float);
#define ILVEX_SEPARABLE_ROWS_M(P, F, O, A, B)                                                               \
    ILVEX_SEPARABLE_ROWS(P, F, O, A, B, -1) ILVEX_SEPARABLE_ROWS(P, F, O, A, B, -2)                         \
    ILVEX_SEPARABLE_ROWS(P, F, O, A, B, -3)
#define ILVEX_SEPARABLE_ROWS_B(P, F, O, A)                                                                  \
    ILVEX_SEPARABLE_ROWS_M(P, F, O, A, -1) ILVEX_SEPARABLE_ROWS_M(P, F, O, A, -2)                           \
    ILVEX_SEPARABLE_ROWS_M(P, F, O, A, -3)
#define ILVEX_SEPARABLE_ROWS_OUT(P, F, O)                                                                   \
    ILVEX_SEPARABLE_ROWS_B(P, F, O, -1) ILVEX_SEPARABLE_ROWS_B(P, F, O, -2) ILVEX_SEPARABLE_ROWS_B(P, F, O, -3)
#define ILVEX_SEPARABLE_ROWS_ALL(P, F)                                                                      \
    ILVEX_SEPARABLE_ROWS_OUT(P, F, -1) ILVEX_SEPARABLE_ROWS_OUT(P, F, -2) ILVEX_SEPARABLE_ROWS_OUT(P, F, -3)

namespace Ilvex::DataStorage {
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_lighten)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_screen)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_darken)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_overlay)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_hard_light)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_multiply)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_color_burn)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_color_dodge)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_plus)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_subtract)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_divide)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_difference)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_exclusion)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_linear_light)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_vivid_light)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_pin_light)
ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_hard_mix)
} // namespace Ilvex::DataStorage
