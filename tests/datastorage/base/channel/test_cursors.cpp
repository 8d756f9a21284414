#include "channel_model.h"

#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "base/jobs/PoolWidth.h"

#include "datastorage/base/RectRegion.h"
#include "support/MessageCapture.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <sys/mman.h>

#include <climits>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

using namespace ChannelModel;

namespace {

using Tile = DataChannel::Tile;

// An 8-bit channel whose elements all differ from their neighbours, so every
// tile is a data tile.
DataChannel patterned(int w, int h, Model* model = nullptr, int seed = 0)
{
    DataChannel ch(ISize(w, h), ChannelType_UInt8);
    Model m(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *m.at(x, y) = uint8_t(x * 3 + y * 5 + seed);
    setData(ch, IRect(0, 0, w, h), m.b.data(), unsigned(w));
    if (model)
        *model = m;
    return ch;
}

} // namespace

// ---------------------------------------------------------------------------
// Cursors

TEST(TileCursors, SwitchOutsideTheChannelEndsOnNoTileAndLogs)
{
    DataChannel ch(ISize(100, 70), ChannelType_UInt8);
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.debug=true"));
    QStringList messages;
    {
        // The messages of "lib.ds"; no message goes on.
        const TestSupport::MessageCapture capture({.category = "lib.ds", .forwardOthers = false});
        {
            DataChannel::TileReadOnly r(&ch, 0);
            EXPECT_EQ(r.tile()->readPins.load(), 1);
            r.switchTo(4);
            EXPECT_EQ(r.tileNum(), -1);
            EXPECT_EQ(r.data(), nullptr);
            EXPECT_EQ(ch.tileAt(0)->readPins.load(), 0);
            DataChannel::TileReadWrite w(&ch, 1, 0);
            w.switchTo(-5);
            EXPECT_EQ(w.data(), nullptr);
            w.switchTo(-1); // the no-tile number itself is quiet
        }
        messages = capture.texts();
    }
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("DataChannel::TileReadOnly::switchTo() -- tNum_ = 0, tileNum = 4, size = 4\n"));
    EXPECT_EQ(messages[1], QStringLiteral("DataChannel::TileReadWrite::switchTo() -- tNum_ = 1, tileNum = -5, size = 4\n"));
}

TEST(TileCursors, SwitchToTheCurrentTileDoesNothing)
{
    DataChannel ch(ISize(128, 64), ChannelType_UInt8);
    DataChannel::TileReadWrite w(&ch, 1, 1);
    std::memset(w.data(), 0, TileElements);
    Tile* priv = w.tile();
    w.switchTo(1); // no end-of-write check: the zeros stay private
    EXPECT_EQ(ch.tileAt(1), priv);
    EXPECT_EQ(priv->writePins.load(), 1);
    w.switchTo(IPoint(0, 0));
    EXPECT_EQ(ch.tileAt(1), cachedTile(1, nullptr)); // checked when it left

    DataChannel::TileReadOnly r(&ch, 1);
    r.switchTo(1);
    EXPECT_EQ(ch.tileAt(1)->readPins.load(), 1);
}

// A read cursor moved to a slot that holds the tile it already pins (the
// cached tile of one uniform value in neighbouring slots) keeps that pin;
// moved to another tile it pins the new one and lets the old one go; a slot
// written since the cursor left it is looked up again, so the cursor reads
// the slot's present tile.
TEST(TileCursors, SwitchBetweenSlotsOfOneTileKeepsItsPin)
{
    DataChannel ch(ISize(192, 64), ChannelType_UInt8); // three slots, all the cached zero tile
    Tile* zero = ch.tileAt(0);
    ASSERT_EQ(ch.tileAt(1), zero);
    const int before = zero->readPins.load();
    {
        DataChannel::TileReadOnly r(&ch, 0);
        EXPECT_EQ(zero->readPins.load(), before + 1);
        r.switchTo(1);
        EXPECT_EQ(r.tile(), zero);
        EXPECT_EQ(r.tileNum(), 1);
        EXPECT_EQ(zero->readPins.load(), before + 1);

        {
            DataChannel::TileReadWrite w(&ch, 2, 0);
            std::memset(w.data(), 7, TileElements);
            w.data()[5] = 8; // stays a data tile
        }
        Tile* written = ch.tileAt(2);
        ASSERT_NE(written, zero);
        r.switchTo(2);
        EXPECT_EQ(r.tile(), written);
        EXPECT_EQ(r.data()[5], 8);
        EXPECT_EQ(written->readPins.load(), 1);
        EXPECT_EQ(zero->readPins.load(), before);
        r.switchTo(0);
        EXPECT_EQ(r.tile(), zero);
        EXPECT_EQ(written->readPins.load(), 0);
        EXPECT_EQ(zero->readPins.load(), before + 1);
    }
    EXPECT_EQ(zero->readPins.load(), before);
}

