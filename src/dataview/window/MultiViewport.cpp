/*
 * Applies zoom, pan and fit requests to the current viewport and copies the resulting view to its
 * partner. The zoom and fit calls reduce to SetImagePivotScale; the viewport's own signals then
 * return through viewportChanged, where modes 2 and 3 mirror the view with SyncViews. syncSource_
 * holds the index of the viewport being driven, or 2 when idle, and signals from the other one are
 * dropped meanwhile, which stops the two from driving each other in a loop. In mode 2
 * combinedPivot_ is the leading position, in viewport 0's image pixels, and the viewports' own
 * pivots are derived from it.
 */
#include "dataview/window/MultiViewport.h"

#include "dataview/window/ImageWindow.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace Ilvex::DataView {

namespace {

// Sizes reach this tolerance as whole numbers converted to double, so in the fits it amounts to a
// test for zero.
constexpr double kEps = 1e-6;

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double roundAway(double v) { return std::round(v); }

// The neighbouring double towards positive infinity, the smallest possible increase: for 1.0 it
// adds about 2.2e-16.
double nextUp(double v) { return std::nextafter(v, HUGE_VAL); }

// A mapped rectangle never has zero extent.
Detail::RectT<double> keepExtent(Detail::RectT<double> r)
{
    // Only exactly equal edges are moved, and by a single representable step, far less than a
    // pixel. A rectangle whose edges are reversed passes through unchanged.
    if (r.right == r.left)
        r.right = nextUp(r.right);
    if (r.bottom == r.top)
        r.bottom = nextUp(r.bottom);
    return r;
}

} // namespace

// The divider viewport and its line exist as long as this object does, which is why Repaint can
// use divider_ without a null check. The viewport starts out hidden.
MultiViewport::MultiViewport() : dividerLine_(std::make_unique<GPU::Decoration>())
{
    divider_ = new GPU::FastViewport;
    divider_->setObjectName(QStringLiteral("SplitterLine"));
    divider_->setVisible(false);
    dividerLine_->Reset(2, true, 0, 1.0f);
    dividerLine_->AddLine(true, 1, 0, 0, 0, 0);
    divider_->ConnectDecoration(dividerLine_.get(), 1, nullptr);
}

MultiViewport::~MultiViewport()
{
    // Signals are cut before a viewport leaves the widget and is deleted, so nothing it emits on
    // the way can reach the slots of an object that is being destroyed.
    for (GPU::FastViewport*& vp : viewports_) {
        if (vp) {
            vp->disconnect(this);
            vp->SetWidget(nullptr);
            delete vp;
            vp = nullptr;
        }
    }
    // The viewport got a plain pointer to the line in the constructor, so the link goes first,
    // then the viewport, and the line is freed last.
    divider_->DisconnectDecoration(dividerLine_.get());
    divider_->SetWidget(nullptr);
    delete divider_;
    dividerLine_.reset();
}

// Moves the two viewports and the divider from the old widget to the new one. Null is allowed and
// leaves them detached until a widget is set again.
void MultiViewport::SetGPUWidget(GPU::GPUWidget* widget)
{
    if (widget_) {
        // Dropping the old connections first also covers a call with the same widget, which would
        // otherwise be connected twice and run the slots twice.
        widget_->disconnect(this);
        for (GPU::FastViewport* vp : {viewports_[0], viewports_[1], divider_})
            if (vp)
                vp->SetWidget(nullptr);
    }
    widget_ = widget;
    if (!widget)
        return;
    for (GPU::FastViewport* vp : {viewports_[0], viewports_[1], divider_})
        if (vp)
            vp->SetWidget(widget);
    connect(widget, SIGNAL(ResizeGPU(int, int)), this, SLOT(OnResizeGPU(int, int)));
    connect(widget, SIGNAL(destroyed(QObject*)), this, SLOT(OnDestroyedGPU()));
}

