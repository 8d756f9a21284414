// Raster layers and the layer masks of the native format: raster layers with
// masks and mask offsets nested in groups through a whole file (the tile
// table shared with the composite), a raster layer without pixels, the older
// inline mask record, and the legacy texture record. The independent Python
// reader walks the saved files.

#include "NativeFileSupport.h"
#include "NativeTestSupport.h"

#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/fileformat/native/NativePaths.h"
#include "document/fileformat/native/NativeRasterLayers.h"
#include "document/fileformat/native/ValueRecords.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/objects/DocPath.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;
using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using NativeTest::ErrorOf;
using NativeTest::Memory;

const ChannelType kByte = ChannelType(-1);

using NativeTest::Pattern;
using NativeTest::PatternPlane;

std::vector<std::uint8_t> Samples(const DataChannel& channel)
{
    std::vector<std::uint8_t> out(std::size_t(channel.width()) * channel.height() * channel.elementSize());
    DataStorage::getData(channel, IRect(0, 0, channel.width(), channel.height()), out.data(),
                         unsigned(channel.width() * channel.elementSize()));
    return out;
}

Layer::ChannelPtr MaskOf(const ISize& size, unsigned seed)
{
    return Layer::ChannelPtr(new DataChannel(Pattern(size, seed)));
}

Layer::ptr_t Raster(int id, const QString& name, const PixelPlane* plane, const IPoint& at)
{
    auto* r = new RasterLayer;
    r->SetId(id);
    r->SetName(name);
    r->SetPositionInt(at);
    if (plane)
        r->SetPixels(RasterLayer::PlanePtr(new PixelPlane(*plane)));
    return Layer::ptr_t(r);
}

Layer::ptr_t Group(int id, const QString& name, std::vector<Layer::ptr_t> children)
{
    auto* g = new LayerGroup;
    g->SetId(id);
    g->SetName(name);
    g->children = std::move(children);
    return Layer::ptr_t(g);
}

void SetMask(Layer& layer, const Layer::ChannelPtr& mask, const IPoint& offset)
{
    layer.SetMask(mask);
    layer.SetMaskOffset(offset);
}

// A file as the saver lays it out: the composite, the root group record,
// the tile runs, the top-level index.
QByteArray SaveFile(const DocumentData& doc, const PixelPlane& composite)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadWrite);
    IlvexFileStruct file(&device);
    file.WriteBytes(kFileMagic, 8);
    file.WriteWord(0);
    BlockList top;
    AddBlock(top, Keys::Composite, WritePlaneRecord(file, composite));
    AddBlock(top, LayerKeys::Group, WriteLayerRecord(file, MakeLayerStruct(*doc.root, doc.editState)));
    WriteTileRuns(file, top, nullptr);
    WriteBlockIndex(file, top);
    return bytes;
}

struct LoadedFile : NativeTest::OpenedFile {
    using OpenedFile::OpenedFile;
    const BlockIndexEntry& Entry(std::uint32_t key) const
    {
        for (const BlockIndexEntry& e : index)
            if (e.key == key)
                return e;
        throw std::runtime_error("no such block");
    }
};

// The composite and the document of a saved file, read through one table.
void LoadFile(const QByteArray& bytes, PixelPlane& composite, DocumentData& doc, EditState& selected)
{
    LoadedFile f(bytes);
    ReadPlaneRecord(*f.Window(f.Entry(Keys::Composite)), *f.table, composite, nullptr);
    LayerReadContext context;
    context.tiles = f.table.get();
    ReadGroupRecord(*f.Window(f.Entry(LayerKeys::Group)), context, doc, selected, 0, nullptr);
}

// The same without the magic and the composite: the top-level form of the
// layer tree's fuzz seeds.
QByteArray SaveTopLevel(const DocumentData& doc)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadWrite);
    IlvexFileStruct file(&device);
    file.WriteWord(0);
    BlockList top;
    AddBlock(top, LayerKeys::Group, WriteLayerRecord(file, MakeLayerStruct(*doc.root, doc.editState)));
    WriteTileRuns(file, top, nullptr);
    WriteBlockIndex(file, top);
    return bytes;
}

