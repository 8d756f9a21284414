#pragma once

// The TIFF format of the registry. Every operation builds its own
// TiffFileStruct on the device and drops it before returning: loading the
// chosen image directory (with a same-pass preview for the document
// thumbnail), the metadata of the directories, the image facts, the sizes
// of the image directories and a thumbnail from the best of them (an
// embedded JPEG included), a transparency mask directory, and saving
// through the TIFF writer.

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/metadata/MetadataTree.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat {

class TiffFileStruct;

class FileFormatTiff : public FileFormatBase {
public:
    bool ReservedQuery() override { return false; }
    const char* GetExtension() override { return "tif"; }
    //: A file dialog filter: the patterns in parentheses stay as they are.
    const char* GetFilter() override
    {
        return QT_TRANSLATE_NOOP("FileFormat", "Tagged Image File Format (*.tif *.tiff)");
    }
    // A QFile must be named *.tif or *.tiff (any case); other devices are
    // judged by the header alone.
    bool CheckFile(QIODevice* device) override;
    std::uint32_t GetCapabilities() override;
    FormatId GetFormatId() override { return FormatId_TIFF; }
    int GetSaveColorModel(int colorModel) override;
    int GetSaveSampleType(int sampleType) override;
    std::uint32_t GetSaveChannels(std::uint32_t channelMask) override;
    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, MetaData::ptr_t& metaData,
                   QImage* thumbnail, DataStorage::BaseProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData) override;
    bool GetImageInfo(QIODevice* device, ImageInfo& info) override;
    std::vector<ISize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress) override;
    // The mask is found by the channel's size; the header is not checked.
    bool LoadMask(QIODevice* device, SharedPtr<DataStorage::DataChannel>& mask) override;
    SaveOptionsRef CreateSaveOptions(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                     std::uint32_t lost, const QString& group) override;
    SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                             std::uint32_t lost, const QString& group) override;
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;

private:
    // ok; a failure whose error text came out empty gets the fallback.
    bool WithText(bool ok, const char* fallback);
};

// The smallest image directory of the kinds whose longer side reaches the
// requested size (else the main image) decoded into the plane: a strip or
// tile directory at full size with IFD0's profile, or an embedded JPEG
// thumbnail at full scale with its own profile. A directory without an
// Orientation of its own takes IFD0's, overridden by a camera's MakerNote
// "CameraInfo"/"CameraOrientation". False when nothing was decoded; damaged
// is set when a chosen directory failed to decode.
bool ReadTiffThumbnail(TiffFileStruct& tiff, const ContainerNodePtr& root, DataStorage::PixelPlane& plane,
                       std::uint32_t kinds, int side, DataStorage::BaseProgressData* progress,
                       bool* damaged = nullptr);

} // namespace Ilvex::Document::FileFormat
