/*
 * Declares the plain struct through which the dialog reaches its widgets. setupUi fills the
 * pointers and retranslateUi reads them, so setupUi has to come before the first use of any
 * widget. The widget types are only forward-declared: code that calls into a widget must include
 * that widget's header itself.
 */
#pragma once

// The LUT editor's form: every widget of the dialog with its object name,
// built by setupUi. The dialog derives from it, so the widget pointers are
// members of the dialog; the button slots are connected by object name.

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;
// PolarView and colorButton belong to the global namespace. Declared inside Ilvex they would be
// different types, and the members below would not match the objects created in setupUi.
class PolarView;
class colorButton;

namespace Ilvex::DataView {
class ImageWindow;
} // namespace Ilvex::DataView

namespace Ilvex::GUI {
class CurvesWidget;
class GeneralSlider;
class GradientWidget;
class RangeGradientSlider;
} // namespace Ilvex::GUI

// The members are null until setupUi runs and do not own their widgets; Qt deletes those along
// with their parents. After the dialog is destroyed, or a widget is deleted separately, the
// pointers dangle. A copy of the struct would refer to the same widgets.
struct Ui_Adj_LUTedit_UIClass {
    QWidget* splitWidgetLeft = nullptr;
    QWidget* splitWidgetRight = nullptr;
    QFrame* line_sample_T = nullptr;
    QFrame* line_sample_L = nullptr;
    QFrame* line_sample_R = nullptr;
    QFrame* line_bottom = nullptr;
    Ilvex::DataView::ImageWindow* viewSample = nullptr;
    QWidget* widget_t3 = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tabCurves = nullptr;
    QWidget* tabCube = nullptr;
    QWidget* tabTextes = nullptr;
    Ilvex::GUI::GradientWidget* frame = nullptr;
    Ilvex::GUI::CurvesWidget* curveBox = nullptr;
    Ilvex::GUI::RangeGradientSlider* slRange = nullptr;
    PolarView* framePolarView = nullptr;
    QWidget* wCurrentHandle = nullptr;
    QLabel* labelZOffNum = nullptr;
    QSpinBox* sboxZOff = nullptr;
    Ilvex::GUI::GeneralSlider* sldrZOff = nullptr;
    QLabel* label_11 = nullptr;
    QPlainTextEdit* textComment = nullptr;
    QLabel* label_9 = nullptr;
    QLineEdit* lineCopyrt = nullptr;
    QLabel* label_10 = nullptr;
    QLineEdit* lineCreated = nullptr;
    QLabel* label_7 = nullptr;
    QComboBox* cboxFormat = nullptr;
    QCheckBox* radio1D = nullptr;
    QCheckBox* radio3D = nullptr;
    QLabel* labelFName = nullptr;
    QLineEdit* lineFName = nullptr;
    QLabel* label_8 = nullptr;
    QLineEdit* lineTitle = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* pageCurves = nullptr;
    QWidget* pageCube = nullptr;
    QWidget* page = nullptr;
    QCheckBox* chkAllChs = nullptr;
    QLabel* label_5 = nullptr;
    QComboBox* cbChannel = nullptr;
    QPushButton* btnReset1D = nullptr;
    QPushButton* btnRestore1D = nullptr;
    // The numbers in the label names follow no screen order; retranslateUi tells which caption
    // each one carries, here "Color Model".
    QLabel* label = nullptr;
    QComboBox* cboxCSpace = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* cboxGridSize = nullptr;
    QPushButton* btnDeselect = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QGroupBox* methodBox = nullptr;
    QRadioButton* radioTrilinear = nullptr;
    QRadioButton* radioTetrahedral = nullptr;
    QLabel* label_3D_hald = nullptr;
    QComboBox* cboxHaldLevel = nullptr;
    // Holds a value, not a caption: it starts as "0x0" and label_3 names it.
    QLabel* labelHaldSize = nullptr;
    QLabel* label_3 = nullptr;
    QPushButton* btnSaveHald = nullptr;
    QPushButton* btnReset3D = nullptr;
    QPushButton* btnRestore3D = nullptr;
    QGroupBox* grpQuality = nullptr;
    QLabel* label_1D = nullptr;
    QSpinBox* sboxCurveSize = nullptr;
    QSlider* sldrCurveSize = nullptr;
    QLabel* label_1D_size = nullptr;
    QLabel* label_3D = nullptr;
    QSpinBox* sboxCubeSize = nullptr;
    QComboBox* cboxCubeList = nullptr;
    QSlider* sldrCubeSize = nullptr;
    QLabel* label_3D_size = nullptr;
    QFrame* frame_2 = nullptr;
    QWidget* sampleToolPanel_2 = nullptr;
    QWidget* widgetBottom_2 = nullptr;
    QComboBox* cbSampleZoom = nullptr;
    // Each of the two colour buttons shares a row with the label declared after it.
    colorButton* currentOrigin = nullptr;
    QLabel* labelOrigin = nullptr;
    QCheckBox* checkBefore = nullptr;
    colorButton* currentRColor = nullptr;
    QLabel* labelRColor = nullptr;
    // Exactly one of this pair is checked after setupUi, so testing one of them tells the state of
    // both.
    QToolButton* btnSampleEyedrop = nullptr;
    QToolButton* btnSampleHandTool = nullptr;
    QPushButton* btnSaveAs = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSave = nullptr;

    // Builds every widget with its settings and texts into the dialog.
    void setupUi(QDialog* dialog);
    // The texts, translated in "Adj_LUTedit_UIClass".
    void retranslateUi(QDialog* dialog);
};
