#include "document/fileformat/raw/RawDemosaic.h"

#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/RowStage.h"
#include "document/fileformat/raw/RawDemosaicRows.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

// The stored SuperCCD grid is the diagonal sensor read row by row: greens
// in every other column, red and blue alternating every two columns in the
// others. Every pixel has two diagonal neighbour pairs, one per hypothesis;
// the hypothesis whose colour differences vary less around the pixel gives
// the missing components directly (own sample minus difference).

namespace Ilvex::Document::FileFormat {

namespace {

using DemosaicRows::Ring;
constexpr int N = 3;

struct Offset {
    int dr, dc;
};

// The pair of hypothesis k (0 or 1) of a pixel, by its column parity. The
// first entry lies in the pixel's own row.
inline std::array<Offset, 2> Pair(int c, int k)
{
    if (c & 1)
        return k == 0 ? std::array<Offset, 2>{{{0, -1}, {1, 1}}} : std::array<Offset, 2>{{{0, 1}, {1, -1}}};
    return k == 0 ? std::array<Offset, 2>{{{0, 1}, {-1, -1}}} : std::array<Offset, 2>{{{0, -1}, {-1, 1}}};
}

class SuperCcdPass {
public:
    SuperCcdPass(DataStorage::PixelPlane& plane, const QByteArray& pattern)
        : plane_(plane), w_(plane.width()), h_(plane.height()), format_(DemosaicRows::RgbFloat()),
          img_(8, w_, 2, N), d_{Ring(8, w_, 2, N), Ring(8, w_, 2, N)}, g_{Ring(4, w_, 2, 1), Ring(4, w_, 2, 1)},
          out_(1, w_, 2, N)
    {
        for (int i = 0; i < 16; ++i)
            pattern_[i] = std::uint8_t(DemosaicRows::RgbColor(pattern.at(i)));
        layoutA_ = pattern_[0] == 1;
    }

    void run(DataStorage::ProgressData* progress)
    {
        for (int r = 0; r <= 2; ++r)
            enterRow(r);
        if (layoutA_) {
            greenDifferences(0, false);
            greenDifferences(1, false);
            greenSites(0, true);
            greenSites(1, false);
            crossDifferences(0, false);
        } else {
            greenDifferences(0, true);
            greenDifferences(1, false);
            greenDifferences(2, false);
            greenSites(0, false);
            greenSites(1, false);
            crossDifferences(0, true);
            crossDifferences(1, false);
        }
        RowStage stage(progress, h_);
        for (int a = 0; a < h_; ++a) {
            enterRow(a + 3);
            if (layoutA_) {
                greenDifferences(a + 2, false);
                greenSites(a + 2, false);
                crossDifferences(a + 1, false);
            } else {
                greenDifferences(a + 3, false);
                greenSites(a + 2, false);
                crossDifferences(a + 2, false);
            }
            gradients(a + 1);
            choose(a);
            DemosaicRows::WriteRow(plane_, a, out_.row(0), format_);
            StepProgress(progress);
        }
    }

private:
    int sourceRow(int r) const { return r < h_ ? r : h_ - 2 + ((r - h_) & 1); }
    int color(int r, int c) const { return pattern_[(sourceRow(r) & 3) * 4 + (c & 3)]; }

    // Margins keep the layout's column phase: layout A copies columns 0, 3,
    // width - 2 and width - 3, layout B columns 2, 1, width - 4 and
    // width - 1; a source two columns away whose colour differs from the
    // margin's (odd widths) is replaced by the one four columns away.
    void margins(float* row, int comps)
    {
        const int dst[4] = {-2, -1, w_, w_ + 1};
        int src[4] = {layoutA_ ? 0 : 2, layoutA_ ? 3 : 1, layoutA_ ? w_ - 2 : w_ - 4, layoutA_ ? w_ - 3 : w_ - 1};
        for (int i = 0; i < 4; ++i) {
            if (pattern_[dst[i] & 3] != pattern_[src[i] & 3])
                src[i] = dst[i] < 0 ? dst[i] + 4 : dst[i] - 4;
            for (int k = 0; k < comps; ++k)
                row[dst[i] * comps + k] = row[src[i] * comps + k];
        }
    }

    void enterRow(int r)
    {
        if (r < h_)
            DemosaicRows::ReadRow(plane_, r, img_.row(r), format_);
        else
            std::memcpy(img_.row(r) - 2 * N, img_.row(r - 2) - 2 * N, img_.stride() * sizeof(float));
        margins(img_.row(r), N);
    }

    const float* px(const Ring& ring, int r, int c) const { return ring.row(r) + c * N; }

