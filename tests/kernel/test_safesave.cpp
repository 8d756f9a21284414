// The one safe save: only a regular file or nothing at the end of the
// target's links is replaced, once the new bytes are whole; a refusal or a
// failed write keeps every node as it was and leaves no temporary file; the
// reason is the system's own. The settings' XML files are saved through it.

#include "kernel/SafeSave.h"
#include "kernel/SettingsXML.h"
#include "support/UnixSocket.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <map>
#include <string>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Ilvex::SafeSaveFile;
using Ilvex::SaveBytesSafely;

namespace {

QByteArray Name(const QString& path)
{
    return QFile::encodeName(path);
}

// Every entry below the folder with what identifies it: kind, inode, mode,
// a link's text, a file's bytes.
std::map<std::string, std::string> Nodes(const QString& folder)
{
    std::map<std::string, std::string> nodes;
    for (const QString& entry : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                        | QDir::NoDotAndDotDot)) {
        const QString path = QDir(folder).filePath(entry);
        struct stat info {};
        ::lstat(Name(path).constData(), &info);
        std::string text = std::to_string(info.st_mode) + " " + std::to_string(info.st_ino);
        if (S_ISLNK(info.st_mode)) {
            char target[4096] = {};
            ::readlink(Name(path).constData(), target, sizeof target - 1);
            text += std::string(" -> ") + target;
        } else if (S_ISREG(info.st_mode)) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            text += " " + file.readAll().toStdString();
        } else if (S_ISDIR(info.st_mode)) {
            for (const auto& [name, node] : Nodes(path))
                text += " [" + name + " " + node + "]";
        }
        nodes[entry.toStdString()] = text;
    }
    return nodes;
}

void WriteFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ::chmod(Name(path).constData(), mode);
}

using Socket = TestSupport::UnixSocket;

} // namespace

// A FIFO, a socket or a folder, named or behind a link or a chain of two:
// refused with its kind, before anything is written (a FIFO without reader
// would block the writer for ever), and every node stays as it was.
TEST(SafeSave, ANodeThatIsNoRegularFileIsRefusedAndKept)
{
    QTemporaryDir nodes, links;
    ASSERT_TRUE(nodes.isValid() && links.isValid());
    const QString fifo = nodes.filePath("fifo");
    ASSERT_EQ(::mkfifo(Name(fifo).constData(), 0644), 0);
    const Socket socket(nodes.filePath("socket"));
    ASSERT_GE(socket.fd, 0);
    const QString folder = nodes.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    WriteFile(folder + "/inside", "kept");
    const std::pair<QString, const char*> cases[] = {
        {fifo, "Is a FIFO"}, {nodes.filePath("socket"), "Is a socket"}, {folder, "Is a folder"}};
    for (const auto& [path, kind] : cases) {
        const QString link = links.filePath("link-" + QFileInfo(path).fileName());
        ASSERT_EQ(::symlink(Name(path).constData(), Name(link).constData()), 0);
        const QString chain = links.filePath("chain-" + QFileInfo(path).fileName());
        ASSERT_EQ(::symlink(Name(QFileInfo(link).fileName()).constData(), Name(chain).constData()), 0);
        for (const QString& target : {path, link, chain}) {
            SCOPED_TRACE(target.toStdString());
            const auto before = Nodes(nodes.path());
            const auto beforeLinks = Nodes(links.path());
            QString why;
            EXPECT_FALSE(SaveBytesSafely(target, "new picture", &why));
            EXPECT_EQ(why.toStdString(),
                      std::string(kind) + ", not a regular file: a save replaces only a regular file");
            EXPECT_EQ(Nodes(nodes.path()), before);
            EXPECT_EQ(Nodes(links.path()), beforeLinks);
        }
    }
}

