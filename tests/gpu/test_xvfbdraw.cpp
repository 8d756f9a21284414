// Every fixed-function stage and primitive drawn with the real driver (Mesa's
// software rasteriser on a private X server), read back with glReadPixels
// and compared pixel by pixel with the stage's formula computed here. No
// stored images: rasterisation details move between Mesa versions, the
// formulas do not. Tiles are drawn at scale 1 with nearest filtering, so each
// texel lands on exactly one pixel.

#include "gpu/caps/GPUCaps.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/texture/Texture.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QWindow>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Ilvex::GPU;

namespace {

// QApplication keeps a reference to argc and uses argv for its whole life, so these live at
// namespace scope and not in SetUpTestSuite. arg0 is a writable array because argv needs a char*.
int argc = 1;
char arg0[] = "gpu_xvfbdraw_test";
char* argv[] = {arg0, nullptr};

constexpr int kSize = 256;
// In 8-bit levels, applied to each channel on its own by near() and check().
constexpr int kTolerance = 2;

struct Rgb {
    double r = 0, g = 0, b = 0; // 0..255
};

// t is the weight of `a`: with a = 200, b = 100 and t = 0.25 a channel gives 125. t = 1 returns
// `a` unchanged.
Rgb mix(Rgb a, Rgb b, double t) // a * t + b * (1 - t)
{
    return {a.r * t + b.r * (1 - t), a.g * t + b.g * (1 - t), a.b * t + b.b * (1 - t)};
}

std::string opacityText(float opacity)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(opacity));
    return text;
}

bool near(Rgb a, Rgb b)
{
    return std::fabs(a.r - b.r) <= kTolerance && std::fabs(a.g - b.g) <= kTolerance
        && std::fabs(a.b - b.b) <= kTolerance;
}

// One texel as the test wrote it, 0..255 per component.
struct Texel {
    int r = 0, g = 0, b = 0, a = 255;
    Rgb rgb() const { return {double(r), double(g), double(b)}; }
    double alpha() const { return a / 255.0; }
};

// A 16 x 16 tile with every texel different and an alpha ramp over all of
// 0..255: alpha 0 at the top-left texel, 255 at the bottom-right one.
constexpr int kTile = 16;
// All four values stay within 0..255 (the largest are 243, 245, 221 and 255), so argbTexel's cast
// to bytes loses nothing. Keep it so when changing the factors, or the expected colours no longer
// match the upload.
Texel tileTexel(int i, int j)
{
    return {i * 16 + 3, j * 16 + 5, (i + j) * 7 + 11, j * 16 + i};
}
// The pattern: opaque, different per texel as well.
Texel patternTexel(int i, int j)
{
    // Channels run over 70..250, 20..215 and 90..225. Neighbouring rows differ by 13 in green,
    // well above kTolerance, so a picture shifted by one row cannot pass.
    return {250 - i * 12, 20 + j * 13, 90 + ((i * 5 + j * 3) % 16) * 9, 255};
}

// Background of every frame; its channels sit far from the values where the
// contrast passes turn over, so that 8-bit rounding between passes does not
// decide the result.
const Rgb kBackground{250, 100, 10};

// One widget serves the whole suite, so state that a test changes on it reaches the next test
// unless it is put back.
GPUWidget* g_widget = nullptr;
// The drawing of the current frame() call. The paint signal is connected once for the suite and
// reaches the test's code through this variable.
std::function<void(GPUWidget&)> g_draw;
// RGBA bytes in glReadPixels order, bottom row first; pixel() turns y round. Empty means that no
// paint has happened since frame() cleared it.
std::vector<std::uint8_t> g_frame;
bool g_painted = false;

// Runs inside the widget's PaintGPU signal, where GL calls can be made. It sets viewport, matrices
// and clear colour anew for each frame, then draws and reads back within the same paint.
void paintFrame()
{
    GLFunctions& gl = GL();
    gl.glViewport(0, 0, kSize, kSize);
    gl.glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies the current matrix, so the identity must be loaded first; otherwise the
    // projections of successive frames would pile up.
    gl.glLoadIdentity();
    // y downwards: viewport pixels are framebuffer pixels counted from the top.
    gl.glOrtho(0, kSize, kSize, 0, -1, 1);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glClearColor(float(kBackground.r / 255), float(kBackground.g / 255), float(kBackground.b / 255), 1);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (g_draw)
        g_draw(*g_widget);
    gl.glFinish();
    // The buffer must have its full size before glReadPixels writes through the raw pointer. A row
    // is 256 * 4 = 1024 bytes, a multiple of the pack alignment, so rows follow each other without
    // padding, as pixel() assumes.
    g_frame.assign(std::size_t(kSize) * kSize * 4, 0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, g_frame.data());
    // Set last, so frame() sees it only when the read-back has been done.
    g_painted = true;
}

