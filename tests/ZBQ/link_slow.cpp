// The host-link cases that must wait out the link's time limits (the 10 s
// wait slices and the 30 s limits). They run side by side, so the whole test
// takes about 30 s.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>

#include <poll.h>
#include <sys/prctl.h>

#include "support/LinkTestSupport.h"
#include "ZBQ/ZBQBroker.h"

using namespace Ilvex::ZBQ;
using namespace LinkTest;

namespace {

const bool logOffAtStart = (test_hooks::set_log_path(""), true);
const std::string SlaveProgram = ZBQ_TEST_SLAVE;

// A host in a process of its own that does `setup` and then waits to be
// killed; returns its pid and the pid of its filter.
std::pair<pid_t, pid_t> forkHost(const std::string& padPath, const std::function<void(Broker&)>& setup)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {0, 0};
    const pid_t hostPid = fork();
    if (hostPid == 0) {
        close(fds[0]);
        try {
            Broker host(padPath, true, SlaveProgram);
            setup(host);
            const pid_t child = host.child_pid();
            [[maybe_unused]] ssize_t n = write(fds[1], &child, sizeof child);
            for (;;)
                pause();
        } catch (...) {
        }
        _exit(99);
    }
    close(fds[1]);
    pid_t slavePid = 0;
    pollfd pfd{fds[0], POLLIN, 0};
    if (poll(&pfd, 1, 10000) != 1 || read(fds[0], &slavePid, sizeof slavePid) != ssize_t(sizeof slavePid))
        slavePid = 0;
    close(fds[0]);
    return {hostPid, slavePid};
}

struct Watched
{
    std::string name;
    std::function<std::optional<int>()> poll; // the wait status once ended
    int64_t start = 0;
    std::optional<int> status;
    int64_t end = 0;
};

} // namespace

