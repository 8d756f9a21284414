/*
 * Drives the chroma-key panel: it turns the controls into a parameter record, has a worker thread
 * compute from it, and writes the resulting alpha and colours into the foreground layer. OnConnect
 * opens a workspace transaction, fills the thread's planes and restores the stored settings;
 * OnDisconnect commits or rolls back that transaction and empties the planes. In between,
 * paramChanged starts a run or interrupts the one in progress, and runFinished copies the result
 * on the GUI thread while the worker waits. `idle` is false from the start of a run until
 * runFinished has done its work, so code that needs the worker out of the way checks it as well as
 * isRunning.
 */
#include "filter/chroma/ChromaKeyUI.h"
#include "kernel/ThreadStart.h"
#include "filter/Logging.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "dataview/window/ImageWindow.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/ui/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "filter/chroma/ChromaKeyThread.h"
#include "filter/chroma/ChromaKeyUIForm.h"
#include "filter/mask/DataUtils.h"
#include "filter/ui/TextRoom.h"
#include "gpu/FastViewport.h"
#include "gui/ColorButton.h"
#include "gui/IlvexDualParam.h"
#include "gui/IlvexParam.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace Ilvex {

using ns_ChromaKey::ChromaKeyParams;

namespace {

constexpr int kViewModes = 8;
// The one mode that depends on the document: its item is disabled in the constructor and enabled
// in OnConnect when the background has a width and a height.
constexpr int kBackgroundView = 7;
// Untranslated source texts. The position here is the item's row, its data and the value kept in
// viewMode, so the order must match kMaskViews.
const char* const kViewModeTexts[kViewModes] = {"Original", "Direct",  "Direct 3 Map", "Mask",
                                                "Inverted Mask", "On Black", "On White", "On Background"};
// The scene graph's mask view of view modes 1 to 6.
const int kMaskViews[kViewModes] = {-1, 4, 5, 0, 1, 2, 3, -1};


// Packs a colour as 0xAARRGGBB for the log lines; opaque red gives 0xFFFF0000.
unsigned rgbaOf(const QColor& c)
{
    return unsigned(c.rgba());
}

// The settings group "ChromaKey" below the run's settings root; null without
// an application.
std::unique_ptr<SettingsGroupRW> settings()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return nullptr;
    return std::make_unique<SettingsGroupRW>(app->settingsGroup(QString()), QStringLiteral("ChromaKey"));
}

} // namespace

// Waits on the GUI thread in steps of 50 ms while still delivering queued events. The worker's
// finished signal is a blocking call into this thread, so a plain wait would deadlock: the worker
// would wait for runFinished and the GUI for the worker. The condition is tested right after the
// events, so a runFinished delivered in this pass ends the wait without another sleep.
template <class Done>
void ChromaKeyUI::waitPolling(Done done)
{
    for (;;) {
        // User input stays queued, so a click or key press cannot re-enter the panel from inside
        // the wait; timers and calls queued by the worker still run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (done())
            return;
        QThread::msleep(50);
    }
}

