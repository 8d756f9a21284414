#include "gpu/items/SelectionDI.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/pyramid/DataPyramid.h"

namespace Ilvex::GPU {

SelectionDI::SelectionDI(FastViewport* /*viewport*/, DataStorage::DataPyramid* source, const DPoint& offset)
    : source_(source), channelMask_(InitialChannelMask(source)), offset_(offset)
{
}

SelectionDI::~SelectionDI() = default;

bool SelectionDI::Prepare(FastViewport* /*viewport*/, RectRegion& /*dirty*/, const IRect& /*viewRect*/,
                          bool /*tickAdvanced*/, int* /*requestCounter*/)
{
    // Without a traced outline there is nothing to draw and no old area to
    // erase.
    idle_ = true;
    return false;
}

bool SelectionDI::IntersectsRegion(const RectRegion& /*paintRegion*/) const
{
    return visible_ && !idle_ && source_ && source_->levelCount() > 0;
}

void SelectionDI::Draw(FastViewport* /*viewport*/, const RectRegion& /*paintRegion*/)
{
}

void SelectionDI::InvalidateTextures(int /*changeId*/)
{
    outlineStale_ = true;
}

void SelectionDI::UpdateTextures(int /*changeId*/)
{
    outlineStale_ = true;
}

Detail::RectT<double> SelectionDI::GetOutlineBounds() const
{
    return {0, 0, 0, 0};
}

} // namespace Ilvex::GPU
