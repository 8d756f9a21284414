#pragma once

// Helpers shared by the pyramid's source files.

#include "datastorage/pyramid/DataPyramid.h"

namespace Ilvex::DataStorage::PyramidDetail {

// The rectangle with its edges moved outward to multiples of 64.
inline IRect alignOut(const IRect& r)
{
    return IRect(r.left & ~63, r.top & ~63, (r.right + 63) & ~63, (r.bottom + 63) & ~63);
}

// Holds a level's spin lock for a scope (released on exceptions too).
class LevelGuard {
public:
    explicit LevelGuard(const DataPyramidLevel& level) : m_level(level) { m_level.lock(); }
    ~LevelGuard() { m_level.unlock(); }
    LevelGuard(const LevelGuard&) = delete;
    LevelGuard& operator=(const LevelGuard&) = delete;

private:
    const DataPyramidLevel& m_level;
};

// Holds a plane's spin lock for a scope.
class PlaneGuard {
public:
    explicit PlaneGuard(const PixelPlane& plane) : m_plane(plane) { m_plane.lock(); }
    ~PlaneGuard() { m_plane.unlock(); }
    PlaneGuard(const PlaneGuard&) = delete;
    PlaneGuard& operator=(const PlaneGuard&) = delete;

private:
    const PixelPlane& m_plane;
};

// A size a pyramid can have: one with a side below 1 becomes 64 x 64.
inline ISize pyramidSize(const ISize& s)
{
    return s.width < 1 || s.height < 1 ? ISize(64, 64) : s;
}

} // namespace Ilvex::DataStorage::PyramidDetail