// Fills a texture through a whole-texture lock; `texel` gives the bytes of
// texel (i, j) in the texture's format.
// A non-zero `mode` lets a one-colour content share a cached texture.
void upload(cTexture& texture, int format, int w, int h, int wrap,
            const std::function<void(std::uint8_t*, int, int)>& texel, int mode = 0)
{
    texture.Setup(w, h, format, wrap, false, 0, 0);
    cTexture::sLock lock;
    // A failed ASSERT_TRUE returns from upload() alone: the test is marked failed, but the caller
    // goes on with its next statement.
    ASSERT_TRUE(texture.Lock(lock, mode));
    // Texels are addressed by lock.pitch for rows and bpp within a row, so the loop does not
    // depend on rows being tightly packed.
    const int bpp = cTexture::BytesPerPixel(format);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            texel(lock.bits + j * lock.pitch + i * bpp, i, j);
    texture.Unlock(lock);
}

// Bytes go out in the order blue, green, red, alpha, which is a little-endian ARGB word.
// tileTexel(1, 2) is {19, 37, 32, 33} and is stored as 32, 37, 19, 33.
void argbTexel(std::uint8_t* p, Texel t)
{
    p[0] = std::uint8_t(t.b);
    p[1] = std::uint8_t(t.g);
    p[2] = std::uint8_t(t.r);
    p[3] = std::uint8_t(t.a);
}

void makeTile(cTexture& tile)
{
    upload(tile, A8R8G8B8, kTile, kTile, 1, [](std::uint8_t* p, int i, int j) { argbTexel(p, tileTexel(i, j)); });
}

void makePattern(cTexture& pattern)
{
    upload(pattern, A8R8G8B8, kTile, kTile, 0,
           [](std::uint8_t* p, int i, int j) { argbTexel(p, patternTexel(i, j)); });
}

// The corners of a tile of kTile x kTile pixels at (x, y).
struct Quad {
    // Clockwise on the screen from the top-left corner, as y runs downwards.
    sPointF c[4];
    sPointF origin;
};
// Right and bottom edges are exclusive: x = 37 with w = 16 puts corners at 37 and 53 and covers
// pixels 37..52. The origin is the top-left corner.
Quad quadAt(int x, int y, int w = kTile, int h = kTile)
{
    Quad q;
    q.c[0] = {float(x), float(y)};
    q.c[1] = {float(x + w), float(y)};
    q.c[2] = {float(x + w), float(y + h)};
    q.c[3] = {float(x), float(y + h)};
    q.origin = q.c[0];
    return q;
}

class XvfbDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so an existing one is reused.
        if (!qApp)
            new QApplication(argc, argv);
        g_widget = new GPUWidget;
        g_widget->resize(kSize, kSize);
        // The answers go back through the pointers. A functor connected without a context object
        // is called directly, so they are set by the time the emit returns.
        QObject::connect(g_widget, &GPUWidget::TestPaintGPU, [](bool, int* paints, int* present) {
            *paints = 1;
            *present = 0;
        });
        QObject::connect(g_widget, &GPUWidget::PaintGPU, &paintFrame);
        g_widget->show();
        // Showing a window is asynchronous on X, so events are pumped until it is exposed and has
        // a context, for at most ten seconds. Running out of time is not reported here; SetUp
        // fails the test if the context is missing.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000
               && !(g_widget->windowHandle() && g_widget->windowHandle()->isExposed() && g_widget->HasContext()))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static void TearDownTestSuite()
    {
        delete g_widget;
        g_widget = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(g_widget->HasContext()) << "no GL context on the X server";
        caps_ = g_widget->Caps();
        ASSERT_NE(caps_, nullptr);
        savedExtensions_ = caps_->extensions;
    }
    void TearDown() override { caps_->extensions = savedExtensions_; }

    // Draws one frame over the background and keeps the read-back pixels.
    void frame(const std::function<void(GPUWidget&)>& draw)
    {
        // Must be set before repaint(), which is what leads to paintFrame().
        g_draw = draw;
        g_painted = false;
        // Drops the previous frame, so that a paint that never comes cannot be judged by old
        // pixels; check() reports the empty buffer.
        g_frame.clear();
        g_widget->repaint();
        QApplication::processEvents();
        // The callback captures locals of the test by reference and must not outlive this call. A
        // later paint would clear to the background and overwrite g_frame, so call check() before
        // any more events are processed.
        g_draw = nullptr;
        ASSERT_TRUE(g_painted) << "the widget did not paint";
    }

    // Pixel (x, y) of the last frame, y counted from the top.
    static Rgb pixel(int x, int y)
    {
        // OpenGL stores the bottom row first, so y = 0 is row 255 of the buffer, and pixel (5, 7)
        // starts at byte (248 * 256 + 5) * 4. There is no bounds check here; compare() filters the
        // coordinates first.
        const std::uint8_t* p = &g_frame[(std::size_t(kSize - 1 - y) * kSize + x) * 4];
        return {double(p[0]), double(p[1]), double(p[2])};
    }

    // Compares every pixel of the rectangle with `expected` (pixel offsets
    // inside the rectangle) and the one-pixel ring around it with the
    // background; prints one summary line.
    void check(const std::string& what, int x0, int y0, int w, int h, const std::function<Rgb(int, int)>& expected,
               const std::function<bool(int, int, Rgb)>& alsoAccept = nullptr)
    {
        // pixel() indexes the buffer directly, so an empty one has to be stopped here.
        if (g_frame.empty()) {
            ADD_FAILURE() << what << ": no frame was read back";
            return;
        }
        int bad = 0;
        double worst = 0;
        std::string first;
        auto compare = [&](int x, int y, Rgb want, bool inside) {
            // The ring of a rectangle at the frame's edge, such as the point at (0, 0), lies
            // partly outside the frame; those pixels are skipped.
            if (x < 0 || y < 0 || x >= kSize || y >= kSize)
                return;
            const Rgb got = pixel(x, y);
            const double diff = std::max({std::fabs(got.r - want.r), std::fabs(got.g - want.g),
                                          std::fabs(got.b - want.b)});
            // The second opinion counts for pixels inside the rectangle only and gets offsets
            // relative to it. The ring has to match the background in any case.
            if (diff <= kTolerance || (inside && alsoAccept && alsoAccept(x - x0, y - y0, got))) {
                // A pixel taken through alsoAccept may be further than kTolerance from the main
                // formula. Its difference is capped at 2, so that a printed maximum above 2 always
                // goes with a mismatch.
                worst = std::max(worst, std::min(diff, double(kTolerance)));
                return;
            }
            worst = std::max(worst, diff);
            if (bad++ == 0) {
                char text[200];
                std::snprintf(text, sizeof text, "(%d, %d) %s: got %g %g %g, expected %g %g %g", x, y,
                              inside ? "inside" : "outside", got.r, got.g, got.b, want.r, want.g, want.b);
                first = text;
            }
        };
        // Walks w + 2 by h + 2 pixels, 18 x 18 for a tile, so a primitive that spills over by one
        // pixel fails. The printed pixel count is w * h, without the ring.
        for (int y = y0 - 1; y <= y0 + h; ++y)
            for (int x = x0 - 1; x <= x0 + w; ++x) {
                const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                compare(x, y, inside ? expected(x - x0, y - y0) : kBackground, inside);
            }
        std::printf("[xvfbdraw] %-44s %4d px, max |diff| %g, %d off\n", what.c_str(), w * h, worst, bad);
        EXPECT_EQ(bad, 0) << what << ": first mismatch at " << first;
    }

    GPUCaps* caps_ = nullptr;
    // The extension bits as found before the test. Some tests switch NV_blend_square off in the
    // widget's own caps, which the next test shares, so TearDown writes this value back.
    std::uint32_t savedExtensions_ = 0;
};

