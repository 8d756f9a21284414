/*
 * Ties a split image view to its scroll bars, zoom box, navigator, tools and filter. View commands
 * go to multi_, whose notifications come back here, refresh the scroll bars, pass to the temporary
 * tool, the tool and the filter, and are then emitted again as this window's signals. Such changes
 * also restart one shared timer; when it fires, timerEvent() compares the active view with the
 * last one reported and sends a deferred update if they differ. The destructor drops multi_ before
 * the child widgets go, which is why so many methods test it and fall back to neutral values.
 */
#include "dataview/window/ImageWindow.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "dataview/view/ZoomSteps.h"
#include "dataview/window/ImageWindowLayout.h"
#include "dataview/window/ImageWindowTablet_p.h"
#include "dataview/window/MultiViewport.h"
#include "dataview/window/Navigator.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/IlvexStyledPushBTab.h"
#include "gui/SpinBoxBuster.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Ilvex::DataView {

namespace {

// The signal argument types, so that the signals also cross threads and
// queued connections.
void registerSignalTypes()
{
    // The static initialiser runs once per process, when the first window is built; later windows
    // find the types registered.
    static const bool done = [] {
        Ilvex::DataStorage::RegisterGeometryMetaTypes();
        qRegisterMetaType<Ilvex::IRect>("Ilvex::IRect");
        return true;
    }();
    (void)done;
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int roundAway(double v) { return int(std::round(v)); }

} // namespace

ImageWindow::ImageWindow(QWidget* parent)
    : QFrame(parent), multi_(std::make_unique<MultiViewport>()), tablet_(std::make_unique<TabletTracker>())
{
    registerSignalTypes();
    setObjectName(QStringLiteral("ImageWindow"));
    gpu_ = new GPU::GPUWidget(this);
    gpu_->setObjectName(QStringLiteral("ImageWindowGPU"));
    multi_->setObjectName(QStringLiteral("ImageWindowMuliViewport"));
    multi_->SetGPUWidget(gpu_);
    auto* master = new GPU::FastViewport;
    master->setObjectName(QStringLiteral("ImageWindowMasterViewport"));
    master->setVisible(true);
    multi_->SetViewport(0, master);

    layout_ = new ImageWindowLayout(this, multi_.get());
    guides_ = std::make_unique<GuidesModel>(this);
    layout_->SetGuidesModel(guides_.get());

    setAutoFillBackground(true);
    setMouseTracking(true);
    gpu_->setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    // Focus given to the window lands on the GPU widget, so callers can focus either one.
    setFocusProxy(gpu_);
    gpu_->setFocus(Qt::OtherFocusReason);

    tabGroup_ = new QButtonGroup(this);
    // The button ids double as viewport indices: onTabButtonClicked() passes the id on as the tab
    // to show.
    tabGroup_->addButton(layout_->GetTabButton(0), 0);
    tabGroup_->addButton(layout_->GetTabButton(1), 1);
    // This connection is resolved by name at run time, so renaming the slot still compiles but
    // leaves the tabs dead.
    connect(tabGroup_, SIGNAL(buttonClicked(QAbstractButton*)), this, SLOT(onTabButtonClicked(QAbstractButton*)));

    UpdateScrolls();
    connect(gpu_, &GPU::GPUWidget::ResizeGPU, this, &ImageWindow::OnResizeGPU);
    QScrollBar* h = layout_->GetHorizontalScrollBar();
    QScrollBar* v = layout_->GetVerticalScrollBar();
    connect(h, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewportX);
    connect(v, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewportY);
    for (QScrollBar* bar : {h, v}) {
        connect(bar, &QScrollBar::sliderPressed, this, &ImageWindow::BeginDragScrolls);
        connect(bar, &QScrollBar::sliderReleased, this, &ImageWindow::EndDragScrolls);
    }
    connect(multi_.get(), &MultiViewport::SetBaseImage, this, &ImageWindow::OnSetBaseImage);
    connect(multi_.get(), &MultiViewport::ImageZoomed, this, &ImageWindow::OnImageZoomed);
    connect(multi_.get(), &MultiViewport::ViewportSized, this, &ImageWindow::OnViewportSized);
    connect(multi_.get(), &MultiViewport::ViewportMoved, this, &ImageWindow::OnViewportMoved);
    connect(multi_.get(), &MultiViewport::EffectSchemeChanged, this, &ImageWindow::EffectSchemeChanged);

    QDoubleSpinBox* box = layout_->GetZoomBox();
    connect(box, &QDoubleSpinBox::editingFinished, this, &ImageWindow::OnZoomBoxChanged);
    box->setProperty("GlobalSliderModeDisable", true);
    auto* buster = new SpinBoxBuster(box);
    SpinBoxBuster::install(buster, box, [this, box](int steps) {
        // A step is one hundredth of the slider, not one percent of zoom. From 100 % one step up
        // goes from position 0.5 to 0.51, which is 107 %. Positions past either end give the
        // smallest or largest preset.
        box->setValue(100 * SliderPositionToZoom(ZoomToSliderPosition(box->value() / 100) + steps * 0.01));
        // setValue() does not emit editingFinished, so the new zoom has to be applied by hand.
        OnZoomBoxChanged();
    });

    // An application-wide filter sees the events of every object in the application's thread, so
    // whatever runs there should stay cheap.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        // The signal is looked up first because a plain QApplication has none of this name, and
        // connecting to it would print a warning at run time.
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
    }
}

