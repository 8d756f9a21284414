#pragma once

// The filter's main window, one per run. Its constructor builds the form,
// the marking and view tools with the two tool tables, the workspace and
// the per-window algorithm data, the hot keys, the load, save and
// calculation threads, the file-format registries, the view-mode menu, the
// colour lists and the parameter rows, and imports the host image into the
// first document; a host image that cannot be masked ends the constructor
// with the exception "getFromHost" after the user was told why.

#include "filter/tools/MyAbstractTool.h"
#include "filter/ui/RunController.h"
#include "filter/ui/ToolTables.h"

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <cstdint>
#include <memory>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCloseEvent;
class QEvent;
class QShowEvent;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class TActionSet;

namespace Ilvex {

class ChromaKeyUI;
class RefineEdgeUI;
class WindowKeys;

class BrushTool;
class CalcThread;
class DataUtils;
struct ColorEntry;
class EllipseSelectionTool;
class EyeDropperTool;
class FreelinesSelectionTool;
class PolylinesSelectionTool;
class RectangleSelectionTool;
class ShapeSelectionTool;
class SmartTool;
class StrokeTool;
class FileLoadThread;
class FileSaveThread;
struct ProjectState;

namespace Ui {
class PluginUIClass;
} // namespace Ui

namespace DataStorage {
class ProgressData;
} // namespace DataStorage

namespace DataView {
class AbstractTool;
class ImageWindow;
class MoveTool;
class ZoomTool;
} // namespace DataView

namespace Document {
struct DocumentList;
class EvalProgressBar;
class MetaDataSection;
namespace FileFormat {
class FileFormatManager;
} // namespace FileFormat
class WorkSpace;
} // namespace Document

namespace GUI {
class ColorDelegate;
class SplitPanel;
} // namespace GUI

class PluginUI : public QMainWindow
{
    Q_OBJECT

public:
    // The status word of a run: set to kStatusCancelled at construction.
    static constexpr std::uint16_t kStatusApplied = 0;
    static constexpr std::uint16_t kStatusCancelled = 0xFF80;

    static constexpr int kMaxListColors = 5;

    // parent is null for the run window; runStatus points to the caller's
    // status word. Throws the text "getFromHost" when the host image cannot
    // be used (the user has been told; the status word is 0xFF80).
    PluginUI(QWidget* parent, std::uint16_t* runStatus);
    // Stops the calculation, empties the hot-key table and releases the
    // window's parts in reverse order.
    ~PluginUI() override;

    // Registers the mode names, contexts, icons and hint keys of every tool
    // slot of both tables in a tool (what the tables register per slot).
    static void RegisterModeTexts(MyAbstractTool& tool);
    // The built-in parameters of a tool mode (empty for a mode without).
    static ToolParameters DefaultParameters(int mode);

    Ui::PluginUIClass& form() const { return *ui; }
    DataUtils& dataUtils() const { return *data_; }
    Document::WorkSpace& workspace() const { return *workspace_; }
    RunController& runController() const { return *run_; }
    TActionSet* actionSet() const { return actions; }
    const ToolTable& toolTable(int index) const { return tables[index]; }
    bool isAutoMode() const { return autoMode; }
    QColor backgroundColorValue() const { return backgroundColor; }
    const QString& hostFile() const { return hostFileName; }
    Document::FileFormat::FileFormatManager* formats() const { return fileFormats; }
    Document::FileFormat::FileFormatManager* projectFormatManager() const { return projectFormats; }
    QMenu* selectionMenu() const { return selectMenu_; }
    QMenu* selectionCommandMenu() const { return selectCommandMenu_; }
    QAction* deleteColorAction() const { return deleteColorAction_; }
    QAction* clearColorsAction() const { return clearColorsAction_; }
    QToolButton* viewModeMenuButton() const { return viewModeButton; }
    QToolButton* viewModeButtonAt(int id) const { return viewModeButtons[id]; }
    int currentViewMode() const { return viewMode; }
    GUI::SplitPanel* splitPanelController() const { return splitController; }
    Document::EvalProgressBar* evalProgressBar() const { return progressBar; }

