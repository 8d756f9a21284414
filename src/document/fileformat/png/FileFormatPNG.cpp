/*
 * Loads and saves PNG images by driving a PngFileStruct, which does the chunk and row work. The
 * loading and query methods check the signature, read the chunks and only then use the file's
 * fields; they differ in whether they go on to the profile, the metadata or the pixels. Saving
 * goes the other way: the options object supplies the plane and the choices, the fields of the
 * struct are filled in, and the parts are written in file order. The GetSave methods name the
 * colour model, sample type and channels that Save can handle. Work on the device runs inside
 * Guarded, logged for LoadPlane and Save and quiet for the rest.
 */
#include "document/fileformat/png/FileFormatPNG.h"

#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/SaveClock.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/png/PngFileStruct.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"
#include "document/layers/MetaData.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"
#include "kernel/SettingsFileCheck.h"

#include <QDateTime>
#include <QImage>
#include <QIODevice>
#include <QSettings>
#include <QThread>

#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr char kSignature[8] = {char(0x89), 'P', 'N', 'G', '\r', '\n', char(0x1A), '\n'};

// "/STD" and "/TMP/FileHints" of a loaded file, "/TMP/IFD0" with its date.
void FillMetaData(PngFileStruct& file, MetaData& metaData)
{
    if (MetaDataSection::ptr& std = metaData.GetSectionForWrite("/STD")) {
        std->SetValue("XResolution", file.xResolution);
        std->SetValue("YResolution", file.yResolution);
        std->SetValue("ResolutionUnit", int(file.resolutionUnit));
        std->SetValue("Width", uint(file.width));
        std->SetValue("Height", uint(file.height));
    }
    if (MetaDataSection::ptr& hints = metaData.GetSectionForWrite("/TMP/FileHints"))
        hints->SetValue("FileFormat", QStringLiteral("PNG"));
    // The date is set only when ReadTime succeeds, so a file without one gets no DateTime value.
    if (file.ReadTime())
        if (MetaDataSection::ptr& ifd0 = metaData.GetSectionForWrite("/TMP/IFD0"))
            ifd0->SetValue("DateTime", file.modified);
}

// The working profile's name comes from the registry object, the default one from the colour model
// alone. Without a registry the result is an empty reference, which callers have to expect.
ProfileRef RegistryProfile(int colorModel, bool working)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    if (!registry)
        return ProfileRef();
    return registry->GetProfile(working ? registry->WorkingProfileName(colorModel)
                                        : DataStorage::cManagerCMM_Profile::DefaultProfileName(colorModel));
}

} // namespace

FileFormatPNG::FileFormatPNG() = default;
FileFormatPNG::~FileFormatPNG() = default;

bool FileFormatPNG::ReservedQuery()
{
    return false;
}

const char* FileFormatPNG::GetExtension()
{
    return "png";
}

const char* FileFormatPNG::GetFilter()
{
    //: A file dialog filter: the patterns in parentheses stay as they are.
    return QT_TRANSLATE_NOOP("FileFormat", "Portable Network Graphics (*.png)");
}

bool FileFormatPNG::CheckFile(QIODevice* device)
{
    return CheckSignature(device, kSignature, 8);
}

std::uint32_t FileFormatPNG::GetCapabilities()
{
    return FormatCapability_Load | FormatCapability_Save | FormatCapability_Alpha | FormatCapability_Profile;
}

FormatId FileFormatPNG::GetFormatId()
{
    return FormatId_PNG;
}

int FileFormatPNG::GetSaveColorModel(int colorModel)
{
    // Whatever is not gray is saved as RGB, in step with GetSaveChannels.
    return colorModel == ColorSpace_Gray ? ColorSpace_Gray : ColorSpace_RGB;
}

int FileFormatPNG::GetSaveSampleType(int sampleType)
{
    // 16-bit samples stay as they are; every other type is brought to 8 bits.
    return sampleType == DataStorage::ChannelType_UInt16 ? DataStorage::ChannelType_UInt16
                                                         : DataStorage::ChannelType_UInt8;
}

std::uint32_t FileFormatPNG::GetSaveChannels(std::uint32_t channelMask)
{
    // The mask removes bit 0x2000 before the comparison, so gray counts as gray with or without
    // it: 0x2002 and 0x0002 both give 0x2002. The result has that bit in either case. Another
    // colour set such as 0x01E0 gives 0x201C.
    return (channelMask & 0x1FFEu) == (1u << ChannelId_Gray) ? 0x2002u : 0x201Cu;
}

