/*
 * Checks how VPath flattens curves into polylines, and the length, hit testing and transforms of
 * paths. Flattened cubics are compared with the Bézier formula evaluated directly, through small
 * distance helpers. Hit tests are compared with QPainterPath and with a rendered image, leaving
 * out pixels close to the outline, where the references may disagree. Further tests feed in
 * degenerate and huge input, for which the output must stay bounded.
 */
#include "datastorage/paths/VPath.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// Evaluates the cubic directly from the four Bernstein weights, without subdivision, so it's an
// independent reference for flatten(). The weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8
// and 1/8.
DPoint bezier(const DPoint& p0, const DPoint& c1, const DPoint& c2, const DPoint& p3, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

// Projects p onto the line and clamps the parameter, so beyond an end the distance is measured to
// that end. Coincident a and b would divide by zero; t = 0 then gives the distance to a.
double segmentDistance(const DPoint& p, const DPoint& a, const DPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// With fewer than two points there is no segment and the result stays 1e300, which fails any
// sensible bound instead of passing unnoticed.
double polylineDistance(const DPoint& p, const VPath::Polyline& line)
{
    double best = 1e300;
    for (size_t i = 1; i < line.size(); ++i)
        best = std::min(best, segmentDistance(p, line[i - 1], line[i]));
    return best;
}

VPath::shared_ptr_t squarePath(double x0, double y0, double side, bool clockwise = true)
{
    VPath::shared_ptr_t p(new VPath);
    p->moveTo(x0, y0);
    if (clockwise) {
        p->lineTo(x0 + side, y0);
        p->lineTo(x0 + side, y0 + side);
        p->lineTo(x0, y0 + side);
    } else {
        p->lineTo(x0, y0 + side);
        p->lineTo(x0 + side, y0 + side);
        p->lineTo(x0 + side, y0);
    }
    p->lineTo(x0, y0);
    return p;
}

} // namespace

// --- flattening against the curve itself -----------------------------------

TEST(PathFlatten, CubicsStayWithinToleranceOfSampledCurve)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-200, 200);
    for (double tolerance : {0.5, 0.05}) {
        for (int n = 0; n < 100; ++n) {
            const DPoint p0(coord(rng), coord(rng)), c1(coord(rng), coord(rng)), c2(coord(rng), coord(rng)),
                p3(coord(rng), coord(rng));
            VPath p;
            p.moveTo(p0.x, p0.y);
            p.cubicTo(c1, c2, p3);
            VPath::Polylines out;
            // A limit of -1 means no limit on the number of points; a positive limit is used in a
            // later test.
            p.flatten(out, -1, tolerance);
            ASSERT_EQ(out.size(), 1u);
            const VPath::Polyline& line = out[0];
            ASSERT_GE(line.size(), 2u);
            EXPECT_EQ(line.front(), p0);
            EXPECT_EQ(line.back(), p3);

            // The curve stays near the polyline. The flatness measure is the
            // distance of the controls from the chord's line, so a sub-curve whose
            // controls lie on that line beyond its ends (a sharp hook) passes
            // with a larger error than the tolerance; twice the tolerance
            // covers such sub-curves.
            const double bound = tolerance * 2;
            // This covers one direction, curve to polyline, at 2001 parameters. The vertex loop
            // below covers the other, that the polyline has no points off the curve.
            double worst = 0;
            for (int i = 0; i <= 2000; ++i)
                worst = std::max(worst, polylineDistance(bezier(p0, c1, c2, p3, i / 2000.0), line));
            EXPECT_LE(worst, bound) << "cubic " << n;

            // Each vertex is a point of the curve at a dyadic parameter, and
            // the vertices follow the curve in order.
            double lastT = 0;
            for (size_t v = 1; v < line.size(); ++v) {
                // Nearest parameter: coarse samples, then a ternary search
                // around the best one.
                double bestT = 0, bestD = 1e300;
                const auto dist = [&](double t) {
                    const DPoint b = bezier(p0, c1, c2, p3, t);
                    return std::hypot(b.x - line[v].x, b.y - line[v].y);
                };
                // The coarse pass is needed because the distance can have several minima along the
                // curve, for example near a loop, and a ternary search alone could settle in the
                // wrong one.
                for (int k = 0; k <= 1024; ++k) {
                    const double d = dist(k / 1024.0);
                    if (d < bestD)
                        bestD = d, bestT = k / 1024.0;
                }
                // The bracket reaches one sample step to either side of the best sample and is
                // clipped to the curve's range from 0 to 1.
                double lo = std::max(0.0, bestT - 1 / 1024.0), hi = std::min(1.0, bestT + 1 / 1024.0);
                // A round keeps two thirds of the bracket, so 200 rounds shrink it far below the
                // resolution of a double.
                for (int it = 0; it < 200; ++it) {
                    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
                    if (dist(m1) < dist(m2))
                        hi = m2;
                    else
                        lo = m1;
                }
                bestT = (lo + hi) / 2;
                bestD = dist(bestT);
                EXPECT_LT(bestD, 1e-6) << "vertex " << v << " of cubic " << n;
                // Strictly greater, so a repeated vertex fails as well as one out of order.
                EXPECT_GT(bestT, lastT);
                lastT = bestT;
            }
        }
    }
}

