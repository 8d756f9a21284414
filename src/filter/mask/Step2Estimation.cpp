/*
 * Estimates the colours behind the free pixels of a mask, and a first alpha for them, tile by tile
 * in float Lab. Known colours are seeded first. Spreading passes then read colours and known
 * flags, write their finds to a scratch plane with new-estimate flags, and commit them after the
 * whole pass, until a pass finds nothing. One route spreads the background and then unmixes the
 * foreground from the image by a given alpha; the other spreads both colours and derives the alpha
 * from colour distances. Both routes share one statistics object, which is reset when a route
 * starts.
 */
#include "filter/mask/Step2Estimation.h"
#include "filter/Logging.h"

#include "filter/mask/Segmentation.h"
#include "filter/mask/Step2.h"
#include "filter/mask/TileJob.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <cstdint>
#include <optional>
#include <vector>

namespace Ilvex::Step2 {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::TileSize;
using VelistromStep1::MatrixDynamic;

namespace {

// The order matters: the code below takes index 0 as L and indices 1 and 2 as a and b, for
// instance where the starting alpha weights a and b more than L.
constexpr ChannelId kLab[3] = {ChannelId_L, ChannelId_A, ChannelId_B};
constexpr std::uint32_t kLabMask = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);
const DataStorage::PixelFormat kLabFormat(kLabMask, DataStorage::ChannelType_Float);

// Half the side of the square a pixel looks into, the window a tile reads
// (the tile and that margin) and the known pixels a mean needs.
constexpr int kReach = 6;
constexpr int kWindow = TileSize + 2 * kReach;
// The square of an inner pixel holds 13 x 13 = 169 pixels, that of an image corner 7 x 7 = 49.
// Beside a long straight edge of known pixels, the fourth pixel out sees 3 known columns, 39
// pixels, and gets a mean; the fifth sees 26 and has to wait for a later pass.
constexpr int kKnownNeeded = 37;
// Fill colours for pixels that have no known colour in a plane. Pixels the spreading never reaches
// keep their fill to the end.
constexpr float kGrey[3] = {0.5f, 0.5f, 0.5f};
constexpr float kBlack[3] = {0.0f, 0.0f, 0.0f};

// The one statistics object, made on first use. Its counters are plain values, so they are updated
// by the calling thread between passes and not from inside the pool's tile functions.
EstimationStats& stats()
{
    static EstimationStats s;
    return s;
}

// Checks what the cursors and windows rely on: the exact size and three float channels that exist.
// LabRead and LabWrite dereference the channel pointers without a test of their own, so callers
// run this first.
bool isLab(const PixelPlane& plane, const ISize& size)
{
    if (plane.width() != size.width || plane.height() != size.height)
        return false;
    for (ChannelId id : kLab) {
        const DataChannel* c = plane.channel(id);
        if (!c || c->type() != DataStorage::ChannelType_Float)
            return false;
    }
    return true;
}

// The default type suits the flag maps (free, known, estimated); alpha is checked with the float
// type instead.
bool isMap(const DataChannel& map, const ISize& size, DataStorage::ChannelType type = DataStorage::ChannelType_UInt8)
{
    return map.type() == type && map.width() == size.width && map.height() == size.height;
}

// Whether the part of a tile holds one value only, and whether that value is
// (or is not) zero.
bool uniformZero(const DataChannel& map, const IRect& area)
{
    std::uint8_t v = 1;
    return map.isUniform(area, &v) && v == 0;
}

// Not the opposite of uniformZero(): a tile of mixed values gives false for both, and then has to
// be walked pixel by pixel.
bool uniformNonzero(const DataChannel& map, const IRect& area)
{
    std::uint8_t v = 0;
    return map.isUniform(area, &v) && v != 0;
}

// Read cursors on the three channels of a Lab plane.
struct LabRead
{
    // The cursors are bound to the channels here but stand on no chosen tile until switchTo() is
    // called.
    explicit LabRead(const PixelPlane& p)
        : c{DataChannel::TileReadOnly(*p.channel(kLab[0])), DataChannel::TileReadOnly(*p.channel(kLab[1])),
            DataChannel::TileReadOnly(*p.channel(kLab[2]))}
    {
    }
    void switchTo(const IPoint& pos)
    {
        for (auto& t : c)
            t.switchTo(pos);
    }
    // k counts as in kLab. The result points at the first value of the tile last switched to, so
    // it takes a tile index, TileSize values to a row, and not image coordinates.
    const float* operator[](int k) const { return c[k].dataAs<float>(); }
    DataChannel::TileReadOnly c[3];
};

// Write cursors on the three channels of a Lab plane, placed on a tile only
// when something is written there, so tiles shared with another plane stay
// shared where nothing changes.
struct LabWrite
{
    // Asks the plane for writable channels at once, even if no pixel is written later. Where
    // several threads write one plane, the caller therefore makes that request once itself before
    // the pool starts.
    explicit LabWrite(PixelPlane& p)
        : c{DataChannel::TileReadWrite(*p.channelForWrite(kLab[0])),
            DataChannel::TileReadWrite(*p.channelForWrite(kLab[1])),
            DataChannel::TileReadWrite(*p.channelForWrite(kLab[2]))}
    {
    }
    void at(const IPoint& pos)
    {
        for (auto& t : c)
            t.switchTo(pos);
    }
    void release()
    {
        for (auto& t : c)
            t.release();
    }
    // Needs at() for the same tile first; i is the index inside that tile, and v holds L, a, b in
    // the order of kLab.
    void set(int i, const float v[3])
    {
        for (int k = 0; k < 3; ++k)
            c[k].dataAs<float>()[i] = v[k];
    }
    DataChannel::TileReadWrite c[3];
};

// The window of a tile: the tile's part of the image grown by the reach on
// every side and clipped to the image.
IRect windowOf(const IRect& area, const ISize& size)
{
    // right and bottom are exclusive here while a Square is inclusive. The two agree: for the last
    // column, right - 1, the square ends at right - 1 + kReach, which is the last column of this
    // window.
    return IRect(area.left - kReach, area.top - kReach, area.right + kReach, area.bottom + kReach)
        .clippedTo(size.width, size.height);
}

// Colours of a window, L, a and b interleaved, rows of kWindow pixels.
struct ColourWindow
{
    ColourWindow() : data(3 * kWindow, kWindow) {}
    void read(const PixelPlane& plane, const IRect& r)
    {
        // The row step is that of the full buffer even when the window is clipped at an image
        // edge. Cells outside r keep what an earlier tile left there, so reads have to stay within
        // r.
        DataStorage::tGetData(plane, r, data.row(0), unsigned(3 * kWindow * sizeof(float)), kLabFormat);
    }
    // wx and wy count from the top left of the rectangle last read: image column x is wx = x -
    // r.left. The factor 3 steps over the interleaved L, a and b.
    const float* at(int wx, int wy) const { return data.row(wy) + 3 * wx; }
    MatrixDynamic<float> data;
};

// The flags of a window, one byte to a pixel. Read with the same rectangle as a ColourWindow, it
// takes the same window coordinates, so a flag and its colour are found by one pair of indices.
struct FlagWindow
{
    FlagWindow() : data(kWindow, kWindow) {}
    void read(const DataChannel& map, const IRect& r) { DataStorage::getData(map, r, data.row(0), unsigned(kWindow)); }
    std::uint8_t at(int wx, int wy) const { return data.row(wy)[wx]; }
    MatrixDynamic<std::uint8_t> data;
};

// The clipped square of a pixel in window coordinates.
struct Square
{
    // x and y must lie in the tile part that r was made from, otherwise the square can leave the
    // window. Example: x = 2 in an image 100 wide, with r.left = 0, gives x0 = 0 and x1 = 8, so 9
    // columns instead of 13.
    Square(int x, int y, const IRect& r, const ISize& size)
        : x0(std::max(0, x - kReach) - r.left), x1(std::min(size.width - 1, x + kReach) - r.left),
          y0(std::max(0, y - kReach) - r.top), y1(std::min(size.height - 1, y + kReach) - r.top)
    {
    }
    int x0, x1, y0, y1; // inclusive
};

// Per-tile pass state shared by the spreading passes: a new-estimate flag
// and the scratch colour written for a pixel, cursors placed on first use.
struct EstimateWriter
{
    EstimateWriter(DataChannel& estimated, PixelPlane& scratch) : flags(estimated), colours(scratch) {}
    // Sets the flag and the colour together, because the commit copies a scratch colour just where
    // the flag is set. pos has to stay the same until endTile(), as the cursors are placed on the
    // first write alone.
    void write(const IPoint& pos, int index, const float v[3])
    {
        if (!placed) {
            flags.switchTo(pos);
            colours.at(pos);
            placed = true;
        }
        flags.dataAs<std::uint8_t>()[index] = 1;
        colours.set(index, v);
    }
    // The writer outlives the tile, so placed must be reset here. Without that, the next tile's
    // estimates would go through cursors still standing on this one.
    void endTile()
    {
        if (placed) {
            flags.release();
            colours.release();
            placed = false;
        }
    }
    DataChannel::TileReadWrite flags;
    LabWrite colours;
    bool placed = false;
};

// The tiles a spreading pass looks at. A pass's estimate for a pixel depends
// only on the known flags and known colours of the pixel's square (and on
// planes that stay fixed over the passes); a pass changes them only where it
// makes pixels known. So a tile whose window (the tile and kReach around it)
// holds no pixel made known since the last pass that looked at it, and that
// pass found nothing in it, finds nothing again: such tiles are skipped
// without changing any estimate, the order of the tiles or the progress.
// kReach is below the tile size, so a window meets its tile's eight
// neighbours only.
class ActiveTiles
{
public:
    // A null next switches the skipping off. An empty list means a first pass, which looks at
    // every tile; a list whose length does not fit this image's tile grid is emptied and so
    // treated the same way.
    ActiveTiles(std::vector<std::uint8_t>* next, const ISize& size)
        : next_(next), columns_((size.width + TileSize - 1) / TileSize), rows_((size.height + TileSize - 1) / TileSize),
          changed_(next ? std::size_t(columns_) * std::size_t(rows_) : 0, 0)
    {
        if (next_ && next_->size() != changed_.size())
            next_->clear();
    }
    // Reads the list made by the previous pass, while changed() writes to a separate one. A tile's
    // result during a pass therefore cannot alter which tiles that pass visits.
    bool wanted(const IPoint& pos) const
    {
        return !next_ || next_->empty() || (*next_)[std::size_t(pos.y) * columns_ + pos.x] != 0;
    }
    // May be called from several pool threads at once: each tile owns one byte of the vector, and
    // no two tiles share an element.
    void changed(const IPoint& pos)
    {
        if (next_)
            changed_[std::size_t(pos.y) * columns_ + pos.x] = 1;
    }
    // The tiles of the next pass: the changed ones and their neighbours.
    void finish()
    {
        // To be called after the tiles of a pass have all ended, since it reads the marks that
        // changed() leaves. One changed tile away from the border wakes a block of 3 x 3 tiles. If
        // nothing changed, the list is filled with zeros rather than left empty, so a further pass
        // would look at no tile.
        if (!next_)
            return;
        next_->assign(changed_.size(), 0);
        for (int ty = 0; ty < rows_; ++ty)
            for (int tx = 0; tx < columns_; ++tx) {
                if (!changed_[std::size_t(ty) * columns_ + tx])
                    continue;
                for (int y = std::max(0, ty - 1); y <= std::min(rows_ - 1, ty + 1); ++y)
                    for (int x = std::max(0, tx - 1); x <= std::min(columns_ - 1, tx + 1); ++x)
                        (*next_)[std::size_t(y) * columns_ + x] = 1;
            }
    }

private:
    std::vector<std::uint8_t>* next_;
    int columns_, rows_;
    std::vector<std::uint8_t> changed_;
};

} // namespace

