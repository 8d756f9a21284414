/*
 * Lays out the preferences dialog in code, fills it from the stored settings and writes the values
 * back when it is accepted. The form creates and names the widgets first; the dialog then connects
 * its button slots by those names and only after that loads the values. The theme and scale found
 * in the boxes at that moment are kept as members, and the OK handler compares against them to
 * decide whether the application must be restyled. Until then the handlers for the rows change
 * widgets only, so settings and widgets may differ while the dialog is open.
 */
#include "filter/ui/OptionsUI.h"

#include "filter/ui/HotkeysUI.h"
#include "filter/ui/PluginUIPrivate.h"
#include "filter/ui/TextRoom.h"

#include "gui/IlvexParam.h"
#include "kernel/IlvexApplication.h"
#include "style/StyleCatalogue.h"
#include "style/scale/Scaling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>

namespace Ilvex {

using namespace PluginUIDetail;

namespace {

// The constructor and the OK handler share these keys, so a value is read back under the name it
// was stored with. The main window reads "Style" and "Topbar/LockPanel" with its own literals; a
// renamed key has to change there too, and values stored under the old name are no longer found.
const QString kInitZoom = QStringLiteral("InitZoom");
const QString kAutoPointSelection = QStringLiteral("AutoPointSelection");
const QString kShowHints = QStringLiteral("showHints");
const QString kLockPanel = QStringLiteral("Topbar/LockPanel");
const QString kStyle = QStringLiteral("Style");
const QString kScale = QStringLiteral("UIScale");

// The hints panel's places, in the order of the box.
struct HintsPlace {
    // English source text. QT_TRANSLATE_NOOP only marks it for the translation tools; the lookup
    // happens when the box is filled.
    const char* text;
    // The value kept in the settings. It does not depend on the language, so a stored choice
    // survives a language switch.
    const char* data;
};
const HintsPlace kHintsPlaces[] = {
    {QT_TRANSLATE_NOOP("OptionsUIClass", "Under Settings Panel"), "right"},
    {QT_TRANSLATE_NOOP("OptionsUIClass", "Under Image Window"), "left"},
    {QT_TRANSLATE_NOOP("OptionsUIClass", "Hide"), "hide"},
};

// Returns the widget with its own type, so that creating, naming and assigning fit in one
// expression. For the buttons the name is more than a label: the slots are connected through it.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Adds one line of label and box to the given layout, which takes over the new one. The label
// expands and so takes the spare width, which keeps the boxes at the right edge.
QHBoxLayout* row(QVBoxLayout* into, QLabel* label, QComboBox* combo)
{
    auto* layout = new QHBoxLayout();
    layout->setSpacing(2);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(label);
    layout->addWidget(combo);
    into->addLayout(layout);
    return layout;
}

// The width may grow but not fall below what the caption needs, so a longer translation widens the
// button; the height is fixed.
QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = named(new QPushButton(parent), name);
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return b;
}

} // namespace

