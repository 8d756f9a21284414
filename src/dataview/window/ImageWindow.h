#pragma once

// The widget that shows a document image and turns the user's input into
// calls on one tool. It owns the multi viewport (one or two viewports and
// the divider, drawn into one GPU widget), its layout with the scroll bars,
// zoom box and tab buttons, and the guides model. As the application's event
// filter it hands every mouse, wheel, key and tablet event of its GPU widget,
// in viewport pixels, to exactly one receiver: the temporary tool while one
// runs (the built-in hand tool while the space bar is held), else the active
// tool; keys the tool leaves go to the filter. View changes reach the tool
// and the filter at once, and once the view has settled the window emits
// DefferedUpdate (30 ms after programmatic changes, 100 ms after interactive
// ones, 500 ms after a resize). GUI thread only.

#include "datastorage/base/Rect.h"
#include "dataview/tools/MoveTool.h"
#include "dataview/tools/TabletRecord.h"
#include "dataview/window/Navigator.h"
#include "gpu/FastViewport.h" // the metatypes of the view signals

#include <QColor>
#include <QFrame>
#include <QMetaType>
#include <QPointer>

#include <cstdint>
#include <memory>

class QAction;
class QButtonGroup;
class QAbstractButton;

namespace Ilvex::GPU {
class GPUWidget;
}

namespace Ilvex::DataView {

class AbstractTool;
class AbstractFilter;
class GuidesModel;
class ImageWindowLayout;
class MultiViewport;
class Navigator;

class ImageWindow : public QFrame {
    Q_OBJECT

public:
    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    // ---- receivers of the input; not owned, may be null
    // Ends a running temporary tool; the old tool is detached, the new one
    // attached (taken from another window first). The filter stays.
    void SetTool(AbstractTool* tool);
    AbstractTool* GetTool() const { return tool_; }
    // Ends a running temporary tool, lets the tool go and attaches the new
    // filter.
    void SetFilter(AbstractFilter* filter);
    AbstractFilter* GetFilter() const { return filter_; }
    // With a tool and none running, starts it as temporary tool; with null
    // ends the running one.
    void BeginTemporaryTool(AbstractTool* tool);
    bool IsTemporaryToolActive() const { return temporaryActive_; }
    AbstractTool* GetTemporaryTool() const { return temporaryActive_ ? temporaryTool_ : nullptr; }
    // The active tool while not suspended by a temporary tool, or the
    // running temporary tool.
    bool IsToolActive(const AbstractTool* tool) const;
    MoveTool& GetMoveTool() { return moveTool_; }

    void SetNavigator(Navigator* navigator);
    Navigator* GetNavigator() const { return navigator_; }

    // ---- the view
    GPU::FastViewport* GetViewport() const;
    GPU::FastViewport* GetSlaveViewport() const;
    GPU::FastViewport* GetViewportAt(int index) const;
    GPU::FastViewport* GetActiveViewport() const;
    int GetActiveViewportIndex() const;
    GPU::FastViewport* GetShownViewport() const;
    GPU::GPUWidget* GetGPUWidget() const { return gpu_; }
    MultiViewport* GetMultiViewport() const { return multi_.get(); }
    ImageWindowLayout* GetWindowLayout() const { return layout_; }
    GuidesModel* GetGuidesModel() const { return guides_.get(); }
    GuidesModel* GetGuides() const { return guides_.get(); }

    bool HasImage() const;
    ISize GetImageSize() const;
    IRect GetImageRect() const;
    bool IsImageLargerThanViewport() const;
    bool IsZoomedImageLargerThanViewport() const;
    double GetZoom() const;
    DPoint GetScale() const;
    DPoint GetImagePivot() const;
    DPoint ViewportToImage(const DPoint& v) const;
    DPoint ImageToViewport(const DPoint& p) const;
    IRect ImageRectToViewport(const IRect& r) const;
    IRect ViewportRectToImage(const IRect& r) const;
    Detail::RectT<double> GetVisibleImageRect(bool clip) const;

    // ---- split views: mode 0 single, 1 tabbed, 2 one picture cut by a
    // divider, 3 two whole views; direction 0 vertical divider, 1 horizontal.
    int GetSplitMode() const;
    int GetSplitDirection() const;
    bool IsSplitSwapped() const;
    int GetSplitTabbedIndex() const;
    void SetViewportTitle(int index, const QString& text);
    // In tabbed mode an unhandled left press shows the other tab until the
    // release.
    void SetPressSwitchesTab(bool on) { pressSwitchesTab_ = on; }