// Null is accepted and empties the slot. With an index other than 0 or 1 the call does nothing,
// and the viewport stays with the caller.
void MultiViewport::SetViewport(int index, GPU::FastViewport* viewport)
{
    if (index != 0 && index != 1)
        return;
    if (GPU::FastViewport* old = viewports_[index]) {
        // Setting the same viewport again has to stop here, because the lines below would schedule
        // it for deletion while it is still in use.
        if (old == viewport)
            return;
        old->disconnect(this);
        old->SetWidget(nullptr);
        // Deletion waits for the event loop, so a viewport can be replaced from within one of its
        // own signals.
        old->deleteLater();
    }
    viewports_[index] = viewport;
    if (!viewport)
        return;
    if (widget_)
        viewport->SetWidget(widget_);
    connect(viewport, &GPU::FastViewport::SetBaseImage, this, &MultiViewport::OnSetBaseImage);
    connect(viewport, &GPU::FastViewport::ImageZoomed, this, &MultiViewport::OnImageZoomed);
    connect(viewport, &GPU::FastViewport::ViewportSized, this, &MultiViewport::OnViewportSized);
    connect(viewport, &GPU::FastViewport::ViewportMoved, this, &MultiViewport::OnViewportMoved);
    // Effect settings follow viewport 0 alone; a change in the second viewport is not passed on.
    if (index == 0)
        connect(viewport, &GPU::FastViewport::EffectSchemeChanged, this, &MultiViewport::OnEffectSchemeChanged);
}

// 2 stands for not found. GetViewportAt answers that index with null, and syncSource_ uses the
// same number for idle. A null argument also gives 2, so it is not mistaken for an empty slot.
int MultiViewport::IndexOf(const GPU::FastViewport* viewport) const
{
    if (viewport && viewport == viewports_[0])
        return 0;
    if (viewport && viewport == viewports_[1])
        return 1;
    return 2;
}

GPU::FastViewport* MultiViewport::ViewportAt(const QPoint& global, bool includeDivider) const
{
    // Asking for the topmost widget rules out points where a popup or another window covers the
    // GPU widget, which a plain rectangle test would accept.
    if (!widget_ || QApplication::widgetAt(global) != widget_)
        return nullptr;
    const auto holds = [&](GPU::FastViewport* vp) {
        if (!vp || !vp->IsShown())
            return false;
        const QPoint p = vp->MapFromGlobal(global);
        const ISize s = vp->GetSize();
        // The far edges are exclusive: in a viewport 400 pixels wide, x from 0 to 399 is inside
        // and 400 is not.
        return p.x() >= 0 && p.x() < s.width && p.y() >= 0 && p.y() < s.height;
    };
    for (GPU::FastViewport* vp : viewports_)
        if (holds(vp))
            return vp;
    if (includeDivider && holds(divider_))
        return divider_;
    return nullptr;
}

// ---- reading the view

bool MultiViewport::HasImage() const
{
    // Null counts as having no image, which covers an empty slot as well as an active index of 2.
    const auto has = [](const GPU::FastViewport* vp) { return vp && !vp->GetImageSize().isEmpty(); };
    if (has(GetActiveViewport()))
        return true;
    // With tabs only the active viewport counts. In the other modes an image in either one is
    // enough, wherever the pointer is.
    if (splitMode_ == 1)
        return false;
    return has(viewports_[0]) || has(viewports_[1]);
}

ISize MultiViewport::GetImageSize() const
{
    const GPU::FastViewport* vp = GetCurrentViewport();
    return vp ? vp->GetImageSize() : ISize(0, 0);
}

IRect MultiViewport::GetImageRect() const
{
    const ISize s = GetImageSize();
    return IRect(0, 0, s.width, s.height);
}

DPoint MultiViewport::GetScaledImageSize() const
{
    const GPU::FastViewport* vp = GetCurrentViewport();
    return vp ? vp->GetScaledImageSize() : DPoint(0, 0);
}

DPoint MultiViewport::GetScale() const
{
    const GPU::FastViewport* vp = GetCurrentViewport();
    return vp ? vp->GetScale() : DPoint(1, 1);
}

double MultiViewport::GetZoom() const { return GetScale().x; }

