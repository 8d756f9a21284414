// The two-level alpha pyramid of the second step: the full-size level and,
// for images large enough, a level of half the size. The coarse level is
// solved first from a starting alpha estimated on it; its alpha, carried up
// into the free pixels of the full-size level, starts the sweeps there.

#include "filter/mask/Step2.h"
#include "filter/Logging.h"
#include "filter/mask/Step2Pyramid.h"
#include "filter/mask/TileJob.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/JobsPool.h"
#include "datastorage/base/jobs/Progress.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Ilvex::Step2 {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::TileSize;

namespace {

constexpr int kSweeps = 20;
constexpr int kHalfTile = TileSize / 2;

bool cancelled()
{
    return DataStorage::isCancelled(CurrentProgress());
}

ISize halved(const ISize& size)
{
    return ISize(size.width / 2, size.height / 2);
}

// Reads the elements of one source tile and the pixels just right of and
// below it: a destination pixel centred on an odd source column or row
// reaches at most one pixel into the right, lower or diagonal tile.
class ReductionSource
{
public:
    explicit ReductionSource(const DataChannel& channel) : tiles_(channel), diagonal_(channel) {}

    void switchTo(const IPoint& pos)
    {
        tiles_.switchTo(pos);
        pos_ = pos;
        diagonalOpen_ = false;
    }

