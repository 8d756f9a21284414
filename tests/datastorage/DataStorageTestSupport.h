#pragma once

// What many storage tests need alike: short names for sample types and
// channel sets, the few facts about a sample type that
// the library does not already give (it has channelTypeOf, SampleOf and
// sampleMax), loops over the type pairs of one-input processors, a scope that
// forces a SIMD level, whole-channel images held as flat arrays for the
// models the results are checked against, random channels, regions and
// offsets for the tile drivers, what a processor from a factory reports, a
// progress that cancels, path selections as text, and a capture of the
// critical messages the factories log.

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/paths/PathSelection.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace DataStorageTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

// ---------------------------------------------------------------------------
// Short names

// The sample types and channel sets that plane layouts are written with.
constexpr ChannelType U8 = ChannelType_UInt8;
constexpr ChannelType U16 = ChannelType_UInt16;
constexpr ChannelType F32 = ChannelType_Float;
constexpr ChannelType F64 = ChannelType_Double;

constexpr uint32_t RGB = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr uint32_t AlphaBit = channelBit(ChannelId_Alpha);
constexpr uint32_t RGBA = RGB | AlphaBit;

// ---------------------------------------------------------------------------
// Sample types

// Full scale of a sample type as a double, for models that compute in double:
// 255, 65535, or 1 for the floating types.
template <class T>
constexpr double fullScale()
{
    return double(sampleMax<T>());
}

// The sample at fraction u of full scale: integers rounded to the nearest,
// floats as they are.
template <class T>
T fromUnit(double u)
{
    if constexpr (std::is_same_v<T, float>)
        return float(u);
    else
        return T(std::lround(u * fullScale<T>()));
}

// Bitwise equality of two samples: tells -0.0 from +0.0, and a NaN equals
// the same NaN.
template <class T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Short name of a built-in sample type, for failure messages.
constexpr const char* sampleTypeName(int code)
{
    switch (code) {
    case ChannelType_UInt8: return "u8";
    case ChannelType_UInt16: return "u16";
    case ChannelType_Float: return "float";
    case ChannelType_Double: return "double";
    default: return "?";
    }
}

template <class T>
constexpr const char* sampleTypeName()
{
    return sampleTypeName(channelTypeOf<T>());
}

// Calls f.template operator()<Out, In>() for the nine pairs of processing
// sample types (uint8_t, uint16_t, float).
template <class F>
void forEachSamplePair(F&& f)
{
    auto withIn = [&]<typename O>() {
        f.template operator()<O, uint8_t>();
        f.template operator()<O, uint16_t>();
        f.template operator()<O, float>();
    };
    withIn.template operator()<uint8_t>();
    withIn.template operator()<uint16_t>();
    withIn.template operator()<float>();
}

// ---------------------------------------------------------------------------
// SIMD level

// Forces a SIMD level (0: the scalar loops; -1: the detected level) for the
// lifetime of the object and restores the detected level afterwards, so that
// a failed assertion cannot leave the override on for the tests that follow.
class SimdLevelScope {
public:
    explicit SimdLevelScope(int level) { Testing::overrideSimdLevel(level); }
    ~SimdLevelScope() { Testing::overrideSimdLevel(-1); }
    SimdLevelScope(const SimdLevelScope&) = delete;
    SimdLevelScope& operator=(const SimdLevelScope&) = delete;
};

// ---------------------------------------------------------------------------
// Flat images

// A whole channel's samples, row after row, with no tiles: what the reference
// models read and write.
template <class T>
struct Image {
    int w = 0;
    int h = 0;
    std::vector<T> px;

    Image() = default;
    Image(int w_, int h_, T fill = T(0)) : w(w_), h(h_), px(size_t(w_) * size_t(h_), fill) {}
    Image(int w_, int h_, std::vector<T> px_) : w(w_), h(h_), px(std::move(px_)) {}