DPoint MultiViewport::GetImagePivot() const
{
    // In mode 2 the master's own pivot is the centre of its part of the cut picture, so callers
    // get the centre of the whole instead.
    if (splitMode_ == 2)
        return combinedPivot_;
    const GPU::FastViewport* vp = GetCurrentViewport();
    return vp ? vp->GetPivot() : DPoint(0, 0);
}

// Extents add up along the split axis and the larger one counts across it: 400x600 beside 500x600
// gives 900x600. The 3 pixels between the viewports are not included, and an empty slot counts as
// 0x0.
ISize MultiViewport::combinedSize() const
{
    const ISize a = viewports_[0] ? viewports_[0]->GetSize() : ISize(0, 0);
    const ISize b = viewports_[1] ? viewports_[1]->GetSize() : ISize(0, 0);
    if (splitDirection_ == 0)
        return ISize(a.width + b.width, std::max(a.height, b.height));
    return ISize(std::max(a.width, b.width), a.height + b.height);
}

ISize MultiViewport::GetViewportSize() const
{
    if (splitMode_ == 2)
        return combinedSize();
    const GPU::FastViewport* vp = GetCurrentViewport();
    return vp ? vp->GetSize() : ISize(0, 0);
}

// ---- mapping

DPoint MultiViewport::combinedOffset(int index) const
{
    const GPU::FastViewport* vp = GetViewportAt(index);
    if (splitMode_ != 2 || !vp)
        return DPoint(0, 0);
    // Unless swapped, viewport 1 comes first and needs no offset, and viewport 0 follows after the
    // gap. With viewport 0 at 500 pixels and viewport 1 at 400, the offset is 500 - 900 - 3 =
    // -403, so own x 10 is 413 in the combined view.
    const bool first = (index == 1) != swapped_;
    if (first)
        return DPoint(0, 0);
    const ISize own = vp->GetSize(), all = combinedSize();
    if (splitDirection_ == 0)
        return DPoint(own.width - all.width - 3, 0);
    return DPoint(0, own.height - all.height - 3);
}

// Without a current viewport the point comes back unchanged. In mode 2 the current viewport is the
// master, so own has an effect there only while activeIndex_ is 0.
DPoint MultiViewport::ImageToViewport(const DPoint& p, bool own) const
{
    const GPU::FastViewport* vp = GetCurrentViewport();
    if (!vp)
        return p;
    const DPoint v = vp->ImageToViewport(p);
    if (splitMode_ != 2 || (own && GetCurrentIndex() == activeIndex_))
        return v;
    const DPoint o = combinedOffset(GetCurrentIndex());
    return DPoint(v.x - o.x, v.y - o.y);
}

DPoint MultiViewport::ViewportToImage(const DPoint& v, bool own) const
{
    const GPU::FastViewport* vp = GetCurrentViewport();
    if (!vp)
        return v;
    if (splitMode_ != 2 || (own && GetCurrentIndex() == activeIndex_))
        return vp->ViewportToImage(v);
    // The offset is added before the viewport maps the point, where ImageToViewport subtracts it
    // afterwards. Combined x 413 with offset -403 becomes own x 10.
    const DPoint o = combinedOffset(GetCurrentIndex());
    return vp->ViewportToImage(DPoint(v.x + o.x, v.y + o.y));
}

Detail::RectT<double> MultiViewport::ImageRectToViewport(const Detail::RectT<double>& r, bool own) const
{
    const DPoint a = ImageToViewport(DPoint(r.left, r.top), own);
    const DPoint b = ImageToViewport(DPoint(r.right, r.bottom), own);
    return keepExtent(Detail::RectT<double>(a.x, a.y, b.x, b.y));
}

Detail::RectT<double> MultiViewport::ViewportRectToImage(const Detail::RectT<double>& r, bool own) const
{
    const DPoint a = ViewportToImage(DPoint(r.left, r.top), own);
    const DPoint b = ViewportToImage(DPoint(r.right, r.bottom), own);
    return keepExtent(Detail::RectT<double>(a.x, a.y, b.x, b.y));
}

