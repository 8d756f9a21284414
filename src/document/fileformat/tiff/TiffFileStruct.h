#pragma once

// One TIFF file opened as a stream: the directory walk of TagsFileStruct,
// the choice of the image directory and its tags decoded into the fields the
// strip and tile codecs, the pixel readers and the writer share.
//
// Reading order: ReadDirectories (walks the file and decodes the chosen
// directory), then SetupCodec and one reader run; other directories of the
// same tree (thumbnails, masks) may be decoded afterwards with
// DecodeDirectory, each followed by SetupCodec and a reader run.
//
// DecodeDirectory settles every size a reader derives from the fields: a
// decoded directory has rows per strip from 1 to the image length, tiles
// within the image limit, and a layout the direct readers call sound (sides
// within the shared image limit, tiles of non-zero multiples of 16, raw rows
// and tiles that fit a signed 32-bit count, enough samples for the slots it
// fills, an offsets list that covers every strip or tile a full-size read
// opens), judged for its colour model, or for gray when no reader takes it.

#include "document/fileformat/metadata/TagsFileStruct.h"
#include "document/fileformat/tiff/TiffDirect.h"

#include "datastorage/base/RefCounted.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace Ilvex::DataStorage {
class BaseProgressData;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::CMM {
class cProfile;
}

namespace Ilvex::Document::FileFormat {

struct ImageInfo;

// One palette entry of ColorMap.
struct TiffColor {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
};

class TiffFileStruct : public TagsFileStruct {
public:
    // For reading: the byte order comes from the file header. Throws
    // "Can not create TiffFileStruct!" for a null device.
    explicit TiffFileStruct(QIODevice* device);
    // For writing: 0x4D4D is big-endian, anything else little-endian.
    TiffFileStruct(QIODevice* device, std::uint16_t byteOrder);
    ~TiffFileStruct() override;

    // Walks the file into the tree, chooses the image directory (the first
    // full-size one, else IFD0) and decodes it with orientation 1; true when
    // a directory was decoded.
    bool ReadDirectories(const ContainerNodePtr& root) override;
    // The tags of one directory into the fields; false when the directory is
    // refused (fields then partly overwritten). Throws "Image width is
    // zero!", "Image height is zero!", "Unsupported compression: %1" and
    // "Invalid bit depth!".
    bool DecodeDirectory(const ContainerNodePtr& directory, std::uint32_t defaultOrientation);
    // Installs the codec of the decoded directory on the stream. For now
    // only uncompressed data; every other scheme, and the floating-point
    // predictor, throws "Unsupported compression: %1".
    void SetupCodec();
    // ReadDirectories on a fresh tree, then the summary (sides exchanged for
    // orientations 5 to 8); true when both sides are non-zero.
    bool GetImageInfo(ImageInfo& info);
    // Resolution, size and the text tags of IFD0 into "STD", and
    // "TMP"/"FileHints"/"FileFormat" = "TIFF".
    void ReadStdInfo(const ContainerNodePtr& root);

    // The colour-space id of the decoded directory: 1 gray, 2 RGB, 3 CMYK,
    // 4 Lab, 0 for what no reader takes.
    int ColorSpaceId() const;

    // Codec, then the direct reader of the depth into the plane, every r-th
    // pixel of every r-th row, then the orientation. Throws "Unsupported
    // color space!", "Unsupported bit depth!" and the readers' errors.
    void ReadScaled(DataStorage::PixelPlane& plane, std::uint32_t reduction, DataStorage::BaseProgressData* progress);

    // What the direct readers take of the decoded directory.
    TiffDirectLayout DirectLayout() const;

    // The decoded directory, in declaration order of the format.
    std::uint32_t imageWidth = 0;
    std::uint32_t imageLength = 0;
    std::uint32_t compression = 1;
    std::uint32_t samplesPerPixel = 1;
    std::uint32_t photometric = 0;
    std::uint32_t sampleFormat = 1;
    std::uint32_t predictor = 1;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    // Index of the next strip or tile; readers and the writer advance it.
    std::uint32_t nextBlock = 0;
    std::uint32_t rowsPerStrip = 0;
    // Rows already decoded from the current strip.
    std::int32_t blockRow = 0;
    std::vector<std::uint32_t> blockOffsets;
    // Filled by the writer; no reader consults it.
    std::vector<std::uint32_t> blockByteCounts;
    std::uint32_t orientation = 1;
    std::uint32_t bitsPerSample = 1;
    std::uint32_t tileDepth = 1;
    // Each 0, 1 or 2.
    std::vector<std::uint32_t> extraSamples;
    std::uint32_t planarConfig = 1;
    std::uint32_t inkSet = 1;
    std::uint16_t ycbcrSubsamplingH = 1;
    std::uint16_t ycbcrSubsamplingV = 1;
    std::uint32_t t4Options = 0;
    // 1, or 2 for reversed bits within each byte.
    std::uint32_t fillOrder = 1;
    // TileWidth and TileLength both present.
    bool tiled = false;
    // Colour-space id of the plane being written; the writer's.
    int saveColorSpace = 0;
    std::vector<TiffColor> colorMap;
    QByteArray jpegTables;
    std::vector<std::uint32_t> jpegQTables;
    std::vector<std::uint32_t> jpegDCTables;
    std::vector<std::uint32_t> jpegACTables;
    double xResolution = 72.0;
    double yResolution = 72.0;
    std::uint16_t resolutionUnit = 2;
};

// FileFormatError "Unsupported compression: %1" with the name in place of %1.
[[noreturn]] void ThrowUnsupportedCompression(const QString& name);

// The InterColorProfile of IFD0 into a new profile in the reference: true
// when it loaded; a profile that does not load leaves the reference null.
bool ReadTiffIccProfile(const ContainerNodePtr& root, SharedPtr<CMM::cProfile>& profile);

} // namespace Ilvex::Document::FileFormat
