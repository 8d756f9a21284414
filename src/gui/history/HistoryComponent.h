#pragma once

// The history panel: it mirrors the workspace's current history node into
// a list of HistoryEntry records and keeps a tree of items in step with it.
// A history change that keeps most states (a new state, a move) only adds
// and removes the items that changed; the others stay with their expansion
// and selection.

#include "gui/history/HistoryEntry.h"

#include <QIcon>
#include <QWidget>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace Ilvex::Document {
class UndoRedo;
class WorkSpace;
} // namespace Ilvex::Document

namespace Ilvex::GUI {

class HistoryComponentTestAccess;

class HistoryComponent : public QWidget {
    Q_OBJECT

public:
    explicit HistoryComponent(Document::WorkSpace* workspace, QWidget* parent = nullptr);
    ~HistoryComponent() override;

private:
    friend class HistoryComponentTestAccess;
    using EntryPtr = std::shared_ptr<HistoryEntry>;

    // Records of the states of node under entry; the top node's runs of
    // three or more equal plain states fold into one group record.
    void BuildEntries(const Document::UndoRedo& node, HistoryEntry& entry) const;
    static void FoldRuns(HistoryEntry& entry);
    // The state's text as shown: translated, with its argument, "&&" as "&".
    static QString DisplayText(const HistoryEntry& entry);

    QTreeWidgetItem* CreateItem(const EntryPtr& entry, QTreeWidgetItem* parent, int position);
    void AddItems(const HistoryEntry& entry, QTreeWidgetItem* item);
    void RebuildTree();
    void SyncItems(HistoryEntry& entry, QTreeWidgetItem* parent);
    static int NumberItems(QTreeWidgetItem* item, int counter);
    static QTreeWidgetItem* FindCurrentItem(const Document::UndoRedo& node, QTreeWidgetItem* item);
    void UpdateBrushMarkers();
    int MarkBrushSource(QTreeWidgetItem* item, const Document::DocumentData* source, int bits);
    void RetranslateItems(QTreeWidgetItem* item);
    void RefreshItemIcons(QTreeWidgetItem* item);
    // The roles a kept item takes from its new record.
    void ApplyEntryRoles(QTreeWidgetItem* item, const EntryPtr& entry) const;
    // Clears the tree's items and the records they show, together.
    void ClearTree();

    static EntryPtr EntryOf(const QTreeWidgetItem* item);
    static EntryPtr NewRoot();

    Document::WorkSpace* workspace_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    // Its children are the top-level items' records.
    EntryPtr root_;
    QIcon markerIcon_;
    int rebuildDepth_ = 0;
    // The sequence handed to the tree for greying the redo states.
    int currentSequence_ = 0;
};

} // namespace Ilvex::GUI
