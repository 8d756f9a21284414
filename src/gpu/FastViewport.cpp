#include "gpu/FastViewport.h"

#include "gpu/texture/Texture.h"

#include "gpu/Decoration.h"
#include "gpu/Logging.h"

#include "datastorage/pyramid/DataPyramid.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::GPU {

FastViewport::FastViewport(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FastViewport"));
}

// Decorations still in the list keep their connected mark; the QObject
// destructor drops their connections, so none of them can reach this object
// afterwards, and the viewport never touches them again.
FastViewport::~FastViewport() = default;

bool FastViewport::IsConnected(const Decoration* decoration) const
{
    if (!decoration) {
        qCWarning(lcLibDV, "FastViewport::IsConnected(Decoration==nullptr)\n");
        return false;
    }
    if (!decoration->IsConnected())
        return false;
    return std::find(decorations_.begin(), decorations_.end(), decoration) != decorations_.end();
}

size_t FastViewport::decorationInsertPlace(int layer, int above, const Decoration* reference) const
{
    const bool aboveSet = above == 1;
    const size_t end = decorations_.size();

    // t: the reference's place, one further when going above it; the end
    // without a reference (or with one that is not in this list).
    size_t t = end;
    if (reference) {
        const auto it = std::find(decorations_.begin(), decorations_.end(), reference);
        if (it != decorations_.end())
            t = size_t(it - decorations_.begin()) + (aboveSet ? 1 : 0);
    }

    if (t < end && decorations_[t]->GetLayer() == layer)
        return t;

    const bool goAboveGroup = (t < end && decorations_[t]->GetLayer() > layer) || (t == end && aboveSet);
    const int threshold = goAboveGroup ? layer + 1 : layer;
    for (size_t i = 0; i < end; ++i) {
        if (decorations_[i]->GetLayer() >= threshold)
            return i;
    }
    return end;
}

void FastViewport::ConnectDecoration(Decoration* decoration, int above, const Decoration* reference)
{
    if (IsConnected(decoration)) {
        qCWarning(lcLibDV, "Attempt connect decoration twice\n");
        return;
    }
    if (!decoration)
        return;

    const size_t place = decorationInsertPlace(decoration->GetLayer(), above, reference);
    decorations_.insert(decorations_.begin() + std::ptrdiff_t(place), decoration);

    connect(decoration, &QObject::destroyed, this, &FastViewport::DecorationDestroyed);
    connect(decoration, &Decoration::Repaint, this, &FastViewport::DecorationUpdated);
    decoration->SetConnected(true);

    if (decoration->IsShown()) {
        fullRepaint_ = true;
        Repaint(1);
    }
}

void FastViewport::DisconnectDecoration(Decoration* decoration)
{
    const auto it = std::find(decorations_.begin(), decorations_.end(), decoration);
    if (!decoration || it == decorations_.end()) {
        qCWarning(lcLibDV, "Decoration not connected to this viewport\n");
        return;
    }
    decorations_.erase(it);
    disconnect(decoration, nullptr, this, nullptr);
    decoration->SetConnected(false);

    if (decoration->IsShown()) {
        fullRepaint_ = true;
        Repaint(1);
    }
}

void FastViewport::Repaint(int deferMS)
{
    Q_UNUSED(deferMS);
    ++repaintRequests_;
}

void FastViewport::DecorationDestroyed(QObject* pObject)
{
    // The decoration is already past its own destructor here: compare
    // addresses only, never look at the object.
    for (Decoration* d : decorations_) {
        if (static_cast<QObject*>(d) == pObject)
            qFatal("Decoration destroyed before disconnect from viewport\n");
    }
}

void FastViewport::DecorationUpdated(bool fullRepaint)
{
    if (fullRepaint)
        fullRepaint_ = true;
    Repaint(1);
}


