// The preview readers of every depth, colour model and layout on files that
// libtiff writes: the full plane equals the direct reader with reduction 1
// and the preview the direct reader with the reduction the limit picks, bit
// for bit; both agree with libtiff's raw decode turned into plane values by
// the closed formulas; and the vector conversions change no bit.

#include "TiffPreviewTestSupport.h"

#include "datastorage/base/SimdLevel.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace TiffPreviewTest;

namespace {

struct Config {
    FileSetup setup;
    Kind kind;
    std::uint32_t limit;
    std::uint32_t orientation;
    std::size_t mapEntries = 0;
};

std::string Describe(const Config& c)
{
    std::ostringstream out;
    out << DescribeImage(c.setup, c.kind, c.mapEntries) << " limit " << c.limit << " orientation " << c.orientation;
    return out.str();
}

Config RandomConfig(std::mt19937_64& rng, const Depth& d)
{
    // Limits that give every reduction on these sizes.
    static const std::uint32_t limits[] = {1, 2, 3, 5, 8, 13, 40, 512};
    const Image image = RandomImage(rng, d, {1, 3, 17, 65, 100, 130}, {1, 9, 40, 70}, 32, 16);
    Config c;
    c.setup = image.setup;
    c.kind = image.kind;
    c.mapEntries = image.mapEntries;
    c.limit = limits[rng() % 8];
    c.orientation = rng() % 3 == 0 ? 1 + std::uint32_t(rng() % 8) : 1;
    return c;
}

auto Fixer(const Config& c)
{
    return [c](TiffFileStruct& tiff) {
        tiff.predictor = c.setup.predictor;
        tiff.orientation = c.orientation;
        if (c.kind == Kind::Palette)
            tiff.colorMap.resize(c.mapEntries);
    };
}

// Restores the detected SIMD level when a test ends.
struct SimdLevelGuard {
    ~SimdLevelGuard() { DataStorage::Testing::overrideSimdLevel(-1); }
};

} // namespace

TEST(TiffPreviewMatrix, EqualsTheDirectReadersBitForBit)
{
    std::mt19937_64 rng(4242);
    SimdLevelGuard guard;
    int reductions[9] = {};
    for (const Depth& d : Depths())
        for (int round = 0; round < 14; ++round) {
            const Config c = RandomConfig(rng, d);
            SCOPED_TRACE(Describe(c));
            const Values values = RandomValues(rng, c.setup, c.kind, c.mapEntries);
            const QByteArray file = TiffFixture::Write(c.setup, values);
            const auto fix = Fixer(c);
            const std::uint32_t r = TiffPreviewReduction(c.setup.width, c.setup.height, c.limit);
            ++reductions[r];
            const PreviewPlanes planes = FilePreview(file, c.limit, fix);
            ASSERT_EQ(Difference(planes.image, FileScaled(file, 1, fix)), "") << "full plane";
            ASSERT_EQ(Difference(planes.preview, FileScaled(file, r, fix)), "") << "preview at r " << r;
            // The per-sample path gives the same bits as the vector path.
            DataStorage::Testing::overrideSimdLevel(0);
            const PreviewPlanes scalar = FilePreview(file, c.limit, fix);
            DataStorage::Testing::overrideSimdLevel(-1);
            ASSERT_EQ(Difference(planes.image, scalar.image), "") << "scalar full plane";
            ASSERT_EQ(Difference(planes.preview, scalar.preview), "") << "scalar preview";
        }
    for (int r : {1, 2, 4, 8})
        EXPECT_GT(reductions[r], 0) << "no case at reduction " << r;
}

// The same through the lossless codecs: libtiff compresses the strips and
// tiles (LZW, deflate, PackBits), both families decode them through the
// codec the directory chooses.
TEST(TiffPreviewMatrix, CompressedFilesEqualTheDirectReaders)
{
    std::mt19937_64 rng(777);
    const std::uint16_t compressions[] = {5, 8, 32773};
    for (const Depth& d : Depths())
        for (int round = 0; round < 3; ++round) {
            Config c = RandomConfig(rng, d);
            c.setup.compression = compressions[round];
            // libtiff applies the predictor to 8-, 16- and 32-bit samples of
            // LZW and deflate strips only.
            if ((c.setup.bits != 8 && c.setup.bits != 16 && c.setup.bits != 32) || c.setup.compression == 32773)
                c.setup.predictor = 1;
            // FillOrder 2 applies to the compressed bytes; the writer packs it
            // into the samples, so it is left to the uncompressed matrix.
            c.setup.fillOrder2 = false;
            SCOPED_TRACE(Describe(c) + " compression " + std::to_string(c.setup.compression));
            const Values values = RandomValues(rng, c.setup, c.kind, c.mapEntries);
            const QByteArray file = TiffFixture::Write(c.setup, values);
            const auto fix = Fixer(c);
            const std::uint32_t r = TiffPreviewReduction(c.setup.width, c.setup.height, c.limit);
            const PreviewPlanes planes = FilePreview(file, c.limit, fix);
            ASSERT_EQ(Difference(planes.image, FileScaled(file, 1, fix)), "") << "full plane";
            ASSERT_EQ(Difference(planes.preview, FileScaled(file, r, fix)), "") << "preview at r " << r;
            // And equal to the uncompressed file.
            Config plain = c;
            plain.setup.compression = 1;
            const QByteArray raw = TiffFixture::Write(plain.setup, values);
            ASSERT_EQ(Difference(planes.image, FilePreview(raw, c.limit, Fixer(plain)).image), "")
                << "against the uncompressed file";
        }
}

TEST(TiffPreviewMatrix, AgreesWithLibtiffThroughTheClosedFormulas)
{
    std::mt19937_64 rng(77);
    for (const Depth& d : Depths())
        for (int round = 0; round < 6; ++round) {
            Config c = RandomConfig(rng, d);
            c.orientation = 1;
            SCOPED_TRACE(Describe(c));
            const Values values = RandomValues(rng, c.setup, c.kind, c.mapEntries);
            const QByteArray file = TiffFixture::Write(c.setup, values);
            const TiffOracle::Decoded decoded = TiffOracle::DecodeWithLibtiff(c.setup, file);
            ASSERT_EQ(decoded.samples, values);
            const std::uint32_t r = TiffPreviewReduction(c.setup.width, c.setup.height, c.limit);
            const PreviewPlanes planes = FilePreview(file, c.limit, Fixer(c));
            for (const auto& [plane, reduction] :
                 {std::pair{&planes.image, 1u}, std::pair{&planes.preview, unsigned(r)}}) {
                const auto expected =
                    TiffOracle::Expect(c.setup, decoded, ModelOf(c.kind), reduction, c.mapEntries);
                for (const auto& [id, want] : expected) {
                    ASSERT_TRUE(plane->hasChannel(ChannelId(id))) << "channel " << id;
                    const auto got = Samples(*plane, ChannelId(id));
                    ASSERT_EQ(got.size(), want.size());
                    for (std::size_t i = 0; i < got.size(); ++i)
                        ASSERT_TRUE(SameSample(got[i], want[i]))
                            << "r " << reduction << " channel " << id << " pixel " << i << ": " << got[i]
                            << " want " << want[i];
                }
            }
        }
}
