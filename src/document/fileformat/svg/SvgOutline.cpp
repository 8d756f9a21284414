/*
 * Turns the attributes of one shape element into a vector path and a length. BuildOutline resolves
 * the font size first, because lengths read through Geometry may depend on it, and then calls the
 * builder for the element's kind. Basic shapes stay in user units and are measured at the end,
 * while path data are measured and then transformed inside Path, so both lengths are taken before
 * a transform. When the points or the path data give nothing to draw, the result has an empty path
 * list and length 0.
 */
#include "document/fileformat/svg/SvgOutline.h"

#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgPathData.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

using DataStorage::VPath;
using PathPtr = VPath::shared_ptr_t;
constexpr double k = SVG::CircleArcFactor;

// Holds references only, so it must not outlive the context and node it was made from. em stays 0
// until BuildOutline fills it in, which has to happen before any attribute is read.
struct Geometry {
    SvgFileStruct& context;
    const SvgNodeData& node;
    double em = 0.0;

    bool Has(const char* name) const { return node.attributes.find(QByteArray(name)) != node.attributes.end(); }
    double Read(const char* name, double base) const
    {
        return LengthToUser(context, GetAttribute(node, QByteArray(name)), base, em);
    }
    // A missing attribute counts as 0 and is not handed to the length conversion.
    double Get(const char* name, double base) const { return Has(name) ? Read(name, base) : 0.0; }
    double W() const { return context.documentWidth; }
    double H() const { return context.documentHeight; }
};

PathPtr NewPath(bool oddEven)
{
    PathPtr path(new VPath);
    path->setOddEvenFill(oddEven);
    return path;
}

// Both radii when both are given, else the given one for both, else none.
void Radii(const Geometry& g, double* rx, double* ry)
{
    const bool hasX = g.Has("rx");
    const bool hasY = g.Has("ry");
    *rx = hasX ? g.Read("rx", g.W()) : 0.0;
    *ry = hasY ? g.Read("ry", g.H()) : 0.0;
    // The copy is made after conversion: with rx="10%" alone, ry takes the length found against
    // the document width and is not worked out again against the height.
    if (hasX && !hasY)
        *ry = *rx;
    else if (hasY && !hasX)
        *rx = *ry;
}

void Rect(const Geometry& g, VPath& p)
{
    const double x = g.Get("x", g.W());
    const double y = g.Get("y", g.H());
    const double width = g.Get("width", g.W());
    const double height = g.Get("height", g.H());
    double rx = 0.0;
    double ry = 0.0;
    Radii(g, &rx, &ry);
    const double right = x + width;
    const double bottom = y + height;
    // A radius stops at half the side: width 100 with rx 80 gives 50, which leaves the top edge
    // with no straight part.
    const double rxc = std::min(width / 2, rx);
    const double ryc = std::min(height / 2, ry);
    // Both radii must be positive for a rounded corner. A zero radius on either axis, or a
    // negative size, falls through to the plain rectangle below.
    if (ryc > 0 && rxc > 0) {
        // Distance from the corner to the control point. For a radius of 10 it is about 4.48,
        // which puts the control point about 5.52 from the end of the arc.
        const double a = rxc * (1 - k);
        const double b = ryc * (1 - k);
        p.moveTo(x + rxc, y);
        p.lineTo(right - rxc, y);
        p.cubicTo({right - a, y}, {right, y + b}, {right, y + ryc});
        p.lineTo(right, bottom - ryc);
        p.cubicTo({right, bottom - b}, {right - a, bottom}, {right - rxc, bottom});
        p.lineTo(x + rxc, bottom);
        p.cubicTo({x + a, bottom}, {x, bottom - b}, {x, bottom - ryc});
        p.lineTo(x, y + ryc);
        p.cubicTo({x, y + b}, {x + a, y}, {x + rxc, y});
        return;
    }
    p.moveTo(x, y);
    p.lineTo(right, y);
    p.lineTo(right, bottom);
    p.lineTo(x, bottom);
    // The edge back to the start is drawn explicitly, so that the measured length covers all four
    // sides.
    p.lineTo(x, y);
}

void Ellipse(VPath& p, double cx, double cy, double rx, double ry)
{
    // Four quarter arcs, each ending where the next begins. With cx 50 and r 10 the pen starts at
    // x = 60 and the first control point lies about 5.52 further along y.
    p.moveTo(cx + rx, cy);
    p.cubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    p.cubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    p.cubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    p.cubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
}

// False when the element yields nothing.
bool Poly(const Geometry& g, VPath& p, bool close)
{
    if (!g.Has("points"))
        return false;
    // A value that cannot be converted to a list gives an empty one, which the size test then
    // rejects.
    const QVariantList items = GetAttribute(g.node, QByteArrayLiteral("points")).toList();
    if (items.size() < 2)
        return false;
    // Even positions are x and are measured against the width, odd ones are y and are measured
    // against the height.
    auto at = [&](int i) { return LengthToUser(g.context, items[i], i % 2 ? g.H() : g.W(), g.em); };
    p.moveTo(at(0), at(1));
    // The bound needs a whole pair, so a trailing single number is ignored: five numbers give two
    // points.
    for (int i = 2; i + 1 < items.size(); i += 2)
        p.lineTo(at(i), at(i + 1));
    if (close)
        p.lineTo(at(0), at(1));
    return true;
}