TEST(TileCursors, CopiesAndAssignmentsBalancePins)
{
    DataChannel a = patterned(128, 64);
    DataChannel b(ISize(64, 64), ChannelType_UInt8);
    Tile* t0 = a.tileAt(0);
    Tile* t1 = a.tileAt(1);
    {
        DataChannel::TileReadOnly r(&a, 0);
        DataChannel::TileReadOnly r2(r);
        EXPECT_EQ(t0->readPins.load(), 2);
        DataChannel::TileReadOnly r3(&a, 1);
        r2 = r3;
        EXPECT_EQ(t0->readPins.load(), 1);
        EXPECT_EQ(t1->readPins.load(), 2);
        r2 = r2;
        EXPECT_EQ(t1->readPins.load(), 2);
        r3 = b;
        EXPECT_EQ(r3.channel(), &b);
        EXPECT_EQ(r3.tileNum(), -1);
        EXPECT_EQ(t1->readPins.load(), 1);
        EXPECT_EQ(r.dataAs<uint8_t>()[65], uint8_t(3 + 5));
    }
    EXPECT_EQ(t0->readPins.load(), 0);
    EXPECT_EQ(t1->readPins.load(), 0);
    {
        DataChannel::TileReadWrite w(&a, 0, 0);
        DataChannel::TileReadWrite w2(&a, 1, 1);
        w = w2;
        EXPECT_EQ(w.checkMode(), 1);
        EXPECT_EQ(t1->writePins.load(), 2);
        EXPECT_EQ(t0->writePins.load(), 0);
        w2 = b;
        EXPECT_EQ(w2.tileNum(), -1);
        EXPECT_EQ(t1->writePins.load(), 1);
    }
    EXPECT_EQ(t1->writePins.load(), 0);
    EXPECT_EQ(a.tileAt(1), t1); // private, never copied
}

// A writer that announces the area it overwrites gets a block that holds the
// old content everywhere outside that area, whatever the tile was before; the
// channel that shared the tile keeps its own content and tile.
TEST(TileCursors, OverwritePinsKeepEverythingOutsideTheAreaAndIsolateTheOtherOwner)
{
    enum Kind { SharedData, CachedUniform, Private };
    const IRect areas[] = {
        IRect(0, 0, 64, 64),      // the whole tile: nothing copied
        IRect(5, 9, 61, 40),      // inside, away from every edge
        IRect(0, 20, 64, 21),     // one full row
        IRect(63, 0, 64, 64),     // the last column
        IRect(17, 33, 18, 34),    // one element
        IRect(-20, -5, 30, 200),  // reaching beyond the tile: clipped
        IRect(10, 10, 10, 30),    // empty: a full copy
        IRect(70, 0, 90, 64),     // wholly outside the tile: a full copy
    };
    // 100 x 70: slot 3 is an edge tile whose elements beyond the edge are
    // part of the block too.
    const int slot = 3;
    uint8_t seed = 1;
    for (ChannelType type : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float, ChannelType_Double})
        for (Kind kind : {SharedData, CachedUniform, Private})
            for (const IRect& area : areas) {
                SCOPED_TRACE(::testing::Message() << "type " << int(type) << " kind " << int(kind) << " area "
                                                  << area.left << "," << area.top << "," << area.right << ","
                                                  << area.bottom);
                ++seed;
                DataChannel ch(ISize(100, 70), type);
                const int es = ch.elementSize();
                const size_t bytes = size_t(es) * TileElements;
                if (kind == CachedUniform) {
                    std::vector<uint8_t> v(size_t(es), uint8_t(seed | 1));
                    ch.setTileValue(slot, v.data());
                } else {
                    // Every byte of the block, beyond the edge as well.
                    DataChannel::TileReadWrite w(&ch, slot, 0);
                    for (size_t i = 0; i < bytes; ++i)
                        w.data()[i] = uint8_t(i * 13 + seed);
                }
                Tile* before = ch.tileAt(slot);
                std::vector<uint8_t> old(before->data, before->data + bytes);
                std::unique_ptr<DataChannel> owner;
                if (kind != Private)
                    owner = std::make_unique<DataChannel>(ch);
                ASSERT_EQ(kind == Private, before->refcount.load() == 1);

                std::vector<uint8_t> want = old;
                {
                    DataChannel::TileReadWrite w(&ch, -1, 0);
                    w.switchToOverwrite(slot, area);
                    ASSERT_NE(w.data(), nullptr);
                    EXPECT_EQ(kind == Private, w.tile() == before);
                    const IRect a = area.intersected(IRect(0, 0, TileSize, TileSize));
                    for (int y = a.top; y < a.bottom; ++y)
                        for (int x = a.left; x < a.right; ++x)
                            for (int k = 0; k < es; ++k) {
                                const size_t i = (size_t(y) * TileSize + size_t(x)) * size_t(es) + size_t(k);
                                w.data()[i] = want[i] = uint8_t(0xa5 ^ (i * 7));
                            }
                    ASSERT_EQ(0, std::memcmp(w.data(), want.data(), bytes));
                }
                if (owner) {
                    EXPECT_EQ(owner->tileAt(slot), before);
                    EXPECT_EQ(0, std::memcmp(before->data, old.data(), bytes));
                }
                // After the end-of-write check the slot may hold a cached tile
                // again, but never other content.
                DataChannel::TileReadOnly r(&ch, slot);
                if (r.tile()->rawState() != DataChannel::TileState_Uniform) {
                    EXPECT_EQ(0, std::memcmp(r.data(), want.data(), bytes));
                }
            }
}