ImageWindow::~ImageWindow()
{
    if (deferredTimer_)
        killTimer(deferredTimer_);
    deferredTimer_ = 0;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // Besides the filter this ends a temporary tool and detaches the tool. It runs while multi_
    // and the layout still exist, so their Detach() can still query the window.
    SetFilter(nullptr);
    detachFilter();
    guides_.reset();
    SetNavigator(nullptr);
    // The children go after this part of the window: none of their signals
    // may reach it then.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // The viewports go before the GPU widget (a child, deleted by QWidget).
    multi_->disconnect(this);
    multi_.reset();
    tablet_.reset();
}

// ---- receivers

bool ImageWindow::servesActive(const AbstractTool* tool) const
{
    // The cursor mode is a bit mask: bit 0 stands for viewport 0, bit 1 for viewport 1. Mode 2
    // with index 1 gives (2 >> 1) & 1 = 1, so the tool serves it; mode 1 with index 1 gives 0.
    // Index 2 means that no viewport is active, and then no tool serves.
    const int index = multi_ ? multi_->GetActiveIndex() : 2;
    return tool && index < 2 && (tool->GetCursorMode() >> index) & 1;
}

bool ImageWindow::inputEnabled() const { return servesActive(receiver()); }

bool ImageWindow::IsToolActive(const AbstractTool* tool) const
{
    if (!tool)
        return false;
    if (temporaryActive_ && tool == temporaryTool_)
        return true;
    return tool == tool_ && suspendCount_ > 0;
}

void ImageWindow::detachTool()
{
    // The navigator's viewport is detached before the window, and tool_ is cleared last, so a call
    // back into the window during Detach() still finds the tool in place.
    if (AbstractTool* old = tool_) {
        if (navigator_ && old->GetNavigator())
            old->DetachViewport();
        old->Detach();
        tool_ = nullptr;
    }
}

void ImageWindow::detachFilter()
{
    if (AbstractFilter* old = filter_) {
        if (old->GetNavigator())
            old->DetachViewport();
        old->Detach();
        filter_ = nullptr;
    }
}

