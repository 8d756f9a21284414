// The workspace without an image window: transactions and their flags, the
// write guard, the busy stack, the tool hand-over, history moves checked bit
// for bit against snapshots, and opening, exporting and saving.

#include "document/workspace/WorkSpace.h"

#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/scene/SceneGraph.h"
#include "document/scene/ThumbnailThread.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"

#include "cmm/registry/ProfileRegistry.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <functional>
#include <random>
#include <thread>
#include <sstream>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

// Namespace-scope variables in one source file are initialised in the order they are written, so
// the platform is set before the environment below is even constructed. Qt reads the variable when
// the application object is created; a later call would not stop it from looking for a real
// display.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
// GoogleTest takes ownership of a registered environment and deletes it itself, so the pointer is
// kept just to run the registration during static initialisation.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("doc_workspace_test"));

constexpr std::uint32_t kRGBA = 0x201c;

// Layers get the ids 1 to layers in list order, so children[0] is layer 1 named "Layer 1", and the
// tests address layers by these ids. With 0 the root stays empty. The channel set and the profile
// are left as DocumentData makes them, which the profile test relies on.
DocumentData::ptr_t NewDocument(int layers = 1)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(64, 48);
    doc->channelType = DataStorage::ChannelType_UInt8;
    doc->metadata = MetaData::ptr_t(new MetaData);
    for (int i = 1; i <= layers; ++i) {
        Scriptable::ptr<RasterLayer> layer(new RasterLayer);
        layer->id = i;
        layer->name = QStringLiteral("Layer %1").arg(i);
        layer->SetPixels(new DataStorage::PixelPlane(kRGBA, DataStorage::ChannelType_UInt8, ISize(64, 48)));
        // The layer goes from one smart pointer to another through its raw pointer. That works
        // because both count references in the object itself; a pointer with a separate count
        // would delete the layer twice.
        doc->root->children.push_back(Layer::ptr_t(layer.get()));
    }
    return doc;
}

// The single entry has no name. Open takes the last unnamed entry as the working version, so a
// document opened this way starts with one history entry and nothing to undo.
DocumentList ListOf(const DocumentData::ptr_t& doc)
{
    DocumentList list;
    list.items.push_back({doc, QString()});
    return list;
}

// Every part of a version that a transaction can change, as text: equal
// texts mean equal versions, sample for sample.
std::string Snapshot(const DocumentData* doc)
{
    std::ostringstream s;
    // A workspace opened with an empty list has no document, so null gets a text of its own
    // instead of being dereferenced.
    if (!doc)
        return "null";
    s << doc->size.width << 'x' << doc->size.height << ' ' << doc->channelSet << '\n';
    const EditState& e = doc->editState;
    s << "edit " << e.editTarget << ' ' << e.activeSelection << ' ' << e.activePath << ' ' << e.effectsSelected;
    for (int id : e.selectedLayers)
        s << " L" << id;
    s << '\n';
    // Metadata is compared for this one section, the one the tests write to. A change in another
    // section would not alter the text.
    if (const MetaDataSection::ptr_t& sec = doc->GetMetaDataSection("/ILVEX"))
        for (const auto& v : sec->values())
            s << "meta " << v.valueName.constData() << '=' << v.value.toString().toStdString() << '\n';
    // Walks the direct children of the root and does not descend into groups. List order is part
    // of the text, so a reordered stack counts as a different version.
    for (const Layer::ptr_t& l : doc->root->children) {
        s << "layer " << l->id << ' ' << l->name.toStdString() << ' ' << l->position.x << ',' << l->position.y
          << '\n';
        const auto* r = qobject_cast<const RasterLayer*>(l.get());
        if (!r || !r->pixels)
            continue;
        // Channels are probed by index and absent ones skipped, but the index is written with the
        // hash, so the same samples in another channel still give another text.
        for (int c = 0; c < DataStorage::PixelPlane::MaxChannels; ++c) {
            const DataStorage::DataChannel* ch = r->pixels->channel(ChannelId(c));
            if (!ch)
                continue;
            std::vector<unsigned char> buf(std::size_t(ch->width()) * ch->height() * ch->elementSize());
            // The samples are copied into tightly packed rows: the stride is width times element
            // size, so no padding bytes of unknown content reach the hash.
            DataStorage::getData(*ch, IRect(0, 0, ch->width(), ch->height()), buf.data(),
                                 unsigned(ch->width() * ch->elementSize()));
            // Xor first, then multiply, makes the result depend on the position of a byte and not
            // just on its value. The product wraps modulo 2^64, which is well defined for unsigned
            // arithmetic.
            std::uint64_t h = 1469598103934665603ull;
            for (unsigned char b : buf)
                h = (h ^ b) * 1099511628211ull;
            s << " ch" << c << ':' << h;
        }
        s << '\n';
    }
    for (const Selection::ptr_t& sel : doc->selections) {
        s << "sel " << sel->GetId() << ' ' << sel->GetName().toStdString();
        // A selection may have no mask yet; then its line holds just id and name.
        if (const auto& ch = sel->GetChannel()) {
            // Buffer and stride count one byte per sample, without the element size used for
            // layers above, so this fits 8-bit masks.
            std::vector<unsigned char> buf(std::size_t(ch->width()) * ch->height());
            DataStorage::getData(*ch, IRect(0, 0, ch->width(), ch->height()), buf.data(), unsigned(ch->width()));
            std::uint64_t h = 1469598103934665603ull;
            for (unsigned char b : buf)
                h = (h ^ b) * 1099511628211ull;
            s << ' ' << h;
        }
        s << '\n';
    }
    // Paths contribute id, name and order. Their outlines are not part of the text, so a test that
    // edits path geometry needs its own check.
    for (const DocPath::ptr_t& p : doc->paths)
        s << "path " << p->GetId() << ' ' << p->GetName().toStdString() << '\n';
    return s.str();
}

// Records every WorkSpaceChanges and busy change.
struct Recorder {
    std::vector<std::uint32_t> changes;
    int busyChanges = 0;
    // The lambdas capture this, so a Recorder must stay where it was built: a copy would have its
    // own empty lists while the signals kept filling the first one.
    explicit Recorder(WorkSpace& ws)
    {
        // A functor connected without a context object is called directly during emission, in the
        // emitting thread. Tests can therefore look at the flags right after a call, without
        // running the event loop. The cast to unsigned keeps high bits clear of sign problems in
        // the comparisons.
        QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [this](int c) { changes.push_back(std::uint32_t(c)); });
        QObject::connect(&ws, &WorkSpace::WorkSpaceBusyChanged, [this] { ++busyChanges; });
    }
    // Gives 0 when nothing was sent. A check that a bit is absent would then pass by accident, so
    // tests with such checks first assert that changes is not empty.
    std::uint32_t last() const { return changes.empty() ? 0 : changes.back(); }
};

