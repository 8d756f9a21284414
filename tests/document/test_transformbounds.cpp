// Bounds of a transformed rectangle clipped to a second one: exact boxes for
// whole-pixel moves and quarter turns, Qt's polygon clipping as the oracle
// for rotations, scales, shears and perspective, and the degenerate inputs.

#include "document/transform/MatrixInverse.h"
#include "document/transform/TransformBounds.h"

#include <gtest/gtest.h>

#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <cmath>
#include <limits>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double Up(double v) { return std::nextafter(v, kInf); }

DRect Bounds(const QTransform& m, const DRect& r, const DRect& k)
{
    QTransform inv;
    EXPECT_TRUE(InvertByCofactors(m, inv));
    return TransformBounds(m, inv, r, k);
}

TEST(TransformBounds, AddPointGrowsByOneStepUp)
{
    DRect box;
    AddBoxPoint(box, {3, 4});
    EXPECT_EQ(box, DRect(3, 4, Up(3), Up(4)));
    AddBoxPoint(box, {1, 10});
    EXPECT_EQ(box, DRect(1, 4, Up(3), Up(10)));
    // Whole pixels taken from a box always hold the added points.
    IRect px;
    ASSERT_TRUE(ToOuterIRect(box, px));
    EXPECT_EQ(px, IRect(1, 4, 4, 11));
}

// Inside the clip, the box is the rectangle itself with its far edges one
// step up (the first two points share a y).
TEST(TransformBounds, IdentityInsideTheClip)
{
    const DRect b = Bounds(QTransform(), DRect(10, 10, 20, 30), DRect(0, 0, 100, 100));
    EXPECT_EQ(b, DRect(10, 10, Up(20), Up(30)));
}

struct Exact {
    const char* what;
    QTransform m;
    DRect r, k, expect;
};

// Whole-pixel moves, quarter turns and power-of-two scales map exactly.
TEST(TransformBounds, ExactCases)
{
    const Exact cases[] = {
        {"move", QTransform::fromTranslate(5, -3), DRect(0, 0, 10, 10), DRect(-100, -100, 100, 100),
         DRect(5, -3, 15, 7)},
        {"clip right and bottom", QTransform(), DRect(0, 0, 100, 100), DRect(50, 50, 80, 200),
         DRect(50, 50, 80, 100)},
        {"clip all sides", QTransform(), DRect(0, 0, 100, 100), DRect(10, 20, 30, 40), DRect(10, 20, 30, 40)},
        {"quarter turn", QTransform(0, 1, -1, 0, 100, 0), DRect(0, 0, 100, 50), DRect(-1000, -1000, 1000, 1000),
         DRect(50, 0, 100, 100)},
        {"half turn", QTransform(-1, 0, 0, -1, 0, 0), DRect(0, 0, 10, 20), DRect(-1000, -1000, 1000, 1000),
         DRect(-10, -20, 0, 0)},
        {"three quarters clipped", QTransform(0, -1, 1, 0, 0, 100), DRect(0, 0, 100, 50),
         DRect(10, 10, 40, 60), DRect(10, 10, 40, 60)},
        {"scale 2", QTransform::fromScale(2, 2), DRect(1, 1, 5, 3), DRect(0, 0, 100, 100), DRect(2, 2, 10, 6)},
        {"scale 0.5 clipped", QTransform::fromScale(0.5, 0.5), DRect(0, 0, 400, 400), DRect(0, 0, 100, 300),
         DRect(0, 0, 100, 200)},
        {"mirror", QTransform::fromScale(-1, 1), DRect(0, 0, 10, 10), DRect(-5, -50, 50, 50),
         DRect(-5, 0, 0, 10)},
    };
    for (const Exact& c : cases) {
        const DRect b = Bounds(c.m, c.r, c.k);
        // The far edges may sit one step up from the exact value.
        EXPECT_EQ(b.left, c.expect.left) << c.what;
        EXPECT_EQ(b.top, c.expect.top) << c.what;
        EXPECT_TRUE(b.right == c.expect.right || b.right == Up(c.expect.right)) << c.what << " " << b.right;
        EXPECT_TRUE(b.bottom == c.expect.bottom || b.bottom == Up(c.expect.bottom)) << c.what << " " << b.bottom;
    }
}

