// Dissolve processors: the threshold table, the opacity and coverage rules,
// the classification, whole runs over channels against a reference written
// from the rules, and the factory with its seed.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve.h"
#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve_impl.h"
#include "datastorage/processing/ProcessingDriver.h"

#include "DataStorageTestSupport.h"
#include "channel_model.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

namespace {

template <typename O, typename I>
BaseDataProcessing::ptr_t make(float param, int seed = 1)
{
    auto p = createDataProcessing_alpha_dissolve(channelTypeOf<O>(), channelTypeOf<I>(), seed);
    EXPECT_TRUE(p);
    if (p)
        p->setParameter(param);
    return p;
}

template <typename O, typename I>
I opacityOf(const BaseDataProcessing::ptr_t& p)
{
    return dynamic_cast<DataProcessing_alpha_dissolve<channelTypeOf<O>(), channelTypeOf<I>()>&>(*p).opacity();
}

// ---------------------------------------------------------------------------
// Thresholds

struct ThresholdCase {
    int seed, tile, r, i;
    uint16_t t;
};

const ThresholdCase kThresholds[] = {
    {1, 0, 1, 0, 55198}, {1, 0, 1, 1, 21972}, {1, 0, 1, 2, 38710}, {1, 0, 1, 3, 39672},
    {1, 5, 1, 0, 16407}, {7, 0, 1, 0, 29260}, {1, 0, 3, 0, 44094}, {1, 0, 2, 1, 42840},
};

TEST(DissolveThreshold, Table)
{
    for (const auto& c : kThresholds)
        EXPECT_EQ(DissolveDetail::threshold(DissolveDetail::seedTerm(c.seed, c.tile), c.r, c.i), c.t)
            << "seed " << c.seed << " tile " << c.tile << " r " << c.r << " i " << c.i;
}

// Through the process step: with a 16-bit input at full opacity the coverage
// is the input itself, so a sample equal to its threshold is kept and one
// below it dropped.
TEST(DissolveThreshold, ProcessStepKeepsExactlyFromTheThreshold)
{
    for (const auto& c : kThresholds) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + " tile " + std::to_string(c.tile) + " r " +
                     std::to_string(c.r) + " i " + std::to_string(c.i));
        auto p = make<uint16_t, uint16_t>(1.0f, c.seed);
        // A block of c.r rows whose first row holds the sample at column c.i.
        const ISize size(c.i + 1, c.r);
        for (int delta : {0, -1}) {
            std::vector<uint16_t> in(64 * 3, 0), out(64 * 3, 777);
            in[size_t(c.i)] = uint16_t(c.t + delta);
            p->process1(out.data(), in.data(), size, c.tile);
            EXPECT_EQ(out[size_t(c.i)], delta == 0 ? 65535 : 0);
            // Zero coverage gives 0 whatever the threshold; nothing outside
            // the block is written.
            for (int x = 0; x < 64; ++x)
                for (int y = 0; y < 3; ++y) {
                    const bool inBlock = x < size.width && y < size.height;
                    const uint16_t want = !inBlock ? 777 : (x == c.i && y == 0 && delta == 0) ? 65535 : 0;
                    ASSERT_EQ(out[size_t(y * 64 + x)], want) << x << "," << y;
                }
        }
    }
}

