// The whole image view with the real driver (Mesa's software rasteriser on a
// private X server): a FastViewport on a GPUWidget shows synthetic images,
// and the read-back frames are compared with what the view transform, the
// pyramid levels, the transparency checkerboard and the colour conversion
// say each pixel must be.
//
// Frames are driven here, not by the event loop: each one runs both paint
// passes inside the widget's context and never swaps, so the back buffer
// keeps what earlier frames drew and a partial repaint can be checked
// against it.

#include "support/RootWindowProperty.h"
#include "IccTestSupport.h"
#include "RegistryTestSupport.h"
#include "XvfbViewportSupport.h"

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/widget/GPUWidget.h"

#include <lcms2.h>

#include <QApplication>
#include <QColor>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::GPU::FastViewport;

using Ilvex::Test::removeRootProperty;
using Ilvex::Test::setRootProperty;

namespace {

RegistryTest::Sandbox sandbox("xcb");

// Root-window property changes through a connection of the test's own
// (defined at the end, away from the Xlib macros).

constexpr int kView = 256;

using Rgb = std::array<int, 3>;
using Rgba = std::array<int, 4>;
const Rgb kBackground{136, 136, 136};
const Rgb kOutline{0, 0, 0};

const PixelFormat kRGBA({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);

ProfilePtr srgb()
{
    return cManagerCMM_Profile::Instance()->GetProfile(QStringLiteral("*sRGB"));
}

// An 8-bit sRGB RGBA image with pixel (x, y) = f(x, y).
std::unique_ptr<DataPyramid> MakeImage(int w, int h, const std::function<Rgba(int, int)>& f)
{
    PixelPlane plane(kRGBA, ISize{w, h}, srgb());
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = f(x, y);
            std::copy(c.begin(), c.end(), pixels.begin() + (std::ptrdiff_t(y) * w + x) * 4);
        }
    tSetData(plane, IRect(0, 0, w, h), pixels.data(), 0, kRGBA);
    auto image = std::make_unique<DataPyramid>(plane);
    // A new pyramid counts its whole image as changed until it announces;
    // announce now, before any view listens, so that later changes are
    // only what a test changes.
    image->emitUpdated();
    return image;
}

// Opaque, and every pixel differs from its eight neighbours in some channel.
Rgba Opaque(int x, int y)
{
    return {(x * 7 + y) & 255, (y * 5 + 3 * x) & 255, (x ^ y) & 255, 255};
}

// Pixels of one level as RGBA, row by row.
std::vector<std::uint8_t> LevelPixels(const DataPyramid& image, int level)
{
    const auto& l = image.level(level);
    std::vector<std::uint8_t> out(std::size_t(l.width()) * l.height() * 4);
    l.getData(l.rect(), out.data(), unsigned(l.width() * 4), kRGBA);
    return out;
}

class XvfbViewportTest : public Ilvex::GPU::Test::XvfbViewFixture {
protected:
    static void SetUpTestSuite() { Open("xvfbviewport", kView); }
    static void TearDownTestSuite() { Close(); }

    void TearDown() override
    {
        if (image_)
            view->DisconnectSource(image_.get());
        image_.reset();
    }

    // Frames until the view has nothing more to draw (every cell uploaded),
    // reading back each; answers the number of frames that painted.
    static int Settle(bool read = false)
    {
        int painted = 0;
        for (int i = 0; i < 500; ++i) {
            if (!Frame(false, read))
                return painted;
            ++painted;
        }
        ADD_FAILURE() << "the view kept asking for frames";
        return painted;
    }

    // The settled view, repainted in full and read back.
    static void Capture()
    {
        Settle();
        frame.clear();
        ASSERT_TRUE(Frame(true, true)) << "a full repaint drew nothing";
        ASSERT_FALSE(frame.empty());
    }

