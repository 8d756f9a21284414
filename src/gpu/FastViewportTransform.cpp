// The view transform of a fast viewport: a zoom per axis and a whole-number
// scroll, so that viewport pixel v shows image point (v + scroll) / zoom.

#include "gpu/FastViewport.h"

#include "gpu/items/DrawItem.h"

#include "datastorage/pyramid/DataPyramid.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::GPU {

namespace {

constexpr double kEps = 1e-6;

// Nearest integer, halves away from zero; in double, so that the very large
// zooms of an unlimited fit never pass through int.
double roundAway(double v) { return std::round(v); }

bool nearlyEqual(const DPoint& a, const DPoint& b)
{
    return std::abs(a.x - b.x) <= kEps && std::abs(a.y - b.y) <= kEps;
}

// One axis of a pan: the scroll that puts p at the centre of an extent,
// clamped to the image or centring it when it is smaller; a free axis (the
// split side's) follows the pivot unclamped.
double panAxis(double p, double zoom, double imageExtent, double viewExtent, bool free)
{
    const double sw = imageExtent * zoom;
    if (std::abs(sw) <= kEps)
        return 0.0;
    double v = p * zoom - viewExtent / 2;
    if (!free) {
        if (sw <= viewExtent)
            v = sw / 2 - viewExtent / 2;
        else
            v = std::clamp(v, 0.0, sw - viewExtent);
    }
    return roundAway(v);
}

// The zoom a zoom request ends at: limited and taken to three decimals, or
// truncated to six.
double settleZoom(double z, bool limit)
{
    if (limit) {
        if (z < DataView::ZoomMinimum)
            return DataView::ZoomMinimum;
        if (z > DataView::ZoomMaximum)
            return DataView::ZoomMaximum;
        return roundAway(z * 1000.0) / 1000.0;
    }
    return std::trunc(z * 1000000.0) / 1000000.0;
}

// The applied value of a zoom: never below 1e-6, and exactly 1 for values
// that differ from 1 only by float noise.
double appliedZoom(double z)
{
    if (z < kEps)
        return kEps;
    if (z >= 0.9999989867210388 && z <= 1.000001)
        return 1.0;
    return z;
}

// A mapped rectangle never has zero extent.
void fixDegenerate(Detail::RectT<double>& r)
{
    if (r.right == r.left)
        r.right = std::nextafter(r.right, HUGE_VAL);
    if (r.bottom == r.top)
        r.bottom = std::nextafter(r.bottom, HUGE_VAL);
}

// The rectangle spanned by two mapped corners, widened where the mapping
// collapses it.
template <class Map>
Detail::RectT<double> mapCorners(const Detail::RectT<double>& r, const Map& map)
{
    const DPoint a = map(DPoint{r.left, r.top});
    const DPoint b = map(DPoint{r.right, r.bottom});
    Detail::RectT<double> m(a.x, a.y, b.x, b.y);
    fixDegenerate(m);
    return m;
}

} // namespace

DPoint FastViewport::ViewportToImage(const DPoint& v) const
{
    return {(v.x + scroll_.x) / zoom_.x, (v.y + scroll_.y) / zoom_.y};
}

DPoint FastViewport::ImageToViewport(const DPoint& p) const
{
    return {p.x * zoom_.x - scroll_.x, p.y * zoom_.y - scroll_.y};
}

IPoint FastViewport::ImageToViewport(const IPoint& p) const
{
    const DPoint v = ImageToViewport(DPoint{double(p.x), double(p.y)});
    return IPoint(int(roundAway(v.x)), int(roundAway(v.y)));
}

IPoint FastViewport::ViewportToImage(const IPoint& v) const
{
    const DPoint p = ViewportToImage(DPoint{double(v.x), double(v.y)});
    return IPoint(int(std::trunc(p.x)), int(std::trunc(p.y)));
}

DPoint FastViewport::sourceOffset(const DataStorage::DataPyramid* source) const
{
    // Base images are never moved.
    const DrawItemWO* item = source ? FindSourceItem(source) : nullptr;
    return item && item->GetKind() != 0 ? item->GetOffset() : DPoint{0.0, 0.0};
}

DPoint FastViewport::ImageToViewport(const DPoint& p, const DataStorage::DataPyramid* source) const
{
    const DPoint o = sourceOffset(source);
    return ImageToViewport(DPoint{p.x + o.x, p.y + o.y});
}

