#pragma once

// SSE2 rows of the Normal blend's three per-sample paths: the bodies the
// Normal blend processors run for blocks where canUseSimd holds. Private to
// the kernels: a width that is not a positive multiple of 16 (or wider than
// 64 on more than one row) breaks the callers' contract.
//
// Each member computes bit for bit what the portable row of the same set and
// codes computes (BlendRows.h holds the arithmetic; the portable rows are the
// tests' oracle). All pointers 16-byte aligned select aligned loads,
// otherwise unaligned loads; both give the same samples. Every set makes
// ordinary stores: the compositing reads its output again at once, often in
// place, where streaming stores cost ten times the work. The uniform set
// never reads a2 (it may be null).
//
// One generic kernel for the three sets, instantiated per set and output
// type in its own unit: BlendSimdRows{1,2,3}_{u8,u16,float}.cpp.

#include "datastorage/kernels/blend/BlendRows.h"

namespace Ilvex::DataStorage {

template <int Out, int X1, int X2, int A2>
void simdRows_blend1(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                     const SampleOf<X2>* x2, const SampleOf<A2>* a2);

template <int Out, int X1, int X2, int A2>
void simdRows_blend2(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                     const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity);

template <int Out, int X1, int X2, int A2>
void simdRows_blend3(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                     const SampleOf<X2>* x2, const SampleOf<A2>* a2, float sa);

// One backdrop alpha and one layer alpha for the whole block: da and sa are
// the fractions the per-sample sets form (a1 as a fraction; a2 as one, times
// the opacity where it is not full), and Ao = (da + sa) - da sa must not be
// zero (+0.0 or -0.0). a1 and a2 are not read. The samples are the bits of
// set 2 (or 1) over planes holding those alphas in every sample: the same
// single-precision operations on the same values, with Ao and 1 - Sa formed
// once, and where Ao is exactly 1 without the division by it (exact) and its
// cap written as the minimum with 1.0 (the same choice, NaN included). A
// uniform backdrop alpha under a uniform layer alpha, the common case of a
// layer of one opacity over an opaque image, so reads two planes instead of
// four and divides nothing. Ordinary stores, as sets 1 and 2.
template <int Out, int X1, int X2>
void simdRows_blendUniformAlphas(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1,
                                 const SampleOf<X2>* x2, float da, float sa);

// The members by type codes, as the portable rows' lookups; the tests walk
// every member through these.
BlendRow1 findSimdRows_blend1(int out, int x1, int x2, int a2);
BlendRowF findSimdRows_blend2(int out, int x1, int x2, int a2);
BlendRowF findSimdRows_blend3(int out, int x1, int x2, int a2);

} // namespace Ilvex::DataStorage
