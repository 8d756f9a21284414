// The layer tree of the native format: layer records nested in group
// records, the common layer header and how it is taken from and given back
// to a layer, the effects of a group through its record, the readers'
// limits, and the tie of text-on-path layers to their guide paths. The
// framing of the nested records is checked by the independent Python
// reader; the fuzz seeds of the layer tree are this writer's output.

#include "EffectTestSupport.h"
#include "NativeTestSupport.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/EffectFactory.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeEffects.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/shapes/ShapesLayer.h"

#include "datastorage/base/jobs/Progress.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;
using NativeTest::ErrorOf;
using NativeTest::Memory;

// ---- helpers -------------------------------------------------------------------

QByteArray WriteRecord(const IlvexLayerStruct& layer, std::int64_t* bytes = nullptr)
{
    // The device writes into this array through a pointer, so data must outlive it; both are local
    // and the finished bytes are returned by value.
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::WriteOnly);
    IlvexFileStruct file(&device);
    // The returned count is the size of the whole record, index included;
    // EmptyGroupIsHeaderAndIndex compares it with the bytes that arrived.
    const std::int64_t n = WriteLayerRecord(file, layer);
    if (bytes)
        *bytes = n;
    return data;
}

// Takes the same two steps as saving a tree: the layers become plain structs, with the selected
// marks taken from doc.editState, and the structs become bytes. Set the selection before calling,
// or no mark is written.
QByteArray WriteDocument(const DocumentData& doc)
{
    return WriteRecord(MakeLayerStruct(*doc.root, doc.editState));
}

// Reads the record as the root group of doc; the ids stored as selected.
std::vector<int> ReadInto(DocumentData& doc, const QByteArray& bytes, DataStorage::BaseProgressData* progress = nullptr)
{
    // QBuffer needs a pointer to a writable array, so the caller's const bytes are copied first.
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    IlvexFileStruct file(&device);
    // The window covers exactly the record. The index stands at the end of a record, so a window
    // of another size would look for it in the wrong place.
    BlockFileStruct record(file, 0, std::uint64_t(data.size()));
    LayerReadContext context;
    // A separate state collects the ids marked in the records. The document's own editState is
    // left to the reader, which selects the bottom layer there. The document need not be empty:
    // the text-on-path tests pass one that already has layers, with a root record that holds none.
    EditState selected;
    ReadGroupRecord(record, context, doc, selected, 0, progress);
    return selected.selectedLayers;
}

// Reads into a new document and drops the ids of the marked layers. Errors are thrown through to
// the caller, which is what the ErrorOf checks rely on.
DocumentData::ptr_t Read(const QByteArray& bytes)
{
    DocumentData::ptr_t doc(new DocumentData);
    ReadInto(*doc, bytes);
    return doc;
}

// Reads the header alone. No index has to follow, so the bytes of HeaderOf will do, and the window
// ends where the header does.
IlvexLayerStruct ReadHeader(const QByteArray& bytes)
{
    Memory m(bytes);
    BlockFileStruct record(m.stream, 0, std::uint64_t(bytes.size()));
    return ReadLayerHeader(record);
}

// Builds a group with a fixed id. The raw pointer passes to the returned ptr_t on the last line.
// The children are assigned as they stand, so list them from top to bottom.
Layer::ptr_t Group(int id, const QString& name, std::vector<Layer::ptr_t> children = {})
{
    auto* g = new LayerGroup;
    g->SetId(id);
    g->SetName(name);
    g->children = std::move(children);
    return Layer::ptr_t(g);
}

// Fills the root's list directly, so the ids stay as the test gave them, duplicates included, and
// nothing becomes selected. The order is top to bottom.
DocumentData::ptr_t DocWith(std::vector<Layer::ptr_t> top)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->root->children = std::move(top);
    return doc;
}

// Throws for any other kind of layer, as an ASSERT macro cannot be used in a function that returns
// a value. The exception fails the running test.
const LayerGroup& AsGroup(const Layer::ptr_t& layer)
{
    const auto* g = qobject_cast<const LayerGroup*>(layer.get());
    if (!g)
        throw std::runtime_error("not a group");
    return *g;
}

// "name(id)[children]" of a tree, in stored order.
std::string Shape(const Layer& layer)
{
    // Only groups get brackets, so the kind shows in the text too. Each child is followed by a
    // space, the last one as well: inner holding deep gives "inner(2)[deep(9)[] ]".
    std::string s = layer.name.toStdString() + "(" + std::to_string(layer.id) + ")";
    if (const auto* g = qobject_cast<const LayerGroup*>(&layer)) {
        s += "[";
        for (const Layer::ptr_t& c : g->children)
            s += Shape(*c) + " ";
        s += "]";
    }
    return s;
}

// A record made by hand: header bytes, then (key, bytes) sub-blocks, then
// the index.
QByteArray RecordOf(const QByteArray& header, const NativeTest::Blocks& blocks)
{
    // Neither the header nor the blocks pass through the layer writer, so this can make records
    // that it would refuse or never produce, such as cut headers, foreign keys or repeated ids.
    // The blocks are given in stored order, the bottom layer first.
    return NativeTest::Framed(header, blocks);
}

// Gives only the common header. Children, effects and the fill opacity of the struct are not part
// of it and have to be added as blocks.
QByteArray HeaderOf(const IlvexLayerStruct& h)
{
    Memory m;
    WriteLayerHeader(m.stream, h);
    return m.data;
}

// The id is unsigned here as in the record, so a test can store one that does not fit a layer's
// int, such as 0x80000000.
IlvexLayerStruct GroupHeader(std::uint32_t id, const QString& name = QString())
{
    IlvexLayerStruct h(LayerKeys::Group);
    h.id = id;
    h.name = name;
    return h;
}

