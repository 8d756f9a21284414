#pragma once

// The SSE2 rows of the soft-light family and its vector-row selector
// Simd::SoftLightFn: simdRows_soft_light<Out, X1, X2, A2>, 27 members per
// output type, each compiled in SoftLightSimdRows_{u8,u16,float}.cpp; the
// extern template lines keep every other unit from compiling them again.
// Arguments and contract as for the other separable rows
// (SeparableSimdRows.h).

#include "datastorage/kernels/combiner/SeparableSimdRows.h"

namespace Ilvex::DataStorage {

template <int Out, int X1, int X2, int A2>
void simdRows_soft_light(const ISize& size, bool invert, SampleOf<Out>* out, const SampleOf<X1>* x1,
                         const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

namespace Simd {
ILVEX_SEPARABLE_SIMD_FN(SoftLightFn, simdRows_soft_light)
} // namespace Simd

ILVEX_SEPARABLE_ROWS_ALL(extern, simdRows_soft_light)

} // namespace Ilvex::DataStorage
