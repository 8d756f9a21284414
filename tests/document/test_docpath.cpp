// Document paths: the holder, its placement matrices, the rasterised mask (checked against cairo's fills), bounds, thumbnails, the
// transform of a path, and the raw buffers of the scratch pool.

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/base/Scriptable.h"
#include "document/objects/DocPath.h"
#include "document/transform/MatrixInverse.h"
#include "datastorage/base/Transform2D.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::DataChannel;
using DataStorage::VPath;
using DataStorage::VPaths;
using Ctx = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

// Builds one closed subpath and hands the raw VPath to the shared pointer on return. pts must hold
// at least one point, as pts[0] is read unchecked.
VPath::shared_ptr_t polygon(const std::vector<QPointF>& pts, bool winding = true)
{
    VPath* p = new VPath();
    p->setWindingFill(winding);
    p->moveTo(pts[0].x(), pts[0].y());
    for (size_t i = 1; i < pts.size(); ++i)
        p->lineTo(pts[i].x(), pts[i].y());
    p->setClosed(true);
    return VPath::shared_ptr_t(p);
}

VPath::shared_ptr_t rectPath(double l, double t, double r, double b)
{
    // Corners run left-top, right-top, right-bottom, left-bottom under the default winding rule.
    // The path starts at (l, t), not at the origin, so l and t also become the corner of its
    // bounding box.
    return polygon({{l, t}, {r, t}, {r, b}, {l, b}});
}

