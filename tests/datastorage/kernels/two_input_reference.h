#pragma once

// Flat-array reference for the two-input kernels: samples of the three
// processing types held as tagged values, the per-sample conversions written
// out from their formulas, flat images whose tiles can be made uniform, a run
// of the tile driver over channels built from them, and samples packed into
// rows as a processor reads them.

#include "DataStorageTestSupport.h"
#include "channel_model.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace TwoInput {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using DataStorageTest::CriticalLog;
using DataStorageTest::expectFactoryMade;

constexpr ChannelType kTypes[3] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float};

inline const char* typeName(ChannelType t)
{
    switch (int(t)) {
    case ChannelType_UInt8:
        return "U8";
    case ChannelType_UInt16:
        return "U16";
    case ChannelType_Float:
        return "F";
    default:
        return "?";
    }
}

struct Combo {
    ChannelType out, in1, in2;
};

inline std::vector<Combo> allCombos()
{
    std::vector<Combo> v;
    for (ChannelType o : kTypes)
        for (ChannelType a : kTypes)
            for (ChannelType b : kTypes)
                v.push_back({o, a, b});
    return v;
}

inline std::string comboName(const Combo& c)
{
    return std::string(typeName(c.out)) + "_" + typeName(c.in1) + "_" + typeName(c.in2);
}

// One sample of a processing type: i for the integer types, f for float.
struct S {
    ChannelType t = ChannelType_UInt8;
    uint32_t i = 0;
    float f = 0.0f;
};

inline S u8(uint32_t v) { return {ChannelType_UInt8, v, 0.0f}; }
inline S u16(uint32_t v) { return {ChannelType_UInt16, v, 0.0f}; }
inline S fl(float v) { return {ChannelType_Float, 0, v}; }

inline bool sameSample(const S& a, const S& b)
{
    if (a.t != b.t)
        return false;
    if (a.t == ChannelType_Float)
        return (std::isnan(a.f) && std::isnan(b.f)) || std::bit_cast<uint32_t>(a.f) == std::bit_cast<uint32_t>(b.f);
    return a.i == b.i;
}

inline std::string str(const S& s)
{
    if (s.t == ChannelType_Float)
        return std::to_string(s.f) + "f";
    return std::to_string(s.i);
}

inline uint32_t maxOf(ChannelType t)
{
    return t == ChannelType_UInt8 ? 255u : 65535u;
}

inline S maxSample(ChannelType t)
{
    return t == ChannelType_Float ? fl(1.0f) : S{t, maxOf(t), 0.0f};
}

inline S zeroSample(ChannelType t)
{
    return S{t, 0, 0.0f};
}

// The reciprocals by which integer samples become fractions.
inline const float kK8 = std::bit_cast<float>(0x3B808081u);
inline const float kK16 = std::bit_cast<float>(0x37800080u);

// Truncation toward zero; NaN and magnitudes of 2^31 or more give INT32_MIN.
inline int32_t truncRef(float q)
{
    if (std::isnan(q) || q >= 2147483648.0f || q < -2147483648.0f)
        return INT32_MIN;
    return int32_t(q);
}

// A float sample to an integer type: v * scale in single precision,
// saturated (NaN and below 0 give 0, above scale gives scale), + 0.5 in
// single precision, truncated.
inline uint32_t floatToIntRef(float v, ChannelType to)
{
    const float scale = to == ChannelType_UInt8 ? 255.0f : 65535.0f;
    const float p = v * scale;
    if (std::isnan(p) || p <= 0.0f)
        return 0;
    if (p >= scale)
        return uint32_t(scale);
    const float q = p + 0.5f;
    return uint32_t(truncRef(q));
}

// One sample brought to another type.
inline S conv(const S& v, ChannelType to)
{
    if (v.t == to)
        return v;
    switch (int(v.t)) {
    case ChannelType_UInt8:
        return to == ChannelType_UInt16 ? u16(v.i * 257u) : fl(float(v.i) * kK8);
    case ChannelType_UInt16:
        return to == ChannelType_UInt8 ? u8((v.i + 127u) / 257u) : fl(float(v.i) * kK16);
    default:
        return S{to, floatToIntRef(v.f, to), 0.0f};
    }
}

inline bool isZero(const S& s)
{
    return s.t == ChannelType_Float ? s.f == 0.0f : s.i == 0;
}

