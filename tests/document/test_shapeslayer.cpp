// The shape layer: its stroke margin, the raster's size and placement, the
// bounds update, the transform and the conversion to the document, and its
// fill and stroke coverage against cairo drawing the same outline.

#include "ShapeTestSupport.h"

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/model/DocumentData.h"
#include "document/shapes/VectorRender.h"
#include "datastorage/base/Transform2D.h"

#include "cmm/LcmsProfiles.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <QColor>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

using namespace ShapeTest;
using DataStorage::PixelPlane;

StrokeData pen(int width, int join = Qt::MiterJoin, int cap = Qt::FlatCap, int style = Qt::SolidLine)
{
    StrokeData s;
    s.Mode = 1;
    s.Width = width;
    s.JoinStyle = join;
    s.CapStyle = cap;
    s.Style = style;
    return s;
}

FillData noFill()
{
    FillData f;
    f.Mode = 0;
    return f;
}

TEST(ShapeStroke, MarginTable)
{
    struct Case {
        int mode, width, join, cap;
        float margin;
    } cases[] = {
        {1, 10, Qt::MiterJoin, Qt::FlatCap, 20.0f},   {1, 10, Qt::BevelJoin, Qt::FlatCap, 5.0f},
        {1, 10, Qt::RoundJoin, Qt::SquareCap, 5.0f},  {1, 1, Qt::RoundJoin, Qt::RoundCap, 1.0f},
        {1, 1, Qt::MiterJoin, Qt::FlatCap, 2.0f},     {1, 3, Qt::BevelJoin, Qt::FlatCap, 1.5f},
        {0, 10, Qt::MiterJoin, Qt::FlatCap, 0.0f},    {1, 0, Qt::MiterJoin, Qt::FlatCap, 0.0f},
        {2, -4, Qt::RoundJoin, Qt::FlatCap, 0.0f},    {2, 7, Qt::SvgMiterJoin, Qt::FlatCap, 14.0f},
    };
    for (const Case& c : cases) {
        StrokeData s = pen(c.width, c.join, c.cap);
        s.Mode = c.mode;
        EXPECT_EQ(StrokeMargin(s), c.margin) << "mode " << c.mode << " width " << c.width << " join " << c.join;
    }
}

// cairo's own extents of the stroke never leave the path box grown by the
// margin, and for a miter star they come close to it.
TEST(ShapeStroke, CairoStrokeExtentsStayInsideTheMargin)
{
    Ctx ctx;
    struct Case {
        VPath::shared_ptr_t path;
        int width, join, cap;
    } cases[] = {
        {star(50, 50, 40), 10, Qt::MiterJoin, Qt::FlatCap},
        {star(50, 50, 40), 10, Qt::BevelJoin, Qt::RoundCap},
        {star(50, 50, 40), 6, Qt::RoundJoin, Qt::SquareCap},
        {rectPath(0, 0, 30, 20), 8, Qt::MiterJoin, Qt::FlatCap},
        {polygon({{0, 0}, {40, 10}, {0, 20}}, true, false), 8, Qt::RoundJoin, Qt::RoundCap},
        {polygon({{0, 0}, {40, 0}}, true, false), 4, Qt::BevelJoin, Qt::FlatCap},
    };
    for (const Case& c : cases) {
        const VPaths::shared_ptr_t set = pathSet({c.path});
        const DRect b = set->boundingRect(ctx);
        const StrokeData s = pen(c.width, c.join, c.cap);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* cr = cairo_create(surface);
        cairoPath(cr, set->painterPath(ctx));
        cairoPen(cr, s);
        double x1, y1, x2, y2;
        cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        const double m = StrokeMargin(s);
        SCOPED_TRACE(testing::Message() << "width " << c.width << " join " << c.join << " cap " << c.cap);
        // cairo reports its extents in 24.8 fixed point.
        const double e = 1.0 / 256;
        EXPECT_GE(x1, b.left - m - e);
        EXPECT_GE(y1, b.top - m - e);
        EXPECT_LE(x2, b.right + m + e);
        EXPECT_LE(y2, b.bottom + m + e);
    }
}

