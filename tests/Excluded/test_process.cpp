// The process entry between real processes: this test holds the host's end of
// the link and starts excluded_test_filter, the product's entry with a
// scripted run in place of the window (EXCLUDED_TEST_RUN=stub), and checks the
// replies and the exit codes the host sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>

#include <boost/property_tree/ptree.hpp>

#include "EntryTestSupport.h"
#include "support/LinkLogTest.h"
#include "Excluded/RunParams.h"
#include "ZBQ/ZBQLog.h"

using namespace Ilvex;
using namespace Ilvex::ZBQ;
using namespace LinkTest;
using EntryTest::Reply;
using EntryTest::RunOrder;

namespace {

EntryTest::Sandbox sandbox;
// Nothing may reach the real log location, not even before the first test.
const bool logOffAtStart = (test_hooks::set_log_path(""), true);

const std::string FilterProgram = EXCLUDED_TEST_FILTER;

RunOrder withParams(const std::string& params)
{
    RunOrder order;
    order.params = params;
    return order;
}

class Entry : public LinkLogTest
{
protected:
    void SetUp() override
    {
        LinkLogTest::SetUp();
        setenv("EXCLUDED_TEST_RUN", "stub", 1);
    }

    static Reply run(Broker& host, const RunOrder& order)
    {
        const std::string payload = EntryTest::runPayload(order);
        if (!host.send_message(M2S_Run, payload.data(), uint32_t(payload.size())))
            return Reply{};
        return EntryTest::readReply(host);
    }
    static Reply run(Broker& host, const std::string& params) { return run(host, withParams(params)); }

    // Quits the filter and returns how it ended.
    static std::string quit(Broker& host)
    {
        host.disconnectFromChild();
        return describeStatus(host.wait_child_exit(10000));
    }

    // Hands a run over without waiting for its reply, and returns once the
    // filter is inside the run (seen in its trace).
    void postRunAndWaitForItsStart(Broker& host, const std::string& params)
    {
        const size_t before = log().size();
        const std::string payload = EntryTest::runPayload(withParams(params));
        std::memcpy(host.data(), payload.data(), payload.size());
        test_hooks::post_message(host, M2S_Run, uint32_t(payload.size()));
        const int64_t until = nowMs() + 10000;
        while (!contains(log().substr(before), "Before processImage()") && nowMs() < until)
            sleepMs(2);
        ASSERT_TRUE(contains(log().substr(before), "Before processImage()")) << log();
    }
};

} // namespace

