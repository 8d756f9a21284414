#pragma once

// A per-sample model of the Normal blend processor, written out from its
// rules over run-time type codes, and the harness that puts a processor on a
// chosen path and runs one block through process4.
//
// The model computes every float operation on its own (each result stored
// through a volatile, so nothing is fused or kept wider) in the order the
// scalar loops use, and every integer operation in 64 bits. It has two
// roundings of a float into an integer type:
// - HalfUp, the scalar loops': scale, saturate (NaN and below 0 give 0, above
//   full scale gives full scale), add 0.5, truncate;
// - NearestEven, the rows': scale, saturate, round to nearest with ties to
//   even; the blend quotient is replaced by 1.0 where the numerator is not
//   below the result alpha, and float interpolations keep a -0.0.
// The factors a block computes once (path 1's Sa, path 4's e) round half up
// either way: process4 computes them before it picks rows or loop.
//
// Marks record where the two roundings may part: a scaled value exactly on
// n + 0.5, the largest float below 0.5, a quotient above 1.0 that the rows
// cap, and a float interpolation of -0.0 that the loops store as +0.0.

#include "kernels/two_input_reference.h"

#include "datastorage/kernels/blend/DataProcessing_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace BlendModel {

using namespace Ilvex::DataStorage;
using TwoInput::fl;
using TwoInput::S;

constexpr int kU8 = ChannelType_UInt8, kU16 = ChannelType_UInt16, kF = ChannelType_Float;
constexpr int kCodes[3] = {kU8, kU16, kF};

// The sample types of a member; a1 always has x1's type.
struct Codes {
    int out, x1, x2, a2;
};

inline const char* code(int t)
{
    return t == kU8 ? "u8" : t == kU16 ? "u16" : "f";
}

inline std::string name(const Codes& c)
{
    return std::string("<") + code(c.out) + ", " + code(c.x1) + ", " + code(c.x1) + ", " + code(c.x2) + ", " +
           code(c.a2) + ">";
}

// Calls f(codes) for the 81 members.
template <class F>
void forEachMember(F&& f)
{
    for (int o : kCodes)
        for (int x1 : kCodes)
            for (int x2 : kCodes)
                for (int a2 : kCodes)
                    f(Codes{o, x1, x2, a2});
}

// Where the opacity is held and the opaque-backdrop shortcuts compute: float
// when x1, x2 and a2 are all float, else 16-bit when any is 16-bit, else
// 8-bit.
inline int workingType(const Codes& c)
{
    if (c.x1 == kF && c.x2 == kF && c.a2 == kF)
        return kF;
    if (c.x1 == kU16 || c.x2 == kU16 || c.a2 == kU16)
        return kU16;
    return kU8;
}

// Where paths 3 and 4 interpolate: the same rule over x1 and x2 only.
inline int interpType(const Codes& c)
{
    if (c.x1 == kF && c.x2 == kF)
        return kF;
    if (c.x1 == kU16 || c.x2 == kU16)
        return kU16;
    return kU8;
}

enum class Rounding { HalfUp, NearestEven };

struct Marks {
    bool half = false;      // a scaled float exactly on n + 0.5
    bool belowHalf = false; // a scaled float equal to the largest float below 0.5
    bool cap = false;       // a blend quotient above 1.0 (or NaN) that the rows make 1.0
    bool zeroSign = false;  // a float interpolation of -0.0
    bool any() const { return half || belowHalf || cap || zeroSign; }
    std::string str() const
    {
        std::string s;
        if (half)
            s += " half";
        if (belowHalf)
            s += " below-half";
        if (cap)
            s += " cap";
        if (zeroSign)
            s += " zero-sign";
        return s.empty() ? " none" : s;
    }
};

// One float operation, rounded to single precision and stored.
inline float st(float v)
{
    volatile float t = v;
    return t;
}
inline float mulf(float a, float b)
{
    return st(a * b);
}
inline float addf(float a, float b)
{
    return st(a + b);
}
inline float subf(float a, float b)
{
    return st(a - b);
}
inline float divf(float a, float b)
{
    return st(a / b);
}

inline int64_t fullOf(int t)
{
    return t == kU8 ? 255 : 65535;
}

inline int64_t halfOf(int t)
{
    return t == kU8 ? 127 : 32767;
}

inline S make(int t, int64_t i)
{
    return S{ChannelType(t), uint32_t(i), 0.0f};
}

