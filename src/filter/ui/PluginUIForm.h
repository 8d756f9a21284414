/*
 * Holds one raw pointer for each part of the window, all null until setupUi has run, so setupUi
 * comes before retranslateUi and before the first use of a member. The window's units then work on
 * the widgets directly through these pointers: the project code, for one, puts its progress bar
 * and tools on mainView, reads the check state of btnShowStroke and sets the colour of
 * btnPopupColor. The form keeps no state of its own beyond the pointers. It knows the widget
 * classes by name only, so a unit that calls into a widget includes that widget's header itself.
 */
#pragma once

// The widgets of the filter's main window, as a form object: setupUi builds
// the whole widget tree on a QMainWindow and retranslateUi (run again after a
// language change) gives it its texts. The window reaches every widget,
// layout and spacer through the members below; all of them belong to the
// window through the Qt parent chain, so the form object itself owns nothing
// and may go before the window. Skins, icons, hidden buttons and connections
// are the window's business, not the form's.

#include <QCoreApplication>

// Forward declarations are enough for pointer members and keep the widget headers out of the units
// that include this one. With a type left incomplete a pointer can be passed on or tested for
// null, but not called through or converted to QWidget*.
class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QStackedWidget;
class QTextBrowser;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

// These two classes live in the global namespace. Declared inside Ilvex they would be new,
// different types, and the members below would no longer match the real widgets.
class IlvexParam;
class colorButton;

namespace Ilvex {

namespace GUI {
// The nested namespaces must match those of the real classes, as the members name them relative to
// Ilvex: GUI::RollupBar here is Ilvex::GUI::RollupBar.
class HistoryComponent;
class RollupBar;
class RollupBox;
} // namespace GUI

namespace DataView {
class ImageWindow;
class Navigator;
} // namespace DataView

namespace Ui {

// A plain class, not a QObject: it has no signals and is no one's child. Its pointers are not
// cleared when a widget is destroyed, so a widget deleted early leaves its member dangling until
// the code that deletes it resets the member.
class PluginUIClass {
    // The macro gives the class a static tr() bound to this context, and it ends in private
    // access. The "public:" after it is therefore needed, or setupUi and all the widgets would be
    // out of the window's reach.
    Q_DECLARE_TR_FUNCTIONS(PluginUIClass)

public:
    // Names the window "PluginUIClass" only when it has no name yet.
    void setupUi(QMainWindow* window);
    // Every text goes through context "PluginUIClass", whatever the window's
    // own name.
    void retranslateUi(QMainWindow* window);

    // The null initialisers let code that may run before setupUi test a member instead of reading
    // an undefined pointer.
    QWidget* centralWidget = nullptr;
    // In Qt a layout only arranges: the widgets put in it become children of the widget the layout
    // is installed on. Deleting a layout therefore does not delete those widgets.
    QVBoxLayout* vboxLayout = nullptr;
    // Loading a file hides this bar's popup first when the bar is collapsed and the popup is
    // showing.
    GUI::RollupBar* topRollup = nullptr;

    // ---- the top bar
    QFrame* serviceTopPanel = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QFrame* frameTopLeft = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QToolButton* btnLink = nullptr;
    QWidget* topPanelFile = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QToolButton* btnFileLoad = nullptr;
    QToolButton* btnFileSave = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnIlvexLoad = nullptr;
    QToolButton* btnIlvexSave = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    // The check state is read again at the end of each successful load: the marks overlay comes
    // back only if this is checked and the window is in auto mode.
    QToolButton* btnShowStroke = nullptr;
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;
    QWidget* topPanelModes = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* btnSubject = nullptr;
    QToolButton* btnPointSelection = nullptr;
    QToolButton* btnChroma = nullptr;
    QToolButton* btnRefine = nullptr;
    QToolButton* btnBackTr = nullptr;
    // A spacer is a layout item, not a QObject, so findChild cannot find it and it has no object
    // name; this pointer is the direct way to it.
    QSpacerItem* horizontalSpacer = nullptr;
    QToolButton* btnSelectApply = nullptr;
    QVBoxLayout* verticalLayout_10 = nullptr;
    QToolButton* btnTopbarMaxi = nullptr;
    QWidget* spacerWidget = nullptr;
    QToolButton* btnTopbarMini = nullptr;
    QHBoxLayout* horizontalLayout_10 = nullptr;
    QToolButton* btnAuto = nullptr;
    QToolButton* btnManual = nullptr;
    QFrame* frameTopRight = nullptr;
    QVBoxLayout* verticalLayout_20 = nullptr;
    QHBoxLayout* rightButtonsLayout = nullptr;
    QWidget* wTopOkRun = nullptr;
    QHBoxLayout* horizontalLayout_11 = nullptr;
    QToolButton* btnRun = nullptr;
    QToolButton* btnOK = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;
    QHBoxLayout* horizontalLayout_9 = nullptr;
    QToolButton* btnInfo = nullptr;
    QToolButton* btnHelp = nullptr;
    QToolButton* btnOption = nullptr;
    QToolButton* btnLearning = nullptr;
    QFrame* topLine = nullptr;

