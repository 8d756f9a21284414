#pragma once

// The walk every tile job of the mask computation shares, and the named
// step ranges of a progress stage.
//
// A tile job visits the 64 x 64 tiles that meet its rectangle in rows from
// the top, each row from the left, advances its progress record by one step
// per tile and stops after the tile on which the cancel flag is set.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/JobsPool.h"
#include "datastorage/base/jobs/Progress.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Ilvex::MaskJobs {

// The number of 64 x 64 tiles of a w x h area.
inline int tileCount(std::int64_t w, std::int64_t h)
{
    using DataStorage::TileSize;
    return int(((w + TileSize - 1) / TileSize) * ((h + TileSize - 1) / TileSize));
}

// How the walk counts on the progress record.
enum class TileSteps {
    // One step per tile on whatever total the caller set.
    Count,
    // The total of the current step range becomes the tile count first.
    OwnTotal,
};

// Visits the tiles that meet rect (clipped to size): visit(tilePos, area)
// with the tile's position (in tiles) and its part of the rect. False when
// the cancel flag was set after a tile (also with a rect that is empty).
template <typename Visit>
bool forEachTile(const IRect& rect, const ISize& size, DataStorage::ProgressData* progress, Visit visit,
                 TileSteps steps = TileSteps::Count)
{
    using DataStorage::TileSize;
    const IRect area = rect.clippedTo(size.width, size.height);
    if (area.isEmpty())
        return !DataStorage::isCancelled(progress);
    const int tx0 = area.left / TileSize, tx1 = (area.right - 1) / TileSize;
    const int ty0 = area.top / TileSize, ty1 = (area.bottom - 1) / TileSize;
    if (progress && steps == TileSteps::OwnTotal) {
        progress->setTotal((tx1 - tx0 + 1) * (ty1 - ty0 + 1));
        progress->done = 0;
    }
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) {
            const IRect tile(tx * TileSize, ty * TileSize, (tx + 1) * TileSize, (ty + 1) * TileSize);
            visit(IPoint(tx, ty), tile.intersected(area));
            if (progress) {
                progress->step();
                if (DataStorage::isCancelled(progress))
                    return false;
            }
        }
    return true;
}

// forEachTile's visits on the worker pool, for a job whose result does not
// depend on the order of its tiles: a tile reads nothing that another tile
// of the walk writes, and writes its own part only. makeVisit() is called
// once per pool chunk and gives that chunk's visit(tilePos, area), with
// cursors of its own. The chunks take the next tile as they become free, so
// work that gathers in one part of the image spreads over the threads.
// The progress record advances one step per tile, as forEachTile's, one
// thread at a time; a cancel stops every chunk after its current tile.
// False when the cancel flag was set (also with a rect that is empty).
template <typename MakeVisit>
bool forEachTileOnPool(const IRect& rect, const ISize& size, DataStorage::ProgressData* progress, MakeVisit makeVisit,
                       TileSteps steps = TileSteps::Count)
{
    using DataStorage::TileSize;
    const IRect area = rect.clippedTo(size.width, size.height);
    if (area.isEmpty())
        return !DataStorage::isCancelled(progress);
    const int tx0 = area.left / TileSize, ty0 = area.top / TileSize;
    const unsigned columns = unsigned((area.right - 1) / TileSize - tx0 + 1);
    const unsigned count = columns * unsigned((area.bottom - 1) / TileSize - ty0 + 1);
    const unsigned chunks = std::max(1u, std::min(count, MT::hardwareThreads()));
    if (progress && steps == TileSteps::OwnTotal) {
        progress->setTotal(int(count));
        progress->done = 0;
    }
    std::atomic<bool> stop{false};
    std::atomic<unsigned int> next{0};
    std::mutex stepping;
    MT::parallelFor(0, chunks, [&](unsigned int first, unsigned int last) {
        for (unsigned int chunk = first; chunk < last; ++chunk) {
            auto visit = makeVisit();
            for (unsigned int n; !stop.load(std::memory_order_relaxed)
                                 && (n = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
                const int tx = tx0 + int(n % columns), ty = ty0 + int(n / columns);
                const IRect tile(tx * TileSize, ty * TileSize, (tx + 1) * TileSize, (ty + 1) * TileSize);
                visit(IPoint(tx, ty), tile.intersected(area));
                if (progress) {
                    // One thread steps at a time: a step publishes the value
                    // its own count gives, which must not overtake a later one.
                    const std::lock_guard<std::mutex> lock(stepping);
                    progress->step();
                    if (DataStorage::isCancelled(progress))
                        stop.store(true, std::memory_order_relaxed);
                }
            }
        }
    });
    return !stop.load() && !DataStorage::isCancelled(progress);
}

// Names the step ranges of one progress stage and moves from one to the
// next; a simple progress record has no ranges.
class StageSteps
{
public:
    explicit StageSteps(DataStorage::ProgressData* progress) : progress_(progress) {}
    void add(const char* name, double weight) { weights_.add(QString::fromLatin1(name), weight); }
    void begin(const char* name)
    {
        if (progress_ && !progress_->simple)
            progress_->setStepWeight(weights_.fraction(QString::fromLatin1(name)));
    }

private:
    DataStorage::ProgressData* progress_;
    DataStorage::ProgressWeights weights_;
};

} // namespace Ilvex::MaskJobs
