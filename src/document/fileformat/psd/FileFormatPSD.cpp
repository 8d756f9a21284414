/*
 * Reads Photoshop documents as a flat plane, a layered document, bare metadata, header facts or a
 * thumbnail, and answers what a save can hold. Every reading slot checks the head bytes, then
 * builds its own PsdFileStruct on the device, so no parse state survives between calls. Parsing
 * goes in file order, and the struct carries the start offsets from one section to the next, so
 * the steps cannot be swapped. Metadata gathers in a container tree first and becomes MetaData
 * only once the tree is filled. The large-document class reuses all of this and changes only its
 * identity, its size limit and the version handed to the save options.
 */
#include "document/fileformat/psd/FileFormatPSD.h"

#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/metadata/TagsFileStruct.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/combine/LayerCombiner.h"
#include "document/model/DocumentList.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "datastorage/plane/BufferMgr.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace Ilvex::Document::FileFormat {

namespace {

// The four signature bytes, the version as a big-endian word, and six bytes that must be zero. The
// two heads differ only in the version byte, 1 or 2.
constexpr char kPsdHead[12] = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
constexpr char kPsbHead[12] = {'8', 'B', 'P', 'S', 0, 2, 0, 0, 0, 0, 0, 0};

// Header, colour mode data and the full pass over the image resources.
void ReadStart(PsdFileStruct& file, const ContainerNodePtr& tree)
{
    file.ReadHeader();
    // The fixed header is 26 bytes long, so the colour mode data begin at offset 26 in both
    // versions.
    file.ReadColorModeData(26);
    file.ReadImageResources(file.imageResourcesStart, tree);
}

// Header, colour mode data and the light pass.
void ReadLightStart(PsdFileStruct& file)
{
    // No tree is passed here, so callers of this pass get the thumbnail but collect no metadata.
    file.ReadHeader();
    file.ReadColorModeData(26);
    file.ReadPreviewResources(file.imageResourcesStart);
}

// The file's profile, or the working one of its colour space; true when
// the file carried none the image takes. With a device, a profile dropped
// is said.
bool FileProfile(const PsdFileStruct& file, int colorSpace, ProfileRef& profile, QIODevice* device)
{
    profile = file.iccFault.isEmpty() ? ProfileFromFileData(file.iccProfile) : UnreadableProfile(file.iccFault);
    return ReplaceVirtualProfile(profile, colorSpace, device);
}

// Must run before TreeToMetaData, which carries the entry over to /TMP/FileHints. The value is PSD
// for large documents too, since both classes load through the same code.
void AddFileHints(const ContainerNodePtr& tree)
{
    PutChildData(GetOrAddContainer(GetOrAddContainer(tree, "TMP"), "FileHints"), MakeDataNode("FileFormat", QStringLiteral("PSD")));
}

// Works out the colour space from the channels a plane really holds. Bit n of the mask stands for
// channel id n, and 0x1ffe keeps ids 1 to 12, so alpha and extra channels do not disturb the
// match. The match is exact: ids 2, 3 and 4 give 0x1c and so 2, while a plane with only two of
// them gives 0.
int PlaneColorSpace(const DataStorage::PixelPlane& plane)
{
    switch (plane.channelMask(0x1ffe)) {
    case 0x2:
        return 1;
    case 0x1c:
        return 2;
    case 0x1e0:
        return 3;
    case 0xe00:
        return 4;
    case 0x1000:
        return 5;
    default:
        return 0;
    }
}

} // namespace

