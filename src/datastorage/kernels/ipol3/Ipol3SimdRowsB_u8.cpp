// SSE2 rows of the interpolation by one factor, 8-bit output, and the lookup
// of every member by type codes.

#include "datastorage/kernels/ipol3/Ipol3SimdRowsB_impl.h"

namespace Ilvex::DataStorage {

// The empty first argument emits the 8-bit members in this unit. The extern lists that follow keep
// the table from instantiating the others again, so linking depends on the 16-bit and float units
// emitting them.
ILVEX_IPOL3B_SIMD_MEMBERS(, -1)

// Made in the units of the other output types.
ILVEX_IPOL3B_SIMD_MEMBERS(extern, -2)
ILVEX_IPOL3B_SIMD_MEMBERS(extern, -3)

namespace {

using namespace Ipol3Portable;

template <int O, int A, int B, int U>
struct SimdEntryB {
    static void run(const ISize& size, unsigned k, void* out, const void* in1, const void* in2)
    {
        simdRows_ipol3B<O, A, B, U>(size, k, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
                                    static_cast<CPtr<B>>(in2));
    }
    static constexpr Ipol3RowB get()
    {
        // Same membership test as the portable table, so both lookups return null for the same
        // codes and members can be compared pair by pair.
        if constexpr (isIpol3BMember(O, A, B, U) && U != ChannelType_Float)
            return &run;
        else
            return nullptr;
    }
};

template <int O, int A, int B, int U>
struct SimdEntryBFloat {
    static void run(const ISize& size, void* out, const void* in1, const void* in2, float k)
    {
        simdRows_ipol3B<O, A, B, U>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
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

// The name also exists in the portable unit; internal linkage keeps the two tables apart.
constexpr auto tableB = makeTable<Ipol3RowB, SimdEntryB>();
constexpr auto tableBFloat = makeTable<Ipol3RowBFloat, SimdEntryBFloat>();

} // namespace

Ipol3RowB findSimdRows_ipol3B(int out, int in1, int in2, int unit)
{
    return lookup(tableB, out, in1, in2, unit);
}

Ipol3RowBFloat findSimdRows_ipol3BFloat(int out, int in1, int in2)
{
    // Gives a function only for two float inputs; an integer factor needs findSimdRows_ipol3B,
    // whose function type takes k in another position.
    return lookup(tableBFloat, out, in1, in2, ChannelType_Float);
}

} // namespace Ilvex::DataStorage