// The float form of a sample: an integer times the float nearest 1/255 or
// 1/65535 (a product, not a quotient), a float as stored.
inline float floatForm(const S& v)
{
    if (v.t == kU8)
        return mulf(float(v.i), TwoInput::kK8);
    if (v.t == kU16)
        return mulf(float(v.i), TwoInput::kK16);
    return v.f;
}

// A float fraction in integer type t.
inline int64_t floatToInt(float v, int t, Rounding r, Marks* m)
{
    const float scale = t == kU8 ? 255.0f : 65535.0f;
    const float p = mulf(v, scale);
    if (!(p > 0.0f))
        return 0;
    if (p >= scale)
        return fullOf(t);
    const float whole = std::floor(p);
    const float frac = p - whole; // exact below 2^23
    if (m) {
        m->half = m->half || frac == 0.5f;
        m->belowHalf = m->belowHalf || p == std::nextafter(0.5f, 0.0f);
    }
    if (r == Rounding::HalfUp)
        return int64_t(addf(p, 0.5f)); // truncation of a positive value
    const int64_t n = int64_t(whole);
    if (frac < 0.5f)
        return n;
    if (frac > 0.5f)
        return n + 1;
    return n % 2 == 0 ? n : n + 1;
}

// to8 / to16: a sample of any type in integer type t.
inline int64_t toInt(const S& v, int t, Rounding r, Marks* m)
{
    if (v.t == kF)
        return floatToInt(v.f, t, r, m);
    if (int(v.t) == t)
        return v.i;
    if (t == kU16)
        return int64_t(v.i) * 257;
    return (int64_t(v.i) + 127) / 257;
}

// A sample in type t: integer types by toInt, float by its float form.
inline S inType(const S& v, int t, Rounding r, Marks* m)
{
    if (t == kF)
        return fl(floatForm(v));
    return make(t, toInt(v, t, r, m));
}

inline int64_t mulInt(int t, int64_t a, int64_t b)
{
    return (a * b + halfOf(t)) / fullOf(t);
}

inline int64_t lerpInt(int t, int64_t p, int64_t q, int64_t k)
{
    return (q * k + p * (fullOf(t) - k) + halfOf(t)) / fullOf(t);
}

// (1 - k) p + k q, each operation rounded; the loops store a zero sum as
// +0.0, the rows as it comes.
inline float lerpF(float p, float q, float k, Rounding r, Marks* m)
{
    const float c = subf(1.0f, k);
    const float left = mulf(c, p);
    const float right = mulf(k, q);
    const float s = addf(left, right);
    if (m && s == 0.0f && std::signbit(s))
        m->zeroSign = true;
    return r == Rounding::HalfUp ? addf(s, 0.0f) : s;
}

// A value brought to the output type: integer types by to8 / to16, float by
// the float form.
inline S outForm(const S& v, int out, Rounding r, Marks* m)
{
    return inType(v, out, r, m);
}

inline float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// workingOpacity from the parameter: clamped to 0..1 and NaN as 0; in an
// integer type op x full + 0.5 truncated, in float op + 0.0 (no -0.0).
inline S workingOpacity(int w, float op)
{
    if (w == kF) {
        if (std::isnan(op) || op < 0.0f)
            return fl(0.0f);
        return fl(op > 1.0f ? 1.0f : addf(op, 0.0f));
    }
    if (std::isnan(op) || op < 0.0f)
        return make(w, 0);
    if (op > 1.0f)
        return make(w, fullOf(w));
    const float v = addf(mulf(op, w == kU8 ? 255.0f : 65535.0f), 0.5f);
    return make(w, int64_t(v));
}

inline bool isZero(const S& v)
{
    return v.t == kF ? v.f == 0.0f : v.i == 0;
}

inline bool isFull(const S& v)
{
    return v.t == kF ? v.f == 1.0f : int64_t(v.i) == fullOf(int(v.t));
}

// Path 1's source alpha from the block's first layer alpha and the raw
// opacity clamped to 0..1, requantised in a2's own type.
inline float path1Sa(const Codes& c, const S& a2first, float raw)
{
    const float op = clamp01(raw);
    if (c.a2 == kF)
        return mulf(a2first.f, op);
    const int64_t o = floatToInt(op, c.a2, Rounding::HalfUp, nullptr);
    const int64_t s = mulInt(c.a2, o, a2first.i);
    return mulf(float(s), c.a2 == kU8 ? TwoInput::kK8 : TwoInput::kK16);
}

