#pragma once

// The host-link log: one text file apart from the program log, shared by the
// host and the filter. Error lines and contract violations are always written;
// the full trace only when ILVEX_RPC_LOG exists in the environment at start.
// A line that cannot be written is dropped; the first such line of a process
// says so on standard error: "*** host-link log: can't open <path>: <reason>"
// (a filter whose host handed it the file leaves that to the host).

#include <string>

namespace Ilvex::ZBQ {

// Writes the formatted text (cut to 4,093 characters) and a newline.
void broker_log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Trace line, only with ILVEX_RPC_LOG: "[<side>]: " + text (cut to 4,090
// characters); no newline is added.
void broker_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Like broker_trace, but always written.
void broker_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether broker_trace writes anything.
bool broker_trace_enabled();

// The side tag of the line prefixes: 'S' in the filter process (the default),
// 'M' in a process that holds the master end.
void broker_set_side_tag(char tag);
char broker_side_tag();

// A violated contract of the host link: writes
// "ASSERTION FAILED: <file>:<line>, <operation>: <condition>\n" with broker_log
// and ends the process at once, without unwinding.
[[noreturn]] void broker_assert_failed(const char* file, int line, const char* operation,
                                       const char* condition);

// The variable through which a host hands its choice of the log file to the
// filter it starts, so that both sides write one file: the path, or empty for
// no log. Without it the log is "ilvex_zbq.log" in the log folder of the
// program log (Locations::Log), the user's own.
inline constexpr const char* LinkLogVariable = "ILVEX_LINK_LOG";

namespace detail {
// The log file path now in effect (empty: no log).
std::string broker_log_path();
// Opens the log file for one append, or returns -1 with errno set, as the
// program log is opened (LogFile::openForAppendMakingFolder): never through a
// symbolic link, only a regular file of this user, created 0600 with missing
// folders 0700; never changes modes.
int open_log_file(const char* path);
}

// Internal hooks for tests only.
namespace test_hooks {
// Redirects the log file; an empty path switches the log off. A file that
// cannot be opened is said once again.
void set_log_path(const std::string& path);
// Overrides the trace switch that ILVEX_RPC_LOG set at start.
void set_trace_enabled(bool enabled);
}

} // namespace Ilvex::ZBQ
