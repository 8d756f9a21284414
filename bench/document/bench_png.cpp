// The PNG format against libpng used directly, on 4000 x 3000 images made
// from samples/coffee.png (tiled; RGBA 8-bit with an alpha ramp, and RGB
// 16-bit with the low bytes filled): decoding plain and Adam7 files (written
// by libpng, so both sides read the same bytes), encoding at level 6 (the
// "bytes" counter holds the file size), and our 256-pixel thumbnail against
// libpng's full decode. Every pair runs on one pinned thread.

#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/png/FileFormatPNG.h"

#include "BenchApplication.h"
#include "BenchThreads.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// Times PNG reading, writing and thumbnailing by two codecs over the same pixel data. MakeImage
// builds the interleaved rows and Source keeps them; LibpngFile encodes them into the files both
// readers load, and SourcePlane turns them into the plane our writer saves. These fixtures are
// function-local statics built on first use, so each benchmark fetches its own before the timed
// loop and no setup cost enters the result. Inside the loops our codec objects and outputs are
// made afresh for each iteration.
constexpr int W = 4000;
constexpr int H = 3000;

// Interleaved samples as PNG stores them (16-bit big-endian).
struct Image {
    bool wide = false;
    int channels = 0;
    std::vector<std::uint8_t> bytes;
    // Rows are packed with no padding: 4000 x 4 x 1 = 16000 bytes for RGBA 8-bit, 4000 x 3 x 2 =
    // 24000 for RGB 16-bit. Every row offset here, and the row pointers given to libpng, rest on
    // this.
    std::size_t RowBytes() const { return std::size_t(W) * std::size_t(channels) * (wide ? 2 : 1); }
};

Image MakeImage(bool wide)
{
    QImage sample(QStringLiteral(ILVEX_SOURCE_DIR "/samples/coffee.png"));
    if (sample.isNull())
        throw std::runtime_error("samples/coffee.png is missing");
    // Fixes the layout at three bytes per pixel in R, G, B order whatever the file decodes to,
    // which the 3 * x indexing below needs.
    sample = sample.convertToFormat(QImage::Format_RGB888);
    Image image;
    image.wide = wide;
    image.channels = wide ? 3 : 4;
    image.bytes.resize(image.RowBytes() * H);
    for (int y = 0; y < H; ++y) {
        // The row is fetched through constScanLine because QImage pads its lines to 4-byte
        // boundaries, so 3 * width is not a reliable stride. The modulo repeats the sample
        // downwards, as the one on x does sideways.
        const std::uint8_t* line = sample.constScanLine(y % sample.height());
        std::uint8_t* out = image.bytes.data() + image.RowBytes() * std::size_t(y);
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* p = line + 3 * (x % sample.width());
            if (wide) {
                for (int c = 0; c < 3; ++c) {
                    out[6 * x + 2 * c] = p[c];
                    // The low byte is the next channel's value mixed with a number that changes
                    // every 16 columns. With p = {200, 100, 50} and x = 32, red's low byte is 100
                    // ^ 2 = 102, giving the sample 200 * 256 + 102 = 51302.
                    out[6 * x + 2 * c + 1] = std::uint8_t(p[(c + 1) % 3] ^ (x >> 4));
                }
            } else {
                std::memcpy(out + 4 * x, p, 3);
                // Runs from 0 at the left edge to exactly 255 at x = 3999; x = 2000 gives 510000 /
                // 3999 = 127.
                out[4 * x + 3] = std::uint8_t((x * 255) / (W - 1));
            }
        }
    }
    return image;
}

const Image& Source(bool wide)
{
    // The first call builds both images, whichever one is asked for. They then live until the
    // program ends, so callers may hold the reference.
    static const Image rgba = MakeImage(false);
    static const Image rgb16 = MakeImage(true);
    return wide ? rgb16 : rgba;
}

