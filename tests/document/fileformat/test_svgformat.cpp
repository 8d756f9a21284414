// The SVG format object: the check, the document size and scale from
// viewBox, width, height and the drawing bounds, the error texts, the
// document it makes, and loading through a manager.

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/svg/FileFormatSVG.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/shapes/ShapesLayer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// Content bounds are held in the layer's own pixels; the layer's position
// places them.
IRect DocumentBox(Layer& layer)
{
    const IRect b = layer.GetBounds();
    return b.translated(int(std::floor(layer.position.x)), int(std::floor(layer.position.y)));
}

struct Loaded {
    explicit Loaded(const QByteArray& file)
    {
        DataStorage::cManagerCMM_Profile::Instance();
        data = file;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        ok = format.LoadData(&buffer, documents, nullptr);
        error = format.ErrorText().toStdString();
    }
    const DocumentData& Document() const { return *documents.items.at(0).document; }
    // The document box of the first layer's content.
    IRect FirstBounds() const { return DocumentBox(*Document().root->children.back()); }

    QByteArray data;
    FileFormatSVG format;
    DocumentList documents;
    bool ok = false;
    std::string error;
};

QByteArray Svg(const char* rootAttributes, const char* body)
{
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' ") + rootAttributes + ">" + body + "</svg>";
}

QByteArray Utf16WithBom(const QByteArray& ascii)
{
    QByteArray out("\xff\xfe", 2);
    for (const char c : ascii)
        out.append(c).append('\0');
    return out;
}

} // namespace

TEST(SvgFormat, DocumentSizeAndScale)
{
    struct Case {
        const char* root;
        const char* body;
        ISize size;
        IRect firstLayer;  // the rectangle's bounds in the document
    };
    const Case cases[] = {
        // The size the file asks for, the view box fitted into it
        // uniformly (s = min(400/200, 400/100) = 2) and centred: 100 rows
        // left over above and below.
        {"viewBox='0 0 200 100' width='400' height='400'", "<rect width='10' height='10'/>", {400, 400},
         {0, 100, 20, 120}},
        {"viewBox='0 0 160 120' width='160' height='130'", "<rect width='10' height='10'/>", {160, 130},
         {0, 5, 10, 15}},
        {"viewBox='0 0 200 100' width='400' height='400' preserveAspectRatio='xMidYMid'",
         "<rect width='10' height='10'/>", {400, 400}, {0, 100, 20, 120}},
        // Stretched to the viewport on each axis.
        {"viewBox='0 0 200 100' width='400' height='400' preserveAspectRatio='none'",
         "<rect width='10' height='10'/>", {400, 400}, {0, 0, 20, 40}},
        {"viewBox='0 0 200 100' width='400' height='400' preserveAspectRatio='xMaxYMax meet'",
         "<rect width='10' height='10'/>", {400, 400}, {0, 200, 20, 220}},
        // Slice: the larger ratio (4), the view box cut at the right.
        {"viewBox='0 0 200 100' width='400' height='400' preserveAspectRatio='defer xMinYMin slice'",
         "<rect width='10' height='10'/>", {400, 400}, {0, 0, 40, 40}},
        {"viewBox='0 0 200 100' width='400' height='400' preserveAspectRatio='xMidYMin slice'",
         "<rect x='100' width='10' height='10'/>", {400, 400}, {200, 0, 240, 40}},
        // A value that does not read is the default.
        {"viewBox='0 0 200 100' width='400' height='400' preserveAspectRatio='xMidyMid'",
         "<rect width='10' height='10'/>", {400, 400}, {0, 100, 20, 120}},
        // One side given: the other in the view box's proportion.
        {"viewBox='0 0 200 100' width='400'", "<rect width='10' height='10'/>", {400, 200}, {0, 0, 20, 20}},
        {"viewBox='0 0 200 100' height='400'", "<rect width='10' height='10'/>", {800, 400}, {0, 0, 40, 40}},
        {"viewBox='0 0 200 100'", "<rect width='10' height='10'/>", {200, 100}, {0, 0, 10, 10}},
        {"viewBox='0,0,200,100'", "<rect width='10' height='10'/>", {200, 100}, {0, 0, 10, 10}},
        // The origin shifts the content, not the size.
        {"viewBox='50 20 200 100'", "<rect x='50' y='20' width='10' height='10'/>", {200, 100}, {0, 0, 10, 10}},
        {"width='300' height='150'", "<rect x='5' y='5' width='10' height='10'/>", {300, 150}, {5, 5, 15, 15}},
        // The drawing's own box, shifted to the document's top left.
        {"", "<rect x='10' y='20' width='30' height='40'/>", {30, 40}, {0, 0, 30, 40}},
        {"viewBox='0 0 200'", "<rect x='10' y='20' width='30' height='40'/>", {30, 40}, {0, 0, 30, 40}},
        // A percentage of the root's size is of a viewport a file on its
        // own lacks: the side counts as not given (as rsvg takes it).
        {"width='50%'", "<rect x='0' y='0' width='100' height='40'/>", {100, 40}, {0, 0, 100, 40}},
        {"width='100%' height='100%'", "<rect x='5' y='5' width='50' height='30'/>", {50, 30}, {0, 0, 50, 30}},
        {"viewBox='0 0 200 100' width='50%'", "<rect width='10' height='10'/>", {200, 100}, {0, 0, 10, 10}},
        {"viewBox='0 0 200 100' width='50%' height='200%'", "<rect width='10' height='10'/>", {200, 100},
         {0, 0, 10, 10}},
        {"viewBox='0 0 200 100' width='50%' height='400'", "<rect width='10' height='10'/>", {800, 400},
         {0, 0, 40, 40}},
    };
    for (const Case& c : cases) {
        Loaded l(Svg(c.root, c.body));
        ASSERT_TRUE(l.ok) << c.root << ": " << l.error;
        EXPECT_EQ(l.Document().size, c.size) << c.root;
        EXPECT_EQ(l.FirstBounds(), c.firstLayer) << c.root;
    }
}

