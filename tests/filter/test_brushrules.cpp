// The pixel rules of the restore, erase-opacity, blur and desaturation
// brushes on small layered images of a few tiles (uniform and mixed tiles):
// restore back to the source, erase by coverage and opacity for every mask
// type with its tile sharing, the sampled erase against the distance rule,
// the blur against an independent reference and cv::GaussianBlur, and the
// gray rendition against lcms2 with the engine's working profiles.

#include "filter/tools/brush/BrushBlurRows.h"
#include "filter/tools/brush/BrushRules.h"
#include "filter/tools/brush/GaussianKernel.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PlaneAccess.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <lcms2.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("filter_brushrules_test", [](QCoreApplication&) {
        ASSERT_NE(cManagerCMM_Profile::Instance(), nullptr);
    }));

// Sides that cut the right and bottom tiles: 3 x 2 tiles.
constexpr int W = 150;
constexpr int H = 90;
const IRect kAll(0, 0, W, H);

double fullScale(ChannelType t)
{
    return t == ChannelType_UInt8 ? 255.0 : t == ChannelType_UInt16 ? 65535.0 : 1.0;
}

const char* typeName(ChannelType t)
{
    return t == ChannelType_UInt8 ? "8-bit" : t == ChannelType_UInt16 ? "16-bit" : "float";
}

// Samples in the channel's own units (0..255, 0..65535, 0..1), row-major.
std::vector<double> read(const DataChannel& ch, const IRect& r = kAll)
{
    const std::size_t n = std::size_t(r.width()) * std::size_t(r.height());
    std::vector<double> out(n);
    if (ch.type() == ChannelType_UInt8) {
        std::vector<std::uint8_t> v(n);
        getData(ch, r, v.data(), unsigned(r.width()));
        std::copy(v.begin(), v.end(), out.begin());
    } else if (ch.type() == ChannelType_UInt16) {
        std::vector<std::uint16_t> v(n);
        getData(ch, r, v.data(), unsigned(2 * r.width()));
        std::copy(v.begin(), v.end(), out.begin());
    } else {
        std::vector<float> v(n);
        getData(ch, r, v.data(), unsigned(4 * r.width()));
        std::copy(v.begin(), v.end(), out.begin());
    }
    return out;
}

double at(const DataChannel& ch, int x, int y)
{
    return read(ch, IRect(x, y, x + 1, y + 1))[0];
}

void write(DataChannel& ch, const IRect& r, const std::function<double(int, int)>& f)
{
    const std::size_t n = std::size_t(r.width()) * std::size_t(r.height());
    auto fill = [&](auto* v) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                v[std::size_t(y - r.top) * std::size_t(r.width()) + std::size_t(x - r.left)] =
                    std::remove_pointer_t<decltype(v)>(f(x, y));
    };
    if (ch.type() == ChannelType_UInt8) {
        std::vector<std::uint8_t> v(n);
        fill(v.data());
        setData(ch, r, v.data(), unsigned(r.width()));
    } else if (ch.type() == ChannelType_UInt16) {
        std::vector<std::uint16_t> v(n);
        fill(v.data());
        setData(ch, r, v.data(), unsigned(2 * r.width()));
    } else {
        std::vector<float> v(n);
        fill(v.data());
        setData(ch, r, v.data(), unsigned(4 * r.width()));
    }
}

DataChannel channel(ChannelType t, const std::function<double(int, int)>& f)
{
    DataChannel ch(ISize(W, H), t);
    write(ch, kAll, f);
    return ch;
}

DataChannel uniform(ChannelType t, double v)
{
    DataChannel ch(ISize(W, H), t);
    if (v != 0.0) {
        if (t == ChannelType_UInt8) {
            const std::uint8_t b = std::uint8_t(v);
            fillRect(ch, kAll, &b);
        } else if (t == ChannelType_UInt16) {
            const std::uint16_t s = std::uint16_t(v);
            fillRect(ch, kAll, &s);
        } else {
            const float f = float(v);
            fillRect(ch, kAll, &f);
        }
    }
    return ch;
}

// A smooth picture with noise, so no two neighbouring tiles look alike.
double texture(int x, int y, unsigned seed)
{
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const double noise = double(h & 1023u) / 1023.0 - 0.5;
    return std::clamp(0.5 + 0.35 * std::sin(x * 0.09 + seed) * std::cos(y * 0.07) + 0.2 * noise, 0.0, 1.0);
}

PixelPlane rgbaPlane(ChannelType t, const std::function<double(int, int, int)>& f, bool alpha = true)
{
    const std::uint32_t mask = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue)
                               | (alpha ? channelBit(ChannelId_Alpha) : 0);
    PixelPlane p(mask, t, ISize(W, H));
    const double s = fullScale(t);
    for (int id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        if (p.hasChannel(ChannelId(id)))
            write(*p.channelForWrite(ChannelId(id)), kAll, [&](int x, int y) {
                const double v = f(id, x, y) * s;
                return t == ChannelType_Float ? v : std::round(v);
            });
    return p;
}

// ---------------------------------------------------------------------------
// Restore.

TEST(RestoreRule, FullCoverageAtFullOpacityGivesBackTheSourceExactly)
{
    for (ChannelType t : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}) {
        SCOPED_TRACE(typeName(t));
        // Start: the cut-out with alpha holes; source: the untouched picture,
        // its left tile column one uniform colour.
        const PixelPlane start = rgbaPlane(t, [](int id, int x, int y) {
            return id == ChannelId_Alpha ? (x > 40 && x < 100 ? 0.0 : texture(x, y, 9)) : texture(x, y, unsigned(id));
        });
        const PixelPlane source = rgbaPlane(t, [](int id, int x, int y) {
            if (x < 64)
                return id == ChannelId_Alpha ? 1.0 : 0.25 * (id - 1);
            return id == ChannelId_Alpha ? texture(x, y, 40) : texture(x, y, unsigned(20 + id));
        });
        const DataChannel startMask = *start.channel(ChannelId_Alpha);
        const std::vector<double> redBefore = read(*start.channel(ChannelId_Red));
        PixelPlane work = start;
        DataChannel workMask = startMask;
        applyRestoreRule(source, start, work, startMask, workMask, uniform(ChannelType_UInt16, 65535), 1.0f, kAll);
        for (int id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            EXPECT_EQ(read(*work.channel(ChannelId(id))), read(*source.channel(ChannelId(id)))) << id;
        EXPECT_EQ(read(workMask), read(*source.channel(ChannelId_Alpha)));
        // The snapshots stay as they were.
        EXPECT_EQ(read(*start.channel(ChannelId_Red)), redBefore);
    }
}

TEST(RestoreRule, PartialCoverageInterpolatesPremultiplied)
{
    // (start colour, start alpha, source colour, source alpha) in bytes, the
    // coverage and the opacity; the colour is weighted by each side's alpha.
    const struct {
        int x1, a1, x2, a2;
        int coverage;
        float opacity;
    } cases[] = {
        {200, 255, 40, 255, 32768, 1.0f},  // opaque: plain mean
        {200, 51, 40, 255, 32768, 1.0f},   // the opaque source dominates
        {200, 255, 40, 51, 32768, 1.0f},   // the opaque start dominates
        {10, 128, 250, 200, 16384, 1.0f},  // a quarter of the way
        {10, 128, 250, 200, 65535, 0.5f},  // the opacity scales t alike
        {10, 0, 250, 200, 20000, 1.0f},    // a transparent start takes the source colour
        {90, 255, 180, 255, 0, 1.0f},      // no coverage: the start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "/" << c.a1 << " -> " << c.x2 << "/" << c.a2 << " cov "
                                          << c.coverage << " op " << c.opacity);
        const PixelPlane start = rgbaPlane(ChannelType_UInt8, [&](int id, int, int) {
            return (id == ChannelId_Alpha ? c.a1 : c.x1) / 255.0;
        });
        const PixelPlane source = rgbaPlane(ChannelType_UInt8, [&](int id, int, int) {
            return (id == ChannelId_Alpha ? c.a2 : c.x2) / 255.0;
        });
        // Coverage in the middle tile only: the other tiles are the start.
        DataChannel coverage(ISize(W, H), ChannelType_UInt16);
        write(coverage, IRect(64, 0, 128, 64), [&](int, int) { return c.coverage; });
        PixelPlane work = start;
        DataChannel startMask = *start.channel(ChannelId_Alpha), workMask = startMask;
        applyRestoreRule(source, start, work, startMask, workMask, coverage, c.opacity, kAll);

        const double t = c.coverage / 65535.0 * c.opacity;
        const double alpha = c.a1 * (1 - t) + c.a2 * t;
        const double colour = alpha > 0 ? (c.x1 * c.a1 * (1 - t) + c.x2 * c.a2 * t) / alpha : c.x1;
        EXPECT_NEAR(at(*work.channel(ChannelId_Green), 90, 30), colour, 1.0);
        EXPECT_NEAR(at(workMask, 90, 30), alpha, 1.0);
        EXPECT_EQ(at(*work.channel(ChannelId_Green), 10, 30), c.x1);
        EXPECT_EQ(at(workMask, 140, 80), c.a1);
    }
}

