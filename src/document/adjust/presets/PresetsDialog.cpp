#include "document/adjust/presets/PresetsDialog.h"

#include "document/adjust/presets/Presets.h"
#include "gui/SignalBlocker.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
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

const QString kLastPresetsPath = QStringLiteral("Filters/LastPresetsPath");

QString TrDialog(const char* text)
{
    return QCoreApplication::translate("PresetsDialogUIClass", text);
}

QString TrForm(const char* text)
{
    return QCoreApplication::translate("PresetsDialog", text);
}

QMessageBox::StandardButton PlainBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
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

} // namespace

struct PresetsDialog::Form {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QListWidget* lsPresets = nullptr;
    QCheckBox* ckGlobal = nullptr;
    QFrame* line_2 = nullptr;
    QCheckBox* chkDeleteAll = nullptr;
    QGroupBox* grpAction = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QRadioButton* btnRename = nullptr;
    QRadioButton* btnReplace = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("PresetsDialog"));
        dialog->resize(350, 300);
        dialog->setMinimumSize(320, 240);

        verticalLayout_2 = new QVBoxLayout(dialog);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(1);
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);

        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(2);
        verticalLayout->setContentsMargins(9, 9, 9, 4);
        lsPresets = new QListWidget(dialog);
        lsPresets->setObjectName(QStringLiteral("lsPresets"));
        verticalLayout->addWidget(lsPresets);
        ckGlobal = new QCheckBox(dialog);
        ckGlobal->setObjectName(QStringLiteral("ckGlobal"));
        verticalLayout->addWidget(ckGlobal);
        line_2 = MakeLine(dialog, "line_2");
        verticalLayout->addWidget(line_2);
        chkDeleteAll = new QCheckBox(dialog);
        chkDeleteAll->setObjectName(QStringLiteral("chkDeleteAll"));
        verticalLayout->addWidget(chkDeleteAll);
        grpAction = new QGroupBox(dialog);
        grpAction->setObjectName(QStringLiteral("grpAction"));
        horizontalLayout_2 = new QHBoxLayout(grpAction);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(2);
        horizontalLayout_2->setContentsMargins(6, 2, 2, 2);
        btnRename = new QRadioButton(grpAction);
        btnRename->setObjectName(QStringLiteral("btnRename"));
        btnRename->setChecked(true);
        horizontalLayout_2->addWidget(btnRename);
        btnReplace = new QRadioButton(grpAction);
        btnReplace->setObjectName(QStringLiteral("btnReplace"));
        btnReplace->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        horizontalLayout_2->addWidget(btnReplace);
        verticalLayout->addWidget(grpAction);
        verticalLayout_2->addLayout(verticalLayout);

        line = MakeLine(dialog, "line");
        verticalLayout_2->addWidget(line);

        hboxLayout = new QHBoxLayout();
        hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
        hboxLayout->setSpacing(4);
        hboxLayout->setContentsMargins(9, 6, 9, 9);
        hboxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnOk = new QPushButton(dialog);
        btnOk->setObjectName(QStringLiteral("btnOk"));
        btnOk->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        hboxLayout->addWidget(btnOk);
        btnCancel = new QPushButton(dialog);
        btnCancel->setObjectName(QStringLiteral("btnCancel"));
        btnCancel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        btnCancel->setDefault(true);
        hboxLayout->addWidget(btnCancel);
        verticalLayout_2->addLayout(hboxLayout);

        retranslateUi(dialog);
        QObject::connect(btnCancel, &QPushButton::clicked, dialog, &QDialog::reject);
        QObject::connect(chkDeleteAll, &QCheckBox::toggled, grpAction, &QWidget::setDisabled);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(TrForm("Presets"));
        ckGlobal->setText(TrForm("Select all"));
        chkDeleteAll->setText(TrForm("Delete all before import"));
        grpAction->setTitle(TrForm("If preset name already used, then"));
        btnRename->setText(TrForm("Rename And Add"));
        btnReplace->setText(TrForm("Replace"));
        btnOk->setText(TrForm("Ok"));
        btnCancel->setText(TrForm("Cancel"));
    }
};

// ---------------------------------------------------------------------------

