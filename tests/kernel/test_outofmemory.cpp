// How a program ends when it runs out of memory where nothing catches it:
// one line in words and its failure code, on the main thread and on a
// worker's, while other uncaught exceptions still abort as before.

#include "kernel/OutOfMemory.h"
#include "kernel/ThreadStart.h"
#include "support/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ILVEX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ILVEX_TEST_ASAN 1
#endif
#endif

// Asks for more than any address space holds: the allocator's own refusal.
// The address sanitizer's allocator reports such a request and aborts
// instead of throwing (unless told to return null), so there the refusal
// is thrown as the allocator would throw it.
void allocateTooMuch()
{
#ifdef ILVEX_TEST_ASAN
    throw std::bad_alloc();
#else
    std::vector<char> huge;
    huge.reserve(huge.max_size() / 2);
#endif
}

// The statement of a death test runs inside the test's own handler: an
// exception leaving a function that may not throw is uncaught, as one
// leaving a program's main.
void uncaught(void (*run)()) noexcept
{
    run();
}

} // namespace

TEST(OutOfMemoryDeathTest, AnUncaughtFailedAllocationIsSaidInWordsWithTheFailureCode)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const std::string line = "^" + std::string(program_invocation_short_name) + ": out of memory\n$";
    struct Case {
        const char* where;
        int code;
        void (*run)();
    };
    const Case cases[] = {
        {"on the main thread", 1, [] { uncaught(allocateTooMuch); }},
        {"on a worker's thread", 2, [] { std::thread([] { allocateTooMuch(); }).join(); }},
        {"thrown as std::bad_alloc", 3, [] { uncaught([] { throw std::bad_alloc(); }); }},
        // A thread that cannot start for want of memory (its stack): what
        // std::thread throws then, on the main thread or a worker's.
        {"a thread that cannot start", 4,
         [] {
             uncaught([] {
                 throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                         "Resource temporarily unavailable");
             });
         }},
        {"a thread without memory for its stack", 5,
         [] {
             std::thread([] {
                 throw std::system_error(std::make_error_code(std::errc::not_enough_memory), "thread");
             }).join();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EXIT(
            {
                Ilvex::ExitOnOutOfMemory(c.code);
                c.run();
            },
            ::testing::ExitedWithCode(c.code), line);
    }
}

TEST(OutOfMemoryDeathTest, ALaterCallChangesTheCodeAndOtherExceptionsStillAbort)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            Ilvex::ExitOnOutOfMemory(5);
            Ilvex::ExitOnOutOfMemory(1);
            uncaught(allocateTooMuch);
        },
        ::testing::ExitedWithCode(1), ": out of memory\n$");
    EXPECT_DEATH(
        {
            Ilvex::ExitOnOutOfMemory(1);
            uncaught([] { throw std::runtime_error("another fault"); });
        },
        "another fault");
    EXPECT_DEATH(
        {
            Ilvex::ExitOnOutOfMemory(1);
            uncaught([] { throw std::system_error(std::make_error_code(std::errc::invalid_argument), "other"); });
        },
        "other");
}

// A QThread the system refuses (its stack finds no room under an
// address-space limit) is said as running out of memory, with the failure
// code, where QThread::start alone would only warn and go on.
TEST(OutOfMemoryDeathTest, AQThreadThatCannotStartIsSaidInWords)
{
    // The sanitizer's own mappings would fail first under the limit.
    if (TestSupport::kAddressSanitizer)
        GTEST_SKIP() << "an address-space limit under the address sanitizer";
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            Ilvex::ExitOnOutOfMemory(6);
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(statm);
            }
            const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (1u << 20);
            rlimit limit {};
            limit.rlim_cur = limit.rlim_max = room;
            ::setrlimit(RLIMIT_AS, &limit);
            QThread thread;
            [&]() noexcept { Ilvex::StartThread(thread); }();
        },
        ::testing::ExitedWithCode(6), ": out of memory\n$");
}
