// The draw items of data sources against the recording GL table: the
// accessors of the image and selection items, the base image's offset rule,
// which items sit out a paint, the drawing stage of every kind, and the
// texture filters the image item asks its grid for.

#include "FakeGL.h"
#include "FakeViewportSupport.h"
#include "LogCapture.h"

#include "cmm/registry/NativeScreen.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/items/DrawItem.h"
#include "gpu/items/SelectionDI.h"
#include "gpu/items/VirtualImage.h"
#include "gpu/texture/Texture.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::GPU;
using Ilvex::GPU::Test::FakeGL;
using Lines = std::vector<std::string>;
namespace DS = Ilvex::DataStorage;

using Ilvex::GPU::Test::LibDvLog;

namespace {

// Channel masks hold one bit per channel id, so these constants can be compared directly with what
// GetChannelMask() and InitialChannelMask() return.
constexpr std::uint32_t kRGB = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
constexpr std::uint32_t kRGBA = kRGB | (1u << ChannelId_Alpha);

// The caller owns the pyramid. Items are handed the raw pointer and give the same pointer back
// from GetSource(), so they work on this object and not on a copy.
std::unique_ptr<DS::DataPyramid> rgbaPyramid(int w, int h)
{
    return std::make_unique<DS::DataPyramid>(kRGBA, DS::ChannelType_UInt8, ISize{w, h});
}

// Accessors and offset rule only: no GL at all.
class DrawItemsPlain : public ::testing::Test {
protected:
    // Every "lib.dv" message; others are dropped.
    void SetUp() override { log_ = std::make_unique<LibDvLog>(-1, false); }
    void TearDown() override { log_.reset(); }

    // Holds the log capture open for the length of one test. The messages themselves are read and
    // cleared through static calls on LibDvLog, which is why the tests never touch this member.
    std::unique_ptr<LibDvLog> log_;
};

// The trailing newline is part of the message. The tests compare whole message lists for equality,
// so the text has to match to the last character.
const char kOffsetRefused[] = "At base image, offset not allowed\n";

} // namespace

TEST_F(DrawItemsPlain, InitialChannelMaskIsLevelZerosChannelsWithoutBitZero)
{
    // A default-constructed pyramid has no level to read channels from. It yields mask 0, just as
    // a null source does, so callers may ask before any image data exists.
    DS::DataPyramid none;
    EXPECT_EQ(InitialChannelMask(&none), 0);
    EXPECT_EQ(InitialChannelMask(nullptr), 0);

    const auto rgba = rgbaPyramid(10, 10);
    EXPECT_EQ(InitialChannelMask(rgba.get()), int(kRGBA));

    // A source without colour channels shows that the mask is taken over from the source as it is,
    // with no RGBA default mixed in.
    DS::DataPyramid gray((1u << ChannelId_Gray) | (1u << ChannelId_Mask), DS::ChannelType_UInt8, ISize{4, 4});
    EXPECT_EQ(InitialChannelMask(&gray), int((1u << ChannelId_Gray) | (1u << ChannelId_Mask)));
}

TEST_F(DrawItemsPlain, BaseImageOffsetRuleAtConstruction)
{
    // The rule looks at the size of each component, whatever its sign. For kind 0, -2e-6 exceeds
    // the tolerance of 1e-6 and the item ends up at (0, 0) with one message, while 1e-7 is kept as
    // given and not rounded to zero. Kinds 2 and 10 take offsets of several pixels without a
    // message.
    struct Case {
        int kind;
        DPoint offset;
        DPoint expected;
        bool refused;
    };
    const Case cases[] = {
        {0, {0.5, 0.0}, {0.0, 0.0}, true},
        {0, {0.0, -0.5}, {0.0, 0.0}, true},
        {0, {-2e-6, 0.0}, {0.0, 0.0}, true},
        {0, {1e-7, 0.0}, {1e-7, 0.0}, false},
        // Exactly 1e-6 does not exceed the tolerance.
        {0, {1e-6, -1e-6}, {1e-6, -1e-6}, false},
        {2, {0.5, 3.0}, {0.5, 3.0}, false},
        {10, {-7.0, 1.0}, {-7.0, 1.0}, false},
    };
    const auto src = rgbaPyramid(8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " offset " << c.offset.x << "," << c.offset.y);
        // Messages add up across calls. Without this, the refusals of the first rows would still
        // be in the list when a later row expects it to be empty.
        LibDvLog::clear();
        // CreateSourceItem returns a raw pointer that the caller must own. The kind selects the
        // class: these rows must give a VirtualImage, whereas kind 8 gives a SelectionDI. A null
        // viewport is enough here because nothing is prepared or drawn.
        std::unique_ptr<DrawItemWO> item(CreateSourceItem(nullptr, src.get(), c.offset, c.kind, 0.5f));
        ASSERT_NE(dynamic_cast<VirtualImage*>(item.get()), nullptr);
        EXPECT_EQ(item->GetOffset().x, c.expected.x);
        EXPECT_EQ(item->GetOffset().y, c.expected.y);
        EXPECT_EQ(LibDvLog::texts(), c.refused ? QStringList{kOffsetRefused} : QStringList{});
    }
}

