#pragma once

// A pen for an owner that paints: it turns left-button strokes on the
// master viewport into image-space signals and draws the brush outline in
// place of the mouse pointer (the size circle at the current zoom, an
// optional inner hardness circle and a small crosshair). It paints nothing
// itself. Every opening key_pressed(true, ...) is followed by exactly one
// key_pressed(false, ...), also when the tool is detached mid-stroke.
// Shift+press continues from where the previous stroke (since attaching)
// ended. GUI thread only.

#include "dataview/tools/AbstractTool.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <memory>

namespace Ilvex::GPU {
class Decoration;
}

namespace Ilvex::DataView {

class PenTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    static constexpr int MaximumSize = 5000;
    // Outline shape ids.
    static constexpr int CrosshairShape = 1;
    static constexpr int HardnessShape = 2;
    static constexpr int SizeShape = 3;

    explicit PenTool(QObject* parent = nullptr);
    ~PenTool() override;

    // Brush diameter in image pixels: above 5000 gives 5000, below 2 gives 1.
    // Returns the stored size.
    int SetSize(int size);
    int GetSize() const { return size_; }
    // Sizes the outline shapes for size, hardness and zoom; the owner calls
    // it after changing hardnessShown or hardness.
    void UpdateOutline();
    bool IsPressed() const { return pressed_; }
    const GPU::Decoration& Outline() const { return *outline_; }

    void Attach(ImageWindow* window) override;
    void Detach() override;
    int GetCursorMode() const override { return 1; }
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

    // Show the inner circle of the hardness; hardness 0..1.
    bool hardnessShown = false;
    float hardness = 1.0f;
    // Moves of at most this many viewport pixels from the last reported
    // point are not reported, so a shaky hand does not make tiny segments.
    int moveThreshold = 5;

signals:
    // true with the image point where a stroke starts, false where it ends.
    void key_pressed(bool pressed, QPointF pt);
    // One stroke segment in image coordinates.
    void mouse_moved(QPointF from, QPointF to);

private:
    bool hasImage() const;
    DPoint imagePoint(const IPoint& viewportPoint) const;
    void moveOutline(const IPoint& viewportPoint);
    void strokeStart(const IPoint& point, int modifiers, int button, bool& handled);
    void disconnectOutline();

    IPoint lastPoint_{0, 0};
    DPoint currentPoint_{0, 0};
    DPoint lastStrokeEnd_{0, 0};
    bool hasLastStroke_ = false;
    bool pressed_ = false;
    std::unique_ptr<GPU::Decoration> outline_;
    // Guarded: the window may replace its master viewport while attached.
    QPointer<GPU::FastViewport> outlineViewport_;
    int size_ = 50;
};

} // namespace Ilvex::DataView
