// The layer export of the SVG writer: groups, embedded images and shape
// layers as the simplest element that reproduces their outline.

#include "document/fileformat/svg/SvgWriter.h"

#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"
#include "document/fileformat/svg/SvgGradient.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/shapes/ShapesLayer.h"

#include <QPainterPath>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

// The control point distance, as a fraction of the radius, with which a cubic curve approximates a
// quarter circle: a radius of 50 gives handles about 27.6 long. Ellipse and RoundedRect recognise
// arcs by it.
constexpr double kKappa = 0.5522847498307932;
// Bounds the difference of two lengths that must agree, such as the diagonals of a rectangle. It
// is the float nearest to 1e-6, widened to double.
constexpr double kLengthEpsilon = double(1e-6f);
// Rotations up to this many degrees are not written. WriteShapes also uses it in pixels, for a
// gradient centre that already lies on the origin.
constexpr double kAngleEpsilon = 1e-6;
// Far looser than kLengthEpsilon, because it compares control handles with an approximation of an
// arc. Ellipse also uses it to decide that two radii are equal enough for a circle.
constexpr double kControlTolerance = 0.1;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

double Distance(const OutlinePoint& a, const OutlinePoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Exact on purpose: the makers of closed shapes accept only an outline whose last point repeats
// the first bit for bit. An end that is off by rounding is left to GeneralPath.
bool SamePoint(const OutlinePoint& a, const OutlinePoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Inclusive at the tolerance, and false when either number is NaN.
bool Near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

// Adds the function at the right end of the list. SVG applies the rightmost function to the
// coordinates first, so whatever is appended later acts earlier on the element's points.
void AppendTransform(SVG::Node& node, const QByteArray& function)
{
    QByteArray text = node.Attribute("transform").toByteArray();
    if (!text.isEmpty())
        text += ' ';
    text += function;
    node.SetAttribute("transform", text);
}

void AppendPathText(SVG::Node& node, const QByteArray& fragment)
{
    QByteArray text = node.Attribute("d").toByteArray();
    text += fragment;
    node.SetAttribute("d", text);
}

// "x,y x,y ..." of the first count points with offset added: what the
// writer makes of a list of points, formed in one buffer.
QByteArray PointListText(const std::vector<OutlinePoint>& points, std::size_t count, const DPoint& offset)
{
    QByteArray text;
    // Only an estimate of the text length; the buffer grows when the numbers are longer.
    text.reserve(int(count) * 16);
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        AppendNumber(text, points[i].x + offset.x);
        text += ',';
        AppendNumber(text, points[i].y + offset.y);
    }
    return text;
}

} // namespace

void AppendTranslate(SVG::Node& node, double tx, double ty)
{
    const QByteArray x = NumberText(tx);
    const QByteArray y = NumberText(ty);
    // The test is on the written text, not on the double, so what is left out is exactly what
    // would have been written as zero.
    if (x == "0" && y == "0")
        return;
    // A missing second number means zero in SVG, so (5, 0) becomes "translate(5)", while (0, 5)
    // needs both numbers and becomes "translate(0 5)".
    AppendTransform(node, "translate(" + x + (y != "0" ? " " + y : QByteArray()) + ")");
}

void AppendRotateAbout(SVG::Node& node, double angle, double cx, double cy)
{
    const QByteArray a = NumberText(angle);
    if (a == "0")
        return;
    const QByteArray x = NumberText(cx);
    const QByteArray y = NumberText(cy);
    // The centre is written as a pair or not at all, since SVG accepts one or three numbers here.
    // Without it the rotation is about the origin, which is the same as a centre written "0 0".
    AppendTransform(node, "rotate(" + a + (x != "0" || y != "0" ? " " + x + " " + y : QByteArray()) + ")");
}

void AppendRotate(SVG::Node& node, double angle)
{
    const QByteArray a = NumberText(angle);
    if (a != "0")
        AppendTransform(node, "rotate(" + a + ")");
}

