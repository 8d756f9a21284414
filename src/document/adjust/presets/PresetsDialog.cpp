/*
 * Builds the check-list dialog that preset import and export share, and runs one pass from names
 * to action. On show, showEvent gets the names from the subclass's ListNames, fills the list
 * ticked and lets UpdateSelectAll set the "Select all" box and Ok. On Ok, the ticked names go to
 * the subclass's Apply and the dialog closes. The import subclass keeps its file path between
 * these two steps, so ListNames has to run before Apply. Prompts are made through the replaceable
 * table returned by dialogs().
 */
#include "document/adjust/presets/PresetsDialog.h"

#include "document/adjust/presets/Presets.h"
#include "gui/IlvexMessageBox.h"
#include "gui/SignalBlocker.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "kernel/SaveTarget.h"
#include "kernel/SettingsXML.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace Ilvex::Document {

namespace {

// Holds the full path of the last file, not its folder. Import and export share it, so a folder
// used for one is offered for the other.
const QString kLastPresetsPath = QStringLiteral("Filters/LastPresetsPath");

// Texts are looked up under two contexts, this one and that of TrForm. A text asked for under the
// wrong context comes back untranslated.
QString TrDialog(const char* text)
{
    return QCoreApplication::translate("PresetsDialogUIClass", text);
}

QString TrForm(const char* text)
{
    return QCoreApplication::translate("PresetsDialog", text);
}

// The box is built by hand because the text format must be set before it opens. Qt's default
// format guesses, so a preset name holding tags could be rendered as rich text.
QMessageBox::StandardButton PlainBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    GUI::makeSafeAnswerDefault(box);
    return QMessageBox::StandardButton(box.exec());
}

void StoreLastPath(const QString& path)
{
    if (IlvexApplication* app = IlvexApplication::instance())
        app->settingsGroup().setValue(kLastPresetsPath, path);
}

QFrame* MakeLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// The constructor replaces the window title and the Ok text afterwards, so running this again
// would bring the general texts back.
void RetranslateForm(PresetsDialog::Form& f, QDialog* dialog)
{
    dialog->setWindowTitle(TrForm("Presets"));
    f.ckGlobal->setText(TrForm("Select all"));
    f.chkDeleteAll->setText(TrForm("Delete all before import"));
    f.grpAction->setTitle(TrForm("If preset name already used, then"));
    f.btnRename->setText(TrForm("Rename And Add"));
    f.btnReplace->setText(TrForm("Replace"));
    f.btnOk->setText(TrForm("Ok"));
    f.btnCancel->setText(TrForm("Cancel"));
}

