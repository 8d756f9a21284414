// The paint cycle of a fast viewport on the recording GL table: repaint
// requests and their coalescing, the timer while the application is in the
// background, the dirty area of a frame seen through the clears and scissor
// boxes it produces, the depth masks of clippers, the phase areas of items
// whose patterns alone move, the animation step, and the release of GPU
// objects. Frames are driven by emitting the widget's two paint signals, the
// repaint clock is a fake, and timer events are sent by hand.

#include "FakeGL.h"
#include "FakeSourceItem.h"

#include "cmm/registry/NativeScreen.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/items/ClipperItem.h"
#include "gpu/widget/GPUWidget.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimerEvent>
#include <QWindow>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::GPU;
using DataStorage::DataPyramid;
using Ilvex::GPU::Test::FakeGL;
using Lines = std::vector<std::string>;

namespace {

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-gpu-test",
    .logRules = "lib.dv=warning",
    .inheritedThrough = "ILVEX_GPU_TEST_ROOT",
});

int argc = 1;
char arg0[] = "gpu_fastviewport_paint_test";
char* argv[] = {arg0, nullptr};
char g_display = 0;

// What the scripted items were asked, in order, across all items.
std::vector<std::string> g_events;
// The recording table of the running test.
FakeGL* g_gl = nullptr;

// Whether the depth test is on as the recorded calls leave it.
bool depthTestOn()
{
    bool on = false;
    for (const auto& r : g_gl->records)
        if ((r.fn == "glEnable" || r.fn == "glDisable") && r.args.at(0) == GL_DEPTH_TEST)
            on = r.fn == "glEnable";
    return on;
}

// A draw item whose answers the test sets.
struct Script {
    std::string name;
    bool prepare = true;
    std::vector<IRect> dirty;
    std::vector<IRect> phase;
    int animated = 0;
    int step = 1;
    ClipperItem* clipper = nullptr;
    bool intersects = true;
    bool resources = true;
    int draws = 0;
    int releases = 0;
    bool lastTick = false;
    // At the last draw: the region it was given, and the depth test.
    std::vector<IRect> drawnRegion;
    bool drawnMasked = false;
};

void recordDraw(Script& s, const RectRegion& region)
{
    g_events.push_back("draw " + s.name);
    ++s.draws;
    s.drawnRegion.assign(region.begin(), region.end());
    s.drawnMasked = depthTestOn();
}

bool runPrepare(Script& s, RectRegion& dirty, bool tick, int* counter)
{
    g_events.push_back("prepare " + s.name);
    s.lastTick = tick;
    for (const IRect& r : s.dirty)
        dirty.add(r);
    *counter += s.animated;
    return s.prepare;
}

class ScriptItem : public Test::FakeItem {
public:
    using FakeItem::FakeItem;
    bool Prepare(FastViewport*, RectRegion& dirty, const IRect&, bool tick, int* counter) override
    {
        phase_.clear();
        for (const IRect& r : script.phase)
            phase_.add(r);
        return runPrepare(script, dirty, tick, counter);
    }
    const RectRegion* GetPhaseArea() const override { return &phase_; }
    int GetAnimationStep() const override { return script.step; }
    bool IntersectsRegion(const RectRegion&) const override { return script.intersects; }
    void Draw(FastViewport*, const RectRegion& region) override { recordDraw(script, region); }
    bool HasGPUResources() const override { return script.resources; }
    void ReleaseGPUResources(FastViewport*) override { ++script.releases; }
    ClipperItem* GetClipper() const override { return script.clipper; }
    Script script;

private:
    RectRegion phase_;
};

std::vector<ScriptItem*> g_items;

DrawItemWO* makeScriptItem(FastViewport*, DataPyramid* source, const DPoint& offset, int kind, float opacity)
{
    g_items.push_back(new ScriptItem(source, offset, kind, opacity));
    g_items.back()->script.name = "source" + std::to_string(g_items.size());
    return g_items.back();
}

class ScriptDecoration : public Decoration {
public:
    bool Prepare(FastViewport*, RectRegion& dirty, const IRect&, bool tick, int* counter) override
    {
        return runPrepare(script, dirty, tick, counter);
    }
    bool IntersectsRegion(const RectRegion&) const override { return script.intersects; }
    void Draw(FastViewport*, const RectRegion& region) override { recordDraw(script, region); }
    ClipperItem* GetClipper() const override { return script.clipper; }
    Script script;
};

// Counts (and swallows) the frames the widget is asked for.
class UpdateCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::UpdateRequest) {
            ++count;
            return true;
        }
        return false;
    }
};

