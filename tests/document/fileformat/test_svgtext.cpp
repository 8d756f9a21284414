// SVG text read as text runs and text layers: white space between and
// inside elements, x/y/dx/dy lists, fonts, anchors, text paths with their
// guides, block placement, the written form of text with a pinned font, and
// text and text-on-path layers saved and loaded back.

#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/options/FlaggedSaveOptions.h"
#include "document/fileformat/svg/FileFormatSVG.h"
#include "document/fileformat/svg/SvgLayerBuild.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgTextElements.h"
#include "document/fileformat/svg/SvgTextRuns.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/objects/DocPath.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include "support/TestSandbox.h"

#include "SvgSaveSupport.h"
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <memory>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using SvgTestSupport::Load;
using SvgTestSupport::Save;
using SvgTestSupport::Saved;
using SvgTestSupport::XmlLint;

namespace {

// Objects at namespace scope in one source file are set up in the order they are defined, so the
// sandbox exists before the environment below is made. Keep it first.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-svgtext-test", .untranslated = true});

// GoogleTest takes ownership of the environment and hands the same pointer back, so nothing here
// may delete it. The cast gives back the derived type, which the round trip test needs to read the
// id of the pinned font.
auto* const environment = static_cast<SvgTestSupport::AppEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new SvgTestSupport::AppEnvironment("SvgTextTest", "doc_svgtext_test")));

// A file walked and turned into layer structures, as the load does before
// the layers are made: 400 x 300 user units at scale 1.
struct Read {
    // The definitions go in front of the body, and the xlink prefix is declared for every fixture
    // because the text paths refer to their guides with xlink:href. Body and definitions are
    // pasted in as they are, so they must be well-formed by themselves.
    explicit Read(const QByteArray& body, const QByteArray& defs = {})
        : walk("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">" +
               (defs.isEmpty() ? QByteArray() : "<defs>" + defs + "</defs>") + body + "</svg>")
    {
        // The svg element built above names no width or height, so the size is put into the
        // context by hand. It has to be there before Run walks the elements.
        walk.context->documentWidth = 400;
        walk.context->documentHeight = 300;
        root = walk.Run();
        // A file that cannot be walked leaves root null and top without children. Tests that could
        // meet this assert on root first, so that the walk's error is shown instead of a wrong
        // count.
        if (root)
            BuildLayerStructures(*walk.context, top, root);
    }

    // Counts text elements from 0 in document order and gives null when there are fewer than asked
    // for.
    std::shared_ptr<SvgNodeData> Text(int which = 0) const
    {
        // Find counts its argument down while it searches, so it works on a copy.
        int n = which;
        return Find(root, n);
    }

    // The runs are collected anew from the walked tree on each call and returned by value. A test
    // that needs several of them, or a reference into them, has to keep the list in a variable.
    std::list<TextRun> Runs(int which = 0)
    {
        std::list<TextRun> runs;
        CollectTextRuns(*walk.context, runs, Text(which));
        return runs;
    }

    // Keeps just the two text kinds among the direct children of top, in their order there. A text
    // structure nested in a group would not be found, so the fixtures put their text directly
    // under the svg element.
    std::vector<std::shared_ptr<SVGLayerStruct>> TextStructures() const
    {
        std::vector<std::shared_ptr<SVGLayerStruct>> out;
        for (const auto& s : top.children)
            if (s->kind == SVGLayerStruct::Text || s->kind == SVGLayerStruct::TextOnPath)
                out.push_back(s);
        return out;
    }

    SvgTestSupport::Walk walk;
    // Null when the walk failed.
    std::shared_ptr<SvgNodeData> root;
    SVGLayerStruct top;

private:
    // Depth first, a node before its children, which is document order. A text element that is not
    // the one wanted still has its children searched.
    static std::shared_ptr<SvgNodeData> Find(const std::shared_ptr<SvgNodeData>& node, int& which)
    {
        if (!node)
            return {};
        // The count goes down at text elements alone, because the right side is skipped for other
        // tags. With which = 1 the first text compares 1 with 0, fails and leaves 0; the second
        // text then matches.
        if (node->tag == "text" && which-- == 0)
            return node;
        for (const auto& child : node->children)
            if (auto found = Find(child, which))
                return found;
        return {};
    }
};

// Joins the runs with nothing in between, so a block break leaves no trace in the result: "a" and
// "b" in two blocks give "ab". The number of blocks has to be checked apart from this.
QString AllText(const std::list<TextRun>& runs)
{
    QString out;
    for (const TextRun& r : runs)
        out += r.text;
    return out;
}

// Runs that merely change the style carry no blockStart and are not counted, so this is the number
// of separately placed pieces of text.
int Blocks(const std::list<TextRun>& runs)
{
    return int(std::count_if(runs.begin(), runs.end(), [](const TextRun& r) { return r.blockStart; }));
}

// A structure without text data or without a document gives an empty string, so a test that meets
// the wrong kind fails on the comparison and does not crash.
QString DocumentText(const SVGLayerStruct& s)
{
    return s.textData && s.textData->TextDocument ? s.textData->TextDocument->toPlainText() : QString();
}

// (text, colour) of every fragment of a text structure's document.
std::vector<std::pair<QString, QColor>> Fragments(const SVGLayerStruct& s)
{
    std::vector<std::pair<QString, QColor>> out;
    // Qt keeps neighbouring characters of equal format in one fragment, so the entries mark
    // changes of format within a block. The text data must be present here, unlike in
    // DocumentText.
    for (QTextBlock b = s.textData->TextDocument->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.emplace_back(it.fragment().text(), it.fragment().charFormat().foreground().color());
    return out;
}

} // namespace

