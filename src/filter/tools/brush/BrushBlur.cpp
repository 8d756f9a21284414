#include "filter/tools/brush/BrushRules.h"

#include "datastorage/channel/ChannelOps.h"
#include "filter/tools/brush/GaussianKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex {

using namespace DataStorage;

void buildBlurKernels(BlurKernels& table, double blurRadius)
{
    table.kernels[0].clear();
    for (int i = 1; i < BlurKernels::Count; ++i)
        makeGaussianKernel(table.kernels[std::size_t(i)], BlurKernels::MaxLength, float(i * blurRadius / 255.0));
}

int blurHalfWidth(double blurRadius)
{
    const long r = std::isfinite(blurRadius) ? std::lround(6.0 * std::clamp(blurRadius, -1000.0, 1000.0)) : 0;
    const int half = r < 3 ? 1 : int((r + 1) / 2);
    return std::min(half, 64);
}

namespace {

// The kernel index of every output sample, 0 where the work value stays:
// where the coverage did not change since the last blur or is 256 or less.
// Tiles the two coverages share did not change.
bool collectChanged(const BlurKernels& table, const DataChannel& coverage, const DataChannel& applied,
                    const IRect& out, std::vector<std::uint8_t>& index)
{
    const int w = out.width();
    index.assign(std::size_t(w) * std::size_t(out.height()), 0);
    const bool comparable = applied.size() == coverage.size() && applied.type() == ChannelType_UInt16;
    bool any = false;
    for (int ty = out.top >> TileShift; ty <= (out.bottom - 1) >> TileShift; ++ty) {
        for (int tx = out.left >> TileShift; tx <= (out.right - 1) >> TileShift; ++tx) {
            const int slot = ty * coverage.tilesX() + tx;
            if (comparable && coverage.tileAt(slot) == applied.tileAt(slot))
                continue;
            if (coverage.isTileUniform(slot)) {
                std::uint16_t v;
                coverage.tileValue(slot, &v);
                if (v <= 256)
                    continue;
            }
            const IRect area = coverage.validTileRect(slot).intersected(out);
            DataChannel::TileReadOnly c(&coverage, slot);
            DataChannel::TileReadOnly a(comparable ? &applied : &coverage, comparable ? slot : -1);
            const std::uint16_t* cov = c.dataAs<std::uint16_t>();
            const std::uint16_t* old = comparable ? a.dataAs<std::uint16_t>() : nullptr;
            for (int y = area.top; y < area.bottom; ++y) {
                const int row = (y & TileMask) * TileSize;
                std::uint8_t* k = index.data() + std::size_t(y - out.top) * std::size_t(w);
                for (int x = area.left; x < area.right; ++x) {
                    const int i = row + (x & TileMask);
                    const std::uint16_t v = cov[i];
                    if (v <= 256 || (old && old[i] == v))
                        continue;
                    const int kernel = v / 257;
                    if (table.kernels[std::size_t(kernel)].empty())
                        continue;
                    k[x - out.left] = std::uint8_t(kernel);
                    any = true;
                }
            }
        }
    }
    return any;
}

// dst[i] += w x src[i]: a multiply and an add, each rounded, as the scalar
// tail does, so both give the same sums.
void addScaled(float* dst, const float* src, float w, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128 wv = _mm_set1_ps(w);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_mul_ps(wv, _mm_loadu_ps(src + i))));
#endif
    for (; i < n; ++i)
        dst[i] += w * src[i];
}

template <class T>
T storedValue(float v)
{
    if constexpr (std::is_same_v<T, float>) {
        return v;
    } else {
        // Halves away from zero; the value is never negative here.
        const float c = std::clamp(v, 0.0f, float(std::numeric_limits<T>::max()));
        const int i = int(c);
        return T(i + (c - float(i) >= 0.5f ? 1 : 0));
    }
}