// A five-pointed star drawn in one stroke (self-intersecting): filled whole
// with the winding rule, with a hole under even-odd.
VPath::shared_ptr_t star(double cx, double cy, double radius, bool winding = true)
{
    std::vector<QPointF> pts;
    for (int i = 0; i < 5; ++i) {
        // Each step turns by 4π/5 (144 degrees), which joins every second tip and makes the
        // outline cross itself five times. The start at -π/2 puts the first tip on top, as y grows
        // downward: star(50, 50, 50) begins at (50, 0) and goes on to about (79.4, 90.5).
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        pts.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return polygon(pts, winding);
}

// A circle of four cubic arcs.
VPath::shared_ptr_t circle(double cx, double cy, double r)
{
    // This factor is 4/3 * (sqrt(2) - 1), the usual handle length for a cubic that stands in for a
    // quarter circle. Each arc must begin where the last one ended, with its handles along the
    // tangents, or the outline would get corners.
    const double k = 0.5522847498 * r;
    VPath* p = new VPath();
    p->moveTo(cx + r, cy);
    p->cubicTo({cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r});
    p->cubicTo({cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy});
    p->cubicTo({cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r});
    p->cubicTo({cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy});
    p->setClosed(true);
    return VPath::shared_ptr_t(p);
}

void setPaths(DocPath& path, std::vector<VPath::shared_ptr_t> list)
{
    // The holder may be shared with a copied DocPath, so it is detached before the path set is
    // replaced. The list replaces the old set rather than extending it. Neither the mask nor stale
    // is touched here, so a test that needs samples calls Rasterize itself.
    DocPath::DataPtr& d = path.GetDataForWrite();
    DocPath::DetachData(d);
    d->paths = new VPaths(QStringLiteral("DocPath"));
    for (auto& p : list)
        d->paths->append(p);
}

std::vector<uint8_t> readMask(const DataChannel& mask)
{
    // Rows are packed without padding, one byte per sample, so sample (x, y) is at y * width + x.
    // A mask without area gives an empty vector and never reaches getData.
    std::vector<uint8_t> out(size_t(mask.width()) * size_t(mask.height()));
    if (!out.empty())
        DataStorage::getData(mask, IRect(0, 0, mask.width(), mask.height()), out.data(), unsigned(mask.width()));
    return out;
}

// The paths filled by cairo into an A8 surface of the mask's size with the
// matrix from path to mask coordinates the holder's placement gives.
std::vector<uint8_t> cairoMask(const DocPath::sDataHolder& d, Ctx& ctx, int w, int h)
{
    const DRect b = d.paths->boundingRect(ctx);
    // Only the fraction of the position goes into the matrix, because mask sample (0, 0) stands
    // for the document pixel at the floor of the position. For (-3.5, 40.125) the floor is (-4,
    // 40) and the matrix gets (0.5, 0.125). t is a copy, so the holder keeps its own parameters.
    LayerTransform t = d.params();
    t.SetGeometry(DPoint{d.position.x - std::floor(d.position.x), d.position.y - std::floor(d.position.y)},
                  b.width(), b.height());
    const QTransform m = t.matrix;

    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_matrix_t cm;
    // Both libraries compute x' = m11 * x + m21 * y + m31, so Qt's entries fit cairo's argument
    // order as they are. A cairo matrix has no projective column: m13, m23 and m33 are dropped,
    // which limits this comparison to placements without perspective.
    cairo_matrix_init(&cm, m.m11(), m.m12(), m.m21(), m.m22(), m.m31(), m.m32());
    cairo_set_matrix(cr, &cm);
    // The combined painter path carries every element in path coordinates.
    const QPainterPath& qp = d.paths->painterPath(ctx);
    for (int i = 0; i < qp.elementCount(); ++i) {
        const QPainterPath::Element e = qp.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            cairo_move_to(cr, e.x, e.y);
        } else if (e.type == QPainterPath::LineToElement) {
            cairo_line_to(cr, e.x, e.y);
        } else if (e.type == QPainterPath::CurveToElement) {
            const auto c2 = qp.elementAt(i + 1), end = qp.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
            // Qt stores a cubic as three consecutive elements: the first control point here, then
            // the second control point and the end. The two already used are skipped, or they
            // would be visited as elements of their own.
            i += 2;
        }
    }
    cairo_set_fill_rule(cr, qp.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    // No source is set, so cairo paints with its default opaque black and the A8 surface receives
    // plain coverage from 0 to 255. cairo_fill also closes open subpaths by itself, so no close
    // call is needed.
    cairo_fill(cr);
    // Drawing may still be pending, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(s);
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    // Cairo pads A8 rows for alignment, so the stride can exceed w. Copying row by row drops the
    // padding and gives the same packed layout as readMask.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + size_t(y) * size_t(w), data + size_t(y) * size_t(stride), size_t(w));
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

// --- new path, raw buffers ------------------------------------------------------

TEST(DocPath, NewPathDefaults)
{
    DocPath p;
    EXPECT_EQ(p.objectName(), QStringLiteral("DocPath"));
    EXPECT_EQ(p.GetId(), 0);
    const auto& d = p.GetData();
    EXPECT_EQ(d.paths->name(), QStringLiteral("DocPath"));
    EXPECT_TRUE(d.paths->isEmpty());
    EXPECT_EQ(d.scaleX, 1.0);
    EXPECT_EQ(d.scaleY, 1.0);
    EXPECT_EQ(d.angle, 0.0f);
    // A new path counts as stale from the start, since its zero-width mask cannot yet match any
    // paths.
    EXPECT_TRUE(d.stale);
    EXPECT_EQ(d.mask.width(), 0);
    EXPECT_EQ(d.mask.type(), DataStorage::ChannelType_UInt8);
}

TEST(DocPath, CopySharesHolderAndDetachCopiesIt)
{
    Ctx ctx;
    DocPath a;
    a.SetId(7);
    a.SetName(QStringLiteral("Work Path"));
    setPaths(a, {rectPath(0, 0, 10, 10)});
    // Rasterising before the copy gives the shared holder real samples, so the mask comparison at
    // the end has something to compare.
    a.GetDataForWrite()->Rasterize(ctx, nullptr);
    DocPath b(a);
    EXPECT_EQ(b.GetId(), 7);
    EXPECT_EQ(b.GetName(), QStringLiteral("Work Path"));
    EXPECT_EQ(&a.GetData(), &b.GetData());

    // Move writes, so b gets a holder of its own and a keeps position 0. The half pixel matters: a
    // mask redrawn at x = 2.5 would have half-covered edge columns, so equal masks at the end show
    // that the old samples were carried over.
    b.Move(DPoint{2.5, 0});
    EXPECT_NE(&a.GetData(), &b.GetData());
    EXPECT_EQ(a.GetData().position.x, 0.0);
    EXPECT_EQ(b.GetData().position.x, 2.5);
    EXPECT_EQ(a.GetData().paths.get(), b.GetData().paths.get()); // the path set stays shared
    EXPECT_EQ(readMask(a.GetData().mask), readMask(b.GetData().mask)); // not re-rasterised
}

// Counts are in elements of the requested type while capacity is in bytes: 4 words give 16, 3
// floats give 12 and 3 16-bit values give 6. A lookup that may not create returns null for an
// unknown name and registers nothing. A request for 0 elements returns null too, but with creation
// allowed its name still counts as a buffer.
TEST(BufferMgr, RawBufferCreatesOnlyOnRequestAndOnlyGrows)
{
    Ctx ctx;
    EXPECT_EQ(ctx.GetRawBuffer(QStringLiteral("DirectXForm"), 1, false), nullptr);
    EXPECT_EQ(ctx.RawBufferCount(), 0);

    EXPECT_EQ(ctx.GetRawBuffer(QStringLiteral("empty"), 0, true), nullptr);
    EXPECT_EQ(ctx.RawBufferCount(), 1);

    uint32_t* four = ctx.GetRawBuffer(QStringLiteral("b"), 4, true);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(ctx.FindRawBuffer(QStringLiteral("b"))->capacity, 16u);
    for (uint32_t i = 0; i < 4; ++i)
        four[i] = 0xA0u + i;
    // A smaller request returns the same block and leaves the capacity at 16, so asking for less
    // never shortens the data another user of the name relies on.
    uint32_t* two = ctx.GetRawBuffer(QStringLiteral("b"), 2, false);
    EXPECT_EQ(two, four);
    EXPECT_EQ(ctx.FindRawBuffer(QStringLiteral("b"))->capacity, 16u);

    // Growing keeps the contents; the typed views read the same memory.
    uint32_t* big = ctx.GetRawBuffer(QStringLiteral("b"), 100000, false);
    // The last argument only forbids creating a buffer. One that exists still grows with false,
    // here from 16 to 400000 bytes.
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big[3], 0xA3u);
    // The first byte of the word 0xA0 is 0xA0 only where the low byte is stored first, so this
    // line expects a little-endian machine.
    EXPECT_EQ(ctx.GetRawBuffer8(QStringLiteral("b"), 4, false)[0], 0xA0);
    EXPECT_EQ(ctx.FindRawBuffer(QStringLiteral("b"))->capacity, 400000u);
    EXPECT_NE(ctx.GetRawBufferFloat(QStringLiteral("f"), 3, true), nullptr);
    EXPECT_EQ(ctx.FindRawBuffer(QStringLiteral("f"))->capacity, 12u);
    EXPECT_NE(ctx.GetRawBuffer16(QStringLiteral("h"), 3, true), nullptr);
    EXPECT_EQ(ctx.FindRawBuffer(QStringLiteral("h"))->capacity, 6u);
}

// --- placement matrices ------------------------------------------------------------

// The placement a path's parameters give through LayerTransform, as DocPath
// builds it.
TEST(DocPathPlacement, Examples)
{
    LayerTransform p;
    p.SetGeometry(DPoint{10, 20}, 100, 50);
    QTransform m = p.matrix;
    EXPECT_EQ(m.map(QPointF(0, 0)), QPointF(10, 20));
    EXPECT_EQ(m.map(QPointF(100, 50)), QPointF(110, 70));
    const DRect box = GPU::TransformRect(m, DRect(0, 0, 100, 50));
    EXPECT_EQ(box, DRect(10, 20, 110, 70));

    // The box turns about its centre (50, 25) and the corner of the turned box is then put at the
    // position. Corner (0, 0) is (-50, -25) from the centre, turns to (25, -50), and the shift by
    // (25, 50) takes it to (50, 0). The fields are set first and SetGeometry comes last, before
    // the matrix is read.
    p.angle = 90;
    p.SetGeometry(DPoint{0, 0}, 100, 50);
    m = p.matrix;
    const QPointF a = m.map(QPointF(0, 0)), b = m.map(QPointF(100, 0));
    EXPECT_NEAR(a.x(), 50, 1e-9);
    EXPECT_NEAR(a.y(), 0, 1e-9);
    EXPECT_NEAR(b.x(), 50, 1e-9);
    EXPECT_NEAR(b.y(), 100, 1e-9);

    // Below the thresholds: no rotation, no scale.
    p.angle = 1e-7f;
    // A scale off by 5e-7 and an angle of 1e-7 degrees both count as none, so IsPlain holds and
    // points map to themselves.
    p.scaleX = p.scaleY = 1.0000005;
    p.SetGeometry(DPoint{0, 0}, 100, 50);
    EXPECT_TRUE(p.IsPlain());
    EXPECT_EQ(p.matrix.map(QPointF(3, 4)), QPointF(3, 4));

    // No area: the origin is the position.
    LayerTransform z;
    z.SetGeometry(DPoint{5, 6}, 0, 0);
    EXPECT_EQ(z.matrix.map(QPointF(1, 1)), QPointF(6, 7));
}

// One set of placement parameters. sh0 adds sh0 * y to x and sh1 adds sh1 * x to y. p0 and p1 are
// the projective entries, giving the divisor 1 + p0 * x + p1 * y.
struct PlacementCase {
    float angle;
    double sx, sy, sh0, sh1, p0, p1;
};

// The perspective values are small for a 120 x 80 box measured from its centre: 0.0004 * 60 +
// 0.0007 * 40 is about 0.05, so the divisor stays near 1. A new case should keep it positive over
// the whole box, or the mapped corners no longer bound the result.
const PlacementCase kPlacements[] = {
    {30, 1, 1, 0, 0, 0, 0},       {-125.5f, 2, 0.5, 0, 0, 0, 0}, {10, 1.5, 1.2, 0.3, 0, 0, 0},
    {200, 0.7, 1.9, 0, -0.4, 0, 0}, {15, 1, 1, 0, 0, 0.0004, -0.0007}, {0, -1, 1, 0, 0, 0, 0},
    {45, 1.3, -0.8, 0.2, 0, 0.001, 0.0005},
};

// The position (33.25, -12.5) and the default 120 x 80 size appear again as literals in the test
// that composes the expected matrix, so the two have to change together.
LayerTransform placementOf(const PlacementCase& c, double w = 120, double h = 80)
{
    LayerTransform p;
    p.angle = c.angle;
    p.scaleX = c.sx;
    p.scaleY = c.sy;
    p.shear[0] = c.sh0;
    p.shear[1] = c.sh1;
    p.perspective[0] = c.p0;
    p.perspective[1] = c.p1;
    p.SetGeometry(DPoint{33.25, -12.5}, w, h);
    return p;
}

// The tolerance is absolute for entries up to 1 and relative above that, so an entry of 60 may
// differ by 60 * tol. Entries are compared as they are, without dividing by m33, so two matrices
// that map alike but differ by a common factor do not match.
void expectSameMatrix(const QTransform& a, const QTransform& b, double tol)
{
    const double va[9] = {a.m11(), a.m12(), a.m13(), a.m21(), a.m22(), a.m23(), a.m31(), a.m32(), a.m33()};
    const double vb[9] = {b.m11(), b.m12(), b.m13(), b.m21(), b.m22(), b.m23(), b.m31(), b.m32(), b.m33()};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(va[i], vb[i], tol * std::max(1.0, std::fabs(vb[i]))) << "entry " << i;
}

// Qt maps row vectors, so the leftmost factor acts first: move the centre (60, 40) to the origin,
// scale, shear, perspective, rotate. Another order gives another matrix as soon as two of these
// are in play.
TEST(DocPathPlacement, MatchesQTransformCompositionAndPutsBoxAtPosition)
{
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.angle);
        const LayerTransform p = placementOf(c);
        // The same factors composed by Qt, pivot first.
        QTransform linear = QTransform::fromTranslate(-60, -40) * QTransform::fromScale(c.sx, c.sy)
                            * QTransform(1, c.sh1, 0, c.sh0, 1, 0, 0, 0, 1)
                            * QTransform(1, 0, c.p0, 0, 1, c.p1, 0, 0, 1) * QTransform().rotate(c.angle);
        const QRectF qbox = linear.mapRect(QRectF(0, 0, 120, 80));
        // mapRect of a projective transform clips; compare through our box
        // only for affine cases.
        const DRect box = GPU::TransformRect(linear, DRect(0, 0, 120, 80));
        if (c.p0 == 0 && c.p1 == 0) {
            EXPECT_NEAR(box.left, qbox.left(), 1e-9);
            EXPECT_NEAR(box.top, qbox.top(), 1e-9);
        }
        // The translation comes last and brings the transformed box, not the path's origin, to the
        // position. With sx = -1 and no rotation the box runs from -60 to 60, so x is shifted by
        // 93.25: the old left edge lands at 153.25 and the old right edge at 33.25.
        const QTransform expected = linear * QTransform::fromTranslate(33.25 - box.left, -12.5 - box.top);
        expectSameMatrix(p.matrix, expected, 1e-9);

        const DRect placed = GPU::TransformRect(p.matrix, DRect(0, 0, 120, 80));
        EXPECT_NEAR(placed.left, 33.25, 1e-9);
        EXPECT_NEAR(placed.top, -12.5, 1e-9);

        // The inverse is meaningful only once IsInvertible holds, so the test stops here if it
        // does not.
        ASSERT_TRUE(p.IsInvertible());
        expectSameMatrix(p.inverse * p.matrix, QTransform(), 1e-9);
    }
}

