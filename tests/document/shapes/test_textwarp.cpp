// The text warp: the fifteen style mappings on the documented example frame,
// the distortion layers, paths rebuilt with subdivision, and the inverse.

#include "document/shapes/TextWarp.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Ilvex::Document;

namespace {

// The example frame: box (0, 0, 200, 60).
constexpr float kCx = 100, kCy = 30, kHw = 100, kHh = 30;

QPointF mapStyle(std::uint32_t style, int bend, bool horizontal, QPointF p)
{
    return GetTextWarpPointFn(style)(horizontal ? 1 : 0, bend, float(p.x()), float(p.y()), kCx, kCy, kHw, kHh);
}

void expectNear(QPointF got, QPointF want, double tol, const char* what)
{
    EXPECT_NEAR(got.x(), want.x(), tol) << what;
    EXPECT_NEAR(got.y(), want.y(), tol) << what;
}

QPainterPath boxPath()
{
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(200, 0);
    p.lineTo(200, 60);
    p.lineTo(0, 60);
    p.lineTo(0, 0);
    return p;
}

std::vector<QPointF> points(const QPainterPath& p)
{
    std::vector<QPointF> out;
    for (int i = 0; i < p.elementCount(); ++i)
        out.emplace_back(p.elementAt(i).x, p.elementAt(i).y);
    return out;
}

} // namespace

TEST(TextWarpStyles, ExampleTableBend50Horizontal)
{
    struct Row {
        std::uint32_t style;
        QPointF a, b, c, d; // images of (0, 0), (100, 0), (100, 60), (50, 15)
    };
    const Row rows[] = {
        {TextWarp_Arc, {-42.43, 17.57}, {100, -41.42}, {100, 18.58}, {28.66, -12.23}},
        {TextWarp_ArcLower, {0, 0}, {100, 0}, {100, 101.42}, {48.97, 22.66}},
        {TextWarp_ArcUpper, {0, 0}, {100, -41.42}, {100, 60}, {46.91, -7.99}},
        {TextWarp_Arch, {0, 0}, {100, -41.42}, {100, 18.58}, {45.88, -15.66}},
        {TextWarp_Bulge, {0, 0}, {100, -41.42}, {100, 101.42}, {45.88, -0.33}},
        {TextWarp_ShellLower, {0, 0}, {100, 0}, {100, 101.42}, {47.12, 15.89}},
        {TextWarp_ShellUpper, {-42.43, 17.57}, {100, -41.42}, {100, 60}, {31.22, -1.67}},
        {TextWarp_Flag, {0, 0}, {100, 0}, {100, 60}, {50, -3}},
        {TextWarp_Wave, {0, 0}, {100, 0}, {100, 60}, {50, 21.60}},
        {TextWarp_Fish, {0, 0}, {100, 0}, {100, 60}, {50, 6.38}},
        {TextWarp_Rise, {0, 60}, {100, 30}, {100, 90}, {50, 67.50}},
        {TextWarp_Fisheye, {-0.05, -0.01}, {100, -0.38}, {100, 60.38}, {40.76, 12.23}},
        {TextWarp_Inflate, {0, 0}, {100, -7.50}, {100, 67.50}, {41.16, 12.35}},
        {TextWarp_Squeeze, {0, 0}, {100, -7.50}, {100, 67.50}, {58.84, 12.35}},
        {TextWarp_Twist, {0, 0}, {100, 0}, {100, 60}, {51.71, 10.17}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "style " << r.style);
        expectNear(mapStyle(r.style, 50, true, {0, 0}), r.a, 0.006, "(0, 0)");
        expectNear(mapStyle(r.style, 50, true, {100, 0}), r.b, 0.006, "(100, 0)");
        expectNear(mapStyle(r.style, 50, true, {100, 60}), r.c, 0.006, "(100, 60)");
        expectNear(mapStyle(r.style, 50, true, {50, 15}), r.d, 0.006, "(50, 15)");
    }
}

