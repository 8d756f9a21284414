// Outline of an 8-bit mask: border segments, joined polylines moved onto the
// border pixels, and their simplification. Hand-made cases with their exact
// results; on random masks the segments are checked against the unit pixel
// edges of a plain scan, the polylines for closure and straightness, their
// count against OpenCV's contours, and the simplification against the
// distance it promises.

#include "DataStorageTestSupport.h"

#include "datastorage/outline/MaskOutline.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

using namespace DataStorageTest;

// Pixels lie row after row without padding, so a row is w bytes long. at() and rect() do no bounds
// check: a rectangle passed to rect() must already lie within the mask. Its right and bottom edges
// are exclusive.
struct Mask {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> v;

    Mask(int w_, int h_, uint8_t fill = 0) : w(w_), h(h_), v(size_t(w_) * size_t(h_), fill) {}
    uint8_t& at(int x, int y) { return v[size_t(y) * size_t(w) + size_t(x)]; }
    uint8_t at(int x, int y) const { return v[size_t(y) * size_t(w) + size_t(x)]; }
    void rect(int l, int t, int r, int b, uint8_t val)
    {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                at(x, y) = val;
    }
};

DataChannel toChannel(const Mask& m)
{
    DataChannel ch(ISize(m.w, m.h), U8);
    // The last argument is the length of a source row in bytes, which equals the width because the
    // mask has one byte per pixel and no padding.
    setData(ch, IRect(0, 0, m.w, m.h), m.v.data(), unsigned(m.w));
    return ch;
}

// Pixels beyond the mask count as outside, so a block at the mask's edge still has a border there.
// The coordinate tests come first because at() must not be reached with an index out of range. The
// compare is strict: with thr 127 the value 128 is the lowest inside.
bool inside(const Mask& m, int x, int y, int thr)
{
    return x >= 0 && y >= 0 && x < m.w && y < m.h && m.at(x, y) > uint8_t(thr);
}

// The polylines of a list as vectors of points (headers dropped).
std::vector<std::vector<OutlinePoint>> polylinesOf(const OutlinePolylines& list)
{
    std::vector<std::vector<OutlinePoint>> out;
    size_t h = 0;
    while (h < list.size()) {
        EXPECT_EQ(list[h].x, OutlineHeaderX);
        EXPECT_EQ(list[h].kind, OutlineHeaderKind);
        // A header's y is the index just past its polyline's last point, which is where the next
        // header stands. With y = 5 in the header at index 0, the points are entries 1 to 4 and
        // the next header would be entry 5.
        const size_t end = size_t(list[h].y);
        EXPECT_GT(end, h);
        EXPECT_LE(end, list.size());
        // The EXPECT lines above record a failure but do not stop. Without this break an end at or
        // before h could loop forever, and one past the list would build a range out of bounds.
        if (end <= h || end > list.size())
            break;
        out.emplace_back(list.begin() + std::ptrdiff_t(h + 1), list.begin() + std::ptrdiff_t(end));
        h = end;
    }
    return out;
}

struct Traced {
    OutlineSegments segs;
    OutlinePolylines lines;
    int count = 0;
};

Traced trace(const Mask& m, const IRect& r, int thr = 127)
{
    Traced t;
    const DataChannel ch = toChannel(m);
    traceChannelOutline(ch, r, thr, t.segs);
    // Joining sets the used mark in the segments it is given. It works on a copy so that segs
    // stays as the tracer delivered it and tests can examine the clear marks or join again.
    OutlineSegments copy = t.segs;
    t.count = joinOutlineSegments(copy, t.lines);
    return t;
}

using P = std::tuple<int, int, int>; // x, y, kind

// As tuples, the points compare in one EXPECT_EQ with their kind included, which matters where
// several points share one pixel.
std::vector<P> pointsOf(const std::vector<OutlinePoint>& pl)
{
    std::vector<P> out;
    for (const OutlinePoint& p : pl)
        out.emplace_back(p.x, p.y, p.kind);
    return out;
}

// ---------------------------------------------------------------------------
// Hand-made cases

