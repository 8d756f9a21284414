#pragma once

// The separable blend modes as closed formulas in double, the table of their
// factories, and the "all pairs" fixture of the blend-mode tests: a 256 x 256
// image whose backdrop colour ramps along x and whose layer colour ramps
// along y, so that every pair of 256 levels meets once.
//
// The formulas are written from the modes' definitions, not from the
// kernels' single-precision forms:
//
//   Ao  = Da + Sa - Da Sa
//   out = Cb where Ao = 0, else
//         min(1, (Cb Da (1 - Sa) + Cs Sa (1 - Da) + Da Sa B(Cb, Cs)) / Ao)

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include "DataStorageTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace BlendModes {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

// ---------------------------------------------------------------------------
// Blend functions

inline double screenB(double cb, double cs)
{
    return cb + cs - cb * cs;
}

inline double dodgeB(double cb, double cs)
{
    if (cb == 0.0)
        return 0.0;
    if (cs >= 1.0)
        return 1.0;
    return std::min(1.0, cb / (1.0 - cs));
}

inline double burnB(double cb, double cs)
{
    if (cb == 1.0)
        return 1.0;
    if (cs <= 0.0)
        return 0.0;
    return 1.0 - std::min(1.0, (1.0 - cb) / cs);
}

inline double hardLightB(double cb, double cs)
{
    return cs <= 0.5 ? cb * 2.0 * cs : screenB(cb, 2.0 * cs - 1.0);
}

inline double softLightB(double cb, double cs)
{
    if (cs <= 0.5)
        return cb - (1.0 - 2.0 * cs) * cb * (1.0 - cb);
    const double d = cb <= 0.25 ? ((16.0 * cb - 12.0) * cb + 4.0) * cb : std::sqrt(cb);
    return cb + (2.0 * cs - 1.0) * (d - cb);
}

inline double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

inline double vividLightB(double cb, double cs)
{
    if (cs >= 1.0)
        return 1.0;
    if (cs <= 0.0)
        return 0.0;
    if (cs <= 0.5)
        return 1.0 - std::min(1.0, (1.0 - cb) / (2.0 * cs));
    return std::min(1.0, cb / (1.0 - (2.0 * cs - 1.0)));
}

inline double pinLightB(double cb, double cs)
{
    return cs > 0.5 ? std::max(cb, 2.0 * cs - 1.0) : std::min(cb, 2.0 * cs);
}

inline double hardMixB(double cb, double cs)
{
    return (cs > 1.0 - cb || cb == 1.0) ? 1.0 : 0.0;
}

// Hard mix jumps where Cb + Cs = 1: there the kernel's single-precision test
// may fall either way, and the model accepts both.
inline bool hardMixTie(double cb, double cs)
{
    return cb < 1.0 && std::abs(cb + cs - 1.0) < 1e-6;
}

struct Mode {
    const char* name;
    CombinerFactory make;
    double (*b)(double cb, double cs);
    bool tieAtSumOne; // hard mix
};

inline const std::vector<Mode>& modes()
{
    static const std::vector<Mode> all = {
        {"lighten", &createDataProcessing_lighten, [](double b, double s) { return std::max(b, s); }, false},
        {"screen", &createDataProcessing_screen, &screenB, false},
        {"color_dodge", &createDataProcessing_color_dodge, &dodgeB, false},
        {"plus", &createDataProcessing_plus, [](double b, double s) { return std::min(1.0, b + s); }, false},
        {"plus_ab", &createDataProcessing_plus_ab, [](double b, double s) { return clamp01(b + s - 0.5); }, false},
        {"darken", &createDataProcessing_darken, [](double b, double s) { return std::min(b, s); }, false},
        {"multiply", &createDataProcessing_multiply, [](double b, double s) { return b * s; }, false},
        {"color_burn", &createDataProcessing_color_burn, &burnB, false},
        {"linear_burn", &createDataProcessing_linear_burn,
         [](double b, double s) { return clamp01(b + s - 1.0); }, false},
        {"overlay", &createDataProcessing_overlay, [](double b, double s) { return hardLightB(s, b); }, false},
        {"soft_light", &createDataProcessing_soft_light, &softLightB, false},
        {"hard_light", &createDataProcessing_hard_light, &hardLightB, false},
        {"linear_light", &createDataProcessing_linear_light,
         [](double b, double s) { return clamp01(b + 2.0 * s - 1.0); }, false},
        {"vivid_light", &createDataProcessing_vivid_light, &vividLightB, false},
        {"pin_light", &createDataProcessing_pin_light, &pinLightB, false},
        {"hard_mix", &createDataProcessing_hard_mix, &hardMixB, true},
        {"subtract", &createDataProcessing_subtract, [](double b, double s) { return std::max(0.0, b - s); }, false},
        {"divide", &createDataProcessing_divide, [](double b, double s) { return b >= s ? 1.0 : b / s; }, false},
        {"difference", &createDataProcessing_difference, [](double b, double s) { return std::abs(b - s); }, false},
        {"exclusion", &createDataProcessing_exclusion, [](double b, double s) { return b + s - 2.0 * b * s; },
         false},
    };
    return all;
}

