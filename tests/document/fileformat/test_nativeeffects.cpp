// The effects list record of the native format and the record of each
// effect kind: round trips of all ten kinds, the exact bytes of a record,
// the position byte always written, and what damaged or odd records read
// as. The seeds of the effects list's fuzz target are this writer's output
// and are checked against it here.

#include "EffectTestSupport.h"
#include "LayerEffectTestSupport.h"
#include "NativeTestSupport.h"

#include "document/effects/EffectFactory.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeEffects.h"
#include "document/fileformat/native/ValueRecords.h"

#include <QColor>
#include <QDir>
#include <QFile>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat::Native;
using DataStorage::ColorExchange;
using NativeTest::ErrorOf;
using NativeTest::Memory;

using EffectList = std::vector<LayerEffect::ptr_t>;

// Each call uses a fresh memory stream, so the returned bytes start at offset 0 and hold nothing
// but the list. The optional bytes argument receives the writer's own count, which a test can hold
// against the real size of the data.
QByteArray WriteList(const EffectList& effects, std::int64_t* bytes = nullptr)
{
    Memory m;
    const std::int64_t n = WriteEffectsList(m.stream, effects);
    if (bytes)
        *bytes = n;
    return m.data;
}

// The window covers exactly the given bytes, so a record that asks for more than is there fails in
// the window with an exception instead of returning stray data.
EffectList ReadList(const QByteArray& bytes)
{
    Memory m(bytes);
    BlockFileStruct record(m.stream, 0, std::uint64_t(bytes.size()));
    return ReadEffectsList(record);
}

// Reads the block index alone and no records. It therefore also shows keys that ReadList would
// pass over, and their order in the file.
std::vector<std::uint32_t> KeysOf(const QByteArray& list)
{
    Memory m(list);
    std::vector<std::uint32_t> keys;
    for (const BlockIndexEntry& e : ReadBlockIndex(m.stream))
        keys.push_back(e.key);
    return keys;
}

// The bytes of a record, value by value.
struct Rec {
    QByteArray b;
    // Each value goes through a temporary stream and its bytes are appended to b. Number formats
    // thus come from the stream class that the writer uses, while the order of the fields is
    // spelled out by hand in the test.
    template <class F>
    Rec& Add(F&& write)
    {
        Memory m;
        write(m.stream);
        b += m.data;
        return *this;
    }
    Rec& U8(int v) { return Add([v](auto& s) { s.WriteByte(std::uint8_t(v)); }); }
    // Takes 64 bits so that negative values and large unsigned ones both fit before the cast. -5
    // becomes the dword 0xfffffffb, which the reader must take as signed again.
    Rec& U32(std::int64_t v) { return Add([v](auto& s) { s.WriteDword(std::uint32_t(v)); }); }
    Rec& F32(float v) { return Add([v](auto& s) { s.WriteFloat(v); }); }
    Rec& Color(const ColorExchange& c) { return Add([&c](auto& s) { WriteColorRecord(s, c); }); }
    // The nine bytes that open the records here: the disabled byte, the blend mode as a dword and
    // the opacity as a float. The colour follows them.
    Rec& Head(float opacity = 1.0f, int mode = 2) { return U8(0).U32(mode).F32(opacity); }
    QByteArray Bytes() const { return b; }
};

// A list record of the given (key, record) pairs.
QByteArray ListOf(const std::vector<std::pair<std::uint32_t, QByteArray>>& records)
{
    // The records come first, back to back in the order of the pairs, and the index comes after
    // them with a key and a length for each. Nothing checks the pairs, so unknown keys and empty
    // records can be put into a list.
    Memory m;
    BlockList list;
    for (const auto& [key, bytes] : records) {
        m.stream.WriteBytes(bytes.constData(), bytes.size());
        list.push_back({key, std::uint64_t(bytes.size())});
    }
    WriteBlockIndex(m.stream, list);
    return m.data;
}

// Returns null when the reader skipped the record, as it does for an unknown key. Exceptions from
// the reader pass through, so callers that expect damage wrap the call in ErrorOf.
LayerEffect::ptr_t ReadOne(std::uint32_t key, const QByteArray& record)
{
    const EffectList list = ReadList(ListOf({{key, record}}));
    return list.empty() ? LayerEffect::ptr_t() : list.front();
}

