#include "document/transform/TransformKernels.h"

#include "document/transform/BoxReduce.h"
#include "document/transform/MatrixInverse.h"
#include "document/transform/SampleMeans.h"
#include "document/transform/TransformBounds.h"
#include "document/transform/TransformRows.h"
#include "document/transform/TransformPositions.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/base/SimdLevel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/base/Transform2D.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Ilvex::Document {

namespace {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::TileMask;
using DataStorage::TileShift;
using DataStorage::TileSize;

constexpr double kEps = double(1e-6f);
constexpr std::uint32_t kAlphaBit = 1u << ChannelId_Alpha;

template <class T>
constexpr DataStorage::ChannelType typeOf()
{
    return DataStorage::channelTypeOf<T>();
}

template <class T>
constexpr T opaqueOf()
{
    return SampleMeans::opaque<T>();
}
using SampleMeans::alphaScale;
using SampleMeans::storeMean;

bool isFinite(const DPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Rounded half away from zero and clamped to the sample range (floats to
// 0..1, NaN to 0).
template <class T>
T storeClamped(float v)
{
    if constexpr (std::is_same_v<T, float>)
        return v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f);
    else {
        const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
        if (!(r >= 1.0f))
            return T(0);
        if (r >= float(opaqueOf<T>()))
            return opaqueOf<T>();
        return T(int(r));
    }
}

// Progress in pixels; layers beyond the int range count in coarser steps so
// that the total stays in range.
class PixelSteps {
public:
    PixelSteps(DataStorage::ProgressData* p, std::int64_t pixels) : p_(p)
    {
        if (!p_)
            return;
        divisor_ = std::max<std::int64_t>(1, (pixels + INT_MAX - 1) / INT_MAX);
        p_->setTotal(int(pixels / divisor_));
    }
    void add(std::int64_t pixels)
    {
        if (!p_)
            return;
        done_ += pixels;
        const std::int64_t now = done_ / divisor_;
        if (now > reported_) {
            p_->step(int(now - reported_));
            reported_ = now;
        }
    }

private:
    DataStorage::ProgressData* p_;
    std::int64_t divisor_ = 1;
    std::int64_t done_ = 0;
    std::int64_t reported_ = 0;
};

// What a tile hands the variant's pixel work.
struct TileJob {
    IRect tr;       // destination pixels of the tile
    int tileNum;    // destination tile number
    IRect read;     // the read rectangle, clipped to the source
    bool blend;     // blend mode (else opaque mode)
    bool fallback;  // the tile's bounds came through TransformBounds
};

// Per-call state every variant shares.
template <class T>
struct Frame {
    const PixelPlane& src;
    int W = 0, H = 0;
    std::uint32_t setMask = 0; // the colour channels' ids
    std::vector<const DataChannel*> srcCh;
    std::vector<DataChannel*> dstCh;
    const DataChannel* srcAlpha = nullptr;
    DataChannel* dstAlpha = nullptr;
    bool alphaMatters = false;
    std::vector<T> fill;
    QTransform m, inv;
    bool affine = false; // |m13| and |m23| within eps of 0
    std::vector<std::unique_ptr<DataChannel::TileReadWrite>> out;
    std::unique_ptr<DataChannel::TileReadWrite> outAlpha;

    explicit Frame(const PixelPlane& s) : src(s) {}

    int n() const { return int(srcCh.size()); }

    // Positions the write cursors on the tile; the first written sample of
    // channel c is then outPtr(c). With a non-empty written area (tile
    // coordinates) that the caller sets in full, a tile shared with the
    // pre-fill is copied only outside it: copying the pre-fill there would
    // pass those lines through the cache once more before the samples land.
    void openTile(const TileJob& job, bool withAlpha, const IRect& written = IRect())
    {
        const auto open = [&](DataChannel::TileReadWrite& o) {
            if (written.isEmpty())
                o.switchTo(job.tileNum);
            else
                o.switchToOverwrite(job.tileNum, written);
        };
        for (auto& o : out)
            open(*o);
        if (withAlpha && outAlpha)
            open(*outAlpha);
    }
    void closeTile()
    {
        for (auto& o : out)
            o->release();
        if (outAlpha)
            outAlpha->release();
    }
    // openTile, then outs[c] at channel c's first written sample; returns
    // the alpha's, or null without alpha writing.
    T* openOutputs(const TileJob& job, bool writeAlpha, std::vector<T*>& outs, const IRect& written = IRect())
    {
        openTile(job, writeAlpha, written);
        outs.resize(out.size());
        for (size_t c = 0; c < out.size(); ++c)
            outs[c] = outPtr(int(c), job.tr);
        return writeAlpha && outAlpha ? alphaPtr(job.tr) : nullptr;
    }
    static int firstOffset(const IRect& tr) { return (tr.left & TileMask) + ((tr.top & TileMask) << TileShift); }
    T* outPtr(int c, const IRect& tr) const { return out[c]->template dataAs<T>() + firstOffset(tr); }
    T* alphaPtr(const IRect& tr) const { return outAlpha->template dataAs<T>() + firstOffset(tr); }

    // Whether the fast paths may index the read buffer without tests: every
    // pixel centre of the tile then maps inside the quadrilateral of its
    // mapped corners.
    bool fastPathSafe(const TileJob& job) const
    {
        if (affine)
            return true;
        if (job.fallback)
            return false;
        const double xs[2] = {double(job.tr.left), double(job.tr.right)};
        const double ys[2] = {double(job.tr.top), double(job.tr.bottom)};
        for (double x : xs)
            for (double y : ys)
                if (!(m.m13() * x + m.m23() * y + m.m33() > 0.0))
                    return false;
        return true;
    }
};

// Replaces the tile rectangle by value: the shared uniform tile when it is
// the whole cell, a fill otherwise.
void writeValue(DataChannel& ch, const IRect& tr, int tileNum, const void* value)
{
    if (tr.width() == TileSize && tr.height() == TileSize)
        ch.setTileValue(tileNum, value);
    else
        DataStorage::fillRect(ch, tr, value);
}

// Reads rect of one channel into buf, rows rect.width() samples apart.
template <class T>
void readChannel(const DataChannel& ch, const IRect& rect, std::vector<T>& buf)
{
    buf.resize(std::size_t(rect.width()) * std::size_t(rect.height()));
    DataStorage::getData(ch, rect, buf.data(), unsigned(rect.width() * sizeof(T)));
}

// Footprint and reduction factors of the bilinear and bicubic variants.
struct Scale {
    bool fixed = false; // footprint fixed for the call (no perspective)
    double tx = 1.0, ty = 1.0;
    int fx = 1, fy = 1;
    bool reduces() const { return fx >= 2 || fy >= 2; }
};

int factorOf(double t)
{
    // The factor never needs to pass the largest plane side; the cap keeps
    // the grown rectangles far from the int range.
    const double a = std::fabs(t);
    return a >= double(1 << 24) ? (1 << 24) : std::max(1, int(a));
}

Scale scaleOf(const QTransform& m, const QTransform& inv)
{
    Scale s;
    if (!(std::fabs(m.m13()) <= kEps && std::fabs(m.m23()) <= kEps))
        return s;
    s.fixed = true;
    const auto [sx, sy] = GPU::GetScale(inv);
    // A scale that is tiny or not finite counts as 1.
    s.tx = std::isfinite(sx) && std::fabs(sx) > kEps ? 1.0 / sx : 1.0;
    s.ty = std::isfinite(sy) && std::fabs(sy) > kEps ? 1.0 / sy : 1.0;
    s.fx = factorOf(s.tx);
    s.fy = factorOf(s.ty);
    return s;
}

// needed grown by margin * factor per side and, when reducing, aligned to the
// reduction grid anchored at the source origin; inside tells whether that
// lies inside the source. Returns it clipped to the source.
IRect grownReadRect(const IRect& needed, const Scale& s, int margin, int W, int H, bool& inside)
{
    std::int64_t l = std::int64_t(needed.left) - std::int64_t(margin) * s.fx;
    std::int64_t r = std::int64_t(needed.right) + std::int64_t(margin) * s.fx;
    std::int64_t t = std::int64_t(needed.top) - std::int64_t(margin) * s.fy;
    std::int64_t b = std::int64_t(needed.bottom) + std::int64_t(margin) * s.fy;
    const auto align = [](std::int64_t& lo, std::int64_t& hi, int f) {
        if (f < 2)
            return;
        // Truncating remainders: negative edges stay where they are.
        if (lo % f > 0)
            lo -= lo % f;
        if (hi % f > 0)
            hi += f - hi % f;
    };
    if (s.reduces()) {
        align(l, r, s.fx);
        align(t, b, s.fy);
    }
    inside = l >= 0 && t >= 0 && r <= W && b <= H;
    return IRect(int(std::clamp<std::int64_t>(l, 0, W)), int(std::clamp<std::int64_t>(t, 0, H)),
                 int(std::clamp<std::int64_t>(r, 0, W)), int(std::clamp<std::int64_t>(b, 0, H)));
}

// Coverage of one axis of a border pixel: the share of the footprint u
// around p that lies inside 0..size.
float axisCoverage(float p, float u, float size)
{
    if (!(u > 0.0f) || !std::isfinite(u))
        return p >= 0.0f && p <= size ? 1.0f : 0.0f;
    const float hi = p + u / 2.0f, lo = p - u / 2.0f;
    const float outside = size < hi ? (hi - size) / u : (lo < 0.0f ? -lo / u : 0.0f);
    return std::clamp(1.0f - outside, 0.0f, 1.0f);
}

// The footprint of one pixel under a projective matrix: the distances to
// the mapped centres of the next pixel to the right and below, capped at 1.
void varyingFootprint(const QTransform& m, double x, double y, const DPoint& p, float& ux, float& uy)
{
    const DPoint r = GPU::MapPoint(m, {x + 1.5, y + 0.5});
    const DPoint d = GPU::MapPoint(m, {x + 0.5, y + 1.5});
    ux = float(std::min(1.0, std::hypot(r.x - p.x, r.y - p.y)));
    uy = float(std::min(1.0, std::hypot(d.x - p.x, d.y - p.y)));
}

// Coverage of a border pixel whose centre maps to p: the fixed footprint
// of s, or the pixel's own under a projective m.
float edgeCoverage(const QTransform& m, const Scale& s, int x, int y, const DPoint& p, int W, int H)
{
    float ux = float(s.tx), uy = float(s.ty);
    if (!s.fixed)
        varyingFootprint(m, x, y, p, ux, uy);
    return axisCoverage(float(p.x), ux, float(W)) * axisCoverage(float(p.y), uy, float(H));
}

// Positions of a tile stepped from three mapped centres (less 0.5 each):
// the first of each row is the previous row's plus dy, the others the left
// neighbour's plus dx.
struct Stepper {
    DPoint row, pos, dx, dy;
    Stepper(const QTransform& m, const IRect& tr)
    {
        const auto at = [&](double x, double y) {
            const DPoint p = GPU::MapPoint(m, {x, y});
            return DPoint(p.x - 0.5, p.y - 0.5);
        };
        const int tw = tr.width(), th = tr.height();
        const DPoint s00 = at(tr.left + 0.5, tr.top + 0.5);
        const DPoint sR = at(tr.right - 0.5, tr.top + 0.5);
        const DPoint sB = at(tr.left + 0.5, tr.bottom - 0.5);
        dx = tw >= 2 ? DPoint((sR.x - s00.x) / (tw - 1), (sR.y - s00.y) / (tw - 1)) : DPoint(0, 0);
        dy = th >= 2 ? DPoint((sB.x - s00.x) / (th - 1), (sB.y - s00.y) / (th - 1)) : DPoint(0, 0);
        row = s00;
        pos = s00;
    }
    // The position of pixel (x, y): stepped, or mapped on its own.
    DPoint at(const QTransform& m, bool stepped, int x, int y) const
    {
        if (stepped)
            return pos;
        const DPoint p = GPU::MapPoint(m, {x + 0.5, y + 0.5});
        return DPoint(p.x - 0.5, p.y - 0.5);
    }
    void startRow() { pos = row; }
    void nextPixel() { pos = DPoint(pos.x + dx.x, pos.y + dx.y); }
    void nextRow() { row = DPoint(row.x + dy.x, row.y + dy.y); }
};

// Whether the fast paths take their positions from TransformPositions (off
// only in tests, which compare them with the scalar walk).
bool gVectorRows = true;

// The MapPoint arithmetic of m for TransformPositions.
TransformPositions::Matrix positionMatrix(const QTransform& m)
{
    const double eps = double(1e-6f);
    return {m.m11(), m.m12(), m.m13(), m.m21(), m.m22(), m.m23(), m.m31(), m.m32(), m.m33(),
            std::fabs(m.m13()) > eps || std::fabs(m.m23()) > eps || std::fabs(m.m33() - 1.0) > eps};
}

// The positions of tile rows oy ... oy + 3 (those below the tile computed
// and unused) as Stepper::at gives them: stepped from st's row start, which
// moves on by the four rows, or mapped one by one.
void tilePositions(const IRect& tr, Stepper& st, bool stepped, const TransformPositions::Matrix& pm, int oy,
                   double (*xs)[TransformPositions::kRow], double (*ys)[TransformPositions::kRow])
{
    const int count = tr.width();
    if (stepped) {
        double rx[4], ry[4];
        for (int r = 0; r < 4; ++r) {
            rx[r] = st.row.x;
            ry[r] = st.row.y;
            st.nextRow();
        }
        TransformPositions::steppedRows4(rx, ry, st.dx.x, st.dx.y, count, xs, ys);
    } else {
        for (int r = 0; r < 4 && oy + r < tr.height(); ++r)
            TransformPositions::mappedRow(pm, tr.left, tr.top + oy + r, count, xs[r], ys[r]);
    }
}

// ------------------------------------------------------------------ nearest

template <class T>
class NearestVariant {
public:
    static constexpr std::uint32_t kMask = 0x1FFEu;

    void prepare(const Frame<T>&) {}

    IRect readRect(const Frame<T>& f, const IRect& needed, bool& inside) const
    {
        inside = needed.left > 0 && needed.top > 0 && needed.right < f.W && needed.bottom < f.H;
        Scale one;
        bool unused = false;
        return grownReadRect(needed, one, 1, f.W, f.H, unused);
    }

    void pixels(Frame<T>& f, const TileJob& job)
    {
        const IRect& R = job.read;
        const int n = f.n();
        const int w = R.width();
        bufs_.resize(n);
        const bool withAlpha = job.blend && f.alphaMatters;
        // Without a source alpha to weigh by, a blend tile's pixel is the
        // opaque one's: the sample copied where the centre falls in the read
        // rectangle, the destination alpha (when written) opaque there.
        const bool copies = !withAlpha && gVectorRows;
        if (copies && std::fabs(f.m.m13()) <= kEps && std::fabs(f.m.m23()) <= kEps &&
            std::int64_t(w) * R.height() <= INT_MAX) {
            Stepper st(f.m, job.tr);
            if (st.dy.x == 0.0 && st.dx.y == 0.0) {
                sampledRows(f, job, st, n);
                return;
            }
        }
        for (int c = 0; c < n; ++c)
            readChannel(*f.srcCh[c], R, bufs_[c]);
        if (withAlpha)
            readChannel(*f.srcAlpha, R, alpha_);
        T* outA = f.openOutputs(job, job.blend && f.dstAlpha, outs_);
        // Local pointers, out of reach of the sample writes.
        ins_.resize(n);
        for (int c = 0; c < n; ++c)
            ins_[c] = bufs_[c].data();
        const T* const* in = ins_.data();
        T* const* out = outs_.data();
        const T* alpha = alpha_.data();

        const bool stepped = std::fabs(f.m.m13()) <= kEps && std::fabs(f.m.m23()) <= kEps;
        Stepper st(f.m, job.tr);
        if (copies && std::int64_t(w) * R.height() <= INT_MAX) {
            // Four rows' positions at a time, then each row's source indices
            // and each channel copied along the row.
            const int count = job.tr.width();
            const TransformPositions::Matrix pm = positionMatrix(f.m);
            std::int32_t ks[TileSize];
            if (!stepped && DataStorage::canUseWideRows()) {
                // Each pixel mapped on its own: a row's positions and indices
                // in one pass, in wide lanes.
                for (int oy = 0; oy < job.tr.height(); ++oy) {
                    const bool all = TransformPositions::mappedNearestRowWide(
                        pm, job.tr.left, job.tr.top + oy, count, R.left, R.top, R.right, R.bottom, w, ks);
                    copyRow(in, out, outA, n, oy << TileShift, ks, count, all);
                }
                f.closeTile();
                return;
            }
            double xs[4][TransformPositions::kRow], ys[4][TransformPositions::kRow];
            for (int oy0 = 0; oy0 < job.tr.height(); oy0 += 4) {
                tilePositions(job.tr, st, stepped, pm, oy0, xs, ys);
                for (int oy = oy0; oy < std::min(oy0 + 4, job.tr.height()); ++oy) {
                    const bool all = TransformPositions::nearestIndices(xs[oy - oy0], ys[oy - oy0], count, R.left,
                                                                        R.top, R.right, R.bottom, w, ks);
                    copyRow(in, out, outA, n, oy << TileShift, ks, count, all);
                }
            }
            f.closeTile();
            return;
        }
        if (!job.blend) {
            // Opaque tiles: a row's source indices first, then each channel
            // copied along the row.
            const int count = job.tr.width();
            std::ptrdiff_t ks[TileSize];
            for (int y = job.tr.top, oy = 0; y < job.tr.bottom; ++y, ++oy) {
                st.startRow();
                bool all = true;
                for (int x = job.tr.left, ox = 0; x < job.tr.right; ++x, ++ox, st.nextPixel()) {
                    const DPoint s = st.at(f.m, stepped, x, y);
                    ks[ox] = -1;
                    if (!isFinite(s)) {
                        all = false;
                        continue;
                    }
                    // The truncating conversion is trunc for every value in
                    // the int range; beyond it gives INT_MIN, which lies left
                    // of (or above) the read rectangle as the value does
                    // beyond it.
                    const int i = _mm_cvttsd_si32(_mm_set_sd(s.x >= 0.0 ? s.x + 0.5 : s.x - 0.5));
                    const int j = _mm_cvttsd_si32(_mm_set_sd(s.y >= 0.0 ? s.y + 0.5 : s.y - 0.5));
                    if (i < R.left || i >= R.right || j < R.top || j >= R.bottom) {
                        all = false;
                        continue;
                    }
                    ks[ox] = std::ptrdiff_t(j - R.top) * w + std::ptrdiff_t(i - R.left);
                }
                copyRow(in, out, nullptr, n, oy << TileShift, ks, count, all);
                st.nextRow();
            }
            f.closeTile();
            return;
        }
        for (int y = job.tr.top, oy = 0; y < job.tr.bottom; ++y, ++oy) {
            st.startRow();
            for (int x = job.tr.left, ox = 0; x < job.tr.right; ++x, ++ox, st.nextPixel()) {
                const DPoint s = st.at(f.m, stepped, x, y);
                if (!isFinite(s))
                    continue;
                const double i = s.x >= 0.0 ? std::trunc(s.x + 0.5) : std::trunc(s.x - 0.5);
                const double j = s.y >= 0.0 ? std::trunc(s.y + 0.5) : std::trunc(s.y - 0.5);
                if (i < R.left || i >= R.right || j < R.top || j >= R.bottom)
                    continue;
                const std::size_t k = std::size_t(int(j) - R.top) * w + std::size_t(int(i) - R.left);
                const int o = ox + (oy << TileShift);
                if (!job.blend) {
                    for (int c = 0; c < n; ++c)
                        out[c][o] = in[c][k];
                    continue;
                }
                const T a = withAlpha ? alpha[k] : opaqueOf<T>();
                if (a == T(0))
                    continue;
                if (outA) {
                    outA[o] = a;
                    for (int c = 0; c < n; ++c)
                        out[c][o] = in[c][k];
                } else if (a == opaqueOf<T>()) {
                    for (int c = 0; c < n; ++c)
                        out[c][o] = in[c][k];
                } else {
                    for (int c = 0; c < n; ++c)
                        out[c][o] = blendOver(in[c][k], a, f.fill[c]);
                }
            }
            st.nextRow();
        }
        f.closeTile();
    }

private:
    // Pure scales, a tile whose pixels copy their samples: every row steps
    // the same column positions from the same start, and the positions of a
    // row share one y up to the sign of a zero, which rounds to the same
    // sample. The columns' samples are found once per tile (again when a row
    // starts elsewhere), each row's once, and each row's samples are taken
    // straight from the source tiles: a shrink reads few of the read
    // rectangle's rows, and copying them whole into buffers first would pass
    // every sample through the cache twice.
    void sampledRows(Frame<T>& f, const TileJob& job, const Stepper& st, int n)
    {
        const IRect& R = job.read;
        const int w = R.width();
        const int count = job.tr.width();
        // The sampled source row of each tile row (-1: none) and the distinct
        // ones in order, asked for ahead of their copies.
        int rowOf[TileSize], rows[TileSize];
        int distinct = 0;
        Stepper walk = st;
        for (int oy = 0; oy < job.tr.height(); ++oy) {
            const int j = _mm_cvtsi128_si32(TransformPositions::nearest2(_mm_set_sd(walk.row.y)));
            walk.nextRow();
            if (j < R.top || j >= R.bottom) {
                rowOf[oy] = -1;
                continue;
            }
            if (distinct == 0 || rows[distinct - 1] != j)
                rows[distinct++] = j;
            rowOf[oy] = distinct - 1;
        }
        // Two cursors per channel and tile column: on the tile row of the
        // row being copied, and on that of the row asked for ahead.
        const int tx0 = R.left >> TileShift, tx1 = (R.right - 1) >> TileShift;
        const int tcols = tx1 - tx0 + 1;
        const std::size_t cells = std::size_t(n) * std::size_t(tcols);
        cursors_.clear();
        cursors_.reserve(2 * cells);
        for (int set = 0; set < 2; ++set)
            for (int c = 0; c < n; ++c)
                for (int t = 0; t < tcols; ++t)
                    cursors_.emplace_back(f.srcCh[c], -1);
        // The current tile row's samples per channel and tile column: the
        // tile's data, or null and its uniform value.
        lines_.resize(cells);
        values_.resize(cells);
        const auto moveTo = [&](int set, int band) {
            for (int c = 0; c < n; ++c)
                for (int t = 0; t < tcols; ++t)
                    cursors_[std::size_t(set) * cells + std::size_t(c) * tcols + t].switchTo(
                        band * f.srcCh[c]->tilesX() + tx0 + t);
        };
        // The rows a shrink samples lie too far apart for the hardware to
        // fetch ahead, and one row's copy alone waits on memory: each row
        // is asked for kAhead rows before it is copied. Floats ask for the
        // next row instead, a tile column's lines just before that column's
        // copy (see below).
        constexpr int kAhead = 4;
        int aheadBand = -1, asked = -1;
        const auto ask = [&](int r) {
            const int j = rows[r];
            if ((j >> TileShift) != aheadBand) {
                aheadBand = j >> TileShift;
                moveTo(1, aheadBand);
            }
            for (std::size_t k = 0; k < cells; ++k) {
                const DataChannel::TileReadOnly& cursor = cursors_[cells + k];
                if (cursor.tile()->rawState() == DataStorage::DataChannel::TileState_Uniform)
                    continue;
                const int tx = tx0 + int(k % std::size_t(tcols));
                const int x0 = std::max(R.left, tx << TileShift), x1 = std::min(R.right, (tx + 1) << TileShift);
                const char* from = reinterpret_cast<const char*>(cursor.template dataAs<T>() +
                                                                 ((j & TileMask) << TileShift) + (x0 & TileMask));
                const char* end = from + std::size_t(x1 - x0) * sizeof(T);
                for (const char* p = reinterpret_cast<const char*>(std::uintptr_t(from) & ~std::uintptr_t(63)); p < end;
                     p += 64)
                    _mm_prefetch(p, _MM_HINT_T0);
            }
        };
        row_.resize(std::size_t(w));
        // Every row steps the same columns from a start that differs at
        // most by the sign of a zero (dy.x is 0), which rounds to the same
        // samples: the columns are found once, from the first row.
        double xs[TileSize] = {}, ys[TileSize] = {};
        std::int32_t cols[TileSize];
        TransformPositions::steppedRow(st.row.x, st.row.y, st.dx.x, st.dx.y, count, xs, ys);
        // Row 0 of the read rectangle: the column offsets, -1 outside.
        std::fill_n(ys, count, double(R.top));
        const bool allColumns =
            TransformPositions::nearestIndices(xs, ys, count, R.left, R.top, R.right, R.top + 1, w, cols);
        // Each column's sample as its tile column and its offset in the
        // tile's rows; runs of neighbouring copied columns in one tile
        // column.
        std::uint8_t offsets[TileSize];
        struct Run {
            int t, begin, end;
        } runs[TileSize];
        int runCount = 0;
        int copied = 0;
        for (int ox = 0; ox < count; ++ox) {
            if (cols[ox] < 0)
                continue;
            ++copied;
            const int x = R.left + cols[ox];
            const int t = (x >> TileShift) - tx0;
            offsets[ox] = std::uint8_t(x & TileMask);
            if (runCount > 0 && runs[runCount - 1].t == t && runs[runCount - 1].end == ox)
                runs[runCount - 1].end = ox + 1;
            else
                runs[runCount++] = {t, ox, ox + 1};
        }
        // The pixels written: the copied columns of the sampled rows, a
        // rectangle when both are unbroken ranges (as monotonic positions
        // give them). 8-bit targets keep the pre-fill's copy: their single
        // byte stores would wait on each line that copy fetches in a stream.
        int firstRow = -1, lastRow = -1, sampled = 0;
        for (int oy = 0; oy < job.tr.height(); ++oy)
            if (rowOf[oy] >= 0) {
                firstRow = firstRow < 0 ? oy : firstRow;
                lastRow = oy;
                ++sampled;
            }
        IRect written;
        if (sizeof(T) > 1 && runCount > 0 && sampled > 0 && copied == runs[runCount - 1].end - runs[0].begin &&
            sampled == lastRow - firstRow + 1) {
            const int x0 = job.tr.left & TileMask, y0 = job.tr.top & TileMask;
            written = IRect(x0 + runs[0].begin, y0 + firstRow, x0 + runs[runCount - 1].end, y0 + lastRow + 1);
        }
        T* outA = f.openOutputs(job, job.blend && f.dstAlpha, outs_, written);
        T* const* out = outs_.data();
        int band = -1;
        for (int oy = 0; oy < job.tr.height(); ++oy) {
            // The row's sampled row among the distinct ones (-1: none).
            const int r = rowOf[oy];
            if (r < 0)
                continue;
            if constexpr (sizeof(T) != 4)
                for (; asked < std::min(r + kAhead, distinct - 1);)
                    ask(++asked);
            const int j = rows[r];
            if ((j >> TileShift) != band) {
                band = j >> TileShift;
                moveTo(0, band);
                for (std::size_t k = 0; k < cells; ++k) {
                    const DataChannel::TileReadOnly& cursor = cursors_[k];
                    if (cursor.tile()->rawState() == DataStorage::DataChannel::TileState_Uniform) {
                        lines_[k] = nullptr;
                        cursor.value(&values_[k]);
                    } else {
                        lines_[k] = cursor.template dataAs<T>();
                    }
                }
            }
            const int o = oy << TileShift;
            const int line = (j & TileMask) << TileShift;
            // The next sampled row when it lies in this band (-1: none).
            int next = -1;
            if (r + 1 < distinct && (rows[r + 1] >> TileShift) == band)
                next = (rows[r + 1] & TileMask) << TileShift;
            for (int c = 0; c < n; ++c) {
                T* dst = out[c] + o;
                const std::size_t k0 = std::size_t(c) * std::size_t(tcols);
                if constexpr (sizeof(T) == 4) {
                    // Floats fill a line with the fewest samples: the row's
                    // lines are read whole first (more of them in flight
                    // than the single samples keep), then the columns'
                    // samples taken from the copy. The next row's lines of
                    // each tile column are asked for as that column's are
                    // read: asked for a whole row at once, rows ahead, they
                    // came no sooner than unasked (more at once than the
                    // core keeps in flight), spread over the copies they
                    // arrive in time.
                    T* row = row_.data();
                    for (int t = 0; t < tcols; ++t) {
                        const int tx = tx0 + t;
                        const int x0 = std::max(R.left, tx << TileShift), x1 = std::min(R.right, (tx + 1) << TileShift);
                        const T* from = lines_[k0 + std::size_t(t)];
                        if (from && next >= 0) {
                            const char* a = reinterpret_cast<const char*>(from + next + (x0 & TileMask));
                            const char* e = a + std::size_t(x1 - x0) * sizeof(T);
                            for (const char* p = reinterpret_cast<const char*>(std::uintptr_t(a) & ~std::uintptr_t(63));
                                 p < e; p += 64)
                                _mm_prefetch(p, _MM_HINT_T0);
                        }
                        if (!from)
                            std::fill(row + (x0 - R.left), row + (x1 - R.left), values_[k0 + std::size_t(t)]);
                        else
                            std::memcpy(row + (x0 - R.left), from + line + (x0 & TileMask),
                                        std::size_t(x1 - x0) * sizeof(T));
                    }
                    // Two loops: with the test of allColumns inside, the
                    // compiler reloads it and the pointers in every step.
                    if (allColumns) {
                        for (int ox = 0; ox < count; ++ox)
                            dst[ox] = row[cols[ox]];
                    } else {
                        for (int ox = 0; ox < count; ++ox)
                            if (cols[ox] >= 0)
                                dst[ox] = row[cols[ox]];
                    }
                    continue;
                }
                for (int q = 0; q < runCount; ++q) {
                    const Run& run = runs[q];
                    const T* from = lines_[k0 + std::size_t(run.t)];
                    if (!from) {
                        std::fill(dst + run.begin, dst + run.end, values_[k0 + std::size_t(run.t)]);
                        continue;
                    }
                    from += line;
                    for (int ox = run.begin; ox < run.end; ++ox)
                        dst[ox] = from[offsets[ox]];
                }
            }
            if (outA) {
                T* dst = outA + o;
                for (int ox = 0; ox < count; ++ox)
                    if (allColumns || cols[ox] >= 0)
                        dst[ox] = opaqueOf<T>();
            }
        }
        f.closeTile();
    }

    // Copies each channel's samples in[c][ks[ox]] along a row to
    // out[c] + o, where ks[ox] is not negative (every one when all); with
    // outA, the opaque alpha where a sample was copied.
    template <class K>
    static void copyRow(const T* const* in, T* const* out, T* outA, int n, int o, const K* ks, int count, bool all)
    {
        for (int c = 0; c < n; ++c) {
            const T* src = in[c];
            T* dst = out[c] + o;
            if (all) {
                for (int ox = 0; ox < count; ++ox)
                    dst[ox] = src[ks[ox]];
            } else {
                for (int ox = 0; ox < count; ++ox)
                    if (ks[ox] >= 0)
                        dst[ox] = src[ks[ox]];
            }
        }
        if (!outA)
            return;
        T* dst = outA + o;
        for (int ox = 0; ox < count; ++ox)
            if (all || ks[ox] >= 0)
                dst[ox] = opaqueOf<T>();
    }

    static T blendOver(T c, T a, T fill)
    {
        if constexpr (std::is_same_v<T, float>)
            return fill * (1.0f - a) + c * a;
        else {
            const std::uint32_t max = opaqueOf<T>();
            return T((std::uint32_t(fill) * (max - a) + std::uint32_t(c) * a) / max);
        }
    }

    std::vector<std::vector<T>> bufs_;
    std::vector<T> alpha_;
    std::vector<const T*> ins_;
    std::vector<T*> outs_;
    std::vector<DataChannel::TileReadOnly> cursors_;
    std::vector<const T*> lines_;
    std::vector<T> values_, row_;
};

// What the bilinear and bicubic variants share: the scale analysis, the
// read rectangle grown by margin reduced pixels and aligned to the
// reduction grid, and the per-call buffers.
template <class T, int Margin>
class ScaledVariant {
public:
    void prepare(const Frame<T>& f) { s_ = scaleOf(f.m, f.inv); }

    IRect readRect(const Frame<T>& f, const IRect& needed, bool& inside) const
    {
        return grownReadRect(needed, s_, Margin, f.W, f.H, inside);
    }

protected:
    // Reads the source alpha over the read rectangle when the tile's taps
    // are weighted by it; whether they are.
    bool readWeights(const Frame<T>& f, const TileJob& job)
    {
        const bool on = job.blend && f.alphaMatters;
        if (on)
            readChannel(*f.srcAlpha, job.read, alpha_);
        return on;
    }
    // The fast paths' walk: the tile's pixels row by row, each handed to
    // fn(o, qx, qy) with o its offset in the tile and q its stepped (or,
    // under perspective, mapped) position relative to the read rectangle,
    // in reduced pixels.
    template <class Fn>
    void walkFast(const Frame<T>& f, const TileJob& job, Fn&& fn) const
    {
        const IRect& R = job.read;
        Stepper st(f.m, job.tr);
        for (int y = job.tr.top, oy = 0; y < job.tr.bottom; ++y, ++oy) {
            st.startRow();
            for (int x = job.tr.left, ox = 0; x < job.tr.right; ++x, ++ox, st.nextPixel()) {
                const DPoint pos = st.at(f.m, s_.fixed, x, y);
                fn(ox + (oy << TileShift), float((pos.x - R.left) / s_.fx), float((pos.y - R.top) / s_.fy));
            }
            st.nextRow();
        }
    }

    // walkFast a row at a time: fn(o, count, us, vs) with o the offset of
    // the row's first pixel in the tile and us, vs the count positions.
    // Without reduction the positions are not divided (by 1, which changes
    // nothing).
    template <class Fn>
    void walkFastRows(const Frame<T>& f, const TileJob& job, Fn&& fn) const
    {
        const IRect& R = job.read;
        Stepper st(f.m, job.tr);
        float us[TileSize], vs[TileSize];
        const int count = job.tr.width();
        const double left = R.left, top = R.top;
        const double fx = s_.fx, fy = s_.fy;
        if (gVectorRows && DataStorage::canUseWideRows()) {
            // Four rows' positions at a time, as below, straight to floats.
            using TransformPositions::kRow;
            const TransformPositions::Matrix pm = positionMatrix(f.m);
            float us4[4][kRow], vs4[4][kRow];
            for (int oy0 = 0; oy0 < job.tr.height(); oy0 += 4) {
                const int rows = std::min(4, job.tr.height() - oy0);
                if (s_.fixed) {
                    double rx[4], ry[4];
                    for (int r = 0; r < 4; ++r) {
                        rx[r] = st.row.x;
                        ry[r] = st.row.y;
                        st.nextRow();
                    }
                    TransformPositions::steppedReducedRows4Wide(rx, ry, st.dx.x, st.dx.y, count, left, top, fx, fy,
                                                                us4, vs4);
                } else {
                    for (int r = 0; r < rows; ++r)
                        TransformPositions::mappedReducedRowWide(pm, job.tr.left, job.tr.top + oy0 + r, count, left,
                                                                 top, fx, fy, us4[r], vs4[r]);
                }
                for (int r = 0; r < rows; ++r)
                    fn((oy0 + r) << TileShift, count, us4[r], vs4[r]);
            }
            return;
        }
        if (gVectorRows) {
            // Four rows' positions at a time, in double lanes.
            const TransformPositions::Matrix pm = positionMatrix(f.m);
            double xs[4][TransformPositions::kRow], ys[4][TransformPositions::kRow];
            for (int oy0 = 0; oy0 < job.tr.height(); oy0 += 4) {
                tilePositions(job.tr, st, s_.fixed, pm, oy0, xs, ys);
                for (int oy = oy0; oy < std::min(oy0 + 4, job.tr.height()); ++oy) {
                    TransformPositions::reducedRow(xs[oy - oy0], count, left, fx, us);
                    TransformPositions::reducedRow(ys[oy - oy0], count, top, fy, vs);
                    fn(oy << TileShift, count, us, vs);
                }
            }
            return;
        }
        const bool divide = s_.fx != 1 || s_.fy != 1;
        for (int y = job.tr.top, oy = 0; y < job.tr.bottom; ++y, ++oy) {
            if (s_.fixed) {
                // Stepper's stepping, held in registers.
                double px = st.row.x, py = st.row.y;
                const double dx = st.dx.x, dy = st.dx.y;
                if (divide) {
                    for (int i = 0; i < count; ++i, px += dx, py += dy) {
                        us[i] = float((px - left) / fx);
                        vs[i] = float((py - top) / fy);
                    }
                } else {
                    for (int i = 0; i < count; ++i, px += dx, py += dy) {
                        us[i] = float(px - left);
                        vs[i] = float(py - top);
                    }
                }
            } else {
                for (int x = job.tr.left, i = 0; x < job.tr.right; ++x, ++i) {
                    const DPoint pos = st.at(f.m, false, x, y);
                    us[i] = float((pos.x - left) / fx);
                    vs[i] = float((pos.y - top) / fy);
                }
            }
            fn(oy << TileShift, count, us, vs);
            st.nextRow();
        }
    }

    // The general paths' mapped centres of tile row y (MapPoint) and their
    // positions relative to the read rectangle in reduced pixels, when the
    // vector rows are on.
    struct GeneralRow {
        double px[TileSize], py[TileSize];
        float qx[TileSize], qy[TileSize];
    };
    void generalRow(const TileJob& job, const TransformPositions::Matrix& pm, int y,
                    GeneralRow& r) const
    {
        const int count = job.tr.width();
        TransformPositions::mappedRow(pm, job.tr.left, y, count, r.px, r.py, false);
        TransformPositions::centredRow(r.px, count, job.read.left, s_.fx, r.qx);
        TransformPositions::centredRow(r.py, count, job.read.top, s_.fy, r.qy);
    }

    // The general paths' walk: each pixel of the tile whose mapped centre p
    // (MapPoint's, or the vector rows' equal) is finite and within a reduced
    // pixel of the source, handed to fn(x, y, o, p, qx, qy) with o its offset
    // in the tile and q its position relative to the read rectangle in
    // reduced pixels.
    template <class Fn>
    void walkGeneral(const Frame<T>& f, const TileJob& job, Fn&& fn) const
    {
        const IRect& R = job.read;
        const double fx = s_.fx, fy = s_.fy;
        const bool vector = gVectorRows;
        const TransformPositions::Matrix pm = positionMatrix(f.m);
        GeneralRow gr;
        for (int y = job.tr.top, oy = 0; y < job.tr.bottom; ++y, ++oy) {
            if (vector)
                generalRow(job, pm, y, gr);
            for (int x = job.tr.left, ox = 0; x < job.tr.right; ++x, ++ox) {
                const DPoint p = vector ? DPoint(gr.px[ox], gr.py[ox]) : GPU::MapPoint(f.m, {x + 0.5, y + 0.5});
                if (!isFinite(p) || !(p.x >= -fx && p.x <= f.W + fx && p.y >= -fy && p.y <= f.H + fy))
                    continue;
                const float qx = vector ? gr.qx[ox] : float((p.x - 0.5 - R.left) / fx);
                const float qy = vector ? gr.qy[ox] : float((p.y - 0.5 - R.top) / fy);
                fn(x, y, ox + (oy << TileShift), p, qx, qy);
            }
        }
    }

    // walkGeneral in vector runs: per tile row, inner(ox, qx, qy) tells for
    // each pixel whose centre walkGeneral hands on whether its taps all lie
    // inside the reduced block (and takes note of them); four neighbouring
    // such pixels go to run(o, ox) together, o the row's offset in the tile,
    // the other handed-on pixels to pixel.
    template <class Inner, class Run, class Pixel>
    void generalRuns(const Frame<T>& f, const TileJob& job, Inner&& inner, Run&& run, const Pixel& pixel) const
    {
        const double fx = s_.fx, fy = s_.fy;
        const int count = job.tr.width();
        const TransformPositions::Matrix pm = positionMatrix(f.m);
        GeneralRow gr;
        bool inside[TileSize], mapped[TileSize];
        for (int y = job.tr.top, oy = 0; y < job.tr.bottom; ++y, ++oy) {
            generalRow(job, pm, y, gr);
            for (int ox = 0; ox < count; ++ox) {
                const DPoint p(gr.px[ox], gr.py[ox]);
                mapped[ox] = isFinite(p) && p.x >= -fx && p.x <= f.W + fx && p.y >= -fy && p.y <= f.H + fy;
                inside[ox] = mapped[ox] && inner(ox, gr.qx[ox], gr.qy[ox]);
            }
            const int o = oy << TileShift;
            for (int ox = 0; ox < count;) {
                if (ox + 4 <= count && inside[ox] && inside[ox + 1] && inside[ox + 2] && inside[ox + 3]) {
                    run(o, ox);
                    ox += 4;
                    continue;
                }
                if (mapped[ox])
                    pixel(job.tr.left + ox, y, o + ox, DPoint(gr.px[ox], gr.py[ox]), gr.qx[ox], gr.qy[ox]);
                ++ox;
            }
        }
    }

    // The reduced size of a w x h block (w x h without reduction).
    void reducedSize(int w, int h, int& w2, int& h2) const
    {
        w2 = (w + s_.fx - 1) / s_.fx;
        h2 = (h + s_.fy - 1) / s_.fy;
    }

    Scale s_;
    std::vector<T> alpha_;
    std::vector<BoxSum<T>> sums_;
    std::vector<float> sumS_, sumA_;
    std::vector<const T*> ins_;
    std::vector<T*> outs_;
    std::vector<float> acc_;
};

#define ILVEX_SCALED_VARIANT_MEMBERS \
    using Base::s_;                        \
    using Base::alpha_;                    \
    using Base::sums_;                     \
    using Base::sumS_;                     \
    using Base::sumA_;                     \
    using Base::outs_;                     \
    using Base::acc_

// ----------------------------------------------------------------- bilinear

template <class T>
class BilinearVariant : public ScaledVariant<T, 1> {
    using Base = ScaledVariant<T, 1>;
    ILVEX_SCALED_VARIANT_MEMBERS;

public:
    static constexpr std::uint32_t kMask = 0x1FFEu;

    void pixels(Frame<T>& f, const TileJob& job)
    {
        const IRect& R = job.read;
        const int n = f.n();
        const int w = R.width(), h = R.height();
        bufs_.resize(n);
        for (int c = 0; c < n; ++c)
            readChannel(*f.srcCh[c], R, bufs_[c]);
        const bool withAlpha = this->readWeights(f, job);
        int w2 = w, h2 = h;
        this->reducedSize(w, h, w2, h2);
        if (s_.reduces()) {
            for (int c = 0; c < n; ++c) {
                if (withAlpha)
                    BoxReduceWeighted<T>(s_.fx, s_.fy, w, h, bufs_[c].data(), sumS_, alpha_.data(), sumA_);
                else
                    BoxReduce<T>(s_.fx, s_.fy, w, h, bufs_[c].data(), sums_);
            }
            if (withAlpha)
                BoxReduce<T>(s_.fx, s_.fy, w, h, alpha_.data(), sums_);
        }
        T* outA = f.openOutputs(job, job.blend && f.dstAlpha, outs_);
        if (!job.blend && job.tr.width() >= 2 && job.tr.height() >= 2 && f.fastPathSafe(job))
            fastPath(f, job, w2, h2);
        else
            generalLoop(f, job, w2, h2, withAlpha, outA);
        f.closeTile();
    }

private:
    void fastPath(const Frame<T>& f, const TileJob& job, int w2, int h2)
    {
        const int n = f.n();
        if (n == 0)
            return;
        // Buffer and output pointers held locally, out of reach of the
        // sample writes.
        ins_.resize(n);
        for (int c = 0; c < n; ++c)
            ins_[c] = bufs_[c].data();
        const T* const* in = ins_.data();
        T* const* out = outs_.data();
        // The reduced block's indices fit an int (always, but for blocks
        // beyond two thousand million samples).
        const bool vectorTaps = gVectorRows && std::int64_t(w2) * job.read.height() <= INT_MAX;
        if (vectorTaps && s_.fixed && separable(f, job, w2, in, out))
            return;
        const std::uint16_t* const* pairs = nullptr;
        if constexpr (sizeof(T) == 1) {
            if (vectorTaps && DataStorage::canUseWideRows()) {
                // Each channel's rows paired with the next, for one load per
                // pixel and channel.
                const std::size_t count = std::size_t(w2) * std::size_t(h2 - 1);
                pairs_.resize(n);
                pairPtrs_.resize(n);
                for (int c = 0; c < n; ++c) {
                    pairs_[c].resize(count);
                    TransformRows::pairedRows8Wide(in[c], count, std::size_t(w2), pairs_[c].data());
                    pairPtrs_[c] = pairs_[c].data();
                }
                pairs = pairPtrs_.data();
            }
        }
        // A row's positions first, as the scalar walk steps them; then
        // each channel eight or four pixels at a time, the rest one by one.
        this->walkFastRows(f, job, [&](int o, int count, const float* us, const float* vs) {
            fastRow(o, count, us, vs, w2, in, out, vectorTaps, pairs);
        });
    }

    // The fast path's pixel one by one (the vector lanes may give another
    // NaN where two meet, so each pixel takes the same path whichever walk
    // computed its taps).
    [[gnu::always_inline]] static T scalarPixel(const T* sp, int w2, float a, float b)
    {
        const float w00 = (1 - a) * (1 - b), w10 = a * (1 - b), w01 = (1 - a) * b, w11 = a * b;
        const float acc = w00 * float(sp[0]) + w10 * float(sp[1]) + w01 * float(sp[w2]) + w11 * float(sp[w2 + 1]);
        return storeMean<T>(acc);
    }

    // One row of the fast path from its positions in reduced pixels.
    void fastRow(int o, int count, const float* us, const float* vs, int w2, const T* const* in, T* const* out,
                 bool vectorTaps, const std::uint16_t* const* pairs = nullptr) const
    {
        const int n = int(outs_.size());
        if constexpr (sizeof(T) == 1) {
            if (pairs) {
                // Eight pixels a step; the rest as below.
                const int done = TransformRows::bilinearRow8Wide(us, vs, count, w2, pairs, n, out, o);
                us += done;
                vs += done;
                o += done;
                count -= done;
            }
        }
        {
            std::size_t k[TileSize];
            float a[TileSize], b[TileSize];
            int i0 = 0;
            if (vectorTaps)
                for (; i0 + 4 <= count; i0 += 4)
                    TransformPositions::bilinearTaps4(us + i0, vs + i0, w2, k + i0, a + i0, b + i0);
            for (int i = i0; i < count; ++i) {
                const int x0 = int(us[i]), y0 = int(vs[i]);
                a[i] = us[i] - float(x0);
                b[i] = vs[i] - float(y0);
                k[i] = std::size_t(y0) * w2 + std::size_t(x0);
            }
            const int vectors = count & ~3;
            for (int i = 0; i < vectors; i += 4) {
                __m128 w00, w10, w01, w11;
                TransformRows::bilinearWeights4(a + i, b + i, w00, w10, w01, w11);
                for (int c = 0; c < n; ++c)
                    TransformRows::bilinear4<T>(in[c], k + i, std::size_t(w2), w00, w10, w01, w11, out[c] + o + i);
            }
            for (int i = vectors; i < count; ++i)
                for (int c = 0; c < n; ++c)
                    out[c][o + i] = scalarPixel(in[c] + k[i], w2, a[i], b[i]);
        }
    }

    // Pure scales (no rotation, shear or perspective): every row steps the
    // same column positions from the same start, and the positions of a row
    // share one y (the first may differ from the others in the sign of a
    // zero; such a row takes fastRow). The columns' taps and fractions are
    // then found once per tile, and the samples of a source row gathered
    // once for every destination row that reads it; the weights and sums
    // are the scalar path's, operation for operation.
    bool separable(const Frame<T>& f, const TileJob& job, int w2, const T* const* in, T* const* out)
    {
        Stepper st(f.m, job.tr);
        if (!(st.dy.x == 0.0 && st.dx.y == 0.0))
            return false;
        const IRect& R = job.read;
        const int count = job.tr.width(), n = int(outs_.size());
        const int padded = (count + 3) & ~3;
        const double left = R.left, top = R.top, fx = s_.fx, fy = s_.fy;
        alignas(16) float us[TileSize], vs[TileSize], a[TileSize];
        alignas(16) std::int32_t x0[TileSize];
        double xs[TileSize], ys[TileSize];
        bool haveColumns = false;
        double columnsFrom = 0.0;
        gathered_.resize(std::size_t(n) * 4 * TileSize);
        int tag[2] = {-1, -1};
        const auto gathered = [&](int row) {
            const int slot = row & 1;
            if (tag[slot] != row) {
                for (int c = 0; c < n; ++c) {
                    const T* src = in[c] + std::size_t(row) * std::size_t(w2);
                    float* g = gathered_.data() + (std::size_t(c) * 4 + std::size_t(slot) * 2) * TileSize;
                    for (int i = 0; i < padded; i += 4) {
                        __m128 first, second;
                        TransformRows::gatherPairs4(src, x0 + i, first, second);
                        _mm_store_ps(g + i, first);
                        _mm_store_ps(g + TileSize + i, second);
                    }
                }
                tag[slot] = row;
            }
            return slot;
        };
        for (int oy = 0; oy < job.tr.height(); ++oy) {
            const double rx = st.row.x, ry = st.row.y;
            st.nextRow();
            const int o = oy << TileShift;
            if (!haveColumns || std::memcmp(&rx, &columnsFrom, sizeof rx) != 0) {
                TransformPositions::steppedRow(rx, ry, st.dx.x, st.dx.y, count, xs, ys);
                TransformPositions::reducedRow(xs, count, left, fx, us);
                for (int i = 0; i < padded; ++i) {
                    const int k = std::min(i, count - 1);
                    x0[i] = int(us[k]);
                    a[i] = us[k] - float(x0[i]);
                }
                haveColumns = true;
                columnsFrom = rx;
                tag[0] = tag[1] = -1;
            }
            // The row's y: the first position's, and every other one's.
            const double y1 = ry + st.dx.y;
            const float v0 = fy != 1.0 ? float((ry - top) / fy) : float(ry - top);
            const float v1 = fy != 1.0 ? float((y1 - top) / fy) : float(y1 - top);
            if (std::memcmp(&v0, &v1, sizeof v0) != 0) {
                vs[0] = v0;
                for (int i = 1; i < count; ++i)
                    vs[i] = v1;
                fastRow(o, count, us, vs, w2, in, out, true);
                continue;
            }
            const int y0 = int(v0);
            const float b = v0 - float(y0);
            const int s0 = gathered(y0), s1 = gathered(y0 + 1);
            const __m128 vb = _mm_set1_ps(b), ib = _mm_sub_ps(_mm_set1_ps(1.0f), vb);
            const int vectors = count & ~3;
            const std::size_t rowA = std::size_t(y0) * std::size_t(w2);
            for (int i = vectors; i < count; ++i)
                for (int c = 0; c < n; ++c)
                    out[c][o + i] = scalarPixel(in[c] + rowA + std::size_t(x0[i]), w2, a[i], b);
            for (int i = 0; i < vectors; i += 4) {
                const __m128 va = _mm_load_ps(a + i), ia = _mm_sub_ps(_mm_set1_ps(1.0f), va);
                const __m128 w00 = _mm_mul_ps(ia, ib), w10 = _mm_mul_ps(va, ib);
                const __m128 w01 = _mm_mul_ps(ia, vb), w11 = _mm_mul_ps(va, vb);
                for (int c = 0; c < n; ++c) {
                    const float* g0 = gathered_.data() + (std::size_t(c) * 4 + std::size_t(s0) * 2) * TileSize + i;
                    const float* g1 = gathered_.data() + (std::size_t(c) * 4 + std::size_t(s1) * 2) * TileSize + i;
                    const __m128 acc = _mm_add_ps(
                        _mm_add_ps(_mm_add_ps(_mm_mul_ps(w00, _mm_load_ps(g0)), _mm_mul_ps(w10, _mm_load_ps(g0 + TileSize))),
                                   _mm_mul_ps(w01, _mm_load_ps(g1))),
                        _mm_mul_ps(w11, _mm_load_ps(g1 + TileSize)));
                    TransformRows::storeMean4<T>(acc, out[c] + o + i);
                }
            }
        }
        return true;
    }

    void generalLoop(const Frame<T>& f, const TileJob& job, int w2, int h2, bool withAlpha, T* outA)
    {
        const int n = f.n();
        acc_.resize(n);
        const auto pixel = [&](int x, int y, int o, const DPoint& p, float qx, float qy) {
            const float fx0 = std::floor(qx), fy0 = std::floor(qy);
            if (fx0 < -1.0f || fx0 > float(w2) || fy0 < -1.0f || fy0 > float(h2))
                return;
            const int x0 = int(fx0), y0 = int(fy0);
            const float a = qx - fx0, b = qy - fy0;
            float wt[4] = {(1 - a) * (1 - b), a * (1 - b), (1 - a) * b, a * b};
            const bool border = x0 < 0 || x0 >= w2 - 1 || y0 < 0 || y0 >= h2 - 1;
            int c0 = x0, c1 = x0 + 1, r0 = y0, r1 = y0 + 1;
            if (border) {
                c0 = std::max(0, std::min(x0, w2 - 1));
                c1 = std::min(x0 + 1, w2 - 1);
                r0 = std::max(0, std::min(y0, h2 - 1));
                r1 = std::min(y0 + 1, h2 - 1);
            }
            const std::size_t idx[4] = {std::size_t(r0) * w2 + c0, std::size_t(r0) * w2 + c1,
                                        std::size_t(r1) * w2 + c0, std::size_t(r1) * w2 + c1};
            float S = 1.0f;
            if (withAlpha) {
                S = 0.0f;
                for (int t = 0; t < 4; ++t) {
                    wt[t] *= float(alpha_[idx[t]]) / alphaScale<T>();
                    S += wt[t];
                }
            }
            for (int c = 0; c < n; ++c) {
                const T* s = bufs_[c].data();
                acc_[c] = wt[0] * float(s[idx[0]]) + wt[1] * float(s[idx[1]]) + wt[2] * float(s[idx[2]]) +
                          wt[3] * float(s[idx[3]]);
            }
            const float cov = border && job.blend ? edgeCoverage(f.m, s_, x, y, p, f.W, f.H) : 1.0f;
            if (!(cov > 0.0f) || !(S > 1e-5f))
                return;
            const float alpha = cov * S;
            if (outA) {
                outA[o] = storeMean<T>(alpha * float(opaqueOf<T>()));
                for (int c = 0; c < n; ++c)
                    outs_[c][o] = storeMean<T>(acc_[c] / S);
            } else if (job.blend) {
                for (int c = 0; c < n; ++c)
                    outs_[c][o] = storeMean<T>(acc_[c] / S * alpha + float(f.fill[c]) * (1.0f - alpha));
            } else {
                for (int c = 0; c < n; ++c)
                    outs_[c][o] = storeMean<T>(acc_[c]);
            }
        };
        if (!withAlpha && gVectorRows && n > 0)
            innerRuns(f, job, w2, h2, outA, pixel);
        else
            this->walkGeneral(f, job, pixel);
    }

    // generalLoop without alpha weights in vector rows: four neighbouring
    // pixels whose taps all lie inside the reduced block (so their weight
    // sum is 1 and their coverage 1) are summed four at a time, the others
    // handed to pixel. The stores are the pixel's at S = 1 and alpha 1.
    template <class Pixel>
    void innerRuns(const Frame<T>& f, const TileJob& job, int w2, int h2, T* outA, const Pixel& pixel)
    {
        const int n = f.n();
        std::size_t k[TileSize];
        float a[TileSize], b[TileSize];
        const T opaque = storeMean<T>(1.0f * float(opaqueOf<T>()));
        const __m128 one = _mm_set1_ps(1.0f), none = _mm_set1_ps(1.0f - 1.0f);
        const auto inner = [&](int ox, float qx, float qy) {
            const float fx0 = std::floor(qx), fy0 = std::floor(qy);
            if (fx0 < -1.0f || fx0 > float(w2) || fy0 < -1.0f || fy0 > float(h2))
                return false;
            const int x0 = int(fx0), y0 = int(fy0);
            if (x0 < 0 || x0 >= w2 - 1 || y0 < 0 || y0 >= h2 - 1)
                return false;
            a[ox] = qx - fx0;
            b[ox] = qy - fy0;
            k[ox] = std::size_t(y0) * w2 + std::size_t(x0);
            return true;
        };
        const auto run = [&](int o, int ox) {
            __m128 w00, w10, w01, w11;
            TransformRows::bilinearWeights4(a + ox, b + ox, w00, w10, w01, w11);
            for (int c = 0; c < n; ++c) {
                const T* s = bufs_[c].data();
                __m128 s00, s10, s01, s11;
                TransformRows::bilinearTapsOf4(s, k + ox, std::size_t(w2), s00, s10, s01, s11);
                const __m128 acc = _mm_add_ps(
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(w00, s00), _mm_mul_ps(w10, s10)), _mm_mul_ps(w01, s01)),
                    _mm_mul_ps(w11, s11));
                if (outA || !job.blend) {
                    TransformRows::storeMean4<T>(acc, outs_[c] + o + ox);
                } else {
                    const __m128 over = _mm_add_ps(_mm_mul_ps(_mm_div_ps(acc, one), one),
                                                   _mm_mul_ps(_mm_set1_ps(float(f.fill[c])), none));
                    TransformRows::storeMean4<T>(over, outs_[c] + o + ox);
                }
            }
            if (outA)
                std::fill_n(outA + o + ox, 4, opaque);
        };
        this->generalRuns(f, job, inner, run, pixel);
    }

