// Colour descriptors of the four classes both ways, the solid-fill colour,
// and the "strokeStyle" descriptor: reading (dash classification, width by
// resolution, caps, joins, opacity, colour), writing (item order, patterns)
// and the round trip through bytes.

#include "PsdDescriptorTestSupport.h"

#include "document/fileformat/psd/PsdLayerRecord.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLoggingCategory>

#include <climits>
#include <cmath>
#include <limits>

using namespace PsdDescriptorTest;
using FF::PsdCode;
using Ilvex::DataStorage::ColorExchange;
using Ilvex::Document::ShapesLayer;
using Ilvex::Document::StrokeData;

namespace {

// A parsed-style colour item: "Clr " holding the class node with doubles.
FF::ContainerNodePtr ColourItem(std::initializer_list<std::pair<const char*, std::vector<std::pair<const char*, double>>>> classes)
{
    // Class nodes go in as listed, so a case can put Grsc ahead of RGBC and show that the reader's
    // choice doesn't follow the order in the item.
    FF::ContainerNodePtr item = FF::MakeNamedContainerNode("Clr ");
    for (const auto& [cls, values] : classes) {
        // A class given without values still gets a node, just one with no data. The "empty class
        // node" case depends on that.
        FF::ContainerNodePtr node = FF::MakeNamedContainerNode(cls);
        for (const auto& [key, v] : values)
            FF::PutChildData(node, FF::MakeDataNode(key, v));
        FF::PutChildContainer(item, node);
    }
    return item;
}

TEST(PsdColorDescriptor, Reading)
{
    // One input tree and the colour it must give. The length of values sets how many entries are
    // compared, so alpha sits at index 1 for grey, 3 for RGB and Lab, and 4 for CMYK.
    struct Case {
        const char* what;
        FF::ContainerNodePtr item;
        int space;
        std::vector<float> values; // colour components then alpha
    };
    // Scales at work: RGB divides by 255, so 127.5 gives 0.5 and 510 gives 2 with no clamping. Lab
    // lightness divides by 100, while A and B map -128..127 onto 0..1 as (v + 128) / 255, so a
    // neutral 0 becomes 128/255 and not 0.5. CMYK divides by 100. An absent component reads as 0.
    // An RGBC node without items is passed over in favour of Grsc, and when no class is usable the
    // result is opaque black in space 2.
    const Case cases[] = {
        {"RGBC with a missing blue", ColourItem({{"RGBC", {{"Rd  ", 255}, {"Grn ", 127.5}}}}), 2, {1, 0.5, 0, 1}},
        {"RGBC beats Grsc", ColourItem({{"Grsc", {{"Gry ", 50}}}, {"RGBC", {{"Bl  ", 51}}}}), 2, {0, 0, 0.2f, 1}},
        {"LbCl", ColourItem({{"LbCl", {{"Lmnc", 50}, {"A   ", -128}, {"B   ", 127}}}}), 4, {0.5, 0, 1, 1}},
        {"LbCl neutral", ColourItem({{"LbCl", {{"Lmnc", 100}, {"A   ", 0}, {"B   ", 0}}}}), 4,
         {1, 128.0f / 255, 128.0f / 255, 1}},
        {"CMYC", ColourItem({{"CMYC", {{"Cyn ", 10}, {"Mgnt", 20}, {"Ylw ", 30}, {"Blck", 100}}}}), 3,
         {0.1f, 0.2f, 0.3f, 1, 1}},
        // A grey is an ink percentage: 25 % ink is 75 % lightness.
        {"Grsc", ColourItem({{"Grsc", {{"Gry ", 25}}}}), 1, {0.75, 1}},
        {"Grsc white", ColourItem({{"Grsc", {{"Gry ", 0}}}}), 1, {1, 1}},
        {"unclamped", ColourItem({{"RGBC", {{"Rd  ", 510}, {"Grn ", -255}}}}), 2, {2, -1, 0, 1}},
        {"no known class", ColourItem({{"HSBC", {{"H   ", 10}}}}), 2, {0, 0, 0, 1}},
        {"empty class node", ColourItem({{"RGBC", {}}, {"Grsc", {{"Gry ", 100}}}}), 1, {0, 1}},
        {"empty item", FF::MakeNamedContainerNode("Clr "), 2, {0, 0, 0, 1}},
        {"null item", nullptr, 2, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // The last case passes a null item, so the reader has to cope with null as well as with an
        // item that has no classes.
        const ColorExchange color = FF::ReadPsdColor(c.item);
        EXPECT_EQ(color.colorSpace, c.space) << c.what;
        EXPECT_FALSE(color.profile) << c.what;
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_FLOAT_EQ(color.values[i], c.values[i]) << c.what << " component " << i;
    }
}

TEST(PsdColorDescriptor, Writing)
{
    // A colour in one space, with the class name and the exact item values and order it must be
    // written with. Alpha isn't listed, as the written class has no item for it.
    struct Case {
        const char* what;
        int space;
        std::vector<float> components;
        const char* cls;
        std::vector<std::pair<const char*, double>> values;
    };
    // The components are floats, and 0.2f widened to double isn't exactly 0.2. The expected values
    // repeat the same widening, because a plain 51 for blue would miss the tight tolerance of
    // EXPECT_DOUBLE_EQ. Lab 0.5 goes out as 0.5 * 255 - 128 = -0.5, and grey 0.75 as (1 - 0.75) *
    // 100 = 25.
    const Case cases[] = {
        {"RGB", 2, {1, 0.5f, 0.2f}, "RGBC", {{"Rd  ", 255}, {"Grn ", 127.5}, {"Bl  ", double(0.2f) * 255}}},
        {"Lab", 4, {0.5f, 0.5f, 0.5f}, "LbCl", {{"Lmnc", 50}, {"A   ", -0.5}, {"B   ", -0.5}}},
        {"CMYK", 3, {0.1f, 0.2f, 0.3f, 0.4f}, "CMYC",
         {{"Cyn ", double(0.1f) * 100}, {"Mgnt", double(0.2f) * 100}, {"Ylw ", double(0.3f) * 100},
          {"Blck", double(0.4f) * 100}}},
        {"Gray", 1, {0.75f}, "Grsc", {{"Gry ", (1.0 - double(0.75f)) * 100}}},
        {"Gray white", 1, {1.0f}, "Grsc", {{"Gry ", 0}}},
    };
    for (const Case& c : cases) {
        ColorExchange color(c.space);
        for (size_t i = 0; i < c.components.size(); ++i)
            color.values[i] = c.components[i];
        // The caller picks the item name here, whereas WritePsdColor uses "Clr ". The class node
        // inside has to be the same for both.
        const FF::ContainerNodePtr item = FF::WritePsdColorNamed("hglC", color);
        EXPECT_EQ(item->name, "hglC");
        EXPECT_EQ(FF::GetContainerNodeAttribute(item, "Type").toUInt(), PsdCode("Objc")) << c.what;
        // ASSERT, since the next step indexes containers[0]. The size check on node->data guards
        // the loop in the same way.
        ASSERT_EQ(item->containers.size(), 1u) << c.what;
        const FF::ContainerNodePtr node = item->containers[0];
        EXPECT_EQ(node->name, c.cls) << c.what;
        EXPECT_EQ(FF::GetContainerNodeAttribute(node, "Type").toUInt(), PsdCode("Objc")) << c.what;
        ASSERT_EQ(node->data.size(), c.values.size()) << c.what;
        for (size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(node->data[i]->name, c.values[i].first) << c.what;
            EXPECT_DOUBLE_EQ(FF::GetDataNodeDouble(node->data[i], 0), c.values[i].second) << c.what;
            EXPECT_EQ(FF::GetDataNodeAttribute(node->data[i], "Type").toUInt(), PsdCode("doub")) << c.what;
        }
        // Through bytes and back: the same colour (alpha 1).
        FF::ContainerNodePtr descriptor = FF::MakePsdContainerItem("null", PsdCode("Objc"));
        // The item goes under a root named "null", which is why the parsed tree is searched by the
        // path "null/Clr ".
        FF::PutChildContainer(descriptor, FF::WritePsdColor(color));
        const QByteArray bytes = WriteDescriptorBytes(descriptor);
        const ColorExchange back = FF::ReadPsdColor(FF::GetContainerByPath(ParseDescriptorBytes(bytes), "null/Clr "));
        EXPECT_EQ(back.colorSpace, c.space) << c.what;
        for (size_t i = 0; i < c.components.size(); ++i)
            EXPECT_FLOAT_EQ(back.values[i], c.components[i]) << c.what;
        // Alpha follows directly after the last component. It isn't part of the descriptor, so the
        // 1 comes from the reader.
        EXPECT_EQ(back.values[c.components.size()], 1.0f) << c.what;
    }
    // None of these spaces maps to a colour class. The writer still returns an item, so the caller
    // has something to put in the descriptor, but it holds no class node.
    for (const int space : {0, 5, 9}) {
        const FF::ContainerNodePtr item = FF::WritePsdColor(ColorExchange(space));
        EXPECT_EQ(item->name, "Clr ");
        EXPECT_TRUE(item->containers.empty()) << space;
        // An object with an empty class: four blanks, no items.
        const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteDescriptorContainerItem(item); });
        // Comparing hex text keeps the zero bytes visible when the check fails.
        EXPECT_EQ(bytes.toHex(), (QByteArray("Objc") + QByteArray::fromHex("00000001000000000000") + "    " +
                                  QByteArray::fromHex("00000000"))
                                     .toHex());
    }
}

