// The capability probe and its judgement against the recording GL table: no
// X server, no driver.

#include "FakeGL.h"
#include "LogCapture.h"

#include "cmm/registry/NativeScreen.h"
#include "gpu/caps/GPUCaps.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStringList>

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Ilvex::GPU;
using Ilvex::GPU::Test::FakeGL;

namespace {

// Counts the calls of fakeContext, so a test can tell how often a probe really ran. It lives as
// long as the process, so SetUp sets it back to zero.
int g_contexts = 0;
std::unique_ptr<ProbeContext> fakeContext(GPUCaps&)
{
    ++g_contexts;
    // A plain ProbeContext that is not null is enough for a probe to go on. A null result is the
    // failure path, which NoContextFailsWithoutTouchingGL scripts with its own factory.
    return std::make_unique<ProbeContext>();
}

// Nothing here reads the value: its address serves as a display handle that is not null.
char g_display = 0;

// A driver that meets every requirement.
void scriptGoodDriver(FakeGL& gl)
{
    // Sets just the entries below and leaves the rest of the fake alone. A test that changes
    // something else, such as proxyWidths, has to reset that itself before it scripts another
    // driver.
    gl.strings[GL_VERSION] = "2.1 Fake";
    gl.strings[GL_VENDOR] = "Vendor";
    gl.strings[GL_RENDERER] = "Renderer";
    gl.strings[GL_EXTENSIONS] = "GL_NV_blend_square GL_ARB_multitexture GL_ARB_texture_border_clamp "
                                "GL_SGIS_generate_mipmap GL_ARB_texture_env_combine GL_EXT_texture_env_combine";
    gl.integers[GL_MAX_TEXTURE_SIZE] = 2048;
    gl.integers[GL_MAX_TEXTURE_UNITS_ARB] = 4;
    // GLX_MESA_swap_control is absent, so a probe with WidgetMask misses exactly one of the
    // extensions it asks for.
    gl.glxExtensions = "GLX_EXT_swap_control GLX_SGI_video_sync";
}

// Turns the debug level of "lib.dv" on while it lives.
struct DebugOn {
    // Filter rules belong to the whole process, and each call replaces the set made by the one
    // before. Tying them to a scope keeps debug output from reaching later tests.
    DebugOn() { QLoggingCategory::setFilterRules(QStringLiteral("lib.dv.debug=true")); }
    ~DebugOn() { QLoggingCategory::setFilterRules(QString()); }
};

// Puts a scripted driver, a fake screen and a log capture around each test. googletest builds a
// new fixture per test, so changes to gl do not carry over, while the hooks and g_contexts are
// global and are reset by hand.
class GLCapsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt picks its platform plugin while the application object is constructed, so both
        // variables must be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
        app_ = std::make_unique<QGuiApplication>(Ilvex::GPU::Test::appArgc, Ilvex::GPU::Test::appArgv);
        Ilvex::DataStorage::sNativeScreenAccess access;
        access.display = [] { return static_cast<void*>(&g_display); };
        access.screenDisplay = [](QScreen*) { return static_cast<void*>(&g_display); };
        access.screenNumber = [](QScreen*) { return 0; };
        Ilvex::DataStorage::SetNativeScreenAccess(&access);
        SetProbeContextFactory(&fakeContext);
        g_contexts = 0;
        log_ = std::make_unique<Ilvex::GPU::Test::LibDvLog>(-1, false);
        scriptGoodDriver(gl);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: log, probe factory, screen access and last the
        // application.
        log_.reset();
        SetProbeContextFactory(nullptr);
        Ilvex::DataStorage::SetNativeScreenAccess(nullptr);
        app_.reset();
    }

    FakeGL gl{false}; // extension slots empty until the probe loads them
    std::unique_ptr<QGuiApplication> app_;
    std::unique_ptr<Ilvex::GPU::Test::LibDvLog> log_;
};

