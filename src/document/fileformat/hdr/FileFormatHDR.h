#pragma once

// Radiance pictures (".hdr"): RGBE pixels loaded into float red, green and
// blue with opaque alpha, tone-corrected into 0 .. 1, with the profile of
// the file's primaries (the working RGB profile for the standard ones) and
// the header's variables as metadata ("/IFD0"); saved as RGBE scanlines
// under a short header. The manager registers it only with its hdr flag.
//
// The device must allow random access: the choice of the scanline codec
// looks at its size.

#include "document/fileformat/framework/FileFormatBase.h"

namespace Ilvex::Document::FileFormat {

class FileFormatHDR : public FileFormatBase {
public:
    FileFormatHDR();
    ~FileFormatHDR() override;

    bool ReservedQuery() override;
    const char* GetExtension() override;
    const char* GetFilter() override;
    // "File is sequential!" for a sequential device, "Bad File Format"
    // unless the file begins with "#?RADIANCE\n".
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
    // The file read at the reduction for the side (8, 4, 2 or 1), fitted
    // into side x side.
    bool LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress) override;
    SaveOptionsRef CreateSaveOptions(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                     std::uint32_t lost, const QString& group) override;
    // No page: the same request as CreateSaveOptions.
    SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size,
                                             std::uint32_t present, std::uint32_t lost,
                                             const QString& group) override;
    // Writes float red, green and blue; values go out as they are.
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;
};

} // namespace Ilvex::Document::FileFormat