TEST_F(DrawItemsPlain, SetKindAndSetOffsetApplyTheOffsetRule)
{
    const auto src = rgbaPyramid(8, 8);
    // Starting from a kind other than 0 lets a real offset in without a message, so the later
    // switch to kind 0 has something to reset.
    VirtualImage item(nullptr, src.get(), DPoint{4.0, 5.0}, 3, 1.0f);
    EXPECT_TRUE(LibDvLog::texts().isEmpty());

    // Another non-base kind keeps the offset.
    item.SetKind(2);
    EXPECT_EQ(item.GetKind(), 2);
    EXPECT_EQ(item.GetOffset().x, 4.0);
    EXPECT_EQ(item.GetOffset().y, 5.0);
    EXPECT_TRUE(LibDvLog::texts().isEmpty());

    // Becoming the base image zeroes it.
    item.SetKind(0);
    EXPECT_EQ(item.GetKind(), 0);
    EXPECT_EQ(item.GetOffset().x, 0.0);
    EXPECT_EQ(item.GetOffset().y, 0.0);
    EXPECT_EQ(LibDvLog::texts(), QStringList{kOffsetRefused});

    // The base image refuses a new offset, but a tiny one passes.
    LibDvLog::clear();
    item.SetOffset(DPoint{0.0, 2.0});
    EXPECT_EQ(item.GetOffset().y, 0.0);
    EXPECT_EQ(LibDvLog::texts(), QStringList{kOffsetRefused});
    item.SetOffset(DPoint{0.0, 1e-7});
    EXPECT_EQ(item.GetOffset().y, 1e-7);
    // Still the one message from the refused (0, 2). An accepted offset logs nothing, even on the
    // base image.
    EXPECT_EQ(LibDvLog::texts().size(), 1);

    // Away from kind 0 the offset is free again.
    item.SetKind(5);
    item.SetOffset(DPoint{9.0, 9.0});
    EXPECT_EQ(item.GetOffset().x, 9.0);
    EXPECT_EQ(LibDvLog::texts().size(), 1);
}

TEST_F(DrawItemsPlain, VirtualImageAccessorsStoreWhatTheyAreGiven)
{
    const auto src = rgbaPyramid(8, 8);
    // The getters below see the state before any Prepare: visible, no clipper, no GPU resources,
    // an empty last drawn rectangle, and a channel mask derived from the source. The opacities
    // 0.25 and 0.75 are exact in binary, so plain equality works.
    VirtualImage item(nullptr, src.get(), DPoint{1.0, 2.0}, 7, 0.25f);
    EXPECT_EQ(item.GetSource(), src.get());
    EXPECT_EQ(item.GetKind(), 7);
    EXPECT_EQ(item.GetOpacity(), 0.25f);
    EXPECT_TRUE(item.IsVisible());
    EXPECT_EQ(item.GetChannelMask(), int(kRGBA));
    EXPECT_EQ(item.GetClipper(), nullptr);
    EXPECT_FALSE(item.HasGPUResources());
    EXPECT_TRUE(item.GetLastDrawnRect().isEmpty());

    item.SetOpacity(0.75f);
    item.SetVisible(false);
    // The new mask replaces the one derived from the source; it is not combined with it.
    item.SetChannelMask(1 << ChannelId_Alpha);
    EXPECT_EQ(item.GetOpacity(), 0.75f);
    EXPECT_FALSE(item.IsVisible());
    EXPECT_EQ(item.GetChannelMask(), 1 << ChannelId_Alpha);
}

TEST_F(DrawItemsPlain, SelectionItemIsAlwaysKindEightAndOpaque)
{
    const auto src = rgbaPyramid(8, 8);
    // Kind 8 gives the selection item; its offset is free (no base-image rule).
    std::unique_ptr<DrawItemWO> item(CreateSourceItem(nullptr, src.get(), DPoint{0.5, -3.0}, 8, 0.25f));
    auto* sel = dynamic_cast<SelectionDI*>(item.get());
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(item->GetSource(), src.get());
    EXPECT_EQ(item->GetKind(), 8);
    // The factory was given 0.25, but the selection item does not take an opacity over.
    EXPECT_EQ(item->GetOpacity(), 1.0f);
    EXPECT_EQ(item->GetOffset().x, 0.5);
    EXPECT_EQ(item->GetOffset().y, -3.0);
    EXPECT_EQ(item->GetChannelMask(), int(kRGBA));
    EXPECT_TRUE(item->IsVisible());
    EXPECT_TRUE(item->IsProfileIndependent());
    EXPECT_FALSE(item->HasGPUResources());
    EXPECT_EQ(item->GetClipper(), nullptr);
    EXPECT_TRUE(LibDvLog::texts().isEmpty());

    // Both setters are accepted and have no effect. Because the kind stays 8, asking for kind 0
    // does not bring in the base image rule either: the offset (0.5, -3) raises no message.
    item->SetKind(0);
    item->SetOpacity(0.1f);
    EXPECT_EQ(item->GetKind(), 8);
    EXPECT_EQ(item->GetOpacity(), 1.0f);

    item->SetOffset(DPoint{7.0, 8.0});
    item->SetVisible(false);
    item->SetChannelMask(1 << ChannelId_Selection);
    EXPECT_EQ(item->GetOffset().x, 7.0);
    EXPECT_EQ(item->GetOffset().y, 8.0);
    EXPECT_FALSE(item->IsVisible());
    EXPECT_EQ(item->GetChannelMask(), 1 << ChannelId_Selection);
    EXPECT_TRUE(LibDvLog::texts().isEmpty());
}

