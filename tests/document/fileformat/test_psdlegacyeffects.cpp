// The legacy layer effects block "lrFX": records framed by their size
// within the block, the fields of each body read only from the bytes it
// has, the colour records read by the document's colour mode, and the tree
// turned into effects (rounding, clamps, the global light, the bevel's
// classes). psd-tools writes blocks that we read back.

#include "PsdEffectsTestSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"
#include "document/layers/LayerGroup.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <string>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// Builds big-endian input by chained calls: each method appends and returns the object itself, so
// a record body can be written in the order of its fields. The wider integers are made from the
// narrower ones, down to single bytes.
struct Bytes {
    QByteArray b;
    // Keeps the low 8 bits and drops the rest, which the 16-bit method relies on when it passes
    // its value unmasked.
    Bytes& u8(int v)
    {
        b.append(char(v));
        return *this;
    }
    Bytes& u16(int v) { return u8(v >> 8).u8(v); }
    Bytes& u32(std::uint32_t v) { return u16(int(v >> 16)).u16(int(v & 0xFFFF)); }
    // A 16.16 fixed-point number: 120 becomes 0x00780000. The step through a signed integer is
    // needed for negative angles, as converting a negative double straight to an unsigned type is
    // undefined.
    Bytes& fixed(double v) { return u32(std::uint32_t(std::int32_t(v * 65536.0))); }
    // Appends exactly four bytes, so the argument needs at least four characters; shorter keys
    // carry their trailing spaces, as in "mul ".
    Bytes& tag(const char* four)
    {
        b.append(four, 4);
        return *this;
    }
    // A colour record: space word, four component words.
    Bytes& color(int c1, int c2, int c3, int c4) { return u16(0).u16(c1).u16(c2).u16(c3).u16(c4); }
    Bytes& blend(const char* key) { return tag("8BIM").tag(key); }
    Bytes& raw(const QByteArray& more)
    {
        b.append(more);
        return *this;
    }
};

// Puts the 12-byte head in front of a body. A size of 0 or more replaces the true one, which lets
// a test state a length that does not match the bytes that follow.
Bytes Record(const char* key, const Bytes& body, int size = -1)
{
    return Bytes().tag("8BIM").tag(key).u32(std::uint32_t(size < 0 ? body.b.size() : size)).raw(body.b);
}

// The block head is 4 bytes, a zero word and the record count. The count can be given separately
// from the records to test a block that announces more or fewer than it holds.
Bytes Block(const std::vector<Bytes>& records, int count = -1)
{
    Bytes block;
    block.u16(0).u16(count < 0 ? int(records.size()) : count);
    for (const Bytes& r : records)
        block.raw(r.b);
    return block;
}

// A shadow body: blur 5, intensity 75, angle 120, distance 7, colour, blend
// "mul ", enabled, no global angle, opacity 191; 41 bytes, 51 with the
// native colour.
Bytes Shadow(bool native, const char* signature = "8BIM")
{
    Bytes b;
    // Version, four fixed-point numbers and the colour take 4 + 16 + 10 = 30 bytes. The blend
    // field adds 8 and the three single bytes make 41; the native colour adds another 10.
    b.u32(2).fixed(5).fixed(75).fixed(120).fixed(7).color(65535, 32896, 0, 0);
    if (QByteArray(signature) == "8BIM")
        b.blend("mul ");
    else
        b.tag(signature);
    // With another signature the blend field is 4 bytes instead of 8, so these three bytes move up
    // by 4 and the body is 37 bytes long.
    b.u8(1).u8(0).u8(191);
    if (native)
        b.color(1, 2, 3, 4);
    return b;
}

// Opens the buffer and returns it, so that it can be used inside a member initialiser, where the
// file structure needs a device that is ready. The buffer refers to the caller's byte array
// without copying it, so the array has to outlive it.
QBuffer* OpenBuffer(QBuffer& buffer, QByteArray& bytes)
{
    buffer.setBuffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return &buffer;
}

// The block's bytes followed by bytes that belong to whatever comes next.
struct Reading {
    Reading(const QByteArray& block, int mode, int length = -1)
        : bytes(block + QByteArray(8, '\x77')), file(OpenBuffer(buffer, bytes), 1)
    {
        // Has to be set before reading, since the colour records are interpreted by this mode.
        file.colorMode = std::uint16_t(mode);
        tree = MakeContainerNode();
        // A length may be given that is shorter than the real block. The reader is then expected
        // to stop there, although more bytes follow.
        blockLength = length < 0 ? block.size() : length;
        file.ReadLegacyEffects(tree, std::uint32_t(blockLength));
    }
    ContainerNodePtr Record(const char* key) const { return GetChildContainer(tree, key); }
    // The first value of a named field in a record's container.
    QVariant Value(const char* key, const char* name) const
    {
        return GetDataNodeValue(GetChildData(Record(key), name), 0);
    }

