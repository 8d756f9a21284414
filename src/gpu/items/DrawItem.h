#pragma once

// What a fast viewport draws: draw items. A paint runs in two passes: every
// item first brings its GPU data up to date and reports the viewport
// rectangles that change because of it; the viewport then clears and
// repaints only those rectangles, drawing every item that meets them. All
// rectangles are in viewport pixels, origin at the viewport's top-left.

#include "datastorage/base/Rect.h"

namespace Ilvex {
class RectRegion;
} // namespace Ilvex

namespace Ilvex::DataStorage {
class DataPyramid;
} // namespace Ilvex::DataStorage

namespace Ilvex::GPU {

class ClipperItem;
class FastViewport;

class DrawItemGPU {
public:
    DrawItemGPU() = default;
    DrawItemGPU(const DrawItemGPU&) = delete;
    DrawItemGPU& operator=(const DrawItemGPU&) = delete;
    virtual ~DrawItemGPU() = default;

    // First pass: update GPU data, add changed rectangles (clipped to
    // viewRect) to `dirty`, add animated parts to *requestCounter. False:
    // the item sits out this frame.
    virtual bool Prepare(FastViewport* viewport, RectRegion& dirty, const IRect& viewRect,
                         bool tickAdvanced, int* requestCounter) = 0;
    // Second pass: whether the item draws anything inside the region.
    virtual bool IntersectsRegion(const RectRegion& paintRegion) const = 0;
    virtual void Draw(FastViewport* viewport, const RectRegion& paintRegion) = 0;
    // After a Prepare that took part: the viewport rectangles where only the
    // phase of a moving pattern changed, left out of `dirty`. The item alone
    // draws there and covers the same pixels in every phase (the stripes of
    // a selection outline), so the viewport may draw it again over the last
    // frame without repainting what lies beneath. Null or empty: none.
    virtual const RectRegion* GetPhaseArea() const { return nullptr; }
    // While it asks for animation (*requestCounter): the animation clock's
    // 32 ms ticks from one frame of its moving parts to the next, at least
    // 1. The viewport waits for the largest step any animated item asks.
    virtual int GetAnimationStep() const { return 1; }
    virtual bool HasGPUResources() const = 0;
    // Frees the GL textures; the caller makes the context current.
    virtual void ReleaseGPUResources(FastViewport* viewport) = 0;
    virtual ClipperItem* GetClipper() const = 0;
};

// A draw item bound to one data source.
class DrawItemWO : public DrawItemGPU {
public:
    virtual DataStorage::DataPyramid* GetSource() const = 0;
    virtual DPoint GetOffset() const = 0;
    virtual void SetOffset(const DPoint& offset) = 0;
    virtual int GetKind() const = 0;
    virtual void SetKind(int kind) = 0;
    virtual float GetOpacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual int GetChannelMask() const = 0;
    virtual void SetChannelMask(int mask) = 0;
    virtual bool IsProfileIndependent() const = 0;
    virtual void InvalidateTextures(int changeId) = 0;
    virtual void UpdateTextures(int changeId) = 0;
};

// The channel mask a new item takes from its source: level 0's channels
// within 0x3fffe, 0 without levels.
int InitialChannelMask(const DataStorage::DataPyramid* source);

// The item a viewport makes for a connected data source: a selection outline
// for kind 8, a textured image for every other kind. The caller owns it.
DrawItemWO* CreateSourceItem(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset,
                             int kind, float opacity);

} // namespace Ilvex::GPU
