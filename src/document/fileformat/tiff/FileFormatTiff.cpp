#include "document/fileformat/tiff/FileFormatTiff.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/jpeg/JpegFileStruct.h"
#include "document/fileformat/metadata/ImageDirectoryList.h"
#include "document/fileformat/options/TiffSaveOptions.h"
#include "document/fileformat/stream/DeviceBytes.h"
#include "document/fileformat/tiff/TiffFileStruct.h"
#include "document/fileformat/tiff/TiffPreview.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"
#include "datastorage/resample/Resample.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <optional>

namespace Ilvex::Document::FileFormat {

namespace {

QString Translated(const char* text) { return QCoreApplication::translate("FileFormat", text); }

// The entry's node when the directory holds it with a value, else null.
DataNodePtr Entry(const ContainerNodePtr& directory, const char* name)
{
    const DataNodePtr node = GetChildData(directory, name);
    return node->name.isEmpty() || node->values.empty() ? nullptr : node;
}

std::uint32_t Number(const DataNodePtr& node) { return node ? GetDataNodeValue(node, 0).toUInt() : 0; }

// The colour-space id of a plane's colour channels.
int PlaneColorSpace(const DataStorage::PixelPlane& plane)
{
    switch (plane.channelMask(ColorChannelsMask)) {
    case channelBit(ChannelId_Gray): return ColorSpace_Gray;
    case channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue): return ColorSpace_RGB;
    case channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow)
        | channelBit(ChannelId_Black):
        return ColorSpace_CMYK;
    case channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B): return ColorSpace_LAB;
    case channelBit(ChannelId_Indexed): return ColorSpace_Indexed;
    default: return ColorSpace_Unknown;
    }
}

// IFD0's Orientation, replaced by a camera's own record of how it was held.
std::uint32_t ThumbnailOrientation(const ContainerNodePtr& root)
{
    std::uint32_t orientation = 1;
    if (const DataNodePtr n = Entry(GetContainerByPath(root, "/TMP/IFD0"), "Orientation"))
        orientation = Number(n);
    const ContainerNodePtr camera = GetChildContainer(GetContainerByPath(root, "/TMP/MakerNote"), "CameraInfo");
    if (const DataNodePtr n = Entry(camera, "CameraOrientation")) {
        switch (Number(n)) {
        case 0: orientation = 1; break;
        case 1: orientation = 6; break;
        case 2: orientation = 8; break;
        default: break;
        }
    }
    return orientation;
}

// The JPEG of a thumbnail directory: the bytes the walk kept, else the
// file at JPEGInterchangeFormat. The buffer must outlive the decoder.
std::unique_ptr<JpegFileStruct> OpenEmbeddedJpeg(TiffFileStruct& tiff, const ContainerNodePtr& directory,
                                                 QByteArray& bytes, QBuffer& buffer)
{
    if (const DataNodePtr held = Entry(directory, "JPEGInterchangeFormatArray")) {
        bytes = GetDataNodeValue(held, 0).toByteArray();
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return std::make_unique<JpegFileStruct>(&buffer);
    }
    return std::make_unique<JpegFileStruct>(tiff, Number(Entry(directory, "JPEGInterchangeFormat")));
}

// The side of the loader's document thumbnail, and the limit of the preview
// it is made from.
constexpr int kThumbnailSide = 256;
constexpr std::uint32_t kPreviewLimit = 512;

// The nearest-neighbour reduction planeThumbnail makes of the default
// preview of a w x h image (every r-th pixel of every r-th row, r from the
// preview limit) as a grid over the image itself: grid pixel (i, j) is image
// pixel (r n(i), r n(j)), n the reduction's source index. The preview's
// size goes to previewSize. False when planeThumbnail takes no such step
// from that preview (then the preview itself is needed).
bool ThumbnailGrid(std::uint32_t w, std::uint32_t h, TiffPreviewGrid& grid, ISize& previewSize)
{
    if (w == 0 || h == 0)
        return false;
    const std::uint32_t r = TiffPreviewReduction(w, h, kPreviewLimit);
    const int pw = int((w + r - 1) / r);
    const int ph = int((h + r - 1) / r);
    previewSize = ISize(pw, ph);
    if (std::max(pw, ph) <= 2 * kThumbnailSide)
        return false;
    int tw = 0;
    int th = 0;
    DataStorage::thumbnailSize(pw, ph, kThumbnailSide, tw, th);
    const auto fill = [r](std::vector<std::uint32_t>& to, int count, int length) {
        to.resize(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const long long n = DataStorage::nearestSourceIndex(i, count, 0, length);
            if (n < 0 || n >= length)
                return false;
            to[std::size_t(i)] = std::uint32_t(n) * r;
        }
        return true;
    };
    return fill(grid.columns, 2 * tw, pw) && fill(grid.rows, 2 * th, ph);
}

