/*
 * Turns the fill and stroke values of a parsed node into paint a shape layer can hold, and writes
 * a resolved fill into the layer's fill data. ResolveFillPaint finds the referenced element, reads
 * its stops and coordinates, and hands two points and a matrix to the linear or radial mapping,
 * both of which get direction and length from MapAxis. The result travels as a QVariant that is
 * invalid, a QColor or an SVG::Gradient, and ApplyFillPaint branches on that type.
 * ResolveStrokePaint is the shorter path and ends in a plain colour at most. For nodes in sight,
 * features the layer cannot show are reported through context.NotDrawn on the way.
 */
#include "document/fileformat/svg/SvgGradient.h"

#include "document/fileformat/svg/SvgColors.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgTransform.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/svg/SvgWalker.h"
#include "document/shapes/ShapesLayer.h"
#include "datastorage/base/Transform2D.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

bool Finite(double v)
{
    return std::isfinite(v);
}

double Distance(const DPoint& a, const DPoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The element a paint text "#id" names: a direct child of the node or of an
// ancestor, else the document-wide definition (completed from its href).
std::shared_ptr<SvgNodeData> FindPaintElement(SvgFileStruct& context, const SvgNodeData& node, const QVariant& paint)
{
    // A fill already parsed to a colour, or one not set, names no element; only raw bytes can hold
    // a reference.
    if (paint.userType() != QMetaType::QByteArray)
        return nullptr;
    const QByteArray text = PaintReference(paint);
    if (!text.startsWith('#'))
        return nullptr;
    const QByteArray id = text.mid(1);
    // The search near the node comes first, so a definition among its own or its ancestors'
    // children wins over a document-wide one with the same id.
    if (auto found = FindElementById(node, id))
        return found;
    return ResolveReference(context, id);
}

// With its alpha; black when the stop names no colour.
QColor StopColor(SvgFileStruct& context, const SvgNodeData& stop)
{
    const QVariant value = GetProperty(stop, QByteArrayLiteral("stop-color"));
    QColor color;
    // The property may arrive as a parsed colour or as raw text; both end as a QColor, and an
    // invalid one becomes black below.
    if (value.userType() == QMetaType::QColor)
        color = value.value<QColor>();
    else
        color = ParseColor(ReadValueBytes(context, value));
    return color.isValid() ? color : QColor(Qt::black);
}

// The stops in document order, made usable: positions within 0..1 and
// never before the previous one, opacities within 0..100.
std::vector<GradientPoint> ReadStops(SvgFileStruct& context, const SvgNodeData& gradient, double em)
{
    std::vector<GradientPoint> stops;
    float previous = 0.0f;
    for (const auto& child : gradient.children) {
        if (!child || child->tag != "stop")
            continue;
        GradientPoint point;
        // The base of 1.0 makes a percentage come out as a fraction, the unit of stop positions.
        double position = LengthToUser(context, GetAttribute(*child, QByteArrayLiteral("offset")), 1.0, em);
        // Tested before the clamp, because std::clamp passes a NaN through unchanged.
        if (!Finite(position))
            position = 0.0;
        // Taking the larger of the two keeps the order: offsets 0.5 then 0.3 give positions 0.5
        // and 0.5, a hard edge.
        point.position = std::max(previous, float(std::clamp(position, 0.0, 1.0)));
        previous = point.position;
        QColor color = StopColor(context, *child);
        // Alpha is read before the colour is made opaque, since it moves into the stop's opacity.
        // Alpha 0.5 with a stop-opacity of 0.5 gives 25 percent.
        const double alpha = color.alphaF();
        color.setAlpha(255);
        point.color = DataStorage::ColorExchange(color);
        point.colorEnabled = true;
        bool ok = false;
        double opacity = GetProperty(*child, QByteArrayLiteral("stop-opacity")).toDouble(&ok) * 100.0 * alpha;
        // An opacity that does not convert to a number counts as 0, a fully transparent stop.
        if (!ok || !Finite(opacity))
            opacity = 0.0;
        opacity = std::clamp(opacity, 0.0, 100.0);
        point.opacity = int(opacity + 0.5);
        point.opacityEnabled = true;
        stops.push_back(point);
    }
    return stops;
}

// Angle, span and the mapped points common to both mappings. False when
// the geometry cannot be mapped.
struct Axis {
    DPoint a;
    // Direction of the ramp in radians, in document pixels with y pointing down.
    double theta = 0.0;
    // Length of the ramp along theta in pixels, not negative once MapAxis has succeeded.
    double len = 0.0;
    // Length of the line through the box centre along theta, from edge to edge; the layer's Scale
    // is measured against it.
    double span = 0.0;
    double w = 0.0;
    double h = 0.0;
};

// Finds the ramp's direction from its isolines rather than from the mapped end points, because a
// skew does not keep right angles. With x' = x + y, y' = y and the points (0,0) and (100,0), the
// isoline through the first point runs along (1,1), so f is (70.7,-70.7), theta is -45 degrees and
// len is 70.7, the part of (100,0) that lies across the isolines. The axis is written only on
// success.
bool MapAxis(const QTransform& m, const DPoint& p1, const DPoint& p2, const IRect& box, Axis& axis)
{
    // Widened to double before subtracting, so that far-apart int edges cannot overflow.
    axis.w = double(box.right) - double(box.left);
    axis.h = double(box.bottom) - double(box.top);
    if (!(axis.w > 0) || !(axis.h > 0))
        return false;
    const DPoint a = GPU::MapPoint(m, p1);
    const DPoint d = GPU::MapPoint(m, p2);
    // p1 plus the gradient vector turned a quarter: the line from p1 to q is an isoline, along
    // which the colour does not change.
    const DPoint q(p1.x - (p2.y - p1.y), p1.y + (p2.x - p1.x));
    const DPoint e = GPU::MapPoint(m, q);
    const double sx = m.m11() < 0 ? -1.0 : 1.0;
    const double sy = m.m22() < 0 ? -1.0 : 1.0;
    const double ea = Distance(a, e);
    // The negated comparison also catches NaN, and a zero length would be divided by in the next
    // step.
    if (!(ea > 0))
        return false;
    // Makes f as far from a as d is. The signs only choose which of two opposite directions f
    // takes; the wrong one gives a negative len, which is turned round below.
    const double k = sx * Distance(a, d) / (sy * ea);
    // The isoline's image turned a quarter, so f lies straight across the isolines.
    const DPoint f(a.x + k * (e.y - a.y), a.y - k * (e.x - a.x));
    const double fa = Distance(a, f);
    // Zero when both gradient points land on one pixel position; the formula for len divides by fa
    // squared.
    if (!(fa > 0))
        return false;
    double theta = std::atan2(f.y - a.y, f.x - a.x);
    const double fd = Distance(f, d);
    // The projection of d - a on f - a (both as long): its sign says on
    // which side of the first point the second one's isoline lies, so the
    // axis points there and its length is never negative.
    double len = fa * (1.0 - fd * fd / (2.0 * fa * fa));
    if (len < 0) {
        theta += M_PI;
        len = -len;
    }
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // In a box 200 wide and 100 high the span is 200 at 0 degrees, 100 at 90 degrees and about
    // 141.4 at 45 degrees, where the top and bottom edges are met first.
    const double span = axis.w / std::max(std::abs(c), axis.w / axis.h * std::abs(s));
    if (!(span > 0) || !Finite(len) || !Finite(theta) || !Finite(a.x) || !Finite(a.y))
        return false;
    axis.a = a;
    axis.theta = theta;
    axis.len = len;
    axis.span = span;
    return true;
}

bool AllFinite(const SVG::Gradient& g)
{
    // Aspect is left out here; the radial mapping, which alone sets it, tests it itself.
    return Finite(g.Scale) && Finite(g.Angle) && Finite(g.OriginX) && Finite(g.OriginY);
}

// What of a gradient the layer's gradient fill cannot show, said with the
// load: coordinates of the bounding box (where any are given: the defaults
// span the box as the layer's gradient does), focal points and spreads.
void SayGradientNotDrawn(SvgFileStruct& context, const SvgNodeData& element, bool linear)
{
    const auto text = [&](const char* name) {
        return ReadValueBytes(context, GetAttribute(element, QByteArray(name))).trimmed();
    };
    const auto has = [&](const char* name) {
        return element.attributes.find(QByteArray(name)) != element.attributes.end();
    };
    static const char* const linearNames[] = {"x1", "y1", "x2", "y2"};
    static const char* const radialNames[] = {"cx", "cy", "r", "fx", "fy"};
    bool placed = has("gradientTransform");
    if (linear)
        for (const char* name : linearNames)
            placed = placed || has(name);
    else
        for (const char* name : radialNames)
            placed = placed || has(name);
    // Absent gradientUnits count as the bounding box, which is SVG's default.
    if (placed && text("gradientUnits") != "userSpaceOnUse")
        context.NotDrawn(QStringLiteral("bounding-box gradients"));
    // Focal point and centre, as numbers in whatever units they share.
    const auto number = [&](const char* name) {
        // The attribute may be a parsed length already or still raw text. Only equality is tested,
        // so a base and em of 1.0 will do: 50% and 0.5 come out the same.
        QVariant value = GetAttribute(element, QByteArray(name));
        if (value.userType() != LengthTypeId())
            value = ParseLengthList(ReadValueBytes(context, value));
        return LengthToUser(context, value, 1.0, 1.0);
    };
    if (!linear && ((has("fx") && number("fx") != number("cx")) || (has("fy") && number("fy") != number("cy"))))
        context.NotDrawn(QStringLiteral("gradient focal points"));
    const QByteArray spread = text("spreadMethod");
    if (spread == "reflect" || spread == "repeat")
        context.NotDrawn(QStringLiteral("gradient spread methods"));
}

} // namespace

