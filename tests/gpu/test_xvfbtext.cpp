// The text overlay and image shapes drawn by the real driver (Mesa's
// software rasteriser on a private X server): the overlay over a grey image
// reads back as its rendered picture blended at its place, text-coloured
// inside the glyphs and darker than the image in the halo around them; an
// image shape reads back its own pixels where its decoration puts them.
// Each frame is also written to a PNG in the temporary folder for a look by
// eye.

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/plane/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/decoration/ShapeImage.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QWindow>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::GPU::cDecoShape;
using Ilvex::GPU::cShapeImage;
using Ilvex::GPU::Decoration;
using Ilvex::GPU::FastViewport;
using Ilvex::GPU::GPUWidget;

namespace {

int argc = 1;
char arg0[] = "gpu_xvfbtext_test";
char* argv[] = {arg0, nullptr};

constexpr int kView = 256;
using Rgb = std::array<int, 3>;
const Rgb kGrey{90, 90, 90};

const PixelFormat kRGBA({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);

ProfilePtr srgb()
{
    return cManagerCMM_Profile::Instance()->GetProfile(QStringLiteral("*sRGB"));
}

// Opaque, and every pixel differs from its neighbours.
Rgb Pattern(int x, int y)
{
    return {(x * 7 + y) & 255, (y * 5 + 3 * x) & 255, (x ^ y) & 255};
}

PixelPlane MakePlane(int w, int h, const std::function<Rgb(int, int)>& f)
{
    PixelPlane plane(kRGBA, ISize{w, h}, srgb());
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = f(x, y);
            std::uint8_t* p = px.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            p[0] = std::uint8_t(c[0]);
            p[1] = std::uint8_t(c[1]);
            p[2] = std::uint8_t(c[2]);
            p[3] = 255;
        }
    tSetData(plane, plane.rect(), px.data(), 0, kRGBA);
    return plane;
}

GPUWidget* g_widget = nullptr;
FastViewport* g_view = nullptr;
bool g_read = false;
std::vector<std::uint8_t> g_frame; // RGBA, bottom row first

class XvfbTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qApp)
            new QApplication(argc, argv);
        g_widget = new GPUWidget;
        g_widget->resize(kView, kView);
        g_view = new FastViewport;
        g_view->SetWidget(g_widget);
        // After the viewport's own slot: reads what it drew.
        QObject::connect(g_widget, &GPUWidget::PaintGPU, [] {
            if (!g_read)
                return;
            GPU::GLFunctions& gl = GPU::GL();
            gl.glFinish();
            g_frame.assign(std::size_t(kView) * kView * 4, 0);
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl.glReadPixels(0, 0, kView, kView, GL_RGBA, GL_UNSIGNED_BYTE, g_frame.data());
        });
        g_view->SetGeometry(IRect(0, 0, kView, kView));
        g_widget->show();
        g_view->show();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 &&
               !(g_widget->windowHandle() && g_widget->windowHandle()->isExposed() && g_widget->HasContext()))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        timer.restart();
        while (timer.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static void TearDownTestSuite()
    {
        g_view->SetWidget(nullptr);
        delete g_view;
        g_view = nullptr;
        delete g_widget;
        g_widget = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(g_widget->HasContext()) << "no GL context on the X server"; }
    void TearDown() override
    {
        g_view->SetText(QString());
        if (image_)
            g_view->DisconnectSource(image_.get());
        image_.reset();
    }

    // A grey base image under everything, at zoom 1.
    void ShowGrey()
    {
        PixelPlane plane = MakePlane(400, 300, [](int, int) { return kGrey; });
        image_ = std::make_unique<DataPyramid>(plane);
        image_->emitUpdated();
        g_view->ConnectSource(image_.get(), DPoint{0.0, 0.0}, 0, 1, nullptr, 1.0f);
        g_view->UpdateBaseImage();
        g_view->ApplyZoom(DPoint{200, 150}, DPoint{1, 1}, true);
    }

    static bool Frame(bool force, bool read)
    {
        if (!g_widget->BeginGPU())
            return false;
        int paints = 0, present = 0;
        g_read = read;
        emit g_widget->TestPaintGPU(force, &paints, &present);
        if (paints != 0)
            emit g_widget->PaintGPU();
        g_read = false;
        g_widget->EndGPU();
        return paints != 0;
    }

    // Lets pending frames pass, then repaints in full and reads back; the
    // frame is saved as /tmp/xvfbtext-<name>.png.
    static void Capture(const QString& name)
    {
        for (int i = 0; i < 200 && Frame(false, false); ++i) {
        }
        g_frame.clear();
        ASSERT_TRUE(Frame(true, true)) << "a full repaint drew nothing";
        ASSERT_FALSE(g_frame.empty());
        QImage image(kView, kView, QImage::Format_RGBA8888);
        for (int y = 0; y < kView; ++y)
            std::copy_n(&g_frame[std::size_t(kView - 1 - y) * kView * 4], kView * 4, image.scanLine(y));
        image.save(QDir::temp().filePath(QStringLiteral("xvfbtext-%1.png").arg(name)));
    }

    static Rgb Pixel(int x, int y)
    {
        if (g_frame.empty() || x < 0 || y < 0 || x >= kView || y >= kView)
            return {-1, -1, -1};
        const std::uint8_t* p = &g_frame[(std::size_t(kView - 1 - y) * kView + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    static int Diff(const Rgb& a, const Rgb& b)
    {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(a[size_t(c)] - b[size_t(c)]));
        return d;
    }

    // Every viewport pixel `want` answers for must match within tolerance;
    // one summary line, the first mismatch in the failure.
    static void Check(const std::string& what, int tolerance, const std::function<bool(int, int, Rgb&)>& want)
    {
        ASSERT_FALSE(g_frame.empty()) << what << ": no frame was read back";
        int bad = 0, checked = 0, worst = 0;
        std::string first;
        for (int y = 0; y < kView; ++y)
            for (int x = 0; x < kView; ++x) {
                Rgb expected{};
                if (!want(x, y, expected))
                    continue;
                ++checked;
                const Rgb got = Pixel(x, y);
                const int diff = Diff(got, expected);
                worst = std::max(worst, diff);
                if (diff > tolerance && bad++ == 0) {
                    char text[160];
                    std::snprintf(text, sizeof text, "(%d, %d): got %d %d %d, expected %d %d %d", x, y, got[0],
                                  got[1], got[2], expected[0], expected[1], expected[2]);
                    first = text;
                }
            }
        std::printf("[xvfbtext] %-44s %6d px, max |diff| %d, %d off\n", what.c_str(), checked, worst, bad);
        EXPECT_GT(checked, 0) << what;
        EXPECT_EQ(bad, 0) << what << ": first mismatch at " << first;
    }

    std::unique_ptr<DataPyramid> image_;
};

} // namespace

TEST_F(XvfbTextTest, OverlayShowsItsPictureBlendedAtItsPlace)
{
    ShowGrey();
    struct Case {
        const char* name;
        QColor colour;
    };
    const Case cases[] = {
        {"opaque", QColor(255, 220, 0, 255)},
        {"default", QColor(255, 255, 255, 160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FastViewport::TextStyle st;
        g_view->GetTextStyle(st);
        st.color = c.colour;
        g_view->SetTextStyle(st);
        g_view->SetText(QStringLiteral("Tg|8"));
        Decoration& deco = g_view->GetTextDecoration();
        ASSERT_TRUE(deco.IsVisible());
        ASSERT_NO_FATAL_FAILURE(Capture(QString::fromLatin1(c.name)));

        // The rendered picture, as the overlay holds it.
        auto* shape = dynamic_cast<cShapeImage*>(deco.FindShape(cDecoShape::KindImage, 1));
        ASSERT_NE(shape, nullptr);
        const DataPyramid& p = shape->GetPyramid();
        const int w = p.size().width, h = p.size().height;
        std::vector<std::uint32_t> pic(std::size_t(w) * std::size_t(h));
        p.getData(IRect(0, 0, w, h), pic.data(), unsigned(w * 4), PixelFormat::bgra8);
        const int x0 = int(deco.GetTransform().dx()), y0 = int(deco.GetTransform().dy());
        EXPECT_EQ(x0, kView / 2 - w / 2);
        EXPECT_EQ(y0, 2);
        const double opacity = c.colour.alphaF();

        Check(std::string(c.name) + ": picture over grey", 3, [&](int x, int y, Rgb& want) {
            const int px = x - x0, py = y - y0;
            if (px < 0 || py < 0 || px >= w || py >= h) {
                want = kGrey;
                return true;
            }
            const std::uint32_t v = pic[std::size_t(py) * std::size_t(w) + std::size_t(px)];
            const double a = double(v >> 24) / 255.0 * opacity;
            const int rgb[3] = {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
            for (int k = 0; k < 3; ++k)
                want[size_t(k)] = int(std::lround(rgb[k] * a + kGrey[size_t(k)] * (1.0 - a)));
            return true;
        });

        // Inside the glyphs the text colour, around them a dark halo.
        int glyph = 0, halo = 0;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                const std::uint32_t v = pic[std::size_t(py) * std::size_t(w) + std::size_t(px)];
                const Rgb got = Pixel(x0 + px, y0 + py);
                const int a = int(v >> 24);
                const bool black = (v & 0xffffff) == 0;
                if (a == 255 && !black) {
                    ++glyph;
                    const double o = opacity;
                    const Rgb want{int(std::lround(c.colour.red() * o + kGrey[0] * (1 - o))),
                                   int(std::lround(c.colour.green() * o + kGrey[1] * (1 - o))),
                                   int(std::lround(c.colour.blue() * o + kGrey[2] * (1 - o)))};
                    EXPECT_LE(Diff(got, want), 3) << "glyph pixel " << px << ", " << py;
                } else if (black && a >= 64) {
                    ++halo;
                    EXPECT_LT(got[0], kGrey[0] - 10) << "halo pixel " << px << ", " << py;
                }
            }
        EXPECT_GT(glyph, 20);
        EXPECT_GT(halo, 20);
    }
}

TEST_F(XvfbTextTest, ImageShapeShowsItsPixels)
{
    const PixelPlane plane = MakePlane(60, 40, Pattern);
    struct Case {
        const char* name;
        IRect source;
        DPoint origin;
        QTransform transform;
    };
    const Case cases[] = {
        {"whole", IRect(0, 0, 60, 40), DPoint{0, 0}, QTransform::fromTranslate(50, 70)},
        {"part, moved origin", IRect(10, 5, 50, 35), DPoint{3, 2}, QTransform::fromTranslate(120, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoration deco;
        deco.Reset(2, true, 0, 1.0f);
        deco.AddImage(plane, c.source, c.origin, true, -1);
        deco.RecalcBounds();
        deco.SetTransform(c.transform);
        g_view->ConnectDecoration(&deco, 1, nullptr);
        ASSERT_NO_FATAL_FAILURE(Capture(QStringLiteral("image-%1").arg(int(&c - cases))));

        // Viewport pixel (x, y) shows kept pixel (x - dx + origin), that is
        // plane pixel source.topLeft + that.
        const int dx = int(c.transform.dx()), dy = int(c.transform.dy());
        const int ox = int(c.origin.x), oy = int(c.origin.y);
        Check(std::string(c.name) + ": image shape", 0, [&](int x, int y, Rgb& want) {
            const int kx = x - dx + ox, ky = y - dy + oy;
            if (kx < 0 || ky < 0 || kx >= c.source.width() || ky >= c.source.height()) {
                want = Rgb{136, 136, 136}; // the viewport's background
                return true;
            }
            want = Pattern(kx + c.source.left, ky + c.source.top);
            return true;
        });
        g_view->DisconnectDecoration(&deco);
    }
}
