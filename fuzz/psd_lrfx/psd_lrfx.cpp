// Fuzz target: the legacy layer effects block "lrFX". The first byte is the
// document's colour mode, the rest the block body. The block is read into
// the legacy effects tree and the tree applied to a layer: the stream ends
// at the block's end, at most one effect of each of the six kinds is made,
// in their order, and every setting lies in the range its conversion gives.

#include "../FuzzQuiet.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/psd/PsdFileStruct.h"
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

void Within(int v, int lo, int hi, const char* what)
{
    if (v < lo || v > hi)
        Fail(what);
}

void CheckColor(const DataStorage::ColorExchange& c)
{
    for (const float v : c.values)
        if (!std::isfinite(v))
            Fail("colour component not finite");
}

// The rank of each kind in the order the reader appends them.
int Rank(int type)
{
    switch (type) {
    case LayerEffect_DropShadow: return 0;
    case LayerEffect_InnerShadow: return 1;
    case LayerEffect_OuterGlow: return 2;
    case LayerEffect_InnerGlow: return 3;
    case LayerEffect_Bevel:
    case LayerEffect_Emboss: return 4;
    case LayerEffect_ColorOverlay: return 5;
    default: Fail("a kind the legacy block does not make");
    }
}

void Check(const LayerEffect& e)
{
    const auto combiner = e.GetCombiner();
    if (!combiner || combiner->GetOpacity() < 0.0f || combiner->GetOpacity() > 1.0f)
        Fail("combiner");
    if (const auto* d = qobject_cast<const DropShadow*>(&e)) {
        Within(d->params.Distance, 0, 300, "shadow distance");
        Within(d->params.Size, 0, 300, "shadow size");
        Within(d->params.Angle, -180, 180, "shadow angle");
        CheckColor(d->params.OverlayColor);
    } else if (const auto* s = qobject_cast<const InnerShadow*>(&e)) {
        Within(s->params.Distance, 0, 300, "inner shadow distance");
        Within(s->params.Size, 0, 300, "inner shadow size");
        Within(s->params.Angle, -180, 180, "inner shadow angle");
        CheckColor(s->params.OverlayColor);
    } else if (const auto* o = qobject_cast<const OuterGlow*>(&e)) {
        Within(o->params.Size, 0, 300, "outer glow size");
        CheckColor(o->params.GlowColor);
    } else if (const auto* i = qobject_cast<const InnerGlow*>(&e)) {
        Within(i->params.Size, 0, 300, "inner glow size");
        CheckColor(i->params.GlowColor);
    } else if (const auto* b = qobject_cast<const BaseEmboss*>(&e)) {
        Within(b->params.Size, 1, 200, "bevel size");
        Within(b->params.HighlightOpacity, 0, 100, "highlight opacity");
        Within(b->params.ShadowOpacity, 0, 100, "shadow opacity");
        Within(b->params.Angle, -180, 180, "bevel angle");
        CheckColor(b->params.HighlightColor);
        CheckColor(b->params.ShadowColor);
    } else if (const auto* c = qobject_cast<const ColorOverlay*>(&e)) {
        CheckColor(c->params.OverlayColor);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    if (size < 1 || size > (1u << 20))
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    // Bytes after the block show that no read runs past it.
    const int blockLength = bytes.size();
    bytes.append(QByteArray(16, '\xEE'));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct file(&buffer, 1);
    file.colorMode = data[0];
    const ContainerNodePtr tree = MakeContainerNode();
    try {
        file.ReadLegacyEffects(tree, std::uint32_t(blockLength));
    } catch (const FileFormatError&) {
        Fail("a read past the block");
    }
    if (file.Pos() != blockLength)
        Fail("the stream is not at the block's end");
    if (tree->containers.size() > 7)
        Fail("more records than keys");

    LayerGroup layer;
    file.ApplyLegacyLayerEffects(layer, tree);
    if (layer.effects.size() > 6)
        Fail("more than six effects");
    int last = -1;
    for (const auto& e : layer.effects) {
        const int rank = Rank(e->GetType());
        if (rank <= last)
            Fail("effects out of order");
        last = rank;
        Check(*e);
    }
    return 0;
}
