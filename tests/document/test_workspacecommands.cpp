// The selection commands beside what their own table covers: none of them
// merges into the state before it, each announces what it changed, Select
// All after Deselect takes the deselected selection back, and Inverse select
// places the old mask at the floor of a fractional, negative offset.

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

// Checks how the selection commands behave when repeated, when run after one another, and when the
// mask lies off the pixel grid. Each test adds a selection through a committed transaction, so
// that the setup is a history step apart from the commands under test. It then runs them and reads
// the history, the change notices or the mask as seen from the document. AddSelection is the
// source of fractional offsets, and DocumentView resolves them with the floor rule that Inverse
// select is held to.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("doc_workspacecommands_test"));

constexpr int W = 64;
constexpr int H = 48;

// Builds a new document on each call, so cases share no selection. The layer's pixels are not
// filled in, as the tests look only at selections.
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

// The selection's value at every document pixel: its mask placed at the
// floor of its offset, 0 where the mask does not reach.
std::vector<std::uint8_t> DocumentView(const Selection& sel)
{
    std::vector<std::uint8_t> out(std::size_t(W) * H, 0);
    const auto& ch = sel.GetChannel();
    if (!ch)
        return out;
    std::vector<std::uint8_t> s(std::size_t(ch->width()) * ch->height());
    DataStorage::getData(*ch, IRect(0, 0, ch->width(), ch->height()), s.data(), unsigned(ch->width()));
    // At an offset of (-3.5, -2.25) the mask starts at (-4, -3), so document pixel (0, 0) reads
    // column 4 of row 3. A plain cast would give (-3, -2) and shift the whole view by a pixel.
    const int ox = int(std::floor(sel.GetOffset().x)), oy = int(std::floor(sel.GetOffset().y));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int cx = x - ox, cy = y - oy;
            if (cx >= 0 && cy >= 0 && cx < ch->width() && cy < ch->height())
                out[std::size_t(y) * W + x] = s[std::size_t(cy) * ch->width() + cx];
        }
    return out;
}

struct WorkSpaceCommands : ::testing::Test {
    WorkSpace ws{QThread::NormalPriority, false};
    void SetUp() override
    {
        DocumentList list;
        list.items.push_back({NewDocument(), QString()});
        ws.Open(list, QString(), false);
    }

    int Entries() const { return int(ws.GetHistory().CurrentSlot().root->entries.size()); }
    const Selection* Active() const
    {
        return ws.GetDocument()->FindSelection(ws.GetEditState().activeSelection, false).get();
    }

    // An active selection with a random mask of size at pos, then moved by
    // the fraction delta (which keeps it off the whole-pixel grid).
    int AddSelection(const ISize& size, const IPoint& pos, const DPoint& delta = DPoint(0, 0))
    {
        ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
        Selection::ptr_t sel(new Selection);
        Selection::ChannelPtr ch(new DataStorage::DataChannel(size, DataStorage::ChannelType_UInt8));
        std::mt19937 rng(17);
        std::vector<std::uint8_t> v(std::size_t(size.width) * size.height);
        // Odd values run from 1 to 255, so inside the mask the inverse is at most 254, while
        // outside it is 255. A mask placed a pixel off therefore shows up along its border too.
        for (auto& b : v)
            b = std::uint8_t(rng() | 1); // no zero: every mask pixel is content
        DataStorage::setData(*ch, IRect(0, 0, size.width, size.height), v.data(), unsigned(size.width));
        sel->SetChannel(ch);
        sel->SetPosition(pos);
        // SetPosition takes whole pixels, so a fraction can only come from Move. It is applied
        // before the selection joins the document and so adds no history step of its own.
        if (delta.x != 0 || delta.y != 0)
            sel->Move(delta, ISize(W, H), 0);
        const int id = ws.AddSelection(sel, true);
        ws.CommitTransaction();
        return id;
    }
};

