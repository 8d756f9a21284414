#pragma once

// The JPEG stream: one libjpeg object (API 62), either a decompressor or a
// compressor, with the small interface the formats drive it through. A
// decompressor reads a QIODevice from position 0 or another stream from an
// offset, keeps the ICC, EXIF, XMP, IPTC and comment segments it is asked
// to, and decodes into a plane at 1/1, 1/2, 1/4 or 1/8. A compressor writes
// a QIODevice: the caller sets the image fields on `compressor` (include
// <jpeglib.h>), then drives the compression steps in order.
//
// No C++ exception crosses libjpeg's frames: the library's error exit jumps
// back into the member that called it, which then throws FileFormatError
// with the library's message; the callbacks catch everything themselves and
// report through the error exit. A failing write gives "Write error!".

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"
#include "document/layers/MetaData.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
struct jpeg_compress_struct;
struct jpeg_decompress_struct;

namespace Ilvex::CMM {
class cProfile;
}

namespace Ilvex::DataStorage {
class BaseProgressData;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {

struct ImageInfo;
class MyJpegSourceMgr;
struct MyJpegDestinationMgr;
struct JpegErrorState;

// Which segment savers a header read installs.
enum JpegSavers : unsigned {
    JpegSaveIcc = 1,   // APP2 ICC_PROFILE chunks
    JpegSaveApp1 = 2,  // EXIF and XMP
    JpegSaveComment = 4,
    JpegSaveApp13 = 8, // the IPTC-NAA resource
    JpegSaveAll = 15,
    JpegSaveMetadata = JpegSaveApp1 | JpegSaveComment | JpegSaveApp13,
};

class JpegFileStruct : public BaseReadWrite {
public:
    enum class Mode { Decompress, Compress };

    // A decompressor over a device open for reading (Mode::Decompress; the
    // JPEG data starts at position 0), or a compressor over a device open
    // for writing. A null device throws "Can not create JpegFileStruct!".
    explicit JpegFileStruct(QIODevice* device, Mode mode = Mode::Decompress);
    // A decompressor over the other stream from offset on; every position
    // the library sees counts from there. The other stream must outlive it.
    JpegFileStruct(BaseReadWrite& other, std::uint32_t offset);
    // Destroys the libjpeg object; never finishes decoding or flushes output.
    ~JpegFileStruct() override;

    // Positions relative to the JPEG data, through the source manager.
    std::int64_t Pos() override;
    bool Seek(std::int64_t position) override;
    // Throws "Read error!" at the end.
    std::uint8_t ReadByte() override;

    // ---- decompressor ----
    // Installs the savers (they stay installed for later header reads).
    void InstallSavers(unsigned savers);
    // The library's header read: 1 (an image) or 2 (tables only, when no
    // image is required).
    int ReadHeaderWith(unsigned savers, bool requireImage);
    // With saveIcc the APP2 saver and an image required; with saveMetadata
    // the APP1, COM and APP13 savers.
    int ReadHeader(bool saveIcc, bool saveMetadata);
    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;
    int GetComponents() const;
    // The colour model of the library's default output colour space: 1 grey,
    // 2 RGB, 3 CMYK, 0 any other.
    int OutputColorModel() const;
    // Decodes at 1/scaleDenominator into a new 8-bit plane (Gray, RGB or
    // CMYK as the output colour space gives, CMYK inverted; Alpha 255 when
    // asked), then turns it by the orientation. Refuses a header larger
    // than the image limit before anything is allocated. Damaged data that
    // the library decodes past (its warnings) is reported as a partial load
    // with the library's first warning.
    void ReadImage(DataStorage::PixelPlane& plane, unsigned scaleDenominator, bool addAlpha,
                   std::uint16_t orientation, DataStorage::BaseProgressData* progress);

    // ---- the saved segments and the metadata they map to ----
    // Settings resolution (or 72) per inch, then the JFIF density.
    void InitResolution();
    // Comments, EXIF directories (orientation, texts, resolution), IPTC and
    // XMP into the tree; true when anything was found.
    bool ReadMarkers(const ContainerNodePtr& tree);
    // The joined APP2 chunks as a profile; false (reference unchanged)
    // without chunks; a profile that does not parse leaves null.
    bool ProfileFromMarkers(SharedPtr<CMM::cProfile>& profile);
    // Container STD: resolution, unit, header size and the EXIF texts.
    void WriteStdSection(const ContainerNodePtr& tree);
    // The EXIF thumbnail of the tree decoded into the plane when its aspect
    // class matches the image's and its longer side is at least minSide;
    // never throws.
    bool LoadExifThumbnail(const ContainerNodePtr& tree, DataStorage::PixelPlane& plane, int minSide,
                           DataStorage::BaseProgressData* progress);
    // The image size, then the EXIF thumbnail's when its aspect class
    // matches.
    std::vector<ISize> ThumbnailSizes(const ContainerNodePtr& tree);
    // Reads the markers for the orientation and fills the record; true
    // when neither side is 0.
    bool FillImageInfo(ImageInfo& info);

