// The workspace's selection commands: the history state each records, no
// state when its precondition fails, and the content they leave, checked
// sample by sample in document coordinates against the selection as it was.

#include "document/workspace/WorkSpace.h"

#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

// Runs Select All, Inverse select and Deselect on a real workspace and checks the history entry
// each leaves, that a refused command leaves nothing, and the resulting mask. The fixture opens a
// one-layer document, AddSelection commits a random mask as a step of its own, and a test then
// takes its baseline, runs a command and compares. DocumentView maps masks of different sizes and
// offsets onto one document-sized grid, so before and after can be compared index by index. The
// first test runs its commands in a row on one document; the others call SetUp again for each
// case.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
// Has to stay below the previous declaration: variables of one source file are initialised top to
// bottom, so the platform choice is in place before a QApplication can read it. GoogleTest owns
// the environment object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("doc_workspace_selection_test"));

// The case tables depend on these sizes: a 70 by 50 mask at (100, 60) ends at (170, 110), which is
// past both edges only while the document stays smaller than that.
constexpr int W = 150;
constexpr int H = 90;

DocumentData::ptr_t NewDocument()
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(W, H);
    doc->channelType = DataStorage::ChannelType_UInt8;
    doc->metadata = MetaData::ptr_t(new MetaData);
    Scriptable::ptr<RasterLayer> layer(new RasterLayer);
    layer->id = 1;
    layer->name = QStringLiteral("Layer 1");
    layer->SetPixels(new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(W, H)));
    doc->root->children.push_back(Layer::ptr_t(layer.get()));
    return doc;
}

// Rows are packed without padding and the buffer has one byte per sample, so the channel must be
// 8-bit.
std::vector<std::uint8_t> Samples(const DataStorage::DataChannel& ch)
{
    std::vector<std::uint8_t> out(std::size_t(ch.width()) * ch.height());
    DataStorage::getData(ch, IRect(0, 0, ch.width(), ch.height()), out.data(), unsigned(ch.width()));
    return out;
}

// The selection's value at every document pixel (0 where its mask does not
// reach).
std::vector<std::uint8_t> DocumentView(const Selection& sel)
{
    std::vector<std::uint8_t> out(std::size_t(W) * H, 0);
    const auto& ch = sel.GetChannel();
    if (!ch)
        return out;
    const std::vector<std::uint8_t> s = Samples(*ch);
    // Floor and not a cast, which would round a negative offset towards zero. With a 40 by 25 mask
    // at (67, 30), document pixel (67, 30) reads sample 0 and pixel (106, 54) reads the last one,
    // 24 * 40 + 39 = 999.
    const int ox = int(std::floor(sel.GetOffset().x)), oy = int(std::floor(sel.GetOffset().y));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int cx = x - ox, cy = y - oy;
            if (cx >= 0 && cy >= 0 && cx < ch->width() && cy < ch->height())
                out[std::size_t(y) * W + x] = s[std::size_t(cy) * ch->width() + cx];
        }
    return out;
}

struct SelectionCommands : ::testing::Test {
    WorkSpace ws{QThread::NormalPriority, false};
    void SetUp() override
    {
        DocumentList list;
        list.items.push_back({NewDocument(), QString()});
        ws.Open(list, QString(), false);
    }

    // Meaningful only as a difference: opening the document and adding a selection may have left
    // entries already, so tests compare with a count taken just before the command.
    int Entries() const { return int(ws.GetHistory().CurrentSlot().root->entries.size()); }

    // Borrowed pointer that keeps nothing alive. Fetch it again after every command or undo, and
    // copy out what is needed from the old version beforehand.
    const Selection* Active() const
    {
        return ws.GetDocument()->FindSelection(ws.GetEditState().activeSelection, false).get();
    }

    // Adds a selection with the channel (none when size is empty) at pos,
    // active, and returns its id.
    int AddSelection(const ISize& size, const IPoint& pos, unsigned seed, bool stateFlag = false)
    {
        ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
        Selection::ptr_t sel(new Selection);
        // An empty size leaves the selection without a channel, which DocumentView reads as 0
        // everywhere; its inverse must therefore be 255 everywhere.
        if (!size.isEmpty()) {
            Selection::ChannelPtr ch(new DataStorage::DataChannel(size, DataStorage::ChannelType_UInt8));
            // The generator's sequence is fixed by the C++ standard, so a seed gives the same mask
            // on every run and a failure can be repeated.
            std::mt19937 rng(seed);
            std::vector<std::uint8_t> v(std::size_t(size.width) * size.height);
            for (auto& b : v)
                b = std::uint8_t(rng());
            DataStorage::setData(*ch, IRect(0, 0, size.width, size.height), v.data(), unsigned(size.width));
            sel->SetChannel(ch);
        }
        sel->SetPosition(pos);
        sel->SetStateFlag(stateFlag);
        const int id = ws.AddSelection(sel, true);
        ws.CommitTransaction();
        return id;
    }
};

