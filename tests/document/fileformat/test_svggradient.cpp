// Gradient paints: which references give a gradient, a plain colour or no
// paint; the stops as read and made usable; the mapping of the gradient
// axis onto the layer box; strokes reduced to one colour.

#include "SvgTestSupport.h"

#include "document/fileformat/svg/SvgGradient.h"
#include "document/shapes/ShapesLayer.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using SvgTestSupport::Walk;

namespace {

// The paint of the element with id "s" in a 400 x 200 document.
struct Painted {
    // Parses the body, finds the shape and resolves both its paints at once, so a test only
    // compares results. The box stands in for the layer box a gradient axis is mapped onto. Only
    // the fill is given it: a stroke comes out as a single colour and has no axis to place.
    explicit Painted(const QByteArray& body, const IRect& box = IRect(0, 0, 100, 50))
        : walk("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>" + body +
               "</svg>")
    {
        // The document is deliberately of another size than the boxes used here. The default
        // linear axis is expected at scale 1 on a box 100 wide; measured against the document it
        // would come out as 400 / 100 = 4.
        walk.context->documentWidth = 400;
        walk.context->documentHeight = 200;
        root = walk.Run();
        EXPECT_TRUE(root) << walk.error;
        // Only direct children of the root are looked at, so a test body has to put its shape with
        // id "s" at the top level, not inside a group.
        for (const auto& child : root->children)
            if (child->id == "s")
                shape = child;
        EXPECT_TRUE(shape);
        // EXPECT reports a failure and carries on, and gtest's ASSERT cannot be used in a
        // constructor, so a missing shape needs this guard. Both paints then stay invalid
        // variants.
        if (shape) {
            fill = ResolveFillPaint(*walk.context, shape, box);
            stroke = ResolveStrokePaint(*walk.context, shape);
        }
    }
    // Unpacks the fill as a gradient. If it is of another type the expectation fails and the test
    // still goes on, with what GradientFromVariant makes of a foreign variant: a gradient with
    // default values, as the last test here checks.
    SVG::Gradient Gradient() const
    {
        EXPECT_EQ(fill.userType(), GradientTypeId());
        return GradientFromVariant(fill);
    }
    // The counterpart for plain colours. A variant that holds no colour yields an invalid QColor,
    // which then differs from the expected one as well.
    QColor Color() const
    {
        EXPECT_EQ(fill.userType(), int(QMetaType::QColor));
        return fill.value<QColor>();
    }

    // Holds the context that both resolve calls read, so it has to be filled by Run before they
    // are made.
    Walk walk;
    std::shared_ptr<SvgNodeData> root;
    std::shared_ptr<SvgNodeData> shape;
    // The variant's type carries the answer: invalid for no paint, QColor for a plain colour,
    // GradientTypeId() for a gradient.
    QVariant fill;
    QVariant stroke;
};

// The two ends differ in colour so that a fallback shows which stop it took: blue where a fill
// falls back to the last stop, red where a stroke takes the first.
const char* kRedBlue = "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>";

QByteArray Defs(const QByteArray& gradients)
{
    return "<defs>" + gradients + "</defs>";
}

} // namespace