TEST(RestoreRule, ASourceWithoutAlphaCountsAsOpaque)
{
    const PixelPlane start = rgbaPlane(ChannelType_UInt8, [](int id, int x, int y) {
        return id == ChannelId_Alpha ? 0.2 : texture(x, y, unsigned(id));
    });
    const PixelPlane source = rgbaPlane(ChannelType_UInt8, [](int id, int x, int y) { return texture(x, y, unsigned(id + 5)); }, false);
    PixelPlane work = start;
    DataChannel startMask = *start.channel(ChannelId_Alpha), workMask = startMask;
    applyRestoreRule(source, start, work, startMask, workMask, uniform(ChannelType_UInt16, 65535), 1.0f, kAll);
    EXPECT_EQ(read(workMask), std::vector<double>(std::size_t(W) * H, 255.0));
    EXPECT_EQ(read(*work.channel(ChannelId_Blue)), read(*source.channel(ChannelId_Blue)));
}

// ---------------------------------------------------------------------------
// Erase without sampling.

TEST(EraseRule, OpacityByteRoundsHalfAway)
{
    EXPECT_EQ(eraseOpacityByte(0.5f), 128); // 127.5
    EXPECT_EQ(eraseOpacityByte(0.25f), 64); // 63.75
    EXPECT_EQ(eraseOpacityByte(1.0f), 255);
    EXPECT_EQ(eraseOpacityByte(0.0f), 0);
    EXPECT_EQ(eraseOpacityByte(2.0f), 255);
    EXPECT_EQ(eraseOpacityByte(-1.0f), 0);
}

// Per case: the opacity, the coverage, the mask as a byte, and the kept part
// 65535 - floor(opacityByte x coverage / 255) worked out by hand with the
// results for 8-bit and 16-bit masks (each division truncating).
struct EraseCase {
    float opacity;
    int coverage;
    int mask8;
    int keep;
    int want8;
    int want16;
};
const EraseCase kEraseCases[] = {
    {0.5f, 65535, 200, 32639, 99, 25599}, // opacity byte 128
    {1.0f, 32768, 255, 32767, 127, 32767},
    {1.0f, 65535, 77, 0, 0, 0},
    {0.0f, 65535, 200, 65535, 200, 51400},
    {1.0f, 1, 255, 65534, 254, 65534}, // truncation lowers a full mask by one step
    {0.25f, 40000, 180, 55496, 152, 39173},
    {0.5f, 1000, 255, 65034, 253, 65034}, // 501.96 truncates to 501
};

TEST(EraseRule, LowersTheMaskByCoverageTimesOpacityForEveryMaskType)
{
    for (ChannelType t : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}) {
        for (const EraseCase& c : kEraseCases) {
            SCOPED_TRACE(::testing::Message() << typeName(t) << " op " << c.opacity << " cov " << c.coverage
                                              << " mask " << c.mask8);
            const double m = t == ChannelType_UInt8 ? c.mask8 : t == ChannelType_UInt16 ? c.mask8 * 257.0 : c.mask8 / 255.0;
            const double want = t == ChannelType_UInt8    ? c.want8
                                : t == ChannelType_UInt16 ? c.want16
                                                          : double(float(c.keep) * float(m) / 65535.0f);
            // Tile 0: both uniform; tile 1: the mask holds data; tile 3: the
            // coverage holds data; tile 4: both hold data (one odd sample
            // each, in the tile's last column).
            auto odd = [](int x, int y) { return (x & 63) == 63 && (y == 63 || y == H - 1); };
            DataChannel start = channel(t, [&](int x, int y) {
                return (x >= 64 && x < 128 && odd(x, y)) ? 0.0 : m;
            });
            DataChannel coverage(ISize(W, H), ChannelType_UInt16);
            write(coverage, kAll, [&](int x, int y) { return (y >= 64 && odd(x, y)) ? 7.0 : double(c.coverage); });
            DataChannel work = start;
            RectRegion region;
            region.add(kAll);
            applyEraseRule(start, work, coverage, c.opacity, region);
            for (const IPoint& p : {IPoint{10, 10}, IPoint{70, 10}, IPoint{10, 70}, IPoint{70, 70}})
                EXPECT_EQ(at(work, p.x, p.y), want) << p.x << "," << p.y;
        }
    }
}

TEST(EraseRule, FullCoverageAtFullOpacityMakesUniformZeroTiles)
{
    for (ChannelType t : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}) {
        SCOPED_TRACE(typeName(t));
        const double s = fullScale(t);
        DataChannel start = channel(t, [&](int x, int y) {
            const double v = texture(x, y, 3) * s;
            return t == ChannelType_Float ? v : std::round(v);
        });
        DataChannel coverage = uniform(ChannelType_UInt16, 65535);
        DataChannel work = start;
        RectRegion region;
        region.add(kAll);
        applyEraseRule(start, work, coverage, 1.0f, region);
        for (int slot = 0; slot < work.tileCount(); ++slot) {
            ASSERT_TRUE(work.isTileUniform(slot)) << slot;
            double v = -1;
            if (t == ChannelType_UInt8) {
                std::uint8_t b;
                work.tileValue(slot, &b);
                v = b;
            } else if (t == ChannelType_UInt16) {
                std::uint16_t u;
                work.tileValue(slot, &u);
                v = u;
            } else {
                float f;
                work.tileValue(slot, &f);
                v = f;
            }
            EXPECT_EQ(v, 0.0) << slot;
        }
    }
}

TEST(EraseRule, TilesWithoutCoverageShareTheStartMaskAndOnlyTheRegionIsWritten)
{
    for (ChannelType t : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}) {
        SCOPED_TRACE(typeName(t));
        const double s = fullScale(t);
        DataChannel start = channel(t, [&](int x, int y) {
            const double v = texture(x, y, 5) * s;
            return t == ChannelType_Float ? v : std::round(v);
        });
        // The work mask as an earlier Apply left it: everything lowered.
        DataChannel work = uniform(t, 0.1 * s);
        // Coverage in tile 4 only (data); the others have none.
        DataChannel coverage(ISize(W, H), ChannelType_UInt16);
        write(coverage, IRect(64, 64, 128, 90), [](int x, int) { return 900.0 * (x - 60); });
        // Every tile but tile 2.
        RectRegion region;
        region.add(IRect(0, 0, 128, 90));
        region.add(IRect(128, 64, 150, 90));
        applyEraseRule(start, work, coverage, 1.0f, region);
        // Whole tiles are shared; the driver copies the cut tiles of the
        // bottom row.
        for (int slot : {0, 1})
            EXPECT_EQ(work.tileAt(slot), start.tileAt(slot)) << slot;
        EXPECT_EQ(read(work, IRect(0, 64, 64, 90)), read(start, IRect(0, 64, 64, 90)));
        EXPECT_EQ(read(work, IRect(128, 64, 150, 90)), read(start, IRect(128, 64, 150, 90)));
        EXPECT_EQ(at(work, 140, 10), t == ChannelType_Float ? double(float(0.1 * s)) : std::floor(0.1 * s));
        EXPECT_LT(at(work, 127, 70), at(start, 127, 70));
    }
}

// ---------------------------------------------------------------------------
// Erase with sampling.

struct Sampled {
    PixelPlane layer;
    DataChannel startMask;
    EraseSampling state;
    PixelPlane auxPlane;
    DataChannel auxChannel;
};

// A layer whose pixel (x, y) differs from the sample colour (100, 150, 200)
// by dr(x) in red and dg(y) in green, in bytes; the press is at (0.7, 0.2)
// where both are 0.
Sampled sampledLayer(int tolerance, const std::function<int(int)>& dr, const std::function<int(int)>& dg,
                     double maskValue = 255, double pressAlpha = 1.0, ChannelType layerType = ChannelType_UInt8,
                     ChannelType maskType = ChannelType_UInt8)
{
    Sampled s;
    s.layer = rgbaPlane(layerType, [&](int id, int x, int y) {
        switch (id) {
        case ChannelId_Red: return (100 + dr(x)) / 255.0;
        case ChannelId_Green: return (150 + dg(y)) / 255.0;
        case ChannelId_Blue: return 200 / 255.0;
        default: return x == 0 && y == 0 ? pressAlpha : 1.0;
        }
    });
    s.startMask = uniform(maskType, maskValue / 255.0 * fullScale(maskType));
    prepareEraseSampling(s.state, true, tolerance, false, s.layer, DPoint{0.7, 0.2}, ProfilePtr(), s.startMask,
                         s.auxPlane, s.auxChannel);
    return s;
}

