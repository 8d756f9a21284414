// The undo history tree: transactions, undo and redo positions, flipping,
// checkpoints, state removal, the history-brush source, state names and the
// history thumbnails; a random run against a plain list-and-index model.

#include "document/history/HistoryScript.h"
#include "DocCriticals.h"
#include "document/history/UndoRedoTree.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

// Headless: the pixmaps need a GUI application, never a display.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
// Runs during static initialization, before main. The environment variable above is set first
// because objects in one source file are initialized in the order they are written, so the
// application finds it in place when it is created. GoogleTest owns the environment object and
// deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QGuiApplication>("doc_history_test"));

using Ilvex::Document::Testing::DocCriticals;

using Doc = DocumentData::ptr_t;

// Each call gives a separate document, so the tests can tell versions apart by comparing handles.
Doc NewDoc()
{
    return Doc(new DocumentData);
}

// A tree opened on one document, with helpers that run transactions as the
// workspace does.
struct History {
    UndoRedoTree tree;
    Doc current;

    explicit History(const DocumentList* list = nullptr)
    {
        // Declared outside the if because list may point at it until InitStates has run.
        DocumentList own;
        if (!list) {
            own.items.push_back({NewDoc(), QString()});
            list = &own;
        }
        // The tree picks the document to go on with: the last item here, or the one the list's own
        // current index names.
        current = tree.InitStates(*list);
    }

    // Opens a transaction on the document as it is now. It has to run before the tool detaches or
    // replaces current, since this handle is what a cancel gives back and what a commit is
    // compared with.
    void Begin(const QString& name, bool merge = false)
    {
        HistoryState s;
        s.document = current;
        s.name = name;
        tree.BeginState(s, merge);
    }
    // A transaction that writes: the document is detached (a new version).
    Doc Commit(const QString& name, bool merge = false)
    {
        Begin(name, merge);
        // The tree still holds the old version, so detaching gives current a private copy. Without
        // it CommitState would get the same document that Begin passed in and would record
        // nothing.
        current.detach();
        tree.CommitState(current);
        return current;
    }
    // Moves one undo step and takes up the document found there. With no step left it returns
    // false and changes neither the tree nor current.
    bool Undo()
    {
        int n = 0, i = -1;
        if (!tree.GetUndoPosition(n, i))
            return false;
        EXPECT_TRUE(tree.SetPosition(n, i, true));
        // Without this the next Begin would start from the document of the position just left.
        current = tree.CurrentEntry().document;
        return true;
    }
    bool Redo()
    {
        int n = 0, i = -1;
        if (!tree.GetRedoPosition(n, i))
            return false;
        EXPECT_TRUE(tree.SetPosition(n, i, true));
        current = tree.CurrentEntry().document;
        return true;
    }
    void Flip()
    {
        tree.FlipState();
        current = tree.CurrentEntry().document;
    }

    // Fetch this again after each operation: a commit that records something, a state deletion or
    // a flip can put a different root into the current slot.
    const UndoRedo& Root() const { return *tree.CurrentSlot().root; }
    // "name:kind" per entry, "*" after the current one.
    std::string Shape() const
    {
        std::string s;
        const UndoRedo& r = Root();
        for (int i = 0; i < int(r.entries.size()); ++i) {
            if (i)
                s += ' ';
            s += r.entries[i].name.toStdString() + ':' + std::to_string(r.entries[i].kind);
            // At position -1 no entry gets the star. In the strings the tests expect, kind 0 is a
            // plain state, 1 the opened one, 2 a checkpoint and 3 an auto save.
            if (i == r.current)
                s += '*';
        }
        return s;
    }
    int IndexOf(const Doc& d) const
    {
        const UndoRedo& r = Root();
        for (int i = 0; i < int(r.entries.size()); ++i)
            if (r.entries[i].document == d)
                return i;
        return -1;
    }
};

// ---------------------------------------------------------------- transactions

TEST(UndoRedoTree, NewTree)
{
    UndoRedoTree t;
    EXPECT_EQ(t.GetLimit(), -1);
    // Both slots start on one shared empty root, which is why there is nothing to flip to yet.
    EXPECT_EQ(t.CurrentSlot().root, t.OtherSlot().root);
    EXPECT_EQ(t.CurrentSlot().remembered, -2);
    EXPECT_TRUE(t.FlipUndoes());
    EXPECT_FALSE(t.IsTransactionOpen());
    EXPECT_FALSE(t.CanFlip());
    EXPECT_EQ(t.ActiveNode()->current, -1);
    // At position -1 CurrentEntry answers with the root's own document, and that is null until
    // InitStates has run.
    EXPECT_TRUE(t.CurrentEntry().document.isNull());
    EXPECT_EQ(t.GetActionText(), "Flip State");
}

// The commit gets the very handle that Begin recorded, so it just closes the transaction. Root,
// entries and action text must all be as before, although the text reads "Flip State" while the
// transaction is open.
TEST(UndoRedoTree, CommitWithoutWriteRecordsNothing)
{
    History h;
    h.Commit("Paint");
    const auto rootBefore = h.tree.CurrentSlot().root;
    const QString textBefore = h.tree.GetActionText();
    h.Begin("Look");
    EXPECT_TRUE(h.tree.IsTransactionOpen());
    EXPECT_FALSE(h.tree.CanFlip());
    EXPECT_EQ(h.tree.GetActionText(), "Flip State");
    h.tree.CommitState(h.current);
    EXPECT_FALSE(h.tree.IsTransactionOpen());
    EXPECT_EQ(h.Shape(), "Open:1 Paint:0*");
    EXPECT_EQ(h.tree.CurrentSlot().root, rootBefore); // no snapshot
    EXPECT_EQ(h.tree.GetActionText(), textBefore);
}

TEST(UndoRedoTree, MergeReplacesOnlyTheSameNameAndKind)
{
    struct Case {
        const char* second;
        bool merge;
        const char* shape;
    };
    // A merge needs the flag and the same name: Brush after Brush with the flag leaves one entry,
    // while a missing flag or the name Smudge leaves two.
    const Case cases[] = {
        {"Brush", true, "Open:1 Brush:0*"},
        {"Brush", false, "Open:1 Brush:0 Brush:0*"},
        {"Smudge", true, "Open:1 Brush:0 Smudge:0*"},
    };
    for (const Case& c : cases) {
        History h;
        h.Commit("Brush");
        const Doc second = h.Commit(c.second, c.merge);
        EXPECT_EQ(h.Shape(), c.shape) << c.second << ' ' << c.merge;
        // The shape alone can't show which document a merge kept. The entry must hold the newer
        // one, whether it was replaced or appended.
        EXPECT_EQ(h.tree.CurrentEntry().document, second);
    }
    // The first state of a history never merges into "Open".
    History h;
    h.Commit("Open", true);
    EXPECT_EQ(h.Shape(), "Open:1 Open:0*");
}

TEST(UndoRedoTree, CommitWithoutBeginRecordsNothing)
{
    History h;
    h.Commit("Paint");
    const auto rootBefore = h.tree.CurrentSlot().root;
    // Created right before the call under test, so the single text counted below belongs to that
    // call.
    DocCriticals log;
    const Doc other = NewDoc();
    h.tree.CommitState(other);
    EXPECT_EQ(h.Shape(), "Open:1 Paint:0*");
    EXPECT_EQ(log.texts().size(), 1);
    EXPECT_EQ(h.tree.CurrentSlot().root, rootBefore);
    EXPECT_EQ(h.tree.CurrentSlot().name, "Paint");
}