// The oracle's lines for one layer record.
std::vector<std::string> Oracle(const QByteArray& record)
{
    // The directory goes away with its files when the function returns, so the result is read into
    // lines before that.
    QTemporaryDir dir;
    const QString in = dir.filePath("layer.bin"), out = dir.filePath("out.txt");
    QFile f(in);
    f.open(QIODevice::WriteOnly);
    f.write(record);
    // Closing flushes the bytes to the disk; the script started below would otherwise find a short
    // or empty file.
    f.close();
    const std::string cmd =
        std::string("/usr/bin/python3 ") + NATIVE_ORACLE + " --layers " + in.toStdString() + " " + out.toStdString();
    // The exit code is 0 for a damaged record as well. Damage is reported as a last line that
    // begins with "error", in place of "ok".
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::string> lines;
    std::ifstream result(out.toStdString());
    for (std::string line; std::getline(result, line);)
        lines.push_back(line);
    return lines;
}

// ---- order and nesting ------------------------------------------------------------

DocumentData::ptr_t NestedDoc()
{
    // Top to bottom: first, second (holding inner with deep, and an empty
    // group), third.
    return DocWith({Group(4, "first"),
                    Group(7, "second",
                          {Group(2, "inner", {Group(9, "deep")}), Group(3, "empty")}),
                    Group(12, "third")});
}

TEST(NativeLayers, NestedGroupsKeepTheirOrder)
{
    const DocumentData::ptr_t doc = NestedDoc();
    // The struct tree runs from bottom to top while the document runs from top to bottom, so index
    // 0 is third and index 2 is first. The same turn is made inside second, where empty comes
    // before inner.
    const IlvexLayerStruct tree = MakeLayerStruct(*doc->root, doc->editState);
    // The writer's order: last child first, at every level.
    ASSERT_EQ(tree.children.size(), 3u);
    EXPECT_EQ(tree.children[0].name, "third");
    EXPECT_EQ(tree.children[2].name, "first");
    EXPECT_EQ(tree.children[1].children[0].name, "empty");
    EXPECT_EQ(tree.children[1].children[1].name, "inner");
    EXPECT_EQ(tree.children[1].typeCode, LayerKeys::Group);
    EXPECT_EQ(tree.children[1].mode, 1u);

    // The reader puts each layer above those it has already read, which turns the bottom-first
    // records back into the order of the document. A change to the order on one side alone would
    // turn every group upside down.
    const DocumentData::ptr_t back = Read(WriteRecord(tree));
    EXPECT_EQ(Shape(*back->root), Shape(*doc->root));
    EXPECT_EQ(Shape(*back->root), "(0)[first(4)[] second(7)[inner(2)[deep(9)[] ] empty(3)[] ] third(12)[] ]");
    // The first layer inserted (the bottom one) is the document's selection.
    EXPECT_EQ(back->editState.selectedLayers, (std::vector<int>{12}));
}

TEST(NativeLayers, OracleWalksTheNestedRecords)
{
    const DocumentData::ptr_t doc = NestedDoc();
    // Ids of two levels: third at the top and inner inside second. Their lines below carry the
    // selected mark.
    doc->editState.selectedLayers = {2, 12};
    const QByteArray record = WriteDocument(*doc);
    // In each line the first number is the depth and the second the id; the last two before the
    // name are the selected mark and the number of effects. "layer 2 2 1 1 1 0 inner" is thus id 2
    // at depth 2, selected, without effects. The root has no name, so its line ends in a space.
    EXPECT_EQ(Oracle(record), (std::vector<std::string>{
                                  "layer 0 0 1 1 0 0 ",
                                  "layer 1 12 1 1 1 0 third",
                                  "layer 1 7 1 1 0 0 second",
                                  "layer 2 3 1 1 0 0 empty",
                                  "layer 2 2 1 1 1 0 inner",
                                  "layer 3 9 1 1 0 0 deep",
                                  "layer 1 4 1 1 0 0 first",
                                  "ok",
                              }));
    // The oracle is no rubber stamp: a changed length in an inner index.
    QByteArray bad = record;
    // The name is stored as UTF-16, low byte first, with a zero unit at its end: 4 letters and the
    // end make 10 bytes. The length is given because the literal contains zero bytes and would
    // otherwise stop after the first letter.
    const int at = bad.indexOf(QByteArray("d\0e\0e\0p\0\0\0", 10));
    // indexOf gives -1 when the name is not found, and the write below needs a valid index.
    ASSERT_GT(at, 0);
    bad[at] = 'D';
    EXPECT_EQ(Oracle(bad)[5], "layer 3 9 1 1 0 0 Deep");
    QByteArray cut = record;
    // Taking out one byte near the end moves all that follows it, so offsets and lengths no longer
    // agree with the data.
    cut.remove(cut.size() - 20, 1);
    // rfind with position 0 only looks at the start of the line, so a result of 0 means that it
    // begins with "error".
    EXPECT_EQ(Oracle(cut).back().rfind("error", 0), 0u);
}

TEST(NativeLayers, SelectedMarksAreCollected)
{
    const DocumentData::ptr_t doc = NestedDoc();
    doc->editState.selectedLayers = {9, 4};
    DocumentData::ptr_t back(new DocumentData);
    // Deep is read inside second and so before first, which gives 9 and then 4. The ids are
    // collected from every level, not only from the top one.
    const std::vector<int> selected = ReadInto(*back, WriteDocument(*doc));
    // In reading order: third, second, empty, inner, deep, first.
    EXPECT_EQ(selected, (std::vector<int>{9, 4}));
}