void ImageWindow::SetTool(AbstractTool* tool)
{
    // A running temporary tool ends even when the permanent tool turns out to be unchanged.
    if (temporaryActive_)
        endTemporaryTool(false, int(QApplication::keyboardModifiers()));
    if (tool == tool_)
        return;
    detachTool();
    if (!tool)
        return;
    // A tool sits in one window at a time.
    if (ImageWindow* other = tool->GetWindow())
        other->SetTool(nullptr);
    // The pointer is set before Attach(), so that queries the tool makes while attaching already
    // see it as this window's tool.
    tool_ = tool;
    tool->Attach(this);
    // A hidden navigator is left out here; the tool then has no navigator viewport from this call.
    if (navigator_ && navigator_->isVisible())
        tool->AttachViewport(navigator_);
}

void ImageWindow::SetFilter(AbstractFilter* filter)
{
    if (temporaryActive_)
        endTemporaryTool(false, int(QApplication::keyboardModifiers()));
    // The tool goes before the filter is compared, so setting the current filter again removes the
    // tool and leaves the filter attached without interruption.
    detachTool();
    if (filter == filter_)
        return;
    detachFilter();
    if (!filter)
        return;
    // Just the filter is taken from the other window; its tool stays, which SetFilter(nullptr)
    // would have detached too.
    if (ImageWindow* other = filter->GetWindow())
        other->detachFilter();
    filter_ = filter;
    filter->Attach(this);
    if (navigator_ && navigator_->isVisible())
        filter->AttachViewport(navigator_);
}

void ImageWindow::ToolDestroyed(AbstractTool* tool)
{
    if (temporaryActive_ && tool == temporaryTool_)
        endTemporaryTool(false, int(QApplication::keyboardModifiers()));
    if (tool == tool_)
        detachTool();
    // Catches a tool that still refers to this window after the steps above, so that the link is
    // cut from both sides.
    if (tool->GetWindow() == this)
        tool->Detach();
}

void ImageWindow::FilterDestroyed(AbstractFilter* filter)
{
    if (filter == filter_)
        detachFilter();
}

void ImageWindow::BeginTemporaryTool(AbstractTool* tool)
{
    // Null ends the running temporary tool. A second tool offered while one is running is ignored,
    // not queued or swapped in.
    if (!tool) {
        if (temporaryActive_)
            endTemporaryTool(false, int(QApplication::keyboardModifiers()));
        return;
    }
    if (!temporaryActive_)
        startTemporaryTool(tool, int(QApplication::keyboardModifiers()));
}

void ImageWindow::SetNavigator(Navigator* navigator)
{
    if (navigator == navigator_)
        return;
    // Each link is compared with the old navigator before it is cut, so a tool, filter or source
    // that has since been tied to something else keeps its new tie.
    if (Navigator* old = navigator_) {
        if (tool_ && tool_->GetNavigator() == old)
            tool_->DetachViewport();
        if (filter_ && filter_->GetNavigator() == old)
            filter_->DetachViewport();
        // This also drops the destroyed() connection, so the later death of a replaced navigator
        // no longer reaches this window.
        old->disconnect(this);
        if (old->GetViewport())
            old->GetViewport()->disconnect(this);
        if (old->GetImageWindow() == this)
            old->SetImageWindow(nullptr);
        if (old->GetSource() == multi_.get())
            old->SetSource(nullptr);
    }
    navigator_ = navigator;
    if (!navigator)
        return;
    connect(navigator, &QObject::destroyed, this, &ImageWindow::NavigatorDestoryed);
    if (GPU::FastViewport* vp = navigator->GetViewport())
        connect(vp, &GPU::FastViewport::ViewportSized, this, &ImageWindow::OnNavigatorSized);
    navigator->SetImageWindow(this);
    navigator->SetSource(multi_.get());
    // Receivers that already have a navigator keep it; the others are attached at once if the new
    // one is visible.
    if (navigator->isVisible()) {
        if (filter_ && !filter_->GetNavigator())
            filter_->AttachViewport(navigator);
        if (tool_ && !tool_->GetNavigator())
            tool_->AttachViewport(navigator);
    }
}

