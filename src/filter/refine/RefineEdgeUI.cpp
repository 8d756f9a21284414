/*
 * Drives the refine-edge dialog: widget values become parameters, a worker thread turns them into
 * a mask, and the result is written to the layer mask or the selection. OnConnect saves the
 * original channels and opens a workspace transaction, and OnDisconnect commits it or rolls it
 * back. In between, paramChanged either asks the running thread to restart or starts it through
 * startCycle, and runFinished copies the result back on the GUI thread. The flag calcIdle is false
 * from the start of a run until that copy is done, so the worker's data may be replaced only after
 * waitIdle has returned.
 */
#include "filter/refine/RefineEdgeUI.h"
#include "kernel/ThreadStart.h"
#include "filter/Logging.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "dataview/tools/MoveTool.h"
#include "dataview/tools/ZoomTool.h"
#include "dataview/window/ImageWindow.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/ui/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "filter/mask/DataUtils.h"
#include "filter/refine/RefineCalculation.h"
#include "filter/refine/RefineEdgeUIForm.h"
#include "filter/refine/RefineEdgeUIMarks.h"
#include "gpu/FastViewport.h"
#include "gui/IlvexDualParam.h"
#include "gui/IlvexParam.h"
#include "gui/Param.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"
#include "style/scale/Scaling.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QThread>
#include <QToolButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace Ilvex {

using ns_RefineEdge::RefineParams;

namespace {

constexpr int kViewModes = 8;
// The last index of the kViewModes range 0 to 7. OnConnect falls back to mode 0 when this one was
// stored but the document offers no background.
constexpr int kBackgroundView = 7;
constexpr std::uint32_t kMaskChannel = 0x4000;
constexpr std::uint32_t kSelectionChannel = 0x8000;
// Channel ids 1 to 30.
constexpr std::uint32_t kColourIds = 0x7ffffffe;
// The upper value of the threshold / transition pair stays this far above
// the lower one.
constexpr int kDropGap = 5;

// The settings group "RefineEdge" below the run's settings root; null
// without an application.
std::unique_ptr<SettingsGroupRW> settings()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return nullptr;
    return std::make_unique<SettingsGroupRW>(app->settingsGroup(QString()), QStringLiteral("RefineEdge"));
}

IPoint floorOf(const DPoint& p)
{
    // Rounds towards minus infinity, so offsets left of or above the document stay consistent:
    // -0.5 becomes -1, where a plain int cast would give 0.
    return IPoint(int(std::floor(p.x)), int(std::floor(p.y)));
}

// A copy of channel (placed at origin) in document coordinates.
DataStorage::DataChannel inDocument(const DataStorage::DataChannel& channel, const IPoint& origin, const ISize& size)
{
    DataStorage::DataChannel copy(size, channel.type());
    // The rectangle is given in the channel's own coordinates. With origin (10, 20) and a 100 x 80
    // document it runs from (-10, -20) to (90, 60) and is placed at (0, 0), so the channel's pixel
    // (0, 0) lands on document pixel (10, 20).
    DataStorage::copyRect(copy, channel, IRect(-origin.x, -origin.y, size.width - origin.x, size.height - origin.y),
                          IPoint(0, 0));
    return copy;
}

} // namespace

// Blocks the caller until the run has ended and runFinished has done its work. Call it on the GUI
// thread only, and not from inside runFinished, which is what sets calcIdle.
void RefineEdgeUI::waitIdle()
{
    for (;;) {
        // The worker's finished signal blocks until runFinished has run on this thread, so events
        // must be processed here or both threads would wait for each other. User input is held
        // back, but timers and queued calls still run and can re-enter the dialog.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Both tests are needed: while the worker is held in its finished call it no longer reads
        // as running, yet its result has not been written.
        if (!calc->isRunning() && calcIdle.load())
            return;
        QThread::msleep(50);
    }
}