// Runs the same command twice in a row, where two states of the same name would be the likeliest
// to merge. The second Select All changes no pixel and must still record a state.
TEST_F(WorkSpaceCommands, RepeatedCommandsNeverMergeAndAnnounceTheirChange)
{
    struct Case {
        const char* name;
        std::function<void(WorkSpace&)> run;
        std::uint32_t announced; // bits the change notice must carry
        bool twice;              // the second run finds its precondition again
    };
    // Deselect is the one case that cannot repeat: its first run leaves no active selection, so
    // the second is refused and the count grows by 1, not 2.
    const Case cases[] = {
        {"Select All", [](WorkSpace& w) { w.SelectAll(); }, WorkSpace::Change_SelectionContent, true},
        {"Inverse select", [](WorkSpace& w) { w.InverseSelection(); }, WorkSpace::Change_SelectionContent, true},
        {"Deselect", [](WorkSpace& w) { w.Deselect(); }, WorkSpace::Change_ActiveSelection, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddSelection(ISize(20, 10), IPoint(5, 6));
        // Bits are gathered over all notices, so a command may spread its change over several.
        // Connecting after AddSelection keeps the bits of the setup out.
        std::uint32_t changes = 0;
        const auto conn =
            QObject::connect(&ws, &WorkSpace::WorkSpaceChanges, [&](int bits) { changes |= std::uint32_t(bits); });
        const int before = Entries();
        c.run(ws);
        // Checked before the second run, so the first must announce the change by itself. Masking
        // with the expected bits lets a command report others as well.
        EXPECT_EQ(changes & c.announced, c.announced);
        c.run(ws);
        QObject::disconnect(conn);
        EXPECT_EQ(Entries(), before + (c.twice ? 2 : 1)) << "a state of its own each time";
        EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QString::fromLatin1(c.name));
    }
}

TEST_F(WorkSpaceCommands, SelectAllAfterDeselectTakesTheSelectionBack)
{
    const int id = AddSelection(ISize(20, 10), IPoint(5, 6));
    ws.Deselect();
    // Without this stop, a Deselect that did nothing would leave the selection active and the
    // checks below would pass without testing the way back.
    ASSERT_EQ(ws.GetEditState().activeSelection, 0);
    ws.SelectAll();
    EXPECT_EQ(ws.GetEditState().activeSelection, id);
    // Together with the id check this rules out a second selection being created while the
    // deselected one stays behind.
    EXPECT_EQ(ws.GetDocument()->selections.size(), 1u);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(DocumentView(*Active()), std::vector<std::uint8_t>(std::size_t(W) * H, 255));

    // Undo goes back through both states: deselected, then the mask as added.
    ws.Undo();
    EXPECT_EQ(ws.GetEditState().activeSelection, 0);
    ws.Undo();
    EXPECT_EQ(ws.GetEditState().activeSelection, id);
}

TEST_F(WorkSpaceCommands, InverseOfAFractionalNegativeOffsetUsesItsFloor)
{
    struct Case {
        const char* what;
        ISize size;
        IPoint pos;
        DPoint delta;
    };
    // The two cases separate floor from other roundings. In the first, -3.5 and -2.25 must become
    // -4 and -3, where truncation gives -3 and -2. In the second, 10.75 and 7.5 must become 10 and
    // 7, where rounding to nearest gives 11 and 8.
    const Case cases[] = {
        {"left of and above the document", ISize(30, 20), IPoint(-3, -2), DPoint(-0.5, -0.25)},
        {"inside, a fraction to the right", ISize(30, 20), IPoint(10, 7), DPoint(0.75, 0.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        AddSelection(c.size, c.pos, c.delta);
        const Selection* before = Active();
        ASSERT_NE(before, nullptr);
        const DPoint off = before->GetOffset();
        // Guards the setup: if the move were snapped to whole pixels, every rounding would agree
        // and the case would prove nothing.
        ASSERT_NE(off.x, std::floor(off.x)) << "the case needs a fractional offset";
        // Taken before the command, because the pointer belongs to the version being replaced.
        const std::vector<std::uint8_t> old = DocumentView(*before);

        ws.InverseSelection();
        const Selection* after = Active();
        ASSERT_NE(after, nullptr);
        ASSERT_TRUE(after->GetChannel());
        // The result covers the whole document from its origin, since pixels the old mask did not
        // reach become selected and need samples of their own.
        EXPECT_EQ(after->GetChannel()->size(), ISize(W, H));
        EXPECT_EQ(std::floor(after->GetOffset().x), 0.0);
        EXPECT_EQ(std::floor(after->GetOffset().y), 0.0);
        const std::vector<std::uint8_t> now = DocumentView(*after);
        int wrong = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            wrong += now[i] != 255 - old[i];
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
