// Fuzz target: vector path element arrays as file readers hand them over
// (VPath::setElements), then what every path goes through: bounds,
// flattening (plain and transformed), length, hit tests, painter paths, the
// combined shape of a path set, and removal of selected points.
//
// Input layout (little-endian):
//   0  int32  subpath start handed to setElements
//   4  uint8  flags: bit 0 closed, bit 1 winding fill, bits 2-3 operation,
//             bit 4 split when removing, bit 5 subpath ended, bits 6-7 transform
//   5  uint8  k: selected point indices that follow (at most 16 are used)
//   6  int16  x k: selected point indices (-1: every point)
//   .. then records of 20 bytes: double x, double y, int32 element type.
//
// Checks beyond memory safety: a repaired list is well formed and needs no
// second repair, and the path's bounds hold every anchor and every point of
// its flattening.

#include "../FuzzQuiet.h"
#include "datastorage/base/CacheTable.h"
#include "datastorage/paths/PathSelection.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"

#include <QPainterPath>
#include <QTransform>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

using FuzzSupport::QuietHandler;

[[noreturn]] void Fail(const char* what, double x = 0, double y = 0)
{
    std::fprintf(stderr, "path_elements: %s (%.17g, %.17g)\n", what, x, y);
    std::abort();
}

template <class T>
T Read(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void CheckInside(const DRect& b, double x, double y, const char* what)
{
    const double slack = 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
    if (!(x >= b.left - slack && x <= b.right + slack && y >= b.top - slack && y <= b.bottom + slack))
        Fail(what, x, y);
}

// The structure invariant alone (transformed copies may carry coordinates
// beyond the limit that setElements enforces).
bool StructureOk(const std::vector<VPath::Element>& elements)
{
    if (!elements.empty() && elements.front().type != VPath::MoveTo)
        return false;
    for (size_t i = 0; i < elements.size(); ++i) {
        const int32_t t = elements[i].type;
        if (t == VPath::CurveTo) {
            if (i + 2 >= elements.size() || elements[i + 1].type != VPath::CurveToData
                || elements[i + 2].type != VPath::CurveToData)
                return false;
            i += 2;
        } else if (t != VPath::MoveTo && t != VPath::LineTo) {
            return false;
        }
    }
    return true;
}

QTransform TransformOf(int which)
{
    switch (which) {
    case 1: return QTransform().rotate(30).scale(2.5, 0.5).translate(10, -20);
    case 2: return QTransform(1, 0.001, 0.0005, 0, 1, 0.0002, 5, 5, 1); // projective
    case 3: return QTransform().scale(0, 1);                         // degenerate
    default: return QTransform();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    if (size < 6)
        return 0;
    const int32_t subpathStart = Read<int32_t>(data);
    const uint8_t flags = data[4];
    const int k = std::min<int>(data[5], 16);
    size_t pos = 6;
    std::vector<int> selected;
    for (int i = 0; i < k && pos + 2 <= size; ++i, pos += 2)
        selected.push_back(Read<int16_t>(data + pos));

    std::vector<VPath::Element> elements;
    for (; pos + 20 <= size; pos += 20) {
        VPath::Element e;
        e.x = Read<double>(data + pos);
        e.y = Read<double>(data + pos + 8);
        e.type = Read<int32_t>(data + pos + 16);
        elements.push_back(e);
    }

    VPath::shared_ptr_t path(new VPath());
    path->setElements(elements, subpathStart);
    path->setClosed(flags & 1);
    path->setWindingFill(flags & 2);
    path->setOperation((flags >> 2) & 3);
    path->setSubpathEnded(flags & 32);

    if (!VPath::isWellFormed(path->elements()))
        Fail("a repaired element list is not well formed");
    std::vector<VPath::Element> again = path->elements();
    if (VPath::repairElements(again) != 0)
        Fail("a repaired element list needs another repair");

    (void)path->isValid(true, false);
    (void)path->isValid(true, true);
    (void)path->isSubpathClosed();
    const std::vector<int> anchors = path->anchorIndices();
    const DRect bounds = path->boundingRect();
    for (int i : anchors) {
        const DPoint p = path->pointAt(i);
        CheckInside(bounds, p.x, p.y, "an anchor outside the path's bounds");
    }

    VPath::Polylines lines;
    path->flatten(lines, -1, 0.5);
    for (const auto& line : lines)
        for (const DPoint& p : line)
            CheckInside(bounds, p.x, p.y, "a flattened point outside the path's bounds");
    VPath::Polylines limited;
    path->flatten(limited, 2 + (subpathStart & 15), 0.5);
    VPath::Polylines transformed;
    const QTransform m = TransformOf(flags >> 6);
    path->flattenTransformed(transformed, m, -1, 0.5);
    (void)path->length();

    const DPoint centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    (void)path->contains(centre);
    for (size_t i = 0; i < anchors.size() && i < 8; ++i)
        (void)path->contains(path->pointAt(anchors[i]));

    QPainterPath painter;
    path->toPainterPath(painter);
    std::set<int> points(selected.begin(), selected.end());
    path->matchClosingPoint(points);

    // A set of the path, a transformed copy and a moved copy, combined.
    VPaths set(QStringLiteral("fuzz"));
    set.append(path);
    VPath::shared_ptr_t copy(new VPath(*path));
    copy->transform(m, false);
    copy->setOperation(((flags >> 2) + 1) & 3);
    set.append(copy);
    VPath::shared_ptr_t moved(new VPath(*path));
    moved->translate(DPoint{3.25, -7.5});
    moved->append(*copy);
    set.append(moved);
    CacheTable table;
    (void)set.painterPath(table);
    (void)set.boundingRect(table);
    set.translate(DPoint{0.5, 0.5});
    (void)set.boundingRect(table);

    // Removal of the selected points of the first and last path.
    PathSelection selection;
    selection.anchorsOnly = true;
    for (int index : selected) {
        selection.selectPoint(0, index, false);
        selection.selectPoint(2, index, false);
    }
    if (!selection.isEmpty() && selection.fits(set)) {
        set.removeSelection(selection, flags & 16);
        (void)set.boundingRect(table);
        for (int i = 0; i < set.count(); ++i)
            if (const VPath* p = set.at(i); p && !StructureOk(p->elements()))
                Fail("removing points left a malformed path");
    }
    return 0;
}
