// The TIFF direct readers against libtiff used directly, on 4000 x 3000
// uncompressed files written by libtiff from samples/coffee.png (tiled):
// 8-bit RGB in strips, 16-bit RGB in 64 x 64 tiles ("MM"), 12-bit gray in
// strips and 32-bit float RGB in strips. Ours goes from the file's bytes to
// a filled plane (header, directory, codec, reader); libtiff's side is
// TIFFReadEncodedStrip (or Tile) per chunk plus one interleaved copy into an
// image buffer. Both read from memory; every pair runs on one pinned thread.
// The preview readers are timed on the same files with the limit 512 (the
// loader's thumbnail case): the full plane and the preview in one pass.
// Cases 4 to 6 are compressed: 8-bit RGB strips of 16 rows in LZW with
// the horizontal predictor, 16-bit RGB 64 x 64 tiles in deflate, 8-bit RGB
// strips of 16 rows in PackBits. The
// "OursPool" twins decode the strips and tiles on the whole worker pool
// (their threads counter; uncompressed blocks, a mere copy, stay on the
// calling thread); libtiff has no such mode and stays on one thread.

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "BenchApplication.h"
#include "BenchThreads.h"

#include "datastorage/plane/PixelPlane.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Encodes one TIFF per case, keeps all of them in memory and decodes them either with the
// program's own reader or with libtiff. The number of a case travels from the benchmark argument
// through File to the array of finished files, so all sides get identical bytes. The library reads
// them through a small set of callbacks over a byte array, which leaves disk access out of the
// time. The program's side has a decoding and a preview loop, each run pinned or on the pool by a
// flag.
constexpr std::uint32_t W = 4000;
constexpr std::uint32_t H = 3000;

// The values are benchmark arguments and indices into the array in File. A new case needs its
// entry there at the same position and a wider DenseRange in every registration.
enum Case {
    Rgb8Strips = 0,
    Rgb16TilesMM = 1,
    Gray12Strips = 2,
    RgbFloatStrips = 3,
    Rgb8StripsLzw = 4,
    Rgb16TilesDeflate = 5,
    Rgb8StripsPackBits = 6
};

