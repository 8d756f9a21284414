#pragma once

// The cases every save that asks for a file name must answer alike, in a
// folder of its own: a name typed without the save's suffix where the file
// with it exists ("old" for "old.xml") is asked about as that file; a name
// whose completed file is a FIFO, a folder or a link to the FIFO (or lies on
// a full disk, where the superuser can make one) gives one box naming that
// file and the safe save's or the system's reason, and no question.

#include "filter/SaveRefusals.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace TestSupport {

struct RefusedSaveCase {
    QString typed;  // what the file dialog gives
    QString path;   // the file the box names
    QString reason; // the reason the box gives
};

// The nodes' refusals, each typed as its name without the suffix.
inline std::vector<RefusedSaveCase> NodeRefusals(const FilterTest::NodesThatAreNoFiles& nodes, const QString& suffix)
{
    const QString notRegular = QStringLiteral(", not a regular file: a save replaces only a regular file");
    const auto typed = [&suffix](const QString& path) { return path.chopped(suffix.size()); };
    return {
        {typed(nodes.fifo), nodes.fifo, QStringLiteral("Is a FIFO") + notRegular},
        {typed(nodes.folder), nodes.folder, QStringLiteral("Is a folder") + notRegular},
        {typed(nodes.link), nodes.link, QStringLiteral("Is a FIFO") + notRegular},
    };
}

struct SaveTargetCases {
    QTemporaryDir dir;
    // The suffix the save adds ("" for one that writes the name as typed).
    QString suffix;
    // A regular file "old" + suffix, see writeOld.
    QString old;
    FilterTest::NodesThatAreNoFiles nodes;
    FilterTest::FullDisk full;
    std::vector<RefusedSaveCase> refusals;

    explicit SaveTargetCases(const QString& suffix_)
        : suffix(suffix_), old(dir.filePath(QStringLiteral("old") + suffix_)), nodes(dir, suffix_)
    {
        refusals = NodeRefusals(nodes, suffix);
        if (full.mounted)
            refusals.push_back({full.filePath(QStringLiteral("full")), full.filePath(QStringLiteral("full") + suffix),
                                QString::fromLocal8Bit(std::strerror(ENOSPC))});
        else
            std::printf("no tmpfs for the full disk case (needs the superuser)\n");
        writeOld();
    }

    // The name typed without the suffix.
    QString typed(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // The question the save must ask about the old file.
    QString question() const
    {
        return QStringLiteral("old%1 already exists.\nDo you want to replace it?").arg(suffix);
    }

    void writeOld() const
    {
        QFile f(old);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("the old file") != 12)
            throw std::runtime_error("cannot write the old file");
    }
    QByteArray oldBytes() const
    {
        QFile f(old);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The nodes are still there, untouched; the full disk holds its filler
    // alone.
    bool nodesStay() const
    {
        const QFileInfo fifo(nodes.fifo);
        bool ok = fifo.exists() && !fifo.isFile() && !fifo.isDir() && QFileInfo(nodes.folder).isDir() &&
                  QFileInfo(nodes.link).isSymLink();
        if (full.mounted)
            ok = ok && QDir(full.dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("filler")};
        return ok;
    }
};

// A save under test, seen through its test's dialog answers.
struct SaveUnderTest {
    // One save: the file dialog gives `typed`, then cancels; a question is
    // answered Yes when `yes`, else No.
    std::function<void(const QString& typed, bool yes)> run;
    // What the last run showed: the questions' texts, the other boxes (as
    // the test words them), the file dialog's start paths.
    std::function<QStringList()> questions, boxes, starts;
    // The one box of a refused save, worded as `boxes` gives it.
    std::function<QString(const RefusedSaveCase&)> refusalBox;
};

// A save whose test records the questions, the other boxes and the file
// dialog's start paths in these lists; each run empties them, then calls
// `save`.
inline SaveUnderTest RecordedSave(QStringList& questions, QStringList& boxes, QStringList& starts,
                                  std::function<void(const QString& typed, bool yes)> save,
                                  std::function<QString(const RefusedSaveCase&)> refusalBox)
{
    SaveUnderTest s;
    s.run = [&questions, &boxes, &starts, save](const QString& typed, bool yes) {
        questions.clear();
        boxes.clear();
        starts.clear();
        save(typed, yes);
    };
    s.questions = [&questions] { return questions; };
    s.boxes = [&boxes] { return boxes; };
    s.starts = [&starts] { return starts; };
    s.refusalBox = std::move(refusalBox);
    return s;
}

// "old" typed where the old file exists: one question naming that file; No
// opens the dialog again on it and leaves it, Yes replaces it. Each refused
// node: its one box, no question; the nodes stay.
inline void CheckSaveTargets(const SaveTargetCases& cases, const SaveUnderTest& save)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "replace: yes" : "replace: no");
        cases.writeOld();
        save.run(cases.typed("old"), yes);
        EXPECT_EQ(save.questions(), QStringList{cases.question()});
        EXPECT_TRUE(save.boxes().isEmpty()) << save.boxes().join(QStringLiteral(" | ")).toStdString();
        const QStringList starts = save.starts();
        if (yes) {
            EXPECT_EQ(starts.size(), 1);
            EXPECT_NE(cases.oldBytes(), QByteArray("the old file"));
        } else {
            EXPECT_EQ(starts.size(), 2);
            EXPECT_EQ(starts.value(1), cases.old);
            EXPECT_EQ(cases.oldBytes(), QByteArray("the old file"));
        }
    }
    for (const RefusedSaveCase& c : cases.refusals) {
        SCOPED_TRACE(c.typed.toStdString());
        save.run(c.typed, true);
        EXPECT_TRUE(save.questions().isEmpty()) << save.questions().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(save.boxes(), QStringList{save.refusalBox(c)})
            << save.boxes().join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_TRUE(cases.nodesStay());
}

} // namespace TestSupport