TEST(UndoRedoTree, CancelGivesBackTheVersionAndItsEditState)
{
    History h;
    const Doc before = h.Commit("Paint");
    // This selection is in place when the transaction begins, so 7 is the value that the cancel
    // must bring back.
    before->editState.SelectLayer(7);
    h.Begin("Move");
    // A second handle on the same document. The detach on the next line splits it off, so 9 goes
    // into the copy and 3, further down, into the recorded version itself.
    Doc work = before;
    work.detach();
    work->editState.SelectLayer(9);
    before->editState.SelectLayer(3); // what the tool did to the edit state meanwhile
    h.tree.CancelState(work);
    EXPECT_EQ(work, before);
    // Giving back the old handle would leave 3 selected, because the recorded version was changed
    // in place. Getting 7 takes a copy of the edit state made when the transaction began.
    EXPECT_EQ(work->editState.selectedLayers, std::vector<int>{7});
    EXPECT_FALSE(h.tree.IsTransactionOpen());
    EXPECT_EQ(h.Shape(), "Open:1 Paint:0*");
}

TEST(UndoRedoTree, CancelWithoutTransactionChangesNothing)
{
    History h;
    const Doc d = h.Commit("Paint");
    DocCriticals log;
    // CancelState may replace the handle it is given, so the test passes a copy and checks that it
    // still names the same document.
    Doc current = d;
    h.tree.CancelState(current);
    EXPECT_EQ(current, d);
    EXPECT_EQ(log.texts().size(), 1);
    EXPECT_EQ(h.Shape(), "Open:1 Paint:0*");
}

TEST(UndoRedoTree, SecondBeginReplacesThePendingState)
{
    History h;
    const Doc open = h.current;
    h.Begin("Outer");
    h.current = NewDoc();
    h.Begin("Inner");
    h.current = NewDoc();
    h.tree.CommitState(h.current);
    EXPECT_EQ(h.Shape(), "Open:1 Inner:0*");
    // The other slot keeps the list from before the commit. It holds just the opened document, so
    // neither the outer transaction nor the document set between the two begins left an entry
    // there.
    EXPECT_EQ(h.tree.OtherSlot().root->entries.size(), 1u);
    EXPECT_EQ(h.tree.OtherSlot().root->entries[0].document, open);
}

// ---------------------------------------------------------------- positions

TEST(UndoRedoTree, UndoStopsAtOpenAndRedoAtTheEnd)
{
    // The second form puts checkpoint "A" in front of the opened state. Undo must still stop at
    // Open there, though index 0 lies before it.
    DocumentList list;
    list.items.push_back({NewDoc(), "A"});
    list.items.push_back({NewDoc(), QString()});
    for (const DocumentList* l : std::vector<const DocumentList*>{nullptr, &list}) {
        History h(l);
        // Filled with 5 to show that a refused query still writes its results: node 0 and index
        // -1.
        int n = 5, i = 5;
        EXPECT_FALSE(h.tree.GetUndoPosition(n, i));
        EXPECT_EQ(n, 0);
        EXPECT_EQ(i, -1);
        h.Commit("a");
        h.Commit("b");
        n = i = 5;
        EXPECT_FALSE(h.tree.GetRedoPosition(n, i));
        EXPECT_EQ(i, -1);
        EXPECT_TRUE(h.Undo());
        EXPECT_TRUE(h.Undo());
        EXPECT_FALSE(h.Undo());
        EXPECT_EQ(h.tree.CurrentEntry().kind, HistoryState::Kind_Open);
    }
}

TEST(UndoRedoTree, CheckpointBeforeOpenAndBrushSourceOnCommit)
{
    DocumentList list;
    list.items.push_back({NewDoc(), "cp"});
    list.items.push_back({NewDoc(), QString()});
    // Both runs open the same two documents, so a brush mark left by one run would be carried into
    // the next.
    for (bool s2IsSource : {false, true}) {
        History h(&list);
        const Doc s1 = h.Commit("s1");
        const Doc s2 = h.Commit("s2");
        EXPECT_EQ(h.Shape(), "cp:2 Open:1 s1:0 s2:0*");
        if (s2IsSource)
            h.tree.SetHistoryBrushSource(s2);
        ASSERT_TRUE(h.Undo());
        EXPECT_EQ(h.current, s1);
        // After the undo s1 is current and s2 is a redo state. The commit drops the redo states,
        // but one that is the history-brush source stays and keeps its place before the new state.
        const Doc s3 = h.Commit("s3");
        if (!s2IsSource) {
            EXPECT_EQ(h.Shape(), "cp:2 Open:1 s1:0 s3:0*");
        } else {
            EXPECT_EQ(h.Shape(), "cp:2 Open:1 s1:0 s2:0 s3:0*");
            ASSERT_TRUE(h.Undo());
            EXPECT_EQ(h.current, s2);
        }
        h.tree.SetHistoryBrushSource(Doc()); // leave the shared documents unmarked
    }
}

TEST(UndoRedoTree, CommitMovesDroppedCheckpointsBeforeOpen)
{
    History h;
    const Doc s1 = h.Commit("s1");
    h.Commit("s2");
    EXPECT_EQ(h.tree.MakeCheckpoint("cp", -1, false), 3);
    // MakeCheckpoint makes its own copy of the document current. The helper has to take it up, or
    // s3 would begin on the document of s2.
    h.current = h.tree.CurrentEntry().document;
    h.Commit("s3");
    // The list is Open, s1, s2, cp, s3 and the position goes back to s1 at index 1. The next
    // commit drops s2 and s3, while cp between them is kept and moves to the front of Open.
    ASSERT_TRUE(h.tree.SetPosition(0, 1, true));
    h.current = h.tree.CurrentEntry().document;
    EXPECT_EQ(h.current, s1);
    h.Commit("new");
    EXPECT_EQ(h.Shape(), "cp:2 Open:1 s1:0 new:0*");
}

TEST(UndoRedoTree, SetPositionRange)
{
    History h;
    h.Commit("a");
    // Position -1 is valid and stands for the root's own document, ahead of the entries.
    EXPECT_TRUE(h.tree.SetPosition(0, -1, true));
    EXPECT_EQ(h.tree.CurrentEntry().document, h.Root().document);
    EXPECT_EQ(h.Root().current, -1);

    DocCriticals log;
    // With two entries the valid positions run from -1 to 1, so the count itself, 2, is the first
    // index past the end. It is also the number in the brackets of the expected message.
    const int count = int(h.Root().entries.size());
    EXPECT_FALSE(h.tree.SetPosition(0, count, true));
    ASSERT_EQ(log.texts().size(), 1);
    EXPECT_EQ(log.texts()[0], "UndoRedoTree::SetPosition: Invalid position( 0 [ 2 ] )\n");
    EXPECT_EQ(h.Root().current, -1);
    EXPECT_FALSE(h.tree.SetPosition(0, -2, false));
    EXPECT_FALSE(h.tree.SetPosition(3, 0, false)); // there is no node 3
    EXPECT_EQ(log.texts().size(), 3);
    // The current index itself is always accepted.
    EXPECT_TRUE(h.tree.SetPosition(0, -1, false));
}