TEST(PathFlatten, SubpathsPointsAndLimits)
{
    VPath dot;
    dot.moveTo(1, 1);
    // One output object serves all the calls in this test. The size checks after later calls hold
    // because flatten() replaces earlier content instead of adding to it.
    VPath::Polylines out;
    dot.flatten(out, -1, 0.5);
    EXPECT_TRUE(out.empty()) << "a single point makes no polyline";

    VPath two;
    two.moveTo(0, 0);
    two.lineTo(1, 0);
    two.moveTo(5, 5);
    two.lineTo(6, 5);
    two.flatten(out, -1, 0.5);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (VPath::Polyline{{0, 0}, {1, 0}}));
    EXPECT_EQ(out[1], (VPath::Polyline{{5, 5}, {6, 5}}));

    VPath coincident;
    coincident.moveTo(0, 0);
    // The controls are within 1e-7 of the two ends, so the cubic is practically its chord and must
    // come out as two points.
    coincident.cubicTo({1e-7, 0}, {10, 10 + 1e-7}, {10, 10});
    coincident.flatten(out, -1, 0.5);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (VPath::Polyline{{0, 0}, {10, 10}}));

    VPath straight;
    straight.moveTo(0, 0);
    straight.cubicTo({3, 3}, {7, 7}, {10, 10});
    straight.flatten(out, -1, 0.5);
    EXPECT_EQ(out[0], (VPath::Polyline{{0, 0}, {10, 10}})) << "controls on the chord are accepted at once";

    VPath lines;
    lines.moveTo(0, 0);
    // Gives 6 points, of which the limit of 3 passed below lets 3 through.
    for (int i = 1; i <= 5; ++i)
        lines.lineTo(i, i * i);
    lines.flatten(out, 3, 0.5);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), 3u);
}

TEST(PathFlatten, LengthOfFirstSubpathOnly)
{
    VPath p;
    p.moveTo(0, 0);
    p.lineTo(3, 4);
    EXPECT_DOUBLE_EQ(p.length(), 5);
    p.moveTo(10, 10);
    // This second subpath is 90 long; counting it would give 95 instead of 5.
    p.lineTo(100, 10);
    EXPECT_DOUBLE_EQ(p.length(), 5);
    EXPECT_EQ(VPath().length(), 0);

    VPath circle;
    // Handle length with which four cubics approximate a circle, here of radius 50, so k is about
    // 27.6.
    const double k = 0.5522847498 * 50;
    circle.moveTo(50, 0);
    circle.cubicTo({50, k}, {k, 50}, {0, 50});
    circle.cubicTo({-k, 50}, {-50, k}, {-50, 0});
    circle.cubicTo({-50, -k}, {-k, -50}, {0, -50});
    circle.cubicTo({k, -50}, {50, -k}, {50, 0});
    // The expected value is about 314.16. The margin leaves room for the cubic approximation and
    // for chords being shorter than the arc.
    EXPECT_NEAR(circle.length(), 2 * std::numbers::pi * 50, 0.5);
}