    // ---- tools
    // SelectToolMode, after switching the palette mode when only the other
    // table has a slot of that mode. False, with no tool active, for a mode
    // no slot has.
    bool selectTool(int mode);
    int currentMode() const { return currentMode_; }
    MyAbstractTool* toolFor(int mode) const;
    StrokeTool* strokeTool() const { return strokeTool_.get(); }
    BrushTool* brushTool() const { return brushTool_.get(); }
    SmartTool* smartTool() const { return smartTool_.get(); }
    EyeDropperTool* eyeDropperTool() const { return eyeDropperTool_.get(); }
    // The selection shape of a mode 14 to 17, else null.
    ShapeSelectionTool* shapeTool(int mode) const;
    // The parameters of the first slot of that mode, as last saved.
    ToolParameters parameters(int mode) const;
    void setParameters(int mode, const ToolParameters& params);

    // ---- keep and drop colour lists (what the magic brush reads)
    // The panel of both lists (the form's OptionsStep3).
    QWidget* colorListsWidget() const;
    // A list tree with its columns (1: drop, 3: keep, whose value columns
    // get the spin-box delegate).
    void setupColorTree(QTreeWidget* tree, int columns);
    // A picked sRGB colour into a list: a full list (five items) refuses it
    // with a message box; a colour the tree has already gets its item
    // checked; otherwise a new checked item with the values 100 at the end.
    void addColor(bool keep, const QColor& color);
    // The selected items of a list (or its current item when none is
    // selected) leave the tree; their colours leave the window's list
    // unless another checked item still has them.
    void removeSelectedColors(bool keep);
    // The entries of that colour leave the list unless a checked item of
    // the tree still has it.
    void releaseColor(QTreeWidget* tree, QList<ColorEntry>& list, const QColor& color);
    // The list from and into the settings group "Step3/Keep" or
    // "Step3/Drop" below the run's root ("(value)", "(stats)", and for the
    // keep list "(trans)" and "(weight)"). The owner is the settings'
    // owner, the application.
    void loadColorList(QObject* owner, bool keep);
    void saveColorList(QObject* owner, bool keep);
    // The list as the key/value record of presets and projects, and back:
    // the record replaces the list (colour parts with fewer than three
    // components are skipped, missing check bytes read as checked).
    void writeColorRecord(QStringList& keys, QVariantList& values, bool keep) const;
    void readColorRecord(const QStringList& keys, const QVariantList& values, bool keep);
    // The picker that picks colours now, or null.
    QAbstractButton* activePicker() const { return activePicker_; }
    // The preset dialogs' suggestion: the remembered folder (or the user's
    // data folder), the current file's name without its suffix (or
    // "noname"), ".xml".
    QString suggestedPresetPath() const;
    // A typed save name trimmed, without trailing dots, ending in ".xml"
    // (compared case-sensitively).
    static QString presetSavePath(const QString& typed);

    // The address as a URL when it is an https page on the maker's host
    // (no user, no port), else an empty URL.
    static QUrl CheckedProductPageUrl(const QString& address);

    // The history panel's content height follows the interface scale; the
    // run options and the tool panel keep their size hints.
    void UpdatePanelHeights();
    // "showHints": "right" (default) shows the hints under the parameters,
    // "left" under the image, anything else hides both.
    void ApplyHintsPlacement();

    // ---- run cycle and apply
    // The close check: stops running work, then allows closing when the
    // result was applied, nothing would be lost, or the user says so.
    bool CanClose();
    // Working (true) or waiting: the tool, the cursor, and with whole the
    // top bar, the tool column and the parameter stack.
    void SetUiEnabled(bool enable, bool whole);

