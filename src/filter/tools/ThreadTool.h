#pragma once

// The base of the painting tools (the pencils and the stroke eraser, the
// brushes, the quick-selection brush). The GUI thread turns pointer and key
// input into stroke nodes and queues them; the tool's own work thread paints
// them through the subclass's DrawOne, DrawPair and Apply and reports each
// stage of a stroke back through SignalFromWorkThread, where the subclass
// opens, publishes, commits or rolls back the stroke's transaction. Also
// owns size and hardness, the brush outline that follows the pointer, the
// parameter panel and a context popup repeating the panel at the pointer.
//
// Threads: input handlers, the parameter slots, the outline, the panels and
// SignalFromWorkThread run on the GUI thread; HasWork, DoWork, DrawOne,
// DrawPair and Apply on the work thread. SignalFromWorkThread runs while the
// work thread is blocked in the signal. The parameters the work thread reads
// are atomics: a change takes effect at the next node painted. Lock order:
// the work thread's mutex, then the node queue's.
//
// A concrete subclass calls StopWork() first thing in its destructor: the
// work thread calls into the subclass, which is gone once the base
// destructor runs.

#include "filter/tools/MyAbstractTool.h"

#include "document/jobs/WorkJob.h"
#include "gpu/Decoration.h"

#include <QMutex>
#include <QPointer>

#include <atomic>
#include <functional>
#include <vector>

class QPushButton;
class QVBoxLayout;

class IlvexParam;
class PowerParam;

namespace Ilvex {

namespace Document {
class WorkSpace;
} // namespace Document

namespace GUI {
class ContextUiEvent;
} // namespace GUI

class ThreadTool : public MyAbstractTool, public Document::WorkJobContext {
    Q_OBJECT

public:
    enum NodeKind : int { NodeStart = 1, NodeMove = 2, NodeFinish = 3 };
    // The codes passed to SignalFromWorkThread with a pointer to a node.
    enum WorkSignal : int { BeginStroke = -1, EndStroke = -2, CancelStroke = -3, UpdateStroke = -4 };

    // One step of a stroke, in image coordinates.
    struct sStrokeNode {
        int toolType = 0; // the mode at the time of the event
        int kind = 0;     // NodeKind
        double x = 0;
        double y = 0;
        int modifiers = 0; // Qt keyboard modifier bits
    };

    ~ThreadTool() override;

    // "maxSize" and "penSize", and "brushHard" while hardness is shown.
    void getToolParameters(ToolParameters& params) override;
    void setToolParameters(const ToolParameters& params) override;
    QWidget* CreateParamsUI() override;

    // Size and hardness in one step (one outline update).
    virtual void SetPenParams(int size, int hard);
    // Whether the tool uses hardness: the hardness rows, the outline's inner
    // circle and the "brushHard" parameter.
    void SetHardnessVisible(bool visible);
    bool IsHardnessVisible() const { return hardnessShown_; }

    int MaxSize() const { return maxSize_; }
    int PenSize() const { return penSize_.load(std::memory_order_relaxed); }
    int PenHard() const { return brushHard_.load(std::memory_order_relaxed); }
    bool IsDrawing() const { return drawing_; }
    bool IsStrokeOpen() const { return strokeOpen; }
    GPU::Decoration& Outline() { return outline_; }
    // Built on first use; null until then.
    QWidget* Panel() const { return panel_; }
    QWidget* Popup() const { return popup_; }

    void Attach(DataView::ImageWindow* window) override;
    void Detach() override;
    void UpdateCursor(int state) override;
    void OnImageZoomed(double imageZoom) override;
    void OnEnter(const IPoint& viewportPoint) override;
    void OnLeave(const IPoint& viewportPoint) override;
    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const DataView::TabletRecord* tablet) override;
    void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                        std::int64_t timeMs, const DataView::TabletRecord* tablet) override;
    void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                     const DataView::TabletRecord* tablet) override;
    void OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;
    void OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;

    // Where the popup's top-left corner goes for a pointer at p on a screen
    // whose available area is screen: at p - (2, 2), pushed back inside the
    // right and bottom edges.
    static QPoint PopupPosition(const QPoint& p, const QSize& size, const QRect& screen);

