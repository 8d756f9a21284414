// The TIFF LZW, deflate and PackBits codecs against libtiff's, one thread on
// both sides, on a 4000 x 3000 8-bit RGB picture (samples/coffee.png tiled)
// in strips of 16 rows. Decoding: every strip of a libtiff-written file,
// ours through the installed codec row by row (seek, Reset, one read per
// row), libtiff's TIFFReadEncodedStrip per strip; both read from memory.
// Encoding: every strip, ours one WriteBytes per row and Finish into a
// buffer, libtiff's TIFFWriteEncodedStrip into a file in memory.

#include "document/fileformat/codecs/tiff/TiffLZWCodec.h"
#include "document/fileformat/codecs/tiff/TiffPackBitsCodec.h"
#include "document/fileformat/codecs/tiff/TiffZipCodec.h"
#include "document/fileformat/metadata/MetadataTree.h"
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

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Sets up matching decode and encode timings for three lossless codecs. Picture() builds the
// source pixels once, and File() has libtiff encode them once per compression, so both decoders
// start from the same bytes. The Memory struct and its callbacks stand in for a disk file on
// libtiff's side, while ours goes through a QBuffer. Benchmark argument 0 to 2 picks the codec
// everywhere and must mean the same in kCompressions and in the encoder's switch. Decoded pixels
// are compared with Picture() after the timed loop.
constexpr std::uint32_t W = 4000;
constexpr std::uint32_t H = 3000;
constexpr std::uint32_t kRows = 16;
constexpr std::uint32_t kRowBytes = W * 3;

// The benchmark argument indexes this table, so its order has to match the switch in
// BM_TiffCodecEncode_Ours and the three slots in File().
const std::uint16_t kCompressions[] = {COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS};

const std::vector<std::uint8_t>& Picture()
{
    // A function-local static runs the lambda on the first call only. Benchmarks therefore call
    // Picture(), directly or through File(), before their timed loop, which keeps the image load
    // out of the result.
    static const std::vector<std::uint8_t> picture = [] {
        QImage sample(QStringLiteral(ILVEX_SOURCE_DIR "/samples/coffee.png"));
        if (sample.isNull())
            throw std::runtime_error("samples/coffee.png is missing");
        // RGB888 fixes three bytes a pixel, which the 3 * x offsets below count on. QImage may pad
        // its rows, so source rows are fetched with constScanLine, while the vector is packed at
        // 12000 bytes a row.
        sample = sample.convertToFormat(QImage::Format_RGB888);
        std::vector<std::uint8_t> p(std::size_t(kRowBytes) * H);
        for (std::uint32_t y = 0; y < H; ++y)
            for (std::uint32_t x = 0; x < W; ++x)
                std::memcpy(&p[std::size_t(y) * kRowBytes + 3 * x],
                            sample.constScanLine(int(y % std::uint32_t(sample.height()))) +
                                3 * (x % std::uint32_t(sample.width())),
                            3);
        return p;
    }();
    return picture;
}

// libtiff over a growable byte vector.
struct Memory {
    std::vector<std::uint8_t> bytes;
    toff_t at = 0;
};

tsize_t MemoryRead(thandle_t h, tdata_t buffer, tsize_t size)
{
    auto* m = static_cast<Memory*>(h);
    // Clamping the position to the size first keeps the unsigned subtraction from wrapping. With
    // 100 bytes and a position of 120 this gives 100 - 100 = 0, an end-of-file read; at position
    // 90 a request for 20 returns 10.
    const toff_t left = toff_t(m->bytes.size()) - std::min<toff_t>(m->at, toff_t(m->bytes.size()));
    const tsize_t n = tsize_t(std::min<toff_t>(left, toff_t(size)));
    std::memcpy(buffer, m->bytes.data() + m->at, std::size_t(n));
    m->at += toff_t(n);
    return n;
}

tsize_t MemoryWrite(thandle_t h, tdata_t buffer, tsize_t size)
{
    auto* m = static_cast<Memory*>(h);
    // Grows only when the write passes the end: 10 bytes, position 8 and a write of 4 give 12. A
    // write wholly inside leaves the size alone, which libtiff needs when it goes back to patch an
    // offset.
    if (m->at + toff_t(size) > m->bytes.size())
        m->bytes.resize(std::size_t(m->at + toff_t(size)));
    std::memcpy(m->bytes.data() + m->at, buffer, std::size_t(size));
    m->at += toff_t(size);
    return size;
}