TEST_F(Entry, WithoutLinkArgumentTheFilterRefusesToRun)
{
    // Started by hand: no display, a home of its own to see what it touches.
    const std::string home = dir->file("home");
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    const std::string savedHome = getenv("HOME");
    setenv("HOME", home.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const std::string err = dir->file("stderr.txt");
    const pid_t pid =
        EntryTest::spawn(FilterProgram, {FilterProgram, "--master-link", "-master-link=/x"}, err);
    setenv("HOME", savedHome.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(describeStatus(waitExit(pid, 20000)), exitText(1));
    EXPECT_EQ(log(), "Please don't run this file directly\n");
    EXPECT_TRUE(std::filesystem::is_empty(home));
    // The one line on standard error says what starts the filter.
    EXPECT_EQ(readFile(err),
              "excluded_test_filter: the filter is started by a host; run it with: zbq_host IMAGE OUT\n");
}

// Started by hand with a link that leads nowhere, or to a file that is no
// link, the filter says so in one line and names the host command.
TEST_F(Entry, AHandMadeLinkGivesOneLineThatNamesTheHost)
{
    const std::string notALink = dir->file("not-a-link");
    {
        std::ofstream(notALink) << "text";
    }
    struct Case {
        std::string link;
        const char* reason;
    } cases[] = {
        {dir->file("missing"), "No such file or directory"},
        {notALink, "BrokerBase: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string err = dir->file("stderr.txt");
        const pid_t pid = EntryTest::spawn(FilterProgram, {"--master-link=" + c.link}, err);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(describeStatus(waitExit(pid, 20000)), exitText(2));
        const std::string text = readFile(err);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(text.rfind("excluded_test_filter: no host on the link " + c.link + " (", 0), 0u) << text;
        EXPECT_TRUE(contains(text, c.reason)) << text;
        EXPECT_TRUE(contains(text, "the filter is started by a host; run it with: zbq_host IMAGE OUT\n")) << text;
    }
}

TEST_F(Entry, LastLinkArgumentWins)
{
    ManualPad pad(dir->file("b"), Off::PadSize);
    const pid_t pid = EntryTest::spawn(
        FilterProgram, {"--master-link=" + dir->file("a"), "--master-link=" + pad.path()});
    ASSERT_GT(pid, 0);
    pad.post(M2S_Start);
    ASSERT_TRUE(pad.waitReply(20000));
    EXPECT_EQ(pad.get32(Off::MsgId), S2M_Started);
    EXPECT_EQ(pad.get64(Off::SlavePid), int64_t(pid));
    pad.post(M2S_Quit);
    EXPECT_EQ(describeStatus(waitExit(pid, 10000)), exitText(0));
    EXPECT_EQ(pad.get32(Off::MsgId), S2M_Quit);
    EXPECT_EQ(log(), "");
}

// A host that passes the link in the program-name position (the one
// argument) leaves the filter its own name: its lines name the program, not
// the link's file.
TEST_F(Entry, ALinkInTheProgramNamePositionLeavesTheFilterItsName)
{
    ManualPad pad(dir->file("link"), Off::PadSize);
    const std::string savedHome = getenv("HOME");
    // Under an application root the log lies in the home folder, which is
    // a file: the one line that says so, on the log's first line, names the
    // program.
    const std::string missingHome = dir->file("no-home");
    std::ofstream(missingHome) << "a file, not a folder";
    setenv("HOME", missingHome.c_str(), 1);
    setenv("APPDIR", dir->file("app").c_str(), 1);
    setenv("ILVEX_LOG_RULES", "lib.kernel=debug", 1);
    const std::string err = dir->file("stderr.txt");
    const pid_t pid = EntryTest::spawn(FilterProgram, {"--master-link=" + pad.path()}, err);
    setenv("HOME", savedHome.c_str(), 1);
    unsetenv("APPDIR");
    unsetenv("ILVEX_LOG_RULES");
    ASSERT_GT(pid, 0);
    pad.post(M2S_Start);
    ASSERT_TRUE(pad.waitReply(20000));
    EXPECT_EQ(pad.get32(Off::MsgId), S2M_Started);
    pad.post(M2S_Quit);
    EXPECT_EQ(describeStatus(waitExit(pid, 10000)), exitText(0));
    const std::string text = readFile(err);
    EXPECT_TRUE(contains(text, "excluded_test_filter: HOME " + missingHome
                                   + " is not a folder: no log file and no settings are kept\n"))
        << text;
    EXPECT_FALSE(contains(text, "link: ")) << text;
}

TEST_F(Entry, RepliesToRunsAndReturnsTheParameters)
{
    Broker host("", true, FilterProgram);

    // Applied without parameters: no parameter text comes back.
    Reply r = run(host, "");
    EXPECT_EQ(r.id, S2M_Done);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.reserved, 0u);
    EXPECT_EQ(r.size, 16u);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.params, "");

    // Applied with parameters: the tree comes back as normalised INFO text;
    // the run saw the texts, the header and the settings root of the run.
    RunOrder order;
    order.filterName = "veli strom";
    order.fileName = "/pictures/caf\xc3\xa9.tif";
    order.profile = std::string(300, '\x01');
    order.params = "stub apply\nlayer { opacity 80 }";
    order.width = 640;
    order.height = 480;
    r = run(host, order);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.params, "stub apply\nlayer\n{\n    opacity 80\n}\nseen\n{\n    file /pictures/caf\xc3\xa9.tif\n"
                        "    profile 300\n    width 640\n    height 480\n    same-as-current true\n"
                        "    root Filters/ZBQ/Velistrom\n}\n");

    // Cancelled with parameters: result 1, no parameter text.
    r = run(host, "stub cancel\nkeep 1");
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(r.size, 16u);
    order.filterName = "VELISTROM";
    order.params = "stub fail";
    EXPECT_EQ(run(host, order).result, 2u);

    EXPECT_EQ(quit(host), exitText(0));
    EXPECT_EQ(log(), "");
}

