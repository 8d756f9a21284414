#include "document/fileformat/raw/RawDemosaicBayerRows.h"

#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/RowStage.h"
#include "document/fileformat/raw/RawDemosaicRows.h"

#include "datastorage/base/channel/DataChannel.h"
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

// Rows of the plane's Red, Green and Blue channels read and written a tile
// row at a time: the cursors of one band of tiles stay pinned while its 64
// rows pass. The writer works in place like any tile writer (a shared tile
// is copied when the band reaches it), so the rows not yet written keep
// their samples when a cancel stops the pass.
class TileRowReader {
public:
    TileRowReader(const DataStorage::PixelPlane& plane, int width) : width_(width)
    {
        for (int j = 0; j < 3; ++j) {
            const DataChannel* channel = plane.channel(kRgb[j]);
            tilesX_ = channel->tilesX();
            cursors_[j].reserve(std::size_t(tilesX_));
            for (int tx = 0; tx < tilesX_; ++tx)
                cursors_[j].emplace_back(*channel);
        }
    }

    void read(int y, float* const rows[3])
    {
        const int band = y >> TileShift;
        if (band != band_) {
            band_ = band;
            for (auto& cursors : cursors_)
                for (int tx = 0; tx < tilesX_; ++tx)
                    cursors[std::size_t(tx)].switchTo(band * tilesX_ + tx);
        }
        const std::size_t offset = std::size_t(y & TileMask) * TileSize;
        for (int j = 0; j < 3; ++j)
            for (int tx = 0; tx < tilesX_; ++tx) {
                const int n = std::min(TileSize, width_ - tx * TileSize);
                std::memcpy(rows[j] + tx * TileSize, cursors_[j][std::size_t(tx)].dataAs<float>() + offset,
                            std::size_t(n) * sizeof(float));
            }
    }

private:
    int width_;
    int tilesX_ = 0;
    int band_ = -1;
    std::vector<DataChannel::TileReadOnly> cursors_[3];
};

class TileRowWriter {
public:
    TileRowWriter(DataStorage::PixelPlane& plane, int width) : width_(width)
    {
        for (int j = 0; j < 3; ++j) {
            DataChannel* channel = plane.channelForWrite(kRgb[j]);
            tilesX_ = channel->tilesX();
            cursors_[j].reserve(std::size_t(tilesX_));
            for (int tx = 0; tx < tilesX_; ++tx)
                cursors_[j].emplace_back(channel, -1, 1);
        }
    }
    ~TileRowWriter() { release(); }
    TileRowWriter(const TileRowWriter&) = delete;
    TileRowWriter& operator=(const TileRowWriter&) = delete;

    void write(int y, const float* const rows[3])
    {
        const int band = y >> TileShift;
        if (band != band_) {
            release();
            band_ = band;
            for (auto& cursors : cursors_)
                for (int tx = 0; tx < tilesX_; ++tx)
                    cursors[std::size_t(tx)].switchTo(band * tilesX_ + tx);
        }
        const std::size_t offset = std::size_t(y & TileMask) * TileSize;
        for (int j = 0; j < 3; ++j)
            for (int tx = 0; tx < tilesX_; ++tx) {
                const int n = std::min(TileSize, width_ - tx * TileSize);
                std::memcpy(cursors_[j][std::size_t(tx)].dataAs<float>() + offset, rows[j] + tx * TileSize,
                            std::size_t(n) * sizeof(float));
            }
    }

    // Leaves the band's tiles, the end-of-write checks in the order a
    // writer of whole rows would run them (channel by channel).
    void release()
    {
        for (auto& cursors : cursors_)
            for (DataChannel::TileReadWrite& cursor : cursors)
                cursor.release();
    }

private:
    int width_;
    int tilesX_ = 0;
    int band_ = -1;
    std::vector<DataChannel::TileReadWrite> cursors_[3];
};

} // namespace

