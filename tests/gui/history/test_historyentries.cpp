// The history panel's entry list and its tree on a real workspace: which
// states fold into run groups, the texts the items show, the numbering the
// delegate greys by, and a synchronisation that keeps unchanged items.

#include "gui/history/HistoryComponent.h"
#include "gui/history/HistoryRoles.h"
#include "gui/history/HistoryTree.h"

#include "document/history/UndoRedoTree.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace Ilvex::GUI {

// Drives a HistoryComponent against a WorkSpace and compares what its tree holds with short
// strings, role values and item pointers. This class hands the tests the panel's internals, so
// they can start a synchronisation themselves and look at the records behind the items. The
// fixture opens a small document, which gives the history its first state, "Open", and Describe
// turns the resulting tree into one line of text. Tests change the history first and then ask for
// a Rebuild or a marker update. Those about kept items take pointers, tags or signal spies before
// that call and compare them after it.
class HistoryComponentTestAccess {
public:
    static QTreeWidget* Tree(HistoryComponent& c) { return c.tree_; }
    static HistoryEntry& Root(HistoryComponent& c) { return *c.root_; }
    static void Rebuild(HistoryComponent& c) { c.RebuildTree(); }
    static void UpdateMarkers(HistoryComponent& c) { c.UpdateBrushMarkers(); }
    // Starts at the invisible root, the parent of all top-level items, so the whole tree is in
    // reach of the call.
    static void Retranslate(HistoryComponent& c) { c.RetranslateItems(c.tree_->invisibleRootItem()); }
    static QString Text(const HistoryEntry& e) { return HistoryComponent::DisplayText(e); }
    // Looks up the item for the workspace's present position in the tree as it stands, without
    // rebuilding. It can therefore be called between an Undo and the next Rebuild. The panel must
    // be connected, because workspace_ is dereferenced.
    static QTreeWidgetItem* FindCurrent(HistoryComponent& c)
    {
        return HistoryComponent::FindCurrentItem(*c.workspace_->GetHistory().GetCurrentNode(),
                                                 c.tree_->invisibleRootItem());
    }
};

} // namespace Ilvex::GUI

namespace {

using Access = GUI::HistoryComponentTestAccess;

// Registered while the program's globals are initialised, so that it is in place before the tests
// run. googletest owns the environment from then on; the pointer must not be deleted here.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_historyentries_test"));

// The record travels in the item's data as a shared pointer, so the result stays valid even if the
// item is removed. An item without such a value gives an empty pointer, which Describe tests for.
std::shared_ptr<HistoryEntry> EntryOf(const QTreeWidgetItem* item)
{
    return item->data(0, GUI::HistoryEntryRole).value<std::shared_ptr<HistoryEntry>>();
}

// The workspace is declared before the panel so that the panel is destroyed first, while the
// workspace it is connected to still exists.
struct HistoryEntries : ::testing::Test {
    WorkSpace ws{QThread::NormalPriority, false};
    std::unique_ptr<GUI::HistoryComponent> panel;

    // Also called by hand for each case of a table. Opening the document again leaves the history
    // with its opening state alone, and a new panel replaces the one of the previous case.
    void SetUp() override
    {
        DocumentData::ptr_t doc(new DocumentData);
        doc->size = ISize(16, 8);
        doc->channelType = DataStorage::ChannelType_UInt8;
        doc->metadata = MetaData::ptr_t(new MetaData);
        DocumentList list;
        list.items.push_back({doc, QString()});
        ws.Open(list, QString(), false);
        panel = std::make_unique<GUI::HistoryComponent>();
        panel->ConnectToWS(&ws);
    }

    QTreeWidget* Tree() { return Access::Tree(*panel); }
    void Rebuild() { Access::Rebuild(*panel); }