void AppendSkew(SVG::Node& node, double ax, double ay)
{
    const QByteArray x = NumberText(ax);
    const QByteArray y = NumberText(ay);
    QByteArray text;
    if (x != "0")
        text = "skewX(" + x + ")";
    // skewY stands to the right of skewX, so it acts on the coordinates first. Exchanging the two
    // would give a different matrix whenever both angles are present.
    if (y != "0")
        text += (text.isEmpty() ? "" : " ") + ("skewY(" + y + ")");
    if (!text.isEmpty())
        AppendTransform(node, text);
}

void AppendScale(SVG::Node& node, double sx, double sy)
{
    const QByteArray x = NumberText(sx);
    const QByteArray y = NumberText(sy);
    if (x == "1" && y == "1")
        return;
    // A single number scales both axes. The comparison is on the six digit texts, so factors 2 and
    // 2.0000001 give "scale(2)", and 1.0000001 on both axes gives nothing.
    AppendTransform(node, "scale(" + x + (y != x ? " " + y : QByteArray()) + ")");
}

// Walks the points as a small state machine: a move or line is written at once, while a curve is
// written when its third point arrives. The first point should be a move, as GeneralPath checks,
// because path data has to begin with one. A move, a line to (10, 0) and closed give "M0 0 L10
// 0Z".
QByteArray PathDataText(const std::vector<OutlinePoint>& p, const DPoint& offset, bool closed)
{
    QByteArray d;
    d.reserve(int(p.size()) * 20);
    const auto pair = [&d](double x, double y) {
        AppendNumber(d, x);
        d += ' ';
        AppendNumber(d, y);
    };
    OutlinePoint c1;
    OutlinePoint c2;
    // How many control points of the current curve are waiting: 0, 1 or 2. A move or line resets
    // it, so an incomplete curve is dropped, and a type 3 point with no type 2 before it is
    // ignored.
    int held = 0;
    for (const OutlinePoint& e : p) {
        // The offset is added before control points are stored, so c1 and c2 are already shifted
        // when the curve is written and must not be shifted again.
        const double x = e.x + offset.x;
        const double y = e.y + offset.y;
        switch (e.type) {
        case 0:
            if (!d.isEmpty())
                d += ' ';
            d += 'M';
            pair(x, y);
            held = 0;
            break;
        case 1:
            d += " L";
            pair(x, y);
            held = 0;
            break;
        case 2:
            c1 = {x, y, 2};
            held = 1;
            break;
        case 3:
            // Type 3 marks both the second control point and the end point; only the count held so
            // far tells them apart.
            if (held == 1) {
                c2 = {x, y, 3};
                held = 2;
            } else if (held == 2) {
                d += " C";
                pair(c1.x, c1.y);
                d += ' ';
                pair(c2.x, c2.y);
                d += ' ';
                pair(x, y);
                held = 0;
            }
            break;
        default:
            break;
        }
    }
    if (closed)
        d += 'Z';
    return d;
}

const char* WeightKeyword(int weight)
{
    // Only exact values match. Any weight between the listed ones, for example 60, is written as
    // "normal".
    switch (weight) {
    case 0:
        return "100";
    case 12:
        return "200";
    case 25:
        return "300";
    case 57:
        return "500";
    case 63:
        return "600";
    case 75:
        return "bold";
    case 81:
        return "800";
    case 87:
        return "900";
    default:
        return "normal";
    }
}

// A single path is copied point by point, which keeps the structure the shape makers look for.
// Several paths are first combined by painterPath, and their outline may hold more than one
// subpath. A set that is empty, or whose only path is null, gives no points and closed false.
std::vector<OutlinePoint> CollectOutline(const DataStorage::VPaths& paths, bool& closed)
{
    std::vector<OutlinePoint> points;
    closed = false;
    if (paths.count() == 0)
        return points;
    if (paths.count() == 1) {
        const DataStorage::VPath* path = paths.at(0);
        if (!path)
            return points;
        for (const DataStorage::VPath::Element& e : path->elements())
            points.push_back({e.x, e.y, e.type});
        closed = path->isSubpathClosed();
        return points;
    }
    DataStorage::tBufferMgr<DataStorage::PixelPlane> scratch;
    const QPainterPath& combined = paths.painterPath(scratch);
    for (int i = 0; i < combined.elementCount(); ++i) {
        const QPainterPath::Element e = combined.elementAt(i);
        const int type = int(e.type);
        points.push_back({e.x, e.y, type >= 1 && type <= 3 ? type : 0});
    }
    if (!points.empty())
        closed = Near(points.front().x, points.back().x, kLengthEpsilon) &&
                 Near(points.front().y, points.back().y, kLengthEpsilon);
    return points;
}

