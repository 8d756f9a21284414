// The matting affinities of one pyramid level and the relaxation sweep that
// solves the free pixels' alpha from them.
//
// Every free pixel gets weights towards the pixels that share at least one
// colour-statistics window with it; the alpha of a free pixel is then driven
// towards the weighted mean of its neighbours by over-relaxed Gauss-Seidel
// sweeps. The accumulation and the sweeps take the tiles one after another:
// the accumulation writes into the margins of neighbouring tiles, and a
// sweep reads what earlier tiles wrote in the same sweep. The normalisation
// runs on the pool.

#include "filter/mask/Step2.h"
#include "filter/mask/Step2Pyramid.h"
#include "filter/mask/TileJob.h"

#include "datastorage/base/channel/ChannelOps.h"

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

// Adds the contributions of every window centred in area to the weights of
// the region's free pixels. lab holds three interleaved floats per region
// pixel. True when at least one window had a free pixel.
bool accumulateWindows(const IRect& area, const IRect& region, const ISize& size, const float* lab,
                       const std::uint8_t* freeMap, float* weights, const RunValues& rv)
{
    const int r = rv.window_size / 2, R = rv.new_window_size / 2, side = rv.new_window_size;
    const int kol = rv.kol_weights, rw = region.width();
    auto at = [&](int x, int y) { return (y - region.top) * rw + (x - region.left); };
    bool any = false;
    for (int ky = area.top; ky < area.bottom; ++ky)
        for (int kx = area.left; kx < area.right; ++kx) {
            const int x0 = std::max(kx - r, 0), x1 = std::min(kx + r, size.width - 1);
            const int y0 = std::max(ky - r, 0), y1 = std::min(ky + r, size.height - 1);
            bool free = false;
            for (int y = y0; y <= y1 && !free; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (freeMap[at(x, y)]) {
                        free = true;
                        break;
                    }
            if (!free)
                continue;
            any = true;
            const int n = (x1 - x0 + 1) * (y1 - y0 + 1);
            double mu[3] = {0.0, 0.0, 0.0};
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    for (int c = 0; c < 3; ++c)
                        mu[c] += lab[3 * at(x, y) + c];
            for (double& m : mu)
                m /= n;
            double sigma[3][3] = {};
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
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
            double m[3][3];
            invertOrIdentity(sigma, m);
            const float fn = float(n);
            for (int iy = y0; iy <= y1; ++iy)
                for (int ix = x0; ix <= x1; ++ix) {
                    const int i = at(ix, iy);
                    if (!freeMap[i])
                        continue;
                    const float* pi = lab + 3 * i;
                    const double d[3] = {pi[0] - mu[0], pi[1] - mu[1], pi[2] - mu[2]};
                    double v[3];
                    for (int a = 0; a < 3; ++a)
                        v[a] = m[a][0] * d[0] + m[a][1] * d[1] + m[a][2] * d[2];
                    float* wi = weights + std::size_t(i) * kol;
                    for (int jy = y0; jy <= y1; ++jy)
                        for (int jx = x0; jx <= x1; ++jx) {
                            if (jx == ix && jy == iy)
                                continue;
                            const float* pj = lab + 3 * at(jx, jy);
                            const double dot =
                                (pj[0] - mu[0]) * v[0] + (pj[1] - mu[1]) * v[1] + (pj[2] - mu[2]) * v[2];
                            wi[slotOf(jx - ix, jy - iy, R, side)] += float(1.0 + dot) / fn;
                        }
                }
        }
    return any;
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

    // Accumulation: every window with a free pixel adds to the weights of
    // its free pixels. It stays in tile order: a tile's windows add into the
    // margins of the tiles around it, and the sums of floats depend on the
    // order of their terms.
    std::atomic<bool> stopped{false};
    std::vector<float> labBuf, plain, weightBuf;
    std::vector<std::uint8_t> freeBuf;
    MaskJobs::forEachTile(plane.rect(), size, nullptr, [&](const IPoint&, const IRect& area) {
        if (stopped.load(std::memory_order_relaxed))
            return;
        const IRect region = grown(area, r, size);
        if (!uniformZero(freeMap, region)) {
            const int rw = region.width(), rh = region.height();
            const std::size_t count = std::size_t(rw) * rh;
            labBuf.resize(3 * count);
            plain.resize(count);
            for (int c = 0; c < 3; ++c) {
                DataStorage::getData(*lab[c], region, plain.data(), unsigned(rw * sizeof(float)));
                for (std::size_t i = 0; i < count; ++i)
                    labBuf[3 * i + c] = plain[i];
            }
            freeBuf.resize(count);
            DataStorage::getData(freeMap, region, freeBuf.data(), unsigned(rw));
            weightBuf.resize(count * kol);
            const unsigned stride = unsigned(rw * kol * sizeof(float));
            DataStorage::getData(weights, region, weightBuf.data(), stride);
            if (accumulateWindows(area, region, size, labBuf.data(), freeBuf.data(), weightBuf.data(), rv))
                DataStorage::setData(weights, region, weightBuf.data(), stride);
        }
        stopped = Progress(10);
    });
    if (stopped.load())
        return false;

    // Normalisation: the weights of every free pixel sum to 1. Each pixel
    // alone, so the tiles run on the pool; the progress takes the same
    // step per tile as before.
    const float even = 1.0f / float(kol);
    std::mutex stepping;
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

bool TileRelaxAlpha(DataChannel& alpha, const DataChannel& weights, const DataChannel& freeMap)
{
    const RunValues& rv = runValues();
    const ISize size = alpha.size();
    const int R = rv.new_window_size / 2, side = rv.new_window_size, kol = rv.kol_weights;
    if (freeMap.size() != size || weights.size() != size || weights.elementSize() != 4 * kol)
        return !Progress(0);
    bool stopped = false;
    std::vector<float> buf;
    DataChannel::TileReadOnly freeTile(freeMap);
    DataChannel::TileReadOnly weightTile(weights);
    const IRect whole(0, 0, size.width, size.height);
    MaskJobs::forEachTile(whole, size, nullptr, [&](const IPoint& pos, const IRect& area) {
        if (stopped)
            return;
        if (!uniformZero(freeMap, area)) {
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
        stopped = Progress(1);
    });
    return !stopped;
}

} // namespace Ilvex::Step2