// The image as a plane of our own: RGBA 8-bit or RGB + opaque alpha 16-bit.
const DataStorage::PixelPlane& SourcePlane(bool wide)
{
    auto make = [](bool w) {
        const Image& image = Source(w);
        DataStorage::PixelPlane plane(w ? 0x201Cu : 0x201Cu, w ? DataStorage::ChannelType_UInt16
                                                              : DataStorage::ChannelType_UInt8,
                                      ISize(W, H));
        // The wide source has only three samples per pixel, so its format leaves out the 0x2000
        // channel, which is filled separately below. The 8-bit rows already hold four interleaved
        // samples and go in unchanged.
        const DataStorage::PixelFormat format = plane.pixelFormat(w ? 0x1Cu : 0x201Cu);
        std::vector<std::uint16_t> row(std::size_t(W) * 3);
        for (int y = 0; y < H; ++y) {
            const std::uint8_t* in = image.bytes.data() + image.RowBytes() * std::size_t(y);
            if (w) {
                // Joins the big-endian byte pairs into native 16-bit values: 0xC8, 0x66 becomes
                // 51302.
                for (std::size_t i = 0; i < row.size(); ++i)
                    row[i] = std::uint16_t(in[2 * i] << 8 | in[2 * i + 1]);
                DataStorage::tSetData(plane, IRect(0, y, W, y + 1), row.data(), 0, format);
            } else {
                DataStorage::tSetData(plane, IRect(0, y, W, y + 1), in, 0, format);
            }
        }
        if (w) {
            const std::uint16_t opaque = 65535;
            plane.fillRect(plane.rect(), &opaque, DataStorage::PixelFormat(0x2000u, DataStorage::ChannelType_UInt16));
        }
        return plane;
    };
    static const DataStorage::PixelPlane rgba = make(false);
    static const DataStorage::PixelPlane rgb16 = make(true);
    return wide ? rgb16 : rgba;
}

