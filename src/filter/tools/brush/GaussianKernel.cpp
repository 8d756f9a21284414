#include "filter/tools/brush/GaussianKernel.h"

#include <algorithm>
#include <cmath>

namespace Ilvex {

void makeGaussianKernel(std::vector<float>& kernel, int maxSize, float sigma)
{
    const long n = std::lround(6.0f * sigma);
    int length = n < 3 ? 3 : int(n) + 1;
    length = std::min(length, maxSize) | 1;
    kernel.assign(std::size_t(length), 0.0f);
    const int c = length / 2;
    kernel[std::size_t(c)] = 1.0f;
    // Single precision throughout, so the weights are the same wherever the
    // table is built.
    const float k = -1.0f / (2.0f * sigma * sigma);
    float sum = 0.0f;
    for (int i = 1; i <= c; ++i) {
        const float g = std::exp(k * float(i * i));
        kernel[std::size_t(c - i)] = g;
        kernel[std::size_t(c + i)] = g;
        sum += g;
    }
    const float total = 1.0f + 2.0f * sum;
    for (float& w : kernel)
        w /= total;
}

} // namespace Ilvex
