// The main window's form: the widget tree (classes, size policies, sizes,
// focus and button properties), the layouts that hold it together, the texts
// of the retranslation and the context they are looked up in, the window
// name rule, and the state the form leaves behind. Offscreen, no GLX.

#include "filter/ui/PluginUIForm.h"

#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "gui/ColorButton.h"
#include "gui/IlvexParam.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "gui/history/HistoryComponent.h"

#include "../dataview/WindowTestSupport.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>

#include <memory>
#include <optional>
#include <vector>

using namespace Ilvex;

namespace {

// The comma operator runs PrepareEnvironment() for its effect and leaves true as the value, so the
// constant exists only to make the call happen during static initialisation. Objects in one source
// file are initialised in the order they are defined, so this call comes before the environment
// below is constructed. Keep the two definitions in this order.
const bool offscreen = (DataView::WindowTest::PrepareEnvironment(), true);

// Registered before main() so that googletest sets the environment up ahead of the first test.
// Googletest takes ownership of the object and deletes it, so the pointer must not be deleted
// here; it is stored only to give the registration call an initialiser to run in.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_pluginuiform_test"));

// Whether the object belongs to the inside of one of the custom widgets
// (a layout of its own counts; the colour button over the view is the
// form's).
bool partOfCustomWidget(const QObject* o, const QWidget* window)
{
    // The walk begins at the parent and never tests the object itself. A custom widget such as
    // mainNavigator therefore still counts as the form's own, while whatever sits below it does
    // not.
    const QWidget* p = nullptr;
    // A layout's QObject parent can be another layout, so parentWidget() is used to reach the
    // widget it finally manages. Anything that is not a layout is cast to QWidget without a check,
    // so callers may pass only layouts and widgets.
    if (auto* layout = qobject_cast<const QLayout*>(o))
        p = layout->parentWidget();
    else
        p = static_cast<const QWidget*>(o)->parentWidget();
    // Climbs until the window or a parentless widget is reached. RollupBox is not in the list
    // because its content belongs to the form; only its RollupHeaderWidget hides what lies
    // beneath. The exception for btnPopupColor looks at the name of the object asked about, so any
    // other descendant of the ImageWindow, the window's own layout included, is still counted as
    // inside.
    for (; p && p != window; p = p->parentWidget())
        if (qobject_cast<const GUI::RollupBar*>(p) || qobject_cast<const GUI::HistoryComponent*>(p)
            || qobject_cast<const IlvexParam*>(p) || qobject_cast<const DataView::Navigator*>(p)
            || qobject_cast<const GUI::RollupHeaderWidget*>(p)
            || (qobject_cast<const DataView::ImageWindow*>(p) && o->objectName() != "btnPopupColor"))
            return true;
    return false;
}

// A main window with the form set up on it.
struct FormWindow {
    // The widgets created by setupUi() hang below this window and go away with it, so the pointers
    // in ui can be used just as long as the FormWindow lives.
    QMainWindow window;
    Ui::PluginUIClass ui;

    // The name is given before setupUi() runs, because the form fills in its own name only when it
    // finds none. With the default empty name the window ends up as "PluginUIClass"; a name passed
    // in survives.
    explicit FormWindow(const QString& name = QString())
    {
        window.setObjectName(name);
        ui.setupUi(&window);
    }

    // By name among the form's own objects: the custom widgets have parts
    // of their own that may carry the same names.
    QWidget* widget(const char* name) const { return unique(window.findChildren<QWidget*>(QLatin1String(name))); }
    // The search is recursive, so nested layouts are found as well as those set on a widget. Null
    // means that there is no such layout or more than one.
    QLayout* layout(const char* name) const { return unique(window.findChildren<QLayout*>(QLatin1String(name))); }

