// Fuzz target: SVG style sheets. The input is the sheet, read from memory
// and streamed from a file range; both give the same rules, every rule has
// a selector word and declarations with names and values.

#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgStyleSheet.h"
#include "document/fileformat/svg/SvgValues.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

QByteArray Read(SvgFileStruct& context, const QVariant& value)
{
    QList<StyleRule> rules;
    ParseStyleSheet(context, value, rules);
    QByteArray out;
    for (const StyleRule& rule : rules) {
        if (rule.selector.isEmpty() || rule.declarations.isEmpty())
            Fail("empty rule");
        out += rule.selector + '{';
        for (const auto& [name, text] : rule.declarations) {
            if (name.isEmpty() || text.isEmpty())
                Fail("empty declaration");
            out += name + ':' + text + ';';
        }
        out += '}';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SvgFileStruct context(&buffer);
    if (Read(context, QVariant(bytes)) != Read(context, SVG::MakeFileDataRef(0, std::int64_t(size))))
        Fail("memory and file readings differ");
    return 0;
}
