// Layer transforms against QTransform built from the same factors, the
// cofactor inverse, the guarded singular and non-finite cases, and the
// decomposition back into parameters.

#include "document/layers/LayerTransform.h"
#include "document/transform/MatrixInverse.h"
#include "datastorage/base/Transform2D.h"

#include <gtest/gtest.h>

#include <QPointF>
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

DPoint Map(const QTransform& m, DPoint p) { return GPU::MapPoint(m, p); }

bool AllFinite(const QTransform& m) { return IsFiniteMatrix(m); }

void ExpectMatrixNear(const QTransform& a, const QTransform& b, double tol)
{
    const double va[9] = {a.m11(), a.m12(), a.m13(), a.m21(), a.m22(), a.m23(), a.m31(), a.m32(), a.m33()};
    const double vb[9] = {b.m11(), b.m12(), b.m13(), b.m21(), b.m22(), b.m23(), b.m31(), b.m32(), b.m33()};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(va[i], vb[i], tol * std::max(1.0, std::fabs(vb[i]))) << "entry " << i;
}

// ------------------------------------------------------------ the examples

TEST(LayerTransform, DefaultIsIdentity)
{
    LayerTransform t;
    EXPECT_TRUE(GPU::IsIdentity(t.matrix));
    EXPECT_TRUE(GPU::IsIdentity(t.inverse));
    EXPECT_EQ(t.angle, 0.0f);
    EXPECT_EQ(t.scaleX, 1.0);
    EXPECT_EQ(t.scaleY, 1.0);
    EXPECT_TRUE(t.IsInvertible());
}

TEST(LayerTransform, GeometryAtIdentityIsAPureTranslation)
{
    LayerTransform t;
    t.SetGeometry({10, 20}, 100, 50);
    EXPECT_EQ(t.pivot, DPoint(50, 25));
    EXPECT_EQ(t.origin, DPoint(60, 45));
    EXPECT_EQ(Map(t.matrix, {0, 0}), DPoint(10, 20));
    EXPECT_EQ(Map(t.matrix, {100, 50}), DPoint(110, 70));
    EXPECT_EQ(t.MapRect(DRect(0, 0, 100, 50)), DRect(10, 20, 110, 70));
    EXPECT_EQ(Map(t.inverse, {110, 70}), DPoint(100, 50));
}

TEST(LayerTransform, QuarterTurnKeepsBoundsAtPosition)
{
    LayerTransform t;
    t.angle = 90;
    t.SetGeometry({0, 0}, 100, 50);
    const DPoint a = Map(t.matrix, {0, 0}), b = Map(t.matrix, {100, 0});
    EXPECT_NEAR(a.x, 50, 1e-12);
    EXPECT_NEAR(a.y, 0, 1e-12);
    EXPECT_NEAR(b.x, 50, 1e-12);
    EXPECT_NEAR(b.y, 100, 1e-12);
    const DRect r = t.MapRect(DRect(0, 0, 100, 50));
    EXPECT_NEAR(r.left, 0, 1e-12);
    EXPECT_NEAR(r.top, 0, 1e-12);
    EXPECT_NEAR(r.right, 50, 1e-12);
    EXPECT_NEAR(r.bottom, 100, 1e-12);
}

// Values within the single-precision 1e-6 of the identity build no factor:
// the matrix stays an exact translation.
TEST(LayerTransform, TinyParametersCountAsIdentity)
{
    struct Case {
        const char* what;
        float angle;
        double sx, sy, sh0, sh1, p0, p1;
    } cases[] = {
        {"angle 1e-7", 1e-7f, 1, 1, 0, 0, 0, 0},
        {"scales 1.0000005", 0, 1.0000005, 1.0000005, 0, 0, 0, 0},
        {"shear 5e-7", 0, 1, 1, 5e-7, -5e-7, 0, 0},
        {"perspective 5e-7", 0, 1, 1, 0, 0, 5e-7, -5e-7},
    };
    for (const Case& c : cases) {
        LayerTransform t;
        t.angle = c.angle;
        t.scaleX = c.sx;
        t.scaleY = c.sy;
        t.shear = {c.sh0, c.sh1};
        t.perspective = {c.p0, c.p1};
        t.SetGeometry({3, 4}, 10, 20);
        EXPECT_EQ(t.matrix, QTransform::fromTranslate(3, 4)) << c.what;
        EXPECT_EQ(t.origin, DPoint(8, 14)) << c.what;
    }
    // Just above the threshold the factor is built.
    LayerTransform t;
    t.scaleX = 1.000002;
    t.SetGeometry({0, 0}, 10, 10);
    EXPECT_NE(t.matrix.m11(), 1.0);
}