TEST_F(Entry, ExceptionInARunFailsOnlyThatRun)
{
    Broker host("", true, FilterProgram);
    Reply r = run(host, "stub throw\nwhat \"disk on fire\"\nkeep 1");
    EXPECT_EQ(r.result, 2u);
    EXPECT_EQ(r.error, "disk on fire");
    EXPECT_EQ(r.params, "");
    EXPECT_TRUE(contains(log(), "[S]: std::exception: disk on fire\n")) << log();

    // An error text larger than the data area is cut to fit it.
    r = run(host, "stub throw-big\nsize 70000000");
    EXPECT_EQ(r.result, 2u);
    EXPECT_EQ(r.size, ZBQDataPad::MaxDataSize);
    EXPECT_EQ(r.error, std::string(ZBQDataPad::MaxDataSize - 16, 'E'));

    // The process keeps serving.
    EXPECT_EQ(run(host, "stub apply").result, 0u);
    EXPECT_EQ(quit(host), exitText(0));
}

TEST_F(Entry, MalformedRequestsFailTheRunWithAClearText)
{
    Broker host("", true, FilterProgram);
    struct Case
    {
        const char* what;
        RunOrder order;
        const char* errorStart;
    };
    std::vector<Case> cases;
    {
        RunOrder s;
        s.fileNameLength = 0xFFFFFFFFu;
        s.profileLength = 2;
        cases.push_back({"lengths beyond the message", s, "Malformed run request: the header announces"});
    }
    {
        RunOrder s;
        s.params = "abc";
        s.paramLength = 4;
        cases.push_back({"parameter length one beyond", s, "Malformed run request: the header announces"});
    }
    {
        RunOrder s;
        s.width = 2000000000;
        cases.push_back({"huge width", s, "Unsupported run request: image size 2000000000 x 6"});
    }
    {
        RunOrder s;
        s.height = -1;
        cases.push_back({"negative height", s, "Malformed run request: image size 8 x -1 is not positive"});
    }
    {
        RunOrder s;
        s.sampleSize = 3;
        cases.push_back({"sample size 3", s, "Unsupported run request: sample size 3"});
    }
    {
        RunOrder s;
        s.params = "a 1\n #include \"/etc/passwd\"\n";
        cases.push_back({"include line", s, "Refused parameter text: line 2 is a directive"});
    }
    {
        RunOrder s;
        for (int i = 0; i < 100000; ++i)
            s.params += "k {\n";
        cases.push_back({"deep nesting", s, "Refused parameter text: braces nest deeper"});
    }
    // Texts the INFO reader stops on: its reason and line, no end of the process.
    const std::pair<const char*, const char*> unparsable[] = {
        {"a {\n", "Malformed parameter text: line 2: unmatched {"},
        {"a 1\nk \"unclosed\n", "Malformed parameter text: line 2: unexpected end of line"},
        {"k \"cut in the midd", "Malformed parameter text: line 1: unexpected end of line"},
        {"a { b 1 } }", "Malformed parameter text: line 1: unmatched }"},
    };
    for (const auto& [text, error] : unparsable) {
        RunOrder s;
        s.params = text;
        cases.push_back({text, s, error});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply r = run(host, c.order);
        EXPECT_EQ(r.id, S2M_Done);
        EXPECT_EQ(r.result, 2u);
        EXPECT_EQ(r.error.rfind(c.errorStart, 0), 0u) << r.error;
        EXPECT_EQ(r.params, "");
        EXPECT_TRUE(contains(log(), std::string("[S]: Run request refused: ") + c.errorStart)) << log();
        // Still serving.
        EXPECT_EQ(run(host, "stub apply").result, 0u);
    }

    // A message shorter than the header.
    const std::string shortPayload(79, '\0');
    ASSERT_TRUE(host.send_message(M2S_Run, shortPayload.data(), 79));
    const Reply r = EntryTest::readReply(host);
    EXPECT_EQ(r.result, 2u);
    EXPECT_EQ(r.error, "Malformed run request: the message holds 79 bytes, fewer than the 80-byte request header");
    EXPECT_EQ(quit(host), exitText(0));
}

