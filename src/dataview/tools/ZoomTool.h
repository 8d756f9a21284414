#pragma once

// The zoom tool. A click steps the zoom in (Alt held: out) about the clicked
// point; a button held for half a second zooms continuously about the press
// point; in zoom-in mode a drag of 20 pixels or more draws a rubber band,
// and its release fits the view to the band (clipped to the image). While
// Ctrl is held it pans instead. The mode is chosen while the button is up:
// during a press Ctrl and Alt change nothing (no pan starts during a band
// drag or a zoom press), and the release takes its own modifiers, so that a
// mode whose key is gone by then ends with it. Serves both viewports of a
// split view. GUI thread only.

#include "dataview/tools/AbstractTool.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace Ilvex::GPU {
class Decoration;
}

namespace Ilvex::DataView {

class ZoomTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    explicit ZoomTool(QObject* parent = nullptr);
    ~ZoomTool() override;

    void Attach(ImageWindow* window) override;
    void Detach() override;
    int GetCursorMode() const override { return 3; }
    void UpdateCursor(int state) override;
    void OnImageZoomed(double imageZoom) override;
    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                         std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                        std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                     const TabletRecord* tablet) override;
    void OnWheel(const IPoint& point, int buttons, int modifiers, int delta, int orientation, bool& handled,
                 std::int64_t timeMs) override;
    void OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;
    void OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;

    bool IsPressed() const { return pressed_; }
    bool IsPanning() const { return panning_; }
    bool IsZoomOutHeld() const { return zoomOutHeld_; }
    bool IsPanHeld() const { return panHeld_; }
    bool IsZoomingContinuously() const { return zoomTimer_.isActive(); }
    // The rubber band, in viewport pixels of BandViewport().
    GPU::Decoration& Band() const { return *band_; }
    GPU::FastViewport* BandViewport() const;

private:
    void startContinuousZoom();
    void continuousZoomTick();
    void zoomStep(const IPoint& point, bool in);
    void disconnectBand();
    bool bandShown() const;

    bool pressed_ = false;
    bool zoomOutHeld_ = false;
    bool panHeld_ = false;
    bool panning_ = false;
    IPoint lastPoint_{0, 0};
    int pressVisibleRect_[4] = {0, 0, 0, 0};
    DPoint pressPoint_{0, 0};
    double pressZoom_ = 1.0;
    DPoint pressPivot_{0, 0};
    DPoint pressImagePoint_{0, 0};
    std::unique_ptr<GPU::Decoration> band_;
    // Guarded: a split view may replace the viewport under the band.
    QPointer<GPU::FastViewport> bandViewport_;
    QTimer zoomTimer_;
    QTimer holdTimer_; // the half-second wait, restarted by every press
    QCursor cursors_[5];
};

} // namespace Ilvex::DataView
