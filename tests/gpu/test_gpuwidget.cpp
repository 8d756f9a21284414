// The GPU widget's frame, events, thread guard and cursor stack against the
// recording GL table on the offscreen platform.

#include "FakeGL.h"
#include "LogCapture.h"
#include "FakeWidgetSupport.h"

#include "cmm/registry/NativeScreen.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/context/OGL.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QResizeEvent>
#include <QShowEvent>
#include <QHideEvent>
#include <QStringList>
#include <QWindow>

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

// Tests how GPUWidget creates its GL context, runs a frame, reacts to window events and keeps its
// cursors, with GL calls recorded by FakeGL instead of reaching a driver. The fixture sets up an
// offscreen QApplication, a fake screen, a counting probe factory and an accepted adapter record,
// and its show() helper brings a widget to the exposed state, which runs the first frame. Tests
// then call RenderGPU or send events directly, and compare emitted signals, recorded calls and the
// widget's state. The adapter record and the probe counter are shared between tests, so SetUp puts
// them back. TearDown expects an empty context stack, so a test has to balance its BeginGPU and
// EndGPU calls.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace Ilvex::GPU;
using Ilvex::GPU::Test::FakeGL;

namespace {

using Ilvex::GPU::Test::LibDvLog;

int g_probes = 0;
// Stands in for the real probe through SetProbeContextFactory. Counting here lets a test tell a
// fresh probe from a reuse of the stored adapter status.
std::unique_ptr<ProbeContext> countingProbe(GPUCaps&)
{
    ++g_probes;
    return std::make_unique<ProbeContext>();
}

// Supplies the answers of a driver that a probe accepts: the test that resets the status to 0
// expects its probe to end at status 1 with them.
void scriptGoodDriver(FakeGL& gl)
{
    gl.strings[GL_VERSION] = "2.1 Fake";
    gl.strings[GL_VENDOR] = "Vendor";
    gl.strings[GL_RENDERER] = "Renderer";
    // Adjacent literals are joined without a separator, so the space ending the first one keeps
    // two extension names from running together.
    gl.strings[GL_EXTENSIONS] = "GL_NV_blend_square GL_ARB_multitexture GL_ARB_texture_border_clamp "
                                "GL_SGIS_generate_mipmap GL_ARB_texture_env_combine GL_EXT_texture_env_combine";
    gl.integers[GL_MAX_TEXTURE_SIZE] = 2048;
    gl.integers[GL_MAX_TEXTURE_UNITS_ARB] = 2;
    gl.glxExtensions = "GLX_EXT_swap_control";
}

// Opens the frame of the widget to the test.
class FrameWidget : public GPUWidget {
public:
    using GPUWidget::RenderGPU;
};

class GPUWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The platform variables must be set before the QApplication is constructed, because Qt
        // picks and loads its platform plugin there.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
        app_ = std::make_unique<QApplication>(Ilvex::GPU::Test::appArgc, Ilvex::GPU::Test::appArgv);
        Ilvex::GPU::Test::InstallFakeScreen();
        SetProbeContextFactory(&countingProbe);
        scriptGoodDriver(gl);
        g_probes = 0;
        LibDvLog::clear();
        log_ = std::make_unique<Ilvex::GPU::Test::LibDvLog>(-1, false);
        // The record outlives the test: start every test from an accepted
        // adapter unless the test probes itself.
        caps_ = GPUCaps::ForScreen(0);
        // The second argument is the adapter status: 1 is accepted, 0 is not yet probed and -1 is
        // a failed check. Starting at 1 keeps Show from probing, so g_probes stays at 0 unless a
        // test sets the status back to 0.
        caps_->SetMessage(QString(), 1);
        caps_->textureUnits = 2;
        caps_->extensions = 0;
    }
    void TearDown() override
    {
        // Checked before anything is taken down. A BeginGPU left without its EndGPU would
        // otherwise show up as a puzzling failure in a later test.
        EXPECT_EQ(OGL::StackSize(), 0) << "a test left a context current";
        log_.reset();
        SetProbeContextFactory(nullptr);
        Ilvex::DataStorage::SetNativeScreenAccess(nullptr);
        // The application goes after the log and the hooks are released. Widgets are locals of the
        // test bodies, so they are already destroyed by now, as Qt requires of widgets before
        // their QApplication ends.
        app_.reset();
    }

    // Shows the widget with a context and lets the platform expose it. The
    // offscreen platform reports a shown window as exposed only once its
    // expose event has been processed, and that expose paints the widget:
    // the first frame runs through paintEvent here.
    void show(FrameWidget& w, bool doubleBuffer = false)
    {
        // The request has to be written before w.show(), since the Show event creates the context
        // from it. The fake visual is given the same setting so that request and visual agree.
        w.FormatRequest().doubleBuffer = doubleBuffer;
        gl.visualConfig[GLXToken::DoubleBuffer] = doubleBuffer;
        w.resize(40, 30);
        w.show();
        // A failed ASSERT returns from this helper only; the calling test carries on after it.
        ASSERT_TRUE(w.HasContext());
        ASSERT_TRUE(w.windowHandle());
        EXPECT_FALSE(w.windowHandle()->isExposed());
        QApplication::processEvents();
        ASSERT_TRUE(w.windowHandle()->isExposed());
    }

    // Declared first and so destroyed last, which keeps the recording table alive while the other
    // members are destroyed.
    FakeGL gl;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<Ilvex::GPU::Test::LibDvLog> log_;
    // Not owned: it points at the record GPUCaps keeps for screen 0.
    GPUCaps* caps_ = nullptr;
};

