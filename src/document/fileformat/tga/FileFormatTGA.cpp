/*
 * Reads and writes TGA images on behalf of the program's file format framework, leaving the
 * byte-level work to a TgaFileStruct built afresh on the device for each operation. Reading runs
 * in a fixed order: the header check, the header, for some calls the footer, then a decode, and
 * the colour profile is settled once the colour model is known. Saving goes the other way: the
 * plane and the options fill in the header fields, then header, pixels and footer are written in
 * sequence. The work runs inside Guarded, which is told whether to log or stay quiet.
 */
#include "document/fileformat/tga/FileFormatTGA.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/PreviewReduction.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/tga/TgaFileStruct.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <stdexcept>

namespace Ilvex::Document::FileFormat {

namespace {

// These masks are compared for equality, not tested for overlap: a plane with only red and green
// does not match RGBBits, and Save then treats it as Gray.
constexpr std::uint32_t GrayBit = channelBit(ChannelId_Gray);
constexpr std::uint32_t RGBBits = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t MaxSide = 65535;

} // namespace

FileFormatTGA::FileFormatTGA() = default;
FileFormatTGA::~FileFormatTGA() = default;

bool FileFormatTGA::ReservedQuery()
{
    return false;
}

const char* FileFormatTGA::GetExtension()
{
    return "tga";
}

const char* FileFormatTGA::GetFilter()
{
    //: A file dialog filter: the patterns in parentheses stay as they are.
    return QT_TRANSLATE_NOOP("FileFormat", "Truevision Graphics Adapter (*.tga)");
}

// The methods that read image data call this before they build a TgaFileStruct. TGA has no magic
// number at its start, so acceptance rests on whether the header fields make sense together.
bool FileFormatTGA::CheckFile(QIODevice* device)
{
    // Opens and rewinds the device; the header decides.
    if (!CheckSignature(device, "", 0))
        return false;
    std::uint8_t header[TgaFileStruct::HeaderSize];
    // Peeking leaves the position at the start, where ReadHeader expects the header. A file
    // shorter than a header gives a smaller count and is refused without looking at the partly
    // filled array.
    const qint64 got = device->peek(reinterpret_cast<char*>(header), sizeof(header));
    if (got == qint64(sizeof(header)) && TgaFileStruct::IsPlausibleHeader(header))
        return true;
    SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
    return false;
}

std::uint32_t FileFormatTGA::GetCapabilities()
{
    return FormatCapability_Load | FormatCapability_Save | FormatCapability_Alpha;
}

std::uint32_t FileFormatTGA::GetMaxSize()
{
    return 64535;
}

FormatId FileFormatTGA::GetFormatId()
{
    return FormatId_TGA;
}

int FileFormatTGA::GetSaveColorModel(int colorModel)
{
    return colorModel == ColorSpace_Gray ? ColorSpace_Gray : ColorSpace_RGB;
}

int FileFormatTGA::GetSaveSampleType(int)
{
    return DataStorage::ChannelType_UInt8;
}

// A mask whose colour part is Gray alone gives Gray without alpha. Any other mask, an empty one
// included, gives RGB with alpha.
std::uint32_t FileFormatTGA::GetSaveChannels(std::uint32_t channelMask)
{
    return (channelMask & ColorChannelsMask) == GrayBit ? GrayBit : RGBBits | channelBit(ChannelId_Alpha);
}

bool FileFormatTGA::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                              MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatTGA::LoadPlane", Report::Logged, [&] {
        if (!CheckFile(device))
            return false;
        TgaFileStruct file(device);
        file.ReadHeader();
        file.ReadFooter();
        // Needs the header's colour model, so it follows ReadHeader. The result is kept for the
        // MissingProfile hint below.
        const bool missing = ReplaceVirtualProfile(profile, file.colorModel);
        if (thumbnail) {
            DataStorage::PixelPlane preview;
            // One decode call fills both the full plane and the smaller preview, so a thumbnail
            // needs no second pass over the file. The preview must have its profile before
            // planeThumbnail turns it into an image.
            file.DecodeWithPreview(plane, preview, 512, progress);
            preview.setProfile(profile);
            DataStorage::planeThumbnail(*thumbnail, preview, 256);
        } else {
            file.DecodeReduced(plane, 1, progress);
        }
        // The hint is optional: with no metadata, or no section to write to, the load still
        // succeeds.
        if (metaData)
            if (const MetaDataSection::ptr& hints = metaData.detach()->GetSectionForWrite("/TMP/FileHints"))
                hints->SetValue("MissingProfile", missing);
        ExpandPlaneTiles(plane);
        return true;
    });
}

bool FileFormatTGA::LoadMetaInfo(QIODevice*, MetaData::ptr_t&)
{
    return false;
}

bool FileFormatTGA::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    return Guarded("FileFormatTGA::GetImageInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        TgaFileStruct file(device);
        file.ReadHeader();
        info.width = int(file.width);
        info.height = int(file.height);
        info.bitsPerSample = 8;
        info.channels = (file.pixelDepth + 7) / 8;
        info.colorModel = file.colorModel;
        return true;
    });
}

// Offers a single size, the full image's own, taken from the header without decoding pixels. A
// refused file gives an empty list.
std::vector<ISize> FileFormatTGA::GetThumbnailSizes(QIODevice* device)
{
    return Guarded("FileFormatTGA::GetThumbnailSizes", Report::Quiet, std::vector<ISize>(), [&] {
        if (!CheckFile(device))
            return std::vector<ISize>();
        TgaFileStruct file(device);
        file.ReadHeader();
        return std::vector<ISize>{ISize(int(file.width), int(file.height))};
    });
}

