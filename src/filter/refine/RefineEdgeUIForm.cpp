/*
 * Builds the widgets of the refine-edge dialog in code and gives them their texts. setupUi fills a
 * scroll area with one column of parameter rows, puts the button row outside it, and ends with
 * retranslateUi and the by-name connections, which both need the finished widgets. The form holds
 * plain pointers that are null until setupUi has run; the widgets belong to their Qt parents. No
 * values, ranges or view-mode entries are set here, so the form's user has to supply them.
 */
#include "filter/refine/RefineEdgeUIForm.h"

#include "filter/ui/FormWidgets.h"

#include "gui/IlvexDualParam.h"
#include "gui/IlvexParam.h"
#include "gui/Param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Ilvex::FormWidgets;

// Adds the frame on both sides to the column's hint: a 240 x 500 column with a frame width of 1
// gives 242 x 502. Before setWidget there is no column, and the base class's hint is used.
QSize ColumnScrollArea::sizeHint() const
{
    // The whole column (QScrollArea caps its hint at a few dozen lines).
    const QWidget* column = widget();
    if (!column)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return column->sizeHint() + QSize(frame, frame);
}

void Ui_RefineEdgeUIClass::setupUi(QWidget* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("RefineEdgeUIClass"));
    dialog->resize(250, 330);
    // Only the width gets a floor; the height has none here, so a low panel squeezes the scroll
    // area instead of being held open.
    dialog->setMinimumSize(250, 0);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(6, 6, 6, 6);

    // The parameter rows scroll in their own column when the panel is lower
    // than they are; the OK / Cancel row below them stays in view.
    paramsScroll = named<ColumnScrollArea>(dialog, "paramsScroll");
    paramsScroll->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width. Otherwise it would keep its own size, and with the
    // horizontal bar off a wider row would be cut with no way to scroll to it.
    paramsScroll->setWidgetResizable(true);
    paramsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    paramsColumn = new QWidget();
    paramsColumn->setObjectName(QStringLiteral("paramsColumn"));
    columnLayout = new QVBoxLayout(paramsColumn);
    columnLayout->setObjectName(QStringLiteral("columnLayout"));
    columnLayout->setSpacing(4);
    columnLayout->setContentsMargins(0, 0, 0, 0);

    frameUseData = named<QFrame>(paramsColumn, "frameUseData");
    horizontalLayout_2 = new QHBoxLayout(frameUseData);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(4);
    horizontalLayout_2->setContentsMargins(0, 2, 0, 2);
    labelData = named<QLabel>(frameUseData, "labelData");
    horizontalLayout_2->addWidget(labelData);
    // The two radio buttons exclude each other because they share the parent frameUseData; moving
    // one to another parent would let both be checked.
    btnUseSelect = named<QRadioButton>(frameUseData, "btnUseSelect");
    horizontalLayout_2->addWidget(btnUseSelect);
    btnUseMask = named<QRadioButton>(frameUseData, "btnUseMask");
    horizontalLayout_2->addWidget(btnUseMask);
    columnLayout->addWidget(frameUseData);

    frameViewMode = named<QFrame>(paramsColumn, "frameViewMode");
    horizontalLayout_3 = new QHBoxLayout(frameViewMode);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(2);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    lViewMode = named<QLabel>(frameViewMode, "lViewMode");
    lViewMode->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    horizontalLayout_3->addWidget(lViewMode);
    cbViewMode = named<QComboBox>(frameViewMode, "cbViewMode");
    horizontalLayout_3->addWidget(cbViewMode);
    columnLayout->addWidget(frameViewMode);

    wToolPanel = named<QWidget>(paramsColumn, "wToolPanel");
    auto* toolLayout = new QVBoxLayout(wToolPanel);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(2);
    vToolSize = named<PowerParam>(wToolPanel, "vToolSize");
    toolLayout->addWidget(vToolSize);
    vToolHard = named<IlvexParam>(wToolPanel, "vToolHard");
    toolLayout->addWidget(vToolHard);
    btnShowStroke = named<QCheckBox>(wToolPanel, "btnShowStroke");
    toolLayout->addWidget(btnShowStroke);
    columnLayout->addWidget(wToolPanel);

    toolsParams = named<QWidget>(paramsColumn, "toolsParams");
    auto* toolsLayout = new QHBoxLayout(toolsParams);
    toolsLayout->setSpacing(4);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(toolsParams);

    line_2 = separator(paramsColumn, "line_2");
    columnLayout->addWidget(line_2);
    radiusParams = named<QWidget>(paramsColumn, "radiusParams");
    radiusParams->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* radiusLayout = new QVBoxLayout(radiusParams);
    radiusLayout->setSpacing(2);
    radiusLayout->setContentsMargins(0, 0, 0, 0);
    pwrEdgeRadius = named<PowerParam>(radiusParams, "pwrEdgeRadius");
    radiusLayout->addWidget(pwrEdgeRadius);
    ilvDualDrop = named<IlvexDualParam>(radiusParams, "ilvDualDrop");
    // Captions over the two spin boxes, the boxes and the slider.
    ilvDualDrop->setMinimumHeight(76);
    // Fixed keeps the pair from taking spare height; the minimum still wins over a smaller hint,
    // so a hint of 60 is laid out as 76.
    ilvDualDrop->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    radiusLayout->addWidget(ilvDualDrop);
    columnLayout->addWidget(radiusParams);

    lineRadius = separator(paramsColumn, "lineRadius");
    columnLayout->addWidget(lineRadius);
    vSmooth = named<IlvexParam>(paramsColumn, "vSmooth");
    columnLayout->addWidget(vSmooth);
    // Unlike the rows around it this one is a ParamDbl, so code that walks the rows cannot treat
    // them all as IlvexParam.
    vFeather = named<Ilvex::GUI::ParamDbl>(paramsColumn, "vFeather");
    columnLayout->addWidget(vFeather);
    vContrast = named<IlvexParam>(paramsColumn, "vContrast");
    columnLayout->addWidget(vContrast);
    vShift = named<IlvexParam>(paramsColumn, "vShift");
    columnLayout->addWidget(vShift);

    line_5 = separator(paramsColumn, "line_5");
    columnLayout->addWidget(line_5);
    vDecontame = named<IlvexParam>(paramsColumn, "vDecontame");
    columnLayout->addWidget(vDecontame);
    vDesaturate = named<IlvexParam>(paramsColumn, "vDesaturate");
    columnLayout->addWidget(vDesaturate);

    // Takes the spare height so that the rows stay packed at the top: with 500 pixels of rows in a
    // viewport of 620, about 120 go here.
    columnLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The column was created without a parent; from here the scroll area owns it. Its layout must
    // already be in place when it is handed over.
    paramsScroll->setWidget(paramsColumn);
    verticalLayout->addWidget(paramsScroll, 1);
    line = separator(dialog, "line");
    verticalLayout->addWidget(line);
    // Sets btnBox and btnDefault, which are null until this call; retranslateUi uses btnDefault,
    // so the row must exist first.
    horizontalLayout = buttonRow(dialog, QMargins(6, 6, 6, 6), btnBox, btnDefault);
    verticalLayout->addLayout(horizontalLayout);

    retranslateUi(dialog);
    // Connects slots of dialog named on_, object name, _, signal to its child objects, so it must
    // follow the creation of every widget. RefineEdgeUI's on_btnDefault_clicked and
    // on_btnBox_accepted rely on this; a renamed object loses its slot with only a runtime
    // warning.
    QMetaObject::connectSlotsByName(dialog);
}

