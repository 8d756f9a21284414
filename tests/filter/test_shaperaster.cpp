// The shape rasterisers of the selection tools: the rectangle
// exactly; the ellipse without antialias against the pixel-centre test and
// with antialias against a 9 x 9 sample count, both computed here pixel by
// pixel in single precision as the rules are written; whole tiles inside an
// ellipse as the shared uniform tile; the cancel flag; the polygon and the
// freehand outline against cairo (no antialias, winding rule); feathering
// against cv::GaussianBlur with the outside of the image taken as 0.

#include "filter/tools/select/ShapeRaster.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "support/QtAppEnvironment.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Ilvex;
using DataStorage::DataChannel;

namespace {

// QPainter on a QImage: a QGuiApplication on the offscreen platform, as the
// tool always runs inside one.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");

::testing::Environment* const env =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QGuiApplication>("filter_shaperaster_test"));

struct Raster {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    uint8_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

DataChannel zeroChannel(int w, int h)
{
    return DataChannel(ISize(w, h), DataStorage::ChannelType_UInt8);
}

Raster read(const DataChannel& ch)
{
    Raster r;
    r.w = ch.width();
    r.h = ch.height();
    r.px.assign(size_t(r.w) * size_t(r.h), 0);
    DataStorage::getData(ch, IRect(0, 0, r.w, r.h), r.px.data(), unsigned(r.w));
    return r;
}

// The ellipse of a job rectangle as the tool defines it: centre and radii in
// single precision.
struct RefEllipse {
    float cx, cy, rx, ry;
    RefEllipse(double l, double t, double r, double b)
        : cx(float((l + r) * 0.5)), cy(float((t + b) * 0.5)), rx(float((r - l) * 0.5)), ry(float((b - t) * 0.5))
    {
    }
    static float d(float x, float y, float cx, float cy, float a, float b)
    {
        const float fx = (x - cx) / a;
        const float fy = (y - cy) / b;
        return fx * fx + fy * fy;
    }
    // Without antialias: 255 when the centre is inside.
    uint8_t plain(int x, int y) const { return d(float(x) + 0.5f, float(y) + 0.5f, cx, cy, rx, ry) <= 1.0f ? 255 : 0; }
    // With antialias, on a zero channel: the band rules and the 9 x 9 count.
    uint8_t smooth(int x, int y, int* countOut = nullptr) const
    {
        const float A = std::min({rx, ry, 0.71f});
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        if (d(px, py, cx, cy, rx + A, ry + A) > 1.0f)
            return 0;
        if (d(px, py, cx, cy, rx - A, ry - A) <= 1.0f) {
            if (countOut)
                *countOut = 81;
            return 255;
        }
        int n = 0;
        for (int j = 0; j < 9; ++j)
            for (int i = 0; i < 9; ++i) {
                const float o_i = float((2.0 * i + 1.0) / 18.0); // 1/18 + i/9
                const float o_j = float((2.0 * j + 1.0) / 18.0);
                n += d(float(x) + o_i, float(y) + o_j, cx, cy, rx, ry) <= 1.0f ? 1 : 0;
            }
        if (countOut)
            *countOut = n;
        return uint8_t(std::lround(n * 255.0 / 81.0));
    }
};

// Renders the ellipse and compares every pixel with the reference (0 outside
// the pixel bounds); returns the number of differing pixels.
int ellipseMismatches(int w, int h, double l, double t, double r, double b, bool antialias, IRect* boundsOut = nullptr)
{
    DataChannel ch = zeroChannel(w, h);
    const IRect bounds = RasterizeEllipse(ch, l, t, r, b, antialias, nullptr);
    if (boundsOut)
        *boundsOut = bounds;
    const IRect pb = ShapePixelBounds(l, t, r, b, w, h);
    const RefEllipse e(l, t, r, b);
    const Raster got = read(ch);
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t want = 0;
            if (pb.contains(IPoint(x, y)))
                want = antialias ? e.smooth(x, y) : e.plain(x, y);
            if (got.at(x, y) != want) {
                if (bad < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << int(got.at(x, y)) << " want "
                                  << int(want);
                ++bad;
            }
        }
    return bad;
}

} // namespace

// ---------------------------------------------------------------- bounds

