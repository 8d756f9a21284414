/*
 * Turns pen input into undoable red and blue marks shown over an image. Pen signals are queued on
 * the GUI thread, and toolEventLoop takes them in batches on the worker, feeding neighbouring
 * events to the effect as stroke segments. The two threads meet at the locked queue, the busy and
 * cancel flags and the blocking guiNotify. History steps are channel pairs that undo and redo copy
 * back into the pyramids. resetMarks has to give the marks a size before attach does anything, and
 * the worker must stop before the effect it calls is destroyed.
 */
#include "filter/refine/RefineBrushTools.h"
#include "kernel/ThreadStart.h"
#include "filter/Logging.h"

#include "dataview/window/ImageWindow.h"
#include "filter/refine/RefinePenEffect.h"
#include "gpu/FastViewport.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>

#include <algorithm>

namespace Ilvex {

namespace {

// The viewport's kind of the mark overlays.
constexpr int kMarksSourceKind = 7;

// The index becomes the alpha byte over a fixed colour: with 0x00FF0000, index 128 gives
// 0x80FF0000. The top byte of rgb must be 0, since the two are combined with a bitwise or.
DataStorage::DataPalette::ptr_t markPalette(std::uint32_t rgb)
{
    DataStorage::DataPalette::ptr_t palette(new DataStorage::DataPalette);
    palette->count = DataStorage::DataPalette::MaxEntries;
    for (int i = 0; i < DataStorage::DataPalette::MaxEntries; ++i)
        palette->entries[i] = (std::uint32_t(i) << 24) | rgb;
    return palette;
}

// The pens' settings group below the run's settings root; null without an
// application.
std::unique_ptr<SettingsGroupRW> settings()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return nullptr;
    return std::make_unique<SettingsGroupRW>(app->settingsGroup(QString()), QStringLiteral("RefineTools"));
}

} // namespace

// ---- MarksHistory ----

void MarksHistory::push(const Marks& marks)
{
    // index moves first, so it names the slot of the new step, and whatever lies from there on is
    // the redo branch. With 5 steps and index 2 it becomes 3, steps 3 and 4 go, and the append
    // leaves 4 steps.
    ++index;
    if (std::size_t(index) < steps.size()) {
        steps.erase(steps.begin() + index, steps.end());
        serials.erase(serials.begin() + index, serials.end());
    }
    steps.push_back(marks);
    ++serial;
    serials.push_back(serial);
}

void MarksHistory::clear()
{
    steps.clear();
    serials.clear();
    index = -1;
}

// ---- ToolEffect ----

ToolEffect::ToolEffect(QObject* parent) : QObject(parent) {}

ToolEffect::~ToolEffect() = default;

void ToolEffect::guiNotify(int, const void*) {}

// ---- ToolProcess ----

ToolProcess::ToolProcess(QObject* parent) : QThread(parent) {}

ToolProcess::~ToolProcess()
{
    if (isRunning())
        stop();
    qDebug("~cCacheThread() exec\n");
}

// Once attached, the object lives in its own thread, so exec delivers each queued wakeUp here. The
// connection is undone at the end, or a second start would run the loop twice per signal.
void ToolProcess::run()
{
    connect(this, &ToolProcess::wakeUp, this, &ToolProcess::toolEventLoop, Qt::QueuedConnection);
    // Events queued between start() and the connection woke nobody.
    bool pending = false;
    {
        QMutexLocker lock(&queueLock);
        pending = !queue.isEmpty();
    }
    // A cancel set before the connection woke nobody either; toolEventLoop has to run once to see
    // it and call quit, or exec would not return.
    if (pending || cancel.load())
        emit wakeUp();
    exec();
    disconnect(this, &ToolProcess::wakeUp, this, &ToolProcess::toolEventLoop);
}

void ToolProcess::setCancel(bool value)
{
    // The flag is set before busy is read, while the loop lowers busy before it reads the flag. So
    // either the wake-up is sent here or the loop sees the cancel itself.
    cancel.exchange(value);
    if (isRunning() && busy.load() < 1)
        emit wakeUp();
}

