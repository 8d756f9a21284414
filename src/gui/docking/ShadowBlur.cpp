#include "gui/docking/ShadowBlur.h"

#include <QImage>

#include <cmath>
#include <cstring>
#include <vector>

namespace Ilvex::GUI {

namespace {

// A filtered value as a byte: truncated, and held to 0..255 (the filter
// overshoots slightly at sharp edges).
uchar toByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return uchar(v);
}

// Filters the line in `line` (as floats, replaced by the result) forward
// and backward; `work` holds the forward pass.
void filterLine(std::vector<float>& line, std::vector<float>& work, const ShadowBlurCoefficients& k)
{
    const std::size_t n = line.size();
    float w1 = 0.0f, w2 = 0.0f, w3 = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float w = k.u * line[i] + k.r * w1 + k.p * w2 + k.q * w3;
        work[i] = w;
        w3 = w2;
        w2 = w1;
        w1 = w;
    }
    float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f;
    for (std::size_t i = n; i-- > 0;) {
        const float y = k.u * work[i] + k.r * y1 + k.p * y2 + k.q * y3;
        line[i] = y;
        y3 = y2;
        y2 = y1;
        y1 = y;
    }
}

// Runs the filter over `count` lines of `length` bytes; byte j of line i is
// at base + i * lineStep + j * byteStep. A line equal to the one before it
// takes over that one's result without being filtered again.
void filterLines(uchar* base, int count, int length, qsizetype lineStep, qsizetype byteStep,
    const ShadowBlurCoefficients& k)
{
    if (count <= 0 || length <= 0)
        return;
    const auto n = std::size_t(length);
    std::vector<uchar> input(n), previousInput(n), previousOutput(n);
    std::vector<float> line(n), work(n);
    bool havePrevious = false;
    for (int i = 0; i < count; ++i) {
        uchar* first = base + qsizetype(i) * lineStep;
        for (std::size_t j = 0; j < n; ++j)
            input[j] = first[qsizetype(j) * byteStep];
        if (!havePrevious || std::memcmp(input.data(), previousInput.data(), n) != 0) {
            for (std::size_t j = 0; j < n; ++j)
                line[j] = float(input[j]);
            filterLine(line, work, k);
            for (std::size_t j = 0; j < n; ++j)
                previousOutput[j] = toByte(line[j]);
            previousInput.swap(input);
            havePrevious = true;
        }
        for (std::size_t j = 0; j < n; ++j)
            first[qsizetype(j) * byteStep] = previousOutput[j];
    }
}

} // namespace

ShadowBlurCoefficients shadowBlurCoefficients(int radius)
{
    // The polynomials in double precision over the fourth power taken in
    // single precision; the exponentials, the cosine and the four
    // coefficients in single precision.
    const float s = float(radius);
    const float d = s * s * s * s;
    const double sd = s;
    const double angle = (((1.364287 * sd + 0.0088755) * sd - 0.325534) * sd + 0.301621) / d;
    const float m = std::exp(float((((1.2397166 * sd - 0.0001644) * sd - 0.636358) * sd - 0.0536068) / d));
    const float r = std::exp(float((((1.1442707 * sd + 0.0130625) * sd - 0.750091) * sd + 0.254673) / d));
    const float c = std::cos(float(angle));
    ShadowBlurCoefficients k;
    k.q = 1.0f / (r * r * m);
    k.r = (2.0f * c * r * m + r * r) * k.q;
    k.p = -(2.0f * c * r + m) * k.q;
    k.u = 1.0f - k.r - k.p - k.q;
    return k;
}

void blurShadowImage(QImage& image, int radius)
{
    // Below a deviation of 1 the formulas break down (a radius of 0 divides
    // by zero, and small deviations put a pole outside the unit circle): the
    // shape stays sharp.
    if (radius < 1 || image.format() != QImage::Format_Alpha8 || image.isNull())
        return;
    const ShadowBlurCoefficients k = shadowBlurCoefficients(radius);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    filterLines(bits, image.height(), image.width(), stride, 1, k);
    filterLines(bits, image.width(), image.height(), 1, stride, k);
}

} // namespace Ilvex::GUI
