/*
 * Loads, probes and saves Windows bitmaps by driving a BmpFileStruct built on the device for one
 * operation. The reading entry points check the signature, then read the headers, and only then
 * touch pixels, because size, depth and palette steer all that follows. Their work runs as a
 * lambda inside Guarded, with Report::Logged for the full load and the save and Report::Quiet for
 * the rest. The full load hands its profile back through an argument, while the thumbnail and
 * reduced loads attach it to the decoded plane. Save sets the header fields itself, writes the
 * headers, streams the rows and then writes the headers again with the final size.
 */
#include "document/fileformat/bmp/FileFormatBMP.h"

#include "document/fileformat/bmp/BmpFileStruct.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/PreviewReduction.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/RowStage.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/SimpleSaveOptions.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"
#include "kernel/IlvexApplication.h"
#include "kernel/SettingsFileCheck.h"
#include "kernel/SettingsStores.h"

#include <QIODevice>
#include <QImage>
#include <QSettings>
#include <QThread>

#include <cmath>
#include <stdexcept>

namespace Ilvex::Document::FileFormat {

namespace {

// These two sets are compared for equality with a mask already cut to the colour channels, so a
// plane with only some of red, green and blue matches neither.
constexpr std::uint32_t GrayBit = channelBit(ChannelId_Gray);
constexpr std::uint32_t RGBBits = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);

// Pixels per metre as the file stores them: truncated towards zero, and 0
// for what no unsigned field holds.
std::uint32_t PixelsPerMeter(double value)
{
    // The negated test also catches NaN, for which every comparison is false; a plain value < 0.0
    // would let it through to the cast.
    if (!(value >= 0.0))
        return 0;
    // The clamp comes before the cast because converting a double beyond the range of the unsigned
    // type is undefined. 300 dpi gives 300 * 39.375 = 11812.5, stored as 11812.
    return value >= 4294967295.0 ? 0xFFFFFFFFu : std::uint32_t(std::trunc(value));
}

// The setting "Units"/"ScreenResolution" (72 without it). Off the GUI
// thread the application's store is not touched: a store of its own reads
// the same file.
int ScreenResolution()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return 72;
    QVariant value;
    if (QThread::currentThread() == app->thread()) {
        value = app->settingsGroup(QStringLiteral("Units")).value(QStringLiteral("ScreenResolution"), 72);
    } else {
        // Only a file the check lets through: a FIFO in its place would
        // hold the save in Qt's open().
        const QString path = app->settings().fileName();
        if (SettingsFileMayBeRead(path)) {
            QSettings own(path, app->settings().format());
            TSettings<QSettings> store(&own);
            // The separate store needs the full path spelled out: with a settingsRoot of "A" the
            // group is "A/Units".
            const QString group =
                app->settingsRoot.isEmpty() ? QStringLiteral("Units") : app->settingsRoot + QStringLiteral("/Units");
            value = SettingsGroupRO(&store, group).value(QStringLiteral("ScreenResolution"), 72);
        }
    }
    // A file the check refuses leaves value empty, so toInt clears ok and the result is 72, as it
    // is for text that is no integer.
    bool ok = false;
    const int resolution = value.toInt(&ok);
    return ok ? resolution : 72;
}

// Uses header fields only, so ReadHeaders must have run, but no row need be decoded.
void WriteMetaData(const BmpFileStruct& file, MetaData& metaData)
{
    const MetaDataSection::ptr& standard = metaData.GetSectionForWrite("/STD");
    if (standard) {
        double x = 72.0, y = 72.0;
        int unit = 2;
        // Both densities must be set; if either is 0, both are replaced by 72 per inch (unit 2).
        // Otherwise they become pixels per centimetre (unit 3): 2835 per metre is stored as 28.35,
        // which Save multiplies by 100 again.
        if (file.xPixelsPerMeter > 0 && file.yPixelsPerMeter > 0) {
            x = file.xPixelsPerMeter / 100.0;
            y = file.yPixelsPerMeter / 100.0;
            unit = 3;
        }
        standard->SetValue("XResolution", x);
        standard->SetValue("YResolution", y);
        standard->SetValue("ResolutionUnit", unit);
        standard->SetValue("Width", file.Width());
        standard->SetValue("Height", file.Rows());
    }
    if (const MetaDataSection::ptr& hints = metaData.GetSectionForWrite("/TMP/FileHints"))
        hints->SetValue("FileFormat", QStringLiteral("BMP"));
}

// The flag is written when false too, so that a load overwrites a value left from before.
void MarkMissingProfile(MetaData& metaData, bool missing)
{
    if (const MetaDataSection::ptr& hints = metaData.GetSectionForWrite("/TMP/FileHints"))
        hints->SetValue("MissingProfile", missing);
}

