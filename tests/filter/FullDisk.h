#pragma once

// A full disk for the window's saves: a small tmpfs over a temporary
// folder (the superuser can mount one; others get `mounted` false), filled
// up with one file so that the next save finds no room. Unmounted at the
// end.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

namespace FilterTest {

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