RefineEdgeUI::RefineEdgeUI(QWidget* parent, std::unique_ptr<RefineEdgeUIMarks> marks)
    : QWidget(parent), ui(std::make_unique<Ui_RefineEdgeUIClass>()),
      calc(std::make_unique<ns_RefineEdge::calcThread>()), toolUtils(marks ? std::move(marks) : makeRefinePens())
{
    ui->setupUi(this);
    for (QFrame* line : {ui->line, ui->line_2, ui->lineRadius})
        Style::makeSeparatorLine(line, false);
    ui->wToolPanel->hide();
    ui->vDecontame->hide();
    ui->ilvDualDrop->setRange(-10, 100);
    ui->ilvDualDrop->setMinGap(kDropGap);
    {
        const QSignalBlocker quiet(ui->ilvDualDrop);
        ui->ilvDualDrop->setValues(0, 50);
    }
    ui->pwrEdgeRadius->setRange(0, 250, 50);
    ui->vSmooth->setRangeAndScale(0, 100, 0, 0);
    // One decimal matches the tenths in which getParams stores the feather.
    ui->vFeather->setDecimals(1);
    ui->vFeather->setNonLinearRange(0.0, 100.0, 30.0);
    ui->vContrast->setRangeAndScale(0, 100, 0, 0);
    ui->vShift->setRangeAndScale(-100, 100, 0, 0);
    ui->vDecontame->setRangeAndScale(0, 100, 0, 0);
    ui->vDesaturate->setRangeAndScale(0, 100, 0, 0);

    connect(ui->ilvDualDrop, &IlvexDualParam::valueChanged, this, &RefineEdgeUI::paramChanged);
    connect(ui->pwrEdgeRadius, qOverload<int>(&PowerParam::valueChanged), this, &RefineEdgeUI::paramChanged);
    for (IlvexParam* row : {ui->vSmooth, ui->vContrast, ui->vShift, ui->vDesaturate})
        connect(row, qOverload<int>(&IlvexParam::valueChanged), this, &RefineEdgeUI::paramChanged);
    connect(ui->vFeather, qOverload<double>(&GUI::ParamDbl::valueChanged), this, &RefineEdgeUI::paramChanged);
    // The clicked signal comes from the user and not from setChecked, so setting the buttons in
    // code does not swap the source channel.
    connect(ui->btnUseMask, &QRadioButton::clicked, this, &RefineEdgeUI::channelChanged);
    connect(ui->btnUseSelect, &QRadioButton::clicked, this, &RefineEdgeUI::channelChanged);

    fillViewModes();
    // The activated signal is not emitted by setCurrentIndex, which is why OnConnect calls
    // OnViewModeChanged itself.
    connect(ui->cbViewMode, qOverload<int>(&QComboBox::activated), this, &RefineEdgeUI::OnViewModeChanged);

    buildTools();

    calc->moveToThread(calc.get());
    // The signal is emitted on the worker, which then stands still until runFinished returns. This
    // lets runFinished read the worker's images without a lock, and it means that the GUI thread
    // must process events whenever it waits for the thread.
    connect(calc.get(), &QThread::finished, this, &RefineEdgeUI::runFinished, Qt::BlockingQueuedConnection);

    // Escape cancels and Return (or Enter) applies, as in the popup panels,
    // wherever the focus is in the window that hosts the dialog.
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // With window context the keys also reach the dialog while it is not in use, so both
        // handlers test isConnected first.
        shortcut->setContext(Qt::WindowShortcut);
        if (key == Qt::Key_Escape)
            connect(shortcut, &QShortcut::activated, this, [this] {
                if (isConnected())
                    on_btnBox_rejected();
            });
        else
            connect(shortcut, &QShortcut::activated, this, &RefineEdgeUI::acceptByKey);
    }

    Retranslate();
    if (auto* app = qobject_cast<IlvexApplication*>(QCoreApplication::instance()))
        connect(app, &IlvexApplication::languageChanged, this, &RefineEdgeUI::Retranslate);
}