    // ---- compressor ----
    void SetDefaults();
    // Quality with baseline tables, and no chroma subsampling.
    void SetQuality(int quality);
    void StartCompress(bool writeAllTables);
    void WriteExifMarker(const ContainerNodePtr& ifd0, const ContainerNodePtr& ifd1);
    void WriteXmpMarker(const MetaData::ptr_t& metaData);
    void WriteIptcMarker(const MetaData::ptr_t& metaData);
    void WriteIccMarkers(const std::uint8_t* bytes, std::size_t length);
    void WriteScanlines(std::uint8_t** rows, std::uint32_t count);
    // Every remaining row of the plane's colour channels (ascending ids),
    // inverted when asked (CMYK), with one progress step per row.
    void WritePlaneRows(const DataStorage::PixelPlane& plane, bool invert, DataStorage::BaseProgressData* progress);
    std::uint32_t NextScanline() const;
    void FinishCompress();

    // The segment bytes a write puts out, for the writers above; each call
    // one segment through the library's marker writer.
    void WriteMarker(int marker, const std::uint8_t* bytes, std::size_t length);

    double xResolution = 72;
    double yResolution = 72;
    std::uint32_t resolutionUnit = 2; // 2 per inch, 3 per centimetre
    std::uint16_t orientation = 1;
    QString model;
    QString make;
    QString artist;
    QString copyright;

    // Exactly one is set; public for the compression callers.
    jpeg_decompress_struct* decompressor = nullptr;
    jpeg_compress_struct* compressor = nullptr;

    // The segments kept by the savers (decompressor only; null otherwise).
    MyJpegSourceMgr* Sources() const { return sourceManager_.get(); }

private:
    void CreateDecompressor();
    [[noreturn]] void ThrowLibraryError();
    // "Read error!" when the file changed under the mapping the source reads.
    void ThrowIfSourceChanged() const;

    std::unique_ptr<JpegErrorState> errors_;
    QIODevice* input_ = nullptr; // the file a decompressor reads, named in its reports
    std::unique_ptr<MyJpegSourceMgr> sourceManager_;
    std::unique_ptr<MyJpegDestinationMgr> destinationManager_;
};

// The EXIF value "InterColorProfile" of the tree as a profile: true when it
// parses; false and a profile with its fault when it does not, or when the
// EXIF directory names the tag among those it could not read (its value runs
// past the EXIF data); false and unchanged without one.
bool ProfileFromExif(const ContainerNodePtr& tree, SharedPtr<CMM::cProfile>& profile);

// A JPEG file of the plane fitted into side x side, flattened on white,
// RGB, optimised Huffman tables, 72 dpi, at quality; size, when given,
// receives the picture's size. Empty for a plane without a picture.
QByteArray MakeJpegThumbnail(const DataStorage::PixelPlane& plane, int side, int quality, ISize* size);
// A JPEG file of the plane fitted into 256 x 256, flattened on white, RGB,
// quality 90.
QByteArray MakeExifThumbnail(const DataStorage::PixelPlane& plane);

// The two EXIF directory trees a save writes: IFD0 (with EXIF and GPS when
// the EXIF metadata is wanted) and IFD1 with the thumbnail.
struct JpegExifTrees {
    ContainerNodePtr ifd0;
    ContainerNodePtr ifd1;
};
struct JpegExifInput {
    const DataStorage::PixelPlane* plane = nullptr;
    MetaData::ptr_t metaData;
    double xResolution = 72;
    double yResolution = 72;
    std::uint32_t resolutionUnit = 2;
    bool exifWanted = false;
    int jpegColorSpace = 2; // 1 grey, 2 RGB, 4 CMYK
};
JpegExifTrees BuildJpegExifTrees(const JpegExifInput& input);

// The resolution of the setting "ScreenResolution" in the group "Units",
// 72 without it or without an application.
int ScreenResolutionSetting();

} // namespace Ilvex::Document::FileFormat