TEST_F(DrawItemsPlain, SelectionItemSitsOutUntilItsOutlineExists)
{
    const auto src = rgbaPyramid(64, 64);
    SelectionDI sel(nullptr, src.get(), DPoint{0, 0});
    FastViewport vp;
    vp.SetGeometry(IRect(0, 0, 100, 100));
    RectRegion dirty;
    // Starts at 0 so that the check after Prepare shows an item that sits out adds nothing to the
    // count.
    int requests = 0;
    EXPECT_FALSE(sel.Prepare(&vp, dirty, IRect(0, 0, 100, 100), true, &requests));
    EXPECT_TRUE(dirty.isEmpty());
    EXPECT_EQ(requests, 0);
    RectRegion all;
    // The region reaches far beyond the 64 x 64 source on every side, so a false result can only
    // come from the missing outline and not from a region that lies beside it.
    all.add(IRect(-1000, -1000, 1000, 1000));
    EXPECT_FALSE(sel.IntersectsRegion(all));
    EXPECT_TRUE(sel.GetOutlineBounds().isEmpty());

    // The empty mask was traced; both change notifications leave the
    // outline to be traced again.
    EXPECT_FALSE(sel.GetOutline().IsDirty());
    sel.UpdateTextures(5);
    EXPECT_TRUE(sel.GetOutline().IsDirty());
    // Prepare traces the outline and so clears the dirty flag even when it returns false. That
    // gives InvalidateTextures a clean outline to start from; otherwise the flag left by
    // UpdateTextures would hide whether the second notification sets it.
    EXPECT_FALSE(sel.Prepare(&vp, dirty, IRect(0, 0, 100, 100), true, &requests));
    EXPECT_FALSE(sel.GetOutline().IsDirty());
    sel.InvalidateTextures(0);
    EXPECT_TRUE(sel.GetOutline().IsDirty());
}

TEST_F(DrawItemsPlain, SourceWithoutLevelSitsOut)
{
    DS::DataPyramid empty;
    FastViewport vp;
    vp.SetGeometry(IRect(0, 0, 200, 100));
    // Kind 0 follows the base image rule, kind 2 is an ordinary image and kind 8 builds the
    // selection item, so both item classes are covered.
    for (int kind : {0, 2, 8}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<DrawItemWO> item(CreateSourceItem(&vp, &empty, DPoint{}, kind, 1.0f));
        EXPECT_EQ(item->GetChannelMask(), 0);
        RectRegion dirty;
        int requests = 0;
        EXPECT_FALSE(item->Prepare(&vp, dirty, IRect(0, 0, 200, 100), false, &requests));
        EXPECT_TRUE(dirty.isEmpty());
        RectRegion all;
        // The region is the whole viewport, so the false result below cannot be blamed on its
        // position.
        all.add(IRect(0, 0, 200, 100));
        EXPECT_FALSE(item->IntersectsRegion(all));
        if (auto* vi = dynamic_cast<VirtualImage*>(item.get())) {
            EXPECT_TRUE(vi->GetLastDrawnRect().isEmpty());
        }
    }
}

TEST_F(DrawItemsPlain, DecorationAsDrawItem)
{
    Decoration d;
    d.AddArea(true, true, 1, 10.5, 20.2, 29.1, 39.9); // covers 10.5 .. 30.1 x 20.2 .. 40.9
    d.RecalcBounds();
    ASSERT_TRUE(d.IsShown());
    // Going through the base class reference tests what a caller sees who knows the decoration
    // only as a draw item.
    DrawItemGPU& item = d;
    EXPECT_EQ(item.GetClipper(), nullptr);
    EXPECT_FALSE(item.HasGPUResources());

    // The transformed bounds grown by one pixel: (9, 19, 32, 42).
    struct Case {
        IRect r;
        bool meets;
    };
    // The expected bounds come from rounding outwards and adding one pixel: floor(10.5) - 1 = 9,
    // floor(20.2) - 1 = 19, ceil(30.1) + 1 = 32 and ceil(40.9) + 1 = 42. Right and bottom edges
    // are exclusive, so a region ending at 9 only touches the bounds, while one ending at 10
    // shares column 9. The rows try each of the four edges once just outside and once just inside.
    const Case cases[] = {
        {IRect(0, 0, 9, 100), false}, {IRect(0, 0, 10, 100), true},  {IRect(31, 0, 50, 50), true},
        {IRect(32, 0, 50, 50), false}, {IRect(0, 41, 50, 50), true}, {IRect(0, 42, 50, 50), false},
        {IRect(0, 0, 50, 19), false},  {IRect(0, 0, 50, 20), true},
    };
    for (const Case& c : cases) {
        RectRegion region;
        region.add(c.r);
        EXPECT_EQ(item.IntersectsRegion(region), c.meets) << c.r.left << "," << c.r.top << "," << c.r.right << ","
                                                          << c.r.bottom;
    }
    // A moved decoration is tested at its new place.
    d.SetTransform(QTransform::fromTranslate(100, 0));
    // The shift by 100 moves the grown bounds to (109, 19, 132, 42). This region lay inside the
    // old bounds and must now miss; the one below is the same region shifted along and must meet.
    RectRegion old;
    old.add(IRect(10, 20, 30, 40));
    EXPECT_FALSE(item.IntersectsRegion(old));
    RectRegion moved;
    moved.add(IRect(110, 20, 130, 40));
    EXPECT_TRUE(item.IntersectsRegion(moved));

    // The region that met a moment ago is reused, so only the visibility can change the answer.
    d.SetVisible(false);
    EXPECT_FALSE(item.IntersectsRegion(moved));

    FastViewport vp;
    RectRegion dirty;
    int requests = 0;
    EXPECT_FALSE(item.Prepare(&vp, dirty, IRect(0, 0, 500, 500), false, &requests));

    // Releasing marks the geometry and the bounds stale.
    d.SetVisible(true);
    // Reading the bounds brings them up to date and clears FlagBoundsStale. If the flag were still
    // set in the recorded value, the comparison after the release could not tell whether releasing
    // had set it.
    d.GetBounds();
    ASSERT_FALSE(d.GetFlags() & Decoration::FlagBoundsStale);
    const int before = d.GetFlags();
    item.ReleaseGPUResources(&vp);
    // Comparing the whole flag word also proves that releasing leaves the other flags alone.
    EXPECT_EQ(d.GetFlags(), before | Decoration::FlagBoundsStale | Decoration::FlagGeometryStale);
    EXPECT_TRUE(d.GetLastDrawnRect().isEmpty());
}