TEST(PsdColorDescriptor, SolidFill)
{
    // Space 3 is neither the 1 expected further down nor the 2 that ReadPsdColor gives for a
    // missing item. A fill wrongly overwritten with that default would therefore show up.
    ShapesLayer::sDataHolder holder;
    holder.fill.Color = ColorExchange(3);
    FF::ReadPsdSolidColor(holder, FF::MakeContainerNode());
    EXPECT_EQ(holder.fill.Color.colorSpace, 3); // left alone
    // The colour is looked for below a "null" container inside an unnamed root, the same shape
    // that parsing a descriptor gives.
    FF::ContainerNodePtr tree = FF::MakeContainerNode();
    FF::ContainerNodePtr null = FF::MakeNamedContainerNode("null");
    FF::PutChildContainer(null, ColourItem({{"Grsc", {{"Gry ", 40}}}}));
    FF::PutChildContainer(tree, null);
    FF::ReadPsdSolidColor(holder, tree);
    EXPECT_EQ(holder.fill.Color.colorSpace, 1);
    // 1 - 40 / 100 = 0.6.
    EXPECT_FLOAT_EQ(holder.fill.Color.values[0], 0.6f); // 40 % ink
}

// ---------------------------------------------------------------- strokes

// A parsed-style "strokeStyle" tree under a record.
struct StrokeTree {
    // The style node is hung under root while still empty. Items added later go in through the
    // same node, so they can be reached from root without attaching it again.
    FF::ContainerNodePtr root = FF::MakeContainerNode();
    FF::ContainerNodePtr style = FF::MakeNamedContainerNode("strokeStyle");
    StrokeTree() { FF::PutChildContainer(root, style); }
    // Adds a plain value as a data node directly on the style. This and the other adders return
    // the tree, so calls can be chained.
    StrokeTree& Data(const char* key, const QVariant& v)
    {
        FF::PutChildData(style, FF::MakeDataNode(key, v));
        return *this;
    }
    // A value with a unit is a container named by the key, whose single data node is named by the
    // unit: a width of 3 pt is "strokeStyleLineWidth" holding "#Pnt" = 3. The reader can thus tell
    // units apart by the child's name.
    StrokeTree& Unit(const char* key, const char* unit, double v)
    {
        FF::ContainerNodePtr c = FF::MakeNamedContainerNode(key);
        FF::PutChildData(c, FF::MakeDataNode(unit, v));
        FF::PutChildContainer(style, c);
        return *this;
    }
    // For an enumeration the container and its data node share the key, and the value is kept as
    // bytes.
    StrokeTree& Enum(const char* key, const char* value)
    {
        FF::ContainerNodePtr c = FF::MakeNamedContainerNode(key);
        FF::PutChildData(c, FF::MakeDataNode(key, QByteArray(value)));
        FF::PutChildContainer(style, c);
        return *this;
    }
    // Each dash is a container named by its index, "0", "1" and so on, holding one "#Nne" value.
    // An empty vector still adds the list itself, which is a different input from never calling
    // this.
    StrokeTree& Dashes(std::vector<double> values)
    {
        FF::ContainerNodePtr list = FF::MakeNamedContainerNode("strokeStyleLineDashSet");
        for (size_t i = 0; i < values.size(); ++i) {
            FF::ContainerNodePtr e = FF::MakeNamedContainerNode(QByteArray::number(qulonglong(i)));
            FF::PutChildData(e, FF::MakeDataNode("#Nne", values[i]));
            FF::PutChildContainer(list, e);
        }
        FF::PutChildContainer(style, list);
        return *this;
    }
};

