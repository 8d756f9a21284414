// The texture grid against the recording GL table and a fake clock: cell
// layout and quad geometry, upload order and budget, texture recycling when
// the view moves, and the marking of cells for another upload.

#include "FakeGL.h"

#include "datastorage/base/RectRegion.h"
#include "gpu/TextureGrid.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/context/OGL.h"

#include <QGuiApplication>
#include <QTransform>

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Ilvex::GPU {

// Reaches the grid's steps without a cache entry.
struct TextureGridAccess {
    static int Follow(cTextureGrid& g, const IRect& levelRect, const IRect& cells, int level,
                      const QTransform& t = QTransform(), int minMode = 0, int magMode = 0, double zoom = 1.0)
    {
        return g.Follow(levelRect, cells, level, zoom, zoom, t, minMode, magMode, false);
    }
    static void SetBudget(cTextureGrid& g, int budget) { g.budget_ = budget; }
    static const std::vector<cTextureGrid::sQueueEntry>& Queue(const cTextureGrid& g) { return g.queue_; }
};

} // namespace Ilvex::GPU

using namespace Ilvex;
using namespace Ilvex::GPU;
using Ilvex::GPU::Test::FakeGL;
using Access = Ilvex::GPU::TextureGridAccess;

namespace {

int argc = 1;
char arg0[] = "gpu_texturegrid_test";
char* argv[] = {arg0, nullptr};

// The fake clock: every reading advances it by `step` microseconds, so one
// update's measured time is one step.
std::int64_t g_now = 0;
std::int64_t g_step = 0;

class TextureGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
        app_ = std::make_unique<QGuiApplication>(argc, argv);
        ctx_ = std::make_unique<OGL>(OGL::sPixelFormat{}, nullptr);
        OGL::PushCurrent(ctx_.get());
        caps = ctx_->Caps();
        caps->status = 1;
        caps->maxTextureSize = 2048;
        caps->formatSupported.fill(true);
        caps->extensions = GPUCaps::ARB_multitexture;
        g_now = 1000000;
        g_step = 0;
        cTextureGrid::SetClock([] {
            const std::int64_t t = g_now;
            g_now += g_step;
            return t;
        });
        gl.clear();
    }
    void TearDown() override
    {
        cTextureGrid::SetClock(nullptr);
        ctx_->Cache().Clear();
        OGL::PopCurrent();
        ctx_.reset();
        app_.reset();
    }

    static int uploaded(cTextureGrid& g)
    {
        int n = 0;
        for (const auto& node : g.Nodes())
            n += node.flags & 1;
        return n;
    }

    FakeGL gl;
    std::unique_ptr<QGuiApplication> app_;
    std::unique_ptr<OGL> ctx_;
    GPUCaps* caps = nullptr;
};

TEST_F(TextureGridTest, CellsOfAWholeLevelAndTheirContentSizes)
{
    cTextureGrid g;
    Access::Follow(g, IRect(0, 0, 300, 200), IRect(0, 0, 3, 2), 0);
    ASSERT_EQ(g.Nodes().size(), 6u);
    const int widths[3] = {128, 128, 44};
    const int heights[2] = {128, 72};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const auto& n = g.Nodes()[std::size_t(y * 3 + x)];
            EXPECT_EQ(n.contentWidth, widths[x]) << x << "," << y;
            EXPECT_EQ(n.contentHeight, heights[y]) << x << "," << y;
            const IRect expected(x * 128, y * 128, x * 128 + widths[x], y * 128 + heights[y]);
            EXPECT_EQ(n.bounds, expected) << x << "," << y;
            EXPECT_EQ(n.corners[0][0], float(expected.left));
            EXPECT_EQ(n.corners[2][0], float(expected.right));
            EXPECT_EQ(n.corners[2][1], float(expected.bottom));
        }
    EXPECT_EQ(g.GetLevel(), 0);
}