Detail::RectT<double> MultiViewport::GetVisibleImageRect(bool clip) const
{
    const ISize s = GetViewportSize();
    Detail::RectT<double> r = ViewportRectToImage(Detail::RectT<double>(0, 0, s.width, s.height));
    const ISize image = GetImageSize();
    const Detail::RectT<double> bounds(0, 0, image.width, image.height);
    // A view that lies wholly off the image keeps its unclipped rectangle, so even with clip set
    // the result can reach beyond the image bounds.
    if (clip && r.overlaps(bounds))
        r = r.intersected(bounds);
    return r;
}

void MultiViewport::SetMouseTracking(bool on)
{
    if (widget_)
        widget_->setMouseTracking(on);
}

// ---- mode 2 geometry

DPoint MultiViewport::clampCombined(const DPoint& pivot, double zoom) const
{
    const GPU::FastViewport* vp = viewports_[0];
    if (!vp || zoom <= 0)
        return pivot;
    const ISize e = vp->GetImageSize();
    if (e.isEmpty())
        return pivot;
    const ISize c = combinedSize();
    // Half the visible extent in image pixels, at most half the image. For an image 4000 wide in a
    // 900 wide view, zoom 0.5 shows 1800 pixels and the pivot may run from 900 to 3100. At zoom
    // 0.2 the view has room for 4500, so the margin becomes 2000 and the pivot is held at the
    // centre. The minimum also keeps the lower limit from passing the upper one, which std::clamp
    // requires.
    const double ox = std::min<double>(e.width, c.width / zoom) / 2;
    const double oy = std::min<double>(e.height, c.height / zoom) / 2;
    return DPoint(std::clamp(pivot.x, ox, e.width - ox), std::clamp(pivot.y, oy, e.height - oy));
}

// Both sizes are parameters, so a caller can ask about sizes the viewports do not have yet.
IRect MultiViewport::ViewportRectInCombined(int index, const ISize& ownSize, const ISize& all) const
{
    const bool first = (index == 1) != swapped_;
    if (first)
        return IRect(0, 0, ownSize.width, ownSize.height);
    if (splitDirection_ == 0) {
        // The second place starts after the other viewport and the gap: with 900 in total and 500
        // for this one, left is 403 and the other covers 0 to 400. This has to stay the negative
        // of combinedOffset, or drawing and mapping drift apart.
        const int left = all.width + 3 - ownSize.width;
        return IRect(left, 0, left + ownSize.width, ownSize.height);
    }
    const int top = all.height + 3 - ownSize.height;
    return IRect(0, top, ownSize.width, top + ownSize.height);
}

namespace {

// The own pivot of a viewport whose rectangle lies at rect in a combined
// view of the given size centred on pivot. The pivot is first moved to where
// the combined view's scroll is a whole number of pixels: each viewport
// rounds its own scroll, and two halves rounded apart would break the
// picture by a pixel at the divider.
DPoint pivotInRect(const DPoint& pivot, double zoom, const ISize& all, const IRect& rect)
{
    // Pivot x 1000 at zoom 0.5 in a 900 wide view gives a scroll of 500 - 450 = 50 pixels. A
    // rectangle from 403 to 903 has its centre at 653, so its own pivot is (50 + 653) / 0.5 = 1406
    // image pixels.
    const double scrollX = std::round(pivot.x * zoom - all.width / 2.0);
    const double scrollY = std::round(pivot.y * zoom - all.height / 2.0);
    // How far the rectangle's centre lies left of or above the combined centre, in view pixels;
    // here 450 - 403 - 250 = -203, negative because it lies to the right.
    const double sx = (all.width / 2.0 - rect.left) - rect.width() / 2.0;
    const double sy = (all.height / 2.0 - rect.top) - rect.height() / 2.0;
    return DPoint((scrollX + all.width / 2.0 - sx) / zoom, (scrollY + all.height / 2.0 - sy) / zoom);
}

} // namespace

