// Selections and the placement rule of object channels: where a channel lies
// after a move (content keeps its document position, the origin stays on the
// 64-pixel grid, the channel covers the document), the cached bounds and
// their flags, clipping rectangles, thumbnails and their keys, and the
// refusal of positions and sizes out of range.

#include "datastorage/DataStorageTestSupport.h"

#include "document/base/Scriptable.h"
#include "document/objects/PlaceChannel.h"
#include "document/objects/Selection.h"

#include "datastorage/base/channel/ContentBounds.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMetaObject>

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorageTest::CriticalLog;
using DataStorage::DataChannel;

using ChannelPtr = Selection::ChannelPtr;
// Shared by the tables of refused positions. NaN compares false with any number, so a range check
// written as "greater than the limit" would let it pass; infinity tests the same check from the
// other side.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds an 8-bit mask from rectangles given in channel coordinates. They are written in order, so
// a later one overwrites an earlier one where they overlap, and the tests count on samples outside
// them being zero.
ChannelPtr maskWith(ISize size, const std::vector<std::pair<IRect, uint8_t>>& fills)
{
    ChannelPtr ch(new DataChannel(size, DataStorage::ChannelType_UInt8));
    for (const auto& [r, v] : fills)
        DataStorage::fillRect(*ch, r, &v);
    return ch;
}

// The non-zero samples of a selection keyed by document pixel (the channel
// position plus the floor of the offset).
std::map<std::pair<int, int>, uint8_t> documentPixels(const DataChannel& ch, const DPoint& offset)
{
    // Reads the whole channel into rows packed without padding, then keys the non-zero samples by
    // document position. Leaving zeros out makes two masks compare equal when their content
    // agrees, whatever the size or origin of their channels: a sample at x 54 under offset -64 and
    // one at x 0 under offset -10 both get x -10.
    std::vector<uint8_t> all(size_t(ch.width()) * size_t(ch.height()));
    DataStorage::getData(ch, IRect(0, 0, ch.width(), ch.height()), all.data(), unsigned(ch.width()));
    // The floor is needed for negative offsets. A cast alone rounds towards zero and would turn
    // -0.5 into 0, while the placement rule puts such a channel at -1.
    const int fx = int(std::floor(offset.x)), fy = int(std::floor(offset.y));
    std::map<std::pair<int, int>, uint8_t> out;
    for (int y = 0; y < ch.height(); ++y)
        for (int x = 0; x < ch.width(); ++x)
            if (uint8_t v = all[size_t(y) * size_t(ch.width()) + size_t(x)])
                out[{x + fx, y + fy}] = v;
    return out;
}

// ---------------------------------------------------------------------------
// PlaceChannel

struct PlaceCase {
    const char* what;
    // In channel coordinates, with right and bottom exclusive. An empty or inverted rectangle
    // stands for content that is not known.
    IRect content;
    ISize channel;
    DPoint offset;
    bool clip;
    // Document size passed in. PlaceChannel takes it by reference and overwrites it with the
    // channel size, which is compared with the next field.
    ISize canvas;
    ISize size;
    // Where the top left corner of the content goes in the new channel. With clip it may be
    // negative or lie past the far edge, as -51 and 300 do in one row, and the copy then has to
    // cut.
    IPoint copyOrigin;
    DPoint newOffset;
};

TEST(PlaceChannel, Cases)
{
    // In the first row the content starts at document x -10. The grid line at or below that is
    // -64, so the channel runs from -64 to the document's right edge at 100, which is 164 wide,
    // and the content goes to -10 + 64 = 54. In the fourth row offset -0.25 has floor -1 and
    // fraction 0.75; the content starts at 3 - 1 = 2, the channel at 0, and the fraction stays in
    // the new offset.
    const PlaceCase cases[] = {
        {"content left of the document", {0, 0, 10, 10}, {100, 100}, {-10, 0}, false, {100, 100},
         {164, 100}, {54, 0}, {-64, 0}},
        {"fractional offset inside", {0, 0, 10, 10}, {100, 100}, {5.5, 0}, false, {100, 100},
         {100, 100}, {5, 0}, {0.5, 0}},
        {"content beyond the bottom right", {0, 0, 50, 50}, {100, 100}, {80, 90}, false, {100, 100},
         {130, 140}, {80, 90}, {0, 0}},
        {"negative fraction on both axes", {3, 4, 20, 30}, {64, 64}, {-0.25, -64.75}, false, {100, 100},
         {100, 164}, {2, 3}, {0.75, -63.75}},
        // Content unknown (an inverted rectangle, as content bounds give
        // for an empty channel): the whole channel is placed.
        {"empty content is the whole channel", {50, 40, 0, 0}, {50, 40}, {-3.25, 2}, false, {100, 100},
         {164, 100}, {60, 2}, {-63.25, 0}},
        {"empty channel keeps the canvas", {0, 0, 0, 0}, {0, 0}, {-10, 5}, false, {100, 100},
         {154, 100}, {44, 5}, {-64, 0}},
        // No document: the channel is the content where it lies, extended
        // down to the grid.
        {"empty canvas", {2, 3, 12, 8}, {20, 20}, {100.5, -70}, false, {0, 0},
         {48, 66}, {38, 61}, {64.5, -128}},
        {"clip keeps the canvas", {0, 0, 10, 10}, {100, 100}, {-50.5, 300.25}, true, {100, 100},
         {100, 100}, {-51, 300}, {0.5, 0.25}},
        {"clip with content inside", {10, 20, 30, 40}, {64, 64}, {7, 8}, true, {120, 80},
         {120, 80}, {17, 28}, {0, 0}},
    };
    for (const PlaceCase& c : cases) {
        ISize canvas = c.canvas;
        // Both results start at -1, a value that no row expects, so a result left unwritten shows
        // up as a failure.
        DPoint newOffset(-1, -1);
        IPoint origin(-1, -1);
        ASSERT_TRUE(PlaceChannel(c.content, c.channel, c.offset, c.clip, canvas, newOffset, origin)) << c.what;
        EXPECT_EQ(canvas, c.size) << c.what;
        EXPECT_EQ(origin, c.copyOrigin) << c.what;
        EXPECT_EQ(newOffset, c.newOffset) << c.what;
    }
}