toff_t MemorySeek(thandle_t h, toff_t offset, int whence)
{
    auto* m = static_cast<Memory*>(h);
    // Whatever is neither SEEK_SET nor SEEK_CUR counts from the end. Seeking beyond the end only
    // moves the position; the vector grows at the next write.
    m->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : toff_t(m->bytes.size()) + offset;
    return m->at;
}

int MemoryClose(thandle_t)
{
    // The caller owns the Memory, so closing the TIFF frees nothing and the bytes can still be
    // read after TIFFClose.
    return 0;
}

toff_t MemorySize(thandle_t h)
{
    return toff_t(static_cast<Memory*>(h)->bytes.size());
}

TIFF* OpenMemory(Memory& memory, const char* mode)
{
    // With no map callbacks libtiff cannot map the file and fetches its data through MemoryRead.
    // The string "bench" is only a label for messages.
    TIFF* tif = TIFFClientOpen("bench", mode, &memory, MemoryRead, MemoryWrite, MemorySeek, MemoryClose, MemorySize,
                               nullptr, nullptr);
    if (!tif)
        throw std::runtime_error("libtiff cannot open the memory file");
    return tif;
}

// The whole picture through libtiff's encoder of the compression.
void LibtiffEncode(std::uint16_t compression, Memory& memory)
{
    // Both resets matter because BM_TiffCodecEncode_Libtiff reuses one Memory for every pass.
    // Clearing a vector keeps its capacity, so later passes do not allocate that space again.
    memory.bytes.clear();
    memory.at = 0;
    TIFF* tif = OpenMemory(memory, "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRows);
    const auto& picture = Picture();
    // y steps by rows and s by strips: 188 strips, of which the last starts at row 2992 and has
    // only 3000 - 2992 = 8 rows, or 96000 bytes instead of 192000.
    for (std::uint32_t y = 0, s = 0; y < H; y += kRows, ++s) {
        const std::uint32_t n = std::min(kRows, H - y);
        TIFFWriteEncodedStrip(tif, s, const_cast<std::uint8_t*>(&picture[std::size_t(y) * kRowBytes]),
                              tmsize_t(n) * kRowBytes);
    }
    // Closing also writes the directory, so the memory holds a complete file only from here on.
    TIFFClose(tif);
}

const Memory& File(int c)
{
    // An empty slot means not encoded yet. The slots are static, so the returned reference stays
    // valid and each compression is encoded once for both decoders.
    static Memory files[3];
    if (files[c].bytes.empty())
        LibtiffEncode(kCompressions[c], files[c]);
    return files[c];
}

void BM_TiffCodecDecode_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    const Memory& file = File(int(state.range(0)));
    QByteArray data(reinterpret_cast<const char*>(file.bytes.data()), int(file.bytes.size()));
    std::vector<std::uint8_t> image(std::size_t(kRowBytes) * H);
    BenchSupport::OneThread one;
    for (auto _ : state) {
        // Buffer, directory and codec are set up anew in each pass, so their cost is timed, just
        // as the libtiff side reopens its file in each pass.
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        if (!tiff.ReadDirectories(MakeContainerNode()))
            state.SkipWithError("directory refused");
        tiff.SetupCodec();
        const auto codec = tiff.GetCodec();
        for (std::size_t s = 0; s < tiff.blockOffsets.size(); ++s) {
            // TIFF strips are compressed independently of each other, so the codec has to start
            // afresh at every strip offset instead of carrying on from the previous one.
            tiff.Seek(tiff.blockOffsets[s]);
            codec->Reset();
            // The upper bound is cut at H: strip 187 would run to row 3008 but stops after row
            // 2999, keeping the writes inside image.
            for (std::uint32_t y = std::uint32_t(s) * kRows; y < std::min(H, std::uint32_t(s + 1) * kRows); ++y)
                if (tiff.DecodeBytes(&image[std::size_t(y) * kRowBytes], std::int32_t(kRowBytes)) != kRowBytes)
                    state.SkipWithError("short read");
        }
        benchmark::DoNotOptimize(image.data());
    }
    // Exact equality is a fair test since all three compressions are lossless. It runs once, on
    // the pixels left by the last pass.
    if (image != Picture())
        state.SkipWithError("decoded picture differs");
    BenchSupport::setThreads(state, 1);
}

