#pragma once

// A fixed rectangle of the image (the preview rectangle of the image
// window's preview tool) drawn as an overlay on the window's active
// viewport while a panel's eyedropper has replaced the preview tool. The
// overlay follows the view: after every zoom, scroll or resize the box is
// drawn where the image shows it.
//
// The frame makes its own decoration on the first Show: one 1 px outline in
// the plain line style, in the style's highlight decoration colour. Shown
// means the decoration exists and is visible. GUI thread only.

#include "datastorage/base/Rect.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace Ilvex::GPU {
class Decoration;
class FastViewport;
} // namespace Ilvex::GPU

namespace Ilvex::DataView {
class ImageWindow;
}

namespace Ilvex::Document {

class cFixedBoxFrame : public QObject {
    Q_OBJECT

public:
    cFixedBoxFrame();
    ~cFixedBoxFrame() override;

    bool IsShown() const;
    // Shows the box (image coordinates) on the window's active viewport;
    // nothing when window is null or the frame is already shown (also when
    // given another box).
    void Show(DataView::ImageWindow* window, const IRect& box);
    // Hides the overlay and stops following the view; the window stays
    // remembered. Nothing when never shown or already hidden.
    void Hide();

    // Null before the first Show.
    const GPU::Decoration* GetDecoration() const { return decoration_.get(); }
    DataView::ImageWindow* GetWindow() const;
    const IRect& GetBox() const { return box_; }

private slots:
    void updateViewportDecoration();

private:
    void createDecoration();
    void disconnectViewport();

    // Not owned; both forget an object destroyed meanwhile. The viewport is
    // the one the decoration was connected to, which Hide disconnects even
    // when another viewport of the window became active since.
    QPointer<DataView::ImageWindow> window_;
    QPointer<GPU::FastViewport> viewport_;
    std::unique_ptr<GPU::Decoration> decoration_;
    IRect box_;
};

} // namespace Ilvex::Document
