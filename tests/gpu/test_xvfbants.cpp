// Marching ants with the real driver (Mesa's software rasteriser on a
// private X server): a FastViewport shows a coloured image and, as a
// selection outline, a mask with a hole. Frames read back a few animation
// ticks apart must differ only on the outline's pixels, and there show only
// the stripes' white and black. A frame in which only the stripes move
// draws the outline's pixels over the last frame and nothing else, each
// exactly as a full repaint at the same tick draws it, for outlines of
// whole pixels, thinned diagonal ones and bucketed line pairs.
//
// Frames are driven here, each running both paint passes inside the
// widget's context; the viewport's repaint clock is a fake that the test
// moves, and the animation timer's events are sent by hand.

#include "XvfbViewportSupport.h"

#include "support/TestSandbox.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/items/SelectionDI.h"
#include "gpu/texture/Texture.h"

#include <QApplication>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::GPU::FastViewport;

namespace {

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-gpu-ants",
    .logRules = "lib.dv=warning",
    .platform = "xcb",
});

constexpr int kView = 200;
constexpr int kImage = 80;
constexpr double kZoom = 2.0;

using Rgb = std::array<int, 3>;

std::int64_t g_now = 100000; // the viewport's repaint clock, ms

class XvfbAntsTest : public Ilvex::GPU::Test::XvfbViewFixture {
protected:
    static void SetUpTestSuite() { Open("xvfbants", kView, [] { return g_now; }); }
    static void TearDownTestSuite()
    {
        view->DisconnectAll();
        Close();
    }

    // Full repaints until every texture cell is up, then one read back.
    static std::vector<std::uint8_t> Capture()
    {
        for (int i = 0; i < 50; ++i)
            Frame(true, false);
        frame.clear();
        EXPECT_TRUE(Frame(true, true));
        return frame;
    }

    // Paints the viewport rectangle straight into the back buffer, where
    // the viewport's frames draw: what a frame leaves of it was not
    // repainted.
    static void Mark(const IRect& r)
    {
        ASSERT_TRUE(widget->BeginGPU());
        Ilvex::GPU::GLFunctions& gl = Ilvex::GPU::GL();
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(r.left, viewSize - r.bottom, r.width(), r.height());
        gl.glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDisable(GL_SCISSOR_TEST);
        widget->EndGPU();
    }

    // The animation clock moves on by `ticks` steps of 32 ms.
    static void Advance(int ticks)
    {
        ASSERT_NE(view->GetRepaintTimerId(), 0) << "the animation clock is not running";
        g_now += 32 * ticks;
        QTimerEvent e(view->GetRepaintTimerId());
        QCoreApplication::sendEvent(view, &e);
    }
};

// The border pixels of a screen rectangle: where the outline of a selected
// block lies (its own screen rectangle), or of a hole (the hole's screen
// rectangle grown by one pixel).
struct Ring {
    IRect outer;
    bool contains(int x, int y) const
    {
        return outer.contains(IPoint{x, y})
            && (x == outer.left || y == outer.top || x == outer.right - 1 || y == outer.bottom - 1);
    }
};

} // namespace