    void Show(std::unique_ptr<DataPyramid> image, double zoom, DPoint pivot)
    {
        if (image_)
            view->DisconnectSource(image_.get());
        image_ = std::move(image);
        view->ConnectSource(image_.get(), DPoint{0.0, 0.0}, 0, 1, nullptr, 1.0f);
        view->UpdateBaseImage();
        view->ApplyZoom(pivot, DPoint{zoom, zoom}, true);
        ASSERT_DOUBLE_EQ(view->GetZoom(), zoom);
    }

    // The image rectangle in viewport pixels.
    static IRect ImageRect(const DataPyramid& image)
    {
        return view->ImageRectToViewport(IRect(0, 0, image.size().width, image.size().height));
    }

    std::unique_ptr<DataPyramid> image_;
};

// Level-0 pixel shown at viewport pixel v at zoom 1: v + scroll.
TEST_F(XvfbViewportTest, ZoomOneShowsTheBaseImageUnconverted)
{
    Show(MakeImage(600, 400, Opaque), 1.0, DPoint{300.5, 170.5});
    ASSERT_NO_FATAL_FAILURE(Capture());
    const DPoint s = view->GetScroll();
    ASSERT_NE(s.x, 0.0) << "the pivot should scroll the view";
    Check("zoom 1, every pixel", 0, [&](int x, int y, Rgb& want) {
        const Rgba p = Opaque(x + int(s.x), y + int(s.y));
        want = {p[0], p[1], p[2]};
        return true;
    });
    // The pivot's pixel, at the centre give or take the rounding of the
    // scroll, shows the image pixel under the pivot.
    const int vx = int(std::floor(300.5 - s.x)), vy = int(std::floor(170.5 - s.y));
    EXPECT_LE(std::abs(vx - kView / 2), 1);
    EXPECT_LE(std::abs(vy - kView / 2), 1);
    const Rgba pivot = Opaque(300, 170);
    EXPECT_EQ(Pixel(vx, vy), (Rgb{pivot[0], pivot[1], pivot[2]}));
}

// Under alpha the transparency checkerboard shows through: image over
// pattern by the image's alpha. The pattern starts at the image's top-left
// corner, cells of 8 pixels, the first colour where exactly one of the
// coordinates' bit 3 is set.
TEST_F(XvfbViewportTest, AlphaShowsTheTransparencyCheckerboard)
{
    auto alpha = [](int x, int y) -> Rgba { return {(x * 3) & 255, 200, (y * 5) & 255, (x + y * 3) & 255}; };
    Show(MakeImage(300, 300, alpha), 1.0, DPoint{150.0, 150.0});
    ASSERT_NO_FATAL_FAILURE(Capture());
    const DPoint s = view->GetScroll();
    const FastViewport::PatternScheme& checker = view->GetCheckerScheme();
    Check("image over checkerboard", 2, [&](int x, int y, Rgb& want) {
        const int ix = x + int(s.x), iy = y + int(s.y);
        const Rgba p = alpha(ix, iy);
        const bool first = ((ix & 8) != 0) != ((iy & 8) != 0);
        const QColor c = first ? checker.first : checker.second;
        const int pattern[3] = {c.red(), c.green(), c.blue()};
        const double a = p[3] / 255.0;
        for (int k = 0; k < 3; ++k)
            want[size_t(k)] = int(std::lround(p[size_t(k)] * a + pattern[k] * (1 - a)));
        return true;
    });
}

// At zoom 0.5 each viewport pixel is one pixel of level 1, read as the
// pyramid computes it.
TEST_F(XvfbViewportTest, HalfZoomShowsLevelOne)
{
    // Two-pixel stripes against a one-pixel pattern: level 0 read at every
    // second pixel would not give level 1.
    auto f = [](int x, int y) -> Rgba { return {(x / 2 * 37) & 255, (y * 11) & 255, ((x + y) & 1) * 255, 255}; };
    Show(MakeImage(900, 700, f), 0.5, DPoint{450.0, 350.0});
    ASSERT_NO_FATAL_FAILURE(Capture());
    const std::vector<std::uint8_t> level1 = LevelPixels(*image_, 1);
    const int w1 = image_->level(1).width();
    const DPoint s = view->GetScroll();
    Check("zoom 0.5 against level 1", 0, [&](int x, int y, Rgb& want) {
        const std::uint8_t* p = &level1[(std::size_t(y + int(s.y)) * w1 + x + int(s.x)) * 4];
        want = {p[0], p[1], p[2]};
        return true;
    });
    // The blue channel alternates 0 and 255 in level 0; level 1 holds its mean.
    EXPECT_GT(Pixel(100, 101)[2], 100);
    EXPECT_LT(Pixel(100, 101)[2], 155);
}

// A smaller image sits in the middle on the background grey with a black
// one-pixel outline just outside it.
TEST_F(XvfbViewportTest, SmallerImageHasBackgroundAndOutline)
{
    Show(MakeImage(120, 70, Opaque), 1.0, DPoint{60.0, 35.0});
    ASSERT_NO_FATAL_FAILURE(Capture());
    const IRect r = ImageRect(*image_);
    ASSERT_EQ(r.width(), 120);
    ASSERT_EQ(r.height(), 70);
    ASSERT_GT(r.left, 2);
    ASSERT_GT(r.top, 2);
    auto inside = [&](int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    auto ring = [&](int x, int y) {
        return !inside(x, y) && x >= r.left - 1 && x <= r.right && y >= r.top - 1 && y <= r.bottom;
    };
    Check("image", 0, [&](int x, int y, Rgb& want) {
        if (!inside(x, y))
            return false;
        const Rgba p = Opaque(x - r.left, y - r.top);
        want = {p[0], p[1], p[2]};
        return true;
    });
    Check("background", 0, [&](int x, int y, Rgb& want) {
        want = kBackground;
        return !inside(x, y) && !ring(x, y);
    });
    // The rasteriser may leave out a corner of a line strip; the sides are
    // exact.
    Check("outline", 0, [&](int x, int y, Rgb& want) {
        want = kOutline;
        const bool corner = (x == r.left - 1 || x == r.right) && (y == r.top - 1 || y == r.bottom);
        return ring(x, y) && !corner;
    });
}

// A change of a few pixels repaints only its cell: a marker drawn straight
// into the frame elsewhere survives, the changed pixels show their new
// colour.
TEST_F(XvfbViewportTest, PartialRepaintKeepsWhatLiesOutsideTheDirtyArea)
{
    Show(MakeImage(kView, kView, Opaque), 1.0, DPoint{kView / 2.0, kView / 2.0});
    ASSERT_EQ(view->GetScroll().x, 0.0);
    ASSERT_NO_FATAL_FAILURE(Capture());
    // The marker, drawn over the image outside the view's passes.
    const IRect marker(190, 200, 214, 220);
    ASSERT_TRUE(widget->BeginGPU());
    GPU::GLFunctions& gl = GPU::GL();
    gl.glViewport(0, 0, kView, kView);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glOrtho(0, kView, kView, 0, -1, 1);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    const GPU::sPointF quad[4] = {{float(marker.left), float(marker.top)},
                                  {float(marker.right), float(marker.top)},
                                  {float(marker.right), float(marker.bottom)},
                                  {float(marker.left), float(marker.bottom)}};
    widget->FillQuad(quad, QColor(255, 0, 255));
    gl.glFinish();
    widget->EndGPU();

    const IRect changed(10, 20, 30, 34);
    const std::uint8_t green[4] = {0, 255, 0, 255};
    RectRegion region;
    region.add(changed);
    image_->fillRegion(region, green, kRGBA);
    image_->emitUpdated();
    frame.clear();
    EXPECT_GT(Settle(true), 0) << "the change drew no frame";
    auto in = [](const IRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    Check("marker outside the dirty area", 0, [&](int x, int y, Rgb& want) {
        want = {255, 0, 255};
        return in(marker, x, y);
    });
    Check("changed pixels", 0, [&](int x, int y, Rgb& want) {
        want = {0, 255, 0};
        return in(changed, x, y);
    });
    Check("the rest of the image", 0, [&](int x, int y, Rgb& want) {
        const Rgba p = Opaque(x, y);
        want = {p[0], p[1], p[2]};
        return !in(marker, x, y) && !in(changed, x, y);
    });
}

// With a wide-gamut profile on the root window the screen profile changes,
// and flat sRGB patches reach the frame converted as lcms2 converts them.
TEST_F(XvfbViewportTest, ScreenProfileConvertsFlatPatchesAsLcms)
{
    const Rgba patches[4] = {{200, 100, 50, 255}, {30, 160, 220, 255}, {250, 250, 240, 255}, {90, 90, 90, 255}};
    auto f = [&](int x, int y) { return patches[(x >= 64 ? 1 : 0) + (y >= 64 ? 2 : 0)]; };
    Show(MakeImage(128, 128, f), 1.0, DPoint{64.0, 64.0});
    ASSERT_NO_FATAL_FAILURE(Capture());
    const IRect r = ImageRect(*image_);
    Check("sRGB screen: unconverted", 0, [&](int x, int y, Rgb& want) {
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
            return false;
        const Rgba p = f(x - r.left, y - r.top);
        want = {p[0], p[1], p[2]};
        return true;
    });

    const QByteArray wide = IccTest::LcmsWideGamutRGB();
    auto* registry = cManagerCMM_Profile::Instance();
    const CMM::cProfile::ptr_t before = view->GetMonitorProfile();
    ASSERT_TRUE(setRootProperty("_ICC_PROFILE", "CARDINAL", 8, wide));
    QMetaObject::invokeMethod(registry, "NotifyDisplayChanged");
    QApplication::processEvents();
    EXPECT_NE(view->GetMonitorProfile(), before) << "the view kept its monitor profile";

    // lcms2 from the engine's own sRGB bytes into the root window's profile.
    IccTest::LcmsProfile in(IccTest::LcmsOpen(srgb()->ToByteArray()));
    IccTest::LcmsProfile out(IccTest::LcmsOpen(wide));
    cmsHTRANSFORM t = cmsCreateTransform(in.get(), TYPE_RGBA_8, out.get(), TYPE_RGBA_8, INTENT_PERCEPTUAL,
                                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE | cmsFLAGS_BLACKPOINTCOMPENSATION);
    ASSERT_TRUE(t);
    std::uint8_t src[16], dst[16];
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            src[i * 4 + c] = std::uint8_t(patches[i][size_t(c)]);
    cmsDoTransform(t, src, dst, 4);
    cmsDeleteTransform(t);

    ASSERT_NO_FATAL_FAILURE(Capture());
    Check("wide-gamut screen: patches as lcms2", 2, [&](int x, int y, Rgb& want) {
        const int ix = x - r.left, iy = y - r.top;
        if (ix < 0 || ix >= 128 || iy < 0 || iy >= 128)
            return false;
        const int i = (ix >= 64 ? 1 : 0) + (iy >= 64 ? 2 : 0);
        want = {dst[i * 4], dst[i * 4 + 1], dst[i * 4 + 2]};
        return true;
    });
    // The wide gamut moves saturated colours visibly.
    EXPECT_GT(std::abs(int(dst[4 + 1]) - patches[1][1]) + std::abs(int(dst[4]) - patches[1][0]), 6);

    ASSERT_TRUE(removeRootProperty("_ICC_PROFILE"));
    QMetaObject::invokeMethod(registry, "NotifyDisplayChanged");
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(Capture());
    Check("sRGB screen again", 0, [&](int x, int y, Rgb& want) {
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
            return false;
        const Rgba p = f(x - r.left, y - r.top);
        want = {p[0], p[1], p[2]};
        return true;
    });
}

} // namespace

// ---- Xlib ---------------------------------------------------------------------------

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/RootWindowPropertyX11.h"