PixelPlane makeLabPlane(const ISize& size)
{
    return PixelPlane(kLabMask, DataStorage::ChannelType_Float, size);
}

// Returns a reference to the shared object, so the values change when the next estimation starts;
// copy them to keep them.
const EstimationStats& lastEstimationStats()
{
    return stats();
}

// Seeds the background: pixels that are not free and have alpha 0 get their image colour and a
// known flag. Other pixels are left untouched, so the caller fills the background and clears the
// flags beforehand. Planes or maps of the wrong size or type are not worked on, and the result
// then tells just whether the run goes on.
bool TileInitBackgroundEstimate(const IRect& rect, const PixelPlane& image, const DataChannel& freeMap,
                                const DataChannel& alpha, PixelPlane& background, DataChannel& known,
                                ProgressData* progress)
{
    const ISize size = image.size();
    if (!isLab(image, size) || !isLab(background, size) || !isMap(freeMap, size) || !isMap(known, size)
        || !isMap(alpha, size, DataStorage::ChannelType_Float))
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadOnly freeTile(freeMap), alphaTile(alpha);
    DataChannel::TileReadWrite knownTile(known);
    LabRead colour(image);
    LabWrite target(background);
    return MaskJobs::forEachTile(rect, size, progress, [&](const IPoint& pos, const IRect& area) {
        float a = 0.0f;
        // a has a meaning only if the call returns true. A tile with one alpha other than 0 has no
        // background pixel, nor has a tile where every pixel is free, so both are left before a
        // cursor is placed.
        const bool alphaUniform = alpha.isUniform(area, &a);
        if (uniformNonzero(freeMap, area) || (alphaUniform && !(a == 0.0f)))
            return;
        if (alphaUniform && uniformZero(freeMap, area)) {
            // The whole part is known background: its colours are shared
            // tile by tile where the part is a whole tile.
            for (ChannelId id : kLab)
                DataStorage::copyRect(*background.channelForWrite(id), *image.channel(id), area, area.topLeft());
            const std::uint8_t one = 1;
            DataStorage::fillRect(known, area, &one);
            return;
        }
        freeTile.switchTo(pos);
        alphaTile.switchTo(pos);
        colour.switchTo(pos);
        bool placed = false;
        const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                // Tile rows are TileSize apart even where the image cuts the tile short. The pixel
                // at x0 + 5, y0 + 2 has index 2 * TileSize + 5.
                const int i = (y - y0) * TileSize + (x - x0);
                if (freeTile.data()[i] != 0 || !(alphaTile.dataAs<float>()[i] == 0.0f))
                    continue;
                // Write cursors are placed at the first hit, so a mixed tile that turns out to
                // hold no background pixel is not opened for writing.
                if (!placed) {
                    knownTile.switchTo(pos);
                    target.at(pos);
                    placed = true;
                }
                knownTile.data()[i] = 1;
                const float v[3] = {colour[0][i], colour[1][i], colour[2][i]};
                target.set(i, v);
            }
        if (placed) {
            knownTile.release();
            target.release();
        }
    });
}