TEST(TileNeighbours, NeighboursOutsideTheGridHaveNoTile)
{
    DataChannel ch(ISize(150, 150), ChannelType_UInt8); // 3 x 3 tiles
    TileNeighbours n(ch);
    EXPECT_EQ(n.centre.tileNum(), -1);
    struct Case { IPoint p; int c, a, l, r, b; };
    const Case cases[] = {
        {{0, 0}, 0, -1, -1, 1, 3},
        {{1, 1}, 4, 1, 3, 5, 7},
        {{2, 2}, 8, 5, 7, -1, -1},
        {{3, 0}, -1, -1, 2, -1, -1},
        {{0, 3}, -1, 6, -1, -1, -1},
        {{-1, 1}, -1, -1, -1, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        n.switchTo(c.p);
        EXPECT_EQ(n.centre.tileNum(), c.c);
        EXPECT_EQ(n.above.tileNum(), c.a);
        EXPECT_EQ(n.left.tileNum(), c.l);
        EXPECT_EQ(n.right.tileNum(), c.r);
        EXPECT_EQ(n.below.tileNum(), c.b);
        EXPECT_EQ(n.pos, c.p);
        EXPECT_EQ(n.centre.data() != nullptr, c.c >= 0);
    }
}

// ---------------------------------------------------------------------------
// fillRect

TEST(FillRect, WholeTilesBecomeCachedTilesWithoutPrivateCopies)
{
    DataChannel ch(ISize(100, 100), ChannelType_UInt8);
    Tile* zero = ch.tileAt(0);
    const uint8_t seven = 7;
    fillRect(ch, IRect(0, 0, 64, 64), &seven);
    Tile* cached = ch.tileAt(0);
    EXPECT_EQ(cached, cachedTile(1, &seven));
    const int refs = cached->refcount.load();
    fillRect(ch, IRect(0, 0, 64, 64), &seven); // holds the value already
    EXPECT_EQ(ch.tileAt(0), cached);
    EXPECT_EQ(cached->refcount.load(), refs);

    DataChannel interior(ISize(128, 128), ChannelType_UInt8);
    fillRect(interior, IRect(10, 10, 20, 20), nullptr); // zero into the zero tile
    EXPECT_EQ(interior.tileAt(0), zero);

    fillRect(ch, IRect(64, 64, 120, 120), &seven); // covers slot 3's valid 36 x 36
    EXPECT_EQ(ch.tileAt(3), cached);

    Model m(100, 100, 1);
    m.fill(IRect(0, 0, 64, 64), &seven);
    m.fill(IRect(64, 64, 100, 100), &seven);
    EXPECT_TRUE(sameContent(ch, m));
}

TEST(FillRect, PartialFillsWriteElementsAndStayNormalised)
{
    struct Case { int type; IRect r; };
    const Case cases[] = {
        {-1, IRect(10, 10, 20, 20)},   {-2, IRect(-5, 30, 90, 80)},     {-3, IRect(60, 0, 130, 65)},
        {3, IRect(0, 0, 1000, 1000)}, {-4, IRect(99, 69, 100, 70)},    {3, IRect(63, 63, 65, 65)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DataChannel ch(ISize(130, 65), ChannelType(c.type));
        Model m(130, 65, ch.elementSize());
        uint8_t v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        fillRect(ch, c.r, v);
        m.fill(c.r, v);
        EXPECT_TRUE(sameContent(ch, m));
        EXPECT_TRUE(tilesNormalised(ch));
    }
}

TEST(FillRect, FillRectMax)
{
    DataChannel f(ISize(100, 70), ChannelType_Float);
    fillRectMax(f, IRect(0, 0, 10, 10));
    float v = 0;
    getData(f, IRect(9, 9, 10, 10), &v, 4);
    EXPECT_EQ(v, 1.0f);
    DataChannel d(ISize(10, 10), ChannelType_Double);
    fillRectMax(d, IRect(0, 0, 10, 10));
    double dv = 0;
    EXPECT_TRUE(d.isUniform(&dv));
    EXPECT_EQ(dv, 1.0);

    DataChannel user(ISize(100, 70), ChannelType(3));
    Tile* before = user.tileAt(0);
    try {
        fillRectMax(user, IRect(0, 0, 100, 70));
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "fillRectMax() for user channel type called");
    }
    EXPECT_EQ(user.tileAt(0), before);
}

// ---------------------------------------------------------------------------
// copyRect and regions

TEST(CopyRect, AlignedWholeTilesAreSharedOthersCopied)
{
    Model ms;
    DataChannel src = patterned(128, 128, &ms);
    for (IPoint at : {IPoint(64, 64), IPoint(65, 64)}) {
        SCOPED_TRACE(at.x);
        DataChannel dst(ISize(256, 256), ChannelType_UInt8);
        copyRect(dst, src, IRect(0, 0, 128, 128), at);
        const bool aligned = at.x == 64;
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 2; ++tx) {
                const Tile* s = src.tileAt(ty * 2 + tx);
                const Tile* d = dst.tileAt((ty + 1) * 4 + tx + 1);
                EXPECT_EQ(d == s, aligned) << tx << "," << ty;
            }
        Model md(256, 256, 1);
        md.copyFrom(ms, IRect(0, 0, 128, 128), at);
        EXPECT_TRUE(sameContent(dst, md));
        EXPECT_TRUE(tilesNormalised(dst));
    }
}

