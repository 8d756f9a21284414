#include "filter/mask/MaskBlur.h"

#include "datastorage/base/jobs/JobsPool.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace Ilvex::MaskBlur {

using VelistromStep1::MatrixDynamic;

std::vector<float> MakeBlurKernel(int n, float q)
{
    if (n < 0)
        throw std::length_error("cannot create std::vector larger than max_size()");
    std::vector<float> taps(std::size_t(n), 0.0f);
    if (n == 0)
        return taps;
    const int c = n / 2;
    taps[std::size_t(c)] = 1.0f;
    float sum = 1.0f;
    if (n >= 2) {
        const float s = float(n - 1) / (2.0f * q);
        // The exponent divides by the square root of 2, not by 2: the
        // kernel is wider than a Gaussian of deviation s.
        const float a = 1.0f / (1.4142135f * s * s);
        for (int i = 1; i <= c; ++i) {
            const float tap = std::exp(-float(i * i) * a);
            if (c + i < n) {
                taps[std::size_t(c + i)] = tap;
                sum += tap;
            }
            taps[std::size_t(c - i)] = tap;
            sum += tap;
        }
    }
    const float scale = 1.0f / sum;
    for (float& t : taps)
        t *= scale;
    return taps;
}

ContrastTable MakeContrastTable(int contrast)
{
    // f is figured in 16 bits with division toward zero and stays within
    // -150..150, so D = 255 - 2f is odd (never 0) and at most 555; the
    // entries need int (255 x 405 passes 16 bits).
    const std::int16_t f = contrast > 100 ? std::int16_t(150)
                                          : std::int16_t(std::int16_t(3 * std::max(contrast, -100)) / 2);
    const int d = 255 - 2 * f;
    ContrastTable table{};
    for (int i = 0; i < 256; ++i) {
        if (i <= f)
            table[std::size_t(i)] = 0;
        else if (i >= 255 - f)
            table[std::size_t(i)] = 255;
        else
            table[std::size_t(i)] = std::uint8_t((d / 2 + 255 * (i - f)) / d);
    }
    return table;
}

namespace {

// The nearest byte of a blurred sample, half away from zero (the addition
// is exact in double); NaN gives 0.
inline std::uint8_t toByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint8_t(int(double(v) + 0.5));
}

// Blurs one line of len samples, step elements apart, in place. padded
// holds len + 2r floats, sums len floats.
void blurLine(std::uint8_t* line, std::ptrdiff_t step, std::int64_t len, const std::vector<float>& kernel,
              std::vector<float>& padded, std::vector<float>& sums)
{
    const std::int64_t r = std::int64_t(kernel.size() / 2);
    const float first = float(line[0]), last = float(line[(len - 1) * step]);
    for (std::int64_t i = 0; i < r; ++i) {
        padded[std::size_t(i)] = first;
        padded[std::size_t(r + len + i)] = last;
    }
    for (std::int64_t x = 0; x < len; ++x)
        padded[std::size_t(r + x)] = float(line[x * step]);
    // Taps outermost, so every sample still adds its products in kernel
    // order while the inner loop runs along the line.
    float* out = sums.data();
    std::fill(out, out + len, 0.0f);
    for (std::size_t k = 0; k < kernel.size(); ++k) {
        const float tap = kernel[k];
        const float* in = padded.data() + k;
        for (std::int64_t x = 0; x < len; ++x)
            out[x] += in[x] * tap;
    }
    for (std::int64_t x = 0; x < len; ++x)
        line[x * step] = toByte(out[x]);
}

// A block of kColumns neighbouring columns blurred at once: the block's
// samples go into a buffer one row of the block after another, so the
// inner loop runs across the columns while every sample still adds its
// products in kernel order, as blurLine does. padded holds (len + 2r)
// kColumns floats, sums kColumns.
constexpr std::int64_t kColumns = 64;

