#pragma once

// A clipping stack: a base layer and the layers clipped to it, rendered as
// one isolated picture (the base at full opacity without its masks, the
// clipped layers over it, the result taking the base's own alpha times its
// masks) and composited onto the backdrop with the base layer's mode and
// opacity, so that the base's transparency counts once. The stack is known
// by the base layer's id.

#include "document/scene/nodes/BaseNode.h"

#include <vector>

namespace Ilvex::Document::Detail {

class cClippingMaskSG : public cBaseNodeSG {
public:
    cClippingMaskSG(int parentId, cBaseNodeSG::ptr_t base, std::vector<cBaseNodeSG::ptr_t> clipped);
    ~cClippingMaskSG() override;

    cBaseNodeSG::ptr_t baseNode;
    std::vector<cBaseNodeSG::ptr_t> clippedNodes; // bottom first
    int resumeIndex = -1;
    // The base's combiner at full opacity, for the base's render into the
    // stack's buffer (Render only).
    Scriptable::ptr<LayerCombiner> baseInStack;

    cBaseNodeSG* FindNode(int id) override;
    void CommitLayer() override;
    void RebindLayer(const LayerGroup& root) override;
    void Setup(const DataStorage::PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile,
               cBaseNodeSG* previous, int indexShift) override;
    void Update(Regions& changed, bool visibleNow, bool first, bool* restartHere) override;
    IRect ExpandForEffects(int level, const IRect& request, IRect& area) override;
    void Render(GPU::PyramidCache::Level& target, const Regions& requested, bool first, IRect& done,
                const int* cancel, ScratchPool& context) override;
};

} // namespace Ilvex::Document::Detail
