// SSE2 Normal blend rows at full opacity, members with float output, and the
// lookup of all 81 members of the set by type codes.

#include "datastorage/kernels/blend/BlendSimdRows_impl.h"
#include "datastorage/kernels/ipol3/Ipol3Rows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_BLEND_SIMD_OUT(, 1, -3)

// The 8-bit and 16-bit output members live in their own units; the table
// below only takes their addresses.
ILVEX_BLEND_SIMD_OUT(extern, 1, -1)
ILVEX_BLEND_SIMD_OUT(extern, 1, -2)

namespace {

using namespace Ipol3Portable;

template <int O, int A, int B, int M>
struct SimdEntry1 {
    static void run(const ISize& size, void* out, const void* x1, const void* a1, const void* x2,
                    const void* a2)
    {
        simdRows_blend1<O, A, B, M>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(x1),
                                     static_cast<CPtr<A>>(a1), static_cast<CPtr<B>>(x2),
                                     static_cast<CPtr<M>>(a2));
    }
    static constexpr BlendRow1 get() { return &run; }
};

constexpr auto simdTable1 = makeTable<BlendRow1, SimdEntry1>();

} // namespace

BlendRow1 findSimdRows_blend1(int out, int x1, int x2, int a2)
{
    return lookup(simdTable1, out, x1, x2, a2);
}

} // namespace Ilvex::DataStorage
