// The run-length readers of TGA (type 10, RGB 8-bit) and BMP (RLE8 with a
// grey palette) on 4000 x 3000 files made here from samples/coffee.png,
// posterised so that runs and literal stretches both occur, as in a
// screenshot or a scanned drawing. One pinned thread; the "bytes" counter
// holds the file size.

#include "document/fileformat/bmp/FileFormatBMP.h"
#include "document/fileformat/tga/FileFormatTGA.h"

#include "BenchApplication.h"
#include "BenchThreads.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <stdexcept>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// Encodes two run-length files in memory and times how long the format classes need to turn them
// back into planes. Each encoder tiles the sample over the full size, reduces its colours and
// writes packets that end at the row's edge. The finished file is kept in a static, so the
// encoding runs once and outside the timed loop, and one loop template serves both formats.
constexpr int W = 4000;
constexpr int H = 3000;

// Throws if the picture cannot be loaded. The conversion fixes the layout to three bytes per pixel
// in the order red, green, blue, which the 3 * x indexing in both encoders relies on.
QImage Sample()
{
    QImage sample(QStringLiteral(ILVEX_SOURCE_DIR "/samples/coffee.png"));
    if (sample.isNull())
        throw std::runtime_error("samples/coffee.png is missing");
    return sample.convertToFormat(QImage::Format_RGB888);
}

// Low byte first, as both formats want: 4000 = 0x0FA0 becomes A0 0F.
void Put16(QByteArray& out, unsigned v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8 & 0xff));
}

void Put32(QByteArray& out, unsigned v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// Bottom-up BGR rows, each channel kept to its top three bits.
QByteArray MakeTga()
{
    const QImage sample = Sample();
    QByteArray out;
    out.append(char(0));  // no ID
    out.append(char(0));  // no colour map
    out.append(char(10)); // run-length true colour
    // The colour map description, all zero because there is no map. With the fields after it the
    // header comes to 18 bytes.
    out.append(QByteArray(5, '\0'));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, W);
    Put16(out, H);
    out.append(char(24));
    // A zero descriptor puts the origin at the bottom left, which is why the loop below writes the
    // last row first.
    out.append(char(0));
    std::vector<std::uint32_t> row(W);
    for (int y = H - 1; y >= 0; --y) {
        const std::uint8_t* line = sample.constScanLine(y % sample.height());
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* p = line + 3 * (x % sample.width());
            // Blue goes into the low byte and red into the third, so that writing from the low
            // byte up gives BGR. The mask 0xe0 turns 200 into 192.
            row[std::size_t(x)] = std::uint32_t(p[2] & 0xe0) | std::uint32_t(p[1] & 0xe0) << 8
                                  | std::uint32_t(p[0] & 0xe0) << 16;
        }
        auto pixel = [&](std::uint32_t v) {
            out.append(char(v & 0xff));
            out.append(char(v >> 8 & 0xff));
            out.append(char(v >> 16 & 0xff));
        };
        int x = 0;
        while (x < W) {
            int run = 1;
            // The packet stores the count less one in seven bits, so 128 is the longest run.
            // Stopping at W keeps packets from crossing into the next row.
            while (x + run < W && run < 128 && row[std::size_t(x + run)] == row[std::size_t(x)])
                ++run;
            if (run >= 2) {
                // The top bit marks a run: five equal pixels give 0x84 and one pixel value.
                out.append(char(0x80 | (run - 1)));
                pixel(row[std::size_t(x)]);
                x += run;
                continue;
            }
            // The pixel at x is known to differ from its neighbour, so the count starts at 1. It
            // grows until the next pixel would start a run, or to the row's end: for A B C C it
            // stops at 2 and leaves both C to a run packet.
            int raw = 1;
            while (x + raw < W && raw < 128
                   && (x + raw + 1 >= W || row[std::size_t(x + raw)] != row[std::size_t(x + raw + 1)]))
                ++raw;
            out.append(char(raw - 1));
            for (int i = 0; i < raw; ++i)
                pixel(row[std::size_t(x + i)]);
            x += raw;
        }
    }
    return out;
}