// The lengths of all subpaths.
double TotalLength(const VPath& path)
{
    VPath::Polylines lines;
    // Curves are measured along their flattened polylines, so their length is an approximation.
    // Each polyline is summed on its own, which keeps the jumps between subpaths out of the total.
    path.flatten(lines, -1, 0.5);
    double total = 0.0;
    for (const VPath::Polyline& line : lines)
        for (std::size_t i = 1; i < line.size(); ++i)
            total += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    return total;
}

// One path of all the subpaths of the data, so that the fill rule decides
// between them (a ring's hole, the counter of a letter).
void Path(const Geometry& g, const std::shared_ptr<SvgNodeData>& node, bool oddEven, SvgOutline& out)
{
    if (!g.Has("d"))
        return;
    const QVariantList commands = GetAttribute(*node, QByteArrayLiteral("d")).toList();
    PathPtr path = NewPath(oddEven);
    // The pen position, kept equal to the end point of the last command used.
    DPoint point{0.0, 0.0};
    // A segment with no subpath to continue (first) starts one where the
    // pen stands, as the path data parser reads "L10 10".
    auto ensure = [&] {
        if (path->isEmpty())
            path->moveTo(point.x, point.y);
    };
    for (const QVariant& item : commands) {
        if (item.userType() != CommandTypeId())
            continue;
        const SVG::Command command = item.value<SVG::Command>();
        // The number of points the switch below will index. A command with fewer is skipped, so
        // the accesses to pts stay in range.
        const std::size_t need = command.type == 'C' ? 3 : command.type == 'Q' ? 2 : 1;
        if (command.points.size() < need)
            continue;
        const auto& pts = command.points;
        switch (command.type) {
        case 'M':
            path->moveTo(pts[0].x, pts[0].y);
            point = pts[0];
            break;
        case 'L':
            ensure();
            path->lineTo(pts[0].x, pts[0].y);
            point = pts[0];
            break;
        case 'C':
            ensure();
            path->cubicTo(pts[0], pts[1], pts[2]);
            point = pts[2];
            break;
        case 'Q':
            ensure();
            path->quadTo(pts[0], pts[1]);
            point = pts[1];
            break;
        case 'Z':
            ensure();
            // The closing edge is an ordinary line to the subpath start stored with the command,
            // so it counts towards the length.
            path->lineTo(pts[0].x, pts[0].y);
            point = pts[0];
            break;
        default:
            break;
        }
    }
    if (path->isEmpty())
        return;
    // Must come before the transform, which changes this same path in place.
    out.length += TotalLength(*path);
    path->transform(GetCumulativeTransform(*node), true);
    out.paths.push_back(path);
}

} // namespace

std::optional<SvgShapeKind> ShapeKindOfTag(const QByteArray& tag)
{
    static const std::pair<const char*, SvgShapeKind> table[] = {
        {"path", SvgShapeKind::Path},       {"rect", SvgShapeKind::Rect},         {"circle", SvgShapeKind::Circle},
        {"ellipse", SvgShapeKind::Ellipse}, {"line", SvgShapeKind::Line},         {"polyline", SvgShapeKind::Polyline},
        {"polygon", SvgShapeKind::Polygon},
    };
    for (const auto& [name, kind] : table)
        if (tag == name)
            return kind;
    return std::nullopt;
}

SvgOutline BuildOutline(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node, SvgShapeKind kind)
{
    Geometry g{context, *node};
    // The font size itself is converted with an em of 0, since no em is known yet.
    g.em = LengthToUser(context, GetFontSizeOrDefault(node), g.H(), 0.0);
    const bool oddEven = GetProperty(*node, QByteArrayLiteral("fill-rule")).toByteArray() == "evenodd";
    SvgOutline out;
    // Returns early because Path has already measured, transformed and stored its result.
    if (kind == SvgShapeKind::Path) {
        Path(g, node, oddEven, out);
        return out;
    }
    PathPtr path = NewPath(oddEven);
    switch (kind) {
    case SvgShapeKind::Rect:
        Rect(g, *path);
        break;
    case SvgShapeKind::Circle: {
        const double r = g.Get("r", g.W());
        Ellipse(*path, g.Get("cx", g.W()), g.Get("cy", g.H()), r, r);
        break;
    }
    case SvgShapeKind::Ellipse: {
        double rx = 0.0;
        double ry = 0.0;
        Radii(g, &rx, &ry);
        Ellipse(*path, g.Get("cx", g.W()), g.Get("cy", g.H()), rx, ry);
        break;
    }
    case SvgShapeKind::Line: {
        const double x1 = g.Get("x1", g.W());
        const double y1 = g.Get("y1", g.H());
        const double x2 = g.Get("x2", g.W());
        const double y2 = g.Get("y2", g.H());
        path->moveTo(x1, y1);
        path->lineTo(x2, y2);
        out.paths.push_back(path);
        // The straight distance, without flattening: from (0, 0) to (3, 4) it is 5.
        out.length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
        return out;
    }
    case SvgShapeKind::Polyline:
    case SvgShapeKind::Polygon:
        if (!Poly(g, *path, kind == SvgShapeKind::Polygon))
            return out;
        break;
    case SvgShapeKind::Path:
        break;
    }
    out.length = path->length();
    out.paths.push_back(path);
    return out;
}

} // namespace Ilvex::Document::FileFormat
