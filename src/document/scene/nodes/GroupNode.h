#pragma once

// The node of a layer group. An isolated group composites its children into
// its own output and blends that onto the parent with the group's combiner,
// after its masks, Blend If and its layer effects. A pass-through group puts
// its children straight onto the parent's target, as if they were siblings
// of the group (an adjustment among them acts on everything below); with a
// layer mask or a vector mask, or below full opacity, it renders them onto a
// copy of the backdrop and mixes that back through the mask by the opacity.
// A pass-through group with layer effects, or at the base of a clipping
// stack, is drawn as an isolated Normal group with the group's opacities:
// both need the group's own picture.

#include "document/scene/nodes/BaseNode.h"

#include <vector>

namespace Ilvex::Document::Detail {

class cGroupLayerSG : public cBaseNodeSG {
public:
    cGroupLayerSG(int parentId, int layerId, Layer* layer);
    ~cGroupLayerSG() override;

    std::vector<cBaseNodeSG::ptr_t> children; // bottom first
    int restartIndex = -1;                    // child a render may restart at
    bool clipBase = false;                    // the base of a clipping stack

    // Pass Through, or no combiner at all.
    bool IsPassThrough() const;

    cBaseNodeSG* FindNode(int id) override;
    // Change_PassThrough re-renders the whole area and then recomposites.
    void MarkChanged(std::uint32_t channels, int changeKind) override;
    void CommitLayer() override;
    void RebindLayer(const LayerGroup& root) override;
    void Setup(const DataStorage::PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile,
               cBaseNodeSG* previous, int indexShift) override;
    void Update(Regions& changed, bool visibleNow, bool first, bool* restartHere) override;
    IRect ExpandForEffects(int level, const IRect& request, IRect& area) override;
    void Render(GPU::PyramidCache::Level& target, const Regions& requested, bool first, IRect& done,
                const int* cancel, ScratchPool& context) override;

private:
    // The child index rendering starts at for the set at the level.
    size_t StartChild(int level, const Regions& set) const;
    bool NeedsExtra() const;
    // A child reads what lies below the group: an adjustment layer or (with
    // snapshots) the background anchor of an edit, also one in a child group
    // that passes through.
    bool ReadsBelow(bool snapshots) const;
    // The opacity a pass-through group mixes its result with the backdrop
    // by: opacity times fill opacity, 1 without a combiner.
    float MixOpacity() const;
};

// True when node is a background anchor whose snapshot at the level can be
// restored for the whole set: nothing of it is dirty there.
bool AnchorIsCurrent(const cBaseNodeSG* node, int level, const DataStorage::ChannelRegions& set);

} // namespace Ilvex::Document::Detail