TEST(DocPathPlacement, SingularOrNonFiniteInverseIsRefused)
{
    // A horizontal scale of 0 flattens the box to a line, which has no way back. The NaN angle
    // spoils the matrix entries instead, and the last check hands InvertByCofactors an infinite
    // translation beside an otherwise plain identity.
    LayerTransform p = placementOf({0, 0, 1, 0, 0, 0, 0});
    EXPECT_FALSE(p.IsInvertible());
    p = placementOf({std::numeric_limits<float>::quiet_NaN(), 1, 1, 0, 0, 0, 0});
    EXPECT_FALSE(p.IsInvertible());
    QTransform out;
    EXPECT_FALSE(InvertByCofactors(QTransform(1, 0, 0, 0, 1, 0, std::numeric_limits<double>::infinity(), 0, 1), out));
}

// --- rasterising -----------------------------------------------------------------

TEST(DocPathRasterize, EmptyPathsClearTheWholeMask)
{
    Ctx ctx;
    DocPath p;
    auto& d = p.GetDataForWrite();
    d->mask = DataChannel(ISize{128, 64}, DataStorage::ChannelType_UInt8);
    const uint8_t seven = 7;
    // The old mask is filled with a nonzero value so that a sample the clearing misses would show.
    // With no paths Rasterize still succeeds, and it reports the full area as one rectangle
    // because all of it may have changed.
    DataStorage::fillRect(d->mask, IRect(0, 0, 128, 64), &seven);
    RectRegion changed;
    ASSERT_TRUE(d->Rasterize(ctx, &changed));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0], IRect(0, 0, 128, 64));
    for (uint8_t v : readMask(d->mask))
        ASSERT_EQ(v, 0);
}