// A flat image of one processing type.
struct Flat {
    ChannelType t = ChannelType_UInt8;
    int w = 0, h = 0;
    std::vector<uint8_t> b;

    Flat() = default;
    Flat(ChannelType type, int width, int height)
        : t(type), w(width), h(height), b(size_t(width) * size_t(height) * size_t(elementSizeOf(type)), 0)
    {
    }

    int es() const { return elementSizeOf(t); }
    uint8_t* ptr(int x, int y) { return &b[(size_t(y) * size_t(w) + size_t(x)) * size_t(es())]; }
    const uint8_t* ptr(int x, int y) const { return &b[(size_t(y) * size_t(w) + size_t(x)) * size_t(es())]; }

    S get(int x, int y) const
    {
        const uint8_t* p = ptr(x, y);
        switch (int(t)) {
        case ChannelType_UInt8:
            return u8(*p);
        case ChannelType_UInt16: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return u16(v);
        }
        default: {
            float v;
            std::memcpy(&v, p, 4);
            return fl(v);
        }
        }
    }

    void set(int x, int y, const S& s)
    {
        uniformCache.clear();
        uint8_t* p = ptr(x, y);
        switch (int(t)) {
        case ChannelType_UInt8:
            *p = uint8_t(s.i);
            break;
        case ChannelType_UInt16: {
            const uint16_t v = uint16_t(s.i);
            std::memcpy(p, &v, 2);
            break;
        }
        default:
            std::memcpy(p, &s.f, 4);
            break;
        }
    }

    IRect tileRect(int tile) const
    {
        const int tx = tile % tilesX(), ty = tile / tilesX();
        return IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).clippedTo(w, h);
    }
    int tilesX() const { return (w + 63) / 64; }
    int tilesY() const { return (h + 63) / 64; }
    int tileOf(int x, int y) const { return (y / 64) * tilesX() + x / 64; }

    void fillTile(int tile, const S& s)
    {
        const IRect r = tileRect(tile);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                set(x, y, s);
    }

    // Whether every sample of the tile's part inside the image has the same
    // bits (worked out once per tile after the last change).
    bool tileUniform(int tile) const
    {
        if (uniformCache.empty()) {
            uniformCache.resize(size_t(tilesX() * tilesY()));
            for (int t = 0; t < tilesX() * tilesY(); ++t)
                uniformCache[size_t(t)] = scanUniform(t) ? 1 : 0;
        }
        return uniformCache[size_t(tile)] != 0;
    }

    mutable std::vector<uint8_t> uniformCache;

    bool scanUniform(int tile) const
    {
        const IRect r = tileRect(tile);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (std::memcmp(ptr(x, y), ptr(r.left, r.top), size_t(es())) != 0)
                    return false;
        return true;
    }

    DataChannel::shared_ptr_t toChannel() const
    {
        DataChannel::shared_ptr_t ch(new DataChannel(ISize(w, h), t));
        setData(*ch, IRect(0, 0, w, h), b.data(), unsigned(w * es()));
        return ch;
    }

    static Flat fromChannel(const DataChannel& ch)
    {
        Flat f(ch.type(), ch.width(), ch.height());
        f.b = ChannelModel::readAll(ch);
        return f;
    }
};

// Random samples: integers over the whole range, floats in [0, 1].
struct Gen {
    std::mt19937 rng;
    explicit Gen(uint32_t seed) : rng(seed) {}

