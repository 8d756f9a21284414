// Working channels, view modes, the active layer and selection, the two
// 8-bit overlays (selection and mask view) and the edited layer's input.

#include "document/scene/SceneGraph.h"

#include "document/Logging.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/scene/nodes/BaseNode.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"

#include "cmm/profile/Profile.h"

#include <QDebug>

#include <cmath>

#include "document/scene/SceneGraphRules.h"

namespace Ilvex::Document::Detail {

using namespace SceneGraphRules;

namespace {

IRect wholeRect(const ISize& size)
{
    return IRect(IPoint(0, 0), size);
}

// The document position of a selection's channel in whole pixels.
IPoint flooredOffset(const Selection& selection)
{
    // Floors instead of casting directly, because a cast rounds towards zero: an offset of -0.5
    // must land on pixel -1, not 0, or a selection hanging over the left or top edge would shift
    // by one pixel.
    const DPoint& o = selection.GetOffset();
    return IPoint(int(std::floor(o.x)), int(std::floor(o.y)));
}

// The overlays are single 8-bit channels: 13 in the mask view, 15 in the
// selection pyramid.
const DataStorage::PixelFormat& overlayFormat()
{
    static const DataStorage::PixelFormat format(channelBit(ChannelId_Alpha), DataStorage::ChannelType_UInt8);
    return format;
}

const DataStorage::PixelFormat& selectionFormat()
{
    static const DataStorage::PixelFormat format(channelBit(ChannelId_Selection), DataStorage::ChannelType_UInt8);
    return format;
}

// Zeroes the part of an old content rectangle that the new one no longer
// covers, and drops that part from what is still to be copied.
void clearOutside(DataStorage::DataPyramid& pyramid, const DataStorage::PixelFormat& format, const IRect& old,
                  const IRect& now, RectRegion& dirty)
{
    // An empty old rectangle means nothing was drawn before, so there is nothing to erase. With
    // old x from 0 to 100 and new x from 50 to 150, the strip 0 to 50 is zeroed; with an empty new
    // rectangle the whole old one is.
    if (old.isEmpty())
        return;
    RectRegion outside;
    outside.assign(old);
    if (!now.isEmpty())
        outside.subtract(now);
    if (outside.isEmpty())
        return;
    pyramid.fillRegion(outside, nullptr, format);
    for (const IRect& r : outside)
        dirty.subtract(r);
}

} // namespace

// Takes a region in document pixels and adds it to what ValidateOverlays has yet to copy, so
// several calls before the next validation pile up. Calls for id 0, for a selection that is not
// the active one, or while the state is below StatePending are dropped.
void cSceneGraph::InvalidateSelection(int selectionId, const RectRegion& region)
{
    if (selectionId == 0 || selectionId != activeSelectionId || state < StatePending || region.isEmpty())
        return;
    selectionDirty.unite(region);
    ScheduleValidation();
}

void cSceneGraph::InvalidateSelectionAll(int selectionId)
{
    if (selectionId == 0 || selectionId != activeSelectionId || state < StatePending)
        return;
    // Assigns instead of uniting: the whole pyramid already covers whatever was dirty before.
    selectionDirty.assign(selectionPyramid.rect());
    ScheduleValidation();
}

// Chooses the edit target and the channel set together. The result is true only when the channel
// set changed, so false stands both for a refused request, which leaves the members as they were,
// and for an accepted one that ends at the set already in use.
bool cSceneGraph::SetupWorkingChannels(std::uint32_t channels)
{
    const std::uint32_t compositeSet = CompositeFormatOf().channelMask();
    int target = EditImage;
    std::uint32_t newSet = compositeSet;
    // Color bits take precedence: extra bits that come along with them stay in the set, but the
    // target remains the image. The color model must equal the composite's, and this is checked
    // before a member is written.
    if (channels & kColorBits) {
        const int oldModel = setModel(compositeSet);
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
        // Clearing the lowest set bit leaves something over only if a second bit was set: 0110 &
        // 0101 gives 0100 and is refused, 0100 & 0011 gives 0 and passes.
        if (extra & (extra - 1)) {
            qCCritical(GetDocumentLogCategory()).noquote() << "Working extra channels must be one\n";
            return false;
        }
        // A single extra channel that does not apply to what is active
        // falls back to the image without a message.
        bool applies = false;
        if (extra == kSelectionBit) {
            applies = activeSelection && activeSelection->GetChannel();
            if (applies)
                target = EditSelection;
        } else if (extra == kMaskBit) {
            applies = editedLayer && editedLayer->HasMask();
            if (applies)
                target = EditLayerMask;
        } else if (extra == kAlphaBit) {
            // Layer alpha shares the target EditLayerMask with the mask. Later code tells the two
            // apart by the mask and alpha bits in workingChannels, so target and channel set have
            // to be changed together.
            applies = editedLayer && (editedLayer->GetCapabilities() & Layer::Cap_Paintable);
            if (applies)
                target = EditLayerMask;
        }
        // Without a match newSet is still the composite's set and target still EditImage, which is
        // the fallback.
        if (applies)
            newSet = channels & kChannelMask;
    }
    // Both comparisons need the old values, so they come before the two assignments.
    const bool changed = newSet != workingChannels;
    const bool targetChanged = target != editTarget;
    editTarget = target;
    workingChannels = newSet;
    if (target == EditImage) {
        overlayDirty.clear();
    } else {
        // The pyramid is brought to the document size first, because the dirty region is taken
        // from its rectangle. With the same channels and target the overlay content stays usable
        // and is not marked again.
        PrepareOverlayPyramid();
        if (changed || targetChanged)
            overlayDirty.assign(overlayPyramid.rect());
    }
    return changed;
}

bool cSceneGraph::SetWorkingChannels(std::uint32_t channels)
{
    channels &= kChannelMask;
    if (channels == workingChannels)
        return false;
    // A request that falls back to the composite's set while that set is already in use also ends
    // here, and then no validation is scheduled.
    if (!SetupWorkingChannels(channels))
        return false;
    ScheduleValidation();
    return true;
}

// The mode belongs to what is being edited: selection, mask and layer alpha have one stored mode
// each. 4 is returned for the image.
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

// Stores the mode even while the mask is not being edited, so it applies when the mask is chosen
// later. True means that the overlay now on view was marked dirty; scheduling the validation is
// not done here.
bool cSceneGraph::SetMaskViewMode(int mode)
{
    if (mode == maskViewMode)
        return false;
    maskViewMode = mode;
    if (editTarget != EditLayerMask || !(workingChannels & kMaskBit))
        return false;
    PrepareOverlayPyramid();
    overlayDirty.assign(overlayPyramid.rect());
    return true;
}

bool cSceneGraph::SetSelectionViewMode(int mode)
{
    if (mode == selectionViewMode)
        return false;
    selectionViewMode = mode;
    if (editTarget != EditSelection || !(workingChannels & kSelectionBit))
        return false;
    PrepareOverlayPyramid();
    overlayDirty.assign(overlayPyramid.rect());
    return true;
}

void cSceneGraph::PrepareOverlayPyramid()
{
    const ISize size = CompositeSize();
    // An empty document with a pyramid that has no levels counts as fitting, whatever channel set
    // or type the pyramid reports, so it is not rebuilt on each call.
    const bool noLevels = size.isEmpty() && overlayPyramid.levelCount() == 0;
    const bool fits = noLevels || (overlayPyramid.size() == size &&
                                   overlayPyramid.channelSet() == channelBit(ChannelId_Alpha) &&
                                   overlayPyramid.channelType() == DataStorage::ChannelType_UInt8);
    if (fits) {
        // Dropping a profile also resets overlayBounds, so the next clearOutside takes the overlay
        // as having no earlier content.
        if (overlayPyramid.profile()) {
            overlayPyramid.setProfile(DataStorage::ProfilePtr());
            overlayBounds = IRect();
        }
        return;
    }
    DataStorage::DataPyramid fresh(DataStorage::ChannelType_UInt8, size);
    // After the swap the old levels sit in the local and go away with it. The new pyramid has no
    // drawn content yet, hence the empty bounds; callers must mark it dirty themselves to get it
    // filled.
    overlayPyramid.swap(fresh);
    overlayBounds = IRect();
}

// Switches the edited layer and decides whether the current mask or alpha view can go on with it.
// Returns ChangedWorkingChannels when editing falls back to the image, otherwise 0.
std::uint32_t cSceneGraph::SetActiveLayer(Layer* layer, int editPart, bool moveAnchor)
{
    const int newId = layer ? layer->id : 0;
    // The same id can come with another layer object, so the pointer is refreshed although nothing
    // else changes.
    if (newId == editedLayerId) {
        editedLayer = layer;
        return 0;
    }
    editedLayerId = newId;
    editedLayer = layer;
    if (moveAnchor)
        PlaceAnchor(editedLayerId, nodes);

    if (editTarget == EditLayerMask) {
        // A node is required because ValidateOverlays reads mask and alpha from the node's caches.
        // The mask view also needs editPart 1 and a layer with a mask, the alpha view a paintable
        // layer.
        bool applies = layer && FindNode(newId);
        if (applies && (workingChannels & kMaskBit))
            applies = editPart == 1 && layer->HasMask();
        if (applies && (workingChannels & kAlphaBit))
            applies = (layer->GetCapabilities() & Layer::Cap_Paintable) != 0;
        if (applies) {
            // The channel stays the same but now comes from another layer, so the whole overlay is
            // redrawn.
            overlayDirty.assign(overlayPyramid.rect());
            if (state >= StatePending)
                ScheduleValidation();
            return 0;
        }
        if (SetupWorkingChannels(CompositeFormatOf().channelMask()) && state == StatePending)
            ScheduleValidation();
        return ChangedWorkingChannels;
    }
    if (state >= StatePending)
        ScheduleValidation();
    return 0;
}

// Separates two cases: a different selection id, which may end selection editing and goes through
// UpdateSelectionPyramid, and a new object under the same id, where the two versions are compared
// so that few tiles need redrawing.
std::uint32_t cSceneGraph::SetActiveSelection(Selection* selection)
{
    const int newId = selection ? selection->GetId() : 0;
    // The slot is a weak reference: replacing it releases nothing, so the
    // previous version stays what it was for the comparisons below.
    const QPointer<Selection> previous = activeSelection;
    if (newId != activeSelectionId) {
        activeSelectionId = newId;
        activeSelection = selection;
        // A selection without a channel cannot be edited as one, so the target goes back to the
        // image and the caller is told.
        if (editTarget == EditSelection && (!selection || !selection->GetChannel())) {
            if (SetupWorkingChannels(CompositeFormatOf().channelMask()) && state == StatePending)
                ScheduleValidation();
            return ChangedWorkingChannels;
        }
        const std::uint32_t result = UpdateSelectionPyramid(CompositeSize(), previous.data());
        if (state >= StatePending)
            ScheduleValidation();
        return result;
    }
    // A QPointer turns null when its object is destroyed. In that case there is no earlier version
    // to compare with, and the code goes on to mark the new object whole.
    if (previous && previous.data() == selection)
        return 0;
    activeSelection = selection;
    MarkSelectionChanged(previous.data());
    if (state >= StatePending)
        ScheduleValidation();
    return 0;
}

// Reports ChangedActiveSelection only when a selection appears or disappears, that is, when
// exactly one of current and previous is null. Going from one selection to another yields 0.
std::uint32_t cSceneGraph::UpdateSelectionPyramid(const ISize& size, Selection* previous)
{
    Selection* current = activeSelection.data();
    if (!current)
        return previous ? ChangedActiveSelection : 0u;
    const std::uint32_t result = previous ? 0u : ChangedActiveSelection;
    if (selectionPyramid.size() != size) {
        DataStorage::DataPyramid fresh(channelBit(ChannelId_Selection), DataStorage::ChannelType_UInt8, size);
        selectionPyramid.swap(fresh);
        // The new pyramid holds no selection pixels, so the old bounds must not lead to clearing,
        // and passing null marks the full rectangle.
        selectionBounds = IRect();
        MarkSelectionChanged(nullptr);
    } else {
        // Tiles are compared only between two versions of one selection; with different ids the
        // null argument forces a full redraw.
        MarkSelectionChanged(previous && previous->GetId() == current->GetId() ? previous : nullptr);
    }
    return result;
}

void cSceneGraph::MarkSelectionChanged(Selection* previous)
{
    Selection* current = activeSelection.data();
    if (!current && !previous)
        return;
    if (current == previous)
        return;
    // Positions are compared in whole pixels, the way they are drawn: x offsets 10.2 and 10.7 both
    // give 10 and count as unmoved, while 10.9 and 11.1 count as a move.
    if (current && previous && flooredOffset(*current) == flooredOffset(*previous)) {
        const Selection::ChannelPtr& now = current->GetChannel();
        const Selection::ChannelPtr& before = previous->GetChannel();
        // Two versions that share one channel object have the same pixels. Two missing channels
        // also compare equal here.
        if (now.get() == before.get())
            return;
        // Only the content changed: redraw the tiles that differ.
        if (now && before && now->size() == before->size()) {
            RectRegion differing;
            // The differing tiles are found in the channel's own coordinates, then moved to the
            // document position and cut to the document, since a selection can reach beyond it.
            now->diffTiles(*before, differing);
            differing.offset(flooredOffset(*current));
            differing.intersect(wholeRect(CompositeSize()));
            selectionDirty.unite(differing);
            return;
        }
    }
    // Moved, resized, appeared or gone: the whole selection pyramid.
    selectionDirty.assign(selectionPyramid.rect());
}

// Brings the selection pyramid up to date first, since the selection overlay copies from it. In
// Validate this runs after the node updates, because the mask and alpha overlays read what those
// updates left in the nodes.
void cSceneGraph::ValidateOverlays()
{
    // ---- selection pyramid
    Selection* selection = activeSelection.data();
    if (selection && !selectionDirty.isEmpty()) {
        // Handed over before the region is trimmed below. Afterwards it would lack the places
        // where the selection vanished, and the overlay would keep showing them.
        if (editTarget == EditSelection)
            overlayDirty.unite(selectionDirty);
        const IRect old = selectionBounds;
        const IPoint offset = flooredOffset(*selection);
        IRect bounds = selection->GetBounds().translated(offset);
        if (!bounds.isEmpty())
            bounds = bounds.intersected(selectionPyramid.rect());
        selectionBounds = bounds;
        // Erases what the selection has left before the dirty region is cut to the new bounds.
        // After the cut those pixels would no longer be reached.
        clearOutside(selectionPyramid, selectionFormat(), old, bounds, selectionDirty);
        selectionDirty.intersect(selectionBounds);
        const Selection::ChannelPtr& mask = selection->GetChannel();
        if (!selectionDirty.isEmpty() && mask) {
            // On the tile grid the copy shares whole tiles.
            if (offset.x % 64 == 0 && offset.y % 64 == 0) {
                selectionDirty.alignTo(64, false);
                // Alignment may push the region over the edge: in a pyramid 100 pixels wide the
                // last tile ends at 128 and has to be cut back to 100.
                selectionDirty.intersect(selectionPyramid.rect());
            }
            selectionPyramid.copyChannelRegionFrom(selectionDirty, *mask, ChannelId_Selection, offset);
        }
        selectionPyramid.emitUpdated();
        selectionDirty.clear();
    }

    // ---- mask view overlay
    if (editTarget != EditLayerMask && editTarget != EditSelection)
        return;
    // Kept before the branches below replace overlayBounds, so that clearOutside can erase what
    // the previous content covered.
    const IRect old = overlayBounds;
    const DataStorage::DataChannel* source = nullptr;
    if (editTarget == EditSelection) {
        if (!overlayDirty.isEmpty()) {
            overlayBounds = selectionBounds;
            source = selectionPyramid.levelCount() > 0 ? selectionPyramid.channel(ChannelId_Selection) : nullptr;
        }
    } else if (cBaseNodeSG* node = FindNode(editedLayerId)) {
        // The mask or the layer's alpha, from the node's own copy of it.
        const bool mask = (workingChannels & kMaskBit) != 0;
        DataStorage::PlaneLevelCache& cache = mask ? node->maskCache : node->sourceCache;
        const ChannelId id = mask ? ChannelId_Mask : ChannelId_Alpha;
        if ((workingChannels & (kMaskBit | kAlphaBit)) && cache.levelCount() > 0) {
            DataStorage::PlaneLevelCache::Level& level = cache.level(0);
            // What the cache has not taken in yet is still to be drawn in the overlay as well, so
            // it joins the dirty region before the cache is updated.
            if (level.pending().mask() & channelBit(id))
                overlayDirty.unite(level.pending().region(id));
            // The node's update writes level 0 itself and so empties the
            // pending record: what it rewrote is kept beside the cache.
            if (node->levelZeroChanges.mask() & channelBit(id))
                overlayDirty.unite(node->levelZeroChanges.region(id));
            if (!overlayDirty.isEmpty()) {
                overlayBounds = mask ? node->maskBounds : node->sourceBounds;
                // Updates level 0 just for the dirty region and returns the plane whose channel is
                // copied below.
                source = level.update(overlayDirty, channelBit(id)).channel(id);
            }
        }
    }
    if (overlayDirty.isEmpty())
        return;
    clearOutside(overlayPyramid, overlayFormat(), old, overlayBounds, overlayDirty);
    overlayDirty.intersect(overlayBounds);
    if (source && !overlayDirty.isEmpty()) {
        overlayDirty.alignTo(64, false);
        overlayDirty.intersect(overlayPyramid.rect());
        // Offset zero, because the selection pyramid and the node caches already lie in document
        // coordinates. The source channel is written into the overlay's single alpha channel
        // whichever channel it was.
        overlayPyramid.copyChannelRegionFrom(overlayDirty, *source, ChannelId_Alpha, IPoint(0, 0));
    }
    overlayDirty.clear();
    overlayPyramid.emitUpdated();
}

// Exchanges the object behind the active selection without marking pixels dirty or scheduling a
// validation. It acts only when an object was replaced and the id is that of the active selection.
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

// Returns level 0 of the anchor node's output by reference, or a shared empty plane when there is
// no anchor, node or output. The plane belongs to the node, so the reference must not outlive it.
const DataStorage::PixelPlane& cSceneGraph::GetEditedLayerInput()
{
    static const DataStorage::PixelPlane empty;
    if (anchor.layerId == 0)
        return empty;
    // A graph that is not validated is rendered on the calling thread first, so this call can take
    // as long as a render. The anchor's node is looked up only after that.
    if (state != StateValidated)
        Validate(SGValidateNow);
    if (!anchor.node)
        return empty;
    // The search starts at the top-level nodes and may redirect list to a nested one, so the index
    // counts in *list, not in nodes.
    NodeVector* list = &nodes;
    int index = -1;
    if (!FindNodeIndex(anchor.node->layerId, list, index))
        return empty;
    const cBaseNodeSG& node = *(*list)[size_t(index)];
    if (node.output.IsEmpty())
        return empty;
    return node.output.GetLevel(0).plane;
}

} // namespace Ilvex::Document::Detail