TEST(SampledErase, TargetFollowsTheDistanceRule)
{
    // Layer and mask types: colours are compared on the unit scale whatever
    // their type, targets stored in the mask's type.
    const struct {
        ChannelType layer, mask;
    } types[] = {{ChannelType_UInt8, ChannelType_UInt8},
                 {ChannelType_UInt16, ChannelType_UInt16},
                 {ChannelType_Float, ChannelType_Float},
                 {ChannelType_UInt16, ChannelType_UInt8},
                 {ChannelType_UInt8, ChannelType_Float}};
    for (const auto& t : types)
    for (int tolerance : {1, 20, 100}) {
        SCOPED_TRACE(::testing::Message() << "layer " << typeName(t.layer) << ", mask " << typeName(t.mask)
                                          << ", tolerance " << tolerance);
        // Red steps of one byte along x, green steps of two along y: the
        // distance is Euclidean over both.
        Sampled s = sampledLayer(tolerance, [](int x) { return std::min(x, 155); },
                                 [](int y) { return std::min(2 * y, 105); }, 255, 1.0, t.layer, t.mask);
        ASSERT_TRUE(s.state.active);
        EXPECT_EQ(s.state.sampleType, t.layer);
        EXPECT_EQ(s.state.maximum, float(fullScale(t.layer)));
        EXPECT_EQ(s.state.tolerance, tolerance);
        EXPECT_EQ(s.state.channelCount, 3);
        computeEraseTargets(s.state, s.auxPlane, s.auxChannel, kAll);
        const double tol = tolerance / 100.0;
        const std::vector<double> got = read(s.auxChannel);
        int lowered = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double d = std::hypot(std::min(x, 155) / 255.0, std::min(2 * y, 105) / 255.0);
                const double e = std::clamp((d - 0.1 * tol) / (0.9 * tol), 0.0, 1.0);
                const double full = fullScale(t.mask);
                if (t.mask == ChannelType_Float)
                    ASSERT_NEAR(got[std::size_t(y) * W + x], e, 1e-4 / tolerance) << x << "," << y;
                else // the sampled colour is held in single precision: a 16-bit tie may go either way
                    ASSERT_NEAR(got[std::size_t(y) * W + x], std::round(e * full), full > 255 ? 1.0 : 0.0)
                        << x << "," << y;
                lowered += e < 1.0;
            }
        EXPECT_GT(lowered, 0);
        // The snapshots are not touched.
        EXPECT_EQ(at(s.startMask, 0, 0), fullScale(t.mask));
    }
}

TEST(SampledErase, NearColoursGetZeroAndFarColoursKeepTheMaskAtTolerance20)
{
    // Distances 3/255 = 0.012 and 5/255 = 0.0196 (at most 0.02), 51/255 = 0.2
    // and beyond.
    const struct {
        int dr, dg;
        double want;
    } cases[] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {51, 0, 255}, {40, 40, 255}, {0, 100, 255}, {26, 0, 116}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dr << "," << c.dg);
        Sampled s = sampledLayer(20, [&](int x) { return x == 0 ? 0 : c.dr; }, [&](int y) { return y == 0 ? 0 : c.dg; });
        ASSERT_TRUE(s.state.active);
        computeEraseTargets(s.state, s.auxPlane, s.auxChannel, kAll);
        EXPECT_EQ(at(s.auxChannel, 77, 45), c.want);
    }
}

TEST(SampledErase, TheTargetOnlyLowersAndOnlyTheRectIsComputed)
{
    // Start mask 60 (0.235): a colour whose e is 0.46 keeps 60, one at e
    // 0.063 goes to 16.
    Sampled s = sampledLayer(20, [](int x) { return x == 0 ? 0 : x < 75 ? 26 : 8; }, [](int) { return 0; }, 60);
    computeEraseTargets(s.state, s.auxPlane, s.auxChannel, IRect(0, 0, 128, 64));
    EXPECT_EQ(at(s.auxChannel, 10, 10), 60);                             // e = 0.5 > 0.235
    EXPECT_EQ(at(s.auxChannel, 100, 10), std::round((8 / 255.0 - 0.02) / 0.18 * 255)); // lowered
    EXPECT_EQ(at(s.auxChannel, 140, 10), 60);                            // outside the rect
    EXPECT_EQ(at(s.auxChannel, 100, 70), 60);
    // Tiles whose targets do not change keep their shared tiles.
    Sampled same = sampledLayer(20, [](int x) { return x < 64 ? 0 : 90; }, [](int) { return 0; });
    const DataChannel before = same.auxChannel;
    computeEraseTargets(same.state, same.auxPlane, same.auxChannel, kAll);
    for (int slot : {1, 2, 4, 5})
        EXPECT_EQ(same.auxChannel.tileAt(slot), before.tileAt(slot)) << slot;
    EXPECT_NE(same.auxChannel.tileAt(0), before.tileAt(0));
    EXPECT_EQ(at(same.auxChannel, 20, 20), 0);
}

TEST(SampledErase, ErasesTowardTheTargetByCoverageTimesOpacity)
{
    Sampled s = sampledLayer(20, [](int x) { return x; }, [](int) { return 0; });
    computeEraseTargets(s.state, s.auxPlane, s.auxChannel, kAll);
    DataChannel work = s.startMask;
    RectRegion region;
    region.add(kAll);
    applySampledEraseRule(s.startMask, work, s.auxChannel, uniform(ChannelType_UInt16, 65535), 1.0f, region);
    EXPECT_EQ(read(work), read(s.auxChannel));
    DataChannel half = s.startMask;
    applySampledEraseRule(s.startMask, half, s.auxChannel, uniform(ChannelType_UInt16, 65535), 0.5f, region);
    for (int x : {0, 5, 20, 40, 149})
        EXPECT_NEAR(at(half, x, 3), 255 + (at(s.auxChannel, x, 3) - 255) * 0.5, 1.5) << x;
}

TEST(SampledErase, ATransparentSampleOrNoSamplingTurnsSamplingOff)
{
    Sampled s = sampledLayer(20, [](int x) { return x; }, [](int) { return 0; }, 255, 0.0);
    EXPECT_FALSE(s.state.active);
    EXPECT_EQ(s.auxChannel.size(), ISize(0, 0)); // nothing prepared
    computeEraseTargets(s.state, s.layer, s.startMask, kAll);
    EXPECT_EQ(at(s.startMask, 50, 50), 255);

    EraseSampling off;
    PixelPlane auxPlane;
    DataChannel auxChannel;
    prepareEraseSampling(off, false, 20, true, s.layer, DPoint{5, 5}, ProfilePtr(), s.startMask, auxPlane, auxChannel);
    EXPECT_FALSE(off.active);
    EXPECT_TRUE(off.erasedecont);
    // A press outside the layer reads a transparent pixel.
    prepareEraseSampling(off, true, 20, false, s.layer, DPoint{-3, 500}, ProfilePtr(), s.startMask, auxPlane, auxChannel);
    EXPECT_FALSE(off.active);
}

TEST(SampledErase, ToleranceIsClampedToOneToHundred)
{
    const struct {
        int given, kept;
    } cases[] = {{0, 1}, {-40, 1}, {1, 1}, {100, 100}, {250, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Sampled s = sampledLayer(c.given, [](int x) { return x; }, [](int) { return 0; });
        EXPECT_EQ(s.state.tolerance, c.kept);
        computeEraseTargets(s.state, s.auxPlane, s.auxChannel, kAll);
        // Never everything erased: far colours keep the mask.
        EXPECT_EQ(at(s.auxChannel, 149, 0), c.kept == 100 ? std::round((149 / 255.0 - 0.1) / 0.9 * 255) : 255.0);
        EXPECT_EQ(at(s.auxChannel, 0, 0), 0);
    }
}

// ---------------------------------------------------------------------------
// Blur.

// Independent weights: the Gaussian of the stated length in double precision.
std::vector<double> referenceKernel(double sigma, int maxSize)
{
    const long n = std::lround(6.0 * sigma);
    const int length = (std::min(n < 3 ? 3 : int(n) + 1, maxSize)) | 1;
    std::vector<double> w(static_cast<std::size_t>(length));
    double sum = 0;
    for (int i = 0; i < length; ++i) {
        const int d = i - length / 2;
        w[std::size_t(i)] = std::exp(-double(d * d) / (2 * sigma * sigma));
        sum += w[std::size_t(i)];
    }
    for (double& v : w)
        v /= sum;
    return w;
}

// The weighted mean over the window clipped to the image.
std::vector<double> referenceBlur(const std::vector<double>& src, const std::vector<double>& k)
{
    const int r = int(k.size()) / 2;
    std::vector<double> out(src.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double v = 0, wsum = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (x + dx < 0 || x + dx >= W || y + dy < 0 || y + dy >= H)
                        continue;
                    const double w = k[std::size_t(dy + r)] * k[std::size_t(dx + r)];
                    v += w * src[std::size_t(y + dy) * W + std::size_t(x + dx)];
                    wsum += w;
                }
            out[std::size_t(y) * W + x] = v / wsum;
        }
    return out;
}

