#pragma once

// Planes and fixtures for the tests of the colour adjustments: planes built
// from per-channel sample vectors and read back, and the fixtures the tests
// share (ramps, the 360-step hue wheel, a seeded random plane).

#include "AdjustTestSupport.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace AdjustTest {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

template <class T>
using Channels = std::vector<std::vector<T>>;

// A plane of the ids (one channel per id, type T) of width w holding the
// samples row by row; the vectors' length must be a multiple of w.
template <class T>
PixelPlane MakePlane(const std::vector<ChannelId>& ids, const Channels<T>& samples, int w, std::uint32_t extra = 0)
{
    const int h = int(samples.at(0).size()) / w;
    std::uint32_t mask = extra;
    for (ChannelId id : ids)
        mask |= channelBit(id);
    PixelPlane plane(mask, channelTypeOf<T>(), ISize(w, h));
    for (size_t k = 0; k < ids.size(); ++k)
        setData(*plane.channelForWrite(ids[k]), IRect(0, 0, w, h), samples[k].data(), unsigned(w * sizeof(T)));
    return plane;
}

template <class T>
std::vector<T> ReadChannel(const PixelPlane& plane, ChannelId id)
{
    std::vector<T> v(size_t(plane.width()) * size_t(plane.height()));
    getData(*plane.channel(id), plane.rect(), v.data(), unsigned(plane.width() * sizeof(T)));
    return v;
}

template <class T>
Channels<T> ReadChannels(const PixelPlane& plane, const std::vector<ChannelId>& ids)
{
    Channels<T> out;
    for (ChannelId id : ids)
        out.push_back(ReadChannel<T>(plane, id));
    return out;
}

inline const std::vector<ChannelId> kRGB = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
inline const std::vector<ChannelId> kCMYK = {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black};

// The full region of a plane as a change set of the mask.
inline ChannelRegions Whole(const PixelPlane& plane, std::uint32_t mask)
{
    RectRegion r;
    r.add(plane.rect());
    return ChannelRegions(mask, r);
}

// 360 hues at full value and the given saturation (float RGB, one pixel per
// degree), by the hexcone from its definition.
inline Channels<float> HueWheel(float saturation, float value)
{
    Channels<float> c(3);
    for (int deg = 0; deg < 360; ++deg) {
        const double h = deg / 60.0;
        const int i = int(h);
        const double f = h - i;
        const double v = value, p = v * (1 - saturation), q = v * (1 - saturation * f),
                     t = v * (1 - saturation * (1 - f));
        const double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
        for (int k = 0; k < 3; ++k)
            c[size_t(k)].push_back(float(rgb[i][k]));
    }
    return c;
}

// One seeded sample biased to the edges: 0, 1, full scale and full scale
// - 1 for integers; 0, 1, -0, NaN, the infinities, -0.5 and 1.5 and the
// 8-bit grid for float, the rest spread a little beyond 0 .. 1.
template <class T>
T EdgeSample(std::mt19937& rng)
{
    const int pick = int(rng() % 16);
    constexpr double full = std::is_same_v<T, float> ? 1.0 : double(sampleMax<T>());
    if constexpr (std::is_same_v<T, float>) {
        const float special[] = {0.0f, 1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 -0.5f, 1.5f};
        if (pick < 4)
            return special[rng() % 8];
        if (pick < 6)
            return float(rng() % 256) / 255.0f;
        return std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng);
    } else {
        if (pick < 3)
            return T(pick == 0 ? 0 : full);
        if (pick < 5)
            return T(pick == 3 ? 1 : full - 1);
        return T(rng() % std::uint32_t(full + 1));
    }
}

// Channels (three or more) where a quarter of the pixels are gray or share
// their largest component with another channel in the first three.
template <class T>
Channels<T> EdgeChannels(int n, unsigned seed, int channels = 3)
{
    std::mt19937 rng(seed);
    Channels<T> c(size_t(channels), std::vector<T>(static_cast<size_t>(n)));
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < channels; ++k)
            c[size_t(k)][size_t(i)] = EdgeSample<T>(rng);
        const int tie = int(rng() % 8);
        if (tie == 0)
            c[1][size_t(i)] = c[2][size_t(i)] = c[0][size_t(i)];
        else if (tie == 1)
            c[1][size_t(i)] = c[0][size_t(i)];
        else if (tie == 2)
            c[2][size_t(i)] = c[1][size_t(i)];
    }
    return c;
}