// A nested svg's view box is fitted into its viewport (x, y, width and
// height, by default the whole of the parent's) as its preserveAspectRatio
// says, by the root's fitting; the root here is 200 x 100 pixels.
TEST(SvgFormat, NestedSvgFittedIntoItsViewport)
{
    struct Case {
        const char* body;
        IRect rect;  // the rectangle's bounds in the document
    };
    const Case cases[] = {
        // Scaled up by 4, then moved to (10, 20).
        {"<svg x='10' y='20' width='80' height='40' viewBox='0 0 20 10'><rect width='10' height='10'/></svg>",
         {10, 20, 50, 60}},
        // Scaled down by 4, the view box's origin at the viewport's.
        {"<svg x='10' y='10' width='50' height='50' viewBox='100 100 200 200'>"
         "<rect x='100' y='100' width='40' height='40'/></svg>",
         {10, 10, 20, 20}},
        // Uniformly (5) and centred: 25 columns left over on each side.
        {"<svg width='100' height='50' viewBox='0 0 10 10'><rect width='10' height='10'/></svg>", {25, 0, 75, 50}},
        {"<svg width='100' height='50' viewBox='0 0 10 10' preserveAspectRatio='xMaxYMax meet'>"
         "<rect width='10' height='10'/></svg>",
         {50, 0, 100, 50}},
        {"<svg width='100' height='50' viewBox='0 0 10 10' preserveAspectRatio='none'>"
         "<rect width='10' height='10'/></svg>",
         {0, 0, 100, 50}},
        {"<svg width='100' height='50' viewBox='0 0 10 10' preserveAspectRatio='xMinYMin slice'>"
         "<rect width='4' height='4'/></svg>",
         {0, 0, 40, 40}},
        // Width and height by default the parent's viewport, percentages
        // of it.
        {"<svg viewBox='0 0 20 20'><rect width='20' height='20'/></svg>", {50, 0, 150, 100}},
        {"<svg width='50%' height='100%' viewBox='0 0 10 10'><rect width='10' height='10'/></svg>", {0, 0, 100, 100}},
        // An inner svg's viewport is the outer one's view box.
        {"<svg width='100' height='100' viewBox='0 0 50 50'><svg viewBox='0 0 10 10'>"
         "<rect width='10' height='10'/></svg></svg>",
         {0, 0, 100, 100}},
        // Without a view box only moved.
        {"<svg x='30' y='20' width='10' height='10'><rect width='5' height='5'/></svg>", {30, 20, 35, 25}},
    };
    for (const Case& c : cases) {
        Loaded l(Svg("width='200' height='100'", c.body));
        ASSERT_TRUE(l.ok) << c.body << ": " << l.error;
        EXPECT_EQ(l.Document().size, ISize(200, 100)) << c.body;
        // The rectangle's layer, inside the groups the svg elements make.
        Layer* layer = l.Document().root.get();
        while (auto* group = dynamic_cast<LayerGroup*>(layer)) {
            ASSERT_EQ(group->children.size(), 1u) << c.body;
            layer = group->children.back().get();
        }
        EXPECT_EQ(DocumentBox(*layer), c.rect) << c.body;
    }
}