// Moves the finds of one spreading pass from the scratch plane into the target and marks them
// known. It runs after the pass and not during it: otherwise a tile could read colours its
// neighbour had just found, and the result would depend on the order in which the pool takes the
// tiles.
bool TileCommitEstimates(const IRect& rect, const PixelPlane& scratch, const DataChannel& freeMap,
                         DataChannel& known, DataChannel& estimated, PixelPlane& target, ProgressData* progress)
{
    const ISize size = target.size();
    if (!isLab(scratch, size) || !isLab(target, size) || !isMap(freeMap, size) || !isMap(known, size)
        || !isMap(estimated, size))
        return !DataStorage::isCancelled(progress);
    // Each tile commits its own pixels only: the tiles run on the pool.
    for (ChannelId id : kLab)
        target.channelForWrite(id);
    return MaskJobs::forEachTileOnPool(rect, size, progress, [&] {
        struct Chunk
        {
            Chunk(const DataChannel& freeMap, DataChannel& known, DataChannel& estimated, const PixelPlane& scratch,
                  PixelPlane& target)
                : freeTile(freeMap), knownTile(known), newTile(estimated), from(scratch), to(target)
            {
            }
            DataChannel::TileReadOnly freeTile;
            DataChannel::TileReadWrite knownTile, newTile;
            LabRead from;
            LabWrite to;
        };
        // Cursors carry a current tile, so they must not be shared between threads. Each call of
        // the outer function makes its own Chunk, and the shared pointer lets copies of the
        // returned function refer to that same one.
        auto chunk = std::make_shared<Chunk>(freeMap, known, estimated, scratch, target);
        return [&, chunk](const IPoint& pos, const IRect& area) {
            DataChannel::TileReadOnly& freeTile = chunk->freeTile;
            DataChannel::TileReadWrite& knownTile = chunk->knownTile;
            DataChannel::TileReadWrite& newTile = chunk->newTile;
            LabRead& from = chunk->from;
            LabWrite& to = chunk->to;
            // A tile without new estimates has nothing to commit either.
            if (uniformZero(freeMap, area) || uniformZero(estimated, area))
                return;
            freeTile.switchTo(pos);
            newTile.switchTo(pos);
            knownTile.switchTo(pos);
            from.switchTo(pos);
            to.at(pos);
            const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
            std::uint8_t* fresh = newTile.data();
            std::uint8_t* flag = knownTile.data();
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x) {
                    const int i = (y - y0) * TileSize + (x - x0);
                    // A pixel that is already known keeps its colour, so an estimate is final once
                    // committed and later passes build on a fixed value.
                    if (freeTile.data()[i] == 0 || fresh[i] == 0 || flag[i] != 0)
                        continue;
                    // The flag is taken back here, which leaves the map clear for the next pass. A
                    // flag left standing would also keep this tile from being skipped as uniform
                    // in later commits.
                    fresh[i] = 0;
                    flag[i] = 1;
                    const float v[3] = {from[0][i], from[1][i], from[2][i]};
                    to.set(i, v);
                }
            newTile.release();
            knownTile.release();
            to.release();
        };
    });
}