// Needs the header and image resources read first, because it relies on IsPsb() and
// layerInfoStart. It sets imageDataStart without looking at the layers.
void PsdSkipLayerAndMaskInfo(PsdFileStruct& stream)
{
    if (!stream.Seek(std::int64_t(stream.layerInfoStart)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    const std::uint64_t length = stream.IsPsb() ? stream.ReadQword() : stream.ReadDword();
    const std::uint64_t start = stream.layerInfoStart + (stream.IsPsb() ? 8 : 4);
    // A length past the end of the file leaves no image data to read.
    if (length > std::uint64_t(std::max<std::int64_t>(stream.Size(), 0)))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    // With layerInfoStart 1000 and a length of 500, a PSD file gets 1000 + 4 + 500 = 1504, a PSB
    // file 1508. A length of zero puts the image data right behind the length field.
    stream.imageDataStart = start + length;
}

FileFormatPSD::FileFormatPSD() = default;
FileFormatPSD::~FileFormatPSD() = default;

bool FileFormatPSD::ReservedQuery()
{
    return false;
}

const char* FileFormatPSD::GetExtension()
{
    return "psd";
}

const char* FileFormatPSD::GetFilter()
{
    //: A file dialog filter: the patterns in parentheses stay as they are.
    return QT_TRANSLATE_NOOP("FileFormat", "Photoshop Format (*.psd)");
}

bool FileFormatPSD::CheckFile(QIODevice* device)
{
    // Every read seeks back and forth; a pipe or a character device could
    // only be read whole into memory, however large it is.
    if (!OpenForReading(device))
        return false;
    char head[12] = {};
    // peek leaves the position at 0, so a successful check consumes nothing. A file shorter than
    // 12 bytes fails here as well, before either comparison runs.
    if (!device->seek(0) || device->peek(head, 12) != 12 ||
        (std::memcmp(head, kPsdHead, 12) != 0 && std::memcmp(head, kPsbHead, 12) != 0)) {
        SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
        return false;
    }
    return true;
}

std::uint32_t FileFormatPSD::GetCapabilities()
{
    // 223 is 0xdf: of the low eight bits only 0x20 is clear. GetPlaneLosses tests this word to
    // decide whether extras count as lost.
    return 223;
}

std::uint32_t FileFormatPSD::GetMaxSize()
{
    return 30000;
}

FormatId FileFormatPSD::GetFormatId()
{
    return FormatId_PSD;
}

int FileFormatPSD::GetSaveColorModel(int colorModel)
{
    // Models 1 to 4 are kept and anything else becomes 2, so both 0 and 5 save as 2.
    // GetSaveChannels falls back in step with this.
    return colorModel >= 1 && colorModel <= 4 ? colorModel : 2;
}

int FileFormatPSD::GetSaveSampleType(int sampleType)
{
    // The writer knows three sample kinds: bytes, words and floats. Doubles are therefore narrowed
    // to float, and every type not named here goes to 8 bits.
    switch (sampleType) {
    case DataStorage::ChannelType_Double:
    case DataStorage::ChannelType_Float:
        return DataStorage::ChannelType_Float;
    case DataStorage::ChannelType_UInt16:
        return DataStorage::ChannelType_UInt16;
    default:
        return DataStorage::ChannelType_UInt8;
    }
}

std::uint32_t FileFormatPSD::GetSaveChannels(std::uint32_t channelMask)
{
    // Only the colour bits are compared, and each answer adds bit 13 whether or not the input had
    // it: 0x1e0 and 0x21e0 both give 0x21e0. Any mix that is not exactly one of the three listed
    // sets gets the channels of model 2.
    switch (channelMask & 0x1ffe) {
    case 0x2:
        return 0x2002;
    case 0x1e0:
        return 0x21e0;
    case 0xe00:
        return 0x2e00;
    default:
        return 0x201c;
    }
}

void FileFormatPSD::GetPlaneLosses(const DataStorage::PixelPlane& plane, const ProfileRef& profile,
                                   const MetaData::ptr_t& metaData, std::uint32_t& present, std::uint32_t& lost)
{
    // The base fills both words first; the code below then replaces only the NativeExtras bits.
    // With no metadata, or an empty root, the base's answer stands unchanged.
    FileFormatBase::GetPlaneLosses(plane, profile, metaData, present, lost);
    const MetaDataSection::ptr& root = metaData ? metaData->root() : MetaDataSection::Null();
    if (!root || (root->values().empty() && root->subsections().empty()))
        return;
    // Starts with every top-level section and strikes out those the file can store. Whatever name
    // is left is what makes the extras bit appear.
    QStringList names;
    for (const MetaDataSection::ptr& section : root->subsections())
        if (section)
            names.append(QString::fromUtf8(section->sectionName()));
    for (const char* stored : {"EXIF", "IPTC", "XMP", "GPS", "STD", "TMP"})
        names.removeAll(QLatin1String(stored));
    // Guides alone travel in the image resources.
    const MetaDataSection::ptr& own = metaData->GetSection("/ILVEX");
    if (own && own->subsections().empty()) {
        // Starts true, so an ILVEX section with neither values nor subsections is struck out as
        // well. One value with another name is enough to keep it in the list.
        bool onlyGuides = true;
        for (const MetaDataSection::Value& value : own->values()) {
            QByteArray name = value.valueName;
            const int zero = name.indexOf('\0');
            // A value name may have further bytes after a zero byte; only the part before it is
            // compared.
            if (zero >= 0)
                name.truncate(zero);
            if (name != "Guidelines")
                onlyGuides = false;
        }
        if (onlyGuides)
            names.removeAll(QStringLiteral("ILVEX"));
    }
    // The base's verdict on extras is cleared first, since it may have counted sections that are
    // stored after all.
    present &= ~std::uint32_t(FormatCapability_NativeExtras);
    lost &= ~std::uint32_t(LossFlag_NativeExtras);
    if (!names.isEmpty()) {
        present |= FormatCapability_NativeExtras;
        // Present extras become lost only while the capability word lacks the bit, so a change to
        // GetCapabilities changes this result too.
        if (!(GetCapabilities() & FormatCapability_NativeExtras))
            lost |= LossFlag_NativeExtras;
    }
}

bool FileFormatPSD::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile,
                              MetaData::ptr_t& metaData, QImage* thumbnail, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatPSD::LoadPlane", Report::Logged, [&] {
        if (!CheckFile(device))
            return false;
        PsdFileStruct file(device, PsdFileStruct::VersionPsd);
        file.SetProgress(progress);
        const ContainerNodePtr tree = MakeContainerNode();
        ReadStart(file, tree);
        // The layer section is read, not stepped over: its damage fails the
        // load as it does for the layered load.
        file.ReadLayerAndMaskInfo(file.layerInfoStart);
        const bool missing = FileProfile(file, file.colorSpace, profile, device);
        // Pixels are decoded into a local plane and swapped into the caller's at the very end, so
        // a failure on the way leaves plane as it was. That does not hold for profile and
        // thumbnail, which are written directly.
        DataStorage::PixelPlane loaded;
        if (thumbnail) {
            DataStorage::PixelPlane scratch;
            // An embedded thumbnail that decodes saves making a preview. Otherwise the merged
            // image is read once, giving the full plane and a reduced copy in the same call.
            if (file.DecodeThumbnail(scratch, 256, nullptr)) {
                DataStorage::planeThumbnail(*thumbnail, scratch, 256);
                file.ReadMergedImage(loaded, 1);
            } else {
                DataStorage::PixelPlane preview;
                file.ReadMergedWithPreview(loaded, preview, 512);
                // The preview needs its profile before planeThumbnail runs; the full plane gets
                // the same one further down.
                preview.setProfile(profile);
                DataStorage::planeThumbnail(*thumbnail, preview, 256);
            }
        } else {
            file.ReadMergedImage(loaded, 1);
        }
        loaded.setProfile(profile);
        if (metaData) {
            AddFileHints(tree);
            file.AddStdMetadata(tree);
            TreeToMetaData(metaData, tree);
            // Set by path on the finished MetaData, after the tree has been converted, because the
            // flag is never put into the tree.
            metaData->GetSectionForWrite("/TMP/FileHints")->SetValue("MissingProfile", missing);
        }
        ExpandPlaneTiles(loaded);
        plane.swap(loaded);
        return true;
    });
}

