#pragma once

// Save-only PDF: the flattened image as a one-page PDF 1.7 file, one pixel
// per page unit across (down too for square pixels), with UserUnit giving
// the physical size from the image resolution, the image Flate-compressed
// and an information dictionary from "/STD". Registered only behind the
// manager's pdf flag.

#include "document/fileformat/framework/FileFormatBase.h"

namespace Ilvex::Document::FileFormat {

class FileFormatPDF : public FileFormatBase {
public:
    FileFormatPDF();
    ~FileFormatPDF() override;

    bool ReservedQuery() override;
    const char* GetExtension() override;
    const char* GetFilter() override;
    // Accepts a device that begins with "%PDF-".
    bool CheckFile(QIODevice* device) override;
    std::uint32_t GetCapabilities() override;
    FormatId GetFormatId() override;
    int GetSaveColorModel(int colorModel) override;
    int GetSaveSampleType(int sampleType) override;
    std::uint32_t GetSaveChannels(std::uint32_t channelMask) override;
    // Always false; "Unsupported loading" for a PDF file.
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
    // Fails with "Write error!" when the device refuses any byte.
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;

    // The resolution a save uses across and down, pixels per inch: "/STD"
    // XResolution and YResolution (YResolution as XResolution when absent;
    // per centimetre with ResolutionUnit 3) when XResolution and
    // ResolutionUnit are there, else the screen resolution both ways. A
    // resolution without a unit of length (ResolutionUnit other than 2 and
    // 3, such as TIFF's 1) gives only the pixels' aspect ratio: 72 across,
    // and down 72 times YResolution / XResolution.
    static void SaveResolutions(const MetaData* metaData, double& x, double& y);
    // The across one.
    static double SaveResolution(const MetaData* metaData);
};

} // namespace Ilvex::Document::FileFormat