TEST(CopyRect, ConvertsUniformSourceByFillingItsConvertedValue)
{
    DataChannel src(ISize(130, 65), ChannelType_UInt8);
    fillRectMax(src, IRect(0, 0, 130, 65));
    DataChannel dst(ISize(130, 65), ChannelType_UInt16);
    copyRect(dst, src, IRect(0, 0, 130, 65), IPoint(0, 0));
    uint16_t v = 0;
    EXPECT_TRUE(dst.isUniform(&v));
    EXPECT_EQ(v, 65535);
    DataChannel full(ISize(64, 64), ChannelType_UInt16);
    fillRectMax(full, IRect(0, 0, 64, 64));
    EXPECT_TRUE(dst.isTileUniform(0));
    EXPECT_EQ(dst.tileAt(0), full.tileAt(0));

    // A data source converts element by element.
    Model ms;
    DataChannel data = patterned(130, 65, &ms);
    copyRect(dst, data, IRect(0, 0, 130, 65), IPoint(0, 0));
    std::vector<uint16_t> out(130 * 65);
    getData(dst, IRect(0, 0, 130, 65), out.data(), 130 * 2);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], ms.b[i] * 257) << i;
}

TEST(CopyRect, ClipsBothSidesForAnyPosition)
{
    Model ms;
    DataChannel src = patterned(130, 65, &ms);
    struct Case { IRect r; IPoint p; };
    const Case cases[] = {
        {IRect(0, 0, 130, 65), IPoint(-10, -10)},   {IRect(-20, -5, 50, 50), IPoint(30, 7)},
        {IRect(100, 30, 200, 90), IPoint(0, 0)},    {IRect(64, 0, 128, 64), IPoint(0, 0)},
        {IRect(0, 0, 130, 65), IPoint(99, 69)},     {IRect(0, 0, 130, 65), IPoint(100, 0)},
        {IRect(0, 0, 130, 65), IPoint(-2000000000, 5)}, {IRect(5, 5, 5, 9), IPoint(0, 0)},
        // The offset INT_MAX - INT_MIN only fits 64 bits (32 bits would make it -1).
        {IRect(INT_MIN, 0, 130, 65), IPoint(INT_MAX, 0)},  {IRect(1, INT_MIN, 130, 65), IPoint(0, INT_MAX)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        Model md;
        DataChannel dst = patterned(100, 70, &md, 100);
        copyRect(dst, src, c.r, c.p);
        md.copyFrom(ms, c.r, c.p);
        EXPECT_TRUE(sameContent(dst, md));
        EXPECT_TRUE(tilesNormalised(dst));
    }
}

TEST(CopyRect, WithinOneChannelNonOverlapping)
{
    Model m;
    DataChannel ch = patterned(200, 130, &m);
    copyRect(ch, ch, IRect(0, 0, 64, 64), IPoint(128, 64)); // a share
    m.copyFrom(Model(m), IRect(0, 0, 64, 64), IPoint(128, 64));
    copyRect(ch, ch, IRect(3, 70, 50, 120), IPoint(140, 1));
    m.copyFrom(Model(m), IRect(3, 70, 50, 120), IPoint(140, 1));
    EXPECT_EQ(ch.tileAt(0), ch.tileAt(1 * 4 + 2));
    EXPECT_TRUE(sameContent(ch, m));
}

TEST(CopyRegion, RegionFormsCopyEveryRectClipped)
{
    Model ms;
    DataChannel src = patterned(130, 65, &ms);
    RectRegion region;
    region.add(IRect(0, 0, 10, 10));
    region.add(IRect(60, 20, 130, 65));
    {
        DataChannel dst(ISize(100, 100), ChannelType_UInt8);
        Model md(100, 100, 1);
        dst.copyRegion(src, region, IPoint(5, 30));
        for (const IRect& r : region)
            md.copyFrom(ms, r, IPoint(r.left + 5, r.top + 30));
        EXPECT_TRUE(sameContent(dst, md));
    }
    {
        // Destination coordinates; the part whose source lies outside src is skipped.
        RectRegion dstRegion;
        dstRegion.add(IRect(0, 0, 100, 40));
        dstRegion.add(IRect(90, 40, 100, 100));
        DataChannel dst = patterned(100, 100, nullptr, 50);
        Model md;
        patterned(100, 100, &md, 50);
        const IPoint offset(-40, 20);
        dst.copyRegionFrom(dstRegion, src, offset);
        for (const IRect& r : dstRegion) {
            const IRect s = r.translated(-offset.x, -offset.y).clippedTo(130, 65);
            if (!s.isEmpty())
                md.copyFrom(ms, s, IPoint(s.left + offset.x, s.top + offset.y));
        }
        EXPECT_TRUE(sameContent(dst, md));
    }
}

// ---------------------------------------------------------------------------
// setData / getData

TEST(Transfer, RoundTripsWithStrideAndUniformTilesGoBackToTheCache)
{
    for (int type : {-1, -2, -3, 3}) {
        SCOPED_TRACE(type);
        DataChannel ch(ISize(200, 130), ChannelType(type));
        const int es = ch.elementSize();
        const IRect r(30, 20, 190, 129); // 3 x 2 tiles
        const unsigned stride = unsigned(r.width() * es + 7);
        std::vector<uint8_t> buf(size_t(stride) * size_t(r.height()));
        std::mt19937 rng(7);
        for (auto& b : buf)
            b = uint8_t(rng());
        // The tile (64..128, 64..128) gets one value throughout.
        for (int y = 64; y < 128; ++y)
            for (int x = 64; x < 128; ++x)
                for (int k = 0; k < es; ++k)
                    buf[size_t(y - r.top) * stride + size_t(x - r.left) * size_t(es) + size_t(k)] = uint8_t(k + 1);
        setData(ch, r, buf.data(), stride);
        uint8_t v[4] = {1, 2, 3, 4};
        EXPECT_EQ(ch.tileAt(1 * 4 + 1), cachedTile(es, v)); // full scan when the writer left
        Model m(200, 130, es);
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(m.at(r.left, r.top + y), &buf[size_t(y) * stride], size_t(r.width()) * size_t(es));
        EXPECT_TRUE(sameContent(ch, m));
        EXPECT_TRUE(tilesNormalised(ch));

        std::vector<uint8_t> back(buf.size(), 0xcd);
        getData(ch, r, back.data(), stride);
        for (int y = 0; y < r.height(); ++y)
            ASSERT_EQ(0, std::memcmp(&back[size_t(y) * stride], &buf[size_t(y) * stride],
                                     size_t(r.width()) * size_t(es)));
        EXPECT_EQ(back[size_t(r.width()) * size_t(es)], 0xcd); // the gap is not written
    }
}

TEST(Transfer, RectsOutsideTheChannelThrowBeforeWriting)
{
    DataChannel ch(ISize(100, 70), ChannelType_UInt8);
    std::vector<uint8_t> buf(200 * 200, 1);
    EXPECT_THROW(setData(ch, IRect(-1, 0, 10, 10), buf.data(), 200), std::out_of_range);
    EXPECT_THROW(setData(ch, IRect(0, 0, 101, 10), buf.data(), 200), std::out_of_range);
    EXPECT_THROW(getData(ch, IRect(50, 60, 60, 71), buf.data(), 200), std::out_of_range);
    EXPECT_TRUE(sameContent(ch, Model(100, 70, 1)));
    setData(ch, IRect(10, 10, 10, 20), buf.data(), 200); // empty: nothing
    EXPECT_TRUE(sameContent(ch, Model(100, 70, 1)));
}

TEST(Transfer, BufferOffsetsBeyondFourGigabytes)
{
    // A column of 20000 elements with rows 220000 bytes apart: the last rows
    // lie more than 4 GiB into the buffer. Only the touched pages are backed.
    const int h = 20000;
    const unsigned stride = 220000;
    const size_t span = size_t(stride) * size_t(h);
    void* mem = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mem == MAP_FAILED)
        GTEST_SKIP() << "no address space for a sparse 4.4 GB mapping";
    auto* buf = static_cast<uint8_t*>(mem);
    DataChannel ch(ISize(2, h), ChannelType_UInt16);
    Model m(2, h, 2);
    for (int y = 0; y < h; ++y) {
        const uint16_t v = uint16_t(y * 7 + 1);
        std::memcpy(buf + size_t(y) * stride + 2, &v, 2);
        std::memcpy(m.at(1, y), &v, 2);
    }
    setData(ch, IRect(1, 0, 2, h), buf + 2, stride);
    EXPECT_TRUE(sameContent(ch, m));
    for (int y = 0; y < h; ++y)
        std::memset(buf + size_t(y) * stride, 0, 4);
    getData(ch, IRect(0, 0, 2, h), buf, stride);
    int bad = 0;
    for (int y = 0; y < h; ++y)
        bad += std::memcmp(buf + size_t(y) * stride, m.at(0, y), 4) != 0;
    EXPECT_EQ(bad, 0);
    munmap(mem, span);
}

