// The host link between two real processes: this test program holds the
// master end (or a hand-made shared file), zbq_test_slave the filter's end.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <boost/interprocess/exceptions.hpp>

#include "support/LinkLogTest.h"
#include "ZBQ/ZBQBroker.h"

using namespace Ilvex::ZBQ;
using namespace LinkTest;

namespace {

// Nothing may reach the real log location, not even before the first test.
const bool logOffAtStart = (test_hooks::set_log_path(""), true);

// Path of the filter program, handed in by the build as a macro.
const std::string SlaveProgram = ZBQ_TEST_SLAVE;
// Largest payload of one message, 67,111,936 bytes (64 MiB and 3,072 bytes). A longer stream is
// cut into several blocks, so Block + 1 bytes is the shortest stream that needs two.
constexpr uint32_t Block = ZBQDataPad::MaxDataSize;

// Fixture of the tests in which a Broker or a ManualPad starts a real filter process. The started
// process takes over this program's environment, so the switches that change its logging have to
// be settled before a test starts it.
class Link : public LinkLogTest
{
protected:
    void SetUp() override
    {
        LinkLogTest::SetUp();
        // Some tests set this variable and leave it set. Clearing it here keeps a trace from
        // leaking into the next test, where the checks for an empty log would then fail.
        unsetenv("ILVEX_RPC_LOG");
        unsetenv("ZBQ_TEST_MUTE");
    }

    // Lines the filter process wrote with a "[S]: " prefix.
    std::string slaveLines() const
    {
        // Only the prefix with the colon counts. Reports of the form "[S] Exception caught: ..."
        // are skipped here, so tests look for those in log() itself. Each kept line gets a newline
        // even if the log lacked one, which makes this text unfit for checking line ends.
        std::string out;
        std::istringstream in(log());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("[S]: ", 0) == 0)
                out += line + "\n";
        return out;
    }
};

// Turns the message now in the pad into text to compare. Only S2M_Done carries a final answer; any
// other id comes back as "<message N>", so a failed comparison shows what the filter sent instead.
std::string replyText(const Broker& host)
{
    if (host.msg_id() != S2M_Done)
        return "<message " + std::to_string(host.msg_id()) + ">";
    return std::string(reinterpret_cast<const char*>(host.data()), host.msg_size());
}

// One full turn: send_message hands the pad to the filter and returns when the filter has handed
// it back, or gives false when no answer came. If the filter asks something in between, the result
// is "<message N>" and the host still owes it an answer.
std::string command(Broker& host, const std::string& text)
{
    if (!host.send_message(M2S_Run, text.data(), uint32_t(text.size())))
        return "<no reply>";
    return replyText(host);
}

// Hands a command over without waiting for the answer (for filters that
// are expected to end while serving it).
void postCommand(Broker& host, const std::string& text)
{
    // The text goes straight into the pad, and the post that follows only announces its length.
    // The copy must come first, because the post wakes the filter. Nothing here checks the length,
    // so the text has to fit the data area.
    std::memcpy(host.data(), text.data(), text.size());
    test_hooks::post_message(host, M2S_Run, uint32_t(text.size()));
}

// Reads through a descriptor of its own, not through the host's mapping, and so shows what another
// process would find in the file. A short read counts as a failure.
std::string fileBytes(const std::string& path, off_t offset, size_t n)
{
    std::string out(n, '\0');
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || pread(fd, out.data(), n, offset) != ssize_t(n))
        out = "<unreadable>";
    // Also reached when the open worked but the read failed, so the descriptor is closed on both
    // paths.
    if (fd >= 0)
        close(fd);
    return out;
}

// For plain values of up to 12 bytes: on failure fileBytes returns the 12 characters of
// "<unreadable>", which still cover the copy, and the odd number they make fails the comparison.
// The temporary string lives until the end of the memcpy statement.
template <class T>
T fileValue(const std::string& path, off_t offset)
{
    T v{};
    std::memcpy(&v, fileBytes(path, offset, sizeof v).data(), sizeof v);
    return v;
}

} // namespace

