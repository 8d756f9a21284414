// The text overlay and image shapes drawn by the real driver (Mesa's
// software rasteriser on a private X server): the overlay over a grey image
// reads back as its rendered picture blended at its place, text-coloured
// inside the glyphs and darker than the image in the halo around them; an
// image shape reads back its own pixels where its decoration puts them.
// Each frame is also written to a PNG in the temporary folder for a look by
// eye.

#include "XvfbViewportSupport.h"

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/decoration/ShapeImage.h"

#include <QColor>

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
using Ilvex::GPU::cDecoShape;
using Ilvex::GPU::cShapeImage;
using Ilvex::GPU::Decoration;
using Ilvex::GPU::FastViewport;

namespace {

constexpr int kView = 256;
using Rgb = std::array<int, 3>;
// Leaves room on both sides: white or yellow text reads brighter than this grey, the black halo
// darker, so neither can be mistaken for the image.
const Rgb kGrey{90, 90, 90};

// The channel order must match the bytes MakePlane writes: red, green, blue, alpha, one byte each.
const PixelFormat kRGBA({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);

ProfilePtr srgb()
{
    return cManagerCMM_Profile::Instance()->GetProfile(QStringLiteral("*sRGB"));
}

// Opaque, and every pixel differs from its neighbours.
Rgb Pattern(int x, int y)
{
    // The mask wraps each channel into 0..255. Red alone moves by 7 per column and 1 per row
    // (modulo 256), so a picture shifted by one pixel fails an exact comparison. Pattern(10, 5) is
    // {75, 55, 15}.
    return {(x * 7 + y) & 255, (y * 5 + 3 * x) & 255, (x ^ y) & 255};
}

PixelPlane MakePlane(int w, int h, const std::function<Rgb(int, int)>& f)
{
    PixelPlane plane(kRGBA, ISize{w, h}, srgb());
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = f(x, y);
            // Rows follow each other without padding, so pixel (x, y) starts at byte (y * w + x) *
            // 4.
            std::uint8_t* p = px.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            p[0] = std::uint8_t(c[0]);
            p[1] = std::uint8_t(c[1]);
            p[2] = std::uint8_t(c[2]);
            p[3] = 255;
        }
    tSetData(plane, plane.rect(), px.data(), 0, kRGBA);
    return plane;
}

class XvfbTextTest : public Ilvex::GPU::Test::XvfbViewFixture {
protected:
    static void SetUpTestSuite() { Open("xvfbtext", kView); }
    static void TearDownTestSuite() { Close(); }

    // The view outlives the single test, so what a test put on it has to come off here. The source
    // is disconnected while the pyramid still exists, because the view was handed a bare pointer
    // to it.
    void TearDown() override
    {
        view->SetText(QString());
        if (image_)
            view->DisconnectSource(image_.get());
        image_.reset();
    }

    // A grey base image under everything, at zoom 1.
    void ShowGrey()
    {
        // Larger than the viewport on purpose of coverage: centred on (200, 150) at zoom 1, the
        // 256-pixel view spans about x 72..328 and y 22..278 of the image, so no viewport
        // background shows.
        PixelPlane plane = MakePlane(400, 300, [](int, int) { return kGrey; });
        image_ = std::make_unique<DataPyramid>(plane);
        // Announced before the view connects, so the new pyramid's initial "everything changed"
        // state is not left pending.
        image_->emitUpdated();
        view->ConnectSource(image_.get(), DPoint{0.0, 0.0}, 0, 1, nullptr, 1.0f);
        view->UpdateBaseImage();
        view->ApplyZoom(DPoint{200, 150}, DPoint{1, 1}, true);
    }

