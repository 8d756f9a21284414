/*
 * Parses an SVG file and prints its XML tree, then the tree of parsed nodes, then a line of
 * counts. One SvgFileStruct serves the whole run: it is checked, parsed and later handed to the
 * node dump, which reads text through it because a stored value can be a mere range of the file.
 * DumpXml and DumpNode go one depth level down per child and word their values through Describe. A
 * FileFormatError ends the run with 1, after whatever was already printed.
 */
#include "SvgDump.h"
#include "ToolInput.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgPathData.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/svg/SvgWalker.h"
#include "document/fileformat/svg/XmlData.h"
#include "document/fileformat/svg/XmlParser.h"

#include <QColor>
#include <QFile>

#include <cstdio>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

QByteArray Indent(int depth)
{
    return QByteArray(2 * depth, ' ');
}

// A stored value with its kind: bytes, a file range, a number, a length, a
// colour, a path or a list.
QByteArray Describe(const QVariant& value)
{
    SVG::FileDataRef ref;
    if (!value.isValid())
        return "(empty)";
    // A range is shown as offset and length, not as its text: 40 bytes from offset 120 read
    // ref@120+40.
    if (SVG::HoldsFileDataRef(value, &ref))
        return "ref@" + QByteArray::number(qlonglong(ref.offset)) + "+" + QByteArray::number(qlonglong(ref.length));
    if (value.userType() == LengthTypeId()) {
        const SVG::Length length = value.value<SVG::Length>();
        // The table is indexed by the unit number, so its order matters: 1.5 with unit 4 prints as
        // length 1.5 em. A unit outside 0 to 5 prints a question mark instead of reading past the
        // table.
        static const char* const units[] = {"none", "user", "in", "%", "em", "ex"};
        return "length " + QByteArray::number(length.value, 'g', 10) + " " +
               (length.unit >= 0 && length.unit <= 5 ? units[length.unit] : "?");
    }
    if (value.userType() == QMetaType::QColor) {
        const QColor color = value.value<QColor>();
        // The name has the form #rrggbb, so alpha does not show in the dump.
        return color.isValid() ? "colour " + color.name().toLatin1() : "colour (invalid)";
    }
    if (value.userType() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        QByteArray out = "list[" + QByteArray::number(list.size()) + "]";
        for (const QVariant& item : list) {
            // Path commands are recognised only as list items. Each prints its letter and then its
            // points, so a list holding one move to 10,20 reads list[1] M 10,20.
            if (item.userType() == CommandTypeId()) {
                const SVG::Command command = item.value<SVG::Command>();
                out += " " + QByteArray(1, command.type);
                for (const DPoint& p : command.points)
                    out += " " + QByteArray::number(p.x, 'g', 8) + "," + QByteArray::number(p.y, 'g', 8);
            } else {
                // Other items go through Describe again, which also covers lists within lists.
                out += " " + Describe(item);
            }
        }
        return out;
    }
    if (value.userType() == QMetaType::Double)
        return "number " + QByteArray::number(value.toDouble(), 'g', 10);
    if (value.userType() == QMetaType::QByteArray)
        return "bytes \"" + value.toByteArray() + "\"";
    // Every remaining type ends up here, and one that Qt cannot turn into a string shows as empty
    // text.
    return "text \"" + value.toString().toUtf8() + "\"";
}

QByteArray Matrix(const QTransform& t)
{
    // The order is that of SVG's matrix(a b c d e f), with the translation last: a shift by 5,7
    // prints [1 0 0 1 5 7].
    return "[" + QByteArray::number(t.m11(), 'g', 8) + " " + QByteArray::number(t.m12(), 'g', 8) + " " +
           QByteArray::number(t.m21(), 'g', 8) + " " + QByteArray::number(t.m22(), 'g', 8) + " " +
           QByteArray::number(t.m31(), 'g', 8) + " " + QByteArray::number(t.m32(), 'g', 8) + "]";
}

