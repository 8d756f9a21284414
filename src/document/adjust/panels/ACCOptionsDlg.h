#pragma once

// The options dialog of the automatic colour correction: the algorithm and
// the two clip shares, announced at every change so that the panel that
// opened it can preview the correction while it is open.

#include "document/adjust/AutoColor.h"

#include "gui/FileOptionsDialog.h"

#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QEvent;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QShowEvent;
class IlvexSpinBoxDbl;

namespace Ilvex {
class SettingsGroupRW;
} // namespace Ilvex

namespace Ilvex::Document {

class ACCOptionsDlg : public GUI::FileOptionsDialog {
    Q_OBJECT

public:
    // Movable, window icon, close button.
    static constexpr int DialogOptions = 0x1D;

    // Edits a copy of options. The algorithm group is shown (and its
    // buttons count) only with showAlgorithms; otherwise every change gives
    // Algorithm 2.
    ACCOptionsDlg(const AutoColorOptions& options, QWidget* parent, bool showAlgorithms);
    ~ACCOptionsDlg() override;

    // The dialog's record and its save-as-defaults flag, read by the caller
    // after exec().
    const AutoColorOptions& options() const { return m_options; }
    bool saveAsDefaults() const { return m_saveAsDefaults; }

signals:
    void parametersChanged();

public slots:
    void OnRestoreDefaults();
    void OnParamChanged_Private();
    void OnRbAlgParamChanged(bool checked);
    void OnSaveAsDefaults();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    AutoColorOptions m_options;
    bool m_showAlgorithms;
    bool m_saveAsDefaults = false;

    QGroupBox* m_algorithms = nullptr;
    QRadioButton* m_monochromatic = nullptr;
    QRadioButton* m_perChannel = nullptr;
    QGroupBox* m_clipping = nullptr;
    QLabel* m_shadowsLabel = nullptr;
    QLabel* m_highlightsLabel = nullptr;
    IlvexSpinBoxDbl* m_shadows = nullptr;
    IlvexSpinBoxDbl* m_highlights = nullptr;
    QCheckBox* m_saveDefaults = nullptr;
    QPushButton* m_restore = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// The way both panels run the dialog. panelOptions is the panel's record
// (loaded from group first when its Algorithm is 0, "not loaded"); working
// is the panel's parameter map; preview runs the correction with the
// dialog's record on working and shows it, at every parametersChanged.
// Rejected: working is restored as it was (the caller refreshes its
// controls). Accepted with "Save as defaults": the dialog's record becomes
// the panel's and is saved to group; accepted without: the panel's record
// stays and working keeps the last preview. Returns whether the dialog was
// accepted. exec stands in for QDialog::exec (tests close the dialog from
// it); null runs exec() itself.
bool RunAutoColorOptions(QWidget* parent, AutoColorOptions& panelOptions, SettingsGroupRW& group,
                         LevelsParamsMap& working, const std::function<void(const AutoColorOptions&)>& preview,
                         const std::function<int(ACCOptionsDlg&)>& exec = {});

} // namespace Ilvex::Document
