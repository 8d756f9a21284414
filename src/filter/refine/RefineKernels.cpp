/*
 * Estimates what one side of a mask, foreground or background, would look like if it covered the
 * whole picture. Mask and weights are sorted into marker classes on a grid reduced by a whole
 * factor, the best class present becomes the seed, and each other pixel that can be reached takes
 * the colour of a near seed. makeSeedFill stops at this fill, while makeBackground also blurs it
 * and enlarges it to the mask's size. The steps share the markers and nearest channels and must
 * run in order, since each reads what the one before has written. A result of false means unusable
 * sizes, no pixel on the wanted side, or a stop request.
 */
#include "filter/refine/RefineKernels.h"

#include "datastorage/blur/PlaneBlur.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/channel/TileCursorCache.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/resample/ResampleFilters.h"
#include "filter/refine/RefineProgress.h"

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace Ilvex::ns_RefineEdge {

using namespace DataStorage;

// Whole factor by which the work is scaled down, from the diagonal in steps of 1300 pixels. 4000 x
// 3000 has a diagonal of 5000 and gives 3; anything below 2600 gives 1, which means full size.
int reductionFactor(const ISize& size)
{
    const double w = size.width, h = size.height;
    const auto diagonal = static_cast<long long>(std::floor(std::sqrt(w * w + h * h)));
    return int(std::max<long long>(1, diagonal / 1300));
}

// Rounds up, so a partial block at the right or bottom edge gets its own pixel and x / factor
// stays inside the result. A width of 4000 with factor 3 gives 1334.
ISize reducedSize(const ISize& size, int factor)
{
    factor = std::max(1, factor);
    return ISize((size.width + factor - 1) / factor, (size.height + factor - 1) / factor);
}

namespace {

// Bit set of channel ids, bit n standing for id n; bits 0 and 31 are left out.
constexpr std::uint32_t kAllIds = 0x7ffffffe;
// A channel whose elements are as large as an IPoint, so that each pixel can store the coordinates
// of its seed.
constexpr ChannelType kPointType = ChannelType(int(sizeof(IPoint)));
static_assert(sizeof(IPoint) == 8, "a nearest-seed element is two int32");

// Whether a mask sample lies on the estimated side: below half scale is the
// background side (for float: at most 0.5, and NaN, which no comparison
// places above the half).
template <class T>
bool onSide(T v, bool side)
{
    if constexpr (std::is_same_v<T, float>) {
        const bool foreground = v > 0.5f;
        return side ? foreground : !foreground;
    } else {
        // For integers the top bit decides: with 8 bits, 127 is background and 128 is foreground.
        const bool foreground = (v >> (8 * sizeof(T) - 1)) != 0;
        return side ? foreground : !foreground;
    }
}

// Red is a pixel that neither weight touches, zero one where at least one weight is strong,
// reddish whatever lies between. seedFill prefers them as seeds in the order red, reddish, zero.
MarkType classOf(std::uint16_t band, std::uint16_t plus)
{
    if (band == 0 && plus == 0)
        return eMarkRed;
    if (band > kStrongWeight || plus > kStrongWeight)
        return eMarkZero;
    return eMarkReddish;
}

// Valid for a slot whose tile is uniform, and with E matching the channel's element type, as
// tileValue writes straight into v.
template <class E>
E uniformValue(const DataChannel& channel, int slot)
{
    E v{};
    channel.tileValue(slot, &v);
    return v;
}

// How often each class was written. On a reduced grid a pixel raised from one class to another
// counts in both, so the sum can exceed the number of pixels.
struct Counters {
    long long marked = 0;  // eMarkRed
    long long reddish = 0; // eMarkReddish
    long long zero = 0;    // eMarkZero

    void count(MarkType m, long long n = 1)
    {
        if (m == eMarkRed)
            marked += n;
        else if (m == eMarkReddish)
            reddish += n;
        else if (m == eMarkZero)
            zero += n;
    }
};

using MarkWriter = TileCursorCache<DataChannel::TileReadWrite, std::uint8_t>;

// Sorts the mask pixels on the wanted side into classes and writes them to markers; pixels on the
// other side are skipped. With factor 1, markers has the mask's tile layout and is written tile by
// tile. With a larger factor, several mask pixels fall on one marker, so reduced must hold a
// writer for scattered access.
template <class T>
bool makeMark(bool side, int factor, const DataChannel& mask, const DataChannel& bandWeight,
              const DataChannel& plusWeight, DataChannel& markers, std::optional<MarkWriter>& reduced, Counters& counts,
              ProgressData* progress)
{
    const int W = mask.width(), H = mask.height();
    const int tilesX = mask.tilesX(), tilesY = mask.tilesY();
    const int RW = markers.width(), RH = markers.height();
    DataChannel::TileReadOnly maskTile(mask), bandTile(bandWeight), plusTile(plusWeight);
    DataChannel::TileReadWrite markTile(markers);
    const std::uint8_t red = eMarkRed;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const int slot = ty * tilesX + tx;
            const int x0 = tx * TileSize, x1 = std::min(W, x0 + TileSize);
            const int y0 = ty * TileSize, y1 = std::min(H, y0 + TileSize);
            // Shortcut for whole tiles: with one mask value and no weight anywhere, every pixel in
            // the tile has the same answer, either red or not on this side.
            if (bandWeight.isTileUniform(slot) && plusWeight.isTileUniform(slot) && mask.isTileUniform(slot) &&
                uniformValue<std::uint16_t>(bandWeight, slot) == 0 &&
                uniformValue<std::uint16_t>(plusWeight, slot) == 0) {
                if (onSide(uniformValue<T>(mask, slot), side)) {
                    if (factor == 1) {
                        markers.setTileValue(slot, &red);
                        counts.marked += (long long)(x1 - x0) * (y1 - y0);
                    } else {
                        // The range of reduced pixels this tile touches. For x from 0 to 255 and
                        // factor 3 it is columns 0 to 85; a next tile from 256 starts at column 85
                        // again. Because of this overlap a marker that is red already is not
                        // counted a second time.
                        const int rx0 = x0 / factor, rx1 = std::min(RW, (x1 - 1) / factor + 1);
                        const int ry0 = y0 / factor, ry1 = std::min(RH, (y1 - 1) / factor + 1);
                        for (int y = ry0; y < ry1; ++y)
                            for (int x = rx0; x < rx1; ++x) {
                                std::uint8_t* m = reduced->at(IPoint(x, y));
                                if (*m != eMarkRed) {
                                    *m = eMarkRed;
                                    ++counts.marked;
                                }
                            }
                    }
                }
            } else {
                maskTile.switchTo(slot);
                bandTile.switchTo(slot);
                plusTile.switchTo(slot);
                const T* m = maskTile.dataAs<T>();
                const std::uint16_t* b = bandTile.dataAs<std::uint16_t>();
                const std::uint16_t* p = plusTile.dataAs<std::uint16_t>();
                std::uint8_t* out = nullptr;
                if (factor == 1) {
                    markTile.switchTo(slot);
                    out = markTile.dataAs<std::uint8_t>();
                }
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        // Rows inside a tile are TileSize apart, even in edge tiles that the image
                        // fills only in part.
                        const int i = (y - y0) * TileSize + (x - x0);
                        if (!onSide(m[i], side))
                            continue;
                        const MarkType c = classOf(b[i], p[i]);
                        if (factor == 1) {
                            out[i] = c;
                            counts.count(c);
                        } else {
                            std::uint8_t* r = reduced->at(IPoint(x / factor, y / factor));
                            // The highest class value among the factor x factor mask pixels wins,
                            // whatever order they are visited in.
                            if (*r < c) {
                                *r = c;
                                counts.count(c);
                            }
                        }
                    }
            }
            if (stopRequested(progress))
                return false;
            stepOnce(progress);
        }
    return true;
}