    // (x, y) inside the image, at most one past the tile's right or lower edge.
    template <typename T>
    T at(int x, int y)
    {
        const int lx = x - pos_.x * TileSize, ly = y - pos_.y * TileSize;
        if (lx < TileSize && ly < TileSize)
            return tiles_.centre.dataAs<T>()[ly * TileSize + lx];
        if (ly < TileSize)
            return tiles_.right.dataAs<T>()[ly * TileSize];
        if (lx < TileSize)
            return tiles_.below.dataAs<T>()[lx];
        if (!diagonalOpen_) {
            diagonal_.switchTo(IPoint(pos_.x + 1, pos_.y + 1));
            diagonalOpen_ = true;
        }
        return diagonal_.dataAs<T>()[0];
    }

private:
    DataStorage::TileNeighbours tiles_;
    DataChannel::TileReadOnly diagonal_;
    IPoint pos_{-1, -1};
    bool diagonalOpen_ = false;
};

// Binomial weight of the neighbour at (dx, dy) in -1..1, in sixteenths.
constexpr int kBinomial[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};

// The shared walk of the reductions: source tile (tx, ty) fills the
// quadrant (tx mod 2, ty mod 2) of destination tile (tx / 2, ty / 2).
// makeReducer() gives the reducer of one pool chunk, with cursors of its
// own: prepare(pos) readies source tile pos, value(x, y, inside) gives
// destination pixel (x, y), where inside(sx, sy) tells whether a source
// neighbour lies in the image, and skip(area) may spare a source tile whose
// destination stays zero (or that it fills itself). Every destination pixel
// comes from the source alone, so the destination tiles run on the pool,
// each taking its source tiles in the order a walk over the source would;
// the progress steps once per source tile, one thread at a time, and a
// cancel stops every chunk after its current source tile.
template <typename T, typename MakeReducer>
bool reduceByTwo(DataChannel& dst, const ISize& srcSize, MakeReducer makeReducer)
{
    const ISize size = halved(srcSize);
    const IRect whole(0, 0, srcSize.width, srcSize.height);
    if (whole.isEmpty())
        return !cancelled();
    const int srcColumns = (srcSize.width + TileSize - 1) / TileSize;
    const int srcRows = (srcSize.height + TileSize - 1) / TileSize;
    const unsigned columns = unsigned((srcColumns + 1) / 2);
    const unsigned count = columns * unsigned((srcRows + 1) / 2);
    DataStorage::ProgressData* progress = CurrentProgress();
    const auto inside = [&](int sx, int sy) { return sx < srcSize.width && sy < srcSize.height; };
    std::atomic<bool> stop{false};
    std::atomic<unsigned> next{0};
    std::mutex stepping;
    // The destination tiles the jobs will write are made the channel's own
    // here first, so their memory comes from this thread as it did when the
    // walk ran here (a pool thread's allocations stay with that thread's
    // heap); writes() is skip's test without its effect.
    {
        auto reducer = makeReducer();
        DataChannel::TileReadWrite own(dst);
        for (unsigned n = 0; n < count; ++n) {
            const IPoint dpos(int(n % columns), int(n / columns));
            bool written = false;
            for (int q = 0; q < 4 && !written; ++q) {
                const IPoint pos(2 * dpos.x + q % 2, 2 * dpos.y + q / 2);
                if (pos.x >= srcColumns || pos.y >= srcRows)
                    continue;
                const IRect area =
                    IRect(pos.x * TileSize, pos.y * TileSize, (pos.x + 1) * TileSize, (pos.y + 1) * TileSize)
                        .intersected(whole);
                written = area.left / 2 < std::min(area.right / 2, size.width)
                          && area.top / 2 < std::min(area.bottom / 2, size.height) && reducer.writes(area);
            }
            if (written) {
                own.switchTo(dpos);
                own.release();
            }
        }
    }
    const unsigned chunks = std::max(1u, std::min(count, MT::hardwareThreads()));
    MT::parallelFor(0, chunks, [&](unsigned first, unsigned last) {
        for (unsigned chunk = first; chunk < last; ++chunk) {
            auto reducer = makeReducer();
            DataChannel::TileReadWrite out(dst);
            for (unsigned n; !stop.load(std::memory_order_relaxed)
                             && (n = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
                const IPoint dpos(int(n % columns), int(n / columns));
                for (int qy = 0; qy < 2; ++qy)
                    for (int qx = 0; qx < 2; ++qx) {
                        const IPoint pos(2 * dpos.x + qx, 2 * dpos.y + qy);
                        if (pos.x >= srcColumns || pos.y >= srcRows || stop.load(std::memory_order_relaxed))
                            continue;
                        const IRect area = IRect(pos.x * TileSize, pos.y * TileSize, (pos.x + 1) * TileSize,
                                                 (pos.y + 1) * TileSize)
                                               .intersected(whole);
                        const int x0 = area.left / 2, x1 = std::min(area.right / 2, size.width);
                        const int y0 = area.top / 2, y1 = std::min(area.bottom / 2, size.height);
                        if (x0 < x1 && y0 < y1 && !reducer.skip(area)) {
                            reducer.prepare(pos);
                            out.switchTo(dpos);
                            T* block = out.template dataAs<T>();
                            for (int y = y0; y < y1; ++y) {
                                T* row = block + (y - dpos.y * TileSize) * TileSize - dpos.x * TileSize;
                                for (int x = x0; x < x1; ++x)
                                    row[x] = reducer.value(x, y, inside);
                            }
                            out.release();
                        }
                        if (progress) {
                            const std::lock_guard<std::mutex> lock(stepping);
                            progress->step();
                            if (DataStorage::isCancelled(progress))
                                stop.store(true, std::memory_order_relaxed);
                        }
                    }
            }
        }
    });
    return !stop.load() && !cancelled();
}

// A reducer from three callables over the chunk's own state.
// skip(area, act) answers whether the source tile is spared; only with act
// does it write what it spares.
template <typename State, typename Prepare, typename Value, typename Skip>
struct Reducer
{
    std::shared_ptr<State> state;
    Prepare prepareFn;
    Value valueFn;
    Skip skipFn;
    void prepare(const IPoint& pos) { prepareFn(*state, pos); }
    template <typename Inside>
    auto value(int x, int y, Inside inside)
    {
        return valueFn(*state, x, y, inside);
    }
    bool skip(const IRect& area) { return skipFn(area, true); }
    bool writes(const IRect& area) { return !skipFn(area, false); }
};

template <typename State, typename Prepare, typename Value, typename Skip>
Reducer<State, Prepare, Value, Skip> makeReducer(std::shared_ptr<State> state, Prepare prepare, Value value,
                                                 Skip skip)
{
    return {std::move(state), prepare, value, skip};
}

} // namespace

bool TileReduceFreeMap(DataChannel& dst, const DataChannel& freeMap)
{
    const ISize srcSize = freeMap.size();
    dst = DataChannel(halved(srcSize), freeMap.type());
    if (freeMap.type() != DataStorage::ChannelType_UInt8)
        return !cancelled();
    return reduceByTwo<std::uint8_t>(dst, srcSize, [&] {
        return makeReducer(
            std::make_shared<ReductionSource>(freeMap), [](ReductionSource& src, const IPoint& pos) { src.switchTo(pos); },
            [](ReductionSource& src, int x, int y, auto inside) {
                std::uint8_t v = 0xff;
                for (int sy = 2 * y; sy <= 2 * y + 2; ++sy)
                    for (int sx = 2 * x; sx <= 2 * x + 2; ++sx)
                        if (inside(sx, sy))
                            v &= src.at<std::uint8_t>(sx, sy);
                return v;
            },
            [&](const IRect& area, bool) {
                // A fixed source tile (with its right and lower neighbours)
                // leaves its quadrant zero.
                const IRect reach(area.left, area.top, area.right + 1, area.bottom + 1);
                std::uint8_t v = 1;
                return freeMap.isUniform(reach, &v) && v == 0;
            });
    });
}

bool TileReduceAlpha(DataChannel& dst, const DataChannel& alpha, const DataChannel& freeMap)
{
    const ISize srcSize = alpha.size();
    dst = DataChannel(halved(srcSize), alpha.type());
    if (alpha.type() != DataStorage::ChannelType_Float || freeMap.type() != DataStorage::ChannelType_UInt8
        || freeMap.size() != srcSize)
        return !cancelled();
    struct Sources
    {
        Sources(const DataChannel& alpha, const DataChannel& freeMap) : values(alpha), free(freeMap) {}
        ReductionSource values, free;
    };
    return reduceByTwo<float>(dst, srcSize, [&] {
        return makeReducer(
            std::make_shared<Sources>(alpha, freeMap),
            [](Sources& s, const IPoint& pos) {
                s.values.switchTo(pos);
                s.free.switchTo(pos);
            },
            [](Sources& s, int x, int y, auto inside) {
                // Fixed pixels carry the known alpha: a coarse pixel next to
                // them takes their mean alone.
                float fixedSum = 0.0f, fixedWeight = 0.0f, freeSum = 0.0f, freeWeight = 0.0f;
                for (int dy = 0; dy < 3; ++dy)
                    for (int dx = 0; dx < 3; ++dx) {
                        const int sx = 2 * x + dx, sy = 2 * y + dy;
                        if (!inside(sx, sy))
                            continue;
                        const float w = float(kBinomial[dy][dx]) * 0.0625f;
                        const float a = s.values.at<float>(sx, sy);
                        if (s.free.at<std::uint8_t>(sx, sy)) {
                            freeSum += w * a;
                            freeWeight += w;
                        } else {
                            fixedSum += w * a;
                            fixedWeight += w;
                        }
                    }
                return fixedWeight > 0.0f ? fixedSum / fixedWeight : freeSum / freeWeight;
            },
            [](const IRect&, bool) { return false; });
    });
}

bool TileReducePlaneChannel(DataChannel& dst, const DataChannel& src)
{
    const ISize srcSize = src.size();
    dst = DataChannel(halved(srcSize), src.type());
    if (src.type() != DataStorage::ChannelType_Float)
        return !cancelled();
    const auto mean = [](float c, float up, float left, float right, float down, float d0, float d1, float d2,
                         float d3) {
        return (4.0f * c + 2.0f * (up + left + right + down) + (d0 + d1 + d2 + d3)) * 0.0625f;
    };
    return reduceByTwo<float>(dst, srcSize, [&] {
        return makeReducer(
            std::make_shared<ReductionSource>(src), [](ReductionSource& in, const IPoint& pos) { in.switchTo(pos); },
            [mean](ReductionSource& in, int x, int y, auto inside) {
                const int cx = 2 * x + 1, cy = 2 * y + 1;
                const float c = in.at<float>(cx, cy);
                // Neighbours past the right or lower edge count as the centre.
                auto get = [&](int sx, int sy) { return inside(sx, sy) ? in.at<float>(sx, sy) : c; };
                return mean(c, get(cx, cy - 1), get(cx - 1, cy), get(cx + 1, cy), get(cx, cy + 1),
                            get(cx - 1, cy - 1), get(cx + 1, cy - 1), get(cx - 1, cy + 1), get(cx + 1, cy + 1));
            },
            [&](const IRect& area, bool act) {
                // A flat area reduces to the mean of one value; write it whole
                // (only this chunk writes the destination tile).
                const IRect reach(area.left, area.top, area.right + 1, area.bottom + 1);
                float v = 0.0f;
                if (!src.isUniform(reach, &v))
                    return false;
                if (!act)
                    return true;
                const float r = mean(v, v, v, v, v, v, v, v, v);
                if (r != 0.0f) {
                    const IRect quadrant(area.left / 2, area.top / 2, area.right / 2, area.bottom / 2);
                    DataStorage::fillRect(dst, quadrant, &r);
                }
                return true;
            });
    });
}

bool TileExpandAlpha(DataChannel& fineAlpha, const DataChannel& fineFreeMap, const DataChannel& coarseAlpha)
{
    const ISize size = fineAlpha.size();
    const ISize coarse = coarseAlpha.size();
    if (fineFreeMap.size() != size || fineAlpha.type() != DataStorage::ChannelType_Float
        || coarseAlpha.type() != DataStorage::ChannelType_Float)
        return !cancelled();
    // Each fine pixel from the coarse level alone: the tiles run on the pool.
    const IRect whole(0, 0, size.width, size.height);
    return MaskJobs::forEachTileOnPool(whole, size, CurrentProgress(), [&] {
        struct Chunk
        {
            Chunk(const DataChannel& freeMap, DataChannel& alpha) : freeTile(freeMap), out(alpha) {}
            DataChannel::TileReadOnly freeTile;
            DataChannel::TileReadWrite out;
            std::vector<float> buf;
        };
        auto chunk = std::make_shared<Chunk>(fineFreeMap, fineAlpha);
        return [&, chunk](const IPoint& pos, const IRect& area) {
            DataChannel::TileReadOnly& freeTile = chunk->freeTile;
            DataChannel::TileReadWrite& out = chunk->out;
            std::vector<float>& buf = chunk->buf;
            std::uint8_t uniform = 0;
            const bool flat = fineFreeMap.isUniform(area, &uniform);
            if (flat && uniform == 0)
                return;
            // The coarse pixels around the tile, clipped to the coarse level.
            const IRect region =
                IRect(area.left / 2 - 1, area.top / 2 - 1, (area.right - 1) / 2 + 1, (area.bottom - 1) / 2 + 1)
                    .clippedTo(coarse.width, coarse.height);
            if (region.isEmpty())
                return; // nothing to interpolate from: the free pixels keep their values
            const int rw = region.width();
            buf.resize(std::size_t(rw) * region.height());
            DataStorage::getData(coarseAlpha, region, buf.data(), unsigned(rw * sizeof(float)));
            auto has = [&](int cx, int cy) {
                return cx >= region.left && cx < region.right && cy >= region.top && cy < region.bottom;
            };
            auto a = [&](int cx, int cy) { return buf[std::size_t(cy - region.top) * rw + (cx - region.left)]; };
            if (!flat)
                freeTile.switchTo(pos);
            out.switchTo(pos);
            float* block = out.dataAs<float>();
            const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x) {
                    const int at = (y - y0) * TileSize + (x - x0);
                    if (!flat && !freeTile.data()[at])
                        continue;
                    const int cx = x / 2, cy = y / 2;
                    // The coarse pixels around (x, y): the same column or row when
                    // x or y is odd, the one before it as well when even.
                    const int xs[2] = {cx, cx - 1}, ys[2] = {cy, cy - 1};
                    const int nx = (x & 1) ? 1 : 2, ny = (y & 1) ? 1 : 2;
                    float sum = 0.0f;
                    int count = 0;
                    for (int j = 0; j < ny; ++j)
                        for (int i = 0; i < nx; ++i)
                            if (has(xs[i], ys[j])) {
                                sum += a(xs[i], ys[j]);
                                ++count;
                            }
                    if (count == 1)
                        block[at] = sum;
                    else if (count == 2)
                        block[at] = sum * 0.5f;
                    else if (count == 4)
                        block[at] = sum * 0.25f;
                }
            out.release();
        };
    });
}

