/*
 * Keeps the undo history as a list of entries, each holding a document version, in two slots
 * between which the user can flip. BeginState opens a transaction and CommitState or CancelState
 * closes it; a commit of a changed document, like a deletion, first leaves the old tree to the
 * other slot and then edits a clone. Moves change only the current index, and the caller reads the
 * resulting document from CurrentEntry. Checkpoints are inserted and renamed in place, without a
 * clone. The end of the code scales and draws the thumbnails of history entries.
 */
#include "document/history/UndoRedoTree.h"

#include "document/Logging.h"
#include "document/layers/MetaData.h"
#include "document/model/DocumentList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Ilvex::Document {

namespace {

// Default translation context; it has to match the context in the QT_TRANSLATE_NOOP marks below,
// or those names are not found by the translator.
const char* const kContext = "UndoRedo";
const QString kCheckpointIcon = QStringLiteral("components/checkpoint");

QString Translate(const QString& context, const QString& text)
{
    // Named arrays keep the bytes alive while translate reads the raw pointers. Without a
    // translation, translate returns the source text.
    const QByteArray c = context.toUtf8(), t = text.toUtf8();
    return QCoreApplication::translate(c.constData(), t.constData());
}

// Accepts plain states only: a marked checkpoint or "Open" entry is already kept for its kind, and
// RemoveStates puts it back in a different place.
bool IsSourceEntry(const HistoryState& e)
{
    return e.kind == HistoryState::Kind_State && e.document && e.document->historyMark;
}

// Entries in time order, a child node's entries before the next entry.
template <class Fn>
bool WalkEntries(const UndoRedo& node, Fn&& fn)
{
    // Returns true as soon as fn does, which ends the walk on every level. An entry with a child
    // node is not passed to fn itself; its child's entries stand in for it.
    for (const HistoryState& e : node.entries) {
        if (e.child) {
            if (WalkEntries(*e.child, fn))
                return true;
        } else if (fn(e)) {
            return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- UndoRedo

UndoRedo::~UndoRedo() = default;

// Copies the tree but goes on pointing to the same documents, so lookups by document pointer work
// in either copy. Child nodes are cloned in turn; if they were shared, an edit in one tree would
// show up in the other.
SharedPtr<UndoRedo> UndoRedo::Clone() const
{
    SharedPtr<UndoRedo> copy(new UndoRedo);
    copy->id = id;
    copy->document = document;
    copy->current = current;
    copy->entries = entries;
    for (HistoryState& e : copy->entries)
        if (e.child)
            e.child = e.child->Clone();
    return copy;
}

UndoRedo* UndoRedo::FindById(int nodeId)
{
    if (id == nodeId)
        return this;
    for (HistoryState& e : entries)
        if (e.child)
            if (UndoRedo* found = e.child->FindById(nodeId))
                return found;
    return nullptr;
}

// Returns the node whose entry holds the given child and sets entryIndex to that entry. For the
// root, or a node outside this tree, it returns null and leaves entryIndex alone.
UndoRedo* UndoRedo::FindParent(const UndoRedo* node, int& entryIndex)
{
    for (int i = 0; i < int(entries.size()); ++i) {
        UndoRedo* child = entries[i].child.get();
        if (!child)
            continue;
        if (child == node) {
            entryIndex = i;
            return this;
        }
        if (UndoRedo* found = child->FindParent(node, entryIndex))
            return found;
    }
    return nullptr;
}

// Compares pointers, not contents, and looks at an entry's own document before its child node. A
// null doc would match an entry without a document, which is why FindStateOfDocument filters null
// out.
const HistoryState* UndoRedo::FindEntryByDocument(const DocumentData* doc) const
{
    for (const HistoryState& e : entries) {
        if (e.document.get() == doc)
            return &e;
        if (e.child)
            if (const HistoryState* found = e.child->FindEntryByDocument(doc))
                return found;
    }
    return nullptr;
}

// Finds the first marked entry of whatever kind, unlike IsSourceEntry.
const HistoryState* UndoRedo::FindSourceEntry() const
{
    for (const HistoryState& e : entries) {
        if (e.document && e.document->historyMark)
            return &e;
        if (e.child)
            if (const HistoryState* found = e.child->FindSourceEntry())
                return found;
    }
    return nullptr;
}

// Removes from..to inclusive but keeps "Open", checkpoints, auto-saves and, with keepSource, the
// marked state. Example: in Open, A, checkpoint K, B, C (marked), removing 1 to 4 with keepSource
// gives K, Open, C. If B was current, Open at index 1 takes over; if K was current, it stays so at
// index 0.
void UndoRedo::RemoveStates(UndoRedo& n, int from, int to, bool keepSource)
{
    const int count = int(n.entries.size());
    if (from < 0)
        from = 0;
    to = std::min(to, count - 1);
    if (from >= count || from > to)
        return;

    // In a child node nothing is protected. The entry before the gap becomes current, or -1, the
    // node's own document, when the gap starts at 0.
    if (n.id != 0) {
        n.entries.erase(n.entries.begin() + from, n.entries.begin() + to + 1);
        n.current = from - 1;
        return;
    }

    auto isProtected = [keepSource](const HistoryState& e) {
        return e.kind != HistoryState::Kind_State || (keepSource && e.document && e.document->historyMark);
    };
    // Protected entries at the start of the range stay where they are; s ends on the first one
    // that really goes. If all are protected, nothing changes.
    int s = from;
    while (s <= to && isProtected(n.entries[s]))
        ++s;
    if (s > to)
        return;

    // Entries travel with their old index, so that a kept current entry can
    // be found again afterwards.
    struct Kept {
        HistoryState entry;
        int oldIndex;
    };
    std::vector<Kept> kept;
    for (int i = s + 1; i <= to; ++i)
        if (isProtected(n.entries[i]))
            kept.push_back({n.entries[i], i});

    // Mirrors entries with the old positions. Each erase and insert below must be done on both
    // vectors, or the search for the current entry finds the wrong one.
    std::vector<int> index(count);
    for (int i = 0; i < count; ++i)
        index[i] = i;
    n.entries.erase(n.entries.begin() + s, n.entries.begin() + to + 1);
    index.erase(index.begin() + s, index.begin() + to + 1);

    // Kept entries go in front of "Open" when it lies before the gap, otherwise to the start of
    // the gap.
    int q = s;
    for (int i = 0; i < s; ++i)
        if (n.entries[i].kind == HistoryState::Kind_Open) {
            q = i;
            break;
        }

    // Holds at most one entry. The marked state is taken out of kept because it must not move in
    // front of "Open".
    std::vector<Kept> source;
    if (keepSource) {
        auto it = std::find_if(kept.begin(), kept.end(), [](const Kept& k) { return IsSourceEntry(k.entry); });
        if (it != kept.end()) {
            source.push_back(*it);
            kept.erase(it);
        }
    }
    for (int i = 0; i < int(kept.size()); ++i) {
        n.entries.insert(n.entries.begin() + q + i, kept[i].entry);
        index.insert(index.begin() + q + i, kept[i].oldIndex);
    }
    if (!source.empty()) {
        // The s entries before the gap and the reinserted ones all precede it, so the marked state
        // follows them directly.
        const int at = s + int(kept.size());
        n.entries.insert(n.entries.begin() + at, source[0].entry);
        index.insert(index.begin() + at, source[0].oldIndex);
    }

    // A current entry that survived stays current; when it went, the entry
    // now at the start of the removed range (or the last one) takes over.
    // With no current entry the node's own document stays current.
    if (n.current < 0)
        return;
    // With s = 1 and the old indexes now 2, 0, 4, a current index of 4 becomes 2, while the
    // removed 3 is not found and gives 1.
    const auto it = std::find(index.begin(), index.end(), n.current);
    const int last = int(n.entries.size()) - 1;
    n.current = it != index.end() ? int(it - index.begin()) : std::min(s, last);
}

// ---------------------------------------------------------------- UndoRedoTree

UndoRedoTree::UndoRedoTree()
{
    // Both slots share one root, so there is nothing to flip to before the first change.
    SharedPtr<UndoRedo> root(new UndoRedo);
    positions_[0].root = root;
    positions_[1].root = root;
}

UndoRedoTree::~UndoRedoTree() = default;

// Exchanges the whole state, including an open transaction, by swapping the members; no tree is
// cloned.
void UndoRedoTree::Swap(UndoRedoTree& other)
{
    std::swap(limit_, other.limit_);
    for (int i = 0; i < 2; ++i)
        std::swap(positions_[i], other.positions_[i]);
    std::swap(currentSlot_, other.currentSlot_);
    std::swap(flipUndoes_, other.flipUndoes_);
    std::swap(transactionOpen_, other.transactionOpen_);
    std::swap(merge_, other.merge_);
    std::swap(pending_, other.pending_);
    pendingEditState_.swap(other.pendingEditState_);
}

// ---- transactions

void UndoRedoTree::BeginState(const HistoryState& state, bool merge)
{
    // The state brings the document as it was before the change. A second call before commit or
    // cancel simply replaces the pending one.
    transactionOpen_ = true;
    merge_ = merge;
    pending_ = state;
    // Kept apart from the document because CancelState writes it back into the document it
    // restores.
    pendingEditState_ = DocumentData::GetEditState(state.document.get());
}

void UndoRedoTree::CommitState(const DocumentData::ptr_t& current)
{
    if (!transactionOpen_) {
        qCCritical(GetDocumentLogCategory) << "UndoRedoTree::CommitState: no open transaction";
        return;
    }
    // The same pointer means that the transaction wrote nothing: no entry is added and the entries
    // ahead stay available for redo.
    if (current.get() != pending_.document.get()) {
        pending_.document = current;
        // Has to come before ActiveNode, since it replaces the root with a clone; a node fetched
        // earlier would belong to the other slot's tree.
        SnapshotTree(pending_.name);

        UndoRedo& n = *ActiveNode();
        const int c = n.current;
        // First entry to drop. With five entries and current 2, entries 3 and 4 go; a merge with
        // an entry of the same name and kind starts at 2, so the new state replaces that one as
        // well.
        int p = c + 1;
        if (merge_ && c >= 0 && c < int(n.entries.size()) && n.entries[c].kind == pending_.kind &&
            n.entries[c].name == pending_.name)
            p = c;
        if (p < int(n.entries.size()))
            UndoRedo::RemoveStates(n, p, int(n.entries.size()) - 1, true);
        // The limit is carried but removes nothing.
        n.entries.push_back(pending_);
        // Overrides whatever current index RemoveStates chose: the new state is the last entry,
        // behind any checkpoints that were kept.
        n.current = int(n.entries.size()) - 1;
    }
    ClearPending();
}

void UndoRedoTree::CancelState(DocumentData::ptr_t& current)
{
    if (!transactionOpen_) {
        qCCritical(GetDocumentLogCategory) << "UndoRedoTree::CancelState: no open transaction";
        return;
    }
    // Gives the caller the document from before the change, together with the edit state it had at
    // BeginState.
    current = pending_.document;
    if (current)
        current->editState = pendingEditState_;
    ClearPending();
}

void UndoRedoTree::ClearPending()
{
    // Also releases the pending document, which would otherwise stay alive until the next
    // transaction.
    pending_ = HistoryState();
    pendingEditState_ = EditState();
    transactionOpen_ = false;
    merge_ = false;
}

// ---- navigation

UndoRedo* UndoRedoTree::FindNode(UndoRedo* root, int nodeId) const
{
    // Follows only the current entries downwards. If the id is not on that path, the deepest node
    // reached is returned and not null.
    UndoRedo* node = root;
    while (node && node->id != nodeId && node->current >= 0 && node->current < int(node->entries.size()) &&
           node->entries[node->current].child)
        node = node->entries[node->current].child.get();
    return node;
}

UndoRedo* UndoRedoTree::ActiveNode() const
{
    // Callers dereference the result without a test, which holds as long as the slot has a root.
    const Position& slot = positions_[currentSlot_];
    return FindNode(slot.root.get(), slot.nodeId);
}

UndoRedo* UndoRedoTree::FindNodeById(int nodeId) const
{
    return positions_[currentSlot_].root->FindById(nodeId);
}

const HistoryState* UndoRedoTree::ParentEntry(const UndoRedo* node) const
{
    // The result points into the parent's entry list, so it must not be kept across an insertion
    // or removal there.
    int index = -1;
    UndoRedo* parent = positions_[currentSlot_].root->FindParent(node, index);
    return parent ? &parent->entries[index] : nullptr;
}

const HistoryState* UndoRedoTree::FindEntryByDocument(const DocumentData* doc) const
{
    return positions_[currentSlot_].root->FindEntryByDocument(doc);
}

const HistoryState* UndoRedoTree::FindGroupState(const UndoRedo* node) const
{
    return node ? ParentEntry(node) : nullptr;
}

const HistoryState* UndoRedoTree::FindStateOfDocument(const DocumentData* doc) const
{
    return doc ? FindEntryByDocument(doc) : nullptr;
}

HistoryState UndoRedoTree::CurrentEntry() const
{
    const UndoRedo* n = ActiveNode();
    if (n->current >= 0 && n->current < int(n->entries.size()))
        return n->entries[n->current];
    // With no current entry the position is the node's own document, wrapped in a state that has
    // nothing else filled in.
    HistoryState own;
    own.document = n->document;
    return own;
}

void UndoRedoTree::CurrentPath(std::vector<IPoint>& out) const
{
    out.clear();
    const Position& slot = positions_[currentSlot_];
    const UndoRedo* node = slot.root.get();
    while (node) {
        // Each pair is a node id and that node's current index, from the root down to the slot's
        // node.
        out.push_back(IPoint(node->id, node->current));
        if (node->id == slot.nodeId || node->current < 0 || node->current >= int(node->entries.size()))
            break;
        node = node->entries[node->current].child.get();
    }
}

void UndoRedoTree::PathToNode(int nodeId, std::vector<IPoint>& out) const
{
    out.clear();
    UndoRedo* root = positions_[currentSlot_].root.get();
    UndoRedo* node = root->FindById(nodeId);
    if (!node)
        return;
    // The path is collected from the node upwards and then reversed. The first pair collected
    // holds the node's own current index; the others hold the index of the entry that contains the
    // next node. An unknown id leaves out empty.
    out.push_back(IPoint(node->id, node->current));
    while (node != root) {
        int index = -1;
        UndoRedo* parent = root->FindParent(node, index);
        if (!parent)
            break;
        out.push_back(IPoint(parent->id, index));
        node = parent;
    }
    std::reverse(out.begin(), out.end());
}

namespace {

// The next entry from `from` in direction step that undo or redo may land
// on: checkpoints and empty child nodes are passed over.
int NextStep(const UndoRedo& n, int from, int step)
{
    // A start outside the list returns -1 straight away, so callers may pass one past either end.
    // The test on kind relies on the checkpoint kinds comparing greater than Kind_Open.
    for (int i = from; i >= 0 && i < int(n.entries.size()); i += step) {
        const HistoryState& e = n.entries[i];
        if (e.kind > HistoryState::Kind_Open || (e.child && e.child->entries.empty()))
            continue;
        return i;
    }
    return -1;
}

} // namespace

bool UndoRedoTree::GetUndoPosition(int& nodeId, int& index) const
{
    const UndoRedo& n = *ActiveNode();
    // Both results are set before the tests, so they are also overwritten when the answer is
    // false.
    nodeId = 0;
    index = -1;
    const int c = n.current;
    // The root's first entry has nothing before it to undo to. In a child node, undo from entry 0
    // leads to index -1, the node's own document.
    if (c <= 0) {
        if (n.id != 0 && c == 0) {
            nodeId = n.id;
            return true;
        }
        return false;
    }
    if (c > int(n.entries.size()))
        return false;
    // Example: in Open, A, checkpoint, B with current 3, the search starts at 2, passes over the
    // checkpoint and returns 1.
    const int i = NextStep(n, c - 1, -1);
    if (i < 0) {
        if (n.id == 0)
            return false;
        nodeId = n.id;
        return true;
    }
    nodeId = n.id;
    index = i;
    return true;
}

bool UndoRedoTree::GetRedoPosition(int& nodeId, int& index) const
{
    const UndoRedo& n = *ActiveNode();
    nodeId = 0;
    index = -1;
    // From -1, the document as opened, the search starts at entry 0.
    const int i = NextStep(n, std::max(n.current + 1, 0), 1);
    if (i < 0)
        return false;
    nodeId = n.id;
    index = i;
    return true;
}

bool UndoRedoTree::SetPosition(int nodeId, int index, bool remember)
{
    if (remember)
        RememberPosition();
    Position& slot = positions_[currentSlot_];
    // Every position names the root: nothing makes child nodes.
    UndoRedo* n = nodeId == slot.nodeId ? ActiveNode() : nullptr;
    // An index of -1 is valid and selects the node's own document; staying at the present index is
    // accepted as well.
    if (!n || (index != n->current && (index < -1 || index >= int(n->entries.size())))) {
        qCCritical(GetDocumentLogCategory)
            << "UndoRedoTree::SetPosition: Invalid position(" << nodeId << "[" << index << "] )\n";
        return false;
    }
    n->current = index;
    // -2 says that no index is remembered, which suits the slot in use; -1 could not say so
    // because it is a real position.
    slot.remembered = -2;
    return true;
}

void UndoRedoTree::RememberPosition()
{
    // Prepares a flip between two positions in one shared tree. Moving from 4 to 1 leaves 4 in the
    // other slot; the flip then stores 1 here and goes to 4, and the next one returns to 1.
    flipUndoes_ = true;
    Position& cur = positions_[currentSlot_];
    Position& other = positions_[1 - currentSlot_];
    other.root = cur.root;
    other.nodeId = cur.nodeId;
    other.name = cur.name;
    other.remembered = ActiveNode()->current;
    // The mark only registers the text for translation. The slot keeps the English name, and
    // GetActionText translates it when it is shown.
    cur.name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Position State"));
}

void UndoRedoTree::SnapshotTree(const QString& name)
{
    // The other slot takes over the existing root and this slot goes on with a clone, so later
    // edits leave the old list alone. Whatever the other slot held before is given up, so a flip
    // reaches back one change only.
    flipUndoes_ = true;
    Position& cur = positions_[currentSlot_];
    Position& other = positions_[1 - currentSlot_];
    other.root = cur.root;
    other.nodeId = cur.nodeId;
    other.name = cur.name;
    other.remembered = ActiveNode()->current;
    cur.root = cur.root->Clone();
    cur.name = name;
}

namespace {

bool SameSlots(const UndoRedoTree::Position& a, const UndoRedoTree::Position& b)
{
    // After a remembered move the root is the same, but the other slot holds an index where this
    // one holds -2, so the two count as different.
    return a.root == b.root && a.nodeId == b.nodeId && a.remembered == b.remembered;
}

} // namespace

bool UndoRedoTree::CanFlip() const
{
    return !transactionOpen_ && !SameSlots(positions_[0], positions_[1]);
}

void UndoRedoTree::FlipState()
{
    if (!CanFlip())
        return;
    flipUndoes_ = !flipUndoes_;
    // Must be stored before the slot changes, since ActiveNode works on the slot in use.
    positions_[currentSlot_].remembered = ActiveNode()->current;
    currentSlot_ = 1 - currentSlot_;
    const Position& slot = positions_[currentSlot_];
    // Does not remember the position: that would overwrite the slot just left and make flipping
    // back impossible.
    SetPosition(slot.nodeId, slot.remembered, false);
}

QString UndoRedoTree::GetActionText() const
{
    if (!CanFlip())
        return QCoreApplication::translate("UndoRedo", "Flip State");
    QString tmpl = flipUndoes_ ? QCoreApplication::translate("UndoRedo", "Undo %1")
                               : QCoreApplication::translate("UndoRedo", "Redo %1");
    // The name of a change lies in the slot that contains it: the current one while a flip undoes,
    // the other one after the flip.
    const QString name = SplitUndoText((flipUndoes_ ? CurrentSlot() : OtherSlot()).name, true);

    QString context, text;
    ParseStateName(name, context, text, 0);
    QString shown = Translate(context, text);
    if (shown.contains(QLatin1String("%1"))) {
        // The text inserted for %1 comes from the level 1 segment of the same name. It is shown
        // untranslated when its context marker is there but empty.
        QString innerContext, inner;
        if (ParseStateName(name, innerContext, inner, 1))
            shown.replace(QLatin1String("%1"), innerContext.isEmpty() ? inner : Translate(innerContext, inner));
    }
    return tmpl.replace(QLatin1String("%1"), QStringLiteral("- ") + shown);
}

// ---- other

void UndoRedoTree::SetLimit(int limit)
{
    // Values below 1 are stored as -1, so 0 and -5 both become -1 while 20 stays 20.
    limit_ = limit < 1 ? -1 : limit;
}

void UndoRedoTree::EndIsolationGroup(int groupId, bool apply)
{
    (void)apply;
    // No group is ever opened, so none can be ended.
    qFatal("Attempt ending not active isolation group: %d\n", groupId);
}

void UndoRedoTree::CollapseNode(int nodeId)
{
    // Only the root exists; there is no child node to collapse.
    (void)nodeId;
}

// ---- checkpoints and maintenance

const DocumentData::ptr_t& UndoRedoTree::InitStates(const DocumentList& list)
{
    // Gives the empty list something to return by reference. Otherwise the reference points into
    // list, so the caller must copy it before the list goes away.
    static const DocumentData::ptr_t none;
    const int count = int(list.items.size());
    if (count == 0)
        return none;
    // Takes the list's current item as the document to open, or the last one when that index is
    // out of range.
    int k = list.current < 0 || list.current >= count ? count - 1 : list.current;

    UndoRedo& root = *positions_[currentSlot_].root;
    for (int i = 0; i < count; ++i) {
        const DocumentList::Item& item = list.items[i];
        // An unnamed last item is the working document itself and takes precedence over
        // list.current. Items A, B and an unnamed one give checkpoints 0 and 1 and "Open" at 2,
        // which becomes current.
        if (item.name.isEmpty() && i == count - 1) {
            k = i;
            break;
        }
        HistoryState e;
        e.document = item.document;
        e.icon = kCheckpointIcon;
        if (item.name == QLatin1String("$AUTO_SAVE$")) {
            e.name = QStringLiteral("Auto Save");
            e.kind = HistoryState::Kind_AutoSave;
        } else {
            e.name = item.name;
            e.kind = HistoryState::Kind_Checkpoint;
        }
        root.entries.push_back(e);
    }
    // The root and its "Open" entry point to the same document, so index -1 and the "Open" entry
    // show the same version.
    root.document = list.items[k].document;
    HistoryState open;
    open.document = root.document;
    open.name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Open"));
    open.kind = HistoryState::Kind_Open;
    root.entries.push_back(open);
    root.current = int(root.entries.size()) - 1;

    currentSlot_ = 0;
    positions_[0].nodeId = 0;
    positions_[0].remembered = -2;
    positions_[0].name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Open"));
    // Equal slots leave nothing to flip until the first change or move.
    positions_[1] = positions_[0];
    flipUndoes_ = true;
    return list.items[k].document;
}

void UndoRedoTree::ExportStates(DocumentList& list) const
{
    list.clear();
    // Only checkpoints and the auto-save are exported; plain states and "Open" are left out.
    for (const HistoryState& e : positions_[currentSlot_].root->entries)
        if (e.kind > HistoryState::Kind_Open)
            list.items.push_back({e.document, e.name});
    const DocumentData::ptr_t doc = CurrentEntry().document;
    // If the current document is one of the checkpoints, an index is enough. Otherwise it is added
    // as an unnamed last item, the form in which InitStates recognises the working document.
    for (int i = 0; i < int(list.items.size()); ++i)
        if (list.items[i].document == doc) {
            list.current = i;
            return;
        }
    list.items.push_back({doc, QString()});
}

int UndoRedoTree::MakeCheckpoint(const QString& name, int index, bool autoSave)
{
    UndoRedo& root = *positions_[currentSlot_].root;
    const int count = int(root.entries.size());
    // A checkpoint copies the current entry, so there must be one. An index equal to the count is
    // refused too; a negative index asks for the place after the current entry.
    if (root.current < 0 || root.current >= count || index >= count)
        return -1;

    // A copy of the current version without the scratch metadata, stamped
    // with the time it was made.
    DocumentData::ptr_t doc(new DocumentData(*root.entries[root.current].document));
    if (!doc->metadata)
        doc->metadata = new MetaData;
    // Detached first, so that the section removal and the date below do not reach the metadata of
    // the version being copied.
    MetaData& md = *doc->metadata.detach();
    md.RemoveSection("/TMP");
    if (MetaDataSection::ptr& stdSection = md.GetSectionForWrite("/STD"))
        stdSection->SetValue("CreationDate", QDateTime::currentDateTime());

    HistoryState e;
    e.document = doc;
    e.icon = kCheckpointIcon;

    // Entries shift under the other slot's remembered index when both slots
    // share this root.
    Position& other = positions_[1 - currentSlot_];
    auto inserted = [&](int at) {
        if (other.root.get() == &root && other.remembered >= at)
            ++other.remembered;
    };

    if (autoSave) {
        // One auto-save checkpoint, always the first entry.
        e.name = QStringLiteral("Auto Save");
        e.kind = HistoryState::Kind_AutoSave;
        // There is a first entry, because the test above found a valid current index. Replacing it
        // shifts nothing; inserting it moves every index up by one.
        if (root.entries[0].kind == HistoryState::Kind_AutoSave) {
            root.entries[0] = e;
        } else {
            root.entries.insert(root.entries.begin(), e);
            ++root.current;
            inserted(0);
        }
        return 0;
    }

    e.name = name;
    e.kind = HistoryState::Kind_Checkpoint;
    // Directly after the current entry when the root is active. When a child node is active, the
    // checkpoint goes in front of the entry that contains it.
    const int at = index >= 0 ? index : root.current + (ActiveNode() == &root ? 1 : 0);
    root.entries.insert(root.entries.begin() + at, e);
    inserted(at);
    // Example with Open, A, B and current 1: without an index the checkpoint lands at 2 and
    // becomes current. With index 0 it lands in front and current goes from 1 to 2, which is still
    // A.
    if (index < 0)
        root.current = at;
    else if (at <= root.current)
        ++root.current;
    return at;
}

bool UndoRedoTree::RenameCheckpoint(const QString& name, int index)
{
    UndoRedo& root = *positions_[currentSlot_].root;
    if (index < 0 || index >= int(root.entries.size()))
        return false;
    HistoryState& e = root.entries[index];
    // The auto-save, "Open" and plain states cannot be renamed, and an unchanged name is reported
    // as false.
    if (e.kind != HistoryState::Kind_Checkpoint || e.name == name)
        return false;
    e.name = name;
    return true;
}

void UndoRedoTree::DeleteStates(int index, int last)
{
    {
        // Tests before the snapshot, so that a refused call leaves the flip state alone. The block
        // also ends the use of n, which belongs to the other slot's tree once SnapshotTree has
        // run.
        const UndoRedo& n = *ActiveNode();
        if (index < 0 || index >= int(n.entries.size()))
            return;
        if (n.id == 0 && n.entries[index].kind == HistoryState::Kind_Open)
            return;
    }
    SnapshotTree(QStringLiteral("Delete States"));

    UndoRedo& root = *positions_[currentSlot_].root;
    const HistoryState& e = root.entries[index];
    // A checkpoint is deleted on its own and last is ignored.
    if (e.kind == HistoryState::Kind_Checkpoint || e.kind == HistoryState::Kind_AutoSave) {
        root.entries.erase(root.entries.begin() + index);
        // A current entry that stays keeps being current.
        if (root.current > index)
            --root.current;
        else if (root.current == index)
            root.current = std::min(index, int(root.entries.size()) - 1);
    } else {
        const int count = int(root.entries.size());
        // A last below index means up to the end: of six entries, index 2 with last 3 covers 2 to
        // 3, and with last -1 it covers 2 to 5.
        const int to = last >= index ? std::min(last, count - 1) : count - 1;
        // The marked state survives only an open-ended deletion that does not start on it; naming
        // a range or the marked state itself removes it. Read before RemoveStates, because e
        // refers into the list that it changes.
        const bool keepSource = last < 0 && !(e.document && e.document->historyMark);
        UndoRedo::RemoveStates(root, index, to, keepSource);
    }
    positions_[currentSlot_].remembered = -2;
}

DocumentData::ptr_t UndoRedoTree::GetHistoryBrushSource()
{
    // Despite its name this can write: when no mark is found in the current tree, it marks the
    // document as opened and returns that.
    UndoRedo& root = *positions_[currentSlot_].root;
    if (root.document && root.document->historyMark)
        return root.document;
    if (const HistoryState* e = root.FindSourceEntry())
        return e->document;
    // No mark in this history: a mark left in the other slot's tree moves
    // to the document as opened.
    if (const HistoryState* e = positions_[1 - currentSlot_].root->FindSourceEntry())
        e->document->historyMark = false;
    if (root.document)
        root.document->historyMark = true;
    return root.document;
}

void UndoRedoTree::SetHistoryBrushSource(const DocumentData::ptr_t& doc)
{
    // Looking up the present source first settles which document carries the mark, so that
    // clearing it before marking the new one leaves a single source.
    const DocumentData::ptr_t present = GetHistoryBrushSource();
    if (present == doc)
        return;
    if (present)
        present->historyMark = false;
    if (doc)
        doc->historyMark = true;
}

void UndoRedoTree::CollectPrecedingDocuments(std::vector<DocumentData::ptr_t>& out) const
{
    out.clear();
    const UndoRedo& root = *positions_[currentSlot_].root;
    const DocumentData::ptr_t current = CurrentEntry().document;
    // The opened document counts as having nothing before it, even if checkpoints stand ahead of
    // "Open" in the list.
    if (current == root.document)
        return;
    WalkEntries(root, [&](const HistoryState& e) {
        if (e.document == current)
            return true;
        out.push_back(e.document);
        return false;
    });
}

void UndoRedoTree::CollectFollowingDocuments(std::vector<DocumentData::ptr_t>& out, const DocumentData* doc) const
{
    out.clear();
    if (!doc)
        return;
    bool passed = false;
    // The callback returns false throughout so that the walk reaches the end; the entry holding
    // doc only switches collecting on and is not included.
    WalkEntries(*positions_[currentSlot_].root, [&](const HistoryState& e) {
        if (passed)
            out.push_back(e.document);
        else if (e.document.get() == doc)
            passed = true;
        return false;
    });
}

// ---- state names

bool UndoRedoTree::ParseStateName(const QString& name, QString& context, QString& text, int level)
{
    // Example: "Move %1{TC}Tools{TT1}Layer{/TT1}" gives text "Move %1" and context "Tools" at
    // level 0, and text "Layer" with the default context at level 1. On failure the text is empty
    // and the context is the default.
    context = QString::fromLatin1(kContext);
    text.clear();
    if (name.isEmpty())
        return false;
    if (level < 1) {
        const int tt = name.indexOf(QLatin1String("{TT1}"));
        const QString base = tt < 0 ? name : name.left(tt);
        const int tc = base.indexOf(QLatin1String("{TC}"));
        if (tc < 0) {
            text = base;
        } else {
            text = base.left(tc);
            context = base.mid(tc + 4);
        }
        return true;
    }
    // From level 1 on the markers carry the level number, and a segment counts only if its closing
    // marker follows.
    const QString open = QStringLiteral("{TT%1}").arg(level);
    const QString close = QStringLiteral("{/TT%1}").arg(level);
    const QString ctx = QStringLiteral("{TC%1}").arg(level);
    const int start = name.indexOf(open);
    if (start < 0)
        return false;
    const int end = name.indexOf(close, start + open.size());
    if (end < 0)
        return false;
    const QString segment = name.mid(start + open.size(), end - start - open.size());
    const int tc = segment.indexOf(ctx);
    if (tc < 0) {
        text = segment;
    } else {
        text = segment.left(tc);
        context = segment.mid(tc + ctx.size());
    }
    return true;
}

QString UndoRedoTree::SplitUndoText(const QString& name, bool before)
{
    // "Fill{UT}Layer 1" splits into "Fill" and "Layer 1". Without the marker everything belongs to
    // the part before it.
    const int ut = name.indexOf(QLatin1String("{UT}"));
    if (ut < 0)
        return before ? name : QString();
    return before ? name.left(ut) : name.mid(ut + 4);
}

// ---------------------------------------------------------------- thumbnails

ISize HistoryThumbnailSize(const ISize& size, int maxSide)
{
    // Scales so that the larger side becomes maxSide, enlarging small images as well: 300 x 100 at
    // 50 gives 50 x 17, and 10 x 5 at 20 gives 20 x 10.
    const std::int64_t larger = std::max(size.width, size.height);
    if (larger == maxSide || larger <= 0)
        return size;
    // Rounded half away from zero, in integers. A positive side never
    // becomes 0: the thumbnail of a 16000 x 100 image is a strip one pixel
    // high, not nothing.
    auto scale = [&](int side) {
        // The product is formed in 64 bits because a large side times maxSide can exceed an int.
        const std::int64_t num = std::int64_t(side) * maxSide;
        const std::int64_t q = (2 * std::llabs(num) + larger) / (2 * larger);
        if (num > 0 && q == 0)
            return 1;
        return int(num < 0 ? -q : q);
    };
    return ISize(scale(size.width), scale(size.height));
}

QPixmap HistoryThumbnailPixmap(const QImage& image, int side)
{
    QImage canvas(side, side, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    const int w = image.width(), h = image.height();
    if (w > 0 && h > 0) {
        // Centres the image without scaling it: a 64 x 10 image on a side of 64 starts at 0, 27. A
        // larger image gets a negative origin and is cropped evenly.
        const int x0 = (side - w) / 2, y0 = (side - h) / 2;
        // A 4 x 4 tile of 2-pixel squares, white and light grey, which shows through where the
        // image is transparent.
        QImage checker(4, 4, QImage::Format_ARGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                checker.setPixel(x, y, ((x / 2) ^ (y / 2)) & 1 ? 0xffffffffu : 0xffc0c0c0u);
        // Lives only in this block, so painting has ended before the canvas is converted to a
        // pixmap.
        QPainter painter(&canvas);
        // The squares start at the image's corner.
        painter.setBrushOrigin(x0, y0);
        painter.fillRect(QRect(x0, y0, w, h), QBrush(checker));
        painter.drawImage(x0, y0, image);
        // Framed only if at least two free pixels lie beside or above the image; an image that
        // nearly fills the canvas gets no outline.
        if (x0 > 1 || y0 > 1) {
            // Width 0 is a pen one pixel wide. Its outline covers one pixel more than the given
            // width and height, hence the w - 1 and h - 1 that keep it on the image.
            painter.setPen(QPen(QColor(Qt::darkGray), 0));
            painter.setBrush(Qt::NoBrush);
            // An outline on the border pixels of a strip one or two pixels
            // across would cover all of it: such a strip is framed by the
            // pixels around it instead.
            if (w < 3 || h < 3)
                painter.drawRect(x0 - 1, y0 - 1, w + 1, h + 1);
            else
                painter.drawRect(x0, y0, w - 1, h - 1);
        }
    }
    return QPixmap::fromImage(canvas);
}

QSize fitSize(const QSize& size, int side)
{
    const ISize fitted = HistoryThumbnailSize(ISize(size.width(), size.height()), side);
    return QSize(fitted.width, fitted.height);
}

QPixmap thumbnailPixmap(const QImage& image, int side)
{
    return HistoryThumbnailPixmap(image, side);
}

} // namespace Ilvex::Document
