/*
 * Recognises, reads and writes a zip package around one picture and leaves the pixel work to
 * FileFormatPNG. The reading methods first run CheckFile, then open the package again by path as a
 * ZipArchive, find the picture's name with FindImageHref and hand that member to a new PNG format
 * as its device. Save goes the other way: it empties the QFile, starts a zip on it and lets the
 * PNG format write into a NewFileInZip. The class adds no fields of its own, so a reading call
 * looks the picture up afresh. The bodies that load or save run as lambdas inside Guarded.
 */
#include "document/fileformat/odi/FileFormatODI.h"

#include "document/fileformat/odi/OdiPackage.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/png/FileFormatPNG.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <unzip.h>
#include <zip.h>

#include <cstring>
#include <exception>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr char kMimeType[] = "application/vnd.oasis.opendocument.image";
constexpr int kMimeTypeLength = 40;
// Ties the length to the literal: 40 characters plus the terminating NUL make 41 bytes. CheckFile
// compares and Save writes exactly this many bytes, so a changed literal has to stop the build
// until the length follows.
static_assert(sizeof kMimeType == kMimeTypeLength + 1);

// The nesting repeats OdiImagePath element by element, prefixes included, because FindImageHrefIn
// compares names as written. The href must equal the member name that Save gives the picture, or a
// saved package could not be read back.
constexpr char kContent[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content office:version=\"1.2\"\n"
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"\n"
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"\n"
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
    "\t<office:body>\n"
    "\t\t<office:image>\n"
    "\t\t\t<draw:frame>\n"
    "\t\t\t\t<draw:image xlink:href=\"Background.png\"/>\n"
    "\t\t\t</draw:frame>\n"
    "\t\t</office:image>\n"
    "\t</office:body>\n"
    "</office:document-content>\n";
// Leaves out the terminating NUL, which must not end up in the XML member.
constexpr int kContentLength = int(sizeof kContent - 1);

// The context "FileFormat" is the one GetFilter marks its text with, so both kinds of text share
// one translation context.
QString Translated(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

// One member written in full; false when it cannot be opened or refuses
// the bytes.
bool WriteMember(zipFile zip, const char* name, int compress, const char* data, int length)
{
    NewFileInZip member(zip, name, compress);
    if (!member.open(QIODevice::WriteOnly))
        return false;
    // A short count is a failure too, not just -1.
    const bool written = member.write(data, length) == length;
    member.close();
    return written;
}

} // namespace

FileFormatODI::FileFormatODI() = default;
FileFormatODI::~FileFormatODI() = default;

bool FileFormatODI::ReservedQuery()
{
    return false;
}

const char* FileFormatODI::GetExtension()
{
    return "odi";
}

// Returns the untranslated source text: the macro merely marks it for extraction, and translating
// is left to the caller.
const char* FileFormatODI::GetFilter()
{
    //: A file dialog filter: the patterns in parentheses stay as they are.
    return QT_TRANSLATE_NOOP("FileFormat", "Open Document Image (*.odi)");
}

// Gate for the reading methods. It needs the device to be a QFile because minizip opens the
// package by file name, with a handle of its own that is closed again before returning. A null
// device fails without error text, while a device of another kind, a file that is no zip and a
// wrong "mimetype" set "Bad File Format".
bool FileFormatODI::CheckFile(QIODevice* device)
{
    if (!device)
        return false;
    auto* file = qobject_cast<QFile*>(device);
    if (!file) {
        SetErrorText(Translated("Bad File Format"));
        return false;
    }
    if (!OpenForReading(device))
        return false;
    unzFile zip = unzOpen(QFile::encodeName(file->fileName()).constData());
    if (!zip) {
        SetErrorText(Translated("Bad File Format"));
        return false;
    }
    char head[kMimeTypeLength] = {};
    // The && order matters: minizip opens whichever member was located last, so opening makes
    // sense only after a successful lookup.
    bool read = unzLocateFile(zip, "mimetype", 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK;
    if (read) {
        // A member shorter than 40 bytes gives a smaller count and fails here. A longer one passes
        // if its first 40 bytes match, so trailing bytes such as a line break do no harm.
        read = unzReadCurrentFile(zip, head, kMimeTypeLength) == kMimeTypeLength;
        // Runs after a short read as well, since the member was opened in either case.
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    if (!read || std::memcmp(head, kMimeType, kMimeTypeLength) != 0) {
        SetErrorText(Translated("Bad File Format"));
        return false;
    }
    return true;
}

std::uint32_t FileFormatODI::GetCapabilities()
{
    return FormatCapability_Load | FormatCapability_Save | FormatCapability_Alpha | FormatCapability_Profile;
}

FormatId FileFormatODI::GetFormatId()
{
    return FormatId_ODI;
}

// Gray stays gray and any other model becomes RGB.
int FileFormatODI::GetSaveColorModel(int colorModel)
{
    return colorModel == ColorSpace_Gray ? ColorSpace_Gray : ColorSpace_RGB;
}

// 16-bit unsigned samples are kept; any other type is saved as 8-bit unsigned.
int FileFormatODI::GetSaveSampleType(int sampleType)
{
    return sampleType == DataStorage::ChannelType_UInt16 ? sampleType : DataStorage::ChannelType_UInt8;
}

std::uint32_t FileFormatODI::GetSaveChannels(std::uint32_t channelMask)
{
    // The test looks at bits 1 to 12 alone. A mask of 0x2002 gives 0x2 and stays 0x2002; 0x1c
    // gives 0x201c, and so does 0x1e, where 0x2 is not the sole bit. Bit 0x2000 is in the result
    // whether or not it was in the argument.
    return (channelMask & 0x1ffe) == 0x2 ? 0x2002 : 0x201c;
}

// The reading slots: the picture member, handed to a fresh PNG format.
// Without a usable reference in "content.xml" the slot fails without text.
#define ILVEX_ODI_WITH_PICTURE(device, body)                                                                 \
    do {                                                                                                     \
        ZipArchive archive(QFile::encodeName(qobject_cast<QFile*>(device)->fileName()));                     \
        const std::shared_ptr<FileInZip> member = archive.OpenFile(FindImageHref(archive));                  \
        if (!member)                                                                                         \
            return false;                                                                                    \
        /* A partial load of the picture names the package. */                                              \
        member->setObjectName(qobject_cast<QFile*>(device)->fileName());                                     \
        FileFormatPNG png;                                                                                   \
        const bool result = (body);                                                                          \
        member->close();                                                                                     \
        return result;                                                                                       \
    } while (false)

bool FileFormatODI::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                              MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress)
{
    if (!CheckFile(device))
        return false;
    // The macro's return statements leave this lambda, not LoadPlane itself, and so hand their
    // value to Guarded. The archive is declared before the member, so if the PNG format throws,
    // the member is destroyed and closed while the archive's handle is still valid.
    return Guarded("FileFormatODI::LoadPlane", Report::Logged, [&] {
        ILVEX_ODI_WITH_PICTURE(device,
                               png.LoadPlane(member.get(), plane, profile, metaData, thumbnail, progress));
    });
}

bool FileFormatODI::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData)
{
    // CheckFile runs first, so a bad package sets its error text even when metaData is null.
    if (!CheckFile(device) || !metaData)
        return false;
    return Guarded("FileFormatODI::LoadMetaInfo", Report::Quiet,
                   [&] { ILVEX_ODI_WITH_PICTURE(device, png.LoadMetaInfo(member.get(), metaData)); });
}

bool FileFormatODI::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    if (!CheckFile(device))
        return false;
    return Guarded("FileFormatODI::GetImageInfo", Report::Quiet,
                   [&] { ILVEX_ODI_WITH_PICTURE(device, png.GetImageInfo(member.get(), info)); });
}