bool FileFormatPNG::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                              MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatPNG::LoadPlane", Report::Logged, [&] {
        if (!CheckFile(device))
            return false;
        PngFileStruct file(device);
        // The chunks have to be read first, because the profile, the colour model and the decoding
        // below depend on them.
        file.ReadChunks();
        file.ReadProfile(profile);
        // The answer is kept for the metadata below, where it ends up as the MissingProfile hint.
        const bool missing = ReplaceVirtualProfile(profile, file.colorModel, device);
        // When a thumbnail is wanted, one decoding pass fills both the plane and a small preview,
        // so the file is not decoded twice. The preview needs its profile before it is turned into
        // the thumbnail.
        if (thumbnail) {
            DataStorage::PixelPlane preview;
            file.DecodeWithPreview(plane, preview, 512, progress);
            preview.setProfile(profile);
            DataStorage::planeThumbnail(*thumbnail, preview, 256);
        } else {
            file.DecodeReduced(plane, 1, progress);
        }
        // Metadata is optional here, and a null pointer merely skips this part; LoadMetaInfo,
        // which has nothing else to deliver, returns false for it.
        if (metaData) {
            MetaData* data = metaData.detach();
            FillMetaData(file, *data);
            if (MetaDataSection::ptr& hints = data->GetSectionForWrite("/TMP/FileHints"))
                hints->SetValue("MissingProfile", missing);
        }
        ExpandPlaneTiles(plane);
        return true;
    });
}

bool FileFormatPNG::LoadReduced(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                                unsigned factor, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatPNG::LoadReduced", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        PngFileStruct file(device);
        file.ReadChunks();
        file.ReadProfile(profile);
        ReplaceVirtualProfile(profile, file.colorModel, device);
        // Takes the same path as LoadPlane, but with the caller's factor, and with no thumbnail or
        // metadata.
        file.DecodeReduced(plane, factor, progress);
        ExpandPlaneTiles(plane);
        return true;
    });
}

bool FileFormatPNG::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData)
{
    if (!metaData)
        return false;
    return Guarded("FileFormatPNG::LoadMetaInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        PngFileStruct file(device);
        file.ReadChunks();
        // Stops after the chunks: no profile is read and no pixel is decoded.
        FillMetaData(file, *metaData.detach());
        return true;
    });
}

bool FileFormatPNG::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    return Guarded("FileFormatPNG::GetImageInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        PngFileStruct file(device);
        file.ReadChunks();
        info.width = int(file.width);
        info.height = int(file.height);
        info.bitsPerSample = file.bitDepth;
        info.channels = file.samplesPerPixel;
        info.colorModel = file.colorModel;
        return true;
    });
}

std::vector<ISize> FileFormatPNG::GetThumbnailSizes(QIODevice* device)
{
    return Guarded("FileFormatPNG::GetThumbnailSizes", Report::Quiet, std::vector<ISize>(), [&] {
        if (!CheckFile(device))
            return std::vector<ISize>();
        PngFileStruct file(device);
        file.ReadChunks();
        // The only size on offer is that of the full image. The list is empty when the signature
        // does not match.
        return std::vector<ISize>{ISize(int(file.width), int(file.height))};
    });
}

bool FileFormatPNG::LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatPNG::LoadThumbnail", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        PngFileStruct file(device);
        file.ReadChunks();
        ProfileRef profile;
        file.ReadProfile(profile);
        // A side of 0 or less is raised to 1, since the cast would turn a negative one into a huge
        // target.
        const unsigned factor = PngFileStruct::ReductionFactor(file.width, file.height, unsigned(std::max(side, 1)));
        DataStorage::PixelPlane plane;
        file.DecodeReduced(plane, factor, progress);
        // The colour model is taken from the decoded plane, so this has to come after
        // DecodeReduced, and before the thumbnail is made from the plane with its profile.
        ReplaceVirtualProfile(profile, plane.hasChannel(ChannelId_Gray) ? ColorSpace_Gray : ColorSpace_RGB);
        plane.setProfile(profile);
        return DataStorage::planeThumbnail(image, plane, side);
    });
}

SaveOptionsRef FileFormatPNG::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                std::uint32_t lost, const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsPNG(this, colorModel, sampleType, present, lost, group, false));
}

SaveOptionsRef FileFormatPNG::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize&,
                                                        std::uint32_t present, std::uint32_t lost,
                                                        const QString& group)
{
    // Differs from CreateSaveOptions only in the last argument; the image size is ignored in both.
    return SaveOptionsRef(new FileSaveOptionsPNG(this, colorModel, sampleType, present, lost, group, true));
}

int FileFormatPNG::ScreenResolution()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return 72;
    const SettingsGroupRW units = app->settingsGroup(QStringLiteral("Units"));
    // Stays an invalid QVariant if the settings file may not be read. The conversion at the end
    // then fails and 72 is returned, as it is for a value that is not a number.
    QVariant value;
    if (QThread::currentThread() == app->thread()) {
        value = units.value(QStringLiteral("ScreenResolution"), 72);
    } else {
        // The application's store belongs to its thread; a save thread reads
        // the same file through a settings object of its own.
        // Only a file the check lets through: a FIFO in its place would
        // hold the save in Qt's open().
        const QString path = app->settings().fileName();
        if (SettingsFileMayBeRead(path)) {
            const QSettings own(path, app->settings().format());
            value = own.value(units.key(QStringLiteral("ScreenResolution")), 72);
        }
    }
    bool ok = false;
    const int dpi = value.toInt(&ok);
    return ok ? dpi : 72;
}

