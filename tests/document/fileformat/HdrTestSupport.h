#pragma once

// Radiance files built by hand for the tests, and plane samples read back:
// the layout is written here from the file format's own description, not
// through the code under test.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace HdrTest {

// Magic, header lines (each with its line feed), the empty line, the
// resolution line and the pixel bytes.
inline QByteArray File(const QByteArray& lines, const QByteArray& resolution, const QByteArray& pixels)
{
    return QByteArray("#?RADIANCE\n") + lines + "\n" + resolution + "\n" + pixels;
}

// Flat pixels: four bytes each, from a function of the pixel index.
template <class Pixel>
QByteArray FlatPixels(int count, Pixel pixel)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t p = pixel(i);
        for (int k = 0; k < 4; ++k)
            bytes.append(char((p >> (24 - 8 * k)) & 0xFF));
    }
    return bytes;
}

// r, g, b, e as one word, r in the top byte.
constexpr std::uint32_t Rgbe(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t e)
{
    return (r << 24) | (g << 16) | (b << 8) | e;
}

// The decoded value of a mantissa, worked out in double.
inline double Decoded(int mantissa, int exponent)
{
    return exponent == 0 ? 0.0 : (mantissa + 0.5) * std::ldexp(1.0, exponent - 136);
}

// Red, green and blue of every pixel, row by row.
inline std::vector<float> RgbSamples(const Ilvex::DataStorage::PixelPlane& plane)
{
    using namespace Ilvex;
    std::vector<float> out(std::size_t(plane.width()) * plane.height() * 3, -1.0f);
    const DataStorage::PixelFormat format({ChannelId_Red, ChannelId_Green, ChannelId_Blue},
                                          DataStorage::ChannelType_Float);
    DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

inline std::vector<float> AlphaSamples(const Ilvex::DataStorage::PixelPlane& plane)
{
    using namespace Ilvex;
    std::vector<float> out(std::size_t(plane.width()) * plane.height(), -1.0f);
    const DataStorage::PixelFormat format({ChannelId_Alpha}, DataStorage::ChannelType_Float);
    DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

// The tone correction worked out from the decoded samples: black and white
// points that clip at most a 128th of the samples at either end without
// passing the mean, the mean of the samples between them, and the power
// curve that maps that mean to one half. valid is false when there is
// nothing to correct.
struct Correction {
    bool valid = false;
    double black = 0.0;
    double white = 0.0;
    double mean = 0.0;

    double Apply(double x) const
    {
        if (!valid)
            return x;
        const double range = white - black;
        const double power = mean > black ? std::log(2.0) / std::log(range / (mean - black)) : 1.0;
        const double t = std::min(std::max(x - black, 0.0) / range, 1.0);
        return std::pow(t, power);
    }
};

inline Correction CorrectionOf(std::vector<float> samples)
{
    Correction c;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    if (n == 0 || samples.front() == samples.back())
        return c;
    double sum = 0.0;
    for (float s : samples)
        sum += s;
    const double mean = sum / double(n);
    // Walk over distinct values, counting whole groups of equal samples.
    std::size_t i = 0;
    std::size_t clipped = 0;
    while (i < n) {
        std::size_t j = i;
        while (j < n && samples[j] == samples[i])
            ++j;
        c.black = samples[i];
        if (c.black >= mean)
            break;
        clipped += j - i;
        if (128 * clipped >= n)
            break;
        i = j;
    }
    clipped = 0;
    std::size_t k = n;
    while (k > 0) {
        std::size_t j = k;
        while (j > 0 && samples[j - 1] == samples[k - 1])
            --j;
        c.white = samples[k - 1];
        if (c.white <= mean)
            break;
        clipped += k - j;
        if (128 * clipped >= n)
            break;
        k = j;
    }
    if (!(c.white > c.black))
        return c;
    double inside = 0.0;
    std::size_t count = 0;
    for (float s : samples)
        if (s >= c.black && s <= c.white) {
            inside += s;
            ++count;
        }
    c.mean = count ? inside / double(count) : mean;
    c.valid = true;
    return c;
}

} // namespace HdrTest