namespace {

// Each maker adds its element to the writer and returns it, or returns
// none and adds nothing.
struct ShapeMakers {
    // The makers append to this writer's tree, so each must finish its tests before it calls
    // AddElement or AddPath. A node added before a failed test would stay in the document beside
    // the one the next maker adds.
    SvgWriter& writer;

    std::shared_ptr<SVG::Node> Rect(const std::vector<OutlinePoint>& p, const DPoint& offset)
    {
        // Four corners and a repeat of the first one.
        if (p.size() != 5 || p[0].type != 0 || !SamePoint(p[4], p[0]))
            return {};
        for (int i = 1; i < 5; ++i)
            if (p[std::size_t(i)].type != 1)
                return {};
        // Equal opposite sides make a parallelogram, and equal diagonals make that a rectangle.
        // Only distances are compared, so the test holds at any rotation and for either direction
        // of travel.
        if (!Near(Distance(p[0], p[2]), Distance(p[1], p[3]), kLengthEpsilon) ||
            !Near(Distance(p[1], p[2]), Distance(p[0], p[3]), kLengthEpsilon) ||
            !Near(Distance(p[2], p[3]), Distance(p[0], p[1]), kLengthEpsilon))
            return {};
        const double cx = offset.x + (p[0].x + p[1].x + p[2].x + p[3].x) / 4.0;
        const double cy = offset.y + (p[0].y + p[1].y + p[2].y + p[3].y) / 4.0;
        // Width is measured along the first edge, whatever its direction, and the rotation makes
        // up for it. Corners (10,0), (10,20), (0,20), (0,0) give width 20, height 10, centre
        // (5,10) and angle 90: a rect at (-5,5) turned by "rotate(90 5 10)", which covers the
        // original 10 by 20 box.
        const double width = Distance(p[0], p[1]);
        const double height = Distance(p[0], p[3]);
        auto node = writer.AddElement("rect");
        node->SetAttribute("x", cx - width / 2.0);
        node->SetAttribute("y", cy - height / 2.0);
        node->SetAttribute("width", width);
        node->SetAttribute("height", height);
        const double angle = std::atan2(p[1].y - p[0].y, p[1].x - p[0].x) * kDegreesPerRadian;
        if (std::abs(angle) > kAngleEpsilon)
            AppendRotateAbout(*node, angle, cx, cy);
        return node;
    }

    // Expects a move and four curves, with points 0, 3, 6 and 9 at the ends of the two axes. The
    // axes may be turned, as lengths alone are tested and the angle is read off afterwards.
    std::shared_ptr<SVG::Node> Ellipse(const std::vector<OutlinePoint>& p, const DPoint& offset)
    {
        if (p.size() != 13 || p[0].type != 0 || !SamePoint(p[12], p[0]))
            return {};
        for (int k = 0; k < 4; ++k)
            if (p[std::size_t(1 + 3 * k)].type != 2 || p[std::size_t(2 + 3 * k)].type != 3 ||
                p[std::size_t(3 + 3 * k)].type != 3)
                return {};
        // The handles beside points 0 and 6 form a rectangle in a true ellipse. Unequal diagonals
        // mean that the outline is sheared.
        if (!Near(Distance(p[1], p[7]), Distance(p[5], p[11]), kLengthEpsilon))
            return {};
        const double a = Distance(p[0], p[6]) / 2.0;
        // These are the handles at points 3 and 9, which run parallel to the axis through points 0
        // and 6, so their length follows a. The handles at points 0 and 6 are tested against b in
        // the same way.
        for (const auto& [i, j] : {std::pair{2, 3}, {3, 4}, {8, 9}, {9, 10}})
            if (!Near(Distance(p[std::size_t(i)], p[std::size_t(j)]), kKappa * a, kControlTolerance))
                return {};
        const double b = Distance(p[3], p[9]) / 2.0;
        for (const auto& [i, j] : {std::pair{11, 0}, {0, 1}, {5, 6}, {6, 7}})
            if (!Near(Distance(p[std::size_t(i)], p[std::size_t(j)]), kKappa * b, kControlTolerance))
                return {};
        double mx = 0;
        double my = 0;
        // Point 12 repeats point 0 and is left out, or it would pull the mean away from the
        // centre. The other twelve lie symmetrically about it.
        for (int i = 0; i < 12; ++i) {
            mx += p[std::size_t(i)].x;
            my += p[std::size_t(i)].y;
        }
        mx /= 12.0;
        my /= 12.0;
        const double cx = offset.x + mx;
        const double cy = offset.y + my;
        // The direction from the centre to point 0 is the direction of the axis with radius a,
        // which is written as rx.
        const double angle = std::atan2(p[0].y - my, p[0].x - mx) * kDegreesPerRadian;
        std::shared_ptr<SVG::Node> node;
        // Radii of 50 and 50.05 give a circle with r 50. The rotation below is written for a
        // circle too when its outline does not start on the positive x axis.
        if (std::abs(a - b) > kControlTolerance) {
            node = writer.AddElement("ellipse");
            node->SetAttribute("cx", cx);
            node->SetAttribute("cy", cy);
            node->SetAttribute("rx", a);
            node->SetAttribute("ry", b);
        } else {
            node = writer.AddElement("circle");
            node->SetAttribute("cx", cx);
            node->SetAttribute("cy", cy);
            node->SetAttribute("r", a);
        }
        if (std::abs(angle) > kAngleEpsilon)
            AppendRotateAbout(*node, angle, cx, cy);
        return node;
    }