    // Picks the single object that belongs to the form out of all those found under a name. Zero
    // matches and two or more matches both give null, so one ASSERT_NE in the caller covers a
    // missing object and a duplicated name.
    template <class T>
    T* unique(const QList<T*>& all) const
    {
        T* found = nullptr;
        for (T* o : all) {
            // Parts of custom widgets are dropped before counting, otherwise a button inside the
            // history component with the same name as one of the form's would look like a
            // duplicate.
            if (partOfCustomWidget(o, &window))
                continue;
            // A second match ends the search with null instead of quietly returning the first one
            // found.
            if (found)
                return nullptr;
            found = o;
        }
        return found;
    }
};

// Qt's default maximum for a widget's width or height, that is, no limit. QSize(300, kMax) thus
// caps the width at 300 and leaves the height free.
constexpr int kMax = QWIDGETSIZE_MAX;
// The two constants are separate bits and can be or-ed: kCheckable | kAutoRaise is 3. A new flag
// needs the next free bit, 4.
constexpr unsigned kCheckable = 1;
constexpr unsigned kAutoRaise = 2;

// ---------------------------------------------------------------- widgets

struct WidgetRow {
    // Object name as the form sets it. It has to be unique among the form's own widgets, since
    // FormWindow::widget() gives null for duplicates.
    const char* name;
    // Compared with the class name from the meta-object, so it must carry the namespace exactly as
    // declared and name the concrete class. A base class name would not match.
    const char* className;
    // From here on an empty optional means "not checked", which is different from a set value of
    // zero. A row lists only what matters for its widget, and the test says nothing about the
    // rest.
    std::optional<QSizePolicy::Policy> h = {};
    std::optional<QSizePolicy::Policy> v = {};
    // Zero is a real expectation: frameTopLeft must have a stretch of 0 against the 1 of
    // frameTopRight, so that spare width in the top bar goes to the right frame first, up to its
    // maximum of 300.
    std::optional<int> hStretch = {};
    std::optional<QSize> min = {};
    std::optional<QSize> max = {};
    // Set for buttons that must not take the keyboard focus when clicked, and for mainView, which
    // takes it by click, Tab and wheel.
    std::optional<Qt::FocusPolicy> focus = {};
    // Tool buttons: the checkable and auto-raise bits exactly as the form
    // gives them.
    std::optional<unsigned> toolFlags = {};
};

using P = QSizePolicy;

// The table is shared by several tests: the property check, the check that each widget ends at the
// window, and the check that no button has an icon. The last one also compares the set of buttons,
// so a button added to the form needs a row here or that test fails.
const std::vector<WidgetRow>& widgetRows()
{
    // Built once, on the first call, by the lambda that is invoked on the spot. Later calls return
    // a reference to the same vector, which stays valid until the program ends.
    static const std::vector<WidgetRow> rows = [] {
        // Widgets with settings of their own are written out; groups that share all their settings
        // are appended by the loops further down. Designated initialisers must keep the order of
        // the members in WidgetRow, for instance .min before .max before .focus.
        std::vector<WidgetRow> r = {
            {.name = "centralWidget", .className = "QWidget"},
            {.name = "topRollup", .className = "Ilvex::GUI::RollupBar", .h = P::Preferred, .v = P::Fixed,
             .min = QSize(0, 16)},
            {.name = "serviceTopPanel", .className = "QFrame", .h = P::Preferred, .v = P::Fixed},
            {.name = "frameTopLeft", .className = "QFrame", .h = P::Expanding, .v = P::Preferred, .hStretch = 0},
            {.name = "btnLink", .className = "QToolButton", .focus = Qt::NoFocus, .toolFlags = kAutoRaise},
            {.name = "topPanelFile", .className = "QWidget"},
            {.name = "btnShowStroke", .className = "QToolButton", .focus = Qt::NoFocus, .toolFlags = kCheckable},
            {.name = "btnSubject", .className = "QToolButton", .focus = Qt::NoFocus, .toolFlags = 0},
            {.name = "btnPointSelection", .className = "QToolButton", .focus = Qt::NoFocus, .toolFlags = 0},
            {.name = "btnSelectApply", .className = "QToolButton", .focus = Qt::NoFocus, .toolFlags = 0},
            {.name = "btnTopbarMaxi", .className = "QToolButton", .h = P::Expanding, .v = P::Fixed,
             .toolFlags = kAutoRaise},
            {.name = "spacerWidget", .className = "QWidget", .h = P::Expanding, .v = P::Expanding},
            {.name = "btnTopbarMini", .className = "QToolButton", .h = P::Expanding, .v = P::Fixed,
             .toolFlags = kAutoRaise},
            {.name = "frameTopRight", .className = "QFrame", .h = P::Expanding, .v = P::Preferred, .hStretch = 1,
             .max = QSize(300, kMax)},
            {.name = "wTopOkRun", .className = "QWidget"},
            {.name = "btnRun", .className = "QToolButton", .focus = Qt::NoFocus, .toolFlags = kCheckable},
            {.name = "btnOK", .className = "QToolButton", .focus = Qt::NoFocus, .toolFlags = kAutoRaise},
            {.name = "btnLearning", .className = "QToolButton", .focus = Qt::NoFocus, .toolFlags = kCheckable},
            {.name = "topLine", .className = "QFrame", .min = QSize(0, 2), .max = QSize(kMax, 2)},
            {.name = "mainWindowWidget", .className = "QWidget"},
            {.name = "toolsPanel", .className = "QFrame", .h = P::Fixed, .v = P::Preferred},
            {.name = "line_2", .className = "QFrame"},
            {.name = "extraToolsPanel", .className = "QWidget"},
            {.name = "commonToolsPanel", .className = "QWidget"},
            {.name = "splitPanel", .className = "QWidget"},
            {.name = "line_6", .className = "QFrame", .min = QSize(1, 0), .max = QSize(1, kMax)},
            {.name = "mainView", .className = "Ilvex::DataView::ImageWindow", .h = P::Expanding, .v = P::Expanding,
             .focus = Qt::WheelFocus},
            {.name = "btnPopupColor", .className = "colorButton", .min = QSize(50, 24), .max = QSize(50, 24)},
            {.name = "line_12", .className = "QFrame", .min = QSize(0, 1), .max = QSize(kMax, 1)},
            {.name = "PLtextInfo2", .className = "QTextEdit", .h = P::Expanding, .v = P::Fixed,
             .min = QSize(0, 75), .max = QSize(kMax, 75)},
            {.name = "line_5", .className = "QFrame", .min = QSize(1, 0), .max = QSize(1, kMax)},
            {.name = "stackedRight", .className = "QStackedWidget", .min = QSize(305, 0), .max = QSize(305, kMax)},
            {.name = "pageOption", .className = "QWidget"},
            {.name = "boxNavigator", .className = "Ilvex::GUI::RollupBox", .h = P::Preferred, .v = P::Fixed},
            {.name = "mainNavigator", .className = "Ilvex::DataView::Navigator", .h = P::Preferred, .v = P::Fixed,
             .min = QSize(200, 180)},
            {.name = "line_13", .className = "QFrame"},
            {.name = "filterTitle", .className = "QLabel", .h = P::Preferred, .v = P::Fixed, .min = QSize(0, 18)},
            {.name = "scrollArea", .className = "QScrollArea"},
            {.name = "scrollAreaWidgetContents", .className = "QWidget"},
            {.name = "stackedParams", .className = "QStackedWidget", .h = P::Preferred, .v = P::Fixed},
            {.name = "pageParams", .className = "QWidget"},
            {.name = "boxRunOptions", .className = "Ilvex::GUI::RollupBox", .h = P::Preferred, .v = P::Fixed},
            {.name = "OptionsStep1", .className = "QFrame", .h = P::Preferred, .v = P::Fixed},
            {.name = "ap_EnergyLambda", .className = "IlvexParam"},
            {.name = "v_EliminateHoles", .className = "QCheckBox"},
            {.name = "ap_AlphaBlur", .className = "IlvexParam"},
            {.name = "ap_AlphaContrast", .className = "IlvexParam"},
            {.name = "apGamma", .className = "IlvexParam"},
            {.name = "btnOptDefault", .className = "QPushButton"},
            {.name = "line_18", .className = "QFrame"},
            {.name = "OptionsStep3", .className = "QFrame"},
            {.name = "labelKeep", .className = "QLabel"},
            {.name = "labelDrop", .className = "QLabel"},
            {.name = "line_10", .className = "QFrame"},
            {.name = "line_19", .className = "QFrame"},
            {.name = "labelTransitions", .className = "QLabel", .min = QSize(65, 0)},
            {.name = "labelWeights", .className = "QLabel", .h = P::Preferred, .v = P::Preferred, .min = QSize(65, 0)},
            {.name = "line_21", .className = "QFrame"},
            {.name = "frameKeep", .className = "QFrame", .h = P::Preferred, .v = P::Preferred, .hStretch = 10},
            {.name = "frame", .className = "QFrame"},
            {.name = "treeKeep", .className = "QTreeWidget", .max = QSize(kMax, 100)},
            {.name = "line_8", .className = "QFrame"},
            {.name = "frameKeepBtns", .className = "QFrame", .h = P::Preferred, .v = P::Fixed},
            {.name = "btnEyeKeep", .className = "QToolButton", .min = QSize(24, 24),
             .toolFlags = kCheckable | kAutoRaise},
            {.name = "btnKeepDel", .className = "QToolButton", .min = QSize(24, 24), .toolFlags = kAutoRaise},
            {.name = "frameDrop", .className = "QFrame", .h = P::Preferred, .v = P::Preferred, .hStretch = 4},
            {.name = "frame_2", .className = "QFrame"},
            {.name = "treeDrop", .className = "QTreeWidget", .max = QSize(kMax, 100)},
            {.name = "line_9", .className = "QFrame"},
            {.name = "frameDropBtns", .className = "QFrame", .h = P::Preferred, .v = P::Fixed},
            {.name = "btnEyeDrop", .className = "QToolButton", .min = QSize(24, 24),
             .toolFlags = kCheckable | kAutoRaise},
            {.name = "btnDropDel", .className = "QToolButton", .min = QSize(24, 24), .toolFlags = kAutoRaise},
            {.name = "btnLoadColors", .className = "QToolButton", .toolFlags = 0},
            {.name = "btnSaveColors", .className = "QToolButton", .toolFlags = 0},
            {.name = "boxToolParams", .className = "Ilvex::GUI::RollupBox"},
            {.name = "line_15", .className = "QFrame"},
            {.name = "boxHistory", .className = "Ilvex::GUI::RollupBox", .h = P::Preferred, .v = P::Fixed},
            {.name = "historyAndLabel", .className = "QFrame"},
            {.name = "historyComponent", .className = "Ilvex::GUI::HistoryComponent"},
            {.name = "pageCrop", .className = "QWidget"},
            {.name = "frameHints", .className = "QFrame", .h = P::Expanding, .v = P::Expanding, .min = QSize(0, 40)},
            {.name = "line_17", .className = "QFrame", .min = QSize(0, 1), .max = QSize(kMax, 1)},
            {.name = "PLtextInfo", .className = "QTextEdit"},
            {.name = "pageLearning", .className = "QWidget"},
            {.name = "learningTitle", .className = "QFrame", .h = P::Preferred, .v = P::Fixed, .min = QSize(0, 19)},
            {.name = "learningLabel", .className = "QLabel"},
            {.name = "btnLearnClose", .className = "QToolButton", .toolFlags = 0},
            {.name = "learningText", .className = "QTextBrowser"},
        };
        // Plain push actions: they raise under the mouse but do not stay down, so the checkable
        // bit is expected to be off, not merely ignored.
        for (const char* name : {"btnFileLoad", "btnFileSave", "btnPrint", "btnIlvexLoad", "btnIlvexSave", "btnUndo",
                                 "btnRedo", "btnInfo", "btnHelp", "btnOption"})
            r.push_back({.name = name, .className = "QToolButton", .focus = Qt::NoFocus, .toolFlags = kAutoRaise});
        // These stay down when pressed and keep their raised border, so auto-raise is expected to
        // be off.
        for (const char* name : {"btnChroma", "btnRefine", "btnBackTr"})
            r.push_back({.name = name, .className = "QToolButton", .focus = Qt::NoFocus, .toolFlags = kCheckable});
        // Both bits together, the value 3, make each of the two buttons checkable and flat until
        // the mouse is over it.
        for (const char* name : {"btnAuto", "btnManual"})
            r.push_back({.name = name, .className = "QToolButton", .focus = Qt::NoFocus,
                         .toolFlags = kCheckable | kAutoRaise});
        // The tool column.
        for (const char* name : {"btnBluePen", "btnRedPen", "btnGreenPen", "btnErasePen", "btnObjSelect",
                                 "btnPointSelect", "btnQuickBrush", "btnSelectMenu", "btnMagicBrush", "btnBlurBrush",
                                 "btnEraseBrush", "btnDesatBrush", "btnRestoreBrush", "btnHandTool", "btnZoomTool"})
            r.push_back({.name = name, .className = "QToolButton", .min = QSize(29, 29), .focus = Qt::NoFocus,
                         .toolFlags = kCheckable | kAutoRaise});
        // The finished vector is returned by value from the lambda and becomes the static table;
        // nothing changes it afterwards.
        return r;
    }();
    return rows;
}

// Walks the whole table on one form. Each optional column is compared only when the row sets it,
// and the trace puts the widget's name into any failure message.
TEST(PluginUIForm, EveryWidgetHasItsClassPolicySizesAndButtonProperties)
{
    FormWindow f;
    for (const WidgetRow& row : widgetRows()) {
        SCOPED_TRACE(row.name);
        QWidget* w = f.widget(row.name);
        // A fatal check: the following lines dereference w, so a null pointer has to leave the
        // test here. The rows after the failing one are then not examined in that run.
        ASSERT_NE(w, nullptr) << "exactly one widget of the name";
        EXPECT_STREQ(w->metaObject()->className(), row.className);
        if (row.h) {
            EXPECT_EQ(w->sizePolicy().horizontalPolicy(), *row.h);
        }
        if (row.v) {
            EXPECT_EQ(w->sizePolicy().verticalPolicy(), *row.v);
        }
        // Tests whether a value is present, not whether it is non-zero, so the 0 of frameTopLeft
        // is compared too. The same holds for toolFlags further down, where 0 demands that both
        // properties be off.
        if (row.hStretch) {
            EXPECT_EQ(w->sizePolicy().horizontalStretch(), *row.hStretch);
        }
        if (row.min) {
            EXPECT_EQ(w->minimumSize(), *row.min);
        }
        if (row.max) {
            EXPECT_EQ(w->maximumSize(), *row.max);
        }
        if (row.focus) {
            EXPECT_EQ(w->focusPolicy(), *row.focus);
        }
        if (row.toolFlags) {
            // The flags make sense for QToolButton alone, since autoRaise() does not exist in
            // QAbstractButton. A row that sets them for another class fails at the assertion
            // instead of crashing.
            auto* b = qobject_cast<QToolButton*>(w);
            ASSERT_NE(b, nullptr);
            // Comparing the masked value with zero turns the bit into a bool. For kAutoRaise
            // alone, 2 & 1 is 0 and the button must not be checkable, while 2 & 2 is 2 and it must
            // be auto-raising.
            EXPECT_EQ(b->isCheckable(), (*row.toolFlags & kCheckable) != 0);
            EXPECT_EQ(b->autoRaise(), (*row.toolFlags & kAutoRaise) != 0);
        }
    }
}

// Frames, fonts and the other per-widget settings of the tree.
TEST(PluginUIForm, FramesFontsAndOtherSettings)
{
    FormWindow f;
    // Expected frame shape and shadow by widget name. Text edits, trees and the scroll area are
    // listed with the lines because they derive from QFrame as well.
    const struct {
        const char* name;
        QFrame::Shape shape;
        QFrame::Shadow shadow;
    } frames[] = {
        {"topLine", QFrame::HLine, QFrame::Sunken},
        {"line_2", QFrame::HLine, QFrame::Plain},
        {"line_6", QFrame::VLine, QFrame::Plain},
        {"line_12", QFrame::HLine, QFrame::Plain},
        {"line_5", QFrame::VLine, QFrame::Plain},
        {"line_13", QFrame::HLine, QFrame::Plain},
        {"line_18", QFrame::HLine, QFrame::Plain},
        {"line_10", QFrame::HLine, QFrame::Plain},
        {"line_19", QFrame::VLine, QFrame::Plain},
        {"line_21", QFrame::VLine, QFrame::Plain},
        {"line_8", QFrame::HLine, QFrame::Sunken},
        {"line_9", QFrame::HLine, QFrame::Sunken},
        {"line_15", QFrame::HLine, QFrame::Plain},
        {"line_17", QFrame::HLine, QFrame::Plain},
        {"frameKeep", QFrame::Box, QFrame::Plain},
        {"frameDrop", QFrame::Box, QFrame::Plain},
        {"PLtextInfo2", QFrame::NoFrame, QFrame::Plain},
        {"PLtextInfo", QFrame::NoFrame, QFrame::Plain},
        {"scrollArea", QFrame::NoFrame, QFrame::Plain},
        {"treeKeep", QFrame::NoFrame, QFrame::Plain},
        {"treeDrop", QFrame::NoFrame, QFrame::Plain},
        {"learningText", QFrame::Panel, QFrame::Sunken},
    };
    for (const auto& row : frames) {
        SCOPED_TRACE(row.name);
        // qobject_cast passes a null pointer through, so the assertion after it catches both a
        // widget that was not found and one that is not a frame.
        auto* frame = qobject_cast<QFrame*>(f.widget(row.name));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->frameShape(), row.shape);
        // A frame without a shape draws nothing, so its shadow has no effect and is left out. The
        // Plain in the NoFrame rows only fills the column and is not compared with anything.
        if (row.shape != QFrame::NoFrame) {
            EXPECT_EQ(frame->frameShadow(), row.shadow);
        }
    }

