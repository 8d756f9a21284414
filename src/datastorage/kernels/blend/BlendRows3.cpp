// Portable Normal blend rows of a uniform layer alpha: one Sa for the whole
// block, formed by the caller. The layer-alpha plane is neither read nor
// advanced, so the members that differ only in its type compute alike.

#include "datastorage/kernels/blend/BlendRows_impl.h"

namespace Ilvex::DataStorage {

template <int Out, int X1, int X2, int A2>
void portableRows_blend3(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                         const SampleOf<X2>* x2, const SampleOf<A2>*, float sa)
{
    using namespace BlendPortable;
    blendRows<Out>(size, [sa]() { return sa; }, out, x1, a1, x2);
}

#define ILVEX_BLEND3(O, A, B, M)                                                                              \
    template void portableRows_blend3<O, A, B, M>(const ISize&, SampleOf<O>*, const SampleOf<A>*,             \
                                                  const SampleOf<A>*, const SampleOf<B>*, const SampleOf<M>*, \
                                                  float);
#define ILVEX_BLEND3_A2(O, A, B) ILVEX_BLEND3(O, A, B, -1) ILVEX_BLEND3(O, A, B, -2) ILVEX_BLEND3(O, A, B, -3)
ILVEX_IPOL3_TRIPLES(ILVEX_BLEND3_A2)
#undef ILVEX_BLEND3_A2
#undef ILVEX_BLEND3

namespace {

using namespace Ipol3Portable;

template <int O, int A, int B, int M>
struct Entry3 {
    static void run(const ISize& size, void* out, const void* x1, const void* a1, const void* x2, const void* a2,
                    float sa)
    {
        portableRows_blend3<O, A, B, M>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(x1),
                                        static_cast<CPtr<A>>(a1), static_cast<CPtr<B>>(x2),
                                        static_cast<CPtr<M>>(a2), sa);
    }
    static constexpr BlendRowF get() { return &run; }
};

constexpr auto table3 = makeTable<BlendRowF, Entry3>();

} // namespace

BlendRowF findPortableRows_blend3(int out, int x1, int x2, int a2)
{
    return Ipol3Portable::lookup(table3, out, x1, x2, a2);
}

} // namespace Ilvex::DataStorage