QByteArray WriteCase(Case requested)
{
    // The compressed cases have the samples of their uncompressed twins.
    const Case c = requested == Rgb8StripsLzw || requested == Rgb8StripsPackBits ? Rgb8Strips
                   : requested == Rgb16TilesDeflate                            ? Rgb16TilesMM
                                                                               : requested;
    QImage sample(QStringLiteral(ILVEX_SOURCE_DIR "/samples/coffee.png"));
    if (sample.isNull())
        throw std::runtime_error("samples/coffee.png is missing");
    sample = sample.convertToFormat(QImage::Format_RGB888);
    QTemporaryDir dir;
    const QString path = dir.path() + "/bench.tif";
    // The mode letter fixes the byte order: "b" writes big-endian ("MM"), "l" little-endian.
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), c == Rgb16TilesMM ? "wb" : "wl");
    const std::uint16_t channels = c == Gray12Strips ? 1 : 3;
    const std::uint16_t bits = c == Rgb8Strips ? 8 : c == Rgb16TilesMM ? 16 : c == Gray12Strips ? 12 : 32;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, std::uint16_t(channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, std::uint16_t(PLANARCONFIG_CONTIG));
    // The compression has to be set before the predictor, because libtiff knows the predictor tag
    // only once a codec that has it is in place.
    if (requested == Rgb8StripsLzw) {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, std::uint16_t(COMPRESSION_LZW));
        TIFFSetField(tif, TIFFTAG_PREDICTOR, std::uint16_t(PREDICTOR_HORIZONTAL));
    } else if (requested == Rgb16TilesDeflate) {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, std::uint16_t(COMPRESSION_ADOBE_DEFLATE));
    } else if (requested == Rgb8StripsPackBits) {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, std::uint16_t(COMPRESSION_PACKBITS));
    } else {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, std::uint16_t(COMPRESSION_NONE));
    }
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT,
                 std::uint16_t(c == RgbFloatStrips ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT));
    // Repeats the sample in both directions and so accepts coordinates beyond W and H, which the
    // padding of edge tiles needs.
    auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        return sample.constScanLine(int(y % std::uint32_t(sample.height()))) + 3 * (x % std::uint32_t(sample.width()));
    };
    if (c == Rgb16TilesMM) {
        constexpr std::uint32_t T = 64;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, T);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, T);
        // Holds a whole tile even at the edges: 4000 x 3000 takes 63 x 47 tiles of 64, and the
        // part outside the image is filled with more of the repeated sample.
        std::vector<std::uint16_t> tile(T * T * 3);
        for (std::uint32_t ty = 0; ty < H; ty += T)
            for (std::uint32_t tx = 0; tx < W; tx += T) {
                // Times 257 spreads 8 bits over 16 (0x80 becomes 0x8080), and the column number is
                // then mixed into the low byte, so the two bytes of a sample are not just equal:
                // at column 5 the result is 0x8085.
                for (std::uint32_t j = 0; j < T; ++j)
                    for (std::uint32_t i = 0; i < T; ++i)
                        for (int k = 0; k < 3; ++k)
                            tile[(j * T + i) * 3 + k] =
                                std::uint16_t(pixel(tx + i, ty + j)[k] * 257 ^ ((tx + i) & 0xFF));
                // Takes the pixel position of the tile, not its index. The samples are in the
                // machine's byte order; libtiff swaps them if the file's order differs.
                TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0);
            }
    } else {
        const std::uint32_t rows = 16;
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
        // Asked for after size, depth and channels are set, since it is computed from them: 12000
        // bytes for 8-bit RGB, 6000 for 12-bit gray, 48000 for float.
        const tmsize_t rowBytes = TIFFScanlineSize(tif);
        std::vector<std::uint8_t> strip;
        for (std::uint32_t y0 = 0, s = 0; y0 < H; y0 += rows, ++s) {
            // 3000 is not a multiple of 16, so the last of the 188 strips has 8 rows. The buffer
            // is sized to match, and its size is what gets written.
            const std::uint32_t n = std::min(rows, H - y0);
            strip.assign(std::size_t(rowBytes) * n, 0);
            for (std::uint32_t j = 0; j < n; ++j) {
                std::uint8_t* out = strip.data() + std::size_t(rowBytes) * j;
                for (std::uint32_t x = 0; x < W; ++x) {
                    const std::uint8_t* p = pixel(x, y0 + j);
                    if (c == Rgb8Strips) {
                        std::memcpy(out + 3 * x, p, 3);
                    } else if (c == RgbFloatStrips) {
                        for (int k = 0; k < 3; ++k) {
                            // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2.
                            const float v = float(p[k]) / 255.0f;
                            std::memcpy(out + 12 * x + 4 * k, &v, 4);
                        }
                    } else {
                        // The sample's red value fills the upper eight bits and the column the
                        // lower four. The largest value is 255 * 16 + 15 = 4095, so it fits in 12
                        // bits.
                        const std::uint32_t v = (std::uint32_t(p[0]) * 16 + (x & 15)) & 0xFFF;
                        const std::uint32_t bit = 12 * x;
                        // Two pixels share three bytes: 0xABC and 0xDEF become AB CD EF. Even
                        // columns start on a byte and assign both bytes; odd ones start in the
                        // middle of a byte and must OR into it to keep the neighbour's low bits.
                        // This works because x ascends.
                        if (bit % 8 == 0) {
                            out[bit / 8] = std::uint8_t(v >> 4);
                            out[bit / 8 + 1] = std::uint8_t((v & 15) << 4);
                        } else {
                            out[bit / 8] = std::uint8_t(out[bit / 8] | (v >> 8));
                            out[bit / 8 + 1] = std::uint8_t(v);
                        }
                    }
                }
            }
            TIFFWriteEncodedStrip(tif, s, strip.data(), tmsize_t(strip.size()));
        }
    }
    // Closing writes the directory, so it has to come before the file is read back.
    TIFFClose(tif);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The first call writes all seven files, whichever case it asks for; callers therefore fetch their
