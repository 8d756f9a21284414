// The one safe save: only a regular file or nothing at the end of the
// target's links is replaced, once the new bytes are whole; a refusal or a
// failed write keeps every node as it was and leaves no temporary file; the
// reason is the system's own. The settings' XML files are saved through it.

#include "kernel/SafeSave.h"
#include "kernel/SettingsXML.h"
#include "support/ChildAnswer.h"
#include "support/SwappingLoop.h"
#include "support/UnixSocket.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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

namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kPlanter = 4242; // a second user, who plants links and folders
constexpr gid_t kShared = 4243;  // a group the first user belongs to

QString ModeOf(const QString& path)
{
    struct stat info {};
    ::stat(Name(path).constData(), &info);
    return QString::number(info.st_mode & 07777, 8);
}

// What the save said when run as the user (uid, gid, supplementary
// groups) in a process of its own: "saved" or the reason.
std::string SaveAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const QString& path)
{
    return TestSupport::AnswerOfChild([&]() -> std::string {
               if (!TestSupport::BecomeUser(uid, gid, groups))
                   return "cannot become the user";
               QString why;
               return SaveBytesSafely(path, "new picture", &why) ? "saved" : why.toStdString();
           })
        .text;
}

// A folder of the test's made with the owner and mode given.
void MakeFolder(const QString& path, uid_t owner, mode_t mode)
{
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chown(Name(path).constData(), owner, owner), 0);
    ASSERT_EQ(::chmod(Name(path).constData(), mode), 0);
}

void Plant(const QString& link, const QString& target, uid_t owner)
{
    ASSERT_EQ(::symlink(Name(target).constData(), Name(link).constData()), 0);
    ASSERT_EQ(::lchown(Name(link).constData(), owner, owner), 0);
}

std::string Planted(const QString& link)
{
    return "Is a link of another user's in a shared folder, not followed: " + link.toStdString();
}

} // namespace

// In a sticky folder that others may write, a link is followed only as the
// kernel's protected-symlinks rule would, whatever the system's setting:
// the user's own and the folder owner's. A link another user planted there
// (to the user's private file, dangling into a folder of theirs, as a hop
// of a chain, as a folder of the path) is refused naming that link, for
// the superuser too, and every node stays as it was.
TEST(SafeSave, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to save as two users";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chmod(Name(dir.path()).constData(), 0755);
    const QString shared = dir.filePath("shared"), theirs = dir.filePath("theirs");
    const QString planted = dir.filePath("planted"), mine = dir.filePath("mine");
    MakeFolder(shared, 0, 01777);    // as /var/tmp
    MakeFolder(planted, kPlanter, 01777); // a shared folder of the planter's
    MakeFolder(theirs, kPlanter, 0777);
    MakeFolder(mine, kNobody, 0700);
    WriteFile(mine + "/secret.png", "private", 0600);
    WriteFile(mine + "/own.png", "old picture", 0640);
    for (const char* file : {"/secret.png", "/own.png"})
        ASSERT_EQ(::chown(Name(mine + file).constData(), kNobody, kNobody), 0);
    Plant(shared + "/out.png", mine + "/secret.png", kPlanter);
    Plant(shared + "/dangling.png", theirs + "/new.png", kPlanter);
    Plant(shared + "/hop.png", mine + "/secret.png", kPlanter);
    Plant(shared + "/chain.png", "hop.png", kNobody);
    Plant(shared + "/folder", mine, kPlanter);
    Plant(shared + "/own.png", mine + "/own.png", kNobody);
    Plant(planted + "/result.png", theirs + "/result.png", kPlanter);

    struct Case {
        uid_t user;
        QString path;
        std::string answer;
    };
    const Case cases[] = {
        {kNobody, shared + "/out.png", Planted(shared + "/out.png")},
        {kNobody, shared + "/dangling.png", Planted(shared + "/dangling.png")},
        {kNobody, shared + "/chain.png", Planted(shared + "/hop.png")},
        {kNobody, shared + "/folder/new.png", Planted(shared + "/folder")},
        {0, shared + "/out.png", Planted(shared + "/out.png")},
        // The user's own link, and a link of the folder's owner, save
        // through as before.
        {kNobody, shared + "/own.png", "saved"},
        {kNobody, planted + "/result.png", "saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " as " + std::to_string(c.user));
        const auto before = Nodes(dir.path());
        EXPECT_EQ(SaveAs(c.user, c.user, {}, c.path), c.answer);
        if (c.answer != "saved") {
            EXPECT_EQ(Nodes(dir.path()), before);
        }
    }
    QFile own(mine + "/own.png");
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("new picture"));
    EXPECT_EQ(ModeOf(mine + "/own.png").toStdString(), "640");
    EXPECT_TRUE(QFileInfo(shared + "/own.png").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(theirs + "/result.png"));
}