TEST(DissolveProcess, EightBitRowExample)
{
    // Opacity 0.5 on an 8-bit input is 128; coverage of 200 is 100 * 257.
    auto p = make<uint8_t, uint8_t>(0.5f);
    EXPECT_EQ((opacityOf<uint8_t, uint8_t>(p)), 128);
    std::vector<uint8_t> in(64 * 64, 200), out(64 * 64, 9);
    p->process1(out.data(), in.data(), ISize(64 * 64, 1), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
    for (uint8_t v : out)
        ASSERT_TRUE(v == 0 || v == 255);
}

// ---------------------------------------------------------------------------
// Opacity, coverage and classification

TEST(DissolveParameter, OpacityOnTheInputScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float p;
        int u8, u16;
        float f;
    };
    const Case cases[] = {
        {0.5f, 128, 32768, 0.5f}, {1.0f, 255, 65535, 1.0f}, {1.2f, 255, 65535, 1.0f}, {-0.3f, 0, 0, 0.0f},
        {0.0f, 0, 0, 0.0f},       {0.3f, 77, 19661, 0.3f},  {0.001f, 0, 66, 0.001f},
    };
    for (const Case& c : cases) {
        auto a = make<uint8_t, uint8_t>(c.p);
        auto b = make<uint8_t, uint16_t>(c.p);
        auto f = make<uint8_t, float>(c.p);
        EXPECT_EQ(a->parameter(), c.p);
        EXPECT_EQ(int(opacityOf<uint8_t, uint8_t>(a)), c.u8) << c.p;
        EXPECT_EQ(int(opacityOf<uint8_t, uint16_t>(b)), c.u16) << c.p;
        EXPECT_EQ((opacityOf<uint8_t, float>(f)), c.f) << c.p;
        // No opacity: every block is classified (and becomes 0).
        EXPECT_EQ(a->alwaysClassify(), c.u8 == 0) << c.p;
        EXPECT_EQ(b->alwaysClassify(), c.u16 == 0) << c.p;
        EXPECT_EQ(f->alwaysClassify(), c.f == 0.0f) << c.p;
    }
    // NaN covers nothing.
    EXPECT_EQ(int(opacityOf<uint8_t, uint8_t>(make<uint8_t, uint8_t>(nan))), 0);
    EXPECT_EQ(int(opacityOf<uint8_t, uint16_t>(make<uint8_t, uint16_t>(nan))), 0);
    // A new processor has opacity 0 until the parameter is set.
    auto fresh = createDataProcessing_alpha_dissolve(ChannelType_UInt8, ChannelType_UInt8);
    EXPECT_EQ(fresh->parameter(), 0.0f);
    EXPECT_TRUE(fresh->alwaysClassify());
}

// Coverage per input type, seen through one sample at column 0 of a one-row
// block (threshold 55198 for seed 1, tile 0).
TEST(DissolveProcess, CoverageOfEachInputType)
{
    const uint16_t t0 = 55198;
    struct Case {
        int in;
        double x;
        float p;
        bool kept;
    };
    const Case cases[] = {
        // 8-bit: ((op x + 127) div 255) * 257.
        {-1, 215, 1.0f, true},   // 215 * 257 = 55255
        {-1, 214, 1.0f, false},  // 54998
        {-1, 255, 0.87f, true},  // op 222: 222 * 257 = 57054
        {-1, 255, 0.84f, false}, // op 214
        // 16-bit: (op x + 32767) div 65535.
        {-2, 55198, 1.0f, true},
        {-2, 55197, 1.0f, false},
        {-2, 65535, 0.8423f, true},  // op 55200
        {-2, 65535, 0.8422f, false}, // op 55194
        // Float: x op 65535 + 0.5, truncated; clamped outside [0, 1].
        {-3, 55198.0 / 65535.0, 1.0f, true},
        {-3, 55196.0 / 65535.0, 1.0f, false},
        {-3, 1.5, 1.0f, true},
        {-3, -0.5, 1.0f, false},
        {-3, std::numeric_limits<double>::quiet_NaN(), 1.0f, false},
        {-3, std::numeric_limits<double>::infinity(), 1.0f, true},
    };
    for (const Case& c : cases) {
        bool kept = false;
        forEachSamplePair([&]<typename O, typename I>() {
            if (!std::is_same_v<O, uint16_t> || channelTypeOf<I>() != c.in)
                return;
            auto p = make<O, I>(c.p);
            I in[64] = {};
            in[0] = I(c.x);
            O out[64];
            p->process1(out, in, ISize(1, 1), 0);
            kept = out[0] == 65535;
        });
        EXPECT_EQ(kept, c.kept) << "type " << c.in << " x " << c.x << " p " << c.p << " (threshold " << t0 << ")";
    }
}

TEST(DissolveClassify, Codes)
{
    forEachSamplePair([&]<typename O, typename I>() {
        SCOPED_TRACE(std::string(sampleTypeName<O>()) + " <- " + sampleTypeName<I>());
        const I zero = I(0), full = sampleMax<I>(), mid = I(sampleMax<I>() / 3);
        auto half = make<O, I>(0.5f);
        auto one = make<O, I>(1.0f);
        auto none = make<O, I>(0.0f);
        EXPECT_EQ(half->classify1(nullptr), Classify_Process);
        EXPECT_EQ(half->classify1(&zero), Classify_Input1);
        EXPECT_EQ(half->classify1(&full), Classify_Process);
        EXPECT_EQ(half->classify1(&mid), Classify_Process);
        EXPECT_EQ(one->classify1(&full), Classify_Input1);
        EXPECT_EQ(one->classify1(&mid), Classify_Process);
        EXPECT_EQ(none->classify1(nullptr), Classify_Uniform);
        EXPECT_EQ(none->classify1(&mid), Classify_Uniform);
        EXPECT_EQ(none->classify1(&full), Classify_Uniform);
        EXPECT_EQ(none->classify1(&zero), Classify_Input1);
    });
}