// Stands in for a tool by reporting a fixed mask and attachment and logging what the workspace
// passes on after its own filtering. What lands in received is thus the filtered value, not the
// flags sent.
class RecordingTool : public WorkSpaceTool {
public:
    RecordingTool(std::uint32_t mask, bool attached) : mask_(mask), attached_(attached) {}
    std::uint32_t GetChangeMask() const override { return mask_; }
    void OnChanges(std::uint32_t c) override { received.push_back(c); }
    bool IsAttachedToWindow() const override { return attached_; }
    std::vector<std::uint32_t> received;

private:
    std::uint32_t mask_;
    bool attached_;
};

struct WorkSpaceTest : ::testing::Test {
    // The second argument keeps thumbnail work switched off, so these tests do not depend on
    // results coming from another thread.
    WorkSpace ws{QThread::NormalPriority, false};
    // GoogleTest builds a new fixture for each test, so each starts with layers 1 and 2 and one
    // history entry. The last argument opens the document as unmodified; with false it would count
    // as modified from the start.
    void SetUp() override { ws.Open(ListOf(NewDocument(2)), QStringLiteral("a.ilvex"), true); }

    // Counts the states on the root list of the current slot, the opened version included, so
    // tests compare against a count taken earlier rather than a fixed number.
    int Entries() const { return int(ws.GetHistory().CurrentSlot().root->entries.size()); }

    // Writes value into a rectangle of the layer's red channel.
    void Paint(int layer, const IRect& r, unsigned char value)
    {
        DataStorage::PixelPlane* plane = ws.GetLayerPixelsForWrite(layer, WorkSpace::Thumb_Layer);
        // A fatal assertion returns from this helper alone; the calling test goes on after it.
        ASSERT_NE(plane, nullptr);
        // fillRect reads one sample through the pointer. A single byte is enough because
        // NewDocument makes 8-bit planes.
        DataStorage::fillRect(*plane->channelForWrite(ChannelId_Red), r, &value);
    }
};

// Changing the edit state does not count as writing the document, so the commit keeps the same
// version object and adds no entry. The new value still has to survive, which is why it is looked
// up in the old pointer.
TEST_F(WorkSpaceTest, CommitWithoutWriteRecordsNoStateButStoresTheEditState)
{
    Recorder rec(ws);
    const int before = Entries();
    const DocumentData* doc = ws.GetDocument().get();
    // The third argument is the busy state to hold during the transaction, and the fourth, where
    // given, the flags; 0 means no busy state is asked for.
    ws.BeginTransaction(QStringLiteral("Nothing"), QString(), 0);
    ws.GetEditStateForWrite().activePath = 7;
    ws.CommitTransaction();
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(ws.GetDocument().get(), doc);
    EXPECT_EQ(doc->editState.activePath, 7);
    ASSERT_FALSE(rec.changes.empty());
    EXPECT_TRUE(rec.last() & 0x4000);
    EXPECT_TRUE(rec.last() & 0x100000);
    EXPECT_FALSE(rec.last() & 0x8000) << "the active history node stayed the same";
}

// Two transactions with the same name add two entries without the flag and one with it. The first
// has nothing alike to merge into, since the entry before it is the opened version; the second
// then replaces the state of the first.
TEST_F(WorkSpaceTest, MergeFlagKeepsOneStateForTwoAlikeTransactions)
{
    struct Case {
        unsigned flags;
        int added;
    };
    for (const Case c : {Case{0, 2}, Case{WorkSpace::Transaction_Merge, 1}}) {
        // Reopening gives a fresh history, so the merge case cannot join the "Paint" states left
        // by the case before it.
        ws.Open(ListOf(NewDocument()), QString(), false);
        const int before = Entries();
        for (unsigned char v : {10, 20}) {
            ws.BeginTransaction(QStringLiteral("Paint"), QString(), c.flags);
            Paint(1, IRect(0, 0, 8, 8), v);
            ws.CommitTransaction();
        }
        EXPECT_EQ(Entries() - before, c.added) << "flags " << c.flags;
        const std::string end = Snapshot(ws.GetDocument().get());
        // The merged entry must hold the version after value 20, not the one after 10, or an undo
        // followed by a redo would lose the second stroke.
        EXPECT_EQ(Snapshot(ws.GetHistory().CurrentEntry().document.get()), end);
    }
}

TEST_F(WorkSpaceTest, RollbackRestoresTheVersionAndNotifies)
{
    Recorder rec(ws);
    // Holding the pointer keeps the starting version alive and lets the test check for the same
    // object after the rollback, not merely an equal copy.
    const DocumentData::ptr_t start = ws.GetDocument();
    const std::string before = Snapshot(start.get());
    // Busy state 6 is pushed when the transaction begins and taken off when it ends, so it reads 6
    // in between and 0 after the rollback.
    ws.BeginTransaction(QStringLiteral("Paint"), QString(), 6);
    EXPECT_EQ(ws.GetBusyState(), 6);
    Paint(1, IRect(0, 0, 8, 8), 99);
    ws.RollbackTransaction();
    EXPECT_EQ(ws.GetDocument(), start);
    EXPECT_EQ(Snapshot(ws.GetDocument().get()), before);
    ASSERT_FALSE(rec.changes.empty());
    // The comparison needs the full mask: 0x14011 is 0x10000, 0x4000, 0x10 and 0x1 together, and a
    // plain truth test would pass with just one of them.
    EXPECT_EQ(rec.last() & 0x14011u, 0x14011u);
    EXPECT_FALSE(rec.last() & 0x800000) << "no image window: no resolution bit";
    EXPECT_EQ(ws.GetBusyState(), 0);
    EXPECT_FALSE(ws.IsTransactionOpen());
}

TEST_F(WorkSpaceTest, ActiveSelectionInAndOutOfATransaction)
{
    ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
    Selection::ptr_t a(new Selection), b(new Selection);
    const int ida = ws.AddSelection(a, false);
    const int idb = ws.AddSelection(b, false);
    ws.CommitTransaction();
    DocumentList saved;
    // ExportStates followed by SetSaved is what clears the modified state; the export fixes which
    // state the save stands for. The exported list itself is not used here.
    ws.ExportStates(saved);
    ws.SetSaved(QStringLiteral("a.ilvex"));
    ASSERT_FALSE(ws.IsModified());

    Recorder rec(ws);
    ws.BeginTransaction(QStringLiteral("Select"), QString(), 0);
    ws.SetActiveSelection(ida);
    // Activating a selection is announced at once, even with the transaction still open, unlike
    // adding one, which waits for the commit.
    EXPECT_EQ(rec.last() & 0x100600u, 0x100600u);
    EXPECT_EQ(ws.GetDocument()->editState.activeSelection, ida) << "written into the version";
    ws.CommitTransaction();

    ws.ExportStates(saved);
    ws.SetSaved(QStringLiteral("a.ilvex"));
    ASSERT_FALSE(ws.IsModified());
    ws.SetActiveSelection(idb);
    // The expected mask has 0x20000 on top of the one used inside the transaction. No commit
    // follows here to record the edit, so the call itself has to mark the document as modified.
    EXPECT_EQ(rec.last() & 0x120600u, 0x120600u);
    EXPECT_TRUE(ws.IsModified()) << "an edit outside a transaction counts as a change";
    // Id 0 stands for no active selection. The one that was active is remembered, so it can be
    // brought back.
    ws.SetActiveSelection(0);
    EXPECT_EQ(ws.GetPreviousActiveSelection(), idb);
}

