// Floating-point samples under Predictor 2 and 3, as libtiff writes them
// (deflate and LZW, strips and tiles, chunky and planar, both byte orders):
// every reading path (direct at several reductions, the preview readers)
// gives bit for bit the planes of the file libtiff's own decode makes of
// the same strips, stored uncompressed. Also the row primitives on
// hand-made rows.

#include "document/fileformat/tiff/TiffPredictor.h"

#include "TiffPreviewTestSupport.h"
#include "TiffRareCodecFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using namespace TiffPreviewTest;
using RareCodecTest::LibtiffFile;
using RareCodecTest::LibtiffScratch;

namespace {

struct Case {
    std::uint32_t bits;
    std::uint16_t predictor;
    std::uint16_t compression;
    bool bigEndian;
    bool tiled;
    bool planar;
    std::uint32_t samples; // 1 gray, 3 RGB, 4 RGB and alpha
};

std::string Describe(const Case& c)
{
    return std::to_string(c.bits) + "f pred " + std::to_string(c.predictor) + " comp " +
           std::to_string(c.compression) + (c.bigEndian ? " MM" : " II") + (c.tiled ? " tiles" : " strips") +
           (c.planar ? " planar" : " chunky") + " spp " + std::to_string(c.samples);
}

constexpr std::uint32_t kWidth = 37;
constexpr std::uint32_t kHeight = 21;
constexpr std::uint32_t kRowsPerStrip = 8;
constexpr std::uint32_t kTile = 16;

// One sample's bit pattern: floats mostly in and around 0 to 1, some of any
// pattern.
std::uint64_t RandomSample(std::mt19937_64& rng, std::uint32_t bits)
{
    const bool any = rng() % 8 == 0;
    const double v = double(std::int64_t(rng() % 2000) - 400) / 1000.0;
    switch (bits) {
    case 16:
        return any ? rng() & 0xFFFF : rng() % 0x3C80;
    case 24:
        return any ? rng() & 0xFFFFFF : (std::uint64_t(62 + rng() % 2) << 16) | (rng() & 0xFFFF);
    case 32: {
        const float f = float(v);
        std::uint32_t b;
        std::memcpy(&b, &f, 4);
        return any ? rng() & 0xFFFFFFFF : b;
    }
    default: {
        std::uint64_t b;
        std::memcpy(&b, &v, 8);
        return any ? rng() : b;
    }
    }
}

// Samples in host order (3-byte ones least significant byte first), pixel
// after pixel.
std::vector<std::uint8_t> RandomImage(std::mt19937_64& rng, const Case& c)
{
    const std::size_t bytes = c.bits / 8;
    std::vector<std::uint8_t> image(std::size_t(kWidth) * kHeight * c.samples * bytes);
    for (std::size_t i = 0; i < image.size(); i += bytes) {
        const std::uint64_t v = RandomSample(rng, c.bits);
        if (bytes == 3)
            for (std::size_t k = 0; k < 3; ++k)
                image[i + k] = std::uint8_t(v >> (8 * k));
        else
            std::memcpy(image.data() + i, &v, bytes); // little-endian host
    }
    return image;
}

// The chunks (strips or tiles, plane after plane) of the image, in host
// order, edges padded with zeros.
std::vector<std::vector<std::uint8_t>> Chunks(const Case& c, const std::vector<std::uint8_t>& image)
{
    const std::size_t bytes = c.bits / 8;
    const std::uint32_t per = c.planar ? 1 : c.samples;
    const std::uint32_t planes = c.planar ? c.samples : 1;
    const std::uint32_t cols = c.tiled ? kTile : kWidth;
    const std::uint32_t rows = c.tiled ? kTile : kRowsPerStrip;
    std::vector<std::vector<std::uint8_t>> chunks;
    for (std::uint32_t p = 0; p < planes; ++p)
        for (std::uint32_t y0 = 0; y0 < kHeight; y0 += rows)
            for (std::uint32_t x0 = 0; x0 < kWidth; x0 += cols) {
                const std::uint32_t height = c.tiled ? rows : std::min(rows, kHeight - y0);
                std::vector<std::uint8_t> chunk(std::size_t(cols) * height * per * bytes, 0);
                for (std::uint32_t j = 0; j < height; ++j)
                    for (std::uint32_t i = 0; i < cols; ++i)
                        for (std::uint32_t s = 0; s < per; ++s) {
                            const std::uint32_t x = x0 + i, y = y0 + j;
                            if (x >= kWidth || y >= kHeight)
                                continue;
                            const std::size_t from =
                                ((std::size_t(y) * kWidth + x) * c.samples + (c.planar ? p : s)) * bytes;
                            const std::size_t to = ((std::size_t(j) * cols + i) * per + s) * bytes;
                            std::memcpy(chunk.data() + to, image.data() + from, bytes);
                        }
                chunks.push_back(std::move(chunk));
                if (!c.tiled)
                    break;
            }
    return chunks;
}

void SetTags(TIFF* tif, const Case& c, std::uint16_t compression, std::uint16_t predictor)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    if (c.samples == 4) {
        const std::uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &alpha);
    }
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, c.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (predictor != 1)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, predictor);
    if (c.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, kTile);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    }
}

