// The host-link log writers: line forms, cuts, the trace switch and the
// handling of the log file itself.

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "support/LinkTestSupport.h"
#include "ZBQ/ZBQLog.h"

using namespace Ilvex::ZBQ;
using namespace LinkTest;

namespace {

const bool logOffAtStart = (test_hooks::set_log_path(""), true);

class Log : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = std::make_unique<TempDir>();
        path = dir->file("zbq.log");
        test_hooks::set_log_path(path);
        savedTrace = broker_trace_enabled();
        savedTag = broker_side_tag();
        broker_set_side_tag('S');
    }
    void TearDown() override
    {
        test_hooks::set_log_path("");
        test_hooks::set_trace_enabled(savedTrace);
        broker_set_side_tag(savedTag);
    }

    std::unique_ptr<TempDir> dir;
    std::string path;
    bool savedTrace = false;
    char savedTag = 'S';
};

} // namespace

TEST_F(Log, LineFormsAndCuts)
{
    test_hooks::set_trace_enabled(false);
    broker_log_line("Please don't run this file directly");
    broker_log("value %d\n", 42);
    broker_trace("hidden %d\n", 1);
    broker_set_side_tag('M');
    broker_log("no newline added");
    EXPECT_EQ(readFile(path), "Please don't run this file directly\n[S]: value 42\n[M]: no newline added");

    std::remove(path.c_str());
    const std::string longText(5000, 'x');
    broker_log_line("%s", longText.c_str());
    EXPECT_EQ(readFile(path), std::string(4093, 'x') + "\n");

    std::remove(path.c_str());
    broker_log("%s", longText.c_str());
    EXPECT_EQ(readFile(path), "[M]: " + std::string(4090, 'x'));
}

TEST_F(Log, TraceOnlyWhenSwitchedOn)
{
    test_hooks::set_trace_enabled(false);
    broker_trace("off\n");
    EXPECT_FALSE(std::filesystem::exists(path));
    test_hooks::set_trace_enabled(true);
    broker_trace("received msg %d [%d]\n", 259, 80);
    EXPECT_EQ(readFile(path), "[S]: received msg 259 [80]\n");
}

TEST_F(Log, NewFileIsPrivateAndModesAreNeverChanged)
{
    broker_log_line("first");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    broker_log_line("second");
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(path), "first\nsecond\n");
}

TEST_F(Log, MissingFolderIsCreated)
{
    const std::string inFolder = dir->file("ILVEX/ilvex_zbq.log");
    test_hooks::set_log_path(inFolder);
    broker_log_line("line");
    EXPECT_EQ(readFile(inFolder), "line\n");
    struct stat st;
    ASSERT_EQ(stat(dir->file("ILVEX").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(Log, UnusableLocationsDropTheLine)
{
    // A symbolic link planted at the log path is not followed.
    const std::string target = dir->file("target");
    { std::ofstream(target) << "untouched"; }
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    broker_log_line("dropped");
    EXPECT_EQ(readFile(target), "untouched");

    // A FIFO without reader neither blocks nor receives the line.
    const std::string fifo = dir->file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test_hooks::set_log_path(fifo);
    broker_log_line("dropped");

    // A folder that cannot be created (its parent is a file).
    test_hooks::set_log_path(target + "/sub/ilvex_zbq.log");
    broker_log_line("dropped");
    EXPECT_EQ(readFile(target), "untouched");

    // No path: no log at all.
    test_hooks::set_log_path("");
    broker_log_line("dropped");
}

TEST_F(Log, ContractViolationIsLoggedAndEndsTheProcess)
{
    EXPECT_EXIT(broker_assert_failed("ZBQ/ZBQBroker.cpp", 123, "send_message", "!buff == !buff_len"),
                ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(readFile(path), "[S]: ASSERTION FAILED: ZBQ/ZBQBroker.cpp:123, send_message: !buff == !buff_len\n");
}

// The log is opened as the program log is: a file that another user made in
// a shared folder (as /tmp is) receives nothing, whatever its mode.
TEST_F(Log, AFileOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the file to another user";
    { std::ofstream(path) << "theirs\n"; }
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    test_hooks::set_trace_enabled(true);
    broker_log_line("image /home/someone/private.png");
    broker_trace("request fields\n");
    EXPECT_EQ(readFile(path), "theirs\n");
}

// A log that cannot be opened loses its lines, and the process says so
// once (for each log file chosen) on standard error, naming the file and the
// reason.
TEST_F(Log, ALostLogIsSaidOnce)
{
    const std::string fifo = dir->file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test_hooks::set_log_path(fifo);
    ::testing::internal::CaptureStderr();
    broker_log_line("one");
    broker_log("two\n");
    broker_log_line("three");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "*** host-link log: can't open " + fifo + ": No such device or address\n");
}
