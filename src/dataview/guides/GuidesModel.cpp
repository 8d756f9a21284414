#include "dataview/guides/GuidesModel.h"

namespace Ilvex::DataView {

GuidesModel::GuidesModel(ImageWindow* window) : window_(window) {}

GuidesModel::~GuidesModel() = default;

void GuidesModel::SetResolution(const DPoint& resolution)
{
    if (resolution.x != resolution_.x || resolution.y != resolution_.y) {
        resolution_ = resolution;
        ++rulerRepaints_;
    }
}

void GuidesModel::forgetCache()
{
    cacheValid_ = false;
    for (double& v : cachedVisible_)
        v = 0.0;
}

void GuidesModel::SetGuides(const QList<Guideline>& guides)
{
    guides_ = guides;
    forgetCache();
}

void GuidesModel::RefreshGuides(bool forget)
{
    if (forget)
        forgetCache();
}

void GuidesModel::SetGuidesVisible(bool on)
{
    if (guidesVisible_ == on)
        return;
    guidesVisible_ = on;
    forgetCache();
}

bool GuidesModel::IsSnapAllowed(int mask, const GPU::FastViewport* viewport) const
{
    return viewport && snappingEnabled_ && (mask & snapTargets_ & 0x2f) != 0;
}

DPoint GuidesModel::SnapPoint(const DPoint&, int, int snapped[2])
{
    snapped[0] = snapped[1] = 0;
    return DPoint(0, 0);
}

DPoint GuidesModel::SnapRect(const Detail::RectT<double>&, int, int snapped[2])
{
    snapped[0] = snapped[1] = 0;
    return DPoint(0, 0);
}

} // namespace Ilvex::DataView
