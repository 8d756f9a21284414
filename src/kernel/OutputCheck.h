#pragma once

// The check of every file a program is about to write, made before any
// work or any window: a result that the safe save would refuse (a planted
// link, a FIFO, a folder, a protected file, a missing folder) is said at
// once, so that no work is lost and no output is written while another is
// refused.

#include <QString>
#include <QStringList>

namespace Ilvex {

// Empty when every output may be saved now (SaveTargetRefusal), else
// "cannot write PATH: why" for the first that would be refused; empty
// entries are skipped.
QString OutputsRefusal(const QStringList& paths);

// The same for files that a program writes into a folder it makes: where
// the folder exists, each of `names` in it is checked, and the folder must
// be a folder; where it does not exist yet, nothing stands in the way.
QString FolderOutputsRefusal(const QString& folder, const QStringList& names);

} // namespace Ilvex