TEST(ShapePixelBounds, TruncatesAndRoundsThenClips)
{
    EXPECT_EQ(ShapePixelBounds(10.0, 10.0, 30.0, 20.0, 100, 100), IRect(10, 10, 30, 20));
    EXPECT_EQ(ShapePixelBounds(10.9, 10.9, 30.4, 20.5, 100, 100), IRect(10, 10, 30, 21));
    // Toward zero: -3.7 gives -3, then clipped to 0.
    EXPECT_EQ(ShapePixelBounds(-3.7, -0.2, 10.4, 10.6, 100, 100), IRect(0, 0, 10, 11));
    EXPECT_EQ(ShapePixelBounds(90.0, 95.0, 130.0, 140.0, 100, 100), IRect(90, 95, 100, 100));
    EXPECT_TRUE(ShapePixelBounds(120.0, 10.0, 130.0, 20.0, 100, 100).isEmpty());
    EXPECT_TRUE(ShapePixelBounds(10.0, 10.0, 10.2, 20.0, 100, 100).isEmpty());
    // Far-away coordinates do not overflow.
    EXPECT_EQ(ShapePixelBounds(-1e300, -1e300, 1e300, 1e300, 100, 50), IRect(0, 0, 100, 50));
}

// ---------------------------------------------------------------- rectangle

TEST(RasterizeRectangle, ExactPixels)
{
    DataChannel ch = zeroChannel(100, 80);
    DataStorage::ProgressData progress;
    const IRect b = RasterizeRectangle(ch, 10.0, 10.0, 30.0, 20.0, &progress);
    EXPECT_EQ(b, IRect(10, 10, 30, 20));
    EXPECT_EQ(progress.total.load(), 1);
    EXPECT_EQ(progress.done.load(), 1);
    const Raster r = read(ch);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const bool in = x >= 10 && x <= 29 && y >= 10 && y <= 19;
            ASSERT_EQ(r.at(x, y), in ? 255 : 0) << x << ", " << y;
        }
}

TEST(RasterizeRectangle, WholeTilesUniformAndEmptyShape)
{
    DataChannel ch = zeroChannel(300, 200);
    EXPECT_EQ(RasterizeRectangle(ch, 0.0, 0.0, 128.0, 64.0, nullptr), IRect(0, 0, 128, 64));
    for (int slot : {0, 1}) {
        ASSERT_TRUE(ch.isTileUniform(slot));
        uint8_t v = 0;
        ch.tileValue(slot, &v);
        EXPECT_EQ(v, 255);
    }
    // Outside the image: nothing, one progress step.
    DataChannel other = zeroChannel(50, 50);
    DataStorage::ProgressData progress;
    EXPECT_TRUE(RasterizeRectangle(other, 60.0, 10.0, 90.0, 20.0, &progress).isEmpty());
    EXPECT_EQ(progress.done.load(), 1);
    uint8_t v = 1;
    EXPECT_TRUE(other.isUniform(&v));
    EXPECT_EQ(v, 0);
}

// ---------------------------------------------------------------- ellipse

TEST(RasterizeEllipse, PlainSmallAgainstCentreTest)
{
    IRect b;
    EXPECT_EQ(ellipseMismatches(20, 20, 0, 0, 10, 10, false, &b), 0);
    EXPECT_EQ(b, IRect(0, 0, 10, 10));
    // The same pixels as the test in double precision (there are no ties
    // for this circle: half-integer squares never sum to 25).
    DataChannel ch = zeroChannel(20, 20);
    RasterizeEllipse(ch, 0, 0, 10, 10, false, nullptr);
    const Raster r = read(ch);
    int inside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const double fx = (x + 0.5 - 5.0) / 5.0, fy = (y + 0.5 - 5.0) / 5.0;
            const bool in = fx * fx + fy * fy <= 1.0;
            inside += in;
            ASSERT_EQ(r.at(x, y), in ? 255 : 0) << x << ", " << y;
        }
    EXPECT_EQ(inside, 80);
}

TEST(RasterizeEllipse, PlainOthers)
{
    EXPECT_EQ(ellipseMismatches(128, 100, 3.3, 7.1, 57.9, 30.4, false), 0);
    EXPECT_EQ(ellipseMismatches(128, 100, -20.0, 5.0, 150.0, 90.0, false), 0); // clipped by the image
    EXPECT_EQ(ellipseMismatches(128, 100, 10.0, 10.0, 11.2, 95.0, false), 0); // thin
    EXPECT_EQ(ellipseMismatches(300, 260, 2.7, 1.4, 297.6, 251.8, false), 0); // several tiles
    EXPECT_EQ(ellipseMismatches(700, 40, 0.3, 10.0, 699.5, 13.3, false), 0);  // wide and flat
}