void ToolProcess::stop()
{
    if (!isRunning())
        return;
    setCancel(true);
    // The loop may be waiting in a blocking guiNotify for this thread: keep
    // serving it while waiting.
    while (!wait(50))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ToolProcess::discardPending()
{
    QMutexLocker lock(&queueLock);
    queue.clear();
    strokeActive = false;
    lastEvent = ToolEvent();
}

void ToolProcess::toolEventLoop()
{
    if (busy.load() > 0)
        return;
    busy.fetch_add(1);
    while (!cancel.load()) {
        QList<ToolEvent> local;
        {
            QMutexLocker lock(&queueLock);
            if (queue.isEmpty())
                break;
            local.swap(queue);
        }
        // The last event of the previous batch becomes element 0, so segments join across batches:
        // after A, a batch of B and C yields A to B and B to C. The loop starts at 1 and does not
        // handle A again.
        local.prepend(lastEvent);
        int visited = 0;
        for (int i = 1; i < local.size(); ++i) {
            const ToolEvent& previous = local[i - 1];
            const ToolEvent& current = local[i];
            visited = i;
            ToolEffect* effect = current.effect;
            switch (current.type) {
            case ToolEvent_Press:
                strokeActive = true;
                // The connection made in ToolUtils blocks until the GUI slot has returned, so a
                // pointer into the local list stays valid for it.
                emit guiNotify(GuiNotify_StrokeBegin, &current);
                if (effect)
                    effect->beginStroke(current, this);
                break;
            case ToolEvent_Move:
                if (strokeActive && effect)
                    effect->continueStroke(previous, current, this);
                break;
            case ToolEvent_Release:
                if (strokeActive) {
                    if (effect) {
                        // A release away from the last position still has a final segment to
                        // paint. The commit comes before the end notification, which tells the GUI
                        // side that the stroke is over.
                        if (current.x != previous.x || current.y != previous.y)
                            effect->continueStroke(previous, current, this);
                        effect->commitStroke(current, this);
                    }
                    emit guiNotify(GuiNotify_StrokeEnd, &current);
                    strokeActive = false;
                }
                break;
            default:
                break;
            }
            if (cancel.load())
                break;
        }
        lastEvent = local[visited];
    }
    // The queue has run dry with the pen still down: what has been painted so far is merged and
    // shown now, without waiting for the release.
    if (strokeActive && !cancel.load() && lastEvent.effect) {
        lastEvent.effect->commitStroke(lastEvent, this);
        emit guiNotify(GuiNotify_Update, &lastEvent);
    }
    // busy has to fall before the flag and the queue are looked at again. In the other order, a
    // cancel or event arriving in between would find busy set, send no wake-up and go unnoticed.
    busy.fetch_sub(1);
    if (cancel.load()) {
        quit();
        return;
    }
    // A move queued after the last look at the queue, while busy was still
    // set, woke nobody: go round again rather than leave it for the next
    // event.
    bool pending = false;
    {
        QMutexLocker lock(&queueLock);
        pending = !queue.isEmpty();
    }
    if (pending)
        emit wakeUp();
}

// ---- ToolUtils ----

ToolUtils::ToolUtils(QObject* parent)
    : QObject(parent),
      redPalette_(markPalette(0x00FF0000u)),
      bluePalette_(markPalette(0x000000FFu)),
      history_(std::make_unique<MarksHistory>())
{
    penTool_.hardnessShown = true;
    penTool_.SetSize(bluePen_.size);
    penTool_.hardness = 0.80f;
    connect(&penTool_, &DataView::PenTool::key_pressed, this, &ToolUtils::pen_key_pressed);
    connect(&penTool_, &DataView::PenTool::mouse_moved, this, &ToolUtils::pen_mouse_moved);
    worker_ = std::make_unique<ToolProcess>();
    effect_ = std::make_unique<PenEffect>(this);
    // The effect lives in the GUI thread, so the worker stands still until the slot has run there.
    // Emitting guiNotify from the GUI thread itself would deadlock on this connection.
    connect(worker_.get(), &ToolProcess::guiNotify, effect_.get(), &ToolEffect::guiNotify,
            Qt::BlockingQueuedConnection);
    readSettings();
}

// The worker calls into the effect and waits for its slot, so it is stopped and deleted before the
// effect goes.
ToolUtils::~ToolUtils()
{
    qCDebug(lcFilter, "~ToolUtils() exec\n");
    stopWorker();
    worker_.reset();
    effect_.reset();
    history_.reset();
    writeSettings();
    redMarks_.assign(DataStorage::DataPyramid());
    blueMarks_.assign(DataStorage::DataPyramid());
}

void ToolUtils::readSettings()
{
    std::unique_ptr<SettingsGroupRW> group = settings();
    if (!group)
        return;
    const std::pair<const char*, PenParams*> pens[] = {
        {"RedPen", &redPen_}, {"BluePen", &bluePen_}, {"ErasePen", &erasePen_}};
    for (const auto& [prefix, pen] : pens) {
        const QString name = QString::fromLatin1(prefix);
        // A missing key keeps the pen's current value, and stored values are forced into the
        // limits: a RedPen.size of 5000 becomes 3000.
        pen->size = std::clamp(group->value(name + QStringLiteral(".size"), pen->size).toInt(), pen->sizeMin,
                               pen->sizeMax);
        pen->hard = std::clamp(group->value(name + QStringLiteral(".hard"), pen->hard).toInt(), pen->hardMin,
                               pen->hardMax);
    }
}

void ToolUtils::writeSettings() const
{
    std::unique_ptr<SettingsGroupRW> group = settings();
    if (!group)
        return;
    const std::pair<const char*, const PenParams*> pens[] = {
        {"RedPen", &redPen_}, {"BluePen", &bluePen_}, {"ErasePen", &erasePen_}};
    for (const auto& [prefix, pen] : pens) {
        group->setValue(QString::fromLatin1(prefix) + QStringLiteral(".size"), pen->size);
        group->setValue(QString::fromLatin1(prefix) + QStringLiteral(".hard"), pen->hard);
    }
}

void ToolUtils::selectPen(int toolId)
{
    switch (toolId) {
    case RefineToolId_Minus:
        penKind_ = PenKind_Red;
        break;
    case RefineToolId_Plus:
        penKind_ = PenKind_Blue;
        break;
    case RefineToolId_Erase:
        penKind_ = PenKind_Erase;
        break;
    default:
        break;
    }
    const PenParams& pen = penParams(toolId);
    penTool_.SetSize(pen.size);
    penTool_.hardness = float(pen.hard) / 100.0f;
    penTool_.UpdateOutline();
}

int ToolUtils::currentToolId() const
{
    switch (penKind_) {
    case PenKind_Erase:
        return RefineToolId_Erase;
    case PenKind_Red:
        return RefineToolId_Minus;
    case PenKind_Blue:
        return RefineToolId_Plus;
    default:
        return 0;
    }
}

PenParams& ToolUtils::penParams(int toolId)
{
    if (toolId == RefineToolId_Minus)
        return redPen_;
    if (toolId == RefineToolId_Plus)
        return bluePen_;
    return erasePen_;
}

void ToolUtils::attach(DataView::ImageWindow* window)
{
    if (redMarks_.levelCount() == 0 || blueMarks_.levelCount() == 0)
        return;
    if (window) {
        if (GPU::FastViewport* viewport = window->GetActiveViewport()) {
            viewport->ConnectSource(&redMarks_, DPoint(0, 0), kMarksSourceKind, 1, nullptr,
                                    float(overlayOpacity_));
            viewport->ConnectSource(&blueMarks_, DPoint(0, 0), kMarksSourceKind, 0, &redMarks_,
                                    float(overlayOpacity_));
            viewport->SetSourceVisible(&redMarks_, true, true);
            viewport->SetSourceVisible(&blueMarks_, true, true);
        }
    }
    if (worker_->isRunning())
        return;
    // A stop in the middle of a stroke leaves its rest behind; it belongs to
    // the last opening, not to this one.
    worker_->discardPending();
    // stop leaves the cancel flag set. It is cleared before the start, since run would otherwise
    // wake the loop only to quit at once.
    worker_->setCancel(false);
    // Living in its own thread makes the object's queued slots run there. Qt wants the move made
    // from the object's present thread, so it is done once and skipped on later attaches.
    if (worker_->thread() != worker_.get())
        worker_->moveToThread(worker_.get());
    Ilvex::StartThread(*worker_, QThread::LowPriority);
}

void ToolUtils::stopWorker()
{
    if (worker_ && worker_->isRunning())
        worker_->stop();
}

void ToolUtils::detach(DataView::ImageWindow* window)
{
    if (redMarks_.levelCount() == 0 || blueMarks_.levelCount() == 0)
        return;
    stopWorker();
    if (!window)
        return;
    if (GPU::FastViewport* viewport = window->GetActiveViewport()) {
        if (viewport->IsConnected(&redMarks_))
            viewport->DisconnectSource(&redMarks_);
        if (viewport->IsConnected(&blueMarks_))
            viewport->DisconnectSource(&blueMarks_);
    }
}

void ToolUtils::resetMarks(const ISize& size)
{
    {
        QMutexLocker lock(&historyLock_);
        history_->clear();
    }
    if (size.width < 1 || size.height < 1) {
        redMarks_.assign(DataStorage::DataPyramid());
        blueMarks_.assign(DataStorage::DataPyramid());
        return;
    }
    redMarks_.assign(DataStorage::DataPyramid(redPalette_, size, DataStorage::ProfilePtr()));
    blueMarks_.assign(DataStorage::DataPyramid(bluePalette_, size, DataStorage::ProfilePtr()));
    // The blank marks become step 0, the floor that undo cannot go below. The history lock was
    // released above because pushStep takes it again and the mutex is not recursive.
    pushStep();
}

void ToolUtils::pushStep()
{
    {
        QMutexLocker lock(&historyLock_);
        const DataStorage::DataChannel* red = redMarks_.channel(ChannelId_Indexed);
        const DataStorage::DataChannel* blue = blueMarks_.channel(ChannelId_Indexed);
        history_->push(Marks(red ? *red : DataStorage::DataChannel(), blue ? *blue : DataStorage::DataChannel()));
    }
    // Sent after the lock is released: a directly connected slot that asks canUndo or canRedo
    // takes the same lock and would deadlock.
    emit UndoRedoChanged();
}

// The caller holds the history lock and passes an index that exists.
void ToolUtils::showStep(int index)
{
    const Marks& step = history_->steps[std::size_t(index)];
    const IRect whole(IPoint(0, 0), redMarks_.baseSize());
    redMarks_.copyChannelFrom(step.first, ChannelId_Indexed, whole, IPoint(0, 0));
    blueMarks_.copyChannelFrom(step.second, ChannelId_Indexed, whole, IPoint(0, 0));
}

void ToolUtils::undo()
{
    {
        QMutexLocker lock(&historyLock_);
        if (history_->index <= 0)
            return;
        --history_->index;
        showStep(history_->index);
    }
    emit UndoRedoChanged();
}

void ToolUtils::redo()
{
    {
        QMutexLocker lock(&historyLock_);
        // The cast keeps the comparison signed: without steps the bound and index are both -1 and
        // this returns, where an unsigned size less 1 would wrap around.
        if (history_->index >= int(history_->steps.size()) - 1)
            return;
        ++history_->index;
        showStep(history_->index);
    }
    emit UndoRedoChanged();
}

bool ToolUtils::canUndo() const
{
    QMutexLocker lock(&historyLock_);
    return history_->index > 0;
}

bool ToolUtils::canRedo() const
{
    QMutexLocker lock(&historyLock_);
    return history_->index < int(history_->steps.size()) - 1;
}

bool ToolUtils::hasHistory() const
{
    QMutexLocker lock(&historyLock_);
    // With a single step both tests fail, so freshly reset marks count as having no history.
    return history_->index > 0 || history_->index < int(history_->steps.size()) - 1;
}

const ToolUtils::Marks* ToolUtils::currentMarks() const
{
    QMutexLocker lock(&historyLock_);
    if (history_->index < 0)
        return &history_->fallback;
    return &history_->steps[std::size_t(history_->index)];
}

int ToolUtils::currentStepId() const
{
    QMutexLocker lock(&historyLock_);
    if (history_->index < 0)
        return 0;
    return history_->serials[std::size_t(history_->index)];
}

void ToolUtils::enqueue(int type, const QPointF& position, int strokeId, bool alwaysWake)
{
    {
        QMutexLocker lock(&worker_->queueLock);
        ToolEvent event;
        event.effect = effect_.get();
        event.type = type;
        event.x = position.x();
        event.y = position.y();
        event.strokeId = strokeId;
        worker_->queue.append(event);
    }
    // The event is queued before busy is read. A busy loop looks at the queue once more after
    // lowering busy, so a skipped wake-up does not strand the event.
    if (alwaysWake || worker_->busy.load() <= 0)
        emit worker_->wakeUp();
}

void ToolUtils::pen_key_pressed(bool pressed, QPointF position)
{
    int strokeId = effect_->lastStrokeId;
    if (pressed) {
        // A press opens a new stroke id and stores the pen's values under it before the event is
        // queued, so they are in place when the worker handles the press. Size 100 and hardness 80
        // become radius 50 and 0.8.
        strokeId = ++effect_->lastStrokeId;
        const PenParams& pen = penKind_ == PenKind_Red ? redPen_ : penKind_ == PenKind_Blue ? bluePen_ : erasePen_;
        StrokeParams params;
        params.kind = penKind_;
        params.radius = float(pen.size) * 0.5f;
        params.hardness = float(pen.hard) / 100.0f;
        params.spacing = 0.2f;
        params.aspect = 1.0f;
        params.angle = 0;
        effect_->setStrokeParams(strokeId, params);
    }
    enqueue(pressed ? ToolEvent_Press : ToolEvent_Release, position, strokeId, !pressed);
    emit strokeVisibleChanged(pressed);
}

void ToolUtils::pen_mouse_moved(QPointF, QPointF to)
{
    enqueue(ToolEvent_Move, to, effect_->lastStrokeId, false);
}

} // namespace Ilvex