void ImageWindow::NavigatorDestoryed(QObject* object)
{
    // When destroyed() arrives, just the QObject part of the navigator is left. Its address may be
    // compared, but no Navigator method may be called on it.
    if (!object || object != static_cast<QObject*>(navigator_))
        return;
    if (tool_ && tool_->GetNavigator())
        tool_->DetachViewport();
    if (filter_ && filter_->GetNavigator())
        filter_->DetachViewport();
    navigator_ = nullptr;
}

// ---- the view

GPU::FastViewport* ImageWindow::GetViewport() const { return multi_ ? multi_->GetViewportAt(0) : nullptr; }

GPU::FastViewport* ImageWindow::GetSlaveViewport() const { return multi_ ? multi_->GetViewportAt(1) : nullptr; }

GPU::FastViewport* ImageWindow::GetViewportAt(int index) const
{
    return multi_ ? multi_->GetViewportAt(index) : nullptr;
}

GPU::FastViewport* ImageWindow::GetActiveViewport() const { return multi_ ? multi_->GetActiveViewport() : nullptr; }

int ImageWindow::GetActiveViewportIndex() const { return multi_ ? multi_->GetActiveIndex() : 2; }

GPU::FastViewport* ImageWindow::GetShownViewport() const
{
    if (!multi_)
        return nullptr;
    // In split mode 1 the viewports share the space as tabs, so the shown tab decides; in the
    // other modes viewport 0 is returned. This can differ from the active viewport.
    return multi_->GetViewportAt(multi_->GetSplitMode() == 1 ? layout_->GetShownTab() : 0);
}

bool ImageWindow::HasImage() const { return multi_ && multi_->HasImage(); }

ISize ImageWindow::GetImageSize() const { return multi_ ? multi_->GetImageSize() : ISize(0, 0); }

IRect ImageWindow::GetImageRect() const { return multi_ ? multi_->GetImageRect() : IRect(); }

bool ImageWindow::IsImageLargerThanViewport() const
{
    const ISize image = GetImageSize();
    const ISize view = multi_ ? multi_->GetViewportSize() : ISize(0, 0);
    // One side is enough: a 4000 x 100 image is larger than a 1000 x 800 viewport. Sizes are in
    // image pixels here, without the zoom, which IsZoomedImageLargerThanViewport() takes into
    // account.
    return image.width > view.width || image.height > view.height;
}

bool ImageWindow::IsZoomedImageLargerThanViewport() const
{
    if (!multi_)
        return false;
    const DPoint image = multi_->GetScaledImageSize();
    const ISize view = multi_->GetViewportSize();
    return image.x > view.width || image.y > view.height;
}

double ImageWindow::GetZoom() const { return multi_ ? multi_->GetZoom() : 1.0; }

DPoint ImageWindow::GetScale() const { return multi_ ? multi_->GetScale() : DPoint(1, 1); }

DPoint ImageWindow::GetImagePivot() const { return multi_ ? multi_->GetImagePivot() : DPoint(0, 0); }

DPoint ImageWindow::ViewportToImage(const DPoint& v) const { return multi_ ? multi_->ViewportToImage(v) : v; }

DPoint ImageWindow::ImageToViewport(const DPoint& p) const { return multi_ ? multi_->ImageToViewport(p) : p; }

IRect ImageWindow::ImageRectToViewport(const IRect& r) const
{
    if (!multi_)
        return r;
    const auto d = multi_->ImageRectToViewport(Detail::RectT<double>(r.left, r.top, r.right, r.bottom));
    // Edges are rounded, not the size, so rectangles that share an edge in the image still share
    // it on screen. The price is that equal widths may come out one pixel apart.
    return IRect(roundAway(d.left), roundAway(d.top), roundAway(d.right), roundAway(d.bottom));
}

IRect ImageWindow::ViewportRectToImage(const IRect& r) const
{
    if (!multi_)
        return r;
    const auto d = multi_->ViewportRectToImage(Detail::RectT<double>(r.left, r.top, r.right, r.bottom));
    return IRect(roundAway(d.left), roundAway(d.top), roundAway(d.right), roundAway(d.bottom));
}