PresetsDialogs PresetsDialog::defaultDialogs()
{
    PresetsDialogs d;
    d.getOpenFileName = [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    };
    d.getSaveFileName = [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    };
    d.critical = [](QWidget* parent, const QString& title, const QString& text) {
        PlainBox(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
    };
    d.question = [](QWidget* parent, const QString& title, const QString& text) {
        return PlainBox(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No);
    };
    return d;
}

PresetsDialogs& PresetsDialog::dialogs()
{
    static PresetsDialogs current = defaultDialogs();
    return current;
}

PresetsDialog::PresetsDialog(Presets* presets, bool import, QWidget* parent)
    : GUI::FileOptionsDialog(parent, 0x1D),
      form_(std::make_unique<Form>()),
      presets_(presets)
{
    form_->setupUi(this);
    addTitleMargin(form_->verticalLayout_2, 0x20);
    form_->chkDeleteAll->setVisible(import);
    form_->grpAction->setVisible(import);
    form_->line_2->setVisible(import);
    setWindowTitle(TrDialog("User presets"));
    form_->btnOk->setText(import ? TrDialog("Import") : TrDialog("Export"));
    form_->btnOk->setEnabled(false);
    QMetaObject::connectSlotsByName(this);
}

PresetsDialog::~PresetsDialog() = default;

QString PresetsDialog::FileFilter()
{
    return QCoreApplication::translate("Presets", "presets") + QStringLiteral(" (*.presets)");
}

void PresetsDialog::showEvent(QShowEvent* event)
{
    form_->lsPresets->clear();
    const std::vector<QString> names = ListNames();
    {
        SignalBlocker block(form_->lsPresets);
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(name, form_->lsPresets);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Checked);
            // Names come from files: shown as text, never as markup.
            item->setToolTip(QStringLiteral("<qt>") + name.toHtmlEscaped() + QStringLiteral("</qt>"));
        }
    }
    UpdateSelectAll();
    GUI::FileOptionsDialog::showEvent(event);
    if (form_->lsPresets->count() == 0)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void PresetsDialog::UpdateSelectAll()
{
    const int count = form_->lsPresets->count();
    int ticked = 0;
    for (int i = 0; i < count; ++i)
        if (form_->lsPresets->item(i)->checkState() == Qt::Checked)
            ++ticked;
    QCheckBox* all = form_->ckGlobal;
    if (count == 0 || ticked == 0 || ticked == count) {
        all->setTristate(false);
        all->setCheckState(count > 0 && ticked == count ? Qt::Checked : Qt::Unchecked);
    } else {
        all->setTristate(true);
        all->setCheckState(Qt::PartiallyChecked);
    }
    form_->btnOk->setEnabled(ticked > 0);
}

void PresetsDialog::on_ckGlobal_clicked()
{
    QCheckBox* all = form_->ckGlobal;
    Qt::CheckState state = all->checkState();
    if (state == Qt::PartiallyChecked)
        state = Qt::Checked;
    all->setTristate(false);
    all->setCheckState(state);
    form_->btnOk->setEnabled(state != Qt::Unchecked && form_->lsPresets->count() > 0);
    SignalBlocker block(form_->lsPresets);
    for (int i = 0; i < form_->lsPresets->count(); ++i)
        form_->lsPresets->item(i)->setCheckState(state);
}

void PresetsDialog::on_lsPresets_itemChanged(QListWidgetItem*)
{
    UpdateSelectAll();
}

void PresetsDialog::on_btnOk_clicked()
{
    std::vector<QString> names;
    for (int i = 0; i < form_->lsPresets->count(); ++i) {
        const QListWidgetItem* item = form_->lsPresets->item(i);
        if (item->checkState() == Qt::Checked)
            names.push_back(item->text());
    }
    Apply(names, form_->btnReplace->isChecked(), form_->chkDeleteAll->isChecked());
    accept();
}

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
                                   const QString& extension)
{
    QString start = LastPresetsDir();
    if (!start.endsWith(QLatin1Char('\\')) && !start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');
    start += defaultName;
    QString path = dialogs().getSaveFileName(parent, TrDialog("Export presets"), start, filter);
    if (path.isEmpty())
        return path;
    path = path.trimmed();
    while (path.endsWith(QLatin1Char('.')))
        path.chop(1);
    if (!path.toLower().endsWith(extension))
        path += extension;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    StoreLastPath(path);
    return path;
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
    if (filePath_.isEmpty())
        return names;
    const std::unique_ptr<SettingsXML> store = Presets::OpenFile(filePath_);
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
    const std::unique_ptr<SettingsXML> store = Presets::OpenFile(filePath_);
    if (store)
        presets()->Import(*store, names, replace, deleteAll);
}

ExportPresetsDialog::ExportPresetsDialog(Presets* presets, bool import, QWidget* parent)
    : PresetsDialog(presets, import, parent)
{
}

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
    const QString path = AskSaveFile(this, defaultName, FileFilter(), QStringLiteral(".presets"));
    if (path.isEmpty())
        return;
    SettingsXML store(path, false);
    presets()->Export(store, names);
}

} // namespace Ilvex::Document
