// The two buttons that save the keep and drop colour lists into a preset
// file and load them back. Both dialogs start in the folder of the last
// preset chosen ("LastUsedFolder", else the user's data folder) with a name
// made from the window's current file; the save adds ".xml" where the typed
// name lacks it and asks before it replaces the file of the completed name.
// Both block the GUI thread while the file is read or written; a save that
// fails says so in one box naming the file and the reason.

#include "filter/Logging.h"
#include "filter/ui/PluginUI.h"
#include "filter/ui/PluginUIPrivate.h"
#include "filter/ui/PresetFile.h"

#include "document/fileformat/ui/FileDialogs.h"
#include "kernel/Locations.h"
#include "kernel/SafeSave.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>

namespace Ilvex {

using namespace PluginUIDetail;

namespace {

const QString kLastUsedFolder = QStringLiteral("LastUsedFolder");
const QString kDropGroup = QStringLiteral("Drop Colors");
const QString kKeepGroup = QStringLiteral("Keep Colors");
const QString kSuffix = QStringLiteral("xml");

QString presetFilter()
{
    return tr2("Velistrom", "Velistrom preset") + QStringLiteral(" (*.") + kSuffix + QLatin1Char(')');
}

void rememberFolder(const QString& path)
{
    settingsRoot().setValue(kLastUsedFolder, QFileInfo(path).path());
}

// The window shows the wait cursor and takes no input while it lives.
class BusyWindow
{
public:
    explicit BusyWindow(QWidget* window) : window_(window)
    {
        window_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
    }
    ~BusyWindow()
    {
        QApplication::restoreOverrideCursor();
        window_->setEnabled(true);
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    QWidget* window_;
};

} // namespace

QString PluginUI::suggestedPresetPath() const
{
    QString folder = settingsRoot().value(kLastUsedFolder).toString();
    if (folder.isEmpty())
        folder = Locations::writable(Locations::UserData);
    // The current file may be given with its folder; only its name is used.
    QString base = QFileInfo(hostFileName).fileName();
    if (base.isEmpty()) {
        base = QStringLiteral("noname");
    } else {
        const int dot = base.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            base.truncate(dot);
    }
    return folder + QLatin1Char('/') + base + QLatin1Char('.') + kSuffix;
}

QString PluginUI::presetSavePath(const QString& typed)
{
    QString path = typed.trimmed();
    while (path.endsWith(QLatin1Char('.')))
        path.chop(1);
    const QString suffix = QLatin1Char('.') + kSuffix;
    if (!path.endsWith(suffix, Qt::CaseSensitive))
        path += suffix;
    return path;
}

void PluginUI::my_btnLoadColors_clicked()
{
    const QString path = Document::FileFormat::FileDialogs().getOpenFileName(
        this, tr2("Velistrom", "Load preset from"), suggestedPresetPath(), presetFilter());
    if (path.isEmpty())
        return;
    rememberFolder(path);
    bool loaded = false;
    QString error;
    {
        BusyWindow busy(this);
        QStringList groups;
        QList<QStringList> keys;
        QList<QVariantList> values;
        loaded = LoadPresetFile(path, groups, keys, values, &error);
        if (loaded)
            for (int j = 0; j < groups.size(); ++j) {
                if (groups[j] == kDropGroup)
                    readColorRecord(keys[j], values[j], false);
                else if (groups[j] == kKeepGroup)
                    readColorRecord(keys[j], values[j], true);
            }
    }
    if (!loaded) {
        // What was wrong, with the file and where in it, under the message.
        qCWarning(lcFilter).noquote() << QStringLiteral("preset not loaded: %1").arg(error);
        QMessageBox box(QMessageBox::Warning, tr2("QObject", "Warning"), tr2("QObject", "Error during preset loading"),
                        QMessageBox::Ok, this);
        box.setInformativeText(error);
        box.exec();
    }
}

void PluginUI::my_btnSaveColors_clicked()
{
    const QString title = tr2("Velistrom", "Save current preset as");
    QString start = suggestedPresetPath();
    QString path;
    QString why;
    for (;;) {
        // The dialog asks nothing about the name as typed: the file written
        // is the completed one, and the question is about that file.
        const QString typed =
            Document::FileFormat::FileDialogs().getSaveFileNameUnconfirmed(this, title, start, presetFilter());
        if (typed.isEmpty())
            return;
        path = presetSavePath(typed);
        rememberFolder(path);
        // A node the save would refuse is said at once, without a question.
        why = SaveTargetRefusal(path);
        if (!why.isEmpty() || !QFileInfo::exists(path))
            break;
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            this, title,
            QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                .arg(QFileInfo(path).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            break;
        // No: the dialog again, on the completed name.
        start = path;
    }
    bool saved = false;
    if (why.isEmpty()) {
        BusyWindow busy(this);
        const QStringList groups = {kDropGroup, kKeepGroup};
        QList<QStringList> keys = {QStringList(), QStringList()};
        QList<QVariantList> values = {QVariantList(), QVariantList()};
        writeColorRecord(keys[0], values[0], false);
        writeColorRecord(keys[1], values[1], true);
        saved = SavePresetFile(path, groups, keys, values, &why);
    }
    // One box: the file and the reason.
    if (!saved)
        QMessageBox::warning(this, tr2("QObject", "Warning"),
                             saveFailureText(tr2("QObject", "Error during preset saving"), path, why),
                             QMessageBox::Ok);
}

} // namespace Ilvex