TEST(UndoRedoTree, FlipAfterCommitAndAfterMoves)
{
    History h;
    const Doc a = h.Commit("Paint");
    // The part from {TC} on gives the translation context. It stays in the stored name, as the
    // shape shows, but is left out of the action text.
    const Doc b = h.Commit("Clear select{TC}HotkeysUI");
    EXPECT_EQ(h.tree.GetActionText(), "Undo - Clear select");
    ASSERT_TRUE(h.tree.CanFlip());
    h.Flip();
    EXPECT_EQ(h.current, a);
    // The flip brings in the list as it was before the commit, so the newer state is missing from
    // it altogether, not just placed after the current one.
    EXPECT_EQ(h.Shape(), "Open:1 Paint:0*");
    EXPECT_EQ(h.tree.GetActionText(), "Redo - Clear select");
    h.Flip();
    EXPECT_EQ(h.current, b);
    EXPECT_EQ(h.Shape(), "Open:1 Paint:0 Clear select{TC}HotkeysUI:0*");
    EXPECT_EQ(h.tree.GetActionText(), "Undo - Clear select");

    // A flip after undoing shows the redo states the commit dropped.
    ASSERT_TRUE(h.Undo());
    // Commits from Paint with "Clear select" still ahead as a redo state, so the two slots now
    // hold lists with different ends.
    const Doc c = h.Commit("Fill");
    EXPECT_EQ(h.Shape(), "Open:1 Paint:0 Fill:0*");
    h.Flip();
    EXPECT_EQ(h.current, a);
    EXPECT_EQ(h.Shape(), "Open:1 Paint:0* Clear select{TC}HotkeysUI:0");

    // After a move, a flip returns to the position before it.
    h.Flip();
    EXPECT_EQ(h.current, c);
    ASSERT_TRUE(h.Undo());
    // Moving is an action with a name of its own, so the text no longer speaks of the last commit.
    EXPECT_EQ(h.tree.GetActionText(), "Undo - Position State");
    h.Flip();
    EXPECT_EQ(h.current, c);
    h.Flip();
    EXPECT_EQ(h.current, a);
}

TEST(UndoRedoTree, PendingStateBlocksFlipAndFlipDirectionFollowsTheText)
{
    History h;
    h.Commit("Paint");
    h.Commit("Fill");
    EXPECT_FALSE(h.tree.IsStatePending());
    ASSERT_TRUE(h.tree.CanFlip());

    // Pending from the beginning to the commit or the cancel; no flip then.
    h.Begin("Blur");
    EXPECT_TRUE(h.tree.IsStatePending());
    EXPECT_FALSE(h.tree.CanFlip());
    EXPECT_EQ(h.tree.GetActionText(), "Flip State");
    h.tree.CancelState(h.current);
    EXPECT_FALSE(h.tree.IsStatePending());
    h.Begin("Blur");
    EXPECT_TRUE(h.tree.IsStatePending());
    // The document has to differ from the one given to Begin, or the commit would record nothing
    // and the flips below would start from "Fill".
    h.current.detach();
    h.tree.CommitState(h.current);
    EXPECT_FALSE(h.tree.IsStatePending());

    // Each flip turns the direction over; the text names it.
    for (int i = 0; i < 4; ++i) {
        // Must be read before the flip, as it tells where the next one leads. The current index is
        // 3 (Blur) in one slot and 2 (Fill) in the other, so the flips go 3, 2, 3, 2, 3 and the
        // even rounds go back.
        const bool back = h.tree.FlipGoesBack();
        EXPECT_EQ(back, i % 2 == 0) << i;
        EXPECT_EQ(h.tree.GetActionText().startsWith(back ? "Undo " : "Redo "), true) << i;
        const int before = h.Root().current;
        h.Flip();
        // Going back lands on an earlier index of the same list.
        if (back) {
            EXPECT_LT(h.Root().current, before) << i;
        } else {
            EXPECT_GT(h.Root().current, before) << i;
        }
    }
}

TEST(UndoRedoTree, GroupStateAndStateOfDocument)
{
    History h;
    const Doc a = h.Commit("Paint");
    // A finished group under a state of the top node, made by hand since
    // nothing in the history makes one yet.
    SharedPtr<UndoRedo> group(new UndoRedo);
    // Differs from the top node's id, which is 0, so the lookup by id below can't find the top
    // node instead.
    group->id = 7;
    const Doc inner = NewDoc(), groupDoc = NewDoc();
    HistoryState in;
    in.document = inner;
    in.name = QStringLiteral("Inner");
    group->entries.push_back(in);
    group->current = 0;
    HistoryState owner;
    owner.document = groupDoc;
    owner.name = QStringLiteral("Group");
    owner.child = group;
    // Points into the live tree, so the entry pushed through it is in the history at once, with no
    // transaction. Don't use it after the commit below, which replaces the tree.
    UndoRedo* top = h.tree.GetCurrentNode();
    ASSERT_EQ(top, h.tree.ActiveNode());
    top->entries.push_back(owner);
    // The owner must be current when "Fill" is committed. Further back, it would count as a redo
    // state and be dropped.
    top->current = int(top->entries.size()) - 1;
    h.current = groupDoc;
    const Doc b = h.Commit("Fill");

    // The commit copied the tree: look the group up in the current one.
    UndoRedo* now = h.tree.FindNodeById(7);
    // The id is kept when the tree is copied but the address is not, so the lookup goes by id.
    ASSERT_NE(now, nullptr);
    const HistoryState* found = h.tree.FindGroupState(now);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "Group");
    EXPECT_EQ(found->child.get(), now);
    // The top node belongs to no entry, so it has no group state.
    EXPECT_EQ(h.tree.FindGroupState(h.tree.GetCurrentNode()), nullptr);
    EXPECT_EQ(h.tree.FindGroupState(group.get()), nullptr) << "a node of the replaced tree";
    EXPECT_EQ(h.tree.FindGroupState(nullptr), nullptr);

    struct Case {
        const DocumentData* doc;
        const char* name; // nullptr: none
    };
    // The document inner is held just by the group's child node, so finding "Inner" shows that the
    // search goes down into groups.
    const Case cases[] = {
        {a.get(), "Paint"}, {b.get(), "Fill"},   {inner.get(), "Inner"},
        {groupDoc.get(), "Group"}, {NewDoc().get(), nullptr}, {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const HistoryState* s = h.tree.FindStateOfDocument(c.doc);
        if (!c.name) {
            EXPECT_EQ(s, nullptr);
        } else {
            ASSERT_NE(s, nullptr) << c.name;
            EXPECT_EQ(s->name, c.name);
        }
    }
}

TEST(UndoRedoTree, ActionTextWithNestedName)
{
    History h;
    // %1 is filled from the text between {TT1} and {/TT1}, up to its own {TC1} context, which
    // gives "Levels". The text after {UT} is a separate second text and doesn't show here.
    h.Commit("%1{TT1}Levels{TC1}Adjustments{/TT1}{UT}Later text");
    EXPECT_EQ(h.tree.GetActionText(), "Undo - Levels");
}

TEST(UndoRedoTree, StateNames)
{
    struct Case {
        const char* name;
        int level;
        bool ok;
        const char* text;
        const char* context;
    };
    // Level 0 reads the outer name and level 1 the part between {TT1} and {/TT1}. If that part is
    // absent, or its closing tag is missing or comes first, parsing fails. The text is then empty
    // and the context falls back to "UndoRedo", which also stands in for a context that isn't
    // given.
    const Case cases[] = {
        {"Clear select{TC}HotkeysUI", 0, true, "Clear select", "HotkeysUI"},
        {"Plain name", 0, true, "Plain name", "UndoRedo"},
        {"Plain name", 1, false, "", "UndoRedo"},
        {"", 0, false, "", "UndoRedo"},
        {"%1{TT1}Curves{TC1}Adjustments{/TT1}", 0, true, "%1", "UndoRedo"},
        {"%1{TT1}Curves{TC1}Adjustments{/TT1}", 1, true, "Curves", "Adjustments"},
        {"Op{TC}Ctx{TT1}Item{/TT1}", 0, true, "Op", "Ctx"},
        {"Op{TT1}Item{/TT1}", 1, true, "Item", "UndoRedo"},
        {"Op{TT1}Item", 1, false, "", "UndoRedo"},
        {"Op{/TT1}x{TT1}Item", 1, false, "", "UndoRedo"},
    };
    for (const Case& c : cases) {
        // Preset to show that both results are written even when parsing fails.
        QString context = "junk", text = "junk";
        EXPECT_EQ(UndoRedoTree::ParseStateName(c.name, context, text, c.level), c.ok) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(context, c.context) << c.name;
    }
    // The name is cut at the first {UT} only, so a second marker stays in the later part. Without
    // a marker the whole name is the first part and the later one is empty.
    EXPECT_EQ(UndoRedoTree::SplitUndoText("A{UT}B{UT}C", true), "A");
    EXPECT_EQ(UndoRedoTree::SplitUndoText("A{UT}B{UT}C", false), "B{UT}C");
    EXPECT_EQ(UndoRedoTree::SplitUndoText("A", true), "A");
    EXPECT_EQ(UndoRedoTree::SplitUndoText("A", false), "");
}

