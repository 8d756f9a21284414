// The matting affinities of one pyramid level and the relaxation sweep that
// solves the free pixels' alpha from them.
//
// Every free pixel gets weights towards the pixels that share at least one
// colour-statistics window with it; the alpha of a free pixel is then driven
// towards the weighted mean of its neighbours by over-relaxed Gauss-Seidel
// sweeps. Every free pixel gathers its weights from the windows around it
// in a fixed order, so the accumulation runs on the pool, as does the
// normalisation. A sweep reads what earlier tiles wrote in the same sweep:
// its tiles run on the pool in waves of tiles that do not meet.

#include "filter/mask/Step2.h"
#include "filter/mask/Step2Pyramid.h"
#include "filter/mask/TileJob.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/JobsPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Ilvex::Step2 {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::TileSize;

namespace {

// Weight sums at or below this (or not finite) cannot be divided by without
// blowing the weights up; such a pixel averages its neighbourhood evenly.
constexpr float kSmallestWeightSum = 1e-6f;

IRect grown(const IRect& r, int by, const ISize& size)
{
    return IRect(r.left - by, r.top - by, r.right + by, r.bottom + by).clippedTo(size.width, size.height);
}

bool uniformZero(const DataChannel& freeMap, const IRect& rect)
{
    std::uint8_t v = 1;
    return freeMap.isUniform(rect, &v) && v == 0;
}

// The weight slot of offset (dx, dy) in a neighbourhood of side `side`
// (centre left out).
inline int slotOf(int dx, int dy, int half, int side)
{
    const int s = (dy + half) * side + (dx + half);
    const int c = half * (side + 1);
    return s < c ? s : s - 1;
}

// The 3 x 3 inverse by cofactors, or the identity for a (nearly) singular
// matrix.
void invertOrIdentity(const double s[3][3], double m[3][3])
{
    const double c00 = s[1][1] * s[2][2] - s[1][2] * s[2][1];
    const double c01 = s[1][2] * s[2][0] - s[1][0] * s[2][2];
    const double c02 = s[1][0] * s[2][1] - s[1][1] * s[2][0];
    const double det = s[0][0] * c00 + s[0][1] * c01 + s[0][2] * c02;
    if (!(std::fabs(det) >= 1e-20)) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = i == j ? 1.0 : 0.0;
        return;
    }
    m[0][0] = c00 / det;
    m[1][0] = c01 / det;
    m[2][0] = c02 / det;
    m[0][1] = (s[0][2] * s[2][1] - s[0][1] * s[2][2]) / det;
    m[1][1] = (s[0][0] * s[2][2] - s[0][2] * s[2][0]) / det;
    m[2][1] = (s[0][1] * s[2][0] - s[0][0] * s[2][1]) / det;
    m[0][2] = (s[0][1] * s[1][2] - s[0][2] * s[1][1]) / det;
    m[1][2] = (s[0][2] * s[1][0] - s[0][0] * s[1][2]) / det;
    m[2][2] = (s[0][0] * s[1][1] - s[0][1] * s[1][0]) / det;
}

// The colour statistics of the window around a centre: its pixel count,
// mean and the inverse of its regularised covariance. lab holds three
// interleaved floats per pixel of region, which holds the window.
struct Window
{
    int x0, x1, y0, y1;
    float fn;
    double mu[3];
    double m[3][3];
};

Window windowAt(int kx, int ky, const IRect& region, const ISize& size, const float* lab, const RunValues& rv)
{
    const int r = rv.window_size / 2, rw = region.width();
    auto at = [&](int x, int y) { return (y - region.top) * rw + (x - region.left); };
    Window w;
    w.x0 = std::max(kx - r, 0), w.x1 = std::min(kx + r, size.width - 1);
    w.y0 = std::max(ky - r, 0), w.y1 = std::min(ky + r, size.height - 1);
    const int n = (w.x1 - w.x0 + 1) * (w.y1 - w.y0 + 1);
    double* mu = w.mu;
    mu[0] = mu[1] = mu[2] = 0.0;
    for (int y = w.y0; y <= w.y1; ++y)
        for (int x = w.x0; x <= w.x1; ++x)
            for (int c = 0; c < 3; ++c)
                mu[c] += lab[3 * at(x, y) + c];
    for (int c = 0; c < 3; ++c)
        mu[c] /= n;
    double sigma[3][3] = {};
    for (int y = w.y0; y <= w.y1; ++y)
        for (int x = w.x0; x <= w.x1; ++x) {
            const float* p = lab + 3 * at(x, y);
            const double d[3] = {p[0] - mu[0], p[1] - mu[1], p[2] - mu[2]};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    sigma[i][j] += d[i] * d[j];
        }
    const double reg = double(rv.epsilon2 / float(n));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            sigma[i][j] /= n;
        sigma[i][i] += reg;
    }
    invertOrIdentity(sigma, w.m);
    w.fn = float(n);
    return w;
}

