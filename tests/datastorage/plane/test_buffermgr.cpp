// The pool of named scratch planes: keys per sample type, growth and exact
// sizes, the channel set of a reused plane, and what a reuse keeps.

#include "DataStorageTestSupport.h"

#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"

namespace {

using namespace DataStorageTest;

using Pool = tBufferMgr<PixelPlane>;

constexpr uint32_t AlphaOnly = AlphaBit;

// Writes a marker into the whole of channel id (8-bit).
void mark(PixelPlane& plane, ChannelId id, uint8_t value)
{
    DataChannel* ch = plane.channelForWrite(id);
    // A fatal assertion leaves only this helper. The calling test runs on and then fails at its
    // own checks.
    ASSERT_NE(ch, nullptr);
    fillRect(*ch, plane.rect(), &value);
}

// Whether every sample of channel id holds value (8-bit).
bool holds(const PixelPlane& plane, ChannelId id, uint8_t value)
{
    const DataChannel* ch = plane.channel(id);
    // An absent channel counts as not holding the value, so callers need no null check of their
    // own.
    if (!ch)
        return false;
    const std::vector<uint8_t> px = readChannel<uint8_t>(*ch);
    // all_of is true for an empty range, so a channel without samples would pass for any value.
    // The planes used here have a size above zero.
    return std::all_of(px.begin(), px.end(), [value](uint8_t v) { return v == value; });
}

// The sample type is part of the key: F32, U8 and U16 add _Float, _8bit and _16bit to the name.
// One name can thus have three planes alive at once, and a request for one type does not convert
// or evict another. Nothing is stored under the bare name.
TEST(BufferMgr, OneNameKeepsOnePlanePerSampleType)
{
    Pool pool;
    PixelPlane* f = pool.GetPlane("CmbFn_HSL", F32, ISize(70, 40), RGB, true);
    PixelPlane* b = pool.GetPlane("CmbFn_HSL", U8, ISize(70, 40), RGB, true);
    PixelPlane* w = pool.GetPlane("CmbFn_HSL", U16, ISize(70, 40), RGB, true);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f, b);
    EXPECT_NE(b, w);
    EXPECT_EQ(pool.findCacheObject("CmbFn_HSL_Float"), f);
    EXPECT_EQ(pool.findCacheObject("CmbFn_HSL_8bit"), b);
    EXPECT_EQ(pool.findCacheObject("CmbFn_HSL_16bit"), w);
    EXPECT_EQ(pool.findCacheObject("CmbFn_HSL"), nullptr);
    EXPECT_EQ(f->colorChannelType(), F32);
    EXPECT_EQ(b->colorChannelType(), U8);
    EXPECT_EQ(w->colorChannelType(), U16);
    EXPECT_EQ(pool.cacheObjectCount(), 3);
}

TEST(BufferMgr, OtherTypesUseTheBareName)
{
    Pool pool;
    PixelPlane* d = pool.GetPlane("Work", F64, ISize(8, 8), AlphaOnly, true);
    EXPECT_EQ(pool.findCacheObject("Work"), d);
    EXPECT_EQ(d->channelType(ChannelId_Alpha), F64);
    // PlaneKey returns the name without a suffix for types other than the three above, so such
    // types share one key per name.
    EXPECT_EQ(Pool::PlaneKey("Work", ChannelType(0)), "Work");
    EXPECT_EQ(Pool::PlaneKey("Work", ChannelType(4)), "Work");
}

TEST(BufferMgr, SizeGrowsOrFitsExactly)
{
    // Each case starts from a 512 x 512 plane whose Red holds a marker.
    struct Case {
        ISize ask;
        bool exact;
        ISize expected;
        bool contentKept;
    };
    // Without exact, a side grows to the larger of the old and the asked value: 600 x 300 against
    // 512 x 512 gives 600 x 512. With exact, a different size is taken as asked, even if it is
    // smaller. Content survives only when the size stays the same.
    const Case cases[] = {
        {{256, 300}, false, {512, 512}, true},  // covered: kept, even if larger
        {{600, 300}, false, {600, 512}, false}, // grows to the larger of each side
        {{300, 700}, false, {512, 700}, false},
        {{256, 300}, true, {256, 300}, false},  // exact: shrinks
        {{512, 512}, true, {512, 512}, true},   // exact and equal: untouched
        {{512, 512}, false, {512, 512}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ask.width << "x" << c.ask.height << " exact " << c.exact);
        // A new pool for each case keeps the growth of one case from covering the request of the
        // next.
        Pool pool;
        PixelPlane* p = pool.GetPlane("S", U8, ISize(512, 512), RGB, true);
        // The marker is not zero, so kept content can be told from a cleared channel.
        mark(*p, ChannelId_Red, 77);
        PixelPlane* q = pool.GetPlane("S", U8, c.ask, RGB, c.exact);
        EXPECT_EQ(q, p);
        EXPECT_EQ(q->size(), c.expected);
        ASSERT_NE(q->channel(ChannelId_Red), nullptr);
        EXPECT_EQ(q->channel(ChannelId_Red)->size(), c.expected);
        EXPECT_EQ(holds(*q, ChannelId_Red, 77), c.contentKept);
        // Losing the content means zeros, not leftover samples.
        if (!c.contentKept) {
            EXPECT_TRUE(holds(*q, ChannelId_Red, 0));
        }
    }
}