inline const Mode& modeNamed(const std::string& name)
{
    for (const Mode& m : modes())
        if (name == m.name)
            return m;
    return modes().front();
}

// The composite colour of one sample as a fraction, with Ao > 0.
inline double composite(double cb, double da, double cs, double sa, double b)
{
    const double ao = da + sa - da * sa;
    const double n = cb * da * (1.0 - sa) + cs * sa * (1.0 - da) + da * sa * b;
    return std::min(1.0, n / ao);
}

// ---------------------------------------------------------------------------
// Samples held as doubles (integers exactly, floats as stored)

inline double typeMax(int type)
{
    return type == ChannelType_UInt8 ? 255.0 : type == ChannelType_UInt16 ? 65535.0 : 1.0;
}

// A sample as a fraction, read the way the processors read it: an integer
// times the float nearest 1/255 or 1/65535. The two readings differ in the
// last bit, which the steep modes (dodge and burn near their poles, vivid
// light) magnify up to 255 times.
inline double unitOf(int type, double raw)
{
    if (type == ChannelType_UInt8)
        return double(float(raw) * kRecip255);
    if (type == ChannelType_UInt16)
        return double(float(raw) * kRecip65535);
    return raw;
}

inline double complementOf(int type, double raw)
{
    return type == ChannelType_Float ? double(1.0f - float(raw)) : typeMax(type) - raw;
}

// A fraction in an output type: integers rounded half up, floats as they are.
inline double toType(int type, double u)
{
    return type == ChannelType_Float ? u : std::floor(u * typeMax(type) + 0.5);
}

// Level 0..255 of the fixture as a sample: 8-bit as it is, 16-bit spread
// over the whole range with low bits that 8-bit samples never have, float
// level / 255; 0 and 255 are 0 and full scale in every type.
inline double levelSample(int type, int level)
{
    if (type == ChannelType_UInt8)
        return level;
    if (type == ChannelType_UInt16)
        return (level == 0 || level == 255) ? level * 257.0 : level * 257.0 - double((level * 37) % 128);
    return double(float(level) / 255.0f);
}

struct Plane {
    int type = ChannelType_UInt8;
    int w = 0, h = 0;
    std::vector<double> px;

    double at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

template <class F>
Plane makePlane(int type, int w, int h, F levelOrRaw)
{
    Plane p{type, w, h, std::vector<double>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.px[size_t(y) * size_t(w) + size_t(x)] = levelOrRaw(x, y);
    return p;
}

template <class T>
DataChannel channelOfT(const Plane& p)
{
    std::vector<T> buf(p.px.size());
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = T(p.px[i]);
    DataChannel ch(ISize(p.w, p.h), channelTypeOf<T>());
    setData(ch, IRect(0, 0, p.w, p.h), buf.data(), unsigned(size_t(p.w) * sizeof(T)));
    return ch;
}

inline DataChannel channelOf(const Plane& p)
{
    if (p.type == ChannelType_UInt8)
        return channelOfT<uint8_t>(p);
    if (p.type == ChannelType_UInt16)
        return channelOfT<uint16_t>(p);
    return channelOfT<float>(p);
}

template <class T>
std::vector<double> readAsDouble(const DataChannel& ch)
{
    const std::vector<T> v = DataStorageTest::readChannel<T>(ch);
    return std::vector<double>(v.begin(), v.end());
}

inline std::vector<double> readPlane(const DataChannel& ch)
{
    if (ch.type() == ChannelType_UInt8)
        return readAsDouble<uint8_t>(ch);
    if (ch.type() == ChannelType_UInt16)
        return readAsDouble<uint16_t>(ch);
    return readAsDouble<float>(ch);
}

// Runs the processor over the whole output with applyProcessing4; returns
// the output samples row after row.
inline std::vector<double> runDriver(BaseDataProcessing& p, int outType, const DataChannel& x1, const DataChannel& a1,
                                     const DataChannel& x2, const DataChannel& a2)
{
    DataChannel out(x1.size(), ChannelType(outType));
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, x1.width(), x1.height()));
    applyProcessing4(p, target, sProcessingSource{&x1, IPoint(0, 0)}, sProcessingSource{&a1, IPoint(0, 0)},
                     sProcessingSource{&x2, IPoint(0, 0)}, sProcessingSource{&a2, IPoint(0, 0)});
    return readPlane(out);
}

