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
#include <vector>

// The X-Trans operation forms a horizontal and a vertical hypothesis of
// colour differences at every pixel, turns each into a complete candidate
// colour and keeps per pixel the candidate whose direction varies less over
// a 3 x 3 window. The difference rules follow the local pattern: greens
// between two pixels of one colour, greens in 2 x 2 blocks, red and blue
// pixels with one or two green neighbours.
//
// Two passes of the same seven-stage pipeline: an upward one that gives
// rows 0 to 5, a downward one that gives the rest. The pipeline reaches up
// to eleven rows behind the row it writes, so each pass starts that far
// outside the rows it keeps. Rows outside the image repeat the image with
// its six-row period (row -k is row 6 - k, row height - 1 + k is row
// height - 7 + k); the stages read only own samples of image rows, which
// the interpolation leaves unchanged, so rows already written are read
// again safely.

namespace Ilvex::Document::FileFormat {

namespace {

using DemosaicRows::Ring;
constexpr int N = 3;
constexpr int Lead = 11; // rows a written row depends on behind it

class XTransPass {
public:
    XTransPass(DataStorage::PixelPlane& plane, const QByteArray& pattern)
        : plane_(plane), w_(plane.width()), h_(plane.height()), format_(DemosaicRows::RgbFloat()),
          img_(16, w_, 2, N), dh_(16, w_, 2, N), dv_(16, w_, 2, N), qh_(16, w_, 2, N), qv_(16, w_, 2, N),
          gh_(4, w_, 2, 1), gv_(4, w_, 2, 1), out_(1, w_, 2, N), colMod_(std::size_t(w_) + 4)
    {
        for (int i = 0; i < 36; ++i)
            pattern_[i] = std::uint8_t(DemosaicRows::RgbColor(pattern.at(i)));
        for (int c = -2; c < w_ + 2; ++c)
            colMod_[c + 2] = std::uint8_t(((c % 6) + 6) % 6);
    }

    void run(DataStorage::ProgressData* progress)
    {
        // Upward: rows 0 to 5.
        clamp_ = false;
        const int top = 5 + Lead + 1;
        for (int r = top; r > top - 7; --r)
            readRow(r);
        for (int p = top; p >= 0; --p)
            step(p, -1, p <= 5);

        // Downward: rows 6 to height - 1.
        clamp_ = true;
        const int first = 6 - Lead - 1;
        for (int r = first; r < first + 7; ++r)
            readRow(r);
        RowStage stage(progress, h_);
        for (int a = first; a < h_; ++a) {
            step(a, 1, a > 5);
            if (a >= 0)
                StepProgress(progress);
        }
    }

private:
    void step(int p, int dir, bool write)
    {
        readRow(p + 7 * dir);
        bothGreen(p + 6 * dir);
        oneGreen(p + 5 * dir);
        isolatedGreens(p + 4 * dir);
        blockGreens(p + 3 * dir);
        candidates(p + 2 * dir);
        gradients(p + 1 * dir);
        choose(p);
        if (write)
            DemosaicRows::WriteRow(plane_, p, out_.row(0), format_);
    }

    int sourceRow(int r) const
    {
        while (r < 0)
            r += 6;
        while (r >= h_)
            r -= 6;
        return r;
    }
    int color(int r, int c) const { return pattern_[(((r % 6) + 6) % 6) * 6 + colMod_[c + 2]]; }

    void margins(Ring& ring, int r) { DemosaicRows::CopyMargins2(ring.row(r), w_, N, 6); }

    void readRow(int r)
    {
        DemosaicRows::ReadRow(plane_, sourceRow(r), img_.row(r), format_);
        margins(img_, r);
    }

    float s(int r, int c) const { return img_.row(r)[c * N + color(r, c)]; }
    float g(int r, int c) const { return img_.row(r)[c * N + 1]; }

    // Stage 1: red and blue pixels between two greens.
    void bothGreen(int r)
    {
        float* h = dh_.row(r);
        float* v = dv_.row(r);
        std::fill(h - 2 * N, h + (w_ + 2) * N, 0.f);
        std::fill(v - 2 * N, v + (w_ + 2) * N, 0.f);
        for (int c = 0; c < w_; ++c) {
            if (color(r, c) == 1)
                continue;
            const float sv = s(r, c);
            if (color(r, c - 1) == 1 && color(r, c + 1) == 1)
                h[c * N + 1] = sv - (g(r, c - 1) + g(r, c + 1)) / 2;
            if (color(r - 1, c) == 1 && color(r + 1, c) == 1)
                v[c * N + 1] = sv - (g(r - 1, c) + g(r + 1, c)) / 2;
        }
        margins(dh_, r);
        margins(dv_, r);
    }