// The controls are wired up before a document is attached. Until OnConnect supplies one, a change
// only updates `requested`, because paramChanged stops at hasDocument.
ChromaKeyUI::ChromaKeyUI(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_ChromaKeyUIClass>()), thread(std::make_unique<ns_ChromaKey::calcThread>())
{
    ui->setupUi(this);
    keyButtons[0] = ui->vChromaKey_1;
    keyButtons[1] = ui->vChromaKey_2;
    keyButtons[2] = ui->vChromaKey_3;
    for (colorButton* b : keyButtons) {
        b->setAlphaEnabled(true);
        b->setColor(0);
        b->setClickMode(1);
        connect(b, &colorButton::valueChanged, this, &ChromaKeyUI::paramChanged);
    }
    ui->vDropValue->setTexts(QStringLiteral("Remove Less"), QStringLiteral("Leave Over"));
    ui->vDropValue->setRange(0, 100);
    ui->vDropValue->setMinGap(3);
    ui->vDropValue->setMaxInverted(true);
    // The item data, not the row, is the UseLumen value: row 0 carries 1, row 1 carries 0 and row
    // 2 carries 2. The captions given here are replaced by Retranslate at the end of the
    // constructor.
    ui->cbUseLumen->addItem(QStringLiteral("As keys (classic)"), 1);
    ui->cbUseLumen->addItem(QStringLiteral("Ignore luminance"), 0);
    ui->cbUseLumen->addItem(QStringLiteral("Adapt keys to image"), 2);
    ui->cbUseLumen->setCurrentIndex(0);
    ui->cbUseLumen->setIconSize(QSize(0, 0));
    ui->vDecontame->setRangeAndScale(0, 100, 0, 0);
    ui->vDesaturate->setRangeAndScale(0, 100, 0, 0);
    ui->vBlurRadius->setRange(0, 100);
    // The integer positions 0 to 100 span the real range 0.0 to 10.0, so one step is 0.1 and
    // position 25 stands for 2.5.
    ui->vBlurRadius->setRealRange(1, 0.0, 10.0);
    ui->vSmartBlur->setRangeAndScale(0, 5, 0, 0);
    {
        const QSignalBlocker quiet(ui->vDropValue);
        ui->vDropValue->setValues(2, 20);
    }

    connect(ui->vDecontame, qOverload<int>(&IlvexParam::valueChanged), this, &ChromaKeyUI::paramChanged);
    connect(ui->vDesaturate, qOverload<int>(&IlvexParam::valueChanged), this, &ChromaKeyUI::paramChanged);
    connect(ui->vBlurRadius, qOverload<int>(&IlvexParamDouble::valueChanged), this, &ChromaKeyUI::paramChanged);
    connect(ui->vSmartBlur, qOverload<int>(&IlvexParam::valueChanged), this, &ChromaKeyUI::paramChanged);
    connect(ui->vDropValue, &IlvexDualParam::valueChanged, this, &ChromaKeyUI::paramChanged);
    connect(ui->cbUseLumen, qOverload<int>(&QComboBox::currentIndexChanged), this, &ChromaKeyUI::paramChanged);

    for (int i = 0; i < kViewModes; ++i)
        ui->cbViewMode->addItem(QString::fromLatin1(kViewModeTexts[i]), i);
    // QComboBox has no call to disable a single item, but the items of its default model, a
    // QStandardItemModel, can be disabled.
    if (auto* model = qobject_cast<QStandardItemModel*>(ui->cbViewMode->model()))
        model->item(kBackgroundView)->setEnabled(false);
    ui->cbViewMode->setCurrentIndex(0);
    ui->cbViewMode->setIconSize(QSize(0, 0));
    // `activated` fires for a choice by the user only, so the setCurrentIndex in OnConnect does
    // not reach the slot and OnConnect calls it itself.
    connect(ui->cbViewMode, qOverload<int>(&QComboBox::activated), this, &ChromaKeyUI::OnViewModeChanged);

    // Events posted to the thread object are now handled in the worker thread. moveToThread
    // refuses an object that has a parent, which is why the thread is created without one.
    thread->moveToThread(thread.get());
    // QThread emits finished from the worker, and the blocking connection holds it there until
    // runFinished returns. This lets runFinished read the thread's planes without a lock. The
    // panel must live in another thread than the emitter, since such a connection within one
    // thread deadlocks.
    connect(thread.get(), &QThread::finished, this, &ChromaKeyUI::runFinished, Qt::BlockingQueuedConnection);

    // Escape cancels wherever the focus is in the window that hosts the
    // panel; while a key colour is being picked it ends the picking first
    // (the key's button, pressed again, stops it).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (!isAttached())
            return;
        for (colorButton* b : keyButtons)
            if (b->blinking()) {
                b->click();
                return;
            }
        on_btnBox_rejected();
    });

    // The captions go above their boxes where a translation leaves the row
    // too short for both.
    new TextRoom::CaptionedBox(ui->horizontalLayout_4, ui->lUseLumen, ui->cbUseLumen);
    new TextRoom::CaptionedBox(ui->horizontalLayout_3, ui->lViewMode, ui->cbViewMode);
    Retranslate();
    if (QCoreApplication* app = QCoreApplication::instance())
        if (auto* ilvex = qobject_cast<IlvexApplication*>(app))
            connect(ilvex, &IlvexApplication::languageChanged, this, &ChromaKeyUI::Retranslate);
}

