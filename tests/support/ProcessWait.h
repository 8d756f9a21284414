#pragma once

// Waiting for the processes a test starts, and their ends as readable text
// ("exit 0", "signal 9", "still running") for the assertions.

#include <cstdint>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <time.h>

namespace TestSupport {

inline int64_t nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

inline void sleepMs(int ms)
{
    timespec ts{ms / 1000, long(ms % 1000) * 1000000};
    nanosleep(&ts, nullptr);
}

// Polls until the process ends; returns its wait status, or nothing after
// the time limit. A process that is not (yet) our child counts as running,
// so orphans that are still being handed over to this process are waited for.
inline std::optional<int> waitExit(pid_t pid, int timeoutMs)
{
    const int64_t until = nowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (nowMs() >= until)
            return std::nullopt;
        sleepMs(2);
    }
}

inline std::string describeStatus(const std::optional<int>& status)
{
    if (!status)
        return "still running";
    if (WIFEXITED(*status))
        return "exit " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status))
        return "signal " + std::to_string(WTERMSIG(*status));
    return "status " + std::to_string(*status);
}

inline std::string exitText(int code)
{
    return "exit " + std::to_string(code);
}

} // namespace TestSupport
