#pragma once

// One-dimensional Gaussian weights for the blur brush's kernel table.

#include <vector>

namespace Ilvex {

// Fills the kernel with a normalised, symmetric Gaussian of the sigma
// (pixels): about six sigmas long, at most maxSize (below 1 counts as 1) and
// always of odd length, so it has a centre weight. The weights sum to 1.
void makeGaussianKernel(std::vector<float>& kernel, int maxSize, float sigma);

} // namespace Ilvex