TEST_F(Link, HandshakePingsBothWaysAndQuit)
{
    // Declared outside the block because both are checked again after the host has been destroyed.
    std::string padPath, padFolder;
    {
        Broker host("", true, SlaveProgram);
        ASSERT_TRUE(host.master());
        // The constructor returns only after the handshake, so the filter's first answer is
        // already in the pad.
        EXPECT_EQ(host.msg_id(), S2M_Started);
        padPath = host.shared_file_path();
        padFolder = padPath.substr(0, padPath.find_last_of('/'));

        // The file and its folder are private to this user.
        struct stat st;
        // lstat describes the name itself; a symbolic link would show up as a link here and fail
        // the check for a regular file.
        ASSERT_EQ(lstat(padPath.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // The mask 07777 takes in the setuid, setgid and sticky bits too, so the mode must be
        // exactly 0600.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_size, off_t(Off::PadSize));
        ASSERT_EQ(lstat(padFolder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);

        // The wire layout as the host sees it in the file.
        EXPECT_EQ(fileBytes(padPath, Off::Magic1, 4), "TRTS");
        EXPECT_EQ(fileBytes(padPath, Off::Magic2, 4), "ATAD");
        EXPECT_EQ(fileBytes(padPath, Off::Magic3, 4), "#DNE");
        EXPECT_EQ(fileValue<uint32_t>(padPath, Off::Revision), 4u);
        EXPECT_EQ(fileValue<uint32_t>(padPath, Off::MaxData), 67111936u);
        EXPECT_EQ(fileValue<int64_t>(padPath, Off::MasterPid), int64_t(getpid()));
        // The filter enters its own process id during the handshake; it must match the one the
        // host got when starting it.
        EXPECT_EQ(fileValue<int64_t>(padPath, Off::SlavePid), int64_t(host.child_pid()));
        EXPECT_EQ(fileValue<uint32_t>(padPath, Off::MsgId), S2M_Started);

        // Host to filter.
        EXPECT_EQ(command(host, "ping"), "pong");
        // Filter to host: the filter asks, the host answers within the turn.
        ASSERT_TRUE(host.send_message(M2S_Run, "ask", 3));
        // This send returned with a question, not with the final answer. The host still has the
        // turn and must reply with a second send_message, which then returns with the result of
        // the command.
        ASSERT_EQ(host.msg_id(), S2M_GetChannel);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(host.data()), host.msg_size()), "ping?");
        ASSERT_TRUE(host.send_message(256, "pong!", 5));
        EXPECT_EQ(replyText(host), "asked:ok");
        EXPECT_TRUE(host.other_side_still_running());

        // Ends the filter in the orderly way. Its exit code is 0 here; the other tests expect 1
        // when the host is gone or the shutdown bit is set, and 2 after a reported exception.
        host.disconnectFromChild();
        const auto status = host.wait_child_exit(5000);
        EXPECT_EQ(describeStatus(status), exitText(0));
        EXPECT_EQ(host.msg_id(), S2M_Quit); // the filter's farewell
        EXPECT_EQ(host.msg_size(), 0u);
        EXPECT_FALSE(host.other_side_still_running());
    }
    // The master removes what it made.
    EXPECT_FALSE(std::filesystem::exists(padPath));
    EXPECT_FALSE(std::filesystem::exists(padFolder));
    // Without ILVEX_RPC_LOG a clean run leaves no filter line.
    EXPECT_EQ(slaveLines(), "");
}

TEST_F(Link, FullTraceOnlyWhenSwitchedOnAtStart)
{
    // Must come before the Broker is built, since the filter gets its environment when it is
    // started.
    setenv("ILVEX_RPC_LOG", "", 1); // present, even empty, switches the trace on
    {
        Broker host("", true, SlaveProgram);
        EXPECT_EQ(command(host, "ping"), "pong");
    }
    // Read after the block, when the host's end of the link is gone.
    const std::string lines = slaveLines();
    EXPECT_TRUE(contains(lines, "[S]: Broker ctor - start\n")) << lines;
    EXPECT_TRUE(contains(lines, "[S]: Broker ctor: slave\n")) << lines;
    // The number in brackets is the payload length, 4 for "ping".
    EXPECT_TRUE(contains(lines, "[S]: received msg 259 [4]\n")) << lines;
    EXPECT_FALSE(contains(lines, "ASSERTION")) << lines;
}

// Every trace line ends with its newline, so that the next line (the
// broker's end, an exception after it) starts a line of its own: with a
// quit, and with the shutdown bit that ends the filter from its wait.
TEST_F(Link, EveryTraceLineEndsItsLine)
{
    setenv("ILVEX_RPC_LOG", "", 1);
    {
        Broker host("", true, SlaveProgram);
        EXPECT_EQ(command(host, "ping"), "pong");
    }
    {
        Broker host("", true, SlaveProgram);
        EXPECT_EQ(command(host, "ping"), "pong");
        // The bit alone does not wake a filter that waits for its turn, and send_message throws
        // once the bit is set. The post through the test hook therefore does the waking.
        host.set_shutdown();
        test_hooks::post_message(host, M2S_Run, 0);
        EXPECT_EQ(describeStatus(host.wait_child_exit(5000)), exitText(1));
    }
    // The raw log is needed here: slaveLines() splits at newlines and adds its own, which would
    // hide a missing one.
    const std::string text = log();
    EXPECT_TRUE(contains(text, "[S]: BrokerBase dtor\n")) << text;
    // The filter sees the shutdown flag, or, when the host's side of the
    // link is already gone by then, that the host went: either ends its line.
    EXPECT_TRUE(contains(text, "[S]: ### pad()->shutdown ###\n") ||
                contains(text, "[S]: ### Slave: host is not running anymore\n"))
        << text;
    // Each place where a tag occurs must be the start of the text or follow a newline. A trace
    // line without its newline would leave the next tag in mid-line.
    for (const char* tag : {"[S]: ", "[M]: "})
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1))
            EXPECT_TRUE(at == 0 || text[at - 1] == '\n') << "mid-line at " << at << ":\n"
                                                         << text.substr(at > 80 ? at - 80 : 0, 160);
}

