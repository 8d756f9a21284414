#pragma once

// The modal dialogs that the LUT editor and the 3D LUT panel open: the
// system file dialogs, the program's message boxes and the editor's own
// modal loop. Each is an overridable function so that tests can answer in
// place of a user; the defaults show the real dialogs.
//
// Also the last folder a LUT was exported to or imported from, which the
// editor's save dialogs and the panel share.

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace Ilvex::Document {

struct LutEditorDialogs {
    // (parent, caption, start path, filter) -> the chosen paths, empty when
    // cancelled.
    std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> getOpenFileNames;
    // (parent, caption, start path, filter) -> the chosen path, empty when
    // cancelled. It asks nothing about an existing file: the saves complete
    // the name and ask about the completed file themselves (AskLutSavePath).
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> getSaveFileName;
    // (parent, title, text) -> the pressed button: QMessageBox::Yes or
    // QMessageBox::No (any other value counts as No).
    std::function<int(QWidget*, const QString&, const QString&)> question;
    // (parent, title, text): one OK button.
    std::function<void(QWidget*, const QString&, const QString&)> information;
    std::function<void(QWidget*, const QString&, const QString&)> warning;
    std::function<void(QWidget*, const QString&, const QString&)> critical;
    // Runs the dialog's modal loop -> its result (QDialog::Accepted or
    // QDialog::Rejected). A replacement may click the dialog's buttons and
    // return its result() afterwards.
    std::function<int(QDialog*)> exec;
};

// The dialogs in use; tests assign their own and put the defaults back.
LutEditorDialogs& GetLutEditorDialogs();
// The real dialogs: QFileDialog, the program's message boxes (through the
// installed dialog provider) and QDialog::exec.
LutEditorDialogs DefaultLutEditorDialogs();

// The folder of the last LUT path chosen ("Filters/LastLUTsPath" in the
// application's settings), else the user's documents folder: "/"
// separators, ending in "/".
QString LastLutFolder();
// The last LUT path as stored (empty when there is none).
QString LastLutPath();
// Stores a chosen path (backslashes turned into "/") as the last LUT path.
void StoreLastLutPath(const QString& path);

// The file a LUT save writes, asked for with getSaveFileName starting on
// `proposed` (a file name in the last LUT folder): backslashes turned into
// "/", the extension added where the name lacks it (without regard to
// case); an existing file is asked about with the question box and No asks
// again. The path becomes the last LUT path. Empty path when cancelled; a
// refusal set when the safe save would refuse the file (nothing asked
// then, the caller names it in its one box).
struct LutSavePath {
    QString path;
    QString refusal;
};
LutSavePath AskLutSavePath(QWidget* parent, const QString& caption, const QString& proposed,
                           const QString& extension, const QString& filterName);

} // namespace Ilvex::Document
