/*
 * Shrinks a rectangle of one channel into another by averaging fx by fy boxes of source samples,
 * working one destination tile at a time. The rectangle overload of reduceByInteger is the
 * dispatcher: it rejects bad input, hands any enlargement to resampleNearest, derives the factors
 * and picks a sample type. Whole-channel requests go to the templated reduceByInteger, whose boxes
 * line up with tiles, and the rest to reduceGeneral. Both reuse one BoxAccumulator, which must be
 * driven in the order clear, accumulate, write for each destination tile.
 */
#include "datastorage/resample/Resample.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Ilvex::DataStorage {

namespace {

// Also the row stride used to index raw tile data and the sum and count arrays, so it has to agree
// with the tile size of DataChannel.
constexpr int TileSide = 64;
constexpr int TileElems = TileSide * TileSide;


// Box sums of one destination tile. Integer sums are 64-bit so that no box
// size can overflow them (the results equal 32-bit sums wherever those fit).
template <class T>
class BoxAccumulator {
public:
    using Sum = std::conditional_t<std::is_integral_v<T>, uint64_t, T>;

    BoxAccumulator() : sums_(TileElems), counts_(TileElems) {}

    // Adds every sample of `part` (inside src) into the accumulators of a
    // destination part whose first box starts at source (bx0, by0); tiles
    // are visited row by row and each tile row by row, left to right, which
    // fixes the rounding of floating sums.
    void clear()
    {
        // Without this reset the previous destination tile would leak into the next one. uniform_
        // may stay stale, because noteTile overwrites it while visited_ is false.
        std::fill(sums_.begin(), sums_.end(), Sum(0));
        std::fill(counts_.begin(), counts_.end(), int64_t(0));
        visited_ = false;
        allSame_ = true;
    }

    // The part must lie inside src and start at or after (bx0, by0), or the indices would go
    // negative. It may span at most TileSide boxes each way, since the box index addresses a
    // TileSide-wide array.
    void accumulate(const DataChannel& src, const IRect& part, int64_t bx0, int64_t by0, int fx, int fy)
    {
        if (part.isEmpty())
            return;
        // Tile ranges are half-open, so the end rounds up: part.right = 65 gives (65 + 63) / 64 =
        // 2, which takes in tiles 0 and 1, while 64 gives 1.
        const int tx0 = part.left / TileSide, tx1 = (part.right + TileSide - 1) / TileSide;
        const int ty0 = part.top / TileSide, ty1 = (part.bottom + TileSide - 1) / TileSide;
        DataChannel::TileReadOnly in(src);
        int colIndex[TileSide];
        for (int ty = ty0; ty < ty1; ++ty) {
            for (int tx = tx0; tx < tx1; ++tx) {
                const IRect cut = IRect(tx * TileSide, ty * TileSide, tx * TileSide + TileSide,
                                        ty * TileSide + TileSide)
                                      .intersected(part);
                if (cut.isEmpty())
                    continue;
                const int slot = ty * src.tilesX() + tx;
                // Sums are still gathered for uniform tiles, because a later tile may differ and
                // force write back to the division.
                noteTile(src, slot);
                in.switchTo(slot);
                const T* tile = in.dataAs<T>();
                // Box columns are the same for every row of the cut, so the divisions are done
                // once per tile. With bx0 = 0 and fx = 3, columns 0 to 5 map to 0, 0, 0, 1, 1, 1.
                for (int x = cut.left; x < cut.right; ++x)
                    colIndex[x - cut.left] = int((x - bx0) / fx);
                for (int y = cut.top; y < cut.bottom; ++y) {
                    const int rowBase = int((y - by0) / fy) * TileSide;
                    const T* row = tile + (y % TileSide) * TileSide + cut.left % TileSide;
                    for (int i = 0, n = cut.width(); i < n; ++i) {
                        const int k = rowBase + colIndex[i];
                        sums_[k] += Sum(row[i]);
                        ++counts_[k];
                    }
                }
            }
        }
    }

