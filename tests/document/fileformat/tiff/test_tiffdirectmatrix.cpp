// Every depth, colour model and layout of the direct decoders on files that
// libtiff writes, against libtiff's raw decode turned into plane values by
// the closed formulas, and the differential properties: "II" = "MM",
// planar = chunky, tiles = strips, Predictor 2 = none, and an N-bit image =
// the same image widened to 8 or 16 bits, FillOrder 1 = 2, all bit for bit.
// The files go through the whole reading path of TiffFileStruct.

#include "TiffDirectOracle.h"
#include "TiffDirectTestSupport.h"
#include "TiffFixtureWriter.h"

#include "document/fileformat/metadata/MetadataTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace TiffDirectTest;
using TiffFixture::Spec;
using TiffFixture::Values;
using TiffOracle::Model;

namespace {

struct Depth {
    std::uint32_t bits;
    bool isFloat;
};

std::vector<Depth> Depths()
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

struct Config {
    Spec spec;
    Kind kind;
    unsigned reduction;
    // Palette entries the layout keeps (a ColorMap shorter than 2^N).
    std::size_t mapEntries = 0;
};

Model ModelOf(Kind k)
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

std::string Describe(const Config& c)
{
    const Spec& s = c.spec;
    std::ostringstream out;
    out << s.bits << (s.isFloat ? "f" : "") << " kind " << int(c.kind) << " " << s.width << "x" << s.height
        << " spp " << s.samples << " extra " << s.extra << (s.planar ? " planar" : " chunky");
    if (s.tiled())
        out << " tiles " << s.tileWidth;
    else
        out << " rps " << s.rowsPerStrip;
    out << (s.bigEndian ? " MM" : " II") << (s.fillOrder2 ? " fill 2" : "") << " pred " << s.predictor << " r " << c.reduction << " map "
        << c.mapEntries;
    return out.str();
}

std::uint64_t RandomCode(std::mt19937_64& rng, const Spec& s)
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

Values RandomValues(std::mt19937_64& rng, const Config& c)
{
    const Spec& s = c.spec;
    Values v(std::size_t(s.width) * s.height * s.samples);
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = RandomCode(rng, s);
        // Palette indices run a little past the map to reach its end.
        if (c.kind == Kind::Palette && i % s.samples == 0)
            v[i] = rng() % (c.mapEntries + 3) & TiffFixture::Mask(s.bits);
    }
    return v;
}

// The file through the whole reading path: header, directory walk and
// decoding, codec set-up, the reader of the depth. libtiff writes no
// Predictor tag for uncompressed data, so it is set afterwards; a shorter
// ColorMap is cut from the decoded one.
DataStorage::PixelPlane DecodeFile(const Config& c, const QByteArray& file)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    const ContainerNodePtr tree = MakeContainerNode();
    if (!tiff.ReadDirectories(tree))
        throw std::runtime_error("directory refused");
    tiff.predictor = c.spec.predictor;
    if (c.kind == Kind::Palette)
        tiff.colorMap.resize(c.mapEntries);
    DataStorage::PixelPlane plane;
    tiff.ReadScaled(plane, c.reduction, nullptr);
    return plane;
}

Config RandomConfig(std::mt19937_64& rng, const Depth& d)
{
    static const std::uint32_t widths[] = {1, 3, 17, 65, 100};
    static const std::uint32_t heights[] = {1, 9, 40};
    Config c;
    Spec& s = c.spec;
    s.bits = d.bits;
    s.isFloat = d.isFloat;
    s.width = widths[rng() % 5];
    s.height = heights[rng() % 3];
    const bool paletteAllowed = !d.isFloat && d.bits <= 12;
    do
        c.kind = Kind(rng() % 6);
    while (c.kind == Kind::Palette && !paletteAllowed);
    static const std::uint16_t photometric[] = {1, 0, 2, 5, 8, 3};
    s.photometric = photometric[int(c.kind)];
    const std::uint32_t colours = c.kind == Kind::Palette ? 1 : c.kind == Kind::Rgb || c.kind == Kind::Lab ? 3
                                                         : c.kind == Kind::Cmyk                           ? 4
                                                                                                          : 1;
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
        s.tileWidth = s.tileLength = 64;
        break;
    }
    s.bigEndian = rng() % 2;
    s.fillOrder2 = rng() % 4 == 0;
    if (!d.isFloat && rng() % 3 == 0)
        s.predictor = 2;
    c.reduction = 1 + unsigned(rng() % 3);
    if (c.kind == Kind::Palette) {
        const std::size_t n = std::size_t(1) << s.bits;
        for (int ch = 0; ch < 3; ++ch)
            for (std::size_t i = 0; i < n; ++i)
                s.colorMap.push_back(std::uint16_t(rng()));
        c.mapEntries = rng() % 2 ? n : std::max<std::size_t>(1, n / 2);
    }
    return c;
}

