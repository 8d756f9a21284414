/*
 * Builds a soft band of 16-bit weights around a mask's edge and uses such weights to recompute the
 * mask from colour differences. makeRadiusMap cuts the mask's surroundings into tiles; for each,
 * bandTile classifies the pixels as inside or outside, and bandWaves spreads distances from the
 * edge pixels and turns them into weights. makeRadiusMix takes a band and a second weight channel,
 * has a background estimated, and blends an opacity derived from the distance between image and
 * background into the old mask. Both check for a stop request as they go and then return false,
 * leaving the output partly written.
 */
#include "filter/refine/RefineBand.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "filter/refine/RefineKernels.h"
#include "filter/refine/RefineProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace Ilvex::ns_RefineEdge {

using namespace DataStorage;

// Each tile is read with a margin of radius + 1 on every side, so a larger radius gets larger
// tiles to keep the repeated margins in proportion: radius 64 gives 512, radius 65 gives 1024.
int radiusMapTileSize(int radius)
{
    return radius <= 64 ? 512 : 1024;
}

namespace {

// The inside test of the band: at least 127, 32767 or 0.5.
template <class T>
bool isInside(T v)
{
    // A NaN sample fails the comparison and counts as outside.
    if constexpr (std::is_same_v<T, float>)
        return v >= 0.5f;
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return v >= 127;
    else
        return v >= 32767;
}

std::uint16_t roundHalfUp16(float v)
{
    // 2.5 becomes 3, 70000 is capped at 65535, and negative values and NaN end as 0 because they
    // fail the test below.
    v = std::trunc(v + 0.5f);
    return v > 0.0f ? std::uint16_t(std::min(v, 65535.0f)) : std::uint16_t(0);
}

// The working buffers of one band tile, kept between tiles.
struct BandBuffers {
    // Raw bytes, read as the mask's sample type. Resizing keeps old contents, so each stage must
    // overwrite its buffer before reading it.
    std::vector<std::uint8_t> samples;
    std::vector<std::uint8_t> inside;
    std::vector<std::uint8_t> cells; // BandCell<C> of every pixel of the padded rect
    std::vector<IPoint> front;
    // Swapped with front after each wave, so both keep their capacity.
    std::vector<IPoint> next;
    // Covers the tile alone, without the margin.
    std::vector<std::uint16_t> weights;
};

// Fills b.inside with 0 or 1 for every pixel of the padded rect and counts the ones, so that
// bandTile can drop tiles without an edge.
template <class T>
void readInside(const DataChannel& mask, const IRect& padded, BandBuffers& b, int& count)
{
    const size_t n = size_t(padded.width()) * padded.height();
    b.samples.resize(n * sizeof(T));
    getData(mask, padded, b.samples.data(), unsigned(padded.width() * sizeof(T)));
    const T* s = reinterpret_cast<const T*>(b.samples.data());
    b.inside.resize(n);
    count = 0;
    for (size_t i = 0; i < n; ++i) {
        const bool in = isInside(s[i]);
        b.inside[i] = in ? 1 : 0;
        count += in ? 1 : 0;
    }
}

// The squared distance and the nearest seed of a pixel side by side, so that
// a visit touches one cache line; padded rects up to 32767 pixels wide and
// high keep the seed in 16-bit coordinates (8 bytes a pixel).
template <class C>
struct BandCell {
    std::int32_t d2;
    // The seed's position relative to the padded rect; -1 until a wave arrives.
    C x, y;
};

// Seeds, waves and weights of one tile whose mask is in b.inside.
template <class C>
bool bandWaves(const IRect& tile, const IRect& padded, int radius, BandBuffers& b, ProgressData* progress)
{
    using Cell = BandCell<C>;
    const int pw = padded.width(), ph = padded.height();
    const size_t n = size_t(pw) * ph;
    const std::int32_t r2 = radius * radius;
    if (stopRequested(progress))
        return false;
    b.cells.resize(n * sizeof(Cell));
    Cell* const cells = reinterpret_cast<Cell*>(b.cells.data());
    // Starting at the squared radius makes an unreached pixel come out with weight 0 below.
    std::fill(cells, cells + n, Cell{r2, C(-1), C(-1)});
    stepOnce(progress);

    if (stopRequested(progress))
        return false;
    b.front.clear();
    const std::uint8_t* in = b.inside.data();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const size_t i = size_t(y) * pw + x;
            if (!in[i])
                continue;
            // A seed is an inside pixel with an outside pixel among its four neighbours. The
            // border of the padded rect does not count as outside, so a shape cut off by the image
            // edge gets no seeds there.
            if ((y > 0 && !in[i - pw]) || (x > 0 && !in[i - 1]) || (x + 1 < pw && !in[i + 1]) ||
                (y + 1 < ph && !in[i + pw])) {
                cells[i] = Cell{0, C(x), C(y)};
                b.front.push_back(IPoint(x, y));
            }
        }
    stepOnce(progress);