DPoint FastViewport::ViewportToImage(const DPoint& v, const DataStorage::DataPyramid* source) const
{
    const DPoint p = ViewportToImage(v);
    const DPoint o = sourceOffset(source);
    return {p.x - o.x, p.y - o.y};
}

Detail::RectT<double> FastViewport::ImageRectToViewport(const Detail::RectT<double>& r,
                                                       const DataStorage::DataPyramid* source) const
{
    return mapCorners(r, [&](const DPoint& p) { return ImageToViewport(p, source); });
}

IRect FastViewport::ImageRectToViewport(const IRect& r, const DataStorage::DataPyramid* source) const
{
    const Detail::RectT<double> m =
        ImageRectToViewport(Detail::RectT<double>(r.left, r.top, r.right, r.bottom), source);
    return IRect(int(roundAway(m.left)), int(roundAway(m.top)), int(roundAway(m.right)), int(roundAway(m.bottom)));
}

Detail::RectT<double> FastViewport::ViewportRectToImage(const Detail::RectT<double>& r,
                                                       const DataStorage::DataPyramid* source) const
{
    return mapCorners(r, [&](const DPoint& p) { return ViewportToImage(p, source); });
}

double FastViewport::SinkZoom() const
{
    return GetZoom();
}

Detail::RectT<double> FastViewport::SinkVisibleRect() const
{
    return GetVisibleImageRect(nullptr, true);
}

QObject* FastViewport::SinkObject()
{
    return this;
}

Detail::RectT<double> FastViewport::GetVisibleImageRect(const DataStorage::DataPyramid* source, bool clip) const
{
    Detail::RectT<double> r =
        ViewportRectToImage(Detail::RectT<double>(0.0, 0.0, geometry_.width(), geometry_.height()), source);
    if (!clip || r.right <= r.left || r.bottom <= r.top)
        return r;
    // A source is clipped to its own image; without one, to the base image.
    ISize size = baseSize_;
    if (source)
        size = source->levelCount() > 0 ? source->size() : ISize(0, 0);
    r.left = std::max(r.left, 0.0);
    r.top = std::max(r.top, 0.0);
    r.right = std::min(r.right, double(size.width));
    r.bottom = std::min(r.bottom, double(size.height));
    return r;
}

void FastViewport::SetTransform(const DPoint& pivot, const DPoint& zoom)
{
    requestedPivot_ = pivot;
    requestedZoom_ = zoom;
    lastBaseSize_ = ISize(-666, -666);
}

void FastViewport::SetPan(const DPoint& pivot)
{
    requestedPivot_ = pivot;
    lastBaseSize_ = ISize(-666, -666);
}

bool FastViewport::IsTransformPending() const
{
    return !nearlyEqual(zoom_, requestedZoom_) || !nearlyEqual(pivot_, requestedPivot_);
}

void FastViewport::ApplyRequestedTransform()
{
    if (nearlyEqual(zoom_, requestedZoom_))
        ApplyPan(requestedPivot_, true);
    else
        ApplyZoom(requestedPivot_, requestedZoom_, false);
}

void FastViewport::SetGeometry(const IRect& rect)
{
    if (rect.left == geometry_.left && rect.top == geometry_.top && rect.right == geometry_.right &&
        rect.bottom == geometry_.bottom)
        return;
    geometry_ = rect;
    fullRepaint_ = true;
    PlaceText();
    if (layoutState_ <= 0)
        return;
    layoutState_ = 0;
    ApplyRequestedTransform();
    layoutState_ = 1;
    emit ViewportSized(ISize{rect.width(), rect.height()});
}

void FastViewport::SetBaseSize(const ISize& size)
{
    baseSize_ = size;
    if (size.width <= 0 || size.height <= 0) {
        zoom_ = {1.0, 1.0};
        scroll_ = {0.0, 0.0};
        pivot_ = {0.0, 0.0};
        announcedPivot_ = {-1.0, -1.0};
        emit SetBaseImage();
        return;
    }
    if (!(size == lastBaseSize_)) {
        // The same relative place stays at the centre when the image
        // changes size, unless a pan was requested since.
        if (lastBaseSize_.width != -666 || lastBaseSize_.height != -666) {
            requestedPivot_.x *= double(size.width) / lastBaseSize_.width;
            requestedPivot_.y *= double(size.height) / lastBaseSize_.height;
        }
        lastBaseSize_ = size;
    }
    layoutState_ = 0;
    ApplyRequestedTransform();
    layoutState_ = 1;
    emit SetBaseImage();
}

