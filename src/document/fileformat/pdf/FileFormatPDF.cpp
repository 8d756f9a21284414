#include "document/fileformat/pdf/FileFormatPDF.h"

#include "document/fileformat/options/FlaggedSaveOptions.h"
#include "document/fileformat/pdf/PdfWriter.h"
#include "document/fileformat/png/FileFormatPNG.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"

#include <QCoreApplication>
#include <QIODevice>

#include <cstring>

namespace Ilvex::Document::FileFormat {

FileFormatPDF::FileFormatPDF() = default;
FileFormatPDF::~FileFormatPDF() = default;

bool FileFormatPDF::ReservedQuery()
{
    return false;
}

const char* FileFormatPDF::GetExtension()
{
    return "pdf";
}

const char* FileFormatPDF::GetFilter()
{
    //: A file dialog filter: the patterns in parentheses stay as they are.
    return QT_TRANSLATE_NOOP("FileFormat", "Portable Document Format (*.pdf)");
}

bool FileFormatPDF::CheckFile(QIODevice* device)
{
    if (!device)
        return false;
    if ((!device->isOpen() || !device->isReadable()) && (device->isOpen() || !device->open(QIODevice::ReadOnly))) {
        SetErrorText(QCoreApplication::translate("FileFormat", "Can not open file"));
        return false;
    }
    char head[5] = {};
    if (!device->seek(0) || device->read(head, 5) != 5 || std::memcmp(head, "%PDF-", 5) != 0) {
        SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
        return false;
    }
    device->seek(0);
    return true;
}

std::uint32_t FileFormatPDF::GetCapabilities()
{
    return FormatCapability_Save;
}

FormatId FileFormatPDF::GetFormatId()
{
    return FormatId_PDF;
}

int FileFormatPDF::GetSaveColorModel(int colorModel)
{
    return colorModel == ColorSpace_Gray || colorModel == ColorSpace_CMYK ? colorModel : ColorSpace_RGB;
}

int FileFormatPDF::GetSaveSampleType(int sampleType)
{
    return sampleType == DataStorage::ChannelType_UInt16 ? sampleType : DataStorage::ChannelType_UInt8;
}

std::uint32_t FileFormatPDF::GetSaveChannels(std::uint32_t channelMask)
{
    const std::uint32_t color = channelMask & 0x1ffe;
    if (color == 0x2)
        return 0x2002;
    if (color == 0x1e0)
        return 0x1e0;
    return 0x201c;
}

bool FileFormatPDF::LoadPlane(QIODevice* device, DataStorage::PixelPlane&, ProfileRef&, MetaData::ptr_t&, QImage*,
                              DataStorage::BaseProgressData*)
{
    if (CheckFile(device))
        SetErrorText(QStringLiteral("Unsupported loading"));
    return false;
}

bool FileFormatPDF::LoadMetaInfo(QIODevice*, MetaData::ptr_t&)
{
    return false;
}

bool FileFormatPDF::GetImageInfo(QIODevice*, ImageInfo&)
{
    return false;
}

std::vector<ISize> FileFormatPDF::GetThumbnailSizes(QIODevice*)
{
    return {};
}

bool FileFormatPDF::LoadThumbnail(QIODevice*, QImage&, int, DataStorage::BaseProgressData*)
{
    return false;
}

SaveOptionsRef FileFormatPDF::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                std::uint32_t lost, const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsPDF(this, colorModel, sampleType, present, lost, group, false));
}

SaveOptionsRef FileFormatPDF::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize&,
                                                        std::uint32_t present, std::uint32_t lost,
                                                        const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsPDF(this, colorModel, sampleType, present, lost, group, true));
}

double FileFormatPDF::SaveResolution(const MetaData* metaData)
{
    double resolution = FileFormatPNG::ScreenResolution();
    if (metaData && metaData->HasSection("/STD")) {
        const MetaDataSection::ptr& section = metaData->GetSection("/STD");
        if (section && section->HasValue("XResolution") && section->HasValue("ResolutionUnit")) {
            resolution = section->GetValue("XResolution").toDouble();
            if (section->GetValue("ResolutionUnit").toInt() == 3)
                resolution *= 2.54;
        }
    }
    return resolution;
}

bool FileFormatPDF::Save(SaveOptionsRef& options, DataStorage::BaseProgressData*)
{
    return Guarded("FileFormatPDF::Save", Report::Critical, [&] {
        if (!options || !options->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        const double resolution = SaveResolution(options->metaData.get());
        PDF::Writer writer(options->device);
        writer.SetInfo(options->metaData.get());
        writer.BeginPage(ISize{options->plane.width(), options->plane.height()});
        writer.SetUserUnit(resolution);
        writer.AddImage(options->plane, IPoint{0, 0});
        writer.EndPage();
        writer.Finish();
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