    int waves = 0;
    while (!b.front.empty()) {
        if (stopRequested(progress))
            return false;
        b.next.clear();
        for (const IPoint& p : b.front) {
            const size_t i = size_t(p.y) * pw + p.x;
            // Reads the seed the pixel has now, which may be nearer than the one it was queued
            // with; a pixel queued twice in a wave then changes nothing the second time.
            const int sx = cells[i].x, sy = cells[i].y;
            auto visit = [&](int nx, int ny, size_t j) {
                const std::int32_t ex = nx - sx, ey = ny - sy;
                const std::int32_t d2 = ex * ex + ey * ey;
                // Both tests are strict: a tie keeps the earlier seed, and since every accepted
                // visit lowers a distance, the loop must end.
                if (d2 < r2 && d2 < cells[j].d2) {
                    cells[j] = Cell{d2, C(sx), C(sy)};
                    b.next.push_back(IPoint(nx, ny));
                }
            };
            // Up, left, right, down.
            if (p.y > 0)
                visit(p.x, p.y - 1, i - pw);
            if (p.x > 0)
                visit(p.x - 1, p.y, i - 1);
            if (p.x + 1 < pw)
                visit(p.x + 1, p.y, i + 1);
            if (p.y + 1 < ph)
                visit(p.x, p.y + 1, i + pw);
        }
        b.front.swap(b.next);
        // Waves move in four directions, so diagonals need more of them than the radius: at radius
        // 10 the offset (7, 7) has squared distance 98, below 100, yet takes 14 waves. Progress is
        // therefore capped at radius steps.
        if (waves < radius) {
            ++waves;
            stepOnce(progress);
        }
    }
    if (stopRequested(progress))
        return false;
    // Credits the waves that were not needed, so a tile reports the same number of steps however
    // early its front dies out.
    if (progress && radius > waves)
        progress->step(radius - waves);

    const int tw = tile.width(), th = tile.height();
    b.weights.resize(size_t(tw) * th);
    const float fr2 = float(r2);
    for (int y = 0; y < th; ++y) {
        // Index of the tile's row inside the padded rect: with radius 10 and tile.left 100,
        // padded.left is 89 and the row starts 11 pixels in.
        const size_t row = size_t(y + tile.top - padded.top) * pw + size_t(tile.left - padded.left);
        for (int x = 0; x < tw; ++x) {
            std::uint16_t v = 0;
            // At radius 0 the quotient below would be 0 / 0, so the weight stays 0.
            if (radius > 0) {
                const float w = 1.0f - std::sqrt(float(cells[row + x].d2) / fr2);
                // A smooth ramp from 65535 on a seed down to 0 at the radius, on both sides of the
                // edge. At radius 10 and squared distance 25, w is 0.5 and the result 32768.
                v = roundHalfUp16((3.0f * w * w - 2.0f * w * w * w) * 65535.0f);
            }
            b.weights[size_t(y) * tw + x] = v;
        }
    }
    return true;
}

