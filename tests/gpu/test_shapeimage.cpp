// The image shape of decorations against the recording GL table: what it
// keeps of the plane it is given, its bounds and hit test, the level and
// cells it brings up to date for the decoration's transform, the blend
// stage of every style, the busy flag and its answer to a new monitor
// profile.

#include "FakeGL.h"
#include "FakeViewportSupport.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/decoration/ShapeImage.h"
#include "gpu/texture/Texture.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::GPU;
using Ilvex::GPU::Test::FakeGL;
namespace DS = Ilvex::DataStorage;

namespace {

// Gives the mask of one channel: id 3 gives 8. The shift is done in 32 bits, so id has to lie in 0
// to 31.
constexpr std::uint32_t bit(int id)
{
    return std::uint32_t(1) << id;
}
constexpr std::uint32_t kRGBA = bit(ChannelId_Red) | bit(ChannelId_Green) | bit(ChannelId_Blue) | bit(ChannelId_Alpha);

// The time that SetUp gives the texture grid as its clock. Nothing here advances it, so two
// readings are always equal and no time budget runs out in the middle of a test. It is a namespace
// variable because the clock is a lambda without captures.
std::int64_t g_now = 1000000;

// An 8-bit RGBA plane whose pixel (x, y) is (x, y, x + y, 255) (each
// modulo 256), so that every cell differs and copies can be traced back.
DS::PixelPlane tracedPlane(int w, int h, std::uint32_t mask = kRGBA)
{
    DS::PixelPlane plane(mask, DS::ChannelType_UInt8, ISize{w, h});
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pixel index is row by row, four bytes each: in a plane 40 wide, (3, 2) is pixel
            // 83 and starts at byte 332, where 3, 2, 5, 255 are written.
            std::uint8_t* p = px.data() + std::size_t(y * w + x) * 4;
            // The casts do the wrapping: in a 300 x 200 plane, the last pixel (299, 199) holds 43,
            // 199, 242, 255.
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = std::uint8_t(x + y);
            p[3] = 255;
        }
    // Describes the bytes of px, not those of the plane: the channel order has to match the order
    // of p[0] to p[3] above, whatever mask the plane was made with.
    const DS::PixelFormat rgba({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                               DS::ChannelType_UInt8);
    DS::tSetData(plane, plane.rect(), px.data(), 0, rgba);
    return plane;
}

// Draw takes a region rather than a rectangle, so the tests wrap their single paint rectangle with
// this.
RectRegion region(const IRect& r)
{
    RectRegion out;
    out.add(r);
    return out;
}

// A widget with a current context on the recording table and a viewport of
// 256 x 256 attached to it; decorations are made per test.
class ShapeImageGL : public Ilvex::GPU::Test::FakeViewportTest {
protected:
    // The base fixture comes first, since the view is opened on what it sets up. A fatal failure
    // in OpenView ends SetUp here. The log is cleared last, so a test never sees the calls made
    // while opening the view.
    void SetUp() override
    {
        FakeViewportTest::SetUp();
        cTextureGrid::SetClock([] { return g_now; });
        ASSERT_NO_FATAL_FAILURE(OpenView(kView.width(), kView.height()));
        gl.clear();
    }
    // The decorations go first, while the base fixture their textures were made under still
    // stands. SetClock is static, so the stopped clock has to be taken out again or it would
    // outlast this test.
    void TearDown() override
    {
        decos_.clear();
        FakeViewportTest::TearDown();
        cTextureGrid::SetClock(nullptr);
    }