// The blur brush's row in every form the processor runs against the scalar
// one, bit for bit: sample counts around each block width, rows that start
// at odd offsets and overlap (as the horizontal sums' shifted rows do),
// weight counts up to the longest kernel, inputs biased to 0, -0, huge
// values, infinities and NaN.
TEST(BlurRule, EveryRowFormEqualsTheScalarRow)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 15);
    const auto sample = [&] {
        switch (pick(rng)) {
        case 0: return 0.0f;
        case 1: return -0.0f;
        case 2: return 255.0f;
        case 3: return 65535.0f;
        case 4: return 3.0e38f;
        case 5: return std::numeric_limits<float>::infinity();
        case 6: return -std::numeric_limits<float>::infinity();
        case 7: return std::numeric_limits<float>::quiet_NaN();
        case 8: return 1.0e-40f; // subnormal
        default: return unit(rng) * 255.0f;
        }
    };
    struct Form {
        const char* name;
        BrushBlurRows::WeightedSum sum;
        BrushBlurRows::WeightedMean mean;
        BrushBlurRows::WeightedSumPair pair;
        bool runs;
    };
    const Form forms[] = {
        {"SSE2", &BrushBlurRows::weightedSumSse2, &BrushBlurRows::weightedMeanSse2, &BrushBlurRows::weightedSumPairSse2,
         true},
        {"AVX2", &BrushBlurRows::weightedSumAvx2, &BrushBlurRows::weightedMeanAvx2, &BrushBlurRows::weightedSumPairAvx2,
         BrushBlurRows::hasAvx2()},
        {"chosen", BrushBlurRows::weightedSum(), BrushBlurRows::weightedMean(), BrushBlurRows::weightedSumPair(), true},
        {"scalar pair", &BrushBlurRows::weightedSumScalar, &BrushBlurRows::weightedMeanScalar,
         &BrushBlurRows::weightedSumPairScalar, true}};
    const float divisors[] = {1.0f, 0.37f, 1.0e-39f, 0.0f, 3.0e38f};
    std::vector<float> data(8192);
    for (float& v : data)
        v = sample();
    for (const Form& f : forms) {
        if (!f.runs) {
            std::printf("%s row not run: the processor lacks it\n", f.name);
            continue;
        }
        for (int m : {1, 2, 3, 7, 19, 31}) {
            std::vector<float> w(static_cast<std::size_t>(m));
            for (float& v : w)
                v = pick(rng) == 0 ? 0.0f : unit(rng);
            if (m > 2)
                w[1] = std::numeric_limits<float>::quiet_NaN();
            for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 127, 128, 129, 301}) {
                for (int offset : {0, 1, 3}) {
                    for (bool overlapping : {false, true}) {
                        // Separate rows far apart, or one row seen at
                        // successive shifts.
                        const float* rows[32];
                        for (int j = 0; j <= m; ++j)
                            rows[j] = data.data() + offset + (overlapping ? j : j * 129);
                        std::vector<float> want(std::size_t(n) + 1, 7.0f), got(std::size_t(n) + 1, 7.0f);
                        BrushBlurRows::weightedSumScalar(want.data(), rows, w.data(), m, n);
                        f.sum(got.data(), rows, w.data(), m, n);
                        ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(float)), 0)
                            << f.name << " m " << m << " n " << n << " offset " << offset << " overlapping "
                            << overlapping;
                        const float divisor = divisors[std::size_t(n + offset) % std::size(divisors)];
                        BrushBlurRows::weightedMeanScalar(want.data(), rows, w.data(), m, n, divisor);
                        f.mean(got.data(), rows, w.data(), m, n, divisor);
                        ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(float)), 0)
                            << f.name << " mean m " << m << " n " << n << " offset " << offset << " overlapping "
                            << overlapping << " divisor " << divisor;
                        // Two neighbouring rows' sums: rows 0 .. m - 1 and 1 .. m.
                        std::vector<float> want1(want.size(), 7.0f), got1(want.size(), 7.0f);
                        BrushBlurRows::weightedSumScalar(want.data(), rows, w.data(), m, n);
                        BrushBlurRows::weightedSumScalar(want1.data(), rows + 1, w.data(), m, n);
                        std::fill(got.begin(), got.end(), 7.0f);
                        f.pair(got.data(), got1.data(), rows, w.data(), m, n);
                        ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(float)), 0)
                            << f.name << " pair m " << m << " n " << n << " offset " << offset;
                        ASSERT_EQ(std::memcmp(want1.data(), got1.data(), want.size() * sizeof(float)), 0)
                            << f.name << " pair, second row, m " << m << " n " << n << " offset " << offset;
                    }
                }
            }
        }
    }
}

// The blurred samples' store into 8-bit and 16-bit mask rows against its
// scalar form, byte for byte: values around each rounding edge and beyond
// the range, infinities and NaN; kernels of 0 (kept samples) scattered and
// in whole blocks; odd offsets and lengths.
template <class T>
void storeFormEqualsScalar(std::uint32_t seed)
{
    std::mt19937 rng(seed);
    const float top = float(std::numeric_limits<T>::max());
    const float edges[] = {0.0f, -0.0f, 0.49999997f, 0.5f, 0.50000006f, 1.5f, 2.5f, top - 0.5f, top - 0.50001f, top,
                           top + 0.5f, top * 4.0f, -1.0f, -0.5f, 3.0e38f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                           1.0e-40f};
    std::uniform_int_distribution<int> pick(0, int(std::size(edges)) + 5);
    std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
    std::vector<float> res(600);
    for (float& v : res) {
        const int k = pick(rng);
        v = k < int(std::size(edges)) ? edges[k] : unit(rng) * top;
    }
    std::vector<std::uint8_t> kernel(600);
    for (std::size_t i = 0; i < kernel.size(); ++i)
        kernel[i] = (i / 40) % 3 == 0 ? 0 : (rng() % 4 == 0 ? 0 : std::uint8_t(1 + rng() % 255));
    for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 33, 64, 301, 599}) {
        for (int offset : {0, 1, 5}) {
            std::vector<T> want(640), got;
            for (T& v : want)
                v = T(rng());
            got = want;
            BrushBlurRows::storeBlurredScalar(want.data() + offset, res.data() + offset, kernel.data() + offset,
                                              std::min(n, 599 - offset));
            BrushBlurRows::storeBlurred(got.data() + offset, res.data() + offset, kernel.data() + offset,
                                        std::min(n, 599 - offset));
            ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(T)), 0)
                << sizeof(T) * 8 << "-bit n " << n << " offset " << offset;
        }
    }
}

// The widening of mask samples to floats in every form the processor runs
// against the scalar one, for 8-bit and 16-bit samples: 0, full scale and
// levels between, lengths around each vector width, odd offsets.
template <class T>
void wideningFormsEqualScalar(std::uint32_t seed)
{
    using Widen = void (*)(float*, const T*, int);
    const struct {
        const char* name;
        Widen widen;
        bool runs;
    } forms[] = {{"SSE2", &BrushBlurRows::widenSse2, true},
                 {"AVX2", &BrushBlurRows::widenAvx2, BrushBlurRows::hasAvx2()}};
    std::mt19937 rng(seed);
    std::vector<T> src(400);
    for (T& v : src)
        v = rng() % 3 == 0 ? T(rng() % 2 ? std::numeric_limits<T>::max() : 0) : T(rng());
    for (const auto& f : forms) {
        if (!f.runs)
            continue;
        for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 65, 301})
            for (int offset : {0, 1, 3}) {
                std::vector<float> want(std::size_t(n) + 1, 7.0f), got(want);
                BrushBlurRows::widenScalar(want.data(), src.data() + offset, n);
                f.widen(got.data(), src.data() + offset, n);
                ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(float)), 0)
                    << f.name << " " << sizeof(T) * 8 << "-bit n " << n << " offset " << offset;
            }
    }
}

TEST(BlurRule, EveryWideningFormEqualsTheScalarOne)
{
    wideningFormsEqualScalar<std::uint8_t>(7);
    wideningFormsEqualScalar<std::uint16_t>(8);
}

TEST(BlurRule, TheStoreFormEqualsTheScalarStore)
{
    storeFormEqualsScalar<std::uint8_t>(5);
    storeFormEqualsScalar<std::uint16_t>(6);
}

// Floats biased to the edges of the blur's sums: zeros of both signs, full
// scale, huge and subnormal values, infinities and NaN, the rest in 0 .. 255.
std::vector<float> edgeBiasedFloats(std::uint32_t seed, std::size_t n)
{
    const float edges[] = {0.0f, -0.0f, 255.0f, 65535.0f, 3.0e38f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1.0e-40f};
    std::mt19937 rng(seed);
    std::vector<float> v(n);
    for (float& x : v) {
        const unsigned k = rng() % 16;
        x = k < std::size(edges) ? edges[k] : float(rng() % 25600) / 100.0f;
    }
    return v;
}