// ---------------------------------------------------------------------------
// Threads: jobs on different tiles of one channel

TEST(TileCursors, ThreadsWorkOnDifferentTilesOfOneChannel)
{
    // Four threads own two tile rows each of one channel; each fills, copies
    // into, writes and reads back its own band while the others do the same,
    // and all read one shared source channel.
    DataChannel ch(ISize(512, 512), ChannelType_UInt16);
    Model msrc;
    DataChannel src8 = patterned(512, 512, &msrc);
    const DataChannel src(src8, ChannelType_UInt16);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            const IRect band(0, k * 128, 512, k * 128 + 128);
            std::mt19937 rng{unsigned(k)};
            std::vector<uint16_t> buf(512 * 128), back(512 * 128);
            for (int round = 0; round < 6; ++round) {
                for (auto& v : buf)
                    v = uint16_t(rng() % 4 == 0 ? rng() : 3);
                setData(ch, band, buf.data(), 512 * 2);
                getData(ch, band, back.data(), 512 * 2);
                if (back != buf)
                    ++failures;
                const uint16_t v = uint16_t(round);
                fillRect(ch, IRect(0, band.top, 300, band.top + 70), &v);
                copyRect(ch, src, band, IPoint(0, band.top));
                copyRect(ch, src, IRect(7, band.top, 100, band.top + 100), IPoint(200, band.top + 3));
                {
                    DataChannel::TileReadWrite w(&ch, (k * 2) * 8 + 7, 1);
                    std::fill_n(w.dataAs<uint16_t>(), TileElements, uint16_t(9));
                    DataChannel::TileReadWrite w2(w);
                }
                DataChannel copy(src); // copies of a channel nobody writes
                getData(copy, band, back.data(), 512 * 2);
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 512; ++x)
                        if (back[size_t(y) * 512 + size_t(x)] != *msrc.at(x, band.top + y) * 257)
                            ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(tilesNormalised(ch));
}

