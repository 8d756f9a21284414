#pragma once

// The SSE2 row routines of alpha blend, defined and instantiated in
// DataProcessing_alpha_blend_simd.cpp:
//
//   simdRows_alpha_blend_unionOpacity<Out, A1, A2>  out = a1 + a2 op - a1 a2 op
//   simdRows_alpha_blend_union<Out, A1, A2>         out = a1 + a2 - a1 a2
//   simdRows_alpha_blend_uniformFirst<Out, A2>      either union with a1 one value
//                                                   (`first`, a fraction): only a2 is read
//   simdRows_alpha_blend_uniformSecond<Out, A1>     either union with a2 (op) one value
//                                                   (`second`, a fraction): only a1 is read
//
// The rows of one value give the bits of the rows of two inputs on a block
// whose samples of that input all hold the value (as a fraction: the scalar
// conversion of it, which the vector one equals; `second` formed as the
// scalar product a2 x op, or a2 alone for the union without opacity).
//
// The union rows compute in single precision, one rounded operation at a
// time in the order g = f2 op, t = f1 + g, p = f1 g, u = t - p (f1, f2 the
// alphas as fractions: 8-bit x R255, 16-bit x R65535).
//
// Against the process step's scalar loop: floats become integers by rounding
// to nearest with ties to even (the loop adds 0.5 and truncates; both
// saturate), and negative zero is stored as it is.
//
// Preconditions (canUseSimd): SSE2 present, width a positive multiple of 16,
// and width <= 64 unless height is 1. All pointers 16-byte aligned select
// aligned loads and streaming stores, fenced before returning; otherwise
// unaligned loads and ordinary stores. Both give the same samples.

#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/Rect.h"

namespace Ilvex::DataStorage {

template <int Out, int A1, int A2>
void simdRows_alpha_blend_unionOpacity(const ISize& size, SampleOf<Out>* out, const SampleOf<A1>* a1,
                                       const SampleOf<A2>* a2, float opacity);

template <int Out, int A1, int A2>
void simdRows_alpha_blend_union(const ISize& size, SampleOf<Out>* out, const SampleOf<A1>* a1,
                                const SampleOf<A2>* a2);

template <int Out, int A2>
void simdRows_alpha_blend_uniformFirst(const ISize& size, SampleOf<Out>* out, float first, const SampleOf<A2>* a2,
                                       float opacity, bool withOpacity);

template <int Out, int A1>
void simdRows_alpha_blend_uniformSecond(const ISize& size, SampleOf<Out>* out, const SampleOf<A1>* a1, float second);

} // namespace Ilvex::DataStorage
