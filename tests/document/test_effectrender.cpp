// The region helpers, raw scratch blocks, mask shaping and the renders of
// the flat-colour layer effects. Regions are checked against a bitmap model
// of their area; the shadow and glow renders against OpenCV pipelines of
// the same steps (shift, binarise, morphology, Gaussian, invert, remap,
// knock-out).

#include "datastorage/base/RectRegion.h"
#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/DropShadow.h"
#include "document/effects/EffectPipeline.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/effects/Satin.h"
#include "document/effects/ShadowGlowMask.h"
#include "document/morphology/Morphology.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QColor>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <functional>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

// The colour and alpha bits are combined into the channel masks of the planes that the effects
// render into.
constexpr std::uint32_t Rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);

// ---------------------------------------------------------------------------
// A bitmap model of region areas on a 0..N window (with an offset so that
// negative coordinates fit).

constexpr int N = 160, O = 40;

// The window covers -40 to 119 on both axes, and a pixel's index is (y + 40) * 160 + (x + 40).
// Since this records area alone, two regions that split the same area into different rectangles
// compare equal.
struct Bits {
    std::vector<char> on = std::vector<char>(size_t(N) * N, 0);
    // Rectangles are half-open and clipped to the window. Whatever lies outside is dropped without
    // notice, so test rectangles must stay inside even after being moved or grown, or a difference
    // there goes unseen.
    void add(const IRect& r)
    {
        for (int y = std::max(r.top, -O); y < std::min(r.bottom, N - O); ++y)
            for (int x = std::max(r.left, -O); x < std::min(r.right, N - O); ++x)
                on[size_t(y + O) * N + size_t(x + O)] = 1;
    }
    bool operator==(const Bits& o) const { return on == o.on; }
};

Bits bitsOf(const RectRegion& r)
{
    Bits b;
    for (const IRect& rect : r)
        b.add(rect);
    return b;
}

RectRegion regionOf(std::initializer_list<IRect> rects)
{
    RectRegion r;
    for (const IRect& rect : rects)
        r.add(rect);
    return r;
}

// Holds plain rectangle lists rather than regions, so that the expected bitmaps can be painted
// without using the region code under test.
struct RegionCase {
    const char* name;
    std::vector<IRect> a, b;
};

std::vector<RegionCase> regionCases()
{
    return {
        {"empty, empty", {}, {}},
        {"one, empty", {IRect(3, 4, 20, 9)}, {}},
        {"empty, one", {}, {IRect(-5, 0, 7, 30)}},
        {"same", {IRect(3, 4, 20, 9)}, {IRect(3, 4, 20, 9)}},
        {"overlapping", {IRect(0, 0, 30, 30), IRect(40, 5, 50, 60)}, {IRect(20, 20, 45, 45)}},
        {"disjoint", {IRect(0, 0, 10, 10)}, {IRect(70, 70, 90, 80), IRect(-20, 60, -10, 65)}},
        {"nested", {IRect(0, 0, 100, 100)}, {IRect(10, 10, 20, 20), IRect(50, 50, 60, 99)}},
    };
}

RectRegion fromList(const std::vector<IRect>& rects)
{
    RectRegion r;
    for (const IRect& rect : rects)
        r.add(rect);
    return r;
}

TEST(EffectRegions, OperationsMatchTheBitmapModel)
{
    for (const RegionCase& c : regionCases()) {
        SCOPED_TRACE(c.name);
        const RectRegion a = fromList(c.a), b = fromList(c.b);
        const Bits ba = bitsOf(a), bb = bitsOf(b);

        // Painted from the rectangles of b on top of a's bitmap, independent of how UniteRegions
        // cuts its result.
        Bits united = ba;
        for (const IRect& r : c.b)
            united.add(r);
        EXPECT_TRUE(bitsOf(UniteRegions(a, b)) == united);

        Bits without = ba;
        for (size_t i = 0; i < without.on.size(); ++i)
            without.on[i] = ba.on[i] && !bb.on[i];
        EXPECT_TRUE(bitsOf(SubtractRegion(a, b)) == without);
        EXPECT_TRUE(SubtractRegion(a, a).isEmpty());

        // The zero offset is included because it may be answered with a plain copy; the other two
        // move the region to both sides on each axis.
        for (const IPoint d : {IPoint(0, 0), IPoint(7, -3), IPoint(-11, 13)}) {
            Bits moved;
            for (const IRect& r : c.a)
                moved.add(r.translated(d));
            EXPECT_TRUE(bitsOf(OffsetRegion(a, d)) == moved);
        }
        // Growing works per axis, so {3, 0} must leave the vertical extent alone. Growing each
        // rectangle by itself and painting the results gives the same area as growing the union.
        for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{2, 9}}) {
            Bits grown;
            for (const IRect& r : c.a)
                grown.add(IRect(r.left - dx, r.top - dy, r.right + dx, r.bottom + dy));
            EXPECT_TRUE(bitsOf(ExpandRegion(a, dx, dy)) == grown);
        }
        // Arguments are never changed.
        EXPECT_TRUE(bitsOf(a) == ba);
    }
}