// file before the timed loop. The reference stays valid until the program ends. c is not checked
// and must be 0 to 6.
const QByteArray& File(int c)
{
    static const QByteArray files[] = {WriteCase(Rgb8Strips),     WriteCase(Rgb16TilesMM),
                                       WriteCase(Gray12Strips),   WriteCase(RgbFloatStrips),
                                       WriteCase(Rgb8StripsLzw), WriteCase(Rgb16TilesDeflate),
                                       WriteCase(Rgb8StripsPackBits)};
    return files[c];
}

// libtiff over a byte array in memory.
struct Memory {
    // Borrowed, not owned: the array has to outlive the open TIFF handle.
    const QByteArray* bytes;
    toff_t at = 0;
};

// Returns fewer bytes than asked for near the end, and 0 at or past it. With 100 bytes and the
// position at 90, a request for 20 gives 10. The inner min keeps the unsigned subtraction from
// wrapping when a seek has gone beyond the end.
tsize_t MemoryRead(thandle_t h, tdata_t buffer, tsize_t size)
{
    auto* m = static_cast<Memory*>(h);
    const toff_t left = toff_t(m->bytes->size()) - std::min<toff_t>(m->at, toff_t(m->bytes->size()));
    const tsize_t n = tsize_t(std::min<toff_t>(left, toff_t(size)));
    std::memcpy(buffer, m->bytes->constData() + m->at, std::size_t(n));
    m->at += toff_t(n);
    return n;
}

// TIFFClientOpen insists on a write callback even for reading, so this one exists and reports
// nothing written.
tsize_t MemoryWrite(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

// The position is not clamped here; MemoryRead copes with one beyond the end. toff_t is unsigned,
// so a negative offset arrives as a huge value and the sum wraps round to the right place.
toff_t MemorySeek(thandle_t h, toff_t offset, int whence)
{
    auto* m = static_cast<Memory*>(h);
    m->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : toff_t(m->bytes->size()) + offset;
    return m->at;
}

// Nothing to release: the state lives on the caller's stack and the bytes belong to someone else.
int MemoryClose(thandle_t)
{
    return 0;
}

toff_t MemorySize(thandle_t h)
{
    return toff_t(static_cast<Memory*>(h)->bytes->size());
}

// Decodes the file into rows without gaps, in the sample layout libtiff delivers, so 12-bit gray
// stays packed. The image vector is the caller's and keeps its memory from call to call, so it is
// allocated once per file size. Throws if the file cannot be opened.
void LibtiffDecode(const QByteArray& file, std::vector<std::uint8_t>& image)
{
    Memory memory{&file};
    // "c" turns off libtiff's splitting of large strips, so the strips are those in the file. With
    // no mapping callbacks all data comes through MemoryRead.
    TIFF* tif = TIFFClientOpen("bench", "rc", &memory, MemoryRead, MemoryWrite, MemorySeek, MemoryClose, MemorySize,
                               nullptr, nullptr);
    if (!tif)
        throw std::runtime_error("libtiff cannot open the file");
    const tmsize_t rowBytes = TIFFScanlineSize(tif);
    image.resize(std::size_t(rowBytes) * H);
    if (TIFFIsTiled(tif)) {
        std::uint32_t tw = 0, tl = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tl);
        std::vector<std::uint8_t> tile(std::size_t(TIFFTileSize(tif)));
        const std::size_t tileRow = std::size_t(TIFFTileRowSize(tif));
        for (std::uint32_t y = 0; y < H; y += tl)
            for (std::uint32_t x = 0; x < W; x += tw) {
                TIFFReadEncodedTile(tif, TIFFComputeTile(tif, x, y, 0, 0), tile.data(), tmsize_t(tile.size()));
                // Cuts the right-hand tiles at the image edge. A tile row is 384 bytes, 6 per
                // pixel; at x = 3968 there remain 24000 - 23808 = 192 bytes, or 32 pixels. Without
                // the cut the copy would run into the next row.
                const std::size_t bytes = std::min(tileRow, std::size_t(rowBytes) - tileRow / tw * x);
                // The lower edge is cut the same way: the last tile row starts at y = 2944 and
                // gives 56 of its 64 rows.
                for (std::uint32_t j = 0; j < tl && y + j < H; ++j)
                    std::memcpy(image.data() + std::size_t(rowBytes) * (y + j) + tileRow / tw * x,
                                tile.data() + tileRow * j, bytes);
            }
    } else {
        std::vector<std::uint8_t> strip(std::size_t(TIFFStripSize(tif)));
        std::size_t at = 0;
        for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
            // Returns the number of bytes decoded, which is smaller for the short last strip.
            // Strips hold whole rows in order, so appending them gives the image.
            const tmsize_t n = TIFFReadEncodedStrip(tif, s, strip.data(), tmsize_t(strip.size()));
            std::memcpy(image.data() + at, strip.data(), std::size_t(n));
            at += std::size_t(n);
        }
    }
    TIFFClose(tif);
}