// ---- image stages -----------------------------------------------------------------------------------

// Every texel of these tiles differs from its neighbours, so the small shift
// of the tile coordinates (a fraction of a texel) is checked to leave each
// texel on its own pixel at scale 1, and the pattern to start at the origin.
TEST_F(XvfbDrawTest, ImageOverPatternInterpolatesTileOverPatternByTileAlpha)
{
    frame([](GPUWidget& w) {
        // Textures are made, filled and destroyed inside the callback, during the widget's paint.
        cTexture tile, pattern;
        makeTile(tile);
        makePattern(pattern);
        const Quad q = quadAt(37, 21);
        // A failed ASSERT in a callback leaves the callback only; the rest of that frame is
        // skipped, yet frame() and the check after it still run.
        ASSERT_TRUE(w.BeginImageOverPattern(&pattern));
        w.DrawImageOverPatternTile(q.c, q.origin, kTile, kTile, tile);
        w.EndImageOverPattern();
    });
    // The background is absent from the formula because the result is opaque. Texel (0, 8) has
    // alpha 128: red is 3 * 0.502 + 250 * 0.498, about 126. The position also matters: 37 and 21
    // both leave 5 modulo 16, so a pattern anchored to the frame would show texel (5, 5) in the
    // corner, not (0, 0).
    check("kind 0 image over pattern", 37, 21, kTile, kTile, [](int i, int j) {
        return mix(tileTexel(i, j).rgb(), patternTexel(i, j).rgb(), tileTexel(i, j).alpha());
    });
}

TEST_F(XvfbDrawTest, PatternByAlphaBlendsPatternByTileAlphaTimesOpacity)
{
    // 0.999 differs from 1 by less than a quarter of a level in the result, so a value just below
    // full opacity must give practically the same picture as 1.
    for (float opacity : {1.0f, 0.999f, 0.5f}) {
        frame([&](GPUWidget& w) {
            cTexture tile, pattern;
            makeTile(tile);
            makePattern(pattern);
            const Quad q = quadAt(64, 64);
            ASSERT_TRUE(w.BeginPatternByAlpha(&pattern, opacity));
            w.DrawPatternByAlphaTile(q.c, q.origin, kTile, kTile, tile);
            w.EndPatternByAlpha();
        });
        check("kind 1 pattern by alpha, opacity " + opacityText(opacity), 64, 64, kTile, kTile,
              [&](int i, int j) {
                  return mix(patternTexel(i, j).rgb(), kBackground, tileTexel(i, j).alpha() * opacity);
              });
    }
}