TEST(NativeLayers, EmptyGroupIsHeaderAndIndex)
{
    IlvexLayerStruct g = GroupHeader(5, "e");
    std::int64_t bytes = 0;
    const QByteArray record = WriteRecord(g, &bytes);
    EXPECT_EQ(bytes, record.size());
    // The trailing 8 bytes are an index without entries. A group with no children still has one,
    // as the reader needs it to learn that nothing follows.
    EXPECT_EQ(record.size(), LayerHeaderSize(1) + 8);
    // 51 is the header with an empty name: 49 bytes of fixed fields and 2 for the end of the
    // string. The one letter of "e" adds 2, so the whole record takes 61 bytes.
    EXPECT_EQ(record.size(), 51 + 2 + 8);
    // A group is only added to a document when it is a child, as the header of the outermost
    // record is not applied. The record is therefore wrapped in a root.
    const DocumentData::ptr_t back = Read(RecordOf(HeaderOf(GroupHeader(0)), {{LayerKeys::Group, record}}));
    ASSERT_EQ(back->root->children.size(), 1u);
    EXPECT_TRUE(AsGroup(back->root->children[0]).children.empty());
}

// ---- the common header ------------------------------------------------------------

TEST(NativeLayers, EveryHeaderFieldRoundTrips)
{
    auto* g = new LayerGroup;
    g->SetId(7);
    g->SetName(QString::fromUtf8("Gr\xc3\xbc" "ppe \xe2\x9c\x93"));
    g->SetLocks(0x5);
    // The fractions are chosen to tell rounding down from cutting off: -3.5 is stored as -4, where
    // cutting off would give -3.
    g->SetPosition(DPoint(-3.5, 10.75));
    // -0.25 is stored as -1 and 2.9 as 2, so the mask offset follows the same rule as the
    // position.
    g->SetMaskOffsetExact(DPoint(2.9, -0.25));
    g->SetFlags(0x1605); // after the moves, which mark caches stale
    g->SetBlendChannels(0x201c);
    Scriptable::ptr<LayerCombiner> c(new LayerCombiner);
    c->SetMode(11);
    c->SetOpacity(0.25f);
    g->SetCombiner(c);
    LayerCombinerFilter::ptr_t f(new LayerCombinerFilter);
    // Eight different values, so that two swapped bytes or two swapped ranges show up in the
    // comparison.
    f->thisLayer = {1, 2, 3, 4};
    f->underlying = {10, 20, 200, 250};
    g->SetCombinerFilter(f);
    const DocumentData::ptr_t doc = DocWith({Layer::ptr_t(g)});
    doc->editState.selectedLayers = {7};

    const IlvexLayerStruct tree = MakeLayerStruct(*doc->root, doc->editState);
    const IlvexLayerStruct& s = tree.children.at(0);
    // The exact header bytes, field by field.
    Memory expected;
    // Written with the plain stream calls and not with WriteLayerHeader, so the layout is stated
    // here a second time. A change of a field's order or width has to fail this test, since it
    // would change the format of existing files.
    BaseReadWrite& e = expected.stream;
    e.WriteDword(7);
    WriteUtf16String(e, g->name);
    e.WriteDword(0x1605);
    e.WriteDword(5);
    // Negative coordinates are stored as the two's complement in a 32-bit word, so -4 becomes
    // 0xfffffffc.
    e.WriteDword(std::uint32_t(-4));
    e.WriteDword(10);
    e.WriteDword(2);
    e.WriteDword(std::uint32_t(-1));
    e.WriteDword(0x201c);
    e.WriteDword(11);
    e.WriteFloat(0.25f);
    // The first four bytes are the range of this layer, the next four the underlying one, and the
    // last 1 is the selected mark.
    for (int v : {1, 2, 3, 4, 10, 20, 200, 250, 1})
        e.WriteByte(std::uint8_t(v));
    // Compared as hex text so that a failure prints the bytes and shows where they differ.
    EXPECT_EQ(HeaderOf(s).toHex().toStdString(), expected.data.toHex().toStdString());
    EXPECT_EQ(expected.data.size(), LayerHeaderSize(g->name.size()));

    DocumentData::ptr_t back(new DocumentData);
    const std::vector<int> selected = ReadInto(*back, WriteRecord(tree));
    EXPECT_EQ(selected, (std::vector<int>{7}));
    const Layer& r = *back->root->children.at(0);
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.name, g->name);
    // The whole word as stored; moving the new layer and its mask to their
    // places marks what depends on them for recomputing.
    EXPECT_EQ(r.flags, 0x1605u | Layer::Flag_BoundsStale | Layer::Flag_PositionStale | Layer::Flag_MaskBoundsStale |
                           Layer::Flag_MaskPlacementStale);
    EXPECT_EQ(r.locks, 5u);
    // The fractions are gone after one round trip: 10.75 comes back as 10. Positions of whole
    // numbers come back unchanged.
    EXPECT_EQ(r.position.x, -4.0);
    EXPECT_EQ(r.position.y, 10.0);
    EXPECT_EQ(r.maskOffset.x, 2.0);
    EXPECT_EQ(r.maskOffset.y, -1.0);
    EXPECT_EQ(r.blendChannels, 0x201cu);
    ASSERT_TRUE(r.combiner);
    EXPECT_EQ(r.combiner->GetMode(), 11);
    EXPECT_EQ(r.combiner->GetOpacity(), 0.25f);
    ASSERT_TRUE(r.combinerFilter);
    EXPECT_EQ(r.combinerFilter->thisLayer, (BlendIfRange{1, 2, 3, 4}));
    EXPECT_EQ(r.combinerFilter->underlying, (BlendIfRange{10, 20, 200, 250}));
}

TEST(NativeLayers, PositionsRoundDownWithinInt32)
{
    // Values beyond the range stop at its ends and NaN becomes 0. The limit has to come before the
    // conversion, as C++ leaves the result undefined when a double does not fit the integer.
    const struct {
        double x;
        std::int32_t floor;
    } cases[] = {{-0.5, -1}, {0.999, 0}, {-7.0, -7}, {1e12, INT32_MAX}, {-1e12, INT32_MIN},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        LayerGroup g;
        // The value goes through x of the position and y of the mask offset, so each case tests
        // both points and both axes.
        g.position = DPoint(c.x, 0.0);
        g.maskOffset = DPoint(0.0, c.x);
        const IlvexLayerStruct s = MakeLayerStruct(g, EditState());
        EXPECT_EQ(s.position.x, c.floor);
        EXPECT_EQ(s.maskOffset.y, c.floor);
    }
}

