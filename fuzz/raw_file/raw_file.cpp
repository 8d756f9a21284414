// Fuzz target: camera RAW files through LibRaw. The input is the file: it is
// checked, its image info and thumbnail sizes read, its embedded thumbnail
// loaded at 64 pixels, and its sensor data read by the reader the load
// would choose. A thumbnail must fit the side asked for; a reader's plane
// must have the size it records.

#include "../FuzzQuiet.h"
#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/FileFormatLibRaw.h"
#include "document/fileformat/raw/LibRawCompat.h"
#include "document/fileformat/raw/RawSession.h"
#include "document/fileformat/raw/SensorReaders.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void ReadSensorData(const QByteArray& bytes)
{
    const LibRawPtr raw = MakeLibRaw();
    if (LibRawCompat::OpenBuffer(*raw, bytes) != LIBRAW_SUCCESS || raw->unpack() != LIBRAW_SUCCESS)
        return;
    CameraSensor sensor;
    FillCameraSensor(sensor, *raw);
    DataStorage::PixelPlane plane;
    if (SensorReaderFor(sensor)(sensor, plane, *raw) && (plane.width() != sensor.width || plane.height() != sensor.height))
        Fail("raw plane of another size than recorded");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    FileFormatLibRaw format;
    QBuffer device(&bytes);
    if (!format.CheckFile(&device))
        return 0;
    ImageInfo info;
    if (format.GetImageInfo(&device, info) && (info.width <= 0 || info.height <= 0))
        Fail("image info without a size");
    for (const ISize& s : format.GetThumbnailSizes(&device))
        if (s.width <= 0 || s.height <= 0)
            Fail("empty thumbnail size listed");
    QImage image;
    if (format.LoadThumbnail(&device, image, 64, nullptr) && !image.isNull()
        && (image.width() > 64 || image.height() > 64))
        Fail("thumbnail larger than asked for");
    ReadSensorData(bytes);
    return 0;
}