ChromaKeyUI::~ChromaKeyUI()
{
    // Set before the disconnection for a runFinished call that is already queued: it then marks
    // the panel idle and leaves the document alone.
    destroying = true;
    disconnect(thread.get(), &QThread::finished, this, &ChromaKeyUI::runFinished);
    // A thread that was never started is not finished either and also enters this branch; wait(0)
    // returns true for it, so the loop ends on its first pass.
    if (thread->isRunning() || !thread->isFinished()) {
        thread->progress.cancel = true;
        // A finished call already queued before the disconnection still
        // holds the thread: let it through.
        waitPolling([this] { return thread->wait(0); });
    }
}

void ChromaKeyUI::Retranslate()
{
    ui->retranslateUi(this);
    // The macro only marks the strings for the translation tools; the lookup happens in the loop.
    // The order follows the rows, so "Uniform" names UseLumen 1, "Non-Uniform" 0 and "Gradient" 2.
    const char* lumen[3] = {QT_TRANSLATE_NOOP("ChromaKeyUIClass", "Uniform"),
                            QT_TRANSLATE_NOOP("ChromaKeyUIClass", "Non-Uniform"),
                            QT_TRANSLATE_NOOP("ChromaKeyUIClass", "Gradient")};
    // setItemText leaves the item's data and the current row as they are, so a language change
    // does not start a computation.
    for (int i = 0; i < 3; ++i)
        ui->cbUseLumen->setItemText(i, QCoreApplication::translate("ChromaKeyUIClass", lumen[i]));
    ui->vDropValue->setTexts(QCoreApplication::translate("ChromaKeyUIClass", "Remove Less"),
                             QCoreApplication::translate("ChromaKeyUIClass", "Leave Over"));
    // The context is part of the lookup key. This text and the view modes use contexts other than
    // the panel's own, and a changed context would fall back to the source text.
    ui->lViewMode->setText(QCoreApplication::translate("Refine", "View Mode:"));
    for (int i = 0; i < kViewModes; ++i)
        ui->cbViewMode->setItemText(i, QCoreApplication::translate("DocumentFilters", kViewModeTexts[i]));
    // Comes last because the space a row needs depends on the texts set above.
    for (TextRoom::CaptionedBox* row : findChildren<TextRoom::CaptionedBox*>())
        row->update();
}

// False before OnConnect and after OnDisconnect, which clears dataUtils. Slots and timers can
// still fire then, so they test this before they touch the workspace.
bool ChromaKeyUI::hasDocument() const
{
    return dataUtils && dataUtils->workspace() && dataUtils->workspace()->GetDocument();
}

bool ChromaKeyUI::backgroundAvailable() const
{
    return dataUtils && dataUtils->backgroundWidth > 0 && dataUtils->backgroundHeight > 0;
}