// A root group record holding one layer record under key.
QByteArray RootWith(std::uint32_t key, const QByteArray& layerRecord)
{
    Memory header;
    WriteLayerHeader(header.stream, IlvexLayerStruct(LayerKeys::Group));
    return NativeTest::Framed(header.data, {{key, layerRecord}});
}

// A layer record read as the only child of a fresh document's root.
DocumentData::ptr_t ReadAlone(std::uint32_t key, const QByteArray& layerRecord)
{
    QByteArray data = RootWith(key, layerRecord);
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    IlvexFileStruct file(&device);
    TileTable tiles(file);
    BlockFileStruct record(file, 0, std::uint64_t(data.size()));
    LayerReadContext context;
    context.tiles = &tiles;
    EditState selected;
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize{64, 64};
    ReadGroupRecord(record, context, *doc, selected, 0, nullptr);
    return doc;
}

QByteArray HeaderBytes(std::uint32_t code, std::uint32_t id, const IPoint& maskOffset = IPoint(0, 0))
{
    IlvexLayerStruct h(code);
    h.id = id;
    h.maskOffset = maskOffset;
    Memory m;
    WriteLayerHeader(m.stream, h);
    return m.data;
}

QByteArray U32(std::uint32_t v)
{
    QByteArray out(4, '\0');
    std::memcpy(out.data(), &v, 4);
    return out;
}

// A channel record holding one value: the tiled record's uniform form, or
// the inline record of the earlier revision.
QByteArray UniformChannel(int w, int h, std::int8_t type, const QByteArray& value, bool inlineForm)
{
    QByteArray out = U32(std::uint32_t(w)) + U32(std::uint32_t(h));
    out.append(char(type));
    if (!inlineForm)
        out.append(char(77));
    return out + value;
}

const RasterLayer& AsRaster(const Layer::ptr_t& layer)
{
    const auto* r = qobject_cast<const RasterLayer*>(layer.get());
    if (!r)
        throw std::runtime_error("not a raster layer");
    return *r;
}

const LayerGroup& AsGroup(const Layer::ptr_t& layer)
{
    const auto* g = qobject_cast<const LayerGroup*>(layer.get());
    if (!g)
        throw std::runtime_error("not a group");
    return *g;
}

// ---- round trip through a whole file ----------------------------------------------

