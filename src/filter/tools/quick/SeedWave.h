#pragma once

// Breadth-first region growing from one seed pixel over a tiled 8-bit label
// channel, generation by generation, 4-connected. The derived class decides
// what may join, per pixel and, where a whole 64 x 64 tile can be judged at
// once, per tile; such tiles are filled in one step and only their one-pixel
// edge strips are handed on. Every tile keeps its own list of pending points,
// so the wave works inside one tile at a time and crosses a tile border by
// handing the point to the neighbour's list.
//
// Neighbour order, for pixels and for tiles alike: up, left, right, down.
//
// Without a generation limit only the final region matters, not the order in
// which its pixels join, so a tile's pixels are then decided by whole rows
// (acceptRow) and filled from 64-bit row masks; the region, the labels left
// and the bounds are the same as the pixel wave's.
//
// Not thread-safe: one thread runs a grow, and nobody else may change the
// label channel meanwhile.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {

class cSeedWave {
public:
    // Bounds of the pixels filled by the last grow, starting at its seed.
    IRect bounds;

    // Binds the caller's 8-bit channel (not owned; it must outlive the
    // object). Labels: free 0, filled 1, rejected 2.
    explicit cSeedWave(DataChannel& labels);
    virtual ~cSeedWave();

    cSeedWave(const cSeedWave&) = delete;
    cSeedWave& operator=(const cSeedWave&) = delete;

    void setLabels(std::uint8_t freeLabel, std::uint8_t filledLabel, std::uint8_t rejectedLabel);

    // Grows one region from the seed. The area is the rectangle from
    // areaTopLeft to areaBottomRight (exclusive) clipped to the channel when
    // it is not empty, else the whole channel. maxGenerations below 1 means
    // no limit; otherwise pixel-level growth stops after that many
    // generations, counted over all tiles (whole-tile fills go on). Labels
    // left rejected are set back to free around the bounds before returning.
    void grow(const IPoint& seed, int maxGenerations, const IPoint& areaTopLeft, const IPoint& areaBottomRight);

protected:
    // May the pixel join; only asked for pixels of the tile last given to
    // prepareTile.
    virtual bool acceptPixel(const IPoint& pixel) = 0;
    // Can the whole tile be decided by acceptTile.
    virtual bool canTestTile(int tile) = 0;
    // May the whole tile join.
    virtual bool acceptTile(int tile) = 0;
    // Called before the pixels of a tile are tested.
    virtual void prepareTile(int tile) = 0;
    // Called once per grow, before anything is tested.
    virtual void onStart(const IPoint& seed);
    // Which pixels (x, y), left <= x < right (at most 64 of them, all in the
    // tile last given to prepareTile), may join: bit x - left. Must give
    // acceptPixel's answers; this one asks it pixel by pixel.
    virtual std::uint64_t acceptRow(int y, int left, int right);


private:
    IRect tileExtent(int tile) const;
    int tileOf(const IPoint& p) const;
    void appendReserved(int tile, const IPoint& p);
    void growBounds(const IPoint& p);
    void visitTile(int tile);
    void fillTile(int tile);
    void growInTile(int tile);
    bool growInTileByRows(int tile);
    void releaseRejected();

    DataChannel& labels_;
    DataChannel::TileReadWrite cursor_;
    IRect limits_;
    IRect tileGrid_;
    IRect area_;
    std::uint8_t free_ = 0;
    std::uint8_t filled_ = 1;
    std::uint8_t rejected_ = 2;
    std::vector<std::vector<IPoint>> pending_;
    int generationLimit_ = 0;
    int generationCount_ = 0;
    // Without a generation limit only the final region counts, not the order
    // in which its pixels join: a tile is then filled by whole rows of bits.
    bool byRows_ = false;
};

} // namespace Ilvex::DataStorage
