#pragma once

// A per-sample model of the two-channel interpolation, written out from its
// rules over run-time type codes: the product and the interpolation of each
// working type in 64-bit integers or in single precision with each operation
// rounded in the stated order, the three paths, the opacity in its unit and
// the block classification. Sample conversions are the shared reference's
// (floats saturate on their way to an integer type).

#include "kernels/two_input_reference.h"

#include <cmath>
#include <cstdint>

namespace Ipol3Model {

using TwoInput::S;
using namespace Ilvex::DataStorage;

struct Codes {
    int out, in1, in2, mask;
};

// float when all are float, else 16-bit when any is 16-bit, else 8-bit.
inline int pairType(const Codes& c)
{
    if (c.in1 == -3 && c.in2 == -3)
        return -3;
    if (c.in1 == -2 || c.in2 == -2)
        return -2;
    return -1;
}

inline int unitType(const Codes& c)
{
    if (c.in1 == -3 && c.in2 == -3 && c.mask == -3)
        return -3;
    if (c.in1 == -2 || c.in2 == -2 || c.mask == -2)
        return -2;
    return -1;
}

inline int64_t fullOf(int t)
{
    return t == -1 ? 255 : 65535;
}

inline int64_t halfOf(int t)
{
    return t == -1 ? 127 : 32767;
}

inline S make(int t, int64_t i, float f = 0.0f)
{
    return S{ChannelType(t), uint32_t(i), f};
}

// Sample conversions, floats saturating on their way to an integer type.
inline S conv(const S& v, int to)
{
    return TwoInput::conv(v, ChannelType(to));
}

inline S product(int t, const S& m, const S& op)
{
    if (t == -3)
        return make(t, 0, m.f * op.f + 0.0f);
    return make(t, (int64_t(m.i) * int64_t(op.i) + halfOf(t)) / fullOf(t));
}

inline S interpolate(int t, const S& a, const S& b, const S& k)
{
    if (t == -3) {
        const float c = 1.0f - k.f;
        const float l = c * a.f;
        const float r = k.f * b.f;
        const float s = l + r;
        return make(t, 0, s + 0.0f);
    }
    const int64_t F = fullOf(t);
    return make(t, (int64_t(a.i) * (F - int64_t(k.i)) + int64_t(b.i) * int64_t(k.i) + halfOf(t)) / F);
}

// Path 1: t = the mask sample in the pair type.
inline S fullOpacityMask(const Codes& c, const S& a, const S& b, const S& m)
{
    const int P = pairType(c);
    return conv(interpolate(P, conv(a, P), conv(b, P), conv(m, P)), c.out);
}

// The factor of path 2, in the opacity unit.
inline S uniformFactor(const Codes& c, const S& m0, const S& op)
{
    const int U = unitType(c);
    return product(U, conv(m0, U), op);
}

// Path 2: one factor from the first mask sample, interpolation in the pair
// type.
inline S uniformMask(const Codes& c, const S& a, const S& b, const S& m0, const S& op)
{
    const int P = pairType(c);
    const S k = conv(uniformFactor(c, m0, op), P);
    return conv(interpolate(P, conv(a, P), conv(b, P), k), c.out);
}

// Path 0: everything in the opacity unit.
inline S maskTimesOpacity(const Codes& c, const S& a, const S& b, const S& m, const S& op)
{
    const int U = unitType(c);
    const S t = product(U, conv(m, U), op);
    return conv(interpolate(U, conv(a, U), conv(b, U), t), c.out);
}

inline S pathResult(int path, const Codes& c, const S& a, const S& b, const S& m, const S& op)
{
    if (path == 1)
        return fullOpacityMask(c, a, b, m);
    if (path == 2)
        return uniformMask(c, a, b, m, op);
    return maskTimesOpacity(c, a, b, m, op);
}

// The opacity x in the unit: clamped to 0..1, NaN as 0; integer units round
// the single-precision x * full + 0.5 down.
inline S scaledOpacity(int unit, float x)
{
    if (unit == -3) {
        if (std::isnan(x) || x < 0.0f)
            return make(unit, 0, 0.0f);
        return make(unit, 0, x > 1.0f ? 1.0f : x);
    }
    if (std::isnan(x) || x < 0.0f)
        return make(unit, 0);
    if (x > 1.0f)
        return make(unit, fullOf(unit));
    const float p = x * (unit == -1 ? 255.0f : 65535.0f);
    const float q = p + 0.5f;
    return make(unit, int64_t(std::trunc(q)));
}

inline bool isFull(const S& v)
{
    return v.t == ChannelType_Float ? v.f == 1.0f : int64_t(v.i) == fullOf(int(v.t));
}

// classify3 as a result and the path it leaves (path unchanged: -1).
struct Classified {
    int result;
    int path;
};

inline Classified classify(const S& op, const S* u1, const S* u2, const S* um)
{
    if (TwoInput::isZero(op))
        return {1, -1};
    if (!um)
        return {0, isFull(op) ? 1 : 0};
    if (TwoInput::isZero(*um))
        return {1, -1};
    if (isFull(*um) && isFull(op))
        return {2, -1};
    return {(u1 && u2) ? -1 : 0, 2};
}

} // namespace Ipol3Model