inline std::vector<double> runDriver(BaseDataProcessing& p, int outType, const Plane& x1, const Plane& a1,
                                     const Plane& x2, const Plane& a2)
{
    return runDriver(p, outType, channelOf(x1), channelOf(a1), channelOf(x2), channelOf(a2));
}


// ---------------------------------------------------------------------------
// The all-pairs fixture's planes and the closed formula of one sample, for
// the tests of families outside the mode table (the HSL processor, whose B
// comes from a plane of its own) and of single families.

enum AllPairsAlpha { AlphaOpaque, AlphaHalf, AlphaRamp };

// The backdrop colour ramps along x, the layer colour along y.
inline Plane allPairsBackdrop(int type, int side = 256)
{
    return makePlane(type, side, side, [&](int x, int) { return levelSample(type, x & 255); });
}

inline Plane allPairsLayer(int type, int side = 256)
{
    return makePlane(type, side, side, [&](int, int y) { return levelSample(type, y & 255); });
}

// Opaque, half, or one of two different diagonal patterns of the 256 levels
// (0 included, so that some samples have both alphas 0).
inline Plane allPairsAlpha(int type, int kind, bool layer, int side = 256)
{
    return makePlane(type, side, side, [&](int x, int y) {
        if (kind == AlphaOpaque)
            return typeMax(type);
        if (kind == AlphaHalf)
            return type == ChannelType_UInt8 ? 128.0 : type == ChannelType_UInt16 ? 32768.0 : 0.5;
        const int level = layer ? (x * 11 + y * 5 + 3) & 255 : (x * 7 + y * 13) & 255;
        return levelSample(type, level);
    });
}

// The closed formula of one sample in the output type, from raw samples:
// under invert the colours are complemented first and the result last; blend
// gets Cb and Cs (after the complement) and returns B.
template <class Blend>
double closedFormulaSample(int out, int x1t, int x2t, int a2t, double rx1, double ra1, double rx2, double ra2,
                           float opacity, bool invert, Blend blend)
{
    if (invert) {
        rx1 = complementOf(x1t, rx1);
        rx2 = complementOf(x2t, rx2);
    }
    const double cb = unitOf(x1t, rx1), cs = unitOf(x2t, rx2);
    const double da = unitOf(x1t, ra1), sa = unitOf(a2t, ra2) * double(opacity);
    const double q = da + sa - da * sa == 0.0 ? cb : composite(cb, da, cs, sa, blend(cb, cs));
    const double v = toType(out, q);
    if (!invert)
        return v;
    return out == ChannelType_Float ? 1.0 - v : typeMax(out) - v;
}


// Results against the closed formula: integers within one step (the steps
// off counted), floats within kFloatBound units in the last place of 1.0
// (those beyond two counted, the largest error kept).
struct FormulaTally {
    static constexpr double kUlpOfOne = 1.0 / 8388608.0; // 2^-23
    static constexpr double kFloatBound = 2.5;

    long checked = 0, offByOne = 0, beyondTwoUlp = 0, bad = 0;
    double worstUlp = 0.0;
    std::string first;

    // Whether got is within the bounds; the first miss is described by what().
    template <class What>
    bool add(int out, double got, double want, What what)
    {
        ++checked;
        bool ok;
        if (std::isnan(want) || std::isnan(got)) {
            ok = std::isnan(want) && std::isnan(got);
        } else if (out == ChannelType_Float) {
            const double ulps = std::abs(got - want) / kUlpOfOne;
            worstUlp = std::max(worstUlp, ulps);
            beyondTwoUlp += ulps > 2.0;
            ok = ulps <= kFloatBound;
        } else {
            const double d = std::abs(got - want);
            offByOne += d == 1.0;
            ok = d <= 1.0;
        }
        if (!ok && bad++ == 0)
            first = what();
        return ok;
    }
};

} // namespace BlendModes
