#include "document/fileformat/raw/RawDemosaicBayerRows.h"

#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/RowStage.h"
#include "document/fileformat/raw/RawDemosaicRows.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/SimdFloatLanes.h"
#include "datastorage/base/SimdTarget.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Ilvex::Document::FileFormat::BayerRows {

namespace {

using DataStorage::DataChannel;
using DataStorage::TileMask;
using DataStorage::TileShift;
using DataStorage::TileSize;

constexpr ChannelId kRgb[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};

std::atomic<Path> forcedPath{Path::Best};

// The columns of parity p of n floats from src (the first column even)
// into dst.
void ExtractHalf(const float* src, int n, int p, float* dst)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128 a = _mm_loadu_ps(src + i);
        const __m128 b = _mm_loadu_ps(src + i + 4);
        _mm_storeu_ps(dst + i / 2, p ? _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))
                                     : _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    }
    for (i += p; i < n; i += 2)
        dst[i / 2] = src[i];
}

// The even and odd halves of n columns back into one row. The stores go
// around the cache when dst allows it: the rows are written once and read
// again only by a later step, after the whole plane.
void Interleave(const float* e, const float* o, int n, float* dst)
{
    int i = 0;
    if (reinterpret_cast<std::uintptr_t>(dst) % 16 == 0)
        for (; i + 8 <= n; i += 8) {
            const __m128 a = _mm_loadu_ps(e + i / 2);
            const __m128 b = _mm_loadu_ps(o + i / 2);
            _mm_stream_ps(dst + i, _mm_unpacklo_ps(a, b));
            _mm_stream_ps(dst + i + 4, _mm_unpackhi_ps(a, b));
        }
    for (; i + 8 <= n; i += 8) {
        const __m128 a = _mm_loadu_ps(e + i / 2);
        const __m128 b = _mm_loadu_ps(o + i / 2);
        _mm_storeu_ps(dst + i, _mm_unpacklo_ps(a, b));
        _mm_storeu_ps(dst + i + 4, _mm_unpackhi_ps(a, b));
    }
    for (; i < n; ++i)
        dst[i] = (i & 1 ? o : e)[i / 2];
}

// The rings of the planar pass over one strip of columns: per component and
// ring slot two half rows of floats, the even columns and the odd ones
// (the strip's first column is even, so the halves keep the parity of
// their image columns). Index 0 of a half lies on a 32-byte boundary with 8
// floats before it (the margin at -1: columns -2 and -1) and room after it
// for the margin (columns width and width + 1) and a last vector of 8 lanes
// that reads one index further.
class PlanarBayer {
public:
    // The green sites of a row lie at columns of parity pg, the others hold
    // component k (0 red, 2 blue); the rows next to it hold 2 - k.
    struct RowKind {
        int pg;
        int k;
    };
    struct Stages {
        void (*greenDifferences)(PlanarBayer&, int);
        void (*greenSiteDifferences)(PlanarBayer&, int, bool);
        void (*crossDifferences)(PlanarBayer&, int);
        void (*gradients)(PlanarBayer&, int);
        void (*decideAndGreen)(PlanarBayer&, int, bool);
        void (*oppositeColour)(PlanarBayer&, int, bool);
        void (*redBlueAtGreen)(PlanarBayer&, int);
    };
    // Fills image row y (0 .. height - 1) into the halves: entry 2 j + h is
    // half h of component j.
    using ReadRow = void (*)(void* context, int y, float* const halves[6]);

    PlanarBayer(int width, int height, RowKind even, RowKind odd)
        : w_(width), h_(height), counts_{(width + 1) / 2, width / 2},
          stride_(std::size_t(((width + 1) / 2 + 7) & ~7) + 16), kinds_{even, odd}
    {
        // img: 16 slots of 3 components, dh and dv 8 (they hold rows y + 2
        // to y + 6 of step y); sh, sv and the decisions 4 slots; gh and gv
        // one; two halves each.
        const std::size_t rows = 2 * (16 * 3 + 2 * 8 * 3 + 4 * 3 + 2);
        storage_.assign(rows * stride_ + 8, 0.f);
        float* base = storage_.data();
        while (reinterpret_cast<std::uintptr_t>(base) % 32 != 0)
            ++base;
        img_ = base;
        dh_ = img_ + 96 * stride_;
        dv_ = dh_ + 48 * stride_;
        sh_ = dv_ + 48 * stride_;
        sv_ = sh_ + 8 * stride_;
        dec_ = sv_ + 8 * stride_;
        gh_ = dec_ + 8 * stride_;
        gv_ = gh_ + 2 * stride_;
    }

