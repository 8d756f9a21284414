#pragma once

// The history panel's own record of one listed state. The panel mirrors the
// workspace's current history node into a tree of these records and builds
// its tree items from them, so painting never reads the workspace history.
// Items hold their record through a shared reference (HistoryEntryRole), so
// a record stays valid for as long as an item still shows it.

#include "document/model/DocumentData.h"

#include <QMetaType>
#include <QString>

#include <memory>
#include <vector>

struct HistoryEntry {
    // 0 plain state, 1 opening state, 2 checkpoint, 3 auto-save state.
    int kind = 0;
    // Id of the history node that holds the state (0: the top node).
    int nodeId = 0;
    // Id of the finished group the state stands for; 0 without one.
    int subNodeId = 0;
    // Position inside the node; RunGroupIndex for a run of equal states.
    int index = 0;
    // The state's version; none for a run group.
    Ilvex::Document::DocumentData::ptr_t document;
    // Empty for the members of a run group.
    QString iconName;
    // As stored by the workspace, markers included.
    QString name;
    // The state is the history-brush source; for a run group: one member is.
    bool marker = false;
    // A tree item was made or kept for it during the current build.
    bool used = false;
    // The states of the sub-node, or the members of a run group.
    std::vector<std::shared_ptr<HistoryEntry>> children;

    static constexpr int RunGroupIndex = -3;
    static constexpr int RootIndex = -2;

    bool isRunGroup() const { return index == RunGroupIndex; }
    bool hasGroup() const { return subNodeId != 0 || !children.empty(); }
};

Q_DECLARE_METATYPE(std::shared_ptr<HistoryEntry>)
