/*
 * Shows one pyramid level of an image source through a grid of texture cells. Prepare must run
 * before each draw: it picks the level for the zoom, builds the level-to-viewport transform,
 * brings the visible cells up to date and stores the covered area in lastDrawn_. IntersectsRegion
 * tests that stored area, and Draw passes the same grid to DrawGridCells. Texture invalidation and
 * release go straight to the grid.
 */
#include "gpu/items/VirtualImage.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/Logging.h"
#include "gpu/items/GridStage.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::GPU {

namespace {

// Bounding box of r mapped by m in whole pixels (floor of the minimum,
// ceiling of the maximum), at least one pixel wide and high.
IRect transformRectToIRect(const QTransform& m, const DRect& r)
{
    const DRect t = TransformRect(m, r);
    IRect out(int(std::floor(t.left)), int(std::floor(t.top)), int(std::ceil(t.right)), int(std::ceil(t.bottom)));
    if (out.right <= out.left)
        out.right = out.left + 1;
    if (out.bottom <= out.top)
        out.bottom = out.top + 1;
    return out;
}

} // namespace

VirtualImage::VirtualImage(FastViewport* /*viewport*/, DataStorage::DataPyramid* source, const DPoint& offset,
                           int kind, float opacity)
    : source_(source), channelMask_(InitialChannelMask(source)), offset_(offset), kind_(kind), opacity_(opacity)
{
    applyOffsetRule();
}

VirtualImage::~VirtualImage() = default;

void VirtualImage::applyOffsetRule()
{
    // Runs after offset_ and kind_ are both set, because either setter can create the forbidden
    // pair. Offsets up to 1e-6 are tolerated and kept.
    if (kind_ != 0)
        return;
    if (std::fabs(offset_.x) > 1e-6 || std::fabs(offset_.y) > 1e-6) {
        offset_ = DPoint{0.0, 0.0};
        qCCritical(lcLibDV, "At base image, offset not allowed\n");
    }
}

void VirtualImage::SetOffset(const DPoint& offset)
{
    offset_ = offset;
    applyOffsetRule();
}

void VirtualImage::SetKind(int kind)
{
    // Switching to kind 0 discards the offset for good; switching back does not restore it.
    kind_ = kind;
    applyOffsetRule();
}

bool VirtualImage::Prepare(FastViewport* viewport, RectRegion& dirty, const IRect& viewRect,
                           bool /*tickAdvanced*/, int* /*requestCounter*/)
{
    // Reset first, so that each early return below leaves the empty rectangle that marks the item
    // as sitting out.
    lastDrawn_ = IRect{0, 0, 0, 0};
    if (!visible_ || !source_ || source_->levelCount() == 0 || !viewport)
        return false;

    DRect visible = viewport->GetVisibleImageRect(source_, true);
    if (visible.isEmpty())
        return false;

    if (!grid_.UpdateCacheEntry(source_, channelMask_, viewport->GetMonitorProfile()))
        return false;

    const double zoom = viewport->GetZoom();
    // The level lookup gets a copy, so that zoom keeps the viewport's value for the magnification
    // test below.
    double relativeZoom = zoom;
    const int level = source_->levelForScale(relativeZoom);
    // Each level halves the one before: at level 2 the divisor is 4, so image columns 400 to 800
    // become level columns 100 to 200, and the scales below grow by 4 to compensate.
    const double levelScale = std::ldexp(1.0, level);
    if (level > 0)
        visible = DRect(visible.left / levelScale, visible.top / levelScale, visible.right / levelScale,
                        visible.bottom / levelScale);

    const DataStorage::DataPyramid::Level& lv = source_->level(level);
    IRect area(int(std::floor(visible.left)), int(std::floor(visible.top)), int(std::ceil(visible.right)),
               int(std::ceil(visible.bottom)));
    if (!area.isEmpty())
        area = area.intersected(IRect(0, 0, lv.width(), lv.height()));
    if (area.isEmpty())
        return false;

    const DPoint scale = viewport->GetScale();
    const double sx = scale.x * levelScale;
    const double sy = scale.y * levelScale;
    const DPoint origin = viewport->ImageToViewport(DPoint{0.0, 0.0}, source_);
    const QTransform m(sx, 0.0, 0.0, 0.0, sy, 0.0, origin.x, origin.y, 1.0);

    // Level pixels become cell indices by dividing by 128, the end rounded up and exclusive:
    // columns 100 to 300 give cells 0 to 3, that is 0, 1 and 2.
    IRect cells(area.left >> 7, area.top >> 7, (area.right + 127) >> 7, (area.bottom + 127) >> 7);
    cells.right = std::max(cells.right, cells.left + 1);
    cells.bottom = std::max(cells.bottom, cells.top + 1);

    const int smooth = source_->smoothFlags();
    int minMode = 0;
    // Only a shrunken level can get mode 1; a source with a palette then follows the palette's own
    // flag.
    if (relativeZoom < 1.0 && smooth != 0) {
        const DataStorage::DataPalette::ptr_t& palette = source_->palette();
        minMode = palette ? (palette->smooth ? 1 : 0) : 1;
    }
    // Strictly between 1 and 2 the mode is 1 whatever the source says; from 2 on, bit 1 of its
    // flags decides.
    const int magMode = (zoom > 1.0 && zoom < 2.0) ? 1 : ((smooth >> 1) & 1);

    if (grid_.Update(cells, level, sx, sy, m, minMode, magMode, kind_ != 0) > 0)
        viewport->Repaint(1);

    // The unclamped level rectangle: the view keeps the image's place even
    // where the level's last pixel is only partly shown.
    lastDrawn_ = transformRectToIRect(m, visible);
    if (!lastDrawn_.isEmpty())
        lastDrawn_ = lastDrawn_.intersected(viewRect);

    grid_.CollectDirtyRects(dirty, viewRect);
    return true;
}

bool VirtualImage::IntersectsRegion(const RectRegion& paintRegion) const
{
    return visible_ && paintRegion.intersects(lastDrawn_);
}

void VirtualImage::Draw(FastViewport* viewport, const RectRegion& paintRegion)
{
    if (kind_ > 9)
        return;
    DrawGridCells(viewport, grid_, kind_, opacity_, paintRegion);
}

bool VirtualImage::HasGPUResources() const
{
    return grid_.HasGPUResources();
}

void VirtualImage::ReleaseGPUResources(FastViewport* /*viewport*/)
{
    grid_.ReleaseGPUResources();
}

bool VirtualImage::IsProfileIndependent() const
{
    return grid_.IsProfileIndependent();
}

void VirtualImage::InvalidateTextures(int changeId)
{
    grid_.InvalidateTextures(changeId);
}

void VirtualImage::UpdateTextures(int changeId)
{
    grid_.UpdateTextures(changeId);
}

} // namespace Ilvex::GPU