TEST(NativeRasterLayers, LayersWithMasksInNestedGroupsRoundTrip)
{
    const ISize docSize{100, 80};
    const PixelPlane composite = PatternPlane(0x201c, docSize, 1);
    const PixelPlane own = PatternPlane(0x201c, ISize{130, 40}, 20);

    Layer::ptr_t a = Raster(2, "own pixels", &own, IPoint(-30, 50));
    SetMask(*a, MaskOf(ISize{30, 20}, 40), IPoint(3, 4));
    Layer::ptr_t b = Raster(4, "shares the composite", &composite, IPoint(0, 0));
    Layer::ptr_t empty = Raster(5, "no pixels", nullptr, IPoint(7, 8));
    Layer::ptr_t g = Group(1, "outer", {a, Group(3, "inner", {b}), empty});
    SetMask(*g, MaskOf(ISize{50, 50}, 50), IPoint(-10, 20));

    DocumentData::ptr_t doc(new DocumentData);
    doc->size = docSize;
    doc->root->children = {g};
    doc->editState.selectedLayers = {4};
    const QByteArray bytes = SaveFile(*doc, composite);

    PixelPlane backComposite;
    DocumentData back;
    back.size = docSize;
    EditState selected;
    LoadFile(bytes, backComposite, back, selected);
    EXPECT_EQ(selected.selectedLayers, std::vector<int>{4});

    ASSERT_EQ(back.root->children.size(), 1u);
    const LayerGroup& outer = AsGroup(back.root->children[0]);
    ASSERT_EQ(outer.children.size(), 3u);
    ASSERT_TRUE(outer.mask);
    EXPECT_EQ(outer.mask->size(), (ISize{50, 50}));
    EXPECT_EQ(Samples(*outer.mask), Samples(*g->mask));
    EXPECT_EQ(outer.maskOffset.x, -10);
    EXPECT_EQ(outer.maskOffset.y, 20);
    QImage thumb;
    ASSERT_TRUE(const_cast<LayerGroup&>(outer).GetThumbnail(thumb, true, 256));
    EXPECT_FALSE(thumb.isNull());
    EXPECT_LE(std::max(thumb.width(), thumb.height()), 256);

    const RasterLayer& ra = AsRaster(outer.children[0]);
    EXPECT_EQ(ra.name, "own pixels");
    EXPECT_EQ(ra.position.x, -30);
    EXPECT_EQ(ra.position.y, 50);
    ASSERT_TRUE(ra.pixels && ra.mask);
    EXPECT_EQ(ra.pixels->channelMask(), 0x201cu);
    for (int id : {2, 3, 4, 13})
        EXPECT_EQ(Samples(*ra.pixels->channel(ChannelId(id))), Samples(*own.channel(ChannelId(id)))) << id;
    EXPECT_EQ(Samples(*ra.mask), Samples(*a->mask));
    EXPECT_EQ(ra.maskOffset.x, 3);
    EXPECT_EQ(ra.maskOffset.y, 4);
    // The thumbnail shows the document-sized canvas (stored scaled to 256 on
    // its longer side), not the plane, which lies partly outside it.
    ASSERT_TRUE(const_cast<RasterLayer&>(ra).GetThumbnail(thumb, false, 256));
    EXPECT_EQ(thumb.size(), QSize(256, 205));

    // Sharing tiles with the composite on saving loads them shared again.
    const RasterLayer& rb = AsRaster(AsGroup(outer.children[1]).children.at(0));
    ASSERT_TRUE(rb.pixels);
    EXPECT_FALSE(rb.mask);
    for (int id : {2, 3, 4, 13}) {
        const DataChannel* layerChannel = rb.pixels->channel(ChannelId(id));
        const DataChannel* compositeChannel = backComposite.channel(ChannelId(id));
        ASSERT_TRUE(layerChannel && compositeChannel);
        for (int slot = 0; slot < 4; ++slot) {
            ASSERT_TRUE(layerChannel->tileAt(slot));
            EXPECT_EQ(layerChannel->tileAt(slot), compositeChannel->tileAt(slot)) << id << " " << slot;
        }
        EXPECT_EQ(Samples(*layerChannel), Samples(*composite.channel(ChannelId(id))));
    }

    // The layer without pixels is saved without a plane block and reads back
    // as a raster layer without pixels.
    const RasterLayer& re = AsRaster(outer.children[2]);
    EXPECT_EQ(re.name, "no pixels");
    EXPECT_FALSE(re.pixels);
    EXPECT_EQ(re.position.x, 7);

    // The independent reader walks the same file.
    const std::vector<std::string> lines =
        NativeTest::RunOracle(NATIVE_ORACLE, bytes, {Keys::Composite});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ok");
    auto has = [&](const std::string& prefix) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("layer 1 1 "));
    EXPECT_TRUE(has("mask 1 50 50 -1 tiles "));
    EXPECT_TRUE(has("mask 2 30 20 -1 tiles "));
    EXPECT_TRUE(has("plane 2 201c"));
    EXPECT_TRUE(has("plane 3 201c"));
    EXPECT_TRUE(has("channel 13 130 40 -1 tiles "));
    // Two layer planes besides the composite; the layer without pixels has
    // none: the next line after it is the end of the tree.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("plane ", 0) == 0; }), 3);
    const auto layerLine = std::find(lines.begin(), lines.end(), std::string("layer 2 5 2 1 0 0 no pixels"));
    ASSERT_NE(layerLine, lines.end());
    ASSERT_NE(layerLine + 1, lines.end());
    EXPECT_NE(layerLine[1].rfind("plane", 0), 0u);
}

