#include "document/fileformat/raw/FileFormatLibRaw.h"

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/raw/LibRawCompat.h"
#include "document/fileformat/raw/RawSession.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/raw/RawThumbnail.h"

#include "datastorage/channel/ChannelTypes.h"
#include "datastorage/jobs/Progress.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>
#include <QMutexLocker>

#include <memory>

namespace Ilvex::Document::FileFormat {

namespace {

struct MemImageRelease {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// Logs "<operation>: rawProcessor-><call>: <LibRaw's text>" for a failed
// call and answers whether it succeeded.
bool Succeeded(int result, const char* operation, const char* call)
{
    if (result == LIBRAW_SUCCESS)
        return true;
    qCCritical(FileFormatLog(), "%s: rawProcessor->%s: %s", operation, call, libraw_strerror(result));
    return false;
}

} // namespace

FileFormatLibRaw::FileFormatLibRaw() = default;
FileFormatLibRaw::~FileFormatLibRaw() = default;

bool FileFormatLibRaw::ReservedQuery()
{
    return false;
}

const char* FileFormatLibRaw::GetExtension()
{
    return "raw";
}

const char* FileFormatLibRaw::GetFilter()
{
    return "RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos "
           "*.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)";
}

bool FileFormatLibRaw::CheckFile(QIODevice* device)
{
    return Guarded("FileFormatLibRaw::CheckFile", Report::Quiet, [&] {
        if (!device)
            return false;
        if ((!device->isOpen() || !device->isReadable())
            && (device->isOpen() || !device->open(QIODevice::ReadOnly))) {
            SetErrorText(QCoreApplication::translate("FileFormat", "Can not open file"));
            return false;
        }
        if (device->isSequential()) {
            SetErrorText(QCoreApplication::translate("FileFormat", "File is sequential!"));
            return false;
        }
        const QByteArray data = ReadWholeDevice(device);
        if (!data.isEmpty()) {
            const LibRawPtr raw = MakeLibRaw();
            if (LibRawCompat::OpenBuffer(*raw, data) == LIBRAW_SUCCESS) {
                device->seek(0);
                return true;
            }
        }
        SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
        return false;
    });
}

std::uint32_t FileFormatLibRaw::GetCapabilities()
{
    return FormatCapability_Load | FormatCapability_Exif;
}

FormatId FileFormatLibRaw::GetFormatId()
{
    return FormatId_RAW;
}

bool FileFormatLibRaw::LoadPlane(QIODevice* device, DataStorage::PixelPlane&, ProfileRef&, MetaData::ptr_t&,
                                 QImage*, DataStorage::BaseProgressData*)
{
    return Guarded("FileFormatLibRaw::LoadPlane", Report::Critical, [&] {
        if (!CheckFile(device))
            return false;
        // The development pipeline is not part of this build yet.
        qCCritical(FileFormatLog(), "LoadPlane: development not available");
        return false;
    });
}

bool FileFormatLibRaw::LoadMetaInfo(QIODevice* device, MetaData::ptr_t&)
{
    return Guarded("FileFormatLibRaw::LoadMetaInfo", Report::Critical, [&] {
        if (!CheckFile(device))
            return false;
        qCCritical(FileFormatLog(), "LoadMetaInfo: metadata not available");
        return false;
    });
}

bool FileFormatLibRaw::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    return Guarded("FileFormatLibRaw::GetImageInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        const QByteArray data = ReadWholeDevice(device);
        if (data.isEmpty()) {
            qCCritical(FileFormatLog(), "GetImageInfo: Bad buffer size");
            return false;
        }
        const LibRawPtr raw = MakeLibRaw();
        if (!Succeeded(LibRawCompat::OpenBuffer(*raw, data), "GetImageInfo", "open_buffer")
            || !Succeeded(raw->unpack(), "GetImageInfo", "unpack")
            || !Succeeded(raw->dcraw_process(), "GetImageInfo", "dcraw_process"))
            return false;
        int errorCode = 0;
        const std::unique_ptr<libraw_processed_image_t, MemImageRelease> image(raw->dcraw_make_mem_image(&errorCode));
        if (!image) {
            qCCritical(FileFormatLog(), "GetImageInfo: rawProcessor->dcraw_make_mem_image: %s",
                       libraw_strerror(errorCode));
            return false;
        }
        if (image->type != LIBRAW_IMAGE_BITMAP) {
            qCCritical(FileFormatLog(), "GetImageInfo: type != LIBRAW_IMAGE_BITMAP");
            return false;
        }
        info.width = image->width;
        info.height = image->height;
        info.bitsPerSample = image->bits == 8 ? 8 : 16;
        info.channels = 0;
        info.colorModel = image->colors == 1 ? ColorSpace_Gray : ColorSpace_RGB;
        return true;
    });
}

std::vector<ISize> FileFormatLibRaw::GetThumbnailSizes(QIODevice* device)
{
    return Guarded<std::vector<ISize>>("FileFormatLibRaw::GetThumbnailSizes", Report::Quiet, {}, [&] {
        std::vector<ISize> sizes;
        if (!CheckFile(device))
            return sizes;
        const QByteArray data = ReadWholeDevice(device);
        if (data.isEmpty()) {
            qCCritical(FileFormatLog(), "GetThumbnailSizes: Bad buffer size");
            return sizes;
        }
        const LibRawPtr raw = MakeLibRaw();
        if (!Succeeded(LibRawCompat::OpenBuffer(*raw, data), "GetThumbnailSizes", "open_buffer")
            || !Succeeded(raw->unpack(), "GetThumbnailSizes", "unpack"))
            return sizes;
        for (const LibRawCompat::ThumbnailSize& size : LibRawCompat::ThumbnailSizes(*raw))
            sizes.emplace_back(size.width, size.height);
        return sizes;
    });
}

bool FileFormatLibRaw::LoadThumbnail(QIODevice* device, QImage& image, int side,
                                     DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatLibRaw::LoadThumbnail", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        DataStorage::ProgressStage stage(dynamic_cast<DataStorage::ProgressData*>(progress));
        if (progress) {
            const QMutexLocker lock(&progress->mutex);
            progress->total = 5;
            progress->done = 0;
        }
        const QByteArray data = ReadWholeDevice(device);
        if (data.isEmpty()) {
            qCCritical(FileFormatLog(), "LoadThumbnail: Bad buffer size");
            return false;
        }
        StepProgress(progress);
        const LibRawPtr raw = MakeLibRaw();
        if (!Succeeded(LibRawCompat::OpenBuffer(*raw, data), "LoadThumbnail", "open_buffer"))
            return false;
        StepProgress(progress);
        if (!Succeeded(raw->unpack(), "LoadThumbnail", "unpack"))
            return false;
        StepProgress(progress);
        if (!Succeeded(raw->dcraw_process(), "LoadThumbnail", "dcraw_process"))
            return false;
        StepProgress(progress);
        image = ReadEmbeddedThumbnail(*raw, side, 0);
        StepProgress(progress);
        return true;
    });
}

SaveOptionsRef FileFormatLibRaw::CreateSaveOptions(int, int, const ISize&, std::uint32_t, std::uint32_t,
                                                   const QString&)
{
    return {};
}

SaveOptionsRef FileFormatLibRaw::CreateSaveOptionsWithPage(int, int, const ISize&, std::uint32_t, std::uint32_t,
                                                           const QString&)
{
    return {};
}

bool FileFormatLibRaw::Save(SaveOptionsRef&, DataStorage::BaseProgressData*)
{
    return false;
}

} // namespace Ilvex::Document::FileFormat