int GradientTypeId()
{
    // The static local registers the type once, on the first call, and later calls return the same
    // id.
    static const int id = qRegisterMetaType<SVG::Gradient>("Ilvex::Document::FileFormat::SVG::Gradient");
    return id;
}

SVG::Gradient GradientFromVariant(const QVariant& value)
{
    if (value.userType() == GradientTypeId())
        return value.value<SVG::Gradient>();
    return {};
}

QVariant GradientToVariant(const SVG::Gradient& gradient)
{
    GradientTypeId();
    return QVariant::fromValue(gradient);
}

bool MapLinearGradient(SVG::Gradient& gradient, const QTransform& matrix, const DPoint& first, const DPoint& second,
                       const IRect& box)
{
    Axis axis;
    if (!MapAxis(matrix, first, second, box, axis))
        return false;
    // Work goes into a copy, so a failure leaves the caller's record as it was.
    SVG::Gradient g = gradient;
    const double c = std::cos(axis.theta);
    const double s = std::sin(axis.theta);
    // Negated because theta grows clockwise on a screen with y down, while Angle counts
    // counter-clockwise.
    g.Angle = -axis.theta * 180.0 / M_PI;
    g.Scale = axis.len / axis.span;
    // The layer places a linear ramp by its middle, hence the half length added to the start. In a
    // box from (0,0) to (200,100), a ramp from (0,0) to (100,0) has Scale 0.5, OriginX (50 - 100)
    // / 200 = -0.25 and OriginY -0.5.
    g.OriginX = (axis.a.x + c * axis.len / 2 - (double(box.left) + double(box.right)) / 2) / axis.w;
    g.OriginY = (axis.a.y + s * axis.len / 2 - (double(box.top) + double(box.bottom)) / 2) / axis.h;
    if (!AllFinite(g))
        return false;
    gradient = g;
    return true;
}

