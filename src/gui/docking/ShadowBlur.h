#pragma once

// The blur behind a floating dock's drop shadow: a third-order recursive
// approximation of a Gaussian, run forward and backward over every row and
// then every column of an 8-bit alpha image. Its cost per pixel does not
// depend on the radius.

class QImage;

namespace Ilvex::GUI {

// The filter's coefficients for a standard deviation: a line x is filtered
// forward, w[k] = u x[k] + r w[k-1] + p w[k-2] + q w[k-3], then backward the
// same way from its end.
struct ShadowBlurCoefficients {
    float u = 1.0f;
    float r = 0.0f;
    float p = 0.0f;
    float q = 0.0f;
};
ShadowBlurCoefficients shadowBlurCoefficients(int radius);

// How many rows and columns a blur really filtered; a line equal to the one
// before it takes over that line's result instead.
struct ShadowBlurCounts {
    int rowsFiltered = 0;
    int columnsFiltered = 0;
};

// Blurs an image of format QImage::Format_Alpha8 in place with the standard
// deviation `radius` in pixels; the results are truncated to bytes, held to
// 0..255. A radius below 1 leaves the image as it is (the filter has no
// stable form there); any other image format is left alone too.
ShadowBlurCounts blurShadowImage(QImage& image, int radius);

} // namespace Ilvex::GUI