    // The full form is a move and four pairs of line and curve, 17 points. When the radius takes
    // up a whole side, two opposite lines vanish and 15 points remain, which are brought back to
    // the full form so that one set of indices serves both.
    std::shared_ptr<SVG::Node> RoundedRect(const std::vector<OutlinePoint>& p, const DPoint& offset)
    {
        if ((p.size() != 15 && p.size() != 17) || p[0].type != 0 || !SamePoint(p.back(), p[0]) ||
            (p[1].type != 1 && p[1].type != 2))
            return {};
        std::vector<OutlinePoint> q;
        for (std::size_t i = 0; i < p.size(); ++i) {
            // A curve directly after a move or another curve has no line before it. Repeating the
            // previous point stands for that line with length zero, so a pill shape of 15 points
            // gains two and reaches 17.
            if (p[i].type == 2 && i > 0 && (p[i - 1].type == 0 || p[i - 1].type == 3))
                q.push_back(p[i - 1]);
            q.push_back(p[i]);
        }
        if (q.size() != 17)
            return {};
        // Compares the diagonals between the ends of one pair of opposite edges, then of the other
        // pair. A sheared outline fails here.
        if (!Near(Distance(q[0], q[8]), Distance(q[1], q[9]), kLengthEpsilon) ||
            !Near(Distance(q[4], q[12]), Distance(q[5], q[13]), kLengthEpsilon))
            return {};
        const double width = Distance(q[4], q[13]);
        // What the straight edge leaves of the width is shared by two corners: width 100 with an
        // edge of 80 gives rx 10, and the handles along that edge must then measure about 5.52.
        const double rx = (width - Distance(q[0], q[1])) / 2.0;
        for (const auto& [i, j] : {std::pair{1, 2}, {7, 8}, {9, 10}, {15, 0}})
            if (!Near(Distance(q[std::size_t(i)], q[std::size_t(j)]), kKappa * rx, kControlTolerance))
                return {};
        const double height = Distance(q[0], q[9]);
        const double ry = (height - Distance(q[4], q[5])) / 2.0;
        for (const auto& [i, j] : {std::pair{3, 4}, {5, 6}, {11, 12}, {13, 14}})
            if (!Near(Distance(q[std::size_t(i)], q[std::size_t(j)]), kKappa * ry, kControlTolerance))
                return {};
        double mx = 0;
        double my = 0;
        // Point 16 repeats point 0 and is not counted, as in Ellipse.
        for (int i = 0; i < 16; ++i) {
            mx += q[std::size_t(i)].x;
            my += q[std::size_t(i)].y;
        }
        const double cx = offset.x + mx / 16.0;
        const double cy = offset.y + my / 16.0;
        auto node = writer.AddElement("rect");
        node->SetAttribute("x", cx - width / 2.0);
        node->SetAttribute("y", cy - height / 2.0);
        node->SetAttribute("width", width);
        node->SetAttribute("height", height);
        node->SetAttribute("rx", rx);
        node->SetAttribute("ry", ry);
        // Points 13 and 4 face each other across the width, so the line between them gives the
        // direction of the rect's x axis.
        const double angle = std::atan2(q[4].y - q[13].y, q[4].x - q[13].x) * kDegreesPerRadian;
        if (std::abs(angle) > kAngleEpsilon)
            AppendRotateAbout(*node, angle, cx, cy);
        return node;
    }