// Equal samples; float compared by their bits (NaN equals the same NaN).
template <class T>
bool SameSample(T a, T b)
{
    if constexpr (std::is_same_v<T, float>)
        return std::memcmp(&a, &b, sizeof a) == 0;
    else
        return a == b;
}

// Seeded random samples of type T, biased to 0 and full scale (an eighth
// each), n per channel.
template <class T>
Channels<T> RandomChannels(int channels, int n, unsigned seed)
{
    std::mt19937 rng(seed);
    Channels<T> c(static_cast<size_t>(channels));
    std::uniform_int_distribution<int> pick(0, 7);
    for (auto& ch : c) {
        for (int i = 0; i < n; ++i) {
            const int sel = pick(rng);
            double u = sel == 0 ? 0.0 : sel == 1 ? 1.0 : std::uniform_real_distribution<double>(0.0, 1.0)(rng);
            if constexpr (std::is_floating_point_v<T>)
                ch.push_back(T(u));
            else
                ch.push_back(T(std::lround(u * double(std::numeric_limits<T>::max()))));
        }
    }
    return c;
}

// Float ramps per channel: 256 steps of 0..1 in each channel, shifted
// against each other so that all orderings occur, followed by pixels with
// -0.5, 1.5 and NaN in each position.
inline Channels<float> FloatRamps()
{
    Channels<float> c(3);
    for (int i = 0; i < 256; ++i) {
        c[0].push_back(float(i) / 255.0f);
        c[1].push_back(float((i * 7 + 50) % 256) / 255.0f);
        c[2].push_back(float((i * 13 + 128) % 256) / 255.0f);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float odd[] = {-0.5f, 1.5f, nan};
    for (float o : odd)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                c[size_t(j)].push_back(j == k ? o : 0.25f * float(j + 1));
    // Pad to a multiple of 16 so that the ramps form a small plane.
    while (c[0].size() % 16)
        for (auto& ch : c)
            ch.push_back(0.5f);
    return c;
}

// Integer ramps: 0..max of T in the first channel, the same shifted in the
// others (256 values for 8-bit, all 65536 for 16-bit).
template <class T>
Channels<T> IntegerRamps(int channels)
{
    const int n = int(std::numeric_limits<T>::max()) + 1;
    Channels<T> c(static_cast<size_t>(channels));
    for (int k = 0; k < channels; ++k)
        for (int i = 0; i < n; ++i)
            c[size_t(k)].push_back(T((i * (2 * k + 1) + k * n / 5) % n));
    return c;
}

} // namespace AdjustTest

#include "cmm/profile/Profile.h"
#include "document/adjust/Adjustment.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QMetaClassInfo>

#include <gtest/gtest.h>

namespace AdjustTest {

// The class information entry of an adjustment's meta-object.
inline QString ClassInfo(const Ilvex::Document::Adjustment& a, const char* name)
{
    const QMetaObject* m = a.metaObject();
    const int i = m->indexOfClassInfo(name);
    return i < 0 ? QString() : QString::fromLatin1(m->classInfo(i).value());
}

// One working-format request and its answer.
struct FormatRow {
    const char* what;
    std::uint32_t channels;
    ChannelType type;
    std::uint32_t wantChannels;
    ChannelType wantType;
    bool keepsProfile;
};

inline void ExpectWorkingFormats(const Ilvex::Document::Adjustment& a, std::initializer_list<FormatRow> rows)
{
    const SharedPtr<Ilvex::CMM::cProfile> docProfile(new Ilvex::CMM::cProfile);
    for (const FormatRow& r : rows) {
        SCOPED_TRACE(r.what);
        std::uint32_t channels = r.channels;
        ChannelType type = r.type;
        SharedPtr<Ilvex::CMM::cProfile> profile = docProfile;
        a.SelectWorkingFormat(channels, type, profile);
        EXPECT_EQ(channels, r.wantChannels);
        EXPECT_EQ(type, r.wantType);
        EXPECT_EQ(profile.get(), r.keepsProfile ? docProfile.get() : nullptr);
    }
}

} // namespace AdjustTest

