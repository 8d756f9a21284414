#pragma once

// The one save of a file that a program writes. A save replaces only a
// regular file: the target, after its chain of symbolic links, must be a
// regular file or nothing at all (a FIFO would block the writer for ever,
// a device would take the bytes or swallow them, a socket or a folder
// would be replaced by a picture). The bytes go to a new file beside the
// target, on its file system, that has no name until it is whole
// (written, flushed, synced and closed without error); then it is linked
// into the target's folder under a unique name and renamed over the
// target, so the link stays a link and the old file stays whole until
// that one rename. A replaced file keeps its mode less the set-id and
// sticky bits (a save writes a picture, not a program), and its owner and
// group where the saver may set them (the superuser saving over a user's
// file leaves it the user's); a new file gets 0666 less the umask, as any
// file a program creates. A link is followed only as the kernel's
// protected-symlinks rule would, whatever the system's setting: in a
// sticky folder that others may write (/tmp, /var/tmp), only a link of
// the user's own or of the folder's owner. The path is walked once, folder
// by folder through descriptors (kernel/FolderWalk.h), every link checked
// in the folder that holds it; the file is made, linked, renamed and given
// its mode relative to the target folder's descriptor, so that a folder
// swapped for a link after the check leads the save nowhere. A refusal or
// a failed write leaves the target as it was and leaves no temporary file.
// errorString() is the reason alone, the system's own text where the
// system refused ("No space left on device"); the caller names the file.

#include <QByteArray>
#include <QString>

#include <sys/types.h>
#include <QFile>

namespace Ilvex {

class SafeSaveFile : public QFile {
public:
    // The file to be written at `path` (made absolute against the current
    // folder when open() is called).
    explicit SafeSaveFile(const QString& path);
    // Removes the temporary file of a save not committed.
    ~SafeSaveFile() override;

    // Checks the target and creates the temporary file beside it (its
    // objectName() the target's path); false
    // with the reason in errorString(): a node that is no regular file
    // ("Is a FIFO, not a regular file: ..."), a link that cannot be
    // followed or that another user planted in a shared folder ("Is a
    // link of another user's in a shared folder, not followed: LINK"), a
    // file its owner protected from writing ("Permission
    // denied"), a folder where the file cannot be made. The mode is
    // ignored: the file is always opened to write.
    bool open(OpenMode mode = QIODevice::WriteOnly) override;

    // Flushes, syncs and closes the temporary file, checks the target
    // again and renames the file over it; false with the reason, the
    // temporary file removed and the target as it was.
    bool commit();

    // Gives up the save: the temporary file is removed, the target stays.
    void cancelWriting();

    // The system's text for a write it refused (a full disk, a file size
    // limit), asked again by writing on at the file's end, since a writer
    // that fails says only that it failed and a later seek clears Qt's
    // error; empty when no write was refused.
    QString RefusalCause();
    // RefusalCause(), or the fallback when no write was refused.
    QString RefusalCauseOr(const QString& fallback);

    // The file that a commit replaces: the target after every link along
    // its path.
    QString TargetName() const { return target_; }

    // The reason the last open() or commit() failed.
    QString Reason() const { return reason_; }

    bool seek(qint64 position) override;

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool Fail(const QString& reason);
    void Keep(bool done);
    void KeepOwnerAndMode();
    bool NameTemporary();
    void CloseFolder();

    QString path_;
    int folder_ = -1;       // the target's folder (O_PATH), while a save is open
    QByteArray name_;       // the target's name in it
    QByteArray temporary_;  // the temporary file's name in it, once it has one
    QString target_;
    QString reason_;
    QString refusedText_;
    bool refused_ = false;
    bool created_ = false;
};

// Why the node at the path may not be replaced by a save (a device, a
// FIFO, a socket or a folder; a link is taken as itself); empty for a
// regular file, a link or nothing at all.
QString NotReplaceableReason(const QString& path);

// Why a save to `path` would be refused now, empty when it may go ahead
// (the checks that open() makes before it creates the temporary file: the
// links, the kind of node, a protected file, the folder); `target`, when
// given, gets the file the links lead to. A program may ask before long
// work whose result it would otherwise lose.
QString SaveTargetRefusal(const QString& path, QString* target = nullptr);

// The refusal of a path whose walk meets a link that another user planted
// in a shared folder (the link rule above: "Is a link of another user's in
// a shared folder, not followed: LINK"); empty where it meets none. For a
// writer that is not this save, to refuse what the save would refuse.
QString PlantedLinkRefusal(const QString& path);

// Gives the file open at `fd` the owner and group of the file it replaced,
// where the saver may set them (the superuser both; another user only a
// group of their own), so that a save never takes a file from its user.
void GiveOwnerBack(int fd, uid_t owner, gid_t group);

// The mode that a save gives the file replacing one of mode `replaced`: its
// permission bits, without the set-id and sticky bits.
mode_t SavedMode(mode_t replaced);

// The bytes saved whole at `path` through SafeSaveFile; false with the
// reason alone in `why`.
bool SaveBytesSafely(const QString& path, const QByteArray& bytes, QString* why);

// Makes the folder at `path` and every missing folder on its way (0777
// less the umask, as mkdir -p does) through the walk a save takes, so that
// a link another user planted in a shared folder is not followed and no
// folder of the user's is made in theirs. Empty when the folder is there
// afterwards, else the reason ("cannot make the folder PATH: why").
QString MakeFolders(const QString& path);

} // namespace Ilvex