// A 10 x 10 square at (3.5, 2): sample (0, 0) is document pixel (3, 2), so the
// square covers mask columns 0.5 to 10.5: columns 0 and 10 exactly half.
TEST(DocPathRasterize, SquareAtHalfPixelHasHalfEdgeColumns)
{
    Ctx ctx;
    DocPath p;
    setPaths(p, {rectPath(0, 0, 10, 10)});
    auto& d = p.GetDataForWrite();
    d->position = {3.5, 2};
    RectRegion changed;
    ASSERT_TRUE(d->Rasterize(ctx, &changed));
    ASSERT_EQ(d->mask.width(), 64);
    ASSERT_EQ(d->mask.height(), 64);
    // The reported change is the full 64 x 64 mask, although the square touches only 11 x 10
    // samples of it.
    EXPECT_EQ(changed.bounds(), IRect(0, 0, 64, 64));
    const std::vector<uint8_t> m = readMask(d->mask);
    const std::vector<uint8_t> c = cairoMask(*d, ctx, 64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint8_t v = m[size_t(y * 64 + x)];
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
            // y is a whole number in the position, so rows 0 to 9 are fully covered and no row is
            // partial; only x has the half pixel. Half of 255 is 127.5, so either rounding is
            // accepted in the edge columns.
            if (y >= 10 || x > 10)
                ASSERT_EQ(v, 0);
            else if (x == 0 || x == 10)
                ASSERT_TRUE(v == 127 || v == 128) << int(v);
            else
                ASSERT_EQ(v, 255);
            ASSERT_LE(std::abs(int(v) - int(c[size_t(y * 64 + x)])), 1);
        }
    }
    // Bounds are in mask samples, not document pixels: they start at 0 although the path sits at
    // (3.5, 2). The two half-covered columns both count, which makes the width 11 for a square of
    // 10.
    EXPECT_EQ(p.GetBounds(), IRect(0, 0, 11, 10));
    EXPECT_FALSE(p.GetData().stale);
}

