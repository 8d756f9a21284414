// The draw item of a selection outline: its accessors, what a Prepare
// reports (the outline's boxes as dirty when it is new, moved or traced
// again, and as its phase area in every later frame while it is in view;
// the boxes of dropped geometry once), when it stays idle and lets the
// animation clock stop, the masks it reads, the bounds the viewport unites,
// and the frames a viewport paints with it on the recording GL table.

#include "FakeGL.h"
#include "FakeViewportSupport.h"
#include "MaskTestSupport.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/TextureGrid.h"
#include "gpu/items/DrawItem.h"
#include "gpu/items/SelectionDI.h"
#include "gpu/texture/Texture.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::GPU;
using Ilvex::GPU::Test::FakeGL;
namespace DS = Ilvex::DataStorage;

namespace {

constexpr IRect kView(0, 0, 128, 128);

// A 64 x 64 pyramid of one alpha channel of the type, the rectangles at full
// scale.
std::unique_ptr<DS::DataPyramid> MaskPyramid(const std::vector<IRect>& selected,
                                             DS::ChannelType type = DS::ChannelType_UInt8)
{
    auto p = std::make_unique<DS::DataPyramid>(type, ISize{64, 64});
    for (const IRect& r : selected)
        DS::fillRectMax(*p->channelForWrite(ChannelId_Alpha), r);
    return p;
}

// A 128 x 128 viewport showing a 64 x 64 image at zoom 2, so that image
// pixels land on whole viewport pixels.
void SetUpView(FastViewport& vp, double zoom = 2.0)
{
    vp.SetGeometry(kView);
    vp.SetBaseSize(ISize{64, 64});
    vp.ApplyZoom(DPoint{32.0, 32.0}, DPoint{zoom, zoom}, false);
}

std::vector<IRect> Rects(const RectRegion& r)
{
    return std::vector<IRect>(r.begin(), r.end());
}

struct PrepareResult {
    bool takesPart = false;
    std::vector<IRect> dirty;
    std::vector<IRect> phase;
    int requests = 0;
};

PrepareResult Prepare(SelectionDI& item, FastViewport& vp, const IRect& view = kView)
{
    PrepareResult r;
    RectRegion dirty;
    r.takesPart = item.Prepare(&vp, dirty, view, true, &r.requests);
    r.dirty = Rects(dirty);
    const RectRegion* phase = item.GetPhaseArea();
    if (phase)
        r.phase = Rects(*phase);
    return r;
}

RectRegion Everything()
{
    RectRegion all;
    all.add(IRect(-10000, -10000, 10000, 10000));
    return all;
}

} // namespace

