#pragma once

// Portable row routines of the two-channel interpolation, out = in1 where the
// factor is 0, in2 where it is full, in plain C++. They compute bit for bit
// what the SSE2 rows of the same sets compute, and serve both as the vector
// path of the interpolation processors on builds without those rows and as
// the tests' oracle for them.
//
// Three sets, one member per type combination (codes -1 u8, -2 u16,
// -3 float):
//
//   portableRows_ipol3A<out, in1, in2, mask>: per-sample mask at full
//     opacity (81 members). Works in the pair type of in1 and in2.
//   portableRows_ipol3B<out, in1, in2, unit>: one factor k for the whole
//     block, given in the unit (-1 0..255, -2 0..65535, -3 float); 42 members,
//     see isIpol3BMember. Works in the pair type of in1 and in2.
//   portableRows_ipol3C<out, in1, in2, mask>: per-sample mask times opacity
//     (81 members). Works in the opacity unit of in1, in2 and mask.
//
// Integer factors and opacities come second and only their low 8 bits (unit
// -1) or 16 bits (unit -2) count; float ones come last.
//
// Loop: nothing when size.height <= 0; rows whose width is <= 0 are left
// alone; otherwise groups of 16 samples at offsets 0, 16, ... while below the
// width (a group always covers 16 samples: callers pass a multiple of 16), and
// after each row every pointer advances by 64 of its own samples. An output
// that is the same memory as an input of its own type is computed correctly.
//
// Arithmetic: integer interpolation rounds to nearest, (a (F - t) + b t +
// F/2) / F with F = 255 or 65535, in uint32_t. Integer to float multiplies by
// the float nearest 1/255 or 1/65535. Float to integer scales in single
// precision, saturates (NaN and values below 0 give 0, above full scale full
// scale) and rounds to nearest with ties to even. Float interpolation is
// (1 - t) * a + t * b, each operation rounded to single precision; a -0.0
// result stays -0.0. Float outputs are never clamped.

#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/Rect.h"

namespace Ilvex::DataStorage {

// Working type of the per-mask and uniform-factor rows: float when in1 and
// in2 are both float, else 16-bit when either is 16-bit, else 8-bit.
constexpr int ipol3PairType(int in1, int in2)
{
    if (in1 == ChannelType_Float && in2 == ChannelType_Float)
        return ChannelType_Float;
    return in1 == ChannelType_UInt16 || in2 == ChannelType_UInt16 ? ChannelType_UInt16 : ChannelType_UInt8;
}

// Opacity unit, the working type of mask times opacity: the same rule over
// in1, in2 and mask.
constexpr int ipol3OpacityUnit(int in1, int in2, int mask)
{
    if (in1 == ChannelType_Float && in2 == ChannelType_Float && mask == ChannelType_Float)
        return ChannelType_Float;
    return in1 == ChannelType_UInt16 || in2 == ChannelType_UInt16 || mask == ChannelType_UInt16
               ? ChannelType_UInt16
               : ChannelType_UInt8;
}

constexpr bool isIpol3Code(int c)
{
    return c == ChannelType_UInt8 || c == ChannelType_UInt16 || c == ChannelType_Float;
}

// The uniform-factor rows that exist: unit -2 for every combination, unit -1
// when neither input is 16-bit, unit -3 when both are float.
constexpr bool isIpol3BMember(int out, int in1, int in2, int unit)
{
    if (!isIpol3Code(out) || !isIpol3Code(in1) || !isIpol3Code(in2))
        return false;
    if (unit == ChannelType_UInt16)
        return true;
    if (unit == ChannelType_UInt8)
        return in1 != ChannelType_UInt16 && in2 != ChannelType_UInt16;
    return unit == ChannelType_Float && in1 == ChannelType_Float && in2 == ChannelType_Float;
}

template <int Out, int In1, int In2, int Mask>
void portableRows_ipol3A(const ISize& size, SampleOf<Out>* out, const SampleOf<In1>* in1,
                         const SampleOf<In2>* in2, const SampleOf<Mask>* mask);

template <int Out, int In1, int In2, int Unit>
    requires(isIpol3BMember(Out, In1, In2, Unit) && Unit != ChannelType_Float)
void portableRows_ipol3B(const ISize& size, unsigned k, SampleOf<Out>* out, const SampleOf<In1>* in1,
                         const SampleOf<In2>* in2);

template <int Out, int In1, int In2, int Unit>
    requires(isIpol3BMember(Out, In1, In2, Unit) && Unit == ChannelType_Float)
void portableRows_ipol3B(const ISize& size, SampleOf<Out>* out, const float* in1, const float* in2, float k);

template <int Out, int In1, int In2, int Mask>
    requires(ipol3OpacityUnit(In1, In2, Mask) != ChannelType_Float)
void portableRows_ipol3C(const ISize& size, unsigned opacity, SampleOf<Out>* out, const SampleOf<In1>* in1,
                         const SampleOf<In2>* in2, const SampleOf<Mask>* mask);

template <int Out, int In1, int In2, int Mask>
    requires(ipol3OpacityUnit(In1, In2, Mask) == ChannelType_Float)
void portableRows_ipol3C(const ISize& size, SampleOf<Out>* out, const float* in1, const float* in2,
                         const float* mask, float opacity);

// The members by type codes, for callers that hold the codes at run time.
// Pointers are untyped; each must address samples of its code's type. A
// lookup returns null for codes that name no member of that form (an integer
// factor row of a float unit, or the reverse, included).
using Ipol3RowA = void (*)(const ISize& size, void* out, const void* in1, const void* in2, const void* mask);
using Ipol3RowB = void (*)(const ISize& size, unsigned k, void* out, const void* in1, const void* in2);
using Ipol3RowBFloat = void (*)(const ISize& size, void* out, const void* in1, const void* in2, float k);
using Ipol3RowC = void (*)(const ISize& size, unsigned opacity, void* out, const void* in1, const void* in2,
                           const void* mask);
using Ipol3RowCFloat = void (*)(const ISize& size, void* out, const void* in1, const void* in2,
                                const void* mask, float opacity);

Ipol3RowA findPortableRows_ipol3A(int out, int in1, int in2, int mask);
Ipol3RowB findPortableRows_ipol3B(int out, int in1, int in2, int unit);
Ipol3RowBFloat findPortableRows_ipol3BFloat(int out, int in1, int in2);
Ipol3RowC findPortableRows_ipol3C(int out, int in1, int in2, int mask);
Ipol3RowCFloat findPortableRows_ipol3CFloat(int out, int in1, int in2, int mask);

} // namespace Ilvex::DataStorage