// One tile of the band: padded is the tile widened by radius + 1 (clipped).
// Returns false when a flag stopped it.
bool bandTile(const DataChannel& mask, DataChannel& band, const IRect& tile, const IRect& padded, int radius,
              BandBuffers& b, ProgressData* progress)
{
    // Must match the steps really taken: two for setting up cells and seeds, radius for the waves,
    // one for writing.
    const int steps = radius + 3;
    auto skip = [&]() {
        if (progress)
            progress->step(steps);
        // Nothing is written: makeRadiusMap has already filled the whole band, and skipped tiles
        // keep that fill.
        return true;
    };
    if (stopRequested(progress))
        return false;
    if (mask.isUniform(padded, nullptr))
        return skip();
    int count = 0;
    switch (mask.type()) {
    case ChannelType_UInt8:
        readInside<std::uint8_t>(mask, padded, b, count);
        break;
    case ChannelType_UInt16:
        readInside<std::uint16_t>(mask, padded, b, count);
        break;
    default:
        readInside<float>(mask, padded, b, count);
        break;
    }
    const int pw = padded.width(), ph = padded.height();
    const size_t n = size_t(pw) * ph;
    // A mask that varies can still lie wholly on one side of the threshold, such as 8-bit samples
    // of 0 and 60; it has no edge to spread from.
    if (count == 0 || size_t(count) == n)
        return skip();

    // Coordinates then reach at most 32766, which 16 bits hold along with the -1 marker.
    const bool small = pw <= 32767 && ph <= 32767;
    if (!(small ? bandWaves<std::int16_t>(tile, padded, radius, b, progress)
                : bandWaves<std::int32_t>(tile, padded, radius, b, progress)))
        return false;
    if (stopRequested(progress))
        return false;
    stepOnce(progress);
    setData(band, tile, b.weights.data(), unsigned(tile.width() * sizeof(std::uint16_t)));
    return true;
}

} // namespace

// False means either unsuitable channels or a stop; a mask without content is a success.
bool makeRadiusMap(const DataChannel& mask, DataChannel& band, int radius, ProgressData* progress)
{
    if (mask.width() <= 0 || mask.height() <= 0 || band.size() != mask.size() ||
        band.type() != ChannelType_UInt16)
        return false;
    const ChannelType type = mask.type();
    if (type != ChannelType_UInt8 && type != ChannelType_UInt16 && type != ChannelType_Float)
        return false;
    radius = std::max(0, radius);
    const IRect whole(0, 0, mask.width(), mask.height());
    // Comes before the early returns and the tile loop, since both leave parts of the band
    // unwritten.
    fillRect(band, whole, nullptr);
    IRect work = channelContentBounds(mask, whole);
    if (work.isEmpty())
        return true;
    // Weights reach outwards by less than the radius, so no pixel beyond this rect can get one.
    work = IRect(work.left - radius, work.top - radius, work.right + radius, work.bottom + radius).intersected(whole);
    if (work.isEmpty())
        return true;

    ProgressStage stage(progress);
    const int size = radiusMapTileSize(radius);
    const int w = work.width(), h = work.height();
    // Rounds to the nearest tile count, with at least one: at size 512 a width of 767 stays one
    // tile, while 768 becomes two of 384.
    const int cols = std::max(1, (w + size / 2) / size), rows = std::max(1, (h + size / 2) / size);
    const int tw = (w + cols - 1) / cols, th = (h + rows - 1) / rows;
    const double area = double(w) * h;
    BandBuffers buffers;
    buffers.front.reserve(1000);
    buffers.next.reserve(1000);
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < cols; ++tx) {
            const IRect tile = IRect(work.left + tx * tw, work.top + ty * th, work.left + (tx + 1) * tw,
                                     work.top + (ty + 1) * th)
                                   .intersected(work);
            if (tile.isEmpty())
                continue;
            // Clipped to the image and not to work, so edge pixels just outside work are still
            // seen. The one pixel beyond the radius shows a seed at that distance its outside
            // neighbour.
            const IRect padded = IRect(tile.left - radius - 1, tile.top - radius - 1, tile.right + radius + 1,
                                       tile.bottom + radius + 1)
                                     .intersected(whole);
            // The tiles divide work without overlap, so their area shares add up to 1.
            beginStep(progress, double(tile.width()) * tile.height() / area, radius + 3);
            if (!bandTile(mask, band, tile, padded, radius, buffers, progress))
                return false;
        }
    return true;
}