// The document thumbnail of a read with a preview: from the preview plane
// (the default one), or from the grid's preview, which is already the
// reduction of the default preview that planeThumbnail would make.
void LoadedThumbnail(QImage& thumbnail, DataStorage::PixelPlane& preview, const ProfileRef& profile,
                     const ISize* previewSize)
{
    if (!previewSize) {
        preview.setProfile(profile);
        DataStorage::planeThumbnail(thumbnail, preview, kThumbnailSide);
        return;
    }
    // The reduction's plane as planeThumbnail makes it from the default
    // preview (channels, profile; the readers give every channel of a plane
    // one sample type), with the grid's samples in place.
    const std::uint32_t ids = preview.channelMask(0x7ffffffeu);
    const DataStorage::PixelPlane like(ids, preview.colorChannelType(), *previewSize, profile);
    DataStorage::PixelPlane reduced = DataStorage::thumbnailReductionPlane(like, kThumbnailSide);
    for (int id = 1; id <= int(ChannelId_Extra); ++id) {
        if (!(ids & channelBit(id)))
            continue;
        DataStorage::DataChannel* from = preview.channelForWrite(ChannelId(id));
        DataStorage::DataChannel* to = reduced.channelForWrite(ChannelId(id));
        if (from && to)
            to->swap(*from);
    }
    DataStorage::thumbnailOfReduced(thumbnail, reduced, kThumbnailSide);
}

} // namespace

bool FileFormatTiff::WithText(bool ok, const char* fallback)
{
    // Some codec errors carry no text (a zlib stream that set no message);
    // a failure must still say something, and never leave a stale text.
    if (!ok && ErrorText().isEmpty())
        SetErrorText(Translated(fallback));
    return ok;
}

bool ReadTiffThumbnail(TiffFileStruct& tiff, const ContainerNodePtr& root, DataStorage::PixelPlane& plane,
                       std::uint32_t kinds, int side, DataStorage::BaseProgressData* progress, bool* damaged)
{
    if (damaged)
        *damaged = false;
    const QList<QByteArray> candidates = GetDirectoryPathsByKind(tiff, root, kinds);
    const std::uint32_t orientation = ThumbnailOrientation(root);
    for (int i = candidates.size() - 1; i >= 0; --i) {
        const ContainerNodePtr directory = GetContainerByPath(root, candidates[i]);
        const DataNodePtr width = Entry(directory, "ImageWidth");
        const DataNodePtr length = Entry(directory, "ImageLength");
        const bool jpeg = Entry(directory, "JPEGInterchangeFormat") && Entry(directory, "JPEGInterchangeFormatLength");
        std::int64_t w = 0;
        std::int64_t h = 0;
        if (width && length) {
            w = Number(width);
            h = Number(length);
        } else if (jpeg) {
            try {
                QByteArray bytes;
                QBuffer buffer;
                const std::unique_ptr<JpegFileStruct> probe = OpenEmbeddedJpeg(tiff, directory, bytes, buffer);
                probe->ReadHeader(false, false);
                w = probe->GetWidth();
                h = probe->GetHeight();
            } catch (...) {
                continue;
            }
        } else {
            continue;
        }
        if (std::max(w, h) < side && i != 0)
            continue;
        try {
            if (!jpeg) {
                if (!tiff.DecodeDirectory(directory, orientation) || !tiff.BlocksCanHoldImage())
                    continue;
                tiff.ReadScaled(plane, 1, progress);
                ProfileRef profile;
                ReadTiffIccProfile(root, profile);
                plane.setProfile(profile);
                return true;
            }
            std::uint32_t own = orientation;
            if (const DataNodePtr n = Entry(directory, "Orientation"))
                own = Number(n);
            QByteArray bytes;
            QBuffer buffer;
            const std::unique_ptr<JpegFileStruct> decoder = OpenEmbeddedJpeg(tiff, directory, bytes, buffer);
            decoder->ReadHeader(true, false);
            decoder->ReadImage(plane, 1, false, std::uint16_t(own), progress);
            ProfileRef profile;
            decoder->ProfileFromMarkers(profile);
            plane.setProfile(profile);
            return true;
        } catch (...) {
            if (damaged)
                *damaged = true;
            return false;
        }
    }
    return false;
}

bool FileFormatTiff::CheckFile(QIODevice* device)
{
    if (!OpenForReading(device))
        return false;
    if (const auto* file = qobject_cast<const QFile*>(device)) {
        const QString name = file->fileName();
        if (!name.endsWith(QLatin1String("tif"), Qt::CaseInsensitive)
            && !name.endsWith(QLatin1String("tiff"), Qt::CaseInsensitive)) {
            SetErrorText(Translated("Bad File Format"));
            return false;
        }
    }
    if (!device->seek(0)) {
        SetErrorText(Translated("Bad File Format"));
        return false;
    }
    // BigTIFF is taken as TIFF, so that its load says it is not supported.
    const QByteArray head = device->peek(4);
    if (head != QByteArray("II*\0", 4) && head != QByteArray("MM\0*", 4) && head != QByteArray("II+\0", 4)
        && head != QByteArray("MM\0+", 4)) {
        SetErrorText(Translated("Bad File Format"));
        return false;
    }
    return true;
}

