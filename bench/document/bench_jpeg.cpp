// The JPEG stream against libjpeg-turbo used directly through its libjpeg
// API: decoding a 6000 x 4000 RGB file (4:2:0, quality 90) at 1/1 and 1/8
// into a plane against reading the rows into one buffer, and encoding the
// plane at quality 90 (optimised tables, no subsampling: the settings the
// format saves with) against compressing the same pixels from one buffer.
// libjpeg works on one thread on both sides; the bridge's row stores and
// loads may use the pool (at most 3 threads), which the one-thread twins
// take away. The full save of the format (profile and EXIF thumbnail
// included) is timed beside.

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/fileformat/jpeg/FileFormatJpeg.h"
#include "document/fileformat/jpeg/JpegFileStruct.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document::FileFormat;

namespace {

constexpr int W = 6000;
constexpr int H = 4000;

// One buffer feeds the plane, the test file and the direct encoder, so both sides work on equal
// pixels. It holds 72 MB and is built on the first call, which must come before the timed loops.
const std::vector<std::uint8_t>& Pixels()
{
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> p(std::size_t(W) * H * 3);
        std::uint32_t state = 1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < 3; ++c) {
                    // A fixed seed and unsigned wraparound give the same noise on each run. Only
                    // the top four bits are used: the first step yields 1103527590, which shifted
                    // right by 28 is 4.
                    state = state * 1103515245u + 12345u;
                    // A gradient with its own slope per channel, plus steps of 0, 40 or 80 in
                    // blocks of 40 x 30 pixels. At x = 460, y = 0, c = 0 this is 40 + 80 = 120,
                    // and the noise then makes it 120 to 135. Sums above 255 wrap, which adds hard
                    // edges.
                    const int smooth = (x * (2 + c) / 23 + y * (3 - c) / 17 + ((x / 40 + y / 30) % 3) * 40) & 0xFF;
                    p[(std::size_t(y) * W + x) * 3 + c] = std::uint8_t((smooth + int(state >> 28)) & 0xFF);
                }
        return p;
    }();
    return pixels;
}

const PixelPlane& Plane()
{
    static const PixelPlane plane = [] {
        PixelPlane p(0x1C, ChannelType_UInt8, ISize(W, H));
        tSetData(p, p.rect(), Pixels().data(), 0, PixelFormat(0x1C, ChannelType_UInt8));
        return p;
    }();
    return plane;
}

// libjpeg into memory with the given sampling of the first component.
std::vector<unsigned char> Compress(int quality, bool optimize, int sampling)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the create call, which already reports through
    // it. The standard one exits the process on a fatal error, so no return code is checked below.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    // Starting from null and zero makes jpeg_mem_dest allocate and grow the buffer itself. Pointer
    // and size are final only after jpeg_finish_compress, and the caller must free the memory.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = W;
    c.image_height = H;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Needs in_color_space, and resets the coding, quality and sampling fields, so the lines that
    // set those must follow it.
    jpeg_set_defaults(&c);
    c.optimize_coding = optimize;
    jpeg_set_quality(&c, quality, TRUE);
    // The chroma components keep their default factor of 1. A value of 2 here therefore gives
    // 4:2:0, and 1 gives full-resolution chroma.
    c.comp_info[0].h_samp_factor = sampling;
    c.comp_info[0].v_samp_factor = sampling;
    jpeg_start_compress(&c, TRUE);
    const std::uint8_t* pixels = Pixels().data();
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + std::size_t(c.next_scanline) * W * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<unsigned char> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// libjpeg itself writes the file, so the decoders on both sides read the same bytes and the
// bridge's encoder has no part in the result.
const QByteArray& File()
{
    static const QByteArray file = [] {
        const std::vector<unsigned char> bytes = Compress(90, false, 2);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    }();
    return file;
}

void DecodeBridge(benchmark::State& state, bool single)
{
    const unsigned scale = unsigned(state.range(0));
    // QBuffer wants a pointer to a non-const array, which File() does not give. The copy shares
    // its data, so it costs next to nothing.
    QByteArray bytes = File();
    BenchSupport::OneThread one(single);
    for (auto _ : state) {
        // Decoding uses up the stream, so each pass needs a buffer at position 0 and a new
        // decoder.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer);
        jpeg.ReadHeader(true, false);
        PixelPlane plane;
        jpeg.ReadImage(plane, scale, false, 1, nullptr);
        benchmark::DoNotOptimize(plane.width());
    }
    BenchSupport::setThreads(state, single ? 1 : BenchSupport::ourThreads(3));
}