// ---------------------------------------------------------------- checkpoints

TEST(HistoryCheckpoints, CheckpointInTheMiddle)
{
    History h;
    const Doc s1 = h.Commit("s1");
    const Doc s2 = h.Commit("s2");
    ASSERT_TRUE(h.Undo());
    // The undo left s1 current at index 1. The checkpoint goes in right after it, at 2, and
    // becomes current, which moves s2 to index 3.
    EXPECT_EQ(h.tree.MakeCheckpoint("cp", -1, false), 2);
    EXPECT_EQ(h.Shape(), "Open:1 s1:0 cp:2* s2:0");
    const Doc cp = h.tree.CurrentEntry().document;
    EXPECT_NE(cp, s1); // a copy, sharing the layers
    // Only the document object is new. The root group is the same object, so a checkpoint costs no
    // copy of the layers.
    EXPECT_EQ(cp->root, s1->root);
    ASSERT_TRUE(cp->metadata);
    EXPECT_TRUE(cp->metadata->GetSection("/STD")->GetValue("CreationDate").toDateTime().isValid());
    EXPECT_FALSE(s1->metadata); // the state's own document is not changed
    h.current = cp;

    // Undo and redo stop at plain states and Open. From the checkpoint at 2 undo goes to s1, and
    // from there redo jumps over 2 to s2 at 3.
    ASSERT_TRUE(h.Undo());
    EXPECT_EQ(h.current, s1);
    ASSERT_TRUE(h.Redo());
    EXPECT_EQ(h.current, s2); // redo passes over the checkpoint
    ASSERT_TRUE(h.Undo());
    h.Commit("s3");
    // The checkpoint keeps its place here because the first plain state to be dropped, s2, comes
    // after it. A checkpoint moves in front of Open only when it lies behind a dropped state.
    EXPECT_EQ(h.Shape(), "Open:1 s1:0 cp:2 s3:0*");
}

TEST(HistoryCheckpoints, CheckpointDropsScratchMetadata)
{
    History h;
    Doc d = h.Commit("s1");
    d->metadata = new MetaData;
    // Sections under /TMP are left out of the checkpoint's copy, while others such as /EXIF come
    // along. The state's own metadata must keep both, so the copy can't share it for writing.
    d->metadata->GetSectionForWrite("/TMP/TOOL_x")->SetValue("a", 1);
    d->metadata->GetSectionForWrite("/EXIF")->SetValue("b", 2);
    ASSERT_EQ(h.tree.MakeCheckpoint("cp", -1, false), 2);
    const Doc cp = h.tree.CurrentEntry().document;
    EXPECT_FALSE(cp->metadata->HasSection("/TMP"));
    EXPECT_TRUE(cp->metadata->HasSection("/EXIF"));
    EXPECT_TRUE(d->metadata->HasSection("/TMP"));
    EXPECT_FALSE(d->metadata->HasSection("/STD"));
}

TEST(HistoryCheckpoints, CheckpointRefusals)
{
    History h;
    h.Commit("s1");
    const std::string shape = h.Shape();
    // The list has two entries, so 2 names no existing one and is refused, even though a
    // checkpoint after the last entry would land there.
    EXPECT_EQ(h.tree.MakeCheckpoint("cp", 2, false), -1);
    // At position -1 there is no current entry to put a checkpoint after, so the default index is
    // refused as well.
    ASSERT_TRUE(h.tree.SetPosition(0, -1, false));
    EXPECT_EQ(h.tree.MakeCheckpoint("cp", -1, false), -1);
    ASSERT_TRUE(h.tree.SetPosition(0, 1, false));
    EXPECT_EQ(h.Shape(), shape);
    // At a given index before the current state the current state stays.
    EXPECT_EQ(h.tree.MakeCheckpoint("first", 0, false), 0);
    // The insertion at 0 pushed s1 from index 1 to 2, and the current position moved along with
    // it.
    EXPECT_EQ(h.Shape(), "first:2 Open:1 s1:0*");
}

TEST(HistoryCheckpoints, CheckpointKeepsTheRememberedFlipPosition)
{
    History h;
    h.Commit("s1");
    const Doc s2 = h.Commit("s2");
    ASSERT_TRUE(h.Undo());
    // The undo remembered s2 at index 2, and the checkpoint now takes that index and pushes s2 to
    // 3. The remembered position has to follow, or the flip would land on the checkpoint.
    h.tree.MakeCheckpoint("cp", -1, false);
    h.Flip();
    EXPECT_EQ(h.current, s2);
}

TEST(HistoryCheckpoints, AutoSaveIsOneFirstEntry)
{
    History h;
    const Doc s1 = h.Commit("s1");
    // An auto save takes no name and goes to index 0 whatever is current. The current state stays
    // current, unlike with a checkpoint made at the default index.
    EXPECT_EQ(h.tree.MakeCheckpoint(QString(), -1, true), 0);
    EXPECT_EQ(h.Shape(), "Auto Save:3 Open:1 s1:0*");
    const Doc first = h.Root().entries[0].document;
    h.Commit("s2");
    EXPECT_EQ(h.tree.MakeCheckpoint(QString(), -1, true), 0);
    EXPECT_EQ(h.Shape(), "Auto Save:3 Open:1 s1:0 s2:0*");
    // The second save replaces the document of the entry instead of adding another one, and the
    // new document shares the layers of the state that is current now.
    EXPECT_NE(h.Root().entries[0].document, first);
    EXPECT_EQ(h.Root().entries[0].document->root, h.current->root);
}

TEST(HistoryCheckpoints, Rename)
{
    History h;
    h.Commit("s1");
    h.tree.MakeCheckpoint("cp", -1, false);
    struct Case {
        int index;
        const char* name;
        bool changed;
    };
    // Only a checkpoint can be renamed, and only to a different name. Index 1 is a plain state, 0
    // is Open, and 3 and -1 name no entry.
    const Case cases[] = {{2, "cp", false}, {2, "new", true}, {1, "x", false}, {0, "x", false},
                          {3, "x", false},  {-1, "x", false}};
    for (const Case& c : cases)
        EXPECT_EQ(h.tree.RenameCheckpoint(c.name, c.index), c.changed) << c.index << c.name;
    EXPECT_EQ(h.Shape(), "Open:1 s1:0 new:2*");
}