// The profile of the plane's colour channels, default when the file has none
// the plane takes; with a device, a profile dropped is said.
void GiveProfile(BmpFileStruct& file, DataStorage::PixelPlane& plane, ProfileRef& profile, QIODevice* device)
{
    // The result is not needed: a failed read leaves either the profile as it came in or one
    // carrying its fault, and the next call settles both cases. The plane must already be decoded,
    // since its channels give the colour model.
    file.ReadProfile(profile);
    ReplaceVirtualProfile(profile, PlaneColorModel(plane), device);
    plane.setProfile(profile);
}

} // namespace

FileFormatBMP::FileFormatBMP() = default;
FileFormatBMP::~FileFormatBMP() = default;

bool FileFormatBMP::ReservedQuery()
{
    return false;
}

const char* FileFormatBMP::GetExtension()
{
    return "bmp";
}

const char* FileFormatBMP::GetFilter()
{
    //: A file dialog filter: the patterns in parentheses stay as they are.
    return QT_TRANSLATE_NOOP("FileFormat", "Windows Bitmap (*.bmp)");
}

// The bytes 'B', 'M' are the word 0x4D42 that WriteHeaders puts first in little-endian order.
// ReadHeaders seeks to 0 itself, so it does not depend on where this check leaves the device.
bool FileFormatBMP::CheckFile(QIODevice* device)
{
    return CheckSignature(device, "BM", 2);
}

std::uint32_t FileFormatBMP::GetCapabilities()
{
    return FormatCapability_Load | FormatCapability_Save | FormatCapability_Alpha;
}

// 2^31 - 1, the largest value of the signed 32-bit width and height fields.
std::uint32_t FileFormatBMP::GetMaxSize()
{
    return 2147483647u;
}

FormatId FileFormatBMP::GetFormatId()
{
    return FormatId_BMP;
}

int FileFormatBMP::GetSaveColorModel(int colorModel)
{
    return colorModel == ColorSpace_Gray ? ColorSpace_Gray : ColorSpace_RGB;
}

int FileFormatBMP::GetSaveSampleType(int)
{
    return DataStorage::ChannelType_UInt8;
}

// Grey is asked for without alpha. Any other set of colours asks for red, green, blue and alpha,
// even when the mask has no alpha.
std::uint32_t FileFormatBMP::GetSaveChannels(std::uint32_t channelMask)
{
    return (channelMask & ColorChannelsMask) == GrayBit ? GrayBit : RGBBits | channelBit(ChannelId_Alpha);
}

bool FileFormatBMP::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                              MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatBMP::LoadPlane", Report::Logged, [&] {
        if (!CheckFile(device))
            return false;
        BmpFileStruct file(device);
        file.ReadHeaders();
        // The profile can be read ahead of the pixels although its data lie elsewhere in the file,
        // because both row decoders seek to dataOffset on their own.
        file.ReadProfile(profile);
        // The colour model comes from the headers here, as the plane is not decoded yet. The
        // metadata below are filled before decoding too, so they are already changed if the rows
        // then fail.
        const bool missing = ReplaceVirtualProfile(profile, file.colorModel, device);
        if (metaData) {
            MetaData& data = *metaData.detach();
            WriteMetaData(file, data);
            MarkMissingProfile(data, missing);
        }
        if (thumbnail) {
            DataStorage::PixelPlane preview;
            // One pass over the rows yields the full plane and a preview reduced for a side of
            // 512. The thumbnail is made from that preview, which therefore needs the profile
            // first; the outcome of making it does not decide the load.
            file.ReadWithPreview(plane, preview, 512, progress);
            preview.setProfile(profile);
            DataStorage::planeThumbnail(*thumbnail, preview, 256);
        } else {
            file.ReadScaled(plane, 1, progress);
        }
        ExpandPlaneTiles(plane);
        return true;
    });
}

// Without a metadata object to fill, the device is not touched. No profile is read here, so the
// MissingProfile hint is not set.
bool FileFormatBMP::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData)
{
    if (!metaData)
        return false;
    return Guarded("FileFormatBMP::LoadMetaInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        BmpFileStruct file(device);
        file.ReadHeaders();
        WriteMetaData(file, *metaData.detach());
        return true;
    });
}

