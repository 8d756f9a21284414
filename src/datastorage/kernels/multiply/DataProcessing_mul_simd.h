#pragma once

// The SSE2 row routines of multiply and inverse multiply, one per family and
// combination of sample types (each -1, -2 or -3), defined and instantiated
// in DataProcessing_mul_simd.cpp.
//
// A routine computes width x height samples of a block whose rows lie 64
// samples apart in all three buffers, 16 samples a step, with the same
// working scales and integer formulas as the process step's scalar loop. It
// differs from that loop only where a float becomes an integer: it rounds to
// nearest with ties to even (the loop adds 0.5 and truncates; both saturate),
// complements a float second input after quantising it (inverse multiply on
// an integer scale, so a NaN counts as 0 before the complement and gives
// full scale, where the loop's complement stays NaN and gives 0), and keeps a
// -0.0 float product.
//
// Preconditions (canUseSimd): SSE2 present, width a positive multiple of 16,
// and width <= 64 unless height is 1. All pointers 16-byte aligned select
// aligned loads and streaming stores, fenced before returning; otherwise
// unaligned loads and ordinary stores. Both give the same samples.

#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/Rect.h"

namespace Ilvex::DataStorage {

template <int Out, int In1, int In2>
void simdRows_mul(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1, const SampleOf<In2>* in2);

template <int Out, int In1, int In2>
void simdRows_invert_mul(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1,
                         const SampleOf<In2>* in2);

} // namespace Ilvex::DataStorage