TEST(SvgGradient, WhatAReferenceGives)
{
    struct Case {
        const char* what;
        QByteArray body;
        // For -1 the variant itself must be invalid. For 1 only the type is compared; stops and
        // geometry have tests of their own below.
        int type;  // -1 no paint, 0 colour, 1 gradient
        QColor color;
    };
    // Three outcomes are told apart. A reference that leads to no usable stops gives no paint at
    // all. Stops without a usable axis, or a single stop, give a plain colour. In the chain, "g"
    // has no stops and neither has "mid", so the search must go on through two references to
    // "base", while "g" keeps its own y2.
    const Case cases[] = {
        {"no stops", Defs("<linearGradient id='g'/>") + "<rect id='s' fill='url(#g)'/>", -1, {}},
        {"another element", Defs("<rect id='g'/>") + "<rect id='s' fill='url(#g)'/>", -1, {}},
        {"missing", "<rect id='s' fill='url(#nothing)'/>", -1, {}},
        {"one stop", Defs("<linearGradient id='g'><stop stop-color='lime'/></linearGradient>") +
                         "<rect id='s' fill='url(#g)'/>",
         0, QColor(0, 255, 0)},
        {"zero axis", Defs("<linearGradient id='g' x1='5' x2='5' y1='1' y2='1'>" + QByteArray(kRedBlue) +
                           "</linearGradient>") + "<rect id='s' fill='url(#g)'/>",
         0, QColor(0, 0, 255)},
        {"tiny radius", Defs("<radialGradient id='g' r='0.05'>" + QByteArray(kRedBlue) + "</radialGradient>") +
                            "<rect id='s' fill='url(#g)'/>",
         0, QColor(0, 0, 255)},
        // A transform that collapses the axis leaves the last stop's colour.
        {"collapsing transform", Defs("<linearGradient id='g' gradientTransform='scale(1 0)'>" +
                                      QByteArray(kRedBlue) + "</linearGradient>") + "<rect id='s' fill='url(#g)'/>",
         0, QColor(0, 0, 255)},
        {"plain colour", "<rect id='s' fill='#102030'/>", 0, QColor(0x10, 0x20, 0x30)},
        {"linear", Defs("<linearGradient id='g'>" + QByteArray(kRedBlue) + "</linearGradient>") +
                       "<rect id='s' fill='url(#g)'/>",
         1, {}},
        {"stops through an href chain",
         Defs("<linearGradient id='base'>" + QByteArray(kRedBlue) +
              "</linearGradient><linearGradient id='mid' xlink:href='#base'/>"
              "<linearGradient id='g' xlink:href='#mid' y2='10'/>") +
             "<rect id='s' fill='url(#g)'/>",
         1, {}},
        {"inside another group", "<g><linearGradient id='g'>" + QByteArray(kRedBlue) +
                               "</linearGradient></g><rect id='s' fill='url(#g)'/>",
         -1, {}},
    };
    for (const Case& c : cases) {
        Painted p(c.body);
        switch (c.type) {
        case -1: EXPECT_FALSE(p.fill.isValid()) << c.what; break;
        case 0: EXPECT_EQ(p.Color(), c.color) << c.what; break;
        default: EXPECT_EQ(p.fill.userType(), GradientTypeId()) << c.what; break;
        }
    }
}