    // Both colour lists must look alike. They are read through the ui pointers here, whereas the
    // tables go through the object names.
    for (QTreeWidget* tree : {f.ui.treeKeep, f.ui.treeDrop}) {
        SCOPED_TRACE(tree->objectName().toStdString());
        EXPECT_EQ(tree->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_FALSE(tree->showDropIndicator());
        EXPECT_EQ(tree->indentation(), 12);
        // One column is also what shownText() relies on when it takes the header text of column 0
        // as the tree's caption.
        EXPECT_EQ(tree->columnCount(), 1);
    }
    // The elements of a braced list in a range-for must all have one type. learningText is a
    // QTextBrowser, so it is cast to its base class QTextEdit to match the other two.
    for (QTextEdit* text : {static_cast<QTextEdit*>(f.ui.PLtextInfo), f.ui.PLtextInfo2,
                            static_cast<QTextEdit*>(f.ui.learningText)})
        EXPECT_TRUE(text->isReadOnly()) << text->objectName().toStdString();

    for (QToolButton* b : {f.ui.btnAuto, f.ui.btnManual}) {
        SCOPED_TRACE(b->objectName().toStdString());
        // QFont::family() gives the family that was asked for, not the one the system found, so
        // this holds on a machine without the font installed.
        EXPECT_EQ(b->font().family(), QStringLiteral("Verdana"));
        EXPECT_EQ(b->font().pointSize(), 11);
        // styleStrategy() is a set of flags, so the wanted bit is masked out and others may be set
        // beside it.
        EXPECT_TRUE(b->font().styleStrategy() & QFont::PreferAntialias);
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextOnly);
    }
    // The form starts in the automatic state. Both buttons are checkable, so the initial state has
    // to be right for each of them: exactly one is down.
    EXPECT_TRUE(f.ui.btnAuto->isChecked());
    EXPECT_FALSE(f.ui.btnManual->isChecked());