bool FileFormatBMP::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    return Guarded("FileFormatBMP::GetImageInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        BmpFileStruct file(device);
        file.ReadHeaders();
        info.width = int(file.Width());
        info.height = int(file.Rows());
        info.colorModel = file.colorModel;
        // Depths not listed leave bitsPerSample and channels as the caller had them and still
        // return true: whether the rows can be decoded is checked only when they are read.
        switch (file.bitCount) {
        case 1:
        case 4:
        case 8:
            // Palette images count as one channel of indices, even when the palette holds colours
            // and colorModel is RGB.
            info.bitsPerSample = file.bitCount;
            info.channels = 1;
            break;
        case 16:
            // A nominal split of 16 bits over four channels; the masks are not consulted, so 5-6-5
            // data are reported the same way.
            info.bitsPerSample = 4;
            info.channels = 4;
            break;
        case 24:
            info.bitsPerSample = 8;
            info.channels = 3;
            break;
        case 32:
            info.bitsPerSample = 8;
            info.channels = 4;
            break;
        default:
            break;
        }
        return true;
    });
}

std::vector<ISize> FileFormatBMP::GetThumbnailSizes(QIODevice* device)
{
    return Guarded("FileFormatBMP::GetThumbnailSizes", Report::Quiet, std::vector<ISize>(), [&] {
        if (!CheckFile(device))
            return std::vector<ISize>();
        BmpFileStruct file(device);
        file.ReadHeaders();
        return std::vector<ISize>{ISize(int(file.Width()), int(file.Rows()))};
    });
}

bool FileFormatBMP::LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatBMP::LoadThumbnail", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        BmpFileStruct file(device);
        file.ReadHeaders();
        DataStorage::PixelPlane plane;
        // Reducing while reading keeps the plane small: only the decimated rows and pixels are
        // stored, though every row up to the last one kept passes through the codec.
        file.ReadScaled(plane, ReductionFactor(file.Width(), file.Rows(), std::uint32_t(side)), progress);
        ProfileRef profile;
        // Follows the decode because the profile is matched to the plane's channels, and precedes
        // the thumbnail made from them. The null device means a dropped profile is not reported.
        GiveProfile(file, plane, profile, nullptr);
        return DataStorage::planeThumbnail(image, plane, side);
    });
}

bool FileFormatBMP::LoadReduced(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                                unsigned factor, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatBMP::LoadReduced", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        BmpFileStruct file(device);
        file.ReadHeaders();
        // A factor of 0 is taken as 1 by ReadScaled, which gives the full image.
        file.ReadScaled(plane, factor, progress);
        GiveProfile(file, plane, profile, device);
        ExpandPlaneTiles(plane);
        return true;
    });
}

SaveOptionsRef FileFormatBMP::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                std::uint32_t lost, const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsBMP(this, colorModel, sampleType, present, lost, group, false));
}

// Differs from CreateSaveOptions only in the last constructor argument, true instead of false.
SaveOptionsRef FileFormatBMP::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize&,
                                                        std::uint32_t present, std::uint32_t lost,
                                                        const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsBMP(this, colorModel, sampleType, present, lost, group, true));
}

