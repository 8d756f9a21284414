#include "ZBQ/ZBQLog.h"

#include "kernel/Locations.h"
#include "kernel/LogFile.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace Ilvex::ZBQ {

namespace {

std::mutex& pathMutex()
{
    static std::mutex m;
    return m;
}

struct LogPath {
    bool chosen = false;
    bool handed = false; // from ILVEX_LINK_LOG
    std::string path;
};

LogPath& logPathStorage()
{
    static LogPath path;
    return path;
}

// Whether the process said that its log file cannot be opened.
std::atomic<bool>& lostLogSaid()
{
    static std::atomic<bool> said{false};
    return said;
}

// Where the log goes unless a test chose: the host's choice handed down
// through ILVEX_LINK_LOG (empty: none), else beside the program log, in the
// user's own log folder.
void chooseLogPath(LogPath& p)
{
    p.chosen = true;
    if (const char* handed = std::getenv(LinkLogVariable)) {
        p.path = handed;
        p.handed = true;
        return;
    }
    const QString folder = Locations::dirs(Locations::Log).front();
    p.path = QFile::encodeName(Locations::join(folder, QStringLiteral("ilvex_zbq.log"))).toStdString();
}

std::atomic<bool>& traceSwitch()
{
    // Read once: the switch reflects the environment of the program's start.
    static std::atomic<bool> on{std::getenv("ILVEX_RPC_LOG") != nullptr};
    return on;
}

// Latch the switch during static initialisation, before main runs.
[[maybe_unused]] const bool traceSwitchLatched = traceSwitch().load();

std::atomic<char> sideTag{'S'};

// Whether this process tells the user that the log cannot be opened: not the
// filter that its host handed the file to, since the host says it.
bool saysLostLog()
{
    std::lock_guard<std::mutex> lock(pathMutex());
    return !(logPathStorage().handed && sideTag.load() == 'S');
}

void writeAll(int fd, const char* text, size_t len)
{
    while (len > 0) {
        const ssize_t n = ::write(fd, text, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        text += n;
        len -= size_t(n);
    }
}

void appendToLog(const char* text, size_t len)
{
    const std::string path = detail::broker_log_path();
    if (path.empty())
        return;
    const int fd = detail::open_log_file(path.c_str());
    if (fd < 0) {
        // The line is dropped; the user hears of it once.
        const int err = errno;
        if (saysLostLog() && !lostLogSaid().exchange(true))
            std::fprintf(stderr, "*** host-link log: can't open %s: %s\n", path.c_str(), std::strerror(err));
        return;
    }
    writeAll(fd, text, len);
    ::close(fd);
}

// "[<side>]: " followed by the text cut to 4,090 characters.
void writePrefixed(const char* format, va_list args)
{
    char line[5 + 4090 + 1];
    std::snprintf(line, 6, "[%c]: ", sideTag.load());
    std::vsnprintf(line + 5, 4091, format, args);
    appendToLog(line, std::strlen(line));
}

} // namespace

namespace detail {

std::string broker_log_path()
{
    std::lock_guard<std::mutex> lock(pathMutex());
    LogPath& p = logPathStorage();
    if (!p.chosen)
        chooseLogPath(p);
    return p.path;
}

int open_log_file(const char* path)
{
    return LogFile::openForAppendMakingFolder(path, 0600);
}

} // namespace detail

void broker_log_line(const char* format, ...)
{
    char line[4093 + 2];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, 4094, format, args);
    va_end(args);
    const size_t len = std::strlen(line);
    line[len] = '\n';
    appendToLog(line, len + 1);
}

void broker_trace(const char* format, ...)
{
    if (!traceSwitch().load(std::memory_order_relaxed))
        return;
    va_list args;
    va_start(args, format);
    writePrefixed(format, args);
    va_end(args);
}

void broker_log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writePrefixed(format, args);
    va_end(args);
}

bool broker_trace_enabled()
{
    return traceSwitch().load(std::memory_order_relaxed);
}

void broker_set_side_tag(char tag)
{
    sideTag.store(tag);
}

char broker_side_tag()
{
    return sideTag.load();
}

void broker_assert_failed(const char* file, int line, const char* operation, const char* condition)
{
    broker_log("ASSERTION FAILED: %s:%d, %s: %s\n", file, line, operation, condition);
    std::abort();
}

namespace test_hooks {

void set_log_path(const std::string& path)
{
    std::lock_guard<std::mutex> lock(pathMutex());
    logPathStorage() = {true, false, path};
    lostLogSaid().store(false);
}

void set_trace_enabled(bool enabled)
{
    traceSwitch().store(enabled);
}

} // namespace test_hooks

} // namespace Ilvex::ZBQ
