#pragma once

// The SVG entry of the format registry: a Scalable Vector Graphics file
// opens as a layered document (groups, shape layers, raster layers for
// pictures). Registered only by managers built with the SVG flag.
//
// Pictures an SVG links by file name are read only when the manager's
// option word carries SvgOptionFollowLinks, and then only from the SVG
// file's own folder (see SvgImageRef.h).
//
// Saving writes the layer tree: groups, shape layers as SVG shapes with
// their fill and stroke, raster layers as embedded PNG images with their
// opacity, text layers as text from their anchor, text-on-path layers as
// text along their guide; hidden layers get display="none".

#include "document/fileformat/framework/FileFormatBase.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;

// Option-word bit: linked pictures may be read (beside the SVG file).
constexpr int SvgOptionFollowLinks = 0x1000;

// The main read: XML tree, encoding, root element, document size and the
// mapping from user units to document pixels, layer structures. Throws
// FileFormatError.
void ReadSvgDocument(SvgFileStruct& context);

class FileFormatSVG : public FileFormatBase {
public:
    FileFormatSVG();
    ~FileFormatSVG() override;

    bool ReservedQuery() override;
    const char* GetExtension() override;
    const char* GetFilter() override;
    // One XML token must read, or the text must start with '<'.
    bool CheckFile(QIODevice* device) override;
    std::uint32_t GetCapabilities() override;
    FormatId GetFormatId() override;
    int GetSaveColorModel(int colorModel) override;
    int GetSaveSampleType(int sampleType) override;
    std::uint32_t GetSaveChannels(std::uint32_t channelMask) override;
    bool LoadData(QIODevice* device, DocumentList& out, DataStorage::BaseProgressData* progress) override;
    // No flattened loads: each answers false (or nothing).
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
    // Collects the current document's layers into the request.
    void AttachDocument(SaveOptionsRef& options, const DocumentList& documents,
                        const DataStorage::PixelPlane& flattened) override;
    // Converts the collected images into the saved channels and sample type.
    void ConvertForSave(SaveOptionsRef& options) override;
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;
};

} // namespace Ilvex::Document::FileFormat