// Builds the widget tree once per dialog. The dialog owns the widgets through Qt's parent links,
// and the form's pointers are plain references that must not be deleted or used after it.
void OptionsForm::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("OptionsUIClass"));
    dialog->resize(420, 300);
    dialog->setMinimumSize(420, 300);

    // The outer layout has no margins, which lets the separator line run from edge to edge. The
    // inner layouts bring their own margins of 9 instead.
    verticalLayout_2 = named(new QVBoxLayout(dialog), "verticalLayout_2");
    verticalLayout_2->setSpacing(1);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    verticalLayout = named(new QVBoxLayout(), "verticalLayout");
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(9, 9, 9, 4);

    langLabel = named(new QLabel(dialog), "langLabel");
    langCombo = named(new QComboBox(dialog), "langCombo");
    row(verticalLayout, langLabel, langCombo);
    scaleLabel = named(new QLabel(dialog), "scaleLabel");
    scaleCombo = named(new QComboBox(dialog), "scaleCombo");
    row(verticalLayout, scaleLabel, scaleCombo);
    themeLabel = named(new QLabel(dialog), "themeLabel");
    styleCombo = named(new QComboBox(dialog), "styleCombo");
    row(verticalLayout, themeLabel, styleCombo);

    // Both radio buttons have this widget as parent, and Qt makes radio buttons with one parent
    // exclusive: checking one unchecks the other.
    widget_2 = named(new QWidget(dialog), "widget_2");
    horizontalLayout = named(new QHBoxLayout(widget_2), "horizontalLayout");
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    labelZoom = named(new QLabel(widget_2), "labelZoom");
    labelZoom->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    horizontalLayout->addWidget(labelZoom);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnZoomFit = named(new QRadioButton(widget_2), "btnZoomFit");
    btnZoomFit->setChecked(true);
    btnZoom100 = named(new QRadioButton(widget_2), "btnZoom100");
    horizontalLayout->addWidget(btnZoomFit);
    horizontalLayout->addWidget(btnZoom100);
    verticalLayout->addWidget(widget_2);

    widgetRecent = named(new QWidget(dialog), "widgetRecent");
    horizontalLayout_2 = named(new QHBoxLayout(widgetRecent), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(4);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    recentParam = named(new IlvexParam(widgetRecent), "recentParam");
    recentParam->setFocusPolicy(Qt::TabFocus);
    horizontalLayout_2->addWidget(recentParam);
    verticalLayout->addWidget(widgetRecent);

    scaleLabel_2 = named(new QLabel(dialog), "scaleLabel_2");
    hintsCombo = named(new QComboBox(dialog), "hintsCombo");
    row(verticalLayout, scaleLabel_2, hintsCombo);

    cbUseAutoPointSelection = named(new QCheckBox(dialog), "cbUseAutoPointSelection");
    verticalLayout->addWidget(cbUseAutoPointSelection);

    gridLayout = named(new QGridLayout(), "gridLayout");
    gridLayout->setHorizontalSpacing(2);
    gridLayout->setVerticalSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    chkLockTopPanel = named(new QCheckBox(dialog), "chkLockTopPanel");
    chkLockTopPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    gridLayout->addWidget(chkLockTopPanel, 0, 0);
    btnHotkey = button(dialog, "btnHotkey");
    // Row 0, column 1, two rows high and one column wide, beside the check box in column 0.
    gridLayout->addWidget(btnHotkey, 0, 1, 2, 1);
    verticalLayout->addLayout(gridLayout);

    verticalLayout_2->addLayout(verticalLayout);
    // Takes the spare height, so the rows stay at the top and the buttons at the bottom when the
    // dialog grows.
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    line = named(new QFrame(dialog), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    verticalLayout_2->addWidget(line);

    hboxLayout = named(new QHBoxLayout(), "hboxLayout");
    hboxLayout->setSpacing(4);
    hboxLayout->setContentsMargins(9, 6, 9, 9);
    btnOk = button(dialog, "btnOk");
    btnOk->setDefault(true);
    btnCancel = button(dialog, "btnCancel");
    btnReset = button(dialog, "btnReset");
    hboxLayout->addWidget(btnOk);
    hboxLayout->addWidget(btnCancel);
    hboxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    hboxLayout->addWidget(btnReset);
    verticalLayout_2->addLayout(hboxLayout);

    // Comes last, because it uses the widget pointers set above.
    retranslateUi(dialog);
}

// Sets the fixed captions only. Items already in the boxes keep the language they were added in.
void OptionsForm::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Options"));
    langLabel->setText(tr("Language"));
    scaleLabel->setText(tr("Interface Scale"));
    themeLabel->setText(tr("Interface Theme"));
    labelZoom->setText(tr("Initial Scale"));
    btnZoomFit->setText(tr("Fit to view"));
    btnZoom100->setText(tr("100%"));
    recentParam->setText(tr("Recent Files"));
    scaleLabel_2->setText(tr("Hints Panel"));
    cbUseAutoPointSelection->setText(tr("Auto Point Selection AI"));
    chkLockTopPanel->setText(tr("Lock the Control Panel"));
    btnHotkey->setText(tr("Hot Keys"));
    btnOk->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
    btnReset->setText(tr("Default"));
}