TEST(RasterizeEllipse, AntialiasSmallAgainstSampleCount)
{
    IRect b;
    EXPECT_EQ(ellipseMismatches(20, 20, 0, 0, 10, 10, true, &b), 0);
    EXPECT_EQ(b, IRect(0, 0, 10, 10));
    DataChannel ch = zeroChannel(20, 20);
    RasterizeEllipse(ch, 0, 0, 10, 10, true, nullptr);
    const Raster r = read(ch);
    int edge = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int v = r.at(x, y);
            // A multiple of 255/81, rounded.
            bool multiple = false;
            for (int k = 0; k <= 81 && !multiple; ++k)
                multiple = v == int(std::lround(k * 255.0 / 81.0));
            EXPECT_TRUE(multiple) << x << ", " << y << ": " << v;
            edge += v > 0 && v < 255;
            // Centres inside the inner ellipse (radius 5 - 0.71) are 255.
            const double dx = x + 0.5 - 5.0, dy = y + 0.5 - 5.0;
            if (dx * dx + dy * dy <= (5.0 - 0.71) * (5.0 - 0.71)) {
                EXPECT_EQ(v, 255) << x << ", " << y;
            }
            if (dx * dx + dy * dy > (5.0 + 0.71) * (5.0 + 0.71)) {
                EXPECT_EQ(v, 0) << x << ", " << y;
            }
        }
    EXPECT_GT(edge, 20);
}

TEST(RasterizeEllipse, AntialiasOthers)
{
    EXPECT_EQ(ellipseMismatches(128, 100, 3.3, 7.1, 57.9, 30.4, true), 0);
    EXPECT_EQ(ellipseMismatches(128, 100, -20.0, 5.0, 150.0, 90.0, true), 0);
    EXPECT_EQ(ellipseMismatches(128, 100, 10.0, 10.0, 11.2, 95.0, true), 0);
    EXPECT_EQ(ellipseMismatches(128, 100, 40.0, 40.0, 40.9, 40.8, true), 0); // below the band width
    EXPECT_EQ(ellipseMismatches(300, 260, 2.7, 1.4, 297.6, 251.8, true), 0);
    EXPECT_EQ(ellipseMismatches(700, 40, 0.3, 10.0, 699.5, 13.3, true), 0);
    EXPECT_EQ(ellipseMismatches(1100, 1000, 1.5, 2.5, 1099.25, 990.75, true), 0);
}

// Large radii: the rows near the top and bottom, where the edge runs nearly
// level and many pixels lie close to it, decide as the per-pixel test does.
TEST(RasterizeEllipse, LargeMatchesPerPixelTest)
{
    EXPECT_EQ(ellipseMismatches(4000, 2000, 0.25, 0.5, 3999.75, 1999.5, false), 0);
    EXPECT_EQ(ellipseMismatches(4000, 2000, 0.25, 0.5, 3999.75, 1999.5, true), 0);
}

TEST(RasterizeEllipse, WholeTileBecomesUniform)
{
    for (bool aa : {false, true}) {
        DataChannel ch = zeroChannel(512, 512);
        ASSERT_EQ(RasterizeEllipse(ch, -100, -100, 300, 300, aa, nullptr), IRect(0, 0, 300, 300)) << aa;
        const int inner = 1 * ch.tilesX() + 1; // pixels 64 .. 127
        ASSERT_TRUE(ch.isTileUniform(inner)) << aa;
        uint8_t v = 0;
        ch.tileValue(inner, &v);
        EXPECT_EQ(v, 255) << aa;
        // The zero tile far outside stays the shared zero tile.
        const int far = 7 * ch.tilesX() + 7;
        const DataChannel zero = zeroChannel(512, 512);
        EXPECT_EQ(ch.tileAt(far), zero.tileAt(far)) << aa;
        // A tile on the edge of the ellipse holds data.
        EXPECT_FALSE(ch.isTileUniform(3 * ch.tilesX() + 3)) << aa;
    }
}

