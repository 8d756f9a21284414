#pragma once

// The draw item of a kind-8 source: the outline of a mask, drawn as moving
// black and white stripes along the border of the selected pixels. The
// outline is traced again in full at the next paint after every change of
// the mask; while it has geometry in view the item keeps the viewport's
// animation clock running, which makes the stripes move. Its lines in
// viewport pixels are kept between frames and built again only when the
// outline, the zoom or the scroll change; a frame in which only the
// stripes move repaints nothing beneath them (the phase area).

#include "datastorage/base/RectRegion.h"
#include "gpu/items/DrawItem.h"
#include "gpu/outline/MaskOutline.h"

namespace Ilvex::GPU {

class SelectionDI final : public DrawItemWO {
public:
    static constexpr int Kind = 8;

    // The viewport is not kept.
    SelectionDI(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset);
    ~SelectionDI() override;

    // Traces the mask when it changed and builds the outline's geometry for
    // the viewport's view when it, the zoom or the scroll changed. Then its
    // boxes (and those of geometry dropped since) are dirty; when the
    // outline drawn at the last frame stands as it was, they form the phase
    // area instead. The tick is not looked at: the stripes move with the
    // widget's animation tick.
    bool Prepare(FastViewport* viewport, RectRegion& dirty, const IRect& viewRect,
                 bool tickAdvanced, int* requestCounter) override;
    // The outline's boxes in view after a Prepare that found it unchanged.
    const RectRegion* GetPhaseArea() const override { return &phaseArea_; }
    // The stripes step every second tick (64 ms), and one tick less often
    // for every 16384 vertices, up to every eighth tick (256 ms): they move
    // as fast as ever, each frame showing them as they stand at its tick,
    // in fewer frames.
    int GetAnimationStep() const override;
    // Visible, not idle and a source with a level; the region itself is not
    // looked at (Draw skips what it does not meet).
    bool IntersectsRegion(const RectRegion& paintRegion) const override;
    void Draw(FastViewport* viewport, const RectRegion& paintRegion) override;
    bool HasGPUResources() const override { return false; }
    void ReleaseGPUResources(FastViewport* /*viewport*/) override {}
    ClipperItem* GetClipper() const override { return nullptr; }

    DataStorage::DataPyramid* GetSource() const override { return source_; }
    DPoint GetOffset() const override { return offset_; }
    void SetOffset(const DPoint& offset) override { offset_ = offset; }
    // Always a selection outline, always opaque.
    int GetKind() const override { return Kind; }
    void SetKind(int /*kind*/) override {}
    float GetOpacity() const override { return 1.0f; }
    void SetOpacity(float /*opacity*/) override {}
    bool IsVisible() const override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    // Stored and answered only: the outline picks its channel by its own
    // rule, whatever the mask says.
    int GetChannelMask() const override { return channelMask_; }
    void SetChannelMask(int mask) override { channelMask_ = mask; }
    // Black and white stripes: nothing goes through the monitor profile.
    bool IsProfileIndependent() const override { return true; }
    // Both mark the outline for a full trace at the next paint; the change
    // id does not matter.
    void InvalidateTextures(int changeId) override;
    void UpdateTextures(int changeId) override;

    // Bounds of the outline in the source's image coordinates (x1, y1, x2,
    // y2); all 0 while the outline waits for its trace.
    Detail::RectT<double> GetOutlineBounds() const;

    // The last Prepare left nothing to draw.
    bool IsIdle() const { return idle_; }
    const cMaskOutline& GetOutline() const { return outline_; }

private:
    DataStorage::DataPyramid* source_;
    int channelMask_;
    DPoint offset_;
    bool visible_ = true;
    bool idle_ = true;
    // The last Prepare took part with geometry to draw.
    bool drawn_ = false;
    RectRegion phaseArea_;
    cMaskOutline outline_;
};

} // namespace Ilvex::GPU
