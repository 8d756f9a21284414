/*
 * Grows one box over a subtree, depth first. At each node it collects an axis-aligned extent in
 * the node's own coordinates, from the stored box, the shape attributes or the path commands, and
 * then unites the corners with the box through the node's cumulative transform. Because that
 * transform is cumulative, only the box is handed on to the children. NaN marks an axis without a
 * coordinate, and the arithmetic keeps such an axis from spoiling the other.
 */
#include "document/fileformat/svg/SvgBounds.h"

#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgPathData.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
constexpr double kProjective = double(1e-6f);

// NaN rather than 0 stands for unset, because 0 is a real coordinate. found is kept apart from the
// numbers: a shape with only r sets it while both axes stay NaN.
struct Extent {
    double xmin = kUnset;
    double ymin = kUnset;
    double xmax = kUnset;
    double ymax = kUnset;
    bool found = false;

    void IncludeX(double v)
    {
        // The argument order matters: std::min(xmin, v) gives back xmin when v is NaN, so a value
        // that is not a number cannot wipe out an extent already collected.
        xmin = std::isnan(xmin) ? v : std::min(xmin, v);
        xmax = std::isnan(xmax) ? v : std::max(xmax, v);
    }
    void IncludeY(double v)
    {
        ymin = std::isnan(ymin) ? v : std::min(ymin, v);
        ymax = std::isnan(ymax) ? v : std::max(ymax, v);
    }
};

bool IsBasicShape(const QByteArray& tag)
{
    return tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" || tag == "polyline" ||
           tag == "polygon";
}

// A coordinate that does not act on the result (coefficient 0) adds
// nothing, so an unset axis stays out of the other axis.
double Term(double v, double coefficient)
{
    // NaN * 0 would be NaN. With a quarter turn (m11 = 0, m12 = 1, m21 = -1, m22 = 0), a shape
    // that has x = 10 but no y yields py = 10, while px is NaN and is left out.
    return coefficient == 0 ? 0.0 : v * coefficient;
}

// The corners through the transform, united with the box; coordinates that
// are not numbers take no part.
void Unite(const Extent& e, const QTransform& m, DRect& box)
{
    const bool projective =
        std::abs(m.m13()) > kProjective || std::abs(m.m23()) > kProjective || std::abs(m.m33() - 1) > kProjective;
    const double xs[2] = {e.xmin, e.xmax};
    const double ys[2] = {e.ymin, e.ymax};
    // Asked once, before the loop: after the first corner left equals right, yet the box already
    // holds a point that the next corners must widen, not replace.
    bool empty = box.isEmpty();
    for (const double x : xs) {
        for (const double y : ys) {
            double px = Term(x, m.m11()) + Term(y, m.m21()) + m.m31();
            double py = Term(x, m.m12()) + Term(y, m.m22()) + m.m32();
            if (projective) {
                const double w = Term(x, m.m13()) + Term(y, m.m23()) + m.m33();
                px /= w;
                py /= w;
            }
            // An empty box is replaced by the first corner, axis by axis:
            // an axis without numbers keeps its old values.
            if (!std::isnan(px)) {
                if (empty) {
                    box.left = box.right = px;
                } else {
                    box.left = std::min(box.left, px);
                    box.right = std::max(box.right, px);
                }
            }
            if (!std::isnan(py)) {
                if (empty) {
                    box.top = box.bottom = py;
                } else {
                    box.top = std::min(box.top, py);
                    box.bottom = std::max(box.bottom, py);
                }
            }
            if (!std::isnan(px) || !std::isnan(py))
                empty = false;
        }
    }
}

} // namespace

SVG::Command CommandFromVariant(const QVariant& value)
{
    if (value.userType() == CommandTypeId())
        return value.value<SVG::Command>();
    // convert() changes the variant in place, so it works on a copy and the caller's value stays
    // as it was.
    QVariant copy = value;
    if (copy.convert(CommandTypeId()))
        return copy.value<SVG::Command>();
    return {};
}

void ComputeDrawingBounds(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node, DRect& box)
{
    if (!node)
        return;
    Extent e;
    if (node->box.left < node->box.right && node->box.top < node->box.bottom) {
        e.xmin = node->box.left;
        e.xmax = node->box.right;
        e.ymin = node->box.top;
        e.ymax = node->box.bottom;
        e.found = true;
    }
    const double f = LengthToUser(context, GetFontSizeOrDefault(node), 100.0, 0.0);
    auto has = [&](const char* name) { return node->attributes.find(QByteArray(name)) != node->attributes.end(); };
    auto get = [&](const char* name) {
        return LengthToUser(context, GetAttribute(*node, QByteArray(name)), 100.0, f);
    };
    if (IsBasicShape(node->tag)) {
        double X = 0, Y = 0, r = 0, rx = 0, ry = 0;
        // x and y are read before width and height, whose far edges are counted from them: x = 10
        // and width = 30 include 10 and 40.
        if (has("x")) { X = get("x"); e.IncludeX(X); e.found = true; }
        if (has("y")) { Y = get("y"); e.IncludeY(Y); e.found = true; }
        if (has("r")) { r = get("r"); e.found = true; }
        if (has("rx")) { rx = get("rx"); e.found = true; }
        if (has("ry")) { ry = get("ry"); e.found = true; }
        if (has("width")) { e.IncludeX(X + get("width")); e.found = true; }
        if (has("height")) { e.IncludeY(Y + get("height")); e.found = true; }
        if (has("cx")) {
            const double v = get("cx");
            // Both radii are tried and a missing one is 0, so the larger decides: cx = 50 with r =
            // 20 includes 30, 50 and 70, giving 30..70.
            for (const double d : {-r, -rx, r, rx})
                e.IncludeX(v + d);
            e.found = true;
        }
        if (has("cy")) {
            const double v = get("cy");
            for (const double d : {-r, -ry, r, ry})
                e.IncludeY(v + d);
            e.found = true;
        }
        for (const char* name : {"x1", "x2"})
            if (has(name)) { e.IncludeX(get(name)); e.found = true; }
        for (const char* name : {"y1", "y2"})
            if (has(name)) { e.IncludeY(get(name)); e.found = true; }
        if (has("points")) {
            e.found = true;
            const QVariantList items = GetAttribute(*node, QByteArrayLiteral("points")).toList();
            for (int i = 0; i + 1 < items.size(); i += 2) {
                e.IncludeX(LengthToUser(context, items[i], 100.0, f));
                e.IncludeY(LengthToUser(context, items[i + 1], 100.0, f));
            }
        }
    } else if (node->tag == "path" && has("d")) {
        for (const QVariant& item : GetAttribute(*node, QByteArrayLiteral("d")).toList()) {
            const SVG::Command command = CommandFromVariant(item);
            std::size_t end = 0;
            // end is the number of points the command needs, and the last of them is its end
            // point: points[2] for 'C'. Other types, including the 0 of a value that holds no
            // command, are passed over.
            switch (command.type) {
            case 'M': case 'L': case 'Z': end = 1; break;
            case 'Q': end = 2; break;
            case 'C': end = 3; break;
            default: continue;
            }
            if (command.points.size() < end)
                continue;
            e.IncludeX(command.points[end - 1].x);
            e.IncludeY(command.points[end - 1].y);
            e.found = true;
        }
    }
    if (e.found)
        Unite(e, GetCumulativeTransform(*node), box);
    // Runs even when this node gave nothing, so a group without geometry still lets its children
    // in.
    for (const auto& child : node->children)
        if (child && !child->tag.isEmpty())
            ComputeDrawingBounds(context, child, box);
}

} // namespace Ilvex::Document::FileFormat
