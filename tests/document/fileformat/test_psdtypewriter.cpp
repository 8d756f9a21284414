// The type-tool tree and its text engine data built from a text layer: the
// text scan, paragraph and style runs, the font set, the character and
// paragraph values, the transform and the warp; the "TySh" body read by
// psd-tools and by our type-layer reader.

#include "PsdWriterTestSupport.h"

#include "document/fileformat/psd/PsdLayerRecord.h"
#include "document/fileformat/psd/PsdTextBuild.h"
#include "document/fileformat/psd/PsdWriterDescriptors.h"
#include "document/model/DocumentData.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/TextLayer.h"
#include "support/QtAppEnvironment.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <vector>

using namespace Ilvex::Document;
using namespace PsdWriterTest;
using FF::ContainerNodePtr;
using Ilvex::DPoint;
using Ilvex::IPoint;
using Ilvex::IRect;
using Ilvex::ISize;

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdtypewriter_test"));

// The font file is registered once, on the first call, which must come after the application
// object exists, so not from a static initialiser. The check runs on every call and is not fatal:
// without the file, each test using the font reports it and goes on with whatever Qt substitutes.
QFont DejaVu(double points)
{
    static const int id =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_GE(id, 0) << "DejaVu Sans (fonts-dejavu-core) is needed";
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    return f;
}

// Builds a layer from markup, with the caller as owner. The defaults matter to the expected
// numbers: 12 points at 144 dpi are 12 x 144 / 72 = 24 pixels, the FontSize looked for in the
// engine data.
std::unique_ptr<TextLayer> MakeText(const QString& html, double dpi = 144.0, double points = 12.0)
{
    TextLayerSetup s;
    s.html = html;
    s.font = DejaVu(points);
    s.resolution = DPoint{dpi, dpi};
    return std::unique_ptr<TextLayer>(MakeTextLayer(s, 0x201cu, Ilvex::DataStorage::ChannelType(-1), {}));
}

// The brief's layer: DejaVu Sans 12 pt at 144 dpi, two formats, centred,
// a line separator inside the paragraph.
const QString kTwoFormats = QStringLiteral("<p align=\"center\">Hello <b>World</b><br/>again</p>");

// Copies out the values of a node so that a whole list can be compared at once and a failure
// prints both sides. node must not be null.
std::vector<double> Reals(const FF::DataNodePtr& node)
{
    std::vector<double> out;
    for (const QVariant& v : node->values)
        out.push_back(v.toDouble());
    return out;
}

std::vector<int> Ints(const FF::DataNodePtr& node)
{
    std::vector<int> out;
    for (const QVariant& v : node->values)
        out.push_back(v.toInt());
    return out;
}

// Steps through nested containers separated by slashes, where "[n]" picks entry n of an array
// counted from 0, and then takes the data node called key in the last one.
FF::DataNodePtr At(const ContainerNodePtr& root, const QByteArray& path, const char* key)
{
    return FF::GetChildData(FF::GetContainerByPath(root, path), key);
}

QVariant ValueAt(const ContainerNodePtr& root, const QByteArray& path, const char* key)
{
    return FF::GetDataNodeValue(At(root, path, key), 0);
}

// The engine data written and parsed back by our parser: the dictionary
// "EngineData".
ContainerNodePtr EngineRoundTrip(const ContainerNodePtr& engine)
{
    // The first four bytes that WriteEngineData puts out are cut off before parsing. Going through
    // bytes and back means the tests check what a reader would see, not just the tree in memory.
    const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteEngineData(engine); });
    return FF::GetChildContainer(ParseEngineDataBytes(bytes.mid(4)), "EngineData");
}

// The "TySh" body of a type tree as the file structure lays it out.
QByteArray TypeToolBody(const ContainerNodePtr& tree)
{
    // The field order is the layout itself, as a reader finds each part by what precedes it. The
    // six transform values go out as doubles but the four rectangle values as floats, so the
    // rectangle keeps less precision. The lambda returns the sum of the bytes written.
    return WriteWith([&](FF::PsdFileStruct& s) {
        std::int64_t n = s.WriteWord(1);
        const FF::DataNodePtr transform = FF::GetChildData(tree, "Transform");
        for (int i = 0; i < 6; ++i)
            n += s.WriteDouble(FF::GetDataNodeValue(transform, i).toDouble());
        n += s.WriteWord(50);
        n += s.WriteDword(16);
        n += s.WriteDescriptor(FF::GetChildContainer(tree, "TxLr"));
        n += s.WriteWord(1);
        n += s.WriteDword(16);
        n += s.WriteDescriptor(FF::GetChildContainer(tree, "warp"));
        const FF::DataNodePtr rect = FF::GetChildData(tree, "Rectangle");
        for (int i = 0; i < 4; ++i)
            n += s.WriteFloat(float(FF::GetDataNodeValue(rect, i).toDouble()));
        return n;
    });
}

