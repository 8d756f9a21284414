/*
 * Loads, previews, inspects and saves JPEG images, with a fresh JpegFileStruct doing the libjpeg
 * work in each call. The loading and inspecting methods first run CheckFile, which leaves the
 * device at its start, and then read the header again themselves inside Guarded. The usual path is
 * header, ReadMarkers, ReadImage and FindProfile, with steps left out where no pixels or no
 * profile are wanted. Save runs the other way, through settings, StartCompress, markers, rows and
 * FinishCompress, an order that libjpeg insists on.
 */
#include "document/fileformat/jpeg/FileFormatJpeg.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/jpeg/JpegFileStruct.h"
#include "document/fileformat/jpeg/JpegSourceMgr.h"
#include "document/fileformat/metadata/TagsFileStruct.h"
#include "document/fileformat/options/SimpleSaveOptions.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>
#include <QImage>
#include <QMutexLocker>

namespace Ilvex::Document::FileFormat {

namespace {

// The start of libjpeg's message for data without a start-of-image marker. CheckFile, GetImageInfo
// and GetThumbnailSizes look for it in the error text and put a general translated message in its
// place.
const char* const NotJpeg = "Not a JPEG file";

QString Translated(const char* text) { return QCoreApplication::translate("FileFormat", text); }

// The largest reduction that keeps the longer side at least 512.
unsigned PreviewReduction(const DataStorage::PixelPlane& plane)
{
    // A longer side of 6000 gives 8 and a preview side of 750; 3000 gives 4, 1500 gives 2, and
    // anything below 1024 is decoded in full.
    const int side = std::max(plane.width(), plane.height());
    return side >= 4096 ? 8 : side >= 2048 ? 4 : side >= 1024 ? 2 : 1;
}

// The reduction of the thumbnail rule for a requested size.
unsigned ThumbnailReduction(std::uint32_t w, std::uint32_t h, int size)
{
    // Tries the strongest reduction first and takes it when either side still reaches the size.
    // For 1000 x 800 and size 256, 1/8 gives 125 x 100 and 1/4 gives 250 x 200, both too small, so
    // 1/2 with 500 x 400 is used.
    const std::int64_t n = size;
    for (unsigned d : {8u, 4u, 2u})
        if (std::int64_t(w / d) >= n || std::int64_t(h / d) >= n)
            return d;
    return 1;
}

// The EXIF profile, else the chunks, then the built-in or default profile
// of the colour model; true when the file carried none the image takes.
// With a device, a profile dropped is said.
bool FindProfile(JpegFileStruct& jpeg, const ContainerNodePtr& tree, ProfileRef& profile, QIODevice* device)
{
    // The markers are asked only when the EXIF data gave no profile, so a profile from EXIF wins
    // over the ICC chunks. The colour model comes from the decoder, so the header has to be read
    // before this is called.
    if (!ProfileFromExif(tree, profile))
        jpeg.ProfileFromMarkers(profile);
    return ReplaceVirtualProfile(profile, jpeg.OutputColorModel(), device);
}

MetaDataSection::ptr_t Section(const MetaData::ptr_t& metaData, const char* path)
{
    return metaData ? metaData->GetSection(path) : MetaDataSection::ptr_t();
}

} // namespace

// Reads the header alone, without segment savers. A stream that holds only tables makes the
// library return 2 instead of 1 and is refused as a bad file.
bool FileFormatJpeg::CheckFile(QIODevice* device)
{
    if (!OpenForReading(device))
        return false;
    const bool ok = Guarded("FileFormatJpeg::CheckFile", Report::Quiet, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeaderWith(0, false) == 1)
            return true;
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
    });
    if (!ok && ErrorText().contains(QLatin1String(NotJpeg)))
        SetErrorText(Translated("Bad File Format"));
    // The probe has moved the device, up to its end when the file is mapped, so it goes back to
    // the start on failure as well as on success.
    device->seek(0);
    return ok;
}

std::uint32_t FileFormatJpeg::GetCapabilities()
{
    return FormatCapability_Load | FormatCapability_Save | FormatCapability_Profile | FormatCapability_Exif;
}