TEST(NativeLayers, BlendIfFilterOnlyWhenNotIdentity)
{
    // The default ranges stand for no filtering. One value that differs, in either range, is
    // enough for the reader to make a filter: 254 in place of 255 does it in the second case.
    const BlendIfRange identity;
    const struct {
        BlendIfRange thisLayer, underlying;
        bool filter;
    } cases[] = {
        {identity, identity, false},
        {identity, {0, 0, 255, 254}, true},
        {{1, 0, 255, 255}, identity, true},
        {{0, 0, 254, 255}, {255, 255, 0, 0}, true},
    };
    for (const auto& c : cases) {
        IlvexLayerStruct h = GroupHeader(3);
        h.thisLayer = c.thisLayer;
        h.underlying = c.underlying;
        const DocumentData::ptr_t back = Read(RecordOf(HeaderOf(GroupHeader(0)),
                                                       {{LayerKeys::Group, WriteRecord(h)}}));
        const Layer& r = *back->root->children.at(0);
        // An ASSERT, since the checks below would go through a null pointer if the filter were
        // missing.
        ASSERT_EQ(bool(r.combinerFilter), c.filter);
        if (c.filter) {
            EXPECT_EQ(r.combinerFilter->thisLayer, c.thisLayer);
            EXPECT_EQ(r.combinerFilter->underlying, c.underlying);
        }
    }
}

