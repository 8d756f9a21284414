// Fuzz target: a PSD descriptor (the bytes after the version word) parsed
// within the input's bounds, then every container of the tree read as a
// colour item and the tree read as a vector stroke and a solid fill. The
// parse stays within the input and either fails with a FileFormatError or
// leaves the stream inside it.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdLayerRecord.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void ReadColours(const ContainerNodePtr& node, int depth)
{
    if (depth > 200)
        Fail("tree deeper than the nesting limits allow");
    (void)ReadPsdColor(node);
    for (const ContainerNodePtr& c : node->containers)
        ReadColours(c, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct stream(&buffer, 1);
    ContainerNodePtr root = MakeContainerNode();
    try {
        stream.ParseDescriptor(root, std::int64_t(size));
    } catch (const FileFormatError&) {
    }
    if (stream.Pos() > std::int64_t(size))
        Fail("the parse left its block");
    ReadColours(root, 0);

    ShapesLayer::sDataHolder holder;
    PsdLayerRecord record;
    record.strokeTree = root;
    ReadPsdStrokeStyle(holder, record);
    ReadPsdSolidColor(holder, root);
    // The stroke-style tree of whatever was read writes.
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    PsdFileStruct writer(&target, 1);
    const std::int64_t n = writer.WriteStrokeStyle(record);
    if (n != out.size())
        Fail("stroke-style byte count differs from the bytes written");
    return 0;
}
