#pragma once

// PSD path records: 26-byte records (a selector and 24 data bytes) that
// store the saved paths and the work path as image resources and a layer's
// vector mask as additional layer information. Coordinates are signed 8.24
// fractions of the image size, vertical component first.

#include "datastorage/base/Rect.h"
#include "datastorage/paths/VPaths.h"
#include "document/objects/DocPath.h"

#include <QTransform>

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {

class PsdFileStruct;

struct PsdKnot {
    DPoint preceding;
    DPoint anchor;
    DPoint leaving;
};

struct PsdSubpath {
    std::vector<PsdKnot> knots;
    // The length record's operation code: 0 exclude, 1 combine, 2 subtract,
    // 3 intersect, -1 one shape with the subpath before.
    std::int16_t operation = 1;
    // Low two bits of the fill rule in force at the length record.
    std::uint16_t fill = 0;
    bool closed = false;
};

// Reads byteCount bytes of records into paths (detached first when shared)
// and moves the paths by minus their common top-left corner, lowering origin
// to it. Without any subpath nothing changes. Knots before any length record
// have no subpath and are dropped. Returns the initial fill rule record's
// value: 1 when the shape starts from all pixels (what a vector mask without
// subpaths shows), else 0.
std::uint16_t ReadPsdPathRecords(PsdFileStruct& stream, DataStorage::VPaths::shared_ptr_t& paths, DPoint& origin,
                                 std::uint64_t byteCount);
// One subpath scaled to pixels; null without knots.
DataStorage::VPath::shared_ptr_t BuildPsdSubpath(const PsdFileStruct& stream, PsdSubpath& subpath);
// The fill rule record, the initial fill rule record (initialFill: 1 starts
// from all pixels) and the records of every path, each first mapped through
// transform. Returns the bytes written.
std::int64_t WritePsdPathRecords(PsdFileStruct& stream, const DataStorage::VPaths& paths, const QTransform& transform,
                                 std::uint16_t initialFill = 0);
// The records of one path: a length record and its knots per subpath; a
// subpath of a single point has no segment and is left out. The subpaths of
// a path filled by the winding rule after its first are one shape with it
// (operation -1); under the odd-even rule each takes the path's operation.
std::int64_t WritePsdSubpathRecords(PsdFileStruct& stream, const DataStorage::VPath& path);

} // namespace Ilvex::Document::FileFormat