std::uint32_t FileFormatTiff::GetCapabilities()
{
    return FormatCapability_Load | FormatCapability_Save | FormatCapability_Alpha | FormatCapability_Profile
           | FormatCapability_Exif;
}

int FileFormatTiff::GetSaveColorModel(int colorModel)
{
    return colorModel >= ColorSpace_Gray && colorModel <= ColorSpace_LAB ? colorModel : int(ColorSpace_RGB);
}

int FileFormatTiff::GetSaveSampleType(int sampleType)
{
    switch (sampleType) {
    case DataStorage::ChannelType_Double:
    case DataStorage::ChannelType_Float: return DataStorage::ChannelType_Float;
    case DataStorage::ChannelType_UInt16: return DataStorage::ChannelType_UInt16;
    default: return DataStorage::ChannelType_UInt8;
    }
}

std::uint32_t FileFormatTiff::GetSaveChannels(std::uint32_t channelMask)
{
    constexpr std::uint32_t gray = channelBit(ChannelId_Gray);
    constexpr std::uint32_t cmyk = channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta)
                                   | channelBit(ChannelId_Yellow) | channelBit(ChannelId_Black);
    constexpr std::uint32_t lab = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);
    constexpr std::uint32_t rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
    const std::uint32_t colour = channelMask & ColorChannelsMask;
    const std::uint32_t chosen = colour == gray || colour == cmyk || colour == lab ? colour : rgb;
    return chosen | channelBit(ChannelId_Alpha);
}

bool FileFormatTiff::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                               MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress)
{
    if (!CheckFile(device))
        return false;
    // A file is read through one mapping of its bytes: the directories come
    // from memory, and rows that need no conversion go to the plane straight
    // from the mapping (no copy into a row buffer first). The view seeks
    // past the end as the file does, and the file is left where the reads
    // stopped, so that a damaged file fails as it would when read directly.
    const DeviceBytes bytes(qobject_cast<QFile*>(device) ? device : nullptr);
    std::optional<DeviceView> view;
    if (bytes.Valid())
        view.emplace(bytes);
    QIODevice* const source = view ? view->Device() : device;
    struct KeepPosition {
        QIODevice* device;
        QIODevice* source;
        ~KeepPosition()
        {
            if (source != device)
                device->seek(source->pos());
        }
    } keep{device, source};
    // A file changed under its mapping fails as a read error, whatever the
    // decoders made of the zeros they then read.
    return WithText(Guarded("FileFormatTiff::LoadPlane", Report::Logged, bytes.Checked([&] {
        TiffFileStruct tiff(source);
        const ContainerNodePtr tree = MakeContainerNode();
        if (!tiff.ReadDirectories(tree) || !tiff.BlocksCanHoldImage())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        ReadTiffIccProfile(tree, profile);
        const bool missingProfile = ReplaceVirtualProfile(profile, tiff.ColorSpaceId(), device);
        if (thumbnail) {
            // Strips stored upright are sampled straight into the reduction
            // the thumbnail is made from; the default preview of such an
            // image is then never built.
            TiffPreviewGrid grid;
            ISize previewSize;
            const bool direct = !tiff.tiled && tiff.orientation == 1
                                && ThumbnailGrid(tiff.imageWidth, tiff.imageLength, grid, previewSize);
            DataStorage::PixelPlane preview;
            tiff.ReadWithPreview(plane, preview, kPreviewLimit, progress, direct ? &grid : nullptr);
            LoadedThumbnail(*thumbnail, preview, profile, direct ? &previewSize : nullptr);
        } else {
            tiff.ReadScaled(plane, 1, progress);
        }
        tiff.imageWidth = std::uint32_t(plane.width());
        tiff.imageLength = std::uint32_t(plane.height());
        if (metaData) {
            tiff.ReadStdInfo(tree);
            TreeToMetaData(metaData, tree);
            metaData.detach()->GetSectionForWrite("/TMP/FileHints")->SetValue("MissingProfile", missingProfile);
        }
        ExpandPlaneTiles(plane);
        return true;
    })), "Damaged file!");
}