// White space: collapsed inside character data, one space for a gap between
// elements (also one the XML reader passes over), none at the ends, none
// before a character with its own x.
TEST(SvgTextRuns, WhiteSpace)
{
    // The expected text is UTF-8, and blocks is the number of runs that start a block, 0 when no
    // text is left at all.
    struct Case {
        const char* body;
        const char* text;
        int blocks;
    };
    // Some rows differ by a single detail. A line break between two tspans still counts as one
    // space, but with x="50" on the second tspan the space goes and a block starts, giving "ab" in
    // 2 blocks. In "a <tspan> b </tspan> c" two spaces meet at each border and one stays. The
    // no-break space in front of "lead" is dropped like a plain one.
    const Case cases[] = {
        {"<text>   two \n\t  words   </text>", "two words", 1},
        {"<text><tspan>a</tspan> <tspan>b</tspan></text>", "a b", 1},
        {"<text><tspan>a</tspan>   \n   <tspan>b</tspan></text>", "a b", 1},
        {"<text><tspan>a</tspan>\n<tspan>b</tspan></text>", "a b", 1},
        {"<text><tspan>a</tspan>\t\r\n<tspan>b</tspan></text>", "a b", 1},
        {"<text><tspan>a</tspan><tspan>b</tspan></text>", "ab", 1},
        {"<text>\n<tspan>a</tspan>\n</text>", "a", 1},
        {"<text><tspan>a</tspan> <tspan x=\"50\">b</tspan></text>", "ab", 2},
        {"<text>a <tspan> b </tspan> c</text>", "a b c", 1},
        {"<text>a<tspan>b </tspan>c</text>", "ab c", 1},
        // A comment is no character data (rsvg draws "ab" too).
        {"<text>a<!--c-->b</text>", "ab", 1},
        {"<text>x &amp; &#x41;&#66;&lt;</text>", "x & AB<", 1},
        {"<text>\xc2\xa0lead</text>", "lead", 1},
        {"<text>   </text>", "", 0},
        {"<text/>", "", 0},
    };
    for (const Case& c : cases) {
        Read read(c.body);
        // A fatal assertion leaves the whole test, so the body is printed to tell which row could
        // not be read; the rows after it are then not tried.
        ASSERT_TRUE(read.root) << c.body << " " << read.walk.error;
        const std::list<TextRun> runs = read.Runs();
        EXPECT_EQ(AllText(runs), QString::fromUtf8(c.text)) << c.body;
        EXPECT_EQ(Blocks(runs), c.blocks) << c.body;
    }
}

// The pen: x and y lists start blocks, dx only shifts (a jump when not 0),
// dx of nested elements add up, a change of y is a new block, a change of
// style alone a new run in the block.
TEST(SvgTextRuns, Positions)
{
    {
        // Three x values for three characters make three runs, although the style is the same
        // throughout. The single y holds for all of them.
        Read read("<text x=\"10 20 30\" y=\"40\">abc</text>");
        const std::list<TextRun> runs = read.Runs();
        ASSERT_EQ(runs.size(), 3u);
        std::vector<int> xs;
        for (const TextRun& r : runs) {
            EXPECT_TRUE(r.blockStart);
            // The vertical offset of a run is the negated y of the file: y = 40 reads as -40.
            EXPECT_EQ(r.offsetY, -40);
            xs.push_back(r.offsetX);
        }
        EXPECT_EQ(xs, (std::vector<int>{10, 20, 30}));
    }
    {
        // The zeros in dx must not disturb the x list: b still starts its own block at exactly 40,
        // wherever the advance of a would have put the pen.
        Read read("<text x=\"10 40\" dx=\"0 0\">ab</text>");
        const std::list<TextRun> runs = read.Runs();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs.back().offsetX, 40);
        EXPECT_TRUE(runs.back().blockStart);
    }
    {
        // dx 5 from the text and 3 from the tspan on the same character.
        Read plain("<text x=\"100\">ab</text>");
        // The second entry of the outer dx list falls on b, which also has the 3 of its own tspan,
        // so the jump is 5 + 3 = 8. Being other than 0, it starts a block even though b has no x.
        Read shifted("<text x=\"100\" dx=\"0 5\">a<tspan dx=\"3\">b</tspan></text>");
        const std::list<TextRun> a = plain.Runs();
        const std::list<TextRun> b = shifted.Runs();
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_TRUE(b.back().blockStart);
        // Half the measured width of "ab" stands for the advance of a, so no font metric is
        // written into the test; this relies on the two letters being about equally wide. The sum
        // is cut to a whole number because the offset is an integer.
        EXPECT_EQ(b.back().offsetX, int(std::trunc(100 + a.front().width / 2 + 8)) ) << "advance of 'a' plus 8";
    }
    {
        // Three runs for three reasons: a opens the text, b has another colour, and c has another
        // y but no x.
        Read read("<text x=\"10\" y=\"20\">a<tspan fill=\"red\">b</tspan><tspan y=\"60\">c</tspan></text>");
        const std::list<TextRun> runs = read.Runs();
        ASSERT_EQ(runs.size(), 3u);
        auto it = runs.begin();
        EXPECT_TRUE(it->blockStart);
        ++it;
        EXPECT_FALSE(it->blockStart) << "a colour change stays in the block";
        // The fill is held as a variant, since a run's paint need not be a plain colour. Asking
        // for a QColor gives an invalid one if something else is stored, and the comparison then
        // fails.
        EXPECT_EQ(it->fill.value<QColor>(), QColor(Qt::red));
        ++it;
        EXPECT_TRUE(it->blockStart) << "a new line";
        EXPECT_EQ(it->offsetY, -60);
    }
    {
        // The block's placement: the box top one font size above the
        // baseline, through the element's transform.
        Read read("<text x=\"10\" y=\"50\" font-size=\"20\" transform=\"translate(5 7)\">a</text>");
        const std::list<TextRun> runs = read.Runs();
        ASSERT_EQ(runs.size(), 1u);
        // The origin of the block's box is mapped into the document. Across: 10 + 5 = 15. Down:
        // baseline 50, less the font size 20, plus 7 from the transform = 37.
        const QPointF top = runs.front().placement.map(QPointF(0, 0));
        EXPECT_DOUBLE_EQ(top.x(), 15);
        EXPECT_DOUBLE_EQ(top.y(), 37);
    }
}