// Attaches the panel to a document. Whatever the worker reads is filled before the closing
// paramChanged, which is the first call here that can start a run. With keepPixels false the
// foreground layer is first refilled from the source layer.
void ChromaKeyUI::OnConnect(DataUtils* data, bool keepPixels, DataView::ImageWindow* window, QWidget* host)
{
    dataUtils = data;
    imageWindow = window;
    hostWidget = host;
    cancelling = false;
    progressBar = new Document::EvalProgressBar(&thread->progress, window);
    progressBar->SetMode(0);
    const bool document = hasDocument();
    ui->btnBox->button(QDialogButtonBox::Ok)->setEnabled(document);
    if (document) {
        Document::WorkSpace* ws = dataUtils->workspace();
        const Document::DocumentData& doc = *ws->GetDocument();
        const int f = dataUtils->foregroundLayerId;
        const Document::Layer::ptr_t& layer = doc.FindLayer(f);
        if (layer) {
            // floor rounds towards minus infinity, where the cast alone rounds towards zero: a
            // position of -2.5 gives -3, not -2.
            layerOffset[0] = std::int32_t(std::floor(layer->position.x));
            layerOffset[1] = std::int32_t(std::floor(layer->position.y));
            maskOffset[0] = std::int32_t(std::floor(layer->maskOffset.x));
            maskOffset[1] = std::int32_t(std::floor(layer->maskOffset.y));
        }
        // Opened before the first write to the layer, so the rollback in OnDisconnect covers the
        // refill from the source layer as well as the later results.
        ws->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "ChromaKey")), QString(), 5);
        const ISize size = ws->GetDocument()->size;
        const IRect whole(0, 0, size.width, size.height);
        if (DataStorage::PixelPlane* pixels = ws->GetLayerPixelsForWrite(f, 4)) {
            if (!keepPixels)
                if (const auto& original = ws->GetLayerPixels(dataUtils->sourceLayerId))
                    pixels->convertFrom(*original, whole, IPoint(0, 0));
            thread->srcImage = *pixels;
        }
        // Looked up again after the write access, since `layer` is a reference taken before the
        // transaction began.
        const Document::Layer::ptr_t& current = ws->GetDocument()->FindLayer(f);
        const DataStorage::DataChannel* mask = current && current->mask ? current->mask.get() : nullptr;
        const DataStorage::ChannelType maskType = mask ? mask->type() : DataStorage::ChannelType_UInt8;
        // Both channels take the type of the existing mask, or 8 bits without one, and cover the
        // whole document.
        thread->savedMask = DataStorage::DataChannel(size, maskType);
        thread->alphaChannel = DataStorage::DataChannel(size, maskType);
        // Brings the mask into document coordinates. With a mask offset of 10 and a document width
        // of 100, mask columns -10 to 90 go to document columns 0 to 100. Without a mask the
        // channel is filled with its maximum.
        if (mask)
            DataStorage::copyRect(thread->savedMask, *mask,
                                  IRect(-maskOffset[0], -maskOffset[1], size.width - maskOffset[0],
                                        size.height - maskOffset[1]),
                                  IPoint(0, 0));
        else
            DataStorage::fillRectMax(thread->savedMask, whole);
        // Set once the planes are filled: 1 asks the next run to do its set-up for the new pixels,
        // and until the state is 2 paramChanged does not interrupt the run.
        thread->attachState = 1;
        {
            ns_ChromaKey::calcThread::ParamsLock lock(*thread);
            // With all three records at the defaults, the closing paramChanged starts a run only
            // if the restored settings differ from them.
            thread->requested = thread->working = thread->finished = ChromaKeyParams();
        }
        if (auto* model = qobject_cast<QStandardItemModel*>(ui->cbViewMode->model()))
            model->item(kBackgroundView)->setEnabled(backgroundAvailable());
    }
    // `applied` is the record whose colours were last written to the layer; the default record
    // stands for none so far.
    applied = ChromaKeyParams();

    ChromaKeyParams p;
    if (auto group = settings())
        ns_ChromaKey::readSettings(*group, p, viewMode);
    // A stored mode may be out of range, or may ask for a background that this document lacks;
    // both fall back to mode 0.
    if (viewMode < 0 || viewMode >= kViewModes || (viewMode == kBackgroundView && !backgroundAvailable()))
        viewMode = 0;
    qCDebug(lcFilter, "ChromaKeyUI::OnConnect() : 0x%08X, 0x%08X, 0x%08X\n", rgbaOf(p.ChromaKey0), rgbaOf(p.ChromaKey1),
             rgbaOf(p.ChromaKey2));
    // toScreenFrom blocks the controls' signals, so the change has to be announced by the explicit
    // paramChanged below, once for the whole record.
    toScreenFrom(p);
    ui->cbViewMode->setCurrentIndex(viewMode);
    OnViewModeChanged(viewMode);
    if (document)
        paramChanged();
}