TEST(LayerTransform, EmptySizePutsOriginAtPosition)
{
    for (const double w : {0.0, -5.0, kNaN}) {
        LayerTransform t;
        t.angle = 30;
        t.scaleX = 2;
        t.SetGeometry({7, -3}, w, w);
        EXPECT_EQ(t.origin, DPoint(7, -3)) << w;
    }
}

// ------------------------------------------------------------ QTransform oracle

struct Params {
    float angle;
    double sx, sy, sh0, sh1, p0, p1;
    DPoint pos;
    double w, h;
};

const Params kParams[] = {
    {0, 1, 1, 0, 0, 0, 0, {10, 20}, 100, 50},
    {90, 1, 1, 0, 0, 0, 0, {0, 0}, 100, 50},
    {180, 1, 1, 0, 0, 0, 0, {-5, 7}, 64, 32},
    {270, 1, 1, 0, 0, 0, 0, {1, 2}, 30, 70},
    {33.5f, 1, 1, 0, 0, 0, 0, {100, 200}, 640, 480},
    {-47, 2, 0.5, 0, 0, 0, 0, {-10, 3.25}, 300, 200},
    {0, -1, 1, 0, 0, 0, 0, {0, 0}, 50, 50},
    {12, 1.5, -0.75, 0.3, 0, 0, 0, {4, 4}, 120, 90},
    {0, 1, 1, 0.25, -0.4, 0, 0, {0.5, 0.5}, 80, 40},
    {15, 1.2, 0.9, 0.1, 0.05, 0.0005, -0.0003, {20, 30}, 400, 300},
    {-120, 1, 1, 0, 0, 0.001, 0.0008, {0, 0}, 200, 100},
    {45, 1e-3, 1e3, 0, 0, 0, 0, {1e6, -1e6}, 1e4, 2e4},
};

// The placement the parameters give.
LayerTransform FromParams(const Params& p)
{
    LayerTransform t;
    t.angle = p.angle;
    t.scaleX = p.sx;
    t.scaleY = p.sy;
    t.shear = {p.sh0, p.sh1};
    t.perspective = {p.p0, p.p1};
    t.SetGeometry(p.pos, p.w, p.h);
    return t;
}

// The same product from Qt's own factor builders.
QTransform OracleLinear(const LayerTransform& t)
{
    QTransform rot;
    rot.rotate(t.angle);
    QTransform shear;
    shear.shear(t.shear[0], t.shear[1]);
    const QTransform persp(1, 0, t.perspective[0], 0, 1, t.perspective[1], 0, 0, 1);
    return QTransform::fromTranslate(-t.pivot.x, -t.pivot.y) * QTransform::fromScale(t.scaleX, t.scaleY) *
           shear * persp * rot;
}