    // ---- tool column, image view
    QWidget* mainWindowWidget = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QFrame* toolsPanel = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QFrame* line_2 = nullptr;
    QWidget* extraToolsPanel = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QWidget* commonToolsPanel = nullptr;
    QVBoxLayout* verticalLayout_16 = nullptr;
    QVBoxLayout* verticalLayout_8 = nullptr;
    QToolButton* btnBluePen = nullptr;
    QToolButton* btnRedPen = nullptr;
    QToolButton* btnGreenPen = nullptr;
    QToolButton* btnErasePen = nullptr;
    QVBoxLayout* verticalLayout_13 = nullptr;
    QToolButton* btnObjSelect = nullptr;
    QToolButton* btnPointSelect = nullptr;
    QToolButton* btnQuickBrush = nullptr;
    QToolButton* btnSelectMenu = nullptr;
    QToolButton* btnMagicBrush = nullptr;
    QVBoxLayout* verticalLayout_14 = nullptr;
    QToolButton* btnBlurBrush = nullptr;
    QToolButton* btnEraseBrush = nullptr;
    QToolButton* btnDesatBrush = nullptr;
    QToolButton* btnRestoreBrush = nullptr;
    QVBoxLayout* verticalLayout_15 = nullptr;
    QToolButton* btnHandTool = nullptr;
    QToolButton* btnZoomTool = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QWidget* splitPanel = nullptr;
    QVBoxLayout* verticalLayout_19 = nullptr;
    QFrame* line_6 = nullptr;
    QVBoxLayout* mainViewLayout = nullptr;
    // Loading and saving show their progress bar on this view and take it off again in their
    // finish slots; the active tool is set on it too.
    DataView::ImageWindow* mainView = nullptr;
    // Restoring a project sets the colour here with the button's signals blocked, and updates the
    // window's own background colour separately.
    colorButton* btnPopupColor = nullptr;
    QFrame* line_12 = nullptr;
    QTextEdit* PLtextInfo2 = nullptr;
    QFrame* line_5 = nullptr;

    // ---- the right panel: options page
    QStackedWidget* stackedRight = nullptr;
    QWidget* pageOption = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    GUI::RollupBox* boxNavigator = nullptr;
    DataView::Navigator* mainNavigator = nullptr;
    QFrame* line_13 = nullptr;
    QLabel* filterTitle = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout_9 = nullptr;
    // A QStackedWidget shows one page at a time. Widgets on a hidden page still exist and can be
    // read and set, but isVisible() is false for them, so it says nothing about their own hidden
    // flag.
    QStackedWidget* stackedParams = nullptr;
    QWidget* pageParams = nullptr;
    QVBoxLayout* verticalLayout_7 = nullptr;
    GUI::RollupBox* boxRunOptions = nullptr;
    QFrame* OptionsStep1 = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    // The name is looked up from Ui outwards and found in the global namespace; a class of the
    // same name added to Ilvex or Ui would be taken instead.
    IlvexParam* ap_EnergyLambda = nullptr;
    QCheckBox* v_EliminateHoles = nullptr;
    IlvexParam* ap_AlphaBlur = nullptr;
    IlvexParam* ap_AlphaContrast = nullptr;
    IlvexParam* apGamma = nullptr;
    QPushButton* btnOptDefault = nullptr;
    QFrame* line_18 = nullptr;

    // ---- the colour lists
    QFrame* OptionsStep3 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QLabel* labelKeep = nullptr;
    QSpacerItem* horizontalSpacer_3 = nullptr;
    QLabel* labelDrop = nullptr;
    QFrame* line_10 = nullptr;
    QHBoxLayout* horizontalLayout_8 = nullptr;
    QFrame* line_19 = nullptr;
    QSpacerItem* horizontalSpacer_4 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* labelTransitions = nullptr;
    QLabel* labelWeights = nullptr;
    QFrame* line_21 = nullptr;
    QFrame* frameKeep = nullptr;
    QVBoxLayout* vboxLayout3 = nullptr;
    QFrame* frame = nullptr;
    QVBoxLayout* verticalLayout_17 = nullptr;
    QTreeWidget* treeKeep = nullptr;
    QFrame* line_8 = nullptr;
    QFrame* frameKeepBtns = nullptr;
    QHBoxLayout* hboxLayout2 = nullptr;
    QToolButton* btnEyeKeep = nullptr;
    QSpacerItem* horizontalSpacer_5 = nullptr;
    QToolButton* btnKeepDel = nullptr;
    QSpacerItem* horizontalSpacer_6 = nullptr;
    QFrame* frameDrop = nullptr;
    QVBoxLayout* vboxLayout4 = nullptr;
    QFrame* frame_2 = nullptr;
    QVBoxLayout* verticalLayout_18 = nullptr;
    QTreeWidget* treeDrop = nullptr;
    QFrame* line_9 = nullptr;
    QFrame* frameDropBtns = nullptr;
    QHBoxLayout* hboxLayout3 = nullptr;
    QToolButton* btnEyeDrop = nullptr;
    QSpacerItem* horizontalSpacer_7 = nullptr;
    QToolButton* btnDropDel = nullptr;
    QHBoxLayout* iconLayout = nullptr;
    QSpacerItem* horizontalSpacer_8 = nullptr;
    QToolButton* btnLoadColors = nullptr;
    QToolButton* btnSaveColors = nullptr;

    // ---- tool parameters, history, hints
    GUI::RollupBox* boxToolParams = nullptr;
    QFrame* line_15 = nullptr;
    GUI::RollupBox* boxHistory = nullptr;
    QFrame* historyAndLabel = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    GUI::HistoryComponent* historyComponent = nullptr;
    QWidget* pageCrop = nullptr;
    QFrame* frameHints = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* line_17 = nullptr;
    QTextEdit* PLtextInfo = nullptr;

    // ---- the right panel: learning page
    QWidget* pageLearning = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QFrame* learningTitle = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QLabel* learningLabel = nullptr;
    QToolButton* btnLearnClose = nullptr;
    QVBoxLayout* verticalLayout_6 = nullptr;
    QTextBrowser* learningText = nullptr;
};

} // namespace Ui
} // namespace Ilvex