namespace {

// The fake clock of the texture grids: standing still, so every upload fits
// the budget and one Prepare uploads every visible cell.
std::int64_t g_now = 1000000;
// At 0 two readings never differ, so uploads seem to take no time. At 1000000 each pair of
// consecutive readings lies one second apart.
std::int64_t g_step = 0; // microseconds each reading advances the clock

// An opaque 300 x 200 image of vertical stripes 8 pixels wide, so that no
// cell is of one colour.
std::unique_ptr<DS::DataPyramid> stripedPyramid()
{
    auto p = rgbaPyramid(300, 200);
    const DS::PixelFormat format({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                 DS::ChannelType_UInt8);
    const std::uint8_t dark[4] = {20, 40, 60, 255};
    const std::uint8_t light[4] = {200, 180, 160, 255};
    RectRegion all;
    all.add(IRect(0, 0, 300, 200));
    // The dark fill has to come first, since the stripes are painted over it. The period is 16:
    // columns 0 to 7 are light, 8 to 15 dark, and the last light stripe covers 288 to 295.
    p->fillRegion(all, dark, format);
    RectRegion stripes;
    for (int x = 0; x < 300; x += 16)
        stripes.add(IRect(x, 0, x + 8, 200));
    p->fillRegion(stripes, light, format);
    return p;
}

// A widget with a current context on the recording table, and a viewport of
// 256 x 256 attached to it showing a 300 x 200 image.
class DrawItemsGL : public Ilvex::GPU::Test::FakeViewportTest {
protected:
    void SetUp() override
    {
        FakeViewportTest::SetUp();
        log_ = std::make_unique<LibDvLog>(-1, false);
        // The clock values are globals that outlive a test. A test that made the clock run and
        // stopped at a failed assertion would otherwise pass its slow clock on to the next one.
        g_step = 0;
        // Returns the time before advancing it. The lambda captures nothing and works on the
        // globals, so tests can change the speed later through g_step without installing a new
        // clock.
        cTextureGrid::SetClock([] {
            const std::int64_t t = g_now;
            g_now += g_step;
            return t;
        });

        // A fatal failure inside OpenView only returns from OpenView. The wrapper ends SetUp as
        // well, before the lines below use the viewport. The size must agree with kView, which the
        // helpers pass as the view rectangle.
        ASSERT_NO_FATAL_FAILURE(OpenView(256, 256, false));
        vp_->SetBaseSize(ISize{300, 200});
        SetZoom(1.0);
        vp_->UpdatePatternTextures();
        source_ = stripedPyramid();
        // Comes last, so that calls made while setting up the view and the pattern textures do not
        // count in the tests.
        gl.clear();
    }
    void TearDown() override
    {
        // The items were built with the viewport's pointer, so they go before the base fixture
        // tears down. The clock is taken out only after that, and the log closes last so that it
        // still covers the teardown.
        items_.clear();
        FakeViewportTest::TearDown();
        cTextureGrid::SetClock(nullptr);
        log_.reset();
    }

    void SetZoom(double zoom)
    {
        // The anchor is the centre of the 300 x 200 image. The zooms used by the tests, such as
        // 0.375 or 2.5, are exact in binary, so the check for equality below holds.
        vp_->ApplyZoom(DPoint{150.0, 100.0}, DPoint{zoom, zoom}, false);
        ASSERT_EQ(vp_->GetZoom(), zoom);
    }

    // The vector stores pointers, so the returned reference survives further calls of Item and
    // ends with items_.clear(). A null source means the striped one. The zero offset keeps kind 0
    // from logging a refusal.
    VirtualImage& Item(int kind, float opacity = 0.5f, DS::DataPyramid* source = nullptr)
    {
        items_.push_back(std::make_unique<VirtualImage>(vp_.get(), source ? source : source_.get(), DPoint{}, kind,
                                                        opacity));
        return *items_.back();
    }

    // Each call starts with an empty region, and dirtyOut is overwritten, not added to. The check
    // in here must be an EXPECT, because a fatal assertion cannot be used in a function that
    // returns a value.
    bool Prepare(DrawItemWO& item, RectRegion* dirtyOut = nullptr)
    {
        RectRegion dirty;
        int requests = 0;
        const bool r = item.Prepare(vp_.get(), dirty, kView, false, &requests);
        EXPECT_EQ(requests, 0); // images are not animated
        if (dirtyOut)
            *dirtyOut = dirty;
        return r;
    }

    // Viewport rectangle of the whole image at the current view.
    IRect ImageRect() const
    {
        // Works out the expected rectangle from the view transform, independently of the item.
        // Edges are rounded outwards and cut to the view. At zoom 1 with the image centred, x runs
        // from -22 to 278 and is cut to 0 to 256, while y stays 28 to 228.
        const DPoint a = vp_->ImageToViewport(DPoint{0, 0});
        const DPoint b = vp_->ImageToViewport(DPoint{300, 200});
        return IRect(int(std::floor(a.x)), int(std::floor(a.y)), int(std::ceil(b.x)), int(std::ceil(b.y)))
            .intersected(kView);
    }

    // Counts the nodes that have flag bit 1, a texture object and a GL name for it. The drawing
    // test skips nodes by the same three conditions, so both totals can be compared.
    static int Uploaded(VirtualImage& item)
    {
        int n = 0;
        for (const auto& node : item.GetGrid().Nodes())
            n += (node.flags & 1) && node.texture && node.texture->GLName() != 0;
        return n;
    }

    // Counts recorded calls that match the whole line, so the target, the parameter and the value
    // must all agree.
    int Filters(unsigned pname, unsigned value) const
    {
        return gl.count(FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, pname, value));
    }

    static RectRegion Region(const IRect& r)
    {
        RectRegion region;
        region.add(r);
        return region;
    }

    const IRect kView{0, 0, 256, 256};
    std::unique_ptr<LibDvLog> log_;
    std::unique_ptr<DS::DataPyramid> source_;
    std::vector<std::unique_ptr<VirtualImage>> items_;
};

} // namespace

