#pragma once

// Answers for the LUT editor's and the 3D LUT panel's dialogs: every box
// shown is recorded (kind, title, text), questions take the next queued
// answer (No when none is queued), file dialogs the next queued path (empty
// when none, as a cancel) and record their caption, start path and filter.
// The real dialogs come back when the object goes.

#include "document/lut/editor/LutEditorDialogs.h"

#include "support/SaveTargetCases.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace LutTest {

struct ShownBox {
    QString kind; // "information", "warning", "critical" or "question"
    QString title;
    QString text;
};

struct FileAsk {
    QString caption;
    QString start;
    QString filter;
};

class DialogAnswers {
public:
    DialogAnswers()
    {
        using Ilvex::Document::GetLutEditorDialogs;
        auto& d = GetLutEditorDialogs();
        d.question = [this](QWidget*, const QString& title, const QString& text) {
            boxes.push_back({QStringLiteral("question"), title, text});
            if (answers.empty())
                return int(QMessageBox::No);
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        const auto box = [this](const char* kind) {
            return [this, kind](QWidget*, const QString& title, const QString& text) {
                boxes.push_back({QLatin1String(kind), title, text});
            };
        };
        d.information = box("information");
        d.warning = box("warning");
        d.critical = box("critical");
        d.getSaveFileName = [this](QWidget*, const QString& caption, const QString& start, const QString& filter) {
            asks.push_back({caption, start, filter});
            if (savePaths.empty())
                return QString();
            const QString p = savePaths.front();
            savePaths.pop_front();
            return p;
        };
        d.getOpenFileNames = [this](QWidget*, const QString& caption, const QString& start, const QString& filter) {
            asks.push_back({caption, start, filter});
            if (openPaths.empty())
                return QStringList();
            const QStringList p = openPaths.front();
            openPaths.pop_front();
            return p;
        };
    }
    ~DialogAnswers() { Ilvex::Document::GetLutEditorDialogs() = Ilvex::Document::DefaultLutEditorDialogs(); }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    // The texts of the boxes shown, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const ShownBox& b : boxes)
            out << b.text;
        return out;
    }

    std::vector<ShownBox> boxes;
    std::vector<FileAsk> asks;
    std::deque<int> answers;
    std::deque<QString> savePaths;
    std::deque<QStringList> openPaths;
};

// A LUT save seen through the answers: `save` runs it; questions are the
// boxes of kind "question", the others read "KIND: TEXT"; a refusal is the
// box of `kind` with "Error during saving of file", the file and the reason.
inline TestSupport::SaveUnderTest LutSaveUnderTest(DialogAnswers& answers, std::function<void()> save,
                                                   const char* kind)
{
    TestSupport::SaveUnderTest s;
    s.run = [&answers, save](const QString& typed, bool yes) {
        answers.boxes.clear();
        answers.asks.clear();
        answers.savePaths = {typed};
        answers.answers = {yes ? QMessageBox::Yes : QMessageBox::No};
        save();
    };
    const auto shown = [&answers](bool questions) {
        QStringList out;
        for (const ShownBox& b : answers.boxes)
            if ((b.kind == QLatin1String("question")) == questions)
                out << (questions ? b.text : b.kind + QStringLiteral(": ") + b.text);
        return out;
    };
    s.questions = [shown] { return shown(true); };
    s.boxes = [shown] { return shown(false); };
    s.starts = [&answers] {
        QStringList out;
        for (const FileAsk& a : answers.asks)
            out << a.start;
        return out;
    };
    const QString k = QLatin1String(kind);
    s.refusalBox = [k](const TestSupport::RefusedSaveCase& c) {
        return k + QStringLiteral(": Error during saving of file\n%1: %2").arg(c.path, c.reason);
    };
    return s;
}

} // namespace LutTest
