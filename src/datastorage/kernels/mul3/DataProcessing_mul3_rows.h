#pragma once

// The portable rows of the three-input multiply, one per combination of
// sample types, in plain C++ (the SSE2 rows will be simdRows_mul3). They
// compute what the SSE2 rows compute: the same working types and integer
// products as the scalar loop, with floats rounded to nearest with ties to
// even on the way to an integer (saturating). So they differ from the scalar
// loop only where a float scaled to an integer lies exactly halfway between
// two integers with an even lower one, or is the largest float below one half.
//
// Preconditions (canUseSimd): width a positive multiple of 16. Rows lie 64
// samples apart in every buffer. Each group of 16 samples reads all its
// inputs before it writes, so the output may be the memory of an input of
// its own type.

#include "datastorage/kernels/mul3/DataProcessing_mul3_math.h"
#include "datastorage/base/Rect.h"

namespace Ilvex::DataStorage {

template <int Out, int In1, int In2, int In3>
void portableRows_mul3(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1, const SampleOf<In2>* in2,
                       const SampleOf<In3>* in3)
{
    constexpr int Step = 16;
    constexpr int Pitch = 64;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; x += Step) {
            SampleOf<Out> group[Step];
            for (int i = 0; i < Step; ++i)
                group[i] = Mul3Detail::sample<Out, In1, In2, In3, Mul3Detail::Rounding::Nearest>(
                    in1[x + i], in2[x + i], in3[x + i]);
            for (int i = 0; i < Step; ++i)
                out[x + i] = group[i];
        }
        out += Pitch;
        in1 += Pitch;
        in2 += Pitch;
        in3 += Pitch;
    }
}

} // namespace Ilvex::DataStorage
