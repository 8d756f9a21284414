// The TIFF JPEG decoder against libtiff (with libjpeg-turbo) on a 4000 x
// 3000 RGB 8-bit file that libtiff writes from samples/coffee.png: YCbCr
// 4:2:0, quality 75, 16 rows per strip. Ours runs the codec over every strip
// (seek, Reset, one read of the strip's rows); libtiff's side is
// TIFFReadEncodedStrip per strip with JPEGCOLORMODE_RGB. Both read from
// memory on one pinned thread. The "Read" pair is the reader's whole pixel
// read of the same file into a plane (directory, codec, plane stores), on
// one thread and on the worker pool (its threads counter), against the same
// one-thread libtiff.

#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/plane/PixelPlane.h"

#include "BenchThreads.h"
#include "TiffJpegBench.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Ilvex::Document::FileFormat;

namespace {

// Times JPEG strip decoding in two ways over one shared file that File() creates on first use.
// OursDecode and LibtiffDecode each open the file, decode strip by strip into a packed RGB buffer
// and throw on failure, so a broken decode cannot pass as a fast one. The Read pair hands its loop
// to TiffJpegBench::timeRead and differs only in the thread setting. W, H and Rows must agree with
// the file, since OursDecode computes its strip count and buffer offsets from them.
constexpr std::uint32_t W = 4000;
constexpr std::uint32_t H = 3000;
// With 4:2:0 subsampling a JPEG coding unit is 16 lines high, so a full strip holds exactly one
// row of units.
constexpr std::uint32_t Rows = 16;

const QByteArray& File()
{
    // The values 2, 2 are the horizontal and vertical subsampling, and the final 0 selects strips
    // instead of tiles. Being static, the file is written once and shared by all four benchmarks.
    static const QByteArray file = TiffJpegBench::writeFile({PHOTOMETRIC_YCBCR, 2, 2, 0}, W, H);
    return file;
}

struct Memory {
    // Borrowed, not owned: the array has to outlive the TIFF handle that reads through it.
    const QByteArray* bytes;
    toff_t at = 0;
};

tsize_t MemoryRead(thandle_t h, tdata_t buffer, tsize_t size)
{
    auto* m = static_cast<Memory*>(h);
    // The position is clamped to the size before subtracting, so reading past the end yields 0
    // bytes instead of an unsigned wrap.
    const toff_t left = toff_t(m->bytes->size()) - std::min<toff_t>(m->at, toff_t(m->bytes->size()));
    const tsize_t n = tsize_t(std::min<toff_t>(left, toff_t(size)));
    std::memcpy(buffer, m->bytes->constData() + m->at, std::size_t(n));
    m->at += toff_t(n);
    return n;
}
tsize_t MemoryWrite(thandle_t, tdata_t, tsize_t)
{
    // The file is only read here, but TIFFClientOpen insists on a write callback. Returning 0
    // reports that nothing was written.
    return 0;
}
toff_t MemorySeek(thandle_t h, toff_t offset, int whence)
{
    auto* m = static_cast<Memory*>(h);
    m->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : toff_t(m->bytes->size()) + offset;
    return m->at;
}
int MemoryClose(thandle_t)
{
    return 0;
}
toff_t MemorySize(thandle_t h)
{
    return toff_t(static_cast<Memory*>(h)->bytes->size());
}

void OursDecode(const QByteArray& file, std::vector<std::uint8_t>& image)
{
    // QBuffer accepts only a non-const pointer; opening it ReadOnly keeps the shared file
    // unchanged.
    QBuffer buffer(const_cast<QByteArray*>(&file));
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    if (!tiff.ReadDirectories(MakeContainerNode()))
        throw std::runtime_error("directory not decoded");
    // The codec is built after ReadDirectories because it takes the JPEG tables from tiff. TIFF
    // can store these once for all strips, whose own streams then leave them out.
    auto codec = std::make_shared<Codecs::TiffJpegCodec>(&tiff, tiff.jpegTables);
    tiff.SetCodec(codec);
    const std::size_t rowBytes = std::size_t(W) * 3;
    image.resize(rowBytes * H);
    // Strip 187 starts at row 2992 and still runs, with n = 8; strip 188 would start at 3008 and
    // ends the loop.
    for (std::uint32_t s = 0; s * Rows < H; ++s) {
        const std::uint32_t n = std::min(Rows, H - s * Rows);
        tiff.Seek(tiff.blockOffsets[s]);
        codec->Reset();
        if (codec->ReadBytes(image.data() + rowBytes * s * Rows, std::int32_t(rowBytes * n)) !=
            std::int64_t(rowBytes * n))
            throw std::runtime_error("short strip");
    }
}

void LibtiffDecode(const QByteArray& file, std::vector<std::uint8_t>& image)
{
    Memory memory{&file};
    // In the mode string r means read and c turns off libtiff's strip chopping, so strips are
    // numbered as in the file.
    TIFF* tif = TIFFClientOpen("bench", "rc", &memory, MemoryRead, MemoryWrite, MemorySeek, MemoryClose, MemorySize,
                               nullptr, nullptr);
    if (!tif)
        throw std::runtime_error("libtiff cannot open the file");
    // Has to come before the first strip is read. Without it libtiff returns subsampled YCbCr,
    // 96000 bytes for a full strip instead of the 192000 of RGB, and the image would not be
    // filled.
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    const std::size_t rowBytes = std::size_t(W) * 3;
    image.resize(rowBytes * H);
    std::size_t at = 0;
    for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
        const tmsize_t n = TIFFReadEncodedStrip(tif, s, image.data() + at, tmsize_t(image.size() - at));
        // Errors come back as -1. Testing before the addition matters, as the cast to size_t would
        // turn -1 into a huge offset.
        if (n < 0)
            throw std::runtime_error("libtiff decode failed");
        at += std::size_t(n);
    }
    TIFFClose(tif);
}

void BM_TiffJpeg420Decode_Ours(benchmark::State& state)
{
    BenchSupport::OneThread one;
    const QByteArray& file = File();
    // Kept outside the loop so that resize allocates in the first pass only.
    std::vector<std::uint8_t> image;
    for (auto _ : state) {
        OursDecode(file, image);
        benchmark::DoNotOptimize(image.data());
    }
    BenchSupport::setThreads(state, 1);
    // An item is a pixel, 12000000 per pass, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

void BM_TiffJpeg420Decode_Libtiff(benchmark::State& state)
{
    BenchSupport::OneThread one;
    const QByteArray& file = File();
    std::vector<std::uint8_t> image;
    for (auto _ : state) {
        LibtiffDecode(file, image);
        benchmark::DoNotOptimize(image.data());
    }
    BenchSupport::setThreads(state, 1);
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

// The flag drives both the thread restriction and the reported thread count, which keeps the
// counter in step with how the run was made.
void ReaderDecode(benchmark::State& state, bool single)
{
    BenchSupport::OneThread one(single);
    TiffJpegBench::timeRead(state, File(), std::int64_t(W) * H);
    BenchSupport::setThreads(state, single ? 1 : BenchSupport::ourThreads());
}

void BM_TiffJpeg420Read_OursOneThread(benchmark::State& state)
{
    ReaderDecode(state, true);
}

void BM_TiffJpeg420Read_OursPool(benchmark::State& state)
{
    ReaderDecode(state, false);
}

} // namespace

// No iteration count is given, so the benchmark library picks one from the measured time.
BENCHMARK(BM_TiffJpeg420Read_OursOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiffJpeg420Read_OursPool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiffJpeg420Decode_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiffJpeg420Decode_Libtiff)->Unit(benchmark::kMillisecond)->UseRealTime();
