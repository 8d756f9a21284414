// The mask window data's shared operations: the strokes kept in the document
// across commit, undo and redo (and what a project file may hold instead),
// the window's selection commands on the foreground mask, layer visibility,
// the opacity tests and the rectangle fill.

#include "filter/mask/DataUtils.h"

#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "cmm/converters/ColorExchange.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>
#include <QColor>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::DataChannel;

namespace {

// Namespace-scope initialisers in one file run top to bottom, so the variable is set before the
// line below can lead to a QApplication. Qt picks its platform plugin when the application object
// is constructed; setting the variable later would have no effect, and the tests would need a
// display.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
// Registration has to happen before RUN_ALL_TESTS, which a static initialiser guarantees without a
// custom main. GoogleTest takes ownership of the environment, so the pointer is kept only to give
// the initialiser a variable and must not be deleted.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_datautils_test"));

// Sides that cross tile borders.
constexpr int W = 150;
constexpr int H = 90;
constexpr int kForeground = 2;

// Reads the whole channel into rows packed without padding, so sample (x, y) lies at y * width +
// x. The buffer has one byte per sample, so the channel must be 8-bit.
std::vector<std::uint8_t> Bytes(const DataChannel& ch)
{
    std::vector<std::uint8_t> out(std::size_t(ch.width()) * ch.height());
    DataStorage::getData(ch, IRect(0, 0, ch.width(), ch.height()), out.data(), unsigned(ch.width()));
    return out;
}

// The sequence of std::mt19937 is fixed by the standard, so a given seed yields the same bytes on
// every platform and a failure can be reproduced. The cast keeps the low 8 bits of each draw.
std::vector<std::uint8_t> Random(const ISize& s, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(std::size_t(s.width) * s.height);
    for (auto& b : v)
        b = std::uint8_t(rng());
    return v;
}

// v must hold exactly width * height bytes in packed rows, since the width is also passed as the
// row stride; a shorter vector would be read past its end.
DataChannel::shared_ptr_t ByteChannel(const ISize& s, const std::vector<std::uint8_t>& v)
{
    DataChannel::shared_ptr_t ch(new DataChannel(s, DataStorage::ChannelType_UInt8));
    DataStorage::setData(*ch, IRect(0, 0, s.width, s.height), v.data(), unsigned(s.width));
    return ch;
}

// A document with a plain layer 1 and the foreground layer 2 whose
// document-sized mask holds random samples.
DocumentData::ptr_t NewDocument(const std::vector<std::uint8_t>& mask)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(W, H);
    doc->channelType = DataStorage::ChannelType_UInt8;
    doc->metadata = MetaData::ptr_t(new MetaData);
    // Layer 1 gets no mask, so a command that changes a mask can only be seen on the foreground
    // layer. It serves as the target of the visibility test.
    for (int id : {1, kForeground}) {
        Scriptable::ptr<RasterLayer> layer(new RasterLayer);
        layer->id = id;
        layer->name = QStringLiteral("Layer %1").arg(id);
        layer->SetPixels(new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(W, H)));
        if (id == kForeground)
            layer->SetMask(ByteChannel(ISize(W, H), mask));
        // The list gets a second handle built from the raw pointer. That requires the reference
        // count to live in the layer itself, because the local handle also releases its reference
        // at the end of the iteration.
        doc->root->children.push_back(Layer::ptr_t(layer.get()));
    }
    return doc;
}

// data keeps working on ws through the pointer given to its constructor. Members are destroyed in
// reverse order of declaration, so ws has to stay declared before data to outlive it.
struct DataUtilsTest : ::testing::Test {
    WorkSpace ws{QThread::NormalPriority, false};
    std::vector<std::uint8_t> mask = Random(ISize(W, H), 99);
    std::unique_ptr<DataUtils> data;