    std::vector<std::vector<T>> bufs_;
    std::vector<const T*> ins_;
    std::vector<float> gathered_;
    std::vector<std::vector<std::uint16_t>> pairs_;
    std::vector<const std::uint16_t*> pairPtrs_;
};

// ------------------------------------------------------------------ bicubic

// Keys' cubic convolution weights (a = -0.75) of the taps at -1, 0, +1 and
// +2 for a fraction u in [0, 1): K(1 + u), K(u), K(1 - u), K(2 - u), each
// evaluated by the branch of K its argument falls in (1.25|t|^3 - 2.25|t|^2
// + 1 below 1, -0.75|t|^3 + 3.75|t|^2 - 6|t| + 3 from 1 to 2; both give 0
// at the ends where an argument may round onto them).
inline void cubicWeights(float u, float (&w)[4])
{
    const auto nearBranch = [](float t) { return 1.25f * t * t * t - 2.25f * t * t + 1.0f; };
    const auto farBranch = [](float t) { return -0.75f * t * t * t + 3.75f * t * t - 6.0f * t + 3.0f; };
    w[0] = farBranch(1.0f + u);
    w[1] = nearBranch(u);
    w[2] = nearBranch(1.0f - u);
    w[3] = farBranch(2.0f - u);
}

template <class T>
class BicubicVariant : public ScaledVariant<T, 2> {
    using Base = ScaledVariant<T, 2>;
    ILVEX_SCALED_VARIANT_MEMBERS;

public:
    // Every channel but Alpha.
    static constexpr std::uint32_t kMask = 0x7FFFFFFEu & ~kAlphaBit;