// Runs one pass: a free pixel not yet known gets the plain mean of the known colours in its
// square, if there are enough of them. Returns the number of pixels estimated, 0 when nothing more
// can be found or the inputs do not fit, and -1 on a cancel. Callers repeat it until the result is
// no longer positive.
int SpreadColours(SpreadPass& pass)
{
    PixelPlane& colours = *pass.colours;
    const ISize size = colours.size();
    if (!isLab(colours, size) || !isLab(*pass.scratch, size) || !isMap(*pass.freeMap, size)
        || !isMap(*pass.known, size) || !isMap(*pass.estimated, size))
        return 0;
    // A pass reads the known flags and colours and writes only the scratch
    // plane and the new-estimate flags of the tile it looks at, so its tiles
    // run on the pool in any order with the same result. The points are
    // counted across the tiles as one counter, so the progress takes as many
    // steps as a walk in tile order would.
    std::atomic<int> points{0}, counter{pass.progressCounter};
    // Shared by all tiles of the pass. Tiles not yet begun return at once when it is set, and a
    // tile under way stops before its next row.
    std::atomic<bool> cancelled{false};
    ActiveTiles active(&pass.activeTiles, size);
    const int progressStep = pass.progressStep;
    // One thread steps the progress at a time (see forEachTileOnPool).
    std::mutex stepping;
    const auto step = [&stepping] {
        const std::lock_guard<std::mutex> lock(stepping);
        return Progress(1);
    };
    // The scratch channels become the plane's own here, not in the chunks.
    for (ChannelId id : kLab)
        pass.scratch->channelForWrite(id);
    // No progress object is handed over, because this pass steps the progress itself, by points
    // found instead of tiles done.
    MaskJobs::forEachTileOnPool(colours.rect(), size, nullptr, [&] {
        struct Chunk
        {
            Chunk(SpreadPass& pass) : freeTile(*pass.freeMap), writer(*pass.estimated, *pass.scratch) {}
            ColourWindow window;
            FlagWindow flags;
            DataChannel::TileReadOnly freeTile;
            EstimateWriter writer;
            // Per window column: the known pixels of the rows a tile row
            // looks into and the sums of their colours.
            int columnCount[kWindow];
            float columnSum[kWindow][3];
        };
        auto chunk = std::make_shared<Chunk>(pass);
        return [&, chunk](const IPoint& pos, const IRect& area) {
            ColourWindow& window = chunk->window;
            FlagWindow& flags = chunk->flags;
            DataChannel::TileReadOnly& freeTile = chunk->freeTile;
            EstimateWriter& writer = chunk->writer;
            int* columnCount = chunk->columnCount;
            float(*columnSum)[3] = chunk->columnSum;
            // These tests come before the windows are read, as filling them is the costly part. A
            // tile passes if it is on the active list, has a free pixel and, where skipKnownTiles
            // is set, is not known throughout.
            if (cancelled.load(std::memory_order_relaxed) || !active.wanted(pos) || uniformZero(*pass.freeMap, area)
                || (pass.skipKnownTiles && uniformNonzero(*pass.known, area)))
                return;
            // Passes without progress steps still end on a cancel.
            if (DataStorage::isCancelled(CurrentProgress())) {
                cancelled = true;
                return;
            }
            const IRect r = windowOf(area, size);
            window.read(colours, r);
            flags.read(*pass.known, r);
            freeTile.switchTo(pos);
            const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
            for (int y = area.top; y < area.bottom && !cancelled.load(std::memory_order_relaxed); ++y) {
                const std::uint8_t* freeRow = freeTile.data() + (y - y0) * TileSize - x0;
                // Looks for at least one pixel to estimate before the column sums are built, so
                // rows of a finished or fixed area cost one scan.
                bool any = false;
                for (int x = area.left; x < area.right && !any; ++x)
                    any = freeRow[x] != 0 && flags.at(x - r.left, y - r.top) != 1;
                if (!any)
                    continue;
                // Only y0 and y1 of this square are used: they are the same for all pixels of the
                // row, which is what allows the column sums to be shared.
                const Square rows(area.left, y, r, size);
                for (int cx = 0; cx < r.width(); ++cx) {
                    int k = 0;
                    float s[3] = {0.0f, 0.0f, 0.0f};
                    // Each column is summed over the square's rows once per tile row. A pixel then
                    // adds up at most 13 columns instead of visiting up to 169 pixels.
                    for (int cy = rows.y0; cy <= rows.y1; ++cy)
                        if (flags.at(cx, cy) == 1) {
                            const float* c = window.at(cx, cy);
                            ++k;
                            s[0] += c[0];
                            s[1] += c[1];
                            s[2] += c[2];
                        }
                    columnCount[cx] = k;
                    std::copy(s, s + 3, columnSum[cx]);
                }
                for (int x = area.left; x < area.right; ++x) {
                    if (freeRow[x] == 0 || flags.at(x - r.left, y - r.top) == 1)
                        continue;
                    const Square sq(x, y, r, size);
                    int k = 0;
                    float s[3] = {0.0f, 0.0f, 0.0f};
                    // The sums are built column by column. Float addition depends on the order of
                    // its terms, so adding in another order can change the last digits of the
                    // means.
                    for (int cx = sq.x0; cx <= sq.x1; ++cx) {
                        k += columnCount[cx];
                        for (int c = 0; c < 3; ++c)
                            s[c] += columnSum[cx][c];
                    }
                    // Too few known pixels leave this one unflagged; it is tried again when the
                    // known area has come closer. Example: 36 known pixels are not enough, 37 are.
                    // The test also keeps kf away from 0.
                    if (k < kKnownNeeded)
                        continue;
                    const float kf = float(k);
                    const float mean[3] = {s[0] / kf, s[1] / kf, s[2] / kf};
                    writer.write(pos, (y - y0) * TileSize + (x - x0), mean);
                    points.fetch_add(1, std::memory_order_relaxed);
                    // fetch_add() gives each point its own number, so exactly one thread sees each
                    // multiple of progressStep. The test on progressStep comes first, as a
                    // remainder by 0 is undefined. The break leaves the row; the flag then ends
                    // the outer loop.
                    if (progressStep > 0 && (counter.fetch_add(1) + 1) % progressStep == 0 && step()) {
                        cancelled = true;
                        break;
                    }
                }
            }
            // placed tells that at least one estimate was written in this tile. It has to be read
            // before endTile(), which resets it.
            if (writer.placed)
                active.changed(pos);
            writer.endTile();
        };
    });
    // Carries the points short of a full step into the next pass. Example with a step of 10: a
    // pass of 23 points steps twice and leaves 3, and a pass of 9 then reaches 12, steps once and
    // leaves 2.
    if (progressStep > 0)
        pass.progressCounter = counter.load() % progressStep;
    // Returns before the commit, so after a cancel the colours and known flags are still those
    // from before this pass.
    if (cancelled.load())
        return -1;
    active.finish();
    TileCommitEstimates(colours.rect(), *pass.scratch, *pass.freeMap, *pass.known, *pass.estimated, colours,
                        nullptr);
    return points.load();
}