TEST(PathFlatten, TransformedEqualsFlattenOfTransformedPath)
{
    VPath p;
    p.moveTo(0, 0);
    p.cubicTo({30, -20}, {60, 80}, {90, 10});
    p.lineTo(40, 40);
    p.moveTo(5, 5);
    p.cubicTo({5, 50}, {50, 50}, {50, 5});
    // The first matrix is affine. The second has perspective terms, with w = 1 + 0.001x + 0.002y,
    // so mapped points need a division.
    for (const QTransform& m : {QTransform(2, 0.3, -0.4, 1.5, 7, -3), QTransform(1, 0, 0.001, 0, 1, 0.002, 3, 4, 1)}) {
        VPath moved(p);
        moved.transform(m, false);
        VPath::Polylines direct, viaTransform;
        p.flattenTransformed(direct, m, -1, 0.5);
        moved.flatten(viaTransform, -1, 0.5);
        // The polylines must match point for point, so flattenTransformed() has to choose the same
        // subdivision as flattening the mapped path. Mapping the points of an untransformed
        // flattening would pick them by the tolerance before scaling.
        EXPECT_EQ(direct, viaTransform);
    }
}

TEST(PathFlatten, DegenerateTransformDoesNotExplode)
{
    // w = 0 at x = 100: points map to infinities and NaNs. The subdivision
    // must not split such a sub-curve down to its last stack slot for every sub-curve.
    VPath p;
    p.moveTo(0, 0);
    p.cubicTo({100, 0}, {100, 50}, {200, 50});
    // Here w = 1 - 0.01x: it's 1 at the start, 0 at both controls and -1 at the end.
    const QTransform m(1, 0, -0.01, 0, 1, 0, 0, 0, 1);
    // A steady clock isn't affected by changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    VPath::Polylines out;
    p.flattenTransformed(out, m, -1, 0.5);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
    // Points are summed over all polylines, so output spread over many short ones is caught too.
    size_t points = 0;
    for (const auto& l : out)
        points += l.size();
    EXPECT_LT(points, 100000u);
}

// --- hit testing -------------------------------------------------------------

TEST(PathContains, SquareEdgesAndVertices)
{
    auto sq = squarePath(0, 0, 10);
    EXPECT_TRUE(sq->contains({5, 5}));
    EXPECT_TRUE(sq->contains({0, 0})) << "a vertex counts as inside";
    EXPECT_TRUE(sq->contains({0, 5}));
    // Points on the left side belong to the square, while those at x = 10 or y = 10 don't.
    // Counting sides this way lets a point on the border between two adjoining squares belong to
    // just one.
    EXPECT_FALSE(sq->contains({10, 10}));
    EXPECT_FALSE(sq->contains({10, 5}));
    EXPECT_FALSE(sq->contains({5, 10}));
    EXPECT_FALSE(sq->contains({-1, 5}));
    EXPECT_FALSE(VPath().contains({0, 0}));

    VPath open;
    open.moveTo(0, 0);
    open.lineTo(10, 0);
    open.lineTo(10, 10);
    // The implied closing edge is the diagonal from (10, 10) to (0, 0). (8, 2) lies on the
    // triangle's side of it and (2, 8) on the other.
    EXPECT_TRUE(open.contains({8, 2})) << "an open path is closed implicitly";
    EXPECT_FALSE(open.contains({2, 8}));
}

TEST(PathContains, NestedSquaresByFillRule)
{
    VPath p;
    p.moveTo(0, 0);
    for (auto [x, y] : {std::pair{20, 0}, {20, 20}, {0, 20}, {0, 0}})
        p.lineTo(x, y);
    p.moveTo(5, 5);
    for (auto [x, y] : {std::pair{15, 5}, {15, 15}, {5, 15}, {5, 5}})
        p.lineTo(x, y);
    // Both squares run in the same direction, so the centre has winding 2: inside by the winding
    // rule, outside by odd-even. (2, 10) lies between the squares with a count of 1 and is inside
    // by both.
    p.setWindingFill(true);
    EXPECT_TRUE(p.contains({10, 10}));
    EXPECT_TRUE(p.contains({2, 10}));
    p.setWindingFill(false);
    EXPECT_FALSE(p.contains({10, 10}));
    EXPECT_TRUE(p.contains({2, 10}));
}