DPoint MultiViewport::ownPivotFromCombined(int index, const DPoint& combined, double zoom) const
{
    const GPU::FastViewport* vp = GetViewportAt(index);
    if (!vp)
        return combined;
    const ISize all = combinedSize();
    // Clamped here as well, because SyncViews passes combinedPivot_ with a zoom that it may not
    // have been clamped for. A pivot already within the limits stays as it is.
    return pivotInRect(clampCombined(combined, zoom), zoom, all, ViewportRectInCombined(index, vp->GetSize(), all));
}

void MultiViewport::ApplyCombinedPivot(int index, const ISize& all, const IRect& rect)
{
    GPU::FastViewport* vp = GetViewportAt(index);
    GPU::FastViewport* master = viewports_[0];
    if (!vp || !master)
        return;
    // The requested zoom is used rather than the applied one, so a transform that is still pending
    // is carried on instead of being replaced by an older view.
    const double zoom = master->GetRequestedZoom().x;
    const DPoint own = pivotInRect(combinedPivot_, zoom, all, rect);
    if (index == 0) {
        vp->SetTransform(own, master->GetRequestedZoom());
        return;
    }
    // own is in the master's image pixels. With a master 4000 wide and a second image 2000 wide
    // the ratio is 2: half the pivot coordinate at twice the zoom shows the same spot at the same
    // size.
    const DPoint h = sizeRatio(0, 1);
    vp->SetTransform(DPoint(own.x / h.x, own.y / h.y), DPoint(zoom * h.x, zoom * h.y));
}

void MultiViewport::TakeCombinedPivot(int index)
{
    GPU::FastViewport* vp = GetViewportAt(index);
    GPU::FastViewport* master = viewports_[0];
    if (!vp || !master)
        return;
    // Without an image in viewport 1 there is no ratio to convert with, and its pivot is taken as
    // it stands.
    if (index == 1 && !vp->GetImageSize().isEmpty()) {
        const DPoint h = sizeRatio(0, 1);
        const DPoint p = vp->GetPivot();
        combinedPivot_ = DPoint(p.x * h.x, p.y * h.y);
        // The reverse of ApplyCombinedPivot: zoom 1.0 in the second viewport is 0.5 for the master
        // at ratio 2. It has to be stored as the master's requested zoom, because
        // ApplyCombinedPivot reads it from there.
        const double z = vp->GetZoom() / h.x;
        master->SetRequestedZoom(DPoint(z, z));
    } else {
        combinedPivot_ = vp->GetPivot();
    }
}

void MultiViewport::LeaveCombined()
{
    for (GPU::FastViewport* vp : viewports_)
        if (vp)
            vp->SetSplitSide(0);
    GPU::FastViewport* master = viewports_[0];
    if (!master)
        return;
    // The master keeps its scale; its centre changes from the middle of its own part to the middle
    // of the whole picture. This is a request, which ApplyRequested carries out.
    master->SetTransform(combinedPivot_, master->GetScale());
    if (GPU::FastViewport* second = viewports_[1]) {
        const DPoint h = sizeRatio(0, 1);
        const DPoint z = master->GetScale();
        second->SetTransform(DPoint(combinedPivot_.x / h.x, combinedPivot_.y / h.y), DPoint(z.x * h.x, z.y * h.y));
    }
}

void MultiViewport::ApplyRequested()
{
    const int saved = syncSource_;
    for (int i = 0; i < 2; ++i) {
        GPU::FastViewport* vp = viewports_[i];
        if (vp && !vp->GetImageSize().isEmpty() && vp->IsTransformPending()) {
            // Naming the viewport as the source lets its signals pass viewportChanged, while those
            // of the other one are dropped. The previous value is put back afterwards, so the call
            // can be nested in another operation.
            syncSource_ = i;
            vp->ApplyRequestedTransform();
        }
    }
    syncSource_ = saved;
}