TEST(HasGLExtension, FindsWholeTokensOnly)
{
    // The cases keep raw pointers into these two strings, so both must outlive the loop and stay
    // unchanged.
    const std::string longToken(600, 'x');
    const std::string withLong = "GL_A " + longToken + " GL_B";
    struct Case {
        const char* name;
        const char* string;
        bool found;
    } cases[] = {
        {"GL_B", "GL_A GL_B", true},             // last token, no trailing blank
        {"GL_A", "GL_A GL_B", true},             // first token
        {"GL_B", "GL_A  GL_B ", true},           // doubled and trailing blanks
        {"GL_AB", "GL_A GL_B", false},           // not there
        {"GL_A", "GL_AB GL_BC", false},          // prefix of a longer token
        {"GL_AB", "GL_A", false},                // longer than the only token
        {"GL_B", withLong.c_str(), true},        // after a token longer than any buffer
        {longToken.c_str(), withLong.c_str(), true},
        {"GL_A", nullptr, false},                // no string
        {"GL_A", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasGLExtension(c.name, c.string, true), c.found) << c.name << " in " << (c.string ? c.string : "null");
}

// A missing extension is no fault by itself: it is logged at debug level,
// which is off unless a rule turns it on, so a start on an X server without
// swap control prints nothing.
TEST_F(GLCapsTest, MissLogsAtDebugLevelUnlessQuiet)
{
    EXPECT_FALSE(HasGLExtension("GL_X", "GL_Y", false));
    EXPECT_TRUE(Ilvex::GPU::Test::LibDvLog::texts().isEmpty());
    // From here on debug output would be captured, so the next silence is due to the quiet flag
    // and not to the filter.
    DebugOn debug;
    EXPECT_FALSE(HasGLExtension("GL_X", "GL_Y", true));
    EXPECT_TRUE(Ilvex::GPU::Test::LibDvLog::texts().isEmpty());
    EXPECT_FALSE(HasGLExtension("GL_X", "GL_Y", false));
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts(), QStringList{"OGL extension 'GL_X' not found\n"});
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::lines().front().type, QtDebugMsg);
}

TEST_F(GLCapsTest, GoodDriverPassesAndRecordsEverything)
{
    DebugOn debug;
    // A record built directly instead of through ForScreen starts unprobed, whatever other tests
    // have done. CheckCaps then probes it by itself.
    GPUCaps caps(0);
    EXPECT_TRUE(CheckCaps(caps));
    EXPECT_EQ(caps.status, 1);
    EXPECT_EQ(caps.version, "2.1 Fake");
    EXPECT_EQ(caps.maxTextureSize, 2048);
    EXPECT_EQ(caps.textureUnits, 4);
    // The script offers no anisotropic filtering, and the record then holds 1.
    EXPECT_EQ(caps.maxAnisotropy, 1);
    // An exact match checks both directions: every requested extension but one was found, and the
    // video-sync bit, which the driver offers, did not get in.
    EXPECT_EQ(caps.extensions, GPUCaps::WidgetMask & ~unsigned(GPUCaps::GLX_MESA_swap_control));
    // Eight codes with one left out give the seven proxy calls counted below.
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(caps.formatSupported[code], code != 6) << code;
    EXPECT_EQ(gl.count("glTexImage2D 0x8064 0"), 7); // proxy, level 0, never code 6
    EXPECT_EQ(gl.count("glTexImage2D 0x8064 0 0x8058 16 16 0 0x80e1 0x8367"), 1); // 32BGRA
    // The video-sync extension is present but not asked for: never loaded.
    EXPECT_EQ(gl.count("glXGetProcAddressARB glXGetVideoSyncSGI"), 0);
    EXPECT_EQ(gl.count("glXGetProcAddressARB glXSwapIntervalEXT"), 1);
    // Loaded entry points end up in the shared table. A slot whose extension is missing stays
    // null, as it was when the fixture built gl with empty slots.
    EXPECT_NE(GL().glXSwapIntervalEXT, nullptr);
    EXPECT_NE(GL().glActiveTextureARB, nullptr);
    EXPECT_EQ(GL().glXSwapIntervalMESA, nullptr);
    // Only the one missing requested extension is logged, at debug level.
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts(), QStringList{"OGL extension 'GLX_MESA_swap_control' not found\n"});
    for (const auto& line : Ilvex::GPU::Test::LibDvLog::lines())
        EXPECT_EQ(line.type, QtDebugMsg);
}