TEST(LinkSlow, TimeLimitsAndVanishedPeers)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    TempDir dir;
    const std::string logPath = dir.file("zbq.log");
    test_hooks::set_log_path(logPath);
    setenv("ZBQ_TEST_LOG", logPath.c_str(), 1);
    unsetenv("ILVEX_RPC_LOG");
    unsetenv("ZBQ_TEST_MUTE");

    std::vector<Watched> watched;
    auto watchPid = [&](const std::string& name, pid_t pid) {
        watched.push_back({name, [pid] { return waitExit(pid, 0); }, nowMs(), {}, 0});
    };

    // 1. No host ever sends M2S_Start: the filter gives up after 30 s.
    ManualPad silentHost(dir.file("silent"), Off::PadSize);
    watchPid("slave timeout", StartChildProcess(SlaveProgram, "--master-link=" + silentHost.path()));

    // 2. The host never answers a request: "Broker: Timeout" after 30 s.
    Broker mute(dir.file("mute"), true, SlaveProgram);
    ASSERT_TRUE(mute.send_message(M2S_Run, "request", 7));
    ASSERT_EQ(mute.msg_id(), S2M_GetChannel);
    watched.push_back({"reply timeout", [&] { return mute.wait_child_exit(0); }, nowMs(), {}, 0});

    // 3. The host reports a fatal error while the filter waits.
    Broker fatal(dir.file("fatal"), true, SlaveProgram);
    ASSERT_TRUE(fatal.send_message(M2S_Run, "request", 7));
    fatal.set_host_fatal_error();
    watched.push_back({"host fatal error", [&] { return fatal.wait_child_exit(0); }, nowMs(), {}, 0});

    // 4. The host dies after putting M2S_Quit into the pad without a post.
    auto [quitHost, quitSlave] = forkHost(dir.file("quit"), [](Broker& host) {
        host.send_message(M2S_Run, "ping", 4);
        std::atomic_ref<uint32_t>(host.pad()->msg_id_).exchange(M2S_Quit);
    });
    ASSERT_GT(quitSlave, 0);
    kill(quitHost, SIGKILL);
    ASSERT_TRUE(waitExit(quitHost, 5000).has_value());
    watchPid("host gone after M2S_Quit", quitSlave);

    // 5. The host dies while the filter waits for the next command.
    auto [goneHost, goneSlave] = forkHost(dir.file("gone"), [](Broker& host) { host.send_message(M2S_Run, "ping", 4); });
    ASSERT_GT(goneSlave, 0);
    kill(goneHost, SIGKILL);
    ASSERT_TRUE(waitExit(goneHost, 5000).has_value());
    watchPid("host gone", goneSlave);

    // 6. The filter dies while the host waits: the host's send returns false
    //    at the end of its wait slice (in a process of its own, it blocks).
    int resultPipe[2];
    ASSERT_EQ(pipe(resultPipe), 0);
    const pid_t waitingHost = fork();
    if (waitingHost == 0) {
        close(resultPipe[0]);
        int code = 90;
        try {
            Broker host(dir.file("crash"), true, SlaveProgram);
            const bool sent = host.send_message(M2S_Run, "sleep-then-die 200 9", 20);
            const auto status = host.wait_child_exit(0);
            code = !sent && status && WIFEXITED(*status) && WEXITSTATUS(*status) == 9 ? 0 : 91;
        } catch (...) {
            code = 92;
        }
        _exit(code);
    }
    close(resultPipe[1]);
    close(resultPipe[0]);
    watchPid("filter gone during the host's wait", waitingHost);

    // 7. A filter that never answers M2S_Start: the master gives up after 30 s
    //    and leaves no filter process behind.
    setenv("ZBQ_TEST_MUTE", "60", 1);
    const int64_t connectStart = nowMs();
    auto connect = std::async(std::launch::async, [&] {
        try {
            Broker host(dir.file("nohandshake"), true, SlaveProgram);
            return std::string("connected");
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    });

    const int64_t until = nowMs() + 60000;
    for (bool pending = true; pending && nowMs() < until;) {
        pending = false;
        for (Watched& w : watched) {
            if (w.status)
                continue;
            w.status = w.poll();
            if (w.status)
                w.end = nowMs();
            else
                pending = true;
        }
        sleepMs(5);
    }
    const std::string connectResult = connect.get();
    const int64_t connectTime = nowMs() - connectStart;
    unsetenv("ZBQ_TEST_MUTE");

    const std::string log = readFile(logPath);
    auto seconds = [](const Watched& w) { return double(w.end - w.start) / 1000.0; };
    struct Expect
    {
        std::string status;
        double minSeconds, maxSeconds;
        std::string logPart;
    };
    const Expect expect[] = {
        {exitText(2), 29.5, 36, "[S] Exception caught: Broker ctor: slave timeout\n"},
        {exitText(2), 29.5, 36, "[S] Exception caught: Broker: Timeout\n"},
        {exitText(2), 9.5, 16, "[S] Exception caught: Fatal error in host process\nCan't continue\n"},
        {exitText(0), 0, 16, ""},
        {exitText(1), 0, 16, "Slave: host is not running anymore\n"},
        {exitText(0), 9.5, 16, ""},
    };
    ASSERT_EQ(watched.size(), std::size(expect));
    for (size_t i = 0; i < watched.size(); ++i) {
        SCOPED_TRACE(watched[i].name);
        std::printf("%-36s %-14s after %5.1f s\n", watched[i].name.c_str(), describeStatus(watched[i].status).c_str(),
                    seconds(watched[i]));
        EXPECT_EQ(describeStatus(watched[i].status), expect[i].status);
        if (watched[i].status) {
            EXPECT_GE(seconds(watched[i]), expect[i].minSeconds);
            EXPECT_LE(seconds(watched[i]), expect[i].maxSeconds);
        }
        if (!expect[i].logPart.empty()) {
            EXPECT_TRUE(contains(log, expect[i].logPart)) << log;
        }
    }
    std::printf("%-36s %-14s after %5.1f s\n", "master connect without answer", connectResult.c_str(),
                double(connectTime) / 1000.0);
    EXPECT_EQ(connectResult, "connectToChild failed");
    EXPECT_GE(connectTime, 29500);
    EXPECT_LE(connectTime, 36000);
    // Exactly one "host gone" line: the filter that found M2S_Quit left quietly.
    const size_t first = log.find("Slave: host is not running anymore");
    EXPECT_EQ(log.find("Slave: host is not running anymore", first + 1), std::string::npos) << log;
}