TEST_F(DrawItemsGL, PrepareUploadsTheVisibleCellsAndReportsTheImageArea)
{
    VirtualImage& item = Item(0);
    RectRegion dirty;
    ASSERT_TRUE(Prepare(item, &dirty));
    EXPECT_EQ(item.GetLastDrawnRect(), ImageRect());
    EXPECT_FALSE(item.GetLastDrawnRect().isEmpty());
    EXPECT_TRUE(item.HasGPUResources());
    EXPECT_GT(Uploaded(item), 0);
    EXPECT_FALSE(gl.uploads.empty());
    // The changed cells are reported, within the view.
    ASSERT_FALSE(dirty.isEmpty());
    // Checks the bounding box of the reported region, which suffices: if the box is inside the
    // view, so is every part of the region.
    EXPECT_TRUE(kView.contains(dirty.bounds()));
    EXPECT_TRUE(item.IntersectsRegion(Region(ImageRect())));
    EXPECT_FALSE(item.IntersectsRegion(Region(IRect(-50, -50, -1, -1))));

    item.ReleaseGPUResources(vp_.get());
    EXPECT_FALSE(item.HasGPUResources());
}

TEST_F(DrawItemsGL, HiddenItemSitsOutAndForgetsItsArea)
{
    VirtualImage& item = Item(2);
    ASSERT_TRUE(Prepare(item));
    ASSERT_FALSE(item.GetLastDrawnRect().isEmpty());

    // The item was prepared while visible first, so there is a remembered rectangle that hiding
    // has to drop.
    item.SetVisible(false);
    gl.clear();
    RectRegion dirty;
    EXPECT_FALSE(Prepare(item, &dirty));
    EXPECT_TRUE(item.GetLastDrawnRect().isEmpty());
    EXPECT_TRUE(dirty.isEmpty());
    EXPECT_TRUE(gl.uploads.empty());
    EXPECT_FALSE(item.IntersectsRegion(Region(kView)));

    // Shown again it takes part again.
    item.SetVisible(true);
    EXPECT_TRUE(Prepare(item));
    EXPECT_EQ(item.GetLastDrawnRect(), ImageRect());
}