    int width() const { return w_; }
    // The columns in half h.
    int count(int h) const { return counts_[h]; }
    RowKind kind(int r) const { return kinds_[r & 1]; }

    float* img(int r, int comp, int h) { return img_ + slot(r, comp, h) + kLead; }
    float* dh(int r, int comp, int h) { return dh_ + diffSlot(r, comp, h) + kLead; }
    float* dv(int r, int comp, int h) { return dv_ + diffSlot(r, comp, h) + kLead; }
    float* diff(bool vertical, int r, int comp, int h) { return vertical ? dv(r, comp, h) : dh(r, comp, h); }
    float* sh(int r, int h) { return sh_ + small(r, h) + kLead; }
    float* sv(int r, int h) { return sv_ + small(r, h) + kLead; }
    float* decisions(int r, int h) { return dec_ + small(r, h) + kLead; }
    float* gh(int h) { return gh_ + std::size_t(h) * stride_ + kLead; }
    float* gv(int h) { return gv_ + std::size_t(h) * stride_ + kLead; }

    // Columns -2, -1, width and width + 1 of a half row of half h from 0,
    // 1, width - 2 and width - 1: the entry before the first and the one
    // after the last repeat their neighbours.
    void margins(float* row, int h) const
    {
        row[-1] = row[0];
        row[counts_[h]] = row[counts_[h] - 1];
    }
    // gh[-1] = gh[1], gh[width] = gh[width - 2] (and gh[width + 1], which
    // nothing reads), the same for gv.
    void gradientMargins()
    {
        for (float* row : {gh(0), gv(0)})
            row[counts_[0]] = row[counts_[0] - 1];
        for (float* row : {gh(1), gv(1)}) {
            row[-1] = row[0];
            row[counts_[1]] = row[counts_[1] - 1];
        }
    }

    // The rows before output row 0, as the reference's start.
    void start(const Stages& s, ReadRow read, void* context)
    {
        for (int r = 0; r <= 6; ++r)
            readRow(r, read, context);
        for (int r = -5; r <= -1; ++r)
            copyRow(r, r & 1);
        // Each stage of row r reads only rows r - 1 to r + 1 of the stage
        // before, so the stages may go on row by row as in step(), which
        // keeps the rows of the differences within their ring.
        for (int r = -4; r <= 5; ++r) {
            s.greenDifferences(*this, r);
            if (r - 1 >= -3)
                siteDifferences(s, r - 1);
            if (r - 2 >= -2)
                s.crossDifferences(*this, r - 2);
            if (r - 3 >= -1)
                s.gradients(*this, r - 3);
        }
        s.decideAndGreen(*this, 0, false);
        s.decideAndGreen(*this, 1, false);
        copyRow(-1, 1);
        s.oppositeColour(*this, 0, false);
    }

    // Output row y finished in img(y, 0 .. 2, 0 .. 1).
    void step(const Stages& s, int y, ReadRow read, void* context)
    {
        if (y + 7 < h_)
            readRow(y + 7, read, context);
        else
            copyRow(y + 7, y + 5);
        s.greenDifferences(*this, y + 6);
        siteDifferences(s, y + 5);
        s.crossDifferences(*this, y + 4);
        s.gradients(*this, y + 3);
        s.decideAndGreen(*this, y + 2, true);
        s.oppositeColour(*this, y + 1, true);
        if (y == 0)
            copyRow(-1, 1);
        s.redBlueAtGreen(*this, y);
    }

private:
    static constexpr std::size_t kLead = 8;

    std::size_t slot(int r, int comp, int h) const { return std::size_t(((r & 15) * 3 + comp) * 2 + h) * stride_; }
    std::size_t diffSlot(int r, int comp, int h) const
    {
        return std::size_t(((r & 7) * 3 + comp) * 2 + h) * stride_;
    }
    std::size_t small(int r, int h) const { return std::size_t((r & 3) * 2 + h) * stride_; }