TEST(EffectRegions, CopiesKeepBoundsAndStaleFlag)
{
    RectRegion r = regionOf({IRect(0, 0, 10, 10), IRect(20, 0, 30, 10)});
    RectRegion stale = r;
    // Adds to the copy after it was taken from r, so that the copies below can be compared on
    // their cached bounds and dirty flag as well as on their rectangles.
    stale.add(IRect(40, 40, 50, 50));
    // A move by nothing must hand back the region as it is, flag included, not a rebuilt one with
    // a different cached state.
    const RectRegion same = OffsetRegion(stale, IPoint(0, 0));
    EXPECT_EQ(same.rects(), stale.rects());
    EXPECT_EQ(same.boundsDirty(), stale.boundsDirty());
    const RectRegion united = UniteRegions(RectRegion(), stale);
    EXPECT_EQ(united.boundsDirty(), stale.boundsDirty());
    // Looks at the cached value itself, since a copy has to carry the cache along whether or not
    // it is current.
    EXPECT_EQ(united.cachedBounds(), stale.cachedBounds());
    EXPECT_TRUE(ExpandRegion(RectRegion(), 4, 4).isEmpty());
    const RectRegion moved = OffsetRegion(r, IPoint(5, -2));
    // The two rectangles of r span (0, 0, 30, 10); moved by (5, -2) that becomes (5, -2, 35, 8).
    EXPECT_EQ(moved.bounds(), IRect(5, -2, 35, 8));
}

// The mask is the value the change set must report before merging, and the expected rectangles are
// compared by area only.
struct MergeCase {
    const char* name;
    std::uint32_t mask;
    std::vector<std::pair<int, IRect>> regions; // id (1 = colour), rect
    std::vector<IRect> expected;                // the area
};

TEST(EffectRegions, MergeUnitesEveryRegionWhateverTheMask)
{
    const std::vector<MergeCase> cases = {
        {"alpha only", AlphaBit, {{13, IRect(5, 5, 20, 20)}}, {IRect(5, 5, 20, 20)}},
        {"colour and alpha alike", channelBit(ChannelId_Red) | AlphaBit, {{1, IRect(0, 0, 8, 8)}, {13, IRect(0, 0, 8, 8)}}, {IRect(0, 0, 8, 8)}},
        {"mask 0", 0, {{1, IRect(0, 0, 4, 4)}, {14, IRect(10, 10, 12, 12)}, {17, IRect(30, 0, 31, 1)}},
         {IRect(0, 0, 4, 4), IRect(10, 10, 12, 12), IRect(30, 0, 31, 1)}},
        {"every id", AlphaBit | channelBit(15) | channelBit(16), {{13, IRect(0, 0, 2, 2)}, {15, IRect(1, 1, 3, 3)}, {16, IRect(50, 2, 60, 9)}},
         {IRect(0, 0, 2, 2), IRect(1, 1, 3, 3), IRect(50, 2, 60, 9)}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelRegions set;
        for (const auto& [id, rect] : c.regions)
            set.addRect(ChannelId(id == 1 ? ChannelId_Red : id), rect);
        // set() with mask 0 and a rectangle clears every bit and keeps the
        // regions.
        if (c.mask == 0)
            set.set(0, IRect(0, 0, 1, 1));
        // Confirms the setup first: in the mask 0 case the regions are present without their bits,
        // which is what shows that merging does not go by the mask.
        ASSERT_EQ(set.mask(), c.mask);
        const RectRegion merged = MergeChangeRegions(set);
        Bits want;
        for (const IRect& r : c.expected)
            want.add(r);
        EXPECT_TRUE(bitsOf(merged) == want);
        // One region, or the same rectangle under two channels, has to come out as a single
        // rectangle. The area check cannot see duplicates, so the count is tested too.
        if (c.regions.size() == 1 || (c.regions.size() == 2 && c.regions[0].second == c.regions[1].second))
            EXPECT_EQ(merged.count(), 1);
    }
}

// ---------------------------------------------------------------------------
// Raw blocks.

TEST(ScratchBlocks, OneBlockPerNameGrowsInBytesAndKeepsItsContent)
{
    // A block is found by name alone, whatever the element type asked for, so byte, word and float
    // requests under one name share memory.
    tBufferMgr<PixelPlane> pool;
    EXPECT_EQ(pool.GetBuffer(QStringLiteral("Data_buf"), 100, false), nullptr);
    EXPECT_EQ(pool.GetBuffer(QStringLiteral("none"), 0, true), nullptr); // new name, count 0
    std::uint8_t* bytes = pool.GetBuffer(QStringLiteral("Data_buf"), 100, true);
    ASSERT_NE(bytes, nullptr);
    // Because 7 is odd, the 100 values are all different modulo 256, so moved or swapped bytes
    // would show up.
    for (int i = 0; i < 100; ++i)
        bytes[i] = std::uint8_t(i * 7 + 3);
    // 100 floats need 400 bytes, so the block of 100 bytes has to grow. Growth may move it, which
    // is why the old content is read through the new pointer and no longer through bytes.
    float* floats = pool.GetFloatBuffer(QStringLiteral("Data_buf"), 100, true);
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(pool.FindRawBuffer(QStringLiteral("Data_buf"))->capacity, 400u);
    const auto* kept = reinterpret_cast<const std::uint8_t*>(floats);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(kept[i], std::uint8_t(i * 7 + 3)) << i;
    // A smaller request neither shrinks nor moves the block, even without
    // the create flag.
    EXPECT_EQ(static_cast<void*>(pool.GetWordBuffer(QStringLiteral("Data_buf"), 3, false)),
              static_cast<void*>(floats));
    EXPECT_EQ(pool.FindRawBuffer(QStringLiteral("Data_buf"))->capacity, 400u);
}

TEST(ScratchBlocks, FailedGrowthThrowsAndKeepsTheOldBlock)
{
    tBufferMgr<PixelPlane> pool;
    std::uint8_t* bytes = pool.GetBuffer(QStringLiteral("b"), 16, true);
    std::memset(bytes, 0x5a, 16);
    // Products beyond size_t and blocks beyond any heap.
    EXPECT_THROW(pool.GetFloatBuffer(QStringLiteral("b"), std::numeric_limits<size_t>::max() / 2, true),
                 std::bad_alloc);
    // No multiplication is involved here, so this reaches the allocation itself, unlike the float
    // request above, whose byte count overflows size_t.
    EXPECT_THROW(pool.GetBuffer(QStringLiteral("b"), std::numeric_limits<size_t>::max() - 64, true), std::bad_alloc);
    // After both failures the pool still holds the old block at its old address with its content;
    // the last byte is checked because a partial copy would lose it first.
    EXPECT_EQ(pool.FindRawBuffer(QStringLiteral("b"))->capacity, 16u);
    EXPECT_EQ(pool.GetBuffer(QStringLiteral("b"), 16, false), bytes);
    EXPECT_EQ(bytes[15], 0x5a);
}

// ---------------------------------------------------------------------------
// Helpers for channels.

DataChannel floatChannel(int w, int h, const std::vector<float>& v)
{
    DataChannel c(ISize(w, h), ChannelType_Float);
    // The last argument is the row pitch in bytes, so v must hold w * h samples row by row without
    // padding.
    setData(c, IRect(0, 0, w, h), v.data(), unsigned(w * 4));
    return c;
}

// Returns the samples row by row without padding, so pixel (x, y) is at y * width + x. The tests
// index their results this way.
std::vector<float> floatsOf(const DataChannel& c)
{
    std::vector<float> v(size_t(c.width()) * size_t(c.height()));
    getData(c, IRect(0, 0, c.width(), c.height()), v.data(), unsigned(c.width() * 4));
    return v;
}

// An antialiased disc: coverage of each pixel by a circle (4 x 4 samples).
std::vector<float> disc(int w, int h, double cx, double cy, double r)
{
    std::vector<float> v(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int in = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 within the pixel on each axis,
                    // measured from the circle's centre.
                    const double px = x + (sx + 0.5) / 4.0 - cx, py = y + (sy + 0.5) / 4.0 - cy;
                    in += px * px + py * py <= r * r;
                }
            // Coverage comes in steps of 1/16, which floats hold exactly: 5 samples inside give
            // 0.3125.
            v[size_t(y) * size_t(w) + size_t(x)] = float(in) / 16.0f;
        }
    return v;
}