TEST_F(XvfbAntsTest, StripesMoveAlongTheOutlineOnly)
{
    // A coloured image that is neither white nor black anywhere.
    DataPyramid image(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue),
                      ChannelType_UInt8, ISize{kImage, kImage});
    const PixelFormat rgb({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8);
    const std::uint8_t colour[3] = {60, 150, 210};
    RectRegion all;
    all.add(IRect(0, 0, kImage, kImage));
    image.fillRegion(all, colour, rgb);
    // A selected block with a hole.
    DataPyramid mask(ChannelType_UInt8, ISize{kImage, kImage});
    const IRect block(10, 12, 50, 40), hole(20, 20, 30, 26);
    fillRectMax(*mask.channelForWrite(ChannelId_Alpha), block);
    fillRect(*mask.channelForWrite(ChannelId_Alpha), hole, nullptr);

    view->ConnectSource(&image, DPoint{}, 0, 1, nullptr, 1.0f);
    view->UpdateBaseImage();
    view->ApplyZoom(DPoint{kImage / 2.0, kImage / 2.0}, DPoint{kZoom, kZoom}, false);
    ASSERT_EQ(view->GetZoom(), kZoom);

    const std::vector<std::uint8_t> plain = Capture();
    ASSERT_FALSE(plain.empty());

    view->ConnectSource(&mask, DPoint{}, 8, 1, nullptr, 1.0f);
    const std::vector<std::uint8_t> first = Capture();
    ASSERT_FALSE(first.empty());
    EXPECT_GT(view->GetRequestCounter(), 0);
    const std::uint64_t ticks = view->GetAnimationTicks();
    Advance(5);
    EXPECT_EQ(view->GetAnimationTicks(), ticks + 5);
    frame.clear();
    ASSERT_TRUE(Frame(true, true));
    const std::vector<std::uint8_t> later = frame;
    Save(plain, QStringLiteral("xvfbants_plain.png"));
    Save(first, QStringLiteral("xvfbants_first.png"));
    Save(later, QStringLiteral("xvfbants_later.png"));

    // Screen rectangles: the block's own pixels, and the hole grown by the
    // one screen pixel of the selected pixels around it that the lines take.
    const IRect b = view->ImageRectToViewport(block, &mask);
    const IRect h = view->ImageRectToViewport(hole, &mask);
    const Ring rings[] = {{b}, {IRect(h.left - 1, h.top - 1, h.right + 1, h.bottom + 1)}};
    auto onOutline = [&](int x, int y) { return rings[0].contains(x, y) || rings[1].contains(x, y); };

    const Rgb white{255, 255, 255}, black{0, 0, 0};
    int ringPixels = 0, ringDrawn[2] = {0, 0}, whites = 0, blacks = 0, moved = 0, offOutline = 0, notStripe = 0;
    std::string firstOff, firstNotStripe;
    for (int y = 0; y < kView; ++y)
        for (int x = 0; x < kView; ++x) {
            const Rgb p = Pixel(plain, x, y), a = Pixel(first, x, y), c = Pixel(later, x, y);
            if (!onOutline(x, y)) {
                if (a != p || c != p) {
                    if (offOutline++ == 0)
                        firstOff = std::to_string(x) + "," + std::to_string(y);
                }
                continue;
            }
            ++ringPixels;
            moved += a != c;
            int k = 0;
            for (const Rgb& q : {a, c}) {
                if (q == white || q == black) {
                    ++ringDrawn[k];
                    whites += q == white;
                    blacks += q == black;
                } else if (q != p && notStripe++ == 0) {
                    firstNotStripe = std::to_string(x) + "," + std::to_string(y);
                }
                ++k;
            }
        }
    std::printf("[xvfbants] outline %d px, drawn %d / %d, white %d, black %d, changed %d\n", ringPixels,
                ringDrawn[0], ringDrawn[1], whites, blacks, moved);
    EXPECT_EQ(offOutline, 0) << "first change off the outline at " << firstOff;
    EXPECT_EQ(notStripe, 0) << "first outline pixel neither white nor black at " << firstNotStripe;
    // The lines cover the rings but for a corner pixel here and there.
    EXPECT_GE(ringDrawn[0], ringPixels - 8);
    EXPECT_GE(ringDrawn[1], ringPixels - 8);
    EXPECT_GT(whites, ringPixels / 4);
    EXPECT_GT(blacks, ringPixels / 4);
    // Five ticks move the stripes by about half their period.
    EXPECT_GT(moved, ringPixels / 4);

    view->DisconnectSource(&mask);
    view->DisconnectSource(&image);
}

namespace {

const Rgb kMagenta{255, 0, 255};

// A disc of radius 150 about (300, 300) in a 600 x 600 image, with some
// three hundred strands one or two pixels wide leaving it, each to a length
// of its own.
bool HairSelected(int x, int y)
{
    const double dx = x + 0.5 - 300.0, dy = y + 0.5 - 300.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r < 150.0)
        return true;
    const double k = (std::atan2(dy, dx) + 3.14159265358979) * 50.0;
    const int strand = int(k);
    const double width = (strand % 3 == 0 ? 2.0 : 1.2) / (r * 2.0 * 3.14159265358979 / 314.0);
    return k - strand < width && r < 160.0 + double((strand * 7919) % 131);
}

} // namespace

