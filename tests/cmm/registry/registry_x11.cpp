// Screen profiles from the X11 root window, on a private X server (see
// run_with_xvfb.sh): the property holding a path, holding the profile
// itself, holding something else, and the per-screen property name.

#include "support/RootWindowProperty.h"
#include "RegistryTestSupport.h"

#include "cmm/registry/NativeScreen.h"
#include "cmm/registry/ProfileRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using CMM::cProfile;
using RegistryTest::iccBytes;
using RegistryTest::rgbProfile;
using RegistryTest::writeFile;

using Ilvex::Test::removeRootProperty;
using Ilvex::Test::setRootProperty;

namespace {

// Static initialisation builds this ahead of main, so it exists when X11Environment::SetUp writes
// the first profile. SetUp sets the path property and then creates the registry; after that a test
// changes a root-window property, calls NotifyDisplayChanged and looks at what *SCREEN0 resolves
// to. Properties and registry outlive a test, so the tests work on shared state in file order.
RegistryTest::Sandbox sandbox("xcb");

// Root-window property changes through a connection of the test's own
// (defined below, away from the Xlib macros).

// The command-line way of setting a path, as a desktop session would.
bool xpropSetPath(const char* name, const QString& path)
{
    // QProcess::execute waits for xprop to end, so the property is in place on return. It gives
    // the exit code, or a negative number when xprop cannot start or crashes; only 0 counts as
    // success. The format 8s stores the path as 8-bit text of type STRING.
    return QProcess::execute("xprop", {"-root", "-f", name, "8s", "-set", name, path}) == 0;
}

QString profileFile(const char* file, const char* description)
{
    const QString path = sandbox.path("/files/") + file;
    // An empty string tells the caller that the file was not written; SetUp asserts on it.
    return writeFile(path, iccBytes(rgbProfile(description))) ? path : QString();
}

class X11Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "run through run_with_xvfb.sh";
        // QApplication keeps a reference to argc and the argv pointers, so they have to live as
        // long as app does.
        static int argc = 1;
        static char arg0[] = "cmm_registry_x11_test";
        static char* argv[] = {arg0, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        removeRootProperty("_ICC_PROFILE_1");
        const QString path = profileFile("first.icc", "X Path Profile");
        ASSERT_FALSE(path.isEmpty());
        // The property has to be there before the first call of Instance():
        // FirstUseReadsThePathProperty sends no notification and sees only what that first use
        // read.
        ASSERT_TRUE(xpropSetPath("_ICC_PROFILE", path));
        registry = cManagerCMM_Profile::Instance();
        ASSERT_NE(registry, nullptr);
    }
    void TearDown() override { app.reset(); }

    std::unique_ptr<QApplication> app;
    static inline cManagerCMM_Profile* registry = nullptr;
};

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new X11Environment);

cManagerCMM_Profile& reg()
{
    return *X11Environment::registry;
}

QString screen0Description()
{
    const cProfile::ptr_t p = reg().GetProfile("*SCREEN0");
    // A null profile turns into text, so the comparison fails with a readable message instead of
    // dereferencing null.
    return p ? p->GetDescription() : QString("(null)");
}

TEST(X11Screens, FirstUseReadsThePathProperty)
{
    EXPECT_EQ(screen0Description(), "X Path Profile");
}

TEST(X11Screens, NativeHelpersReachTheDisplay)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(NativeDisplay(), nullptr);
    EXPECT_NE(NativeScreenDisplay(screen), nullptr);
    EXPECT_NE(NativeRootWindow(screen), 0ul);
    EXPECT_EQ(ScreenNumberOf(screen), 0);
    EXPECT_EQ(NativeScreenDisplay(nullptr), nullptr);
    EXPECT_EQ(NativeRootWindow(nullptr), 0ul);
}

