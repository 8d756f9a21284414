// Fuzz target: whole OpenDocument-image packages, through a temporary file
// (the format reads packages by path). The package is checked, its picture
// member named, its image facts, metadata, thumbnail sizes and thumbnail
// read and the picture loaded; a loaded plane has the size the image facts
// gave.

#include "../FuzzInputFile.h"
#include "document/fileformat/odi/FileFormatODI.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"

#include <QFile>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString& path = FuzzSupport::InputFile("odi_package", ".odi");
    if (!FuzzSupport::WriteInputFile(path, data, size))
        return 0;
    (void)FileFormatODI::PictureMember(path);
    FileFormatODI format;
    QFile file(path);
    if (!format.CheckFile(&file))
        return 0;
    ImageInfo info;
    const bool known = format.GetImageInfo(&file, info);
    MetaData::ptr_t meta(new MetaData);
    (void)format.LoadMetaInfo(&file, meta);
    (void)format.GetThumbnailSizes(&file);
    QImage thumbnail;
    (void)format.LoadThumbnail(&file, thumbnail, 32, nullptr);
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t loadedMeta(new MetaData);
    if (format.LoadPlane(&file, plane, profile, loadedMeta, nullptr, nullptr)) {
        if (!known || plane.width() != info.width || plane.height() != info.height) {
            std::fprintf(stderr, "the plane differs from the image facts\n");
            std::abort();
        }
    }
    return 0;
}
