#pragma once

// What the JPEG TIFF benchmarks share: the file libtiff writes from
// samples/coffee.png in a given layout, and the timing of the reader's whole
// pixel read of such a file into a plane.

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/plane/PixelPlane.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace TiffJpegBench {

struct Layout {
    std::uint16_t photometric;
    std::uint16_t h, v; // chroma subsampling
    std::uint32_t tile; // 0: strips of 16 rows
};

// A w x h JPEG TIFF at quality 75, 8 bits per sample, contiguous: the
// sample repeated over the whole, grey for PHOTOMETRIC_MINISBLACK, else
// RGB (libtiff converts it for PHOTOMETRIC_YCBCR).
inline QByteArray writeFile(const Layout& layout, std::uint32_t w, std::uint32_t h)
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
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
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
        for (std::uint32_t y0 = 0; y0 < h; y0 += t)
            for (std::uint32_t x0 = 0; x0 < w; x0 += t) {
                for (std::uint32_t j = 0; j < t; ++j)
                    for (std::uint32_t i = 0; i < t; ++i)
                        std::memcpy(tile.data() + (std::size_t(j) * t + i) * spp,
                                    pixel(std::min(x0 + i, w - 1), std::min(y0 + j, h - 1)), spp);
                TIFFWriteTile(tif, tile.data(), x0, y0, 0, 0);
            }
    } else {
        constexpr std::uint32_t Rows = 16;
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, Rows);
        std::vector<std::uint8_t> strip(std::size_t(w) * spp * Rows);
        for (std::uint32_t y0 = 0, s = 0; y0 < h; y0 += Rows, ++s) {
            const std::uint32_t n = std::min(Rows, h - y0);
            for (std::uint32_t j = 0; j < n; ++j)
                for (std::uint32_t x = 0; x < w; ++x)
                    std::memcpy(strip.data() + (std::size_t(j) * w + x) * spp, pixel(x, y0 + j), spp);
            TIFFWriteEncodedStrip(tif, s, strip.data(), tmsize_t(std::size_t(w) * spp * n));
        }
    }
    TIFFClose(tif);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Times the reader's whole pixel read of file (directory, codec, plane
// stores) at full scale, on the calling thread's settings, counting the
// image's pixels as items.
inline void timeRead(benchmark::State& state, const QByteArray& file, std::int64_t pixels)
{
    using namespace Ilvex::Document::FileFormat;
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
    state.SetItemsProcessed(state.iterations() * pixels);
}

} // namespace TiffJpegBench