bool MapRadialGradient(SVG::Gradient& gradient, const QTransform& matrix, const DPoint& centre,
                       const DPoint& radiusPoint, const IRect& box)
{
    // Supplies the mapped centre, and for matrices that keep circles also the direction and radius
    // used below.
    Axis axis;
    if (!MapAxis(matrix, centre, radiusPoint, box, axis))
        return false;
    SVG::Gradient g = gradient;
    double theta = axis.theta;
    double radius = axis.len;
    double span = axis.span;
    double aspect = 1.0;
    // The circle's image: semi-axes r * s1 >= r * s2, the singular values
    // of the matrix's linear part, the major one along the eigenvector of
    // A A^T (A the column form, so its rows are (m11, m21) and (m12, m22)).
    const double r = Distance(centre, radiusPoint);
    const double s00 = matrix.m11() * matrix.m11() + matrix.m21() * matrix.m21();
    const double s11 = matrix.m12() * matrix.m12() + matrix.m22() * matrix.m22();
    const double s01 = matrix.m11() * matrix.m12() + matrix.m21() * matrix.m22();
    const double mean = (s00 + s11) / 2;
    // The larger eigenvalue's root. The minor value comes from the determinant instead of a
    // subtraction, which would lose digits for very flat ellipses. Doubling x alone gives s00 = 4,
    // s11 = 1, major 2, minor 1 and so an aspect of 0.5.
    const double major = std::sqrt(mean + std::hypot((s00 - s11) / 2, s01));
    const double minor = std::abs(matrix.m11() * matrix.m22() - matrix.m12() * matrix.m21()) / major;
    if (!(minor > 0) || !Finite(major) || !Finite(minor))
        return false;
    // Circles (rotation, uniform scale, reflection) keep the axis the
    // radius point gives.
    if (std::abs(minor / major - 1.0) > 1e-9) {
        const auto spanAlong = [&](double angle) {
            return axis.w / std::max(std::abs(std::cos(angle)), axis.w / axis.h * std::abs(std::sin(angle)));
        };
        // Angle of the major axis. The span has to be taken anew for it, since the one from
        // MapAxis belongs to another direction.
        theta = 0.5 * std::atan2(2 * s01, s00 - s11);
        radius = r * major;
        span = spanAlong(theta);
        aspect = minor / major;
        // The layer limits Scale: the minor axis goes first where only it
        // stays within the limit.
        const double across = theta + M_PI / 2;
        // Describes the same ellipse from its other axis: the angle turns by 90 degrees and an
        // aspect of 0.5 becomes 2. When neither axis fits, the major one stays.
        if (radius / (span / 2) > GradientFillParams::MaxScale &&
            r * minor / (spanAlong(across) / 2) <= GradientFillParams::MaxScale) {
            theta = across;
            radius = r * minor;
            span = spanAlong(across);
            aspect = major / minor;
        }
    }
    g.Angle = -theta * 180.0 / M_PI;
    // A radius is measured from the centre, so it compares with half the span: radius 50 along a
    // span of 200 gives 0.5.
    g.Scale = radius / (span / 2);
    g.Aspect = aspect;
    g.OriginX = (axis.a.x - (double(box.left) + double(box.right)) / 2) / axis.w;
    g.OriginY = (axis.a.y - (double(box.top) + double(box.bottom)) / 2) / axis.h;
    // Axes so unequal that their ratio leaves the doubles collapse the
    // circle as a singular matrix does.
    if (!AllFinite(g) || !Finite(g.Aspect) || !(g.Aspect > 0))
        return false;
    gradient = g;
    return true;
}