TEST(SvgTextRuns, FontsAndStyle)
{
    // The weight and the stretch are the numbers QFont uses here: 50 is normal, 63 demi-bold and
    // 75 bold, and a stretch of 100 is the unchanged width.
    struct Case {
        const char* attributes;
        QString family;
        double points;
        int weight;
        int stretch;
        QFont::Style style;
        bool underline;
        bool overline;
        bool strikeOut;
    };
    const QString sans = QStringLiteral("DejaVu Sans");
    // Sizes in user units become points at 96 to the inch: 24 gives 24 * 72 / 96 = 18, and the
    // default of 16 gives 12. Half an inch is 36 points. "underline overline" sets neither line,
    // so a decoration counts when it is a single word. "DejaVuSans-Bold" is matched to its family,
    // but the suffix leaves the weight at 50.
    const Case cases[] = {
        {"font-family=\"DejaVu Sans\" font-size=\"24\"", sans, 18, 50, 100, QFont::StyleNormal, false, false, false},
        {"font-family=\"'DejaVu Sans', serif\" font-weight=\"bold\"", sans, 12, 75, 100, QFont::StyleNormal, false,
         false, false},
        {"font-family=\"DejaVu Sans\" font-weight=\"600\" font-stretch=\"condensed\"", sans, 12, 63, 75,
         QFont::StyleNormal, false, false, false},
        {"font-family=\"DejaVu Sans\" font-style=\"italic\" text-decoration=\"underline\"", sans, 12, 50, 100,
         QFont::StyleItalic, true, false, false},
        {"font-family=\"DejaVu Sans\" text-decoration=\"underline overline\"", sans, 12, 50, 100, QFont::StyleNormal,
         false, false, false},
        {"font-family=\"DejaVu Sans\" text-decoration=\"line-through\" font-size=\"0.5in\"", sans, 36, 50, 100,
         QFont::StyleNormal, false, false, true},
        {"font-family=\"DejaVuSans-Bold\"", sans, 12, 50, 100, QFont::StyleNormal, false, false, false},
        {"font-family=\"Liberation Serif\"", QStringLiteral("Liberation Serif"), 12, 50, 100, QFont::StyleNormal,
         false, false, false},
    };
    for (const Case& c : cases) {
        Read read(QByteArray("<text ") + c.attributes + ">word</text>");
        const std::list<TextRun> runs = read.Runs();
        ASSERT_EQ(runs.size(), 1u) << c.attributes;
        const QFont& f = runs.front().font;
        // The serif family may be absent on the machine, and then its name is not compared. The
        // size, weight and other values of that row are checked all the same.
        if (c.family != QLatin1String("Liberation Serif") || QFontDatabase().hasFamily(c.family)) {
            EXPECT_EQ(f.family(), c.family) << c.attributes;
        }
        EXPECT_NEAR(f.pointSizeF(), c.points, 1e-9) << c.attributes;
        EXPECT_EQ(f.weight(), c.weight) << c.attributes;
        EXPECT_EQ(f.stretch(), c.stretch) << c.attributes;
        EXPECT_EQ(f.style(), c.style) << c.attributes;
        EXPECT_EQ(f.underline(), c.underline) << c.attributes;
        EXPECT_EQ(f.overline(), c.overline) << c.attributes;
        EXPECT_EQ(f.strikeOut(), c.strikeOut) << c.attributes;
    }
    Read stroked("<text stroke=\"#00ff00\" stroke-width=\"2.5\" letter-spacing=\"3\">w</text>");
    // Copied, because the list that Runs returns is gone at the end of this statement.
    const TextRun run = stroked.Runs().front();
    EXPECT_EQ(run.strokeColor, QColor(0, 255, 0));
    // The stroke width is a whole number in the run: 2.5 becomes 3. The letter spacing below stays
    // a floating point value.
    EXPECT_EQ(run.strokeWidth, 3);
    EXPECT_DOUBLE_EQ(run.letterSpacing, 3);
    // An invalid colour is how a run says that it has no stroke; black would be a real one.
    EXPECT_FALSE(Read("<text>w</text>").Runs().front().strokeColor.isValid());
}

namespace {

// A level line from x = 50 to x = 350. Its length of 300 makes percentages easy to follow: 50% is
// 150 and 10% is 30. The tests pass it as definitions, so it does not paint by itself.
const QByteArray kGuide = "<path id=\"p\" d=\"M 50 100 L 350 100\"/>";

} // namespace

// startOffset 50% with text-anchor middle on a path 300 long is the centre:
// offset 0, alignment centre. The colour change halfway stays in the layer's
// text, whose guide is the path in document pixels; the path copy made for
// the text is no layer of its own.
TEST(SvgTextLayers, TextPathWithStartOffsetAndColourChange)
{
    Read read("<text font-family=\"DejaVu Sans\" fill=\"blue\"><textPath xlink:href=\"#p\" startOffset=\"50%\" "
              "text-anchor=\"middle\">left<tspan fill=\"red\">right</tspan></textPath></text>",
              kGuide);
    ASSERT_TRUE(read.root) << read.walk.error;
    const std::list<TextRun> runs = read.Runs();
    // Two runs, split by the colour of the tspan, which still belong to one block and so end up in
    // one layer.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs.front().onPath);
    // The start offset is 150 along the path, and a middle anchor is counted from the middle of
    // the path, also 150, which leaves 0.
    EXPECT_EQ(runs.front().offsetX, 0);
    // A run gives its alignment as the Qt flag, where 4 is the horizontal centre. The layer has
    // its own numbers and says 1 for the same thing further down.
    EXPECT_EQ(runs.front().alignment, 4);
    // The reference is stored without the leading "#" of the link.
    EXPECT_EQ(runs.front().pathReference, QByteArray("p"));

    // A path found nowhere counts 100 long.
    EXPECT_EQ(Read("<text><textPath xlink:href=\"#none\" startOffset=\"50%\">a</textPath></text>").Runs().front().offsetX,
              50);
    // With the default start anchor the offset is counted from the beginning of the path: 10% of
    // 300 is 30.
    EXPECT_EQ(Read("<text><textPath xlink:href=\"#p\" startOffset=\"10%\">a</textPath></text>", kGuide)
                  .Runs()
                  .front()
                  .offsetX,
              30);

    // Fatal, because the next line takes the first child without looking.
    ASSERT_EQ(read.top.children.size(), 1u) << "the guide's copy gives no layer";
    const SVGLayerStruct& s = *read.top.children.front();
    ASSERT_EQ(s.kind, SVGLayerStruct::TextOnPath);
    ASSERT_TRUE(s.textOnPathData);
    const TextOnPathLayer::sDataHolder& d = *s.textOnPathData;
    EXPECT_EQ(d.text, QStringLiteral("leftright"));
    // The centre again, in the layer's numbering of 0 for start, 1 for middle and 2 for end.
    EXPECT_EQ(d.TextStyle.Alignment, 1);
    EXPECT_EQ(d.TextStyle.Offset, 0);
    EXPECT_EQ(d.TextStyle.Family, QStringLiteral("DejaVu Sans"));
    // Mode 1 goes with a single colour; a gradient fill gives 2, as AnchorsAndFills checks.
    EXPECT_EQ(d.TextStyle.Fill.Mode, 1);
    EXPECT_EQ(d.TextStyle.Fill.Color.ToQColor(nullptr), QColor(Qt::blue)) << "the first run's style";
    // 12 points at 96 dpi: 16 pixels.
    EXPECT_NEAR(d.TextStyle.FontSize * d.Resolution[1] / 72.0, 16.0, 1e-9);
    ASSERT_TRUE(d.path);
    ScratchBuffers scratch;
    const DocPath::sDataHolder& guide = d.path->GetData();
    const DRect box = guide.paths->boundingRect(scratch);
    // The guide's start on the page is held in the position, apart from the outline. The width is
    // taken as a difference of edges so that it holds wherever the outline's own origin lies.
    EXPECT_DOUBLE_EQ(guide.position.x, 50);
    EXPECT_DOUBLE_EQ(guide.position.y, 100);
    EXPECT_DOUBLE_EQ(box.right - box.left, 300);
    ASSERT_TRUE(s.guidePath);
}