    std::shared_ptr<SVG::Node> Polygon(const std::vector<OutlinePoint>& p, const DPoint& offset)
    {
        if (p.size() < 2 || p[0].type != 0 || !SamePoint(p.back(), p[0]))
            return {};
        for (std::size_t i = 1; i + 1 < p.size(); ++i)
            if (p[i].type != 1)
                return {};
        auto node = writer.AddElement("polygon");
        // The closing point is dropped because a polygon closes itself: a triangle held as four
        // points is written with three.
        node->SetAttribute("points", PointListText(p, p.size() - 1, offset));
        return node;
    }

    // MakeShapeElement calls this for open outlines only. Any curve or second move makes it
    // decline, and the outline goes to GeneralPath.
    std::shared_ptr<SVG::Node> Polyline(const std::vector<OutlinePoint>& p, const DPoint& offset)
    {
        if (p.empty() || p[0].type != 0)
            return {};
        for (std::size_t i = 1; i < p.size(); ++i)
            if (p[i].type != 1)
                return {};
        if (p.size() == 2) {
            auto node = writer.AddElement("line");
            node->SetAttribute("x1", p[0].x + offset.x);
            node->SetAttribute("y1", p[0].y + offset.y);
            node->SetAttribute("x2", p[1].x + offset.x);
            node->SetAttribute("y2", p[1].y + offset.y);
            return node;
        }
        auto node = writer.AddElement("polyline");
        node->SetAttribute("points", PointListText(p, p.size(), offset));
        return node;
    }