// The seeds that touch another class, blocks of about 512 x 512 in rows,
// pixels in rows inside a block.
bool makeWave(const DataChannel& markers, std::uint8_t seed, std::vector<IPoint>& front, ProgressData* progress)
{
    ProgressStage stage(progress);
    const IRect map(0, 0, markers.width(), markers.height());
    // The search is limited to the area where markers holds anything. If there is none, front
    // stays empty and the call still succeeds.
    IRect box = channelContentBounds(markers, map);
    if (box.isEmpty())
        return !stopRequested(progress);
    box = IRect(box.left - 1, box.top - 1, box.right + 1, box.bottom + 1).intersected(map);
    const int w = box.width(), h = box.height();
    // Rounds to the nearest number of blocks, at least one: a width of 700 stays one block, 1000
    // becomes two of 500.
    const int nx = std::max(1, (w + 256) / 512), ny = std::max(1, (h + 256) / 512);
    const int bw = (w + nx - 1) / nx, bh = (h + ny - 1) / ny;
    std::vector<std::uint8_t> buffer;
    for (int by = 0; by < ny; ++by)
        for (int bx = 0; bx < nx; ++bx) {
            const IRect block = IRect(box.left + bx * bw, box.top + by * bh, box.left + (bx + 1) * bw,
                                      box.top + (by + 1) * bh)
                                    .intersected(box);
            if (block.isEmpty())
                continue;
            beginStep(progress, double(block.width()) * block.height() / (double(w) * h), block.height());
            // One extra pixel on each side lets seeds on a block's edge see their neighbours in
            // the next block. At the edge of the map there is nothing more to read.
            const IRect read =
                IRect(block.left - 1, block.top - 1, block.right + 1, block.bottom + 1).intersected(map);
            // A region of one value contains no border between classes. Its rows are still
            // reported, so that the progress adds up.
            if (markers.isUniform(read, nullptr)) {
                if (progress)
                    progress->step(block.height());
                continue;
            }
            const int rw = read.width();
            buffer.resize(size_t(rw) * read.height());
            getData(markers, read, buffer.data(), unsigned(rw));
            auto at = [&](int x, int y) { return buffer[size_t(y - read.top) * rw + (x - read.left)]; };
            for (int y = block.top; y < block.bottom; ++y) {
                for (int x = block.left; x < block.right; ++x) {
                    if (at(x, y) != seed)
                        continue;
                    // A seed belongs to the front if one of its four neighbours has another class.
                    // The edge of the map does not count as a neighbour, and seeds surrounded by
                    // seeds are left out since they have nobody to pass their colour to.
                    if ((y > read.top && at(x, y - 1) != seed) || (x > read.left && at(x - 1, y) != seed) ||
                        (x + 1 < read.right && at(x + 1, y) != seed) || (y + 1 < read.bottom && at(x, y + 1) != seed))
                        front.push_back(IPoint(x, y));
                }
                if (stopRequested(progress))
                    return false;
                stepOnce(progress);
            }
        }
    return true;
}

