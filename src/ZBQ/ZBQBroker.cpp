/*
 * Carries an alternating conversation between a host process (master) and a filter process (slave)
 * through one memory-mapped file. BrokerBase creates or opens that file, maps the pad and watches
 * the child; Broker adds the handshake, messages and data streams. The pad holds one message at a
 * time: a sender writes it, posts the other side's semaphore and sleeps on its own until the reply
 * has replaced it. The master sets up the whole pad before it starts the child, which relies on it
 * at once. Waits are cut into slices so that a dead peer or a shutdown gets noticed.
 */
#include "ZBQ/ZBQBroker.h"

#include "kernel/LogFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Passed to execve so that the filter inherits the host's environment. It is declared at global
// scope because a declaration inside the namespace would name a different variable.
extern char** environ;

#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/sync/interprocess_semaphore.hpp>

namespace bip = boost::interprocess;

// The pad's semaphores are glibc's process-shared unnamed POSIX semaphores;
// boost places exactly such a sem_t when it is built on them.
#if defined(BOOST_INTERPROCESS_FORCE_GENERIC_EMULATION) || !defined(BOOST_INTERPROCESS_POSIX_PROCESS_SHARED) \
    || !defined(BOOST_INTERPROCESS_POSIX_UNNAMED_SEMAPHORES)
#error "the host link needs process-shared unnamed POSIX semaphores"
#endif
// The pad reserves raw bytes for each semaphore and both processes map the same layout, so a size
// difference would shift or overlap the fields behind it.
static_assert(sizeof(sem_t) == Ilvex::ZBQ::ZBQDataPad::SemaphoreBytes);
static_assert(sizeof(bip::interprocess_semaphore) == sizeof(sem_t));
static_assert(alignof(bip::interprocess_semaphore) <= 8);
// Standard layout makes the semaphore object pointer-interconvertible with its
// sem_t, which the monotonic timed wait below uses.
static_assert(std::is_standard_layout_v<bip::interprocess_semaphore>);

namespace Ilvex::ZBQ {

namespace {

constexpr const char* SourceName = "ZBQ/ZBQBroker.cpp";
constexpr uint64_t PadBytes = sizeof(ZBQDataPad);
constexpr uint64_t PageBytes = 4096;
constexpr uint64_t PadPages = (PadBytes + PageBytes - 1) / PageBytes; // 16,385
constexpr int64_t NsPerSecond = 1000000000;
constexpr int64_t SliceNs = 10 * NsPerSecond;         // one wait between looks at the other side
constexpr int64_t SlaveLimitNs = 30 * NsPerSecond;    // slave: longest wait for a reply / for M2S_Start

// Wrapped in do/while so that it acts as one statement, also in an if without braces. Being a
// macro, it reports the line of the failed check itself.
#define ZBQ_CONTRACT(cond, operation, text)                                                                  \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::Ilvex::ZBQ::broker_assert_failed(SourceName, __LINE__, operation, text);                      \
    } while (0)

// Deadlines follow the monotonic clock so that a step of the wall clock
// neither fires a time-out nor stretches a wait.
int64_t monoNowNs()
{
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * NsPerSecond + ts.tv_nsec;
}

// The pad stores semaphores as plain bytes. The master constructs the objects there with placement
// new, and std::launder gives access to the object now living in that storage; the slave uses the
// same bytes through its own mapping and must not construct them again.
bip::interprocess_semaphore& semAt(unsigned char* storage)
{
    return *std::launder(reinterpret_cast<bip::interprocess_semaphore*>(storage));
}

// Waits on the semaphore until the monotonic deadline; false when it passed.
bool waitUntil(bip::interprocess_semaphore& sem, int64_t deadlineNs)
{
    sem_t* native = reinterpret_cast<sem_t*>(&sem);
    timespec ts;
    // sem_clockwait takes an absolute time in seconds and nanoseconds: a deadline of
    // 12,500,000,000 ns becomes 12 s and 500,000,000 ns. Because it is absolute, the retry after a
    // signal does not lengthen the wait.
    ts.tv_sec = time_t(deadlineNs / NsPerSecond);
    ts.tv_nsec = long(deadlineNs % NsPerSecond);
    for (;;) {
        if (::sem_clockwait(native, CLOCK_MONOTONIC, &ts) == 0)
            return true;
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err == ETIMEDOUT)
            return false;
        throw bip::interprocess_exception(bip::error_info(err));
    }
}

