#pragma once

// The file a save asks the user for, settled before anything is written:
// the save dialog asks nothing about the name as typed, the name is
// completed (trimmed, its suffix added where it lacks it), a node the safe
// save would refuse is said at once, and an existing file gets the
// dialog's own question, now naming the completed file ("old.xml already
// exists. Do you want to replace it?"); No opens the dialog again on the
// completed name. A save that then fails shows one box naming the file and
// the reason (SaveFailureText).

#include <QString>
#include <Qt>

#include <functional>

class QWidget;

namespace Ilvex {

// QFileDialog::getSaveFileName without its own question about a file of
// the typed name; empty when cancelled.
QString GetSaveFileNameUnconfirmed(QWidget* parent, const QString& title, const QString& start,
                                   const QString& filter);

// The typed name trimmed, without trailing dots, with `suffix` added unless
// it ends with it already (compared as `cs` says); an empty suffix leaves
// the name as typed.
QString CompleteSaveName(const QString& typed, const QString& suffix, Qt::CaseSensitivity cs);

// The question about an existing file, in the file dialog's words and
// translation, naming the file by its name alone.
QString ReplaceQuestionText(const QString& path);

// The text of the one box of a save that did not happen: what failed, then
// the file and the reason ("No space left on device", "Is a FIFO, not a
// regular file: ...").
QString SaveFailureText(const QString& what, const QString& path, const QString& reason);

struct SaveTargetAsk {
    // (start path) -> the typed name, empty when cancelled; a dialog that
    // asks nothing itself (GetSaveFileNameUnconfirmed).
    std::function<QString(const QString& start)> askName;
    // (typed name) -> the name of the file that will be written.
    std::function<QString(const QString& typed)> complete;
    // (question text) -> true to replace the existing file; empty: a
    // warning box with Yes and No (No the default) titled `title`.
    std::function<bool(const QString& text)> replace;
};

struct SaveTarget {
    // The completed name; empty when the user cancelled.
    QString path;
    // Why the safe save would refuse the path, empty when it may go ahead:
    // the caller shows it in its one box, no question was asked.
    QString refusal;
};

// Asks until the user cancels, names a new file, a file the safe save would
// refuse, or agrees to replace an existing one.
SaveTarget AskSaveTarget(QWidget* parent, const QString& title, const QString& start, const SaveTargetAsk& ask);

} // namespace Ilvex
