#pragma once

// The big-endian stream over one PSD or PSB file, which every reader and
// writer of the two formats works on. It carries the header fields, the
// section offsets, what the image resources give, the layer records, the
// path resources and the progress engine; its version word (1 PSD, 2 PSB)
// decides every field width that differs between the two.
//
// File layout: a 26-byte header, the colour mode data, the image
// resources, the layer and mask information and the merged image data, each
// directly after the one before; every length field counts the bytes after
// it within its section.

#include "datastorage/base/Rect.h"
#include "datastorage/paths/VPaths.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/psd/PsdLayerRecord.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/layers/MetaData.h"
#include "document/objects/DocPath.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QIODevice;

namespace Ilvex::DataStorage {
class BaseProgressData;
class DataChannel;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document {
class DocumentData;
class Layer;
} // namespace Ilvex::Document

namespace Ilvex::Document::FileFormat {

class PsdFileStruct;

// The do-nothing engine of a stream without a progress object.
class BaseProgressEngine {
public:
    virtual ~BaseProgressEngine();
    // Called by the readers after each unit of work.
    virtual void Update();
};

// Progress by stream position: the percentage of the device read so far;
// "Canceled by user" once the progress object's cancel bit is set.
class ProgressEngine final : public BaseProgressEngine {
public:
    ProgressEngine(PsdFileStruct* stream, DataStorage::BaseProgressData* progress);
    ~ProgressEngine() override;
    void Update() override;

private:
    PsdFileStruct* stream_;
    DataStorage::BaseProgressData* progress_;
    std::uint64_t size_ = 0;
    std::uint32_t lastPercent_ = 0;
    bool pushedStage_ = false;
};

// A saved path or the work path read from the image resources: the paths,
// relative to position, their top-left corner.
struct PsdPathResource {
    DPoint position;
    DataStorage::VPaths::shared_ptr_t paths;
    QString name;
    std::uint16_t resourceId = 0;
};

struct PsdThumbnailHeader {
    std::uint32_t format = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowBytes = 0;
    std::uint32_t totalSize = 0;
    std::uint32_t compressedSize = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint16_t planes = 0;
};

class PsdFileStruct : public BaseReadWrite {
public:
    static constexpr std::uint16_t VersionPsd = 1;
    static constexpr std::uint16_t VersionPsb = 2;
    // Channels the header may announce.
    static constexpr std::uint16_t MaxChannels = 56;

    // "Can not create PsdFileStruct!" without a device; leaves the device
    // at position 0.
    PsdFileStruct(QIODevice* device, std::uint16_t version);
    ~PsdFileStruct() override;
    PsdFileStruct(const PsdFileStruct&) = delete;
    PsdFileStruct& operator=(const PsdFileStruct&) = delete;

    // "Bad File Format" for a wrong signature or a size outside what the
    // version allows (sides 1 to 30000 or 300000, 1 to 56 channels, the
    // shared image limit); "Unsupported color space!" for modes 5, 6, 7 and
    // from 10; "Unsupported bit depth!" for depths other than 1, 8, 16, 32.
    void ReadHeader();
    // The section at start (26 in a file): a 768-byte palette, raw bytes
    // of any other length (as many as the file holds), or nothing.
    void ReadColorModeData(std::uint64_t start);
    // The empty section, or for 32-bit documents the 74-byte "hdrt" block.
    void WriteColorModeData();
    // 0 raw, 1 PackBits, 2 deflate, 3 deflate with prediction; any other
    // code raw.
    void SetCompression(int code);
    void SetProgress(DataStorage::BaseProgressData* progress);
    BaseProgressEngine& Progress() { return *progress_; }