TEST(HistoryCheckpoints, InitAndExport)
{
    const Doc a = NewDoc(), auto_ = NewDoc(), v3 = NewDoc();
    DocumentList list;
    // Named items become checkpoints, the reserved name becomes the auto save, and the item
    // without a name is the opened state itself.
    list.items = {{a, "A"}, {auto_, "$AUTO_SAVE$"}, {v3, QString()}};
    History h(&list);
    EXPECT_EQ(h.current, v3);
    EXPECT_EQ(h.Shape(), "A:2 Auto Save:3 Open:1*");
    EXPECT_EQ(h.Root().document, v3);
    EXPECT_EQ(h.Root().entries[0].icon, "components/checkpoint");
    EXPECT_EQ(h.tree.CurrentSlot().name, "Open");
    EXPECT_FALSE(h.tree.CanFlip());

    DocumentList out;
    // Old content that the export must clear, along with the old current index.
    out.items.push_back({NewDoc(), "stale"});
    out.current = 0;
    h.tree.ExportStates(out);
    ASSERT_EQ(out.items.size(), 3u);
    EXPECT_EQ(out.items[0].document, a);
    EXPECT_EQ(out.items[0].name, "A");
    EXPECT_EQ(out.items[1].document, auto_);
    // The export gives the name shown in the history, not the reserved name the list was opened
    // with.
    EXPECT_EQ(out.items[1].name, "Auto Save");
    EXPECT_EQ(out.items[2].document, v3);
    EXPECT_EQ(out.items[2].name, "");
    // The current state is the opened one rather than a checkpoint, so it goes out as the item
    // without a name and no index points at it.
    EXPECT_EQ(out.current, -1);

    // With a checkpoint current, the export points at it.
    h.tree.MakeCheckpoint("B", -1, false);
    h.tree.ExportStates(out);
    // The history has four entries now, but with checkpoint B current the opened state gets no
    // item. What goes out is A, the auto save and B.
    ASSERT_EQ(out.items.size(), 3u);
    EXPECT_EQ(out.current, 2);
    EXPECT_EQ(out.items[2].name, "B");

    // The list's current index picks the opened item.
    DocumentList two;
    two.items = {{a, "A"}, {v3, "B"}};
    two.current = 0;
    History g(&two);
    EXPECT_EQ(g.current, a);
    // A named item that is opened stays in the list as a checkpoint, and an Open entry with the
    // same document is added at the end.
    EXPECT_EQ(g.Shape(), "A:2 B:2 Open:1*");
}

TEST(HistoryCheckpoints, DeleteStates)
{
    // For a plain state, a last of -1 means up to the end of the list. A checkpoint goes alone
    // even then, and Open is refused. The brush source outlives a range that starts before it, but
    // goes when it is the first state picked.
    struct Case {
        const char* what;
        int index, last;
        bool source; // s3 is the history-brush source
        const char* shape;
    };
    // Before: Open s1 s2 cp s3 s4, s4 current.
    const Case cases[] = {
        {"Open", 0, -1, false, "Open:1 s1:0 s2:0 cp:2 s3:0 s4:0*"},
        {"a checkpoint", 3, -1, false, "Open:1 s1:0 s2:0 s3:0 s4:0*"},
        {"to the end", 2, -1, false, "cp:2 Open:1 s1:0*"},
        {"to the end, source kept", 2, -1, true, "cp:2 Open:1 s1:0* s3:0"},
        {"the source itself", 4, -1, true, "Open:1 s1:0 s2:0 cp:2*"},
        {"a run before the current", 1, 2, false, "Open:1 cp:2 s3:0 s4:0*"},
        {"a range with the source", 4, 5, true, "Open:1 s1:0 s2:0 cp:2*"},
        {"out of range", 9, -1, false, "Open:1 s1:0 s2:0 cp:2 s3:0 s4:0*"},
    };
    for (const Case& c : cases) {
        History h;
        h.Commit("s1");
        h.Commit("s2");
        h.tree.MakeCheckpoint("cp", -1, false);
        h.current = h.tree.CurrentEntry().document;
        const Doc s3 = h.Commit("s3");
        h.Commit("s4");
        if (c.source)
            h.tree.SetHistoryBrushSource(s3);
        // A deletion works on a new root and leaves the old one to the other slot, so comparing
        // roots tells a real change from a refused call.
        const auto rootBefore = h.tree.CurrentSlot().root;
        h.tree.DeleteStates(c.index, c.last);
        EXPECT_EQ(h.Shape(), c.shape) << c.what;
        const bool changed = std::string(c.shape) != "Open:1 s1:0 s2:0 cp:2 s3:0 s4:0*";
        EXPECT_EQ(h.tree.CurrentSlot().root != rootBefore, changed) << c.what;
        if (changed) {
            EXPECT_EQ(h.tree.CurrentSlot().name, "Delete States");
            // Here -2 means that no position is remembered, so the flip exchanges the slots and
            // not two positions in one list.
            EXPECT_EQ(h.tree.CurrentSlot().remembered, -2);
            // The flip brings the deleted states back.
            h.Flip();
            EXPECT_EQ(h.Shape(), "Open:1 s1:0 s2:0 cp:2 s3:0 s4:0*") << c.what;
        }
        h.tree.SetHistoryBrushSource(Doc());
    }
}

TEST(HistoryCheckpoints, HistoryBrushSource)
{
    History h;
    const Doc open = h.Root().document;
    const Doc s1 = h.Commit("s1");
    // Asking for the source has an effect: when none is chosen, the opened document gets the mark
    // and is returned.
    EXPECT_EQ(h.tree.GetHistoryBrushSource(), open); // marks the opened document
    EXPECT_TRUE(open->historyMark);
    h.tree.SetHistoryBrushSource(s1);
    EXPECT_FALSE(open->historyMark);
    EXPECT_TRUE(s1->historyMark);
    EXPECT_EQ(h.tree.GetHistoryBrushSource(), s1);

    // A source deleted from this history: the mark left on the other slot's
    // tree goes back to the opened document.
    h.tree.DeleteStates(1, 1);
    EXPECT_EQ(h.Shape(), "Open:1*");
    EXPECT_EQ(h.tree.GetHistoryBrushSource(), open);
    EXPECT_FALSE(s1->historyMark);
    EXPECT_TRUE(open->historyMark);
    // A null document takes the mark away and chooses no other. The mark sits on the document
    // itself, so it has to be cleared there.
    h.tree.SetHistoryBrushSource(Doc());
    EXPECT_FALSE(open->historyMark);
}

TEST(HistoryCheckpoints, DocumentCollections)
{
    DocumentList list;
    const Doc a = NewDoc();
    list.items = {{a, "A"}, {NewDoc(), QString()}};
    History h(&list);
    const Doc open = h.current;
    // Starts with an unrelated document to show that the call clears the vector first.
    std::vector<Doc> out{NewDoc()};
    // The result is empty while Open is current, although checkpoint "A" stands before it. Once s1
    // is current, both a and the opened document are listed.
    h.tree.CollectPrecedingDocuments(out);
    EXPECT_TRUE(out.empty());
    const Doc s1 = h.Commit("s1");
    const Doc s2 = h.Commit("s2");
    ASSERT_TRUE(h.Undo());
    h.tree.CollectPrecedingDocuments(out);
    EXPECT_EQ(out, (std::vector<Doc>{a, open}));
    // Counts from the given document, not from the current position, and leaves the given one out.
    // A null or last document gives an empty result.
    h.tree.CollectFollowingDocuments(out, open.get());
    EXPECT_EQ(out, (std::vector<Doc>{s1, s2}));
    h.tree.CollectFollowingDocuments(out, nullptr);
    EXPECT_TRUE(out.empty());
    h.tree.CollectFollowingDocuments(out, s2.get());
    EXPECT_TRUE(out.empty());
}