TEST(NativeLayers, OpacityIsLimitedOnReading)
{
    // Finite values are brought into 0..1, while NaN and both infinities give 1. Negative infinity
    // therefore reads as 1 and not as 0 like -0.5, so the test for finite values has to come
    // before the limiting.
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float stored, read;
    } cases[] = {{1.7f, 1.0f},  {-0.5f, 0.0f}, {0.5f, 0.5f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                 {inf, 1.0f}, {-inf, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        IlvexLayerStruct h = GroupHeader(3, "ab");
        h.opacity = c.stored;
        // The out-of-range value is put into the bytes by the writer, which stores it unchanged;
        // the limit belongs to the reading side.
        const QByteArray header = HeaderOf(h);
        // Checked once on the header alone and once on the layer built from it, as the value is
        // already limited when ReadLayerHeader returns.
        EXPECT_EQ(ReadHeader(header).opacity, c.read);
        const DocumentData::ptr_t back = Read(RecordOf(HeaderOf(GroupHeader(0)),
                                                       {{LayerKeys::Group, RecordOf(header, {})}}));
        EXPECT_EQ(back->root->children.at(0)->combiner->GetOpacity(), c.read);
    }
}

TEST(NativeLayers, UnknownBlendModeIsKeptAsStored)
{
    IlvexLayerStruct h = GroupHeader(3);
    // The value is above the largest int. GetMode returns it signed, so the check casts it back to
    // compare all 32 bits. Keeping the number means that saving the document again does not lose
    // it.
    h.mode = 0xdeadbeef;
    const DocumentData::ptr_t back = Read(RecordOf(HeaderOf(GroupHeader(0)), {{LayerKeys::Group, WriteRecord(h)}}));
    EXPECT_EQ(std::uint32_t(back->root->children.at(0)->combiner->GetMode()), 0xdeadbeefu);
}

TEST(NativeLayers, LayerWithoutCombiner)
{
    // The defaults: a group Pass Through, every other kind Normal; both 1.0.
    LayerGroup group;
    RasterLayer raster;
    ASSERT_FALSE(group.combiner);
    ASSERT_FALSE(raster.combiner);
    const IlvexLayerStruct g = MakeLayerStruct(group, EditState());
    const IlvexLayerStruct r = MakeLayerStruct(raster, EditState());
    EXPECT_EQ(g.mode, 1u);
    EXPECT_EQ(r.mode, 2u);
    EXPECT_EQ(g.opacity, 1.0f);
    EXPECT_EQ(r.opacity, 1.0f);
    EXPECT_EQ(r.typeCode, LayerKeys::Raster);
    EXPECT_EQ(IlvexLayerStruct().mode, 2u);
    EXPECT_EQ(IlvexLayerStruct().flags, 1u);

    // The id is set only now, for the trip through a record; the defaults above do not depend on
    // it.
    group.SetId(8);
    const DocumentData::ptr_t back =
        Read(RecordOf(HeaderOf(GroupHeader(0)), {{LayerKeys::Group, WriteRecord(MakeLayerStruct(group, {}))}}));
    const Layer& l = *back->root->children.at(0);
    // Mode and opacity are part of every header, so a layer that was written without a combiner
    // comes back with one that holds the defaults. The filter has no such default object and stays
    // absent.
    ASSERT_TRUE(l.combiner);
    EXPECT_EQ(l.combiner->GetMode(), 1);
    EXPECT_EQ(l.combiner->GetOpacity(), 1.0f);
    EXPECT_FALSE(l.combinerFilter);
}

// A layer of that kind and fill opacity.
Layer::ptr_t Filled(Layer* layer, int id, float fill)
{
    // The opacity is fixed at 0.75, a value that no test here uses as a fill, so a mix-up of the
    // two is noticed. The mode is the default of the kind: 1 for groups, 2 for the others.
    layer->SetId(id);
    Scriptable::ptr<LayerCombiner> c(new LayerCombiner);
    c->SetMode(layer->GetLayerType() == Layer::Type_Group ? 1 : 2);
    c->SetOpacity(0.75f);
    c->SetFillOpacity(fill);
    layer->SetCombiner(c);
    return Layer::ptr_t(layer);
}

TEST(NativeLayers, FillOpacityIsAnOptionalBlockOfEveryKind)
{
    // Groups, raster, shape and adjustment layers keep a fill opacity in a
    // block of its own, written only below 1, so that a record at full fill
    // is the one older versions wrote and read.
    auto* adjust = new AdjustLayer;
    const DocumentData::ptr_t doc = DocWith({Filled(new LayerGroup, 2, 0.4f), Filled(new ShapesLayer, 3, 0.0f),
                                             Filled(adjust, 4, 0.5f), Filled(new RasterLayer, 5, 1.0f),
                                             Filled(new LayerGroup, 6, 0.25f)});
    const IlvexLayerStruct tree = MakeLayerStruct(*doc->root, doc->editState);
    // Each child is written as a record of its own, so its index can be opened with a window over
    // all the bytes.
    for (const IlvexLayerStruct& child : tree.children) {
        SCOPED_TRACE(child.id);
        const QByteArray record = WriteRecord(child);
        Memory m(record);
        BlockFileStruct window(m.stream, 0, std::uint64_t(record.size()));
        const std::vector<BlockIndexEntry> index = ReadBlockIndex(window);
        const BlockIndexEntry* entry = FindBlock(index, LayerKeys::FillOpacity);
        // The block is there exactly when the fill is below 1. Layer 5 at 1.0 must have none,
        // while 0.0 in layer 3 is a real value and must be written.
        ASSERT_EQ(entry != nullptr, child.fillOpacity < 1.0f);
        if (entry)
            EXPECT_EQ(entry->length, 4u);
    }
    const DocumentData::ptr_t back = Read(WriteDocument(*doc));
    const struct {
        int id;
        float fill;
    } expected[] = {{2, 0.4f}, {3, 0.0f}, {4, 0.5f}, {5, 1.0f}, {6, 0.25f}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        // Looked up by id, so the check does not depend on the order of the layers.
        const Layer::ptr_t& l = back->FindLayer(e.id);
        ASSERT_TRUE(l && l->combiner);
        EXPECT_EQ(l->combiner->GetFillOpacity(), e.fill);
        EXPECT_EQ(l->combiner->GetOpacity(), 0.75f) << "the opacity stays apart from the fill";
    }
    // A record without the block, as older versions wrote it, reads at full
    // fill.
    const DocumentData::ptr_t old = Read(RecordOf(HeaderOf(GroupHeader(0)), {{LayerKeys::Group,
                                                                              WriteRecord(GroupHeader(9))}}));
    EXPECT_EQ(old->root->children.at(0)->combiner->GetFillOpacity(), 1.0f);
}

TEST(NativeLayers, FillOpacityIsLimitedOnReading)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float stored, read;
    } cases[] = {{1.7f, 1.0f}, {-0.5f, 0.0f}, {0.5f, 0.5f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                 {inf, 1.0f},  {-inf, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The block holds nothing but the float, so it can be made by hand with a value that no
        // layer would normally have.
        Memory value;
        value.stream.WriteFloat(c.stored);
        // The same rules as for the opacity in the header: limited to 0..1, and 1 for whatever is
        // not finite.
        const QByteArray group = RecordOf(HeaderOf(GroupHeader(3)), {{LayerKeys::FillOpacity, value.data}});
        const DocumentData::ptr_t back = Read(RecordOf(HeaderOf(GroupHeader(0)), {{LayerKeys::Group, group}}));
        EXPECT_EQ(back->root->children.at(0)->combiner->GetFillOpacity(), c.read);
    }
    // A block too short for its float is damage.
    const QByteArray shortBlock = RecordOf(HeaderOf(GroupHeader(3)), {{LayerKeys::FillOpacity, QByteArray(2, '\0')}});
    DocumentData::ptr_t doc(new DocumentData);
    EXPECT_EQ(ErrorOf([&] { ReadInto(*doc, RecordOf(HeaderOf(GroupHeader(0)), {{LayerKeys::Group, shortBlock}})); }),
              "Damaged file!");
}

TEST(NativeLayers, LongNameHeaderSize)
{
    // Both bytes of this character differ from zero, so neither half of a unit can be taken for
    // the end of the string.
    const QString name(300, QChar(0x263a));
    IlvexLayerStruct h = GroupHeader(3, name);
    Memory m;
    // 51 bytes for the header with an empty name and 2 for each of the 300 characters: 51 + 600 =
    // 651. The returned count, the bytes written and LayerHeaderSize have to agree.
    EXPECT_EQ(WriteLayerHeader(m.stream, h), 651);
    EXPECT_EQ(m.data.size(), 651);
    EXPECT_EQ(LayerHeaderSize(300), 651);
    EXPECT_EQ(ReadHeader(m.data).name, name);
}

TEST(NativeLayers, RootHeaderIsIgnored)
{
    // Each field set here differs from what a new group has, so a value that leaked into the
    // document's root would be noticed.
    IlvexLayerStruct root = GroupHeader(0, "not applied");
    root.flags = 0;
    root.locks = 3;
    root.mode = 11;
    root.opacity = 0.1f;
    root.underlying = {5, 6, 7, 8};
    root.selected = true;
    root.effects = {LayerEffect::ptr_t(NewLayerEffect(LayerEffect_DropShadow))};
    // The one part of the outermost record that counts: its children are read as usual.
    root.children.push_back(GroupHeader(6, "child"));
    DocumentData::ptr_t back(new DocumentData);
    // A new group supplies the flags to expect, so the test does not have to repeat their number.
    const LayerGroup before;
    const std::vector<int> selected = ReadInto(*back, WriteRecord(root));
    const LayerGroup& r = *back->root;
    EXPECT_EQ(r.id, 0);
    EXPECT_TRUE(r.name.isEmpty());
    EXPECT_EQ(r.flags, before.flags);
    EXPECT_EQ(r.locks, 0u);
    EXPECT_FALSE(r.combiner);
    EXPECT_FALSE(r.combinerFilter);
    EXPECT_TRUE(r.effects.empty());
    // The root's own selected mark is dropped along with the rest of its header.
    EXPECT_TRUE(selected.empty());
    ASSERT_EQ(r.children.size(), 1u);
    EXPECT_EQ(r.children[0]->name, "child");
}

TEST(NativeLayers, UnknownKindsAreSkipped)
{
    const QByteArray a = WriteRecord(GroupHeader(3, "a"));
    const QByteArray b = WriteRecord(GroupHeader(4, "b"));
    // The blocks in between hold plain text that is no valid record. They can be passed over
    // because the index gives the place of each block, so their contents need not be understood.
    const QByteArray record = RecordOf(HeaderOf(GroupHeader(0)), {{LayerKeys::Group, b},
                                                                  {0x123456, "unknown"},
                                                                  {LayerKeys::Mask, "mask"},
                                                                  {LayerKeys::Group, a}});
    const DocumentData::ptr_t back = Read(record);
    // b is stored first and so lies at the bottom; the skipped blocks leave no gap and no empty
    // layer.
    EXPECT_EQ(Shape(*back->root), "(0)[a(3)[] b(4)[] ]");
    // The kind of a layer is chosen through this lookup. A null result, as for the last key below,
    // means that no reader exists and the block is skipped.
    EXPECT_EQ(LayerReaderOf(LayerKeys::Group), &ReadGroupRecord);
    for (std::uint32_t key : {LayerKeys::Adjust, LayerKeys::Shapes, LayerKeys::Text, LayerKeys::TextOld,
                              LayerKeys::TextOld2, LayerKeys::TextOnPath, LayerKeys::TextOnPathOld,
                              LayerKeys::TextOnPathOld2})
        EXPECT_NE(LayerReaderOf(key), nullptr) << key;
    EXPECT_EQ(LayerReaderOf(0x123456u), nullptr);
}

TEST(NativeLayers, WriterKeepsEveryKindAndRefusesAVectorRecordWithoutItsLayer)
{
    Layer::ptr_t shape(new ShapesLayer);
    shape->SetId(2);
    // The order in the struct is reversed again: the second ShapesLayer becomes children[0] and g
    // becomes children[1]. Inside g, h lies below the shape and so comes first.
    const DocumentData::ptr_t doc = DocWith({Group(1, "g", {shape, Group(3, "h")}), Layer::ptr_t(new ShapesLayer)});
    const IlvexLayerStruct tree = MakeLayerStruct(*doc->root, doc->editState);
    ASSERT_EQ(tree.children.size(), 2u);
    ASSERT_EQ(tree.children[1].children.size(), 2u);
    EXPECT_EQ(tree.children[1].children[0].name, "h");
    // These kinds need the data of the layer itself, which a struct made from the type code alone
    // does not carry. The writer stops with an error here and does not store an empty record.
    for (std::uint32_t code : {LayerKeys::Shapes, LayerKeys::Text, LayerKeys::TextOnPath})
        EXPECT_EQ(ErrorOf([code] { WriteRecord(IlvexLayerStruct(code)); }), "Write error!") << code;
}

// ---- effects through the layer record ---------------------------------------------

TEST(NativeLayers, AllTenEffectsOnAGroup)
{
    auto* g = new LayerGroup;
    g->SetId(5);
    // The loop counter serves as the type of the effect, so type and position are the same number,
    // which the checks after reading use.
    for (int type = 0; type < 10; ++type) {
        LayerEffect::ptr_t e(NewLayerEffect(type));
        Testing::Customise(*e);
        if (auto* d = qobject_cast<DropShadow*>(e.get()))
            d->params.LayerKnocks = false; // not stored
        // Position -1 appends, so the effects keep the order of their types.
        g->InsertEffect(e, -1);
    }
    const DocumentData::ptr_t doc = DocWith({Layer::ptr_t(g)});
    const QByteArray record = WriteDocument(*doc);
    EXPECT_EQ(Oracle(record)[1], "layer 1 5 1 1 0 10 ");
    const DocumentData::ptr_t back = Read(record);
    const Layer& r = *back->root->children.at(0);
    ASSERT_EQ(r.effects.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.effects[i]->GetType(), int(i));
        EXPECT_TRUE(r.effects[i]->disabled);
        EXPECT_TRUE(r.effects[i]->IsEqual(*g->effects[i]));
        EXPECT_EQ(r.effects[i]->GetCombiner()->GetMode(), g->effects[i]->GetCombiner()->GetMode());
    }
}