// ---------------------------------------------------------------------------
// Transfers: the grouped row copies against one cursor per tile

namespace {

// setData as one cursor visiting one tile after the other: the way every
// written tile must end (content, state, cache sharing).
void setDataTileByTile(DataChannel& ch, const IRect& r, const uint8_t* buf, size_t stride)
{
    const int es = ch.elementSize();
    DataChannel::TileReadWrite w(&ch, -1, 1);
    for (int ty = r.top / 64; ty * 64 < r.bottom; ++ty)
        for (int tx = r.left / 64; tx * 64 < r.right; ++tx) {
            const IRect tile(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64);
            const IRect p = tile.intersected(r);
            w.switchToOverwrite(ty * ch.tilesX() + tx, p.translated(-tile.left, -tile.top));
            for (int y = p.top; y < p.bottom; ++y)
                std::memcpy(w.data() + (size_t(y & 63) * 64 + size_t(p.left & 63)) * size_t(es),
                            buf + size_t(y - r.top) * stride + size_t(p.left - r.left) * size_t(es),
                            size_t(p.width()) * size_t(es));
        }
}

// Starting content of a transfer case: 0 the fresh channel (every slot the
// shared zero tile), 1 one cached value throughout, 2 private data tiles,
// 3 data tiles shared with a copy, 4 a mix of cached, private, shared and
// possibly uniform tiles.
void prepare(DataChannel& ch, int start, unsigned seed)
{
    const int es = ch.elementSize();
    std::mt19937 rng(seed);
    const IRect all(0, 0, ch.width(), ch.height());
    std::vector<uint8_t> buf(size_t(ch.width()) * size_t(ch.height()) * size_t(es));
    for (auto& b : buf)
        b = uint8_t(rng());
    const uint8_t value[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    if (start == 1)
        fillRect(ch, all, value);
    if (start == 2 || start == 3)
        setData(ch, all, buf.data(), unsigned(ch.width() * es));
    if (start == 4) {
        setData(ch, all, buf.data(), unsigned(ch.width() * es));
        for (int slot = 0; slot < ch.tileCount(); slot += 3)
            ch.setTileValue(slot, slot % 2 ? value : nullptr);
        // Possibly uniform: equal ends, a different middle (the quick probe).
        for (int slot = 1; slot < ch.tileCount(); slot += 7) {
            DataChannel::TileReadWrite w(&ch, slot, 0);
            std::memset(w.data(), 0, size_t(es) * TileElements);
            w.data()[size_t(es) * 2000] = 1;
        }
    }
}

struct TransferCase {
    int type;
    ISize size;
    IRect rect;
};

// A buffer with whole constant blocks (which turn into cached tiles when they
// cover a tile) among random elements, rows padded to the stride.
std::vector<uint8_t> transferBuffer(const IRect& r, int es, size_t stride, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> buf(stride * size_t(r.height()));
    for (auto& b : buf)
        b = uint8_t(rng());
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const int t = (x / 64) * 3 + (y / 64) * 5;
            if (t % 4 == 1)
                std::memset(&buf[size_t(y - r.top) * stride + size_t(x - r.left) * size_t(es)], t % 3 == 0 ? 0 : t,
                            size_t(es));
        }
    return buf;
}

} // namespace

