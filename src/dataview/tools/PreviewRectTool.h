#pragma once

// A frame on an image window that the user drags over the image (or centres
// with a double click) to choose where an effect is previewed. When the area
// moved, the tool clears the preview shown inside the frame and announces
// the new area with effectRectChanged; the owner computes a preview and
// hands it back with SetPreview. Optionally the image outside the area is
// darkened, and a second frame marks the area on the navigator. The tool
// starts disabled, with an empty area, without darkening, free to leave the
// image, with the closed-hand drag cursor. GUI thread only.

#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/tools/AbstractTool.h"
#include "gpu/Decoration.h"

#include <QColor>
#include <QCursor>
#include <QObject>
#include <QRect>

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::DataView {

class PreviewRectTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    // secondViewport: serve the second viewport of a split view.
    explicit PreviewRectTool(bool secondViewport = false);
    ~PreviewRectTool() override;

    // ---- settings
    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled_; }
    // The area in image pixels (right and bottom exclusive); it also counts
    // as the area last announced.
    void SetRect(const IRect& rect);
    const IRect& GetRect() const { return rect_; }
    // Darken the image outside the area while a preview is shown; takes
    // effect at the next attachment.
    void SetDarken(bool on) { darken_ = on; }
    bool IsDarken() const { return darken_; }
    // Dragging holds the area inside the image.
    void SetKeepInside(bool on) { keepInside_ = on; }
    bool IsKeepInside() const { return keepInside_; }
    void SetDragCursor(const QCursor& cursor) { dragCursor_ = cursor; }

    // Shows a preview image inside the frame; an empty plane removes it.
    void SetPreview(const DataStorage::PixelPlane& preview);
    bool IsPreviewShown() const { return previewShown_; }

    int GetCursorMode() const override { return secondViewport_ ? 2 : 1; }
    void Attach(ImageWindow* window) override;
    void Detach() override;
    void AttachViewport(Navigator* navigator) override;
    void DetachViewport() override;
    void UpdateCursor(int state) override;
    void UpdateCursorFor(int viewportIndex) override;
    void OnImageZoomed(double imageZoom) override;
    void OnViewportMoved(DPoint imagePivot) override;
    void OnViewportSized(ISize viewportSize) override;
    void OnSplitModeChanged(int mode) override;
    void OnNavigatorSized(ISize viewportSize) override;
    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                        std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                         std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                     const TabletRecord* tablet) override;

    const GPU::Decoration& GetFrameMarker() const { return frameMarker_; }
    const GPU::Decoration& GetNavigatorMarker() const { return navigatorMarker_; }
    const DataStorage::DataPyramid& GetDarkMask() const { return darkMask_; }
    int GetDragState() const { return dragState_; }

signals:
    // The new area, from (left, top) to (right - 1, bottom - 1).
    void effectRectChanged(QRect area);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    GPU::FastViewport* toolViewport() const;
    // The handlers' common condition.
    bool ready() const;
    void PlaceFrame(GPU::FastViewport* viewport, GPU::Decoration& marker, DPoint zoom);
    void placeFrames();
    DPoint navigatorZoom() const;
    void DragTo(const IPoint& point);
    void setFrameSize();
    void announce();

    bool secondViewport_;
    bool enabled_ = false;
    bool previewShown_ = false;
    QCursor dragCursor_{Qt::ClosedHandCursor};
    GPU::Decoration frameMarker_;
    GPU::Decoration navigatorMarker_;
    bool pressed_ = false;
    int dragState_ = 0;
    IPoint pressPoint_{0, 0};
    IPoint pressImagePoint_{0, 0};
    IRect pressRect_;
    IRect rect_;
    IRect emittedRect_;
    QColor savedOverlayColor_;
    DataStorage::DataPyramid darkMask_;
    bool darken_ = false;
    bool keepInside_ = false;
    bool darkConnected_ = false;
    GPU::FastViewport* frameViewport_ = nullptr;
    GPU::FastViewport* navigatorViewport_ = nullptr;
};

} // namespace Ilvex::DataView