// Path 4's factor in the working type from workingOpacity and the block's
// first layer alpha.
inline S path4Factor(const Codes& c, const S& w, const S& a2first)
{
    const int W = workingType(c);
    if (W == kF)
        return fl(mulf(a2first.f, w.f));
    return make(W, mulInt(W, int64_t(w.i), toInt(a2first, W, Rounding::HalfUp, nullptr)));
}

// The interpolation from x1 to x2 by k in type u, brought to the output type.
inline S lerpOut(const Codes& c, int u, const S& x1, const S& x2, const S& k, Rounding r, Marks* m)
{
    if (u == kF)
        return outForm(fl(lerpF(x1.f, x2.f, k.f, r, m)), c.out, r, m);
    const int64_t p = toInt(x1, u, r, m), q = toInt(x2, u, r, m);
    return outForm(make(u, lerpInt(u, p, q, int64_t(k.i))), c.out, r, m);
}

// One output sample of a block on the given path. raw is the parameter, w
// workingOpacity, a2first the block's first layer-alpha sample (paths 1 and
// 4 read no other).
inline S sample(const Codes& c, int path, float raw, const S& w, const S& a2first, const S& x1, const S& a1,
                const S& x2, const S& a2, Rounding r = Rounding::HalfUp, Marks* m = nullptr)
{
    if (path < 0 || path > 5)
        path = 0;
    if (path <= 2) {
        float sa;
        if (path == 0)
            sa = mulf(floatForm(a2), raw);
        else if (path == 1)
            sa = path1Sa(c, a2first, raw);
        else
            sa = floatForm(a2);
        const float da = floatForm(a1);
        const float ao = subf(addf(da, sa), mulf(da, sa));
        if (ao == 0.0f)
            return outForm(x1, c.out, r, m);
        const float X1 = floatForm(x1), X2 = floatForm(x2);
        const float num = addf(mulf(mulf(da, X1), subf(1.0f, sa)), mulf(X2, sa));
        float q = divf(num, ao);
        if (!(num < ao)) {
            if (m && !(q == 1.0f))
                m->cap = true;
            if (r == Rounding::NearestEven)
                q = 1.0f;
        }
        if (c.out == kF)
            return fl(q);
        return make(c.out, floatToInt(q, c.out, r, m));
    }
    const int T = interpType(c), W = workingType(c);
    if (path == 3)
        return lerpOut(c, T, x1, x2, inType(a2, T, r, m), r, m);
    if (path == 4)
        return lerpOut(c, T, x1, x2, inType(path4Factor(c, w, a2first), T, r, m), r, m);
    S t;
    if (W == kF)
        t = fl(mulf(a2.f, w.f));
    else
        t = make(W, mulInt(W, int64_t(w.i), toInt(a2, W, r, m)));
    return lerpOut(c, W, x1, x2, t, r, m);
}

// classify4 from the uniform values (null: the tile holds data): the result
// and the path it sets (-1: path untouched).
struct Classified {
    int result;
    int path;
};

inline Classified classify(const Codes& c, const S& w, float raw, const S* x1, const S* a1, const S* x2,
                           const S* a2)
{
    if (BlendModel::isZero(w))
        return {1, -1};
    const bool full = isFull(w);
    // Copies only where the formula gives the copied samples: integer
    // colours and output, the output of the copied colour's type.
    if (c.out != kF && c.x1 != kF && c.x2 != kF && a2) {
        if (BlendModel::isZero(*a2) && c.out == c.x1)
            return {1, -1};
        if (c.out == c.x2) {
            if (isFull(*a2) && full)
                return {3, -1};
            const float sa = full ? floatForm(*a2) : mulf(floatForm(*a2), raw);
            if (a1 && BlendModel::isZero(*a1) && sa > 0.0f && sa <= 1.0f)
                return {3, -1};
        }
    }
    return {(x1 && a1 && x2 && a2) ? -1 : 0, full ? 2 : 0};
}

} // namespace BlendModel

