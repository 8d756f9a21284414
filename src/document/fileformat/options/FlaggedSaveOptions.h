#pragma once

// The save requests of the formats compiled in behind registration flags:
// PSD and PSB, PDF, SVG and Radiance HDR. Only PSD has settings (the group
// "PSD", shared by PSB) and a page with controls; the PDF page has no
// controls, so the save dialog never shows it; SVG and HDR build no page.
// The PDF, SVG and HDR writers take the device, the plane and the metadata
// from the base fields.

#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/psd/PsdLayerRecord.h"

#include "document/layers/Layer.h"
#include "document/objects/DocPath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Ilvex::Document::FileFormat {

struct SVGLayerStruct;

class FileSaveOptionsPSD : public FileSaveOptionsBase {
public:
    // version 1 writes PSD, 2 PSB.
    FileSaveOptionsPSD(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                       std::uint32_t lost, const QString& group, std::uint16_t version, bool withPage);
    ~FileSaveOptionsPSD() override;

    std::uint16_t bitsPerSample;
    // The writer's working state, created empty; the request never reads it.
    std::vector<PsdLayerRecord> layerRecords;
    std::map<int, int> layerMap;
    std::vector<Layer::ptr_t> layerList;
    std::set<int> selectedLayerIds;
    std::vector<DocPath::ptr_t> docPaths;
    std::uint16_t version;
};

class FileSaveOptionsPDF : public FileSaveOptionsBase {
public:
    // Keeps the layers bit only. The colour space and sample type are not used.
    FileSaveOptionsPDF(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                       std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsPDF() override;
};

class FileSaveOptionsSVG : public FileSaveOptionsBase {
public:
    // Keeps the layers bit only; builds no page. The colour space, the
    // sample type and the page flag are not used.
    FileSaveOptionsSVG(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                       std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsSVG() override;

    // Set by AttachDocument: the document's size and its root group as the
    // writer's layer structures (empty until then).
    std::int32_t documentWidth = 0;
    std::int32_t documentHeight = 0;
    std::shared_ptr<SVGLayerStruct> root;
};

class FileSaveOptionsHDR : public FileSaveOptionsBase {
public:
    // The colour space, the sample type and the page flag are not used.
    FileSaveOptionsHDR(FileFormatBase* format, int colorSpace, int sampleType, std::uint32_t present,
                       std::uint32_t lost, const QString& group, bool withPage);
    ~FileSaveOptionsHDR() override;
};

} // namespace Ilvex::Document::FileFormat