struct SizeCase {
    int maskSide;   // 0: no mask yet
    double extent;  // square side at the origin
    int expected;
};

// Sides are rounded up to multiples of 64, but the area ratio uses the size before rounding. For
// 400 that is 512² / 400² = 1.6384, which shrinks the mask; with the rounded 448 it would be about
// 1.31 and the mask would stay. A side that is already a multiple, such as 128, gains no extra
// step.
TEST(DocPathRasterize, MaskSizeRule)
{
    const SizeCase cases[] = {
        {512, 400, 448}, // area ratio 1.6384 is not below 1.6: shrink to the 64 grid
        {512, 420, 512}, // ratio about 1.486: kept
        {512, 600, 640}, // larger: grows
        {0, 10, 64},
        {128, 128, 128},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.extent);
        Ctx ctx;
        DocPath p;
        setPaths(p, {rectPath(0, 0, c.extent, c.extent)});
        auto& d = p.GetDataForWrite();
        if (c.maskSide)
            d->mask = DataChannel(ISize{c.maskSide, c.maskSide}, DataStorage::ChannelType_UInt8);
        ASSERT_TRUE(d->Rasterize(ctx, nullptr));
        EXPECT_EQ(d->mask.width(), c.expected);
        EXPECT_EQ(d->mask.height(), c.expected);
    }
}

// Paths away from the local origin (as files bring them): the mask reaches
// R's right and bottom, and the content lands where the paths are.
TEST(DocPathRasterize, PathsOffTheOriginFitTheMask)
{
    Ctx ctx;
    DocPath p;
    setPaths(p, {rectPath(100, 90, 150, 130)});
    auto& d = p.GetDataForWrite();
    d->position = {0, 0};
    ASSERT_TRUE(d->Rasterize(ctx, nullptr));
    // The mask spans from the local origin to the paths' far corner, not just their 50 x 40 box.
    // The right edge 150 rounds up to 192, and the bottom edge 130 just passes 128 and gives 192
    // as well.
    EXPECT_EQ(d->mask.width(), 192);
    EXPECT_EQ(d->mask.height(), 192);
    EXPECT_EQ(p.GetBounds(), IRect(100, 90, 150, 130));
}

