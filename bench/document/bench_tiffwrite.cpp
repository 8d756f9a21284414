// The TIFF writer against libtiff's TIFFWriteEncodedStrip on the same
// 4000 x 3000 RGB picture (samples/coffee.png tiled), 8-bit and 16-bit,
// uncompressed, LZW, Deflate, PackBits and JPEG quality 90 (8-bit only).
// Both write strips of 20 rows (16 for JPEG) into memory on one pinned
// thread. Ours is the whole save: header, directory with profile, strips
// and the thumbnail directory; libtiff's side writes the strips of the
// buffer it is handed. The "bytes" counter is the file size.

#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/options/TiffSaveOptions.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "BenchApplication.h"
#include "BenchThreads.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Compares complete in-memory saves of one picture across bit depths and compression schemes.
// Samples() makes the interleaved pixels and Plane() loads the same pixels into a PixelPlane; both
// cache per depth, and the benchmarks fill the caches before timing. LibtiffWrite feeds the
// samples strip by strip through the memory callbacks, while OurWrite passes the plane and its
// options to TiffFileStruct::WriteFile. Each returns the finished file's size, which becomes the
// counter. Cases() registers the same grid for both, so their results pair up.
constexpr int W = 4000;
constexpr int H = 3000;
// TIFF Compression tag values in the order none, LZW, Deflate, PackBits, JPEG. JPEG stays last so
// that Cases() can leave it out for 16 bits by stopping one index earlier.
constexpr std::uint16_t kSchemes[] = {1, 5, 8, 32773, 7};

// Interleaved RGB samples of the picture, 8 or 16 bits.
const std::vector<std::uint8_t>& Samples(int bits)
{
    static std::vector<std::uint8_t> cache[2];
    // The comparison serves as the index: 0 for 8 bits, 1 for 16. An empty vector means not built
    // yet.
    std::vector<std::uint8_t>& s = cache[bits == 16];
    if (!s.empty())
        return s;
    QImage sample(QStringLiteral(ILVEX_SOURCE_DIR "/samples/coffee.png"));
    if (sample.isNull())
        throw std::runtime_error("samples/coffee.png is missing");
    sample = sample.convertToFormat(QImage::Format_RGB888);
    const std::size_t bytes = bits / 8;
    s.resize(std::size_t(W) * H * 3 * bytes);
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* row = sample.constScanLine(y % sample.height());
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t v = row[3 * (x % sample.width()) + c];
                // Counts samples, not bytes. For y = 1, x = 2, c = 1 it is (4000 + 2) * 3 + 1 =
                // 12007, which in the 16-bit buffer is byte 24014.
                const std::size_t at = (std::size_t(y) * W + x) * 3 + c;
                if (bytes == 1) {
                    s[at] = v;
                } else {
                    // Multiplying by 257 repeats the byte in both halves, so 200 becomes 0xC8C8.
                    // The XOR then varies the low six bits with the column: at x = 63 the result
                    // is 0xC8F7, so the low byte is no mere copy of the high one.
                    const std::uint16_t w = std::uint16_t(v * 257 ^ (x & 0x3F));
                    std::memcpy(s.data() + 2 * at, &w, 2);
                }
            }
    }
    return s;
}

const DataStorage::PixelPlane& Plane(int bits)
{
    static DataStorage::PixelPlane cache[2];
    DataStorage::PixelPlane& p = cache[bits == 16];
    // A default-constructed plane of width 0 marks an unfilled slot.
    if (p.width() == 0) {
        const auto type = bits == 16 ? DataStorage::ChannelType_UInt16 : DataStorage::ChannelType_UInt8;
        // The same 0x1C and channel type describe the plane and, in the next call, the source
        // samples, so both sides agree on the layout.
        p = DataStorage::PixelPlane(0x1C, type, ISize(W, H));
        DataStorage::tSetData(p, p.rect(), Samples(bits).data(), 0, DataStorage::PixelFormat(0x1C, type));
    }
    return p;
}

// A growing memory file for libtiff.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    toff_t pos = 0;
};

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(h);
    // The subtraction is signed, and max turns a position past the end into an empty read: size
    // 100 and position 120 give -20, hence 0.
    const tmsize_t k = std::max<tmsize_t>(0, std::min<tmsize_t>(n, tmsize_t(f->bytes.size()) - tmsize_t(f->pos)));
    std::memcpy(buf, f->bytes.data() + f->pos, std::size_t(k));
    f->pos += toff_t(k);
    return k;
}
tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(h);
    // Only a write that passes the end enlarges the file; rewriting earlier bytes keeps the size,
    // which LibtiffWrite returns.
    if (f->pos + toff_t(n) > f->bytes.size())
        f->bytes.resize(std::size_t(f->pos) + std::size_t(n));
    std::memcpy(f->bytes.data() + f->pos, buf, std::size_t(n));
    f->pos += toff_t(n);
    return n;
}
toff_t MemSeek(thandle_t h, toff_t off, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    f->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? f->pos + off : f->bytes.size() + off;
    return f->pos;
}
// Nothing to release, as the MemoryFile is a local of LibtiffWrite and is still needed after
// closing.
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
// Returning 0 says that mapping is not available, so libtiff falls back to MemRead.
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

