#pragma once

// The item data roles of the history tree: the contract between the code that
// fills the tree from the history entries and the delegate that paints it.
// Column 0 only; DisplayRole holds the state's text, DecorationRole its icon.

#include <Qt>

namespace Ilvex::GUI {

enum HistoryItemRole : int {
    // The item's history entry, as a shared reference that stays valid while
    // the item lives, even after the entry list was replaced.
    HistoryEntryRole = Qt::UserRole,
    // Pre-order number of the item, from 1.
    SequenceRole = Qt::UserRole + 1,
    // The last pre-order number inside the item's subtree (its own for a leaf).
    LastSequenceRole = Qt::UserRole + 2,
    // Number of child states of a group (unsigned int); not set for others.
    ChildCountRole = Qt::UserRole + 3,
    // 1 for a plain state (kind 0), else 0.
    PlainStateRole = Qt::UserRole + 4,
    // The history-brush marker icon, or an empty icon.
    MarkerIconRole = Qt::UserRole + 5,
};

} // namespace Ilvex::GUI
