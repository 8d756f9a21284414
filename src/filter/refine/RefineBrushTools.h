#pragma once

// The three pens of the refine-edge dialog and what stands behind them.
//
// The "Plus Refine Tool" paints blue marks, the "Minus Refine Tool" red
// marks and the "Erase Refine Tool" removes both. ToolUtils keeps the two
// mark pyramids (indexed, one 8-bit channel; the palette shows the strength
// as the alpha of pure red or pure blue), their history, the pen parameters
// and the pen outline tool. Pen input is queued on the GUI thread and
// rasterised on a worker thread (ToolProcess) through a ToolEffect; the
// worker hands every batch back to the GUI thread through a blocking queued
// guiNotify, after which the effect copies the marks into the pyramids.
//
// Threads: every ToolUtils operation runs on the GUI thread; the worker runs
// toolEventLoop and the effect's stroke operations. The queue lock, the
// effect's parameter lock and the history lock are never held together.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/tools/PenTool.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QThread>

#include <atomic>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace Ilvex {

namespace DataView {
class ImageWindow;
}

class PenEffect;
class ToolEffect;

enum PenKind { PenKind_Erase = 0, PenKind_Red = 1, PenKind_Blue = 3 };

enum RefineToolId { RefineToolId_Minus = 100, RefineToolId_Plus = 101, RefineToolId_Erase = 102 };

enum ToolEventType { ToolEvent_Press = 1, ToolEvent_Move = 2, ToolEvent_Release = 3 };

enum GuiNotifyCode { GuiNotify_StrokeBegin = -1, GuiNotify_StrokeEnd = -2, GuiNotify_Update = -4 };

// One pen: diameter in image pixels and hardness in percent, with limits.
struct PenParams {
    int sizeMin = 10;
    int sizeMax = 3000;
    int sizeDefault = 100;
    int size = 100;
    int hardMin = 0;
    int hardMax = 100;
    int hardDefault = 80;
    int hard = 80;
};

// One queued pen event, in image coordinates.
struct ToolEvent {
    ToolEffect* effect = nullptr;
    int type = 0;
    double x = 0.0;
    double y = 0.0;
    int strokeId = -1;
};

// The marks of every step (red, blue), as tile-sharing channel copies.
class MarksHistory {
public:
    using Marks = std::pair<DataStorage::DataChannel, DataStorage::DataChannel>;

    // Drops the redo branch, appends copies of the pair with the next serial
    // and makes it current.
    void push(const Marks& marks);
    // Drops every step; the serial counter goes on.
    void clear();

    Marks fallback;
    // The serial of the last step pushed; never reset.
    int serial = 0;
    // A deque, so a step stays where it is while later ones come and go.
    std::deque<Marks> steps;
    std::vector<int> serials;
    int index = -1;
};

// A stroke effect; its stroke operations run on the worker thread and get
// the worker's progress object.
class ToolEffect : public QObject {
    Q_OBJECT

public:
    explicit ToolEffect(QObject* parent = nullptr);
    ~ToolEffect() override;

    virtual void beginStroke(const ToolEvent& press, DataStorage::ProgressData* progress) = 0;
    virtual void continueStroke(const ToolEvent& previous, const ToolEvent& current,
                                DataStorage::ProgressData* progress) = 0;
    // Whether anything was merged.
    virtual bool commitStroke(const ToolEvent& event, DataStorage::ProgressData* progress) = 0;

public slots:
    // GUI side of a batch (GuiNotifyCode), while the worker waits.
    virtual void guiNotify(int code, const void* event = nullptr);
};

// The worker that drains the pen event queue. The object lives in its own
// thread once attached, so toolEventLoop always runs there.
class ToolProcess : public QThread, public DataStorage::ProgressData {
    Q_OBJECT

public:
    explicit ToolProcess(QObject* parent = nullptr);
    ~ToolProcess() override;

    // Cancels, wakes the loop when it is idle and waits until the thread has
    // ended, polling every 50 ms while the GUI thread handles its pending
    // events other than user input (among them the worker's blocking
    // guiNotify calls). GUI thread.
    void stop();
    // Drops the events still queued, the stroke-active flag and the last
    // event of a stroke that a stop cut short. Only while not running.
    void discardPending();

    std::atomic<int> busy{0};
    bool strokeActive = false;
    QList<ToolEvent> queue;
    ToolEvent lastEvent;
    QMutex queueLock;

signals:
    void wakeUp();
    void guiNotify(int code, const void* event = nullptr);

public slots:
    void toolEventLoop();
    void setCancel(bool cancel = true);

protected:
    void run() override;
};

class ToolUtils : public QObject {
    Q_OBJECT

public:
    using Marks = MarksHistory::Marks;

    explicit ToolUtils(QObject* parent = nullptr);
    ~ToolUtils() override;

    // 100 red, 101 blue, 102 erase; another id takes the erase pen's values
    // and keeps the kind. Sets the pen tool's size and hardness.
    void selectPen(int toolId);
    int currentToolId() const;
    int currentPenKind() const { return penKind_; }
    // The red pen for 100, the blue pen for 101, the erase pen otherwise.
    PenParams& penParams(int toolId);

    // Shows the marks over the window's active viewport and starts the
    // worker; does nothing while the marks are empty.
    void attach(DataView::ImageWindow* window);
    // Stops the worker and removes the marks from the active viewport.
    void detach(DataView::ImageWindow* window);

    // Clears the history and rebuilds both marks (all 0) for the size; a
    // valid size records the first step.
    void resetMarks(const ISize& size);
    void pushStep();
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    bool hasHistory() const;
    // The current step's channels (red, blue), or the empty fallback pair.
    // The pointer stays valid until that step is cut or the marks are reset;
    // callers that keep the channels copy them (tile-sharing).
    const Marks* currentMarks() const;
    // The current step's serial, 0 without steps.
    int currentStepId() const;

    DataStorage::DataPyramid& redMarks() { return redMarks_; }
    DataStorage::DataPyramid& blueMarks() { return blueMarks_; }
    const DataStorage::DataPyramid& redMarks() const { return redMarks_; }
    const DataStorage::DataPyramid& blueMarks() const { return blueMarks_; }
    DataView::PenTool& penTool() { return penTool_; }
    PenEffect& effect() { return *effect_; }
    ToolProcess& worker() { return *worker_; }

    double overlayOpacity() const { return overlayOpacity_; }

signals:
    void UndoRedoChanged();
    void strokeVisibleChanged(bool visible);

public slots:
    void pen_key_pressed(bool pressed, QPointF position);
    void pen_mouse_moved(QPointF from, QPointF to);

private:
    void readSettings();
    void writeSettings() const;
    void enqueue(int type, const QPointF& position, int strokeId, bool alwaysWake);
    void stopWorker();
    void showStep(int index);

    std::unique_ptr<ToolProcess> worker_;
    std::unique_ptr<PenEffect> effect_;
    DataStorage::DataPalette::ptr_t redPalette_;
    DataStorage::DataPalette::ptr_t bluePalette_;
    DataStorage::DataPyramid redMarks_;
    DataStorage::DataPyramid blueMarks_;
    std::unique_ptr<MarksHistory> history_;
    mutable QMutex historyLock_;
    PenParams redPen_;
    PenParams bluePen_;
    PenParams erasePen_;
    int penKind_ = PenKind_Blue;
    DataView::PenTool penTool_;
    double overlayOpacity_ = 0.6;
};

} // namespace Ilvex