TEST_F(WorkSpaceTest, AddSelectionDefersItsFlags)
{
    Recorder rec(ws);
    ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
    Selection::ptr_t a(new Selection);
    ws.AddSelection(a, false);
    EXPECT_TRUE(rec.changes.empty());
    // Just 0x100 is pending for a selection that is added without being activated. Activating the
    // next one brings in 0x600 as well, which makes 0x700.
    EXPECT_EQ(ws.GetPendingChanges() & 0x700u, 0x100u);
    Selection::ptr_t b(new Selection);
    const int id = ws.AddSelection(b, true);
    EXPECT_EQ(ws.GetPendingChanges() & 0x700u, 0x700u);
    EXPECT_EQ(ws.GetEditState().activeSelection, id);
    ws.CommitTransaction();
    // Both additions reach listeners as one notification sent by the commit, so a listener sees
    // the finished version once instead of two partial ones.
    ASSERT_EQ(rec.changes.size(), 1u);
    EXPECT_EQ(rec.last() & 0x4700u, 0x4700u) << "the commit announces what was deferred";
    EXPECT_EQ(ws.GetDocument()->selections.front()->GetId(), id) << "added at the front";
}

TEST_F(WorkSpaceTest, AddPathOrderAndTheWorkPath)
{
    ws.BeginTransaction(QStringLiteral("Paths"), QString(), 0);
    auto named = [](const QString& n) {
        DocPath::ptr_t p(new DocPath);
        p->SetName(n);
        return p;
    };
    DocPath::ptr_t a = named("A"), b = named("B"), c = named("C");
    ws.AddPath(a, true, false);
    ws.AddPath(b, true, false);
    ws.AddPath(c, true, false);
    // Reads the list from the current document on each call, so the same lambda shows the order
    // before and after the work path is made.
    auto names = [&] {
        QStringList out;
        for (const auto& p : ws.GetDocument()->paths)
            out << p->GetName();
        return out.join(',');
    };
    // [A] + B gives [B, A]; [B, A] + C gives [B, C, A].
    EXPECT_EQ(names(), "B,C,A") << "an ordinary path goes just before the last one";
    // Id 1 is the work path. None of the three paths has that id, so the call creates it, names
    // it, appends it and makes it active. For other missing ids it returns an empty pointer, as
    // checked with 5 below.
    DocPath::ptr_t& work = ws.GetPathForWrite(ws.GetDocumentForWrite(), 1, false);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->GetName(), "Work Path");
    EXPECT_EQ(names(), "B,C,A,Work Path") << "the work path goes to the end";
    EXPECT_EQ(ws.GetEditState().activePath, 1);
    EXPECT_EQ(ws.GetPendingChanges() & 0x3800u, 0x3800u);
    EXPECT_FALSE(ws.GetPathForWrite(ws.GetDocumentForWrite(), 5, false)) << "other ids are not made";
    ws.CommitTransaction();
}

TEST_F(WorkSpaceTest, DeferredThenImmediateNotification)
{
    Recorder rec(ws);
    // Without 0x100000 flags are merely collected. The third call carries that bit and sends the
    // lot: 0x40, 0x200 and 0x8 make 0x248, and the pending set is empty afterwards.
    ws.NotifyChanges(0x40);
    ws.NotifyChanges(0x200);
    EXPECT_TRUE(rec.changes.empty());
    ws.NotifyChanges(0x100000 | 0x8);
    ASSERT_EQ(rec.changes.size(), 1u);
    EXPECT_EQ(rec.last() & 0x248u, 0x248u);
    EXPECT_EQ(ws.GetPendingChanges(), 0u);
}

TEST_F(WorkSpaceTest, BusyStack)
{
    Recorder rec(ws);
    // An odd entry outranks whatever is pushed after it; without one the newest entry counts.
    // Pushing 6 gives 6, pushing 5 gives 5, and pushing 2 leaves 5 in force.
    for (int s : {6, 5, 2})
        ws.SetBusy(true, s);
    EXPECT_EQ(ws.GetBusyState(), 5) << "the first odd entry";
    // A state found in the stack is removed from wherever it stands, here the middle, and the
    // entries around it keep their order.
    ws.SetBusy(false, 5);
    EXPECT_EQ(ws.GetBusyStack(), (std::vector<int>{6, 2}));
    EXPECT_EQ(ws.GetBusyState(), 2);
    // 7 is not in the stack, so the newest entry, 2, is taken off instead. A caller that ends with
    // the wrong number therefore still removes one entry.
    ws.SetBusy(false, 7);
    EXPECT_EQ(ws.GetBusyStack(), (std::vector<int>{6}));
    EXPECT_EQ(ws.GetBusyState(), 6);
    // The four changes are 0 to 6, 6 to 5, 5 to 2 and 2 to 6.
    EXPECT_EQ(rec.busyChanges, 4) << "pushing 2 over 5 leaves the state at 5";
    ws.SetBusy(false, 0);
    // The stack is already empty here; one release too many must leave the state at 0 and not
    // fail.
    ws.SetBusy(false, 0);
    EXPECT_EQ(ws.GetBusyState(), 0);
}

TEST_F(WorkSpaceTest, ToolGetsTheFlagsItsMaskLetsThrough)
{
    struct Case {
        bool attached;
        std::uint32_t own;
        std::uint32_t sent;
        std::uint32_t expected;
    };
    // A detached tool gets 0x8000 at most, even with a full mask. An attached one gets the bits in
    // its own mask plus some that pass regardless: with mask 0, 0x100041 arrives as 0x40, and with
    // mask 0x1 as 0x41. The 0x100000 bit steers delivery and is not passed on.
    const Case cases[] = {
        {false, 0xFFFFFFFF, 0x100040, 0},
        {false, 0, 0x104000, 0x8000},
        {true, 0, 0x100041, 0x40},
        {true, 0x1, 0x100041, 0x41},
        {true, 0, 0x100000 | 0x400000, 0x400000},
    };
    for (const Case& c : cases) {
        SharedPtr<RecordingTool> tool(new RecordingTool(c.own, c.attached));
        // The workspace gets its own reference while the local pointer keeps the tool alive, so
        // received can still be read.
        ws.SetTool(WorkSpaceTool::ptr_t(tool.get()));
        // A fresh node id so that 0x4000 always brings 0x8000.
        ws.NotifyChanges(c.sent);
        // For a detached tool the check is loose on purpose: it may get nothing at all, or 0x8000,
        // which depends on whether the history node changed, but no other bit.
        if (c.expected == 0x8000 || c.expected == 0) {
            for (std::uint32_t r : tool->received)
                EXPECT_EQ(r & ~0x8000u, 0u);
        } else {
            ASSERT_EQ(tool->received.size(), 1u);
            EXPECT_EQ(tool->received[0], c.expected);
        }
        // Taking the tool away ends the case, so the next notification does not reach a tool that
        // is about to go.
        ws.SetTool(WorkSpaceTool::ptr_t());
    }
}

