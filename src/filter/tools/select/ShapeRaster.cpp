#include "filter/tools/select/ShapeRaster.h"

#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Ilvex {

using DataStorage::DataChannel;
using DataStorage::ProgressData;
using DataStorage::TileMask;
using DataStorage::TileSize;

namespace {

// Far outside any channel but well inside int: coordinates are limited to
// this before they are converted, so that no conversion overflows.
constexpr double kCoordLimit = 1.0e9;

double limited(double v)
{
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// Truncation toward zero of a limited coordinate.
int truncated(double v)
{
    return int(limited(v));
}

void progressTotal(ProgressData* progress, int n)
{
    if (progress)
        progress->setTotal(n);
}

void progressStep(ProgressData* progress)
{
    if (progress)
        progress->step();
}

bool is8Bit(const DataChannel& channel)
{
    return channel.type() == DataStorage::ChannelType_UInt8 && channel.elementSize() == 1;
}

// Tile columns and rows covering the bounds (exclusive ends, at least one of
// each): first = left / 64, last = ceil(right / 64).
struct TileWalk {
    int x0, x1, y0, y1;
    explicit TileWalk(const IRect& b)
    {
        x0 = b.left / TileSize;
        x1 = std::max((b.right + TileMask) / TileSize, x0 + 1);
        y0 = b.top / TileSize;
        y1 = std::max((b.bottom + TileMask) / TileSize, y0 + 1);
    }
    int count() const { return (x1 - x0) * (y1 - y0); }
};

// The ellipse in single precision, as the rasterisers test it.
struct Ellipse {
    float cx, cy, rx, ry;

    bool inside(float x, float y) const
    {
        const float fx = (x - cx) / rx;
        const float fy = (y - cy) / ry;
        return fx * fx + fy * fy <= 1.0f;
    }

    // The three rules for a box with corner coordinates xa, xb (relative x
    // of the left and right corners) and ya, yb: 2 all four corners inside,
    // 1 partial, 0 outside. Exact because the ellipse is convex and
    // symmetric in both axes.
    int classify(float left, float top, float right, float bottom) const
    {
        const int in = int(inside(left, top)) + int(inside(left, bottom)) + int(inside(right, bottom)) +
                       int(inside(right, top));
        if (in == 4)
            return 2;
        if (in > 0)
            return 1;
        const float xa = left - cx, xb = right - cx;
        if (xa < 0.0f && 0.0f < xb)
            return 1;
        const float ya = top - cy, yb = bottom - cy;
        if (ya < 0.0f && 0.0f < yb)
            return 1;
        return 0;
    }
};

// Per row of pixels, the columns where the single-precision test
// ((x + 0.5 - cx) / a)^2 + t <= 1 is certain, computed in double with a
// margin far above the float rounding error (a few units in 1e-7 of d):
// columns outside [candLo, candHi] certainly fail, columns inside
// [sureLo, sureHi] certainly pass (empty when sureLo > sureHi). Only the
// columns in between need the exact test.
struct RowSpan {
    int candLo, candHi;
    int sureLo, sureHi;
};

constexpr double kSpanMargin = 1.0e-5;

// t: the row's term (double, from the float values), a: the x radius,
// cx: the centre; columns limited to [lo, hi].
// floor and ceil of a value well inside the int range, without a call.
inline double floorQuick(double v)
{
    const double t = double(int64_t(v));
    return t > v ? t - 1.0 : t;
}
inline double ceilQuick(double v)
{
    const double t = double(int64_t(v));
    return t < v ? t + 1.0 : t;
}

RowSpan rowSpan(double t, double a, double cx, int lo, int hi)
{
    RowSpan s{1, 0, 1, 0};
    if (!(t < 1.0 + kSpanMargin) || !(a > 0.0))
        return s; // the whole row fails (or no span can be derived)
    // Limited to the columns asked for (and so to the int range) before
    // anything is rounded.
    const double dlo = double(lo) - 2.0, dhi = double(hi) + 2.0;
    const double hwOut = a * std::sqrt(1.0 + kSpanMargin - t);
    const double cLo = ceilQuick(std::clamp(cx - hwOut - 0.5, dlo, dhi)) - 1.0;
    const double cHi = floorQuick(std::clamp(cx + hwOut - 0.5, dlo, dhi)) + 1.0;
    s.candLo = int(std::max(double(lo), cLo));
    s.candHi = int(std::min(double(hi), cHi));
    if (t <= 1.0 - kSpanMargin) {
        const double hwIn = a * std::sqrt(1.0 - kSpanMargin - t);
        const double iLo = ceilQuick(std::clamp(cx - hwIn - 0.5, dlo, dhi)) + 1.0;
        const double iHi = floorQuick(std::clamp(cx + hwIn - 0.5, dlo, dhi)) - 1.0;
        s.sureLo = int(std::max(double(s.candLo), iLo));
        s.sureHi = int(std::min(double(s.candHi), iHi));
    }
    return s;
}

Ellipse ellipseOf(double left, double top, double right, double bottom)
{
    Ellipse e;
    e.cx = float((left + right) * 0.5);
    e.cy = float((top + bottom) * 0.5);
    e.rx = float((right - left) * 0.5);
    e.ry = float((bottom - top) * 0.5);
    return e;
}

// Sets the tile part (channel coordinates) to 255: the uniform tile when the
// part is the tile's whole valid area.
void fillTilePart(DataChannel& channel, DataChannel::TileReadWrite& writer, int slot, const IRect& part)
{
    static const uint8_t full = 255;
    if (part == channel.validTileRect(slot)) {
        if (writer.isOnTile())
            writer.release();
        channel.setTileValue(slot, &full);
        return;
    }
    writer.switchTo(slot);
    uint8_t* d = writer.data();
    for (int y = part.top; y < part.bottom; ++y)
        std::memset(d + (y & TileMask) * TileSize + (part.left & TileMask), 255, size_t(part.width()));
}

// Clips a row's spans to the columns lo .. hi of one tile.
RowSpan clipSpan(const RowSpan& s, int lo, int hi)
{
    RowSpan c{std::max(s.candLo, lo), std::min(s.candHi, hi), 1, 0};
    if (s.sureLo <= s.sureHi) {
        c.sureLo = std::max(s.sureLo, c.candLo);
        c.sureHi = std::min(s.sureHi, c.candHi);
    }
    return c;
}

// Without antialias: 255 where the pixel centre is inside.
bool classifierEllipse(DataChannel& channel, const Ellipse& e, const IRect& bounds, ProgressData* progress)
{
    const TileWalk walk(bounds);
    DataStorage::ProgressStage stage(progress);
    progressTotal(progress, walk.count());
    DataChannel::TileReadWrite writer(&channel, -1, 0);
    bool wrote = false;
    // Per row of the current tile row: the row term and the spans over the
    // whole bounds, shared by the tiles of the row.
    float rowTerm[TileSize];
    RowSpan rowSpans[TileSize];
    for (int ty = walk.y0; ty < walk.y1; ++ty) {
        const int rowTop = std::max(ty * TileSize, bounds.top);
        const int rowBottom = std::min(ty * TileSize + TileSize, bounds.bottom);
        bool spansReady = false;
        for (int tx = walk.x0; tx < walk.x1; ++tx) {
            progressStep(progress);
            const int slot = ty * channel.tilesX() + tx;
            const IRect part = channel.validTileRect(slot).intersected(bounds);
            if (!part.isEmpty()) {
                const float x = float(tx * TileSize), y = float(ty * TileSize);
                const int cls = e.classify(x + 0.5f, y + 0.5f, x + 63.5f, y + 63.5f);
                if (cls == 2) {
                    fillTilePart(channel, writer, slot, part);
                    wrote = true;
                } else if (cls == 1) {
                    if (!spansReady) {
                        for (int py = rowTop; py < rowBottom; ++py) {
                            const float fy = (float(py) + 0.5f - e.cy) / e.ry;
                            const float t = fy * fy;
                            rowTerm[py & TileMask] = t;
                            rowSpans[py & TileMask] =
                                rowSpan(double(t), double(e.rx), double(e.cx), bounds.left, bounds.right - 1);
                        }
                        spansReady = true;
                    }
                    for (int py = part.top; py < part.bottom; ++py) {
                        const float tyF = rowTerm[py & TileMask];
                        const RowSpan s = clipSpan(rowSpans[py & TileMask], part.left, part.right - 1);
                        if (s.candLo > s.candHi)
                            continue;
                        uint8_t* row = nullptr;
                        auto rowPtr = [&]() {
                            if (!row) {
                                if (!writer.isOnTile() || writer.tileNum() != slot)
                                    writer.switchTo(slot);
                                row = writer.data() + (py & TileMask) * TileSize;
                            }
                            return row;
                        };
                        const auto exact = [&](int from, int to) {
                            for (int px = from; px <= to; ++px) {
                                const float fx = (float(px) + 0.5f - e.cx) / e.rx;
                                if (fx * fx + tyF <= 1.0f)
                                    rowPtr()[px & TileMask] = 255;
                            }
                        };
                        if (s.sureLo <= s.sureHi) {
                            exact(s.candLo, s.sureLo - 1);
                            std::memset(rowPtr() + (s.sureLo & TileMask), 255, size_t(s.sureHi - s.sureLo + 1));
                            exact(s.sureHi + 1, s.candHi);
                        } else {
                            exact(s.candLo, s.candHi);
                        }
                        if (row)
                            wrote = true;
                    }
                }
            }
            if (DataStorage::isCancelled(progress))
                return false;
        }
    }
    return wrote;
}

// Coverage value of n of 81 samples: n * 255 / 81 rounded half away from zero.
struct CoverageTable {
    uint8_t v[82];
    CoverageTable()
    {
        for (int n = 0; n <= 81; ++n)
            v[n] = uint8_t(std::lround(double(n) * 255.0 / 81.0));
    }
};

// The sample offsets inside a pixel: 1/18 + i/9 = (2i + 1) / 18.
struct SampleOffsets {
    float o[9];
    SampleOffsets()
    {
        for (int i = 0; i < 9; ++i)
            o[i] = float((2.0 * i + 1.0) / 18.0);
    }
};

// Ascending order of nine values (insertion sort, no library call).
inline void sortNine(float* v)
{
    for (int i = 1; i < 9; ++i) {
        const float x = v[i];
        int j = i;
        while (j > 0 && v[j - 1] > x) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = x;
    }
}

// The squared sample terms (t - c) / r for the nine offsets of pixel p,
// sorted ascending.
inline void sampleTerms(float* out, int p, float c, float r, const SampleOffsets& offsets)
{
    for (int i = 0; i < 9; ++i) {
        const float f = (float(p) + offsets.o[i] - c) / r;
        out[i] = f * f;
    }
    sortNine(out);
}

// The number of the 81 tests sx2[i] + sy2[j] <= 1. It depends only on the
// two sets of terms, and a rounded sum grows with either term, so with both
// sorted the passing sx2 for rising sy2 are a shrinking prefix: the same
// tests, at most 18 of them.
inline int sampleCount(const float* sx2, const float* sy2)
{
    int n = 0;
    int k = 9;
    for (int j = 0; j < 9 && k > 0; ++j) {
        while (k > 0 && !(sx2[k - 1] + sy2[j] <= 1.0f))
            --k;
        n += k;
    }
    return n;
}

// With antialias: the band between the inner and outer ellipses
// supersampled on a 9 x 9 grid.
bool supersampledEllipse(DataChannel& channel, const Ellipse& e, const IRect& bounds, ProgressData* progress)
{
    static const CoverageTable coverage;
    static const SampleOffsets offsets;
    const float A = std::min({e.rx, e.ry, 0.71f});
    const float rxi = e.rx - A, ryi = e.ry - A;
    const float rxo = e.rx + A, ryo = e.ry + A;
    const bool innerUsable = rxi > 0.0f && ryi > 0.0f;

    const TileWalk walk(bounds);
    progressTotal(progress, walk.count());
    DataChannel::TileReadWrite writer(&channel, -1, 0);
    bool wrote = false;
    // Per row of the current tile row, over the whole bounds: the row terms
    // of the outer and inner ellipses, the spans of both (the inner one's
    // certain columns are what can be set without a test) and, made on first
    // use, the sorted sample terms.
    struct RowData {
        float tyo, tyi;
        RowSpan outer, inner;
        bool samplesReady;
        float sy2[9];
    };
    RowData rows[TileSize];
    float sx2[TileSize][9];
    for (int ty = walk.y0; ty < walk.y1; ++ty) {
        const int rowTop = std::max(ty * TileSize, bounds.top);
        const int rowBottom = std::min(ty * TileSize + TileSize, bounds.bottom);
        bool rowsReady = false;
        for (int tx = walk.x0; tx < walk.x1; ++tx) {
            if (DataStorage::isCancelled(progress))
                return false;
            progressStep(progress);
            const int slot = ty * channel.tilesX() + tx;
            const IRect part = channel.validTileRect(slot).intersected(bounds);
            if (part.isEmpty())
                continue;
            const int cls = e.classify(float(part.left), float(part.top), float(part.right), float(part.bottom));
            if (cls == 0)
                continue;
            if (cls == 2) {
                fillTilePart(channel, writer, slot, part);
                wrote = true;
                continue;
            }
            if (!rowsReady) {
                for (int py = rowTop; py < rowBottom; ++py) {
                    RowData& r = rows[py & TileMask];
                    const float pyc = float(py) + 0.5f;
                    const float fyo = (pyc - e.cy) / ryo;
                    r.tyo = fyo * fyo;
                    r.outer = rowSpan(double(r.tyo), double(rxo), double(e.cx), bounds.left, bounds.right - 1);
                    const float fyi = (pyc - e.cy) / ryi;
                    r.tyi = fyi * fyi;
                    r.inner = RowSpan{1, 0, 1, 0};
                    if (innerUsable && r.outer.candLo <= r.outer.candHi)
                        r.inner = rowSpan(double(r.tyi), double(rxi), double(e.cx), bounds.left, bounds.right - 1);
                    r.samplesReady = false;
                }
                rowsReady = true;
            }
            // Sample terms of the tile's columns, made on first use.
            bool sxReady[TileSize] = {};
            for (int py = part.top; py < part.bottom; ++py) {
                RowData& r = rows[py & TileMask];
                const RowSpan so = clipSpan(r.outer, part.left, part.right - 1);
                if (so.candLo > so.candHi)
                    continue;
                // Columns whose centres are certainly inside the inner
                // ellipse (its sure span within the outer candidates).
                int sureLo = 1, sureHi = 0;
                if (r.inner.sureLo <= r.inner.sureHi) {
                    sureLo = std::max(r.inner.sureLo, so.candLo);
                    sureHi = std::min(r.inner.sureHi, so.candHi);
                }
                // The tile is made private only when a pixel may change.
                uint8_t* row = nullptr;
                auto rowPtr = [&]() {
                    if (!row) {
                        if (!writer.isOnTile() || writer.tileNum() != slot)
                            writer.switchTo(slot);
                        row = writer.data() + (py & TileMask) * TileSize;
                    }
                    return row;
                };
                const auto exact = [&](int from, int to) {
                    for (int px = from; px <= to; ++px) {
                        // Outside the outer ellipse, already 255, inside the
                        // inner ellipse: the three cases that need no samples.
                        const float pxc = float(px) + 0.5f;
                        const float fxo = (pxc - e.cx) / rxo;
                        if (fxo * fxo + r.tyo > 1.0f)
                            continue;
                        uint8_t& v = rowPtr()[px & TileMask];
                        if (v == 255)
                            continue;
                        const float fxi = (pxc - e.cx) / rxi;
                        if (fxi * fxi + r.tyi <= 1.0f) {
                            v = 255;
                            wrote = true;
                            continue;
                        }
                        if (!r.samplesReady) {
                            sampleTerms(r.sy2, py, e.cy, e.ry, offsets);
                            r.samplesReady = true;
                        }
                        const int c = px & TileMask;
                        if (!sxReady[c]) {
                            sampleTerms(sx2[c], px, e.cx, e.rx, offsets);
                            sxReady[c] = true;
                        }
                        const uint8_t value = coverage.v[sampleCount(sx2[c], r.sy2)];
                        if (value > v) {
                            v = value;
                            wrote = true;
                        }
                    }
                };
                if (sureLo <= sureHi) {
                    exact(so.candLo, sureLo - 1);
                    std::memset(rowPtr() + (sureLo & TileMask), 255, size_t(sureHi - sureLo + 1));
                    wrote = true;
                    exact(sureHi + 1, so.candHi);
                } else {
                    exact(so.candLo, so.candHi);
                }
            }
        }
    }
    return wrote;
}

} // namespace

IRect ShapePixelBounds(double left, double top, double right, double bottom, int width, int height)
{
    IRect b(truncated(left), truncated(top), truncated(limited(right) + 0.5), truncated(limited(bottom) + 0.5));
    if (!b.isEmpty())
        b = b.clippedTo(width, height);
    return b;
}

IRect RasterizeRectangle(DataChannel& channel, double left, double top, double right, double bottom,
                         ProgressData* progress)
{
    progressTotal(progress, 1);
    const IRect b = ShapePixelBounds(left, top, right, bottom, channel.width(), channel.height());
    if (b.isEmpty() || !is8Bit(channel)) {
        progressStep(progress);
        return {};
    }
    static const uint8_t full = 255;
    DataStorage::fillRect(channel, b, &full);
    progressStep(progress);
    return b;
}

IRect RasterizeEllipse(DataChannel& channel, double left, double top, double right, double bottom, bool antialias,
                       ProgressData* progress)
{
    const IRect b = ShapePixelBounds(left, top, right, bottom, channel.width(), channel.height());
    if (b.isEmpty() || !is8Bit(channel)) {
        progressTotal(progress, 1);
        progressStep(progress);
        return {};
    }
    const Ellipse e = ellipseOf(limited(left), limited(top), limited(right), limited(bottom));
    const bool wrote =
        antialias ? supersampledEllipse(channel, e, b, progress) : classifierEllipse(channel, e, b, progress);
    if (!wrote || DataStorage::isCancelled(progress))
        return {};
    return b;
}

IRect RasterizeOutline(DataChannel& channel, const std::vector<DPoint>& points, bool antialias)
{
    if (points.empty() || !is8Bit(channel))
        return {};
    // The half-open box of the points.
    const auto above = [](double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); };
    double minX = limited(points[0].x), minY = limited(points[0].y);
    double maxX = minX + 1.0, maxY = minY + 1.0;
    for (const DPoint& p : points) {
        const double x = limited(p.x), y = limited(p.y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, above(x));
        maxY = std::max(maxY, above(y));
    }
    IRect b(int(std::floor(minX) - 1.0), int(std::floor(minY) - 1.0), int(std::ceil(maxX + 1.0) + 1.0),
            int(std::ceil(maxY + 1.0) + 1.0));
    if (b.left <= b.right && b.top <= b.bottom)
        b = b.intersected(IRect(0, 0, channel.width(), channel.height()));
    if (b.width() <= 0 || b.height() <= 0)
        return {};

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(limited(points[0].x) - b.left, limited(points[0].y) - b.top);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(limited(points[i].x) - b.left, limited(points[i].y) - b.top);

