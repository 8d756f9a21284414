/*
 * Fills in the two colours each pixel of a Bayer mosaic lacks, writing the result back into the
 * same plane. The entry function at the end turns away undersized input, offers the work to the
 * planar rows and otherwise runs BayerPass, the interleaved reference whose bits the planar stages
 * reproduce. In BayerPass, rows move from the plane into rings, and the stages pass their results
 * on through these rings and the per-row decisions. The stage order and the row offsets in run
 * belong together: changing one alone makes a stage read neighbours that are not finished yet.
 */
#include "document/fileformat/raw/RawDemosaic.h"

#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/RowStage.h"
#include "document/fileformat/raw/RawDemosaicBayerRows.h"
#include "document/fileformat/raw/RawDemosaicRows.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// The Bayer operation forms a horizontal and a vertical hypothesis at every
// pixel as vectors of colour differences, picks per pixel the direction
// whose differences vary less over a 3 x 3 window, and interpolates every
// missing component again with gradient weights along that direction.
//
// Pipeline for output row y: green differences of row y + 6, green-site
// differences of y + 5, cross differences of y + 4, gradients of y + 3,
// decision and green of y + 2, opposite colour of y + 1, red and blue at
// the greens of row y. Rows above the image repeat rows 0 and 1, rows
// below it rows height - 2 and height - 1, so the pattern phase goes on.

namespace Ilvex::Document::FileFormat {

namespace {

using DemosaicRows::Ring;
constexpr int N = 3; // floats per pixel

// Falls from 1 at d = 0 to 0.5 at d = 1 / 127.5 and about 0.008 at d = 1. For finite differences
// it stays above 0, so the sums of weights used as divisors cannot be 0.
inline float Weight(float d)
{
    return 1.f / (1.f + 127.5f * d);
}

// Entry j of a difference vector in dh_ or dv_ holds the pixel's own colour minus component j,
// whichever colour the pixel has. This common sign lets the gradients compare green sites with red
// and blue ones directly.
class BayerPass {
public:
    BayerPass(DataStorage::PixelPlane& plane, const QByteArray& pattern)
        : plane_(plane), w_(plane.width()), h_(plane.height()), format_(DemosaicRows::RgbFloat()),
          img_(16, w_, 2, N), dh_(16, w_, 2, N), dv_(16, w_, 2, N), sh_(4, w_, 2, 1), sv_(4, w_, 2, 1),
          gh_(1, w_, 2, 1), gv_(1, w_, 2, 1), decisions_(std::size_t(4) * std::size_t(w_), 0)
    {
        for (int i = 0; i < 16; ++i)
            pattern_[i] = std::uint8_t(DemosaicRows::RgbColor(pattern.at(i)));
    }

    // The calls before the loop bring every ring to the state the first output row expects. Each
    // difference stage reads rows r - 1 and r + 1 of the stage before it, so each range is one row
    // shorter at both ends: samples -5 to 6, green differences -4 to 5, down to gradients -1 to 2.
    void run(DataStorage::ProgressData* progress)
    {
        for (int r = 0; r <= 6; ++r)
            readRow(r);
        for (int r = -5; r <= -1; ++r)
            copyRow(r, r & 1);
        for (int r = -4; r <= 5; ++r)
            greenDifferences(r);
        for (int r = -3; r <= 4; ++r)
            greenSiteDifferences(r);
        for (int r = -2; r <= 3; ++r)
            crossDifferences(r);
        for (int r = -1; r <= 2; ++r)
            gradients(r);
        decideAndGreen(0, false);
        decideAndGreen(1, false);
        // Row -1 was copied as bare samples. Row 1 now has its greens, and oppositeColour(0) needs
        // them at the diagonal neighbours above, so the copy is renewed.
        copyRow(-1, 1);
        oppositeColour(0, false);

        RowStage stage(progress, h_);
        for (int y = 0; y < h_; ++y) {
            // With h_ = 10, y = 3 copies row 8 to row 10 and y = 4 row 9 to row 11. The source
            // still holds bare samples, since the green stage has only reached row y + 1, and the
            // copy then passes through the stages like a real row.
            if (y + 7 < h_)
                readRow(y + 7);
            else
                copyRow(y + 7, y + 5);
            greenDifferences(y + 6);
            greenSiteDifferences(y + 5);
            crossDifferences(y + 4);
            gradients(y + 3);
            decideAndGreen(y + 2, true);
            oppositeColour(y + 1, true);
            // Row 1 has only now received its opposite colour, which redBlueAtGreen(0) reads from
            // the row above.
            if (y == 0)
                copyRow(-1, 1);
            redBlueAtGreen(y);
            // Writing in place is harmless to the input: samples up to row y + 7 are already in
            // the ring, so no unread row is overwritten.
            DemosaicRows::WriteRow(plane_, y, img_.row(y), format_);
            StepProgress(progress);
        }
    }

private:
    // The image row whose samples row r holds.
    int sourceRow(int r) const
    {
        if (r < 0)
            return r & 1;
        // For h_ = 10, rows 10, 11 and 12 map to 8, 9 and 8, the same rows that run copies there.
        if (r >= h_)
            return h_ - 2 + ((r - h_) & 1);
        return r;
    }
    const std::uint8_t* patternRow(int r) const { return pattern_.data() + (sourceRow(r) & 7) * 2; }

