#pragma once

// SVG path data ("d") reduced to five absolute commands: move, line, cubic,
// quadratic and close. Relative coordinates become absolute, H and V become
// lines, S and T get their reflected control point, and elliptical arcs
// become cubic segments of at most about a quarter turn. Long data is
// streamed from the file token by token; only the command list is built.

#include "datastorage/base/Rect.h"

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

#include <vector>

namespace Ilvex::Document::FileFormat {

class DataSource;
class SvgFileStruct;

namespace SVG {

// The control-point factor of a quarter arc of a circle as a cubic.
constexpr double CircleArcFactor = 0.5522847498307932;

struct Command {
    // 'M' 1 point, 'L' 1, 'C' 3 (two controls, end), 'Q' 2 (control, end),
    // 'Z' 1 (the start of the subpath it closes).
    char type = 0;
    std::vector<DPoint> points;
};

} // namespace SVG

int CommandTypeId();

// A QVariantList of SVG::Command: the data up to the first error (data
// that do not begin with a move, a number where a command is needed, an
// unknown letter or character, a number after a close, an incomplete
// command), as SVG draws a path; *stopped says whether there was one.
// Numbers are separated by white space and commas only. A command whose
// points would not stay finite is dropped and the data go on.
QVariant ParsePathData(SvgFileStruct& context, const QVariant& value, bool* stopped = nullptr);
// Three points per cubic segment. The caller settles an end point equal to
// the start and zero radii before calling.
std::vector<DPoint> ArcToCubics(DPoint start, DPoint end, bool largeArc, bool sweep, double rotation, double rx,
                                double ry);
// The next token of path data: a run of letters or one number; empty at the
// end of the data.
QByteArray NextPathToken(DataSource& source);

} // namespace Ilvex::Document::FileFormat

Q_DECLARE_METATYPE(Ilvex::Document::FileFormat::SVG::Command)
