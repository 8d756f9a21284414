// SSE2 Normal blend rows of the general case, members with float output, and the
// lookup of all 81 members of the set by type codes.

#include "datastorage/kernels/blend/BlendSimdRows_impl.h"
#include "datastorage/kernels/ipol3/Ipol3Rows_impl.h"

namespace Ilvex::DataStorage {

ILVEX_BLEND_SIMD_OUT(, 2, -3)

// The 8-bit and 16-bit output members live in their own units; the table
// below only takes their addresses.
ILVEX_BLEND_SIMD_OUT(extern, 2, -1)
ILVEX_BLEND_SIMD_OUT(extern, 2, -2)

namespace {

using namespace Ipol3Portable;

template <int O, int A, int B, int M>
struct SimdEntry2 {
    static void run(const ISize& size, void* out, const void* x1, const void* a1, const void* x2,
                    const void* a2, float value)
    {
        simdRows_blend2<O, A, B, M>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(x1),
                                     static_cast<CPtr<A>>(a1), static_cast<CPtr<B>>(x2),
                                     static_cast<CPtr<M>>(a2), value);
    }
    static constexpr BlendRowF get() { return &run; }
};

constexpr auto simdTable2 = makeTable<BlendRowF, SimdEntry2>();

} // namespace

BlendRowF findSimdRows_blend2(int out, int x1, int x2, int a2)
{
    return lookup(simdTable2, out, x1, x2, a2);
}

} // namespace Ilvex::DataStorage
