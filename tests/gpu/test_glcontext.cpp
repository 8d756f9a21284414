// The GLX context of a GPU widget against the recording GL table: visual
// choice, creation failures, the current-context stack, the swap interval and
// the re-creation of the widget's native window. No X server, no driver.

#include "FakeGL.h"
#include "LogCapture.h"
#include "FakeWidgetSupport.h"

#include "cmm/registry/NativeScreen.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/context/OGL.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QStringList>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace Ilvex::GPU;
using Ilvex::GPU::Test::FakeGL;

namespace {

using Ilvex::GPU::Test::LibDvLog;

// Both names are references to the state of the shared fake screen, so setting g_noDisplay in a
// test changes what the code under test is given.
char& g_display = Ilvex::GPU::Test::fakeDisplay;
bool& g_noDisplay = Ilvex::GPU::Test::fakeScreensWithoutDisplay;

// The contexts the fake hands out, in order of creation.
void* fakeContext(int n)
{
    // Handles are made-up numbers to compare, not to dereference. Counting starts at 1, so the
    // first context is 0x1010 and the second 0x1020.
    return reinterpret_cast<void*>(std::uintptr_t(0x1000 + 0x10 * n));
}

std::unique_ptr<ProbeContext> noProbe(GPUCaps&)
{
    // These tests fill in the record by hand, so any probe marks the running test as failed. The
    // null result then ends that probe.
    ADD_FAILURE() << "the context code must not probe";
    return nullptr;
}

// Runs OGL and GPUWidget on the shared record of screen 0, which SetUp fills with known values in
// place of a probe. The record and the context stack outlive a test, so one is rewritten at the
// start and the other checked at the end.
class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
        // A QApplication and not a QGuiApplication, because some tests create widgets. It reads
        // the two variables above while it is constructed.
        app_ = std::make_unique<QApplication>(Ilvex::GPU::Test::appArgc, Ilvex::GPU::Test::appArgv);
        Ilvex::GPU::Test::InstallFakeScreen();
        SetProbeContextFactory(&noProbe);
        // EveryCreateFailureReportsOnce sets this flag and ends without clearing it after its last
        // case, so each test begins by turning it off.
        g_noDisplay = false;
        LibDvLog::clear();
        log_ = std::make_unique<Ilvex::GPU::Test::LibDvLog>(-1, false);
        // Records live until exit: every test states what it relies on.
        caps_ = GPUCaps::ForScreen(0);
        // Status 1 stands for a record that was probed and accepted. With status 0 Create would
        // stop at once, as the case "caps not probed" shows.
        caps_->SetMessage(QString(), 1);
        caps_->vendor = "Vendor";
        caps_->renderer = "Renderer";
        caps_->version = "1.4 Fake";
        // Without extension bits there is no swap control, so MakeCurrent sends no interval unless
        // a test sets the bits itself.
        caps_->extensions = 0;
    }
    void TearDown() override
    {
        // The stack is static, so an entry left behind would change the depths and calls seen by
        // the next test.
        EXPECT_EQ(OGL::StackSize(), 0) << "a test left a context current";
        log_.reset();
        SetProbeContextFactory(nullptr);
        Ilvex::DataStorage::SetNativeScreenAccess(nullptr);
        app_.reset();
    }

    static OGL::sPixelFormat rgb(int colorBits, int depthBits, int stencilBits)
    {
        OGL::sPixelFormat f;
        f.colorBits = colorBits;
        // Each colour channel gets 8 bits whatever colorBits says, so rgb(16, 24, 0) still asks
        // for 8, 8 and 8. The depth rules go by colorBits, not by the channels.
        f.redBits = f.greenBits = f.blueBits = 8;
        f.alphaBits = colorBits == 32 ? 8 : 0;
        f.depthBits = depthBits;
        f.stencilBits = stencilBits;
        return f;
    }

    // The tests keep their contexts in local variables, so the destructors run, and are recorded,
    // while this table and the log still exist.
    FakeGL gl;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<Ilvex::GPU::Test::LibDvLog> log_;
    // Borrowed from GPUCaps, which keeps the record until exit; the fixture must not delete it.
    GPUCaps* caps_ = nullptr;
};

