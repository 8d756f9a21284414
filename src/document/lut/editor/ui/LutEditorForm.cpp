/*
 * Builds the LUT editor's window in code: sample view, editing tabs and parameter pages above,
 * sample tools and dialog buttons below. setupUi creates the widgets through make, which gives
 * each a parent and an object name, then sets the texts through retranslateUi, selects the 3D tab
 * with its page and connects slots by name at the end. The struct's members keep plain pointers,
 * while the Qt parent tree owns the widgets.
 */
#include "document/lut/editor/ui/LutEditorForm.h"

#include "document/adjust/widgets/CurvesWidget.h"
#include "document/adjust/widgets/GradientWidget.h"
#include "document/lut/editor/ui/PolarView.h"

#include "dataview/window/ImageWindow.h"
#include "gui/ColorButton.h"
#include "gui/GeneralSlider.h"
#include "gui/RangeGradientSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates and names a widget in one step. The name is functional: connectSlotsByName matches slots
// against it, and findChild and style sheets can use it too. With a null parent the caller must
// hand the widget to a container that adopts it, as addTab and QStackedWidget::addWidget do.
template <class W>
W* make(QWidget* parent, const char* name)
{
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// With HLine or VLine as its shape a QFrame draws a single line instead of a border around its
// contents.
QFrame* makeLine(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* line = make<QFrame>(parent, name);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Meant to run once on a fresh dialog. A second run would overwrite the pointers to the first set
// of widgets, and Qt refuses a second top-level layout on the same widget. Parents have to exist
// before their children, and every widget before retranslateUi, which dereferences the pointers
// without checks.
void Ui_Adj_LUTedit_UIClass::setupUi(QDialog* dialog)
{
    using namespace Ilvex;
    // A name the caller gave the dialog beforehand is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("Adj_LUTedit_UIClass"));
    // This affects show() only; QDialog::exec still runs the dialog modally.
    dialog->setModal(false);
    dialog->resize(836, 638);
    // The explicit minimum height takes the place of the one the top layout would put on the
    // window. The minimum width still comes from the layout, so it follows the widgets' own
    // minimums.
    dialog->setMinimumHeight(638);
    dialog->setSizeGripEnabled(false);

    auto* top = new QVBoxLayout(dialog);
    top->setSpacing(0);
    top->setContentsMargins(0, 32, 0, 0);
    // Created without a parent because a widget accepts just one top-level layout; addLayout
    // adopts it. The nested layouts further down work the same way.
    auto* rows = new QVBoxLayout();
    rows->setSpacing(6);
    top->addLayout(rows);

    // First row: the sample view with its frame lines, and the parameter
    // area right of it.
    auto* firstRow = new QHBoxLayout();
    firstRow->setContentsMargins(7, 0, 0, 0);
    // Stretch 1 hands spare window height to this row; the second row is added without stretch and
    // keeps its preferred height.
    rows->addLayout(firstRow, 1);
    splitWidgetLeft = make<QWidget>(dialog, "splitWidgetLeft");
    splitWidgetLeft->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    firstRow->addWidget(splitWidgetLeft);
    auto* leftGrid = new QGridLayout(splitWidgetLeft);
    leftGrid->setSpacing(0);
    leftGrid->setContentsMargins(0, 0, 0, 0);
    line_sample_T = makeLine(splitWidgetLeft, "line_sample_T", QFrame::HLine);
    line_sample_L = makeLine(splitWidgetLeft, "line_sample_L", QFrame::VLine);
    line_sample_R = makeLine(splitWidgetLeft, "line_sample_R", QFrame::VLine);
    line_bottom = makeLine(splitWidgetLeft, "line_bottom", QFrame::HLine);
    viewSample = make<DataView::ImageWindow>(splitWidgetLeft, "viewSample");
    // The view can grow in both directions but keeps at least 400 pixels of width when the
    // parameter area competes for room.
    viewSample->setMinimumWidth(400);
    viewSample->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The lines frame the view in a three by three block: the horizontal ones span columns 0 to 2
    // in rows 0 and 2, the vertical ones stand on both sides of it in row 1. Column 3 stays free
    // for the parameter area, which covers all three rows.
    leftGrid->addWidget(line_sample_T, 0, 0, 1, 3);
    leftGrid->addWidget(line_sample_L, 1, 0);
    leftGrid->addWidget(viewSample, 1, 1);
    leftGrid->addWidget(line_sample_R, 1, 2);
    leftGrid->addWidget(line_bottom, 2, 0, 1, 3);

    // This is a child of splitWidgetLeft, not its sibling, so hiding or disabling the left widget
    // takes the parameter area along.
    splitWidgetRight = make<QWidget>(splitWidgetLeft, "splitWidgetRight");
    leftGrid->addWidget(splitWidgetRight, 0, 3, 3, 1);
    auto* rightBox = new QVBoxLayout(splitWidgetRight);
    rightBox->setContentsMargins(6, 0, 7, 0);

    widget_t3 = make<QWidget>(splitWidgetRight, "widget_t3");
    rightBox->addWidget(widget_t3, 1);
    auto* t3 = new QHBoxLayout(widget_t3);
    t3->setContentsMargins(0, 0, 0, 0);
    auto* t3Left = new QVBoxLayout();
    // The stretch gives extra width to the tabs and the format block; the parameter pages, added
    // later without stretch, keep their preferred width.
    t3->addLayout(t3Left, 1);

    tabWidget = make<QTabWidget>(widget_t3, "tabWidget");
    // QTabWidget has no such properties, so setProperty stores both as dynamic ones. They work
    // only for code or style sheets that ask for exactly these names.
    tabWidget->setProperty("AllTabs", true);
    tabWidget->setProperty("offsetLeftTabBorder", false);
    t3Left->addWidget(tabWidget, 1);

    // Tab "1D LUT": the gradient scale, the curve and the range slider.
    tabCurves = make<QWidget>(nullptr, "tabCurves");
    auto* curvesGrid = new QGridLayout(tabCurves);
    frame = make<GUI::GradientWidget>(tabCurves, "frame");
    frame->setMinimumWidth(8);
    frame->setFrameShape(QFrame::Box);
    curveBox = make<GUI::CurvesWidget>(tabCurves, "curveBox");
    curveBox->setMinimumSize(283, 283);
    curveBox->setFrameShape(QFrame::StyledPanel);
    slRange = make<GUI::RangeGradientSlider>(tabCurves, "slRange");
    slRange->setMinimumHeight(13);
    curvesGrid->addWidget(frame, 0, 0);
    curvesGrid->addWidget(curveBox, 0, 1);
    // The slider goes into column 1, the same as the curve, so the two share their left and right
    // edges; cell (1, 0) under the gradient stays empty.
    curvesGrid->addWidget(slRange, 1, 1);
    tabWidget->addTab(tabCurves, QString());

    // Tab "3D LUT": the polar grid and the current node's luminance offset.
    tabCube = make<QWidget>(nullptr, "tabCube");
    tabCube->setMinimumSize(300, 300);
    auto* cubeBox = new QVBoxLayout(tabCube);
    framePolarView = make<PolarView>(tabCube, "framePolarView");
    framePolarView->setMinimumSize(300, 300);
    framePolarView->setFrameShape(QFrame::Box);
    cubeBox->addWidget(framePolarView, 1);
    // Groups the label, number box and slider, so that they can be hidden or disabled together.
    // The tooltip set on this widget also appears over those children, as they have none of their
    // own.
    wCurrentHandle = make<QWidget>(tabCube, "wCurrentHandle");
    cubeBox->addWidget(wCurrentHandle);
    auto* handleRow = new QHBoxLayout(wCurrentHandle);
    handleRow->setContentsMargins(0, 0, 0, 0);
    labelZOffNum = make<QLabel>(wCurrentHandle, "labelZOffNum");
    sboxZOff = make<QSpinBox>(wCurrentHandle, "sboxZOff");
    // The range equals that of sldrZOff. If the two differed, a value carried from one control to
    // the other could be clamped on the way.
    sboxZOff->setRange(-100, 100);
    sboxZOff->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sboxZOff->setButtonSymbols(QAbstractSpinBox::NoButtons);
    sldrZOff = make<GUI::GeneralSlider>(wCurrentHandle, "sldrZOff");
    sldrZOff->setOrientation(Qt::Horizontal);
    sldrZOff->setRange(-100, 100);
    sldrZOff->setValue(0);
    const QColor ends[2] = {Qt::black, Qt::white};
    // The count has to match the length of the array, since a bare pointer carries no size.
    sldrZOff->setGradientColors(ends, 2);
    handleRow->addWidget(labelZOffNum);
    handleRow->addWidget(sboxZOff);
    handleRow->addWidget(sldrZOff, 1);
    tabWidget->addTab(tabCube, QString());

    // Tab "Text data".
    tabTextes = make<QWidget>(nullptr, "tabTextes");
    auto* texts = new QVBoxLayout(tabTextes);
    label_11 = make<QLabel>(tabTextes, "label_11");
    textComment = make<QPlainTextEdit>(tabTextes, "textComment");
    textComment->setFixedHeight(110);
    textComment->setFrameShape(QFrame::Box);
    // Without wrapping, a line on screen is a line of the text, which fits LutCommentLines, where
    // comments are split at newlines and empty lines dropped.
    textComment->setLineWrapMode(QPlainTextEdit::NoWrap);
    label_9 = make<QLabel>(tabTextes, "label_9");
    lineCopyrt = make<QLineEdit>(tabTextes, "lineCopyrt");
    // QLineEdit enforces the limit on typed, pasted and programmatically set text alike; whatever
    // exceeds 200 characters is cut off.
    lineCopyrt->setMaxLength(200);
    label_10 = make<QLabel>(tabTextes, "label_10");
    lineCreated = make<QLineEdit>(tabTextes, "lineCreated");
    lineCreated->setMaxLength(200);
    // The casts give the braced list a single element type; with mixed pointer types the loop's
    // initializer list could not be deduced. The order in the list is the order on screen, from
    // top to bottom.
    for (QWidget* w : {static_cast<QWidget*>(label_11), static_cast<QWidget*>(textComment),
                       static_cast<QWidget*>(label_9), static_cast<QWidget*>(lineCopyrt),
                       static_cast<QWidget*>(label_10), static_cast<QWidget*>(lineCreated)})
        texts->addWidget(w);
    // Takes up the spare height, so the fields stay together at the top of the tab.
    texts->addStretch(1);
    tabWidget->addTab(tabTextes, QString());

    // The format block under the tabs.
    auto* formatGrid = new QGridLayout();
    t3Left->addLayout(formatGrid);
    label_7 = make<QLabel>(widget_t3, "label_7");
    cboxFormat = make<QComboBox>(widget_t3, "cboxFormat");
    // Despite the names these are check boxes, so both, one or neither can be ticked. They must
    // not exclude each other, because a LUT can apply both stages; one that applies neither is
    // refused by NothingToSave.
    radio1D = make<QCheckBox>(widget_t3, "radio1D");
    radio3D = make<QCheckBox>(widget_t3, "radio3D");
    labelFName = make<QLabel>(widget_t3, "labelFName");
    labelFName->setWordWrap(true);
    lineFName = make<QLineEdit>(widget_t3, "lineFName");
    lineFName->setMaxLength(100);
    label_8 = make<QLabel>(widget_t3, "label_8");
    lineTitle = make<QLineEdit>(widget_t3, "lineTitle");
    lineTitle->setMaxLength(200);
    formatGrid->addWidget(label_7, 0, 0);
    formatGrid->addWidget(cboxFormat, 0, 1);
    formatGrid->addWidget(radio1D, 0, 2);
    formatGrid->addWidget(radio3D, 0, 3);
    formatGrid->addWidget(labelFName, 1, 0);
    // Spans columns 1 to 3, which lines the edit up with the format list and the two check boxes
    // above it.
    formatGrid->addWidget(lineFName, 1, 1, 1, 3);
    formatGrid->addWidget(label_8, 2, 0);
    formatGrid->addWidget(lineTitle, 2, 1, 1, 3);

    // The stacked parameter pages right of the tabs.
    stackedWidget = make<QStackedWidget>(widget_t3, "stackedWidget");
    t3->addWidget(stackedWidget);
    pageCurves = make<QWidget>(nullptr, "pageCurves");
    auto* curvesPage = new QVBoxLayout(pageCurves);
    chkAllChs = make<QCheckBox>(pageCurves, "chkAllChs");
    label_5 = make<QLabel>(pageCurves, "label_5");
    label_5->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_5->setIndent(4);
    cbChannel = make<QComboBox>(pageCurves, "cbChannel");
    btnReset1D = make<QPushButton>(pageCurves, "btnReset1D");
    btnRestore1D = make<QPushButton>(pageCurves, "btnRestore1D");
    for (QWidget* w : {static_cast<QWidget*>(chkAllChs), static_cast<QWidget*>(label_5),
                       static_cast<QWidget*>(cbChannel), static_cast<QWidget*>(btnReset1D),
                       static_cast<QWidget*>(btnRestore1D)})
        curvesPage->addWidget(w);
    curvesPage->addStretch(1);
    stackedWidget->addWidget(pageCurves);

    // Parentless like the tab pages; the stack adopts it in addWidget. The pages get their indexes
    // in the order they are added: 0 for pageCurves, 1 for pageCube and 2 for page.
    pageCube = make<QWidget>(nullptr, "pageCube");
    auto* cubePage = new QVBoxLayout(pageCube);
    label = make<QLabel>(pageCube, "label");
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cboxCSpace = make<QComboBox>(pageCube, "cboxCSpace");
    label_2 = make<QLabel>(pageCube, "label_2");
    label_2->setWordWrap(true);
    label_2->setProperty("leftTextAlign", false);
    cboxGridSize = make<QComboBox>(pageCube, "cboxGridSize");
    btnDeselect = make<QPushButton>(pageCube, "btnDeselect");
    btnSelectAll = make<QPushButton>(pageCube, "btnSelectAll");
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(cboxCSpace),
                       static_cast<QWidget*>(label_2), static_cast<QWidget*>(cboxGridSize),
                       static_cast<QWidget*>(btnDeselect), static_cast<QWidget*>(btnSelectAll)})
        cubePage->addWidget(w);
    methodBox = make<QGroupBox>(pageCube, "methodBox");
    methodBox->setFlat(true);
    cubePage->addWidget(methodBox);
    auto* method = new QGridLayout(methodBox);
    // Radio buttons that share a parent exclude each other automatically. The pair therefore needs
    // no button group, but both have to remain direct children of methodBox.
    radioTrilinear = make<QRadioButton>(methodBox, "radioTrilinear");
    radioTetrahedral = make<QRadioButton>(methodBox, "radioTetrahedral");
    // Gives the pair a defined choice from the start; without it neither button would be checked.
    radioTetrahedral->setChecked(true);
    label_3D_hald = make<QLabel>(methodBox, "label_3D_hald");
    // MakeHaldImage accepts a level only if its square equals the cube size. Level 4 goes with 16
    // nodes per axis and gives an image of 4 * 16 = 64 pixels a side; level 8 goes with 64 nodes
    // and gives 512 pixels.
    cboxHaldLevel = make<QComboBox>(methodBox, "cboxHaldLevel");
    cboxHaldLevel->setProperty("leftTextAlign", false);
    labelHaldSize = make<QLabel>(methodBox, "labelHaldSize");
    labelHaldSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_3 = make<QLabel>(methodBox, "label_3");
    btnSaveHald = make<QPushButton>(methodBox, "btnSaveHald");
    btnReset3D = make<QPushButton>(methodBox, "btnReset3D");
    btnRestore3D = make<QPushButton>(methodBox, "btnRestore3D");
    method->addWidget(radioTrilinear, 0, 0, 1, 2);
    method->addWidget(radioTetrahedral, 1, 0, 1, 2);
    method->addWidget(label_3D_hald, 2, 0);
    method->addWidget(cboxHaldLevel, 2, 1);
    // The cell decides the place, not the order of creation: label_3 is made after labelHaldSize
    // but stands to its left as the caption.
    method->addWidget(label_3, 3, 0);
    method->addWidget(labelHaldSize, 3, 1);
    method->addWidget(btnSaveHald, 4, 0, 1, 2);
    method->addWidget(btnReset3D, 5, 0);
    method->addWidget(btnRestore3D, 5, 1);
    cubePage->addStretch(1);
    stackedWidget->addWidget(pageCube);
    // An empty page; while it is current the parameter area shows no controls.
    page = make<QWidget>(nullptr, "page");
    stackedWidget->addWidget(page);

    // The quality box under the panel.
    grpQuality = make<QGroupBox>(splitWidgetRight, "grpQuality");
    grpQuality->setFlat(true);
    rightBox->addWidget(grpQuality);
    auto* quality = new QGridLayout(grpQuality);
    label_1D = make<QLabel>(grpQuality, "label_1D");
    label_1D->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sboxCurveSize = make<QSpinBox>(grpQuality, "sboxCurveSize");
    // The box limits the table size to 9..4096, whereas the slider below runs over 0..2000. Slider
    // positions are therefore not table sizes, and code that links the two has to convert in both
    // directions.
    sboxCurveSize->setRange(9, 4096);
    sboxCurveSize->setButtonSymbols(QAbstractSpinBox::NoButtons);
    sboxCurveSize->setFixedWidth(50);
    // The spin box's size hint depends on style and font, so it is read at run time, after the box
    // has been created and configured. With equal heights and vertical centring the caption sits
    // level with the number.
    label_1D->setFixedHeight(sboxCurveSize->sizeHint().height());
    sldrCurveSize = make<QSlider>(grpQuality, "sldrCurveSize");
    sldrCurveSize->setOrientation(Qt::Horizontal);
    sldrCurveSize->setRange(0, 2000);
    label_1D_size = make<QLabel>(grpQuality, "label_1D_size");
    label_1D_size->setWordWrap(true);
    label_3D = make<QLabel>(grpQuality, "label_3D");
    label_3D->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sboxCubeSize = make<QSpinBox>(grpQuality, "sboxCubeSize");
    sboxCubeSize->setRange(2, 256);
    sboxCubeSize->setButtonSymbols(QAbstractSpinBox::NoButtons);
    sboxCubeSize->setFixedWidth(50);
    cboxCubeList = make<QComboBox>(grpQuality, "cboxCubeList");
    sldrCubeSize = make<QSlider>(grpQuality, "sldrCubeSize");
    sldrCubeSize->setOrientation(Qt::Horizontal);
    // Again a scale of its own: the box next to it ends at 256, so a raw slider position such as
    // 800 would be clamped there. Convert before passing values between them.
    sldrCubeSize->setRange(100, 800);
    label_3D_size = make<QLabel>(grpQuality, "label_3D_size");
    frame_2 = make<QFrame>(grpQuality, "frame_2");
    frame_2->setFixedWidth(304);
    quality->addWidget(label_1D, 0, 0);
    quality->addWidget(sboxCurveSize, 0, 1);
    // Spans columns 2 and 3, because the curve row has no counterpart to cboxCubeList, which fills
    // column 2 in the row below.
    quality->addWidget(sldrCurveSize, 0, 2, 1, 2);
    quality->addWidget(label_1D_size, 0, 4);
    quality->addWidget(label_3D, 1, 0);
    quality->addWidget(sboxCubeSize, 1, 1);
    quality->addWidget(cboxCubeList, 1, 2);
    quality->addWidget(sldrCubeSize, 1, 3);
    quality->addWidget(label_3D_size, 1, 4);
    // The empty frame spans columns 0 to 3 and, with its fixed width, keeps them at 304 pixels or
    // more in total, however narrow their contents are.
    quality->addWidget(frame_2, 2, 0, 1, 4);

    // Second row: the sample tools on the left, the dialog buttons right.
    auto* secondRow = new QHBoxLayout();
    rows->addLayout(secondRow);
    sampleToolPanel_2 = make<QWidget>(dialog, "sampleToolPanel_2");
    // Extra width goes to the tool panel, so the buttons remain at the right edge of the window.
    secondRow->addWidget(sampleToolPanel_2, 1);
    auto* toolRow = new QHBoxLayout(sampleToolPanel_2);
    auto* swatches = new QGridLayout();
    toolRow->addLayout(swatches);
    cbSampleZoom = make<QComboBox>(sampleToolPanel_2, "cbSampleZoom");
    currentOrigin = make<colorButton>(sampleToolPanel_2, "currentOrigin");
    currentOrigin->setFixedSize(52, 23);
    labelOrigin = make<QLabel>(sampleToolPanel_2, "labelOrigin");
    // Reserves room for longer numbers: as long as the text fits into 114 pixels, a change from
    // one digit to three does not move the widgets to its right.
    labelOrigin->setMinimumWidth(114);
    checkBefore = make<QCheckBox>(sampleToolPanel_2, "checkBefore");
    checkBefore->setMaximumHeight(14);
    currentRColor = make<colorButton>(sampleToolPanel_2, "currentRColor");
    currentRColor->setFixedSize(52, 23);
    labelRColor = make<QLabel>(sampleToolPanel_2, "labelRColor");
    labelRColor->setMinimumWidth(114);
    swatches->addWidget(cbSampleZoom, 0, 0);
    swatches->addWidget(currentOrigin, 0, 1);
    swatches->addWidget(labelOrigin, 0, 2);
    swatches->addWidget(checkBefore, 1, 0);
    swatches->addWidget(currentRColor, 1, 1);
    swatches->addWidget(labelRColor, 1, 2);
    btnSampleEyedrop = make<QToolButton>(sampleToolPanel_2, "btnSampleEyedrop");
    btnSampleHandTool = make<QToolButton>(sampleToolPanel_2, "btnSampleHandTool");
    // Auto-exclusive buttons with the same parent release each other when one is checked.
    // checkBefore shares the parent but is not auto-exclusive, so it stays independent of the two
    // tools.
    for (QToolButton* b : {btnSampleEyedrop, btnSampleHandTool}) {
        b->setFixedSize(27, 27);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        toolRow->addWidget(b);
    }
    // One tool is active from the start, and clicking the checked button does not release it, so
    // the user can switch tools but not turn both off.
    btnSampleEyedrop->setChecked(true);
    toolRow->addStretch(1);

    widgetBottom_2 = make<QWidget>(dialog, "widgetBottom_2");
    widgetBottom_2->setMinimumWidth(420);
    secondRow->addWidget(widgetBottom_2);
    auto* buttons = new QHBoxLayout(widgetBottom_2);
    btnSaveAs = make<QPushButton>(widgetBottom_2, "btnSaveAs");
    btnCancel = make<QPushButton>(widgetBottom_2, "btnCancel");
    btnSave = make<QPushButton>(widgetBottom_2, "btnSave");
    // Enter triggers this button unless another push button has the focus, since push buttons
    // inside a QDialog are auto-default.
    btnSave->setDefault(true);
    buttons->addWidget(btnSaveAs);
    // The expanding spacer pushes the export button to the left and the other two to the right.
    // The layout takes ownership of the item.
    buttons->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnSave);

    retranslateUi(dialog);
    // The first tab and the first page added became current on their own, which are the 1D ones.
    // Both are switched here, so that the visible parameters belong to the visible tab.
    tabWidget->setCurrentWidget(tabCube);
    stackedWidget->setCurrentWidget(pageCube);
    // Connects slots named on_<object name>_<signal> once the starting values are in place, so the
    // calls above do not trigger them. A renamed widget whose slot keeps the old name loses its
    // connection with no more than a runtime warning.
    QMetaObject::connectSlotsByName(dialog);
}

