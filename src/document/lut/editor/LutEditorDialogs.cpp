/*
 * Routes the modal boxes through one replaceable set of functions and keeps the last LUT path in
 * the settings. The set is filled with the real dialogs on first use, and later callers of
 * GetLutEditorDialogs share that object. AskLutSavePath joins both parts: it hands the current
 * functions to AskSaveTarget, which runs the asking, and then stores the chosen path, from which
 * LastLutFolder derives the next starting folder.
 */
#include "document/lut/editor/LutEditorDialogs.h"

#include "kernel/DialogProvider.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "kernel/SaveTarget.h"
#include "kernel/Settings.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>

namespace Ilvex::Document {

namespace {

const QString kLastPathKey = QStringLiteral("Filters/LastLUTsPath");

} // namespace

LutEditorDialogs DefaultLutEditorDialogs()
{
    LutEditorDialogs d;
    d.getOpenFileNames = [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    };
    d.getSaveFileName = &GetSaveFileNameUnconfirmed;
    d.question = [](QWidget* parent, const QString& title, const QString& text) {
        return showMessage(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    };
    d.information = [](QWidget* parent, const QString& title, const QString& text) {
        showMessage(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    };
    d.warning = [](QWidget* parent, const QString& title, const QString& text) {
        showMessage(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    };
    d.critical = [](QWidget* parent, const QString& title, const QString& text) {
        showMessage(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    };
    d.exec = [](QDialog* dialog) { return dialog->exec(); };
    return d;
}

LutEditorDialogs& GetLutEditorDialogs()
{
    // Returned by reference, so assigning a member changes what later calls open.
    static LutEditorDialogs current = DefaultLutEditorDialogs();
    return current;
}

QString LastLutPath()
{
    // With no application object the path reads as empty, and StoreLastLutPath stores nothing.
    if (IlvexApplication* app = IlvexApplication::instance())
        return app->settingsGroup().value(kLastPathKey).toString();
    return {};
}

QString LastLutFolder()
{
    const QString last = LastLutPath();
    // path() drops the file name: "D:/luts/film.cube" gives "D:/luts", and the last step adds the
    // slash. A folder that already ends in one, such as a root, does not get a second.
    QString folder =
        last.isEmpty() ? Locations::locate(Locations::UserDocuments, QStringLiteral("/")) : QFileInfo(last).path();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void StoreLastLutPath(const QString& path)
{
    QString stored = path;
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (IlvexApplication* app = IlvexApplication::instance())
        app->settingsGroup().setValue(kLastPathKey, stored);
}

LutSavePath AskLutSavePath(QWidget* parent, const QString& caption, const QString& proposed,
                           const QString& extension, const QString& filterName)
{
    LutEditorDialogs& dialogs = GetLutEditorDialogs();
    const QString filter = filterName + QStringLiteral(" (*%1)").arg(extension);
    SaveTargetAsk ask;
    // The lambdas refer to this function's arguments and locals, so ask must not outlive the call.
    ask.askName = [&](const QString& start) { return dialogs.getSaveFileName(parent, caption, start, filter); };
    ask.complete = [&extension](const QString& typed) {
        return CompleteSaveName(QString(typed).replace(QLatin1Char('\\'), QLatin1Char('/')), extension,
                                Qt::CaseInsensitive);
    };
    ask.replace = [&](const QString& text) { return dialogs.question(parent, caption, text) == QMessageBox::Yes; };
    const SaveTarget target = AskSaveTarget(parent, caption, proposed, ask);
    // A cancelled dialog gives an empty path, which must not overwrite the stored one.
    if (!target.path.isEmpty())
        StoreLastLutPath(target.path);
    return {target.path, target.refusal};
}

} // namespace Ilvex::Document
