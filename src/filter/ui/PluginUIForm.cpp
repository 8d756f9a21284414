/*
 * Builds the whole widget tree of a filter's main window in code, then puts the texts and tips on
 * it. setupUi creates the widgets from the top down and stores the pointers in members of the
 * form. Small helpers in the unnamed namespace make, name and size the recurring parts, and
 * buildListSide makes one half of the two colour lists. Towards its end setupUi calls
 * retranslateUi, which reads those same members, so it can be called again later but not before
 * setupUi has run. The object names given along the way matter at run time, because the last step
 * of setupUi connects the window's slots by them.
 */
#include "filter/ui/PluginUIForm.h"

#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"
#include "gui/ColorButton.h"
#include "gui/IlvexParam.h"
#include "gui/RollupBar.h"
#include "gui/RollupBox.h"
#include "gui/history/HistoryComponent.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Ilvex::Ui {

namespace {

// Fallback object name, given to the window by setupUi if it arrives without one.
constexpr const char* kContext = "PluginUIClass";

// Tool-button properties, combined.
enum ButtonFlag : unsigned {
    // Each property is one bit, so they combine with |: Checkable | AutoRaise is 4 | 2 = 6. OR-ing
    // two flags yields a plain unsigned and not a ButtonFlag, which is why makeButton takes its
    // flags as unsigned.
    NoFlags = 0,
    NoFocus = 1,
    AutoRaise = 2,
    Checkable = 4,
};

// Flags that are not passed are switched off explicitly for the checkable and auto-raise
// properties. Without NoFocus the button keeps QToolButton's own focus policy, so it can still be
// reached with the Tab key. The caller must still put the button into a layout.
QToolButton* makeButton(QWidget* parent, const char* name, unsigned flags)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    if (flags & NoFocus)
        b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable((flags & Checkable) != 0);
    b->setAutoRaise((flags & AutoRaise) != 0);
    return b;
}

// Replaces the widget's whole size policy, stretch factors included. A stretch set earlier is
// lost, so it has to be passed here again.
void setPolicy(QWidget* w, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical, int horizontalStretch = 0)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(horizontalStretch);
    policy.setVerticalStretch(0);
    // A fresh QSizePolicy starts with this flag cleared. Copying it from the widget's present
    // policy keeps widgets whose height depends on their width working, and has to happen before
    // setSizePolicy overwrites that policy.
    policy.setHeightForWidth(w->sizePolicy().hasHeightForWidth());
    w->setSizePolicy(policy);
}

// Returns the pointer with its own type, so a widget can be created, named and assigned to its
// member in one expression.
template <class T>
T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// A layout on `owner` (or a free one for nesting when owner is null).
// spacing -1 and margins of -1 keep the style's defaults.
template <class Layout>
Layout* makeLayout(QWidget* owner, const char* name, int spacing, const QMargins& margins)
{
    // Given an owner, the constructor installs the layout on that widget, and a widget holds one
    // layout, so call this once per owner. Without an owner the layout has no parent until
    // addLayout nests it, so widgets put into it need their right parent from their own
    // constructor.
    auto* layout = owner ? new Layout(owner) : new Layout();
    if (spacing >= 0)
        layout->setSpacing(spacing);
    layout->setObjectName(QLatin1String(name));
    // A side of -1 counts as unset and is resolved by Qt when the layout is used, so sides can be
    // mixed. For the nested horizontalLayout_10, margins of (-1, -1, 8, -1) come out as 8 on the
    // right and 0 on the other sides.
    layout->setContentsMargins(margins);
    return layout;
}

// Margins not given: a widget's own layout takes the style's, a nested
// one none.
const QMargins kDefaultMargins(-1, -1, -1, -1);
const QMargins kNoMargins(0, 0, 0, 0);

QFrame* makeLine(QWidget* parent, const char* name, QFrame::Shape shape, QFrame::Shadow shadow)
{
    auto* line = named(new QFrame(parent), name);
    line->setFrameShape(shape);
    line->setFrameShadow(shadow);
    return line;
}

// Pins the height by making minimum and maximum equal, and frees the width from 0 up to
// QWIDGETSIZE_MAX. Unlike setFixedHeight it also overwrites width limits, so any of those must be
// set after this call.
void fixHeight(QWidget* w, int height)
{
    w->setMinimumSize(QSize(0, height));
    w->setMaximumSize(QSize(QWIDGETSIZE_MAX, height));
}

// The counterpart of fixHeight: the width is pinned, and height limits set earlier are
// overwritten.
void fixWidth(QWidget* w, int width)
{
    w->setMinimumSize(QSize(width, 0));
    w->setMaximumSize(QSize(width, QWIDGETSIZE_MAX));
}

// A hint pane: frameless, read-only.
QTextEdit* makeHintText(QWidget* parent, const char* name)
{
    auto* text = named(new QTextEdit(parent), name);
    text->setFrameShape(QFrame::NoFrame);
    text->setReadOnly(true);
    return text;
}

// With the default Expanding policy the spacer soaks up spare width and pushes its neighbours
// apart, and its width is a hint that may shrink to 0. With Fixed the width is kept exactly. The
// height is a floor in both cases because of the Minimum policy: makeHSpacer(0, 20) keeps its row
// at least 20 pixels high.
QSpacerItem* makeHSpacer(int width, int height, QSizePolicy::Policy policy = QSizePolicy::Expanding)
{
    return new QSpacerItem(width, height, policy, QSizePolicy::Minimum);
}

// With fixedHeight the box stays at the height its size hint asks for and leaves spare height to
// others. Otherwise the policy set by the RollupBox itself stays in force. The minimum height of
// 18 applies either way.
GUI::RollupBox* makeBox(QWidget* parent, const char* name, bool fixedHeight)
{
    auto* box = named(new GUI::RollupBox(parent), name);
    if (fixedHeight)
        setPolicy(box, QSizePolicy::Preferred, QSizePolicy::Fixed);
    box->setMinimumSize(QSize(0, 18));
    return box;
}