// Does no clipping, so the rectangle must lie within the w by h canvas, or the writes run past the
// vector.
std::vector<float> square(int w, int h, const IRect& r)
{
    std::vector<float> v(size_t(w) * size_t(h), 0.0f);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            v[size_t(y) * size_t(w) + size_t(x)] = 1.0f;
    return v;
}

RectRegion whole(int w, int h)
{
    return regionOf({IRect(0, 0, w, h)});
}

// ---------------------------------------------------------------------------
// The mask.

TEST(SpreadChokeBlur, ChokeErodesByItsShareAndBlursTheRest)
{
    const int w = 150, h = 130;
    const std::vector<float> shape = disc(w, h, 70.3, 61.7, 38.0);
    // The radius is the given percentage of size, and what remains is blurred with sigma = rest /
    // 2.5, but at least 1. For size 10 and choke 5 the radius is 0.5, rounded to 1, the rest is 9
    // and sigma 3.6. Size 20 with spread 50 gives radius 10, rest 10 and sigma 4. Size 2 would
    // give 0.8 and is held at 1.
    struct Case {
        int size, spread, choke, radius;
        float sigma; // 0: no blur
    };
    const Case cases[] = {
        {10, 0, 5, 1, 3.6f},   // 0.5 rounds up
        {10, 0, 0, 0, 4.0f},   // no morphology, no binarising
        {10, 0, 100, 10, 0.0f}, // exact 0/1
        {20, 50, 0, 10, 4.0f},
        {2, 0, 0, 0, 1.0f},     // sigma held at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.spread << " " << c.choke);
        DataChannel ours = floatChannel(w, h, shape);
        RectRegion area = regionOf({IRect(30, 20, 120, 110)});
        ASSERT_TRUE(SpreadChokeBlur(c.size, c.spread, c.choke, area, ours, nullptr));

        DataChannel want = floatChannel(w, h, shape);
        if (c.radius > 0) {
            std::vector<float> v = floatsOf(want);
            // Binarising is confined to the area; samples outside keep their antialiased values.
            // With a radius of 0 this step is left out altogether, so soft edges go into the blur
            // unchanged.
            for (int y = 20; y < 110; ++y)
                for (int x = 30; x < 120; ++x) {
                    float& s = v[size_t(y) * w + size_t(x)];
                    s = s == 0.0f ? 0.0f : 1.0f;
                }
            want = floatChannel(w, h, v);
            // The morphology covers the area grown by the amount left to blur, so that the blur
            // also finds treated samples just beyond the area's edge. With radius 1 and rest 9
            // that is 21..129 by 11..119.
            const RectRegion grown = regionOf({IRect(30, 20, 120, 110)});
            const int rest = c.size - c.radius;
            if (c.spread > 0)
                DilateCircle(c.radius, want, want, ExpandRegion(grown, rest, rest), nullptr);
            else
                ErodeCircle(c.radius, want, want, ExpandRegion(grown, rest, rest), nullptr);
        }
        if (c.sigma > 0.0f) {
            const float s[2] = {c.sigma, c.sigma};
            gaussianBlur<float>(want, want, s, IRect(30, 20, 120, 110), IRect(0, 0, w, h), nullptr, true);
        }
        // Equality is exact because the expected channel runs through the same morphology and blur
        // routines, in the same order and over the same areas.
        EXPECT_EQ(floatsOf(ours), floatsOf(want));
        if (c.sigma == 0.0f) { // a hard shape over the area
            const std::vector<float> got = floatsOf(ours);
            for (int y = 20; y < 110; ++y)
                for (int x = 30; x < 120; ++x) {
                    const float v = got[size_t(y) * w + size_t(x)];
                    ASSERT_TRUE(v == 0.0f || v == 1.0f) << x << "," << y << " " << v;
                }
        }
    }
}