    void pixels(Frame<T>& f, const TileJob& job)
    {
        const IRect& R = job.read;
        const int n = f.n();
        const int w = R.width(), h = R.height();
        const bool withAlpha = this->readWeights(f, job);
        int w2 = w, h2 = h;
        this->reducedSize(w, h, w2, h2);
        if (s_.reduces() && !withAlpha && gVectorRows) {
            readReduced(f, R, n, w2, h2);
        } else {
            readInterleaved(f, R, n);
            if (s_.reduces()) {
                if (withAlpha) {
                    BoxReduceInterleavedWeighted<T>(s_.fx, s_.fy, w, h, px_.data(), sumS_, alpha_.data(), sumA_, n);
                    BoxReduceInterleaved<T>(s_.fx, s_.fy, w, h, alpha_.data(), sums_, 1);
                } else {
                    BoxReduceInterleaved<T>(s_.fx, s_.fy, w, h, px_.data(), sums_, n);
                }
            }
        }
        T* outA = f.openOutputs(job, job.blend && f.dstAlpha, outs_);
        if (!job.blend && job.tr.width() >= 3 && job.tr.height() >= 3 && f.fastPathSafe(job))
            fastPath(f, job, w, n);
        else
            generalPath(f, job, w, w2, h2, n, withAlpha, outA);
        f.closeTile();
    }

private:
    // The reduced block of the unweighted reduction as readInterleaved and
    // BoxReduceInterleaved leave it (reduced pixel (X, Y) at (Y w + X) n),
    // from each channel read and reduced on its own: the plain reads and the
    // single-channel reductions cost less than interleaving the whole read
    // rectangle, and their means are the same.
    void readReduced(const Frame<T>& f, const IRect& R, int n, int w2, int h2)
    {
        const std::size_t w = std::size_t(R.width());
        px_.resize(w * std::size_t(R.height()) * std::size_t(std::max(n, 1)) + 4);
        for (int c = 0; c < n; ++c) {
            readChannel(*f.srcCh[c], R, one_);
            BoxReduce<T>(s_.fx, s_.fy, R.width(), R.height(), one_.data(), sums_);
            for (int Y = 0; Y < h2; ++Y) {
                const T* from = one_.data() + std::size_t(Y) * std::size_t(w2);
                T* to = px_.data() + std::size_t(Y) * w * std::size_t(n) + std::size_t(c);
                for (int X = 0; X < w2; ++X)
                    to[std::size_t(X) * n] = from[X];
            }
        }
    }