// The coverage of fill and stroke against cairo: the same outline, fill
// rule, pen (width, caps, joins, miter, dashes) and opacities. cairo
// samples 15 rows per pixel, so sloped edges differ by up to 1/15 in single
// pixels; the total coverage must agree within 2/255 per covered pixel, and
// axis-aligned edges pixel by pixel within 2/255.
TEST(ShapeRender, CoverageMatchesCairo)
{
    struct Case {
        const char* name;
        int shape; // 0 star, 1 even-odd star, 2 circle, 3 rectangle, 4 open polyline
        int fillMode, fillOpacity;
        StrokeData stroke;
        float angle;
        double scaleX;
        DPoint position;
        bool axisAligned;
        int outliers; // pixels allowed beyond 1/15: sharp tips and crossings, dash ends on curves
    };
    StrokeData dashed = pen(6, Qt::BevelJoin, Qt::FlatCap, Qt::CustomDashLine);
    dashed.DashPattern = {3.0f, 2.0f, 1.0f, 2.0f};
    StrokeData dots = pen(4, Qt::RoundJoin, Qt::RoundCap, Qt::CustomDashLine);
    dots.DashPattern = {0.5f, 2.0f};
    StrokeData faint = pen(5, Qt::RoundJoin, Qt::SquareCap);
    faint.Opacity = 40;
    StrokeData off;
    const Case cases[] = {
        {"winding star fill", 0, 1, 100, off, 0, 1, {20, 30}, false, 8},
        {"even-odd star fill", 1, 1, 100, off, 0, 1, {20.5, 30.25}, false, 8},
        {"circle fill at 60%", 2, 1, 60, off, 0, 1, {7.3, 2.9}, false, 0},
        {"rectangle miter", 3, 1, 100, pen(8, Qt::MiterJoin), 0, 1, {12, 9}, true, 0},
        {"rectangle bevel", 3, 0, 100, pen(8, Qt::BevelJoin), 0, 1, {12, 9}, false, 0},
        {"rectangle round join", 3, 0, 100, pen(8, Qt::RoundJoin), 0, 1, {12.5, 9.5}, false, 8},
        {"star miter within the limit", 0, 0, 100, pen(6, Qt::MiterJoin), 0, 1, {20, 20}, false, 20},
        {"open line flat caps", 4, 0, 100, pen(10, Qt::MiterJoin, Qt::FlatCap), 0, 1, {15, 15}, true, 0},
        {"open line square caps", 4, 0, 100, pen(10, Qt::MiterJoin, Qt::SquareCap), 0, 1, {15, 15}, true, 0},
        {"open line round caps", 4, 0, 100, pen(10, Qt::MiterJoin, Qt::RoundCap), 0, 1, {15, 15}, false, 0},
        {"dashes on a circle", 2, 0, 100, dashed, 0, 1, {5, 5}, false, -1},
        {"round dots on a rectangle", 3, 0, 100, dots, 0, 1, {5, 5}, false, -1},
        {"qt dash line", 4, 0, 100, pen(3, Qt::MiterJoin, Qt::FlatCap, Qt::DashLine), 0, 1, {4, 4}, false, 4},
        {"fill and faint stroke", 2, 1, 100, faint, 0, 1, {9, 9}, false, 40},
        {"rotated scaled star with stroke", 0, 1, 80, pen(4, Qt::RoundJoin), 30, 1.5, {40.4, 10.6}, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VPath::shared_ptr_t path;
        switch (c.shape) {
        case 0: path = star(60, 60, 50); break;
        case 1: path = star(60, 60, 50, false); break;
        case 2: path = circle(50, 50, 45); break;
        case 3: path = rectPath(0, 0, 90, 50); break;
        default: path = polygon({{0, 0}, {80, 0}, {80, 40}}, true, false); break;
        }
        FillData fill;
        fill.Mode = c.fillMode;
        fill.Params.Opacity = c.fillOpacity;
        fill.Color = DataStorage::ColorExchange(QColor(200, 30, 60));
        Shape s;
        s.build(pathSet({path}), fill, c.stroke, c.position);
        s.data().params.angle = c.angle;
        s.data().params.scaleX = c.scaleX;
        s.data().Render(&s.canvas, s.ctx, nullptr);
        const PixelPlane& plane = s.data().rendered;
        ASSERT_GT(plane.width(), 0);
        const std::vector<std::uint8_t> ours = alpha8(plane);
        // cairo draws on a larger surface: nothing may reach past the raster.
        const int pad = 8, w = plane.width(), h = plane.height();
        const std::vector<std::uint8_t> wide = cairoCoverage(s, w + pad, h + pad);
        std::vector<std::uint8_t> theirs(size_t(w) * size_t(h));
        int beyond = 0;
        for (int y = 0; y < h + pad; ++y)
            for (int x = 0; x < w + pad; ++x) {
                const std::uint8_t v = wide[size_t(y) * size_t(w + pad) + size_t(x)];
                if (x < w && y < h)
                    theirs[size_t(y) * size_t(w) + size_t(x)] = v;
                else
                    beyond += v != 0;
            }
        EXPECT_EQ(beyond, 0) << "coverage beyond the raster's right or bottom edge";
        int worst = 0, over = 0;
        double sumOurs = 0, sumTheirs = 0;
        size_t covered = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            if (ours[i] == 0 && theirs[i] == 0)
                continue;
            ++covered;
            sumOurs += ours[i];
            sumTheirs += theirs[i];
            const int diff = std::abs(int(ours[i]) - int(theirs[i]));
            worst = std::max(worst, diff);
            over += diff > 18;
        }
        ASSERT_GT(covered, size_t(100));
        EXPECT_LE(std::fabs(sumOurs - sumTheirs) / double(covered), 2.0) << "total coverage";
        // Dash ends on curves land where each rasteriser's flattening puts
        // them; only the total is compared there.
        if (c.outliers >= 0)
            EXPECT_LE(over, c.outliers) << "pixels beyond 1/15 (worst " << worst << ")";
        if (c.axisAligned)
            EXPECT_LE(worst, 2) << "axis-aligned edges pixel by pixel";
    }
}