// Bottom-up rows of sixteen grey levels in a 256-entry palette; runs of
// three or more equal pixels are encoded, the rest in absolute runs.
QByteArray MakeBmp()
{
    const QImage sample = Sample();
    QByteArray bits;
    std::vector<std::uint8_t> row(W);
    for (int y = H - 1; y >= 0; --y) {
        // The sample is read from its top row on, while y counts down so that 0 marks the last row
        // written.
        const std::uint8_t* line = sample.constScanLine((H - 1 - y) % sample.height());
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* p = line + 3 * (x % sample.width());
            // Weights of 3, 6 and 1 tenths, then the low four bits are cleared: (100, 150, 200)
            // gives 140 and is stored as 128. The result serves as the palette index.
            row[std::size_t(x)] = std::uint8_t(((p[0] * 3 + p[1] * 6 + p[2]) / 10) & 0xf0);
        }
        int x = 0;
        while (x < W) {
            int run = 1;
            // The count is one byte, so 255 is the limit. It is at least 1, which matters because
            // a leading 0 is the escape code.
            while (x + run < W && run < 255 && row[std::size_t(x + run)] == row[std::size_t(x)])
                ++run;
            if (run >= 3) {
                bits.append(char(run));
                bits.append(char(row[std::size_t(x)]));
                x += run;
                continue;
            }
            int raw = 1;
            // Pairs stay inside the literal stretch; it ends only before three equal pixels, at
            // 255 or at the row's end. For A A B B B it stops at 2.
            while (x + raw < W && raw < 255
                   && !(x + raw + 2 < W && row[std::size_t(x + raw)] == row[std::size_t(x + raw + 1)]
                        && row[std::size_t(x + raw)] == row[std::size_t(x + raw + 2)]))
                ++raw;
            // After the escape byte the values 0, 1 and 2 mean end of line, end of bitmap and a
            // position jump, so a stretch of one or two pixels cannot be an absolute run. It is
            // written as runs of length one instead.
            if (raw < 3) {
                for (int i = 0; i < raw; ++i) {
                    bits.append(char(1));
                    bits.append(char(row[std::size_t(x + i)]));
                }
            } else {
                bits.append(char(0));
                bits.append(char(raw));
                for (int i = 0; i < raw; ++i)
                    bits.append(char(row[std::size_t(x + i)]));
                // Absolute runs are padded to an even length: five pixels take 00 05, five bytes
                // and one zero.
                if (raw & 1)
                    bits.append(char(0));
            }
            x += raw;
        }
        // Each row closes with 00 00, the last one with 00 01, which ends the bitmap.
        bits.append(char(0));
        bits.append(char(y == 0 ? 1 : 0));
    }
    // File header, info header and palette: 1078 bytes. The pixel data is encoded first because
    // the headers need its size.
    const unsigned offset = 14 + 40 + 256 * 4;
    QByteArray out("BM");
    Put32(out, offset + unsigned(bits.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, W);
    Put32(out, H);
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 1); // RLE8
    Put32(out, unsigned(bits.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    // Entry i is the grey i, so the masked grey values work as indices unchanged.
    for (int i = 0; i < 256; ++i) {
        out.append(char(i));
        out.append(char(i));
        out.append(char(i));
        out.append(char(0));
    }
    out.append(bits);
    return out;
}

template <class Format>
void LoadLoop(benchmark::State& state, const QByteArray& file)
{
    BenchSupport::OneThread one;
    for (auto _ : state) {
        // A cheap shared copy: QBuffer wants a pointer to a non-const array, and the static file
        // must stay as it is for the next iteration.
        QByteArray data = file;
        QBuffer buffer(&data);
        // A new format object and plane each time, so nothing decoded earlier is reused and
        // allocating the plane is counted.
        Format format;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t metaData;
        // The width test also catches a reader that reports success but leaves a plane of another
        // size.
        if (!format.LoadPlane(&buffer, plane, profile, metaData, nullptr, nullptr) || plane.width() != W)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(plane.width());
    }
    state.counters["bytes"] = double(file.size());
}

void BM_TgaRleLoad_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    // Built on the first call; the library may call this function more than once, and later calls
    // find the file ready.
    static const QByteArray file = MakeTga();
    LoadLoop<FileFormatTGA>(state, file);
}

void BM_BmpRle8Load_Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    static const QByteArray file = MakeBmp();
    LoadLoop<FileFormatBMP>(state, file);
}

} // namespace

BENCHMARK(BM_TgaRleLoad_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BmpRle8Load_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
