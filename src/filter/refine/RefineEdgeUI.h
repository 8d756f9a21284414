#pragma once

// The refine-edge dialog: a panel that the main window hosts in its panel
// stack while the user refines the edge of the cutout's mask (or of the
// selection). Every change of a parameter or of the pen marks starts a cycle
// of the calculation thread (ns_RefineEdge::calcThread); each finished cycle
// is written into the document at once, inside one transaction "Refine"
// that OK commits and Cancel rolls back.
//
// Thread hand-over: the dialog writes the thread's requested record under
// its mutex and starts the thread, or asks a running one to restart. The
// thread's finished signal reaches runFinished through a blocking queued
// connection, so the dialog copies the result while the thread waits; a
// request that came after the run's last check is started from there. Every
// wait on the GUI side polls every 50 ms and processes events other than
// user input, so the pending finished call can always be delivered.
//
// The tool side: five tool buttons (plus, minus and erase pens, hand, zoom)
// in a panel the window places in its tool area, a top bar with the pen's
// size and hardness, stroke visibility, undo and redo of the marks and OK /
// Cancel, and a context panel opened by a right click over the image.

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "filter/refine/RefineParams.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <map>
#include <memory>

class QShortcut;

struct Ui_RefineEdgeUIClass;
class QCheckBox;
class QLabel;
class QToolButton;
class IlvexParam;
class PowerParam;

namespace Ilvex {
class DataUtils;
class RefineEdgeUIMarks;
namespace DataView {
class AbstractTool;
class ImageWindow;
class MoveTool;
class ZoomTool;
}
namespace Document {
class EvalProgressBar;
}
namespace GUI {
class ContextUiEvent;
class PopupSlider;
}
namespace ns_RefineEdge {
class calcThread;
}

// One tool of the dialog: the tool installed on the image window (null for
// none), its button and its id.
struct RefineToolEntry {
    DataView::AbstractTool* tool = nullptr;
    QToolButton* button = nullptr;
    int id = 0;
};

class RefineEdgeUI : public QWidget {
    Q_OBJECT

public:
    // marks: the pens and their marks, the brush tools when none are given.
    explicit RefineEdgeUI(QWidget* parent = nullptr, std::unique_ptr<RefineEdgeUIMarks> marks = nullptr);
    ~RefineEdgeUI() override;

    // Attaches to the main window's current document: keeps the mask, the
    // selection and the foreground pixels of this moment, opens the
    // transaction, reads the settings group "RefineEdge" and starts the
    // first cycle. fromForeground: the colour stages read the foreground
    // layer's pixels, else those of the original layer.
    void OnConnect(DataUtils* data, bool fromForeground, DataView::ImageWindow* window);
    // Stores the settings, waits for (or, not accepted, cancels) the
    // thread, commits or rolls back, and lets go of the window's data.
    void OnDisconnect(bool accepted);

    bool eventFilter(QObject* watched, QEvent* event) override;

    bool canUndo() const;
    bool canRedo() const;
    void changeToolSize(int delta);
    // Further keys for undo and redo of the marks besides the top bar's
    // standard ones (the host window's own undo and redo keys, which it
    // suspends while the dialog is open). Replaces the keys given before.
    void setHistoryKeys(const QList<QKeySequence>& undoKeys, const QList<QKeySequence>& redoKeys);
    // Never taller than the maximum height the host gives the dialog.
    QSize sizeHint() const override;

    // For the window and tests.
    Ui_RefineEdgeUIClass& form() const { return *ui; }
    ns_RefineEdge::calcThread& calculation() const { return *calc; }
    RefineEdgeUIMarks* marks() const { return toolUtils.get(); }
    bool isConnected() const { return dataUtils != nullptr; }
    bool isIdle() const { return calcIdle.load(); }
    int currentViewMode() const { return viewMode; }
    const ns_RefineEdge::RefineParams& lastAppliedParams() const { return appliedParams; }
    QWidget* toolsWidget() const { return toolPanel; }
    QWidget* topBarWidget() const { return topBar; }
    QWidget* contextWidget() const { return contextPanel; }
    QToolButton* toolButton(int id) const;
    GUI::PopupSlider* toolSizePopup() const { return sizePopup; }
    GUI::PopupSlider* toolHardnessPopup() const { return hardnessPopup; }
    QCheckBox* strokeVisibility() const { return strokeCheck; }
    QToolButton* undoTool() const { return undoButton; }
    QToolButton* redoTool() const { return redoButton; }
    QToolButton* activeToolIndicator() const { return toolIndicator; }

