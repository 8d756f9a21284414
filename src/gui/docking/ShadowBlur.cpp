#include "gui/docking/ShadowBlur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Ilvex::GUI {

namespace {

// Lines filtered side by side: the recursion runs along the lines, so the
// lanes of one step are independent and fill the vector registers.
constexpr int kLanes = 16;
// Zero steps before and after a block: the filter's history outside the
// line.
constexpr int kPad = 3;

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

// A block of up to kLanes lines of `length` samples, step-major: sample j of
// lane l at (kPad + j) * kLanes + l, with kPad zero steps at each end.
class LineBlock {
public:
    explicit LineBlock(int length)
        : length_(length)
        , data_(std::size_t(length + 2 * kPad) * kLanes, 0.0f)
    {
    }

    float* step(int j) { return data_.data() + std::size_t(kPad + j) * kLanes; }

    // Forward, then backward in place. The padding stays zero: it is the
    // zero history before the start and past the end.
    void filter(const ShadowBlurCoefficients& k)
    {
        float* d = data_.data();
        for (int j = kPad; j < kPad + length_; ++j) {
            float* w = d + std::size_t(j) * kLanes;
            const float* w1 = w - kLanes;
            const float* w2 = w - 2 * kLanes;
            const float* w3 = w - 3 * kLanes;
            for (int l = 0; l < kLanes; ++l)
                w[l] = k.u * w[l] + k.r * w1[l] + k.p * w2[l] + k.q * w3[l];
        }
        for (int j = kPad + length_ - 1; j >= kPad; --j) {
            float* y = d + std::size_t(j) * kLanes;
            const float* y1 = y + kLanes;
            const float* y2 = y + 2 * kLanes;
            const float* y3 = y + 3 * kLanes;
            for (int l = 0; l < kLanes; ++l)
                y[l] = k.u * y[l] + k.r * y1[l] + k.p * y2[l] + k.q * y3[l];
        }
    }

private:
    int length_;
    std::vector<float> data_;
};

// Blurs every row whose bytes differ from those of the row before; the
// others copy the result of that row. Returns the rows filtered.
int blurRows(uchar* bits, int width, int height, qsizetype stride, const ShadowBlurCoefficients& k)
{
    std::vector<int> distinct;
    for (int y = 0; y < height; ++y) {
        if (y == 0 || std::memcmp(bits + y * stride, bits + (y - 1) * stride, std::size_t(width)) != 0)
            distinct.push_back(y);
    }
    LineBlock block(width);
    for (std::size_t first = 0; first < distinct.size(); first += kLanes) {
        const int lanes = int(std::min<std::size_t>(kLanes, distinct.size() - first));
        for (int l = 0; l < kLanes; ++l) {
            const uchar* row = l < lanes ? bits + distinct[first + std::size_t(l)] * stride : nullptr;
            for (int x = 0; x < width; ++x)
                block.step(x)[l] = row ? float(row[x]) : 0.0f;
        }
        block.filter(k);
        for (int l = 0; l < lanes; ++l) {
            uchar* row = bits + distinct[first + std::size_t(l)] * stride;
            for (int x = 0; x < width; ++x)
                row[x] = toByte(block.step(x)[l]);
        }
    }
    std::size_t next = 0;
    for (int y = 0; y < height; ++y) {
        if (next < distinct.size() && distinct[next] == y)
            ++next;
        else
            std::memcpy(bits + y * stride, bits + (y - 1) * stride, std::size_t(width));
    }
    return int(distinct.size());
}

// The same down the columns.
int blurColumns(uchar* bits, int width, int height, qsizetype stride, const ShadowBlurCoefficients& k)
{
    std::vector<uchar> differs(std::size_t(width), 0);
    differs[0] = 1;
    for (int y = 0; y < height; ++y) {
        const uchar* row = bits + y * stride;
        for (int x = 1; x < width; ++x)
            differs[std::size_t(x)] |= uchar(row[x] != row[x - 1]);
    }
    std::vector<int> distinct;
    for (int x = 0; x < width; ++x) {
        if (differs[std::size_t(x)])
            distinct.push_back(x);
    }
    LineBlock block(height);
    int columns[kLanes];
    for (std::size_t first = 0; first < distinct.size(); first += kLanes) {
        const int lanes = int(std::min<std::size_t>(kLanes, distinct.size() - first));
        for (int l = 0; l < kLanes; ++l)
            columns[l] = l < lanes ? distinct[first + std::size_t(l)] : -1;
        for (int y = 0; y < height; ++y) {
            const uchar* row = bits + y * stride;
            float* step = block.step(y);
            for (int l = 0; l < kLanes; ++l)
                step[l] = columns[l] >= 0 ? float(row[columns[l]]) : 0.0f;
        }
        block.filter(k);
        for (int y = 0; y < height; ++y) {
            uchar* row = bits + y * stride;
            const float* step = block.step(y);
            for (int l = 0; l < lanes; ++l)
                row[columns[l]] = toByte(step[l]);
        }
    }
    if (int(distinct.size()) < width) {
        for (int y = 0; y < height; ++y) {
            uchar* row = bits + y * stride;
            for (int x = 1; x < width; ++x) {
                if (!differs[std::size_t(x)])
                    row[x] = row[x - 1];
            }
        }
    }
    return int(distinct.size());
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

ShadowBlurCounts blurShadowImage(QImage& image, int radius)
{
    // Below a deviation of 1 the formulas break down (a radius of 0 divides
    // by zero, and deviations below about 0.8 put a pole of the recursion
    // outside the unit circle, so the output explodes): the shape stays
    // sharp.
    ShadowBlurCounts counts;
    if (radius < 1 || image.format() != QImage::Format_Alpha8 || image.isNull())
        return counts;
    const ShadowBlurCoefficients k = shadowBlurCoefficients(radius);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    counts.rowsFiltered = blurRows(bits, image.width(), image.height(), stride, k);
    counts.columnsFiltered = blurColumns(bits, image.width(), image.height(), stride, k);
    return counts;
}

} // namespace Ilvex::GUI