TEST_F(XvfbDrawTest, ImageBlendsTileByAlphaTimesOpacity)
{
    for (float opacity : {1.0f, 0.5f}) {
        frame([&](GPUWidget& w) {
            cTexture tile;
            makeTile(tile);
            const Quad q = quadAt(3, 200);
            ASSERT_TRUE(w.BeginImage(A8R8G8B8, opacity));
            w.DrawImageTile(q.c, q.origin, kTile, kTile, tile);
            w.EndImage();
        });
        // Opacity scales the texel's own alpha: at 0.5 the bottom-right texel, alpha 255 and red
        // 243, gives 243 * 0.5 + 250 * 0.5 = 246.5.
        check("kind 2/7 image A8R8G8B8, opacity " + opacityText(opacity), 3, 200, kTile, kTile,
              [&](int i, int j) { return mix(tileTexel(i, j).rgb(), kBackground, tileTexel(i, j).alpha() * opacity); });
    }
}

TEST_F(XvfbDrawTest, ImageWithoutAlphaUsesOpacityAsTheWholeAlpha)
{
    // X8R8G8B8 with a varying ignored byte: whatever the driver takes it as,
    // the fourth byte must not show.
    for (float opacity : {1.0f, 0.5f}) {
        frame([&](GPUWidget& w) {
            cTexture tile;
            upload(tile, X8R8G8B8, kTile, kTile, 1, [](std::uint8_t* p, int i, int j) {
                Texel t = tileTexel(i, j);
                argbTexel(p, t);
            });
            const Quad q = quadAt(120, 30);
            ASSERT_TRUE(w.BeginImage(X8R8G8B8, opacity));
            w.DrawImageTile(q.c, q.origin, kTile, kTile, tile);
            w.EndImage();
        });
        check("kind 2/7 image X8R8G8B8, opacity " + opacityText(opacity), 120, 30, kTile, kTile,
              [&](int i, int j) { return mix(tileTexel(i, j).rgb(), kBackground, opacity); });
    }
    // The remaining part needs a driver that takes this format; without it the test ends here with
    // the X8R8G8B8 results standing.
    if (!caps_->formatSupported[R5G6B5])
        return;
    // These three give both the uploaded word and the expected colour, so the two cannot drift
    // apart. The masks keep each value in its bit field: r5(15, 15) is 45 & 31 = 13.
    auto r5 = [](int i, int j) { return (i * 2 + j) & 31; };
    auto g6 = [](int i, int j) { return (j * 4 + i) & 63; };
    auto b5 = [](int i, int j) { return (31 - i - j) & 31; };
    for (float opacity : {1.0f, 0.5f}) {
        frame([&](GPUWidget& w) {
            cTexture tile;
            upload(tile, R5G6B5, kTile, kTile, 1, [&](std::uint8_t* p, int i, int j) {
                // Red takes the top five bits, green the middle six, blue the low five: texel (1,
                // 2) has 4, 9 and 28, which gives 8192 + 288 + 28 = 8508.
                const std::uint16_t word = std::uint16_t((r5(i, j) << 11) | (g6(i, j) << 5) | b5(i, j));
                std::memcpy(p, &word, 2);
            });
            const Quad q = quadAt(150, 30);
            ASSERT_TRUE(w.BeginImage(R5G6B5, opacity));
            w.DrawImageTile(q.c, q.origin, kTile, kTile, tile);
            w.EndImage();
        });
        check("kind 2/7 image R5G6B5, opacity " + opacityText(opacity), 150, 30, kTile, kTile,
              [&](int i, int j) {
                  // Scales 5 and 6 bits to 0..255 exactly. A driver that repeats the top bits
                  // instead gets 33 where this gives 32.9 for red 4, well within the tolerance.
                  const Rgb t{r5(i, j) * 255.0 / 31, g6(i, j) * 255.0 / 63, b5(i, j) * 255.0 / 31};
                  return mix(t, kBackground, opacity);
              });
    }
}

TEST_F(XvfbDrawTest, ImageWithZeroOpacityDrawsNothing)
{
    // Starts as true, so the expectation also fails if the callback never runs. No EndImage
    // follows, since a Begin that returns false has opened nothing.
    bool begun = true;
    frame([&](GPUWidget& w) { begun = w.BeginImage(A8R8G8B8, 0.0f); });
    EXPECT_FALSE(begun);
}

TEST_F(XvfbDrawTest, AlphaGrayShowsTileAlphaAsGray)
{
    frame([](GPUWidget& w) {
        cTexture tile;
        makeTile(tile);
        const Quad q = quadAt(90, 150);
        ASSERT_TRUE(w.BeginAlphaGray());
        w.DrawAlphaGrayTile(q.c, q.origin, kTile, kTile, tile);
        w.EndAlphaGray();
    });
    // The alpha ramp holds each value from 0 to 255 once, so this covers the whole range, and
    // neither the tile's colours nor the background may show.
    check("kind 3 alpha as gray", 90, 150, kTile, kTile, [](int i, int j) {
        const double a = tileTexel(i, j).a;
        return Rgb{a, a, a};
    });
}