    // The order of these members matters: they are initialised as declared, and the file structure
    // is built from the buffer, which in turn is opened on the bytes. Moving the file structure up
    // would hand it members that do not exist yet.
    QByteArray bytes;
    QBuffer buffer;
    PsdFileStruct file;
    ContainerNodePtr tree;
    int blockLength = 0;
};

} // namespace

TEST(PsdLegacyEffects, ShadowBodiesInEveryColourMode)
{
    // The two body sizes in the five modes: fields after each colour record
    // come from their own offsets, whatever the mode makes of the colour.
    struct Colour {
        int mode;
        const char* node;
        const char* component;
        // A first word of 65535 is divided by 257 for RGB, giving 255, and by 100 for gray and
        // lightness, giving 655.35. CMYK is stored inverted, so the same word gives 0.
        double value; // of the first colour's component
    } colours[] = {
        {1, "Grsc", "Gry ", 655.35},
        {3, "RGBC", "Rd  ", 255.0},
        {4, "CMYC", "Cyn ", 0.0},
        {8, nullptr, nullptr, 0},
        {9, "LbCl", "Lmnc", 655.35},
    };
    for (const Colour& c : colours) {
        for (const bool native : {false, true}) {
            SCOPED_TRACE(std::to_string(c.mode) + (native ? " with native colour" : " without"));
            const Bytes body = Shadow(native);
            ASSERT_EQ(body.b.size(), native ? 51 : 41);
            Reading r(Block({Record("dsdw", body), Record("isdw", body)}).b, c.mode);
            // The position has to be the end of the block, not inside the filler bytes behind it.
            // As the filler keeps the device from ending there, reading too far would show up here
            // and not as a read error.
            EXPECT_EQ(r.file.Pos(), r.blockLength);
            // Both records have the same body, so correct values in the second one also show that
            // the first was left at the right place.
            for (const char* key : {"dsdw", "isdw"}) {
                SCOPED_TRACE(key);
                EXPECT_EQ(r.Value(key, "Size").toUInt(), native ? 51u : 41u);
                EXPECT_EQ(r.Value(key, "Version").toUInt(), 2u);
                EXPECT_DOUBLE_EQ(r.Value(key, "Blur").toDouble(), 5.0);
                EXPECT_DOUBLE_EQ(r.Value(key, "Intensity").toDouble(), 75.0);
                EXPECT_DOUBLE_EQ(r.Value(key, "Angle").toDouble(), 120.0);
                EXPECT_DOUBLE_EQ(r.Value(key, "Distance").toDouble(), 7.0);
                EXPECT_EQ(r.Value(key, "BlendMode").toUInt(), PsdCode("mul "));
                EXPECT_EQ(r.Value(key, "Enabled").toInt(), 1);
                EXPECT_EQ(r.Value(key, "UseAngleInAllEffects").toInt(), 0);
                EXPECT_EQ(r.Value(key, "Opacity").toInt(), 191);
                const ContainerNodePtr color = GetChildContainer(r.Record(key), "Color");
                const ContainerNodePtr nativeColor = GetChildContainer(r.Record(key), "NativeColor");
                // Mode 8 has no colour container to expect; its row holds null pointers that must
                // not be used as names.
                if (c.node) {
                    ASSERT_EQ(color->containers.size(), 1u);
                    EXPECT_EQ(color->containers[0]->name, c.node);
                    EXPECT_NEAR(GetDataNodeDouble(GetChildData(color->containers[0], c.component), 0), c.value,
                                1e-9);
                    // The native colour is expected just for the 51-byte body; the 41-byte one
                    // ends before it.
                    EXPECT_EQ(IsPsdNodePresent(nativeColor), native);
                } else {
                    // Duotone: the colour containers are there but empty.
                    EXPECT_EQ(color->name, "Color");
                    EXPECT_FALSE(IsPsdNodePresent(color));
                    EXPECT_FALSE(IsPsdNodePresent(nativeColor));
                }
            }
        }
    }
}