TEST(NativeLayers, StrokePositionOutsideItsRangeStaysReadable)
{
    // Position 3 is outside Inner..Outer: the record still carries its
    // position byte (limited to Outer), so it reads and the next sibling is
    // where it should be.
    auto* g = new LayerGroup;
    g->SetId(5);
    auto* stroke = new ColorStroke;
    stroke->params.Position = 3;
    stroke->params.Size = 9;
    // The layer takes over the stroke here. The Satin is appended after it as a check: a wrong
    // length of the stroke's data would already spoil the effect that follows.
    g->InsertEffect(LayerEffect::ptr_t(stroke), -1);
    g->InsertEffect(LayerEffect::ptr_t(new Satin), -1);
    const DocumentData::ptr_t back = Read(WriteDocument(*DocWith({Layer::ptr_t(g), Group(6, "next")})));
    ASSERT_EQ(back->root->children.size(), 2u);
    const Layer& r = *back->root->children[0];
    ASSERT_EQ(r.effects.size(), 2u);
    const auto* s = qobject_cast<const ColorStroke*>(r.effects[0].get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->params.Position, StrokePosition_Outer);
    EXPECT_EQ(s->params.Size, 9);
    EXPECT_TRUE(qobject_cast<const Satin*>(r.effects[1].get()));
    EXPECT_EQ(back->root->children[1]->name, "next");
}

// ---- limits and damage ------------------------------------------------------------