// A one-pixel pen is drawn by QPainter's thin-line stroker, whose edges are
// not area coverage; its ink still matches the outline's length.
TEST(ShapeRender, ThinPenInkFollowsTheLength)
{
    Shape s;
    s.build(pathSet({rectPath(0, 0, 100, 60)}), noFill(), pen(0), DPoint{10.5, 10.5});
    const std::vector<std::uint8_t> a = alpha8(s.data().rendered);
    double ink = 0;
    for (std::uint8_t v : a)
        ink += v / 255.0;
    EXPECT_NEAR(ink, 320.0, 320.0 * 0.05);
}


FillData solid(const QColor& c = QColor(200, 30, 60), int opacity = 100)
{
    FillData f;
    f.Color = DataStorage::ColorExchange(c);
    f.Params.Opacity = opacity;
    return f;
}

// The raster keeps its size while it is less than 1.6 times the area
// needed and comes in multiples of 64 otherwise; the changed region covers
// what was drawn and what was cleared.
TEST(ShapeRender, RasterSizeRule)
{
    Shape s;
    s.build(pathSet({rectPath(0, 0, 512, 512)}), solid(), StrokeData(), DPoint{0, 0});
    EXPECT_EQ(s.data().rendered.size(), (ISize{512, 512}));
    struct Step {
        double w, h;
        ISize expect;
    } steps[] = {
        {500, 450, {512, 512}}, // ratio 1.17: kept
        {300, 300, {320, 320}}, // ratio 2.9: replaced
        {301, 10, {320, 64}},   // larger both ways, but 34 times the area
        {200, 70, {256, 128}},  // 320 x 64 is not taller than 70
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(testing::Message() << st.w << " x " << st.h);
        s.data().paths = pathSet({rectPath(0, 0, st.w, st.h)});
        RectRegion changed;
        const ISize before = s.data().rendered.size();
        s.data().Render(&s.canvas, s.ctx, &changed);
        EXPECT_EQ(s.data().rendered.size(), st.expect);
        EXPECT_EQ(changed.bounds(), IRect(0, 0, std::max(before.width, int(st.w)), std::max(before.height, int(st.h))))
            << "drawn plus cleared";
        const std::vector<std::uint8_t> a = alpha8(s.data().rendered);
        const int w = s.data().rendered.width();
        EXPECT_EQ(a[0], 255);
        EXPECT_EQ(a[size_t(int(st.h) - 1) * w + size_t(st.w) - 1], 255);
        if (int(st.w) < w)
            EXPECT_EQ(a[size_t(st.w)], 0) << "the old shape's pixels are cleared";
    }
}