// What the receivers of one frame answer and see.
struct sFrameScript {
    int paints = 0;
    int present = 0;
    std::vector<bool> forced; // forceRepaint of each TestPaintGPU
    int painted = 0;
};

// Plays the receivers of a frame: TestPaintGPU is answered through its two out-parameters, and
// PaintGPU is counted. The slots hold the script by reference, so values changed after connecting
// apply to the next frame, and the script must still exist whenever a frame runs.
void connectScript(GPUWidget& w, sFrameScript& s)
{
    QObject::connect(&w, &GPUWidget::TestPaintGPU, [&s](bool force, int* paints, int* present) {
        s.forced.push_back(force);
        *paints = s.paints;
        *present = s.present;
    });
    QObject::connect(&w, &GPUWidget::PaintGPU, [&s] { ++s.painted; });
}

TEST_F(GPUWidgetTest, FrameSignalsAndPresentation)
{
    // Painting and presenting are independent answers. With paints 0 and present 1 the buffers are
    // still swapped, while paints 1 and present 0 paints without even a flush. The swap is
    // expected only with a double buffer.
    struct Case {
        const char* what;
        bool doubleBuffer;
        int paints, present;
        std::vector<std::string> presented;
    } cases[] = {
        {"nothing asked", true, 0, 0, {}},
        {"present without paint", true, 0, 1, {"glFlush", "glXSwapBuffers"}},
        {"paint, single buffer", false, 1, 1, {"glFlush"}},
        {"paint, double buffer", true, 2, 3, {"glFlush", "glXSwapBuffers"}},
        {"paint, not presented", true, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        FrameWidget w;
        sFrameScript s;
        s.paints = c.paints;
        s.present = c.present;
        connectScript(w, s);
        show(w, c.doubleBuffer); // the expose runs the first frame
        ASSERT_EQ(s.forced, std::vector<bool>{true});
        EXPECT_EQ(s.painted, c.paints ? 1 : 0);
        // Nothing painted: the next frame is still forced.
        EXPECT_EQ(w.NeedsRepaint(), c.paints == 0);
        std::vector<std::string> presented;
        // Keeps only the function name of each recorded call, because the arguments after the
        // first space are of no interest here. A call without arguments has no space, and substr
        // then keeps the whole line.
        for (const auto& l : gl.only({"glFlush", "glXSwapBuffers"}))
            presented.push_back(l.substr(0, l.find(' ')));
        EXPECT_EQ(presented, c.presented);
        // The frame ends with no context current.
        EXPECT_EQ(w.CurrentContext(), nullptr);
        EXPECT_EQ(w.CurrentCaps(), nullptr);
        EXPECT_EQ(gl.currentContext, nullptr);

        gl.clear();
        w.RenderGPU();
        // The second frame shows the mark at work: with paints 0 the list is {true, true}, with
        // paints 1 it is {true, false}. Painting happens again in an unforced frame as long as the
        // receiver asks for it.
        EXPECT_EQ(s.forced, (std::vector<bool>{true, c.paints == 0}));
        EXPECT_EQ(s.painted, c.paints ? 2 : 0);
        EXPECT_EQ(gl.count("glFlush"), c.presented.empty() ? 0 : 1);
    }
}

TEST_F(GPUWidgetTest, FirstFrameResetsTheGLState)
{
    FrameWidget w;
    sFrameScript s;
    s.paints = 1;
    int resetAtTest = -1;
    // Connected before connectScript, so it runs first among the receivers. It stores the count
    // from the first frame only; -1 means that no frame has come yet.
    QObject::connect(&w, &GPUWidget::TestPaintGPU, [&](bool, int*, int*) {
        if (resetAtTest < 0)
            resetAtTest = gl.count("glClearDepth");
    });
    connectScript(w, s);
    w.resize(40, 30);
    w.show();
    ASSERT_TRUE(w.HasContext());
    // A new context starts with its reset pending, and Show by itself does not carry it out. The
    // first frame brings the value from 2 to 0 with a single glClearDepth.
    ASSERT_EQ(w.Context()->stateReset, 2);
    QApplication::processEvents(); // expose: the first frame
    EXPECT_EQ(w.Context()->stateReset, 0);
    // The reset runs with the context current, before the frame's signals.
    EXPECT_EQ(resetAtTest, 1);
    const auto first = gl.only({"glXMakeCurrent", "glClearDepth"});
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[first.size() - 3].rfind("glXMakeCurrent p", 0), 0u);
    EXPECT_EQ(first[first.size() - 2], "glClearDepth 1");
    EXPECT_EQ(gl.count("glClearDepth"), 1);
    EXPECT_EQ(s.forced, std::vector<bool>{true});
    EXPECT_FALSE(w.NeedsRepaint());

    gl.clear();
    w.RenderGPU();
    EXPECT_EQ(gl.count("glClearDepth"), 0);
    EXPECT_EQ(s.forced, (std::vector<bool>{true, false}));

    // A reset asked for later forces the frame again.
    w.Context()->stateReset = 1;
    w.RenderGPU();
    EXPECT_EQ(gl.count("glClearDepth"), 1);
    EXPECT_EQ(s.forced, (std::vector<bool>{true, false, true}));
}