    // The read rectangle of every channel of the set as interleaved pixels.
    void readInterleaved(const Frame<T>& f, const IRect& R, int n)
    {
        const std::size_t count = std::size_t(R.width()) * std::size_t(R.height());
        // Four samples of slack: the vector taps of three channels read one
        // sample past a pixel.
        px_.resize(count * std::size_t(std::max(n, 1)) + 4);
        if (n == 0)
            return;
        if (n <= DataStorage::PixelFormat::MaxEntries) {
            const DataStorage::PixelFormat format(f.setMask, typeOf<T>());
            DataStorage::tGetData(f.src, R, px_.data(), unsigned(R.width() * n * sizeof(T)), format);
            return;
        }
        // More channels than one interleaved layout holds: one at a time.
        for (int c = 0; c < n; ++c) {
            readChannel(*f.srcCh[c], R, one_);
            for (std::size_t k = 0; k < count; ++k)
                px_[k * n + c] = one_[k];
        }
    }

    void fastPath(const Frame<T>& f, const TileJob& job, int stride, int n)
    {
        // Three and four channels (RGB, CMYK) with the channel loop known.
        if (n == 3)
            fastPathN<3>(f, job, stride, n);
        else if (n == 4)
            fastPathN<4>(f, job, stride, n);
        else if (n > 0)
            fastPathN<0>(f, job, stride, n);
    }