#include "AdjustOracle.h"

#include <sstream>
#include <string>

namespace AdjustTest {

// Runs the numpy oracle on in with the request header and compares its
// answer with ours: integer samples exactly, floats within ulps (a NaN
// matches a NaN). The first five misses are reported with their input.
template <class T>
void ExpectOracle(const std::string& header, const Channels<T>& in, const Channels<T>& ours, std::int64_t ulps)
{
    std::string error;
    const Channels<T> want = AdjustOracle::Run<T>(header, in, error);
    ASSERT_EQ(want.size(), in.size()) << error;
    int bad = 0;
    for (size_t k = 0; k < in.size(); ++k) {
        for (size_t i = 0; i < in[0].size() && bad < 5; ++i) {
            const T a = ours[k][i], b = want[k][i];
            const bool ok =
                std::is_floating_point_v<T> ? AdjustOracle::UlpDistance(float(a), float(b)) <= ulps : a == b;
            if (ok)
                continue;
            ++bad;
            std::ostringstream px;
            for (size_t j = 0; j < in.size(); ++j)
                px << (j ? ", " : "") << double(in[j][i]);
            ADD_FAILURE() << "pixel " << i << " channel " << k << ": " << double(a) << " vs " << double(b) << " (in "
                          << px.str() << ")";
        }
    }
}

} // namespace AdjustTest

namespace AdjustTest {

// Process over whole planes of 1 x 1, 65 x 65 and 128 x 128 pixels (the
// last with one uniform tile), in place and into another plane, against
// pixel(samples) applied to every pixel of the source by itself: the walk
// must reach every pixel once, at the right sample of the right tile.
template <class T, class Pixel>
void ExpectWalkReachesEveryPixel(const Ilvex::Document::Adjustment& a, const std::vector<ChannelId>& ids,
                                 Pixel pixel)
{
    std::uint32_t mask = 0;
    for (ChannelId id : ids)
        mask |= channelBit(id);
    for (int side : {1, 65, 128}) {
        SCOPED_TRACE("side " + std::to_string(side));
        PixelPlane source(mask, channelTypeOf<T>(), ISize(side, side));
        randomFill(source, mask, unsigned(side));
        if (side == 128) {
            T v[16];
            for (size_t k = 0; k < ids.size(); ++k)
                v[k] = T(std::is_floating_point_v<T> ? 0.6 : 0.6 * double(std::numeric_limits<T>::max()));
            source.fillRect(IRect(64, 0, 128, 64), v, source.pixelFormat(mask));
        }
        const Channels<T> in = ReadChannels<T>(source, ids);
        Channels<T> want = in;
        for (size_t i = 0; i < in[0].size(); ++i) {
            std::vector<T> px(ids.size());
            for (size_t k = 0; k < ids.size(); ++k)
                px[k] = in[k][i];
            pixel(px);
            for (size_t k = 0; k < ids.size(); ++k)
                want[k][i] = px[k];
        }
        PixelPlane other(mask, channelTypeOf<T>(), source.size());
        a.Process(source, other, Whole(source, mask), 0, nullptr, nullptr);
        PixelPlane inPlace = source;
        a.Process(inPlace, inPlace, Whole(source, mask), 0, nullptr, nullptr);
        for (const PixelPlane* p : {&other, &inPlace}) {
            const Channels<T> got = ReadChannels<T>(*p, ids);
            for (size_t k = 0; k < ids.size(); ++k)
                for (size_t i = 0; i < in[0].size(); ++i)
                    if (std::memcmp(&got[k][i], &want[k][i], sizeof(T)) != 0) {
                        ADD_FAILURE() << (p == &other ? "into another plane" : "in place") << ": channel "
                                      << int(ids[k]) << " pixel " << i;
                        return;
                    }
        }
        // The source of the run into another plane is untouched.
        EXPECT_EQ(ReadChannels<T>(source, ids), in);
    }
}

} // namespace AdjustTest