// One side of the colour lists: a boxed frame with the list above a row of
// the picker and the delete button.
struct ListSide {
    // The members are references to the form's pointers, so buildListSide can fill in the form
    // through a const ListSide. They are initialised by position, and several share a type (outer,
    // inner, line and buttons are all QFrame*), so swapping two of them in a call still compiles
    // but mixes up the widgets.
    QFrame*& outer;
    QVBoxLayout*& outerLayout;
    QFrame*& inner;
    QVBoxLayout*& innerLayout;
    QTreeWidget*& tree;
    QFrame*& line;
    QFrame*& buttons;
    QHBoxLayout*& buttonsLayout;
    QToolButton*& picker;
    QSpacerItem*& spacer;
    QToolButton*& remove;
};

struct ListSideNames {
    // Runs in the same order as ListSide but without an entry for the spacer, since a QSpacerItem
    // is no QObject and has no object name: 11 references go with 10 names.
    const char* outer;
    const char* outerLayout;
    const char* inner;
    const char* innerLayout;
    const char* tree;
    const char* line;
    const char* buttons;
    const char* buttonsLayout;
    const char* picker;
    const char* remove;
};

// Builds from the outside in, because each frame is the parent of what goes inside it. It does not
// place the outer frame: the caller adds s.outer to the grid. The stretch ends up in the outer
// frame's size policy, from which the grid takes the share of the column.
void buildListSide(QWidget* parent, int horizontalStretch, const ListSide& s, const ListSideNames& n)
{
    s.outer = named(new QFrame(parent), n.outer);
    setPolicy(s.outer, QSizePolicy::Preferred, QSizePolicy::Preferred, horizontalStretch);
    s.outer->setFrameShape(QFrame::Box);
    s.outerLayout = makeLayout<QVBoxLayout>(s.outer, n.outerLayout, 0, QMargins(0, 0, 0, 1));

    s.inner = named(new QFrame(s.outer), n.inner);
    s.innerLayout = makeLayout<QVBoxLayout>(s.inner, n.innerLayout, 0, QMargins(1, 1, 1, 1));
    s.tree = named(new QTreeWidget(s.inner), n.tree);
    // The tree takes ownership of the header item. Its text is left empty here and is written by
    // retranslateUi through headerItem().
    s.tree->setHeaderItem(new QTreeWidgetItem());
    // Caps the list at 100 pixels in height. Longer lists scroll vertically, while horizontal
    // scrolling has no bar.
    s.tree->setMaximumSize(QSize(QWIDGETSIZE_MAX, 100));
    s.tree->setFrameShape(QFrame::NoFrame);
    s.tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s.tree->setProperty("showDropIndicator", QVariant(false));
    s.tree->setIndentation(12);
    s.innerLayout->addWidget(s.tree);
    s.outerLayout->addWidget(s.inner);

    s.line = makeLine(s.outer, n.line, QFrame::HLine, QFrame::Sunken);
    s.outerLayout->addWidget(s.line);

    s.buttons = named(new QFrame(s.outer), n.buttons);
    setPolicy(s.buttons, QSizePolicy::Preferred, QSizePolicy::Fixed);
    s.buttonsLayout = makeLayout<QHBoxLayout>(s.buttons, n.buttonsLayout, 2, kNoMargins);
    // The picker is checkable and can stay pressed, whereas the delete button below is a plain
    // push. The expanding spacer between them keeps the picker at the left edge and the delete
    // button at the right.
    s.picker = makeButton(s.buttons, n.picker, Checkable | AutoRaise);
    s.picker->setMinimumSize(QSize(24, 24));
    s.buttonsLayout->addWidget(s.picker);
    s.spacer = makeHSpacer(0, 10);
    s.buttonsLayout->addItem(s.spacer);
    s.remove = makeButton(s.buttons, n.remove, AutoRaise);
    s.remove->setMinimumSize(QSize(24, 24));
    s.buttonsLayout->addWidget(s.remove);
    s.outerLayout->addWidget(s.buttons);
}

} // namespace