// Throws on a mismatch because a reference has to be returned and an EXPECT would carry on without
// one. A null effect ends up here too, since qobject_cast gives null for null. E may be a base
// class: BaseEmboss accepts the whole emboss family.
template <class E>
const E& As(const LayerEffect::ptr_t& e)
{
    const E* p = qobject_cast<const E*>(e.get());
    if (!p)
        throw std::runtime_error("effect of another class");
    return *p;
}

// Black is also the default colour of the stroke and the drop shadow. A test that must tell a
// stored colour from a default therefore stores green.
const ColorExchange kBlack{QColor(Qt::black)};
const ColorExchange kGreen{QColor(0, 255, 0)};

// The index in the list equals the kind, which the tests rely on when they pick read[5] or
// read[7]. The objects are new on each call, so a test may change them afterwards.
EffectList AllTen(bool customised)
{
    EffectList list;
    for (int type = 0; type < 10; ++type) {
        LayerEffect::ptr_t e(NewLayerEffect(type));
        if (customised)
            Testing::Customise(*e);
        list.push_back(e);
    }
    return list;
}

// The pass with default values would not notice a field that is missing from the record, because a
// new object has the same value anyway. The customised pass is the one that shows the fields are
// stored.
TEST(NativeEffects, AllTenKindsRoundTrip)
{
    for (const bool customised : {false, true}) {
        SCOPED_TRACE(customised);
        const EffectList written = AllTen(customised);
        std::int64_t bytes = 0;
        const QByteArray list = WriteList(written, &bytes);
        EXPECT_EQ(bytes, list.size());
        // Kinds 0 to 9 in list order, by their record keys.
        EXPECT_EQ(KeysOf(list), (std::vector<std::uint32_t>{18, 14, 16, 21, 24, 22, 20, 15, 17, 19}));

        const EffectList read = ReadList(list);
        // Must stop the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(read.size(), written.size());
        for (size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(written[i]->metaObject()->className());
            EXPECT_EQ(read[i]->GetType(), written[i]->GetType());
            EXPECT_EQ(read[i]->disabled, customised);
            // The knock-out is not stored: a read drop shadow has it off.
            if (auto* d = qobject_cast<DropShadow*>(written[i].get())) {
                EXPECT_FALSE(As<DropShadow>(read[i]).params.LayerKnocks);
                // Changes the written object after it was saved, so that IsEqual below compares
                // stored fields. This has to come before that comparison, or a knock-out that was
                // on would make the two differ.
                d->params.LayerKnocks = false;
            }
            EXPECT_TRUE(read[i]->IsEqual(*written[i]));
            EXPECT_EQ(read[i]->GetCombiner()->GetMode(), written[i]->GetCombiner()->GetMode());
        }
        // Index 7 is the colour stroke, which needs a combiner class of its own. The comparison of
        // modes above would not reveal a combiner of another class.
        EXPECT_TRUE(dynamic_cast<const ColorStroke::StrokeCombiner*>(read[7]->GetCombiner().get()));
        // Alpha kept where the kind compares it.
        EXPECT_EQ(As<OuterGlow>(read[5]).params.GlowColor.values[3], customised ? 0.5f : 1.0f);
    }
}

TEST(NativeEffects, ListOrderAndKindsWithoutRecord)
{
    // These are kinds 2, 7 and 4 with the keys 16, 15 and 24. Neither sequence is sorted, so a
    // writer that ordered the list by kind or by key would fail here.
    const EffectList three = {LayerEffect::ptr_t(new DropShadow), LayerEffect::ptr_t(new ColorStroke),
                              LayerEffect::ptr_t(new Satin)};
    const QByteArray list = WriteList(three);
    EXPECT_EQ(KeysOf(list), (std::vector<std::uint32_t>{16, 15, 24}));
    const EffectList read = ReadList(list);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->GetType(), LayerEffect_DropShadow);
    EXPECT_EQ(read[1]->GetType(), LayerEffect_ColorStroke);
    EXPECT_EQ(read[2]->GetType(), LayerEffect_Satin);

    // No effect with a record: nothing at all is written.
    std::int64_t bytes = -1;
    EXPECT_TRUE(WriteList({}, &bytes).isEmpty());
    // The variable started at -1, so the 0 comes from the writer's return value and not from the
    // initialisation.
    EXPECT_EQ(bytes, 0);
    // Kind 10 has the record key 0, which stands for no record, so the list counts as empty and
    // not even an index is written.
    EXPECT_TRUE(WriteList({Testing::MakeEffect(10)}, &bytes).isEmpty());
    EXPECT_EQ(bytes, 0);
    // An object that only claims a kind's type is not one of its class.
    EXPECT_TRUE(WriteList({Testing::MakeEffect(LayerEffect_ColorOverlay)}, &bytes).isEmpty());
    // Around one that is, it is passed over.
    const QByteArray mixed = WriteList({Testing::MakeEffect(10), LayerEffect::ptr_t(new ColorOverlay)});
    EXPECT_EQ(KeysOf(mixed), (std::vector<std::uint32_t>{14}));
}

