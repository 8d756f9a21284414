#pragma once

// Outlines of the SVG shape elements as vector paths, with their lengths in
// user units measured before any transform. Basic shapes give one path in
// user units (the caller places it); "path" data give one path holding
// all their subpaths, already through the element's cumulative transform. Closed shapes end on
// their start point; no path is flagged closed. The fill rule of every path
// is odd-even when "fill-rule" is exactly "evenodd".
//
// Arcs of circles, ellipses and rounded corners are cubics with their
// control points CircleArcFactor x radius from the ends along the tangents;
// each outline starts at its rightmost point (rounded rectangles at the top
// edge) and runs clockwise on a y-down page.

#include "datastorage/paths/VPath.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;

enum class SvgShapeKind { Rect, Circle, Ellipse, Line, Polyline, Polygon, Path };

// The kind of a shape element's tag, compared byte for byte.
std::optional<SvgShapeKind> ShapeKindOfTag(const QByteArray& tag);

struct SvgOutline {
    std::vector<DataStorage::VPath::shared_ptr_t> paths;
    double length = 0.0;
};

// No paths for a polyline or polygon of fewer than two numbers and for a
// path without "d". Path data whose segment has no subpath to continue
// start one at the current point ((0, 0) at first).
SvgOutline BuildOutline(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node, SvgShapeKind kind);

} // namespace Ilvex::Document::FileFormat