TEST(LayerTransform, MatchesQTransformProduct)
{
    for (const Params& p : kParams) {
        SCOPED_TRACE(testing::Message() << "angle " << p.angle << " scale " << p.sx << "," << p.sy
                                        << " shear " << p.sh0 << "," << p.sh1 << " persp " << p.p0
                                        << "," << p.p1);
        const LayerTransform t = FromParams(p);

        const QTransform lin = OracleLinear(t);
        const QRectF box = lin.map(QPolygonF(QRectF(0, 0, p.w, p.h))).boundingRect();
        const QTransform oracle = lin * QTransform::fromTranslate(p.pos.x - box.left(), p.pos.y - box.top());
        const double scale = std::max({1.0, std::fabs(p.pos.x), std::fabs(p.pos.y), p.w, p.h});

        // Points: corners, centre and points off the content.
        const DPoint pts[] = {{0, 0}, {p.w, 0}, {p.w, p.h}, {0, p.h}, {p.w / 2, p.h / 2},
                              {-0.3 * p.w, 0.7 * p.h}, {1.1 * p.w, -0.2 * p.h}};
        for (const DPoint& q : pts) {
            const QPointF expect = oracle.map(QPointF(q.x, q.y));
            const DPoint got = Map(t.matrix, q);
            EXPECT_NEAR(got.x, expect.x(), 1e-9 * scale);
            EXPECT_NEAR(got.y, expect.y(), 1e-9 * scale);
            // Back through the cofactor inverse.
            const DPoint back = Map(t.inverse, got);
            EXPECT_NEAR(back.x, q.x, 1e-8 * scale);
            EXPECT_NEAR(back.y, q.y, 1e-8 * scale);
        }

        // The bounds start at the position, and the whole box agrees.
        const DRect r = t.MapRect(DRect(0, 0, p.w, p.h));
        EXPECT_NEAR(r.left, p.pos.x, 1e-9 * scale);
        EXPECT_NEAR(r.top, p.pos.y, 1e-9 * scale);
        const QRectF ob = oracle.map(QPolygonF(QRectF(0, 0, p.w, p.h))).boundingRect();
        EXPECT_NEAR(r.right, ob.right(), 1e-9 * scale);
        EXPECT_NEAR(r.bottom, ob.bottom(), 1e-9 * scale);
        if (!oracle.isAffine())
            continue;
        // Affine: Qt's own rectangle mapping, and its inverse entry by entry.
        const QRectF mr = oracle.mapRect(QRectF(0, 0, p.w, p.h));
        EXPECT_NEAR(r.right, mr.right(), 1e-9 * scale);
        bool invertible = false;
        const QTransform qinv = oracle.inverted(&invertible);
        ASSERT_TRUE(invertible);
        ExpectMatrixNear(t.inverse, qinv, 1e-9);
    }
}

TEST(LayerTransform, InverseTimesMatrixIsIdentity)
{
    for (const Params& p : kParams) {
        const LayerTransform t = FromParams(p);
        ASSERT_TRUE(t.IsInvertible());
        // Homogeneous result: compare after normalising by m33.
        QTransform prod = t.inverse * t.matrix;
        prod = prod * (1.0 / prod.m33());
        ExpectMatrixNear(prod, QTransform(), 1e-6);
    }
}

TEST(LayerTransform, CofactorInverseMatchesQtOnAProjectiveMatrix)
{
    const QTransform m(1.5, 0.2, 0.001, -0.4, 0.8, 0.002, 30, -12, 1.1);
    QTransform inv;
    ASSERT_TRUE(InvertByCofactors(m, inv));
    bool ok = false;
    ExpectMatrixNear(inv, m.inverted(&ok), 1e-12);
    EXPECT_TRUE(ok);
}

// ------------------------------------------------------------ guarded cases

TEST(LayerTransform, SingularMatrixKeepsForwardAndHandsOutNoInfinities)
{
    LayerTransform t;
    t.scaleX = 0;
    t.SetGeometry({5, 6}, 40, 20);
    EXPECT_FALSE(t.IsInvertible());
    EXPECT_TRUE(AllFinite(t.matrix));
    EXPECT_TRUE(GPU::IsIdentity(t.inverse));
    // Everything lands on one column at the position.
    const DRect r = t.MapRect(DRect(0, 0, 40, 20));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.bottom, 26);

    QTransform out(2, 0, 0, 2, 0, 0);
    const QTransform before = out;
    EXPECT_FALSE(InvertByCofactors(QTransform(1, 2, 0, 2, 4, 0, 5, 6, 1), out));
    EXPECT_EQ(out, before);
}