int PyramidProgressSteps(const ISize& size)
{
    const int levels = PyramidLevels(size);
    int steps = 0;
    for (int i = 0; i < levels; ++i)
        steps += (11 + kSweeps) * MaskJobs::tileCount(size.width >> i, size.height >> i);
    if (levels == 2)
        steps += 6 * MaskJobs::tileCount(size.width, size.height);
    return steps;
}

void TileBuildPyramidAndGetAlpha(const PixelPlane& lab, DataChannel& freeMap, DataChannel& alpha)
{
    const int levels = PyramidLevels(lab.size());
    DataChannel weights[2], freeMaps[2], alphas[2];
    PixelPlane coarsePlane;
    freeMaps[0].swap(freeMap);
    alphas[0].swap(alpha);

    TileGetAffinityWeights(weights[0], lab, freeMaps[0]);
    if (cancelled())
        return;
    if (levels == 2) {
        TileReduceFreeMap(freeMaps[1], freeMaps[0]);
        if (cancelled())
            return;
        TileReduceAlpha(alphas[1], alphas[0], freeMaps[0]);
        if (cancelled())
            return;
        const std::uint32_t mask = lab.channelMask() & ~channelBit(ChannelId_Alpha);
        coarsePlane = PixelPlane(mask, DataStorage::ChannelType_Float, halved(lab.size()));
        for (int id = 0; id < PixelPlane::MaxChannels; ++id)
            if (mask & channelBit(id)) {
                coarsePlane.setChannelType(ChannelId(id), lab.channelType(ChannelId(id)));
                TileReducePlaneChannel(*coarsePlane.channelForOverwrite(ChannelId(id)), *lab.channel(ChannelId(id)));
                if (cancelled())
                    return;
            }
        TileGetAffinityWeights(weights[1], coarsePlane, freeMaps[1]);
        if (cancelled())
            return;
    }
    qCDebug(lcFilter, "Step2: TileBuildPyramidAndGetAlpha(): pyramids ready\n");

    const int top = levels - 1;
    TileGetEstimationsForForeAndBackground(top == 0 ? lab : coarsePlane, freeMaps[top], alphas[top]);
    coarsePlane = PixelPlane();
    if (cancelled())
        return;

    for (int n = top; n >= 0; --n) {
        for (int sweep = 0; sweep < kSweeps; ++sweep) {
            TileRelaxAlpha(alphas[n], weights[n], freeMaps[n]);
            if (cancelled())
                return;
        }
        const IRect rect(0, 0, alphas[n].width(), alphas[n].height());
        TileClampAlpha(rect, alphas[n], 1.0f, nullptr);
        weights[n] = DataChannel();
        if (n == 0) {
            freeMap.swap(freeMaps[0]);
            alpha.swap(alphas[0]);
            return;
        }
        TileExpandAlpha(alphas[0], freeMaps[0], alphas[n]);
        if (cancelled())
            return;
        alphas[n] = DataChannel();
        freeMaps[n] = DataChannel();
    }
}

} // namespace Ilvex::Step2
