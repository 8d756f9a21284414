#include "document/fileformat/raw/RawDemosaic.h"

#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/RowStage.h"
#include "document/fileformat/raw/RawDemosaicRows.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

// The four-colour mosaic: every row carries two components in alternate
// columns, the rows above and below the other two. A row is completed
// horizontally from colour differences, the missing pair is the mean of the
// rows above and below; the four components then split into a luminance
// and two chrominances, the chrominances are smoothed over 3 x 3 and the
// components rebuilt. The first and the last row take their missing pair
// from their one neighbour row; the rows outside the image are substitutes
// formed from the neighbour row with its missing pair taken from the edge
// row.

namespace Ilvex::Document::FileFormat {

namespace {

using DemosaicRows::Ring;
constexpr int N = 4;

class GmcyPass {
public:
    GmcyPass(DataStorage::PixelPlane& plane, const QByteArray& pattern)
        : plane_(plane), w_(plane.width()), h_(plane.height()), format_(DemosaicRows::GcmyFloat()),
          img_(4, w_, 1, N), lum_(4, w_, 1, 1), c1_(4, w_, 1, 1), c2_(4, w_, 1, 1), d_(1, w_, 1, 1),
          tmp_(1, w_, 1, 1), tmp2_(1, w_, 1, 1), out_(1, w_, 1, N)
    {
        for (int i = 0; i < 16; ++i)
            pattern_[i] = std::uint8_t(pattern.at(i) & 3);
    }

    void run(DataStorage::ProgressData* progress)
    {
        readRow(0);
        readRow(1);
        split(0, 1, 1);  // row 0, missing pair from row 1
        split(-1, 0, 0, 1); // substitute above: row 1 with its pair from row 0
        RowStage stage(progress, h_);
        for (int y = 0; y < h_; ++y) {
            if (y < h_ - 2) {
                readRow(y + 2);
                split(y + 1, y, y + 2);
            } else if (y == h_ - 2) {
                split(y + 1, y, y); // last row, missing pair from the row above
            } else {
                split(y + 1, y, y, y - 1); // substitute below: row height - 2 with its pair from the last row
            }
            output(y);
            DemosaicRows::WriteRow(plane_, y, out_.row(0), format_);
            StepProgress(progress);
        }
    }

private:
    const std::uint8_t* patternRow(int r) const { return pattern_.data() + (r & 7) * 2; }

    void margins(float* row, int comps)
    {
        for (int k = 0; k < comps; ++k) {
            row[-comps + k] = row[comps + k];
            row[w_ * comps + k] = row[(w_ - 2) * comps + k];
        }
    }

    // Reads image row r and completes its two components along the row.
    void readRow(int r)
    {
        float* row = img_.row(r);
        DemosaicRows::ReadRow(plane_, r, row, format_);
        const std::uint8_t* pr = patternRow(r);
        margins(row, N);
        float* d = d_.row(0);
        for (int x = 0; x < w_; ++x) {
            const int own = pr[x & 1], other = pr[(x + 1) & 1];
            d[x] = (row[(x - 1) * N + other] + row[(x + 1) * N + other]) / 2 - row[x * N + own];
        }
        margins(d, 1);
        for (int x = 0; x < w_; ++x) {
            const int own = pr[x & 1], other = pr[(x + 1) & 1];
            const float v = row[x * N + own] - (d[x - 1] + d[x + 1]) / 2;
            if (other != own)
                row[x * N + other] = v;
        }
        margins(row, N);
    }

    // Luminance and smoothed chrominances of slot r, from the pixels of
    // image row `from`, whose two missing components are the mean of the
    // rows `a` and `b`.
    void split(int r, int a, int b) { split(r, a, b, r); }
    void split(int r, int a, int b, int from)
    {
        const std::uint8_t* pr = patternRow(from);
        bool carried[4] = {false, false, false, false};
        carried[pr[0]] = carried[pr[1]] = true;
        const float* row = img_.row(from);
        const float* ra = img_.row(a);
        const float* rb = img_.row(b);
        float* l = lum_.row(r);
        float* c1 = tmp_.row(0);
        float* c2 = tmp2_.row(0);
        for (int x = 0; x < w_; ++x) {
            float s[4];
            for (int k = 0; k < 4; ++k)
                s[k] = carried[k] ? row[x * N + k] : (ra[x * N + k] + rb[x * N + k]) / 2;
            l[x] = (s[0] + s[1] + s[2] + s[3]) * 0.25f;
            c1[x] = (s[1] + s[2]) - (s[0] + s[3]);
            c2[x] = (s[2] + s[3]) - (s[0] + s[1]);
        }
        margins(c1, 1);
        margins(c2, 1);
        float* o1 = c1_.row(r);
        float* o2 = c2_.row(r);
        for (int x = 0; x < w_; ++x) {
            o1[x] = (c1[x - 1] + c1[x] + c1[x + 1]) / 3;
            o2[x] = (c2[x - 1] + c2[x] + c2[x + 1]) / 3;
        }
    }

    void output(int y)
    {
        const float* l = lum_.row(y);
        const float* a[3] = {c1_.row(y - 1), c1_.row(y), c1_.row(y + 1)};
        const float* b[3] = {c2_.row(y - 1), c2_.row(y), c2_.row(y + 1)};
        float* out = out_.row(0);
        for (int x = 0; x < w_; ++x) {
            const float p = (a[0][x] + a[1][x] + a[2][x]) / 12;
            const float q = (b[0][x] + b[1][x] + b[2][x]) / 12;
            out[x * N + 0] = std::max(0.f, l[x] - p - q);
            out[x * N + 1] = std::max(0.f, l[x] + p - q);
            out[x * N + 2] = std::max(0.f, l[x] + p + q);
            out[x * N + 3] = std::max(0.f, l[x] - p + q);
        }
    }

    DataStorage::PixelPlane& plane_;
    int w_, h_;
    DataStorage::PixelFormat format_;
    std::array<std::uint8_t, 16> pattern_{};
    Ring img_, lum_, c1_, c2_, d_, tmp_, tmp2_, out_;
};

} // namespace

void RawDeMosaicGMCY(DataStorage::PixelPlane& plane, const QByteArray& cfaPattern,
                     DataStorage::ProgressData* progress)
{
    if (plane.height() < 8 || plane.width() < 8 || cfaPattern.size() < 16)
        return;
    GmcyPass pass(plane, cfaPattern);
    pass.run(progress);
}

} // namespace Ilvex::Document::FileFormat