std::vector<ISize> FileFormatODI::GetThumbnailSizes(QIODevice* device)
{
    if (!CheckFile(device))
        return {};
    std::vector<ISize> sizes;
    const bool found = Guarded("FileFormatODI::GetThumbnailSizes", Report::Quiet, [&] {
        // The comma expression stores the sizes and then yields true, because the macro needs a
        // bool. An empty list from the PNG format therefore still counts as found.
        ILVEX_ODI_WITH_PICTURE(device, (sizes = png.GetThumbnailSizes(member.get()), true));
    });
    return found ? sizes : std::vector<ISize>{};
}

bool FileFormatODI::LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress)
{
    if (!CheckFile(device))
        return false;
    return Guarded("FileFormatODI::LoadThumbnail", Report::Quiet,
                   [&] { ILVEX_ODI_WITH_PICTURE(device, png.LoadThumbnail(member.get(), image, side, progress)); });
}

#undef ILVEX_ODI_WITH_PICTURE

// The size is ignored. The last argument, false here and true in CreateSaveOptionsWithPage, is the
// one difference between the two.
SaveOptionsRef FileFormatODI::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                std::uint32_t lost, const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsPNG(this, colorModel, sampleType, present, lost, group, false));
}

SaveOptionsRef FileFormatODI::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize&,
                                                        std::uint32_t present, std::uint32_t lost,
                                                        const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsPNG(this, colorModel, sampleType, present, lost, group, true));
}

