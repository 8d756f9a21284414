#pragma once

// What the window's saves must refuse: nodes that are no regular file, and
// a full disk.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <stdexcept>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FilterTest {

// In a folder, of a name with the suffix: a FIFO ("fifo"), a folder
// ("folder") and a link to the FIFO ("link").
struct NodesThatAreNoFiles {
    QString fifo, folder, link;

    NodesThatAreNoFiles(const QTemporaryDir& dir, const QString& suffix)
        : fifo(dir.filePath(QStringLiteral("fifo") + suffix)),
          folder(dir.filePath(QStringLiteral("folder") + suffix)),
          link(dir.filePath(QStringLiteral("link") + suffix))
    {
        const QByteArray target = QStringLiteral("fifo").append(suffix).toLocal8Bit();
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0644) != 0 ||
            ::mkdir(QFile::encodeName(folder).constData(), 0755) != 0 ||
            ::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
            throw std::runtime_error("cannot make the nodes");
    }
};

// A full disk: a small tmpfs over a temporary folder (the superuser can
// mount one; others get `mounted` false), filled up with one file so that
// the next save finds no room. Unmounted at the end.
struct FullDisk {
    QTemporaryDir dir;
    bool mounted = false;

    FullDisk()
    {
        mounted = ::geteuid() == 0 && dir.isValid() &&
                  ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted)
            return;
        // Every block taken.
        QFile filler(dir.filePath(QStringLiteral("filler")));
        if (filler.open(QIODevice::WriteOnly)) {
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
    }
    ~FullDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    QString filePath(const QString& name) const { return dir.filePath(name); }
};

} // namespace FilterTest
