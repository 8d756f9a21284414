// The SVG reader's XML layer: the stored values and their sources, the
// document tree, the tokenizer's edge cases and limits, and the element and
// value structure of generated documents against lxml.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/svg/XmlCheck.h"
#include "document/fileformat/svg/XmlData.h"
#include "document/fileformat/svg/XmlParser.h"
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <algorithm>
#include <clocale>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex::Document::FileFormat;

namespace {

// A file in memory with its reading context.
struct Parsed : SvgTestSupport::InMemory {
    explicit Parsed(const QByteArray& bytes) : InMemory(bytes) {}

    // The tree as text; "Read error!" when the parse throws. The check runs
    // first, as in every load, and gives the parser the entities of a
    // well-formed text; the parser still reads what the check refuses.
    std::string Dump()
    {
        try {
            CheckXmlDocument(*context);
        } catch (const FileFormatError&) {
        }
        try {
            root = ParseXmlDocument(*context);
        } catch (const FileFormatError& error) {
            return error.Message().toStdString();
        }
        std::string out;
        for (std::uint32_t i = 0; i < root->GetChildCount(); ++i)
            DumpNode(*root->GetChildAt(i), out);
        return out;
    }

    void DumpNode(const XmlData& node, std::string& out)
    {
        const QByteArray name = node.GetName();
        if (name.isEmpty()) {
            out += "'" + ReadValueBytes(*context, node.GetValue()).toStdString() + "'";
            return;
        }
        out += "(" + name.toStdString();
        for (std::uint32_t i = 0; i < node.GetAttributeCount(); ++i) {
            const QByteArray key = node.GetAttributeName(i);
            const QVariant value = node.GetAttribute(key);
            out += " " + key.toStdString() + "=";
            out += value.userType() == QMetaType::Double ? QByteArray::number(value.toDouble()).toStdString()
                                                         : ReadValueBytes(*context, value).toStdString();
        }
        for (std::uint32_t i = 0; i < node.GetChildCount(); ++i)
            DumpNode(*node.GetChildAt(i), out);
        out += ")";
    }

    std::shared_ptr<XmlData> root;
};

std::string DumpOf(const QByteArray& bytes)
{
    return Parsed(bytes).Dump();
}

} // namespace

