#pragma once

// The save requests of the native layered format and of the simple raster
// formats (BMP, JPEG, PNG, TGA, WebP). Each reads its format's settings in
// its constructor, fixes the features its format always or never keeps,
// builds its options page when asked, and writes its values back when it
// dies. The pages are in ui/SimpleSaveOptionsPages.h.

#include "document/fileformat/options/FileSaveOptionsBase.h"

#include <QImage>
#include <memory>
#include <vector>

#include <cstdint>

namespace Ilvex::Document::FileFormat {

// One record of the native writer's state; the native format fills it.
struct IlvexSaveRecord;

class FileSaveOptionsIlvex : public FileSaveOptionsBase {
public:
    FileSaveOptionsIlvex(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                         std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsIlvex() override;

    std::int32_t colorModel;
    std::uint16_t bitsPerSample;
    std::vector<std::shared_ptr<IlvexSaveRecord>> saveRecords; // filled by the native attach step
    std::int32_t documentIndex = 0;
    MetaData::ptr_t fileMetaData;
    std::int32_t blockCodec = 2;
    bool writeThumbnail = true;
    QImage thumbnail;
};

class FileSaveOptionsBMP : public FileSaveOptionsBase {
public:
    FileSaveOptionsBMP(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                       std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsBMP() override;

    // 32 when transparency is kept, else 8 for grey and 24 for the others.
    void UpdateBitsPerPixel();

    std::int32_t bitsPerPixel = 0;
    bool compress = false;
    bool flipped = false;
    bool compressAllowed = false;
    std::int32_t colorSpace;
};

class FileSaveOptionsJpeg : public FileSaveOptionsBase {
public:
    FileSaveOptionsJpeg(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                        std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsJpeg() override;

    std::uint32_t quality = 90;
    std::int32_t jpegColorSpace = 2; // 1 grey, 2 RGB, 4 CMYK (the encoder's codes)
};

class FileSaveOptionsPNG : public FileSaveOptionsBase {
public:
    // Without an application object the built-in defaults stay and nothing
    // is written back.
    FileSaveOptionsPNG(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                       std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsPNG() override;

    std::int32_t bitDepth = 8;
    std::int32_t compressionLevel = 6;
    bool interlaced = false;
    bool writeResolution = true;
};

class FileSaveOptionsTGA : public FileSaveOptionsBase {
public:
    FileSaveOptionsTGA(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                       std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsTGA() override;

    // Packed pixels are offered for RGB without kept transparency only.
    bool PackedAllowed() const;

    bool compress = false;
    bool flipped = false;
    bool packed = false;
    std::int32_t colorSpace;
};

class FileSaveOptionsWebp : public FileSaveOptionsBase {
public:
    FileSaveOptionsWebp(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                        std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsWebp() override;

    std::uint32_t quality = 75;
    bool lossless = false;
};

} // namespace Ilvex::Document::FileFormat