// Pixels without weight keep their mask value. The others move towards an opacity that grows with
// the Lab distance between image and background, from none at thresDrop to full at transDrop.
template <class T>
bool makeRadiusMix(const PixelPlane& labImage, int factor, const PixelPlane& labReduced, const DataChannel& mask,
                   const DataChannel& band, const DataChannel& plus, DataChannel& output, int thresDrop,
                   int transDrop, ProgressData* progress, bool wholeBackground)
{
    const ISize size = labImage.size();
    if (size.width <= 0 || size.height <= 0 || mask.size() != size || band.size() != size || plus.size() != size ||
        output.size() != size)
        return false;
    const DataChannel* L = labImage.channel(ChannelId_L);
    const DataChannel* A = labImage.channel(ChannelId_A);
    const DataChannel* B = labImage.channel(ChannelId_B);
    if (!L || !A || !B || mask.type() != channelTypeOf<T>() || output.type() != channelTypeOf<T>() ||
        band.type() != ChannelType_UInt16 || plus.type() != ChannelType_UInt16)
        return false;

    ProgressStage stage(progress);
    ProgressWeights weights;
    weights.add(QStringLiteral("makeBackgr"), 180);
    weights.add(QStringLiteral("makeDiff"), 10);

    if (progress)
        progress->setStepWeight(weights.fraction(QStringLiteral("makeBackgr")));
    // The background is read only where the difference below computes
    // pixels: the tiles with band or plus weights. A stroke thus costs the
    // full-size upscale of its own tiles alone.
    const int tilesX = mask.tilesX(), tilesY = mask.tilesY();
    auto computed = [&](int slot) {
        // A tile that is not uniform keeps the 1 and counts as computed, without a scan of its
        // samples.
        std::uint16_t bv = 1, pv = 1;
        if (band.isTileUniform(slot))
            band.tileValue(slot, &bv);
        if (plus.isTileUniform(slot))
            plus.tileValue(slot, &pv);
        return bv != 0 || pv != 0;
    };
    std::vector<int> wanted;
    for (int slot = 0; slot < tilesX * tilesY; ++slot)
        if (computed(slot))
            wanted.push_back(slot);
    PixelPlane background = labImage;
    // A null list stands for wholeBackground; otherwise only the wanted slots are passed on, and
    // they come from the same test the loop below uses, so the two must stay in step.
    if (!makeBackground<T>(false, factor, labReduced, mask, band, plus, background, progress,
                           wholeBackground ? nullptr : &wanted))
        return false;
    const DataChannel* Lb = background.channel(ChannelId_L);
    const DataChannel* Ab = background.channel(ChannelId_A);
    const DataChannel* Bb = background.channel(ChannelId_B);

    beginStep(progress, weights.fraction(QStringLiteral("makeDiff")), tilesX * tilesY);

    constexpr float full = std::is_same_v<T, float> ? 1.0f : float(std::numeric_limits<T>::max());
    const float threshold = float(thresDrop);
    // A transition at (or below) the threshold would divide by zero or turn
    // the ramp round; one unit keeps it a step.
    const float span = float(std::max<long long>((long long)transDrop - thresDrop, 1));
    DataChannel::TileReadOnly cl(*L), ca(*A), cb(*B), cLb(*Lb), cAb(*Ab), cBb(*Bb), cm(mask), cband(band),
        cplus(plus);
    DataChannel::TileReadWrite out(output);
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const int slot = ty * tilesX + tx;
            if (!computed(slot)) {
                // With both weights zero throughout, every pixel would be copied from the mask
                // anyway.
                output.shareTile(slot, mask, slot);
            } else {
                for (auto* c : {&cl, &ca, &cb, &cLb, &cAb, &cBb, &cm, &cband, &cplus})
                    c->switchTo(slot);
                // Tiles at the right and bottom edges may be only partly covered by the image.
                const int x1 = std::min(size.width - tx * TileSize, TileSize);
                const int y1 = std::min(size.height - ty * TileSize, TileSize);
                // Both branches of the pixel loop write o[i], so the whole rect announced here
                // gets new values.
                out.switchToOverwrite(slot, IRect(0, 0, x1, y1));
                const std::uint16_t *l = cl.dataAs<std::uint16_t>(), *a = ca.dataAs<std::uint16_t>(),
                                    *bb = cb.dataAs<std::uint16_t>();
                const std::uint16_t *lb = cLb.dataAs<std::uint16_t>(), *ab = cAb.dataAs<std::uint16_t>(),
                                    *bbb = cBb.dataAs<std::uint16_t>();
                const std::uint16_t *bw = cband.dataAs<std::uint16_t>(), *pw = cplus.dataAs<std::uint16_t>();
                const T* m = cm.dataAs<T>();
                T* o = out.dataAs<T>();
                for (int y = 0; y < y1; ++y)
                    for (int x = 0; x < x1; ++x) {
                        const int i = y * TileSize + x;
                        // Copying keeps the mask sample exact, with no trip through float.
                        if (bw[i] == 0 && pw[i] == 0) {
                            o[i] = m[i];
                            continue;
                        }
                        const float u = float(bw[i]) / 65535.0f, t = float(pw[i]) / 65535.0f;
                        // Joins the two weights so that either at 1 gives 1 and the result never
                        // exceeds 1; 0.5 and 0.5 give 0.75.
                        const float w = u + t - u * t;
                        // Scales the full 16-bit range to 100 for L and, in the next two lines, to
                        // 255 for A and B; any constant offset in the encoding cancels in the
                        // subtraction.
                        const float dL = (float(l[i]) - float(lb[i])) * 0.0015259022f;
                        const float da = (float(a[i]) - float(ab[i])) * 0.0038910506f;
                        const float db = (float(bb[i]) - float(bbb[i])) * 0.0038910506f;
                        const float d = std::sqrt(dL * dL + da * da + db * db);
                        // With thresDrop 4 and transDrop 12, a distance of 6 gives 0.25, which is
                        // an opacity of 63.75 for an 8-bit mask.
                        const float v = (d - threshold) / span;
                        const float alpha = v < 0.0f ? 0.0f : (v > 1.0f ? full : v * full);
                        const float r = w * alpha + (1.0f - w) * float(m[i]);
                        if constexpr (std::is_same_v<T, float>)
                            o[i] = r;
                        else if constexpr (std::is_same_v<T, std::uint8_t>)
                            o[i] = std::uint8_t(std::uint32_t(std::trunc(r + 0.5f)) & 0xffu);
                        else
                            o[i] = roundHalfUp16(r);
                    }
                // Lets go of the tile before the next round, which may replace an output tile
                // through shareTile.
                out.release();
            }
            if (stopRequested(progress))
                return false;
            // Shared and computed tiles both count, matching the tilesX * tilesY steps announced
            // above.
            stepOnce(progress);
        }
    return true;
}

// The template is defined in this source file, so callers elsewhere can link only against the
// sample types instantiated here.
template bool makeRadiusMix<std::uint8_t>(const PixelPlane&, int, const PixelPlane&, const DataChannel&,
                                          const DataChannel&, const DataChannel&, DataChannel&, int, int,
                                          ProgressData*, bool);
template bool makeRadiusMix<std::uint16_t>(const PixelPlane&, int, const PixelPlane&, const DataChannel&,
                                           const DataChannel&, const DataChannel&, DataChannel&, int, int,
                                           ProgressData*, bool);
template bool makeRadiusMix<float>(const PixelPlane&, int, const PixelPlane&, const DataChannel&, const DataChannel&,
                                   const DataChannel&, DataChannel&, int, int, ProgressData*, bool);

} // namespace Ilvex::ns_RefineEdge
