// Fuzz target, structure-aware: the input becomes a layer with effects of
// every kind (values over the whole int range, colours of any colour space,
// any blend mode, switched off or not) and a shape's gradient fill (any
// stops and settings, numbers that are no numbers included). The writer's
// trees are written, parsed back and must be equal, value by value, to
// what was built; our effects and gradient readers then take the parsed
// trees, and the effects they give are the enabled kinds written.

#include "../../tests/document/fileformat/PsdDescriptorTestSupport.h"
#include "../FuzzBytes.h"
#include "../FuzzQuiet.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/fileformat/psd/PsdLayerInfo.h"
#include "document/fileformat/psd/PsdWriterDescriptors.h"
#include "document/gradient/GradientData.h"
#include "document/layers/LayerGroup.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

using namespace PsdDescriptorTest;
using namespace Ilvex::Document;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& a = {}, const std::string& b = {})
{
    std::fprintf(stderr, "%s\n%s\n----\n%s\n", what, a.c_str(), b.c_str());
    std::abort();
}

// Gives equal text to equal numbers of different variant types. An int of -1 and a uint of
// 4294967295 both become "n4294967295", and a float is widened to double. Booleans keep their own
// mark, so true never equals 1.
std::string Canonical(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Bool:
        return v.toBool() ? "b1" : "b0";
    case QMetaType::Int:
    case QMetaType::UInt:
        return "n" + std::to_string(v.toUInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(QVariant(v.toDouble()));
    default:
        return Value(v);
    }
}

// Names and values, data before containers, each in order; attributes and
// the variant types of numbers left out.
void CanonicalInto(const FF::ContainerNodePtr& node, int depth, std::string& out)
{
    // Names are written in hex because they may hold any bytes, line breaks included. The indent
    // is the depth, so a node that moved to another parent level shows up as a difference.
    out += std::string(size_t(depth), ' ') + "C " + Hex(node->name) + "\n";
    for (const FF::DataNodePtr& d : node->data) {
        out += std::string(size_t(depth) + 1, ' ') + "D " + Hex(d->name);
        for (const QVariant& v : d->values)
            out += " " + Canonical(v);
        out += "\n";
    }
    for (const FF::ContainerNodePtr& c : node->containers)
        CanonicalInto(c, depth + 1, out);
    // An object item without its class node (a colour of no known colour
    // space) is written with an empty class, which reads back blank.
    if (node->data.empty() && node->containers.empty() && FF::GetContainerNodeAttribute(node, "Type").toUInt() == FF::PsdCode("Objc"))
        out += std::string(size_t(depth) + 1, ' ') + "C 20202020\n";
}

std::string Canonical(const FF::ContainerNodePtr& node)
{
    std::string out;
    CanonicalInto(node, 0, out);
    return out;
}

// Three of the five cases are values outside 0..1: NaN, infinity and -1.5. The others spread 16
// bits over 0..1, so 65535 gives exactly 1.
float Float(FuzzSupport::ByteReader& in)
{
    switch (in.get<std::uint8_t>() % 5) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -1.5f;
    default: return float(in.get<std::uint16_t>()) / 65535.0f;
    }
}

// Mixes NaN, negative infinity and a huge value with ordinary ones: thousandths over the whole
// 32-bit range, or hundredths from -327.68 to 327.67.
double Double(FuzzSupport::ByteReader& in)
{
    switch (in.get<std::uint8_t>() % 6) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return -std::numeric_limits<double>::infinity();
    case 2: return 1e12;
    case 3: return double(in.get<std::int32_t>()) / 1000.0;
    default: return double(in.get<std::int16_t>()) / 100.0;
    }
}

// Kinds below 200 give a small number from -128 to 127, the others any 32-bit value, so that both
// plausible settings and extremes turn up often.
int Int(FuzzSupport::ByteReader& in)
{
    const std::uint8_t kind = in.get<std::uint8_t>();
    return kind < 200 ? int(in.get<std::int8_t>()) : in.get<std::int32_t>();
}

// The colour space is 0 to 6, and every entry of values is filled whatever the space, so
// components may be NaN, infinite or negative.
Ilvex::DataStorage::ColorExchange Color(FuzzSupport::ByteReader& in)
{
    Ilvex::DataStorage::ColorExchange c(int(in.get<std::uint8_t>() % 7));
    for (float& v : c.values)
        v = Float(in);
    return c;
}