struct FrameResult {
    int paints = 0;
    int present = 0;
};

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
        app_ = std::make_unique<QApplication>(argc, argv);
        DataStorage::sNativeScreenAccess access;
        access.display = [] { return static_cast<void*>(&g_display); };
        access.screenDisplay = [](QScreen*) { return static_cast<void*>(&g_display); };
        access.screenNumber = [](QScreen*) { return 0; };
        DataStorage::SetNativeScreenAccess(&access);
        GPUCaps* caps = GPUCaps::ForScreen(0);
        caps->status = 1;
        caps->maxTextureSize = 2048;
        caps->textureUnits = 2;
        caps->formatSupported.fill(true);
        caps->extensions = GPUCaps::ARB_multitexture | GPUCaps::ARB_texture_env_combine;
        gl.visualConfig[GLXToken::Rgba] = 1;
        gl.visualConfig[GLXToken::DoubleBuffer] = 1;
        for (int a : {GLXToken::RedSize, GLXToken::GreenSize, GLXToken::BlueSize, GLXToken::AlphaSize})
            gl.visualConfig[a] = 8;
        gl.visualConfig[GLXToken::DepthSize] = 24;
        gl.visualConfig.emplace(GLXToken::StencilSize, 0);

        g_items.clear();
        g_events.clear();
        g_gl = &gl;
        FastViewport::SetSourceItemFactory(&makeScriptItem);

        widget_ = std::make_unique<GPUWidget>();
        widget_->FormatRequest().depthBits = 24;
        widget_->resize(200, 100);
        widget_->show();
        ASSERT_TRUE(widget_->HasContext());
        ASSERT_TRUE(widget_->BeginGPU());
        widget_->windowHandle()->installEventFilter(&updates_);
        QApplication::setActiveWindow(widget_.get());

        vp_ = std::make_unique<FastViewport>();
        vp_->SetRepaintClock([this] { return now_; });
        vp_->SetWidget(widget_.get());
        vp_->SetGeometry(IRect(0, 0, 200, 100));
        vp_->show();
        // Let the window settle (exposure, activation) before the tests
        // decide who is active.
        askedFrames();
        QApplication::setActiveWindow(widget_.get());
        ASSERT_NE(QApplication::activeWindow(), nullptr);
        gl.clear();
    }
    void TearDown() override
    {
        if (vp_) {
            for (Decoration* d : decorations_)
                vp_->DisconnectDecoration(d);
            vp_->DisconnectAll();
        }
        vp_.reset();
        decorations_.clear();
        if (widget_) {
            widget_->EndGPU();
            widget_->windowHandle()->removeEventFilter(&updates_);
        }
        widget_.reset();
        pyramids_.clear();
        FastViewport::SetSourceItemFactory(nullptr);
        DataStorage::SetNativeScreenAccess(nullptr);
        app_.reset();
    }

    // A base image of the given size, its item returned.
    ScriptItem* baseImage(int w, int h)
    {
        pyramids_.push_back(std::make_unique<DataPyramid>(0x201c, DataStorage::ChannelType_UInt8, ISize(w, h)));
        vp_->ConnectSource(pyramids_.back().get(), DPoint(0, 0), 0, 1, nullptr, 1.0f);
        vp_->UpdateBaseImage();
        return static_cast<ScriptItem*>(vp_->FindSourceItem(pyramids_.back().get()));
    }
    // Another source of the kind over the base image.
    ScriptItem* source(int kind)
    {
        pyramids_.push_back(std::make_unique<DataPyramid>(0x201c, DataStorage::ChannelType_UInt8, ISize(8, 8)));
        vp_->ConnectSource(pyramids_.back().get(), DPoint(0, 0), kind, 1, nullptr, 1.0f);
        return static_cast<ScriptItem*>(vp_->FindSourceItem(pyramids_.back().get()));
    }
    ScriptDecoration* decoration(const std::string& name)
    {
        auto d = std::make_unique<ScriptDecoration>();
        d->script.name = name;
        d->Reset(0, true, 1, 1.0f);
        d->RecalcBounds();
        vp_->ConnectDecoration(d.get(), 1, nullptr);
        decorations_.push_back(d.get());
        ownedDecorations_.push_back(std::move(d));
        return static_cast<ScriptDecoration*>(decorations_.back());
    }

    // One GL frame as the widget runs it.
    FrameResult frame(bool force = false)
    {
        FrameResult r;
        emit widget_->TestPaintGPU(force, &r.paints, &r.present);
        if (r.paints)
            emit widget_->PaintGPU();
        return r;
    }
    // A frame with nothing pending from setting up.
    void settle()
    {
        frame();
        gl.clear();
        g_events.clear();
    }
    void tick()
    {
        QTimerEvent e(vp_->GetRepaintTimerId());
        QCoreApplication::sendEvent(vp_.get(), &e);
    }
    // Frames asked of the widget since the last call.
    int askedFrames()
    {
        // The window delivers a requested update after a short timer.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int n = updates_.count;
        updates_.count = 0;
        return n;
    }
    std::vector<std::vector<double>> records(const std::string& fn) const
    {
        std::vector<std::vector<double>> out;
        for (const auto& r : gl.records)
            if (r.fn == fn)
                out.push_back(r.args);
        return out;
    }
    // The clears of the colour buffer with the scissor box each was made in
    // (empty: no scissor test).
    std::vector<std::vector<double>> colourClears() const
    {
        std::vector<std::vector<double>> out;
        bool scissorOn = false;
        std::vector<double> box;
        for (const auto& r : gl.records) {
            if ((r.fn == "glEnable" || r.fn == "glDisable") && r.args.at(0) == GL_SCISSOR_TEST)
                scissorOn = r.fn == "glEnable";
            else if (r.fn == "glScissor")
                box = r.args;
            else if (r.fn == "glClear" && (unsigned(r.args.at(0)) & GL_COLOR_BUFFER_BIT))
                out.push_back(scissorOn ? box : std::vector<double>{});
        }
        return out;
    }
    // The rectangles filled into the depth buffer (x1, y1, x2, y2).
    std::vector<std::vector<double>> depthRects() const
    {
        std::vector<std::vector<double>> out;
        std::vector<std::vector<double>> strip;
        bool inStrip = false;
        for (const auto& r : gl.records) {
            if (r.fn == "glBegin" && r.args.at(0) == GL_TRIANGLE_STRIP) {
                inStrip = true;
                strip.clear();
            } else if (inStrip && r.fn == "glVertex3f") {
                strip.push_back(r.args);
            } else if (inStrip && r.fn == "glEnd") {
                inStrip = false;
                if (strip.size() == 4)
                    out.push_back({strip[0][0], strip[0][1], strip[3][0], strip[3][1]});
            }
        }
        return out;
    }

    FakeGL gl;
    std::int64_t now_ = 1000;
    UpdateCounter updates_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<GPUWidget> widget_;
    std::unique_ptr<FastViewport> vp_;
    std::vector<std::unique_ptr<DataPyramid>> pyramids_;
    std::vector<Decoration*> decorations_;
    std::vector<std::unique_ptr<ScriptDecoration>> ownedDecorations_;
};