    // Also called by hand at the top of table-driven cases, on top of the call GoogleTest makes
    // before each test. It reopens a new document and replaces data, so strokes, selections and
    // history from the previous case do not leak into the next. The mask samples are not drawn
    // again and stay equal to the mask member.
    void SetUp() override
    {
        DocumentList list;
        list.items.push_back({NewDocument(mask), QString()});
        ws.Open(list, QString(), false);
        data.reset(new DataUtils(&ws));
        // Brings the strokes to the document's size; a new DataUtils starts at 64 x 64, and the
        // helpers below index strokes with a row length of W.
        data->UpdateMaskPyramid(ISize(W, H));
        data->foregroundLayerId = kForeground;
    }

    // Counts the entries in the current history slot. Tests compare the count before and after a
    // command, so the absolute number, including whatever opening the document recorded, does not
    // matter.
    int Entries() const { return int(ws.GetHistory().CurrentSlot().root->entries.size()); }

    std::vector<std::uint8_t> Strokes() const { return Bytes(*data->strokesPyramid.channel(ChannelId_Indexed)); }

    // Changes only the working strokes in the window data. Nothing reaches the document until
    // SaveStrokes runs inside a transaction, which lets tests scribble over the strokes and then
    // check what a load brings back.
    void Paint(const IRect& r, std::uint8_t v)
    {
        DataStorage::fillRect(*data->strokesPyramid.channelForWrite(ChannelId_Indexed), r, &v);
    }

    // Looks the layer up in the current document on each call rather than caching a pointer,
    // because a commit puts a new document object in place.
    std::vector<std::uint8_t> ForegroundMask() const
    {
        return Bytes(*ws.GetDocument()->FindLayer(kForeground)->mask);
    }

    // Stores a metadata value "Strokes" in one transaction.
    void StoreValue(const QVariant& value)
    {
        // Goes round SaveStrokes on purpose: the value can then be a channel of any size or type,
        // or no channel at all, which SaveStrokes would not produce from the working strokes.
        ws.BeginTransaction(QStringLiteral("Store"), QString(), 0);
        ws.GetMetaDataSectionForWrite(DataUtils::kStrokesSection)->SetValue(DataUtils::kStrokesValue, value);
        ws.CommitTransaction();
    }

    // Adds the selection in a transaction of its own, so it leaves its own mark on the history;
    // callers must read Entries() after this call, not before. size and v must agree as for
    // ByteChannel.
    int AddSelection(const ISize& size, const IPoint& pos, const std::vector<std::uint8_t>& v)
    {
        ws.BeginTransaction(QStringLiteral("Add"), QString(), 0);
        Selection::ptr_t sel(new Selection);
        sel->SetChannel(ByteChannel(size, v));
        sel->SetPosition(pos);
        const int id = ws.AddSelection(sel, true);
        ws.CommitTransaction();
        return id;
    }
};

// Builds the expected strokes: v is taken by value, so the caller's vector stays as it was. Right
// and bottom are exclusive, and r is not clipped, so it must lie inside W x H.
std::vector<std::uint8_t> With(std::vector<std::uint8_t> v, const IRect& r, std::uint8_t value)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            v[std::size_t(y) * W + x] = value;
    return v;
}

TEST_F(DataUtilsTest, NewStrokesAre64SquareZerosWithTheFourColours)
{
    // A second instance on the same workspace that never gets UpdateMaskPyramid, so it still shows
    // the state left by the constructor.
    DataUtils fresh(&ws);
    EXPECT_EQ(fresh.strokesPyramid.size(), ISize(64, 64));
    EXPECT_EQ(Bytes(*fresh.strokesPyramid.channel(ChannelId_Indexed)), std::vector<std::uint8_t>(64 * 64, 0));
    ASSERT_TRUE(fresh.strokesPyramid.palette());
    ASSERT_EQ(fresh.strokesPyramid.palette()->count, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fresh.strokesPyramid.palette()->entries[i], kStrokePalette[i]);

    Paint(IRect(3, 4, 70, 80), StrokeKeep);
    const std::vector<std::uint8_t> painted = Strokes();
    data->UpdateMaskPyramid(ISize(W, H));
    EXPECT_EQ(Strokes(), painted) << "the same size keeps the strokes";
    // One more row is enough to count as another size: the painted strokes are dropped for zeros,
    // while the palette has to survive the reallocation.
    data->UpdateMaskPyramid(ISize(W, H + 1));
    EXPECT_EQ(Bytes(*data->strokesPyramid.channel(ChannelId_Indexed)),
              std::vector<std::uint8_t>(std::size_t(W) * (H + 1), 0));
    EXPECT_EQ(data->strokesPyramid.palette()->count, 4);
}

