#pragma once

// The widget that shows a workspace's image: it owns the OpenGL viewport the
// workspace connects its pyramids and overlays to, and the guides model. Its
// input goes to one tool and one filter object; it announces zoom, pan and
// size changes through its signals. GUI thread only.

#include "datastorage/base/Rect.h"
#include "gpu/FastViewport.h" // the metatypes of the viewport signals

#include <QColor>
#include <QFrame>
#include <QMetaType>

#include <memory>

namespace Ilvex::GPU {
class FastViewport;
}

namespace Ilvex::DataView {

class AbstractTool;
class AbstractFilter;
class GuidesModel;
class Navigator;

class ImageWindow : public QFrame {
    Q_OBJECT

public:
    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    // The master viewport; exists for the whole life of the window.
    GPU::FastViewport* GetViewport() const { return viewport_; }
    GuidesModel* GetGuidesModel() const { return guides_.get(); }

    // The objects that receive the window's input; not owned, may be null.
    // SetTool lets the active tool go and attaches the new one (taking it
    // from another window first); the tool remembers the window. SetFilter
    // lets the active tool and the old filter go and attaches the new
    // filter, which remembers the window. Setting the object that is
    // already attached changes nothing.
    void SetTool(AbstractTool* tool);
    AbstractTool* GetTool() const { return tool_; }
    void SetFilter(AbstractFilter* filter);
    AbstractFilter* GetFilter() const { return filter_; }
    // The navigator linked to this window; not owned, may be null. Only
    // stored: whoever links the two tells the navigator (a workspace does).
    void SetNavigator(Navigator* navigator) { navigator_ = navigator; }
    Navigator* GetNavigator() const { return navigator_; }

    // How the viewports share the window: mode 0 without viewports, 1
    // tabbed, 2 and 3 the two side-by-side layouts; direction 0 splits
    // vertically, 1 horizontally (0 in mode 0). The window starts tabbed.
    int GetSplitMode() const { return splitMode_; }
    int GetSplitDirection() const { return splitMode_ == 0 ? 0 : splitDirection_; }
    // Whether the two halves of a split view are exchanged.
    bool IsSplitSwapped() const { return splitSwapped_; }

public slots:
    // An unchanged mode applies only the direction and announces it with
    // SplitDirectionChanged; a new mode rebuilds the layout and announces
    // itself with SplitModeChanged. Modes outside 0 to 3 and directions
    // other than 0 and 1 are ignored.
    void SetSplitMode(int mode, int direction);
    // Setting the swap state it already has changes nothing.
    void SetSplitSwapped(bool swapped);
    // The background of the viewports; each repaints when its colour
    // changes. GetViewport()->GetBackgroundColor() reads it back.
    void SetBackgroundColor(const QColor& color);

signals:
    void ImageWindowZoomed(double imageZoom);
    void ImageWindowMoved(Ilvex::DPoint imagePivot);
    void ImageWindowSized(Ilvex::ISize viewportSize);
    void ImageWindowEffectSchemeChanged(int effect);
    void ImageWindowSetBaseImage();
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int direction);

private:
    friend class AbstractFilter;

    // Lets the filter go and leaves the tool alone (a filter being
    // destroyed).
    void releaseFilter();

    GPU::FastViewport* viewport_ = nullptr; // child QObject of the window
    std::unique_ptr<GuidesModel> guides_;
    AbstractTool* tool_ = nullptr;
    AbstractFilter* filter_ = nullptr;
    Navigator* navigator_ = nullptr;
    int splitMode_ = 1;
    int splitDirection_ = 0;
    bool splitSwapped_ = false;
};

} // namespace Ilvex::DataView