    // The 16 taps from base (rows rowStep samples apart) weighted by wx x
    // wy, summed per channel into acc. With N fixed the sums stay in
    // registers: byte samples may alias anything, so sums in memory would be
    // stored at every tap.
    template <int N>
    static void sumTaps(const T* base, std::size_t rowStep, int nc, const float (&wx)[4], const float (&wy)[4],
                        float* acc)
    {
        if constexpr (N == 3 || N == 4) {
            // Named sums: compilers keep an array of three in memory.
            float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
            for (int j = 0; j < 4; ++j) {
                const T* row = base + j * rowStep;
                for (int i = 0; i < 4; ++i) {
                    const float wt = wx[i] * wy[j];
                    const T* s = row + i * N;
                    a0 += wt * float(s[0]);
                    a1 += wt * float(s[1]);
                    a2 += wt * float(s[2]);
                    if constexpr (N == 4)
                        a3 += wt * float(s[3]);
                }
            }
            acc[0] = a0;
            acc[1] = a1;
            acc[2] = a2;
            if constexpr (N == 4)
                acc[3] = a3;
        } else {
            for (int c = 0; c < nc; ++c)
                acc[c] = 0.0f;
            for (int j = 0; j < 4; ++j) {
                const T* row = base + j * rowStep;
                for (int i = 0; i < 4; ++i) {
                    const float wt = wx[i] * wy[j];
                    const T* s = row + i * nc;
                    for (int c = 0; c < nc; ++c)
                        acc[c] += wt * float(s[c]);
                }
            }
        }
    }