// One shape with its placement. size is the diameter of stars and circles and the length of the
// bar, whose height is fixed at 40. There is no perspective field, as the cairo matrix could not
// carry it.
struct CairoCase {
    const char* name;
    int shape; // 0 star winding, 1 star even-odd, 2 circle, 3 long bar, 4 star and subtracted circle
    double size;
    float angle;
    double sx, sy, sh0;
    DPoint position;
    int crossings; // where the outline crosses itself
};

TEST(DocPathRasterize, MatchesCairoFills)
{
    const CairoCase cases[] = {
        {"star", 0, 100, 0, 1, 1, 0, {10.25, 7.75}, 5},
        {"star even-odd rotated", 1, 120, 33, 1, 1, 0, {-3.5, 40.125}, 5},
        {"circle scaled", 2, 80, 0, 1.7, 0.6, 0, {0.3, 0.6}, 0},
        {"circle sheared", 2, 90, 12, 1, 1, 0.4, {5, 5}, 0},
        // Wider than the scratch image: several tiles, most of them empty.
        {"bar across tiles", 3, 3000, 3, 1, 1, 0, {17.5, 9.25}, 0},
        {"big star across tiles", 0, 2600, -20, 1, 1, 0, {0, 0}, 5},
        {"star minus circle", 4, 200, 45, 1.1, 1.1, 0, {2.5, 2.5}, 5},
    };
    for (const CairoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ctx ctx;
        DocPath p;
        const double r = c.size / 2;
        switch (c.shape) {
        case 0: setPaths(p, {star(r, r, r)}); break;
        case 1: setPaths(p, {star(r, r, r, false)}); break;
        case 2: setPaths(p, {circle(r, r, r)}); break;
        case 3: setPaths(p, {rectPath(0, 0, c.size, 40)}); break;
        default: {
            auto hole = circle(r, r, r / 3);
            // detach gives a VPath that may be written, and operation 1 subtracts it from what
            // comes before, so the star has to be first in the list. cairoMask fills the combined
            // painter path, in which the subtraction is already done.
            VPath* h = hole.detach();
            h->setOperation(1);
            setPaths(p, {star(r, r, r), hole});
        }
        }
        auto& d = p.GetDataForWrite();
        d->angle = c.angle;
        d->scaleX = c.sx;
        d->scaleY = c.sy;
        d->shear[0] = c.sh0;
        d->position = c.position;
        ASSERT_TRUE(d->Rasterize(ctx, nullptr));
        // The cairo surface takes its size from the mask Rasterize chose, so both buffers have the
        // same layout and can be compared index by index.
        const int w = d->mask.width(), h = d->mask.height();
        const std::vector<uint8_t> ours = readMask(d->mask);
        const std::vector<uint8_t> theirs = cairoMask(*d, ctx, w, h);
        // cairo samples coverage on a grid of 15 rows per pixel, so edges may
        // differ by up to 1/15 (17). Pixels where a self-crossing outline
        // crosses itself differ more: there the accumulated coverage of the
        // overlapping parts is clamped (winding) or folded (even-odd) rather
        // than measured, so a few such pixels per crossing are allowed.
        int worst = 0, outliers = 0;
        double sum = 0;
        size_t touched = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            const int diff = std::abs(int(ours[i]) - int(theirs[i]));
            // Samples that are empty in both are left out, or the large blank area would pull the
            // mean towards 0 and hide differences along the edges.
            if (ours[i] == 0 && theirs[i] == 0)
                continue;
            ++touched;
            sum += diff;
            // The limit is 255 / 15 = 17 plus one step for rounding. A larger difference counts as
            // an outlier, and a shape with 5 crossings may have 10 of them while one without
            // crossings may have none.
            if (diff > 18)
                ++outliers;
            else
                worst = std::max(worst, diff);
        }
        EXPECT_LE(outliers, c.crossings * 2) << "pixels beyond 1/15";
        EXPECT_LT(sum / double(touched), 1.0) << "mean difference on covered pixels";
        // This guards the checks above against passing on two nearly blank masks.
        EXPECT_GT(touched, size_t(100));
        // A seam or shift would show as whole rows or columns out.
        EXPECT_LE(worst, 18);
    }
}