TEST(RasterizeEllipse, ProgressCountsTiles)
{
    for (bool aa : {false, true}) {
        DataChannel ch = zeroChannel(300, 200);
        DataStorage::ProgressData progress;
        // Bounds (10, 5, 250, 190): tile columns 0 .. 3, rows 0 .. 2.
        RasterizeEllipse(ch, 10.0, 5.0, 250.0, 190.0, aa, &progress);
        if (aa) {
            EXPECT_EQ(progress.total.load(), 12);
            EXPECT_EQ(progress.done.load(), 12);
        } else {
            EXPECT_EQ(progress.stageDepth(), 0); // the pushed stage was closed
        }
        DataChannel empty = zeroChannel(40, 40);
        DataStorage::ProgressData p2;
        EXPECT_TRUE(RasterizeEllipse(empty, 50, 50, 90, 90, aa, &p2).isEmpty());
        EXPECT_EQ(p2.total.load(), 1);
        EXPECT_EQ(p2.done.load(), 1);
    }
}

TEST(RasterizeEllipse, CancelStops)
{
    for (bool aa : {false, true}) {
        DataChannel ch = zeroChannel(1024, 1024);
        DataStorage::ProgressData progress;
        progress.cancel.store(true);
        EXPECT_TRUE(RasterizeEllipse(ch, 0, 0, 1024, 1024, aa, &progress).isEmpty()) << aa;
        // Without antialias at most the first tile was done; with antialias
        // the walk ends before the first.
        const Raster r = read(ch);
        int set = 0;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                if (r.at(x, y)) {
                    ++set;
                    EXPECT_TRUE(x < 64 && y < 64) << aa;
                }
        if (aa) {
            EXPECT_EQ(set, 0);
        }
    }
}

// ---------------------------------------------------------------- outline

namespace {

// cairo's rendering of the closed outline: A8, no antialias, winding rule.
Raster cairoOutline(int w, int h, const std::vector<DPoint>& pts, cairo_antialias_t aa = CAIRO_ANTIALIAS_NONE)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, aa);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i)
        cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_surface_flush(s);
    Raster r;
    r.w = w;
    r.h = h;
    r.px.resize(size_t(w) * size_t(h));
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r.px[size_t(y) * w + x] = data[size_t(y) * stride + x];
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return r;
}

struct OutlineResult {
    IRect bounds;
    int mismatches = 0;
    int boundaryPixels = 0; // pixels set in either rendering next to a pixel not set
    int filled = 0;
};

std::vector<DPoint> closed(std::vector<DPoint> p)
{
    if (!(p.back() == p.front()))
        p.push_back(p.front());
    return p;
}

OutlineResult compareOutline(int w, int h, const std::vector<DPoint>& points)
{
    DataChannel ch = zeroChannel(w, h);
    OutlineResult res;
    res.bounds = RasterizeOutline(ch, points, false);
    const Raster got = read(ch);
    const Raster want = cairoOutline(w, h, points);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int g = got.at(x, y), c = want.at(x, y);
            EXPECT_TRUE(g == 0 || g == 255) << x << ", " << y << ": " << g;
            res.filled += g != 0;
            if (g != c) {
                ++res.mismatches;
                // Only on the boundary: some pixel within 2 of it in
                // cairo's rendering holds the value we wrote (2, not 1:
                // the jagged freehand outline has spikes one pixel wide).
                bool near = false;
                for (int dy = -2; dy <= 2 && !near; ++dy)
                    for (int dx = -2; dx <= 2 && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < w && ny < h && want.at(nx, ny) == g;
                    }
                EXPECT_TRUE(near) << "mismatch off the boundary at " << x << ", " << y;
            }
            if (c) {
                bool edge = false;
                for (int k = 0; k < 4 && !edge; ++k) {
                    const int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
                    edge = nx < 0 || ny < 0 || nx >= w || ny >= h || !want.at(nx, ny);
                }
                res.boundaryPixels += edge;
            }
        }
    return res;
}

// QPainter's aliased fill and cairo's both take pixel centres, but QPainter
// rounds the edges to its fixed-point grid with a bias of its own, so it
// leaves out a few more pixels along rising edges (measured: 2 to 4 % of
// cairo's boundary pixels for the polygons, 8 % for the 600-point freehand
// outline, whose many short edges cross more rows). A mismatch is allowed
// on at most this share of cairo's boundary pixels, and only within 2
// pixels of a pixel of cairo's that holds our value.
constexpr double kBoundaryShare = 0.10;

} // namespace