namespace {

// One progress step per so many points keeps the passes below 2 d steps
// whatever the band's size.
int backgroundProgressStep(int bandCount)
{
    // Example with d = 50: 10000 band pixels give a step of 200 points and so 50 progress steps;
    // 99 give a step of 1 and up to 99 progress steps. A d of 0 or less also gives 1, which keeps
    // the result usable as a divisor.
    const int d = runValues().d;
    const int step = d > 0 ? bandCount / d : 0;
    return step < 2 ? 1 : step;
}

} // namespace

// The number of progress steps to plan for the background passes. It holds for the same bandCount
// that is later given to TileGetEstimationBackground(), and it is an upper bound, since free
// pixels that are never reached add no points.
int BackgroundProgressSteps(int bandCount)
{
    // Every free pixel is estimated once; the points are counted across the
    // passes.
    return std::max(bandCount, 0) / backgroundProgressStep(bandCount);
}

// Fills the background under the free pixels from the known background around them. The new plane
// replaces the caller's one early on, so a cancel, which returns false, can leave it partly
// filled. True means the passes ran until nothing was found, not that every free pixel got a
// colour.
bool TileGetEstimationBackground(const PixelPlane& image, const DataChannel& freeMap, const DataChannel& alpha,
                                 PixelPlane& background, int bandCount)
{
    const ISize size = image.size();
    EstimationStats& st = stats();
    st = EstimationStats();
    st.bandCount = bandCount;
    // A step of 0 adds no progress and serves to ask for a cancel. The caller's background is not
    // touched on this path.
    if (!isLab(image, size) || !isMap(freeMap, size) || !isMap(alpha, size, DataStorage::ChannelType_Float))
        return !Progress(0);
    // The scratch plane starts as the image: only flagged pixels are ever
    // read back from it.
    PixelPlane scratch(image);
    DataChannel known(size, DataStorage::ChannelType_UInt8);
    DataChannel estimated(size, DataStorage::ChannelType_UInt8);
    // Grey goes in before the seeding, which overwrites it at known background pixels. Foreground
    // pixels and free pixels no pass reaches stay grey.
    background = makeLabPlane(size);
    background.fillRect(background.rect(), kGrey, kLabFormat);
    TileInitBackgroundEstimate(image.rect(), image, freeMap, alpha, background, known, nullptr);

    SpreadPass pass;
    pass.freeMap = &freeMap;
    pass.known = &known;
    pass.estimated = &estimated;
    pass.colours = &background;
    pass.scratch = &scratch;
    pass.skipKnownTiles = true;
    pass.progressStep = backgroundProgressStep(bandCount);
    // The loop ends because each pass with a result makes at least one more free pixel known and
    // no flag is ever taken back. With no known background at all, the first pass finds nothing
    // and backLoops is 1: the empty last pass is counted as well.
    for (;;) {
        const int points = SpreadColours(pass);
        if (points < 0)
            return false;
        st.backPoints += points;
        ++st.backLoops;
        if (points == 0)
            break;
    }
    qCDebug(lcFilter, "TileGetEstimationBackground(): transitionCount = %d, statPoints = %d, statLoops = %d\n", bandCount,
             st.backPoints, st.backLoops);
    return true;
}