// "textLength" gives a run its width and the pen its advance; along a path
// the offset is then the anchor's distance from the aligned place, rounded,
// and an end-aligned layer counts it back from the guide's end. Without a
// declared length the offset makes up for the difference between the
// measured width and the advances.
TEST(SvgTextLayers, TextLengthAndOffsetsAlongAPath)
{
    // A null textLength means that none is declared. runOffset is what the run holds and
    // layerOffset what the layer is given; they differ in sign for the end anchor.
    struct Case {
        const char* anchor;
        const char* startOffset;
        const char* textLength;
        int runOffset;
        int alignment;
        int layerOffset;
    };
    // The path is 300 long, so the anchors are counted from 0, 150 and 300. Start at 12.6 rounds
    // to 13 and -7.5 to -8, away from zero. Middle at 160 gives 10, and 40% is 120, so -30. End at
    // 290 gives -10 in the run and 10 in the layer; 309.7 is 9.7 past the end, so 10 and -10.
    const Case cases[] = {
        {"start", "12.6", "100", 13, 0, 13},
        {"start", "-7.5", nullptr, -8, 0, -8},
        {"middle", "160", "100", 10, 1, 10},
        {"middle", "40%", "37.5", -30, 1, -30},
        {"end", "290", "100", -10, 2, 10},
        {"end", "309.7", "12", 10, 2, -10},
    };
    for (const Case& c : cases) {
        // The length is declared on a tspan around all the characters, so that it applies to
        // exactly one run. Without a length the characters stand directly in the textPath.
        const QByteArray run = c.textLength ? QByteArray("<tspan textLength=\"") + c.textLength + "\">Wave</tspan>"
                                            : QByteArray("Wave");
        Read read(QByteArray("<text font-family=\"DejaVu Sans\" text-anchor=\"") + c.anchor +
                      "\"><textPath xlink:href=\"#p\" startOffset=\"" + c.startOffset + "\">" + run +
                      "</textPath></text>",
                  kGuide);
        const std::list<TextRun> runs = read.Runs();
        ASSERT_EQ(runs.size(), 1u) << c.anchor;
        if (c.textLength) {
            EXPECT_DOUBLE_EQ(runs.front().width, QByteArray(c.textLength).toDouble()) << c.anchor;
        }
        EXPECT_EQ(runs.front().offsetX, c.runOffset) << c.anchor << " " << c.startOffset;
        const auto s = read.TextStructures();
        ASSERT_EQ(s.size(), 1u);
        ASSERT_TRUE(s[0]->textOnPathData);
        EXPECT_EQ(s[0]->textOnPathData->TextStyle.Alignment, c.alignment) << c.anchor;
        // The sign is turned for the end anchor alone; for start and middle the layer takes the
        // offset of the run as it is.
        EXPECT_EQ(s[0]->textOnPathData->TextStyle.Offset, c.layerOffset) << c.anchor << " " << c.startOffset;
    }

    // A declared length moves the pen: the next run starts where it ends,
    // and a run that is not exactly the element's characters is measured.
    Read two("<text x=\"10\" y=\"20\" font-family=\"DejaVu Sans\"><tspan textLength=\"80\">ab</tspan>"
             "<tspan fill=\"red\">c</tspan><tspan x=\"10\" y=\"50\" textLength=\"90\">d<tspan fill=\"red\">e</tspan>"
             "</tspan></text>");
    const std::list<TextRun> runs = two.Runs();
    // One run each for ab, c, d and e: c and e begin with a change of colour, d with its own x and
    // y.
    ASSERT_EQ(runs.size(), 4u);
    auto it = runs.begin();
    EXPECT_DOUBLE_EQ(it->width, 80);
    ++it;
    EXPECT_FALSE(it->blockStart) << "the declared length is no jump";
    // The second tspan declares no length, so its width has to come from measuring.
    EXPECT_GT(it->width, 1);
    ++it;
    EXPECT_TRUE(it->blockStart);
    // The 90 is declared for the element holding both d and e. Giving it to d would put e far off,
    // so the run of d keeps its measured width, well below 90.
    EXPECT_LT(it->width, 30) << "d alone is measured";
    // Lengths that cannot be read, or are negative, declare nothing.
    for (const char* bad : {"-5", "wide", "1 2"}) {
        // A negative number, a word and two numbers in one value. Each must leave the run as if
        // the attribute were absent, with the measured width of two letters at the default size,
        // below 40.
        Read read(QByteArray("<text><tspan textLength=\"") + bad + "\">ab</tspan></text>");
        ASSERT_EQ(read.Runs().size(), 1u);
        EXPECT_LT(read.Runs().front().width, 40) << bad;
    }
}

// How blocks become structures, in document order.
TEST(SvgTextLayers, BlocksToStructures)
{
    {
        // Each tspan has its own x and y, so one text element makes two blocks and two structures.
        Read read("<text id=\"t\"><tspan x=\"10\" y=\"20\">one</tspan><tspan x=\"10\" y=\"60\">two</tspan></text>");
        const auto s = read.TextStructures();
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(DocumentText(*s[0]), QStringLiteral("one"));
        EXPECT_EQ(DocumentText(*s[1]), QStringLiteral("two"));
        // The layer takes its name from the id of the text element.
        EXPECT_EQ(s[0]->name, QStringLiteral("t"));
        EXPECT_LT(s[0]->position.y, s[1]->position.y);
    }
    {
        // A change of colour alone keeps both runs in one block, so there is one structure whose
        // document has two fragments.
        Read read("<text>red <tspan fill=\"#0000ff\">blue</tspan></text>");
        const auto s = read.TextStructures();
        ASSERT_EQ(s.size(), 1u);
        const auto f = Fragments(*s[0]);
        ASSERT_EQ(f.size(), 2u);
        // The space keeps the style of the element it stands in.
        EXPECT_EQ(f[0].first, QStringLiteral("red "));
        // No fill is given on the text, so the default black is expected, as a valid colour.
        EXPECT_EQ(f[0].second, QColor(Qt::black));
        EXPECT_EQ(f[1].first, QStringLiteral("blue"));
        EXPECT_EQ(f[1].second, QColor(Qt::blue));
    }
    {
        // A plain block, then a block on the path with a colour change: each
        // keeps its own characters.
        Read read("<text x=\"5\" y=\"20\">plain<textPath xlink:href=\"#p\">on<tspan fill=\"red\">path</tspan>"
                  "</textPath></text>",
                  kGuide);
        const auto s = read.TextStructures();
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0]->kind, SVGLayerStruct::Text);
        EXPECT_EQ(DocumentText(*s[0]), QStringLiteral("plain"));
        ASSERT_EQ(s[1]->kind, SVGLayerStruct::TextOnPath);
        EXPECT_EQ(s[1]->textOnPathData->text, QStringLiteral("onpath"));
    }
    {
        // No such shape: a plain text layer.
        Read read("<text><textPath xlink:href=\"#nowhere\">lost</textPath></text>");
        // The path cannot be found, so there is nothing to lay the text along, yet the characters
        // must not be lost. The fallback is made when the structure is built: the run itself still
        // says onPath, as checked below.
        const auto s = read.TextStructures();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0]->kind, SVGLayerStruct::Text);
        EXPECT_EQ(DocumentText(*s[0]), QStringLiteral("lost"));
        EXPECT_EQ(read.Runs().front().onPath, true);
    }
    // White space alone leaves no run, and so no empty layer either.
    EXPECT_TRUE(Read("<text>  </text>").TextStructures().empty());
}