TEST(SpreadChokeBlur, ChokeHundredGivesAHardErodedShapeLikeOpenCv)
{
    // Size 12 with choke 100 uses up the whole size as radius 12, hence the 25 wide element below
    // (2 * 12 + 1), and leaves nothing to blur.
    const int w = 140, h = 140;
    const std::vector<float> shape = disc(w, h, 70.0, 70.0, 45.0);
    DataChannel ours = floatChannel(w, h, shape);
    RectRegion area = whole(w, h);
    ASSERT_TRUE(SpreadChokeBlur(12, 0, 100, area, ours, nullptr));
    const std::vector<float> got = floatsOf(ours);

    cv::Mat bin(h, w, CV_8UC1);
    // Any coverage above 0 counts as inside, matching how the mask is binarised before it is
    // eroded.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bin.at<std::uint8_t>(y, x) = shape[size_t(y) * w + size_t(x)] != 0.0f ? 255 : 0;
    cv::Mat eroded, inner, outer;
    cv::erode(bin, eroded, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(25, 25)));
    // Rims differ between the polygon and OpenCV's ellipse: compare one
    // pixel away from OpenCV's edge.
    cv::erode(eroded, inner, cv::Mat());
    cv::dilate(eroded, outer, cv::Mat());
    // Counts the pixels in the tolerated band, where the value may be either 0 or 1. At least one
    // is required: were the eroded shape empty, there would be no band and no inner pixel to
    // check.
    int rim = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = got[size_t(y) * w + size_t(x)];
            ASSERT_TRUE(v == 0.0f || v == 1.0f) << x << "," << y;
            if (inner.at<std::uint8_t>(y, x))
                ASSERT_EQ(v, 1.0f) << x << "," << y;
            else if (!outer.at<std::uint8_t>(y, x))
                ASSERT_EQ(v, 0.0f) << x << "," << y;
            else
                ++rim;
        }
    EXPECT_GT(rim, 0);
}

TEST(SpreadChokeBlur, UniformTilesAreBinarisedWholeAndBothAmountsRefuse)
{
    // Two tiles of 64 by 64, both filled with one value.
    DataChannel mask(ISize(128, 64), ChannelType_Float);
    const float v = 0.3f;
    fillRect(mask, IRect(0, 0, 128, 64), &v);
    // Half of the first tile: with a choke of 100 and size 1 the radius is 1
    // and nothing is left to blur.
    RectRegion half = regionOf({IRect(0, 0, 32, 64)});
    DataChannel copy = mask;
    // Spread and choke exclude each other. Asking for both returns false, and the mask is left as
    // it was.
    EXPECT_FALSE(SpreadChokeBlur(10, 5, 5, half, copy, nullptr));
    EXPECT_EQ(floatsOf(copy), floatsOf(mask));
    ASSERT_TRUE(SpreadChokeBlur(1, 100, 0, half, mask, nullptr));
    // Only half of the tile was in the region, yet the tile is expected to be uniform at 1:
    // binarising a uniform tile changes its single value instead of splitting it into pixels.
    // Uniformity is asserted first because tileValue is read next.
    ASSERT_TRUE(mask.isTileUniform(0));
    float t = 0.0f;
    mask.tileValue(0, &t);
    EXPECT_EQ(t, 1.0f);
    // A uniform 0 tile stays 0; a NaN sample counts as inside.
    DataChannel other(ISize(64, 64), ChannelType_Float);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Writes a single NaN at (10, 10). Since NaN == 0 is false, a test for zero puts it inside,
    // and the spread then carries it to the neighbour at x = 11.
    fillRect(other, IRect(10, 10, 11, 11), &nan);
    RectRegion all = whole(64, 64);
    ASSERT_TRUE(SpreadChokeBlur(1, 100, 0, all, other, nullptr));
    const std::vector<float> got = floatsOf(other);
    EXPECT_EQ(got[10 * 64 + 10], 1.0f);
    EXPECT_EQ(got[10 * 64 + 11], 1.0f); // dilated by 1
    EXPECT_EQ(got[0], 0.0f);
    // A cancel set before the call stops it after the binarising.
    const int stop = 1;
    // False reports a cancelled run too. Unlike the refusal above, the mask may already have been
    // altered by then, so a caller cannot take false to mean that it is untouched.
    EXPECT_FALSE(SpreadChokeBlur(10, 0, 50, all, other, &stop));
}