// Takes the background's share out of the mixed colour, in place: foreground must hold the image
// colours on entry, and a second run over the same area would unmix twice. From C = A * F + (1 -
// A) * B follows F = (C - (1 - A) * B) / A.
bool TileUnmixForeground(const IRect& rect, const DataChannel& freeMap, const DataChannel& alpha,
                         const PixelPlane& background, PixelPlane& foreground, ProgressData* progress)
{
    const ISize size = foreground.size();
    if (!isLab(background, size) || !isLab(foreground, size) || !isMap(freeMap, size)
        || !isMap(alpha, size, DataStorage::ChannelType_Float))
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadOnly freeTile(freeMap), alphaTile(alpha);
    LabRead back(background);
    LabWrite fore(foreground);
    return MaskJobs::forEachTile(rect, size, progress, [&](const IPoint& pos, const IRect& area) {
        if (uniformZero(freeMap, area))
            return;
        const bool allFree = uniformNonzero(freeMap, area);
        freeTile.switchTo(pos);
        alphaTile.switchTo(pos);
        back.switchTo(pos);
        bool placed = false;
        const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
        const float* a = alphaTile.dataAs<float>();
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const int i = (y - y0) * TileSize + (x - x0);
                const float A = a[i];
                // The division enlarges errors by 1 / A, which is 20 at the lower limit of 0.05;
                // below it the image colour stays. At 1 there is no background share to remove. A
                // NaN alpha fails both comparisons, so the negated form skips it too.
                if ((!allFree && freeTile.data()[i] == 0) || !(A >= 0.05f && A < 1.0f))
                    continue;
                // The old value is read through the write cursor below, so the cursor has to stand
                // on this tile before the first pixel is worked out.
                if (!placed) {
                    fore.at(pos);
                    placed = true;
                }
                // Example for L: A = 0.5, a mixed value of 0.6 and a background of 0.4 give (0.6 -
                // 0.5 * 0.4) / 0.5 = 0.8. With a background of 0 the quotient would be 1.2 and is
                // clamped to 1.
                const float rest = 1.0f - A;
                float* L = fore.c[0].dataAs<float>() + i;
                *L = std::clamp((*L - rest * back[0][i]) / A, 0.0f, 1.0f);
                // a and b are signed around their neutral 0.5.
                for (int k = 1; k < 3; ++k) {
                    // Example: A = 0.5, a mixed value of 0.6 and a neutral background of 0.5 give
                    // 0.1 / 0.5 + 0.5 = 0.7, twice as far from neutral as the mix.
                    float* v = fore.c[k].dataAs<float>() + i;
                    *v = std::clamp(((*v - 0.5f) - rest * (back[k][i] - 0.5f)) / A + 0.5f, 0.0f, 1.0f);
                }
            }
        if (placed)
            fore.release();
    });
}

bool TileGetEstimationForeground(const PixelPlane& image, const DataChannel& freeMap, const DataChannel& alpha,
                                 const PixelPlane& background, PixelPlane& foreground)
{
    // Starting from the image supplies the mixed colours that the unmixing reads, and pixels it
    // skips keep their image colour.
    foreground = image;
    ProgressData* progress = CurrentProgress();
    return TileUnmixForeground(image.rect(), freeMap, alpha, background, foreground, progress)
           && !DataStorage::isCancelled(progress);
}

// Sorts the pixels of rect into three groups and sets both colour planes and all three flag maps
// to match, so the spreading passes find a consistent start whatever the planes held before.
// bandCount is added to and not reset. It is a plain int raised inside the tile function, so this
// walk must not be moved to the pool as it stands.
bool ArrayInit(const IRect& rect, const PixelPlane& level, const DataChannel& freeMap, const DataChannel& alpha,
               PixelPlane& background, PixelPlane& foreground, DataChannel& knownBackground,
               DataChannel& knownForeground, DataChannel& estimated, int& bandCount, ProgressData* progress)
{
    const ISize size = level.size();
    if (!isLab(level, size) || !isLab(background, size) || !isLab(foreground, size) || !isMap(freeMap, size)
        || !isMap(alpha, size, DataStorage::ChannelType_Float) || !isMap(knownBackground, size)
        || !isMap(knownForeground, size) || !isMap(estimated, size))
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadOnly freeTile(freeMap), alphaTile(alpha);
    DataChannel::TileReadWrite backTile(knownBackground), foreTile(knownForeground), newTile(estimated);
    LabRead colour(level);
    LabWrite back(background), fore(foreground);
    return MaskJobs::forEachTile(rect, size, progress, [&](const IPoint& pos, const IRect& area) {
        freeTile.switchTo(pos);
        alphaTile.switchTo(pos);
        colour.switchTo(pos);
        backTile.switchTo(pos);
        foreTile.switchTo(pos);
        newTile.switchTo(pos);
        back.at(pos);
        fore.at(pos);
        const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const int i = (y - y0) * TileSize + (x - x0);
                const float own[3] = {colour[0][i], colour[1][i], colour[2][i]};
                std::uint8_t isBack = 0, isFore = 0;
                // The spreading passes set these flags and never clear them beforehand, so stale
                // ones would be committed as estimates.
                newTile.data()[i] = 0;
                if (freeTile.data()[i] != 0) {
                    fore.set(i, kBlack);
                    back.set(i, kGrey);
                    // A free pixel counts as unknown in both planes, and the colours set here are
                    // placeholders until a pass replaces them.
                    ++bandCount;
                } else if (alphaTile.dataAs<float>()[i] == 0.0f) {
                    isBack = 1;
                    fore.set(i, kGrey);
                    back.set(i, own);
                } else {
                    // Anything not free with an alpha other than 0 counts as foreground, so a
                    // fixed pixel with an alpha of 0.3 lands here as well.
                    isFore = 1;
                    fore.set(i, own);
                    back.set(i, kGrey);
                }
                backTile.data()[i] = isBack;
                foreTile.data()[i] = isFore;
            }
        backTile.release();
        foreTile.release();
        newTile.release();
        back.release();
        fore.release();
    });
}