DPoint MultiViewport::sizeRatio(int from, int to) const
{
    const GPU::FastViewport* a = GetViewportAt(from);
    const GPU::FastViewport* b = GetViewportAt(to);
    if (!a || !b)
        return DPoint(1, 1);
    const ISize sa = a->GetImageSize(), sb = b->GetImageSize();
    if (sa.isEmpty() || sb.isEmpty())
        return DPoint(1, 1);
    // The axes are independent: 4000x3000 over 2000x1000 gives 2 and 3. The test above keeps empty
    // images out of the division.
    return DPoint(double(sa.width) / sb.width, double(sa.height) / sb.height);
}

// ---- mirroring

void MultiViewport::SyncViews(int from, int to, bool requested)
{
    GPU::FastViewport* source = GetViewportAt(from);
    if (!source || source->GetImageSize().isEmpty())
        return;
    const DPoint pivot = requested ? source->GetRequestedPivot() : source->GetPivot();
    const DPoint scale = requested ? source->GetRequestedZoom() : source->GetScale();
    for (int i = 0; i < 2; ++i) {
        GPU::FastViewport* target = viewports_[i];
        if (i == from || !target || (to != 2 && to != i))
            continue;
        // A target without an image has no size to convert to, so it gets the view unscaled, as a
        // request even when requested is false. ApplyRequested leaves it pending while the
        // viewport is empty.
        if (target->GetImageSize().isEmpty()) {
            target->SetTransform(pivot, scale);
            continue;
        }
        const DPoint h = sizeRatio(from, i);
        DPoint p(pivot.x / h.x, pivot.y / h.y);
        const DPoint s(scale.x * h.x, scale.y * h.y);
        if (splitMode_ == 2) {
            // The combined pivot is in the master's image pixels.
            const DPoint toMaster = sizeRatio(0, i);
            // A zoom read from viewport 1 is first brought to the master's scale: 1.0 at ratio 2
            // is 0.5. The pivot computed above is replaced in this mode, because the source's
            // pivot is only the middle of its own part.
            const double masterZoom = from == 0 ? scale.x : scale.x / sizeRatio(0, from).x;
            const DPoint own = ownPivotFromCombined(i, combinedPivot_, masterZoom);
            p = DPoint(own.x / toMaster.x, own.y / toMaster.y);
        }
        if (requested)
            target->SetTransform(p, s);
        else
            target->ApplyZoom(p, s, false);
    }
}

// ---- view operations

double MultiViewport::limitZoom(double zoom, bool test) const
{
    if (test) {
        if (zoom < ZoomMinimum)
            return ZoomMinimum;
        if (zoom > ZoomMaximum)
            return ZoomMaximum;
        // Within the range the zoom keeps three decimals, a tenth of a percent: 0.66666 becomes
        // 0.667.
        return roundAway(zoom * 1000.0) / 1000.0;
    }
    // Cut off rather than rounded, so that a fitted image does not come out larger than the
    // viewport: 800 / 2400 gives 0.333333, which makes 799.9992 pixels. The zoom range is not
    // applied on this path.
    return std::trunc(zoom * 1000000.0) / 1000000.0;
}

void MultiViewport::SetImagePivotScale(DPoint pivot, DPoint scale, bool test)
{
    GPU::FastViewport* vp = GetCurrentViewport();
    // A call that arrives while a source is set is ignored, so a slot that answers ImageZoomed by
    // zooming again cannot recurse.
    if (!vp || syncSource_ != 2)
        return;
    syncSource_ = GetCurrentIndex();
    if (splitMode_ == 2) {
        // combinedPivot_ has to be current before ApplyZoom, because the signals that follow lead
        // to SyncViews, which places the other viewport from it. Only scale.x takes part, as the
        // cut picture is positioned with one zoom for both axes.
        combinedPivot_ = clampCombined(pivot, scale.x);
        const DPoint own = ownPivotFromCombined(GetCurrentIndex(), combinedPivot_, scale.x);
        vp->ApplyZoom(own, scale, test);
    } else {
        vp->ApplyZoom(pivot, scale, test);
    }
    syncSource_ = 2;
}