QVariant ResolveFillPaint(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node, const IRect& box)
{
    const double em = LengthToUser(context, GetFontSizeOrDefault(node), context.documentHeight, 0.0);
    const QTransform cumulative = GetCumulativeTransform(*node);
    bool invertible = false;
    const QTransform inverse = cumulative.inverted(&invertible);
    // The pixel box in the node's own units, the source of the default coordinates. Without an
    // inverse, QTransform gives the identity; the invertible test below returns before local is
    // read.
    const DRect local = GPU::TransformRect(inverse, DRect(box.left, box.top, box.right, box.bottom));

    const QVariant fill = GetProperty(*node, QByteArrayLiteral("fill"));
    if (!fill.isValid())
        return {};
    if (fill.userType() == QMetaType::QColor)
        return fill;
    const auto element = FindPaintElement(context, *node, fill);
    if (!element || !element->tag.endsWith("Gradient")) {
        // A reference to nothing that paints takes its fallback.
        const QVariant fallback = PaintFallback(fill);
        // A pattern does not take the fallback, as it is a real paint server the layer merely
        // cannot show; it is reported and leaves no paint.
        if (fallback.isValid() && (!element || element->tag != "pattern"))
            return fallback;
    }
    if (!element)
        return {};
    const bool linear = element->tag == "linearGradient";
    const bool seen = !IsOutOfSight(*node);
    if (!linear && element->tag != "radialGradient") {
        if (element->tag == "pattern" && seen)
            context.NotDrawn(QStringLiteral("patterns"));
        return {};
    }
    if (seen)
        SayGradientNotDrawn(context, *element, linear);
    std::vector<GradientPoint> stops = ReadStops(context, *element, em);
    if (stops.empty())
        return {};

    const double W = context.documentWidth;
    const double H = context.documentHeight;
    // Reads a coordinate with its percentage base; the fallback is used only when the attribute is
    // absent.
    auto attribute = [&](const char* name, double base, double fallback) {
        const QByteArray key(name);
        if (element->attributes.find(key) == element->attributes.end())
            return fallback;
        return LengthToUser(context, GetAttribute(*element, key), base, em);
    };
    const QColor last = stops.back().color.ToQColor(nullptr);
    const QVariant plain = QVariant::fromValue(last);
    if (stops.size() == 1 || !invertible)
        return plain;

    // Starts from the node's own matrix, so the gradient points reach document pixels, the space
    // box is given in.
    QTransform matrix = cumulative;
    const auto transform = element->attributes.find(QByteArrayLiteral("gradientTransform"));
    if (transform != element->attributes.end())
        ParseTransformList(matrix, ReadValueBytes(context, transform->second));

    SVG::Gradient gradient;
    gradient.Type = linear ? 0 : 1;
    gradient.Scale = 1.0;
    // The end colours are extended to 0 and 1 by copies of the outer stops: positions 0.2 and 0.8
    // become 0, 0.2, 0.8 and 1.
    if (stops.front().position > 1e-6f) {
        GradientPoint first = stops.front();
        first.position = 0.0f;
        stops.insert(stops.begin(), first);
    }
    if (stops.back().position < 0.999999f) {
        GradientPoint end = stops.back();
        end.position = 1.0f;
        stops.push_back(end);
    }
    gradient.Stops = std::move(stops);

    bool mapped = false;
    if (linear) {
        const double x1 = attribute("x1", W, local.left);
        const double y1 = attribute("y1", H, local.top);
        const double x2 = attribute("x2", W, local.right);
        const double y2 = attribute("y2", H, local.top);
        // Points closer than half a unit on both axes give no usable direction, so the last stop's
        // colour is painted.
        if (std::abs(x2 - x1) < 0.5 && std::abs(y2 - y1) < 0.5)
            return plain;
        mapped = MapLinearGradient(gradient, matrix, {x1, y1}, {x2, y2}, box);
    } else {
        const double cx = attribute("cx", W, (local.left + local.right) / 2);
        const double cy = attribute("cy", H, (local.top + local.bottom) / 2);
        const double r = attribute("r", W, (local.right - local.left) / 2);
        // Covers zero and negative radii as well.
        if (r < 0.1)
            return plain;
        mapped = MapRadialGradient(gradient, matrix, {cx, cy}, {cx + r, cy}, box);
    }
    if (!mapped)
        return plain;
    // The layer holds a ramp of at most 1.5 half-widths of the shape's box:
    // a longer one comes out shortened, which is said.
    if (seen && gradient.Scale > GradientFillParams::MaxScale * (1.0 + 1e-9))
        context.NotDrawn(QStringLiteral("gradients longer than 1.5 times their shape"));
    return GradientToVariant(gradient);
}

