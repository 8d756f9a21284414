// The Bayer operation's planar rows (AVX2 where the processor has it, and
// SSE2) against its interleaved reference rows: the same bits on seeded
// mosaics biased to the edges (0, full scale, values above it, negatives,
// NaN and infinities; widths of every remainder modulo the vectors, planes
// across several tile columns, bands and 512-column strips, and tall ones
// whose rows go round the rings many times), the same plane
// after a cancel but for the band granularity, and a source plane that
// shares the tiles stays as it was. The planar rows take only the four
// regular cells; other patterns go to the reference.

#include "DemosaicSupport.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/raw/RawDemosaic.h"
#include "document/fileformat/raw/RawDemosaicBayerRows.h"

#include "datastorage/base/jobs/Progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace DemosaicTest;

namespace {

using BayerRows::Path;

struct PathScope {
    explicit PathScope(Path p) { BayerRows::SetPathForTesting(p); }
    ~PathScope() { BayerRows::SetPathForTesting(Path::Best); }
};

Image Develop(const DataStorage::PixelPlane& source, const Mosaic& m, Path path)
{
    const PathScope scope(path);
    DataStorage::PixelPlane plane(source);
    RawDeMosaicBayer(plane, m.pattern, nullptr);
    return PlaneImage(plane, m);
}

// Seeded samples: about one in eight an edge value, the rest uniform in
// 0 .. 1; with special values also NaN, infinities and negatives.
Image Samples(int w, int h, std::uint32_t seed, bool special)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float edges[] = {0.f, 1.f, 1.f, 0.f, 2.5f, 1e-40f, special ? -0.25f : 0.f,
                           special ? std::numeric_limits<float>::quiet_NaN() : 1.f, special ? inf : 0.5f,
                           special ? -inf : 0.f};
    return Generated(w, h, 3, [&](int, int, int) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t r = seed >> 8;
        if ((r & 7) == 0)
            return edges[(r >> 3) % (sizeof(edges) / sizeof(edges[0]))];
        return float(r >> 3) / float(1u << 21);
    });
}

// Bitwise equal, except that any two NaNs match: which NaN an operation on
// two of them gives depends on the operand order the compiler picked for
// the reference.
::testing::AssertionResult SameBits(const Image& got, const Image& want)
{
    if (got.px.size() != want.px.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < got.px.size(); ++i) {
        const float a = got.px[i], b = want.px[i];
        if (std::isnan(a) && std::isnan(b))
            continue;
        if (std::memcmp(&a, &b, sizeof(float)) != 0) {
            const std::size_t pixel = i / 3;
            return ::testing::AssertionFailure()
                   << "pixel " << pixel % std::size_t(got.width) << "," << pixel / std::size_t(got.width)
                   << " component " << i % 3 << ": " << a << " against " << b;
        }
    }
    return ::testing::AssertionSuccess();
}

const char* const kRegular[] = {"RGGB", "GRBG", "GBRG", "BGGR"};

} // namespace

TEST(BayerRows, TheRegularCellsAreTheFourBayerPhases)
{
    for (const char* name : kRegular)
        EXPECT_TRUE(BayerRows::IsRegularPattern(BayerMosaic(name).pattern)) << name;
    QByteArray eightRows = BayerMosaic("RGGB").pattern;
    eightRows[12] = 2; // row 6 differs from row 0
    QByteArray greenRow = Repeat2x2({1, 1, 0, 2});
    QByteArray redRows = Repeat2x2({0, 1, 1, 0});
    for (const QByteArray& p : {eightRows, greenRow, redRows, Repeat2x2({0, 1, 2, 1}), QByteArray(8, char(1))})
        EXPECT_FALSE(BayerRows::IsRegularPattern(p));
}