    EXPECT_TRUE(f.ui.filterTitle->font().bold());
    // 75 is QFont::Bold on the scale from 0 to 99. bold() alone would accept other heavy weights
    // too, hence the second check.
    EXPECT_EQ(f.ui.filterTitle->font().weight(), 75);
    EXPECT_EQ(f.ui.filterTitle->indent(), 10);
    EXPECT_EQ(f.ui.filterTitle->text(), QStringLiteral("Filter Title"));
    EXPECT_TRUE(f.ui.learningLabel->font().bold());
    EXPECT_EQ(f.ui.labelTransitions->alignment(), Qt::AlignCenter);
    EXPECT_EQ(f.ui.labelWeights->alignment(), Qt::AlignCenter);
    // With this policy Qt emits customContextMenuRequested() on a right click instead of calling
    // the button's own contextMenuEvent(), so a menu appears only if something is connected to
    // that signal.
    EXPECT_EQ(f.ui.btnSelectMenu->contextMenuPolicy(), Qt::CustomContextMenu);
    // isEnabled() takes the ancestors into account, so this would also fail if a frame or page
    // around the parameter were disabled.
    EXPECT_TRUE(f.ui.apGamma->isEnabled());
    // Makes the scroll area resize its content widget to the viewport. Without it the contents
    // would keep their own size when the panel changes.
    EXPECT_TRUE(f.ui.scrollArea->widgetResizable());
    // A text from building the tree, not from the retranslation; the row of this button in kTexts
    // therefore has no text column.
    EXPECT_EQ(f.ui.btnPopupColor->text(), QStringLiteral("ColorBt"));
    EXPECT_EQ(f.ui.btnPopupColor->iconSize(), QSize(0, 0));
}

// ---------------------------------------------------------------- layouts

// The items of a layout in order: widgets and layouts by name, spacers as
// "spacer WxH h/v" with the policies as numbers.
QStringList itemsOf(const QLayout* layout)
{
    // Stays empty for a layout without items, which is what the rows for verticalLayout_5 and
    // verticalLayout_19 expect.
    QStringList out;
    // Index order is the order in which the items were added, and for box layouts also the order
    // on screen. Nested layouts contribute just their name; their own items are checked in a row
    // of their own.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            out << w->objectName();
        else if (QLayout* l = item->layout())
            out << l->objectName();
        else if (QSpacerItem* s = item->spacerItem())
            out << QStringLiteral("spacer %1x%2 %3/%4")
                       .arg(s->sizeHint().width())
                       .arg(s->sizeHint().height())
                       .arg(int(s->sizePolicy().horizontalPolicy()))
                       .arg(int(s->sizePolicy().verticalPolicy()));
    }
    return out;
}

// Builds the expected text for a spacer and must use exactly the format of itemsOf(). Example:
// spacer(10, 20, P::Fixed, P::Minimum) gives "spacer 10x20 0/1", since Fixed is 0 and Minimum is
// 1; Expanding shows up as 7.
QString spacer(int w, int h, QSizePolicy::Policy hp, QSizePolicy::Policy vp)
{
    return QStringLiteral("spacer %1x%2 %3/%4").arg(w).arg(h).arg(int(hp)).arg(int(vp));
}