    // Only the samples are read (green in half pg, component k in the
    // other), and only their margins copied.
    void readRow(int r, ReadRow read, void* context)
    {
        float* const halves[6] = {img(r, 0, 0), img(r, 0, 1), img(r, 1, 0), img(r, 1, 1), img(r, 2, 0), img(r, 2, 1)};
        read(context, r, halves);
        const RowKind k = kind(r);
        margins(img(r, 1, k.pg), k.pg);
        margins(img(r, k.k, 1 - k.pg), 1 - k.pg);
    }

    void siteDifferences(const Stages& s, int r)
    {
        s.greenSiteDifferences(*this, r, false);
        s.greenSiteDifferences(*this, r, true);
    }

    void copyRow(int to, int from)
    {
        for (int comp = 0; comp < 3; ++comp)
            std::memcpy(img_ + slot(to, comp, 0), img_ + slot(from, comp, 0), 2 * stride_ * sizeof(float));
    }

    int w_, h_;
    int counts_[2];
    std::size_t stride_;
    RowKind kinds_[2];
    std::vector<float> storage_;
    float *img_, *dh_, *dv_, *sh_, *sv_, *dec_, *gh_, *gv_;
};

// The image goes through in strips of kStrip columns (the last one
// narrower), each with kOverlap more columns on either side where the image
// has them, so that a strip's rings stay in the core's cache while it does
// a band of 64 rows; then the next strip does the same band. A value
// depends on the samples at most 7 columns away, so the overlap gives the
// strip's own columns exactly the values of a pass over whole rows, and the
// mirrored margins at the strip's inner ends never reach them.
//
// The strips write in place, a band of rows at a time: a strip reads 7 rows
// ahead, and the columns of its left overlap are already written by the
// strip before it, so that strip keeps them as it reads them (a ring of 128
// rows: the next strip reads them in the same band). Every strip pins a
// band's tiles for reading before any strip writes that band, and a band's
// tiles are written whole before the progress can stop the pass, so the
// writer takes them as overwritten: a shared tile becomes a new one (the
// readers keep the old), a private one is written as it stands.
constexpr int kStrip = 512;
constexpr int kOverlap = 8;
constexpr int kSideRows = 128;
// Rows of a tile ahead of the one read that are asked into the cache.
constexpr int kPrefetchRows = 4;

struct Strip {
    int x0, x1;   // the columns it writes
    int sx0, sx1; // the columns it computes
    PlanarBayer pass;
    const float* leftSide = nullptr; // kOverlap columns before x0, kept by the strip before
    float* rightSide = nullptr;      // kOverlap columns before x1, kept for the strip after
    std::vector<DataChannel::TileReadOnly> in[3];
    std::vector<DataChannel::TileReadWrite> out[3];
    int inTile0 = 0, outTile0 = 0;
    int inBand = -1, outBand = -1;
    int tilesX = 0;

    Strip(int x0_, int x1_, int width, int height, PlanarBayer::RowKind even, PlanarBayer::RowKind odd)
        : x0(x0_), x1(x1_), sx0(std::max(0, x0_ - kOverlap)), sx1(std::min(width, x1_ + kOverlap)),
          pass(sx1 - sx0, height, even, odd)
    {
    }
};

