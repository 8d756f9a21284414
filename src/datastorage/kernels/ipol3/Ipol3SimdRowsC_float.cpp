// SSE2 rows by mask times opacity, float output, and the lookup of every
// member by type codes.

#include "datastorage/kernels/ipol3/Ipol3SimdRowsC_impl.h"

#include "datastorage/kernels/ipol3/Ipol3Rows_impl.h"

namespace Ilvex::DataStorage {

// Exposes the typed SIMD rows to callers that know their sample types only as runtime codes. Each
// entry struct wraps one typed member in a function taking void pointers, two compile-time tables
// collect the wrappers, and the find functions index them. The tables cover the 8-bit and 16-bit
// outputs too, which is why those members are declared here.
ILVEX_IPOL3C_SIMD_MEMBERS(template, -3)
// The other output types are instantiated in their own units.
ILVEX_IPOL3C_SIMD_MEMBERS(extern template, -1)
ILVEX_IPOL3C_SIMD_MEMBERS(extern template, -2)

namespace {

using namespace Ipol3Portable;

template <int O, int A, int B, int M>
struct EntryC {
    static void run(const ISize& size, unsigned opacity, void* out, const void* in1, const void* in2,
                    const void* mask)
    {
        // The casts are unchecked: buffers must hold the sample types of the codes used in the
        // lookup.
        simdRows_ipol3C<O, A, B, M>(size, opacity, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
                                    static_cast<CPtr<B>>(in2), static_cast<CPtr<M>>(mask));
    }
    static constexpr Ipol3RowC get()
    {
        // Taking run's address instantiates its body, whose call violates the kernel's requires
        // clause when the unit is float; the discarded branch prevents that. Codes -3, -3, -1
        // yield a pointer here, -3, -3, -3 yield null.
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
        simdRows_ipol3C<O, A, B, M>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
                                    static_cast<CPtr<B>>(in2), static_cast<CPtr<M>>(mask), opacity);
    }
    static constexpr Ipol3RowCFloat get()
    {
        // Complements the test in EntryC, so each type combination has a function in exactly one
        // table.
        if constexpr (ipol3OpacityUnit(A, B, M) == ChannelType_Float)
            return &run;
        else
            return nullptr;
    }
};

constexpr auto tableC = makeTable<Ipol3RowC, EntryC>();
constexpr auto tableCFloat = makeTable<Ipol3RowCFloat, EntryCFloat>();

} // namespace

Ipol3RowC findSimdRows_ipol3C(int out, int in1, int in2, int mask)
{
    return lookup(tableC, out, in1, in2, mask);
}

Ipol3RowCFloat findSimdRows_ipol3CFloat(int out, int in1, int in2, int mask)
{
    return lookup(tableCFloat, out, in1, in2, mask);
}

} // namespace Ilvex::DataStorage