// Two stroke transactions, each saved with a region or whole; undo and redo
// bring back exactly what each version saved. The second stroke also paints
// outside its saved region: a region save must not carry that along, and a
// whole save must.
TEST_F(DataUtilsTest, StrokesFollowCommitUndoAndRedo)
{
    struct Case {
        const char* what;
        bool regionSave;
    };
    for (const Case c : {Case{"region saves", true}, Case{"whole saves", false}}) {
        SCOPED_TRACE(c.what);
        // Gives the whole-save case a history of its own; otherwise its undo steps could land on
        // versions saved by the region case.
        SetUp();
        int updates = 0;
        // Counts announcements of this pyramid only. The connection belongs to the pyramid inside
        // data, so it has to be made again after each SetUp, which replaces data.
        QObject::connect(&data->strokesPyramid, &DataStorage::DataPyramid::Updated, [&](int) { ++updates; });
        const std::vector<std::uint8_t> none(std::size_t(W) * H, 0);
        // a and b overlap in x 60 to 80, y 40 to 70, so the second stroke must overwrite part of
        // the first and undo must restore it. stray touches neither: it starts at y 80, below a,
        // and ends at x 8, left of b.
        const IRect a(10, 5, 80, 70), b(60, 40, 140, 88), stray(0, 80, 8, 90);

        ws.BeginTransaction(QStringLiteral("Drop"), QString(), 0);
        Paint(a, StrokeDrop);
        RectRegion ra;
        ra.assign(a);
        // An empty region stands for a whole save. The save sits between BeginTransaction and
        // CommitTransaction so that the strokes become part of that history entry.
        data->SaveStrokes(c.regionSave ? ra : RectRegion());
        ws.CommitTransaction();
        const std::vector<std::uint8_t> first = With(none, a, StrokeDrop);
        ASSERT_EQ(Strokes(), first);

        ws.BeginTransaction(QStringLiteral("Keep"), QString(), 0);
        Paint(b, StrokeKeep);
        Paint(stray, StrokeTransition);
        RectRegion rb;
        rb.assign(b);
        data->SaveStrokes(c.regionSave ? rb : RectRegion());
        ws.CommitTransaction();
        const std::vector<std::uint8_t> second = With(first, b, StrokeKeep);
        // The version a later load must show. With a region save the stray paint remains in the
        // working strokes but not in the document, so a reload brings zeros back there.
        const std::vector<std::uint8_t> saved = c.regionSave ? second : With(second, stray, StrokeTransition);

        struct Step {
            const char* what;
            std::function<void()> move;
            const std::vector<std::uint8_t>* expected;
        };
        // The steps build on each other and must stay in this order: each one moves the history
        // from where the previous one left it. After the second undo the document holds no strokes
        // yet, and a load must then give zeros rather than keep the old content.
        const Step steps[] = {
            {"reload", [] {}, &saved},
            {"undo", [&] { ws.Undo(); }, &first},
            {"undo to the start", [&] { ws.Undo(); }, &none},
            {"redo", [&] { ws.Redo(); }, &first},
            {"redo again", [&] { ws.Redo(); }, &saved},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            Paint(IRect(0, 0, W, H), StrokeTransition); // proves the load replaces everything
            s.move();
            // Read after the painting and the history move, so that updates caused by either are
            // not mistaken for the one expected from LoadStrokes.
            const int before = updates;
            data->LoadStrokes();
            EXPECT_EQ(Strokes(), *s.expected);
            EXPECT_EQ(updates, before + 1) << "the load announces the pyramid";
        }
    }
}

