// Portable Normal blend rows at full opacity: the layer alpha of each sample
// is Sa itself.

#include "datastorage/kernels/blend/BlendRows_impl.h"

namespace Ilvex::DataStorage {

// Converts the layer alpha of each sample to a fraction and leaves compositing and looping to the
// shared rows. Explicit instantiations emit the type combinations, and a table of untyped wrappers
// makes them reachable by run-time codes.
template <int Out, int X1, int X2, int A2>
void portableRows_blend1(const ISize& size, SampleOf<Out>* out, const SampleOf<X1>* x1, const SampleOf<X1>* a1,
                         const SampleOf<X2>* x2, const SampleOf<A2>* a2)
{
    using namespace BlendPortable;
    // Passing a2 as the trailing plane makes the loop read and advance it with the others.
    blendRows<Out>(size, [](SampleOf<A2> a) { return fraction(a); }, out, x1, a1, x2, a2);
}

#define ILVEX_BLEND1(O, A, B, M)                                                                              \
    template void portableRows_blend1<O, A, B, M>(const ISize&, SampleOf<O>*, const SampleOf<A>*,             \
                                                  const SampleOf<A>*, const SampleOf<B>*, const SampleOf<M>*);
#define ILVEX_BLEND1_A2(O, A, B) ILVEX_BLEND1(O, A, B, -1) ILVEX_BLEND1(O, A, B, -2) ILVEX_BLEND1(O, A, B, -3)
// The template's body is visible only in this unit, so these instantiations give other units
// something to link against.
ILVEX_IPOL3_TRIPLES(ILVEX_BLEND1_A2)
#undef ILVEX_BLEND1_A2
#undef ILVEX_BLEND1

namespace {

using namespace Ipol3Portable;

template <int O, int A, int B, int M>
struct Entry1 {
    // Erasing the sample types gives every member one signature, so a single table can hold them;
    // a1 is cast by x1's code.
    static void run(const ISize& size, void* out, const void* x1, const void* a1, const void* x2, const void* a2)
    {
        portableRows_blend1<O, A, B, M>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(x1),
                                        static_cast<CPtr<A>>(a1), static_cast<CPtr<B>>(x2),
                                        static_cast<CPtr<M>>(a2));
    }
    static constexpr BlendRow1 get() { return &run; }
};

// Built at compile time, so lookups need no initialisation order.
constexpr auto table1 = makeTable<BlendRow1, Entry1>();

} // namespace

BlendRow1 findPortableRows_blend1(int out, int x1, int x2, int a2)
{
    return Ipol3Portable::lookup(table1, out, x1, x2, a2);
}

} // namespace Ilvex::DataStorage