// Nearest-seed propagation: pass after pass from the front; a pixel takes a
// seed when it had none or the seed is strictly nearer than the one it has.
bool makePts(const DataChannel& markers, std::uint8_t seed, std::vector<IPoint> current, DataChannel& nearest,
             ProgressData* progress)
{
    const int W = markers.width(), H = markers.height();
    // Neighbours may lie in other tiles, so both channels are read through a cache of tile cursors
    // instead of one tile at a time.
    TileCursorCache<DataChannel::TileReadOnly, std::uint8_t> marks(markers);
    TileCursorCache<DataChannel::TileReadWrite, IPoint> seeds(nearest);
    std::vector<IPoint> next;
    next.reserve(current.size());
    static constexpr int dx[4] = {0, -1, 1, 0};
    static constexpr int dy[4] = {-1, 0, 0, 1};
    // Squared distance. A negative difference wraps around as unsigned, but its square comes out
    // right: -3 gives 9.
    auto dist2 = [](const IPoint& a, const IPoint& b) {
        const auto ex = std::uint32_t(a.x - b.x), ey = std::uint32_t(a.y - b.y);
        return ex * ex + ey * ey;
    };
    while (!current.empty()) {
        int reached = 0;
        for (const IPoint& p : current) {
            // Read when the pixel's turn comes, so an improvement made earlier in the same pass is
            // already passed on. Pixels of the first front have no entry because they are seeds,
            // and stand for themselves.
            IPoint s = *seeds.at(p);
            if (s.x < 0 || s.y < 0)
                s = p;
            for (int k = 0; k < 4; ++k) {
                const IPoint n(p.x + dx[k], p.y + dy[k]);
                // Seeds are never entered, so their element in nearest stays at (-1, -1).
                if (n.x < 0 || n.y < 0 || n.x >= W || n.y >= H || *marks.at(n) == seed)
                    continue;
                IPoint* c = seeds.at(n);
                if (c->x < 0) {
                    *c = s;
                    next.push_back(n);
                    // Counts first arrivals, not improvements, so each pixel is reported once at
                    // most. Improved pixels are queued again to pass the nearer seed on; as each
                    // replacement must be strictly nearer, the passes come to an end.
                    ++reached;
                } else if (dist2(n, s) < dist2(n, *c)) {
                    *c = s;
                    next.push_back(n);
                }
            }
        }
        if (stopRequested(progress))
            return false;
        if (progress)
            progress->step(reached);
        current.swap(next);
        next.clear();
    }
    return true;
}