TEST_F(Link, DataStreamsBothWays)
{
    Broker host("", true, SlaveProgram);
    // The edges of the block arithmetic: nothing, a single byte, one block filled exactly, and one
    // byte more, which needs a second block.
    const uint64_t sizes[] = {0, 1, Block, uint64_t(Block) + 1};
    // One guard byte past the longest stream.
    std::vector<unsigned char> buffer(uint64_t(Block) + 2);
    uint64_t seed = 11;
    for (uint64_t n : sizes) {
        // A new seed for each size, so that bytes left over from the round before do not match the
        // pattern.
        ++seed;
        SCOPED_TRACE("stream of " + std::to_string(n) + " bytes");
        // Rounds up: 0 bytes give 0 blocks, Block bytes give 1 and Block + 1 bytes give 2. The sum
        // is made in 64 bits because n is a uint64_t.
        const uint32_t blocks = uint32_t((n + Block - 1) / Block);

        // Host to filter: the filter requests, the host streams.
        fillPattern(buffer.data(), n, seed);
        if (n == 0) {
            EXPECT_EQ(command(host, "recv 0 0"), "ok"); // the filter refuses empty receives
            // An empty send succeeds without touching the pad, so the answer to "recv 0 0" is
            // still there. An empty receive, or a null buffer with a length, returns false
            // instead.
            EXPECT_TRUE(host.send_data_block(buffer.data(), 0));
            EXPECT_EQ(host.msg_id(), S2M_Done) << "an empty stream sends nothing";
            EXPECT_FALSE(host.send_data_block(nullptr, 10));
            EXPECT_FALSE(host.receive_data_block(buffer.data(), 0));
            EXPECT_FALSE(host.receive_data_block(nullptr, 10));
        } else {
            const std::string cmd = "recv " + std::to_string(n) + " " + std::to_string(seed);
            ASSERT_TRUE(host.send_message(M2S_Run, cmd.data(), uint32_t(cmd.size())));
            // The filter's request says that it now waits for the stream. Sending blocks before it
            // would break the order of turns.
            ASSERT_EQ(host.msg_id(), S2M_GetChannel);
            ASSERT_TRUE(host.send_data_block(buffer.data(), n));
            // Blocks are numbered from 0, so a stream of Block + 1 bytes ends with number 1.
            EXPECT_EQ(host.pad()->msg_block_, blocks - 1);
            // The last block is not acknowledged: the filter's verdict follows.
            EXPECT_EQ(replyText(host), "ok");
        }

        // Filter to host.
        std::fill(buffer.begin(), buffer.end(), 0);
        const std::string cmd = "send " + std::to_string(n) + " " + std::to_string(seed);
        ASSERT_TRUE(host.send_message(M2S_Run, cmd.data(), uint32_t(cmd.size())));
        // An empty stream has no data message: the filter's final answer comes at once, and there
        // is nothing to receive or acknowledge.
        if (n == 0) {
            EXPECT_EQ(replyText(host), "sent");
            continue;
        }
        // The first block is already in the pad when send_message returns, and receive_data_block
        // starts with it.
        ASSERT_EQ(host.msg_id(), S2M_DataStream);
        ASSERT_TRUE(host.receive_data_block(buffer.data(), n));
        EXPECT_EQ(host.pad()->msg_block_, blocks - 1);
        EXPECT_TRUE(matchesPattern(buffer.data(), n, seed));
        // For the longest stream n is Block + 1, the index of the last element of the buffer.
        EXPECT_EQ(buffer[n], 0) << "nothing written past the stream";
        // The filter waits for the host's next message after its last block.
        ASSERT_TRUE(host.send_message(256, nullptr, 0));
        EXPECT_EQ(replyText(host), "sent");
    }
    // If a stream had left one side a turn ahead or behind, this plain exchange would not fit.
    EXPECT_EQ(command(host, "ping"), "pong");
    EXPECT_EQ(slaveLines(), "");
}

