#pragma once

// Camera RAW files of every make LibRaw identifies, load only. The file is
// recognised by LibRaw's identification alone, whatever its extension. The
// image info and thumbnails use LibRaw's own development and the camera's
// embedded preview; planes are developed by the program's own pipeline.
//
// Every operation reads the whole device into memory, so the device must
// allow random access.

#include "document/fileformat/framework/FileFormatBase.h"

namespace Ilvex::Document::FileFormat {

class FileFormatLibRaw : public FileFormatBase {
public:
    FileFormatLibRaw();
    ~FileFormatLibRaw() override;

    bool ReservedQuery() override;
    const char* GetExtension() override;
    // The 29 extensions of camera RAW files.
    const char* GetFilter() override;
    // "File is sequential!" for a sequential device, "Bad File Format" for
    // an empty file or one LibRaw does not open.
    bool CheckFile(QIODevice* device) override;
    std::uint32_t GetCapabilities() override;
    FormatId GetFormatId() override;
    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, MetaData::ptr_t& metaData,
                   QImage* thumbnail, DataStorage::BaseProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData) override;
    // The size, depth (8 or 16) and colour model (grey or RGB) of LibRaw's
    // own development with its default parameters; channels is 0.
    bool GetImageInfo(QIODevice* device, ImageInfo& info) override;
    std::vector<ISize> GetThumbnailSizes(QIODevice* device) override;
    // The embedded thumbnail fitted into side x side, as stored (not turned).
    // True with a null image when the file holds none.
    bool LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress) override;
    // Load only: no save requests, nothing written.
    SaveOptionsRef CreateSaveOptions(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                     std::uint32_t lost, const QString& group) override;
    SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size,
                                             std::uint32_t present, std::uint32_t lost,
                                             const QString& group) override;
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;
};

} // namespace Ilvex::Document::FileFormat
