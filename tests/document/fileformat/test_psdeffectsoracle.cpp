// Effects blocks written by an independent writer (psd-tools, test only)
// read by our readers: an "lfx2" descriptor with all eight effects and the
// master switch off through the descriptor parser and the effects reader,
// and an "lrFX" block compared field by field with what psd-tools reads
// from the same bytes. Also hostile descriptors: an item type the parser
// refuses inside an effects object.

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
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
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// A failed open is recorded with EXPECT and not ASSERT, because ASSERT returns without a value and
// so can't be used in a function that returns bytes. The test carries on with whatever readAll
// gives.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Runs the oracle with its arguments in a fresh folder; the file names are
// relative to it.
struct Oracle {
    explicit Oracle(const std::string& args)
    {
        // The temporary folder is a member, so it is constructed before this body runs and its
        // path can already be used here. The "&&" makes a failed cd count as a failed run, and the
        // quotes keep a path with spaces in one piece.
        const std::string cmd = "cd '" + dir.path().toStdString() + "' && /usr/bin/python3 " + PSD_EFFECTS_ORACLE +
                                " " + args;
        ok = std::system(cmd.c_str()) == 0;
    }
    QByteArray File(const char* name) const { return ReadFile(dir.filePath(name)); }
    // The folder is deleted together with the Oracle, so File must be called while the object
    // lives. The bytes it returns are held in memory and stay valid afterwards.
    QTemporaryDir dir;
    bool ok = false;
};

// QBuffer keeps a pointer to the byte array and does not copy it, so the bytes must outlive the
// buffer. The tests declare the bytes first, which makes them the last to be destroyed.
QBuffer* OpenBuffer(QBuffer& buffer, QByteArray& bytes)
{
    buffer.setBuffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return &buffer;
}

// A wrong effect class ends the test with an exception, so a caller never dereferences a null
// cast. The reference points into the object held by the layer and is valid only as long as the
// layer keeps that effect.
template <class T>
const T& As(const LayerEffect::ptr_t& e)
{
    const T* t = qobject_cast<const T*>(e.get());
    if (!t)
        throw std::runtime_error("effect of another class");
    return *t;
}

// Components are fractions from 0 to 1. The colour space is checked too, since the same three
// numbers would mean another colour in another space.
void ExpectRgb(const DataStorage::ColorExchange& c, float r, float g, float b)
{
    EXPECT_EQ(c.colorSpace, ColorSpace_RGB);
    EXPECT_FLOAT_EQ(c.values[0], r);
    EXPECT_FLOAT_EQ(c.values[1], g);
    EXPECT_FLOAT_EQ(c.values[2], b);
}

} // namespace