// Every non-seed pixel takes the colour of its nearest seed.
bool makeFill(const PixelPlane& image, const DataChannel& markers, std::uint8_t seed, const DataChannel& nearest,
              PixelPlane& fill, ProgressData* progress)
{
    static constexpr ChannelId ids[3] = {ChannelId_L, ChannelId_A, ChannelId_B};
    std::optional<TileCursorCache<DataChannel::TileReadOnly, std::uint16_t>> src[3];
    std::optional<DataChannel::TileReadWrite> dst[3];
    for (int c = 0; c < 3; ++c) {
        // A channel takes part when both planes have it. The others keep what fill already holds.
        const DataChannel* in = image.channel(ids[c]);
        DataChannel* out = fill.channelForWrite(ids[c]);
        if (in && out) {
            src[c].emplace(*in);
            dst[c].emplace(*out);
        }
    }
    const int W = markers.width(), H = markers.height();
    DataChannel::TileReadOnly markTile(markers), seedTile(nearest);
    for (int ty = 0; ty < markers.tilesY(); ++ty)
        for (int tx = 0; tx < markers.tilesX(); ++tx) {
            const int slot = ty * markers.tilesX() + tx;
            // In a tile made up of seeds there is nothing to replace; it keeps the colours copied
            // from image.
            if (!(markers.isTileUniform(slot) && uniformValue<std::uint8_t>(markers, slot) == seed)) {
                markTile.switchTo(slot);
                seedTile.switchTo(slot);
                const std::uint8_t* m = markTile.dataAs<std::uint8_t>();
                const IPoint* s = seedTile.dataAs<IPoint>();
                std::uint16_t* out[3] = {};
                for (int c = 0; c < 3; ++c)
                    if (dst[c]) {
                        dst[c]->switchTo(slot);
                        out[c] = dst[c]->dataAs<std::uint16_t>();
                    }
                const int x1 = std::min(W, tx * TileSize + TileSize) - tx * TileSize;
                const int y1 = std::min(H, ty * TileSize + TileSize) - ty * TileSize;
                for (int y = 0; y < y1; ++y)
                    for (int x = 0; x < x1; ++x) {
                        const int i = y * TileSize + x;
                        // Seeds keep their own colour, and so do pixels that no seed has reached.
                        if (m[i] == seed || s[i].x < 0)
                            continue;
                        // The target lies in the current tile, but the seed can be anywhere in the
                        // image, which is why the source goes through a cursor cache.
                        for (int c = 0; c < 3; ++c)
                            if (out[c])
                                out[c][i] = *src[c]->at(s[i]);
                    }
            }
            if (stopRequested(progress))
                return false;
            stepOnce(progress);
        }
    return true;
}

// Relative cost of the steps. The names must match those given to shareOf.
ProgressWeights backgroundWeights()
{
    ProgressWeights weights;
    weights.add(QStringLiteral("makeMark"), 5);
    weights.add(QStringLiteral("makeWave"), 5);
    weights.add(QStringLiteral("makePts"), 42);
    weights.add(QStringLiteral("makeFill"), 7);
    weights.add(QStringLiteral("makeBlur"), 20);
    weights.add(QStringLiteral("makeData"), 100);
    return weights;
}