TEST_F(Link, StreamAboveOneGibibyteFailsBeforeSending)
{
    Broker host("", true, SlaveProgram);
    // Sixteen bytes are enough because the size is refused before the buffer is read or written.
    unsigned char dummy[16] = {};
    const uint64_t tooLarge = ZBQDataPad::MaxDataStreamSize + 1;
    try {
        host.send_data_block(dummy, tooLarge);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // Sending and receiving each have their own wording, and both are compared word for word.
        EXPECT_STREQ(e.what(), "Broker: data size > RpcMsgPad::MaxDataStreamSize");
    }
    try {
        host.receive_data_block(dummy, tooLarge);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Broker: data size > ZBQDataPad::MaxDataStreamSize");
    }
    // The pad still shows the handshake answer. Together with the ping below, this shows that a
    // refused stream leaves the link usable.
    EXPECT_EQ(host.msg_id(), S2M_Started) << "nothing was sent";
    EXPECT_EQ(command(host, "ping"), "pong");
}

TEST_F(Link, ShutdownBitEndsTheFilterQuietly)
{
    Broker host("", true, SlaveProgram);
    EXPECT_EQ(command(host, "ping"), "pong");
    host.set_shutdown();
    // With the bit set the host no longer counts the filter as running, even though its process
    // may still exist. Sending then throws instead of returning false.
    EXPECT_FALSE(host.other_side_still_running());
    EXPECT_THROW(host.send_message(M2S_Run, "ping", 4), silent_exception);
    // Nothing was posted, so the filter normally still waits for its turn;
    // on a loaded machine it may only now be finishing its last reply and
    // see the bit before it waits again. Either way, once it sees the bit it
    // leaves with exit code 1, without a log line.
    auto status = host.wait_child_exit(200);
    if (!status) {
        // An empty post wakes the waiting filter, which then finds the bit. The payload does not
        // matter.
        test_hooks::post_message(host, M2S_Run, 0);
        status = host.wait_child_exit(5000);
    }
    EXPECT_EQ(describeStatus(status), exitText(1));
    EXPECT_EQ(slaveLines(), "");
}

TEST_F(Link, MasterSeesAnEndedFilterAtOnce)
{
    Broker host("", true, SlaveProgram);
    // The filter answers and then exits with code 7, so this send still succeeds although the
    // filter is about to end.
    ASSERT_TRUE(host.send_message(M2S_Run, "reply-then-die 7", 16));
    EXPECT_EQ(host.msg_id(), S2M_Done);
    // The ended filter is a zombie until reaped; it must not count as running.
    const int64_t until = nowMs() + 5000;
    // The exit follows the reply by an unknown short time, hence the polling with a limit of five
    // seconds.
    while (host.other_side_still_running() && nowMs() < until)
        sleepMs(2);
    EXPECT_FALSE(host.other_side_still_running());
    // A wait of 0 ms is enough: the exit code is still to be had after the running checks above.
    EXPECT_EQ(describeStatus(host.wait_child_exit(0)), exitText(7));
    const int64_t start = nowMs();
    // Sending to an ended filter returns false soon, rather than waiting for an answer that cannot
    // come.
    EXPECT_FALSE(host.send_message(M2S_Run, "ping", 4));
    EXPECT_LT(nowMs() - start, 1000);
}