// Changes texts only, so it can run again after a language change without touching layout or
// connections. It also resets labels that hold values: labelZOffNum, labelHaldSize, labelOrigin
// and labelRColor return to their zero texts and have to be refreshed afterwards. setupUi must
// have run before.
void Ui_Adj_LUTedit_UIClass::retranslateUi(QDialog* dialog)
{
    // Context and source text together form the lookup key; if either no longer matches the
    // catalogue, the English text is shown.
    dialog->setWindowTitle(QCoreApplication::translate("Adj_LUTedit_UIClass", "LUT Editor"));
    // The index is looked up from the page, so reordering the tabs cannot mix up their titles.
    tabWidget->setTabText(tabWidget->indexOf(tabCurves), QCoreApplication::translate("Adj_LUTedit_UIClass", "1D LUT"));
    tabWidget->setTabText(tabWidget->indexOf(tabCube), QCoreApplication::translate("Adj_LUTedit_UIClass", "3D LUT"));
    tabWidget->setTabText(tabWidget->indexOf(tabTextes),
                          QCoreApplication::translate("Adj_LUTedit_UIClass", "Text data"));
    wCurrentHandle->setToolTip(
        QCoreApplication::translate("Adj_LUTedit_UIClass", "Luminance correction of current node"));
    labelZOffNum->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "0,0"));
    label_11->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Comments"));
    label_9->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Copyright"));
    label_10->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Created by"));
    label_7->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Format"));
    // Same context and source text as the tab title, so both share one translation.
    radio1D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "1D LUT"));
    radio3D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "3D LUT"));
    labelFName->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "File name:"));
    label_8->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Title"));
    chkAllChs->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "All channels"));
    label_5->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Channel"));
    btnReset1D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Clear"));
    btnReset1D->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Clear state by setting linear data"));
    btnRestore1D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Restore"));
    btnRestore1D->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Restore of initial state"));
    label->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Color Model"));
    label_2->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Node Grid Size"));
    btnDeselect->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Deselect"));
    btnDeselect->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Deselect all grid nodes"));
    btnSelectAll->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Select All"));
    btnSelectAll->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Select all grid nodes"));
    methodBox->setTitle(QCoreApplication::translate("Adj_LUTedit_UIClass", "Method"));
    methodBox->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Interpolation method"));
    radioTrilinear->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Trilinear"));
    radioTetrahedral->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Tetrahedral"));
    label_3D_hald->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Level"));
    labelHaldSize->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "0x0"));
    label_3->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Sizes"));
    btnSaveHald->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Write to file"));
    btnSaveHald->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Make Hald Image and write to file"));
    btnReset3D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Clear"));
    btnReset3D->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Clear state by setting linear data"));
    btnRestore3D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Restore"));
    btnRestore3D->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Restore of initial state"));
    grpQuality->setTitle(QCoreApplication::translate("Adj_LUTedit_UIClass", "Quality"));
    label_1D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "1D:"));
    label_1D_size->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Curve table size"));
    label_3D->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "3D:"));
    label_3D_size->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Cube dimension"));
    labelOrigin->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "RGB (0,0,0)"));
    checkBefore->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Original"));
    labelRColor->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "RGB (0,0,0)"));
    // Object name and caption differ for these buttons: btnSaveAs reads "Export LUT" and btnSave
    // reads "OK". Slots connected by name follow the object name.
    btnSaveAs->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Export LUT"));
    btnSaveAs->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Export LUT to specified file"));
    btnCancel->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "Cancel"));
    btnCancel->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Exit without saving"));
    btnSave->setText(QCoreApplication::translate("Adj_LUTedit_UIClass", "OK"));
    btnSave->setToolTip(QCoreApplication::translate("Adj_LUTedit_UIClass", "Exit with saving to preset"));
}