TEST_F(WorkSpaceTest, HistoryMovesInsideATransactionChangeNothing)
{
    ws.BeginTransaction(QStringLiteral("One"), QString(), 0);
    Paint(1, IRect(0, 0, 4, 4), 1);
    ws.CommitTransaction();
    ws.BeginTransaction(QStringLiteral("Two"), QString(), 0);
    Paint(1, IRect(0, 0, 4, 4), 2);
    // This is the working version with the uncommitted stroke. If a history call moved the
    // document now, the stroke would be lost and the later commit would attach to the wrong state.
    const DocumentData::ptr_t pending = ws.GetDocument();
    const int entries = Entries();
    const int current = ws.GetHistory().CurrentSlot().root->current;
    Recorder rec(ws);
    ws.Undo();
    ws.Redo();
    ws.SetHistoryPosition(0, 0);
    ws.DeleteStates(current, -1);
    EXPECT_EQ(ws.GetDocument(), pending);
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(ws.GetHistory().CurrentSlot().root->current, current);
    // Each of the four refused calls still notifies once, so a history view that moved its mark on
    // a click can put it back.
    ASSERT_EQ(rec.changes.size(), 4u);
    for (std::uint32_t c : rec.changes)
        EXPECT_EQ(c & 0x4001u, 0x4001u);
    ws.CommitTransaction();
    // Entries holds the opened version and "One" at this point, so the commit makes three.
    EXPECT_EQ(Entries(), entries + 1) << "the commit still lands after the first state";
}

TEST_F(WorkSpaceTest, EffectSlotOutsideTheTableIsNull)
{
    ws.BeginTransaction(QStringLiteral("Fx"), QString(), 0);
    // Slot 0 gives null just as 5 and -1 do, so callers must test the pointer before writing.
    // Layer 99 does not exist, and the lookup has to cope with that before it gets to the slot.
    EXPECT_EQ(ws.GetLayerEffectForWrite(1, 0), nullptr);
    EXPECT_EQ(ws.GetLayerEffectForWrite(1, 5), nullptr);
    EXPECT_EQ(ws.GetLayerEffectForWrite(1, -1), nullptr);
    EXPECT_EQ(ws.GetLayerEffectForWrite(99, 0), nullptr);
    ws.RollbackTransaction();
}

TEST_F(WorkSpaceTest, UndoAtTheStartNotifiesAndKeepsTheBusyState)
{
    Recorder rec(ws);
    const DocumentData::ptr_t doc = ws.GetDocument();
    ws.SetBusy(true, 2);
    // With no earlier state the document stays, but the call still notifies and still sets its own
    // busy state 5 for its duration.
    ws.Undo();
    EXPECT_EQ(ws.GetDocument(), doc);
    EXPECT_EQ(rec.last() & 0x4001u, 0x4001u);
    // Undo must take off its own 5 and not the caller's 2, which shows that pushes and pops pair
    // up by value.
    EXPECT_EQ(ws.GetBusyState(), 2);
    EXPECT_EQ(rec.busyChanges, 3) << "push 2, push 5, pop 5";
}

using WorkSpaceDeathTest = WorkSpaceTest;

TEST_F(WorkSpaceDeathTest, WriteOutsideATransactionEndsTheProcess)
{
    // This style starts the test program afresh for the dying statement instead of continuing in a
    // forked copy. A fork carries over just the calling thread, so locks held by others could hang
    // the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The second argument is matched against what the child writes to the error stream, so a crash
    // for another reason does not pass.
    EXPECT_DEATH(ws.GetDocumentForWrite(), "Attempt change document outside transaction");
    EXPECT_DEATH(ws.GetLayerPixelsForWrite(1, 0), "Attempt change document outside transaction");
}

// Random transactions, some rolled back and some merged; the history then
// gives back every committed version bit for bit.
TEST_F(WorkSpaceTest, RandomTransactionsUndoAndRedoExactly)
{
    // Fixed seeds let a failure be run again; the messages name the seed and step.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        ws.Open(ListOf(NewDocument(2)), QString(), false);
        std::mt19937 rng(seed);
        // Mirrors what the history should hold, one text per entry with the opened version at
        // index 0. The undo and redo walks at the end depend on both lists staying the same
        // length.
        std::vector<std::string> states{Snapshot(ws.GetDocument().get())};
        std::string lastName;
        for (int step = 0; step < 25; ++step) {
            const bool merge = rng() % 5 == 0;
            // Just three names are used, so neighbouring transactions often share one and the
            // merge rule gets exercised.
            const QString name = QStringLiteral("T%1").arg(rng() % 3);
            ws.BeginTransaction(name, QString(), merge ? unsigned(WorkSpace::Transaction_Merge) : 0u);
            const int ops = 1 + int(rng() % 3);
            bool wrote = false;
            for (int k = 0; k < ops; ++k) {
                switch (rng() % 6) {
                case 0: {
                    // The ranges keep the 8 x 8 square inside the 64 x 48 layer: x is at most 55,
                    // which ends at 63, and y at most 39, which ends at 47.
                    const int x = int(rng() % 56), y = int(rng() % 40);
                    Paint(1 + int(rng() % 2), IRect(x, y, 8, 8), (unsigned char)(rng()));
                    break;
                }
                case 1: {
                    Layer::ptr_t& l = ws.GetLayerForWrite(ws.GetDocumentForWrite(), 1 + int(rng() % 2), 0);
                    l->SetPosition(DPoint(double(rng() % 9), double(rng() % 9)));
                    break;
                }
                case 2: {
                    Selection::ptr_t s(new Selection);
                    ws.AddSelection(s, rng() % 2);
                    break;
                }
                case 3: {
                    DocPath::ptr_t p(new DocPath);
                    p->SetName(QStringLiteral("P%1").arg(step));
                    ws.AddPath(p, true, false);
                    break;
                }
                case 4:
                    ws.GetMetaDataSectionForWrite("/ILVEX")->SetValue("Note", QString::number(rng() % 100));
                    break;
                default:
                    ws.GetEditStateForWrite().selectedLayers = {1 + int(rng() % 2)};
                    // A changed edit state alone records no history entry. Writing to the document
                    // as well makes the commit add one, which keeps the history in step with
                    // states.
                    ws.GetDocumentForWrite().detach();
                    break;
                }
                wrote = true;
            }
            if (rng() % 4 == 0) {
                ws.RollbackTransaction();
                // A rollback must lead back to the last committed version, including edit state,
                // selections and paths, so nothing is appended to the list.
                EXPECT_EQ(Snapshot(ws.GetDocument().get()), states.back()) << "seed " << seed << " step " << step;
                continue;
            }
            const int c = ws.GetHistory().CurrentSlot().root->current;
            const HistoryState& cur = ws.GetHistory().CurrentSlot().root->entries[c];
            // Works out beforehand whether the commit will merge: the flag is set, something was
            // written, and the current entry is an ordinary state with the same name. This must be
            // settled before the commit, which changes the current entry and may move the list
            // that cur refers to.
            const bool merged = merge && wrote && cur.kind == HistoryState::Kind_State && cur.name == name;
            ws.CommitTransaction();
            if (merged)
                states.back() = Snapshot(ws.GetDocument().get());
            else
                states.push_back(Snapshot(ws.GetDocument().get()));
            lastName = name.toStdString();
        }
        const int count = int(states.size());
        // Going from the last of count versions to the first takes count - 1 undos. CanUndo has to
        // be true before each and false afterwards, which also proves that the history holds no
        // extra entries.
        for (int i = count - 1; i > 0; --i) {
            ASSERT_TRUE(ws.CanUndo());
            ws.Undo();
            EXPECT_EQ(Snapshot(ws.GetDocument().get()), states[i - 1]) << "seed " << seed << " undo to " << i - 1;
        }
        EXPECT_FALSE(ws.CanUndo());
        // The redo walk compares the same versions a second time, so it would also notice an undo
        // that altered a stored version.
        for (int i = 1; i < count; ++i) {
            ws.Redo();
            EXPECT_EQ(Snapshot(ws.GetDocument().get()), states[i]) << "seed " << seed << " redo to " << i;
        }
        EXPECT_FALSE(ws.CanRedo());
    }
}