RefineEdgeUI::~RefineEdgeUI()
{
    // Set before the wait loop below, because a finished call that is already queued may still be
    // delivered there. runFinished then only marks the run idle and touches neither the document
    // nor the window.
    destroying = true;
    disconnect(calc.get(), &QThread::finished, this, &RefineEdgeUI::runFinished);
    // A thread still in its finished call reads as neither running nor
    // waiting to finish, so always wait (at once when it never ran), letting
    // a finished call queued before the disconnection through.
    calc->progress.cancel = true;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Returns true once the thread has ended or if it never started. After 50 ms without that,
        // the loop processes events again, so a worker held in its finished call can get on.
        if (calc->wait(50))
            break;
    }
    // A panel without a parent has no widget that would delete it. One with a parent is left to
    // that parent.
    if (toolPanel && !toolPanel->parent())
        toolPanel->deleteLater();
    if (topBar && !topBar->parent())
        topBar->deleteLater();
}

bool RefineEdgeUI::hasDocument() const
{
    // False before OnConnect and again after OnDisconnect has cleared dataUtils, so calls that
    // arrive late from timers or signals end at this test.
    return dataUtils && dataUtils->workspace() && dataUtils->workspace()->GetDocument();
}

bool RefineEdgeUI::backgroundAvailable() const
{
    return dataUtils && dataUtils->backgroundWidth > 0 && dataUtils->backgroundHeight > 0;
}

bool RefineEdgeUI::canUndo() const
{
    return toolUtils && toolUtils->canUndo();
}

bool RefineEdgeUI::canRedo() const
{
    return toolUtils && toolUtils->canRedo();
}

// Fills in the widget values only. The stroke fields strokesSerial and noStrokes keep what p
// already holds, and paramChanged maintains them separately.
void RefineEdgeUI::getParams(RefineParams& p) const
{
    const QPair<int, int> drop = ui->ilvDualDrop->values();
    p.thresDrop = drop.first;
    p.transDrop = drop.second;
    p.edgeRadius = ui->pwrEdgeRadius->value();
    p.smooth = ui->vSmooth->value();
    // Kept as whole tenths: 2.5 becomes 25. Rounding keeps a value such as 2.4999999 from being
    // cut down to 24.
    p.feather = int(std::lround(ui->vFeather->value() * 10.0));
    p.contrast = ui->vContrast->value();
    p.shift = ui->vShift->value();
    p.useMask = ui->btnUseMask->isChecked();
    p.desaturate = ui->vDesaturate->value();
}

// Signals are blocked for every widget, so no cycle starts on half-set parameters. The caller runs
// paramChanged once afterwards.
void RefineEdgeUI::setParams(const RefineParams& p)
{
    {
        // Stored values are not range-checked: the pair keeps its gap.
        const QSignalBlocker quiet(ui->ilvDualDrop);
        // The lower value is limited to 95 to leave room for the gap below 100. A stored pair of
        // 98 and 40 becomes 95 and 100, and a pair of 0 and 2 becomes 0 and 5.
        const int lower = std::clamp(p.thresDrop, -10, 100 - kDropGap);
        const int upper = std::clamp(std::max(p.transDrop, lower + kDropGap), -10 + kDropGap, 100);
        ui->ilvDualDrop->setValues(lower, upper);
    }
    {
        const QSignalBlocker quiet(ui->pwrEdgeRadius);
        ui->pwrEdgeRadius->setIntValue(p.edgeRadius);
    }
    {
        const QSignalBlocker quiet(ui->vSmooth);
        ui->vSmooth->setIntValue(p.smooth);
    }
    {
        const QSignalBlocker quiet(ui->vFeather);
        ui->vFeather->setValue(p.feather / 10.0);
    }
    {
        const QSignalBlocker quiet(ui->vContrast);
        ui->vContrast->setIntValue(p.contrast);
    }
    {
        const QSignalBlocker quiet(ui->vShift);
        ui->vShift->setIntValue(p.shift);
    }
    {
        const QSignalBlocker quiet(ui->vDesaturate);
        ui->vDesaturate->setIntValue(p.desaturate);
    }
    {
        // Checking one radio button unchecks the other, so both have to be silenced.
        const QSignalBlocker a(ui->btnUseMask), b(ui->btnUseSelect);
        (p.useMask ? ui->btnUseMask : ui->btnUseSelect)->setChecked(true);
    }
}