    S any(ChannelType t)
    {
        switch (int(t)) {
        case ChannelType_UInt8:
            return u8(rng() & 0xffu);
        case ChannelType_UInt16:
            return u16(rng() & 0xffffu);
        default:
            for (;;) {
                const float f = float(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
                if (!onTie(f, 255.0f) && !onTie(f, 65535.0f))
                    return fl(f);
            }
        }
    }

    // Whether f scaled to an integer type lies exactly halfway between two
    // integers. There a whole-block conversion by the driver may round to
    // even where the per-sample rule rounds up; random samples avoid these
    // values so that both give the same result.
    static bool onTie(float f, float scale)
    {
        const float p = f * scale;
        return p - std::floor(p) == 0.5f;
    }

    // Zero about half the time, else a random non-zero sample.
    S maskSample(ChannelType t)
    {
        if (rng() & 1u)
            return zeroSample(t);
        S s = any(t);
        if (isZero(s))
            s = maxSample(t);
        return s;
    }

    void fillTile(Flat& f, int tile, const std::function<S()>& make)
    {
        const IRect r = f.tileRect(tile);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                f.set(x, y, make());
    }
};

// Geometry of one driver run: input offsets and the region.
struct Geometry {
    const char* name;
    IPoint off1, off2;
    std::vector<IRect> rects;
};

inline std::vector<Geometry> geometries()
{
    return {
        {"Aligned", {0, 0}, {0, 0}, {IRect(0, 0, 230, 150)}},
        // Offsets that cut every output tile into several blocks, and a
        // region of two rectangles that leaves parts of the channel out.
        {"Shifted", {-7, 3}, {10, -5}, {IRect(3, 2, 200, 140), IRect(205, 0, 230, 30)}},
    };
}

constexpr int kW = 230; // 4 x 3 tiles, the last column and row partial
constexpr int kH = 150;

// Runs the driver with the processor over channels made from the flats and
// returns the output channel's samples. With inPlace the output channel is
// input 1's channel (offset 0 required).
struct RunResult {
    Flat out;
    DataChannel::shared_ptr_t outCh, in1Ch, in2Ch, before;
};

inline RunResult runDriver(BaseDataProcessing& p, const Flat& out, const Flat& in1, const Flat& in2,
                           const Geometry& g, bool inPlace)
{
    RunResult r;
    r.in1Ch = in1.toChannel();
    r.in2Ch = in2.toChannel();
    if (inPlace) {
        r.outCh = r.in1Ch;
    } else {
        r.outCh = out.toChannel();
    }
    // A copy sharing every tile of the output, to see which tiles the run
    // replaced.
    r.before = DataChannel::shared_ptr_t(new DataChannel(*r.outCh));

    sProcessingTarget target;
    target.channel = r.outCh.get();
    for (const IRect& rect : g.rects)
        target.region.add(rect);
    sProcessingSource s1;
    s1.channel = r.in1Ch.get();
    s1.offset = g.off1;
    sProcessingSource s2;
    s2.channel = r.in2Ch.get();
    s2.offset = g.off2;
    applyProcessing2(p, target, s1, s2, nullptr);
    r.out = Flat::fromChannel(*r.outCh);
    return r;
}

// The output samples the driver computes: inside the region and covered by
// both inputs.
inline bool covered(const Geometry& g, int x, int y, const Flat& in1, const Flat& in2)
{
    bool inRegion = false;
    for (const IRect& rect : g.rects)
        inRegion = inRegion || rect.contains(IPoint(x, y));
    if (!inRegion)
        return false;
    const int x1 = x - g.off1.x, y1 = y - g.off1.y, x2 = x - g.off2.x, y2 = y - g.off2.y;
    return x1 >= 0 && y1 >= 0 && x1 < in1.w && y1 < in1.h && x2 >= 0 && y2 >= 0 && x2 < in2.w && y2 < in2.h;
}

// Compares two flats sample by sample (NaN equals NaN).
inline ::testing::AssertionResult sameFlat(const Flat& got, const Flat& want)
{
    int bad = 0;
    std::string msg;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x)
            if (!sameSample(got.get(x, y), want.get(x, y))) {
                if (bad < 5)
                    msg += " (" + std::to_string(x) + ", " + std::to_string(y) + "): got " + str(got.get(x, y)) +
                           " want " + str(want.get(x, y)) + ";";
                ++bad;
            }
    if (bad == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " samples differ:" << msg;
}

// Samples of one type packed into a buffer, as a processor's rows hold them.
inline std::vector<uint8_t> pack(ChannelType t, const std::vector<S>& v)
{
    Flat f(t, int(v.size()), 1);
    for (size_t i = 0; i < v.size(); ++i)
        f.set(int(i), 0, v[i]);
    return f.b;
}

// Sample i of such a buffer.
inline S unpack(ChannelType t, const std::vector<uint8_t>& b, size_t i)
{
    Flat f(t, 1, 1);
    std::memcpy(f.b.data(), &b[i * size_t(elementSizeOf(t))], size_t(elementSizeOf(t)));
    return f.get(0, 0);
}

} // namespace TwoInput
