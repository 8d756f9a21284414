#pragma once

// The small overview of an image window: its own viewport shows the whole
// image (the owner, a workspace, connects the composite), a frame marks the
// part the window shows and the rest is dimmed; a click outside the frame
// centres the window's view there, a drag of the frame moves it. A zoom box
// (typed percentages, presets, "Fit image"), a slider along the zoom presets
// and two step buttons change the window's zoom. It follows the window's
// multi viewport, linked with SetSource (the window's SetNavigator does
// it). GUI thread only.

#include "datastorage/base/Rect.h"

#include <QColor>
#include <QFrame>
#include <QPointer>

#include <memory>

class QComboBox;
class QLabel;
class QToolButton;
class IlvexSlider;

namespace Ilvex::GPU {
class Decoration;
class FastViewport;
class GPUWidget;
} // namespace Ilvex::GPU

namespace Ilvex::DataView {

class ImageWindow;
class MultiViewport;

class Navigator : public QFrame {
    Q_OBJECT

public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // Exists for the whole life of the navigator.
    GPU::FastViewport* GetViewport() const { return viewport_; }

    // The window whose view this navigator follows; not owned, may be null.
    ImageWindow* GetImageWindow() const { return window_; }
    void SetImageWindow(ImageWindow* window) { window_ = window; }

    // The viewports the navigator follows and steers; not owned, may be null.
    void SetSource(MultiViewport* source);
    MultiViewport* GetSource() const;

    void SetCaptionVisible(bool visible);

    // ---- what tests and the demo read
    GPU::GPUWidget* GetGPUWidget() const { return gpu_; }
    GPU::Decoration& GetFrame() const { return *frame_; }
    GPU::Decoration& GetDim() const { return *dim_; }
    QComboBox* GetZoomBox() const { return zoomBox_; }
    IlvexSlider* GetSlider() const { return slider_; }
    QToolButton* GetZoomOutButton() const { return zoomOut_; }
    QToolButton* GetZoomInButton() const { return zoomIn_; }
    DPoint GetScaleRatio() const { return scaleRatio_; }
    bool IsFitted() const { return fitted_; }
    bool IsDragging() const { return dragging_; }
    const QString& GetFitText() const { return fitText_; }
    // The dim's colour; an alpha outside 10 to 240 draws no dimming.
    QColor GetDimColor() const { return dimColor_; }
    void SetDimColor(const QColor& color);

public slots:
    void Retranslate();
    void OnResizeGPU(int width, int height);
    void OnDestroyedGPU();
    void OnSetBaseImage();
    void OnSyncVRect();
    void OnFitImage();
    void OnSyncImageZoomed(double zoom);
    void OnDefferedEndDrag();
    void OnSyncViewportEffectSchemeChanged(int scheme);
    void OnZoomEdit();
    void OnZoomSlider(int value);
    void OnZoomButtonOut();
    void OnZoomButtonIn();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool sourceHasImage() const;
    void updateScaleRatio();
    void updateVisibleRect();
    void hideDecorations();
    void setControlsEnabled(bool enabled);
    void copyScheme(int scheme);
    // The navigator viewport's point under a widget position, in source
    // image pixels.
    DPoint sourcePoint(const QPointF& position) const;
    void setListWidth();
    // Fits the zoom field to its widest text in its current font.
    void setZoomBoxWidth();

    GPU::GPUWidget* gpu_ = nullptr;
    GPU::FastViewport* viewport_ = nullptr;
    QPointer<MultiViewport> source_;
    std::unique_ptr<GPU::Decoration> frame_;
    std::unique_ptr<GPU::Decoration> dim_;
    DPoint scaleRatio_{1, 1};
    bool fitted_ = false;
    bool dragging_ = false;
    DPoint dragOffset_{0, 0};
    QColor dragFrameColor_{0, 255, 0, 255};
    QColor dimColor_{128, 128, 128, 90};
    QString fitText_;
    QLabel* caption_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    IlvexSlider* slider_ = nullptr;
    QToolButton* zoomOut_ = nullptr;
    QToolButton* zoomIn_ = nullptr;
    ImageWindow* window_ = nullptr;
};

} // namespace Ilvex::DataView