bool FileFormatTiff::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData)
{
    if (!CheckFile(device) || !metaData)
        return false;
    return WithText(Guarded("FileFormatTiff::LoadMetaInfo", Report::Quiet, [&] {
        TiffFileStruct tiff(device);
        const ContainerNodePtr tree = MakeContainerNode();
        if (!tiff.ReadDirectories(tree))
            return false;
        tiff.ReadStdInfo(tree);
        TreeToMetaData(metaData, tree);
        return true;
    }), "Damaged file!");
}

bool FileFormatTiff::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    if (!CheckFile(device))
        return false;
    return WithText(Guarded("FileFormatTiff::GetImageInfo", Report::Quiet, [&] {
        TiffFileStruct tiff(device);
        return tiff.GetImageInfo(info);
    }), "Damaged file!");
}

std::vector<ISize> FileFormatTiff::GetThumbnailSizes(QIODevice* device)
{
    if (!CheckFile(device))
        return {};
    return Guarded("FileFormatTiff::GetThumbnailSizes", Report::Quiet, std::vector<ISize>(), [&] {
        TiffFileStruct tiff(device);
        const ContainerNodePtr tree = MakeContainerNode();
        std::vector<ISize> sizes;
        if (!tiff.ReadDirectories(tree))
            return sizes;
        for (const QSize& s : GetDirectorySizesByKind(tiff, tree, ImageKindReduced | ImageKindPage))
            sizes.emplace_back(s.width(), s.height());
        return sizes;
    });
}

bool FileFormatTiff::LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress)
{
    if (!CheckFile(device))
        return false;
    return WithText(Guarded("FileFormatTiff::LoadThumbnail", Report::Quiet, [&] {
        TiffFileStruct tiff(device);
        const ContainerNodePtr tree = MakeContainerNode();
        if (!tiff.ReadDirectories(tree))
            return false;
        DataStorage::PixelPlane plane;
        bool damaged = false;
        if (!ReadTiffThumbnail(tiff, tree, plane, ImageKindReduced | ImageKindPage, side, progress, &damaged)) {
            // A chosen directory that fails leaves no stale text behind.
            if (damaged)
                SetErrorText(Translated("Damaged file!"));
            return false;
        }
        ProfileRef profile = plane.profile();
        ReplaceVirtualProfile(profile, PlaneColorSpace(plane));
        plane.setProfile(profile);
        return DataStorage::planeThumbnail(image, plane, side);
    }), "Damaged file!");
}

bool FileFormatTiff::LoadMask(QIODevice* device, SharedPtr<DataStorage::DataChannel>& mask)
{
    if (!device || !mask)
        return false;
    // The header is not checked here, but the device must be readable.
    if (!OpenForReading(device))
        return false;
    return Guarded("FileFormatTiff::LoadMask", Report::Quiet, [&] {
        TiffFileStruct tiff(device);
        const ContainerNodePtr tree = MakeContainerNode();
        tiff.ReadDirectories(tree);
        for (const QByteArray& path : GetDirectoryPathsByKind(tiff, tree, ImageKindMask)) {
            const ContainerNodePtr directory = GetContainerByPath(tree, path);
            if (Number(Entry(directory, "PhotometricInterpretation")) != 4)
                continue;
            if (std::int64_t(Number(Entry(directory, "ImageWidth"))) != mask->width()
                || std::int64_t(Number(Entry(directory, "ImageLength"))) != mask->height())
                continue;
            if (!tiff.DecodeDirectory(directory, 1) || !tiff.BlocksCanHoldImage())
                continue;
            // A mask channel is 8-bit; deeper samples are not a mask we keep.
            if (tiff.bitsPerSample > 8)
                continue;
            DataStorage::PixelPlane plane;
            tiff.ReadScaled(plane, 1, nullptr);
            DataStorage::DataChannel* gray = plane.channelForWrite(ChannelId_Gray);
            if (!gray || gray->width() != mask->width() || gray->height() != mask->height())
                continue;
            mask.detach()->swap(*gray);
            return true;
        }
        return false;
    });
}

SaveOptionsRef FileFormatTiff::CreateSaveOptions(int colorModel, int sampleType, const ISize& size,
                                                 std::uint32_t present, std::uint32_t lost, const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsTiff(this, colorModel, sampleType, QSize(size.width, size.height), present,
                                                  lost, group, false));
}

SaveOptionsRef FileFormatTiff::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size,
                                                         std::uint32_t present, std::uint32_t lost,
                                                         const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsTiff(this, colorModel, sampleType, QSize(size.width, size.height), present,
                                                  lost, group, true));
}

bool FileFormatTiff::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    return WithText(Guarded("FileFormatTiff::Save", Report::Logged, [&] {
        auto* request = dynamic_cast<FileSaveOptionsTiff*>(options.get());
        if (!request)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unknown exception"));
        TiffFileStruct tiff(request->device, request->byteOrder);
        tiff.WriteFile(*request, progress);
        return true;
    }), "Write error!");
}

} // namespace Ilvex::Document::FileFormat
