#pragma once

// SSE2 rows of the three-input multiply, the body the three-input multiply
// processors run for blocks where canUseSimd holds. Private to the kernels
// (the width contract of canUseSimd). Each member computes bit for bit what
// portableRows_mul3 of the same codes computes (DataProcessing_mul3_rows.h;
// the tests' oracle). All pointers 16-byte aligned select aligned loads and
// streaming stores, fenced before returning; otherwise unaligned loads and
// ordinary stores.
//
// One generic kernel over the three working domains, instantiated per output
// type in its own unit: Mul3SimdRows_{u8,u16,float}.cpp.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/ProcessingSamples.h"

namespace Ilvex::DataStorage {

template <int Out, int In1, int In2, int In3>
void simdRows_mul3(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1, const SampleOf<In2>* in2,
                   const SampleOf<In3>* in3);

// The members by type codes (null for a code outside -1..-3).
using Mul3Row = void (*)(const ISize& size, void* out, const void* in1, const void* in2, const void* in3);
Mul3Row findSimdRows_mul3(int out, int in1, int in2, int in3);

} // namespace Ilvex::DataStorage
