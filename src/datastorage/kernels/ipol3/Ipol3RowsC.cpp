// Portable rows of the interpolation by mask times opacity.

#include "datastorage/kernels/ipol3/Ipol3Rows_impl.h"

namespace Ilvex::DataStorage {

namespace Ipol3Portable {

// Everything is computed in the opacity unit: operands and mask are brought
// into it, t = mask * opacity rounded in it, then the interpolation. So an
// 8-bit unit interpolates two float planes through their 8-bit values, and a
// float output of an integer unit carries 256 or 65536 levels.
template <int Out, int In1, int In2, int Mask>
void maskedRows(const ISize& size, SampleOf<ipol3OpacityUnit(In1, In2, Mask)> op, SampleOf<Out>* out,
                const SampleOf<In1>* in1, const SampleOf<In2>* in2, const SampleOf<Mask>* mask)
{
    using W = SampleOf<ipol3OpacityUnit(In1, In2, Mask)>;
    // The mask is converted before it is multiplied, while op already arrives in type W and is
    // used as it is. With 8-bit W, a converted mask of 128 and op 128 give t = 64, and samples 10
    // and 200 then mix to (10 * 191 + 200 * 64 + 127) / 255 = 58.
    mixRows<Out, W>(size, [op](auto m) { return scaleMask(toNearest<W>(m), op); }, out, in1, in2, mask);
}

} // namespace Ipol3Portable

// The opacity unit is derived from the inputs and the mask, not passed as a code, so the caller
// has to scale opacity to that unit beforehand. Excess bits wrap: 256 in an 8-bit unit becomes 0
// and leaves in1 everywhere.
template <int Out, int In1, int In2, int Mask>
    requires(ipol3OpacityUnit(In1, In2, Mask) != ChannelType_Float)
void portableRows_ipol3C(const ISize& size, unsigned opacity, SampleOf<Out>* out, const SampleOf<In1>* in1,
                         const SampleOf<In2>* in2, const SampleOf<Mask>* mask)
{
    // Only the low 8 or 16 bits of the opacity count.
    using Op = SampleOf<ipol3OpacityUnit(In1, In2, Mask)>;
    Ipol3Portable::maskedRows<Out, In1, In2, Mask>(size, Op(opacity), out, in1, in2, mask);
}

// Chosen when in1, in2 and mask are all float, which is why the three pointers are plain float
// whatever Out is. Opacity moves to the end of the parameters, unlike in the integer form.
template <int Out, int In1, int In2, int Mask>
    requires(ipol3OpacityUnit(In1, In2, Mask) == ChannelType_Float)
void portableRows_ipol3C(const ISize& size, SampleOf<Out>* out, const float* in1, const float* in2,
                         const float* mask, float opacity)
{
    Ipol3Portable::maskedRows<Out, In1, In2, Mask>(size, opacity, out, in1, in2, mask);
}

#define ILVEX_IPOL3C(O, A, B, M)                                                                              \
    template void portableRows_ipol3C<O, A, B, M>(const ISize&, unsigned, SampleOf<O>*, const SampleOf<A>*,   \
                                                  const SampleOf<B>*, const SampleOf<M>*);
// Integer masks give 27 * 2 = 54 members, float masks with an integer unit 8 * 3 = 24, and the
// all-float form 3. Together they cover all 81 code combinations.
#define ILVEX_IPOL3C_INT_MASKS(O, A, B) ILVEX_IPOL3C(O, A, B, -1) ILVEX_IPOL3C(O, A, B, -2)
// A float mask with an integer unit: every input pair but float and float.
#define ILVEX_IPOL3C_FLOAT_MASK(O)                                                                            \
    ILVEX_IPOL3C(O, -1, -1, -3) ILVEX_IPOL3C(O, -1, -2, -3) ILVEX_IPOL3C(O, -1, -3, -3)                     \
    ILVEX_IPOL3C(O, -2, -1, -3) ILVEX_IPOL3C(O, -2, -2, -3) ILVEX_IPOL3C(O, -2, -3, -3)                     \
    ILVEX_IPOL3C(O, -3, -1, -3) ILVEX_IPOL3C(O, -3, -2, -3)
#define ILVEX_IPOL3C_FLOAT(O)                                                                                 \
    template void portableRows_ipol3C<O, -3, -3, -3>(const ISize&, SampleOf<O>*, const float*, const float*, \
                                                     const float*, float);
ILVEX_IPOL3_TRIPLES(ILVEX_IPOL3C_INT_MASKS)
ILVEX_IPOL3C_FLOAT_MASK(-1)
ILVEX_IPOL3C_FLOAT_MASK(-2)
ILVEX_IPOL3C_FLOAT_MASK(-3)
ILVEX_IPOL3C_FLOAT(-1)
ILVEX_IPOL3C_FLOAT(-2)
ILVEX_IPOL3C_FLOAT(-3)
#undef ILVEX_IPOL3C_FLOAT
#undef ILVEX_IPOL3C_FLOAT_MASK
#undef ILVEX_IPOL3C_INT_MASKS
#undef ILVEX_IPOL3C

namespace {

using namespace Ipol3Portable;

// The fourth code is the mask type here, not a unit as in the set with one factor. The void
// pointers must match the codes of the entry, since run casts them unchecked.
template <int O, int A, int B, int M>
struct EntryC {
    static void run(const ISize& size, unsigned opacity, void* out, const void* in1, const void* in2,
                    const void* mask)
    {
        portableRows_ipol3C<O, A, B, M>(size, opacity, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
                                        static_cast<CPtr<B>>(in2), static_cast<CPtr<M>>(mask));
    }
    static constexpr Ipol3RowC get()
    {
        // The output code plays no part in this choice. It is the exact opposite of the test in
        // EntryCFloat, so each combination has a function in one of the two tables and null in the
        // other.
        if constexpr (ipol3OpacityUnit(A, B, M) != ChannelType_Float)
            return &run;
        else
            return nullptr;
    }
};

template <int O, int A, int B, int M>
struct EntryCFloat {
    static void run(const ISize& size, void* out, const void* in1, const void* in2, const void* mask,
                    float opacity)
    {
        portableRows_ipol3C<O, A, B, M>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
                                        static_cast<CPtr<B>>(in2), static_cast<CPtr<M>>(mask), opacity);
    }
    static constexpr Ipol3RowCFloat get()
    {
        if constexpr (ipol3OpacityUnit(A, B, M) == ChannelType_Float)
            return &run;
        else
            return nullptr;
    }
};

constexpr auto tableC = makeTable<Ipol3RowC, EntryC>();
// Mostly null: the all-float inputs and mask fill just the slots 26, 53 and 80, one per output
// type.
constexpr auto tableCFloat = makeTable<Ipol3RowCFloat, EntryCFloat>();

} // namespace

Ipol3RowC findPortableRows_ipol3C(int out, int in1, int in2, int mask)
{
    // Null has two meanings for the caller: a code outside the valid range, or a combination whose
    // opacity is float and has to be looked up with findPortableRows_ipol3CFloat.
    return lookup(tableC, out, in1, in2, mask);
}

Ipol3RowCFloat findPortableRows_ipol3CFloat(int out, int in1, int in2, int mask)
{
    // The mask code is still looked up rather than assumed: two float inputs with an 8-bit mask
    // give null here, because that member takes an integer opacity.
    return lookup(tableCFloat, out, in1, in2, mask);
}

} // namespace Ilvex::DataStorage
