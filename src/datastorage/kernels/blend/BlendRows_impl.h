#pragma once

// Shared body of the portable Normal blend rows: the per-sample composite,
// the row loop over the five planes and the tables by type codes. The three
// sets differ only in where the layer's effective alpha Sa comes from, which
// each passes in as a small function. Included by the three translation units
// of the sets only.

#include "datastorage/kernels/blend/BlendRows.h"
#include "datastorage/kernels/ipol3/Ipol3Rows_impl.h"

namespace Ilvex::DataStorage::BlendPortable {

using Ipol3Portable::CPtr;
using Ipol3Portable::Ptr;

// An input sample as a fraction of its type's maximum: an integer times the
// float nearest 1/255 or 1/65535, a float as stored (no clamp, NaN kept).
template <typename T>
inline float fraction(T v)
{
    return Ipol3Portable::toNearest<float>(v);
}

// One output sample of the Normal composite of x2 with alpha sa over x1 with
// alpha a1. Every operation is rounded to single precision in the order
// written (the build keeps -ffp-contract=off); the SSE2 rows compute the same
// bits.
//
// Where the result alpha is zero (+0.0 or -0.0, not NaN) there is nothing to
// divide by and the backdrop colour passes through in the output type: a
// byte widened by 257, a 16-bit sample narrowed by (v + 127) / 257, an
// integer brought to a fraction, a float scaled and rounded to nearest even
// (saturated), or a float kept bit for bit.
//
// Elsewhere the quotient num / ao is capped at 1.0 where num < ao fails,
// which includes a NaN in either, so rounding noise above full scale and bad
// inputs give full scale. A negative quotient is kept for float output and
// saturates to 0 for integer output; integer outputs round to nearest even.
template <typename OutT, typename X1T, typename X2T>
inline OutT blendSample(X1T x1, X1T a1, X2T x2, float sa)
{
    using Ipol3Portable::toNearest;
    const float a1n = fraction(a1);
    const float ao = (a1n + sa) - (a1n * sa);
    if (ao == 0.0f)
        return toNearest<OutT>(x1);
    const float num = ((1.0f - sa) * (a1n * fraction(x1))) + (fraction(x2) * sa);
    const float q = num < ao ? num / ao : 1.0f;
    return toNearest<OutT>(q);
}

// The rows of one member: a2... is the layer-alpha plane for the sets that
// read it (it then advances with the others) and nothing for the uniform set;
// layerAlpha(a2 samples...) gives Sa.
template <int Out, class LayerAlpha, typename X1T, typename X2T, typename... A2T>
inline void blendRows(const ISize& size, const LayerAlpha& layerAlpha, SampleOf<Out>* out, const X1T* x1,
                      const X1T* a1, const X2T* x2, const A2T*... a2)
{
    Ipol3Portable::rows16(
        size,
        [&layerAlpha](X1T x1v, X1T a1v, X2T x2v, A2T... a2v) {
            return blendSample<SampleOf<Out>>(x1v, a1v, x2v, layerAlpha(a2v...));
        },
        out, x1, a1, x2, a2...);
}

} // namespace Ilvex::DataStorage::BlendPortable