// The position has to be in the record before the build, because the transform's offset is worked
// out from it. The result is left in the record's typeTree.
FF::PsdLayerRecord BuildRecord(const TextLayer& layer, DPoint position)
{
    FF::PsdLayerRecord record;
    record.positionF = position;
    FF::PsdBuildTypeDescriptor(record, *layer.data);
    return record;
}

TEST(PsdTypeWriter, TextScan)
{
    struct Row {
        QString raw;
        QString text;
        std::vector<int> runs;
    };
    // A paragraph separator becomes a return and counts in the run it ends: "ab", separator, "c"
    // gives 3 and 1. A line separator becomes character 3 and also ends a run. A separator at the
    // very end opens no empty run, empty text has no runs, and a null character is replaced so
    // that the length stays the same. The runs of a row add up to its text's length.
    const std::vector<Row> rows{
        {"", "", {}},
        {"abcde", "abcde", {5}},
        {QString::fromUtf16(u"ab\u2029c"), "ab\rc", {3, 1}},
        {QString::fromUtf16(u"a\u2028b\u2029"), QString("a") + QChar(3) + "b\r", {2, 2}},
        {QString::fromUtf16(u"\u2029\u2029x"), "\r\rx", {1, 1, 1}},
        {QString("a") + QChar(0) + "b", QString("a") + QChar(QChar::ReplacementCharacter) + "b", {3}},
    };
    for (const Row& row : rows) {
        const FF::PsdTextScan scan = FF::PsdScanText(row.raw);
        EXPECT_EQ(scan.text, row.text);
        EXPECT_EQ(scan.paragraphRuns, row.runs);
    }
}