// Each anchor is read once as a plain block and once along the guide, because the two kinds of
// layer number their alignment differently. After that the same fills are tried on both kinds: a
// plain text layer holds one colour per fragment, while a text on a path can hold a gradient.
TEST(SvgTextLayers, AnchorsAndFills)
{
    struct Case {
        const char* anchor;
        int block;
        int alongPath;
    };
    // The block column has the Qt alignment flags, 1 left, 4 centre and 2 right; the path column
    // counts 0, 1, 2 in the order of the anchors.
    const Case cases[] = {{"start", 1, 0}, {"middle", 4, 1}, {"end", 2, 2}};
    for (const Case& c : cases) {
        Read plain(QByteArray("<text text-anchor=\"") + c.anchor + "\">a</text>");
        const auto s = plain.TextStructures();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(int(s[0]->textData->TextDocument->begin().blockFormat().alignment()), c.block) << c.anchor;
        Read along(QByteArray("<text text-anchor=\"") + c.anchor + "\"><textPath xlink:href=\"#p\">a</textPath></text>",
                   kGuide);
        const auto t = along.TextStructures();
        ASSERT_EQ(t.size(), 1u);
        ASSERT_TRUE(t[0]->textOnPathData) << c.anchor;
        EXPECT_EQ(t[0]->textOnPathData->TextStyle.Alignment, c.alongPath) << c.anchor;
    }
    const QByteArray gradient =
        "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\" stop-color=\"blue\"/>"
        "</linearGradient>";
    Read none("<text fill=\"none\">a</text>");
    // No fill is an invalid colour in the character format, which keeps it apart from the default
    // black.
    EXPECT_FALSE(Fragments(*none.TextStructures()[0])[0].second.isValid());
    Read text("<text fill=\"url(#g)\">a</text>", gradient);
    // The gradient cannot be held by a fragment's colour, so the plain text falls back to black.
    EXPECT_EQ(Fragments(*text.TextStructures()[0])[0].second, QColor(Qt::black));
    // The gradient and the guide are put into the same definitions, so both references can be
    // found.
    Read along("<text fill=\"url(#g)\"><textPath xlink:href=\"#p\">a</textPath></text>", gradient + kGuide);
    const auto t = along.TextStructures();
    ASSERT_EQ(t.size(), 1u);
    const FillData& fill = t[0]->textOnPathData->TextStyle.Fill;
    EXPECT_EQ(fill.Mode, 2);
    // Both stops arrive, which shows that the gradient was really read and not just the mode set.
    EXPECT_EQ(fill.Gradient.points.size(), 2u);
    EXPECT_EQ(fill.Gradient.smooth, 100);
    EXPECT_FALSE(fill.AlignWithLayer);
}