// A new file gets 0666 less the umask, as a file the kernel creates for
// any program; a replaced file keeps its mode whatever the umask.
TEST(SafeSave, ANewFileHasTheUmasksModeAndAReplacedOneKeepsItsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t old = ::umask(022);
    for (const mode_t mask : {mode_t(077), mode_t(002), mode_t(022)}) {
        SCOPED_TRACE("umask " + QString::number(mask, 8).toStdString());
        ::umask(mask);
        const QString fresh = dir.filePath(QString("new-%1.png").arg(mask, 0, 8));
        const QString kept = dir.filePath(QString("kept-%1.png").arg(mask, 0, 8));
        WriteFile(kept, "old picture", 0604);
        QString why;
        EXPECT_TRUE(SaveBytesSafely(fresh, "new picture", &why)) << why.toStdString();
        EXPECT_TRUE(SaveBytesSafely(kept, "new picture", &why)) << why.toStdString();
        EXPECT_EQ(ModeOf(fresh).toStdString(), QString::number(0666 & ~mask, 8).toStdString());
        EXPECT_EQ(ModeOf(kept).toStdString(), "604");
    }
    ::umask(old);
}

// The path is walked as the system would walk it: "." and ".." (in the
// path and in a link's text), repeated and trailing slashes, relative and
// absolute links, a loop of links; a folder that is missing, closed or no
// folder is named with the system's reason, the path ending in a folder is
// refused as one, and the target is the file the links lead to.
TEST(SafeSave, EveryFormOfAPathReachesTheFileTheSystemWould)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(root + "/a/b"));
    WriteFile(root + "/plain.png", "old");
    ASSERT_EQ(::symlink("../a/b", Name(root + "/a/up").constData()), 0);
    ASSERT_EQ(::symlink(Name(root + "/a").constData(), Name(root + "/abs").constData()), 0);
    ASSERT_EQ(::symlink("b/../b/out.png", Name(root + "/a/hop.png").constData()), 0);
    ASSERT_EQ(::symlink("loop2", Name(root + "/loop1").constData()), 0);
    ASSERT_EQ(::symlink("loop1", Name(root + "/loop2").constData()), 0);
    ASSERT_EQ(::symlink("/", Name(root + "/top").constData()), 0);
    const QString folder = "Is a folder, not a regular file: a save replaces only a regular file";
    struct Case {
        QString path;
        QString target; // saved there, or
        QString refusal;
    };
    const Case cases[] = {
        {root + "/a/./b/../b//x.png", root + "/a/b/x.png", {}},
        {root + "/a/b/x.png/", root + "/a/b/x.png", {}},
        {root + "/a/up/y.png", root + "/a/b/y.png", {}},
        {root + "/abs/b/../z.png", root + "/a/z.png", {}},
        {root + "/a/hop.png", root + "/a/b/out.png", {}},
        {root + "/a/up/../../a/b/w.png", root + "/a/b/w.png", {}},
        {root + "/loop1", {}, QString::fromLocal8Bit(std::strerror(ELOOP))},
        {root + "/missing/more/../x.png", {}, root + "/missing: " + QString::fromLocal8Bit(std::strerror(ENOENT))},
        {root + "/plain.png/inside/x.png", {}, root + "/plain.png/inside: " + QString::fromLocal8Bit(std::strerror(ENOTDIR))},
        {root + "/a/b", {}, folder},
        {root + "/a/..", {}, folder},
        {root + "/top", {}, folder},
        {QStringLiteral("/"), {}, folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString target;
        EXPECT_EQ(Ilvex::SaveTargetRefusal(c.path, &target).toStdString(), c.refusal.toStdString());
        if (!c.refusal.isEmpty())
            continue;
        EXPECT_EQ(target.toStdString(), c.target.toStdString());
        QString why;
        EXPECT_TRUE(SaveBytesSafely(c.path, "new picture", &why)) << why.toStdString();
        QFile saved(c.target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), QByteArray("new picture"));
    }
    // A relative path, from the current folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root + "/a"));
    QString why;
    EXPECT_TRUE(SaveBytesSafely("up/../b/relative.png", "new picture", &why)) << why.toStdString();
    QDir::setCurrent(before);
    EXPECT_TRUE(QFileInfo(root + "/a/b/relative.png").isFile());
    EXPECT_TRUE(QFileInfo(root + "/a/hop.png").isSymLink());
}