using Box = std::vector<double>;

// ---- repaint scheduling

// A running timer is replaced only by a request due in less than half its
// delay; the replacement keeps the clock of the first request.
TEST_F(PaintTest, RequestsCoalesce)
{
    struct Case {
        int first, second;
        int pending, interval;
        std::int64_t quietAt, frameAt; // clock after the first request
    };
    const Case cases[] = {
        {100, 60, 100, 50, 99, 100},
        {100, 40, 40, 20, 39, 40},
        {100, 50, 100, 50, 99, 100},
        {100, 49, 49, 24, 48, 49},
        {1, 0, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        settle();
        ASSERT_EQ(vp_->GetRepaintTimerId(), 0);
        const int counted = vp_->GetRequestCounter();
        now_ = 5000;
        vp_->Repaint(c.first);
        ASSERT_NE(vp_->GetRepaintTimerId(), 0);
        now_ += 10;
        vp_->Repaint(c.second);
        EXPECT_EQ(vp_->GetRequestCounter(), counted + 2) << "both requests count";
        EXPECT_EQ(vp_->GetPendingDelay(), c.pending);
        EXPECT_EQ(vp_->GetRepaintTimerInterval(), c.interval);
        askedFrames();
        if (c.quietAt >= 0) {
            now_ = 5000 + c.quietAt;
            tick();
            EXPECT_EQ(askedFrames(), 0) << "not yet due";
        }
        now_ = 5000 + c.frameAt;
        tick();
        if (c.pending > 1) {
            EXPECT_EQ(askedFrames(), 1);
        } else { // the real zero-interval timer asks on every event
            EXPECT_GE(askedFrames(), 1);
        }
        // The frame's passes stop the timer: nothing asks for more.
        frame();
        EXPECT_EQ(vp_->GetRepaintTimerId(), 0);
        EXPECT_EQ(vp_->GetRequestCounter(), 0);
    }
}

TEST_F(PaintTest, NoRequestWithoutAShownViewport)
{
    settle();
    vp_->hide();
    vp_->Repaint(100);
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0);
    EXPECT_EQ(vp_->GetRequestCounter(), 0);
    vp_->show(); // asks for a frame itself
    ASSERT_NE(vp_->GetRepaintTimerId(), 0);
    vp_->SetWidget(nullptr);
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0) << "detached";
    vp_->Repaint(100);
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0);
}

// A viewport hidden while its timer runs (a split view's second viewport
// going away): the timer stops, and a frame of the widget does not leave one
// behind, so that nothing fires on the idle GUI thread.
TEST_F(PaintTest, HidingTheViewportStopsItsTimer)
{
    settle();
    vp_->Repaint(1);
    ASSERT_NE(vp_->GetRepaintTimerId(), 0);
    vp_->hide();
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0);
    EXPECT_EQ(vp_->GetRequestCounter(), 0);
    frame();
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0);
    // Shown again, a request runs its timer; a frame of a viewport with no
    // room on the widget ends it as well.
    vp_->show();
    ASSERT_NE(vp_->GetRepaintTimerId(), 0);
    vp_->SetGeometry(IRect(0, 0, 0, 0));
    frame();
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0) << "an empty viewport keeps no timer";
}