// Each kind is drawn twice and the two call recordings must be identical: once through
// VirtualImage::Draw, and once by calling begin, tile and end of the expected GPUWidget stage by
// hand over the same cells. A kind sent to the wrong stage, or given other arguments, shows up as
// a differing list.
TEST_F(DrawItemsGL, EveryKindDrawsThroughItsStage)
{
    using Begin = std::function<bool(GPUWidget&, FastViewport&, VirtualImage&)>;
    using Tile = void (GPUWidget::*)(const sPointF[4], sPointF, int, int, cTexture&);
    using End = void (GPUWidget::*)();
    struct Case {
        int kind;
        Begin begin;
        Tile tile;
        End end;
        int passes = 1; // strips per cell
    };
    // Used both for the item and for the stages called by hand. Only kinds 1, 2 and 7 pass it on
    // to their stage; the others begin without an opacity.
    const float op = 0.5f;
    // Some kinds share a stage: 2 and 7 both draw as a plain image, and 5, 6 and 8 use the
    // overlay, with false for 5 and true for 6 and 8. Kind 8 is tested here on a VirtualImage
    // because Item() constructs one directly; CreateSourceItem would give a SelectionDI instead.
    const Case cases[] = {
        {0, [](GPUWidget& w, FastViewport& v, VirtualImage&) { return w.BeginImageOverPattern(v.GetPatternTexture(1)); },
         &GPUWidget::DrawImageOverPatternTile, &GPUWidget::EndImageOverPattern},
        {1, [op](GPUWidget& w, FastViewport& v, VirtualImage&) { return w.BeginPatternByAlpha(v.GetPatternTexture(2), op); },
         &GPUWidget::DrawPatternByAlphaTile, &GPUWidget::EndPatternByAlpha},
        {2, [op](GPUWidget& w, FastViewport&, VirtualImage& i) { return w.BeginImage(i.GetGrid().GetTextureFormat(), op); },
         &GPUWidget::DrawImageTile, &GPUWidget::EndImage},
        {3, [](GPUWidget& w, FastViewport&, VirtualImage&) { return w.BeginAlphaGray(); }, &GPUWidget::DrawAlphaGrayTile,
         &GPUWidget::EndAlphaGray},
        {4, [](GPUWidget& w, FastViewport&, VirtualImage&) { return w.BeginAlphaLevels(); },
         &GPUWidget::DrawAlphaLevelsTile, &GPUWidget::EndAlphaLevels, 3},
        {5, [](GPUWidget& w, FastViewport& v, VirtualImage&) {
             return w.BeginOverlay(v.GetPatternTexture(1), v.GetOverlayColor(), false); },
         &GPUWidget::DrawOverlayTile, &GPUWidget::EndOverlay},
        {6, [](GPUWidget& w, FastViewport& v, VirtualImage&) {
             return w.BeginOverlay(v.GetPatternTexture(1), v.GetOverlayColor(), true); },
         &GPUWidget::DrawOverlayTile, &GPUWidget::EndOverlay},
        {7, [op](GPUWidget& w, FastViewport&, VirtualImage& i) { return w.BeginImage(i.GetGrid().GetTextureFormat(), op); },
         &GPUWidget::DrawImageTile, &GPUWidget::EndImage},
        {8, [](GPUWidget& w, FastViewport& v, VirtualImage&) {
             return w.BeginOverlay(v.GetPatternTexture(1), v.GetOverlayColor(), true); },
         &GPUWidget::DrawOverlayTile, &GPUWidget::EndOverlay},
        {9, [](GPUWidget& w, FastViewport&, VirtualImage&) { return w.BeginContrastAlpha(); },
         &GPUWidget::DrawContrastAlphaTile, &GPUWidget::EndContrastAlpha},
    };
    // The stages of kinds 0, 1, 5, 6 and 8 are begun with one of these textures, so a missing one
    // should stop the test here and not inside a stage.
    ASSERT_NE(vp_->GetPatternTexture(1), nullptr);
    ASSERT_NE(vp_->GetPatternTexture(2), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        VirtualImage& item = Item(c.kind, op);
        ASSERT_TRUE(Prepare(item));
        const int cells = Uploaded(item);
        // With a single cell the test could not tell a common anchor from one anchor per cell.
        ASSERT_GT(cells, 1);
        const RectRegion all = Region(kView);

        gl.clear();
        item.Draw(vp_.get(), all);
        // Has to be a copy, since the recording is cleared and refilled by the second drawing.
        const Lines drawn = gl.calls;

        // What the kind's stage draws for the uploaded cells, anchored at the
        // first cell.
        gl.clear();
        GPUWidget& w = *widget_;
        ASSERT_TRUE(c.begin(w, *vp_, item));
        const auto& nodes = item.GetGrid().Nodes();
        // The same origin goes to every tile. An item that anchored each cell at its own corner
        // would record different calls from the second cell on.
        const sPointF origin{nodes.front().corners[0][0], nodes.front().corners[0][1]};
        int strips = 0;
        for (const auto& n : nodes) {
            if (!(n.flags & 1) || !n.texture || n.texture->GLName() == 0)
                continue;
            const sPointF quad[4] = {{n.corners[0][0], n.corners[0][1]}, {n.corners[1][0], n.corners[1][1]},
                                     {n.corners[2][0], n.corners[2][1]}, {n.corners[3][0], n.corners[3][1]}};
            (w.*c.tile)(quad, origin, n.contentWidth, n.contentHeight, *n.texture);
            ++strips;
            // The bit can only come from item.Draw, as the tile calls above receive corners, sizes
            // and the texture but not the node.
            EXPECT_TRUE(n.flags & 2) << "a drawn cell is marked drawn";
        }
        (w.*c.end)();
        EXPECT_EQ(drawn, gl.calls);
        EXPECT_EQ(strips, cells);
        // One triangle strip per cell and pass.
        EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                                [](const std::string& l) { return l == FakeGL::Line("glBegin", GL_TRIANGLE_STRIP); }),
                  cells * c.passes);
        // Each kind gets its own freshly uploaded item. The references to the item and its nodes
        // end here.
        items_.clear();
    }
}