Detail::RectT<double> ImageWindow::GetVisibleImageRect(bool clip) const
{
    return multi_ ? multi_->GetVisibleImageRect(clip) : Detail::RectT<double>();
}

void ImageWindow::SetBackgroundColor(const QColor& color)
{
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* vp = GetViewportAt(i))
            vp->SetBackgroundColor(color);
}

// ---- the public view slots: forwarded, then the deferred update follows

#define ILVEX_FORWARD_VIEW(call)                                                                                      \
    if (!multi_)                                                                                                      \
        return;                                                                                                       \
    multi_->call;                                                                                                     \
    restartTimer(30)

// The macro expands to several statements with an early return, so it must be the whole body of a
// void function and never the branch of an if without braces. The 30 ms restart comes after the
// call, so it replaces the 100 ms one that a notification raised during the call has set.
void ImageWindow::Reset() { ILVEX_FORWARD_VIEW(Reset()); }
void ImageWindow::FitRect2Viewport(IRect r, bool test) { ILVEX_FORWARD_VIEW(FitRect2Viewport(r, test)); }
void ImageWindow::Fit2Viewport(bool test) { ILVEX_FORWARD_VIEW(Fit2Viewport(test)); }
void ImageWindow::FitWidth2Viewport(bool test) { ILVEX_FORWARD_VIEW(FitWidth2Viewport(test)); }
void ImageWindow::FitHeight2Viewport(bool test) { ILVEX_FORWARD_VIEW(FitHeight2Viewport(test)); }
void ImageWindow::FitFilled2Viewport(bool test) { ILVEX_FORWARD_VIEW(FitFilled2Viewport(test)); }
void ImageWindow::SetImagePivot(DPoint p, bool test) { ILVEX_FORWARD_VIEW(SetImagePivot(p, test)); }
void ImageWindow::SetImageZoom(double z, bool test) { ILVEX_FORWARD_VIEW(SetImageZoom(z, test)); }
void ImageWindow::SetImagePivotZoom(DPoint p, double z, bool test) { ILVEX_FORWARD_VIEW(SetImagePivotZoom(p, z, test)); }
void ImageWindow::SetImageScale(DPoint s, bool test) { ILVEX_FORWARD_VIEW(SetImageScale(s, test)); }
void ImageWindow::SetImagePivotScale(DPoint p, DPoint s, bool test)
{
    ILVEX_FORWARD_VIEW(SetImagePivotScale(p, s, test));
}

#undef ILVEX_FORWARD_VIEW

// ---- view notifications

void ImageWindow::OnImageZoomed(double zoom)
{
    // The bars are refreshed first, so receivers and slots that read them find the new view.
    UpdateScrolls();
    // A nonzero mode is enough here: a tool hears of the zoom even if it does not serve the
    // viewport that is active now. The permanent tool is told as well while a temporary one runs.
    if (temporaryActive_ && temporaryTool_ && temporaryTool_->GetCursorMode())
        temporaryTool_->OnImageZoomed(zoom);
    if (tool_ && tool_->GetCursorMode())
        tool_->OnImageZoomed(zoom);
    if (filter_)
        filter_->OnImageZoomed(zoom);
    emit ImageZoomed(zoom);
    restartTimer(100);
}

void ImageWindow::OnViewportMoved(const DPoint& pivot)
{
    UpdateScrolls();
    if (temporaryActive_ && temporaryTool_ && temporaryTool_->GetCursorMode())
        temporaryTool_->OnViewportMoved(pivot);
    if (tool_ && tool_->GetCursorMode())
        tool_->OnViewportMoved(pivot);
    if (filter_)
        filter_->OnViewportMoved(pivot);
    emit ViewportMoved(pivot);
    restartTimer(100);
}