    void getParams(ns_RefineEdge::RefineParams& params) const;
    void setParams(const ns_RefineEdge::RefineParams& params);

signals:
    void Dlg_closed(bool accepted);

public slots:
    void paramChanged();
    void runFinished();
    void channelChanged();
    void on_btnDefault_clicked();
    void on_btnBox_accepted();
    void on_btnBox_rejected();

    void doUndo();
    void doRedo();
    void checkUndoRedo();
    void zoomFitToView();
    void zoomScaleToOne();
    void showClicked(bool on);
    void showChanged(bool visible);
    void toolBtnClicked(bool checked, int toolId = -1);
    void toolSizeChanged(int value);
    void toolHardChanged(int value);
    void toolUndoRedoChanged(bool recalc = true);
    void Retranslate();
    void OnViewModeChanged(int mode);
    void ExecContextUI();
    void AcceptContextUI(bool accepted);

private:
    bool hasDocument() const;
    bool backgroundAvailable() const;
    bool refinePenActive() const;
    void buildTools();
    void fillViewModes();
    // The entry "On Background" can be chosen.
    void enableBackgroundView(bool enabled);
    void loadPenIntoPopups(int toolId);
    // The marks and the selection's outline, which "Show Selection" shows
    // or hides together.
    void setMarksVisible(bool visible);
    // Shows the selection's outline when wanted, except in the mask's own
    // view modes; a hidden outline asks for no animation frames.
    void updateOutline();
    void setPenSize(int value);
    void setPenHardness(int value);
    // Polls every 50 ms, processing events other than user input, until the
    // thread is stopped and its result taken.
    void waitIdle();
    void startCycle();
    // The latest request differs from the last finished result (and the
    // thread was not cancelled).
    bool requestPending();
    // Return: the edit in progress ends, then OK.
    void acceptByKey();

    std::unique_ptr<Ui_RefineEdgeUIClass> ui;
    std::unique_ptr<ns_RefineEdge::calcThread> calc;
    std::unique_ptr<RefineEdgeUIMarks> toolUtils;
    std::unique_ptr<DataView::MoveTool> moveTool;
    std::unique_ptr<DataView::ZoomTool> zoomTool;
    std::map<int, RefineToolEntry> toolTable;
    DataUtils* dataUtils = nullptr;
    DataView::ImageWindow* imageWindow = nullptr;
    Document::EvalProgressBar* progressBar = nullptr;
    IPoint layerOrigin{0, 0};
    IPoint maskOrigin{0, 0};
    IPoint selectionOrigin{0, 0};
    DataStorage::DataChannel savedMask;
    DataStorage::DataChannel savedSelection;
    // The foreground layer's pixels at connection (tiles shared): going from
    // the mask to the selection puts them back, earlier colour edits
    // included.
    DataStorage::PixelPlane savedPixels;
    bool hasSelection = false;
    std::atomic<bool> calcIdle{true};
    int viewMode = 0;
    ns_RefineEdge::RefineParams appliedParams;
    bool destroying = false;
    bool disconnecting = false;

    QToolButton* plusButton = nullptr;
    QToolButton* minusButton = nullptr;
    QToolButton* eraseButton = nullptr;
    QToolButton* handButton = nullptr;
    QToolButton* zoomButton = nullptr;
    QPointer<QWidget> toolPanel;
    QToolButton* toolIndicator = nullptr;
    QLabel* sizeLabel = nullptr;
    GUI::PopupSlider* sizePopup = nullptr;
    QLabel* hardnessLabel = nullptr;
    GUI::PopupSlider* hardnessPopup = nullptr;
    QCheckBox* strokeCheck = nullptr;
    // What "Show Selection" (or a stroke being drawn) asks of the outline.
    bool outlineWanted = true;
    QToolButton* undoButton = nullptr;
    QToolButton* redoButton = nullptr;
    QToolButton* okButton = nullptr;
    QToolButton* cancelButton = nullptr;
    QPointer<QWidget> topBar;
    int savedToolSize = 0;
    int savedToolHardness = 0;
    bool savedStroke = true;
    PowerParam* panelSize = nullptr;
    IlvexParam* panelHardness = nullptr;
    QCheckBox* panelStroke = nullptr;
    QPointer<QWidget> contextPanel;
    // The shortcuts of setHistoryKeys.
    QList<QObject*> historyShortcuts;
    QPointer<GUI::ContextUiEvent> contextEvent;
};

} // namespace Ilvex