// The order matters: originals are saved and worker inputs set first, then the transaction opens,
// and only after the widgets and marks are ready does paramChanged start the first cycle. Without
// a document the panel is still set up, but OK is disabled and nothing is computed.
void RefineEdgeUI::OnConnect(DataUtils* data, bool fromForeground, DataView::ImageWindow* window)
{
    dataUtils = data;
    imageWindow = window;
    progressBar = new Document::EvalProgressBar(&calc->progress, window);
    progressBar->SetMode(0);
    const bool document = hasDocument();
    ui->btnBox->button(QDialogButtonBox::Ok)->setEnabled(document);

    Document::WorkSpace* ws = document ? dataUtils->workspace() : nullptr;
    hasSelection = false;
    if (document) {
        const Document::DocumentData& doc = *ws->GetDocument();
        // An active selection takes precedence: the dialog then opens on it, and the colour
        // controls, which apply to a layer with a mask, are disabled.
        hasSelection = bool(doc.FindSelection(ws->GetEditState().activeSelection, true));
    }
    ui->btnUseSelect->setEnabled(hasSelection);
    {
        const QSignalBlocker a(ui->btnUseMask), b(ui->btnUseSelect);
        (hasSelection ? ui->btnUseSelect : ui->btnUseMask)->setChecked(true);
    }
    ui->vDecontame->setEnabled(!hasSelection);
    ui->vDesaturate->setEnabled(!hasSelection);

    ISize size(0, 0);
    if (document) {
        const Document::DocumentData& doc = *ws->GetDocument();
        size = doc.size;
        const int f = dataUtils->foregroundLayerId;
        if (const Document::Layer::ptr_t& layer = doc.FindLayer(f)) {
            // Origins are kept as whole document pixels. They convert between the document-sized
            // working channels and the layer's own channels, both here and when results are
            // written back.
            layerOrigin = floorOf(layer->position);
            maskOrigin = floorOf(layer->maskOffset);
            savedMask = layer->mask ? inDocument(*layer->mask, maskOrigin, size)
                                    : DataStorage::DataChannel(size, DataStorage::ChannelType_UInt8);
        }
        if (const auto& pixels = ws->GetLayerPixels(f))
            savedPixels = *pixels;
        if (hasSelection) {
            const auto& selection = doc.FindSelection(ws->GetEditState().activeSelection, true);
            selectionOrigin = floorOf(selection->GetOffset());
            if (const auto& channel = selection->GetChannel())
                savedSelection = inDocument(*channel, selectionOrigin, size);
        }
        if (const auto& source = ws->GetLayerPixels(fromForeground ? f : dataUtils->sourceLayerId))
            calc->srcImage = *source;
        calc->dc_src = hasSelection ? savedSelection : savedMask;
        calc->dc_dst = calc->dc_src;
        {
            ns_RefineEdge::calcThread::ParamsLock lock(*calc);
            // All three sets start out equal, so values from an earlier opening cannot count as
            // pending or finished work.
            calc->requested = calc->working = calc->finished = RefineParams();
        }
        enableBackgroundView(backgroundAvailable());
        // Every result written while the dialog is open falls into this one transaction, so Cancel
        // can undo them all together.
        ws->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Refine")), QString(), 5);
    }
    appliedParams = RefineParams();

    RefineParams stored;
    // The choice between mask and selection is not among the stored settings; it follows from
    // whether a selection exists now.
    stored.useMask = !hasSelection;
    if (auto group = settings()) {
        auto read = [&](const char* key, int current) {
            return group->value(QString::fromLatin1(key), current).toInt();
        };
        stored.thresDrop = read("ThresDrop", stored.thresDrop);
        stored.transDrop = read("TransDrop", stored.transDrop);
        stored.edgeRadius = read("EdgeRadius", stored.edgeRadius);
        stored.smooth = read("Smooth", stored.smooth);
        stored.feather = read("Feather", stored.feather);
        stored.contrast = read("Contrast", stored.contrast);
        stored.shift = read("Shift", stored.shift);
        stored.desaturate = read("Desaturate", stored.desaturate);
        viewMode = read("ViewMode", 0);
    }
    if (viewMode < 0 || viewMode >= kViewModes || (viewMode == kBackgroundView && !backgroundAvailable()))
        viewMode = 0;
    setParams(stored);

    if (toolUtils) {
        // Marks get the size of the document first, because the step id and the two channels
        // handed to the worker below are read from that fresh state.
        toolUtils->resetMarks(document ? size : ISize(0, 0));
        if (document) {
            calc->strokesSerial = toolUtils->currentStepId();
            const RefineEdgeUIMarks::Marks marks = toolUtils->currentMarks();
            calc->dc_minus = marks.first;
            calc->dc_plus = marks.second;
        }
        toolUtils->attach(window);
    }
    // "Show Selection" keeps its state from the last opening.
    outlineWanted = strokeCheck->isChecked();
    if (document && !outlineWanted)
        setMarksVisible(false);
    ui->cbViewMode->setCurrentIndex(viewMode);
    OnViewModeChanged(viewMode);
    if (document)
        paramChanged();

    checkUndoRedo();
    for (const auto& [id, entry] : toolTable)
        if (entry.button->isChecked()) {
            // The tool button may still be checked from an earlier opening, which emits no signal,
            // so its handler is called here to set the tool in the new window.
            toolBtnClicked(true, id);
            break;
        }
    if (window)
        window->installEventFilter(this);
    handButton->installEventFilter(this);
    zoomButton->installEventFilter(this);
}

