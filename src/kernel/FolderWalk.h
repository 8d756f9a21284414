#pragma once

// The one walk of a path that a save or a log writes through. The walk holds
// a descriptor of each folder it enters (O_PATH, each name opened without
// following it) and follows a link only after checking it in the folder
// that holds it: in a sticky folder that others may write (/tmp, /var/tmp),
// only a link of the user's own or of the folder's owner, as the kernel's
// protected-symlinks rule would, whatever the system's setting. What it
// hands back is the descriptor of the folder that holds the last name, and
// the name: the file is then made, linked, renamed or opened relative to
// that descriptor, so no name is walked again after its check and a folder
// swapped for a link meanwhile leads nowhere. Only system calls, no
// allocation: safe between fork and exec.

#include <climits>
#include <sys/stat.h>
#include <sys/types.h>

namespace Ilvex::FolderWalk {

enum class Outcome {
    Reached,      // folder and name hold the end of the walk
    LinkRefused,  // refused names a link another user planted in a shared folder
    LinkFailed,   // error: a chain of links too long (ELOOP), a link unreadable
    FolderFailed, // error and path: a folder on the way missing, not a folder, closed
};

struct Walked {
    int folder = -1;         // the folder that holds the last name (O_PATH), when reached
    char name[NAME_MAX + 1]; // the last name; empty where the path names a folder itself ("/", "a/..")
    // Reached: the path of the last name with every link followed; a folder
    // that failed: that folder's path as the walk would have made it.
    char path[PATH_MAX];
    char refused[PATH_MAX]; // the link not followed
    int error = 0;          // the system's error of a failure
};

enum Flags : unsigned {
    FollowLast = 1,  // a link at the last name is followed too (a save replaces what it names)
    MakeFolders = 2, // a missing folder on the way is made, 0700 less the umask
    OpenFolders = 4, // with MakeFolders: made 0777 less the umask (a folder of outputs)
};

// Walks `path` (an absolute one, or relative to the current folder) to the
// folder that holds its last name, following the links along it under the
// rule above, at most 40 of them. On Reached the caller closes
// walked.folder; on anything else no descriptor is left open.
Outcome Walk(const char* path, Walked& walked, unsigned flags);

// Whether a link whose status is `link` may be followed from the folder of
// status `holder`, by the rule above.
bool MayFollow(const struct stat& holder, const struct stat& link);

} // namespace Ilvex::FolderWalk