bool FileFormatPSD::LoadData(QIODevice* device, DocumentList& out, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatPSD::LoadData", Report::Logged, [&] {
        if (!CheckFile(device))
            return false;
        PsdFileStruct file(device, PsdFileStruct::VersionPsd);
        file.SetProgress(progress);
        // One option bit switches text and shape layers together. It has to be set before the
        // layer section is read and the tree is built.
        file.buildTextLayers = file.buildShapeLayers = (OptionWord() & 0x2) != 0;
        const ContainerNodePtr tree = MakeContainerNode();
        ReadStart(file, tree);
        file.ReadLayerAndMaskInfo(file.layerInfoStart);
        // The layers make the document, yet a header whose image data the
        // file cannot hold describes another file: the document would take
        // its size from it. The image data stay unread.
        file.CheckImageData(false);
        ProfileRef profile;
        const bool missing = FileProfile(file, file.colorSpace, profile, device);

        // A JPEG thumbnail shows no transparency: a file whose merged image
        // has some never takes it.
        QImage preview;
        if (!file.mergedTransparency) {
            DataStorage::PixelPlane scratch;
            // If decoding fails, preview stays null, and later code tests for that: a file without
            // layers then makes its preview from the merged image, a layered one goes without a
            // thumbnail.
            if (file.DecodeThumbnail(scratch, 160, nullptr))
                DataStorage::planeThumbnail(preview, scratch, 160);
        }

        MetaData::ptr_t metaData(new MetaData);
        AddFileHints(tree);
        file.AddStdMetadata(tree);
        TreeToMetaData(metaData, tree);
        metaData->GetSectionForWrite("/TMP/FileHints")->SetValue("MissingProfile", missing);

        DocumentData::ptr_t document(new DocumentData);
        document->SetChannelSet(PsdChannelSetOfColorSpace(file.colorSpace));
        document->SetChannelType(DataStorage::ChannelType(file.channelType));
        document->SetSize(ISize(int(file.width), int(file.height)));
        document->SetProfile(profile);
        document->SetMetaData(metaData);
        DocumentData::IndexedBuild build(*document);

        // Each AddPath returns an id that is handed to the next call, which chains the paths in
        // file order; 0 starts the chain.
        int previousPath = 0;
        for (const PsdPathResource& entry : file.pathResources) {
            DocPath::ptr_t path(new DocPath);
            path->SetName(entry.name);
            DocPath::DataPtr& data = path->GetDataForWrite();
            DocPath::DetachData(data);
            data->paths = entry.paths;
            data->position = entry.position;
            DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
            IRect extent;
            // The area is counted from the origin, not from the extent's left and top: an extent
            // from 900 to 1000 across and 0 to 10 down counts as 1000 x 10. The 64-bit product
            // keeps large values from overflowing. A path over the limit is not rasterized but is
            // still added below.
            if (data->MaskExtent(context, extent) &&
                std::int64_t(extent.right) * std::int64_t(extent.bottom) <= kMaxImageSamples)
                data->Rasterize(context, nullptr);
            // The work path (1025) takes id 1; saved paths keep clear of it.
            previousPath = document->AddPath(path, entry.resourceId != 1025, previousPath, 2);
        }

        EditState state;
        if (file.layerRecords.empty()) {
            DataStorage::PixelPlane::ptr_t plane(new DataStorage::PixelPlane);
            if (preview.isNull()) {
                DataStorage::PixelPlane reduced;
                file.ReadMergedWithPreview(*plane, reduced, 512);
                reduced.setProfile(profile);
                DataStorage::planeThumbnail(preview, reduced, 256);
            } else {
                file.ReadMergedImage(*plane, 1);
            }
            plane->setProfile(profile);
            ExpandPlaneTiles(*plane);
            // The layer pointer holds the new object from the next line on; raster is kept only to
            // reach the setters of its own type and must not be deleted.
            auto* raster = new RasterLayer;
            Layer::ptr_t layer(raster);
            raster->SetName(QCoreApplication::translate("Document", "Background"));
            raster->SetBlendChannels(document->channelSet);
            raster->SetPixels(plane);
            raster->SetCombiner(Scriptable::ptr<LayerCombiner>(new LayerCombiner));
            const int id = document->AddLayer(layer, 0, 0, 0);
            state.SelectLayer(id);
            if (!preview.isNull()) {
                // The single layer is the whole picture, so the same preview serves the document
                // (id 0) and the layer.
                document->SetThumbnail(0, 0, preview, QString());
                document->SetThumbnail(0, id, preview, QString());
            }
        } else {
            // Fills the selected layers in state, so it has to come before SetLayerSelection
            // below.
            file.BuildLayerTree(*document, state.selectedLayers);
            if (!preview.isNull())
                document->SetThumbnail(0, 0, preview, QString());
        }
        document->SetLayerSelection(state);
        // The document joins the list only when it is complete; a failure earlier leaves out
        // untouched.
        out.items.push_back(DocumentList::Item{document, QString()});
        return true;
    });
}