TEST_F(DataUtilsTest, StoredStrokesOfAnotherSizeOrType)
{
    const ISize size(W, H);
    struct Case {
        const char* what;
        std::function<QVariant()> value;
        std::function<std::vector<std::uint8_t>()> expected;
    };
    const std::vector<std::uint8_t> same = Random(size, 5);
    // Wider and higher than the document, so rows have different lengths on both sides: the pixel
    // at x 0, y 1 comes from index 220 here and goes to index 150. A copy that ignored the stride
    // would shear the image.
    const std::vector<std::uint8_t> big = Random(ISize(W + 70, H + 3), 6);
    const std::vector<std::uint8_t> small = Random(ISize(65, 30), 7);
    const auto wrap = [](const DataChannel::shared_ptr_t& ch) { return QVariant::fromValue(ch); };
    const auto cleared = [] { return std::vector<std::uint8_t>(std::size_t(W) * H, 0); };
    const Case cases[] = {
        {"fitting bytes", [&] { return wrap(ByteChannel(size, same)); }, [&] { return same; }},
        {"larger bytes: the overlap",
         [&] { return wrap(ByteChannel(ISize(W + 70, H + 3), big)); },
         [&] {
             std::vector<std::uint8_t> v(std::size_t(W) * H);
             for (int y = 0; y < H; ++y)
                 for (int x = 0; x < W; ++x)
                     v[std::size_t(y) * W + x] = big[std::size_t(y) * (W + 70) + x];
             return v;
         }},
        {"smaller bytes: the overlap, zeros elsewhere",
         [&] { return wrap(ByteChannel(ISize(65, 30), small)); },
         [&] {
             // Only the top left 65 x 30 pixels come from the stored channel. Its row 1 starts at
             // index 65 and lands at index 150; the rest must be cleared, not left over from the
             // earlier paint.
             std::vector<std::uint8_t> v(std::size_t(W) * H, 0);
             for (int y = 0; y < 30; ++y)
                 for (int x = 0; x < 65; ++x)
                     v[std::size_t(y) * W + x] = small[std::size_t(y) * 65 + x];
             return v;
         }},
        {"16-bit of the right size",
         [&] { return wrap(DataChannel::shared_ptr_t(new DataChannel(size, DataStorage::ChannelType_UInt16))); },
         cleared},
        {"float of the right size",
         [&] { return wrap(DataChannel::shared_ptr_t(new DataChannel(size, DataStorage::ChannelType_Float))); },
         cleared},
        {"a null reference", [&] { return wrap(DataChannel::shared_ptr_t()); }, cleared},
        {"a value of another type", [] { return QVariant(QStringLiteral("strokes")); }, cleared},
    };
    // Each case overwrites the value stored by the one before, so no SetUp is needed. Values that
    // are not an 8-bit channel must clear the strokes, even when their size fits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreValue(c.value());
        // Fills the strokes with a non-zero value first; a load that returned early on an unusable
        // value would leave it visible instead of the expected zeros.
        Paint(IRect(0, 0, W, H), StrokeKeep);
        data->LoadStrokes();
        // The working channel must keep the document's size and 8-bit type whatever was stored; a
        // load that simply adopted the stored channel would fail here.
        EXPECT_EQ(data->strokesPyramid.channel(ChannelId_Indexed)->size(), size);
        EXPECT_EQ(data->strokesPyramid.channel(ChannelId_Indexed)->type(), DataStorage::ChannelType_UInt8);
        EXPECT_EQ(Strokes(), c.expected());
    }
}