TEST_F(TextureGridTest, CornersRoundHalvesAwayFromZeroAndBoundsAreAtLeastOnePixel)
{
    struct Case {
        const char* what;
        QTransform t;
        float corners[4][2]; // of cell (0, 0) of a 128 x 128 level
        IRect bounds;
    };
    const Case cases[] = {
        {"half pixel left of zero", QTransform::fromTranslate(-0.5, 0.5), {{-1, 1}, {128, 1}, {128, 129}, {-1, 129}},
         IRect(-1, 1, 128, 129)},
        {"quarter pixels", QTransform::fromTranslate(0.25, -0.25), {{0, 0}, {128, 0}, {128, 128}, {0, 128}},
         IRect(0, 0, 128, 128)},
        {"scaled to nothing", QTransform::fromScale(0.001, 0.001), {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, IRect(0, 0, 1, 1)},
        {"mirrored", QTransform(-0.5, 0, 0, 1, 10.5, 0), {{11, 0}, {-54, 0}, {-54, 128}, {11, 128}},
         IRect(-54, 0, 11, 128)},
        {"rotated", QTransform(0, 1, -1, 0, 0, 0), {{0, 0}, {0, 128}, {-128, 128}, {-128, 0}}, IRect(-128, 0, 0, 128)},
        {"projective", QTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1), {{0, 0}, {113, 0}, {113, 113}, {0, 128}},
         IRect(0, 0, 113, 128)},
    };
    for (const Case& c : cases) {
        cTextureGrid g;
        Access::Follow(g, IRect(0, 0, 128, 128), IRect(0, 0, 1, 1), 0, c.t);
        const auto& n = g.Nodes()[0];
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(n.corners[k][0], c.corners[k][0]) << c.what << " corner " << k;
            EXPECT_EQ(n.corners[k][1], c.corners[k][1]) << c.what << " corner " << k;
        }
        EXPECT_EQ(n.bounds, c.bounds) << c.what;
    }
}

TEST_F(TextureGridTest, CellsBeyondTheLevelHaveNoBoundsAndAreNotUploaded)
{
    cTextureGrid g;
    Access::Follow(g, IRect(0, 0, 200, 100), IRect(-1, 0, 3, 1), 0);
    ASSERT_EQ(g.Nodes().size(), 4u);
    EXPECT_EQ(g.Nodes()[0].bounds, IRect(0, 0, 0, 0));
    EXPECT_EQ(g.Nodes()[3].bounds, IRect(0, 0, 0, 0));
    EXPECT_EQ(g.Nodes()[1].bounds, IRect(0, 0, 128, 100));
    EXPECT_EQ(g.Nodes()[2].bounds, IRect(128, 0, 200, 100));
    EXPECT_EQ(g.Nodes()[0].flags & 1, 0);
    EXPECT_EQ(g.Nodes()[1].flags & 1, 1);
    EXPECT_EQ(g.Nodes()[2].flags & 1, 1);
    EXPECT_EQ(g.Nodes()[3].flags & 1, 0);
    EXPECT_EQ(g.GetPending(), 0);
}

// With a budget of 20 and 100 cells waiting, an update uploads the 20 cells
// nearest the centre and leaves 80.
TEST_F(TextureGridTest, BudgetUploadsTheCellsNearestTheCentre)
{
    cTextureGrid g;
    Access::SetBudget(g, 20);
    const int left = Access::Follow(g, IRect(0, 0, 1280, 1280), IRect(0, 0, 10, 10), 0);
    EXPECT_EQ(left, 80);
    EXPECT_EQ(g.GetPending(), 80);
    EXPECT_EQ(uploaded(g), 20);
    EXPECT_EQ(Access::Queue(g).size(), 80u);
    // Distance from the middle cell (5, 5): every uploaded cell is at least as
    // near as every waiting one, and of the cells at the boundary distance
    // the upper ones went first.
    int farthestUp = -1, nearestWaiting = 1 << 30;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const int d = (x - 5) * (x - 5) + (y - 5) * (y - 5);
            if (g.Nodes()[std::size_t(y * 10 + x)].flags & 1)
                farthestUp = std::max(farthestUp, d);
            else
                nearestWaiting = std::min(nearestWaiting, d);
        }
    EXPECT_LE(farthestUp, nearestWaiting);
    EXPECT_EQ(farthestUp, 5);
    // 13 cells are nearer than 5; of the eight at distance 5, taken in
    // (top, left) order, all but the last fit.
    struct Cell {
        int x, y, up;
    };
    for (const Cell c : {Cell{4, 3, 1}, Cell{6, 3, 1}, Cell{3, 4, 1}, Cell{7, 4, 1}, Cell{3, 6, 1}, Cell{7, 6, 1},
                         Cell{4, 7, 1}, Cell{6, 7, 0}})
        EXPECT_EQ(g.Nodes()[std::size_t(c.y * 10 + c.x)].flags & 1, c.up) << c.x << "," << c.y;
    // The queue continues in key, then top, then left order.
    const auto& q = Access::Queue(g);
    for (std::size_t i = 1; i < q.size(); ++i) {
        const auto& a = q[i - 1];
        const auto& b = q[i];
        EXPECT_TRUE(a.key < b.key || (a.key == b.key && (a.cell.top < b.cell.top ||
                                                          (a.cell.top == b.cell.top && a.cell.left < b.cell.left))))
            << i;
    }
    // The next updates go on through the queue until it runs dry.
    EXPECT_EQ(Access::Follow(g, IRect(0, 0, 1280, 1280), IRect(0, 0, 10, 10), 0), 60);
    EXPECT_EQ(uploaded(g), 40);
}

