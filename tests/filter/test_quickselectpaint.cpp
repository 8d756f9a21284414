// The quick-selection brush's dabs and capsules: at tolerance 0 against the
// one-pixel soft edge written out here (full at r - 0.5, unchanged from
// r + 0.5, Add only raising, Subtract only lowering), the pending region, and
// at tolerance above 0 the flood marking on a picture of four flat quadrants.

#include "filter/tools/quick/QuickSelectionPaint.h"

#include "WarningLog.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using FilterTest::Warnings;

using Bytes = std::vector<std::uint8_t>;

// The row stride is the width, so pixel (x, y) stands at index y * width + x, the layout the other
// helpers here count on.
Bytes readAll(const DataChannel& ch)
{
    Bytes out(std::size_t(ch.width()) * std::size_t(ch.height()));
    getData(ch, IRect(0, 0, ch.width(), ch.height()), out.data(), unsigned(ch.width()));
    return out;
}

// The vector must hold width * height bytes in that same layout; its size is not checked.
void writeAll(DataChannel& ch, const Bytes& v)
{
    setData(ch, IRect(0, 0, ch.width(), ch.height()), v.data(), unsigned(ch.width()));
}

// Uniform tiles of 0, 255 and 128 in turn, and the tile in the middle noisy.
Bytes selectionFixture(int w, int h, unsigned seed)
{
    // The tile counts are rounded up: 130 x 70 gives 3 x 2 tiles, and tile 3 is the noisy one. A
    // picture that fits in one tile is noise throughout, since its index 0 is also the middle.
    const int tilesX = (w + 63) / 64, tilesY = (h + 63) / 64;
    const int noisy = tilesX * tilesY / 2;
    const std::uint8_t values[3] = {0, 255, 128};
    std::mt19937 rng(seed);
    Bytes v(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int tile = (y / 64) * tilesX + x / 64;
            v[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                tile == noisy ? std::uint8_t(rng() % 256) : values[tile % 3];
        }
    return v;
}

// Distance of pixel (x, y)'s centre to the point or the segment.
double centreDistance(int x, int y, double ax, double ay)
{
    return std::hypot(x + 0.5 - ax, y + 0.5 - ay);
}

// Projects the centre on the line and clamps to the segment, which gives the capsule its round
// ends. For a segment from (0, 0) to (10, 0) and pixel (12, 2) the projection 1.25 becomes 1, and
// the distance is hypot(2.5, 2.5). The end points must differ, or the division is by zero.
double centreDistance(int x, int y, double ax, double ay, double bx, double by)
{
    const double px = x + 0.5, py = y + 0.5;
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// The soft edge: what a pixel of value v becomes at distance d.
int softEdge(int v, int mode, double d, double r)
{
    // Mode 2 lowers toward 0; the other modes used here, 0 and 1, both raise toward 255.
    const int target = mode == 2 ? 0 : 255;
    if (v == target || d >= r + 0.5)
        return v;
    if (d <= r - 0.5)
        return target;
    // Coverage falls in a straight line from 1 at r - 0.5 to 0 at r + 0.5. With r = 3 and d = 3.25
    // it is 0.25: a pixel at 0 is raised to 64, and one at 255 is lowered to 191. The max and min
    // keep a pixel that is already nearer to the target.
    const double c = r + 0.5 - d;
    if (target == 255)
        return std::max(v, int(std::lround(c * 255)));
    return std::min(v, int(std::lround((1 - c) * 255)));
}

// Each rect on 64-pixel lines (or the channel's edge), and every changed
// pixel inside one.
void expectCovered(const RectRegion& region, const Bytes& before, const Bytes& after, int w, int h,
                   const char* what)
{
    for (const IRect& r : region) {
        EXPECT_EQ(r.left % 64, 0) << what;
        EXPECT_EQ(r.top % 64, 0) << what;
        EXPECT_TRUE(r.right % 64 == 0 || r.right == w) << what;
        EXPECT_TRUE(r.bottom % 64 == 0 || r.bottom == h) << what;
        EXPECT_TRUE(IRect(0, 0, w, h).contains(r)) << what;
    }
    // Counted first and checked once, so that a gap in the region gives one message and not one
    // for each pixel.
    int uncovered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            if (before[i] != after[i] &&
                std::none_of(region.begin(), region.end(), [&](const IRect& r) { return r.contains(IPoint(x, y)); }))
                ++uncovered;
        }
    EXPECT_EQ(uncovered, 0) << what;
}

// For a dab, bx and by are not used. The rows below fill the members by position, so their order
// matters.
struct Shape {
    bool capsule;
    float ax, ay, bx, by, r;
};

void paint(QuickSelectionPaint& p, int mode, const Shape& s)
{
    if (s.capsule)
        p.penStroke(mode, s.ax, s.ay, s.bx, s.by, s.r);
    else
        p.penCircle(mode, s.ax, s.ay, s.r);
}

// Has to choose between dab and capsule just as paint() does, or the expected picture would belong
// to another shape.
double shapeDistance(const Shape& s, int x, int y)
{
    return s.capsule ? centreDistance(x, y, s.ax, s.ay, s.bx, s.by) : centreDistance(x, y, s.ax, s.ay);
}

TEST(QuickSelectionPaint, SoftEdgeDabsAndCapsulesAtToleranceZero)
{
    Warnings quiet;
    // The sizes lie just below, at and above the 64-pixel tile, plus one picture of several tiles
    // with cut-off edge tiles.
    const std::vector<ISize> sizes = {ISize(1, 1), ISize(63, 63), ISize(64, 64), ISize(65, 65), ISize(130, 70)};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float radii[] = {0.3f, 0.5f, 1.0f, 2.75f, 7.5f, 20.0f, 45.0f, 90.0f};
    int cases = 0;
    for (const ISize& size : sizes) {
        for (int k = 0; k < 40; ++k) {
            const int mode = k % 3;
            Shape s;
            s.capsule = k % 2 == 1;
            s.r = radii[std::size_t(k) % std::size(radii)];
            // Centres fall up to 10 pixels outside the picture, so shapes cut by the border, or
            // missing it altogether, are part of the test.
            s.ax = -10.0f + unit(rng) * float(size.width + 20);
            s.ay = -10.0f + unit(rng) * float(size.height + 20);
            s.bx = s.ax + (unit(rng) - 0.5f) * 150.0f;
            s.by = k % 5 == 1 ? s.ay : s.ay + (unit(rng) - 0.5f) * 150.0f; // some level capsules
            const Bytes before = selectionFixture(size.width, size.height, unsigned(k));
            DataChannel selection(size, ChannelType_UInt8);
            writeAll(selection, before);
            RectRegion pending;
            // Image, map and lambda keep their defaults, so the brush paints the selection
            // directly.
            QuickSelectionPaint p;
            p.selection = &selection;
            p.pendingRegion = &pending;
            paint(p, mode, s);
            const Bytes after = readAll(selection);
            int wrong = 0, lowered = 0, raised = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(size.width) + std::size_t(x);
                    wrong += after[i] != softEdge(before[i], mode, shapeDistance(s, x, y), s.r);
                    lowered += after[i] < before[i];
                    raised += after[i] > before[i];
                }
            const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) + " case " +
                                     std::to_string(k);
            EXPECT_EQ(wrong, 0) << what;
            // Checks the direction of the change apart from the exact values: Subtract may raise
            // no pixel, the other modes may lower none.
            EXPECT_EQ(mode == 2 ? raised : lowered, 0) << what;
            expectCovered(pending, before, after, size.width, size.height, what.c_str());
            if (before != after)
                ++cases;

            // Values only moved toward the target: a second pass is a no-op.
            RectRegion again;
            p.pendingRegion = &again;
            paint(p, mode, s);
            EXPECT_EQ(readAll(selection), after) << what;
            // The repeated stroke still touches the same area, so an empty region shows that it
            // records tiles that changed and not tiles that were visited.
            EXPECT_TRUE(again.isEmpty()) << what;
        }
    }
    // Of the 200 shapes more than half must change something; otherwise the checks above could
    // pass on shapes that missed the picture.
    EXPECT_GT(cases, 100) << "most shapes reach the picture";
}