// What reading a stroke style can change: the stroke in the holder and the two flags on the
// record.
struct StrokeRead {
    StrokeData stroke;
    bool strokeEnabled;
    bool fillEnabled;
};

// Runs the reader on a holder preloaded with before, so a test can tell a field that is kept from
// one that is reset.
StrokeRead Read(const StrokeTree& tree, const StrokeData& before = StrokeData())
{
    ShapesLayer::sDataHolder holder;
    holder.stroke = before;
    FF::PsdLayerRecord record;
    record.strokeTree = tree.root;
    // The flags start as stroke off and fill on. FlagsColourAndAbsence feeds the opposite of both,
    // so each one has to be written by the reader to pass.
    record.strokeEnabled = false;
    record.fillEnabled = true;
    FF::ReadPsdStrokeStyle(holder, record);
    return {holder.stroke, record.strokeEnabled, record.fillEnabled};
}

TEST(PsdStrokeStyle, DashClassification)
{
    // The pattern {9} marks "not touched": it matches none of the dash lists below, so finding it
    // afterwards proves the reader left the pattern alone.
    StrokeData before;
    before.DashPattern = {9.0f};
    before.Style = 6;
    struct Case {
        std::vector<double> dashes;
        int style;
        std::vector<float> pattern;
    };
    // A list matching a preset in length, order and value sets styles 2 to 5 and keeps the old
    // pattern: {3.995, 2.009} is off by 0.005 and 0.009, so it still counts as {4, 2}. Other
    // non-empty lists, such as the reversed {2, 4} or one with five entries, become style 6 and
    // are stored. There, zero, negative and NaN entries are raised to 0.001. An empty list means
    // solid, style 1.
    const Case cases[] = {
        {{4, 2}, 2, {9}},
        {{4.005, 2}, 2, {9}},
        {{4.02, 2}, 6, {4.02f, 2}},
        {{3.995, 2.009}, 2, {9}},
        {{4.01, 2}, 6, {4.01f, 2}}, // strictly within 0.01
        {{1, 2}, 3, {9}},
        {{4, 2, 1, 2}, 4, {9}},
        {{4, 2, 1, 2, 1, 2}, 5, {9}},
        {{4, 2, 1, 2, 1}, 6, {4, 2, 1, 2, 1}},
        {{2, 4}, 6, {2, 4}},
        {{0, 3}, 6, {0.001f, 3}},
        {{-5}, 6, {0.001f}},
        {{std::numeric_limits<double>::quiet_NaN()}, 6, {0.001f}},
        {{}, 1, {9}},
    };
    for (const Case& c : cases) {
        StrokeTree t;
        t.Dashes(c.dashes);
        const StrokeRead r = Read(t, before);
        EXPECT_EQ(r.stroke.Style, c.style) << ::testing::PrintToString(c.dashes);
        EXPECT_EQ(r.stroke.DashPattern, c.pattern) << ::testing::PrintToString(c.dashes);
    }
    // No dash set at all: solid, pattern kept.
    const StrokeRead solid = Read(StrokeTree().Data("strokeEnabled", true), before);
    EXPECT_EQ(solid.stroke.Style, 1);
    EXPECT_EQ(solid.stroke.DashPattern, std::vector<float>{9.0f});
}