// Random placements against the rule's promises.
TEST(PlaceChannel, ContentKeepsItsDocumentPositionOnTheGrid)
{
    // A fixed seed gives the same placements on each run, so an iteration number in a failure
    // message can be replayed.
    std::mt19937 rng(77u);
    // Both ends are included. The callers keep lo at or below hi, without which the modulus would
    // be zero or wrap round.
    const auto pick = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    for (int iter = 0; iter < 20000; ++iter) {
        const ISize channel(pick(0, 300), pick(0, 300));
        IRect content;
        if (rng() % 5 == 0 || channel.isEmpty()) {
            // The inverted rectangle that a content scan gives for a channel without content. A
            // channel with a zero side has to take this branch, since pick would get an empty
            // range in the other one.
            content = IRect(channel.width, channel.height, 0, 0);
        } else {
            const int l = pick(0, channel.width - 1), t = pick(0, channel.height - 1);
            content = IRect(l, t, pick(l + 1, channel.width), pick(t + 1, channel.height));
        }
        // Hundredths of a pixel up to 400 either way, or the same times 64 for positions up to
        // 25600, so that both small fractions and many grid cells are covered.
        const DPoint offset(pick(-40000, 40000) / 100.0 * (rng() % 2 ? 1 : 64),
                            pick(-40000, 40000) / 100.0 * (rng() % 2 ? 1 : 64));
        const bool clip = rng() % 4 == 0;
        const ISize document = rng() % 6 == 0 ? ISize(0, pick(0, 50)) : ISize(pick(1, 500), pick(1, 500));

        ISize size = document;
        DPoint newOffset;
        IPoint origin;
        ASSERT_TRUE(PlaceChannel(content, channel, offset, clip, size, newOffset, origin));

        // The rectangle that the rule really places: the given content, or the whole channel when
        // the content is empty. It is therefore empty just when the channel has no pixels, and the
        // position checks below are skipped then.
        const IRect used = placementContent(content, channel);
        const double fx = std::floor(offset.x), fy = std::floor(offset.y);
        const double nx = std::floor(newOffset.x), ny = std::floor(newOffset.y);
        // The fractional part is carried (up to the rounding of adding it
        // to another whole part).
        ASSERT_NEAR(newOffset.x - nx, offset.x - fx, 1e-9);
        ASSERT_NEAR(newOffset.y - ny, offset.y - fy, 1e-9);
        if (clip) {
            ASSERT_EQ(size, document);
            ASSERT_EQ(nx, 0.0);
            ASSERT_EQ(ny, 0.0);
        } else {
            // Fmod keeps the sign of its first argument, so a negative multiple gives -0.0, which
            // still compares equal to 0.0. With clip the origin is required to be 0 and not merely
            // on the grid.
            ASSERT_EQ(std::fmod(nx, 64.0), 0.0) << iter;
            ASSERT_EQ(std::fmod(ny, 64.0), 0.0) << iter;
        }
        if (used.isEmpty())
            continue;
        // Content keeps its document position.
        ASSERT_EQ(origin.x + nx, used.left + fx) << iter;
        ASSERT_EQ(origin.y + ny, used.top + fy) << iter;
        if (clip)
            continue;
        // The channel covers the content and the document, and is no larger
        // than the grid needs.
        const double right = nx + size.width, bottom = ny + size.height;
        const double contentRight = used.right + fx, contentBottom = used.bottom + fy;
        // Right and bottom edges are exact and not rounded up to the grid; it is the left and top
        // edges alone that are extended.
        ASSERT_EQ(right, document.isEmpty() ? contentRight : std::max(contentRight, double(document.width))) << iter;
        ASSERT_EQ(bottom, document.isEmpty() ? contentBottom : std::max(contentBottom, double(document.height)))
            << iter;
        const double wantLeft = document.isEmpty() ? used.left + fx : std::min(used.left + fx, 0.0);
        const double wantTop = document.isEmpty() ? used.top + fy : std::min(used.top + fy, 0.0);
        // The half-open range of 64 leaves one possible multiple. For a wanted left edge of -10
        // the origin must be above -74 and at most -10, which is -64, so a channel one tile too
        // large fails as well as one that starts too late.
        ASSERT_TRUE(nx <= wantLeft && nx > wantLeft - 64) << iter;
        ASSERT_TRUE(ny <= wantTop && ny > wantTop - 64) << iter;
    }
}

