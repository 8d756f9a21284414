// Portable Normal blend rows of the general case: Sa is the layer alpha of
// each sample times the opacity, the raw opacity as the processor holds it.

#include "datastorage/kernels/blend/BlendRows_impl.h"

namespace Ilvex::DataStorage {

template <int Out, int X1, int X2, int A2>
void portableRows_blend2(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                         const SampleOf<X2>* x2, const SampleOf<A2>* a2, float opacity)
{
    using namespace BlendPortable;
    // An integer alpha becomes a fraction first (one rounding), then takes
    // the opacity (a second one).
    blendRows<Out>(size, [opacity](SampleOf<A2> a) { return fraction(a) * opacity; }, out, x1, a1, x2, a2);
}

#define ILVEX_BLEND2(O, A, B, M)                                                                              \
    template void portableRows_blend2<O, A, B, M>(const ISize&, SampleOf<O>*, const SampleOf<A>*,             \
                                                  const SampleOf<A>*, const SampleOf<B>*, const SampleOf<M>*, \
                                                  float);
#define ILVEX_BLEND2_A2(O, A, B) ILVEX_BLEND2(O, A, B, -1) ILVEX_BLEND2(O, A, B, -2) ILVEX_BLEND2(O, A, B, -3)
ILVEX_IPOL3_TRIPLES(ILVEX_BLEND2_A2)
#undef ILVEX_BLEND2_A2
#undef ILVEX_BLEND2

namespace {

using namespace Ipol3Portable;

template <int O, int A, int B, int M>
struct Entry2 {
    static void run(const ISize& size, void* out, const void* x1, const void* a1, const void* x2, const void* a2,
                    float opacity)
    {
        portableRows_blend2<O, A, B, M>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(x1),
                                        static_cast<CPtr<A>>(a1), static_cast<CPtr<B>>(x2),
                                        static_cast<CPtr<M>>(a2), opacity);
    }
    static constexpr BlendRowF get() { return &run; }
};

constexpr auto table2 = makeTable<BlendRowF, Entry2>();

} // namespace

BlendRowF findPortableRows_blend2(int out, int x1, int x2, int a2)
{
    return Ipol3Portable::lookup(table2, out, x1, x2, a2);
}

} // namespace Ilvex::DataStorage
