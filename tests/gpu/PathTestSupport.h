#pragma once

// Paths the decoration tests draw and hit-test.

#include "datastorage/paths/VPaths.h"

namespace Ilvex::GPU::Test {

// One closed square path with its top-left corner at (x0, y0), drawn
// clockwise on screen (y down).
inline SharedPtr<DataStorage::VPaths> squarePaths(double x0, double y0, double side)
{
    SharedPtr<DataStorage::VPaths> s(new DataStorage::VPaths);
    DataStorage::VPath::shared_ptr_t p(new DataStorage::VPath);
    p->moveTo(x0, y0);
    p->lineTo(x0 + side, y0);
    p->lineTo(x0 + side, y0 + side);
    p->lineTo(x0, y0 + side);
    p->lineTo(x0, y0);
    s->append(p);
    return s;
}

} // namespace Ilvex::GPU::Test