// The row forms the blur runs now, against the scalar sums, bit for bit: the
// sums that store a twin copy as they go (single rows and neighbouring
// pairs: both buffers equal the scalar sums, nothing beyond them written) and
// the mean that reads every other vector from a twin held elsewhere. Sample
// counts around each block width, odd offsets, rows far from each other or overlapping,
// weight counts up to beyond the longest kernel.
TEST(BlurRule, TheTwinRowFormsEqualTheScalarRows)
{
    const struct {
        const char* name;
        BrushBlurRows::WeightedSumCopy sum;
        BrushBlurRows::WeightedSumPairCopy pair;
        BrushBlurRows::WeightedMeanTwin mean;
        bool runs;
    } forms[] = {{"scalar", &BrushBlurRows::weightedSumCopyScalar, &BrushBlurRows::weightedSumPairCopyScalar,
                  &BrushBlurRows::weightedMeanTwinScalar, true},
                 {"SSE2", &BrushBlurRows::weightedSumCopySse2, &BrushBlurRows::weightedSumPairCopySse2,
                  &BrushBlurRows::weightedMeanTwinSse2, true},
                 {"AVX2", &BrushBlurRows::weightedSumCopyAvx2, &BrushBlurRows::weightedSumPairCopyAvx2,
                  &BrushBlurRows::weightedMeanTwinAvx2, BrushBlurRows::hasAvx2()},
                 {"chosen", BrushBlurRows::weightedSumCopy(), BrushBlurRows::weightedSumPairCopy(),
                  BrushBlurRows::weightedMeanTwin(), true}};
    const std::vector<float> data = edgeBiasedFloats(91, 8192);
    // The twin: the same values at another place, another alignment.
    std::vector<float> copyStore(data.size() + 8);
    float* const copy = copyStore.data() + 5;
    std::copy(data.begin(), data.end(), copy);
    std::mt19937 rng(92);
    for (const auto& f : forms) {
        if (!f.runs) {
            std::printf("%s twin rows not run: the processor lacks them\n", f.name);
            continue;
        }
        for (int m : {1, 2, 3, 9, 19, 31}) {
            std::vector<float> w = edgeBiasedFloats(std::uint32_t(m), std::size_t(m));
            for (float& v : w)
                v = rng() % 5 == 0 ? v : float(rng() % 1000) / 1000.0f;
            for (int n : {0, 1, 3, 7, 8, 9, 31, 32, 33, 63, 64, 65, 127, 129, 274, 301}) {
                for (int offset : {0, 1, 3}) {
                    for (bool overlapping : {false, true}) {
                        const float* rows[32];
                        const float* twin[32];
                        for (int j = 0; j <= m; ++j) {
                            const int at = offset + (overlapping ? j : j * 129);
                            rows[j] = data.data() + at;
                            twin[j] = copy + at;
                        }
                        const std::size_t size = std::size_t(n) + 1;
                        std::vector<float> want(size, 7.0f), want1(size, 7.0f);
                        BrushBlurRows::weightedSumScalar(want.data(), rows, w.data(), m, n);
                        BrushBlurRows::weightedSumScalar(want1.data(), rows + 1, w.data(), m, n);
                        std::vector<float> out(size, 7.0f), out1(size, 7.0f), twin0(size, 7.0f), twin1(size, 7.0f);
                        const auto same = [&](const std::vector<float>& a, const std::vector<float>& b) {
                            return std::memcmp(a.data(), b.data(), size * sizeof(float)) == 0;
                        };
                        f.sum(out.data(), twin0.data(), rows, w.data(), m, n);
                        ASSERT_TRUE(same(want, out) && same(want, twin0))
                            << f.name << " sum m " << m << " n " << n << " offset " << offset << " overlapping "
                            << overlapping;
                        std::fill(out.begin(), out.end(), 7.0f);
                        std::fill(twin0.begin(), twin0.end(), 7.0f);
                        f.pair(out.data(), out1.data(), twin0.data(), twin1.data(), rows, w.data(), m, n);
                        ASSERT_TRUE(same(want, out) && same(want, twin0) && same(want1, out1) && same(want1, twin1))
                            << f.name << " pair m " << m << " n " << n << " offset " << offset << " overlapping "
                            << overlapping;
                        for (const float divisor : {1.0f, 1.00000024f, 0.37f, 0.0f}) {
                            BrushBlurRows::weightedMeanScalar(want.data(), rows, w.data(), m, n, divisor);
                            f.mean(out.data(), rows, twin, w.data(), m, n, divisor);
                            ASSERT_TRUE(same(want, out)) << f.name << " mean m " << m << " n " << n << " offset "
                                                         << offset << " divisor " << divisor;
                        }
                    }
                }
            }
        }
    }
}

// The AVX2 8-bit store against the scalar one, byte for byte, with runs of
// kernels where every sample is blurred (stored without reading the old
// bytes), none is and some are, at odd offsets and lengths; values around
// each rounding edge, beyond the range and NaN.
TEST(BlurRule, TheAvx2StoreEqualsTheScalarStore)
{
    if (!BrushBlurRows::hasAvx2()) {
        std::printf("AVX2 store not run: the processor lacks it\n");
        return;
    }
    std::mt19937 rng(93);
    const float edges[] = {0.0f, -0.0f, 0.49999997f, 0.5f, 0.50000006f, 1.5f, 254.5f, 254.49998f, 255.0f, 255.5f,
                           -1.0f, 3.0e38f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    std::vector<float> res(700);
    for (float& v : res)
        v = rng() % 3 == 0 ? edges[rng() % std::size(edges)] : float(rng() % 2560) / 10.0f;
    // Blocks of 48: all blurred, none, mixed.
    std::vector<std::uint8_t> kernel(res.size());
    for (std::size_t i = 0; i < kernel.size(); ++i) {
        const std::size_t block = (i / 48) % 3;
        kernel[i] = block == 0 ? std::uint8_t(1 + rng() % 255) : block == 1 ? 0 : std::uint8_t(rng() % 2 ? rng() : 0);
    }
    for (int n : {0, 1, 31, 32, 33, 64, 95, 96, 97, 301, 650}) {
        for (int offset : {0, 1, 7, 32}) {
            std::vector<std::uint8_t> want(720);
            for (std::uint8_t& v : want)
                v = std::uint8_t(rng());
            std::vector<std::uint8_t> got = want;
            BrushBlurRows::storeBlurredScalar(want.data() + offset, res.data() + offset, kernel.data() + offset, n);
            BrushBlurRows::storeBlurredAvx2(got.data() + offset, res.data() + offset, kernel.data() + offset, n);
            ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size()), 0) << "n " << n << " offset " << offset;
        }
    }
}

// The kernel indices of a tile's rows in one AVX2 call against the scalar
// rule (v / 257, 0 where the old level is the same): levels at each kernel's
// edges (256, 257, 513, 65535), unchanged samples, rows of none; widths that
// are not a multiple of 32 leave the rest of each row untouched; strides and
// offsets odd.
TEST(BlurRule, TheTileIndexRowsEqualTheScalarIndices)
{
    if (!BrushBlurRows::hasAvx2()) {
        std::printf("AVX2 index rows not run: the processor lacks them\n");
        return;
    }
    std::mt19937 rng(94);
    const std::uint16_t edges[] = {0, 1, 256, 257, 258, 513, 514, 65279, 65535};
    constexpr int Rows = 9, Stride = 101, KStride = 131;
    std::vector<std::uint16_t> v(std::size_t(Rows) * Stride + 8), old(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = rng() % 2 ? edges[rng() % std::size(edges)] : std::uint16_t(rng());
        old[i] = rng() % 3 == 0 ? v[i] : std::uint16_t(rng() % 2 ? rng() : v[i] ^ 1);
    }
    // Row 4 holds no blurring level at all.
    std::fill_n(v.begin() + 4 * Stride, Stride, std::uint16_t(200));
    for (const bool withOld : {false, true}) {
        for (int n : {0, 31, 32, 33, 64, 65, 96}) {
            for (int offset : {0, 3}) {
                std::vector<std::uint8_t> want(std::size_t(Rows) * KStride + 8, 0xa5), got(want);
                std::uint8_t wantAny[Rows], gotAny[Rows];
                const int done = BrushBlurRows::kernelIndicesAvx2Rows(got.data() + offset, KStride, v.data() + offset,
                                                                      withOld ? old.data() + offset : nullptr, Stride,
                                                                      Rows, n, gotAny);
                ASSERT_EQ(done, n / 32 * 32);
                for (int y = 0; y < Rows; ++y) {
                    wantAny[y] = 0;
                    for (int x = 0; x < done; ++x) {
                        const std::size_t at = std::size_t(y) * Stride + std::size_t(offset + x);
                        const std::uint8_t k = withOld && old[at] == v[at] ? 0 : std::uint8_t(v[at] / 257);
                        want[std::size_t(y) * KStride + std::size_t(offset + x)] = k;
                        wantAny[y] |= k ? 1 : 0;
                    }
                }
                ASSERT_EQ(want, got) << "n " << n << " offset " << offset << " old " << withOld;
                ASSERT_EQ(std::memcmp(wantAny, gotAny, Rows), 0) << "n " << n << " offset " << offset;
            }
        }
    }
}