TEST_F(DrawItemsGL, OnlyCellsMeetingThePaintRegionAreDrawn)
{
    VirtualImage& item = Item(2);
    ASSERT_TRUE(Prepare(item));
    auto& nodes = item.GetGrid().Nodes();
    ASSERT_GT(nodes.size(), 1u);
    const IRect first = nodes.front().bounds;
    // A one-pixel region inside the first cell only.
    const IRect probe(first.left + 1, first.top + 1, first.left + 2, first.top + 2);
    // Confirms the setup before the drawing is judged: had the probe touched a second cell, two
    // strips would be correct and the test would fail for the wrong reason.
    int meeting = 0;
    for (const auto& n : nodes)
        meeting += n.bounds.overlaps(probe);
    ASSERT_EQ(meeting, 1);

    gl.clear();
    item.Draw(vp_.get(), Region(probe));
    EXPECT_EQ(gl.count(FakeGL::Line("glBegin", GL_TRIANGLE_STRIP)), 1);
    EXPECT_TRUE(nodes.front().flags & 2);
    // The item is new and was drawn once, so a set bit here would mean that a cell outside the
    // region had been drawn.
    for (size_t i = 1; i < nodes.size(); ++i)
        EXPECT_FALSE(nodes[i].flags & 2) << i;
}

TEST_F(DrawItemsGL, KindsAboveNineDrawNothingButPrepare)
{
    for (int kind : {10, 11, 255}) {
        SCOPED_TRACE(kind);
        VirtualImage& item = Item(kind);
        gl.clear();
        ASSERT_TRUE(Prepare(item));
        EXPECT_FALSE(gl.uploads.empty());
        // With the clock standing still, no cell is put off, so the uploaded cells must equal the
        // whole grid.
        EXPECT_EQ(Uploaded(item), int(item.GetGrid().Nodes().size()));
        EXPECT_TRUE(item.IntersectsRegion(Region(kView)));
        gl.clear();
        item.Draw(vp_.get(), Region(kView));
        // The streamed text is evaluated only when the check fails, and then the list has a first
        // element, so front() is not called on an empty list.
        EXPECT_TRUE(gl.calls.empty()) << gl.calls.front();
        items_.clear();
    }
}