    // ---- image resources ----
    // The whole section at start: resolution, profile, thumbnail, guides,
    // paths, EXIF, IPTC and XMP (into tree), ids and counts; sets the layer
    // information start and the merged transparency flag. Every count and
    // length is bounded by the bytes left in its block and section; after
    // each block the walk goes on at the block's padded end; a block longer
    // than what is left ends it. "Read error!" for a short profile or a
    // failed skip; the EXIF and IPTC readers' errors pass through.
    void ReadImageResources(std::uint64_t start, const ContainerNodePtr& tree);
    // The light pass: only thumbnail, profile, colour count, transparency
    // index and alpha identifiers; never throws.
    void ReadPreviewResources(std::uint64_t start);
    // The JPEG thumbnail into plane when its longer side is at least
    // minSide (and neither side above 4096); never throws.
    bool DecodeThumbnail(DataStorage::PixelPlane& plane, int minSide, DataStorage::BaseProgressData* progress);
    // Resolution, size and the EXIF author texts into "STD" of tree.
    void AddStdMetadata(const ContainerNodePtr& tree);
    // The whole section at the current position; returns the bytes written.
    std::int64_t WriteImageResources(const MetaData::ptr_t& metaData, const ContainerNodePtr& ifd0, bool layered,
                                     bool withPaths);

    // Block readers; length is the padded data length.
    void ReadLayerGroupIds(std::uint32_t length);
    void ReadIptcResource(const ContainerNodePtr& tree, std::uint32_t length);
    void ReadGuides(const ContainerNodePtr& tree, std::uint32_t length);
    void ReadThumbnailResource(std::uint32_t length);
    void ReadAlphaIdentifiers(std::uint32_t length);
    void ReadExifResource(const ContainerNodePtr& tree, std::uint32_t length);
    void ReadXmpResource(const ContainerNodePtr& tree, std::uint32_t length);
    void ReadLayerSelection(std::uint32_t length);

    // ---- layer and mask information (PsdLayerInfo.cpp) ----
    // The section at start: sets imageDataStart to its end, reads the layer
    // records with their channels, the section-level blocks ("Lr16" and
    // "Lr32" feed the same list) and groups the legacy adjustments. Every
    // count and length is checked against what is left of its section
    // before anything is allocated: "Damaged file!" for a length past its
    // section, a rectangle with right < left or bottom < top or a side above
    // 300000 or the image limit, more than 56 channels in a record, and
    // damaged channel data (ReadChannel). The section may hold up to three
    // bytes more than its length states (a warning is logged); the merged
    // image still starts at the stated end. A rectangle far larger than the
    // document whose channel blocks hold no data loses its area; one whose
    // blocks cannot fill it is damaged.
    void ReadLayerAndMaskInfo(std::uint64_t start);
    // The real user mask and the mask parameters after a record's mask
    // rectangle, colour and flags, within the mask data ending at maskEnd.
    void ReadRealMaskAndParameters(PsdLayerRecord& record, std::int64_t maskEnd);
    // The layer count and the records at the position, appended to
    // layerRecords; end bounds the reads (-1: the device's end). The bytes
    // consumed.
    std::uint64_t ReadLayerRecords(std::int64_t end = -1);
    // The channel data of every record in the list after firstRecord, each
    // block found by the declared lengths; the sum of those lengths. Only
    // "Canceled by user" and the length checks leave it.
    std::uint64_t ReadLayerChannels(std::size_t firstRecord = 0, std::int64_t end = -1);
    // Section-level blocks over byteCount bytes; the bytes accounted for.
    std::uint64_t ReadSectionAdditionalInfo(std::uint64_t byteCount);
    // The section-level blocks over byteCount bytes from the position, each
    // handed to visit with its key and end, the position at its data, until
    // visit returns false; the bytes accounted for. A block running past
    // the bytes or the file ends the walk.
    std::uint64_t WalkSectionBlocks(std::uint64_t byteCount,
                                    const std::function<bool(std::uint32_t key, std::int64_t blockEnd)>& visit);
    // Whether the layer section at layerInfoStart holds a layer count other
    // than 0, in its layer info or in an "Lr16" or "Lr32" block; read
    // without changing the position or anything read so far, and false for
    // a section too damaged to tell.
    bool HasLayerRecords();
    ChannelId ChannelIdFromPsd(std::int16_t id) const;
    // Record-level block readers, at the first data byte; each leaves the
    // stream anywhere inside the block (the caller seeks to its end). A
    // descriptor that fails to parse throws; the caller drops the block.
    void ReadEffectsDescriptor(const ContainerNodePtr& tree, std::uint32_t length);
    void ReadTypeToolObject(PsdLayerRecord& record, std::uint32_t length);
    void ReadVectorMask(PsdLayerRecord& record, std::uint32_t length);
    void ReadSolidColorFill(PsdLayerRecord& record, std::uint32_t length);
    void ReadGradientFill(PsdLayerRecord& record, std::uint32_t length);
    void ReadVectorStrokeContent(PsdLayerRecord& record, std::uint32_t length);
    void ReadVectorStroke(PsdLayerRecord& record, std::uint32_t length);
    // The layers of the record list (bottom first) into the document: a
    // bounding divider opens a group, a group record closes the innermost
    // one ("Damaged file!" with none open), every other record goes to the
    // builders (PsdLayerBuild.h). Ids of selected layers go to selected.
    void BuildLayerTree(DocumentData& document, std::vector<int>& selected);
    // One record-level block by its key; the "luni" name into unicodeName.
    void ReadLayerBlock(PsdLayerRecord& record, std::uint32_t key, std::uint32_t length, QString& unicodeName);