// Detaches the panel. The order matters: store the settings, let the worker and runFinished end,
// close the transaction, then empty the planes, which belong to the worker while it runs. The
// settings are stored for a rejected dialog too.
void ChromaKeyUI::OnDisconnect(bool accepted)
{
    ChromaKeyParams p;
    fromScreenTo(p);
    qCDebug(lcFilter, "ChromaKeyUI::OnDisconnect() : 0x%08X, 0x%08X, 0x%08X\n", rgbaOf(p.ChromaKey0), rgbaOf(p.ChromaKey1),
             rgbaOf(p.ChromaKey2));
    if (auto group = settings())
        ns_ChromaKey::writeSettings(*group, p, viewMode);
    viewMode = 0;
    const bool document = hasDocument();
    if (document) {
        Document::WorkSpace* ws = dataUtils->workspace();
        if (imageWindow)
            imageWindow->SetSplitTabbedIndex(0, true);
        dataUtils->SetLayerVisible(dataUtils->backgroundColorLayerId, false);
        const std::uint32_t channels = ws->GetDocument()->channelSet;
        // Undoes the narrowing to the mask channel that showMaskView leaves behind.
        if (ws->GetWorkingChannels() != channels)
            ws->SetWorkingChannels(channels);

        // An accepted dialog lets the run complete, so its result is in the layer before the
        // commit. A rejected one cancels it, and `cancelling` makes runFinished drop the result.
        // `idle` is needed as well because QThread can already report that it is not running while
        // its finished signal is still being delivered.
        if (thread->isRunning() || !idle.load()) {
            if (!accepted) {
                cancelling = true;
                thread->progress.cancel = true;
            }
            waitPolling([this] { return !thread->isRunning() && idle.load(); });
        }
        if (accepted)
            ws->CommitTransaction();
        else
            ws->RollbackTransaction();
        layerOffset[0] = layerOffset[1] = 0;
        maskOffset[0] = maskOffset[1] = 0;
        thread->srcImage = DataStorage::PixelPlane();
        thread->labImage = DataStorage::PixelPlane();
        thread->savedMask = DataStorage::DataChannel();
        thread->alphaChannel = DataStorage::DataChannel();
        thread->keyIndex = DataStorage::DataChannel();
        thread->dstImage = DataStorage::PixelPlane();
        thread->attachState = 0;
    }
    // The window lets go of the progress bar before the bar is scheduled for deletion.
    if (imageWindow)
        imageWindow->SetProgressWidget(nullptr, 1000);
    if (progressBar)
        progressBar->deleteLater();
    cancelling = false;
    dataUtils = nullptr;
    imageWindow = nullptr;
    hostWidget = nullptr;
    progressBar = nullptr;
}

// Shows a record in the controls without triggering paramChanged; the caller does that once
// afterwards if a computation is wanted.
void ChromaKeyUI::toScreenFrom(const ChromaKeyParams& p)
{
    qCDebug(lcFilter, "ChromaKeyUI::toScreenFrom() : 0x%08X, 0x%08X, 0x%08X\n", rgbaOf(p.ChromaKey0), rgbaOf(p.ChromaKey1),
             rgbaOf(p.ChromaKey2));
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker b(keyButtons[i]);
        keyButtons[i]->setQColor(p.key(i));
    }
    {
        // Stored values are not range-checked: the pair keeps the gap the
        // kernels rely on.
        const QSignalBlocker b(ui->vDropValue);
        const ChromaKeyParams shown = ns_ChromaKey::onScreen(p);
        ui->vDropValue->setValues(shown.Threshold, shown.Transition);
    }
    {
        const QSignalBlocker b(ui->vDecontame);
        ui->vDecontame->setIntValue(p.Decontame);
    }
    {
        const QSignalBlocker b(ui->vDesaturate);
        ui->vDesaturate->setIntValue(p.Desaturate);
    }
    {
        const QSignalBlocker b(ui->vBlurRadius);
        ui->vBlurRadius->setIntValue(p.BlurRadius);
    }
    {
        const QSignalBlocker b(ui->vSmartBlur);
        ui->vSmartBlur->setIntValue(p.SmartBlur);
    }
    {
        const QSignalBlocker b(ui->cbUseLumen);
        // Maps the value to its row, for example 0 to row 1. A value that no item carries gives
        // row -1, which clears the selection, and fromScreenTo then reads it back as -1.
        ui->cbUseLumen->setCurrentIndex(ui->cbUseLumen->findData(p.UseLumen));
    }
}