TEST(LayerTransform, NonFiniteParametersGiveIdentityMatrices)
{
    struct Case {
        const char* what;
        double sx, sh0, p0;
        DPoint pos;
    } cases[] = {
        {"infinite scale", kInf, 0, 0, {0, 0}},
        {"NaN scale", kNaN, 0, 0, {0, 0}},
        {"NaN shear", 1, kNaN, 0, {0, 0}},
        {"infinite perspective", 1, 0, kInf, {0, 0}},
        {"NaN position", 1, 0, 0, {kNaN, 3}},
        {"infinite position", 1, 0, 0, {kInf, 3}},
    };
    for (const Case& c : cases) {
        LayerTransform t;
        t.angle = 20;
        t.scaleX = c.sx;
        t.shear = {c.sh0, 0};
        t.perspective = {c.p0, 0};
        t.SetGeometry(c.pos, 30, 30);
        EXPECT_TRUE(GPU::IsIdentity(t.matrix)) << c.what;
        EXPECT_TRUE(GPU::IsIdentity(t.inverse)) << c.what;
        EXPECT_TRUE(std::isfinite(t.pivot.x)) << c.what;
        EXPECT_FALSE(t.IsInvertible()) << c.what;
    }
    LayerTransform nanAngle;
    nanAngle.angle = std::numeric_limits<float>::quiet_NaN();
    nanAngle.SetGeometry({1, 1}, 30, 30);
    EXPECT_TRUE(GPU::IsIdentity(nanAngle.matrix));
    EXPECT_FALSE(nanAngle.IsInvertible());

    // A huge but finite matrix whose inverse underflows to finite values
    // stays usable; one whose determinant overflows does not.
    LayerTransform big;
    big.scaleX = big.scaleY = 1e200;
    big.SetGeometry({0, 0}, 1, 1);
    EXPECT_FALSE(big.IsInvertible());
    EXPECT_TRUE(AllFinite(big.inverse));
}

TEST(LayerTransform, MapRectAcrossTheHorizonIsEmpty)
{
    LayerTransform t;
    t.perspective = {-0.01, 0}; // W = 0 at x = 100
    t.UpdateMatrices();
    EXPECT_EQ(t.MapRect(DRect(0, 0, 100, 10)), DRect());
    const DRect ok = t.MapRect(DRect(0, 0, 50, 10));
    EXPECT_NEAR(ok.right, 100, 1e-12);
}

// ------------------------------------------------------------ decomposition

TEST(DecomposeTransform, IdentityAndFailures)
{
    TransformParts parts;
    ASSERT_TRUE(DecomposeTransform(parts, QTransform()));
    EXPECT_EQ(parts.angle, 0);
    EXPECT_EQ(parts.scaleX, 1);
    EXPECT_EQ(parts.scaleY, 1);
    EXPECT_EQ(parts.shear[0], 0);
    EXPECT_EQ(parts.shear[1], 0);
    EXPECT_EQ(parts.perspective[0], 0);
    EXPECT_EQ(parts.perspective[1], 0);

    struct Fail {
        const char* what;
        QTransform m;
        bool translationSet;
    } fails[] = {
        {"m33 = 0", QTransform(1, 0, 0, 0, 1, 0, 5, 6, 0), false},
        {"m33 = 5e-7", QTransform(1, 0, 0, 0, 1, 0, 5, 6, 5e-7), false},
        {"flat linear part", QTransform(1, 2, 0, 2, 4, 0, 5, 6, 1), true},
        {"NaN", QTransform(kNaN, 0, 0, 0, 1, 0, 5, 6, 1), false},
    };
    for (const Fail& f : fails) {
        parts.angle = 99;
        EXPECT_FALSE(DecomposeTransform(parts, f.m)) << f.what;
        EXPECT_EQ(parts.angle, 0) << f.what;
        EXPECT_EQ(parts.scaleX, 1) << f.what;
        EXPECT_EQ(parts.translation[0], f.translationSet ? 5.0 : 0.0) << f.what;
    }
}

