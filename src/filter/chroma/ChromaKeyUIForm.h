#pragma once

// The form of the chroma-key dialog, built in code: key colours, background
// mode, the remove/keep range, the edge corrections, the blurs, the view mode
// and the OK / Cancel / Default row.

#include <QCoreApplication>

class QComboBox;
class QDialogButtonBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class colorButton;
class IlvexDualParam;
class IlvexParam;
class IlvexParamDouble;

struct Ui_ChromaKeyUIClass {
    Q_DECLARE_TR_FUNCTIONS(ChromaKeyUIClass)

public:
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QFrame* frameChromaKey = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* lChromaKey = nullptr;
    colorButton* vChromaKey_1 = nullptr;
    colorButton* vChromaKey_2 = nullptr;
    colorButton* vChromaKey_3 = nullptr;
    QFrame* frame = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QLabel* lUseLumen = nullptr;
    QComboBox* cbUseLumen = nullptr;
    IlvexDualParam* vDropValue = nullptr;
    IlvexParam* vDecontame = nullptr;
    IlvexParam* vDesaturate = nullptr;
    IlvexParamDouble* vBlurRadius = nullptr;
    IlvexParam* vSmartBlur = nullptr;
    QFrame* frameViewMode = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* lViewMode = nullptr;
    QComboBox* cbViewMode = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QDialogButtonBox* btnBox = nullptr;
    QPushButton* btnDefault = nullptr;

    // Builds the widgets into dialog, then retranslateUi and the by-name
    // connections.
    void setupUi(QWidget* dialog);
    // Status tips and captions in the context "ChromaKeyUIClass".
    void retranslateUi(QWidget* dialog);
};
