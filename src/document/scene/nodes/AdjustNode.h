#pragma once

// The node of an adjustment layer. It has no pixels of its own: where it is
// rendered it copies the composite below it (the target it is handed) into
// its output, runs the layer's adjustment there, in the document format or
// in a working format the adjustment asks for, and composites the result
// back onto that composite under the layer's mode, opacity, masks and
// Blend If. Every change below the layer is therefore a change of the node
// at the same place.
//
// An adjustment that leaves alpha alone gets an extra channel filled with
// full coverage in every output level; it stands in for the layer alpha
// when no mask takes part, and for the backdrop alpha while compositing, so
// the backdrop counts as opaque and its real alpha is neither read nor
// written.

#include "document/adjust/Adjustment.h"
#include "document/scene/nodes/BaseNode.h"

namespace Ilvex::Document::Detail {

class cAdjustLayerSG : public cBaseNodeSG {
public:
    cAdjustLayerSG(int parentId, int layerId, Layer* layer);
    // Releases the precalculated records, the working cache and the
    // adjustment before the base.
    ~cAdjustLayerSG() override;

    Adjustment::ptr_t adjustment;   // taken from the layer by Update
    GPU::PyramidCache workingCache; // levels only while the adjustment works in another format
    PrecalcCache precalc;           // survives rebuilds through SwapCaches

    void Setup(const DataStorage::PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile,
               cBaseNodeSG* previous, int indexShift) override;
    // Never raises the start flag; the first flag is not used.
    void Update(Regions& changed, bool visibleNow, bool first, bool* restartHere) override;
    // The base exchange, then the working caches and the precalculated
    // records when other is an adjustment node as well.
    void SwapCaches(cBaseNodeSG& other) override;
    // done is read, not widened: it must hold what the nodes below covered
    // in this pass at the target's level; nothing is composited outside it.
    void Render(GPU::PyramidCache::Level& target, const Regions& requested, bool first, IRect& done,
                const int* cancel, ScratchPool& context) override;

private:
    // Fills the extra channel of every output level with full coverage and
    // keeps it out of the dirty records.
    void FillOpaqueExtra();
};

} // namespace Ilvex::Document::Detail