// Sets texts only and leaves the parameters' values alone, so it can be repeated after a language
// change, but not before setupUi. View-mode entries and the captions of btnBox are not renewed
// here.
void Ui_RefineEdgeUIClass::retranslateUi(QWidget*)
{
    // The _HINT strings are lookup keys: without a matching translation tr returns the key itself,
    // and the user would see that.
    frameUseData->setStatusTip(tr("SelectionOrMask_HINT"));
    labelData->setText(tr("Data"));
    btnUseSelect->setText(tr("Selection"));
    btnUseMask->setText(tr("Mask"));
    frameViewMode->setStatusTip(tr("ViewMode_HINT"));
    lViewMode->setText(tr("View Mode:"));
    vToolSize->setText(tr("Tool Size"));
    vToolSize->setStatusTip(tr("ToolSize_HINT"));
    vToolHard->setText(tr("Tool Hardness"));
    vToolHard->setStatusTip(tr("Tool Hardness_HINT"));
    btnShowStroke->setText(tr("Stroke Visibility"));
    btnShowStroke->setStatusTip(tr("StrokeVisibility_HINT"));
    pwrEdgeRadius->setText(tr("Edge Radius"));
    pwrEdgeRadius->setStatusTip(tr("EdgeRadius_HINT"));
    ilvDualDrop->setText(tr("Threshold / Transition"));
    ilvDualDrop->setStatusTip(tr("Threshold_Transition_HINT"));
    vSmooth->setText(tr("Smooth"));
    vSmooth->setStatusTip(tr("Smooth_HINT"));
    vFeather->setText(tr("Feather"));
    vFeather->setStatusTip(tr("Feather_HINT"));
    vContrast->setText(tr("Contrast"));
    vContrast->setStatusTip(tr("Contrast_HINT"));
    vShift->setText(tr("Shift"));
    vShift->setStatusTip(tr("Shift_HINT"));
    vDecontame->setText(tr("Decontamination"));
    vDecontame->setStatusTip(tr("Decontame_HINT"));
    vDesaturate->setText(tr("Desaturation"));
    vDesaturate->setStatusTip(tr("Desaturate_HINT"));
    btnDefault->setText(tr("Reset All"));
    btnDefault->setStatusTip(tr("ResetAll_HINT"));
}