TEST_F(WorkSpaceTest, FlipAfterACommitShowsTheVersionBefore)
{
    const std::string before = Snapshot(ws.GetDocument().get());
    ws.BeginTransaction(QStringLiteral("Paint"), QString(), 0);
    Paint(2, IRect(4, 4, 8, 8), 200);
    ws.CommitTransaction();
    const std::string after = Snapshot(ws.GetDocument().get());
    // Without a visible difference between the two versions, the checks after each flip would
    // prove nothing.
    ASSERT_NE(before, after);
    ws.FlipState();
    EXPECT_EQ(Snapshot(ws.GetDocument().get()), before);
    // Flipping again returns to the newer version, so the call switches between two states instead
    // of stepping further back.
    ws.FlipState();
    EXPECT_EQ(Snapshot(ws.GetDocument().get()), after);
}

// ---- lifecycle

TEST(WorkSpaceLifecycle, OpenNamesUnnamedEntriesButTheLast)
{
    WorkSpace ws(QThread::NormalPriority, false);
    DocumentList list;
    list.items.push_back({NewDocument(), QStringLiteral("Checkpoint 3")});
    list.items.push_back({NewDocument(), QString()});
    list.items.push_back({NewDocument(), QString()});
    // Connected before Open, so the single notification that opening sends is caught.
    Recorder rec(ws);
    ws.Open(list, QString(), false);
    ASSERT_EQ(rec.changes.size(), 1u);
    EXPECT_EQ(rec.last() & 0x4015u, 0x4015u);
    QStringList names;
    for (const HistoryState& e : ws.GetHistory().CurrentSlot().root->entries)
        names << e.name;
    // The highest number found is 3, so the unnamed second entry becomes "4", without a prefix.
    // That bare "4" has to be readable as a number in turn, so that the next name is 5 and not 4
    // again.
    EXPECT_EQ(names.join('|'), "Checkpoint 3|4|Open") << "the last unnamed entry is the working version";
    EXPECT_EQ(ws.NextCheckpointName(), "Checkpoint 5") << "a name without a blank is read whole";
}

TEST(WorkSpaceLifecycle, EmptyListIsSilent)
{
    WorkSpace ws(QThread::NormalPriority, false);
    ws.Open(ListOf(NewDocument()), QString(), false);
    Recorder rec(ws);
    // An empty list takes the previous document away without a notification, and the result is not
    // modified although the last argument is false.
    ws.Open(DocumentList(), QStringLiteral("x"), false);
    EXPECT_TRUE(rec.changes.empty());
    EXPECT_FALSE(ws.GetDocument());
    EXPECT_FALSE(ws.IsModified());
}

TEST(WorkSpaceLifecycle, SaveDuringAnEditLeavesTheDocumentModified)
{
    WorkSpace ws(QThread::NormalPriority, false);
    ws.Open(ListOf(NewDocument()), QStringLiteral("a"), false);
    EXPECT_TRUE(ws.IsModified());
    DocumentList exported;
    ws.ExportStates(exported);
    // Committed between export and SetSaved, like an edit made while a file is still being
    // written. SetSaved refers to the exported state, so the newer one stays unsaved until it has
    // been exported too.
    ws.BeginTransaction(QStringLiteral("Meanwhile"), QString(), 0);
    ws.GetMetaDataSectionForWrite("/ILVEX")->SetValue("Guidelines", QStringLiteral("1:2:0;"));
    ws.CommitTransaction();
    ws.SetSaved(QStringLiteral("a"));
    EXPECT_TRUE(ws.IsModified());
    ws.ExportStates(exported);
    ws.SetSaved(QStringLiteral("a"));
    EXPECT_FALSE(ws.IsModified());
    EXPECT_TRUE(ws.HasGuidelines());
}

TEST(WorkSpaceLifecycle, ExportThenOpenAddsNoCheckpoint)
{
    WorkSpace ws(QThread::NormalPriority, false);
    ws.Open(ListOf(NewDocument()), QString(), false);
    ASSERT_GE(ws.CreateCheckpoint(QStringLiteral("Checkpoint 1"), -1, false), 0);
    ws.BeginTransaction(QStringLiteral("Edit"), QString(), 0);
    ws.GetMetaDataSectionForWrite("/ILVEX")->SetValue("Note", 1);
    ws.CommitTransaction();
    // Feeds the export back in several times. If the working version were exported or reopened as
    // a checkpoint, the count would grow with each round.
    for (int round = 0; round < 3; ++round) {
        DocumentList out;
        ws.ExportStates(out);
        // The working version is the last item of the exported list, the place where Open expects
        // it.
        const std::string working = Snapshot(out.items.back().document.get());
        ws.Open(out, QString(), true);
        int checkpoints = 0;
        for (const HistoryState& e : ws.GetHistory().CurrentSlot().root->entries)
            checkpoints += e.kind == HistoryState::Kind_Checkpoint;
        EXPECT_EQ(checkpoints, 1) << "round " << round;
        EXPECT_EQ(Snapshot(ws.GetDocument().get()), working);
        EXPECT_FALSE(ws.IsModified());
    }
}

