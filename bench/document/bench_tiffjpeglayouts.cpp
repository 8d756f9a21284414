// The reader's whole pixel read of JPEG TIFF files in the layouts beside
// bench_tiffjpeg.cpp's 4:2:0 strips, each written by libtiff from
// samples/coffee.png at 4000 x 3000, quality 75, on one thread:
//   layout 0: YCbCr 4:2:2 strips of 16 rows
//   layout 1: YCbCr 4:4:4 strips of 16 rows
//   layout 2: grey strips of 16 rows
//   layout 3: YCbCr 4:2:0 tiles of 256 x 256
//   layout 4: RGB (no colour conversion) strips of 16 rows

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/plane/PixelPlane.h"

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
#include <stdexcept>
#include <vector>

using namespace Ilvex::Document::FileFormat;

namespace {

constexpr std::uint32_t W = 4000;
constexpr std::uint32_t H = 3000;

struct Layout {
    std::uint16_t photometric;
    std::uint16_t h, v; // chroma subsampling
    std::uint32_t tile; // 0: strips of 16 rows
};

constexpr Layout Layouts[] = {
    {PHOTOMETRIC_YCBCR, 2, 1, 0}, {PHOTOMETRIC_YCBCR, 1, 1, 0},  {PHOTOMETRIC_MINISBLACK, 1, 1, 0},
    {PHOTOMETRIC_YCBCR, 2, 2, 256}, {PHOTOMETRIC_RGB, 1, 1, 0},
};

QByteArray WriteFile(const Layout& layout)
{
    QImage sample(QStringLiteral(ILVEX_SOURCE_DIR "/samples/coffee.png"));
    if (sample.isNull())
        throw std::runtime_error("samples/coffee.png is missing");
    const bool grey = layout.photometric == PHOTOMETRIC_MINISBLACK;
    sample = sample.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const std::uint32_t spp = grey ? 1 : 3;
    QTemporaryDir dir;
    const QString path = dir.path() + "/jpeg.tif";
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), "wl");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(spp));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, std::uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, std::uint16_t(COMPRESSION_JPEG));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.photometric);
    if (layout.photometric == PHOTOMETRIC_YCBCR) {
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, layout.h, layout.v);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 75);
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        return sample.constScanLine(int(y % std::uint32_t(sample.height()))) +
               spp * (x % std::uint32_t(sample.width()));
    };
    if (layout.tile) {
        const std::uint32_t t = layout.tile;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, t);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, t);
        std::vector<std::uint8_t> tile(std::size_t(t) * t * spp);
        for (std::uint32_t y0 = 0; y0 < H; y0 += t)
            for (std::uint32_t x0 = 0; x0 < W; x0 += t) {
                for (std::uint32_t j = 0; j < t; ++j)
                    for (std::uint32_t i = 0; i < t; ++i)
                        std::memcpy(tile.data() + (std::size_t(j) * t + i) * spp,
                                    pixel(std::min(x0 + i, W - 1), std::min(y0 + j, H - 1)), spp);
                TIFFWriteTile(tif, tile.data(), x0, y0, 0, 0);
            }
    } else {
        constexpr std::uint32_t Rows = 16;
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, Rows);
        std::vector<std::uint8_t> strip(std::size_t(W) * spp * Rows);
        for (std::uint32_t y0 = 0, s = 0; y0 < H; y0 += Rows, ++s) {
            const std::uint32_t n = std::min(Rows, H - y0);
            for (std::uint32_t j = 0; j < n; ++j)
                for (std::uint32_t x = 0; x < W; ++x)
                    std::memcpy(strip.data() + (std::size_t(j) * W + x) * spp, pixel(x, y0 + j), spp);
            TIFFWriteEncodedStrip(tif, s, strip.data(), tmsize_t(std::size_t(W) * spp * n));
        }
    }
    TIFFClose(tif);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_TiffJpegLayoutRead_OursOneThread(benchmark::State& state)
{
    BenchSupport::OneThread one;
    const QByteArray file = WriteFile(Layouts[state.range(0)]);
    for (auto _ : state) {
        QBuffer buffer(const_cast<QByteArray*>(&file));
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        if (!tiff.ReadDirectories(MakeContainerNode()))
            throw std::runtime_error("directory not decoded");
        Ilvex::DataStorage::PixelPlane plane;
        tiff.ReadScaled(plane, 1, nullptr);
        benchmark::DoNotOptimize(plane.width());
    }
    BenchSupport::setThreads(state, 1);
    state.SetItemsProcessed(state.iterations() * std::int64_t(W) * H);
}

} // namespace

BENCHMARK(BM_TiffJpegLayoutRead_OursOneThread)
    ->DenseRange(0, 4)
    ->ArgNames({"layout"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
