// The logs of a machine with many users: which log folder a user gets, the
// one open of the logs, and the rules file that only its user may change.
// Every case runs as the test's user and, when that is root, also as
// another real user (a forked child that takes the uid of "nobody"), while
// the files another user plants belong to the other uid of the pair.

#include "kernel/Locations.h"
#include "kernel/LogFile.h"
#include "kernel/Logger.h"
#include "support/SwappingLoop.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Ilvex;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool isRoot()
{
    return ::geteuid() == 0;
}

// The users a case runs as: this one, and nobody when this one is root.
std::vector<uid_t> runners()
{
    if (isRoot())
        return {0, kNobody};
    return {::geteuid()};
}

// A second ordinary user, who plants files; it needs no account.
constexpr uid_t kPlanter = 4242;

// The other user of the pair: nobody for root, the planter for nobody. Only
// root can hand files to it.
uid_t otherOf(uid_t runner)
{
    return runner == 0 ? kNobody : kPlanter;
}

// Whose a node is, seen from the user a case runs as.
enum class Owner { Own, Root, Other };

uid_t uidOf(Owner owner, uid_t runner)
{
    return owner == Owner::Own ? runner : owner == Owner::Root ? uid_t(0) : otherOf(runner);
}

// Only root can make nodes of other users.
bool canMake(std::initializer_list<Owner> owners, uid_t runner)
{
    for (const Owner o : owners)
        if (uidOf(o, runner) != ::geteuid() && !isRoot())
            return false;
    return true;
}

std::string who(uid_t runner)
{
    return runner == 0 ? std::string("root") : "uid " + std::to_string(runner);
}

// Runs body as the user: in a forked child that drops to the uid when it is
// not this process's own. The child's failed checks are its exit code.
void runAs(uid_t runner, const std::function<void()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (runner != ::geteuid()) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(runner) != 0)
                ::_exit(90);
        }
        ::umask(022);
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "as " << who(runner) << ": status " << status;
}

QByteArray bytes(const QString& path)
{
    return QFile::encodeName(path);
}

// A folder below the private test folder that every user may walk through.
class UsersFolder {
public:
    UsersFolder()
    {
        QByteArray pattern = bytes(QDir::tempPath()) + "/ilvex-users-XXXXXX";
        if (::mkdtemp(pattern.data()))
            root_ = QFile::decodeName(pattern);
        ::chmod(pattern.constData(), 0755);
    }
    ~UsersFolder()
    {
        if (!root_.isEmpty())
            QDir(root_).removeRecursively();
    }
    const QString& root() const { return root_; }

    // Makes the folder (parents as they are), then gives it its owner and mode.
    QString folder(const QString& sub, uid_t owner, mode_t mode) const
    {
        const QString path = root_ + '/' + sub;
        QDir().mkpath(path);
        set(path, owner, mode);
        return path;
    }
    QString file(const QString& sub, const QByteArray& content, uid_t owner, mode_t mode) const
    {
        const QString path = root_ + '/' + sub;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
        f.close();
        set(path, owner, mode);
        return path;
    }
    static void set(const QString& path, uid_t owner, mode_t mode)
    {
        if (isRoot())
            EXPECT_EQ(::lchown(bytes(path).constData(), owner, owner == 0 ? 0 : kNogroup), 0) << path.toStdString();
        EXPECT_EQ(::chmod(bytes(path).constData(), mode), 0) << path.toStdString();
    }

private:
    QString root_;
};

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// ---- the log folder ----------------------------------------------------------