TEST_F(Link, FilterEndsWhenTheHostVanishesDuringItsTurn)
{
    // The filter becomes this process's child once its host is gone.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Carries the filter's process id from the forked host to this process, which needs it to wait
    // for the filter later.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string padPath = dir->file("link");
    const pid_t hostPid = fork();
    ASSERT_GE(hostPid, 0);
    // The forked copy plays the host. It must leave through _exit, also after an exception, or it
    // would go on running the tests and the exit handlers of the parent.
    if (hostPid == 0) {
        close(fds[0]);
        try {
            Broker host(padPath, true, SlaveProgram);
            const pid_t child = host.child_pid();
            [[maybe_unused]] ssize_t n = write(fds[1], &child, sizeof child);
            // Blocks here, because the filter keeps the turn until the host has been killed.
            host.send_message(M2S_Run, "wait-host-gone", 14);
        } catch (...) {
        }
        _exit(0);
    }
    // While this process held the write end itself, the pipe could never report its end if the
    // host failed before writing.
    close(fds[1]);
    pid_t slavePid = 0;
    pollfd pfd{fds[0], POLLIN, 0};
    ASSERT_EQ(poll(&pfd, 1, 10000), 1);
    ASSERT_EQ(read(fds[0], &slavePid, sizeof slavePid), ssize_t(sizeof slavePid));
    close(fds[0]);
    ASSERT_GT(slavePid, 0);

    const int64_t until = nowMs() + 10000;
    // The log line is the sign that the filter is inside its turn. Killing the host earlier would
    // test a different moment.
    while (!contains(log(), "wait-host-gone: started") && nowMs() < until)
        sleepMs(5);
    ASSERT_TRUE(contains(log(), "wait-host-gone: started"));
    // SIGKILL leaves the host no chance to say goodbye: no destructor runs and no quit message is
    // sent. The wait below also reaps it, so it does not linger as a zombie.
    kill(hostPid, SIGKILL);
    EXPECT_TRUE(waitExit(hostPid, 5000).has_value());

    // Its next send finds the host gone: exit code 1 and the log line.
    EXPECT_EQ(describeStatus(waitExit(slavePid, 10000)), exitText(1));
    EXPECT_TRUE(contains(log(), "Slave: host is not running anymore\n")) << log();
}

TEST_F(Link, SynchronizationErrorWhenWokenWithoutReply)
{
    Broker host("", true, SlaveProgram);
    ASSERT_TRUE(host.send_message(M2S_Run, "request", 7));
    ASSERT_EQ(host.msg_id(), S2M_GetChannel);
    // Hand the turn back without a host message: the pad still holds the
    // filter's own request.
    test_hooks::post_message(host, S2M_GetChannel, 3);
    EXPECT_EQ(describeStatus(host.wait_child_exit(5000)), exitText(2));
    EXPECT_TRUE(contains(log(), "[S] Exception caught: Slave Broker: Synchronization error\n")) << log();
}

// --- the filter's checks of the shared file, against a hand-made file -------

struct FileCase
{
    // Shown with a failure to tell the cases apart.
    const char* name;
    size_t size;
    uint32_t revision;
    mode_t mode;
    // Zero also selects the handshake and quit part of the test; other values mean that the filter
    // ends by itself.
    int exitCode;
    // Pieces that must occur in the log text added by this case, in any order.
    std::vector<std::string> logParts;
};