// Ends the session in a fixed order: detach the tools, store the settings, bring the worker to
// rest, close the transaction, and only then release the saved channels and the worker's data.
// Clearing them earlier would take images away from a run still in progress.
void RefineEdgeUI::OnDisconnect(bool accepted)
{
    // Requests queued by the marks' history while this runs start nothing.
    disconnecting = true;
    handButton->removeEventFilter(this);
    zoomButton->removeEventFilter(this);
    if (imageWindow) {
        imageWindow->removeEventFilter(this);
        imageWindow->SetTool(nullptr);
    }
    if (toolUtils) {
        toolUtils->detach(imageWindow);
        toolUtils->resetMarks(ISize(0, 0));
    }
    // Outside the panel the selection's outline is shown again.
    if (hasDocument())
        dataUtils->workspace()->SetSelectionOutlineShown(true);

    // The widget values are stored after Cancel as well as after OK.
    RefineParams shown;
    getParams(shown);
    if (auto group = settings()) {
        group->setValue(QStringLiteral("ThresDrop"), shown.thresDrop);
        group->setValue(QStringLiteral("TransDrop"), shown.transDrop);
        group->setValue(QStringLiteral("EdgeRadius"), shown.edgeRadius);
        group->setValue(QStringLiteral("Smooth"), shown.smooth);
        group->setValue(QStringLiteral("Feather"), shown.feather);
        group->setValue(QStringLiteral("Contrast"), shown.contrast);
        group->setValue(QStringLiteral("Shift"), shown.shift);
        group->setValue(QStringLiteral("Desaturate"), shown.desaturate);
        group->setValue(QStringLiteral("ViewMode"), viewMode);
    }
    viewMode = 0;

    if (hasDocument()) {
        Document::WorkSpace* ws = dataUtils->workspace();
        dataUtils->SetLayerVisible(dataUtils->backgroundColorLayerId, false);
        const std::uint32_t channels = ws->GetDocument()->channelSet;
        if (ws->GetWorkingChannels() != channels)
            ws->SetWorkingChannels(channels);
        if (calc->isRunning() || !calcIdle.load()) {
            // An accepted dialog lets the last cycle finish and be written.
            if (!accepted)
                calc->progress.cancel = true;
            // Also delivers the pending runFinished while dataUtils is still set, so an accepted
            // result enters the document before the transaction is committed.
            waitIdle();
        }
        // A change that came after the last cycle's final check is
        // computed before OK commits, so the document shows what the
        // widgets show.
        while (accepted && requestPending()) {
            // Called directly, because paramChanged returns at once while disconnecting is set.
            // The loop ends when the finished parameters equal the requested ones, or when
            // requestPending gives up after a cancel or a failure.
            startCycle();
            waitIdle();
        }
        if (accepted)
            ws->CommitTransaction();
        else
            ws->RollbackTransaction();
        layerOrigin = maskOrigin = selectionOrigin = IPoint(0, 0);
        savedMask = DataStorage::DataChannel();
        savedSelection = DataStorage::DataChannel();
        savedPixels = DataStorage::PixelPlane();
        calc->clear();
    }
    if (imageWindow)
        imageWindow->SetProgressWidget(nullptr, 1000);
    if (progressBar)
        progressBar->deleteLater();
    // From here on hasDocument is false, so a paramChanged still queued by a timer does nothing.
    dataUtils = nullptr;
    imageWindow = nullptr;
    progressBar = nullptr;
    disconnecting = false;
}