TEST(SvgXml, TokenizerCases)
{
    struct Case {
        QByteArray input;
        const char* tree;
    } cases[] = {
        {"<svg xmlns:xlink='x'><use xlink:href='#a'/></svg>", "(svg xmlns:xlink=x(use xlink:href=#a))"},
        // Line ends and tabs are passed over; a space is character data.
        {"<g>\n\t<rect/>\r\n</g>", "(g(rect))"},
        {"<g> <rect/></g>", "(g' '(rect))"},
        // An unquoted value ends the attribute list; "/>" still closes.
        {"<rect width=5/>", "(rect)"},
        // ... but a further attribute leaves the tag unclosed: no node, and
        // inside a parent the reader skips to the parent's end tag.
        {"<rect width=5 height='3'/>", ""},
        {"<g><rect width=5 height='3'/><circle/></g><p/>", "(g)(p)"},
        {"<a><b></c></a>", "Read error!"},
        {"<a>", "Read error!"},
        {"<a x='1", "Read error!"},
        {"<a><!-- open", "Read error!"},
        // References are replaced in attribute values and character data,
        // once ("&amp;lt;" is "&lt;"), and not in CDATA or comments.
        {"<t title='a&amp;b'>&lt;&#65;</t>", "(t title=a&b'<A')"},
        {"<t title='&amp;lt;&#x41;&#10;'>&amp;lt;<![CDATA[&amp;]]><!--&amp;--></t>",
         "(t title=&lt;A\n'&lt;'(CDATA'&amp;')'&amp;')"},
        {"<!----><![CDATA[]]>", "''(CDATA'')"},
        {"<!-- a ---><![CDATA[x]]]>", "' a -'(CDATA'x]')"},
        // Entities of the internal subset expand in text and attributes, also
        // through one another and with character references of their value;
        // the first declaration binds.
        {"<!DOCTYPE svg [ <!ENTITY ns 'x'> ]><s>&ns;</s>", "(DOCTYPE)(s'x')"},
        {"<!DOCTYPE s [<!ENTITY a 'fill:&b;'><!ENTITY b '&#35;f00;'><!ENTITY a 'no'>]><s style='&a;'>&a;&a;</s>",
         "(DOCTYPE)(s style=fill:#f00;'fill:#f00;fill:#f00;')"},
        // Without the check, an undeclared reference stays as written.
        {"<s>&undeclared;</s>", "(s'&undeclared;')"},
        // Any prefix bound to the xlink namespace is read as "xlink", in the
        // element that binds it and below; not beside it.
        {"<svg xmlns:l='http://www.w3.org/1999/xlink'><use l:href='#a'/></svg><use l:href='#b'/>",
         "(svg xmlns:l=http://www.w3.org/1999/xlink(use xlink:href=#a))(use l:href=#b)"},
        {"<use l:href='#a' xmlns:l='http://www.w3.org/1999/xlink'/>",
         "(use xlink:href=#a xmlns:l=http://www.w3.org/1999/xlink)"},
        {"<!DOCTYPE svg SYSTEM \"file:///etc/passwd\"><s/>", "(DOCTYPE)(s)"},
        {"<?xml version='1.1' encoding='UTF-8' standalone='no' other='x'?><svg/>",
         "(XMLDecl encoding=UTF-8 standalone=no version=1.1)(svg)"},
        {"<?xml version='one'?><svg/>", "(XMLDecl)(svg)"},
        // A processing instruction is a node named by its target after a
        // '?', wherever it stands; a stylesheet link keeps its
        // pseudo-attributes, and nothing it names is read.
        {"<?xml-stylesheet type='text/css' href='a.css'?><svg/>", "(?xml-stylesheet href=a.css type=text/css)(svg)"},
        {"<?pi x?><svg/>", "(?pi)(svg)"},
        {"<?xml-x a?><?xmlns?><?xml?><svg><?p <a> ??><g/></svg>", "(?xml-x)(?xmlns)(XMLDecl)(svg(?p)(g))"},
        {"<?pi never closed", "Read error!"},
        // A document type's internal subset ends at its own ']', not at one
        // in a literal, a comment or an instruction.
        {"<!DOCTYPE svg [ <!ENTITY a ']>'> <!-- ]> --> <?p ]>?> ]><svg/>", "(DOCTYPE)(svg)"},
        {"<!DOCTYPE svg SYSTEM 'a>b'><svg/>", "(DOCTYPE)(svg)"},
        {"<! junk><svg/>", ""},
        // Duplicate attributes keep the last value; white space after '<'.
        {"< e a='1' a=\"2\" b = 'x\"y' />", "(e a=2 b=x\"y)"},
        // Attribute values keep line ends, '<' and '>'.
        {"<e v='a\n<b>'/>", "(e v=a\n<b>)"},
        // UTF-8 bytes are printable whatever the locale; a byte order mark
        // becomes character data and the parse goes on.
        {"<t>\xC3\x89lan</t>", "(t'\xC3\x89lan')"},
        {"\xEF\xBB\xBF<svg/>", "'\xEF\xBB\xBF'(svg)"},
        // UTF-16: a zero byte after '<' is no element.
        {QByteArray("<\0s\0v\0g\0/\0>\0", 12), ""},
        // End tags of other names are passed over on the way to the own one.
        {"<a><b/></x></a><c/>", "(a(b))(c)"},
        {"<a>text<b/>tail</a>", "(a'text'(b)'tail')"},
        // Trailing character data at the end of the file gives no node.
        {"<a/>  ", "(a)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DumpOf(c.input), c.tree) << c.input.toStdString();
}

TEST(SvgXml, LongValuesAreReferencesIntoTheFile)
{
    for (int length : {0, 1, 256, 257, 5000}) {
        const QByteArray value(length, 'v');
        const QByteArray file = "<e a='" + value + "'/>";
        Parsed parsed(file);
        ASSERT_EQ(parsed.Dump(), "(e a=" + value.toStdString() + ")");
        const QVariant stored = parsed.root->GetChildAt(0)->GetAttribute("a");
        SVG::FileDataRef ref;
        if (length <= 256) {
            EXPECT_FALSE(SVG::HoldsFileDataRef(stored)) << length;
            EXPECT_EQ(stored.userType(), QMetaType::QByteArray);
            EXPECT_EQ(stored.toByteArray(), value);
        } else {
            ASSERT_TRUE(SVG::HoldsFileDataRef(stored, &ref)) << length;
            EXPECT_EQ(ref.offset, 6);
            EXPECT_EQ(ref.length, length);
        }
    }
    // Text is a reference whatever its length; a reference views as a pair.
    Parsed parsed("<t>abc</t>");
    ASSERT_EQ(parsed.Dump(), "(t'abc')");
    const QVariant text = parsed.root->GetChildAt(0)->GetChildAt(0)->GetValue();
    SVG::FileDataRef ref;
    ASSERT_TRUE(SVG::HoldsFileDataRef(text, &ref));
    EXPECT_EQ(ref, (SVG::FileDataRef{3, 3}));
    EXPECT_TRUE((text.canConvert<QPair<qint64, qint64>>()));
    EXPECT_EQ((text.value<QPair<qint64, qint64>>()), (QPair<qint64, qint64>(3, 3)));
    EXPECT_STREQ(QMetaType::typeName(SVG::FileDataRefTypeId()), "Ilvex::Document::FileFormat::SVG::FileDataRef");
}

TEST(SvgXml, ValueSources)
{
    Parsed parsed("0123456789abcdef");
    SvgFileStruct& context = *parsed.context;

    // A file source ends at its range, also with a byte put back at the end.
    std::unique_ptr<DataSource> source = OpenValueSource(context, SVG::MakeFileDataRef(4, 3));
    std::string read;
    char byte = 0;
    while (source->GetChar(&byte))
        read += byte;
    EXPECT_EQ(read, "456");
    EXPECT_TRUE(source->AtEnd());
    source->UngetChar('6');
    ASSERT_TRUE(source->GetChar(&byte));
    EXPECT_EQ(byte, '6');
    EXPECT_FALSE(source->GetChar(&byte));

    // Memory sources for bytes and anything that converts to them.
    for (const QVariant& value : {QVariant(QByteArray("xy")), QVariant(QString("xy"))}) {
        source = OpenValueSource(context, value);
        read.clear();
        while (source->GetChar(&byte))
            read += byte;
        EXPECT_EQ(read, "xy");
        source->UngetChar('y');
        EXPECT_FALSE(source->AtEnd());
    }
    EXPECT_THROW(OpenValueSource(context, QVariant()), FileFormatError);
    EXPECT_THROW(OpenValueSource(context, QVariant(QVariantMap())), FileFormatError);

    // Whole reads: the position stays; a range past the end reads nothing.
    context.Seek(2);
    EXPECT_EQ(ReadValueBytes(context, SVG::MakeFileDataRef(10, 6)), QByteArray("abcdef"));
    EXPECT_EQ(context.Pos(), 2);
    EXPECT_TRUE(ReadValueBytes(context, SVG::MakeFileDataRef(10, 7)).isEmpty());
    EXPECT_TRUE(ReadValueBytes(context, SVG::MakeFileDataRef(-1, 2)).isEmpty());
    EXPECT_TRUE(ReadValueBytes(context, SVG::MakeFileDataRef(0, std::int64_t(1) << 40)).isEmpty());
    EXPECT_EQ(ReadValueBytes(context, QVariant(QByteArray("q"))), QByteArray("q"));
}

TEST(SvgXml, TreeQueries)
{
    XmlNodeData element("e");
    element.SetAttribute("y", 1);
    element.SetAttribute("x", 2);
    EXPECT_EQ(element.GetAttributeName(0), "x");
    EXPECT_EQ(element.GetAttributeName(1), "y");
    EXPECT_TRUE(element.GetAttributeName(2).isEmpty());
    element.SetAttribute("x", 3);
    EXPECT_EQ(element.GetAttributeCount(), 2u);
    EXPECT_EQ(element.GetAttribute("x").toInt(), 3);
    EXPECT_FALSE(element.GetAttribute("z").isValid());
    EXPECT_FALSE(element.GetValue().isValid());

    EXPECT_FALSE(element.HasChild(""));
    element.AddChild(std::make_shared<XmlNodeData>("a"));
    element.AddChild(std::make_shared<XmlSimpleData>(SVG::MakeFileDataRef(1, 2)));
    element.AddChild(std::make_shared<XmlNodeData>("a"));
    EXPECT_EQ(element.GetChildCount(), 3u);
    EXPECT_EQ(element.GetChild("a"), element.GetChildAt(0));
    EXPECT_FALSE(element.GetChildAt(3));
    // Value nodes have empty names.
    EXPECT_TRUE(element.HasChild(""));
    const auto value = element.GetChildAt(1);
    EXPECT_TRUE(value->GetName().isEmpty());
    EXPECT_EQ(value->GetChildCount(), 0u);
    EXPECT_EQ(value->GetAttributeCount(), 0u);
    EXPECT_TRUE(SVG::HoldsFileDataRef(value->GetValue()));
}

TEST(SvgXml, IdMapHoldsTheLaterElementAtAnyDepth)
{
    Parsed parsed("<svg id='r'><g><a id='x' n='1'/></g><b id='x' n='2'/><c id='" + QByteArray(300, 'i') + "'/></svg>");
    ASSERT_EQ(parsed.Dump().substr(0, 8), "(svg id=");
    auto& ids = parsed.context->idMap;
    ASSERT_EQ(ids.count("x"), 1u);
    EXPECT_EQ(ids["x"]->GetName(), "b");
    EXPECT_EQ(ids["r"]->GetName(), "svg");
    // An id held by reference converts to an empty key.
    EXPECT_EQ(ids.count(""), 1u);
    EXPECT_EQ(ids.size(), 3u);
}

TEST(SvgXml, NestingIsBounded)
{
    // 256 levels read; one more is refused, and 100 000 end at once.
    auto nested = [](int levels) {
        QByteArray bytes;
        for (int i = 0; i < levels; ++i)
            bytes += "<g>";
        for (int i = 0; i < levels; ++i)
            bytes += "</g>";
        return bytes;
    };
    Parsed ok(nested(SvgMaxNestingDepth));
    EXPECT_NE(ok.Dump(), "Read error!");
    EXPECT_EQ(DumpOf(nested(SvgMaxNestingDepth + 1)), "The drawing nests too deep!");
    EXPECT_EQ(DumpOf(nested(100000)), "The drawing nests too deep!");
    // Unclosed elements that never nest deeply but run to the end.
    EXPECT_EQ(DumpOf(QByteArray(1 << 20, '<')), "");
}

TEST(SvgXml, ContextAndViewBox)
{
    QByteArray bytes("abc");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(2);
    SvgFileStruct context(&buffer);
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(context.ByteOrder(), BaseReadWrite::BigEndian);
    EXPECT_EQ(context.resolutionY, 96.0);
    EXPECT_EQ(context.encoding, SvgFileStruct::Utf8);
    ASSERT_TRUE(context.root);

    struct Case {
        const char* text;
        bool usable;
        double x0, y0, x1, y1;
    } cases[] = {
        {"0 0 200 100", true, 0, 0, 200, 100},
        {"0,0,200,100", true, 0, 0, 200, 100},
        {"0, 0, 200, 100", true, 0, 0, 200, 100},
        {"  -5\t10\n20 30 ", true, -5, 10, 15, 40},
        {"1 2 3 4 5", true, 1, 2, 4, 6},
        {"1e+3 0 1 1", true, 1000, 0, 1001, 1},
        {"0 0 200", false, 0, 0, 0, 0},
        {"0 x 200 100", false, 0, 0, 0, 0},
        {"0 0 inf 100", false, 0, 0, 0, 0},
        {"0 0 nan 100", false, 0, 0, 0, 0},
        {"1e308 0 1e308 1", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto box = ParseViewBox(c.text);
        ASSERT_EQ(box.has_value(), c.usable) << c.text;
        if (box) {
            EXPECT_EQ(box->x0, c.x0) << c.text;
            EXPECT_EQ(box->y0, c.y0) << c.text;
            EXPECT_EQ(box->x1, c.x1) << c.text;
            EXPECT_EQ(box->y1, c.y1) << c.text;
        }
    }
    // Cut at the first zero byte.
    EXPECT_FALSE(ParseViewBox(QByteArray("0 0\0 1 1", 8)).has_value());
}

TEST(SvgXml, ByteClassesDoNotDependOnTheLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    for (const char* locale : {"C", "C.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale))
            continue;
        EXPECT_EQ(DumpOf("<t>\xC3\x89lan</t>"), "(t'\xC3\x89lan')") << locale;
        EXPECT_EQ(DumpOf("<t>\xFF</t>"), "(t'\xFF')") << locale;
    }
    std::setlocale(LC_ALL, saved.c_str());
}

// Random documents inside the subset both sides read alike: no white-space
// only text, no entities, no prefixes, text beginning with a printable byte.
TEST(SvgXml, StructureMatchesLxml)
{
    std::mt19937 random(20261220);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const char* names[] = {"svg", "g", "path", "rect", "text", "use", "defs", "a-b", "x.y", "_u"};
    auto word = [&](int maxLength) {
        static const char letters[] = "abcXYZ019 .,;:#()-_/=\"";
        std::string s;
        const int length = 1 + pick(maxLength);
        for (int i = 0; i < length; ++i)
            s += letters[pick(int(sizeof(letters)) - 1)];
        return s;
    };
    std::function<std::string(int)> element = [&](int depth) {
        const std::string name = names[pick(10)];
        std::string s = "<" + name;
        std::vector<std::string> used;
        for (int a = pick(4); a > 0; --a) {
            std::string key = names[pick(10)];
            if (std::find(used.begin(), used.end(), key) != used.end())
                continue;
            used.push_back(key);
            std::string value = word(pick(3) == 0 ? 400 : 12);
            const bool single = value.find('"') != std::string::npos;
            std::erase(value, '\'');
            s += (pick(2) ? " " : "\n  ") + key + "=" + (single ? "'" + value + "'" : "\"" + value + "\"");
        }
        const int children = depth < 6 ? pick(5) : 0;
        if (children == 0 && pick(2))
            return s + "/>";
        s += ">";
        for (int c = 0; c < children; ++c) {
            switch (pick(3)) {
            case 0:
                s += "x" + word(20);
                break;
            case 1:
            {
                // A comment holds no "--" and does not end in '-'.
                std::string comment = word(10);
                std::erase(comment, '-');
                s += "<!--" + comment + "-->";
            }
                break;
            default:
                s += element(depth + 1);
            }
        }
        return s + "</" + name + ">";
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    std::vector<std::string> ours;
    for (int i = 0; i < 60; ++i) {
        std::string doc = element(0);
        QByteArray bytes = QByteArray::fromStdString(doc);
        const QString path = dir.filePath(QString("doc%1.xml").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        files << path;
        ours.push_back(DumpOf(bytes));
    }
    QProcess lint;
    lint.start("xmllint", QStringList{"--noout"} + files);
    ASSERT_TRUE(lint.waitForFinished(60000));
    ASSERT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    QProcess oracle;
    oracle.start("/usr/bin/python3", QStringList{SVG_XML_ORACLE} + files);
    ASSERT_TRUE(oracle.waitForFinished(60000));
    ASSERT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().toStdString();
    const QList<QByteArray> lines = oracle.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), int(ours.size()));
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], lines[int(i)].toStdString()) << files[int(i)].toStdString();
}

// The check of the whole text before the parse: what XML allows passes, and
// each fault is refused with its line and column (from 1, in characters).
TEST(SvgXml, CheckOfTheWholeText)
{
    const QByteArray wellFormed[] = {
        "<svg/>",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n<!-- c --><?pi x?><svg/>\n<!-- t -->",
        // Names by XML's character classes, not only ASCII ones.
        "<svg \xC3\xA9t\xC3\xA9='1' x.y-z_1='2'><\xE6\x96\x87/></svg>",
        // A document type with every kind of declaration; a parameter
        // entity reference between them is passed over.
        "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'svg11.dtd' [<!ELEMENT svg ANY><!ATTLIST svg x CDATA 'a>b'>"
        "<!NOTATION n SYSTEM 'n'><!ENTITY % p 'x'> %p; <!ENTITY e SYSTEM 'e.txt'><!ENTITY u SYSTEM 'u' NDATA n>"
        "<!-- ]> --><?q ]>?>]><svg/>",
        "<svg><![CDATA[<&]]>&amp;&#60;&#x3c;a]b]]c</svg>",
    };
    for (const QByteArray& text : wellFormed) {
        XmlEntityTable entities;
        EXPECT_EQ(CheckXmlText(text, entities), QString()) << text.toStdString();
    }
    struct Case {
        QByteArray text;
        const char* fault;
    };
    const Case cases[] = {
        {"", "Not well-formed XML at line 1, column 1: Premature end of document."},
        {"<svg/><svg/>", "Not well-formed XML at line 1, column 7: Extra content at end of document."},
        {"<svg><!-- a -- b --></svg>", "Not well-formed XML at line 1, column 13: '--' inside a comment."},
        {"<svg>a]]>b</svg>", "Not well-formed XML at line 1, column 7: Sequence ']]>' not allowed in content."},
        {"<svg/><?xml version='1.0'?>", "Not well-formed XML at line 1, column 12: XML declaration not at start of document."},
        {"<svg>\r\n\x01</svg>", "Not well-formed XML at line 2, column 1: a character that XML does not allow"},
        {"<svg a='1' a='2'/>", "Not well-formed XML at line 1, column 13: Attribute 'a' redefined."},
        {"<svg a='<'/>", "Not well-formed XML at line 1, column 9: '<' in an attribute value."},
        {"<svg>&#0;</svg>", "Not well-formed XML at line 1, column 9: Invalid character reference."},
        {"<svg>&a</svg>", "Not well-formed XML at line 1, column 8: Expected ';' after an entity name."},
        {"<!DOCTYPE s [<!ENTITY a SYSTEM 'a'>]><svg x='&a;'/>",
         "Not well-formed XML at line 1, column 46: External entity 'a' referenced in an attribute value."},
        {"<!DOCTYPE s [<!ENTITY a 'x%b;'>]><svg/>",
         "Not well-formed XML at line 1, column 27: A parameter entity reference inside a declaration of the internal "
         "subset."},
        {"<!DOCTYPE s [<!ENTITY a '<g/>'>]><svg>&a;</svg>",
         "Entity 'a' holds markup, which the reader does not expand (at line 1, column 39)"},
        {"<!DOCTYPE s [<!ENTITY a '&b;'>]><svg>\n&a;</svg>", "Not well-formed XML at line 2, column 1: Entity 'b' not declared."},
    };
    for (const Case& c : cases) {
        XmlEntityTable entities;
        EXPECT_EQ(CheckXmlText(c.text, entities).toStdString(), c.fault) << c.text.toStdString();
    }
    // The internal subset's general entities with their character references
    // replaced; the first declaration binds, parameter entities are not kept.
    XmlEntityTable entities;
    ASSERT_EQ(CheckXmlText("<!DOCTYPE s [<!ENTITY a 'x&#38;&#x41;&b;'><!ENTITY a 'no'><!ENTITY % b 'p'>"
                           "<!ENTITY b 'y'>]><svg/>",
                           entities),
              QString());
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities.at("a").text, "x&A&b;");
    EXPECT_EQ(entities.at("b").text, "y");
}

// Attributes are one sorted array: in byte order whatever the order given,
// found by name and indexed directly; of a name given twice the later value.
TEST(SvgXml, AttributesSortedOnce)
{
    XmlNodeData node("e");
    node.SetAttribute("m", 1);
    node.SetAttributes({{"z", 2}, {"a", 3}, {"m", 4}, {"b", 5}, {"a", 6}});
    node.SetAttribute("c", 7);
    ASSERT_EQ(node.GetAttributeCount(), 5u);
    const char* names[] = {"a", "b", "c", "m", "z"};
    const int values[] = {6, 5, 7, 4, 2};
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(node.GetAttributeName(i), names[i]);
        EXPECT_EQ(node.GetAttribute(names[i]).toInt(), values[i]);
    }
    EXPECT_FALSE(node.HasAttribute("d"));
    EXPECT_TRUE(node.GetAttributeName(5).isEmpty());
}