TEST(PsdStrokeStyle, Reading)
{
    struct Case {
        const char* what;
        StrokeTree tree;
        // Expected results. A row that doesn't supply an item expects its default: width 1, cap 0,
        // join 0, opacity 100.
        int width, cap, join, opacity;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Points scale by resolution / 72 and are truncated: 3 * 300 / 72 = 12.5 gives 12. Without a
    // resolution the factor is 1. Millimetres scale by resolution / 25.4, so 2 mm at 300 gives
    // 23.6 and then 23, and pixels aren't scaled. The two rows with width 19 go through a division
    // that can land a hair below 19 in floating point, yet must not drop to 18. An unsupported
    // unit or an infinite width gives 1, while a huge finite one is clamped to the largest int.
    const Case cases[] = {
        {"3 pt at 300 ppi", StrokeTree().Data("strokeStyleResolution", 300.0).Unit("strokeStyleLineWidth", "#Pnt", 3),
         12, 0, 0, 100},
        {"3 pt without resolution", StrokeTree().Unit("strokeStyleLineWidth", "#Pnt", 3), 3, 0, 0, 100},
        {"written width 19 at 300 ppi", StrokeTree().Data("strokeStyleResolution", 300.0)
                                            .Unit("strokeStyleLineWidth", "#Pnt", 19 * 72.0 / 300.0), 19, 0, 0, 100},
        {"negative width truncates toward 0", StrokeTree().Unit("strokeStyleLineWidth", "#Pnt", -2.7), -2, 0, 0, 100},
        {"width in pixels", StrokeTree().Unit("strokeStyleLineWidth", "#Pxl", 5), 5, 0, 0, 100},
        {"width in pixels at 300 ppi",
         StrokeTree().Data("strokeStyleResolution", 300.0).Unit("strokeStyleLineWidth", "#Pxl", 4), 4, 0, 0, 100},
        {"1 mm at 254 ppi", StrokeTree().Data("strokeStyleResolution", 254.0).Unit("strokeStyleLineWidth", "#Mlm", 1),
         10, 0, 0, 100},
        {"width 19 in mm at 300 ppi", StrokeTree().Data("strokeStyleResolution", 300.0)
                                          .Unit("strokeStyleLineWidth", "#Mlm", 19 * 25.4 / 300.0), 19, 0, 0, 100},
        {"2 mm at 300 ppi truncates", StrokeTree().Data("strokeStyleResolution", 300.0)
                                          .Unit("strokeStyleLineWidth", "#Mlm", 2), 23, 0, 0, 100},
        {"25.4 mm without resolution", StrokeTree().Unit("strokeStyleLineWidth", "#Mlm", 25.4), 72, 0, 0, 100},
        {"width in the wrong unit", StrokeTree().Unit("strokeStyleLineWidth", "#Prc", 5), 1, 0, 0, 100},
        {"infinite width", StrokeTree().Unit("strokeStyleLineWidth", "#Pnt", inf), 1, 0, 0, 100},
        {"huge width clamps", StrokeTree().Unit("strokeStyleLineWidth", "#Pnt", 1e300), 2147483647, 0, 0, 100},
        {"square cap, bevel join", StrokeTree()
                                       .Enum("strokeStyleLineCapType", "strokeStyleSquareCap")
                                       .Enum("strokeStyleLineJoinType", "strokeStyleBevelJoin"),
         1, 16, 64, 100},
        {"round cap, round join", StrokeTree()
                                      .Enum("strokeStyleLineCapType", "strokeStyleRoundCap")
                                      .Enum("strokeStyleLineJoinType", "strokeStyleRoundJoin"),
         1, 32, 128, 100},
        {"butt cap, unknown join", StrokeTree()
                                       .Enum("strokeStyleLineCapType", "strokeStyleButtCap")
                                       .Enum("strokeStyleLineJoinType", "whatever"),
         1, 0, 0, 100},
        {"opacity truncates", StrokeTree().Unit("strokeStyleOpacity", "#Prc", 49.9), 1, 0, 0, 49},
        {"opacity NaN", StrokeTree().Unit("strokeStyleOpacity", "#Prc", std::nan("")), 1, 0, 0, 100},
    };
    // Each preloaded value differs from the default of its field, so a missing item has to reset
    // the field and not keep what was there.
    StrokeData before;
    before.Width = 7;
    before.CapStyle = 32;
    before.JoinStyle = 128;
    before.Opacity = 10;
    for (const Case& c : cases) {
        const StrokeRead r = Read(c.tree, before);
        EXPECT_EQ(r.stroke.Width, c.width) << c.what;
        EXPECT_EQ(r.stroke.CapStyle, c.cap) << c.what;
        EXPECT_EQ(r.stroke.JoinStyle, c.join) << c.what;
        EXPECT_EQ(r.stroke.Opacity, c.opacity) << c.what;
    }
}

TEST(PsdStrokeStyle, FlagsColourAndAbsence)
{
    // Both flags are the opposite of what Read starts with.
    StrokeTree t;
    t.Data("strokeEnabled", true).Data("fillEnabled", false);
    // The stroke colour lies two levels down, in strokeStyleContent / solidColorLayer, as an
    // ordinary "Clr " item that follows the same class rules as a fill colour.
    FF::ContainerNodePtr content = FF::MakeNamedContainerNode("strokeStyleContent");
    FF::ContainerNodePtr layer = FF::MakeNamedContainerNode("solidColorLayer");
    FF::PutChildContainer(layer, ColourItem({{"CMYC", {{"Cyn ", 50}}}}));
    FF::PutChildContainer(content, layer);
    FF::PutChildContainer(t.style, content);
    StrokeData before;
    // Mode is 0 while the tree says the stroke is enabled. The reader reports that on the record
    // only, and carrying it over to the holder is left to the caller.
    before.Mode = 0;
    const StrokeRead r = Read(t, before);
    EXPECT_TRUE(r.strokeEnabled);
    EXPECT_FALSE(r.fillEnabled);
    EXPECT_EQ(r.stroke.Mode, 0); // the holder's own flag is not touched
    EXPECT_EQ(r.stroke.Color.colorSpace, 3);
    EXPECT_FLOAT_EQ(r.stroke.Color.values[0], 0.5f);

    // Without "strokeStyle" nothing changes.
    StrokeData odd;
    // Both values differ from the reader's defaults of width 1 and style 1, so a reset would be
    // noticed.
    odd.Width = 9;
    odd.Style = 3;
    ShapesLayer::sDataHolder holder;
    holder.stroke = odd;
    FF::PsdLayerRecord record;
    record.strokeTree = FF::MakeContainerNode();
    // Set to true so that clearing the flag for a tree without a style would fail the check.
    record.strokeEnabled = true;
    FF::ReadPsdStrokeStyle(holder, record);
    EXPECT_EQ(holder.stroke, odd);
    EXPECT_TRUE(record.strokeEnabled);
    // A null tree has to behave like an empty one.
    record.strokeTree = nullptr;
    FF::ReadPsdStrokeStyle(holder, record);
    EXPECT_EQ(holder.stroke, odd);
}

// The item keys of a written stroke-style descriptor in file order.
std::vector<QByteArray> ItemOrder(const FF::ContainerNodePtr& node)
{
    // A node keeps data items and containers in two separate lists, so the order between the two
    // kinds isn't recorded. Data keys come first here, and the expected list is laid out to match.
    std::vector<QByteArray> keys;
    for (const auto& d : node->data)
        keys.push_back(d->name);
    for (const auto& c : node->containers)
        keys.push_back(c->name);
    return keys;
}

TEST(PsdStrokeStyle, WritingOrderAndValues)
{
    StrokeData stroke;
    stroke.Mode = 1;
    stroke.Style = 4;
    stroke.Width = 10;
    stroke.Opacity = 55;
    // A width of 10 pixels at 144 ppi is written as 10 * 72 / 144 = 5 points.
    const FF::ContainerNodePtr node = FF::MakePsdStrokeStyle(stroke, 2, 144.0);
    // The whole list is compared, so an added, dropped or moved item fails. Extend it together
    // with the writer.
    const std::vector<QByteArray> expected = {
        "strokeStyleVersion", "strokeEnabled", "fillEnabled", "strokeStyleMiterLimit", "strokeStyleScaleLock",
        "strokeStyleStrokeAdjust", "strokeStyleResolution", "strokeStyleLineWidth", "strokeStyleLineDashOffset",
        "strokeStyleLineCapType", "strokeStyleLineJoinType", "strokeStyleLineAlignment", "strokeStyleLineDashSet",
        "strokeStyleBlendMode", "strokeStyleOpacity", "strokeStyleContent"};
    EXPECT_EQ(ItemOrder(node), expected);
    EXPECT_EQ(FF::GetDataNodeDouble(FF::GetChildData(FF::GetChildContainer(node, "strokeStyleLineWidth"), "#Pnt"), 0),
              5.0);
    const FF::ContainerNodePtr dashes = FF::GetChildContainer(node, "strokeStyleLineDashSet");
    // Style 4 must give exactly four entries. ASSERT stops the test before the loop indexes past a
    // shorter list.
    ASSERT_EQ(dashes->containers.size(), 4u);
    const double pattern[] = {4, 2, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dashes->containers[size_t(i)]->name, QByteArray::number(i));
        EXPECT_EQ(FF::GetContainerNodeAttribute(dashes->containers[size_t(i)], "Type").toUInt(), PsdCode("UntF"));
        EXPECT_EQ(FF::GetDataNodeDouble(FF::GetChildData(dashes->containers[size_t(i)], "#Nne"), 0), pattern[i]);
    }
    // Every item node carries its type.
    for (const auto& d : node->data)
        EXPECT_TRUE(FF::GetDataNodeAttribute(d, "Type").isValid()) << d->name.constData();
    for (const auto& c : node->containers)
        EXPECT_TRUE(FF::GetContainerNodeAttribute(c, "Type").isValid()) << c->name.constData();

    // A pen style and its own pattern, with the dash values that must be written. The pattern
    // matters only for style 6.
    struct DashCase {
        int style;
        std::vector<float> pattern;
        std::vector<double> written; // empty: no dash set item
    };
    // Styles 2, 3 and 5 write fixed lists even though their pattern is empty. Style 6 writes its
    // own, with 0.005 going out as 0 and 3 unchanged. Nothing is written for solid, for style 6
    // without a pattern, or for styles 0 and 7, the latter even though it has a pattern.
    const DashCase dashCases[] = {
        {1, {}, {}}, {2, {}, {4, 2}}, {3, {}, {1, 2}}, {5, {}, {4, 2, 1, 2, 1, 2}},
        {6, {0.005f, 3.0f}, {0, 3}}, {6, {}, {}}, {0, {}, {}}, {7, {1.0f}, {}},
    };
    for (const DashCase& c : dashCases) {
        StrokeData s;
        s.Style = c.style;
        s.DashPattern = c.pattern;
        const FF::ContainerNodePtr n = FF::MakePsdStrokeStyle(s, 0, 72.0);
        // Looking up a missing set must give an empty node and not null, because its containers
        // are read below even for cases that write no set.
        const FF::ContainerNodePtr set = FF::GetChildContainer(n, "strokeStyleLineDashSet");
        EXPECT_EQ(FF::IsPsdNodePresent(set), !c.written.empty()) << c.style;
        ASSERT_EQ(set->containers.size(), c.written.size()) << c.style;
        for (size_t i = 0; i < c.written.size(); ++i)
            EXPECT_DOUBLE_EQ(FF::GetDataNodeDouble(FF::GetChildData(set->containers[i], "#Nne"), 0), c.written[i]);
    }
}