    // Adds one state with the given name and leaves the picture's content alone: detach() is all
    // that happens to the document inside the transaction. Equal names in a row are what the
    // folding tests build their runs from.
    void Commit(const QString& name, const QString& icon = QStringLiteral("components/undo"))
    {
        ws.BeginTransaction(name, icon, 0);
        ws.GetDocumentForWrite().detach();
        ws.CommitTransaction();
    }
    // A finished group of the given states after the current state, made
    // by hand since the workspace does not record groups yet; it becomes
    // the current state.
    void AddGroup(const QString& name, const std::vector<QString>& inner)
    {
        // Counts on through all tests of the process, so no two groups made here share an id.
        static int nextId = 10;
        SharedPtr<UndoRedo> group(new UndoRedo);
        group->id = nextId++;
        for (const QString& n : inner) {
            HistoryState s;
            // Each state gets a copy of its own. The brush source is chosen by document pointer,
            // so two states sharing one document could not be told apart.
            s.document = DocumentData::ptr_t(new DocumentData(*ws.GetDocument()));
            s.name = n;
            s.icon = QStringLiteral("components/redo");
            group->entries.push_back(s);
        }
        // The group stands at its last inner state, as after finishing it: two names give 1. An
        // empty list would give -1.
        group->current = int(inner.size()) - 1;
        HistoryState owner;
        owner.document = DocumentData::ptr_t(new DocumentData(*ws.GetDocument()));
        owner.name = name;
        owner.icon = QStringLiteral("components/undo_group_up");
        owner.child = group;
        // Appends to the entries directly, which unlike a commit does not drop states that can be
        // redone. The current state must therefore be the last one when this is called. No
        // notification is sent either, so the tree shows the group after the next Rebuild.
        UndoRedo* top = ws.GetHistoryForWrite().GetCurrentNode();
        top->entries.push_back(owner);
        top->current = int(top->entries.size()) - 1;
    }

    // Items in order: text, "[n](...)" for a run group, "{n}(...)" for a
    // sub-node, "*" on the tree's current item.
    static std::string Describe(QTreeWidgetItem* parent, QTreeWidgetItem* current)
    {
        std::string s;
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* item = parent->child(i);
            const auto e = EntryOf(item);
            if (!s.empty())
                s += ' ';
            s += item->text(0).toStdString();
            // The number is taken from the record's children, the list in brackets from the tree's
            // items. If the two disagreed, the string would show it, as in "A[3](A A)".
            if (e && e->isRunGroup())
                s += '[' + std::to_string(e->children.size()) + "](" + Describe(item, current) + ')';
            else if (e && e->subNodeId != 0)
                s += '{' + std::to_string(e->children.size()) + "}(" + Describe(item, current) + ')';
            // Written after the closing bracket, so "G{1}(X)*" means the group itself is current
            // and "G{1}(X*)" its member.
            if (item == current)
                s += '*';
        }
        return s;
    }
    std::string Describe() { return Describe(Tree()->invisibleRootItem(), Tree()->currentItem()); }
};

TEST_F(HistoryEntries, RunsOfThreeFoldAndAnythingElseBreaksThem)
{
    struct Case {
        std::vector<const char*> steps; // "#": checkpoint; "Gn:a,b": a group named n (else "G") holding a, b
        const char* shape;
    };
    // A run needs three neighbouring states whose names match exactly, case included. Whatever
    // stands between them starts the count again: in A A # A A A the two states before the
    // checkpoint stay single and the three after it fold.
    const Case cases[] = {
        {{"A", "A", "A"}, "Open A[3](A A A*)"},
        {{"A", "A"}, "Open A A*"},
        {{"A", "A", "A", "A", "B", "B"}, "Open A[4](A A A A) B B*"},
        {{"A", "A", "B", "B", "B"}, "Open A A B[3](B B B*)"},
        {{"A", "a", "A"}, "Open A a A*"},
        {{"A", "A", "#", "A"}, "Open A A Checkpoint 1 A*"},
        {{"A", "A", "#", "A", "A", "A"}, "Open A A Checkpoint 1 A[3](A A A*)"},
        {{"A", "A", "GA:X", "A", "A"}, "Open A A A{1}(X) A A*"},
        // The opening state has its own kind: two plain states of its name
        // stay apart, three fold.
        {{"Open", "Open"}, "Open Open Open*"},
        {{"Open", "Open", "Open"}, "Open Open[3](Open Open Open*)"},
        // Inside a group nothing folds.
        {{"G:X,X,X,X"}, "Open G{4}(X X X X)*"},
    };
    for (const Case& c : cases) {
        // googletest has already run SetUp once; running it again here keeps the states of one
        // case out of the next. That is also why both checkpoint cases expect the name "Checkpoint
        // 1".
        SetUp();
        for (const char* step : c.steps) {
            // For "GA:X" the colon is at 2, so mid(1, 1) gives the name "A" and mid(3) the member
            // list "X". For "G:X,X,X,X" the colon is at 1, the name comes out empty and "G" is
            // used. A step without a colon is committed as a plain state.
            const QString s = QString::fromLatin1(step);
            if (s == "#")
                ws.CreateCheckpoint(ws.NextCheckpointName(), -1, false);
            else if (s.startsWith("G") && s.contains(':'))
                AddGroup(s.mid(1, s.indexOf(':') - 1).isEmpty() ? QStringLiteral("G") : s.mid(1, s.indexOf(':') - 1), [&] {
                    std::vector<QString> v;
                    for (const QString& n : s.mid(s.indexOf(':') + 1).split(','))
                        v.push_back(n);
                    return v;
                }());
            else
                Commit(s);
        }
        Rebuild();
        std::string steps;
        for (const char* step : c.steps)
            steps += std::string(step) + ' ';
        EXPECT_EQ(Describe(), c.shape) << steps;
    }
}

