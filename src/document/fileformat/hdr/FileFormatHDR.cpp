/*
 * Reads and writes Radiance HDR images, leaving the byte level to HdrFileStruct. Each reading
 * method first calls CheckFile, then takes the header, then the resolution line, and only the
 * methods that need pixels go on to select a codec and decode. Header values are collected in a
 * node tree that becomes the metadata. Save writes the same sequence: signature, header lines, an
 * empty line, the resolution and the pixels. The bodies run inside Guarded, since damage and bad
 * arguments are reported by exceptions.
 */
#include "document/fileformat/hdr/FileFormatHDR.h"

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/hdr/HdrFileStruct.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/options/FlaggedSaveOptions.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <cstring>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr char kMagic[] = "#?RADIANCE\n";
// Ten characters and the newline. The array itself has 12 bytes with its terminating zero, so its
// size must not be used for comparing or writing.
constexpr int kMagicLength = 11;

[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// The header and the resolution line; a line that does not give a size is
// a damaged file.
void ReadLayout(HdrFileStruct& file, const ContainerNodePtr& tree)
{
    // The order is that of the file: the resolution line follows the header, and ReadResolution
    // continues where ReadHeader stopped. LoadPlane makes the two calls itself because it settles
    // the profile in between.
    file.ReadHeader(tree);
    if (!file.ReadResolution())
        ThrowDamaged();
}

ContainerNodePtr ChildOf(const ContainerNodePtr& parent, const QByteArray& name)
{
    ContainerNodePtr child = GetChildContainer(parent, name);
    // An empty name marks a container that is not in the tree yet. It is named and attached here,
    // so a later call with the same name finds it and adds to it.
    if (child->name.isEmpty()) {
        child->name = name;
        PutChildContainer(parent, child);
    }
    return child;
}

// The width and height are known only after the resolution line has been read, so this must not
// run earlier. The nodes join those that ReadHeader put into the same tree.
void AddFileNodes(const ContainerNodePtr& tree, const HdrFileStruct& file)
{
    PutChildData(ChildOf(ChildOf(tree, "TMP"), "FileHints"), MakeDataNode("FileFormat", QStringLiteral("HDR")));
    const ContainerNodePtr standard = ChildOf(tree, "STD");
    PutChildData(standard, MakeDataNode("XResolution", file.xResolution));
    PutChildData(standard, MakeDataNode("YResolution", file.yResolution));
    PutChildData(standard, MakeDataNode("ResolutionUnit", uint(file.resolutionUnit)));
    PutChildData(standard, MakeDataNode("Width", uint(file.width)));
    PutChildData(standard, MakeDataNode("Height", uint(file.height)));
}

} // namespace

FileFormatHDR::FileFormatHDR() = default;
FileFormatHDR::~FileFormatHDR() = default;

bool FileFormatHDR::ReservedQuery()
{
    return false;
}

const char* FileFormatHDR::GetExtension()
{
    return "hdr";
}

const char* FileFormatHDR::GetFilter()
{
    //: A file dialog filter: the patterns in parentheses stay as they are.
    return QT_TRANSLATE_NOOP("FileFormat", "High Dynamic Range Image File (*.hdr)");
}

bool FileFormatHDR::CheckFile(QIODevice* device)
{
    if (!OpenForReading(device))
        return false;
    char head[kMagicLength] = {};
    // Peeking leaves the device at position 0, so the HdrFileStruct made afterwards starts at the
    // signature. A file shorter than 11 bytes fails the length test and counts as a wrong format.
    if (!device->seek(0) || device->peek(head, kMagicLength) != kMagicLength
        || std::memcmp(head, kMagic, kMagicLength) != 0) {
        SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
        return false;
    }
    return true;
}

std::uint32_t FileFormatHDR::GetCapabilities()
{
    return FormatCapability_Load | FormatCapability_Save;
}

std::uint32_t FileFormatHDR::GetMaxSize()
{
    return 32767;
}

FormatId FileFormatHDR::GetFormatId()
{
    return FormatId_HDR;
}

// The argument is ignored: whatever the document's model, the image is saved as RGB, and as float
// samples by the next method.
int FileFormatHDR::GetSaveColorModel(int)
{
    return ColorSpace_RGB;
}

int FileFormatHDR::GetSaveSampleType(int)
{
    return DataStorage::ChannelType_Float;
}

std::uint32_t FileFormatHDR::GetSaveChannels(std::uint32_t)
{
    return 0x201C;
}