// nanosleep stores the time still left in ts, so an interrupted sleep resumes with the remainder.
// A negative duration fails with EINVAL instead of EINTR, which ends the loop at once; callers may
// therefore pass a deadline that has just gone by.
void sleepNs(int64_t ns)
{
    timespec ts{time_t(ns / NsPerSecond), long(ns % NsPerSecond)};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

std::atomic_ref<uint32_t> idRef(ZBQDataPad* pad)
{
    return std::atomic_ref<uint32_t>(pad->msg_id_);
}

// Only bit 0 counts, the bit set_shutdown sets. The flag is written by the other process at any
// moment, hence the atomic load.
bool shutdownSet(ZBQDataPad* pad)
{
    return (std::atomic_ref<uint8_t>(pad->shutdown).load(std::memory_order_acquire) & 1) != 0;
}

[[noreturn]] void throwSystemError(int err)
{
    throw bip::interprocess_exception(bip::error_info(err));
}

// An mmap source over a descriptor this file opened itself (with the checks
// below), so that the mapped file is the very one that was checked.
struct DescriptorMapping
{
    int fd;
    // The member mapped_region calls to get the file to map. With is_xsi false it treats the
    // handle as a file descriptor rather than a System V segment.
    bip::mapping_handle_t get_mapping_handle() const
    {
        bip::mapping_handle_t handle;
        handle.handle = fd;
        handle.is_xsi = false;
        return handle;
    }
};

// Text only, without touching the file system: "/a/b/link" gives "/a/b", "/link" gives "/" and a
// bare "link" gives ".", the current folder.
std::string parentFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

// The mapped pad and the file behind it.
class BrokerBase
{
public:
    BrokerBase(const std::string& path, bool master);
    ~BrokerBase();

    void check_marks(const char* label) const;
    bool childAlive();

    std::string path_;
    bool master_;
    std::string childProgram_; // master: the filter program to start
    ZBQDataPad* pad_ = nullptr;
    int fd_ = -1;
    std::string ownFolder_; // private folder made by a master for its file
    bip::mapped_region region_;

    // Master: the filter process started here, reaped here.
    pid_t childPid_ = 0;
    bool childReaped_ = false;
    int childStatus_ = 0;

private:
    void createFile();
    void openFile();
    void release() noexcept;
    void removeCreated() noexcept;
    bool created_ = false; // master: the file at path_ is ours to remove
};

// Gets the file, checks its size, maps it and, as master, fills in the pad before anyone else
// knows of it. The process id goes in last, once the pad has been accepted. A throwing constructor
// gets no destructor call, so the catch block has to undo the mapping, the descriptor and the
// created file itself.
BrokerBase::BrokerBase(const std::string& path, bool master)
    : path_(path)
    , master_(master)
{
    try {
        if (master_)
            createFile();
        else
            openFile();

        struct stat st;
        if (::fstat(fd_, &st) != 0)
            throwSystemError(errno);
        const uint64_t size = uint64_t(st.st_size);
        // The file must hold the whole pad and end within its last page. With 4096-byte pages and
        // 16,385 pages, sizes from PadBytes up to 67,112,960 pass; one byte more makes 16,386
        // pages and is refused. A shorter file would fault when its missing pages are touched.
        if (size < PadBytes || (size + PageBytes - 1) / PageBytes != PadPages) {
            broker_log("sizeof( ZBQDataPad ) == %d, mr.get_size() == %lld\n", int(PadBytes), (long long)size);
            throw std::runtime_error("BrokerBase: ZBQDataPad size mismatch");
        }
        bip::mapped_region region(DescriptorMapping{fd_}, bip::read_write, 0, size_t(size));
        region_.swap(region);
        pad_ = static_cast<ZBQDataPad*>(region_.get_address());

        if (master_) {
            pad_->magic1 = ZBQDataPad::Magic1;
            // Both semaphores start at 0, so whichever side waits first sleeps until the other
            // posts.
            new (pad_->master_sem_) bip::interprocess_semaphore(0);
            new (pad_->slave_sem_) bip::interprocess_semaphore(0);
            pad_->master_pid_ = 0;
            pad_->slave_pid_ = 0;
            pad_->revision_ = ZBQ_REVISION;
            pad_->max_data_size_ = ZBQDataPad::MaxDataSize;
            pad_->shutdown = 0;
            idRef(pad_).store(0);
            pad_->msg_size_ = 0;
            pad_->host_fatal_error_ = 0;
            pad_->magic2 = ZBQDataPad::Magic2;
            pad_->magic3 = ZBQDataPad::Magic3;
            broker_trace("ZBQDataPad ctor\n");
        } else if (pad_->revision_ != ZBQ_REVISION) {
            broker_log("ZBQ_REVISION == %d, pad->revision_ == %d\n", int(ZBQ_REVISION), int(pad_->revision_));
            throw std::runtime_error("BrokerBase: ZBQ_REVISION mismatch");
        }

        check_marks("BrokerBase ctor 1");
        std::atomic_ref<int64_t>(master_ ? pad_->master_pid_ : pad_->slave_pid_).store(int64_t(::getpid()));
        check_marks("BrokerBase ctor 2");
    } catch (...) {
        release();
        removeCreated();
        throw;
    }
}

// Master: a new file, created where nobody else can place or swap it.
void BrokerBase::createFile()
{
    if (path_.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/ilvex-zbq-XXXXXX";
        if (!::mkdtemp(templ.data()))
            throwSystemError(errno);
        ownFolder_ = templ;
        path_ = ownFolder_ + "/link";
    } else {
        const std::string folder = parentFolder(path_);
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0)
            throwSystemError(errno);
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
            broker_log("shared file folder %s is not private\n", folder.c_str());
            throw std::runtime_error("BrokerBase: shared file folder is not private");
        }
    }
    // O_EXCL makes an existing file or link at this path an error instead of reusing it. created_
    // is set only after this succeeds, so a file that was already there is not deleted during
    // clean-up.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        const int err = errno;
        broker_log("cannot create shared file %s: %s\n", path_.c_str(), std::strerror(err));
        throwSystemError(err);
    }
    created_ = true;
    // One byte at the last offset gives the file the pad's exact size.
    const char zero = 0;
    if (::pwrite(fd_, &zero, 1, off_t(PadBytes - 1)) != 1)
        throwSystemError(errno);
}

