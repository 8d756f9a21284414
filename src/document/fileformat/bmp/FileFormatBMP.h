#pragma once

// Windows bitmap files. Loads 1-, 4-, 8-, 16-, 24- and 32-bit images
// (plain, 8- and 4-bit run-length, bit fields; core, 40-, 108- and 124-byte
// headers with their sRGB or embedded profile) into an 8-bit grey or RGB
// plane that always carries alpha; writes 8-bit grey (optionally run-length
// coded), 24- and 32-bit files, bottom-up or top-down, with a 40-byte
// header.

#include "document/fileformat/framework/FileFormatBase.h"

namespace Ilvex::Document::FileFormat {

class FileFormatBMP : public FileFormatBase {
public:
    FileFormatBMP();
    ~FileFormatBMP() override;

    bool ReservedQuery() override;
    const char* GetExtension() override;
    const char* GetFilter() override;
    bool CheckFile(QIODevice* device) override;
    std::uint32_t GetCapabilities() override;
    std::uint32_t GetMaxSize() override;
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

    // The image decimated by the factor (at least 1): every factor-th stored
    // row and pixel from the first, one pass over the file, with the file's
    // profile (or the default one of its colour model).
    bool LoadReduced(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, unsigned factor,
                     DataStorage::BaseProgressData* progress);
};

} // namespace Ilvex::Document::FileFormat