// Centre (20.5, 20.5) is pixel (20, 20)'s centre; pixel (20 + d, 20) lies at
// distance d exactly.
TEST(QuickSelectionPaint, EdgeLimitsOfADab)
{
    Warnings quiet;
    for (const float r : {2.5f, 3.5f, 10.5f}) {
        DataChannel selection(ISize(50, 50), ChannelType_UInt8);
        QuickSelectionPaint p;
        p.selection = &selection;
        p.penCircle(1, 20.5f, 20.5f, r);
        const Bytes got = readAll(selection);
        // The radii end in .5, so both distances are whole numbers and the casts lose nothing: r =
        // 2.5 gives 2 for the last full pixel and 3 for the first unchanged one.
        const std::size_t full = std::size_t(r - 0.5f), none = std::size_t(r + 0.5f);
        EXPECT_EQ(got[20 * 50 + 20 + full], 255) << "r " << r << ": full at r - 0.5";
        EXPECT_EQ(got[20 * 50 + 20 + none], 0) << "r " << r << ": unchanged at r + 0.5";
        EXPECT_EQ(got[(20 + full) * 50 + 20], 255) << "r " << r;
        EXPECT_EQ(got[(20 - none) * 50 + 20], 0) << "r " << r;
    }
    // Halfway through the edge: coverage 0.5 on 0 gives 128; Subtract on
    // 255 gives 128 too; Add never lowers a pixel above that.
    for (const auto& [mode, start, expected] : std::vector<std::array<int, 3>>{{1, 0, 128}, {2, 255, 128}, {1, 200, 200},
                                                                               {2, 100, 100}, {0, 0, 128}}) {
        DataChannel selection(ISize(40, 40), ChannelType_UInt8);
        const std::uint8_t v = std::uint8_t(start);
        fillRect(selection, IRect(0, 0, 40, 40), &v);
        QuickSelectionPaint p;
        p.selection = &selection;
        // Half of 255 is 127.5, which rounds to 128 for raising and lowering alike. A pixel at 200
        // is already above that for Add and one at 100 below it for Subtract, so both stay.
        p.penCircle(mode, 10.5f, 10.5f, 3.0f); // pixel (13, 10): d = 3, coverage 0.5
        EXPECT_EQ(readAll(selection)[10 * 40 + 13], expected) << "mode " << mode << " on " << start;
    }
}

