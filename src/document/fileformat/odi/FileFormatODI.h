#pragma once

// OpenDocument image packages (".odi"): a zip package whose "content.xml"
// names the picture member, a PNG. Reading hands that member to the PNG
// format; writing lays out "content.xml", the picture "Background.png"
// (stored) and "mimetype" (written last, compressed). The package is read
// and written by path, so the device must be a QFile. Registered only
// behind the manager's odi flag.

#include "document/fileformat/framework/FileFormatBase.h"

namespace Ilvex::Document::FileFormat {

class FileFormatODI : public FileFormatBase {
public:
    FileFormatODI();
    ~FileFormatODI() override;

    bool ReservedQuery() override;
    const char* GetExtension() override;
    const char* GetFilter() override;
    // The first 40 bytes of "mimetype" name the OpenDocument image type.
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
    // PNG save requests: the PNG page and settings serve this format.
    SaveOptionsRef CreateSaveOptions(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                     std::uint32_t lost, const QString& group) override;
    SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size,
                                             std::uint32_t present, std::uint32_t lost,
                                             const QString& group) override;
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;

    // The name of the picture member of the package at path, or empty
    // (also when the package cannot be opened).
    static QByteArray PictureMember(const QString& path);
};

} // namespace Ilvex::Document::FileFormat
