// Fuzz target: the TIFF direct readers of every depth. Structure-aware: the
// first 16 bytes choose the directory fields (depth, photometric, layout,
// sizes, extra samples, predictor, FillOrder, byte order, reduction 1 to 4,
// orientation, ColorMap length, how many offsets the list keeps); the rest
// is the file the strips or tiles are read from, their offsets laid end to
// end from its start. The fields then go through ReadScaled as a decoded
// directory would, and the plane must come back with the reduced size.

#include "../FuzzQuiet.h"
#include "../TiffFuzzFields.h"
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

using FuzzSupport::kTiffFieldBytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    if (size < kTiffFieldBytes)
        return 0;
    const bool bigEndian = data[0] & 1;

    QByteArray file(reinterpret_cast<const char*>(data + kTiffFieldBytes), int(size - kTiffFieldBytes));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer, bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    FuzzSupport::SetTiffFields(tiff, data);
    const std::uint32_t reduction = 1 + data[10] % 4;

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