// Publishes the widget values and picks the cheapest way to have them computed: nothing if they
// match what the worker last took, a restart request if it is running and the marks are unchanged,
// and otherwise a new run.
void RefineEdgeUI::paramChanged()
{
    if (!hasDocument() || disconnecting)
        return;
    int stepId = 0;
    bool marksChanged = false;
    bool same = false;
    {
        ns_RefineEdge::calcThread::ParamsLock lock(*calc);
        getParams(calc->requested);
        stepId = toolUtils ? toolUtils->currentStepId() : 0;
        // The history's step id stands for the content of the marks, so undo and redo count as
        // changes too, without comparing any pixels.
        marksChanged = stepId != calc->requested.strokesSerial;
        if (marksChanged) {
            bool empty = true;
            if (toolUtils) {
                const RefineEdgeUIMarks::Marks marks = toolUtils->currentMarks();
                for (const DataStorage::DataChannel* m : {&marks.first, &marks.second}) {
                    const IRect bounds =
                        DataStorage::channelContentBounds(*m, IRect(0, 0, m->width(), m->height()));
                    // Stays true only if both mark channels have no content; one stroke in either
                    // of them makes it false.
                    empty = empty && (bounds.width() <= 0 || bounds.height() <= 0);
                }
            }
            calc->requested.noStrokes = empty;
            calc->requested.strokesSerial = stepId;
        }
        same = calc->requested == calc->working;
    }
    if (!marksChanged && same)
        return;
    if (!marksChanged && calc->isRunning()) {
        // The running worker picks up the new requested values by itself at its next cycle, so the
        // thread is neither stopped nor started again here.
        calc->progress.restart.exchange(true);
        return;
    }
    // New marks replace channels that the worker reads without a lock, so it must be idle first.
    // The second test covers a run that has ended but whose result is not yet written.
    if (calc->isRunning() || !calcIdle.load())
        waitIdle();
    if (marksChanged) {
        calc->strokesSerial = stepId;
        if (toolUtils) {
            const RefineEdgeUIMarks::Marks marks = toolUtils->currentMarks();
            calc->dc_minus = marks.first;
            calc->dc_plus = marks.second;
        }
    }
    startCycle();
}