void SwapEach(std::vector<std::uint8_t>& chunk, std::size_t bytes)
{
    for (std::size_t i = 0; i + bytes <= chunk.size(); i += bytes)
        std::reverse(chunk.begin() + std::ptrdiff_t(i), chunk.begin() + std::ptrdiff_t(i + bytes));
}

// Chunks handed to libtiff as they are (it swaps its copy for "MM").
LibtiffFile WriteChunks(LibtiffScratch& scratch, const Case& c, std::uint16_t compression, std::uint16_t predictor,
                        std::vector<std::vector<std::uint8_t>> chunks)
{
    return scratch.Write(
        c.bigEndian, [&](TIFF* tif) { SetTags(tif, c, compression, predictor); },
        [&](TIFF* tif) {
            for (std::size_t i = 0; i < chunks.size(); ++i) {
                const tmsize_t n = tmsize_t(chunks[i].size());
                const tmsize_t written = c.tiled ? TIFFWriteEncodedTile(tif, std::uint32_t(i), chunks[i].data(), n)
                                                 : TIFFWriteEncodedStrip(tif, std::uint32_t(i), chunks[i].data(), n);
                if (written < 0)
                    throw std::runtime_error("libtiff refused a chunk");
            }
        });
}

// libtiff's decode of every chunk, in host order.
std::vector<std::vector<std::uint8_t>> LibtiffDecode(const LibtiffFile& file, const Case& c, std::size_t count)
{
    TIFF* tif = TIFFOpen(file.path.toStdString().c_str(), "r");
    if (!tif)
        throw std::runtime_error("libtiff cannot open the file");
    std::vector<std::vector<std::uint8_t>> chunks;
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<std::uint8_t> out(std::size_t(c.tiled ? TIFFTileSize(tif) : TIFFStripSize(tif)));
        const tmsize_t got = c.tiled ? TIFFReadEncodedTile(tif, std::uint32_t(i), out.data(), tmsize_t(out.size()))
                                     : TIFFReadEncodedStrip(tif, std::uint32_t(i), out.data(), tmsize_t(out.size()));
        if (got < 0)
            throw std::runtime_error("libtiff cannot decode a chunk");
        out.resize(std::size_t(got));
        chunks.push_back(std::move(out));
    }
    TIFFClose(tif);
    return chunks;
}

const auto kAsDecoded = [](TiffFileStruct&) {};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    std::mt19937_64 rng(317);
    const std::uint16_t compressions[] = {COMPRESSION_ADOBE_DEFLATE, COMPRESSION_LZW};
    for (std::uint32_t bits : {16u, 24u, 32u, 64u})
        for (std::uint16_t predictor : {2, 3}) {
            // libtiff differences whole samples of 8, 16, 32 and 64 bits only.
            if (predictor == 2 && bits == 24)
                continue;
            for (bool bigEndian : {false, true})
                for (bool tiled : {false, true})
                    for (bool planar : {false, true}) {
                        const std::uint32_t samples[] = {1, 3, 4};
                        cases.push_back({bits, predictor, compressions[rng() % 2], bigEndian, tiled, planar,
                                         samples[rng() % 3]});
                    }
        }
    return cases;
}

} // namespace