    // A decoration of one image shape (id -1) made with the given style and
    // opacity as its defaults.
    cShapeImage& Image(const DS::PixelPlane& plane, int style = 2, const IRect* source = nullptr,
                       const DPoint& origin = {0, 0}, float opacity = 0.5f)
    {
        // The returned reference points into the decoration owned by decos_. It stays valid when
        // more decorations are added, since only the unique_ptrs move, and dies with
        // decos_.clear(). The newest decoration is decos_.back(), which is how the tests reach the
        // one behind the shape.
        auto d = std::make_unique<Decoration>();
        // AddImage is given neither style nor opacity, so both are set on the decoration before
        // the shape is added.
        d->Reset(style, true, 0, 1.0f);
        d->SetOpacity(opacity);
        // Without a source rectangle the whole plane is shown.
        d->AddImage(plane, source ? *source : plane.rect(), origin, true, -1);
        d->RecalcBounds();
        decos_.push_back(std::move(d));
        return *dynamic_cast<cShapeImage*>(decos_.back()->GetShape(0));
    }
    // Runs one preparation pass for the whole view. The region starts empty on each call, so
    // dirtyOut receives what this pass alone wants repainted. A false result is expected both when
    // all cells are done and when there was nothing to prepare; IsBusy() tells the two apart.
    bool Prepare(cShapeImage& s, RectRegion* dirtyOut = nullptr)
    {
        RectRegion dirty;
        const bool r = s.PrepareImage(vp_.get(), dirty, kView);
        if (dirtyOut)
            *dirtyOut = dirty;
        return r;
    }
    // Counts the cells that have bit 0 of their flags set and a texture with a real GL name. The
    // const_cast is there because the shape hands out a const grid while Nodes() is called on a
    // mutable one; nothing is changed through it.
    static int Uploaded(const cShapeImage& s)
    {
        int n = 0;
        for (const auto& node : const_cast<cTextureGrid&>(s.GetGrid()).Nodes())
            n += (node.flags & 1) && node.texture && node.texture->GLName() != 0;
        return n;
    }
    // Counts the glTexParameteri calls recorded since the last gl.clear() that match exactly, so a
    // test has to clear the log before the step it wants to measure.
    int Filters(unsigned pname, unsigned value) const
    {
        return gl.count(FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, pname, value));
    }

    // The one size used to open the view, to prepare and, in most tests, to paint, so that all
    // three agree on what is visible.
    const IRect kView{0, 0, 256, 256};
    // Owns the decorations of the running test. Tests that loop over cases clear it after each
    // one, which also ends every cShapeImage reference taken from it.
    std::vector<std::unique_ptr<Decoration>> decos_;
};

} // namespace