TEST(SelectionItem, Accessors)
{
    const auto src = MaskPyramid({});
    SelectionDI item(nullptr, src.get(), DPoint{1.5, -2.0});

    struct State {
        DPoint offset;
        bool visible;
        int mask;
    };
    struct Step {
        const char* what;
        std::function<void(DrawItemWO&)> action;
        State after;
    };
    const int alpha = 1 << ChannelId_Alpha;
    const Step steps[] = {
        {"constructed", [](DrawItemWO&) {}, {{1.5, -2.0}, true, alpha}},
        {"SetKind", [](DrawItemWO& i) { i.SetKind(0); }, {{1.5, -2.0}, true, alpha}},
        {"SetOpacity", [](DrawItemWO& i) { i.SetOpacity(0.25f); }, {{1.5, -2.0}, true, alpha}},
        {"SetOffset", [](DrawItemWO& i) { i.SetOffset(DPoint{7.0, 8.0}); }, {{7.0, 8.0}, true, alpha}},
        {"SetVisible", [](DrawItemWO& i) { i.SetVisible(false); }, {{7.0, 8.0}, false, alpha}},
        {"SetChannelMask", [](DrawItemWO& i) { i.SetChannelMask(0x6); }, {{7.0, 8.0}, false, 0x6}},
        {"change ids", [](DrawItemWO& i) { i.UpdateTextures(9); i.InvalidateTextures(4); }, {{7.0, 8.0}, false, 0x6}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        DrawItemWO& i = item;
        s.action(i);
        EXPECT_EQ(i.GetKind(), 8);
        EXPECT_EQ(i.GetOpacity(), 1.0f);
        EXPECT_EQ(i.GetOffset().x, s.after.offset.x);
        EXPECT_EQ(i.GetOffset().y, s.after.offset.y);
        EXPECT_EQ(i.IsVisible(), s.after.visible);
        EXPECT_EQ(i.GetChannelMask(), s.after.mask);
        EXPECT_EQ(i.GetSource(), src.get());
        EXPECT_TRUE(i.IsProfileIndependent());
        EXPECT_FALSE(i.HasGPUResources());
        EXPECT_EQ(i.GetClipper(), nullptr);
    }

    DS::DataPyramid none;
    SelectionDI empty(nullptr, &none, DPoint{});
    EXPECT_EQ(empty.GetChannelMask(), 0);
}

TEST(SelectionItem, PrepareReportsTheOutlineOnceThenItsPhaseAndDroppedGeometryOnce)
{
    FastViewport vp;
    SetUpView(vp);
    const auto src = MaskPyramid({IRect(10, 10, 20, 20)});
    SelectionDI item(&vp, src.get(), DPoint{});
    const IRect first = vp.ImageRectToViewport(IRect(10, 10, 20, 20), src.get());
    ASSERT_EQ(first.width(), 20);

    EXPECT_TRUE(item.GetOutlineBounds().isEmpty()); // not traced yet
    PrepareResult r = Prepare(item, vp);
    EXPECT_TRUE(r.takesPart);
    EXPECT_EQ(r.dirty, std::vector<IRect>{first});
    EXPECT_TRUE(r.phase.empty());
    EXPECT_EQ(r.requests, 1);
    EXPECT_FALSE(item.IsIdle());
    EXPECT_TRUE(item.IntersectsRegion(Everything()));
    const auto b = item.GetOutlineBounds();
    EXPECT_EQ(b, (Detail::RectT<double>(10, 10, 20, 20)));

    // Every later frame only moves the stripes: the outline's boxes are its
    // phase area and nothing beneath it is dirty. A change of the mask
    // without a notification is not seen.
    DS::fillRectMax(*src->channelForWrite(ChannelId_Alpha), IRect(40, 40, 50, 50));
    for (int frame = 0; frame < 3; ++frame) {
        r = Prepare(item, vp);
        EXPECT_TRUE(r.takesPart);
        EXPECT_TRUE(r.dirty.empty());
        EXPECT_EQ(r.phase, std::vector<IRect>{first});
        EXPECT_EQ(r.requests, 1);
    }

    // After the notification the mask is traced again; the area of the old
    // geometry goes out with the new.
    item.UpdateTextures(3);
    EXPECT_TRUE(item.GetOutlineBounds().isEmpty());
    const IRect second = vp.ImageRectToViewport(IRect(40, 40, 50, 50), src.get());
    r = Prepare(item, vp);
    EXPECT_TRUE(r.takesPart);
    EXPECT_EQ(r.dirty, (std::vector<IRect>{first, second}));
    EXPECT_TRUE(r.phase.empty());
    EXPECT_EQ(item.GetOutlineBounds(), (Detail::RectT<double>(10, 10, 50, 50)));

    // Only what meets the view is reported.
    const IRect half(0, 0, 128, first.bottom - 5);
    r = Prepare(item, vp, half);
    EXPECT_TRUE(r.dirty.empty());
    EXPECT_EQ(r.phase, std::vector<IRect>{first.intersected(half)});

    // A new zoom or scroll builds the lines again: their boxes are dirty.
    vp.ApplyZoom(DPoint{32.0, 32.0}, DPoint{3.0, 3.0}, false);
    r = Prepare(item, vp);
    EXPECT_TRUE(r.phase.empty());
    RectRegion rebuilt;
    EXPECT_TRUE(item.GetOutline().AddGeometryAreas(rebuilt, kView));
    EXPECT_EQ(r.dirty, Rects(rebuilt));
    EXPECT_NE(r.dirty, (std::vector<IRect>{first, second}));
    vp.ApplyZoom(DPoint{32.0, 32.0}, DPoint{2.0, 2.0}, false);
    r = Prepare(item, vp);
    EXPECT_EQ(r.dirty, (std::vector<IRect>{first, second}));

    // The mask emptied: the old boxes once, then nothing, and the animation
    // is not asked for.
    DS::fillRect(*src->channelForWrite(ChannelId_Alpha), IRect(0, 0, 64, 64), nullptr);
    item.InvalidateTextures(0);
    r = Prepare(item, vp);
    EXPECT_TRUE(r.takesPart);
    EXPECT_EQ(r.dirty, (std::vector<IRect>{first, second}));
    EXPECT_EQ(r.requests, 0);
    EXPECT_TRUE(item.IsIdle());
    EXPECT_FALSE(item.IntersectsRegion(Everything()));
    r = Prepare(item, vp);
    EXPECT_FALSE(r.takesPart);
    EXPECT_TRUE(r.dirty.empty());
    EXPECT_EQ(r.requests, 0);
}

TEST(SelectionItem, IdleItemsTakeNoPartAndAskForNoAnimation)
{
    struct Case {
        const char* what;
        bool visible;
        bool emptyMask;
        bool noLevels;
        DPoint pivot; // image point at the viewport's centre
        bool traced;  // whether the Prepare traced the mask
    };
    const Case cases[] = {
        {"shown", true, false, false, {32, 32}, true},
        {"hidden", false, false, false, {32, 32}, false},
        {"empty mask", true, true, false, {32, 32}, true},
        {"no levels", true, false, true, {32, 32}, false},
        // Scrolled far away: the view shows none of the source.
        {"out of view", true, false, false, {400, 400}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FastViewport vp;
        vp.SetGeometry(kView);
        vp.SetBaseSize(ISize{1000, 1000});
        vp.ApplyZoom(c.pivot, DPoint{2.0, 2.0}, false);
        DS::DataPyramid none;
        const auto src = MaskPyramid(c.emptyMask ? std::vector<IRect>{} : std::vector<IRect>{IRect(20, 20, 40, 40)});
        SelectionDI item(&vp, c.noLevels ? &none : src.get(), DPoint{});
        item.SetVisible(c.visible);
        for (int frame = 0; frame < 2; ++frame) {
            const PrepareResult r = Prepare(item, vp);
            const bool shown = c.visible && !c.emptyMask && !c.noLevels && c.pivot.x < 100;
            EXPECT_EQ(r.takesPart, shown);
            EXPECT_EQ(r.requests, shown ? 1 : 0);
            // Dirty when first drawn, then only its stripes move.
            EXPECT_EQ(r.dirty.empty(), !shown || frame == 1);
            EXPECT_EQ(r.phase.empty(), !shown || frame == 0);
            EXPECT_EQ(item.IsIdle(), !shown);
            EXPECT_EQ(item.IntersectsRegion(Everything()), shown);
            EXPECT_EQ(item.GetOutline().IsDirty(), !c.traced);
        }
    }

    // An outline that was shown and is then hidden is erased once.
    FastViewport vp;
    SetUpView(vp);
    const auto src = MaskPyramid({IRect(20, 20, 40, 40)});
    SelectionDI item(&vp, src.get(), DPoint{});
    ASSERT_TRUE(Prepare(item, vp).takesPart);
    item.SetVisible(false);
    item.InvalidateTextures(0);
    PrepareResult r = Prepare(item, vp);
    EXPECT_TRUE(r.takesPart);
    EXPECT_EQ(r.dirty, std::vector<IRect>{vp.ImageRectToViewport(IRect(20, 20, 40, 40), src.get())});
    EXPECT_EQ(r.requests, 0);
    EXPECT_FALSE(item.IntersectsRegion(Everything()));
    r = Prepare(item, vp);
    EXPECT_FALSE(r.takesPart);
    EXPECT_TRUE(r.dirty.empty());
}

// The stripes step every second tick; outlines of many vertices step one
// tick less often for every 16384 vertices, at most every eighth tick.
TEST(SelectionItem, AnimationStepGrowsWithTheVerticesInView)
{
    struct Case {
        const char* what;
        int spacing; // a dot of dot x dot pixels every spacing pixels; 0: one block
        int dot;
        int step;
    };
    const Case cases[] = {
        {"one block", 0, 0, 2},
        {"1849 dots of 2 x 2", 6, 2, 2},  // under 16384 vertices
        {"2704 dots of 2 x 2", 5, 2, 3},  // over 16384
        {"4096 dots of 2 x 2", 4, 2, 4},  // 32768
        {"7396 dots of 1 x 1", 3, 1, 5},  // over 49152
        {"16384 dots of 1 x 1", 2, 1, 8}, // far over 98304
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = std::make_unique<DS::DataPyramid>(DS::ChannelType_UInt8, ISize{256, 256});
        DS::DataChannel& alpha = *src->channelForWrite(ChannelId_Alpha);
        if (c.spacing == 0)
            DS::fillRectMax(alpha, IRect(40, 40, 90, 90));
        for (int y = 0; c.spacing > 0 && y + c.dot <= 256; y += c.spacing)
            for (int x = 0; x + c.dot <= 256; x += c.spacing)
                DS::fillRectMax(alpha, IRect(x, y, x + c.dot, y + c.dot));
        FastViewport vp;
        vp.SetGeometry(IRect(0, 0, 256, 256));
        vp.SetBaseSize(ISize{256, 256});
        vp.ApplyZoom(DPoint{128.0, 128.0}, DPoint{1.0, 1.0}, false);
        SelectionDI item(&vp, src.get(), DPoint{});
        ASSERT_TRUE(Prepare(item, vp, IRect(0, 0, 256, 256)).takesPart);
        std::printf("[selectiondi] %s: %d vertices, step %d\n", c.what, item.GetOutline().GetVertexCount(),
                    item.GetAnimationStep());
        EXPECT_EQ(item.GetAnimationStep(), c.step);
    }
}

TEST(SelectionItem, SixteenBitAndFloatMasksAreThresholdedAsEightBit)
{
    for (const auto& c : Ilvex::GPU::Test::kThresholdCases) {
        SCOPED_TRACE(int(c.type));
        DS::DataPyramid src(c.type, ISize{64, 64});
        DS::DataChannel& ch = *src.channelForWrite(ChannelId_Alpha);
        Ilvex::GPU::Test::FillSample(ch, IRect(0, 0, 64, 64), c.out);
        Ilvex::GPU::Test::FillSample(ch, IRect(8, 4, 30, 12), c.in);
        FastViewport vp;
        SetUpView(vp);
        SelectionDI item(&vp, &src, DPoint{});
        EXPECT_TRUE(Prepare(item, vp).takesPart);
        EXPECT_EQ(item.GetOutlineBounds(), (Detail::RectT<double>(8, 4, 30, 12)));
        EXPECT_EQ(src.channelType(), c.type);
    }
}

TEST(SelectionItem, ChannelMaskDoesNotChooseTheChannel)
{
    const std::uint32_t rgba = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) |
                               channelBit(ChannelId_Blue) | channelBit(ChannelId_Alpha);
    DS::DataPyramid src(rgba, DS::ChannelType_UInt8, ISize{64, 64});
    DS::fillRectMax(*src.channelForWrite(ChannelId_Red), IRect(2, 2, 6, 6));
    DS::fillRectMax(*src.channelForWrite(ChannelId_Alpha), IRect(30, 30, 50, 50));
    FastViewport vp;
    SetUpView(vp);
    SelectionDI item(&vp, &src, DPoint{});
    ASSERT_TRUE(Prepare(item, vp).takesPart);
    // One mask-like channel among colour channels: the lowest colour one.
    EXPECT_EQ(item.GetOutlineBounds(), (Detail::RectT<double>(2, 2, 6, 6)));
    item.SetChannelMask(1 << ChannelId_Alpha);
    item.InvalidateTextures(0);
    ASSERT_TRUE(Prepare(item, vp).takesPart);
    EXPECT_EQ(item.GetOutlineBounds(), (Detail::RectT<double>(2, 2, 6, 6)));
}

namespace {

std::int64_t g_now = 5000000;

// A widget on the recording table with a viewport of 128 x 128 showing a
// 64 x 64 base image at zoom 2 and a selection outline over it.
class SelectionFrames : public Ilvex::GPU::Test::FakeViewportTest {
protected:
    void SetUp() override
    {
        FakeViewportTest::SetUp();
        // A clock that stands still: every tile upload fits one frame.
        cTextureGrid::SetClock([] { return g_now; });
        ASSERT_NO_FATAL_FAILURE(OpenView(kView.width(), kView.height(), false, [] { return std::int64_t(1000); }));
        vp_->show();

        image_ = std::make_unique<DS::DataPyramid>(channelBit(ChannelId_Gray), DS::ChannelType_UInt8, ISize{64, 64});
        vp_->ConnectSource(image_.get(), DPoint{}, 0, 1, nullptr, 1.0f);
        vp_->UpdateBaseImage();
        vp_->ApplyZoom(DPoint{32.0, 32.0}, DPoint{2.0, 2.0}, false);
        mask_ = MaskPyramid({IRect(10, 10, 20, 20), IRect(40, 12, 44, 16)});
        vp_->ConnectSource(mask_.get(), DPoint{}, 8, 1, nullptr, 1.0f);
        item_ = dynamic_cast<SelectionDI*>(vp_->FindSourceItem(mask_.get()));
        ASSERT_NE(item_, nullptr);
        gl.clear();
    }
    void TearDown() override
    {
        if (vp_)
            vp_->DisconnectAll();
        FakeViewportTest::TearDown();
        cTextureGrid::SetClock(nullptr);
    }

    // One frame as the widget runs it; whether it painted.
    bool Frame(bool force = false)
    {
        int paints = 0, present = 0;
        emit widget_->TestPaintGPU(force, &paints, &present);
        if (paints)
            emit widget_->PaintGPU();
        return paints != 0;
    }

    std::unique_ptr<DS::DataPyramid> image_;
    std::unique_ptr<DS::DataPyramid> mask_;
    SelectionDI* item_ = nullptr;
};

} // namespace

TEST_F(SelectionFrames, AnOutlineInViewKeepsTheFramesComingAndAnEmptyOneLetsThemStop)
{
    ASSERT_TRUE(Frame(true));
    // Two polylines: two strips with the stripe texture.
    ASSERT_NE(vp_->GetPatternTexture(4), nullptr);
    EXPECT_EQ(gl.count(FakeGL::Line("glBegin", GL_LINE_STRIP)), 2);
    const std::string bind = FakeGL::Line("glBindTexture", GL_TEXTURE_2D, vp_->GetPatternTexture(4)->GLName());
    const std::string strip = FakeGL::Line("glBegin", GL_LINE_STRIP);
    const auto order = gl.only({"glBindTexture", "glBegin"});
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == strip) {
            EXPECT_EQ(i > 0 ? order[i - 1] : std::string(), bind) << i;
        }
    }
    EXPECT_GT(vp_->GetRequestCounter(), 0);
    EXPECT_NE(vp_->GetRepaintTimerId(), 0);
    // A frame every second tick.
    EXPECT_EQ(vp_->GetAnimationStep(), 2);
    EXPECT_EQ(vp_->GetPendingDelay(), 64);

    // The viewport's bounds of its selections: the outline's, in image
    // coordinates.
    EXPECT_EQ(vp_->GetItemsBounds(), (Detail::RectT<double>(10, 10, 44, 20)));

    // A hidden selection is not drawn and asks for no frames.
    gl.clear();
    vp_->SetSourceVisible(mask_.get(), false, true);
    Frame(true);
    EXPECT_EQ(gl.count(FakeGL::Line("glBegin", GL_LINE_STRIP)), 0);
    EXPECT_EQ(vp_->GetRequestCounter(), 0);
    EXPECT_TRUE(vp_->GetItemsBounds().isEmpty());

    // Shown again, then its mask emptied: one frame erases it, and the
    // clock is not kept running.
    vp_->SetSourceVisible(mask_.get(), true, true);
    Frame(true);
    EXPECT_GT(vp_->GetRequestCounter(), 0);
    DS::fillRect(*mask_->channelForWrite(ChannelId_Alpha), IRect(0, 0, 64, 64), nullptr);
    item_->UpdateTextures(1);
    gl.clear();
    Frame(true);
    EXPECT_EQ(gl.count(FakeGL::Line("glBegin", GL_LINE_STRIP)), 0);
    EXPECT_EQ(vp_->GetRequestCounter(), 0);
    EXPECT_TRUE(item_->IsIdle());
    EXPECT_TRUE(vp_->GetItemsBounds().isEmpty());
}

TEST_F(SelectionFrames, OffsetMovesTheOutline)
{
    vp_->DisconnectSource(mask_.get());
    vp_->ConnectSource(mask_.get(), DPoint{5.0, 3.0}, 8, 1, nullptr, 1.0f);
    auto* item = dynamic_cast<SelectionDI*>(vp_->FindSourceItem(mask_.get()));
    ASSERT_NE(item, nullptr);
    RectRegion dirty;
    int requests = 0;
    ASSERT_TRUE(item->Prepare(vp_.get(), dirty, kView, false, &requests));
    // The first square's box, moved by the offset at zoom 2.
    const IRect moved = vp_->ImageRectToViewport(IRect(15, 13, 25, 23));
    ASSERT_GE(dirty.count(), 1);
    EXPECT_EQ(dirty.at(0), moved);
    // The bounds the viewport unites are moved too.
    EXPECT_EQ(vp_->GetItemsBounds(), (Detail::RectT<double>(15, 13, 49, 23)));
}