TEST(WorkSpaceLifecycle, OpenNamesUnnamedLayersAndSelectionsCount)
{
    WorkSpace ws(QThread::NormalPriority, false);
    DocumentData::ptr_t doc = NewDocument(3);
    doc->root->children[0]->name = QStringLiteral("Layer 7");
    doc->root->children[1]->name.clear();
    doc->root->children[2]->name.clear();
    ws.Open(ListOf(doc), QString(), false);
    QStringList names;
    // Read from the workspace and not from doc, because Open may work on its own copy and leave
    // the caller's version alone.
    for (const Layer::ptr_t& l : ws.GetDocument()->root->children)
        names << l->name;
    // Numbering continues from the highest number in use, 7, and not from the number of layers,
    // which would give "Layer 3" or "Layer 4".
    EXPECT_EQ(names.join(','), "Layer 7,Layer 8,Layer 9");

    ws.BeginTransaction(QStringLiteral("Select"), QString(), 0);
    Selection::ptr_t out;
    // No selection is active, so the call makes one of the document's size, names it, makes it
    // active and hands it back through out along with its writable mask.
    DataStorage::DataChannel* mask = ws.GetActiveSelectionChannelForWrite(out, true, false);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->size(), ISize(64, 48));
    EXPECT_EQ(out->GetName(), "Selection 1");
    EXPECT_EQ(ws.GetEditState().activeSelection, out->GetId());
    EXPECT_EQ(ws.NextSelectionName(), "Selection 2");
    ws.CommitTransaction();
}

// Thumbnails come back through a blocking queued call: the main thread
// must keep processing events while it waits.
TEST(WorkSpaceThumbnails, LayerThumbnailArrivesAndMissingMaskAtOnce)
{
    WorkSpace ws(QThread::NormalPriority, true);
    DocumentData::ptr_t doc = NewDocument(1);
    auto* layer = static_cast<RasterLayer*>(doc->root->children[0].get());
    const unsigned char full = 255;
    DataStorage::fillRect(*layer->pixels->channelForWrite(ChannelId_Alpha), IRect(0, 0, 64, 48), &full);
    std::vector<std::pair<int, int>> ready;
    // Connected before Open so that a result coming early is not missed. Kind 0 is the layer's own
    // thumbnail, kind 1 its mask.
    QObject::connect(&ws, &WorkSpace::ThumbnailReady, [&](int kind, int id) { ready.push_back({kind, id}); });
    ws.Open(ListOf(doc), QString(), false);

    ws.GetSceneGraph()->RequestThumbnail(1, ws.GetDocument(), 1);
    ws.UpdateThumbnails(ws.GetDocument().get());
    QElapsedTimer timer;
    timer.start();
    auto has = [&](int kind) {
        for (const auto& r : ready)
            if (r.first == kind && r.second == 1)
                return true;
        return false;
    };
    // Checked before events are processed, so this answer must have come straight from the calls
    // above and not from the job thread.
    EXPECT_TRUE(has(1)) << "a layer without mask gets its empty thumbnail at once";
    while (!has(0) && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(has(0));
    QImage image;
    ws.GetThumbnail(0, 1, image, 0);
    EXPECT_FALSE(image.isNull());
    // The key travels with the image as its "Thumbnail" text, so a caller can tell which content
    // the picture shows.
    EXPECT_FALSE(image.text(QStringLiteral("Thumbnail")).isEmpty());
}

} // namespace