double shareOf(const ProgressWeights& weights, const char* name)
{
    return weights.fraction(QString::fromLatin1(name));
}

// The marks land on image's pixels at (x / factor, y / factor): an image of
// another size than the reduced mask would be written out of bounds.
bool sizesUsable(int factor, const PixelPlane& image, const DataChannel& mask, const DataChannel& bandWeight,
                 const DataChannel& plusWeight)
{
    // For example, a 4000 x 3000 mask with factor 3 requires an image of 1334 x 1000.
    return image.width() > 0 && image.height() > 0 && mask.width() > 0 && mask.height() > 0 &&
           bandWeight.size() == mask.size() && plusWeight.size() == mask.size() &&
           image.size() == reducedSize(mask.size(), factor);
}

// makeMark to makeFill; fill becomes the nearest-seed fill of image.
template <class T>
bool seedFill(bool side, int factor, const PixelPlane& image, const DataChannel& mask, const DataChannel& bandWeight,
              const DataChannel& plusWeight, PixelPlane& fill, const ProgressWeights& weights,
              ProgressData* progress)
{
    // Works on image's grid throughout; mask and weights are read at full size by makeMark alone.
    const IRect reducedRect(0, 0, image.width(), image.height());
    DataChannel markers(image.size(), ChannelType_UInt8);
    std::optional<MarkWriter> reducedMarks;
    if (factor >= 2)
        reducedMarks.emplace(markers);

    Counters counts;
    beginStep(progress, shareOf(weights, "makeMark"), mask.tileCount());
    if (!makeMark<T>(side, factor, mask, bandWeight, plusWeight, markers, reducedMarks, counts, progress))
        return false;
    // The writer gives up its hold on markers before makeWave reads the channel.
    reducedMarks.reset();

    // Falls back to the next class when the better one does not occur. If all three counts are
    // zero, no mask pixel lies on this side and there is no colour to spread.
    std::uint8_t seed = eMarkRed;
    long long n = counts.marked;
    if (n == 0) {
        qWarning("cnt_marked == 0, vMarkRed = eMarkReddish \n");
        seed = eMarkReddish;
        n = counts.reddish;
    }
    if (n == 0) {
        qWarning("cnt_reddish == 0, vMarkRed = eMarkZero\n");
        seed = eMarkZero;
        n = counts.zero;
    }
    if (n == 0)
        return false;

    std::vector<IPoint> front;
    if (progress)
        progress->setStepWeight(shareOf(weights, "makeWave"));
    if (!makeWave(markers, seed, front, progress))
        return false;

    // (-1, -1) marks a pixel without a seed; makePts and makeFill test for it by a negative x.
    DataChannel nearest(image.size(), kPointType);
    const IPoint unassigned(-1, -1);
    fillRect(nearest, reducedRect, &unassigned);
    const long long pixels = (long long)image.width() * image.height();
    // The expected steps are the pixels that are not seeds: 1334 x 1000 with 400000 seeds leaves
    // 934000. The clamp covers counts larger than the plane and values beyond int.
    beginStep(progress, shareOf(weights, "makePts"), int(std::clamp<long long>(pixels - n, 0, 0x7fffffff)));
    if (!makePts(markers, seed, std::move(front), nearest, progress))
        return false;

    // Starting from a copy gives seeds, unreached pixels and the remaining channels their original
    // values without further work.
    fill = image;
    beginStep(progress, shareOf(weights, "makeFill"), nearest.tileCount());
    return makeFill(image, markers, seed, nearest, fill, progress);
}

} // namespace

// The nearest-seed fill alone, at image's size, without blur or progress. A factor below 1 is
// treated as 1.
template <class T>
bool makeSeedFill(bool side, int factor, const PixelPlane& image, const DataChannel& mask,
                  const DataChannel& bandWeight, const DataChannel& plusWeight, PixelPlane& fill)
{
    factor = std::max(1, factor);
    if (!sizesUsable(factor, image, mask, bandWeight, plusWeight))
        return false;
    return seedFill<T>(side, factor, image, mask, bandWeight, plusWeight, fill, backgroundWeights(),
                       nullptr);
}