    // Green differences at red and blue pixels; the row's other entries are
    // cleared. In the first row of a layout whose pairs reach the row above,
    // both hypotheses take the left and right neighbours.
    void greenDifferences(int r, bool ownRow)
    {
        for (int k = 0; k < 2; ++k) {
            float* row = d_[k].row(r);
            std::fill(row - 2 * N, row + (w_ + 2) * N, 0.f);
        }
        for (int c = 0; c < w_; ++c) {
            const int col = color(r, c);
            if (col == 1)
                continue;
            const float s = px(img_, r, c)[col];
            for (int k = 0; k < 2; ++k) {
                float mean;
                if (ownRow) {
                    mean = (px(img_, r, c - 1)[1] + px(img_, r, c + 1)[1]) / 2;
                } else {
                    const auto p = Pair(c, k);
                    mean = (px(img_, r + p[0].dr, c + p[0].dc)[1] + px(img_, r + p[1].dr, c + p[1].dc)[1]) / 2;
                }
                d_[k].row(r)[c * N + 1] = s - mean;
            }
        }
        for (int k = 0; k < 2; ++k)
            margins(d_[k].row(r), N);
    }

    // Differences at greens: each pair's colour gets the negated mean of the
    // pair's green differences. The first row of layout A, whose pairs reach
    // the row above, uses the same-row pixel of each pair alone.
    void greenSites(int r, bool ownRow)
    {
        for (int c = 0; c < w_; ++c) {
            if (color(r, c) != 1)
                continue;
            const std::array<Offset, 2> pairs[2] = {Pair(c, 0), Pair(c, 1)};
            for (int k = 0; k < 2; ++k) {
                float v[2];
                int colour[2];
                for (int j = 0; j < 2; ++j) {
                    const auto& p = pairs[j];
                    colour[j] = color(r + p[0].dr, c + p[0].dc);
                    const float a = px(d_[k], r + p[0].dr, c + p[0].dc)[1];
                    v[j] = ownRow ? -a : -(a + px(d_[k], r + p[1].dr, c + p[1].dc)[1]) / 2;
                }
                float* cur = d_[k].row(r) + c * N;
                cur[colour[0]] = v[0];
                cur[colour[1]] = v[1];
                cur[1] = 0.f;
            }
        }
        for (int k = 0; k < 2; ++k)
            margins(d_[k].row(r), N);
    }

    // The opposite colour at red and blue pixels.
    void crossDifferences(int r, bool ownRow)
    {
        for (int c = 0; c < w_; ++c) {
            const int col = color(r, c);
            if (col == 1)
                continue;
            const int o = 2 - col;
            for (int k = 0; k < 2; ++k) {
                const float* p;
                const float* q;
                if (ownRow) {
                    p = px(d_[k], r, c - 1);
                    q = px(d_[k], r, c + 1);
                } else {
                    const auto pr = Pair(c, k);
                    p = px(d_[k], r + pr[0].dr, c + pr[0].dc);
                    q = px(d_[k], r + pr[1].dr, c + pr[1].dc);
                }
                const float v = ((p[o] - p[col]) + (q[o] - q[col])) / 2;
                float* cur = d_[k].row(r) + c * N;
                cur[col] = 0.f;
                cur[o] = v;
            }
        }
        for (int k = 0; k < 2; ++k)
            margins(d_[k].row(r), N);
    }

    void gradients(int r)
    {
        for (int k = 0; k < 2; ++k) {
            float* g = g_[k].row(r);
            for (int c = 0; c < w_; ++c) {
                const auto pr = Pair(c, k);
                const float* p = px(d_[k], r + pr[0].dr, c + pr[0].dc);
                const float* q = px(d_[k], r + pr[1].dr, c + pr[1].dc);
                g[c] = std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]) + std::fabs(p[2] - q[2]);
            }
            margins(g, 1);
            g[-2] = 0.f;
            g[w_ + 1] = 0.f;
        }
    }

    void choose(int r)
    {
        float* out = out_.row(0);
        const float* img = img_.row(r);
        for (int c = 0; c < w_; ++c) {
            const int rp = (c & 1) ? r + 1 : r - 1;
            float sum[2];
            for (int k = 0; k < 2; ++k) {
                const float* g = g_[k].row(r);
                sum[k] = g[c - 2] + g[c - 1] + g[c] + g[c + 1] + g[c + 2] + g_[k].row(r - 1)[c] + g_[k].row(r + 1)[c]
                         + g_[k].row(rp)[c - 1] + g_[k].row(rp)[c + 1];
            }
            const float* d = px(d_[sum[0] > sum[1] ? 1 : 0], r, c);
            const int col = color(r, c);
            const float s = img[c * N + col];
            for (int x = 0; x < N; ++x)
                out[c * N + x] = x == col ? s : std::max(0.f, s - d[x]);
        }
    }

    DataStorage::PixelPlane& plane_;
    int w_, h_;
    DataStorage::PixelFormat format_;
    std::array<std::uint8_t, 16> pattern_{};
    bool layoutA_ = true;
    Ring img_;
    Ring d_[2];
    Ring g_[2];
    Ring out_;
};

} // namespace

void RawDeMosaicSuperCCD(DataStorage::PixelPlane& plane, const QByteArray& cfaPattern,
                         DataStorage::ProgressData* progress)
{
    if (plane.height() < 6 || plane.width() < 8 || cfaPattern.size() < 16)
        return;
    SuperCcdPass pass(plane, cfaPattern);
    pass.run(progress);
}


} // namespace Ilvex::Document::FileFormat