TEST_F(GLContextTest, DepthAndStencilLoweredWithWarnings)
{
    // Below 24 colour bits the depth goes down to 16, from 24 bits on a depth of 24 is kept, and a
    // stencil above 8 becomes 8. A depth of -1 takes 16 or 24 by the same split, without a
    // warning, and a stencil of -1 becomes 0. So 16 bits with depth 32 and stencil 16 end as 16
    // and 8 with two warnings.
    struct Case {
        int colorBits, depth, stencil;
        int wantDepth, wantStencil;
        QStringList warnings;
    } cases[] = {
        {16, 24, 0, 16, 0, {"Change Z-Buffer from 24 to 16 depth\n"}},
        {23, 32, 0, 16, 0, {"Change Z-Buffer from 32 to 16 depth\n"}},
        {24, 24, 0, 24, 0, {}},
        {16, 16, 0, 16, 0, {}},
        {16, -1, -1, 16, 0, {}},
        {24, -1, 0, 24, 0, {}},
        {32, -1, 0, 24, 0, {}},
        {32, 24, 8, 24, 8, {}},
        {32, 24, 9, 24, 8, {"Change S-Buffer from 9 to 8 depth\n"}},
        {32, 24, 16, 24, 8, {"Change S-Buffer from 16 to 8 depth\n"}},
        {16, 32, 16, 16, 8, {"Change Z-Buffer from 32 to 16 depth\n", "Change S-Buffer from 16 to 8 depth\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colorBits << " bits, depth " << c.depth << ", stencil " << c.stencil);
        LibDvLog::clear();
        // No widget and no Create: the adjustment works on the stored format alone.
        OGL context(rgb(c.colorBits, c.depth, c.stencil), nullptr);
        context.AdjustDepthStencil();
        EXPECT_EQ(context.Format().depthBits, c.wantDepth);
        EXPECT_EQ(context.Format().stencilBits, c.wantStencil);
        // Comparing the whole list also fixes the order, with the depth warning before the stencil
        // one.
        EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts(), c.warnings);
        for (const auto& l : LibDvLog::lines())
            EXPECT_EQ(l.type, QtWarningMsg);
    }
}

TEST_F(GLContextTest, VisualAttributeList)
{
    using namespace GLXToken;
    struct Case {
        const char* what;
        bool doubleBuffer;
        int depth, stencil;
        std::vector<int> tail; // after the four channel sizes
    } cases[] = {
        {"depth and stencil", false, 24, 8, {DepthSize, 24, StencilSize, 8}},
        {"double, no depth, no stencil", true, 0, 0, {DoubleBuffer}},
        {"double, depth only", true, 16, 0, {DoubleBuffer, DepthSize, 16}},
        {"stencil only", false, 0, 8, {StencilSize, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OGL::sPixelFormat f = rgb(32, c.depth, c.stencil);
        // Four different sizes, so that two channels swapped in the attribute list would be
        // noticed.
        f.redBits = 5;
        f.greenBits = 6;
        f.blueBits = 7;
        f.alphaBits = 1;
        f.doubleBuffer = c.doubleBuffer;
        OGL context(f, nullptr);
        gl.clear();
        // The 3 is the screen number, which comes back in the recorded call below. The display is
        // null there because ChooseVisual is called directly and Create has not run.
        EXPECT_NE(context.ChooseVisual(3), nullptr);
        // Rgba and DoubleBuffer are flags and stand alone, while the other tokens are each
        // followed by a value. A depth or stencil of 0 leaves out its token as well, which is why
        // the tail differs from case to case.
        std::vector<int> want = {Level, 0, Rgba, RedSize, 5, GreenSize, 6, BlueSize, 7, AlphaSize, 1};
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(gl.lastAttribs, want);
        EXPECT_EQ(gl.only({"glXChooseVisual"}), std::vector<std::string>{FakeGL::Line("glXChooseVisual", static_cast<void*>(nullptr), 3)});
    }
}

TEST_F(GLContextTest, CreateReadsTheVisualBack)
{
    using namespace GLXToken;
    // The visual differs from the request in double buffering, depth, stencil and alpha. A field
    // that merely kept its requested value would therefore fail below.
    gl.visualConfig = {{DoubleBuffer, 1}, {DepthSize, 24}, {StencilSize, 8}, {RedSize, 8},
                       {GreenSize, 8},    {BlueSize, 8},   {AlphaSize, 0}};
    OGL::sPixelFormat request = rgb(32, 16, 0);
    request.doubleBuffer = false;
    OGL context(request, nullptr);
    ASSERT_TRUE(context.Create());
    EXPECT_TRUE(context.HasGLXContext());
    const OGL::sPixelFormat& got = context.Format();
    EXPECT_TRUE(got.doubleBuffer);
    EXPECT_EQ(got.depthBits, 24);
    EXPECT_EQ(got.stencilBits, 8);
    EXPECT_EQ(got.alphaBits, 0);
    // The request said 32; the 24 equals the sum of the channel sizes of the visual, 8 + 8 + 8 +
    // 0.
    EXPECT_EQ(got.colorBits, 24);
    // -1 means that no interval has been sent to this GLX context yet.
    EXPECT_EQ(context.CurrentInterval(), -1);
    // A direct context without a share list; the visual is freed after it.
    const auto order = gl.only({"glXCreateContext", "XFree"});
    ASSERT_EQ(order.size(), 2u);
    // rfind with position 0 tests how the line begins. The pointers in the middle are not known
    // beforehand, so just the two ends of the line are compared.
    EXPECT_EQ(order[0].rfind("glXCreateContext p", 0), 0u);
    EXPECT_EQ(order[0].substr(order[0].size() - 5), " p0 1");
    EXPECT_EQ(order[1].rfind("XFree p", 0), 0u);
    EXPECT_TRUE(LibDvLog::lines().empty());
}

TEST_F(GLContextTest, FifteenBitsBecomeSixteenBeforeTheDepthRules)
{
    // Failing at the visual stops Create after the format was adjusted but before anything is read
    // back, so Format still shows the adjusted request.
    gl.chooseVisualFails = true;
    gl.errors = {0x502};
    GPUWidget widget;
    OGL::sPixelFormat request = rgb(15, 24, 0);
    OGL context(request, &widget);
    EXPECT_FALSE(context.Create());
    EXPECT_EQ(context.Format().colorBits, 16);
    // The numbers 16:16_0 are colour, depth and stencil after both changes: 15 bits became 16, and
    // with 16 the depth of 24 went down to 16.
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts(), (QStringList{"Change Z-Buffer from 24 to 16 depth\n",
                                        "ERROR: OGL::Create, Unsupported PixelFormat( [0] 16:16_0 )[ 0x502 ]\n"
                                        "Videocard: Vendor ( Renderer : 1.4 Fake )\n"}));
    // No other visual is tried.
    EXPECT_EQ(gl.count("glXChooseVisual"), 1);
}

TEST_F(GLContextTest, EveryCreateFailureReportsOnce)
{
    const QString card = "\nVideocard: Vendor ( Renderer : 1.4 Fake )\n";
    // Each script breaks one step of Create. The cases "no display" and "indexed colour" have an
    // error pending as well, but their text carries no code: those two reports do not read the
    // error queue.
    struct Case {
        const char* what;
        void (*script)(FakeGL&, GPUCaps&);
        QString log;
        bool messageKept; // an unprobed record keeps its message
    } cases[] = {
        {"caps not probed", [](FakeGL&, GPUCaps& c) { c.status = 0; },
         "ERROR: OGL::Create: OGL Extentions don't initialized\n", true},
        {"no display", [](FakeGL& g, GPUCaps&) { g_noDisplay = true; g.errors = {0x502}; },
         "ERROR: XLib isn't available or has not been initialized" + card, false},
        {"no visual", [](FakeGL& g, GPUCaps&) { g.chooseVisualFails = true; g.errors = {0x500}; },
         "ERROR: OGL::Create, Unsupported PixelFormat( [0] 32:24_8 )[ 0x500 ]" + card, false},
        {"indexed colour", [](FakeGL& g, GPUCaps&) { g.visualConfig[GLXToken::Rgba] = 0; g.errors = {0x502}; },
         "ERROR: OGL::Create: indexed color mode not supported" + card, false},
        {"no context", [](FakeGL& g, GPUCaps&) { g.createContextFails = true; g.errors = {0x505}; },
         "ERROR: Can't OGL::CreateContext->wglCreateLayerContext[ 0x505 ]" + card, false},
    };
    GPUWidget widget;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGL& local = gl;
        // The fake, the record and the flag are shared by all cases, so each is put back first.
        // Otherwise a later case could fail at the step broken by an earlier one.
        local.chooseVisualFails = local.createContextFails = false;
        local.visualConfig.clear();
        local.errors.clear();
        local.clear();
        // The text is a marker: if it is still there afterwards, the report did not touch the
        // record.
        caps_->SetMessage("before", 1);
        g_noDisplay = false;
        c.script(local, *caps_);
        LibDvLog::clear();
        {
            // The inner block destroys the context before the checks, so whatever its destructor
            // logs or calls is counted too.
            OGL context(rgb(32, 24, 8), &widget);
            EXPECT_FALSE(context.Create());
            EXPECT_FALSE(context.HasGLXContext());
        }
        ASSERT_EQ(LibDvLog::lines().size(), 1u);
        EXPECT_EQ(LibDvLog::lines()[0].type, QtCriticalMsg);
        EXPECT_EQ(LibDvLog::lines()[0].text, c.log);
        EXPECT_EQ(caps_->GetMessage(), c.messageKept ? QString("before") : c.log);
        // No context came into being in these cases, so neither Create nor the destructor may
        // destroy one.
        EXPECT_EQ(local.count("glXDestroyContext"), 0);
        // Every visual that was handed out is freed.
        EXPECT_EQ(local.count("XFree"), local.count("glXChooseVisual") - int(local.chooseVisualFails));
    }
}

TEST_F(GLContextTest, CurrentContextStack)
{
    OGL a(rgb(32, 24, 0), nullptr);
    OGL b(rgb(32, 24, 0), nullptr);
    ASSERT_TRUE(a.Create());
    ASSERT_TRUE(b.Create());
    // The drawable is 0 because these contexts have no widget. The numbers 1 and 2 follow the
    // order of the two Create calls above.
    const std::string makeA = FakeGL::Line("glXMakeCurrent", &g_display, 0, fakeContext(1));
    const std::string makeB = FakeGL::Line("glXMakeCurrent", &g_display, 0, fakeContext(2));
    const std::string none = FakeGL::Line("glXMakeCurrent", &g_display, 0, static_cast<void*>(nullptr));
    gl.clear();

    // Pushing the context that is already on top adds a level to its entry instead of a new entry,
    // yet still makes it current in GLX each time.
    OGL::PushCurrent(&a);
    OGL::PushCurrent(&a);
    EXPECT_EQ(OGL::StackSize(), 1);
    EXPECT_EQ(OGL::CurrentDepth(), 2);
    EXPECT_EQ(gl.only({"glXMakeCurrent"}), (std::vector<std::string>{makeA, makeA}));

    gl.clear();
    // A stood at depth 2. One level is taken off, which makes A current once more, and then B gets
    // an entry of its own.
    OGL::PushCurrent(&b); // one level of A goes
    EXPECT_EQ(OGL::StackSize(), 2);
    EXPECT_EQ(OGL::Current(), &b);
    EXPECT_EQ(OGL::CurrentDepth(), 1);
    EXPECT_EQ(gl.only({"glXMakeCurrent"}), (std::vector<std::string>{makeA, makeB}));

    gl.clear();
    OGL::ReleaseCurrent(&a); // not on top: nothing
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_EQ(OGL::StackSize(), 2);

    // B had one level, so its entry goes: first no context is current, then A is again, with the
    // one level it had left.
    OGL::PopCurrent();
    EXPECT_EQ(OGL::Current(), &a);
    EXPECT_EQ(OGL::CurrentDepth(), 1);
    EXPECT_EQ(gl.only({"glXMakeCurrent"}), (std::vector<std::string>{none, makeA}));
    EXPECT_EQ(gl.currentContext, fakeContext(1));

    gl.clear();
    OGL::PopCurrent();
    EXPECT_EQ(OGL::Current(), nullptr);
    EXPECT_EQ(gl.only({"glXMakeCurrent"}), std::vector<std::string>{none});
    EXPECT_EQ(gl.currentContext, nullptr);

    gl.clear();
    // Popping an empty stack and pushing null are both allowed and reach neither the stack nor
    // GLX.
    OGL::PopCurrent(); // empty: nothing
    OGL::PushCurrent(nullptr);
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_EQ(OGL::StackSize(), 0);
}

TEST_F(GLContextTest, DestroyingACurrentContextLeavesTheStack)
{
    OGL a(rgb(32, 24, 0), nullptr);
    ASSERT_TRUE(a.Create());
    {
        OGL b(rgb(32, 24, 0), nullptr);
        ASSERT_TRUE(b.Create());
        EXPECT_TRUE(a.Activate());
        // A was activated once, so the level it loses when B comes on top was its last. That
        // leaves B as the sole entry, and nothing is made current again after B is destroyed.
        EXPECT_TRUE(b.Activate());
        // Cleared inside the block, so that the calls left to compare are those of B's destructor.
        gl.clear();
    }
    // The order matters: GLX puts off the destruction of a context that is still current, so it is
    // released first.
    EXPECT_EQ(gl.only({"glXMakeCurrent", "glXDestroyContext"}),
              (std::vector<std::string>{FakeGL::Line("glXMakeCurrent", &g_display, 0, static_cast<void*>(nullptr)),
                                        FakeGL::Line("glXDestroyContext", &g_display, fakeContext(2))}));
    EXPECT_EQ(OGL::StackSize(), 0);
    // An empty cache is no cause for complaint.
    EXPECT_TRUE(LibDvLog::lines().empty());
}

TEST_F(GLContextTest, DestroyingAContextWithCachedTexturesComplains)
{
    // The lock and the cache refer to this texture by address, so it is declared before both
    // contexts and outlives them.
    cTexture user;
    user.Setup(16, 16, 7, 1, false, 0, 0);
    {
        OGL context(rgb(32, 24, 0), nullptr);
        ASSERT_TRUE(context.Create());
        cTexture::sLock lock;
        lock.texture = &user;
        lock.format = 7;
        lock.mode = -666; // a transparent texture of the cache
        ASSERT_TRUE(context.Activate()); // textures are made with the context current
        context.Cache().Acquire(0, lock);
        OGL::ReleaseCurrent(&context);
        // Releasing the context does not empty its cache; the entry stays until it is released
        // explicitly or the context dies.
        ASSERT_FALSE(context.Cache().IsEmpty());
        // Releasing only the video memory keeps the cache.
        context.ReleaseCachedTextures(true);
        ASSERT_FALSE(context.Cache().IsEmpty());
        // Cleared just before the closing brace, so the one line expected below can come from
        // nowhere but the destructor.
        LibDvLog::clear();
    }
    ASSERT_EQ(LibDvLog::lines().size(), 1u);
    EXPECT_EQ(LibDvLog::lines()[0].type, QtCriticalMsg);
    EXPECT_EQ(LibDvLog::lines()[0].text, "MonotoneCache has texture object\n");

    // Released first: nothing to complain about.
    OGL context(rgb(32, 24, 0), nullptr);
    ASSERT_TRUE(context.Create());
    cTexture::sLock lock;
    lock.texture = &user;
    lock.format = 7;
    lock.mode = -666;
    ASSERT_TRUE(context.Activate());
    context.Cache().Acquire(0, lock);
    ASSERT_FALSE(context.Cache().IsEmpty());
    // With false the entries themselves go, not just their video memory. This happens before
    // ReleaseCurrent, while the context is still current, because deleting GL textures needs one.
    context.ReleaseCachedTextures(false);
    OGL::ReleaseCurrent(&context);
    EXPECT_TRUE(context.Cache().IsEmpty());
    LibDvLog::clear();
}

TEST_F(GLContextTest, SwapIntervalOnlyOnChangeAndWithAnExtension)
{
    constexpr std::uint32_t EXT = GPUCaps::GLX_EXT_swap_control;
    constexpr std::uint32_t MESA = GPUCaps::GLX_MESA_swap_control;
    // An interval that was sent is remembered, so three MakeCurrent calls give one line at most.
    // With both extensions EXT wins, and a window-bound format sends 1 in place of the 3 it asked
    // for. An interval of 0 still counts as a change, because the starting value is -1.
    struct Case {
        const char* what;
        std::uint32_t extensions;
        bool windowBound;
        int interval;
        std::vector<std::string> sent; // over three MakeCurrent calls
    } cases[] = {
        {"EXT preferred", EXT | MESA, false, 2, {FakeGL::Line("glXSwapIntervalEXT", &g_display, 0, 2)}},
        {"MESA alone", MESA, false, 3, {FakeGL::Line("glXSwapIntervalMESA", 3)}},
        {"window bound forces 1", EXT, true, 3, {FakeGL::Line("glXSwapIntervalEXT", &g_display, 0, 1)}},
        {"interval 0 is sent too", MESA, false, 0, {FakeGL::Line("glXSwapIntervalMESA", 0)}},
        {"no swap control", GPUCaps::GLX_SGI_video_sync | GPUCaps::NV_blend_square, false, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set on the shared record before the context is made; SetUp puts the bits back to 0 for
        // the next test.
        caps_->extensions = c.extensions;
        OGL::sPixelFormat f = rgb(32, 24, 0);
        f.windowBound = c.windowBound;
        f.swapInterval = static_cast<unsigned char>(c.interval);
        OGL context(f, nullptr);
        ASSERT_TRUE(context.Create());
        // Drops the calls made by Create, so the counts below cover the three MakeCurrent calls
        // alone.
        gl.clear();
        for (int i = 0; i < 3; ++i)
            context.MakeCurrent();
        EXPECT_EQ(gl.count("glXMakeCurrent"), 3);
        EXPECT_EQ(gl.only({"glXSwapIntervalEXT", "glXSwapIntervalMESA"}), c.sent);
        // A new GLX context starts without an interval and is told again.
        ASSERT_TRUE(context.Create());
        gl.clear();
        context.MakeCurrent();
        EXPECT_EQ(gl.only({"glXSwapIntervalEXT", "glXSwapIntervalMESA"}), c.sent);
    }
}

TEST_F(GLContextTest, FramesPresentOnlyWhenAskedAndOpen)
{
    struct Case {
        bool doubleBuffer;
        bool present;
        std::vector<std::string> calls;
    } cases[] = {
        {true, true, {"glFlush", FakeGL::Line("glXSwapBuffers", &g_display, 0)}},
        {false, true, {"glFlush"}},
        {true, false, {}},
    };
    for (const Case& c : cases) {
        // Double buffering is set on the visual and not in the request, because Create overwrites
        // the requested value with what it reads back.
        gl.visualConfig[GLXToken::DoubleBuffer] = c.doubleBuffer;
        OGL context(rgb(32, 24, 0), nullptr);
        context.EndFrame(true); // no context yet: nothing
        ASSERT_TRUE(context.Create());
        gl.clear();
        context.EndFrame(true); // no frame open: nothing
        EXPECT_TRUE(context.BeginFrame());
        // With present false nothing is flushed or swapped, but the frame is closed all the same.
        // The third case relies on this: its list stays empty although EndFrame(true) follows.
        context.EndFrame(c.present);
        context.EndFrame(true); // closed already
        EXPECT_EQ(gl.only({"glFlush", "glXSwapBuffers"}), c.calls);
    }
}

// Counts the native windows Qt creates for a QWindow.
class SurfaceCounter : public QObject {
public:
    int created = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The type is checked first because the cast is valid for this event alone. The same event
        // type also announces that a surface is about to be destroyed, so the second test keeps
        // the count to creations.
        if (e->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
            ++created;
        // Returning false passes the event on, so the filter watches without changing what the
        // window does.
        return false;
    }
};

TEST_F(GLContextTest, WindowRecreatedOnlyWhenTheFormatDiffers)
{
    gl.visualConfig = {{GLXToken::DepthSize, 24}, {GLXToken::StencilSize, 0}};
    GPUWidget widget;
    std::vector<bool> visible;
    QObject::connect(&widget, &GPUWidget::VisibleChanged, [&](bool v) { visible.push_back(v); });
    widget.resize(64, 48);
    widget.show();
    ASSERT_TRUE(widget.HasContext());
    // The first Show re-creates the raster window as an OpenGL one; the
    // widget is hidden and shown around it without losing its context.
    EXPECT_EQ(gl.count("glXCreateContext"), 1);
    EXPECT_EQ(gl.count("glXDestroyContext"), 0);
    // One entry shows that the hide and show around the re-creation are not reported as changes of
    // visibility.
    EXPECT_EQ(visible, std::vector<bool>{true});
    QWindow* window = widget.windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->surfaceType(), QSurface::OpenGLSurface);
    EXPECT_EQ(window->requestedFormat().depthBufferSize(), 24);
    // The visual above has no DoubleBuffer entry, so the window is expected to ask for a single
    // buffer.
    EXPECT_EQ(window->requestedFormat().swapBehavior(), QSurfaceFormat::SingleBuffer);
    EXPECT_EQ(window->requestedFormat().swapInterval(), 1);
    EXPECT_TRUE(widget.isVisible());

    SurfaceCounter counter;
    // Installed after the first show, so the re-creation done there is not counted.
    window->installEventFilter(&counter);
    const WId firstId = window->winId();

    // Same visual again: the window stays.
    widget.hide();
    // Hiding the widget destroys its GLX context, so each show has to create one and reads the
    // visual again.
    EXPECT_FALSE(widget.HasContext());
    widget.show();
    ASSERT_TRUE(widget.HasContext());
    EXPECT_EQ(counter.created, 0);
    EXPECT_EQ(window->winId(), firstId);

    // Another depth buffer: a new native window with the new format, shown.
    gl.visualConfig[GLXToken::DepthSize] = 16;
    // The changed depth has no effect until the next show, when Create reads it from the visual.
    widget.hide();
    widget.show();
    ASSERT_TRUE(widget.HasContext());
    // The QWindow object stays and gets a new native window, so the pointer and the event filter
    // remain valid while the window id may change.
    EXPECT_EQ(widget.windowHandle(), window);
    EXPECT_EQ(counter.created, 1);
    EXPECT_EQ(window->requestedFormat().depthBufferSize(), 16);
    // Three shows made three contexts and two hides destroyed two, so re-creating the native
    // window cost no extra context.
    EXPECT_EQ(gl.count("glXCreateContext"), 3);
    EXPECT_EQ(gl.count("glXDestroyContext"), 2);
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_TRUE(widget.isVisible());
    EXPECT_TRUE(window->isVisible());
    // The context draws into the window it now has.
    ASSERT_TRUE(widget.BeginGPU());
    // The id is read after the re-creation, so a drawable remembered from the earlier native
    // window would not match.
    EXPECT_EQ(gl.currentDrawable, static_cast<unsigned long>(window->winId()));
    // Balances BeginGPU, which put the context on the stack; without it the checks here and in
    // TearDown would fail.
    widget.EndGPU();
    EXPECT_EQ(OGL::StackSize(), 0);
}

} // namespace