// Writes the blurred estimate into bgPlane, which the caller provides at the mask's size, while
// image has the reduced size. If the seed fill fails, bgPlane has not been touched.
template <class T>
bool makeBackground(bool side, int factor, const PixelPlane& image, const DataChannel& mask,
                    const DataChannel& bandWeight, const DataChannel& plusWeight, PixelPlane& bgPlane,
                    ProgressData* progress, const std::vector<int>* wantedTiles)
{
    factor = std::max(1, factor);
    if (!sizesUsable(factor, image, mask, bandWeight, plusWeight) || bgPlane.size() != mask.size())
        return false;
    ProgressStage stage(progress);
    const ProgressWeights weights = backgroundWeights();
    auto share = [&](const char* name) { return shareOf(weights, name); };
    const IRect reducedRect(0, 0, image.width(), image.height());
    PixelPlane fill;
    if (!seedFill<T>(side, factor, image, mask, bandWeight, plusWeight, fill, weights, progress))
        return false;

    if (progress)
        progress->setStepWeight(share("makeBlur"));
    // The blur is meant as 20 pixels at full size, so it shrinks with the grid: factor 3 gives
    // about 6.7.
    const float sigma = 20.0f / float(factor);
    const float sigmas[2] = {sigma, sigma};
    // At full size the blur can write straight to bgPlane and no enlarging follows. wantedTiles
    // has no effect on this path.
    if (factor == 1) {
        gaussianBlurPlane<std::uint16_t>(fill, bgPlane, sigmas, reducedRect, bgPlane.channelMask(kAllIds),
                                         reducedRect, progress, true, false);
        return !stopRequested(progress);
    }
    gaussianBlurPlane<std::uint16_t>(fill, fill, sigmas, reducedRect, fill.channelMask(kAllIds), reducedRect,
                                     progress, true, false);
    if (stopRequested(progress))
        return false;

    const std::uint32_t ids = image.channelMask(kAllIds);
    beginStep(progress, share("makeData"), std::popcount(ids));
    const IRect full(0, 0, bgPlane.width(), bgPlane.height());
    // Visits the set bits from the lowest up, clearing one per round: bits 1 and 3 give ids 1 and
    // 3.
    for (std::uint32_t rest = ids; rest; rest &= rest - 1) {
        const auto id = ChannelId(std::countr_zero(rest));
        const DataChannel* from = fill.channel(id);
        DataChannel* to = bgPlane.channelForWrite(id);
        if (from && to) {
            // With a tile list, just those tiles of the target are computed and the rest keep
            // their contents; null means the whole plane.
            if (wantedTiles)
                resampleBilinearTiles(*to, *from, full, reducedRect, *wantedTiles);
            else
                resampleBilinear(*to, *from, full, reducedRect, nullptr);
        }
        if (stopRequested(progress))
            return false;
        stepOnce(progress);
    }
    return true;
}

// The template bodies are in this source file, so each mask element type that callers use has to
// be instantiated here, for makeBackground and makeSeedFill alike.
template bool makeBackground<std::uint8_t>(bool, int, const PixelPlane&, const DataChannel&, const DataChannel&,
                                           const DataChannel&, PixelPlane&, ProgressData*,
    const std::vector<int>*);
template bool makeBackground<std::uint16_t>(bool, int, const PixelPlane&, const DataChannel&, const DataChannel&,
                                            const DataChannel&, PixelPlane&, ProgressData*,
    const std::vector<int>*);
template bool makeSeedFill<std::uint8_t>(bool, int, const PixelPlane&, const DataChannel&, const DataChannel&,
                                         const DataChannel&, PixelPlane&);
template bool makeSeedFill<std::uint16_t>(bool, int, const PixelPlane&, const DataChannel&, const DataChannel&,
                                          const DataChannel&, PixelPlane&);
template bool makeSeedFill<float>(bool, int, const PixelPlane&, const DataChannel&, const DataChannel&,
                                  const DataChannel&, PixelPlane&);
template bool makeBackground<float>(bool, int, const PixelPlane&, const DataChannel&, const DataChannel&,
                                    const DataChannel&, PixelPlane&, ProgressData*,
    const std::vector<int>*);

} // namespace Ilvex::ns_RefineEdge