TEST(X11Screens, PropertyChangesAreReadAgain)
{
    const QString pathProfile = profileFile("again.icc", "X Path Again");
    const QByteArray bytes = iccBytes(rgbProfile("X Bytes Profile"));
    ASSERT_FALSE(bytes.isEmpty());
    // Kept as a pointer: the fallback cases below compare objects, so an equal copy of sRGB would
    // not pass.
    const cProfile::ptr_t srgb = reg().GetProfile("*sRGB");
    QByteArray large;
    {
        const cProfile::ptr_t p = rgbProfile("X Large Profile");
        CMM::sRawTag raw;
        // The padding makes the profile too long for one read: 700000 bytes in this tag alone,
        // against the 133376 * 4 = 533504 asserted below.
        raw.data.assign(700000, 0x5A);
        const char sig[4] = {'i', 'l', 'v', 'x'};
        std::copy(sig, sig + 4, raw.data.begin());
        std::fill(raw.data.begin() + 4, raw.data.begin() + 8, 0);
        raw.size = raw.data.size();
        ASSERT_TRUE(p->SetTag(CMM::SigOf("ilvx"), raw));
        large = iccBytes(p);
        ASSERT_GT(large.size(), 133376 * 4);
    }

    // The profile itself in the property, as colour managers usually store it.
    {
        QSignalSpy spy(&reg(), &cManagerCMM_Profile::ProfileChanged);
        const cProfile::ptr_t before = reg().GetProfile("*SCREEN0");
        ASSERT_TRUE(setRootProperty("_ICC_PROFILE", "CARDINAL", 8, bytes));
        // The slot is found by name. Registry and test share a thread, so the call runs directly
        // and the screen profile is already replaced on the next line.
        QMetaObject::invokeMethod(&reg(), "NotifyDisplayChanged");
        EXPECT_EQ(screen0Description(), "X Bytes Profile");
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).value<cProfile::ptr_t>(), reg().GetProfile("*SCREEN0"));
        EXPECT_EQ(spy.at(0).at(1).value<cProfile::ptr_t>(), before);
    }

    const struct {
        const char* what;
        std::function<bool()> set;
        const char* description; // null: the sRGB profile
    } cases[] = {
        {"path", [&] { return xpropSetPath("_ICC_PROFILE", pathProfile); }, "X Path Again"},
        {"removed", [] { return removeRootProperty("_ICC_PROFILE"); }, nullptr},
        {"integers",
         [] {
             // 32i writes one 32-bit INTEGER, so neither type nor format fits a path or profile
             // bytes.
             return QProcess::execute("xprop", {"-root", "-f", "_ICC_PROFILE", "32i", "-set", "_ICC_PROFILE", "7"})
                    == 0;
         },
         nullptr},
        {"folder path", [] { return xpropSetPath("_ICC_PROFILE", sandbox.path("/files")); }, nullptr},
        {"missing file", [] { return xpropSetPath("_ICC_PROFILE", sandbox.path("/files/none.icc")); }, nullptr},
        {"garbage bytes", [] { return setRootProperty("_ICC_PROFILE", "CARDINAL", 8, QByteArray(300, 'x')); },
         nullptr},
        {"empty", [] { return setRootProperty("_ICC_PROFILE", "STRING", 8, QByteArray()); }, nullptr},
        {"bytes again", [&] { return setRootProperty("_ICC_PROFILE", "CARDINAL", 8, bytes); }, "X Bytes Profile"},
        // Longer than the first read asks for: only a second, full read gives
        // a profile that loads.
        {"large profile bytes", [&] { return setRootProperty("_ICC_PROFILE", "CARDINAL", 8, large); },
         "X Large Profile"},
    };
    // Each case starts from the state the one before left: "removed" must give up the profile
    // loaded by "path", and "bytes again" must leave the sRGB fallback.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.set());
        QMetaObject::invokeMethod(&reg(), "NotifyDisplayChanged");
        if (c.description)
            EXPECT_EQ(screen0Description(), c.description);
        else
            EXPECT_EQ(reg().GetProfile("*SCREEN0"), srgb);
    }
}

TEST(X11Screens, OtherXScreensReadTheirNumberedProperty)
{
    ASSERT_TRUE(setRootProperty("_ICC_PROFILE", "CARDINAL", 8, iccBytes(rgbProfile("X Screen Zero"))));
    ASSERT_TRUE(xpropSetPath("_ICC_PROFILE_1", profileFile("one.icc", "X Screen One")));

    QMetaObject::invokeMethod(&reg(), "NotifyDisplayChanged");
    EXPECT_EQ(screen0Description(), "X Screen Zero");

    // A platform that puts this screen on X screen 1.
    sNativeScreenAccess access;
    // Both properties sit on the same root window. The registry key stays *SCREEN0, since that
    // counts Qt screens, while the number returned here picks the property name: 1 leads to
    // _ICC_PROFILE_1.
    access.screenNumber = [](QScreen*) { return 1; };
    SetNativeScreenAccess(&access);
    QMetaObject::invokeMethod(&reg(), "NotifyDisplayChanged");
    // The result is already stored in the registry, so the look-up below no longer needs the
    // override.
    SetNativeScreenAccess(nullptr);
    EXPECT_EQ(screen0Description(), "X Screen One");

    removeRootProperty("_ICC_PROFILE_1");
}

} // namespace

// ---- Xlib ---------------------------------------------------------------------------

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/RootWindowPropertyX11.h"

