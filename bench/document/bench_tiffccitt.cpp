// The T.6 (Group 4) fax decoder against libtiff's, on a 4000 x 3000
// bilevel page (samples/coffee.png, tiled and thresholded) that libtiff
// wrote in strips of 64 rows. Ours: the codec on a stream over the file's
// bytes, each strip sought, reset and read whole, as the readers do;
// libtiff: TIFFReadEncodedStrip per strip on the same bytes (a memory file
// libtiff maps). One pinned thread on both sides.

#include "document/fileformat/codecs/tiff/TiffCcittCodec.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "BenchApplication.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace Ilvex::Document::FileFormat;

namespace {

// Compares two fax decoders on one bilevel page that is encoded once and shared. Besides the
// file's bytes the page keeps the position of every strip, so the program's codec can be driven
// strip by strip without parsing the directory. libtiff opens the same bytes through a file
// descriptor in memory. Both sides write whole strips to the same places in an image of packed
// rows.
constexpr std::uint32_t W = 4000;
constexpr std::uint32_t H = 3000;
constexpr std::uint32_t kRowsPerStrip = 64;
// Eight pixels per byte, rounded up to whole bytes: 500 for a width of 4000.
constexpr std::uint32_t kRowBytes = (W + 7) / 8;

struct Page {
    QByteArray bytes;
    // One entry per strip in page order, counted in bytes from the start of the file.
    std::vector<std::uint64_t> offsets;
};

Page WritePage()
{
    QImage sample(QStringLiteral(ILVEX_SOURCE_DIR "/samples/coffee.png"));
    if (sample.isNull())
        throw std::runtime_error("samples/coffee.png is missing");
    sample = sample.convertToFormat(QImage::Format_Grayscale8);
    std::vector<std::uint8_t> rows(std::size_t(kRowBytes) * H, 0);
    for (std::uint32_t y = 0; y < H; ++y) {
        const std::uint8_t* line = sample.constScanLine(int(y % std::uint32_t(sample.height())));
        // Pixels darker than 96 become 1 bits, the leftmost pixel in the highest bit: x = 10 sets
        // 0x20 in byte 1. The buffer starts at zero, so light pixels need no write.
        for (std::uint32_t x = 0; x < W; ++x)
            if (line[x % std::uint32_t(sample.width())] < 96)
                rows[std::size_t(y) * kRowBytes + x / 8] |= std::uint8_t(0x80 >> (x % 8));
    }
    QTemporaryDir dir;
    const QString path = dir.path() + "/page.tif";
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    // Zero means white here, which matches the rows above, where dark pixels are the set bits.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    for (std::uint32_t y = 0, s = 0; y < H; y += kRowsPerStrip, ++s) {
        // The last strip starts at row 2944 and has 56 rows, or 28000 bytes instead of 32000.
        const std::uint32_t n = std::min(kRowsPerStrip, H - y);
        TIFFWriteEncodedStrip(tif, s, rows.data() + std::size_t(y) * kRowBytes, tmsize_t(n) * kRowBytes);
    }
    TIFFClose(tif);
    Page page;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    page.bytes = file.readAll();
    // Opened again just to learn where the strips ended up, which depends on how well each one
    // compressed.
    tif = TIFFOpen(path.toStdString().c_str(), "r");
    std::uint64_t* offsets = nullptr;
    TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets);
    // The offset array belongs to the TIFF handle, so it is copied before the handle is closed.
    page.offsets.assign(offsets, offsets + TIFFNumberOfStrips(tif));
    TIFFClose(tif);
    return page;
}

const Page& ThePage()
{
    static const Page page = WritePage();
    return page;
}

void BM_TiffG4Decode_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    const Page& page = ThePage();
    std::vector<std::uint8_t> image(std::size_t(kRowBytes) * H);
    BenchSupport::OneThread one;
    for (auto _ : state) {
        QByteArray data = page.bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        // These fields stand in for a parsed directory and are filled in before the codec is
        // created, because the codec gets a pointer to this structure.
        tiff.imageWidth = W;
        tiff.imageLength = H;
        tiff.rowsPerStrip = kRowsPerStrip;
        tiff.bitsPerSample = 1;
        tiff.samplesPerPixel = 1;
        // 4 is the TIFF number for T.6 compression.
        tiff.compression = 4;
        auto codec = std::make_shared<Codecs::TiffCCITT_T6Codec>(&tiff);
        tiff.SetCodec(codec);
        for (std::size_t s = 0; s < page.offsets.size(); ++s) {
            const std::uint32_t n = std::min<std::uint32_t>(kRowsPerStrip, H - std::uint32_t(s) * kRowsPerStrip);
            // The order matters: move to the strip, reset, then read. Each T.6 strip is coded on
            // its own and starts from an imaginary white line, so bits and reference row left over
            // from the strip before would spoil it.
            tiff.Seek(std::int64_t(page.offsets[s]));
            codec->Reset();
            const std::int32_t want = std::int32_t(n * kRowBytes);
            // The strip number gives the place in the image, 32000 bytes per full strip. Anything
            // but the exact count is reported as an error.
            if (codec->ReadBytes(image.data() + s * kRowsPerStrip * kRowBytes, want) != want)
                state.SkipWithError("short strip");
        }
        benchmark::DoNotOptimize(image.data());
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_TiffG4Decode_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TiffG4Decode_Libtiff(benchmark::State& state)
{
    const Page& page = ThePage();
    // A memory file: libtiff maps it and decodes from memory.
    const int fd = memfd_create("g4page", 0);
    // A partial write counts as failure too, since a cut-off file would not be the same page.
    if (fd < 0 || write(fd, page.bytes.constData(), std::size_t(page.bytes.size())) != page.bytes.size()) {
        state.SkipWithError("no memory file");
        return;
    }
    std::vector<std::uint8_t> image(std::size_t(kRowBytes) * H);
    BenchSupport::OneThread one;
    for (auto _ : state) {
        // The write left the position at the end of the file, and libtiff reads the header from
        // the current position, so each iteration goes back to the start.
        lseek(fd, 0, SEEK_SET);
        TIFF* tif = TIFFFdOpen(fd, "g4page", "r");
        // Asks for the exact byte count of each strip, so the short last one does not write past
        // the image.
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
            const std::uint32_t n = std::min<std::uint32_t>(kRowsPerStrip, H - std::uint32_t(s) * kRowsPerStrip);
            if (TIFFReadEncodedStrip(tif, s, image.data() + std::size_t(s) * kRowsPerStrip * kRowBytes,
                                     tmsize_t(n) * kRowBytes)
                < 0)
                state.SkipWithError("libtiff refused a strip");
        }
        // TIFFClose would close the memory file too.
        TIFFCleanup(tif);
        benchmark::DoNotOptimize(image.data());
    }
    // Closed once after the loop, because every iteration opens the same descriptor again.
    close(fd);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_TiffG4Decode_Libtiff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
