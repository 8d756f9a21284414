#pragma once

// The box of the drawing itself, for files whose root gives neither a
// usable viewBox nor a size: the geometry attributes of every basic shape
// and the end points of path commands (control points are not looked at),
// through each element's cumulative transform, united. Percentages count
// as user units (of a base of 100): there is no document size yet.

#include "datastorage/paths/VPath.h"

#include <QVariant>

#include <memory>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;

namespace SVG {
struct Command;
}

// The command a value holds or converts to; an empty command (type 0, no
// points) otherwise.
SVG::Command CommandFromVariant(const QVariant& value);

// Widens box (left, top, right, bottom; (0, 0, 0, 0) at first) by the node
// and its subtree. An empty box is replaced by the first point found.
void ComputeDrawingBounds(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node, DRect& box);

} // namespace Ilvex::Document::FileFormat
