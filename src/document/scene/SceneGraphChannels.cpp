// Working channels, view modes, the active layer and selection.

#include "document/scene/SceneGraph.h"

#include <QTimer>

#include "document/Logging.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"

#include <QDebug>

#include "document/scene/SceneGraphRules.h"

namespace Ilvex::Document::Detail {

using namespace SceneGraphRules;

void cSceneGraph::InvalidateSelection(int selectionId, const RectRegion& region)
{
    if (selectionId != activeSelectionId || selectionId == 0 || state < StatePending || region.isEmpty())
        return;
    ScheduleValidation();
}

void cSceneGraph::InvalidateSelectionAll(int selectionId)
{
    if (selectionId != activeSelectionId || selectionId == 0 || state < StatePending)
        return;
    ScheduleValidation();
}

bool cSceneGraph::SetupWorkingChannels(std::uint32_t channels)
{
    int target = EditImage;
    std::uint32_t newSet = 0;
    if (channels & kColorBits) {
        const int oldModel = setModel(compositeFormat.channelSet);
        const int newModel = requestedModel(channels);
        if (oldModel != newModel) {
            qCCritical(GetDocumentLogCategory()).noquote()
                << "Set working channels from different color space ( old:" << oldModel << ", new:" << newModel;
            return false;
        }
        newSet = channels & kChannelMask;
    } else {
        const std::uint32_t extra = channels & kAlphaLikeBits;
        if (extra == 0) {
            qCCritical(GetDocumentLogCategory()).noquote() << "Set empty working channels\n";
            return false;
        }
        if (extra & (extra - 1)) {
            qCCritical(GetDocumentLogCategory()).noquote() << "Working extra channels must be one\n";
            return false;
        }
        newSet = compositeFormat.channelSet;
        if (extra == kSelectionBit) {
            if (activeSelection && activeSelection->GetChannel()) {
                target = EditSelection;
                newSet = channels & kChannelMask;
            }
        } else if (extra == kMaskBit) {
            if (editedLayer && editedLayer->HasMask()) {
                target = EditLayerMask;
                newSet = channels & kChannelMask;
            }
        } else if (extra == kAlphaBit) {
            if (editedLayer && (editedLayer->GetCapabilities() & Layer::Cap_Paintable)) {
                target = EditLayerMask;
                newSet = channels & kChannelMask;
            }
        }
    }
    const bool changed = newSet != workingChannels;
    editTarget = target;
    workingChannels = newSet;
    return changed;
}

bool cSceneGraph::SetWorkingChannels(std::uint32_t channels)
{
    channels &= kChannelMask;
    if (channels == workingChannels)
        return false;
    if (!SetupWorkingChannels(channels))
        return false;
    ScheduleValidation();
    return true;
}

int cSceneGraph::GetViewMode() const
{
    if (editTarget == EditSelection)
        return selectionViewMode;
    if (editTarget == EditLayerMask) {
        if (workingChannels & kMaskBit)
            return maskViewMode;
        if (workingChannels & kAlphaBit)
            return alphaViewMode;
    }
    return 4;
}

bool cSceneGraph::SetMaskViewMode(int mode)
{
    if (mode == maskViewMode)
        return false;
    maskViewMode = mode;
    return editTarget == EditLayerMask && (workingChannels & kMaskBit);
}

bool cSceneGraph::SetSelectionViewMode(int mode)
{
    if (mode == selectionViewMode)
        return false;
    selectionViewMode = mode;
    return editTarget == EditSelection && (workingChannels & kSelectionBit);
}

std::uint32_t cSceneGraph::SetActiveLayer(Layer* layer, int editPart, bool moveAnchor)
{
    (void)editPart;
    (void)moveAnchor;
    const int newId = layer ? layer->id : 0;
    editedLayer = layer;
    if (newId == editedLayerId)
        return 0;
    editedLayerId = newId;
    if (state >= StatePending)
        ScheduleValidation();
    return 0;
}

std::uint32_t cSceneGraph::SetActiveSelection(Selection* selection)
{
    const int newId = selection ? selection->GetId() : 0;
    if (newId == activeSelectionId && activeSelection.data() == selection)
        return 0;
    activeSelectionId = newId;
    activeSelection = selection;
    if (state >= StatePending)
        ScheduleValidation();
    return 0;
}

void cSceneGraph::RebindActiveSelection(int selectionId, Selection* newObject, bool replaced, const DocumentPtr& doc,
                                        bool queueThumbnail)
{
    if (!replaced || selectionId != activeSelectionId)
        return;
    document = doc.get();
    activeSelection = newObject;
    if (queueThumbnail)
        RequestThumbnail(ThumbSelection, doc, selectionId);
}

const DataStorage::PixelPlane& cSceneGraph::GetEditedLayerInput()
{
    static const DataStorage::PixelPlane empty;
    return empty;
}

} // namespace Ilvex::Document::Detail