struct OutlineCase {
    const char* name;
    int w, h;
    // Blocks are drawn before holes, so a hole cuts into any block it overlaps.
    std::vector<IRect> blocks;    // set to 255
    std::vector<IRect> holes;     // then set to 0
    int segments;                 // -1: not checked
    int polylines;
    // An empty list skips the comparison of points; the counts are still checked.
    std::vector<std::vector<std::pair<int, int>>> points; // exact points per polyline when given
};

TEST(MaskOutline, HandMadeCases)
{
    // Expected points are inside pixels, not pixel corners, so the full 70 x 70 mask ends at 69. A
    // single pixel gives five equal points, one for each of its four segments plus the closing
    // one. The hole and the ring have four outer and four inner segments; for the ring, eight also
    // means that a side crossing a tile boundary comes out as one segment.
    const std::vector<OutlineCase> cases = {
        {"empty", 70, 70, {}, {}, 0, 0, {}},
        {"full", 70, 70, {IRect(0, 0, 70, 70)}, {}, 4, 1, {{{0, 0}, {69, 0}, {69, 69}, {0, 69}, {0, 0}}}},
        {"single pixel", 16, 16, {IRect(5, 7, 6, 8)}, {}, 4, 1, {{{5, 7}, {5, 7}, {5, 7}, {5, 7}, {5, 7}}}},
        {"2x2 block", 16, 16, {IRect(3, 4, 5, 6)}, {}, 4, 1, {{{3, 4}, {4, 4}, {4, 5}, {3, 5}, {3, 4}}}},
        // The walk at the shared corner takes the lowest-numbered free segment,
        // which stays on the first pixel: two polylines.
        {"corner touch", 8, 8, {IRect(2, 2, 3, 3), IRect(3, 3, 4, 4)}, {}, 8, 2,
         {{{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}, {{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}}},
        {"hole", 10, 10, {IRect(1, 1, 6, 6)}, {IRect(3, 3, 4, 4)}, 8, 2, {}},
        // A one-pixel ring across the boundary of the first tile column and row.
        {"ring", 130, 130, {IRect(60, 58, 70, 69)}, {IRect(61, 59, 69, 68)}, 8, 2, {}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The background is 127, the highest value that still counts as outside at the threshold
        // of 127 used here. A compare that let equal values in would turn the whole mask inside.
        Mask m(c.w, c.h, 127);
        for (const IRect& b : c.blocks)
            m.rect(b.left, b.top, b.right, b.bottom, 255);
        for (const IRect& b : c.holes)
            m.rect(b.left, b.top, b.right, b.bottom, 0);
        const Traced t = trace(m, IRect(0, 0, c.w, c.h));
        if (c.segments >= 0) {
            EXPECT_EQ(int(t.segs.size()), c.segments);
        }
        EXPECT_EQ(t.count, c.polylines);
        const auto pls = polylinesOf(t.lines);
        // This must stop the test on a mismatch, because the loop below indexes pls by the number
        // of expected polylines.
        ASSERT_EQ(int(pls.size()), c.polylines);
        for (size_t i = 0; i < c.points.size(); ++i) {
            std::vector<std::pair<int, int>> got;
            for (const OutlinePoint& p : pls[i])
                got.emplace_back(p.x, p.y);
            EXPECT_EQ(got, c.points[i]) << "polyline " << i;
        }
        // Every point of a polyline is an inside pixel on the border.
        for (const auto& pl : pls)
            for (const OutlinePoint& p : pl)
                EXPECT_TRUE(inside(m, p.x, p.y, 127)) << p.x << "," << p.y;
        if (c.polylines == 0) {
            EXPECT_TRUE(t.lines.empty());
        }
    }
}

TEST(MaskOutline, SinglePixelSegmentsAndKinds)
{
    Mask m(16, 16);
    m.at(5, 7) = 128;
    const Traced t = trace(m, IRect(0, 0, 16, 16));
    ASSERT_EQ(t.segs.size(), 4u);
    // Segments use corner coordinates: pixel (5, 7) spans the corners (5, 7) to (6, 8). The kind
    // tells on which side the inside pixel lies: 0 has it to the right of a vertical edge, 1 to
    // the left, 2 below a horizontal edge and 3 above. The order of the list is part of the
    // expectation.
    const std::vector<std::tuple<int, int, int, int, int>> want = {
        {5, 7, 6, 7, 2}, {5, 7, 5, 8, 0}, {6, 7, 6, 8, 1}, {5, 8, 6, 8, 3}};
    for (size_t i = 0; i < 4; ++i) {
        const OutlineSegment& s = t.segs[i];
        EXPECT_EQ(std::make_tuple(s.x0, s.y0, s.x1, s.y1, s.kind), want[i]) << i;
    }
    const auto pls = polylinesOf(t.lines);
    ASSERT_EQ(pls.size(), 1u);
    // The walk goes along the top, right, bottom and left edges, each point carrying the kind of
    // its segment. The closing point repeats the kind of the last segment, so the final two points
    // are identical.
    EXPECT_EQ(pointsOf(pls[0]), (std::vector<P>{{5, 7, 2}, {5, 7, 1}, {5, 7, 3}, {5, 7, 0}, {5, 7, 0}}));
    // The used marks stay set after joining; tracing hands them over clear.
    OutlineSegments segs = t.segs;
    OutlinePolylines lines;
    joinOutlineSegments(segs, lines);
    for (const OutlineSegment& s : segs)
        EXPECT_TRUE(s.kind & OutlineSegmentUsed);
}

// The three pixels do not touch, so the count equals the number of values above the threshold: 128
// and 255 pass 127, only 255 passes 128, nothing passes 255. At threshold 0 all three pass and the
// zero background stays out. A signed compare would see 128 and 255 as negative.
TEST(MaskOutline, ThresholdIsAnUnsignedByteCompare)
{
    Mask m(8, 8);
    m.at(1, 1) = 127;
    m.at(3, 3) = 128;
    m.at(5, 5) = 255;
    EXPECT_EQ(trace(m, IRect(0, 0, 8, 8), 127).count, 2);
    EXPECT_EQ(trace(m, IRect(0, 0, 8, 8), 128).count, 1);
    EXPECT_EQ(trace(m, IRect(0, 0, 8, 8), 255).count, 0);
    EXPECT_EQ(trace(m, IRect(0, 0, 8, 8), 0).count, 3);
}

TEST(MaskOutline, SimplificationOfHandMadeCases)
{
    {
        SCOPED_TRACE("2x2 block");
        Mask m(16, 16);
        m.rect(3, 4, 5, 6, 255);
        const Traced t = trace(m, IRect(0, 0, 16, 16));
        OutlinePolylines s;
        EXPECT_EQ(simplifyOutlines(s, t.lines, 0), 1);
        const auto pls = polylinesOf(s);
        ASSERT_EQ(pls.size(), 1u);
        // Start and end coincide, so a point is near only within distance 1. (4, 5) is at squared
        // distance 2 and is kept, which splits the outline into two chords. For (4, 4) against the
        // chord (3, 4) to (4, 5) the cross product is 1 and the rounded length is 1, so it is
        // dropped; (3, 5) goes the same way on the way back.
        EXPECT_EQ(pointsOf(pls[0]), (std::vector<P>{{3, 4, 2}, {4, 5, 3}, {3, 4, 0}}));
    }
    {
        SCOPED_TRACE("straight within a pixel");
        // The chord from (0, 0) to (20, 1) has a rounded length of 20. The cross products are -15
        // for (5, 1) and 10 for (10, 0), both within 20 in magnitude, so only the ends remain.
        OutlinePolylines src = {{OutlineHeaderX, 5, OutlineHeaderKind}, {0, 0, 2}, {5, 1, 2}, {10, 0, 2}, {20, 1, 2}};
        OutlinePolylines s;
        EXPECT_EQ(simplifyOutlines(s, src, 1), 1);
        EXPECT_EQ(pointsOf(polylinesOf(s).at(0)), (std::vector<P>{{0, 0, 2}, {20, 1, 2}}));
    }
    {
        SCOPED_TRACE("one-point polylines are dropped, empty source");
        OutlinePolylines src = {{OutlineHeaderX, 2, OutlineHeaderKind}, {3, 3, 0}};
        OutlinePolylines s;
        EXPECT_EQ(simplifyOutlines(s, src, -1), 0);
        EXPECT_TRUE(s.empty());
        EXPECT_EQ(simplifyOutlines(s, OutlinePolylines{}, 0), 0);
    }
}

// Borders longer than about 46,000 pixels overflow 32-bit squares and cross
// products; the chord test must still see a point far off the chord.
TEST(MaskOutline, SimplificationOfLongBordersComputesIn64Bits)
{
    // The cross product of the middle point is -100000 * 42950 = -4295000000. Its low 32 bits read
    // as -32704, which is less in magnitude than the chord length of 100000, so a wrapped product
    // would wrongly drop the point.
    OutlinePolylines src = {{OutlineHeaderX, 4, OutlineHeaderKind}, {0, 0, 2}, {60000, 42950, 2}, {100000, 0, 2}};
    OutlinePolylines s;
    EXPECT_EQ(simplifyOutlines(s, src, 1), 1);
    EXPECT_EQ(polylinesOf(s).at(0).size(), 3u);
    // Here the cross product is -100000, exactly the chord length in magnitude. The limit is
    // inclusive, so the point is dropped.
    OutlinePolylines flat = {{OutlineHeaderX, 4, OutlineHeaderKind}, {0, 0, 2}, {60000, 1, 2}, {100000, 0, 2}};
    EXPECT_EQ(simplifyOutlines(s, flat, 1), 1);
    EXPECT_EQ(polylinesOf(s).at(0).size(), 2u);
}

// ---------------------------------------------------------------------------
// Random masks against a plain scan

using Edge = std::tuple<int, int, int, int>; // x, y, horizontal, kind

// Tests each unit edge on its own by comparing the two pixels it separates. The pixels are read
// from the whole mask, not just the rectangle, so a rectangle that cuts through a block creates no
// border along the cut.
std::map<Edge, int> naiveEdges(const Mask& m, const IRect& rect, int thr)
{
    std::map<Edge, int> e;
    const IRect r = rect.clippedTo(m.w, m.h);
    // The inclusive loop ends below would still visit one line of edges in a rectangle of zero
    // width or height.
    if (r.isEmpty())
        return e;
    // Edges lie between rows y - 1 and y, so there is one more line of them than rows, and the
    // bottom is included. The vertical scan includes the right side for the same reason.
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const bool a = inside(m, x, y - 1, thr), b = inside(m, x, y, thr);
            if (a != b)
                e[{x, y, 1, b ? 2 : 3}] = 1;
        }
    for (int x = r.left; x <= r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y) {
            const bool a = inside(m, x - 1, y, thr), b = inside(m, x, y, thr);
            if (a != b)
                e[{x, y, 0, b ? 0 : 1}] = 1;
        }
    return e;
}

// Cuts segments into edges of length one and counts how often each is covered, in the same keys as
// naiveEdges. A segment from (5, 7) to (8, 7) gives the edges at x = 5, 6 and 7. Segments of
// length zero add no edge. The used marks must still be clear, so this has to run before the
// segments are joined.
std::map<Edge, int> unitEdges(const OutlineSegments& segs)
{
    std::map<Edge, int> e;
    for (const OutlineSegment& s : segs) {
        EXPECT_EQ(s.kind & OutlineSegmentUsed, 0);
        if (s.y0 == s.y1 && s.x0 != s.x1) {
            EXPECT_LT(s.x0, s.x1);
            EXPECT_TRUE(s.kind == 2 || s.kind == 3);
            for (int x = s.x0; x < s.x1; ++x)
                ++e[{x, s.y0, 1, s.kind}];
        } else if (s.x0 == s.x1 && s.y0 != s.y1) {
            EXPECT_LT(s.y0, s.y1);
            EXPECT_TRUE(s.kind == 0 || s.kind == 1);
            for (int y = s.y0; y < s.y1; ++y)
                ++e[{s.x0, y, 0, s.kind}];
        } else {
            // A vertical segment of length zero joins two horizontal ones.
            EXPECT_TRUE(s.x0 == s.x1 && s.y0 == s.y1);
            EXPECT_TRUE(s.kind == 2 || s.kind == 3);
        }
    }
    return e;
}

// A random mask: pixels of random values, blocks of random size, and some
// whole tiles of one value so that uniform tiles occur.
Mask randomMask(std::mt19937& rng, int w, int h, int blocks, bool noise)
{
    Mask m(w, h);
    std::uniform_int_distribution<int> val(0, 255);
    if (noise)
        for (uint8_t& v : m.v)
            v = uint8_t(val(rng));
    for (int i = 0; i < blocks; ++i) {
        const int x0 = int(rng() % unsigned(w)), y0 = int(rng() % unsigned(h));
        // Sizes run from 1 to 20 and are clipped to the mask, so a block is never empty and always
        // meets the precondition of Mask::rect.
        const int x1 = std::min(w, x0 + 1 + int(rng() % 20u)), y1 = std::min(h, y0 + 1 + int(rng() % 20u));
        // Later blocks overwrite earlier ones, so blocks of 0 cut holes and notches into those of
        // 255.
        m.rect(x0, y0, x1, y1, rng() % 2 ? 255 : 0);
    }
    return m;
}

DataChannel channelWithUniformTiles(const Mask& m, Mask& flat)
{
    // Whole tiles of 255, 128, 127 and 0 where the mask covers them.
    flat = m;
    // 128 and 127 lie on either side of the usual threshold of 127. The values are handed out in
    // turn to every other tile in a checkerboard, so uniform tiles border on mixed ones. Tiles
    // that reach past the mask are left alone.
    const uint8_t vals[] = {255, 128, 127, 0};
    int k = 0;
    for (int ty = 0; ty * TileSize + TileSize <= m.h; ++ty)
        for (int tx = 0; tx * TileSize + TileSize <= m.w; ++tx) {
            if ((tx + ty) % 2)
                continue;
            flat.rect(tx * TileSize, ty * TileSize, tx * TileSize + TileSize, ty * TileSize + TileSize, vals[k++ % 4]);
        }
    // The channel starts from the unchanged mask, and the chosen tiles are then set through
    // setTileValue rather than written as pixels. Afterwards its content equals flat, which the
    // caller must use for the plain scan in place of m.
    DataChannel ch = toChannel(m);
    for (int ty = 0; ty * TileSize + TileSize <= m.h; ++ty)
        for (int tx = 0; tx * TileSize + TileSize <= m.w; ++tx) {
            const uint8_t v = flat.at(tx * TileSize, ty * TileSize);
            if ((tx + ty) % 2 == 0)
                ch.setTileValue(ty * ch.tilesX() + tx, &v);
        }
    return ch;
}

void checkAgainstNaive(const Mask& m, const DataChannel& ch, const IRect& rect, int thr)
{
    OutlineSegments segs;
    traceChannelOutline(ch, rect, thr, segs);
    const auto got = unitEdges(segs);
    const auto want = naiveEdges(m, rect, thr);
    for (const auto& [e, n] : got)
        EXPECT_EQ(n, 1) << "edge " << std::get<0>(e) << "," << std::get<1>(e) << " h" << std::get<2>(e) << " covered " << n << " times";
    // Equal sizes together with the loop below, which finds every wanted edge in got, prove that
    // the two sets are the same, with no extra edges.
    EXPECT_EQ(got.size(), want.size());
    for (const auto& [e, n] : want)
        EXPECT_TRUE(got.count(e)) << "missing edge " << std::get<0>(e) << "," << std::get<1>(e) << " h" << std::get<2>(e)
                                  << " kind " << std::get<3>(e);

    // Joining uses every segment exactly once: one point per segment plus
    // the closing point of each polyline.
    OutlinePolylines lines;
    const int count = joinOutlineSegments(segs, lines);
    const auto pls = polylinesOf(lines);
    ASSERT_EQ(int(pls.size()), count);
    size_t points = 0;
    for (const auto& pl : pls)
        points += pl.size();
    // A lone pixel has 4 segments and 1 polyline, hence 5 points. Segments of length zero count
    // here too, although they cover no edge.
    EXPECT_EQ(points, segs.size() + size_t(count));
}

struct RandomCase {
    const char* name;
    int w, h;
    IRect rect;
    bool uniformTiles;
};

TEST(MaskOutline, SegmentsCoverEachBorderEdgeOnce)
{
    const std::vector<RandomCase> cases = {
        {"1x1", 1, 1, IRect(0, 0, 1, 1), false},
        {"1xN", 1, 77, IRect(0, 0, 1, 77), false},
        {"Nx1", 77, 1, IRect(0, 0, 77, 1), false},
        {"130x67", 130, 67, IRect(0, 0, 130, 67), false},
        {"200x150 bands", 200, 150, IRect(0, 0, 200, 150), false},
        {"200x150 uniform tiles", 200, 150, IRect(0, 0, 200, 150), true},
        {"sub-rectangle", 200, 150, IRect(13, 50, 171, 131), true},
        {"sub-rectangle on tile edges", 200, 150, IRect(64, 63, 129, 128), false},
        {"rect beyond the channel", 130, 67, IRect(-5, -9, 300, 300), false},
        {"rect outside the channel", 130, 67, IRect(140, 0, 300, 300), false},
    };
    // One seeded generator runs through all cases, so results repeat from run to run, but adding
    // or reordering a case changes the masks of those after it.
    std::mt19937 rng(33);
    for (const RandomCase& c : cases)
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
            const bool noise = round % 2 == 0;
            const Mask m0 = randomMask(rng, c.w, c.h, 40, noise);
            Mask m = m0;
            // With uniform tiles, m is rewritten to match the channel; otherwise it stays equal to
            // m0. Either way the scan and the tracer see the same pixels.
            const DataChannel ch = c.uniformTiles ? channelWithUniformTiles(m0, m) : toChannel(m0);
            const int thr = round < 4 ? 127 : int(rng() % 256u);
            checkAgainstNaive(m, ch, c.rect, thr);
        }
}

// Sets pixels until no 2 x 2 window holds two inside pixels on one diagonal
// only, so that 4- and 8-connectivity agree.
void removeDiagonalTouches(Mask& m)
{
    // Filling a pixel can create a new diagonal touch in a window already passed, so passes repeat
    // until one changes nothing. Pixels are only ever turned inside, never outside, so the loop
    // must end.
    bool changed = true;
    while (changed) {
        changed = false;
        for (int y = 0; y + 1 < m.h; ++y)
            for (int x = 0; x + 1 < m.w; ++x) {
                const bool a = m.at(x, y) > 127, b = m.at(x + 1, y) > 127, c = m.at(x, y + 1) > 127,
                           d = m.at(x + 1, y + 1) > 127;
                if (a == d && b == c && a != b) {
                    if (!a)
                        m.at(x, y) = 255;
                    else
                        m.at(x + 1, y) = 255;
                    changed = true;
                }
            }
    }
}

int openCvContours(const Mask& m)
{
    // The margin of one zero pixel on each side puts background around blocks that touch the
    // mask's edge.
    cv::Mat img(m.h + 2, m.w + 2, CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            img.at<uint8_t>(y + 1, x + 1) = m.at(x, y) > 127 ? 255 : 0;
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    // This mode returns the borders of holes as well as outer ones, matching the polylines, which
    // also include both. OpenCV follows inside pixels across corners, whereas the tracer keeps two
    // pixels that touch at a corner as two polylines, so the counts are comparable only without
    // such touches.
    cv::findContours(img, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE);
    return int(contours.size());
}

// Within a pixel of the chord: for a closed stretch every point near the start,
// otherwise |cross| <= rounded chord length.
bool nearChord(const OutlinePoint& f, const OutlinePoint& l, const OutlinePoint& p)
{
    // A chord of length zero has no direction, and the cross product would be 0 for every point,
    // so distance from the start is used instead. A diagonal neighbour, at squared distance 2, is
    // already too far.
    if (f.x == l.x && f.y == l.y) {
        const int64_t dx = int64_t(p.x) - f.x, dy = int64_t(p.y) - f.y;
        return dx * dx + dy * dy <= 1;
    }
    const int64_t dx = int64_t(l.x) - f.x, dy = int64_t(l.y) - f.y;
    // The cross product divided by the length is the distance from the chord's line, so comparing
    // it with the length allows about one pixel. The length is rounded to an integer: 1.41 for a
    // diagonal step becomes 1.
    const int64_t len = int64_t(std::floor(std::hypot(double(dx), double(dy)) + 0.5));
    const int64_t cross = dx * (int64_t(f.y) - p.y) + (int64_t(p.x) - f.x) * dy;
    return std::llabs(cross) <= len;
}

// The kind has to match as well, since successive points often share a pixel and differ only in
// kind.
bool samePoint(const OutlinePoint& a, const OutlinePoint& b)
{
    return a.x == b.x && a.y == b.y && a.kind == b.kind;
}

TEST(MaskOutline, PolylinesAgainstOpenCvAndTheirSimplification)
{
    std::mt19937 rng(7);
    const std::vector<std::pair<int, int>> sizes = {{1, 1}, {1, 40}, {130, 67}, {200, 150}, {64, 64}};
    for (const auto& [w, h] : sizes)
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " round " + std::to_string(round));
            Mask m = randomMask(rng, w, h, 30 + round * 10, false);
            if (round == 7)
                m.rect(0, 0, w, h, 255);
            // Rounds 2 and 5 keep their corner touches and skip the checks that depend on there
            // being none.
            const bool diagonals = round % 3 == 2;
            if (!diagonals)
                removeDiagonalTouches(m);
            const Traced t = trace(m, IRect(0, 0, w, h));
            const auto pls = polylinesOf(t.lines);
            ASSERT_EQ(int(pls.size()), t.count);
            if (!diagonals) {
                EXPECT_EQ(t.count, openCvContours(m));
            }
            for (const auto& pl : pls) {
                ASSERT_GE(pl.size(), 2u);
                // Closed: the walk ends where it started, which after the
                // move onto the border pixels is at most a diagonal step away.
                EXPECT_LE(std::abs(pl.front().x - pl.back().x), 1);
                EXPECT_LE(std::abs(pl.front().y - pl.back().y), 1);
                for (const OutlinePoint& p : pl)
                    EXPECT_TRUE(inside(m, p.x, p.y, 127)) << p.x << "," << p.y;
                if (!diagonals) {
                    for (size_t k = 0; k + 1 < pl.size(); ++k) {
                        EXPECT_TRUE(pl[k].x == pl[k + 1].x || pl[k].y == pl[k + 1].y)
                            << pl[k].x << "," << pl[k].y << " to " << pl[k + 1].x << "," << pl[k + 1].y;
                    }
                }
            }

            // Simplification keeps a subsequence with both ends, and every
            // dropped point lies near the chord that replaces it.
            OutlinePolylines simple;
            const int n = simplifyOutlines(simple, t.lines, t.count);
            OutlinePolylines simple2;
            // Passing 0 in place of the number of polylines must give the same result.
            EXPECT_EQ(simplifyOutlines(simple2, t.lines, 0), n);
            EXPECT_EQ(simple2.size(), simple.size());
            const auto spl = polylinesOf(simple);
            ASSERT_EQ(int(spl.size()), n);
            size_t j = 0;
            for (const auto& pl : pls) {
                if (pl.size() < 2)
                    continue;
                ASSERT_LT(j, spl.size());
                const auto& s = spl[j++];
                ASSERT_GE(s.size(), 2u);
                EXPECT_TRUE(samePoint(s.front(), pl.front()));
                EXPECT_TRUE(samePoint(s.back(), pl.back()));
                EXPECT_LE(s.size(), pl.size());
                // The index i into the full polyline only moves forward, so finding each kept
                // point also proves that the kept points appear in their original order.
                size_t i = 0;
                for (size_t k = 0; k + 1 < s.size(); ++k) {
                    while (i < pl.size() && !samePoint(pl[i], s[k]))
                        ++i;
                    ASSERT_LT(i, pl.size());
                    size_t e = i + 1;
                    // The last chord is tied to the final index instead of searched for, because
                    // the closing point can equal an earlier one. For a lone pixel the last two
                    // points are identical, and a search would stop one too early and leave a
                    // dropped point unchecked.
                    const size_t last = k + 2 == s.size() ? pl.size() - 1 : pl.size();
                    if (k + 2 == s.size())
                        e = last;
                    else
                        while (e < pl.size() && !samePoint(pl[e], s[k + 1]))
                            ++e;
                    ASSERT_LT(e, pl.size());
                    for (size_t q = i + 1; q < e; ++q)
                        EXPECT_TRUE(nearChord(pl[i], pl[e], pl[q]))
                            << "dropped " << pl[q].x << "," << pl[q].y << " far from " << pl[i].x << "," << pl[i].y
                            << " - " << pl[e].x << "," << pl[e].y;
                    // The next chord starts at the point where this one ended, so the search for
                    // its start stops at once.
                    i = e;
                }
            }
        }
}

} // namespace