void FastViewport::UpdateBaseImage()
{
    const ISize size = GetImageSize();
    if (size.width <= 0 || size.height <= 0) {
        // Without a picture the view resets as for an empty base size.
        SetBaseSize(ISize(0, 0));
        return;
    }
    baseSize_ = size;
    if (!IsShown()) {
        layoutState_ = -1;
        return;
    }
    SetBaseSize(size);
}

void FastViewport::ApplyPan(const DPoint& pivot, bool onlyIfMoved)
{
    const double w = geometry_.width();
    const double h = geometry_.height();
    const DPoint next{panAxis(pivot.x, zoom_.x, baseSize_.width, w, splitSide_ == 1),
                      panAxis(pivot.y, zoom_.y, baseSize_.height, h, splitSide_ == -1)};
    if (onlyIfMoved && nearlyEqual(next, scroll_))
        return;
    scroll_ = next;
    if (splitSide_ != 0) {
        pivot_ = pivot;
    } else {
        double cx = (w + scroll_.x) / zoom_.x;
        if (cx == scroll_.x / zoom_.x)
            cx = std::nextafter(cx, HUGE_VAL);
        double cy = (h + scroll_.y) / zoom_.y;
        if (cy == scroll_.y / zoom_.y)
            cy = std::nextafter(cy, HUGE_VAL);
        pivot_ = {(scroll_.x / zoom_.x + cx) / 2, (scroll_.y / zoom_.y + cy) / 2};
    }
    requestedPivot_ = pivot_;
    if (layoutState_ <= 0)
        return;
    if (std::abs(pivot_.x - announcedPivot_.x) > kEps || std::abs(pivot_.y - announcedPivot_.y) > kEps) {
        announcedPivot_ = pivot_;
        emit ViewportMoved(pivot_);
    }
    Repaint(1);
}

void FastViewport::ApplyZoom(const DPoint& pivot, const DPoint& zoom, bool limit)
{
    if (nearlyEqual(zoom_, zoom)) {
        ApplyPan(pivot, true);
        return;
    }
    // Isotropic: the y factor only takes part in the comparison above.
    const double z = settleZoom(zoom.x, limit);
    requestedZoom_ = {z, z};
    zoom_ = {appliedZoom(z), appliedZoom(z)};
    if (layoutState_ <= 0) {
        ApplyPan(pivot, false);
        return;
    }
    layoutState_ = 0;
    ApplyPan(pivot, false);
    layoutState_ = 1;
    emit ImageZoomed(zoom_.x);
    Repaint(1);
}

void FastViewport::ResetZoom()
{
    const ISize s = GetImageSize().width > 0 && GetImageSize().height > 0 ? GetImageSize() : baseSize_;
    const DPoint centre = s.width > 0 && s.height > 0 ? DPoint{s.width / 2.0, s.height / 2.0} : DPoint{0.0, 0.0};
    ApplyZoom(centre, DPoint{1.0, 1.0}, false);
}

void FastViewport::FitRect(const IRect& rect, bool limit)
{
    const double vw = geometry_.width();
    const double vh = geometry_.height();
    if (geometry_.width() <= 0 || geometry_.height() <= 0) {
        ResetZoom();
        return;
    }
    const double rw = rect.width();
    const double rh = rect.height();
    if ((std::abs(vw) <= kEps && std::abs(vh) <= kEps) || (std::abs(rw) <= kEps && std::abs(rh) <= kEps))
        return;
    // A zero extent gives an infinite ratio: the other axis decides.
    const double zx = rw == 0.0 ? HUGE_VAL : vw / rw;
    const double zy = rh == 0.0 ? HUGE_VAL : vh / rh;
    const double z = settleZoom(std::min(zx, zy), limit);
    ApplyZoom(DPoint{(rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0}, DPoint{z, z}, false);
}

void FastViewport::FitImage(bool limit)
{
    const ISize s = GetImageSize().width > 0 && GetImageSize().height > 0 ? GetImageSize() : baseSize_;
    FitRect(IRect(0, 0, s.width, s.height), limit);
}

} // namespace Ilvex::GPU
