#pragma once

// The small overview of an image window: its own viewport shows the whole
// image, into which a workspace connects its composite. It draws nothing
// else here. GUI thread only.

#include <QFrame>

namespace Ilvex::GPU {
class FastViewport;
}

namespace Ilvex::DataView {

class ImageWindow;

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

private:
    GPU::FastViewport* viewport_ = nullptr; // child QObject
    ImageWindow* window_ = nullptr;
};

} // namespace Ilvex::DataView