// Rotations, scales, shears and perspective: the bounding box of Qt's own
// intersection of the mapped rectangle with the clip.
TEST(TransformBounds, MatchesPolygonClipping)
{
    struct Case {
        const char* what;
        QTransform m;
        DRect r, k;
    } cases[] = {
        {"rotate 45 unclipped", QTransform().translate(50, 50).rotate(45).translate(-50, -50),
         DRect(0, 0, 100, 100), DRect(-500, -500, 500, 500)},
        {"rotate 45 clipped", QTransform().translate(50, 50).rotate(45).translate(-50, -50),
         DRect(0, 0, 100, 100), DRect(0, 0, 100, 100)},
        {"rotate 30 corner clip", QTransform().rotate(30), DRect(0, 0, 200, 100), DRect(-50, 20, 60, 400)},
        {"rotate -100 scaled", QTransform().rotate(-100).scale(1.7, 0.6), DRect(-20, -10, 80, 60),
         DRect(-40, -90, 30, 10)},
        {"shear", QTransform(1, 0.3, 0.8, 1, 10, 0), DRect(0, 0, 64, 64), DRect(20, 10, 90, 50)},
        {"clip inside image", QTransform().rotate(10).scale(3, 3), DRect(0, 0, 100, 100), DRect(50, 50, 60, 70)},
        {"perspective", QTransform(1, 0, 0.001, 0, 1, 0.0005, 0, 0, 1), DRect(0, 0, 300, 200),
         DRect(50, 0, 200, 120)},
        {"perspective unclipped", QTransform(1.2, 0.1, -0.0008, 0.2, 0.9, 0.001, 5, 7, 1), DRect(0, 0, 300, 200),
         DRect(-1e4, -1e4, 1e4, 1e4)},
        {"mirror rotated", QTransform().rotate(60).scale(-1, 1), DRect(0, 0, 50, 80), DRect(-60, -20, 10, 60)},
    };
    for (const Case& c : cases) {
        const QPolygonF image = c.m.map(QPolygonF(QRectF(QPointF(c.r.left, c.r.top), QPointF(c.r.right, c.r.bottom))));
        const QPolygonF clip(QRectF(QPointF(c.k.left, c.k.top), QPointF(c.k.right, c.k.bottom)));
        const QRectF expect = image.intersected(clip).boundingRect();
        ASSERT_FALSE(expect.isEmpty()) << c.what;
        const DRect b = Bounds(c.m, c.r, c.k);
        EXPECT_NEAR(b.left, expect.left(), 1e-7) << c.what;
        EXPECT_NEAR(b.top, expect.top(), 1e-7) << c.what;
        EXPECT_NEAR(b.right, expect.right(), 1e-7) << c.what;
        EXPECT_NEAR(b.bottom, expect.bottom(), 1e-7) << c.what;
    }
}