// The clock advances in whole 32 ms steps, the remainder carried over; the
// widget gets the animation clock in ms and items see the advanced flag.
TEST_F(PaintTest, AnimationClockAdvancesInSteps)
{
    ScriptItem* image = baseImage(200, 100);
    settle();
    image->script.animated = 1;
    image->script.dirty = {IRect(0, 0, 8, 8)};
    now_ = 2000;
    vp_->Repaint(0);
    now_ = 2070; // two steps, 6 ms carried
    tick();
    EXPECT_EQ(vp_->GetAnimationTicks(), 2u);
    frame();
    EXPECT_TRUE(image->script.lastTick);
    EXPECT_EQ(widget_->AnimationTick(), 64u);
    // Still animated: a 16 ms timer for one frame per 32 ms.
    EXPECT_NE(vp_->GetRepaintTimerId(), 0);
    EXPECT_EQ(vp_->GetPendingDelay(), 32);
    EXPECT_EQ(vp_->GetRepaintTimerInterval(), 16);
    now_ = 2096; // 32 since the carried clock: due
    tick();
    EXPECT_EQ(vp_->GetAnimationTicks(), 3u);
    frame();
    EXPECT_EQ(widget_->AnimationTick(), 96u);
    EXPECT_NE(vp_->GetRepaintTimerId(), 0);
    // Without a new tick the flag is clear for the next frame.
    vp_->Repaint(0);
    frame();
    EXPECT_FALSE(image->script.lastTick);
    image->script.animated = 0;
    frame();
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0) << "animation over";
}

// In the background: short requests are served at once, longer ones when
// they are due, even with nobody looking (a window that never became active
// still shows the last change). Only the animation stops when the timer
// finds nobody looking; it keeps its request and resumes on activation or
// when the cursor enters the widget.
TEST_F(PaintTest, InactiveApplicationShowsChangesAndStopsTheAnimation)
{
    ScriptItem* image = baseImage(200, 100);
    settle();
    askedFrames();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QCursor::setPos(widget_->mapToGlobal(QPoint(500, 500)));

    vp_->Repaint(10);
    EXPECT_EQ(askedFrames(), 1) << "served at once";
    EXPECT_EQ(vp_->GetRequestCounter(), 0);
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0);

    // A change due later: asked for when due, though nobody looks.
    now_ = 3000;
    vp_->Repaint(100);
    ASSERT_NE(vp_->GetRepaintTimerId(), 0);
    EXPECT_TRUE(vp_->IsChangeWaiting());
    now_ = 3050;
    tick();
    EXPECT_EQ(askedFrames(), 0) << "not yet due";
    now_ = 3100;
    tick();
    EXPECT_EQ(askedFrames(), 1) << "the change is shown";
    EXPECT_FALSE(vp_->IsRepaintSuspended());

    // Its frame finds an animated item: the animation goes on by the timer,
    // and with nobody looking its next step stops the timer.
    image->script.animated = 1;
    image->script.dirty = {IRect(0, 0, 8, 8)};
    frame();
    EXPECT_FALSE(vp_->IsChangeWaiting());
    ASSERT_NE(vp_->GetRepaintTimerId(), 0);
    now_ = 3140;
    tick();
    EXPECT_EQ(askedFrames(), 0);
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0) << "stopped, not polling";
    EXPECT_TRUE(vp_->IsRepaintSuspended());
    EXPECT_EQ(vp_->GetRequestCounter(), 1) << "request kept";

    // The cursor comes in: the timer runs again and the next event asks.
    QCursor::setPos(widget_->mapToGlobal(QPoint(10, 10)));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(widget_.get(), &enter);
    ASSERT_NE(vp_->GetRepaintTimerId(), 0);
    EXPECT_FALSE(vp_->IsRepaintSuspended());
    now_ = 3180;
    tick();
    EXPECT_EQ(askedFrames(), 1) << "cursor inside the viewport";
    EXPECT_NE(vp_->GetRepaintTimerId(), 0);

    // Outside again: the animation stops; activation resumes it.
    frame();
    QCursor::setPos(widget_->mapToGlobal(QPoint(500, 500)));
    now_ = 3240;
    tick();
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0);
    EXPECT_EQ(askedFrames(), 0);
    QApplication::setActiveWindow(widget_.get());
    emit app_->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_NE(vp_->GetRepaintTimerId(), 0);
    now_ = 3250; // overdue: served at the first event
    tick();
    EXPECT_EQ(askedFrames(), 1);

    // A frame without animation ends it all.
    image->script.animated = 0;
    frame();
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0);
    EXPECT_FALSE(vp_->IsRepaintSuspended());
}

// Hiding the widget stops the timer.
TEST_F(PaintTest, HiddenWidgetStopsTheTimer)
{
    settle();
    vp_->Repaint(100);
    ASSERT_NE(vp_->GetRepaintTimerId(), 0);
    widget_->hide();
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0);
}

// ---- the first pass and the clears of the second

TEST_F(PaintTest, FullRepaintWithoutImageClearsTheWholeViewport)
{
    gl.clear();
    const FrameResult r = frame(true);
    EXPECT_EQ(r.paints, 1);
    EXPECT_EQ(r.present, 1);
    ASSERT_EQ(records("glViewport"), (std::vector<Box>{{0, 0, 200, 100}}));
    ASSERT_EQ(records("glOrtho"), (std::vector<Box>{{0, 200, 100, 0, 0, 1}}));
    const float grey = 136.0f / 255.0f;
    EXPECT_EQ(records("glClearColor"), (std::vector<Box>{{grey, grey, grey, 1.0f}}));
    EXPECT_EQ(colourClears(), (std::vector<Box>{{}})) << "whole widget: no scissor";
    EXPECT_TRUE(vp_->GetDirtyRegion().isEmpty());

    // Nothing pending, nothing taking part: the whole viewport is dirty, yet
    // the frame only presents.
    gl.clear();
    const FrameResult quiet = frame();
    EXPECT_EQ(quiet.paints, 0);
    EXPECT_EQ(quiet.present, 1);
    EXPECT_EQ(gl.count("glClear "), 0);
    EXPECT_TRUE(vp_->GetDirtyRegion().isEmpty());

    // A decoration taking part repaints (and clears) the whole viewport.
    ScriptDecoration* d = decoration("deco");
    settle();
    gl.clear();
    EXPECT_EQ(frame().paints, 1);
    EXPECT_EQ(colourClears(), (std::vector<Box>{{}}));
    EXPECT_EQ(d->script.draws, 2);
    EXPECT_EQ(g_events, (Lines{"prepare deco", "draw deco"}));
}

