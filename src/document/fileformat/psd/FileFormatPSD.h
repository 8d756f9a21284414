#pragma once

// Photoshop documents (".psd") and large documents (".psb"). Both objects
// accept both versions of the file and share every slot; they differ in
// extension, filter, id, largest side and the version their save requests
// carry. The manager registers them only with its PSD flag.
//
// The reading slots give the flattened (merged) image, its metadata, facts
// and thumbnails, or the layered document. The plane, document and metadata
// slots read the layer section (a damaged one fails them); the thumbnail
// slots step over it.

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/options/FlaggedSaveOptions.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat {

class PsdFileStruct;

class FileFormatPSD : public FileFormatBase {
public:
    FileFormatPSD();
    ~FileFormatPSD() override;

    bool ReservedQuery() override;
    const char* GetExtension() override;
    const char* GetFilter() override;
    // "8BPS" with version 1 or 2 and six zero bytes; "Can not open file",
    // "File is sequential!" for a sequential device (before anything is
    // read from it), "Bad File Format".
    bool CheckFile(QIODevice* device) override;
    std::uint32_t GetCapabilities() override;
    std::uint32_t GetMaxSize() override;
    FormatId GetFormatId() override;
    int GetSaveColorModel(int colorModel) override;
    int GetSaveSampleType(int sampleType) override;
    std::uint32_t GetSaveChannels(std::uint32_t channelMask) override;
    // The base's, and sections of the program's own that the image
    // resources cannot carry count as lost (guides alone do not).
    void GetPlaneLosses(const DataStorage::PixelPlane& plane, const ProfileRef& profile,
                        const MetaData::ptr_t& metaData, std::uint32_t& present, std::uint32_t& lost) override;
    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, MetaData::ptr_t& metaData,
                   QImage* thumbnail, DataStorage::BaseProgressData* progress) override;
    // The layered document: the layer tree from the records (text and shape
    // layers with option bit 0x2), or one "Background" layer from the merged
    // image when there are none; paths, metadata, profile and preview.
    bool LoadData(QIODevice* device, DocumentList& out, DataStorage::BaseProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData) override;
    bool GetImageInfo(QIODevice* device, ImageInfo& info) override;
    std::vector<ISize> GetThumbnailSizes(QIODevice* device) override;
    bool LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress) override;
    SaveOptionsRef CreateSaveOptions(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                     std::uint32_t lost, const QString& group) override;
    SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size,
                                             std::uint32_t present, std::uint32_t lost,
                                             const QString& group) override;
    // The document's layers as records (PsdSave.cpp): kept with the
    // layers or transparency option, or when the first record has locks.
    void AttachDocument(SaveOptionsRef& options, const DocumentList& documents,
                        const DataStorage::PixelPlane& flattened) override;
    // One record for the plane when transparency is kept.
    void AttachPlane(SaveOptionsRef& options, const DataStorage::PixelPlane& plane, const ProfileRef& profile,
                     const MetaData::ptr_t& metaData) override;
    // Header, colour mode data, image resources, layers and merged image.
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;

protected:
    virtual std::uint16_t SaveVersion() const { return 1; }
};

class FileFormatPSB : public FileFormatPSD {
public:
    FileFormatPSB();
    ~FileFormatPSB() override;

    const char* GetExtension() override;
    const char* GetFilter() override;
    std::uint32_t GetMaxSize() override;
    FormatId GetFormatId() override;

protected:
    std::uint16_t SaveVersion() const override { return 2; }
};

// The start of the image data: the layer and mask information at
// layerInfoStart stepped over by its length field (4 bytes PSD, 8 PSB).
void PsdSkipLayerAndMaskInfo(PsdFileStruct& stream);

} // namespace Ilvex::Document::FileFormat