// A vector mask whose paths are none, or have none, as the user meets one:
// without samples it shows the whole layer, with its samples (all zero,
// once rasterised) it hides it.
DocPath::ptr_t VectorMaskOf(const char* how)
{
    DocPath::ptr_t mask(new DocPath);
    mask->SetName(QString::fromLatin1(how));
    DocPath::DataPtr& data = mask->GetDataForWrite();
    DocPath::DetachData(data);
    data->paths = new DataStorage::VPaths;
    DataStorage::tBufferMgr<PixelPlane> context;
    DataStorage::VPath::shared_ptr_t p(new DataStorage::VPath);
    p->setRect(DRect(0, 0, 12, 7));
    data->paths->append(p);
    data->position = {3, 4};
    data->Rasterize(context, nullptr);
    const std::string kind = how;
    if (kind == "path")
        return mask;
    // Its path taken away: the mask rasterised again is all zero.
    data->paths = new DataStorage::VPaths;
    data->Rasterize(context, nullptr);
    if (kind == "shows all")
        mask->SetFillWithoutPaths(true);
    return mask;
}

// The initial fill of a vector mask without paths comes back from a whole
// file, as the independent reader reads it too; one with a path keeps its
// samples and writes no fill.
TEST(NativeRasterLayers, AVectorMaskWithoutPathsKeepsItsInitialFill)
{
    const ISize docSize{40, 30};
    const PixelPlane composite = PatternPlane(0x201c, docSize, 1);
    const PixelPlane own = PatternPlane(0x201c, ISize{20, 10}, 2);
    const char* const kinds[] = {"shows all", "hides all", "path"};
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = docSize;
    std::vector<DocPath::ptr_t> masks;
    int id = 2;
    for (const char* kind : kinds) {
        Layer::ptr_t layer = Raster(id++, kind, &own, IPoint(1, 2));
        masks.push_back(VectorMaskOf(kind));
        layer->SetVectorMask(masks.back());
        doc->root->children.push_back(layer);
    }
    ASSERT_TRUE(masks[0]->ShowsAllWithoutPaths());
    ASSERT_FALSE(masks[1]->ShowsAllWithoutPaths());
    ASSERT_TRUE(masks[2]->HasPaths());
    const QByteArray bytes = SaveFile(*doc, composite);
    DocumentData back;
    back.size = docSize;
    {
        PixelPlane backComposite;
        EditState selected;
        LoadFile(bytes, backComposite, back, selected);
    }
    ASSERT_EQ(back.root->children.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kinds[i]);
        const Layer& layer = *back.root->children[i];
        ASSERT_TRUE(layer.vectorMask);
        EXPECT_EQ(layer.vectorMask->GetName(), QString::fromLatin1(kinds[i]));
        EXPECT_EQ(layer.vectorMask->HasPaths(), masks[i]->HasPaths());
        EXPECT_EQ(layer.vectorMask->ShowsAllWithoutPaths(), masks[i]->ShowsAllWithoutPaths());
        if (masks[i]->HasPaths()) {
            EXPECT_EQ(layer.vectorMask->GetData().position, masks[i]->GetData().position);
            EXPECT_EQ(Samples(layer.vectorMask->GetData().mask), Samples(masks[i]->GetData().mask));
        }
    }
    const std::vector<std::string> lines = NativeTest::RunOracle(NATIVE_ORACLE, bytes, {Keys::Composite});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ok");
    std::vector<std::string> fills;
    for (const std::string& l : lines)
        if (l.rfind("vmask", 0) == 0)
            fills.push_back(l);
    EXPECT_EQ(fills, (std::vector<std::string>{"vmask 1 1 path", "vmask 1 0 hides all", "vmaskfill 1 0",
                                               "vmask 1 0 shows all", "vmaskfill 1 1"}));
}