namespace {

// Ends the process when a wait on the thumbnail thread does not come back:
// a deadlock should fail loudly, not hang the run.
class Watchdog {
public:
    // Keeps the pointer, not a copy of the text, so what has to outlive the object; the tests pass
    // string literals.
    explicit Watchdog(const char* what)
        : thread_([this, what] {
              std::unique_lock<std::mutex> lock(mutex_);
              // The predicate guards against spurious wake-ups and against a finish that happens
              // before the wait starts. False means that 60 seconds went by without the destructor
              // running.
              if (!done_.wait_for(lock, std::chrono::seconds(60), [this] { return finished_; })) {
                  std::fprintf(stderr, "%s did not return: the wait blocks the delivery\n", what);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            // The flag is changed under the mutex, so the waiting thread cannot test it, miss the
            // notification and then sleep on. The lock is released before join, because the thread
            // needs it to return from its wait.
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    // Declared last because members are built in declaration order: the thread starts at once and
    // uses the mutex, condition and flag above it.
    std::thread thread_;
};

// A version with one opaque raster layer, so that its layer has content.
DocumentData::ptr_t OpaqueDocument()
{
    DocumentData::ptr_t doc = NewDocument(1);
    auto* layer = static_cast<RasterLayer*>(doc->root->children[0].get());
    const unsigned char full = 255;
    DataStorage::fillRect(*layer->pixels->channelForWrite(ChannelId_Alpha), IRect(0, 0, 64, 48), &full);
    return doc;
}

// Does not add a reference; the pointer is good as long as the version holds the layer.
Layer* LayerOf(const DocumentData::ptr_t& doc)
{
    return doc->root->children[0].get();
}

// Posts a layer thumbnail job for the current version and leaves the GUI
// thread without processing events long enough for the job thread to be
// inside the job: rendering, or blocked handing the result over.
void PostJobAndStall(WorkSpace& ws)
{
    // A disabled thread finishes the job it is in, not the ones queued
    // behind it; the update may queue the composite's job before this one.
    ws.GetSceneGraph()->GetThumbnailQueue().clear();
    ws.GetSceneGraph()->RequestThumbnail(0, ws.GetDocument(), 1);
    ws.UpdateThumbnails(ws.GetDocument().get());
    // Makes sure there is a job to wait for; otherwise the tests would pass without having blocked
    // at all.
    ASSERT_TRUE(ws.GetThumbnailThread()->IsBusy());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

struct ReadyLog {
    std::vector<std::pair<int, int>> ready;
    explicit ReadyLog(WorkSpace& ws)
    {
        // The log must be alive when a result arrives, even when that happens inside the
        // workspace's destructor.
        QObject::connect(&ws, &WorkSpace::ThumbnailReady, [this](int kind, int id) { ready.push_back({kind, id}); });
    }
    bool has(int kind, int id) const
    {
        for (const auto& r : ready)
            if (r.first == kind && r.second == id)
                return true;
        return false;
    }
};

// Processes events while it waits, since the job thread hands results over through the event loop
// and would stay blocked otherwise. It gives up silently after 10 seconds, so callers check the
// condition again. Events are processed once even if done is already true.
void WaitFor(const std::function<bool()>& done)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Lets the jobs of Open run out: the composite thumbnail has arrived and
// the thread has nothing left.
void Settle(WorkSpace& ws)
{
    // Both conditions are needed: the thread can be idle for a moment before the composite is
    // done, and still have jobs after it has arrived.
    WaitFor([&] {
        return !ws.GetDocument()->root->GetThumbnailKey(false).isEmpty() && !ws.GetThumbnailThread()->IsBusy();
    });
    ASSERT_FALSE(ws.GetThumbnailThread()->IsBusy());
}

} // namespace

// A result goes into the later versions that hold an older key, and stops
// at the first version whose key is newer than its own.
TEST(WorkSpaceThumbnails, PropagationStopsAtANewerKey)
{
    // Starts with thumbnails off so that the four versions are built without keys; the job
    // requested later is then the first to write one.
    WorkSpace ws(QThread::NormalPriority, false);
    ws.Open(ListOf(OpaqueDocument()), QString(), false);
    std::vector<DocumentData::ptr_t> versions{ws.GetDocument()};
    for (int i = 1; i <= 3; ++i) {
        ws.BeginTransaction(QStringLiteral("Paint %1").arg(i), QString(), 0);
        const unsigned char v = static_cast<unsigned char>(40 * i);
        DataStorage::fillRect(*ws.GetLayerPixelsForWrite(1, 0)->channelForWrite(ChannelId_Red), IRect(0, 0, 8, 8), &v);
        ws.CommitTransaction();
        versions.push_back(ws.GetDocument());
    }
    for (std::size_t i = 1; i < versions.size(); ++i)
        ASSERT_NE(LayerOf(versions[i]), LayerOf(versions[i - 1])) << "each version holds its own layer";
    for (const auto& v : versions)
        ASSERT_TRUE(LayerOf(v)->GetThumbnailKey(false).isEmpty());

    ReadyLog log(ws);
    ws.SetThumbnailsEnabled(true);
    // The job is for the oldest version, so its result has three later ones to travel through.
    ws.GetSceneGraph()->RequestThumbnail(0, versions[0], 1);
    ws.UpdateThumbnails(ws.GetDocument().get());
    // Made after the job's key: a newer stamp, in the third version.
    QImage newer(4, 4, QImage::Format_ARGB32_Premultiplied);
    newer.fill(Qt::red);
    const QString newerKey = DocumentData::MakeThumbnailKey(*versions[2], *LayerOf(versions[2]));
    LayerOf(versions[2])->SetThumbnail(newer, false, newerKey);
    WaitFor([&] { return log.has(0, 1); });
    ASSERT_TRUE(log.has(0, 1));

    // The result reaches versions 0 and 1 and stops at 2, which holds a newer stamp. Version 3
    // stays empty although its key is empty too, because a picture from before version 2 would be
    // out of date there.
    const QString jobKey = LayerOf(versions[0])->GetThumbnailKey(false);
    ASSERT_FALSE(jobKey.isEmpty());
    EXPECT_LT(ThumbnailKeyStamp(jobKey), ThumbnailKeyStamp(newerKey));
    EXPECT_EQ(LayerOf(versions[1])->GetThumbnailKey(false), jobKey) << "an empty key takes the result";
    EXPECT_EQ(LayerOf(versions[2])->GetThumbnailKey(false), newerKey) << "a newer key is kept";
    EXPECT_TRUE(LayerOf(versions[3])->GetThumbnailKey(false).isEmpty()) << "propagation stops at the newer key";

    // The current version has no thumbnail: the newest older one that has
    // a key answers.
    QImage out;
    ws.GetThumbnail(0, 1, out, 0);
    EXPECT_EQ(out.text(QStringLiteral("Thumbnail")), newerKey);
    EXPECT_EQ(out.pixelColor(1, 1), QColor(Qt::red));
}

// A mask that does not exist has no content: the answer is a 1 x 1 image
// with a fresh key, from the current version, without a job.
TEST(WorkSpaceThumbnails, GetThumbnailOfAMissingMaskIsEmptyAtOnce)
{
    WorkSpace ws(QThread::NormalPriority, false);
    ws.Open(ListOf(OpaqueDocument()), QString(), false);
    // Starts as a real 7 x 7 image, so the checks show that the call replaces what it is given,
    // both for a missing mask and for a missing layer.
    QImage out(7, 7, QImage::Format_RGB32);
    ws.GetThumbnail(1, 1, out, 64);
    EXPECT_EQ(out.size(), QSize(1, 1));
    EXPECT_FALSE(out.text(QStringLiteral("Thumbnail")).isEmpty());

    // A layer that does not exist gives nothing, not the image passed in.
    out = QImage(7, 7, QImage::Format_RGB32);
    ws.GetThumbnail(0, 99, out, 64);
    EXPECT_TRUE(out.isNull());
}

// Open, ExportStates and the destructor wait for the thumbnail thread while
// a job is blocked handing its result over; the waits must deliver it.
// The job in flight may be any of those queued (the composite's comes
// first); the wait must deliver it, whichever it is. Jobs still queued
// behind it run when the thread is enabled again.
TEST(WorkSpaceThumbnails, OpenWaitsForABusyJobAndTakesItsResult)
{
    WorkSpace ws(QThread::NormalPriority, true);
    ws.Open(ListOf(OpaqueDocument()), QString(), false);
    // Drains the jobs of the first Open, so that what the log records comes from the stalled job
    // or those queued with it.
    Settle(ws);
    ReadyLog log(ws);
    PostJobAndStall(ws);
    {
        // The inner scope limits the watchdog to the one call that may block; its destructor then
        // stops the timer.
        Watchdog dog("Open");
        ws.Open(ListOf(OpaqueDocument()), QString(), false);
    }
    EXPECT_FALSE(log.ready.empty()) << "the job in flight was delivered during the wait";
}

TEST(WorkSpaceThumbnails, ExportWaitsForABusyJob)
{
    WorkSpace ws(QThread::NormalPriority, true);
    ws.Open(ListOf(OpaqueDocument()), QString(), false);
    Settle(ws);
    // The composite is never rendered here, so the export has to wait.
    LayerOf(ws.GetDocument())->SetThumbnail(QImage(), false, QString());
    ws.GetDocument()->root->SetThumbnail(QImage(), false, QString());
    ReadyLog log(ws);
    PostJobAndStall(ws);
    // Disabled after the job has started: the job in flight still has to finish, and no further
    // one is picked up behind it, so the thread is idle after the export.
    ws.SetThumbnailsEnabled(false);
    DocumentList out;
    {
        Watchdog dog("ExportStates");
        ws.ExportStates(out);
    }
    EXPECT_TRUE(log.has(0, 1));
    EXPECT_FALSE(ws.GetThumbnailThread()->IsBusy());
    ASSERT_EQ(out.items.size(), 1u);
}

TEST(WorkSpaceThumbnails, DestructorWaitsForABusyJob)
{
    // Held by a unique_ptr so that destruction can happen at a chosen point, with the watchdog
    // running and the log still alive.
    auto ws = std::make_unique<WorkSpace>(QThread::NormalPriority, true);
    ws->Open(ListOf(OpaqueDocument()), QString(), false);
    Settle(*ws);
    const DocumentData::ptr_t doc = ws->GetDocument();
    // Clears the key that settling left behind, so the layer needs a new thumbnail and the posted
    // job has work to do.
    LayerOf(doc)->SetThumbnail(QImage(), false, QString());
    ReadyLog log(*ws);
    PostJobAndStall(*ws);
    {
        Watchdog dog("The destructor");
        ws.reset();
    }
    EXPECT_FALSE(log.ready.empty()) << "the job in flight was delivered during the wait";
}

// A version without a profile gets the working profile of its colour space.
TEST(WorkSpaceLifecycle, OpenGivesTheWorkingProfile)
{
    auto* registry = DataStorage::cManagerCMM_Profile::Instance();
    ASSERT_NE(registry, nullptr);
    // Pairs a channel set with the number of the colour space whose working profile it should get.
    struct {
        std::uint32_t channels;
        int space;
    } cases[] = {{0x201c, 2}, {0x2002, 1}, {0x21e0, 3}, {0x2e00, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        const auto expected = registry->WorkingProfile(c.space);
        ASSERT_TRUE(expected);
        DocumentData::ptr_t doc = NewDocument(0);
        // NewDocument does not set the channel set, and it decides the profile, so each case sets
        // it before opening.
        doc->channelSet = c.channels;
        ASSERT_FALSE(doc->profile);
        WorkSpace ws(QThread::NormalPriority, false);
        ws.Open(ListOf(doc), QString(), false);
        ASSERT_TRUE(ws.GetDocument()->profile);
        // Compares pointers: the document shares the registry's profile object instead of holding
        // an equal copy.
        EXPECT_EQ(ws.GetDocument()->profile.get(), expected.get());
        EXPECT_FALSE(doc->profile) << "the caller's version is shared and stays as it was";
    }
}

// A selection whose thumbnail came without a key is labelled when the
// version is opened, and one added later when it is added.
TEST(WorkSpaceThumbnails, SelectionThumbnailsGetKeys)
{
    QImage plain(8, 8, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::white);
    DocumentData::ptr_t doc = NewDocument(1);
    Selection::ptr_t first(new Selection);
    // The empty second argument is the key; it leaves the image without the label that the
    // workspace has to add.
    first->SetThumbnail(plain, QString());
    doc->AddSelection(first, 0, 0);
    WorkSpace ws(QThread::NormalPriority, false);
    ws.Open(ListOf(doc), QString(), false);
    const Selection* opened = ws.GetDocument()->selections.front().get();
    ASSERT_FALSE(opened->Thumbnails().empty());
    EXPECT_FALSE(opened->Thumbnails().front().text(QStringLiteral("Thumbnail")).isEmpty());

    ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
    Selection::ptr_t second(new Selection);
    second->SetThumbnail(plain, QString());
    ws.AddSelection(second, false);
    ws.CommitTransaction();
    // Looked up through the caller's own pointer, so the label must be put on the object that was
    // passed in.
    ASSERT_FALSE(second->Thumbnails().empty());
    EXPECT_FALSE(second->Thumbnails().front().text(QStringLiteral("Thumbnail")).isEmpty());
}

namespace {

// The document classes travel through queued signals and variants as
// meta-types: a created copy shares the source's parts, a missing source
// gives a default object.
TEST(WorkSpaceLifecycle, DocumentClassesAreMetaTypes)
{
    WorkSpace ws(QThread::NormalPriority, false);
    const int id = QMetaType::type("Ilvex::Document::RasterLayer");
    ASSERT_NE(id, QMetaType::UnknownType);
    RasterLayer layer;
    layer.SetId(42);
    layer.SetPixels(RasterLayer::PlanePtr(
        new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(8, 8))));
    // create copy-constructs from the given object. The pixel plane is shared, not duplicated,
    // while the serial number is new, so the two layers can still be told apart.
    void* copy = QMetaType::create(id, &layer);
    ASSERT_NE(copy, nullptr);
    auto* made = static_cast<RasterLayer*>(copy);
    EXPECT_EQ(made->id, 42);
    EXPECT_EQ(made->pixels.get(), layer.pixels.get());
    EXPECT_NE(made->serial(), layer.serial());
    // Memory from create must go back through destroy with the same type id, which runs the
    // matching destructor.
    QMetaType::destroy(id, copy);

    for (const char* name : {"Ilvex::Document::MetaData", "Ilvex::Document::MetaDataSection",
                             "Ilvex::Document::LayerGroup", "Ilvex::Document::AdjustLayer",
                             "Ilvex::Document::ShapesLayer", "Ilvex::Document::TextLayer",
                             "Ilvex::Document::TextOnPathLayer", "Ilvex::Document::Selection",
                             "Ilvex::Document::DocPath", "Ilvex::Document::DocumentData",
                             "Ilvex::Document::LayerCombiner", "Ilvex::IPoint",
                             "Ilvex::Document::DocumentData::ptr_t"}) {
        SCOPED_TRACE(name);
        const int t = QMetaType::type(name);
        ASSERT_NE(t, QMetaType::UnknownType);
        // A null source asks for a default-constructed object. For the smart pointer type in the
        // list that is an empty pointer, yet the storage returned for it is not null.
        void* fresh = QMetaType::create(t, nullptr);
        EXPECT_NE(fresh, nullptr);
        QMetaType::destroy(t, fresh);
    }
}

} // namespace

namespace {

// The mask computation runs its transaction on the calculation thread while
// the workspace's own thread goes on with its event loop: a validation that
// falls due meanwhile must wait for the commit instead of reading the graph
// and the document mid-change.
TEST_F(WorkSpaceTest, ValidationWaitsForATransactionOnAnotherThread)
{
    // Atomic because the slot runs directly in whichever thread emits the signal, which may not be
    // the one reading the count.
    std::atomic<int> validated{0};
    QObject::connect(ws.GetSceneGraph(), &Document::Detail::cSceneGraph::Validated, [&] { validated.fetch_add(1); });
    // A validation is due now (the open scheduled one and nothing ran it).
    ws.NotifyChanges(WorkSpace::Change_LayerContent);
    // Read before the worker starts, since the history belongs to the worker's transaction until
    // it has been joined.
    const int before = Entries();

    std::mutex m;
    std::condition_variable cv;
    bool inside = false, release = false;
    std::thread worker([&] {
        ws.BeginTransaction(QStringLiteral("Elsewhere"), QString(), 0);
        Paint(1, IRect(0, 0, 8, 8), 200);
        {
            std::unique_lock<std::mutex> lock(m);
            inside = true;
            cv.notify_all();
            // Holds the transaction open, with the document already changed, until the main thread
            // has had time to run its events. The flag makes the wait work in whichever order the
            // two threads arrive.
            cv.wait(lock, [&] { return release; });
        }
        ws.CommitTransaction();
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return inside; });
    }
    QElapsedTimer t;
    t.start();
    // Long enough for the validation that is already due to come up in the event loop, so a count
    // of 0 means it was held back and not just late.
    while (t.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(validated.load(), 0) << "validated while another thread held a transaction open";
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    // After the join the commit is complete, so the history can be read here without further
    // locking.
    worker.join();
    t.restart();
    // Waiting must not turn into dropping: the validation that was put off has to run once the
    // event loop goes on after the commit.
    while (validated.load() == 0 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GT(validated.load(), 0) << "the deferred validation never ran after the commit";
    EXPECT_EQ(Entries(), before + 1);
}

} // namespace