TEST_F(Link, FilterChecksSizeAndRevisionOfTheFile)
{
    // The pad's 67,112,064 bytes end 3,200 bytes into the 16,385th page of 4,096 bytes. Sizes up
    // to the end of that page, 16,385 x 4,096 = 67,112,960, are accepted; one byte more needs
    // another page and is refused, as is anything shorter than the pad.
    const FileCase cases[] = {
        {"exact size", Off::PadSize, 4, 0600, 0, {}},
        {"last page full", 67112960, 4, 0600, 0, {}},
        {"one byte short", 67112063, 4, 0600, 2,
         {"[S]: sizeof( ZBQDataPad ) == 67112064, mr.get_size() == 67112063\n",
          "[S] Exception caught: BrokerBase: ZBQDataPad size mismatch\n"}},
        {"one page more", 67112961, 4, 0600, 2, {"[S] Exception caught: BrokerBase: ZBQDataPad size mismatch\n"}},
        {"revision 3", Off::PadSize, 3, 0600, 2,
         {"[S]: ZBQ_REVISION == 4, pad->revision_ == 3\n",
          "[S] Exception caught: BrokerBase: ZBQ_REVISION mismatch\n"}},
        {"group-writable", Off::PadSize, 4, 0620, 2,
         {"refused: writable by group or others\n", "[S] Exception caught: BrokerBase: shared file refused\n"}},
        {"others-writable", Off::PadSize, 4, 0602, 2,
         {"[S] Exception caught: BrokerBase: shared file refused\n"}},
    };
    int index = 0;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir->file("pad" + std::to_string(index++));
        ManualPad pad(path, c.size, c.revision, c.mode);
        // All cases write to the same log, so only what comes after this point belongs to the
        // current one.
        const size_t logBefore = log().size();
        const pid_t pid = StartChildProcess(SlaveProgram, "--master-link=" + path);
        ASSERT_GT(pid, 0);
        if (c.exitCode == 0) {
            // Handshake and quit spoken through raw offsets.
            pad.post(M2S_Start);
            ASSERT_TRUE(pad.waitReply(5000));
            EXPECT_EQ(pad.get32(Off::MsgId), S2M_Started);
            EXPECT_EQ(pad.get64(Off::SlavePid), int64_t(pid));
            pad.post(M2S_Quit);
            ASSERT_TRUE(pad.waitReply(5000));
            EXPECT_EQ(pad.get32(Off::MsgId), S2M_Quit);
        }
        EXPECT_EQ(describeStatus(waitExit(pid, 5000)), exitText(c.exitCode));
        const std::string added = log().substr(logBefore);
        for (const std::string& fragment : c.logParts)
            EXPECT_TRUE(contains(added, fragment)) << added;
        // The whole added text must be empty, not only the filter's tagged lines.
        if (c.exitCode == 0) {
            EXPECT_EQ(added, "");
        }
    }
}

TEST_F(Link, FilterHandshakeFailures)
{
    {
        SCOPED_TRACE("first message is not M2S_Start");
        ManualPad pad(dir->file("a"), Off::PadSize);
        const pid_t pid = StartChildProcess(SlaveProgram, "--master-link=" + pad.path());
        pad.post(M2S_Run);
        EXPECT_EQ(describeStatus(waitExit(pid, 5000)), exitText(2));
        EXPECT_TRUE(contains(log(), "[S] Exception caught: Broker ctor: handshake expected\n")) << log();
    }
    {
        SCOPED_TRACE("shutdown bit at the handshake");
        ManualPad pad(dir->file("b"), Off::PadSize);
        const pid_t pid = StartChildProcess(SlaveProgram, "--master-link=" + pad.path());
        // The bit goes in before the post, so that the filter finds it when the post wakes it for
        // the handshake.
        pad.put32(Off::Shutdown, 1);
        pad.post(M2S_Start);
        EXPECT_EQ(describeStatus(waitExit(pid, 5000)), exitText(1));
    }
}

