#pragma once

// A snapshot of the composite of the layers below one place in a node list,
// kept at every pyramid level, so that a render pass can start there: the
// snapshot is copied into the target instead of compositing all the layers
// below again. The anchor stands for no layer; its references stay empty.

#include "document/scene/nodes/BaseNode.h"

namespace Ilvex::Document::Detail {

class cAnchorBgrSG : public cBaseNodeSG {
public:
    cAnchorBgrSG(int parentId, int layerId);
    ~cAnchorBgrSG() override;

    // The snapshot may be restored in the coming pass.
    bool snapshotValid = false;

    void Setup(const DataStorage::PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile,
               cBaseNodeSG* previous, int indexShift) override;
    // Raises the start flag when nothing below changed since the last pass.
    void Update(Regions& changed, bool visibleNow, bool first, bool* restartHere) override;
    // Exchanges output, dirty set, visible mirror, covered area and the
    // snapshot flag with another anchor; other kinds are left alone.
    void SwapCaches(cBaseNodeSG& other) override;
    // With first and a valid snapshot: restores it and sets done to the area
    // the layers below covered. Otherwise refreshes the snapshot from the
    // target over its dirty part inside requested and records done.
    void Render(GPU::PyramidCache::Level& target, const Regions& requested, bool first, IRect& done,
                const int* cancel, ScratchPool& context) override;
};

} // namespace Ilvex::Document::Detail