// A refusal must leave all three in-out and result arguments as they were and log one critical
// message. Callers can then pass their live values without keeping a copy.
TEST(PlaceChannel, RefusesUnusablePositionsAndOversizedChannels)
{
    const double big = MaxPositionMagnitude;
    struct Case {
        const char* what;
        DPoint offset;
        bool clip;
        ISize canvas;
    };
    // The position limit holds with and without clip, on the value before flooring; nextafter
    // gives the first double above it. The side limit is separate: offset 2^20 is a fine position,
    // but content 10 wide then ends at 2^20 + 10. The far negative offset is likewise a valid
    // position whose channel would have to reach back to the document.
    const Case cases[] = {
        {"NaN", {kNaN, 0}, false, {100, 100}},
        {"infinity", {0, -kInf}, false, {100, 100}},
        {"beyond 2^30", {std::nextafter(big, kInf), 0}, true, {100, 100}},
        {"below -2^30", {0, -big - 1}, true, {100, 100}},
        {"a side beyond 2^20", {double(MaxPlacedSide), 0}, false, {100, 100}},
        {"a far negative offset", {-big, 0}, false, {100, 100}},
        {"a canvas beyond 2^20 with clip", {0, 0}, true, {int(MaxPlacedSide) + 1, 10}},
    };
    for (const Case& c : cases) {
        // Made anew in each round, so that the count of one message below belongs to this case
        // alone.
        CriticalLog log("lib.doc");
        ISize size = c.canvas;
        DPoint newOffset(7, 7);
        IPoint origin(7, 7);
        EXPECT_FALSE(PlaceChannel(IRect(0, 0, 10, 10), ISize(100, 100), c.offset, c.clip, size, newOffset, origin))
            << c.what;
        EXPECT_EQ(size, c.canvas) << c.what;
        EXPECT_EQ(newOffset, DPoint(7, 7)) << c.what;
        EXPECT_EQ(origin, IPoint(7, 7)) << c.what;
        EXPECT_EQ(CriticalLog::texts().size(), 1) << c.what;
    }
    // The limits themselves are usable.
    ISize size(100, 100);
    DPoint newOffset;
    IPoint origin;
    // Clip keeps the channel at the canvas size, so the extreme position can be tried without
    // meeting the side limit.
    EXPECT_TRUE(PlaceChannel(IRect(0, 0, 10, 10), ISize(100, 100), DPoint(big, -big), true, size, newOffset, origin));
    size = ISize(100, 100);
    // 2^20 - 10 plus the content width of 10 gives a side of exactly 2^20, the largest that is
    // accepted.
    EXPECT_TRUE(PlaceChannel(IRect(0, 0, 10, 10), ISize(100, 100), DPoint(double(MaxPlacedSide) - 10, 0), false,
                             size, newOffset, origin));
    EXPECT_EQ(size.width, MaxPlacedSide);
}

TEST(PlaceChannel, FloorPositionTable)
{
    struct Case {
        DPoint p;
        bool ok;
        IPoint floor;
    };
    // The limit applies to the position itself and not to its floor: 2^30 + 0.5 is refused
    // although its floor would be 2^30. Checking before the conversion matters, since casting NaN
    // or 1e300 to int is undefined.
    const Case cases[] = {
        {{2.9, -0.5}, true, {2, -1}},
        {{-64.0, 63.999}, true, {-64, 63}},
        {{MaxPositionMagnitude, -MaxPositionMagnitude}, true, {1 << 30, -(1 << 30)}},
        {{MaxPositionMagnitude + 0.5, 0}, false, {}},
        {{0, kNaN}, false, {}},
        {{kInf, 0}, false, {}},
        {{-1e300, 0}, false, {}},
    };
    for (const Case& c : cases) {
        IPoint out(99, 99);
        EXPECT_EQ(floorPosition(c.p, out), c.ok) << c.p.x << "," << c.p.y;
        // On refusal the output must keep its preset value of 99.
        EXPECT_EQ(out, c.ok ? c.floor : IPoint(99, 99));
    }
}

// ---------------------------------------------------------------------------
// Thumbnail keys

TEST(ThumbnailKey, TextAndConsecutiveStamps)
{
    // The first two numbers are written in hexadecimal, 255 as ff and 16 as 10, and the third in
    // decimal. Two keys for the same object differ just after the '@', where the stamp stands, so
    // the later one can be told from the earlier.
    const QString a = MakeThumbnailKey(255, 16, 7);
    const QString b = MakeThumbnailKey(255, 16, 7);
    ASSERT_TRUE(a.startsWith("Thumbnail_ff:10:7@")) << a.toStdString();
    EXPECT_EQ(b.left(b.indexOf('@')), a.left(a.indexOf('@')));
    EXPECT_EQ(ThumbnailKeyStamp(b), ThumbnailKeyStamp(a) + 1);
    EXPECT_GT(ThumbnailKeyStamp(a), 0);
    // The id reads as unsigned; serials as signed hexadecimal.
    EXPECT_TRUE(MakeThumbnailKey(-255, 1, -1).startsWith("Thumbnail_-ff:1:4294967295@"));
}

TEST(ThumbnailKey, StampOfAKey)
{
    // The stamp is read after the last '@', so "a@b@5" gives 5. A missing, empty or non-numeric
    // stamp gives 0, which is why a real stamp has to be above 0.
    const std::pair<QString, int> cases[] = {
        {"Thumbnail_ff:10:7@12", 12}, {"", 0},       {"Thumbnail_ff:10:7", 0}, {"a@b@5", 5},
        {"Thumbnail_1:2:3@x1", 0},    {"Thumbnail_1:2:3@", 0},
    };
    for (const auto& [key, stamp] : cases)
        EXPECT_EQ(ThumbnailKeyStamp(key), stamp) << key.toStdString();
}

// Keys are made on the GUI thread and a loading thread at once: no stamp
// may be handed out twice.
TEST(ThumbnailKey, StampsAreUniqueAcrossThreads)
{
    constexpr int perThread = 20000;
    std::vector<int> a(perThread), b(perThread);
    std::atomic<bool> go{false};
    auto run = [&](std::vector<int>& out) {
        // Both threads spin until the flag is set, so that they draw stamps at the same time.
        // Without this the first could finish before the second has started and the test would
        // prove little.
        while (!go.load())
            ;
        for (int& s : out)
            s = NextThumbnailStamp();
    };
    std::thread t1(run, std::ref(a)), t2(run, std::ref(b));
    go = true;
    t1.join();
    t2.join();
    // The vectors are read after both joins. The set drops duplicates, so any stamp handed out
    // twice, within a thread or across the two, leaves fewer than 40000 entries.
    std::set<int> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), size_t(2 * perThread));
}

// ---------------------------------------------------------------------------
// Selection: fields, flags, bounds