// Through a link the file it names is replaced, with its mode; the link
// stays. The old bytes stay until the save is committed, and a save given
// up leaves them and no temporary file.
TEST(SafeSave, ALinkStaysAndTheFileItNamesKeepsItsMode)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.png");
    WriteFile(real, "old picture", 0640);
    const QString link = dir.filePath("link.png");
    ASSERT_EQ(::symlink("real.png", Name(link).constData()), 0);
    {
        SafeSaveFile file(link);
        ASSERT_TRUE(file.open()) << file.Reason().toStdString();
        EXPECT_EQ(file.TargetName(), real);
        file.write("half");
        file.cancelWriting();
    }
    EXPECT_EQ(Nodes(dir.path()).size(), 2u);
    SafeSaveFile file(link);
    ASSERT_TRUE(file.open());
    file.write("new picture");
    {
        QFile old(real);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old picture"));
    }
    ASSERT_TRUE(file.commit()) << file.Reason().toStdString();
    QFile now(real);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), QByteArray("new picture"));
    struct stat info {};
    ASSERT_EQ(::stat(Name(real).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Nodes(dir.path()).size(), 2u);
}

// A write the system refuses part way (the file size limit here) is named
// by its cause even after a writer seeks on and fails without a text of
// its own; the old file keeps its bytes and no temporary file is left.
TEST(SafeSave, ARefusedWriteNamesItsCauseAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.bin");
    WriteFile(target, "old picture");
    const auto before = Nodes(dir.path());
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    QString bytesWhy, streamWhy, cause;
    const bool bytesSaved = SaveBytesSafely(target, QByteArray(256 * 1024, 'x'), &bytesWhy);
    {
        SafeSaveFile file(target);
        if (file.open()) {
            QDataStream stream(&file);
            for (int i = 0; i < 64 * 1024; ++i)
                stream << quint32(i);
            file.seek(0); // clears Qt's error
            cause = file.RefusalCause();
            streamWhy = file.commit() ? QString() : file.Reason();
        }
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    const std::string tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG)).toStdString();
    EXPECT_FALSE(bytesSaved);
    EXPECT_EQ(bytesWhy.toStdString(), tooLarge);
    EXPECT_EQ(cause.toStdString(), tooLarge);
    EXPECT_EQ(streamWhy.toStdString(), tooLarge);
    EXPECT_EQ(Nodes(dir.path()), before);
}

// A file its owner protected, and a file in a folder the user may not
// write, are refused with the system's reason, as an ordinary user.
TEST(SafeSave, AProtectedFileIsRefusedForAnOrdinaryUser)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write any file";
    QTemporaryDir dir;
    const QString target = dir.filePath("protected.bin");
    WriteFile(target, "old picture", 0444);
    const auto before = Nodes(dir.path());
    QString why;
    EXPECT_FALSE(SaveBytesSafely(target, "new", &why));
    EXPECT_EQ(why.toStdString(), QString::fromLocal8Bit(std::strerror(EACCES)).toStdString());
    EXPECT_EQ(Nodes(dir.path()), before);
    const QString closed = dir.filePath("closed");
    ASSERT_TRUE(QDir().mkdir(closed));
    ::chmod(Name(closed).constData(), 0555);
    EXPECT_FALSE(SaveBytesSafely(closed + "/new.bin", "new", &why));
    EXPECT_EQ(why.toStdString(), (closed + ": " + QString::fromLocal8Bit(std::strerror(EACCES))).toStdString());
    ::chmod(Name(closed).constData(), 0755);
    EXPECT_TRUE(QDir(closed).isEmpty());
}

// The settings' XML file is saved through the one safe save: a FIFO in its
// place is refused (the sync fails, to be tried again), not waited for.
TEST(SafeSave, SettingsXmlLeavesAFifoInItsPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.xml");
    ASSERT_EQ(::mkfifo(Name(path).constData(), 0644), 0);
    const auto before = Nodes(dir.path());
    {
        Ilvex::SettingsXML xml(path, false);
        xml.setValue("G/key", 3);
        xml.sync();
        EXPECT_EQ(xml.status(), 1);
        EXPECT_TRUE(xml.isModified());
    } // its destructor syncs again, refused again
    EXPECT_EQ(Nodes(dir.path()), before);
}