    // ---- tools, view modes and background
    // Makes slot index of a table current (index -1: none). A colour being
    // picked ends first: the tool chosen takes the pointer.
    void ActivateToolSlot(bool automaticTable, int index);
    // The tool of the slot the window shows as current (its button lit, its
    // panel in the box); null without a document or a current slot. Outside
    // a hosted panel this is the view's tool whenever no colour is picked.
    DataView::AbstractTool* shownTool() const;
    // The slot with that mode in the current table becomes current.
    void SelectToolMode(int mode);
    // The automatic (true) or manual palette and its hot-key context.
    void SetAutoMode(bool automatic);
    // View mode 0 to 3 (transparent, colour background, grey mask, three
    // zone map).
    void SetViewMode(int mode);
    // One colour between sRGB and the profile of the screen the image is
    // on (unchanged when the screen has no profile of its own).
    QRgb ConvertScreenColor(QRgb color, bool toSrgb) const;

public slots:
    // The next of the automatic mode's pencils.
    void RotatePens1();
    // The background colour swatch pops up above the colour view-mode
    // button.
    void showBackColor();
    // The Auto and Manual buttons' text colours follow their checked state.
    void SetButtonModePalette(QWidget* button);

private:
    // The marks overlay on the main and the navigator's viewport, when it
    // is connected there.
    void showMarksOverlay(bool visible);
    // A selection command of DataUtils, only with a document.
    void selectionOperation(int kind);

public:

    // ---- project files
    // Loads a file on the load thread; an empty or missing path is asked
    // for (project: the native format only). Unsaved changes are offered to
    // be saved as an image first.
    void loadImage(const QString& path, bool project);
    // The project (true) or the composite image through the save dialog, on
    // the save thread. Nothing without a document or without exactly one
    // selected layer.
    void saveImage(bool project);
    // The window's parameters into and out of the section "Velistrom" of a
    // project's own metadata (created when the list has none).
    void storeProjectParams(Document::DocumentList& list);
    void restoreProjectParams(const Document::DocumentList& list);
    // The name (without folder) of the document: the host's at first, then
    // that of the project last loaded.
    const QString& currentFileName() const { return hostFileName; }
    FileLoadThread* fileLoadThread() const { return loadThread; }
    FileSaveThread* fileSaveThread() const { return saveThread; }
    // The metadata of the loaded project's current document (null before a
    // load), passed with image saves.
    ProjectState& projectState() const { return *project_; }

    // ---- window state
    // "<maker> <product> v.<version>", with the document's file, colour
    // model, depth and size when there is one.
    void UpdateWindowTitle();
    // What the window keeps for the next run: geometry, background colour,
    // top bar and box states, the run parameters and every tool slot. The
    // destructor calls it first, while every part still exists.
    void saveWindowState();
    // The viewports let go of the window's pyramids (the split view's
    // original and the marks), which die before the viewports do.
    void releaseViewSources();
    // Ends picking a colour from the image: the picker button lets go and
    // the pointer goes back to the tool the window shows (with a panel
    // hosted, to the panel's tool from before the picking).
    void stopPicking();
    // With ILVEX_TEST_GEOMETRY=<file> set, writes the global rectangles of
    // the named visible widgets (and of the standard buttons of named button
    // boxes), the hosted side panel, a write count and the image-to-screen
    // mapping there (for tests that drive the window from outside), after
    // the first show, each preparation pass, each resize, and each opening
    // and closing of a side panel; otherwise nothing.
    void writeTestGeometry();
    // The learning page's sizes and icons for an interface scale.
    static QString ScaledLearningHtml(const QString& html, double scale);