TEST(PsdStrokeStyle, RoundTripThroughBytes)
{
    struct Case {
        int style;
        std::vector<float> pattern;
        int cap, join, width, opacity;
        double resolution;
    };
    // Each style from 1 to 6 appears once. Widths go to points and back, for example 19 at 300 ppi
    // as 4.56 pt, and have to return as the same whole number of pixels although the reader
    // truncates.
    const Case cases[] = {
        {1, {}, 0, 0, 1, 100, 72.0},   {2, {}, 16, 64, 19, 50, 300.0}, {3, {}, 32, 128, 23, 0, 150.0},
        {4, {}, 0, 64, 7, 100, 96.0},  {5, {}, 16, 0, 3, 99, 240.0},   {6, {3.0f, 1.5f}, 32, 0, 101, 75, 300.0},
    };
    for (const Case& c : cases) {
        StrokeData stroke;
        stroke.Mode = 1;
        stroke.Style = c.style;
        stroke.DashPattern = c.pattern;
        stroke.CapStyle = c.cap;
        stroke.JoinStyle = c.join;
        stroke.Width = c.width;
        stroke.Opacity = c.opacity;
        stroke.Color = ColorExchange(4);
        stroke.Color.values[0] = 0.25f;
        stroke.Color.values[1] = 0.75f;
        stroke.Color.values[2] = 0.5f;
        FF::PsdLayerRecord record;
        // The writer takes the stroke and the fill from shapeData, so the record needs a holder
        // before either can be set.
        record.shapeData = ShapesLayer::DataPtr(new ShapesLayer::sDataHolder);
        record.shapeData->stroke = stroke;
        // A fill mode of 0 is what makes fillEnabled come back false at the end.
        record.shapeData->fill.Mode = 0;
        std::int64_t n = 0;
        const QByteArray bytes = WriteWith(
            [&](FF::PsdFileStruct& s) {
                // Must be set before the write: the width in points is worked out from it, and the
                // reader needs the same resolution to get the pixels back.
                s.resolutionX = c.resolution;
                return s.WriteStrokeStyle(record);
            },
            &n);
        // The returned count has to cover every byte written, including the four in front of the
        // descriptor.
        EXPECT_EQ(n, bytes.size());
        EXPECT_EQ(bytes.left(4).toHex(), "00000010");
        // Optional export: with this variable naming an existing directory, each case saves its
        // descriptor there without the first four bytes. The name holds only the style, so two
        // cases with one style would overwrite each other. If the file can't be opened, the export
        // is skipped and the test goes on.
        const QByteArray seeds = qgetenv("PSD_DESCRIPTOR_SEEDS");
        if (!seeds.isEmpty()) {
            QFile f(QString::fromLocal8Bit(seeds) + "/stroke-style-" + QString::number(c.style));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes.mid(4));
        }
        FF::PsdLayerRecord read;
        read.strokeTree = ParseDescriptorBytes(bytes, -1, nullptr, 4);
        // Starts as true so that the false expected below must come from the bytes.
        read.fillEnabled = true;
        ShapesLayer::sDataHolder holder;
        // The reader leaves Mode alone, so it is preset to the written stroke's value for the
        // comparison.
        holder.stroke.Mode = 1;
        FF::ReadPsdStrokeStyle(holder, read);
        EXPECT_EQ(holder.stroke, stroke) << c.style << " width " << c.width << " at " << c.resolution;
        EXPECT_TRUE(read.strokeEnabled);
        EXPECT_FALSE(read.fillEnabled);
    }
}