void RefineEdgeUI::startCycle()
{
    // Cleared before the thread starts; runFinished sets it again once the result is in the
    // document.
    calcIdle.exchange(false);
    Ilvex::StartThread(*calc);
    if (imageWindow && !imageWindow->GetProgressWidget())
        imageWindow->SetProgressWidget(progressBar, 1000);
}

bool RefineEdgeUI::requestPending()
{
    // Refusing after a cancel or a failure also keeps the accept loop in OnDisconnect from running
    // forever.
    if (calc->progress.cancel.load() || calc->lastCycleEnd() == ns_RefineEdge::calcThread::CycleEnd::Failed)
        return false; // a failed cycle would fail again
    if (calc->dc_src.width() < 1 || calc->dc_src.height() < 1)
        return false; // nothing to refine
    ns_RefineEdge::calcThread::ParamsLock lock(*calc);
    return calc->requested != calc->finished;
}

void RefineEdgeUI::runFinished()
{
    if (destroying) {
        calcIdle = true;
        return;
    }
    // The run is over (the thread only waits for this call): what it wrote
    // is visible from here on.
    (void)calc->runsEnded();
    if (imageWindow)
        imageWindow->SetProgressWidget(nullptr, 1000);
    bool pending = false;
    if (hasDocument()) {
        Document::WorkSpace* ws = dataUtils->workspace();
        const ISize size = ws->GetDocument()->size;
        const IRect whole(0, 0, size.width, size.height);
        const int f = dataUtils->foregroundLayerId;
        if (calc->resultReady.load() && !calc->progress.cancel.load()) {
            // Copied under the lock, which is released again before the slower writes to the
            // document.
            const RefineParams finished = [this] {
                ns_RefineEdge::calcThread::ParamsLock lock(*calc);
                return calc->finished;
            }();
            // The target follows the parameters the result was computed with, not the radio
            // buttons, which may have changed since.
            if (finished.useMask) {
                if (DataStorage::DataChannel* mask = ws->GetLayerMaskForWrite(f)) {
                    // The inverse of inDocument: with a mask origin of (10, 20), document pixel
                    // (10, 20) goes to mask pixel (0, 0).
                    DataStorage::copyRect(*mask, calc->dc_dst, whole, IPoint(-maskOrigin.x, -maskOrigin.y));
                    std::uint32_t changed = kMaskChannel;
                    // The mask is written after every successful run, but the colours only when
                    // the parameters differ from those last applied.
                    if (appliedParams != finished) {
                        const std::uint32_t colours = calc->dstImage.channelMask(kColourIds);
                        appliedParams = finished;
                        if (DataStorage::PixelPlane* pixels = ws->GetLayerPixelsForWrite(f, 4))
                            pixels->copyFrom(calc->dstImage, colours, whole, IPoint(-layerOrigin.x, -layerOrigin.y));
                        changed |= colours;
                    }
                    ws->InvalidateLayer(f, changed, true);
                }
            } else {
                const int id = ws->GetEditState().activeSelection;
                if (DataStorage::DataChannel* channel = ws->GetSelectionChannelForWrite(id)) {
                    DataStorage::copyRect(*channel, calc->dc_dst, whole,
                                          IPoint(-selectionOrigin.x, -selectionOrigin.y));
                    ws->InvalidateSelectionAll(id, true);
                }
            }
            qCDebug(lcFilter, "RefineEdgeUI::runFinished() : result taken\n");
        }
        // A restart asked after the run's last check was lost with the run:
        // a request the run did not finish is started again.
        pending = requestPending();
    }
    // Set only after the document has been written, so whoever returns from waitIdle finds the
    // result in place.
    calcIdle.exchange(true);
    // Deferred to the event loop, because the thread cannot end before this call returns; waiting
    // for it or starting it from here could not succeed.
    if (pending)
        QTimer::singleShot(0, this, &RefineEdgeUI::paramChanged);
}

