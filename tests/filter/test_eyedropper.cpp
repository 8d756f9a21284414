// The eyedropper's input: clicks pick the pixel in sRGB (lcms2 converts the
// wide-gamut document's pixel for comparison), transparent pixels and the
// outside pick nothing, Ctrl freezes the loupe and its release outside the
// widget hides it, and the window's lists take at most five picks.

#include "EyeDropperHarness.h"

#include "filter/ui/PluginUI.h"

#include "WindowHarness.h"

#include "datastorage/plane/PlaneAccess.h"
#include "gpu/widget/GPUWidget.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>

#include <lcms2.h>

#include <memory>
#include <vector>

using namespace Ilvex;
using EyeTest::Dropper;

namespace {

// The comma expression runs the preparation while the globals are initialised, so it comes before
// SetUpTestSuite asks for the application.
const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);
// A full colour list says so in a box, which the test answers.
const bool answered = qputenv("ILVEX_TEST_MODAL", "accept:5");

class EyeDropper : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because the windows, signal spies and cursor
    // calls below need a running application.
    static void SetUpTestSuite() { DataView::WindowTest::EnsureApplication("filter_eyedropper_test"); }
};

// Valid pixels are x 0..119 and y 0..89. The tests rely on this: (119, 0) is still a pixel, while
// x = -20 and y = 200 lie outside.
const ISize kImage(120, 90);
const ISize kGpu(400, 300);