    // ---- dialog hosting and drops
    // Puts the window into (enter) and out of hosting a side dialog in its
    // parameter panel: the tool, the split view, the boxes, most hot keys
    // and drops are put aside while the dialog works. toolPanel: the
    // dialog's own tool column, or null for none at all. keepZoom is not
    // used (the zoom stays as it is); hideColorBackground: in view mode 1
    // the colour background is hidden while hosting.
    void SetDialogMode(bool enter, QWidget* toolPanel, bool keepZoom, bool hideColorBackground);
    bool isDialogMode() const { return dialogMode_; }
    // The side dialogs, null before their first opening.
    RefineEdgeUI* refineEdgeDialog() const;
    ChromaKeyUI* chromaKeyDialog() const;
    // The refine-edge dialog while it is attached to this window, else null.
    RefineEdgeUI* connectedRefineDialog() const;
    // One local file the project manager can load, while the window is
    // not busy.
    bool CanDropFiles(const QMimeData* data) const;
    void LoadDroppedFiles(const QMimeData* data);

public slots:
    void my_btnRefine_clicked();
    void my_RefineDlg_closed(bool accepted);
    void my_btnChroma_clicked();
    void my_ChromaDlg_closed(bool accepted);
    // Loads the file named by the triggering action's data.
    void OnOpenRecentTriggered();
    // Buttons this product hides or has not: nothing to do.
    void my_btnFileLoad_clicked();
    void my_btnFileSave_clicked();
    void my_btnPrint_clicked();
    void my_PrintDlg_closed(bool accepted);
    void my_btnBackTr_clicked();
    void my_BackTrDlg_closed(bool accepted);
    void my_btnPointSelection_clicked();
    void my_btnSubject_clicked();
    void onNotificationsPressed();

public:

public slots:
    // Opens the product's page on the maker's site in the browser.
    void launchLink();
    // The preferences dialog; after "OK" the window follows the lock state,
    // the theme, the scale and the hints placement.
    void showOption();
    // The form's texts, the common command texts and the hot keys' texts
    // in the application's current language.
    void setLang(const QString& language);
    // The mask computation of the automatic mode.
    void run();
    // The slot of the clicked tool button (for the shared selection button
    // the slot of its menu's default action), or of the chosen menu action,
    // becomes the current tool.
    void ToggleTool();
    void ToggleTool(QAction* action);
    void selectMenuExec();
    void ViewBtnClicked(int id);
    void viewMenuExec();

    void errorMsg(CalcThread* pThread, QString errorStr, QString title, bool waitReply, bool isAsk);
    void runFinishEvent();
    void exitCancel();
    void OnStopActionTriggered();

    void undo();
    void redo();
    void ShowStroke1(bool show);
    void SetBackgrColor();
    void OnWorkSpaceBusyChanged();
    // The workspace's changes: the current shape tool reads the selection
    // again after changes of the selection (0x100000 with any of 0x700).
    void OnWorkSpaceChanges(int changes);

    // A painting tool started or continued a stroke.
    void my_StrokeTool_drawed();
    // A tool's "Set Defaults": the active slot's tool gets the slot's
    // built-in parameters.
    void my_toolSetDefaults();
    // The run parameter rows back to the built-in values.
    void my_optSetDefaults();

    // A list item changed: the window's lists follow the checked items and
    // the keep items' values.
    void my_ListChanged(QTreeWidgetItem* item, int column);
    // A double click on a swatch changes its colour in the colour dialog.
    void my_ListColor(QTreeWidgetItem* item, int column);
    // A colour for the list the eyedropper picks for (drop or keep mode).
    void EyeColorSelected(QColor color);
    // The colour lists from and into a preset file the user picks; each
    // failure ends with a warning, and a failed load changes no list.
    void my_btnLoadColors_clicked();
    void my_btnSaveColors_clicked();
    void Step3DelColor();
    void Step3ClearColors();
    // Remove the selected colours of a list.
    void my_btnKeepDel_clicked();
    void my_btnDropDel_clicked();
    // A list picker button (the sender) starts or stops picking.
    void pickerClicked();
    // A picker button (or the brush's recovery colour button) starts or
    // stops picking colours from the image.
    void pickerClicked(QAbstractButton* button);
    // The eyedropper picked an sRGB colour: a colour button takes it and
    // picking ends; a list takes it and picking goes on.
    void pointPicked(QColor color);
    // The keep list's values are edited only while the brush uses weights;
    // otherwise they are drawn greyed.
    void setTreeWeightsToggled(bool on);

    // The hot keys' commands.
    void zoomIn();
    void zoomOut();
    void hotBrushDec();
    void hotBrushInc();
    void delInnerSelect();
    void delOuterSelect();
    void DeSelect();
    void AllSelect();
    void InverseSelect();
    // The next selection shape of the shared button's menu becomes the
    // current tool (after the last, the first).
    void RotateSelectTool();
    // The keep and drop eyedroppers take turns (the keep one first).
    void RotateDrops();

