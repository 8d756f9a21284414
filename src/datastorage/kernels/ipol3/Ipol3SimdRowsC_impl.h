#pragma once

// The SSE2 kernel of the rows by mask times opacity, shared by the three
// units that instantiate it (one per output type). Everything is computed in
// the opacity unit W of in1, in2 and mask, as in the portable rows: the three
// inputs are brought into W, t = mask * opacity rounded in W, then the
// interpolation of in1 and in2 by t, then the result brought to the output
// type. On the 16-bit scale the products are assembled in 32-bit lanes from
// the low and high halves of the 16 x 16-bit multiplies, even and odd samples
// apart, and divided by 65535 with shifts and adds (see SimdSampleBlocks.h).

#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"

#include "datastorage/processing/SimdSampleBlocks.h"

namespace Ilvex::DataStorage {

namespace Ipol3SimdC {

using namespace SimdBlocks;

// The opacity broadcast once per call in its unit; only the low 8 or 16 bits
// of an integer opacity count.
template <typename W>
ILVEX_SIMD_INLINE Block<W> opacityBlock(unsigned opacity)
{
    if constexpr (std::is_same_v<W, uint8_t>)
        return factorU8(opacity);
    else
        return factorU16(opacity);
}

ILVEX_SIMD_INLINE F32x16 opacityBlock(float opacity)
{
    const __m128 v = _mm_set1_ps(opacity);
    return {{v, v, v, v}};
}

template <int Out, int In1, int In2, int Mask>
struct Kernel {
    using OutT = SampleOf<Out>;
    using W = SampleOf<ipol3OpacityUnit(In1, In2, Mask)>;

    Block<W> opacity;

    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(OutT* o, const SampleOf<In1>* a, const SampleOf<In2>* b,
                                 const SampleOf<Mask>* m) const
    {
        const Block<W> t = product(convert<W>(load16<Aligned>(m)), opacity);
        const Block<W> r = lerp(convert<W>(load16<Aligned>(a)), convert<W>(load16<Aligned>(b)), t);
        store16<Aligned>(o, convert<OutT>(r));
    }
};

} // namespace Ipol3SimdC

template <int Out, int In1, int In2, int Mask>
    requires(ipol3OpacityUnit(In1, In2, Mask) != ChannelType_Float)
void simdRows_ipol3C(const ISize& size, unsigned opacity, SampleOf<Out>* out, const SampleOf<In1>* in1,
                     const SampleOf<In2>* in2, const SampleOf<Mask>* mask)
{
    using K = Ipol3SimdC::Kernel<Out, In1, In2, Mask>;
    SimdBlocks::runRows(K{Ipol3SimdC::opacityBlock<typename K::W>(opacity)}, size, SimdBlocks::Step, out, in1, in2, mask);
}

template <int Out, int In1, int In2, int Mask>
    requires(ipol3OpacityUnit(In1, In2, Mask) == ChannelType_Float)
void simdRows_ipol3C(const ISize& size, SampleOf<Out>* out, const float* in1, const float* in2, const float* mask,
                     float opacity)
{
    using K = Ipol3SimdC::Kernel<Out, In1, In2, Mask>;
    SimdBlocks::runRows(K{Ipol3SimdC::opacityBlock(opacity)}, size, SimdBlocks::Step, out, in1, in2, mask);
}

} // namespace Ilvex::DataStorage

// The 27 members of one output type O, each as KW (`template` to
// instantiate, `extern template` to refer to a member instantiated in
// another unit).
#define ILVEX_IPOL3C_SIMD_INT(KW, O, A, B, M)                                                                 \
    KW void simdRows_ipol3C<O, A, B, M>(const ISize&, unsigned, SampleOf<O>*, const SampleOf<A>*,           \
                                        const SampleOf<B>*, const SampleOf<M>*);
#define ILVEX_IPOL3C_SIMD_INT_MASKS(KW, O, A, B)                                                              \
    ILVEX_IPOL3C_SIMD_INT(KW, O, A, B, -1) ILVEX_IPOL3C_SIMD_INT(KW, O, A, B, -2)
#define ILVEX_IPOL3C_SIMD_PAIRS(KW, O, A)                                                                     \
    ILVEX_IPOL3C_SIMD_INT_MASKS(KW, O, A, -1) ILVEX_IPOL3C_SIMD_INT_MASKS(KW, O, A, -2)                       \
    ILVEX_IPOL3C_SIMD_INT_MASKS(KW, O, A, -3)
// A float mask with an integer unit: every input pair but float and float.
#define ILVEX_IPOL3C_SIMD_FLOAT_MASK(KW, O)                                                                   \
    ILVEX_IPOL3C_SIMD_INT(KW, O, -1, -1, -3) ILVEX_IPOL3C_SIMD_INT(KW, O, -1, -2, -3)                         \
    ILVEX_IPOL3C_SIMD_INT(KW, O, -1, -3, -3) ILVEX_IPOL3C_SIMD_INT(KW, O, -2, -1, -3)                         \
    ILVEX_IPOL3C_SIMD_INT(KW, O, -2, -2, -3) ILVEX_IPOL3C_SIMD_INT(KW, O, -2, -3, -3)                         \
    ILVEX_IPOL3C_SIMD_INT(KW, O, -3, -1, -3) ILVEX_IPOL3C_SIMD_INT(KW, O, -3, -2, -3)
#define ILVEX_IPOL3C_SIMD_FLOAT(KW, O)                                                                        \
    KW void simdRows_ipol3C<O, -3, -3, -3>(const ISize&, SampleOf<O>*, const float*, const float*,          \
                                           const float*, float);
#define ILVEX_IPOL3C_SIMD_MEMBERS(KW, O)                                                                      \
    ILVEX_IPOL3C_SIMD_PAIRS(KW, O, -1) ILVEX_IPOL3C_SIMD_PAIRS(KW, O, -2) ILVEX_IPOL3C_SIMD_PAIRS(KW, O, -3)  \
    ILVEX_IPOL3C_SIMD_FLOAT_MASK(KW, O) ILVEX_IPOL3C_SIMD_FLOAT(KW, O)