// The system folder is taken only by the user who alone may write it (or,
// where it is missing, /var/log); everyone else logs into the state folder.
TEST(LogFolder, IsTheSystemsOnlyForTheUserWhoAloneMayWriteIt)
{
    struct Case {
        const char* what;
        Owner parent;
        mode_t parentMode;
        Owner folder;
        mode_t folderMode; // 0: no folder
        bool system;
    };
    const Case cases[] = {
        {"own folder", Owner::Own, 0755, Owner::Own, 0755, true},
        {"own folder, owner only", Owner::Own, 0755, Owner::Own, 0700, true},
        {"own folder its group may write", Owner::Own, 0755, Owner::Own, 0775, false},
        {"own folder others may write", Owner::Own, 0755, Owner::Own, 0757, false},
        {"own folder opened to all", Owner::Own, 0755, Owner::Own, 01777, false},
        {"the other user's folder", Owner::Own, 0755, Owner::Other, 0755, false},
        {"root's folder, as installed", Owner::Root, 0755, Owner::Root, 0755, false},
        {"the other user's folder opened to all", Owner::Own, 0755, Owner::Other, 01777, false},
        {"missing, own parent", Owner::Own, 0755, Owner::Own, 0, true},
        {"missing, own parent its group may write", Owner::Own, 0775, Owner::Own, 0, false},
        {"missing, parent opened to all", Owner::Own, 01777, Owner::Own, 0, false},
        {"missing, the other user's parent", Owner::Other, 0755, Owner::Own, 0, false},
    };
    for (const uid_t runner : runners()) {
        for (const Case& c : cases) {
            if (!canMake({c.parent, c.folder}, runner))
                continue;
            // Root's own folder is the system's as installed: root takes it.
            const bool system = c.system || (runner == 0 && c.parent == Owner::Root);
            SCOPED_TRACE(std::string(c.what) + " as " + who(runner));
            UsersFolder users;
            ASSERT_FALSE(users.root().isEmpty());
            const QString home = users.folder("home", runner, 0700);
            const QString parent = users.folder("var-log", uidOf(c.parent, runner), c.parentMode);
            const QString systemFolder = parent + "/ILVEX";
            if (c.folderMode != 0)
                users.folder("var-log/ILVEX", uidOf(c.folder, runner), c.folderMode);
            for (const char* stateHome : {"", "/state", "relative"}) {
                SCOPED_TRACE(std::string("XDG_STATE_HOME=") + stateHome);
                runAs(runner, [&] {
                    ::setenv("HOME", bytes(home).constData(), 1);
                    for (const char* name : {"APPDIR", "container", "FLATPAK_ID", "FLATPAK_SANDBOX_DIR"})
                        ::unsetenv(name);
                    QString state = home + "/.local/state";
                    if (*stateHome == '/') {
                        state = home + stateHome;
                        ::setenv("XDG_STATE_HOME", bytes(state).constData(), 1);
                    } else if (*stateHome) {
                        ::setenv("XDG_STATE_HOME", stateHome, 1); // not absolute: ignored
                    } else {
                        ::unsetenv("XDG_STATE_HOME");
                    }
                    Locations::Testing::setSystemLogFolder(systemFolder);
                    Locations::Testing::reset();
                    EXPECT_EQ(Locations::dirs(Locations::Log),
                              std::vector<QString>{system ? systemFolder : state + "/ILVEX"});
                });
            }
        }
    }
    Locations::Testing::setSystemLogFolder(QString());
    Locations::Testing::reset();
}

TEST(LogFolder, AnApplicationRootKeepsTheLogInTheHome)
{
    UsersFolder users;
    const QString home = users.folder("home", ::geteuid(), 0700);
    const QString parent = users.folder("var-log", ::geteuid(), 0755);
    runAs(::geteuid(), [&] {
        ::setenv("HOME", bytes(home).constData(), 1);
        ::setenv("APPDIR", "/opt/app", 1);
        ::setenv("XDG_STATE_HOME", bytes(home + "/state").constData(), 1);
        Locations::Testing::setSystemLogFolder(parent + "/ILVEX");
        Locations::Testing::reset();
        EXPECT_EQ(Locations::dirs(Locations::Log), std::vector<QString>{home + "/.local/log/ILVEX"});
    });
}

// ---- the one open of the logs ------------------------------------------------

