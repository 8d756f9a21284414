/*
 * Settles the path of a save in a loop: ask for a name, complete it, look for a refusal, then ask
 * about replacing. The steps after completion work on the completed path, since that is the file
 * to be written. The caller must tell three results apart: an empty path, a path with a refusal,
 * and a path ready to save.
 */
#include "kernel/SaveTarget.h"

#include "kernel/SafeSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace Ilvex {

QString GetSaveFileNameUnconfirmed(QWidget* parent, const QString& title, const QString& start,
                                   const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, start, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString CompleteSaveName(const QString& typed, const QString& suffix, Qt::CaseSensitivity cs)
{
    if (suffix.isEmpty())
        return typed;
    QString path = typed.trimmed();
    // Dots go before the suffix is tested, so "plan." with ".xml" becomes "plan.xml" and not
    // "plan..xml".
    while (path.endsWith(QLatin1Char('.')))
        path.chop(1);
    if (!path.endsWith(suffix, cs))
        path += suffix;
    return path;
}

QString ReplaceQuestionText(const QString& path)
{
    // Context and wording together are the lookup key of Qt's own translation; a changed word
    // would no longer match it.
    return QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
        .arg(QFileInfo(path).fileName());
}

QString SaveFailureText(const QString& what, const QString& path, const QString& reason)
{
    // The three-argument form fills all places in one pass, so a "%2" inside a file name stays as
    // it is.
    return QStringLiteral("%1\n%2: %3").arg(what, QDir::toNativeSeparators(path), reason);
}

SaveTarget AskSaveTarget(QWidget* parent, const QString& title, const QString& start, const SaveTargetAsk& ask)
{
    QString from = start;
    for (;;) {
        const QString typed = ask.askName(from);
        if (typed.isEmpty())
            return {};
        SaveTarget target;
        target.path = ask.complete ? ask.complete(typed) : typed;
        // A node the save would refuse is said at once, without a question.
        target.refusal = SaveTargetRefusal(target.path);
        if (!target.refusal.isEmpty() || !QFileInfo::exists(target.path))
            return target;
        const QString question = ReplaceQuestionText(target.path);
        const bool yes = ask.replace ? ask.replace(question)
                                     : QMessageBox::warning(parent, title, question, QMessageBox::Yes | QMessageBox::No,
                                                            QMessageBox::No) == QMessageBox::Yes;
        if (yes)
            return target;
        // No: the dialog again, on the completed name.
        from = target.path;
    }
}

} // namespace Ilvex