int FileFormatJpeg::GetSaveColorModel(int colorModel)
{
    return colorModel == ColorSpace_Gray || colorModel == ColorSpace_CMYK ? colorModel : int(ColorSpace_RGB);
}

int FileFormatJpeg::GetSaveSampleType(int) { return DataStorage::ChannelType_UInt8; }

std::uint32_t FileFormatJpeg::GetSaveChannels(std::uint32_t channelMask)
{
    // The mask drops bit 0 and everything above bit 12. What is left has to be exactly one of
    // three sets of one, three or four channels: 0x1D becomes 0x1C and is kept, while 0x6 matches
    // none and also ends as 0x1C.
    const std::uint32_t colour = channelMask & 0x1FFE;
    return colour == 0x2 || colour == 0x1C || colour == 0x1E0 ? colour : 0x1Cu;
}

bool FileFormatJpeg::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                               MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress)
{
    if (!CheckFile(device))
        return false;
    return Guarded("FileFormatJpeg::LoadPlane", Report::Logged, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeaderWith(JpegSaveAll, true) != 1)
            return false;
        const ContainerNodePtr tree = MakeContainerNode();
        jpeg.InitResolution();
        jpeg.ReadMarkers(tree);
        jpeg.ReadImage(plane, 1, true, jpeg.orientation, progress);
        const bool missing = FindProfile(jpeg, tree, profile, device);
        if (metaData) {
            const ContainerNodePtr hints = GetOrAddContainer(GetOrAddContainer(tree, "TMP"), "FileHints");
            PutChildData(hints, MakeDataNode("FileFormat", QStringLiteral("JPEG")));
            jpeg.WriteStdSection(tree);
            TreeToMetaData(metaData, tree);
            // This value goes straight into metaData, after TreeToMetaData has run, and not
            // through the tree as FileFormat does.
            metaData->GetSectionForWrite("/TMP/FileHints")->SetValue("MissingProfile", missing);
        }
        if (thumbnail) {
            DataStorage::PixelPlane preview;
            if (jpeg.LoadExifThumbnail(tree, preview, 256, nullptr)) {
                DataStorage::planeThumbnail(*thumbnail, preview, 256);
            } else {
                // Reading the header again starts over at the beginning.
                if (jpeg.ReadHeaderWith(JpegSaveIcc, true) != 1)
                    return false;
                // No progress is passed, since the main decode has already counted its rows. The
                // profile found for the full image is reused, so ReadMarkers is not run again.
                jpeg.ReadImage(preview, PreviewReduction(plane), false, jpeg.orientation, nullptr);
                preview.setProfile(profile);
                DataStorage::planeThumbnail(*thumbnail, preview, 256);
            }
            ExpandPlaneTiles(plane);
        }
        return true;
    });
}

bool FileFormatJpeg::LoadReduced(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                                 unsigned reduction)
{
    if (!CheckFile(device))
        return false;
    return Guarded("FileFormatJpeg::LoadReduced", Report::Quiet, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeaderWith(JpegSaveAll, true) != 1)
            return false;
        const ContainerNodePtr tree = MakeContainerNode();
        jpeg.ReadMarkers(tree);
        // Any number is brought down to a scale from the list: 5 becomes 4, 3 becomes 2, 0 becomes
        // 1 and 100 becomes 8.
        const unsigned d = reduction >= 8 ? 8 : reduction >= 4 ? 4 : reduction >= 2 ? 2 : 1;
        jpeg.ReadImage(plane, d, false, jpeg.orientation, nullptr);
        FindProfile(jpeg, tree, profile, device);
        plane.setProfile(profile);
        return true;
    });
}