// Known answers, among them the quarter turn where dividing by (cv g + sv)
// would be 0 / 0.
TEST(DecomposeTransform, KnownAnswers)
{
    struct Case {
        const char* what;
        QTransform m;
        double angle, sx, sy, sh0, sh1;
    } cases[] = {
        {"quarter turn", QTransform(0, 1, -1, 0, 7, 8), 90, 1, 1, 0, 0},
        {"rotation 30 scaled", QTransform().rotate(30) * QTransform::fromScale(2, 2), 30, 2, 2, 0, 0},
        {"scale 2 x 3", QTransform::fromScale(2, 3), 0, 2, 3, 0, 0},
        {"shear along x", QTransform(1, 0, 0.5, 1, 0, 0), 0, 1, 1, 0.5, 0},
        {"mirror in x", QTransform::fromScale(-1, 1), 180, 1, -1, 0, 0},
        {"half turn", QTransform(-1, 0, 0, -1, 0, 0), 180, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TransformParts parts;
        ASSERT_TRUE(DecomposeTransform(parts, c.m)) << c.what;
        EXPECT_NEAR(std::remainder(parts.angle - c.angle, 360.0), 0, 1e-9) << c.what;
        EXPECT_NEAR(parts.scaleX, c.sx, 1e-12) << c.what;
        EXPECT_NEAR(parts.scaleY, c.sy, 1e-12) << c.what;
        EXPECT_NEAR(parts.shear[0], c.sh0, 1e-12) << c.what;
        EXPECT_NEAR(parts.shear[1], c.sh1, 1e-12) << c.what;
        EXPECT_EQ(parts.translation[0], c.m.m31()) << c.what;
        EXPECT_EQ(parts.translation[1], c.m.m32()) << c.what;
    }
}

// Every transform a layer builds decomposes into parts that rebuild it:
// pivot put back, the parts make the same matrix (scaled homogeneous
// matrices included).
TEST(DecomposeTransform, RebuildsLayerMatrices)
{
    for (const Params& p : kParams) {
        for (const double homogeneous : {1.0, 2.5, -0.5}) {
            LayerTransform t;
            t.angle = p.angle;
            t.scaleX = p.sx;
            t.scaleY = p.sy;
            // One of the shears is 0 in any decomposition; keep the other.
            t.shear = {p.sh0, p.sh0 != 0 ? 0.0 : p.sh1};
            t.perspective = {p.p0, p.p1};
            t.SetGeometry(p.pos, p.w, p.h);
            const QTransform m = (QTransform::fromTranslate(t.pivot.x, t.pivot.y) * t.matrix) * homogeneous;

            TransformParts parts;
            ASSERT_TRUE(DecomposeTransform(parts, m)) << p.angle;
            LayerTransform r;
            r.angle = float(parts.angle);
            r.scaleX = parts.scaleX;
            r.scaleY = parts.scaleY;
            r.shear = parts.shear;
            r.perspective = parts.perspective;
            r.origin = DPoint(parts.translation[0], parts.translation[1]);
            r.UpdateMatrices();
            // The angle passes through single precision.
            ExpectMatrixNear(r.matrix, m * (1.0 / m.m33()), 1e-6);
        }
    }
}

// Placements outside the table above: the second shear alone under a turn
// past 180 degrees, and a mirrored, sheared projective one. Both rebuild
// from their parts; a homogeneous weight of 2 is divided out of the
// translation.
TEST(DecomposeTransform, RebuildsSecondShearAndMirroredProjectivePlacements)
{
    const Params extra[] = {
        {200, 0.7, 1.9, 0, -0.4, 0, 0, {33.25, -12.5}, 120, 80},
        {45, 1.3, -0.8, 0.2, 0, 0.001, 0.0005, {33.25, -12.5}, 120, 80},
    };
    for (const Params& p : extra) {
        const LayerTransform t = FromParams(p);
        const QTransform m = QTransform::fromTranslate(t.pivot.x, t.pivot.y) * t.matrix;

        TransformParts parts;
        ASSERT_TRUE(DecomposeTransform(parts, m)) << p.angle;
        EXPECT_NEAR(parts.translation[0], m.m31() / m.m33(), 1e-9) << p.angle;
        EXPECT_NEAR(parts.translation[1], m.m32() / m.m33(), 1e-9) << p.angle;
        // Rebuilt the way a path keeps them: the parts with the pivot and
        // position of the original placement.
        LayerTransform r = t;
        r.angle = float(parts.angle);
        r.scaleX = parts.scaleX;
        r.scaleY = parts.scaleY;
        r.shear = parts.shear;
        r.perspective = parts.perspective;
        r.SetGeometry(p.pos, p.w, p.h);
        // The angle passes through single precision.
        ExpectMatrixNear(r.matrix, t.matrix, 1e-5);
    }

    TransformParts parts;
    ASSERT_TRUE(DecomposeTransform(parts, QTransform(2, 0, 0, 0, 2, 0, 6, 8, 2)));
    EXPECT_EQ(parts.translation[0], 3.0);
    EXPECT_EQ(parts.translation[1], 4.0);
    EXPECT_EQ(parts.scaleX, 1.0);
    EXPECT_EQ(parts.scaleY, 1.0);
}

} // namespace