// Returns a new effect that the caller must take over. The settings are set straight from the
// input without any clamping, so the writer meets values no dialog would give. The result is never
// null, since unlisted types end in a ColorStroke.
LayerEffect* MakeEffect(int type, FuzzSupport::ByteReader& in)
{
    switch (type) {
    case LayerEffect_DropShadow: {
        auto* e = new DropShadow;
        auto& p = e->params;
        p.OverlayColor = Color(in);
        p.Distance = Int(in);
        p.Angle = Int(in);
        p.Spread = Int(in);
        p.Size = Int(in);
        p.LayerKnocks = in.get<std::uint8_t>() & 1;
        return e;
    }
    case LayerEffect_InnerShadow: {
        auto* e = new InnerShadow;
        auto& p = e->params;
        p.OverlayColor = Color(in);
        p.Distance = Int(in);
        p.Angle = Int(in);
        p.Choke = Int(in);
        p.Size = Int(in);
        return e;
    }
    case LayerEffect_OuterGlow: {
        auto* e = new OuterGlow;
        e->params.GlowColor = Color(in);
        e->params.Spread = Int(in);
        e->params.Range = Int(in);
        e->params.Size = Int(in);
        return e;
    }
    case LayerEffect_InnerGlow: {
        auto* e = new InnerGlow;
        e->params.GlowColor = Color(in);
        e->params.Choke = Int(in);
        e->params.Range = Int(in);
        e->params.Size = Int(in);
        return e;
    }
    case LayerEffect_Bevel:
    case LayerEffect_Emboss:
    case LayerEffect_Scarf: {
        // The three classes share the parameters of BaseEmboss, so one block fills them all. The
        // casts are needed because the branches of a conditional expression must have a common
        // type.
        BaseEmboss* e = type == LayerEffect_Bevel    ? static_cast<BaseEmboss*>(new Bevel)
                        : type == LayerEffect_Emboss ? static_cast<BaseEmboss*>(new Emboss)
                                                     : static_cast<BaseEmboss*>(new Scarf);
        auto& p = e->params;
        p.HighlightColor = Color(in);
        p.ShadowColor = Color(in);
        p.HighlightOpacity = Int(in);
        p.ShadowOpacity = Int(in);
        p.Size = Int(in);
        p.Smooth = Int(in);
        p.Angle = Int(in);
        p.Altitude = Int(in);
        p.Depth = Int(in);
        return e;
    }
    case LayerEffect_ColorOverlay: {
        auto* e = new ColorOverlay;
        e->params.OverlayColor = Color(in);
        return e;
    }
    case LayerEffect_Satin: {
        auto* e = new Satin;
        e->params.OverlayColor = Color(in);
        e->params.Distance = Int(in);
        e->params.Angle = Int(in);
        e->params.Size = Int(in);
        e->params.Invert = in.get<std::uint8_t>() & 1;
        return e;
    }
    default: {
        auto* e = new ColorStroke;
        e->params.OverlayColor = Color(in);
        e->params.Size = Int(in);
        e->params.Position = Int(in);
        return e;
    }
    }
}