// Widgets get the dialog or its group box as parent, so Qt deletes them with it and Form holds
// plain pointers. The object names of lsPresets, ckGlobal and btnOk are also part of the slot
// names on_<name>_<signal>; change both together.
void SetupForm(PresetsDialog::Form& f, QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("PresetsDialog"));
    dialog->resize(350, 300);
    dialog->setMinimumSize(320, 240);

    f.verticalLayout_2 = new QVBoxLayout(dialog);
    f.verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    f.verticalLayout_2->setSpacing(1);
    f.verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    f.verticalLayout = new QVBoxLayout();
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    f.verticalLayout->setSpacing(2);
    f.verticalLayout->setContentsMargins(9, 9, 9, 4);
    f.lsPresets = new QListWidget(dialog);
    f.lsPresets->setObjectName(QStringLiteral("lsPresets"));
    f.verticalLayout->addWidget(f.lsPresets);
    f.ckGlobal = new QCheckBox(dialog);
    f.ckGlobal->setObjectName(QStringLiteral("ckGlobal"));
    f.verticalLayout->addWidget(f.ckGlobal);
    f.line_2 = MakeLine(dialog, "line_2");
    f.verticalLayout->addWidget(f.line_2);
    f.chkDeleteAll = new QCheckBox(dialog);
    f.chkDeleteAll->setObjectName(QStringLiteral("chkDeleteAll"));
    f.verticalLayout->addWidget(f.chkDeleteAll);
    f.grpAction = new QGroupBox(dialog);
    f.grpAction->setObjectName(QStringLiteral("grpAction"));
    f.horizontalLayout_2 = new QHBoxLayout(f.grpAction);
    f.horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    f.horizontalLayout_2->setSpacing(2);
    f.horizontalLayout_2->setContentsMargins(6, 2, 2, 2);
    f.btnRename = new QRadioButton(f.grpAction);
    f.btnRename->setObjectName(QStringLiteral("btnRename"));
    // Renaming is the preselected choice, so Apply gets replace = false unless the user picks the
    // other button. Sharing one parent makes the two radio buttons exclusive.
    f.btnRename->setChecked(true);
    f.horizontalLayout_2->addWidget(f.btnRename);
    f.btnReplace = new QRadioButton(f.grpAction);
    f.btnReplace->setObjectName(QStringLiteral("btnReplace"));
    f.btnReplace->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    f.horizontalLayout_2->addWidget(f.btnReplace);
    f.verticalLayout->addWidget(f.grpAction);
    f.verticalLayout_2->addLayout(f.verticalLayout);

    f.line = MakeLine(dialog, "line");
    f.verticalLayout_2->addWidget(f.line);

    f.hboxLayout = new QHBoxLayout();
    f.hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    f.hboxLayout->setSpacing(4);
    f.hboxLayout->setContentsMargins(9, 6, 9, 9);
    f.hboxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.btnOk = new QPushButton(dialog);
    f.btnOk->setObjectName(QStringLiteral("btnOk"));
    f.btnOk->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    f.hboxLayout->addWidget(f.btnOk);
    f.btnCancel = new QPushButton(dialog);
    f.btnCancel->setObjectName(QStringLiteral("btnCancel"));
    f.btnCancel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Cancel is the default button, so Enter does not start an import or export by itself.
    f.btnCancel->setDefault(true);
    f.hboxLayout->addWidget(f.btnCancel);
    f.verticalLayout_2->addLayout(f.hboxLayout);

    RetranslateForm(f, dialog);
    QObject::connect(f.btnCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The group is greyed out while the box is ticked, but its radio buttons keep their state and
    // on_btnOk_clicked still passes that choice on.
    QObject::connect(f.chkDeleteAll, &QCheckBox::toggled, f.grpAction, &QWidget::setDisabled);
}

} // namespace

// ---------------------------------------------------------------------------

PresetsDialogs PresetsDialog::defaultDialogs()
{
    PresetsDialogs d;
    d.getOpenFileName = [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    };
    d.getSaveFileName = &GetSaveFileNameUnconfirmed;
    d.critical = [](QWidget* parent, const QString& title, const QString& text) {
        PlainBox(parent, QMessageBox::Critical, title, text, QMessageBox::Ok);
    };
    d.question = [](QWidget* parent, const QString& title, const QString& text) {
        return PlainBox(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    };
    return d;
}

// The table is created on first use and handed out by reference, so an assignment affects later
// prompts of the whole process. Assign defaultDialogs() to go back.
PresetsDialogs& PresetsDialog::dialogs()
{
    static PresetsDialogs current = defaultDialogs();
    return current;
}

// The list is not filled here: ListNames is pure virtual and the subclass does not exist yet at
// this point. For export the import options are merely hidden and keep their initial values,
// replace and deleteAll both false.
PresetsDialog::PresetsDialog(Presets* presets, bool import, QWidget* parent)
    : GUI::FileOptionsDialog(parent, 0x1D),
      presets_(presets)
{
    SetupForm(form_, this);
    addTitleMargin(form_.verticalLayout_2, 0x20);
    form_.chkDeleteAll->setVisible(import);
    form_.grpAction->setVisible(import);
    form_.line_2->setVisible(import);
    setWindowTitle(TrDialog("User presets"));
    form_.btnOk->setText(import ? TrDialog("Import") : TrDialog("Export"));
    form_.btnOk->setEnabled(false);
    // Connects the on_... slots by object name, so it must follow SetupForm. A name that does not
    // match gives no compile error, just a slot that is not called.
    QMetaObject::connectSlotsByName(this);
}

PresetsDialog::~PresetsDialog() = default;

// Just the word is translated. The pattern has to agree with the ".presets" extension that export
// appends.
QString PresetsDialog::FileFilter()
{
    return QCoreApplication::translate("Presets", "presets") + QStringLiteral(" (*.presets)");
}

// For import, ListNames opens the file dialog from here, before the base class has handled the
// show event.
void PresetsDialog::showEvent(QShowEvent* event)
{
    form_.lsPresets->clear();
    const std::vector<QString> names = ListNames();
    {
        // Each item is in the list as soon as it is constructed, so setting its flags and check
        // state would emit itemChanged and run UpdateSelectAll on a half-filled list. One call
        // after the loop replaces those.
        SignalBlocker block(form_.lsPresets);
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(name, form_.lsPresets);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Checked);
            // Names come from files: shown as text, never as markup.
            item->setToolTip(QStringLiteral("<qt>") + name.toHtmlEscaped() + QStringLiteral("</qt>"));
        }
    }
    UpdateSelectAll();
    GUI::FileOptionsDialog::showEvent(event);
    // No names means a cancelled or unsuitable file, or nothing to export. The reject waits for
    // the event loop, because exec() has not started its own loop while the dialog is being shown
    // and there would be nothing to quit.
    if (form_.lsPresets->count() == 0)
        QTimer::singleShot(0, this, &QDialog::reject);
}