TEST(SvgFormat, WhatStandsBeforeTheRootIsPassedOver)
{
    const QByteArray body =
        Svg("width='30' height='20'", "<?pi inside?><!-- c --><rect x='2' y='3' width='5' height='6'/>");
    const QByteArray prologs[] = {
        "<?xml version='1.0'?>\n<?xml-stylesheet type='text/css' href='a.css'?>\n",
        "<?xml-stylesheet href='a.css'?><?other?>",
        "<!-- made by hand --><!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'svg11.dtd'>\n",
        "<!DOCTYPE svg [ <!ENTITY e ']>'> <!-- ]> --> <?p ]>?> ]>",
    };
    for (const QByteArray& prolog : prologs) {
        Loaded l(prolog + body);
        ASSERT_TRUE(l.ok) << prolog.toStdString() << ": " << l.error;
        EXPECT_EQ(l.Document().size, ISize(30, 20)) << prolog.toStdString();
        EXPECT_EQ(l.FirstBounds(), IRect(2, 3, 7, 9)) << prolog.toStdString();
    }
}

TEST(SvgFormat, ErrorTexts)
{
    struct Case {
        QByteArray file;
        const char* error;
    };
    const Case cases[] = {
        {"", "Bad File Format"},
        // Nothing to draw: the drawing's own box is empty.
        {Svg("", "<rect width='1' height='1'/>"), "Read error!"},
        // The format check reads one token, and the XML reader's first token
        // of any text is the start of the document: the load's check of the
        // whole text then finds no element.
        {"plain text, no markup", "Not well-formed XML at line 1, column 1: Start tag expected."},
        {"<?xml version='1.0'?><html><body/></html>", "Missing 'svg' section!"},
        {"<?xml version='1.0' encoding='windows-1252'?>" + Svg("", "<rect width='1' height='1'/>"),
         "Unsupported encoding: windows-1252"},
        {Svg("", "<desc>nothing drawn</desc>"), "Read error!"},
        // A size and nothing in it, or only pictures that do not decode:
        // said by what it is.
        {Svg("width='10' height='10'", ""), "The drawing has nothing to draw!"},
        {Svg("width='10' height='10'", "<g><desc>x</desc></g>"), "The drawing has nothing to draw!"},
        {Svg("width='10' height='10'", "<image width='5' height='5' href='data:image/png;base64,iVBORw0KGgo='/>"),
         "None of the drawing's pictures can be read!"},
        {Svg("viewBox='0 0 1e9 1e9'", "<rect width='1' height='1'/>"), "Read error!"},
        {Svg("viewBox='0 0 100 100' width='0.2'", "<rect width='1' height='1'/>"), "Read error!"},
        {Svg("viewBox='0 0 -100 100'", "<rect width='1' height='1'/>"), "Read error!"},
        {Svg("style='display:none'", "<rect width='1' height='1'/>"), "Read error!"},
        // A shape whose raster would hold 9 * 10^8 pixels of a 64 x 48 canvas
        // and that cannot be cut to the canvas: an open outline, stroked and
        // filled over an area (stroked only, it is cut segment by segment).
        {Svg("width='64' height='48'", "<path d='M-10000 -10000 L20000 -10000 L20000 20000' fill='black' "
                                       "stroke='black'/>"),
         "Damaged file!"},
        // UTF-16 whose units do not pair, and 8-bit text declared UTF-16.
        {Utf16WithBom(Svg("width='2' height='2'", "<rect/>")) + QByteArray("\x00\xdc", 2),
         "Not well-formed XML at line 1, column 75: a code unit that is not UTF-16"},
        {"<?xml version='1.0' encoding='UTF-16'?>" + Svg("", "<rect width='1' height='1'/>"),
         "Not well-formed XML at line 1, column 1: declared UTF-16, but its text is of 8-bit units"},
        // Damage in the prolog and in the root's start tag is said with its
        // place, not as a missing root; so is a character that cannot stand
        // in an attribute name.
        {"<?xml version='1.0'?\n" + Svg("width='20' height='20'", "<rect width='10' height='10'/>"),
         "Not well-formed XML at line 1, column 20: The XML declaration does not read."},
        {"<!DOCTYPE svg [ <!ENTITY a 'x' ]>\n" + Svg("width='20' height='20'", ""),
         "Not well-formed XML at line 1, column 32: Expected '>' at the end of the entity declaration."},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'<rect width='10' height='10'/></svg>",
         "Not well-formed XML at line 1, column 63: Expected white space, '>' or '/>', but got '<'."},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='20' height=20><rect/></svg>",
         "Not well-formed XML at line 1, column 59: Expected ''' or '\"', but got '2'."},
        {Svg("width='20' height='20'", "\n<rect wi$dth='10' height='10'/>"),
         "Not well-formed XML at line 2, column 9: Expected '=' after an attribute name, but got '$'."},
        {Svg("width='20' height='20'", "<rect width='10' width='10'/>"),
         "Not well-formed XML at line 1, column 86: Attribute 'width' redefined."},
        // Not well-formed XML, whose broken element the parser would leave out:
        // refused with the place, as rsvg-convert refuses it.
        {Svg("width='20' height='20'", "\n  <g\xff id='g'><rect width='10' height='10'/></g>"),
         "Not well-formed XML at line 2, column 5: a byte that is not UTF-8"},
        {Svg("width='20' height='20'", "<rect x=0 width='10' height='10'/>"),
         "Not well-formed XML at line 1, column 72: Expected ''' or '\"', but got '0'."},
        {Svg("width='20' height='20'", "\n<g>\n<rect width='10' height='10'>\n</g>"),
         "Not well-formed XML at line 4, column 4: Opening and ending tag mismatch."},
        {Svg("width='20' height='20'", "<text>&nbsp;</text><rect width='10' height='10'/>"),
         "Not well-formed XML at line 1, column 70: Entity 'nbsp' not declared."},
        {Svg("width='20' height='20'", "<rect width='10' height='10'/>") + "<rect/>",
         "Not well-formed XML at line 1, column 100: Extra content at end of document."},
    };
    for (const Case& c : cases) {
        Loaded l(c.file);
        EXPECT_FALSE(l.ok) << c.file.constData();
        EXPECT_EQ(l.error, c.error) << c.file.constData();
        EXPECT_TRUE(l.documents.items.empty());
    }
    // Well-formed XML that is odd still loads: an undeclared namespace
    // prefix (the reader keeps none), a document type with an entity,
    // comments, CDATA, Latin-1 by its declaration, a UTF-8 byte order mark.
    const QByteArray odd[] = {
        Svg("width='20' height='20'", "<rect width='10' height='10' foo:bar='1'/>"),
        "<!DOCTYPE svg [<!ENTITY w '10'>]>" + Svg("width='20' height='20'",
                                                   "<!-- a --><style><![CDATA[rect{fill:red}]]></style>"
                                                   "<rect width='&w;' height='10'/>"),
        "<?xml version='1.0' encoding='iso-8859-1'?>" +
            Svg("width='20' height='20'", "<title>caf\xe9</title><rect width='10' height='10'/>"),
        "\xef\xbb\xbf" + Svg("width='20' height='20'", "<rect width='10' height='10'/>"),
        Utf16WithBom(Svg("width='20' height='20'", "<rect width='10' height='10'/>")),
    };
    for (const QByteArray& file : odd) {
        Loaded l(file);
        EXPECT_TRUE(l.ok) << file.constData() << ": " << l.error;
    }
    for (const char* encoding : {"utf-8", "UTF-8", "ISO-8859-1", "iso-8859-1"}) {
        Loaded l(QByteArray("<?xml version='1.0' encoding='") + encoding + "'?>" +
                 Svg("width='2' height='2'", "<rect width='1' height='1'/>"));
        EXPECT_TRUE(l.ok) << encoding << ": " << l.error;
    }
}

