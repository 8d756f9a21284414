#pragma once

// The native layered document format (".ilvex"): every document of a
// document list with its layers, masks, selections, paths, metadata and
// profile, the flattened composite, the file-wide metadata and a thumbnail,
// in one file.
//
// Top level, in the order the saver writes it: the magic and the uint16
// current-document word, the thumbnail plane (0x800013, lossy tiles), the
// composite plane (0x800001), the file metadata (0x80000f), one document
// record per document (0x800017), the tile runs (30), the index. Earlier
// revisions wrote a JPEG thumbnail (0x800003) and document records of key
// 0x80000d; both are still read.

#include "document/fileformat/framework/FileFormatBase.h"

namespace Ilvex::Document::FileFormat {

class FileFormatIlvex : public FileFormatBase {
public:
    FileFormatIlvex();
    ~FileFormatIlvex() override;

    bool ReservedQuery() override { return false; }
    const char* GetExtension() override { return "ilvex"; }
    //: A file dialog filter: the patterns in parentheses stay as they are.
    const char* GetFilter() override { return QT_TRANSLATE_NOOP("FileFormat", "ILVEX Document (*.ilvex)"); }
    bool CheckFile(QIODevice* device) override;
    std::uint32_t GetCapabilities() override { return 0x7fffffffu; }
    FormatId GetFormatId() override { return FormatId_Native; }

    bool LoadData(QIODevice* device, DocumentList& out, DataStorage::BaseProgressData* progress) override;
    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfileRef& profile, MetaData::ptr_t& metaData,
                   QImage* thumbnail, DataStorage::BaseProgressData* progress) override;
    bool LoadMetaInfo(QIODevice* device, MetaData::ptr_t& metaData) override;
    // The current document's header; false when the current-document word
    // names no document (there is no fallback to the first one here).
    bool GetImageInfo(QIODevice* device, ImageInfo& info) override;
    // The composite's size, then the stored thumbnail's.
    std::vector<ISize> GetThumbnailSizes(QIODevice* device) override;
    // Up to 256 pixels the stored thumbnail, above (or without one) the
    // composite, fitted into side x side.
    bool LoadThumbnail(QIODevice* device, QImage& image, int side, DataStorage::BaseProgressData* progress) override;

    SaveOptionsRef CreateSaveOptions(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                     std::uint32_t lost, const QString& group) override;
    SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size, std::uint32_t present,
                                             std::uint32_t lost, const QString& group) override;
    void AttachDocument(SaveOptionsRef& options, const DocumentList& documents,
                        const DataStorage::PixelPlane& flattened) override;
    void AttachPlane(SaveOptionsRef& options, const DataStorage::PixelPlane& plane, const ProfileRef& profile,
                     const MetaData::ptr_t& metaData) override;
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress) override;
};

// Turns the guide lists of earlier revisions ("/ILVEX" "GuidelinesHorz" and
// "GuidelinesVert", positions separated by ";") into the "Guidelines" text
// of guide lines through the document's centre, and removes them.
void ConvertOldGuideLists(MetaData& metaData, int width, int height);

} // namespace Ilvex::Document::FileFormat
