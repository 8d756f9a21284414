// Every depth, colour model and layout of the direct decoders on files that
// libtiff writes, against libtiff's raw decode turned into plane values by
// the closed formulas, and the differential properties: "II" = "MM",
// planar = chunky, tiles = strips, Predictor 2 = none, and an N-bit image =
// the same image widened to 8 or 16 bits, FillOrder 1 = 2, all bit for bit.
// The files go through the whole reading path of TiffFileStruct.

#include "TiffMatrixCases.h"

#include "document/fileformat/metadata/MetadataTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace TiffMatrix;

namespace {

struct Config {
    FileSetup setup;
    Kind kind;
    unsigned reduction;
    // Palette entries the layout keeps (a ColorMap shorter than 2^N).
    std::size_t mapEntries = 0;
};

std::string Describe(const Config& c)
{
    std::ostringstream out;
    out << DescribeImage(c.setup, c.kind, c.mapEntries) << " r " << c.reduction;
    return out.str();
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
    tiff.predictor = c.setup.predictor;
    if (c.kind == Kind::Palette)
        tiff.colorMap.resize(c.mapEntries);
    DataStorage::PixelPlane plane;
    tiff.ReadScaled(plane, c.reduction, nullptr);
    return plane;
}

Config RandomConfig(std::mt19937_64& rng, const Depth& d)
{
    const Image image = RandomImage(rng, d, {1, 3, 17, 65, 100}, {1, 9, 40}, 64, 64);
    return {image.setup, image.kind, 1 + unsigned(rng() % 3), image.mapEntries};
}

DataStorage::PixelPlane DecodeFixture(const Config& c, const Values& values)
{
    return DecodeFile(c, TiffFixture::Write(c.setup, values));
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
            const Values values = RandomValues(rng, c.setup, c.kind, c.mapEntries);
            const QByteArray file = TiffFixture::Write(c.setup, values);
            TiffOracle::Decoded decoded;
            try {
                decoded = TiffOracle::DecodeWithLibtiff(c.setup, file);
            } catch (const std::exception& e) {
                FAIL() << Describe(c) << ": " << e.what();
            }
            // The writer and libtiff agree on the samples.
            ASSERT_EQ(decoded.samples, values) << Describe(c);
            const auto plane = DecodeFile(c, file);
            const auto expected = TiffOracle::Expect(c.setup, decoded, ModelOf(c.kind), c.reduction, c.mapEntries);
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
            c.setup.predictor = 1;
            SCOPED_TRACE(Describe(c));
            const Values values = RandomValues(rng, c.setup, c.kind, c.mapEntries);
            const auto base = DecodeFixture(c, values);

            Config mm = c;
            mm.setup.bigEndian = !c.setup.bigEndian;
            EXPECT_EQ(Difference(base, DecodeFixture(mm, values)), "") << "II/MM " << Describe(c);

            Config reversed = c;
            reversed.setup.fillOrder2 = !c.setup.fillOrder2;
            EXPECT_EQ(Difference(base, DecodeFixture(reversed, values)), "") << "FillOrder " << Describe(c);

            Config other = c;
            other.setup.planar = !c.setup.planar;
            EXPECT_EQ(Difference(base, DecodeFixture(other, values)), "") << "planar/chunky " << Describe(c);

            // Tiles against strips, also where the reduction does not divide
            // the tile.
            Config strips = c;
            strips.setup.tileWidth = strips.setup.tileLength = 0;
            strips.setup.rowsPerStrip = 7;
            Config tiles = strips;
            tiles.setup.tileWidth = tiles.setup.tileLength = 16;
            EXPECT_EQ(Difference(DecodeFixture(strips, values), DecodeFixture(tiles, values)), "")
                << "tiles/strips " << Describe(tiles);

            Config predicted = c;
            predicted.setup.predictor = 2;
            EXPECT_EQ(Difference(base, DecodeFixture(predicted, values)), "") << "predictor " << Describe(c);

            // The same image widened to 8 or 16 bits gives the same plane.
            if (!d.isFloat && d.bits < 16 && d.bits != 8 && c.kind != Kind::Palette) {
                Config wide = c;
                wide.setup.bits = d.bits <= 8 ? 8 : 16;
                const std::uint64_t top = d.bits <= 8 ? 255 : 65535;
                Values widened = values;
                for (auto& v : widened)
                    v = v * top / TiffFixture::Mask(d.bits);
                EXPECT_EQ(Difference(base, DecodeFixture(wide, widened)), "") << "widened " << Describe(c);
            }
        }
}