// Collects the metadata without decoding pixels. A false result from ReadMarkers fails the call,
// which LoadPlane lets pass. No profile is looked up, so the MissingProfile hint is not set here.
bool FileFormatJpeg::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData)
{
    if (!metaData || !CheckFile(device))
        return false;
    return Guarded("FileFormatJpeg::LoadMetaInfo", Report::Quiet, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeaderWith(JpegSaveAll, true) != 1)
            return false;
        const ContainerNodePtr tree = MakeContainerNode();
        if (!jpeg.ReadMarkers(tree))
            return false;
        const ContainerNodePtr hints = GetOrAddContainer(GetOrAddContainer(tree, "TMP"), "FileHints");
        PutChildData(hints, MakeDataNode("FileFormat", QStringLiteral("JPEG")));
        jpeg.WriteStdSection(tree);
        TreeToMetaData(metaData, tree);
        return true;
    });
}

bool FileFormatJpeg::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    if (!CheckFile(device))
        return false;
    const bool ok = Guarded("FileFormatJpeg::GetImageInfo", Report::Quiet, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeaderWith(JpegSaveMetadata, false) != 1)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        return jpeg.FillImageInfo(info);
    });
    if (!ok && ErrorText().contains(QLatin1String(NotJpeg)))
        SetErrorText(Translated("Bad File Format"));
    return ok;
}

std::vector<ISize> FileFormatJpeg::GetThumbnailSizes(QIODevice* device)
{
    if (!CheckFile(device))
        return {};
    std::vector<ISize> sizes = Guarded("FileFormatJpeg::GetThumbnailSizes", Report::Quiet, std::vector<ISize>(), [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeaderWith(JpegSaveAll, true) != 1)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Bad File Format"));
        const ContainerNodePtr tree = MakeContainerNode();
        if (jpeg.ReadMarkers(tree))
            return jpeg.ThumbnailSizes(tree);
        return std::vector<ISize>{ISize(int(jpeg.GetWidth()), int(jpeg.GetHeight()))};
    });
    if (sizes.empty() && ErrorText().contains(QLatin1String(NotJpeg)))
        SetErrorText(Translated("Bad File Format"));
    return sizes;
}

bool FileFormatJpeg::LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress)
{
    if (!CheckFile(device))
        return false;
    return Guarded("FileFormatJpeg::LoadThumbnail", Report::Quiet, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeaderWith(JpegSaveAll, true) != 1)
            return false;
        const ContainerNodePtr tree = MakeContainerNode();
        DataStorage::PixelPlane plane;
        if (jpeg.ReadMarkers(tree) && jpeg.LoadExifThumbnail(tree, plane, side, progress))
            return DataStorage::planeThumbnail(image, plane, side);
        // ReadImage swaps in a new plane, so whatever the thumbnail attempt left behind is gone.
        // The reduction is chosen from the unscaled size in the header.
        jpeg.ReadImage(plane, ThumbnailReduction(jpeg.GetWidth(), jpeg.GetHeight(), side), false, jpeg.orientation,
                       progress);
        ProfileRef profile;
        FindProfile(jpeg, tree, profile, nullptr);
        plane.setProfile(profile);
        return DataStorage::planeThumbnail(image, plane, side);
    });
}

SaveOptionsRef FileFormatJpeg::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                 std::uint32_t lost, const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsJpeg(this, colorModel, sampleType, present, lost, group, false));
}

SaveOptionsRef FileFormatJpeg::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize&,
                                                         std::uint32_t present, std::uint32_t lost,
                                                         const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsJpeg(this, colorModel, sampleType, present, lost, group, true));
}

