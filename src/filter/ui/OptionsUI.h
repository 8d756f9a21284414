#pragma once

// The preferences dialog: the interface language, the initial zoom of an
// image ("Fit to view" or "100%"), where the hints panel goes, whether the
// control panel is locked, and the hot-key editor. Its form also holds the
// interface scale, theme, recent-file count and automatic point selection;
// those rows are hidden, but the scale, theme and point selection are still
// loaded and stored. "OK" switches the language at once, stores every value
// and applies a theme or scale that differs from the one the dialog started
// with; "Default" resets the widgets (not the language) until "OK";
// "Cancel" stores nothing. The hot keys are saved by their own editor,
// whatever this dialog's answer. GUI thread only; modal.

#include "gui/FileOptionsDialog.h"

#include <QCoreApplication>
#include <QString>

class IlvexParam;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace Ilvex {

// The widgets of the form "OptionsUIClass".
struct OptionsForm {
    Q_DECLARE_TR_FUNCTIONS(OptionsUIClass)

public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* langLabel = nullptr;
    QComboBox* langCombo = nullptr;
    QLabel* scaleLabel = nullptr;
    QComboBox* scaleCombo = nullptr;
    QLabel* themeLabel = nullptr;
    QComboBox* styleCombo = nullptr;
    QWidget* widget_2 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* labelZoom = nullptr;
    QRadioButton* btnZoomFit = nullptr;
    QRadioButton* btnZoom100 = nullptr;
    QWidget* widgetRecent = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    IlvexParam* recentParam = nullptr;
    QLabel* scaleLabel_2 = nullptr;
    QComboBox* hintsCombo = nullptr;
    QCheckBox* cbUseAutoPointSelection = nullptr;
    QGridLayout* gridLayout = nullptr;
    QCheckBox* chkLockTopPanel = nullptr;
    QPushButton* btnHotkey = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReset = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

class OptionsUI : public GUI::FileOptionsDialog
{
    Q_OBJECT

public:
    // Moved by dragging, product icon, painted title and close button.
    static constexpr int kOptions = 0x1D;

    explicit OptionsUI(QWidget* parent);
    ~OptionsUI() override;

    const OptionsForm& form() const { return ui; }

public slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();
    void on_btnHotkey_clicked();

private:
    OptionsForm ui;
    QString initialStyle;
    double initialScale = 0.0;
};

} // namespace Ilvex
