#pragma once

// The check of the persistent settings file before QSettings reads it.
// QSettings decodes a "@Variant(" value with Qt's stream operators, which
// reserve whatever element count the file claims: one damaged value (a list
// whose count says 0x7fffffff) throws std::bad_alloc out of every later read
// of its section, and the file stays as it is. The check reads the file in
// QSettings' INI form, decodes every "@Variant(" value with bounded counts
// and drops the lines whose value cannot be read; a file larger than the
// bound is not read at all.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace Ilvex {

// The largest settings file the program reads: the window's settings are a
// few kilobytes, and QSettings takes seconds for every ten megabytes.
inline constexpr qint64 kMaxSettingsFileSize = 8 * 1024 * 1024;

// Whether the bytes (QSettings' "@Variant(" payload after the prefix, in the
// stream format of Qt 4.0) hold one value that Qt's stream operators read
// without claiming more elements than the bytes hold and without nesting
// deeper than 64 containers. Only the types the program's settings can hold
// are readable here: lists, maps, strings, byte arrays and bit arrays
// (walked with their counts checked) and the types Qt reads from a fixed
// number of bytes (numbers, colours, dates, points, sizes, rectangles...).
// Pictures, which decode into the size their header claims, and the other
// gui values whose stream operators reserve a count (pens, brushes,
// regions, polygons, key sequences...) are not, nor is a type number with
// bit 30 or 31 set, which no writer of Qt gives.
bool IsReadableSettingsVariant(const QByteArray& bytes);

// The INI text with every line whose "@Variant(" value is unreadable taken
// out; the keys of those lines (as the file writes them, with their section)
// go to dropped.
QByteArray WithoutUnreadableSettingsValues(const QByteArray& ini, QStringList& dropped);

struct SettingsFileCheck
{
    enum Outcome {
        Clean,    // missing, or nothing to drop
        Repaired, // unreadable values dropped (written back when allowed)
        Refused,  // too large or not a regular file: not to be read
    };
    Outcome outcome = Clean;
    // Where a refused file went (renamed aside), empty when it stays.
    QString movedTo;
    // The text a reader may take: the file's bytes without the dropped
    // values (empty for a missing or refused file).
    QByteArray text;
    // A file that is there but could not be read (no permission, a link
    // that the walk does not follow, a read error): its text is not known.
    bool unread = false;
};

// Checks the INI settings file at path. A file larger than maxBytes, or no
// regular file, is refused: with mayRewrite it is renamed to path +
// ".too-large" (".not-a-file"; ".damaged" when the repaired file cannot be
// written) so that a start begins with the defaults and nothing of the
// user's file is lost (one critical line in "lib.kernel" says so and where
// the file went). Unreadable values are dropped from the file (with
// mayRewrite, replacing it atomically), each with a warning in "lib.kernel"
// that names the file and the key.
// The file is opened without waiting and taken only as a regular file, so
// a FIFO put in its place after the first look never holds the check; it is
// reached as a save reaches it (kernel/FolderWalk.h), never through a link
// that another user planted in a shared folder.
// A file refused for one reason, or a value dropped, is said once in a run.
SettingsFileCheck CheckSettingsFile(const QString& path, qint64 maxBytes, bool mayRewrite);

// The files a QSettings of the scope reads for the organisation and the
// application in the native format, in the order it consults them: in the
// user scope the user's application file and organisation file
// ($XDG_CONFIG_HOME/ORG/APP.conf, $XDG_CONFIG_HOME/ORG.conf), then in both
// scopes the application file of every system folder and the organisation
// file of every system folder ($XDG_CONFIG_DIRS, else /etc/xdg; the one
// folder a program set with QSettings::setPath). Qt opens each of them when
// such a QSettings is made and again at every sync that finds it changed;
// the paths come from QSettings itself, asked for an organisation that has
// no files.
QStringList SettingsFilesRead(QSettings::Scope scope, const QString& organization, const QString& application);

// Why a save may not write the settings file at path: a link on the way
// that the safe save would not follow (PlantedLinkRefusal in
// kernel/SafeSave.h), "not a regular file" for a node that is one after its
// links (a FIFO would hold Qt's writer in open(), a device would take the
// text), the same of the lock file Qt's writer takes beside it (path +
// ".lock"), empty for a regular file or nothing at all. The node is left as
// it is.
QString SettingsFileSaveRefusal(const QString& path);

// Whether a reader of its own (another thread's QSettings of the path) may
// open the settings file: nothing there, or a regular file within the
// bound. Says nothing: the application's store has said it.
bool SettingsFileMayBeRead(const QString& path);

} // namespace Ilvex