class StripPass {
public:
    StripPass(DataStorage::PixelPlane& plane, PlanarBayer::RowKind even, PlanarBayer::RowKind odd,
              DataStorage::ProgressData* progress)
        : progress_(progress), w_(plane.width()), h_(plane.height())
    {
        const int count = (w_ + kStrip - 1) / kStrip;
        strips_.reserve(std::size_t(count));
        side_.assign(std::size_t(std::max(0, count - 1)) * kSideRows * 3 * kOverlap, 0.f);
        // Read and written through the plane's own channel objects (new ones
        // sharing the tiles when they were shared): a band's tiles are
        // pinned for reading before its rows are written, so a shared tile
        // that the writer copies goes on being read as it was.
        DataChannel* out[3];
        for (int j = 0; j < 3; ++j)
            out[j] = plane.channelForWrite(kRgb[j]);
        const DataChannel* const* in = out;
        tilesX_ = in[0]->tilesX();
        for (int i = 0; i < count; ++i) {
            strips_.emplace_back(i * kStrip, std::min(w_, (i + 1) * kStrip), w_, h_, even, odd);
            Strip& s = strips_.back();
            if (i > 0)
                s.leftSide = side_.data() + std::size_t(i - 1) * kSideRows * 3 * kOverlap;
            if (i + 1 < count)
                s.rightSide = side_.data() + std::size_t(i) * kSideRows * 3 * kOverlap;
            s.tilesX = tilesX_;
            s.inTile0 = s.x0 >> TileShift;
            s.outTile0 = s.x0 >> TileShift;
            const int inTile1 = (s.sx1 + TileMask) >> TileShift;
            const int outTile1 = (s.x1 + TileMask) >> TileShift;
            for (int j = 0; j < 3; ++j) {
                for (int tx = s.inTile0; tx < inTile1; ++tx)
                    s.in[j].emplace_back(*in[j]);
                for (int tx = s.outTile0; tx < outTile1; ++tx)
                    s.out[j].emplace_back(out[j], -1, 1);
            }
        }
    }

    ~StripPass() { releaseWriters(); }
    StripPass(const StripPass&) = delete;
    StripPass& operator=(const StripPass&) = delete;

    void run(const PlanarBayer::Stages& stages)
    {
        RowStage stage(progress_, h_);
        for (int y0 = 0; y0 < h_; y0 += TileSize) {
            const int y1 = std::min(h_, y0 + TileSize);
            for (Strip& s : strips_) {
                if (y0 == 0)
                    s.pass.start(stages, &StripPass::readRow, &s);
                for (int y = y0; y < y1; ++y) {
                    s.pass.step(stages, y, &StripPass::readRow, &s);
                    write(s, y);
                }
            }
            for (int y = y0; y < y1; ++y)
                StepProgress(progress_);
        }
        releaseWriters();
    }

private:
    static void readRow(void* context, int y, float* const halves[6])
    {
        Strip& s = *static_cast<Strip*>(context);
        const int band = y >> TileShift;
        if (band != s.inBand) {
            s.inBand = band;
            for (auto& cursors : s.in)
                for (std::size_t i = 0; i < cursors.size(); ++i)
                    cursors[i].switchTo(band * s.tilesX + s.inTile0 + int(i));
        }
        const std::size_t offset = std::size_t(y & TileMask) * TileSize;
        const std::size_t side = std::size_t(y % kSideRows) * 3 * kOverlap;
        // Only the samples: green in the half of the green sites, the row's
        // other colour in the other half. Nothing reads the rest of the
        // components before the stages have written them.
        const PlanarBayer::RowKind kind = s.pass.kind(y);
        for (int j = 0; j < 3; ++j) {
            const int p = j == 1 ? kind.pg : j == kind.k ? 1 - kind.pg : -1;
            if (p < 0)
                continue;
            float* half = halves[2 * j + p];
            if (s.leftSide)
                ExtractHalf(s.leftSide + side + std::size_t(j) * kOverlap, kOverlap, p, half);
            for (std::size_t i = 0; i < s.in[j].size(); ++i) {
                const int tileX = (s.inTile0 + int(i)) * TileSize;
                const int c0 = std::max(s.x0, tileX), c1 = std::min(s.sx1, tileX + TileSize);
                const float* src = s.in[j][i].dataAs<float>() + offset + (c0 - tileX);
                if ((y & TileMask) + kPrefetchRows < TileSize)
                    for (int c = 0; c < c1 - c0; c += 16)
                        _mm_prefetch(reinterpret_cast<const char*>(src + kPrefetchRows * TileSize + c), _MM_HINT_T0);
                ExtractHalf(src, c1 - c0, p, half + (c0 - s.sx0) / 2);
                if (s.rightSide && c0 < s.x1 && s.x1 <= c1)
                    std::memcpy(s.rightSide + side + std::size_t(j) * kOverlap, src + (s.x1 - kOverlap - c0),
                                kOverlap * sizeof(float));
            }
        }
    }