// The weights of the free pixels of area (a tile's part), gathered from
// every window that holds them. Each window adds, for its free pixel i and
// every other pixel j of it, (1 + (j - mu)^T M (i - mu)) / n to i's weight
// towards j. A pixel's terms are added in the order a walk over the windows
// would add them, the windows' tiles in rows from the top, each from the
// left, the windows of a tile likewise: the sums are the same floats
// whichever thread gathers them. region is area grown by twice the window
// radius (clipped): lab (three interleaved floats) and freeMap hold it.
// windows and known are scratch of one entry per pixel of region. weights
// receives kol floats per pixel of area, in rows of area's width.
void gatherWeights(const IRect& area, const IRect& region, const ISize& size, const float* lab,
                   const std::uint8_t* freeMap, std::vector<Window>& windows, std::vector<std::uint8_t>& known,
                   float* weights, const RunValues& rv)
{
    const int r = rv.window_size / 2, R = rv.new_window_size / 2, side = rv.new_window_size;
    const int kol = rv.kol_weights, rw = region.width();
    auto at = [&](int x, int y) { return (y - region.top) * rw + (x - region.left); };
    windows.resize(std::size_t(rw) * region.height());
    known.assign(windows.size(), 0);
    for (int iy = area.top; iy < area.bottom; ++iy)
        for (int ix = area.left; ix < area.right; ++ix) {
            float* wi = weights + (std::size_t(iy - area.top) * area.width() + (ix - area.left)) * kol;
            std::fill(wi, wi + kol, 0.0f);
            const int i = at(ix, iy);
            if (!freeMap[i])
                continue;
            const float* pi = lab + 3 * i;
            // The centres within r of the pixel, by tile rows, tile columns,
            // then rows and columns inside the tile.
            const int cy0 = std::max(iy - r, 0), cy1 = std::min(iy + r, size.height - 1);
            const int cx0 = std::max(ix - r, 0), cx1 = std::min(ix + r, size.width - 1);
            for (int ty = cy0 / TileSize; ty <= cy1 / TileSize; ++ty)
                for (int tx = cx0 / TileSize; tx <= cx1 / TileSize; ++tx)
                    for (int ky = std::max(cy0, ty * TileSize); ky <= std::min(cy1, ty * TileSize + TileSize - 1);
                         ++ky)
                        for (int kx = std::max(cx0, tx * TileSize);
                             kx <= std::min(cx1, tx * TileSize + TileSize - 1); ++kx) {
                            const int k = at(kx, ky);
                            if (!known[std::size_t(k)]) {
                                windows[std::size_t(k)] = windowAt(kx, ky, region, size, lab, rv);
                                known[std::size_t(k)] = 1;
                            }
                            const Window& w = windows[std::size_t(k)];
                            const double* mu = w.mu;
                            const double d[3] = {pi[0] - mu[0], pi[1] - mu[1], pi[2] - mu[2]};
                            double v[3];
                            for (int a = 0; a < 3; ++a)
                                v[a] = w.m[a][0] * d[0] + w.m[a][1] * d[1] + w.m[a][2] * d[2];
                            for (int jy = w.y0; jy <= w.y1; ++jy)
                                for (int jx = w.x0; jx <= w.x1; ++jx) {
                                    if (jx == ix && jy == iy)
                                        continue;
                                    const float* pj = lab + 3 * at(jx, jy);
                                    const double dot = (pj[0] - mu[0]) * v[0] + (pj[1] - mu[1]) * v[1]
                                                       + (pj[2] - mu[2]) * v[2];
                                    wi[slotOf(jx - ix, jy - iy, R, side)] += float(1.0 + dot) / w.fn;
                                }
                        }
        }
}

} // namespace