// Pins down the structure of the form level by level. Starting at vboxLayout, the names in one row
// lead to the widgets and layouts whose contents stand in later rows, so moving a button to
// another bar breaks two rows: the one it left and the one it joined.
TEST(PluginUIForm, LayoutsHoldTheirItemsInOrder)
{
    FormWindow f;
    // Gives "spacer 0x0 7/1", a spacer with no size of its own that takes up spare width and so
    // pushes its neighbours apart.
    const QString expandingSpacer0x0 = spacer(0, 0, P::Expanding, P::Minimum);
    const struct {
        const char* layout;
        QStringList items;
    } rows[] = {
        {"vboxLayout", {"topRollup", "serviceTopPanel", "topLine", "mainWindowWidget"}},
        {"hboxLayout", {"frameTopLeft", "frameTopRight"}},
        {"horizontalLayout_5",
         {"btnLink", "topPanelFile", "horizontalLayout_4", "topPanelModes", "verticalLayout_10",
          "horizontalLayout_10"}},
        {"horizontalLayout_3", {"btnFileLoad", "btnFileSave", "btnPrint", "btnIlvexLoad", "btnIlvexSave"}},
        {"horizontalLayout_4", {"btnShowStroke", "btnUndo", "btnRedo"}},
        {"horizontalLayout",
         {"btnSubject", "btnPointSelection", "btnChroma", "btnRefine", "btnBackTr",
          spacer(10, 20, P::Fixed, P::Minimum), "btnSelectApply"}},
        {"verticalLayout_10", {"btnTopbarMaxi", "spacerWidget", "btnTopbarMini"}},
        {"horizontalLayout_10", {"btnAuto", "btnManual"}},
        {"verticalLayout_20", {"rightButtonsLayout"}},
        {"rightButtonsLayout", {"wTopOkRun", spacer(0, 20, P::Expanding, P::Minimum), "horizontalLayout_9"}},
        {"horizontalLayout_11", {"btnRun", "btnOK"}},
        {"horizontalLayout_9", {"btnInfo", "btnHelp", "btnOption", "btnLearning"}},
        {"hboxLayout1", {"toolsPanel", "line_6", "mainViewLayout", "line_5", "stackedRight"}},
        {"vboxLayout1",
         {"line_2", "extraToolsPanel", "commonToolsPanel", spacer(20, 0, P::Minimum, P::Expanding), "splitPanel"}},
        {"verticalLayout_5", {}},
        {"verticalLayout_19", {}},
        {"verticalLayout_16", {"verticalLayout_8", "verticalLayout_13", "verticalLayout_14", "verticalLayout_15"}},
        {"verticalLayout_8", {"btnBluePen", "btnRedPen", "btnGreenPen", "btnErasePen"}},
        {"verticalLayout_13", {"btnObjSelect", "btnPointSelect", "btnQuickBrush", "btnSelectMenu", "btnMagicBrush"}},
        {"verticalLayout_14", {"btnBlurBrush", "btnEraseBrush", "btnDesatBrush", "btnRestoreBrush"}},
        {"verticalLayout_15", {"btnHandTool", "btnZoomTool"}},
        {"mainViewLayout", {"mainView", "line_12", "PLtextInfo2"}},
        {"verticalLayout_2", {"boxNavigator", "line_13", "filterTitle", "scrollArea"}},
        {"verticalLayout_9", {"stackedParams", "frameHints"}},
        {"verticalLayout_7", {"boxRunOptions", "line_18", "OptionsStep3", "boxToolParams", "line_15", "boxHistory"}},
        {"vboxLayout2",
         {"ap_EnergyLambda", "v_EliminateHoles", "ap_AlphaBlur", "ap_AlphaContrast", "apGamma", "btnOptDefault"}},
        {"horizontalLayout_7", {"labelKeep", expandingSpacer0x0, "labelDrop"}},
        {"horizontalLayout_8", {"line_19", expandingSpacer0x0, "horizontalLayout_2"}},
        {"horizontalLayout_2", {"labelTransitions", "labelWeights"}},
        {"vboxLayout3", {"frame", "line_8", "frameKeepBtns"}},
        {"verticalLayout_17", {"treeKeep"}},
        {"hboxLayout2", {"btnEyeKeep", spacer(0, 10, P::Expanding, P::Minimum), "btnKeepDel"}},
        {"vboxLayout4", {"frame_2", "line_9", "frameDropBtns"}},
        {"verticalLayout_18", {"treeDrop"}},
        {"hboxLayout3", {"btnEyeDrop", spacer(0, 10, P::Expanding, P::Minimum), "btnDropDel"}},
        {"iconLayout", {spacer(0, 10, P::Expanding, P::Minimum), "btnLoadColors", "btnSaveColors"}},
        {"verticalLayout_3", {"historyComponent"}},
        {"verticalLayout", {"line_17", "PLtextInfo"}},
        {"verticalLayout_4", {"learningTitle", "verticalLayout_6"}},
        {"horizontalLayout_6", {"learningLabel", "btnLearnClose"}},
        {"verticalLayout_6", {"learningText"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.layout);
        QLayout* layout = f.layout(row.layout);
        ASSERT_NE(layout, nullptr) << "exactly one layout of the name";
        // The lists are compared as a whole, so a missing item, an extra one and two swapped ones
        // all fail, and the message shows both lists.
        EXPECT_EQ(itemsOf(layout), row.items);
    }
}

TEST(PluginUIForm, LayoutSpacingsAndMargins)
{
    FormWindow f;
    // Nested layouts without their own margins have none; a widget's own
    // layout margins left at -1 would take the style's, which none here does.
    const struct {
        const char* layout;
        // A negative value switches the spacing check off for that row, which leaves only the
        // margins to compare. It is used where the spacing comes from the style and may differ
        // between platforms.
        int spacing;
        // Left, top, right, bottom, as in the QMargins constructor: {0, 0, 6, 0} is a gap of 6
        // pixels at the right edge only.
        QMargins margins;
    } rows[] = {
        {"vboxLayout", 0, {0, 0, 0, 0}},
        {"hboxLayout", 0, {0, 0, 6, 0}},
        {"horizontalLayout_5", 0, {4, 0, 0, 0}},
        {"horizontalLayout_3", 4, {6, 0, 4, 0}},
        {"horizontalLayout", 4, {14, 0, 0, 0}},
        {"horizontalLayout_10", 0, {0, 0, 8, 0}},
        {"horizontalLayout_11", 8, {0, 0, 0, 0}},
        {"horizontalLayout_9", 4, {0, 0, 0, 0}},
        {"vboxLayout1", 1, {0, 0, 0, 0}},
        {"verticalLayout_16", 1, {0, 0, 0, 0}},
        {"verticalLayout_8", 1, {1, 0, 1, 0}},
        {"verticalLayout_13", 1, {1, 0, 1, 0}},
        {"verticalLayout_14", 1, {1, 0, 1, 0}},
        {"verticalLayout_15", 1, {1, 0, 1, 0}},
        {"verticalLayout_19", 2, {0, 0, 0, 2}},
        {"vboxLayout2", 2, {0, 0, 0, 2}},
        {"gridLayout", 0, {0, 3, 0, 5}},
        {"horizontalLayout_7", 2, {0, 0, 0, 0}},
        {"horizontalLayout_2", 0, {0, 0, 0, 1}},
        {"vboxLayout3", 0, {0, 0, 0, 1}},
        {"vboxLayout4", 0, {0, 0, 0, 1}},
        {"verticalLayout_17", 0, {1, 1, 1, 1}},
        {"verticalLayout_18", 0, {1, 1, 1, 1}},
        {"hboxLayout2", 2, {0, 0, 0, 0}},
        {"hboxLayout3", 2, {0, 0, 0, 0}},
        {"iconLayout", 5, {0, 0, 0, 0}},
        {"verticalLayout_3", 2, {0, 0, 0, 0}},
        {"horizontalLayout_6", -1, {10, 0, 5, 0}},
        {"verticalLayout_6", -1, {2, 2, 2, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.layout);
        QLayout* layout = f.layout(row.layout);
        ASSERT_NE(layout, nullptr);
        // Skips the rows marked -1. For a layout with no spacing set, spacing() answers with a
        // value derived from the parent layout or the style, so a comparison with -1 would depend
        // on the style.
        if (row.spacing >= 0) {
            EXPECT_EQ(layout->spacing(), row.spacing);
        }
        EXPECT_EQ(layout->contentsMargins(), row.margins);
    }
    // With this constraint the layout imposes its own minimum and maximum size on the widget it
    // manages, so the scrolled contents follow the parameter pages when these grow or shrink.
    EXPECT_EQ(f.ui.verticalLayout_9->sizeConstraint(), QLayout::SetMinAndMaxSize);
}

// Covers what the name tables cannot express: which widget is whose parent, which page has which
// index, where things lie in the grid, and which widgets are deliberately outside a layout.
TEST(PluginUIForm, ParentsPagesAndPlacesInTheTree)
{
    FormWindow f;
    const Ui::PluginUIClass& ui = f.ui;
    EXPECT_EQ(f.window.centralWidget(), ui.centralWidget);
    EXPECT_EQ(ui.centralWidget->layout(), ui.vboxLayout);

    // Layout items with an alignment of their own.
    const auto alignmentOf = [](QLayout* layout, QWidget* w) {
        // The widget must be a direct item of the given layout. For any other widget indexOf() is
        // -1, itemAt() then returns null and the call would dereference it.
        return layout->itemAt(layout->indexOf(w))->alignment();
    };
    EXPECT_EQ(alignmentOf(ui.vboxLayout2, ui.btnOptDefault), Qt::AlignRight);
    EXPECT_EQ(alignmentOf(ui.horizontalLayout_2, ui.labelWeights), Qt::AlignHCenter);
    EXPECT_EQ(alignmentOf(ui.gridLayout, ui.line_21), Qt::AlignRight);

    // The grid of the colour lists: row, column, row span, column span.
    const struct {
        // Layouts and spacers are layout items themselves and can be named directly. A widget is
        // wrapped in an item that the grid creates, so its item has to be fetched with
        // itemAt(indexOf(widget)). The position is then looked up by comparing item pointers.
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    } cells[] = {
        {ui.horizontalLayout_7, 0, 0, 1, 3}, {ui.gridLayout->itemAt(ui.gridLayout->indexOf(ui.line_10)), 2, 0, 1, 3},
        {ui.horizontalLayout_8, 3, 0, 1, 1}, {ui.gridLayout->itemAt(ui.gridLayout->indexOf(ui.line_21)), 3, 2, 1, 1},
        {ui.gridLayout->itemAt(ui.gridLayout->indexOf(ui.frameKeep)), 4, 0, 1, 1},
        {ui.horizontalSpacer_6, 4, 1, 1, 1},
        {ui.gridLayout->itemAt(ui.gridLayout->indexOf(ui.frameDrop)), 4, 2, 1, 1},
        {ui.iconLayout, 5, 0, 1, 3},
    };
    // The grid has three columns. For example line_10 at row 2, column 0 with a column span of 3
    // runs under both lists, while the two list frames share row 4 with the spacer between them in
    // column 1. No item starts in row 1.
    for (const auto& c : cells) {
        int index = -1;
        // The index is searched by item because a spacer has no widget to ask for. It stays at -1
        // when the item is not in the grid, and the assertion then stops the test before
        // getItemPosition() is called with it.
        for (int i = 0; i < ui.gridLayout->count(); ++i)
            if (ui.gridLayout->itemAt(i) == c.item)
                index = i;
        ASSERT_GE(index, 0);
        int row, column, rowSpan, columnSpan;
        ui.gridLayout->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // Packing the four numbers into vectors gives one comparison, and a failure prints all of
        // them side by side.
        EXPECT_EQ(std::vector<int>({row, column, rowSpan, columnSpan}),
                  std::vector<int>({c.row, c.column, c.rowSpan, c.columnSpan}))
            << "item " << index;
    }
    // Eight is the number of rows in the table above, so with each of them found, nothing else can
    // be in the grid.
    EXPECT_EQ(ui.gridLayout->count(), 8);
    // Keeps only the entries that contain "spacer", which leaves the single fixed gap of 4 pixels
    // between the lists: "spacer 4x0 0/1".
    EXPECT_EQ(itemsOf(ui.gridLayout).filter(QStringLiteral("spacer")),
              QStringList{spacer(4, 0, P::Fixed, P::Minimum)});

    // Pages of the two stacks.
    ASSERT_EQ(ui.stackedRight->count(), 2);
    // The indexes matter as well as the membership, since a stack can be switched by index;
    // inserting a page in front would shift the others.
    EXPECT_EQ(ui.stackedRight->widget(0), ui.pageOption);
    EXPECT_EQ(ui.stackedRight->widget(1), ui.pageLearning);
    ASSERT_EQ(ui.stackedParams->count(), 2);
    EXPECT_EQ(ui.stackedParams->widget(0), ui.pageParams);
    EXPECT_EQ(ui.stackedParams->widget(1), ui.pageCrop);
    // The crop page is an empty shell without a layout, so whatever is put on it later has to
    // bring its own.
    EXPECT_EQ(ui.pageCrop->layout(), nullptr);

    // The boxes' contents sit inside the boxes; the tool box waits for the
    // current tool's panel.
    const struct {
        // The content is what the box reports through content(), and it must also be a descendant
        // in the widget tree. A null content is a proper expectation: boxToolParams starts out
        // empty.
        GUI::RollupBox* box;
        QWidget* content;
    } boxes[] = {
        {ui.boxNavigator, ui.mainNavigator},
        {ui.boxRunOptions, ui.OptionsStep1},
        {ui.boxHistory, ui.historyAndLabel},
        {ui.boxToolParams, nullptr},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box->objectName().toStdString());
        EXPECT_EQ(b.box->content(), b.content);
        // isAncestorOf() needs a real widget, so the parent check is skipped for the empty tool
        // box. Its content and its minimum height are still compared.
        if (b.content) {
            EXPECT_TRUE(b.box->isAncestorOf(b.content));
        }
        EXPECT_EQ(b.box->minimumHeight(), 18) << "collapsed to its header";
    }
    EXPECT_TRUE(ui.historyAndLabel->isAncestorOf(ui.historyComponent));

    // The scroll area's widget, the colour button over the view's corner.
    EXPECT_EQ(ui.scrollArea->widget(), ui.scrollAreaWidgetContents);
    // The button is a child of the view but not an item of the view's layout, for which indexOf()
    // gives -1. Were it in the layout, the layout would move it and the fixed geometry would not
    // last.
    EXPECT_EQ(ui.btnPopupColor->parentWidget(), ui.mainView);
    EXPECT_LT(ui.mainView->layout()->indexOf(ui.btnPopupColor), 0);
    // Covers x from 7 to 56 and y from 9 to 32 in the view's coordinates. The size repeats the 50
    // by 24 that the widget table demands as both minimum and maximum.
    EXPECT_EQ(ui.btnPopupColor->geometry(), QRect(7, 9, 50, 24));

    // Every widget and layout of the form ends at the window.
    for (const WidgetRow& row : widgetRows())
        EXPECT_TRUE(f.window.isAncestorOf(f.widget(row.name))) << row.name;
}

// ---------------------------------------------------------------- texts

struct TextRow {
    // Object name, resolved with FormWindow::widget() like the rows of the widget table.
    const char* name;
    // English source text of the tool tip. Null means that the tool tip must be empty, so a tip
    // set by mistake is noticed.
    const char* toolTip;
    // Mostly a key and not a readable sentence: the English catalogue turns it into the hint, and
    // without a translator the key itself is the status tip. Null again demands an empty string.
    const char* statusTip;
    // The caption, read with shownText(). Here null means "not compared", unlike the two tips,
    // because the widget may show a text that is set elsewhere.
    const char* text;
    // Applies to the text column alone; the tips are looked up without one. It must match the
    // string used in the form, since it is part of the key under which a catalogue stores the
    // text.
    const char* disambiguation;
};

// What the retranslation sets; a null column is left alone.
const TextRow kTexts[] = {
    {"btnIlvexLoad", "Load Project", "BTN_LOADPROJECT_HINT", nullptr, nullptr},
    {"btnIlvexSave", "Save Project", "BTN_SAVEPROJECT_HINT", nullptr, nullptr},
    {"btnShowStroke", "Show Stroke", "BTN_SHOWSTROKES_HINT", nullptr, nullptr},
    {"btnChroma", "Chroma Key", "btnChroma_HINT", nullptr, nullptr},
    {"btnRefine", "Refine Edges", "btnRefine_HINT", nullptr, nullptr},
    {"btnBackTr", "User's Background", "btnBackground_HINT", nullptr, nullptr},
    {"btnAuto", nullptr, "btnAuto_HINT", "Auto", "Auto/Manual mode"},
    {"btnManual", nullptr, "btnManual_HINT", "Manual", "Auto/Manual mode"},
    {"btnLearning", "Learning center", "BTN_LEARNING_HINT", nullptr, nullptr},
    {"btnBluePen", "Keep Area Pencil", "BTN_HARD_BLUEPEN_HINT", nullptr, nullptr},
    {"btnRedPen", "Drop Area Pencil", "BTN_HARD_REDPEN_HINT", nullptr, nullptr},
    {"btnGreenPen", "Transition Area Pencil", "BTN_SOFT_GREENPEN_HINT", nullptr, nullptr},
    {"btnErasePen", "Stroke Eraser", "BTN_HARD_ERASER_HINT", nullptr, nullptr},
    {"btnPointSelect", "PointSelection", "BTN_SMART_POINT_SELECTION_TOOL", nullptr, nullptr},
    {"btnQuickBrush", "Quick Selection", "BTN_COMPLEX_QUICKBRUSH_HINT", nullptr, nullptr},
    {"btnMagicBrush", "Magic Brush", "BTN_COMPLEX_MAGICBRUSH_HINT", nullptr, nullptr},
    {"btnBlurBrush", "Blur Brush", "BTN_COMPLEX_BLURBRUSH_HINT", nullptr, nullptr},
    {"btnEraseBrush", "Erase opacity Brush", "BTN_COMPLEX_ERASERBRUSH_HINT", nullptr, nullptr},
    {"btnDesatBrush", "Desaturation Brush", "BTN_COMPLEX_DESATURBRUSH_HINT", nullptr, nullptr},
    {"btnRestoreBrush", "Restore Brush", "BTN_COMPLEX_RESTOREBRUSH_HINT", nullptr, nullptr},
    {"mainView", nullptr, "MAINVIEW_HINT", nullptr, nullptr},
    {"btnPopupColor", "Background color", nullptr, nullptr, nullptr},
    {"mainNavigator", nullptr, "NAVIGATOR_HINT", nullptr, nullptr},
    {"ap_EnergyLambda", nullptr, "SHARP_EDGEPRIORITY_HINT", "Edge Priority", nullptr},
    {"v_EliminateHoles", nullptr, "SHARP_SIMILIARAREAS_HINT", "Find similar areas", nullptr},
    {"ap_AlphaBlur", nullptr, "SHARP_MASKSMOOTHING_HINT", "Mask Smoothing", nullptr},
    {"ap_AlphaContrast", nullptr, "SHARP_SHARPENEDGES_HINT", "Sharpen Edges", nullptr},
    {"apGamma", nullptr, "SOFT_SENSITIVITY_HINT", "Sensitivity", "SOFT_PAGE"},
    {"btnOptDefault", nullptr, nullptr, "Set Defaults", nullptr},
    {"treeKeep", nullptr, "COMPLEX_KEEPCOLORS_HINT", "1", nullptr},
    {"btnEyeKeep", "Keep Eye Dropper", "BTN_COMPLEX_BLUEEYEDROP_HINT", nullptr, nullptr},
    {"btnKeepDel", "Delete Color", "COMPLEX_BTN_KEEPDELETE_HINT", nullptr, nullptr},
    {"treeDrop", nullptr, "COMPLEX_DROPCOLORS_HINT", "1", nullptr},
    {"btnEyeDrop", "Drop Eye Dropper", "BTN_COMPLEX_REDEYEDROP_HINT", nullptr, nullptr},
    {"btnDropDel", "Delete Color", "COMPLEX_BTN_DROPDELETE_HINT", nullptr, nullptr},
    {"btnLoadColors", "Load color list", "COMPLEX_BTN_LOADCOLORS_HINT", nullptr, nullptr},
    {"btnSaveColors", "Save color list", "COMPLEX_BTN_SAVECOLORS_HINT", nullptr, nullptr},
    {"labelTransitions", nullptr, "COMPLEX_TRANSITION_HINT", "Transition", nullptr},
    {"labelWeights", nullptr, "COMPLEX_WEIGHT_HINT", "Weight", nullptr},
    {"labelKeep", nullptr, nullptr, "Keep colors", "List header"},
    {"labelDrop", nullptr, nullptr, "Drop colors", "List header"},
    {"learningLabel", nullptr, nullptr, "How it to make?", nullptr},
};

// The caption a widget shows: parameter rows through their caption, trees
// in their header's first column, the rest through the text property.
QString shownText(QWidget* w)
{
    // A parameter row and a tree keep their caption where the text property would not lead to it,
    // so these two are tried first. For a widget with no text property the last line gives an
    // empty string.
    if (auto* param = qobject_cast<IlvexParam*>(w))
        return param->text();
    if (auto* tree = qobject_cast<QTreeWidget*>(w))
        return tree->headerItem()->text(0);
    return w->property("text").toString();
}

// Answers only the form's context, marking each answer with the
// disambiguation it was asked with.
class MarkingTranslator : public QTranslator {
public:
    // Used by the translator for its answers and by expectTexts() for its expectations, so the two
    // cannot drift apart. "Sensitivity" asked with "SOFT_PAGE" becomes "[T:SOFT_PAGE]Sensitivity";
    // with a null disambiguation the result is "[T:]Save Project", for example.
    static QString mark(const char* source, const char* disambiguation)
    {
        return QStringLiteral("[T:%1]%2").arg(QLatin1String(disambiguation), QLatin1String(source));
    }

    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        // A null string tells Qt that this translator has no answer, so the lookup falls back to
        // the source text. A text asked for in any other context would therefore appear without
        // the mark and fail the comparison.
        if (qstrcmp(context, "PluginUIClass") != 0)
            return QString();
        return mark(source, disambiguation);
    }
    // A QTranslator with no catalogue loaded reports itself as empty, and Qt does not announce a
    // language change for an empty one. This class computes its answers, so it has to say that it
    // has content.
    bool isEmpty() const override { return false; }
};