    void margins(Ring& ring, int r) { DemosaicRows::CopyMargins2(ring.row(r), w_, N, 2); }

    void readRow(int r)
    {
        DemosaicRows::ReadRow(plane_, r, img_.row(r), format_);
        margins(img_, r);
    }
    void copyRow(int to, int from)
    {
        // Starts at the left margin, so the margins travel with the row and need no separate call.
        std::memcpy(img_.row(to) - 2 * N, img_.row(from) - 2 * N, img_.stride() * sizeof(float));
    }

    void greenDifferences(int r)
    {
        const std::uint8_t* pr = patternRow(r);
        const float* up = img_.row(r - 1);
        const float* cur = img_.row(r);
        const float* dn = img_.row(r + 1);
        float* h = dh_.row(r);
        float* v = dv_.row(r);
        for (int c = 0; c < w_; ++c) {
            const int k = pr[c & 1];
            float* ph = h + c * N;
            float* pv = v + c * N;
            ph[0] = ph[1] = ph[2] = 0.f;
            pv[0] = pv[1] = pv[2] = 0.f;
            if (k == 1)
                continue;
            const float s = cur[c * N + k];
            // With s = 0.5 and greens 0.3 and 0.4 left and right, the horizontal difference is 0.5
            // - 0.35 = 0.15.
            ph[1] = s - (cur[(c - 1) * N + 1] + cur[(c + 1) * N + 1]) / 2;
            pv[1] = s - (up[c * N + 1] + dn[c * N + 1]) / 2;
        }
        margins(dh_, r);
        margins(dv_, r);
    }

    // Needs greenDifferences(r + 1) first. A green site's side neighbours carry the row's colour
    // and those above and below the next row's colour, so both components are filled in each ring.
    // The minus sign turns colour minus green into green minus colour.
    void greenSiteDifferences(int r)
    {
        const std::uint8_t* pr = patternRow(r);
        const std::uint8_t* pn = patternRow(r + 1);
        for (Ring* ring : {&dh_, &dv_}) {
            const float* up = ring->row(r - 1);
            float* cur = ring->row(r);
            const float* dn = ring->row(r + 1);
            for (int c = 0; c < w_; ++c) {
                if (pr[c & 1] != 1)
                    continue;
                const int ch = pr[(c + 1) & 1];
                const int cv = pn[c & 1];
                const float hv = -(cur[(c - 1) * N + 1] + cur[(c + 1) * N + 1]) / 2;
                const float vv = -(up[c * N + 1] + dn[c * N + 1]) / 2;
                cur[c * N + ch] = hv;
                cur[c * N + cv] = vv;
            }
            margins(*ring, r);
        }
    }

    void crossDifferences(int r)
    {
        const std::uint8_t* pr = patternRow(r);
        float* h = dh_.row(r);
        const float* vu = dv_.row(r - 1);
        float* v = dv_.row(r);
        const float* vd = dv_.row(r + 1);
        for (int c = 0; c < w_; ++c) {
            const int k = pr[c & 1];
            if (k == 1)
                continue;
            const int o = 2 - k;
            const float* hl = h + (c - 1) * N;
            const float* hr = h + (c + 1) * N;
            // At a green neighbour, (green - o) - (green - k) leaves k - o, the own colour minus
            // the opposite one; the mean of two neighbours is taken.
            const float hv = ((hr[o] - hr[k]) + (hl[o] - hl[k])) / 2;
            const float vv = ((vd[c * N + o] - vd[c * N + k]) + (vu[c * N + o] - vu[c * N + k])) / 2;
            h[c * N + k] = 0.f;
            v[c * N + k] = 0.f;
            h[c * N + o] = hv;
            v[c * N + o] = vv;
        }
        margins(dh_, r);
        margins(dv_, r);
    }

