// Saving PSD and PSB files: the preparing slots that turn a document or a
// plane into layer records in the save request, and the one-pass writer of
// header, colour mode data, image resources, layer and mask information and
// merged image. PSD and PSB differ only in the version word and the widths
// the section writers take from it.

#include "document/fileformat/psd/FileFormatPSD.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/framework/SaveClock.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/jpeg/JpegFileStruct.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/fileformat/psd/PsdLayerVisitor.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"


#include <bit>
#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

// A resolution read from a file or the settings: at or below 0, or not a
// number, counts as 72 per inch.
double SaneDpi(double value)
{
    return value > 0.0 && std::isfinite(value) ? value : 72.0;
}

// Two-byte elements give 16. Save puts this number into the header and also chooses the writer of
// the merged image by it.
int BitDepthOf(const DataStorage::PixelPlane& plane)
{
    return 8 * DataStorage::elementSizeOf(plane.commonType());
}

} // namespace

// Puts the flattened picture into the request, then adds layers and paths if the options keep
// them. Without a current document the plane is attached with an empty profile and metadata, and
// no layers follow.
void FileFormatPSD::AttachDocument(SaveOptionsRef& options, const DocumentList& documents,
                                   const DataStorage::PixelPlane& flattened)
{
    const DocumentList::Item* item = documents.currentItem();
    DocumentData* document = item ? item->document.get() : nullptr;
    FileFormatBase::AttachPlane(options, flattened, document ? document->profile : ProfileRef(),
                                document ? document->metadata : MetaData::ptr_t());
    auto* psd = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    if (!psd || !document || !document->root)
        return;
    const bool asVectors = (OptionWord() & 0x2) != 0;
    // Bits 13 and 14 are taken out of the channel set. The colour bits 1 to 12, which Save selects
    // with 0x1ffe, are not affected.
    PsdLayerVisitor visitor(document->channelSet & ~0x6000u, document->size,
                            document->editState.selectedLayers, document->channelType, document->profile, asVectors,
                            asVectors);
    document->root->Accept(visitor);
    // Records are also kept when the first one has locks set, even if neither layers nor alpha are
    // wanted. Otherwise the request gets no records from here.
    const bool keep = psd->Keeps(FormatCapability_Layers) || psd->Keeps(FormatCapability_Alpha) ||
                      (!visitor.records.empty() && visitor.records.front().locks != 0);
    if (keep) {
        // Records and selected ids come from the same visit and are moved together, so the
        // selection cannot refer to layers that were dropped.
        psd->layerRecords = std::move(visitor.records);
        psd->selectedLayerIds = std::move(visitor.selectedRecordIds);
    }
    // Paths do not depend on the layers: they are handed over even when the records are not kept.
    if (psd->Keeps(FormatCapability_Paths))
        psd->docPaths = document->paths;
}

// A plain plane has no layers, so when alpha is kept it becomes a single layer record. Without
// alpha the base class's work is all, and only the merged image carries the picture.
void FileFormatPSD::AttachPlane(SaveOptionsRef& options, const DataStorage::PixelPlane& plane,
                                const ProfileRef& profile, const MetaData::ptr_t& metaData)
{
    FileFormatBase::AttachPlane(options, plane, profile, metaData);
    auto* psd = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    if (!psd || !psd->Keeps(FormatCapability_Alpha))
        return;
    PsdLayerRecord record;
    MakePlaneLayerRecord(record, plane);
    psd->layerRecords.push_back(record);
    psd->selectedLayerIds.insert(1);
}

// Fills thumbnail and its header for WriteThumbnailResource. If no JPEG could be made, both stay
// as they were.
void PsdFileStruct::EncodeThumbnail(const DataStorage::PixelPlane& plane)
{
    ISize size(0, 0);
    const QByteArray bytes = MakeJpegThumbnail(plane, 160, 100, &size);
    if (bytes.isEmpty())
        return;
    thumbnail = bytes;
    PsdThumbnailHeader& h = thumbnailHeader;
    h.format = 1;
    h.width = std::uint32_t(size.width);
    h.height = std::uint32_t(size.height);
    // Rows of 3-byte pixels rounded up to a multiple of 4: a width of 150 gives 450 and then 452.
    // The total size below follows from this uncompressed row, not from the JPEG.
    h.rowBytes = (h.width * 3 + 3) & ~3u;
    h.totalSize = h.rowBytes * h.height;
    h.compressedSize = std::uint32_t(bytes.size());
    h.bitsPerPixel = 24;
    h.planes = 1;
}

