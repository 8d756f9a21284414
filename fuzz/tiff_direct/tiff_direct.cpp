// Fuzz target: the TIFF direct readers of every depth. Structure-aware: the
// first 16 bytes choose the directory fields (depth, photometric, layout,
// sizes, extra samples, predictor, FillOrder, byte order, reduction 1 to 4,
// orientation, ColorMap length, how many offsets the list keeps); the rest
// is the file the strips or tiles are read from, their offsets laid end to
// end from its start. The fields then go through ReadScaled as a decoded
// directory would, and the plane must come back with the reduced size.

#include "../FuzzQuiet.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

constexpr std::size_t kHeader = 16;

std::uint16_t Word(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    if (size < kHeader)
        return 0;
    static const std::uint32_t depths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 24, 32, 64};
    static const std::uint32_t photometrics[] = {0, 1, 2, 3, 5, 8};
    const std::uint8_t flags = data[0];
    const bool bigEndian = flags & 1;

    QByteArray file(reinterpret_cast<const char*>(data + kHeader), int(size - kHeader));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer, bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    tiff.tiled = flags & 2;
    tiff.planarConfig = flags & 4 ? 2 : 1;
    if (flags & 8)
        tiff.extraSamples = {2};
    tiff.predictor = flags & 16 ? 2 : 1;
    tiff.fillOrder = flags & 32 ? 2 : 1;
    tiff.sampleFormat = flags & 64 ? 3 : 1;
    tiff.bitsPerSample = depths[data[1] % 19];
    tiff.photometric = photometrics[data[2] % 6];
    tiff.samplesPerPixel = 1 + data[3] % 6;
    tiff.imageWidth = 1 + Word(data + 4) % 300;
    tiff.imageLength = 1 + Word(data + 6) % 300;
    tiff.rowsPerStrip = data[8] % 40;
    tiff.tileWidth = 16u * (1 + data[9] % 4);
    tiff.tileLength = 16u * (1 + (data[9] >> 2) % 4);
    tiff.tileDepth = 1 + (data[9] >> 4) % 2;
    const std::uint32_t reduction = 1 + data[10] % 4;
    tiff.orientation = 1 + data[11] % 8;
    for (std::uint32_t i = 0, n = Word(data + 12) % 600; i < n; ++i)
        tiff.colorMap.push_back({std::uint16_t(i * 97), std::uint16_t(i * 31), std::uint16_t(i * 7)});

    // Offsets end to end from the start of the data, as many as every pass
    // opens, less up to three when asked.
    const std::uint32_t rows = tiff.rowsPerStrip ? tiff.rowsPerStrip : tiff.imageLength;
    const std::int64_t chunk = tiff.tiled ? tiff.RawTileBytes() : tiff.RawRowBytes() * rows;
    const std::int64_t perPlane = tiff.tiled ? tiff.TilesAcross() * tiff.TilesDown()
                                             : (std::int64_t(tiff.imageLength) + rows - 1) / rows;
    std::int64_t blocks = perPlane * (tiff.planarConfig == 2 ? tiff.samplesPerPixel : 1);
    if (data[14] & 0x80)
        blocks -= data[14] % 4;
    const std::uint32_t shift = data[15];
    for (std::int64_t i = 0; i < blocks && i < 100000; ++i)
        tiff.blockOffsets.push_back(std::uint32_t(i * chunk + shift));

    DataStorage::PixelPlane plane;
    try {
        tiff.ReadScaled(plane, reduction, nullptr);
    } catch (const FileFormatError&) {
        return 0;
    }
    const std::uint32_t w = (tiff.imageWidth + reduction - 1) / reduction;
    const std::uint32_t h = (tiff.imageLength + reduction - 1) / reduction;
    const bool turned = tiff.orientation >= 5;
    if (std::uint32_t(plane.width()) != (turned ? h : w) || std::uint32_t(plane.height()) != (turned ? w : h)) {
        std::fprintf(stderr, "plane %dx%d, expected %ux%u\n", plane.width(), plane.height(), w, h);
        std::abort();
    }
    return 0;
}
