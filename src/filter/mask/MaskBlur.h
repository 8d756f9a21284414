#pragma once

// The blur and contrast both steps of the mask computation apply to an 8-bit
// mask held in memory: a separable Gaussian whose taps repeat the border
// sample beyond the edge, and a lookup curve that stretches (positive
// contrast) or flattens (negative contrast) the values around the middle.

#include "filter/mask/Segmentation.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ilvex::MaskBlur {

// The normalised blur kernel of n taps (n odd in every caller): the centre
// tap n / 2 is 1 before normalising, the taps i away from it
// exp(-i^2 / (1.4142135 s^2)) with s = (n - 1) / (2q), all in single
// precision, and then every tap is divided by their sum. A negative n throws
// std::length_error; n = 0 gives no taps. For an even n the taps that would
// fall beyond the end are left out (and out of the sum).
std::vector<float> MakeBlurKernel(int n, float q);

using ContrastTable = std::array<std::uint8_t, 256>;

// The lookup curve of a contrast c: with f = 3c / 2 (c limited to -100..100,
// above 100 f = 150) values up to f become 0, values from 255 - f on 255 and
// the values between are stretched linearly over 0..255 (compressed towards
// the middle for a negative f). 0 is the identity; 85 and above a hard
// threshold at f.
ContrastTable MakeContrastTable(int contrast);

// Counts n progress steps on the running record and answers whether the run
// was cancelled (Step1::Progress, Step2::Progress).
using ProgressFn = bool (*)(int);

// Blurs m with the kernel (2r + 1 taps) along every row from the top, then
// along every column from the left. A sample is the single-precision sum of
// the taps in kernel order, with rows and columns clamped to the matrix,
// rounded to the nearest byte (half away from zero) and limited to 0..255;
// each line is written back before the next is read. One progress step
// after each row and each column; false as soon as one reports a cancel (m
// is then partly blurred).
bool BlurMatrix(VelistromStep1::MatrixDynamic<std::uint8_t>& m, const std::vector<float>& kernel,
                ProgressFn progress);

// Replaces every value v of m by table[v], row by row from the top, one
// progress step after each row; false on cancel.
bool ApplyContrast(VelistromStep1::MatrixDynamic<std::uint8_t>& m, const ContrastTable& table, ProgressFn progress);

} // namespace Ilvex::MaskBlur