// A save writes a picture, not a program: a replaced file keeps its
// permission bits, never the set-user-id, set-group-id or sticky bit.
TEST(SafeSave, AReplacedFileLosesTheSetIdAndStickyBits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t old = ::umask(022);
    const std::pair<mode_t, mode_t> cases[] = {
        {04755, 0755}, {02755, 0755}, {06755, 0755}, {01755, 0755}, {07777, 0777}, {0755, 0755}, {02640, 0640},
    };
    for (const auto& [before, after] : cases) {
        const QString path = dir.filePath(QString("tool-%1.png").arg(before, 0, 8));
        SCOPED_TRACE(path.toStdString());
        WriteFile(path, "old picture", before);
        ASSERT_EQ(ModeOf(path).toStdString(), QString::number(before, 8).toStdString());
        QString why;
        EXPECT_TRUE(SaveBytesSafely(path, "new picture", &why)) << why.toStdString();
        EXPECT_EQ(ModeOf(path).toStdString(), QString::number(after, 8).toStdString());
    }
    ::umask(old);
}

// A replaced file keeps its owner and group where the saver may set them:
// the superuser's save over a user's 0640 picture leaves it the user's; an
// ordinary user keeps a group they belong to.
TEST(SafeSave, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to own files as other users";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chmod(Name(dir.path()).constData(), 0755);
    const QString home = dir.filePath("home");
    MakeFolder(home, kNobody, 0755);
    struct Case {
        uid_t saver;
        std::vector<gid_t> groups;
        uid_t owner;
        gid_t group;
        mode_t mode;
    };
    const Case cases[] = {
        {0, {}, kNobody, kNobody, 0640},
        {0, {}, kPlanter, kShared, 0640},
        {kNobody, {kShared}, kNobody, kShared, 0660},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString path = home + QString("/picture-%1.png").arg(index++);
        SCOPED_TRACE(path.toStdString() + " saved by " + std::to_string(c.saver));
        WriteFile(path, "old picture", c.mode);
        ASSERT_EQ(::chown(Name(path).constData(), c.owner, c.group), 0);
        EXPECT_EQ(SaveAs(c.saver, c.saver, c.groups, path), "saved");
        struct stat info {};
        ASSERT_EQ(::stat(Name(path).constData(), &info), 0);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_gid, c.group);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        QFile now(path);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        EXPECT_EQ(now.readAll(), QByteArray("new picture"));
    }
}

namespace {

// Runs `body` in a process of its own as the user (uid and gid the same).
std::string RunAs(uid_t uid, const std::function<std::string()>& body)
{
    return TestSupport::AnswerOfChild([&] { return TestSupport::BecomeUser(uid, uid) ? body() : "cannot become the user"; })
        .text;
}

} // namespace

// The link rule holds against a race: while a second user swaps a folder
// of theirs in a shared sticky folder with a link of theirs (to the
// saver's private folder, or into another folder of their own), every one
// of hundreds of saves through that folder either lands in the real folder
// or is refused naming the link. The private file is never replaced,
// nothing is written or left in the folder the link names, for an
// ordinary user and the superuser alike. Where fs.protected_symlinks is 1
// the kernel alone refuses such links; the test says which it ran with.
TEST(SafeSave, ASwappedFolderNeverLeadsTheSaveThroughTheLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to save as two users";
    TestSupport::SayProtectedSymlinks();
    RecordProperty("protected_symlinks", TestSupport::ProtectedSymlinks());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chmod(Name(dir.path()).constData(), 0755);
    const QString shared = dir.filePath("shared"), theirs = dir.filePath("theirs");
    const QString mine = dir.filePath("mine"), roots = dir.filePath("roots");
    MakeFolder(shared, 0, 01777);
    MakeFolder(theirs, kPlanter, 0777);
    MakeFolder(mine, kNobody, 0700);
    MakeFolder(roots, 0, 0700);
    WriteFile(mine + "/secret.png", "private", 0600);
    ASSERT_EQ(::chown(Name(mine + "/secret.png").constData(), kNobody, kNobody), 0);
    WriteFile(roots + "/secret.png", "private", 0600);

    struct Case {
        uid_t saver;
        QString wrong; // the folder the link names
    };
    const Case cases[] = {{kNobody, mine}, {kNobody, theirs}, {0, roots}};
    constexpr int kSaves = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE("saved by " + std::to_string(c.saver) + ", the link to " + c.wrong.toStdString());
        const QString folder = shared + "/d", link = shared + "/l";
        MakeFolder(folder, kPlanter, 0777);
        Plant(link, c.wrong, kPlanter);
        const auto wrongBefore = Nodes(c.wrong);
        std::string answer;
        {
            TestSupport::SwappingLoop loop(kPlanter, folder, link);
            answer = RunAs(c.saver, [&] {
                int saved = 0, refused = 0;
                std::string other;
                for (int i = 0; i < kSaves; ++i) {
                    QString why;
                    if (SaveBytesSafely(folder + "/secret.png", "new picture", &why))
                        ++saved;
                    else if (why.startsWith("Is a link of another user's in a shared folder, not followed: "))
                        ++refused;
                    else
                        other = why.toStdString();
                }
                return std::to_string(saved) + " saved, " + std::to_string(refused) + " refused" +
                       (other.empty() ? std::string() : ", last other reason: " + other);
            });
        }
        std::printf("%s as %u through the link to %s: %s\n", "racing saves", unsigned(c.saver),
                    qPrintable(QFileInfo(c.wrong).fileName()), answer.c_str());
        EXPECT_EQ(answer.find("last other reason"), std::string::npos) << answer;
        EXPECT_EQ(Nodes(c.wrong), wrongBefore) << answer;
        // Whichever name the real folder has now, it holds only the picture.
        for (const QString& name : {folder, link}) {
            struct stat info {};
            if (::lstat(Name(name).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
                const auto nodes = Nodes(name);
                EXPECT_LE(nodes.size(), 1u);
                for (const auto& [entry, node] : nodes)
                    EXPECT_EQ(entry, "secret.png");
            }
        }
        for (const QString& name : {folder, link}) {
            struct stat info {};
            if (::lstat(Name(name).constData(), &info) == 0 && S_ISDIR(info.st_mode))
                QDir(name).removeRecursively();
            else
                ::unlink(Name(name).constData());
        }
    }
}