TEST_F(GPUWidgetTest, NoFrameWhenUpdatesDisabledOrHidden)
{
    FrameWidget w;
    sFrameScript s;
    connectScript(w, s);
    show(w);
    // Drops the frame that show() ran. TestPaintGPU records an entry even when paints is 0, so a
    // list that stays empty proves that neither call below started a frame.
    s.forced.clear();
    gl.clear();
    w.setUpdatesEnabled(false);
    w.RenderGPU();
    w.setUpdatesEnabled(true);
    w.hide();
    w.RenderGPU();
    EXPECT_TRUE(s.forced.empty());
    EXPECT_EQ(gl.count("glFlush"), 0);
    EXPECT_EQ(gl.count("glXMakeCurrent"), 2); // only the Hide's clean-up
}

TEST_F(GPUWidgetTest, ResizeEmitsAndMarksOnlyOnChange)
{
    FrameWidget w;
    sFrameScript s;
    connectScript(w, s);
    show(w);
    // The first frame ran with paints 0 and left the repaint mark set. One painting frame clears
    // it, so that a mark found later must come from the resize.
    s.paints = 1;
    w.RenderGPU();
    ASSERT_FALSE(w.NeedsRepaint());
    std::vector<std::pair<int, int>> sizes;
    QObject::connect(&w, &GPUWidget::ResizeGPU, [&](int width, int height) { sizes.push_back({width, height}); });

    // The same size: the signal, but no repaint and no update request.
    QResizeEvent same(QSize(40, 30), QSize(40, 30));
    QApplication::sendEvent(&w, &same);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{40, 30}}));
    EXPECT_FALSE(w.NeedsRepaint());
    EXPECT_EQ(w.FormatRequest().width, 40);

    w.resize(50, 20);
    EXPECT_EQ(sizes.back(), (std::pair<int, int>{50, 20}));
    EXPECT_TRUE(w.NeedsRepaint());
    EXPECT_EQ(w.FormatRequest().width, 50);
    EXPECT_EQ(w.FormatRequest().height, 20);
    // The context keeps a format of its own, which has to follow the widget's request.
    EXPECT_EQ(w.Context()->Format().width, 50);
    EXPECT_EQ(w.Context()->Format().height, 20);
}