// With 3 of 5 names ticked the box becomes partial and Ok is enabled; with 0 of 0 it is unticked
// and Ok is off. Three states are allowed just for the partial case, so otherwise a click toggles
// between two. setCheckState does not emit clicked, hence no loop with on_ckGlobal_clicked.
void PresetsDialog::UpdateSelectAll()
{
    const int count = form_.lsPresets->count();
    int ticked = 0;
    for (int i = 0; i < count; ++i)
        if (form_.lsPresets->item(i)->checkState() == Qt::Checked)
            ++ticked;
    QCheckBox* all = form_.ckGlobal;
    if (count == 0 || ticked == 0 || ticked == count) {
        all->setTristate(false);
        all->setCheckState(count > 0 && ticked == count ? Qt::Checked : Qt::Unchecked);
    } else {
        all->setTristate(true);
        all->setCheckState(Qt::PartiallyChecked);
    }
    form_.btnOk->setEnabled(ticked > 0);
}

// The box has already moved to its next state when clicked arrives. From partial that is Checked,
// so 3 of 5 ticked names become 5 of 5. Partial itself must not be copied into the items.
void PresetsDialog::on_ckGlobal_clicked()
{
    QCheckBox* all = form_.ckGlobal;
    Qt::CheckState state = all->checkState();
    if (state == Qt::PartiallyChecked)
        state = Qt::Checked;
    all->setTristate(false);
    all->setCheckState(state);
    form_.btnOk->setEnabled(state != Qt::Unchecked && form_.lsPresets->count() > 0);
    // Otherwise the first changed item would call UpdateSelectAll and turn the box partial again.
    // Since that slot is silent here, Ok is set by hand above.
    SignalBlocker block(form_.lsPresets);
    for (int i = 0; i < form_.lsPresets->count(); ++i)
        form_.lsPresets->item(i)->setCheckState(state);
}

void PresetsDialog::on_lsPresets_itemChanged(QListWidgetItem*)
{
    UpdateSelectAll();
}

void PresetsDialog::on_btnOk_clicked()
{
    std::vector<QString> names;
    for (int i = 0; i < form_.lsPresets->count(); ++i) {
        const QListWidgetItem* item = form_.lsPresets->item(i);
        if (item->checkState() == Qt::Checked)
            names.push_back(item->text());
    }
    // Apply runs while the dialog is still open, so its prompts can use it as parent. It returns
    // nothing, so an accepted dialog means that Ok was pressed, not that a file was read or
    // written.
    Apply(names, form_.btnReplace->isChecked(), form_.chkDeleteAll->isChecked());
    accept();
}

// A stored "/data/sets/a.presets" gives "/data/sets". A missing setting reads as an empty string
// and leads to the fallback.
QString PresetsDialog::LastPresetsDir()
{
    QString last;
    if (IlvexApplication* app = IlvexApplication::instance())
        last = app->settingsGroup().value(kLastPresetsPath).toString();
    if (!last.isEmpty())
        return QFileInfo(last).absolutePath();
    return Locations::writable(Locations::UserPresets);
}

QString PresetsDialog::AskOpenFile(QWidget* parent, const QString& filter)
{
    QString path = dialogs().getOpenFileName(parent, TrDialog("Import presets"), LastPresetsDir(), filter);
    if (!path.isEmpty()) {
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        StoreLastPath(path);
    }
    return path;
}