TEST_F(DataUtilsTest, SavingNextToAnOlderVersionKeepsItsStrokes)
{
    // Both saves are region saves into a stored channel of the right size,
    // the case that writes into the stored channel rather than replacing it.
    ws.BeginTransaction(QStringLiteral("One"), QString(), 0);
    Paint(IRect(0, 0, 64, 64), StrokeDrop);
    data->SaveStrokes(RectRegion());
    ws.CommitTransaction();
    const DocumentData::ptr_t older = ws.GetDocument();
    const QVariant olderValue = older->GetMetaDataSection(DataUtils::kStrokesSection)->GetValue(DataUtils::kStrokesValue);
    // The bytes are copied out before the second save. olderValue only holds a reference to the
    // channel, so comparing through it later would compare the channel with itself even if it had
    // been written to.
    const std::vector<std::uint8_t> olderStrokes = Bytes(*olderValue.value<DataChannel::shared_ptr_t>());

    ws.BeginTransaction(QStringLiteral("Two"), QString(), 0);
    Paint(IRect(0, 0, 64, 64), StrokeKeep);
    RectRegion r;
    r.assign(IRect(0, 0, 64, 64));
    data->SaveStrokes(r);
    ws.CommitTransaction();
    // Confirms that the commit produced a separate document object; if both were the same, the
    // comparison below would say nothing about older versions.
    EXPECT_NE(ws.GetDocument(), older);
    const QVariant kept = older->GetMetaDataSection(DataUtils::kStrokesSection)->GetValue(DataUtils::kStrokesValue);
    // The second save covers the same 64 x 64 square with another value, so a write into a channel
    // still shared with the older version would show up here.
    EXPECT_EQ(Bytes(*kept.value<DataChannel::shared_ptr_t>()), olderStrokes);
}

TEST_F(DataUtilsTest, SelectionCommandsOnTheForegroundMask)
{
    const ISize doc(W, H);
    const std::vector<std::uint8_t> full(std::size_t(W) * H, 255), zeros(std::size_t(W) * H, 0);
    const std::vector<std::uint8_t> partial = Random(ISize(70, 40), 11);
    // The 70 x 40 selection covers x 64 to 134 and y 32 to 72, entirely inside the document, so
    // partialView can write it without clipping.
    const IPoint partialAt(64, 32);
    // The selection at every document pixel (0 outside its channel).
    const auto partialView = [&] {
        std::vector<std::uint8_t> v(std::size_t(W) * H, 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 70; ++x)
                v[std::size_t(y + partialAt.y) * W + x + partialAt.x] = partial[std::size_t(y) * 70 + x];
        return v;
    };
    // The expected mask after a clear: inverted keeps what is not selected, otherwise what is
    // selected is kept. For a mask sample of 200 and a selection sample of 51, the inverted result
    // is 200 * 204 / 255 = 160 and the other is 200 * 51 / 255 = 40.
    const auto product = [&](bool inverted) {
        const std::vector<std::uint8_t> s = partialView();
        std::vector<std::uint8_t> v(mask.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = std::uint8_t(std::lround(mask[i] * (inverted ? 255 - s[i] : s[i]) / 255.0));
        return v;
    };
    struct Case {
        const char* what;
        ISize size; // the active selection (empty: none)
        IPoint at;
        const std::vector<std::uint8_t>* content;
        // The number given to SelectionOperation: 1 deselects, 2 selects all, 3 inverts, 4 clears
        // the selected part of the mask and 5 clears the rest. Another number must do nothing.
        int kind;
        const char* state; // the history state recorded, or null for none
        std::function<std::vector<std::uint8_t>()> mask; // the foreground mask after
    };
    const auto unchanged = [&] { return mask; };
    // Commands that would change nothing must not record a state. An all-zero selection counts as
    // none for deselect and clear. A full mask at 1, 0 leaves column 0 unselected, so select all
    // still has work to do, although every sample of the channel is 255.
    const Case cases[] = {
        {"deselect of an all-zero selection", doc, IPoint(0, 0), &zeros, 1, nullptr, unchanged},
        {"deselect", doc, IPoint(0, 0), &full, 1, "Deselect", unchanged},
        {"deselect without a selection", ISize(0, 0), IPoint(0, 0), nullptr, 1, nullptr, unchanged},
        {"select all when all is selected", doc, IPoint(0, 0), &full, 2, nullptr, unchanged},
        {"select all of a full mask at 1, 0", doc, IPoint(1, 0), &full, 2, "Select All", unchanged},
        {"select all over an empty selection", doc, IPoint(0, 0), &zeros, 2, "Select All", unchanged},
        {"select all without a selection", ISize(0, 0), IPoint(0, 0), nullptr, 2, "Select All", unchanged},
        {"inverse", ISize(70, 40), partialAt, &partial, 3, "Inverse select", unchanged},
        {"inverse without a selection", ISize(0, 0), IPoint(0, 0), nullptr, 3, nullptr, unchanged},
        {"clear a full selection", doc, IPoint(0, 0), &full, 4, "Clear select{TC}HotkeysUI", [&] { return zeros; }},
        {"clear outside a full selection", doc, IPoint(0, 0), &full, 5, "Clear out of select{TC}HotkeysUI", unchanged},
        {"clear an offset selection", ISize(70, 40), partialAt, &partial, 4, "Clear select{TC}HotkeysUI",
         [&] { return product(true); }},
        {"clear outside an offset selection", ISize(70, 40), partialAt, &partial, 5,
         "Clear out of select{TC}HotkeysUI", [&] { return product(false); }},
        {"clear an empty selection", doc, IPoint(0, 0), &zeros, 4, nullptr, unchanged},
        {"clear without a selection", ISize(0, 0), IPoint(0, 0), nullptr, 5, nullptr, unchanged},
        {"an unknown kind", doc, IPoint(0, 0), &full, 6, nullptr, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.content)
            AddSelection(c.size, c.at, *c.content);
        const int before = Entries();
        data->SelectionOperation(c.kind);
        // Holds for the cases that do nothing as well: a command that bails out must not leave a
        // transaction open, or the next BeginTransaction would meet it.
        EXPECT_FALSE(ws.IsTransactionOpen());
        if (c.state) {
            EXPECT_EQ(Entries(), before + 1);
            // The recorded name is compared whole, including the part in braces, so the strings in
            // the table must match it character for character.
            EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QString::fromLatin1(c.state));
        } else {
            EXPECT_EQ(Entries(), before);
        }
        const std::vector<std::uint8_t> expected = c.mask();
        const std::vector<std::uint8_t> now = ForegroundMask();
        int worst = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            worst = std::max(worst, std::abs(int(now[i]) - int(expected[i])));
        EXPECT_LE(worst, 1) << "within the multiply kernel's rounding";
    }
}