    // The last resort, which takes curves and several subpaths. It declines only an outline that
    // is empty or does not begin with a move, and the layer then gets no element.
    std::shared_ptr<SVG::Node> GeneralPath(const std::vector<OutlinePoint>& p, const DPoint& offset, bool closed)
    {
        if (p.empty() || p[0].type != 0)
            return {};
        auto node = writer.AddPath();
        node->SetAttribute("d", PathDataText(p, offset, closed));
        return node;
    }
};

bool AllFinite(const std::vector<OutlinePoint>& points)
{
    return std::all_of(points.begin(), points.end(),
                       [](const OutlinePoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

} // namespace

// Tries the makers from the most specific to the most general, and the order matters: a rectangle
// also passes the test for a polygon, so Rect has to be asked first.
std::shared_ptr<SVG::Node> SvgWriter::MakeShapeElement(const DataStorage::VPaths& paths, const DPoint& offset)
{
    bool closed = false;
    const std::vector<OutlinePoint> points = CollectOutline(paths, closed);
    // Numbers that are not finite are never written.
    if (!AllFinite(points) || !std::isfinite(offset.x) || !std::isfinite(offset.y))
        return {};
    // Several paths whose combination covers nothing (open outlines united)
    // draw nothing; an empty path keeps the layer.
    if (points.empty() && paths.count() > 1) {
        auto node = AddPath();
        node->SetAttribute("d", QByteArray());
        return node;
    }
    if (points.empty())
        return {};
    ShapeMakers makers{*this};
    // A combination of paths may hold several subpaths, which the simple elements cannot express.
    if (paths.count() != 1)
        return makers.GeneralPath(points, offset, closed);
    // An open outline must not become a rect, ellipse or polygon: those are closed, and a stroke
    // would gain an edge.
    if (!closed) {
        if (auto node = makers.Polyline(points, offset))
            return node;
        return makers.GeneralPath(points, offset, closed);
    }
    if (auto node = makers.Rect(points, offset))
        return node;
    if (auto node = makers.Ellipse(points, offset))
        return node;
    if (auto node = makers.RoundedRect(points, offset))
        return node;
    if (auto node = makers.Polygon(points, offset))
        return node;
    return makers.GeneralPath(points, offset, closed);
}

// Builds the tree in memory only; WriteDocument puts it on the device. The size is stored first
// because WriteLayer passes it on for text along a path. Of the root layer only the children are
// used, not its name or opacity.
void SvgWriter::WriteRoot(const ISize& size, const SVGLayerStruct& root)
{
    documentSize_ = size;
    const std::shared_ptr<SVG::GroupNode> svg = BeginDocument();
    svg->SetAttribute("width", size.width);
    svg->SetAttribute("height", size.height);
    for (const std::shared_ptr<SVGLayerStruct>& child : root.children)
        if (child)
            WriteLayer(*child);
    EndDocument();
}

// Recursion runs through WriteGroup, which calls back here for each child. Siblings keep their
// order, and SVG paints later ones on top.
void SvgWriter::WriteLayer(const SVGLayerStruct& s)
{
    switch (s.kind) {
    case SVGLayerStruct::Group:
        WriteGroup(s);
        break;
    case SVGLayerStruct::Shapes:
        WriteShapes(s);
        break;
    case SVGLayerStruct::Image:
        WriteImage(s);
        break;
    case SVGLayerStruct::Text:
        WriteText(s);
        break;
    case SVGLayerStruct::TextOnPath:
        WriteTextOnPath(s, documentSize_);
        break;
    default:
        break;
    }
}

// A radial gradient is centred on the element's origin (its centre in
// *centre, which the caller shifts to) unless keepCentre is set. A gradient
// whose numbers are not finite paints its last stop's colour.
QVariant GradientPaint(const FillData& fill, double x0, double y0, double x1, double y1, bool keepCentre,
                       DPoint* centre)
{
    const double w = x1 - x0;
    const double h = y1 - y0;
    const double theta = fill.Params.Angle * kRadiansPerDegree;
    SVG::Gradient g;
    g.Angle = fill.Params.Angle;
    g.Stops = fill.Gradient.points;
    if (fill.Params.Reverse) {
        std::reverse(g.Stops.begin(), g.Stops.end());
        // Reversing the list alone would leave the positions descending. Stops at 0, 0.3 and 1 end
        // up at 0, 0.7 and 1 with their colours exchanged.
        for (GradientPoint& p : g.Stops)
            p.position = 1.0f - p.position;
    }
    if (fill.Params.Type == 0) {
        g.Type = 0;
        g.Scale = fill.Params.Scale;
        // The larger of cosine and sine is at least about 0.7, so the divisor cannot be zero. For
        // a box from (0,0) to (100,100) at 45 degrees and scale 1 the length is about 141.4, the
        // vector (100,-100) and the origin (0,100): from the lower left to the upper right corner.
        const double length = w * fill.Params.Scale / std::max(std::abs(std::cos(theta)), std::abs(std::sin(theta)));
        g.VectorX = length * std::cos(theta);
        // Negative because y grows downwards in the document while the angle turns
        // counterclockwise.
        g.VectorY = -length * std::sin(theta);
        g.OriginX = x0 + (w - g.VectorX) / 2.0 + fill.Params.OffsetX * w;
        g.OriginY = y0 + (h - g.VectorY) / 2.0 + fill.Params.OffsetY * h;
    } else {
        g.Type = 1;
        g.Aspect = fill.Params.Aspect;
        // Here Scale becomes a length in pixels, unlike the plain factor of the linear case. A box
        // of 200 by 100 at scale 1 gives 100 at angle 0 and 50 at 90 degrees, half the box along
        // that direction. A height of zero is kept out of the division.
        g.Scale = fill.Params.Scale * w /
                  std::max(std::abs(std::cos(theta)), (h != 0 ? w / h : 0.0) * std::abs(std::sin(theta))) * 0.5;
        const double cx = (x0 + x1) / 2.0 + w * fill.Params.OffsetX;
        const double cy = (y0 + y1) / 2.0 + h * fill.Params.OffsetY;
        if (keepCentre) {
            g.OriginX = cx;
            g.OriginY = cy;
        }
        if (centre)
            *centre = DPoint(cx, cy);
    }
    // A centre that is passed in is tested for a linear gradient too, although only the radial
    // branch sets it, so it must hold finite numbers on entry.
    const bool finite = std::isfinite(g.Scale) && std::isfinite(g.OriginX) && std::isfinite(g.OriginY) &&
                        std::isfinite(g.VectorX) && std::isfinite(g.VectorY) && std::isfinite(g.Angle) && std::isfinite(g.Aspect) &&
                        (!centre || (std::isfinite(centre->x) && std::isfinite(centre->y)));
    if (finite)
        return GradientToVariant(g);
    // The stops may have been reversed above, in which case this is the fill's original first
    // colour.
    if (!g.Stops.empty())
        return QVariant::fromValue(g.Stops.back().color.ToQColor(CMM::cProfile::ptr_t()));
    return QVariant::fromValue(QColor());
}

void MarkHidden(SVG::Node& node, const SVGLayerStruct& s)
{
    if (s.hidden)
        node.SetAttribute("display", QByteArray("none"));
}

namespace {

double FiniteOpacity(double opacity)
{
    // The test for finite numbers comes first because clamp would let NaN through. NaN and both
    // infinities give 1, 1.5 gives 1 and -0.2 gives 0.
    return std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
}

} // namespace

void SvgWriter::WriteGroup(const SVGLayerStruct& s)
{
    const std::shared_ptr<SVG::GroupNode> group = BeginGroup();
    // The group takes its id before its children are written, so when a child has the same name,
    // the group keeps the name and the child gets a generated id.
    SetName(*group, s.name);
    group->SetAttribute("opacity", FiniteOpacity(s.opacity));
    MarkHidden(*group, s);
    for (const std::shared_ptr<SVGLayerStruct>& child : s.children)
        if (child)
            WriteLayer(*child);
    EndGroup();
}

void SvgWriter::WriteImage(const SVGLayerStruct& s)
{
    // Checked before the element is added, so an image without pixels leaves nothing in the tree.
    if (!s.pixels || s.pixels->width() <= 0 || s.pixels->height() <= 0)
        return;
    const std::shared_ptr<SVG::Node> image = AddElement("image");
    image->SetAttribute("width", s.pixels->width());
    image->SetAttribute("height", s.pixels->height());
    // The variant holds the shared plane, not encoded data, so the pixels must stay unchanged
    // until WriteDocument has run.
    image->SetAttribute("xlink:href", QVariant::fromValue(s.pixels));
    SetName(*image, s.name);
    image->SetAttribute("x", s.position.x);
    image->SetAttribute("y", s.position.y);
    image->SetAttribute("opacity", FiniteOpacity(s.opacity));
    MarkHidden(*image, s);
}

void SvgWriter::WriteShapes(const SVGLayerStruct& s)
{
    if (!s.shapeData || !s.shapeData->paths)
        return;
    const ShapesLayer::sDataHolder& data = *s.shapeData;
    DataStorage::tBufferMgr<DataStorage::PixelPlane> scratch;

    // The outline in document pixels: the paths' box lies at the data's
    // position; a rotated, scaled or sheared placement maps every point.
    DataStorage::VPaths::shared_ptr_t placed = data.paths;
    DPoint offset = data.position;
    const LayerTransform placement = data.GetLayerTransform(scratch);
    if (!data.params.IsPlain() && placement.IsInvertible()) {
        // Works on a clone because the transform would otherwise change the layer's own paths.
        placed = DataStorage::VPaths::shared_ptr_t(DataStorage::VPaths::clone(*data.paths));
        for (int i = 0; i < placed->count(); ++i)
            if (DataStorage::VPath* path = placed->pathForWrite(i))
                path->transform(placement.matrix, false);
        // The matrix has already brought the points to document coordinates; keeping the data's
        // position as well would move the shape twice.
        offset = DPoint(0, 0);
    }

    // This invalid colour stays when the fill is neither a plain colour nor a gradient of type 0
    // or 1. The attribute is set in every case, since SVG paints a shape without "fill" black.
    QVariant fill = QVariant::fromValue(QColor());
    bool radialShift = false;
    double cxShift = 0;
    double cyShift = 0;
    if (data.fill.Mode == 1) {
        fill = QVariant::fromValue(data.fill.Color.ToQColor(CMM::cProfile::ptr_t()));
    } else if (data.fill.Mode == 2 && (data.fill.Params.Type == 0 || data.fill.Params.Type == 1)) {
        // The box is drawn in by the stroke margin on each side before the gradient is laid over
        // it: with a margin of 2, a box from 0 to 104 becomes 2 to 102. Fractions are cut off, so
        // 2.5 counts as 2.
        const int margin = int(data.GetStrokeMargin());
        const DRect box = placed->boundingRect(scratch);
        DPoint centre;
        fill = GradientPaint(data.fill, box.left + offset.x + margin, box.top + offset.y + margin,
                             box.right + offset.x - margin, box.bottom + offset.y - margin, false, &centre);
        // GradientPaint may have returned a colour instead, and a colour needs no shift.
        if (fill.userType() == GradientTypeId() && data.fill.Params.Type == 1 &&
            (std::abs(centre.x) > kAngleEpsilon || std::abs(centre.y) > kAngleEpsilon)) {
            radialShift = true;
            cxShift = centre.x;
            cyShift = centre.y;
            // Moves the outline so that the gradient's centre falls on the origin. A rect from 100
            // to 200 with its centre at 150 is written with x -50 and "translate(150)" brings it
            // back.
            offset = DPoint(offset.x - centre.x, offset.y - centre.y);
        }
    }

    const std::shared_ptr<SVG::Node> node = MakeShapeElement(*placed, offset);
    // Leaves before SetName, so a layer without an element does not use up an id.
    if (!node)
        return;
    SetName(*node, s.name);
    node->SetFill(fill);
    if (data.stroke.Mode != 0)
        node->SetStroke(data.stroke.Color.ToQColor(CMM::cProfile::ptr_t()));
    node->SetAttribute("opacity", FiniteOpacity(s.opacity));
    if (data.stroke.Width != 0 && data.stroke.Width != 1)
        node->SetAttribute("stroke-width", data.stroke.Width);
    // The percentage is written as a fraction, 40 as 0.4, and negative values as 0. Full opacity
    // is the SVG default and needs no attribute.
    if (data.stroke.Opacity < 100)
        node->SetAttribute("stroke-opacity", std::max(0, data.stroke.Opacity) / 100.0);
    if (data.fill.Params.Opacity < 100)
        node->SetAttribute("fill-opacity", std::max(0, data.fill.Params.Opacity) / 100.0);
    const DataStorage::VPath* first = placed->count() > 0 ? placed->at(0) : nullptr;
    // An element has one fill rule, so the first path's rule stands for the whole set.
    node->SetAttribute("fill-rule", QByteArray(first && first->isWindingFill() ? "nonzero" : "evenodd"));
    // The numbers are those of Qt's pen cap and join styles. Other values write nothing and leave
    // the SVG defaults, butt and miter.
    if (data.stroke.CapStyle == 0x20)
        node->SetAttribute("stroke-linecap", QByteArray("round"));
    else if (data.stroke.CapStyle == 0x10)
        node->SetAttribute("stroke-linecap", QByteArray("square"));
    if (data.stroke.JoinStyle == 0x80)
        node->SetAttribute("stroke-linejoin", QByteArray("round"));
    else if (data.stroke.JoinStyle == 0x40)
        node->SetAttribute("stroke-linejoin", QByteArray("bevel"));
    // The shift back to the gradient's centre applies to the coordinates
    // first, before a rotation written about the shifted centre.
    if (radialShift) {
        // MakeShapeElement may have written a rotation about a centre in shifted coordinates. It
        // has to act before the move back, so the translate must stand at its left, and the list
        // is taken off and built again in that order, as in "translate(150 75) rotate(30 10 0)".
        const QByteArray rest = node->Attribute("transform").toByteArray();
        node->RemoveAttribute("transform");
        AppendTranslate(*node, cxShift, cyShift);
        if (!rest.isEmpty())
            AppendTransform(*node, rest);
    }
    MarkHidden(*node, s);
}

} // namespace Ilvex::Document::FileFormat
