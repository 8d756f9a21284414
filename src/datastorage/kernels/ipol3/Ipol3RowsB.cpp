// Portable rows of the interpolation by one factor for the whole block.

#include "datastorage/kernels/ipol3/Ipol3Rows_impl.h"

namespace Ilvex::DataStorage {

namespace Ipol3Portable {

// The factor is brought from its unit into the pair type once (a 16-bit
// factor for 8-bit work as (k + 127) / 257, an integer one for float work
// times the float nearest 1/255 or 1/65535), then used for every sample.
template <int Out, int In1, int In2, int Unit>
void uniformRows(const ISize& size, SampleOf<Unit> k, SampleOf<Out>* out, const SampleOf<In1>* in1,
                 const SampleOf<In2>* in2)
{
    using W = SampleOf<ipol3PairType(In1, In2)>;
    // The conversion runs once, outside the sample loop, and its rounding touches the whole block:
    // with 8-bit W a 16-bit factor of 32768 becomes (32768 + 127) / 257 = 127, and 32769 becomes
    // 128.
    const W kw = toNearest<W>(k);
    // Only two input planes are passed, so mixRows calls the factor with no arguments and the
    // lambda hands back the same captured value at every sample.
    mixRows<Out, W>(size, [kw]() { return kw; }, out, in1, in2);
}

} // namespace Ipol3Portable

// Integer units take k right after size, the float unit takes it last; the opposite constraints
// leave one viable overload per set of codes. Narrowing wraps instead of clamping: with an 8-bit
// unit k = 256 becomes 0 and the rows yield in1, while 255 yields in2.
template <int Out, int In1, int In2, int Unit>
    requires(isIpol3BMember(Out, In1, In2, Unit) && Unit != ChannelType_Float)
void portableRows_ipol3B(const ISize& size, unsigned k, SampleOf<Out>* out, const SampleOf<In1>* in1,
                         const SampleOf<In2>* in2)
{
    // Only the low 8 or 16 bits of the factor count.
    Ipol3Portable::uniformRows<Out, In1, In2, Unit>(size, SampleOf<Unit>(k), out, in1, in2);
}

template <int Out, int In1, int In2, int Unit>
    requires(isIpol3BMember(Out, In1, In2, Unit) && Unit == ChannelType_Float)
void portableRows_ipol3B(const ISize& size, SampleOf<Out>* out, const float* in1, const float* in2, float k)
{
    Ipol3Portable::uniformRows<Out, In1, In2, Unit>(size, k, out, in1, in2);
}

#define ILVEX_IPOL3B(O, A, B, U)                                                                              \
    template void portableRows_ipol3B<O, A, B, U>(const ISize&, unsigned, SampleOf<O>*, const SampleOf<A>*,   \
                                                  const SampleOf<B>*);
// A 16-bit factor goes with all 27 type triples, whereas an 8-bit one is listed only for input
// pairs without a 16-bit plane. With the single float form that makes 9 + 4 + 1 = 14 members per
// output type.
#define ILVEX_IPOL3B_U16(O, A, B) ILVEX_IPOL3B(O, A, B, -2)
#define ILVEX_IPOL3B_U8(O)                                                                                    \
    ILVEX_IPOL3B(O, -1, -1, -1) ILVEX_IPOL3B(O, -1, -3, -1) ILVEX_IPOL3B(O, -3, -1, -1) ILVEX_IPOL3B(O, -3, -3, -1)
#define ILVEX_IPOL3B_FLOAT(O)                                                                                 \
    template void portableRows_ipol3B<O, -3, -3, -3>(const ISize&, SampleOf<O>*, const float*, const float*, \
                                                     float);
ILVEX_IPOL3_TRIPLES(ILVEX_IPOL3B_U16)
ILVEX_IPOL3B_U8(-1)
ILVEX_IPOL3B_U8(-2)
ILVEX_IPOL3B_U8(-3)
ILVEX_IPOL3B_FLOAT(-1)
ILVEX_IPOL3B_FLOAT(-2)
ILVEX_IPOL3B_FLOAT(-3)
#undef ILVEX_IPOL3B_FLOAT
#undef ILVEX_IPOL3B_U8
#undef ILVEX_IPOL3B_U16
#undef ILVEX_IPOL3B

namespace {

using namespace Ipol3Portable;

// Erases the sample types so that members of different types fit one table. The casts check
// nothing: the planes passed to run must hold the types whose codes selected the entry.
template <int O, int A, int B, int U>
struct EntryB {
    static void run(const ISize& size, unsigned k, void* out, const void* in1, const void* in2)
    {
        portableRows_ipol3B<O, A, B, U>(size, k, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
                                        static_cast<CPtr<B>>(in2));
    }
    static constexpr Ipol3RowB get()
    {
        // For codes outside the set the discarded branch never names run, so its body is not
        // instantiated and the constraint on portableRows_ipol3B is not violated. The slot becomes
        // null instead of a compile error.
        if constexpr (isIpol3BMember(O, A, B, U) && U != ChannelType_Float)
            return &run;
        else
            return nullptr;
    }
};

template <int O, int A, int B, int U>
struct EntryBFloat {
    static void run(const ISize& size, void* out, const void* in1, const void* in2, float k)
    {
        portableRows_ipol3B<O, A, B, U>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
                                        static_cast<CPtr<B>>(in2), k);
    }
    static constexpr Ipol3RowBFloat get()
    {
        if constexpr (isIpol3BMember(O, A, B, U) && U == ChannelType_Float)
            return &run;
        else
            return nullptr;
    }
};

// Filled at compile time. The unit is the last base-3 digit: codes (-1, -3, -1, -2) land at ((0 *
// 3 + 2) * 3 + 0) * 3 + 1 = 19.
constexpr auto tableB = makeTable<Ipol3RowB, EntryB>();
constexpr auto tableBFloat = makeTable<Ipol3RowBFloat, EntryBFloat>();

} // namespace

Ipol3RowB findPortableRows_ipol3B(int out, int in1, int in2, int unit)
{
    return lookup(tableB, out, in1, in2, unit);
}

Ipol3RowBFloat findPortableRows_ipol3BFloat(int out, int in1, int in2)
{
    // The unit is fixed here, so non-null results need both inputs to be float as well; other
    // input codes give null.
    return lookup(tableBFloat, out, in1, in2, ChannelType_Float);
}

} // namespace Ilvex::DataStorage
