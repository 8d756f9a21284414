#pragma once

// The JPEG format of the registry: flattened 8-bit grey, RGB or CMYK images
// with their ICC profile, EXIF, IPTC, XMP and comments, previews from the
// EXIF thumbnail or a reduced decode, and saves that always embed a profile
// and an EXIF thumbnail. The libjpeg work is JpegFileStruct's.

#include "document/fileformat/framework/FileFormatBase.h"

namespace Ilvex::Document::FileFormat {

class FileFormatJpeg : public FileFormatBase {
public:
    bool ReservedQuery() override { return false; }
    const char* GetExtension() override { return "jpg"; }
    //: A file dialog filter: the patterns in parentheses stay as they are.
    const char* GetFilter() override
    {
        return QT_TRANSLATE_NOOP("FileFormat", "Joint Photographic Experts Group (*.jpg *.jpeg)");
    }
    bool CheckFile(QIODevice* device) override;
    std::uint32_t GetCapabilities() override;
    // libjpeg refuses sides above 65500.
    std::uint32_t GetMaxSize() override { return 65500; }
    FormatId GetFormatId() override { return FormatId_JPEG; }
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
    SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                             std::uint32_t lost, const QString& group) override;
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;

    // Decodes the image at 1/reduction (1, 2, 4 or 8; the library's scaled
    // decoding, the same pixels as `djpeg -scale 1/N`), turned by its EXIF
    // orientation, with its profile; no Alpha. The entry of tools that want
    // a reduced image without a thumbnail's fitting.
    bool LoadReduced(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, unsigned reduction);
};

} // namespace Ilvex::Document::FileFormat
