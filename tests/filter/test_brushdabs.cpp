// Dab placement along a stroke: the spacing from size and hardness, the
// path carried across segments, segments of no length, vertical drags, the
// split of long diagonals (against the same dabs stamped on the whole image)
// and the work thread's enabled flag.

#include "filter/tools/brush/BrushDabs.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

using Samples = std::vector<std::uint16_t>;

struct Point {
    float x, y;
};

// A coverage channel with the dab code wired to it. Every dab's centre is
// recorded through the per-dab callback (mode 3 places exactly as mode 2).
class Canvas {
public:
    Canvas(float inner, float outer, ISize size = ISize(400, 300)) : size(size), coverage(size, ChannelType_UInt16)
    {
        dabs.stamp.Build(inner, outer);
        dabs.stamp.setInterpolationMode(BrushStamp::BilinearRegenerate);
        dabs.stamp.setRegenerate(&Canvas::record, this);
        dabs.coverage = &coverage;
        dabs.applyRegion = &apply;
        dabs.pendingRegion = &pending;
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Samples read() const
    {
        Samples s(std::size_t(size.width) * size.height);
        getData(coverage, IRect(0, 0, size.width, size.height), s.data(), unsigned(size.width) * 2);
        return s;
    }
    bool blank() const
    {
        const Samples s = read();
        return std::all_of(s.begin(), s.end(), [](std::uint16_t v) { return v == 0; });
    }

    ISize size;
    DataChannel coverage;
    RectRegion apply, pending;
    BrushDabs dabs;
    std::vector<Point> centres;

private:
    static void record(std::vector<std::uint16_t>&, const ISize&, float, float, void* self)
    {
        Canvas* c = static_cast<Canvas*>(self);
        c->centres.push_back({c->dabs.stamp.lastX(), c->dabs.stamp.lastY()});
    }
};

const std::function<bool()> always = [] { return true; };

// Dabs every `spacing` along the path from `from`, the first one spacing
// minus the carry in.
void expectEvenlySpaced(const std::vector<Point>& centres, Point from, Point to, float spacing, float carryIn,
                        double tolerance)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    const auto count = std::size_t(std::floor((length + carryIn) / spacing + 1e-9));
    ASSERT_EQ(centres.size(), count);
    for (std::size_t k = 1; k <= count; ++k) {
        const double t = (double(k) * spacing - carryIn) / length;
        EXPECT_NEAR(centres[k - 1].x, from.x + t * dx, tolerance) << "dab " << k;
        EXPECT_NEAR(centres[k - 1].y, from.y + t * dy, tolerance) << "dab " << k;
    }
}

// Runs of non-zero samples along a row.
int runsAlongRow(const Samples& s, int width, int y)
{
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < width; ++x) {
        const bool on = s[std::size_t(y) * width + x] != 0;
        runs += on && !inRun;
        inRun = on;
    }
    return runs;
}

TEST(BrushDabs, SpacingFollowsSizeHardnessAndDirection)
{
    struct Case {
        int penSize, brushHard;
        Point from, to;
        float spacing;
    } cases[] = {
        {100, 100, {50, 100}, {250, 100}, 10.0f}, // a tenth of the size at full hardness
        {100, 0, {50, 100}, {250, 100}, 20.0f},   // a fifth at none
        {100, 50, {20, 20}, {200, 20}, 15.0f},
        {100, 100, {100, 50}, {100, 150}, 10.0f}, // vertical: equal x
        {100, 100, {250, 100}, {50, 100}, 10.0f}, // leftward
        {3, 100, {10, 10}, {20, 10}, 0.5f},       // at least two dabs a pixel
        {3, 100, {10, 10}, {20.2f, 20.2f}, 0.70710678f},
        {60, 100, {30, 40}, {130, 90}, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.penSize << "/" << c.brushHard << " from " << c.from.x << ","
                                        << c.from.y << " to " << c.to.x << "," << c.to.y);
        Canvas canvas(0.5f, 0.5f); // a dot, so separate dabs stay apart
        EXPECT_TRUE(canvas.dabs.DrawPair(c.from.x, c.from.y, c.to.x, c.to.y, c.penSize, c.brushHard, always));
        expectEvenlySpaced(canvas.centres, c.from, c.to, c.spacing, 0, 2e-3);
        const double length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
        EXPECT_NEAR(canvas.dabs.carry, length - canvas.centres.size() * double(c.spacing), 2e-3);
        // The coverage shows the same dabs: one dot per dab along a row.
        if (c.from.y == c.to.y && c.spacing >= 5) {
            EXPECT_EQ(runsAlongRow(canvas.read(), canvas.size.width, int(c.from.y)), int(canvas.centres.size()));
        }
        EXPECT_FALSE(canvas.blank());
    }
}

