/*
 * Tracks whether the stored picture of the layers underneath still matches them, and moves pixels
 * between it and the render target. Setup binds new storage or takes over an earlier anchor's
 * through SwapCaches. Update then decides snapshotValid, which Render reads to choose the
 * direction of its copy, so a pass has to run Update before Render. sourceBounds carries the
 * covered area, in full-size coordinates, from a refreshing pass to a later restoring one.
 */
#include "document/scene/nodes/AnchorNode.h"

#include "document/effects/MergeChangeRegions.h"

#include "cmm/profile/Profile.h"

#include <algorithm>
#include <utility>

namespace Ilvex::Document::Detail {

cAnchorBgrSG::cAnchorBgrSG(int parentId_, int layerId_) : cBaseNodeSG(Kind_Anchor, parentId_, layerId_, nullptr) {}

cAnchorBgrSG::~cAnchorBgrSG() = default;

void cAnchorBgrSG::Setup(const DataStorage::PixelFormat& format, const ISize& size,
                         const DataStorage::ProfilePtr& profile, cBaseNodeSG* previous, int indexShift)
{
    // Without a predecessor Bind makes new caches and marks them dirty, so the index shift has
    // nothing left to invalidate.
    if (!previous) {
        Bind(format, size, profile);
        return;
    }
    if (previous != this)
        SwapCaches(*previous);
    // The edited layer moved: what lies below is another stack now.
    if (indexShift != 0)
        InvalidateAll();
}

void cAnchorBgrSG::SwapCaches(cBaseNodeSG& other)
{
    auto* anchor = dynamic_cast<cAnchorBgrSG*>(&other);
    if (!anchor)
        return;
    output.Swap(anchor->output);
    dirty.swap(anchor->dirty);
    std::swap(visible, anchor->visible);
    std::swap(sourceBounds, anchor->sourceBounds);
    std::swap(snapshotValid, anchor->snapshotValid);
}

void cAnchorBgrSG::Update(Regions& changed, bool visibleNow, bool, bool* restartHere)
{
    // Dropped first, so that the early returns for a hidden anchor leave Render no flag from an
    // earlier pass.
    snapshotValid = false;
    if (visibleNow != visible) {
        visible = visibleNow;
        if (!visibleNow) {
            if (!changed.isEmpty())
                output.UpdateFrom(changed);
            return;
        }
    } else if (!visible) {
        return;
    }
    if (!dirty.isEmpty()) {
        changed.unite(dirty);
        dirty = Regions();
    } else {
        snapshotValid = changed.isEmpty();
        if (restartHere)
            *restartHere = snapshotValid;
    }
    output.UpdateFrom(changed);
}

void cAnchorBgrSG::Render(GPU::PyramidCache::Level& target, const Regions& requested, bool first, IRect& done,
                          const int*, ScratchPool&)
{
    if (!visible || output.IsEmpty())
        return;
    const int n = std::max(0, target.index);
    if (n >= output.GetLevelCount())
        return;
    GPU::PyramidCache::Level& snapshot = output.GetLevel(n);
    if (snapshotValid && first) {
        done = ScaleRectDown(sourceBounds, n);
        target.plane.copyRegionsFrom(requested, snapshot.plane, IPoint(0, 0));
        return;
    }
    // Scaling up can overshoot the canvas, because ScaleRectDown rounds outwards: a right edge of
    // 5 becomes 3 at level 1 and comes back as 6. Hence the clipping to the level 0 size.
    IRect covered = ScaleRectUp(done, n);
    if (!covered.isEmpty()) {
        const ISize size = output.GetLevel(0).plane.size();
        covered.right = std::min(covered.right, size.width);
        covered.bottom = std::min(covered.bottom, size.height);
        covered.left = std::max(covered.left, 0);
        covered.top = std::max(covered.top, 0);
    }
    sourceBounds = covered;
    Regions work = snapshot.dirty;
    work.intersect(requested);
    const RectRegion area = MergeMaskedChangeRegions(work);
    if (!area.isEmpty())
        snapshot.plane.copyRegionFrom(area, target.plane, snapshot.plane.channelMask(0x7ffffffeu), IPoint(0, 0));
    snapshot.dirty.subtract(work);
}

} // namespace Ilvex::Document::Detail