// Pixels are decoded into a local plane and reach the caller's plane by a swap at the very end, so
// a file that breaks off halfway leaves that plane as it was.
bool FileFormatHDR::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                              MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatHDR::LoadPlane", Report::Logged, [&] {
        if (!CheckFile(device))
            return false;
        HdrFileStruct file(device);
        const ContainerNodePtr tree = MakeContainerNode();
        file.ReadHeader(tree);
        file.CreateProfile(profile);
        // A header that yields no profile leaves the image with the working RGB profile; without a
        // registry the profile stays null.
        if (!profile)
            if (auto* registry = DataStorage::cManagerCMM_Profile::Instance())
                profile = registry->GetProfile(registry->WorkingProfileName(ColorSpace_RGB));
        if (!file.ReadResolution())
            ThrowDamaged();
        file.SelectCodec();
        DataStorage::PixelPlane loaded;
        // One call fills the full plane and the preview together. The preview needs its profile
        // before planeThumbnail turns it into the QImage.
        if (thumbnail) {
            DataStorage::PixelPlane preview;
            file.ReadWithPreview(loaded, preview, 512, progress);
            preview.setProfile(profile);
            DataStorage::planeThumbnail(*thumbnail, preview, 256);
        } else {
            file.ReadScaled(loaded, 1, progress);
        }
        if (metaData) {
            AddFileNodes(tree, file);
            TreeToMetaData(metaData, tree);
        }
        ExpandPlaneTiles(loaded);
        plane.swap(loaded);
        return true;
    });
}

// Reads no pixels. A null metaData is turned down before the device is touched, as there would be
// nowhere to put the result.
bool FileFormatHDR::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData)
{
    if (!metaData)
        return false;
    return Guarded("FileFormatHDR::LoadMetaInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        HdrFileStruct file(device);
        const ContainerNodePtr tree = MakeContainerNode();
        ReadLayout(file, tree);
        AddFileNodes(tree, file);
        TreeToMetaData(metaData, tree);
        return true;
    });
}

bool FileFormatHDR::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    return Guarded("FileFormatHDR::GetImageInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        HdrFileStruct file(device);
        // ReadHeader needs a tree to fill; this one is thrown away, as only the size is wanted.
        ReadLayout(file, MakeContainerNode());
        info.width = int(file.width);
        info.height = int(file.height);
        // These values describe the file's own storage, four bytes per pixel as in
        // "32-bit_rle_rgbe", and not the float samples named by GetSaveSampleType.
        info.bitsPerSample = 8;
        info.channels = 4;
        info.colorModel = ColorSpace_RGB;
        return true;
    });
}

std::vector<ISize> FileFormatHDR::GetThumbnailSizes(QIODevice* device)
{
    return Guarded("FileFormatHDR::GetThumbnailSizes", Report::Quiet, std::vector<ISize>{}, [&] {
        if (!CheckFile(device))
            return std::vector<ISize>{};
        HdrFileStruct file(device);
        ReadLayout(file, MakeContainerNode());
        // The only size offered is that of the image itself, because LoadThumbnail makes the
        // thumbnail from the image's pixels.
        return std::vector<ISize>{ISize{int(file.width), int(file.height)}};
    });
}

bool FileFormatHDR::LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatHDR::LoadThumbnail", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        HdrFileStruct file(device);
        ReadLayout(file, MakeContainerNode());
        file.SelectCodec();
        // A negative side is raised to 0 before the cast, which would otherwise turn -1 into
        // 4294967295. The factor lets ReadScaled fill a reduced plane, and planeThumbnail then
        // brings it to the side asked for.
        const std::uint32_t factor = HdrPreviewFactor(file.width, file.height, std::uint32_t(std::max(side, 0)));
        DataStorage::PixelPlane plane;
        file.ReadScaled(plane, factor, progress);
        ProfileRef profile;
        file.CreateProfile(profile);
        plane.setProfile(profile);
        return DataStorage::planeThumbnail(image, plane, side);
    });
}

SaveOptionsRef FileFormatHDR::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                std::uint32_t lost, const QString& group)
{
    return SaveOptionsRef(new FileSaveOptionsHDR(this, colorModel, sampleType, present, lost, group, false));
}

// The size takes no part in the options, so this variant gives the same result as the plain one.
SaveOptionsRef FileFormatHDR::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size,
                                                        std::uint32_t present, std::uint32_t lost,
                                                        const QString& group)
{
    return CreateSaveOptions(colorModel, sampleType, size, present, lost, group);
}

// The checks come before the first byte is written, so missing options or an empty plane leave the
// device untouched.
bool FileFormatHDR::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatHDR::Save", Report::Logged, [&] {
        if (!options || !options->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        const DataStorage::PixelPlane& plane = options->plane;
        // A file of no pixels has no resolution line any reader accepts.
        if (plane.width() <= 0 || plane.height() <= 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
        HdrFileStruct file(options->device);
        file.WriteBytes(kMagic, kMagicLength);
        const QByteArray software = "SOFTWARE=" + SoftwareName();
        file.WriteBytes(software.constData(), software.size());
        file.WriteByte('\n');
        const QByteArray format = "FORMAT=32-bit_rle_rgbe\n";
        file.WriteBytes(format.constData(), format.size());
        // This second newline makes the empty line that ends the header; without it a reader would
        // take the resolution line for another header line.
        file.WriteByte('\n');
        // The height comes first: a plane 800 wide and 600 high gives "-Y 600 +X 800", which
        // stands for rows from top to bottom and pixels from left to right.
        const QByteArray resolution =
            "-Y " + QByteArray::number(plane.height()) + " +X " + QByteArray::number(plane.width()) + "\n";
        file.WriteBytes(resolution.constData(), resolution.size());
        file.WriteImage(plane, progress);
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