TEST(Selection, NewSelection)
{
    Selection s;
    EXPECT_EQ(s.GetId(), 0);
    // 10 is 2 + 8: Flag_BoundsEmpty and the bit that a completed Move clears. Reading the bounds
    // without a channel gives an empty rectangle and leaves the 2 set, as the last check shows.
    EXPECT_EQ(s.GetFlags(), 10u);
    EXPECT_EQ(s.objectName(), "Selection");
    EXPECT_STREQ(s.metaObject()->className(), "Ilvex::Document::Selection");
    EXPECT_TRUE(s.inherits("Ilvex::Document::Scriptable"));
    EXPECT_EQ(s.GetBounds(), IRect(0, 0, 0, 0));
    EXPECT_FALSE(s.GetChannel());
    EXPECT_EQ(s.GetFlags() & (Selection::Flag_BoundsEmpty | Selection::Flag_BoundsStale), 2u);
}

TEST(Selection, SetChannelDropsEmptyChannels)
{
    // A channel with either side zero counts as no channel, so later code need test just for null.
    // The bits 4 and 8 are set all the same, because the former bounds and placement no longer
    // hold.
    for (const ISize size : {ISize(0, 5), ISize(5, 0), ISize(0, 0)}) {
        Selection s;
        s.SetChannel(ChannelPtr(new DataChannel(size, DataStorage::ChannelType_UInt8)));
        EXPECT_FALSE(s.GetChannel());
        EXPECT_EQ(s.GetFlags() & 12u, 12u);
    }
    Selection s;
    // Emptiness is judged by size and not by content: an all-zero mask of 3 x 2 is kept.
    s.SetChannel(maskWith({3, 2}, {}));
    EXPECT_TRUE(s.GetChannel());
}

TEST(Selection, StateFlagAndInvalidate)
{
    Selection s;
    s.SetStateFlag(true);
    // The state flag is bit 1 and is independent of the cache bits: 10 becomes 11, and switching
    // it off later leaves them alone.
    EXPECT_EQ(s.GetFlags(), 11u);
    s.GetBounds();
    s.SetStateFlag(false);
    s.InvalidateChannel();
    EXPECT_EQ(s.GetFlags(), 2u | 4u | 8u);
}

TEST(Selection, SetPosition)
{
    struct Case {
        DPoint start;
        IPoint to;
        DPoint after;
        bool invalidated;
    };
    // SetPosition compares whole pixels. Offset 3.25 already lies at pixel 3, so its fraction
    // survives; 2.9 lies at pixel 2, so the whole offset is replaced, and y loses its fraction too
    // although its pixel was right. Negative offsets go by the floor, so -0.5 is at pixel -1 and
    // not at 0.
    const Case cases[] = {
        {{3.25, 4.5}, {3, 4}, {3.25, 4.5}, false},
        {{2.9, 4.5}, {3, 4}, {3, 4}, true},
        {{-0.5, 4}, {-1, 4}, {-0.5, 4}, false},
        {{-0.5, 4}, {0, 4}, {0, 4}, true},
    };
    for (const Case& c : cases) {
        Selection s;
        ASSERT_TRUE(s.Move(c.start, ISize(0, 0), 0));
        // Settles the bounds before the flags are noted, so that a change seen afterwards comes
        // from SetPosition.
        s.GetBounds();
        const unsigned before = s.GetFlags();
        const DPoint startOffset = s.GetOffset();
        s.SetPosition(c.to);
        if (c.invalidated) {
            EXPECT_EQ(s.GetOffset(), c.after);
            EXPECT_EQ(s.GetFlags(), before | 12u);
        } else {
            EXPECT_EQ(s.GetOffset(), startOffset);
            EXPECT_EQ(s.GetFlags(), before);
        }
    }
    CriticalLog log("lib.doc");
    Selection s;
    // One past the largest position: the call returns nothing, so the unchanged offset and the
    // logged message are the signs of the refusal.
    s.SetPosition(IPoint((1 << 30) + 1, 0));
    EXPECT_EQ(s.GetOffset(), DPoint(0, 0));
    EXPECT_EQ(CriticalLog::texts().size(), 1);
}

TEST(Selection, BoundsFollowTheChannelThroughTheFlags)
{
    Selection s;
    s.SetChannel(maskWith({200, 100}, {{{70, 10, 90, 40}, 9}}));
    // A new channel raises both bits, 2 and 4, and the first GetBounds scans the channel and
    // clears them.
    EXPECT_EQ(s.GetFlags() & 6u, 6u);
    EXPECT_EQ(s.GetBounds(), IRect(70, 10, 90, 40));
    EXPECT_EQ(s.GetFlags() & 6u, 0u);

    // Written through the write accessor: recomputed.
    DataChannel& ch = *s.GetChannelForWrite();
    const uint8_t v = 1;
    DataStorage::fillRect(ch, IRect(199, 99, 200, 100), &v);
    EXPECT_EQ(s.GetFlags() & 4u, 4u);
    // The old content from (70, 10) and the single new sample at (199, 99) together give a box
    // that ends at (200, 100), the right and bottom edges being exclusive.
    EXPECT_EQ(s.GetBounds(), IRect(70, 10, 200, 100));

    // A cached rectangle is returned as it stands until invalidated.
    s.SetBounds(IRect(1, 2, 3, 4), true);
    EXPECT_EQ(s.GetBounds(), IRect(1, 2, 3, 4));
    s.SetBounds(IRect(5, 6, 7, 8), false);
    EXPECT_EQ(s.GetBounds(), IRect(5, 6, 7, 8));
    s.InvalidateChannel();
    EXPECT_EQ(s.GetBounds(), IRect(70, 10, 200, 100));

    // An all-zero channel: empty bounds (the inverted rectangle of the scan).
    s.SetChannel(maskWith({200, 100}, {}));
    EXPECT_TRUE(s.GetBounds().isEmpty());
    // An all-zero channel has been scanned, so both bits are clear. Flag_BoundsEmpty therefore
    // does not tell whether the mask has content; the rectangle has to be asked.
    EXPECT_EQ(s.GetFlags() & 6u, 0u);
}