TEST(BlurRule, KernelTableAndHalfWidth)
{
    BlurKernels table;
    buildBlurKernels(table, 1.5);
    EXPECT_TRUE(table.kernels[0].empty());
    EXPECT_EQ(table.kernels[255].size(), 11u);
    EXPECT_EQ(table.kernels[1].size(), 3u);
    EXPECT_LT(table.kernels[1][0], 1e-30f); // sigma 0.0059: no blur to speak of
    const std::vector<double> want = referenceKernel(1.5, 30);
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(table.kernels[255][i], want[i], 1e-6) << i;
    buildBlurKernels(table, 20.0); // long kernels stop at 31 weights
    EXPECT_EQ(table.kernels[255].size(), 31u);

    const struct {
        double radius;
        int half;
    } halves[] = {{0.3, 1}, {0.5, 2}, {1.5, 5}, {3.0, 9}, {10.0, 30}, {40.0, 64}};
    for (const auto& h : halves)
        EXPECT_EQ(blurHalfWidth(h.radius), h.half) << h.radius;
}

TEST(BlurRule, FullCoverageMatchesTheReferenceAndOpenCvForEveryMaskType)
{
    BlurKernels table;
    buildBlurKernels(table, 1.5);
    const std::vector<double> k = referenceKernel(1.5, 30);
    for (ChannelType t : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}) {
        SCOPED_TRACE(typeName(t));
        const double s = fullScale(t);
        // A hard-edged mask: a block with texture inside.
        const DataChannel start = channel(t, [&](int x, int y) {
            const double v = (x > 30 && x < 110 && y > 20 && y < 75) ? texture(x, y, 1) * s : 0.0;
            return t == ChannelType_Float ? v : std::round(v);
        });
        DataChannel work = start, coverage = uniform(ChannelType_UInt16, 65535), applied(ISize(W, H), ChannelType_UInt16);
        applyBlurRule(table, 1.5, start, work, coverage, applied, kAll);
        const std::vector<double> want = referenceBlur(read(start), k);
        const std::vector<double> got = read(work);
        // Rounded from single-precision sums.
        const double tolerance = t == ChannelType_Float ? 1e-5 : t == ChannelType_UInt8 ? 0.501 : 0.6;
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], tolerance) << "at " << i % W << "," << i / W;
        EXPECT_EQ(read(applied), read(coverage));

        if (t == ChannelType_UInt8) {
            std::vector<std::uint8_t> bytes(std::size_t(W) * H);
            getData(start, kAll, bytes.data(), W);
            const cv::Mat in(H, W, CV_8UC1, bytes.data());
            cv::Mat out;
            cv::GaussianBlur(in, out, cv::Size(11, 11), 1.5, 1.5, cv::BORDER_REPLICATE);
            for (int y = 5; y < H - 5; ++y)
                for (int x = 5; x < W - 5; ++x)
                    ASSERT_NEAR(got[std::size_t(y) * W + x], out.at<std::uint8_t>(y, x), 1.0) << x << "," << y;
        }
    }
}

// Every sample of a blur-brush call against its own sums worked out one by
// one, bit for bit: the column sums down dy ascending, the row sum over dx
// ascending, each from 0 and clipped to the grown rectangle, divided by the
// product of the used weights; integers clamped and rounded halves away from
// zero. Kernel c / 257 where the coverage c changed and the kernel is not
// empty, else the work value stays. Masks biased to 0 and full scale (float:
// NaN, infinities, -0), coverage in runs of every kind of level, tiles left
// shared with the applied coverage, uniform coverage tiles, kernels taken out
// of the table, an applied coverage that cannot be compared, rectangles at
// odd offsets and at the mask's edges.
template <class T>
T storedSample(float v)
{
    if constexpr (std::is_same_v<T, float>)
        return v;
    else
        return v > 0.0f ? T(std::min(std::floor(double(v) + 0.5), double(std::numeric_limits<T>::max()))) : T(0);
}

template <class T>
std::vector<T> samplesOf(const DataChannel& ch)
{
    std::vector<T> v(std::size_t(ch.width()) * std::size_t(ch.height()));
    getData(ch, IRect(0, 0, ch.width(), ch.height()), v.data(), unsigned(sizeof(T) * std::size_t(ch.width())));
    return v;
}

struct BlurCase {
    double radius;
    IRect rect;
    bool comparable;
    int dropKernel; // a kernel taken out of the table, or 0
    // Where not negative, the applied coverage's first and last rows of
    // tiles hold this one level, which the coverage keeps at some samples.
    int appliedLevel = -1;
};

template <class T>
void blurMatchesSampleSums(ChannelType type, std::uint32_t seed, const ISize& size, const std::vector<BlurCase>& cases,
                           int equalTopRows = 0)
{
    std::mt19937 rng(seed);
    const double top = fullScale(type);
    auto maskValue = [&] {
        const int pick = int(rng() % 16);
        if (type == ChannelType_Float) {
            switch (pick) {
            case 0: return std::numeric_limits<float>::quiet_NaN();
            case 1: return std::numeric_limits<float>::infinity();
            case 2: return -std::numeric_limits<float>::infinity();
            case 3: return -0.0f;
            default: break;
            }
        }
        if (pick < 7)
            return pick < 5 ? 0.0f : float(top);
        return float(type == ChannelType_Float ? double(rng() % 1000) / 999.0 : double(rng() % (unsigned(top) + 1)));
    };
    auto fillChannel = [&](DataChannel& ch, auto&& value) {
        std::vector<T> v(std::size_t(size.width) * std::size_t(size.height));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                v[std::size_t(y) * std::size_t(size.width) + std::size_t(x)] = T(value(x, y));
        setData(ch, IRect(0, 0, size.width, size.height), v.data(), unsigned(sizeof(T) * std::size_t(size.width)));
    };
    // Float NaN are rare in real masks; most cases run without them.
    DataChannel start(size, type), work(size, type);
    fillChannel(start, [&](int, int) { return maskValue(); });
    fillChannel(work, [&](int, int) { return maskValue(); });
    const std::vector<T> src = samplesOf<T>(start);

    const std::uint16_t levels[] = {0, 1, 256, 257, 513, 12850, 32896, 65279, 65534, 65535};
    auto level = [&] {
        return rng() % 3 == 0 ? std::uint16_t(rng() % 65536) : levels[rng() % std::size(levels)];
    };
    for (const BlurCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << typeName(type) << " radius " << c.radius << " rect " << c.rect.left
                                          << "," << c.rect.top << " " << c.rect.right << "," << c.rect.bottom);
        BlurKernels table;
        buildBlurKernels(table, c.radius);
        if (c.dropKernel)
            table.kernels[std::size_t(c.dropKernel)].clear();
        // The applied coverage first; the coverage shares its tiles and
        // then changes in runs, whole uniform tiles and single samples.
        DataChannel applied(size, ChannelType_UInt16);
        std::vector<std::uint16_t> old(std::size_t(size.width) * std::size_t(size.height));
        for (std::uint16_t& v : old)
            v = rng() % 2 ? level() : 0;
        setData(applied, IRect(0, 0, size.width, size.height), old.data(), unsigned(2 * size.width));
        if (c.appliedLevel >= 0) {
            const std::uint16_t one = std::uint16_t(c.appliedLevel);
            fillRect(applied, IRect(0, 0, size.width, 64), &one);
            fillRect(applied, IRect(0, 128, size.width, size.height), &one);
        }
        DataChannel coverage = applied;
        for (int y = 0; y < size.height; ++y) {
            if (y >= 64 && y < 128)
                continue; // the middle tile row stays shared but for the uniform tiles below
            std::vector<std::uint16_t> row(std::size_t(size.width));
            getData(coverage, IRect(0, y, size.width, y + 1), row.data(), unsigned(2 * size.width));
            for (int x = 0; x < size.width;) {
                const int run = 1 + int(rng() % 40);
                const int kind = int(rng() % 4);
                const std::uint16_t v = level();
                for (int i = x; i < std::min(x + run, size.width); ++i)
                    row[std::size_t(i)] = kind == 0 ? row[std::size_t(i)] : kind == 1 ? level() : v;
                x += run;
            }
            setData(coverage, IRect(0, y, size.width, y + 1), row.data(), unsigned(2 * size.width));
        }
        const std::uint16_t full = 65535, low = 200;
        fillRect(coverage, IRect(64, 64, 128, 128), &full);
        fillRect(applied, IRect(64, 64, 128, 128), &low);  // both uniform, different
        fillRect(coverage, IRect(128, 64, 192, 128), &low); // uniform at most 256
        // Rows alike at the top, blurred in pairs where the sums clip.
        fillRect(coverage, IRect(0, 0, size.width, equalTopRows), &full);
        fillRect(applied, IRect(0, 0, size.width, equalTopRows), &low);
        if (!c.comparable)
            applied = DataChannel(ISize(10, 10), ChannelType_UInt16);
        const std::vector<std::uint16_t> cov = samplesOf<std::uint16_t>(coverage);
        const std::vector<std::uint16_t> was = c.comparable ? samplesOf<std::uint16_t>(applied) : cov;

        const std::vector<T> before = samplesOf<T>(work);
        DataChannel result = work;
        applyBlurRule(table, c.radius, start, result, coverage, applied, c.rect);
        const std::vector<T> got = samplesOf<T>(result);

        const int half = blurHalfWidth(c.radius);
        const IRect in = IRect(c.rect.left - half, c.rect.top - half, c.rect.right + half, c.rect.bottom + half)
                             .intersected(IRect(0, 0, size.width, size.height));
        auto srcAt = [&](int x, int y) { return float(src[std::size_t(y) * std::size_t(size.width) + std::size_t(x)]); };
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(size.width) + std::size_t(x);
                T want = before[i];
                const int index = cov[i] / 257;
                const bool changed = !c.comparable || cov[i] != was[i];
                if (c.rect.contains(IPoint{x, y}) && changed && index > 0 &&
                    !table.kernels[std::size_t(index)].empty()) {
                    const std::vector<float>& k = table.kernels[std::size_t(index)];
                    const int r = int(k.size()) / 2;
                    const int dy0 = std::max(-r, in.top - y), dy1 = std::min(r, in.bottom - 1 - y);
                    const int dx0 = std::max(-r, in.left - x), dx1 = std::min(r, in.right - 1 - x);
                    float sum = 0.0f, rowWeight = 0.0f, colWeight = 0.0f;
                    for (int dx = dx0; dx <= dx1; ++dx) {
                        float column = 0.0f;
                        for (int dy = dy0; dy <= dy1; ++dy)
                            column += k[std::size_t(dy + r)] * srcAt(x + dx, y + dy);
                        sum += k[std::size_t(dx + r)] * column;
                    }
                    for (int dy = dy0; dy <= dy1; ++dy)
                        rowWeight += k[std::size_t(dy + r)];
                    for (int dx = dx0; dx <= dx1; ++dx)
                        colWeight += k[std::size_t(dx + r)];
                    const float w = rowWeight * colWeight;
                    want = storedSample<T>(sum / (w != 0.0f ? w : 1.0f));
                }
                bool same = std::memcmp(&want, &got[i], sizeof(T)) == 0;
                if constexpr (std::is_same_v<T, float>)
                    if (std::isnan(want) || std::isnan(got[i]))
                        same = std::isnan(want) && std::isnan(got[i]);
                ASSERT_TRUE(same) << "at " << x << "," << y << ": " << double(got[i]) << " != " << double(want)
                                  << " (coverage " << cov[i] << ", applied " << was[i] << ")";
            }
    }
}

