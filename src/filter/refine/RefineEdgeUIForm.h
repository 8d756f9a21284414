#pragma once

// The form of the refine-edge dialog, built in code: what to adjust
// (selection or cutout), the view mode, the hidden tool rows that lend their
// texts to the top bar, the edge radius with the threshold / transition
// pair, smoothing, feather, contrast, shift, the colour rows and the
// OK / Cancel / Reset row. Everything above that row scrolls in a column of
// its own.

class QComboBox;
class QDialogButtonBox;
class QFrame;
class QHBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;
#include <QCoreApplication>
#include <QScrollArea>

// The scrolling parameter column: its size hint is the whole column's.
class ColumnScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;
};

class IlvexDualParam;
class IlvexParam;
class PowerParam;

namespace Ilvex::GUI {
class ParamDbl;
}

struct Ui_RefineEdgeUIClass {
    Q_DECLARE_TR_FUNCTIONS(RefineEdgeUIClass)

public:
    QVBoxLayout* verticalLayout = nullptr;
    ColumnScrollArea* paramsScroll = nullptr;
    QWidget* paramsColumn = nullptr;
    QVBoxLayout* columnLayout = nullptr;
    QFrame* frameUseData = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* labelData = nullptr;
    QRadioButton* btnUseSelect = nullptr;
    QRadioButton* btnUseMask = nullptr;
    QFrame* frameViewMode = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* lViewMode = nullptr;
    QComboBox* cbViewMode = nullptr;
    QWidget* wToolPanel = nullptr;
    PowerParam* vToolSize = nullptr;
    IlvexParam* vToolHard = nullptr;
    QCheckBox* btnShowStroke = nullptr;
    QWidget* toolsParams = nullptr;
    QFrame* line_2 = nullptr;
    QWidget* radiusParams = nullptr;
    PowerParam* pwrEdgeRadius = nullptr;
    IlvexDualParam* ilvDualDrop = nullptr;
    QFrame* lineRadius = nullptr;
    IlvexParam* vSmooth = nullptr;
    Ilvex::GUI::ParamDbl* vFeather = nullptr;
    IlvexParam* vContrast = nullptr;
    IlvexParam* vShift = nullptr;
    QFrame* line_5 = nullptr;
    IlvexParam* vDecontame = nullptr;
    IlvexParam* vDesaturate = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QDialogButtonBox* btnBox = nullptr;
    QPushButton* btnDefault = nullptr;

    // Builds the widgets into dialog, then retranslateUi and the by-name
    // connections.
    void setupUi(QWidget* dialog);
    // Captions and status tips in the context "RefineEdgeUIClass".
    void retranslateUi(QWidget* dialog);
};