TEST(PsdTypeWriter, EngineDataOfTwoFormatsCentredWithALineSeparator)
{
    const auto layer = MakeText(kTwoFormats);
    const ContainerNodePtr tree = BuildRecord(*layer, DPoint{100.0, 50.0}).typeTree;
    const ContainerNodePtr engine = EngineRoundTrip(FF::GetChildContainer(FF::GetChildContainer(tree, "TxLr"),
                                                                          "EngineData"));
    const QString text = QString("Hello World") + QChar(3) + "again";
    EXPECT_EQ(ValueAt(engine, "EngineDict/Editor", "Text").toString(), text);
    EXPECT_EQ(ValueAt(engine, "EngineDict", "AntiAlias").toInt(), 3);
    // "Hello World" with its line separator is 12 characters and "again" is 5. Together they are
    // the 17 characters of the text; the block's end is not counted here, unlike in the style
    // runs.
    EXPECT_EQ(Ints(At(engine, "EngineDict/ParagraphRun", "RunLengthArray")), (std::vector<int>{12, 5}));
    // "Hello " takes 6 and "World" 5. What remains is the separator, "again" and the block's end,
    // 7 in all; how many runs share it is left open, so the total is checked instead of the list.
    const std::vector<int> styles = Ints(At(engine, "EngineDict/StyleRun", "RunLengthArray"));
    ASSERT_GE(styles.size(), 2u);
    EXPECT_EQ(styles[0], 6);
    EXPECT_EQ(styles[1], 5);
    int sum = 0;
    for (const int n : styles)
        sum += n;
    EXPECT_EQ(sum, text.size() + 1); // the block's end belongs to the last run

    // The document has one centred block, but the line separator makes two paragraph runs of it,
    // and both must carry the block's settings.
    for (int p = 0; p < 2; ++p) {
        const QByteArray path = "EngineDict/ParagraphRun/RunArray/[" + QByteArray::number(p) + "]/ParagraphSheet/Properties";
        EXPECT_EQ(ValueAt(engine, path, "Justification").toInt(), 2);
        EXPECT_EQ(ValueAt(engine, path, "Zone").toDouble(), 36.0);
    }
    auto run = [&](int i) {
        return FF::GetContainerByPath(engine, "EngineDict/StyleRun/RunArray/[" + QByteArray::number(i) +
                                                  "]/StyleSheet/StyleSheetData");
    };
    // 12 points at 144 dpi.
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(run(0), "FontSize"), 0).toDouble(), 24.0);
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(run(1), "FontSize"), 0).toDouble(), 24.0);
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(run(0), "Font"), 0).toInt(), 0);
    // Font is an index into the font set, whose entries stand in order of first use: the regular
    // face of run 0 is entry 0 and the bold face of run 1 is entry 1.
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(run(1), "Font"), 0).toInt(), 1);
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(run(0), "FauxBold"), 0).toBool(), false);
    const ContainerNodePtr fonts = FF::GetContainerByPath(engine, "ResourceDict/FontSet");
    ASSERT_GE(fonts->containers.size(), 2u);
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(fonts->containers[0], "Name"), 0).toString(), "DejaVuSans");
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(fonts->containers[1], "Name"), 0).toString(),
              "DejaVuSans-Bold");
    // The bold text has a face of its own, DejaVuSans-Bold, so its entry is not marked as
    // synthetic.
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(fonts->containers[1], "Synthetic"), 0).toInt(), 0);
    EXPECT_EQ(ValueAt(engine, "ResourceDict/StyleSheetSet/[0]/StyleSheetData", "FontSize").toDouble(), 24.0);
    EXPECT_EQ(ValueAt(engine, "ResourceDict/StyleSheetSet/[0]", "Name").toString(), "Normal RGB");
    EXPECT_EQ(ValueAt(engine, "ResourceDict/KinsokuSet/[0]", "NoStart").toString().size(), 65);
    EXPECT_EQ(ValueAt(engine, "ResourceDict/KinsokuSet/[1]", "NoEnd").toString().size(), 11);
    EXPECT_EQ(ValueAt(engine, "ResourceDict/MojiKumiSet/[3]", "InternalName").toString(),
              "Photoshop6MojiKumiSet4");
    // This layer has no box; the tests with a box expect 1 under the Photoshop cookie.
    EXPECT_EQ(ValueAt(engine, "EngineDict/Rendered/Shapes/Children/[0]", "ShapeType").toInt(), 0);
}

// A document built through a cursor: one paragraph per row setting.
struct CharRow {
    const char* what;
    // Dots per inch of the layer. Point sizes and margins scale by dpi / 72, and 0 is taken as 72.
    double dpi;
    double pointSize;   // used when pixelSize < 0
    // A value below 0 selects pointSize. A pixel size is written unscaled: 24 stays 24 at 300 dpi,
    // where 24 points would become 100.
    int pixelSize;
    double letterSpacing;
    Qt::Alignment alignment;
    double leftMargin;
    double fontSize;    // expected
    // Letter spacing in thousandths of the font size: -1.5 at size 12 is -125, and 3 at size 12 is
    // 250.
    int tracking;       // expected
    // The rows expect 0 for left, 1 for right, 2 for centred and 6 for justified. Vertical and
    // absolute bits in the alignment must not change the number.
    int justification;  // expected
    // The left margin scaled to the resolution: 10 at 144 dpi gives 20, and 3 at 300 dpi gives
    // 12.5.
    double startIndent; // expected
};

