// Fuzz target: the SVG reader's XML parser. The input is the file. The parse
// either ends with "Read error!" or gives a tree in which every reference
// lies inside the file, every attribute name is listed once in byte order,
// no element nests deeper than the reader's limit, and every entry of the id
// map is a node of that id.

#include "../SvgWalkErrors.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/svg/XmlCheck.h"
#include "document/fileformat/svg/XmlData.h"
#include "document/fileformat/svg/XmlParser.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void CheckValue(SvgFileStruct& context, const QVariant& value, std::int64_t size)
{
    SVG::FileDataRef ref;
    if (SVG::HoldsFileDataRef(value, &ref)) {
        if (ref.offset < 0 || ref.length < 0 || ref.offset + ref.length > size)
            Fail("reference outside the file");
        if (ReadValueBytes(context, value).size() != ref.length)
            Fail("reference not readable in full");
    } else if (value.userType() == QMetaType::QByteArray && value.toByteArray().size() > SVG::MaxInlineValueBytes &&
               value.toByteArray().size() > std::max(size, XmlExpansionBound(size))) {
        // Only a value whose references were expanded is held in memory
        // when long, and never beyond the check's bound.
        Fail("long value held in memory beyond the expansion bound");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SvgFileStruct context(&buffer);
    std::shared_ptr<XmlData> root;
    // The check first, as every load runs it: a well-formed text gives the
    // parser its entities; one it refuses is still parsed, without them.
    bool wellFormed = true;
    try {
        CheckXmlDocument(context);
    } catch (const FileFormatError& error) {
        // A fault of the XML, or a limit of the reader, both with their place.
        if (!error.Message().startsWith("Not well-formed XML at line ") && !error.Message().contains("(at line ") &&
            !IsSvgWalkError(error.Message()))
            Fail("unexpected error text of the check");
        wellFormed = false;
    }
    try {
        root = ParseXmlDocument(context);
    } catch (const FileFormatError& error) {
        if (!IsSvgWalkError(error.Message()))
            Fail("unexpected error text");
        return 0;
    }
    // Well-formed XML has one root element, which the parser keeps.
    if (wellFormed) {
        bool element = false;
        for (std::uint32_t i = 0; i < root->GetChildCount(); ++i) {
            const QByteArray name = root->GetChildAt(i)->GetName();
            element = element || (!name.isEmpty() && name != "XMLDecl" && name != "DOCTYPE" && !name.startsWith('?') &&
                                  name != "CDATA");
        }
        if (!element)
            Fail("well-formed text without its root element");
    }
    std::vector<std::pair<std::shared_ptr<XmlData>, int>> pending{{root, -1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth >= SvgMaxNestingDepth)
            Fail("nesting beyond the limit");
        CheckValue(context, node->GetValue(), std::int64_t(size));
        QByteArray previous;
        for (std::uint32_t i = 0; i < node->GetAttributeCount(); ++i) {
            const QByteArray name = node->GetAttributeName(i);
            if (i > 0 && qstrcmp(previous, name) >= 0)
                Fail("attribute names out of order");
            previous = name;
            CheckValue(context, node->GetAttribute(name), std::int64_t(size));
        }
        for (std::uint32_t i = 0; i < node->GetChildCount(); ++i)
            pending.emplace_back(node->GetChildAt(i), depth + 1);
    }
    for (const auto& [id, node] : context.idMap)
        if (node->GetAttribute("id").toByteArray() != id)
            Fail("id map entry under another id");
    return 0;
}