    // Stage 2: red and blue pixels with one green neighbour in a direction.
    void oneGreen(int r)
    {
        float* h = dh_.row(r);
        float* v = dv_.row(r);
        for (int c = 0; c < w_; ++c) {
            if (color(r, c) == 1)
                continue;
            const float sv = s(r, c);
            const bool l = color(r, c - 1) == 1, rt = color(r, c + 1) == 1;
            const bool u = color(r - 1, c) == 1, d = color(r + 1, c) == 1;
            if (l && !rt)
                h[c * N + 1] = sv - (2 * g(r, c - 1) + g(r, c + 2)) / 3;
            else if (rt && !l)
                h[c * N + 1] = sv - (g(r, c - 2) + 2 * g(r, c + 1)) / 3;
            if (u && !d)
                v[c * N + 1] = sv - (2 * g(r - 1, c) + g(r + 2, c)) / 3;
            else if (d && !u)
                v[c * N + 1] = sv - (g(r - 2, c) + 2 * g(r + 1, c)) / 3;
        }
        margins(dh_, r);
        margins(dv_, r);
    }

    bool isolated(int r, int c) const
    {
        const int l = color(r, c - 1);
        return l == color(r, c + 1) && l != 1;
    }

    // Stage 3: greens between two pixels of one colour.
    void isolatedGreens(int r)
    {
        const float* hu = dh_.row(r - 1);
        float* h = dh_.row(r);
        const float* hd = dh_.row(r + 1);
        float* v = dv_.row(r);
        for (int c = 0; c < w_; ++c) {
            if (color(r, c) != 1 || !isolated(r, c))
                continue;
            const int ch = color(r, c - 1);
            const int cv = color(r - 1, c);
            const float gv = g(r, c);
            const float a = gv - (s(r, c - 1) + s(r, c + 1)) / 2;
            const float b = -(v[(c - 1) * N + 1] + v[(c + 1) * N + 1]) / 2;
            const float e = -(hu[c * N + 1] + hd[c * N + 1]) / 2;
            const float f = gv - (s(r - 1, c) + s(r + 1, c)) / 2;
            h[c * N + ch] = a;
            v[c * N + ch] = b;
            h[c * N + cv] = e;
            v[c * N + cv] = f;
        }
        margins(dh_, r);
        margins(dv_, r);
    }

    // Stage 4: greens of 2 x 2 blocks, from the green differences of four
    // nearby pixels of each colour, nearest first.
    void blockGreens(int r)
    {
        for (int c = 0; c < w_; ++c) {
            if (color(r, c) != 1 || isolated(r, c))
                continue;
            const int hs = color(r, c - 1) == 1 ? 1 : -1;
            const int vs = color(r - 1, c) == 1 ? 1 : -1;
            const int ch = color(r, c + hs);
            const int cv = color(r + vs, c);
            const int hOff[4][2] = {{0, hs}, {vs, -hs}, {-vs, -2 * hs}, {-2 * vs, 0}};
            const int vOff[4][2] = {{vs, 0}, {-vs, hs}, {-2 * vs, -hs}, {0, -2 * hs}};
            for (Ring* ring : {&dh_, &dv_}) {
                auto mean = [&](const int (&off)[4][2]) {
                    float d[4];
                    for (int i = 0; i < 4; ++i)
                        d[i] = ring->row(r + off[i][0])[(c + off[i][1]) * N + 1];
                    return (((d[3] * 0.5f + d[2]) * 0.5f + d[1]) * 0.5f + d[0]) / -1.875f;
                };
                const float a = mean(hOff);
                const float b = mean(vOff);
                float* cur = ring->row(r);
                cur[c * N + ch] = a;
                cur[c * N + cv] = b;
            }
        }
        margins(dh_, r);
        margins(dv_, r);
    }

