#pragma once

// Truevision TGA files. Loads colour-mapped, true-colour and grey images,
// raw or run-length coded, into an 8-bit grey or RGB plane that always
// carries alpha; writes 8-bit grey (16-bit with alpha) and 16-, 24- and
// 32-bit true colour, raw or run-length coded, bottom-up or top-down, with
// the TGA 2.0 footer. No profile and no metadata travel with the files.
//
// TGA has no signature: a file is taken for one only when its header
// describes an image this reader decodes, so that other files go on to
// the formats tried after it.

#include "document/fileformat/framework/FileFormatBase.h"

namespace Ilvex::Document::FileFormat {

class FileFormatTGA : public FileFormatBase {
public:
    FileFormatTGA();
    ~FileFormatTGA() override;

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

    // The image decimated by the factor (at least 1), with the default
    // profile of its colour model.
    bool LoadReduced(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, unsigned factor,
                     DataStorage::BaseProgressData* progress);
};

} // namespace Ilvex::Document::FileFormat
