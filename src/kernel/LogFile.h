#pragma once

// The one way a log of the project is opened: the program log "ILVEX.log" and
// the host-link log. A log folder may be one that others can write, and a log
// holds the paths of the images a user works on, so a log is only ever
// appended to through its own name, and only when it is a regular file of
// this user: a planted link, FIFO, device or another user's file is refused.
// Its folder is reached as a save reaches one (kernel/FolderWalk.h): a link
// on the way that another user planted in a shared folder is not followed,
// and the file is opened in the folder checked, whatever was swapped since.
// Also the one check of a file a log reads its rules from.

#include <sys/stat.h>

namespace Ilvex::LogFile {

// Opens the file at path for appending, or returns -1 with errno set (ELOOP
// for a link, EINVAL for a node that is not a regular file, EPERM for a file
// of another user, EACCES for a link of another user's in a shared folder on
// the way). A missing file is created with the given mode (the umask
// applies). The returned descriptor blocks and closes on exec; *st, when
// given, receives the file's status. Only system calls that are safe between
// fork and exec.
int openForAppend(const char* path, mode_t mode, struct stat* st = nullptr);

// As openForAppend; a missing folder on the way is made for this user alone
// (0700, as the desktop's base-directory rules ask) in the folder walked.
int openForAppendMakingFolder(const char* path, mode_t mode, struct stat* st = nullptr);

// Whether a user other than this one (and root) may change what the status
// describes: its owner is neither this user nor root, or its group or others
// may write it.
bool othersMayWrite(const struct stat& st);

} // namespace Ilvex::LogFile