TEST(PsdLegacyEffects, ColourComponentsByMode)
{
    // The four words of a colour record and what each mode makes of them. RGB divides by 257, so
    // 32896 gives 128. CMYK is inverted and scaled to 100: 32767 leaves 32768, divided by 655.35.
    // Lab divides by 100 and treats its second and third words as signed: 65036 is -500 and gives
    // -5, 32768 gives -327.68.
    struct Case {
        int mode;
        int c1, c2, c3, c4;
        const char* node;
        std::vector<std::pair<const char*, double>> components;
    } cases[] = {
        {3, 65535, 32896, 0, 9, "RGBC", {{"Rd  ", 255.0}, {"Grn ", 128.0}, {"Bl  ", 0.0}}},
        {4, 0, 65535, 32767, 65535, "CMYC", {{"Cyn ", 100.0}, {"Mgnt", 0.0}, {"Ylw ", 32768 / 655.35}, {"Blck", 0.0}}},
        {9, 5000, 65536 - 500, 1000, 7, "LbCl", {{"Lmnc", 50.0}, {"A   ", -5.0}, {"B   ", 10.0}}},
        {9, 10000, 32767, 32768, 0, "LbCl", {{"Lmnc", 100.0}, {"A   ", 327.67}, {"B   ", -327.68}}},
        {1, 5000, 1, 2, 3, "Grsc", {{"Gry ", 50.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        Bytes body;
        // The body is version, blend field, colour, opacity, enabled and native colour, 34 bytes.
        // Opacity and the enabled byte differ, so a swap of the two would be seen.
        body.u32(2).blend("over").color(c.c1, c.c2, c.c3, c.c4).u8(255).u8(1).color(0, 0, 0, 0);
        Reading r(Block({Record("sofi", body)}).b, c.mode);
        const ContainerNodePtr color = GetChildContainer(r.Record("sofi"), "Color");
        ASSERT_EQ(color->containers.size(), 1u);
        EXPECT_EQ(color->containers[0]->name, c.node);
        // Words that the mode does not use must not turn into components: the fourth is dropped
        // for RGB and Lab, and for gray all but the first.
        EXPECT_EQ(color->containers[0]->data.size(), c.components.size());
        for (const auto& [name, value] : c.components)
            EXPECT_NEAR(GetDataNodeDouble(GetChildData(color->containers[0], name), 0), value, 1e-9) << name;
        // The fields after the colour are in place.
        EXPECT_EQ(r.Value("sofi", "Opacity").toInt(), 255);
        EXPECT_EQ(r.Value("sofi", "Enabled").toInt(), 1);
        EXPECT_EQ(r.Value("sofi", "BlendMode").toUInt(), PsdCode("over"));
    }
}

TEST(PsdLegacyEffects, RecordFraming)
{
    const Bytes shadow = Shadow(true);
    // Each row is a block whose framing is unusual in one way, with the records that should still
    // come out of it. A full shadow record is 12 + 51 = 63 bytes. In the row with a shorter stated
    // block the length is 4 + 63 + 40, which leaves the second record its head and 28 of its 51
    // body bytes, so it is dropped.
    struct Case {
        const char* name;
        QByteArray block;
        std::vector<const char*> keys; // records in the tree, in order
        int length = -1;
    } cases[] = {
        {"count 0", Block({Record("dsdw", shadow)}, 0).b, {}},
        {"a second record signed 8B64",
         Block({Record("dsdw", shadow), Bytes().tag("8B64").tag("isdw").u32(51).raw(shadow.b)}).b,
         {"dsdw"}},
        {"an unknown record is skipped by its size",
         Block({Record("xxxx", Bytes().raw(QByteArray(12, '\x01'))), Record("dsdw", shadow)}).b,
         {"dsdw"}},
        {"a body longer than its fields: the next record at its framing",
         Block({Record("oglw", Bytes().raw(Shadow(true).b).raw(QByteArray(9, '\x02'))), Record("isdw", shadow)}).b,
         {"oglw", "isdw"}},
        {"a body reaching past the block ends the records",
         Block({Record("dsdw", shadow), Record("isdw", shadow, 400)}).b,
         {"dsdw"}},
        {"a body reaching past a shorter stated block",
         Block({Record("dsdw", shadow), Record("isdw", shadow)}).b,
         {"dsdw"},
         4 + 63 + 40},
        {"fewer records than counted", Block({Record("dsdw", shadow)}, 5).b, {"dsdw"}},
        {"a record head cut by the block's end", Block({Record("dsdw", shadow)}, 2).b + "8BIMis", {"dsdw"}},
        {"a block of 3 bytes", QByteArray("\0\0\1", 3), {}},
        {"the later record of a key replaces the earlier",
         Block({Record("dsdw", shadow), Record("cmnS", Bytes().u32(0).u8(1).u16(0)), Record("dsdw", Shadow(false))}).b,
         {"cmnS", "dsdw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reading r(c.block, 3, c.length);
        // Wherever the records stop, the reader has to end at the stated end of the block, so that
        // the data after it can be read. This holds even for the block of 3 bytes, which is too
        // short for its own head.
        EXPECT_EQ(r.file.Pos(), r.blockLength);
        // Has to stop the test when the counts differ, as the loop indexes the tree by the
        // expected keys. The order counts too: in the replacement row the later shadow stands
        // after the common state, not in the place of the first.
        ASSERT_EQ(r.tree->containers.size(), c.keys.size());
        for (size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(r.tree->containers[i]->name, c.keys[i]);
    }
    // The replacing record is the 41-byte one.
    Reading r(cases[9].block, 3);
    // The index picks the last row of the table, so a row inserted before it would need the index
    // changed. A size of 41 shows that the second shadow, the one without native colour, is the
    // one kept.
    EXPECT_EQ(r.Value("dsdw", "Size").toUInt(), 41u);
}

TEST(PsdLegacyEffects, FieldsOnlyFromTheBytesOfTheirBody)
{
    // A shadow whose size stops inside its colour record: the fields before
    // it are read, nothing after; the next record is still read.
    {
        const Bytes shadow = Shadow(true);
        // The colour record covers bytes 20 to 29 of the body, so a cut at 25 leaves half of it.
        // The record's stated size is 25 as well, which keeps the framing correct for the record
        // behind it.
        const Bytes cut = Bytes().raw(shadow.b.left(25));
        Reading r(Block({Record("dsdw", cut), Record("isdw", shadow)}).b, 3);
        EXPECT_EQ(r.file.Pos(), r.blockLength);
        EXPECT_DOUBLE_EQ(r.Value("dsdw", "Distance").toDouble(), 7.0);
        // A colour that is half there must be left out, not filled from the bytes of the next
        // record.
        EXPECT_FALSE(IsPsdNodePresent(GetChildContainer(r.Record("dsdw"), "Color")));
        EXPECT_FALSE(IsPsdNodePresent(GetChildData(r.Record("dsdw"), "Enabled")));
        EXPECT_EQ(r.Value("isdw", "Opacity").toInt(), 191);
    }
    // A blend field without "8BIM" is 4 bytes: no "BlendMode", the bytes
    // after it read 4 bytes earlier; the 41-byte body's last 4 bytes are
    // left to the framing.
    {
        // The shadow with a short blend field has 37 bytes; four more bring it to the usual 41, so
        // the size alone does not tell the two layouts apart.
        Bytes body = Shadow(false, "norm");
        body.raw(QByteArray(4, '\x09'));
        ASSERT_EQ(body.b.size(), 41);
        Reading r(Block({Record("dsdw", body), Record("isdw", Shadow(true))}).b, 3);
        EXPECT_FALSE(IsPsdNodePresent(GetChildData(r.Record("dsdw"), "BlendMode")));
        EXPECT_EQ(r.Value("dsdw", "Enabled").toInt(), 1);
        EXPECT_EQ(r.Value("dsdw", "Opacity").toInt(), 191);
        // Four bytes are left over after the opacity, too few for a colour record of 10.
        EXPECT_FALSE(IsPsdNodePresent(GetChildContainer(r.Record("dsdw"), "NativeColor")));
        EXPECT_EQ(r.Value("isdw", "Size").toUInt(), 51u);
    }
    // Inner glow of 43 bytes: "Invert" and "NativeColor"; of 32 neither.
    for (const bool full : {false, true}) {
        // Version, two numbers, colour, blend field and two single bytes make 4 + 8 + 10 + 8 + 2 =
        // 32. The invert byte and the native colour add 11 to reach 43.
        Bytes body;
        body.u32(2).fixed(10).fixed(50).color(1, 2, 3, 4).blend("scrn").u8(1).u8(128);
        if (full)
            body.u8(1).color(5, 6, 7, 8);
        Reading r(Block({Record("iglw", body)}).b, 3);
        EXPECT_EQ(r.Value("iglw", "Size").toUInt(), full ? 43u : 32u);
        EXPECT_EQ(IsPsdNodePresent(GetChildData(r.Record("iglw"), "Invert")), full);
        EXPECT_EQ(IsPsdNodePresent(GetChildContainer(r.Record("iglw"), "NativeColor")), full);
        EXPECT_EQ(r.Value("iglw", "Opacity").toInt(), 128);
    }
    // Bevel of 78 bytes: every field, the real colours too.
    {
        Bytes body;
        // The sizes are 4 for the version, 12 for the numbers, 16 for two blend fields, 20 for two
        // colours, 6 single bytes and 20 for the real colours, 78 together. The single bytes start
        // with style, highlight opacity and shadow opacity and end with the direction.
        body.u32(2).fixed(-120).fixed(3).fixed(4).blend("scrn").blend("mul ").color(65535, 65535, 65535, 0)
            .color(0, 0, 0, 0).u8(3).u8(191).u8(75).u8(1).u8(0).u8(1).color(1, 1, 1, 1).color(2, 2, 2, 2);
        ASSERT_EQ(body.b.size(), 78);
        Reading r(Block({Record("bevl", body)}).b, 3);
        EXPECT_DOUBLE_EQ(r.Value("bevl", "Angle").toDouble(), -120.0);
        EXPECT_DOUBLE_EQ(r.Value("bevl", "Strength").toDouble(), 3.0);
        EXPECT_EQ(r.Value("bevl", "HighlightBlendMode").toUInt(), PsdCode("scrn"));
        EXPECT_EQ(r.Value("bevl", "ShadowBlendMode").toUInt(), PsdCode("mul "));
        EXPECT_EQ(r.Value("bevl", "BevelStyle").toInt(), 3);
        // The field name is spelled this way in the tree. The step that builds the effects looks
        // it up by the same spelling, so a change on one side would lose the value.
        EXPECT_EQ(r.Value("bevl", "HightlightOpacity").toInt(), 191);
        EXPECT_EQ(r.Value("bevl", "ShadowOpacity").toInt(), 75);
        EXPECT_EQ(r.Value("bevl", "UpOrDown").toInt(), 1);
        EXPECT_TRUE(IsPsdNodePresent(GetChildContainer(r.Record("bevl"), "RealShadowColor")));
    }
}

// A body that runs past its block ends the reading quietly, but a device that ends inside a stated
// block is an error. Here 30 of 67 bytes exist, which cuts the shadow body after 14 bytes.
TEST(PsdLegacyEffects, ReadingPastTheDeviceFails)
{
    const QByteArray block = Block({Record("dsdw", Shadow(true))}).b;
    QByteArray cut = block.left(30);
    QBuffer buffer(&cut);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct file(&buffer, 1);
    file.colorMode = 3;
    const ContainerNodePtr tree = MakeContainerNode();
    EXPECT_THROW(file.ReadLegacyEffects(tree, std::uint32_t(block.size())), FileFormatError);
    // The record that failed halfway must not be left in the tree.
    EXPECT_TRUE(tree->containers.empty());
}

// ---- the tree into effects ----

namespace {

using PsdFx::Tree;

// What is needed to turn a tree into effects without reading any bytes: a file structure on an
// empty device and a layer to receive the result.
struct Applying {
    QBuffer buffer;
    QByteArray none;
    // Uses the two members above it, which therefore have to stay declared before it.
    PsdFileStruct file{OpenBuffer(buffer, none), 1};
    LayerGroup layer;
};

// A record container that counts as an effect: the enabled flag is set first, then the items of
// the test row are added. Without the flag the record would be left out, as the test on enabled
// flags shows.
Tree Effect(const char* key, const std::function<void(Tree&)>& fill, bool enabled = true)
{
    Tree record(key);
    record.Data("Enabled", enabled ? 1 : 0);
    if (fill)
        fill(record);
    return record;
}

// Has the shape in which the reader stores colours: a named field holding one container for the
// colour model. Components run to 255 here and are expected as 0 to 1 in the effect.
Tree Colour(const char* name, double r, double g, double b)
{
    Tree field(name);
    PutChildContainer(field.node, Tree("RGBC").Double("Rd  ", r).Double("Grn ", g).Double("Bl  ", b).node);
    return field;
}

// Finds a parameter by name so that one table can cover effects of different classes. Mode and
// opacity come from the combiner and work for each effect; the others depend on the class found by
// the cast.
double Get(const LayerEffect& e, const std::string& name)
{
    if (name == "mode")
        return e.GetCombiner()->GetMode();
    if (name == "opacity")
        return e.GetCombiner()->GetOpacity();
    if (const auto* d = qobject_cast<const DropShadow*>(&e)) {
        if (name == "red") return d->params.OverlayColor.values[0];
        if (name == "Angle") return d->params.Angle;
        if (name == "Distance") return d->params.Distance;
        if (name == "Size") return d->params.Size;
        if (name == "Spread") return d->params.Spread;
    }
    if (const auto* d = qobject_cast<const InnerShadow*>(&e)) {
        if (name == "Angle") return d->params.Angle;
        if (name == "Distance") return d->params.Distance;
        if (name == "Size") return d->params.Size;
        if (name == "Choke") return d->params.Choke;
    }
    if (const auto* d = qobject_cast<const OuterGlow*>(&e)) {
        if (name == "red") return d->params.GlowColor.values[0];
        if (name == "Size") return d->params.Size;
        if (name == "Range") return d->params.Range;
    }
    if (const auto* d = qobject_cast<const InnerGlow*>(&e)) {
        if (name == "Size") return d->params.Size;
    }
    // The cast goes to the shared base, so this branch serves both bevel and emboss.
    if (const auto* d = qobject_cast<const BaseEmboss*>(&e)) {
        const auto& p = d->params;
        if (name == "red") return p.HighlightColor.values[0];
        if (name == "shadow red") return p.ShadowColor.values[0];
        if (name == "HighlightOpacity") return p.HighlightOpacity;
        if (name == "ShadowOpacity") return p.ShadowOpacity;
        if (name == "Angle") return p.Angle;
        if (name == "Altitude") return p.Altitude;
        if (name == "Size") return p.Size;
    }
    if (const auto* d = qobject_cast<const ColorOverlay*>(&e)) {
        if (name == "green") return d->params.OverlayColor.values[1];
    }
    // Reached when the effect has the wrong class or the row names a field unknown to it. Besides
    // the recorded failure, the value returned is far from the expected ones, so the comparison
    // fails as well.
    ADD_FAILURE() << "no field " << name;
    return -1e9;
}

// The lambda copies the name as a pointer, not its characters, so the name must stay valid until
// the lambda runs. The callers pass string literals.
std::function<void(Tree&)> Set(const char* name, const QVariant& v)
{
    return [=](Tree& t) { t.Data(name, v); };
}
std::function<void(Tree&)> Both(std::function<void(Tree&)> a, std::function<void(Tree&)> b)
{
    return [=](Tree& t) {
        a(t);
        b(t);
    };
}
// Captures a copy of the child, because the rows pass a temporary that is gone by the time the
// lambda runs.
std::function<void(Tree&)> Put(const Tree& child)
{
    return [=](Tree& t) { PutChildContainer(t.node, child.node); };
}

} // namespace

// Each row builds a tree with a single effect, applies it and checks one parameter. Rows without
// items show the defaults, and the others show how one field is rounded, limited or replaced.
TEST(PsdLegacyEffects, OneRowPerEntry)
{
    constexpr int DS = LayerEffect_DropShadow, IS = LayerEffect_InnerShadow, OG = LayerEffect_OuterGlow,
                  IG = LayerEffect_InnerGlow, BV = LayerEffect_Bevel, EM = LayerEffect_Emboss,
                  CO = LayerEffect_ColorOverlay;
    struct Row {
        const char* key;
        std::function<void(Tree&)> items;
        int type;
        const char* field;
        // Angles are brought into the range around zero, so 200 gives -160 and -190 gives 170, and
        // halves round up: 44.5 gives 45. Shadow distance and size stop at 300, bevel size stays
        // within 1 to 200. A bevel turned downwards has its angle moved by half a turn, 120 to
        // -60. Intensity has no influence: spread stays 5 and range 50.
        double expected;
    } rows[] = {
        // Shadows: a missing blend mode and opacity blend Normal at 1.0.
        {"dsdw", nullptr, DS, "mode", 2},
        {"dsdw", nullptr, DS, "opacity", 1.0},
        {"dsdw", Set("BlendMode", PsdCode("mul ")), DS, "mode", 11},
        {"dsdw", Set("BlendMode", PsdCode("MUL ")), DS, "mode", 2},
        {"dsdw", Set("Opacity", 191), DS, "opacity", 191 / 255.0},
        {"dsdw", Set("Opacity", 0), DS, "opacity", 0},
        {"dsdw", Put(Colour("Color", 255, 0, 0)), DS, "red", 1.0},
        {"dsdw", Put(Colour("NativeColor", 255, 0, 0)), DS, "red", 0.0},
        {"dsdw", Set("Angle", 120.0), DS, "Angle", 120},
        {"dsdw", Set("Angle", 200.0), DS, "Angle", -160},
        {"dsdw", Set("Angle", -190.0), DS, "Angle", 170},
        {"dsdw", Set("Angle", 44.5), DS, "Angle", 45},
        {"dsdw", Both(Set("UseAngleInAllEffects", 1), Set("Angle", 45.0)), DS, "Angle", 120},
        {"dsdw", Both(Set("UseAngleInAllEffects", 0), Set("Angle", 45.0)), DS, "Angle", 45},
        {"dsdw", Set("UseAngleInAllEffects", 1), DS, "Angle", 120},
        {"dsdw", Set("Distance", 350.0), DS, "Distance", 300},
        {"dsdw", Set("Distance", 2.5), DS, "Distance", 3},
        {"dsdw", Set("Blur", -3.0), DS, "Size", 0},
        {"dsdw", Set("Blur", 299.5), DS, "Size", 300},
        {"dsdw", Set("Intensity", 99.0), DS, "Spread", 5},
        {"isdw", Set("Distance", 12.5), IS, "Distance", 13},
        {"isdw", Set("Blur", 301.0), IS, "Size", 300},
        {"isdw", Set("Angle", -181.0), IS, "Angle", 179},
        {"isdw", nullptr, IS, "Choke", 5},
        // Glows.
        {"oglw", Set("BlendMode", PsdCode("scrn")), OG, "mode", 21},
        {"oglw", Set("Opacity", 51), OG, "opacity", 0.2},
        {"oglw", Put(Colour("Color", 255, 0, 0)), OG, "red", 1.0},
        {"oglw", Set("Blur", 10.5), OG, "Size", 11},
        {"oglw", Set("Intensity", 10.0), OG, "Range", 50},
        {"iglw", Set("Blur", 1000.0), IG, "Size", 300},
        {"iglw", Set("Opacity", 255), IG, "opacity", 1.0},
        // Bevel: the class by style, the opacities not scaled.
        {"bevl", nullptr, BV, "Size", 10},
        {"bevl", Set("BevelStyle", 1), EM, "Size", 8},
        {"bevl", Set("BevelStyle", 3), EM, "Altitude", 6},
        {"bevl", Set("BevelStyle", 2), BV, "Altitude", 20},
        {"bevl", Set("BevelStyle", 4), BV, "Altitude", 20},
        {"bevl", Set("BevelStyle", 5), BV, "Altitude", 20},
        {"bevl", Set("HighlightBlendMode", PsdCode("scrn")), BV, "mode", 21},
        {"bevl", Set("Opacity", 10), BV, "opacity", 1.0},
        {"bevl", Put(Colour("HighlightColor", 255, 0, 0)), BV, "red", 1.0},
        {"bevl", Put(Colour("ShadowColor", 255, 0, 0)), BV, "shadow red", 1.0},
        {"bevl", Set("HightlightOpacity", 191), BV, "HighlightOpacity", 100},
        {"bevl", Set("HightlightOpacity", 64), BV, "HighlightOpacity", 64},
        {"bevl", Set("HighlightOpacity", 64), BV, "HighlightOpacity", 80}, // only the file's own spelling
        {"bevl", Set("ShadowOpacity", 255), BV, "ShadowOpacity", 100},
        {"bevl", Set("ShadowOpacity", 7), BV, "ShadowOpacity", 7},
        {"bevl", Set("Angle", 120.0), BV, "Angle", 120},
        {"bevl", Both(Set("Angle", 120.0), Set("UpOrDown", 1)), BV, "Angle", -60},
        {"bevl", Both(Set("Angle", 120.0), Set("UpOrDown", 0)), BV, "Angle", 120},
        {"bevl", Both(Set("Angle", -180.0), Set("UpOrDown", 1)), BV, "Angle", 0},
        {"bevl", Both(Set("UseAngleInAllEffects", 1), Set("Angle", 10.0)), BV, "Angle", 120},
        {"bevl", Set("UseAngleInAllEffects", 1), BV, "Altitude", 20},
        {"bevl", Set("Blur", 0.0), BV, "Size", 1},
        {"bevl", Set("Blur", 250.0), BV, "Size", 200},
        // Solid fill.
        {"sofi", Put(Colour("Color", 0, 255, 0)), CO, "green", 1.0},
        {"sofi", Set("BlendMode", PsdCode("over")), CO, "mode", 30},
        {"sofi", Set("Opacity", 128), CO, "opacity", 128 / 255.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.field);
        Applying a;
        // Chosen to differ from the angles of 45 and 10 in the rows, so a result of 120 there
        // shows that the global angle was used. The global altitude of 45 must not show up: bevels
        // keep 20.
        a.file.globalLightAngle = 120.0f;
        a.file.globalLightAltitude = 45.0f;
        Tree tree("lrFX");
        PutChildContainer(tree.node, Effect(row.key, row.items).node);
        a.file.ApplyLegacyLayerEffects(a.layer, tree.node);
        ASSERT_EQ(a.layer.effects.size(), 1u);
        EXPECT_EQ(a.layer.effects[0]->GetType(), row.type);
        EXPECT_NEAR(Get(*a.layer.effects[0], row.field), row.expected, 1e-6);
        // The type is taken from the object, not from the pointer, so a combiner of a derived
        // class would fail here.
        EXPECT_EQ(typeid(*a.layer.effects[0]->GetCombiner()), typeid(LayerCombiner));
    }
}

// Covers the common state first, whose visible field is the inverse of the layer's hidden flag,
// then the order of the effects and the two ways of being left out.
TEST(PsdLegacyEffects, CommonStateEnabledFlagsAndOrder)
{
    struct Case {
        const char* name;
        std::function<void(Tree&)> common; // the "cmnS" record's items
        bool hasCommon;
        bool before, after;
    } cases[] = {
        {"visible 0 sets the flag", Set("Visible", 0), true, false, true},
        {"visible 1 clears it", Set("Visible", 1), true, true, false},
        {"a common state without Visible keeps it", Set("Version", 0u), true, true, true},
        {"no common state keeps it", nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Applying a;
        // Start values are chosen so that a change can be seen: the rows with a visible field
        // begin with the opposite flag, and the others must keep what they had.
        a.layer.SetEffectsHidden(c.before);
        Tree tree("lrFX");
        // The row without a common state has no function to call, so the record must not be built
        // for it.
        if (c.hasCommon) {
            Tree common("cmnS");
            c.common(common);
            PutChildContainer(tree.node, common.node);
        }
        a.file.ApplyLegacyLayerEffects(a.layer, tree.node);
        EXPECT_EQ(bool(a.layer.flags & Layer::Flag_EffectsHidden), c.after);
        EXPECT_TRUE(a.layer.effects.empty());
    }

    // All six, stored in reverse, come out in their order; disabled ones and
    // ones without "Enabled" are left out.
    Applying a;
    Tree tree("lrFX");
    for (const char* key : {"sofi", "bevl", "iglw", "oglw", "isdw", "dsdw"})
        PutChildContainer(tree.node, Effect(key, nullptr).node);
    a.file.ApplyLegacyLayerEffects(a.layer, tree.node);
    // A fixed order, independent of that in the tree. Comparing all six also shows that each key
    // leads to its own effect type.
    const int types[] = {LayerEffect_DropShadow, LayerEffect_InnerShadow, LayerEffect_OuterGlow,
                         LayerEffect_InnerGlow,  LayerEffect_Bevel,       LayerEffect_ColorOverlay};
    ASSERT_EQ(a.layer.effects.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a.layer.effects[i]->GetType(), types[i]);

    Applying b;
    Tree off("lrFX");
    PutChildContainer(off.node, Effect("dsdw", nullptr, false).node);
    // Has an opacity but no enabled field, which counts the same as a disabled effect.
    PutChildContainer(off.node, Tree("isdw").Data("Opacity", 255).node);
    b.file.ApplyLegacyLayerEffects(b.layer, off.node);
    EXPECT_TRUE(b.layer.effects.empty());
}

// Joins the two halves tested above: bytes are read into a tree by one file structure and turned
// into effects by another.
TEST(PsdLegacyEffects, BytesToEffects)
{
    // The whole way in a Lab document: colour records, global angle, blend
    // keys and opacities.
    Bytes bevel;
    bevel.u32(2).fixed(30).fixed(3).fixed(0).blend("scrn").blend("mul ").color(10000, 0, 0, 0).color(0, 0, 0, 0);
    // Style 1 selects emboss. Then come highlight opacity 191, which is limited to 100, shadow
    // opacity 75, which stays, the enabled byte, the global angle byte and the direction.
    bevel.u8(1).u8(191).u8(75).u8(1).u8(1).u8(0);
    Reading r(Block({Record("cmnS", Bytes().u32(0).u8(0).u16(0)), Record("dsdw", Shadow(true)),
                           Record("bevl", bevel)}).b,
                    9);
    Applying a;
    // Used for the bevel, whose own angle is 30, and rounded to 100. The shadow has its global
    // angle byte at 0 and keeps its 120.
    a.file.globalLightAngle = 100.4f;
    a.file.ApplyLegacyLayerEffects(a.layer, r.tree);
    EXPECT_TRUE(a.layer.flags & Layer::Flag_EffectsHidden);
    ASSERT_EQ(a.layer.effects.size(), 2u);
    const auto* d = qobject_cast<const DropShadow*>(a.layer.effects[0].get());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetCombiner()->GetMode(), 11);
    EXPECT_NEAR(d->GetCombiner()->GetOpacity(), 191 / 255.0, 1e-6);
    EXPECT_EQ(d->params.Angle, 120);
    EXPECT_EQ(d->params.Distance, 7);
    EXPECT_EQ(d->params.Size, 5);
    // The second file structure is not told the colour mode here, so the Lab colour space is
    // expected to come from the containers in the tree.
    EXPECT_EQ(d->params.OverlayColor.colorSpace, ColorSpace_LAB);
    const auto* e = qobject_cast<const Emboss*>(a.layer.effects[1].get());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetCombiner()->GetMode(), 21);
    EXPECT_EQ(e->params.Angle, 100);
    EXPECT_EQ(e->params.HighlightOpacity, 100);
    EXPECT_EQ(e->params.ShadowOpacity, 75);
    // The blur of 0 is raised to the smallest size of a bevel.
    EXPECT_EQ(e->params.Size, 1);
    EXPECT_EQ(e->params.HighlightColor.colorSpace, ColorSpace_LAB);
    // The stored word 10000 is lightness 100 in the tree and 1.0 in the effect's own range.
    EXPECT_NEAR(e->params.HighlightColor.values[0], 1.0, 1e-6); // L 100
}