// Compares the whole text table with one form, either with the plain source texts or with the
// marked ones. The fatal check inside returns from this helper only; the calling test goes on with
// its next statement.
void expectTexts(const FormWindow& f, bool marked)
{
    // For "Auto" with "Auto/Manual mode" this gives "Auto" when unmarked and "[T:Auto/Manual
    // mode]Auto" when marked.
    const auto expected = [marked](const char* source, const char* disambiguation) {
        return marked ? MarkingTranslator::mark(source, disambiguation) : QString::fromLatin1(source);
    };
    for (const TextRow& row : kTexts) {
        SCOPED_TRACE(row.name);
        QWidget* w = f.widget(row.name);
        ASSERT_NE(w, nullptr);
        // Both tips pass a null disambiguation, so under the translator each must read "[T:]"
        // followed by the source. A tip looked up with a disambiguation would show it between the
        // brackets and fail.
        EXPECT_EQ(w->toolTip(), row.toolTip ? expected(row.toolTip, nullptr) : QString());
        EXPECT_EQ(w->statusTip(), row.statusTip ? expected(row.statusTip, nullptr) : QString());
        // Rows without a text are skipped, not compared with an empty string: btnPopupColor shows
        // "ColorBt", which is no part of this table.
        if (row.text) {
            EXPECT_EQ(shownText(w), expected(row.text, row.disambiguation));
        }
    }
}