// The output folder of a folder writer is made through the walk of a save:
// missing folders on the way with 0777 less the umask, a link another user
// planted in a shared folder not followed (no folder of the user's made in
// theirs), the user's own link followed, a file in the way named.
TEST(SafeSave, AnOutputFolderIsMadeThroughTheWalkOfASave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chmod(Name(dir.path()).constData(), 0755);
    WriteFile(dir.filePath("file"), "x");
    const mode_t mask = ::umask(022);
    EXPECT_EQ(Ilvex::MakeFolders(dir.filePath("a/b/c")), QString());
    EXPECT_EQ(ModeOf(dir.filePath("a/b/c")).toStdString(), "755");
    EXPECT_EQ(ModeOf(dir.filePath("a")).toStdString(), "755");
    EXPECT_EQ(Ilvex::MakeFolders(dir.filePath("a/b/c")), QString()) << "an existing folder";
    EXPECT_EQ(Ilvex::MakeFolders(dir.filePath("file/sub")).toStdString(),
              "cannot make the folder " + dir.filePath("file/sub").toStdString() + ": Not a directory");
    EXPECT_EQ(Ilvex::MakeFolders(dir.filePath("file")).toStdString(),
              "cannot make the folder " + dir.filePath("file").toStdString() + ": Not a directory");
    ::umask(mask);
    if (::geteuid() != 0)
        return;
    const QString shared = dir.filePath("shared"), theirs = dir.filePath("theirs");
    MakeFolder(shared, 0, 01777);
    MakeFolder(theirs, kPlanter, 0777);
    Plant(shared + "/levels", theirs + "/levels", kPlanter);
    Plant(shared + "/mine", dir.filePath("a"), kNobody);
    const std::string refused = TestSupport::AnswerOfChild([&]() -> std::string {
        if (!TestSupport::BecomeUser(kNobody, kNobody, {}))
            return "cannot become the user";
        return Ilvex::MakeFolders(shared + "/levels").toStdString();
    }).text;
    EXPECT_EQ(refused, "cannot make the folder " + (shared + "/levels").toStdString() + ": " + Planted(shared + "/levels"));
    EXPECT_FALSE(QFileInfo::exists(theirs + "/levels"));
    ::chown(Name(dir.filePath("a")).constData(), kNobody, kNobody);
    ::chown(Name(dir.filePath("a/b")).constData(), kNobody, kNobody);
    const std::string own = TestSupport::AnswerOfChild([&]() -> std::string {
        if (!TestSupport::BecomeUser(kNobody, kNobody, {}))
            return "cannot become the user";
        return Ilvex::MakeFolders(shared + "/mine/b/d").toStdString();
    }).text;
    EXPECT_EQ(own, "");
    EXPECT_TRUE(QFileInfo(dir.filePath("a/b/d")).isDir());
}