bool FileFormatTGA::LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatTGA::LoadThumbnail", Report::Quiet, [&] {
        ProfileRef profile;
        DataStorage::PixelPlane plane;
        if (!CheckFile(device))
            return false;
        TgaFileStruct file(device);
        file.ReadHeader();
        file.ReadFooter();
        // The reduction is chosen from the image size and the wanted side, so the full-size plane
        // is never built here; planeThumbnail then brings the result to the side asked for.
        file.DecodeReduced(plane, ReductionFactor(file.width, file.height, std::uint32_t(side)), progress);
        // The colour model comes from the decoded plane rather than the header, so this has to
        // stay after the decode.
        ReplaceVirtualProfile(profile, PlaneColorModel(plane));
        plane.setProfile(profile);
        return DataStorage::planeThumbnail(image, plane, side);
    });
}

bool FileFormatTGA::LoadReduced(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                                unsigned factor, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatTGA::LoadReduced", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        TgaFileStruct file(device);
        file.ReadHeader();
        file.DecodeReduced(plane, factor, progress);
        ReplaceVirtualProfile(profile, file.colorModel);
        plane.setProfile(profile);
        ExpandPlaneTiles(plane);
        return true;
    });
}

SaveOptionsRef FileFormatTGA::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                std::uint32_t lost, const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsTGA(this, colorModel, sampleType, present, lost, group, false));
}

// Differs from CreateSaveOptions only in the last argument, true here and false there.
SaveOptionsRef FileFormatTGA::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize&,
                                                        std::uint32_t present, std::uint32_t lost,
                                                        const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsTGA(this, colorModel, sampleType, present, lost, group, true));
}

bool FileFormatTGA::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatTGA::Save", Report::Logged, [&] {
        // The plane, the device and the settings all travel inside the options object. Null
        // options or those of another format give a null cast and end in the exception.
        auto* request = dynamic_cast<FileSaveOptionsTGA*>(options.get());
        if (!request)
            throw std::invalid_argument("not a TGA save request");
        const DataStorage::PixelPlane& plane = request->plane;
        // Tested before the size limit because the casts to unsigned there would turn a negative
        // size into a huge one.
        if (plane.width() <= 0 || plane.height() <= 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
        // The header holds 16-bit sizes.
        if (std::uint32_t(plane.width()) > MaxSide || std::uint32_t(plane.height()) > MaxSide)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));

        TgaFileStruct file(request->device);
        const DataStorage::DataPalette::ptr_t& table = plane.palette();
        // An empty palette counts as none, and the plane is then saved as direct colour or grey.
        const bool mapped = table && table->count >= 1;
        // A colour map of 24-bit entries holds no alpha.
        const bool alpha = !mapped && request->Keeps(FormatCapability_Alpha);
        file.colorModel = plane.channelMask(ColorChannelsMask) == RGBBits ? ColorSpace_RGB : ColorSpace_Gray;
        file.width = std::uint32_t(plane.width());
        file.height = std::uint32_t(plane.height());
        file.isCompressed = request->compress;
        // The low four bits hold the number of alpha bits per pixel, and 0x20 marks rows stored
        // from the top down. An image with alpha saved flipped therefore gets 8 | 0x20 = 0x28.
        file.imageDescriptor = alpha ? 8 : 0;
        if (request->flipped) {
            file.isTopDown = true;
            file.yOrigin = file.height;
            file.imageDescriptor |= 0x20;
        }
        // Run-length types are the plain ones plus 8: mapped 1 becomes 9, RGB 2 becomes 10 and
        // grey 3 becomes 11.
        const std::uint8_t rle = file.isCompressed ? 8 : 0;
        if (mapped) {
            // The count is capped at MaxEntries, and the same capped value goes into the header
            // and bounds the loop, so the stated length matches the entries supplied.
            const std::int64_t count = std::min<std::int64_t>(table->count, DataStorage::DataPalette::MaxEntries);
            file.imageType = 1 + rle;
            file.colorMapType = 1;
            file.colorMapLength = std::uint32_t(count);
            file.colorMapEntrySize = 24;
            file.pixelDepth = 8;
            // 0xAARRGGBB becomes red, green, blue, alpha in memory order.
            for (std::int64_t i = 0; i < count; ++i) {
                const std::uint32_t c = table->entries[i];
                // Swaps red and blue and leaves green and alpha in place: 0xFF102030 becomes
                // 0xFF302010, which a little-endian machine stores as 10 20 30 FF.
                file.palette.push_back((c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16 | (c & 0xFF000000u));
            }
            file.colorModel = ColorSpace_Gray; // the indices are the Gray channel
        } else if (file.colorModel == ColorSpace_RGB) {
            file.imageType = 2 + rle;
            // Alpha takes precedence over packing: the 16-bit form is used only when packed is set
            // and no alpha is kept.
            file.pixelDepth = alpha ? 32 : request->packed ? 16 : 24;
        } else {
            file.imageType = 3 + rle;
            file.pixelDepth = alpha ? 16 : 8;
        }
        // WriteHeader comes after every field has been set, and the pixels must follow in the
        // layout those fields announce.
        file.WriteHeader();
        file.WritePixels(plane, progress);
        // The TGA 2.0 footer, which readers look for in the last 26 bytes, so nothing may be
        // written after it. The two zero offsets say that there is no extension area and no
        // developer directory; the signature's 17 characters and its terminating zero make up the
        // 18 bytes.
        file.WriteDword(0);
        file.WriteDword(0);
        file.WriteBytes("TRUEVISION-XFILE.", 18);
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