    // Block writers: each returns the bytes it wrote, 0 for nothing.
    std::int64_t WriteResolutionInfo();
    std::int64_t WriteIptcResource(const MetaData::ptr_t& metaData);
    std::int64_t WriteGuides(const MetaData::ptr_t& metaData);
    std::int64_t WriteUrlResource();
    std::int64_t WriteThumbnailResource();
    std::int64_t WriteIccResource();
    std::int64_t WriteAlphaIdentifiers();
    // Where the merged image is blended over white: the resource saying
    // so.
    std::int64_t WriteMergedOverWhiteMark();
    std::int64_t WriteExifResource(const ContainerNodePtr& ifd0);
    std::int64_t WriteXmpResource(const MetaData::ptr_t& metaData);
    std::int64_t WriteLayerSelection();
    // The work path as 1025 and the other path objects of pathsToWrite as
    // 2000 to 2997; path objects without paths are left out.
    std::int64_t WritePathResources();
    // Version 3, the flags and the records of the record's vector mask,
    // padded to a multiple of 4; 0 without a vector mask.
    std::int64_t WriteVectorMaskData(const PsdLayerRecord& record);
    // The "GdFl" body of a shape record with a gradient fill: version 16
    // and the gradient-fill descriptor; the bytes written.
    std::uint32_t WriteGradientFill(const PsdLayerRecord& record);

    // ---- channel image data ----
    // The image data section at imageDataStart against the header, before
    // anything is allocated or decoded: its compression code and the bytes
    // the rows of every header channel need at the least under that code
    // (PsdLeastChannelBytes) must lie in the file. "Read error!" when they
    // do not or imageDataStart is not set. Reads the two bytes of the code;
    // with readCode false it reads nothing and the bytes must do for the
    // code that needs the fewest.
    void CheckImageData(bool readCode = true);
    // The merged image at imageDataStart into a new plane of the mode's
    // channels and the file's sample type, every reduction-th pixel of
    // every reduction-th row. CheckImageData first: "Read error!" when
    // imageDataStart is not set or the file cannot hold the data.
    void ReadMergedImage(DataStorage::PixelPlane& plane, unsigned reduction);
    // The full plane and, in the same pass, a preview reduced by the factor
    // the limit gives (PsdPreviewFactor).
    void ReadMergedWithPreview(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview, unsigned limit);
    // One layer channel block at the current position into channel (its
    // size is the layer's); end is the block's end (-1: unknown). A block
    // with nothing after its compression code leaves the channel empty.
    // False when the data are damaged: decode and stream errors, rows that
    // end early, PackBits runs that cross a row's end, and rows the block
    // cannot hold; the channel keeps the rows read (the rest stay 0). Only
    // the progress engine's "Canceled by user" leaves it.
    bool ReadChannel(DataStorage::DataChannel& channel, int id, std::int64_t end = -1);