TEST(PsdEffectsOracle, AllEightEffectsWrittenByPsdTools)
{
    Oracle oracle("lfx2 lfx2.bin");
    ASSERT_TRUE(oracle.ok);
    QByteArray bytes = oracle.File("lfx2.bin");
    QBuffer buffer;
    PsdFileStruct file(OpenBuffer(buffer, bytes), 1);
    const ContainerNodePtr root = MakeContainerNode();
    // The descriptor arrives as a child of root named after its class, "null", which is why that
    // child is what gets applied below. A position equal to the size shows that the parser neither
    // stopped early nor read past the block.
    file.ParseDescriptor(root, bytes.size());
    EXPECT_EQ(file.Pos(), bytes.size());
    LayerGroup layer;
    file.ApplyLayerEffects(layer, GetChildContainer(root, "null"));

    // The master switch only sets the hidden flag: the eight effects are still created. The size
    // check is an ASSERT because the lines below index up to element 7.
    EXPECT_TRUE(layer.flags & Layer::Flag_EffectsHidden);
    ASSERT_EQ(layer.effects.size(), 8u);

    const auto& ds = As<DropShadow>(layer.effects[0]).params;
    EXPECT_EQ(ds.Combiner->GetMode(), 11);
    EXPECT_FLOAT_EQ(ds.Combiner->GetOpacity(), 0.75f);
    ExpectRgb(ds.OverlayColor, 1, 0, 0);
    EXPECT_EQ(ds.Angle, -160);
    EXPECT_EQ(ds.Distance, 3000);
    EXPECT_EQ(ds.Spread, 8);
    EXPECT_EQ(ds.Size, 3);
    EXPECT_TRUE(ds.LayerKnocks);

    const auto& is = As<InnerShadow>(layer.effects[1]).params;
    EXPECT_EQ(is.Angle, 30); // the file's global light (none given: 30)
    EXPECT_EQ(is.Choke, 0);
    EXPECT_EQ(is.Size, 250);
    EXPECT_EQ(is.Distance, 10);

    // The glow's gradient gives its colour: the end at 0 copies the stop
    // at 1024, green.
    const auto& og = As<OuterGlow>(layer.effects[2]).params;
    EXPECT_EQ(og.Combiner->GetMode(), 21);
    ExpectRgb(og.GlowColor, 0, 1, 0);
    EXPECT_EQ(og.Spread, 13);
    EXPECT_EQ(og.Size, 7);
    EXPECT_EQ(og.Range, 65);

    // One colour stop: white.
    const auto& ig = As<InnerGlow>(layer.effects[3]).params;
    EXPECT_FLOAT_EQ(ig.Combiner->GetOpacity(), 1.0f);
    ExpectRgb(ig.GlowColor, 1, 1, 1);
    EXPECT_EQ(ig.Choke, 100);

    const auto& sc = As<Scarf>(layer.effects[4]).params;
    // The "ebbl" items listed in the writer tests contain no general opacity, just one for the
    // highlight and one for the shadow. The combiner is therefore expected at 1.0, while 81 and
    // 100 land in their own fields.
    EXPECT_EQ(sc.Combiner->GetMode(), 21);
    EXPECT_FLOAT_EQ(sc.Combiner->GetOpacity(), 1.0f);
    ExpectRgb(sc.HighlightColor, 1, 1, 0);
    ExpectRgb(sc.ShadowColor, 0, 0, 1);
    EXPECT_EQ(sc.HighlightOpacity, 81);
    EXPECT_EQ(sc.ShadowOpacity, 100);
    EXPECT_EQ(sc.Angle, -60);
    EXPECT_EQ(sc.Altitude, 41);
    EXPECT_EQ(sc.Depth, 150);
    EXPECT_EQ(sc.Size, 1);
    EXPECT_EQ(sc.Smooth, 50);
    EXPECT_EQ(sc.Position, 2);

    const auto& co = As<ColorOverlay>(layer.effects[5]).params;
    // The expected mode comes from the key table itself, so this line checks which key was read
    // from the bytes and not the number the table gives for it.
    EXPECT_EQ(co.Combiner->GetMode(), PsdBlendKeyToMode("Ovrl"));
    EXPECT_FLOAT_EQ(co.Combiner->GetOpacity(), 0.125f);
    ExpectRgb(co.OverlayColor, 0, 1, 0);

    const auto& sa = As<Satin>(layer.effects[6]).params;
    EXPECT_EQ(sa.Combiner->GetMode(), 11);
    EXPECT_FALSE(sa.Invert);
    EXPECT_EQ(sa.Angle, 170);
    EXPECT_EQ(sa.Distance, 300);
    EXPECT_EQ(sa.Size, 15);

    const auto& st = As<ColorStroke>(layer.effects[7]).params;
    // typeid compares the exact dynamic class, so a class derived from LayerCombiner would fail
    // here although a cast would accept it.
    EXPECT_EQ(typeid(*st.Combiner), typeid(LayerCombiner));
    EXPECT_EQ(st.Combiner->GetMode(), 2);
    EXPECT_FLOAT_EQ(st.Combiner->GetOpacity(), 0.9f);
    // 2 is the position that the writer tests pair with the style "OutF".
    EXPECT_EQ(st.Position, 2);
    EXPECT_EQ(st.Size, 200);
    ExpectRgb(st.OverlayColor, 1, 0, 0);
}