void BM_JpegDecodeBridge(benchmark::State& state) { DecodeBridge(state, false); }
BENCHMARK(BM_JpegDecodeBridge)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_JpegDecodeBridgeOneThread(benchmark::State& state) { DecodeBridge(state, true); }
BENCHMARK(BM_JpegDecodeBridgeOneThread)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegDecodeLibjpeg(benchmark::State& state)
{
    const unsigned scale = unsigned(state.range(0));
    const QByteArray& file = File();
    std::vector<std::uint8_t> pixels;
    BenchSupport::OneThread one;
    for (auto _ : state) {
        jpeg_decompress_struct d{};
        jpeg_error_mgr errors{};
        d.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.constData()), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&d, TRUE);
        // The scale has to be set between reading the header, which fills in the defaults, and
        // jpeg_start_decompress, which derives the output size from it: a denominator of 8 gives
        // 750 x 500.
        d.scale_num = 1;
        d.scale_denom = scale;
        jpeg_start_decompress(&d);
        const std::size_t stride = std::size_t(d.output_width) * std::size_t(d.output_components);
        pixels.resize(stride * d.output_height);
        // The rows must all be read before jpeg_finish_decompress, which treats an early call as
        // an error.
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = pixels.data() + stride * d.output_scanline;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(pixels.data());
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_JpegDecodeLibjpeg)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void EncodeBridge(benchmark::State& state, bool single)
{
    const PixelPlane& plane = Plane();
    BenchSupport::OneThread one(single);
    for (auto _ : state) {
        QByteArray bytes;
        bytes.reserve(8 << 20);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        JpegFileStruct jpeg(&buffer, JpegFileStruct::Mode::Compress);
        jpeg.compressor->image_width = W;
        jpeg.compressor->image_height = H;
        jpeg.compressor->input_components = 3;
        jpeg.compressor->in_color_space = JCS_RGB;
        // Same order as in Compress(): the input description first, then the defaults, then the
        // settings that the defaults would overwrite.
        jpeg.SetDefaults();
        jpeg.compressor->optimize_coding = TRUE;
        jpeg.SetQuality(90);
        jpeg.StartCompress(true);
        jpeg.WritePlaneRows(plane, false, nullptr);
        jpeg.FinishCompress();
        benchmark::DoNotOptimize(bytes.data());
    }
    BenchSupport::setThreads(state, single ? 1 : BenchSupport::ourThreads(3));
}

void BM_JpegEncodeBridge(benchmark::State& state) { EncodeBridge(state, false); }
BENCHMARK(BM_JpegEncodeBridge)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_JpegEncodeBridgeOneThread(benchmark::State& state) { EncodeBridge(state, true); }
BENCHMARK(BM_JpegEncodeBridgeOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegEncodeLibjpeg(benchmark::State& state)
{
    // Called for its side effect: without it the first timed Compress() could also include
    // generating the pixels.
    Pixels();
    BenchSupport::OneThread one;
    for (auto _ : state) {
        const std::vector<unsigned char> bytes = Compress(90, true, 1);
        benchmark::DoNotOptimize(bytes.data());
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_JpegEncodeLibjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// The format's whole save: the same encode plus the working profile and
// the EXIF thumbnail.
void BM_JpegFormatSave(benchmark::State& state)
{
    const PixelPlane& plane = Plane();
    FileFormatJpeg format;
    for (auto _ : state) {
        // The options hold a pointer to the buffer opened below, which lives for one pass, so they
        // are made anew for each save.
        SaveOptionsRef options = format.CreateSaveOptions(ColorSpace_RGB, ChannelType_UInt8, plane.size(), 0, 0,
                                                          QStringLiteral("JpegBench"));
        options->plane = plane;
        QByteArray bytes;
        bytes.reserve(8 << 20);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        if (!format.Save(options, nullptr))
            state.SkipWithError("save failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    BenchSupport::setThreads(state, BenchSupport::ourThreads(3));
}
BENCHMARK(BM_JpegFormatSave)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