// Writes the blurred samples of the output rectangle. Each output row is cut
// into runs of one kernel; a run is blurred as a separable pass: the
// vertical sums of the columns it reads (dy ascending), then the horizontal
// sum over them (dx ascending), both clipped to the input. A sample's sums
// depend only on its position and kernel, never on its neighbours' runs.
template <class T>
void blurOf(const BlurKernels& table, const DataChannel& startMask, DataChannel& workMask, const IRect& in,
            const IRect& out, const std::vector<std::uint8_t>& index)
{
    const int srcW = in.width();
    std::vector<float> src(std::size_t(srcW) * std::size_t(in.height()));
    {
        std::vector<T> raw(src.size());
        getData(startMask, in, raw.data(), unsigned(sizeof(T) * std::size_t(srcW)));
        std::copy(raw.begin(), raw.end(), src.begin());
    }
    // The sum of kernel k's weights that fall inside [lo, hi) around p.
    auto usedWeight = [](const std::vector<float>& k, int p, int lo, int hi) {
        const int r = int(k.size()) / 2;
        float s = 0.0f;
        for (int d = std::max(-r, lo - p); d <= std::min(r, hi - 1 - p); ++d)
            s += k[std::size_t(d + r)];
        return s;
    };

    const int outW = out.width();
    std::vector<float> result(index.size(), 0.0f);
    std::vector<float> columns(std::size_t(outW) + 2 * BlurKernels::MaxLength + 2);
    std::vector<float> sums(static_cast<std::size_t>(outW));
    for (int y = out.top; y < out.bottom; ++y) {
        const std::uint8_t* row = index.data() + std::size_t(y - out.top) * std::size_t(outW);
        float* res = result.data() + std::size_t(y - out.top) * std::size_t(outW);
        for (int x0 = out.left; x0 < out.right;) {
            const int kernel = row[x0 - out.left];
            int x1 = x0 + 1;
            while (x1 < out.right && row[x1 - out.left] == kernel)
                ++x1;
            if (kernel) {
                const std::vector<float>& k = table.kernels[std::size_t(kernel)];
                const int r = int(k.size()) / 2;
                const int left = std::max(x0 - r, in.left), right = std::min(x1 + r, in.right);
                const int cw = right - left;
                std::fill_n(columns.begin(), cw, 0.0f);
                for (int dy = std::max(-r, in.top - y); dy <= std::min(r, in.bottom - 1 - y); ++dy)
                    addScaled(columns.data(),
                              src.data() + std::size_t(y + dy - in.top) * std::size_t(srcW) + (left - in.left),
                              k[std::size_t(dy + r)], cw);
                const int n = x1 - x0;
                std::fill_n(sums.begin(), n, 0.0f);
                for (int dx = -r; dx <= r; ++dx) {
                    const int a = std::max(x0, in.left - dx), b = std::min(x1, in.right - dx);
                    if (a < b)
                        addScaled(sums.data() + (a - x0), columns.data() + (a + dx - left), k[std::size_t(dx + r)],
                                  b - a);
                }
                const float rowWeight = usedWeight(k, y, in.top, in.bottom);
                const float fullWeight = usedWeight(k, 0, -r, r + 1);
                for (int x = x0; x < x1; ++x) {
                    const float colWeight =
                        x - r >= in.left && x + r < in.right ? fullWeight : usedWeight(k, x, in.left, in.right);
                    const float weight = rowWeight * colWeight;
                    res[x - out.left] = sums[std::size_t(x - x0)] / (weight != 0.0f ? weight : 1.0f);
                }
            }
            x0 = x1;
        }
    }

    // Only tiles with a recomputed sample are written; the others keep
    // sharing their tiles.
    for (int ty = out.top >> TileShift; ty <= (out.bottom - 1) >> TileShift; ++ty) {
        for (int tx = out.left >> TileShift; tx <= (out.right - 1) >> TileShift; ++tx) {
            const int slot = ty * workMask.tilesX() + tx;
            const IRect area = workMask.validTileRect(slot).intersected(out);
            bool touched = false;
            for (int y = area.top; y < area.bottom && !touched; ++y) {
                const std::uint8_t* k = index.data() + std::size_t(y - out.top) * std::size_t(outW);
                for (int x = area.left; x < area.right; ++x)
                    if (k[x - out.left]) {
                        touched = true;
                        break;
                    }
            }
            if (!touched)
                continue;
            DataChannel::TileReadWrite write(&workMask, slot, 1);
            T* data = write.dataAs<T>();
            for (int y = area.top; y < area.bottom; ++y) {
                const std::size_t base = std::size_t(y - out.top) * std::size_t(outW);
                for (int x = area.left; x < area.right; ++x) {
                    const std::size_t i = base + std::size_t(x - out.left);
                    if (index[i])
                        data[(y & TileMask) * TileSize + (x & TileMask)] = storedValue<T>(result[i]);
                }
            }
        }
    }
}

} // namespace

void applyBlurRule(const BlurKernels& table, double blurRadius, const DataChannel& startMask, DataChannel& workMask,
                   const DataChannel& coverage, DataChannel& appliedCoverage, const IRect& rect)
{
    const IRect maskRect(0, 0, startMask.width(), startMask.height());
    const IRect out = rect.intersected(maskRect)
                          .intersected(IRect(0, 0, workMask.width(), workMask.height()))
                          .intersected(IRect(0, 0, coverage.width(), coverage.height()));
    if (!out.isEmpty() && coverage.type() == ChannelType_UInt16 && startMask.type() == workMask.type()) {
        const int half = blurHalfWidth(blurRadius);
        const IRect in = IRect(out.left - half, out.top - half, out.right + half, out.bottom + half).intersected(maskRect);
        std::vector<std::uint8_t> index;
        if (collectChanged(table, coverage, appliedCoverage, out, index)) {
            switch (workMask.type()) {
            case ChannelType_UInt8: blurOf<std::uint8_t>(table, startMask, workMask, in, out, index); break;
            case ChannelType_UInt16: blurOf<std::uint16_t>(table, startMask, workMask, in, out, index); break;
            case ChannelType_Float: blurOf<float>(table, startMask, workMask, in, out, index); break;
            default: break;
            }
        }
    }
    if (appliedCoverage.size() == coverage.size() && appliedCoverage.type() == coverage.type())
        copyRect(appliedCoverage, coverage, rect, rect.topLeft());
}

} // namespace Ilvex
