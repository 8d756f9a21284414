#pragma once

// The PNG entry of the format registry: grey or RGB images with alpha, 8 or
// 16 bits, with their ICC profile, resolution and modification time, read
// and written by PngFileStruct. Loading with a thumbnail decodes the preview
// in the same pass; thumbnails alone decode only every 2nd, 4th or 8th row
// and column (of an interlaced file only the first passes). Every save
// writes tIME, the software text and an iCCP chunk.

#include "document/fileformat/framework/FileFormatBase.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat {

class FileFormatPNG : public FileFormatBase {
public:
    FileFormatPNG();
    ~FileFormatPNG() override;

    bool ReservedQuery() override;
    const char* GetExtension() override;
    const char* GetFilter() override;
    bool CheckFile(QIODevice* device) override;
    std::uint32_t GetCapabilities() override;
    FormatId GetFormatId() override;
    int GetSaveColorModel(int colorModel) override;
    int GetSaveSampleType(int sampleType) override;
    std::uint32_t GetSaveChannels(std::uint32_t channelMask) override;
    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, MetaData::ptr_t& metaData,
                   QImage* thumbnail, DataStorage::BaseProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData) override;
    bool GetImageInfo(QIODevice* device, ImageInfo& info) override;
    std::vector<ISize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress) override;
    SaveOptionsRef CreateSaveOptions(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                     std::uint32_t lost, const QString& group) override;
    SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size,
                                             std::uint32_t present, std::uint32_t lost,
                                             const QString& group) override;
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;

    // The image at 1 / factor of each side (each pixel the top-left one of
    // its block), with the file's profile, or the default one of its model.
    bool LoadReduced(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, unsigned factor,
                     DataStorage::BaseProgressData* progress);

    // The pHYs values of a save in pixels per metre: from "/STD" when it
    // holds both resolutions and the unit (2 dots per inch, else per
    // centimetre), else fallbackDpi in both directions.
    static void ResolutionPerMetre(const MetaData* metaData, int fallbackDpi, std::uint32_t& x, std::uint32_t& y);
    // The setting "Units/ScreenResolution" of the application, 72 without one.
    static int ScreenResolution();
};

} // namespace Ilvex::Document::FileFormat