// state.range(0): the case.
void OursDecode(benchmark::State& state, bool single)
{
    BenchSupport::ensureApplication();
    const QByteArray& file = File(int(state.range(0)));
    BenchSupport::OneThread one(single);
    for (auto _ : state) {
        QByteArray data = file;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        DataStorage::PixelPlane plane;
        // The directory has to be read before the pixels, since it tells the reader their size,
        // format and place in the file.
        if (!tiff.ReadDirectories(MakeContainerNode()))
            state.SkipWithError("directory refused");
        tiff.ReadScaled(plane, 1, nullptr);
        benchmark::DoNotOptimize(plane.width());
    }
    BenchSupport::setThreads(state, single ? 1 : BenchSupport::ourThreads());
}

void BM_TiffDecode_Ours(benchmark::State& state)
{
    OursDecode(state, true);
}
// DenseRange includes its upper end, so this runs cases 0 to 6.
BENCHMARK(BM_TiffDecode_Ours)
    ->ArgNames({"case"})
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_TiffDecode_OursPool(benchmark::State& state)
{
    OursDecode(state, false);
}
BENCHMARK(BM_TiffDecode_OursPool)
    ->ArgNames({"case"})
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_TiffDecode_Libtiff(benchmark::State& state)
{
    const QByteArray& file = File(int(state.range(0)));
    // Kept outside the loop, so after the first iteration the decoder writes into memory that is
    // already there.
    std::vector<std::uint8_t> image;
    BenchSupport::OneThread one;
    for (auto _ : state) {
        LibtiffDecode(file, image);
        benchmark::DoNotOptimize(image.data());
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_TiffDecode_Libtiff)
    ->ArgNames({"case"})
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Like OursDecode, but fills two planes from one call, so its time compares with the full decode
// of the same case: the difference is the price of the preview.
void OursPreview(benchmark::State& state, bool single)
{
    BenchSupport::ensureApplication();
    const QByteArray& file = File(int(state.range(0)));
    BenchSupport::OneThread one(single);
    for (auto _ : state) {
        QByteArray data = file;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        DataStorage::PixelPlane plane, preview;
        if (!tiff.ReadDirectories(MakeContainerNode()))
            state.SkipWithError("directory refused");
        tiff.ReadWithPreview(plane, preview, 512, nullptr);
        benchmark::DoNotOptimize(preview.width());
    }
    BenchSupport::setThreads(state, single ? 1 : BenchSupport::ourThreads());
}

void BM_TiffPreview_Ours(benchmark::State& state)
{
    OursPreview(state, true);
}
BENCHMARK(BM_TiffPreview_Ours)
    ->ArgNames({"case"})
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_TiffPreview_OursPool(benchmark::State& state)
{
    OursPreview(state, false);
}
BENCHMARK(BM_TiffPreview_OursPool)
    ->ArgNames({"case"})
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
