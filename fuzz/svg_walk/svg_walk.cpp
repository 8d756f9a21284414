// Fuzz target: the SVG element walker with its cascade and look-ups. The
// input is the file. The walk either ends with one of its error texts
// (SvgWalkErrors.h) or gives a tree
// whose records point to their parents, stay within the nesting limit and
// the record budget, and answer every look-up (properties, fonts, transforms,
// references) without fault.

#include "../SvgWalkErrors.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgWalker.h"
#include "document/fileformat/svg/XmlData.h"
#include "document/fileformat/svg/XmlParser.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SvgFileStruct context(&buffer);
    std::shared_ptr<SvgNodeData> root;
    // The check first, as every load runs it: a well-formed text gives the
    // walk its entities' expansions.
    try {
        CheckXmlDocument(context);
    } catch (const FileFormatError&) {
    }
    try {
        const std::shared_ptr<XmlData> xml = ParseXmlDocument(context);
        root = ParseElement(context, xml->GetChild("svg"), nullptr);
        for (const auto& [id, node] : context.definitions)
            ResolveReference(context, id);
    } catch (const FileFormatError& error) {
        if (!IsSvgWalkError(error.Message()))
            Fail("unexpected error text");
        return 0;
    }
    if (context.walkDepth != 0 || !context.resolving.empty())
        Fail("walk guards left behind");
    if (context.nodeRecordBudget != 0 && context.nodeRecords > context.nodeRecordBudget)
        Fail("record budget passed");
    if (!root)
        return 0;
    if (root->Height() > SvgMaxNestingDepth)
        Fail("tree deeper than the limit");
    // Every record is checked; the look-ups run on the first few thousand, so
    // that a tree near the record budget stays quick to check.
    std::vector<std::pair<const SvgNodeData*, int>> pending{{root.get(), 1}};
    std::size_t looked = 0;
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > SvgMaxNestingDepth)
            Fail("record deeper than the limit");
        for (const auto& child : node->children) {
            if (!child || child->parent != node)
                Fail("child without its parent");
            pending.emplace_back(child.get(), depth + 1);
        }
        if (++looked > 5000)
            continue;
        GetFontSize(*node);
        GetFontWeight(*node);
        GetFontStyle(*node);
        GetFontStretch(*node);
        GetProperty(*node, "fill");
        GetProperty(*node, "stroke-width");
        GetAttribute(*node, "d");
        GetCumulativeTransform(*node);
        LengthToUser(context, GetAttribute(*node, "x"), 100, 16);
    }
    return 0;
}