TEST_F(DrawItemsGL, MagnificationIsLinearStrictlyBetweenOneAndTwo)
{
    // The rows sit on both borders and close to them: 1.0 and 2.0 are excluded, while 1.125 and
    // 1.875 are just inside. Each row expects one filter to be set and the other not at all, so a
    // mix between cells would fail too.
    struct Case {
        double zoom;
        bool linear;
    };
    // The source's smooth flag does not ask for linear magnification, so
    // outside the open interval the filter is nearest.
    const Case cases[] = {{0.875, false}, {1.0, false}, {1.125, true}, {1.5, true}, {1.875, true}, {2.0, false}, {3.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        SetZoom(c.zoom);
        VirtualImage& item = Item(2);
        // Leaves only the filter calls of this Prepare to be counted, without those of the rows
        // before.
        gl.clear();
        ASSERT_TRUE(Prepare(item));
        ASSERT_GT(Uploaded(item), 0);
        EXPECT_EQ(Filters(GL_TEXTURE_MAG_FILTER, GL_LINEAR) > 0, c.linear);
        EXPECT_EQ(Filters(GL_TEXTURE_MAG_FILTER, GL_NEAREST) > 0, !c.linear);
        items_.clear();
    }
}

// Outside the open interval (1, 2) magnification follows bit 1 of the
// source's smooth flags; any non-zero flags allow linear minification.
TEST_F(DrawItemsGL, MagnificationAtZoomOneAndTwoFollowsBitOneOfTheSmoothFlags)
{
    struct Case {
        int flags;
        double zoom;
        bool linearMag;
        bool linearMin;
    };
    // Bit 1 has the value 2, so flags 1 alone do not give linear magnification at zoom 1 or 2.
    // Flags 0 at zoom 1.5 still do, because the open interval decides there. Linear minification
    // needs a zoom below 1 as well: flags 2 give it at 0.75 but not at 1.0.
    const Case cases[] = {
        {0, 1.0, false, false}, {1, 1.0, false, false}, {2, 1.0, true, false}, {3, 1.0, true, false},
        {0, 2.0, false, false}, {1, 2.0, false, false}, {2, 2.0, true, false}, {3, 2.0, true, false},
        {0, 1.5, true, false},  {2, 0.75, true, true},  {0, 0.75, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " zoom " << c.zoom);
        // The pyramid is shared by all rows and keeps its flags, so they are set again for each
        // one, before the item is created and prepared.
        source_->setSmoothFlags(c.flags);
        ASSERT_EQ(source_->smoothFlags(), c.flags);
        ASSERT_EQ(source_->smoothReduction(), c.flags != 0);
        SetZoom(c.zoom);
        VirtualImage& item = Item(2);
        gl.clear();
        ASSERT_TRUE(Prepare(item));
        ASSERT_GT(Uploaded(item), 0);
        EXPECT_EQ(Filters(GL_TEXTURE_MAG_FILTER, GL_LINEAR) > 0, c.linearMag);
        EXPECT_EQ(Filters(GL_TEXTURE_MAG_FILTER, GL_NEAREST) > 0, !c.linearMag);
        EXPECT_EQ(Filters(GL_TEXTURE_MIN_FILTER, GL_LINEAR) > 0, c.linearMin);
        EXPECT_EQ(Filters(GL_TEXTURE_MIN_FILTER, GL_NEAREST) > 0, !c.linearMin);
        items_.clear();
    }
}

TEST_F(DrawItemsGL, MinificationFollowsTheSmoothFlagBelowRelativeZoomOne)
{
    // 0.75 stays on level 0 with a relative zoom below 1.
    SetZoom(0.75);
    VirtualImage& smooth = Item(2);
    ASSERT_TRUE(Prepare(smooth));
    // No gl.clear() is needed before this count: the recording was emptied at the end of SetUp,
    // and this is the first Prepare since.
    EXPECT_EQ(Filters(GL_TEXTURE_MIN_FILTER, GL_NEAREST), 0);
    EXPECT_GT(Filters(GL_TEXTURE_MIN_FILTER, GL_LINEAR), 0);
    items_.clear();

    // At zoom 1 nothing is minified.
    SetZoom(1.0);
    VirtualImage& atOne = Item(2);
    // Without this, the linear filter calls from the first half would still be counted and the
    // last check would fail.
    gl.clear();
    ASSERT_TRUE(Prepare(atOne));
    EXPECT_GT(Filters(GL_TEXTURE_MIN_FILTER, GL_NEAREST), 0);
    EXPECT_EQ(Filters(GL_TEXTURE_MIN_FILTER, GL_LINEAR), 0);
}

TEST_F(DrawItemsGL, LevelFollowsTheZoomAndTheDrawnRectangleTheImage)
{
    struct Case {
        double zoom;
        // The level changes at each halving of the zoom and stays until the next one: 0.5 and
        // 0.375 both use level 1, 0.25 uses level 2 and 0.125 level 3. A zoom above 1 stays on
        // level 0.
        int level;
        int cellsAcross; // cells of the level's visible part
    };
    // 300 x 200 has levels of 300, 150, 75 and 38 pixels across; at 2.5 the
    // view shows level 0 from 98.8 to 201.2, across the first cell border.
    const Case cases[] = {{1.0, 0, 3}, {0.75, 0, 3}, {0.5, 1, 2}, {0.375, 1, 2}, {0.25, 2, 1}, {0.125, 3, 1}, {2.5, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        SetZoom(c.zoom);
        VirtualImage& item = Item(3);
        ASSERT_TRUE(Prepare(item));
        EXPECT_EQ(item.GetGrid().GetLevel(), c.level);
        EXPECT_EQ(item.GetGrid().GetCellRect().width(), c.cellsAcross);
        EXPECT_EQ(item.GetLastDrawnRect(), ImageRect());
        items_.clear();
    }
}

TEST_F(DrawItemsGL, UnfinishedUploadsAskForAnotherFrame)
{
    // A large image; every reading of the clock costs a second, so the first
    // fill measures a slow upload and leaves the grid its smallest budget.
    const auto big = rgbaPyramid(1024, 1024);
    vp_->SetBaseSize(ISize{1024, 1024});
    vp_->ApplyZoom(DPoint{128, 128}, DPoint{1, 1}, false);
    g_step = 1000000;
    VirtualImage& item = Item(0, 1.0f, big.get());
    ASSERT_TRUE(Prepare(item));
    // The first fill completes in spite of the slow clock, since nothing has been measured yet
    // that would limit it. The limit applies from the next Prepare on.
    ASSERT_EQ(item.GetGrid().GetPending(), 0);

    // Far away every cell is new: more than one paint's budget.
    vp_->ApplyZoom(DPoint{700, 700}, DPoint{1, 1}, false);
    // Read after the zoom change, so that a request made by ApplyZoom itself is not counted as the
    // item's.
    const int before = vp_->GetRepaintRequests();
    ASSERT_TRUE(Prepare(item));
    ASSERT_GT(item.GetGrid().GetPending(), 0);
    // One request for the whole Prepare, however many cells are still waiting.
    EXPECT_EQ(vp_->GetRepaintRequests(), before + 1);

    // Once everything is up, no further frame is asked for.
    g_step = 0;
    // The limit of five rounds makes a grid that never finishes fail at the assertion below, where
    // an open loop would hang.
    for (int i = 0; i < 5 && item.GetGrid().GetPending() > 0; ++i)
        ASSERT_TRUE(Prepare(item));
    ASSERT_EQ(item.GetGrid().GetPending(), 0);
    // Taken after the loop, because the rounds before it may still have asked for frames while
    // cells were pending.
    const int settled = vp_->GetRepaintRequests();
    ASSERT_TRUE(Prepare(item));
    EXPECT_EQ(vp_->GetRepaintRequests(), settled);
}
