#pragma once

// The WebP format of the registry: the first frame of still and animated
// files, lossy or lossless, as 8-bit RGBA with the ICCP profile and the EXIF
// and XMP chunks; saves as a still lossy or lossless file with those chunks.
// libwebp does every coding step; the format picks the settings and moves
// pixels and chunks.

#include "document/fileformat/framework/FileFormatBase.h"

namespace Ilvex::Document::FileFormat {

class FileFormatWebp : public FileFormatBase {
public:
    bool ReservedQuery() override { return false; }
    const char* GetExtension() override { return "webp"; }
    //: A file dialog filter: the patterns in parentheses stay as they are.
    const char* GetFilter() override { return QT_TRANSLATE_NOOP("FileFormat", "Web Picture (*.webp)"); }
    bool CheckFile(QIODevice* device) override;
    std::uint32_t GetCapabilities() override;
    // libwebp encodes sides up to 16383 only.
    std::uint32_t GetMaxSize() override { return 16383; }
    FormatId GetFormatId() override { return FormatId_WebP; }
    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, MetaData::ptr_t& metaData,
                   QImage* thumbnail, DataStorage::BaseProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData) override;
    bool GetImageInfo(QIODevice* device, ImageInfo& info) override;
    std::vector<ISize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress) override;
    SaveOptionsRef CreateSaveOptions(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                     std::uint32_t lost, const QString& group) override;
    SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                             std::uint32_t lost, const QString& group) override;
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;
};

} // namespace Ilvex::Document::FileFormat