public slots:
    // The upper size limit, stored as given; the size rows get 1..max.
    virtual void setMaxSize(int max);
    // At most maxSize, at least 1.
    virtual void setPenSize(int size);
    // Clamped to 0..100.
    virtual void setPenHard(int hard);
    // On the GUI thread while the work thread waits: opens, publishes and
    // closes the stroke's transaction and keeps strokeOpen.
    virtual void SignalFromWorkThread(int code, const void* node) = 0;
    virtual void ExecContextUI();
    // false (Escape) restores the values the popup showed when it opened.
    virtual void AcceptContextUI(bool accepted);
    virtual void Retranslate();
    // Size 10, hardness 50, then DefaultsClicked().
    virtual void setDefaults();

signals:
    // After every left press that starts or continues a stroke.
    void drawed();
    void DefaultsClicked();

protected:
    ThreadTool(bool secondView, QObject* parent);

    // Stops the work thread (waiting, with events processed, until it ends).
    // Concrete subclasses call it first in their destructors.
    void StopWork();

    virtual void InitOutline();
    virtual void UpdateOutline();
    // Work thread: the stamp of a start node; the stroke from previous to
    // current; what was painted so far becomes the tool's result.
    virtual void DrawOne(const sStrokeNode& node) = 0;
    virtual void DrawPair(const sStrokeNode& previous, const sStrokeNode& current) = 0;
    virtual void Apply(int toolType) { (void)toolType; }
    // The popup, built on first use as a child of the image window; null
    // without one. Every call prepares a new showing.
    virtual QWidget* CreateContextUI();

    void OnLockedCall(void* arg) override;
    bool HasWork() override;
    void DoWork() override;

    // The ends of a stroke's transaction, from SignalFromWorkThread: a stroke
    // that changed something is committed (after beforeCommit), one that
    // changed nothing rolled back, a cancelled one rolled back; nothing
    // happens to the history without an open transaction. strokeOpen is
    // cleared.
    void CloseStroke(Document::WorkSpace& ws, bool changed, const std::function<void()>& beforeCommit = {});
    void CancelStrokeTransaction(Document::WorkSpace& ws);

    // A stroke transaction is open; written only by SignalFromWorkThread.
    bool strokeOpen = false;

    // The panel's and the popup's layouts, for subclasses adding rows.
    QVBoxLayout* PanelLayout() const;
    QVBoxLayout* PopupLayout() const;

private:
    struct Rows {
        PowerParam* size = nullptr;
        IlvexParam* hard = nullptr;
        QPushButton* defaults = nullptr;
    };

    void buildRows(QWidget* owner, Rows& rows);
    void placeHardnessRow(QWidget* owner, Rows& rows);
    void applySizeRange(PowerParam* row) const;
    void showSize();
    void showHard();
    void queueNode(int kind, double x, double y, int modifiers);
    // The tool's viewport while it shows an image (input is ignored
    // otherwise), with the image's size.
    GPU::FastViewport* inputViewport(ISize& imageSize) const;
    // The pointer's image point (truncated) lies inside an image of that size.
    static bool insideImage(const DPoint& image, const ISize& size);
    void moveOutlineTo(const IPoint& viewportPoint);
    void disconnectOutline();
    DPoint lockToAxis(const DPoint& p) const;

    QPointer<QWidget> popup_;
    QPointer<QWidget> panel_;
    QPointer<GUI::ContextUiEvent> acceptFilter_;
    Rows popupRows_;
    Rows panelRows_;
    GPU::Decoration outline_;
    GPU::FastViewport* outlineViewport_ = nullptr;
    IPoint lastWidgetPoint_{0, 0};
    DPoint lastImagePoint_{0, 0};
    DPoint strokeStart_{0, 0};
    bool hasLastPoint_ = false;
    bool drawing_ = false;
    int axis_ = 0;
    std::vector<sStrokeNode> pending_;
    std::vector<sStrokeNode> processing_;
    QMutex queueMutex_;
    sStrokeNode lastNode_;
    int maxSize_ = 500;
    std::atomic<int> penSize_{10};
    std::atomic<int> brushHard_{50};
    bool hardnessShown_ = false;
    int minMove_ = 5;
    int savedSize_ = 10;
    int savedHard_ = 50;
};

} // namespace Ilvex
