#pragma once

// The image shape of decorations (kind 8): a small picture drawn through its
// own texture grid, or, in style 8, the outline of its mask drawn as moving
// stripes.

#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/DecorationShapes.h"
#include "gpu/TextureGrid.h"
#include "gpu/outline/MaskOutline.h"

namespace Ilvex::GPU {

class cShapeImage final : public cDecoShape {
public:
    // sourceRect is clamped to the plane; a plane with a side below 1 gives
    // an empty shape.
    cShapeImage(Decoration* owner, int id, bool visible, const DataStorage::PixelPlane& plane,
                const IRect& sourceRect, const DPoint& origin);
    ~cShapeImage() override;

    int GetKind() const override { return KindImage; }
    // The image rectangle shifted by minus the origin.
    DRect GetBounds() override;
    // Inside the shifted image rectangle, in every mode.
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    // Does nothing: the decoration prepares image shapes with PrepareImage.
    void Prepare(const IRect& viewRect) override;
    void Draw(FastViewport* viewport, const RectRegion& region) override;
    bool ProfileChanged() override;
    bool HasGPUResources() const override;
    void ReleaseGPUResources(FastViewport* viewport) override;

    void Set(const DataStorage::PixelPlane& plane, const IRect& sourceRect, const DPoint& origin);
    // Brings the textures (or, in style 8, the outline geometry) up to date
    // for the view; true while texture cells remain to be uploaded.
    bool PrepareImage(FastViewport* viewport, RectRegion& dirty, const IRect& viewRect);

    const DataStorage::DataPyramid& GetPyramid() const { return pyramid_; }
    const cTextureGrid& GetGrid() const { return grid_; }
    const cMaskOutline& GetOutline() const { return outline_; }
    const DRect& GetImageRect() const { return imageRect_; }
    const DPoint& GetOrigin() const { return origin_; }
    bool IsBusy() const { return busy_; }

private:
    DataStorage::DataPyramid pyramid_;
    DRect imageRect_;
    DPoint origin_;
    cTextureGrid grid_;
    cMaskOutline outline_;
    bool busy_ = false;
};

} // namespace Ilvex::GPU