    void gradients(int r)
    {
        const float* h = dh_.row(r);
        const float* vu = dv_.row(r - 1);
        const float* vd = dv_.row(r + 1);
        float* gh = gh_.row(0);
        float* gv = gv_.row(0);
        for (int c = 0; c < w_; ++c) {
            float a = 0.f, b = 0.f;
            for (int k = 0; k < N; ++k) {
                a += std::fabs(h[(c + 1) * N + k] - h[(c - 1) * N + k]);
                b += std::fabs(vd[c * N + k] - vu[c * N + k]);
            }
            gh[c] = a;
            gv[c] = b;
        }
        // Mirrors around the edge column, so the sum at column 0 counts gh[1] twice.
        gh[-1] = gh[1];
        gh[w_] = gh[w_ - 2];
        gv[-1] = gv[1];
        gv[w_] = gv[w_ - 2];
        float* sh = sh_.row(r);
        float* sv = sv_.row(r);
        for (int c = 0; c < w_; ++c) {
            sh[c] = gh[c - 1] + gh[c] + gh[c + 1];
            sv[c] = gv[c - 1] + gv[c] + gv[c + 1];
        }
    }

    // Four rows are enough: a row is written when the output is at y = r - 2 and last read at y =
    // r.
    std::uint8_t* decisionRow(int r) { return decisions_.data() + std::size_t(r & 3) * std::size_t(w_); }

    void decideAndGreen(int r, bool clamp)
    {
        const std::uint8_t* pr = patternRow(r);
        const float* shu = sh_.row(r - 1);
        const float* shc = sh_.row(r);
        const float* shd = sh_.row(r + 1);
        const float* svu = sv_.row(r - 1);
        const float* svc = sv_.row(r);
        const float* svd = sv_.row(r + 1);
        std::uint8_t* dec = decisionRow(r);
        // Completes the 3 x 3 window from three row sums. 1 means horizontal; a tie, as in a flat
        // area where both sums are 0, gives vertical.
        for (int c = 0; c < w_; ++c)
            dec[c] = (svu[c] + svc[c] + svd[c]) > (shu[c] + shc[c] + shd[c]) ? 1 : 0;

        // The green sites and own-colour samples read here are untouched by this stage, so the
        // result does not depend on the column order.
        const float* up2 = img_.row(r - 2);
        const float* up = img_.row(r - 1);
        float* cur = img_.row(r);
        const float* dn = img_.row(r + 1);
        const float* dn2 = img_.row(r + 2);
        for (int c = 0; c < w_; ++c) {
            const int k = pr[c & 1];
            if (k == 1)
                continue;
            const float s = cur[c * N + k];
            float ga, gb, fa, fb;
            if (dec[c]) {
                ga = cur[(c - 1) * N + 1];
                gb = cur[(c + 1) * N + 1];
                fa = cur[(c - 2) * N + k];
                fb = cur[(c + 2) * N + k];
            } else {
                ga = up[c * N + 1];
                gb = dn[c * N + 1];
                fa = up2[c * N + k];
                fb = dn2[c * N + k];
            }
            const float dg = std::fabs(ga - gb);
            const float wa = Weight(dg + std::fabs(fa - s));
            const float wb = Weight(dg + std::fabs(fb - s));
            // Each side estimates green minus own colour, using the own colour averaged halfway to
            // that neighbour. With s = 0.5, both greens 0.4 and both far samples 0.6, each term is
            // 0.4 - 0.55 = -0.15 and g becomes 0.35.
            float g = s + (wa * (ga - (s + fa) / 2) + wb * (gb - (s + fb) / 2)) / (wa + wb);
            // Only the calls before the loop pass false, so rows 0 and 1 can keep negative greens.
            if (clamp)
                g = std::max(0.f, g);
            cur[c * N + 1] = g;
        }
        margins(img_, r);
    }