TEST_F(XvfbAntsTest, AnAnimationFrameDrawsOnlyTheStripesAsAFullRepaintDoes)
{
    struct Case {
        const char* name;
        int size;    // image side
        double zoom; // view zoom, centred
        std::function<bool(int, int)> selected;
    };
    const Case cases[] = {
        // Whole screen pixels per image pixel: axis-parallel strips.
        {"block", 80, 2.0,
         [](int x, int y) { return x >= 10 && x < 50 && y >= 12 && y < 40 && !(x >= 20 && x < 30 && y >= 20 && y < 26); }},
        // Below half zoom the thinned polylines: diagonal segments shorter
        // than a screen pixel.
        {"disc", 400, 0.45,
         [](int x, int y) {
             const int dx = x - 200, dy = y - 190;
             return dx * dx + dy * dy < 170 * 170 && dx * dx + (dy + 40) * (dy + 40) > 50 * 50;
         }},
        // Fifty polylines and more go into buckets of line pairs.
        {"dots", 120, 1.5, [](int x, int y) { return (x % 12) < 5 && (y % 12) < 4 && x > 2 && y > 2; }},
        // A head of hair at a third: hundreds of thin thinned strands in
        // buckets, drawn in one call.
        {"hair", 600, 1.0 / 3.0, HairSelected},
    };
    const PixelFormat rgb({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8);
    const std::uint8_t colour[3] = {60, 150, 210};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataPyramid image(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue),
                          ChannelType_UInt8, ISize{c.size, c.size});
        RectRegion all;
        all.add(IRect(0, 0, c.size, c.size));
        image.fillRegion(all, colour, rgb);
        DataPyramid mask(ChannelType_UInt8, ISize{c.size, c.size});
        DataChannel& alpha = *mask.channelForWrite(ChannelId_Alpha);
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                if (c.selected(x, y))
                    fillRectMax(alpha, IRect(x, y, x + 1, y + 1));

        view->ConnectSource(&image, DPoint{}, 0, 1, nullptr, 1.0f);
        view->UpdateBaseImage();
        view->ApplyZoom(DPoint{c.size / 2.0, c.size / 2.0}, DPoint{c.zoom, c.zoom}, false);
        const std::vector<std::uint8_t> plain = Capture();
        view->ConnectSource(&mask, DPoint{}, 8, 1, nullptr, 1.0f);
        (void)Capture();

        // Over the last frame a mark where the outline lies, then the
        // stripes' next step.
        const auto b = view->GetItemsBounds();
        const IRect box = view->ImageRectToViewport(
            IRect(int(b.left), int(b.top), int(b.right), int(b.bottom)), &mask).intersected(IRect(0, 0, kView, kView));
        ASSERT_FALSE(box.isEmpty());
        const IRect marked(box.left - 2, box.top - 2, box.right + 2, box.bottom + 2);
        Mark(marked);
        Advance(5);
        frame.clear();
        ASSERT_TRUE(Frame(false, true)) << "the stripes' step drew nothing";
        const std::vector<std::uint8_t> step = frame;
        // The same tick, repainted in full as every frame was before.
        frame.clear();
        ASSERT_TRUE(Frame(true, true));
        const std::vector<std::uint8_t> full = frame;
        Save(step, QStringLiteral("xvfbants_%1_step.png").arg(QLatin1String(c.name)));
        Save(full, QStringLiteral("xvfbants_%1_full.png").arg(QLatin1String(c.name)));

        // In the mark only the outline's pixels are drawn, as the full
        // repaint draws them; outside it the last frame stays.
        int line = 0, kept = 0, wrong = 0;
        std::string firstWrong;
        for (int y = 0; y < kView; ++y)
            for (int x = 0; x < kView; ++x) {
                const Rgb s = Pixel(step, x, y), f = Pixel(full, x, y);
                const bool onLine = f != Pixel(plain, x, y);
                const bool inMark = marked.contains(IPoint{x, y});
                bool ok;
                if (onLine) {
                    ok = s == f;
                    line += ok;
                } else if (inMark) {
                    ok = s == kMagenta;
                    kept += ok;
                } else {
                    ok = s == f;
                }
                if (!ok && wrong++ == 0)
                    firstWrong = std::to_string(x) + "," + std::to_string(y);
            }
        std::printf("[xvfbants] %s: %d outline pixels as in the full repaint, %d of the mark kept, %d wrong\n",
                    c.name, line, kept, wrong);
        EXPECT_EQ(wrong, 0) << "first at " << firstWrong;
        EXPECT_GT(line, 40);
        EXPECT_GT(kept, line);

        view->DisconnectSource(&mask);
        view->DisconnectSource(&image);
    }
}