TEST(SpreadChokeBlur, BlurMatchesOpenCvOnTheInterior)
{
    const int w = 120, h = 100;
    const std::vector<float> shape = disc(w, h, 60.0, 50.0, 25.0);
    DataChannel ours = floatChannel(w, h, shape);
    RectRegion area = whole(w, h);
    ASSERT_TRUE(SpreadChokeBlur(20, 0, 0, area, ours, nullptr)); // sigma 8
    // Wraps the shape's samples without copying them. The cast is needed for the constructor's
    // plain pointer, and the blur writes to a separate matrix.
    cv::Mat in(h, w, CV_32FC1, const_cast<float*>(shape.data())), out;
    cv::GaussianBlur(in, out, cv::Size(0, 0), 8.0, 8.0, cv::BORDER_REPLICATE);
    const std::vector<float> got = floatsOf(ours);
    double worst = 0;
    // The margin of 25 is just over three sigma (24), which keeps the two border treatments out of
    // the comparison while still covering nearly all of the disc's edge.
    for (int y = 25; y < h - 25; ++y)
        for (int x = 25; x < w - 25; ++x)
            worst = std::max(worst, std::fabs(double(got[size_t(y) * w + size_t(x)]) - out.at<float>(y, x)));
    // The blur's kernel is not OpenCV's sampled Gaussian; on a hard-edged
    // disc they part by about 1 % of full scale near the edge.
    EXPECT_LT(worst, 0.012);
}