    // N: the channel count when fixed, 0 for n.
    template <int N>
    void fastPathN(const Frame<T>& f, const TileJob& job, int stride, int n)
    {
        acc_.resize(n);
        float* acc = acc_.data();
        const int nc = N ? N : n;
        const std::size_t rowStep = std::size_t(stride) * nc;
        if constexpr (N == 3 || N == 4) {
            // Three or four channels side by side in the lanes, four pixels
            // at a time with their sums interleaved (two pixels a vector in
            // the wide rows).
            const bool wide = gVectorRows && DataStorage::canUseWideRows();
            this->walkFastRows(f, job, [&](int o, int count, const float* us, const float* vs) {
                constexpr int P = 4;
                for (int i0 = 0; i0 < count; i0 += P) {
                    const int m = std::min(P, count - i0);
                    float wx[P][4], wy[P][4];
                    const T* base[P];
                    for (int p = 0; p < P; ++p) {
                        const int i = i0 + std::min(p, m - 1);
                        const int x0 = int(us[i]), y0 = int(vs[i]);
                        cubicWeights(us[i] - float(x0), wx[p]);
                        cubicWeights(vs[i] - float(y0), wy[p]);
                        base[p] = px_.data() + (std::size_t(y0 - 1) * stride + std::size_t(x0 - 1)) * N;
                    }
                    __m128 sums[P];
                    if (wide)
                        TransformRows::bicubicTaps4Wide<T, N>(base, rowStep, wx, wy, sums);
                    else
                        TransformRows::bicubicTapsOf<T, N, P>(base, rowStep, wx, wy, sums);
                    for (int p = 0; p < m; ++p) {
                        alignas(16) std::int32_t lanes[4];
                        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), TransformRows::storeClamped4<T>(sums[p]));
                        for (int c = 0; c < N; ++c) {
                            if constexpr (std::is_same_v<T, float>)
                                __builtin_memcpy(&outs_[c][o + i0 + p], &lanes[c], sizeof(float));
                            else
                                outs_[c][o + i0 + p] = T(lanes[c]);
                        }
                    }
                }
            });
            return;
        }
        this->walkFast(f, job, [&](int o, float qx, float qy) {
            const int x0 = int(qx), y0 = int(qy);
            float wx[4], wy[4];
            cubicWeights(qx - float(x0), wx);
            cubicWeights(qy - float(y0), wy);
            const T* base = px_.data() + (std::size_t(y0 - 1) * stride + std::size_t(x0 - 1)) * nc;
            sumTaps<N>(base, rowStep, nc, wx, wy, acc);
            for (int c = 0; c < nc; ++c)
                outs_[c][o] = storeClamped<T>(acc[c]);
        });
    }

    void generalPath(const Frame<T>& f, const TileJob& job, int stride, int w2, int h2, int n, bool withAlpha,
                     T* outA)
    {
        acc_.resize(n);
        const auto pixel = [&](int x, int y, int o, const DPoint& p, float qx, float qy) {
            const float fx0 = std::floor(qx), fy0 = std::floor(qy);
            if (!(fx0 >= -1.0f && fx0 <= float(w2) && fy0 >= -1.0f && fy0 <= float(h2)))
                return;
            const int x0 = int(fx0), y0 = int(fy0);
            float wx[4], wy[4];
            cubicWeights(qx - fx0, wx);
            cubicWeights(qy - fy0, wy);
            const bool edge = x0 < 1 || x0 >= w2 - 2 || y0 < 1 || y0 >= h2 - 2;
            int cols[4], rows[4];
            for (int i = 0; i < 4; ++i) {
                cols[i] = edge ? std::clamp(x0 - 1 + i, 0, w2 - 1) : x0 - 1 + i;
                rows[i] = edge ? std::clamp(y0 - 1 + i, 0, h2 - 1) : y0 - 1 + i;
            }
            std::fill(acc_.begin(), acc_.end(), 0.0f);
            float S = 0.0f;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const std::size_t k = std::size_t(rows[j]) * stride + std::size_t(cols[i]);
                    float wt = wx[i] * wy[j];
                    if (withAlpha)
                        wt *= float(alpha_[k]) / alphaScale<T>();
                    S += wt;
                    const T* s = px_.data() + k * n;
                    for (int c = 0; c < n; ++c)
                        acc_[c] += wt * float(s[c]);
                }
            if (!edge && !withAlpha)
                S = 1.0f;
            float cov = 1.0f;
            if (edge) {
                cov = edgeCoverage(f.m, s_, x, y, p, f.W, f.H);
                if (!(cov > 0.0f))
                    return;
            }
            if (!(S >= 1e-5f))
                return;
            for (int c = 0; c < n; ++c)
                acc_[c] /= S;
            const float a = std::min(1.0f, S) * cov;
            if (outA) {
                outA[o] = storeClamped<T>(a * float(opaqueOf<T>()));
                for (int c = 0; c < n; ++c)
                    outs_[c][o] = storeClamped<T>(acc_[c]);
            } else if (f.dstAlpha) {
                for (int c = 0; c < n; ++c)
                    outs_[c][o] = storeClamped<T>(acc_[c]);
            } else {
                for (int c = 0; c < n; ++c)
                    outs_[c][o] = storeClamped<T>(acc_[c] * a + float(f.fill[c]) * (1.0f - a));
            }
        };
        if (!withAlpha && gVectorRows && n == 3)
            innerRuns<3>(f, job, stride, w2, h2, outA, pixel);
        else if (!withAlpha && gVectorRows && n == 4)
            innerRuns<4>(f, job, stride, w2, h2, outA, pixel);
        else
            this->walkGeneral(f, job, pixel);
    }

    // generalPath without alpha weights on N = 3 or 4 channels: four
    // neighbouring pixels whose taps all lie inside the reduced block (no
    // edge: weight sum 1, coverage 1) are summed with the channels side by
    // side in the lanes, as the fast path sums them; the others are handed
    // to pixel. The stores are the pixel's at S = 1 and alpha 1.
    template <int N, class Pixel>
    void innerRuns(const Frame<T>& f, const TileJob& job, int stride, int w2, int h2, T* outA, const Pixel& pixel)
    {
        float wx[TileSize][4], wy[TileSize][4];
        const T* base[TileSize];
        const std::size_t rowStep = std::size_t(stride) * N;
        const T opaque = storeClamped<T>(1.0f * float(opaqueOf<T>()));
        const __m128 one = _mm_set1_ps(1.0f), none = _mm_set1_ps(1.0f - 1.0f);
        const bool over = !outA && !f.dstAlpha;
        const __m128 fill = over ? _mm_setr_ps(float(f.fill[0]), float(f.fill[1]), float(f.fill[2]),
                                               N == 4 ? float(f.fill[N - 1]) : 0.0f)
                                 : _mm_setzero_ps();
        const auto inner = [&](int ox, float qx, float qy) {
            const float fx0 = std::floor(qx), fy0 = std::floor(qy);
            if (!(fx0 >= -1.0f && fx0 <= float(w2) && fy0 >= -1.0f && fy0 <= float(h2)))
                return false;
            const int x0 = int(fx0), y0 = int(fy0);
            if (x0 < 1 || x0 >= w2 - 2 || y0 < 1 || y0 >= h2 - 2)
                return false;
            cubicWeights(qx - fx0, wx[ox]);
            cubicWeights(qy - fy0, wy[ox]);
            base[ox] = px_.data() + (std::size_t(y0 - 1) * stride + std::size_t(x0 - 1)) * N;
            return true;
        };
        const bool wide = DataStorage::canUseWideRows();
        const auto run = [&](int o, int ox) {
            __m128 sums[4];
            if (wide)
                TransformRows::bicubicTaps4Wide<T, N>(base + ox, rowStep, wx + ox, wy + ox, sums);
            else
                TransformRows::bicubicTapsOf<T, N, 4>(base + ox, rowStep, wx + ox, wy + ox, sums);
            for (int p = 0; p < 4; ++p) {
                __m128 v = _mm_div_ps(sums[p], one);
                if (over)
                    v = _mm_add_ps(_mm_mul_ps(v, one), _mm_mul_ps(fill, none));
                alignas(16) std::int32_t lanes[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(lanes), TransformRows::storeClamped4<T>(v));
                for (int c = 0; c < N; ++c) {
                    if constexpr (std::is_same_v<T, float>)
                        __builtin_memcpy(&outs_[c][o + ox + p], &lanes[c], sizeof(float));
                    else
                        outs_[c][o + ox + p] = T(lanes[c]);
                }
            }
            if (outA)
                std::fill_n(outA + o + ox, 4, opaque);
        };
        this->generalRuns(f, job, inner, run, pixel);
    }

    std::vector<T> px_, one_;
};