namespace {

constexpr double kEps = 1e-6;

// Nearest integer, halves away from zero.
double roundAway(double v) { return std::round(v); }

bool nearlyEqual(const DPoint& a, const DPoint& b)
{
    return std::abs(a.x - b.x) <= kEps && std::abs(a.y - b.y) <= kEps;
}

// One axis of a pan: the scroll that puts p at the centre of an extent,
// clamped to the image or centring it when it is smaller.
double panAxis(double p, double zoom, double imageExtent, double viewExtent)
{
    const double sw = imageExtent * zoom;
    if (std::abs(sw) <= kEps)
        return 0.0;
    double v = p * zoom - viewExtent / 2;
    if (sw <= viewExtent)
        v = sw / 2 - viewExtent / 2;
    else
        v = std::clamp(v, 0.0, sw - viewExtent);
    return roundAway(v);
}

// The zoom a zoom request ends at: limited and taken to three decimals, or
// truncated to six.
double settleZoom(double z, bool limit)
{
    if (limit) {
        if (z < FastViewport::ZoomMinimum)
            return FastViewport::ZoomMinimum;
        if (z > FastViewport::ZoomMaximum)
            return FastViewport::ZoomMaximum;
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

} // namespace

DPoint FastViewport::ViewportToImage(const DPoint& v) const
{
    return {(v.x + scroll_.x) / zoom_.x, (v.y + scroll_.y) / zoom_.y};
}

cTexture* FastViewport::GetPatternTexture(int scheme) const
{
    switch (scheme) {
    case 1:
        return patternTextures_[0].get();
    case 2:
        return patternTextures_[1].get();
    case 4:
        return patternTextures_[2].get();
    default:
        return nullptr;
    }
}

DPoint FastViewport::ImageToViewport(const DPoint& p, const DataStorage::DataPyramid* /*source*/) const
{
    // Sources carry no offset of their own yet.
    return ImageToViewport(p);
}

DPoint FastViewport::ImageToViewport(const DPoint& p) const
{
    return {p.x * zoom_.x - scroll_.x, p.y * zoom_.y - scroll_.y};
}

Detail::RectT<double> FastViewport::GetVisibleImageRect(const void* source, bool clip) const
{
    Q_ASSERT(source == nullptr);
    (void)source;
    const DPoint a = ViewportToImage(DPoint{0.0, 0.0});
    const DPoint b = ViewportToImage(DPoint{double(geometry_.width()), double(geometry_.height())});
    Detail::RectT<double> r(a.x, a.y, b.x, b.y);
    // A mapped rectangle never has zero extent.
    if (r.right == r.left)
        r.right = std::nextafter(r.right, HUGE_VAL);
    if (r.bottom == r.top)
        r.bottom = std::nextafter(r.bottom, HUGE_VAL);
    if (!clip || r.right <= r.left || r.bottom <= r.top)
        return r;
    r.left = std::max(r.left, 0.0);
    r.top = std::max(r.top, 0.0);
    r.right = std::min(r.right, double(baseSize_.width));
    r.bottom = std::min(r.bottom, double(baseSize_.height));
    return r;
}

void FastViewport::SetGeometry(const IRect& rect)
{
    if (rect.left == geometry_.left && rect.top == geometry_.top && rect.right == geometry_.right &&
        rect.bottom == geometry_.bottom)
        return;
    geometry_ = rect;
    fullRepaint_ = true;
    if (nearlyEqual(zoom_, requestedZoom_))
        ApplyPan(requestedPivot_, true);
    else
        ApplyZoom(requestedPivot_, requestedZoom_, false);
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
        return;
    }
    if (!(size == lastBaseSize_)) {
        if (lastBaseSize_.width != -666 || lastBaseSize_.height != -666) {
            requestedPivot_.x *= double(size.width) / lastBaseSize_.width;
            requestedPivot_.y *= double(size.height) / lastBaseSize_.height;
        }
        lastBaseSize_ = size;
    }
    if (nearlyEqual(zoom_, requestedZoom_))
        ApplyPan(requestedPivot_, true);
    else
        ApplyZoom(requestedPivot_, requestedZoom_, false);
}

void FastViewport::ApplyPan(const DPoint& pivot, bool onlyIfMoved)
{
    const double w = geometry_.width();
    const double h = geometry_.height();
    const DPoint next{panAxis(pivot.x, zoom_.x, baseSize_.width, w), panAxis(pivot.y, zoom_.y, baseSize_.height, h)};
    if (onlyIfMoved && nearlyEqual(next, scroll_))
        return;
    scroll_ = next;
    double cy = (h + scroll_.y) / zoom_.y;
    if (cy == scroll_.y / zoom_.y)
        cy = std::nextafter(cy, HUGE_VAL);
    double cx = (w + scroll_.x) / zoom_.x;
    if (cx == scroll_.x / zoom_.x)
        cx = std::nextafter(cx, HUGE_VAL);
    pivot_ = {(scroll_.x / zoom_.x + cx) / 2, (scroll_.y / zoom_.y + cy) / 2};
    requestedPivot_ = pivot_;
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
    const double z = settleZoom(zoom.x, limit);
    requestedZoom_ = {z, z};
    zoom_ = {appliedZoom(z), appliedZoom(z)};
    ApplyPan(pivot, false);
    emit ImageZoomed(zoom_.x);
    Repaint(1);
}

} // namespace Ilvex::GPU