TEST(SvgGradient, StopsPaddedClampedAndOrdered)
{
    struct Case {
        const char* stops;
        // Positions and opacities after the stops are made usable, so there can be more entries
        // than the file has stops: a copy of the first stop is put at 0 and one of the last at 1
        // where those ends are not covered.
        std::vector<float> positions;
        std::vector<int> opacities;
    };
    // Opacities become whole percentages: 0.125 is 12.5 and rounds to 13, 1.5 is cut to 100, -1
    // and the unreadable 'x' give 0, a missing one gives 100. Two stops at the same offset are
    // both kept, which makes a hard edge. In the last case 1.2 is cut to 1, -0.5 to 0 and then
    // raised to the previous stop's 1, as is 0.3; the padding at 0 repeats the first stop's
    // opacity of 0.
    const Case cases[] = {
        {"<stop offset='0.2' stop-color='red'/><stop offset='80%' stop-color='blue'/>", {0, 0.2f, 0.8f, 1},
         {100, 100, 100, 100}},
        {"<stop offset='0'/><stop offset='1'/>", {0, 1}, {100, 100}},
        {"<stop offset='50%' stop-opacity='0.5'/><stop offset='0.5' stop-opacity='0.125'/>"
         "<stop offset='1' stop-opacity='1.5'/>",
         {0, 0.5f, 0.5f, 1}, {50, 50, 13, 100}},
        // Out of range and out of order: clamped, then never before the previous.
        {"<stop offset='1.2' stop-opacity='-1'/><stop offset='-0.5'/><stop offset='0.3' stop-opacity='x'/>",
         {0, 1, 1, 1}, {0, 0, 100, 0}},
    };
    for (const Case& c : cases) {
        Painted p(Defs("<linearGradient id='g'>" + QByteArray(c.stops) + "</linearGradient>") +
                  "<rect id='s' fill='url(#g)'/>");
        const SVG::Gradient g = p.Gradient();
        // Fatal, because the loop below indexes the expected lists by the gradient's own stop
        // count.
        ASSERT_EQ(g.Stops.size(), c.positions.size()) << c.stops;
        for (std::size_t i = 0; i < g.Stops.size(); ++i) {
            EXPECT_FLOAT_EQ(g.Stops[i].position, c.positions[i]) << c.stops << " stop " << i;
            EXPECT_EQ(g.Stops[i].opacity, c.opacities[i]) << c.stops << " stop " << i;
        }
    }
    Painted colours(Defs("<linearGradient id='g'><stop offset='0.2' stop-color='red'/>"
                         "<stop offset='1' stop-color='#00f'/></linearGradient>") +
                    "<rect id='s' fill='url(#g)'/>");
    const SVG::Gradient g = colours.Gradient();
    // Two stops in the file, three here: the first starts at 0.2, so stop 0 is the padding and
    // must repeat its red. The last already stands at 1 and gets no copy.
    ASSERT_EQ(g.Stops.size(), 3u);
    EXPECT_EQ(g.Stops[0].color.ToQColor(nullptr), QColor(Qt::red));
    EXPECT_EQ(g.Stops[2].color.ToQColor(nullptr), QColor(Qt::blue));
}

TEST(SvgGradient, AxisMappedOntoTheBox)
{
    struct Case {
        const char* what;
        QByteArray gradient;  // the element, stops added
        QByteArray shapeAttributes;
        IRect box;
        int type;
        // The angle is in degrees and counts counterclockwise, so an axis running down the page is
        // -90. The scale is the axis length over the box's chord in that direction. The origin is
        // the offset of the axis' midpoint (for a radial gradient, its centre) from the box
        // centre, as a fraction of the box's width and height.
        double angle, scale, originX, originY;
    };
    // Traced for "through its own transform": rotate(-90) takes (0, 50) to (50, 0), so the axis
    // runs from (0, 0) to (50, 0). Its length over the chord is 50 / 100 = 0.5. Its midpoint (25,
    // 0) lies 25 left of and 25 above the box centre (50, 25), giving -25 / 100 = -0.25 and -25 /
    // 50 = -0.5.
    const Case cases[] = {
        {"default linear", "linearGradient", "", IRect(0, 0, 100, 50), 0, 0, 1, 0, -0.5},
        {"default radial", "radialGradient", "", IRect(0, 0, 100, 50), 1, 0, 1, 0, 0},
        {"vertical", "linearGradient x1='0' y1='0' x2='0' y2='100'", "", IRect(0, 0, 100, 100), 0, -90, 1, -0.5, 0},
        {"diagonal", "linearGradient x1='0' y1='0' x2='100' y2='100'", "", IRect(0, 0, 100, 100), 0, -45,
         std::sqrt(2.0) * 100 / (100 / std::cos(M_PI / 4)), 0, 0},
        {"reversed", "linearGradient x1='100' x2='0'", "", IRect(0, 0, 100, 50), 0, -180, 1, 0, -0.5},
        {"through the shape's transform", "linearGradient x1='0' y1='0' x2='50' y2='0'",
         "transform='translate(10 20) scale(2)'", IRect(10, 20, 110, 70), 0, 0, 1, 0, -0.5},
        {"through its own transform", "linearGradient x1='0' y1='0' x2='0' y2='50' gradientTransform='rotate(-90)'",
         "", IRect(0, 0, 100, 50), 0, 0, 0.5, -0.25, -0.5},
        // A transform that turns x around keeps the scale positive: the
        // axis points the way the gradient runs.
        {"mirrored by its own transform",
         "linearGradient x1='0' y1='0' x2='50' y2='0' gradientTransform='translate(100 0) scale(-1 1)'", "",
         IRect(0, 0, 100, 50), 0, -180, 0.5, 0.25, -0.5},
        {"mirrored by the shape's transform", "linearGradient x1='0' y1='0' x2='50' y2='0'",
         "transform='translate(100 0) scale(-1 1)'", IRect(0, 0, 100, 50), 0, -180, 0.5, 0.25, -0.5},
    };
    for (const Case& c : cases) {
        // The case's text is an element name with optional attributes; the closing tag needs the
        // name alone, which is all up to the first space.
        const QByteArray tag = c.gradient.left(c.gradient.indexOf(' ') < 0 ? c.gradient.size() : c.gradient.indexOf(' '));
        Painted p(Defs("<" + c.gradient + " id='g'>" + kRedBlue + "</" + tag + ">") + "<rect id='s' fill='url(#g)' " +
                      c.shapeAttributes + "/>",
                  c.box);
        const SVG::Gradient g = p.Gradient();
        EXPECT_EQ(g.Type, c.type) << c.what;
        EXPECT_NEAR(g.Angle, c.angle, 1e-9) << c.what;
        EXPECT_NEAR(g.Scale, c.scale, 1e-9) << c.what;
        EXPECT_NEAR(g.OriginX, c.originX, 1e-9) << c.what;
        EXPECT_NEAR(g.OriginY, c.originY, 1e-9) << c.what;
    }
}

