#pragma once

// Shared helpers of the host-link tests: the data pattern of the streams,
// temporary folders, a host written against raw file offsets (to check the
// wire layout independently of the library's record) and the process helpers
// of support/ProcessWait.h.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "support/ProcessWait.h"

namespace LinkTest {

// Stream content: a position-dependent byte sequence, so that lost, doubled
// or reordered blocks show up.
inline void fillPattern(unsigned char* out, uint64_t n, uint64_t seed)
{
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    uint64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        x += 0x9E3779B97F4A7C15ull;
        uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        std::memcpy(out + i, &z, 8);
    }
    for (; i < n; ++i)
        out[i] = static_cast<unsigned char>(i * 131 + seed);
}

inline bool matchesPattern(const unsigned char* data, uint64_t n, uint64_t seed)
{
    std::vector<unsigned char> expected(n);
    fillPattern(expected.data(), n, seed);
    return n == 0 || std::memcmp(expected.data(), data, n) == 0;
}

using TestSupport::nowMs;
using TestSupport::sleepMs;

// A private temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zbq-test-XXXXXX";
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = templ;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool contains(const std::string& text, const std::string& fragment)
{
    return text.find(fragment) != std::string::npos;
}

using TestSupport::describeStatus;
using TestSupport::exitText;
using TestSupport::waitExit;

// Raw offsets of the shared file, written out here on purpose instead of
// taken from the library's record.
namespace Off {
constexpr size_t Magic1 = 0, MasterSem = 8, SlaveSem = 40, MasterPid = 72, SlavePid = 80, Revision = 88,
                 MaxData = 92, Shutdown = 96, MsgId = 100, MsgSize = 104, MsgBlock = 108, HostFatal = 112,
                 Magic2 = 116, Data = 120, Magic3 = 67112056;
constexpr size_t PadSize = 67112064;
}

// A host that builds the shared file by hand and speaks through raw offsets.
class ManualPad
{
public:
    ManualPad(const std::string& path, size_t size, uint32_t revision = 4, mode_t mode = 0600)
        : path_(path)
        , size_(size)
    {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw std::runtime_error("cannot create " + path);
        if (ftruncate(fd, off_t(size)) != 0)
            throw std::runtime_error("ftruncate failed");
        fchmod(fd, mode);
        if (size >= Off::Magic2 + 4) {
            void* mem = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (mem == MAP_FAILED)
                throw std::runtime_error("mmap failed");
            base_ = static_cast<unsigned char*>(mem);
            put32(Off::Magic1, 0x53545254);
            sem_init(sem(Off::MasterSem), 1, 0);
            sem_init(sem(Off::SlaveSem), 1, 0);
            put64(Off::MasterPid, getpid());
            put32(Off::Revision, revision);
            put32(Off::MaxData, 67111936);
            put32(Off::Magic2, 0x44415441);
            if (size >= Off::Magic3 + 4)
                put32(Off::Magic3, 0x454E4423);
        }
        close(fd);
    }
    ~ManualPad()
    {
        if (base_)
            munmap(base_, size_);
    }
    ManualPad(const ManualPad&) = delete;
    ManualPad& operator=(const ManualPad&) = delete;

    void put32(size_t off, uint32_t v) { std::memcpy(base_ + off, &v, 4); }
    void put64(size_t off, int64_t v) { std::memcpy(base_ + off, &v, 8); }
    uint32_t get32(size_t off) const
    {
        uint32_t v;
        std::memcpy(&v, base_ + off, 4);
        return v;
    }
    int64_t get64(size_t off) const
    {
        int64_t v;
        std::memcpy(&v, base_ + off, 8);
        return v;
    }
    sem_t* sem(size_t off) { return reinterpret_cast<sem_t*>(base_ + off); }

    // Writes a host message and hands the turn to the filter.
    void post(uint32_t id, uint32_t size = 0)
    {
        __atomic_store_n(reinterpret_cast<uint32_t*>(base_ + Off::MsgId), id, __ATOMIC_SEQ_CST);
        put32(Off::MsgSize, size);
        sem_post(sem(Off::SlaveSem));
    }
    // Waits for the filter's message.
    bool waitReply(int timeoutMs)
    {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        ts.tv_sec += timeoutMs / 1000;
        ts.tv_nsec += long(timeoutMs % 1000) * 1000000;
        if (ts.tv_nsec >= 1000000000) {
            ts.tv_sec += 1;
            ts.tv_nsec -= 1000000000;
        }
        for (;;) {
            if (sem_clockwait(sem(Off::MasterSem), CLOCK_MONOTONIC, &ts) == 0)
                return true;
            if (errno != EINTR)
                return false;
        }
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    size_t size_;
    unsigned char* base_ = nullptr;
};

} // namespace LinkTest