TEST(UndoRedoTree, LimitIsStoredAndCarried)
{
    UndoRedoTree t;
    struct Case {
        int in, stored;
    };
    // Values below 1 are stored as -1, the value a new tree has.
    for (const Case c : {Case{0, -1}, Case{-5, -1}, Case{1, 1}, Case{50, 50}}) {
        t.SetLimit(c.in);
        EXPECT_EQ(t.GetLimit(), c.stored);
    }
    History h;
    h.tree.SetLimit(2);
    for (int i = 0; i < 5; ++i)
        h.Commit(QString::number(i));
    // Five commits and Open make six entries, well over the stored limit of 2.
    EXPECT_EQ(h.Root().entries.size(), 6u); // nothing removed for it

    UndoRedoTree fresh;
    // Copied before the swap, so both trees hold 2 and the emptied one still has it afterwards.
    fresh.SetLimit(h.tree.GetLimit());
    fresh.Swap(h.tree);
    EXPECT_EQ(h.tree.GetLimit(), 2);
    EXPECT_TRUE(h.tree.CurrentSlot().root->entries.empty());
    EXPECT_EQ(fresh.CurrentSlot().root->entries.size(), 6u);
}

TEST(UndoRedoTree, GroupsDoNotExist)
{
    History h;
    h.Commit("a");
    const std::string shape = h.Shape();
    // Node 0 is the top node and there is no node 4. Both calls must leave the entries as they
    // are.
    h.tree.CollapseNode(0);
    h.tree.CollapseNode(4);
    EXPECT_EQ(h.Shape(), shape);
    EXPECT_EQ(h.tree.FindNodeById(0), h.tree.ActiveNode());
    EXPECT_EQ(h.tree.FindNodeById(1), nullptr);
    EXPECT_EQ(h.tree.ParentEntry(h.tree.ActiveNode()), nullptr);
    std::vector<IPoint> path;
    h.tree.CurrentPath(path);
    ASSERT_EQ(path.size(), 1u);
    // The path has one pair per node, the node's id and its current index: node 0 at entry 1.
    EXPECT_EQ(path[0], IPoint(0, 1));
    // The statement runs in a child process, so the tree here is untouched. The text is matched as
    // a pattern against what that process writes to standard error.
    EXPECT_DEATH(h.tree.EndIsolationGroup(0, true), "Attempt ending not active isolation group: 0");
}

// ---------------------------------------------------------------- thumbnails

TEST(HistoryThumbnails, Size)
{
    struct Case {
        ISize in;
        int side;
        ISize out;
    };
    // The longer side becomes the given one and the other is rounded to the nearest pixel: 1 * 5 /
    // 3 = 1.67 gives 2, 2 * 5 / 7 = 1.43 gives 1, and the half in 1 * 3 / 2 = 1.5 goes up to 2.
    // Empty and negative sizes come back unchanged.
    const Case cases[] = {
        {{1000, 500}, 256, {256, 128}}, {{500, 1000}, 256, {128, 256}}, {{3, 1}, 5, {5, 2}},
        {{7, 2}, 5, {5, 1}},            {{64, 64}, 64, {64, 64}},     {{10, 64}, 64, {10, 64}},
        {{0, 0}, 64, {0, 0}},           {{-4, 0}, 64, {-4, 0}},       {{1, 3}, 100, {33, 100}},
        {{2, 3}, 9, {6, 9}},            {{1, 2}, 3, {2, 3}},          {{20000, 10000}, 48, {48, 24}},
        // A long strip keeps one row or column.
        {{16000, 100}, 64, {64, 1}},    {{100, 16000}, 64, {1, 64}},  {{1, 300}, 64, {1, 64}},
    };
    for (const Case& c : cases) {
        const ISize got = HistoryThumbnailSize(c.in, c.side);
        EXPECT_EQ(got, c.out) << c.in.width << 'x' << c.in.height << " to " << c.side;
    }
}