void ChromaKeyUI::fromScreenTo(ChromaKeyParams& p) const
{
    p.ChromaKey0 = keyButtons[0]->color();
    p.ChromaKey1 = keyButtons[1]->color();
    p.ChromaKey2 = keyButtons[2]->color();
    const QPair<int, int> range = ui->vDropValue->values();
    p.Threshold = range.first;
    p.Transition = range.second;
    p.Decontame = ui->vDecontame->value();
    p.Desaturate = ui->vDesaturate->value();
    p.BlurRadius = ui->vBlurRadius->value();
    p.SmartBlur = ui->vSmartBlur->value();
    p.UseLumen = ui->cbUseLumen->currentData().isValid() ? ui->cbUseLumen->currentData().toInt() : -1;
    qCDebug(lcFilter, "ChromaKeyUI::fromScreenTo() : 0x%08X, 0x%08X, 0x%08X\n", rgbaOf(p.ChromaKey0), rgbaOf(p.ChromaKey1),
             rgbaOf(p.ChromaKey2));
}

// Slot of the parameter controls, also called directly after a whole record was loaded. It
// publishes the new request, then interrupts the current run or starts one.
void ChromaKeyUI::paramChanged()
{
    QObject* from = sender();
    // The two blurs exclude each other, and the one moved last wins: with SmartBlur at 3, moving
    // the radius to 25 sets SmartBlur to 0. Its signal is blocked, so this counts as one change.
    // Other senders, such as the Default button, leave both as they are.
    if (from == ui->vBlurRadius && ui->vBlurRadius->value() > 0) {
        const QSignalBlocker b(ui->vSmartBlur);
        ui->vSmartBlur->setIntValue(0);
    } else if (from == ui->vSmartBlur && ui->vSmartBlur->value() > 0) {
        const QSignalBlocker b(ui->vBlurRadius);
        ui->vBlurRadius->setIntValue(0);
    }
    bool same = false;
    {
        ns_ChromaKey::calcThread::ParamsLock lock(*thread);
        fromScreenTo(thread->requested);
        // Compared with the record the worker took last, not with the finished one, so a signal
        // that changes nothing neither interrupts a run nor repeats it.
        same = thread->requested == thread->working;
    }
    if (same || !hasDocument())
        return;
    if (thread->isRunning()) {
        // During the set-up no flag is raised, since the cycle that follows takes the newest
        // request anyway. `restart` is set before `cancel`, so that `cancel` is not seen alone and
        // taken for a plain cancel.
        if (thread->attachState.load() == 2) {
            thread->progress.restart = true;
            thread->progress.cancel = true;
        }
    } else {
        // The thread may have ended while its runFinished call is still queued. Waiting for it
        // keeps a new run from overwriting planes that are yet to be copied.
        waitPolling([this] { return idle.load(); });
        idle = false;
        Ilvex::StartThread(*thread);
    }
    if (imageWindow && !imageWindow->GetProgressWidget())
        imageWindow->SetProgressWidget(progressBar, 1000);
}