TEST(PsdEffectsOracle, LegacyBlockWrittenByPsdTools)
{
    Oracle oracle("lrfx lrfx.bin lrfx.json");
    ASSERT_TRUE(oracle.ok);
    QByteArray bytes = oracle.File("lrfx.bin");
    const QJsonObject expected = QJsonDocument::fromJson(oracle.File("lrfx.json")).object();
    QBuffer buffer;
    PsdFileStruct file(OpenBuffer(buffer, bytes), 1);
    // The buffer holds the effects block alone, with no file header to take a colour mode from, so
    // the mode is set by hand before the block is read.
    file.colorMode = 3;
    const ContainerNodePtr tree = MakeContainerNode();
    file.ReadLegacyEffects(tree, std::uint32_t(bytes.size()));
    EXPECT_EQ(file.Pos(), bytes.size());
    // Equal counts, together with the look-up of each expected key in the loop, show that the tree
    // has no record that psd-tools does not report.
    ASSERT_EQ(tree->containers.size(), size_t(expected.size()));

    // psd-tools' field names against the tree's.
    const std::pair<const char*, const char*> ints[] = {
        {"version", "Version"},     {"visible", "Visible"},         {"enabled", "Enabled"},
        {"use_global_angle", "UseAngleInAllEffects"},               {"opacity", "Opacity"},
        {"invert", "Invert"},       {"bevel_style", "BevelStyle"},  {"highlight_opacity", "HightlightOpacity"},
        {"shadow_opacity", "ShadowOpacity"},                        {"direction", "UpOrDown"}};
    const std::pair<const char*, const char*> fixed[] = {
        {"blur", "Blur"}, {"intensity", "Intensity"}, {"angle", "Angle"}, {"distance", "Distance"},
        {"depth", "Strength"}};
    const std::pair<const char*, const char*> blends[] = {
        {"blend_mode", "BlendMode"}, {"highlight_blend_mode", "HighlightBlendMode"},
        {"shadow_blend_mode", "ShadowBlendMode"}};
    const std::pair<const char*, const char*> colors[] = {
        {"color", "Color"}, {"native_color", "NativeColor"}, {"highlight_color", "HighlightColor"},
        {"shadow_color", "ShadowColor"}};
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QByteArray key = it.key().toLatin1();
        SCOPED_TRACE(key.toStdString());
        const ContainerNodePtr record = GetChildContainer(tree, key);
        ASSERT_TRUE(IsPsdNodePresent(record));
        const QJsonObject fields = it.value().toObject();
        int compared = 0;
        for (const auto& [theirs, ours] : ints) {
            if (!fields.contains(theirs))
                continue;
            EXPECT_EQ(GetDataNodeValue(GetChildData(record, ours), 0).toInt(), fields[theirs].toInt()) << ours;
            ++compared;
        }
        for (const auto& [theirs, ours] : fixed) {
            if (!fields.contains(theirs))
                continue;
            const double raw = fields[theirs].toDouble();
            // psd-tools reads some fixed fields unsigned: compare the bits.
            const double value = double(std::int32_t(std::uint32_t(std::int64_t(raw)))) / 65536.0;
            EXPECT_DOUBLE_EQ(GetDataNodeDouble(GetChildData(record, ours), 0), value) << ours;
            ++compared;
        }
        for (const auto& [theirs, ours] : blends) {
            if (!fields.contains(theirs))
                continue;
            const QByteArray code = fields[theirs].toString().toLatin1();
            // The four characters are indexed one by one below, so a code of another length must
            // stop the test here.
            ASSERT_EQ(code.size(), 4);
            EXPECT_EQ(GetDataNodeValue(GetChildData(record, ours), 0).toUInt(),
                      PsdCode({code[0], code[1], code[2], code[3], 0}))
                << ours;
            ++compared;
        }
        for (const auto& [theirs, ours] : colors) {
            if (!fields.contains(theirs))
                continue;
            const QJsonArray c = fields[theirs].toArray();
            const ContainerNodePtr rgb = GetChildContainer(GetChildContainer(record, ours), "RGBC");
            ASSERT_TRUE(IsPsdNodePresent(rgb)) << ours;
            // psd-tools gives 16-bit channels and the tree holds them on a scale of 0 to 255.
            // Since 65535 / 257 = 255, dividing by 257 maps one range onto the other; 32896
            // becomes exactly 128.
            EXPECT_DOUBLE_EQ(GetDataNodeDouble(GetChildData(rgb, "Rd  "), 0), c[0].toDouble() / 257.0) << ours;
            EXPECT_DOUBLE_EQ(GetDataNodeDouble(GetChildData(rgb, "Grn "), 0), c[1].toDouble() / 257.0) << ours;
            EXPECT_DOUBLE_EQ(GetDataNodeDouble(GetChildData(rgb, "Bl  "), 0), c[2].toDouble() / 257.0) << ours;
            ++compared;
        }
        // Every field psd-tools gives has its entry in the tree.
        EXPECT_EQ(compared, fields.size());
    }

    LayerGroup layer;
    // The global angle is also set by hand, and before the effects are applied. The inner shadow
    // takes it and comes out at 100, while the drop shadow keeps its own -120.
    file.globalLightAngle = 100.0f;
    file.ApplyLegacyLayerEffects(layer, tree);
    EXPECT_TRUE(layer.flags & Layer::Flag_EffectsHidden);
    // The inner glow is disabled.
    ASSERT_EQ(layer.effects.size(), 5u);
    const auto& ds = As<DropShadow>(layer.effects[0]).params;
    EXPECT_EQ(ds.Angle, -120);
    EXPECT_EQ(ds.Distance, 300);
    EXPECT_EQ(ds.Size, 5);
    EXPECT_NEAR(ds.Combiner->GetOpacity(), 191 / 255.0, 1e-6);
    // The green channel runs through both scales: 32896 / 257 = 128, then 128 / 255 is about
    // 0.502.
    ExpectRgb(ds.OverlayColor, 1, 32896.f / 257.f / 255.f, 0);
    const auto& is = As<InnerShadow>(layer.effects[1]).params;
    EXPECT_EQ(is.Angle, 100);
    EXPECT_EQ(is.Size, 4); // 3.5 rounds away
    EXPECT_EQ(is.Combiner->GetMode(), 21);
    EXPECT_EQ(As<OuterGlow>(layer.effects[2]).params.Size, 10);
    const auto& em = As<Emboss>(layer.effects[3]).params;
    EXPECT_EQ(em.Angle, -60);
    EXPECT_EQ(em.HighlightOpacity, 100);
    EXPECT_EQ(em.Size, 1);
    EXPECT_EQ(As<ColorOverlay>(layer.effects[4]).params.Combiner->GetMode(), PsdLayerBlendToMode(PsdCode("over")));
}