TEST(NativeEffects, StrokeRecordBytes)
{
    Memory m;
    const ColorStroke stroke; // Size 3, Smooth 0, Border 1, Center
    const std::int64_t n = WriteEffectRecord(m.stream, stroke);
    // The last byte is the position plus one, so 2 stands for Center. Writing out the whole record
    // fixes the order of the fields, which a round trip cannot do: a writer and a reader that
    // swapped the same two fields would still agree.
    const QByteArray expected =
        Rec().Head().Color(kBlack).U32(3).U32(100).U32(0).U32(1).U8(2).Bytes();
    EXPECT_EQ(m.data.toHex(), expected.toHex());
    EXPECT_EQ(n, expected.size());
}

TEST(NativeEffects, PositionIsAlwaysWrittenWithinItsRange)
{
    // The position is limited to 0 to 2 and then stored plus one: 3 becomes 2 and is written as 3,
    // -1 becomes 0 and is written as 1. The limit has to come before the addition, since INT_MAX
    // plus one would overflow.
    const struct {
        int type, position, byte, readBack;
    } cases[] = {
        {LayerEffect_ColorStroke, 3, 3, 2},  {LayerEffect_ColorStroke, -1, 1, 0},
        {LayerEffect_ColorStroke, 0, 1, 0},  {LayerEffect_ColorStroke, INT_MAX, 3, 2},
        {LayerEffect_Bevel, 7, 3, 2},        {LayerEffect_Emboss, -4, 1, 0},
        {LayerEffect_Scarf, 1, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        LayerEffect::ptr_t e(NewLayerEffect(c.type));
        // The stroke and the emboss family keep their position in different parameter types, so
        // the field has to be reached through the class.
        if (auto* s = qobject_cast<ColorStroke*>(e.get()))
            s->params.Position = c.position;
        else
            qobject_cast<BaseEmboss*>(e.get())->params.Position = c.position;
        Memory m;
        WriteEffectRecord(m.stream, *e);
        // The position is the last byte of both kinds of record, which is what lets a record end
        // before it.
        EXPECT_EQ(std::uint8_t(m.data.back()), c.byte);
        const LayerEffect::ptr_t back = ReadOne(EffectRecordKey(c.type), m.data);
        const int read = c.type == LayerEffect_ColorStroke ? As<ColorStroke>(back).params.Position
                                                           : As<BaseEmboss>(back).params.Position;
        EXPECT_EQ(read, c.readBack);
    }
}

// Records built by hand, each with what it must read as.
struct OddRecord {
    const char* name;
    std::uint32_t key;
    // Called inside ErrorOf while the case runs, so an exception from building the record is
    // reported under the name of its case as well.
    std::function<QByteArray()> bytes;
    // Runs after the effect was found to be non-null and of the type that belongs to the key.
    std::function<void(const LayerEffect::ptr_t&)> check;
};

// The stroke's values after the head and colour, without the position byte.
Rec StrokeBody(float opacity = 1.0f)
{
    // Size 5, smoothness 2 and border 50 differ from the defaults 3, 0 and 1, so a reader that
    // gave up early and kept the defaults would be noticed.
    Rec r;
    r.Head(opacity).Color(kBlack).U32(5).U32(100).U32(2).U32(50);
    return r;
}

// The emboss family's values after the head, without the position byte.
Rec EmbossBody(std::int64_t depth = 30, std::int64_t altitude = 20, std::int64_t gradient = 15)
{
    // The arguments are not in the order of the record: the altitude is written before the depth,
    // and the gradient comes last. The defaults lie inside the limits, so a case sets just the
    // values it is about.
    Rec r;
    r.Head().Color(kGreen).Color(kBlack);
    r.U32(80).U32(80).U32(10).U32(3).U32(135).U32(altitude).U32(depth).U32(50).U32(gradient);
    return r;
}

Rec ShadowRecord(float opacity, const ColorExchange& color, std::int64_t distance, std::int64_t angle,
                 std::int64_t spread, std::int64_t size)
{
    // Mode 11 differs from the default of Head, so a test can see that the stored mode was read.
    // The numbers are 64 bits wide to let through both INT_MIN and values far above the limits.
    Rec r;
    r.Head(opacity, 11).Color(color).U32(distance).U32(angle).U32(spread).U32(size);
    return r;
}

Rec GlowRecord(std::int64_t range)
{
    // The outer glow (key 22) and the inner glow (key 20) share this layout, so one builder serves
    // both.
    Rec r;
    r.Head(0.35f).Color(kGreen).U32(10).U32(range).U32(7);
    return r;
}

// NaN compares false with everything, so a limit made of plain comparisons may let it through. The
// reader has to test for it separately.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

const DropShadow& Shadow(const LayerEffect::ptr_t& e)
{
    return As<DropShadow>(e);
}

TEST(NativeEffects, OddRecordsReadSafely)
{
    // Starts from green, so the default black that is expected back cannot be mistaken for the
    // stored colour. One bad component is enough to give up the whole colour.
    ColorExchange nanColor = kGreen;
    nanColor.values[1] = kNaN;
    ColorExchange infColor = kGreen;
    infColor.values[3] = -kInf;
    const std::vector<OddRecord> cases = {
        {"stroke without its position byte reads Center", 15, [] { return StrokeBody().Bytes(); },
         [](const LayerEffect::ptr_t& e) {
             // A missing last byte must not cost the values in front of it, hence the check of the
             // border. The families differ on a bad byte: the stroke falls back to a fixed
             // position, while the emboss kinds keep the one their class starts with, 0 for Bevel,
             // 1 for Emboss and 2 for Scarf.
             EXPECT_EQ(As<ColorStroke>(e).params.Position, StrokePosition_Center);
             EXPECT_EQ(As<ColorStroke>(e).params.Border, 50);
         }},
        {"stroke position byte 7 reads Inner", 15, [] { return StrokeBody().U8(7).Bytes(); },
         [](const LayerEffect::ptr_t& e) { EXPECT_EQ(As<ColorStroke>(e).params.Position, 0); }},
        {"bevel without its position byte keeps its own", 17, [] { return EmbossBody().Bytes(); },
         [](const LayerEffect::ptr_t& e) { EXPECT_EQ(As<Bevel>(e).params.Position, 0); }},
        {"scarf position byte 0 keeps its own", 19, [] { return EmbossBody().U8(0).Bytes(); },
         [](const LayerEffect::ptr_t& e) { EXPECT_EQ(As<Scarf>(e).params.Position, 2); }},
        {"emboss position byte 4 keeps its own", 18, [] { return EmbossBody().U8(4).Bytes(); },
         [](const LayerEffect::ptr_t& e) { EXPECT_EQ(As<Emboss>(e).params.Position, 1); }},
        {"emboss depth, altitude limited; gradient as stored", 18,
         [] { return EmbossBody(0, 1000, -7).U8(3).Bytes(); },
         [](const LayerEffect::ptr_t& e) {
             // Depth 0 is raised to 1 and altitude 1000 lowered to 90, but the gradient has no
             // limit, so -7 stays. Position byte 3 becomes 2.
             const auto& p = As<Emboss>(e).params;
             EXPECT_EQ(p.Depth, 1);
             EXPECT_EQ(p.Altitude, 90);
             EXPECT_EQ(p.Gradient, -7);
             EXPECT_EQ(p.Position, 2);
         }},
        {"opacity NaN takes the kind's default", 16,
         [] { return ShadowRecord(kNaN, kBlack, 15, 135, 5, 20).Bytes(); },
         [](const LayerEffect::ptr_t& e) {
             // A bad opacity is replaced on its own; the mode stored next to it is still taken.
             EXPECT_FLOAT_EQ(e->GetCombiner()->GetOpacity(), 0.65f);
             EXPECT_EQ(e->GetCombiner()->GetMode(), 11);
         }},
        {"opacity infinite takes the kind's default", 14,
         [] { return Rec().Head(kInf).Color(kGreen).Bytes(); },
         [](const LayerEffect::ptr_t& e) { EXPECT_FLOAT_EQ(e->GetCombiner()->GetOpacity(), 1.0f); }},
        {"opacity 1.5 reads 1.0", 16, [] { return ShadowRecord(1.5f, kBlack, 15, 135, 5, 20).Bytes(); },
         [](const LayerEffect::ptr_t& e) { EXPECT_EQ(e->GetCombiner()->GetOpacity(), 1.0f); }},
        {"opacity -3 reads 0", 16, [] { return ShadowRecord(-3.0f, kBlack, 15, 135, 5, 20).Bytes(); },
         [](const LayerEffect::ptr_t& e) { EXPECT_EQ(e->GetCombiner()->GetOpacity(), 0.0f); }},
        {"colour with a NaN component takes the default", 16,
         [nanColor] { return ShadowRecord(0.5f, nanColor, 15, 135, 5, 20).Bytes(); },
         [](const LayerEffect::ptr_t& e) { EXPECT_TRUE(Shadow(e).params.OverlayColor.IsEqual(kBlack)); }},
        {"colour with an infinite alpha takes the default", 14,
         [infColor] { return Rec().Head().Color(infColor).Bytes(); },
         [](const LayerEffect::ptr_t& e) {
             EXPECT_TRUE(As<ColorOverlay>(e).params.OverlayColor.IsEqual(ColorExchange(QColor(Qt::red))));
         }},
        {"lengths and angles limited", 16,
         [] { return ShadowRecord(0.5f, kGreen, -5, 540, 1000, 1000000000).Bytes(); },
         [](const LayerEffect::ptr_t& e) {
             // Lengths stop at their limits, but the angle wraps: 540 - 360 = 180. Limiting it
             // like a length would turn the effect to another direction.
             const auto& p = Shadow(e).params;
             EXPECT_EQ(p.Distance, 0);
             EXPECT_EQ(p.Angle, 180);
             EXPECT_EQ(p.Spread, 100);
             EXPECT_EQ(p.Size, 250);
             EXPECT_TRUE(p.OverlayColor.IsEqual(kGreen));
         }},
        {"huge distance and the lowest angle", 16,
         [] { return ShadowRecord(0.5f, kGreen, 0x7fffffff, INT_MIN, 0, 0).Bytes(); },
         [](const LayerEffect::ptr_t& e) {
             // The angle is the remainder by 360 with its sign kept: 2147483648 is 5965232 * 360 +
             // 128, so INT_MIN reads as -128. Negating INT_MIN first would overflow.
             EXPECT_EQ(Shadow(e).params.Distance, 3000);
             EXPECT_EQ(Shadow(e).params.Angle, -128);
         }},
        {"glow range 0 reads 1", 22, [] { return GlowRecord(0).Bytes(); },
         [](const LayerEffect::ptr_t& e) { EXPECT_EQ(As<OuterGlow>(e).params.Range, 1); }},
        {"glow range 250 reads 100", 20, [] { return GlowRecord(250).Bytes(); },
         [](const LayerEffect::ptr_t& e) { EXPECT_EQ(As<InnerGlow>(e).params.Range, 100); }},
        {"satin inverts for any non-zero byte; its size limited", 24,
         [] { return Rec().Head().Color(kGreen).U32(10).U32(-200).U32(301).U8(2).Bytes(); },
         [](const LayerEffect::ptr_t& e) {
             // The stored byte is 2, so a comparison with 1 would miss it. The angle wraps upwards
             // here: -200 + 360 = 160.
             EXPECT_TRUE(As<Satin>(e).params.Invert);
             EXPECT_EQ(As<Satin>(e).params.Angle, 160);
             EXPECT_EQ(As<Satin>(e).params.Size, 300);
         }},
        {"any disabled byte but 0 disables; the mode as stored", 21,
         [] {
             return Rec().U8(9).U32(9999).F32(0.5f).Color(kGreen).U32(4000).U32(10).U32(-1).U32(251).Bytes();
         },
         [](const LayerEffect::ptr_t& e) {
             EXPECT_TRUE(e->disabled);
             EXPECT_EQ(e->GetCombiner()->GetMode(), 9999);
             const auto& p = As<InnerShadow>(e).params;
             EXPECT_EQ(p.Distance, 3000);
             EXPECT_EQ(p.Choke, 0);
             EXPECT_EQ(p.Size, 250);
         }},
    };
    for (const OddRecord& c : cases) {
        SCOPED_TRACE(c.name);
        LayerEffect::ptr_t e;
        EXPECT_EQ(ErrorOf([&] { e = ReadOne(c.key, c.bytes()); }), "");
        // Has to stop the test, because the lines below use the effect without a further check.
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetType(), EffectTypeOfKey(c.key));
        c.check(e);
    }
}

