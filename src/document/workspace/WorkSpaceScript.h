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
//   layer IN.png [X Y]       a transaction adding a raster layer of the image
//                            (8-bit RGBA) at X, Y (default 0, 0) on top
//   mask ID IN.png           a transaction giving layer ID the image (as
//                            8-bit gray) as its layer mask at (0, 0)
//   merge-visible | merge-all  "Merge Visible" or "Merge All"
//   merge ID...              "Merge Layers" of the listed layers
//   rasterize ID             "Rasterize Layer"
//   select-all | deselect | inverse  the selection commands
//   clear-guides             "Clear Guidelines"
//
// Coordinates are limited to +-2^24 and sizes to 0..2^24. Images are read
// through the loader the run is given, so a script names files only where
// its caller allows it.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace Ilvex::Document {

class WorkSpace;

struct WorkSpaceCommand {
    enum Op {
        Fill,
        Select,
        Rollback,
        Undo,
        Redo,
        Flip,
        Checkpoint,
        ExportReopen,
        Saved,
        AddLayer,
        Mask,
        MergeVisible,
        MergeAll,
        Merge,
        Rasterize,
        SelectAll,
        Deselect,
        Inverse,
        ClearGuides,
    };
    Op op = Fill;
    bool hasRect = false; // rollback without arguments: the whole layer
    int x = 0, y = 0, w = 0, h = 0;
    int rgba[4] = {0, 0, 0, 0};
    QString name;         // checkpoint
    QString path;         // layer, mask
    std::vector<int> ids; // mask, merge, rasterize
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
    // Reads the image a command names; a null image (error says why) ends
    // that command without a change.
    using ImageLoader = std::function<QImage(const QString& path, QString& error)>;

    WorkSpaceScriptRun(WorkSpace& ws, int layerId, ImageLoader loader = {});
    ~WorkSpaceScriptRun();
    WorkSpaceScriptRun(const WorkSpaceScriptRun&) = delete;
    WorkSpaceScriptRun& operator=(const WorkSpaceScriptRun&) = delete;

    // Runs one command and then the pending events, so that deferred
    // deliveries are counted with it. False, with the reason in error, when
    // the command could not run (an image that did not load).
    bool Run(const WorkSpaceCommand& command, QString* error = nullptr);
    // The root's entries (index, name, kind, "*" on the current one), the
    // flip text, the busy state, whether the document is modified and the
    // change flags announced by the last command (hex, in order), one item
    // a line.
    QString Describe() const;

    const std::vector<std::uint32_t>& changes() const { return changes_; }

private:
    WorkSpace& ws_;
    int layerId_;
    ImageLoader loader_;
    std::vector<std::uint32_t> changes_;
    // The connection to WorkSpaceChanges (a QMetaObject::Connection).
    struct Connection;
    Connection* connection_;
};

} // namespace Ilvex::Document
