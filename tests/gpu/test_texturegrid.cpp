// The texture grid against the recording GL table and a fake clock: cell
// layout and quad geometry, upload order and budget, texture recycling when
// the view moves, and the marking of cells for another upload.

#include "FakeGL.h"
#include "support/MessageCapture.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/TextureGrid.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/context/OGL.h"
#include "gpu/grid/CacheEntry.h"

#include <QGuiApplication>
#include <QTransform>

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
using namespace Ilvex::DataStorage;

namespace {

int argc = 1;
char arg0[] = "gpu_texturegrid_test";
char* argv[] = {arg0, nullptr};

// The fake clock: every reading advances it by `step` microseconds, so one
// update's measured time is one step.
std::int64_t g_now = 0;
std::int64_t g_step = 0;

const PixelFormat kRGBA({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);

// Level-0 pixel of the test images: every pixel of a 2048 x 2048 image
// differs from its neighbours and from its cell's first pixel.
void PixelAt(int x, int y, std::uint8_t* p)
{
    p[0] = std::uint8_t(x);
    p[1] = std::uint8_t(y);
    p[2] = std::uint8_t((x >> 8) * 16 + (y >> 8));
    p[3] = 255;
}

// An 8-bit RGBA image without profile: the entry reads it directly into
// blue, green, red, alpha textures.
std::unique_ptr<DataPyramid> MakeImage(int w, int h)
{
    PixelPlane plane(kRGBA, ISize{w, h}, ProfilePtr());
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            PixelAt(x, y, pixels.data() + (std::size_t(y) * w + x) * 4);
    tSetData(plane, IRect(0, 0, w, h), pixels.data(), 0, kRGBA);
    return std::make_unique<DataPyramid>(plane);
}

// The texture pixel (x, y) of an upload of a 128-wide A8R8G8B8 texture, as
// red, green, blue, alpha of the source.
std::array<int, 4> TexelOf(const FakeGL::sUpload& u, int x, int y)
{
    const std::uint8_t* p = u.bytes.data() + (std::size_t(y) * u.width + x) * 4;
    return {p[2], p[1], p[0], p[3]};
}

std::array<int, 4> SourceAt(int x, int y)
{
    std::uint8_t p[4];
    PixelAt(x, y, p);
    return {p[0], p[1], p[2], p[3]};
}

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

    // A grid on an image, with the entry looked up.
    static void Attach(cTextureGrid& g, DataPyramid& image)
    {
        ASSERT_TRUE(g.UpdateCacheEntry(&image, 0, CMM::cProfile::ptr_t()));
        ASSERT_EQ(g.GetTextureFormat(), A8R8G8B8);
    }
    // Whole level-`level` view of the cell range at zoom 1.
    static int Show(cTextureGrid& g, const IRect& cells, int level = 0, int minMode = 0, bool monotone = false)
    {
        return g.Update(cells, level, 1, 1, QTransform(), minMode, 0, monotone);
    }
    std::map<std::pair<int, int>, unsigned> NamesByCell(cTextureGrid& g)
    {
        std::map<std::pair<int, int>, unsigned> names;
        const IRect& c = g.GetCellRect();
        for (int i = 0; i < int(g.Nodes().size()); ++i)
            names[{c.left + i % c.width(), c.top + i / c.width()}] = g.Nodes()[std::size_t(i)].texture->GLName();
        return names;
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

// After a move the cells nearest the edge toward which the view moved go
// first: the far column (row) for a move right (down), the near one for a
// move left (up), the middle across the move.
TEST_F(TextureGridTest, MoveFocusesTheEdgeTheViewMovesTo)
{
    struct Case {
        const char* what;
        IRect from, to;
        int firstX, firstY; // the cell uploaded first
    };
    const Case cases[] = {
        {"right", IRect(0, 0, 4, 3), IRect(2, 0, 6, 3), 5, 1},
        {"left", IRect(2, 0, 6, 3), IRect(0, 0, 4, 3), 0, 1},
        {"down", IRect(0, 0, 3, 4), IRect(0, 2, 3, 6), 1, 5},
        {"up and right", IRect(0, 2, 3, 6), IRect(1, 0, 4, 4), 3, 0},
    };
    const IRect level(0, 0, 1280, 1280);
    for (const Case& c : cases) {
        cTextureGrid g;
        Access::Follow(g, level, c.from, 0);
        Access::SetBudget(g, 1);
        Access::Follow(g, level, c.to, 0);
        std::vector<std::pair<int, int>> up;
        for (int i = 0; i < int(g.Nodes().size()); ++i) {
            const int x = c.to.left + i % c.to.width(), y = c.to.top + i / c.to.width();
            if ((g.Nodes()[std::size_t(i)].flags & 1) && !c.from.contains(IPoint(x, y)))
                up.emplace_back(x, y);
        }
        EXPECT_EQ(up, (std::vector<std::pair<int, int>>{{c.firstX, c.firstY}})) << c.what;
    }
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

// A zoom that changes the filters and the cells at once (800 % to a fit
// between 100 % and 200 %, where magnification turns linear; 800 % to 25 %,
// another level with linear minification): the grid takes the new cells in
// that same update, each uploaded with the new filters and placed under the
// new transform. Keeping the old cells there left the 800 % quads on the
// screen with nothing pending, so no paint came to replace them.
TEST_F(TextureGridTest, ZoomThatChangesTheFiltersAlsoTakesTheNewCells)
{
    struct Case {
        const char* what;
        IRect cells;
        int level;
        double zoom; // of the shown level
        int minMode, magMode;
        IRect firstBounds; // of the cell at the range's top left
    };
    const Case cases[] = {
        {"fit at 112.7 %", IRect(0, 0, 5, 4), 0, 1.127, 0, 1, IRect(0, 0, 144, 144)},
        {"25 %, level 2", IRect(0, 0, 2, 1), 2, 1.0, 1, 0, IRect(0, 0, 128, 100)},
    };
    for (const Case& c : cases) {
        auto image = MakeImage(600, 400);
        cTextureGrid g;
        Attach(g, *image);
        // 800 %: the image centre (300, 200) in the middle of a 680 x 640 view.
        const QTransform at800(8, 0, 0, 8, 340 - 8 * 300, 320 - 8 * 200);
        EXPECT_EQ(g.Update(IRect(2, 1, 3, 2), 0, 8, 8, at800, 0, 0, false), 0) << c.what;
        ASSERT_EQ(g.Nodes().size(), 1u) << c.what;
        gl.clear();

        EXPECT_EQ(g.Update(c.cells, c.level, c.zoom, c.zoom, QTransform::fromScale(c.zoom, c.zoom), c.minMode,
                           c.magMode, false),
                  0)
            << c.what;
        EXPECT_EQ(g.GetLevel(), c.level) << c.what;
        EXPECT_EQ(g.GetCellRect(), c.cells) << c.what;
        ASSERT_EQ(int(g.Nodes().size()), c.cells.width() * c.cells.height()) << c.what;
        EXPECT_EQ(g.GetPending(), 0) << c.what;
        EXPECT_EQ(uploaded(g), int(g.Nodes().size())) << c.what;
        for (const auto& n : g.Nodes()) {
            EXPECT_EQ(n.texture->MinMode(), c.minMode) << c.what;
            EXPECT_EQ(n.texture->MagMode(), c.magMode) << c.what;
        }
        EXPECT_EQ(g.Nodes()[0].bounds, c.firstBounds) << c.what;
        // The one 800 % cell kept its content; every other cell was read.
        EXPECT_EQ(int(gl.uploads.size()), int(g.Nodes().size()) - (c.level == 0 ? 1 : 0)) << c.what;
        if (c.level == 0) {
            ASSERT_FALSE(gl.uploads.empty());
            EXPECT_EQ(TexelOf(gl.uploads[0], 3, 5), SourceAt(3, 5)) << c.what;
        }
    }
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

TEST_F(TextureGridTest, UploadsReadTheCellsThroughTheEntry)
{
    auto image = MakeImage(300, 200);
    cTextureGrid g;
    Attach(g, *image);
    EXPECT_EQ(Show(g, IRect(0, 0, 3, 2)), 0);
    ASSERT_EQ(gl.uploads.size(), 6u);
    EXPECT_EQ(gl.count("glGenTextures"), 6);
    // Row by row from the top, left to right; each cell's content sits at the
    // texture's top left.
    for (int i = 0; i < 6; ++i) {
        const auto& u = gl.uploads[std::size_t(i)];
        EXPECT_FALSE(u.sub);
        EXPECT_EQ(u.width, 128);
        EXPECT_EQ(u.height, 128);
        EXPECT_EQ(u.texture, g.Nodes()[std::size_t(i)].texture->GLName());
        const int x0 = (i % 3) * 128, y0 = (i / 3) * 128;
        const auto& n = g.Nodes()[std::size_t(i)];
        for (auto [x, y] : {std::pair{0, 0}, std::pair{n.contentWidth - 1, 0}, std::pair{7, n.contentHeight - 1}})
            EXPECT_EQ(TexelOf(u, x, y), SourceAt(x0 + x, y0 + y)) << i << ": " << x << "," << y;
        EXPECT_EQ(n.flags, 1);
        EXPECT_EQ(n.texture->Wrap(), 1);
        EXPECT_EQ(n.texture->Levels(), 1);
    }
    EXPECT_TRUE(g.HasGPUResources());
}

// With the monotone test the texture beyond the level's edge repeats the
// cell's first pixel, so a uniform cell gives a uniform texture.
TEST_F(TextureGridTest, MonotoneFillRepeatsTheFirstPixelBeyondTheContent)
{
    auto image = MakeImage(300, 200);
    cTextureGrid g;
    Attach(g, *image);
    Show(g, IRect(0, 0, 3, 2), 0, 0, true);
    ASSERT_EQ(gl.uploads.size(), 6u);
    const auto& corner = gl.uploads[5]; // cell (2, 1): 44 x 72 of content
    const auto first = SourceAt(256, 128);
    for (auto [x, y] : {std::pair{44, 0}, std::pair{127, 71}, std::pair{0, 72}, std::pair{127, 127}, std::pair{43, 100}})
        EXPECT_EQ(TexelOf(corner, x, y), first) << x << "," << y;
    EXPECT_EQ(TexelOf(corner, 43, 71), SourceAt(299, 199));

    // A uniform cell shares a one-colour texture.
    PixelPlane plane(kRGBA, ISize{100, 60}, ProfilePtr());
    std::vector<std::uint8_t> grey(100 * 60 * 4, 90);
    tSetData(plane, IRect(0, 0, 100, 60), grey.data(), 0, kRGBA);
    DataPyramid flat(plane);
    cTextureGrid h;
    Attach(h, flat);
    gl.clear();
    Show(h, IRect(0, 0, 1, 1), 0, 0, true);
    EXPECT_NE(h.Nodes()[0].texture->State(), 0);
    EXPECT_FALSE(ctx_->Cache().IsEmpty());
}

// Panning one cell to the right keeps every overlapping cell's texture and
// content and uploads only the new right column, into the GL names of the
// column that left, middle row first when the budget is smaller than the
// column.
TEST_F(TextureGridTest, OneCellPanKeepsNamesAndUploadsTheNewColumnMiddleFirst)
{
    auto image = MakeImage(640, 384);
    cTextureGrid g;
    Attach(g, *image);
    Show(g, IRect(0, 0, 4, 3));
    const auto before = NamesByCell(g);
    std::set<unsigned> leaving;
    for (int y = 0; y < 3; ++y)
        leaving.insert(before.at({0, y}));
    Access::SetBudget(g, 2);
    gl.clear();
    EXPECT_EQ(g.Update(IRect(1, 0, 5, 3), 0, 1, 1, QTransform::fromTranslate(-128, 0), 0, 0, false), 1);
    const auto after = NamesByCell(g);
    for (int y = 0; y < 3; ++y)
        for (int x = 1; x < 4; ++x) {
            EXPECT_EQ(after.at({x, y}), before.at({x, y})) << x << "," << y;
            EXPECT_EQ(g.Nodes()[std::size_t(y * 4 + x - 1)].flags & 1, 1);
        }
    std::set<unsigned> arriving;
    for (int y = 0; y < 3; ++y)
        arriving.insert(after.at({4, y}));
    EXPECT_EQ(arriving, leaving);
    EXPECT_EQ(gl.count("glGenTextures"), 0);
    EXPECT_EQ(gl.count("glDeleteTextures"), 0);
    // Middle row, then the top one; updated in place.
    ASSERT_EQ(gl.uploads.size(), 2u);
    EXPECT_EQ(gl.uploads[0].texture, after.at({4, 1}));
    EXPECT_EQ(gl.uploads[1].texture, after.at({4, 0}));
    EXPECT_TRUE(gl.uploads[0].sub);
    EXPECT_EQ(TexelOf(gl.uploads[0], 3, 5), SourceAt(512 + 3, 128 + 5));
    // The quads moved with the view.
    EXPECT_EQ(g.Nodes()[0].bounds, IRect(0, 0, 128, 128));
    gl.clear();
    EXPECT_EQ(g.Update(IRect(1, 0, 5, 3), 0, 1, 1, QTransform::fromTranslate(-128, 0), 0, 0, false), 0);
    ASSERT_EQ(gl.uploads.size(), 1u);
    EXPECT_EQ(gl.uploads[0].texture, after.at({4, 2}));
    // Then a change of filters alone uploads nothing.
    gl.clear();
    EXPECT_EQ(g.Update(IRect(1, 0, 5, 3), 0, 1, 1, QTransform::fromTranslate(-128, 0), 2, 1, false), 0);
    EXPECT_TRUE(gl.uploads.empty());
    EXPECT_EQ(g.Nodes()[5].texture->MinMode(), 2);
}

// Another level keeps the textures in storage order; the surplus loses its
// GL names.
TEST_F(TextureGridTest, OtherLevelReusesTexturesInStorageOrder)
{
    auto image = MakeImage(512, 256);
    cTextureGrid g;
    Attach(g, *image);
    Show(g, IRect(0, 0, 4, 2));
    const unsigned first = g.Nodes()[0].texture->GLName();
    const unsigned second = g.Nodes()[1].texture->GLName();
    gl.clear();
    EXPECT_EQ(Show(g, IRect(0, 0, 3, 1), 1), 0);
    EXPECT_EQ(g.GetLevel(), 1);
    EXPECT_EQ(g.Nodes()[0].texture->GLName(), first);
    EXPECT_EQ(g.Nodes()[1].texture->GLName(), second);
    EXPECT_EQ(gl.count("glDeleteTextures"), 5);
    EXPECT_EQ(gl.count("glGenTextures"), 0);
    ASSERT_EQ(gl.uploads.size(), 2u); // level 1 is 256 x 128: two cells inside
    EXPECT_TRUE(gl.uploads[0].sub);
    EXPECT_EQ(gl.uploads[1].texture, second);
    // Level 1 pixel (129, 2): the rounded mean of level-0 pixels (258..259, 4..5).
    EXPECT_EQ(TexelOf(gl.uploads[1], 1, 2), (std::array<int, 4>{3, 5, 16, 255}));
    EXPECT_EQ(g.Nodes()[2].bounds, IRect(0, 0, 0, 0));
}

// A source update covering one 64-pixel area of level 0 while level 2 is
// shown uploads again the one cell of level 2 that contains it.
TEST_F(TextureGridTest, SourceUpdateReuploadsTheCellsItCovers)
{
    auto image = MakeImage(2048, 2048);
    image->emitUpdated(); // the making of the image is announced before the grid listens
    cTextureGrid g;
    Attach(g, *image);
    EXPECT_EQ(Show(g, IRect(0, 0, 4, 4), 2), 0);
    EXPECT_EQ(gl.uploads.size(), 16u);
    QObject::connect(image.get(), &DataPyramid::Updated, [&g](int id) { g.UpdateTextures(id); });
    RectRegion area;
    area.add(IRect(1100, 600, 1164, 664)); // level 2: (275, 150) - (291, 166), cell (2, 1)
    const std::uint8_t white[4] = {255, 255, 255, 255};
    image->fillRegion(area, white, kRGBA);
    image->emitUpdated();
    EXPECT_EQ(g.GetPending(), 1);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(g.Nodes()[i].flags & 1, i == 6 ? 0 : 1) << i;
    gl.clear();
    EXPECT_EQ(Show(g, IRect(0, 0, 4, 4), 2), 0);
    ASSERT_EQ(gl.uploads.size(), 1u);
    EXPECT_EQ(gl.uploads[0].texture, g.Nodes()[6].texture->GLName());
    EXPECT_EQ(TexelOf(gl.uploads[0], 20, 25), (std::array<int, 4>{255, 255, 255, 255}));

    // Areas on cell edges: an area ending on a cell boundary stays in its
    // cell, an empty scaled area still marks the cell it starts in.
    struct Case {
        IRect area;
        std::vector<int> cells;
    };
    const Case cases[] = {
        {IRect(0, 0, 512, 512), {0}},
        {IRect(508, 0, 516, 4), {0, 1}},
        {IRect(2047, 2047, 2048, 2048), {15}},
        {IRect(1024, 512, 1025, 513), {6}},
    };
    for (const Case& c : cases) {
        Show(g, IRect(0, 0, 4, 4), 2);
        RectRegion r;
        r.add(c.area);
        image->fillRegion(r, white, kRGBA);
        image->emitUpdated();
        std::vector<int> marked;
        for (int i = 0; i < 16; ++i)
            if (!(g.Nodes()[std::size_t(i)].flags & 1))
                marked.push_back(i);
        EXPECT_EQ(marked, c.cells) << c.area.left << "," << c.area.top;
        EXPECT_EQ(g.GetPending(), int(c.cells.size()));
    }
}

// A source update raises pending without queueing; once the queue runs
// short of the pending cells it is rebuilt around the centre, so the budget
// still holds.
TEST_F(TextureGridTest, QueueIsRebuiltWhenItRunsShortOfPendingCells)
{
    auto image = MakeImage(1280, 1280);
    image->emitUpdated();
    cTextureGrid g;
    Attach(g, *image);
    QObject::connect(image.get(), &DataPyramid::Updated, [&g](int id) { g.UpdateTextures(id); });
    Access::SetBudget(g, 10);
    const IRect cells(0, 0, 10, 10);
    for (int left = 90; left > 0; left -= 10)
        ASSERT_EQ(Show(g, cells), left);
    // Ten cells queued and pending; then every uploaded cell changes.
    RectRegion all;
    all.add(IRect(0, 0, 1280, 1280));
    const std::uint8_t black[4] = {0, 0, 0, 255};
    image->fillRegion(all, black, kRGBA);
    image->emitUpdated();
    EXPECT_EQ(g.GetPending(), 100);
    EXPECT_EQ(Access::Queue(g).size(), 10u);
    EXPECT_EQ(Show(g, cells), 90);
    ASSERT_EQ(Access::Queue(g).size(), 90u);
    EXPECT_EQ(Access::Queue(g).front().key, 0);
    EXPECT_EQ(Access::Queue(g).front().cell, IRect(640, 640, 768, 768));
    gl.clear();
    EXPECT_EQ(Show(g, cells), 80);
    EXPECT_EQ(gl.uploads.size(), 10u);
}

// Grids of one image share its entry; the last grid to go takes it out of
// the process-wide list.
TEST_F(TextureGridTest, DestroyedGridsLetGoOfTheSharedEntry)
{
    auto image = MakeImage(200, 100);
    const std::uint32_t rgb = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
    {
        auto a = std::make_unique<cTextureGrid>();
        cTextureGrid b;
        Attach(*a, *image);
        Attach(b, *image);
        EXPECT_EQ(a->GetEntry().get(), b.GetEntry().get());
        EXPECT_EQ(Show(*a, IRect(0, 0, 2, 1)), 0);
        a.reset();
        EXPECT_EQ(cTextureGrid::FindCacheEntry(image.get(), rgb).get(), b.GetEntry().get());
    }
    EXPECT_FALSE(cTextureGrid::FindCacheEntry(image.get(), rgb));
}

// An image whose channels cannot be shown gives format 8: no entry to draw.
TEST_F(TextureGridTest, UnsupportedChannelSetLeavesTheGridInvalid)
{
    const TestSupport::MessageCapture quiet;
    DataPyramid odd((1u << ChannelId_Red) | (1u << ChannelId_Cyan), ChannelType_UInt8, ISize{200, 100});
    cTextureGrid g;
    EXPECT_FALSE(g.UpdateCacheEntry(&odd, 0, CMM::cProfile::ptr_t()));
    EXPECT_FALSE(g.IsValid());
    EXPECT_EQ(g.GetTextureFormat(), 8);
    // A source update then only asks for another lookup.
    g.UpdateTextures(5);
    EXPECT_FALSE(g.UpdateCacheEntry(&odd, 0, CMM::cProfile::ptr_t()));
}

} // namespace
