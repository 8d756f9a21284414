#pragma once

// History scripts: one command per line, run on synthetic document versions
// so that the undo history can be driven and watched from outside (the
// doc-model tool, the fuzz target). Blank lines and lines starting with '#'
// are skipped; words are separated by white space.
//
//   commit NAME [merge]     a change (every commit makes a new version)
//   nochange NAME           a transaction that writes nothing
//   cancel NAME             a change that is thrown away
//   undo | redo             one step, when there is one
//   goto INDEX              moves to an entry (-1: the document as opened)
//   flip                    flips between the current and the last history
//   checkpoint NAME [INDEX] a checkpoint after the current state (or at INDEX)
//   autosave                the auto-save checkpoint
//   rename INDEX NAME       renames a checkpoint
//   delete INDEX [LAST]     deletes states (LAST -1 or absent: up to the end)
//   brush INDEX             marks the entry's version as history-brush source
//   limit N                 stores the state limit

#include "document/history/UndoRedoTree.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace Ilvex::Document {

struct HistoryCommand {
    enum Op { Commit, NoChange, Cancel, Undo, Redo, Goto, Flip, Checkpoint, AutoSave, Rename, Delete, Brush, Limit };
    Op op = Commit;
    QString name;
    bool merge = false;
    int index = -1;
    int last = -1;
    int line = 0; // 1-based line in the script
    QString text; // the line as written, trimmed
};

// At most this many commands and bytes per script.
constexpr int kMaxHistoryCommands = 10000;
constexpr int kMaxHistoryScriptBytes = 1 << 20;

// Reads the script (UTF-8); on an error out holds the commands before it and
// error says where and why ("line N: ...").
bool ParseHistoryScript(const QByteArray& text, std::vector<HistoryCommand>& out, QString& error);

// A history on synthetic versions. Version 0 is opened; each commit detaches
// the document, its root group, its one raster layer and the layer's plane
// and writes the new version's number into the pixels, so older versions
// keep their pixels only if copy-on-write holds.
class HistoryScriptRun {
public:
    HistoryScriptRun();

    // Runs one command as the workspace would (moves apply the state they
    // reach); returns a note for the reader ("no step", ...) or empty text.
    QString Run(const HistoryCommand& command);
    // The root's entries (index, name, kind, "*" on the current one,
    // "brush" on the history-brush source), the current version and the
    // flip text, one item a line.
    QString Describe() const;
    // Every version the history or the workspace holds still hashes as it
    // did when it was made, the current position is valid and the
    // workspace's document is the current state's; false with the first
    // problem otherwise.
    bool Check(QString& error) const;

    const UndoRedoTree& tree() const { return tree_; }
    const DocumentData::ptr_t& current() const { return current_; }

    // The version number written into the pixels; -1 without them.
    static int VersionOf(const DocumentData* doc);
    // FNV-1a over every channel of the layer's plane.
    static std::uint64_t PixelHash(const DocumentData* doc);

private:
    void WriteNewVersion();
    void Apply();

    UndoRedoTree tree_;
    DocumentData::ptr_t current_;
    int nextVersion_ = 1;
    std::map<int, std::uint64_t> hashes_;
};

} // namespace Ilvex::Document