// A vector mask record without paths in a file without the fill block (an
// older one) shows the whole layer, as it always read; the fill block says
// otherwise, and one too short to hold it is not taken.
TEST(NativeRasterLayers, VectorMaskFillBlocks)
{
    Memory record;
    DocPath empty;
    WriteDocPathRecord(record.stream, &empty);
    struct Case {
        const char* what;
        NativeTest::Blocks blocks;
        bool showsAll;
    } cases[] = {
        {"no fill block, as an older file", {{LayerKeys::VectorMask, record.data}}, true},
        {"hides all", {{LayerKeys::VectorMask, record.data}, {LayerKeys::VectorMaskFill, U32(0)}}, false},
        {"shows all", {{LayerKeys::VectorMask, record.data}, {LayerKeys::VectorMaskFill, U32(1)}}, true},
        {"too short a fill block", {{LayerKeys::VectorMask, record.data}, {LayerKeys::VectorMaskFill, QByteArray(2, '\0')}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentData::ptr_t doc = ReadAlone(
            LayerKeys::Raster, NativeTest::Framed(HeaderBytes(LayerKeys::Raster, 3), c.blocks));
        ASSERT_EQ(doc->root->children.size(), 1u);
        const Layer& layer = *doc->root->children[0];
        ASSERT_TRUE(layer.vectorMask);
        EXPECT_FALSE(layer.vectorMask->HasPaths());
        EXPECT_EQ(layer.vectorMask->ShowsAllWithoutPaths(), c.showsAll);
    }
}

// ---- reading by hand-made records -------------------------------------------------

TEST(NativeRasterLayers, RecordWithoutPlaneReadsAsLayerWithoutPixels)
{
    // What the writer produced for a raster layer without channels, which
    // the record's readers had refused.
    const DocumentData::ptr_t doc =
        ReadAlone(LayerKeys::Raster, NativeTest::Framed(HeaderBytes(LayerKeys::Raster, 6), {}));
    ASSERT_EQ(doc->root->children.size(), 1u);
    const RasterLayer& r = AsRaster(doc->root->children[0]);
    EXPECT_EQ(r.id, 6);
    EXPECT_FALSE(r.pixels);
    EXPECT_FALSE(r.mask);
}

TEST(NativeRasterLayers, LayerMaskBlocks)
{
    const QByteArray tiled = UniformChannel(50, 50, -1, QByteArray(1, char(0x80)), false);
    const QByteArray old = UniformChannel(50, 50, -1, QByteArray(1, char(0x22)), true);
    const QByteArray plane = NativeTest::Framed(U32(0x2), {{Keys::TiledChannel, UniformChannel(5, 5, -1, QByteArray(1, char(9)), false)}});
    struct Case {
        const char* what;
        NativeTest::Blocks blocks;
        int value; // of the mask's samples; -1 for no mask
    } cases[] = {
        {"tiled", {{PlaneKey, plane}, {LayerKeys::Mask, tiled}}, 0x80},
        {"inline, earlier revision", {{LayerKeys::MaskOld, old}, {PlaneKey, plane}}, 0x22},
        {"both: the tiled one wins", {{LayerKeys::MaskOld, old}, {LayerKeys::Mask, tiled}}, 0x80},
        {"none", {{PlaneKey, plane}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentData::ptr_t doc = ReadAlone(
            LayerKeys::Raster, NativeTest::Framed(HeaderBytes(LayerKeys::Raster, 3, IPoint(-10, 20)), c.blocks));
        ASSERT_EQ(doc->root->children.size(), 1u);
        Layer& layer = *doc->root->children[0];
        EXPECT_EQ(layer.maskOffset.x, -10);
        EXPECT_EQ(layer.maskOffset.y, 20);
        QImage thumb;
        if (c.value < 0) {
            EXPECT_FALSE(layer.mask);
            EXPECT_FALSE(layer.GetThumbnail(thumb, true, 256));
            continue;
        }
        ASSERT_TRUE(layer.mask);
        EXPECT_EQ(layer.mask->size(), (ISize{50, 50}));
        EXPECT_EQ(Samples(*layer.mask), std::vector<std::uint8_t>(2500, std::uint8_t(c.value)));
        ASSERT_TRUE(layer.GetThumbnail(thumb, true, 256));
        EXPECT_EQ(thumb.size(), QSize(256, 256));
        EXPECT_EQ(qGray(thumb.pixel(10, 10)), c.value);
    }
}

QByteArray TextureRecord(const NativeTest::Blocks& blocks)
{
    Memory m;
    const QByteArray header = HeaderBytes(LayerKeys::Texture, 8);
    m.stream.WriteBytes(header.constData(), header.size());
    m.stream.WriteDword(3);
    for (float v : {2.0f, 1.5f, 0.5f, -1.0f})
        m.stream.WriteFloat(v);
    WriteColorRecord(m.stream, DataStorage::ColorExchange(QColor(200, 10, 10)));
    WriteColorRecord(m.stream, DataStorage::ColorExchange(QColor(0, 0, 250)));
    return NativeTest::Framed(m.data, blocks);
}

const QByteArray kTextureSource = NativeTest::Framed(
    U32(0x1c), {{Keys::TiledChannel, UniformChannel(8, 8, -1, QByteArray(1, char(1)), false)},
                {Keys::TiledChannel, UniformChannel(8, 8, -1, QByteArray(1, char(2)), false)},
                {Keys::TiledChannel, UniformChannel(8, 8, -1, QByteArray(1, char(3)), false)}});
const QByteArray kHeight = UniformChannel(8, 8, -3, QByteArray(4, '\0'), false);
const QByteArray kHeightOld = UniformChannel(8, 8, -3, QByteArray(4, '\0'), true);
const QByteArray kSmallMask = UniformChannel(6, 6, -1, QByteArray(1, char(0x55)), false);

TEST(NativeRasterLayers, LegacyTextureRecords)
{
    const QByteArray& source = kTextureSource;
    const QByteArray& height = kHeight;
    const QByteArray& heightOld = kHeightOld;
    const QByteArray& mask = kSmallMask;
    using namespace TextureKeys;
    struct Case {
        const char* what;
        NativeTest::Blocks blocks;
        const char* error;
    } cases[] = {
        {"no source, with mask", {{NoSource, "?"}, {LayerKeys::Mask, mask}}, ""},
        {"height inline, second tiled", {{Source, source}, {HeightOld, heightOld}, {Second, height}, {Bump, mask}}, ""},
        {"height tiled, second inline", {{Source, source}, {Height, height}, {SecondOld, heightOld}}, ""},
        {"no source plane", {{Height, height}, {Second, height}}, "Damaged file!"},
        {"no height channel", {{Source, source}, {Second, height}}, "Damaged file!"},
        {"no second channel", {{Source, source}, {Height, height}}, "Damaged file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentData::ptr_t doc;
        EXPECT_EQ(ErrorOf([&] { doc = ReadAlone(LayerKeys::Texture, TextureRecord(c.blocks)); }), c.error);
        if (*c.error)
            continue;
        ASSERT_EQ(doc->root->children.size(), 1u);
        const RasterLayer& r = AsRaster(doc->root->children[0]);
        EXPECT_EQ(r.id, 8);
        // Drawn by the texture renderer: without a source the layer has the
        // document's size; these sources lack alpha and are refused.
        EXPECT_EQ(bool(r.pixels), c.blocks[0].first == NoSource);
        EXPECT_EQ(bool(r.mask), c.blocks.size() == 2 && c.blocks[0].first == NoSource);
    }
}

// An opaque RGBA source with flat heights comes out as its own colour, lit by
// the flat normal (the diffuse term against its reference leaves the
// luminance within a step), the fill of the record hidden under it.
TEST(NativeRasterLayers, LegacyTextureRecordGetsItsPixels)
{
    using namespace TextureKeys;
    const QByteArray source = NativeTest::Framed(
        U32(0x201c), {{Keys::TiledChannel, UniformChannel(8, 8, -1, QByteArray(1, char(100)), false)},
                      {Keys::TiledChannel, UniformChannel(8, 8, -1, QByteArray(1, char(150)), false)},
                      {Keys::TiledChannel, UniformChannel(8, 8, -1, QByteArray(1, char(200)), false)},
                      {Keys::TiledChannel, UniformChannel(8, 8, -1, QByteArray(1, char(255)), false)}});
    const DocumentData::ptr_t doc =
        ReadAlone(LayerKeys::Texture, TextureRecord({{Source, source}, {Height, kHeight}, {Second, kHeight}}));
    const RasterLayer& r = AsRaster(doc->root->children.at(0));
    ASSERT_TRUE(r.pixels);
    EXPECT_EQ(r.pixels->size(), (ISize{8, 8}));
    const int want[4] = {100, 150, 200, 255};
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int k = 0; k < 4; ++k) {
        std::uint8_t v[64];
        DataStorage::getData(*r.pixels->channel(ids[k]), IRect(0, 0, 8, 8), v, 8);
        for (std::uint8_t x : v)
            EXPECT_NEAR(int(x), want[k], 1) << k;
    }
}

// ---- fuzz seeds -------------------------------------------------------------------

// The layer tree target's seeds with raster layers: byte 3 and a top-level
// record with the tile runs, byte 1 and a group record alone.
// ILVEX_WRITE_SEEDS=1 writes them into the corpus.
std::vector<std::pair<QString, QByteArray>> Seeds()
{
    const PixelPlane small = PatternPlane(0x201c, ISize{20, 10}, 7);
    Layer::ptr_t a = Raster(2, "a", &small, IPoint(-5, 3));
    SetMask(*a, MaskOf(ISize{12, 9}, 8), IPoint(-2, 6));
    Layer::ptr_t g = Group(1, "g", {a, Raster(3, "empty", nullptr, IPoint(1, 1))});
    SetMask(*g, MaskOf(ISize{10, 10}, 9), IPoint(-3, 4));
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize{16, 16};
    doc->root->children = {g};
    doc->editState.selectedLayers = {2};

    const QByteArray plane = NativeTest::Framed(
        U32(0x2), {{Keys::TiledChannel, UniformChannel(5, 5, -1, QByteArray(1, char(9)), false)}});
    const QByteArray oldMask = UniformChannel(4, 4, -1, QByteArray(1, char(0x22)), true);
    const QByteArray inlineMask = RootWith(
        LayerKeys::Raster, NativeTest::Framed(HeaderBytes(LayerKeys::Raster, 4, IPoint(-10, 20)),
                                              {{LayerKeys::MaskOld, oldMask}, {PlaneKey, plane}}));
    using namespace TextureKeys;
    const QByteArray textures = NativeTest::Framed(
        HeaderBytes(LayerKeys::Group, 0),
        {{LayerKeys::Texture, TextureRecord({{NoSource, "?"}, {LayerKeys::Mask, kSmallMask}})},
         {LayerKeys::Texture, TextureRecord({{Source, kTextureSource}, {HeightOld, kHeightOld}, {Second, kHeight}})}});
    DocumentData::ptr_t fills(new DocumentData);
    fills->size = ISize{16, 16};
    int id = 5;
    for (const char* kind : {"shows all", "hides all", "path"}) {
        Layer::ptr_t layer = Raster(id++, kind, nullptr, IPoint(0, 0));
        layer->SetVectorMask(VectorMaskOf(kind));
        fills->root->children.push_back(layer);
    }
    const QByteArray one("\x01", 1), three("\x03", 1);
    return {
        {QStringLiteral("file-raster-masks"), three + SaveTopLevel(*doc)},
        {QStringLiteral("file-vector-mask-fills"), three + SaveTopLevel(*fills)},
        {QStringLiteral("tree-raster-inline-mask"), one + inlineMask},
        {QStringLiteral("tree-textures"), one + textures},
    };
}

TEST(NativeRasterLayers, FuzzSeedsAreTheWritersOutput)
{
    NativeTest::CheckSeeds(QStringLiteral(ILVEX_LAYERS_CORPUS), Seeds());
}

} // namespace