OptionsUI::OptionsUI(QWidget* parent) : GUI::FileOptionsDialog(parent, kOptions)
{
    ui.setupUi(this);
    GUI::FileOptionsDialog::addTitleMargin(ui.verticalLayout_2, kOptions);
    // Qt pairs a slot on_NAME_clicked with the child whose object name is NAME, so this has to
    // follow setupUi(). A renamed button or slot still compiles and merely gives a warning at run
    // time, with the button left dead.
    QMetaObject::connectSlotsByName(this);

    // Hidden, not left out: the code below and the OK handler use these widgets without a null
    // check.
    for (QWidget* w : std::initializer_list<QWidget*>{ui.styleCombo, ui.themeLabel, ui.scaleCombo, ui.scaleLabel,
                                                      ui.cbUseAutoPointSelection})
        w->hide();

    if (IlvexApplication* app = IlvexApplication::instance())
        app->fillLanguageCombo(ui.langCombo);
    Style::fillStyleCombo(ui.styleCombo);
    Style::fillScaleCombo(ui.scaleCombo);
    // Taken from the filled boxes and not from the settings, so that the OK handler compares
    // values of the same origin. A box without a current item gives an empty name or 0.0.
    initialStyle = ui.styleCombo->currentData().toString();
    initialScale = ui.scaleCombo->currentData().toDouble();

    const SettingsGroupRW settings = settingsRoot();
    const bool zoom100 = settings.value(kInitZoom, false).toBool();
    // The order counts, since Qt refuses to uncheck the checked button of an exclusive pair. With
    // true stored, checking this one already clears "Fit to view", and the next line changes
    // nothing.
    ui.btnZoom100->setChecked(zoom100);
    ui.btnZoomFit->setChecked(!zoom100);
    ui.cbUseAutoPointSelection->setChecked(settings.value(kAutoPointSelection, true).toBool());

    const QString hints = settings.value(kShowHints, QStringLiteral("right")).toString();
    ui.hintsCombo->setIconSize(QSize(0, 0));
    for (const HintsPlace& p : kHintsPlaces)
        ui.hintsCombo->addItem(tr2("OptionsUIClass", p.text), QString::fromLatin1(p.data));
    // A stored value that matches no place gives index -1, which leaves the box without a
    // selection.
    ui.hintsCombo->setCurrentIndex(ui.hintsCombo->findData(hints));
    // Each box as wide as its longest item needs, in the language shown.
    for (QComboBox* combo : {ui.langCombo, ui.scaleCombo, ui.styleCombo, ui.hintsCombo})
        TextRoom::fitComboToItems(combo);

    ui.widgetRecent->hide();
    ui.chkLockTopPanel->setChecked(settings.value(kLockPanel, true).toBool());
}

OptionsUI::~OptionsUI() = default;

void OptionsUI::on_btnOk_clicked()
{
    if (IlvexApplication* app = IlvexApplication::instance())
        app->switchLanguage(ui.langCombo->currentData().toString());

    SettingsGroupRW settings = settingsRoot();
    // Read once, so that the values stored and the values compared are the same. If the dialog
    // began with scale 1.0 and 1.25 is chosen, the comparison fails and the restyle runs; with
    // theme and scale unchanged it is skipped.
    const QString style = ui.styleCombo->currentData().toString();
    const double scale = ui.scaleCombo->currentData().toDouble();
    settings.setValue(kStyle, style);
    settings.setValue(kScale, scale);
    // A scale that is not a number differs from every start value.
    if (style != initialStyle || !(scale == initialScale))
        Style::applyStyleAndScale(Style::createStyle(style), scale);

    settings.setValue(kAutoPointSelection, ui.cbUseAutoPointSelection->isChecked());
    settings.setValue(kInitZoom, ui.btnZoom100->isChecked());
    settings.setValue(kShowHints, ui.hintsCombo->currentData().toString());
    settings.setValue(kLockPanel, ui.chkLockTopPanel->isChecked());
    // Last, so that a caller waiting in exec() continues only after the values have been handed to
    // the settings.
    accept();
}

// Needs no rollback, as the rows change nothing outside their widgets before OK.
void OptionsUI::on_btnCancel_clicked()
{
    reject();
}

// The values set here repeat the fallbacks the constructor uses for missing settings: fit to view,
// point selection on, hints "right", panel locked. A changed default has to change in both places.
void OptionsUI::on_btnReset_clicked()
{
    // If the default theme is not in the box, the current choice stays instead of being cleared by
    // index -1.
    const int style = ui.styleCombo->findData(Style::defaultStyleName());
    if (style >= 0)
        ui.styleCombo->setCurrentIndex(style);
    ui.scaleCombo->setCurrentIndex(0);
    ui.cbUseAutoPointSelection->setChecked(true);
    ui.btnZoomFit->setChecked(true);
    ui.hintsCombo->setCurrentIndex(ui.hintsCombo->findData(QStringLiteral("right")));
    ui.chkLockTopPanel->setChecked(true);
}

// exec() blocks until the editor closes, and the unique_ptr then deletes it at once instead of
// leaving it as a child of this dialog until the end.
void OptionsUI::on_btnHotkey_clicked()
{
    const auto editor = std::make_unique<HotkeysUI>(this);
    editor->exec();
}

} // namespace Ilvex