void MultiViewport::SetImagePivot(DPoint pivot, bool test)
{
    GPU::FastViewport* vp = GetCurrentViewport();
    if (!vp || syncSource_ != 2)
        return;
    syncSource_ = GetCurrentIndex();
    if (splitMode_ == 2) {
        // Panning keeps the zoom, so the limits come from the master's present one.
        combinedPivot_ = clampCombined(pivot, vp->GetZoom());
        vp->ApplyPan(ownPivotFromCombined(GetCurrentIndex(), combinedPivot_, vp->GetZoom()), test);
    } else {
        vp->ApplyPan(pivot, test);
    }
    syncSource_ = 2;
}

void MultiViewport::SetImageZoom(double zoom, bool test) { SetImagePivotScale(GetImagePivot(), DPoint(zoom, zoom), test); }

void MultiViewport::SetImagePivotZoom(DPoint pivot, double zoom, bool test)
{
    SetImagePivotScale(pivot, DPoint(zoom, zoom), test);
}

void MultiViewport::SetImageScale(DPoint scale, bool test) { SetImagePivotScale(GetImagePivot(), scale, test); }

void MultiViewport::Reset()
{
    const ISize s = GetImageSize();
    SetImagePivotScale(DPoint(s.width / 2.0, s.height / 2.0), DPoint(1, 1), false);
}