// Slave: only a regular file of this user that no one else may write.
void BrokerBase::openFile()
{
    auto refuse = [this](const char* reason) {
        broker_log("shared file %s refused: %s\n", path_.c_str(), reason);
        throw std::runtime_error("BrokerBase: shared file refused");
    };
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_NONBLOCK keeps the open from hanging on a special
    // file before its type is checked.
    fd_ = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        const int err = errno;
        if (err == ELOOP)
            refuse("symbolic link");
        if (err == EISDIR)
            refuse("not a regular file");
        throwSystemError(err);
    }
    struct stat st;
    // The checks ask the open descriptor, not the path, so they describe the very file that gets
    // mapped even if the path is changed meanwhile. On refusal the constructor's catch block
    // closes fd_.
    if (::fstat(fd_, &st) != 0)
        throwSystemError(errno);
    if (!S_ISREG(st.st_mode))
        refuse("not a regular file");
    if (st.st_uid != ::geteuid())
        refuse("owned by another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        refuse("writable by group or others");
}

// Swapping with an empty region hands the mapping to the local object, which unmaps it on leaving.
// pad_ is cleared first because it points into that mapping. A second call finds nothing left to
// do.
void BrokerBase::release() noexcept
{
    pad_ = nullptr;
    bip::mapped_region none;
    region_.swap(none);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void BrokerBase::removeCreated() noexcept
{
    // The file goes first because rmdir removes only an empty folder. On the slave neither
    // condition holds, so it leaves the shared file alone.
    if (created_)
        ::unlink(path_.c_str());
    created_ = false;
    if (!ownFolder_.empty())
        ::rmdir(ownFolder_.c_str());
    ownFolder_.clear();
}

BrokerBase::~BrokerBase()
{
    broker_trace("BrokerBase dtor\n");
    check_marks("BrokerBase dtor");
    // Only the master destroys the semaphores, as it is the side that constructed them. This has
    // to happen before release, while their memory is still mapped.
    if (master_ && pad_) {
        broker_trace("ZBQDataPad dtor\n");
        semAt(pad_->slave_sem_).~interprocess_semaphore();
        semAt(pad_->master_sem_).~interprocess_semaphore();
        pad_ = nullptr;
    }
    release();
    removeCreated();
}

// Reports damage but does not stop anything: a wrong mark leads to trace lines, and the label
// tells between which two steps it happened. Without a pad it returns quietly, which allows calls
// during tear-down.
void BrokerBase::check_marks(const char* label) const
{
    if (!pad_)
        return;
    bool ok = true;
    if (pad_->magic1 != ZBQDataPad::Magic1) {
        broker_trace("magic1 : failed\n");
        ok = false;
    }
    if (pad_->magic2 != ZBQDataPad::Magic2) {
        broker_trace("magic2 : failed\n");
        ok = false;
    }
    if (pad_->magic3 != ZBQDataPad::Magic3) {
        broker_trace("magic3 : failed\n");
        ok = false;
    }
    if (!ok)
        broker_trace("check_marks() failed at %s\n", label);
}

// A crashed filter stays a zombie until reaped, and a zombie still has a
// process group: the master therefore reaps its own child to see its end.
bool BrokerBase::childAlive()
{
    // A pid may be given to another process once it has been reaped, so after that the answer
    // comes from childReaped_ and the system is not asked again. waitpid also hands out the exit
    // status only once, hence its copy in childStatus_.
    if (childPid_ <= 0 || childReaped_)
        return false;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(childPid_, &status, WNOHANG);
        if (r == childPid_) {
            childReaped_ = true;
            childStatus_ = status;
            return false;
        }
        // With WNOHANG, 0 means that the child exists and has not ended.
        if (r == 0)
            return true;
        if (errno == EINTR)
            continue;
        // Not reapable here (e.g. SIGCHLD ignored by the host): no zombie either.
        return processIsRunning(childPid_);
    }
}