bool FileFormatJpeg::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatJpeg::Save", Report::Logged, [&] {
        // Options of another class, or none, give a null pointer and end the save before the
        // device is touched.
        auto* request = dynamic_cast<FileSaveOptionsJpeg*>(options.get());
        if (!request)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
        const DataStorage::PixelPlane& plane = request->plane;
        int components = 0;
        J_COLOR_SPACE space = JCS_UNKNOWN;
        // The codes 1, 2 and 4 equal libjpeg's J_COLOR_SPACE values for grey, RGB and CMYK. The
        // component count has to match the colour space, or the library refuses to start.
        switch (request->jpegColorSpace) {
        case 1: components = 1; space = JCS_GRAYSCALE; break;
        case 2: components = 3; space = JCS_RGB; break;
        case 4: components = 4; space = JCS_CMYK; break;
        default:
            qCritical("FileFormatJpeg::Save() : Unsupported color space\n");
            SetErrorText(Translated("Unsupported color space!"));
            return false;
        }
        JpegFileStruct jpeg(request->device, JpegFileStruct::Mode::Compress);
        jpeg_compress_struct* c = jpeg.compressor;
        // Size, component count and input colour space have to be in place before SetDefaults,
        // which derives the colour space of the file from them.
        c->image_width = JDIMENSION(plane.width());
        c->image_height = JDIMENSION(plane.height());
        c->input_components = components;
        c->in_color_space = space;
        jpeg.SetDefaults();
        c->optimize_coding = TRUE;
        jpeg.SetQuality(int(request->quality));
        // SetDefaults switches this off for grey and RGB input, so it has to come later. The
        // marker tells readers which colour transform the file uses.
        c->write_Adobe_marker = TRUE;

        // Resolution: "/STD" when it has all three values, else the setting.
        double xResolution = ScreenResolutionSetting();
        double yResolution = xResolution;
        std::uint32_t unit = 2;
        const MetaDataSection::ptr_t std = Section(request->metaData, "/STD");
        // Taken only as a complete set: a resolution without its unit could be read as per inch
        // when it was per centimetre.
        if (std && std->HasValue("XResolution") && std->HasValue("YResolution") && std->HasValue("ResolutionUnit")) {
            xResolution = std->GetValue("XResolution").toDouble();
            yResolution = std->GetValue("YResolution").toDouble();
            unit = std->GetValue("ResolutionUnit").toUInt();
        }
        // EXIF counts 2 as inch and 3 as centimetre, JFIF 1 as inch and 2 as centimetre, so 2
        // becomes 1 and everything else 2. The JFIF density is a whole number: 72.5 is stored as
        // 72, while the EXIF input below gets the unrounded value.
        c->density_unit = unit == 2 ? 1 : 2;
        c->X_density = UINT16(std::int64_t(xResolution));
        c->Y_density = UINT16(std::int64_t(yResolution));
        // The library writes the file header here, so the density has to be set by now. It accepts
        // segments only between this call and the first row, which is why the markers follow
        // directly.
        jpeg.StartCompress(true);

        const bool exifWanted = request->Keeps(FormatCapability_Exif);
        JpegExifInput exif;
        exif.plane = &plane;
        exif.metaData = request->metaData;
        exif.xResolution = xResolution;
        exif.yResolution = yResolution;
        exif.resolutionUnit = unit;
        exif.exifWanted = exifWanted;
        exif.jpegColorSpace = request->jpegColorSpace;
        const JpegExifTrees trees = BuildJpegExifTrees(exif);
        jpeg.WriteExifMarker(trees.ifd0, trees.ifd1);
        if (exifWanted) {
            jpeg.WriteXmpMarker(request->metaData);
            jpeg.WriteIptcMarker(request->metaData);
        }

        // A saved JPEG always carries a profile: the plane's when kept, else
        // the working profile of its colour model.
        ProfileRef profile = plane.profile();
        if (!profile || !request->Keeps(FormatCapability_Profile)) {
            const int model = components == 1 ? ColorSpace_Gray : components == 4 ? ColorSpace_CMYK : ColorSpace_RGB;
            DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
            profile = registry ? registry->GetProfile(registry->WorkingProfileName(model)) : ProfileRef();
        }
        if (const QByteArray icc = ProfileFileData(profile); !icc.isEmpty())
            jpeg.WriteIccMarkers(reinterpret_cast<const std::uint8_t*>(icc.constData()), std::size_t(icc.size()));

        auto* stages = dynamic_cast<DataStorage::ProgressData*>(progress);
        DataStorage::ProgressStage stage(stages);
        if (progress) {
            const QMutexLocker lock(&progress->mutex);
            progress->total = plane.height();
            progress->done = 0;
        }
        // CMYK goes out inverted, as is usual for files with an Adobe marker, and ReadImage turns
        // it back.
        jpeg.WritePlaneRows(plane, components == 4, progress);
        // Needed even after the last row: with optimised tables the compressed data is produced
        // here, and the destination's buffer is flushed.
        jpeg.FinishCompress();
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