// The block placement split into the text layer's rotation, scales and
// shear, and the position at the top-left of the placed box.
TEST(SvgTextLayers, PlacementValues)
{
    struct Case {
        const char* name;
        QTransform matrix;
        double angle;
        double scaleX;
        double scaleY;
        double shear;
    };
    // A turn of 120 degrees comes out as -60 with both scales at -1, since flipping both axes is a
    // half turn and -60 + 180 = 120. In the skew, x becomes x + y, so the shear is 1. A flip stays
    // a negative scale without any angle. A width scaled to 0 gives no usable scale, and 1 is
    // taken in its place.
    const Case cases[] = {
        {"rotate 30", QTransform().rotate(30), 30, 1, 1, 0},
        {"rotate 120", QTransform().rotate(120), -60, -1, -1, 0},
        {"skewX 45", QTransform(1, 0, 1, 1, 0, 0), 0, 1, 1, 1},
        {"scale 2 3", QTransform::fromScale(2, 3), 0, 2, 3, 0},
        {"flip x", QTransform::fromScale(-1, 1), 0, -1, 1, 0},
        {"collapsed", QTransform::fromScale(0, 1), 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SVGLayerStruct s;
        s.kind = SVGLayerStruct::Text;
        s.textData = TextLayer::DataPtr(new TextLayer::sDataHolder);
        // Qt applies the left matrix first, so the shift to (100, 50) is neither turned nor scaled
        // and the expected values depend on the row's matrix alone. The alignment 1 is left, which
        // moves nothing sideways.
        PlaceTextLayer(s, c.matrix * QTransform::fromTranslate(100, 50), 1);
        const TextPlacement& p = s.textData->Placement;
        EXPECT_NEAR(p.RotationAngle, c.angle, 1e-4) << c.name;
        EXPECT_NEAR(p.ScaleX, c.scaleX, 1e-9) << c.name;
        EXPECT_NEAR(p.ScaleY, c.scaleY, 1e-9) << c.name;
        EXPECT_NEAR(p.ShearX, c.shear, 1e-9) << c.name;
        // The split puts all slant into ShearX and leaves ShearY at exactly 0, whatever the matrix
        // of the row.
        EXPECT_EQ(p.ShearY, 0.0) << c.name;
    }
    // An anchored box: its top-left moves left by the whole or half width.
    for (const int alignment : {1, 4, 2}) {
        SVGLayerStruct s;
        s.textData = TextLayer::DataPtr(new TextLayer::sDataHolder);
        // The text is needed before placing: an empty document has no width to speak of, and the
        // three alignments could not be told apart.
        QTextCursor(s.textData->TextDocument).insertText(QStringLiteral("wide text"));
        const double w = s.textData->GetSize().x;
        ASSERT_GT(w, 10);
        PlaceTextLayer(s, QTransform::fromTranslate(200, 50), alignment);
        // With a width of 60 the box would begin at 200 for left, 170 for centre and 140 for
        // right.
        const double shift = alignment == 4 ? w / 2 : alignment == 2 ? w : 0;
        EXPECT_NEAR(s.position.x, 200 - shift, 0.5) << alignment;
        // The anchor acts sideways only, so y has to be exact, while x above may be half a pixel
        // off because the width need not be a whole number.
        EXPECT_EQ(s.position.y, 50);
    }
    SVGLayerStruct t;
    t.textOnPathData = TextOnPathLayer::DataPtr(new TextOnPathLayer::sDataHolder);
    // A text on a path takes its scale into the resolution. The new holder starts at 72, so 72 * 2
    // = 144 across and 72 * 0.5 = 36 down. The minus sign of the horizontal scale is dropped, as a
    // resolution has no direction.
    ScaleTextOnPathResolution(t, QTransform::fromScale(-2, 0.5));
    EXPECT_DOUBLE_EQ(t.textOnPathData->Resolution[0], 144);
    EXPECT_DOUBLE_EQ(t.textOnPathData->Resolution[1], 36);
}

namespace {



// The size is the one Read uses, and it appears as width and height in the written form that
// GoldenForm expects.
DocumentData::ptr_t NewDocument()
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    document->SetSize(ISize(400, 300));
    return document;
}

// The new layer goes into a counted pointer here, and the document holds it afterwards. The
// caller's raw pointer remains usable as long as the document keeps the layer, which the round
// trip test relies on.
void AddLayer(DocumentData& document, Layer* made)
{
    Layer::ptr_t layer(made);
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(2);
    // Full opacity and, below, visible: the expected text in GoldenForm has no attribute for
    // either.
    combiner->SetOpacity(1.0f);
    layer->SetCombiner(combiner);
    layer->SetVisible(true);
    document.AddLayer(layer, 0, 0, 1);
}

// The weight is in QFont's numbers, such as 50 and 75, and not in the hundreds that the SVG file
// may use.
QTextCharFormat Format(double points, int weight, const QColor& colour)
{
    QTextCharFormat format;
    format.setFontFamily(QStringLiteral("DejaVu Sans"));
    format.setFontPointSize(points);
    format.setFontWeight(weight);
    format.setForeground(colour);
    return format;
}

// A text layer with two runs at a position, rendered, at 96 dpi.
TextLayer* NewTextLayer(const QString& name, const DPoint& at)
{
    auto* layer = new TextLayer;
    layer->SetName(name);
    // At 96 dpi one user unit is one pixel and 15 points are 15 * 96 / 72 = 20 pixels, so sizes
    // and positions can be followed by hand.
    layer->data->SetResolution(DPoint(96, 96));
    QTextCursor cursor(layer->data->TextDocument);
    // The characters have to be escaped when written, and the space at the end has to survive
    // between two tspans.
    cursor.insertText(QStringLiteral("Bold <&> "), Format(15, 75, Qt::red));
    cursor.insertText(QStringLiteral("pla"), Format(15, 50, QColor(0, 0, 255)));
    // The word "plain" is cut by a change of colour. If the writer put any white space between the
    // two tspans, it would come back as "pla in".
    cursor.insertText(QStringLiteral("in"), Format(15, 50, QColor(0, 160, 0)));
    // The place is given twice, to the text data and to the layer, and the two must agree.
    // Rendering comes last, when text, resolution and place are all set.
    layer->data->BoxPosition = at;
    layer->SetPosition(at);
    layer->data->RenderAll();
    return layer;
}

// A text centred on a curved guide, with the outline starting at (0, 0) and its place on the page
// held in the guide's position.
TextOnPathLayer* NewPathText(const QString& name)
{
    Scriptable::ptr<DocPath> guide(new DocPath);
    {
        // A reference to the guide's own pointer, so whatever DetachData leaves in it is what the
        // lines below fill.
        DocPath::DataPtr& data = guide->GetDataForWrite();
        DocPath::DetachData(data);
        data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
        DataStorage::VPath::shared_ptr_t path(new DataStorage::VPath);
        // The third number of an element is its type as in QPainterPath: 0 moves, 2 begins a cubic
        // curve and 3 carries its two further points. The four entries are thus one curve, and
        // with the position (20, 130) added they are written as M20 130 C120 130 220 230 270 230.
        path->setElements({{0, 0, 0}, {100, 0, 2}, {200, 100, 3}, {250, 100, 3}});
        data->paths->append(path);
        data->position = DPoint(20, 130);
    }
    auto* layer = new TextOnPathLayer;
    layer->SetName(name);
    // A fresh holder, whose resolution is not set here and stays at 72, so the 18 points below are
    // 18 pixels.
    layer->data = TextOnPathLayer::DataPtr(new TextOnPathLayer::sDataHolder);
    layer->data->text = QStringLiteral("along the curve");
    layer->data->TextStyle.Family = QStringLiteral("DejaVu Sans");
    layer->data->TextStyle.FontSize = 18;
    layer->data->TextStyle.Weight = 75;
    layer->data->TextStyle.Alignment = 1;
    layer->data->TextStyle.Fill.Color = DataStorage::ColorExchange(QColor(0, 128, 0));
    layer->data->path = guide;
    return layer;
}

// The pointers belong to the document and are good only while it is alive. The order is that in
// which the visitor meets the layers, with the first element of a loaded file in front.
std::vector<Layer*> LayersOf(const DocumentData& document)
{
    // Layers of each visited kind go into the same list, and groups themselves are left out. A
    // layer of an unexpected kind therefore shows up in the count instead of passing unseen.
    class Collect : public LayerVisitor {
    public:
        Collect() : LayerVisitor(true, false) {}
        void VisitGroup(LayerGroup*) override {}
        void VisitLayer(Layer* layer) override { layers.push_back(layer); }
        void VisitShapesLayer(Layer* layer) override { layers.push_back(layer); }
        void VisitTextLayer(Layer* layer) override { layers.push_back(layer); }
        void VisitTextOnPathLayer(Layer* layer) override { layers.push_back(layer); }
        void VisitRasterLayer(Layer* layer) override { layers.push_back(layer); }
        std::vector<Layer*> layers;
    } collect;
    document.root->Accept(collect);
    return collect.layers;
}

} // namespace