// Asks for the process group merely to learn whether the pid exists. Zero must be excluded first,
// since getpgid(0) means the calling process and would succeed for an empty pid slot.
bool processIsRunning(pid_t pid)
{
    return pid > 0 && ::getpgid(pid) >= 0;
}

// Forks and executes the program, and returns only when the outcome of the exec is known: the
// child's pid, or 0 when the pipe, the fork or the exec failed. After a failed exec the child has
// already been reaped here, so the caller has nothing to clean up.
pid_t StartChildProcess(const std::string& program, const std::string& argument)
{
    broker_trace("*** Starting process: %s\n", program.c_str());
    broker_trace("    with parameters: %s\n", argument.c_str());

    // Everything the child needs is prepared here: between fork and exec only
    // async-signal-safe calls are made.
    std::string childLine;
    if (broker_trace_enabled())
        childLine = std::string("[") + broker_side_tag() + "]: child process, calling execl\n";
    const std::string logPath = detail::broker_log_path();
    const char* programPath = program.c_str();
    // The program's path as its name, the link after it: the filter finds the
    // link in any position, and its messages, Qt and the process list name
    // the program rather than the link's file.
    char* const childArgv[] = {const_cast<char*>(programPath), const_cast<char*>(argument.c_str()), nullptr};

    // A close-on-exec pipe tells the parent whether the exec succeeded.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        broker_trace("fork failed, code %d\n", errno);
        return 0;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        broker_trace("fork failed, code %d\n", err);
        return 0;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (!childLine.empty() && !logPath.empty()) {
            const int fd = LogFile::openForAppend(logPath.c_str(), 0600);
            if (fd >= 0) {
                [[maybe_unused]] ssize_t n = ::write(fd, childLine.data(), childLine.size());
                ::close(fd);
            }
        }
        // The signal mask survives an exec. Without this reset the filter would start with
        // whatever signals the calling host thread had blocked.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(programPath, childArgv, environ);
        // Reached only when execve failed, as it does not return on success. The child sends errno
        // up the pipe and leaves with _exit, which skips the exit handlers and stream buffers
        // copied from the host.
        const int err = errno;
        [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    broker_trace("fork() called, child pid = %d\n", int(pid));
    int execErr = 0;
    ssize_t n;
    do {
        // A successful exec closes the child's write end, so the read returns 0 bytes; a failed
        // one delivers a whole int. The parent must have closed its own write end before this, or
        // the read would not see the end of the pipe.
        n = ::read(pipeFds[0], &execErr, sizeof execErr);
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (n == ssize_t(sizeof execErr)) {
        broker_log("cannot execute %s: %s\n", programPath, std::strerror(execErr));
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return 0;
    }
    return pid;
}

// ---------------------------------------------------------------------------

Broker::Broker(const std::string& shared_file, bool master, const std::string& child_program)
{
    if (master)
        broker_set_side_tag('M');
    broker_trace("Broker ctor - start\n");
    p = std::make_unique<BrokerBase>(shared_file, master);
    p->childProgram_ = child_program;
    check_marks("Broker ctor 1");

    if (master) {
        broker_trace("Broker ctor: master, init child \"%s\"\n", child_program.c_str());
        if (!initChild())
            throw std::runtime_error("initChild failed");
        check_marks("Broker ctor 2");
        if (!connectToChild()) {
            // Leave no unconnected filter behind.
            if (p->childPid_ > 0 && p->childAlive()) {
                ::kill(p->childPid_, SIGKILL);
                int status;
                while (::waitpid(p->childPid_, &status, 0) < 0 && errno == EINTR) {
                }
                p->childReaped_ = true;
                p->childStatus_ = status;
            }
            throw std::runtime_error("connectToChild failed");
        }
        check_marks("Broker ctor 3");
        check_marks("Broker ctor 6");
        return;
    }

    broker_trace("Broker ctor: slave\n");
    check_marks("Broker ctor 4");
    ZBQDataPad* pad = p->pad_;
    // The master posts this semaphore with M2S_Start. A post made before the filter got here is
    // not lost, because the semaphore keeps its count.
    if (!waitUntil(semAt(pad->slave_sem_), monoNowNs() + SlaveLimitNs))
        throw std::runtime_error("Broker ctor: slave timeout");
    check_marks("Broker ctor 5");
    if (shutdownSet(pad))
        throw silent_exception();
    if (idRef(pad).load() != M2S_Start)
        throw std::runtime_error("Broker ctor: handshake expected");
    // Like every send, this one waits for the answer, so the slave's constructor returns only when
    // the master's first message after the handshake is in the pad, ready to be read through
    // msg_id and data.
    if (!send_message(S2M_Started, nullptr, 0, 0))
        throw std::runtime_error("Broker ctor: handshake failed");
    check_marks("Broker ctor 6");
}

// The master says goodbye, waits a little for the child and reaps it; the slave posts its farewell
// and goes without waiting. p is reset last because both paths still use the pad.
Broker::~Broker()
{
    if (!p)
        return;
    try {
        if (p->master_) {
            disconnectFromChild();
            // Give the filter a moment to leave; a filter that has ended
            // already needs none.
            const int64_t until = monoNowNs() + 100 * 1000000;
            while (monoNowNs() < until && p->childAlive())
                sleepNs(2 * 1000000);
            p->childAlive(); // reap when it has ended meanwhile
        } else {
            check_marks("Broker dtor 1");
            if (ZBQDataPad* pad = p->pad_) {
                idRef(pad).exchange(S2M_Quit);
                pad->msg_size_ = 0;
                check_marks("Broker dtor 2");
                semAt(pad->master_sem_).post(); // the farewell is never answered
                check_marks("Broker dtor 3");
            }
        }
    } catch (...) {
        // Leaving must not throw; the link is over either way.
    }
    p.reset();
}

BrokerBase& Broker::base(const char* operation) const
{
    ZBQ_CONTRACT(p != nullptr, operation, "p");
    return *p;
}

void Broker::check_marks(const char* label) const
{
    if (p)
        p->check_marks(label);
}

bool Broker::master() const
{
    return base("master").master_;
}

ZBQDataPad* Broker::pad() const
{
    return base("pad").pad_;
}

// After a successful send this is the id of the other side's reply, not of the message sent,
// because both share one slot. The same holds for msg_size and data.
uint32_t Broker::msg_id() const
{
    return idRef(pad()).load();
}

uint32_t Broker::msg_size() const
{
    return pad()->msg_size_;
}

unsigned char* Broker::data() const
{
    return pad()->data_;
}

// For a master constructed with an empty path, this is the path that createFile made up.
const std::string& Broker::shared_file_path() const
{
    return base("shared_file_path").path_;
}

// Copies the payload into the pad, sends it and waits for the reply. Buffer and length must both
// be given or both be absent: null with 0 is a bare message, null with 5 breaks the contract. The
// id must belong to this side's direction.
bool Broker::send_message(uint32_t id, const void* buffer, uint32_t length, unsigned timeout_seconds)
{
    broker_trace("Broker::send_message( %d ) enter\n", int(id));
    ZBQ_CONTRACT(!buffer == !length, "send_message", "!buff == !buff_len");
    ZBQ_CONTRACT(msg_in_range(id, master()), "send_message", "msg_in_range( id, master() )");
    ZBQ_CONTRACT(length <= ZBQDataPad::MaxDataSize, "send_message", "buff_len <= ZBQDataPad::MaxDataSize");
    ZBQ_CONTRACT(length <= pad()->max_data_size_, "send_message", "buff_len <= p->pad->max_data_size_");
    if (!buffer) {
        broker_trace("Broker::send_message( %d ) exit\n", int(id));
    } else {
        broker_trace("Broker::send_message( %d [%p size:%d] ) exit\n", int(id), buffer, int(length));
        // memmove because the caller may pass a buffer that already lies in the pad's data area.
        std::memmove(data(), buffer, length);
    }
    return send_prepared_message(id, length, timeout_seconds);
}

// Expects the payload to be in data() already. True means a message of the other side has arrived;
// false means the time-out passed or, on the master, the filter has ended. A timeout of 0 lets the
// master wait as long as the filter lives, while the slave gives up with an exception after 30
// seconds.
bool Broker::send_prepared_message(uint32_t id, uint32_t size, unsigned timeout_seconds)
{
    BrokerBase& b = base("send_prepared_message");
    ZBQDataPad* const pad = b.pad_;
    const bool isMaster = b.master_;
    check_marks("send_prepared_message 1");
    broker_trace("send_prepared_message() - start\n");

    // Id and size must be in place before the post below, as the other side reads them as soon as
    // it wakes and may overwrite them with its reply.
    idRef(pad).exchange(id, std::memory_order_seq_cst);
    pad->msg_size_ = size;
    if (shutdownSet(pad))
        throw silent_exception();

    bip::interprocess_semaphore& own = semAt(isMaster ? pad->master_sem_ : pad->slave_sem_);
    bip::interprocess_semaphore& other = semAt(isMaster ? pad->slave_sem_ : pad->master_sem_);
    broker_trace("send_prepared_message() - before s_other.post()\n");
    check_marks("send_prepared_message 2");
    other.post();
    check_marks("send_prepared_message 3");
    broker_trace("send_prepared_message() - after s_other.post()\n");

    const int64_t start = monoNowNs();
    const int64_t timeoutNs = int64_t(timeout_seconds) * NsPerSecond;
    bool otherGone = !other_side_still_running();
    while (!otherGone) {
        check_marks("send_prepared_message 4");
        broker_trace("other_side_still_running()\n");
        if (shutdownSet(pad)) {
            broker_trace("### pad()->shutdown ###\n");
            throw silent_exception();
        }
        broker_trace("s_this.timed_wait( tm )\n");
        check_marks("send_prepared_message 5");
        // Elapsed time is looked at only when a slice ends, so limits take effect in steps of 10
        // seconds: a timeout of 30 is noticed after the third slice, one of 12 after the second,
        // at about 20 seconds.
        if (!waitUntil(own, monoNowNs() + SliceNs)) {
            const int64_t elapsed = monoNowNs() - start;
            if (timeout_seconds != 0) {
                if (elapsed >= timeoutNs)
                    return false;
            } else if (!isMaster) {
                check_marks("send_prepared_message 8");
                if (shutdownSet(pad)) {
                    broker_trace("### pad()->shutdown ###\n");
                    throw silent_exception();
                }
                if (std::atomic_ref<uint32_t>(pad->host_fatal_error_).load(std::memory_order_acquire) != 0)
                    throw std::runtime_error("Fatal error in host process\nCan't continue");
                if (elapsed > SlaveLimitNs)
                    throw std::runtime_error("Broker: Timeout");
            }
            otherGone = !other_side_still_running();
            continue;
        }

        check_marks("send_prepared_message 6");
        if (shutdownSet(pad)) {
            broker_trace("### pad()->shutdown ###\n");
            throw silent_exception();
        }
        uint32_t received = idRef(pad).load();
        // The slot still shows an id of this side's own direction, so it is read once more before
        // being judged. Should it still not be one of the other side's ids, the conversation is
        // out of step and the code below ends it.
        if (msg_in_range(received, isMaster)) {
            broker_trace("___ %s sync: yield ___\n", isMaster ? "master" : "slave");
            received = idRef(pad).load();
        }
        broker_trace("received msg %d [%d]\n", int(received), int(pad->msg_size_));
        check_marks("send_prepared_message 7");
        if (msg_in_range(received, !isMaster))
            return true;
        if (isMaster && !other_side_still_running()) {
            broker_trace("Broker: child is not running anymore (disconnected from master)\n");
            return false;
        }
        throw std::runtime_error(std::string(isMaster ? "Master " : "Slave ") + "Broker: Synchronization error");
    }

    if (isMaster) {
        // The filter may have posted its reply and ended before we looked:
        // an answer already in the pad still counts.
        if (own.try_wait()) {
            const uint32_t received = idRef(pad).load();
            if (msg_in_range(received, false))
                return true;
        }
        broker_trace("Broker: child is not running anymore\n");
        check_marks("send_prepared_message end");
        return false;
    }
    slave_host_gone();
}

// The host vanished while the filter waited for its reply: nothing is left
// to unwind for, the process ends here.
void Broker::slave_host_gone()
{
    broker_trace("### Slave: host is not running anymore\n");
    if (msg_id() == M2S_Quit)
        ::_exit(0);
    broker_log_line("Slave: host is not running anymore");
    ::_exit(1);
}

// False also when there is no pad or a shutdown is set, so it answers whether talking still makes
// sense rather than whether the process exists.
bool Broker::other_side_still_running() const
{
    check_marks("other_side_still_running");
    ZBQDataPad* const pad = p ? p->pad_ : nullptr;
    if (!pad || shutdownSet(pad)) {
        broker_trace("other_side_still_running(): no pad\n");
        return false;
    }
    broker_trace("other_side_still_running(): stage 2\n");
    const int64_t slot = std::atomic_ref<int64_t>(p->master_ ? pad->slave_pid_ : pad->master_pid_)
                             .load(std::memory_order_acquire);
    // Takes the low 32 bits of the 64-bit slot: 4321 stays 4321, and 0x100000005 would give 5. An
    // empty slot gives 0, which counts as not running.
    const pid_t pid = pid_t(int32_t(uint32_t(uint64_t(slot) & 0xffffffffu)));
    broker_trace("other_side_still_running(): processIsRunning( pid = %d )\n", int(pid));
    // The master's own child goes through childAlive, since a filter that crashed and is still
    // unreaped would pass processIsRunning.
    if (p->master_ && pid == p->childPid_)
        return p->childAlive();
    return processIsRunning(pid);
}

// Splits the buffer into numbered blocks of at most MaxDataSize. A stream two and a half times
// that size goes out as blocks 0, 1 and 2, with a clear-to-send awaited after 0 and 1. Size 0
// sends nothing and returns true. After success the pad already holds the receiver's next message.
bool Broker::send_data_block(const void* buffer, uint64_t size)
{
    if (!buffer)
        return false;
    if (size > ZBQDataPad::MaxDataStreamSize)
        throw std::runtime_error("Broker: data size > RpcMsgPad::MaxDataStreamSize");
    broker_trace("sending data stream (size:%llu)\n", (unsigned long long)size);
    if (size == 0)
        return true;

    const bool isMaster = master();
    const uint32_t streamId = isMaster ? M2S_DataStream : S2M_DataStream;
    const uint32_t clearToSend = isMaster ? S2M_ClearToSend : M2S_ClearToSend;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    uint64_t offset = 0;
    uint32_t block = 0;
    pad()->msg_block_ = 0;
    for (bool first_pass = true;; first_pass = false) {
        // Before the first block the pad still holds whatever message came earlier, so only later
        // rounds can demand a clear-to-send.
        ZBQ_CONTRACT(first_pass || msg_id() == clearToSend, "send_data_block",
                     "first_pass || msg_id() == ( master() ? S2M_ClearToSend : M2S_ClearToSend )");
        pad()->msg_block_ = block;
        const uint32_t blockSize = uint32_t(std::min<uint64_t>(size - offset, ZBQDataPad::MaxDataSize));
        broker_trace("data stream : block # %d size %d\n", int(block), int(blockSize));
        if (!send_message(streamId, bytes + offset, blockSize, 0))
            return false;
        offset += blockSize;
        if (offset == size)
            return true; // the reply to the last block belongs to what follows
        ++block;
    }
}

// The first block must already be in the pad on entry, brought there by the reply to the caller's
// last message. Each block except the last is answered with a clear-to-send; the caller's next
// message then releases the sender. An empty request returns false without touching the link.
bool Broker::receive_data_block(void* buffer, uint64_t size)
{
    if (!buffer || size == 0)
        return false;
    if (size > ZBQDataPad::MaxDataStreamSize)
        throw std::runtime_error("Broker: data size > ZBQDataPad::MaxDataStreamSize");
    broker_trace("receiving data stream (size:%llu)\n", (unsigned long long)size);

    const bool isMaster = master();
    const uint32_t streamId = isMaster ? S2M_DataStream : M2S_DataStream;
    const uint32_t clearToSend = isMaster ? M2S_ClearToSend : S2M_ClearToSend;
    auto* bytes = static_cast<unsigned char*>(buffer);
    uint64_t received = 0;
    for (uint32_t block_number = 0;; ++block_number) {
        ZBQDataPad* const pd = pad();
        // Read once into a local, so that the checks and the copy below work with the same number
        // although the pad is shared.
        const uint32_t block_size = pd->msg_size_;
        ZBQ_CONTRACT(msg_id() == streamId, "receive_data_block",
                     "msg_id() == ( master() ? S2M_DataStream : M2S_DataStream )");
        ZBQ_CONTRACT(block_size > 0, "receive_data_block", "block_size > 0");
        ZBQ_CONTRACT(block_size <= ZBQDataPad::MaxDataSize, "receive_data_block",
                     "block_size <= ZBQDataPad::MaxDataSize");
        ZBQ_CONTRACT(block_size <= pd->max_data_size_, "receive_data_block", "block_size <= pad()->max_data_size_");
        ZBQ_CONTRACT(pd->msg_block_ == block_number, "receive_data_block", "pad()->msg_block_ == block_number");
        // The block may not be larger than what is still missing, or the copy would run past the
        // buffer. With 100 bytes requested and 60 received, a block of 41 is rejected.
        const uint64_t expected = size - received;
        if (block_size > expected) {
            broker_log_line("receive_data_block: expected %llu bytes of %llu, block_size %u\n",
                            (unsigned long long)expected, (unsigned long long)size, block_size);
            broker_assert_failed(SourceName, __LINE__, "receive_data_block", "block_size <= size");
        }
        std::memcpy(bytes + received, pd->data_, block_size);
        received += block_size;
        if (received == size)
            return true; // the last block is not acknowledged
        if (!send_message(clearToSend, nullptr, 0, 0))
            return false;
    }
}

// --- master end --------------------------------------------------------------

bool Broker::initChild()
{
    BrokerBase& b = base("initChild");
    ZBQ_CONTRACT(b.master_, "initChild", "master()");
    broker_trace("initChild() - enter\n");
    const pid_t known = pid_t(std::atomic_ref<int64_t>(b.pad_->slave_pid_).load());
    if (known != 0 && (known == b.childPid_ ? b.childAlive() : processIsRunning(known))) {
        broker_trace("initChild() - already runned\n");
        return true;
    }
    broker_trace("initChild() - stage 2\n");
    broker_trace("initChild() - stage 3\n");
    broker_trace("Init child:%s shared file:%s\n", b.childProgram_.c_str(), b.path_.c_str());
    struct stat st;
    if (b.childProgram_.empty() || ::stat(b.childProgram_.c_str(), &st) != 0)
        throw std::runtime_error("Main module '" + b.childProgram_ + "' not found!");
    const pid_t pid = StartChildProcess(b.childProgram_, "--master-link=" + b.path_);
    b.childPid_ = pid;
    b.childReaped_ = false;
    b.childStatus_ = 0;
    std::atomic_ref<int64_t>(b.pad_->slave_pid_).store(int64_t(pid));
    broker_trace("initChild() - exit, child_pid = %d\n", int(pid));
    // A filter can be executed successfully and end at once, hence the extra look at the process.
    // A failed start leaves 0 in childPid_ and in the slot.
    return pid != 0 && b.childAlive();
}

bool Broker::connectToChild()
{
    BrokerBase& b = base("connectToChild");
    ZBQ_CONTRACT(b.master_, "connectToChild", "master()");
    broker_trace("Broker::connectToChild() ...\n");
    // The reply counts only if it is S2M_Started; send_message alone would accept any id of the
    // filter's direction, such as S2M_Quit.
    if (send_message(M2S_Start, nullptr, 0, 30) && msg_id() == S2M_Started) {
        broker_trace("RpcMasterBroker::connectToChild() ... %s\n", "OK");
        broker_trace("Broker: received S2M_Started\n");
        return true;
    }
    broker_trace("RpcMasterBroker::connectToChild() ... %s\n", "failed");
    broker_trace("*** Received message code: %d wanted: %d\n", int(msg_id()), int(S2M_Started));
    return false;
}

void Broker::disconnectFromChild()
{
    BrokerBase& b = base("disconnectFromChild");
    ZBQ_CONTRACT(b.master_, "disconnectFromChild", "master()");
    broker_trace("Broker::disconnectFromChild()...started\n");
    if (!b.pad_) {
        broker_trace("Broker::disconnectFromChild()...finished\n");
        return;
    }
    // Posted directly rather than through send_message, which would wait for a reply that a
    // leaving filter does not give.
    idRef(b.pad_).exchange(M2S_Quit, std::memory_order_seq_cst);
    semAt(b.pad_->slave_sem_).post();
    // Up to 100 ms for the filter to leave; less once it has ended.
    const int64_t until = monoNowNs() + 100 * 1000000;
    if (b.childPid_ > 0) {
        while (monoNowNs() < until && b.childAlive())
            sleepNs(2 * 1000000);
    } else {
        // Without a child started here there is no end to observe, so the whole grace period is
        // slept through.
        sleepNs(until - monoNowNs());
    }
    broker_trace("Broker::disconnectFromChild()...finished\n");
}

// Sets the flag without waking anyone: a slave waiting for a reply sees it at its next wake-up or
// when its current slice of up to 10 seconds ends. The master's own later sends also throw
// silent_exception, because they check the same flag.
void Broker::set_shutdown()
{
    BrokerBase& b = base("set_shutdown");
    ZBQ_CONTRACT(b.master_, "set_shutdown", "master()");
    std::atomic_ref<uint8_t>(b.pad_->shutdown).fetch_or(1, std::memory_order_seq_cst);
}

// A waiting slave looks at this value when a slice passes without a reply, and only in sends
// without a timeout of their own. Any value but 0 makes it throw.
void Broker::set_host_fatal_error(uint32_t value)
{
    BrokerBase& b = base("set_host_fatal_error");
    ZBQ_CONTRACT(b.master_, "set_host_fatal_error", "master()");
    std::atomic_ref<uint32_t>(b.pad_->host_fatal_error_).store(value, std::memory_order_seq_cst);
}

pid_t Broker::child_pid() const
{
    return base("child_pid").childPid_;
}

// Polls every millisecond and looks at the child at least once, even with a timeout of 0. The
// result is the raw waitpid status, to be read with WIFEXITED and its relatives. It is empty when
// time ran out, and also when the child is gone but its status was not collected here.
std::optional<int> Broker::wait_child_exit(unsigned timeout_ms)
{
    BrokerBase& b = base("wait_child_exit");
    ZBQ_CONTRACT(b.master_, "wait_child_exit", "master()");
    const int64_t until = monoNowNs() + int64_t(timeout_ms) * 1000000;
    for (;;) {
        if (!b.childAlive())
            break;
        if (monoNowNs() >= until)
            return std::nullopt;
        sleepNs(1000000);
    }
    if (b.childReaped_)
        return b.childStatus_;
    return std::nullopt;
}

namespace test_hooks {

// Places a message and wakes the other side without waiting for a reply and without the direction
// and size checks of send_message, so tests can also post messages that those checks would stop.
void post_message(Broker& broker, uint32_t id, uint32_t size)
{
    BrokerBase& b = broker.base("post_message");
    idRef(b.pad_).exchange(id, std::memory_order_seq_cst);
    b.pad_->msg_size_ = size;
    semAt(b.master_ ? b.pad_->slave_sem_ : b.pad_->master_sem_).post();
}

} // namespace test_hooks

} // namespace Ilvex::ZBQ