TEST(RasterizeOutline, PolygonAgainstCairo)
{
    const std::vector<DPoint> poly = closed({{12.3, 8.7}, {180.6, 20.2}, {150.1, 140.9}, {90.4, 60.3}, {20.7, 120.2}});
    const OutlineResult r = compareOutline(200, 160, poly);
    // Box of the points: x 12.3 .. 180.6 (+ one ulp), y 8.7 .. 140.9.
    EXPECT_EQ(r.bounds, IRect(11, 7, 183, 143));
    EXPECT_GT(r.filled, 5000);
    EXPECT_LE(r.mismatches, int(kBoundaryShare * r.boundaryPixels)) << r.mismatches << " of " << r.boundaryPixels;
}

TEST(RasterizeOutline, PolygonLeftOfImage)
{
    const std::vector<DPoint> poly = closed({{-40.2, 10.3}, {60.7, 15.1}, {70.3, 80.6}, {-30.9, 70.4}});
    const OutlineResult r = compareOutline(100, 100, poly);
    EXPECT_EQ(r.bounds.left, 0);
    EXPECT_EQ(r.bounds, IRect(0, 9, 73, 83));
    EXPECT_GT(r.filled, 3000);
    EXPECT_LE(r.mismatches, int(kBoundaryShare * r.boundaryPixels)) << r.mismatches << " of " << r.boundaryPixels;
}

TEST(RasterizeOutline, SelfIntersectingWinding)
{
    // A pentagram: with the winding rule its centre is filled too.
    std::vector<DPoint> star;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4.0 * M_PI / 5.0;
        star.push_back({100.3 + 80.0 * std::cos(a), 100.7 + 80.0 * std::sin(a)});
    }
    const std::vector<DPoint> poly = closed(star);
    const OutlineResult r = compareOutline(200, 200, poly);
    EXPECT_LE(r.mismatches, int(kBoundaryShare * r.boundaryPixels)) << r.mismatches << " of " << r.boundaryPixels;
    DataChannel ch = zeroChannel(200, 200);
    RasterizeOutline(ch, poly, false);
    EXPECT_EQ(read(ch).at(100, 100), 255);
    // A bow tie crossing itself.
    const OutlineResult bow = compareOutline(120, 90, closed({{5.2, 5.4}, {110.6, 80.3}, {110.1, 6.2}, {6.3, 82.8}}));
    EXPECT_LE(bow.mismatches, int(kBoundaryShare * bow.boundaryPixels)) << bow.mismatches;
}

TEST(RasterizeOutline, FreehandAgainstCairo)
{
    std::vector<DPoint> pts;
    uint32_t seed = 12345;
    auto rnd = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 600; ++i) {
        const double a = 2.0 * M_PI * i / 600.0;
        const double rad = 90.0 + 25.0 * std::sin(5.0 * a) + 4.0 * (rnd() - 0.5);
        pts.push_back({150.0 + rad * std::cos(a), 130.0 + 1.1 * rad * std::sin(a)});
    }
    const OutlineResult r = compareOutline(300, 280, closed(pts));
    EXPECT_GT(r.filled, 20000);
    EXPECT_LE(r.mismatches, int(kBoundaryShare * r.boundaryPixels)) << r.mismatches << " of " << r.boundaryPixels;
}

TEST(RasterizeOutline, AntialiasNearCairoAndOutside)
{
    const std::vector<DPoint> poly = closed({{12.3, 8.7}, {180.6, 20.2}, {150.1, 140.9}, {90.4, 60.3}, {20.7, 120.2}});
    DataChannel ch = zeroChannel(200, 160);
    RasterizeOutline(ch, poly, true);
    const Raster got = read(ch);
    const Raster want = cairoOutline(200, 160, poly, CAIRO_ANTIALIAS_DEFAULT);
    double sum = 0;
    int gray = 0;
    for (size_t i = 0; i < got.px.size(); ++i) {
        sum += std::abs(int(got.px[i]) - int(want.px[i]));
        gray += got.px[i] > 0 && got.px[i] < 255;
    }
    EXPECT_GT(gray, 100);
    EXPECT_LT(sum / double(got.px.size()), 1.0);
    // Entirely outside: nothing.
    DataChannel other = zeroChannel(50, 50);
    EXPECT_TRUE(RasterizeOutline(other, closed({{60, 60}, {90, 60}, {90, 90}}), false).isEmpty());
    EXPECT_TRUE(RasterizeOutline(other, {}, false).isEmpty());
}

