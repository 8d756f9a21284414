// The PSD merged-image reader against Magick++ reading "f.psd[0]", on
// 4000 x 3000 RGB images of 8 and 16 bits (RLE and ZIP; ImageMagick 6 has no
// ZIP merged-image reader, so those rows time ours alone), and our 256-pixel
// thumbnail against our full read. Every pair runs on one pinned thread
// (Magick++ limited to one thread). "peakMB" is the run's resident-set peak
// above the memory held before it.

#include "document/fileformat/psd/FileFormatPSD.h"

#include "BenchThreads.h"
#include "PsdBenchSupport.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

using namespace PsdBench;

// Times merged-image and thumbnail loads of generated PSD files, recording peak memory beside the
// time. Row computes one channel line, MakeFile packs the lines into a file in the temp directory,
// and the loops of Ours, Magick and the thumbnail benchmark read that path. Each of them makes the
// file first and calls ResetPeak after, so building the file happens before the baseline is taken;
// SetPeak follows the loop.
constexpr int W = 4000;
constexpr int H = 3000;

// A smooth picture with flat areas and a little texture, as photos and
// artwork give: runs for PackBits and patterns for deflate.
std::vector<std::uint8_t> Row(int c, int y, int depth)
{
    const int bytes = depth / 8;
    std::vector<std::uint8_t> row(std::size_t(W) * bytes);
    for (int x = 0; x < W; ++x) {
        // A diagonal ramp that differs by channel, wrapped to 8 bits. For c = 1, x = 71, y = 65 it
        // is 10 * 2 + 13 * 3 = 59, and the texture step below turns that into 59 ^ 3 = 56.
        int v = ((x / 7) * (c + 1) + (y / 5) * 3) & 0xff;
        // One in three 64-pixel tiles along each row and column is flat, at 20, 60 or 100 for
        // channels 0 to 2.
        if ((x / 64 + y / 64) % 3 == 0)
            v = 40 * c + 20;
        else
            v ^= (x * y) & 3;
        if (bytes == 1) {
            row[x] = std::uint8_t(v);
        } else {
            // Multiplying by 257 repeats the byte in both halves, and the added 0 to 7 varies the
            // low bits. 56 at x = 71, y = 65 becomes 14392 + 6 = 14398, stored high byte first as
            // 0x38, 0x3E.
            const std::uint32_t w16 = std::uint32_t(v) * 257u + std::uint32_t((x ^ y) & 7);
            row[2 * x] = std::uint8_t(w16 >> 8);
            row[2 * x + 1] = std::uint8_t(w16);
        }
    }
    return row;
}

// The file is kept between runs and found by depth and compression alone. After changing the size,
// Row or the layout below, delete the old files from the temp directory, or the benchmarks go on
// reading them.
QString MakeFile(int depth, int compression)
{
    const QString path =
        QDir::tempPath() + QStringLiteral("/ilvex-bench-psd-%1-%2.psd").arg(depth).arg(compression);
    if (QFile::exists(path))
        return path;
    QByteArray b("8BPS");
    Put16(b, 1);
    b.append(QByteArray(6, '\0'));
    Put16(b, 3);
    // Height comes before width. The header takes 26 bytes and the three empty sections after it
    // 12, so the compression word sits at offset 38.
    Put32(b, H);
    Put32(b, W);
    Put16(b, std::uint16_t(depth));
    Put16(b, 3);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put16(b, std::uint16_t(compression));
    if (compression == 1) {
        // The byte counts of all 9000 rows come before any row data, so every row has to be packed
        // before the first count can be written. Channels follow one another whole, not
        // interleaved.
        std::vector<QByteArray> rows;
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < H; ++y) {
                const std::vector<std::uint8_t> r = Row(c, y, depth);
                rows.push_back(PackBits(r.data(), int(r.size())));
            }
        for (const QByteArray& r : rows)
            Put16(b, std::uint16_t(r.size()));
        for (const QByteArray& r : rows)
            b += r;
    } else {
        // One deflate stream spans all rows of all three channels, with no row counts. Zeroing the
        // struct selects zlib's default allocators, which deflateInit reads.
        z_stream z{};
        deflateInit(&z, 6);
        std::vector<std::uint8_t> out(1 << 20);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < H; ++y) {
                std::vector<std::uint8_t> r = Row(c, y, depth);
                z.next_in = r.data();
                z.avail_in = uInt(r.size());
                // A full output buffer means deflate may hold more, so it is called again; space
                // left over means the row was consumed and r can go.
                do {
                    z.next_out = out.data();
                    z.avail_out = uInt(out.size());
                    deflate(&z, Z_NO_FLUSH);
                    b.append(reinterpret_cast<const char*>(out.data()), int(out.size() - z.avail_out));
                } while (z.avail_out == 0);
            }
        int ret;
        // No input remains here. Z_FINISH is repeated until zlib reports the end, since the tail
        // it held back may exceed one buffer.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            ret = deflate(&z, Z_FINISH);
            b.append(reinterpret_cast<const char*>(out.data()), int(out.size() - z.avail_out));
        } while (ret != Z_STREAM_END);
        deflateEnd(&z);
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(b);
    return path;
}