    // Owned by the fixture so that it lives as long as its connection; null in a test that never
    // calls ShowGrey.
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
    // The first case draws the picture at full strength; the second scales its alpha by 160/255,
    // so a solid white glyph pixel over grey 90 becomes 194.
    const Case cases[] = {
        {"opaque", QColor(255, 220, 0, 255)},
        {"default", QColor(255, 255, 255, 160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FastViewport::TextStyle st;
        // Read first, so that only the colour differs from the style already set.
        view->GetTextStyle(st);
        st.color = c.colour;
        view->SetTextStyle(st);
        view->SetText(QStringLiteral("Tg|8"));
        Decoration& deco = view->GetTextDecoration();
        ASSERT_TRUE(deco.IsVisible());
        ASSERT_NO_FATAL_FAILURE(Capture(QString::fromLatin1(c.name)));

        // The rendered picture, as the overlay holds it.
        auto* shape = dynamic_cast<cShapeImage*>(deco.FindShape(cDecoShape::KindImage, 1));
        // Null if no such shape is found or it has another type; stopping here keeps the next line
        // from dereferencing it.
        ASSERT_NE(shape, nullptr);
        const DataPyramid& p = shape->GetPyramid();
        const int w = p.size().width, h = p.size().height;
        std::vector<std::uint32_t> pic(std::size_t(w) * std::size_t(h));
        p.getData(IRect(0, 0, w, h), pic.data(), unsigned(w * 4), PixelFormat::bgra8);
        // The decoration's translation is the picture's top-left corner in the viewport: centred
        // across, 2 pixels from the top. The halves are integer divisions, so a width of 61 gives
        // x0 = 128 - 30 = 98.
        const int x0 = int(deco.GetTransform().dx()), y0 = int(deco.GetTransform().dy());
        EXPECT_EQ(x0, kView / 2 - w / 2);
        EXPECT_EQ(y0, 2);
        const double opacity = c.colour.alphaF();

        Check(std::string(c.name) + ": picture over grey", 3, [&](int x, int y, Rgb& want) {
            const int px = x - x0, py = y - y0;
            // Pixels outside the picture are checked too, so anything drawn beyond its rectangle
            // fails.
            if (px < 0 || py < 0 || px >= w || py >= h) {
                want = kGrey;
                return true;
            }
            const std::uint32_t v = pic[std::size_t(py) * std::size_t(w) + std::size_t(px)];
            // The picture's own alpha times the text colour's. A black halo pixel of alpha 128 in
            // the second case has a = 0.502 * 0.627 = 0.315 and turns grey 90 into 62.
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
                // Compares colour only and ignores alpha, so fully transparent black counts as
                // black as well; the alpha limit below keeps it out of the halo.
                const bool black = (v & 0xffffff) == 0;
                // Solid glyph pixels only. Edge pixels that mix text and halo fall into neither
                // group, and a black text colour would leave this group empty.
                if (a == 255 && !black) {
                    ++glyph;
                    const double o = opacity;
                    const Rgb want{int(std::lround(c.colour.red() * o + kGrey[0] * (1 - o))),
                                   int(std::lround(c.colour.green() * o + kGrey[1] * (1 - o))),
                                   int(std::lround(c.colour.blue() * o + kGrey[2] * (1 - o)))};
                    EXPECT_LE(Diff(got, want), 3) << "glyph pixel " << px << ", " << py;
                } else if (black && a >= 64) {
                    // Alpha 64 is enough for the margin of 10 even in the fainter case: 90 * (1 -
                    // 0.251 * 0.627) is about 76, below 80.
                    ++halo;
                    EXPECT_LT(got[0], kGrey[0] - 10) << "halo pixel " << px << ", " << py;
                }
            }
        // Without these counts an empty picture would pass, since the loops above would have
        // compared nothing.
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
    // Right and bottom are exclusive, so the second source keeps 40 by 30 pixels. Its origin (3,
    // 2) is the kept pixel that lands on the translation (120, 30), which puts the shape at x
    // 117..156 and y 28..57.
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
        view->ConnectDecoration(&deco, 1, nullptr);
        // The index comes from the distance to the array's start, which works because c is a
        // reference into it; each case gets its own picture name.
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
            // In the second case viewport pixel (120, 30) gives kept pixel (3, 2), plane pixel
            // (13, 7) and the colour {98, 74, 10}.
            want = Pattern(kx + c.source.left, ky + c.source.top);
            return true;
        });
        // The decoration is local to this pass of the loop, so the view has to let go of it before
        // it is destroyed.
        view->DisconnectDecoration(&deco);
    }
}
