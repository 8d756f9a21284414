// The TIFF JPEG encoder's block coder: the band-at-a-time form (AVX2 colour
// conversion, transform and quantisation where the processor has them, the
// SSE2 forms elsewhere, a 64-bit bit buffer) writes the same strips byte for
// byte as the first, one-MCU-at-a-time form kept as its reference. Seeded
// pictures biased to the edges: flat black and white, extreme checkerboards
// (the largest coefficients), noise, sparse spikes and gradients, odd widths
// and row counts (partial MCUs at the right and at the bottom), every layout
// the encoder writes and qualities from 1 to 100; a wide noisy strip makes
// more than the coder's 64 KiB chunk in one band.

#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/codecs/tiff/TiffJpegEncoder.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelTypes.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using Ilvex::Document::FileFormat::Codecs::TiffJpegCodec;
namespace Testing = Ilvex::Document::FileFormat::Codecs::Testing;

namespace {

// One strip of rows x width pixels of n interleaved bytes, its bytes.
QByteArray Encode(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t rows, std::uint32_t n,
                  int quality, int colorSpace, bool subsample)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TiffFileStruct tiff(&buffer, 0x4949);
    tiff.imageWidth = width;
    tiff.imageLength = rows;
    tiff.rowsPerStrip = rows;
    tiff.samplesPerPixel = n;
    tiff.bitsPerSample = 8;
    tiff.planarConfig = 1;
    tiff.saveColorSpace = colorSpace;
    tiff.ycbcrSubsamplingH = tiff.ycbcrSubsamplingV = subsample ? 2 : 1;
    auto codec = std::make_shared<TiffJpegCodec>(&tiff, quality);
    tiff.SetCodec(codec);
    codec->BeginStrip(rows);
    for (std::uint32_t y = 0; y < rows; ++y)
        tiff.EncodeBytes(pixels.data() + std::size_t(y) * width * n, std::int32_t(width * n));
    codec->Finish();
    return bytes;
}

enum Picture { Black, White, Checker, Noise, Spikes, Gradient, Mixed };

std::vector<std::uint8_t> Make(Picture kind, std::uint32_t w, std::uint32_t h, std::uint32_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> p(std::size_t(w) * h * n);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (std::uint32_t c = 0; c < n; ++c) {
                int v = 0;
                switch (kind) {
                case Black: v = 0; break;
                case White: v = 255; break;
                case Checker: v = (x + y + c) % 2 ? 255 : 0; break;
                case Noise: v = byte(random); break;
                case Spikes: v = byte(random) < 8 ? (byte(random) & 1) * 255 : 128; break;
                case Gradient: v = int((x * 7 + y * 3 + c * 50) % 256); break;
                case Mixed: {
                    // Flat, extreme and noisy patches side by side.
                    const std::uint32_t patch = (x / 11 + y / 5) % 4;
                    v = patch == 0 ? 255 : patch == 1 ? 0 : patch == 2 ? byte(random) : int(x * 255 / (w ? w : 1));
                }
                }
                p[(std::size_t(y) * w + x) * n + c] = std::uint8_t(v);
            }
    return p;
}

struct Layout {
    const char* name;
    std::uint32_t n;
    int colorSpace;
    bool subsample;
};

const Layout kLayouts[] = {
    {"rgb_2x2", 3, ColorSpace_RGB, true},   {"rgb_1x1", 3, ColorSpace_RGB, false}, {"gray", 1, ColorSpace_Gray, false},
    {"cmyk", 4, ColorSpace_CMYK, false},    {"lab", 3, ColorSpace_LAB, false},
};

struct Size {
    std::uint32_t width, rows;
};

const Size kSizes[] = {{1, 1}, {7, 9}, {16, 16}, {17, 33}, {33, 8}, {64, 17}};

class JpegBlocks : public ::testing::Test {
protected:
    void TearDown() override
    {
        Testing::useReferenceJpegBlocks(false);
        DataStorage::Testing::allowWideRows(true);
    }

    // The strip from the reference coder, then from the band coder on both
    // forms of the processor's transform.
    void ExpectSame(const std::vector<std::uint8_t>& pixels, std::uint32_t w, std::uint32_t h, const Layout& layout,
                    int quality, const std::string& what)
    {
        Testing::useReferenceJpegBlocks(true);
        const QByteArray reference = Encode(pixels, w, h, layout.n, quality, layout.colorSpace, layout.subsample);
        Testing::useReferenceJpegBlocks(false);
        for (bool wide : {true, false}) {
            DataStorage::Testing::allowWideRows(wide);
            const QByteArray fast = Encode(pixels, w, h, layout.n, quality, layout.colorSpace, layout.subsample);
            ASSERT_EQ(fast.size(), reference.size()) << what << (wide ? " wide" : " narrow");
            ASSERT_TRUE(fast == reference) << what << (wide ? " wide" : " narrow");
        }
        DataStorage::Testing::allowWideRows(true);
    }
};

TEST_F(JpegBlocks, BandCoderWritesTheReferenceBytes)
{
    unsigned seed = 7;
    for (const Layout& layout : kLayouts)
        for (const Size& size : kSizes)
            for (Picture kind : {Black, White, Checker, Noise, Spikes, Gradient, Mixed})
                for (int quality : {1, 50, 90, 100}) {
                    const std::vector<std::uint8_t> pixels = Make(kind, size.width, size.rows, layout.n, ++seed);
                    ExpectSame(pixels, size.width, size.rows, layout, quality,
                               std::string(layout.name) + " " + std::to_string(size.width) + "x" +
                                   std::to_string(size.rows) + " picture " + std::to_string(int(kind)) + " q" +
                                   std::to_string(quality));
                }
}

// A band of noise at quality 100 codes to far more than the coder's chunk,
// and a strip of several bands carries the predictors and the bits held
// from one band to the next.
TEST_F(JpegBlocks, LongBandsAndManyBandsWriteTheReferenceBytes)
{
    for (const Layout& layout : kLayouts) {
        const std::vector<std::uint8_t> noise = Make(Noise, 3001, 21, layout.n, 99);
        ExpectSame(noise, 3001, 21, layout, 100, std::string(layout.name) + " long band");
        const std::vector<std::uint8_t> mixed = Make(Mixed, 45, 71, layout.n, 100);
        ExpectSame(mixed, 45, 71, layout, 75, std::string(layout.name) + " many bands");
    }
}

} // namespace