    // ---- descriptors (PsdDescriptor.cpp, PsdDescriptorParser.cpp) ----
    // Writers: each writes at the position and returns the bytes written.
    // The descriptor without its version word.
    std::int64_t WriteDescriptor(const ContainerNodePtr& node);
    // Padded with blanks to four bytes; four bytes go as length 0 and the
    // code, longer keys as their length and bytes.
    std::int64_t WriteDescriptorKey(const QByteArray& key);
    std::int64_t WriteDescriptorDataItem(const DataNodePtr& item);
    std::int64_t WriteDescriptorContainerItem(const ContainerNodePtr& item);
    std::int64_t WriteDescriptorEnum(const ContainerNodePtr& item);
    std::int64_t WriteDescriptorUnitFloat(const ContainerNodePtr& item);
    // The length word and the engine-data text of the node's children.
    std::int64_t WriteEngineData(const ContainerNodePtr& item);
    // The version word 16 and the "strokeStyle" descriptor of the record's
    // shape data (at resolutionX).
    std::int64_t WriteStrokeStyle(const PsdLayerRecord& record);

    // Parser. The descriptor proper (class name first) at the position, its
    // node added to parent; end is the end of the enclosing block (-1: the
    // device's end), which no read goes past. "Damaged file!" for a count or
    // length beyond the bytes left, an unknown item type or nesting deeper
    // than PsdMaxDescriptorNesting; "Read error!" from the stream. Nodes
    // added before a failure stay.
    void ParseDescriptor(const ContainerNodePtr& parent, std::int64_t end = -1);
    void ParseDescriptorItem(const QByteArray& key, const ContainerNodePtr& parent);
    QByteArray ReadDescriptorKey();
    void ReadDescriptorEnum(const ContainerNodePtr& item);
    void ReadDescriptorUnitFloat(const ContainerNodePtr& item);
    // A "tdta" item's length and text, parsed into a dictionary named key
    // under parent (nothing when the text fails to parse); leaves the stream
    // at the end of the text.
    void ParseEngineData(const QByteArray& key, const ContainerNodePtr& parent);

    // ---- layer effects (PsdEffects.cpp, PsdLegacyEffects.cpp) ----
    // The effects object of a descriptor block ("lfx2", "lfxs", "lmfx": the
    // class node "null" of its tree) onto layer: "masterFXSwitch", when
    // present, sets the effects-off flag to its negation; then each enabled
    // effect (drop shadow, inner shadow, outer and inner glow, bevel family,
    // colour overlay, satin, stroke, in that order) is appended with a plain
    // combiner, its values converted into the ranges of its settings. A kind
    // drawn once: its single object, else the first enabled one of its list
    // ("dropShadowMulti" ...); PsdDroppedDescriptorEffects names the rest.
    // Values the object does not give keep the effect's defaults.
    void ApplyLayerEffects(Layer& layer, const ContainerNodePtr& effects) const;
    // The "lrFX" block body of length bytes at the position into tree: one
    // container per known record key ("cmnS", "dsdw", "isdw", "oglw",
    // "iglw", "bevl", "sofi"). Records are framed by their body size, which
    // must lie within the block; a field is read only when its bytes lie
    // within its body. Leaves the stream at the block's end; "Read error!"
    // when the device ends first.
    void ReadLegacyEffects(const ContainerNodePtr& tree, std::uint32_t length);
    // The four component words of a colour record (its colour-space word
    // already read), as the colour descriptor node of the document's colour
    // mode under field; other modes skip the eight bytes and add nothing.
    void ReadLegacyEffectColor(const ContainerNodePtr& field);
    // The legacy effects tree onto layer, as ApplyLayerEffects does.
    void ApplyLegacyLayerEffects(Layer& layer, const ContainerNodePtr& tree) const;

