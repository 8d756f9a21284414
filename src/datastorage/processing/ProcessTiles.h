#pragma once

// The per-tile walk of the element-wise kernels that read and write whole
// channels through tile cursors (the chroma-key and refine-edge passes).
//
// A job offers two operations:
//
//   int beginTile(int tileColumn, int tileRow)
//       positions the job's read cursors on the tile and decides:
//       TileFinished (0): nothing more to do (a uniform shortcut already
//       wrote the outputs, or the tile needs no work);
//       TileAllPixels (1): call pixel for every element inside the rect;
//       TileTestedPixels (2): the same, where the job's own per-pixel test
//       decides (a job with such a test offers testedPixel(int); one
//       without it gets pixel).
//       On 1 and 2 the job has moved its write cursors to the tile.
//   void pixel(int element)
//       element = row * 64 + column inside the 64 x 64 tile.
//
// The walk runs on the calling thread, tile after tile, rows from the top,
// each row from the left. With a progress record it opens a stage whose total
// is the number of tiles, steps once per tile before beginTile and stops
// after the tile on which the cancel flag is found set.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"

#include <algorithm>

namespace Ilvex::DataStorage {

enum TileWork : int {
    TileFinished = 0,
    TileAllPixels = 1,
    TileTestedPixels = 2,
};

// The tile range of a rect: columns left / 64 up to (right + 63) / 64 and rows
// likewise, end exclusive, at least one of each.
inline IRect tileRangeOf(const IRect& rect)
{
    IRect r(rect.left / TileSize, rect.top / TileSize, (rect.right + TileMask) / TileSize,
            (rect.bottom + TileMask) / TileSize);
    if (r.right <= r.left)
        r.right = r.left + 1;
    if (r.bottom <= r.top)
        r.bottom = r.top + 1;
    return r;
}

// Returns false when the cancel flag ended the walk.
template <class Job>
bool processTiles(Job& job, const IRect& rect, ProgressData* progress)
{
    // An empty rect has no element to visit, and on an empty channel there
    // would be no tile for the cursors either.
    if (rect.isEmpty())
        return !isCancelled(progress);
    const IRect tiles = tileRangeOf(rect);
    ProgressStage stage(progress);
    if (progress) {
        QMutexLocker lock(&progress->mutex);
        progress->setTotal(tiles.width() * tiles.height());
        progress->done = 0;
    }
    for (int ty = tiles.top; ty < tiles.bottom; ++ty)
        for (int tx = tiles.left; tx < tiles.right; ++tx) {
            if (progress)
                progress->step();
            const int work = job.beginTile(tx, ty);
            if (work != TileFinished) {
                const int x0 = std::max(rect.left, tx * TileSize) - tx * TileSize;
                const int x1 = std::min(rect.right, (tx + 1) * TileSize) - tx * TileSize;
                const int y0 = std::max(rect.top, ty * TileSize) - ty * TileSize;
                const int y1 = std::min(rect.bottom, (ty + 1) * TileSize) - ty * TileSize;
                auto run = [&](auto&& visit) {
                    if (x0 == 0 && x1 == TileSize) {
                        for (int i = y0 * TileSize, end = y1 * TileSize; i < end; ++i)
                            visit(i);
                    } else {
                        for (int y = y0; y < y1; ++y)
                            for (int i = y * TileSize + x0, end = y * TileSize + x1; i < end; ++i)
                                visit(i);
                    }
                };
                if constexpr (requires { job.testedPixel(0); }) {
                    if (work == TileTestedPixels)
                        run([&](int i) { job.testedPixel(i); });
                    else
                        run([&](int i) { job.pixel(i); });
                } else {
                    run([&](int i) { job.pixel(i); });
                }
            }
            if (isCancelled(progress))
                return false;
        }
    return true;
}

} // namespace Ilvex::DataStorage
