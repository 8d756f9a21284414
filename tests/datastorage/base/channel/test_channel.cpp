#include "channel_model.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/SampleConvert.h"

#include <QMetaType>

#include <malloc.h>
#include <random>
#include <stdexcept>
#include <thread>

using namespace ChannelModel;

namespace {

using Tile = DataChannel::Tile;

// Writes every element of a slot's block through a write cursor.
template <class F>
void writeTile(DataChannel& ch, int slot, int checkMode, F&& elementValue)
{
    DataChannel::TileReadWrite w(&ch, slot, checkMode);
    const int es = ch.elementSize();
    for (int i = 0; i < TileElements; ++i)
        elementValue(w.data() + size_t(i) * size_t(es), i);
}

void setByte(uint8_t* p, int es, int v)
{
    std::memset(p, 0, size_t(es));
    p[0] = uint8_t(v);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TEST(DataChannel, NewChannelSharesOneCachedZeroTilePerElementSize)
{
    struct Case { int type; int es; };
    for (Case c : {Case{-1, 1}, Case{-2, 2}, Case{-3, 4}, Case{-4, 8}, Case{3, 3}, Case{255, 255}}) {
        SCOPED_TRACE(c.type);
        DataChannel ch(ISize(100, 70), ChannelType(c.type));
        EXPECT_EQ(ch.elementSize(), c.es);
        EXPECT_EQ(ch.tilesX(), 2);
        EXPECT_EQ(ch.tilesY(), 2);
        ASSERT_EQ(ch.tileCount(), 4);
        Tile* t = ch.tileAt(0);
        EXPECT_EQ(t->elementSize, c.es);
        EXPECT_EQ(t->rawState(), DataChannel::TileState_Uniform);
        for (int s = 1; s < 4; ++s)
            EXPECT_EQ(ch.tileAt(s), t);
        EXPECT_EQ(t, cachedTile(c.es, nullptr));
        EXPECT_TRUE(sameContent(ch, Model(100, 70, c.es)));
    }
    DataChannel empty;
    EXPECT_EQ(empty.type(), ChannelType_UInt8);
    EXPECT_EQ(empty.tileCount(), 0);
    EXPECT_EQ(DataChannel(ISize(0, 50), ChannelType_UInt8).tileCount(), 0);
    EXPECT_THROW(empty.tileAt(0), std::out_of_range);
}

TEST(DataChannel, RefusesElementSizeZeroAndOversizedElements)
{
    try {
        DataChannel ch(ISize(10, 10), ChannelType(0));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DataChannel with element size = 0");
    }
    DataChannel src(ISize(10, 10), ChannelType_UInt8);
    EXPECT_THROW(DataChannel(src, ChannelType(0)), std::runtime_error);
    // The tile keeps its element size in one byte.
    EXPECT_THROW(DataChannel(ISize(10, 10), ChannelType(256)), std::runtime_error);
}

TEST(DataChannel, SerialsAndMetaType)
{
    DataChannel a(ISize(10, 10), ChannelType_UInt8);
    DataChannel b(a);
    EXPECT_GT(b.serial(), a.serial());
    const int serial = a.serial();
    a = b;
    EXPECT_EQ(a.serial(), serial);
    const int id = QMetaType::type("Ilvex::DataStorage::DataChannel::shared_ptr_t");
    EXPECT_NE(id, int(QMetaType::UnknownType));
    EXPECT_EQ(id, qMetaTypeId<DataChannel::shared_ptr_t>());
}

TEST(DataChannel, ThreeByteUniformValueComesFromTheValueField)
{
    DataChannel ch(ISize(64, 64), ChannelType(3));
    const uint8_t v[3] = {0x11, 0x22, 0x33};
    ch.setTileValue(0, v);
    Tile* t = ch.tileAt(0);
    EXPECT_EQ(t->value_.load() & 0xffffff, 0x332211u);
    // Spoil the block's first element: the value still comes from the field.
    t->data[0] = 0x99;
    uint8_t out[3] = {};
    ch.tileValue(0, out);
    t->data[0] = 0x11;
    EXPECT_EQ(0, std::memcmp(out, v, 3));
}

// ---------------------------------------------------------------------------
// Reference counts, sharing and copy-on-write

TEST(DataChannel, TileReferencesReturnToTheirStart)
{
    Tile* zero = cachedTile(2, nullptr);
    const int before = zero->refcount.load();
    {
        // One reference for the channel's zero, however many slots read it.
        DataChannel a(ISize(130, 65), ChannelType_UInt16);
        EXPECT_EQ(zero->refcount.load(), before + 1);
        DataChannel b(a);
        const uint16_t v = 4242;
        fillRect(b, IRect(5, 5, 100, 60), &v);
        DataChannel c(b, ChannelType_UInt8);
        a.resize(ISize(300, 10), true);
        b = a;
        DataChannel::TileReadOnly r(&b, 1);
        DataChannel::TileReadWrite w(&a, 2, 1);
    }
    EXPECT_EQ(zero->refcount.load(), before);
    EXPECT_EQ(zero->readPins.load(), 0);
    EXPECT_EQ(zero->writePins.load(), 0);
}

TEST(DataChannel, CopyOnWriteMakesExactlyOnePrivateTile)
{
    DataChannel src(ISize(130, 65), ChannelType_UInt8);
    std::vector<uint8_t> pattern(size_t(130) * 65);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 7 + 1);
    setData(src, IRect(0, 0, 130, 65), pattern.data(), 130);
    std::vector<Tile*> before;
    for (int s = 0; s < src.tileCount(); ++s)
        before.push_back(src.tileAt(s));

    DataChannel copy(src);
    for (int s = 0; s < src.tileCount(); ++s)
        EXPECT_EQ(copy.tileAt(s), before[size_t(s)]);
    {
        DataChannel::TileReadWrite w(&copy, 4, 0);
        w.data()[0] = 0xee;
    }
    for (int s = 0; s < src.tileCount(); ++s) {
        EXPECT_EQ(src.tileAt(s), before[size_t(s)]);
        if (s == 4)
            EXPECT_NE(copy.tileAt(s), before[size_t(s)]);
        else
            EXPECT_EQ(copy.tileAt(s), before[size_t(s)]);
    }
    EXPECT_EQ(copy.tileAt(4)->refcount.load(), 1);
    Model m(130, 65, 1);
    m.b = pattern;
    EXPECT_TRUE(sameContent(src, m));
    *m.at(64, 64) = 0xee;
    EXPECT_TRUE(sameContent(copy, m));
    // A private tile is written in place.
    Tile* priv = copy.tileAt(4);
    { DataChannel::TileReadWrite w(&copy, 4, 0); w.data()[1] = 1; }
    EXPECT_EQ(copy.tileAt(4), priv);
}

TEST(DataChannel, ShareTileAndSwap)
{
    DataChannel a(ISize(128, 64), ChannelType_UInt8);
    const uint8_t v = 9;
    fillRect(a, IRect(0, 0, 10, 10), &v);
    a.shareTile(1, a, 0);
    EXPECT_EQ(a.tileAt(1), a.tileAt(0));
    DataChannel b(ISize(64, 64), ChannelType_UInt16);
    b.shareTile(0, a, 0); // no type check: the caller's business
    EXPECT_EQ(b.tileAt(0), a.tileAt(0));
    const int sa = a.serial(), sb = b.serial();
    a.swap(b);
    EXPECT_EQ(a.type(), ChannelType_UInt16);
    EXPECT_EQ(a.tileCount(), 1);
    EXPECT_EQ(b.width(), 128);
    EXPECT_EQ(a.serial(), sa);
    EXPECT_EQ(b.serial(), sb);
    b.swap(b);
    EXPECT_EQ(b.width(), 128);
}

// ---------------------------------------------------------------------------
// End-of-write checks

TEST(DataChannel, FullScanWriteOfZerosReturnsToTheCachedZeroTile)
{
    DataChannel ch(ISize(200, 64), ChannelType_UInt16);
    writeTile(ch, 1, 1, [](uint8_t* p, int) { std::memset(p, 0, 2); });
    EXPECT_EQ(ch.tileAt(1), ch.tileAt(0));
    // A value nobody cached yet: the written tile itself enters the cache.
    writeTile(ch, 2, 1, [](uint8_t* p, int) { p[0] = 0x31; p[1] = 0x97; });
    const uint8_t v[2] = {0x31, 0x97};
    EXPECT_EQ(ch.tileAt(2), cachedTile(2, v));
    EXPECT_EQ(ch.tileAt(2)->rawState(), DataChannel::TileState_Uniform);
}

TEST(DataChannel, EdgeTileUniformOverValidAreaIsReplacedByCachedTile)
{
    DataChannel ch(ISize(100, 100), ChannelType_UInt8);
    // Valid area of slot 3 is 36 x 36; junk outside it, one odd element inside.
    writeTile(ch, 3, 0, [](uint8_t* p, int i) {
        const int x = i & 63, y = i >> 6;
        *p = (x < 36 && y < 36) ? (i == 5 ? 8 : 9) : uint8_t(i);
    });
    Tile* priv = ch.tileAt(3);
    EXPECT_EQ(priv->rawState(), DataChannel::TileState_Data);
    EXPECT_FALSE(ch.isTileUniform(3));
    {
        DataChannel::TileReadWrite w(&ch, 3, 0);
        EXPECT_EQ(w.tile(), priv); // private: written in place
        w.data()[5] = 9;
    }
    const uint8_t nine = 9;
    EXPECT_EQ(ch.tileAt(3), cachedTile(1, &nine));
    Model m(100, 100, 1);
    m.fill(IRect(64, 64, 100, 100), &nine);
    EXPECT_TRUE(sameContent(ch, m));
}

TEST(DataChannel, ProbeMarksPossiblyUniformAndTheQueryScans)
{
    struct Case { int type; bool uniform; };
    for (Case c : {Case{-1, false}, Case{-2, true}, Case{-4, false}, Case{3, true}, Case{3, false}}) {
        SCOPED_TRACE(testing::Message() << c.type << " uniform " << c.uniform);
        DataChannel ch(ISize(128, 128), ChannelType(c.type));
        const int es = ch.elementSize();
        // Both ends agree; the middle differs unless the case is uniform.
        writeTile(ch, 0, 0, [&](uint8_t* p, int i) { setByte(p, es, (!c.uniform && i == 2000) ? 1 : 7); });
        Tile* t = ch.tileAt(0);
        EXPECT_EQ(t->rawState(), DataChannel::TileState_PossiblyUniform);
        EXPECT_EQ(ch.isTileUniform(0), c.uniform);
        if (c.uniform) {
            uint8_t v[8];
            setByte(v, es, 7);
            EXPECT_EQ(ch.tileAt(0), cachedTile(es, v));
        } else {
            EXPECT_EQ(ch.tileAt(0), t);
            EXPECT_EQ(t->rawState(), DataChannel::TileState_Data);
        }
    }
    // A failing probe leaves the tile data: a differing last element, or
    // both ends uniform with different values.
    for (int type : {-1, -4}) {
        DataChannel ch(ISize(64, 64), ChannelType(type));
        const int es = ch.elementSize();
        writeTile(ch, 0, 0, [es](uint8_t* p, int i) { setByte(p, es, i == 4095 ? 1 : 0); });
        EXPECT_EQ(ch.tileAt(0)->rawState(), DataChannel::TileState_Data);
        writeTile(ch, 0, 0, [es](uint8_t* p, int i) { setByte(p, es, i < 2048 ? 1 : 2); });
        EXPECT_EQ(ch.tileAt(0)->rawState(), DataChannel::TileState_Data);
    }
}

TEST(DataChannel, OnlyTheLastOfCopiedWriteCursorsRunsTheCheck)
{
    DataChannel ch(ISize(128, 64), ChannelType_UInt8);
    auto* first = new DataChannel::TileReadWrite(&ch, 1, 1);
    std::memset(first->data(), 0, TileElements);
    DataChannel::TileReadWrite second(*first);
    EXPECT_EQ(first->tile()->writePins.load(), 2);
    delete first;
    EXPECT_NE(ch.tileAt(1), ch.tileAt(0)); // still private, no check yet
    EXPECT_EQ(ch.tileAt(1)->rawState(), DataChannel::TileState_Data);
    second.release();
    EXPECT_EQ(ch.tileAt(1), ch.tileAt(0));
}

// ---------------------------------------------------------------------------
// Uniform tile cache

TEST(UniformTileCache, PrunesAboveHundredEntriesAndPinnedTilesLiveOn)
{
    Testing::pruneUniformTileCache();
    DataChannel keep(ISize(128, 64), ChannelType_UInt16); // zero tile stays referenced
    const int base = Testing::uniformTileCacheSize();

    DataChannel ch(ISize(64, 64), ChannelType_UInt16);
    std::unique_ptr<DataChannel::TileReadOnly> pinned;
    for (uint16_t v = 1; v <= 105; ++v) {
        ch.setTileValue(0, &v);
        if (v == 50)
            pinned = std::make_unique<DataChannel::TileReadOnly>(&ch, 0);
    }
    // acquire never prunes.
    EXPECT_EQ(Testing::uniformTileCacheSize(), base + 105);
    Tile* pinnedTile = pinned->tile();
    EXPECT_EQ(pinnedTile->refcount.load(), 1); // the cache's only

    // A written uniform tile of a new value enters the cache: prune first.
    DataChannel other(ISize(64, 64), ChannelType_UInt16);
    writeTile(other, 0, 1, [](uint8_t* p, int) { p[0] = 0x34; p[1] = 0x12; });
    // Values 1..104 were referenced by the cache alone; 105 is in ch.
    EXPECT_EQ(Testing::uniformTileCacheSize(), base + 1 + 1);
    EXPECT_EQ(pinnedTile->refcount.load(), 0);
    EXPECT_EQ(pinnedTile->readPins.load(), 1);
    uint16_t v = 0;
    pinned->value(&v);
    EXPECT_EQ(v, 50);
    EXPECT_EQ(pinned->dataAs<uint16_t>()[4095], 50);
    pinned.reset(); // the last pin frees it
    const uint16_t fifty = 50;
    DataChannel again(ISize(64, 64), ChannelType_UInt16);
    again.setTileValue(0, &fifty);
    EXPECT_EQ(again.tileAt(0)->data[0], 50);
}

TEST(UniformTileCache, FourByteAndLargeValuesSharingAKeyAreToldApart)
{
    // 4-byte values that differ only in the top byte share a key.
    const uint32_t a = 0x01000005, b = 0x02000005;
    EXPECT_EQ(UniformTileCache::keyOf(4, &a), UniformTileCache::keyOf(4, &b));
    EXPECT_NE(cachedTile(4, &a), cachedTile(4, &b));
    const uint8_t big1[16] = {1, 2, 3, 4, 5}, big2[16] = {1, 2, 3, 4, 6};
    Tile* t1 = cachedTile(16, big1);
    Tile* t2 = cachedTile(16, big2);
    EXPECT_NE(t1, t2);
    EXPECT_EQ(cachedTile(16, big1), t1);
    EXPECT_EQ(t2->data[16 * 4095 + 4], 6);
    EXPECT_EQ(UniformTileCache::keyOf(2, &a), 0x00000502u);
}

// ---------------------------------------------------------------------------
// Queries

TEST(DataChannel, IsUniformOverRects)
{
    DataChannel ch(ISize(130, 65), ChannelType_UInt16);
    const uint16_t five = 5, six = 6;
    fillRect(ch, IRect(0, 0, 64, 64), &five);    // cached tile of 5
    fillRect(ch, IRect(64, 0, 100, 65), &five);  // part of slot 1 and 4
    fillRect(ch, IRect(100, 0, 128, 30), &six);  // slot 1 becomes mixed data
    uint16_t v = 0;
    EXPECT_TRUE(ch.isUniform(IRect(0, 0, 100, 30), &v));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(ch.isUniform(IRect(0, 0, 101, 30), &v));
    EXPECT_TRUE(ch.isUniform(IRect(100, 0, 128, 30), &v));
    EXPECT_EQ(v, 6);
    // Covering the whole valid area of a data tile: false without a scan.
    EXPECT_FALSE(ch.isUniform(IRect(64, 0, 128, 64), nullptr));
    EXPECT_FALSE(ch.isUniform(nullptr));
    // Different uniform tiles.
    ch.setTileValue(1, &six);
    EXPECT_FALSE(ch.isUniform(IRect(60, 0, 70, 10), nullptr));
    // Empty or outside: true, value untouched.
    v = 77;
    EXPECT_TRUE(ch.isUniform(IRect(500, 500, 600, 600), &v));
    EXPECT_TRUE(ch.isUniform(IRect(-100, 0, -10, 10), &v));
    EXPECT_TRUE(ch.isUniform(IRect(5, 5, 5, 10), &v));
    EXPECT_EQ(v, 77);
    DataChannel fresh(ISize(100, 70), ChannelType_UInt16);
    EXPECT_TRUE(fresh.isUniform(&v));
    EXPECT_EQ(v, 0);
}

TEST(DataChannel, DiffTiles)
{
    DataChannel a(ISize(130, 65), ChannelType_UInt8);
    RectRegion region;
    DataChannel b(a);
    a.diffTiles(b, region);
    EXPECT_TRUE(region.isEmpty());
    a.diffTiles(a, region);
    EXPECT_TRUE(region.isEmpty());
    const uint8_t v = 3;
    fillRect(b, IRect(129, 64, 130, 65), &v); // last slot, an edge tile
    a.diffTiles(b, region);
    ASSERT_EQ(region.count(), 1);
    EXPECT_EQ(region[0], IRect(128, 64, 130, 65));

    DataChannel other(ISize(10, 10), ChannelType_UInt8);
    RectRegion r2;
    a.diffTiles(other, r2);
    ASSERT_EQ(r2.count(), 1);
    EXPECT_EQ(r2[0], IRect(0, 0, 130, 65));
    // Already the full rect: nothing can be added.
    a.diffTiles(b, r2);
    EXPECT_EQ(r2.count(), 1);
}

// ---------------------------------------------------------------------------
// Resize

TEST(DataChannel, ResizeKeepsTilesByPositionAndClearsExposedElements)
{
    DataChannel ch(ISize(100, 100), ChannelType_UInt8);
    // Every element non-zero, including beyond the edge of the edge tiles.
    for (int s = 0; s < 4; ++s)
        writeTile(ch, s, 0, [s](uint8_t* p, int i) { *p = uint8_t(1 + (i + s) % 200); });
    Model m(100, 100, 1);
    m.b = readAll(ch);
    Tile* interior = ch.tileAt(0);
    const int serial = ch.serial();

    ch.resize(ISize(200, 200), true);
    EXPECT_EQ(ch.serial(), serial);
    EXPECT_EQ(ch.tileCount(), 16);
    EXPECT_EQ(ch.tileAt(0), interior);
    const Tile* zero = cachedTile(1, nullptr);
    for (int s : {2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        EXPECT_EQ(ch.tileAt(s), zero) << s;
    m.resize(200, 200, true);
    EXPECT_TRUE(sameContent(ch, m)); // the old edge tiles' junk stays hidden
    EXPECT_TRUE(tilesNormalised(ch));

    ch.resize(ISize(200, 200), false);
    EXPECT_TRUE(sameContent(ch, Model(200, 200, 1)));
}

TEST(DataChannel, ShrinkingMakesAnEdgeTileThatIsUniformOverItsNewValidArea)
{
    DataChannel ch(ISize(128, 64), ChannelType_UInt8);
    writeTile(ch, 0, 0, [](uint8_t* p, int i) { *p = (i & 63) < 60 ? 5 : 7; });
    ch.resize(ISize(60, 64), true);
    uint8_t v = 0;
    EXPECT_TRUE(ch.isUniform(&v));
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(tilesNormalised(ch));
}

// ---------------------------------------------------------------------------
// Converting copy

TEST(DataChannel, ConvertingCopy)
{
    DataChannel src(ISize(130, 65), ChannelType_UInt8);
    fillRectMax(src, IRect(0, 0, 64, 64));
    std::vector<uint8_t> ramp(64 * 65);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t(i);
    setData(src, IRect(64, 0, 128, 65), ramp.data(), 64);

    DataChannel same(src, ChannelType_UInt8);
    for (int s = 0; s < src.tileCount(); ++s)
        EXPECT_EQ(same.tileAt(s), src.tileAt(s));

    DataChannel wide(src, ChannelType_UInt16);
    DataChannel full(ISize(64, 64), ChannelType_UInt16);
    fillRectMax(full, IRect(0, 0, 64, 64));
    EXPECT_EQ(wide.tileAt(0), full.tileAt(0)); // 255 -> the cached 65535 tile
    const std::vector<uint8_t> narrow = readAll(src);
    Model expect(130, 65, 2);
    ASSERT_TRUE(convertSamples(expect.b.data(), narrow.data(), ChannelType_UInt16, ChannelType_UInt8, 130 * 65));
    EXPECT_TRUE(sameContent(wide, expect));
    EXPECT_TRUE(tilesNormalised(wide));

    DataChannel back(wide, ChannelType_UInt8);
    Model m(130, 65, 1);
    m.b = narrow;
    EXPECT_TRUE(sameContent(back, m));

    DataChannel user(ISize(100, 70), ChannelType(3));
    const uint8_t v3[3] = {1, 2, 3};
    fillRect(user, IRect(10, 10, 90, 60), v3);
    DataChannel userCopy(user, ChannelType(3));
    for (int s = 0; s < user.tileCount(); ++s)
        EXPECT_EQ(userCopy.tileAt(s), user.tileAt(s));
}

// ---------------------------------------------------------------------------
// Random operations against the flat model

namespace {

struct RandomRun {
    std::mt19937 rng;
    int type;
    int es;
    explicit RandomRun(int t, unsigned seed) : rng(seed), type(t), es(elementSizeOf(t)) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Few distinct values, so uniform tiles and cache hits happen.
    std::vector<uint8_t> value()
    {
        std::vector<uint8_t> v(size_t(es), 0);
        const int k = uniform(0, 3);
        for (int i = 0; i < es; ++i)
            v[size_t(i)] = uint8_t(k * 37 + (i == es - 1 ? k : 0));
        return v;
    }

    IRect rect(int w, int h)
    {
        if (uniform(0, 3) == 0) { // tile aligned, often whole tiles
            const int x = uniform(-1, w / 64) * 64, y = uniform(-1, h / 64) * 64;
            return IRect(x, y, x + 64 * uniform(1, 3), y + 64 * uniform(1, 2));
        }
        const int x = uniform(-20, w), y = uniform(-20, h);
        return IRect(x, y, x + uniform(0, w), y + uniform(0, h));
    }

    IRect insideRect(int w, int h)
    {
        const int x = uniform(0, w - 1), y = uniform(0, h - 1);
        return IRect(x, y, uniform(x + 1, w), uniform(y + 1, h));
    }
};

} // namespace

TEST(DataChannel, RandomOperationsMatchTheFlatModel)
{
    for (int type : {-1, -2, -3, 3}) {
        SCOPED_TRACE(type);
        RandomRun run(type, 1234u + unsigned(-type * 17));
        const int es = run.es;
        DataChannel a(ISize(100, 70), ChannelType(type));
        DataChannel b(ISize(130, 65), ChannelType(type));
        Model ma(100, 70, es), mb(130, 65, es);
        for (int step = 0; step < 150; ++step) {
            SCOPED_TRACE(step);
            const bool onA = run.uniform(0, 1) == 0;
            DataChannel& ch = onA ? a : b;
            Model& m = onA ? ma : mb;
            DataChannel& other = onA ? b : a;
            Model& mo = onA ? mb : ma;
            const int op = run.uniform(0, 9);
            if (op <= 2) {
                const IRect r = run.rect(m.w, m.h);
                const auto v = run.value();
                const void* value = run.uniform(0, 4) ? v.data() : nullptr;
                fillRect(ch, r, value);
                m.fill(r, value);
            } else if (op <= 4) {
                IRect r = run.rect(mo.w, mo.h);
                IPoint p(run.uniform(-70, m.w), run.uniform(-70, m.h));
                if (run.uniform(0, 2) == 0)
                    p = IPoint(run.uniform(-1, 2) * 64 + r.left % 64, run.uniform(-1, 1) * 64 + r.top % 64);
                copyRect(ch, other, r, p);
                m.copyFrom(mo, r, p);
            } else if (op == 5) {
                const IRect r = run.insideRect(m.w, m.h);
                const unsigned stride = unsigned(r.width() * es + run.uniform(0, 5));
                std::vector<uint8_t> buf(size_t(stride) * size_t(r.height()));
                const auto v = run.value();
                const bool flat = run.uniform(0, 2) == 0;
                for (size_t i = 0; i < buf.size(); ++i)
                    buf[i] = flat ? v[i % size_t(es)] : uint8_t(run.uniform(0, 255));
                if (flat) // a flat buffer must hold whole elements per row
                    for (int y = 0; y < r.height(); ++y)
                        for (int x = 0; x < r.width(); ++x)
                            std::memcpy(&buf[size_t(y) * stride + size_t(x) * size_t(es)], v.data(), size_t(es));
                setData(ch, r, buf.data(), stride);
                for (int y = 0; y < r.height(); ++y)
                    std::memcpy(m.at(r.left, r.top + y), &buf[size_t(y) * stride], size_t(r.width()) * size_t(es));
            } else if (op == 6) {
                const IRect r = run.insideRect(m.w, m.h);
                std::vector<uint8_t> buf(size_t(r.width()) * size_t(r.height()) * size_t(es));
                getData(ch, r, buf.data(), unsigned(r.width() * es));
                EXPECT_EQ(buf, m.rect(r));
            } else if (op == 7) {
                const int nw = run.uniform(1, 200), nh = run.uniform(1, 140);
                const bool keep = run.uniform(0, 3) != 0;
                ch.resize(ISize(nw, nh), keep);
                m.resize(nw, nh, keep);
            } else if (op == 8) {
                // Copy, write the copy, keep the source intact, adopt the copy.
                DataChannel copy(ch);
                const IRect r = run.rect(m.w, m.h);
                const auto v = run.value();
                fillRect(copy, r, v.data());
                EXPECT_TRUE(sameContent(ch, m));
                Model mc = m;
                mc.fill(r, v.data());
                EXPECT_TRUE(sameContent(copy, mc));
                if (run.uniform(0, 1)) {
                    ch = copy;
                    m = mc;
                }
            } else {
                // Converting copies against the per-sample conversion.
                if (type < 0) {
                    // Float goes to double (exact): float-to-integer results
                    // of arbitrary bit patterns depend on the code path.
                    const int to = type == -1 ? -2 : type == -2 ? -1 : -4;
                    DataChannel conv(ch, ChannelType(to));
                    Model mcv(m.w, m.h, elementSizeOf(to));
                    ASSERT_TRUE(convertSamples(mcv.b.data(), m.b.data(), ChannelType(to), ChannelType(type),
                                               m.w * m.h));
                    EXPECT_TRUE(sameContent(conv, mcv));
                    EXPECT_TRUE(tilesNormalised(conv));
                } else {
                    DataChannel conv(ch, ChannelType(type));
                    EXPECT_TRUE(sameContent(conv, m));
                }
            }
            ASSERT_TRUE(sameContent(a, ma));
            ASSERT_TRUE(sameContent(b, mb));
            ASSERT_TRUE(tilesNormalised(ch));
            uint8_t v[256];
            bool modelUniform = true;
            for (size_t i = 0; i + size_t(es) <= m.b.size(); i += size_t(es))
                modelUniform = modelUniform && std::memcmp(&m.b[i], m.b.data(), size_t(es)) == 0;
            ASSERT_EQ(ch.isUniform(v), modelUniform);
            if (modelUniform) {
                ASSERT_EQ(0, std::memcmp(v, m.b.data(), size_t(es)));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Threads

TEST(DataChannel, ConcurrentCopiesResolveSharedPossiblyUniformTiles)
{
    // Tiles written with the quick probe stay possibly uniform until queried;
    // several threads then copy and query the same channel at once.
    DataChannel src(ISize(256, 256), ChannelType_UInt16);
    for (int s = 0; s < src.tileCount(); ++s)
        writeTile(src, s, 0, [s](uint8_t* p, int i) {
            const uint16_t v = uint16_t(s % 3 == 0 ? 1000 + s : (i == 2000 ? 1 : 2));
            std::memcpy(p, &v, 2);
        });
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            for (int round = 0; round < 20; ++round) {
                DataChannel copy(src);
                for (int s = 0; s < copy.tileCount(); ++s) {
                    const bool uniform = copy.isTileUniform((s + k) % copy.tileCount());
                    if (uniform != ((s + k) % copy.tileCount() % 3 == 0)) {
                        ++failures;
                    }
                }
                DataChannel conv(src, ChannelType_UInt8);
                RectRegion region;
                copy.diffTiles(src, region);
                const uint16_t v = uint16_t(k);
                fillRect(copy, IRect(k * 64, 0, k * 64 + 64, 256), &v);
                if (!copy.isUniform(IRect(k * 64, 0, k * 64 + 64, 256), nullptr))
                    ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(tilesNormalised(src));
}

TEST(DataChannel, ThreadsOnTheSameSlotsThroughEveryLockPath)
{
    // Every slot always holds a cached tile of one of four values, so any
    // read at any moment must see one of them throughout its tile. Threads
    // exchange, share (within the channel, both slot orders, slots whose
    // locks differ and slots whose locks coincide), fill, copy, compare and
    // read the same slots at once: a lost slot update, a reference dropped
    // twice or a lock taken in two orders shows up as a wrong read, a crash
    // or a hang (and as a report under ThreadSanitizer).
    DataChannel ch(ISize(64 * 20, 64 * 7), ChannelType_UInt16); // 140 slots
    const uint16_t values[4] = {0, 11, 222, 3333};
    for (int s = 0; s < ch.tileCount(); ++s)
        ch.setTileValue(s, &values[s % 4]);
    const int n = ch.tileCount();
    auto allowed = [&](const uint16_t* p) {
        for (int i = 1; i < TileElements; ++i)
            if (p[i] != p[0])
                return false;
        return std::find(std::begin(values), std::end(values), p[0]) != std::end(values);
    };
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < 6; ++k)
        threads.emplace_back([&, k] {
            std::mt19937 rng(unsigned(k) + 1);
            DataChannel::TileReadOnly reader(&ch, -1);
            for (int round = 0; round < 30000; ++round) {
                const int a = int(rng() % unsigned(n));
                const int b = rng() % 2 ? int(rng() % unsigned(n)) : (a + 64) % n; // same lock or any
                switch ((round + k) % 6) {
                case 0:
                    ch.shareTile(a, ch, b);
                    ch.shareTile(b, ch, a);
                    break;
                case 1:
                    ch.setTileValue(a, &values[rng() % 4]);
                    break;
                case 2: {
                    reader.switchTo(a);
                    if (!allowed(reader.dataAs<uint16_t>()))
                        ++failures;
                    uint16_t v = 1;
                    ch.tileValue(b, &v);
                    if (!ch.isTileUniform(b) || std::find(std::begin(values), std::end(values), v) == std::end(values))
                        ++failures;
                    break;
                }
                case 3:
                    if (round % 30 == 3) {
                        const DataChannel copy(ch);
                        DataChannel::TileReadOnly cr(&copy, a);
                        if (!allowed(cr.dataAs<uint16_t>()))
                            ++failures;
                        RectRegion region;
                        copy.diffTiles(ch, region);
                    }
                    break;
                case 4: {
                    const IRect r = ch.tileRect(a);
                    fillRect(ch, r, &values[rng() % 4]);
                    if (!ch.isUniform(r, nullptr))
                        ++failures;
                    break;
                }
                default: {
                    DataChannel other(ch.size(), ChannelType_UInt16);
                    other.shareTile(b, ch, a);
                    ch.shareTile(a, other, (b + 1) % n); // a cached value from the fresh channel
                    break;
                }
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(tilesNormalised(ch));
    for (int s = 0; s < n; ++s) {
        DataChannel::TileReadOnly r(&ch, s);
        EXPECT_TRUE(allowed(r.dataAs<uint16_t>())) << "slot " << s;
    }
    // No reference lost or dropped twice: a cached tile is held by its cache
    // entry and by the slots that refer to it, nothing else (the zero tile
    // may have other holders in the process).
    for (int v = 1; v < 4; ++v) {
        Tile* t = cachedTile(2, &values[v]);
        int holders = 0;
        for (int s = 0; s < n; ++s)
            holders += ch.tileAt(s) == t;
        EXPECT_EQ(t->refcount.load(), holders + 1) << "value " << values[v];
    }
}

// Room made in the table for a drawing's bounds: the slots there keep the
// zero tile, what was written stays, a box past the channel is clipped, and
// a small box costs a small table (a box past half the channel takes all of
// it, as the growing table would).
TEST(DataChannel, ReservedWindowKeepsContentAndCostsItsBox)
{
    const auto heap = [] { return std::int64_t(mallinfo2().uordblks); };
    DataChannel c(ISize(16384, 16384), ChannelType_UInt8); // 65,536 slots
    const uint8_t v = 7;
    fillRect(c, IRect(100, 100, 110, 110), &v);
    Tile* const written = c.tileAt(256 + 1); // the tile of (100, 100)
    const std::int64_t start = heap();
    c.reserveWindow(IRect(-500, -500, 4000, 3000)); // 63 x 47 tiles after clipping
    c.reserveWindow(IRect(20000, 0, 30000, 10));    // off the channel: nothing
    c.reserveWindow(IRect(5, 5, 5, 9));             // empty: nothing
    EXPECT_LT(heap() - start, 64 * 1024);
    EXPECT_EQ(c.tileAt(256 + 1), written);
    uint8_t got = 1;
    EXPECT_TRUE(c.isUniform(IRect(0, 0, 100, 16384), &got));
    EXPECT_EQ(got, 0);
    uint8_t px[3] = {};
    getData(c, IRect(108, 108, 111, 109), px, 3);
    EXPECT_EQ(px[0], 7);
    EXPECT_EQ(px[1], 7);
    EXPECT_EQ(px[2], 0);
    // Writes inside and far outside the room, then a box past half.
    fillRect(c, IRect(3990, 2990, 3995, 2995), &v);
    fillRect(c, IRect(16380, 16380, 16384, 16384), &v);
    c.reserveWindow(IRect(0, 0, 16384, 12000));
    getData(c, IRect(3994, 2994, 3997, 2995), px, 3);
    EXPECT_EQ(px[0], 7);
    EXPECT_EQ(px[1], 0);
    getData(c, IRect(16381, 16383, 16384, 16384), px, 3);
    EXPECT_EQ(px[0], 7);
    EXPECT_EQ(px[2], 7);
    EXPECT_TRUE(c.isUniform(IRect(200, 200, 3900, 2900), &got));
    EXPECT_EQ(got, 0);
    const DataChannel fresh(ISize(16384, 16384), ChannelType_UInt8);
    EXPECT_EQ(c.tileAt(c.tileCount() / 2), fresh.tileAt(0));
}

// A large channel that holds a small drawing owns slots for the drawing's
// tiles only: before, every slot of its size took a counted reference (a
// document-sized cache plane of each of many thousand small layers).
TEST(DataChannel, SlotsOutsideTheWrittenTilesOwnNoMemory)
{
    const auto heap = [] { return std::int64_t(mallinfo2().uordblks); };
    const std::int64_t start = heap();
    std::vector<DataChannel> channels;
    channels.reserve(16);
    for (int i = 0; i < 16; ++i)
        channels.emplace_back(ISize(16384, 16384), ChannelType_UInt8); // 65,536 slots each
    EXPECT_LT(heap() - start, 256 * 1024);

    DataChannel& c = channels[0];
    const uint8_t v = 9;
    fillRect(c, IRect(16300, 16300, 16310, 16310), &v);
    DataChannel copy(c);
    DataChannel wide(c, ChannelType_UInt16);
    EXPECT_LT(heap() - start, 512 * 1024);
    for (const DataChannel* ch : {&c, &copy, &wide}) {
        uint16_t got = 1;
        EXPECT_TRUE(ch->isUniform(IRect(0, 0, 16300, 16384), &got));
        EXPECT_EQ(got, 0);
        EXPECT_FALSE(ch->isUniform(IRect(16200, 16200, 16384, 16384), nullptr));
        EXPECT_EQ(ch->tileAt(0), ch->tileAt(ch->tileCount() / 2));
    }
    uint8_t px[4] = {};
    getData(c, IRect(16308, 16308, 16312, 16309), px, 4);
    EXPECT_EQ(px[0], 9);
    EXPECT_EQ(px[1], 9);
    EXPECT_EQ(px[2], 0);

    // Written far apart, the window spans both; the content stays.
    fillRect(c, IRect(0, 0, 1, 1), &v);
    getData(c, IRect(16308, 16308, 16312, 16309), px, 4);
    EXPECT_EQ(px[0], 9);
    EXPECT_EQ(px[2], 0);
    RectRegion differs;
    c.diffTiles(copy, differs);
    EXPECT_EQ(differs.bounds(), IRect(0, 0, 64, 64));
    // Sharing a tile into a slot outside the window widens it.
    channels[1].shareTile(channels[1].tileCount() - 1, c, c.tileCount() - 1);
    EXPECT_EQ(channels[1].tileAt(channels[1].tileCount() - 1), c.tileAt(c.tileCount() - 1));
    EXPECT_EQ(channels[1].tileAt(0), channels[2].tileAt(0));
    c.resize(ISize(16400, 16400), true);
    getData(c, IRect(16308, 16308, 16312, 16309), px, 4);
    EXPECT_EQ(px[0], 9);
    EXPECT_EQ(px[2], 0);
}

// A small layer's raster copied onto a cache on another tile grid: the pieces
// of its tiles that hold only zero leave the cache's zero tiles shared (no
// private tile of zeros), while every piece that holds anything is copied
// exactly, also over tiles that hold another value or data already.
TEST(DataChannel, CopyingAZeroPieceOntoAZeroTileKeepsItShared)
{
    DataChannel raster(ISize(128, 64), ChannelType_UInt8);
    const uint8_t v = 200;
    fillRect(raster, IRect(10, 10, 40, 30), &v); // inside the first tile only
    DataChannel cache(ISize(512, 512), ChannelType_UInt8);
    const uint8_t seven = 7;
    fillRect(cache, IRect(256, 0, 320, 64), &seven); // a uniform tile of another value
    const DataChannel::Tile* zero = cache.tileAt(cache.tilesX() * 7);
    // At (100, 20): the raster's first tile spans cache tiles 1 and 2 of row 0;
    // its second tile, all zero, covers cache tiles 2 and 3, the latter at 7.
    copyRect(cache, raster, IRect(0, 0, 128, 64), IPoint(100, 20));
    copyRect(cache, raster, IRect(64, 0, 128, 64), IPoint(240, 0));
    EXPECT_EQ(cache.tileAt(3), zero); // only zeros came from the second tile
    EXPECT_EQ(cache.tileAt(cache.tilesX() + 3), zero);
    EXPECT_NE(cache.tileAt(1), zero);  // the drawn part landed there
    EXPECT_NE(cache.tileAt(4), zero);  // zeros over sevens are written
    std::vector<uint8_t> got(512 * 128);
    getData(cache, IRect(0, 0, 512, 128), got.data(), 512);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 512; ++x) {
            uint8_t want = (x >= 256 && x < 320 && y < 64) ? 7 : 0;
            if (x >= 240 && x < 304 && y < 64)
                want = 0;
            if (x >= 110 && x < 140 && y >= 30 && y < 50)
                want = 200;
            ASSERT_EQ(got[std::size_t(y) * 512 + std::size_t(x)], want) << x << "," << y;
        }
}

// A copy shares the source's tiles slot for slot, inside and outside its
// window: data tiles as they are, a tile written with one value as that
// value's cached tile, a tile written back to zero and every slot outside the
// window as the zero tile.
TEST(DataChannel, CopySharesEveryTileOfTheWindow)
{
    for (bool whole : {false, true}) {
        DataChannel c(ISize(64 * 12, 64 * 9), ChannelType_UInt8);
        std::vector<uint8_t> data(64 * 64);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7 + 1);
        const uint8_t five = 5, zero = 0;
        setData(c, IRect(64 * 6, 64 * 4, 64 * 7, 64 * 5), data.data(), 64); // data
        fillRect(c, IRect(64 * 7, 64 * 4, 64 * 8, 64 * 5), &five);           // one value
        setData(c, IRect(64 * 6, 64 * 5, 64 * 7, 64 * 6), data.data(), 64);
        fillRect(c, IRect(64 * 6, 64 * 5, 64 * 7, 64 * 6), &zero); // back to zero
        if (whole)
            fillRect(c, IRect(0, 0, 64, 64), &five); // the window takes the channel
        DataChannel copy(c);
        for (int slot = 0; slot < c.tileCount(); ++slot)
            ASSERT_EQ(copy.tileAt(slot), c.tileAt(slot)) << "slot " << slot << " whole " << whole;
        DataChannel fives(ISize(64, 64), ChannelType_UInt8);
        fillRect(fives, IRect(0, 0, 64, 64), &five);
        EXPECT_EQ(copy.tileAt(4 * 12 + 7), fives.tileAt(0));
        EXPECT_EQ(copy.tileAt(5 * 12 + 6), copy.tileAt(8 * 12 + 11));
        std::vector<uint8_t> got(data.size());
        getData(copy, IRect(64 * 6, 64 * 4, 64 * 7, 64 * 5), got.data(), 64);
        EXPECT_EQ(got, data);
    }
}