namespace {

// Shapes with curves, self-intersections and several subpaths.
std::vector<VPath::shared_ptr_t> referenceShapes()
{
    std::vector<VPath::shared_ptr_t> shapes;

    // Mixes curves with a straight line and ends where it began, at (10, 30).
    VPath::shared_ptr_t blob(new VPath);
    blob->moveTo(10, 30);
    blob->cubicTo({10, -5}, {70, 0}, {60, 30});
    blob->cubicTo({55, 50}, {80, 70}, {40, 60});
    blob->lineTo(30, 45);
    blob->cubicTo({0, 70}, {-5, 50}, {10, 30});
    shapes.push_back(blob);

    VPath::shared_ptr_t star(new VPath); // five-pointed, self-intersecting
    for (int i = 0; i <= 5; ++i) {
        // Each step turns by 144 degrees, so five steps make two full turns and the sixth point
        // returns to the first. The middle therefore has winding 2 and is filled by the winding
        // rule but not by odd-even.
        const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        const double x = 40 + 35 * std::cos(a), y = 40 + 35 * std::sin(a);
        if (i == 0)
            star->moveTo(x, y);
        else
            star->lineTo(x, y);
    }
    shapes.push_back(star);

    VPath::shared_ptr_t rings(new VPath); // two rings, inner one reversed, and a loop cubic
    const double k = 0.5522847498;
    // The sign in dir mirrors the y offsets and so reverses the inner circle. Its winding cancels
    // the outer one, which makes the middle a hole under both fill rules.
    for (auto [r, dir] : {std::pair{35.0, 1.0}, {20.0, -1.0}}) {
        rings->moveTo(40 + r, 40);
        rings->cubicTo({40 + r, 40 + dir * k * r}, {40 + k * r, 40 + dir * r}, {40, 40 + dir * r});
        rings->cubicTo({40 - k * r, 40 + dir * r}, {40 - r, 40 + dir * k * r}, {40 - r, 40});
        rings->cubicTo({40 - r, 40 - dir * k * r}, {40 - k * r, 40 - dir * r}, {40, 40 - dir * r});
        rings->cubicTo({40 + k * r, 40 - dir * r}, {40 + r, 40 - dir * k * r}, {40 + r, 40});
    }
    // This subpath stays open, ending at (70, 78), so it also exercises the implicit closing edge.
    rings->moveTo(5, 75);
    rings->cubicTo({80, 90}, {-10, 50}, {70, 78});
    shapes.push_back(rings);
    return shapes;
}

// Marks the pixels whose centre lies within margin of the outline (implicit
// closing segments included).
std::vector<bool> nearOutline(const VPath::Polylines& outline, int size, double margin)
{
    std::vector<bool> mask(size_t(size * size), false);
    const auto markSegment = [&](const DPoint& a, const DPoint& b) {
        // Restricts the scan to the segment's box, widened by the margin and one more pixel for
        // rounding and the half-pixel centres. Clamping to the image keeps the mask index in range
        // for outlines that leave it.
        const int x0 = std::max(0, int(std::floor(std::min(a.x, b.x) - margin - 1)));
        const int x1 = std::min(size - 1, int(std::ceil(std::max(a.x, b.x) + margin + 1)));
        const int y0 = std::max(0, int(std::floor(std::min(a.y, b.y) - margin - 1)));
        const int y1 = std::min(size - 1, int(std::ceil(std::max(a.y, b.y) + margin + 1)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (segmentDistance({x + 0.5, y + 0.5}, a, b) < margin)
                    mask[size_t(y * size + x)] = true;
    };
    for (const auto& l : outline) {
        for (size_t i = 1; i < l.size(); ++i)
            markSegment(l[i - 1], l[i]);
        // If the outline is closed already, this segment has no length, which segmentDistance()
        // handles.
        if (l.size() > 1)
            markSegment(l.back(), l.front());
    }
    return mask;
}

} // namespace

TEST(PathContains, AgreesWithQPainterPathAndRaster)
{
    const int size = 90;
    int compared = 0, rasterCompared = 0;
    for (const auto& shape : referenceShapes()) {
        for (bool winding : {false, true}) {
            shape->setWindingFill(winding);
            QPainterPath qp;
            shape->toPainterPath(qp);
            // Closes the last subpath explicitly, as contains() treats open outlines as closed.
            qp.closeSubpath();

            // Raster reference: the path filled with anti-aliasing; a pixel
            // fully covered has its centre inside, an untouched one outside,
            // and partly covered pixels decide nothing.
            QImage img(size, size, QImage::Format_Grayscale8);
            img.fill(0);
            {
                // The inner block ends the painter before the pixels are read.
                QPainter painter(&img);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.fillPath(qp, Qt::white);
            }

            VPath::Polylines outline;
            // The flattening tolerance is a tenth of the margin used for the mask, so the error of
            // the polyline can't uncover a pixel that is really at the edge.
            shape->flatten(outline, -1, 0.005);
            const std::vector<bool> nearEdge = nearOutline(outline, size, 0.05);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const DPoint c(x + 0.5, y + 0.5);
                    if (nearEdge[size_t(y * size + x)])
                        continue; // too close to the edge for either reference
                    const bool ours = shape->contains(c);
                    EXPECT_EQ(ours, qp.contains(QPointF(c.x, c.y))) << x << "," << y << " winding " << winding;
                    const int coverage = qGray(img.pixel(x, y));
                    // The limits leave a few grey levels of slack at both ends of the 0 to 255
                    // scale for rounding in the rasterizer.
                    if (coverage >= 250 || coverage <= 5) {
                        EXPECT_EQ(ours, coverage >= 250) << x << "," << y << " winding " << winding;
                        ++rasterCompared;
                    }
                    ++compared;
                }
            }
        }
    }
    // Three shapes, two fill rules and 90 x 90 pixels make 48600 candidates. The minimum counts
    // make the test fail if the mask or the coverage limits ever skip so much that little is
    // compared.
    EXPECT_GT(compared, 40000);
    EXPECT_GT(rasterCompared, 35000);
}

