#pragma once

// The draw item of an image source (every kind but 8): shows one level of a
// pyramid, the one that fits the zoom, through a grid of 128-pixel textures
// of which only the visible cells exist. The kind is the drawing layer and
// chooses the blending stage:
//   0 image over the transparency checkerboard (the base image)
//   1 auxiliary checkerboard weighted by the texture's alpha, with opacity
//   2, 7 plain image with opacity
//   3 alpha as grey, 4 alpha levels
//   5, 6 overlay colour (or the checkerboard) weighted by the mask, kind 6
//   inverted
//   8 the overlay stage, inverted like kind 6
//   9 contrast alpha
//   above 9 nothing is drawn (textures are still kept up to date)

#include "gpu/TextureGrid.h"
#include "gpu/items/DrawItem.h"

namespace Ilvex::GPU {

class VirtualImage final : public DrawItemWO {
public:
    VirtualImage(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset, int kind,
                 float opacity);
    ~VirtualImage() override;

    bool Prepare(FastViewport* viewport, RectRegion& dirty, const IRect& viewRect,
                 bool tickAdvanced, int* requestCounter) override;
    bool IntersectsRegion(const RectRegion& paintRegion) const override;
    void Draw(FastViewport* viewport, const RectRegion& paintRegion) override;
    bool HasGPUResources() const override;
    void ReleaseGPUResources(FastViewport* viewport) override;
    ClipperItem* GetClipper() const override { return nullptr; }

    DataStorage::DataPyramid* GetSource() const override { return source_; }
    DPoint GetOffset() const override { return offset_; }
    // The base image (kind 0) always sits at the origin: a setter that would
    // move it resets the offset to (0, 0) and logs.
    void SetOffset(const DPoint& offset) override;
    int GetKind() const override { return kind_; }
    void SetKind(int kind) override;
    float GetOpacity() const override { return opacity_; }
    void SetOpacity(float opacity) override { opacity_ = opacity; }
    bool IsVisible() const override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    int GetChannelMask() const override { return channelMask_; }
    void SetChannelMask(int mask) override { channelMask_ = mask; }
    bool IsProfileIndependent() const override;
    void InvalidateTextures(int changeId) override;
    void UpdateTextures(int changeId) override;

    // Viewport area the visible level rectangle covered at the last Prepare,
    // clipped to the view rectangle; empty when the item sat out.
    const IRect& GetLastDrawnRect() const { return lastDrawn_; }
    cTextureGrid& GetGrid() { return grid_; }

private:
    void applyOffsetRule();

    DataStorage::DataPyramid* source_;
    int channelMask_;
    DPoint offset_;
    int kind_;
    float opacity_;
    cTextureGrid grid_;
    bool visible_ = true;
    IRect lastDrawn_{0, 0, 0, 0};
};

} // namespace Ilvex::GPU