    // ---- writing layers and pixels (PsdLayerWriter.cpp, PsdChannelWriter.cpp) ----
    // Every writer returns the bytes it wrote. A short write throws
    // "Write error!".
    // The layer and mask information section at the position: the layer
    // info (8-bit documents), an empty global mask info and, for 16-bit and
    // 32-bit documents, the "Lr16" / "Lr32" block.
    std::int64_t WriteLayerSection();
    std::int64_t WriteLayerInfo();
    std::int64_t WriteDeepLayerInfo();
    // The record count and every record; run twice, the second time over
    // the first with the channel lengths filled in.
    std::int64_t WriteLayerRecords();
    std::int64_t WriteLayerMaskData(const PsdLayerRecord& record);
    std::int64_t WriteBlendingRanges(const PsdLayerRecord& record);
    // The name in the local 8-bit encoding, cut to at most 255 bytes on a
    // character boundary, its length byte and zero padding to a multiple
    // of 4 (the full name travels in "luni").
    std::int64_t WritePascalName(const QString& name);
    std::int64_t WriteAdditionalLayerInfo(const PsdLayerRecord& record);
    // The "TySh" body of the record's type tree; 0 for an empty tree.
    std::int64_t WriteTypeToolObject(const PsdLayerRecord& record);
    // The "SoCo" body: version 16 and the "null" object with "Clr ".
    std::int64_t WriteSolidColorFill(const DataStorage::ColorExchange& color);
    // The "hue2" body (100 bytes) of a Hue/Saturation adjustment.
    std::int64_t WriteHueSaturation(const Adjustment& adjustment);
    // The image data of every channel entry of every record, setting each
    // entry's length; the sum. A channel whose packed rows could pass the
    // 16-bit row counts of PSD goes raw.
    std::uint64_t WriteLayerChannels(int compression);
    std::uint64_t WriteChannel8(const DataStorage::DataChannel& channel, int compression, bool invert);
    std::uint64_t WriteChannel16(const DataStorage::DataChannel& channel, int compression, bool invert);
    std::uint64_t WriteChannel32(const DataStorage::DataChannel& channel, int compression);
    // The merged image: the plane's channels 1 to 12 (1 to 17 with
    // transparency) in ascending id order.
    void WriteMerged8(const DataStorage::PixelPlane& plane, bool transparency, int compression,
                      DataStorage::BaseProgressData* progress);
    void WriteMergedCmyk8(const DataStorage::PixelPlane& plane, bool transparency, int compression,
                          DataStorage::BaseProgressData* progress);
    void WriteMerged16(const DataStorage::PixelPlane& plane, bool transparency, int compression,
                       DataStorage::BaseProgressData* progress);
    void WriteMergedCmyk16(const DataStorage::PixelPlane& plane, bool transparency, int compression,
                           DataStorage::BaseProgressData* progress);
    void WriteMerged32(const DataStorage::PixelPlane& plane, bool transparency, int compression,
                       DataStorage::BaseProgressData* progress);
    // The 160-pixel JPEG thumbnail of the plane into thumbnail and its
    // header fields.
    void EncodeThumbnail(const DataStorage::PixelPlane& plane);

    // The widths that differ between PSD and PSB.
    bool IsPsb() const { return version == VersionPsb; }
    std::uint32_t MaxSide() const { return IsPsb() ? 300000 : 30000; }