// Runs one foreground pass with the same results and the same rhythm as SpreadColours(): the count
// of estimates, 0 at the end, -1 on a cancel. The mean is weighted by how well each known colour
// fits the pixel, so sums per column cannot be shared between pixels. The background plane should
// be finished first, since the weights read it.
int SpreadForeground(const PixelPlane& level, const DataChannel& freeMap, const PixelPlane& background,
                     PixelPlane& foreground, DataChannel& knownForeground, DataChannel& estimated,
                     PixelPlane& scratch, std::vector<std::uint8_t>* activeTiles)
{
    const ISize size = level.size();
    if (!isLab(level, size) || !isLab(background, size) || !isLab(foreground, size) || !isLab(scratch, size)
        || !isMap(freeMap, size) || !isMap(knownForeground, size) || !isMap(estimated, size))
        return 0;
    // As in SpreadColours: a tile reads the known flags and colours and
    // writes its own scratch pixels and flags only, so the tiles run on the
    // pool.
    std::atomic<int> points{0};
    std::atomic<bool> stopped{false};
    ActiveTiles active(activeTiles, size);
    for (ChannelId id : kLab)
        scratch.channelForWrite(id);
    MaskJobs::forEachTileOnPool(level.rect(), size, nullptr, [&] {
        struct Chunk
        {
            Chunk(const PixelPlane& level, const DataChannel& freeMap, DataChannel& estimated, PixelPlane& scratch)
                : freeTile(freeMap), own(level), writer(estimated, scratch)
            {
            }
            ColourWindow backWindow, foreWindow;
            FlagWindow flags;
            DataChannel::TileReadOnly freeTile;
            LabRead own;
            EstimateWriter writer;
        };
        auto chunk = std::make_shared<Chunk>(level, freeMap, estimated, scratch);
        return [&, chunk](const IPoint& pos, const IRect& area) {
            ColourWindow& backWindow = chunk->backWindow;
            ColourWindow& foreWindow = chunk->foreWindow;
            FlagWindow& flags = chunk->flags;
            DataChannel::TileReadOnly& freeTile = chunk->freeTile;
            LabRead& own = chunk->own;
            EstimateWriter& writer = chunk->writer;
            if (stopped.load(std::memory_order_relaxed) || !active.wanted(pos) || uniformZero(freeMap, area))
                return;
            // These passes take no progress steps; a cancel still ends them.
            if (DataStorage::isCancelled(CurrentProgress())) {
                stopped = true;
                return;
            }
            const IRect r = windowOf(area, size);
            backWindow.read(background, r);
            foreWindow.read(foreground, r);
            flags.read(knownForeground, r);
            freeTile.switchTo(pos);
            own.switchTo(pos);
            const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x) {
                    const int i = (y - y0) * TileSize + (x - x0);
                    if (freeTile.data()[i] == 0 || flags.at(x - r.left, y - r.top) == 1)
                        continue;
                    const float p[3] = {own[0][i], own[1][i], own[2][i]};
                    const Square sq(x, y, r, size);
                    float D = 0.0f, S[3] = {0.0f, 0.0f, 0.0f};
                    for (int cy = sq.y0; cy <= sq.y1; ++cy)
                        for (int cx = sq.x0; cx <= sq.x1; ++cx) {
                            if (flags.at(cx, cy) != 1)
                                continue;
                            const float* f = foreWindow.at(cx, cy);
                            const float* b = backWindow.at(cx, cy);
                            // The offset in image pixels: r.left and r.top turn the window
                            // position back into an image position before the pixel's own is taken
                            // off.
                            const int dx = cx + r.left - x, dy = cy + r.top - y;
                            float sF = 0.0f, sB = 0.0f;
                            for (int k = 0; k < 3; ++k) {
                                const float df = 100.0f * (p[k] - f[k]);
                                const float db = 100.0f * (p[k] - b[k]);
                                sF += df * df;
                                sB += db * db;
                            }
                            // Distance in the image counts little beside colour. The far corner of
                            // the square, 6 by 6 away, adds 0.1 * 72 = 7.2, while a difference of
                            // 0.1 in L alone adds 100.
                            sF += 0.1f * float(dx * dx + dy * dy);
                            // A neighbour weighs much if its foreground is close to the pixel's
                            // colour and its background is far from it. Example: sF = 100 and sB =
                            // 400 give (1 - exp(-4)) * exp(-1), about 0.36. If the pixel matches
                            // the background there exactly, sB is 0 and the weight vanishes.
                            const float K = (1.0f - std::exp(-0.01f * sB)) * std::exp(-0.01f * sF);
                            D += K;
                            for (int k = 0; k < 3; ++k)
                                S[k] += K * f[k];
                        }
                    // D has to exceed 0.08, so one good neighbour such as a weight of 0.36 is
                    // enough, whereas many poor ones may not be. The test guards the division
                    // below, and its negated form turns a NaN away too.
                    if (!(100.0f * D > 8.0f))
                        continue;
                    const float mean[3] = {S[0] / D, S[1] / D, S[2] / D};
                    writer.write(pos, i, mean);
                    points.fetch_add(1, std::memory_order_relaxed);
                }
            if (writer.placed)
                active.changed(pos);
            writer.endTile();
        };
    });
    // As in SpreadColours(), a cancel returns before anything is committed, and the list of active
    // tiles is left as it was.
    if (stopped.load())
        return -1;
    active.finish();
    TileCommitEstimates(level.rect(), scratch, freeMap, knownForeground, estimated, foreground, nullptr);
    return points.load();
}