TEST(PsdTypeWriter, CharacterAndParagraphValues)
{
    const std::vector<CharRow> rows{
        {"12 pt at 144 dpi", 144.0, 12.0, -1, 0.0, Qt::AlignLeft, 10.0, 24.0, 0, 0, 20.0},
        {"fractional size", 72.0, 10.5, -1, 0.0, Qt::AlignRight, 0.0, 10.5, 0, 1, 0.0},
        {"pixel size ignores the resolution", 300.0, 0.0, 24, 0.0, Qt::AlignJustify, 3.0, 24.0, 0, 6,
         3.0 * 300.0 / 72.0},
        {"negative letter spacing", 72.0, 12.0, -1, -1.5, Qt::AlignHCenter, 0.0, 12.0, -125, 2, 0.0},
        {"vertical bits ignored", 72.0, 12.0, -1, 0.0, Qt::AlignLeft | Qt::AlignVCenter, 0.0, 12.0, 0, 0, 0.0},
        {"resolution 0 counts as 72", 0.0, 12.0, -1, 3.0, Qt::AlignCenter, 0.0, 12.0, 250, 2, 0.0},
        {"right from markup", 72.0, 12.0, -1, 0.0, Qt::AlignRight | Qt::AlignAbsolute, 0.0, 12.0, 0, 1, 0.0},
    };
    for (const CharRow& row : rows) {
        SCOPED_TRACE(row.what);
        TextLayer::sDataHolder holder;
        // The holder supplies the resolution and the smoothing flag, while the text comes from the
        // separate document below. The build takes the two as separate arguments, so no complete
        // layer is needed.
        holder.ResolutionY = row.dpi;
        holder.Antialias = false;
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextBlockFormat block;
        block.setAlignment(row.alignment);
        block.setLeftMargin(row.leftMargin);
        // The cursor is in the document's one existing block, so this formats the paragraph that
        // the text is then inserted into.
        cursor.setBlockFormat(block);
        QTextCharFormat format;
        QFont font = DejaVu(12.0);
        // In a QFont, setting a pixel size replaces the point size and the reverse, so just one of
        // them is set.
        if (row.pixelSize >= 0)
            font.setPixelSize(row.pixelSize);
        else
            font.setPointSizeF(row.pointSize);
        font.setLetterSpacing(QFont::AbsoluteSpacing, row.letterSpacing);
        format.setFont(font);
        cursor.insertText("abc", format);
        // The 10 x 5 size and the final true go with the box expected below: ShapeType 1 and four
        // values in BoxBounds.
        const ContainerNodePtr engine = EngineRoundTrip(FF::PsdBuildEngineData(holder, document, 10.0, 5.0, true));
        const QByteArray data = "EngineDict/StyleRun/RunArray/[0]/StyleSheet/StyleSheetData";
        const QByteArray para = "EngineDict/ParagraphRun/RunArray/[0]/ParagraphSheet/Properties";
        EXPECT_DOUBLE_EQ(ValueAt(engine, data, "FontSize").toDouble(), row.fontSize);
        EXPECT_EQ(ValueAt(engine, data, "Tracking").toInt(), row.tracking);
        EXPECT_EQ(ValueAt(engine, para, "Justification").toInt(), row.justification);
        EXPECT_NEAR(ValueAt(engine, para, "StartIndent").toDouble(), row.startIndent, 1e-4);
        EXPECT_EQ(ValueAt(engine, "EngineDict", "AntiAlias").toInt(), 0);
        // Three letters and the end of the block.
        EXPECT_EQ(Ints(At(engine, "EngineDict/StyleRun", "RunLengthArray")), std::vector<int>{4});
        EXPECT_EQ(ValueAt(engine, "EngineDict/Rendered/Shapes/Children/[0]/Cookie/Photoshop", "ShapeType").toInt(),
                  1);
        EXPECT_EQ(At(engine, "EngineDict/Rendered/Shapes/Children/[0]/Cookie/Photoshop", "BoxBounds")->values.size(),
                  4u);
    }
}

TEST(PsdTypeWriter, StyleRunsJoinEqualFormatsAcrossBlocks)
{
    struct Row {
        const char* html;
        std::vector<int> runs;
        int fonts;
    };
    // Equal formats join across a paragraph break, and each block's end counts in the run that
    // reaches it. "ab" and "cd" in two paragraphs give 2 + 1 + 2 + 1 = 6 in one run. With "cd" and
    // "e" both bold, the second run is 2 + 1 + 1 + 1 = 5. The last column counts distinct faces,
    // not runs.
    const std::vector<Row> rows{
        {"<p>abcde</p>", {6}, 1},
        {"<p>ab</p><p>cd</p>", {6}, 1},
        {"<p>ab<b>cd</b></p><p><b>e</b></p>", {2, 5}, 2},
        {"<p><i>ab</i>c</p>", {2, 2}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.html);
        const auto layer = MakeText(QString::fromUtf8(row.html), 72.0);
        const ContainerNodePtr engine = EngineRoundTrip(
            FF::PsdBuildEngineData(*layer->data, *layer->data->TextDocument, 1.0, 1.0, false));
        EXPECT_EQ(Ints(At(engine, "EngineDict/StyleRun", "RunLengthArray")), row.runs);
        EXPECT_EQ(int(FF::GetContainerByPath(engine, "ResourceDict/FontSet")->containers.size()), row.fonts);
    }
}