// The sections follow one another with no gap, so the order of the write calls is the file layout.
// Each member of the file object has to be set before the section that uses it is written.
bool FileFormatPSD::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    return Guarded("FileFormatPSD::Save", Report::Logged, [&]() -> bool {
        auto* psd = dynamic_cast<FileSaveOptionsPSD*>(options.get());
        if (!psd)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        const DataStorage::PixelPlane& plane = psd->plane;
        const bool transparency = psd->Keeps(FormatCapability_Alpha);
        // Both masks take colour bits 1 to 12; the wider one adds bits 13 to 17. With
        // transparency, three colour channels and one alpha channel are counted as 4.
        const std::uint32_t written = plane.channelMask(transparency ? 0x3fffe : 0x1ffe);
        const int channelCount = std::popcount(written);
        // The mode is chosen from the colour bits alone, so an alpha channel does not change it. A
        // set of channels without a mode ends the save before a byte is written.
        const int mode = PsdModeOfChannels(plane.channelMask(0x1ffe));
        if (mode < 0)
            return false;
        // A record count past the signed 16-bit field fails before a byte
        // is written.
        if (psd->layerRecords.size() > 32767)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        const int depth = BitDepthOf(plane);

        PsdFileStruct file(psd->device, psd->version);
        file.colorMode = std::uint16_t(mode);
        file.colorSpace = PsdColorSpaceOfMode(file.colorMode);
        file.depth = std::uint16_t(depth);
        file.channelCount = std::uint16_t(channelCount);
        file.width = std::uint32_t(plane.width());
        file.height = std::uint32_t(plane.height());
        file.channelType = PsdChannelTypeOfDepth(file.depth);

        // The header has 26 bytes in all: signature 4, version 2, six reserved zero bytes, channel
        // count 2, height 4, width 4, depth 2 and mode 2. Height comes before width.
        file.WriteDword(PsdCode("8BPS"));
        file.WriteWord(file.version);
        for (int i = 0; i < 3; ++i)
            file.WriteWord(0);
        file.WriteWord(file.channelCount);
        file.WriteDword(file.height);
        file.WriteDword(file.width);
        file.WriteWord(file.depth);
        file.WriteWord(file.colorMode);
        file.WriteColorModeData();

        // Resolution and the author texts.
        file.resolutionX = file.resolutionY = SaneDpi(double(ScreenResolutionSetting()));
        // 2 means per inch and 3 per centimetre, as in EXIF. The screen setting is only the
        // fallback.
        file.resolutionUnit = 2;
        const MetaData::ptr_t& metaData = psd->metaData;
        const MetaDataSection::ptr_t standard = metaData ? metaData->GetSection("/STD") : MetaDataSection::ptr_t();
        QDateTime created;
        QByteArray make, model, author, copyright;
        if (standard) {
            // The stored resolution is used only as a complete set of three, because a number
            // without its unit could be per inch or per centimetre.
            if (standard->HasValue("XResolution") && standard->HasValue("YResolution") && standard->HasValue("ResolutionUnit")) {
                file.resolutionX = SaneDpi(standard->GetValue("XResolution").toDouble());
                file.resolutionY = SaneDpi(standard->GetValue("YResolution").toDouble());
                file.resolutionUnit = standard->GetValue("ResolutionUnit").toInt() == 3 ? 3 : 2;
            }
            // These values may be missing. Each is tested below, and an invalid date or an empty
            // text adds no tag.
            created = standard->GetValue("CreationDate").toDateTime();
            make = standard->GetValue("Make").toString().toLocal8Bit();
            model = standard->GetValue("Model").toString().toLocal8Bit();
            author = standard->GetValue("Author").toString().toLocal8Bit();
            copyright = standard->GetValue("Copyright").toString().toLocal8Bit();
        }

        // The EXIF directories.
        ContainerNodePtr ifd0 = MakeContainerNode();
        if (metaData && psd->Keeps(FormatCapability_Exif)) {
            ifd0 = MakeNamedContainerNode("IFD0");
            // The stored tags go in first and the values of this save after them. The name is set
            // again after the copy, so it holds whatever the copying does to the node.
            MetaDataToTree(ifd0, metaData->GetSection("/TMP/IFD0"));
            ifd0->name = "IFD0";
            if (!make.isEmpty())
                PutChildData(ifd0, MakeDataNode("Make", make));
            if (!model.isEmpty())
                PutChildData(ifd0, MakeDataNode("Model", model));
            // 1 means that the rows are stored upright. Any other value carried over would make a
            // viewer turn the picture.
            PutChildData(ifd0, MakeDataNode("Orientation", 1));
            PutChildData(ifd0, MakeDataNode("Software", SoftwareName()));
            PutChildData(ifd0, MakeDataNode("DateTime", SaveClockNow()));
            // The same numbers go into the resolution block, so the two places in the file agree.
            PutChildData(ifd0, MakeDataNode("XResolution", file.resolutionX));
            PutChildData(ifd0, MakeDataNode("YResolution", file.resolutionY));
            PutChildData(ifd0, MakeDataNode("ResolutionUnit", unsigned(file.resolutionUnit)));
            if (!author.isEmpty())
                PutChildData(ifd0, MakeDataNode("Artist", author));
            if (!copyright.isEmpty())
                PutChildData(ifd0, MakeDataNode("Copyright", copyright));
            const ContainerNodePtr exif = MakeNamedContainerNode("EXIF");
            MetaDataToTree(exif, metaData->GetSection("/EXIF"));
            exif->name = "EXIF";
            PutChildData(exif, MakeDataNode("ExifVersion", QStringLiteral("0230")));
            // The size of the plane being saved, which may differ from what the stored EXIF
            // section says.
            PutChildData(exif, MakeDataNode("PixelXDimension", plane.width()));
            PutChildData(exif, MakeDataNode("PixelYDimension", plane.height()));
            // In EXIF, 1 stands for sRGB and 65535 for uncalibrated. RGB without a profile counts
            // as sRGB; where there is a profile, the start of its description decides.
            int colorSpace = mode == 3 ? 1 : 65535;
            if (plane.profile())
                colorSpace = plane.profile()->GetDescription().startsWith(QLatin1String("sRGB")) ? 1 : 65535;
            PutChildData(exif, MakeDataNode("ColorSpace", colorSpace));
            if (created.isValid())
                PutChildData(exif, MakeDataNode("DateTimeOriginal", created));
            PutChildContainer(ifd0, exif);
            const ContainerNodePtr gps = MakeNamedContainerNode("GPS");
            MetaDataToTree(gps, metaData->GetSection("GPS"));
            gps->name = "GPS";
            PutChildContainer(ifd0, gps);
        }

        // The file always says what its numbers mean.
        CMM::cProfile::ptr_t profile = psd->Keeps(FormatCapability_Profile) ? plane.profile() : nullptr;
        // Reached both when the plane has no profile and when the option to keep it is off. The
        // working profile for the file's colour space is embedded instead.
        if (!profile) {
            DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
            profile = registry ? registry->GetProfile(registry->WorkingProfileName(file.colorSpace)) : nullptr;
        }
        file.iccProfile = ProfileFileData(profile);

        // Has to come before WriteImageResources, which writes the thumbnail only if it is already
        // there.
        file.EncodeThumbnail(plane);

        // Transparency alone makes the file layered, even with no records, so the target layer
        // block is written then too.
        const bool layered = !psd->layerRecords.empty() || transparency;
        if (layered) {
            file.layerRecords = psd->layerRecords;
            for (const int id : psd->selectedLayerIds)
                file.selectedLayerIds.insert(std::uint32_t(id));
        }
        if (transparency) {
            // Identifier 0 among the alpha identifiers marks the merged image as transparent.
            // ReadImageResources looks for exactly this when the file is opened again.
            file.alphaIdentifiers.insert(0);
            file.mergedTransparency = true;
        }
        // Set before the next call, which decides from this list whether path blocks are written.
        file.pathsToWrite = psd->docPaths;

        file.WriteImageResources(metaData, ifd0, layered, !file.pathsToWrite.empty());
        file.WriteLayerSection();
        // Mode 4 is CMYK and has its own writers at 8 and 16 bits. At 32 bits one writer serves
        // whatever the mode is.
        switch (depth) {
        case 8:
            mode == 4 ? file.WriteMergedCmyk8(plane, transparency, 1, progress)
                      : file.WriteMerged8(plane, transparency, 1, progress);
            break;
        case 16:
            mode == 4 ? file.WriteMergedCmyk16(plane, transparency, 1, progress)
                      : file.WriteMerged16(plane, transparency, 1, progress);
            break;
        case 32:
            file.WriteMerged32(plane, transparency, 0, progress);
            break;
        default:
            break;
        }
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat
