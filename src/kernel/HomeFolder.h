#pragma once

// The home folder as the place of the user's own files (the log, the
// settings): when HOME is unset or names no folder, one line says so,
// instead of a line for each file that could not be kept.

#include <QString>

namespace Ilvex {

// Why the home folder cannot hold the user's files ("HOME is not set",
// "HOME /x is not a folder", "HOME /x is not writable: why", "HOME x is not
// an absolute path": a relative HOME is ignored from the program's start,
// as if unset); empty when HOME names a folder the user may write.
QString homeProblem();

// For a file of the user's under the home folder that could not be kept:
// when the home folder is the cause, says so once on standard error (one
// line for every such file) and returns true, the caller says nothing
// more; false when the cause lies elsewhere.
bool sayHomeProblemFor(const QString& path);

// Qt's runtime folder, before Qt's GUI application is built (the log rules
// and the display check call it, once a process). A value of
// XDG_RUNTIME_DIR that names no folder of the user's alone (one that cannot
// be made, a file, another user's folder, one of a mode other than 0700) makes Qt warn
// each time it looks for the folder, twice in a window program, and leaves
// the program without one. It is checked as Qt checks it: a missing folder
// is made as Qt makes it (0700). Where the variable is unset, empty or
// relative, Qt's fallback would be TMPDIR/runtime-USER, a name another user
// can make first: the program takes a folder of its own instead, without a
// word. An unusable value is said in one line,
//   "<program>: XDG_RUNTIME_DIR /x cannot be made (No such file or directory): a private runtime folder is used"
// and replaced by a folder of the program's own (PrivateFolder: private
// from the start, with no name another user could make first, removed when
// the program ends); the programs this one starts (the host's filter) find
// it good and say nothing. A tool with no GUI application never calls it:
// nothing of its own looks for the folder.
void checkRuntimeFolder();

} // namespace Ilvex