TEST(PsdTypeWriter, EmptyFirstParagraphStartsTheFirstRun)
{
    TextLayer::sDataHolder holder;
    holder.ResolutionY = 72.0;
    QTextDocument document;
    QTextCursor cursor(&document);
    // A new QTextDocument already holds one empty block, so this adds a second and leaves the
    // first without any text fragment to take a format from.
    cursor.insertBlock();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("x", bold);
    const ContainerNodePtr engine = EngineRoundTrip(FF::PsdBuildEngineData(holder, document, 1.0, 1.0, false));
    // Every character in one run: the empty block's end, "x" and its end.
    const std::vector<int> runs = Ints(At(engine, "EngineDict/StyleRun", "RunLengthArray"));
    int sum = 0;
    for (const int n : runs)
        sum += n;
    // The text "\rx" has two characters, and the end of the last block makes three. An empty block
    // that was passed over would leave the runs one short and shift each later format by a
    // character.
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(runs.front(), 1);
    // The return belongs to the empty paragraph and "x" to the second. The final block end is not
    // counted, so these add up to 2 and not 3.
    EXPECT_EQ(Ints(At(engine, "EngineDict/ParagraphRun", "RunLengthArray")), (std::vector<int>{1, 1}));
    EXPECT_EQ(ValueAt(engine, "EngineDict/Editor", "Text").toString(), "\rx");
}

// The distance from the top of the box to the first baseline, taken from the finished layout. -1
// means that no line has been laid out, which the caller's check for a positive value catches.
double FirstLineHeight(const TextLayer& layer)
{
    const QTextLayout* l = layer.data->TextDocument->begin().layout();
    return l->lineCount() ? l->lineAt(0).ascent() + l->lineAt(0).leading() : -1.0;
}