TEST(TiffFloatPredictors, EveryReaderEqualsLibtiffsDecode)
{
    LibtiffScratch scratch;
    std::mt19937_64 rng(3);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(Describe(c));
        const std::vector<std::uint8_t> image = RandomImage(rng, c);
        const auto chunks = Chunks(c, image);
        auto handed = chunks;
        // libtiff's writer swaps the samples of a big-endian file before it
        // forms the byte planes, where its reader (and the format) takes the
        // planes most significant byte first whatever the byte order; so it
        // is handed swapped samples to write the planes its reader reads.
        if (c.predictor == 3 && c.bigEndian)
            for (auto& chunk : handed)
                SwapEach(chunk, c.bits / 8);
        const LibtiffFile predicted = WriteChunks(scratch, c, c.compression, c.predictor, handed);
        const auto decoded = LibtiffDecode(predicted, c, chunks.size());
        // libtiff reads back the samples it was given.
        ASSERT_EQ(decoded, chunks);
        const LibtiffFile plain = WriteChunks(scratch, c, COMPRESSION_NONE, 1, decoded);

        const auto expected = FileScaled(plain.bytes, 1, kAsDecoded);
        for (unsigned r : {1u, 2u, 3u})
            ASSERT_EQ(Difference(FileScaled(predicted.bytes, r, kAsDecoded), FileScaled(plain.bytes, r, kAsDecoded)),
                      "")
                << "reduction " << r;
        for (std::uint32_t limit : {512u, 8u}) {
            const PreviewPlanes got = FilePreview(predicted.bytes, limit, kAsDecoded);
            const PreviewPlanes want = FilePreview(plain.bytes, limit, kAsDecoded);
            ASSERT_EQ(Difference(got.image, expected), "") << "preview reader, limit " << limit;
            ASSERT_EQ(Difference(got.preview, want.preview), "") << "preview, limit " << limit;
        }
    }
}

// The rows by hand. Horizontal differencing wraps at the sample width and
// keeps one sum per sample of a pixel; the floating-point predictor sums
// bytes, then gathers each sample from the byte planes, most significant
// plane first.
TEST(TiffFloatPredictors, RowPrimitives)
{
    {
        std::uint16_t row[] = {0xFFFF, 10, 2, 1, 0x0001, 0xFFFF};
        UndoHorizontalDifferencing(row, 1, {2, 6, 2});
        EXPECT_EQ(std::vector<std::uint16_t>(row, row + 6),
                  (std::vector<std::uint16_t>{0xFFFF, 10, 1, 11, 2, 10}));
    }
    {
        // 3-byte samples least significant byte first: 0xFFFFFF + 2 = 1.
        std::uint8_t row[] = {0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 1};
        UndoHorizontalDifferencing(row, 1, {3, 3, 1});
        EXPECT_EQ(std::vector<std::uint8_t>(row, row + 9),
                  (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 1, 0, 0, 1, 0, 1}));
    }
    {
        // Two rows of two 32-bit samples; each row starts its own sums.
        std::uint32_t rows[] = {5, 0xFFFFFFFF, 7, 1};
        UndoHorizontalDifferencing(rows, 2, {4, 2, 1});
        EXPECT_EQ(std::vector<std::uint32_t>(rows, rows + 4), (std::vector<std::uint32_t>{5, 4, 7, 8}));
    }
    {
        // 1.0, 2.0, 3.0, -0.5 as libtiff stores them: the planes 3F 40 40 BF,
        // 80 00 40 00, then zeros, differenced byte by byte.
        const std::uint8_t stored[] = {0x3F, 0x01, 0x00, 0x7F, 0xC1, 0x80, 0x40, 0xC0,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
        float row[4];
        std::memcpy(row, stored, sizeof row);
        std::vector<std::uint8_t> scratch;
        UndoFloatingPointPredictor(row, 1, {4, 4, 1}, scratch);
        EXPECT_EQ(std::vector<float>(row, row + 4), (std::vector<float>{1.0f, 2.0f, 3.0f, -0.5f}));
    }
    {
        // 3-byte samples come out least significant byte first; two samples
        // per pixel keep their own byte sums.
        const std::uint8_t stored[] = {0x3F, 0x10, 0x01, 0x01, 0x00, 0x00, 0x02, 0x02, 0x01, 0x00, 0x00, 0x01};
        std::uint8_t row[12];
        std::memcpy(row, stored, sizeof row);
        std::vector<std::uint8_t> scratch;
        UndoFloatingPointPredictor(row, 1, {3, 4, 2}, scratch);
        EXPECT_EQ(std::vector<std::uint8_t>(row, row + 12),
                  (std::vector<std::uint8_t>{0x43, 0x40, 0x3F, 0x13, 0x11, 0x10, 0x43, 0x42, 0x40, 0x14, 0x13, 0x11}));
    }
}