TEST_F(GLCapsTest, EveryRequirementMessage)
{
    const QString header = "Videocard < Vendor ( Renderer : 2.1 Fake ) > not supported required caps:\n";
    // The size and unit cases come in pairs around the limit: 128 passes and 127 fails, 2 units
    // pass and 1 fails. Without multitexture the 4 units the driver reports do not count; the
    // record falls back to 1, so that case gives two lines, the unit line first.
    struct Case {
        const char* what;
        void (*script)(FakeGL&);
        QString lines; // empty: accepted
    } cases[] = {
        {"size 128", [](FakeGL& g) { g.integers[GL_MAX_TEXTURE_SIZE] = 128; }, {}},
        {"size 127", [](FakeGL& g) { g.integers[GL_MAX_TEXTURE_SIZE] = 127; }, " Too small texture size: 127x127\n"},
        {"2 units", [](FakeGL& g) { g.integers[GL_MAX_TEXTURE_UNITS_ARB] = 2; }, {}},
        {"1 unit", [](FakeGL& g) { g.integers[GL_MAX_TEXTURE_UNITS_ARB] = 1; }, " Not enough blend stages: 1\n"},
        {"no 32BGRA", [](FakeGL& g) { g.proxyWidths[GL_RGBA8] = 0; }, " Not supported texture format: 32BGRA\n"},
        {"no multitexture",
         [](FakeGL& g) { g.strings[GL_EXTENSIONS] = "GL_ARB_texture_env_combine"; },
         " Not enough blend stages: 1\n ARB_multitexture\n"},
        {"one combine is enough",
         [](FakeGL& g) { g.strings[GL_EXTENSIONS] = "GL_ARB_multitexture GL_EXT_texture_env_combine"; },
         {}},
        {"neither combine",
         [](FakeGL& g) { g.strings[GL_EXTENSIONS] = "GL_ARB_multitexture"; },
         " XXX_texture_env_combine\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fake, so each starts from the good driver again. Otherwise the size
        // of 127 would still be there in the cases after it.
        scriptGoodDriver(gl);
        gl.proxyWidths.clear();
        c.script(gl);
        Ilvex::GPU::Test::LibDvLog::clear();
        // A judged record keeps its answer, so each case needs a new one.
        GPUCaps caps(0);
        const bool ok = CheckCaps(caps);
        EXPECT_EQ(ok, c.lines.isEmpty());
        if (ok) {
            EXPECT_EQ(caps.status, 1);
            EXPECT_TRUE(caps.GetMessage().isEmpty());
            continue;
        }
        EXPECT_EQ(caps.status, -1);
        EXPECT_EQ(caps.GetMessage(), header + c.lines);
        // last() needs a list that is not empty, so the test stops here instead of reading past
        // it.
        ASSERT_FALSE(Ilvex::GPU::Test::LibDvLog::texts().isEmpty());
        EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts().last(), header + c.lines);
    }
}

TEST_F(GLCapsTest, NeitherCombineLoggedOnceNotPerExtension)
{
    // Apart from the two combine extensions, all that WidgetMask asks for is present, so the joint
    // message is the one line left to log.
    gl.strings[GL_EXTENSIONS] = "GL_ARB_multitexture GL_NV_blend_square GL_ARB_texture_border_clamp "
                                "GL_SGIS_generate_mipmap";
    gl.glxExtensions = "GLX_EXT_swap_control GLX_MESA_swap_control";
    DebugOn debug;
    GPUCaps caps(0);
    // The probe succeeds although a requirement is not met: Probe gathers the facts and CheckCaps
    // judges them.
    ASSERT_TRUE(caps.Probe(GPUCaps::WidgetMask));
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts(), QStringList{"OGL extension XXX_texture_env_combine not found\n"});
}

TEST_F(GLCapsTest, FailedProbeGivesNoAcceleratorMessage)
{
    // With no extension string at all the probe itself fails, which is a different path from a
    // string that lacks a required name.
    gl.strings.erase(GL_EXTENSIONS);
    GPUCaps caps(0);
    EXPECT_FALSE(CheckCaps(caps));
    EXPECT_EQ(caps.status, -1);
    EXPECT_EQ(caps.GetMessage(), "No graphic 3d accelerator has been found.\n");
    // The cause goes to the log alone, while the second line is also the message kept in the
    // record.
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts(), (QStringList{"Problems getting GL extension string using glGetString\n",
                                       "No graphic 3d accelerator has been found.\n"}));
    // Judged once: a second check neither probes nor changes the answer.
    EXPECT_FALSE(CheckCaps(caps));
    EXPECT_EQ(g_contexts, 1);
}

TEST_F(GLCapsTest, NoContextFailsWithoutTouchingGL)
{
    // Replaces the factory from SetUp; TearDown clears whichever one is set.
    SetProbeContextFactory([](GPUCaps&) -> std::unique_ptr<ProbeContext> { return nullptr; });
    GPUCaps caps(0);
    EXPECT_FALSE(caps.Probe(GPUCaps::WidgetMask));
    EXPECT_EQ(caps.status, -1);
    EXPECT_TRUE(gl.calls.empty());
}

TEST_F(GLCapsTest, GenericRendererInAnyCaseLosesOneChannelFormats)
{
    // The whole renderer string is compared without regard to case, so a name that merely contains
    // the word keeps its formats.
    struct Case {
        const char* renderer;
        bool loses;
    } cases[] = {{"Generic", true}, {"GENERIC", true}, {"generic", true}, {"GeNeRiC", true},
                 {"Generic Renderer", false}, {"Not Generic", false}};
    for (const Case& c : cases) {
        gl.strings[GL_RENDERER] = c.renderer;
        GPUCaps caps(0);
        ASSERT_TRUE(caps.Probe(GPUCaps::WidgetMask));
        for (int code : {0, 1, 2})
            EXPECT_EQ(caps.formatSupported[code], !c.loses) << c.renderer << " code " << code;
        EXPECT_TRUE(caps.formatSupported[3] && caps.formatSupported[7]) << c.renderer;
    }
}