bool FileFormatPSD::LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData)
{
    // There must be an object to fill; without one the device is not even opened.
    if (!metaData)
        return false;
    return Guarded("FileFormatPSD::LoadMetaInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        PsdFileStruct file(device, PsdFileStruct::VersionPsd);
        const ContainerNodePtr tree = MakeContainerNode();
        ReadStart(file, tree);
        file.ReadLayerAndMaskInfo(file.layerInfoStart);
        AddFileHints(tree);
        file.AddStdMetadata(tree);
        // Only the file hints and the stored metadata are delivered. The profile is not examined
        // here, so this slot does not set MissingProfile.
        TreeToMetaData(metaData, tree);
        return true;
    });
}

bool FileFormatPSD::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    return Guarded("FileFormatPSD::GetImageInfo", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        PsdFileStruct file(device, PsdFileStruct::VersionPsd);
        // The header alone holds every fact asked for, and info is written only after it has been
        // read.
        file.ReadHeader();
        info.width = int(file.width);
        info.height = int(file.height);
        info.bitsPerSample = file.depth;
        info.channels = file.channelCount;
        info.colorModel = file.colorSpace;
        return true;
    });
}

std::vector<ISize> FileFormatPSD::GetThumbnailSizes(QIODevice* device)
{
    return Guarded("FileFormatPSD::GetThumbnailSizes", Report::Quiet, std::vector<ISize>{}, [&] {
        if (!CheckFile(device))
            return std::vector<ISize>{};
        PsdFileStruct file(device, PsdFileStruct::VersionPsd);
        ReadLightStart(file);
        std::vector<ISize> sizes{ISize{int(file.width), int(file.height)}};
        // The full image size always comes first. The thumbnail's size is taken from its header
        // without decoding and is listed only if both sides lie in 1 to 160: 160 x 120 is added,
        // 161 x 100 is not.
        const PsdThumbnailHeader& t = file.thumbnailHeader;
        if (!file.thumbnail.isEmpty() && t.width >= 1 && t.width <= 160 && t.height >= 1 && t.height <= 160)
            sizes.push_back(ISize{int(t.width), int(t.height)});
        return sizes;
    });
}

