#pragma once

// SSE2 rows of the two-channel interpolation: the bodies of the three sets the
// interpolation processors and the Normal blend run for blocks where
// canUseSimd holds. Private to the kernels: a width that is not a positive
// multiple of 16 (or wider than 64 on more than one row) breaks the callers'
// contract, so nothing outside the processors' vector branches calls them.
//
// Each member computes bit for bit what the portable row of the same set and
// type codes computes (Ipol3Rows.h holds the arithmetic and the loop shape;
// the portable rows are the tests' oracle). Float samples outside 0..1 are
// saturated when they become integers (NaN and negatives give 0, above full
// scale full scale). All pointers 16-byte aligned select aligned loads and
// streaming stores, fenced before returning; otherwise unaligned loads and
// ordinary stores. Both give the same samples.
//
// One generic kernel per set, instantiated per output type in its own unit:
// Ipol3SimdRows{A,B,C}_{u8,u16,float}.cpp.

#include "datastorage/kernels/ipol3/Ipol3Rows.h"

namespace Ilvex::DataStorage {

template <int Out, int In1, int In2, int Mask>
void simdRows_ipol3A(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1, const SampleOf<In2>* in2,
                     const SampleOf<Mask>* mask);

template <int Out, int In1, int In2, int Unit>
    requires(isIpol3BMember(Out, In1, In2, Unit) && Unit != ChannelType_Float)
void simdRows_ipol3B(const ISize& size, unsigned k, SampleOf<Out>* out, const SampleOf<In1>* in1,
                     const SampleOf<In2>* in2);

template <int Out, int In1, int In2, int Unit>
    requires(isIpol3BMember(Out, In1, In2, Unit) && Unit == ChannelType_Float)
void simdRows_ipol3B(const ISize& size, SampleOf<Out>* out, const float* in1, const float* in2, float k);

template <int Out, int In1, int In2, int Mask>
    requires(ipol3OpacityUnit(In1, In2, Mask) != ChannelType_Float)
void simdRows_ipol3C(const ISize& size, unsigned opacity, SampleOf<Out>* out, const SampleOf<In1>* in1,
                     const SampleOf<In2>* in2, const SampleOf<Mask>* mask);

template <int Out, int In1, int In2, int Mask>
    requires(ipol3OpacityUnit(In1, In2, Mask) == ChannelType_Float)
void simdRows_ipol3C(const ISize& size, SampleOf<Out>* out, const float* in1, const float* in2, const float* mask,
                     float opacity);

// The members by type codes, as the portable rows' lookups (null where no
// member of that form exists); the tests walk every member through these.
Ipol3RowA findSimdRows_ipol3A(int out, int in1, int in2, int mask);
Ipol3RowB findSimdRows_ipol3B(int out, int in1, int in2, int unit);
Ipol3RowBFloat findSimdRows_ipol3BFloat(int out, int in1, int in2);
Ipol3RowC findSimdRows_ipol3C(int out, int in1, int in2, int mask);
Ipol3RowCFloat findSimdRows_ipol3CFloat(int out, int in1, int in2, int mask);

} // namespace Ilvex::DataStorage
