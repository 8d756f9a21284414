// SSE2 rows of the interpolation by a per-sample mask, members with float
// output, and the lookup of all 81 members by type codes.

#include "datastorage/kernels/ipol3/Ipol3SimdRowsA_impl.h"
#include "datastorage/kernels/ipol3/Ipol3Rows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_IPOL3A_SIMD_OUT(, -3)

// The 8-bit and 16-bit output members live in their own units; the table
// below only takes their addresses.
ILVEX_IPOL3A_SIMD_OUT(extern, -1)
ILVEX_IPOL3A_SIMD_OUT(extern, -2)

namespace {

using namespace Ipol3Portable;

template <int O, int A, int B, int M>
struct SimdEntryA {
    static void run(const ISize& size, void* out, const void* in1, const void* in2, const void* mask)
    {
        simdRows_ipol3A<O, A, B, M>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
                                    static_cast<CPtr<B>>(in2), static_cast<CPtr<M>>(mask));
    }
    static constexpr Ipol3RowA get() { return &run; }
};

constexpr auto simdTableA = makeTable<Ipol3RowA, SimdEntryA>();

} // namespace

Ipol3RowA findSimdRows_ipol3A(int out, int in1, int in2, int mask)
{
    return lookup(simdTableA, out, in1, in2, mask);
}

} // namespace Ilvex::DataStorage