TEST(PsdTypeWriter, TransformAndRectangle)
{
    struct Row {
        const char* what;
        const char* align;
        float angle;
    };
    for (const Row& row : std::vector<Row>{{"left", "left", 0.0f}, {"centre", "center", 0.0f},
                                           {"right", "right", 0.0f}, {"turned", "left", 90.0f}}) {
        SCOPED_TRACE(row.what);
        const auto layer = MakeText(QString("<p align=\"%1\">Type</p>").arg(row.align), 72.0, 20.0);
        layer->data->Placement.RotationAngle = row.angle;
        const double a = FirstLineHeight(*layer);
        ASSERT_GT(a, 0.0);
        const DPoint size = layer->data->GetSize();
        const ContainerNodePtr tree = BuildRecord(*layer, DPoint{100.0, 50.0}).typeTree;
        const FF::DataNodePtr t = FF::GetChildData(tree, "Transform");
        ASSERT_EQ(t->values.size(), 6u);
        // The transform's origin lies on the first baseline at the point the text is aligned to:
        // the left edge, the middle or the right edge. For a box 40 wide placed at x = 100 that
        // gives 100, 120 or 140.
        const double x0 = QByteArray(row.align) == "center" ? size.x / 2 : QByteArray(row.align) == "right" ? size.x : 0;
        if (row.angle == 0.0f) {
            EXPECT_EQ(t->values[0].toDouble(), 1.0);
            EXPECT_EQ(t->values[1].toDouble(), 0.0);
            EXPECT_EQ(t->values[2].toDouble(), 0.0);
            EXPECT_EQ(t->values[3].toDouble(), 1.0);
            EXPECT_DOUBLE_EQ(t->values[4].toDouble(), 100.0 + x0);
            EXPECT_DOUBLE_EQ(t->values[5].toDouble(), 50.0 + a);
        } else {
            // A quarter turn maps (x, y) to (-y, x). Measured from the baseline origin the box
            // spans -a to size.y - a in y, so after the turn its left edge is at -(size.y - a). To
            // keep that edge at 100 the origin moves right by size.y - a: for a height of 30 and a
            // = 20, to 110. The top edge comes from x = 0 and stays at 50.
            EXPECT_NEAR(t->values[0].toDouble(), 0.0, 1e-12);
            EXPECT_DOUBLE_EQ(t->values[1].toDouble(), 1.0);
            EXPECT_DOUBLE_EQ(t->values[2].toDouble(), -1.0);
            EXPECT_NEAR(t->values[3].toDouble(), 0.0, 1e-12);
            // Turned a quarter: the box's lower edge becomes its left.
            EXPECT_NEAR(t->values[4].toDouble(), 100.0 + size.y - a, 1e-9);
            EXPECT_NEAR(t->values[5].toDouble(), 50.0, 1e-9);
        }
        EXPECT_EQ(Reals(FF::GetChildData(tree, "Rectangle")), (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
        const ContainerNodePtr txlr = FF::GetChildContainer(tree, "TxLr");
        // Written and parsed again, so the list shows the keys a reader meets. The parsed tree
        // keeps data nodes and containers in separate lists; the comparison fixes the order within
        // each list, not how the two were mixed in the bytes.
        const ContainerNodePtr parsed = FF::GetChildContainer(ParseDescriptorBytes(WriteDescriptorBytes(txlr)), "TxLr");
        std::vector<std::string> names;
        for (const auto& d : parsed->data)
            names.push_back(d->name.toStdString());
        for (const auto& c : parsed->containers)
            names.push_back(c->name.toStdString());
        EXPECT_EQ(names, (std::vector<std::string>{"Txt ", "TextIndex", "textGridding", "Ornt", "AntA", "EngineData"}));
    }
}

TEST(PsdTypeWriter, BoxTextStartsAtTheBoxWhateverTheAlignment)
{
    TextLayerSetup s;
    s.html = QStringLiteral("<p align=\"right\">Boxed</p>");
    s.font = DejaVu(20.0);
    s.boxWidth = 200.0;
    s.boxHeight = 100.0;
    const std::unique_ptr<TextLayer> layer(
        MakeTextLayer(s, 0x201cu, Ilvex::DataStorage::ChannelType(-1), {}));
    QImage device = layer->data->PaintDevice;
    // The fragment's format may set just some font attributes, and resolve fills the others from
    // the document's default font. Measuring on the layer's paint device gives the metrics at the
    // layer's resolution.
    const QFontMetricsF m(layer->data->TextDocument->begin().begin().fragment().charFormat().font().resolve(
                              layer->data->TextDocument->defaultFont()),
                          &device);
    // In a box the baseline offset is not the plain line height used for point text: the height of
    // a "^" is taken off, and the result does not go below 0. With ascent and leading of 19 and a
    // caret 7 high, a is 12.
    const double a = std::max(0.0, m.ascent() + m.leading() - m.tightBoundingRect("^").height());
    const ContainerNodePtr tree = BuildRecord(*layer, DPoint{100.0, 50.0}).typeTree;
    const std::vector<double> t = Reals(FF::GetChildData(tree, "Transform"));
    // The x offset stays at the box's left edge, 100, although the paragraph is right-aligned. For
    // point text the same alignment would add the full width; here the box and the Justification
    // value carry it.
    EXPECT_EQ(t, (std::vector<double>{1.0, 0.0, 0.0, 1.0, 100.0, double(50.0f) + a}));
    const ContainerNodePtr engine =
        EngineRoundTrip(FF::GetChildContainer(FF::GetChildContainer(tree, "TxLr"), "EngineData"));
    const QByteArray shape = "EngineDict/Rendered/Shapes/Children/[0]/Cookie/Photoshop";
    EXPECT_EQ(ValueAt(engine, shape, "ShapeType").toInt(), 1);
    EXPECT_EQ(Reals(At(engine, shape, "BoxBounds")), (std::vector<double>{0.0, 0.0, 200.0, 100.0}));
    EXPECT_EQ(ValueAt(engine, "EngineDict/ParagraphRun/RunArray/[0]/ParagraphSheet/Properties", "Justification")
                  .toInt(),
              1);
}

TEST(PsdTypeWriter, Warp)
{
    struct Row {
        int style, bend, h, v;
        unsigned vertical;
        const char* name;
        bool active;
    };
    // Style and activity are separate. Wave with a bend of 0 keeps its name but is inactive, while
    // style 0 and the unknown style 99 are written as warpNone and stay inactive even with a bend
    // of 50.
    for (const Row& row : std::vector<Row>{{9, 50, 0, 0, 0, "warpWave", true},
                                           {9, 0, 0, 0, 0, "warpWave", false},
                                           {15, -20, 10, -5, 1, "warpTwist", true},
                                           {0, 50, 0, 0, 0, "warpNone", false},
                                           {99, 50, 0, 0, 0, "warpNone", false}}) {
        SCOPED_TRACE(row.name);
        const auto layer = MakeText("<p>Bend</p>", 72.0, 20.0);
        TextLayer::sDataHolder& d = *layer->data;
        d.Warp.Style = std::uint32_t(row.style);
        d.Warp.Bend = row.bend;
        d.Warp.HorizontalDistortion = row.h;
        d.Warp.VerticalDistortion = row.v;
        d.Warp.Vertical = row.vertical;
        // Deliberately different from the record's position of 100, 50, so that the transform
        // shows which of the two was used.
        d.BoxPosition = DPoint{7.0, 9.0};
        // The warp fields are plain data set from outside, so the layer has to bring its warped
        // state up to date before the record is built.
        d.UpdateWarp();
        const ContainerNodePtr tree = BuildRecord(*layer, DPoint{100.0, 50.0}).typeTree;
        const ContainerNodePtr warp =
            FF::GetChildContainer(ParseDescriptorBytes(WriteDescriptorBytes(FF::GetChildContainer(tree, "warp"))),
                                  "warp");
        EXPECT_EQ(ValueAt(warp, "warpStyle", "warpStyle").toByteArray(), row.name);
        EXPECT_EQ(ValueAt(warp, "warpRotate", "Ornt").toByteArray(), row.vertical == 1 ? "Vrtc" : "Hrzn");
        // The amounts are written as they stand even when the warp is inactive: the row with style
        // 99 still expects 50.
        EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(warp, "warpValue"), 0).toDouble(), double(row.bend));
        EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(warp, "warpPerspective"), 0).toDouble(), double(row.h));
        EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(warp, "warpPerspectiveOther"), 0).toDouble(), double(row.v));
        const QSizeF raw = d.GetRawSize();
        // With an active warp the rectangle holds the size of the text before bending, starting at
        // 0, 0. Otherwise all four values are 0.
        EXPECT_EQ(Reals(FF::GetChildData(tree, "Rectangle")),
                  row.active ? (std::vector<double>{0.0, 0.0, raw.width(), raw.height()})
                             : (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
        // With an active warp the text's own position is the reference.
        const double tx = FF::GetDataNodeValue(FF::GetChildData(tree, "Transform"), 4).toDouble();
        EXPECT_DOUBLE_EQ(tx, row.active ? 7.0 : 100.0);
    }
}

