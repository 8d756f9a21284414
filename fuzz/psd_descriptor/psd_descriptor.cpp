// Fuzz target: a PSD descriptor (the bytes after the version word) parsed
// within the input's bounds, then every container of the tree read as a
// colour item and as the owner of a gradient, the class node applied to a
// layer as its effects object, and the tree read as a vector stroke and a
// solid fill. The parse stays within the input and either fails with a
// FileFormatError or leaves the stream inside it.

#include "document/combine/LayerCombiner.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdGradient.h"
#include "document/fileformat/psd/PsdLayerRecord.h"
#include "document/gradient/GradientData.h"
#include "document/layers/LayerGroup.h"

#include <QBuffer>
#include <QByteArray>

#include <cmath>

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

// The deepest container a parse can make below the root: the class node,
// then an item and its class node for each object level the parser allows,
// then the engine data's dictionaries and arrays of an item of the
// innermost one (each level of those adds one container).
constexpr int kMaxTreeDepth = 1 + 2 * PsdMaxDescriptorNesting + PsdMaxEngineDataNesting;

void ReadColours(const ContainerNodePtr& node, int depth)
{
    if (depth > kMaxTreeDepth)
        Fail("tree deeper than the nesting limits allow");
    (void)ReadPsdColor(node);
    for (const ContainerNodePtr& c : node->containers)
        ReadColours(c, depth + 1);
}

// Every container read as the owner of a gradient object: the stops come
// out ordered by position, at most two lists' worth, with finite positions.
void ReadGradients(const ContainerNodePtr& node, int depth)
{
    if (depth > kMaxTreeDepth)
        Fail("tree deeper than the nesting limits allow");
    GradientData gradient;
    ReadPsdGradient(gradient, node);
    if (gradient.points.size() > size_t(2 * GradientData::MaxLoadedPoints + 4))
        Fail("more gradient stops than the lists may give");
    for (size_t i = 0; i < gradient.points.size(); ++i) {
        if (!std::isfinite(gradient.points[i].position))
            Fail("gradient position not finite");
        if (i > 0 && gradient.points[i].position < gradient.points[i - 1].position)
            Fail("gradient stops out of order");
    }
    for (const ContainerNodePtr& c : node->containers)
        ReadGradients(c, depth + 1);
}

// The descriptor's class node as a layer's effects object: at most one
// effect of each kind, in order, every setting within its range.
void ApplyEffects(const PsdFileStruct& stream, const ContainerNodePtr& root)
{
    LayerGroup layer;
    for (const ContainerNodePtr& object : root->containers)
        stream.ApplyLayerEffects(layer, object);
    if (layer.effects.size() > 8 * root->containers.size())
        Fail("more effects than kinds");
    for (const auto& e : layer.effects) {
        const float opacity = e->GetCombiner()->GetOpacity();
        if (!(opacity >= 0.0f && opacity <= 1.0f))
            Fail("effect opacity outside 0..1");
    }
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
    ReadGradients(root, 0);

    ApplyEffects(stream, root);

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