TEST_F(XvfbDrawTest, AlphaLevelsShowsBlackDarkGrayWhite)
{
    frame([](GPUWidget& w) {
        cTexture tile;
        makeTile(tile);
        const Quad q = quadAt(200, 200);
        ASSERT_TRUE(w.BeginAlphaLevels());
        w.DrawAlphaLevelsTile(q.c, q.origin, kTile, kTile, tile);
        w.EndAlphaLevels();
    });
    const QColor dark(Qt::darkGray);
    // Only the first and the last texel are black and white; the other 254 must be dark gray.
    // Their neighbours with alpha 1 and 254 catch a threshold that is off by one.
    check("kind 4 alpha levels", 200, 200, kTile, kTile, [&](int i, int j) {
        const int a = tileTexel(i, j).a;
        if (a == 0)
            return Rgb{0, 0, 0};
        if (a == 255)
            return Rgb{255, 255, 255};
        return Rgb{double(dark.red()), double(dark.green()), double(dark.blue())};
    });
}

TEST_F(XvfbDrawTest, OverlayColourAndPatternModeByAlphaOrByInverseAlpha)
{
    struct Case {
        const char* name;
        QColor colour;
        bool byAlpha;
    };
    // The colour's alpha chooses the mode: zero means the pattern is drawn and the colour's red,
    // green and blue are ignored, anything else means a flat colour.
    const Case cases[] = {
        {"kind 5 overlay colour, 1-a", QColor(200, 30, 60, 160), false},
        {"kind 6 overlay colour, a", QColor(200, 30, 60, 160), true},
        {"kind 5 overlay pattern mode, 1-a", QColor(200, 30, 60, 0), false},
        {"kind 6 overlay pattern mode, a", QColor(200, 30, 60, 0), true},
    };
    for (const Case& c : cases) {
        frame([&](GPUWidget& w) {
            cTexture tile, pattern;
            makeTile(tile);
            makePattern(pattern);
            const Quad q = quadAt(170, 100);
            ASSERT_TRUE(w.BeginOverlay(&pattern, c.colour, c.byAlpha));
            w.DrawOverlayTile(q.c, q.origin, kTile, kTile, tile);
            w.EndOverlay();
        });
        check(c.name, 170, 100, kTile, kTile, [&](int i, int j) {
            const double a = tileTexel(i, j).alpha();
            const double weight = c.byAlpha ? a : 1 - a;
            if (c.colour.alpha() == 0)
                return mix(patternTexel(i, j).rgb(), kBackground, weight);
            const Rgb colour{double(c.colour.red()), double(c.colour.green()), double(c.colour.blue())};
            // Tile weight and colour alpha multiply. For texel (0, 4), alpha 64, in the 1-a case:
            // 0.749 * 0.627 = 0.47, so red is 200 * 0.47 + 250 * 0.53, about 226.5.
            return mix(colour, kBackground, weight * c.colour.alphaF());
        });
    }
}

// The contrast passes on one channel in 8-bit steps, `quantise` rounding the
// framebuffer after each pass.
double contrastChannel(double s, double d, bool blendSquare, double (*quantise)(double))
{
    // s is the source and d the framebuffer, both brought to 0..1. Without blend square the result
    // is plain (1 - d) * s: for s = 255 the background 250, 100, 10 becomes 5, 155, 245.
    s /= 255;
    d /= 255;
    if (blendSquare) {
        // Scales d by 1 + s and saturates, which sets the turning point: with s = 1 a channel from
        // one half upwards reaches 1 and stays there through the squaring.
        d = quantise(std::min(1.0, d * s + d));
        // Eight squarings raise d to the power 256, pushing what is below 1 towards 0. The last
        // step then gives 0 for bright channels and s for dark ones, so with s = 255 the
        // background 250, 100, 10 turns into 0, 255, 255.
        for (int pass = 0; pass < 8; ++pass)
            d = quantise(d * d);
    }
    return quantise((1 - d) * s) * 255;
}
double roundTo8(double v)
{
    return std::round(std::clamp(v, 0.0, 1.0) * 255) / 255;
}
double floorTo8(double v)
{
    // The small addend keeps a value that is already a whole level from dropping to the one below
    // through floating-point error.
    return std::floor(std::clamp(v, 0.0, 1.0) * 255 + 1e-9) / 255;
}
Rgb contrast(Rgb s, Rgb d, bool blendSquare, double (*quantise)(double))
{
    return {contrastChannel(s.r, d.r, blendSquare, quantise), contrastChannel(s.g, d.g, blendSquare, quantise),
            contrastChannel(s.b, d.b, blendSquare, quantise)};
}