// Saved text and text-on-path layers come back as text: kinds, names, runs
// with their colours and fonts, the box where it was, the guide where it
// was and the size of the glyphs.
TEST(SvgTextRoundTrip, TextAndTextOnPathLayers)
{
    ASSERT_GE(environment->fontId, 0) << "the pinned font did not load";
    const DocumentData::ptr_t document = NewDocument();
    // A quote in the name would end the id attribute if it were written as it stands, and the rest
    // would be read as another attribute. The name has to come back whole.
    TextLayer* text = NewTextLayer(QStringLiteral("a\" onload=\"x"), DPoint(40, 30));
    AddLayer(*document, text);
    TextOnPathLayer* along = NewPathText(QStringLiteral("\"<&"));
    AddLayer(*document, along);
    along->SetVisible(false);
    const Saved saved = Save(document);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(XmlLint(saved.bytes), "") << saved.bytes.constData();

    std::string error;
    const DocumentData::ptr_t loaded = Load(saved.bytes, &error);
    ASSERT_TRUE(loaded) << error << saved.bytes.constData();
    const std::vector<Layer*> layers = LayersOf(*loaded);
    // Exactly two: the guide is written as a path of its own in the file and must not return as a
    // third layer.
    ASSERT_EQ(layers.size(), 2u) << saved.bytes.constData();
    auto* back = qobject_cast<TextLayer*>(layers[0]);
    auto* path = qobject_cast<TextOnPathLayer*>(layers[1]);
    ASSERT_TRUE(back) << saved.bytes.constData();
    ASSERT_TRUE(path) << saved.bytes.constData();

    EXPECT_EQ(back->name, text->name);
    EXPECT_EQ(back->data->TextDocument->toPlainText(), text->data->TextDocument->toPlainText());
    // Text, colour, family, weight and size in pixels for each fragment, of the layer as made and
    // of the layer as loaded.
    std::vector<std::tuple<QString, QRgb, QString, int, double>> before, after;
    // Each layer is paired with the list it fills, so the same code reads both and they cannot be
    // measured in different ways.
    for (const auto& [layer, out] : {std::pair{text, &before}, std::pair{back, &after}}) {
        const TextLayer::sDataHolder& d = *layer->data;
        // The loaded layer may split the glyph size differently between points, resolution and
        // scale, so the product is compared: 15 points * 96 / 72 * 1 = 20 pixels.
        const double pixelScale = d.ResolutionY / 72.0 * d.Placement.ScaleY;
        for (QTextBlock b = d.TextDocument->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                out->emplace_back(it.fragment().text(), f.foreground().color().rgb(), f.font().family(),
                                  f.font().weight(), f.font().pointSizeF() * pixelScale);
            }
    }
    // Fatal, since the loop below uses one index for both lists.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(std::get<0>(after[i]), std::get<0>(before[i]));
        EXPECT_EQ(std::get<1>(after[i]), std::get<1>(before[i]));
        EXPECT_EQ(std::get<2>(after[i]), std::get<2>(before[i]));
        EXPECT_EQ(std::get<3>(after[i]), std::get<3>(before[i]));
        EXPECT_NEAR(std::get<4>(after[i]), std::get<4>(before[i]), 1e-3) << "glyph size in pixels";
    }
    // The box lands where it was (the position is rounded to pixels).
    EXPECT_NEAR(back->data->BoxPosition.x, 40, 1.0);
    EXPECT_NEAR(back->data->BoxPosition.y, 30, 1.0);

    EXPECT_EQ(path->name, along->name);
    EXPECT_TRUE(back->flags & Layer::Flag_Visible);
    EXPECT_FALSE(path->flags & Layer::Flag_Visible) << "hidden stays hidden";
    const TextOnPathLayer::sDataHolder& a = *along->data;
    const TextOnPathLayer::sDataHolder& b = *path->data;
    EXPECT_EQ(b.text, a.text);
    EXPECT_EQ(b.TextStyle.Family, a.TextStyle.Family);
    EXPECT_EQ(b.TextStyle.Weight, a.TextStyle.Weight);
    EXPECT_EQ(b.TextStyle.Alignment, a.TextStyle.Alignment);
    // The file holds a start offset at the middle of the guide, not 0. The reader has to take half
    // the guide's length off again to arrive at the 0 the layer was made with.
    EXPECT_EQ(b.TextStyle.Offset, 0);
    EXPECT_EQ(b.TextStyle.Fill.Mode, 1);
    EXPECT_EQ(b.TextStyle.Fill.Color.ToQColor(nullptr).rgb(), a.TextStyle.Fill.Color.ToQColor(nullptr).rgb());
    // The size in pixels is compared, as points and resolution may both change: 18 points at 72
    // dpi and the written 13.5pt at 96 dpi are both 18 pixels.
    EXPECT_NEAR(b.TextStyle.FontSize * b.Resolution[1] / 72.0, a.TextStyle.FontSize * a.Resolution[1] / 72.0, 1e-6);
    ASSERT_TRUE(b.path);
    ScratchBuffers scratch;
    const DocPath::sDataHolder& ga = a.path->GetData();
    const DocPath::sDataHolder& gb = b.path->GetData();
    const DRect ba = ga.paths->boundingRect(scratch);
    const DRect bb = gb.paths->boundingRect(scratch);
    // Position and box edge are added before comparing, because the loaded guide may divide its
    // place between the two in another way than the one made here.
    EXPECT_NEAR(gb.position.x + bb.left, ga.position.x + ba.left, 1e-3);
    EXPECT_NEAR(gb.position.y + bb.top, ga.position.y + ba.top, 1e-3);
    EXPECT_NEAR(bb.width(), ba.width(), 1e-3);
    EXPECT_NEAR(bb.height(), ba.height(), 1e-3);
    // Laid out along the guide at load: the layer stands at its glyphs.
    EXPECT_GT(path->GetPixels()->width(), 0);
    EXPECT_GT(path->GetBounds().width(), 0);
}

// The written form of a text layer and a text-on-path layer, byte for byte,
// with the pinned font.
TEST(SvgTextRoundTrip, GoldenForm)
{
    const DocumentData::ptr_t document = NewDocument();
    // The order of adding is the order of writing: the words come first in the file, the text
    // along the curve second.
    AddLayer(*document, NewTextLayer(QStringLiteral("words"), DPoint(40, 30)));
    AddLayer(*document, NewPathText(QStringLiteral("along")));
    const Saved saved = Save(document);
    ASSERT_TRUE(saved.ok);
    // Shared styles are hoisted to the text; 15 points at 96 dpi are 20
    // pixels, so the baseline lies 20 below the box top; the path text is
    // 18 points at 72 dpi, 13.5pt in user units, centred on the middle of
    // its guide (half of its flattened length), as long as the layer lays
    // it out.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<svg height=\"300\" version=\"1.1\" width=\"400\" xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
        "   <defs>\n"
        "      <path d=\"M20 130 C120 130 220 230 270 230\" id=\"SVG::Guide0\"/>\n"
        "   </defs>\n"
        "   <text fill=\"red\" font-family=\"DejaVu Sans\" font-size=\"15pt\" id=\"words\" x=\"40\" y=\"50\">"
        "<tspan font-weight=\"bold\">Bold &lt;&amp;&gt; </tspan><tspan fill=\"blue\">pla</tspan><tspan fill=\"#00a000\">in</tspan>"
        "</text>\n"
        "   <text fill=\"green\" font-family=\"DejaVu Sans\" font-size=\"13.5pt\" font-weight=\"bold\" id=\"along\" "
        "text-anchor=\"middle\"><textPath startOffset=\"136.127\" xlink:href=\"#SVG::Guide0\">"
        "<tspan textLength=\"157.891\">along the curve</tspan></textPath>"
        "</text>\n"
        "</svg>\n";
    // Compared byte by byte, so the order of attributes, the indentation and the number of
    // decimals all count. Colours are written by name where one exists: (0, 128, 0) is green,
    // while (0, 160, 0) has none and becomes #00a000. Compared as std::string so that a failure
    // prints readable text.
    EXPECT_EQ(saved.bytes.toStdString(), expected.toStdString());
}