TEST(DocPathRasterize, OutOfRangePlacementsChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        DPoint position;
        double scale;
    } cases[] = {
        {"nan x", {nan, 0}, 1},
        {"inf y", {0, inf}, 1},
        {"beyond 2^30", {2e9, 0}, 1},
        {"far negative", {-1e300, 5}, 1},
        {"mask side beyond 2^20", {0, 0}, 30000}, // 100 units * 30000
        {"zero scale", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ctx ctx;
        DocPath p;
        setPaths(p, {rectPath(0, 0, 100, 100)});
        auto& d = p.GetDataForWrite();
        // A first valid pass gives a 128 x 128 mask to lose. Each refused placement must then
        // return false, report no change and keep both size and samples. The scale of 30000 asks
        // for a side of 3,000,000, above 2^20 = 1,048,576.
        ASSERT_TRUE(d->Rasterize(ctx, nullptr));
        const std::vector<uint8_t> before = readMask(d->mask);
        d->position = c.position;
        d->scaleX = d->scaleY = c.scale;
        RectRegion changed;
        EXPECT_FALSE(d->Rasterize(ctx, &changed));
        EXPECT_TRUE(changed.isEmpty());
        EXPECT_EQ(d->mask.width(), 128);
        EXPECT_EQ(readMask(d->mask), before);
    }
}

// --- Normalize, ApplyTransform ----------------------------------------------------

TEST(DocPath, NormalizeMovesPathsToTheOrigin)
{
    Ctx ctx;
    DocPath a;
    setPaths(a, {rectPath(5, 7, 15, 17)});
    DocPath b(a);
    auto& d = b.GetDataForWrite();
    // b starts out sharing a's holder, and even a detached holder still shares the path set.
    // Normalize therefore has to shift a set of its own, which the check on a's bounding box
    // confirms.
    DocPath::DetachData(d);
    const DPoint pos = d->Normalize(LayerTransform(), ctx);
    EXPECT_EQ(pos, (DPoint{5, 7}));
    EXPECT_EQ(d->paths->boundingRect(ctx), DRect(0, 0, 10, 10));
    // The other holder's paths are untouched.
    EXPECT_EQ(a.GetData().paths->boundingRect(ctx), DRect(5, 7, 15, 17));

    // With a placement the position is the box's corner mapped through it.
    DocPath c;
    setPaths(c, {rectPath(2, 3, 12, 13)});
    LayerTransform xf;
    // The transform is plain, so it only adds its position: the box corner (2, 3) maps to (102,
    // 203).
    xf.SetGeometry(DPoint{100, 200}, 10, 10);
    EXPECT_EQ(c.GetDataForWrite()->Normalize(xf, ctx), (DPoint{102, 203}));
}

TEST(DocPath, ApplyTransformRotatesAboutTheCentre)
{
    Ctx ctx;
    DocPath source;
    setPaths(source, {rectPath(0, 0, 20, 10)});
    source.GetDataForWrite()->position = {20, 30};
    DocPath target(source);

    LayerTransform xf;
    xf.angle = 90;
    // The transform gets the source's current box, 20 x 10 at (20, 30). The position names the
    // corner of the turned box, so it stays at (20, 30) while the box becomes 10 x 20 and its
    // centre goes from (30, 35) to (25, 40).
    xf.SetGeometry(DPoint{20, 30}, 20, 10);
    ASSERT_TRUE(target.ApplyTransform(source, xf, ctx));
    const auto& d = target.GetData();
    EXPECT_NEAR(d.angle, 90.0f, 1e-4);
    EXPECT_NEAR(d.scaleX, 1.0, 1e-9);
    EXPECT_NEAR(d.scaleY, 1.0, 1e-9);
    EXPECT_NEAR(d.position.x, 20, 1e-9);
    EXPECT_NEAR(d.position.y, 30, 1e-9);
    EXPECT_EQ(target.GetBounds(), IRect(0, 0, 10, 20));
    // The source keeps its holder.
    EXPECT_EQ(source.GetData().angle, 0.0f);

    // A plain xf adds the angles and keeps the rest.
    DocPath again(target);
    LayerTransform move;
    // The size is now 10 x 20, because the box to be moved is that of the path already turned.
    move.SetGeometry(DPoint{20, 30}, 10, 20);
    ASSERT_TRUE(again.ApplyTransform(target, move, ctx));
    EXPECT_EQ(again.GetData().angle, target.GetData().angle);
}

