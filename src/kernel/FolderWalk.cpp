/*
 * Resolves a path one name at a time through folder descriptors, following symbolic links itself
 * so that each can be checked before its text is used. Walk keeps the names still to go in one
 * buffer, into which a link's text is spliced, and opens each name relative to the folder reached,
 * so renaming a folder above doesn't redirect the later steps. On Reached the caller owns
 * walked.folder and gets the last name apart from it; on any other outcome the folder is -1 and
 * walked.error holds the reason.
 */
#include "kernel/FolderWalk.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ilvex::FolderWalk {

namespace {

constexpr int kMostLinks = 40;          // as the kernel follows
constexpr std::size_t kRestSize = 2 * PATH_MAX; // the names still to walk, links' texts included
constexpr int kMostDepth = 512;         // folders held for ".." (each a device and inode)

void closeIfOpen(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Appends "/" and the name to a path of at most PATH_MAX bytes; false where
// it would be longer.
bool append(char* path, const char* name, std::size_t nameLength)
{
    // The two extra bytes are the slash and the terminating zero; on false the path is left as it
    // was.
    const std::size_t length = std::strlen(path);
    if (length + 1 + nameLength + 1 > PATH_MAX)
        return false;
    path[length] = '/';
    std::memcpy(path + length + 1, name, nameLength);
    path[length + 1 + nameLength] = '\0';
    return true;
}

// Drops the last name of a path ("" stays the root).
void dropLast(char* path)
{
    // "/a/b" becomes "/a", then "". The root is held as "" during the walk so that append doesn't
    // produce "//a".
    char* slash = std::strrchr(path, '/');
    if (slash)
        *slash = '\0';
}

// The next name of rest from offset on: its start and length, the offset
// moved past it; false where no name is left.
bool nextName(const char* rest, std::size_t& offset, const char*& name, std::size_t& length)
{
    while (rest[offset] == '/')
        ++offset;
    if (rest[offset] == '\0')
        return false;
    // The name points into rest and isn't ended by a zero, so its length must go with it, and it
    // holds only until rest is rewritten.
    name = rest + offset;
    length = 0;
    while (name[length] != '\0' && name[length] != '/')
        ++length;
    offset += length;
    return true;
}

bool isDot(const char* name, std::size_t length)
{
    return length == 1 && name[0] == '.';
}

bool isDotDot(const char* name, std::size_t length)
{
    return length == 2 && name[0] == '.' && name[1] == '.';
}

// The folder a failed walk was to reach, as text: the path walked, the name
// that failed and the names after it but the last, taken as they read.
Outcome failFolder(Walked& walked, int error, const char* name, std::size_t length, const char* rest,
                   std::size_t offset)
{
    walked.error = error;
    if (name && !append(walked.path, name, length))
        return Outcome::FolderFailed;
    const char* next = nullptr;
    std::size_t nextLength = 0;
    const char* previous = nullptr;
    std::size_t previousLength = 0;
    // Each name is held back one round so that the last is never added: with path "/a", failed
    // name "b" and "c/d" left, the result is "/a/b/c". This is text work only; ".." just drops a
    // name without looking at the disk.
    while (nextName(rest, offset, next, nextLength)) {
        if (previous) {
            if (isDotDot(previous, previousLength))
                dropLast(walked.path);
            else if (!isDot(previous, previousLength) && !append(walked.path, previous, previousLength))
                break;
        }
        previous = next;
        previousLength = nextLength;
    }
    if (walked.path[0] == '\0')
        std::strcpy(walked.path, "/");
    return Outcome::FolderFailed;
}

} // namespace

bool MayFollow(const struct stat& holder, const struct stat& link)
{
    if (link.st_uid == ::geteuid())
        return true;
    // The owner matters only where the folder is both sticky and writable by everyone, as /tmp
    // with mode 1777 is. There, for a process of user 1000, a link of user 1001 is refused unless
    // 1001 also owns the folder; a link of the folder's owner is followed.
    if ((holder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return link.st_uid == holder.st_uid;
}

Outcome Walk(const char* path, Walked& walked, unsigned flags)
{
    const bool makeFolders = (flags & MakeFolders) != 0;
    walked.folder = -1;
    walked.name[0] = '\0';
    walked.path[0] = '\0';
    walked.refused[0] = '\0';
    walked.error = 0;

    const std::size_t pathLength = std::strlen(path);
    if (pathLength == 0 || pathLength >= kRestSize) {
        walked.error = pathLength == 0 ? ENOENT : ENAMETOOLONG;
        return Outcome::FolderFailed;
    }
    char rest[kRestSize];
    std::memcpy(rest, path, pathLength + 1);
    std::size_t offset = 0;

    // The folders entered, for "..": each must still be the parent of the
    // one below it, or the walk would leave the path it checked.
    struct Held {
        dev_t device;
        ino_t inode;
    };
    Held held[kMostDepth];
    int depth = 0;

    int current = -1;
    const auto startAt = [&](bool absolute) {
        closeIfOpen(current);
        depth = 0;
        if (absolute) {
            walked.path[0] = '\0';
            // O_PATH asks for no read permission on the folder; the descriptor serves only as a
            // base for openat and fstat.
            current = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        } else {
            current = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (current >= 0 && !::getcwd(walked.path, PATH_MAX)) {
                ::close(current);
                current = -1;
            }
            if (std::strcmp(walked.path, "/") == 0)
                walked.path[0] = '\0';
        }
        return current >= 0;
    };
    // Callers pass errno as an argument, so it is read before the close in here can change it.
    const auto fail = [&](Outcome outcome, int error) {
        closeIfOpen(current);
        walked.error = error;
        return outcome;
    };
    if (!startAt(path[0] == '/'))
        return fail(Outcome::FolderFailed, errno);

    int links = 0;
    bool reachedName = false; // the walk ended on a name, not on a folder
    const char* name = nullptr;
    std::size_t length = 0;
    while (nextName(rest, offset, name, length)) {
        if (length > NAME_MAX) {
            const int error = ENAMETOOLONG;
            closeIfOpen(current);
            // Stepping back by length makes failFolder meet the overlong name as one still to
            // come, so it is added to the path only when another name follows it.
            return failFolder(walked, error, nullptr, 0, rest, offset - length);
        }
        char part[NAME_MAX + 1];
        std::memcpy(part, name, length);
        part[length] = '\0';
        std::size_t after = offset;
        const char* ignored = nullptr;
        std::size_t ignoredLength = 0;
        // Looks ahead with a copy of the offset. In "a/b/" the name b is last, since a trailing
        // slash adds no name, but in "a/." the name a is not, so it is entered as a folder.
        const bool last = !nextName(rest, after, ignored, ignoredLength);

        if (isDot(part, length))
            continue;
        if (isDotDot(part, length)) {
            const int up = ::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            struct stat info {};
            if (up < 0 || ::fstat(up, &info) != 0) {
                const int error = errno;
                closeIfOpen(up);
                return fail(Outcome::FolderFailed, error);
            }
            // For "a/b/..", held[0] is the start and held[1] is a. If b was moved meanwhile, its
            // ".." is another folder and the walk ends with ENOENT. At depth 0, as with a leading
            // ".." in a relative path, there is no entry to compare with.
            if (depth > 0) {
                --depth;
                if (held[depth].device != info.st_dev || held[depth].inode != info.st_ino) {
                    ::close(up);
                    closeIfOpen(current);
                    current = -1;
                    return failFolder(walked, ENOENT, nullptr, 0, rest, offset);
                }
            }
            ::close(current);
            current = up;
            dropLast(walked.path);
            continue;
        }

        int node = ::openat(current, part, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        // Only names before the last are made. EEXIST means the entry appeared since the failed
        // open; it is then opened like any other and passes the same link and folder checks below.
        // Other mkdirat failures are reported as the ENOENT that led here.
        if (node < 0 && errno == ENOENT && !last && makeFolders) {
            if (::mkdirat(current, part, (flags & OpenFolders) != 0 ? 0777 : 0700) == 0 || errno == EEXIST)
                node = ::openat(current, part, O_PATH | O_NOFOLLOW | O_CLOEXEC);
            else
                errno = ENOENT;
        }
        if (node < 0) {
            const int error = errno;
            if (last && error == ENOENT) {
                std::memcpy(walked.name, part, length + 1); // a new file in the folder reached
                reachedName = true;
                break;
            }
            closeIfOpen(current);
            current = -1;
            if (last) {
                walked.error = error;
                if (walked.path[0] == '\0')
                    std::strcpy(walked.path, "/");
                return Outcome::FolderFailed;
            }
            return failFolder(walked, error, part, length, rest, offset);
        }
        struct stat info {};
        if (::fstat(node, &info) != 0) {
            const int error = errno;
            ::close(node);
            return fail(Outcome::FolderFailed, error);
        }
        // A link in last place without FollowLast is not resolved: the walk ends on the link's own
        // name.
        if (S_ISLNK(info.st_mode) && (!last || (flags & FollowLast) != 0)) {
            struct stat holder {};
            // The count runs over the whole walk, which ends links that point at each other: the
            // 41st fails with ELOOP.
            if (++links > kMostLinks) {
                ::close(node);
                return fail(Outcome::LinkFailed, ELOOP);
            }
            if (::fstat(current, &holder) != 0 || !MayFollow(holder, info)) {
                ::close(node);
                std::strcpy(walked.refused, walked.path);
                if (!append(walked.refused, part, length))
                    walked.refused[0] = '\0';
                return fail(Outcome::LinkRefused, EACCES);
            }
            // The text of the link that was checked, read through its own
            // descriptor, not by its name again.
            char target[PATH_MAX];
            const ssize_t got = ::readlinkat(node, "", target, sizeof target);
            const int error = errno;
            ::close(node);
            if (got < 0)
                return fail(Outcome::LinkFailed, error);
            // readlinkat adds no terminating zero and cuts a long text silently, so a result that
            // fills the buffer may be incomplete and counts as too long.
            if (got == 0 || std::size_t(got) >= sizeof target)
                return fail(Outcome::LinkFailed, got == 0 ? ENOENT : ENAMETOOLONG);
            const std::size_t remaining = std::strlen(rest + offset);
            if (std::size_t(got) + 1 + remaining + 1 > kRestSize)
                return fail(Outcome::LinkFailed, ENAMETOOLONG);
            // The names left must move before the link's text overwrites them. With rest "l/b" and
            // l pointing to "x/y", "/b" moves to index 4 and rest becomes "x/y//b", read again
            // from offset 0; nextName skips the double slash.
            std::memmove(rest + got + 1, rest + offset, remaining + 1);
            std::memcpy(rest, target, std::size_t(got));
            rest[got] = '/';
            offset = 0;
            // An absolute target starts over at the root with no held folders; a relative one goes
            // on from current, the folder holding the link.
            if (target[0] == '/' && !startAt(true))
                return fail(Outcome::FolderFailed, errno);
            continue;
        }
        if (last) {
            ::close(node);
            std::memcpy(walked.name, part, length + 1);
            reachedName = true;
            break;
        }
        if (!S_ISDIR(info.st_mode)) {
            ::close(node);
            closeIfOpen(current);
            current = -1;
            return failFolder(walked, ENOTDIR, part, length, rest, offset);
        }
        struct stat here {};
        if (depth >= kMostDepth || ::fstat(current, &here) != 0) {
            ::close(node);
            return fail(Outcome::FolderFailed, ENAMETOOLONG);
        }
        // Records the folder being left, not the one entered, as that is where a later ".." must
        // lead back.
        held[depth++] = {here.st_dev, here.st_ino};
        ::close(current);
        current = node;
        if (!append(walked.path, part, length))
            return fail(Outcome::FolderFailed, ENAMETOOLONG);
    }
    // A path that ends in a folder ("/", "a/..", "a/.") leaves no name: the
    // folder is what it names.
    if (!reachedName)
        walked.name[0] = '\0';
    walked.folder = current;
    if (reachedName) {
        // On success the path includes the last name, while walked.folder stays the folder that
        // holds it.
        if (!append(walked.path, walked.name, std::strlen(walked.name))) {
            ::close(current);
            walked.folder = -1;
            walked.error = ENAMETOOLONG;
            return Outcome::FolderFailed;
        }
    } else if (walked.path[0] == '\0') {
        std::strcpy(walked.path, "/");
    }
    return Outcome::Reached;
}

} // namespace Ilvex::FolderWalk