TEST(BlurRule, EverySampleEqualsItsOwnClippedSumsBitForBit)
{
    // Four tiles by three, ragged.
    const ISize size(203, 141);
    const std::vector<BlurCase> cases = {{3.0, IRect(0, 0, size.width, size.height), true, 0},
                                         {1.5, IRect(3, 5, 141, 83), true, 0},
                                         {3.0, IRect(61, 60, 203, 141), false, 0},
                                         {0.8, IRect(0, 70, 130, 141), true, 0},
                                         {3.0, IRect(17, 0, 203, 66), true, 180},
                                         {20.0, IRect(1, 1, 200, 139), true, 0}};
    blurMatchesSampleSums<std::uint8_t>(ChannelType_UInt8, 31, size, cases);
    blurMatchesSampleSums<std::uint16_t>(ChannelType_UInt16, 32, size, cases);
    blurMatchesSampleSums<float>(ChannelType_Float, 33, size, cases);
}

// The same over a mask wider than the blocks of columns blurred together
// (256): rectangles that start, end and cut blocks at odd columns, sums that
// read across block sides, rows blurred in pairs and alone.
TEST(BlurRule, WideMasksEqualTheirOwnClippedSumsAcrossColumnBlocks)
{
    const ISize size(781, 141);
    const std::vector<BlurCase> cases = {{3.0, IRect(0, 0, size.width, size.height), true, 0},
                                         {1.5, IRect(251, 5, 517, 83), true, 0},
                                         {3.0, IRect(3, 60, 773, 141), false, 0},
                                         {20.0, IRect(249, 1, 781, 139), true, 0}};
    blurMatchesSampleSums<std::uint8_t>(ChannelType_UInt8, 41, size, cases, 21);
    blurMatchesSampleSums<std::uint16_t>(ChannelType_UInt16, 42, size, cases, 21);
    blurMatchesSampleSums<float>(ChannelType_Float, 43, size, cases, 21);
}

// Rectangles over three blocks of columns (512 each), cut at odd columns on
// both sides of the block sides, rows blurred in pairs and alone; and applied
// tiles of one level (at most 256 the coverage is not compared with them: an
// equal level gives kernel 0 anyway) under coverage that changed in places
// and kept that level in others.
TEST(BlurRule, BlockSidesAndAppliedTilesOfOneLevelEqualTheirOwnClippedSums)
{
    const struct {
        ISize size;
        std::vector<BlurCase> cases;
        int equalTopRows;
    } groups[] = {{ISize(1100, 100),
                   {{3.0, IRect(0, 0, 1100, 100), true, 0},
                    {1.5, IRect(509, 3, 1029, 97), true, 0},
                    {20.0, IRect(3, 1, 1097, 99), false, 0}},
                   9},
                  {ISize(203, 141),
                   {{3.0, IRect(0, 0, 203, 141), true, 0, 0},
                    {1.5, IRect(3, 5, 141, 139), true, 0, 200},
                    {3.0, IRect(61, 0, 203, 141), true, 0, 256},
                    {3.0, IRect(0, 1, 190, 141), true, 0, 257},
                    {20.0, IRect(1, 1, 200, 139), true, 0, 65535}},
                   0}};
    std::uint32_t seed = 61;
    for (const auto& g : groups) {
        blurMatchesSampleSums<std::uint8_t>(ChannelType_UInt8, seed++, g.size, g.cases, g.equalTopRows);
        blurMatchesSampleSums<std::uint16_t>(ChannelType_UInt16, seed++, g.size, g.cases, g.equalTopRows);
        blurMatchesSampleSums<float>(ChannelType_Float, seed++, g.size, g.cases, g.equalTopRows);
    }
}

TEST(BlurRule, TheCoverageLevelPicksTheKernel)
{
    // Kernel coverage / 257 has sigma index x blurRadius / 255.
    const struct {
        double radius;
        int coverage;
    } cases[] = {{1.5, 65535}, {1.5, 32896}, {1.5, 12850}, {3.0, 65535}, {3.0, 20000}, {0.8, 50000}};
    const DataChannel start = channel(ChannelType_UInt16, [](int x, int y) { return texture(x, y, 11) * 65535.0; });
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "radius " << c.radius << ", coverage " << c.coverage);
        BlurKernels table;
        buildBlurKernels(table, c.radius);
        const int index = c.coverage / 257;
        const std::vector<double> want =
            referenceBlur(read(start), referenceKernel(index * c.radius / 255.0, BlurKernels::MaxLength));
        DataChannel work = start, coverage = uniform(ChannelType_UInt16, c.coverage),
                    applied(ISize(W, H), ChannelType_UInt16);
        applyBlurRule(table, c.radius, start, work, coverage, applied, kAll);
        const std::vector<double> got = read(work);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 0.6) << i % W << "," << i / W;
    }
}

