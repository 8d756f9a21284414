#pragma once

// Workspace scripts: one command per line, run on a workspace holding one
// raster layer, so that transactions, the history and the change flags can
// be driven and watched from outside (the ws-script tool, the fuzz target).
// Blank lines and lines starting with '#' are skipped; words are separated
// by white space; numbers are decimal integers.
//
//   fill X Y W H R G B A     a transaction writing the rectangle (clipped to
//                            the layer) with the RGBA value, each 0 to 255
//   select X Y W H           a transaction making a new active selection of
//                            the rectangle
//   rollback [X Y W H R G B A]  a fill (by default the whole layer with
//                            0 0 0 0) in a transaction that is rolled back
//   undo | redo | flip       one history move
//   checkpoint [NAME]        a checkpoint after the current state (without
//                            a name the next free "Checkpoint N")
//   export-reopen            ExportStates, then Open of that list, as after
//                            saving and loading the file
//   saved                    ExportStates, then SetSaved, as after a save
//
// Coordinates are limited to +-2^24 and sizes to 0..2^24.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace Ilvex::Document {

class WorkSpace;

struct WorkSpaceCommand {
    enum Op { Fill, Select, Rollback, Undo, Redo, Flip, Checkpoint, ExportReopen, Saved };
    Op op = Fill;
    bool hasRect = false; // rollback without arguments: the whole layer
    int x = 0, y = 0, w = 0, h = 0;
    int rgba[4] = {0, 0, 0, 0};
    QString name;         // checkpoint
    int line = 0;         // 1-based line in the script
    QString text;         // the line as written, trimmed
};

// At most this many commands and bytes per script.
constexpr int kMaxWorkSpaceCommands = 10000;
constexpr int kMaxWorkSpaceScriptBytes = 1 << 20;

// Reads the script (UTF-8); on an error out holds the commands before it and
// error says where and why ("line N: ...").
bool ParseWorkSpaceScript(const QByteArray& text, std::vector<WorkSpaceCommand>& out, QString& error);

// Runs commands on a workspace whose document has the raster layer layerId,
// recording the change flags each command makes the workspace announce.
class WorkSpaceScriptRun {
public:
    WorkSpaceScriptRun(WorkSpace& ws, int layerId);
    ~WorkSpaceScriptRun();
    WorkSpaceScriptRun(const WorkSpaceScriptRun&) = delete;
    WorkSpaceScriptRun& operator=(const WorkSpaceScriptRun&) = delete;

    // Runs one command and then the pending events, so that deferred
    // deliveries are counted with it.
    void Run(const WorkSpaceCommand& command);
    // The root's entries (index, name, kind, "*" on the current one), the
    // flip text, the busy state, whether the document is modified and the
    // change flags announced by the last command (hex, in order), one item
    // a line.
    QString Describe() const;

    const std::vector<std::uint32_t>& changes() const { return changes_; }

private:
    WorkSpace& ws_;
    int layerId_;
    std::vector<std::uint32_t> changes_;
    // The connection to WorkSpaceChanges (a QMetaObject::Connection).
    struct Connection;
    Connection* connection_;
};

} // namespace Ilvex::Document