namespace Ilvex::GPU {

// ---- data sources

FastViewport::Source* FastViewport::findSource(const DataStorage::DataPyramid* pyramid)
{
    for (Source& s : sources_)
        if (s.pyramid == pyramid)
            return &s;
    return nullptr;
}

const FastViewport::Source* FastViewport::FindSource(const DataStorage::DataPyramid* pyramid) const
{
    for (const Source& s : sources_)
        if (s.pyramid == pyramid)
            return &s;
    return nullptr;
}

bool FastViewport::IsSourceConnected(const DataStorage::DataPyramid* pyramid) const
{
    return pyramid && FindSource(pyramid);
}

void FastViewport::sortSources()
{
    std::stable_sort(sources_.begin(), sources_.end(),
                     [](const Source& a, const Source& b) { return a.kind < b.kind; });
}

void FastViewport::ConnectSource(DataStorage::DataPyramid* pyramid, int kind, int parameters, float opacity)
{
    if (!pyramid) {
        qCWarning(lcLibDV, "FastViewport::ConnectSource(DataPyramid==nullptr)\n");
        return;
    }
    if (findSource(pyramid)) {
        qCWarning(lcLibDV, "Attempt connect data source twice\n");
        return;
    }
    Source s;
    s.pyramid = pyramid;
    s.kind = kind;
    s.parameters = parameters;
    s.opacity = opacity;
    sources_.push_back(s);
    sortSources();
}

void FastViewport::DisconnectSource(DataStorage::DataPyramid* pyramid)
{
    const auto it = std::find_if(sources_.begin(), sources_.end(),
                                 [pyramid](const Source& s) { return s.pyramid == pyramid; });
    if (!pyramid || it == sources_.end()) {
        qCWarning(lcLibDV, "Data source not connected to this viewport\n");
        return;
    }
    const bool shown = it->visible;
    sources_.erase(it);
    if (shown) {
        fullRepaint_ = true;
        Repaint(0);
    }
}

void FastViewport::SetSourceVisible(DataStorage::DataPyramid* pyramid, bool visible, bool repaint)
{
    Source* s = findSource(pyramid);
    if (!pyramid || !s) {
        qCWarning(lcLibDV, "Data source not connected to this viewport\n");
        return;
    }
    // One base image at a time.
    if (visible && s->kind == 0)
        for (Source& o : sources_)
            if (&o != s && o.kind == 0)
                o.visible = false;
    s->visible = visible;
    if (repaint) {
        fullRepaint_ = true;
        Repaint(0);
    }
}

void FastViewport::SetSourceMode(DataStorage::DataPyramid* pyramid, int mode, bool repaint)
{
    Source* s = findSource(pyramid);
    if (!pyramid || !s) {
        qCWarning(lcLibDV, "Data source not connected to this viewport\n");
        return;
    }
    s->mode = mode;
    if (repaint && s->visible) {
        fullRepaint_ = true;
        Repaint(0);
    }
}

void FastViewport::SetSourceLayer(DataStorage::DataPyramid* pyramid, int kind, bool repaint)
{
    Source* s = findSource(pyramid);
    if (!pyramid || !s) {
        qCWarning(lcLibDV, "Data source not connected to this viewport\n");
        return;
    }
    if (s->kind == kind)
        return;
    s->kind = kind;
    const bool shown = s->visible;
    sortSources();
    if (repaint && shown) {
        fullRepaint_ = true;
        Repaint(0);
    }
}

void FastViewport::SetCheckerScheme(const CheckerScheme& scheme)
{
    if (scheme == checker_)
        return;
    checker_ = scheme;
    fullRepaint_ = true;
    Repaint(0);
    emit EffectSchemeChanged(Effect_Checker);
}

void FastViewport::SetOverlayColor(const QColor& color)
{
    if (color == overlayColor_)
        return;
    overlayColor_ = color;
    fullRepaint_ = true;
    Repaint(0);
    emit EffectSchemeChanged(Effect_OverlayColor);
}

ISize FastViewport::GetImageSize() const
{
    for (const Source& s : sources_)
        if (s.kind == 0 && s.visible)
            return s.pyramid->size();
    return ISize(0, 0);
}

QTransform FastViewport::GetViewTransform(const DataStorage::DataPyramid*) const
{
    // Every source is drawn in image coordinates of level 0.
    return QTransform(zoom_.x, 0.0, 0.0, zoom_.y, -scroll_.x, -scroll_.y);
}

} // namespace Ilvex::GPU
