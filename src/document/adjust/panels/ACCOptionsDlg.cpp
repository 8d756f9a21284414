/*
 * Shows the auto colour options in a dialog and runs it with a live preview. The widgets hold the
 * state being edited: on a change, OnParamChanged_Private rebuilds the options record from them
 * and emits parametersChanged. RunAutoColorOptions listens to that signal and passes the record to
 * the caller's preview. When the dialog closes, it either puts the caller's levels back or, if
 * asked, stores the options as defaults.
 */
#include "document/adjust/panels/ACCOptionsDlg.h"

#include "gui/IlvexSpinBox.h"
#include "kernel/Settings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace Ilvex::Document {

namespace {

// Both clipping boxes come from here, so they share one range of 0.00 to 9.99 percent in steps of
// 0.01.
IlvexSpinBoxDbl* clipBox(QWidget* parent, const char* name)
{
    auto* box = new IlvexSpinBoxDbl(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(2);
    box->setMinimum(0.0);
    box->setMaximum(9.99);
    box->setSingleStep(0.01);
    box->setSuffix(QStringLiteral("%"));
    return box;
}

} // namespace

// The order matters: create all widgets, set their texts, fill in the values, connect the change
// slots, and fix the size last.
ACCOptionsDlg::ACCOptionsDlg(const AutoColorOptions& options, QWidget* parent, bool showAlgorithms)
    : GUI::FileOptionsDialog(parent, DialogOptions), m_options(options), m_showAlgorithms(showAlgorithms)
{
    setObjectName(QStringLiteral("ACCOptionsDlg"));
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout_4"));
    top->setSpacing(2);

    m_algorithms = new QGroupBox(this);
    m_algorithms->setObjectName(QStringLiteral("gbAlgorithms"));
    auto* algorithms = new QVBoxLayout(m_algorithms);
    // Both radio buttons have the group box as parent, and Qt makes radio buttons with the same
    // parent exclusive, so checking one unchecks the other.
    m_monochromatic = new QRadioButton(m_algorithms);
    m_monochromatic->setObjectName(QStringLiteral("rbMonochromatic"));
    m_perChannel = new QRadioButton(m_algorithms);
    m_perChannel->setObjectName(QStringLiteral("rbPerChannel"));
    algorithms->addWidget(m_monochromatic);
    algorithms->addWidget(m_perChannel);
    top->addWidget(m_algorithms);

    m_clipping = new QGroupBox(this);
    m_clipping->setObjectName(QStringLiteral("groupBox_2"));
    auto* clipping = new QFormLayout(m_clipping);
    m_shadowsLabel = new QLabel(m_clipping);
    m_shadowsLabel->setObjectName(QStringLiteral("label_4"));
    m_shadows = clipBox(m_clipping, "dsbShadows");
    m_highlightsLabel = new QLabel(m_clipping);
    m_highlightsLabel->setObjectName(QStringLiteral("label_5"));
    m_highlights = clipBox(m_clipping, "dsbHighlights");
    clipping->addRow(m_shadowsLabel, m_shadows);
    clipping->addRow(m_highlightsLabel, m_highlights);
    top->addWidget(m_clipping);

    m_saveDefaults = new QCheckBox(this);
    m_saveDefaults->setObjectName(QStringLiteral("cbSaveAsDefaults"));
    top->addWidget(m_saveDefaults);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    top->addWidget(line);

    auto* row = new QHBoxLayout;
    m_restore = new QPushButton(this);
    m_restore->setObjectName(QStringLiteral("btnRestoreDefaults"));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("dlgButtons"));
    row->addWidget(m_restore);
    row->addWidget(m_buttons);
    top->addLayout(row);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    addTitleMargin(top, DialogOptions);

    // Needs every widget to exist already, and has to run before the size is fixed because the
    // texts determine how much room the labels and buttons take.
    retranslate();
    (m_options.Algorithm == 1 ? m_monochromatic : m_perChannel)->setChecked(true);
    m_shadows->setValue(double(m_options.ShadowsClip));
    m_highlights->setValue(double(m_options.HighlightsClip));
    m_saveDefaults->setChecked(false);
    // The radio buttons are created even when the group is hidden, so the slots can use their
    // pointers without a check.
    m_algorithms->setEnabled(showAlgorithms);
    m_algorithms->setVisible(showAlgorithms);
    {
        // Connected only now, so building the form announces nothing.
        connect(m_restore, &QPushButton::clicked, this, &ACCOptionsDlg::OnRestoreDefaults);
        connect(m_monochromatic, &QRadioButton::toggled, this, &ACCOptionsDlg::OnRbAlgParamChanged);
        connect(m_perChannel, &QRadioButton::toggled, this, &ACCOptionsDlg::OnRbAlgParamChanged);
        connect(m_shadows, &IlvexSpinBoxDbl::valueChanged, this, &ACCOptionsDlg::OnParamChanged_Private);
        connect(m_highlights, &IlvexSpinBoxDbl::valueChanged, this, &ACCOptionsDlg::OnParamChanged_Private);
        connect(m_saveDefaults, &QCheckBox::toggled, this, &ACCOptionsDlg::OnSaveAsDefaults);
    }
    // Taken after the algorithm group has been shown or hidden, so a hidden group takes no room in
    // the fixed size.
    setFixedSize(sizeHint());
}

ACCOptionsDlg::~ACCOptionsDlg() = default;