TEST(BayerRows, PlanarRowsGiveTheReferenceBits)
{
    struct Size {
        int w, h;
    };
    const std::vector<Size> sizes = {{8, 8},   {9, 8},   {10, 11}, {11, 9},  {12, 13}, {13, 8},  {14, 10},
                                     {15, 17}, {16, 9},  {17, 16}, {23, 12}, {31, 21}, {63, 66}, {64, 64},
                                     {65, 63}, {67, 70}, {130, 75}, {201, 9},  {257, 12}, {270, 9},
                                     {272, 8}, {530, 70}, {777, 11}, {9, 150}, {513, 9}, {1031, 9},
                                     {1100, 70}, {1543, 67}};
    std::uint32_t seed = 7;
    for (const char* name : kRegular) {
        const Mosaic m = BayerMosaic(name);
        for (const Size& s : sizes)
            for (bool special : {false, true}) {
                SCOPED_TRACE(std::string(name) + " " + std::to_string(s.w) + "x" + std::to_string(s.h)
                             + (special ? " special" : ""));
                const Image samples = Samples(s.w, s.h, ++seed, special);
                const DataStorage::PixelPlane source = MosaicPlane(samples, m);
                const Image want = Develop(source, m, Path::Reference);
                EXPECT_TRUE(SameBits(Develop(source, m, Path::Best), want));
                EXPECT_TRUE(SameBits(Develop(source, m, Path::Sse2), want));
                // A plane of its own: its tiles are written where they are.
                DataStorage::PixelPlane own = MosaicPlane(samples, m);
                RawDeMosaicBayer(own, m.pattern, nullptr);
                EXPECT_TRUE(SameBits(PlaneImage(own, m), want));
            }
    }
}

// Values in every channel of every pixel, not only the sample's: the
// operation reads only the samples, on both paths.
TEST(BayerRows, OtherChannelsOfTheMosaicAreNotRead)
{
    const Mosaic m = BayerMosaic("GBRG");
    const Image full = Samples(37, 29, 99, false);
    DataStorage::PixelPlane source(FormatOf(m), ISize(full.width, full.height));
    DataStorage::tSetData(source, source.rect(), full.px.data(), 0, FormatOf(m));
    const Image want = Develop(MosaicPlane(full, m), m, Path::Reference);
    EXPECT_TRUE(SameBits(Develop(source, m, Path::Reference), want));
    EXPECT_TRUE(SameBits(Develop(source, m, Path::Best), want));
}

// A photo crop with flat (uniform) tiles around it: the tiles the pass
// writes become uniform again where the result is flat, on both paths.
TEST(BayerRows, FlatTilesAndAPhotoCrop)
{
    const Mosaic m = BayerMosaic("RGGB");
    const Image photo = PhotoCrop(QString::fromUtf8(ILVEX_SAMPLES_DIR) + "/coffee.png", 50, 40, 90, 70);
    const Image framed = Generated(200, 150, 3, [&](int x, int y, int c) {
        const int px = x - 70, py = y - 70;
        return px >= 0 && py >= 0 && px < photo.width && py < photo.height ? photo.at(px, py, c) : 0.25f;
    });
    const DataStorage::PixelPlane source = MosaicPlane(framed, m);
    EXPECT_TRUE(SameBits(Develop(source, m, Path::Best), Develop(source, m, Path::Reference)));
}

TEST(BayerRows, TheSharedSourceStaysAsItWas)
{
    const Mosaic m = BayerMosaic("BGGR");
    const DataStorage::PixelPlane source = MosaicPlane(Samples(140, 90, 5, false), m);
    const Image before = PlaneImage(source, m);
    DataStorage::PixelPlane plane(source);
    RawDeMosaicBayer(plane, m.pattern, nullptr);
    EXPECT_TRUE(SameBits(PlaneImage(source, m), before));
}

// A cancel at the first step: the planar rows stop after their first band
// of 64 rows (the reference after its first row), which holds the rows of a
// whole pass; the others keep their samples.
TEST(BayerRows, ACancelLeavesTheFirstBandWritten)
{
    const Mosaic m = BayerMosaic("GRBG");
    const DataStorage::PixelPlane source = MosaicPlane(Samples(300, 100, 11, false), m);
    const Image whole = Develop(source, m, Path::Reference);
    const Image samples = PlaneImage(source, m);
    DataStorage::PixelPlane plane(source);
    DataStorage::ProgressData progress;
    progress.cancel = true;
    EXPECT_THROW(RawDeMosaicBayer(plane, m.pattern, &progress), FileFormatError);
    const Image got = PlaneImage(plane, m);
    const std::size_t band = std::size_t(64) * 300 * 3;
    for (std::size_t i = 0; i < got.px.size(); ++i)
        ASSERT_EQ(got.px[i], i < band ? whole.px[i] : samples.px[i]) << i;
}