// Sets the size from which transfers stream for one scope.
struct StreamingFrom {
    explicit StreamingFrom(size_t bytes) : previous(setTransferStreamingFromForTests(bytes)) {}
    ~StreamingFrom() { setTransferStreamingFromForTests(previous); }
    StreamingFrom(const StreamingFrom&) = delete;
    StreamingFrom& operator=(const StreamingFrom&) = delete;
    size_t previous;
};

// A band of a larger write stores as the whole would, streaming or not:
// the same bytes as setData either way.
TEST(Transfer, BandsOfALargerWriteMatchSetData)
{
    const ISize size(300, 200);
    const IRect band(3, 61, 290, 140);
    for (int type : {-1, -3, 3}) {
        for (size_t whole : {size_t(0), size_t(1) << 20, SIZE_MAX}) {
            const StreamingFrom streaming(size_t(1) << 20);
            DataChannel ours(size, ChannelType(type)), ref(size, ChannelType(type));
            const int es = ours.elementSize();
            const size_t stride = size_t(band.width()) * size_t(es) + 3;
            const std::vector<uint8_t> buf = transferBuffer(band, es, stride, 7u);
            setDataBand(ours, band, buf.data(), unsigned(stride), whole);
            setData(ref, band, buf.data(), unsigned(stride));
            ASSERT_TRUE(sameContent(ours, Model(ref))) << "type " << type << " whole " << whole;
        }
    }
}