    // Writes the box means over the part (width x height samples at the
    // destination tile position (ox, oy)); empty boxes keep their samples.
    void write(DataChannel& dst, int slot, int ox, int oy, int width, int height) const
    {
        if (!visited_)
            return;
        DataChannel::TileReadWrite out(&dst, slot, 0);
        T* tile = out.dataAs<T>();
        for (int j = 0; j < height; ++j) {
            T* row = tile + (oy + j) * TileSide + ox;
            const Sum* sums = sums_.data() + j * TileSide;
            const int64_t* counts = counts_.data() + j * TileSide;
            for (int i = 0; i < width; ++i) {
                const int64_t c = counts[i];
                // A box that lies wholly past the source edge has no samples; skipping it also
                // avoids dividing by zero.
                if (c <= 0)
                    continue;
                if (allSame_) {
                    // Every contributing source tile holds the same uniform
                    // value: the destination gets exactly that value, so a
                    // uniform source gives a uniform destination (a floating
                    // sum divided back would drift in the last bit).
                    row[i] = uniform_;
                } else if constexpr (std::is_integral_v<T>) {
                    // Adding half the count rounds to nearest with halves going up: samples 1 and
                    // 2 give (3 + 1) / 2 = 2. The mean cannot exceed the largest sample, so the
                    // cast back to T loses nothing.
                    row[i] = T((sums[i] + uint64_t(c) / 2) / uint64_t(c));
                } else {
                    row[i] = sums[i] / T(c);
                }
            }
        }
    }

private:
    // Keeps allSame_ true only while each tile seen so far is uniform with one common value. Once
    // false it stays false until clear, which spares the later queries.
    void noteTile(const DataChannel& src, int slot)
    {
        if (allSame_) {
            if (src.isTileUniform(slot)) {
                T v;
                src.tileValue(slot, &v);
                if (!visited_)
                    uniform_ = v;
                else if (std::memcmp(&v, &uniform_, sizeof(T)) != 0)
                    allSame_ = false;
            } else {
                allSame_ = false;
            }
        }
        // Set last, because the test above needs to know whether this is the first tile.
        visited_ = true;
    }

    std::vector<Sum> sums_;
    std::vector<int64_t> counts_;
    T uniform_{};
    bool visited_ = false;
    bool allSame_ = true;
};

// Progress totals are int, so larger sample counts are capped at INT_MAX instead of wrapping.
inline void setProgressTotal(ProgressData* progress, int64_t n)
{
    if (progress)
        progress->setTotal(int(std::clamp<int64_t>(n, 0, INT_MAX)));
}

// Handles rectangles at any offset, even partly outside their channels. Types and factors are not
// checked here; the caller must pass matching types and factors of at least 1.
template <class T>
bool reduceGeneral(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                   const IRect& srcRect, int fx, int fy, ProgressData* progress)
{
    const IRect dc = dstRect.clippedTo(dst.width(), dst.height());
    const IRect sc = srcRect.clippedTo(src.width(), src.height());
    ProgressStage stage(progress);
    setProgressTotal(progress, dc.isEmpty() ? 0 : int64_t(dc.width()) * dc.height());
    if (dc.isEmpty())
        return true;

    BoxAccumulator<T> acc;
    const int tx0 = dc.left / TileSide, tx1 = std::max(tx0 + 1, (dc.right + TileSide - 1) / TileSide);
    const int ty0 = dc.top / TileSide, ty1 = std::max(ty0 + 1, (dc.bottom + TileSide - 1) / TileSide);
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const IRect a = IRect(tx * TileSide, ty * TileSide, tx * TileSide + TileSide,
                                  ty * TileSide + TileSide)
                                .intersected(dc);
            if (a.isEmpty())
                continue;
            // Measured from the unclipped dstRect, so clipping does not shift the box grid. With
            // dstRect.left = -2, srcRect.left = 0 and fx = 3, destination column 0 starts at
            // source column 6.
            const int64_t bx0 = srcRect.left + int64_t(a.left - dstRect.left) * fx;
            const int64_t by0 = srcRect.top + int64_t(a.top - dstRect.top) * fy;
            const int64_t bx1 = bx0 + int64_t(a.width()) * fx;
            const int64_t by1 = by0 + int64_t(a.height()) * fy;
            // The area is cut to Sc in 64 bits, so it fits an IRect after.
            const int64_t l = std::max<int64_t>(bx0, sc.left), r = std::min<int64_t>(bx1, sc.right);
            const int64_t t = std::max<int64_t>(by0, sc.top), b = std::min<int64_t>(by1, sc.bottom);
            if (!sc.isEmpty() && l < r && t < b) {
                acc.clear();
                acc.accumulate(src, IRect(int(l), int(t), int(r), int(b)), bx0, by0, fx, fy);
                acc.write(dst, ty * dst.tilesX() + tx, a.left % TileSide, a.top % TileSide,
                          a.width(), a.height());
            }
            // Steps are counted even for tiles that met no source, so they add up to the total set
            // above. A cancelled run returns false with the tiles finished so far already written.
            if (progress) {
                if (isCancelled(progress))
                    return false;
                progress->step(a.width() * a.height());
            }
        }
    }
    return true;
}

} // namespace