    int colorSpace = 0;
    int channelType = 0;
    std::uint16_t version;
    std::uint16_t channelCount = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint16_t depth = 0;
    std::uint16_t colorMode = 0;
    double resolutionX = 72.0;
    double resolutionY = 72.0;
    // 2 per inch, 3 per centimetre.
    int resolutionUnit = 2;
    std::uint64_t imageResourcesStart = 0;
    std::uint64_t layerInfoStart = 0;
    std::uint64_t imageDataStart = 0;
    QByteArray paletteRed;
    QByteArray paletteGreen;
    QByteArray paletteBlue;
    QByteArray colorModeData;
    QByteArray iccProfile;
    // Why a profile block the file has was not read (cut by the end of the
    // file, past its section or past the size limit); empty otherwise.
    QString iccFault;
    QByteArray thumbnail;
    PsdThumbnailHeader thumbnailHeader;
    std::int16_t transparencyIndex = -1;
    std::int16_t colorCount = -1;
    float globalLightAngle = 30.0f;
    float globalLightAltitude = 0.0f;
    std::set<std::uint32_t> alphaIdentifiers;
    std::vector<PsdLayerRecord> layerRecords;
    std::vector<PsdPathResource> pathResources;
    std::vector<DocPath::ptr_t> pathsToWrite;
    ContainerNodePtr metadata;
    std::int16_t targetLayerIndex = 0;
    std::vector<std::uint16_t> layerGroupIds;
    std::set<std::uint32_t> selectedLayerIds;
    bool mergedTransparency = false;
    // Whether this writer stores the merged image's colours blended over
    // white: with transparency in RGB only, the one mode whose blend the
    // other readers undo; Gray, CMYK and Lab go straight, as before the mark.
    bool WritesMergedOverWhite() const { return mergedTransparency && colorMode == 3; }
    // The image resource 1035 holds the software name of this program's
    // writer: the file is one of ours.
    bool writtenHere = false;
    // The resource of this program's writer saying that the merged image's
    // colours are blended over white with its alpha (files written before
    // it have them straight).
    bool mergedOverWhiteMark = false;
    bool buildTextLayers = false;
    bool buildShapeLayers = false;

private:
    std::unique_ptr<BaseProgressEngine> progress_;
    // The parse in progress: the end of its block and the open objects and
    // lists.
    std::int64_t descriptorEnd_ = -1;
    int descriptorDepth_ = 0;
    std::int64_t DescriptorBytesLeft();
    // "Damaged file!" when fewer than count bytes are left.
    void NeedDescriptorBytes(std::int64_t count);
};

// The fewest bytes after the compression code that can hold rows rows of
// rowBytes bytes each: raw rows whole; for PackBits (1) the row counts and
// two bytes for each 128 bytes of a row, as no run gives more; for deflate
// (2, 3) the rows at the most deflate expands its data (1032 to 1); any
// other code reads raw. A negative code (not read yet): the fewest of them
// all.
std::int64_t PsdLeastChannelBytes(int compression, std::int64_t rows, std::int64_t rowBytes, bool psb);

// The white a merged image with transparency is blended over, for one plane
// channel, as a fraction of the full value: 1 for Gray, RGB and Lab L, 0 for
// an ink (no ink is paper white), 0.5 for the Lab chroma channels; -1 for a
// channel that is not blended (alpha, index, the others).
double PsdMergedWhite(ChannelId id);

// The reduction of a preview of at most about limit pixels a side: 32, 16,
// 8, 4, 2 or 1.
std::uint32_t PsdPreviewFactor(std::uint32_t width, std::uint32_t height, std::uint32_t limit);

// The colour-space id (1 Gray, 2 RGB, 3 CMYK, 4 Lab) of a header colour
// mode, 0 for modes the formats refuse.
int PsdColorSpaceOfMode(std::uint16_t mode);
// The channel set (always with Alpha) of a colour-space id.
std::uint32_t PsdChannelSetOfColorSpace(int colorSpace);
// The sample type of a depth (1 and 8 give 8-bit), 0 for refused depths.
int PsdChannelTypeOfDepth(std::uint16_t depth);
// The header colour mode for the colour channels of a plane to save
// (mask 0x1ffe): 1 Gray, 3 RGB, 4 CMYK, 9 Lab; -1 for any other set.
int PsdModeOfChannels(std::uint32_t colorChannels);

} // namespace Ilvex::Document::FileFormat