void ImageWindow::OnViewportSized(const ISize& size)
{
    UpdateScrolls();
    if (temporaryActive_ && temporaryTool_ && temporaryTool_->GetCursorMode())
        temporaryTool_->OnViewportSized(size);
    if (tool_ && tool_->GetCursorMode())
        tool_->OnViewportSized(size);
    if (filter_)
        filter_->OnViewportSized(size);
    emit ViewportSized(size);
    restartTimer(100);
}

void ImageWindow::OnNavigatorSized(const ISize& size)
{
    // Unlike the view notifications above, this one reaches a tool only if it serves the active
    // viewport; the filter is told regardless.
    if (temporaryActive_ && servesActive(temporaryTool_))
        temporaryTool_->OnNavigatorSized(size);
    if (servesActive(tool_))
        tool_->OnNavigatorSized(size);
    if (filter_)
        filter_->OnNavigatorSized(size);
    emit NavigatorSized(size);
}

void ImageWindow::OnSetBaseImage()
{
    UpdateScrolls();
    emit SetBaseImage();
}

void ImageWindow::OnResizeGPU()
{
    // The flag stays set until the timer fires and holds every restart in between to at least 500
    // ms.
    if (HasImage()) {
        resizeSettling_ = true;
        restartTimer(500);
    }
}

// ---- the deferred update

void ImageWindow::restartTimer(int ms)
{
    // The viewports' size notifications follow a resize of the GPU widget at
    // once: they do not shorten the wait after a resize.
    if (resizeSettling_)
        ms = std::max(ms, 500);
    // Replacing the running timer merges a burst of changes into one update: with 100 ms waits,
    // changes at 0, 50 and 90 ms lead to one update at about 190 ms.
    if (deferredTimer_)
        killTimer(deferredTimer_);
    deferredTimer_ = startTimer(ms);
}

void ImageWindow::RestartDeferredUpdate(bool clickOperation) { restartTimer(clickOperation ? 100 : 30); }

void ImageWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != deferredTimer_) {
        QFrame::timerEvent(event);
        return;
    }
    // startTimer() repeats until killed. The id is cleared before the receivers run, so a change
    // they make can start a fresh wait.
    killTimer(deferredTimer_);
    deferredTimer_ = 0;
    resizeSettling_ = false;
    GPU::FastViewport* vp = GetActiveViewport();
    if (!vp) {
        // Forgetting the viewport makes the next one count as changed, even if its scale and
        // visible rectangle equal the remembered ones.
        lastViewport_ = nullptr;
        return;
    }
    const DPoint scale = vp->GetScale();
    const auto visible = vp->GetVisibleImageRect(nullptr, false);
    const double view[6] = {scale.x, scale.y, visible.left, visible.top, visible.right, visible.bottom};
    // A timer restart alone is no reason for an update: if the view has returned to the state last
    // reported, nobody is told. The comparison is exact, so the smallest shift counts.
    if (vp == lastViewport_ && std::equal(view, view + 6, lastView_))
        return;
    lastViewport_ = vp;
    std::copy(view, view + 6, lastView_);
    {
        // The box is set from the horizontal scale, 0.5 showing as 50. Blocking its signals keeps
        // this from looking like user input.
        const QSignalBlocker block(layout_->GetZoomBox());
        layout_->GetZoomBox()->setValue(100 * scale.x);
    }
    // Viewport 0 gives mask 1 and viewport 1 gives mask 2, the same bits that servesActive()
    // reads.
    const int mask = 1 << multi_->IndexOf(vp);
    if (temporaryActive_ && temporaryTool_ && (temporaryTool_->GetCursorMode() & mask))
        temporaryTool_->OnDefferedUpdate();
    if (tool_ && (tool_->GetCursorMode() & mask))
        tool_->OnDefferedUpdate();
    if (filter_)
        filter_->OnDefferedUpdate();
    emit DefferedUpdate();
}

// ---- scroll bars, in 1/100 screen pixel