    // ---- run cycle and apply
    // Writes the result back to the host; status 0 and close on success.
    void saveChanges();
    void checkUndoRedo();
    // The run's end as the controller saw it: the progress bar goes, the
    // window works again, a good run shows the masking tab.
    void onRunEnded(bool algorithmOk);

    // ---- project files
    void my_btnIlvexLoad_clicked();
    void my_btnIlvexSave_clicked();
    // Queued from the threads' finished signals.
    void loadFinishEvent();
    void saveFinishEvent();

    // ---- window state
    // First call of a window: the tabbed split with its sources; every
    // call: the initial zoom, the palette mode and the panel heights.
    void zoomInit();
    void zoomFitToView();
    void refitAfterResize();
    void zoomScaleToOne();
    // Palettes, fonts and sizes that follow the style and interface scale.
    void OnStyleChanged();
    // The learning page of the current language (English when there is
    // none), scaled to the interface.
    void setLearningText();
    void showLearning(bool show);
    void showLearning();
    void my_learningTextUrl(const QUrl& url);

signals:
    // ---- run cycle and apply
    // A run or the preparation pass ended (after the window's own
    // handling).
    void runEnded(bool algorithmOk);

    // Picking colours from the image starts (the button) or stops (null).
    void pickingChanged(QAbstractButton* button);
    // The pencils or the eraser painted: the marks should be shown.
    void strokesDrawn();

protected:
    // ---- run cycle and apply
    // Closes when the close check allows it, then ends the event loop.
    void closeEvent(QCloseEvent* event) override;

    // ---- window state
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The one rule of what ends the eyedroppers' picking (the keep and drop
    // lists' and every swatch's, a hosted panel's key colours too): an
    // event on a widget other than the picker; true when the event is
    // taken (a press on the view that only ended the picking, Escape). Which
    // keys and which presses on the view count is the rule of every
    // eyedropper of the program (DataView::EyeDropperSession).
    bool pickingEvent(QWidget* widget, QEvent* event);

    // ---- drops
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // ---- run cycle and apply (internal)
    // The first slot of the current table with active set, or null.
    const ToolEntry* activeSlot() const;
    // The parameter panel into the two steps' parameter records.
    void readRunParameters();
    // The calculation's progress over the image, with the bar's buttons of
    // the mode.
    void showRunProgress(int barMode);
    bool runActive_ = false;
    int lastBusyBit_ = 0;

private:
    // The load thread's progress over the image, with its cancel button.
    void showFileProgress(DataStorage::ProgressData& progress);
    void restoreToolParams(const Document::MetaDataSection& toolParams);
    void buildTopBar(bool lockPanel, bool expanded);
    void buildViewModes();
    void fillToolTables();
    void restoreToolTable(int index);
    void wireToolTables();
    void connectColorLists();
    void showRunParameters();
    void detachTool();
    QList<ColorEntry>& colorList(bool keep) const;
    QTreeWidget* colorTree(bool keep) const;
    QTreeWidgetItem* makeColorItem(bool keep, const QColor& srgb, bool checked, int transition, int weight) const;

    // Marks the window's own changes of the lists for their whole scope,
    // so that the item signals they cause are not taken for the user's.
    class ColorListsUpdate
    {
    public:
        explicit ColorListsUpdate(PluginUI& window);
        ~ColorListsUpdate();
        ColorListsUpdate(const ColorListsUpdate&) = delete;
        ColorListsUpdate& operator=(const ColorListsUpdate&) = delete;

    private:
        bool& flag_;
        bool previous_;
    };
    // A hosted dialog's page in the parameter stack under the button's
    // title; its leaving (back to the parameters, out of hosting); and what
    // follows its closing (the view mode again, the undo buttons after OK,
    // the button unchecked).
    void showHostedPage(QWidget* dialog, QToolButton* button);
    void leaveHostedPage(QWidget* dialog);
    void finishHostedDialog(QToolButton* button, bool refreshUndoRedo);
    // The active tool's pen size moved by step (-5 or +5) on the step's grid.
    void ChangeBrushSize(int step);
    ToolEntry* findSlot(int mode);
    const ToolEntry* findSlot(int mode) const;