TEST(PluginUIForm, RetranslationSetsTheTextsOfTheTable)
{
    FormWindow f;
    // No translator of this test is installed, so the texts must be the source strings themselves,
    // with the hint keys as status tips.
    expectTexts(f, false);
    // The placeholders of the tree are not texts of the retranslation.
    EXPECT_EQ(f.ui.btnPopupColor->text(), QStringLiteral("ColorBt"));
    // Proves that the retranslation during setup did not overwrite the text given while building
    // the tree.
    EXPECT_EQ(f.ui.filterTitle->text(), QStringLiteral("Filter Title"));
}

// The lookup context has to be "PluginUIClass" even when the window is called something else. If
// the context followed the object name, MarkingTranslator would answer null for "FilterMainWindow"
// and no text would carry a mark.
TEST(PluginUIForm, TextsAreLookedUpInTheFormsContextWhateverTheWindowsName)
{
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    {
        SCOPED_TRACE("set up under a translator, window of its own name");
        // The translator is already installed, so this checks that setupUi() performs the first
        // translation by itself, without a separate call to retranslateUi().
        FormWindow f(QStringLiteral("FilterMainWindow"));
        EXPECT_EQ(f.window.objectName(), QStringLiteral("FilterMainWindow"));
        expectTexts(f, true);
    }
    // Removed before the second form is created, because that one has to begin with the plain
    // source texts.
    QCoreApplication::removeTranslator(&translator);

    SCOPED_TRACE("retranslated after a language change");
    // The same form object now goes through plain, marked and plain again, which shows that a
    // retranslation replaces every text of the table and leaves nothing behind from the previous
    // language.
    FormWindow f;
    expectTexts(f, false);
    QCoreApplication::installTranslator(&translator);
    // Installing a translator does not change strings already stored in widgets, and a plain
    // QMainWindow does not react by calling the form. The retranslation must be requested
    // explicitly after each change.
    f.ui.retranslateUi(&f.window);
    expectTexts(f, true);
    QCoreApplication::removeTranslator(&translator);
    f.ui.retranslateUi(&f.window);
    expectTexts(f, false);
}