TEST(LogFile, OpensOnlyARegularFileOfTheUser)
{
    for (const uid_t runner : runners()) {
        SCOPED_TRACE("as " + who(runner));
        UsersFolder users;
        ASSERT_FALSE(users.root().isEmpty());
        const QString own = users.folder("own", runner, 0755);
        users.file("own/kept.log", "a\n", runner, 0640);
        const QString target = users.file("own/target.txt", "untouched\n", runner, 0600);
        ASSERT_EQ(::symlink(bytes(target).constData(), bytes(own + "/link.log").constData()), 0);
        ASSERT_EQ(::symlink(bytes(own + "/nothing.txt").constData(), bytes(own + "/dangling.log").constData()), 0);
        ASSERT_EQ(::mkfifo(bytes(own + "/fifo.log").constData(), 0600), 0);
        UsersFolder::set(own + "/fifo.log", runner, 0600);
        users.folder("own/folder.log", runner, 0755);
        // A device node where the system lets root make one.
        const bool device = isRoot()
                            && ::mknod(bytes(own + "/device.log").constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        if (device)
            UsersFolder::set(own + "/device.log", runner, 0600);
        // A shared folder, as /tmp is, with a log the other user made there.
        users.folder("shared", 0, 01777);
        QString planted;
        if (isRoot())
            planted = users.file("shared/zbq.log", "theirs\n", otherOf(runner), 0666);

        runAs(runner, [&] {
            ::umask(0);
            struct stat st {};
            // A new file: private, this user's, with its missing folders.
            const QString fresh = own + "/a/b/new.log";
            int fd = LogFile::openForAppendMakingFolder(bytes(fresh).constData(), 0600, &st);
            ASSERT_GE(fd, 0) << std::strerror(errno);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks";
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            ::close(fd);
            for (const char* sub : {"/a", "/a/b"}) {
                ASSERT_EQ(::stat(bytes(own + sub).constData(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, 0700u) << sub;
            }
            // An own file: appended to, its mode kept.
            fd = LogFile::openForAppend(bytes(own + "/kept.log").constData(), 0600, &st);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(::write(fd, "b\n", 2), 2);
            ::close(fd);
            EXPECT_EQ(readFile(own + "/kept.log"), "a\nb\n");
            EXPECT_EQ(st.st_mode & 07777, 0640u);

            struct Refusal {
                const char* what;
                QString path;
                int error;
                int alsoError = 0; // the kernel's own refusal, where it has one
            };
            std::vector<Refusal> refusals = {
                {"a link to an own file", own + "/link.log", ELOOP},
                {"a dangling link", own + "/dangling.log", ELOOP},
                // Without a reader the open itself fails; with one, the check.
                {"a FIFO", own + "/fifo.log", ENXIO, EINVAL},
                {"a folder", own + "/folder.log", EISDIR},
            };
            if (device)
                refusals.push_back({"a device", own + "/device.log", EINVAL});
            // Where the system protects regular files in shared sticky
            // folders (fs.protected_regular) the kernel refuses it first.
            if (!planted.isEmpty())
                refusals.push_back({"the other user's file in a shared folder", planted, EPERM, EACCES});
            for (const Refusal& r : refusals) {
                const auto start = std::chrono::steady_clock::now();
                errno = 0;
                EXPECT_EQ(LogFile::openForAppend(bytes(r.path).constData(), 0600), -1) << r.what;
                EXPECT_TRUE(errno == r.error || (r.alsoError && errno == r.alsoError))
                    << r.what << ": " << std::strerror(errno);
                errno = 0;
                EXPECT_EQ(LogFile::openForAppendMakingFolder(bytes(r.path).constData(), 0600), -1) << r.what;
                EXPECT_TRUE(errno == r.error || (r.alsoError && errno == r.alsoError)) << r.what;
                EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << r.what;
            }
            EXPECT_EQ(readFile(target), "untouched\n");
            EXPECT_FALSE(QFile::exists(own + "/nothing.txt")) << "a dangling link makes no file";
            if (!planted.isEmpty())
                EXPECT_EQ(readFile(planted), "theirs\n");
        });
    }
}

// The log's folder is reached as a save reaches its own: in a shared
// sticky folder, a link of another user's on the way is not followed
// (EACCES, the kernel's own answer where it protects such links), however
// the path reaches it, while the user's own link is; nothing is made
// where the planted link leads.
TEST(LogFile, ALinkAnotherUserPlantedOnTheWayIsNotFollowed)
{
    if (!isRoot())
        GTEST_SKIP() << "needs the superuser to plant links as another user";
    UsersFolder users;
    ASSERT_FALSE(users.root().isEmpty());
    const QString shared = users.folder("shared", 0, 01777);
    const QString theirs = users.folder("theirs", kPlanter, 0777);
    const QString mine = users.folder("mine", kNobody, 0700);
    const auto plant = [](const QString& target, const QString& link, uid_t owner) {
        ASSERT_EQ(::symlink(bytes(target).constData(), bytes(link).constData()), 0);
        ASSERT_EQ(::lchown(bytes(link).constData(), owner, owner), 0);
    };
    plant(theirs, shared + "/state", kPlanter);
    plant("state", shared + "/hop", kNobody);
    plant(mine, shared + "/mystate", kNobody);
    runAs(kNobody, [&] {
        for (const QString& path : {shared + "/state/ILVEX/ILVEX.log", shared + "/hop/ILVEX.log",
                                    shared + "/state/ILVEX.log"}) {
            SCOPED_TRACE(path.toStdString());
            errno = 0;
            EXPECT_EQ(LogFile::openForAppendMakingFolder(bytes(path).constData(), 0600), -1);
            EXPECT_EQ(errno, EACCES) << std::strerror(errno);
            errno = 0;
            EXPECT_EQ(LogFile::openForAppend(bytes(path).constData(), 0600), -1);
            EXPECT_EQ(errno, EACCES) << std::strerror(errno);
        }
        const int fd = LogFile::openForAppendMakingFolder(bytes(shared + "/mystate/ILVEX/ILVEX.log").constData(), 0600);
        EXPECT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
    });
    EXPECT_EQ(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(" ").toStdString(), "");
    EXPECT_TRUE(QFileInfo(mine + "/ILVEX/ILVEX.log").isFile());
}

// The same against a race: while the second user swaps a folder of theirs
// in the shared folder with a link of theirs into another folder of theirs,
// hundreds of opens of a log in that folder each either reach the real
// folder or are refused, and nothing is ever made where the link leads.
TEST(LogFile, ASwappedFolderNeverLeadsTheLogThroughTheLink)
{
    if (!isRoot())
        GTEST_SKIP() << "needs the superuser to race as another user";
    TestSupport::SayProtectedSymlinks();
    UsersFolder users;
    ASSERT_FALSE(users.root().isEmpty());
    const QString shared = users.folder("shared", 0, 01777);
    const QString theirs = users.folder("theirs", kPlanter, 0777);
    const QString folder = users.folder("shared/d", kPlanter, 0777);
    const QString link = shared + "/l";
    ASSERT_EQ(::symlink(bytes(theirs).constData(), bytes(link).constData()), 0);
    ASSERT_EQ(::lchown(bytes(link).constData(), kPlanter, kPlanter), 0);
    {
        TestSupport::SwappingLoop loop(kPlanter, folder, link);
        runAs(kNobody, [&] {
            int opened = 0, refused = 0;
            for (int i = 0; i < 400; ++i) {
                for (const bool making : {false, true}) {
                    const QByteArray path = bytes(folder + (making ? "/ILVEX/ILVEX.log" : "/ILVEX.log"));
                    const int fd = making ? LogFile::openForAppendMakingFolder(path.constData(), 0600)
                                          : LogFile::openForAppend(path.constData(), 0600);
                    if (fd >= 0) {
                        ++opened;
                        EXPECT_EQ(::write(fd, "line\n", 5), 5);
                        ::close(fd);
                    } else {
                        EXPECT_EQ(errno, EACCES) << std::strerror(errno);
                        ++refused;
                    }
                }
            }
            std::printf("racing log opens: %d opened, %d refused\n", opened, refused);
            std::fflush(stdout);
        });
    }
    EXPECT_EQ(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(" ").toStdString(), "");
}

// ---- the rules file ------------------------------------------------------------

TEST(LogRules, ReadOnlyWhereNoOtherUserMayChangeIt)
{
    enum class Kind { File, Link, Fifo, Large };
    struct Case {
        const char* what;
        Owner folderOwner;
        mode_t folderMode;
        Owner fileOwner;
        mode_t fileMode;
        Kind kind;
        const char* error; // null: read
    };
    const Case cases[] = {
        {"own file in an own folder", Owner::Own, 0755, Owner::Own, 0644, Kind::File, nullptr},
        {"root's file in an own folder", Owner::Own, 0755, Owner::Root, 0644, Kind::File, nullptr},
        {"own file in root's folder", Owner::Root, 0755, Owner::Own, 0600, Kind::File, nullptr},
        {"its group may write it", Owner::Own, 0755, Owner::Own, 0664, Kind::File, "another user may change it"},
        {"others may write it", Owner::Own, 0755, Owner::Own, 0646, Kind::File, "another user may change it"},
        {"the other user's file", Owner::Own, 0755, Owner::Other, 0644, Kind::File, "another user may change it"},
        {"its folder's group may write", Owner::Own, 0775, Owner::Own, 0644, Kind::File,
         "another user may change its folder"},
        {"a folder opened to all", Owner::Root, 01777, Owner::Own, 0644, Kind::File,
         "another user may change its folder"},
        {"the other user's folder", Owner::Other, 0755, Owner::Own, 0644, Kind::File,
         "another user may change its folder"},
        {"a link to an own file", Owner::Own, 0755, Owner::Own, 0644, Kind::Link, "Error opening"},
        {"a FIFO", Owner::Own, 0755, Owner::Own, 0644, Kind::Fifo, "Error opening"},
        {"over 1 MiB", Owner::Own, 0755, Owner::Own, 0644, Kind::Large, "larger than 1 MiB"},
    };
    const QByteArray rules = "[common]\nlib.probe=debug\n";
    for (const uid_t runner : runners()) {
        for (const Case& c : cases) {
            if (!canMake({c.folderOwner, c.fileOwner}, runner))
                continue;
            const auto uidOf = [runner](Owner o) { return ::uidOf(o, runner); };
            SCOPED_TRACE(std::string(c.what) + " as " + who(runner));
            UsersFolder users;
            const QString folder = users.folder("rules", uidOf(c.folderOwner), c.folderMode);
            const QString path = folder + "/LogRules.txt";
            switch (c.kind) {
            case Kind::File:
                users.file("rules/LogRules.txt", rules, uidOf(c.fileOwner), c.fileMode);
                break;
            case Kind::Large:
                users.file("rules/LogRules.txt", rules + QByteArray((1 << 20) + 1, '#'), uidOf(c.fileOwner),
                           c.fileMode);
                break;
            case Kind::Link:
                users.file("rules/real.txt", rules, uidOf(c.fileOwner), c.fileMode);
                ASSERT_EQ(::symlink("real.txt", bytes(path).constData()), 0);
                break;
            case Kind::Fifo:
                ASSERT_EQ(::mkfifo(bytes(path).constData(), 0644), 0);
                UsersFolder::set(path, uidOf(c.fileOwner), c.fileMode);
                break;
            }
            // The folder's mode last: a folder opened to all gets its file first.
            UsersFolder::set(folder, uidOf(c.folderOwner), c.folderMode);
            runAs(runner, [&] {
                LogRules read;
                read.readAll(QByteArray(), path);
                const bool debug = read.levelsFor("lib.probe").debug;
                if (!c.error) {
                    EXPECT_TRUE(debug);
                    EXPECT_EQ(read.errors, QByteArray());
                } else {
                    EXPECT_FALSE(debug) << "the file's rule counted";
                    EXPECT_TRUE(read.errors.contains(c.error)) << read.errors.constData();
                    EXPECT_TRUE(read.errors.contains("\"" + bytes(path) + "\"")) << read.errors.constData();
                    EXPECT_TRUE(read.errors.endsWith('\n'));
                }
            });
        }
    }
}

// A rules file that is not there is no error.
TEST(LogRules, NoFileIsNoError)
{
    UsersFolder users;
    LogRules read;
    read.readAll("lib.x=debug", users.root() + "/LogRules.txt");
    EXPECT_EQ(read.errors, QByteArray());
    EXPECT_TRUE(read.levelsFor("lib.x").debug);
}

} // namespace