void DumpXml(const XmlData& node, int depth)
{
    const QByteArray name = node.GetName();
    // A node without a name is a plain value; it is printed as a leaf and its attributes and
    // children are not looked at.
    if (name.isEmpty()) {
        std::printf("%svalue %s\n", Indent(depth).constData(), Describe(node.GetValue()).constData());
        return;
    }
    std::printf("%s<%s>\n", Indent(depth).constData(), name.constData());
    for (std::uint32_t i = 0; i < node.GetAttributeCount(); ++i) {
        const QByteArray key = node.GetAttributeName(i);
        std::printf("%s  @%s = %s\n", Indent(depth).constData(), key.constData(),
                    Describe(node.GetAttribute(key)).constData());
    }
    for (std::uint32_t i = 0; i < node.GetChildCount(); ++i)
        DumpXml(*node.GetChildAt(i), depth + 1);
}

void DumpMap(const char* title, const SvgValueMap& map, int depth)
{
    for (const auto& [key, value] : map)
        std::printf("%s  %s %s = %s\n", Indent(depth).constData(), title, key.constData(),
                    Describe(value).constData());
}

void DumpNode(SvgFileStruct& context, const SvgNodeData& node, int depth)
{
    // A node without a tag is text. Its stored value is printed first, then at most 60 bytes of
    // what that value stands for, read through the context.
    if (node.tag.isEmpty()) {
        std::printf("%stext %s \"%s\"\n", Indent(depth).constData(), Describe(node.value).constData(),
                    ReadValueBytes(context, node.value).left(60).constData());
        return;
    }
    std::printf("%s%s%s%s\n", Indent(depth).constData(), node.tag.constData(), node.id.isEmpty() ? "" : " #",
                node.id.constData());
    // The node's own matrix stands beside the cumulative one, which helps to find the level where
    // a placement goes wrong.
    std::printf("%s  matrix %s cumulative %s\n", Indent(depth).constData(), Matrix(node.transform).constData(),
                Matrix(GetCumulativeTransform(node)).constData());
    if (!node.classNames.isEmpty())
        std::printf("%s  classes %s\n", Indent(depth).constData(), node.classNames.join(' ').constData());
    // The four maps are printed under separate titles, so a value from a style sheet can be told
    // from one on the element itself.
    DumpMap("attribute", node.attributes, depth);
    DumpMap("sheet-attribute", node.sheetAttributes, depth);
    DumpMap("property", node.properties, depth);
    DumpMap("sheet-property", node.sheetProperties, depth);
    // These come from the lookup functions and not straight from the maps above, so the line
    // appears even for a node that sets no font property.
    std::printf("%s  font size %s weight %d style %d stretch %d\n", Indent(depth).constData(),
                Describe(GetFontSize(node)).constData(), GetFontWeight(node), GetFontStyle(node),
                GetFontStretch(node));
    // Only the tag of the linked node is printed; the dump does not descend into it from here.
    if (node.textPathNode)
        std::printf("%s  text path %s\n", Indent(depth).constData(), node.textPathNode->tag.constData());
    for (const auto& child : node.children)
        DumpNode(context, *child, depth + 1);
}

} // namespace

int DumpSvgFile(const QString& path)
{
    QFile file(path);
    if (QString error; !openToolInput(file, error)) {
        std::fprintf(stderr, "imgconv: %s\n", qPrintable(error));
        return 1;
    }
    try {
        // The context reads through this object's device, so file, text and context are declared
        // in that order and go away in reverse.
        const SvgTextSource text(&file);
        SvgFileStruct context(text.Device());
        CheckXmlDocument(context);
        const std::shared_ptr<XmlData> root = ParseXmlDocument(context);
        std::printf("XML tree\n");
        // Printed before the svg element is looked for, so a file that lacks one still shows its
        // XML tree.
        DumpXml(*root, 0);
        const std::shared_ptr<XmlData> svg = root->GetChild("svg");
        if (!svg) {
            std::fprintf(stderr, "imgconv: Missing 'svg' section!\n");
            return 1;
        }
        const std::shared_ptr<SvgNodeData> node = ParseElement(context, svg, nullptr);
        std::printf("parsed nodes\n");
        // Parsing may give no node; then the heading is followed directly by the counts.
        if (node)
            DumpNode(context, *node, 0);
        std::printf("definitions %zu, path instances %zu, records %llu\n", context.definitions.size(),
                    context.pathInstances.size(), static_cast<unsigned long long>(context.nodeRecords));
    } catch (const FileFormatError& error) {
        std::fprintf(stderr, "imgconv: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