// A wide-gamut RGB profile made by lcms2, for the document and the oracle.
struct WideGamut {
    // Stays open for the life of the object, since each ToSRGB call builds its transform from it.
    cmsHPROFILE handle = nullptr;
    CMM::cProfile::ptr_t profile;
    WideGamut()
    {
        const cmsCIExyY white = {0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        handle = cmsCreateRGBProfile(&white, &primaries, curves);
        // The profile holds its own copy of the curve, so the single curve shared by all three
        // channels is freed once, here.
        cmsFreeToneCurve(gamma);
        cmsUInt32Number bytes = 0;
        // With a null buffer lcms2 only reports the size needed; the second call fills a buffer of
        // that size.
        cmsSaveProfileToMem(handle, nullptr, &bytes);
        std::vector<char> data(bytes);
        cmsSaveProfileToMem(handle, data.data(), &bytes);
        profile = CMM::cProfile::ptr_t(new CMM::cProfile);
        // The document's profile is read from the very bytes lcms2 wrote, so the picture and the
        // expected colours share one definition of the colour space.
        EXPECT_TRUE(profile->LoadFromMemory(data.data(), bytes));
    }
    ~WideGamut() { cmsCloseProfile(handle); }

    // lcms2's sRGB of an 8-bit pixel of this profile.
    QColor ToSRGB(const std::uint8_t rgb[3]) const
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHTRANSFORM t = cmsCreateTransform(handle, TYPE_RGB_DBL, srgb, TYPE_RGB_DBL, INTENT_PERCEPTUAL, 0);
        const double in[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
        double out[3] = {0, 0, 0};
        cmsDoTransform(t, in, out, 1);
        cmsDeleteTransform(t);
        cmsCloseProfile(srgb);
        // Clamping comes before rounding because a wide-gamut colour can leave 0..1 in sRGB: -0.02
        // gives 0, 1.03 gives 255, and 0.5 gives 127.5, rounded to 128.
        const auto level = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
        return QColor(level(out[0]), level(out[1]), level(out[2]));
    }
};

// Sends a whole click without modifiers. The move goes first so that the tool already points at p
// when the button goes down.
void click(Dropper& d, QPoint p)
{
    d.w->shown.Move(p);
    d.w->shown.Press(p);
    d.w->shown.Release(p);
}

TEST_F(EyeDropper, ClickPicksThePixelInSRGB)
{
    WideGamut wide;
    // The only transparent pixel, kept away from the points picked in the loop and clicked after
    // it.
    const auto holes = [](int x, int y) { return x == 30 && y == 30; };
    const auto mask = EyeTest::Mask(kImage, holes);
    const DataStorage::PixelPlane pic = EyeTest::Picture(kImage, wide.profile, &mask);
    Dropper d(kImage, kGpu, &mask, &pic, 60, 45);
    QSignalSpy spy(&d.tool, &EyeDropperTool::colorSelected);
    const struct {
        int x, y;
    } points[] = {{10, 12}, {60, 45}, {119, 0}, {77, 61}};
    for (const auto& p : points) {
        click(d, d.At(p.x, p.y));
        // Must be an ASSERT, as takeFirst() needs an entry. Taking it empties the spy again, so
        // each pass, and the checks after the loop, count from 0.
        ASSERT_EQ(spy.count(), 1) << p.x << " " << p.y;
        const QColor got = spy.takeFirst().at(0).value<QColor>();
        const std::uint8_t rgb[3] = {EyeTest::Value(p.x, p.y, 0), EyeTest::Value(p.x, p.y, 1),
                                     EyeTest::Value(p.x, p.y, 2)};
        const QColor want = wide.ToSRGB(rgb);
        // Two separate conversions are each rounded to 8 bits, so a channel may differ by one
        // step.
        EXPECT_LE(std::abs(got.red() - want.red()), 1) << p.x << " " << p.y;
        EXPECT_LE(std::abs(got.green() - want.green()), 1) << p.x << " " << p.y;
        EXPECT_LE(std::abs(got.blue() - want.blue()), 1) << p.x << " " << p.y;
        EXPECT_EQ(got.alpha(), 255);
        // The picked patch (upper left, inner ring) shows it now.
        std::uint8_t px[4];
        // The rectangle runs from 34 to 35 on both axes, a single pixel, so a row is the 4 bytes
        // of px.
        DataStorage::tGetData(d.tool.RingImage(), IRect(62 - 28, 62 - 28, 62 - 27, 62 - 27), px, 4,
                              DataStorage::PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue,
                                                        ChannelId_Alpha},
                                                       DataStorage::ChannelType_UInt8));
        EXPECT_EQ(QColor(px[0], px[1], px[2]).rgb(), got.rgb());
    }
    // A transparent pixel and the outside of the image pick nothing.
    click(d, d.At(30, 30));
    EXPECT_EQ(spy.count(), 0);
    click(d, d.At(-20, 10));
    EXPECT_EQ(spy.count(), 0);
    click(d, d.At(60, 200));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(EyeDropper, PressWithoutLoupeViewportIsNotHandled)
{
    Dropper d(kImage, kGpu, nullptr, nullptr, 60, 45);
    // Leaving takes the loupe's viewport away. The handlers are then called directly, since a move
    // sent through the window could bring it back.
    d.tool.OnLeave(IPoint(0, 0));
    ASSERT_EQ(d.tool.LoupeViewport(), nullptr);
    bool handled = false;
    d.tool.OnMousePress(IPoint(10, 10), Qt::LeftButton, 0, Qt::LeftButton, handled, 0, nullptr);
    EXPECT_FALSE(handled);
    QSignalSpy spy(&d.tool, &EyeDropperTool::colorSelected);
    // The release is checked as well: without a loupe it must neither claim the event nor emit a
    // colour.
    d.tool.OnMouseRelease(IPoint(10, 10), 0, 0, Qt::LeftButton, handled, 0, nullptr);
    EXPECT_FALSE(handled);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(EyeDropper, CtrlFreezesTheLoupe)
{
    Dropper d(kImage, kGpu, nullptr, nullptr, 60, 45);
    const QPoint c = d.At(60, 45);
    d.w->shown.Move(c);
    ASSERT_EQ(d.tool.LastImagePoint(), IPoint(60, 45));
    d.w->shown.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(d.tool.IsRingMode());
    // Read after Ctrl has gone down and before the pointer moves, so the comparison below shows
    // that the move left the loupe in place.
    const QPointF centre = d.tool.LoupeCentre();
    d.w->shown.Move(c + QPoint(30, -20), Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(d.tool.LoupeCentre(), centre);
    EXPECT_EQ(d.tool.LastImagePoint(), IPoint(60, 45));
    // A click on the upper-right inner ring picks the frozen colour.
    QSignalSpy spy(&d.tool, &EyeDropperTool::colorSelected);
    // Offsets are taken from c, where the loupe was frozen, not from the pointer's later position.
    // (28, -28) is about 39.6 pixels from the centre.
    const QPoint upperRight = c + QPoint(28, -28);
    // click() is not used here because it passes no Ctrl modifier and would send a move first.
    d.w->shown.Press(upperRight, Qt::LeftButton, Qt::ControlModifier);
    d.w->shown.Release(upperRight, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(spy.count(), 1);
    // Compared exactly with the stored pixel values, unlike the wide-gamut test, where a
    // conversion lies between.
    EXPECT_EQ(spy.takeFirst().at(0).value<QColor>(),
              QColor(EyeTest::Value(60, 45, 0), EyeTest::Value(60, 45, 1), EyeTest::Value(60, 45, 2)));
    // The empty lower-left quarter picks nothing.
    const QPoint lowerLeft = c + QPoint(-30, 30);
    d.w->shown.Press(lowerLeft, Qt::LeftButton, Qt::ControlModifier);
    d.w->shown.Release(lowerLeft, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(spy.count(), 0);
    // Released inside the widget: the loupe jumps back under the pointer.
    QCursor::setPos(d.w->shown.Global(d.At(20, 20).x(), d.At(20, 20).y()));
    // A key event carries no pointer position, so the cursor has to be placed before the release
    // is sent.
    d.w->shown.Key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_FALSE(d.tool.IsRingMode());
    EXPECT_EQ(d.tool.LastImagePoint(), IPoint(20, 20));
    EXPECT_TRUE(d.tool.LoupeDecoration().IsVisible());
}

TEST_F(EyeDropper, CtrlReleasedOutsideTheWidgetHidesTheLoupe)
{
    Dropper d(kImage, kGpu, nullptr, nullptr, 60, 45);
    d.w->shown.Move(d.At(60, 45));
    ASSERT_TRUE(d.tool.LoupeDecoration().IsVisible());
    d.w->shown.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(d.tool.IsRingMode());
    // Taken while the loupe is still shown and frozen; hiding it on release must leave the cursor
    // stack at this same depth.
    const int depth = d.w->shown.gpu()->CursorDepth();
    QCursor::setPos(d.w->shown.Global(-40, -40));
    d.w->shown.Key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_FALSE(d.tool.IsRingMode());
    EXPECT_FALSE(d.tool.LoupeDecoration().IsVisible());
    EXPECT_EQ(d.tool.LoupeViewport(), nullptr);
    EXPECT_EQ(d.w->shown.gpu()->CursorDepth(), depth);
}

TEST_F(EyeDropper, PickedColoursFillTheActiveListUpToFive)
{
    WindowHarness::Window w(WindowHarness::rgbaPicture(kImage));
    PluginUI& ui = *w.ui;
    ASSERT_NE(ui.eyeDropperTool(), nullptr);
    // Checked up front because the buttons and trees are dereferenced from here on.
    ASSERT_TRUE(ui.form().btnEyeKeep && ui.form().btnEyeDrop && ui.form().treeKeep && ui.form().treeDrop);
    // No picker active: nothing is kept.
    emit ui.eyeDropperTool()->colorSelected(QColor(1, 2, 3));
    EXPECT_EQ(ui.form().treeKeep->topLevelItemCount(), 0);
    EXPECT_EQ(ui.form().treeDrop->topLevelItemCount(), 0);

    // Makes the drop list the active one; the picks that follow go there and leave the keep list
    // empty.
    ui.pickerClicked(ui.form().btnEyeDrop);
    for (int i = 0; i < 7; ++i)
        emit ui.eyeDropperTool()->colorSelected(QColor(10 * i, 20, 30));
    // The seven picks have different reds, 0 to 60, so the last two are turned away by the limit
    // and not as duplicates.
    EXPECT_EQ(ui.form().treeDrop->topLevelItemCount(), 5);
    EXPECT_EQ(ui.form().treeKeep->topLevelItemCount(), 0);

    ui.pickerClicked(ui.form().btnEyeKeep);
    for (int i = 0; i < 3; ++i)
        emit ui.eyeDropperTool()->colorSelected(QColor(40, 10 * i, 30));
    // Switching the picker sends the new picks to the keep list, which has its own count; the full
    // drop list neither blocks them nor changes.
    EXPECT_EQ(ui.form().treeKeep->topLevelItemCount(), 3);
    EXPECT_EQ(ui.form().treeDrop->topLevelItemCount(), 5);
    // The eyedropper has no palette entry.
    for (int mode = 0; mode < 20; ++mode)
        EXPECT_NE(ui.toolFor(mode), static_cast<MyAbstractTool*>(ui.eyeDropperTool())) << mode;
}

} // namespace