bool TileGetAffinityWeights(DataChannel& weights, const PixelPlane& plane, const DataChannel& freeMap)
{
    const RunValues& rv = runValues();
    const ISize size = plane.size();
    const int kol = rv.kol_weights;
    weights = DataChannel(size, DataStorage::ChannelType(4 * kol));
    const DataChannel* lab[3] = {plane.channel(ChannelId_L), plane.channel(ChannelId_A), plane.channel(ChannelId_B)};
    if (!lab[0] || !lab[1] || !lab[2] || freeMap.size() != size)
        return !Progress(0);
    const int r = rv.window_size / 2;

    // Accumulation: every free pixel gathers its weights from the windows
    // that hold it, in an order of their own (see gatherWeights), so the
    // tiles run on the pool.
    std::atomic<bool> stopped{false};
    std::mutex stepping;
    MaskJobs::forEachTileOnPool(plane.rect(), size, nullptr, [&] {
        struct Scratch
        {
            std::vector<float> lab, plain, weights;
            std::vector<std::uint8_t> free, known;
            std::vector<Window> windows;
        };
        auto scratch = std::make_shared<Scratch>();
        return [&, scratch](const IPoint&, const IRect& area) {
            if (stopped.load(std::memory_order_relaxed))
                return;
            if (!uniformZero(freeMap, area)) {
                Scratch& b = *scratch;
                const IRect region = grown(area, 2 * r, size);
                const int rw = region.width(), rh = region.height();
                const std::size_t count = std::size_t(rw) * rh;
                b.lab.resize(3 * count);
                b.plain.resize(count);
                for (int c = 0; c < 3; ++c) {
                    DataStorage::getData(*lab[c], region, b.plain.data(), unsigned(rw * sizeof(float)));
                    for (std::size_t i = 0; i < count; ++i)
                        b.lab[3 * i + c] = b.plain[i];
                }
                b.free.resize(count);
                DataStorage::getData(freeMap, region, b.free.data(), unsigned(rw));
                b.weights.resize(std::size_t(area.width()) * area.height() * kol);
                gatherWeights(area, region, size, b.lab.data(), b.free.data(), b.windows, b.known, b.weights.data(),
                              rv);
                DataStorage::setData(weights, area, b.weights.data(), unsigned(area.width() * kol * sizeof(float)));
            }
            // One thread steps the progress at a time (see forEachTileOnPool).
            const std::lock_guard<std::mutex> lock(stepping);
            if (Progress(10))
                stopped = true;
        };
    });
    if (stopped.load())
        return false;

    // Normalisation: the weights of every free pixel sum to 1. Each pixel
    // alone, so the tiles run on the pool; the progress takes the same
    // step per tile as before.
    const float even = 1.0f / float(kol);
    MaskJobs::forEachTileOnPool(plane.rect(), size, nullptr, [&] {
        struct Chunk
        {
            Chunk(const DataChannel& freeMap, DataChannel& weights) : freeTile(freeMap), weightTile(weights) {}
            DataChannel::TileReadOnly freeTile;
            DataChannel::TileReadWrite weightTile;
        };
        auto chunk = std::make_shared<Chunk>(freeMap, weights);
        return [&, chunk](const IPoint& pos, const IRect& area) {
            if (stopped.load(std::memory_order_relaxed))
                return;
            if (!uniformZero(freeMap, area)) {
                DataChannel::TileReadOnly& freeTile = chunk->freeTile;
                DataChannel::TileReadWrite& weightTile = chunk->weightTile;
                freeTile.switchTo(pos);
                weightTile.switchTo(pos);
                float* block = weightTile.dataAs<float>();
                const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
                for (int y = area.top; y < area.bottom; ++y)
                    for (int x = area.left; x < area.right; ++x) {
                        const int at = (y - y0) * TileSize + (x - x0);
                        if (!freeTile.data()[at])
                            continue;
                        float* w = block + std::size_t(at) * kol;
                        float s = 0.0f;
                        for (int k = 0; k < kol; ++k)
                            s += w[k];
                        if (std::isfinite(s) && s > kSmallestWeightSum)
                            for (int k = 0; k < kol; ++k)
                                w[k] /= s;
                        else
                            std::fill(w, w + kol, even);
                    }
                weightTile.release();
            }
            // One thread steps the progress at a time (see forEachTileOnPool).
            const std::lock_guard<std::mutex> lock(stepping);
            if (Progress(1))
                stopped = true;
        };
    });
    return !stopped.load();
}

namespace {

// One over-relaxed Gauss-Seidel sweep over the free pixels of one tile: each
// takes 1.5 times the weighted mean of its neighbours minus half its value,
// the neighbours read as they stand (those before it in the sweep already
// moved). buf receives the tile's region grown by R; the tile's part is
// written back when a value changed.
struct RelaxTile
{
    DataChannel& alpha;
    const DataChannel& weights;
    const DataChannel& freeMap;
    int R, side, kol;