    // Adds a weighted mean of the four diagonal differences, colour minus green, to the pixel's
    // green. The diagonal sites hold o as a sample but their green is interpolated, so
    // decideAndGreen(r + 1) must have run.
    void oppositeColour(int r, bool clamp)
    {
        const std::uint8_t* pr = patternRow(r);
        const float* up2 = img_.row(r - 2);
        const float* up = img_.row(r - 1);
        float* cur = img_.row(r);
        const float* dn = img_.row(r + 1);
        const float* dn2 = img_.row(r + 2);
        for (int c = 0; c < w_; ++c) {
            const int k = pr[c & 1];
            if (k == 1)
                continue;
            const int o = 2 - k;
            const float s = cur[c * N + k];
            const float* ul = up + (c - 1) * N;
            const float* ur = up + (c + 1) * N;
            const float* ll = dn + (c - 1) * N;
            const float* lr = dn + (c + 1) * N;
            const float d1 = std::fabs(ul[o] - lr[o]);
            const float d2 = std::fabs(ll[o] - ur[o]);
            const float wul = Weight(d1 + std::fabs(up2[(c - 2) * N + k] - s));
            const float wlr = Weight(d1 + std::fabs(dn2[(c + 2) * N + k] - s));
            const float wll = Weight(d2 + std::fabs(dn2[(c - 2) * N + k] - s));
            const float wur = Weight(d2 + std::fabs(up2[(c + 2) * N + k] - s));
            const float g0 = cur[c * N + 1];
            float x = g0
                      + (wul * (ul[o] - ul[1]) + wlr * (lr[o] - lr[1]) + wll * (ll[o] - ll[1]) + wur * (ur[o] - ur[1]))
                            / (wul + wlr + wll + wur);
            if (clamp)
                x = std::max(0.f, x);
            cur[c * N + o] = x;
        }
        margins(img_, r);
    }

    // Runs last because the neighbours must already hold all three components. No later stage
    // reads the values written here, so the margins are not copied again.
    void redBlueAtGreen(int r)
    {
        const std::uint8_t* pr = patternRow(r);
        const std::uint8_t* pn = patternRow(r + 1);
        const std::uint8_t* dec = decisionRow(r);
        const float* up2 = img_.row(r - 2);
        const float* up = img_.row(r - 1);
        float* cur = img_.row(r);
        const float* dn = img_.row(r + 1);
        const float* dn2 = img_.row(r + 2);
        for (int c = 0; c < w_; ++c) {
            if (pr[c & 1] != 1)
                continue;
            const float* a;
            const float* b;
            int x1;
            float g2a, g2b;
            if (dec[c]) {
                a = cur + (c - 1) * N;
                b = cur + (c + 1) * N;
                // x1 is the colour sampled at the two chosen neighbours, x2 the one oppositeColour
                // filled in there. The weights rest on the sampled x1 and the green samples two
                // pixels away.
                x1 = pr[(c + 1) & 1];
                g2a = cur[(c - 2) * N + 1];
                g2b = cur[(c + 2) * N + 1];
            } else {
                a = up + c * N;
                b = dn + c * N;
                x1 = pn[c & 1];
                g2a = up2[c * N + 1];
                g2b = dn2[c * N + 1];
            }
            const int x2 = 2 - x1;
            const float g0 = cur[c * N + 1];
            const float d = std::fabs(a[x1] - b[x1]);
            const float wa = Weight(d + std::fabs(g2a - g0));
            const float wb = Weight(d + std::fabs(g2b - g0));
            const float v1 = std::max(0.f, g0 + (wa * (a[x1] - a[1]) + wb * (b[x1] - b[1])) / (wa + wb));
            const float v2 = std::max(0.f, g0 + (wa * (a[x2] - a[1]) + wb * (b[x2] - b[1])) / (wa + wb));
            cur[c * N + x1] = v1;
            cur[c * N + x2] = v2;
        }
    }

    DataStorage::PixelPlane& plane_;
    // Must stay declared before the rings and decisions_, whose initialisers use w_; members are
    // initialised in declaration order.
    int w_, h_;
    DataStorage::PixelFormat format_;
    std::array<std::uint8_t, 16> pattern_{};
    // Output row y touches sample rows y - 2 to y + 7, ten at once, within the 16 of img_. The
    // gradient rows gh_ and gv_ are scratch, refilled on each call.
    Ring img_, dh_, dv_, sh_, sv_, gh_, gv_;
    std::vector<std::uint8_t> decisions_;
};

} // namespace

void RawDeMosaicBayer(DataStorage::PixelPlane& plane, const QByteArray& cfaPattern,
                      DataStorage::ProgressData* progress)
{
    // The size test also covers the 16 pattern reads in the constructor, and the height test the
    // rows 0 to 6 read before the loop.
    if (plane.height() < 8 || plane.width() < 8 || cfaPattern.size() < 16)
        return;
    // The regular cells go through the planar rows (same bits, a vector of
    // columns at a time); other patterns, and planes whose channels are not
    // all float, through the interleaved rows below, one pixel at a time.
    const BayerRows::Path path = BayerRows::PathForTesting();
    // The processor is asked once, on the first call that gets here; later calls reuse the answer.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // When Run returns false, control falls through to the reference pass.
    if (path != BayerRows::Path::Reference
        && BayerRows::Run(plane, cfaPattern, progress, avx2 && path == BayerRows::Path::Best))
        return;
    BayerPass pass(plane, cfaPattern);
    pass.run(progress);
}

} // namespace Ilvex::Document::FileFormat