// Equivalent to reduceGeneral with both rectangles at the origin. Each destination tile then
// starts on a source tile boundary and is written from its own corner, hence the zero offsets
// passed to write. An empty destination returns true with nothing written.
template <class T>
bool reduceByInteger(DataChannel& dst, const DataChannel& src, int fx, int fy, ProgressData* progress)
{
    if (src.type() != channelTypeOf<T>() || dst.type() != src.type() || fx < 1 || fy < 1)
        return false;
    ProgressStage stage(progress);
    const int dw = dst.width(), dh = dst.height();
    setProgressTotal(progress, dw > 0 && dh > 0 ? int64_t(dw) * dh : 0);
    const IRect whole(0, 0, dw, dh);
    const IRect srcWhole(0, 0, src.width(), src.height());

    BoxAccumulator<T> acc;
    const int tilesX = std::max(1, (dw + TileSide - 1) / TileSide);
    const int tilesY = std::max(1, (dh + TileSide - 1) / TileSide);
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const IRect a = IRect(tx * TileSide, ty * TileSide, tx * TileSide + TileSide,
                                  ty * TileSide + TileSide)
                                .intersected(whole);
            if (a.isEmpty())
                continue;
            // The source tiles tx * fx ... tx * fx + fx - 1 (and likewise in
            // y) feed this destination tile.
            const int64_t bx0 = int64_t(tx) * fx * TileSide;
            const int64_t by0 = int64_t(ty) * fy * TileSide;
            const int64_t l = std::max<int64_t>(bx0, 0);
            // Covers a full tile of boxes even when the destination tile is cut short; write
            // ignores the boxes beyond a.width() and a.height().
            const int64_t r = std::min<int64_t>(bx0 + int64_t(fx) * TileSide, srcWhole.right);
            const int64_t t = std::max<int64_t>(by0, 0);
            const int64_t b = std::min<int64_t>(by0 + int64_t(fy) * TileSide, srcWhole.bottom);
            if (l < r && t < b) {
                acc.clear();
                acc.accumulate(src, IRect(int(l), int(t), int(r), int(b)), bx0, by0, fx, fy);
                acc.write(dst, ty * dst.tilesX() + tx, 0, 0, a.width(), a.height());
            }
            if (progress) {
                if (isCancelled(progress))
                    return false;
                progress->step(a.width() * a.height());
            }
        }
    }
    return true;
}

// The template body lives in this source file, so other units can link only to the types
// instantiated here.
template bool reduceByInteger<uint8_t>(DataChannel&, const DataChannel&, int, int, ProgressData*);
template bool reduceByInteger<uint16_t>(DataChannel&, const DataChannel&, int, int, ProgressData*);
template bool reduceByInteger<float>(DataChannel&, const DataChannel&, int, int, ProgressData*);
template bool reduceByInteger<double>(DataChannel&, const DataChannel&, int, int, ProgressData*);

bool reduceByInteger(DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                     const IRect& srcRect, ProgressData* progress)
{
    // The box factors are undefined for an empty destination rectangle.
    if (dstRect.isEmpty())
        return false;
    if (!isBuiltinType(src.type()) || dst.type() != src.type())
        return false;
    const int w = srcRect.width(), h = srcRect.height();
    const int W = dstRect.width(), H = dstRect.height();
    // Enlarging along either axis sends both axes to nearest sampling. Past this point w >= W >= 1
    // and h >= H >= 1, so both factors are at least 1; equal sizes give factor 1, a plain copy.
    if (w < W || h < H)
        return resampleNearest(dst, src, dstRect, srcRect, progress);

    // Rounds up so that W boxes always cover the source: w = 10 and W = 4 give (10 + 3) / 4 = 3,
    // with the last box holding one sample. Trailing boxes can end up empty: w = 9 and W = 4 also
    // give 3, and the fourth destination column keeps its old samples.
    const int fx = int((int64_t(w) + W - 1) / W);
    const int fy = int((int64_t(h) + H - 1) / H);
    const bool whole = srcRect == IRect(0, 0, src.width(), src.height())
        && dstRect == IRect(0, 0, dst.width(), dst.height());
    switch (src.type()) {
    case ChannelType_UInt8:
        return whole ? reduceByInteger<uint8_t>(dst, src, fx, fy, progress)
                     : reduceGeneral<uint8_t>(dst, src, dstRect, srcRect, fx, fy, progress);
    case ChannelType_UInt16:
        return whole ? reduceByInteger<uint16_t>(dst, src, fx, fy, progress)
                     : reduceGeneral<uint16_t>(dst, src, dstRect, srcRect, fx, fy, progress);
    case ChannelType_Float:
        return whole ? reduceByInteger<float>(dst, src, fx, fy, progress)
                     : reduceGeneral<float>(dst, src, dstRect, srcRect, fx, fy, progress);
    case ChannelType_Double:
        return whole ? reduceByInteger<double>(dst, src, fx, fy, progress)
                     : reduceGeneral<double>(dst, src, dstRect, srcRect, fx, fy, progress);
    }
    return false;
}

} // namespace Ilvex::DataStorage