// A fractional position is drawn into the pixels: the raster starts at the
// floor of position minus margin, and the edge pixels carry the fraction.
TEST(ShapeRender, SubPixelOrigin)
{
    struct Case {
        DPoint position;
        StrokeData stroke;
        IPoint origin;
        double layerX, layerY;
    } cases[] = {
        {{10.25, 20.5}, StrokeData(), {10, 20}, 10.25, 20.5},
        {{-3.75, 7.0}, StrokeData(), {-4, 7}, -3.75, 7.0},
        {{10.25, 20.5}, pen(3, Qt::BevelJoin), {8, 19}, 8.75, 19.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
        Shape s;
        s.build(pathSet({rectPath(0, 0, 8, 4)}), solid(), c.stroke, c.position);
        EXPECT_EQ(s.origin().x, c.origin.x);
        EXPECT_EQ(s.origin().y, c.origin.y);
        EXPECT_EQ(s.layer.position.x, c.layerX);
        EXPECT_EQ(s.layer.position.y, c.layerY);
        IPoint at;
        DataStorage::PixelPlane copy;
        ASSERT_TRUE(s.layer.CopyRenderedPixels(copy, at));
        EXPECT_EQ(at.x, c.origin.x) << "the compositor places the raster at the floor of the layer position";
        EXPECT_EQ(at.y, c.origin.y);
        if (c.stroke.Mode == 0) {
            const std::vector<std::uint8_t> a = alpha8(s.data().rendered);
            const int w = s.data().rendered.width();
            const double fx = c.position.x - std::floor(c.position.x), fy = c.position.y - std::floor(c.position.y);
            EXPECT_NEAR(a[size_t(1) * w], 255 * (1 - fx), 2) << "left edge column";
            EXPECT_NEAR(a[1], 255 * (1 - fy), 2) << "top edge row";
            EXPECT_NEAR(a[0], 255 * (1 - fx) * (1 - fy), 2) << "corner";
            EXPECT_NEAR(a[size_t(1) * w + 8], 255 * fx, 2) << "right edge column";
            EXPECT_EQ(a[size_t(2) * w + 3], 255);
        }
    }
}

// Paths edited so that their box no longer starts at (0, 0) are moved back
// there, and the position changes so that the outline stays where it was in
// the document, under any placement.
TEST(ShapeBounds, UpdateBoundsKeepsTheOutlineInPlace)
{
    struct Case {
        float angle;
        double sx, sy, shear;
    } cases[] = {{0, 1, 1, 0}, {30, 1, 1, 0}, {-75, 1.5, 0.5, 0.3}, {180, 2, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Shape s;
        s.build(pathSet({star(50, 50, 40)}), solid(), pen(4, Qt::RoundJoin), DPoint{100, 120});
        auto& d = s.data();
        d.params.angle = c.angle;
        d.params.scaleX = c.sx;
        d.params.scaleY = c.sy;
        d.params.shear[0] = c.shear;
        // An edit in the shape's own coordinates: the outline moves by
        // (10, 20) and one point is added below the box.
        VPath::shared_ptr_t edited = polygon({{60, 30}, {120, 110}, {60, 130}, {10, 60}});
        d.paths = pathSet({edited});
        const LayerTransform before = d.GetLayerTransform(s.ctx);
        const QPointF probe = before.matrix.map(QPointF(60, 130));
        d.UpdateBounds(s.layer, before, s.ctx);
        const DRect b = d.paths->boundingRect(s.ctx);
        EXPECT_EQ(b.left, 0.0);
        EXPECT_EQ(b.top, 0.0);
        const LayerTransform after = d.GetLayerTransform(s.ctx);
        const QPointF moved = after.matrix.map(QPointF(60 - 10, 130 - 30));
        EXPECT_NEAR(moved.x(), probe.x(), 1e-9);
        EXPECT_NEAR(moved.y(), probe.y(), 1e-9);
        EXPECT_EQ(s.layer.position.x, d.position.x - 2.0);
        EXPECT_EQ(s.layer.position.y, d.position.y - 2.0);
    }
}

TEST(ShapeBounds, EmptyPathsAndNothingToDraw)
{
    Shape s;
    s.build(pathSet({star(50, 50, 40)}), solid(), StrokeData(), DPoint{5, 5});
    const IRect whole = s.data().rendered.rect();
    ASSERT_FALSE(whole.isEmpty());
    // Nothing drawn: no fill and no stroke clears the alpha of the whole
    // raster (the colours stay) and reports the whole raster.
    s.data().fill.Mode = 0;
    RectRegion changed;
    s.data().Render(&s.canvas, s.ctx, &changed);
    EXPECT_EQ(changed.bounds(), whole);
    for (std::uint8_t v : alpha8(s.data().rendered))
        ASSERT_EQ(v, 0);
    // Empty paths: the same, and the identity placement.
    s.data().fill.Mode = 1;
    s.data().paths = pathSet({});
    RectRegion changed2;
    s.data().Render(&s.canvas, s.ctx, &changed2);
    EXPECT_EQ(changed2.bounds(), whole);
    const LayerTransform t = s.data().GetLayerTransform(s.ctx);
    EXPECT_TRUE(t.IsPlain());
    EXPECT_EQ(t.size[0], 0.0);
    s.data().UpdateBounds(s.layer, t, s.ctx);
    EXPECT_EQ(s.data().position.x, 0.0);
    EXPECT_EQ(s.layer.position.x, 0.0);
}

// A fill opacity of 0 with a stroke on draws only the stroke.
TEST(ShapeRender, ZeroFillOpacityDrawsOnlyTheStroke)
{
    Shape s;
    s.build(pathSet({rectPath(0, 0, 60, 40)}), solid(QColor(10, 200, 10), 0), pen(4, Qt::MiterJoin),
            DPoint{20, 20});
    const std::vector<std::uint8_t> a = alpha8(s.data().rendered);
    const int w = s.data().rendered.width();
    const IPoint o = s.origin();
    EXPECT_EQ(a[size_t(20 - o.y + 20) * w + size_t(20 - o.x + 30)], 0) << "inside";
    EXPECT_EQ(a[size_t(20 - o.y + 20) * w + size_t(20 - o.x)], 255) << "on the outline";
}

LayerTransform placementOf(float angle, double sx, double sy, double shx, double shy, double px, double py,
                           DPoint position, double w, double h)
{
    LayerTransform t;
    t.angle = angle;
    t.scaleX = sx;
    t.scaleY = sy;
    t.shear = {shx, shy};
    t.perspective = {px, py};
    t.SetGeometry(position, w, h);
    return t;
}

// The interactive transform: a pure rotation adds its angle and keeps the
// source's scale, shear and perspective bit for bit; any other transform is
// read back from the composite, whose matrix the new placement reproduces.
TEST(ShapeTransform, ApplyTransformComposesWithTheSource)
{
    Shape src;
    src.build(pathSet({rectPath(0, 0, 80, 50)}), solid(), pen(2, Qt::RoundJoin), DPoint{40, 30});
    auto& sd = src.data();
    sd.params.angle = 12.5f;
    sd.params.scaleX = 1.25;
    sd.params.scaleY = 0.8;
    sd.params.shear = {0.1, 0.0};
    sd.params.perspective = {0.0001, 0.0};
    const LayerTransform p0 = sd.GetLayerTransform(src.ctx);
    const DRect box = p0.MapRect(DRect(0, 0, 80, 50));

    struct Case {
        const char* name;
        float angle;
        double sx, sy, shx;
    } cases[] = {{"rotation", 30.0f, 1, 1, 0}, {"scale", 0.0f, 2, 0.5, 0}, {"rotation and shear", 45.0f, 1, 1, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapesLayer layer(src.layer);
        const LayerTransform x =
            placementOf(c.angle, c.sx, c.sy, c.shx, 0, 0, 0, DPoint{box.left + 5, box.top - 3}, box.width(),
                        box.height());
        layer.ApplyTransform(src.layer, x, src.canvas, src.ctx, 0, nullptr);
        ASSERT_NE(layer.data.get(), src.layer.data.get()) << "the holder is detached";
        EXPECT_EQ(sd.params.angle, 12.5f) << "the source is untouched";
        const auto& d = *layer.data;
        const QTransform k = p0.matrix * QTransform::fromTranslate(-x.position.x, -x.position.y) * x.matrix;
        if (c.sx == 1 && c.sy == 1 && c.shx == 0) {
            EXPECT_EQ(d.params.angle, 12.5f + c.angle);
            EXPECT_EQ(d.params.scaleX, 1.25);
            EXPECT_EQ(d.params.scaleY, 0.8);
            EXPECT_EQ(d.params.shear[0], 0.1);
            EXPECT_EQ(d.params.perspective[0], 0.0001);
        } else {
            const LayerTransform now = d.GetLayerTransform(src.ctx);
            for (QPointF p : {QPointF(0, 0), QPointF(80, 0), QPointF(0, 50), QPointF(80, 50), QPointF(33, 17)}) {
                const QPointF want = k.map(p), got = now.matrix.map(p);
                EXPECT_NEAR(got.x(), want.x(), 1e-6);
                EXPECT_NEAR(got.y(), want.y(), 1e-6);
            }
        }
        const DRect placed = GPU::TransformRect(k, DRect(0, 0, 80, 50));
        EXPECT_NEAR(d.position.x, placed.left, 1e-9);
        EXPECT_NEAR(d.position.y, placed.top, 1e-9);
        EXPECT_EQ(layer.position.x, d.position.x - 1.0);
        EXPECT_GT(d.rendered.width(), 0) << "rendered again";
    }

    // A transform of no size changes nothing.
    ShapesLayer layer(src.layer);
    LayerTransform none;
    layer.ApplyTransform(src.layer, none, src.canvas, src.ctx, 0, nullptr);
    EXPECT_EQ(layer.data.get(), src.layer.data.get());
}

// With the scratch value "DirectXForm" set, the transform is the new
// placement as it stands.
TEST(ShapeTransform, DirectModeTakesThePlacementAsItIs)
{
    Shape src;
    src.build(pathSet({rectPath(0, 0, 80, 50)}), solid(), StrokeData(), DPoint{40, 30});
    src.data().params.angle = 12.5f;
    *src.ctx.GetRawBuffer(QStringLiteral("DirectXForm"), 1, true) = 1;
    ShapesLayer layer(src.layer);
    const LayerTransform x = placementOf(-20.0f, 1.5, 1.5, 0, 0, 0, 0, DPoint{7, 9}, 80, 50);
    layer.ApplyTransform(src.layer, x, src.canvas, src.ctx, 0, nullptr);
    const auto& d = *layer.data;
    EXPECT_EQ(d.params.angle, -20.0f);
    EXPECT_EQ(d.params.scaleX, 1.5);
    EXPECT_NEAR(d.position.x, 7.0, 1e-9);
    EXPECT_NEAR(d.position.y, 9.0, 1e-9);
}


// The colours in every sample type and colour space: RGB in the working
// profile is the sRGB value itself, the others are lcms2's conversion of it
// from the working RGB profile (2 levels of 8 bits); the alpha is the same
// coverage in every type.
TEST(ShapeRender, ColoursInEveryFormatMatchLcms2)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    const IccTest::LcmsProfile rgb = IccTest::LcmsOpen(registry->WorkingProfile(ColorSpace_RGB)->ToByteArray());
    ASSERT_TRUE(rgb);
    const QColor colour(200, 90, 40);
    struct Case {
        const char* name;
        std::uint32_t channels;
        ChannelType type;
        int space;
        cmsUInt32Number lcmsType;
    } cases[] = {
        {"RGB 8", kRGB, DataStorage::ChannelType_UInt8, ColorSpace_RGB, 0},
        {"RGB 16", kRGB, DataStorage::ChannelType_UInt16, ColorSpace_RGB, 0},
        {"RGB float", kRGB, DataStorage::ChannelType_Float, ColorSpace_RGB, 0},
        {"Gray 8", 1u << ChannelId_Gray, DataStorage::ChannelType_UInt8, ColorSpace_Gray, TYPE_GRAY_DBL},
        {"CMYK 16", 0x1e0, DataStorage::ChannelType_UInt16, ColorSpace_CMYK, TYPE_CMYK_DBL},
        {"Lab float", 0xe00, DataStorage::ChannelType_Float, ColorSpace_LAB, TYPE_Lab_DBL},
    };
    std::vector<std::uint8_t> reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape s;
        s.build(pathSet({circle(40, 40, 30)}), solid(colour), StrokeData(), DPoint{3.5, 4.25}, c.channels | kAlpha,
                c.type);
        const PixelPlane& plane = s.data().rendered;
        ASSERT_EQ(plane.commonType(), c.type);
        const std::vector<std::uint8_t> a = alpha8(plane);
        if (reference.empty())
            reference = a;
        else
            EXPECT_EQ(a, reference) << "the same coverage";
        // The centre pixel, as floats 0..1.
        const int n = std::popcount(c.channels);
        std::vector<float> px(static_cast<size_t>(n));
        DataStorage::PixelPlane probe(c.channels, DataStorage::ChannelType_Float, ISize{1, 1});
        probe.copyFrom(plane, c.channels, IRect(40, 40, 41, 41), IPoint{0, 0});
        DataStorage::tGetData(probe, IRect(0, 0, 1, 1), px.data(), unsigned(4 * n),
                              probe.pixelFormat(c.channels));
        if (c.space == ColorSpace_RGB) {
            EXPECT_NEAR(px[0] * 255, colour.red(), 0.51);
            EXPECT_NEAR(px[1] * 255, colour.green(), 0.51);
            EXPECT_NEAR(px[2] * 255, colour.blue(), 0.51);
            continue;
        }
        const IccTest::LcmsProfile to = IccTest::LcmsOpen(registry->WorkingProfile(c.space)->ToByteArray());
        ASSERT_TRUE(to);
        const IccTest::LcmsTransform t(
            cmsCreateTransform(rgb.get(), TYPE_RGB_8, to.get(), c.lcmsType, INTENT_PERCEPTUAL, 0));
        ASSERT_TRUE(t);
        const std::uint8_t in[3] = {std::uint8_t(colour.red()), std::uint8_t(colour.green()),
                                    std::uint8_t(colour.blue())};
        double out[4] = {};
        cmsDoTransform(t.get(), in, out, 1);
        if (c.space == ColorSpace_Gray) {
            EXPECT_NEAR(px[0] * 255, out[0] * 255, 2.0);
        } else if (c.space == ColorSpace_CMYK) {
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(px[size_t(k)] * 255, out[k] * 2.55, 2.0) << "ink " << k;
        } else {
            EXPECT_NEAR(px[0] * 100.0, out[0], 200.0 / 255.0);
            EXPECT_NEAR(px[1] * 255.0 - 128.0, out[1], 2.0);
            EXPECT_NEAR(px[2] * 255.0 - 128.0, out[2], 2.0);
        }
    }
}

// Conforming to the document converts the raster when its type, channels or
// profile differ, detaching the holder; otherwise the holder stays shared.
TEST(ShapeValidate, ConvertsTheRasterToTheDocument)
{
    Shape s;
    s.build(pathSet({rectPath(0, 0, 30, 20)}), solid(QColor(255, 0, 0)), StrokeData(), DPoint{0, 0});
    DocumentData doc;
    doc.SetChannelSet(kRGB | kAlpha);
    doc.SetChannelType(DataStorage::ChannelType_UInt8);
    ShapesLayer copy(s.layer);
    copy.Validate(doc, false);
    EXPECT_EQ(copy.data.get(), s.layer.data.get()) << "already in agreement";

    doc.SetChannelType(DataStorage::ChannelType_UInt16);
    copy.Validate(doc, true);
    EXPECT_EQ(copy.data.get(), s.layer.data.get()) << "only layers marked for it";
    copy.Validate(doc, false);
    ASSERT_NE(copy.data.get(), s.layer.data.get());
    const PixelPlane& p = copy.data->rendered;
    EXPECT_EQ(p.commonType(), DataStorage::ChannelType_UInt16);
    EXPECT_EQ(p.size(), s.data().rendered.size());
    EXPECT_EQ(alpha8(p), alpha8(s.data().rendered));
    EXPECT_EQ(s.data().rendered.commonType(), DataStorage::ChannelType_UInt8) << "the shared holder is untouched";
}

// Values from files that no panel could set are brought into range before
// anything is measured or drawn; a raster beyond 2^20 per side is refused
// and the old one kept.
TEST(ShapeSafety, OutOfRangeValuesAndHugeRasters)
{
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    FillData f;
    f.Params.Scale = nan;
    f.Params.OffsetX = inf;
    f.Params.OffsetY = -1e300;
    f.Params.Angle = -inf;
    f.Params.Aspect = nan;
    f.Params.Opacity = 400;
    StrokeData st;
    st.Width = 1 << 30;
    st.Opacity = -5;
    st.DashPattern = {fnan, -3.0f, 1e30f, 2.5f};
    EXPECT_TRUE(MakeSafe(f, st));
    EXPECT_EQ(f.Params.Scale, 1.0);
    EXPECT_EQ(f.Params.OffsetX, 0.0);
    EXPECT_EQ(f.Params.OffsetY, -1000.0);
    EXPECT_EQ(f.Params.Angle, 0.0);
    EXPECT_EQ(f.Params.Aspect, 1.0);
    EXPECT_EQ(f.Params.Opacity, 100);
    EXPECT_EQ(st.Width, 1000);
    EXPECT_EQ(st.Opacity, 0);
    EXPECT_EQ(st.DashPattern, (std::vector<float>{1.0f, 0.0f, 1000.0f, 2.5f}));
    EXPECT_FALSE(MakeSafe(f, st)) << "a safe record stays as it is";
    f.Params.Scale = 0.0;
    MakeSafe(f, st);
    EXPECT_EQ(f.Params.Scale, 0.1);
    for (const auto& [aspect, safe] : {std::pair{0.0, GradientFillParams::MinAspect}, std::pair{-2.0, 1e-6},
                                       std::pair{inf, 1.0}, std::pair{1e9, 1e6}, std::pair{0.25, 0.25}}) {
        f.Params.Aspect = aspect;
        EXPECT_EQ(MakeSafe(f, st), aspect != safe) << aspect;
        EXPECT_EQ(f.Params.Aspect, safe) << aspect;
    }

    Shape s;
    s.build(pathSet({rectPath(0, 0, 100, 100)}), solid(), StrokeData(), DPoint{0, 0});
    const ISize size = s.data().rendered.size();
    const std::vector<std::uint8_t> before = alpha8(s.data().rendered);
    struct Case {
        const char* name;
        double scale;
        DPoint position;
    } cases[] = {
        {"2^20 exceeded", 20000.0, {0, 0}},
        {"NaN position", 1.0, {nan, 0}},
        {"position beyond 2^31", 1.0, {0, 3e9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& d = s.data();
        d.params.scaleX = c.scale;
        d.position = c.position;
        RectRegion changed;
        d.Render(&s.canvas, s.ctx, &changed);
        EXPECT_EQ(d.rendered.size(), size);
        EXPECT_EQ(alpha8(d.rendered), before);
        EXPECT_TRUE(changed.isEmpty());
        d.params.scaleX = 1.0;
        d.position = DPoint{0, 0};
    }
    // Just inside the limit the size is computed in 64 bits and allowed.
    // (Not drawn here: 2^20 squared is beyond a test's memory.)
}

// A raster of more pixels than the canvas allows (2^26, or four times a
// larger canvas) is refused and the old one kept; its size is told before
// anything is drawn, as the readers check it.
TEST(ShapeSafety, AreaPastTheLimitIsRefused)
{
    EXPECT_EQ(VectorRasterLimit(nullptr), std::int64_t(1) << 26);
    const ISize small{400, 400}, large{10000, 9000};
    EXPECT_EQ(VectorRasterLimit(&small), std::int64_t(1) << 26);
    EXPECT_EQ(VectorRasterLimit(&large), std::int64_t(360000000));

    Shape s;
    s.build(pathSet({rectPath(0, 0, 100, 100)}), solid(), StrokeData(), DPoint{0, 0});
    const ISize size = s.data().rendered.size();
    const std::vector<std::uint8_t> before = alpha8(s.data().rendered);
    EXPECT_EQ(s.data().RasterPixels(s.ctx), 100 * 100);
    struct Case {
        double scaleX, scaleY;
        std::int64_t pixels; // what RasterPixels tells
        bool drawn;          // on the small canvas
    } cases[] = {
        {81.0, 81.0, 8100LL * 8100, true},  // inside 2^26: not drawn here, the size alone is checked
        {82.0, 82.0, 8200LL * 8200, false}, // 2^26 passed
        {256.0, 1720.0, 25600LL * 172000, false},
        {20000.0, 1.0, std::numeric_limits<std::int64_t>::max(), false}, // a side past 2^20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaleX << " x " << c.scaleY);
        auto& d = s.data();
        d.params.scaleX = c.scaleX;
        d.params.scaleY = c.scaleY;
        EXPECT_EQ(d.RasterPixels(s.ctx), c.pixels);
        EXPECT_EQ(c.pixels <= VectorRasterLimit(&s.canvas), c.drawn);
        if (!c.drawn) {
            RectRegion changed;
            d.Render(&s.canvas, s.ctx, &changed);
            EXPECT_EQ(d.rendered.size(), size);
            EXPECT_EQ(alpha8(d.rendered), before);
            EXPECT_TRUE(changed.isEmpty());
        }
    }
}

// In gradient mode the tiles write only the fill's coverage into the
// raster's alpha: the same coverage the solid fill has.
TEST(ShapeRender, GradientModeWritesTheFillCoverage)
{
    Shape solidShape, gradientShape;
    FillData g = solid();
    g.Mode = 2;
    g.Params.Dither = false;
    solidShape.build(pathSet({star(50, 50, 45)}), solid(), StrokeData(), DPoint{2.5, 2.5});
    gradientShape.build(pathSet({star(50, 50, 45)}), g, StrokeData(), DPoint{2.5, 2.5});
    EXPECT_EQ(alpha8(gradientShape.data().rendered), alpha8(solidShape.data().rendered));
}

// A move shifts the shape and the layer; the pixels move with the layer.
TEST(ShapeMove, MovesPositionAndDetaches)
{
    Shape s;
    s.build(pathSet({rectPath(0, 0, 30, 20)}), solid(), pen(2, Qt::BevelJoin), DPoint{10.5, 4});
    ShapesLayer moved(s.layer);
    moved.Move(DPoint{3.25, -1}, s.canvas, s.ctx, 0);
    ASSERT_NE(moved.data.get(), s.layer.data.get());
    EXPECT_EQ(moved.data->position.x, 13.75);
    EXPECT_EQ(moved.data->position.y, 3.0);
    EXPECT_EQ(moved.position.x, s.layer.position.x + 3.25);
    EXPECT_EQ(s.data().position.x, 10.5);
    EXPECT_EQ(alpha8(moved.data->rendered), alpha8(s.data().rendered)) << "not rendered again";
}


// A gradient that spans the document stays put while the shape moves, so
// the shape renders again; any other fill moves with the layer's pixels.
TEST(ShapeMove, DocumentAlignedGradientRendersAgain)
{
    for (bool documentAligned : {false, true}) {
        SCOPED_TRACE(documentAligned ? "document-aligned gradient" : "solid");
        FillData f = solid();
        if (documentAligned) {
            f.Mode = 2;
            f.AlignWithLayer = false;
            f.Params.Dither = false;
        }
        Shape s;
        s.build(pathSet({circle(20, 20, 18)}), f, StrokeData(), DPoint{10, 10});
        ShapesLayer moved(s.layer);
        moved.Move(DPoint{0.5, 0}, s.canvas, s.ctx, 0);
        const bool same = alpha8(moved.data->rendered) == alpha8(s.data().rendered);
        EXPECT_EQ(same, !documentAligned) << "half a pixel shows in the coverage only when rendered again";
    }
}

// Conforming also brings values a file left out of range back into range,
// on a detached holder.
TEST(ShapeValidate, MakesFileValuesSafe)
{
    Shape s;
    s.build(pathSet({rectPath(0, 0, 30, 20)}), solid(), StrokeData(), DPoint{0, 0});
    DocumentData doc;
    doc.SetChannelSet(kRGB | kAlpha);
    doc.SetChannelType(DataStorage::ChannelType_UInt8);
    s.data().fill.Params.Scale = std::numeric_limits<double>::quiet_NaN();
    ShapesLayer copy(s.layer);
    copy.Validate(doc, false);
    ASSERT_NE(copy.data.get(), s.layer.data.get());
    EXPECT_EQ(copy.data->fill.Params.Scale, 1.0);
    EXPECT_TRUE(std::isnan(s.data().fill.Params.Scale)) << "the shared holder is untouched";
}

} // namespace
