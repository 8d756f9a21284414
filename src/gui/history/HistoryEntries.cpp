// The panel's entry list and the tree items made from it: building the
// records from the workspace history, folding runs of equal states, and
// keeping an existing tree in step with a new list.

#include "gui/history/HistoryComponent.h"

#include "gui/history/HistoryRoles.h"
#include "gui/history/HistoryTree.h"

#include "document/history/UndoRedoTree.h"
#include "document/workspace/WorkSpace.h"
#include "style/icons/StyleIcons.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTreeWidgetItem>

#include <algorithm>
#include <utility>

namespace Ilvex::GUI {

using Document::DocumentData;
using Document::HistoryState;
using Document::UndoRedo;
using Document::UndoRedoTree;

namespace {

// translate takes C strings, so the byte arrays are named to keep their data alive until the call
// returns.
QString Translate(const QString& context, const QString& text)
{
    const QByteArray c = context.toLocal8Bit(), t = text.toLocal8Bit();
    return QCoreApplication::translate(c.constData(), t.constData());
}

// Tells whether a new record stands for the same state as an old one, so that its item can stay.
// The children are not compared: a run group that grows from 3 to 4 members still matches and
// SyncItems adds the fourth below it. A plain state that becomes the head of a run does not match,
// because its index and document change.
bool SameState(const HistoryEntry& a, const HistoryEntry& b)
{
    return a.document == b.document && a.kind == b.kind && a.nodeId == b.nodeId && a.subNodeId == b.subNodeId &&
           a.index == b.index && a.name == b.name;
}

// A state with a history node of its own is left out, as folding would hide that node's states
// under the run.
bool Foldable(const HistoryEntry& e)
{
    return e.kind == HistoryState::Kind_State && e.subNodeId == 0 && e.children.empty();
}

} // namespace

HistoryComponent::EntryPtr HistoryComponent::NewRoot()
{
    auto root = std::make_shared<HistoryEntry>();
    root->index = HistoryEntry::RootIndex;
    root->used = true;
    return root;
}

// The item must not be null. An item without the role gives a null pointer, which callers have to
// check.
HistoryComponent::EntryPtr HistoryComponent::EntryOf(const QTreeWidgetItem* item)
{
    return item->data(0, HistoryEntryRole).value<EntryPtr>();
}

void HistoryComponent::BuildEntries(const UndoRedo& node, HistoryEntry& entry) const
{
    entry.children.clear();
    entry.children.reserve(node.entries.size());
    for (int i = 0; i < int(node.entries.size()); ++i) {
        const HistoryState& s = node.entries[i];
        auto e = std::make_shared<HistoryEntry>();
        e->kind = s.kind;
        e->nodeId = node.id;
        // The position in the node is stored before folding, so a state moved into a run group can
        // still be matched with node.current.
        e->index = i;
        e->document = s.document;
        e->iconName = s.icon;
        e->name = s.name;
        e->marker = s.document && s.document->historyMark;
        if (s.child) {
            e->subNodeId = s.child->id;
            BuildEntries(*s.child, *e);
        }
        entry.children.push_back(std::move(e));
    }
    // Nested nodes are listed unfolded; a run needs three states, so shorter lists are not
    // scanned.
    if (node.id == 0 && node.entries.size() >= 3)
        FoldRuns(entry);
}

// Turns the first record of a run into the group and moves copies of all its states below it. For
// A B B B B C, i is 1 and d reaches 4: the group gets four members, records 2 to 4 are erased, and
// the list becomes A, group, C.
void HistoryComponent::FoldRuns(HistoryEntry& entry)
{
    auto& list = entry.children;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        HistoryEntry& r = *list[i];
        if (!Foldable(r))
            continue;
        std::size_t d = i;
        while (d + 1 < list.size() && Foldable(*list[d + 1]) && list[d + 1]->name == r.name)
            ++d;
        // d - i is one less than the run's length, so two equal states stay separate.
        if (d - i < 2)
            continue;
        std::vector<EntryPtr> members;
        members.reserve(d - i + 1);
        bool marker = false;
        for (std::size_t k = i; k <= d; ++k) {
            const HistoryEntry& s = *list[k];
            // The first record is about to become the group, so its state needs a record of its
            // own among the members.
            auto m = std::make_shared<HistoryEntry>();
            m->kind = s.kind;
            m->nodeId = s.nodeId;
            m->subNodeId = s.subNodeId;
            m->index = s.index;
            m->document = s.document;
            m->name = s.name;
            m->marker = s.marker;
            marker = marker || s.marker;
            members.push_back(std::move(m));
        }
        r.children = std::move(members);
        // The group shows the marker of any member, so a collapsed group still tells that the
        // source is inside.
        r.marker = marker;
        r.index = HistoryEntry::RunGroupIndex;
        // Without a document the group cannot be taken for the brush source itself; its member is
        // found instead.
        r.document.reset();
        list.erase(list.begin() + std::ptrdiff_t(i) + 1, list.begin() + std::ptrdiff_t(d) + 1);
    }
}