TEST_F(GLCapsTest, OneProbePerScreen)
{
    // The record from ForScreen is shared and outlives a test. The other tests of this fixture
    // build their own, so this one is still unprobed here; an earlier probe through ForScreen
    // would make the context count below 0 instead of 1.
    GPUCaps* first = GPUCaps::ForScreen(0);
    EXPECT_EQ(GPUCaps::ForScreen(-1), first);
    EXPECT_TRUE(CheckCaps(*first));
    EXPECT_TRUE(CheckCaps(*GPUCaps::ForScreen(0)));
    EXPECT_EQ(g_contexts, 1);
    EXPECT_EQ(gl.count("glGetString 0x1f03"), 1); // GL_EXTENSIONS asked once

    Ilvex::GPU::Test::LibDvLog::clear();
    // A screen number out of range gives the record of the default screen, not null.
    EXPECT_EQ(GPUCaps::ForScreen(7), first);
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts(), QStringList{"Invalid screenNum: 7, switch to parimary screenNum\n"});
}

TEST_F(GLCapsTest, MissingEntryPointMakesItsExtensionMissing)
{
    // The seventh of ten multitexture entry points: loading stops there.
    gl.missingEntryPoints = {"glMultiTexCoord3fARB"};
    GPUCaps caps(0);
    EXPECT_FALSE(CheckCaps(caps));
    // One entry point that cannot be loaded drops the bit of the whole extension, although the
    // driver names it.
    EXPECT_FALSE(caps.GetExtensions() & GPUCaps::ARB_multitexture);
    EXPECT_EQ(caps.textureUnits, 1);
    EXPECT_EQ(gl.count("glXGetProcAddressARB glMultiTexCoord3fvARB"), 0);
    EXPECT_TRUE(caps.GetMessage().endsWith(" Not enough blend stages: 1\n ARB_multitexture\n"));
    // Extensions without entry points are unaffected.
    EXPECT_TRUE(caps.GetExtensions() & GPUCaps::ARB_texture_env_combine);
}

TEST_F(GLCapsTest, WithoutGetProcAddressNoEntryPointLoads)
{
    // The wanted name is just the beginning of the first token, so it does not count as present.
    gl.clientExtensions = "GLX_ARB_get_proc_address_x GLX_EXT_visual_info";
    GPUCaps caps(0);
    EXPECT_FALSE(CheckCaps(caps));
    EXPECT_EQ(caps.GetExtensions() & (GPUCaps::ARB_multitexture | GPUCaps::GLX_EXT_swap_control), 0u);
    EXPECT_EQ(gl.count("resolveGetProcAddressARB"), 0);
    // Several extensions need entry points, yet the client string is read once: the negative
    // answer is remembered.
    EXPECT_EQ(gl.count("glXGetClientString"), 1); // looked for once
    EXPECT_TRUE(caps.GetMessage().endsWith(" ARB_multitexture\n"));
}

TEST_F(GLCapsTest, GetProcAddressNotFoundInTheLibrary)
{
    gl.hasGetProcAddress = false;
    EXPECT_EQ(GetProcAddressGLX("glActiveTextureARB"), nullptr);
    EXPECT_EQ(GetProcAddressGLX("glActiveTextureARB"), nullptr);
    // The failed search is remembered too, so the second request does not repeat it.
    EXPECT_EQ(gl.count("resolveGetProcAddressARB"), 1);
}

TEST_F(GLCapsTest, ReportAddsErrorCodeAndCardOnlyWhenProbed)
{
    GPUCaps caps(0);
    gl.errors = {GL_INVALID_ENUM};
    // On a record not yet probed the text is logged with the pending error code, but there is no
    // card line and no stored message.
    caps.Report("Bad", false);
    EXPECT_EQ(Ilvex::GPU::Test::LibDvLog::texts().last(), "ERROR: Bad[ 0x500 ]\n");
    EXPECT_TRUE(caps.GetMessage().isEmpty());

    ASSERT_TRUE(caps.Probe(GPUCaps::WidgetMask));
    gl.errors = {GL_OUT_OF_MEMORY};
    caps.Report("Worse", true); // error left pending
    EXPECT_EQ(caps.GetMessage(), "ERROR: Worse\nVideocard: Vendor ( Renderer : 2.1 Fake )\n");
    EXPECT_EQ(caps.status, 1);
    // Code 0x505 was queued before the previous report, so finding it here shows that the earlier
    // call left it unread. The new text replaces the old message instead of adding to it.
    caps.Report("Worst", false);
    EXPECT_EQ(caps.GetMessage(), "ERROR: Worst[ 0x505 ]\nVideocard: Vendor ( Renderer : 2.1 Fake )\n");
}

} // namespace