    T& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    const T& at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Writes the image into the channel from the origin (the channel must be at
// least as large).
template <class T>
void writeChannel(DataChannel& ch, const Image<T>& im)
{
    setData(ch, IRect(0, 0, im.w, im.h), im.px.data(), unsigned(size_t(im.w) * sizeof(T)));
}

// A channel of the image's size and sample type holding the image.
template <class T>
DataChannel toChannel(const Image<T>& im)
{
    DataChannel ch(ISize(im.w, im.h), channelTypeOf<T>());
    writeChannel(ch, im);
    return ch;
}

// Every sample of the channel, row after row.
template <class T>
std::vector<T> readChannel(const DataChannel& ch)
{
    std::vector<T> px(size_t(ch.width()) * size_t(ch.height()));
    getData(ch, IRect(0, 0, ch.width(), ch.height()), px.data(), unsigned(size_t(ch.width()) * sizeof(T)));
    return px;
}

template <class T>
Image<T> fromChannel(const DataChannel& ch)
{
    return Image<T>(ch.width(), ch.height(), readChannel<T>(ch));
}

// ---------------------------------------------------------------------------
// Tile-driver fixtures

// A channel of random samples, about a third of its tiles then made uniform,
// so that the drivers meet data tiles and uniform ones side by side.
// sample(rng, type, bytes) writes one random sample of the type.
template <class Sample>
DataChannel randomTiledChannel(std::mt19937& rng, ISize size, ChannelType type, Sample sample)
{
    DataChannel ch(size, type);
    const int es = ch.elementSize();
    std::vector<uint8_t> buf(size_t(size.width) * size_t(size.height) * size_t(es));
    for (size_t i = 0; i < buf.size(); i += size_t(es))
        sample(rng, type, &buf[i]);
    setData(ch, IRect(0, 0, size.width, size.height), buf.data(), unsigned(size.width * es));
    for (int slot = 0; slot < ch.tileCount(); ++slot)
        if (rng() % 3 == 0) {
            uint8_t v[4];
            sample(rng, type, v);
            fillRect(ch, ch.tileRect(slot), v);
        }
    return ch;
}

// A random rectangle with its top left in [lo, hi) and sides of up to 150,
// not past hi.
inline IRect randomRect(std::mt19937& rng, int lo, int hi)
{
    const auto pick = [&](int a, int b) { return a + int(rng() % unsigned(b - a + 1)); };
    const int l = pick(lo, hi - 1), t = pick(lo, hi - 1);
    return IRect(l, t, pick(l + 1, std::min(hi, l + 150)), pick(t + 1, std::min(hi, t + 150)));
}

// An input offset: none, tile aligned, or any within 80.
inline IPoint randomOffset(std::mt19937& rng)
{
    switch (rng() % 4) {
    case 0: return IPoint(0, 0);
    case 1: return IPoint(64 * int(rng() % 3) - 64, 64 * int(rng() % 3) - 64); // tile aligned
    default: return IPoint(int(rng() % 161) - 80, int(rng() % 161) - 80);
    }
}

// What every two-input processor fresh from its factory reports, whatever its
// family: one reference, its three argument types and no type beyond them.
inline void expectFactoryMade(const BaseDataProcessing::ptr_t& p, int out, int in1, int in2)
{
    EXPECT_EQ(p->refCount(), 1);
    EXPECT_EQ(p->getArgType(0), out);
    EXPECT_EQ(p->getArgType(1), in1);
    EXPECT_EQ(p->getArgType(2), in2);
    EXPECT_EQ(int(p->getArgType(3)), 0);
    EXPECT_EQ(int(p->getArgType(-1)), 0);
}

// A progress that asks to cancel once n steps are done.
class CancelAfter : public ProgressData {
public:
    explicit CancelAfter(int n) : ProgressData(true), n_(n) {}
    void step() override
    {
        ProgressData::step();
        if (done.load() >= n_)
            cancel = true;
    }

private:
    int n_;
};

// ---------------------------------------------------------------------------
// Path selections

// A selection written as {path:{point,...,}...}, the form the path tests
// compare against.
inline std::string selectionString(const PathSelection::Map& m)
{
    std::ostringstream os;
    os << "{";
    for (const auto& [k, pts] : m) {
        os << k << ":{";
        for (int v : pts)
            os << v << ",";
        os << "}";
    }
    os << "}";
    return os.str();
}

// ---------------------------------------------------------------------------
// Logged messages

// Collects the critical messages, text and category, while alive; given a
// category, only the messages of that category. No message goes on.
class CriticalLog : public TestSupport::MessageCapture {
public:
    explicit CriticalLog(const char* category = nullptr)
        : MessageCapture({.category = category, .type = QtCriticalMsg, .forwardOthers = false})
    {
    }
    // The categories of the messages taken, in the same order.
    static QStringList categories()
    {
        QStringList out;
        for (const TestSupport::LoggedMessage& m : lines())
            out << m.category;
        return out;
    }
};

} // namespace DataStorageTest