// The circle of centre and radius point through a matrix that does not keep
// circles becomes the ellipse it is: its major axis first (the angle), the
// radius along it relative to the box's half chord in that direction (the
// scale) and the minor axis over the major (the aspect). Where the major
// axis' scale would pass the layer's largest, the minor axis goes first.
TEST(SvgGradient, EllipsesOfTheTransforms)
{
    // Each case maps the same circle, centre (100, 75) and radius 60, which sits in the middle of
    // the 200 x 150 box. The expected origin is therefore 0 unless the matrix moves the centre.
    struct Case {
        const char* what;
        QTransform matrix;
        IRect box;
        double angle, scale, aspect, originX, originY;
    };
    const double deg = M_PI / 180;
    // The half chord of a 200 x 150 box through its centre at 30 degrees:
    // min(100 / cos 30, 75 / sin 30) = 115.47.
    const double chord30 = std::min(100 / std::cos(30 * deg), 75 / std::sin(30 * deg));
    // skewX(45): A = (1 1; 0 1), A A^T = (2 1; 1 1), singular values the
    // golden ratio and its inverse, the major axis at atan2(2, 1) / 2.
    const double golden = (1 + std::sqrt(5.0)) / 2;
    // Half of atan2(2, 1) is about 31.7 degrees. The chord in that direction ends at the box's
    // side, not its top: 100 / cos is 117.6, 75 / sin is 142.7.
    const double skewAngle = std::atan2(2.0, 1.0) / 2;
    const double chordSkew = std::min(100 / std::cos(skewAngle), 75 / std::sin(skewAngle));
    // QTransform products apply from left to right, so "about * m * back" moves the circle's
    // centre to the origin, applies m there and moves it back. With the order turned round the
    // centre would wander and the origins would no longer be 0.
    const QTransform about = QTransform::fromTranslate(-100, -75);
    const QTransform back = QTransform::fromTranslate(100, 75);
    // Traced for "scaled then turned 30 degrees": the radius 60 becomes half axes of 96 and 36, so
    // the scale is 96 / 115.47 = 0.83 and the aspect 36 / 96 = 0.375. Qt's turn is clockwise on a
    // page with y down, hence -30. In "moved with it" the centre goes 20 to the right, 20 / 200 =
    // 0.1.
    const Case cases[] = {
        {"y halved about the centre", QTransform(1, 0, 0, 0.5, 0, 37.5), IRect(0, 0, 200, 150), 0, 0.6, 0.5, 0, 0},
        {"x doubled, the major axis along x", about * QTransform::fromScale(2, 1) * back, IRect(0, 0, 200, 150), 0,
         1.2, 0.5, 0, 0},
        {"y doubled, the major axis along y", about * QTransform::fromScale(1, 1.5) * back, IRect(0, 0, 200, 150),
         -90, 90 / 75.0, 1 / 1.5, 0, 0},
        {"scaled then turned 30 degrees", about * QTransform::fromScale(1.6, 0.6) * QTransform().rotate(30) * back,
         IRect(0, 0, 200, 150), -30, 96 / chord30, 0.375, 0, 0},
        {"skewed", about * QTransform(1, 0, 1, 1, 0, 0) * back, IRect(0, 0, 200, 150), -skewAngle / deg,
         60 * golden / chordSkew, 1 / (golden * golden), 0, 0},
        {"moved with it", QTransform(1, 0, 0, 0.5, 20, 37.5), IRect(0, 0, 200, 150), 0, 0.6, 0.5, 0.1, 0},
        // A box 40 wide: the major axis (150 along x) would be 7.5 of its
        // half chord, the minor one (30 along y) is 0.4 of 75.
        {"the minor axis first where only it fits", about * QTransform::fromScale(2.5, 0.5) * back,
         IRect(80, 0, 120, 150), -90, 0.4, 5, 0, 0},
        // A circle keeps the axis its radius point gives, aspect 1.
        {"rotation and uniform scale", about * QTransform::fromScale(2, 2) * QTransform().rotate(30) * back,
         IRect(0, 0, 200, 150), -30, 120 / chord30, 1, 0, 0},
        {"a reflection", about * QTransform::fromScale(-1, 1) * back, IRect(0, 0, 200, 150), -180, 0.6, 1, 0, 0},
        {"turned half round", about * QTransform().rotate(180) * back, IRect(0, 0, 200, 150), 0, 0.6, 1, 0, 0},
        {"a reflected ellipse", about * QTransform::fromScale(-2, 0.5) * back, IRect(0, 0, 200, 150), 0, 1.2, 0.25,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SVG::Gradient g;
        g.Type = 1;
        ASSERT_TRUE(MapRadialGradient(g, c.matrix, {100, 75}, {160, 75}, c.box));
        // Compared modulo half a turn, since an ellipse's axis is the same line read from either
        // end; -180 and 0 count as equal here.
        EXPECT_NEAR(std::remainder(g.Angle - c.angle, 180.0), 0.0, 1e-9);
        EXPECT_NEAR(g.Scale, c.scale, 1e-9);
        EXPECT_NEAR(g.Aspect, c.aspect, 1e-9);
        EXPECT_NEAR(g.OriginX, c.originX, 1e-9);
        EXPECT_NEAR(g.OriginY, c.originY, 1e-9);
    }
    // A matrix that collapses the circle onto a line paints the last stop.
    SVG::Gradient g;
    // This matrix sends each point to (x + y, x + y), so the whole circle lands on one diagonal
    // and has no minor axis to form an aspect with.
    EXPECT_FALSE(MapRadialGradient(g, QTransform(1, 1, 1, 1, 0, 0), {100, 75}, {160, 75}, IRect(0, 0, 200, 150)));
    // So does one whose axes' ratio underflows to 0 (found by fuzzing).
    const QTransform lopsided(1.8224310987597557e-307, 3.780204632034649e+78, 5.075883674631299e-116,
                              5.299808824e-315, 5.311465295e-315, 5.311465295e-315, 5.32117902e-315,
                              4.3594967448152e-310, 2.17292368994844e-310);
    // The box works out to 66080 by 66080 and is not empty, so the refusal has to come from the
    // matrix and the points.
    EXPECT_FALSE(MapRadialGradient(g, lopsided, {8.087e-320, 8.1047e-320}, {8.1047e-320, -1.9245812150320367e-106},
                                   IRect(1649267441 % 100000, 16224, 1649267441 % 100000 + 1966080 % 100000,
                                         16224 + 1966080 % 100000)));
    // Both refused calls were given the same g; its aspect must still be 1 and not a ratio that
    // underflowed.
    EXPECT_EQ(g.Aspect, 1.0);
    // The shape takes the ellipse; the load names no elliptical gradient.
    Painted p(Defs("<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='50' cy='25' r='20' "
                   "gradientTransform='matrix(1,0,0,0.5,0,12.5)'>" +
                   QByteArray(kRedBlue) + "</radialGradient>") +
              "<rect id='s' fill='url(#g)'/>");
    // The same mapping reached through the parser: the centre (50, 25) stays in place, the half
    // axes are 20 and 10. Along x the half chord of the 100 x 50 box is 50, so the scale is 20 /
    // 50 = 0.4 and the aspect 10 / 20 = 0.5.
    const SVG::Gradient e = p.Gradient();
    EXPECT_NEAR(e.Scale, 0.4, 1e-9);
    EXPECT_NEAR(e.Aspect, 0.5, 1e-9);
    FillData fill;
    ApplyFillPaint(fill, p.fill);
    EXPECT_EQ(fill.Params.Aspect, e.Aspect);
}

TEST(SvgGradient, DegenerateMappingsAreRefused)
{
    SVG::Gradient g;
    // A marker value: reading it back after the refused calls shows that none of them wrote an
    // angle before giving up.
    g.Angle = 7;
    const QTransform flat(1, 0, 0, 0, 0, 0, 0, 0, 1);
    // A box without width offers nothing to measure the axis against.
    EXPECT_FALSE(MapLinearGradient(g, QTransform(), {0, 0}, {10, 0}, IRect(0, 0, 0, 10)));
    // The matrix flattens y but leaves this axis its full length of 10. It is refused all the
    // same, so a check of the mapped length alone would not be enough.
    EXPECT_FALSE(MapLinearGradient(g, flat, {0, 0}, {10, 0}, IRect(0, 0, 10, 10)));
    // Each coordinate is finite, but their distance of 2e308 is beyond the largest double and
    // becomes infinite.
    EXPECT_FALSE(MapRadialGradient(g, QTransform(), {-1e308, 0}, {1e308, 0}, IRect(0, 0, 10, 10)));
    EXPECT_EQ(g.Angle, 7);
    // A zero-width shape keeps the plain colour of the last stop.
    Painted line(Defs("<linearGradient id='g'>" + QByteArray(kRedBlue) + "</linearGradient>") +
                     "<rect id='s' fill='url(#g)'/>",
                 IRect(5, 0, 5, 50));
    // A fill that cannot be mapped falls back to the last stop's colour, where a stroke takes the
    // first stop's.
    EXPECT_EQ(line.Color(), QColor(Qt::blue));
}

TEST(SvgGradient, StrokeTakesTheFirstStop)
{
    struct Case {
        QByteArray body;
        QColor color;  // invalid: no paint
    };
    // The rect ahead of the stop in the radial gradient is skipped, not taken for a missing stop.
    // A pattern gives no paint even though it holds a stop, because the referenced element has to
    // be a gradient.
    const Case cases[] = {
        {Defs("<linearGradient id='g'>" + QByteArray(kRedBlue) + "</linearGradient>") + "<rect id='s' stroke='url(#g)'/>",
         QColor(Qt::red)},
        {Defs("<radialGradient id='g'><rect/><stop stop-color='blue'/></radialGradient>") +
             "<rect id='s' stroke='url(#g)'/>",
         QColor(Qt::blue)},
        {Defs("<linearGradient id='g'/>") + "<rect id='s' stroke='url(#g)'/>", QColor()},
        {Defs("<pattern id='g'><stop stop-color='red'/></pattern>") + "<rect id='s' stroke='url(#g)'/>", QColor()},
        {"<rect id='s' stroke='green'/>", QColor(0, 128, 0)},
    };
    for (const Case& c : cases) {
        Painted p(c.body);
        if (!c.color.isValid()) {
            // For a stroke, no paint may arrive as an invalid variant or as a variant with an
            // invalid colour; both pass.
            EXPECT_FALSE(p.stroke.isValid() && p.stroke.value<QColor>().isValid()) << c.body.constData();
            continue;
        }
        ASSERT_EQ(p.stroke.userType(), int(QMetaType::QColor)) << c.body.constData();
        EXPECT_EQ(p.stroke.value<QColor>(), c.color) << c.body.constData();
    }
}

TEST(SvgGradient, AppliedToTheShapeFill)
{
    FillData fill;
    // An arbitrary value set before any paint is applied and read again at the end: the paints
    // must leave the fill's own opacity alone.
    fill.Params.Opacity = 40;
    // One fill goes through all these calls in turn, so each check also depends on what the
    // earlier ones left behind. An invalid colour still leaves the fill in mode 1, the plain
    // colour mode.
    ApplyFillPaint(fill, QVariant::fromValue(QColor()));
    EXPECT_EQ(fill.Mode, 1);
    ApplyFillPaint(fill, QVariant::fromValue(QColor(Qt::red)));
    EXPECT_EQ(fill.Mode, 1);
    EXPECT_EQ(fill.Color.ToQColor(nullptr), QColor(Qt::red));
    // A variant that is neither a colour nor a gradient, here a bare reference, does not switch
    // the mode.
    ApplyFillPaint(fill, QVariant(QByteArrayLiteral("#g")));
    EXPECT_EQ(fill.Mode, 1);

    // The values differ from one another so that fields swapped in the copy, such as the two
    // origins, would show.
    SVG::Gradient g;
    g.Type = 1;
    g.Angle = 30;
    g.Scale = 0.5;
    g.OriginX = 0.1;
    g.OriginY = -0.2;
    g.Stops.resize(3);
    g.Stops[1].position = 0.5f;
    g.Stops[2].position = 1.0f;
    ApplyFillPaint(fill, GradientToVariant(g));
    // Mode 2 makes the fill a gradient, with the origin carried over as the offset and one point
    // for each stop.
    EXPECT_EQ(fill.Mode, 2);
    EXPECT_TRUE(fill.AlignWithLayer);
    EXPECT_EQ(fill.Gradient.points.size(), 3u);
    EXPECT_EQ(fill.Gradient.smooth, 0);
    EXPECT_EQ(fill.Params.Type, 1);
    EXPECT_EQ(fill.Params.Angle, 30);
    EXPECT_EQ(fill.Params.Scale, 0.5);
    EXPECT_EQ(fill.Params.OffsetX, 0.1);
    EXPECT_EQ(fill.Params.OffsetY, -0.2);
    EXPECT_FALSE(fill.Params.Reverse);
    EXPECT_FALSE(fill.Params.Dither);
    EXPECT_EQ(fill.Params.Opacity, 40);
    // The red from the earlier call is still there: applying a gradient leaves the plain colour as
    // it was.
    EXPECT_EQ(fill.Color.ToQColor(nullptr), QColor(Qt::red));
    // A variant of another type unpacks to a gradient with default values, whose scale is 1 and
    // not 0.
    EXPECT_EQ(GradientFromVariant(QVariant(5)).Scale, 1.0);
}