void BM_TiffCodecDecode_Libtiff(benchmark::State& state)
{
    // A copy, because reading moves the position and File() hands out a const object.
    Memory file = File(int(state.range(0)));
    std::vector<std::uint8_t> image(std::size_t(kRowBytes) * H);
    BenchSupport::OneThread one;
    for (auto _ : state) {
        // The last pass left the position where its final read ended; libtiff expects the header
        // at the start.
        file.at = 0;
        TIFF* tif = OpenMemory(file, "r");
        for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
            TIFFReadEncodedStrip(tif, s, &image[std::size_t(s) * kRows * kRowBytes], -1);
        TIFFClose(tif);
        benchmark::DoNotOptimize(image.data());
    }
    if (image != Picture())
        state.SkipWithError("decoded picture differs");
    BenchSupport::setThreads(state, 1);
}

template <class C>
std::int64_t EncodeOurs(QByteArray& out)
{
    out.clear();
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    TiffFileStruct tiff(&buffer, BaseReadWrite::LittleEndian);
    // No directory is read here, so the layout is filled in by hand before the codec receives the
    // struct.
    tiff.imageWidth = W;
    tiff.imageLength = H;
    tiff.samplesPerPixel = 3;
    tiff.bitsPerSample = 8;
    tiff.rowsPerStrip = kRows;
    auto codec = std::make_shared<C>(&tiff);
    // Rows go in through tiff.EncodeBytes while BeginStrip and Finish are called on codec
    // directly, so both have to refer to the same object.
    tiff.SetCodec(codec);
    const auto& picture = Picture();
    for (std::uint32_t y0 = 0; y0 < H; y0 += kRows) {
        // The codec is told the true row count, 16 or, for the final strip, 8. Finish then ends
        // that strip before the next one begins.
        codec->BeginStrip(std::min(kRows, H - y0));
        for (std::uint32_t y = y0; y < std::min(H, y0 + kRows); ++y)
            tiff.EncodeBytes(&picture[std::size_t(y) * kRowBytes], std::int32_t(kRowBytes));
        codec->Finish();
    }
    // The position after the last strip becomes the "bytes" counter. On libtiff's side that
    // counter is the size of the whole file, header and directory included.
    return tiff.Pos();
}

void BM_TiffCodecEncode_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    Picture();
    QByteArray out;
    out.reserve(int(kRowBytes * H));
    std::int64_t bytes = 0;
    BenchSupport::OneThread one;
    for (auto _ : state) {
        // The codec is a template argument, so the run-time case number needs a switch; default
        // takes case 2.
        switch (state.range(0)) {
        case 0: bytes = EncodeOurs<Codecs::TiffLZWCodec>(out); break;
        case 1: bytes = EncodeOurs<Codecs::TiffZipCodec>(out); break;
        default: bytes = EncodeOurs<Codecs::TiffPackBitsCodec>(out); break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
    BenchSupport::setThreads(state, 1);
}

void BM_TiffCodecEncode_Libtiff(benchmark::State& state)
{
    Picture();
    Memory memory;
    // Room for the raw picture is set aside before timing, so the vector reallocates only if the
    // output passes 36000000 bytes.
    memory.bytes.reserve(std::size_t(kRowBytes) * H);
    BenchSupport::OneThread one;
    for (auto _ : state) {
        LibtiffEncode(kCompressions[state.range(0)], memory);
        benchmark::DoNotOptimize(memory.bytes.data());
    }
    state.counters["bytes"] = double(memory.bytes.size());
    BenchSupport::setThreads(state, 1);
}

// case 0 LZW, 1 deflate, 2 PackBits.
BENCHMARK(BM_TiffCodecDecode_Ours)->ArgNames({"case"})->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// DenseRange includes both ends, giving cases 0, 1 and 2. The iteration count is fixed at three,
// so the library does not search for one.
BENCHMARK(BM_TiffCodecDecode_Libtiff)->ArgNames({"case"})->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TiffCodecEncode_Ours)->ArgNames({"case"})->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TiffCodecEncode_Libtiff)->ArgNames({"case"})->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
