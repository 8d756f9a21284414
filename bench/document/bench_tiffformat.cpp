// Loading a TIFF through the format registry against libtiff used directly:
// 4000 x 3000 RGB, 8-bit and 16-bit, uncompressed strips of 16 rows written
// by libtiff from samples/coffee.png (tiled). Ours is FileFormatManager::Load
// from the file on disk to a document (file check, directories, the pixel
// read with the same-pass thumbnail preview, profile, metadata, mask search,
// the layer); libtiff's side opens the file and reads every strip with
// TIFFReadEncodedStrip into one image buffer. One pinned thread each; the
// "OursPool" twin decodes the strips on the whole worker pool (its threads
// counter; these uncompressed strips stay on the calling thread), against
// the same one-thread libtiff.

#include "BenchApplication.h"
#include "BenchThreads.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/model/DocumentList.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

constexpr std::uint32_t W = 4000;
constexpr std::uint32_t H = 3000;

QString WriteFile(const QString& folder, int bits)
{
    QImage sample(QStringLiteral(ILVEX_SOURCE_DIR "/samples/coffee.png"));
    if (sample.isNull())
        throw std::runtime_error("samples/coffee.png is missing");
    sample = sample.convertToFormat(QImage::Format_RGB888);
    const QString path = folder + QStringLiteral("/load%1.tif").arg(bits);
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), "w");
    if (!tif)
        throw std::runtime_error("libtiff cannot write");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, std::uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, std::uint16_t(COMPRESSION_NONE));
    const std::uint32_t rows = 16;
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
    const std::size_t bytes = std::size_t(bits / 8);
    std::vector<std::uint8_t> strip;
    for (std::uint32_t y0 = 0, s = 0; y0 < H; y0 += rows, ++s) {
        const std::uint32_t n = std::min(rows, H - y0);
        strip.assign(std::size_t(W) * 3 * bytes * n, 0);
        for (std::uint32_t j = 0; j < n; ++j)
            for (std::uint32_t x = 0; x < W; ++x) {
                const std::uint8_t* p = sample.constScanLine(int((y0 + j) % std::uint32_t(sample.height())))
                                        + 3 * (x % std::uint32_t(sample.width()));
                for (int k = 0; k < 3; ++k) {
                    const std::size_t at = ((std::size_t(j) * W + x) * 3 + std::size_t(k)) * bytes;
                    if (bytes == 1) {
                        strip[at] = p[k];
                    } else {
                        const std::uint16_t v = std::uint16_t(p[k] * 257 ^ (x & 0xFF));
                        std::memcpy(strip.data() + at, &v, 2);
                    }
                }
            }
        TIFFWriteEncodedStrip(tif, s, strip.data(), tmsize_t(strip.size()));
    }
    TIFFClose(tif);
    return path;
}

const QString& File(int bits)
{
    static QTemporaryDir folder;
    static const QString files[] = {WriteFile(folder.path(), 8), WriteFile(folder.path(), 16)};
    return files[bits == 8 ? 0 : 1];
}

// state.range(0): bits per sample.
void OursLoad(benchmark::State& state, bool single)
{
    BenchSupport::ensureApplication();
    const QString& path = File(int(state.range(0)));
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    BenchSupport::OneThread one(single);
    for (auto _ : state) {
        DocumentList documents;
        if (!manager.Load(path, documents, nullptr))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(documents.items.size());
    }
    BenchSupport::setThreads(state, single ? 1 : BenchSupport::ourThreads());
}

void BM_TiffFormatLoad_Ours(benchmark::State& state)
{
    OursLoad(state, true);
}
BENCHMARK(BM_TiffFormatLoad_Ours)
    ->ArgNames({"bits"})
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_TiffFormatLoad_OursPool(benchmark::State& state)
{
    OursLoad(state, false);
}
BENCHMARK(BM_TiffFormatLoad_OursPool)
    ->ArgNames({"bits"})
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_TiffFormatLoad_Libtiff(benchmark::State& state)
{
    const QString& path = File(int(state.range(0)));
    std::vector<std::uint8_t> image;
    BenchSupport::OneThread one;
    for (auto _ : state) {
        TIFF* tif = TIFFOpen(path.toStdString().c_str(), "r");
        if (!tif) {
            state.SkipWithError("libtiff cannot open");
            break;
        }
        image.resize(std::size_t(TIFFScanlineSize(tif)) * H);
        std::size_t at = 0;
        const tmsize_t stripSize = TIFFStripSize(tif);
        for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
            const tmsize_t n = TIFFReadEncodedStrip(tif, s, image.data() + at, stripSize);
            at += std::size_t(std::max<tmsize_t>(n, 0));
        }
        TIFFClose(tif);
        benchmark::DoNotOptimize(image.data());
    }
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_TiffFormatLoad_Libtiff)
    ->ArgNames({"bits"})
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