// ---------------------------------------------------------------------------
// Runs over channels

// The mask the driver must produce, from the rules: blocks are the tiles cut
// by the region's rectangles (input at offset 0); a block of full tile width is
// one row of 64 * h samples.
template <typename O, typename I>
std::vector<O> referenceMask(const std::vector<I>& in, int w, int h, const std::vector<IRect>& rects,
                             std::vector<O> out, float param, int seed)
{
    // Opacity and coverage written out with doubles where they are exact.
    const float pc = param < 0.0f ? 0.0f : param > 1.0f ? 1.0f : param;
    auto coverage = [&](I x) -> uint32_t {
        if constexpr (std::is_same_v<I, uint8_t>) {
            const uint32_t op = uint32_t(std::trunc(pc * 255.0f + 0.5f));
            return (op * x + 127u) / 255u * 257u;
        } else if constexpr (std::is_same_v<I, uint16_t>) {
            const uint32_t op = uint32_t(std::trunc(pc * 65535.0f + 0.5f));
            return (op * x + 32767u) / 65535u;
        } else {
            const float v = (x * pc) * 65535.0f + 0.5f;
            return v <= 0.0f ? 0u : v >= 65535.0f ? 65535u : uint32_t(std::trunc(v));
        }
    };
    const int tilesX = (w + 63) / 64;
    for (const IRect& rect : rects) {
        const IRect r = rect.clippedTo(w, h);
        for (int ty = r.top / 64; ty * 64 < r.bottom; ++ty)
            for (int tx = r.left / 64; tx * 64 < r.right; ++tx) {
                const IRect block = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(r);
                if (block.isEmpty())
                    continue;
                const int tile = ty * tilesX + tx;
                const uint32_t s = uint32_t(seed) * (23u * uint32_t(tile) + 23u);
                const bool fullWidth = block.width() == 64;
                for (int y = block.top; y < block.bottom; ++y)
                    for (int x = block.left; x < block.right; ++x) {
                        const int rowsLeft = fullWidth ? 1 : block.bottom - y;
                        const int i = fullWidth ? (y - block.top) * 64 + (x - block.left) : x - block.left;
                        const uint32_t c = coverage(in[size_t(y * w + x)]);
                        const uint16_t t = DissolveDetail::threshold(s, rowsLeft, i);
                        out[size_t(y * w + x)] = (c != 0 && c >= t) ? sampleMax<O>() : O(0);
                    }
            }
    }
    return out;
}

template <typename O, typename I>
std::vector<O> runMask(const DataChannel& in, const std::vector<IRect>& rects, float param, int seed,
                       DataChannel* outCh = nullptr)
{
    DataChannel own(in.size(), channelTypeOf<O>());
    DataChannel& out = outCh ? *outCh : own;
    auto p = make<O, I>(param, seed);
    sProcessingTarget target;
    target.channel = &out;
    for (const IRect& r : rects)
        target.region.add(r);
    applyProcessing1(*p, target, sProcessingSource{&in, IPoint(0, 0)});
    return readChannel<O>(out);
}

// Random coverage with uniform tiles of 0, of full value and of a middle value.
template <typename I>
DataChannel randomCoverage(std::mt19937& rng, int w, int h, std::vector<I>& values)
{
    DataChannel ch(ISize(w, h), channelTypeOf<I>());
    values.assign(size_t(w * h), I(0));
    for (auto& v : values) {
        if constexpr (std::is_same_v<I, float>)
            v = float(rng() % 10001) / 10000.0f;
        else
            v = I(rng());
    }
    setData(ch, IRect(0, 0, w, h), values.data(), unsigned(w * int(sizeof(I))));
    const I specials[3] = {I(0), sampleMax<I>(), I(sampleMax<I>() / 2)};
    for (int slot = 0; slot < ch.tileCount(); ++slot)
        if (rng() % 2 == 0)
            fillRect(ch, ch.tileRect(slot), &specials[rng() % 3]);
    values = readChannel<I>(ch);
    return ch;
}