TEST_F(XvfbDrawTest, ContrastAlphaWithAndWithoutBlendSquare)
{
    for (bool blendSquare : {true, false}) {
        // Tests the saved bits, not caps_->extensions, which this loop rewrites. A driver without
        // the extension runs the second variant only.
        if (blendSquare && !(savedExtensions_ & GPUCaps::NV_blend_square))
            continue;
        caps_->extensions = blendSquare ? (savedExtensions_ | GPUCaps::NV_blend_square)
                                        : (savedExtensions_ & ~std::uint32_t(GPUCaps::NV_blend_square));
        frame([](GPUWidget& w) {
            cTexture tile;
            makeTile(tile);
            const Quad q = quadAt(10, 120);
            ASSERT_TRUE(w.BeginContrastAlpha());
            w.DrawContrastAlphaTile(q.c, q.origin, kTile, kTile, tile);
            w.EndContrastAlpha();
        });
        // Alpha 0 is cut by the alpha test: the background stays.
        auto expected = [&](int i, int j) {
            // The formula would give black for alpha 0, hence the separate case, which is the
            // top-left texel alone.
            const double a = tileTexel(i, j).a;
            if (a == 0)
                return kBackground;
            return contrast({a, a, a}, kBackground, blendSquare, &roundTo8);
        };
        // Drivers may truncate instead of round after a pass, and the error grows with each
        // squaring, so the truncated chain is accepted too. Alpha 0 is excluded, or black would
        // pass where the background has to stay.
        auto truncated = [&](int i, int j, Rgb got) {
            const double a = tileTexel(i, j).a;
            return a != 0 && near(got, contrast({a, a, a}, kBackground, blendSquare, &floorTo8));
        };
        check(std::string("kind 9 contrast alpha, ") + (blendSquare ? "with" : "without") + " blend square", 10,
              120, kTile, kTile, expected, truncated);
    }
}