// --- painter-path transform -----------------------------------------------------

TEST(PathTransformPainterPath, AppendsMappedElements)
{
    QPainterPath in;
    in.moveTo(1, 2);
    in.lineTo(3, 4);
    in.cubicTo(5, 6, 7, 8, 9, 10);
    // The perspective term gives w = 1 + 0.01x. The point (1, 2) becomes (4, 8) with w = 1.01, so
    // about (3.960, 7.921).
    const QTransform m(1, 0, 0.01, 0, 2, 0, 3, 4, 1);

    // The target starts with two elements and its own fill rule, both of which must survive the
    // append.
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    out.moveTo(-1, -1);
    out.lineTo(-2, -1);
    transformPainterPath(out, in, m);
    // The source has 5 elements, since a cubic takes three, which makes 7 in total. Mapped
    // elements therefore start at index 2.
    ASSERT_EQ(out.elementCount(), 2 + in.elementCount());
    EXPECT_EQ(out.fillRule(), Qt::WindingFill);
    for (int i = 0; i < in.elementCount(); ++i) {
        const QPainterPath::Element a = in.elementAt(i), b = out.elementAt(i + 2);
        const QPointF q = m.map(QPointF(a.x, a.y));
        EXPECT_EQ(a.type, b.type);
        EXPECT_NEAR(b.x, q.x(), 1e-9);
        EXPECT_NEAR(b.y, q.y(), 1e-9);
    }

    // An empty source must not leave even a stray moveTo behind.
    QPainterPath untouched;
    transformPainterPath(untouched, QPainterPath(), m);
    EXPECT_EQ(untouched.elementCount(), 0);
}

// A cubic of huge extent (points near 1e99, as a file may give) is
// flattened into a bounded number of points, not 2^31, and its ends stay.
TEST(PathFlatten, HugeCubicStaysBounded)
{
    VPath path;
    path.moveTo(50, 100);
    path.cubicTo(DPoint(100, 0), DPoint(300, 2.2e29), DPoint(2.2e99, 100));
    VPath::Polylines lines;
    path.flatten(lines, -1, 0.5);
    ASSERT_EQ(lines.size(), 1u);
    // The upper bound is 65576 points. The lower one on the next line makes sure the limit doesn't
    // reduce the curve to little more than its chord.
    EXPECT_LE(lines.front().size(), (std::size_t(1) << 16) + 40);
    EXPECT_GT(lines.front().size(), 1000u);
    EXPECT_EQ(lines.front().front(), DPoint(50, 100));
    EXPECT_EQ(lines.front().back(), DPoint(2.2e99, 100));
    // Squared differences near 2.2e99 are about 4.8e198, still within the range of a double, so
    // the length must not overflow to infinity.
    EXPECT_TRUE(std::isfinite(path.length()));
}