TEST(PsdStrokeStyle, UnknownPenStyleIsLogged)
{
    // A Qt message handler is a plain function pointer, so the lambda can't capture a local. A
    // static can be used without capture, but it outlives the test body and is therefore cleared
    // first in case the test is repeated.
    static QString logged;
    logged.clear();
    // Turns on debug output for the category, which may be off by default. The message would then
    // never reach the handler.
    QLoggingCategory::setFilterRules("lib.ff.debug=true");
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        logged += m + "\n";
    });
    StrokeData s;
    // A known style first, to show that the message isn't logged on every call.
    s.Style = 1;
    FF::MakePsdStrokeStyle(s, 0, 72.0);
    // EXPECT and not ASSERT: returning here would leave the handler installed for the tests that
    // follow.
    EXPECT_TRUE(logged.isEmpty());
    s.Style = 9;
    FF::MakePsdStrokeStyle(s, 0, 72.0);
    // Handler and filter rule are process-wide, so both are put back before the final checks.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_TRUE(logged.contains("Unknown Pen Style: ")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("Unknown Pen Style: 9")) << logged.toStdString();
}

} // namespace

namespace {

// Doubles made ints for effect and stroke parameters: clamped in double
// first, so no value is undefined behaviour; NaN and infinities give the
// fallback.
TEST(PsdDescriptorValues, DoubleToInt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // An input with its result from the rounding and from the truncating conversion.
    struct Case {
        double value;
        int rounded, truncated;
    };
    // All rows use fallback 7 and the range -100 to 100. Halves round away from zero, so -2.5
    // gives -3 and -0.5 gives -1, while truncation gives -2 and 0. 99.5 rounds to 100 but
    // truncates to 99. 150 is clamped to 100, yet infinity isn't: it gives 7 like NaN. As no
    // finite row gives 7, the fallback can't be mistaken for a converted value.
    const Case cases[] = {
        {2.5, 3, 2}, {-2.5, -3, -2}, {2.4999, 2, 2}, {-0.5, -1, 0}, {0.5, 1, 0}, {0.0, 0, 0},
        {150.0, 100, 100}, {-150.0, -100, -100}, {99.5, 100, 99}, {1e300, 100, 100}, {-1e300, -100, -100},
        {nan, 7, 7}, {inf, 7, 7}, {-inf, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FF::PsdRoundDoubleToInt(c.value, 7, -100, 100), c.rounded) << c.value;
        EXPECT_EQ(FF::PsdDoubleToInt(c.value, 7, -100, 100), c.truncated) << c.value;
    }
    // 3e9 is beyond the int range but finite, so it is clamped to the limit and doesn't give the
    // fallback 0.
    EXPECT_EQ(FF::PsdRoundDoubleToInt(3e9, 0, INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(FF::PsdRoundDoubleToInt(-3e9, 0, INT_MIN, INT_MAX), INT_MIN);
}

TEST(PsdDescriptorValues, PresenceAndLookups)
{
    EXPECT_FALSE(FF::IsPsdNodePresent(FF::ContainerNodePtr()));
    EXPECT_FALSE(FF::IsPsdNodePresent(FF::DataNodePtr()));
    // A name alone doesn't make a container present. Setting a Type attribute on a node that is
    // otherwise just as empty does.
    EXPECT_FALSE(FF::IsPsdNodePresent(FF::MakeNamedContainerNode("named")));
    FF::ContainerNodePtr typed = FF::MakeNamedContainerNode("t");
    FF::SetContainerNodeAttribute(typed, "Type", 1u);
    EXPECT_TRUE(FF::IsPsdNodePresent(typed));
    FF::DataNodePtr empty = FF::MakeDataNode("d", QVariant());
    // An invalid QVariant passed to MakeDataNode may still take up a value slot, so the list is
    // emptied explicitly. Presence of a data node depends on having a value, and a value of 0
    // counts.
    empty->values.clear();
    EXPECT_FALSE(FF::IsPsdNodePresent(empty));
    EXPECT_TRUE(FF::IsPsdNodePresent(FF::MakeDataNode("d", 0)));
    // The number is held as text, so the double lookup has to convert it.
    const FF::DataNodePtr node = FF::MakeDataNode("d", QString("12.5"));
    EXPECT_EQ(FF::GetDataNodeDouble(node, 0), 12.5);
    // An index past the end gives 0.0, or empty bytes from the byte lookup, and a null node gives
    // 0.0 too. Callers can read optional items without checking first, but can't tell a missing
    // number from a stored 0 this way.
    EXPECT_EQ(FF::GetDataNodeDouble(node, 1), 0.0);
    EXPECT_EQ(FF::GetDataNodeBytes(FF::MakeDataNode("e", QByteArray("Nrml")), 0), "Nrml");
    EXPECT_TRUE(FF::GetDataNodeBytes(node, 3).isEmpty());
    EXPECT_EQ(FF::GetDataNodeDouble(nullptr, 0), 0.0);
}

} // namespace