QString HistoryComponent::DisplayText(const HistoryEntry& entry)
{
    // The user's own text is neither translated nor searched for "%1" or "&&".
    if (entry.kind == HistoryState::Kind_Checkpoint)
        return entry.name;
    const QString first = UndoRedoTree::SplitUndoText(entry.name, true);
    QString context, text;
    UndoRedoTree::ParseStateName(first, context, text, 0);
    QString shown = Translate(context, text);
    if (shown.contains(QLatin1String("%1"))) {
        QString argContext, arg;
        // If the name holds no argument, "%1" stays in the text. An argument without a context is
        // inserted untranslated.
        if (UndoRedoTree::ParseStateName(entry.name, argContext, arg, 1))
            shown.replace(QLatin1String("%1"), argContext.isEmpty() ? arg : Translate(argContext, arg));
    }
    shown.replace(QLatin1String("&&"), QLatin1String("&"));
    return shown;
}

QString HistoryComponent::GroupText(const QString& name)
{
    HistoryEntry owner;
    // Cutting the name first keeps DisplayText from finding an argument in the part that was cut
    // off.
    owner.name = UndoRedoTree::SplitUndoText(name, true);
    return DisplayText(owner);
}

void HistoryComponent::ApplyEntryRoles(QTreeWidgetItem* item, const EntryPtr& entry) const
{
    item->setData(0, HistoryEntryRole, QVariant::fromValue(entry));
    if (entry->hasGroup())
        item->setData(0, ChildCountRole, unsigned(entry->children.size()));
    else
        item->setData(0, ChildCountRole, QVariant());
    item->setData(0, PlainStateRole, entry->kind == HistoryState::Kind_State);
    item->setData(0, MarkerIconRole, entry->marker ? markerIcon_ : QIcon());
    Qt::ItemFlags flags = item->flags();
    flags.setFlag(Qt::ItemIsEditable, entry->kind == HistoryState::Kind_Checkpoint);
    item->setFlags(flags);
}

QTreeWidgetItem* HistoryComponent::CreateItem(const EntryPtr& entry, QTreeWidgetItem* parent, int position)
{
    // Keeps SyncItems from matching or inserting this record again. Text and roles are set before
    // the item joins the tree, so the tree reports no item changes for them.
    entry->used = true;
    auto* item = new QTreeWidgetItem;
    item->setData(0, Qt::DecorationRole, Style::iconByName(entry->iconName));
    item->setText(0, DisplayText(*entry));
    ApplyEntryRoles(item, entry);
    if (position < 0)
        parent->addChild(item);
    else
        parent->insertChild(position, item);
    return item;
}

void HistoryComponent::AddItems(const HistoryEntry& entry, QTreeWidgetItem* item)
{
    for (const EntryPtr& child : entry.children) {
        QTreeWidgetItem* made = CreateItem(child, item, -1);
        if (!child->children.empty())
            AddItems(*child, made);
    }
}

void HistoryComponent::ClearTree()
{
    tree_->clear();
    root_->children.clear();
}

