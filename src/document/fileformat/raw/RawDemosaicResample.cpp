#include "document/fileformat/raw/RawDemosaic.h"

#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/RowStage.h"
#include "document/fileformat/raw/RawDemosaicRows.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// The demosaiced SuperCCD grid holds the sensor's diagonal lattice: each
// stored row is half a lattice row. Between two stored rows lie two rows of
// the square image: the pair row (means of horizontal neighbours of one
// stored row) and the cross row (means of diagonal neighbours of two). The
// sequence pair row 0, cross row 0/1, pair row 1, ... pair row h - 1 is
// resampled with 4-point Lagrange weights, first along each row, then
// across the rows. Positions past either end of the sequence repeat the
// end rows (a cross row of a row with itself is its pair row).

namespace Ilvex::Document::FileFormat {

namespace {

constexpr int N = 3;

inline std::array<float, 4> LagrangeWeights(float f)
{
    return {-f * (1 - f) * (2 - f) / 6, (1 + f) * (1 - f) * (2 - f) / 2, (1 + f) * f * (2 - f) / 2,
            -(1 + f) * f * (1 - f) / 6};
}

class Resampler {
public:
    Resampler(const DataStorage::PixelPlane& src, int outW)
        : src_(src), w_(src.width()), h_(src.height()), outW_(outW), format_(DemosaicRows::RgbFloat()),
          source_(4 * std::size_t(w_) * N), sourceTag_{-1, -1, -1, -1}, inter_(std::size_t(w_) * N),
          rows_(8 * std::size_t(outW) * N), rowTag_{-1, -1, -1, -1, -1, -1, -1, -1}, columns_(std::size_t(outW))
    {
        // Horizontal positions: the same for every intermediate row.
        const float scale = float(outW - 1) / float(w_ - 2);
        for (int x = 0; x < outW - 1; ++x) {
            const float u = float(x) / scale;
            int v = int(u);
            v = std::clamp(v, 0, w_ - 3);
            const float f = std::clamp(u - float(v), 0.f, 1.f);
            columns_[x] = {v, LagrangeWeights(f)};
        }
        columns_[outW - 1] = {w_ - 3, {0.f, 0.f, 1.f, 0.f}};
    }

    // The horizontally resampled intermediate row at sequence position q.
    const float* row(int q)
    {
        q = std::clamp(q, 0, 2 * (h_ - 1));
        const int slot = q & 7;
        float* out = rows_.data() + std::size_t(slot) * std::size_t(outW_) * N;
        if (rowTag_[slot] == q)
            return out;
        if (q & 1) {
            const float* p = sourceRow(q / 2);
            const float* n = sourceRow(q / 2 + 1);
            for (int i = 0; i < w_ - 1; ++i) {
                const int j = (i & 1) ? i + 1 : i;  // the even index of {i, i + 1}
                const int jo = (i & 1) ? i : i + 1; // the odd one
                for (int k = 0; k < N; ++k)
                    inter_[i * N + k] = (n[j * N + k] + p[jo * N + k]) / 2;
            }
        } else {
            const float* n = sourceRow(q / 2);
            for (int i = 0; i < w_ - 1; ++i)
                for (int k = 0; k < N; ++k)
                    inter_[i * N + k] = (n[i * N + k] + n[(i + 1) * N + k]) / 2;
        }
        for (int k = 0; k < N; ++k)
            inter_[(w_ - 1) * N + k] = inter_[(w_ - 2) * N + k];
        for (int x = 0; x < outW_; ++x) {
            const Column& col = columns_[x];
            const int idx[4] = {std::max(col.v - 1, 0), col.v, col.v + 1, col.v + 2};
            for (int k = 0; k < N; ++k) {
                float sum = 0.f;
                for (int t = 0; t < 4; ++t)
                    sum += col.w[t] * inter_[idx[t] * N + k];
                out[x * N + k] = sum;
            }
        }
        rowTag_[slot] = q;
        return out;
    }

private:
    const float* sourceRow(int y)
    {
        const int slot = y & 3;
        float* buf = source_.data() + std::size_t(slot) * std::size_t(w_) * N;
        if (sourceTag_[slot] != y) {
            DemosaicRows::ReadRow(src_, y, buf, format_);
            sourceTag_[slot] = y;
        }
        return buf;
    }

    struct Column {
        int v = 0;
        std::array<float, 4> w{};
    };

    const DataStorage::PixelPlane& src_;
    int w_, h_, outW_;
    DataStorage::PixelFormat format_;
    std::vector<float> source_;
    std::array<int, 4> sourceTag_;
    std::vector<float> inter_;
    std::vector<float> rows_;
    std::array<int, 8> rowTag_;
    std::vector<Column> columns_;
};

} // namespace

void RawSuperCCDResample(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    const int w = plane.width(), h = plane.height();
    if (h < 6 || w < 8)
        return;
    const int outW = int(float(w) * 0.70710677f + 0.5f);
    const int outH = int(float(h) * 1.4142135f + 0.5f);
    const DataStorage::PixelFormat format = DemosaicRows::RgbFloat();
    DataStorage::PixelPlane result(format.channelMask(), DataStorage::ChannelType_Float,
                                   ISize(outW, outH));
    Resampler rows(plane, outW);
    std::vector<float> out(std::size_t(outW) * N);
    const float scale = float(outH - 1) / float(h - 1) * 0.5f;
    RowStage stage(progress, outH);
    for (int y = 0; y < outH; ++y) {
        const float t = float(y) / scale;
        const int k = int(t);
        const std::array<float, 4> wt = LagrangeWeights(std::clamp(t - float(k), 0.f, 1.f));
        const float* r[4] = {rows.row(k - 1), rows.row(k), rows.row(k + 1), rows.row(k + 2)};
        for (int i = 0; i < outW * N; ++i)
            out[i] = std::max(0.f, wt[0] * r[0][i] + wt[1] * r[1][i] + wt[2] * r[2][i] + wt[3] * r[3][i]);
        DemosaicRows::WriteRow(result, y, out.data(), format);
        StepProgress(progress);
    }
    plane.swap(result);
}

} // namespace Ilvex::Document::FileFormat