// The first whole upload measures the budget when it took longer than one
// paint should (1/30 s): pending x 33333 / elapsed, kept within 5 .. 500.
TEST_F(TextureGridTest, FirstWholeUploadMeasuresTheBudget)
{
    struct Case {
        int columns;
        std::int64_t elapsed;
        int budget;
    };
    const Case cases[] = {
        {10, 0, -1},         // no time passed
        {10, 33333, -1},     // exactly one paint: still unmeasured
        {10, 33334, 99},     // 100 x 33333 / 33334
        {10, 100000, 33},    // 100 x 33333 / 100000
        {10, 1000000, 5},    // 3 clamped up
        {100, 34000, 500},   // 980 clamped down
    };
    for (const Case& c : cases) {
        cTextureGrid g;
        g_step = c.elapsed;
        EXPECT_EQ(Access::Follow(g, IRect(0, 0, 128 * c.columns, 1280), IRect(0, 0, c.columns, 10), 0), 0);
        EXPECT_EQ(g.GetBudget(), c.budget) << c.elapsed;
        EXPECT_EQ(uploaded(g), c.columns * 10);
        if (c.budget < 0)
            continue;
        // A measured budget is not measured again by a later whole pass (an
        // invalidation empties the queue).
        g.InvalidateTextures(1);
        g_step = 3 * c.elapsed;
        EXPECT_EQ(Access::Follow(g, IRect(0, 0, 128 * c.columns, 1280), IRect(0, 0, c.columns, 10), 0), 0);
        EXPECT_EQ(g.GetBudget(), c.budget) << c.elapsed;
    }
}

// After an update that used all of its budget the rate is measured: a higher
// rate raises the budget to it, a lower one at least half the budget lowers
// it to the mean of the two, a still lower one leaves it alone.
TEST_F(TextureGridTest, BudgetAdaptsToTheMeasuredRate)
{
    struct Case {
        const char* what;
        std::int64_t elapsed;
        int budget;
    };
    const Case cases[] = {
        {"raise", 16666, 40},        // rate 40
        {"raise to the limit", 1, 500},
        {"lower to the mean", 44444, 17}, // rate 15: (15 + 20) / 2
        {"rate of half", 66666, 15}, // rate 10: (10 + 20) / 2
        {"below half", 70000, 20},   // rate 9
        {"clock standing", 0, 20},
        {"same rate", 33333, 20},
    };
    for (const Case& c : cases) {
        cTextureGrid g;
        Access::SetBudget(g, 20);
        g_step = c.elapsed;
        EXPECT_EQ(Access::Follow(g, IRect(0, 0, 1280, 1280), IRect(0, 0, 10, 10), 0), 80) << c.what;
        EXPECT_EQ(g.GetBudget(), c.budget) << c.what;
    }
    // An update that took fewer cells than the budget measures nothing.
    cTextureGrid g;
    Access::SetBudget(g, 20);
    g_step = 0;
    Access::Follow(g, IRect(0, 0, 1280, 384), IRect(0, 0, 10, 3), 0); // 30 cells: 20 now
    g_step = 1000000;
    EXPECT_EQ(Access::Follow(g, IRect(0, 0, 1280, 384), IRect(0, 0, 10, 3), 0), 0);
    EXPECT_EQ(g.GetBudget(), 20);
}