// Brings the tree in step with the current node: a full build when there is nothing to keep,
// otherwise a sync with the existing items. rebuildDepth_ is above zero while items are added and
// removed, so each return has to lower it again.
void HistoryComponent::RebuildTree()
{
    ++rebuildDepth_;
    const UndoRedo* node = workspace_ ? workspace_->GetHistory().GetCurrentNode() : nullptr;
    if (!node) {
        ClearTree();
        --rebuildDepth_;
        return;
    }
    QTreeWidgetItem* top = tree_->invisibleRootItem();
    const bool full = root_->children.empty() || tree_->topLevelItemCount() == 0;
    if (full) {
        ClearTree();
        BuildEntries(*node, *root_);
        AddItems(*root_, top);
    } else {
        // The old records stay alive until every item has moved over.
        const EntryPtr old = std::exchange(root_, NewRoot());
        BuildEntries(*node, *root_);
        // The new root is already empty, so clearing the items is enough, and the next call takes
        // the full path.
        if (root_->children.empty()) {
            tree_->clear();
            --rebuildDepth_;
            return;
        }
        SyncItems(*root_, top);
    }
    --rebuildDepth_;
    // Insertions and deletions shift the numbers of later rows, so the whole tree is renumbered
    // before the current sequence is read.
    NumberItems(top, 0);

    QTreeWidgetItem* current = FindCurrentItem(*node, top);
    if (!current) {
        tree_->setCurrentItem(nullptr);
        return;
    }
    if (!full) {
        QTreeWidgetItem* keep = current;
        // parent() is null for a top-level item, so this ends at the top-level row that holds the
        // current state; the other top-level rows are collapsed.
        while (keep->parent())
            keep = keep->parent();
        for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree_->topLevelItem(i);
            if (item != keep && item->isExpanded())
                item->setExpanded(false);
        }
    }
    tree_->setCurrentItem(current);
    tree_->scrollToItem(current, QAbstractItemView::EnsureVisible);
    // Uses the last number inside the current item: a current state numbered 3 with children 4 to
    // 6 gives 6, so its children are not greyed.
    tree_->setCurrentSequence(
        std::max(current->data(0, SequenceRole).toInt(), current->data(0, LastSequenceRole).toInt()));
}

void HistoryComponent::SyncItems(HistoryEntry& entry, QTreeWidgetItem* parent)
{
    // Keep the items whose record is still listed; delete the others.
    for (int i = 0; i < parent->childCount();) {
        // i advances only past a kept item, since taking a child moves the next one to the same
        // position.
        QTreeWidgetItem* item = parent->child(i);
        const EntryPtr old = EntryOf(item);
        EntryPtr match;
        if (old)
            for (const EntryPtr& x : entry.children)
                if (!x->used && SameState(*x, *old)) {
                    match = x;
                    break;
                }
        if (!match) {
            delete parent->takeChild(i);
            continue;
        }
        match->used = true;
        // Gives the item its new record. The insertion below depends on this, as it finds the
        // preceding item by comparing record pointers.
        ApplyEntryRoles(item, match);
        SyncItems(*match, item);
        ++i;
    }

    // Insert the new records in list order; a block of new records keeps
    // its order behind the item of the record before it.
    int n = -1;
    // With A B C kept and the new list A B X Y C, X finds B at position 1 and goes to 2, and Y
    // follows at 3. Reaching the used record C resets n, so the next new block looks up its place
    // afresh.
    for (std::size_t k = 0; k < entry.children.size(); ++k) {
        const EntryPtr& x = entry.children[k];
        if (x->used) {
            n = -1;
            continue;
        }
        if (n < 0) {
            if (k == 0) {
                n = 0;
            } else {
                n = parent->childCount();
                const HistoryEntry* before = entry.children[k - 1].get();
                for (int j = 0; j < parent->childCount(); ++j)
                    if (EntryOf(parent->child(j)).get() == before) {
                        n = j + 1;
                        break;
                    }
            }
        }
        QTreeWidgetItem* made = CreateItem(x, parent, n);
        if (!x->children.empty())
            AddItems(*x, made);
        ++n;
    }
}

