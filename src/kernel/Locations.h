#pragma once

// Where files of each kind are looked for and where new ones are written, for
// a system installation under /usr, an AppImage (APPDIR) or a flatpak sandbox.
// The layout is worked out once, on first use, from the environment of the
// process; it never changes afterwards, so every function may be called from
// any thread.

#include <QString>

#include <string_view>
#include <vector>

namespace Ilvex {

// The install detection: true when an application root (AppImage folder or
// flatpak "/app") was found. Runs once per process; later calls return the
// first result.
bool DetectInstallPrefix();

namespace Locations {

enum Kind : int {
    InstalledData = 0,
    UserData = 1,
    CommonData = 2,
    CommonDoc = 3,
    // The program log and the host-link log, and their rules file: under an
    // application root ~/.local/log/ILVEX; else /var/log/ILVEX for the user
    // who alone may write it (root), and for every other user the state
    // folder, $XDG_STATE_HOME/ILVEX, else ~/.local/state/ILVEX.
    Log = 4,
    Binaries = 6,
    Help = 7,
    Config = 8,
    NN = 9,
    Cache = 10,
    Textures = 11,
    Presets = 12,
    UserPresets = 13,
    IlvexPresets = 14,
    FramePacks = 15,
    IlvexActions = 16,
    UserActions = 17,
    Plugins = 18,
    ColorProfiles = 19,
    UserDesktop = 20,
    UserDocuments = 21,
    UserDownloads = 22,
};

// What to do with files that are found more than once.
enum Duplicates : int {
    KeepAll = 0,   // drop only repeated full paths
    KeepNewer = 1, // not available: std::runtime_error
    KeepFirst = 2, // also drop files whose name repeats an earlier file's name
};

// The kind's name as written in the enumeration ("Binaries"); empty for a
// value that names no kind.
QString kindName(Kind kind);

// The folders of a kind in search order; they need not exist.
// Throws std::runtime_error for a value that names no kind.
std::vector<QString> dirs(Kind kind);

// The first folder of the kind, created with its parents when missing (a
// failed creation is not reported: the caller's file operation fails later).
// Throws std::logic_error for the read-only kinds InstalledData and Binaries.
QString writable(Kind kind);

// The first join(folder, name) over the kind's folders that exists (file or
// folder); empty when none does.
QString find(Kind kind, const QString& name);

// As find; when nothing exists, join(first folder, name).
QString locate(Kind kind, const QString& name);

// Files below one folder that match the patterns, after the duplicates policy.
// Patterns are separated by ',' or ';'; each is split at '/' into components
// matched level by level as case-insensitive wildcards ("*", "?", "[...]"); a
// component "**" stands for the folder itself and every folder below it.
// Hidden files and folders are never listed. Full paths, in file-system order.
std::vector<QString> entriesIn(const QString& folder, std::wstring_view patterns,
                               Duplicates policy);
std::vector<QString> entriesIn(const QString& folder, const QString& patterns,
                               Duplicates policy);

// entriesIn over every folder of the kind in search order, then the policy
// over the whole list (so KeepFirst prefers the user's file of a name).
std::vector<QString> entries(Kind kind, std::wstring_view patterns, Duplicates policy);
std::vector<QString> entries(Kind kind, const QString& patterns, Duplicates policy);

// The duplicates policy over a list, as entriesIn and entries apply it.
std::vector<QString> applyDuplicates(std::vector<QString> list, Duplicates policy);

// name when folder is empty; folder + name when folder ends with '/';
// otherwise folder + '/' + name.
QString join(const QString& folder, const QString& name);

// Creates the folder with its parents when nothing exists at the path.
// Returns the path.
QString ensurePath(const QString& path);

// The base folder of the user's settings: XDG_CONFIG_HOME when it holds an
// absolute path, else ~/.config (a relative value is ignored, as for the
// data and cache folders).
QString configHome();

// Whether an application root was found by the install detection.
bool hasAppRoot();

// "/usr", the AppImage folder followed by "/usr", or "/app".
QString installPrefix();

namespace Testing {
// Runs the install detection again and recomputes every folder from the
// current environment (HOME, APPDIR, container, FLATPAK_ID,
// FLATPAK_SANDBOX_DIR, SNAP). Tests only: not safe while other threads use
// the locations.
void reset();
// Stands the folder in for "/var/log/ILVEX" from the next reset() on; empty
// puts the system folder back. Tests only.
void setSystemLogFolder(const QString& folder);
} // namespace Testing

} // namespace Locations

} // namespace Ilvex