// A viewport on part of the widget clears its own device rectangle (rows
// counted from the bottom) and sets the GL viewport there.
TEST_F(PaintTest, ViewportOnPartOfTheWidgetClearsThroughTheScissor)
{
    vp_->SetGeometry(IRect(20, 10, 120, 90));
    gl.clear();
    EXPECT_EQ(frame(true).paints, 1);
    EXPECT_EQ(records("glViewport"), (std::vector<Box>{{20, 10, 100, 80}}));
    EXPECT_EQ(records("glOrtho"), (std::vector<Box>{{0, 100, 80, 0, 0, 1}}));
    EXPECT_EQ(colourClears(), (std::vector<Box>{{20, 10, 100, 80}}));
    EXPECT_EQ(gl.only({"glEnable 0xc11", "glDisable 0xc11"}),
              (Lines{"glEnable 0xc11", "glDisable 0xc11"}));
}

// An image covering the viewport: a partial repaint clears nothing and
// masks drawing to the dirty rectangles; a full one clears the viewport.
TEST_F(PaintTest, CoveringImageRepaintsOnlyItsDirtyRectangles)
{
    ScriptItem* image = baseImage(400, 300);
    settle();
    image->script.dirty = {IRect(16, 16, 48, 48), IRect(100, 0, 132, 32)};
    gl.clear();
    const FrameResult r = frame();
    EXPECT_EQ(r.paints, 1);
    EXPECT_EQ(vp_->GetImageRect(), IRect(0, 0, 200, 100));
    EXPECT_EQ(gl.count("glClear "), 1) << "only the depth mask";
    EXPECT_TRUE(colourClears().empty());
    EXPECT_EQ(depthRects(), (std::vector<Box>{{16, 16, 48, 48}, {100, 0, 132, 32}}));
    EXPECT_EQ(g_events, (Lines{"prepare source1", "draw source1"}));

    // Nothing changed: no paint at all.
    image->script.dirty.clear();
    gl.clear();
    EXPECT_EQ(frame().paints, 0);
    EXPECT_EQ(gl.count("glClear "), 0);

    // Forced: the whole viewport is cleared and drawn without a mask.
    gl.clear();
    EXPECT_EQ(frame(true).paints, 1);
    EXPECT_EQ(colourClears(), (std::vector<Box>{{}}));
    EXPECT_TRUE(depthRects().empty());
}

// An image smaller than the viewport: the background is cleared only around
// it, the one-pixel outline is drawn and the sources are scissored to it;
// a full repaint clears the whole viewport when the image covers more than a
// ninth of it.
TEST_F(PaintTest, SmallerImageClearsAroundItAndGetsAnOutline)
{
    struct Case {
        int w, h;
        bool force;
        bool whole;
    };
    const Case cases[] = {
        {200, 40, false, false},
        {200, 40, true, true},
        {30, 20, true, false},
        {30, 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.force ? " forced" : ""));
        vp_->DisconnectAll();
        ScriptItem* image = baseImage(c.w, c.h);
        settle();
        image->script.draws = 0;
        image->script.dirty = {IRect(0, 0, 1000, 1000)};
        gl.clear();
        ASSERT_EQ(frame(c.force).paints, 1);
        const IRect ir = vp_->ImageRectToViewport(IRect(0, 0, c.w, c.h));
        ASSERT_EQ(ir.width(), c.w);
        ASSERT_EQ(ir.height(), c.h);
        const auto clears = colourClears();
        if (c.whole) {
            EXPECT_EQ(clears, (std::vector<Box>{{}}));
        } else {
            // Bands in device rows (from the bottom): above, left, right, below.
            std::vector<Box> bands;
            if (ir.top > 0)
                bands.push_back({0, double(100 - ir.top), 200, double(ir.top)});
            if (ir.left > 0)
                bands.push_back({0, double(100 - ir.bottom), double(ir.left), double(ir.height())});
            if (ir.right < 200)
                bands.push_back({double(ir.right), double(100 - ir.bottom), double(200 - ir.right),
                                 double(ir.height())});
            if (ir.bottom < 100)
                bands.push_back({0, 0, 200, double(100 - ir.bottom)});
            EXPECT_EQ(clears, bands);
        }
        // The outline one pixel outside, then the scissor of the image.
        // Lines are drawn through pixel centres, 0.375 in.
        const float l = float(ir.left) - 0.625f, t = float(ir.top) - 0.625f, r = float(ir.right) + 0.375f,
                    b = float(ir.bottom) + 0.375f;
        const Lines outline = gl.only({"glVertex2f"});
        EXPECT_EQ(outline, (Lines{FakeGL::Line("glVertex2f", l, t), FakeGL::Line("glVertex2f", r, t),
                                  FakeGL::Line("glVertex2f", r, b), FakeGL::Line("glVertex2f", l, b),
                                  FakeGL::Line("glVertex2f", l, t)}));
        const auto scissors = records("glScissor");
        ASSERT_FALSE(scissors.empty());
        EXPECT_EQ(scissors.back(), (Box{double(ir.left), double(100 - ir.bottom), double(ir.width()),
                                        double(ir.height())}));
        EXPECT_EQ(image->script.draws, 1);
    }
}