TEST_F(Entry, ExitCodes)
{
    struct Case
    {
        const char* what;
        RunOrder order;
        int exitCode;
        const char* logLine; // empty: no line
    };
    RunOrder otherFilter;
    otherFilter.filterName = "Velistrom2";
    RunOrder nonStandard;
    nonStandard.params = "stub throw-other";
    const Case cases[] = {
        {"another filter's request", otherFilter, 2, "[S] Exception caught: request mismatch\n"},
        {"exception of another kind", nonStandard, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = log().size();
        Broker host("", true, FilterProgram);
        const std::string payload = EntryTest::runPayload(c.order);
        // No reply: the next message is the filter's farewell.
        host.send_message(M2S_Run, payload.data(), uint32_t(payload.size()));
        EXPECT_EQ(describeStatus(host.wait_child_exit(10000)), exitText(c.exitCode));
        EXPECT_EQ(host.msg_id(), S2M_Quit);
        EXPECT_EQ(log().substr(before), c.logLine);
    }
}

TEST_F(Entry, UnexpectedCommands)
{
    {
        SCOPED_TRACE("a command other than run or quit");
        Broker host("", true, FilterProgram);
        host.send_message(M2S_DataStream, nullptr, 0);
        EXPECT_EQ(host.msg_id(), S2M_Quit);
        EXPECT_EQ(describeStatus(host.wait_child_exit(10000)), exitText(2));
        EXPECT_TRUE(contains(log(), "[S] Exception caught: Unexpected message\n")) << log();
    }
    {
        SCOPED_TRACE("a first command other than start");
        ManualPad pad(dir->file("first"), Off::PadSize);
        const pid_t pid = EntryTest::spawn(FilterProgram, {"--master-link=" + pad.path()});
        pad.post(M2S_Run);
        EXPECT_EQ(describeStatus(waitExit(pid, 20000)), exitText(2));
        EXPECT_TRUE(contains(log(), "[S] Exception caught: Broker ctor: handshake expected\n")) << log();
    }
}

TEST_F(Entry, ShutdownBitEndsTheFilterQuietly)
{
    {
        SCOPED_TRACE("while the filter waits for the next command");
        setenv("ILVEX_RPC_LOG", "", 1); // the trace shows when the filter waits
        Broker host("", true, FilterProgram);
        unsetenv("ILVEX_RPC_LOG");
        EXPECT_EQ(run(host, "").result, 0u);
        const std::string waiting = "[S]: s_this.timed_wait( tm )\n";
        const int64_t until = nowMs() + 10000;
        while (!log().ends_with(waiting) && nowMs() < until)
            sleepMs(2);
        ASSERT_TRUE(log().ends_with(waiting)) << log();
        host.set_shutdown();
        test_hooks::post_message(host, M2S_Run, 0);
        EXPECT_EQ(describeStatus(host.wait_child_exit(10000)), exitText(1));
        // Nothing written as an error.
        EXPECT_FALSE(contains(log(), "Exception caught")) << log();
        EXPECT_FALSE(contains(log(), "host is not running")) << log();
    }
    {
        SCOPED_TRACE("during a run");
        setenv("ILVEX_RPC_LOG", "", 1); // the trace shows when the run has begun
        Broker host("", true, FilterProgram);
        unsetenv("ILVEX_RPC_LOG");
        postRunAndWaitForItsStart(host, "sleep 2000");
        host.set_shutdown();
        EXPECT_EQ(describeStatus(host.wait_child_exit(10000)), exitText(1));
        EXPECT_FALSE(contains(log(), "Exception caught")) << log();
        EXPECT_FALSE(contains(log(), "host is not running")) << log();
    }
}

TEST_F(Entry, HostGoneDuringARun)
{
    // A process id that no longer exists stands for the vanished host.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_TRUE(waitExit(gone, 5000).has_value());

    setenv("ILVEX_RPC_LOG", "", 1); // the trace shows when the run has begun
    Broker host("", true, FilterProgram);
    unsetenv("ILVEX_RPC_LOG");
    postRunAndWaitForItsStart(host, "sleep 2000");
    host.pad()->master_pid_ = gone;
    EXPECT_EQ(describeStatus(host.wait_child_exit(10000)), exitText(1));
    EXPECT_TRUE(contains(log(), "Slave: host is not running anymore\n")) << log();
}
