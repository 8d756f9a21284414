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
// decoded directory has sides within the shared image limit, at least one
// row per strip, tiles of non-zero multiples of 16, raw rows and tiles that
// fit a signed 32-bit count, enough samples for the slots its layout fills
// and an offsets list that covers every strip or tile a full-size read
// opens, none of them at offset 0 (separate planes' strips: no more than
// RowsPerStrip gives them). The readers rely on that and work in 64 bits
// where they multiply.

#include "document/fileformat/metadata/TagsFileStruct.h"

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
class FileSaveOptionsTiff;
class TiffThumbnailTap;
struct TiffPreviewGrid;

// One palette entry of ColorMap.
struct TiffColor {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
};

// The largest raw row or tile a reader decodes in one call. Fuzz builds
// lower it with the image limit, so that small files cannot ask for large
// buffers.
#ifdef ILVEX_SMALL_IMAGE_LIMIT
inline constexpr std::int64_t kMaxTiffBlockBytes = std::int64_t(1) << 24;
#else
inline constexpr std::int64_t kMaxTiffBlockBytes = (std::int64_t(1) << 31) - 1;
#endif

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
    // a directory was decoded. A BigTIFF header throws "BigTIFF is not
    // supported!".
    bool ReadDirectories(const ContainerNodePtr& root) override;
    // The tags of one directory into the fields; false when the directory is
    // refused (fields then partly overwritten): among others when a tag its
    // pixels depend on could not be read (the walk's "UnreadableTags"),
    // when a BitsPerSample list is shorter than SamplesPerPixel, and when
    // RowsPerStrip 0 comes with more strips than one per plane. Throws
    // "Image width is zero!", "Image height is zero!", "Unsupported
    // compression: %1" and "Invalid bit depth!".
    bool DecodeDirectory(const ContainerNodePtr& directory, std::uint32_t defaultOrientation);
    // Installs the codec of the decoded directory's Compression (and, for
    // uncompressed and LZW data, PhotometricInterpretation 6) on the
    // stream, replacing the previous one. A scheme without a codec yet, and
    // the floating-point predictor on other than 16-, 24-, 32- or 64-bit
    // floating-point samples, throws "Unsupported compression: %1". For the
    // LogLuv compressions the depth fields become those of the 16-bit
    // samples the codec delivers.
    void SetupCodec();
    // The decoded directory's fields (everything below, in declaration
    // order) of another structure, for a second stream over the same file
    // that decodes some of its strips or tiles on another thread.
    void AdoptDirectory(const TiffFileStruct& other);
    // The block's bytes begin with a JPEG SOI marker.
    bool BlockStartsWithJpegHeader(std::size_t block);
    // Old-style JPEG strips or tiles of raw scan data, several of them,
    // must each hold whole MCU rows of the directory's sampling: else a
    // clear refusal.
    void CheckOldStyleBlocksHoldMcuRows();
    // The luma sampling of JPEG data that carry no frame of their own: the
    // YCbCrSubSampling values, or for old-style YCbCr without the tag
    // TIFF's default 2x2 (libtiff's reading).
    std::uint32_t JpegSamplingH() const;
    std::uint32_t JpegSamplingV() const;
    // The class name of the codec installed on the stream ("TiffLZWCodec"),
    // for tools and diagnostics.
    QString CodecName() const;
    // ReadDirectories on a fresh tree, then the summary (sides exchanged for
    // orientations 5 to 8); true when both sides are non-zero.
    bool GetImageInfo(ImageInfo& info);
    // Resolution, size and the text tags of IFD0 into "STD", and
    // "TMP"/"FileHints"/"FileFormat" = "TIFF".
    void ReadStdInfo(const ContainerNodePtr& root);

    // The colour-space id of the decoded directory: 1 gray, 2 RGB, 3 CMYK,
    // 4 Lab, 0 for what no reader takes. YCbCr is RGB under JPEG; under no
    // compression and LZW only 8-bit chunky samples of 3 (RGB) or 1 (luma
    // alone: gray) convert, everything else (separate planes included)
    // gives 0.
    int ColorSpaceId() const;

    // Codec, then the reader of the depth into the plane, every r-th pixel
    // of every r-th row, then the orientation. Throws "Unsupported color
    // space!", "Unsupported bit depth!" and the readers' errors.
    void ReadScaled(DataStorage::PixelPlane& plane, std::uint32_t reduction, DataStorage::BaseProgressData* progress);

    // The readers of one depth each: colour model code 1 to 4 (a palette
    // image comes as 2), the plane to replace, the reduction (at least 1)
    // and the progress (may be null).
    void ReadScaled1(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                     DataStorage::BaseProgressData* progress);
    void ReadScaled2(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                     DataStorage::BaseProgressData* progress);
    void ReadScaled3(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                     DataStorage::BaseProgressData* progress);
    void ReadScaled4(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                     DataStorage::BaseProgressData* progress);
    void ReadScaled5(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                     DataStorage::BaseProgressData* progress);
    void ReadScaled6(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                     DataStorage::BaseProgressData* progress);
    void ReadScaled7(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                     DataStorage::BaseProgressData* progress);
    void ReadScaled8(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                     DataStorage::BaseProgressData* progress);
    void ReadScaled9(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                     DataStorage::BaseProgressData* progress);
    void ReadScaled10(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                      DataStorage::BaseProgressData* progress);
    void ReadScaled11(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                      DataStorage::BaseProgressData* progress);
    void ReadScaled12(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                      DataStorage::BaseProgressData* progress);
    void ReadScaled13(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                      DataStorage::BaseProgressData* progress);
    void ReadScaled14(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                      DataStorage::BaseProgressData* progress);
    void ReadScaled15(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                      DataStorage::BaseProgressData* progress);
    void ReadScaled16Int(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                         DataStorage::BaseProgressData* progress);
    void ReadScaled16Float(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                           DataStorage::BaseProgressData* progress);
    void ReadScaled24Int(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                         DataStorage::BaseProgressData* progress);
    void ReadScaled24Float(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                           DataStorage::BaseProgressData* progress);
    void ReadScaled32Int(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                         DataStorage::BaseProgressData* progress);
    void ReadScaled32Float(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                           DataStorage::BaseProgressData* progress);
    void ReadScaled64Int(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                         DataStorage::BaseProgressData* progress);
    void ReadScaled64Float(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                           DataStorage::BaseProgressData* progress);

    // Codec, then the reader of the depth into the full plane and, in the
    // same pass, a preview reduced by 1, 2, 4 or 8 so that each side of the
    // preview stays within twice the limit (r = 8 is the largest), then the
    // orientation on both. The full plane equals ReadScaled with reduction
    // 1, the preview every r-th pixel of every r-th row of it. Throws what
    // ReadScaled throws. With a grid (strips only: a tiled directory
    // ignores it) the preview is columns x rows pixels of the grid instead,
    // and the limit is not used; no orientation is applied to it then.
    void ReadWithPreview(DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview, std::uint32_t limit,
                         DataStorage::BaseProgressData* progress, const TiffPreviewGrid* grid = nullptr);
    // The preview readers of one depth each: colour model code 1 to 4, the
    // full plane and the preview plane to replace, the limit and the
    // progress (may be null).
    void ReadWithPreview1(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview2(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview3(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview4(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview5(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview6(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview7(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview8(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview9(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview10(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview11(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview12(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview13(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview14(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview15(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview16Int(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview16Float(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview24Int(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview24Float(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview32Int(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview32Float(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview64Int(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);
    void ReadWithPreview64Float(int colorModel, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                         std::uint32_t limit, DataStorage::BaseProgressData* progress);

    // Writing. WriteFile puts the options' plane (already converted for
    // saving) with its metadata, profile and a thumbnail directory on the
    // stream as a complete file; every failure is a thrown FileFormatError
    // ("Write error!" for a refused byte or a file past 4 GiB, codec
    // messages, "Canceled by user"). The stream must have been built for
    // writing with the options' byte order.
    void WriteFile(FileSaveOptionsTiff& options, DataStorage::BaseProgressData* progress);
    // The directory at the end of the file, then the plane's samples behind
    // it in strips of rowsPerStrip rows (or tiles) through the installed
    // codec; the real offsets and byte counts are patched into the written
    // directory. nextLink receives the position of its next-directory field.
    // A tap (may be null) is handed the samples read, once each.
    void WriteStrips(const ContainerNodePtr& directory, const DataStorage::PixelPlane& plane, bool extraChannels,
                     int planarConfiguration, std::uint32_t rowsPerStrip, std::uint32_t* nextLink,
                     DataStorage::BaseProgressData* progress, TiffThumbnailTap* tap = nullptr);
    void WriteTiles(const ContainerNodePtr& directory, const DataStorage::PixelPlane& plane, bool extraChannels,
                    int planarConfiguration, std::uint32_t tileWidth, std::uint32_t tileHeight,
                    std::uint32_t* nextLink, DataStorage::BaseProgressData* progress,
                    TiffThumbnailTap* tap = nullptr);

    // Geometry of the decoded directory, in 64 bits.
    // Samples in one raw row or tile row: SamplesPerPixel when chunky, 1
    // when planar.
    std::uint32_t SamplesPerRow() const { return planarConfig == 2 ? 1 : samplesPerPixel; }
    // ceil(samples x ImageWidth x BitsPerSample / 8).
    std::int64_t RawRowBytes() const;
    // TileDepth x TileLength x ceil(TileWidth x BitsPerSample x samples / 8).
    std::int64_t RawTileBytes() const;
    std::int64_t StripsPerImage() const;
    std::int64_t TilesAcross() const;
    std::int64_t TilesDown() const;
    // Strips or tiles of one sample plane (the whole image when chunky).
    std::int64_t BlocksPerPlane() const { return tiled ? TilesAcross() * TilesDown() : StripsPerImage(); }
    // Plane slots the readers fill: the colour channels (1 for a palette
    // index), one more when ExtraSamples is not empty.
    std::uint32_t SlotCount() const;
    // Sample planes a planar read opens: the slot count, or for a palette
    // image 1, 2 with ExtraSamples. 1 for chunky data.
    std::uint32_t PlanesRead() const;
    // Offsets-list entries a full-size read opens.
    std::int64_t BlocksRead() const { return BlocksPerPlane() * PlanesRead(); }
    // Whether every strip or tile a full-size read of the decoded directory
    // opens can hold the samples the directory claims for it: the bytes
    // from its offset to the end of the stream (compressed: no more than
    // its byte count, when it has one) are at least the exact size of its
    // rows when uncompressed, and expand to at least that size by the most
    // its compression can give otherwise. The loader asks before it makes
    // any plane, so that sizes far beyond the file are refused rather than
    // read as fill. True for layouts no reader takes (the readers refuse
    // them) and for old-style JPEG.
    bool BlocksCanHoldImage();
    // The bytes a reader decodes from strip or tile number block of the
    // offsets list: its rows (a last strip's fewer) at the raw row size.
    std::int64_t BlockRawBytes(std::int64_t block) const;
    // Whether the decoded directory's colours are stored multiplied by their
    // alpha (ExtraSamples 1 on grey, RGB, YCbCr or CMYK): the readers then
    // divide it out (DivideOutAlpha).
    bool AlphaAssociated() const;
    // The bytes of the strip or tile just opened (block nextBlock - 1) as
    // its StripByteCounts or TileByteCounts entry gives them, while the
    // stream stands at its offset; -1 when it has no count above 0 or the
    // stream stands elsewhere (a reset there bounds nothing). The codecs
    // that read a block from its own bytes only take this at their reset.
    std::int64_t OpenedBlockBytes();

    // The grid of the preview read running (null: the default one); set by
    // ReadWithPreview for its members.
    const TiffPreviewGrid* previewGrid = nullptr;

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
    // StripByteCounts or TileByteCounts (empty without them); filled by the
    // writer. The readers go by the offsets; BlocksCanHoldImage bounds
    // compressed blocks by their counts, and the plain (more than one block
    // read), LZW, PackBits and deflate codecs read a block from its counted
    // bytes only (OpenedBlockBytes).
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
    // The directory holds YCbCrSubSampling (absent, the two above stay 1).
    bool ycbcrSubsamplingGiven = false;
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
    // Old-style JPEG: JPEGInterchangeFormat, its length and
    // JPEGRestartInterval, each 0 when absent.
    std::uint32_t jpegInterchangeFormat = 0;
    std::uint32_t jpegInterchangeFormatLength = 0;
    std::uint32_t jpegRestartInterval = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    std::uint16_t resolutionUnit = 2;
};

// Straight colours of a plane whose grey, RGB or CMYK colours are multiplied
// by its Alpha: c = c' max / a, rounded and clamped to the sample range
// (floats unclamped); pixels of alpha 0 and of full alpha stay as they are.
void DivideOutAlpha(DataStorage::PixelPlane& plane);

// FileFormatError "Unsupported compression: %1" with the name in place of %1.
[[noreturn]] void ThrowUnsupportedCompression(const QString& name);

// The InterColorProfile of IFD0 into a new profile in the reference: true
// when it loaded. Data that do not read, or that the tag walk could not reach,
// give a profile with its load fault, for ReplaceVirtualProfile to drop and
// say; no tag leaves the reference as it was.
bool ReadTiffIccProfile(const ContainerNodePtr& root, SharedPtr<CMM::cProfile>& profile);

} // namespace Ilvex::Document::FileFormat