// Groups nested `levels` deep below a root record, written by hand so that
// the depth is not bounded by the writer.
QByteArray NestedRecord(int levels)
{
    // Built from the inside out: the deepest group first, then one wrapping for each level up to
    // id 0. NestedRecord(2) gives group 0 holding 1 holding 2, so `levels` does not count the
    // outermost record. The loop needs no recursion, which allows thousands of levels.
    QByteArray inner = WriteRecord(GroupHeader(std::uint32_t(levels), "x"));
    for (int level = levels - 1; level >= 0; --level)
        inner = RecordOf(HeaderOf(GroupHeader(std::uint32_t(level), "x")), {{LayerKeys::Group, inner}});
    return inner;
}

int Depth(const Layer& layer)
{
    // Follows the first child only, which is enough for a chain. The layer it starts from counts
    // 0, so the result for NestedRecord(2) is 2.
    const auto* g = qobject_cast<const LayerGroup*>(&layer);
    return g && !g->children.empty() ? 1 + Depth(*g->children[0]) : 0;
}

TEST(NativeLayers, GroupDepthIsLimited)
{
    // The limit itself is still allowed; one more level fails.
    const DocumentData::ptr_t ok = Read(NestedRecord(kMaxGroupDepth));
    EXPECT_EQ(Depth(*ok->root), kMaxGroupDepth);
    EXPECT_EQ(ErrorOf([] { Read(NestedRecord(kMaxGroupDepth + 1)); }), "Damaged file!");
    // Far beyond the limit: the reader has to stop on the way down and not first recurse through
    // all the records, which could use up the stack.
    EXPECT_EQ(ErrorOf([] { Read(NestedRecord(3000)); }), "Damaged file!");

    // The writer refuses what the reader would.
    auto chain = [](int levels) {
        IlvexLayerStruct top = GroupHeader(0);
        // Points to the deepest group so far. It stays valid because every vector gets only one
        // element: the next push goes into the vector of the group it points to and does not move
        // the group itself.
        IlvexLayerStruct* at = &top;
        for (int i = 1; i <= levels; ++i) {
            at->children.push_back(GroupHeader(std::uint32_t(i)));
            at = &at->children.back();
        }
        return top;
    };
    // ErrorOf gives an empty text when nothing is thrown, so this shows that the writer accepts
    // the same depth as the reader.
    EXPECT_EQ(ErrorOf([&] { WriteRecord(chain(kMaxGroupDepth)); }), "");
    EXPECT_EQ(ErrorOf([&] { WriteRecord(chain(kMaxGroupDepth + 1)); }), "Write error!");
}

TEST(NativeLayers, DamagedRecordsFail)
{
    const QByteArray child = WriteRecord(GroupHeader(3, "child"));
    const QByteArray good = RecordOf(HeaderOf(GroupHeader(0)), {{LayerKeys::Group, child}});
    // The undamaged record has to read first; otherwise the errors below could come from a mistake
    // in building it.
    ASSERT_EQ(ErrorOf([&] { Read(good); }), "");

    // A header cut short: the window ends inside it.
    const QByteArray shortHeader = HeaderOf(GroupHeader(3, "child")).left(30);
    const QByteArray shortChild = RecordOf(shortHeader, {});
    EXPECT_EQ(ErrorOf([&] { Read(RecordOf(HeaderOf(GroupHeader(0)), {{LayerKeys::Group, shortChild}})); }),
              "Read beyond of file!");
    // A changed index entry.
    QByteArray crc = good;
    // Flips a single bit, so the byte is certain to change. It lies in the index of the outer
    // record, whose checksum then no longer matches.
    crc[crc.size() - 12] = char(crc[crc.size() - 12] ^ 4);
    EXPECT_EQ(ErrorOf([&] { Read(crc); }), "CRC error!");
    // The child's window cut short: its own index no longer reads.
    QByteArray cut = RecordOf(HeaderOf(GroupHeader(0)), {{LayerKeys::Group, child.left(child.size() - 2)}});
    EXPECT_EQ(ErrorOf([&] { Read(cut); }), "Damaged file!");
}

TEST(NativeLayers, StoredIdsAreKeptUnlessUsed)
{
    // 5 twice: the second gets a fresh id and keeps its own children.
    const QByteArray inner = WriteRecord(GroupHeader(6, "inside"));
    // As an int this id would be negative, so it cannot be kept and is replaced like one that is
    // already in use.
    IlvexLayerStruct big = GroupHeader(0x80000000u, "big");
    const QByteArray record = RecordOf(HeaderOf(GroupHeader(0)),
                                       {{LayerKeys::Group, WriteRecord(GroupHeader(5, "one"))},
                                        {LayerKeys::Group, RecordOf(HeaderOf(GroupHeader(5, "two")),
                                                                    {{LayerKeys::Group, inner}})},
                                        {LayerKeys::Group, WriteRecord(big)}});
    const DocumentData::ptr_t back = Read(record);
    // Read in stored order, one takes 5, two finds 5 in use and gets 1, inside keeps its 6, and
    // big gets 2. As each layer goes above the one before, big ends up on top.
    EXPECT_EQ(Shape(*back->root), "(0)[big(2)[] two(1)[inside(6)[] ] one(5)[] ]");
}

TEST(NativeLayers, ProgressAndCancel)
{
    const QByteArray record = WriteDocument(*NestedDoc());
    DataStorage::ProgressData progress;
    DocumentData::ptr_t doc(new DocumentData);
    ReadInto(*doc, record, &progress);
    EXPECT_EQ(doc->root->children.size(), 3u);
    DataStorage::ProgressData cancelled;
    // Set before the reading starts, so the reader has to notice it by itself. Cancelling comes
    // out as an error with its own text, different from those for damage.
    cancelled.cancel = true;
    EXPECT_EQ(ErrorOf([&] { ReadInto(*doc, record, &cancelled); }), "Canceled by user");
}

// ---- text on path -----------------------------------------------------------------