TEST(DissolveDriver, EveryPairMatchesTheReference)
{
    // Rectangles that cut tiles in both directions next to whole tiles and
    // full-width blocks.
    const std::vector<IRect> rects = {IRect(0, 0, 150, 64), IRect(0, 64, 40, 130), IRect(64, 70, 150, 100),
                                      IRect(70, 110, 150, 140)};
    forEachSamplePair([&]<typename O, typename I>() {
        SCOPED_TRACE(std::string(sampleTypeName<O>()) + " <- " + sampleTypeName<I>());
        std::mt19937 rng(31);
        std::vector<I> values;
        const DataChannel in = randomCoverage<I>(rng, 150, 140, values);
        for (float param : {1.0f, 0.6f, 0.0f})
            for (int seed : {1, 7}) {
                const std::vector<O> got = runMask<O, I>(in, rects, param, seed);
                const std::vector<O> want =
                    referenceMask<O, I>(values, 150, 140, rects, std::vector<O>(values.size(), O(0)), param, seed);
                for (size_t k = 0; k < got.size(); ++k)
                    ASSERT_EQ(got[k], want[k]) << "param " << param << " seed " << seed << " at (" << k % 150
                                               << ", " << k / 150 << ")";
            }
    });
}

TEST(DissolveDriver, PatternFollowsTheBlockNotTheTile)
{
    std::vector<uint16_t> values(64 * 64, 40000);
    DataChannel in(ISize(64, 64), ChannelType_UInt16);
    setData(in, IRect(0, 0, 64, 64), values.data(), 128);
    const auto whole = runMask<uint8_t, uint16_t>(in, {IRect(0, 0, 64, 64)}, 1.0f, 1);
    const auto narrow = runMask<uint8_t, uint16_t>(in, {IRect(0, 0, 40, 64)}, 1.0f, 1);
    int differ = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 40; ++x)
            differ += whole[size_t(y * 64 + x)] != narrow[size_t(y * 64 + x)];
    EXPECT_GT(differ, 100);
    // The same region again gives the same mask; another seed another one.
    EXPECT_EQ((runMask<uint8_t, uint16_t>(in, {IRect(0, 0, 40, 64)}, 1.0f, 1)), narrow);
    EXPECT_NE((runMask<uint8_t, uint16_t>(in, {IRect(0, 0, 64, 64)}, 1.0f, 7)), whole);
    // Seed 0 keeps the default seed.
    EXPECT_EQ((runMask<uint8_t, uint16_t>(in, {IRect(0, 0, 64, 64)}, 1.0f, 0)), whole);
    // About 40000 / 65536 of the samples survive.
    int kept = 0;
    for (uint8_t v : whole)
        kept += v == 255;
    EXPECT_NEAR(kept / 4096.0, 40000.0 / 65536.0, 0.05);
}

TEST(DissolveDriver, UniformShortcutsShareTiles)
{
    // Tile 0 uniform 0, tile 1 uniform full, tile 2 data.
    DataChannel in(ISize(192, 64), ChannelType_UInt8);
    std::vector<uint8_t> data(64 * 64);
    for (size_t k = 0; k < data.size(); ++k)
        data[k] = uint8_t(k * 31 + 7);
    setData(in, IRect(128, 0, 192, 64), data.data(), 64);
    const uint8_t full = 255;
    fillRect(in, IRect(64, 0, 128, 64), &full);
    ASSERT_TRUE(in.isTileUniform(0) && in.isTileUniform(1));

    // Full opacity: tiles 0 and 1 are copies (converted to float), as shared
    // uniform tiles.
    DataChannel out(ISize(192, 64), ChannelType_Float);
    const float junk = 0.3f;
    fillRect(out, IRect(0, 0, 192, 64), &junk);
    runMask<float, uint8_t>(in, {IRect(0, 0, 192, 64)}, 1.0f, 1, &out);
    const float zero = 0.0f, one = 1.0f;
    EXPECT_EQ(out.tileAt(0), ChannelModel::cachedTile(4, &zero));
    EXPECT_EQ(out.tileAt(1), ChannelModel::cachedTile(4, &one));
    EXPECT_FALSE(out.isTileUniform(2));

    // Opacity below full: the full tile is computed, the zero tile copied.
    fillRect(out, IRect(0, 0, 192, 64), &junk);
    runMask<float, uint8_t>(in, {IRect(0, 0, 192, 64)}, 0.9f, 1, &out);
    EXPECT_EQ(out.tileAt(0), ChannelModel::cachedTile(4, &zero));
    EXPECT_FALSE(out.isTileUniform(1));

    // No opacity: everything is 0, every whole tile the shared zero tile.
    fillRect(out, IRect(0, 0, 192, 64), &junk);
    runMask<float, uint8_t>(in, {IRect(0, 0, 192, 64)}, 0.0f, 1, &out);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(out.tileAt(t), ChannelModel::cachedTile(4, &zero)) << t;
    // A partial region with no opacity fills just the region with 0.
    fillRect(out, IRect(0, 0, 192, 64), &junk);
    runMask<float, uint8_t>(in, {IRect(130, 10, 150, 20)}, 0.0f, 1, &out);
    const auto all = readChannel<float>(out);
    EXPECT_EQ(all[10 * 192 + 130], 0.0f);
    EXPECT_EQ(all[10 * 192 + 150], junk);
    EXPECT_EQ(all[9 * 192 + 130], junk);
}