// The device must allow seeking back, since the header is completed after the rows. The checks
// come before the first write, so a refused request leaves the device's contents alone.
bool FileFormatBMP::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatBMP::Save", Report::Logged, [&] {
        auto* request = dynamic_cast<FileSaveOptionsBMP*>(options.get());
        if (!request)
            throw std::invalid_argument("not a BMP save request");
        const DataStorage::PixelPlane& plane = request->plane;
        if (plane.width() <= 0 || plane.height() <= 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
        const std::uint32_t colors = plane.channelMask(ColorChannelsMask);
        const bool gray = colors == GrayBit;
        if (!gray && colors != RGBBits) {
            qCritical("FileFormatBMP::Save() : Unsupported color space\n");
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
        }
        const int bits = request->bitsPerPixel;
        // Only grey images are written with 8 bits, and only 8-bit rows are
        // run-length coded.
        if ((bits != 8 && bits != 24 && bits != 32) || (bits == 8 && !gray))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
        // A wish for compression at 24 or 32 bits is ignored, not refused.
        const bool compress = request->compress && bits == 8;

        BmpFileStruct file(request->device);
        file.Seek(0);
        // With 40 here WriteHeaders leaves out the mask, colour-space and profile groups, so the
        // headers take 14 + 40 = 54 bytes.
        file.headerSize = BmpFileStruct::InfoHeaderSize;
        file.width = plane.width();
        file.planes = 1;
        file.bitCount = std::uint16_t(bits);
        file.compression = compress ? 1 : 0;
        // The width must be set before this, because SetCompression passes it on to the run-length
        // codec.
        if (compress)
            file.SetCompression(1, 8);

        // The file's factor for inches is 39.375 pixels per metre per dpi.
        double x = ScreenResolution() * 39.375, y = x;
        const MetaDataSection::ptr& standard =
            request->metaData ? request->metaData->GetSection("/STD") : MetaDataSection::Null();
        // All three entries are needed; otherwise the screen resolution stands for both axes.
        if (standard && standard->HasValue("XResolution") && standard->HasValue("YResolution")
            && standard->HasValue("ResolutionUnit")) {
            // Unit 2 is the inch; every other value is treated as pixels per centimetre.
            const double factor = standard->GetValue("ResolutionUnit").toInt() == 2 ? 39.375 : 100.0;
            x = standard->GetValue("XResolution").toDouble() * factor;
            y = standard->GetValue("YResolution").toDouble() * factor;
        }
        file.xPixelsPerMeter = PixelsPerMeter(x);
        file.yPixelsPerMeter = PixelsPerMeter(y);

        const bool flipped = request->flipped;
        // A negative height marks rows stored from the top down, so its sign must agree with the
        // row order chosen in the loop below.
        file.height = flipped ? -plane.height() : plane.height();
        // The 1024 bytes are 256 palette entries of four bytes. The table is written under the
        // same gray condition, at 24 and 32 bits too; if the two conditions differed, readers
        // would look for the rows in the wrong place.
        file.dataOffset = gray ? 54 + 1024 : 54;
        file.WriteHeaders();
        if (gray) {
            std::uint8_t table[1024];
            // Entry i is i, i, i, 0. ReadInfoHeader recognises 256 such equal triples as grey, so
            // an 8-bit file loads back in the grey model.
            for (int i = 0; i < 256; ++i) {
                table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = std::uint8_t(i);
                table[4 * i + 3] = 0;
            }
            file.WriteBytes(table, sizeof(table));
        }

        using DataStorage::ChannelType_UInt8;
        DataStorage::PixelFormat format;
        std::int64_t rowBytes = 0;
        if (bits == 8) {
            format = DataStorage::PixelFormat({ChannelId_Gray}, ChannelType_UInt8);
            // Stored rows are rounded up to 32 bits: a width of 5 gives (5 + 3) / 4 * 4 = 8 bytes.
            rowBytes = (std::int64_t(plane.width()) + 3) / 4 * 4;
        } else if (bits == 24) {
            format = gray
                ? DataStorage::PixelFormat({ChannelId_Gray, ChannelId_Gray, ChannelId_Gray}, ChannelType_UInt8)
                : DataStorage::PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red}, ChannelType_UInt8);
            // The same rounding on three bytes a pixel: a width of 5 needs 15 bytes and takes 16.
            rowBytes = (3 * std::int64_t(plane.width()) + 3) / 4 * 4;
        } else {
            format = gray ? DataStorage::PixelFormat({ChannelId_Gray, ChannelId_Gray, ChannelId_Gray, ChannelId_Alpha},
                                                     ChannelType_UInt8)
                          : DataStorage::PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_Alpha},
                                                     ChannelType_UInt8);
            rowBytes = 4 * std::int64_t(plane.width());
        }
        // Run-length rows code the pixels only; their end-of-line escape
        // stands for the rest.
        const std::int32_t written = std::int32_t(compress ? plane.width() : rowBytes);
        // Starts as zeros so that the fill bytes after the last pixel have a defined value.
        std::vector<std::uint8_t> row(std::size_t(rowBytes), 0);
        RowStage stage(progress, plane.height());
        std::int64_t sum = 0;
        for (int k = 0; k < plane.height(); ++k) {
            // Maps file order to plane rows: with three rows, k = 0, 1, 2 takes y = 2, 1, 0 for
            // bottom-up files and y = k for flipped ones.
            const int y = flipped ? k : plane.height() - 1 - k;
            DataStorage::tGetData(plane, IRect(0, y, plane.width(), y + 1), row.data(), 0, format);
            // The encoded length is summed row by row because a run-length row's size depends on
            // its pixels.
            sum += file.EncodeBytes(row.data(), written);
            StepProgress(progress);
        }
        // Readers want the run-length data closed by its end-of-bitmap escape.
        if (compress) {
            file.WriteByte(0);
            file.WriteByte(1);
            // The two escape bytes bypass EncodeBytes, so they are added by hand.
            sum += 2;
        }
        // For a grey 8-bit image of 5 by 3 without compression this is 3 * 8 + 1078 = 1102.
        file.fileSize = std::uint32_t(sum + file.dataOffset);
        file.Seek(0);
        // Overwrites the first headers in place, now with fileSize filled in. headerSize must not
        // change between the two calls, or the palette or rows behind would be overwritten.
        file.WriteHeaders();
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