void ImageWindow::UpdateScrolls()
{
    QScrollBar* h = layout_->GetHorizontalScrollBar();
    QScrollBar* v = layout_->GetVerticalScrollBar();
    // Without the blockers, setting a bar here would call UpdateViewportX() or UpdateViewportY()
    // and move the view again from a rounded value.
    const QSignalBlocker bh(h), bv(v);
    if (!HasImage()) {
        h->setRange(0, 0);
        v->setRange(0, 0);
        return;
    }
    guides_->Update(true, true, true, true);
    const ISize view = multi_->GetViewportSize();
    const DPoint image = multi_->GetScaledImageSize();
    const DPoint scale = multi_->GetScale();
    const DPoint origin = multi_->ImageToViewport(DPoint(0, 0));
    // A 1000 pixel wide image at scale 2 in an 800 pixel viewport gives 200000 - 80000 = 120000.
    // If the image is narrower than the viewport the maximum is negative, and Qt then leaves 0 as
    // the sole legal value.
    h->setRange(0, roundAway(100 * image.x) - 100 * view.width);
    v->setRange(0, roundAway(100 * image.y) - 100 * view.height);
    // The range has to be set first, since setValue() clamps to the range in force. An image whose
    // left edge lies 350 pixels left of the viewport gives 35000.
    h->setValue(roundAway(-100 * origin.x));
    v->setValue(roundAway(-100 * origin.y));
    h->setPageStep(100 * view.width);
    v->setPageStep(100 * view.height);
    // One arrow click moves by one image pixel. The floor of 1 keeps the arrows working at scales
    // so small that the step would round to 0.
    h->setSingleStep(std::max(1, roundAway(100 * scale.x)));
    v->setSingleStep(std::max(1, roundAway(100 * scale.y)));
}

void ImageWindow::UpdateViewportX()
{
    if (!multi_)
        return;
    const ISize view = multi_->GetViewportSize();
    const DPoint pivot = multi_->GetImagePivot();
    const double value = layout_->GetHorizontalScrollBar()->value();
    // The inverse of UpdateScrolls(): the pivot is the image point at the viewport's centre. With
    // value 35000, width 800 and scale 2 it is (400 + 350) / 2 = 375. The other axis keeps its
    // current pivot.
    multi_->SetImagePivot(DPoint((view.width * 0.5 + value / 100) / multi_->GetScale().x, pivot.y), true);
    // During a drag this restart is skipped; EndDragScrolls() sets the short wait on release.
    if (!scrollDrag_)
        restartTimer(100);
}

void ImageWindow::UpdateViewportY()
{
    if (!multi_)
        return;
    const ISize view = multi_->GetViewportSize();
    const DPoint pivot = multi_->GetImagePivot();
    const double value = layout_->GetVerticalScrollBar()->value();
    // Works as in UpdateViewportX(), with the height and the vertical scale; the horizontal pivot
    // is passed through unchanged.
    multi_->SetImagePivot(DPoint(pivot.x, (view.height * 0.5 + value / 100) / multi_->GetScale().y), true);
    if (!scrollDrag_)
        restartTimer(100);
}

void ImageWindow::BeginDragScrolls() { scrollDrag_ = true; }

void ImageWindow::EndDragScrolls()
{
    scrollDrag_ = false;
    restartTimer(30);
}

void ImageWindow::OnZoomBoxChanged()
{
    if (!multi_)
        return;
    const double zoom = layout_->GetZoomBox()->value() / 100;
    // editingFinished also comes when the box merely loses focus. The tolerance keeps a zoom of
    // 0.33333 from being replaced by the 0.3333 that a rounded display of 33.33 would give.
    if (std::abs(zoom - multi_->GetZoom()) >= 0.001) {
        multi_->SetImageZoom(zoom, true);
        restartTimer(30);
    }
}

// ---- split control

int ImageWindow::GetSplitMode() const { return multi_ ? multi_->GetSplitMode() : 0; }

int ImageWindow::GetSplitDirection() const { return multi_ ? multi_->GetSplitDirection() : 0; }