std::size_t LibtiffWrite(int bits, std::uint16_t scheme)
{
    MemoryFile file;
    // The raw pixel size plus 64 KiB, 36065536 bytes at 8 bits, so that growing the vector hardly
    // enters the timing.
    file.bytes.reserve(std::size_t(W) * H * 3 * (bits / 8) + 65536);
    TIFF* tif = TIFFClientOpen("bench", "w", &file, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
    // JPEG with 2 x 2 subsampling needs strips in multiples of 16 rows, which 20 is not. At 20
    // rows the picture divides evenly into 150 strips; at 16 there are 188, the last with 8 rows.
    const std::uint32_t rows = scheme == 7 ? 16 : 20;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(W));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(H));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, std::uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
    // Comes before the JPEG quality and colour mode below, because libtiff knows those two tags
    // only once the JPEG codec has been selected.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, std::uint16_t(scheme == 8 ? COMPRESSION_ADOBE_DEFLATE : scheme));
    if (scheme == 7) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_YCBCR));
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, std::uint16_t(2), std::uint16_t(2));
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
        // Lets libtiff accept the RGB samples as they are and do the YCbCr conversion and
        // subsampling itself.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_RGB));
    }
    const std::vector<std::uint8_t>& s = Samples(bits);
    const std::size_t rowBytes = std::size_t(W) * 3 * (bits / 8);
    std::vector<std::uint8_t> strip(rowBytes * rows);
    for (std::uint32_t y = 0, k = 0; y < std::uint32_t(H); y += rows, ++k) {
        const std::uint32_t n = std::min(rows, std::uint32_t(H) - y);
        // libtiff may encode in place; every strip starts from a fresh copy.
        std::memcpy(strip.data(), s.data() + rowBytes * y, rowBytes * n);
        TIFFWriteEncodedStrip(tif, k, strip.data(), tmsize_t(rowBytes * n));
    }
    // The directory is written on closing, so the size is taken afterwards.
    TIFFClose(tif);
    return file.bytes.size();
}

std::size_t OurWrite(int bits, std::uint16_t scheme)
{
    const DataStorage::PixelPlane& plane = Plane(bits);
    // The plane has no alpha; a request that says it keeps alpha is refused
    // JPEG (written with Deflate), so the JPEG case asks without it.
    const std::uint32_t present = (scheme == 7 ? 0u : std::uint32_t(FormatCapability_Alpha)) | FormatCapability_Profile |
                                  FormatCapability_Exif;
    auto* options = new FileSaveOptionsTiff(nullptr, ColorSpace_RGB, plane.colorChannelType(), QSize(W, H), present,
                                            0, QString(), false);
    // From here hold keeps the options alive until the function returns; the raw pointer remains
    // in use because the fields set below need the derived type.
    SharedPtr<FileSaveOptionsBase> hold(options);
    options->plane = plane;
    options->compression = scheme;
    options->quality = 90;
    options->division = 1;
    options->rowsPerStrip = 20;
    QByteArray bytes;
    bytes.reserve(W * H * 3 * (bits / 8) + 65536);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // The options and the TiffFileStruct are given the same buffer, so both refer to one output.
    // 0x4949 is TIFF's little-endian byte-order mark.
    options->device = &buffer;
    TiffFileStruct tiff(&buffer, 0x4949);
    tiff.WriteFile(*options, nullptr);
    return std::size_t(bytes.size());
}

// state.range(0): bits, range(1): index into kSchemes.
void BM_TiffWrite_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    const int bits = int(state.range(0));
    const std::uint16_t scheme = kSchemes[state.range(1)];
    // Fills the plane cache, and through it the sample cache, before the clock starts. The libtiff
    // side needs only Samples().
    Plane(bits);
    BenchSupport::OneThread one;
    std::size_t size = 0;
    for (auto _ : state)
        size = OurWrite(bits, scheme);
    state.counters["bytes"] = double(size);
    BenchSupport::setThreads(state, 1);
}

void BM_TiffWrite_Libtiff(benchmark::State& state)
{
    const int bits = int(state.range(0));
    const std::uint16_t scheme = kSchemes[state.range(1)];
    Samples(bits);
    BenchSupport::OneThread one;
    std::size_t size = 0;
    for (auto _ : state)
        size = LibtiffWrite(bits, scheme);
    state.counters["bytes"] = double(size);
    BenchSupport::setThreads(state, 1);
}

void Cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bits", "scheme"});
    for (int scheme = 0; scheme < 5; ++scheme)
        b->Args({8, scheme});
    // Stops at index 3, since index 4 is JPEG, which is run at 8 bits only. Together with the five
    // 8-bit cases this makes nine per writer.
    for (int scheme = 0; scheme < 4; ++scheme)
        b->Args({16, scheme});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
}

BENCHMARK(BM_TiffWrite_Ours)->Apply(Cases);
BENCHMARK(BM_TiffWrite_Libtiff)->Apply(Cases);

} // namespace