TEST_F(Link, FilterRefusesFilesItCannotTrust)
{
    // A file the filter would accept when named directly, so the refusal below is due to the link
    // and not to its target.
    ManualPad good(dir->file("good"), Off::PadSize);
    const std::string link = dir->file("symlink");
    ASSERT_EQ(symlink(good.path().c_str(), link.c_str()), 0);
    const std::string folder = dir->file("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Opening a fifo for reading normally waits for a writer. A filter that got stuck there would
    // miss the 5,000 ms limit below.
    const std::string fifo = dir->file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    struct Case
    {
        std::string name, path, reason;
    };
    std::vector<Case> cases = {
        {"symbolic link", link, "refused: symbolic link"},
        {"folder", folder, "refused: not a regular file"},
        {"fifo", fifo, "refused: not a regular file"},
    };
    // Kept outside the if block so that the file lives until the filter has been run on it.
    std::unique_ptr<ManualPad> foreign;
    if (geteuid() == 0) {
        // Only root can hand a file to another user.
        foreign = std::make_unique<ManualPad>(dir->file("foreign"), Off::PadSize);
        ASSERT_EQ(chown(foreign->path().c_str(), 65534, 65534), 0);
        cases.push_back({"another user's file", foreign->path(), "refused: owned by another user"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t logBefore = log().size();
        const pid_t pid = StartChildProcess(SlaveProgram, "--master-link=" + c.path);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(describeStatus(waitExit(pid, 5000)), exitText(2));
        const std::string added = log().substr(logBefore);
        EXPECT_TRUE(contains(added, "[S]: shared file " + c.path + " " + c.reason + "\n")) << added;
        EXPECT_TRUE(contains(added, "[S] Exception caught: BrokerBase: shared file refused\n")) << added;
    }
    {
        SCOPED_TRACE("missing file");
        const pid_t pid = StartChildProcess(SlaveProgram, "--master-link=" + dir->file("none"));
        EXPECT_EQ(describeStatus(waitExit(pid, 5000)), exitText(2));
        // The failure comes from opening the file, so the text is the system's own and there is no
        // "refused" line.
        EXPECT_TRUE(contains(log(), "[S] Exception caught: No such file or directory")) << log();
    }
    // The trusted file itself was neither changed nor answered.
    EXPECT_EQ(good.get32(Off::MsgId), 0u);
}

// --- contract violations end the filter at once -----------------------------

TEST_F(Link, ContractViolationsAbortTheFilter)
{
    // A case without blockId posts its command and the filter breaks the rule itself. With blockId
    // the command first makes the filter wait for a stream, and the host then hands it a faulty
    // block.
    struct Case
    {
        std::string name;
        std::string command;       // sent as M2S_Run
        uint32_t blockId = 0;      // then, when non-zero, a raw stream block
        uint32_t blockSize = 0;
        uint32_t blockNumber = 0;
        uint32_t padMax = 0;       // when non-zero, the pad's max_data_size_
        std::string expected;      // "<operation>: <condition>"
        std::string extraLine;
    };
    const Case cases[] = {
        {"buffer without length", "violate nullbuf", 0, 0, 0, 0, "send_message: !buff == !buff_len", ""},
        {"length without buffer", "violate emptybuf", 0, 0, 0, 0, "send_message: !buff == !buff_len", ""},
        {"id of the host's range", "violate range", 0, 0, 0, 0, "send_message: msg_in_range( id, master() )", ""},
        {"payload above the data area", "violate length", 0, 0, 0, 0,
         "send_message: buff_len <= ZBQDataPad::MaxDataSize", ""},
        {"payload above the pad's limit", "violate padmax", 0, 0, 0, 100,
         "send_message: buff_len <= p->pad->max_data_size_", ""},
        {"master-only operation", "violate initChild", 0, 0, 0, 0, "initChild: master()", ""},
        {"block numbered 1 first", "recv 100 1", M2S_DataStream, 50, 1, 0,
         "receive_data_block: pad()->msg_block_ == block_number", ""},
        {"block larger than expected", "recv 100 1", M2S_DataStream, 150, 0, 0, "receive_data_block: block_size <= size",
         "receive_data_block: expected 100 bytes of 100, block_size 150\n"},
        {"not a stream block", "recv 100 1", 256, 10, 0, 0,
         "receive_data_block: msg_id() == ( master() ? S2M_DataStream : M2S_DataStream )", ""},
        {"empty block", "recv 100 1", M2S_DataStream, 0, 0, 0, "receive_data_block: block_size > 0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t logBefore = log().size();
        // The filter does not outlive a case, so each one needs a host and a filter of its own.
        Broker host("", true, SlaveProgram);
        // The limit lies in the shared pad, so the filter sees the lowered value. It must be set
        // before the command that makes the filter run into it.
        if (c.padMax)
            host.pad()->max_data_size_ = c.padMax;
        if (c.blockId) {
            ASSERT_TRUE(host.send_message(M2S_Run, c.command.data(), uint32_t(c.command.size())));
            ASSERT_EQ(host.msg_id(), S2M_GetChannel);
            // The block number is stored before the post, as the filter reads it as soon as it is
            // woken.
            host.pad()->msg_block_ = c.blockNumber;
            test_hooks::post_message(host, c.blockId, c.blockSize);
        } else {
            postCommand(host, c.command);
        }
        const auto status = host.wait_child_exit(5000);
        EXPECT_EQ(describeStatus(status), "signal " + std::to_string(SIGABRT));
        const std::string added = log().substr(logBefore);
        // The source line is left open as [0-9]+, so edits to the broker do not break the test.
        // The group takes the operation and its condition up to the end of the line.
        const std::regex line("\\[S\\]: ASSERTION FAILED: ZBQ/ZBQBroker\\.cpp:[0-9]+, ([^\n]*)\n");
        std::smatch m;
        // The match keeps iterators into the searched text, which is why it has to be a named
        // string.
        ASSERT_TRUE(std::regex_search(added, m, line)) << added;
        EXPECT_EQ(m[1].str(), c.expected);
        if (!c.extraLine.empty()) {
            EXPECT_TRUE(contains(added, c.extraLine)) << added;
        }
    }
}

// --- the master end's own file and child handling ----------------------------

TEST_F(Link, MasterCreatesItsFileOnlyInAPrivateFolder)
{
    using boost::interprocess::interprocess_exception;
    {
        SCOPED_TRACE("folder writable by others");
        const std::string open = dir->file("open");
        ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
        // The mode given to mkdir is reduced by the umask; chmod sets 0777 exactly.
        ASSERT_EQ(chmod(open.c_str(), 0777), 0);
        try {
            Broker host(open + "/link", true, SlaveProgram);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "BrokerBase: shared file folder is not private");
        }
        // The folder is checked before anything is created in it.
        EXPECT_FALSE(std::filesystem::exists(open + "/link"));
    }
    {
        SCOPED_TRACE("existing file is kept, not replaced");
        const std::string existing = dir->file("existing");
        { std::ofstream(existing) << "keep me"; }
        // The file must be newly made by the master, so an existing name is an error and its
        // contents stay as they were.
        EXPECT_THROW(Broker(existing, true, SlaveProgram), interprocess_exception);
        EXPECT_EQ(readFile(existing), "keep me");
    }
    {
        SCOPED_TRACE("symbolic link is not followed");
        const std::string target = dir->file("target");
        { std::ofstream(target) << "target"; }
        const std::string link = dir->file("planted");
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        // The link's own name already counts as existing, whatever it points to, so the target is
        // never opened for writing.
        EXPECT_THROW(Broker(link, true, SlaveProgram), interprocess_exception);
        EXPECT_EQ(readFile(target), "target");
    }
    {
        SCOPED_TRACE("given path in a private folder");
        const std::string path = dir->file("mine");
        {
            Broker host(path, true, SlaveProgram);
            struct stat st;
            ASSERT_EQ(lstat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_EQ(command(host, "ping"), "pong");
        }
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(Link, MasterReportsAFilterThatCannotStart)
{
    {
        SCOPED_TRACE("missing program");
        const std::string missing = dir->file("no-such-filter");
        try {
            Broker host(dir->file("l1"), true, missing);
            ADD_FAILURE() << "started";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Main module '" + missing + "' not found!");
        }
        // The constructor threw, so no destructor of the host runs; even so, no link file may be
        // left behind.
        EXPECT_FALSE(std::filesystem::exists(dir->file("l1")));
    }
    {
        SCOPED_TRACE("program that cannot be executed");
        const std::string plain = dir->file("not-executable");
        { std::ofstream(plain) << "#!/bin/sh\n"; }
        // Without any execute bit the exec fails for root as well.
        ASSERT_EQ(chmod(plain.c_str(), 0644), 0);
        const int64_t start = nowMs();
        try {
            Broker host(dir->file("l2"), true, plain);
            ADD_FAILURE() << "started";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "initChild failed");
        }
        // The constructor must not sit out a handshake with a filter that never ran.
        EXPECT_LT(nowMs() - start, 2000) << "an exec failure is known at once";
        EXPECT_FALSE(std::filesystem::exists(dir->file("l2")));
    }
    // Without a Broker the same failure shows as process id 0, which is why the other tests check
    // for pid > 0.
    EXPECT_EQ(StartChildProcess(dir->file("nothing-here"), "x"), 0);
}

// The filter is started under its own name with the link after it, so that
// its messages, Qt and the process list name the program, not the link file.
TEST_F(Link, TheFilterIsStartedUnderItsOwnNameWithTheLinkAfterIt)
{
    // Thirty seconds keep the process alive while its command line is read. A positive result
    // means that the exec has already happened, so the arguments are those of the new program.
    const pid_t pid = StartChildProcess("/bin/sleep", "30");
    ASSERT_GT(pid, 0);
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    // Files under /proc report a size of 0, so the text is read to its end rather than by length.
    const std::string arguments((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The command line ends each argument with a zero byte: 10 + 1 + 2 + 1 = 14 bytes. The length
    // is given because the string would otherwise stop at the first zero, and the literal is split
    // because "\030" would be read as one octal character.
    EXPECT_EQ(arguments, std::string("/bin/sleep\0" "30\0", 14));
}