TEST(QuickSelectionPaint, SubtractOnEmptySelectionAndPointSegmentsChangeNothing)
{
    Warnings quiet;
    DataChannel selection(ISize(130, 70), ChannelType_UInt8);
    // Taken before painting, while the untouched tiles still share one zero block. The loop at the
    // end compares pointers with it: equal bytes alone would not show whether a stroke gave a tile
    // memory of its own.
    const DataChannel::Tile* zero = selection.tileAt(0);
    RectRegion pending;
    QuickSelectionPaint p;
    p.selection = &selection;
    p.pendingRegion = &pending;
    p.penCircle(2, 60, 30, 25);
    p.penStroke(2, 10, 10, 120, 60, 25);
    EXPECT_TRUE(pending.isEmpty());
    // Start and end coincide, so the segment has no length. It paints nothing even in Add mode; a
    // single dab is penCircle's job.
    p.penStroke(1, 50, 30, 50, 30, 25);
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(readAll(selection), Bytes(130 * 70, 0));
    for (int t = 0; t < selection.tileCount(); ++t)
        EXPECT_EQ(selection.tileAt(t), zero) << "tile " << t << " still the shared zero block";
}

TEST(QuickSelectionPaint, LongDiagonalCapsuleEqualsTheRule)
{
    // Long enough to be split into pieces; the pieces' union is the capsule.
    Warnings quiet;
    DataChannel selection(ISize(700, 500), ChannelType_UInt8);
    RectRegion pending;
    QuickSelectionPaint p;
    p.selection = &selection;
    p.pendingRegion = &pending;
    const Shape s{true, 20.25f, 15.5f, 680.0f, 470.75f, 12.5f};
    paint(p, 1, s);
    const Bytes got = readAll(selection);
    int wrong = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x)
            wrong += got[std::size_t(y) * 700 + std::size_t(x)] != softEdge(0, 1, shapeDistance(s, x, y), s.r);
    EXPECT_EQ(wrong, 0);
    expectCovered(pending, Bytes(700 * 500, 0), got, 700, 500, "diagonal");
    // The split keeps the region close to the capsule: far from its box.
    int area = 0;
    for (const IRect& r : pending)
        area += r.width() * r.height();
    // The box around this capsule, widened to 64-pixel lines, is the whole picture, 350,000
    // pixels. One rect for the entire stroke would therefore miss this limit of 175,000.
    EXPECT_LT(area, 700 * 500 / 2);
}

