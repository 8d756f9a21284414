// Fuzz target: the layer tree of a native document and the effects list
// record of a layer record.
//
// The first byte chooses the reader of the rest: even, the effects list
// (effect records keyed by kind, then the block index); 1 modulo 4, a group
// record read as the root of a fresh document (nested layer records, no
// tiles); 3 modulo 4, a top-level record of a file holding the tile runs and
// the root group record (key 0x800006), raster layers and masks taking their
// tiles from it. Whatever reads without an error must be safe to render
// (every setting inside its range, opacities in 0..1 and finite colours;
// every layer with a combiner, a unique positive id, no deeper than the
// reader's limit; planes and masks of positive size), and must survive the
// writer: written again as a file it reads back the same, layer by layer,
// sample by sample and effect by effect, in the same order.

#include "../FuzzQuiet.h"
#include "document/combine/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/NativeFileSupport.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeEffects.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include "cmm/converters/ColorExchange.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;

namespace {

using FuzzSupport::QuietHandler;

// Aborting makes the fuzzer stop and keep the input as a crash, with the message on stderr naming
// the broken rule.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A plain function rather than assert, so the checks also run in builds that define NDEBUG.
void Expect(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

// Rejects NaN and both infinities, but sets no range: a component of 1.5 or -0.2 passes.
void ExpectColors(std::initializer_list<const DataStorage::ColorExchange*> colors)
{
    for (const auto* c : colors)
        for (const float v : c->values)
            Expect(std::isfinite(v), "colour component not finite");
}

void ExpectIn(int v, const IntRange& r, const char* what)
{
    Expect(r.Contains(v), what);
}

// What a renderer may rely on.
void ExpectSafe(const LayerEffect& e)
{
    // The pointer is held for the whole function because the stroke branch looks at the combiner's
    // class again.
    const LayerEffect::CombinerPtr c = e.GetCombiner();
    // A missing combiner fails before it is dereferenced. A NaN opacity fails too, since both
    // comparisons with NaN are false.
    Expect(c && c->GetOpacity() >= 0.0f && c->GetOpacity() <= 1.0f, "opacity outside 0..1");
    // The first cast that matches decides which ranges apply, and qobject_cast also accepts
    // derived classes. A new effect class derived from one tested here must get its branch before
    // that of its base, or it is checked only as the base.
    if (const auto* x = qobject_cast<const BaseEmboss*>(&e)) {
        const auto& p = x->params;
        ExpectColors({&p.HighlightColor, &p.ShadowColor});
        ExpectIn(p.HighlightOpacity, BaseEmboss::OpacityRange, "emboss highlight opacity");
        ExpectIn(p.ShadowOpacity, BaseEmboss::OpacityRange, "emboss shadow opacity");
        ExpectIn(p.Size, BaseEmboss::SizeRange, "emboss size");
        ExpectIn(p.Smooth, BaseEmboss::SmoothRange, "emboss smooth");
        ExpectIn(p.Angle, AngleRange, "emboss angle");
        ExpectIn(p.Altitude, BaseEmboss::AltitudeRange, "emboss altitude");
        ExpectIn(p.Depth, BaseEmboss::DepthRange, "emboss depth");
        ExpectIn(p.Border, BaseEmboss::BorderRange, "emboss border");
        ExpectIn(p.Position, BaseEmboss::PositionRange, "emboss position");
    } else if (const auto* o = qobject_cast<const ColorOverlay*>(&e)) {
        ExpectColors({&o->params.OverlayColor});
    } else if (const auto* s = qobject_cast<const ColorStroke*>(&e)) {
        const auto& p = s->params;
        ExpectColors({&p.OverlayColor});
        // An opacity in range is not enough for a stroke: a combiner of another class fails here,
        // even though it passed the test at the top.
        Expect(dynamic_cast<const ColorStroke::StrokeCombiner*>(c.get()), "stroke without its combiner");
        ExpectIn(p.Size, ColorStroke::SizeRange, "stroke size");
        ExpectIn(p.Smooth, ColorStroke::SmoothRange, "stroke smooth");
        ExpectIn(p.Border, ColorStroke::BorderRange, "stroke border");
        ExpectIn(p.Position, ColorStroke::PositionRange, "stroke position");
    } else if (const auto* d = qobject_cast<const DropShadow*>(&e)) {
        const auto& p = d->params;
        ExpectColors({&p.OverlayColor});
        ExpectIn(p.Distance, DropShadow::DistanceRange, "drop shadow distance");
        ExpectIn(p.Angle, AngleRange, "drop shadow angle");
        ExpectIn(p.Spread, DropShadow::SpreadRange, "drop shadow spread");
        ExpectIn(p.Size, DropShadow::SizeRange, "drop shadow size");
        // Reading must leave this flag off whatever the bytes say, so a true value here means the
        // reader set it.
        Expect(!p.LayerKnocks, "knock-out read from a record");
    } else if (const auto* is = qobject_cast<const InnerShadow*>(&e)) {
        const auto& p = is->params;
        ExpectColors({&p.OverlayColor});
        ExpectIn(p.Distance, InnerShadow::DistanceRange, "inner shadow distance");
        ExpectIn(p.Angle, AngleRange, "inner shadow angle");
        ExpectIn(p.Choke, InnerShadow::ChokeRange, "inner shadow choke");
        ExpectIn(p.Size, InnerShadow::SizeRange, "inner shadow size");
    } else if (const auto* t = qobject_cast<const Satin*>(&e)) {
        const auto& p = t->params;
        ExpectColors({&p.OverlayColor});
        ExpectIn(p.Distance, Satin::DistanceRange, "satin distance");
        ExpectIn(p.Angle, AngleRange, "satin angle");
        ExpectIn(p.Size, Satin::SizeRange, "satin size");
    } else if (const auto* og = qobject_cast<const OuterGlow*>(&e)) {
        const auto& p = og->params;
        ExpectColors({&p.GlowColor});
        ExpectIn(p.Spread, OuterGlow::AmountRange, "outer glow spread");
        ExpectIn(p.Range, OuterGlow::RangeRange, "outer glow range");
        ExpectIn(p.Size, OuterGlow::SizeRange, "outer glow size");
    } else if (const auto* ig = qobject_cast<const InnerGlow*>(&e)) {
        const auto& p = ig->params;
        ExpectColors({&p.GlowColor});
        ExpectIn(p.Choke, InnerGlow::AmountRange, "inner glow choke");
        ExpectIn(p.Range, InnerGlow::RangeRange, "inner glow range");
        ExpectIn(p.Size, InnerGlow::SizeRange, "inner glow size");
    } else {
        // A new effect kind needs a branch above. Without one, the first input from which the
        // reader returns that kind aborts here.
        Fail("an effect of no known class");
    }
}

// The list of the record in bytes; false when the reader refused it.
bool Read(QByteArray bytes, std::vector<LayerEffect::ptr_t>& out)
{
    // QBuffer needs a pointer to a non-const array; the by-value parameter supplies one that
    // outlives the device.
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&device, BaseReadWrite::LittleEndian);
    try {
        BlockFileStruct record(stream, 0, std::uint64_t(bytes.size()));
        // The result is assigned only once the whole list has been read, so a refusal leaves out
        // as it was. Only FileFormatError counts as a refusal; any other exception escapes and
        // ends the run as a crash.
        out = ReadEffectsList(record);
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

// Compares by position, so a changed order fails as well. The count is tested first because the
// loop indexes second with the size of first.
void ExpectSameEffects(const std::vector<LayerEffect::ptr_t>& first, const std::vector<LayerEffect::ptr_t>& second)
{
    Expect(second.size() == first.size(), "effects read back with another count");
    for (size_t i = 0; i < first.size(); ++i) {
        Expect(second[i]->GetType() == first[i]->GetType(), "effect read back as another kind");
        Expect(second[i]->disabled == first[i]->disabled, "disabled flag changed");
        Expect(first[i]->IsEqual(*second[i]), "effect read back with other values");
    }
}

// Read, check, write, read again, compare. A refusal of the input is a normal end, while a refusal
// of the bytes written here is a failure, because they come from a list that has already passed
// the checks.
void EffectsList(const QByteArray& bytes)
{
    std::vector<LayerEffect::ptr_t> first;
    if (!Read(bytes, first))
        return;
    for (const LayerEffect::ptr_t& e : first) {
        Expect(bool(e), "a null effect in the list");
        ExpectSafe(*e);
    }

    QByteArray written;
    {
        QBuffer device(&written);
        device.open(QIODevice::WriteOnly);
        BaseReadWrite stream(&device, BaseReadWrite::LittleEndian);
        // Within this scope bytes is the length the writer reports and hides the input array of
        // the same name.
        const std::int64_t bytes = WriteEffectsList(stream, first);
        Expect(bytes == written.size(), "written length differs from the bytes");
        // Zero length and an empty list must go together: no effects give 0 bytes, and a single
        // effect, even a disabled one, must give more than 0.
        Expect((bytes == 0) == first.empty(), "an empty list written, or a list not written");
    }
    // An empty list has produced no bytes, so there is no record to read back.
    if (first.empty())
        return;
    std::vector<LayerEffect::ptr_t> second;
    Expect(Read(written, second), "own list refused");
    ExpectSameEffects(first, second);
}

// The group record in bytes as the root of document; false when refused.
bool ReadTree(QByteArray bytes, DocumentData& document, EditState& selected)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    IlvexFileStruct file(&device);
    // The table is built over the file but no tile runs are read into it, so a channel in the
    // record finds no tiles here.
    TileTable noTiles(file);
    try {
        BlockFileStruct record(file, 0, std::uint64_t(bytes.size()));
        LayerReadContext context;
        context.tiles = &noTiles;
        ReadGroupRecord(record, context, document, selected, 0, nullptr);
        // The reader counts its nesting in the shared context and must undo each step on the way
        // out. Only a successful read is tested; after an exception the context is simply dropped.
        Expect(context.depth == 0, "depth not restored");
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

// The first root group record of the top-level record in bytes, its tiles
// from the record's tile runs; false when refused.
bool ReadFileTree(const QByteArray& bytes, DocumentData& document, EditState& selected)
{
    // Opening the file is inside the try together with the read, so a FileFormatError from the
    // index or the tile table also counts as a refusal.
    try {
        NativeTest::OpenedFile file(bytes);
        const BlockIndexEntry* entry = FindBlock(file.index, LayerKeys::Group);
        // A file without a group record is refused, not failed. When LayerTree reads its own
        // output, though, the same false aborts, so a lost root record is caught there.
        if (!entry)
            return false;
        LayerReadContext context;
        // The table belongs to file, which is declared before context and so outlives it. Both are
        // gone by the time LayerTree compares samples.
        context.tiles = file.table.get();
        ReadGroupRecord(*file.Window(*entry), context, document, selected, 0, nullptr);
        Expect(context.depth == 0, "depth not restored");
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

// The tree as the saver lays out a file's top level: the root group record,
// the tile runs, the index.
QByteArray WriteFileTree(const DocumentData& document, const EditState& selected)
{
    QByteArray written;
    QBuffer device(&written);
    device.open(QIODevice::WriteOnly);
    IlvexFileStruct file(&device);
    // No magic comes before this word, so the result is a bare top-level record, a form that
    // OpenedFile accepts as well as a full file.
    file.WriteWord(0);
    BlockList top;
    // The order matters. WriteTileRuns is given only file and top, not the layers, so the layer
    // record has to be written first for its channels' tiles to be known. The index comes last
    // because it lists the entries gathered in top.
    AddBlock(top, LayerKeys::Group, WriteLayerRecord(file, MakeLayerStruct(*document.root, selected)));
    WriteTileRuns(file, top, nullptr);
    WriteBlockIndex(file, top);
    return written;
}

// Copies the channel into rows packed without padding, so two channels can be compared as plain
// vectors. A 3 x 2 channel of 2-byte elements gives 12 bytes with a stride of 6. The size is
// multiplied as size_t from the first factor on, so a large width times height does not overflow
// int.
std::vector<std::uint8_t> Samples(const DataStorage::DataChannel& channel)
{
    std::vector<std::uint8_t> out(std::size_t(channel.width()) * channel.height() * channel.elementSize());
    DataStorage::getData(channel, IRect(0, 0, channel.width(), channel.height()), out.data(),
                         unsigned(channel.width() * channel.elementSize()));
    return out;
}

void ExpectSameChannel(const DataStorage::DataChannel& a, const DataStorage::DataChannel& b, const char* what)
{
    // The dimensions are compared before the samples because the packed bytes do not show them: a
    // 2 x 3 and a 3 x 2 channel of one-byte elements both give 6 bytes and could match.
    Expect(a.width() == b.width() && a.height() == b.height() && a.elementSize() == b.elementSize(), what);
    Expect(Samples(a) == Samples(b), what);
}

// Walks the tree downwards and collects the layer ids. The one set is passed through all levels,
// so an id used in two different groups is caught too. The group passed first is itself neither
// checked for an id nor entered in ids.
void ExpectSafeTree(const LayerGroup& group, int depth, std::set<int>& ids)
{
    // LayerTree starts with depth 1 for the root, so the root counts towards the limit; a group
    // directly inside it is tested with 2.
    Expect(depth <= kMaxGroupDepth, "groups nested deeper than the limit");
    for (const Layer::ptr_t& child : group.children) {
        Expect(bool(child), "a null layer in the tree");
        // The insert reports false for an id already present: with 4, 7, 4 the third layer fails.
        Expect(child->id > 0 && ids.insert(child->id).second, "a layer id not positive or used twice");
        const auto* g = qobject_cast<const LayerGroup*>(child.get());
        const auto* r = qobject_cast<const RasterLayer*>(child.get());
        // ExpectSameTree relies on this test: it treats any layer that is not a raster layer as a
        // group and casts without checking.
        Expect(g || r, "a layer of a kind without a reader");
        // A null mask means no mask and is fine, as are null pixels below; what must not occur is
        // an object that exists but has no area.
        if (child->mask)
            Expect(child->mask->width() > 0 && child->mask->height() > 0, "an empty mask kept");
        if (r && r->pixels)
            Expect(r->pixels->channelCount() > 0 && r->pixels->width() > 0 && r->pixels->height() > 0,
                   "an empty plane kept");
        Expect(bool(child->combiner), "a read layer without a combiner");
        const float opacity = child->combiner->GetOpacity();
        Expect(opacity >= 0.0f && opacity <= 1.0f, "layer opacity outside 0..1");
        // Having no filter is expressed by a null pointer, so a filter that changes nothing must
        // not be kept as an object.
        Expect(!child->combinerFilter || !child->combinerFilter->IsIdentity(), "an identity Blend If filter");
        for (const LayerEffect::ptr_t& e : child->effects) {
            Expect(bool(e), "a null effect on a layer");
            ExpectSafe(*e);
        }
        if (g)
            ExpectSafeTree(*g, depth + 1, ids);
    }
}

// Compares the children of two groups pairwise and in order, then descends into subgroups. The
// fields of the two groups passed in are not compared, so for the roots only their contents count.
// Tree a must have passed ExpectSafeTree, since its combiners are used without a null test.
void ExpectSameTree(const LayerGroup& a, const LayerGroup& b)
{
    Expect(a.children.size() == b.children.size(), "a group read back with another child count");
    for (size_t i = 0; i < a.children.size(); ++i) {
        const Layer& x = *a.children[i];
        const Layer& y = *b.children[i];
        Expect(x.id == y.id && x.name == y.name, "a layer read back with another id or name");
        Expect(x.flags == y.flags && x.locks == y.locks, "a layer read back with other flags or locks");
        Expect(x.position.x == y.position.x && x.position.y == y.position.y, "position changed");
        Expect(x.maskOffset.x == y.maskOffset.x && x.maskOffset.y == y.maskOffset.y, "mask offset changed");
        Expect(x.blendChannels == y.blendChannels, "blend channels changed");
        Expect(x.combiner->GetMode() == y.combiner->GetMode(), "blend mode changed");
        // An exact comparison without tolerance: the value already came out of a record once, so
        // writing it again must not round it.
        Expect(x.combiner->GetOpacity() == y.combiner->GetOpacity(), "opacity changed");
        // Presence is compared first, so that the filter of y can be dereferenced when x has one.
        // Mask and pixels below follow the same pattern.
        Expect(bool(x.combinerFilter) == bool(y.combinerFilter), "Blend If filter lost or made");
        if (x.combinerFilter)
            Expect(*x.combinerFilter == *y.combinerFilter, "Blend If ranges changed");
        ExpectSameEffects(x.effects, y.effects);
        // This must stay ahead of the static casts below, which take y to be of the same class as
        // x.
        Expect(x.GetLayerType() == y.GetLayerType(), "a layer read back as another kind");
        Expect(bool(x.mask) == bool(y.mask), "a mask lost or made");
        if (x.mask)
            ExpectSameChannel(*x.mask, *y.mask, "a mask read back with other samples");
        if (const auto* rx = qobject_cast<const RasterLayer*>(&x)) {
            const auto& ry = static_cast<const RasterLayer&>(y);
            Expect(bool(rx->pixels) == bool(ry.pixels), "pixels lost or made");
            if (rx->pixels) {
                // Equal masks mean that the second plane has each channel the first one has, which
                // is why the loop dereferences the second channel without a null test.
                Expect(rx->pixels->channelMask() == ry.pixels->channelMask(), "a plane read back with other channels");
                for (int id = 1; id <= 30; ++id)
                    if (const DataStorage::DataChannel* c = rx->pixels->channel(ChannelId(id)))
                        ExpectSameChannel(*c, *ry.pixels->channel(ChannelId(id)), "a plane read back with other samples");
            }
            // A raster layer has no children; what gets past this point is a group on both sides.
            continue;
        }
        ExpectSameTree(static_cast<const LayerGroup&>(x), static_cast<const LayerGroup&>(y));
    }
}

// Both input forms meet after the first read: the tree is checked, written in file form and read
// back with ReadFileTree, even if it came from a bare group record.
void LayerTree(const QByteArray& bytes, bool fileForm)
{
    DocumentData::ptr_t first(new DocumentData);
    EditState selected;
    if (!(fileForm ? ReadFileTree(bytes, *first, selected) : ReadTree(bytes, *first, selected)))
        return;
    std::set<int> ids;
    // Has to run before the steps below. It fills ids for the selection test and establishes the
    // non-null combiners and known layer kinds that ExpectSameTree takes for granted.
    ExpectSafeTree(*first->root, 1, ids);
    for (const int id : selected.selectedLayers)
        Expect(ids.count(id) == 1, "a selected id of no layer");

    const QByteArray written = WriteFileTree(*first, selected);
    DocumentData::ptr_t second(new DocumentData);
    EditState selectedAgain;
    Expect(ReadFileTree(written, *second, selectedAgain), "own tree refused");
    ExpectSameTree(*first->root, *second->root);
    // Compared as sets because the order of the selection and repeated ids carry no meaning here:
    // 5, 2 equals 2, 5.
    Expect(std::set<int>(selected.selectedLayers.begin(), selected.selectedLayers.end()) ==
               std::set<int>(selectedAgain.selectedLayers.begin(), selectedAgain.selectedLayers.end()),
           "selected marks changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser runs on the first call only, so the handler is installed once per
    // process; the comma expression merely supplies a value to initialise with.
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    // One byte for the choice and at least one for the record.
    if (size < 2)
        return 0;
    // The constructor copies the bytes, so nothing below touches the fuzzer's own buffer, which
    // must not be modified.
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    // A first byte of 4 is even and goes to EffectsList; 5 has remainder 1 and is read as a bare
    // group record; 7 has remainder 3 and is read in file form.
    if (data[0] & 1)
        LayerTree(bytes, (data[0] & 3) == 3);
    else
        EffectsList(bytes);
    // Refused inputs return 0 as well, so libFuzzer may still keep them in the corpus when they
    // reach new code.
    return 0;
}