    void write(Strip& s, int y)
    {
        const int band = y >> TileShift;
        if (band != s.outBand) {
            release(s);
            s.outBand = band;
            for (auto& cursors : s.out)
                for (std::size_t i = 0; i < cursors.size(); ++i) {
                    const int tile = band * tilesX_ + s.outTile0 + int(i);
                    const IRect valid = cursors[i].channel()->validTileRect(tile);
                    cursors[i].switchToOverwrite(
                        tile, IRect(0, 0, valid.right - valid.left, valid.bottom - valid.top));
                }
        }
        const std::size_t offset = std::size_t(y & TileMask) * TileSize;
        for (int j = 0; j < 3; ++j) {
            const float* e = s.pass.img(y, j, 0);
            const float* o = s.pass.img(y, j, 1);
            for (std::size_t i = 0; i < s.out[j].size(); ++i) {
                const int tileX = (s.outTile0 + int(i)) * TileSize;
                const int n = std::min(TileSize, s.x1 - tileX);
                const int c = (tileX - s.sx0) / 2;
                Interleave(e + c, o + c, n, s.out[j][i].dataAs<float>() + offset);
            }
        }
    }

    static void release(Strip& s)
    {
        _mm_sfence(); // the streamed rows before the tiles go back
        for (auto& cursors : s.out)
            for (DataChannel::TileReadWrite& cursor : cursors)
                cursor.release();
    }

    void releaseWriters()
    {
        for (Strip& s : strips_)
            release(s);
    }

    DataStorage::ProgressData* progress_;
    int w_, h_;
    int tilesX_ = 0;
    std::vector<Strip> strips_;
    std::vector<float> side_;
};

} // namespace

namespace sse2 {

struct V : SimdLanes::F32x4 {
    static constexpr int N = W;
    // The lanes of columns of parity p (vectors start at even columns).
    static F parity(int p)
    {
        return _mm_castsi128_ps(p ? _mm_set_epi32(-1, 0, -1, 0) : _mm_set_epi32(0, -1, 0, -1));
    }
};

#include "document/fileformat/raw/RawDemosaicBayerBody.h"

} // namespace sse2

ILVEX_TARGET_REGION_BEGIN("avx2")

namespace avx2 {

struct V : SimdLanes::F32x8 {
    static constexpr int N = W;
    static F parity(int p)
    {
        return _mm256_castsi256_ps(p ? _mm256_set_epi32(-1, 0, -1, 0, -1, 0, -1, 0)
                                     : _mm256_set_epi32(0, -1, 0, -1, 0, -1, 0, -1));
    }
};

#include "document/fileformat/raw/RawDemosaicBayerBody.h"

} // namespace avx2

ILVEX_TARGET_REGION_END

void SetPathForTesting(Path path)
{
    forcedPath.store(path);
}

Path PathForTesting()
{
    return forcedPath.load();
}

bool IsRegularPattern(const QByteArray& cfaPattern)
{
    if (cfaPattern.size() < 16)
        return false;
    int p[16];
    for (int i = 0; i < 16; ++i)
        p[i] = DemosaicRows::RgbColor(cfaPattern.at(i));
    for (int i = 4; i < 16; ++i)
        if (p[i] != p[i & 3])
            return false;
    // Green on one diagonal of the cell, red and blue on the other.
    const auto redAndBlue = [](int a, int b) { return a != b && a + b == 2; };
    return (p[1] == 1 && p[2] == 1 && redAndBlue(p[0], p[3])) || (p[0] == 1 && p[3] == 1 && redAndBlue(p[1], p[2]));
}

bool Run(DataStorage::PixelPlane& plane, const QByteArray& cfaPattern, DataStorage::ProgressData* progress,
         bool wide)
{
    if (!IsRegularPattern(cfaPattern))
        return false;
    for (ChannelId id : kRgb)
        if (plane.channelType(id) != DataStorage::ChannelType_Float)
            return false;
    const auto kindOf = [&](int row) {
        const int a = DemosaicRows::RgbColor(cfaPattern.at(row * 2));
        const int b = DemosaicRows::RgbColor(cfaPattern.at(row * 2 + 1));
        return a == 1 ? PlanarBayer::RowKind{0, b} : PlanarBayer::RowKind{1, a};
    };
    StripPass pass(plane, kindOf(0), kindOf(1), progress);
    if (wide)
        avx2::RunPlanarBayer(pass);
    else
        sse2::RunPlanarBayer(pass);
    return true;
}

} // namespace Ilvex::Document::FileFormat::BayerRows