TEST_F(SelectionCommands, EachRecordsOneNamedStateWithItsBusyFlags)
{
    struct Case {
        const char* name;
        std::function<void(WorkSpace&)> run;
    };
    // The order matters, because the cases share one document: Inverse select needs an active
    // selection, so Deselect comes last, and the checks after the loop describe the state it
    // leaves.
    const Case cases[] = {
        {"Select All", [](WorkSpace& w) { w.SelectAll(); }},
        {"Inverse select", [](WorkSpace& w) { w.InverseSelection(); }},
        {"Deselect", [](WorkSpace& w) { w.Deselect(); }},
    };
    AddSelection(ISize(30, 20), IPoint(0, 0), 1);
    std::vector<int> busy;
    // Samples the state at the moment of each notice, since by the time the command returns it is
    // back to 0.
    QObject::connect(&ws, &WorkSpace::WorkSpaceBusyChanged, [&] { busy.push_back(ws.GetBusyState()); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        busy.clear();
        const int before = Entries();
        c.run(ws);
        EXPECT_EQ(Entries(), before + 1);
        EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QString::fromLatin1(c.name));
        EXPECT_FALSE(ws.IsTransactionOpen());
        // Stops the test here if no notice came, as front() on an empty vector is undefined.
        ASSERT_FALSE(busy.empty());
        EXPECT_EQ(busy.front(), 5);
        EXPECT_EQ(ws.GetBusyState(), 0);
    }
    EXPECT_EQ(ws.GetEditState().activeSelection, 0);
    EXPECT_EQ(ws.GetDocument()->selections.size(), 1u) << "deselect keeps the selection in the document";
}

TEST_F(SelectionCommands, FailedPreconditionLeavesNoStateAndNoNotice)
{
    struct Case {
        const char* what;
        bool flagged; // an active selection carrying the state flag, else none
        std::function<void(WorkSpace&)> run;
    };
    const Case cases[] = {
        {"deselect without a selection", false, [](WorkSpace& w) { w.Deselect(); }},
        {"inverse without a selection", false, [](WorkSpace& w) { w.InverseSelection(); }},
        {"inverse of a flagged selection", true, [](WorkSpace& w) { w.InverseSelection(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.flagged)
            AddSelection(ISize(30, 20), IPoint(0, 0), 2, true);
        // Confirms the setup produced the intended precondition; otherwise a command could be
        // refused for a different reason and the case would still pass.
        ASSERT_EQ(ws.GetEditState().activeSelection != 0, c.flagged);
        const int before = Entries();
        // Compared by address later, so a new document version with identical content would still
        // count as a change.
        const DocumentData* doc = ws.GetDocument().get();
        int notices = 0;
        // Connected after the setup so that its notices are not counted, and disconnected before
        // the iteration ends because the lambda refers to a counter local to it.
        const auto conn = QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [&](int) { ++notices; });
        c.run(ws);
        QObject::disconnect(conn);
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(ws.GetDocument().get(), doc);
        EXPECT_EQ(notices, 0);
    }
}

TEST_F(SelectionCommands, SelectAllCoversTheDocumentFromAnyStart)
{
    struct Case {
        const char* what;
        ISize size; // empty: no selection at all
        IPoint pos;
    };
    // The last case has the right size in the wrong place: filling that mask where it lies would
    // leave document column 0 unselected, so a size check alone is not enough to reuse it.
    const Case cases[] = {
        {"no selection", ISize(0, 0), IPoint(0, 0)},
        {"small offset selection", ISize(20, 10), IPoint(70, 40)},
        {"document-sized at 1, 0", ISize(W, H), IPoint(1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (!c.size.isEmpty())
            AddSelection(c.size, c.pos, 3);
        ws.SelectAll();
        const Selection* sel = Active();
        ASSERT_NE(sel, nullptr);
        EXPECT_EQ(DocumentView(*sel), std::vector<std::uint8_t>(std::size_t(W) * H, 255));
        EXPECT_EQ(ws.GetDocument()->selections.size(), 1u) << "the active selection is reused";
    }
}

TEST_F(SelectionCommands, InverseOfAnOffsetMaskAndUndo)
{
    struct Case {
        const char* what;
        ISize size;
        IPoint pos;
    };
    // In the second case only 50 by 30 of the 70 by 50 samples lie inside the document. The
    // inverse is document-sized and cannot hold the rest, so undo has to bring back the older mask
    // itself.
    const Case cases[] = {
        {"smaller, offset", ISize(40, 25), IPoint(67, 30)},
        {"reaching past the right and bottom edges", ISize(70, 50), IPoint(100, 60)},
        {"document-sized at the origin", ISize(W, H), IPoint(0, 0)},
        {"no mask at all", ISize(0, 0), IPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int id = AddSelection(c.size, c.pos, 4);
        const Selection* before = Active();
        ASSERT_NE(before, nullptr);
        const std::vector<std::uint8_t> old = DocumentView(*before);
        // Kept beside the document view because that view cannot show samples beyond the
        // document's edges.
        const std::vector<std::uint8_t> oldSamples =
            before->GetChannel() ? Samples(*before->GetChannel()) : std::vector<std::uint8_t>();

        ws.InverseSelection();
        const Selection* after = Active();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->GetId(), id);
        ASSERT_TRUE(after->GetChannel());
        EXPECT_EQ(after->GetChannel()->size(), ISize(W, H));
        EXPECT_EQ(std::floor(after->GetOffset().x), 0.0);
        EXPECT_EQ(std::floor(after->GetOffset().y), 0.0);
        const std::vector<std::uint8_t> now = DocumentView(*after);
        // Mismatches are counted so that a broken inverse gives one failure, not up to 13500. A
        // mask value of 200 must become 55, and a pixel the old mask did not reach must become
        // 255.
        int wrong = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            wrong += now[i] != 255 - old[i];
        EXPECT_EQ(wrong, 0);

        ws.Undo();
        const Selection* undone = Active();
        ASSERT_NE(undone, nullptr);
        EXPECT_EQ(DocumentView(*undone), old);
        // Both mismatches are still caught: a lost mask would read as all zeros and fail the
        // comparison above, and a mask where there was none would differ from the empty
        // oldSamples.
        if (undone->GetChannel()) {
            EXPECT_EQ(Samples(*undone->GetChannel()), oldSamples) << "the older version kept its mask";
        }
    }
}

} // namespace
