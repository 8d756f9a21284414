#include "kernel/LogFile.h"

#include "kernel/FolderWalk.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Ilvex::LogFile {

namespace {

// The log's folder walked as a save walks it (kernel/FolderWalk.h), then
// the file opened in it by its own name.
int openInFolder(const char* path, mode_t mode, struct stat* st, bool makeFolders)
{
    FolderWalk::Walked walked;
    switch (FolderWalk::Walk(path, walked, makeFolders ? FolderWalk::MakeFolders : 0u)) {
    case FolderWalk::Outcome::Reached:
        break;
    case FolderWalk::Outcome::LinkRefused:
        errno = EACCES; // as the kernel's protected-symlinks rule answers
        return -1;
    case FolderWalk::Outcome::LinkFailed:
    case FolderWalk::Outcome::FolderFailed:
        errno = walked.error;
        return -1;
    }
    if (walked.name[0] == '\0') {
        ::close(walked.folder);
        errno = EISDIR;
        return -1;
    }
    // O_NONBLOCK keeps a planted FIFO from holding the open; it is cleared
    // once the file is known to be a regular one.
    const int fd = ::openat(walked.folder, walked.name,
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    const int openError = errno;
    ::close(walked.folder);
    if (fd < 0) {
        errno = openError;
        return -1;
    }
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

} // namespace

int openForAppend(const char* path, mode_t mode, struct stat* st)
{
    return openInFolder(path, mode, st, false);
}

int openForAppendMakingFolder(const char* path, mode_t mode, struct stat* st)
{
    return openInFolder(path, mode, st, true);
}

bool othersMayWrite(const struct stat& st)
{
    return (st.st_uid != ::geteuid() && st.st_uid != 0) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

} // namespace Ilvex::LogFile
