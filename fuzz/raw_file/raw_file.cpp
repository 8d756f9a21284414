// Fuzz target: camera RAW files through LibRaw. The input is the file: it is
// checked, its image info and thumbnail sizes read, its embedded thumbnail
// loaded at 64 pixels, its sensor data read by the reader the load would
// choose, its metadata loaded, and (for sensors up to 4 M samples) the whole
// development run. A thumbnail must fit the side asked for; a reader's plane
// must have the size it records; a developed plane must be 16-bit RGBA with
// opaque alpha and a preview of at most 256 pixels.

#include "../FuzzQuiet.h"
#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/FileFormatLibRaw.h"
#include "document/fileformat/raw/LibRawCompat.h"
#include "document/fileformat/raw/RawSession.h"
#include "document/fileformat/raw/SensorReaders.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/MetaData.h"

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

// Whether the sensor is small enough to develop within the memory limit
// (the float planes of the development take 16 bytes per pixel, twice).
bool ReadSensorData(const QByteArray& bytes)
{
    const LibRawPtr raw = MakeLibRaw();
    if (LibRawCompat::OpenBuffer(*raw, bytes) != LIBRAW_SUCCESS || raw->unpack() != LIBRAW_SUCCESS)
        return false;
    const auto& sizes = raw->imgdata.rawdata.sizes;
    const bool small = std::uint64_t(sizes.raw_width) * sizes.raw_height <= (std::uint64_t(1) << 22);
    CameraSensor sensor;
    FillCameraSensor(sensor, *raw);
    DataStorage::PixelPlane plane;
    if (SensorReaderFor(sensor)(sensor, plane, *raw) && (plane.width() != sensor.width || plane.height() != sensor.height))
        Fail("raw plane of another size than recorded");
    return small;
}

void Develop(FileFormatLibRaw& format, QBuffer& device, bool keepRawData)
{
    format.SetOptionWord(keepRawData ? 1 : 4);
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    Document::MetaData::ptr_t metaData(new Document::MetaData());
    QImage thumbnail;
    if (!format.LoadPlane(&device, plane, profile, metaData, &thumbnail, nullptr))
        return;
    if (plane.channelMask() != 0x201C || plane.commonType() != DataStorage::ChannelType_UInt16)
        Fail("developed plane is not 16-bit RGBA");
    std::uint16_t alpha = 0;
    if (!plane.channel(ChannelId_Alpha)->isUniform(&alpha) || alpha != 65535)
        Fail("developed plane is not opaque");
    if (thumbnail.width() > 256 || thumbnail.height() > 256)
        Fail("preview larger than 256 pixels");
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
    const bool small = ReadSensorData(bytes);
    Document::MetaData::ptr_t metaData(new Document::MetaData());
    format.LoadMetaInfo(&device, metaData);
    if (small)
        Develop(format, device, size % 2 == 1);
    return 0;
}