// The navigator repaints and clears its whole viewport every frame while its
// image covers it.
TEST_F(PaintTest, NavigatorClearsItsWholeViewportEveryFrame)
{
    vp_->setObjectName(QStringLiteral("NavigatorViewport"));
    ScriptItem* image = baseImage(400, 300);
    settle();
    image->script.draws = 0;
    for (int i = 0; i < 2; ++i) {
        gl.clear();
        EXPECT_EQ(frame().paints, 1);
        EXPECT_EQ(colourClears(), (std::vector<Box>{{}}));
        EXPECT_TRUE(depthRects().empty()) << "no mask for a whole repaint";
    }
    EXPECT_EQ(image->script.draws, 2);
}

// Sources are prepared only with an image in view; an item that sits out
// (Prepare false) neither draws nor adds its rectangles.
TEST_F(PaintTest, ItemsSittingOutAreNotDrawn)
{
    ScriptItem* image = baseImage(400, 300);
    ScriptDecoration* d = decoration("deco");
    settle();
    image->script.prepare = false;
    image->script.dirty = {IRect(0, 0, 50, 50)};
    d->script.dirty = {IRect(60, 60, 70, 70)};
    gl.clear();
    EXPECT_EQ(frame().paints, 1);
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare deco", "draw deco"}));
    EXPECT_EQ(depthRects(), (std::vector<Box>{{60, 60, 70, 70}}));

    // An item that does not meet the region is skipped in the second pass.
    image->script.prepare = true;
    image->script.intersects = false;
    g_events.clear();
    frame();
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare deco", "draw deco"}));
}

// ---- clippers and shared masks

// A clipper drawing inside a clip that misses everything its item changed
// leaves the item out of the frame; one that meets it masks the item.
TEST_F(PaintTest, InsideClipperWithoutOverlapDropsTheItem)
{
    ScriptItem* image = baseImage(400, 300);
    ScriptDecoration* d = decoration("deco");
    settle();
    ClipperItem clip;
    clip.SetFlags(ClipperItem::Inside);
    clip.SetBounds(Detail::RectT<double>(150, 60, 170, 80)); // viewport 144..176 x 56..88
    d->script.clipper = &clip;
    d->script.dirty = {IRect(0, 0, 16, 16)};
    image->script.dirty = {IRect(100, 0, 108, 8)};
    gl.clear();
    EXPECT_EQ(frame().paints, 1);
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare deco", "draw source1"}));
    EXPECT_EQ(depthRects(), (std::vector<Box>{{100, 0, 108, 8}})) << "the decoration's rectangle is not dirty";

    d->script.dirty = {IRect(140, 50, 150, 60)};
    image->script.dirty.clear();
    g_events.clear();
    gl.clear();
    EXPECT_EQ(frame().paints, 1);
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare deco", "draw source1", "draw deco"}));
    // The source's partial mask, then the clipper's own mask: a fresh depth
    // buffer each (the clipper does not share).
    EXPECT_EQ(gl.only({"glClearDepth", "glClear"}),
              (Lines{"glClearDepth 1", "glClear 0x100", "glClearDepth 1", "glClear 0x100"}));
}

// A clipper drawing outside its clip covers the item's changed bounds within
// the view; its mask starts from depth 0 on a fresh depth buffer, and an item
// whose changes miss the view draws unclipped under the partial mask.
TEST_F(PaintTest, OutsideClipperTakesTheChangedBounds)
{
    baseImage(400, 300);
    ScriptDecoration* d = decoration("deco");
    settle();
    ClipperItem clip;
    clip.SetFlags(0);
    clip.SetBounds(Detail::RectT<double>(150, 60, 170, 80));
    d->script.clipper = &clip;
    d->script.dirty = {IRect(10, 10, 20, 20), IRect(30, 30, 40, 40)};
    gl.clear();
    int paints = 0, present = 0;
    emit widget_->TestPaintGPU(false, &paints, &present);
    ASSERT_EQ(paints, 1);
    ASSERT_EQ(vp_->GetDecorationRecords().size(), 1u);
    EXPECT_EQ(vp_->GetDecorationRecords()[0].clipper, &clip);
    EXPECT_EQ(vp_->GetDecorationRecords()[0].rect, IRect(10, 10, 40, 40));
    emit widget_->PaintGPU();
    // The image under the partial mask, then the decoration's own mask.
    EXPECT_EQ(gl.only({"glClearDepth", "glClear"}),
              (Lines{"glClearDepth 1", "glClear 0x100", "glClearDepth 0", "glClear 0x100"}));
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare deco", "draw source1", "draw deco"}));

    // No change at all: the clipper is not taken, the partial mask is.
    d->script.dirty.clear();
    frame(); // nothing dirty, nothing painted
    gl.clear();
    g_events.clear();
    EXPECT_EQ(frame(true).paints, 1);
    EXPECT_EQ(gl.only({"glClearDepth", "glClear"}), (Lines{"glClear 0x4000"})) << "whole repaint, no mask";
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare deco", "draw source1", "draw deco"}));
}

