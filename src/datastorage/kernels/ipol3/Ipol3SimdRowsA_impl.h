#pragma once

// SSE2 rows of the interpolation by a per-sample mask at full opacity: one
// generic step over the sample types, instantiated per output type in
// Ipol3SimdRowsA_u8.cpp, _u16.cpp and _float.cpp. Include only there.
//
// The working type follows from in1 and in2 alone (ipol3PairType); the mask
// is converted into it like the colours, the two colours are interpolated
// there and the result is converted to the output type. Every conversion and
// the interpolation are the blocks of SimdSampleBlocks.h, so each member
// computes what the portable row of the same codes computes, bit for bit.

#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"

#include "datastorage/processing/SimdSampleBlocks.h"

namespace Ilvex::DataStorage {

namespace Ipol3SimdA {

using namespace SimdBlocks;

template <int Out, int In1, int In2, int Mask>
struct Kernel {
    using OutT = SampleOf<Out>;
    using W = SampleOf<ipol3PairType(In1, In2)>;

    // All three inputs are loaded and converted before the output is
    // written, so an output aliasing an input of its type is safe.
    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(OutT* o, const SampleOf<In1>* a, const SampleOf<In2>* b,
                                 const SampleOf<Mask>* m) const
    {
        const Block<W> x = convert<W>(load16<Aligned>(a));
        const Block<W> y = convert<W>(load16<Aligned>(b));
        const Block<W> t = convert<W>(load16<Aligned>(m));
        store16<Aligned>(o, convert<OutT>(lerp(x, y, t)));
    }
};

} // namespace Ipol3SimdA

template <int Out, int In1, int In2, int Mask>
void simdRows_ipol3A(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1, const SampleOf<In2>* in2,
                     const SampleOf<Mask>* mask)
{
    SimdBlocks::runRows(Ipol3SimdA::Kernel<Out, In1, In2, Mask>{}, size, SimdBlocks::Step, out, in1, in2, mask);
}

} // namespace Ilvex::DataStorage

// The 27 members of one output type: P template void simdRows_ipol3A<O, ...>
// over every combination of in1, in2 and mask; P is empty for the
// definitions and `extern` where a unit only refers to another unit's members.
#define ILVEX_IPOL3A_SIMD(P, O, A, B, M)                                                                     \
    P template void simdRows_ipol3A<O, A, B, M>(const ISize&, SampleOf<O>*, const SampleOf<A>*,              \
                                                const SampleOf<B>*, const SampleOf<M>*);
#define ILVEX_IPOL3A_SIMD_M(P, O, A, B)                                                                      \
    ILVEX_IPOL3A_SIMD(P, O, A, B, -1) ILVEX_IPOL3A_SIMD(P, O, A, B, -2) ILVEX_IPOL3A_SIMD(P, O, A, B, -3)
#define ILVEX_IPOL3A_SIMD_B(P, O, A)                                                                         \
    ILVEX_IPOL3A_SIMD_M(P, O, A, -1) ILVEX_IPOL3A_SIMD_M(P, O, A, -2) ILVEX_IPOL3A_SIMD_M(P, O, A, -3)
#define ILVEX_IPOL3A_SIMD_OUT(P, O) ILVEX_IPOL3A_SIMD_B(P, O, -1) ILVEX_IPOL3A_SIMD_B(P, O, -2) ILVEX_IPOL3A_SIMD_B(P, O, -3)
