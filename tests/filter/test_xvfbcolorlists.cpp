// The colour lists on a real X screen: swatches are the list's sRGB colours
// as the screen shows them. Without a screen profile the conversion is the
// identity; with one on the root window ("_ICC_PROFILE", as a colour daemon
// sets it) both directions agree with lcms2 within one code.

#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIForm.h"

#include "IccTestSupport.h"
#include "LcmsProfiles.h"
#include "WindowHarness.h"

#include "cmm/registry/ProfileRegistry.h"
#include "kernel/IlvexApplication.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/RootWindowProperty.h"
#include "support/TestSandbox.h"

#include <lcms2.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Ilvex;

namespace {

// Defined above the environment because objects of one source file are initialised in order of
// definition, so the sandbox exists before the environment is created.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-xvfbcolorlists-test", .platform = "xcb", .untranslated = true});

struct AppName {
    static constexpr const char* value = "XvfbColorListsTest";
};
using ListsApp = TestSupport::OfflineApplication<AppName>;

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// environment and deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<ListsApp>("filter_xvfbcolorlists_test"));

// Saturated primaries stand beside near-neutral colours, which a change of gamut may hardly move.
// Entry 1, (30, 160, 220), is used again for the swatch, so its place in the list matters.
const std::vector<QRgb> kColors = {qRgb(200, 100, 50), qRgb(30, 160, 220), qRgb(250, 250, 240), qRgb(90, 90, 90),
                                   qRgb(255, 0, 0),    qRgb(0, 255, 0),    qRgb(0, 0, 255),     qRgb(0, 0, 0)};

// lcms2 over the colours, from one profile's bytes to the other's.
std::vector<QRgb> lcmsConvert(const QByteArray& from, const QByteArray& to, const std::vector<QRgb>& colors)
{
    IccTest::LcmsProfile in(IccTest::LcmsOpen(from));
    IccTest::LcmsProfile out(IccTest::LcmsOpen(to));
    // The two flags switch off lcms2's precalculated shortcuts and its one-pixel cache, so the
    // reference values come from the full calculation. TYPE_RGB_8 means three bytes in the order
    // R, G, B, which is how src and dst are laid out.
    cmsHTRANSFORM t = cmsCreateTransform(in.get(), TYPE_RGB_8, out.get(), TYPE_RGB_8, INTENT_PERCEPTUAL,
                                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    EXPECT_NE(t, nullptr);
    std::vector<QRgb> result;
    for (QRgb c : colors) {
        const std::uint8_t src[3] = {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))};
        std::uint8_t dst[3] = {};
        // The last argument counts pixels, not bytes.
        cmsDoTransform(t, src, dst, 1);
        result.push_back(qRgb(dst[0], dst[1], dst[2]));
    }
    cmsDeleteTransform(t);
    return result;
}

// Compares channel by channel and ignores alpha. With tolerance 1, (200, 100, 50) matches (201,
// 99, 50) but not (202, 100, 50).
bool within(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST(XvfbColorLists, ScreenConversion)
{
    WindowHarness::Window w(WindowHarness::rgbaPicture(ISize(64, 48)));
    w.showReady();
    PluginUI& ui = *w.ui;
    for (QRgb c : kColors) {
        // False converts from sRGB to the screen, true from the screen back to sRGB.
        EXPECT_EQ(ui.ConvertScreenColor(c, false), c) << std::hex << c;
        EXPECT_EQ(ui.ConvertScreenColor(c, true), c) << std::hex << c;
    }

    auto* registry = DataStorage::cManagerCMM_Profile::Instance();
    const QByteArray wide = IccTest::LcmsWideGamutRGB();
    ASSERT_TRUE(Ilvex::Test::setRootProperty("_ICC_PROFILE", "CARDINAL", 8, wide));
    QMetaObject::invokeMethod(registry, "NotifyDisplayChanged");
    QApplication::processEvents();
    // The reference uses the registry's own sRGB bytes, so a different sRGB profile cannot account
    // for a mismatch.
    const QByteArray srgb = registry->GetProfile(QStringLiteral("*sRGB"))->ToByteArray();
    const std::vector<QRgb> toScreen = lcmsConvert(srgb, wide, kColors);
    const std::vector<QRgb> fromScreen = lcmsConvert(wide, srgb, kColors);
    int moved = 0;
    for (std::size_t i = 0; i < kColors.size(); ++i) {
        const QRgb shown = ui.ConvertScreenColor(kColors[i], false);
        EXPECT_TRUE(within(shown, toScreen[i], 1))
            << std::hex << kColors[i] << " shown as " << shown << ", lcms2 " << toScreen[i];
        // Starts from the list colour again, not from shown, so errors in the two directions
        // cannot cancel out.
        const QRgb back = ui.ConvertScreenColor(kColors[i], true);
        EXPECT_TRUE(within(back, fromScreen[i], 1))
            << std::hex << kColors[i] << " read as " << back << ", lcms2 " << fromScreen[i];
        // Needed separately because within() does not look at alpha.
        EXPECT_EQ(qAlpha(shown), 255);
        // The comparison adds 0 or 1, so moved counts the colours that changed; at least four of
        // the eight must, which shows that the profile really took effect.
        moved += shown != kColors[i];
    }
    EXPECT_GE(moved, 4) << "the wide gamut moves saturated colours";

    // A swatch added now shows the converted colour and keeps the sRGB one.
    ui.addColor(true, QColor(kColors[1]));
    // The new swatch is looked up as the last top-level item of the list.
    const QTreeWidgetItem* item = w.form().treeKeep->topLevelItem(w.form().treeKeep->topLevelItemCount() - 1);
    EXPECT_EQ(item->data(0, Qt::UserRole).value<QColor>().rgba(), kColors[1]);
    EXPECT_TRUE(within(item->data(0, Qt::DecorationRole).value<QColor>().rgba(), toScreen[1], 1));

    // The property belongs to the root window and not to this test's window, so it is removed
    // explicitly, and the registry is notified again before the identity is checked.
    ASSERT_TRUE(Ilvex::Test::removeRootProperty("_ICC_PROFILE"));
    QMetaObject::invokeMethod(registry, "NotifyDisplayChanged");
    QApplication::processEvents();
    EXPECT_EQ(ui.ConvertScreenColor(kColors[1], false), kColors[1]) << "identity again";
}

} // namespace

#include "support/RootWindowPropertyX11.h"
