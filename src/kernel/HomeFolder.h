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

} // namespace Ilvex