TEST(HistoryThumbnails, QtForms)
{
    struct Case {
        QSize in;
        int side;
        QSize out;
    };
    // 5 x 2.5 rounds up to 3, 1 x 2.5 as well; 4.5 away from zero.
    const Case cases[] = {
        {{2, 1}, 5, {5, 3}}, {{2, 5}, 5, {2, 5}}, {{10, 9}, 5, {5, 5}}, {{9, 10}, 5, {5, 5}}, {{64, 64}, 64, {64, 64}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitSize(c.in, c.side), c.out) << c.in.width() << 'x' << c.in.height();

    QImage red(3, 3, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QImage p = thumbnailPixmap(red, 7).toImage().convertToFormat(QImage::Format_ARGB32);
    // The pixmap has the full side, but the image isn't enlarged. It sits at (7 - 3) / 2 = 2 and
    // covers pixels 2 to 4, so (3, 3) is its middle and (2, 2) the corner that the outline covers.
    ASSERT_EQ(p.size(), QSize(7, 7));
    EXPECT_EQ(p.pixel(3, 3), QColor(Qt::red).rgba());
    EXPECT_EQ(p.pixel(2, 2), QColor(Qt::darkGray).rgba());
    EXPECT_EQ(p.pixel(0, 0), 0u);
}

TEST(HistoryThumbnails, Pixmap)
{
    QImage red(6, 4, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    const QImage p = HistoryThumbnailPixmap(red, 10).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(p.size(), QSize(10, 10));
    // Image at (2, 3); margins of 2 and 3: outlined in dark grey.
    EXPECT_EQ(p.pixel(0, 0), 0u);
    EXPECT_EQ(p.pixel(9, 9), 0u);
    EXPECT_EQ(p.pixel(4, 4), QColor(255, 0, 0).rgba());
    EXPECT_EQ(p.pixel(2, 3), QColor(Qt::darkGray).rgba());
    // The last image pixel is at 2 + 6 - 1 = 7 and 3 + 4 - 1 = 6. The outline lies on the image's
    // own edge, so one pixel further right is already clear.
    EXPECT_EQ(p.pixel(7, 6), QColor(Qt::darkGray).rgba());
    EXPECT_EQ(p.pixel(8, 6), 0u);

    // A transparent image shows the checkerboard, starting at its corner.
    QImage clear(4, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QImage q = HistoryThumbnailPixmap(clear, 5).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(q.pixel(0, 0), 0xffc0c0c0u);
    EXPECT_EQ(q.pixel(1, 1), 0xffc0c0c0u);
    // The squares are two pixels wide. The pixel (2, 0) is in the second square of the first row,
    // so it is white, while (3, 2) is one square right and one down and so grey again.
    EXPECT_EQ(q.pixel(2, 0), 0xffffffffu);
    EXPECT_EQ(q.pixel(3, 2), 0xffc0c0c0u);
    // The image starts at (5 - 4) / 2 = 0, so column 4 is the margin. No outline is drawn with
    // margins this narrow, since (0, 0) above shows the checkerboard.
    EXPECT_EQ(q.pixel(4, 0), 0u);

    // A strip one pixel high shows, framed by the rows above and below it
    // (an outline on its own pixels would cover it); likewise one pixel wide.
    for (const bool wide : {true, false}) {
        QImage line(wide ? 8 : 1, wide ? 1 : 8, QImage::Format_ARGB32);
        line.fill(Qt::red);
        const QImage r = HistoryThumbnailPixmap(line, 8).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The coordinate across the thin side. The line lies at (8 - 1) / 2 = 3, with its
                // frame at 2 and 4.
                const int across = wide ? y : x;
                const QRgb want = across == 3                      ? QColor(Qt::red).rgba()
                                  : across == 2 || across == 4 ? QColor(Qt::darkGray).rgba()
                                                               : 0u;
                ASSERT_EQ(r.pixel(x, y), want) << x << ',' << y << (wide ? " wide" : " tall");
            }
    }
}

// ---------------------------------------------------------------- random run

// Versions carry a raster layer with a small 16-bit plane; every commit
// writes its number into a private copy, reached by detaching document,
// group, layer and plane. The model is a plain list of (version, kind) and
// an index.
class RandomHistory {
public:
    explicit RandomHistory(unsigned seed) : rng_(seed)
    {
        Doc d = NewDoc();
        Layer::ptr_t layer(new RasterLayer);
        layer->id = 1;
        static_cast<RasterLayer*>(layer.get())
            ->SetPixels(new DataStorage::PixelPlane(channelBit(ChannelId_Gray), DataStorage::ChannelType_UInt16,
                                                    ISize(5, 3)));
        // The layer has to be the first child: reading, hashing and writing all take child 0 and
        // cast it to a raster layer without a check.
        d->root->children.push_back(layer);
        current_ = d;
        // Must come before the tree is opened, so that the opened version carries number 0 and has
        // its hash stored for Verify.
        Write(0);
        DocumentList list;
        list.items.push_back({current_, QString()});
        h_ = std::make_unique<History>(&list);
        current_ = h_->current;
        model_.push_back({0, HistoryState::Kind_Open});
        index_ = 0;
    }

    void Step()
    {
        // One draw out of 100 picks the action: 30 for a commit, 6 cancel, 14 undo, 10 redo, 8 a
        // jump, 6 a flip, 8 a checkpoint and the other 18 a deletion.
        const int what = int(rng_() % 100);
        if (what < 30)
            Commit(rng_() % 3 == 0);
        else if (what < 36)
            Cancel();
        else if (what < 50)
            Undo();
        else if (what < 60)
            Redo();
        else if (what < 68)
            GoTo();
        else if (what < 74)
            Flip();
        else if (what < 82)
            Checkpoint();
        else
            Delete();
        // A failed ASSERT returns from just the helper it stands in. After one, tree and model may
        // be out of step, so comparing them would only bury the first message.
        if (!::testing::Test::HasFatalFailure())
            Verify();
    }

    // Undo to the start gives the opened version (from a checkpoint in
    // front of "Open" one redo reaches it first).
    void UndoAll()
    {
        while (Undo())
            ;
        if (model_[index_].kind != HistoryState::Kind_Open) {
            ASSERT_TRUE(Redo());
            while (Undo())
                ;
        }
        ASSERT_EQ(model_[index_].kind, HistoryState::Kind_Open);
        // Open can't be deleted or merged into, so version 0 is there to return to at the end of
        // each run.
        ASSERT_EQ(VersionOf(current_), 0);
        Verify();
    }
    // Redo to the end gives the last version that is not a checkpoint.
    void RedoAll()
    {
        while (Redo())
            ;
        int last = -1;
        // Kinds up to Kind_Open are the ones redo stops at. Open is in the model at all times, so
        // last ends up at a real index.
        for (int i = 0; i < int(model_.size()); ++i)
            if (model_[i].kind <= HistoryState::Kind_Open)
                last = i;
        ASSERT_EQ(VersionOf(current_), model_[last].version);
        Verify();
    }

private:
    struct Entry {
        int version;
        int kind;
    };

    // Write puts the version number into the first pixel. A checkpoint shares the layers of its
    // state and so reads as the same version.
    static int VersionOf(const Doc& d)
    {
        const auto* layer = static_cast<const RasterLayer*>(d->root->children[0].get());
        std::uint16_t v = 0;
        DataStorage::getData(*layer->pixels->channel(ChannelId_Gray), IRect(0, 0, 1, 1), &v, 2);
        return v;
    }
    // Folds all 15 pixels into one number, reading rows of 5 * 2 = 10 bytes. Multiplying by an odd
    // number loses nothing, so planes that differ in a single pixel give different hashes.
    static std::uint64_t Hash(const Doc& d)
    {
        const auto* layer = static_cast<const RasterLayer*>(d->root->children[0].get());
        std::uint16_t px[15];
        DataStorage::getData(*layer->pixels->channel(ChannelId_Gray), IRect(0, 0, 5, 3), px, 10);
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (std::uint16_t v : px)
            h = (h ^ v) * 0x100000001b3ull;
        return h;
    }
    void Write(int version)
    {
        // Goes from the outside in, since each level may be shared with older versions: document,
        // group, layer, then plane. Skip one and the write would reach pixels that an older
        // version still shows, which Verify finds through the hashes.
        DocumentData* d = current_.detach();
        LayerGroup* g = d->root.detach();
        auto* layer = static_cast<RasterLayer*>(g->children[0].detach());
        DataStorage::PixelPlane* plane = layer->GetPixelsForWrite().detach();
        std::uint16_t px[15];
        // The first pixel is the plain version number for VersionOf. The others mix version and
        // position, cut to 16 bits: for version 1, pixel 1 is 977 + 31 = 1008.
        for (int i = 0; i < 15; ++i)
            px[i] = std::uint16_t(i == 0 ? version : version * 977 + i * 31);
        DataStorage::setData(*plane->channelForWrite(ChannelId_Gray), IRect(0, 0, 5, 3), px, 10);
        // Taken from the stored plane, not from px, so it is the same kind of reading that Verify
        // compares later.
        hashes_[version] = Hash(current_);
    }
    void Sync()
    {
        current_ = h_->tree.CurrentEntry().document;
        h_->current = current_;
    }

    // Plain states from..to go; the first of them is the first plain one at
    // or after from; checkpoints, auto saves and "Open" inside the range are
    // kept and move to just before "Open" (when "Open" precedes the range).
    // A current entry that is kept stays current; otherwise the position is
    // the start of the removed range, or the last entry.
    void ModelRemove(int from, int to)
    {
        // Checkpoints ahead of the first plain state count as outside the range and keep their
        // place. If the range has no plain state at all, nothing is removed.
        int s = from;
        while (s <= to && model_[s].kind != 0)
            ++s;
        if (s > to)
            return;
        // The old index goes along with each entry, so the current one can be found again after
        // the others have moved.
        std::vector<std::pair<Entry, int>> list; // entry, old index
        std::vector<std::pair<Entry, int>> moved;
        for (int k = 0; k < int(model_.size()); ++k) {
            if (k < s || k > to)
                list.push_back({model_[k], k});
            else if (model_[k].kind != 0)
                moved.push_back({model_[k], k});
        }
        // The first s items of list are the entries before the range, still in order. For Open s1
        // s2 cp s3 with 2 to 4 removed, moved holds cp and Open is at 0, so the result is cp Open
        // s1. With no Open before the range, the kept entries go in at s.
        int q = s;
        for (int k = 0; k < s; ++k)
            if (list[k].first.kind == HistoryState::Kind_Open) {
                q = k;
                break;
            }
        list.insert(list.begin() + q, moved.begin(), moved.end());
        model_.clear();
        int found = -1;
        for (int k = 0; k < int(list.size()); ++k) {
            model_.push_back(list[k].first);
            if (list[k].second == index_)
                found = k;
        }
        // When the current entry is gone, the position falls to the start of the range, or to the
        // last entry if the list is now shorter: Open s1 s2 with s2 current and removed gives
        // min(2, 1) = 1.
        index_ = found >= 0 ? found : std::min(s, int(model_.size()) - 1);
    }

    void Begin(bool merge, const QString& name)
    {
        HistoryState s;
        s.document = current_;
        s.name = name;
        h_->tree.BeginState(s, merge);
    }
    void Commit(bool merge)
    {
        // Just two names, so a commit often meets a state with its own name and the merge is
        // really tried.
        const QString name = QString::number(rng_() % 2);
        // Must see current_ before Write replaces it, as the tree compares the two at the commit.
        Begin(merge, name);
        const int v = next_++;
        Write(v);
        h_->tree.CommitState(current_);
        h_->current = current_;
        // First index to be dropped: the one after the current state, or the current state itself
        // when the new one merges into it.
        int p = index_ + 1;
        // The kind is tested first, so a checkpoint or Open is never merged into, even with a
        // matching name.
        if (merge && model_[index_].kind == 0 && names_[model_[index_].version] == name)
            p = index_;
        if (p < int(model_.size()))
            ModelRemove(p, int(model_.size()) - 1);
        model_.push_back({v, 0});
        // Set outright, because the position ModelRemove worked out belongs to the list without
        // the new state.
        index_ = int(model_.size()) - 1;
        names_[v] = name;
    }
    void Cancel()
    {
        const Doc before = current_;
        Begin(false, "c");
        // Uses up a number that no entry will carry, so a cancelled write that got into the tree
        // would show as an unexpected version.
        Write(next_++);
        h_->tree.CancelState(current_);
        ASSERT_EQ(current_, before);
        h_->current = current_;
    }
    void Move(int to)
    {
        ASSERT_TRUE(h_->tree.SetPosition(0, to, true));
        index_ = to;
        Sync();
    }
    bool Undo()
    {
        int want = -1;
        // Looks for the nearest earlier entry that is plain or Open, since undo passes over
        // checkpoints. The condition on want ends the loop at the first one found.
        for (int k = index_ - 1; k >= 0 && want < 0; --k)
            if (model_[k].kind <= HistoryState::Kind_Open)
                want = k;
        int n = 0, i = -1;
        const bool ok = h_->tree.GetUndoPosition(n, i);
        EXPECT_EQ(ok, want >= 0);
        EXPECT_EQ(i, want);
        // The EXPECTs above report a mismatch but don't stop. Returning false keeps the model from
        // following a wrong position and ends the loop in UndoAll.
        if (!ok || i != want)
            return false;
        Move(i);
        return true;
    }
    bool Redo()
    {
        int want = -1;
        for (int k = index_ + 1; k < int(model_.size()) && want < 0; ++k)
            if (model_[k].kind <= HistoryState::Kind_Open)
                want = k;
        int n = 0, i = -1;
        const bool ok = h_->tree.GetRedoPosition(n, i);
        EXPECT_EQ(ok, want >= 0);
        EXPECT_EQ(i, want);
        if (!ok || i != want)
            return false;
        Move(i);
        return true;
    }
    // Any entry can be the goal, checkpoints included. Position -1 is not drawn, because index_
    // has to name an entry of the model.
    void GoTo() { Move(int(rng_() % model_.size())); }
    void Flip()
    {
        // The model keeps no second history: a flip is checked by flipping
        // back at once, which must restore position and document.
        if (!h_->tree.CanFlip())
            return;
        const Doc before = current_;
        h_->tree.FlipState();
        h_->tree.FlipState();
        Sync();
        ASSERT_EQ(current_, before);
    }
    void Checkpoint()
    {
        const int at = h_->tree.MakeCheckpoint("cp", -1, false);
        ASSERT_EQ(at, index_ + 1);
        // Carries the version of the state it was made from, so this has to read index_ before the
        // next line moves it.
        model_.insert(model_.begin() + at, {model_[index_].version, HistoryState::Kind_Checkpoint});
        index_ = at;
        Sync();
    }
    void Delete()
    {
        const int i = int(rng_() % model_.size());
        // Half the calls delete to the end. The others give a last between i and i + 2, which may
        // lie past the end of the list.
        const int last = rng_() % 2 ? -1 : i + int(rng_() % 3);
        h_->tree.DeleteStates(i, last);
        Sync();
        if (model_[i].kind == HistoryState::Kind_Open)
            return;
        // A checkpoint is removed alone whatever last says. The position shifts down if it was
        // behind it, and if the checkpoint was current, the entry that takes its place becomes
        // current, or else the last one.
        if (model_[i].kind != 0) {
            model_.erase(model_.begin() + i);
            if (index_ > i)
                --index_;
            else if (index_ == i)
                index_ = std::min(i, int(model_.size()) - 1);
            return;
        }
        // Turns -1 into the last index and cuts a last beyond the end, as ModelRemove indexes the
        // model without checks.
        ModelRemove(i, last >= i ? std::min(last, int(model_.size()) - 1) : int(model_.size()) - 1);
    }

    void Verify()
    {
        // Looked up on each call, since the step just made may have put another root into the
        // slot.
        const UndoRedo& root = h_->Root();
        ASSERT_EQ(root.entries.size(), model_.size());
        for (int i = 0; i < int(model_.size()); ++i) {
            ASSERT_EQ(root.entries[i].kind, model_[i].kind) << "entry " << i;
            ASSERT_EQ(VersionOf(root.entries[i].document), model_[i].version) << "entry " << i;
        }
        ASSERT_EQ(root.current, index_);
        ASSERT_EQ(current_, h_->tree.CurrentEntry().document);
        // Old versions keep their pixels bit for bit, in both slots.
        for (const UndoRedo* r : std::vector<const UndoRedo*>{&root, h_->tree.OtherSlot().root.get()})
            for (const HistoryState& e : r->entries)
                ASSERT_EQ(Hash(e.document), hashes_.at(VersionOf(e.document)));
    }

    // Seeded by the caller, so a failing run can be repeated from its seed alone.
    std::mt19937 rng_;
    std::unique_ptr<History> h_;
    Doc current_;
    std::vector<Entry> model_;
    int index_ = 0;
    // Starts at 1 because the opened version is 0. It grows by one per commit or cancel, so a run
    // of 150 steps stays far below the 16 bits of a pixel.
    int next_ = 1;
    // The hash of each version as first written, by version number. Numbers aren't used twice, so
    // an entry stays valid for the whole run.
    std::map<int, std::uint64_t> hashes_;
    // Names of the committed versions, kept to decide merges. The entries themselves have only
    // version and kind.
    std::map<int, QString> names_;
};

TEST(HistoryProperty, RandomRunsAgainstAListModel)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Adds the seed, and below it the step, to each failure message, which is enough to find
        // the run again.
        SCOPED_TRACE(seed);
        RandomHistory r(seed);
        for (int step = 0; step < 150; ++step) {
            SCOPED_TRACE(step);
            r.Step();
            if (::testing::Test::HasFatalFailure())
                return;
        }
        // Comes first so that RedoAll starts from Open and walks through the whole list.
        r.UndoAll();
        r.RedoAll();
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(HistoryScript, ParseErrorsNameTheLine)
{
    struct Case {
        const char* text;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"# only a comment\n\n  commit A  \r\nundo\n", true, ""},
        {"commit A merge\ndelete 1 -1\nbrush -1\ncheckpoint B 3\n", true, ""},
        {"commit\n", false, "line 1: "},
        {"undo\ncommit A mix\n", false, "line 2: "},
        {"undo now\n", false, "line 1: "},
        {"goto x\n", false, "line 1: "},
        {"goto -2\n", false, "line 1: "},
        {"delete 1 2 3\n", false, "line 1: "},
        {"\n\nfrobnicate\n", false, "line 3: unknown command"},
    };
    for (const Case& c : cases) {
        std::vector<HistoryCommand> out;
        QString error;
        // The error is compared by its beginning only, so the wording after the line number can
        // change without breaking the test.
        EXPECT_EQ(ParseHistoryScript(c.text, out, error), c.ok) << c.text;
        if (c.ok)
            EXPECT_TRUE(error.isEmpty()) << c.text;
        else
            EXPECT_TRUE(error.startsWith(c.error)) << c.text << " -> " << error.toStdString();
    }
}

} // namespace