TEST(BrushDabs, CarryJoinsShortSegmentsAndSamePointsKeepIt)
{
    Canvas canvas(2, 4);
    // Shorter than the spacing: nothing, and the length is carried.
    EXPECT_FALSE(canvas.dabs.DrawPair(50, 100, 54, 100, 100, 100, always));
    EXPECT_NEAR(canvas.dabs.carry, 4.0f, 1e-4);
    EXPECT_TRUE(canvas.centres.empty());
    EXPECT_TRUE(canvas.blank());
    EXPECT_TRUE(canvas.apply.isEmpty());
    // The same point twice: nothing, the carry stays.
    EXPECT_FALSE(canvas.dabs.DrawPair(54, 100, 54, 100, 100, 100, always));
    EXPECT_NEAR(canvas.dabs.carry, 4.0f, 1e-4);
    // The next segment completes the spacing: a dab 10 pixels from the start.
    EXPECT_TRUE(canvas.dabs.DrawPair(54, 100, 60, 100, 100, 100, always));
    ASSERT_EQ(canvas.centres.size(), 1u);
    EXPECT_NEAR(canvas.centres[0].x, 60.0f, 1e-4);
    EXPECT_NEAR(canvas.centres[0].y, 100.0f, 1e-4);
    EXPECT_NEAR(canvas.dabs.carry, 0.0f, 1e-4);
    EXPECT_FALSE(canvas.blank());
    EXPECT_FALSE(canvas.apply.isEmpty());
    EXPECT_EQ(canvas.apply.rects(), canvas.pending.rects());

    // A press restarts the spacing.
    EXPECT_FALSE(canvas.dabs.DrawPair(60, 100, 63, 100, 100, 100, always));
    EXPECT_NEAR(canvas.dabs.carry, 3.0f, 1e-4);
    EXPECT_TRUE(canvas.dabs.DrawOne(200, 150));
    EXPECT_EQ(canvas.dabs.carry, 0.0f);
    ASSERT_EQ(canvas.centres.size(), 2u);
    EXPECT_EQ(canvas.centres[1].x, 200.0f);
    EXPECT_EQ(canvas.centres[1].y, 150.0f);
}

// However the pointer events cut a drag, the dabs land where one segment
// would put them.
TEST(BrushDabs, CutDragPlacesTheDabsOfTheWholeDrag)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 10; ++round) {
        Canvas canvas(3, 6);
        const Point from{30.25f, 40.5f}, to{330.75f, 240.125f};
        std::vector<double> cuts{0.0, 1.0};
        std::uniform_real_distribution<double> at(0.0, 1.0);
        for (int i = 0; i < 40; ++i)
            cuts.push_back(at(rng));
        cuts.push_back(cuts[5]); // a segment of no length
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t i = 1; i < cuts.size(); ++i) {
            auto point = [&](double t) {
                return Point{float(from.x + t * (to.x - from.x)), float(from.y + t * (to.y - from.y))};
            };
            const Point a = point(cuts[i - 1]), b = point(cuts[i]);
            canvas.dabs.DrawPair(a.x, a.y, b.x, b.y, 50, 80, always);
        }
        // Spacing 50 * (0.2 - 0.08) = 6; the cut points themselves are rounded
        // to float, so allow a little more than for one segment.
        expectEvenlySpaced(canvas.centres, from, to, 6.0f, 0, 1e-2);
    }
}

TEST(BrushDabs, PressOutsideOrDisabledPlacesNothing)
{
    Canvas canvas(2, 5);
    EXPECT_FALSE(canvas.dabs.DrawOne(-20, 50));
    EXPECT_FALSE(canvas.dabs.DrawOne(50, 310));
    EXPECT_FALSE(canvas.dabs.DrawPair(-100, -100, -50, -20, 100, 100, always));
    EXPECT_FALSE(canvas.dabs.DrawPair(NAN, 10, 20, 20, 100, 100, always));
    EXPECT_TRUE(canvas.centres.empty());
    EXPECT_TRUE(canvas.apply.isEmpty());
    EXPECT_TRUE(canvas.blank());

    // A press at the border is clamped and still paints.
    EXPECT_TRUE(canvas.dabs.DrawOne(399.5f, 0.25f));
    ASSERT_EQ(canvas.apply.count(), 1);
    EXPECT_EQ(canvas.apply[0], IRect(384, 0, 400, 64));
}