TEST(BufferMgr, GrowthFollowsTheLargestRequestWithoutReallocatingOnAlternation)
{
    Pool pool;
    PixelPlane* p = pool.GetPlane("S", U8, ISize(100, 50), AlphaOnly, false);
    pool.GetPlane("S", U8, ISize(50, 100), AlphaOnly, false);
    // The sides grow independently: 100 x 50 followed by 50 x 100 gives 100 x 100, a size neither
    // caller asked for. Callers must read the size from the plane.
    EXPECT_EQ(p->size(), ISize(100, 100));
    // Marked only after the growth. From here both requests are covered, so a reallocation would
    // show up as the 9 being cleared.
    mark(*p, ChannelId_Alpha, 9);
    pool.GetPlane("S", U8, ISize(100, 50), AlphaOnly, false);
    pool.GetPlane("S", U8, ISize(50, 100), AlphaOnly, false);
    EXPECT_EQ(p->size(), ISize(100, 100));
    EXPECT_TRUE(holds(*p, ChannelId_Alpha, 9));
}

TEST(BufferMgr, ChannelSetFollowsTheRequest)
{
    Pool pool;
    PixelPlane* p = pool.GetPlane("S", U16, ISize(64, 64), RGB, true);
    PixelPlane* q = pool.GetPlane("S", U16, ISize(64, 64), AlphaOnly, true);
    EXPECT_EQ(q, p);
    // The mask is replaced, not merged: the colour channels of the first request are gone,
    // although the plane object is the same.
    EXPECT_EQ(q->channelMask(), AlphaOnly);
    EXPECT_EQ(q->channelType(ChannelId_Alpha), U16);
    EXPECT_EQ(q->channel(ChannelId_Alpha)->size(), ISize(64, 64));
    // Starts at 1 so that the 0 checked below must have been written by isUniform.
    uint16_t v = 1;
    EXPECT_TRUE(q->channel(ChannelId_Alpha)->isUniform(&v));
    EXPECT_EQ(v, 0);
}

TEST(BufferMgr, SurvivingChannelsKeepTheirContent)
{
    Pool pool;
    const uint32_t RG = channelBit(ChannelId_Red) | channelBit(ChannelId_Green);
    const uint32_t GB = channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
    PixelPlane* p = pool.GetPlane("S", U8, ISize(90, 70), RG, true);
    mark(*p, ChannelId_Red, 11);
    mark(*p, ChannelId_Green, 22);
    // Going from Red and Green to Green and Blue at the same size drops Red, leaves Green with its
    // 22 and adds Blue as zeros. A caller that reuses a plane must expect old samples in the
    // channels that stay.
    p = pool.GetPlane("S", U8, ISize(90, 70), GB, true);
    EXPECT_EQ(p->channelMask(), GB);
    EXPECT_TRUE(holds(*p, ChannelId_Green, 22));
    EXPECT_TRUE(holds(*p, ChannelId_Blue, 0));
    EXPECT_EQ(p->channel(ChannelId_Blue)->size(), ISize(90, 70));
}

TEST(BufferMgr, SameRequestGivesTheSamePlaneUntouched)
{
    Pool pool;
    PixelPlane* p = pool.GetPlane("CmbFn_Alpha", U8, ISize(130, 65), AlphaOnly, true);
    mark(*p, ChannelId_Alpha, 200);
    // Comparing the channel's address as well as its samples shows that the channel was not
    // rebuilt with equal content.
    const DataChannel* before = p->channel(ChannelId_Alpha);
    PixelPlane* q = pool.GetPlane("CmbFn_Alpha", U8, ISize(130, 65), AlphaOnly, true);
    EXPECT_EQ(q, p);
    EXPECT_EQ(q->channel(ChannelId_Alpha), before);
    EXPECT_TRUE(holds(*q, ChannelId_Alpha, 200));
    EXPECT_EQ(pool.cacheObjectCount(), 1);
}

// A cache object of another kind under the key is replaced by a plane.
struct OtherCacheObject : CacheTable::Object {};

TEST(BufferMgr, TakesOverAKeyHeldByAnotherCacheObject)
{
    Pool pool;
    // The key must be exactly what PlaneKey makes of "Shape" for U8, or the two objects would sit
    // side by side and no takeover would happen.
    pool.cacheObject<OtherCacheObject>("Shape_8bit");
    PixelPlane* p = pool.GetPlane("Shape", U8, ISize(10, 10), AlphaOnly, true);
    EXPECT_EQ(pool.findCacheObject("Shape_8bit"), p);
    EXPECT_EQ(p->size(), ISize(10, 10));
    EXPECT_EQ(p->channelMask(), AlphaOnly);
}

} // namespace
