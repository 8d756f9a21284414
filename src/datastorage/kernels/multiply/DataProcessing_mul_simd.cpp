// SSE2 rows of multiply and inverse multiply. One generic step per family and
// combination; the working scale follows from the two input types as in the
// scalar loop (8-bit when both are 8-bit or one is 8-bit and the other float,
// 16-bit when either is 16-bit, float when both are float).

#include "datastorage/kernels/multiply/DataProcessing_mul_simd.h"

#include "datastorage/processing/SimdSampleBlocks.h"

namespace Ilvex::DataStorage {

namespace {

using namespace SimdBlocks;

template <int In1, int In2>
using WorkingSample = std::conditional_t<
    In1 == ChannelType_Float && In2 == ChannelType_Float, float,
    std::conditional_t<In1 == ChannelType_UInt16 || In2 == ChannelType_UInt16, uint16_t, uint8_t>>;

template <bool Invert, int Out, int In1, int In2>
struct MulKernel {
    using OutT = SampleOf<Out>;
    using W = WorkingSample<In1, In2>;

    template <bool Aligned>
    ILVEX_SIMD_INLINE void apply(OutT* o, const SampleOf<In1>* a, const SampleOf<In2>* b) const
    {
        const Block<W> x = convert<W>(load16<Aligned>(a));
        Block<W> y;
        if constexpr (!Invert) {
            y = convert<W>(load16<Aligned>(b));
        } else if constexpr (std::is_same_v<W, float>) {
            y = complement(load16<Aligned>(b)); // single(1.0 - y)
        } else {
            // On an integer scale the complement follows the conversion:
            // (255 - y) * 257 = 65535 - 257 y, and a float y is quantised
            // first, then every bit of its lane inverted.
            y = complement(convert<W>(load16<Aligned>(b)));
        }
        store16<Aligned>(o, convert<OutT>(product(x, y)));
    }
};

} // namespace

template <int Out, int In1, int In2>
void simdRows_mul(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1, const SampleOf<In2>* in2)
{
    runRows(MulKernel<false, Out, In1, In2>{}, size, Step, out, in1, in2);
}

template <int Out, int In1, int In2>
void simdRows_invert_mul(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1,
                         const SampleOf<In2>* in2)
{
    runRows(MulKernel<true, Out, In1, In2>{}, size, Step, out, in1, in2);
}

#define ILVEX_MUL_ROWS(O, A, B)                                                                              \
    template void simdRows_mul<O, A, B>(const ISize&, SampleOf<O>*, const SampleOf<A>*, const SampleOf<B>*); \
    template void simdRows_invert_mul<O, A, B>(const ISize&, SampleOf<O>*, const SampleOf<A>*,               \
                                               const SampleOf<B>*);
#define ILVEX_MUL_ROWS_IN2(O, A) ILVEX_MUL_ROWS(O, A, -1) ILVEX_MUL_ROWS(O, A, -2) ILVEX_MUL_ROWS(O, A, -3)
#define ILVEX_MUL_ROWS_OUT(O) ILVEX_MUL_ROWS_IN2(O, -1) ILVEX_MUL_ROWS_IN2(O, -2) ILVEX_MUL_ROWS_IN2(O, -3)

ILVEX_MUL_ROWS_OUT(-1)
ILVEX_MUL_ROWS_OUT(-2)
ILVEX_MUL_ROWS_OUT(-3)

#undef ILVEX_MUL_ROWS_OUT
#undef ILVEX_MUL_ROWS_IN2
#undef ILVEX_MUL_ROWS

} // namespace Ilvex::DataStorage