TEST(DocPath, ApplyTransformDirectModeCopiesParameters)
{
    Ctx ctx;
    // Direct mode is switched on by a word in a named buffer of the context, so it has to be
    // written before ApplyTransform runs. It lasts as long as this Ctx, and the other tests have
    // their own.
    ctx.GetRawBuffer(QStringLiteral("DirectXForm"), 1, true)[0] = 1;
    DocPath source;
    setPaths(source, {rectPath(0, 0, 40, 40)});
    DocPath target;
    LayerTransform xf;
    xf.angle = 45;
    xf.scaleX = 2;
    xf.SetGeometry(DPoint{7, 9}, 40, 40);
    ASSERT_TRUE(target.ApplyTransform(source, xf, ctx));
    EXPECT_EQ(target.GetData().angle, 45.0f);
    EXPECT_EQ(target.GetData().scaleX, 2.0);
    EXPECT_NEAR(target.GetData().position.x, 7, 1e-9);
    EXPECT_NEAR(target.GetData().position.y, 9, 1e-9);
}

TEST(DocPath, ApplyTransformRefusalsLeaveThePathUntouched)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double w, h, scale, px;
        float angle;
    } cases[] = {
        {"no width", 0, 10, 1, 0, 0},
        {"negative height", 10, -1, 1, 0, 0},
        {"zero scale", 10, 10, 0, 0, 0},
        {"nan scale", 10, 10, nan, 0, 0},
        {"nan position", 10, 10, 1, nan, 0},
        {"nan angle", 10, 10, 1, 0, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ctx ctx;
        DocPath source;
        setPaths(source, {rectPath(0, 0, 10, 10)});
        // Rasterising and then asking for the bounds leaves the source's holder not stale. The
        // target shares that holder, so a refused call that marked it stale would be noticed.
        source.GetDataForWrite()->Rasterize(ctx, nullptr);
        source.GetBounds();
        DocPath target(source);
        const DocPath::sDataHolder* before = &target.GetData();
        LayerTransform xf;
        // Only scaleX is set from the case, so one bad axis is enough for a refusal.
        xf.scaleX = c.scale;
        xf.angle = c.angle;
        xf.SetGeometry(DPoint{c.px, 0}, c.w, c.h);
        EXPECT_FALSE(target.ApplyTransform(source, xf, ctx));
        // The same address means the refusal came before the holder was detached for writing, not
        // after a copy was made and left unused.
        EXPECT_EQ(&target.GetData(), before);
        EXPECT_FALSE(target.GetData().stale);
        EXPECT_EQ(target.GetData().angle, 0.0f);
    }
}

// --- thumbnails --------------------------------------------------------------------

TEST(DocPath, Thumbnails)
{
    DocPath p;
    QImage out;
    EXPECT_FALSE(p.GetThumbnail(out, 64));
    EXPECT_TRUE(out.isNull());

    QImage big(1000, 500, QImage::Format_ARGB32);
    big.fill(Qt::red);
    p.SetThumbnail(big, QString());
    ASSERT_EQ(p.Thumbnails().size(), 1u);
    // The image is fitted into 256 on its longer side with its proportions kept: 1000 x 500
    // becomes 256 x 128.
    EXPECT_EQ(p.Thumbnails()[0].size(), QSize(256, 128));

    // One key from the shared counter; a labelled thumbnail keeps its key.
    p.SetId(9);
    // Taking a stamp here advances the shared counter, so the key made next must carry a larger
    // one.
    const int before = NextThumbnailStamp();
    p.LabelThumbnails(0x2a);
    const QString key = p.Thumbnails()[0].text(QStringLiteral("Thumbnail"));
    // The key joins the caller's number in hex, the path's serial in hex and its id, with the
    // stamp after the @.
    EXPECT_TRUE(key.startsWith(QStringLiteral("Thumbnail_2a:%1:9@").arg(p.serial(), 0, 16))) << key.toStdString();
    EXPECT_GT(ThumbnailKeyStamp(key), before);
    p.LabelThumbnails(0x2b);
    EXPECT_EQ(p.Thumbnails()[0].text(QStringLiteral("Thumbnail")), key);

    ASSERT_TRUE(p.GetThumbnail(out, 64));
    EXPECT_EQ(out.size(), QSize(64, 32));
    EXPECT_EQ(out.text(QStringLiteral("Thumbnail")), key);
    ASSERT_TRUE(p.GetThumbnail(out, 64));
    // Two entries after two requests for 64: the first request stored the reduced image beside the
    // 256 one and the second reused it. The reduced image carries the key of the one it was made
    // from.
    EXPECT_EQ(p.Thumbnails().size(), 2u);
    // A size of -1 sets no limit and gives the stored 256-wide image.
    ASSERT_TRUE(p.GetThumbnail(out, -1));
    EXPECT_EQ(out.width(), 256);

    // A null image empties the whole list, including the reduced copy made on request.
    p.SetThumbnail(QImage(), QString());
    EXPECT_TRUE(p.Thumbnails().empty());
}

} // namespace
