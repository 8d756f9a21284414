#pragma once

// The viewports of one image window: the master (0), the second viewport of
// a split view (1) and the thin divider between them, all drawing into the
// window's one GPU widget. Every view operation of the window (fits, zoom,
// pan, mapping) goes through here: it is applied to the current viewport and
// mirrored to the other one, so that both show the same part of the picture
// even when their images differ in size, and the viewports' signals are
// re-emitted once. In split mode 2 the two viewports show one continuous
// picture cut by the divider; its centre is the combined pivot. The window
// layout places the viewports. GUI thread only.

#include "datastorage/base/Rect.h"

#include <QObject>
#include <QPoint>

#include <memory>

namespace Ilvex::GPU {
class Decoration;
class FastViewport;
class GPUWidget;
} // namespace Ilvex::GPU

namespace Ilvex::DataView {

class MultiViewport : public QObject {
    Q_OBJECT

public:
    MultiViewport();
    ~MultiViewport() override;

    void SetGPUWidget(GPU::GPUWidget* widget);
    GPU::GPUWidget* GetGPUWidget() const { return widget_; }
    // Takes ownership; the replaced viewport is deleted later.
    void SetViewport(int index, GPU::FastViewport* viewport);
    GPU::FastViewport* GetViewportAt(int index) const { return index == 0 || index == 1 ? viewports_[index] : nullptr; }
    int IndexOf(const GPU::FastViewport* viewport) const;
    GPU::FastViewport* GetDividerViewport() const { return divider_; }
    GPU::Decoration& GetDividerLine() { return *dividerLine_; }

    // The viewport under the pointer: 0, 1, or 2 for none.
    GPU::FastViewport* GetActiveViewport() const { return GetViewportAt(activeIndex_); }
    int GetActiveIndex() const { return activeIndex_; }
    void SetActiveIndex(int index) { activeIndex_ = index; }
    // The one whose zoom, pivot and image the view reports: in tabbed mode
    // the active one, else the master.
    int GetCurrentIndex() const { return splitMode_ == 1 ? activeIndex_ : 0; }
    GPU::FastViewport* GetCurrentViewport() const { return GetViewportAt(GetCurrentIndex()); }
    // The viewport (or, when asked for, the divider) whose rectangle holds
    // the global point on the GPU widget; null elsewhere.
    GPU::FastViewport* ViewportAt(const QPoint& global, bool includeDivider) const;

    // 0 single, 1 tabbed, 2 one picture cut by a divider, 3 two whole views.
    // Direction 0 puts a vertical divider between side-by-side viewports, 1
    // a horizontal one. The layout performs the changes.
    int GetSplitMode() const { return splitMode_; }
    void SetSplitMode(int mode) { splitMode_ = mode; }
    int GetSplitDirection() const { return splitDirection_; }
    void SetSplitDirection(int direction) { splitDirection_ = direction; }
    bool IsSwapped() const { return swapped_; }
    void SetSwapped(bool swapped) { swapped_ = swapped; }
    // Share of viewport 0 along the split axis in mode 2, per direction.
    double GetDividerRatio() const { return dividerRatio_[splitDirection_ ? 1 : 0]; }
    void SetDividerRatio(double ratio) { dividerRatio_[splitDirection_ ? 1 : 0] = ratio; }
    DPoint GetCombinedPivot() const { return combinedPivot_; }

    bool HasImage() const;
    ISize GetImageSize() const;
    IRect GetImageRect() const;
    DPoint GetScaledImageSize() const;
    DPoint GetScale() const;
    double GetZoom() const;
    DPoint GetImagePivot() const;
    ISize GetViewportSize() const;

    // In mode 2 the view pixels are those of the combined view unless own is
    // set and the current viewport is the active one.
    DPoint ImageToViewport(const DPoint& p, bool own = false) const;
    DPoint ViewportToImage(const DPoint& v, bool own = false) const;
    Detail::RectT<double> ImageRectToViewport(const Detail::RectT<double>& r, bool own = false) const;
    Detail::RectT<double> ViewportRectToImage(const Detail::RectT<double>& r, bool own = false) const;
    Detail::RectT<double> GetVisibleImageRect(bool clip) const;

    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate() { --updateDepth_; }
    int GetUpdateDepth() const { return updateDepth_; }
    void SetMouseTracking(bool on);