Layer::ptr_t Kind(Layer* layer, int id)
{
    layer->SetId(id);
    return Layer::ptr_t(layer);
}

DocumentData::ptr_t TextOnPathDoc(const QString& value)
{
    // One pair stands at the top level and one inside a group, so the ids have to be looked up in
    // the whole tree.
    DocumentData::ptr_t doc = DocWith({Kind(new TextOnPathLayer, 5), Kind(new ShapesLayer, 7),
                                       Group(8, "g", {Kind(new TextOnPathLayer, 9), Kind(new ShapesLayer, 12)})});
    doc->SetMetaData(MetaData::ptr_t(new MetaData));
    doc->GetMetaDataSectionForWrite("/TMP")->SetValue("PathLayerIds", value);
    return doc;
}

TEST(NativeLayers, TextOnPathLayersGetTheirGuidePaths)
{
    // A pair names the text layer and then its guide shape, and pairs are separated by semicolons.
    // The double one and the one at the end leave empty parts, which have to be ignored.
    const DocumentData::ptr_t doc = TextOnPathDoc(QStringLiteral("5/7;;9/12;"));
    // The record holds no children, so the layers already in the document are all there is to work
    // on and the tying of the paths is tested alone.
    ReadInto(*doc, WriteRecord(GroupHeader(0)));
    for (const auto& [text, shape] : {std::pair{5, 7}, std::pair{9, 12}}) {
        const auto* t = qobject_cast<const TextOnPathLayer*>(doc->FindLayer(text).get());
        ASSERT_TRUE(t && t->data);
        EXPECT_TRUE(t->data->path);
        EXPECT_EQ(t->data->rendered.channelMask(), doc->channelSet);
        // The guide shape is hidden once its path is taken over, while the group around the second
        // pair, checked below, stays visible.
        EXPECT_FALSE(doc->FindLayer(shape)->flags & Layer::Flag_Visible);
    }
    EXPECT_TRUE(doc->FindLayer(8)->flags & Layer::Flag_Visible);
    // The value is removed after use, so it does not stay in the document's metadata.
    EXPECT_FALSE(doc->GetMetaDataSection("/TMP")->HasValue("PathLayerIds"));

    // In turn: the guide is a group and not a shape, the two kinds are swapped, the slash is
    // missing, there is one part too many, and the first id is no number. Each of them makes the
    // whole reading fail.
    for (const char* bad : {"5/8", "7/5", "5-7", "5/7/9", "x/7"}) {
        SCOPED_TRACE(bad);
        const DocumentData::ptr_t d = TextOnPathDoc(QString::fromLatin1(bad));
        EXPECT_EQ(ErrorOf([&] { ReadInto(*d, WriteRecord(GroupHeader(0))); }), "Damaged file!");
    }
    // Without the value nothing changes and no section is made.
    DocumentData::ptr_t plain = DocWith({Kind(new ShapesLayer, 7)});
    plain->SetMetaData(MetaData::ptr_t(new MetaData));
    ReadInto(*plain, WriteRecord(GroupHeader(0)));
    EXPECT_TRUE(plain->FindLayer(7)->flags & Layer::Flag_Visible);
    EXPECT_FALSE(plain->GetMetaDataSection("/TMP"));
}

// ---- fuzz seeds -------------------------------------------------------------------

// The layer tree seeds of the fuzz target: byte 1, then a group record of
// this writer. ILVEX_WRITE_SEEDS=1 writes them into the corpus.
std::vector<std::pair<QString, QByteArray>> Seeds()
{
    const DocumentData::ptr_t nested = NestedDoc();
    nested->editState.selectedLayers = {2, 4};
    auto* fx = new LayerGroup;
    fx->SetId(3);
    fx->SetName("fx");
    // All ten types in one record, so the seed leads to the reading code of every effect. Nothing
    // is compared after reading, so no parameter has to be reset as in AllTenEffectsOnAGroup.
    for (int type = 0; type < 10; ++type) {
        LayerEffect::ptr_t e(NewLayerEffect(type));
        Testing::Customise(*e);
        fx->InsertEffect(e, -1);
    }
    LayerCombinerFilter::ptr_t f(new LayerCombinerFilter);
    // One step away from the default range, which is enough for the reader to make a filter.
    f->underlying = {0, 0, 255, 254};
    fx->SetCombinerFilter(f);
    // Takes the less common paths in one record: a key without a reader, an adjustment block whose
    // contents are only text, and two groups with the same id.
    const QByteArray odd = RecordOf(HeaderOf(GroupHeader(0)), {{0x123456, "unknown"},
                                                               {LayerKeys::Adjust, "adjust"},
                                                               {LayerKeys::Group, WriteRecord(GroupHeader(5))},
                                                               {LayerKeys::Group, WriteRecord(GroupHeader(5))}});
    const QByteArray one("\x01", 1);
    const DocumentData::ptr_t filled = DocWith({Filled(new LayerGroup, 2, 0.4f), Filled(new RasterLayer, 3, 0.5f)});
    return {
        {QStringLiteral("tree-fill-opacity"), one + WriteDocument(*filled)},
        {QStringLiteral("tree-nested"), one + WriteDocument(*nested)},
        {QStringLiteral("tree-effects"), one + WriteDocument(*DocWith({Layer::ptr_t(fx)}))},
        {QStringLiteral("tree-odd-keys"), one + odd},
        {QStringLiteral("tree-deep"), one + NestedRecord(10)},
    };
}

TEST(NativeLayers, FuzzSeedsAreTheWritersOutput)
{
    // The seeds are built anew on every run, so a change to the writer, NestedDoc or Filled
    // changes their bytes and the stored corpus has to be written again. QStringLiteral accepts
    // only a literal, so the macro must expand to a quoted path.
    NativeTest::CheckSeeds(QStringLiteral(ILVEX_LAYERS_CORPUS), Seeds());
}

} // namespace