TEST(TransformBounds, EmptyOrDegenerateGivesZeros)
{
    struct Case {
        const char* what;
        QTransform m, inv;
        DRect r, k;
    } cases[] = {
        {"image misses the clip", QTransform(), QTransform(), DRect(0, 0, 10, 10), DRect(20, 20, 30, 30)},
        {"rotated image misses", QTransform().rotate(45), QTransform().rotate(-45), DRect(0, 0, 10, 10),
         DRect(20, -5, 30, 5)},
        {"clip touches a corner only", QTransform(), QTransform(), DRect(0, 0, 10, 10), DRect(10, 10, 20, 20)},
        {"singular matrix", QTransform(0, 0, 0, 1, 0, 0), QTransform(), DRect(0, 0, 10, 10), DRect(-50, -50, 50, 50)},
        {"NaN matrix", QTransform(kNaN, 0, 0, 1, 0, 0), QTransform(), DRect(0, 0, 10, 10), DRect(0, 0, 50, 50)},
        {"infinite inverse", QTransform(), QTransform(kInf, 0, 0, 1, 0, 0), DRect(0, 0, 10, 10), DRect(0, 0, 50, 50)},
        {"clip shares an edge only", QTransform(), QTransform(), DRect(0, 0, 10, 10), DRect(10, 0, 20, 10)},
        {"NaN rectangle", QTransform(), QTransform(), DRect(0, 0, kNaN, 10), DRect(0, 0, 50, 50)},
        {"infinite clip", QTransform(), QTransform(), DRect(0, 0, 10, 10), DRect(-kInf, 0, kInf, 50)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransformBounds(c.m, c.inv, c.r, c.k), DRect()) << c.what;

    // W = 0 at x = 100: the image of a rectangle across that line is
    // unbounded, whether the clip is small or reaches past the horizon too.
    const QTransform persp(1, 0, -0.01, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(Bounds(persp, DRect(0, 0, 200, 10), DRect(-1e9, -1e9, 1e9, 1e9)), DRect());
    // The part before the line is fine.
    const DRect b = Bounds(persp, DRect(0, 0, 50, 10), DRect(-1e9, -1e9, 1e9, 1e9));
    EXPECT_NEAR(b.right, 100, 1e-9);
    EXPECT_NEAR(b.bottom, 20, 1e-9);
}

TEST(TransformBounds, ToOuterIRectRefusesWhatCannotBeFloored)
{
    struct Case {
        DRect box;
        bool ok;
        IRect expect;
    } cases[] = {
        {DRect(0.5, 1.5, 2.5, 3.0), true, IRect(0, 1, 3, 3)},
        {DRect(-2.25, -0.0, -1.75, 0.0), true, IRect(-3, 0, -1, 0)},
        {DRect(-1073741824.0, 0, 1073741824.0, 1), true, IRect(-1073741824, 0, 1073741824, 1)},
        {DRect(0, 0, 1073741824.5, 1), false, IRect()},
        {DRect(0, 0, 3e9, 1), false, IRect()},
        {DRect(kNaN, 0, 1, 1), false, IRect()},
        {DRect(0, -kInf, 1, 1), false, IRect()},
    };
    for (const Case& c : cases) {
        IRect out(7, 7, 7, 7);
        EXPECT_EQ(ToOuterIRect(c.box, out), c.ok) << c.box.left << " " << c.box.right;
        EXPECT_EQ(out, c.ok ? c.expect : IRect(7, 7, 7, 7));
    }
}

TEST(MappedRectBounds, BoxOfTheMappedCornersInWholePixels)
{
    // Qt's own mapping of the corners, floored and ceiled; a corner on a
    // whole number reaches one pixel further (the box holds the pixel each
    // corner lies in).
    const auto outer = [](const QTransform& m, const IRect& r) {
        const QPointF c[4] = {m.map(QPointF(r.left, r.top)), m.map(QPointF(r.right, r.top)),
                              m.map(QPointF(r.right, r.bottom)), m.map(QPointF(r.left, r.bottom))};
        double l = c[0].x(), t = c[0].y(), rr = c[0].x(), b = c[0].y();
        for (const QPointF& p : c) {
            l = std::min(l, p.x());
            t = std::min(t, p.y());
            rr = std::max(rr, p.x());
            b = std::max(b, p.y());
        }
        const auto hi = [](double v) { return int(std::floor(v)) + 1; };
        return IRect(int(std::floor(l)), int(std::floor(t)), hi(rr), hi(b));
    };
    const struct {
        const char* what;
        QTransform m;
        IRect dst;
    } cases[] = {
        {"identity", QTransform(), IRect(3, 4, 10, 9)},
        {"half scale", QTransform::fromScale(0.5, 0.5), IRect(0, 0, 64, 64)},
        {"quarter shift", QTransform::fromTranslate(0.25, -0.75), IRect(0, 0, 64, 64)},
        {"rotation", QTransform().rotate(30).scale(1.3, 0.7), IRect(64, 128, 128, 192)},
        {"mild perspective", QTransform(1, 0.1, 0.001, 0.05, 1, 0.0005, 3, 7, 1), IRect(0, 64, 64, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool fallback = true;
        const IRect got = MappedRectBounds(c.dst, IRect(0, 0, 500, 500), c.m, c.m.inverted(), &fallback);
        EXPECT_EQ(got, outer(c.m, c.dst));
        EXPECT_FALSE(fallback);
    }
    // The identity's written example: [l, r) x [t, b) gives [l, r + 1) x [t, b + 1).
    EXPECT_EQ(MappedRectBounds(IRect(3, 4, 10, 9), IRect(0, 0, 1, 1), QTransform(), QTransform()),
              IRect(3, 4, 11, 10));
}

TEST(MappedRectBounds, FoldedQuadrilateralClipsThroughTransformBounds)
{
    // w = 1 - x / 40 crosses 0 inside the rectangle: the mapped corners are
    // no convex quadrilateral, so the source rectangle clips the bounds.
    const QTransform m(1, 0, -1.0 / 40.0, 0, 1, 0, 0, 0, 1);
    QTransform inv;
    ASSERT_TRUE(InvertByCofactors(m, inv));
    const IRect dst(0, 0, 64, 64), src(0, 0, 100, 80);
    bool fallback = false;
    const IRect got = MappedRectBounds(dst, src, m, inv, &fallback);
    EXPECT_TRUE(fallback);
    IRect want;
    ASSERT_TRUE(ToOuterIRect(TransformBounds(m, inv, DRect(0, 0, 64, 64), DRect(0, 0, 100, 80)), want));
    EXPECT_EQ(got, want);
    EXPECT_FALSE(got.isEmpty());
    EXPECT_TRUE(IRect(-1, -1, 101, 81).contains(got));
}

TEST(MappedRectBounds, NonFiniteOrHugeCornersGiveNothing)
{
    const QTransform cases[] = {QTransform(kNaN, 0, 0, 1, 0, 0), QTransform::fromScale(1e300, 1e300),
                                QTransform::fromTranslate(3e9, 0)};
    for (const QTransform& m : cases)
        EXPECT_TRUE(MappedRectBounds(IRect(0, 0, 64, 64), IRect(0, 0, 10, 10), m, m.inverted()).isEmpty());
}

} // namespace