void Ours(benchmark::State& state, int depth, int compression, bool single = true)
{
    const QString path = MakeFile(depth, compression);
    BenchSupport::OneThread scope(single);
    const long before = ResetPeak();
    for (auto _ : state) {
        // The file is handed over unopened and made anew for each iteration, so opening it counts
        // in the time.
        QFile file(path);
        FileFormatPSD format;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t meta;
        if (!format.LoadPlane(&file, plane, profile, meta, nullptr, nullptr))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    SetPeak(state, before);
    BenchSupport::setThreads(state, single ? 1 : BenchSupport::ourThreads());
}

// Sharing its name with the Magick namespace is harmless: lookup before :: ignores functions.
void Magick(benchmark::State& state, int depth, int compression)
{
    // The comma expression lets a static initialiser run the library setup just once, however many
    // benchmarks call this.
    static const bool started = (Magick::InitializeMagick(nullptr), true);
    (void)started;
    const QString path = MakeFile(depth, compression);
    BenchSupport::OneThread scope;
    Magick::ResourceLimits::thread(1);
    const long before = ResetPeak();
    for (auto _ : state) {
        try {
            Magick::Image image;
            // Keeps warnings from being thrown as exceptions; real errors still are.
            image.quiet(true);
            image.read(path.toStdString() + "[0]");
            benchmark::DoNotOptimize(image.columns());
        } catch (const std::exception& e) {
            // A file Magick++ cannot read marks this one row as failed, and the other benchmarks
            // still run.
            state.SkipWithError(e.what());
            break;
        }
    }
    SetPeak(state, before);
    BenchSupport::setThreads(state, 1);
}

// In these wrappers compression 1 is PackBits and 2 is deflate, matching the branches of MakeFile.
void BM_PsdLoadPlane_Rgb8Rle(benchmark::State& s) { Ours(s, 8, 1); }
void BM_MagickRead_Rgb8Rle(benchmark::State& s) { Magick(s, 8, 1); }
void BM_PsdLoadPlane_Rgb16Rle(benchmark::State& s) { Ours(s, 16, 1); }
void BM_MagickRead_Rgb16Rle(benchmark::State& s) { Magick(s, 16, 1); }
void BM_PsdLoadPlane_Rgb8Zip(benchmark::State& s) { Ours(s, 8, 2); }
// The PackBits rows on the whole worker pool (its threads counter);
// Magick++ stays on one thread.
void BM_PsdLoadPlane_Rgb8RlePool(benchmark::State& s) { Ours(s, 8, 1, false); }
void BM_PsdLoadPlane_Rgb16RlePool(benchmark::State& s) { Ours(s, 16, 1, false); }
void BM_MagickRead_Rgb8Zip(benchmark::State& s) { Magick(s, 8, 2); }
void BM_PsdLoadPlane_Rgb16Zip(benchmark::State& s) { Ours(s, 16, 2); }
void BM_MagickRead_Rgb16Zip(benchmark::State& s) { Magick(s, 16, 2); }
BENCHMARK(BM_PsdLoadPlane_Rgb8Rle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MagickRead_Rgb8Rle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PsdLoadPlane_Rgb16Rle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MagickRead_Rgb16Rle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PsdLoadPlane_Rgb8Zip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PsdLoadPlane_Rgb8RlePool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PsdLoadPlane_Rgb16RlePool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Times are reported per iteration, so this single run still compares with rows that make three.
BENCHMARK(BM_MagickRead_Rgb8Zip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PsdLoadPlane_Rgb16Zip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MagickRead_Rgb16Zip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PsdLoadThumbnail256_Rgb8Rle(benchmark::State& state)
{
    // The same file as BM_PsdLoadPlane_Rgb8Rle, so both time and peak memory compare directly with
    // that row.
    const QString path = MakeFile(8, 1);
    BenchSupport::OneThread scope;
    const long before = ResetPeak();
    for (auto _ : state) {
        QFile file(path);
        FileFormatPSD format;
        QImage image;
        if (!format.LoadThumbnail(&file, image, 256, nullptr))
            state.SkipWithError("thumbnail failed");
        benchmark::DoNotOptimize(image.width());
    }
    SetPeak(state, before);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_PsdLoadThumbnail256_Rgb8Rle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