// Numbers the rows depth first from counter + 1 and returns the last number given. For a with
// children b and c, followed by d, this gives a 1, b 2, c 3, d 4, and a's last sequence is 3.
int HistoryComponent::NumberItems(QTreeWidgetItem* item, int counter)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        child->setData(0, SequenceRole, ++counter);
        counter = NumberItems(child, counter);
        child->setData(0, LastSequenceRole, counter);
    }
    return counter;
}

// Both node id and index have to match, because each nested node counts its states from 0. Returns
// null when no row stands for the current position.
QTreeWidgetItem* HistoryComponent::FindCurrentItem(const UndoRedo& node, QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        const EntryPtr e = EntryOf(child);
        if (e && e->nodeId == node.id && e->index == node.current)
            return child;
        if (!e || !e->children.empty())
            if (QTreeWidgetItem* found = FindCurrentItem(node, child))
                return found;
    }
    return nullptr;
}

// Moves the marker on the existing items, without rebuilding the tree.
void HistoryComponent::UpdateBrushMarkers()
{
    if (!workspace_)
        return;
    const DocumentData::ptr_t source = workspace_->GetHistoryForWrite().GetHistoryBrushSource();
    MarkBrushSource(tree_->invisibleRootItem(), source.get(), 0);
}

// Bits: 2 the new source was found, 1 an old mark was removed; a level
// stops as soon as both are set.
int HistoryComponent::MarkBrushSource(QTreeWidgetItem* item, const DocumentData* source, int bits)
{
    // bits carries over between siblings and levels, so a search that has found both marks skips
    // the rest of the tree.
    for (int i = 0; i < item->childCount() && bits != 3; ++i) {
        QTreeWidgetItem* child = item->child(i);
        const EntryPtr e = EntryOf(child);
        if (!e) {
            bits = MarkBrushSource(child, source, bits);
            continue;
        }
        // The null check matters: without it, a missing source would match a run group, whose
        // document is null.
        if (source && e->document.get() == source) {
            bits |= 2;
            e->marker = true;
            child->setData(0, MarkerIconRole, markerIcon_);
        } else if (e->marker) {
            // A group's marker only mirrors a member's. Counting it as the old mark could end the
            // search before the member's own marker is cleared.
            if (!e->isRunGroup())
                bits |= 1;
            e->marker = false;
            child->setData(0, MarkerIconRole, QIcon());
        }
        const int before = bits;
        bits = MarkBrushSource(child, source, bits);
        // The group is marked again only if the source was found inside it, not in an earlier row.
        if (e->isRunGroup() && !(before & 2) && (bits & 2)) {
            e->marker = true;
            child->setData(0, MarkerIconRole, markerIcon_);
        }
    }
    return bits;
}

namespace {

// Visits every item below `item` that holds a record other than a
// checkpoint (checkpoints keep the names and icons the user gave them),
// depth first; items without a record are passed through.
template <class Visit>
void forEachRenamable(QTreeWidgetItem* item, const Visit& visit)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        const auto e = child->data(0, HistoryEntryRole).value<std::shared_ptr<HistoryEntry>>();
        if (e) {
            // This skips the checkpoint's children as well.
            if (e->kind == HistoryState::Kind_Checkpoint)
                continue;
            visit(child, *e);
        }
        forEachRenamable(child, visit);
    }
}

} // namespace

// The records keep the untranslated names, so the text can be made again after a language change
// without reading the history.
void HistoryComponent::RetranslateItems(QTreeWidgetItem* item)
{
    forEachRenamable(item, [](QTreeWidgetItem* child, const HistoryEntry& e) {
        child->setText(0, DisplayText(e));
    });
}

void HistoryComponent::RefreshItemIcons(QTreeWidgetItem* item)
{
    forEachRenamable(item, [](QTreeWidgetItem* child, const HistoryEntry& e) {
        child->setData(0, Qt::DecorationRole, Style::iconByName(e.iconName));
    });
}

} // namespace Ilvex::GUI