// Four flat quadrants split at (130, 100) by a two-pixel seam of noise that
// is far from every quadrant colour.
constexpr int QW = 260, QH = 200;
constexpr std::uint32_t LabMask = (1u << ChannelId_L) | (1u << ChannelId_A) | (1u << ChannelId_B);

PixelPlane quadrants()
{
    // The quadrants differ in the second channel only, by at least 50. The seam has 240 or more
    // there, at least 30 away from the nearest quadrant. Both distances are above the lambda of 25
    // used below, so a flood cannot cross.
    const std::array<std::array<int, 3>, 4> colours = {
        {{128, 40, 128}, {128, 90, 128}, {128, 160, 128}, {128, 210, 128}}};
    std::array<Bytes, 3> c;
    for (Bytes& b : c)
        b.resize(std::size_t(QW) * QH);
    std::mt19937 rng(9);
    for (int y = 0; y < QH; ++y)
        for (int x = 0; x < QW; ++x) {
            const std::size_t i = std::size_t(y) * QW + std::size_t(x);
            std::array<int, 3> v = colours[std::size_t((y >= 100 ? 2 : 0) + (x >= 130 ? 1 : 0))];
            if ((x >= 129 && x < 131) || (y >= 99 && y < 101))
                v = {int(rng() % 256), int(240 + rng() % 16), int(rng() % 256)};
            for (int k = 0; k < 3; ++k)
                c[std::size_t(k)][i] = std::uint8_t(v[std::size_t(k)]);
        }
    PixelPlane p(LabMask, ChannelType_UInt8, ISize(QW, QH));
    const ChannelId ids[3] = {ChannelId_L, ChannelId_A, ChannelId_B};
    for (int k = 0; k < 3; ++k)
        setData(*p.channelForWrite(ids[k]), IRect(0, 0, QW, QH), c[std::size_t(k)].data(), QW);
    return p;
}

// Quadrants count from the top left, 1 to its right, 2 and 3 below. Right and bottom are
// exclusive: quadrant 0 ends at 129 and 99, where the seam begins, and quadrant 3 starts behind it
// at 131 and 101.
IRect quadrantRect(int q)
{
    const int xs[3] = {0, 129, QW}, ys[3] = {0, 99, QH};
    const int qx = q % 2, qy = q / 2;
    // Without the seam: the quadrant's flat pixels.
    return IRect(qx ? 131 : 0, qy ? 101 : 0, xs[qx + 1], ys[qy + 1]);
}

// Rounds outward to 64-pixel lines, then cuts at the picture. A right edge of 129 becomes 192,
// while 260 would become 320 and is cut back to 260.
IRect aligned(const IRect& r)
{
    return IRect(r.left & ~63, r.top & ~63, std::min(QW, (r.right + 63) & ~63), std::min(QH, (r.bottom + 63) & ~63));
}

