#include "kernel/LogFile.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Ilvex::LogFile {

int openForAppend(const char* path, mode_t mode, struct stat* st)
{
    // O_NONBLOCK keeps a planted FIFO from holding the open; it is cleared
    // once the file is known to be a regular one.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                          mode);
    if (fd < 0)
        return -1;
    struct stat own {};
    struct stat& s = st ? *st : own;
    int refusal = 0;
    if (::fstat(fd, &s) != 0)
        refusal = errno;
    else if (!S_ISREG(s.st_mode))
        refusal = EINVAL;
    else if (s.st_uid != ::geteuid())
        refusal = EPERM;
    if (refusal == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            refusal = errno;
    }
    if (refusal != 0) {
        ::close(fd);
        errno = refusal;
        return -1;
    }
    return fd;
}

int openForAppendMakingFolder(const char* path, mode_t mode, struct stat* st)
{
    const int fd = openForAppend(path, mode, st);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    const char* slash = std::strrchr(path, '/');
    if (!slash || slash == path || std::size_t(slash - path) >= PATH_MAX)
        return -1;
    // Every missing folder on the way, from the top down.
    char folder[PATH_MAX];
    const std::size_t length = std::size_t(slash - path);
    std::memcpy(folder, path, length);
    folder[length] = '\0';
    for (std::size_t i = 1; i <= length; ++i) {
        if (i < length && folder[i] != '/')
            continue;
        folder[i] = '\0';
        const bool made = ::mkdir(folder, 0700) == 0 || errno == EEXIST;
        if (i < length)
            folder[i] = '/';
        if (!made) {
            errno = ENOENT;
            return -1;
        }
    }
    return openForAppend(path, mode, st);
}

bool othersMayWrite(const struct stat& st)
{
    return (st.st_uid != ::geteuid() && st.st_uid != 0) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

} // namespace Ilvex::LogFile
