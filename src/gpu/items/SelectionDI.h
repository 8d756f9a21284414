#pragma once

// The draw item of a kind-8 source: the outline of a mask, drawn as moving
// stripes along the border of the selected pixels. The outline itself is
// not traced yet: the item answers the source accessors, keeps the outline's
// stale mark, and sits out every paint.

#include "gpu/items/DrawItem.h"

namespace Ilvex::GPU {

class SelectionDI final : public DrawItemWO {
public:
    static constexpr int Kind = 8;

    // The viewport is not kept.
    SelectionDI(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset);
    ~SelectionDI() override;

    bool Prepare(FastViewport* viewport, RectRegion& dirty, const IRect& viewRect,
                 bool tickAdvanced, int* requestCounter) override;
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
    int GetChannelMask() const override { return channelMask_; }
    void SetChannelMask(int mask) override { channelMask_ = mask; }
    // Black and white stripes: nothing goes through the monitor profile.
    bool IsProfileIndependent() const override { return true; }
    // Both mark the outline for a full trace at the next paint; the change
    // id does not matter.
    void InvalidateTextures(int changeId) override;
    void UpdateTextures(int changeId) override;

    // Bounds of the outline in the source's image coordinates (x1, y1, x2,
    // y2); all 0 while the outline is stale.
    Detail::RectT<double> GetOutlineBounds() const;

    bool IsOutlineStale() const { return outlineStale_; }
    bool IsIdle() const { return idle_; }

private:
    DataStorage::DataPyramid* source_;
    int channelMask_;
    DPoint offset_;
    bool visible_ = true;
    // The last Prepare produced nothing to draw.
    bool idle_ = true;
    bool outlineStale_ = true;
};

} // namespace Ilvex::GPU