TEST(DissolveDriver, FillOutsideWithZero)
{
    // The layer's alpha covers only part of the region; the rest becomes 0.
    DataChannel in(ISize(64, 64), ChannelType_UInt8);
    const uint8_t full = 255;
    fillRect(in, IRect(0, 0, 64, 64), &full);
    DataChannel out(ISize(128, 64), ChannelType_UInt8);
    const uint8_t junk = 99;
    fillRect(out, IRect(0, 0, 128, 64), &junk);
    auto p = make<uint8_t, uint8_t>(1.0f);
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, 128, 64));
    target.fillOutside = true;
    target.fillValue = 0;
    applyProcessing1(*p, target, sProcessingSource{&in, IPoint(0, 0)});
    const uint8_t zero = 0;
    EXPECT_EQ(out.tileAt(0), ChannelModel::cachedTile(1, &full));
    EXPECT_EQ(out.tileAt(1), ChannelModel::cachedTile(1, &zero));
}

// ---------------------------------------------------------------------------
// Factory

TEST(DissolveFactory, SeedTypesAndUnsupportedCodes)
{
    forEachSamplePair([&]<typename O, typename I>() {
        auto p = createDataProcessing_alpha_dissolve(channelTypeOf<O>(), channelTypeOf<I>(), 42);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->refCount(), 1);
        EXPECT_EQ(p->getArgType(0), channelTypeOf<O>());
        EXPECT_EQ(p->getArgType(1), channelTypeOf<I>());
        EXPECT_EQ(p->getArgType(2), ChannelType(0));
        EXPECT_EQ(dynamic_cast<DataProcessing_alpha_dissolveBase&>(*p).seed(), 42);
        auto q = createDataProcessing_alpha_dissolveImpl(channelTypeOf<O>(), channelTypeOf<I>());
        EXPECT_EQ(dynamic_cast<DataProcessing_alpha_dissolveBase&>(*q).seed(), 1);
        auto z = createDataProcessing_alpha_dissolve(channelTypeOf<O>(), channelTypeOf<I>(), 0);
        EXPECT_EQ(dynamic_cast<DataProcessing_alpha_dissolveBase&>(*z).seed(), 1);
    });
    {
        CriticalLog capture("lib.ds");
        EXPECT_FALSE(createDataProcessing_alpha_dissolve(ChannelType_Double, ChannelType_UInt8, 5));
        EXPECT_FALSE(createDataProcessing_alpha_dissolve(ChannelType_UInt8, ChannelType(5), 5));
        EXPECT_EQ(CriticalLog::texts(), (QStringList{QStringLiteral("( -4, -1 ) unsupported parameters type\n"),
                                                  QStringLiteral("( -1, 5 ) unsupported parameters type\n")}));
    }
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    {
        CriticalLog capture("lib.ds");
        EXPECT_FALSE(createDataProcessing_alpha_dissolveImpl(ChannelType_Double, ChannelType_UInt8));
        EXPECT_TRUE(CriticalLog::texts().isEmpty());
    }
    QLoggingCategory::setFilterRules(QString());
}

} // namespace