// Takes over the result of a run: it decides whether the result is still wanted, writes the mask,
// writes the colours if they are due, and arranges another run for a request that came too late.
void ChromaKeyUI::runFinished()
{
    if (destroying) {
        idle = true;
        return;
    }
    bool changedSince = false;
    // The run is over (the thread only waits for this call): what it wrote
    // is visible from here on.
    (void)thread->runsEnded();
    if (hasDocument()) {
        Document::WorkSpace* ws = dataUtils->workspace();
        const int f = dataUtils->foregroundLayerId;
        bool current = false;
        {
            ns_ChromaKey::calcThread::ParamsLock lock(*thread);
            current = thread->requested == thread->finished;
            changedSince = !current;
        }
        // A cancel asked by a change that came after the run's last check
        // leaves a result that may still be the one wanted: it is when the
        // latest request is what the run finished.
        const bool take = thread->resultReady.load() && !cancelling && (!thread->progress.cancel.load() || current);
        if (take) {
            if (DataStorage::DataChannel* mask = ws->GetLayerMaskForWrite(f)) {
                const ISize size = ws->GetDocument()->size;
                const DataStorage::DataChannel* srcAlpha = thread->srcImage.channel(ChannelId_Alpha);
                bool multiplied = false;
                // For a layer with transparency of its own the mask becomes the product of the
                // source alpha and the computed alpha, so a pixel whose source alpha is 0 stays at
                // 0 whatever the keys give.
                if (thread->transparentLayer && srcAlpha) {
                    auto mul = DataStorage::createDataProcessing_mul(mask->type(), srcAlpha->type(),
                                                                     thread->alphaChannel.type());
                    // Null when there is no kernel for these channel types; the plain copy below
                    // then takes its place.
                    if (mul) {
                        DataStorage::sProcessingTarget target;
                        target.channel = mask;
                        target.region.add(IRect(0, 0, mask->width(), mask->height()));
                        DataStorage::sProcessingSource a{srcAlpha, IPoint(0, 0)};
                        DataStorage::sProcessingSource b{&thread->alphaChannel, IPoint(0, 0)};
                        DataStorage::applyProcessing2(*mul, target, a, b, nullptr);
                        multiplied = true;
                    }
                }
                // Shifts from document to mask coordinates, the reverse of the copy in OnConnect:
                // with an offset of 10, document column 10 lands on mask column 0. The colour copy
                // below does the same with the layer offset.
                if (!multiplied)
                    DataStorage::copyRect(*mask, thread->alphaChannel, IRect(0, 0, size.width, size.height),
                                          IPoint(-maskOffset[0], -maskOffset[1]));
            }
            const ChromaKeyParams& fin = thread->finished;
            // Colours are due in two cases: the result corrects them and is not the one already
            // written, or it does not correct them but the layer still holds corrected ones that
            // must be replaced. Otherwise the layer's pixels stay untouched and only the mask
            // changes.
            const bool write =
                (fin.correctsColors() && applied != fin) || (!fin.correctsColors() && applied.correctsColors());
            // Starts with the mask alone; the colour channels join only when colours are due, so a
            // mask-only result does not invalidate them.
            std::uint32_t changed = 0x4000;
            if (write) {
                const std::uint32_t c = thread->dstImage.channelMask(0x7FFFFFFE);
                applied = fin;
                if (DataStorage::PixelPlane* pixels = ws->GetLayerPixelsForWrite(f, 4)) {
                    const ISize size = ws->GetDocument()->size;
                    pixels->copyFrom(thread->dstImage, c, IRect(0, 0, size.width, size.height),
                                     IPoint(-layerOffset[0], -layerOffset[1]));
                }
                changed |= c;
            }
            ws->InvalidateLayer(f, changed, true);
        }
        // A failed cycle would fail again.
        changedSince = changedSince && thread->lastCycleEnd() != ns_ChromaKey::calcThread::CycleEnd::Failed;
    }
    if (imageWindow && imageWindow->GetProgressWidget())
        imageWindow->SetProgressWidget(nullptr, 1000);
    if (imageWindow)
        imageWindow->SetSplitTabbedIndex(0, true);
    // Set after the document work, because OnDisconnect closes the transaction and paramChanged
    // starts the next run as soon as they see it.
    idle = true;
    // A change that arrived after the run's last check set the flags of a run
    // that was already completing: compute it once this run has ended.
    if (changedSince && !cancelling)
        QTimer::singleShot(0, this, &ChromaKeyUI::startPendingChange);
}

