#pragma once

// The walk that turns a document's layer tree into PSD layer records before
// the file is written: one record per layer, and two per group (the bounding
// divider below its contents and the group record above them), collected
// bottom-most first as PSD files keep them. A flat image gets its single
// record from MakePlaneLayerRecord.
//
// Text-on-path layers, shape layers without shape data and layers of other
// kinds give no record.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/psd/PsdLayerRecord.h"
#include "document/layers/Layer.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Ilvex::Document::FileFormat {

class PsdLayerVisitor : public LayerVisitor {
public:
    // channels: the document's channel set (Alpha and Mask are dropped);
    // the two switches write text and shape layers as such rather than as
    // pixels.
    PsdLayerVisitor(std::uint32_t channels, const ISize& size, const std::vector<int>& selectedLayerIds,
                    DataStorage::ChannelType sampleType, const DataStorage::ProfilePtr& profile,
                    bool writeTypeLayers, bool writeShapeLayers);
    ~PsdLayerVisitor() override;

    void EnterGroup(LayerGroup* group) override;
    void LeaveGroup(LayerGroup* group) override;
    void VisitAdjustLayer(Layer* layer) override;
    void VisitRasterLayer(Layer* layer) override;
    void VisitShapesLayer(Layer* layer) override;
    void VisitTextLayer(Layer* layer) override;

    // The fields every kind shares: id, name, rectangle, flags, effects,
    // masks, blending and the channels.
    void FillRecord(PsdLayerRecord& record, Layer& layer);

    int nextId = 1;
    std::uint32_t channels;
    IRect docRect;
    std::vector<int> selectedLayerIds;
    DataStorage::ChannelType sampleType;
    DataStorage::ProfilePtr profile;
    bool writeTypeLayers;
    bool writeShapeLayers;
    std::vector<PsdLayerRecord> records;
    std::set<int> selectedRecordIds;

private:
    // The entries of a record without pixels: transparency, then the colour
    // channels of the document's set, all without data.
    void AddEmptyChannels(PsdLayerRecord& record, const Layer* layer) const;
};

// The one record of a flat plane: "Layer 1", the Alpha channel's content
// bounds (the whole plane without Alpha), transparency and colour channels.
void MakePlaneLayerRecord(PsdLayerRecord& record, const DataStorage::PixelPlane& plane);

} // namespace Ilvex::Document::FileFormat