TEST(Transfer, GroupedCopiesMatchOneTileAtATime)
{
    // 1100 x 150: 18 tile columns (more than one group of neighbours per
    // tile row, and chunks of the pool that start inside a tile row), edge
    // tiles 12 and 22 elements wide.
    const ISize size(1100, 150);
    const IRect rects[] = {
        IRect(0, 0, 1100, 150),   // everything, edges included
        IRect(1, 1, 1099, 149),   // every tile partial
        IRect(64, 64, 128, 128),  // one whole tile
        IRect(5, 70, 60, 100),    // inside one tile
        IRect(0, 0, 1024, 64),    // exactly sixteen whole tiles
        IRect(63, 63, 1025, 129), // one element into the first and last tiles
        IRect(70, 0, 71, 150),    // one column
        IRect(1090, 3, 1100, 150), // the edge column only
        IRect(10, 10, 300, 120),   // 5 x 2 tiles: pool chunks start inside a tile row
        IRect(0, 0, 1088, 100)     // 17 x 2 tiles: a group and a chunk cross a tile row
    };
    // The pool's chunks (up to 3) and one thread, where one chunk runs every
    // tile row; tiles written with ordinary and with streaming stores (every
    // transfer streams with a threshold of 0), from a buffer starting 0 to 3
    // bytes past a 16-byte boundary.
    for (size_t streamFrom : {SIZE_MAX, size_t(0)})
    for (unsigned threads : {0u, 1u})
    for (int type : {-1, -2, -3, -4, 3})
        for (const IRect& r : rects)
            for (int start = 0; start <= 4; ++start) {
                const DataStorageTest::PoolWidth width(threads);
                const StreamingFrom streaming(streamFrom);
                const size_t shift = size_t(start + type + 4) % 4;
                SCOPED_TRACE(testing::Message() << "streamFrom " << streamFrom << " shift " << shift << " threads " << threads
                                                << " type " << type << " rect " << r.left << "," << r.top << ","
                                                << r.right << "," << r.bottom << " start " << start);
                DataChannel ours(size, ChannelType(type)), ref(size, ChannelType(type));
                const int es = ours.elementSize();
                prepare(ours, start, 11);
                prepare(ref, start, 11);
                // The other owners of shared tiles must keep their content.
                const DataChannel oursOther(ours), refOther(ref);
                const Model before(oursOther);
                const size_t stride = size_t(r.width()) * size_t(es) + 5;
                const std::vector<uint8_t> buf = transferBuffer(r, es, stride, unsigned(r.left + r.top));
                std::vector<uint8_t> shifted(buf.size() + 32);
                uint8_t* const from = shifted.data() + (16 - reinterpret_cast<uintptr_t>(shifted.data()) % 16) % 16 + shift;
                std::memcpy(from, buf.data(), buf.size());
                setData(ours, r, from, unsigned(stride));
                setDataTileByTile(ref, r, buf.data(), stride);
                for (int slot = 0; slot < ours.tileCount(); ++slot) {
                    Tile* a = ours.tileAt(slot);
                    Tile* b = ref.tileAt(slot);
                    ASSERT_EQ(a->rawState(), b->rawState()) << "slot " << slot;
                    if (a->rawState() == DataChannel::TileState_Uniform)
                        ASSERT_EQ(a, b) << "slot " << slot; // the same cached tile
                    else if (oursOther.tileAt(slot) == a)
                        ASSERT_EQ(refOther.tileAt(slot), b) << "slot " << slot; // left shared alike
                    else
                        ASSERT_EQ(a->refcount.load(), 1) << "slot " << slot;
                }
                ASSERT_TRUE(sameContent(ours, Model(ref)));
                ASSERT_TRUE(sameContent(oursOther, before));

                std::vector<uint8_t> back(buf.size(), 0xcd);
                getData(ours, r, back.data(), unsigned(stride));
                const Model m(ref);
                for (int y = r.top; y < r.bottom; ++y) {
                    const uint8_t* row = &back[size_t(y - r.top) * stride];
                    ASSERT_EQ(0, std::memcmp(row, m.at(r.left, y), size_t(r.width()) * size_t(es))) << "row " << y;
                    ASSERT_EQ(0, std::memcmp(row, &buf[size_t(y - r.top) * stride], size_t(r.width()) * size_t(es)));
                    for (size_t k = size_t(r.width()) * size_t(es); k < stride; ++k)
                        ASSERT_EQ(row[k], 0xcd) << "padding of row " << y;
                }
            }
}