void blurColumns(std::uint8_t* top, std::ptrdiff_t stride, std::int64_t columns, std::int64_t len,
                 const std::vector<float>& kernel, std::vector<float>& padded, std::vector<float>& sums)
{
    const std::int64_t r = std::int64_t(kernel.size() / 2);
    const std::int64_t n = columns;
    const auto load = [&](std::int64_t row, std::int64_t from) {
        const std::uint8_t* in = top + from * stride;
        float* out = padded.data() + row * kColumns;
        for (std::int64_t c = 0; c < n; ++c)
            out[c] = float(in[c]);
    };
    for (std::int64_t i = 0; i < r; ++i) {
        load(i, 0);
        load(r + len + i, len - 1);
    }
    for (std::int64_t y = 0; y < len; ++y)
        load(r + y, y);
    float* out = sums.data();
    for (std::int64_t y = 0; y < len; ++y) {
        std::fill(out, out + kColumns, 0.0f);
        for (std::size_t k = 0; k < kernel.size(); ++k) {
            const float tap = kernel[k];
            const float* in = padded.data() + (y + std::int64_t(k)) * kColumns;
            for (std::int64_t c = 0; c < kColumns; ++c)
                out[c] += in[c] * tap;
        }
        std::uint8_t* line = top + y * stride;
        for (std::int64_t c = 0; c < n; ++c)
            line[c] = toByte(out[c]);
    }
}

// Runs blur(first, last, padded, sums) over [0, count) in batches on the
// pool, each chunk with scratch of the given sizes, then counts one
// progress step per line of the batch; false as soon as a step reports a
// cancel. perLine lines make one unit of the range.
template <typename Blur>
bool blurBatches(std::int64_t count, std::int64_t lines, std::int64_t perUnit, std::size_t paddedSize,
                 std::size_t sumsSize, ProgressFn progress, Blur blur)
{
    // A batch is a few units per thread: enough to spread, small enough that
    // a cancel is seen soon.
    const std::int64_t batch = std::int64_t(MT::hardwareThreads()) * 4;
    for (std::int64_t begin = 0; begin < count; begin += batch) {
        const std::int64_t end = std::min(count, begin + batch);
        MT::parallelFor(unsigned(begin), unsigned(end), [&](unsigned first, unsigned last) {
            std::vector<float> padded(paddedSize), sums(sumsSize);
            blur(std::int64_t(first), std::int64_t(last), padded, sums);
        });
        const std::int64_t done = std::min(lines, end * perUnit) - begin * perUnit;
        for (std::int64_t i = 0; i < done; ++i)
            if (progress(1))
                return false;
    }
    return true;
}

} // namespace

bool BlurMatrix(MatrixDynamic<std::uint8_t>& m, const std::vector<float>& kernel, ProgressFn progress)
{
    const std::int64_t w = m.width(), h = m.height();
    if (kernel.empty())
        return true;
    const std::int64_t r = std::int64_t(kernel.size() / 2);
    if (w <= 0 || h <= 0) {
        // Lines of no samples: only their steps.
        for (std::int64_t i = 0; i < h + w; ++i)
            if (progress(1))
                return false;
        return true;
    }
    // Every row (and then every column) is blurred from the samples of its
    // own line alone, so the lines of a pass run on the pool in any order
    // with the same bytes.
    const bool rows = blurBatches(h, h, 1, std::size_t(w + 2 * r), std::size_t(w), progress,
                                  [&](std::int64_t first, std::int64_t last, std::vector<float>& padded,
                                      std::vector<float>& sums) {
                                      for (std::int64_t y = first; y < last; ++y)
                                          blurLine(m.row(y), 1, w, kernel, padded, sums);
                                  });
    if (!rows)
        return false;
    const std::int64_t blocks = (w + kColumns - 1) / kColumns;
    return blurBatches(blocks, w, kColumns, std::size_t((h + 2 * r) * kColumns), std::size_t(kColumns), progress,
                       [&](std::int64_t first, std::int64_t last, std::vector<float>& padded,
                           std::vector<float>& sums) {
                           for (std::int64_t b = first; b < last; ++b) {
                               const std::int64_t x0 = b * kColumns;
                               blurColumns(m.data() + x0, std::ptrdiff_t(w), std::min(kColumns, w - x0), h, kernel,
                                           padded, sums);
                           }
                       });
}

bool ApplyContrast(MatrixDynamic<std::uint8_t>& m, const ContrastTable& table, ProgressFn progress)
{
    const std::int64_t w = m.width(), h = m.height();
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint8_t* row = m.row(y);
        for (std::int64_t x = 0; x < w; ++x)
            row[x] = table[row[x]];
        if (progress(1))
            return false;
    }
    return true;
}

} // namespace Ilvex::MaskBlur