// The rings of the planar pass: one row of floats per component and ring
// slot, column 0 on a 32-byte boundary with 8 floats before it (margins at
// -2 and -1, -1 also for the gradient rows) and room after the width for the
// margins and a last vector of 8 lanes that reads two columns further.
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

    PlanarBayer(DataStorage::PixelPlane& plane, RowKind even, RowKind odd, DataStorage::ProgressData* progress)
        : plane_(plane), progress_(progress), w_(plane.width()), h_(plane.height()),
          stride_(std::size_t((w_ + 7) & ~7) + 16), kinds_{even, odd}
    {
        // img, dh and dv: 16 slots of 3 components; sh, sv and the
        // decisions 4 slots; gh and gv one.
        const std::size_t rows = 3 * 16 * 3 + 4 * 3 + 2;
        storage_.assign(rows * stride_ + 8, 0.f);
        float* base = storage_.data();
        while (reinterpret_cast<std::uintptr_t>(base) % 32 != 0)
            ++base;
        img_ = base;
        dh_ = img_ + 48 * stride_;
        dv_ = dh_ + 48 * stride_;
        sh_ = dv_ + 48 * stride_;
        sv_ = sh_ + 4 * stride_;
        dec_ = sv_ + 4 * stride_;
        gh_ = dec_ + 4 * stride_;
        gv_ = gh_ + stride_;
    }

    int width() const { return w_; }
    RowKind kind(int r) const { return kinds_[r & 1]; }

    float* img(int r, int comp) { return img_ + slot(r, 15, comp) + kLead; }
    float* dh(int r, int comp) { return dh_ + slot(r, 15, comp) + kLead; }
    float* dv(int r, int comp) { return dv_ + slot(r, 15, comp) + kLead; }
    float* diff(bool vertical, int r, int comp) { return vertical ? dv(r, comp) : dh(r, comp); }
    float* sh(int r) { return sh_ + std::size_t(r & 3) * stride_ + kLead; }
    float* sv(int r) { return sv_ + std::size_t(r & 3) * stride_ + kLead; }
    float* decisions(int r) { return dec_ + std::size_t(r & 3) * stride_ + kLead; }
    float* gh() { return gh_ + kLead; }
    float* gv() { return gv_ + kLead; }

    void imgMargins(int r) { margins(img_, r); }
    void dhMargins(int r) { margins(dh_, r); }
    void dvMargins(int r) { margins(dv_, r); }

    void run(const Stages& s)
    {
        TileRowReader reader(plane_, w_);
        TileRowWriter writer(plane_, w_);
        const auto readRow = [&](int r) {
            float* const rows[3] = {img(r, 0), img(r, 1), img(r, 2)};
            reader.read(r, rows);
            imgMargins(r);
        };
        const auto siteDifferences = [&](int r) {
            s.greenSiteDifferences(*this, r, false);
            s.greenSiteDifferences(*this, r, true);
        };
        for (int r = 0; r <= 6; ++r)
            readRow(r);
        for (int r = -5; r <= -1; ++r)
            copyRow(r, r & 1);
        for (int r = -4; r <= 5; ++r)
            s.greenDifferences(*this, r);
        for (int r = -3; r <= 4; ++r)
            siteDifferences(r);
        for (int r = -2; r <= 3; ++r)
            s.crossDifferences(*this, r);
        for (int r = -1; r <= 2; ++r)
            s.gradients(*this, r);
        s.decideAndGreen(*this, 0, false);
        s.decideAndGreen(*this, 1, false);
        copyRow(-1, 1);
        s.oppositeColour(*this, 0, false);

        RowStage stage(progress_, h_);
        for (int y = 0; y < h_; ++y) {
            if (y + 7 < h_)
                readRow(y + 7);
            else
                copyRow(y + 7, y + 5);
            s.greenDifferences(*this, y + 6);
            siteDifferences(y + 5);
            s.crossDifferences(*this, y + 4);
            s.gradients(*this, y + 3);
            s.decideAndGreen(*this, y + 2, true);
            s.oppositeColour(*this, y + 1, true);
            if (y == 0)
                copyRow(-1, 1);
            s.redBlueAtGreen(*this, y);
            const float* const rows[3] = {img(y, 0), img(y, 1), img(y, 2)};
            writer.write(y, rows);
            StepProgress(progress_);
        }
    }