    void SetProgressWidget(QWidget* widget, int delayMs);
    QWidget* GetProgressWidget() const;

    // 100 ms for a click operation, else 30 ms.
    void RestartDeferredUpdate(bool clickOperation);
    // The deferred timer's id, 0 when none runs.
    int GetDeferredTimerId() const { return deferredTimer_; }

public slots:
    void SetSplitMode(int mode, int direction);
    void SetSplitSwapped(bool swapped);
    void SetSplitTabbedIndex(int index, bool emitSignal = true);
    void SetBackgroundColor(const QColor& color);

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

signals:
    void DefferedUpdate();
    void InternalAssistantChanged();
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int direction);
    void SplitTabbedIndexChanged(int tabIndex);
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(Ilvex::DPoint imagePivot);
    void ViewportSized(Ilvex::ISize viewportSize);
    void NavigatorSized(Ilvex::ISize viewportSize);
    void EffectSchemeChanged(int effect);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void Retranslate();
    void UpdateViewportX();
    void UpdateViewportY();
    void UpdateScrolls();
    void BeginDragScrolls();
    void EndDragScrolls();
    void NavigatorDestoryed(QObject* pObject);
    void ShowProgressWidget();
    void onTabClicked(int index, bool emitSignal = true);
    void onTabButtonClicked(QAbstractButton* button);
    void OnResizeGPU();
    void OnSetBaseImage();
    void OnImageZoomed(double imageZoom);
    void OnViewportMoved(const Ilvex::DPoint& imagePivot);
    void OnViewportSized(const Ilvex::ISize& viewportSize);
    void OnNavigatorSized(const Ilvex::ISize& viewportSize);
    void OnMenuSplitDivider(QAction* action);
    void OnZoomBoxChanged();

private:
    friend class AbstractTool;
    friend class AbstractFilter;

    struct TabletTracker;

    // A tool or filter being destroyed.
    void ToolDestroyed(AbstractTool* tool);
    void FilterDestroyed(AbstractFilter* filter);
    void detachTool();
    void detachFilter();
    void restartTimer(int ms);
    // The modifiers are those held when the space bar (or a ruler drag)
    // starts and ends the tool.
    void endTemporaryTool(bool bySpace, int modifiers);
    void startTemporaryTool(AbstractTool* tool, int modifiers);
    AbstractTool* receiver() const { return temporaryActive_ ? temporaryTool_ : tool_; }
    bool servesActive(const AbstractTool* tool) const;
    bool inputEnabled() const;
    void setHover(GPU::FastViewport* viewport, const QPoint& global);
    void switchPressTab();
    bool dispatchGPU(QEvent* event, std::int64_t timeMs);
    void filterOtherWidget(QObject* watched, QEvent* event);
    int correctButtons(int buttons) const;
    int correctModifiers(int modifiers) const;
    const TabletRecord* tabletFor(QEvent* event);

    std::unique_ptr<MultiViewport> multi_;
    ImageWindowLayout* layout_ = nullptr;
    Navigator* navigator_ = nullptr; // cleared when it is destroyed
    AbstractTool* tool_ = nullptr;
    AbstractFilter* filter_ = nullptr;
    int openPopups_ = 0;
    GPU::FastViewport* hover_ = nullptr;
    int suspendCount_ = 1;
    bool temporaryActive_ = false;
    AbstractTool* temporaryTool_ = nullptr;
    MoveTool moveTool_;
    // Held at the start and released during the temporary tool (buttons,
    // modifiers), pressed during it (buttons, modifiers).
    int releasedButtons_ = 0;
    int releasedModifiers_ = 0;
    int pressedButtons_ = 0;
    int pressedModifiers_ = 0;
    int startButtons_ = 0;
    int startModifiers_ = 0;
    IPoint startPosition_{0, 0};
    QPoint startGlobal_;
    int enterBalance_ = 0;
    std::unique_ptr<GuidesModel> guides_;
    std::unique_ptr<TabletTracker> tablet_;
    TabletRecord defaultTablet_;
    TabletRecord tabletScratch_;
    int deferredTimer_ = 0;
    bool scrollDrag_ = false;
    bool resizeSettling_ = false;
    const GPU::FastViewport* lastViewport_ = nullptr;
    double lastView_[6] = {0, 0, 0, 0, 0, 0};
    bool pressSwitchesTab_ = false;
    int tabSwitchState_ = 0;
    GPU::GPUWidget* gpu_ = nullptr;
    QButtonGroup* tabGroup_ = nullptr;
    QPointer<QWidget> cursorWidget_;
    int placingProgress_ = 0;
};

} // namespace Ilvex::DataView
