#pragma once

// The view's colour picker. The owner hands it a pixel plane to sample and
// makes it the window's tool; a left press, a drag and the release over the
// image report the colour under the pointer, averaged alpha-weighted over a
// 3 x 3 box, so that transparent pixels do not darken the result. With the
// live-colour switch on it also reports the single pixel under the pointer
// on every move, and an empty colour when the pointer leaves. Serves both
// viewports of a split view. GUI thread only.

#include "dataview/tools/AbstractTool.h"

#include "cmm/converters/ColorExchange.h"

#include <QCursor>
#include <QObject>

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::DataView {

class EyeDropperTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    EyeDropperTool();
    ~EyeDropperTool() override;

    // Null or a 0 x 0 plane clears the sample plane. The plane is not owned:
    // the owner keeps it alive and unchanged while it is set.
    void SetSamplePlane(const DataStorage::PixelPlane* plane);
    const DataStorage::PixelPlane* GetSamplePlane() const { return samplePlane_; }
    bool IsPressed() const { return pressed_; }

    // The colour of the box of sampleSize x sampleSize pixels about the image
    // point, in the plane's colour space and profile; false without a plane,
    // outside the image and where the box is (nearly) transparent. Emits
    // colorRequested before it reads.
    bool ReadColor(const IPoint& imagePoint, int boxSize, DataStorage::ColorExchange& out);

    void Attach(ImageWindow* window) override;
    void Detach() override;
    int GetCursorMode() const override { return 3; }
    void UpdateCursor(int state) override;
    void OnLeave(const IPoint& viewportPoint) override;
    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                         std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                        std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                     const TabletRecord* tablet) override;

    // Edge of the square box a pick averages over.
    int sampleSize = 3;
    // Report the pixel under the pointer on every move (currentColor).
    bool liveColor = false;

signals:
    void colorSelected(Ilvex::DataStorage::ColorExchange color, Ilvex::IPoint p);
    void colorRequested();
    void mousePress(Ilvex::DataStorage::ColorExchange color, Ilvex::IPoint p);
    void mouseRelease();
    void disconnected();
    void currentColor(Ilvex::DataStorage::ColorExchange color, Ilvex::IPoint p, bool mousePressed);

private:
    // The image size of the viewport under the pointer, (0, 0) without one.
    ISize imageSize() const;
    IPoint imagePoint(const IPoint& viewportPoint) const;
    void pickStart(const IPoint& point, int button, bool& handled);

    QCursor cursor_;
    const DataStorage::PixelPlane* samplePlane_ = nullptr;
    bool pressed_ = false;
};

} // namespace Ilvex::DataView