// Runs once from the constructor and again on each language change, so a text set anywhere else
// would keep its old language.
void ACCOptionsDlg::retranslate()
{
    setWindowTitle(QCoreApplication::translate("ACCOptionsDlg", "Auto Color Correction Options"));
    m_algorithms->setTitle(QCoreApplication::translate("ACCOptionsDlg", "Algorithms"));
    m_monochromatic->setText(QCoreApplication::translate("ACCOptionsDlg", "Enhance Monochromatic Contrast"));
    m_perChannel->setText(QCoreApplication::translate("ACCOptionsDlg", "Enhance Per Channel Contrast"));
    // A single & in a group box title marks a shortcut key; the doubled one shows as a plain "&".
    m_clipping->setTitle(QCoreApplication::translate("ACCOptionsDlg", "Target Colors && Clipping"));
    m_shadowsLabel->setText(QCoreApplication::translate("ACCOptionsDlg", "Shadows clip"));
    m_highlightsLabel->setText(QCoreApplication::translate("ACCOptionsDlg", "Highlights clip"));
    m_saveDefaults->setText(QCoreApplication::translate("ACCOptionsDlg", "Save as defaults"));
    m_restore->setText(QCoreApplication::translate("ACCOptionsDlg", "Restore Defaults"));
}

// Rebuilds the record from all widgets, whichever one changed, and emits only afterwards, so a
// listener that calls options() gets the new values.
void ACCOptionsDlg::OnParamChanged_Private()
{
    // 1 stands for monochromatic and 2 for per channel. With the algorithms hidden the result is
    // 2, even if the dialog was opened with 1.
    m_options.Algorithm = (!m_showAlgorithms || m_perChannel->isChecked()) ? 2 : 1;
    m_options.ShadowsClip = float(m_shadows->value());
    m_options.HighlightsClip = float(m_highlights->value());
    emit parametersChanged();
}

void ACCOptionsDlg::OnRbAlgParamChanged(bool checked)
{
    // Switching the algorithm toggles both buttons, one on and one off, and both signals arrive
    // here. Reacting only to the one switched on gives one announcement per switch, made when the
    // new button is already checked.
    if (checked)
        OnParamChanged_Private();
}

void ACCOptionsDlg::OnSaveAsDefaults()
{
    // Only notes the wish. The flag does not affect the preview, so nothing is announced, and
    // RunAutoColorOptions does the saving after the dialog is accepted.
    m_saveAsDefaults = m_saveDefaults->isChecked();
}

void ACCOptionsDlg::OnRestoreDefaults()
{
    m_options = AutoColorOptions();
    m_saveAsDefaults = false;
    // Each widget whose value changes runs its slot (one announcement per
    // changed widget); at the end the record holds the defaults. The spin
    // boxes do not report values set from code, so their slot is run here.
    m_monochromatic->setChecked(true);
    for (IlvexSpinBoxDbl* box : {m_shadows, m_highlights}) {
        const double before = box->value();
        box->setValue(double(AutoColorOptions().ShadowsClip));
        if (box->value() != before)
            OnParamChanged_Private();
    }
    // Unticking a ticked box runs OnSaveAsDefaults, which sets the flag to false once more; a box
    // that is already clear sends no signal.
    m_saveDefaults->setChecked(false);
}

// The zero timer fires once control is back in the event loop, after this handler has finished.
// Because it is bound to the dialog, it is dropped if the dialog is destroyed first. Showing the
// dialog again announces again.
void ACCOptionsDlg::showEvent(QShowEvent* event)
{
    GUI::FileOptionsDialog::showEvent(event);
    // One announcement as soon as the dialog shows, so that the caller
    // previews the options it opened with.
    QTimer::singleShot(0, this, &ACCOptionsDlg::OnParamChanged_Private);
}

void ACCOptionsDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    GUI::FileOptionsDialog::changeEvent(event);
}

// Returns true only if the dialog was accepted. An accepted run leaves working as the preview made
// it; panelOptions takes the edited values only when they are also saved as defaults.
bool RunAutoColorOptions(QWidget* parent, AutoColorOptions& panelOptions, SettingsGroupRW& group,
                         LevelsParamsMap& working, const std::function<void(const AutoColorOptions&)>& preview,
                         const std::function<int(ACCOptionsDlg&)>& exec)
{
    // Algorithm 0 marks options that have not been loaded yet, so the settings are read only then;
    // a record with 1 or 2 is used as it stands.
    if (panelOptions.Algorithm == 0)
        AutoColorOptions::Load(group, panelOptions);
    // The preview may change working while the dialog is open, so this copy has to be taken before
    // the dialog runs.
    const LevelsParamsMap kept = working;
    ACCOptionsDlg dialog(panelOptions, parent, true);
    // The lambda captures locals by reference, which holds because the connection ends with the
    // dialog, inside this function. Calling an empty std::function would throw, hence the test.
    QObject::connect(&dialog, &ACCOptionsDlg::parametersChanged, &dialog, [&] {
        if (preview)
            preview(dialog.options());
    });
    // A caller can supply exec to drive the dialog itself; its return value is judged like that of
    // QDialog::exec, so anything but Accepted counts as a cancel.
    const int result = exec ? exec(dialog) : dialog.exec();
    if (result != QDialog::Accepted) {
        working = kept;
        return false;
    }
    if (dialog.saveAsDefaults()) {
        // Assigned before Save, which writes panelOptions, so the caller's record and the stored
        // defaults agree.
        panelOptions = dialog.options();
        AutoColorOptions::Save(group, panelOptions);
    }
    return true;
}

} // namespace Ilvex::Document