bool SameSample(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Every channel of the two planes, bit for bit; the first difference.
std::string Difference(const DataStorage::PixelPlane& a, const DataStorage::PixelPlane& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return "sizes differ";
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

DataStorage::PixelPlane DecodeFixture(const Config& c, const Values& values)
{
    return DecodeFile(c, TiffFixture::Write(c.spec, values));
}

} // namespace

TEST(TiffDirectMatrix, AgreesWithLibtiffAtEveryDepth)
{
    std::mt19937_64 rng(2024);
    int checked = 0;
    for (const Depth& d : Depths())
        for (int round = 0; round < 12; ++round) {
            const Config c = RandomConfig(rng, d);
            SCOPED_TRACE(Describe(c));
            const Values values = RandomValues(rng, c);
            const QByteArray file = TiffFixture::Write(c.spec, values);
            TiffOracle::Decoded decoded;
            try {
                decoded = TiffOracle::DecodeWithLibtiff(c.spec, file);
            } catch (const std::exception& e) {
                FAIL() << Describe(c) << ": " << e.what();
            }
            // The writer and libtiff agree on the samples.
            ASSERT_EQ(decoded.samples, values) << Describe(c);
            const auto plane = DecodeFile(c, file);
            const auto expected = TiffOracle::Expect(c.spec, decoded, ModelOf(c.kind), c.reduction, c.mapEntries);
            for (const auto& [id, want] : expected) {
                ASSERT_TRUE(plane.hasChannel(ChannelId(id))) << Describe(c) << " channel " << id;
                const auto got = Samples(plane, ChannelId(id));
                ASSERT_EQ(got.size(), want.size()) << Describe(c);
                for (std::size_t i = 0; i < got.size(); ++i)
                    ASSERT_TRUE(SameSample(got[i], want[i]))
                        << Describe(c) << " channel " << id << " pixel " << i << ": " << got[i] << " want "
                        << want[i];
            }
            ++checked;
        }
    EXPECT_GT(checked, 0);
}

TEST(TiffDirectMatrix, DifferentialPropertiesHoldBitForBit)
{
    std::mt19937_64 rng(99);
    for (const Depth& d : Depths())
        for (int round = 0; round < 4; ++round) {
            Config c = RandomConfig(rng, d);
            c.spec.predictor = 1;
            SCOPED_TRACE(Describe(c));
            const Values values = RandomValues(rng, c);
            const auto base = DecodeFixture(c, values);

            Config mm = c;
            mm.spec.bigEndian = !c.spec.bigEndian;
            EXPECT_EQ(Difference(base, DecodeFixture(mm, values)), "") << "II/MM " << Describe(c);

            Config reversed = c;
            reversed.spec.fillOrder2 = !c.spec.fillOrder2;
            EXPECT_EQ(Difference(base, DecodeFixture(reversed, values)), "") << "FillOrder " << Describe(c);

            Config other = c;
            other.spec.planar = !c.spec.planar;
            EXPECT_EQ(Difference(base, DecodeFixture(other, values)), "") << "planar/chunky " << Describe(c);

            // Tiles against strips, also where the reduction does not divide
            // the tile.
            Config strips = c;
            strips.spec.tileWidth = strips.spec.tileLength = 0;
            strips.spec.rowsPerStrip = 7;
            Config tiles = strips;
            tiles.spec.tileWidth = tiles.spec.tileLength = 16;
            EXPECT_EQ(Difference(DecodeFixture(strips, values), DecodeFixture(tiles, values)), "")
                << "tiles/strips " << Describe(tiles);

            if (!d.isFloat) {
                Config predicted = c;
                predicted.spec.predictor = 2;
                EXPECT_EQ(Difference(base, DecodeFixture(predicted, values)), "") << "predictor " << Describe(c);
            }

            // The same image widened to 8 or 16 bits gives the same plane.
            if (!d.isFloat && d.bits < 16 && d.bits != 8 && c.kind != Kind::Palette) {
                Config wide = c;
                wide.spec.bits = d.bits <= 8 ? 8 : 16;
                const std::uint64_t top = d.bits <= 8 ? 255 : 65535;
                Values widened = values;
                for (auto& v : widened)
                    v = v * top / TiffFixture::Mask(d.bits);
                EXPECT_EQ(Difference(base, DecodeFixture(wide, widened)), "") << "widened " << Describe(c);
            }
        }
}