// Builds a second, PNG request from the caller's, then writes "content.xml", the picture and
// "mimetype" in turn, stopping at the first failure. The file is left untouched until the PNG
// request is ready. After that the old contents are gone, and a failed save does not bring them
// back.
bool FileFormatODI::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    if (!options)
        return false;
    auto* file = qobject_cast<QFile*>(options->device);
    if (!file)
        return false;
    return Guarded("FileFormatODI::Save", Report::Logged, [&] {
        const bool alpha = options->Keeps(FormatCapability_Alpha);
        const std::uint32_t channels = options->plane.channelMask(alpha ? 0x3fffe : 0x1ffe);
        int colorSpace = 0;
        // Only masks that match a group exactly get a number: 0x201c is reduced to 0x1c and gives
        // 2, while a mixture such as 0x1e matches no case and stays 0.
        switch (channels & 0x1ffe) {
        case 0x2:
            colorSpace = 1;
            break;
        case 0x1c:
            colorSpace = 2;
            break;
        case 0x1e0:
            colorSpace = 3;
            break;
        case 0xe00:
            colorSpace = 4;
            break;
        case 0x1000:
            colorSpace = 5;
            break;
        default:
            break;
        }
        FileFormatPNG png;
        SaveOptionsRef picture =
            png.CreateSaveOptions(colorSpace, options->plane.channelType(ChannelId(0)),
                                  ISize{options->plane.width(), options->plane.height()}, options->presentFeatures,
                                  options->lostFeatures, QString());
        // The PNG request shares nothing with the caller's unless it is copied here: plane,
        // metadata and, when both are PNG requests, the three PNG settings.
        picture->plane = options->plane;
        picture->metaData = options->metaData;
        if (const auto* own = dynamic_cast<const FileSaveOptionsPNG*>(options.get())) {
            if (auto* target = dynamic_cast<FileSaveOptionsPNG*>(picture.get())) {
                target->compressionLevel = own->compressionLevel;
                target->interlaced = own->interlaced;
                target->writeResolution = own->writeResolution;
            }
        }
        // Through the device, emptied first as a new package: a write the
        // system refuses (a full disk) is then the device's to report, with
        // its cause.
        file->resize(0);
        auto zip = static_cast<zipFile>(CreateZipOnDevice(file));
        if (!zip)
            return false;
        bool ok = false;
        // The zip handle is a plain pointer with no owner, so an exception has to be caught to
        // close it. By then unwinding has already destroyed the picture member, which finishes
        // itself on the still open archive.
        try {
            ok = WriteMember(zip, "content.xml", 1, kContent, kContentLength);
            if (ok) {
                // Stored rather than deflated, as PNG data is already compressed.
                NewFileInZip member(zip, "Background.png", 0);
                ok = member.open(QIODevice::WriteOnly);
                if (ok) {
                    picture->device = &member;
                    ok = png.Save(picture, progress);
                    // The request outlives the member, which ends with this block, so the pointer
                    // must not stay behind.
                    picture->device = nullptr;
                    member.close();
                }
            }
            if (ok)
                ok = WriteMember(zip, "mimetype", 1, kMimeType, kMimeTypeLength);
        } catch (...) {
            zipClose(zip, "");
            throw;
        }
        // Closing writes the zip's central directory, so a package whose members all went well can
        // still fail here. It is closed after a failed member too, and then ok carries the failure
        // out.
        if (zipClose(zip, "") != ZIP_OK) {
            SetErrorText(QStringLiteral("File saving error"));
            return false;
        }
        return ok;
    });
}

// Does not look at "mimetype", so any zip with a fitting "content.xml" gets an answer. ZipArchive
// reports a package it cannot open by throwing, which becomes the empty name here.
QByteArray FileFormatODI::PictureMember(const QString& path)
{
    try {
        ZipArchive archive(QFile::encodeName(path));
        return FindImageHref(archive);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace Ilvex::Document::FileFormat