    void operator()(const IPoint& pos, const IRect& area, std::vector<float>& buf, DataChannel::TileReadOnly& freeTile,
                    DataChannel::TileReadOnly& weightTile) const
    {
        const ISize size = alpha.size();
        if (uniformZero(freeMap, area))
            return;
        const IRect region = grown(area, R, size);
        const int rw = region.width();
        buf.resize(std::size_t(rw) * region.height());
        DataStorage::getData(alpha, region, buf.data(), unsigned(rw * sizeof(float)));
        freeTile.switchTo(pos);
        weightTile.switchTo(pos);
        const float* block = weightTile.dataAs<float>();
        const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
        bool changed = false;
        for (int y = area.top; y < area.bottom; ++y) {
            const int ny0 = std::max(y - R, 0), ny1 = std::min(y + R, size.height - 1);
            for (int x = area.left; x < area.right; ++x) {
                const int at = (y - y0) * TileSize + (x - x0);
                if (!freeTile.data()[at])
                    continue;
                const float* w = block + std::size_t(at) * kol;
                const int nx0 = std::max(x - R, 0), nx1 = std::min(x + R, size.width - 1);
                float sigma = 0.0f;
                for (int ny = ny0; ny <= ny1; ++ny) {
                    const float* row = buf.data() + std::size_t(ny - region.top) * rw - region.left;
                    for (int nx = nx0; nx <= nx1; ++nx)
                        if (nx != x || ny != y)
                            sigma += w[slotOf(nx - x, ny - y, R, side)] * row[nx];
                }
                float& self = buf[std::size_t(y - region.top) * rw + (x - region.left)];
                const float next = 1.5f * sigma - 0.5f * self;
                // An overflow would spread through every later sweep.
                if (std::isfinite(next) && next != self) {
                    self = next;
                    changed = true;
                }
            }
        }
        if (changed) {
            const float* first = buf.data() + std::size_t(area.top - region.top) * rw + (area.left - region.left);
            DataStorage::setData(alpha, area, first, unsigned(rw * sizeof(float)));
        }
    }
};

} // namespace

bool TileRelaxAlpha(DataChannel& alpha, const DataChannel& weights, const DataChannel& freeMap)
{
    const RunValues& rv = runValues();
    const ISize size = alpha.size();
    const int R = rv.new_window_size / 2, side = rv.new_window_size, kol = rv.kol_weights;
    if (freeMap.size() != size || weights.size() != size || weights.elementSize() != 4 * kol)
        return !Progress(0);
    const RelaxTile relax{alpha, weights, freeMap, R, side, kol};
    const IRect whole(0, 0, size.width, size.height);
    // The sweep in tile order (rows from the top, each from the left) reads,
    // around a tile, the new values of the tiles before it and the old ones
    // of the tiles after it; a tile meets only the eight around it. Tile
    // (tx, ty) in wave tx + 2 ty has its left, upper-left, upper and
    // upper-right neighbours in earlier waves and the other four in later
    // ones (R is 2: the weights channel holds at most 255 bytes a pixel, 24
    // floats for the one window size it can take), and the tiles of one wave
    // do not meet: the waves one after
    // another, the tiles of a wave on the pool, give the sequential sweep's
    // values bit for bit on any number of threads.
    const int tilesX = (size.width + TileSize - 1) / TileSize, tilesY = (size.height + TileSize - 1) / TileSize;
    std::atomic<bool> stopped{false};
    std::mutex stepping;
    // Waking the pool costs more than a tile without free pixels (most of a
    // narrow band's tiles) or a lone tile: those run on this thread, and
    // the pool takes the waves with two tiles to relax or more.
    std::vector<IPoint> wave;
    std::vector<float> buf;
    DataChannel::TileReadOnly freeTile(freeMap);
    DataChannel::TileReadOnly weightTile(weights);
    const auto tileArea = [&whole](const IPoint& pos) {
        return IRect(pos.x * TileSize, pos.y * TileSize, (pos.x + 1) * TileSize, (pos.y + 1) * TileSize)
            .intersected(whole);
    };
    for (int t = 0; t <= tilesX - 1 + 2 * (tilesY - 1) && !stopped.load(); ++t) {
        wave.clear();
        int fixed = 0;
        for (int ty = std::max(0, (t - tilesX + 2) / 2); ty < tilesY && 2 * ty <= t; ++ty)
            if (t - 2 * ty < tilesX) {
                const IPoint pos(t - 2 * ty, ty);
                if (uniformZero(freeMap, tileArea(pos)))
                    ++fixed;
                else
                    wave.push_back(pos);
            }
        if (fixed > 0 && Progress(fixed))
            stopped = true;
        if (wave.size() == 1 && !stopped.load()) {
            relax(wave[0], tileArea(wave[0]), buf, freeTile, weightTile);
            if (Progress(1))
                stopped = true;
            continue;
        }
        if (wave.empty() || stopped.load())
            continue;
        MT::parallelFor(0, unsigned(wave.size()), [&](unsigned first, unsigned last) {
            std::vector<float> chunkBuf;
            DataChannel::TileReadOnly chunkFree(freeMap);
            DataChannel::TileReadOnly chunkWeights(weights);
            for (unsigned i = first; i < last; ++i) {
                relax(wave[i], tileArea(wave[i]), chunkBuf, chunkFree, chunkWeights);
                // One thread steps the progress at a time.
                const std::lock_guard<std::mutex> lock(stepping);
                if (Progress(1))
                    stopped = true;
            }
        });
    }
    return !stopped.load();
}

} // namespace Ilvex::Step2