TEST(PsdTypeWriter, PsdToolsReadsTheTypeToolBody)
{
    const auto layer = MakeText(kTwoFormats);
    const ContainerNodePtr tree = BuildRecord(*layer, DPoint{100.0, 50.0}).typeTree;
    const OracleValues v = RunWriterOracle("type", TypeToolBody(tree));
    const FF::DataNodePtr t = FF::GetChildData(tree, "Transform");
    // Python prints the six values with a space between them, so the same text is built here and
    // the comparison is exact, digit for digit.
    std::string transform;
    for (int i = 0; i < 6; ++i)
        transform += (i ? " " : "") + Py(t->values[i].toDouble());
    EXPECT_EQ(Get(v, "transform"), transform);
    EXPECT_EQ(Get(v, "rect"), "0.0 0.0 0.0 0.0");
    const QString text = QString("Hello World") + QChar(3) + "again";
    // The script reports strings as the hex of their UTF-16 units, high byte first: "H" is 0048
    // and the line separator's character 3 is 0003.
    QByteArray units;
    for (const QChar c : text) {
        units.append(char(c.unicode() >> 8));
        units.append(char(c.unicode() & 0xFF));
    }
    EXPECT_EQ(Get(v, "T/Txt "), "u:" + units.toHex().toStdString());
    EXPECT_EQ(Get(v, "E/EngineDict/Editor/Text"), "u:" + units.toHex().toStdString());
    EXPECT_EQ(Get(v, "E/EngineDict/ParagraphRun/RunLengthArray@count"), "2");
    EXPECT_EQ(Get(v, "E/EngineDict/ParagraphRun/RunLengthArray/0"), "12");
    EXPECT_EQ(Get(v, "E/EngineDict/ParagraphRun/RunLengthArray/1"), "5");
    EXPECT_EQ(Get(v, "E/EngineDict/StyleRun/RunLengthArray/0"), "6");
    EXPECT_EQ(Get(v, "E/EngineDict/StyleRun/RunLengthArray/1"), "5");
    EXPECT_EQ(Get(v, "E/EngineDict/StyleRun/RunArray/1/StyleSheet/StyleSheetData/FontSize"), "24.0");
    EXPECT_EQ(Get(v, "E/EngineDict/StyleRun/RunArray/1/StyleSheet/StyleSheetData/Font"), "1");
    EXPECT_EQ(Get(v, "E/EngineDict/ParagraphRun/RunArray/0/ParagraphSheet/Properties/Justification"), "2");
    EXPECT_EQ(Get(v, "E/EngineDict/ParagraphRun/RunArray/0/ParagraphSheet/Properties/AutoLeading"), "1.2");
    EXPECT_EQ(Get(v, "E/ResourceDict/SuperscriptSize"), "0.583");
    // The lengths are given because the literal contains null bytes, and without one QByteArray
    // would stop at the first. Ten characters make 20 bytes, and the fifteen of the bold name make
    // 30.
    EXPECT_EQ(Get(v, "E/ResourceDict/FontSet/0/Name"), "u:" + QByteArray("\0D\0e\0j\0a\0V\0u\0S\0a\0n\0s", 20).toHex().toStdString());
    EXPECT_EQ(Get(v, "E/ResourceDict/FontSet/1/Name"),
              "u:" + QByteArray("\0D\0e\0j\0a\0V\0u\0S\0a\0n\0s\0-\0B\0o\0l\0d", 30).toHex().toStdString());
    EXPECT_EQ(Get(v, "W/warpStyle"), "warpStyle:warpNone");
    EXPECT_EQ(Get(v, "T/Ornt"), "Ornt:Hrzn");
    // The text descriptor's counterpart of the value 3 that the engine data of the same layer
    // holds under AntiAlias.
    EXPECT_EQ(Get(v, "T/AntA"), "Annt:antiAliasSharp");
}