TEST(PsdEffectsOracle, RefusedItemTypeInsideAnEffectsObject)
{
    // An effects descriptor whose drop shadow holds an "UnFl" item: the
    // parser refuses it, so the block gives no effects.
    struct Writer {
        QByteArray b;
        // Writes the most significant byte first: the shifts are 24, 16, 8 and 0, and the cast to
        // char keeps the low eight bits, so 0x01020304 becomes 01 02 03 04.
        void u32(std::uint32_t v)
        {
            for (int s = 24; s >= 0; s -= 8)
                b.append(char(v >> s));
        }
        void code(const char* c) { b.append(c, 4); }
        // A four-character key is written with length 0 followed by its characters, and any other
        // key with its real length: "DrSh" gets 0, "masterFXSwitch" gets 14.
        void key(const char* k)
        {
            const QByteArray text(k);
            u32(text.size() == 4 ? 0 : std::uint32_t(text.size()));
            b.append(text);
        }
    } w;
    w.u32(1);
    // The length is passed explicitly because the literal consists of zero bytes, and append
    // without a length would stop at the first one.
    w.b.append("\0\0", 2); // the class name: one unit
    w.key("null");
    w.u32(2);
    w.key("masterFXSwitch");
    w.code("bool");
    w.b.append('\0');
    w.key("DrSh");
    w.code("Objc");
    // The nested object has a class name of zero units, so its class key follows at once. The 2
    // after that key is its item count and must match the "enab" and "Dstn" items below.
    w.u32(0);
    w.key("DrSh");
    w.u32(2);
    w.key("enab");
    w.code("bool");
    w.b.append('\1');
    w.key("Dstn");
    // The item is complete: a unit code, a count of 1 and eight bytes for that one value. The
    // error therefore comes from the type and not from data that ends too soon.
    w.code("UnFl");
    w.code("#Pxl");
    w.u32(1);
    w.b.append(QByteArray(8, '\0'));

    QBuffer buffer;
    PsdFileStruct file(OpenBuffer(buffer, w.b), 1);
    const ContainerNodePtr root = MakeContainerNode();
    try {
        file.ParseDescriptor(root, w.b.size());
        // Reached only if the parser accepts the item. The try block is used so that the message
        // can be checked as well as the exception class.
        ADD_FAILURE() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Damaged file!");
    }
}
