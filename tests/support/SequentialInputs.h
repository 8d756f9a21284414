#pragma once

// Inputs that are no regular file, for the tests of their refusal: links to
// a character device, FIFOs without writer, fed without end or fed a
// file's bytes again for every reader, and a watchdog that ends the test
// program with a message when a case runs too long or its memory grows
// (a read of /dev/zero would take all memory, an open of a FIFO without
// writer would wait for ever), so that a regression fails instead of
// hanging.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

// Ends the program (exit code 1) when its scope lasts longer than the limit
// or the program's resident memory passes maxMiB.
class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::milliseconds limit = std::chrono::seconds(20),
                      long maxMiB = 1536)
        : what_(std::move(what))
    {
        thread_ = std::thread([this, limit, maxMiB] {
            const auto start = std::chrono::steady_clock::now();
            while (!stop_.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                const auto spent = std::chrono::steady_clock::now() - start;
                const long mib = ResidentMiB();
                if (spent > limit || mib > maxMiB) {
                    std::fprintf(stderr, "watchdog: %s still running after %lld ms with %ld MiB resident\n",
                                 what_.c_str(),
                                 static_cast<long long>(
                                     std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()),
                                 mib);
                    std::fflush(stderr);
                    std::_Exit(1);
                }
            }
        });
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog()
    {
        stop_ = true;
        thread_.join();
    }

    static long ResidentMiB()
    {
        long pages = 0, resident = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(f);
        }
        return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
    }

private:
    std::string what_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A FIFO at path; while the object lives, a writer gives every reader that
// opens it the bytes (endless: zeros without end) and then closes, or
// nothing at all without a writer. The reader may close early: SIGPIPE is
// ignored for the program.
class Fifo {
public:
    enum class Feed { None, Bytes, Endless };

    Fifo(const QString& path, Feed feed, QByteArray bytes = {})
        : path_(path.toLocal8Bit())
    {
        std::signal(SIGPIPE, SIG_IGN);
        if (::mkfifo(path_.constData(), 0600) != 0)
            std::abort();
        if (feed == Feed::None)
            return;
        writer_ = std::thread([this, feed, bytes] {
            const QByteArray zeros(65536, '\0');
            while (!stop_.load()) {
                // Opens only while a reader has the FIFO open.
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                if (feed == Feed::Bytes) {
                    qsizetype at = 0;
                    while (at < bytes.size()) {
                        const ssize_t n = ::write(fd, bytes.constData() + at, std::size_t(bytes.size() - at));
                        if (n <= 0)
                            break;
                        at += n;
                    }
                } else {
                    while (!stop_.load() && ::write(fd, zeros.constData(), std::size_t(zeros.size())) > 0) {
                    }
                }
                ::close(fd);
            }
        });
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    ~Fifo()
    {
        stop_ = true;
        // A writer blocked in a write is let go by a reader that drains
        // and closes.
        if (writer_.joinable()) {
            const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            char sink[65536];
            while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
            }
            writer_.join();
            if (fd >= 0)
                ::close(fd);
        }
        ::unlink(path_.constData());
    }

private:
    QByteArray path_;
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

} // namespace TestSupport