bool ImageWindow::IsSplitSwapped() const { return multi_ && multi_->IsSwapped(); }

int ImageWindow::GetSplitTabbedIndex() const { return layout_->GetShownTab(); }

void ImageWindow::SetSplitMode(int mode, int direction)
{
    if (!multi_ || mode < 0 || mode > 3 || (direction != 0 && direction != 1))
        return;
    // With the mode unchanged just the direction is applied, and its signal goes out even if the
    // direction is the same as before. A change of mode carries the direction along but announces
    // only the mode.
    if (mode == multi_->GetSplitMode()) {
        if (temporaryActive_)
            return;
        layout_->SetSplitDirection(direction);
        emit SplitDirectionChanged(direction);
        return;
    }
    // While a temporary tool runs, the split layout is frozen and the request is dropped, not
    // postponed.
    if (temporaryActive_)
        return;
    // The layout changes before the receivers are told, so they can query the new arrangement.
    layout_->SetSplitMode(mode, direction);
    if (tool_)
        tool_->OnSplitModeChanged(mode);
    if (filter_)
        filter_->OnSplitModeChanged(mode);
    emit SplitModeChanged(mode);
}

void ImageWindow::SetSplitSwapped(bool swapped)
{
    if (multi_)
        layout_->SetSwapped(swapped);
}

void ImageWindow::SetSplitTabbedIndex(int index, bool emitSignal)
{
    if (!multi_)
        return;
    // Outside the tabbed mode this just marks the button; no tab is switched and no signal is
    // sent.
    if (multi_->GetSplitMode() != 1) {
        layout_->SelectTabButton(index);
        return;
    }
    onTabClicked(index, emitSignal);
}

void ImageWindow::onTabButtonClicked(QAbstractButton* button) { onTabClicked(tabGroup_->id(button), true); }

void ImageWindow::onTabClicked(int index, bool emitSignal)
{
    if (!multi_ || index == layout_->GetShownTab()) {
        // A click has already checked the new button, so whenever the switch does not happen the
        // mark is put back on the tab really shown.
        layout_->SelectTabButton(layout_->GetShownTab());
        return;
    }
    if (temporaryActive_) {
        layout_->SelectTabButton(layout_->GetShownTab());
        return;
    }
    layout_->ShowTab(index);
    // Without emitSignal the tool and filter are not asked to update their cursors either, so a
    // silent caller must see to that itself.
    if (emitSignal) {
        if (tool_)
            tool_->UpdateCursorFor(index);
        if (filter_)
            filter_->UpdateCursorFor(index);
        emit SplitTabbedIndexChanged(index);
    }
}

void ImageWindow::OnMenuSplitDivider(QAction* action)
{
    // The action's data holds a percentage: 25 puts the divider ratio at 0.25. The choice is
    // ignored while no divider is shown.
    if (action && layout_->IsDividerShown())
        layout_->SetDividerRatio(action->data().toInt() / 100.0);
}

void ImageWindow::SetViewportTitle(int index, const QString& text) { layout_->SetViewportTitle(index, text); }

void ImageWindow::Retranslate()
{
    layout_->Retranslate();
    if (guides_)
        guides_->Retranslate();
}

// ---- progress widget

void ImageWindow::SetProgressWidget(QWidget* widget, int delayMs)
{
    // Setting the same widget again neither restarts the delay nor shows it early.
    if (widget == layout_->GetProgressWidget())
        return;
    layout_->SetProgressWidget(widget);
    // The wait starts only if the layout really took the widget. With this window as context, the
    // call is dropped if the window dies first.
    if (widget && layout_->GetProgressWidget() == widget)
        QTimer::singleShot(delayMs, this, &ImageWindow::ShowProgressWidget);
}

QWidget* ImageWindow::GetProgressWidget() const { return layout_->GetProgressWidget(); }

void ImageWindow::ShowProgressWidget() { layout_->ShowProgressWidget(); }

} // namespace Ilvex::DataView
