#pragma once

// What the matrix tests of the TIFF readers share: the depths, the kinds of
// image, random sample codes biased to the ends of each range, and the
// bit-for-bit comparison of two planes.

#include "TiffDirectOracle.h"
#include "TiffDirectTestSupport.h"
#include "TiffFixtureWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace TiffMatrix {

using namespace TiffDirectTest;
using TiffFixture::FileSetup;
using TiffFixture::Values;
using TiffOracle::Model;

struct Depth {
    std::uint32_t bits;
    bool isFloat;
};

inline std::vector<Depth> Depths()
{
    std::vector<Depth> depths;
    for (std::uint32_t b = 1; b <= 16; ++b)
        depths.push_back({b, false});
    for (std::uint32_t b : {24u, 32u, 64u})
        depths.push_back({b, false});
    for (std::uint32_t b : {16u, 24u, 32u, 64u})
        depths.push_back({b, true});
    return depths;
}

enum class Kind { Gray, White, Rgb, Cmyk, Lab, Palette };

inline Model ModelOf(Kind k)
{
    switch (k) {
    case Kind::Gray:
    case Kind::White:
        return Model::Gray;
    case Kind::Cmyk:
        return Model::Cmyk;
    case Kind::Lab:
        return Model::Lab;
    default:
        return Model::Rgb;
    }
}

inline std::uint64_t RandomCode(std::mt19937_64& rng, const FileSetup& s)
{
    const std::uint64_t mask = TiffFixture::Mask(s.bits);
    if (!s.isFloat || s.bits == 16 || s.bits == 24) {
        // Biased to both ends of the range.
        switch (rng() % 6) {
        case 0:
            return 0;
        case 1:
            return mask;
        default:
            return rng() & mask;
        }
    }
    // Floats mostly in and around 0 to 1, sometimes any bit pattern.
    const double v = double(std::int64_t(rng() % 2000) - 500) / 1000.0;
    if (s.bits == 32) {
        const float f = float(v);
        std::uint32_t b;
        std::memcpy(&b, &f, 4);
        return rng() % 8 == 0 ? (rng() & mask) : b;
    }
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    return rng() % 8 == 0 ? rng() : b;
}

// Every sample of the image; palette indices run a little past the map to
// reach its end.
inline Values RandomValues(std::mt19937_64& rng, const FileSetup& s, Kind kind, std::size_t mapEntries)
{
    Values v(std::size_t(s.width) * s.height * s.samples);
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = RandomCode(rng, s);
        if (kind == Kind::Palette && i % s.samples == 0)
            v[i] = rng() % (mapEntries + 3) & TiffFixture::Mask(s.bits);
    }
    return v;
}

// A random image of the depth: size from the lists, kind, extra samples,
// layout (strips of 1 or 7 rows or one strip, 16 x 16 tiles or the second
// tile size), byte order, FillOrder, Predictor 2 (floats differenced as the
// integers of their bit patterns, as libtiff does), and for
// palettes a random ColorMap of which mapEntries entries are kept.
struct Image {
    FileSetup setup;
    Kind kind = Kind::Gray;
    std::size_t mapEntries = 0;
};

inline Image RandomImage(std::mt19937_64& rng, const Depth& d, const std::vector<std::uint32_t>& widths,
                         const std::vector<std::uint32_t>& heights, std::uint32_t tileWidth, std::uint32_t tileLength)
{
    Image image;
    FileSetup& s = image.setup;
    s.bits = d.bits;
    s.isFloat = d.isFloat;
    s.width = widths[rng() % widths.size()];
    s.height = heights[rng() % heights.size()];
    const bool paletteAllowed = !d.isFloat && d.bits <= 12;
    do
        image.kind = Kind(rng() % 6);
    while (image.kind == Kind::Palette && !paletteAllowed);
    static const std::uint16_t photometric[] = {1, 0, 2, 5, 8, 3};
    s.photometric = photometric[int(image.kind)];
    const Kind k = image.kind;
    const std::uint32_t colours = k == Kind::Rgb || k == Kind::Lab ? 3 : k == Kind::Cmyk ? 4 : 1;
    s.extra = std::uint32_t(rng() % 3);
    s.samples = colours + s.extra;
    s.planar = rng() % 2;
    switch (rng() % 5) {
    case 0:
        s.rowsPerStrip = 1;
        break;
    case 1:
        s.rowsPerStrip = 7;
        break;
    case 2:
        s.rowsPerStrip = 0;
        break;
    case 3:
        s.tileWidth = s.tileLength = 16;
        break;
    default:
        s.tileWidth = tileWidth;
        s.tileLength = tileLength;
        break;
    }
    s.bigEndian = rng() % 2;
    s.fillOrder2 = rng() % 4 == 0;
    if (rng() % 3 == 0)
        s.predictor = 2;
    if (image.kind == Kind::Palette) {
        const std::size_t n = std::size_t(1) << s.bits;
        for (int ch = 0; ch < 3; ++ch)
            for (std::size_t i = 0; i < n; ++i)
                s.colorMap.push_back(std::uint16_t(rng()));
        image.mapEntries = rng() % 2 ? n : std::max<std::size_t>(1, n / 2);
    }
    return image;
}

// The image in one line, for failure messages.
inline std::string DescribeImage(const FileSetup& s, Kind kind, std::size_t mapEntries)
{
    std::ostringstream out;
    out << s.bits << (s.isFloat ? "f" : "") << " kind " << int(kind) << " " << s.width << "x" << s.height << " spp "
        << s.samples << " extra " << s.extra << (s.planar ? " planar" : " chunky");
    if (s.tiled())
        out << " tiles " << s.tileWidth << "x" << s.tileLength;
    else
        out << " rps " << s.rowsPerStrip;
    out << (s.bigEndian ? " MM" : " II") << (s.fillOrder2 ? " fill 2" : "") << " pred " << s.predictor << " map "
        << mapEntries;
    return out.str();
}

inline bool SameSample(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Every channel of the two planes, bit for bit; the first difference, or "".
inline std::string Difference(const DataStorage::PixelPlane& a, const DataStorage::PixelPlane& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return "sizes differ: " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " vs " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    for (int id = 1; id <= 13; ++id) {
        if (a.hasChannel(ChannelId(id)) != b.hasChannel(ChannelId(id)))
            return "channel sets differ at " + std::to_string(id);
        if (!a.hasChannel(ChannelId(id)))
            continue;
        const auto sa = Samples(a, ChannelId(id)), sb = Samples(b, ChannelId(id));
        for (std::size_t i = 0; i < sa.size(); ++i)
            if (!SameSample(sa[i], sb[i]))
                return "channel " + std::to_string(id) + " pixel " + std::to_string(i) + ": " +
                       std::to_string(sa[i]) + " vs " + std::to_string(sb[i]);
    }
    return {};
}

} // namespace TiffMatrix
