/*
 * Holds or drops the image that eyedroppers sample, with the channel mask deciding whether there
 * is one.
 */
#include "document/adjust/panels/PanelSamplePlane.h"

#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"

namespace Ilvex::Document {

bool PanelSamplePlane::Refresh(WorkSpace& ws, int layerId)
{
    const DocumentData::ptr_t doc = ws.GetDocument();
    // Without the layer, clearing keeps a stale image from being sampled; SamplePlane then returns
    // null.
    if (!doc || doc->FindLayer(layerId).isNull()) {
        Clear();
        return false;
    }
    plane_ = ws.GetEditedLayerInput(2);
    return SamplePlane() != nullptr;
}

void PanelSamplePlane::Clear() { plane_ = DataStorage::PixelPlane(); }

const DataStorage::PixelPlane* PanelSamplePlane::SamplePlane() const
{
    return plane_.channelMask() != 0 ? &plane_ : nullptr;
}

} // namespace Ilvex::Document