TEST(PsdTypeWriter, OurTypeReaderGivesTheTextBack)
{
    const auto layer = MakeText(kTwoFormats);
    FF::PsdLayerRecord written = BuildRecord(*layer, DPoint{100.0, 50.0});
    QByteArray body = TypeToolBody(written.typeTree);
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct stream(&buffer, 1);
    // Must be set before the type data is read: the stored font size of 24 becomes 24 x 72 / 144 =
    // 12 points again, which is checked at the end.
    stream.resolutionX = stream.resolutionY = 144.0;
    FF::PsdLayerRecord record;
    // The type body holds neither the layer's name nor its bounds, so the test fills in what would
    // come from the rest of the layer record.
    record.rect = IRect{100, 50, 300, 120};
    record.position = IPoint{100, 50};
    record.positionF = DPoint{100.0, 50.0};
    record.name = "Hello";
    stream.ReadTypeToolObject(record, std::uint32_t(body.size()));
    DocumentData document;
    document.size = ISize{400, 300};
    std::vector<int> selected;
    ASSERT_TRUE(FF::MakePsdTextLayer(stream, document, record, selected, 0));
    ASSERT_EQ(document.root->children.size(), 1u);
    const auto* text = dynamic_cast<const TextLayer*>(document.root->children[0].get());
    ASSERT_NE(text, nullptr);
    const QTextDocument& back = *text->data->TextDocument;
    // The reader makes a line separator (the character 3) a paragraph of
    // its own, continuing the paragraph's settings.
    QString expected = layer->data->TextDocument->toRawText();
    expected.replace(QChar(0x2028), QChar(0x2029));
    EXPECT_EQ(back.toRawText(), expected);
    // Pairs of text and boldness, collected over all blocks. The first two are compared exactly;
    // the rest, "again" in its own block, is covered by the raw text above.
    std::vector<std::pair<QString, bool>> fragments;
    for (QTextBlock b = back.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            fragments.emplace_back(it.fragment().text(), it.fragment().charFormat().font().bold());
    ASSERT_GE(fragments.size(), 2u);
    EXPECT_EQ(fragments[0], (std::pair<QString, bool>{"Hello ", false}));
    EXPECT_EQ(fragments[1], (std::pair<QString, bool>{"World", true}));
    // The mask drops any vertical bits, so just the horizontal alignment is compared.
    EXPECT_EQ(back.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(back.begin().begin().fragment().charFormat().font().pointSizeF(), 12.0);
    EXPECT_DOUBLE_EQ(text->data->ResolutionY, 144.0);
}

} // namespace