void MultiViewport::FitRect2Viewport(IRect rect, bool test)
{
    const ISize v = GetViewportSize();
    if ((std::abs(double(v.width)) <= kEps && std::abs(double(v.height)) <= kEps) ||
        (std::abs(double(rect.width())) <= kEps && std::abs(double(rect.height())) <= kEps))
        return;
    // An axis without extent gets infinity and so leaves the choice to the other one. A 4000x3000
    // rectangle in an 800x500 view gives 0.2 and 0.16667, and with the smaller one both sides fit.
    const double zx = rect.width() != 0 ? double(v.width) / rect.width() : HUGE_VAL;
    const double zy = rect.height() != 0 ? double(v.height) / rect.height() : HUGE_VAL;
    const double zoom = limitZoom(std::min(zx, zy), test);
    // limitZoom has already treated the zoom, so the test is turned off to keep the value as
    // computed.
    SetImagePivotScale(DPoint((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0), DPoint(zoom, zoom),
                       false);
}

void MultiViewport::Fit2Viewport(bool test) { FitRect2Viewport(GetImageRect(), test); }

void MultiViewport::FitWidth2Viewport(bool test)
{
    const ISize v = GetViewportSize(), s = GetImageSize();
    if (std::abs(double(v.width)) <= kEps || std::abs(double(s.width)) <= kEps)
        return;
    const double zoom = limitZoom(double(v.width) / s.width, test);
    SetImagePivotScale(DPoint(s.width / 2.0, s.height / 2.0), DPoint(zoom, zoom), false);
}

void MultiViewport::FitHeight2Viewport(bool test)
{
    const ISize v = GetViewportSize(), s = GetImageSize();
    if (std::abs(double(v.height)) <= kEps || std::abs(double(s.height)) <= kEps)
        return;
    const double zoom = limitZoom(double(v.height) / s.height, test);
    SetImagePivotScale(DPoint(s.width / 2.0, s.height / 2.0), DPoint(zoom, zoom), false);
}

void MultiViewport::FitFilled2Viewport(bool)
{
    const ISize v = GetViewportSize(), s = GetImageSize();
    // Compares the two axis zooms by cross-multiplying, which needs no division, and in double,
    // which avoids integer overflow. For 4000x3000 in 800x500 it weighs 2,400,000 against
    // 2,000,000 and fits the width: zoom 0.2 makes 800x600, which covers the view.
    if (double(s.height) * v.width < double(v.height) * s.width)
        FitHeight2Viewport(false);
    else
        FitWidth2Viewport(false);
}

void MultiViewport::EmitDefferedUpdate(bool clickOperation)
{
    if (!widget_)
        return;
    // With a parent of another type the cast gives null and the call does nothing.
    if (auto* window = qobject_cast<ImageWindow*>(widget_->parentWidget()))
        window->RestartDeferredUpdate(clickOperation);
}

void MultiViewport::Repaint(int deferMS)
{
    for (GPU::FastViewport* vp : viewports_)
        if (vp)
            vp->Repaint(deferMS);
    if (divider_->IsShown())
        divider_->Repaint(deferMS);
}

// The widget is not owned here and can go first. Forgetting it keeps later calls such as
// SetMouseTracking from using a dead pointer.
void MultiViewport::OnDestroyedGPU()
{
    for (GPU::FastViewport* vp : {viewports_[0], viewports_[1], divider_})
        if (vp)
            vp->SetWidget(nullptr);
    widget_ = nullptr;
}

// ---- the viewports' signals

int MultiViewport::indexOfSender() const { return IndexOf(qobject_cast<GPU::FastViewport*>(sender())); }

void MultiViewport::viewportChanged(int flag)
{
    // Between BeginUpdate and EndUpdate signals are dropped, not queued, so the caller has to
    // align the views and announce the change itself.
    if (updateDepth_ > 0)
        return;
    const int from = indexOfSender();
    if (from == 2 || (syncSource_ != 2 && from != syncSource_))
        return;
    GPU::FastViewport* vp = viewports_[from];
    // Single and tabbed modes have nothing to mirror; the sender's signal is passed on with its
    // present value.
    if (splitMode_ == 0 || splitMode_ == 1) {
        if (flag == 2)
            emit ImageZoomed(vp->GetZoom());
        else if (flag == 4)
            emit ViewportMoved(vp->GetPivot());
        else
            emit ViewportSized(vp->GetSize());
        return;
    }
    pendingChanges_ |= flag;
    if (pendingSource_ != 0)
        pendingSource_ = from;
    // Flush: mirror the pending source's view to the other viewport, whose
    // own signals are then ignored.
    const int changes = pendingChanges_, source = pendingSource_;
    // Cleared before mirroring and emitting, so that a slot which changes the view again starts
    // from an empty record.
    pendingChanges_ = 0;
    pendingSource_ = 2;
    GPU::FastViewport* src = viewports_[source];
    const int saved = syncSource_;
    syncSource_ = source;
    SyncViews(source, 2, false);
    syncSource_ = saved;
    if (changes & 2)
        emit ImageZoomed(src->GetZoom());
    // In mode 2 listeners get the centre of the whole picture, the same value that GetImagePivot
    // reports.
    if (changes & 4)
        emit ViewportMoved(splitMode_ == 2 ? combinedPivot_ : src->GetPivot());
    if (changes & 8)
        emit ViewportSized(src->GetSize());
}

void MultiViewport::OnImageZoomed(double) { viewportChanged(2); }

void MultiViewport::OnViewportMoved(const DPoint&) { viewportChanged(4); }

void MultiViewport::OnViewportSized(const ISize&) { viewportChanged(8); }

void MultiViewport::OnSetBaseImage()
{
    if (updateDepth_ > 0)
        return;
    const int from = indexOfSender();
    if (from == 2 || (syncSource_ != 2 && from != syncSource_))
        return;
    if (splitMode_ == 2 || splitMode_ == 3) {
        const int saved = syncSource_;
        // A new master image can be smaller than the last one, so the combined pivot is clamped to
        // it again. SetImagePivotScale refuses to work unless syncSource_ is 2, hence the change
        // just before the call.
        if (splitMode_ == 2 && from == 0 && viewports_[0]) {
            syncSource_ = 2;
            SetImagePivotScale(combinedPivot_, viewports_[0]->GetScale(), true);
        }
        syncSource_ = from;
        SyncViews(from, 2, false);
        syncSource_ = saved;
    }
    emit SetBaseImage();
}

void MultiViewport::OnEffectSchemeChanged(int effect)
{
    // Effect 0 stands for the background colour, the one setting copied to the second viewport
    // here. The signal goes out for other effects too.
    if (effect == 0 && viewports_[0] && viewports_[1])
        viewports_[1]->SetBackgroundColor(viewports_[0]->GetBackgroundColor());
    emit EffectSchemeChanged(effect);
}

} // namespace Ilvex::DataView