TEST(NativeEffects, DamagedListsFail)
{
    // The record ends with the border's four bytes and the position byte. Cutting three bytes
    // leaves half of the border, and that fails, whereas losing the position byte alone is
    // accepted.
    const QByteArray stroke = StrokeBody().U8(2).Bytes();
    // Cut inside the values: the window refuses the read.
    EXPECT_EQ(ErrorOf([&] { ReadOne(15, stroke.left(stroke.size() - 3)); }), "Read beyond of file!");
    EXPECT_EQ(ErrorOf([&] { ReadOne(16, Rec().Head().Bytes()); }), "Read beyond of file!");
    EXPECT_EQ(ErrorOf([&] { ReadOne(14, Rec().U8(0).U32(2).Bytes()); }), "Read beyond of file!");
    // An index entry of length 0.
    EXPECT_EQ(ErrorOf([&] { ReadList(ListOf({{14, QByteArray()}})); }), "Invalid block size!");
    // A changed length in the index.
    QByteArray list = ListOf({{14, Rec().Head().Color(kGreen).Bytes()}});
    // A single flipped bit is reported as a checksum failure and not as a read past the end, so
    // the error names the index as the damaged part.
    list[list.size() - 8 - 4] = char(list[list.size() - 8 - 4] ^ 1);
    EXPECT_EQ(ErrorOf([&] { ReadList(list); }), "CRC error!");
}