TEST_F(DataUtilsTest, LayerVisibilityOutsideTheHistory)
{
    const auto visible = [&] { return bool(ws.GetDocument()->FindLayer(1)->flags & Layer::Flag_Visible); };
    ASSERT_TRUE(visible());
    const int before = Entries();
    // The list covers both changes and repeats: true on a layer already visible, then false twice,
    // then back. A version that toggled instead of setting would fail on the first request.
    for (bool request : {true, false, false, true}) {
        data->SetLayerVisible(1, request);
        EXPECT_EQ(visible(), request);
    }
    data->SetLayerVisible(77, false); // no such layer
    // Checked once after all the calls, so neither the effective changes, the repeats nor the
    // unknown id may add an entry.
    EXPECT_EQ(Entries(), before);
    EXPECT_FALSE(ws.IsTransactionOpen());
}

// T must be the sample type that matches type, because fillRect receives only the address of one
// value; a smaller T would let it read past the variable.
template <class T>
DataChannel::shared_ptr_t Uniform(DataStorage::ChannelType type, T value)
{
    DataChannel::shared_ptr_t ch(new DataChannel(ISize(100, 70), type));
    DataStorage::fillRect(*ch, IRect(0, 0, 100, 70), &value);
    return ch;
}

TEST(PlaneRoutines, FullOpacity)
{
    using namespace DataStorage;
    DataChannel::shared_ptr_t almost = Uniform<std::uint8_t>(ChannelType_UInt8, 255);
    const std::uint8_t v254 = 254;
    // Lowers just the last sample, in the bottom right corner, so a scan that stops before the
    // final row or column would wrongly report an opaque channel.
    fillRect(*almost, IRect(99, 69, 100, 70), &v254);
    struct Case {
        const char* what;
        DataChannel::shared_ptr_t channel;
        bool opaque;
    };
    // The values sit close to the limit on purpose. 65280 is 0xFF00, whose high byte alone looks
    // like 255, so 16-bit samples must be compared in full. Float 2 shows that opaque means equal
    // to 1, not at least 1.
    const Case cases[] = {
        {"8-bit 255", Uniform<std::uint8_t>(ChannelType_UInt8, 255), true},
        {"8-bit 254", Uniform<std::uint8_t>(ChannelType_UInt8, 254), false},
        {"8-bit 255 but one sample", almost, false},
        {"16-bit 65535", Uniform<std::uint16_t>(ChannelType_UInt16, 65535), true},
        {"16-bit 65280", Uniform<std::uint16_t>(ChannelType_UInt16, 65280), false},
        {"float 1", Uniform<float>(ChannelType_Float, 1.0f), true},
        {"float 0.999", Uniform<float>(ChannelType_Float, 0.999f), false},
        {"float 2", Uniform<float>(ChannelType_Float, 2.0f), false},
        {"double 1", Uniform<double>(ChannelType_Double, 1.0), true},
        {"double 0.999", Uniform<double>(ChannelType_Double, 0.999), false},
        {"null", DataChannel::shared_ptr_t(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsChannelFullyOpaque(c.channel.get()), c.opaque);
        if (!c.channel)
            continue;
        // Starts with a red channel only: a plane without alpha has nothing transparent. Once the
        // channel is set as alpha, the answer must be the opposite of the channel test.
        PixelPlane plane(channelBit(ChannelId_Red), c.channel->type(), c.channel->size());
        EXPECT_FALSE(HasTransparency(plane)) << "no alpha channel";
        plane.setChannel(ChannelId_Alpha, *c.channel);
        EXPECT_EQ(HasTransparency(plane), !c.opaque);
    }
}

TEST(PlaneRoutines, FillRectIsClippedAndMakesAlphaOpaque)
{
    using namespace DataStorage;
    const std::uint32_t rgba = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue)
        | channelBit(ChannelId_Alpha);
    struct Case {
        const char* what;
        std::uint32_t channels;
        IRect rect;
    };
    const Case cases[] = {
        {"inside", rgba, IRect(10, 20, 90, 60)},
        {"reaching out on every side", rgba, IRect(-5, -7, 300, 200)},
        {"no alpha", rgba & ~channelBit(ChannelId_Alpha), IRect(64, 0, 130, 65)},
        {"outside", rgba, IRect(200, 0, 260, 40)},
    };
    const QColor colour(10, 200, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelPlane plane(c.channels, ChannelType_UInt8, ISize(130, 75));
        FillPlaneRect(plane, c.rect, ColorExchange(colour));
        // The expected area is worked out separately from the fill: -5, -7, 300, 200 becomes 0, 0,
        // 130, 75, and the rectangle starting at x 200 leaves no pixel inside.
        const IRect in = c.rect.clippedTo(130, 75);
        // Alpha is expected at 255 because a QColor built from three components is opaque.
        const struct {
            ChannelId id;
            int value;
        } expect[] = {{ChannelId_Red, 10}, {ChannelId_Green, 200}, {ChannelId_Blue, 30}, {ChannelId_Alpha, 255}};
        for (const auto& e : expect) {
            const DataChannel* ch = plane.channel(e.id);
            if (!ch)
                continue;
            const std::vector<std::uint8_t> s = Bytes(*ch);
            int wrong = 0;
            for (int y = 0; y < 75; ++y)
                for (int x = 0; x < 130; ++x) {
                    // Pixels outside the rectangle must still be 0, so the fill is checked for
                    // spilling over too. Mismatches are counted and reported once per channel,
                    // rather than up to 9750 times, one for each pixel of the 130 x 75 plane.
                    const bool inside = x >= in.left && x < in.right && y >= in.top && y < in.bottom;
                    wrong += s[std::size_t(y) * 130 + x] != (inside ? e.value : 0);
                }
            EXPECT_EQ(wrong, 0) << "channel " << int(e.id);
        }
    }
}

} // namespace