// ---------------------------------------------------------------- feather

namespace {

// The rectangle blurred by OpenCV with a kernel of radius 4 sigma and zero
// outside the image; the largest difference from ours over the image.
int featherDifference(int w, int h, double l, double t, double r, double b, int feather, IRect* grownOut,
                      double* meanOut = nullptr)
{
    DataChannel ch = zeroChannel(w, h);
    const IRect bounds = RasterizeRectangle(ch, l, t, r, b, nullptr);
    *grownOut = FeatherShape(ch, bounds, feather, nullptr);
    const Raster got = read(ch);

    cv::Mat src(h, w, CV_8U, cv::Scalar(0));
    src(cv::Rect(bounds.left, bounds.top, bounds.width(), bounds.height())).setTo(255);
    cv::Mat ref;
    const int k = 2 * int(std::ceil(4.0 * feather)) + 1;
    cv::GaussianBlur(src, ref, cv::Size(k, k), feather, feather, cv::BORDER_CONSTANT);
    int worst = 0;
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = std::abs(int(got.at(x, y)) - int(ref.at<uint8_t>(y, x)));
            worst = std::max(worst, d);
            sum += d;
        }
    std::printf("feather %d: largest difference %d, mean %.4f\n", feather, worst, sum / (double(w) * h));
    if (meanOut)
        *meanOut = sum / (double(w) * h);
    return worst;
}

// The three extended boxes approximate the Gaussian: the largest difference
// allowed (of 255), also where the blur meets the image edge (measured: 4
// for sigma 4 to 12), and the largest mean difference over the image
// (measured: 0.07 to 0.18).
constexpr int kFeatherTolerance = 4;
constexpr double kFeatherMeanTolerance = 0.25;

} // namespace

TEST(FeatherShape, InsideTheImage)
{
    IRect grown;
    double mean = 0;
    EXPECT_LE(featherDifference(400, 400, 100, 100, 200, 200, 10, &grown, &mean), kFeatherTolerance);
    EXPECT_LE(mean, kFeatherMeanTolerance);
    EXPECT_EQ(grown, IRect(70, 70, 230, 230));
    EXPECT_LE(featherDifference(300, 300, 120, 90, 131, 220, 4, &grown, &mean), kFeatherTolerance);
    EXPECT_LE(mean, kFeatherMeanTolerance);
}

TEST(FeatherShape, AtTheImageEdgeOutsideIsZero)
{
    IRect grown;
    double mean = 0;
    EXPECT_LE(featherDifference(300, 260, 0, 50, 60, 150, 10, &grown, &mean), kFeatherTolerance);
    EXPECT_LE(mean, kFeatherMeanTolerance);
    EXPECT_EQ(grown, IRect(0, 20, 90, 180));
    EXPECT_LE(featherDifference(300, 260, 250, 200, 300, 260, 12, &grown, &mean), kFeatherTolerance);
    EXPECT_LE(mean, kFeatherMeanTolerance);
    EXPECT_EQ(grown, IRect(214, 164, 300, 260));
    // Everything at the edge: the corner pixel is about a quarter (the
    // outside counts as 0), not full as an edge-replicating blur would give.
    DataChannel ch = zeroChannel(200, 200);
    const IRect b = RasterizeRectangle(ch, 0, 0, 100, 100, nullptr);
    FeatherShape(ch, b, 8, nullptr);
    const Raster r = read(ch);
    EXPECT_NEAR(r.at(0, 0), 64, 6);
    EXPECT_NEAR(r.at(50, 0), 128, 6);
}

TEST(FeatherShape, NothingToDo)
{
    DataChannel ch = zeroChannel(100, 100);
    const IRect b = RasterizeRectangle(ch, 10, 10, 20, 20, nullptr);
    EXPECT_EQ(FeatherShape(ch, b, 0, nullptr), b);
    EXPECT_EQ(FeatherShape(ch, IRect(), 5, nullptr), IRect());
    const Raster r = read(ch);
    EXPECT_EQ(r.at(10, 10), 255);
    EXPECT_EQ(r.at(9, 10), 0);
    // With a progress record: the blur reports to it.
    DataStorage::ProgressData progress;
    EXPECT_EQ(FeatherShape(ch, b, 3, &progress), IRect(1, 1, 29, 29));
}
