#pragma once

// A folder of the program's own for files that no one else may see or
// replace while the program works on them (the working copy of the user's
// settings, the copies of the system's settings files). It is made private
// from the start (mkdtemp: 0700 whatever the umask, under TMPDIR, else
// /tmp), held by its descriptor, and its files are created in it through
// that descriptor, never over a name that already stands there and never
// through a link: a second user who watches a shared TMPDIR can neither
// enter the folder nor make the program write elsewhere. The folder goes,
// with what is in it, when the object goes.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace Ilvex {

class PrivateFolder {
public:
    // `stem` begins the folder's name ("<stem>-XXXXXX").
    explicit PrivateFolder(const QString& stem);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool isValid() const { return fd_ >= 0; }
    // Why the folder could not be made ("TMPDIR /x: Permission denied").
    QString errorString() const { return error_; }
    QString path() const { return path_; }
    QString filePath(const QString& name) const;

    // A new file `name` in the folder with the bytes (O_CREAT | O_EXCL |
    // O_NOFOLLOW through the folder's descriptor); false with the reason.
    bool createFile(const QString& name, const QByteArray& bytes, QString* why = nullptr) const;
    // The open descriptor of the folder's file `name` for writing, truncated,
    // made where missing; a link at the name is not followed. -1 on failure.
    int openForReplace(const QString& name) const;
    // The status of the folder's file `name` (a link taken as itself);
    // false where there is none.
    bool status(const QString& name, struct stat& st) const;
    // The bytes of the folder's file `name`; empty where it cannot be read.
    QByteArray read(const QString& name) const;
    // Removes the folder's file `name`.
    void remove(const QString& name) const;

private:
    int fd_ = -1;
    QString path_;
    QString error_;
};

} // namespace Ilvex
