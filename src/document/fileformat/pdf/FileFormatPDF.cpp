/*
 * Saves an image plane as a PDF file and turns down loading: each load or query for image data
 * returns false or an empty result, at most after a look at the header. Three mapping methods turn
 * the color model, sample type and channel mask a caller has into ones this format takes, with a
 * fallback for the rest. Save then drives one PDF::Writer from document information through page
 * and image to the end of the file, with the resolution worked out by SaveResolutions. The class
 * adds no data members; what a save needs travels in the options object.
 */
#include "document/fileformat/pdf/FileFormatPDF.h"

#include "document/fileformat/options/FlaggedSaveOptions.h"
#include "document/fileformat/pdf/PdfWriter.h"
#include "document/fileformat/png/FileFormatPNG.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"

#include <QCoreApplication>
#include <QIODevice>

#include <cmath>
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
    if (!OpenForReading(device))
        return false;
    char head[5] = {};
    // The byte count is tested before the comparison, so a file shorter than five bytes is
    // rejected as a bad format.
    if (!device->seek(0) || device->read(head, 5) != 5 || std::memcmp(head, "%PDF-", 5) != 0) {
        SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
        return false;
    }
    // Rewinds so that the next reader starts at the header again; a rejected device is not
    // rewound.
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
    // Only bits 1 to 12 take part in the choice, and the match is exact: 0x2002 masks to 0x2 and
    // maps to itself, while 0x6 has one bit too many and falls through to 0x201c.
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
    // The result is false either way; the check only decides the message, since CheckFile has set
    // its own text for a file that is not a PDF.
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
    // The final flag is the one difference from CreateSaveOptionsWithPage; the image size is
    // ignored in both.
    return SaveOptionsRef(new FileSaveOptionsPDF(this, colorModel, sampleType, present, lost, group, false));
}

SaveOptionsRef FileFormatPDF::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize&,
                                                        std::uint32_t present, std::uint32_t lost,
                                                        const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsPDF(this, colorModel, sampleType, present, lost, group, true));
}

void FileFormatPDF::SaveResolutions(const MetaData* metaData, double& x, double& y)
{
    // Set first, so that both outputs hold a value on the early return below.
    x = y = FileFormatPNG::ScreenResolution();
    const MetaDataSection* section =
        metaData && metaData->HasSection("/STD") ? metaData->GetSection("/STD").get() : nullptr;
    if (!section || !section->HasValue("XResolution") || !section->HasValue("ResolutionUnit"))
        return;
    const double across = section->GetValue("XResolution").toDouble();
    const double down = section->HasValue("YResolution") ? section->GetValue("YResolution").toDouble() : across;
    const int unit = section->GetValue("ResolutionUnit").toInt();
    if (unit == 2 || unit == 3) {
        // Unit 3 counts per centimetre: 100 becomes 254 per inch. Unit 2 is per inch already.
        const double scale = unit == 3 ? 2.54 : 1.0;
        x = across * scale;
        y = down > 0.0 ? down * scale : x;
        return;
    }
    // Without a unit of length the page would be as many inches as the
    // resolution is small (a resolution of 1 makes a pixel one inch): the
    // values tell the pixels' shape only.
    x = y = 72.0;
    // Without two positive, finite values there is no ratio to form and the pixels stay square.
    // XResolution 1 with YResolution 2 gives 72 across and 144 down.
    if (across > 0.0 && down > 0.0 && std::isfinite(across) && std::isfinite(down))
        y = 72.0 * down / across;
}

double FileFormatPDF::SaveResolution(const MetaData* metaData)
{
    double x = 0.0, y = 0.0;
    SaveResolutions(metaData, x, y);
    return x;
}

bool FileFormatPDF::Save(SaveOptionsRef& options, DataStorage::BaseProgressData*)
{
    return Guarded("FileFormatPDF::Save", Report::Logged, [&] {
        // Both pointers are tested before anything below dereferences them.
        if (!options || !options->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        double x = 0.0, y = 0.0;
        SaveResolutions(options->metaData.get(), x, y);
        PDF::Writer writer(options->device);
        writer.SetInfo(options->metaData.get());
        writer.BeginPage(ISize{options->plane.width(), options->plane.height()});
        writer.SetResolution(x, y);
        writer.AddImage(options->plane, IPoint{0, 0});
        writer.EndPage();
        writer.Finish();
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
