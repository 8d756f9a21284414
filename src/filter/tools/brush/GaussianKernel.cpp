#include "filter/tools/brush/GaussianKernel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Ilvex {

void makeGaussianKernel(std::vector<float>& kernel, int maxSize, float sigma)
{
    // A sigma that is not a number counts as 0: the kernel keeps its centre.
    if (std::isnan(sigma))
        sigma = 0.0f;
    // Six sigmas cover the weights that matter; a length beyond any maxSize
    // need not be counted exactly (and must stay in range of a long).
    const float sixSigma = std::clamp(6.0f * sigma, -1.0e9f, 1.0e9f);
    const long n = std::lround(sixSigma);
    long length = n < 3 ? 3 : n + 1;
    length = std::min(length, long(std::max(maxSize, 1)));
    // Odd, so that the kernel has a centre; maxSize 2 still gives 3.
    length |= 1;

    kernel.assign(std::size_t(length), 0.0f);
    const long c = length / 2;
    kernel[std::size_t(c)] = 1.0f;
    // Sigma 0 is the limit: all weight in the centre.
    const float scale = sigma == 0.0f ? 0.0f : -1.0f / (2.0f * sigma * sigma);
    float sideSum = 0.0f;
    for (long i = 1; i <= c; ++i) {
        const float g = sigma == 0.0f ? 0.0f : std::exp(scale * float(i * i));
        kernel[std::size_t(c - i)] = g;
        kernel[std::size_t(c + i)] = g;
        sideSum += g;
    }
    const float sum = 1.0f + 2.0f * sideSum;
    for (float& w : kernel)
        w /= sum;
}

} // namespace Ilvex