TEST_F(TextureGridTest, FilterChangeUploadsNothing)
{
    cTextureGrid g;
    const IRect level(0, 0, 300, 200);
    Access::Follow(g, level, IRect(0, 0, 3, 2), 0, QTransform(), 0, 0);
    EXPECT_EQ(uploaded(g), 6);
    g.Nodes()[0].flags |= 2;
    gl.clear();
    EXPECT_EQ(Access::Follow(g, level, IRect(0, 0, 3, 2), 0, QTransform(), 1, 1), 0);
    EXPECT_TRUE(gl.uploads.empty());
    EXPECT_EQ(gl.count("glGenTextures"), 0);
    EXPECT_EQ(uploaded(g), 6);
    for (const auto& n : g.Nodes()) {
        EXPECT_EQ(n.texture->MinMode(), 1);
        EXPECT_EQ(n.texture->MagMode(), 1);
    }
    // The geometry was recomputed: the drawn mark is gone.
    EXPECT_EQ(g.Nodes()[0].flags, 1);
}

TEST_F(TextureGridTest, UnchangedViewDoesNothingAndAMovedViewRecomputesGeometry)
{
    cTextureGrid g;
    const IRect level(0, 0, 300, 200);
    Access::Follow(g, level, IRect(0, 0, 3, 2), 0);
    for (auto& n : g.Nodes())
        n.flags |= 2;
    Access::Follow(g, level, IRect(0, 0, 3, 2), 0);
    EXPECT_EQ(g.Nodes()[0].flags, 3);
    // A whole-pixel move keeps the cells and moves their quads.
    Access::Follow(g, level, IRect(0, 0, 3, 2), 0, QTransform::fromTranslate(5, 0));
    EXPECT_EQ(g.Nodes()[0].flags, 1);
    EXPECT_EQ(g.Nodes()[0].bounds, IRect(5, 0, 133, 128));
    EXPECT_EQ(g.GetPending(), 0);
}

TEST_F(TextureGridTest, DirtyRectsAreTheUndrawnNodesClipped)
{
    cTextureGrid g;
    Access::Follow(g, IRect(0, 0, 300, 200), IRect(0, 0, 3, 2), 0);
    RectRegion all;
    g.CollectDirtyRects(all, IRect(0, 0, 1000, 1000));
    EXPECT_EQ(all.bounds(), IRect(0, 0, 300, 200));
    long area = 0;
    for (const IRect& r : all)
        area += long(r.width()) * r.height();
    EXPECT_EQ(area, 300 * 200);
    for (std::size_t i = 0; i < 6; ++i)
        if (i != 4)
            g.Nodes()[i].flags |= 2;
    RectRegion some;
    g.CollectDirtyRects(some, IRect(150, 150, 1000, 180));
    ASSERT_EQ(some.count(), 1);
    EXPECT_EQ(some[0], IRect(150, 150, 256, 180));
    RectRegion none;
    g.CollectDirtyRects(none, IRect(0, 0, 100, 100));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(TextureGridTest, InvalidationAndReleaseOfGPUResources)
{
    cTextureGrid g;
    EXPECT_FALSE(g.HasGPUResources());
    const IRect level(0, 0, 300, 200);
    Access::Follow(g, level, IRect(0, 0, 3, 2), 0);
    EXPECT_TRUE(g.HasGPUResources());
    g.InvalidateTextures(7);
    EXPECT_EQ(g.GetPending(), 6);
    EXPECT_EQ(uploaded(g), 0);
    EXPECT_TRUE(g.HasGPUResources());
    Access::Follow(g, level, IRect(0, 0, 3, 2), 0);
    EXPECT_EQ(uploaded(g), 6);
    g.ReleaseGPUResources();
    EXPECT_FALSE(g.HasGPUResources());
    EXPECT_EQ(g.GetPending(), 6);
    EXPECT_EQ(uploaded(g), 0);
}

// Without an entry the grid has nothing to show.
TEST_F(TextureGridTest, UpdateWithoutEntryIsZero)
{
    cTextureGrid g;
    EXPECT_EQ(g.Update(IRect(0, 0, 3, 2), 0, 1, 1, QTransform(), 0, 0, false), 0);
    EXPECT_TRUE(g.Nodes().empty());
    EXPECT_EQ(g.GetLevel(), -1);
}

} // namespace