// A viewport that is disabled, detached or without extent takes no part in
// a frame.
TEST_F(PaintTest, ViewportOutOfTheFrameCountsNothing)
{
    ScriptItem* image = baseImage(400, 300);
    settle();
    image->script.dirty = {IRect(0, 0, 8, 8)};
    vp_->hide();
    FrameResult r = frame(true);
    EXPECT_EQ(r.paints + r.present, 0);
    vp_->show();
    vp_->SetGeometry(IRect(0, 0, 0, 0));
    r = frame(true);
    EXPECT_EQ(r.paints + r.present, 0);
    EXPECT_TRUE(g_events.empty()) << "no item prepared";
    EXPECT_TRUE(vp_->IsFullRepaintPending()) << "kept for when the viewport takes part again";
}

// The partial masks of sources and decorations share one depth mask: the
// second fills its rectangles without clearing.
TEST_F(PaintTest, PartialMasksShareTheDepthMask)
{
    ScriptItem* image = baseImage(400, 300);
    ScriptDecoration* d = decoration("deco");
    settle();
    image->script.dirty = {IRect(8, 8, 24, 24)};
    d->script.dirty = {IRect(40, 8, 56, 24)};
    gl.clear();
    EXPECT_EQ(frame().paints, 1);
    EXPECT_EQ(gl.only({"glClearDepth", "glClear", "glDisable 0xb71"}),
              (Lines{"glClearDepth 1", "glClear 0x100", "glDisable 0xb71"}));
    const std::vector<Box> dirty{{8, 8, 24, 24}, {40, 8, 56, 24}};
    std::vector<Box> twice = dirty;
    twice.insert(twice.end(), dirty.begin(), dirty.end());
    EXPECT_EQ(depthRects(), twice) << "each mask fills the whole dirty region";
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare deco", "draw source1", "draw deco"}));
}

// ---- phase areas: items whose patterns alone move

// A frame in which only the stripes of an outline move draws the outline
// again over the last frame: nothing beneath it is cleared or repainted,
// and it is drawn without the partial mask in its phase area.
TEST_F(PaintTest, PhaseAreasAreDrawnOverTheLastFrame)
{
    baseImage(200, 100);
    ScriptItem* ants = source(8);
    ants->script.animated = 1;
    settle();
    ants->script.phase = {IRect(10, 10, 60, 40), IRect(70, 20, 90, 30)};
    int paints = 0, present = 0;
    emit widget_->TestPaintGPU(false, &paints, &present);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(present, 1);
    EXPECT_TRUE(vp_->GetDirtyRegion().isEmpty());
    EXPECT_EQ(std::vector<IRect>(vp_->GetPhaseRegion().begin(), vp_->GetPhaseRegion().end()),
              ants->script.phase);
    emit widget_->PaintGPU();
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare source2", "draw source2"}));
    EXPECT_TRUE(colourClears().empty());
    EXPECT_TRUE(depthRects().empty());
    EXPECT_FALSE(ants->script.drawnMasked);
    EXPECT_EQ(ants->script.drawnRegion, ants->script.phase);
    EXPECT_TRUE(vp_->GetPhaseRegion().isEmpty()) << "the frame is over";
    EXPECT_NE(vp_->GetRepaintTimerId(), 0) << "the stripes go on moving";
}

// With a change elsewhere the dirty region is repainted through the mask
// as before; the outline is drawn after the image without the mask, over
// the repainted parts and the last frame alike, and decorations after it
// through the mask again.
TEST_F(PaintTest, PhaseAreasJoinAPartialRepaint)
{
    ScriptItem* image = baseImage(200, 100);
    ScriptItem* ants = source(8);
    ScriptDecoration* d = decoration("deco");
    ants->script.animated = 1;
    settle();
    ants->script.phase = {IRect(10, 10, 60, 40)};
    image->script.dirty = {IRect(40, 30, 80, 60)};
    d->script.dirty = {IRect(40, 30, 80, 60)};
    gl.clear();
    EXPECT_EQ(frame().paints, 1);
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare source2", "prepare deco", "draw source1", "draw source2",
                               "draw deco"}));
    EXPECT_TRUE(image->script.drawnMasked);
    EXPECT_EQ(image->script.drawnRegion, image->script.dirty);
    EXPECT_FALSE(ants->script.drawnMasked);
    EXPECT_EQ(ants->script.drawnRegion, ants->script.phase);
    EXPECT_TRUE(d->script.drawnMasked);
    EXPECT_EQ(depthRects(), (std::vector<Box>{{40, 30, 80, 60}, {40, 30, 80, 60}}))
        << "the decorations' mask is filled anew after the outline";
}