TEST_F(HistoryEntries, RunGroupRecordsAndItems)
{
    Commit(QStringLiteral("Paint"), QStringLiteral("components/redo"));
    for (int i = 0; i < 3; ++i)
        Commit(QStringLiteral("Blur"), QStringLiteral("components/undo"));
    // The top node now holds Open at 0, Paint at 1 and the three Blur states at 2 to 4. Entry 3 is
    // the middle Blur, which is why member k == 1 has the marker below.
    ws.SetHistoryBrushSource(ws.GetHistory().GetCurrentNode()->entries[3].document);
    Rebuild();

    const HistoryEntry& root = Access::Root(*panel);
    ASSERT_EQ(root.children.size(), 3u);
    const HistoryEntry& group = *root.children[2];
    // The group stands for no single state: it has a reserved index and no document. Its members
    // keep their real positions in the node, so code that moves the history has to use a member's
    // index.
    EXPECT_EQ(group.index, HistoryEntry::RunGroupIndex);
    EXPECT_FALSE(group.document);
    EXPECT_EQ(group.iconName, "components/undo");
    EXPECT_EQ(group.name, "Blur");
    EXPECT_TRUE(group.marker) << "a member is the brush source";
    const UndoRedo& top = *ws.GetHistory().GetCurrentNode();
    ASSERT_EQ(group.children.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const HistoryEntry& m = *group.children[std::size_t(k)];
        EXPECT_EQ(m.index, 2 + k);
        EXPECT_EQ(m.document, top.entries[std::size_t(2 + k)].document);
        // The icon is held by the group's record; the members have none, although their states
        // were committed with one.
        EXPECT_TRUE(m.iconName.isEmpty());
        EXPECT_EQ(m.marker, k == 1);
    }

    QTreeWidgetItem* item = Tree()->topLevelItem(2);
    // The count is set for the group's item, while the plain Paint item has no value at all rather
    // than a zero.
    EXPECT_EQ(item->data(0, GUI::ChildCountRole), QVariant(3u));
    EXPECT_FALSE(Tree()->topLevelItem(1)->data(0, GUI::ChildCountRole).isValid());
    EXPECT_EQ(item->data(0, GUI::PlainStateRole).toBool(), true);
    EXPECT_EQ(Tree()->topLevelItem(0)->data(0, GUI::PlainStateRole).toBool(), false);
    // Same address, not just equal content: the item refers to the very record in the panel's
    // entry list.
    EXPECT_EQ(EntryOf(item).get(), &group);
    EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);
}