    // Stage 5: cross differences at red and blue pixels, then both
    // candidates of every pixel.
    void candidates(int r)
    {
        float* h = dh_.row(r);
        float* v = dv_.row(r);
        const float* img = img_.row(r);
        float* qh = qh_.row(r);
        float* qv = qv_.row(r);
        for (int c = 0; c < w_; ++c) {
            const int k = color(r, c);
            float* ph = qh + c * N;
            float* pv = qv + c * N;
            if (k == 1) {
                const float gv = img[c * N + 1];
                const float* a = h + c * N;
                const float* b = v + c * N;
                ph[0] = gv - a[0];
                ph[1] = gv;
                ph[2] = gv - a[2];
                pv[0] = gv - b[0];
                pv[1] = gv;
                pv[2] = gv - b[2];
                if (clamp_) {
                    ph[0] = std::max(0.f, ph[0]);
                    ph[2] = std::max(0.f, ph[2]);
                    pv[0] = std::max(0.f, pv[0]);
                    pv[2] = std::max(0.f, pv[2]);
                }
                continue;
            }
            const int o = 2 - k;
            h[c * N + k] = 0.f;
            v[c * N + k] = 0.f;
            auto e = [&](const Ring& ring, int rr, int cc) {
                const float* p = ring.row(rr) + cc * N;
                return p[o] - p[k];
            };
            const int cl = color(r, c - 1), cr = color(r, c + 1);
            float xh;
            if (cl == cr)
                xh = (e(dh_, r, c - 1) + e(dh_, r, c + 1)) / 2;
            else if (cl == 1)
                xh = (e(dh_, r, c - 1) + (e(dh_, r - 1, c + 1) + e(dh_, r + 1, c + 1)) / 2) / 2;
            else
                xh = (e(dh_, r, c + 1) + (e(dh_, r - 1, c - 1) + e(dh_, r + 1, c - 1)) / 2) / 2;
            const int cu = color(r - 1, c), cd = color(r + 1, c);
            float xv;
            if (cu == cd)
                xv = (e(dv_, r - 1, c) + e(dv_, r + 1, c)) / 2;
            else if (cu == 1)
                xv = (e(dv_, r - 1, c) + (e(dv_, r + 1, c - 1) + e(dv_, r + 1, c + 1)) / 2) / 2;
            else
                xv = (e(dv_, r + 1, c) + (e(dv_, r - 1, c - 1) + e(dv_, r - 1, c + 1)) / 2) / 2;
            h[c * N + o] = xh;
            v[c * N + o] = xv;
            const float sv = img[c * N + k];
            ph[k] = sv;
            ph[o] = sv - xh;
            ph[1] = sv - h[c * N + 1];
            pv[k] = sv;
            pv[o] = sv - xv;
            pv[1] = sv - v[c * N + 1];
        }
        margins(dh_, r);
        margins(dv_, r);
        margins(qh_, r);
        margins(qv_, r);
    }

    // Stage 6: how much each candidate varies along its direction.
    void gradients(int r)
    {
        const float* qh = qh_.row(r);
        const float* qu = qv_.row(r - 1);
        const float* qd = qv_.row(r + 1);
        float* gh = gh_.row(r);
        float* gv = gv_.row(r);
        for (int c = 0; c < w_; ++c) {
            float a = 0.f, b = 0.f;
            for (int k = 0; k < N; ++k) {
                a += std::fabs(qh[(c + 1) * N + k] - qh[(c - 1) * N + k]);
                b += std::fabs(qd[c * N + k] - qu[c * N + k]);
            }
            gh[c] = a;
            gv[c] = b;
        }
        DemosaicRows::CopyMargins2(gh, w_, 1, 6);
        DemosaicRows::CopyMargins2(gv, w_, 1, 6);
    }

    // Stage 7: the candidate of the calmer direction; ties go horizontal.
    void choose(int r)
    {
        const float* qh = qh_.row(r);
        const float* qv = qv_.row(r);
        float* out = out_.row(0);
        const float* hrows[3] = {gh_.row(r - 1), gh_.row(r), gh_.row(r + 1)};
        const float* vrows[3] = {gv_.row(r - 1), gv_.row(r), gv_.row(r + 1)};
        for (int c = 0; c < w_; ++c) {
            float sh = 0.f, sv = 0.f;
            for (int i = 0; i < 3; ++i) {
                sh += hrows[i][c - 1] + hrows[i][c] + hrows[i][c + 1];
                sv += vrows[i][c - 1] + vrows[i][c] + vrows[i][c + 1];
            }
            const float* q = sh > sv ? qv + c * N : qh + c * N;
            out[c * N + 0] = q[0];
            out[c * N + 1] = q[1];
            out[c * N + 2] = q[2];
        }
    }

    DataStorage::PixelPlane& plane_;
    int w_, h_;
    DataStorage::PixelFormat format_;
    std::array<std::uint8_t, 36> pattern_{};
    Ring img_, dh_, dv_, qh_, qv_, gh_, gv_, out_;
    std::vector<std::uint8_t> colMod_;
    bool clamp_ = false;
};

} // namespace

void RawDeMosaicXTrans(DataStorage::PixelPlane& plane, const QByteArray& cfaPattern,
                       DataStorage::ProgressData* progress)
{
    if (plane.height() < 8 || plane.width() < 8 || cfaPattern.size() < 36)
        return;
    XTransPass pass(plane, cfaPattern);
    pass.run(progress);
}

} // namespace Ilvex::Document::FileFormat