TEST_F(ShapeImageGL, ImageOfSizeZeroIsEmptyAndDrawsNothing)
{
    // Starts at 30, past the edge of the 20 x 20 plane, so nothing is left after clamping. The
    // cases keep a pointer to it, so it has to outlive them.
    const IRect outside(30, 30, 40, 40);
    struct Case {
        const char* name;
        DS::PixelPlane plane;
        const IRect* source;
    };
    const Case cases[] = {
        {"0 x 0", DS::PixelPlane(), nullptr},
        {"no rows", DS::PixelPlane(kRGBA, DS::ChannelType_UInt8, ISize{10, 0}), nullptr},
        {"source outside the plane", tracedPlane(20, 20), &outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Style 2 shows pixels and style 8 an outline. They keep different data, so each has to
        // cope with having no pixels.
        for (int style : {2, 8}) {
            SCOPED_TRACE(style);
            cShapeImage& s = Image(c.plane, style, c.source);
            EXPECT_EQ(s.GetPyramid().levelCount(), 0);
            EXPECT_TRUE(s.GetBounds().isEmpty());
            EXPECT_TRUE(decos_.back()->GetShapesBounds().isEmpty());
            std::vector<int> ids;
            s.HitTest(DPoint{0, 0}, 0, ids);
            EXPECT_TRUE(ids.empty());
            gl.clear();
            // The log was cleared just before, so the check below covers preparation as well as
            // drawing.
            EXPECT_FALSE(Prepare(s));
            s.Draw(vp_.get(), region(kView));
            // The streamed message is evaluated only when the expectation fails, so front() is
            // never called on an empty log.
            EXPECT_TRUE(gl.calls.empty()) << gl.calls.front();
            EXPECT_FALSE(s.HasGPUResources());
        }
    }

    // A shape that showed an image and is given an empty plane is empty too.
    cShapeImage& s = Image(tracedPlane(40, 30));
    // Makes sure the shape really held an image before it is taken away: either work is left over
    // or at least one cell was uploaded.
    ASSERT_TRUE(Prepare(s) || Uploaded(s) > 0);
    decos_.back()->SetImage(-1, DS::PixelPlane(), IRect(0, 0, 0, 0), DPoint{0, 0});
    EXPECT_EQ(s.GetPyramid().levelCount(), 0);
    EXPECT_TRUE(s.GetBounds().isEmpty());
    // Whatever cells remain must all count as not prepared. With no cells left, both sides are 0.
    EXPECT_EQ(s.GetGrid().GetPending(), int(const_cast<cTextureGrid&>(s.GetGrid()).Nodes().size()));
}

TEST_F(ShapeImageGL, BoundsAndHitTestAreTheImageMovedByTheOrigin)
{
    // The origin is the image point that lands on the shape's zero, so it is subtracted: 0 - 5 =
    // -5 and 40 - 5 = 35 across, 0 - 7 = -7 and 30 - 7 = 23 down.
    cShapeImage& s = Image(tracedPlane(40, 30), 2, nullptr, DPoint{5, 7});
    EXPECT_EQ(s.GetBounds(), DRect(-5, -7, 35, 23));
    EXPECT_EQ(decos_.back()->GetShapesBounds(), DRect(-5, -7, 35, 23));

    struct Case {
        DPoint p;
        bool hit;
    };
    // The bounds are half open: the left and top edges at -5 and -7 hit, the right and bottom
    // edges at 35 and 23 do not.
    const Case cases[] = {
        {{-5, -7}, true}, {{34.9, 22.9}, true}, {{0, 0}, true},   {{35, 0}, false},
        {{0, 23}, false}, {{-5.1, 0}, false},   {{0, -7.1}, false},
    };
    // The three modes must give the same answers for an image.
    for (int mode : {0, 1, 2})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " at " << c.p.x << ", " << c.p.y);
            std::vector<int> ids;
            s.HitTest(c.p, mode, ids);
            // A hit appends the shape's id, here the -1 given by Image(); a miss leaves the list
            // as it was.
            EXPECT_EQ(ids, c.hit ? std::vector<int>{-1} : std::vector<int>{});
        }

    // Ids >= 0 and hidden shapes are never hit.
    auto d = std::make_unique<Decoration>();
    d->AddImage(tracedPlane(40, 30), IRect(0, 0, 40, 30), DPoint{0, 0}, true, 3);
    d->AddImage(tracedPlane(40, 30), IRect(0, 0, 40, 30), DPoint{0, 0}, false, -4);
    std::vector<int> ids;
    // (1, 1) lies inside both images, so only the id 3 and the hidden state can keep the list
    // empty.
    for (int i = 0; i < 2; ++i)
        d->GetShape(i)->HitTest(DPoint{1, 1}, 0, ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(d->GetShape(1)->GetBounds().isEmpty());
}