TEST(BrushDabs, ClearedEnabledFlagStopsAndWritesNothing)
{
    Canvas canvas(2, 5);
    canvas.dabs.carry = 3;
    int asked = 0;
    const std::function<bool()> threeDabs = [&] { return ++asked <= 3; };
    EXPECT_FALSE(canvas.dabs.DrawPair(50, 100, 250, 100, 100, 100, threeDabs));
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(canvas.centres.size(), 3u);
    EXPECT_EQ(canvas.dabs.carry, 0.0f);
    EXPECT_TRUE(canvas.blank());

    // Stopping in the first half of a split segment stops the second half.
    Canvas split(2, 5);
    asked = 0;
    const std::function<bool()> never = [&] { return ++asked > 1000; };
    EXPECT_FALSE(split.dabs.DrawPair(10, 10, 390, 290, 100, 100, never));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(split.blank());

    // An empty function counts as enabled.
    Canvas plain(2, 5);
    EXPECT_TRUE(plain.dabs.DrawPair(50, 100, 250, 100, 100, 100, {}));
    EXPECT_EQ(plain.centres.size(), 20u);
}

// Long diagonals are drawn half by half, each half through its own buffer: the
// coverage and the changed tiles equal those of the same dabs stamped on one
// buffer of the whole image.
TEST(BrushDabs, SplitSegmentsEqualTheSameDabsOnTheWholeImage)
{
    struct Case {
        float inner, outer;
        Point from, to;
        int penSize, brushHard;
    } cases[] = {
        {2, 5, {10, 10}, {390, 290}, 50, 50},         // split many times
        {0, 1.5f, {5.5f, 290.25f}, {395, 3}, 10, 0},
        {40, 60, {20, 30}, {380, 260}, 40, 50},       // a large dab
        {3, 8, {-60, -40}, {460, 350}, 30, 100},      // ends outside the image
        {1, 4, {0, 0}, {399.9f, 2}, 4, 100},          // long and flat: no split
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.outer << " from " << c.from.x << "," << c.from.y);
        Canvas canvas(c.inner, c.outer);
        EXPECT_TRUE(canvas.dabs.DrawPair(c.from.x, c.from.y, c.to.x, c.to.y, c.penSize, c.brushHard, always));
        ASSERT_FALSE(canvas.centres.empty());
        if (c.from.x >= 0 && c.from.y >= 0 && c.to.x <= 400 && c.to.y <= 300) {
            const float spacing = std::max(0.5f / std::max(std::fabs(c.to.x - c.from.x), std::fabs(c.to.y - c.from.y)) *
                                               std::hypot(c.to.x - c.from.x, c.to.y - c.from.y),
                                           float(c.penSize * (0.2 - c.brushHard * 0.001)));
            expectEvenlySpaced(canvas.centres, c.from, c.to, spacing, 0, 1e-2);
        }

        BrushStamp reference;
        reference.Build(c.inner, c.outer);
        const IRect all(0, 0, 400, 300);
        Samples expected(400 * 300, 0);
        RectRegion apply, pending;
        for (const Point& p : canvas.centres)
            reference.Stamp(expected.data(), all, p.x, p.y, canvas.size, apply, pending);
        ASSERT_EQ(canvas.read(), expected);
        for (int ty = 0; ty < 300; ty += 64)
            for (int tx = 0; tx < 400; tx += 64)
                EXPECT_EQ(canvas.apply.intersects(IRect(tx, ty, tx + 1, ty + 1)),
                          apply.intersects(IRect(tx, ty, tx + 1, ty + 1)))
                    << "tile " << tx << ", " << ty;
    }
}

// A stroke painted over and over never wraps past full coverage.
TEST(BrushDabs, StrokeOverStrokeSaturates)
{
    Canvas canvas(10, 20, ISize(128, 96));
    for (int i = 0; i < 60; ++i) {
        const Samples before = canvas.read();
        canvas.dabs.DrawPair(20, 48, 108, 48, 20, 50, always);
        canvas.dabs.DrawPair(108, 48, 20, 48, 20, 50, always);
        const Samples after = canvas.read();
        for (std::size_t k = 0; k < after.size(); ++k)
            ASSERT_GE(after[k], before[k]);
    }
    EXPECT_EQ(canvas.read()[48 * 128 + 64], 65535);
}

} // namespace