TEST(Selection, ClipRect)
{
    Selection s;
    s.SetChannel(maskWith({64, 64}, {{{10, 10, 50, 50}, 255}}));
    // Deferring keeps the channel and its offset as set here, so that ClipRect is tested with an
    // origin off the grid and with fractions.
    ASSERT_TRUE(s.Move(DPoint(100.5, 200.25), ISize(0, 0), Selection::Move_Defer));
    // Channel bounds (10, 10, 50, 50) at floor(offset) = (100, 200).
    struct Case {
        IRect rect;
        int result;
        IRect after;
    };
    // The content lies at (110, 210, 150, 250) in the document. Result 0 means the rectangle was
    // inside and is unchanged, 2 that it was cut, and 1 that nothing is left, in which case it is
    // set to zeros. Edges that merely touch do not overlap: a rectangle that starts at x 150 gives
    // 1.
    const Case cases[] = {
        {{110, 210, 150, 250}, 0, {110, 210, 150, 250}},
        {{120, 220, 130, 230}, 0, {120, 220, 130, 230}},
        {{100, 200, 130, 260}, 2, {110, 210, 130, 250}},
        {{149, 249, 400, 400}, 2, {149, 249, 150, 250}},
        {{150, 210, 160, 250}, 1, {0, 0, 0, 0}},
        {{0, 0, 110, 210}, 1, {0, 0, 0, 0}},
        {{120, 220, 120, 230}, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        IRect r = c.rect;
        EXPECT_EQ(s.ClipRect(r), c.result) << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(r, c.after);
    }
    // Without a channel there is nothing to overlap, so the answer is 1 and not an unclipped
    // rectangle.
    Selection empty;
    IRect r(0, 0, 10, 10);
    EXPECT_EQ(empty.ClipRect(r), 1);
    EXPECT_EQ(r, IRect(0, 0, 0, 0));
}

TEST(Selection, CopySharesTheMaskAndCopiesTheRest)
{
    Scriptable::ptr<Selection> a(new Selection);
    a->SetId(4);
    a->SetName("Sky");
    a->SetStateFlag(true);
    a->SetChannel(maskWith({30, 30}, {{{1, 1, 2, 2}, 3}}));
    a->SetThumbnail(QImage(20, 10, QImage::Format_ARGB32), "k");
    Scriptable::ptr<Selection> b = a;
    // Two pointers hold the object, so detach clones it and b gets the copy.
    b.detach();
    ASSERT_NE(a.get(), b.get());
    EXPECT_GT(b->serial(), a->serial());
    EXPECT_EQ(b->GetId(), 4);
    EXPECT_EQ(b->GetName(), "Sky");
    EXPECT_EQ(b->GetFlags(), a->GetFlags());
    // The copy points at the same mask, whose count rises to 2, so duplicating a selection does
    // not duplicate pixels. Code that writes to the mask has to reckon with the other holder.
    EXPECT_EQ(b->GetChannel().get(), a->GetChannel().get());
    EXPECT_EQ(a->GetChannel()->refCount(), 2);
    EXPECT_EQ(b->objectName(), "Selection");
    ASSERT_EQ(b->Thumbnails().size(), 1u);
    EXPECT_EQ(b->Thumbnails()[0].text("Thumbnail"), "k");
}

// ---------------------------------------------------------------------------
// Thumbnails

TEST(Selection, Thumbnails)
{
    Selection s;
    QImage out(3, 3, QImage::Format_RGB32);
    // A failed request also nulls the caller's image, so an old picture cannot be shown by
    // mistake.
    EXPECT_FALSE(s.GetThumbnail(out, -1));
    EXPECT_TRUE(out.isNull());

    QImage big(1000, 500, QImage::Format_RGB32);
    big.fill(Qt::red);
    s.SetThumbnail(big, "key@3");
    ASSERT_EQ(s.Thumbnails().size(), 1u);
    // Stored thumbnails are limited to 256 on the longer side with the proportions kept: 1000 x
    // 500 becomes 256 x 128. The key travels in the image's own text, so it has to survive the
    // scaling.
    EXPECT_EQ(s.Thumbnails()[0].size(), QSize(256, 128));
    EXPECT_EQ(s.Thumbnails()[0].text("Thumbnail"), "key@3");

    ASSERT_TRUE(s.GetThumbnail(out, -1));
    EXPECT_EQ(out.size(), QSize(256, 128));
    ASSERT_TRUE(s.GetThumbnail(out, 64));
    EXPECT_EQ(out.size(), QSize(64, 32));
    EXPECT_EQ(out.text("Thumbnail"), "key@3");
    // The reduction to 64 is added to the list, so the next request for that size can be answered
    // from it.
    ASSERT_EQ(s.Thumbnails().size(), 2u);
    const qint64 made = s.Thumbnails()[1].cacheKey();
    ASSERT_TRUE(s.GetThumbnail(out, 64));
    EXPECT_EQ(s.Thumbnails().size(), 2u);
    // Equal cache keys mean that the two QImages share their data: the second request returned the
    // stored image and did not scale again. A request for 256 matches the first entry and adds
    // nothing either.
    EXPECT_EQ(out.cacheKey(), made);
    ASSERT_TRUE(s.GetThumbnail(out, 256));
    EXPECT_EQ(s.Thumbnails().size(), 2u);

    // Small images are kept as they are; a null image with an empty key
    // clears the list.
    s.SetThumbnail(QImage(100, 50, QImage::Format_RGB32), "");
    EXPECT_EQ(s.Thumbnails().at(0).size(), QSize(100, 50));
    s.SetThumbnail(QImage(), "");
    EXPECT_TRUE(s.Thumbnails().empty());
}

// ---------------------------------------------------------------------------
// Move and Validate

struct MoveCase {
    const char* what;
    ISize channel;
    IRect content;
    // Given as a deferred move so that it sets the offset alone and leaves the channel as built,
    // which allows starting points that a finished placement would have changed.
    DPoint start; // deferred move before the tested one
    DPoint delta;
    unsigned flags;
    ISize canvas;
    ISize size;       // channel size after
    DPoint offset;    // offset after
    IRect bounds;     // cached bounds after
    // False when the channel already fits, so a move by nothing or by a fraction within the same
    // pixel must not copy any samples.
    bool replaced;    // a new channel object
};

TEST(Selection, MoveCases)
{
    using S = Selection;
    // In the row "clip with a fraction" offset -29.5 has floor -30, so content from 0 to 100 moves
    // to -30 to 70 and is cut to 0 to 70, while the fraction 0.5 stays in the offset. Whole-pixel
    // moves drop it: 5.5 becomes 5 and the offset ends at 0.
    const MoveCase cases[] = {
        {"left out of the document", {100, 100}, {0, 0, 10, 10}, {0, 0}, {-10, 0}, 0, {100, 100},
         {164, 100}, {-64, 0}, {54, 0, 64, 10}, true},
        {"fractional step inside", {100, 100}, {0, 0, 10, 10}, {0, 0}, {5.5, 0}, 0, {100, 100},
         {100, 100}, {0.5, 0}, {5, 0, 15, 10}, true},
        {"whole pixels", {100, 100}, {0, 0, 10, 10}, {0, 0}, {5.5, 0}, S::Move_WholePixels, {100, 100},
         {100, 100}, {0, 0}, {5, 0, 15, 10}, true},
        {"no change", {100, 100}, {20, 30, 40, 50}, {0, 0}, {0, 0}, 0, {100, 100},
         {100, 100}, {0, 0}, {20, 30, 40, 50}, false},
        {"a fraction alone keeps the channel", {100, 100}, {20, 30, 40, 50}, {0, 0}, {0.25, 0.75}, 0, {100, 100},
         {100, 100}, {0.25, 0.75}, {20, 30, 40, 50}, false},
        {"clip cuts content", {100, 100}, {0, 0, 100, 100}, {0, 0}, {-30, 0}, S::Move_Clip, {100, 100},
         {100, 100}, {0, 0}, {0, 0, 70, 100}, true},
        {"clip with a fraction", {100, 100}, {0, 0, 100, 100}, {0, 0}, {-29.5, 10.25}, S::Move_Clip, {100, 100},
         {100, 100}, {0.5, 0.25}, {0, 10, 70, 100}, true},
        // The channel shrinks back to the document once the content is in.
        {"back onto the document", {164, 100}, {54, 0, 64, 10}, {-64, 0}, {64, 0}, 0, {100, 100},
         {100, 100}, {0, 0}, {54, 0, 64, 10}, true},
        {"all zero: the whole channel is placed", {100, 100}, {0, 0, 0, 0}, {0, 0}, {-10, 0}, 0, {100, 100},
         {164, 100}, {-64, 0}, {54, 0, 54, 0}, true},
    };
    for (const MoveCase& c : cases) {
        Selection s;
        s.SetChannel(maskWith(c.channel, {{c.content, 200}}));
        ASSERT_TRUE(s.Move(c.start, c.canvas, Selection::Move_Defer));
        // Taken after the deferred start, so that the expected picture is built from the positions
        // that the tested move begins with.
        const auto before = documentPixels(*s.GetChannel(), s.GetOffset());
        const DataChannel* old = s.GetChannel().get();
        ASSERT_TRUE(s.Move(c.delta, c.canvas, c.flags)) << c.what;
        const DataChannel& ch = *s.GetChannel();
        EXPECT_EQ(ch.size(), c.size) << c.what;
        EXPECT_EQ(s.GetOffset(), c.offset) << c.what;
        EXPECT_EQ(s.GetBounds(), c.bounds) << c.what;
        // 14 covers the bits 2, 4 and 8: an immediate move leaves neither bounds nor placement to
        // be worked out later.
        EXPECT_EQ(s.GetFlags() & 14u, 0u) << c.what;
        EXPECT_EQ(&ch != old, c.replaced) << c.what;
        // Every pixel kept lies where the move put it.
        const DPoint o(c.start.x + c.delta.x, c.start.y + c.delta.y);
        // The shift is the difference of two floors and not the floor of the delta. From offset
        // 0.5 a step of 0.5 crosses into the next pixel, while from 0 the same step stays where it
        // is.
        const int dx = int(std::floor(o.x)) - int(std::floor(c.start.x));
        const int dy = int(std::floor(o.y)) - int(std::floor(c.start.y));
        std::map<std::pair<int, int>, uint8_t> expected;
        for (const auto& [p, v] : before) {
            const std::pair<int, int> q(p.first + dx, p.second + dy);
            // With clip, whatever lands outside the canvas is lost for good; without it the
            // channel grows, and pixels outside the document must survive.
            if (!(c.flags & S::Move_Clip) ||
                (q.first >= 0 && q.second >= 0 && q.first < c.canvas.width && q.second < c.canvas.height))
                expected[q] = v;
        }
        EXPECT_EQ(documentPixels(ch, s.GetOffset()), expected) << c.what;
    }
}

TEST(Selection, DeferredMoveIsPlacedByValidate)
{
    Selection s;
    s.SetChannel(maskWith({100, 100}, {{{0, 0, 10, 10}, 255}}));
    // Settles the new channel first, so that the stale placement seen below comes from the
    // deferred move.
    s.Validate(ISize(100, 100), 1, false);
    const DataChannel* old = s.GetChannel().get();
    ASSERT_TRUE(s.Move(DPoint(-10, 0), ISize(100, 100), Selection::Move_Defer));
    EXPECT_EQ(s.GetOffset(), DPoint(-10, 0));
    EXPECT_EQ(s.GetChannel().get(), old);
    EXPECT_TRUE(s.GetFlags() & Selection::Flag_PlacementStale);

    // The result is the one an immediate move gives: content at -10, channel origin at -64,
    // content at 54 within it. A series of deferred moves thus costs a single copy.
    ASSERT_TRUE(s.Validate(ISize(100, 100), 1, true));
    EXPECT_EQ(s.GetChannel()->size(), ISize(164, 100));
    EXPECT_EQ(s.GetOffset(), DPoint(-64, 0));
    EXPECT_EQ(s.GetBounds(), IRect(54, 0, 64, 10));
    EXPECT_FALSE(s.GetFlags() & Selection::Flag_PlacementStale);

    // Nothing stale: nothing happens.
    const DataChannel* placed = s.GetChannel().get();
    // The document size differs here, yet the channel stays, because with onlyIfStale just the
    // flag is looked at. A new document size alone does not trigger a placement this way.
    ASSERT_TRUE(s.Validate(ISize(300, 300), 1, true));
    EXPECT_EQ(s.GetChannel().get(), placed);
}

TEST(Selection, ValidateCoversTheDocumentAndLabelsThumbnails)
{
    Selection s;
    s.SetId(3);
    s.SetChannel(maskWith({100, 100}, {{{0, 0, 10, 10}, 255}}));
    s.SetThumbnail(QImage(300, 30, QImage::Format_RGB32), "");
    QImage small;
    s.GetThumbnail(small, 64);
    ASSERT_EQ(s.Thumbnails().size(), 2u);

    // With onlyIfStale the placement is done but thumbnails stay unlabelled.
    ASSERT_TRUE(s.Validate(ISize(300, 200), 0x2a, true));
    EXPECT_EQ(s.GetChannel()->size(), ISize(300, 200));
    EXPECT_EQ(s.GetBounds(), IRect(0, 0, 10, 10));
    EXPECT_TRUE(s.Thumbnails()[0].text("Thumbnail").isEmpty());

    ASSERT_TRUE(s.Validate(ISize(300, 200), 0x2a, false));
    const QString key = s.Thumbnails()[0].text("Thumbnail");
    // The key is built from the number passed to Validate, the selection's serial and its id, the
    // first two in hexadecimal. Both sizes get the same key, since they show the same content.
    EXPECT_TRUE(key.startsWith(QString("Thumbnail_2a:%1:3@").arg(s.serial(), 0, 16))) << key.toStdString();
    EXPECT_EQ(s.Thumbnails()[1].text("Thumbnail"), key);
    // A labelled thumbnail keeps its key.
    ASSERT_TRUE(s.Validate(ISize(300, 200), 0x2a, false));
    // The text is compared whole, stamp included, so a second Validate must not draw a new stamp
    // for a thumbnail that already has a key.
    EXPECT_EQ(s.Thumbnails()[0].text("Thumbnail"), key);
}

// Bounds that claim emptiness while the channel holds content (a stale
// cache set by a tool): the placement then takes the whole channel, and the
// copy must take it too, or the content would be lost.
TEST(Selection, MoveWithBoundsClaimedEmptyKeepsTheContent)
{
    Selection s;
    s.SetChannel(maskWith({100, 100}, {{{40, 40, 50, 50}, 255}}));
    // Marked as valid, so Move takes the rectangle without scanning the channel.
    s.SetBounds(IRect(0, 0, 0, 0), true);
    ASSERT_TRUE(s.Move(DPoint(-10, 0), ISize(100, 100), 0));
    const auto pixels = documentPixels(*s.GetChannel(), s.GetOffset());
    EXPECT_EQ(pixels.size(), 100u);
    // The map is ordered by x and then y, so its first key is the top pixel of the leftmost
    // column: 40 - 10 = 30, at height 40. Together with the count of 100 this shows that the whole
    // square came along.
    EXPECT_EQ(pixels.begin()->first, std::make_pair(30, 40));
}

TEST(Selection, MoveWithoutChannel)
{
    Selection s;
    // With nothing to place, the offset is simply added up: it is not brought to the grid and no
    // placement is left pending.
    ASSERT_TRUE(s.Move(DPoint(2.5, -3), ISize(100, 100), 0));
    EXPECT_EQ(s.GetOffset(), DPoint(2.5, -3));
    EXPECT_FALSE(s.GetFlags() & Selection::Flag_PlacementStale);
    EXPECT_FALSE(s.GetChannel());
}

TEST(Selection, RefusedMovesKeepTheSelection)
{
    const double big = MaxPositionMagnitude;
    struct Case {
        const char* what;
        DPoint delta;
        unsigned flags;
    };
    // Positions are checked for deferred moves too, so the stored offset stays within the limit.
    // The last two rows have valid positions but would need a channel longer than 2^20 to reach
    // the content and the document together.
    const Case cases[] = {
        {"NaN", {kNaN, 0}, 0},
        {"infinite, deferred", {0, kInf}, Selection::Move_Defer},
        {"beyond 2^30", {big + 1, 0}, 0},
        {"beyond 2^30, whole pixels", {0, -big - 2}, Selection::Move_WholePixels},
        {"a channel side beyond 2^20", {double(MaxPlacedSide), 0}, 0},
        {"far left", {-double(MaxPlacedSide), 0}, 0},
    };
    for (const Case& c : cases) {
        CriticalLog log("lib.doc");
        Selection s;
        s.SetChannel(maskWith({100, 100}, {{{0, 0, 10, 10}, 255}}));
        // Gives the selection an offset of its own, so that "unchanged" cannot be mistaken for
        // "reset to zero".
        ASSERT_TRUE(s.Move(DPoint(0.5, 0), ISize(100, 100), 0));
        const DataChannel* old = s.GetChannel().get();
        const unsigned flags = s.GetFlags();
        EXPECT_FALSE(s.Move(c.delta, ISize(100, 100), c.flags)) << c.what;
        EXPECT_EQ(s.GetOffset(), DPoint(0.5, 0)) << c.what;
        EXPECT_EQ(s.GetChannel().get(), old) << c.what;
        EXPECT_EQ(s.GetFlags(), flags) << c.what;
        EXPECT_EQ(CriticalLog::texts().size(), 1) << c.what;
    }

    // A deferred move of a size that cannot be placed: Validate refuses and
    // the placement stays stale.
    CriticalLog log("lib.doc");
    Selection s;
    s.SetChannel(maskWith({100, 100}, {{{0, 0, 10, 10}, 255}}));
    // Deferring checks the position but not the channel size, so this succeeds and the failure
    // comes later. A caller that defers has to look at the result of Validate as well.
    ASSERT_TRUE(s.Move(DPoint(double(MaxPlacedSide), 0), ISize(100, 100), Selection::Move_Defer));
    const DataChannel* old = s.GetChannel().get();
    EXPECT_FALSE(s.Validate(ISize(100, 100), 1, true));
    EXPECT_EQ(s.GetChannel().get(), old);
    EXPECT_TRUE(s.GetFlags() & Selection::Flag_PlacementStale);
    EXPECT_EQ(CriticalLog::texts().size(), 1);
}

// Random masks moved around: after every move the pixels keep their
// document positions (cut to the canvas with clip), the origin sits on the
// tile grid, the channel covers the document and the cached bounds are the
// channel's content.
TEST(Selection, RandomMovesKeepContentInPlace)
{
    // Five moves in a row on one selection, so that an error in the offset, the fraction or the
    // cached box left by one move shows in the next.
    std::mt19937 rng(4242u);
    const auto pick = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    for (int iter = 0; iter < 300; ++iter) {
        const ISize canvas = rng() % 8 == 0 ? ISize(0, 0) : ISize(pick(1, 200), pick(1, 200));
        const ISize size(pick(1, 150), pick(1, 150));
        std::vector<std::pair<IRect, uint8_t>> fills;
        for (int k = pick(0, 3); k > 0; --k) {
            const int l = pick(0, size.width - 1), t = pick(0, size.height - 1);
            fills.push_back({IRect(l, t, pick(l + 1, size.width), pick(t + 1, size.height)), uint8_t(pick(1, 255))});
        }
        Selection s;
        s.SetChannel(maskWith(size, fills));
        // Puts the channel at a position off the grid, which the first move has to bring onto it.
        s.SetPosition(IPoint(pick(-100, 100), pick(-100, 100)));
        // After a clip the cached box is the cut content rectangle, which
        // covers what is left without being tight; later moves carry it.
        bool exact = true;
        for (int step = 0; step < 5; ++step) {
            // Steps in sixteenths of a pixel are exact in binary, so the sums and their floors
            // below match those of the code under test without rounding error.
            const DPoint delta(pick(-3000, 3000) / 16.0, pick(-3000, 3000) / 16.0);
            const unsigned flags = (rng() % 3 == 0 ? Selection::Move_WholePixels : 0u) |
                                   (rng() % 5 == 0 ? Selection::Move_Clip : 0u);
            const auto before = documentPixels(*s.GetChannel(), s.GetOffset());
            const DPoint old = s.GetOffset();
            ASSERT_TRUE(s.Move(delta, canvas, flags));
            // Tested before the channel is dereferenced. The loop ends here, since there are no
            // pixels left to follow.
            if (!s.GetChannel()) {
                // Clipped onto an empty canvas: nothing is left.
                ASSERT_TRUE(canvas.isEmpty() && (flags & Selection::Move_Clip));
                break;
            }
            // Holds for whole-pixel moves too, since dropping the fraction of the new offset
            // leaves its floor as it was.
            const int dx = int(std::floor(old.x + delta.x) - std::floor(old.x));
            const int dy = int(std::floor(old.y + delta.y) - std::floor(old.y));
            std::map<std::pair<int, int>, uint8_t> expected;
            for (const auto& [p, v] : before) {
                const std::pair<int, int> q(p.first + dx, p.second + dy);
                if (!(flags & Selection::Move_Clip) ||
                    (q.first >= 0 && q.second >= 0 && q.first < canvas.width && q.second < canvas.height))
                    expected[q] = v;
            }
            const DataChannel& ch = *s.GetChannel();
            ASSERT_EQ(documentPixels(ch, s.GetOffset()), expected) << iter << "/" << step;
            const double fx = std::floor(s.GetOffset().x), fy = std::floor(s.GetOffset().y);
            // Clipped moves pass this as well, because they put the origin at 0. The test for
            // covering the canvas is skipped when there is no canvas.
            ASSERT_EQ(std::fmod(fx, 64.0), 0.0) << iter << "/" << step;
            ASSERT_EQ(std::fmod(fy, 64.0), 0.0) << iter << "/" << step;
            if (!canvas.isEmpty()) {
                ASSERT_LE(fx, 0.0);
                ASSERT_LE(fy, 0.0);
                ASSERT_GE(fx + ch.width(), canvas.width);
                ASSERT_GE(fy + ch.height(), canvas.height);
            }
            const IRect truth = DataStorage::channelContentBounds(ch, IRect(0, 0, ch.width(), ch.height()));
            const IRect cached = s.GetBounds();
            // Once a clip has happened this stays false for the rest of the moves. Take squares at
            // (0, 0, 10, 10) and (50, 50, 60, 60) moved left by 20 with clip: the cached box
            // becomes (0, 0, 40, 60), while the one square left fills (30, 50, 40, 60).
            exact = exact && !(flags & Selection::Move_Clip);
            if (!exact) {
                if (!truth.isEmpty()) {
                    // A box that is too large costs time, but one that is too small would lose
                    // pixels at the next copy, so containing the content is the condition that may
                    // not be broken.
                    ASSERT_TRUE(cached.contains(truth));
                }
            } else if (truth.isEmpty()) {
                ASSERT_TRUE(cached.isEmpty());
            } else {
                ASSERT_EQ(cached, truth) << iter << "/" << step;
            }
        }
    }
}

} // namespace
