// Portable rows of the interpolation by a per-sample mask at full opacity.

#include "datastorage/kernels/ipol3/Ipol3Rows_impl.h"

namespace Ilvex::DataStorage {

// Computes the full-opacity interpolation rows and makes them reachable both as typed templates
// and by run-time type codes. A lookup picks an entry from a table, and that entry restores the
// sample types and calls the matching template instance.
template <int Out, int In1, int In2, int Mask>
void portableRows_ipol3A(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1,
                         const SampleOf<In2>* in2, const SampleOf<Mask>* mask)
{
    using namespace Ipol3Portable;
    // The mask is brought into the pair type like the colours.
    using W = SampleOf<ipol3PairType(In1, In2)>;
    // W depends on in1 and in2 alone: an 8-bit and a float input give 8-bit, so even a float mask
    // is reduced to 0..255 steps here.
    mixRows<Out, W>(size, [](auto m) { return toNearest<W>(m); }, out, in1, in2, mask);
}

// The header only declares the template, so other translation units link against these explicit
// instantiations.
#define ILVEX_IPOL3A(O, A, B, M)                                                                              \
    template void portableRows_ipol3A<O, A, B, M>(const ISize&, SampleOf<O>*, const SampleOf<A>*,             \
                                                  const SampleOf<B>*, const SampleOf<M>*);
#define ILVEX_IPOL3A_MASKS(O, A, B) ILVEX_IPOL3A(O, A, B, -1) ILVEX_IPOL3A(O, A, B, -2) ILVEX_IPOL3A(O, A, B, -3)
ILVEX_IPOL3_TRIPLES(ILVEX_IPOL3A_MASKS)
#undef ILVEX_IPOL3A_MASKS
#undef ILVEX_IPOL3A

namespace {

using namespace Ipol3Portable;

template <int O, int A, int B, int M>
struct EntryA {
    // Has exactly the signature of Ipol3RowA, because calling through a pointer to a differently
    // typed function would be undefined.
    static void run(const ISize& size, void* out, const void* in1, const void* in2, const void* mask)
    {
        portableRows_ipol3A<O, A, B, M>(size, static_cast<Ptr<O>>(out), static_cast<CPtr<A>>(in1),
                                        static_cast<CPtr<B>>(in2), static_cast<CPtr<M>>(mask));
    }
    static constexpr Ipol3RowA get() { return &run; }
};

// Being constexpr, the table is ready before any dynamic initialization runs.
constexpr auto tableA = makeTable<Ipol3RowA, EntryA>();

} // namespace

Ipol3RowA findPortableRows_ipol3A(int out, int in1, int in2, int mask)
{
    return lookup(tableA, out, in1, in2, mask);
}

} // namespace Ilvex::DataStorage