TEST(NativeEffects, UnknownKeysAreSkipped)
{
    // An unknown record still takes up its length. The overlay behind "anything" is found in the
    // right place only if those eight bytes are counted.
    const QByteArray overlay = Rec().Head().Color(kGreen).Bytes();
    const EffectList read = ReadList(ListOf({{23, QByteArray("anything")}, {14, overlay}, {99, QByteArray("x")}}));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(As<ColorOverlay>(read[0]).params.OverlayColor.IsEqual(kGreen));
    EXPECT_TRUE(ReadList(ListOf({{23, QByteArray("x")}})).empty());
    for (int type = 0; type < 10; ++type) {
        // Key 0 means that a kind has no record, so none of the ten kinds may map to it. The next
        // check shows that the two mappings undo each other.
        EXPECT_NE(EffectRecordKey(type), 0u);
        EXPECT_EQ(EffectTypeOfKey(EffectRecordKey(type)), type);
    }
    EXPECT_EQ(EffectRecordKey(10), 0u);
    EXPECT_EQ(EffectTypeOfKey(23), -1);
}

// The seeds of the fuzz target: the writer's lists, and a few odd ones made
// from them. ILVEX_WRITE_SEEDS=1 writes them into the corpus.
std::vector<std::pair<QString, QByteArray>> Seeds()
{
    // Kept without its position byte on purpose: the writer itself always adds that byte, so this
    // form has to be built by hand.
    const QByteArray strokeShort = StrokeBody().Bytes();
    return {
        {QStringLiteral("defaults-all-ten"), WriteList(AllTen(false))},
        {QStringLiteral("custom-all-ten"), WriteList(AllTen(true))},
        {QStringLiteral("shadow-stroke-satin"),
         WriteList({LayerEffect::ptr_t(new DropShadow), LayerEffect::ptr_t(new ColorStroke),
                    LayerEffect::ptr_t(new Satin)})},
        {QStringLiteral("stroke-without-position"), ListOf({{15, strokeShort}})},
        {QStringLiteral("unknown-keys"),
         ListOf({{23, QByteArray("abc")}, {14, Rec().Head(kNaN).Color(kGreen).Bytes()}})},
        {QStringLiteral("limits"), ListOf({{16, ShadowRecord(2.0f, kGreen, -5, INT_MIN, 999, 1 << 30).Bytes()},
                                           {22, GlowRecord(0).Bytes()},
                                           {18, EmbossBody(0, 1000, -7).U8(9).Bytes()}})},
    };
}

TEST(NativeEffects, FuzzSeedsAreTheWritersOutput)
{
    NativeTest::CheckSeeds(ILVEX_EFFECTS_CORPUS, Seeds());
}

} // namespace