TEST(QuickSelectionPaint, ToleranceFloodsTheSeedsQuadrant)
{
    Warnings quiet;
    const PixelPlane image = quadrants();
    struct Row {
        Shape s;
        // For a dab this is the quadrant of its centre, for a capsule that of its end b, not of
        // its start.
        int quadrant; // of the reference point
    };
    const std::vector<Row> rows = {
        {{false, 200.0f, 150.0f, 0, 0, 10.0f}, 3}, // inside the bottom-right quadrant
        {{false, 126.0f, 50.0f, 0, 0, 9.0f}, 0},   // over the seam into the top-right one
        {{true, 40.0f, 160.0f, 110.0f, 20.0f, 6.0f}, 0}, // from bottom-left up into top-left; reference b
        {{true, 250.0f, 30.0f, 140.0f, 180.0f, 4.0f}, 3},
    };
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        DataChannel map(ISize(QW, QH), ChannelType_UInt8);
        DataChannel selection(ISize(QW, QH), ChannelType_UInt8);
        RectRegion pending;
        QuickSelectionPaint p;
        p.selection = &selection;
        p.binaryMap = &map;
        p.image = &image;
        p.pendingRegion = &pending;
        p.lambda = 25;
        paint(p, 1, row.s);
        const Bytes got = readAll(map);
        // Only the reference's own quadrant is similar to it; the shape's
        // pixels elsewhere are marked one by one and start no flood.
        IRect expectedBox;
        int wrong = 0;
        for (int y = 0; y < QH; ++y)
            for (int x = 0; x < QW; ++x) {
                const bool inQuadrant = quadrantRect(row.quadrant).contains(IPoint(x, y));
                const double d = shapeDistance(row.s, x, y);
                // The map is marked with a hard edge: a pixel belongs to the shape if its centre
                // is within r, without the half-pixel ramp of the selection.
                const bool underShape = d * d <= double(row.s.r) * row.s.r;
                const bool expected = inQuadrant || underShape;
                if (expected)
                    expectedBox = expectedBox.united(IRect(x, y, x + 1, y + 1));
                wrong += (got[std::size_t(y) * QW + std::size_t(x)] == 255) != expected;
                // A second count for values between 0 and 255, which the comparison with 255 above
                // would accept as unmarked.
                wrong += got[std::size_t(y) * QW + std::size_t(x)] != 0 && got[std::size_t(y) * QW + std::size_t(x)] != 255;
            }
        EXPECT_EQ(wrong, 0) << "row " << k;
        ASSERT_EQ(pending.count(), 1) << "row " << k;
        // Flood and shape together are reported as one rect: the box of everything marked, widened
        // to tiles.
        EXPECT_EQ(pending.bounds(), aligned(expectedBox)) << "row " << k;
        EXPECT_EQ(readAll(selection), Bytes(std::size_t(QW) * QH, 0)) << "the selection is not touched";
    }
}

TEST(QuickSelectionPaint, ToleranceWithoutAFittingImagePaintsTheSelection)
{
    const PixelPlane small(LabMask, ChannelType_UInt8, ISize(64, 64));
    // The two images stand for "none" and "wrong size", 64 x 64 against a selection of 260 x 200.
    // The cast gives both list elements the same pointer type, which the loop needs to deduce one.
    for (const PixelPlane* image : {static_cast<const PixelPlane*>(nullptr), &small}) {
        Warnings log;
        DataChannel map(ISize(QW, QH), ChannelType_UInt8);
        DataChannel selection(ISize(QW, QH), ChannelType_UInt8);
        QuickSelectionPaint p;
        p.selection = &selection;
        p.binaryMap = &map;
        p.image = image;
        p.lambda = 40;
        p.penCircle(1, 100.5f, 80.5f, 20.0f);
        // The map must stay empty: the stroke goes to the selection as at tolerance 0. There pixel
        // (100, 80) is the centre and full, and (140, 80) lies at distance 40, well outside r +
        // 0.5 = 20.5.
        EXPECT_EQ(readAll(map), Bytes(std::size_t(QW) * QH, 0));
        const Bytes sel = readAll(selection);
        EXPECT_EQ(sel[80 * QW + 100], 255);
        EXPECT_EQ(sel[80 * QW + 140], 0);
        EXPECT_TRUE(log.contains("painted as 0"));
    }
}

} // namespace
