#include "gpu/items/SelectionDI.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/FastViewport.h"

#include <QTransform>

#include <algorithm>

namespace Ilvex::GPU {

namespace {

// Halves away from zero.
int RoundAway(double v)
{
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

// Every frame costs the same few hundred microseconds of the rasteriser
// whatever it draws, and then about as much again for every few thousand
// vertices: each further tick per step buys this many vertices, so that the
// vertices drawn per second stay bounded up to the largest step. At eight
// ticks (256 ms) the stripes, which run 25.6 pixels a second, move 6.6
// pixels a frame, well within half their 16-pixel period.
constexpr int kBaseStep = 2;
constexpr int kMaxStep = 8;
constexpr int kVerticesPerTick = 16384;

} // namespace

SelectionDI::SelectionDI(FastViewport* /*viewport*/, DataStorage::DataPyramid* source, const DPoint& offset)
    : source_(source), channelMask_(InitialChannelMask(source)), offset_(offset)
{
}

SelectionDI::~SelectionDI() = default;

bool SelectionDI::Prepare(FastViewport* viewport, RectRegion& dirty, const IRect& viewRect,
                          bool /*tickAdvanced*/, int* requestCounter)
{
    phaseArea_.clear();
    const bool drawnBefore = drawn_;
    drawn_ = false;
    // Hidden, or nothing to outline: only an outline that just went away is
    // repainted.
    if (!visible_ || !viewport || !source_ || source_->levelCount() == 0)
        return outline_.FlushOldArea(dirty, viewRect);
    idle_ = true;

    const Detail::RectT<double> r = viewport->GetVisibleImageRect(source_, true);
    if (r.isEmpty() || !outline_.RebuildFromPyramid(*source_))
        return outline_.FlushOldArea(dirty, viewRect);
    const ISize size = source_->level(0).size();
    const IRect ri = IRect(RoundAway(r.left), RoundAway(r.top), RoundAway(r.right), RoundAway(r.bottom))
                         .intersected(IRect(0, 0, size.width, size.height));
    if (ri.isEmpty())
        return outline_.FlushOldArea(dirty, viewRect);

    const DPoint scale = viewport->GetScale();
    const DPoint origin = viewport->ImageToViewport(DPoint{0.0, 0.0}, source_);
    const bool rebuilt =
        outline_.BuildGeometry(ri, viewRect, QTransform(scale.x, 0.0, 0.0, scale.y, origin.x, origin.y));
    if (drawnBefore && !rebuilt && outline_.GetOldAreas().isEmpty()) {
        // The lines of the last frame in the same places: only their
        // stripes move, over pixels the lines alone cover.
        if (!outline_.AddGeometryAreas(phaseArea_, viewRect))
            return false;
    } else if (!outline_.AddDirtyAreas(dirty, viewRect)) {
        return false;
    }
    // Something in view: it is drawn, and the stripes keep moving.
    idle_ = false;
    drawn_ = true;
    if (requestCounter)
        *requestCounter += 1;
    return true;
}

int SelectionDI::GetAnimationStep() const
{
    return std::min(kBaseStep + outline_.GetVertexCount() / kVerticesPerTick, kMaxStep);
}

bool SelectionDI::IntersectsRegion(const RectRegion& /*paintRegion*/) const
{
    return visible_ && !idle_ && source_ && source_->levelCount() > 0;
}

void SelectionDI::Draw(FastViewport* viewport, const RectRegion& paintRegion)
{
    outline_.Draw(viewport, paintRegion);
}

void SelectionDI::InvalidateTextures(int /*changeId*/)
{
    outline_.Invalidate();
}

void SelectionDI::UpdateTextures(int /*changeId*/)
{
    outline_.Update();
}

Detail::RectT<double> SelectionDI::GetOutlineBounds() const
{
    return outline_.GetBounds();
}

} // namespace Ilvex::GPU