    QImage image(b.width(), b.height(), QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(QBrush(Qt::black, Qt::SolidPattern));
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        painter.fillPath(path, QBrush(Qt::white, Qt::SolidPattern));
    }
    // All rows at once: the same bytes as one setData per row.
    DataStorage::setData(channel, b, image.constBits(), unsigned(image.bytesPerLine()));
    return b;
}

IRect FeatherShape(DataChannel& channel, const IRect& bounds, int feather, ProgressData* progress)
{
    if (feather <= 0 || bounds.isEmpty() || !is8Bit(channel))
        return bounds;
    const IRect whole(0, 0, channel.width(), channel.height());
    const int g = 3 * feather;
    const IRect grown(bounds.left - g, bounds.top - g, bounds.right + g, bounds.bottom + g);
    const float sigma[2] = {float(feather), float(feather)};
    if (whole.contains(grown)) {
        DataStorage::gaussianBlur<uint8_t>(channel, channel, sigma, grown, whole, progress, false);
        return grown;
    }
    // The grown area reaches beyond the channel: blur a zero channel of the
    // grown size holding the rendered area, so the outside counts as 0.
    DataChannel work(grown.size(), DataStorage::ChannelType_UInt8);
    DataStorage::copyRect(work, channel, bounds, IPoint(g, g));
    const IRect all(0, 0, grown.width(), grown.height());
    DataStorage::gaussianBlur<uint8_t>(work, work, sigma, all, all, progress, false);
    DataStorage::copyRect(channel, work, all, grown.topLeft());
    return grown.intersected(whole);
}

} // namespace Ilvex