// ------------------------------------------------------------------- frame

template <class T, class Variant>
bool runFrame(const PixelPlane& src, PixelPlane& dst, const IRect& dstRect, const QTransform& dstToSrc,
              DataStorage::ProgressData* progress, const T* fill)
{
    const IRect dc = dstRect.clippedTo(dst.width(), dst.height());
    if (dc.isEmpty())
        return true;
    DataStorage::ProgressStage stage(progress);
    PixelSteps steps(progress, std::int64_t(dc.width()) * dc.height());

    constexpr DataStorage::ChannelType type = typeOf<T>();
    Frame<T> f(src);
    f.W = src.width();
    f.H = src.height();
    // The colour channels in ascending id; a channel the destination lacks,
    // or of another sample type, is left out.
    for (int id = 1; id < 31; ++id) {
        if (!(Variant::kMask & (1u << id)) || !src.hasChannel(ChannelId(id)))
            continue;
        const DataChannel* s = src.channel(ChannelId(id));
        if (!s || s->type() != type || !dst.hasChannel(ChannelId(id)) || dst.channelType(ChannelId(id)) != type)
            continue;
        f.setMask |= 1u << id;
        f.srcCh.push_back(s);
        f.dstCh.push_back(dst.channelForWrite(ChannelId(id)));
        f.fill.push_back(fill ? fill[f.fill.size()] : opaqueOf<T>());
    }
    if (const DataChannel* a = src.channel(ChannelId_Alpha); a && a->type() == type) {
        f.srcAlpha = a;
        T v{};
        f.alphaMatters = !(a->isUniform(&v) && v == opaqueOf<T>());
    }
    if (dst.hasChannel(ChannelId_Alpha) && dst.channelType(ChannelId_Alpha) == type)
        f.dstAlpha = dst.channelForWrite(ChannelId_Alpha);

    // Pre-fill: transparent with a destination alpha, the fill colour
    // without one.
    if (f.dstAlpha) {
        const T zero{};
        DataStorage::fillRect(*f.dstAlpha, dc, &zero);
    } else {
        for (int c = 0; c < f.n(); ++c)
            DataStorage::fillRect(*f.dstCh[c], dc, &f.fill[c]);
    }

    // A matrix with a non-finite entry or no finite inverse leaves the
    // pre-fill.
    f.m = dstToSrc;
    if (!InvertByCofactors(f.m, f.inv))
        return true;
    f.affine = std::fabs(f.m.m13()) <= kEps && std::fabs(f.m.m23()) <= kEps;
    const IRect srcRect(0, 0, f.W, f.H);
    if (srcRect.isEmpty() || MappedRectBounds(dc, srcRect, f.m, f.inv).intersected(srcRect).isEmpty())
        return true;

    for (DataChannel* ch : f.dstCh)
        f.out.push_back(std::make_unique<DataChannel::TileReadWrite>(*ch));
    if (f.dstAlpha)
        f.outAlpha = std::make_unique<DataChannel::TileReadWrite>(*f.dstAlpha);

    Variant variant;
    variant.prepare(f);
    std::vector<T> values(f.n());
    const int tilesX = dst.tilesX();
    for (int ty = dc.top >> TileShift; ty <= (dc.bottom - 1) >> TileShift; ++ty) {
        for (int tx = dc.left >> TileShift; tx <= (dc.right - 1) >> TileShift; ++tx) {
            TileJob job;
            job.tr = IRect(tx << TileShift, ty << TileShift, (tx + 1) << TileShift, (ty + 1) << TileShift)
                         .intersected(dc);
            job.tileNum = ty * tilesX + tx;
            const std::int64_t area = std::int64_t(job.tr.width()) * job.tr.height();
            const IRect needed = MappedRectBounds(job.tr, srcRect, f.m, f.inv, &job.fallback);
            if (needed.intersected(srcRect).isEmpty()) {
                steps.add(area);
                continue;
            }
            bool inside = false;
            job.read = variant.readRect(f, needed, inside);
            job.blend = !inside;
            if (inside) {
                if (f.alphaMatters) {
                    T v{};
                    if (!f.srcAlpha->isUniform(job.read, &v)) {
                        job.blend = true;
                    } else if (v == T(0)) {
                        steps.add(area);
                        continue;
                    } else {
                        if (f.dstAlpha)
                            writeValue(*f.dstAlpha, job.tr, job.tileNum, &v);
                        job.blend = v != opaqueOf<T>();
                    }
                } else if (f.dstAlpha) {
                    const T v = opaqueOf<T>();
                    writeValue(*f.dstAlpha, job.tr, job.tileNum, &v);
                }
                if (!job.blend) {
                    bool uniform = true;
                    for (int c = 0; c < f.n() && uniform; ++c)
                        uniform = f.srcCh[c]->isUniform(job.read, &values[c]);
                    if (uniform) {
                        for (int c = 0; c < f.n(); ++c)
                            writeValue(*f.dstCh[c], job.tr, job.tileNum, &values[c]);
                        steps.add(area);
                        continue;
                    }
                }
            }
            if (job.read.isEmpty()) {
                steps.add(area);
                continue;
            }
            variant.pixels(f, job);
            if (DataStorage::isCancelled(progress))
                return false;
            steps.add(area);
        }
    }
    return true;
}

} // namespace

