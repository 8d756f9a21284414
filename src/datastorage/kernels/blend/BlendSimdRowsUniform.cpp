// SSE2 Normal blend rows of one backdrop alpha and one layer alpha for the
// whole block (BlendSimdRows.h): the walker's numerator and quotient on x1
// and x2 alone, every member of the 27 type combinations.

#include "datastorage/kernels/blend/BlendSimdRows_impl.h"

namespace Ilvex::DataStorage {

namespace {

using namespace SimdBlocks;

// AoIsOne: Ao is exactly 1.0, so num / Ao is num and the cap "num < Ao ?
// num / Ao : 1.0" is _mm_min_ps(num, 1.0) (its second operand where either
// is NaN or the first is not below).
template <int Out, int X1, int X2, bool AoIsOne>
struct UniformAlphasKernel {
    using OutT = SampleOf<Out>;
    using X1T = SampleOf<X1>;
    using X2T = SampleOf<X2>;

    __m128 da, sa, t, ao;

    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(OutT* o, const X1T* x1, const X2T* x2) const
    {
        const F32x16 x1n = convert<float>(load16<Aligned>(x1));
        const F32x16 x2n = convert<float>(load16<Aligned>(x2));
        const __m128 one = _mm_set1_ps(1.0f);
        F32x16 q;
        ILVEX_UNROLL_BLOCK
        for (int k = 0; k < 4; ++k) {
            const __m128 num = BlendSimd::NormalLane{}(
                SeparableRows::Quarter{da, sa, t, x1n.v[k], x2n.v[k], _mm_setzero_ps()});
            if constexpr (AoIsOne) {
                q.v[k] = _mm_min_ps(num, one);
            } else {
                const __m128 below = _mm_cmplt_ps(num, ao);
                if (_mm_movemask_ps(below) == 0)
                    q.v[k] = one;
                else
                    q.v[k] = SeparableRows::select(below, _mm_div_ps(num, ao), one);
            }
        }
        store16<Aligned>(o, convert<OutT>(q));
    }
};

} // namespace

template <int Out, int X1, int X2>
void simdRows_blendUniformAlphas(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1,
                                 const SampleOf<X2>* x2, float da, float sa)
{
    // As the walker forms them, one operation each.
    const float ao = (da + sa) - da * sa;
    const float t = 1.0f - sa;
    const __m128 vda = _mm_set1_ps(da), vsa = _mm_set1_ps(sa), vt = _mm_set1_ps(t), vao = _mm_set1_ps(ao);
    if (ao == 1.0f)
        runRows<RowStores::Ordinary>(UniformAlphasKernel<Out, X1, X2, true>{vda, vsa, vt, vao}, size, Step, out, x1,
                                     x2);
    else
        runRows<RowStores::Ordinary>(UniformAlphasKernel<Out, X1, X2, false>{vda, vsa, vt, vao}, size, Step, out,
                                     x1, x2);
}

#define ILVEX_BLEND_UNIFORM(O, A, B)                                                                      \
    template void simdRows_blendUniformAlphas<O, A, B>(const ISize&, SampleOf<O>*, const SampleOf<A>*,      \
                                                       const SampleOf<B>*, float, float);
#define ILVEX_BLEND_UNIFORM_B(O, A) ILVEX_BLEND_UNIFORM(O, A, -1) ILVEX_BLEND_UNIFORM(O, A, -2) ILVEX_BLEND_UNIFORM(O, A, -3)
#define ILVEX_BLEND_UNIFORM_OUT(O) ILVEX_BLEND_UNIFORM_B(O, -1) ILVEX_BLEND_UNIFORM_B(O, -2) ILVEX_BLEND_UNIFORM_B(O, -3)

ILVEX_BLEND_UNIFORM_OUT(-1)
ILVEX_BLEND_UNIFORM_OUT(-2)
ILVEX_BLEND_UNIFORM_OUT(-3)

} // namespace Ilvex::DataStorage