TEST(SvgFormat, TheDocumentMade)
{
    Loaded l("<?xml version='1.0' encoding='ISO-8859-1'?>" +
             Svg("width='40' height='30'", "<rect id='caf\xe9' width='10' height='10' fill='red'/><circle r='5'/>"));
    ASSERT_TRUE(l.ok) << l.error;
    ASSERT_EQ(l.documents.items.size(), 1u);
    EXPECT_TRUE(l.documents.items[0].name.isEmpty());
    const DocumentData& d = l.Document();
    EXPECT_EQ(d.channelSet, 0x201cu);
    EXPECT_EQ(d.channelType, DataStorage::ChannelType_UInt8);
    ASSERT_TRUE(d.profile);
    EXPECT_EQ(d.editState.selectedLayers, std::vector<int>{1});
    const auto& std = d.GetMetaDataSection("/STD");
    ASSERT_TRUE(std);
    EXPECT_EQ(std->GetValue("XResolution").toDouble(), 96.0);
    EXPECT_EQ(std->GetValue("YResolution").toDouble(), 96.0);
    EXPECT_EQ(std->GetValue("ResolutionUnit").toInt(), 2);
    EXPECT_EQ(std->GetValue("Width").toUInt(), 40u);
    EXPECT_EQ(std->GetValue("Height").toUInt(), 30u);
    const auto& hints = d.GetMetaDataSection("/TMP/FileHints");
    ASSERT_TRUE(hints);
    EXPECT_EQ(hints->GetValue("FileFormat").toString(), QStringLiteral("SVG"));
    EXPECT_TRUE(hints->GetValue("MissingProfile").toBool());
    // Front to back: the circle, then the rectangle with its Latin-1 name.
    ASSERT_EQ(d.root->children.size(), 2u);
    EXPECT_EQ(d.root->children[1]->name, QStringLiteral("caf\u00e9"));
    // Visible right after the load, with its bounds at hand.
    EXPECT_TRUE(d.root->children[1]->flags & Layer::Flag_Visible);
    EXPECT_EQ(DocumentBox(*d.root->children[1]), IRect(0, 0, 10, 10));
}

