#include "filter/mask/MaskBlur.h"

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

} // namespace

bool BlurMatrix(MatrixDynamic<std::uint8_t>& m, const std::vector<float>& kernel, ProgressFn progress)
{
    const std::int64_t w = m.width(), h = m.height();
    if (kernel.empty())
        return true;
    const std::int64_t r = std::int64_t(kernel.size() / 2);
    const std::int64_t longest = std::max(w, h);
    std::vector<float> padded(static_cast<std::size_t>(longest + 2 * r));
    std::vector<float> sums(static_cast<std::size_t>(longest));
    for (std::int64_t y = 0; y < h; ++y) {
        if (w > 0)
            blurLine(m.row(y), 1, w, kernel, padded, sums);
        if (progress(1))
            return false;
    }
    for (std::int64_t x = 0; x < w; ++x) {
        if (h > 0)
            blurLine(m.data() + x, std::ptrdiff_t(w), h, kernel, padded, sums);
        if (progress(1))
            return false;
    }
    return true;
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