TEST(BlurRule, OnlyChangedCoverageAboveLevel256Blurs)
{
    BlurKernels table;
    buildBlurKernels(table, 1.5);
    const std::vector<double> k = referenceKernel(1.5, 30);
    const DataChannel start = channel(ChannelType_UInt8, [](int x, int y) { return (x / 7 + y / 5) % 2 ? 250.0 : 10.0; });
    const std::vector<double> blurred = referenceBlur(read(start), k);
    // The work mask as earlier Apply calls left it.
    const DataChannel before = uniform(ChannelType_UInt8, 128);
    // Columns by coverage: 0..29 unchanged since the last Apply (65535 in
    // both), 30..59 256 (no blur), 60..89 257 (kernel 1: no visible blur),
    // 90..149 new full coverage.
    DataChannel coverage = channel(ChannelType_UInt16, [](int x, int) {
        return x < 30 ? 65535.0 : x < 60 ? 256.0 : x < 90 ? 257.0 : 65535.0;
    });
    DataChannel applied = channel(ChannelType_UInt16, [](int x, int) { return x < 30 ? 65535.0 : 0.0; });
    DataChannel work = before;
    applyBlurRule(table, 1.5, start, work, coverage, applied, kAll);
    for (int y : {0, 33, 89})
        for (int x = 0; x < W; ++x) {
            const double got = at(work, x, y);
            if (x < 60)
                ASSERT_EQ(got, 128) << x << "," << y;
            else if (x < 90)
                ASSERT_EQ(got, at(start, x, y)) << x << "," << y;
            else
                ASSERT_NEAR(got, blurred[std::size_t(y) * W + x], 0.501) << x << "," << y;
        }
    EXPECT_EQ(read(applied), read(coverage));
    // A second Apply without new dabs changes nothing.
    DataChannel again = uniform(ChannelType_UInt8, 3);
    applyBlurRule(table, 1.5, start, again, coverage, applied, kAll);
    EXPECT_EQ(read(again), read(uniform(ChannelType_UInt8, 3)));
}

TEST(BlurRule, ReadsTheStartMaskBeyondTheWorkRectangle)
{
    BlurKernels table;
    buildBlurKernels(table, 1.5);
    const DataChannel start = channel(ChannelType_UInt16, [](int x, int y) { return texture(x, y, 7) * 65535.0; });
    const std::vector<double> blurred = referenceBlur(read(start), referenceKernel(1.5, 30));
    const IRect rect(64, 0, 128, 64);
    DataChannel work = uniform(ChannelType_UInt16, 9), coverage = uniform(ChannelType_UInt16, 65535),
                applied(ISize(W, H), ChannelType_UInt16);
    applyBlurRule(table, 1.5, start, work, coverage, applied, rect);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double got = at(work, x, y);
            if (rect.contains(IPoint{x, y}))
                ASSERT_NEAR(got, blurred[std::size_t(y) * W + x], 0.6) << x << "," << y;
            else
                ASSERT_EQ(got, 9) << x << "," << y;
        }
    EXPECT_EQ(at(applied, 70, 10), 65535);
    EXPECT_EQ(at(applied, 10, 10), 0);
}

// ---------------------------------------------------------------------------
// Desaturation.

struct LcmsGray {
    cmsHPROFILE rgb = nullptr, gray = nullptr;
    cmsHTRANSFORM toGray = nullptr, back = nullptr;

    explicit LcmsGray(bool sixteen)
    {
        auto* registry = cManagerCMM_Profile::Instance();
        const QByteArray rgbBytes = registry->WorkingProfile(ColorSpace_RGB)->ToByteArray();
        const QByteArray grayBytes = registry->WorkingProfile(ColorSpace_Gray)->ToByteArray();
        rgb = cmsOpenProfileFromMem(rgbBytes.constData(), cmsUInt32Number(rgbBytes.size()));
        gray = cmsOpenProfileFromMem(grayBytes.constData(), cmsUInt32Number(grayBytes.size()));
        // The engine's defaults: perceptual with black-point compensation.
        const cmsUInt32Number flags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;
        toGray = cmsCreateTransform(rgb, sixteen ? TYPE_RGB_16 : TYPE_RGB_8, gray, sixteen ? TYPE_GRAY_16 : TYPE_GRAY_8,
                                    INTENT_PERCEPTUAL, flags);
        back = cmsCreateTransform(gray, sixteen ? TYPE_GRAY_16 : TYPE_GRAY_8, rgb, sixteen ? TYPE_RGB_16 : TYPE_RGB_8,
                                  INTENT_PERCEPTUAL, flags);
    }
    ~LcmsGray()
    {
        if (toGray)
            cmsDeleteTransform(toGray);
        if (back)
            cmsDeleteTransform(back);
        if (rgb)
            cmsCloseProfile(rgb);
        if (gray)
            cmsCloseProfile(gray);
    }
};

double colourOf(int id, int x, int y)
{
    // A grid of saturated and pale colours, different per tile.
    const int cell = (x / 10) * 7 + (y / 10) * 3 + id * 5;
    return double((cell * 37) % 256) / 255.0;
}

TEST(Desaturation, GrayRenditionMatchesLcms)
{
    for (ChannelType t : {ChannelType_UInt8, ChannelType_UInt16}) {
        SCOPED_TRACE(typeName(t));
        const bool sixteen = t == ChannelType_UInt16;
        LcmsGray lcms(sixteen);
        ASSERT_TRUE(lcms.toGray && lcms.back);
        const PixelPlane start = rgbaPlane(t, [](int id, int x, int y) {
            return id == ChannelId_Alpha ? texture(x, y, 2) : colourOf(id, x, y);
        });
        PixelPlane aux;
        prepareDesaturation(start, aux);
        computeGrayRendition(start, aux, kAll);
        const std::vector<double> r = read(*start.channel(ChannelId_Red)), g = read(*start.channel(ChannelId_Green)),
                                  b = read(*start.channel(ChannelId_Blue));
        const std::vector<double> gr = read(*aux.channel(ChannelId_Red)), gg = read(*aux.channel(ChannelId_Green)),
                                  gb = read(*aux.channel(ChannelId_Blue));
        const double tolerance = sixteen ? 2 * 257.0 : 2.0;
        int worst = 0;
        for (std::size_t i = 0; i < r.size(); ++i) {
            double want[3];
            if (sixteen) {
                const std::uint16_t in[3] = {std::uint16_t(r[i]), std::uint16_t(g[i]), std::uint16_t(b[i])};
                std::uint16_t gray = 0, out[3] = {};
                cmsDoTransform(lcms.toGray, in, &gray, 1);
                cmsDoTransform(lcms.back, &gray, out, 1);
                for (int c = 0; c < 3; ++c)
                    want[c] = out[c];
            } else {
                const std::uint8_t in[3] = {std::uint8_t(r[i]), std::uint8_t(g[i]), std::uint8_t(b[i])};
                std::uint8_t gray = 0, out[3] = {};
                cmsDoTransform(lcms.toGray, in, &gray, 1);
                cmsDoTransform(lcms.back, &gray, out, 1);
                for (int c = 0; c < 3; ++c)
                    want[c] = out[c];
            }
            ASSERT_NEAR(gr[i], want[0], tolerance) << i % W << "," << i / W;
            ASSERT_NEAR(gg[i], want[1], tolerance) << i % W << "," << i / W;
            ASSERT_NEAR(gb[i], want[2], tolerance) << i % W << "," << i / W;
            // A gray: the channels agree.
            worst = std::max(worst, int(std::max({std::abs(gr[i] - gg[i]), std::abs(gg[i] - gb[i])})));
        }
        EXPECT_LE(worst, sixteen ? 257 : 1);
        EXPECT_EQ(read(*aux.channel(ChannelId_Alpha)), read(*start.channel(ChannelId_Alpha)));
    }
}

TEST(Desaturation, OnlyTheGivenTilesAreRenderedAndTheRuleInterpolatesByCoverageTimesOpacity)
{
    const PixelPlane start = rgbaPlane(ChannelType_UInt8, [](int id, int x, int y) {
        return id == ChannelId_Alpha ? 1.0 : colourOf(id, x, y);
    });
    PixelPlane aux;
    prepareDesaturation(start, aux);
    computeGrayRendition(start, aux, IRect(0, 0, 64, 64));
    computeGrayRendition(start, aux, IRect(64, 0, 128, 64));
    EXPECT_EQ(read(*aux.channel(ChannelId_Red), IRect(0, 64, W, H)), read(*start.channel(ChannelId_Red), IRect(0, 64, W, H)));

    const struct {
        int coverage;
        float opacity;
    } cases[] = {{65535, 1.0f}, {32768, 1.0f}, {65535, 0.5f}, {32768, 0.5f}, {0, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.coverage << " " << c.opacity);
        PixelPlane work = start;
        applyDesaturationRule(start, work, aux, uniform(ChannelType_UInt16, c.coverage), c.opacity, IRect(0, 0, 128, 64));
        const double t = c.coverage / 65535.0 * c.opacity;
        for (int id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
            const std::vector<double> s = read(*start.channel(ChannelId(id)), IRect(0, 0, 128, 64));
            const std::vector<double> g = read(*aux.channel(ChannelId(id)), IRect(0, 0, 128, 64));
            const std::vector<double> got = read(*work.channel(ChannelId(id)), IRect(0, 0, 128, 64));
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], s[i] + (g[i] - s[i]) * t, 1.5) << id << " " << i;
            EXPECT_EQ(read(*work.channel(ChannelId(id)), IRect(0, 64, W, H)), read(*start.channel(ChannelId(id)), IRect(0, 64, W, H)));
        }
        EXPECT_EQ(read(*work.channel(ChannelId_Alpha)), read(*start.channel(ChannelId_Alpha)));
    }
}

} // namespace