TEST(GlowRemap, MapsOnceAndKeepsUniformTiles)
{
    // The left tile is uniform at 0.25 and the right one holds a ramp from 0 to 1 along each row,
    // so both tile forms go through the remap.
    DataChannel mask(ISize(128, 64), ChannelType_Float);
    const float quarter = 0.25f;
    fillRect(mask, IRect(0, 0, 64, 64), &quarter);
    std::vector<float> ramp(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        ramp[size_t(i)] = float(i % 64) / 63.0f;
    setData(mask, IRect(64, 0, 128, 64), ramp.data(), 64 * 4);
    // Two rectangles crossing the uniform tile: each value once.
    RemapGlowRange(regionOf({IRect(0, 0, 64, 30), IRect(0, 30, 128, 64)}), mask, 0.0f, 0.5f);
    // With the range 0 to 0.5 the values are doubled and capped at 1. The uniform tile is touched
    // by both rectangles and must read 0.5; a second pass would have made it 1.0.
    const std::vector<float> got = floatsOf(mask);
    EXPECT_EQ(got[0], 0.5f);
    EXPECT_EQ(got[40 * 128 + 10], 0.5f);
    EXPECT_EQ(got[10 * 128 + 64 + 63], ramp[63]); // outside the region
    // 1 / 0.5 is 2, capped at 1, while 20/63 further along the same row becomes about 0.635.
    EXPECT_EQ(got[40 * 128 + 64 + 63], 1.0f);
    EXPECT_FLOAT_EQ(got[40 * 128 + 64 + 20], ramp[20] / 0.5f);
}

// ---------------------------------------------------------------------------
// Numbers.

TEST(EffectNumbers, OffsetsReachesAndScaling)
{
    using namespace EffectRender;
    // The expected points fit x = -distance * cos(angle) and y = distance * sin(angle), brought to
    // whole pixels by rounding or by dropping the fraction. The two forms are not interchangeable:
    // at 135 degrees and distance 15 both parts are 10.6, giving 11 or 10. At 30 degrees and
    // distance 10 the sine falls just short of a half, so truncation gives 4 where 5 might be
    // expected.
    struct OffsetCase {
        int angle, distance;
        IPoint rounded, truncated;
    };
    const OffsetCase offsets[] = {
        {30, 10, IPoint(-9, 5), IPoint(-8, 4)},
        {135, 10, IPoint(7, 7), IPoint(7, 7)},
        {135, 15, IPoint(11, 11), IPoint(10, 10)},
        {30, 25, IPoint(-22, 12), IPoint(-21, 12)}, // 12.49999 stays below the half
        {0, 10, IPoint(-10, 0), IPoint(-10, 0)},
        {90, 10, IPoint(0, 10), IPoint(0, 10)},
        {180, 10, IPoint(10, 0), IPoint(10, 0)},
    };
    for (const OffsetCase& c : offsets) {
        EXPECT_EQ(RoundedOffset(c.angle, c.distance), c.rounded) << c.angle << " " << c.distance;
        EXPECT_EQ(TruncatedOffset(c.angle, c.distance), c.truncated) << c.angle << " " << c.distance;
    }
    // The values fit 1.2 times the size in whole pixels: 7 gives 8.4 and so 8, 20 gives 24, and
    // 250 gives 300.
    EXPECT_EQ(Reach(7), 8);
    EXPECT_EQ(Reach(250), 300);
    EXPECT_EQ(Reach(20), 24);
    EXPECT_EQ(Reach(0), 0);
    EXPECT_EQ(SpreadChokeRadius(10, 5), 1);
    EXPECT_EQ(SpreadChokeRadius(20, 50), 10);

    OuterGlow glow;
    // 7 * 0.5 is 3.5 and goes up to 4; the shadow's distance below goes from 7.5 to 8 in the same
    // way.
    glow.Scale(0.5f);
    EXPECT_EQ(glow.params.Size, 4);
    DropShadow shadow;
    shadow.Scale(0.5f);
    EXPECT_EQ(shadow.params.Distance, 8);
    EXPECT_EQ(shadow.params.Size, 10);
    // Bounds: the shadow's source moved back by the offset, grown by the
    // reach; at level 2 the defaults give offset (3, 3) and reach 6.
    EXPECT_EQ(DropShadow().GetBounds(IRect(100, 100, 110, 110), 0.25f), IRect(91, 91, 113, 113));
    // A glow has no offset, so the rectangle grows evenly. At half scale size 7 becomes 4, and 1.2
    // * 4 = 4.8 fits the reach of 5 seen on each side.
    EXPECT_EQ(OuterGlow().GetBounds(IRect(0, 0, 10, 10), 0.5f), IRect(-5, -5, 15, 15));
    // Size 0 takes away the reach and leaves the bare offset. The result moves by (8, -4), the
    // reverse of the truncated (-8, 4), whereas the drop shadow's bounds above use the rounded
    // form. Mixing the two up shifts the rectangle by a pixel.
    InnerShadow inner;
    inner.params.Angle = 30;
    inner.params.Distance = 10;
    inner.params.Size = 0;
    EXPECT_EQ(inner.GetBounds(IRect(0, 0, 10, 10), 1.0f), IRect(8, -4, 18, 6));
}

TEST(EffectSettings, ReadingClampsToThePanelRanges)
{
    // The stored value is a variant because settings may arrive as integers, doubles or text.
    struct Case {
        const char* group;
        const char* key;
        QVariant stored;
        int expected;
    };
    // Several rules meet here. A number beyond a limit goes to that limit, even 1e12, which no int
    // can hold. Text that reads as NaN or infinity gives the default instead (7 for the glow's
    // Size, 15 for Distance). Angles wrap, so 540 becomes 180, and an invalid Range becomes 100.
    const Case cases[] = {
        {"OuterGlow", "Range", 0, 100},
        {"OuterGlow", "Range", 150, 100},
        {"OuterGlow", "Size", 300, 250},
        {"OuterGlow", "Size", QStringLiteral("nan"), 7},
        {"OuterGlow", "Spread", -5, 0},
        {"InnerGlow", "Choke", 1000, 100},
        {"DropShadow", "Distance", -10, 0},
        {"DropShadow", "Distance", QStringLiteral("inf"), 15},
        {"DropShadow", "Size", 2147483647, 250},
        {"DropShadow", "Angle", 540, 180},
        {"InnerShadow", "Size", 1e12, 250},
        {"Satin", "Distance", 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.key << " " << c.stored.toString().toStdString());
        SettingsMap store;
        {
            // The inner scope ends the writing groups before the store is opened for reading.
            SettingsGroupRW root(&store, QStringLiteral("Root"));
            SettingsGroupRW group(root, QString::fromLatin1(c.group));
            group.setValue(QString::fromLatin1(c.key), c.stored);
        }
        const SettingsGroupRO root(&store, QStringLiteral("Root"));
        const QString group = QString::fromLatin1(c.group);
        const QString key = QString::fromLatin1(c.key);
        // Starts at a value that no case expects.
        int got = -1;
        // The branches know just the groups and keys in the table. Other keys fall through to the
        // last field of a branch, and other groups are taken as Satin, so a new case may need a
        // branch of its own.
        if (group == QLatin1String("OuterGlow")) {
            OuterGlow e;
            e.ReadParams(root);
            got = key == QLatin1String("Range") ? e.params.Range : key == QLatin1String("Size") ? e.params.Size : e.params.Spread;
        } else if (group == QLatin1String("InnerGlow")) {
            InnerGlow e;
            e.ReadParams(root);
            got = e.params.Choke;
        } else if (group == QLatin1String("DropShadow")) {
            DropShadow e;
            e.ReadParams(root);
            got = key == QLatin1String("Distance") ? e.params.Distance
                  : key == QLatin1String("Size")   ? e.params.Size
                                                   : e.params.Angle;
        } else if (group == QLatin1String("InnerShadow")) {
            InnerShadow e;
            e.ReadParams(root);
            got = e.params.Size;
        } else {
            Satin e;
            e.ReadParams(root);
            got = e.params.Distance;
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(ColorOverlay, ComparesAlphaAndFillsIt)
{
    ColorOverlay a, b;
    a.params.OverlayColor = ColorExchange(QColor(10, 20, 30, 255));
    b.params.OverlayColor = ColorExchange(QColor(10, 20, 30, 128));
    EXPECT_FALSE(a.IsEqual(b)); // an alpha-only change renders again
    b.params.OverlayColor = a.params.OverlayColor;
    EXPECT_TRUE(a.IsEqual(b));

    ColorOverlay half;
    half.params.OverlayColor = ColorExchange(QColor::fromRgbF(1.0, 0.0, 0.0, 0.5));
    PixelPlane level(Rgb | AlphaBit, ChannelType_UInt8, ISize(64, 64));
    // No samples are written to the shape, yet the alpha expected below is 128. The overlay
    // therefore fills with its colour and does not weigh it by the layer's shape.
    const DataChannel shape(ISize(64, 64), ChannelType_UInt8);
    tBufferMgr<PixelPlane> pool;
    ChannelRegions none;
    none.addRect(ChannelId_Alpha, IRect(0, 0, 64, 64));
    // A change set without regions: rendering with it must leave the level as it was, so alpha
    // still reads 0.
    ChannelRegions zeroMask = ChannelRegions();
    half.Render(zeroMask, shape, level, IRect(0, 0, 64, 64), nullptr, 1.0f, pool);
    std::uint8_t px[4] = {};
    getData(*level.channel(ChannelId_Alpha), IRect(5, 5, 6, 6), px, 1);
    EXPECT_EQ(px[0], 0);
    // Everything is marked as changed, but the rectangle stops at x = 40. The pixel at x = 5 is
    // filled and the one at x = 50 is not. Alpha 0.5 is stored as 128 of 255.
    half.Render(none, shape, level, IRect(0, 0, 40, 64), nullptr, 1.0f, pool);
    getData(*level.channel(ChannelId_Alpha), IRect(5, 5, 6, 6), px, 1);
    EXPECT_EQ(px[0], 128);
    // Red stays at full 255 beside an alpha of 128, so the colour is stored without being
    // multiplied by alpha.
    getData(*level.channel(ChannelId_Red), IRect(5, 5, 6, 6), px, 1);
    EXPECT_EQ(px[0], 255);
    getData(*level.channel(ChannelId_Alpha), IRect(50, 5, 51, 6), px, 1);
    EXPECT_EQ(px[0], 0); // outside the rectangle
}

// ---------------------------------------------------------------------------
// Renders against OpenCV pipelines of the same steps.

struct Shape {
    const char* name;
    std::vector<float> alpha;
};

constexpr int W = 160, H = 120;

// The last shape reaches the left and bottom edges of the canvas, which brings in the rule that
// the layer is transparent beyond it.
std::vector<Shape> shapes()
{
    return {
        {"antialiased disc", disc(W, H, 80.4, 60.6, 30.0)},
        {"hard square", square(W, H, IRect(50, 30, 110, 90))},
        {"touching the edge", square(W, H, IRect(0, 20, 70, 120))},
    };
}

cv::Mat matOf(const std::vector<float>& v)
{
    // Cloned so that the matrix owns its samples: the pipelines may write to theirs without
    // changing the vector, which is used for the effect's render as well.
    return cv::Mat(H, W, CV_32FC1, const_cast<float*>(v.data())).clone();
}

// The layer alpha moved by o (zeros shifted in).
cv::Mat shifted(const cv::Mat& m, const IPoint& o)
{
    cv::Mat out = cv::Mat::zeros(m.size(), m.type());
    // warpAffine takes this as the map from source to target, so content moves by +o. Nearest
    // sampling keeps a whole-pixel move exact.
    const cv::Mat t = (cv::Mat_<double>(2, 3) << 1, 0, o.x, 0, 1, o.y);
    cv::warpAffine(m, out, t, m.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    return out;
}

// The layer alpha padded with zeros (the layer is transparent beyond the
// canvas), moved by o, then spread or choked by radius k on the binarised
// mask and blurred by the rest, cropped back to the canvas.
cv::Mat shapeMask(const cv::Mat& m, int size, int spread, int choke, const IPoint& o = IPoint(0, 0))
{
    // Padding comes before the move, so that parts pushed off the canvas still exist and can blur
    // back in. For size 10 the border is 54 pixels, well beyond an offset of 11 plus three sigma
    // of 4.
    const int pad = 3 * size + 24;
    cv::Mat big;
    cv::copyMakeBorder(m, big, pad, pad, pad, pad, cv::BORDER_CONSTANT, cv::Scalar(0));
    big = shifted(big, o);
    const int k = SpreadChokeRadius(size, spread > 0 ? spread : choke);
    if (k > 0) {
        cv::Mat bin;
        cv::threshold(big, bin, 0.0, 1.0, cv::THRESH_BINARY);
        const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * k + 1, 2 * k + 1));
        if (spread > 0)
            cv::dilate(bin, big, element);
        else
            cv::erode(bin, big, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(1));
    }
    // The same split as in the mask code: size 10 with choke 30 gives k = 3, rest 7 and sigma 2.8,
    // the value passed to MorphTolerance for the inner glow.
    const int rest = size - k;
    if (rest > 0) {
        const double sigma = std::max(1.0, double(rest) / 2.5);
        cv::GaussianBlur(big, big, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    }
    // The crop is a view into the padded matrix; cloning it gives an independent matrix of the
    // canvas size.
    return big(cv::Rect(pad, pad, W, H)).clone();
}

// The blur kernels part by about 1.4 % of full scale at hard corners; with
// a spread or choke, the polygon disc and OpenCV's ellipse differ by a pixel
// on parts of the rim, which a blur of sigma s carries as up to
// 1 / (s sqrt(2 pi)).
constexpr double BlurTolerance = 0.016;
// A one-pixel shift of a blurred edge changes it by at most the peak of the Gaussian. For sigma 4
// this comes to 0.016 + 0.0997, about 0.116, so a smaller blur needs a wider tolerance.
double MorphTolerance(double sigma)
{
    return BlurTolerance + 1.0 / (sigma * std::sqrt(2.0 * M_PI));
}

struct Rendered {
    std::vector<float> alpha;
};

std::vector<float> renderAlpha(const LayerEffect& effect, const std::vector<float>& layer)
{
    const DataChannel shape = floatChannel(W, H, layer);
    PixelPlane level(Rgb | AlphaBit, ChannelType_Float, ISize(W, H));
    ChannelRegions changed;
    changed.addRect(ChannelId_Alpha, IRect(0, 0, W, H));
    tBufferMgr<PixelPlane> pool;
    effect.Render(changed, shape, level, IRect(0, 0, W, H), nullptr, 1.0f, pool);
    return floatsOf(*level.channel(ChannelId_Alpha));
}

// Largest difference where OpenCV's hard shape (before the blur) is not
// within a pixel of an edge: the polygon disc and OpenCV's ellipse differ
// on rims, and the canvas edge is handled differently.
double interiorDifference(const std::vector<float>& ours, const cv::Mat& theirs, int margin)
{
    double worst = 0;
    for (int y = margin; y < H - margin; ++y)
        for (int x = margin; x < W - margin; ++x)
        {
            const double d = std::fabs(double(ours[size_t(y) * W + size_t(x)]) - theirs.at<float>(y, x));
            worst = std::max(worst, d);
        }
    return worst;
}

// The maker returns a new object per call, which the test puts into a shared handle at once, so
// settings do not carry over between shapes.
struct PipelineCase {
    const char* name;
    std::function<LayerEffect*()> make;
    std::function<cv::Mat(const cv::Mat&)> pipeline;
    double tolerance;
};

TEST(EffectPipelines, RendersMatchOpenCv)
{
    const std::vector<PipelineCase> cases = {
        {"drop shadow",
         [] {
             // Spread is set to 0 to switch the morphology off, which allows the tight tolerance.
             // Distance 15 and angle 135 stay at their defaults and give the rounded offset (11,
             // 11).
             auto* e = new DropShadow;
             e->params.Spread = 0;
             e->params.Size = 10;
             return e;
         },
         [](const cv::Mat& a) { return shapeMask(a, 10, 0, 0, IPoint(11, 11)); }, BlurTolerance},
        {"drop shadow knocked out",
         [] {
             auto* e = new DropShadow;
             e->params.Spread = 0;
             e->params.Size = 10;
             e->params.LayerKnocks = true;
             return e;
         },
         [](const cv::Mat& a) {
             // Knocking out multiplies the finished mask by 1 - alpha of the unmoved layer, so the
             // shadow vanishes under opaque pixels and remains in part under the soft rim.
             cv::Mat m = shapeMask(a, 10, 0, 0, IPoint(11, 11)), inv;
             cv::subtract(cv::Scalar(1.0), a, inv);
             return cv::Mat(m.mul(inv));
         },
         BlurTolerance},
        {"outer glow, spread 50",
         [] {
             auto* e = new OuterGlow;
             e->params.Spread = 50;
             e->params.Size = 20;
             // Range 100 makes the remap change nothing, so this case checks the spread and the
             // blur alone.
             e->params.Range = 100;
             return e;
         },
         [](const cv::Mat& a) { return shapeMask(a, 20, 50, 0); }, MorphTolerance(4.0)},
        {"outer glow, range 50",
         [] {
             auto* e = new OuterGlow;
             e->params.Size = 7;
             return e;
         },
         [](const cv::Mat& a) {
             // The default Range of 50 doubles the mask and caps it at 1: 0.3 becomes 0.6 and 0.7
             // becomes 1.
             cv::Mat m = shapeMask(a, 7, 0, 0) * 2.0;
             cv::min(m, 1.0, m);
             return m;
         },
         2 * BlurTolerance}, // the remap doubles the blur's difference
        {"inner glow, choke 30",
         [] {
             auto* e = new InnerGlow;
             e->params.Choke = 30;
             e->params.Size = 10;
             e->params.Range = 100;
             return e;
         },
         [](const cv::Mat& a) {
             // Inner effects use the inverted mask. It is not cut to the layer, so the expected
             // alpha stays close to 1 far outside the shape.
             cv::Mat m = shapeMask(a, 10, 0, 30), inv;
             cv::subtract(cv::Scalar(1.0), m, inv);
             return inv;
         },
         MorphTolerance(2.8)},
        {"inner shadow",
         [] {
             auto* e = new InnerShadow;
             e->params.Choke = 0;
             return e;
         },
         [](const cv::Mat& a) {
             // The defaults of distance 10 and angle 135 give (7, 7), where rounding and
             // truncation agree, so this case cannot tell the two offset forms apart; the bounds
             // check above does.
             cv::Mat m = shapeMask(a, 10, 0, 0, IPoint(7, 7)), inv;
             cv::subtract(cv::Scalar(1.0), m, inv);
             return inv;
         },
         BlurTolerance},
    };
    for (const Shape& s : shapes())
        for (const PipelineCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " on " << s.name);
            LayerEffect::ptr_t effect(c.make());
            const std::vector<float> ours = renderAlpha(*effect, s.alpha);
            const cv::Mat theirs = c.pipeline(matOf(s.alpha));
            // A margin of 2 skips just the outermost pixels, so the effects of the canvas edge are
            // still largely compared.
            EXPECT_LT(interiorDifference(ours, theirs, 2), c.tolerance);
        }
}

TEST(EffectPipelines, SatinMatchesOpenCv)
{
    for (const Shape& s : shapes())
        for (bool invert : {false, true}) {
            SCOPED_TRACE(testing::Message() << s.name << (invert ? " inverted" : ""));
            Satin satin;
            satin.params.Invert = invert;
            // Size 9 goes with a sigma of 3 below, a third of the size; the 2.5 divisor of the
            // shadows and glows would give 3.6.
            satin.params.Size = 9;
            const std::vector<float> ours = renderAlpha(satin, s.alpha);
            // 25 * 0.7071 is 17.68, so the truncated offset is (17, 17); the rounded form would
            // give 18.
            const IPoint d = EffectRender::TruncatedOffset(135, 25);
            const cv::Mat a = matOf(s.alpha);
            // Satin is the difference of two blurred copies moved by the same offset in opposite
            // directions. Where both copies agree, deep inside or far outside the shape, the
            // difference is 0.
            cv::Mat k1 = shifted(a, IPoint(-d.x, -d.y)), k2 = shifted(a, d), diff;
            cv::GaussianBlur(k1, k1, cv::Size(0, 0), 3.0, 3.0, cv::BORDER_REPLICATE);
            cv::GaussianBlur(k2, k2, cv::Size(0, 0), 3.0, 3.0, cv::BORDER_REPLICATE);
            cv::absdiff(k1, k2, diff);
            // Without Invert the result is 1 minus the difference, so the plain setting is the one
            // that needs the subtraction.
            if (!invert)
                cv::subtract(cv::Scalar(1.0), diff, diff);
            // The copies here are moved without padding, so their values near the canvas edge
            // differ from the effect's. A margin of 30 covers the shift of 17 plus three sigma of
            // 3.
            EXPECT_LT(interiorDifference(ours, diff, 30), 0.02);
        }
}

} // namespace
