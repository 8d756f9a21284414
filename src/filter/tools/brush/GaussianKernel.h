#pragma once

#include <vector>

namespace Ilvex {

// Fills kernel with a normalised, symmetric Gaussian of odd length: the
// length is round(6 sigma) + 1 (3 when that rounds below 3), at most maxSize
// and then made odd, so the weights reach about three sigma on each side.
// maxSize must be at least 1.
void makeGaussianKernel(std::vector<float>& kernel, int maxSize, float sigma);

} // namespace Ilvex