// Names as the workspace stores them, shown through a translator.
class TableTranslator : public QTranslator {
public:
    // Looks for the exact pair of context and source text. A miss returns a null string, which Qt
    // takes as "no translation" and goes on to the source text.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const auto it = texts.find(std::string(context) + '|' + source);
        return it == texts.end() ? QString() : QString::fromUtf8(it->second.c_str());
    }
    // No translation file is loaded, so the base class would report an empty translator, and Qt
    // sends no language change event when an empty one is installed.
    bool isEmpty() const override { return false; }
    // "Curves" is listed under two contexts with different texts, so the result tells which
    // context was used for the lookup.
    std::map<std::string, std::string> texts{
        {"UndoRedo|Levels", "Tonwerte"},         {"UndoRedo|Apply %1", "Anwenden %1"},
        {"UndoRedo|Curves", "Kurven (UR)"},      {"Adjustments|Curves", "Kurven"},
        {"Other|Fill", "Füllen"},                {"UndoRedo|Cut && Paste", "Ausschneiden && Einfügen"},
    };
};

TEST_F(HistoryEntries, DisplayTexts)
{
    TableTranslator translator;
    QCoreApplication::installTranslator(&translator);
    struct Case {
        int kind;
        const char* name;
        const char* shown;
    };
    // "{UT}" ends the shown text, "{TC}" names its context, and UndoRedo is used when none is
    // given. "{TT1}" to "{/TT1}" holds the argument for %1, with "{TC1}" before its own context.
    // So in the first Apply case "Apply %1" becomes "Anwenden %1", "Curves" is looked up under
    // Adjustments, and "Anwenden Kurven" results. With an empty context after "{TC1}" the argument
    // stays "Curves". Kind 2 is shown as stored, markup and double ampersand included.
    const Case cases[] = {
        {0, "Paint", "Paint"},
        {0, "Levels", "Tonwerte"},
        {0, "Levels{UT}Curves", "Tonwerte"},
        {0, "Fill{TC}Other", "Füllen"},
        {0, "Fill", "Fill"},
        {0, "Apply %1{TT1}Curves{TC1}Adjustments{/TT1}", "Anwenden Kurven"},
        {0, "Apply %1{TT1}Curves{TC1}{/TT1}", "Anwenden Curves"},
        {0, "Apply %1{TT1}Curves{/TT1}", "Anwenden Kurven (UR)"},
        // The argument is looked for in the whole name, past "{UT}".
        {0, "Apply %1{UT}{TT1}Curves{TC1}{/TT1}", "Anwenden Curves"},
        {0, "Apply %1", "Anwenden %1"},
        {0, "Cut && Paste", "Ausschneiden & Einfügen"},
        {0, "A && B && C", "A & B & C"},
        {1, "Levels", "Tonwerte"},
        {3, "Levels", "Tonwerte"},
        {2, "Levels && Curves{UT}x", "Levels && Curves{UT}x"},
    };
    for (const Case& c : cases) {
        HistoryEntry e;
        e.kind = c.kind;
        e.name = QString::fromUtf8(c.name);
        EXPECT_EQ(Access::Text(e), QString::fromUtf8(c.shown)) << c.name;
    }

    // Items take the same texts and follow a language change; checkpoints
    // keep their names.
    Commit(QStringLiteral("Levels"));
    ws.CreateCheckpoint(QStringLiteral("Levels"), -1, false);
    Rebuild();
    EXPECT_EQ(Describe(), "Open Tonwerte Levels*");
    QCoreApplication::removeTranslator(&translator);
    // The table is changed while the translator is not installed. No Rebuild follows, so the new
    // text can reach the items through Retranslate.
    translator.texts["UndoRedo|Levels"] = "Niveaus";
    QCoreApplication::installTranslator(&translator);
    Access::Retranslate(*panel);
    EXPECT_EQ(Describe(), "Open Niveaus Levels*");
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(HistoryEntries, NumberingAndTheCurrentItem)
{
    for (const char* n : {"A", "A", "A", "B"})
        Commit(QString::fromLatin1(n));
    AddGroup(QStringLiteral("G"), {QStringLiteral("X"), QStringLiteral("Y")});
    Commit(QStringLiteral("C"));
    Rebuild();
    ASSERT_EQ(Describe(), "Open A[3](A A A) B G{2}(X Y) C*");

    // Pre-order numbers from 1; the last number of an item's subtree is its
    // own plus the count of items below it.
    std::function<int(QTreeWidgetItem*)> below = [&](QTreeWidgetItem* item) {
        int n = item->childCount();
        for (int i = 0; i < item->childCount(); ++i)
            n += below(item->child(i));
        return n;
    };
    // For this tree: Open 1, the run A 2 with members 3 to 5, B 6, G 7 with X 8 and Y 9, C 10. The
    // last number is thus 5 for the run and 9 for G; for an item without children it equals its
    // own.
    int expected = 0;
    for (QTreeWidgetItemIterator it(Tree()); *it; ++it) {
        ++expected;
        EXPECT_EQ((*it)->data(0, GUI::SequenceRole).toInt(), expected) << (*it)->text(0).toStdString();
        EXPECT_EQ((*it)->data(0, GUI::LastSequenceRole).toInt(), expected + below(*it));
    }
    EXPECT_EQ(expected, 10);

    // Undoing into the run lands on a member, never on the group itself.
    struct Step {
        int undos;
        const char* current; // "parent/child" or a top-level text
    };
    // The steps add up, since each starts where the one before left the history. G is one state of
    // the top node, so a single undo goes from it to B without stopping at X or Y.
    const Step steps[] = {{1, "G"}, {1, "B"}, {1, "A/2"}, {1, "A/1"}, {1, "A/0"}, {1, "Open"}};
    for (const Step& s : steps) {
        for (int i = 0; i < s.undos; ++i)
            ws.Undo();
        QTreeWidgetItem* found = Access::FindCurrent(*panel);
        ASSERT_NE(found, nullptr) << s.current;
        const std::string where =
            found->parent()
                ? found->parent()->text(0).toStdString() + '/' + std::to_string(found->parent()->indexOfChild(found))
                : found->text(0).toStdString();
        EXPECT_EQ(where, s.current);
        // The item was found in the tree from before this rebuild. Comparing pointers afterwards
        // shows both that the rebuild chose the same item and that it did not replace it.
        Rebuild();
        EXPECT_EQ(Tree()->currentItem(), found) << s.current;
    }
}

TEST_F(HistoryEntries, AppendingOneStateToFiveHundredAddsOneItem)
{
    // All names differ, so nothing folds and the row of a state equals its index: 500 states and
    // the opening one make 501 rows.
    for (int i = 0; i < 500; ++i)
        Commit(QStringLiteral("State %1").arg(i));
    Rebuild();
    ASSERT_EQ(Tree()->topLevelItemCount(), 501);
    std::vector<QTreeWidgetItem*> before;
    for (int i = 0; i < 501; ++i)
        before.push_back(Tree()->topLevelItem(i));

    // Created after the first rebuild, so they count just what the second one does to the model.
    QSignalSpy inserted(Tree()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(Tree()->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(Tree()->model(), &QAbstractItemModel::modelReset);
    Commit(QStringLiteral("State 500"));
    Rebuild();

    // The signal's arguments are parent, first row and last row. An invalid parent means the top
    // level, and 501 to 501 is one row at the end.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_FALSE(inserted[0][0].value<QModelIndex>().isValid());
    EXPECT_EQ(inserted[0][1].toInt(), 501);
    EXPECT_EQ(inserted[0][2].toInt(), 501);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    for (int i = 0; i < 501; ++i)
        ASSERT_EQ(Tree()->topLevelItem(i), before[std::size_t(i)]) << i;
    EXPECT_EQ(Tree()->currentItem(), Tree()->topLevelItem(501));
    EXPECT_EQ(Tree()->currentItem()->data(0, GUI::SequenceRole).toInt(), 502);
    // The kept items now show the new records.
    for (int i = 0; i < 502; ++i)
        ASSERT_EQ(EntryOf(Tree()->topLevelItem(i)).get(), Access::Root(*panel).children[std::size_t(i)].get());
}

TEST_F(HistoryEntries, AMoveKeepsEveryItemAndOnlyTheCurrentGroupExpanded)
{
    for (const char* n : {"A", "A", "A", "B", "B", "B"})
        Commit(QString::fromLatin1(n));
    Rebuild();
    ASSERT_EQ(Describe(), "Open A[3](A A A) B[3](B B B*)");
    // Both groups are opened by hand so that the rebuild has something to close: the one without
    // the current state.
    Tree()->topLevelItem(1)->setExpanded(true);
    Tree()->topLevelItem(2)->setExpanded(true);

    QSignalSpy inserted(Tree()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(Tree()->model(), &QAbstractItemModel::rowsRemoved);
    ws.Undo();
    Rebuild();
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    // The undone B stays in the tree as a state to redo, so the run still has three members and
    // its shape does not change.
    EXPECT_EQ(Describe(), "Open A[3](A A A) B[3](B B* B)");
    EXPECT_FALSE(Tree()->topLevelItem(1)->isExpanded());
    EXPECT_TRUE(Tree()->topLevelItem(2)->isExpanded());

    // Committing after the undo drops the last B: the run of two unfolds,
    // so the group item goes and three new items come.
    Commit(QStringLiteral("C"));
    Rebuild();
    EXPECT_EQ(Describe(), "Open A[3](A A A) B B C*");
    // The spy has been running since before the undo, which added nothing. Removing the group's
    // row takes its members with it and counts once.
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(HistoryEntries, ARenamedCheckpointIsReplaced)
{
    Commit(QStringLiteral("Paint"));
    // The returned index is used below as a tree row too. That holds because nothing folds here,
    // so both are 2.
    const int at = ws.CreateCheckpoint(QStringLiteral("Before"), -1, false);
    Commit(QStringLiteral("Fill"));
    Rebuild();
    ASSERT_EQ(Describe(), "Open Paint Before Fill*");
    // A mark of the test's own on each item, under a role the panel must not set. It shows a
    // replacement more surely than a pointer would, since a new item may be given the address of
    // the deleted one.
    const int tag = Qt::UserRole + 64;
    for (int i = 0; i < 4; ++i)
        Tree()->topLevelItem(i)->setData(0, tag, i);
    EXPECT_TRUE(Tree()->topLevelItem(at)->flags() & Qt::ItemIsEditable);

    QSignalSpy inserted(Tree()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(Tree()->model(), &QAbstractItemModel::rowsRemoved);
    ws.RenameCheckpoint(QStringLiteral("After && more"), at);
    Rebuild();
    EXPECT_EQ(Describe(), "Open Paint After && more Fill*");
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    // Just the renamed row has lost its tag; its neighbours are the same items as before.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Tree()->topLevelItem(i)->data(0, tag).isValid(), i != at) << i;
    EXPECT_TRUE(Tree()->topLevelItem(at)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(Tree()->topLevelItem(at + 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(HistoryEntries, BrushMarkersMoveWithoutARebuild)
{
    Commit(QStringLiteral("Paint"));
    for (int i = 0; i < 3; ++i)
        Commit(QStringLiteral("Blur"));
    Rebuild();
    const UndoRedo& top = *ws.GetHistory().GetCurrentNode();
    QTreeWidgetItem* paint = Tree()->topLevelItem(1);
    QTreeWidgetItem* group = Tree()->topLevelItem(2);
    // One digit for each item in tree order, group items included, read from the records and not
    // from the icons drawn.
    auto marked = [&] {
        std::string s;
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
            s += EntryOf(*it)->marker ? '1' : '0';
        return s;
    };
    // Items: Open Paint Blur[3](Blur Blur Blur); the document as opened is
    // the source at first.
    Access::UpdateMarkers(*panel);
    EXPECT_EQ(marked(), "100000");

    // Entry 3 is the second of the three Blur states. The string has the group at position 2 and
    // its members at 3 to 5, so the marks fall on 2 and 4: a group is marked along with its
    // member.
    ws.SetHistoryBrushSource(top.entries[3].document);
    Access::UpdateMarkers(*panel);
    EXPECT_EQ(marked(), "001010");
    // Moving the source out of the run has to clear the group's mark as well as the member's.
    ws.SetHistoryBrushSource(top.entries[1].document);
    Access::UpdateMarkers(*panel);
    EXPECT_EQ(marked(), "010000");
    EXPECT_EQ(Tree()->topLevelItem(1), paint);
    EXPECT_EQ(Tree()->topLevelItem(2), group);
}

} // namespace