TEST_F(XvfbDrawTest, SharedTransparentTileStillShowsInTheAlphaViews)
{
    // One transparent colour: the upload shares the context's cached
    // transparent texture, marked to be skipped by the stages that blend by
    // alpha (where it would not show anyway); the alpha views still draw it.
    struct Case {
        const char* name;
        // Returns whether the stage could begin. The ASSERT macros need a function returning void,
        // so the result is handed out and checked after the frame.
        std::function<bool(GPUWidget&, const Quad&, cTexture&)> draw;
        Rgb expected;
    };
    const Case cases[] = {
        {"transparent tile: kind 3 draws it black",
         [](GPUWidget& w, const Quad& q, cTexture& t) {
             if (!w.BeginAlphaGray())
                 return false;
             w.DrawAlphaGrayTile(q.c, q.origin, kTile, kTile, t);
             w.EndAlphaGray();
             return true;
         },
         Rgb{0, 0, 0}},
        {"transparent tile: kind 4 draws it black",
         [](GPUWidget& w, const Quad& q, cTexture& t) {
             if (!w.BeginAlphaLevels())
                 return false;
             w.DrawAlphaLevelsTile(q.c, q.origin, kTile, kTile, t);
             w.EndAlphaLevels();
             return true;
         },
         Rgb{0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Zero fails the EXPECT_LT below, so a callback that never ran is noticed as well.
        int state = 0;
        bool begun = false;
        frame([&](GPUWidget& w) {
            cTexture tile;
            upload(tile, A8R8G8B8, kTile, kTile, 1, [](std::uint8_t* p, int, int) { argbTexel(p, {90, 90, 90, 0}); },
                   1);
            // Read here because the tile is gone once the callback returns. A negative state is
            // how the shared, skippable texture shows.
            state = tile.State();
            begun = c.draw(w, quadAt(100, 100), tile);
        });
        EXPECT_LT(state, 0) << c.name;
        EXPECT_TRUE(begun) << c.name;
        check(c.name, 100, 100, kTile, kTile, [&](int, int) { return c.expected; });
    }
}

// ---- primitives -------------------------------------------------------------------------------------

Rgb rgbOf(const QColor& c)
{
    return {double(c.red()), double(c.green()), double(c.blue())};
}

TEST_F(XvfbDrawTest, PointsLandOnTheirPixels)
{
    // Includes two opposite corners of the frame, where an offset of one pixel would push the
    // point out of sight.
    const sPointF points[] = {{5, 7}, {100, 31}, {255, 255}, {0, 0}};
    const QColor colour(20, 220, 90);
    frame([&](GPUWidget& w) { w.DrawPoints(points, 4, colour); });
    for (const sPointF& p : points)
        check("points at (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")", int(p.x),
              int(p.y), 1, 1, [&](int, int) { return rgbOf(colour); });
}

TEST_F(XvfbDrawTest, SolidAndStippledLinesLandOnTheirPixels)
{
    struct Case {
        const char* name;
        int stipple;
        int on;  // pixels on, then as many off; 0 = solid
    };
    // The low 16 bits are the stipple pattern, lowest bit first, and the bits above are the repeat
    // factor. 0x00FF gives 8 pixels on and 8 off; factor 2 doubles both to 16.
    const Case cases[] = {
        {"lines solid", 0xFFFF, 0},
        {"lines solid whatever the factor", (5 << 16) | 0xFFFF, 0},
        {"lines stipple 0x00FF factor 1", 0x00FF, 8},
        {"lines stipple 0x00FF factor 2", (2 << 16) | 0x00FF, 16},
        {"lines stipple 0x0F0F factor 0 means 1", 0x0F0F, 4},
    };
    const QColor colour(240, 240, 20);
    for (const Case& c : cases) {
        // The end point is exclusive: 40 to 104 lights pixels 40..103, and the ring checked around
        // the line requires pixel 104 to stay background.
        const sPointF horizontal[] = {{40, 50}, {104, 50}};
        const sPointF vertical[] = {{20, 60}, {20, 124}};
        frame([&](GPUWidget& w) {
            w.DrawLines(horizontal, 2, false, colour, c.stipple, 1.0f);
            w.DrawLines(vertical, 2, true, colour, c.stipple, 1.0f);
        });
        auto expected = [&](int along) {
            // With on = 8, pixels 0..7 are lit, 8..15 dark, 16..23 lit again. The test for 0 comes
            // first, so a solid line never divides by zero.
            const bool lit = c.on == 0 || (along / c.on) % 2 == 0;
            return lit ? rgbOf(colour) : kBackground;
        };
        check(std::string(c.name) + ", horizontal", 40, 50, 64, 1, [&](int i, int) { return expected(i); });
        check(std::string(c.name) + ", vertical", 20, 60, 1, 64, [&](int, int j) { return expected(j); });
    }
    const sPointF line[] = {{40, 50}, {104, 50}};
    // Factor 7 with an empty pattern: the factor alone must not light anything.
    frame([&](GPUWidget& w) { w.DrawLines(line, 2, false, colour, 0x70000, 1.0f); });
    check("lines stipple 0 draws nothing", 40, 50, 64, 1, [](int, int) { return kBackground; });
}

TEST_F(XvfbDrawTest, PatternLinesTakeThePatternAndMoveWithTheTick)
{
    struct Case {
        const char* name;
        std::uint64_t tick;
        int shift; // texels
        QColor colour;
    };
    // The pattern moves its full 16 texels in 10000 ticks, so 5000 shifts it by 8 and 10000 looks
    // like 0 again.
    const Case cases[] = {
        {"pattern lines tick 0", 0, 0, Qt::white},
        {"pattern lines tick 5000", 5000, kTile / 2, Qt::white},
        {"pattern lines tick 10000", 10000, 0, Qt::white},
        {"pattern lines tick 0, coloured", 0, 0, QColor(128, 64, 255)},
    };
    for (const Case& c : cases) {
        const sPointF points[] = {{32, 70}, {96, 70}};
        frame([&](GPUWidget& w) {
            cTexture pattern;
            makePattern(pattern);
            w.SetAnimationTick(c.tick);
            w.DrawPatternLines(points, 2, false, pattern, c.colour);
            // The widget is shared, so the tick goes back to 0 for the frames that follow.
            w.SetAnimationTick(0);
        });
        // Pure black and pure white leave the pattern as it is; any other colour multiplies it, so
        // red 128 turns a texel's 250 into 125.5.
        const bool plain = (c.colour.red() == c.colour.green() && c.colour.green() == c.colour.blue()
                            && (c.colour.red() == 0 || c.colour.red() == 255));
        // The line's t sits exactly on the edge between two pattern rows; either
        // may be taken.
        auto expected = [&](int i, int row) {
            const int x = 32 + i;
            // Moving right by `shift` means sampling further left: pixel 32 with shift 8 takes
            // column 24 % 16 = 8. Adding kTile before the second modulo keeps the index from going
            // negative.
            Rgb t = patternTexel(((x - c.shift) % kTile + kTile) % kTile, row % kTile).rgb();
            if (!plain)
                t = {t.r * c.colour.red() / 255, t.g * c.colour.green() / 255, t.b * c.colour.blue() / 255};
            return t;
        };
        // Rows 70 and 69 are pattern rows 6 and 5, whose greens are 98 and 85, too far apart for
        // the tolerance to cover both.
        check(
            c.name, 32, 70, 64, 1, [&](int i, int) { return expected(i, 70); },
            [&](int i, int, Rgb got) { return near(got, expected(i, 69)); });
    }
}

TEST_F(XvfbDrawTest, InvertedPointsAndLinesWithAndWithoutBlendSquare)
{
    for (bool blendSquare : {true, false}) {
        if (blendSquare && !(savedExtensions_ & GPUCaps::NV_blend_square))
            continue;
        caps_->extensions = blendSquare ? (savedExtensions_ | GPUCaps::NV_blend_square)
                                        : (savedExtensions_ & ~std::uint32_t(GPUCaps::NV_blend_square));
        const sPointF points[] = {{7, 9}, {77, 99}};
        const sPointF line[] = {{40, 140}, {90, 140}};
        // A second line over a patch whose red sits just below one half,
        // where the result depends on every one of the squaring passes.
        const sPointF overPatch[] = {{40, 150}, {90, 150}};
        // With blend square, red 127 doubles to 254 and the eight squarings bring it to 91 with
        // rounding but 88 with truncation, so the line shows 164 or 167. That gap exceeds
        // kTolerance, which is why the check below accepts both. Leaving out one squaring would
        // give 103.
        const Rgb patch{127, 64, 250};
        frame([&](GPUWidget& w) {
            w.DrawInvertedPoints(points, 2);
            w.DrawInvertedLines(line, 2, false, 0xFFFF, 1.0f);
            // The patch has to be drawn before the line over it, because the inversion works on
            // what the framebuffer already holds.
            w.FillQuad(quadAt(40, 150, 50, 1).c, QColor(int(patch.r), int(patch.g), int(patch.b)));
            w.DrawInvertedLines(overPatch, 2, true, 0xFFFF, 1.0f);
        });
        const Rgb want = contrast({255, 255, 255}, kBackground, blendSquare, &roundTo8);
        const std::string with = blendSquare ? "with" : "without";
        for (const sPointF& p : points)
            check("inverted point, " + with + " blend square", int(p.x), int(p.y), 1, 1,
                  [&](int, int) { return want; });
        check("inverted line, " + with + " blend square", 40, 140, 50, 1, [&](int, int) { return want; });
        check(
            "inverted line over a patch, " + with + " blend square", 40, 150, 50, 1,
            [&](int, int) { return contrast({255, 255, 255}, patch, blendSquare, &roundTo8); },
            [&](int, int, Rgb got) { return near(got, contrast({255, 255, 255}, patch, blendSquare, &floorTo8)); });
    }
}

TEST_F(XvfbDrawTest, FillQuadAndFanCoverTheirPixels)
{
    const Quad opaque = quadAt(100, 180, 40, 20);
    const Quad half = quadAt(150, 180, 30, 10);
    const sPointF centre{220, 60};
    // The fifth point repeats the first to close the fan; without it the left quarter of the
    // square would stay background.
    const sPointF ring[] = {{200, 40}, {240, 40}, {240, 80}, {200, 80}, {200, 40}};
    const QColor solid(10, 200, 250);
    const QColor translucent(255, 0, 128, 128);
    frame([&](GPUWidget& w) {
        w.FillQuad(opaque.c, solid);
        w.FillQuad(half.c, translucent);
        w.FillQuad(quadAt(2, 2, 10, 10).c, QColor(0, 0, 0, 0));
        w.FillFan(centre, ring, 5, translucent);
    });
    check("FillQuad opaque", 100, 180, 40, 20, [&](int, int) { return rgbOf(solid); });
    check("FillQuad alpha 128", 150, 180, 30, 10,
          [&](int, int) { return mix(rgbOf(translucent), kBackground, translucent.alphaF()); });
    check("FillQuad alpha 0 draws nothing", 2, 2, 10, 10, [](int, int) { return kBackground; });
    // Being translucent, the fan also shows pixels covered twice along the edges its triangles
    // share: green is about 50 after one blend and about 25 after two.
    check("FillFan alpha 128", 200, 40, 40, 40,
          [&](int, int) { return mix(rgbOf(translucent), kBackground, translucent.alphaF()); });
}

TEST_F(XvfbDrawTest, DepthMaskClipsFillsToItsRectanglesAndMaskedFills)
{
    ASSERT_GT(g_widget->Context()->Format().depthBits, 0) << "the widget's context has no depth buffer";
    const QColor colour(30, 160, 40);
    frame([&](GPUWidget& w) {
        w.BeginDepthMask(true, 1.0f);
        // Left, top, right, bottom, with the last two exclusive: columns 60..99 and rows 60..89.
        w.FillDepthRects({Ilvex::IRect(60, 60, 100, 90)});
        // A fill while the mask is built writes depth only: it widens the
        // mask and shows nothing.
        w.FillQuad(quadAt(120, 100, 40, 40).c, colour);
        w.EndDepthMask();
        w.FillQuad(quadAt(40, 40, 100, 100).c, colour);
        // Later tests draw on the same widget, and their pixels would be tested against this mask
        // if the depth test stayed on.
        w.DisableDepthTest();
    });
    auto inMask = [](int x, int y) {
        return (x >= 60 && x < 100 && y >= 60 && y < 90) || (x >= 120 && x < 160 && y >= 100 && y < 140);
    };
    auto inQuad = [](int x, int y) { return x >= 40 && x < 140 && y >= 40 && y < 140; };
    // What shows is the overlap of mask and quad: the first rectangle whole, and of the second
    // only columns 120..139. The area checked reaches past column 159, so it also proves that the
    // fill made while building the mask left no colour.
    check("depth mask: fill clipped to the mask", 30, 30, 140, 140, [&](int i, int j) {
        const int x = 30 + i, y = 30 + j;
        return inMask(x, y) && inQuad(x, y) ? rgbOf(colour) : kBackground;
    });
}

} // namespace