private:
    static constexpr std::size_t kLead = 8;

    std::size_t slot(int r, int mask, int comp) const { return std::size_t((r & mask) * 3 + comp) * stride_; }

    void margins(float* ring, int r)
    {
        for (int comp = 0; comp < 3; ++comp) {
            float* row = ring + slot(r, 15, comp) + kLead;
            row[-2] = row[0];
            row[-1] = row[1];
            row[w_] = row[w_ - 2];
            row[w_ + 1] = row[w_ - 1];
        }
    }

    void copyRow(int to, int from)
    {
        for (int comp = 0; comp < 3; ++comp)
            std::memcpy(img_ + slot(to, 15, comp), img_ + slot(from, 15, comp), stride_ * sizeof(float));
    }

    DataStorage::PixelPlane& plane_;
    DataStorage::ProgressData* progress_;
    int w_, h_;
    std::size_t stride_;
    RowKind kinds_[2];
    std::vector<float> storage_;
    float *img_, *dh_, *dv_, *sh_, *sv_, *dec_, *gh_, *gv_;
};

namespace sse2 {

struct V {
    using F = __m128;
    static constexpr int N = 4;
    static F load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, F v) { _mm_storeu_ps(p, v); }
    static F set1(float x) { return _mm_set1_ps(x); }
    static F zero() { return _mm_setzero_ps(); }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F div(F a, F b) { return _mm_div_ps(a, b); }
    static F abs(F v) { return _mm_andnot_ps(_mm_set1_ps(-0.f), v); }
    static F bxor(F a, F b) { return _mm_xor_ps(a, b); }
    // max(v, 0) gives v only when v > 0, as std::max(0.f, v) does (NaN: 0).
    static F max0(F v) { return _mm_max_ps(v, _mm_setzero_ps()); }
    static F gt(F a, F b) { return _mm_cmpgt_ps(a, b); }
    static F sel(F m, F a, F b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
    // The lanes of columns of parity p (vectors start at even columns).
    static F parity(int p)
    {
        return _mm_castsi128_ps(p ? _mm_set_epi32(-1, 0, -1, 0) : _mm_set_epi32(0, -1, 0, -1));
    }
};

#include "document/fileformat/raw/RawDemosaicBayerBody.h"

} // namespace sse2

// GCC takes the target for the whole region; clang ignores that pragma and
// needs the attribute on every function of it.
#pragma GCC push_options
#pragma GCC target("avx2")
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#endif

namespace avx2 {

struct V {
    using F = __m256;
    static constexpr int N = 8;
    static F load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, F v) { _mm256_storeu_ps(p, v); }
    static F set1(float x) { return _mm256_set1_ps(x); }
    static F zero() { return _mm256_setzero_ps(); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F div(F a, F b) { return _mm256_div_ps(a, b); }
    static F abs(F v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.f), v); }
    static F bxor(F a, F b) { return _mm256_xor_ps(a, b); }
    static F max0(F v) { return _mm256_max_ps(v, _mm256_setzero_ps()); }
    static F gt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    static F sel(F m, F a, F b) { return _mm256_blendv_ps(b, a, m); }
    static F parity(int p)
    {
        return _mm256_castsi256_ps(p ? _mm256_set_epi32(-1, 0, -1, 0, -1, 0, -1, 0)
                                     : _mm256_set_epi32(0, -1, 0, -1, 0, -1, 0, -1));
    }
};

#include "document/fileformat/raw/RawDemosaicBayerBody.h"

} // namespace avx2

#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC pop_options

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
    PlanarBayer pass(plane, kindOf(0), kindOf(1), progress);
    if (wide)
        avx2::RunPlanarBayer(pass);
    else
        sse2::RunPlanarBayer(pass);
    return true;
}

} // namespace Ilvex::Document::FileFormat::BayerRows