TEST_F(GPUWidgetTest, HideAndShowMakeANewContextWithoutANewProbe)
{
    caps_->SetMessage(QString(), 0); // not yet probed
    FrameWidget w;
    std::vector<bool> visible;
    QObject::connect(&w, &GPUWidget::VisibleChanged, [&](bool v) { visible.push_back(v); });
    std::vector<bool> cleanups;
    QObject::connect(&w, &GPUWidget::CleanupGPU, [&](bool v) { cleanups.push_back(v); });
    w.resize(40, 30);
    w.show();
    ASSERT_TRUE(w.HasContext());
    EXPECT_EQ(gl.count("glXCreateContext"), 1);
    EXPECT_EQ(g_probes, 1);
    EXPECT_EQ(caps_->status, 1);
    EXPECT_EQ(w.Context()->Format().width, 40); // window-bound: the widget's size

    gl.clear();
    w.hide();
    EXPECT_FALSE(w.HasContext());
    EXPECT_EQ(w.Context(), nullptr);
    EXPECT_EQ(cleanups, std::vector<bool>{false});
    // Hide finishes outstanding GL work before it destroys the context, so the order of the two
    // calls matters as well as their number.
    EXPECT_EQ(gl.only({"glFinish", "glXDestroyContext"}).size(), 2u);
    EXPECT_EQ(gl.only({"glFinish", "glXDestroyContext"})[0], "glFinish");

    w.show();
    ASSERT_TRUE(w.HasContext());
    // Still 1 although a second context was made: the status stored by the first Show is reused.
    // The new context again starts with a pending reset of 2, as it inherits no GL state from the
    // old one.
    EXPECT_EQ(g_probes, 1);
    EXPECT_EQ(gl.count("glXCreateContext"), 1);
    EXPECT_EQ(w.Context()->stateReset, 2);
    EXPECT_NE(w.Context(), nullptr);
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true}));

    // A Show with a context and a Hide without one change nothing.
    gl.clear();
    QShowEvent showAgain;
    QApplication::sendEvent(&w, &showAgain);
    w.hide();
    QHideEvent hideAgain;
    QApplication::sendEvent(&w, &hideAgain);
    EXPECT_EQ(gl.count("glXCreateContext"), 0);
    // The one destruction belongs to w.hide(). The Hide event sent afterwards finds no context, so
    // it adds neither a call nor a VisibleChanged.
    EXPECT_EQ(gl.count("glXDestroyContext"), 1);
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GPUWidgetTest, FailedCheckShowsWithoutContextAndArrowCursor)
{
    caps_->SetMessage("No graphic 3d accelerator has been found.\n", -1);
    FrameWidget w;
    std::vector<bool> visible;
    QObject::connect(&w, &GPUWidget::VisibleChanged, [&](bool v) { visible.push_back(v); });
    w.show();
    EXPECT_FALSE(w.HasContext());
    EXPECT_EQ(visible, std::vector<bool>{true});
    // Both attributes are set at construction and taken back when no context can be had, which
    // returns the background to Qt's normal painting.
    EXPECT_FALSE(w.testAttribute(Qt::WA_PaintOnScreen));
    EXPECT_FALSE(w.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_EQ(gl.count("glXCreateContext"), 0);
    // A status of -1 is final for Show: the adapter is not probed again.
    EXPECT_EQ(g_probes, 0);
    w.SetDefaultCursor();
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GPUWidgetTest, ConstructionDefaults)
{
    FrameWidget w;
    const OGL::sPixelFormat& f = w.FormatRequest();
    // -1 marks values still open at construction; the first Show fills them in, as the end of this
    // test checks.
    EXPECT_EQ(f.width, -1);
    EXPECT_EQ(f.height, -1);
    EXPECT_EQ(f.colorBits, -1);
    EXPECT_TRUE(f.windowBound);
    EXPECT_FALSE(f.doubleBuffer);
    EXPECT_EQ(f.swapInterval, 1);
    EXPECT_EQ(f.depthBits, 24);
    EXPECT_EQ(f.stencilBits, 0);
    EXPECT_TRUE(w.NeedsRepaint());
    EXPECT_TRUE(w.testAttribute(Qt::WA_PaintOnScreen));
    EXPECT_TRUE(w.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_TRUE(w.autoFillBackground());
    EXPECT_EQ(w.backgroundRole(), QPalette::Highlight);
    EXPECT_EQ(w.foregroundRole(), QPalette::HighlightedText);
    EXPECT_EQ(w.focusPolicy(), Qt::WheelFocus);
    // The Inactive and Disabled groups are checked because Qt uses them when the window loses
    // focus or the widget is disabled.
    EXPECT_EQ(w.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::blue));
    EXPECT_EQ(w.palette().color(QPalette::Disabled, QPalette::HighlightedText), QColor(Qt::white));
    EXPECT_EQ(w.font().family(), "Arial");
    EXPECT_EQ(w.font().pointSize(), 10);
    // Together with WA_PaintOnScreen, a null paint engine tells Qt that the widget does its own
    // native drawing.
    EXPECT_EQ(w.paintEngine(), nullptr);
    EXPECT_TRUE(w.windowFlags() & Qt::MSWindowsOwnDC);

    // With a context the view draws its own pointer.
    show(w);
    w.SetDefaultCursor();
    EXPECT_EQ(w.cursor().shape(), Qt::BlankCursor);
    // The first Show took the screen's format, then the widget's size.
    EXPECT_EQ(w.FormatRequest().width, 40);
    EXPECT_EQ(w.FormatRequest().height, 30);
    EXPECT_GT(w.FormatRequest().colorBits, 0);
}

TEST_F(GPUWidgetTest, GuardRefusesOtherThreads)
{
    FrameWidget w;
    show(w);
    gl.clear();
    // Starts as true so that the false below can only come from the call. It is read after join(),
    // which makes the other thread's write visible here.
    bool result = true;
    std::thread other([&] { result = w.BeginGPU(); });
    other.join();
    EXPECT_FALSE(result);
    ASSERT_EQ(LibDvLog::lines().size(), 1u);
    EXPECT_EQ(LibDvLog::lines()[0].type, QtCriticalMsg);
    EXPECT_EQ(LibDvLog::lines()[0].text, "Attempt call GPU function from other thread\n");
    // The refusal comes before any GL call, so the GUI thread's context is left untouched.
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_EQ(OGL::StackSize(), 0);

    // On the GUI thread the guard nests.
    ASSERT_TRUE(w.BeginGPU());
    ASSERT_TRUE(w.BeginGPU());
    EXPECT_EQ(w.CurrentContext(), w.Context());
    EXPECT_EQ(w.CurrentCaps(), caps_);
    // Two BeginGPU calls give depth 2, and the first EndGPU only lowers it to 1 with the context
    // still current. The second one releases it.
    EXPECT_EQ(OGL::CurrentDepth(), 2);
    w.EndGPU();
    EXPECT_EQ(w.CurrentContext(), w.Context());
    w.EndGPU();
    EXPECT_EQ(w.CurrentContext(), nullptr);
    EXPECT_EQ(w.CurrentCaps(), nullptr);
    EXPECT_EQ(gl.currentContext, nullptr);
}

TEST_F(GPUWidgetTest, GuardWithoutContext)
{
    FrameWidget w;
    // The widget was never shown and so has no context. Unlike a call from another thread, this is
    // refused without a log entry.
    EXPECT_FALSE(w.BeginGPU());
    EXPECT_EQ(w.CurrentContext(), nullptr);
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_TRUE(LibDvLog::lines().empty());
}

TEST_F(GPUWidgetTest, CursorStack)
{
    // A child: Qt keeps WA_SetCursor on a window even after unsetCursor.
    QWidget parent;
    // Allocated on the heap because setParent hands it to parent, which deletes it at the end of
    // the test.
    auto& w = *new FrameWidget;
    w.setParent(&parent);
    // Empty stack: nothing happens.
    w.SetCursor(Qt::CrossCursor);
    w.PopCursor();
    w.RestoreCursor();
    EXPECT_EQ(w.cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(w.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(w.CursorDepth(), 0);

    w.unsetCursor();
    w.PushCursor();              // [unset]
    w.SetCursor(Qt::SizeAllCursor);
    w.PushCursor();              // [unset, SizeAll]
    w.SetCursor(Qt::WaitCursor);
    w.RestoreCursor();           // SizeAll, stays on the stack
    EXPECT_EQ(w.cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(w.CursorDepth(), 2);
    // Changes the shape again so that the pop has something to undo; after RestoreCursor the shape
    // was already SizeAll.
    w.SetCursor(Qt::WaitCursor);
    w.PopCursor();
    EXPECT_EQ(w.cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(w.CursorDepth(), 1);
    w.PopCursor();               // back to the parent's cursor
    EXPECT_FALSE(w.testAttribute(Qt::WA_SetCursor));
    // Set only after the last pop: the widget picks up the new shape, so it really inherits its
    // cursor and does not hold a copy of an earlier one.
    parent.setCursor(Qt::IBeamCursor);
    EXPECT_EQ(w.cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(w.CursorDepth(), 0);
}

TEST_F(GPUWidgetTest, DestructionCleansUpWithTheContextCurrent)
{
    auto w = std::make_unique<FrameWidget>();
    show(*w);
    std::vector<bool> cleanups;
    bool currentDuringCleanup = false;
    // Connected after show(), and still reached during destruction because QObject drops
    // connections only in its own destructor, after those of the derived classes.
    QObject::connect(w.get(), &GPUWidget::CleanupGPU, [&](bool v) {
        cleanups.push_back(v);
        currentDuringCleanup = gl.currentContext != nullptr;
    });
    // Destroyed while shown: no Hide reaches it first.
    w.reset();
    EXPECT_FALSE(cleanups.empty());
    EXPECT_EQ(cleanups.front(), false);
    EXPECT_TRUE(currentDuringCleanup);
    EXPECT_EQ(gl.count("glXDestroyContext"), 1);
    EXPECT_EQ(gl.currentContext, nullptr);
}

} // namespace