QByteArray LibpngEncode(const Image& image, bool interlaced, int level)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a nonzero value. The direct call
    // returns 0 and falls through; a later failure lands in the branch, which frees both structs
    // before throwing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed to write");
    }
    // Output goes to memory through the io pointer, so out must outlive the last write call. The
    // flush callback has nothing to do for a byte array.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), int(length));
        },
        [](png_structp) {});
    png_set_compression_level(png, level);
    // The header must be set before png_write_info. The 16-bit samples are already big-endian, so
    // no byte swap is requested.
    png_set_IHDR(png, info, W, H, image.wide ? 16 : 8, image.wide ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // png_write_image takes pointers to all the rows at once and makes the Adam7 passes itself
    // when the header asks for them. The const_cast only satisfies its signature, as the rows are
    // just read.
    std::vector<png_bytep> rows(H);
    for (int y = 0; y < H; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(image.bytes.data() + image.RowBytes() * std::size_t(y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A full decode into one buffer of the stored rows.
void LibpngDecode(const QByteArray& file, std::vector<std::uint8_t>& pixels)
{
    // The read cursor for the callback below: at is the offset of the next unread byte.
    struct Source {
        const QByteArray* bytes;
        int at;
    } source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng failed to read");
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        // png_error does not return but jumps to the setjmp branch, so a truncated file never
        // reaches the memcpy.
        if (s->at + int(length) > s->bytes->size())
            png_error(p, "read past the end");
        std::memcpy(data, s->bytes->constData() + s->at, length);
        s->at += int(length);
    });
    png_read_info(png, info);
    // Interlace handling has to be requested before png_read_update_info. No sample conversion is
    // asked for, so the row size read afterwards is that of the stored rows, 16000 or 24000 bytes.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // When the caller passes the same vector again for an image of the same size, this allocates
    // nothing.
    pixels.resize(rowBytes * h);
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = pixels.data() + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

const QByteArray& LibpngFile(bool wide, bool interlaced)
{
    // The first call encodes all four files. The index counts 2 for wide and 1 for Adam7, so the
    // wide interlaced file is 2 + 1 = 3, and the order of this list must match.
    static const QByteArray files[4] = {LibpngEncode(Source(false), false, 6), LibpngEncode(Source(false), true, 6),
                                        LibpngEncode(Source(true), false, 6), LibpngEncode(Source(true), true, 6)};
    return files[(wide ? 2 : 0) + (interlaced ? 1 : 0)];
}

// state.range(0): 0 RGBA 8-bit, 1 RGB 16-bit; range(1): 0 plain, 1 Adam7.
void BM_PngDecode_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    const QByteArray& file = LibpngFile(state.range(0) == 1, state.range(1) == 1);
    BenchSupport::OneThread one;
    for (auto _ : state) {
        // The copy shares the file's bytes, so it costs almost nothing; QBuffer needs a non-const
        // array to point at. The buffer is handed to the loader unopened.
        QByteArray data = file;
        QBuffer buffer(&data);
        FileFormatPNG format;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t metaData;
        if (!format.LoadPlane(&buffer, plane, profile, metaData, nullptr, nullptr))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(plane.width());
    }
    BenchSupport::setThreads(state, 1);
}
// The fixed count replaces the library's own search for an iteration count, so each of the four
// rows does three decodes. Arguments follow the order of the names, and wall-clock time is
// reported.
BENCHMARK(BM_PngDecode_Ours)
    ->ArgNames({"wide", "adam7"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_PngDecode_Libpng(benchmark::State& state)
{
    const QByteArray& file = LibpngFile(state.range(0) == 1, state.range(1) == 1);
    // Kept outside the loop, so after the first iteration the decodes reuse its memory, whereas
    // the benchmark above makes a new plane each time.
    std::vector<std::uint8_t> pixels;
    BenchSupport::OneThread one;
    for (auto _ : state) {
        LibpngDecode(file, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_PngDecode_Libpng)
    ->ArgNames({"wide", "adam7"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_PngEncode_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    const bool wide = state.range(0) == 1;
    const DataStorage::PixelPlane& plane = SourcePlane(wide);
    BenchSupport::OneThread one;
    qint64 size = 0;
    for (auto _ : state) {
        FileFormatPNG format;
        // Alpha is passed only for the 8-bit case, in line with the RGBA and RGB files
        // LibpngEncode writes.
        SaveOptionsRef options =
            format.CreateSaveOptions(2, wide ? DataStorage::ChannelType_UInt16 : DataStorage::ChannelType_UInt8,
                                     plane.size(), wide ? FormatCapability_Profile
                                                        : FormatCapability_Alpha | FormatCapability_Profile,
                                     0, QString());
        // The cast is unchecked: it holds because the options come from the PNG format's own
        // CreateSaveOptions.
        auto* request = static_cast<FileSaveOptionsPNG*>(options.get());
        // The same level and the same lack of interlacing as in BM_PngEncode_Libpng; change both
        // together or the times and file sizes no longer compare.
        request->compressionLevel = 6;
        request->interlaced = false;
        request->plane = plane;
        QByteArray out;
        QBuffer buffer(&out);
        // Unlike the loaders above, Save gets a device that is already open. The request holds a
        // plain pointer to it, so buffer and out must live until Save returns.
        buffer.open(QIODevice::WriteOnly);
        request->device = &buffer;
        if (!format.Save(options, nullptr))
            state.SkipWithError("encode failed");
        size = out.size();
    }
    state.counters["bytes"] = double(size);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_PngEncode_Ours)->ArgNames({"wide"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PngEncode_Libpng(benchmark::State& state)
{
    const Image& image = Source(state.range(0) == 1);
    BenchSupport::OneThread one;
    qint64 size = 0;
    // Each iteration repeats the whole encode, including struct setup and the row pointer table;
    // the counter keeps the size from the last one.
    for (auto _ : state)
        size = LibpngEncode(image, false, 6).size();
    state.counters["bytes"] = double(size);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_PngEncode_Libpng)->ArgNames({"wide"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PngThumbnail256_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    // These are the files the decode benchmarks read, so a row here compares with the
    // BM_PngDecode_Libpng row of the same arguments.
    const QByteArray& file = LibpngFile(state.range(0) == 1, state.range(1) == 1);
    BenchSupport::OneThread one;
    for (auto _ : state) {
        QByteArray data = file;
        QBuffer buffer(&data);
        FileFormatPNG format;
        QImage thumbnail;
        if (!format.LoadThumbnail(&buffer, thumbnail, 256, nullptr))
            state.SkipWithError("thumbnail failed");
        benchmark::DoNotOptimize(thumbnail.width());
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_PngThumbnail256_Ours)
    ->ArgNames({"wide", "adam7"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