    // Mirrors viewport from's view to viewport to (2: every other one),
    // as requested transform or applied at once.
    void SyncViews(int from, int to, bool requested);

    // ---- what the layout uses
    // A viewport's rectangle in combined-view pixels in mode 2.
    IRect ViewportRectInCombined(int index, const ISize& ownSize, const ISize& combinedSize) const;
    // Requests the view of viewport index for its new rectangle in the
    // combined view from the combined pivot.
    void ApplyCombinedPivot(int index, const ISize& combinedSize, const IRect& rectInCombined);
    // Mode 2 starts: viewport index's view becomes the combined pivot.
    void TakeCombinedPivot(int index);
    // Mode 2 ends: both viewports show the combined pivot on their own.
    void LeaveCombined();
    // Applies the pending requested transforms of the viewports that show
    // an image.
    void ApplyRequested();
    void EmitSetBaseImage() { emit SetBaseImage(); }
    void EmitViewportMoved() { emit ViewportMoved(GetImagePivot()); }

signals:
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(const Ilvex::DPoint& imagePivot);
    void ViewportSized(const Ilvex::ISize& viewportSize);
    void EffectSchemeChanged(int effect);

public slots:
    void Reset();
    void FitRect2Viewport(Ilvex::IRect imageRect, bool testZoomRange = true);
    void Fit2Viewport(bool testZoomRange = false);
    void FitWidth2Viewport(bool testZoomRange = false);
    void FitHeight2Viewport(bool testZoomRange = false);
    void FitFilled2Viewport(bool testZoomRange = false);
    void SetImagePivot(Ilvex::DPoint imagePivot, bool testPivotChange = true);
    void SetImageZoom(double imageZoom, bool testZoomRange = true);
    void SetImagePivotZoom(Ilvex::DPoint imagePivot, double imageZoom, bool testZoomRange = true);
    void SetImageScale(Ilvex::DPoint imageScale, bool testZoomRange = true);
    void SetImagePivotScale(Ilvex::DPoint imagePivot, Ilvex::DPoint imageScale, bool testZoomRange = true);
    // Restarts the deferred update of the image window the GPU widget sits in.
    void EmitDefferedUpdate(bool clickOperation);
    void Repaint(int deferMS = 0);
    void OnResizeGPU(int, int) {}
    void OnDestroyedGPU();

protected slots:
    void OnSetBaseImage();
    void OnImageZoomed(double imageZoom);
    void OnViewportMoved(const Ilvex::DPoint& imagePivot);
    void OnViewportSized(const Ilvex::ISize& viewportSize);
    void OnEffectSchemeChanged(int effect);

private:
    // A zoom, move or size signal of a viewport (flag 2, 4, 8).
    void viewportChanged(int flag);
    // The own pivot of viewport index for the combined pivot in mode 2, in
    // viewport 0's image pixels.
    DPoint ownPivotFromCombined(int index, const DPoint& combined, double zoom) const;
    DPoint clampCombined(const DPoint& pivot, double zoom) const;
    // Viewport 0's offset along the split axis in mode 2 (combined = own -
    // offset).
    DPoint combinedOffset(int index) const;
    ISize combinedSize() const;
    // Image-size ratio of viewport from to viewport to, per axis (1 without
    // images).
    DPoint sizeRatio(int from, int to) const;
    int indexOfSender() const;
    double limitZoom(double zoom, bool test) const;

    int splitMode_ = 0;
    int splitDirection_ = 0;
    bool swapped_ = false;
    int activeIndex_ = 0;
    int syncSource_ = 2;
    int updateDepth_ = 0;
    double dividerRatio_[2] = {0.5, 0.5};
    DPoint combinedPivot_{0, 0};
    int pendingChanges_ = 0;
    int pendingSource_ = 2;
    GPU::GPUWidget* widget_ = nullptr;
    GPU::FastViewport* viewports_[2] = {nullptr, nullptr};
    GPU::FastViewport* divider_ = nullptr;
    std::unique_ptr<GPU::Decoration> dividerLine_;
};

} // namespace Ilvex::DataView
