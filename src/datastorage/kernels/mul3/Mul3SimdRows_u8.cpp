// SSE2 rows of the three-input multiply, 8-bit output, and the lookup of all
// 81 members by type codes.

#include "datastorage/kernels/mul3/Mul3SimdRows_impl.h"

// The 81-entry table by type codes is the one the interpolation rows use.
#include "datastorage/kernels/ipol3/Ipol3Rows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_MUL3_SIMD_OUT(, -1)

// The 16-bit and float output members live in their own units; the table
// below only takes their addresses.
ILVEX_MUL3_SIMD_OUT(extern, -2)
ILVEX_MUL3_SIMD_OUT(extern, -3)

namespace {

using Ipol3Portable::CPtr;
using Ipol3Portable::Ptr;

template <int O, int A, int B, int C>
struct SimdEntry {
    static void run(const ISize& size, void* out, const void* in1, const void* in2, const void* in3)
    {
        simdRows_mul3<O, A, B, C>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
                                  static_cast<CPtr<B>>(in2), static_cast<CPtr<C>>(in3));
    }
    static constexpr Mul3Row get() { return &run; }
};

constexpr auto simdTable = Ipol3Portable::makeTable<Mul3Row, SimdEntry>();

} // namespace

Mul3Row findSimdRows_mul3(int out, int in1, int in2, int in3)
{
    return Ipol3Portable::lookup(simdTable, out, in1, in2, in3);
}

} // namespace Ilvex::DataStorage