    // Members in the order they are built; destroyed in reverse.
    std::unique_ptr<Ui::PluginUIClass> ui;
    ToolTable tables[2];
    std::unique_ptr<StrokeTool> strokeTool_;
    std::unique_ptr<BrushTool> brushTool_;
    std::unique_ptr<EyeDropperTool> eyeDropperTool_;
    std::unique_ptr<SmartTool> smartTool_;
    std::unique_ptr<DataView::MoveTool> handTool_;
    std::unique_ptr<DataView::ZoomTool> zoomTool_;
    std::unique_ptr<RectangleSelectionTool> rectangleTool_;
    std::unique_ptr<EllipseSelectionTool> ellipseTool_;
    std::unique_ptr<FreelinesSelectionTool> freelinesTool_;
    std::unique_ptr<PolylinesSelectionTool> polylinesTool_;
    bool autoMode = false;
    std::unique_ptr<Document::WorkSpace> workspace_;
    std::unique_ptr<DataUtils> data_;
    QString hostFileName;
    std::uint16_t* runStatus = nullptr;
    double savedViewZoom = 1.0;
    int savedViewMode = 0;
    bool savedViewFlag = true;
    // Kept as widgets so that the header needs neither dialog.
    QPointer<QWidget> refineDialog;
    QPointer<QWidget> chromaDialog;
    // Keeps the hosted refine-edge dialog within the visible part of the
    // parameter panel while it is open.
    QPointer<QObject> refineFit_;
    bool closing = false;
    FileLoadThread* loadThread = nullptr;
    FileSaveThread* saveThread = nullptr;
    std::unique_ptr<ProjectState> project_;
    Document::FileFormat::FileFormatManager* fileFormats = nullptr;
    Document::FileFormat::FileFormatManager* projectFormats = nullptr;
    GUI::SplitPanel* splitController = nullptr;
    QColor backgroundColor;
    std::unique_ptr<GUI::ColorDelegate> colorDelegate;
    QToolButton* viewModeButton = nullptr;
    QMenu* viewModeMenu = nullptr;
    QToolButton* viewModeButtons[4] = {};
    QToolButton* viewModeButtonsCopy[4] = {};
    int viewMode = -1;
    // The window's side of the calculation thread (the thread has no Qt
    // parent; the controller deletes it).
    std::unique_ptr<RunController> run_;
    Document::EvalProgressBar* progressBar = nullptr;
    // While a hosted panel owns the view's tool: its tool before picking
    // started. Outside a panel the tool comes from the current slot.
    DataView::AbstractTool* panelToolBeforePicking_ = nullptr;
    TActionSet* actions = nullptr;

    QMenu* selectMenu_ = nullptr;
    QMenu* selectCommandMenu_ = nullptr;
    QAction* deleteColorAction_ = nullptr;
    QAction* clearColorsAction_ = nullptr;
    int currentMode_ = 0;
    QPointer<QWidget> shownPanel_;
    QAbstractButton* activePicker_ = nullptr;
    // Set while the window itself changes a list, so that the item signals
    // it causes are not taken for the user's.
    bool colorListsUpdating_ = false;

    // ---- window state
    // Per window, so that a second window of the process is prepared and
    // split again.
    bool shownOnce_ = false;
    bool zoomInitDone_ = false;
    // The zoom the start's fit gave, while it stands (0 when none does): a
    // window that takes its size only after the first show (a fresh home
    // has no stored geometry) is fitted again to the size it takes, until
    // the user picks another zoom.
    double startFitZoom_ = 0;
    QPointer<QWidget> pageBeforeLearning_;

    // ---- dialog hosting: what the window put aside at entry
    bool dialogMode_ = false;
    int dialogSlot_ = -1;
    int dialogSplitMode_ = 0;
    int dialogTabIndex_ = 0;
    bool dialogHistoryExpanded_ = true;
    bool dialogToolParamsExpanded_ = true;
    bool dialogLearning_ = false;
    bool hideColorBackground_ = true;

    // The window's keys past its number and zoom fields, and the focus
    // back to the view (a child of the window, gone before the widgets).
    WindowKeys* windowKeys_ = nullptr;
};

} // namespace Ilvex
