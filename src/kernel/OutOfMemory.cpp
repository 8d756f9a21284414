#include "kernel/OutOfMemory.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

#include <unistd.h>

namespace Ilvex {

namespace {

std::atomic<int> failureCodeOnOutOfMemory{1};
std::terminate_handler previousTerminate = nullptr;

void writeAll(const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= std::size_t(written);
    }
}

[[noreturn]] void exitOutOfMemory()
{
    SayOutOfMemory();
    // What the program printed before stays: its output is its own.
    std::fflush(stdout);
    std::_Exit(failureCodeOnOutOfMemory.load());
}

[[noreturn]] void terminateOnOutOfMemory()
{
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            exitOutOfMemory();
        } catch (const std::system_error& e) {
            // A thread that could not be started (std::thread, the worker
            // pool, a timer's or a driver's thread) fails so when its stack
            // finds no memory: the same words, not the runtime's abort.
            if (e.code() == std::errc::resource_unavailable_try_again || e.code() == std::errc::not_enough_memory)
                exitOutOfMemory();
        } catch (...) {
        }
    }
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

} // namespace

const char* OutOfMemoryText()
{
    return "out of memory";
}

void SayOutOfMemory()
{
    const char* name = program_invocation_short_name;
    if (name && *name) {
        writeAll(name, std::strlen(name));
        writeAll(": ", 2);
    }
    writeAll(OutOfMemoryText(), std::strlen(OutOfMemoryText()));
    writeAll("\n", 1);
}

void ExitOnOutOfMemory(int failureCode)
{
    failureCodeOnOutOfMemory.store(failureCode);
    const std::terminate_handler current = std::get_terminate();
    if (current == &terminateOnOutOfMemory)
        return;
    previousTerminate = current;
    std::set_terminate(&terminateOnOutOfMemory);
}

} // namespace Ilvex