TEST(PluginUIForm, EnglishCatalogueExplainsEveryHintKey)
{
    QTranslator english;
    // The catalogue comes from the compiled-in resources. It is loaded but not installed, and the
    // test asks it directly, so no widget is involved. If it cannot be loaded, nothing below would
    // mean anything and the test stops.
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/velistrom_en.qm")));
    const auto expectHint = [&](const char* context, const char* key) {
        SCOPED_TRACE(key);
        const QString text = english.translate(context, key);
        // Catches an entry that merely repeats its key. A key absent from the catalogue gives an
        // empty string, which passes this line but fails the two checks after it.
        EXPECT_NE(text, QString::fromLatin1(key));
        // The title line in bold, then at least a short sentence.
        EXPECT_TRUE(text.contains(QStringLiteral("</b>"))) << text.toStdString();
        // The length counts the markup too, so the entry needs at least 71 characters including
        // its tags.
        EXPECT_GT(text.size(), 70) << text.toStdString();
    };
    // Taking the keys from kTexts means that a new status tip in that table needs an entry in the
    // English catalogue as well.
    for (const TextRow& row : kTexts)
        if (row.statusTip)
            expectHint("PluginUIClass", row.statusTip);
    // These hints live in a different context from the form's, "UndoRedo", and have no row in
    // kTexts, so they are named here.
    for (const char* key : {"RectangleSelectionTool_HINT", "EllipseSelectionTool_HINT", "FreelinesSelectionTool_HINT",
                            "PolylinesSelectionTool_HINT"})
        expectHint("UndoRedo", key);
}

// ---------------------------------------------------------------- state after setup

TEST(PluginUIForm, WindowNameSizesAndPages)
{
    // One case without a name, where the form supplies its own, and one with a name, which must be
    // kept.
    const struct {
        QString given;
        QString expected;
    } names[] = {
        {QString(), QStringLiteral("PluginUIClass")},
        {QStringLiteral("FilterMainWindow"), QStringLiteral("FilterMainWindow")},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.expected.toStdString());
        FormWindow f(n.given);
        EXPECT_EQ(f.window.objectName(), n.expected);
        // The size set by the form, read before the window is shown and so before any layout pass
        // can change it. The height of 689 lies above the minimum of 500 checked next.
        EXPECT_EQ(f.window.size(), QSize(800, 689));
        EXPECT_EQ(f.window.minimumSize(), QSize(800, 500));
        // Setup must end on the first page of each stack, whichever page was added last.
        EXPECT_EQ(f.ui.stackedRight->currentWidget(), f.ui.pageOption);
        EXPECT_EQ(f.ui.stackedParams->currentWidget(), f.ui.pageParams);
    }
}

TEST(PluginUIForm, NoButtonOfTheFormHasAnIcon)
{
    FormWindow f;
    // Collected through the class of the real widget and not the class name in the table, so the
    // check box and the push button are included along with the tool buttons.
    QSet<QString> tableButtons;
    for (const WidgetRow& row : widgetRows())
        if (qobject_cast<QAbstractButton*>(f.widget(row.name)))
            tableButtons.insert(QLatin1String(row.name));
    QSet<QString> found;
    for (QAbstractButton* b : f.window.findChildren<QAbstractButton*>()) {
        // Buttons in the roll-up headers, the history component and the other custom widgets may
        // have icons; the rule is for the form's own buttons only.
        if (partOfCustomWidget(b, &f.window))
            continue;
        found.insert(b->objectName());
        EXPECT_TRUE(b->icon().isNull()) << b->objectName().toStdString();
    }
    // Equality works in both directions. A button in the form without a row appears only in found,
    // and one without an object name adds an empty string that no row has.
    EXPECT_EQ(found, tableButtons) << "every button of the form is in the widget table";
}

TEST(PluginUIForm, ToolColumnAndRightPanelKeepTheirSizesWhenLaidOut)
{
    FormWindow f;
    // Sizes are final only after the window has been shown and its events handled, because the
    // layouts are activated then. Without these two calls the widths below would be those from
    // before the first layout pass.
    f.window.show();
    QApplication::processEvents();
    // Minimum and maximum width are both 305, so the layout has no choice; a different value would
    // mean that the panel was squeezed or not laid out.
    EXPECT_EQ(f.ui.stackedRight->width(), 305);
    for (QToolButton* b : f.ui.commonToolsPanel->findChildren<QToolButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        // At least 29, not exactly: the buttons have a minimum size but no maximum, so the style
        // may make them larger.
        EXPECT_GE(b->width(), 29);
        EXPECT_GE(b->height(), 29);
    }
    // The right panel and the tool column leave the rest to the view.
    EXPECT_GT(f.ui.mainView->width(), 800 - 305 - f.ui.toolsPanel->width() - 10);
    EXPECT_EQ(f.ui.PLtextInfo2->height(), 75);
    // The colour button floats over the view's top-left corner.
    EXPECT_TRUE(f.ui.btnPopupColor->isVisible());
    // The point (20, 20) lies inside the button's rectangle of 50 by 24 at (7, 9). childAt() gives
    // the topmost visible child at a point, so this fails if another part of the view covers the
    // button.
    EXPECT_EQ(f.ui.mainView->childAt(20, 20), f.ui.btnPopupColor);

    // The picture goes into the build directory, whose path is a string literal defined by the
    // build, and replaces the one from the previous run.
    const QString png = QDir(QStringLiteral(ILVEX_BUILD_DIR)).absoluteFilePath(QStringLiteral("pluginuiform.png"));
    // grab() renders the window into a pixmap, and save() chooses the format by the .png suffix.
    // It returns false when the file cannot be written, so the build directory has to be writable
    // for this test to pass.
    EXPECT_TRUE(f.window.grab().save(png));
}

} // namespace