TEST_F(XvfbAntsTest, TheOutlineFromItsArrayDrawsAsVertexByVertex)
{
    DataPyramid image(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue),
                      ChannelType_UInt8, ISize{600, 600});
    const PixelFormat rgb({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_UInt8);
    const std::uint8_t colour[3] = {60, 150, 210};
    RectRegion whole;
    whole.add(IRect(0, 0, 600, 600));
    image.fillRegion(whole, colour, rgb);
    DataPyramid mask(ChannelType_UInt8, ISize{600, 600});
    DataChannel& alpha = *mask.channelForWrite(ChannelId_Alpha);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            if (HairSelected(x, y))
                fillRectMax(alpha, IRect(x, y, x + 1, y + 1));
    view->ConnectSource(&image, DPoint{}, 0, 1, nullptr, 1.0f);
    view->ConnectSource(&mask, DPoint{}, 8, 1, nullptr, 1.0f);
    view->UpdateBaseImage();
    view->ApplyZoom(DPoint{300.0, 300.0}, DPoint{1.0 / 3.0, 1.0 / 3.0}, false);
    (void)Capture();
    const auto* item = dynamic_cast<const Ilvex::GPU::SelectionDI*>(view->FindSourceItem(&mask));
    ASSERT_NE(item, nullptr);
    const Ilvex::GPU::cMaskOutline& outline = item->GetOutline();
    ASSERT_GE(outline.GetRecords().size(), std::size_t(Ilvex::GPU::cMaskOutline::MaxRecords));

    // After the viewport's own drawing, with its projection and tick: the
    // outline alone over magenta, one way or the other, read back.
    bool arrays = false;
    std::vector<std::uint8_t> drawn;
    const QMetaObject::Connection redraw = QObject::connect(widget, &Ilvex::GPU::GPUWidget::PaintGPU, [&] {
        Ilvex::GPU::GLFunctions& gl = Ilvex::GPU::GL();
        gl.glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        RectRegion all;
        all.add(IRect(0, 0, kView, kView));
        if (arrays) {
            outline.Draw(view, all);
        } else {
            Ilvex::GPU::cTexture& stripes = *view->GetPatternTexture(4);
            for (const Ilvex::GPU::cMaskOutline::sVertexRecord& r : outline.GetRecords()) {
                if (!r.pairs.empty())
                    widget->DrawPatternLines(r.pairs.data(), int(r.pairs.size()), false, stripes, Qt::white);
                if (!r.strip.empty())
                    widget->DrawPatternLines(r.strip.data(), int(r.strip.size()), true, stripes, Qt::white);
            }
        }
        gl.glFinish();
        drawn.assign(std::size_t(kView) * kView * 4, 0);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.glReadPixels(0, 0, kView, kView, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
    });
    ASSERT_TRUE(Frame(true, false));
    const std::vector<std::uint8_t> byVertex = drawn;
    arrays = true;
    ASSERT_TRUE(Frame(true, false));
    const std::vector<std::uint8_t> byArray = drawn;
    QObject::disconnect(redraw);
    Save(byVertex, QStringLiteral("xvfbants_hair_vertices.png"));
    Save(byArray, QStringLiteral("xvfbants_hair_array.png"));

    int lines = 0, wrong = 0;
    std::string firstWrong;
    for (int y = 0; y < kView; ++y)
        for (int x = 0; x < kView; ++x) {
            const Rgb v = Pixel(byVertex, x, y), a = Pixel(byArray, x, y);
            lines += v != kMagenta;
            if (v != a && wrong++ == 0)
                firstWrong = std::to_string(x) + "," + std::to_string(y);
        }
    std::printf("[xvfbants] hair: %d vertices in %zu records, %d outline pixels, %d differ\n",
                outline.GetVertexCount(), outline.GetRecords().size(), lines, wrong);
    EXPECT_EQ(wrong, 0) << "first at " << firstWrong;
    EXPECT_GT(lines, 2000);

    view->DisconnectSource(&mask);
    view->DisconnectSource(&image);
}