namespace BlendHarness {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using BlendModel::Codes;
using TwoInput::Flat;
using TwoInput::S;

inline BaseDataProcessing::ptr_t create(const Codes& c)
{
    return createDataProcessing_blend(ChannelType(c.out), ChannelType(c.x1), ChannelType(c.x1), ChannelType(c.x2),
                                      ChannelType(c.a2));
}

inline BlendProcessing& blendOf(BaseDataProcessing::ptr_t& p)
{
    return dynamic_cast<BlendProcessing&>(*p);
}

// workingOpacity as the model holds it.
inline S workingOf(const BlendProcessing& p)
{
    const int w = int(p.workingType());
    if (w == BlendModel::kF)
        return TwoInput::fl(float(p.workingOpacityValue()));
    return BlendModel::make(w, int64_t(p.workingOpacityValue()));
}

// The five arrays of one block, each 64 samples wide (the rows' pitch).
struct Block {
    Flat out, x1, a1, x2, a2;
    Block(const Codes& c, int height)
        : out(ChannelType(c.out), 64, height), x1(ChannelType(c.x1), 64, height),
          a1(ChannelType(c.x1), 64, height), x2(ChannelType(c.x2), 64, height), a2(ChannelType(c.a2), 64, height)
    {
    }
    int height() const { return out.h; }
};

// The maximum of a type, to hand classify4 as a uniform opaque backdrop alpha.
inline const void* maxOf(int t)
{
    static const uint8_t m8 = 255;
    static const uint16_t m16 = 65535;
    static const float mf = 1.0f;
    return t == BlendModel::kU8 ? static_cast<const void*>(&m8)
           : t == BlendModel::kU16 ? static_cast<const void*>(&m16)
                                  : static_cast<const void*>(&mf);
}

// setParameter(op), then classify4 with every tile holding data: the path of
// the opacity (2 at full working opacity, else 0). Fails unless classify4
// answers 0 with that path.
inline ::testing::AssertionResult steer(BaseDataProcessing& p, const Codes& c, int path, float op,
                                        const void* a2first)
{
    (void)c;
    (void)a2first;
    p.setParameter(op);
    const int r = p.classify4(nullptr, nullptr, nullptr, nullptr);
    const int got = dynamic_cast<BlendProcessing&>(p).path();
    if (r != 0 || got != path)
        return ::testing::AssertionFailure() << "classify4 for path " << path << " at opacity " << op << " gave "
                                             << r << " with path " << got;
    return ::testing::AssertionSuccess();
}

// process4 over the columns x0 .. x0 + width - 1 of every row of the block.
inline void run(BaseDataProcessing& p, Block& b, int x0, int width)
{
    p.process4(b.out.ptr(x0, 0), b.x1.ptr(x0, 0), b.a1.ptr(x0, 0), b.x2.ptr(x0, 0), b.a2.ptr(x0, 0),
               ISize(width, b.height()), 0);
}

// The model's output for the columns x0 .. x0 + width - 1, the strip's first
// a2 sample standing for the uniform layer alpha.
inline Flat expected(const Codes& c, int path, float raw, const S& w, const Block& b, int x0, int width,
                     BlendModel::Rounding r, std::vector<BlendModel::Marks>* marks = nullptr)
{
    Flat want = b.out;
    const S a2first = b.a2.get(x0, 0);
    for (int y = 0; y < b.height(); ++y)
        for (int x = x0; x < x0 + width; ++x) {
            BlendModel::Marks m;
            want.set(x, y,
                     BlendModel::sample(c, path, raw, w, a2first, b.x1.get(x, y), b.a1.get(x, y), b.x2.get(x, y),
                                        b.a2.get(x, y), r, &m));
            if (marks)
                (*marks)[size_t(y) * 64 + size_t(x)] = m;
        }
    return want;
}

// A sample as text; floats with nine significant digits.
inline std::string text(const S& s)
{
    if (s.t != ChannelType_Float)
        return std::to_string(s.i);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", double(s.f));
    return buf;
}

// Sample-by-sample comparison (float bits, NaN equal to NaN), with the inputs
// of the first few differences.
inline ::testing::AssertionResult sameBlock(const Flat& got, const Flat& want, const Block& b)
{
    int bad = 0;
    std::string msg;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x)
            if (!TwoInput::sameSample(got.get(x, y), want.get(x, y))) {
                if (bad < 4)
                    msg += "\n  (" + std::to_string(x) + ", " + std::to_string(y) + ") x1 " +
                           text(b.x1.get(x, y)) + " a1 " + text(b.a1.get(x, y)) + " x2 " +
                           text(b.x2.get(x, y)) + " a2 " + text(b.a2.get(x, y)) + " (a2[0] " +
                           text(b.a2.get(0, 0)) + "): got " + text(got.get(x, y)) + " want " +
                           text(want.get(x, y));
                ++bad;
            }
    if (bad == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " samples differ:" << msg;
}

} // namespace BlendHarness