bool FileFormatPSD::LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatPSD::LoadThumbnail", Report::Quiet, [&] {
        if (!CheckFile(device))
            return false;
        PsdFileStruct file(device, PsdFileStruct::VersionPsd);
        file.SetProgress(progress);
        ReadLightStart(file);
        DataStorage::PixelPlane plane;
        if (file.DecodeThumbnail(plane, side, nullptr))
            return DataStorage::planeThumbnail(image, plane, side);
        // The light pass does not reach the layer section, so the start of the image data must be
        // found before ReadMergedImage can use it.
        PsdSkipLayerAndMaskInfo(file);
        std::uint32_t factor = 1;
        // A side of zero or less counts as 1; a negative one would otherwise turn into a huge
        // unsigned limit.
        const std::uint32_t limit = std::uint32_t(std::max(side, 1));
        // Picks the strongest reduction that still leaves at least one side no smaller than the
        // limit. For 4000 x 3000 and a side of 256, 4000 / 32 = 125 and 4000 / 16 = 250 are too
        // small, 4000 / 8 = 500 fits, so the factor is 8. An image of 200 x 100 passes no test and
        // is read at full size.
        for (const std::uint32_t m : {32u, 16u, 8u, 4u, 2u})
            if (file.width / m >= limit || file.height / m >= limit) {
                factor = m;
                break;
            }
        file.ReadMergedImage(plane, factor);
        ProfileRef profile;
        // The colour space comes from the plane just read, so this must follow ReadMergedImage.
        // The null device keeps a dropped profile from being reported.
        FileProfile(file, PlaneColorSpace(plane), profile, nullptr);
        plane.setProfile(profile);
        return DataStorage::planeThumbnail(image, plane, side);
    });
}

SaveOptionsRef FileFormatPSD::CreateSaveOptions(int colorModel, int sampleType, const ISize&, std::uint32_t present,
                                                std::uint32_t lost, const QString& group)
{
    // SaveVersion is virtual, so the large-document class gets version 2 into its options through
    // this same code. The image size plays no part.
    return SaveOptionsRef(
        new FileSaveOptionsPSD(this, colorModel, sampleType, present, lost, group, SaveVersion(), false));
}

SaveOptionsRef FileFormatPSD::CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize&,
                                                        std::uint32_t present, std::uint32_t lost,
                                                        const QString& group)
{
    // Differs from CreateSaveOptions only in the last argument; a change to one call most likely
    // belongs in both.
    return SaveOptionsRef(
        new FileSaveOptionsPSD(this, colorModel, sampleType, present, lost, group, SaveVersion(), true));
}

FileFormatPSB::FileFormatPSB() = default;
FileFormatPSB::~FileFormatPSB() = default;

const char* FileFormatPSB::GetExtension()
{
    return "psb";
}

const char* FileFormatPSB::GetFilter()
{
    //: A file dialog filter: the patterns in parentheses stay as they are.
    return QT_TRANSLATE_NOOP("FileFormat", "Large Document Photoshop Format (*.psb)");
}

std::uint32_t FileFormatPSB::GetMaxSize()
{
    // Ten times the PSD limit, in keeping with the large-document format.
    return 300000;
}

FormatId FileFormatPSB::GetFormatId()
{
    return FormatId_PSB;
}

} // namespace Ilvex::Document::FileFormat