TEST_F(ShapeImageGL, KeepsTheClampedSourceRectangleAndAProfile)
{
    const DS::PixelPlane plane = tracedPlane(100, 80);
    const CMM::cProfile::ptr_t workingRGB = DS::cManagerCMM_Profile::Instance()->WorkingProfile(ColorSpace_RGB);
    ASSERT_TRUE(workingRGB);

    struct Case {
        const char* name;
        IRect source;
        IRect kept; // of the plane
    };
    // The kept rectangle is the source cut to the plane: (30, 50, 500, 300) leaves 70 x 30 pixels,
    // and (-10, -5, 20, 15) leaves 20 x 15.
    const Case cases[] = {
        {"whole", IRect(0, 0, 100, 80), IRect(0, 0, 100, 80)},
        {"inside", IRect(10, 20, 50, 60), IRect(10, 20, 50, 60)},
        {"beyond the bottom right", IRect(30, 50, 500, 300), IRect(30, 50, 100, 80)},
        {"beyond the top left", IRect(-10, -5, 20, 15), IRect(0, 0, 20, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cShapeImage& s = Image(plane, 2, &c.source, DPoint{1, 2});
        const DS::DataPyramid& p = s.GetPyramid();
        ASSERT_GT(p.levelCount(), 0);
        ASSERT_EQ(p.size(), c.kept.size());
        // The kept pixels are renumbered from (0, 0); where they lay in the plane does not move
        // the shape. For the 70 x 30 case the image rectangle is (0, 0, 70, 30) and, with the
        // origin (1, 2), the bounds are (-1, -2, 69, 28).
        EXPECT_EQ(s.GetImageRect(), DRect(0, 0, c.kept.width(), c.kept.height()));
        EXPECT_EQ(s.GetBounds(), DRect(-1, -2, c.kept.width() - 1, c.kept.height() - 2));
        EXPECT_EQ(p.channelSet(), kRGBA);
        // A plane without a profile shows in the working profile of its colours.
        EXPECT_EQ(p.profile().get(), workingRGB.get());
        std::vector<std::uint8_t> px(std::size_t(c.kept.width() * c.kept.height()) * 4);
        const DS::PixelFormat rgba({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                   DS::ChannelType_UInt8);
        p.getData(IRect(0, 0, c.kept.width(), c.kept.height()), px.data(), 0, rgba);
        int wrong = 0;
        for (int y = 0; y < c.kept.height(); ++y)
            for (int x = 0; x < c.kept.width(); ++x) {
                const std::uint8_t* q = px.data() + std::size_t(y * c.kept.width() + x) * 4;
                // Back to plane coordinates, which the traced values encode: the first pixel of
                // the case "inside" has to read 10, 20, 30.
                const int px0 = x + c.kept.left, py0 = y + c.kept.top;
                // Each mismatching pixel adds one, so a bad copy gives a single failure with a
                // count instead of one failure per pixel.
                wrong += q[0] != std::uint8_t(px0) || q[1] != std::uint8_t(py0) || q[2] != std::uint8_t(px0 + py0);
            }
        EXPECT_EQ(wrong, 0);
    }

    // A plane's own profile is kept; channels of no colour model get none.
    DS::PixelPlane tagged = tracedPlane(20, 20);
    // A profile of another colour space than the pixels, so that it cannot be mistaken for the
    // working RGB profile that an untagged plane falls back to.
    const CMM::cProfile::ptr_t other = DS::cManagerCMM_Profile::Instance()->WorkingProfile(ColorSpace_LAB);
    ASSERT_TRUE(other);
    tagged.setProfile(other);
    EXPECT_EQ(Image(tagged).GetPyramid().profile().get(), other.get());
    const DS::PixelPlane alphaOnly(bit(ChannelId_Alpha), DS::ChannelType_UInt8, ISize{20, 20});
    EXPECT_FALSE(Image(alphaOnly).GetPyramid().profile());
}

TEST_F(ShapeImageGL, PreparesTheCellsOfTheDecorationsTransform)
{
    cShapeImage& s = Image(tracedPlane(300, 200), 2, nullptr, DPoint{3, 4});
    // Shape to viewport: twice the size, then 20 right and 10 down; the
    // origin moves first.
    decos_.back()->SetTransform(QTransform(2, 0, 0, 2, 20, 10));
    // Until a pass has prepared its cells for the current transform, the shape counts as busy.
    EXPECT_TRUE(s.IsBusy());
    gl.clear();
    RectRegion dirty;
    EXPECT_FALSE(Prepare(s, &dirty)); // every cell fits the budget
    EXPECT_FALSE(s.IsBusy());
    EXPECT_TRUE(s.HasGPUResources());
    // Level 0 is full resolution. An enlarged image has no finer level to go to.
    EXPECT_EQ(s.GetGrid().GetLevel(), 0);
    // The view shows the image from (0, 0) to about (121, 127): one cell.
    EXPECT_EQ(s.GetGrid().GetCellRect(), IRect(0, 0, 1, 1));
    // Cell corners are kept in viewport pixels. Corner 0 is at (14, 2) and corner 2 has x = (128 -
    // 3) * 2 + 20 = 270, beyond the view's right edge at 256. The view ends at image x = (256 -
    // 20) / 2 + 3 = 121, short of the next cell at 128.
    auto& nodes = const_cast<cTextureGrid&>(s.GetGrid()).Nodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_FLOAT_EQ(nodes.front().corners[0][0], (0 - 3) * 2 + 20.0f);
    EXPECT_FLOAT_EQ(nodes.front().corners[0][1], (0 - 4) * 2 + 10.0f);
    EXPECT_FLOAT_EQ(nodes.front().corners[2][0], (128 - 3) * 2 + 20.0f);
    EXPECT_EQ(Uploaded(s), int(nodes.size()));

    // Mapped out of the view: nothing to prepare, and the shape stays busy
    // (it is not drawn).
    decos_.back()->SetTransform(QTransform::fromTranslate(1000, 0));
    // Less the origin, the image now starts at x = 997, far right of the view. The log is cleared
    // once for both calls below, so neither preparing nor drawing may touch GL.
    gl.clear();
    EXPECT_FALSE(Prepare(s));
    EXPECT_TRUE(s.IsBusy());
    s.Draw(vp_.get(), region(kView));
    EXPECT_TRUE(gl.calls.empty());
}

TEST_F(ShapeImageGL, LevelAndFiltersFollowTheTransform)
{
    struct Case {
        const char* name;
        QTransform m;
        // The level expected, where each step halves the size, and whether GL_LINEAR is expected
        // for shrinking and for enlarging.
        int level;
        bool linearMin;
        bool linearMag;
    };
    // A quarter turn, moved back into the view.
    const QTransform turned(0, 1, -1, 0, 200, 0);
    // Scales of 0.5 and 0.25 meet levels 1 and 2 exactly and need no smoothing, while 0.75 stays
    // at level 0 and is shrunk with GL_LINEAR. Enlarging is smoothed at 1.5 but shows hard pixels
    // at 3. The turn maps (x, y) to (200 - y, x), so the image covers x from 0 to 200 and starts
    // at the top of the view.
    const Case cases[] = {
        {"identity", QTransform(), 0, false, false},
        {"zoom 1.5", QTransform::fromScale(1.5, 1.5), 0, false, true},
        {"zoom 3", QTransform::fromScale(3, 3), 0, false, false},
        {"zoom 0.75", QTransform::fromScale(0.75, 0.75), 0, true, false},
        {"zoom 0.5", QTransform::fromScale(0.5, 0.5), 1, false, false},
        {"zoom 0.25", QTransform::fromScale(0.25, 0.25), 2, false, false},
        // The larger scale chooses the level.
        {"wider than high", QTransform::fromScale(0.25, 0.5), 1, false, false},
        {"rotated", turned, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cShapeImage& s = Image(tracedPlane(300, 200));
        decos_.back()->SetTransform(c.m);
        // The filters are counted from the calls of the preparation below, not from drawing.
        gl.clear();
        Prepare(s);
        // Without an uploaded cell no filter would have been set and the checks for absent filters
        // would pass for nothing.
        ASSERT_GT(Uploaded(s), 0);
        EXPECT_EQ(s.GetGrid().GetLevel(), c.level);
        // Exactly one of the two shrinking filters may occur, so a mixture among the cells fails
        // as well.
        EXPECT_EQ(Filters(GL_TEXTURE_MIN_FILTER, GL_LINEAR) > 0, c.linearMin);
        EXPECT_EQ(Filters(GL_TEXTURE_MIN_FILTER, GL_NEAREST) > 0, !c.linearMin);
        EXPECT_EQ(Filters(GL_TEXTURE_MAG_FILTER, GL_LINEAR) > 0, c.linearMag);
        decos_.clear();
    }
}

TEST_F(ShapeImageGL, EveryStyleDrawsThroughItsStage)
{
    using Begin = std::function<bool(GPUWidget&, FastViewport&, cShapeImage&)>;
    using Tile = void (GPUWidget::*)(const sPointF[4], sPointF, int, int, cTexture&);
    using End = void (GPUWidget::*)();
    // One style and the widget calls it is expected to make: begin, one tile call per cell, end.
    // The last two are member pointers, applied to the fixture's widget below.
    struct Case {
        int style;
        Begin begin; // null: nothing is drawn
        Tile tile = nullptr;
        End end = nullptr;
    };
    // Differs from the 0.5 that Image() uses by default, so a stage that ignored the shape's
    // opacity would show up in the log. It is also exact in binary.
    const float op = 0.375f;
    // Styles 2 and 7 share the image stage; 5 and 6 share the overlay and differ only in its last
    // argument. Style 8 is left to OutlineStyleTracesTheMask, as it has no cells to replay.
    const Case cases[] = {
        {0, nullptr},
        {1, [op](GPUWidget& w, FastViewport& v, cShapeImage&) { return w.BeginPatternByAlpha(v.GetPatternTexture(2), op); },
         &GPUWidget::DrawPatternByAlphaTile, &GPUWidget::EndPatternByAlpha},
        {2, [op](GPUWidget& w, FastViewport&, cShapeImage& s) { return w.BeginImage(s.GetGrid().GetTextureFormat(), op); },
         &GPUWidget::DrawImageTile, &GPUWidget::EndImage},
        {3, [](GPUWidget& w, FastViewport&, cShapeImage&) { return w.BeginAlphaGray(); }, &GPUWidget::DrawAlphaGrayTile,
         &GPUWidget::EndAlphaGray},
        {4, [](GPUWidget& w, FastViewport&, cShapeImage&) { return w.BeginAlphaLevels(); },
         &GPUWidget::DrawAlphaLevelsTile, &GPUWidget::EndAlphaLevels},
        {5, [](GPUWidget& w, FastViewport& v, cShapeImage&) {
             return w.BeginOverlay(v.GetPatternTexture(1), v.GetOverlayColor(), false); },
         &GPUWidget::DrawOverlayTile, &GPUWidget::EndOverlay},
        {6, [](GPUWidget& w, FastViewport& v, cShapeImage&) {
             return w.BeginOverlay(v.GetPatternTexture(1), v.GetOverlayColor(), true); },
         &GPUWidget::DrawOverlayTile, &GPUWidget::EndOverlay},
        {7, [op](GPUWidget& w, FastViewport&, cShapeImage& s) { return w.BeginImage(s.GetGrid().GetTextureFormat(), op); },
         &GPUWidget::DrawImageTile, &GPUWidget::EndImage},
        {9, [](GPUWidget& w, FastViewport&, cShapeImage&) { return w.BeginContrastAlpha(); },
         &GPUWidget::DrawContrastAlphaTile, &GPUWidget::EndContrastAlpha},
        {10, nullptr},
        {-1, nullptr},
    };
    // The patterns that styles 1, 5 and 6 hand to their begin calls.
    ASSERT_NE(vp_->GetPatternTexture(1), nullptr);
    ASSERT_NE(vp_->GetPatternTexture(2), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        cShapeImage& s = Image(tracedPlane(300, 200), c.style, nullptr, DPoint{0, 0}, op);
        Prepare(s);
        // More than one cell is needed for the order of the tiles and their common origin to
        // matter.
        ASSERT_GT(Uploaded(s), 1);

        gl.clear();
        s.Draw(vp_.get(), region(kView));
        // A copy, because the log is cleared before the expected calls are recorded into it.
        const std::vector<std::string> drawn = gl.calls;
        if (!c.begin) {
            EXPECT_TRUE(drawn.empty()) << drawn.front();
            decos_.clear();
            continue;
        }

        // The expected log is made by driving the widget by hand with the same cells. Comparing
        // the two logs then covers the arguments, the order of the cells and the closing calls
        // without spelling out any GL.
        gl.clear();
        GPUWidget& w = *widget_;
        ASSERT_TRUE(c.begin(w, *vp_, s));
        auto& nodes = const_cast<cTextureGrid&>(s.GetGrid()).Nodes();
        // Every tile is given the same origin, corner 0 of the first cell, not a corner of its
        // own.
        const sPointF origin{nodes.front().corners[0][0], nodes.front().corners[0][1]};
        for (const auto& n : nodes) {
            const sPointF quad[4] = {{n.corners[0][0], n.corners[0][1]}, {n.corners[1][0], n.corners[1][1]},
                                     {n.corners[2][0], n.corners[2][1]}, {n.corners[3][0], n.corners[3][1]}};
            (w.*c.tile)(quad, origin, n.contentWidth, n.contentHeight, *n.texture);
            EXPECT_TRUE(n.flags & 2);
        }
        (w.*c.end)();
        // Equal logs mean that Draw made the same calls in the same order, with nothing before,
        // between or after them.
        EXPECT_EQ(drawn, gl.calls);
        decos_.clear();
    }
}

TEST_F(ShapeImageGL, DrawsNothingWhileBusy)
{
    cShapeImage& s = Image(tracedPlane(300, 200));
    // Fresh from Image(), with no pass run yet.
    ASSERT_TRUE(s.IsBusy());
    gl.clear();
    s.Draw(vp_.get(), region(kView));
    EXPECT_TRUE(gl.calls.empty());

    Prepare(s);
    ASSERT_FALSE(s.IsBusy());
    gl.clear();
    s.Draw(vp_.get(), region(kView));
    EXPECT_FALSE(gl.calls.empty());
    // Only the cells that meet the paint region.
    gl.clear();
    // A single pixel inside the first cell. Each cell drawn begins one triangle strip, so a count
    // of 1 shows that the others were skipped.
    s.Draw(vp_.get(), region(IRect(1, 1, 2, 2)));
    EXPECT_EQ(gl.count(FakeGL::Line("glBegin", GL_TRIANGLE_STRIP)), 1);
}

TEST_F(ShapeImageGL, ProfileChangedInvalidatesColourTexturesOnly)
{
    struct Case {
        const char* name;
        DS::PixelPlane plane;
        int style;
        bool answer;
    };
    // Only the image with colour channels depends on the monitor profile. The alpha plane is tried
    // both as an image and as an outline.
    const Case cases[] = {
        {"colour image", tracedPlane(300, 200), 2, true},
        {"alpha only", DS::PixelPlane(bit(ChannelId_Alpha), DS::ChannelType_UInt8, ISize{300, 200}), 2, false},
        {"outline", DS::PixelPlane(bit(ChannelId_Alpha), DS::ChannelType_UInt8, ISize{300, 200}), 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cShapeImage& s = Image(c.plane, c.style);
        Prepare(s);
        // Has to be 0 before the profile changes, or cells still waiting could pass for
        // invalidated ones.
        const int pending = s.GetGrid().GetPending();
        EXPECT_EQ(pending, 0);
        // The decoration answers for its shapes.
        EXPECT_EQ(decos_.back()->ProfileChanged(), c.answer);
        // A true answer goes with every cell waiting for preparation again; a false one must leave
        // the prepared cells alone.
        const int cells = int(const_cast<cTextureGrid&>(s.GetGrid()).Nodes().size());
        EXPECT_EQ(s.GetGrid().GetPending(), c.answer ? cells : 0);
        decos_.clear();
    }
}

// Style 8 outlines the image's mask instead of showing its pixels.
TEST_F(ShapeImageGL, OutlineStyleTracesTheMask)
{
    // A 40 x 30 mask holding a 20 x 20 square from (10, 5).
    DS::PixelPlane mask(bit(ChannelId_Alpha), DS::ChannelType_UInt8, ISize{40, 30});
    const std::uint8_t full = 255;
    // Right and bottom are exclusive: columns 10 to 29 and rows 5 to 24 are set.
    mask.fillRect(IRect(10, 5, 30, 25), &full, DS::PixelFormat({ChannelId_Alpha}, DS::ChannelType_UInt8));

    struct Case {
        const char* name;
        IRect source;
        DRect imageRect;
        DRect outlineBounds; // in pixels of the kept rectangle
    };
    // The second source starts at column 20 and cuts the square in half: columns 20 to 30 of the
    // mask become 0 to 10 of the kept part, while the rows stay at 5 to 25.
    const Case cases[] = {
        {"whole mask", IRect(0, 0, 40, 30), DRect(0, 0, 40, 30), DRect(10, 5, 30, 25)},
        {"part of it", IRect(20, 0, 40, 30), DRect(0, 0, 20, 30), DRect(0, 5, 10, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cShapeImage& s = Image(mask, 8, &c.source, DPoint{2, 3});
        decos_.back()->SetTransform(QTransform::fromScale(4, 4));
        // This style keeps no pixels, only the outline traced from them, so the size has to come
        // from the image rectangle checked below.
        EXPECT_EQ(s.GetPyramid().levelCount(), 0);
        EXPECT_FALSE(s.GetOutline().IsEmpty());
        EXPECT_EQ(s.GetOutline().GetBounds(), c.outlineBounds);
        EXPECT_EQ(s.GetImageRect(), c.imageRect);
        EXPECT_EQ(s.GetBounds(), c.imageRect.translated(-2, -3));

        RectRegion dirty;
        EXPECT_FALSE(Prepare(s, &dirty));
        EXPECT_FALSE(s.IsBusy());
        ASSERT_FALSE(s.GetOutline().GetRecords().empty());
        // The outline's boxes are repainted, in viewport pixels: the mask's
        // square moved by the origin and scaled by 4, give or take a pixel.
        ASSERT_FALSE(dirty.isEmpty());
        const IRect b = dirty.bounds();
        // For the whole mask this gives left (10 - 2) * 4 = 32, top (5 - 3) * 4 = 8, right (30 -
        // 2) * 4 = 112 and bottom (25 - 3) * 4 = 88.
        const double l = (c.outlineBounds.left - 2) * 4, t = (c.outlineBounds.top - 3) * 4;
        const double r = (c.outlineBounds.right - 2) * 4, btm = (c.outlineBounds.bottom - 3) * 4;
        // The half mask would start at (0 - 2) * 4 = -8, outside the view, so the repainted area
        // is expected to start at 0. Right and bottom stay below 256 in both cases and need no
        // such limit.
        EXPECT_NEAR(b.left, std::max(l, 0.0), 2);
        EXPECT_NEAR(b.top, std::max(t, 0.0), 2);
        EXPECT_NEAR(b.right, r, 2);
        EXPECT_NEAR(b.bottom, btm, 2);

        // Drawn as the outline draws itself: striped lines, no texture grid.
        gl.clear();
        s.Draw(vp_.get(), region(kView));
        const std::vector<std::string> drawn = gl.calls;
        EXPECT_FALSE(drawn.empty());
        gl.clear();
        // The outline drawn directly gives the expected log, so the shape may add no GL calls of
        // its own around it.
        s.GetOutline().Draw(vp_.get(), region(kView));
        EXPECT_EQ(drawn, gl.calls);
        EXPECT_FALSE(s.HasGPUResources());
        decos_.clear();
    }

    // An empty mask has no outline: empty bounds, nothing prepared or drawn.
    const DS::PixelPlane empty(bit(ChannelId_Alpha), DS::ChannelType_UInt8, ISize{40, 30});
    cShapeImage& s = Image(empty, 8);
    EXPECT_TRUE(s.GetOutline().IsEmpty());
    EXPECT_TRUE(s.GetBounds().isEmpty());
    RectRegion dirty;
    gl.clear();
    EXPECT_FALSE(Prepare(s, &dirty));
    EXPECT_TRUE(dirty.isEmpty());
    s.Draw(vp_.get(), region(kView));
    EXPECT_TRUE(gl.calls.empty());

    // A new mask replaces the outline.
    decos_.back()->SetImage(-1, mask, mask.rect(), DPoint{0, 0});
    // The outline hugs the square, but the shape's bounds are those of the whole mask, now with
    // the origin at (0, 0).
    EXPECT_EQ(s.GetOutline().GetBounds(), DRect(10, 5, 30, 25));
    EXPECT_EQ(s.GetBounds(), DRect(0, 0, 40, 30));
}