// Call once per form, with a valid window, before any other member is used. The members are plain
// pointers: the widgets belong to the window through Qt's parent chain and are destroyed with it,
// so the pointers must not be used after that.
void PluginUIClass::setupUi(QMainWindow* window)
{
    // A name chosen by the caller is kept, so code or style sheets that look the window up by name
    // go on working.
    if (window->objectName().isEmpty())
        window->setObjectName(QString::fromLatin1(kContext));
    window->resize(800, 689);
    window->setMinimumSize(QSize(800, 500));

    centralWidget = named(new QWidget(window), "centralWidget");
    vboxLayout = makeLayout<QVBoxLayout>(centralWidget, "vboxLayout", 0, kNoMargins);

    topRollup = named(new GUI::RollupBar(centralWidget, 0, nullptr), "topRollup");
    setPolicy(topRollup, QSizePolicy::Preferred, QSizePolicy::Fixed);
    topRollup->setMinimumSize(QSize(0, 16));
    vboxLayout->addWidget(topRollup);

    // ---- the top bar
    serviceTopPanel = named(new QFrame(centralWidget), "serviceTopPanel");
    setPolicy(serviceTopPanel, QSizePolicy::Preferred, QSizePolicy::Fixed);
    hboxLayout = makeLayout<QHBoxLayout>(serviceTopPanel, "hboxLayout", 0, QMargins(0, 0, 6, 0));

    frameTopLeft = named(new QFrame(serviceTopPanel), "frameTopLeft");
    setPolicy(frameTopLeft, QSizePolicy::Expanding, QSizePolicy::Preferred);
    horizontalLayout_5 = makeLayout<QHBoxLayout>(frameTopLeft, "horizontalLayout_5", 0, QMargins(4, 0, 0, 0));
    btnLink = makeButton(frameTopLeft, "btnLink", NoFocus | AutoRaise);
    horizontalLayout_5->addWidget(btnLink);

    topPanelFile = named(new QWidget(frameTopLeft), "topPanelFile");
    horizontalLayout_3 = makeLayout<QHBoxLayout>(topPanelFile, "horizontalLayout_3", 4, QMargins(6, 0, 4, 0));
    // The first element spells out std::pair and so fixes the element type; the others can then be
    // bare braces. Each entry holds the address of a member, so the loop sets the form's pointer
    // itself. The order of the entries is the order on the bar.
    for (auto [member, name] : {std::pair{&btnFileLoad, "btnFileLoad"}, {&btnFileSave, "btnFileSave"},
                                {&btnPrint, "btnPrint"}, {&btnIlvexLoad, "btnIlvexLoad"},
                                {&btnIlvexSave, "btnIlvexSave"}}) {
        *member = makeButton(topPanelFile, name, NoFocus | AutoRaise);
        horizontalLayout_3->addWidget(*member);
    }
    horizontalLayout_5->addWidget(topPanelFile);

    horizontalLayout_4 = makeLayout<QHBoxLayout>(nullptr, "horizontalLayout_4", 0, kNoMargins);
    btnShowStroke = makeButton(frameTopLeft, "btnShowStroke", NoFocus | Checkable);
    horizontalLayout_4->addWidget(btnShowStroke);
    btnUndo = makeButton(frameTopLeft, "btnUndo", NoFocus | AutoRaise);
    horizontalLayout_4->addWidget(btnUndo);
    btnRedo = makeButton(frameTopLeft, "btnRedo", NoFocus | AutoRaise);
    horizontalLayout_4->addWidget(btnRedo);
    horizontalLayout_5->addLayout(horizontalLayout_4);

    topPanelModes = named(new QWidget(frameTopLeft), "topPanelModes");
    horizontalLayout = makeLayout<QHBoxLayout>(topPanelModes, "horizontalLayout", 4, QMargins(14, 0, 0, 0));
    // The cast on the first entry is needed: NoFocus alone has type ButtonFlag, which would become
    // the element type, and the combined flags of the later entries are unsigned and do not
    // convert back to the enum.
    for (auto [member, name, flags] :
         {std::tuple{&btnSubject, "btnSubject", unsigned(NoFocus)}, {&btnPointSelection, "btnPointSelection", NoFocus},
          {&btnChroma, "btnChroma", NoFocus | Checkable}, {&btnRefine, "btnRefine", NoFocus | Checkable},
          {&btnBackTr, "btnBackTr", NoFocus | Checkable}}) {
        *member = makeButton(topPanelModes, name, flags);
        horizontalLayout->addWidget(*member);
    }
    // A Fixed spacer, unlike the expanding ones elsewhere, so the gap before btnSelectApply does
    // not grow with the window.
    horizontalSpacer = makeHSpacer(10, 20, QSizePolicy::Fixed);
    horizontalLayout->addItem(horizontalSpacer);
    btnSelectApply = makeButton(topPanelModes, "btnSelectApply", NoFocus);
    horizontalLayout->addWidget(btnSelectApply);
    horizontalLayout_5->addWidget(topPanelModes);

    // The pair of roll-up buttons of the top bar, one above the other.
    verticalLayout_10 = makeLayout<QVBoxLayout>(nullptr, "verticalLayout_10", 0, kDefaultMargins);
    // Both buttons have a fixed height and spacerWidget between them expands, so one sits at the
    // top edge of the bar and the other at the bottom edge.
    btnTopbarMaxi = makeButton(frameTopLeft, "btnTopbarMaxi", AutoRaise);
    setPolicy(btnTopbarMaxi, QSizePolicy::Expanding, QSizePolicy::Fixed);
    verticalLayout_10->addWidget(btnTopbarMaxi);
    spacerWidget = named(new QWidget(frameTopLeft), "spacerWidget");
    setPolicy(spacerWidget, QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout_10->addWidget(spacerWidget);
    btnTopbarMini = makeButton(frameTopLeft, "btnTopbarMini", AutoRaise);
    setPolicy(btnTopbarMini, QSizePolicy::Expanding, QSizePolicy::Fixed);
    verticalLayout_10->addWidget(btnTopbarMini);
    horizontalLayout_5->addLayout(verticalLayout_10);

    horizontalLayout_10 = makeLayout<QHBoxLayout>(nullptr, "horizontalLayout_10", 0, QMargins(-1, -1, 8, -1));
    QFont modeFont;
    modeFont.setFamily(QStringLiteral("Verdana"));
    modeFont.setPointSize(11);
    modeFont.setStyleStrategy(QFont::PreferAntialias);
    // These two show text alone, which retranslateUi supplies; until then they are blank.
    for (auto [member, name] : {std::pair{&btnAuto, "btnAuto"}, {&btnManual, "btnManual"}}) {
        *member = makeButton(frameTopLeft, name, NoFocus | Checkable | AutoRaise);
        (*member)->setFont(modeFont);
        (*member)->setToolButtonStyle(Qt::ToolButtonTextOnly);
        horizontalLayout_10->addWidget(*member);
    }
    // Only the starting state is set here. The two buttons are in no button group and are not
    // auto-exclusive, so clicking one does not release the other by itself.
    btnAuto->setChecked(true);
    horizontalLayout_5->addLayout(horizontalLayout_10);
    hboxLayout->addWidget(frameTopLeft);

    frameTopRight = named(new QFrame(serviceTopPanel), "frameTopRight");
    // The left frame has stretch 0, so spare width goes to this frame first, until it meets the
    // 300-pixel limit set next; what remains goes to the left frame. At a window width of 800,
    // less the bar's right margin of 6, that is 300 here and 494 on the left, if the left side's
    // buttons fit in that.
    setPolicy(frameTopRight, QSizePolicy::Expanding, QSizePolicy::Preferred, 1);
    frameTopRight->setMaximumSize(QSize(300, QWIDGETSIZE_MAX));
    verticalLayout_20 = makeLayout<QVBoxLayout>(frameTopRight, "verticalLayout_20", 0, kNoMargins);
    rightButtonsLayout = makeLayout<QHBoxLayout>(nullptr, "rightButtonsLayout", 0, kDefaultMargins);
    wTopOkRun = named(new QWidget(frameTopRight), "wTopOkRun");
    horizontalLayout_11 = makeLayout<QHBoxLayout>(wTopOkRun, "horizontalLayout_11", 8, kNoMargins);
    btnRun = makeButton(wTopOkRun, "btnRun", NoFocus | Checkable);
    horizontalLayout_11->addWidget(btnRun);
    btnOK = makeButton(wTopOkRun, "btnOK", NoFocus | AutoRaise);
    horizontalLayout_11->addWidget(btnOK);
    rightButtonsLayout->addWidget(wTopOkRun);
    horizontalSpacer_2 = makeHSpacer(0, 20);
    rightButtonsLayout->addItem(horizontalSpacer_2);
    horizontalLayout_9 = makeLayout<QHBoxLayout>(nullptr, "horizontalLayout_9", 4, kDefaultMargins);
    for (auto [member, name, flags] :
         {std::tuple{&btnInfo, "btnInfo", NoFocus | AutoRaise}, {&btnHelp, "btnHelp", NoFocus | AutoRaise},
          {&btnOption, "btnOption", NoFocus | AutoRaise}, {&btnLearning, "btnLearning", NoFocus | Checkable}}) {
        *member = makeButton(frameTopRight, name, flags);
        horizontalLayout_9->addWidget(*member);
    }
    rightButtonsLayout->addLayout(horizontalLayout_9);
    verticalLayout_20->addLayout(rightButtonsLayout);
    hboxLayout->addWidget(frameTopRight);
    vboxLayout->addWidget(serviceTopPanel);

    topLine = makeLine(centralWidget, "topLine", QFrame::HLine, QFrame::Sunken);
    fixHeight(topLine, 2);
    vboxLayout->addWidget(topLine);

    // ---- tool column, image view
    mainWindowWidget = named(new QWidget(centralWidget), "mainWindowWidget");
    hboxLayout1 = makeLayout<QHBoxLayout>(mainWindowWidget, "hboxLayout1", 0, kNoMargins);

    toolsPanel = named(new QFrame(mainWindowWidget), "toolsPanel");
    setPolicy(toolsPanel, QSizePolicy::Fixed, QSizePolicy::Preferred);
    vboxLayout1 = makeLayout<QVBoxLayout>(toolsPanel, "vboxLayout1", 1, kNoMargins);
    line_2 = makeLine(toolsPanel, "line_2", QFrame::HLine, QFrame::Plain);
    vboxLayout1->addWidget(line_2);
    extraToolsPanel = named(new QWidget(toolsPanel), "extraToolsPanel");
    verticalLayout_5 = makeLayout<QVBoxLayout>(extraToolsPanel, "verticalLayout_5", 0, kNoMargins);
    vboxLayout1->addWidget(extraToolsPanel);

    commonToolsPanel = named(new QWidget(toolsPanel), "commonToolsPanel");
    verticalLayout_16 = makeLayout<QVBoxLayout>(commonToolsPanel, "verticalLayout_16", 1, kNoMargins);
    // One entry per group of tools, top to bottom, with the address of the group's layout and its
    // buttons in display order. The arrays behind the initializer_list members live as long as
    // toolGroups itself, so the table can be walked in this function, but a copy of an entry must
    // not outlive it.
    const struct {
        QVBoxLayout** layout;
        const char* layoutName;
        std::initializer_list<std::pair<QToolButton**, const char*>> buttons;
    } toolGroups[] = {
        {&verticalLayout_8,
         "verticalLayout_8",
         {{&btnBluePen, "btnBluePen"}, {&btnRedPen, "btnRedPen"}, {&btnGreenPen, "btnGreenPen"},
          {&btnErasePen, "btnErasePen"}}},
        {&verticalLayout_13,
         "verticalLayout_13",
         {{&btnObjSelect, "btnObjSelect"}, {&btnPointSelect, "btnPointSelect"}, {&btnQuickBrush, "btnQuickBrush"},
          {&btnSelectMenu, "btnSelectMenu"}, {&btnMagicBrush, "btnMagicBrush"}}},
        {&verticalLayout_14,
         "verticalLayout_14",
         {{&btnBlurBrush, "btnBlurBrush"}, {&btnEraseBrush, "btnEraseBrush"}, {&btnDesatBrush, "btnDesatBrush"},
          {&btnRestoreBrush, "btnRestoreBrush"}}},
        {&verticalLayout_15, "verticalLayout_15", {{&btnHandTool, "btnHandTool"}, {&btnZoomTool, "btnZoomTool"}}},
    };
    for (const auto& group : toolGroups) {
        *group.layout = makeLayout<QVBoxLayout>(nullptr, group.layoutName, 1, QMargins(1, 0, 1, 0));
        // Every tool button gets the same flags and minimum size, so a new tool needs just a
        // member in the form and an entry in the table. Which tool is checked is not decided here.
        for (auto [member, name] : group.buttons) {
            *member = makeButton(commonToolsPanel, name, NoFocus | Checkable | AutoRaise);
            (*member)->setMinimumSize(QSize(29, 29));
            (*group.layout)->addWidget(*member);
        }
        verticalLayout_16->addLayout(*group.layout);
    }
    // The selection shapes open from this button's menu.
    btnSelectMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    vboxLayout1->addWidget(commonToolsPanel);
    // Takes up the free height of the column, which keeps the tools at the top and splitPanel at
    // the bottom.
    verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    vboxLayout1->addItem(verticalSpacer);
    splitPanel = named(new QWidget(toolsPanel), "splitPanel");
    verticalLayout_19 = makeLayout<QVBoxLayout>(splitPanel, "verticalLayout_19", 2, QMargins(0, 0, 0, 2));
    vboxLayout1->addWidget(splitPanel);
    hboxLayout1->addWidget(toolsPanel);

    line_6 = makeLine(mainWindowWidget, "line_6", QFrame::VLine, QFrame::Plain);
    fixWidth(line_6, 1);
    hboxLayout1->addWidget(line_6);

    mainViewLayout = makeLayout<QVBoxLayout>(nullptr, "mainViewLayout", 0, kNoMargins);
    mainView = named(new DataView::ImageWindow(mainWindowWidget), "mainView");
    setPolicy(mainView, QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Lets the view take the keyboard focus by Tab, by click and by wheel. The tool buttons use
    // NoFocus, so choosing a tool does not take the focus away from the view.
    mainView->setFocusPolicy(Qt::WheelFocus);
    // Floats over the view's corner, outside the view's own layout.
    btnPopupColor = named(new colorButton(mainView), "btnPopupColor");
    // No layout manages this button, so it stays at (7, 9) when the view is resized. Minimum and
    // maximum equal the 50 by 24 of the geometry and hold that size against a longer text or
    // another style.
    btnPopupColor->setGeometry(QRect(7, 9, 50, 24));
    btnPopupColor->setMinimumSize(QSize(50, 24));
    btnPopupColor->setMaximumSize(QSize(50, 24));
    btnPopupColor->setText(QStringLiteral("ColorBt"));
    btnPopupColor->setIconSize(QSize(0, 0));
    mainViewLayout->addWidget(mainView);
    line_12 = makeLine(mainWindowWidget, "line_12", QFrame::HLine, QFrame::Plain);
    fixHeight(line_12, 1);
    mainViewLayout->addWidget(line_12);
    PLtextInfo2 = makeHintText(mainWindowWidget, "PLtextInfo2");
    setPolicy(PLtextInfo2, QSizePolicy::Expanding, QSizePolicy::Fixed);
    fixHeight(PLtextInfo2, 75);
    mainViewLayout->addWidget(PLtextInfo2);
    hboxLayout1->addLayout(mainViewLayout);

    line_5 = makeLine(mainWindowWidget, "line_5", QFrame::VLine, QFrame::Plain);
    fixWidth(line_5, 1);
    hboxLayout1->addWidget(line_5);

    // ---- the right panel: options page
    stackedRight = named(new QStackedWidget(mainWindowWidget), "stackedRight");
    // Minimum and maximum width are both 305, so switching between the options and learning pages
    // never changes the width left for the image.
    stackedRight->setMinimumSize(QSize(305, 0));
    stackedRight->setMaximumSize(QSize(305, QWIDGETSIZE_MAX));
    // Pages are created without a parent; the stack adopts them in addWidget, and the order of
    // those calls gives their index.
    pageOption = named(new QWidget(), "pageOption");
    verticalLayout_2 = makeLayout<QVBoxLayout>(pageOption, "verticalLayout_2", 0, kNoMargins);

    // A box's content is made apart and handed over whole, so that the box
    // measures it with its layout in place.
    boxNavigator = makeBox(pageOption, "boxNavigator", true);
    mainNavigator = named(new DataView::Navigator(), "mainNavigator");
    // The navigator keeps the height of its size hint, with the minimum set below as the floor, so
    // the parameters under it get the rest of the panel.
    setPolicy(mainNavigator, QSizePolicy::Preferred, QSizePolicy::Fixed);
    mainNavigator->setMinimumSize(QSize(200, 180));
    boxNavigator->setContent(mainNavigator, true);
    verticalLayout_2->addWidget(boxNavigator);
    line_13 = makeLine(pageOption, "line_13", QFrame::HLine, QFrame::Plain);
    verticalLayout_2->addWidget(line_13);

    filterTitle = named(new QLabel(pageOption), "filterTitle");
    setPolicy(filterTitle, QSizePolicy::Preferred, QSizePolicy::Fixed);
    filterTitle->setMinimumSize(QSize(0, 18));
    QFont bold;
    bold.setBold(true);
    bold.setWeight(75);
    filterTitle->setFont(bold);
    // A placeholder: the window writes the filter's name here.
    filterTitle->setText(QStringLiteral("Filter Title"));
    filterTitle->setIndent(10);
    verticalLayout_2->addWidget(filterTitle);

    scrollArea = named(new QScrollArea(pageOption), "scrollArea");
    scrollArea->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, and scrolling starts once the content's
    // minimum height no longer fits.
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = named(new QWidget(), "scrollAreaWidgetContents");
    verticalLayout_9 = makeLayout<QVBoxLayout>(scrollAreaWidgetContents, "verticalLayout_9", 0, kNoMargins);
    // Makes the layout keep the content widget's minimum and maximum size in step with its
    // children. When a box inside opens or closes, the limits change with it and the scroll area
    // adjusts its range.
    verticalLayout_9->setSizeConstraint(QLayout::SetMinAndMaxSize);

    stackedParams = named(new QStackedWidget(scrollAreaWidgetContents), "stackedParams");
    // With a Fixed policy the stack takes just the height it asks for, and frameHints, which
    // expands, fills what is left below it.
    setPolicy(stackedParams, QSizePolicy::Preferred, QSizePolicy::Fixed);
    pageParams = named(new QWidget(), "pageParams");
    verticalLayout_7 = makeLayout<QVBoxLayout>(pageParams, "verticalLayout_7", 0, kNoMargins);

    boxRunOptions = makeBox(pageParams, "boxRunOptions", true);
    OptionsStep1 = named(new QFrame(), "OptionsStep1");
    setPolicy(OptionsStep1, QSizePolicy::Preferred, QSizePolicy::Fixed);
    vboxLayout2 = makeLayout<QVBoxLayout>(OptionsStep1, "vboxLayout2", 2, QMargins(0, 0, 0, 2));
    ap_EnergyLambda = named(new IlvexParam(OptionsStep1), "ap_EnergyLambda");
    vboxLayout2->addWidget(ap_EnergyLambda);
    v_EliminateHoles = named(new QCheckBox(OptionsStep1), "v_EliminateHoles");
    vboxLayout2->addWidget(v_EliminateHoles);
    ap_AlphaBlur = named(new IlvexParam(OptionsStep1), "ap_AlphaBlur");
    vboxLayout2->addWidget(ap_AlphaBlur);
    ap_AlphaContrast = named(new IlvexParam(OptionsStep1), "ap_AlphaContrast");
    vboxLayout2->addWidget(ap_AlphaContrast);
    apGamma = named(new IlvexParam(OptionsStep1), "apGamma");
    apGamma->setEnabled(true);
    vboxLayout2->addWidget(apGamma);
    btnOptDefault = named(new QPushButton(OptionsStep1), "btnOptDefault");
    // The alignment keeps the button at its natural width at the right edge; without it the
    // button's cell would span the row.
    vboxLayout2->addWidget(btnOptDefault, 0, Qt::AlignRight);
    boxRunOptions->setContent(OptionsStep1, true);
    verticalLayout_7->addWidget(boxRunOptions);
    line_18 = makeLine(pageParams, "line_18", QFrame::HLine, QFrame::Plain);
    verticalLayout_7->addWidget(line_18);

    // ---- the colour lists
    OptionsStep3 = named(new QFrame(pageParams), "OptionsStep3");
    // Three columns: the keep list in 0, a gap in 1, the drop list in 2. Row 0 holds the titles,
    // row 2 a line, row 3 the column headings, row 4 the lists and row 5 the load and save
    // buttons. Row 1 is empty and takes no height, as the grid's spacing is 0.
    gridLayout = makeLayout<QGridLayout>(OptionsStep3, "gridLayout", 0, QMargins(0, 3, 0, 5));

    horizontalLayout_7 = makeLayout<QHBoxLayout>(nullptr, "horizontalLayout_7", 2, QMargins(-1, -1, 0, -1));
    labelKeep = named(new QLabel(OptionsStep3), "labelKeep");
    horizontalLayout_7->addWidget(labelKeep);
    horizontalSpacer_3 = makeHSpacer(0, 0);
    horizontalLayout_7->addItem(horizontalSpacer_3);
    labelDrop = named(new QLabel(OptionsStep3), "labelDrop");
    horizontalLayout_7->addWidget(labelDrop);
    gridLayout->addLayout(horizontalLayout_7, 0, 0, 1, 3);

    line_10 = makeLine(OptionsStep3, "line_10", QFrame::HLine, QFrame::Plain);
    gridLayout->addWidget(line_10, 2, 0, 1, 3);

    horizontalLayout_8 = makeLayout<QHBoxLayout>(nullptr, "horizontalLayout_8", 0, QMargins(0, -1, -1, -1));
    line_19 = makeLine(OptionsStep3, "line_19", QFrame::VLine, QFrame::Plain);
    horizontalLayout_8->addWidget(line_19);
    // Pushes the two headings to the right end of the keep column. Each is at least 65 pixels
    // wide, so together they claim at least 130 there.
    horizontalSpacer_4 = makeHSpacer(0, 0);
    horizontalLayout_8->addItem(horizontalSpacer_4);
    horizontalLayout_2 = makeLayout<QHBoxLayout>(nullptr, "horizontalLayout_2", 0, QMargins(0, 0, 0, 1));
    labelTransitions = named(new QLabel(OptionsStep3), "labelTransitions");
    labelTransitions->setMinimumSize(QSize(65, 0));
    labelTransitions->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(labelTransitions);
    labelWeights = named(new QLabel(OptionsStep3), "labelWeights");
    setPolicy(labelWeights, QSizePolicy::Preferred, QSizePolicy::Preferred);
    labelWeights->setMinimumSize(QSize(65, 0));
    labelWeights->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(labelWeights, 0, Qt::AlignHCenter);
    horizontalLayout_8->addLayout(horizontalLayout_2);
    gridLayout->addLayout(horizontalLayout_8, 3, 0, 1, 1);

    line_21 = makeLine(OptionsStep3, "line_21", QFrame::VLine, QFrame::Plain);
    gridLayout->addWidget(line_21, 3, 2, 1, 1, Qt::AlignRight);

    // Stretch 10 here against 4 for the drop side divides the width between the two columns. Of
    // 280 pixels, 200 would go to the keep list and 80 to the drop list, unless a minimum size
    // demands more. The members and the names must be listed in the order of ListSide and
    // ListSideNames.
    buildListSide(OptionsStep3, 10,
                  {frameKeep, vboxLayout3, frame, verticalLayout_17, treeKeep, line_8, frameKeepBtns, hboxLayout2,
                   btnEyeKeep, horizontalSpacer_5, btnKeepDel},
                  {"frameKeep", "vboxLayout3", "frame", "verticalLayout_17", "treeKeep", "line_8", "frameKeepBtns",
                   "hboxLayout2", "btnEyeKeep", "btnKeepDel"});
    gridLayout->addWidget(frameKeep, 4, 0, 1, 1);
    // Fixed at 4 pixels, so the gap between the lists stays the same whatever the lists take.
    horizontalSpacer_6 = makeHSpacer(4, 0, QSizePolicy::Fixed);
    gridLayout->addItem(horizontalSpacer_6, 4, 1, 1, 1);
    buildListSide(OptionsStep3, 4,
                  {frameDrop, vboxLayout4, frame_2, verticalLayout_18, treeDrop, line_9, frameDropBtns, hboxLayout3,
                   btnEyeDrop, horizontalSpacer_7, btnDropDel},
                  {"frameDrop", "vboxLayout4", "frame_2", "verticalLayout_18", "treeDrop", "line_9", "frameDropBtns",
                   "hboxLayout3", "btnEyeDrop", "btnDropDel"});
    gridLayout->addWidget(frameDrop, 4, 2, 1, 1);

    iconLayout = makeLayout<QHBoxLayout>(nullptr, "iconLayout", 5, kDefaultMargins);
    horizontalSpacer_8 = makeHSpacer(0, 10);
    iconLayout->addItem(horizontalSpacer_8);
    btnLoadColors = makeButton(OptionsStep3, "btnLoadColors", NoFlags);
    iconLayout->addWidget(btnLoadColors);
    btnSaveColors = makeButton(OptionsStep3, "btnSaveColors", NoFlags);
    iconLayout->addWidget(btnSaveColors);
    gridLayout->addLayout(iconLayout, 5, 0, 1, 3);
    verticalLayout_7->addWidget(OptionsStep3);

    // ---- tool parameters, history
    // Empty: the current tool's panel is shown here.
    boxToolParams = makeBox(pageParams, "boxToolParams", false);
    // The one box made without a fixed height: its content is put in later, so the height cannot
    // be settled here.
    verticalLayout_7->addWidget(boxToolParams);
    line_15 = makeLine(pageParams, "line_15", QFrame::HLine, QFrame::Plain);
    verticalLayout_7->addWidget(line_15);
    boxHistory = makeBox(pageParams, "boxHistory", true);
    historyAndLabel = named(new QFrame(), "historyAndLabel");
    verticalLayout_3 = makeLayout<QVBoxLayout>(historyAndLabel, "verticalLayout_3", 2, kNoMargins);
    historyComponent = named(new GUI::HistoryComponent(historyAndLabel), "historyComponent");
    verticalLayout_3->addWidget(historyComponent);
    boxHistory->setContent(historyAndLabel, true);
    verticalLayout_7->addWidget(boxHistory);
    // Index 0 of stackedParams; pageCrop, added next, becomes index 1 and is left without content
    // here. Code that switches pages by number depends on this order.
    stackedParams->addWidget(pageParams);
    pageCrop = named(new QWidget(), "pageCrop");
    stackedParams->addWidget(pageCrop);
    verticalLayout_9->addWidget(stackedParams);

    // ---- hints
    frameHints = named(new QFrame(scrollAreaWidgetContents), "frameHints");
    // Takes the height that stackedParams leaves over, and at least 40 pixels, so the hint pane
    // stays visible when the parameters fill the panel; the scroll area then scrolls.
    setPolicy(frameHints, QSizePolicy::Expanding, QSizePolicy::Expanding);
    frameHints->setMinimumSize(QSize(0, 40));
    verticalLayout = makeLayout<QVBoxLayout>(frameHints, "verticalLayout", 0, kNoMargins);
    line_17 = makeLine(frameHints, "line_17", QFrame::HLine, QFrame::Plain);
    fixHeight(line_17, 1);
    verticalLayout->addWidget(line_17);
    PLtextInfo = makeHintText(frameHints, "PLtextInfo");
    verticalLayout->addWidget(PLtextInfo);
    verticalLayout_9->addWidget(frameHints);
    // Set only after the content has its layout and children: QScrollArea expects the widget's
    // layout to be in place at this point. The scroll area also becomes the owner of the content.
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout_2->addWidget(scrollArea);
    // Index 0 of stackedRight; pageLearning follows as index 1.
    stackedRight->addWidget(pageOption);

    // ---- the right panel: learning page
    pageLearning = named(new QWidget(), "pageLearning");
    verticalLayout_4 = makeLayout<QVBoxLayout>(pageLearning, "verticalLayout_4", 0, kNoMargins);
    learningTitle = named(new QFrame(pageLearning), "learningTitle");
    setPolicy(learningTitle, QSizePolicy::Preferred, QSizePolicy::Fixed);
    learningTitle->setMinimumSize(QSize(0, 19));
    horizontalLayout_6 = makeLayout<QHBoxLayout>(learningTitle, "horizontalLayout_6", -1, QMargins(10, 0, 5, 0));
    learningLabel = named(new QLabel(learningTitle), "learningLabel");
    // Reuses the font made for filterTitle, so both panel titles look alike.
    learningLabel->setFont(bold);
    horizontalLayout_6->addWidget(learningLabel);
    btnLearnClose = makeButton(learningTitle, "btnLearnClose", NoFlags);
    horizontalLayout_6->addWidget(btnLearnClose);
    verticalLayout_4->addWidget(learningTitle);
    verticalLayout_6 = makeLayout<QVBoxLayout>(nullptr, "verticalLayout_6", -1, QMargins(2, 2, 2, 2));
    learningText = named(new QTextBrowser(pageLearning), "learningText");
    learningText->setFrameShape(QFrame::Panel);
    learningText->setReadOnly(true);
    verticalLayout_6->addWidget(learningText);
    verticalLayout_4->addLayout(verticalLayout_6);
    stackedRight->addWidget(pageLearning);
    hboxLayout1->addWidget(stackedRight);
    vboxLayout->addWidget(mainWindowWidget);

    window->setCentralWidget(centralWidget);

    // Before this call the buttons and labels have no text apart from a few fixed literals. It
    // needs every member it touches, so it can run only after all the widgets above exist.
    retranslateUi(window);

    // Both stacks start on their first page, options and parameters. This runs before the slots
    // are connected by name, so a page change here does not reach those slots.
    stackedRight->setCurrentIndex(0);
    stackedParams->setCurrentIndex(0);

    // Connects slots of the window named on_<object>_<signal> to the matching child, for instance
    // on_btnRun_clicked to btnRun. It looks only at children that exist now, so it has to stay
    // last. Renaming an object above breaks such a connection without a compile error; Qt merely
    // prints a warning at run time.
    QMetaObject::connectSlotsByName(window);
}

// Sets texts only, so it can run again after a language change without disturbing layout, checked
// states or the current pages. filterTitle is left out on purpose of that kind: the filter name
// written there survives a new translation.
void PluginUIClass::retranslateUi(QMainWindow* window)
{
    // The texts belong to the form, not to the window, whose name may differ.
    Q_UNUSED(window);
    // Tool tips are display texts; status tips are keys of the hint texts the
    // hint panels show.
    const struct {
        // The table is rebuilt on every call because it holds the present values of the form's
        // pointers; made static, it would keep the widgets of the first form. A null text means
        // that the tip is not set at all.
        QWidget* widget;
        const char* toolTip;
        const char* statusTip;
    } tips[] = {
        {btnIlvexLoad, QT_TR_NOOP("Load Project"), QT_TR_NOOP("BTN_LOADPROJECT_HINT")},
        {btnIlvexSave, QT_TR_NOOP("Save Project"), QT_TR_NOOP("BTN_SAVEPROJECT_HINT")},
        {btnShowStroke, QT_TR_NOOP("Show Stroke"), QT_TR_NOOP("BTN_SHOWSTROKES_HINT")},
        {btnChroma, QT_TR_NOOP("Chroma Key"), QT_TR_NOOP("btnChroma_HINT")},
        {btnRefine, QT_TR_NOOP("Refine Edges"), QT_TR_NOOP("btnRefine_HINT")},
        {btnBackTr, QT_TR_NOOP("User's Background"), QT_TR_NOOP("btnBackground_HINT")},
        {btnAuto, nullptr, QT_TR_NOOP("btnAuto_HINT")},
        {btnManual, nullptr, QT_TR_NOOP("btnManual_HINT")},
        {btnLearning, QT_TR_NOOP("Learning center"), QT_TR_NOOP("BTN_LEARNING_HINT")},
        {btnBluePen, QT_TR_NOOP("Keep Area Pencil"), QT_TR_NOOP("BTN_HARD_BLUEPEN_HINT")},
        {btnRedPen, QT_TR_NOOP("Drop Area Pencil"), QT_TR_NOOP("BTN_HARD_REDPEN_HINT")},
        {btnGreenPen, QT_TR_NOOP("Transition Area Pencil"), QT_TR_NOOP("BTN_SOFT_GREENPEN_HINT")},
        {btnErasePen, QT_TR_NOOP("Stroke Eraser"), QT_TR_NOOP("BTN_HARD_ERASER_HINT")},
        {btnPointSelect, QT_TR_NOOP("PointSelection"), QT_TR_NOOP("BTN_SMART_POINT_SELECTION_TOOL")},
        {btnQuickBrush, QT_TR_NOOP("Quick Selection"), QT_TR_NOOP("BTN_COMPLEX_QUICKBRUSH_HINT")},
        {btnMagicBrush, QT_TR_NOOP("Magic Brush"), QT_TR_NOOP("BTN_COMPLEX_MAGICBRUSH_HINT")},
        {btnBlurBrush, QT_TR_NOOP("Blur Brush"), QT_TR_NOOP("BTN_COMPLEX_BLURBRUSH_HINT")},
        {btnEraseBrush, QT_TR_NOOP("Erase opacity Brush"), QT_TR_NOOP("BTN_COMPLEX_ERASERBRUSH_HINT")},
        {btnDesatBrush, QT_TR_NOOP("Desaturation Brush"), QT_TR_NOOP("BTN_COMPLEX_DESATURBRUSH_HINT")},
        {btnRestoreBrush, QT_TR_NOOP("Restore Brush"), QT_TR_NOOP("BTN_COMPLEX_RESTOREBRUSH_HINT")},
        {mainView, nullptr, QT_TR_NOOP("MAINVIEW_HINT")},
        {btnPopupColor, QT_TR_NOOP("Background color"), nullptr},
        {mainNavigator, nullptr, QT_TR_NOOP("NAVIGATOR_HINT")},
        {ap_EnergyLambda, nullptr, QT_TR_NOOP("SHARP_EDGEPRIORITY_HINT")},
        {v_EliminateHoles, nullptr, QT_TR_NOOP("SHARP_SIMILIARAREAS_HINT")},
        {ap_AlphaBlur, nullptr, QT_TR_NOOP("SHARP_MASKSMOOTHING_HINT")},
        {ap_AlphaContrast, nullptr, QT_TR_NOOP("SHARP_SHARPENEDGES_HINT")},
        {apGamma, nullptr, QT_TR_NOOP("SOFT_SENSITIVITY_HINT")},
        {treeKeep, nullptr, QT_TR_NOOP("COMPLEX_KEEPCOLORS_HINT")},
        {btnEyeKeep, QT_TR_NOOP("Keep Eye Dropper"), QT_TR_NOOP("BTN_COMPLEX_BLUEEYEDROP_HINT")},
        {btnKeepDel, QT_TR_NOOP("Delete Color"), QT_TR_NOOP("COMPLEX_BTN_KEEPDELETE_HINT")},
        {treeDrop, nullptr, QT_TR_NOOP("COMPLEX_DROPCOLORS_HINT")},
        {btnEyeDrop, QT_TR_NOOP("Drop Eye Dropper"), QT_TR_NOOP("BTN_COMPLEX_REDEYEDROP_HINT")},
        {btnDropDel, QT_TR_NOOP("Delete Color"), QT_TR_NOOP("COMPLEX_BTN_DROPDELETE_HINT")},
        {btnLoadColors, QT_TR_NOOP("Load color list"), QT_TR_NOOP("COMPLEX_BTN_LOADCOLORS_HINT")},
        {btnSaveColors, QT_TR_NOOP("Save color list"), QT_TR_NOOP("COMPLEX_BTN_SAVECOLORS_HINT")},
        {labelTransitions, nullptr, QT_TR_NOOP("COMPLEX_TRANSITION_HINT")},
        {labelWeights, nullptr, QT_TR_NOOP("COMPLEX_WEIGHT_HINT")},
    };
    // QT_TR_NOOP in the table only marks the strings so that the translation tools find them; the
    // lookup happens in tr() here. A new entry without the macro would not be picked up, as the
    // tools cannot see through tr(t.toolTip). If no translation is loaded, tr returns its
    // argument, so the status tip of mainView is then the key MAINVIEW_HINT itself.
    for (const auto& t : tips) {
        if (t.toolTip)
            t.widget->setToolTip(tr(t.toolTip));
        if (t.statusTip)
            t.widget->setStatusTip(tr(t.statusTip));
    }

    // The second argument tells translators the context and is part of the lookup key, so changing
    // it detaches the existing translations just as changing the text would.
    btnAuto->setText(tr("Auto", "Auto/Manual mode"));
    btnManual->setText(tr("Manual", "Auto/Manual mode"));
    ap_EnergyLambda->setText(tr("Edge Priority"));
    v_EliminateHoles->setText(tr("Find similar areas"));
    ap_AlphaBlur->setText(tr("Mask Smoothing"));
    ap_AlphaContrast->setText(tr("Sharpen Edges"));
    apGamma->setText(tr("Sensitivity", "SOFT_PAGE"));
    btnOptDefault->setText(tr("Set Defaults"));
    // Writes the heading of column 0 on the header items that buildListSide installed. It does so
    // on each call, so a heading set elsewhere for that column is replaced when the form is
    // translated again.
    for (QTreeWidget* tree : {treeKeep, treeDrop})
        tree->headerItem()->setText(0, tr("1"));
    labelTransitions->setText(tr("Transition"));
    labelWeights->setText(tr("Weight"));
    labelKeep->setText(tr("Keep colors", "List header"));
    labelDrop->setText(tr("Drop colors", "List header"));
    learningLabel->setText(tr("How it to make?"));
}

} // namespace Ilvex::Ui