// A file of text fixtures loaded through the format: the layer kinds and
// their texts.
TEST(SvgTextRoundTrip, FixtureFileLoads)
{
    // The indentation around the first two tspans gives one space between the words and none at
    // the ends. The list of three x values splits "abc" into three layers. In the last text, the
    // anchor stands on the textPath and the change of colour stays inside one layer.
    const QByteArray file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"400\" "
        "height=\"300\">\n"
        "  <defs><path id=\"curve\" d=\"M 20 200 C 120 100 280 100 380 200\"/></defs>\n"
        "  <text x=\"20\" y=\"40\" font-family=\"DejaVu Sans\" font-size=\"20\">\n"
        "    <tspan>Hello</tspan>\n"
        "    <tspan fill=\"red\">world</tspan>\n"
        "  </text>\n"
        "  <text x=\"20 60 100\" y=\"80\">abc</text>\n"
        "  <text font-size=\"16\"><textPath xlink:href=\"#curve\" startOffset=\"50%\" text-anchor=\"middle\">"
        "half<tspan fill=\"blue\">way</tspan></textPath></text>\n"
        "</svg>\n";
    std::string error;
    const DocumentData::ptr_t loaded = Load(file, &error);
    ASSERT_TRUE(loaded) << error;
    // Kind and text are put into one string per layer, so a single comparison checks number,
    // order, kind and content, and a layer of another kind would appear as "other".
    std::vector<std::string> kinds;
    for (Layer* layer : LayersOf(*loaded)) {
        if (auto* t = qobject_cast<TextLayer*>(layer))
            kinds.push_back("text " + t->data->TextDocument->toPlainText().toStdString());
        else if (auto* p = qobject_cast<TextOnPathLayer*>(layer))
            kinds.push_back("path " + p->data->text.toStdString());
        else
            kinds.push_back("other");
    }
    // Bottom first, as the elements paint.
    EXPECT_EQ(kinds, (std::vector<std::string>{"text Hello world", "text a", "text b", "text c", "path halfway"}));
}

namespace {

// The plane's pixels, as 8-bit BGRA, with its size.
std::pair<ISize, std::vector<std::uint8_t>> PixelsOf(const DataStorage::PixelPlane& plane)
{
    // Four bytes for each pixel, rows directly after one another.
    std::vector<std::uint8_t> bytes(std::size_t(plane.width()) * std::size_t(plane.height()) * 4);
    // A plane without any pixels is not read at all; its result is the size and an empty list.
    if (!bytes.empty())
        DataStorage::tGetData(plane, plane.rect(), bytes.data(), 0, DataStorage::PixelFormat::bgra8);
    // The size goes along because the bytes alone do not tell a plane of 2 x 3 from one of 3 x 2.
    return {plane.size(), bytes};
}

} // namespace

// Characters placed one by one make a text layer each. The layers that draw
// the same glyph in the same style share one rendering (the channels
// themselves), and each is what the layer renders on its own; another
// colour or letter is rendered apart. The layers stay one per character.
TEST(SvgTextLayers, EqualGlyphsShareOneRendering)
{
    // Five placed letters give a, a, b, a, b as layers 0 to 4, and the red a is layer 5. This has
    // repeats that stand side by side and repeats with another letter in between.
    const QByteArray file = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
                            "<text x=\"10 40 70 100 130\" y=\"40\" font-family=\"DejaVu Sans\" font-size=\"20\">"
                            "aabab</text>"
                            "<text x=\"10\" y=\"80\" font-family=\"DejaVu Sans\" font-size=\"20\" fill=\"red\">a</text>"
                            "</svg>";
    std::string error;
    const DocumentData::ptr_t loaded = Load(file, &error);
    ASSERT_TRUE(loaded) << error;
    std::vector<TextLayer*> texts;
    for (Layer* layer : LayersOf(*loaded))
        if (auto* t = qobject_cast<TextLayer*>(layer))
            texts.push_back(t);
    ASSERT_EQ(texts.size(), 6u);
    std::string letters;
    for (TextLayer* t : texts)
        letters += t->data->TextDocument->toPlainText().toStdString();
    EXPECT_EQ(letters, "aababa");
    // Gives the channel itself and not its contents, so the comparisons below ask whether two
    // layers hold the same object. Equal pixels in two separate channels would not pass as shared.
    const auto alpha = [&](int i) { return texts[std::size_t(i)]->data->Pixels.channel(ChannelId_Alpha); };
    // Without this check, layers that were not rendered at all would compare equal with nothing on
    // both sides.
    ASSERT_TRUE(alpha(0));
    EXPECT_EQ(alpha(0), alpha(1));
    EXPECT_EQ(alpha(0), alpha(3));
    EXPECT_EQ(alpha(2), alpha(4));
    EXPECT_NE(alpha(0), alpha(2));
    EXPECT_NE(alpha(0), alpha(5)) << "the red a has its own rendering";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A copy, so that rendering it anew leaves the loaded layer and those sharing its pixels
        // alone.
        TextLayer::sDataHolder own(*texts[i]->data);
        // The copy begins with the loaded pixels. They are replaced by an empty plane with the
        // same channels, type and profile, so what is compared below can only come from the copy's
        // own rendering.
        own.Pixels = DataStorage::PixelPlane(own.Pixels.channelMask(), own.Pixels.commonType(), ISize(0, 0),
                                             own.Pixels.profile());
        own.RenderAll();
        // Sharing must not change what is seen: size and pixels have to match the layer's own
        // rendering exactly, for the shared layers as for the red one.
        EXPECT_EQ(PixelsOf(texts[i]->data->Pixels), PixelsOf(own.Pixels)) << "layer " << i;
    }
}