TEST(TextWarpStyles, EdgeCasesOfSingleStyles)
{
    struct Case {
        std::uint32_t style;
        int bend;
        bool horizontal;
        QPointF in, out;
    };
    const Case cases[] = {
        {TextWarp_Arc, 50, true, {200, 0}, {242.43, 17.57}},     // top-right corner moves out
        {TextWarp_Arc, 50, true, {200, 60}, {200, 60}},          // bottom corners stay
        {TextWarp_Arc, -50, true, {100, 0}, {100, 41.42}},       // the top sags
        {TextWarp_Arc, -50, true, {0, 0}, {0, 0}},
        {TextWarp_ArcLower, 50, false, {200, 30}, {212.43, 30}}, // right edge bends out
        {TextWarp_ArcLower, 50, false, {0, 30}, {0, 30}},        // left edge stays
        {TextWarp_Flag, 50, false, {0, 15}, {-57.5, 15}},        // amplitude 1.15 hw s
        {TextWarp_ShellLower, 50, true, {50, -10}, {50, 0}},     // above the box: onto the top edge
        {TextWarp_ShellLower, -50, true, {50, -10}, {50, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " bend " << c.bend << " h " << c.horizontal
                                        << " at " << c.in.x() << "," << c.in.y());
        expectNear(mapStyle(c.style, c.bend, c.horizontal, c.in), c.out, 0.006, "");
    }
    // ShellLower below the box maps like the bottom edge point of the same x.
    expectNear(mapStyle(TextWarp_ShellLower, 50, true, {70, 90}), mapStyle(TextWarp_ShellLower, 50, true, {70, 60}),
               1e-4, "below the box");
}

TEST(TextWarpStyles, BendZeroIsTheIdentityAndTwistKeepsTheEdges)
{
    const QPointF probes[] = {{0, 0}, {37.5, 11.25}, {200, 60}, {-20, 80}, {123.4, 5.6}};
    for (std::uint32_t s = 1; s <= 15; ++s)
        for (bool h : {true, false})
            for (QPointF p : probes)
                expectNear(mapStyle(s, 0, h, p), p, 2e-5, "bend 0");
    // Twist: the box edges stay put, and both orientations agree.
    for (QPointF p : {QPointF(0, 17), QPointF(200, 40), QPointF(60, 0), QPointF(140, 60)})
        expectNear(mapStyle(TextWarp_Twist, 80, true, p), p, 1e-4, "twist edge");
    for (QPointF p : probes)
        expectNear(mapStyle(TextWarp_Twist, 80, true, p), mapStyle(TextWarp_Twist, 80, false, p), 0, "twist h/v");
    // Vertical Squeeze is the horizontal formula of the transposed frame,
    // which equals the horizontal one with the bend negated.
    for (QPointF p : probes)
        expectNear(mapStyle(TextWarp_Squeeze, 40, false, p), mapStyle(TextWarp_Squeeze, -40, true, p), 1e-3,
                   "squeeze v");
}

TEST(TextWarp, ArcOfTheBoxIs35Elements)
{
    QPainterPath p = boxPath();
    TextWarp w;
    w.Style = TextWarp_Arc;
    w.Bend = 50;
    ApplyTextWarp(p, w, 0, 0, 200, 60);
    ASSERT_EQ(p.elementCount(), 35);
    const auto pts = points(p);
    expectNear(pts[0], {-42.43, 17.57}, 0.01, "move");
    EXPECT_EQ(p.elementAt(0).type, QPainterPath::MoveToElement);
    for (int i = 1; i < 35; ++i)
        EXPECT_EQ(p.elementAt(i).type, QPainterPath::LineToElement) << i;
    expectNear(pts[8], {100, -41.42}, 0.01, "top middle");
    expectNear(pts[16], {242.43, 17.57}, 0.01, "top right");
    expectNear(pts[17], {200, 60}, 0.01, "right edge, one line");
    expectNear(pts[25], {100, 18.58}, 0.01, "bottom middle");
    expectNear(pts[33], {0, 60}, 0.01, "bottom left");
    expectNear(pts[34], {-42.43, 17.57}, 0.01, "back");
}

TEST(TextWarp, DistortionRectangles)
{
    struct Case {
        bool vertical;
        int h, v;
        std::vector<QPointF> want;
    };
    const Case cases[] = {
        {false, 50, 0, {{0, 15}, {200, -15}, {200, 75}, {0, 45}, {0, 15}}},
        {true, 50, 0, {{0, 15}, {200, -15}, {200, 75}, {0, 45}, {0, 15}}},
        {false, -50, 0, {{0, -15}, {200, 15}, {200, 45}, {0, 75}, {0, -15}}},
        {true, -50, 0, {{0, -15}, {200, 15}, {200, 45}, {0, 75}, {0, -15}}},
        {false, 0, 50, {{50, 0}, {150, 0}, {250, 60}, {-50, 60}, {50, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << " h " << c.h << " v " << c.v);
        QPainterPath p = boxPath();
        TextWarp w;
        w.Style = TextWarp_Arc;
        w.Bend = 0;
        w.Vertical = c.vertical;
        w.HorizontalDistortion = c.h;
        w.VerticalDistortion = c.v;
        ApplyTextWarp(p, w, 0, 0, 200, 60);
        const auto pts = points(p);
        ASSERT_EQ(pts.size(), c.want.size());
        for (std::size_t i = 0; i < pts.size(); ++i)
            expectNear(pts[i], c.want[i], 1e-3, "corner");
    }
}

TEST(TextWarp, PathsKeepTheirShapeWhereNothingBends)
{
    // No style: untouched, not rebuilt (a quad stays a quad).
    QPainterPath q;
    q.moveTo(0.1, 0.1);
    q.quadTo(50, 80, 120, 10);
    for (std::uint32_t style : {0u, 16u}) {
        QPainterPath p = q;
        TextWarp w;
        w.Style = style;
        ApplyTextWarp(p, w, 0, 0, 200, 60);
        EXPECT_EQ(p, q);
    }
    // An empty path stays empty with its fill rule.
    QPainterPath e;
    e.setFillRule(Qt::WindingFill);
    TextWarp arc;
    arc.Style = TextWarp_Arc;
    ApplyTextWarp(e, arc, 0, 0, 200, 60);
    EXPECT_TRUE(e.isEmpty());
    EXPECT_EQ(e.fillRule(), Qt::WindingFill);
    // Bulge with three zero percentages: the same points in single precision.
    QPainterPath b = q;
    TextWarp zero;
    zero.Style = TextWarp_Bulge;
    zero.Bend = 0;
    ApplyTextWarp(b, zero, 0, 0, 200, 60);
    ASSERT_EQ(b.elementCount(), q.elementCount());
    for (int i = 0; i < q.elementCount(); ++i) {
        EXPECT_EQ(b.elementAt(i).x, double(float(q.elementAt(i).x)));
        EXPECT_EQ(b.elementAt(i).y, double(float(q.elementAt(i).y)));
    }
    // Lines at most 0.5 long are never split, whatever the style.
    QPainterPath fine;
    fine.moveTo(10, 10);
    for (int i = 1; i <= 40; ++i)
        fine.lineTo(10 + 0.3 * i, 10 + 0.35 * (i % 2));
    for (std::uint32_t s = 1; s <= 15; ++s) {
        QPainterPath p = fine;
        TextWarp w;
        w.Style = s;
        w.Bend = 90;
        w.HorizontalDistortion = 30;
        w.VerticalDistortion = -20;
        ApplyTextWarp(p, w, 0, 0, 200, 60);
        EXPECT_EQ(p.elementCount(), fine.elementCount()) << s;
    }
}

TEST(TextWarp, SubdivisionFollowsTheMapWithinTolerance)
{
    // Every style and orientation: the bent cubic's pieces, sampled at
    // their midpoints, lie within the tolerance of the exactly mapped curve.
    for (std::uint32_t s = 1; s <= 15; ++s) {
        for (std::uint32_t vertical : {0u, 1u}) {
            TextWarp w;
            w.Style = s;
            w.Vertical = vertical;
            w.Bend = 70;
            w.HorizontalDistortion = 20;
            w.VerticalDistortion = 10;
            const TextWarpMap m(w, 0, 0, 200, 60);
            const QVector<QPointF> pieces = SubdivideCubic(m, {10, 50}, {60, -20}, {140, 90}, {190, 10});
            ASSERT_EQ(pieces.size() % 4, 0);
            ASSERT_GE(pieces.size(), 4);
            EXPECT_EQ(pieces.front(), QPointF(10, 50));
            EXPECT_EQ(pieces.back(), QPointF(190, 10));
            for (int k = 0; k + 3 < pieces.size(); k += 4) {
                // Consecutive pieces join.
                if (k > 0)
                    EXPECT_EQ(pieces[k], pieces[k - 1]);
                const auto mid = [](QPointF a, QPointF b, QPointF c, QPointF d) {
                    return 0.125 * a + 0.375 * b + 0.375 * c + 0.125 * d;
                };
                const QPointF src = mid(pieces[k], pieces[k + 1], pieces[k + 2], pieces[k + 3]);
                const QPointF want = m(float(src.x()), float(src.y()));
                const QPointF got = mid(m(float(pieces[k].x()), float(pieces[k].y())),
                                        m(float(pieces[k + 1].x()), float(pieces[k + 1].y())),
                                        m(float(pieces[k + 2].x()), float(pieces[k + 2].y())),
                                        m(float(pieces[k + 3].x()), float(pieces[k + 3].y())));
                EXPECT_LE(std::hypot(got.x() - want.x(), got.y() - want.y()), 0.5 + 1e-3) << s << " " << k;
            }
            // A line: consecutive points, each chord close to the mapped line.
            const QVector<QPointF> line = SubdivideLine(m, {0, 0}, {200, 60});
            ASSERT_GE(line.size(), 2);
            EXPECT_EQ(line.front(), QPointF(0, 0));
            EXPECT_EQ(line.back(), QPointF(200, 60));
            for (int k = 0; k + 1 < line.size(); ++k) {
                const QPointF a = line[k], b = line[k + 1];
                const QPointF mid = 0.5 * (a + b);
                const QPointF ma = m(float(a.x()), float(a.y())), mb = m(float(b.x()), float(b.y()));
                const QPointF mm = m(float(mid.x()), float(mid.y()));
                EXPECT_LE(std::hypot(mm.x() - 0.5 * (ma.x() + mb.x()), mm.y() - 0.5 * (ma.y() + mb.y())), 0.5 + 1e-3)
                    << s << " " << k;
            }
        }
    }
}

TEST(TextWarp, InverseRoundTripsEveryStyle)
{
    const QPointF probes[] = {{150, 10}, {30, 45}, {101, 29}, {177, 52}, {12, 8}};
    for (std::uint32_t s = 1; s <= 15; ++s) {
        for (std::uint32_t vertical : {0u, 1u}) {
            TextWarp w;
            w.Style = s;
            w.Vertical = vertical;
            w.Bend = 50;
            w.HorizontalDistortion = s % 3 == 0 ? 25 : 0;
            w.VerticalDistortion = s % 4 == 0 ? -15 : 0;
            const TextWarpMap m(w, 0, 0, 200, 60);
            for (QPointF p : probes) {
                const QPointF image = m(float(p.x()), float(p.y()));
                const QPointF back = InverseTextWarp(image, w, 0, 0, 200, 60);
                SCOPED_TRACE(testing::Message() << "style " << s << " v " << vertical << " p " << p.x() << ","
                                                << p.y());
                EXPECT_NEAR(back.x(), p.x(), 0.25 + 0.05);
                EXPECT_NEAR(back.y(), p.y(), 0.25 + 0.05);
            }
        }
    }
    TextWarp arc;
    arc.Style = TextWarp_Arc;
    EXPECT_EQ(InverseTextWarp({-500, -500}, arc, 0, 0, 200, 60), QPointF(-1, -1));
    const QPointF back = InverseTextWarp({173.25, -16.85}, arc, 0, 0, 200, 60);
    EXPECT_NEAR(back.x(), 150, 0.25);
    EXPECT_NEAR(back.y(), 10, 0.25);
    // No style: the point in single precision.
    TextWarp none;
    const QPointF same = InverseTextWarp({1.0 / 3.0, 2.1}, none, 0, 0, 200, 60);
    EXPECT_EQ(same.x(), 0.3333333432674408);
    EXPECT_EQ(same.y(), 2.0999999046325684);
}

TEST(TextWarp, InverseStopsAtItsLevelCap)
{
    // A box so large that 64 halvings leave it far wider than half a pixel:
    // the search stops at the cap and answers the centre of its current
    // box, which still holds the preimage. (A pure column distortion keeps
    // the quadrants' edges straight, so no subdivision slows the search.)
    TextWarp w;
    w.Style = TextWarp_Arc;
    w.Bend = 0;
    w.HorizontalDistortion = 40;
    const double side = 1e24;
    const TextWarpMap m(w, 0, 0, side, side);
    const QPointF image = m(float(side * 0.3), float(side * 0.4));
    const QPointF back = InverseTextWarp(image, w, 0, 0, side, side);
    ASSERT_NE(back, QPointF(-1, -1));
    EXPECT_NEAR(back.x() / side, 0.3, 1e-3);
    EXPECT_NEAR(back.y() / side, 0.4, 1e-3);
    // 2^-64 of the side is still thousands of pixels: the cap answered.
    EXPECT_GT(std::fabs(back.x() - side * 0.3), 1.0);
}

TEST(TextWarp, OneInverseForManyPointsAnswersAsSingleCalls)
{
    // The object keeps the rectangles its searches bent: answers for a grid
    // of points (inside, on the edges and outside the bent box) through one
    // object equal, to the bit, those of a fresh search per point.
    for (std::uint32_t s = 1; s <= 15; ++s) {
        for (std::uint32_t vertical : {0u, 1u}) {
            TextWarp w;
            w.Style = s;
            w.Vertical = vertical;
            w.Bend = s % 2 ? 60 : -45;
            w.HorizontalDistortion = s % 3 == 0 ? 30 : 0;
            w.VerticalDistortion = s % 4 == 0 ? -20 : 0;
            TextWarpInverse inverse(w, 0, 0, 200, 60);
            for (int i = 0; i <= 8; ++i)
                for (int j = 0; j <= 8; ++j) {
                    const QPointF p(-40.0 + j * 35.0, -50.0 + i * 20.0);
                    const QPointF many = inverse(p);
                    const QPointF single = InverseTextWarp(p, w, 0, 0, 200, 60);
                    EXPECT_EQ(many.x(), single.x()) << s << " " << vertical << " " << i << "," << j;
                    EXPECT_EQ(many.y(), single.y()) << s << " " << vertical << " " << i << "," << j;
                }
        }
    }
}

TEST(TextWarp, APathGainsAtMostItsShareOfPoints)
{
    // Under an absurd bend every segment of a long zigzag would split up to
    // the per-segment cap; the whole path stops after kMaxPathSubdivision
    // added points, and its points stay mapped in order.
    TextWarp w;
    w.Style = TextWarp_Wave;
    w.Bend = 1000000;
    const TextWarpMap m(w, 0, 0, 2000, 600);
    QPainterPath zigzag;
    zigzag.moveTo(0, 0);
    for (int k = 1; k <= 64; ++k)
        zigzag.lineTo(k * 30.0, k % 2 ? 600.0 : 0.0);
    const QPainterPath bent = BendPath(zigzag, m);
    EXPECT_GT(bent.elementCount(), zigzag.elementCount() + 1000);
    EXPECT_LE(bent.elementCount(), zigzag.elementCount() + int(kMaxPathSubdivision));
    // One segment alone still splits as before, into enough points that
    // the 64 of them would add far more than the cap.
    const QVector<QPointF> one = SubdivideLine(m, {0, 0}, {30, 600});
    EXPECT_GT(64 * std::size_t(one.size()), 2 * kMaxPathSubdivision);
}