// Where it cannot be drawn over the last frame its phase area is repainted
// like any change: under a visible source of a higher layer, and in a frame
// that repaints the whole view anyway.
TEST_F(PaintTest, PhaseAreasUnderAnotherSourceOrInAFullRepaintAreRepainted)
{
    ScriptItem* image = baseImage(200, 100);
    ScriptItem* ants = source(8);
    ScriptItem* above = source(9);
    above->script.prepare = false;
    ants->script.animated = 1;
    settle();
    ants->script.phase = {IRect(10, 10, 60, 40)};
    EXPECT_EQ(frame().paints, 1);
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare source2", "prepare source3", "draw source1",
                               "draw source2"}));
    EXPECT_EQ(image->script.drawnRegion, ants->script.phase);
    EXPECT_TRUE(ants->script.drawnMasked);
    EXPECT_EQ(depthRects(), (std::vector<Box>{{10, 10, 60, 40}}));

    // Hidden, the source above is no reason.
    vp_->SetSourceVisible(pyramids_.back().get(), false, false);
    settle();
    EXPECT_EQ(frame().paints, 1);
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare source2", "prepare source3", "draw source2"}));
    EXPECT_FALSE(ants->script.drawnMasked);

    // A full repaint draws everything through no mask at all.
    g_events.clear();
    EXPECT_EQ(frame(true).paints, 1);
    EXPECT_EQ(g_events, (Lines{"prepare source1", "prepare source2", "prepare source3", "draw source1",
                               "draw source2"}));
    EXPECT_EQ(ants->script.drawnRegion, (std::vector<IRect>{IRect(0, 0, 200, 100)}));
}

// The animation waits for the largest step an animated item asks for; the
// clock still counts 32 ms ticks, so a frame shows the stripes where they
// stand at its tick.
TEST_F(PaintTest, AnimationTakesTheLargestStepOfTheAnimatedItems)
{
    ScriptItem* image = baseImage(200, 100);
    ScriptItem* ants = source(8);
    image->script.step = 5; // not animated: not asked
    ants->script.step = 3;
    settle();
    ants->script.animated = 1;
    ants->script.phase = {IRect(0, 0, 8, 8)};
    now_ = 2000;
    vp_->Repaint(0);
    frame();
    EXPECT_EQ(vp_->GetAnimationStep(), 3);
    EXPECT_EQ(vp_->GetPendingDelay(), 96);
    EXPECT_EQ(vp_->GetRepaintTimerInterval(), 48);
    now_ = 2090;
    tick();
    EXPECT_EQ(vp_->GetAnimationTicks(), 0u) << "not due yet";
    now_ = 2100;
    tick();
    EXPECT_EQ(vp_->GetAnimationTicks(), 3u);
    frame();
    EXPECT_EQ(widget_->AnimationTick(), 96u);
    // A smaller step from the next frame on.
    ants->script.step = 1;
    frame();
    EXPECT_EQ(vp_->GetAnimationStep(), 1);
    EXPECT_EQ(vp_->GetPendingDelay(), 32);
    EXPECT_EQ(vp_->GetRepaintTimerInterval(), 16);
    ants->script.animated = 0;
    frame();
    EXPECT_EQ(vp_->GetRepaintTimerId(), 0);
}

TEST_F(PaintTest, PartialDrawMaskTakesTheRegionBounds)
{
    FastViewport::sPartialDrawMask mask;
    EXPECT_EQ(mask.Flags(), 0x401);
    RectRegion region;
    region.add(IRect(10, 20, 30, 40));
    region.add(IRect(50, 5, 60, 25));
    mask.SetRegion(region);
    EXPECT_EQ(mask.Bounds(), (Detail::RectT<double>(10, 5, 60, 40)));
    EXPECT_EQ(mask.TransformedBounds(), (Detail::RectT<double>(10, 5, 60, 40)));
    IRect r(1, 2, 3, 4);
    mask.GetViewportRect(r, IRect(0, 0, 100, 100));
    EXPECT_EQ(r, IRect(1, 2, 3, 4)) << "adds nothing";
    mask.SetRegion(RectRegion());
    EXPECT_EQ(mask.Bounds(), (Detail::RectT<double>(0, 0, 0, 0)));
}

// ---- clean-up

TEST_F(PaintTest, CleanupReleasesItemAndPatternTextures)
{
    ScriptItem* image = baseImage(400, 300);
    frame(true);
    for (int id : {1, 2, 4})
        ASSERT_TRUE(vp_->IsPatternTextureValid(id));

    gl.clear();
    emit widget_->CleanupGPU(true);
    EXPECT_EQ(image->script.releases, 0);
    EXPECT_EQ(gl.count("glDeleteTextures"), 0);

    emit widget_->CleanupGPU(false);
    EXPECT_EQ(image->script.releases, 1);
    EXPECT_EQ(gl.count("glDeleteTextures"), 3);
    for (int id : {1, 2, 4})
        EXPECT_FALSE(vp_->IsPatternTextureValid(id));

    // Rebuilt at the next frame.
    gl.clear();
    frame(true);
    EXPECT_EQ(gl.uploads.size(), 3u);
}

} // namespace