// Called from a zero timer, since the thread cannot be started again inside runFinished, where it
// still waits for that call to return. By the time the timer fires the panel may be detached or
// another change may have started a run, so the state is tested afresh.
void ChromaKeyUI::startPendingChange()
{
    if (!hasDocument() || cancelling || thread->isRunning() || !idle.load())
        return; // a run in progress takes the latest request itself
    {
        ns_ChromaKey::calcThread::ParamsLock lock(*thread);
        // The user may have gone back to the finished values in the meantime; then there is
        // nothing to compute.
        if (thread->requested == thread->finished)
            return;
    }
    idle = false;
    Ilvex::StartThread(*thread);
    if (imageWindow && !imageWindow->GetProgressWidget())
        imageWindow->SetProgressWidget(progressBar, 1000);
}

// Needs an attached document; OnViewModeChanged has checked that before it calls.
void ChromaKeyUI::showMaskView(int view)
{
    Document::WorkSpace* ws = dataUtils->workspace();
    if (ws->GetWorkingChannels() != 0x4000)
        ws->SetWorkingChannels(0x4000);
    ws->SetViewMode(view);
    const Document::DocumentData& doc = *ws->GetDocument();
    // With an active selection, the selection's own pyramid is hidden in the viewport, provided
    // the viewport is connected to it.
    if (doc.FindSelection(ws->GetEditState().activeSelection, true) && imageWindow) {
        DataStorage::DataPyramid& pyramid = ws->GetSelectionPyramid(2);
        if (GPU::FastViewport* viewport = imageWindow->GetViewport())
            if (viewport->IsConnected(&pyramid))
                viewport->SetSourceVisible(&pyramid, false, true);
    }
}

void ChromaKeyUI::OnViewModeChanged(int mode)
{
    viewMode = mode;
    if (!hasDocument())
        return;
    if (imageWindow)
        imageWindow->SetSplitTabbedIndex(0, true);
    // Set for every mode, so that leaving the background view hides the layer again.
    dataUtils->SetLayerVisible(dataUtils->backgroundColorLayerId, mode == kBackgroundView && backgroundAvailable());
    // Modes 1 to 6 show the mask in some form, for example mode 4, "Inverted Mask", as view 1.
    // Modes 0 and 7 fall through and get the document's full channel set back.
    if (mode >= 1 && mode <= 6) {
        showMaskView(kMaskViews[mode]);
        return;
    }
    Document::WorkSpace* ws = dataUtils->workspace();
    const std::uint32_t channels = ws->GetDocument()->channelSet;
    if (ws->GetWorkingChannels() != channels)
        ws->SetWorkingChannels(channels);
}

// Resets everything except the three key colours, which are read from the buttons first and put
// back with the defaults.
void ChromaKeyUI::on_btnDefault_clicked()
{
    ChromaKeyParams p;
    p.ChromaKey0 = keyButtons[0]->color();
    p.ChromaKey1 = keyButtons[1]->color();
    p.ChromaKey2 = keyButtons[2]->color();
    toScreenFrom(p);
    paramChanged();
}

// Only reports the choice; the transaction is committed or rolled back in OnDisconnect. This file
// has no connect call for the slot, and its name follows Qt's on_object_signal pattern for
// automatic connection, so it must stay in step with the object name btnBox.
void ChromaKeyUI::on_btnBox_accepted()
{
    emit Dlg_closed(true);
}

void ChromaKeyUI::on_btnBox_rejected()
{
    emit Dlg_closed(false);
}

} // namespace Ilvex