QString PresetsDialog::AskSaveFile(QWidget* parent, const QString& defaultName, const QString& filter,
                                   const QString& extension, QString* refusal)
{
    QString start = LastPresetsDir();
    // A root folder such as "/" already ends with a slash; other folders come without one.
    if (!start.endsWith(QLatin1Char('\\')) && !start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');
    start += defaultName;
    const QString title = TrDialog("Export presets");
    // The callbacks capture locals and parameters by reference, so this object must not outlive
    // the call.
    SaveTargetAsk ask;
    ask.askName = [&](const QString& from) { return dialogs().getSaveFileName(parent, title, from, filter); };
    ask.complete = [&extension](const QString& typed) {
        return CompleteSaveName(QString(typed).replace(QLatin1Char('\\'), QLatin1Char('/')), extension,
                                Qt::CaseInsensitive);
    };
    ask.replace = [&](const QString& text) { return dialogs().question(parent, title, text) == QMessageBox::Yes; };
    const SaveTarget target = AskSaveTarget(parent, title, start, ask);
    // A path can come together with a refusal, so a caller that wants to write has to look at
    // both.
    if (!target.path.isEmpty())
        StoreLastPath(target.path);
    if (refusal)
        *refusal = target.refusal;
    return target.path;
}

// ---------------------------------------------------------------------------

ImportPresetsDialog::ImportPresetsDialog(Presets* presets, bool import, QWidget* parent)
    : PresetsDialog(presets, import, parent)
{
}

std::vector<QString> ImportPresetsDialog::ListNames()
{
    std::vector<QString> names;
    filePath_ = AskOpenFile(this, FileFilter());
    // Cancelling is no error: the empty list makes showEvent close the dialog without a message.
    if (filePath_.isEmpty())
        return names;
    const std::unique_ptr<SettingsXML> store = Presets::OpenFile(filePath_);
    // A file that does not open and one that ReadNames rejects are reported alike. Names gathered
    // before the rejection are dropped so that they are not offered.
    if (!store || !presets()->ReadNames(*store, names)) {
        names.clear();
        dialogs().critical(this, QCoreApplication::applicationName(),
                           QCoreApplication::translate("DocumentFilters",
                                                       "The presets file is designed for another effect"));
    }
    return names;
}

void ImportPresetsDialog::Apply(const std::vector<QString>& names, bool replace, bool deleteAll)
{
    // The file is opened anew, as ListNames kept its path but not its content. If it no longer
    // opens, the collection stays as it is.
    const std::unique_ptr<SettingsXML> store = Presets::OpenFile(filePath_);
    if (store)
        presets()->Import(*store, names, replace, deleteAll);
}

ExportPresetsDialog::ExportPresetsDialog(Presets* presets, bool import, QWidget* parent)
    : PresetsDialog(presets, import, parent)
{
}

// Names with a leading "." are built-in presets and are left out. A collection with nothing else
// gives an empty list, and the dialog closes itself.
std::vector<QString> ExportPresetsDialog::ListNames()
{
    std::vector<QString> names;
    for (const auto& entry : presets()->GetPresets())
        if (!entry.first.startsWith(QLatin1Char('.')))
            names.push_back(entry.first);
    return names;
}

void ExportPresetsDialog::Apply(const std::vector<QString>& names, bool, bool)
{
    const QString defaultName = QStringLiteral("%1_exported").arg(presets()->GetName());
    QString why;
    const QString path = AskSaveFile(this, defaultName, FileFilter(), QStringLiteral(".presets"), &why);
    if (path.isEmpty())
        return;
    // A refusal known beforehand means nothing is written. Otherwise sync() has to come before
    // syncError(), which then supplies the reason; an empty one means success and no box.
    if (why.isEmpty()) {
        SettingsXML store(path, false);
        presets()->Export(store, names);
        store.sync();
        why = store.syncError();
    }
    // One box: the file and the reason.
    if (!why.isEmpty())
        dialogs().critical(this, QCoreApplication::applicationName(),
                           SaveFailureText(QCoreApplication::translate("Adj_LUTedit_UIClass",
                                                                       "Error during saving of file"),
                                           path, why));
}

} // namespace Ilvex::Document