int TakeAlpha(QColor& color, int opacity)
{
    // Read before the colour is made opaque, or the alpha would be lost. Opacity 80 with alpha 0.5
    // returns 40.
    const double alpha = color.alphaF();
    color.setAlpha(255);
    return std::clamp(int(std::lround(opacity * alpha)), 0, 100);
}

QVariant ResolveStrokePaint(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node)
{
    const QVariant stroke = GetProperty(*node, QByteArrayLiteral("stroke"));
    if (!stroke.isValid())
        return {};
    if (stroke.userType() == QMetaType::QColor)
        return stroke;
    const auto element = FindPaintElement(context, *node, stroke);
    // As for fills, a reference that is neither gradient nor pattern takes its fallback colour if
    // it has one.
    if (!element || (!element->tag.endsWith("Gradient") && element->tag != "pattern")) {
        const QVariant fallback = PaintFallback(stroke);
        if (fallback.isValid())
            return fallback;
    }
    const bool seen = !IsOutOfSight(*node);
    if (element && seen && element->tag == "pattern")
        context.NotDrawn(QStringLiteral("patterns"));
    if (!element || !element->tag.endsWith("Gradient"))
        return {};
    if (seen)
        context.NotDrawn(QStringLiteral("gradient strokes"));
    // The first stop's colour stands for the whole gradient; one without stops leaves the stroke
    // unpainted.
    for (const auto& child : element->children) {
        if (child && child->tag == "stop")
            return QVariant::fromValue(StopColor(context, *child));
    }
    return {};
}

void ApplyFillPaint(FillData& fill, const QVariant& paint)
{
    if (paint.userType() == QMetaType::QColor) {
        QColor color = paint.value<QColor>();
        if (!color.isValid())
            return;
        fill.Mode = 1;
        // The alpha is multiplied into the opacity already set, so that value must be in place
        // before this call.
        fill.Params.Opacity = TakeAlpha(color, fill.Params.Opacity);
        fill.Color = DataStorage::ColorExchange(color);
        return;
    }
    if (paint.userType() != GradientTypeId())
        return;
    const SVG::Gradient gradient = paint.value<SVG::Gradient>();
    fill.Mode = 2;
    // Offsets and scale were computed relative to the layer's box, so the fill has to be laid out
    // against it.
    fill.AlignWithLayer = true;
    fill.Gradient.points = gradient.Stops;
    fill.Gradient.smooth = 0;
    fill.Params.Type = gradient.Type;
    fill.Params.OffsetX = gradient.OriginX;
    fill.Params.OffsetY = gradient.OriginY;
    fill.Params.Angle = gradient.Angle;
    fill.Params.Scale = gradient.Scale;
    fill.Params.Aspect = gradient.Aspect;
    fill.Params.Reverse = false;
    fill.Params.Dither = false;
}

} // namespace Ilvex::Document::FileFormat