// Takes the descriptor nodes themselves, not the root that the parser filled; callers pass
// containers[0] of that root.
void CheckRoundTrip(const FF::ContainerNodePtr& written, const FF::ContainerNodePtr& parsed, const char* what)
{
    const std::string a = Canonical(written), b = Canonical(parsed);
    if (a != b)
        Fail(what, a, b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A static local, so the handler is installed once for the process and not again for each
    // input.
    static const bool quiet = [] {
        qInstallMessageHandler(FuzzSupport::QuietHandler);
        return true;
    }();
    (void)quiet;
    FuzzSupport::ByteReader in(data, size);

    // ---- effects ----
    LayerGroup layer;
    layer.SetEffectsHidden(in.get<std::uint8_t>() & 1);
    // Zero to eleven effects out of ten type numbers, so a kind may occur more than once and a
    // layer may have none.
    const int count = in.get<std::uint8_t>() % 12;
    for (int i = 0; i < count; ++i) {
        LayerEffect::ptr_t effect(MakeEffect(in.get<std::uint8_t>() % 10, in));
        LayerEffect::CombinerPtr& c = effect->ModifyCombiner();
        // The mode runs from 0 to 69, and the opacity may be NaN, infinite or negative. The writer
        // has to cope with both.
        c->SetMode(in.get<std::uint8_t>() % 70);
        c->SetOpacity(Float(in));
        // One byte value in four switches the effect off, which the count of enabled effects below
        // depends on.
        effect->SetDisabled(in.get<std::uint8_t>() % 4 == 0);
        layer.InsertEffect(effect, -1);
    }
    const FF::ContainerNodePtr effects = FF::MakeContainerNode();
    FF::PsdBuildEffectsDescriptor(effects, layer);
    // A layer without effects must leave the tree untouched, and there is then nothing to write or
    // parse.
    if (count == 0) {
        if (!effects->IsEmpty())
            Fail("effects tree of a layer without effects");
    } else {
        const FF::ContainerNodePtr parsed = ParseDescriptorBytes(WriteDescriptorBytes(effects));
        if (parsed->containers.size() != 1)
            Fail("one descriptor expected");
        CheckRoundTrip(effects, parsed->containers[0], "effects tree differs");
        // Our reader takes every enabled kind written.
        int enabled = 0;
        // The expected number is taken from the tree the writer built, not from layer.effects:
        // each object's class node, its first child, says in "enab" whether the effect is on.
        for (const auto& object : effects->containers) {
            const FF::ContainerNodePtr cls = FF::GetChildContainerAt(object, 0);
            if (FF::GetDataNodeValue(FF::GetChildData(cls, "enab"), 0).toBool())
                ++enabled;
        }
        // The buffer is never opened or read. The file object is needed only to call
        // ApplyLayerEffects on the tree that has already been parsed.
        QBuffer none;
        FF::PsdFileStruct file(&none, 1);
        LayerGroup back;
        file.ApplyLayerEffects(back, parsed->containers[0]);
        // Only the number of effects is compared here; their settings were covered by the tree
        // comparison above.
        if (int(back.effects.size()) != enabled)
            Fail("effects read back", std::to_string(back.effects.size()), std::to_string(enabled));
        // The flag is set from the first input byte and has to survive writing, parsing and
        // reading. The casts reduce the masked bits to true or false before they are compared.
        if (bool(back.flags & Layer::Flag_EffectsHidden) != bool(layer.flags & Layer::Flag_EffectsHidden))
            Fail("master switch");
    }

    // ---- gradient fill ----
    FillData fill;
    fill.AlignWithLayer = in.get<std::uint8_t>() & 1;
    GradientFillParams& g = fill.Params;
    // One byte holds several settings: bit 0 is Dither, bit 1 Reverse, and bit 7 chooses how the
    // type is made. With 14, Dither is off, Reverse is on and the type is 14 >> 2 = 3. With bit 7
    // set, another byte gives a type from -128 to 127.
    const std::uint8_t flags = in.get<std::uint8_t>();
    g.Dither = flags & 1;
    g.Reverse = flags & 2;
    // Outside 0..4 the type item has no value, which reads back padded.
    g.Type = (flags & 0x80) ? int(in.get<std::int8_t>()) : int(flags >> 2) % 5;
    g.Angle = Double(in);
    g.Scale = Double(in);
    g.OffsetX = Double(in);
    g.OffsetY = Double(in);
    // Drops whatever stops a new FillData may start with, so that the gradient has exactly those
    // read below, or none at all when stops is 0.
    fill.Gradient.points.clear();
    const int stops = in.get<std::uint8_t>() % 10;
    for (int i = 0; i < stops; ++i) {
        GradientPoint p;
        // Positions are neither sorted nor limited, so stops may be out of order, share a position
        // or have one that is NaN.
        p.position = Float(in);
        const std::uint8_t bits = in.get<std::uint8_t>();
        // The two bits are independent: a stop may carry a colour, an opacity, both or neither.
        p.colorEnabled = bits & 1;
        p.opacityEnabled = bits & 2;
        p.opacity = Int(in);
        p.color = Color(in);
        fill.Gradient.points.push_back(p);
    }
    const FF::ContainerNodePtr gradient = FF::PsdMakeGradientFillDescriptor(fill);
    const FF::ContainerNodePtr parsed = ParseDescriptorBytes(WriteDescriptorBytes(gradient));
    if (parsed->containers.size() != 1)
        Fail("one gradient descriptor expected");
    // For other types the padded type item would make the texts differ although nothing went
    // wrong, so the comparison is left out. The reader below still gets the parsed tree.
    if (g.Type >= 0 && g.Type <= 4)
        CheckRoundTrip(gradient, parsed->containers[0], "gradient tree differs");
    ShapesLayer::sDataHolder holder;
    FF::ApplyPsdGradientFill(holder, parsed->containers[0]);
    // These three switches must come back for every type, the ones outside 0 to 4 included. The
    // numbers are not compared here, as they may be NaN or out of range.
    if (holder.fill.Params.Reverse != g.Reverse || holder.fill.Params.Dither != g.Dither ||
        holder.fill.AlignWithLayer != fill.AlignWithLayer)
        Fail("gradient switches read back");
    return 0;
}