TEST(SvgFormat, Identity)
{
    FileFormatSVG format;
    EXPECT_STREQ(format.GetExtension(), "svg");
    EXPECT_STREQ(format.GetFilter(), "Scalable Vector Graphics (*.svg)");
    EXPECT_EQ(format.GetFormatId(), FormatId_SVG);
    EXPECT_EQ(format.GetSaveColorModel(ColorSpace_Gray), ColorSpace_Gray);
    EXPECT_EQ(format.GetSaveColorModel(ColorSpace_CMYK), ColorSpace_RGB);
    EXPECT_EQ(format.GetSaveSampleType(DataStorage::ChannelType_UInt16), DataStorage::ChannelType_UInt16);
    EXPECT_EQ(format.GetSaveSampleType(DataStorage::ChannelType_Float), DataStorage::ChannelType_UInt8);
    EXPECT_EQ(format.GetSaveChannels(0x2 | 0x2000), 0x2002u);
    EXPECT_EQ(format.GetSaveChannels(0x2 | 0x4), 0x201cu);
    EXPECT_EQ(format.GetCapabilities() & 0x1, 0x1u);
    QBuffer empty;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t meta(new MetaData);
    EXPECT_FALSE(format.LoadPlane(&empty, plane, profile, meta, nullptr, nullptr));
    EXPECT_TRUE(format.GetThumbnailSizes(&empty).empty());
}

TEST(SvgFormat, ThroughTheManagerWithTheFlag)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/drawing.svg";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Svg("width='20' height='20'", "<rect width='10' height='10'/>"));
    }
    DocumentList documents;
    FileFormatManager without(false, false, false, true, false);
    without.SetQuiet(true);
    EXPECT_FALSE(without.Load(path, documents, nullptr));

    FileFormatManager manager(false, false, false, false, false);
    manager.RegisterFormats(false, false, false, false, false, true, false, false);
    manager.SetQuiet(true);
    ASSERT_TRUE(manager.Load(path, documents, nullptr)) << manager.ErrorText().toStdString();
    ASSERT_EQ(documents.items.size(), 1u);
    EXPECT_EQ(documents.items[0].document->size, ISize(20, 20));
}