void FileFormatPNG::ResolutionPerMetre(const MetaData* metaData, int fallbackDpi, std::uint32_t& x, std::uint32_t& y)
{
    // An inch is 0.0254 m, so the fallback of 72 dpi becomes 2834.6 and is rounded to 2835 pixels
    // per metre.
    double rx = fallbackDpi / 0.0254;
    double ry = rx;
    // The local name std does not hide the namespace in std::round below, because a name in front
    // of :: is looked up among namespaces and types only.
    const MetaDataSection* std = metaData ? metaData->GetSection("/STD").get() : nullptr;
    // All three values must be present, otherwise the fallback is kept for both directions.
    if (std && std->HasValue("XResolution") && std->HasValue("YResolution") && std->HasValue("ResolutionUnit")) {
        rx = std->GetValue("XResolution").toDouble();
        ry = std->GetValue("YResolution").toDouble();
        // Unit 2 means per inch, and any other value is taken as per centimetre. So 300 with unit
        // 2 and 118.11 with another unit both end up as 11811.
        if (std->GetValue("ResolutionUnit").toInt() == 2) {
            rx /= 0.0254;
            ry /= 0.0254;
        } else {
            rx *= 100.0;
            ry *= 100.0;
        }
    }
    // Pixels per metre are unsigned; what does not fit is clamped.
    auto perMetre = [](double value) {
        // Values outside the range give 0, and so does NaN, because it fails both comparisons.
        const double rounded = std::round(value);
        return rounded >= 0.0 && rounded <= 4294967295.0 ? std::uint32_t(rounded) : 0u;
    };
    x = perMetre(rx);
    y = perMetre(ry);
}

bool FileFormatPNG::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatPNG::Save", Report::Logged, [&] {
        // Options made for another format fail the cast, and the save ends before the device is
        // used.
        auto* request = dynamic_cast<FileSaveOptionsPNG*>(options.get());
        if (!request)
            return false;
        const DataStorage::PixelPlane& plane = request->plane;
        const bool keepAlpha = request->Keeps(FormatCapability_Alpha);
        const bool keepProfile = request->Keeps(FormatCapability_Profile);
        // The plane must already have the colours named by GetSaveChannels. Nothing is converted
        // here, and any other set returns false before the header is written.
        const std::uint32_t colours = plane.channelMask(0x1FFE);
        PngFileStruct file(request->device);
        if (colours == (1u << ChannelId_Gray)) {
            file.colorModel = ColorSpace_Gray;
            // Colour type and sample count describe the same layout and must change together;
            // alpha adds 4 to the type and one sample, so RGB goes from 2 and 3 to 6 and 4.
            file.colorType = keepAlpha ? 4 : 0;
            file.samplesPerPixel = keepAlpha ? 2 : 1;
        } else if (colours == 0x1Cu) {
            file.colorModel = ColorSpace_RGB;
            file.colorType = keepAlpha ? 6 : 2;
            file.samplesPerPixel = keepAlpha ? 4 : 3;
        } else {
            return false;
        }
        file.width = std::uint32_t(plane.width());
        file.height = std::uint32_t(plane.height());
        file.bitDepth = request->bitDepth == 16 ? 16 : 8;
        file.interlaceMethod = request->interlaced ? 1 : 0;
        file.WriteHeader();
        // WriteTime depends on this field, so it is set first.
        file.modified = SaveClockNow();
        file.WriteTime();
        file.WriteSoftware();
        if (request->writeResolution) {
            std::uint32_t x = 0, y = 0;
            ResolutionPerMetre(request->metaData.get(), ScreenResolution(), x, y);
            file.WriteResolution(x, y);
        }
        // The plane's own profile comes first, if it is to be kept, then the working profile, then
        // the default one for the colour model. With keepProfile off the search starts at the
        // working profile, so the file can still carry one.
        ProfileRef profile = keepProfile ? plane.profile() : ProfileRef();
        if (!profile)
            profile = RegistryProfile(file.colorModel, true);
        if (!profile)
            profile = RegistryProfile(file.colorModel, false);
        file.WriteProfile(profile);
        // zlib knows the levels 0 to 9, so a stored setting outside them is pulled to the nearest
        // end.
        const int level = std::clamp(request->compressionLevel, 0, 9);
        // Resolution and profile are already out at this point, as PNG requires them ahead of the
        // image data. The row writer has to match the bit depth announced in the header.
        if (file.bitDepth == 16)
            file.WriteRows16(plane, keepAlpha, level, progress);
        else
            file.WriteRows8(plane, keepAlpha, level, progress);
        file.WriteEnd();
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