template <class T>
bool TransformNearest(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const IRect& dstRect,
                      const QTransform& dstToSrc, DataStorage::ProgressData* progress, const T* fill)
{
    return runFrame<T, NearestVariant<T>>(src, dst, dstRect, dstToSrc, progress, fill);
}

template <class T>
bool TransformBilinear(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const IRect& dstRect,
                       const QTransform& dstToSrc, DataStorage::ProgressData* progress, const T* fill)
{
    return runFrame<T, BilinearVariant<T>>(src, dst, dstRect, dstToSrc, progress, fill);
}

template <class T>
bool TransformBicubic(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const IRect& dstRect,
                      const QTransform& dstToSrc, DataStorage::ProgressData* progress, const T* fill)
{
    return runFrame<T, BicubicVariant<T>>(src, dst, dstRect, dstToSrc, progress, fill);
}

namespace Testing {
void setVectorRows(bool on) { gVectorRows = on; }
} // namespace Testing

#undef ILVEX_SCALED_VARIANT_MEMBERS

#define ILVEX_TRANSFORM_KERNELS(T)                                                                                  \
    template bool TransformNearest<T>(const DataStorage::PixelPlane&, DataStorage::PixelPlane&, const IRect&,        \
                                      const QTransform&, DataStorage::ProgressData*, const T*);                      \
    template bool TransformBilinear<T>(const DataStorage::PixelPlane&, DataStorage::PixelPlane&, const IRect&,       \
                                       const QTransform&, DataStorage::ProgressData*, const T*);                     \
    template bool TransformBicubic<T>(const DataStorage::PixelPlane&, DataStorage::PixelPlane&, const IRect&,        \
                                      const QTransform&, DataStorage::ProgressData*, const T*);
ILVEX_TRANSFORM_KERNELS(std::uint8_t)
ILVEX_TRANSFORM_KERNELS(std::uint16_t)
ILVEX_TRANSFORM_KERNELS(float)
#undef ILVEX_TRANSFORM_KERNELS

} // namespace Ilvex::Document