// Gives each free pixel a first alpha from its distance to the nearest foreground and background
// colour in its square; pixels that are not free keep theirs. The known flags are not consulted,
// so placeholder colours that no estimate replaced take part in the search as well.
bool TileStartingAlpha(const IRect& rect, const PixelPlane& level, const DataChannel& freeMap,
                       const PixelPlane& background, const PixelPlane& foreground, DataChannel& alpha,
                       ProgressData* progress)
{
    const ISize size = level.size();
    if (!isLab(level, size) || !isLab(background, size) || !isLab(foreground, size) || !isMap(freeMap, size)
        || !isMap(alpha, size, DataStorage::ChannelType_Float))
        return !DataStorage::isCancelled(progress);
    ColourWindow backWindow, foreWindow;
    DataChannel::TileReadOnly freeTile(freeMap);
    DataChannel::TileReadWrite alphaTile(alpha);
    LabRead own(level);
    // The least squared distance over the square; the root is taken once,
    // which gives the same least root.
    const auto nearest = [&](const ColourWindow& win, const float p[3], const Square& sq, int x, int y,
                             const IRect& r) {
        // The square always contains the pixel itself, so at least one distance is compared with
        // this start value.
        float best = INFINITY;
        for (int cy = sq.y0; cy <= sq.y1; ++cy)
            for (int cx = sq.x0; cx <= sq.x1; ++cx) {
                const float* c = win.at(cx, cy);
                const int dx = cx + r.left - x, dy = cy + r.top - y;
                const float dl = 100.0f * (p[0] - c[0]);
                const float da = 100.0f * (p[1] - c[1]);
                const float db = 100.0f * (p[2] - c[2]);
                // Example: a difference of 0.1 counts 100 in L but 460 in a or b, and a position 6
                // by 6 away adds 7.2. An exact colour match elsewhere in the square therefore
                // still has a distance above 0.
                const float s = dl * dl + 4.6f * (da * da) + 4.6f * (db * db) + 0.1f * float(dx * dx + dy * dy);
                best = std::min(best, s);
            }
        return std::sqrt(best);
    };
    return MaskJobs::forEachTile(rect, size, progress, [&](const IPoint& pos, const IRect& area) {
        if (uniformZero(freeMap, area))
            return;
        const IRect r = windowOf(area, size);
        backWindow.read(background, r);
        foreWindow.read(foreground, r);
        freeTile.switchTo(pos);
        own.switchTo(pos);
        alphaTile.switchTo(pos);
        float* a = alphaTile.dataAs<float>();
        const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const int i = (y - y0) * TileSize + (x - x0);
                if (freeTile.data()[i] == 0)
                    continue;
                const float p[3] = {own[0][i], own[1][i], own[2][i]};
                const Square sq(x, y, r, size);
                const float dF = nearest(foreWindow, p, sq, x, y, r);
                const float dB = nearest(backWindow, p, sq, x, y, r);
                // Tested first, so the division never meets 0, and a pixel at distance 0 from both
                // colours becomes background. Otherwise alpha falls as the foreground gets
                // relatively farther: dF = 4 and dB = 8 give exp(-0.375), about 0.69, and equal
                // distances give exp(-0.75), about 0.47.
                if (dB == 0.0f)
                    a[i] = 0.0f;
                else if (dF == 0.0f)
                    a[i] = 1.0f;
                else
                    a[i] = std::min(1.0f, std::exp(-0.75f * dF / dB));
            }
        alphaTile.release();
    });
}

// Replaces the alpha of the free pixels by a first estimate. On entry alpha matters at the fixed
// pixels, where 0 marks background and anything else foreground. Inputs that do not fit leave
// alpha as it was, with the statistics already reset.
void TileGetEstimationsForForeAndBackground(const PixelPlane& level, const DataChannel& freeMap,
                                            DataChannel& alpha)
{
    const ISize size = level.size();
    EstimationStats& st = stats();
    st = EstimationStats();
    if (!isLab(level, size) || !isMap(freeMap, size) || !isMap(alpha, size, DataStorage::ChannelType_Float))
        return;
    PixelPlane background = makeLabPlane(size), foreground = makeLabPlane(size), scratch = makeLabPlane(size);
    DataChannel knownBackground(size, DataStorage::ChannelType_UInt8);
    DataChannel knownForeground(size, DataStorage::ChannelType_UInt8);
    DataChannel estimated(size, DataStorage::ChannelType_UInt8);
    // Has to come before the passes: it gives the three new planes and maps their start values and
    // counts the band for the statistics.
    ArrayInit(level.rect(), level, freeMap, alpha, background, foreground, knownBackground, knownForeground,
              estimated, st.bandCount, nullptr);
    qCDebug(lcFilter, "Step2: TileGetEstimationsForForeAndBackground(): ArrayInit<> ended\n");
    qCDebug(lcFilter, "Step2: TileGetEstimationsForForeAndBackground(): allocated Matrix<>[%d,%d]\n", 3 * kWindow, kWindow);

    // The background passes of the colour estimation, but every tile with a
    // free pixel is looked at, and without progress.
    SpreadPass pass;
    pass.freeMap = &freeMap;
    pass.known = &knownBackground;
    pass.estimated = &estimated;
    pass.colours = &background;
    pass.scratch = &scratch;
    for (;;) {
        const int points = SpreadColours(pass);
        st.backPoints += points;
        ++st.backLoops;
        if (points <= 0)
            break;
    }
    // Foreground passes follow the background ones because their weights compare with the
    // background estimates. They can reuse scratch and estimated: scratch is read just where a
    // flag is set, and each commit takes its flags back. The tile list starts empty, so the first
    // pass looks at all tiles.
    std::vector<std::uint8_t> foreTiles;
    for (;;) {
        const int points = SpreadForeground(level, freeMap, background, foreground, knownForeground, estimated,
                                            scratch, &foreTiles);
        st.forePoints += points;
        ++st.foreLoops;
        if (points <= 0)
            break;
    }
    // Comes last, as it needs both planes at their final state and overwrites alpha values that
    // ArrayInit() sorted the pixels by.
    TileStartingAlpha(level.rect(), level, freeMap, background, foreground, alpha, nullptr);
    qCDebug(lcFilter, "TileGetEstimationsForForeAndBackground(): transitionCount = %d, backPoints = %d, backLoops = %d, "
             "forePoints = %d, foreLoops = %d\n",
             st.bandCount, st.backPoints, st.backLoops, st.forePoints, st.foreLoops);
}

} // namespace Ilvex::Step2