// Switches the refinement between mask and selection. The target being left gets its saved content
// back, so that only the newly chosen one carries a result.
void RefineEdgeUI::channelChanged()
{
    const bool useMask = ui->btnUseMask->isChecked();
    ui->vDecontame->setEnabled(useMask);
    ui->vDesaturate->setEnabled(useMask);
    if (hasDocument()) {
        if (calc->isRunning() || !calcIdle.load()) {
            // Cancelled rather than left to finish, so that runFinished does not write a result to
            // the target that is about to be restored.
            calc->progress.cancel = true;
            waitIdle();
        }
        Document::WorkSpace* ws = dataUtils->workspace();
        const ISize size = ws->GetDocument()->size;
        const IRect whole(0, 0, size.width, size.height);
        calc->dc_src = useMask ? savedMask : savedSelection;
        if (useMask) {
            const int id = ws->GetEditState().activeSelection;
            if (hasSelection)
                if (DataStorage::DataChannel* channel = ws->GetSelectionChannelForWrite(id)) {
                    DataStorage::copyRect(*channel, savedSelection, whole,
                                          IPoint(-selectionOrigin.x, -selectionOrigin.y));
                    ws->InvalidateSelectionAll(id, true);
                }
        } else {
            const int f = dataUtils->foregroundLayerId;
            if (DataStorage::DataChannel* mask = ws->GetLayerMaskForWrite(f))
                DataStorage::copyRect(*mask, savedMask, whole, IPoint(-maskOrigin.x, -maskOrigin.y));
            // The pixels of the moment of connection, not the colour stage's
            // source: colour edits made before the dialog opened stay.
            const std::uint32_t colours = savedPixels.channelMask(kColourIds);
            // The colours are about to return to their saved state, so the record of applied
            // parameters is reset with them. A later mask result then differs from it and writes
            // its colours again.
            appliedParams = RefineParams();
            if (DataStorage::PixelPlane* pixels = ws->GetLayerPixelsForWrite(f, 4))
                pixels->copyFrom(savedPixels, colours,
                                 IRect(0, 0, savedPixels.size().width, savedPixels.size().height), IPoint(0, 0));
            ws->InvalidateLayer(f, colours | kMaskChannel, true);
        }
        // Lowered only once the run has ended. Left set, it would make runFinished discard the
        // next result and requestPending report nothing to do.
        calc->progress.cancel = false;
        OnViewModeChanged(viewMode);
    }
    paramChanged();
}

void RefineEdgeUI::on_btnDefault_clicked()
{
    RefineParams defaults;
    // The defaults apply to the sliders; the choice between mask and selection stays as the user
    // made it.
    defaults.useMask = ui->btnUseMask->isChecked();
    setParams(defaults);
    // The marks are dropped as well, which changes the step id, so the paramChanged below also
    // hands the empty channels to the worker.
    if (toolUtils && toolUtils->hasHistory() && hasDocument())
        toolUtils->resetMarks(dataUtils->workspace()->GetDocument()->size);
    paramChanged();
}

void RefineEdgeUI::acceptByKey()
{
    if (!isConnected())
        return;
    // A value being typed is taken when its field loses the focus.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    on_btnBox_accepted();
}

QSize RefineEdgeUI::sizeHint() const
{
    return QWidget::sizeHint().boundedTo(maximumSize());
}

void RefineEdgeUI::on_btnBox_accepted()
{
    // Only reports the decision. The transaction stays open until OnDisconnect is called.
    emit Dlg_closed(true);
}

void RefineEdgeUI::on_btnBox_rejected()
{
    emit Dlg_closed(false);
}

} // namespace Ilvex
