#pragma once

// Nodes of the layers that bring their own pixels: raster, shapes, text and
// text on a path. One implementation serves all four; the leaf classes only
// carry their kind. The node keeps the layer's pixels in the document format
// at every level, turns the masks into alpha, applies Dissolve and Blend If,
// renders the layer effects by stage and composites the result onto the
// backdrop with the layer's combiner.

#include "document/scene/nodes/BaseNode.h"

namespace Ilvex::Document::Detail {

class cBaseRasterLayerSG : public cBaseNodeSG {
public:
    cBaseRasterLayerSG(int kind, int parentId, int layerId, Layer* layer);
    ~cBaseRasterLayerSG() override;

    // Takes over the caches of previous (this node itself when it survived,
    // null for a new node) and records only what differs; the index shift
    // does not matter to a pixel layer.
    void Setup(const DataStorage::PixelFormat& format, const ISize& size, const DataStorage::ProfilePtr& profile,
               cBaseNodeSG* previous, int indexShift) override;
    // Takes over the blending options and pulls mask and pixel changes into
    // the caches. Never raises the start flag.
    void Update(Regions& changed, bool visibleNow, bool first, bool* restartHere) override;
    // Brings the output level of the target's index up to date inside
    // requested and composites it onto the target's plane.
    void Render(GPU::PyramidCache::Level& target, const Regions& requested, bool first, IRect& done,
                const int* cancel, ScratchPool& context) override;

    // Marks dirty the tiles in which the layer's pixels differ from the
    // version the previous node rendered.
    void ComparePixels(cBaseNodeSG* previous);

private:
    // Whether an enabled (or, with anyState, any) stage-1 effect node needs
    // the layer's shape in the Extra channel.
    bool NeedsExtra(bool enabledOnly) const;
    void ReconcileExtra(const DataStorage::PixelFormat& format);
};

class cRasterLayerSG final : public cBaseRasterLayerSG {
public:
    cRasterLayerSG(int parentId, int layerId, Layer* layer)
        : cBaseRasterLayerSG(Kind_Raster, parentId, layerId, layer) {}
    ~cRasterLayerSG() override;
};

class cTextLayerSG final : public cBaseRasterLayerSG {
public:
    cTextLayerSG(int parentId, int layerId, Layer* layer) : cBaseRasterLayerSG(Kind_Text, parentId, layerId, layer) {}
    ~cTextLayerSG() override;
};

class cShapesLayerSG final : public cBaseRasterLayerSG {
public:
    cShapesLayerSG(int parentId, int layerId, Layer* layer)
        : cBaseRasterLayerSG(Kind_Shapes, parentId, layerId, layer) {}
    ~cShapesLayerSG() override;
};

class cTextOnPathLayerSG final : public cBaseRasterLayerSG {
public:
    cTextOnPathLayerSG(int parentId, int layerId, Layer* layer)
        : cBaseRasterLayerSG(Kind_TextOnPath, parentId, layerId, layer) {}
    ~cTextOnPathLayerSG() override;
};

} // namespace Ilvex::Document::Detail
