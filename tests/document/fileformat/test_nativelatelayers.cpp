// The records of shape, text, text-on-path and adjustment layers in the
// native format: round trips through the format manager and through the
// layer tree's record reader, records of earlier revisions written byte by
// byte, and hostile records (counts beyond their blocks, resource URLs in
// the HTML, LUT names that are paths, kernel-breaking values). The
// independent Python reader walks every saved file.

#include "NativeTestSupport.h"

#include "document/adjust/kinds/BlackAndWhite.h"
#include "document/adjust/kinds/BrightnessContrast.h"
#include "document/adjust/kinds/ColorBalance.h"
#include "document/adjust/kinds/Curves.h"
#include "document/adjust/kinds/Exposure.h"
#include "document/adjust/kinds/GradientMapNoise.h"
#include "document/adjust/kinds/GradientMapSolid.h"
#include "document/adjust/kinds/HueSaturation.h"
#include "document/adjust/kinds/Invert.h"
#include "document/adjust/kinds/LUT3D.h"
#include "document/adjust/kinds/Levels.h"
#include "document/adjust/kinds/PhotoFilter.h"
#include "document/adjust/kinds/Posterize.h"
#include "document/adjust/kinds/SelectiveColor.h"
#include "document/adjust/kinds/Threshold.h"
#include "document/adjust/kinds/VibranceSaturation.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeAdjustLayers.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/fileformat/native/NativePaths.h"
#include "document/fileformat/native/NativeVectorLayers.h"
#include "document/fileformat/native/ValueRecords.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/lut/Lut3D.h"
#include "document/lut/LutLibrary.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include "kernel/Locations.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;
using NativeTest::ErrorOf;
using NativeTest::Memory;

// Objects in one source file are initialised from top to bottom. The sandbox therefore stands
// before the environment below and already exists when that is made.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-latelayers-test", .untranslated = true});
// Registration has to happen before the tests start, so it is done by initialising a variable. The
// test framework takes over the object. The fonts and text documents used below need the
// application object that it provides.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("doc_nativelatelayers_test"));

// ---- helpers ---------------------------------------------------------------------

QByteArray WriteRecord(const IlvexLayerStruct& layer)
{
    // The buffer writes straight into this array, so the array is declared first and outlives the
    // device. The result is the bare record of one layer, with no file header around it.
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::WriteOnly);
    IlvexFileStruct file(&device);
    WriteLayerRecord(file, layer);
    return data;
}

DocumentData::ptr_t NewDocument()
{
    // The layers built below use the same channel set as this document. The metadata object is
    // there because the test that links old text to shapes looks in its sections for what the
    // loader left behind.
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetSize(ISize{120, 80});
    doc->SetChannelSet(0x201c);
    doc->SetMetaData(MetaData::ptr_t(new MetaData));
    return doc;
}

// Takes the layers over as pointers and does not copy them, so a test that keeps its own pointer
// compares the loaded layer with the very object that was saved.
DocumentData::ptr_t DocWith(std::vector<Layer::ptr_t> top)
{
    DocumentData::ptr_t doc = NewDocument();
    doc->root->children = std::move(top);
    return doc;
}

QByteArray WriteDocument(const DocumentData& doc)
{
    // Writes the root group's record with the children inside it, which is the form that Read
    // takes.
    return WriteRecord(MakeLayerStruct(*doc.root, doc.editState));
}

// Reads the record as the root group of a new document.
DocumentData::ptr_t Read(const QByteArray& bytes)
{
    DocumentData::ptr_t doc = NewDocument();
    // QBuffer needs an array it may change, hence the copy. An exception from the reader leaves
    // before the document is kept below, so a failed load hands nothing to the caller.
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    IlvexFileStruct file(&device);
    BlockFileStruct record(file, 0, std::uint64_t(data.size()));
    LayerReadContext context;
    EditState selected;
    ReadGroupRecord(record, context, *doc, selected, 0, nullptr);
    // Kept to the end of the run, so that a test may hold a reference into
    // the document of a temporary.
    static std::vector<DocumentData::ptr_t> kept;
    kept.push_back(doc);
    return doc;
}

DocumentData::ptr_t RoundTrip(const Layer::ptr_t& layer)
{
    // Does not ask the Python reader, so a test that needs that second opinion writes and reads in
    // separate steps.
    return Read(WriteDocument(*DocWith({layer})));
}

// Throws when the child is missing or of another class, since there is no reference to return. Two
// or more children fail the count but still give the first one, so the rest of the test can report
// more.
template <class T>
const T& Only(const DocumentData& doc)
{
    EXPECT_EQ(doc.root->children.size(), 1u);
    const T* t = doc.root->children.empty() ? nullptr : qobject_cast<const T*>(doc.root->children[0].get());
    if (!t)
        throw std::runtime_error("not the expected kind");
    return *t;
}

QByteArray HeaderBytes(std::uint32_t id, const QPoint& at = QPoint(0, 0))
{
    // Fields that are not set here keep the defaults of the struct. The position matters for the
    // older text and geometry records, which have none of their own and take it from this header.
    IlvexLayerStruct h;
    h.id = id;
    h.name = QStringLiteral("L%1").arg(id);
    h.position = IPoint(at.x(), at.y());
    Memory m;
    WriteLayerHeader(m.stream, h);
    return m.data;
}

// A root group record holding one child record under key.
QByteArray RootWith(std::uint32_t key, const QByteArray& child)
{
    // The root's record has nothing between its header and its blocks, so the child starts
    // directly behind the header. ChildKeys and its neighbours count on that.
    return NativeTest::Framed(HeaderBytes(0), {{key, child}});
}

// Builds a record by chained calls that write into one stream, so the bytes follow the order of
// the calls. data() returns the array by value, so it is fine to call it on a temporary.
struct Bytes {
    Memory m;
    Bytes& u8(int v) { m.stream.WriteByte(std::uint8_t(v)); return *this; }
    Bytes& u32(std::uint32_t v) { m.stream.WriteDword(v); return *this; }
    Bytes& f32(float v) { m.stream.WriteFloat(v); return *this; }
    Bytes& f64(double v) { m.stream.WriteDouble(v); return *this; }
    Bytes& str(const QString& s) { WriteUtf16String(m.stream, s); return *this; }
    // Adds the bytes as they are, with no length in front. A record that needs a count has to
    // write it before this call.
    Bytes& raw(const QByteArray& b) { m.stream.WriteBytes(b.constData(), b.size()); return *this; }
    Bytes& color(const QColor& c) { WriteColorRecord(m.stream, DataStorage::ColorExchange(c)); return *this; }
    // Goes through the real record writer with the default settings, apart from the mode and
    // colour. The hand-built layers thus hold a complete fill record even when the test is about
    // the blocks behind it.
    Bytes& fill(int mode, const QColor& c)
    {
        FillSettings f;
        f.mode = mode;
        f.color = DataStorage::ColorExchange(c);
        WriteFillRecord(m.stream, f);
        return *this;
    }
    Bytes& stroke(int mode, int width, int join)
    {
        StrokeSettings s;
        s.mode = mode;
        s.width = width;
        s.joinStyle = join;
        WriteStrokeRecord(m.stream, s);
        return *this;
    }
    QByteArray data() const { return m.data; }
};

// Runs the separate Python reader over a record that starts at the root group and returns its
// output by lines. The last line is "ok" when it got through, which is why the tests look at
// back().
std::vector<std::string> Oracle(const QByteArray& record)
{
    return NativeTest::RunOracle((std::string(NATIVE_ORACLE) + " --layers").c_str(), record, {});
}

// Compares whole lines, so "geometry 1 2" is not satisfied by a line that merely starts that way.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Five elements, as the last line goes back to the start instead of leaving the outline open. The
// tests on older files expect the same count of five for their squares.
DataStorage::VPath::shared_ptr_t Rect(double x, double y, double w, double h)
{
    using E = DataStorage::VPath::Element;
    using V = DataStorage::VPath;
    DataStorage::VPath::shared_ptr_t p(new DataStorage::VPath);
    p->setElements({E{x, y, V::MoveTo}, E{x + w, y, V::LineTo}, E{x + w, y + h, V::LineTo}, E{x, y + h, V::LineTo},
                    E{x, y, V::LineTo}});
    return p;
}

// The key order of the child record's index (the root group's first child).
std::vector<std::uint32_t> ChildKeys(const QByteArray& root)
{
    // Reading an index moves the position, so the code goes back to 0 and reads the header again.
    // Blocks are counted from where the header ends, and the position after ReadLayerHeader is
    // that base. The same steps recur in the two helpers below.
    QByteArray data = root;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    IlvexFileStruct file(&device);
    BlockFileStruct record(file, 0, std::uint64_t(data.size()));
    const auto index = ReadBlockIndex(record);
    record.Seek(0);
    ReadLayerHeader(record);
    // The child gets a window of its own, limited to the length in the root's index, so the index
    // read below is the child's and not the root's.
    BlockFileStruct child(record, BlockStart(std::uint64_t(record.Pos()), index.at(0)), index.at(0).length);
    std::vector<std::uint32_t> keys;
    for (const BlockIndexEntry& e : ReadBlockIndex(child))
        keys.push_back(e.key);
    return keys;
}

// The bytes of the block under key of the root's first child, a shape
// record; empty without one.
QByteArray ShapeBlockBytes(const QByteArray& root, std::uint32_t key)
{
    QByteArray data = root;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    IlvexFileStruct file(&device);
    BlockFileStruct record(file, 0, std::uint64_t(data.size()));
    const auto index = ReadBlockIndex(record);
    record.Seek(0);
    ReadLayerHeader(record);
    BlockFileStruct child(record, BlockStart(std::uint64_t(record.Pos()), index.at(0)), index.at(0).length);
    // The index is read before the header and the settings, because the position reached after
    // those is needed as the base for the blocks.
    const auto entries = ReadBlockIndex(child);
    child.Seek(0);
    ReadLayerHeader(child);
    // The values are dropped. Both records are read merely to move past them, as a shape's blocks
    // start behind its header, fill and stroke.
    FillSettings fill;
    ReadFillRecord(child, fill);
    StrokeSettings stroke;
    ReadStrokeRecord(child, stroke);
    const std::uint64_t base = std::uint64_t(child.Pos());
    // Stops at the first block with the key, so a second one under the same key would not be seen.
    for (const BlockIndexEntry& e : entries) {
        if (e.key != key)
            continue;
        BlockFileStruct block(child, BlockStart(base, e), e.length);
        QByteArray bytes(int(e.length), '\0');
        block.ReadBytes(bytes.data(), std::int64_t(e.length));
        return bytes;
    }
    // An empty result for a missing block lets a caller compare two files that both lack it: the
    // two empty arrays are equal.
    return {};
}

std::uint64_t ChildBlockLength(const QByteArray& root, std::uint32_t key)
{
    QByteArray data = root;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    IlvexFileStruct file(&device);
    BlockFileStruct record(file, 0, std::uint64_t(data.size()));
    const auto index = ReadBlockIndex(record);
    BlockFileStruct child(record, 0, std::uint64_t(data.size()));
    record.Seek(0);
    ReadLayerHeader(record);
    BlockFileStruct inner(record, BlockStart(std::uint64_t(record.Pos()), index.at(0)), index.at(0).length);
    for (const BlockIndexEntry& e : ReadBlockIndex(inner))
        if (e.key == key)
            return e.length;
    // All bits set stands for a missing block, because 0 is a real length: the Invert adjustment
    // writes its parameter block with no bytes in it.
    return ~std::uint64_t(0);
}

// ---- shapes ---------------------------------------------------------------------

Layer::ptr_t MakeShapes(int id, int fillMode, int strokeMode, int join, int penStyle)
{
    // Builds a shape whose values differ from one another, such as scales of 1.25 and 0.75 and
    // shears of 0.1 and -0.2, so that two swapped fields show up after a round trip. The id also
    // goes into the name.
    auto* s = new ShapesLayer;
    s->SetId(id);
    s->SetName(QStringLiteral("shape %1").arg(id));
    s->SetBlendChannels(0x201c);
    ShapesLayer::sDataHolder& d = *s->data;
    d.paths = new DataStorage::VPaths(QStringLiteral("ShapesLayer"));
    // Two rectangles that together reach from (0, 0) to (30, 45). The Python reader's line
    // "geometry 1 2" counts them, and the test of the raster limit depends on this extent.
    d.paths->append(Rect(0, 0, 30, 20));
    d.paths->append(Rect(5, 5, 10, 40));
    d.params.angle = 12.5f;
    d.params.scaleX = 1.25;
    d.params.scaleY = 0.75;
    d.params.shear = {0.1, -0.2};
    d.params.perspective = {0.001, -0.002};
    d.position = DPoint{17.5, 9.25};
    d.fill.Mode = fillMode;
    d.fill.Color = DataStorage::ColorExchange(QColor(10, 200, 30));
    d.fill.Params.Opacity = 70;
    // The gradient values are changed for mode 2 alone, because the gradient blocks are written
    // for that mode alone. In a solid fill the changes could not come back, and comparing the
    // fills would fail.
    if (fillMode == 2) {
        d.fill.Params.Type = 3;
        d.fill.Params.Reverse = true;
        d.fill.Params.Dither = false;
        d.fill.Params.OffsetX = 0.25;
        d.fill.Params.Angle = 33.0;
        d.fill.Params.Scale = 1.25;
        d.fill.AlignWithLayer = false;
        d.fill.Gradient.smooth = 40;
    }
    d.stroke.Mode = strokeMode;
    d.stroke.Width = 7;
    d.stroke.JoinStyle = join;
    d.stroke.CapStyle = 32;
    d.stroke.Style = penStyle;
    // Style 6 is the one with a dash pattern of its own. Its three lengths show that the count is
    // stored and not assumed to be even.
    if (penStyle == 6)
        d.stroke.DashPattern = {2.0f, 1.5f, 0.5f};
    d.stroke.Color = DataStorage::ColorExchange(QColor(250, 20, 90));
    d.stroke.Opacity = 55;
    return Layer::ptr_t(s);
}

TEST(NativeShapes, FillAndStrokeFormsRoundTrip)
{
    struct Case {
        int fill, stroke, join, pen;
        std::vector<std::uint32_t> kindKeys; // after the masks and effects
    };
    // The cases cross the fill modes 0 to 2 with a stroke that is on or off. The geometry block 38
    // is there in all of them; the gradient blocks 31 and 32 come before it when the fill mode is
    // 2, even if there is no stroke.
    const Case cases[] = {
        {1, 0, 0, 1, {38}},
        {0, 1, 64, 3, {38}},
        {2, 1, 128, 6, {31, 32, 38}},
        {2, 0, 0, 1, {31, 32, 38}},
        {1, 1, 0, 6, {38}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fill << " " << c.stroke << " " << c.join << " " << c.pen);
        const Layer::ptr_t layer = MakeShapes(4, c.fill, c.stroke, c.join, c.pen);
        const QByteArray bytes = WriteDocument(*DocWith({layer}));
        EXPECT_EQ(ChildKeys(bytes), c.kindKeys);
        const auto oracle = Oracle(bytes);
        // The Python reader has to accept the bytes as well. A mistake made alike in the C++
        // writer and the C++ reader would pass the round trip but not this.
        EXPECT_EQ(oracle.back(), "ok");
        EXPECT_TRUE(Has(oracle, "shape 1 " + std::to_string(c.fill) + " " + std::to_string(c.stroke)));
        EXPECT_TRUE(Has(oracle, "geometry 1 2"));

        const DocumentData::ptr_t back = Read(bytes);
        const auto& r = Only<ShapesLayer>(*back);
        // The object that was saved, used as the expected value, so the comparisons below follow
        // MakeShapes if its values change.
        const auto& saved = static_cast<const ShapesLayer&>(*layer).data;
        EXPECT_EQ(r.id, 4);
        EXPECT_EQ(r.name, layer->name);
        EXPECT_TRUE(r.data->fill == saved->fill);
        EXPECT_TRUE(r.data->stroke == saved->stroke);
        EXPECT_FLOAT_EQ(r.data->params.angle, 12.5f);
        EXPECT_DOUBLE_EQ(r.data->params.scaleX, 1.25);
        EXPECT_DOUBLE_EQ(r.data->params.shear[1], -0.2);
        EXPECT_DOUBLE_EQ(r.data->params.perspective[1], -0.002);
        ASSERT_TRUE(r.data->paths);
        // Stops the test before path 1 is used by index.
        ASSERT_EQ(r.data->paths->paths().size(), 2u);
        EXPECT_EQ(r.data->paths->paths()[1]->elements().size(), saved->paths->paths()[1]->elements().size());
        // The shapes were rendered while loading.
        EXPECT_GT(r.data->rendered.width(), 0);
    }
}

// An elliptical radial gradient keeps its aspect in a block of its own
// (key 46, a float64) that older readers skip; a circle writes none, so a
// file without the block saves again byte for byte. A hostile aspect is
// made safe, a block too short for its value is a damaged file.
TEST(NativeShapes, EllipticalGradientAspectRoundTrips)
{
    // Starts from the gradient shape with a dashed stroke and changes just the gradient's type and
    // aspect, so a difference in the blocks comes from those two.
    auto radial = [](double aspect) {
        Layer::ptr_t layer = MakeShapes(4, 2, 1, 128, 6);
        auto& fill = static_cast<ShapesLayer&>(*layer).data->fill;
        fill.Params.Type = 1;
        fill.Params.Aspect = aspect;
        return layer;
    };
    // 0.375 is 3/8 and exact in binary, so the value can be compared for equality here and as text
    // in the Python reader's output.
    const Layer::ptr_t ellipse = radial(0.375);
    const QByteArray bytes = WriteDocument(*DocWith({ellipse}));
    EXPECT_EQ(ChildKeys(bytes), (std::vector<std::uint32_t>{31, 32, 46, 38}));
    EXPECT_EQ(ChildBlockLength(bytes, 46), 8u);
    const auto oracle = Oracle(bytes);
    EXPECT_EQ(oracle.back(), "ok");
    EXPECT_TRUE(Has(oracle, "aspect 1 0.375"));
    const DocumentData::ptr_t back = Read(bytes);
    const auto& r = Only<ShapesLayer>(*back);
    EXPECT_EQ(r.data->fill.Params.Aspect, 0.375);
    EXPECT_TRUE(r.data->fill == static_cast<const ShapesLayer&>(*ellipse).data->fill);

    // A circle writes no block. A loaded file saves its fill again byte for
    // byte: a file without the block, as every older file is, and one with
    // it.
    const QByteArray circle = WriteDocument(*DocWith({radial(1.0)}));
    EXPECT_EQ(ChildKeys(circle), (std::vector<std::uint32_t>{31, 32, 38}));
    EXPECT_EQ(ShapeBlockBytes(bytes, 46), Bytes().f64(0.375).data());
    // Load and save again, then compare block by block. Key 46 is included for the circle too:
    // there both sides are empty, which shows that loading does not add the block.
    for (const QByteArray& file : {circle, bytes}) {
        const QByteArray again = WriteDocument(*Read(file));
        EXPECT_EQ(ChildKeys(again), ChildKeys(file));
        for (std::uint32_t key : {31u, 32u, 46u})
            EXPECT_EQ(ShapeBlockBytes(again, key), ShapeBlockBytes(file, key)) << key;
    }
    // Without the block the aspect is 1.0, the value for which none is written, so the two
    // directions agree.
    EXPECT_EQ(Only<ShapesLayer>(*Read(circle)).data->fill.Params.Aspect, 1.0);

    // The block's value as a file may hold it.
    struct Case {
        QByteArray block;
        // NaN can serve as the mark because no case expects it as a result. It never equals
        // itself, so the loop has to ask isnan and cannot compare.
        double aspect; // NaN: the load fails as damaged
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values that are not finite become 1.0, finite ones outside the range go to its nearer end,
    // and 2.5 shows that the aspect may be above 1. Bytes after the double are ignored, as in
    // "more", but the four bytes of a float are too few and fail the load.
    const Case cases[] = {
        {Bytes().f64(2.5).data(), 2.5},
        {Bytes().f64(nan).data(), 1.0},
        {Bytes().f64(std::numeric_limits<double>::infinity()).data(), 1.0},
        {Bytes().f64(-3.0).data(), GradientFillParams::MinAspect},
        {Bytes().f64(0.0).data(), GradientFillParams::MinAspect},
        {Bytes().f64(1e300).data(), GradientFillParams::MaxAspect},
        {Bytes().f64(0.5).raw("more").data(), 0.5},
        {Bytes().f32(0.5f).data(), nan},
    };
    // Key 32 holds the placement of the gradient and with it the type. Type 1 is the radial form,
    // for which the aspect is meant.
    FillSettings placement;
    placement.gradientType = 1;
    Memory placed;
    WriteGradientPlacement(placed.stream, placement);
    const QByteArray ext = Bytes().fill(2, Qt::red).stroke(0, 1, 0).data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.toHex().toStdString());
        // Put together by hand: header, fill and stroke, then the two blocks. Key 31 is left out,
        // so these cases also load a gradient fill without that block.
        const QByteArray child = NativeTest::Framed(HeaderBytes(9) + ext, {{32, placed.data}, {46, c.block}});
        const QByteArray root = RootWith(LayerKeys::Shapes, child);
        if (std::isnan(c.aspect)) {
            EXPECT_EQ(ErrorOf([&] { Read(root); }), "Damaged file!");
            continue;
        }
        const DocumentData::ptr_t d = Read(root);
        EXPECT_EQ(Only<ShapesLayer>(*d).data->fill.Params.Aspect, c.aspect);
        // The type comes from block 32, so repairing the aspect must leave it alone.
        EXPECT_EQ(Only<ShapesLayer>(*d).data->fill.Params.Type, 1);
    }
}

TEST(NativeShapes, OlderGeometryBlocksTakeThePositionFromTheHeader)
{
    struct Case {
        std::uint32_t key;
        int strokeMode, width, join;
        // Each of these blocks holds just four zero bytes, too few for a square. If the reader
        // chose one of them over the expected key, the square would not come out.
        std::vector<std::uint32_t> extra; // keys besides the one read
        DPoint position;
    };
    // The header stands at (10, -3), and the position is moved by the stroke's reach on both axes.
    // Width 6 adds 6 / 2 = 3 and gives (13, 0), no stroke adds nothing, a miter of width 1 adds 2
    // * 1 = 2, and a bevel of width 1 adds 1 because half of it would be below the minimum.
    const Case cases[] = {
        {36, 1, 6, 128, {}, {13.0, 0.0}},
        {36, 0, 6, 128, {}, {10.0, -3.0}},
        {37, 1, 1, 0, {}, {12.0, -1.0}},  // miter: twice the width, at least 1
        {33, 1, 1, 64, {}, {11.0, -2.0}}, // bevel: at least 1
        {37, 1, 6, 64, {33}, {13.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Memory geometry;
        // The placement of the older blocks is one float and four doubles. Block 38 has two more
        // doubles for the perspective and starts with a position, which is why these blocks need
        // the header's.
        geometry.stream.WriteFloat(0.0f);
        for (double v : {1.0, 1.0, 0.0, 0.0})
            geometry.stream.WriteDouble(v);
        // One closed square at (0, 0), in the path record of the block's
        // revision: 3 has the extra value, the subpath start, two reserved
        // doubles and the winding byte; 2 the subpath start; 1 neither.
        const int revision = c.key == 37 ? 3 : (c.key == 36 ? 2 : 1);
        BaseReadWrite& g = geometry.stream;
        // One path in the list. What follows is written value by value, as the format of these
        // revisions is the thing under test and a shared writer would hide a mistake.
        g.WriteDword(1);
        if (revision == 3) {
            g.WriteDword(0);
            g.WriteDword(0);
            g.WriteDouble(0.0);
            g.WriteDouble(0.0);
        } else if (revision == 2) {
            g.WriteDword(0);
        }
        g.WriteByte(0);
        g.WriteByte(1);
        if (revision == 3)
            g.WriteByte(0);
        // The number of elements, followed by two doubles and a type byte for each. The first has
        // type 0 and the rest have 1: a start point and four lines, the last of them back to the
        // start.
        g.WriteDword(5);
        const double xs[] = {0, 8, 8, 0, 0}, ys[] = {0, 0, 8, 8, 0};
        for (int i = 0; i < 5; ++i) {
            g.WriteDouble(xs[i]);
            g.WriteDouble(ys[i]);
            g.WriteByte(i == 0 ? 0 : 1);
        }
        const QByteArray blockBytes = geometry.data;
        NativeTest::Blocks blocks{{c.key, blockBytes}};
        for (std::uint32_t k : c.extra)
            blocks.push_back({k, QByteArray(4, '\0')});
        const QByteArray ext = Bytes().fill(1, Qt::red).stroke(c.strokeMode, c.width, c.join).data();
        // The header's position is the one that the older blocks depend on; the expected positions
        // in the table are worked out from it.
        const QByteArray child = NativeTest::Framed(HeaderBytes(9, QPoint(10, -3)) + ext, blocks);
        const DocumentData::ptr_t back = Read(RootWith(LayerKeys::Shapes, child));
        const auto& r = Only<ShapesLayer>(*back);
        EXPECT_DOUBLE_EQ(r.data->position.x, c.position.x);
        EXPECT_DOUBLE_EQ(r.data->position.y, c.position.y);
        ASSERT_EQ(r.data->paths->paths().size(), 1u);
        EXPECT_EQ(r.data->paths->paths()[0]->elements().size(), 5u);
        // The older blocks have no perspective, so it has to read as 0 and must not be taken from
        // the bytes that follow.
        EXPECT_DOUBLE_EQ(r.data->params.perspective[0], 0.0);
    }
}

TEST(NativeShapes, Geometry38WinsAndNoGeometryIsAnEmptyShape)
{
    DataStorage::VPaths paths;
    paths.append(Rect(0, 0, 8, 8));
    Memory g38;
    // The block begins with its own position, (40, 30). The record's header says (0, 0), so the
    // check further down shows which of the two is used.
    g38.stream.WriteDouble(40.0);
    g38.stream.WriteDouble(30.0);
    g38.stream.WriteFloat(0.0f);
    for (double v : {1.0, 1.0, 0.0, 0.0, 0.0, 0.0})
        g38.stream.WriteDouble(v);
    // The last argument is the revision of the path list, here 4, the form that goes with block
    // 38.
    WritePathList(g38.stream, paths, 4);
    const QByteArray ext = Bytes().fill(1, Qt::red).stroke(0, 1, 0).data();
    const QByteArray both = NativeTest::Framed(HeaderBytes(2), {{33, QByteArray("garbage")}, {38, g38.data}});
    // The block under key 33 is text that cannot be read as geometry. A clean load therefore shows
    // that it was not touched once key 38 was there.
    const auto& r = Only<ShapesLayer>(*Read(RootWith(LayerKeys::Shapes, NativeTest::Framed(HeaderBytes(2) + ext,
                                                                                         {{33, "garbage"},
                                                                                          {38, g38.data}}))));
    (void)both;
    EXPECT_EQ(r.data->paths->paths().size(), 1u);
    EXPECT_DOUBLE_EQ(r.data->position.x, 40.0);

    const auto& none = Only<ShapesLayer>(*Read(RootWith(LayerKeys::Shapes, NativeTest::Framed(HeaderBytes(3) + ext, {}))));
    // A shape without geometry gets an empty list and not a null pointer, so code that walks the
    // paths needs no special case for it.
    ASSERT_TRUE(none.data->paths);
    EXPECT_TRUE(none.data->paths->paths().empty());
}

// ---- adjustments ------------------------------------------------------------------

std::vector<Adjustment::ptr_t> CustomisedAdjustments()
{
    // One adjustment of each of the sixteen kinds, new on each call. Apart from Invert, which has
    // no parameters, each is given values of its own, so that a reader that returned a default
    // object would be caught by the comparison in the round trip.
    std::vector<Adjustment::ptr_t> out;
    {
        auto* a = new Adjustment_Levels;
        // Two channels that are not neighbours and hold different values. The parameters are kept
        // by channel, so the record has to store the channel number along with them.
        a->params[0] = LevelsParams{0.1f, 0.9f, 1.5f, 0.05f, 0.95f};
        a->params[3] = LevelsParams{0.2f, 0.8f, 0.5f, 0.0f, 1.0f};
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_Curves;
        // Both forms of a curve are covered: channel 2 has points for a spline, channel 4 a
        // free-hand table. The table has its own length, four here, which has to be stored as
        // well.
        CurveRecord c;
        c.splineMode = true;
        c.points = {{0.0f, 0.1f}, {0.5f, 0.7f}, {1.0f, 0.9f}};
        a->curves[2] = c;
        CurveRecord f;
        f.splineMode = false;
        f.table = {0.0f, 0.3f, 0.6f, 1.0f};
        a->curves[4] = f;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_BrightnessContrast;
        a->params.brightness = 35.5;
        a->params.contrast = -12.25;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_VibranceSaturation;
        a->vibrance = 40.0;
        a->saturation = -25.0;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_HueSaturation;
        a->params().Colorize = true;
        a->params().HueColorize = 0.3f;
        a->params().Ranges[2].Saturation = 0.4f;
        a->params().Ranges[6].pH3 = 0.7f;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_ColorBalance;
        a->params().Shadows_Cyan_Red = -40;
        a->params().Highlights_Yellow_Blue = 77;
        a->params().Preserve_Luminocity = true;
        out.emplace_back(a);
    }
    out.emplace_back(new Adjustment_Invert);
    {
        auto* a = new Adjustment_Threshold;
        a->threshold = 71;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_Posterize;
        a->levels = 9;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_BlackAndWhite;
        a->mixer[0] = 0.9f;
        a->mixer[5] = 0.1f;
        a->hue = 0.25f;
        a->saturation = 0.5f;
        a->coloration = 1.0f;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_PhotoFilter;
        a->params().coef_lightness = 66;
        a->params()._IsFilter = false;
        a->params().color1 = QColor(10, 20, 30);
        a->params().filterColor = 7;
        a->params().preserve_luminosity = true;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_GradientMapSolid;
        // The smoothness of the map and that of its gradient are separate values, 42 and 60, so
        // mixing them up would show.
        a->params.Smoothness = 42.0f;
        a->params.UseAlpha = true;
        a->params.Gradient.smooth = 60;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_GradientMapNoise;
        a->params.Seed = 1234;
        a->params.ColorModelType = 1;
        a->params.Channel2Min = 0.25f;
        a->params.Roughness = 80.0f;
        a->params.UseTransparency = true;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_SelectiveColor;
        a->params.relative = false;
        a->params.values[0][0] = 0.4f;
        a->params.values[8][3] = -0.6f;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_LUT3D;
        // The name must not be one the library knows. For a known name the reader takes the
        // library's data, and the table built here would not come back.
        a->params.name = QStringLiteral("NotInTheLibrary.cube");
        auto lut = std::make_shared<cLUT_1D3_3D>();
        // The sizes of the 1D and 3D parts differ, 5 and 3, so a reader that used one size for
        // both would run out of step. One changed value in each part shows that the numbers are
        // stored and not just the sizes.
        lut->Reset1D(5);
        lut->curves[1][2] = 0.25f;
        lut->Reset3D(3);
        lut->grid.data[7] = 0.125f;
        a->params.lut = lut;
        out.emplace_back(a);
    }
    {
        auto* a = new Adjustment_Exposure;
        a->params.exposition = 1.5f;
        a->params.offset = -0.1f;
        a->params.gamma = 2.2f;
        out.emplace_back(a);
    }
    return out;
}

Layer::ptr_t AdjustWith(int id, const Adjustment::ptr_t& a)
{
    // The layer and the caller refer to the same adjustment, so the tests can use the caller's
    // pointer as the expected value.
    auto* layer = new AdjustLayer;
    layer->SetId(id);
    layer->SetName(QStringLiteral("adjust %1").arg(id));
    layer->SetBlendChannels(0x201c);
    layer->SetAdjustment(a);
    return Layer::ptr_t(layer);
}

// The first uint32 after the child's common header.
std::uint32_t ChildCode(const QByteArray& root)
{
    // Made for its length alone: the child record is expected directly behind a root header of
    // this size. After the child's own header comes the code, the first value that is specific to
    // an adjustment layer.
    const QByteArray header = HeaderBytes(0);
    // The root's header, then the child record starts.
    Memory m(root);
    BlockFileStruct record(m.stream, 0, std::uint64_t(root.size()));
    record.Seek(header.size());
    ReadLayerHeader(record);
    return record.ReadDword();
}

TEST(NativeAdjustments, AllSixteenKindsRoundTripWithTheirCodes)
{
    // Indexed by the adjustment's type, giving the code used in files. The two differ by more than
    // an offset: type 3 has code 10 and type 4 has code 5. Changing this order would make existing
    // files read as other kinds.
    const std::uint32_t codes[AdjustmentTypeCount] = {1, 2, 4, 10, 5, 3, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16};
    for (const Adjustment::ptr_t& a : CustomisedAdjustments()) {
        const int type = a->GetType();
        SCOPED_TRACE(type);
        const QByteArray bytes = WriteDocument(*DocWith({AdjustWith(3, a)}));
        EXPECT_EQ(ChildCode(bytes), codes[type]);
        EXPECT_EQ(AdjustmentTypeOfCode(codes[type]), type);
        const auto oracle = Oracle(bytes);
        EXPECT_EQ(oracle.back(), "ok");
        EXPECT_TRUE(Has(oracle, "adjust 1 " + std::to_string(codes[type])));
        // The block has to be present even though it is empty. A missing one would give the value
        // with all bits set and fail the comparison with 0.
        if (type == AdjustmentType_Invert) {
            EXPECT_EQ(ChildBlockLength(bytes, AdjustParamsKey), 0u);
        }

        const auto& r = Only<AdjustLayer>(*Read(bytes));
        ASSERT_TRUE(r.adjustment);
        EXPECT_EQ(r.adjustment->GetType(), type);
        EXPECT_TRUE(r.adjustment->IsEqual(*a));
        // Kinds with parameters come back different from their defaults.
        if (type != AdjustmentType_Invert && type != AdjustmentType_LUT3D) {
            // The clone is a way to get an object of the same class without naming it. Its
            // defaults are then set, and they must differ from what was read; otherwise the
            // equality above could hold for values that were lost.
            Adjustment::ptr_t fresh(static_cast<Adjustment*>(a->Clone()));
            fresh->SetDefaults();
            EXPECT_FALSE(r.adjustment->IsEqual(*fresh));
        }
        if (type == AdjustmentType_LUT3D) {
            const auto& lut = static_cast<const Adjustment_LUT3D&>(*r.adjustment).params.lut;
            ASSERT_TRUE(lut);
            // The table's numbers are compared one by one, for the 1D part and for the grid, in
            // addition to the IsEqual above.
            EXPECT_EQ(lut->curves[1], static_cast<const Adjustment_LUT3D&>(*a).params.lut->curves[1]);
            EXPECT_EQ(lut->grid.data, static_cast<const Adjustment_LUT3D&>(*a).params.lut->grid.data);
        }
    }
}

// Builds a root with one adjustment layer: header, code, the optional bytes of afterCode, and then
// the parameter block. The reader counts blocks from the end of what it has read, so afterCode
// tests whether it took those bytes into account.
QByteArray AdjustRecord(std::uint32_t code, const QByteArray& params, bool withParams = true,
                        const QByteArray& afterCode = QByteArray())
{
    NativeTest::Blocks blocks;
    if (withParams)
        blocks.push_back({AdjustParamsKey, params});
    return RootWith(LayerKeys::Adjust, NativeTest::Framed(HeaderBytes(5) + Bytes().u32(code).data() + afterCode, blocks));
}

TEST(NativeAdjustments, HeaderCodesAndTheirEdges)
{
    // Codes 0 and 17: no adjustment, key 34 unread.
    for (std::uint32_t code : {0u, 17u}) {
        // The text would make no sense as parameters. The layer still loads, just without an
        // adjustment, so an unknown code does not fail the document.
        const auto& r = Only<AdjustLayer>(*Read(AdjustRecord(code, "never read")));
        EXPECT_FALSE(r.adjustment) << code;
    }
    // The code-15 header with the mark 16: the sub-blocks count from after it.
    const QByteArray lut = Bytes().str("Marked.cube").u32(0).u32(2).raw(QByteArray(3 * 8 * 4, '\0')).data();
    // With the mark, four more bytes lie between the code and the block. Both forms must give the
    // same table: size 2 means 2 * 2 * 2 entries of three floats, 96 bytes.
    for (bool mark : {true, false}) {
        SCOPED_TRACE(mark);
        const auto& r = Only<AdjustLayer>(
            *Read(AdjustRecord(15, lut, true, mark ? Bytes().u32(16).data() : QByteArray())));
        ASSERT_TRUE(r.adjustment);
        const auto& p = static_cast<const Adjustment_LUT3D&>(*r.adjustment).params;
        EXPECT_EQ(p.name, "Marked.cube");
        ASSERT_TRUE(p.lut);
        EXPECT_EQ(p.lut->grid.size(), 2);
    }
    // Two Levels entries of one channel: the second wins; channel 31 dropped.
    const QByteArray levels = Bytes()
                                  .u32(3)
                                  .u32(1).f32(0.1f).f32(0.9f).f32(1.0f).f32(0.0f).f32(1.0f)
                                  .u32(1).f32(0.3f).f32(0.7f).f32(2.0f).f32(0.1f).f32(0.8f)
                                  .u32(31).f32(0.3f).f32(0.7f).f32(2.0f).f32(0.1f).f32(0.8f)
                                  .data();
    const auto& lv = static_cast<const Adjustment_Levels&>(*Only<AdjustLayer>(*Read(AdjustRecord(1, levels))).adjustment);
    // Stops the test if the channel is missing, since at() below would throw. The later entry
    // replaces the earlier one, so the dark end reads 0.3 and not 0.1.
    ASSERT_EQ(lv.params.count(1), 1u);
    EXPECT_FLOAT_EQ(lv.params.at(1).SrcDark, 0.3f);
    EXPECT_EQ(lv.params.count(31), 0u);
    // A Photo Filter colour with alpha 128 reads back opaque.
    const QByteArray photo = Bytes().u32(50).u32(1).u32(0).u32(0).u32(qRgba(10, 20, 30, 128)).data();
    const auto& pf = static_cast<const Adjustment_PhotoFilter&>(*Only<AdjustLayer>(*Read(AdjustRecord(11, photo))).adjustment);
    EXPECT_EQ(pf.params().color1, QColor(10, 20, 30));
    // Dithering is not stored: it reads as the class default.
    auto* noise = new Adjustment_GradientMapNoise;
    noise->params.Dithering = true;
    // The expected value is taken from a new parameter object and not written as a constant, so
    // the test follows the class if its default changes.
    const auto& gn = static_cast<const Adjustment_GradientMapNoise&>(
        *Only<AdjustLayer>(*RoundTrip(AdjustWith(2, Adjustment::ptr_t(noise)))).adjustment);
    EXPECT_EQ(gn.params.Dithering, GradientMapNoiseParams().Dithering);
}

TEST(NativeAdjustments, HostileValuesAreMadeSafe)
{
    struct Case {
        const char* what;
        std::uint32_t code;
        QByteArray params;
        // Left null where the load has to fail, as there is then no adjustment to look at.
        std::function<void(const Adjustment*)> check;
        // The text of the expected exception. An empty string means that the record has to load.
        const char* error;
    };
    const float nan = std::nanf("");
    // Single values are repaired, while counts that reach past the block fail the load. 0x40000000
    // items of four bytes are 2^32 bytes, which is 0 in 32-bit arithmetic, so a size check done in
    // 32 bits would miss it. A cube of 256 is still allowed but needs 201326592 bytes, hence the
    // read error; 257 and a 1D size of 4097 are over the limit and give an adjustment with no
    // table.
    const Case cases[] = {
        {"posterize 0", 8, Bytes().u32(0).u32(2).data(),
         [](const Adjustment* a) { EXPECT_EQ(static_cast<const Adjustment_Posterize*>(a)->levels, 2); }, ""},
        {"posterize 1", 8, Bytes().u32(1).u32(2).data(),
         [](const Adjustment* a) { EXPECT_EQ(static_cast<const Adjustment_Posterize*>(a)->levels, 2); }, ""},
        {"exposure NaN and huge", 16, Bytes().f32(nan).f32(9.0f).f32(-1.0f).data(),
         [](const Adjustment* a) {
             // NaN has no nearest valid value and becomes 0. The others go to the nearer limit: 9
             // to 0.5 for the offset and -1 to 0.01 for the gamma, which thereby stays above zero.
             const auto& p = static_cast<const Adjustment_Exposure*>(a)->params;
             EXPECT_EQ(p.exposition, 0.0f);
             EXPECT_EQ(p.offset, 0.5f);
             EXPECT_EQ(p.gamma, 0.01f);
         }, ""},
        {"brightness infinite", 4, Bytes().f64(INFINITY).f64(1e9).data(),
         [](const Adjustment* a) {
             // Infinity is treated like NaN and becomes 0, whereas the finite 1e9 is limited to
             // 200.
             EXPECT_EQ(static_cast<const Adjustment_BrightnessContrast*>(a)->params.brightness, 0.0);
             EXPECT_EQ(static_cast<const Adjustment_BrightnessContrast*>(a)->params.contrast, 200.0);
         }, ""},
        {"3D size 256 in a 100-byte window", 15,
         Bytes().str("big.cube").u32(0).u32(256).raw(QByteArray(100 - 26, '\0')).data(), nullptr,
         "Read beyond of file!"},
        {"3D size 257 gives no LUT", 15, Bytes().str("big.cube").u32(0).u32(257).data(),
         [](const Adjustment* a) { EXPECT_FALSE(static_cast<const Adjustment_LUT3D*>(a)->params.lut); }, ""},
        {"1D size 4097 gives no LUT", 15, Bytes().str("big.cube").u32(4097).u32(0).data(),
         [](const Adjustment* a) { EXPECT_FALSE(static_cast<const Adjustment_LUT3D*>(a)->params.lut); }, ""},
        {"curves count beyond the block", 2, Bytes().u32(1).u32(1).u8(1).u32(0x40000000).u32(0).data(), nullptr,
         "Read beyond of file!"},
        {"curves entry count beyond the block", 2, Bytes().u32(0xfffffffe).data(), nullptr, "Read beyond of file!"},
        {"free-hand curve without table and channel 40 dropped", 2,
         Bytes().u32(2).u32(1).u8(0).u32(0).u32(0).u32(40).u8(1).u32(0).u32(0).data(),
         [](const Adjustment* a) {
             const auto& c = static_cast<const Adjustment_Curves*>(a)->curves;
             EXPECT_EQ(c.count(40), 0u);
             // The reader may drop such a curve or turn it into a spline. What must not come out
             // is a free-hand curve with no table behind it.
             EXPECT_TRUE(c.count(1) == 0 || c.at(1).splineMode);
         }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentData::ptr_t doc;
        const std::string error = ErrorOf([&] { doc = Read(AdjustRecord(c.code, c.params)); });
        EXPECT_EQ(error, c.error);
        // After an expected failure the document is null, so the check is tied to a load that went
        // through.
        if (c.check && doc) {
            const auto& r = Only<AdjustLayer>(*doc);
            ASSERT_TRUE(r.adjustment);
            c.check(r.adjustment.get());
        }
    }
}

// The user LUT folder of this sandbox, with one LUT of a size-2 cube.
void PrepareLibraryFolder()
{
    static bool done = false;
    // Runs its body once per process, as several tests call it and they may run in any order or
    // alone.
    if (done)
        return;
    done = true;
    const QString folder = Locations::locate(Locations::UserPresets, QStringLiteral("LUTs"));
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/Library.cube"));
    f.open(QIODevice::WriteOnly);
    // Eight lines for a cube of size 2. The first column rises from 0 to 0.7 and the third falls
    // from 1 to 0.3, so the lines differ from one another.
    QByteArray text = "LUT_3D_SIZE 2\n";
    for (int k = 0; k < 8; ++k)
        text += QByteArray::number(k / 10.0) + " 0.5 " + QByteArray::number(1 - k / 10.0) + '\n';
    f.write(text);
    // Has to come before the file is registered: until then the text may still sit in the file
    // object's buffer and a reader would find the file incomplete.
    f.close();
    // The library may have been scanned already by an earlier test.
    RegisterLutFile(QStringLiteral("Library.cube"));
}

TEST(NativeAdjustments, LutNamesAndTheLibrary)
{
    PrepareLibraryFolder();
    // A full table of size 33: 33 * 33 * 33 = 35937 entries of three floats, so 107811 floats or
    // 431244 bytes.
    const QByteArray grid33 = QByteArray(3 * 33 * 33 * 33 * 4, '\0');
    // k = 0, g = 33: 107811 floats into the grid; the name is new to the
    // library, which then knows it.
    {
        const auto& r = Only<AdjustLayer>(*Read(AdjustRecord(15, Bytes().str("Fresh.cube").u32(0).u32(33).raw(grid33).data())));
        const auto& p = static_cast<const Adjustment_LUT3D&>(*r.adjustment).params;
        ASSERT_TRUE(p.lut);
        EXPECT_EQ(p.lut->grid.data.size(), 107811u);
        // A 1D size of 0 means that there is no 1D part, and the curves stay empty instead of
        // holding a table of zeros.
        EXPECT_TRUE(p.lut->curves[0].empty());
        EXPECT_TRUE(GetLutLibrary()->Contains(QStringLiteral("Fresh.cube")));
    }
    // A name of the library takes the library's data.
    {
        // The stored table has size 3 and the library's has size 2, so the size alone tells which
        // of them was used.
        const QByteArray stored = Bytes().str("Library.cube").u32(0).u32(3).raw(QByteArray(3 * 27 * 4, '\0')).data();
        const auto& r = Only<AdjustLayer>(*Read(AdjustRecord(15, stored)));
        const auto& p = static_cast<const Adjustment_LUT3D&>(*r.adjustment).params;
        ASSERT_TRUE(p.lut);
        EXPECT_EQ(p.lut->grid.size(), 2);
    }
    // A path as a name keeps the stored data and never reaches the library.
    for (const char* name : {"../../x", "../../x.cube", "/etc/x.cube"}) {
        SCOPED_TRACE(name);
        // The size of 2 shows that the stored table was kept, and the check of the library shows
        // that the name was not entered. Both are needed, because a name from a file must not lead
        // to a path outside the LUT folder.
        const QByteArray stored = Bytes().str(QString::fromLatin1(name)).u32(0).u32(2).raw(QByteArray(3 * 8 * 4, '\0')).data();
        const auto& r = Only<AdjustLayer>(*Read(AdjustRecord(15, stored)));
        const auto& p = static_cast<const Adjustment_LUT3D&>(*r.adjustment).params;
        ASSERT_TRUE(p.lut);
        EXPECT_EQ(p.lut->grid.size(), 2);
        EXPECT_FALSE(GetLutLibrary()->Contains(QString::fromLatin1(name)));
    }
}

// ---- text ------------------------------------------------------------------------

Layer::ptr_t MakeText(int id, const QString& html, double boxW, double boxH, const TextWarp& warp)
{
    // Builds the layer through the same setup structure for box text and point text; a box of 0 by
    // 0 gives text without bounds. The resolutions of 150 and 120 differ, so swapping the axes
    // would show.
    TextLayerSetup setup;
    setup.html = html;
    setup.font = QFont(QStringLiteral("DejaVu Sans"), 14);
    setup.boxWidth = boxW;
    setup.boxHeight = boxH;
    setup.resolution = DPoint{150.0, 120.0};
    // Even ids are antialiased and odd ones are not. The round trip counts its ids up from 2, so
    // its three cases cover both settings.
    setup.antialias = id % 2 == 0;
    setup.placement.RotationAngle = 10.0f;
    setup.placement.ScaleX = 1.5;
    setup.placement.ShearY = 0.1;
    setup.placement.PerspectiveX = 0.0005;
    setup.boxPosition = DPoint{12.5, 7.0};
    setup.warp = warp;
    TextLayer* t = MakeTextLayer(setup, 0x201c, DataStorage::ChannelType(-1), DataStorage::ProfilePtr());
    t->SetId(id);
    t->SetName(QStringLiteral("text %1").arg(id));
    t->SetBlendChannels(0x201c);
    return Layer::ptr_t(t);
}

// An image in the text appears here as U+FFFC, the object replacement character, so the tests can
// see that its place was kept although nothing was loaded.
std::string PlainOf(const TextLayer& t)
{
    return t.data->TextDocument->toPlainText().toStdString();
}

TEST(NativeText, BoxPointWarpAndTwoFormatsRoundTrip)
{
    TextWarp arch;
    arch.Style = 4;
    arch.Bend = 30;
    arch.VerticalDistortion = -10;
    TextWarp flat; // style 4 with nothing to bend: not active
    flat.Style = 4;
    flat.Bend = 0;
    struct Case {
        double w, h;
        TextWarp warp;
        bool warpBlock;
    };
    // The three cases are a full box, point text with an active warp, and a box with a width but
    // no height. The last one also has a warp style without any bend, which must not be written.
    const Case cases[] = {{200.0, 60.0, TextWarp(), false}, {0.0, 0.0, arch, true}, {300.0, 0.0, flat, false}};
    const QString html = QStringLiteral("<p>plain <b>bold</b> <span style=\"color:#ff0000; font-size:20pt\">"
                                        "red big</span> \u00e9\u4e2d</p>");
    int id = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        const Layer::ptr_t layer = MakeText(id++, html, c.w, c.h, c.warp);
        const auto& saved = static_cast<const TextLayer&>(*layer);
        const QByteArray bytes = WriteDocument(*DocWith({layer}));
        const auto keys = ChildKeys(bytes);
        // Counts the warp block by its key, which catches both a missing block and one written for
        // a warp that does nothing.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), VectorKeys::Warp), c.warpBlock ? 1 : 0);
        const auto oracle = Oracle(bytes);
        EXPECT_EQ(oracle.back(), "ok");

        const auto& r = Only<TextLayer>(*Read(bytes));
        EXPECT_EQ(PlainOf(r), PlainOf(saved));
        // The HTML is compared as well as the plain text, since bold, colour and font size do not
        // appear in the plain text.
        EXPECT_EQ(r.data->TextDocument->toHtml(), saved.data->TextDocument->toHtml());
        EXPECT_EQ(r.data->BoxWidth, c.w);
        EXPECT_EQ(r.data->Antialias, saved.data->Antialias);
        // The antialias flag and the font's style strategy have to agree after loading. If the
        // flag alone came back, the text would be drawn in the other way.
        EXPECT_EQ(r.data->TextDocument->defaultFont().styleStrategy(),
                  saved.data->Antialias ? QFont::PreferAntialias | QFont::PreferQuality
                                        : QFont::NoAntialias | QFont::PreferQuality);
        EXPECT_DOUBLE_EQ(r.data->ResolutionX, 150.0);
        EXPECT_DOUBLE_EQ(r.data->Placement.ScaleX, 1.5);
        EXPECT_DOUBLE_EQ(r.data->Placement.PerspectiveX, 0.0005);
        EXPECT_DOUBLE_EQ(r.data->BoxPosition.x, 12.5);
        EXPECT_EQ(r.data->Warp.IsActive(), c.warpBlock);
        if (c.warpBlock) {
            EXPECT_TRUE(r.data->Warp == c.warp);
        }
        // Unbounded unless both sides are positive.
        if (!(c.w > 0 && c.h > 0)) {
            // A negative text width means no wrapping in QTextDocument. The case 300 by 0 keeps
            // its stored width of 300, but its text must still not be wrapped at it.
            EXPECT_LT(r.data->TextDocument->textWidth(), 0.0);
        }
        EXPECT_DOUBLE_EQ(r.position.x, saved.position.x);
        // The pixels are not compared one by one, but a layout with another font, resolution or
        // placement would usually give a raster of another size.
        EXPECT_EQ(r.data->Pixels.size(), saved.data->Pixels.size());
    }
}

// The fixed part of a text record in its three revisions. The newest stores the box size as
// doubles and has its own box position, and the oldest lacks the pair (3, 4) too. That makes 101,
// 77 and 61 bytes, so reading a record as the wrong revision would shift the values behind the
// difference.
QByteArray TextExtension(std::uint32_t code)
{
    Bytes b;
    if (code == LayerKeys::Text)
        b.f64(120.0).f64(40.0);
    else
        b.u32(120).u32(40);
    b.f32(0.0f).f64(1.0).f64(1.0).f64(0.0).f64(0.0);
    if (code != LayerKeys::TextOld)
        b.f64(3.0).f64(4.0);
    if (code == LayerKeys::Text)
        b.f64(50.0).f64(60.0);
    b.f64(72.0).f64(72.0).u8(1);
    return b.data();
}

// The announced size counts bytes, two for each UTF-16 unit, and is passed in separately from the
// text so that a test can make it wrong.
QByteArray HtmlBlock(const QString& html, std::uint32_t announced)
{
    Memory m;
    // The codec is set before the words are encoded. The order of these calls is the order of the
    // block: codec, announced size, data.
    SetBlockCodec(m.stream, CodecIds::ZipPred);
    m.stream.WriteDword(announced);
    m.stream.EncodeWords(reinterpret_cast<const std::uint16_t*>(html.utf16()), std::int32_t(html.size()));
    return m.data;
}

TEST(NativeText, EarlierRevisionsAndHostileHtml)
{
    struct Case {
        std::uint32_t code;
        QString html;
        // The announced size is in bytes, so the case below with 2 * 13 claims 13 units, one more
        // than the 12 of "<p>hello</p>".
        std::uint32_t announced; // 0: exactly the HTML
        std::string plain;
        DPoint translation;
        DPoint box;
    };
    const QString hello = QStringLiteral("<p>hello</p>");
    // The revisions differ in what they fall back on: without a box position of their own the two
    // older ones use the header's (10, -3), and the oldest has 0 for the pair it lacks. The cases
    // with resources expect U+FFFC where an image stood.
    const Case cases[] = {
        {LayerKeys::Text, hello, 0, "hello", {3.0, 4.0}, {50.0, 60.0}},
        {LayerKeys::TextOld2, hello, 0, "hello", {3.0, 4.0}, {10.0, -3.0}},
        {LayerKeys::TextOld, hello, 0, "hello", {0.0, 0.0}, {10.0, -3.0}},
        // Fewer units than announced: an empty text.
        {LayerKeys::Text, hello, 2u * 13u, "", {3.0, 4.0}, {50.0, 60.0}},
        // A count of 2^32 - 2 is refused before anything is allocated.
        {LayerKeys::Text, hello, 0xfffffffeu, "", {3.0, 4.0}, {50.0, 60.0}},
        // Resources: nothing is opened, the text stays.
        {LayerKeys::Text, QStringLiteral("<p>a<img src=\"/dev/zero\">b</p>"), 0, "a\xef\xbf\xbc" "b", {3.0, 4.0}, {50.0, 60.0}},
        {LayerKeys::Text, QStringLiteral("<p>c<img src=\"file:///etc/passwd\"></p>"), 0, "c\xef\xbf\xbc", {3.0, 4.0},
         {50.0, 60.0}},
        {LayerKeys::Text,
         QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"/dev/zero\"></head><body><p>d</p></body></html>"), 0,
         "d", {3.0, 4.0}, {50.0, 60.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html.toStdString() + " " + std::to_string(c.code));
        // Two bytes for each UTF-16 unit, unless the case announces a size of its own.
        const std::uint32_t n = c.announced ? c.announced : std::uint32_t(c.html.size() * 2);
        // Both line styles are on in the stored font but must be off in the document's default
        // font, which the checks below confirm. Left on, they would apply to the whole text.
        QFont font(QStringLiteral("DejaVu Sans"), 12);
        font.setUnderline(true);
        font.setStrikeOut(true);
        Memory fontBytes;
        WriteFontRecord(fontBytes.stream, font);
        const QByteArray child = NativeTest::Framed(HeaderBytes(6, QPoint(10, -3)) + TextExtension(c.code),
                                                    {{VectorKeys::Font, fontBytes.data},
                                                     {VectorKeys::Html, HtmlBlock(c.html, n)}});
        const auto& r = Only<TextLayer>(*Read(RootWith(c.code, child)));
        EXPECT_EQ(PlainOf(r), c.plain);
        EXPECT_DOUBLE_EQ(r.data->BoxWidth, 120.0);
        EXPECT_DOUBLE_EQ(r.data->Placement.PerspectiveX, c.translation.x);
        EXPECT_DOUBLE_EQ(r.data->BoxPosition.x, c.box.x);
        EXPECT_DOUBLE_EQ(r.data->BoxPosition.y, c.box.y);
        EXPECT_FALSE(r.data->TextDocument->defaultFont().underline());
        EXPECT_FALSE(r.data->TextDocument->defaultFont().strikeOut());
        // No image was loaded from a file: any resource is empty.
        const QVariant image = r.data->TextDocument->resource(QTextDocument::ImageResource, QUrl("/dev/zero"));
        EXPECT_TRUE(image.isNull() || image.value<QImage>().isNull());
    }
}

TEST(NativeText, WarpStyleBeyondRangeIsNone)
{
    // Style 40 is out of range and becomes 0. The last byte sets the vertical flag and still has
    // to be read, which shows that the rest of the block is not thrown away with the style.
    const QByteArray warp = Bytes().u32(40).u32(0).u32(0).u8(16).u8(1).data();
    // The record has neither a font nor an HTML block, so the test also shows that a text layer
    // loads without them.
    const QByteArray child = NativeTest::Framed(HeaderBytes(6) + TextExtension(LayerKeys::Text),
                                                {{VectorKeys::Warp, warp}});
    const auto& r = Only<TextLayer>(*Read(RootWith(LayerKeys::Text, child)));
    EXPECT_EQ(r.data->Warp.Style, 0u);
    EXPECT_EQ(r.data->Warp.Vertical, 1u);
    EXPECT_FALSE(r.data->Warp.IsActive());
}

// ---- text on path -------------------------------------------------------------

DocPath::ptr_t Guide()
{
    using E = DataStorage::VPath::Element;
    using V = DataStorage::VPath;
    DocPath::ptr_t path(new DocPath);
    DocPath::DataPtr& d = path->GetDataForWrite();
    DocPath::DetachData(d);
    d->paths = new DataStorage::VPaths;
    DataStorage::VPath::shared_ptr_t p(new DataStorage::VPath);
    // One cubic curve: a start point, then a CurveTo with two CurveToData elements that belong to
    // it. The three have to stay together and in this order, as none of them means anything alone.
    p->setElements({E{5, 40, V::MoveTo}, E{30, 0, V::CurveTo}, E{70, 80, V::CurveToData}, E{110, 30, V::CurveToData}});
    d->paths->append(p);
    return path;
}

Layer::ptr_t MakeTextOnPath(int id, int fillMode, bool withGuide)
{
    // Builds the layer with nearly every style value set. The offset of -7 and the letter spacing
    // of -2 show that these are read back as signed numbers.
    auto* t = new TextOnPathLayer;
    t->SetId(id);
    t->SetName(QStringLiteral("on path %1").arg(id));
    t->SetBlendChannels(0x201c);
    TextOnPathLayer::sDataHolder& d = *t->data;
    d.text = QStringLiteral("Along the way \u00e9");
    d.TextStyle.Family = QStringLiteral("DejaVu Sans");
    d.TextStyle.FontSize = 14;
    d.TextStyle.Weight = 75;
    d.TextStyle.Italic = true;
    d.TextStyle.Capitalization = 3;
    d.TextStyle.VerticalAlignment = 1;
    d.TextStyle.Flags = 4;
    d.TextStyle.Antialias = false;
    d.TextStyle.Alignment = 1;
    d.TextStyle.Offset = -7;
    d.TextStyle.BaselineShift = 3;
    d.TextStyle.LetterSpacing = -2;
    d.TextStyle.Fill.Mode = fillMode;
    d.TextStyle.Fill.Color = DataStorage::ColorExchange(QColor(1, 2, 250));
    d.TextStyle.Stroke.Mode = 1;
    d.TextStyle.Stroke.Width = 2;
    d.Resolution[0] = 96.0;
    // Both ends of the range are exact in binary, and they differ from 0 and 1, so a reader that
    // ignored them would be noticed.
    d.RangeStart = 0.125;
    d.RangeEnd = 0.75;
    // Without a guide the path stays null. The layer must still save and load, with no path block
    // in its record.
    if (withGuide)
        d.path = Guide();
    return Layer::ptr_t(t);
}

TEST(NativeTextOnPath, RoundTripAndItsBlocks)
{
    struct Case {
        int fill;
        bool guide;
        std::vector<std::uint32_t> keys;
    };
    // The gradient blocks 31 and 32 come first and are there for fill mode 2 alone. Block 6 is in
    // all three cases, and block 39 appears with the guide.
    const Case cases[] = {{2, true, {31, 32, 6, 39}}, {1, true, {6, 39}}, {1, false, {6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        const Layer::ptr_t layer = MakeTextOnPath(8, c.fill, c.guide);
        const QByteArray bytes = WriteDocument(*DocWith({layer}));
        EXPECT_EQ(ChildKeys(bytes), c.keys);
        const auto oracle = Oracle(bytes);
        EXPECT_EQ(oracle.back(), "ok");
        EXPECT_TRUE(Has(oracle, "plaintext 1 Along the way \xc3\xa9"));
        const auto& r = Only<TextOnPathLayer>(*Read(bytes));
        const auto& s = static_cast<const TextOnPathLayer&>(*layer).data;
        EXPECT_EQ(r.data->text, s->text);
        const auto& a = r.data->TextStyle;
        const auto& b = s->TextStyle;
        EXPECT_EQ(a.Family, b.Family);
        // Packs the numbers and flags into one list, so a failure prints them side by side and
        // shows which one moved.
        EXPECT_EQ(std::vector<int>({a.FontSize, a.Weight, a.Italic, a.Capitalization, a.VerticalAlignment, a.Flags,
                                    a.Antialias, a.Alignment, a.Offset, a.BaselineShift, a.LetterSpacing}),
                  std::vector<int>({b.FontSize, b.Weight, b.Italic, b.Capitalization, b.VerticalAlignment, b.Flags,
                                    b.Antialias, b.Alignment, b.Offset, b.BaselineShift, b.LetterSpacing}));
        EXPECT_TRUE(a.Fill == b.Fill);
        EXPECT_TRUE(a.Stroke == b.Stroke);
        EXPECT_DOUBLE_EQ(r.data->Resolution[0], 96.0);
        EXPECT_DOUBLE_EQ(r.data->RangeStart, 0.125);
        EXPECT_DOUBLE_EQ(r.data->RangeEnd, 0.75);
        EXPECT_EQ(bool(r.data->path), c.guide);
        if (c.guide) {
            // Checked with a guide alone, because the text is laid out along that path.
            EXPECT_GT(r.data->rendered.width(), 0); // laid out while loading
        }
    }
}

// A named path of one rectangle; a payload with a zero byte needs the
// sized form.
DocPath::ptr_t NamedPath(const QString& name, double x, const QByteArray& payload)
{
    // The guide is placed at x = 2 and the mask at x = 50. Together with the name and the payload
    // this tells which of the two paths came back.
    DocPath::ptr_t path(new DocPath);
    path->SetName(name);
    DocPath::DataPtr& d = path->GetDataForWrite();
    DocPath::DetachData(d);
    d->paths = new DataStorage::VPaths;
    DataStorage::VPath::shared_ptr_t p = Rect(x, 4, 20, 12);
    p->setData(payload);
    d->paths->append(p);
    return path;
}

// A text-on-path layer with a guide path and a vector mask of these
// payloads; a null payload leaves that path out.
Layer::ptr_t TextOnPathWithMask(const QByteArray& guide, const QByteArray& mask)
{
    // Built with a solid fill, so no gradient blocks get in among the keys the test compares, and
    // without the usual guide, as the named one takes its place.
    const Layer::ptr_t layer = MakeTextOnPath(8, 1, false);
    auto& t = static_cast<TextOnPathLayer&>(*layer);
    // Tests for null and not for empty, so a path with an empty payload could still be asked for.
    if (!guide.isNull())
        t.data->path = NamedPath(QStringLiteral("guide"), 2, guide);
    if (!mask.isNull())
        t.SetVectorMask(NamedPath(QStringLiteral("mask"), 50, mask));
    return layer;
}

// The guide path and the vector mask share key 41 when the guide needs
// sized payloads: each must come back in its own role.
TEST(NativeTextOnPath, SizedGuidePathAndVectorMaskKeepTheirRoles)
{
    // The length is given explicitly, 5 + 1 + 4 = 10 bytes. Without it the array would end at the
    // zero byte, and the payload would no longer need the sized form.
    const QByteArray zero("guide\0data", 10);
    const QByteArray maskZero("mask\0data", 9);
    struct Case {
        const char* name;
        QByteArray guide;  // payload; null: no guide path
        QByteArray mask;   // payload; null: no vector mask
        std::vector<std::uint32_t> keys;
    };
    // The mask comes before the text block 6 and the guide after it. A mask uses key 41, or 43
    // when sized, and a guide 39, or 41 when sized. Key 41 by itself thus does not tell the role,
    // and the first case has it twice in one record.
    const Case cases[] = {
        {"mask and sized guide", zero, QByteArray("m"), {41, 6, 41}},
        {"sized mask and sized guide", zero, maskZero, {43, 6, 41}},
        {"sized guide alone", zero, QByteArray(), {6, 41}},
        {"mask and guide", QByteArray("g"), QByteArray("m"), {41, 6, 39}},
        {"mask alone", QByteArray(), QByteArray("m"), {41, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layer::ptr_t layer = TextOnPathWithMask(c.guide, c.mask);
        const QByteArray bytes = WriteDocument(*DocWith({layer}));
        EXPECT_EQ(ChildKeys(bytes), c.keys);
        const auto oracle = Oracle(bytes);
        EXPECT_EQ(oracle.back(), "ok");
        // Comparing two truth values covers both directions: the line has to be there when the
        // path was saved and absent when it was not.
        EXPECT_EQ(Has(oracle, "guide 1 1 guide"), !c.guide.isNull());
        EXPECT_EQ(Has(oracle, "vmask 1 1 mask"), !c.mask.isNull());

        DocumentData::ptr_t doc;
        EXPECT_EQ(ErrorOf([&] { doc = Read(bytes); }), "");
        // Goes on to the next case after a failed load, which is already reported above, instead
        // of ending the test.
        if (!doc)
            continue;
        const auto& r = Only<TextOnPathLayer>(*doc);
        EXPECT_EQ(bool(r.data->path), !c.guide.isNull());
        if (r.data->path) {
            EXPECT_EQ(r.data->path->GetName(), QStringLiteral("guide"));
            const auto& paths = r.data->path->GetData().paths;
            ASSERT_TRUE(paths);
            ASSERT_EQ(paths->paths().size(), 1u);
            // Compares the whole payload, including what lies behind the zero byte, so a reader
            // that stopped there would fail.
            EXPECT_EQ(paths->paths()[0]->data(), c.guide);
            EXPECT_DOUBLE_EQ(paths->paths()[0]->elements().at(0).x, 2.0);
        }
        EXPECT_EQ(bool(r.vectorMask), !c.mask.isNull());
        // The same checks as for the guide, with the mask's own name, payload and position.
        // Swapped roles would fail here as well as above.
        if (r.vectorMask) {
            EXPECT_EQ(r.vectorMask->GetName(), QStringLiteral("mask"));
            const auto& paths = r.vectorMask->GetData().paths;
            ASSERT_TRUE(paths);
            ASSERT_EQ(paths->paths().size(), 1u);
            EXPECT_EQ(paths->paths()[0]->data(), c.mask);
            EXPECT_DOUBLE_EQ(paths->paths()[0]->elements().at(0).x, 50.0);
        }
    }
}

// Writes both older revisions, which share most of their fields. The older one has a bare colour
// after the font's values; the later one has full fill and stroke records at the end instead. The
// first value is the id of the shape to follow, and 0 means none.
QByteArray OldTextOnPath(std::uint32_t code, std::uint32_t id, std::uint32_t pathLayerId)
{
    Bytes b;
    b.u32(pathLayerId).f64(72.0).f64(72.0).f64(1.0).f64(2.0).str("DejaVu Sans").u32(12).u32(50).u8(0);
    if (code == LayerKeys::TextOnPathOld)
        b.color(QColor(0, 128, 255));
    b.u32(0).u32(0).u32(0).u8(1).u32(0).u32(0).u32(0).u32(0);
    if (code == LayerKeys::TextOnPathOld2)
        b.fill(1, QColor(9, 9, 9)).stroke(1, 3, 0);
    // The text is a block of its own behind the fixed values, under the same key that the current
    // revision uses.
    Memory text;
    WriteUtf16String(text.stream, QStringLiteral("old"));
    return NativeTest::Framed(HeaderBytes(id) + b.data(), {{VectorKeys::PlainText, text.data}});
}

QByteArray ShapeChild(std::uint32_t id)
{
    // Uses the current writer, since just the text record has to be old here. The shape's id is
    // what the text's link refers to.
    return WriteRecord(MakeLayerStruct(*MakeShapes(int(id), 1, 0, 0, 1), EditState()));
}

TEST(NativeTextOnPath, EarlierRevisionsAndTheLinkToShapes)
{
    // 0x800014: the fill colour from its header record, solid, no stroke.
    {
        const auto& r = Only<TextOnPathLayer>(*Read(RootWith(LayerKeys::TextOnPathOld,
                                                             OldTextOnPath(LayerKeys::TextOnPathOld, 5, 0))));
        EXPECT_EQ(r.data->text, "old");
        EXPECT_EQ(r.data->TextStyle.Fill.Mode, 1);
        // The colour is compared with a small tolerance and without its alpha, as 128 / 255 has no
        // exact binary value.
        const DataStorage::ColorExchange want{QColor(0, 128, 255)};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r.data->TextStyle.Fill.Color.values[i], want.values[i], 1e-6) << i;
        EXPECT_EQ(r.data->TextStyle.Stroke.Mode, 0);
        EXPECT_DOUBLE_EQ(r.data->RangeEnd, 1.0);
    }
    // 0x800015 with path-layer id 7: tied to shape 7 after the root group,
    // the shape hidden and the pairs removed.
    {
        // The text stands before the shape it refers to, so the shape does not exist yet when the
        // text is read. The link can be made only after the whole group is loaded.
        const QByteArray root =
            NativeTest::Framed(HeaderBytes(0), {{LayerKeys::TextOnPathOld2, OldTextOnPath(LayerKeys::TextOnPathOld2, 5, 7)},
                                                {LayerKeys::Shapes, ShapeChild(7)}});
        const DocumentData::ptr_t doc = Read(root);
        const auto* text = qobject_cast<const TextOnPathLayer*>(doc->FindLayer(5).get());
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->data->path);
        EXPECT_EQ(text->data->TextStyle.Stroke.Width, 3);
        EXPECT_FALSE(doc->FindLayer(7)->flags & Layer::Flag_Visible);
        // Accepts a section that is gone as well as one whose value is empty. What matters is that
        // no pair is left to be saved with the document.
        const auto& section = doc->GetMetaDataSection("/TMP");
        EXPECT_TRUE(!section || section->GetValue("PathLayerIds").toString().isEmpty());
    }
    // A pair naming a missing layer is a damaged file.
    {
        // No layer has the id 9, and the root holds nothing else. The load fails as a whole and
        // does not leave a text with a broken link.
        const QByteArray root = NativeTest::Framed(
            HeaderBytes(0), {{LayerKeys::TextOnPathOld2, OldTextOnPath(LayerKeys::TextOnPathOld2, 5, 9)}});
        EXPECT_EQ(ErrorOf([&] { Read(root); }), "Damaged file!");
    }
}

// ---- through the format manager -------------------------------------------------

TEST(NativeLateLayers, ManagerSaveAndLoadKeepEveryKind)
{
    // Puts the sandbox's LUT folder in place before the LUT adjustment in the list is saved and
    // loaded.
    PrepareLibraryFolder();
    FileFormatManager manager{true, false, false, true, false};
    manager.SetQuiet(true);
    FileFormatBase* format = manager.FindFormat(QStringLiteral("ilvex"), 1, 1000, false);
    ASSERT_TRUE(format);

    DocumentData::ptr_t doc = NewDocument();
    // The three vector kinds have the ids 2 to 4, and the adjustments count up from 10, so the ids
    // stay distinct and can be compared after loading.
    std::vector<Layer::ptr_t> layers = {MakeShapes(2, 2, 1, 128, 6), MakeText(3, "<p>saved <i>text</i></p>", 80, 30, {}),
                                        MakeTextOnPath(4, 1, true)};
    int id = 10;
    // With this variable set, Invert is the only adjustment kept, and the saved file is copied to
    // the path that the variable holds.
    const bool sample = qEnvironmentVariableIsSet("ILVEX_LATE_SAMPLE");
    for (const Adjustment::ptr_t& a : CustomisedAdjustments())
        if (!sample || a->GetType() == AdjustmentType_Invert)
            layers.push_back(AdjustWith(id++, a));
    doc->root->children = layers;
    DataStorage::PixelPlane::ptr_t composite(
        new DataStorage::PixelPlane(NativeTest::PatternPlane(0x201c, doc->size, 3)));
    DocumentList list;
    list.items.push_back({doc, QStringLiteral("all kinds")});

    // The losses have to be known first, because the save options are created from them. The
    // document is then attached to the options, and the file name is set last, before Save.
    std::uint32_t present = 0, lost = 0;
    format->GetDocumentLosses(list, *composite, present, lost);
    SaveOptionsRef options = format->CreateSaveOptions(2, -1, composite->size(), present, lost, {});
    format->AttachDocument(options, list, *composite);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kinds.ilvex"));
    options->fileName = path;
    ASSERT_TRUE(manager.Save(options, nullptr)) << manager.ErrorText().toStdString();
    if (sample)
        QFile::copy(path, qEnvironmentVariable("ILVEX_LATE_SAMPLE"));

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The Python reader checks the saved file as a whole, including the composite and the
    // thumbnail, which the record tests above do not have.
    const auto oracle = NativeTest::RunOracle(NATIVE_ORACLE, bytes, {Keys::Composite, Keys::Thumbnail});
    EXPECT_EQ(oracle.back(), "ok");
    if (qEnvironmentVariableIntValue("ILVEX_WRITE_SEEDS") == 1) {
        QFile seed(QDir(QStringLiteral(ILVEX_LOAD_CORPUS)).filePath(QStringLiteral("late-kinds")));
        // The seed is one selector byte followed by the complete file, so it cannot be opened as a
        // document without removing that byte.
        if (seed.open(QIODevice::WriteOnly))
            seed.write(QByteArray(1, '\x03') + bytes);
    }

    DocumentList back;
    ASSERT_TRUE(manager.Load(path, back, nullptr)) << manager.ErrorText().toStdString();
    ASSERT_EQ(back.items.size(), 1u);
    const auto& children = back.items[0].document->root->children;
    // Has to stop on a mismatch, as the loop uses one index for the loaded and the saved layers.
    ASSERT_EQ(children.size(), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->GetLayerType(), layers[i]->GetLayerType());
        EXPECT_EQ(children[i]->id, layers[i]->id);
        // Types and ids are compared for all layers, contents for the adjustments alone. The
        // contents of shapes and texts are covered by the round trips above.
        if (const auto* a = qobject_cast<const AdjustLayer*>(children[i].get())) {
            EXPECT_TRUE(a->adjustment->IsEqual(*static_cast<const AdjustLayer&>(*layers[i]).adjustment));
        }
    }
}

// A shape whose placement spreads it over about 25,500 x 170,000 pixels of a
// 120 x 80 canvas fails the project's load as damaged, before anything is
// drawn, and the log says why: through the record reader and through the
// format manager's load of a whole project.
TEST(NativeLateLayers, ShapeRasterPastTheLimitFailsTheLoad)
{
    const Layer::ptr_t layer = MakeShapes(5, 1, 1, 0, 1);
    ShapesLayer::sDataHolder& d = *static_cast<ShapesLayer&>(*layer).data;
    // Resets the rotation, shear and perspective set by MakeShapes, so the size depends on the two
    // scales alone: the paths reach 30 by 45, which gives 30 * 850 = 25500 by 45 * 3780 = 170100.
    d.params = LayerTransform();
    d.params.scaleX = 850.0;
    d.params.scaleY = 3780.0;
    {
        // Captures messages inside this block only, so the refusal found here comes from the
        // record reader and not from the load through the manager further down.
        TestSupport::MessageCapture log({.category = "lib.ff"});
        EXPECT_EQ(ErrorOf([&] { Read(WriteDocument(*DocWith({layer}))); }), "Damaged file!");
        EXPECT_TRUE(TestSupport::MessageCapture::contains(QStringLiteral("native shape layer 5 refused")))
            << TestSupport::MessageCapture::texts().join('|').toStdString();
    }

    PrepareLibraryFolder();
    FileFormatManager manager{true, false, false, true, false};
    manager.SetQuiet(true);
    FileFormatBase* format = manager.FindFormat(QStringLiteral("ilvex"), 1, 1000, false);
    ASSERT_TRUE(format);
    DocumentData::ptr_t doc = DocWith({layer});
    DataStorage::PixelPlane composite(NativeTest::PatternPlane(0x201c, doc->size, 3));
    DocumentList list;
    list.items.push_back({doc, QStringLiteral("huge shape")});
    std::uint32_t present = 0, lost = 0;
    format->GetDocumentLosses(list, composite, present, lost);
    SaveOptionsRef options = format->CreateSaveOptions(2, -1, composite.size(), present, lost, {});
    format->AttachDocument(options, list, composite);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.ilvex"));
    options->fileName = path;
    // Saving such a shape has to work; the limit applies when the file is loaded.
    ASSERT_TRUE(manager.Save(options, nullptr)) << manager.ErrorText().toStdString();
    DocumentList back;
    // The same error has to arrive through the manager, and the list has to stay empty, so that no
    // half-loaded document reaches the caller.
    EXPECT_FALSE(manager.Load(path, back, nullptr));
    EXPECT_EQ(manager.ErrorText(), QStringLiteral("Damaged file!"));
    EXPECT_TRUE(back.items.empty());
}

// Records of earlier revisions written by the Python fixture generator, read
// through the format manager.
TEST(NativeLateLayers, EarlierRevisionsFromTheFixtureGenerator)
{
    QTemporaryDir dir;
    // Runs the script with the temporary folder as its argument. An exit status other than 0 stops
    // the test here, before a missing file could be taken for a fault of the loader.
    ASSERT_EQ(std::system(("/usr/bin/python3 " NATIVE_FIXTURES " " + dir.path().toStdString()).c_str()), 0);
    FileFormatManager manager{true, false, false, true, false};
    manager.SetQuiet(true);
    DocumentList list;
    ASSERT_TRUE(manager.Load(dir.filePath(QStringLiteral("oldlayers.ilvex")), list, nullptr))
        << manager.ErrorText().toStdString();
    const DocumentData& doc = *list.items.at(0).document;
    // The layers have the ids 2 to 5 and 7 to 9, and the checks below find them by id and not by
    // their place in the file.
    ASSERT_EQ(doc.root->children.size(), 7u);
    auto layer = [&](int id) { return doc.FindLayer(id).get(); };

    struct TextCase {
        int id;
        std::string plain;
        DPoint box, translation;
    };
    for (const TextCase& c : {TextCase{2, "old 800009", {10, -3}, {0, 0}}, TextCase{3, "old 800011", {6, 7}, {3, 4}}}) {
        SCOPED_TRACE(c.id);
        const auto* t = qobject_cast<const TextLayer*>(layer(c.id));
        ASSERT_TRUE(t);
        EXPECT_EQ(PlainOf(*t), c.plain);
        EXPECT_DOUBLE_EQ(t->data->BoxWidth, 120.0);
        EXPECT_DOUBLE_EQ(t->data->BoxPosition.x, c.box.x);
        EXPECT_DOUBLE_EQ(t->data->BoxPosition.y, c.box.y);
        // The pair that the older record stores ends up in the perspective fields. The oldest
        // revision lacks it, so 0 is expected there.
        EXPECT_DOUBLE_EQ(t->data->Placement.PerspectiveX, c.translation.x);
        EXPECT_DOUBLE_EQ(t->data->Placement.PerspectiveY, c.translation.y);
    }
    const auto* p14 = qobject_cast<const TextOnPathLayer*>(layer(4));
    ASSERT_TRUE(p14);
    EXPECT_EQ(p14->data->text, "old text");
    EXPECT_EQ(p14->data->TextStyle.Fill.Mode, 1);
    EXPECT_NEAR(p14->data->TextStyle.Fill.Color.values[1], 0.5f, 1e-6);
    EXPECT_EQ(p14->data->TextStyle.Stroke.Mode, 0);
    // This text names no shape, so it stays without a guide, unlike the next one.
    EXPECT_FALSE(p14->data->path);
    const auto* p15 = qobject_cast<const TextOnPathLayer*>(layer(5));
    ASSERT_TRUE(p15);
    EXPECT_TRUE(p15->data->path); // the guide made from shape 7
    EXPECT_EQ(p15->data->TextStyle.Stroke.Width, 3);
    // The shape stays in the document once it has become a guide, but hidden, or it would be drawn
    // in addition to the text.
    EXPECT_FALSE(layer(7)->flags & Layer::Flag_Visible);

    struct ShapeCase {
        int id;
        DPoint position;
    };
    // One shape for each of three older geometry blocks would differ in nothing but its position,
    // so that is what the table lists; the outline is checked by its five elements alike for all
    // of them.
    for (const ShapeCase& c : {ShapeCase{7, {13, 0}}, ShapeCase{8, {22, 7}}, ShapeCase{9, {4, 4}}}) {
        SCOPED_TRACE(c.id);
        const auto* shape = qobject_cast<const ShapesLayer*>(layer(c.id));
        ASSERT_TRUE(shape);
        EXPECT_DOUBLE_EQ(shape->data->position.x, c.position.x);
        EXPECT_DOUBLE_EQ(shape->data->position.y, c.position.y);
        ASSERT_EQ(shape->data->paths->paths().size(), 1u);
        EXPECT_EQ(shape->data->paths->paths()[0]->elements().size(), 5u);
    }
}

// With ILVEX_WRITE_SEEDS=1 the seeds of the late records' fuzz target are
// written: a selector byte (the kind and revision) and one child record.
TEST(NativeLateLayers, WritesFuzzSeedsOnRequest)
{
    if (qEnvironmentVariableIntValue("ILVEX_WRITE_SEEDS") != 1)
        GTEST_SKIP() << "seeds are written with ILVEX_WRITE_SEEDS=1";
    std::vector<std::pair<QString, QByteArray>> seeds;
    // Writes the layer's record without a root group around it, since the selector byte in front
    // already says how the record is to be read.
    auto child = [](const Layer::ptr_t& layer) { return WriteRecord(MakeLayerStruct(*layer, EditState())); };
    // The selector is 0 for shapes, 1 for text, 2 for the text revision 0x800011, 4 for text on
    // path, 5 and 6 for its two older revisions and 7 for adjustments. These numbers have to match
    // what the fuzz target expects.
    seeds.push_back({"shape-solid", QByteArray(1, '\0') + child(MakeShapes(2, 1, 1, 64, 3))});
    seeds.push_back({"shape-gradient", QByteArray(1, '\0') + child(MakeShapes(2, 2, 1, 0, 6))});
    {
        Layer::ptr_t ellipse = MakeShapes(2, 2, 1, 0, 6);
        static_cast<ShapesLayer&>(*ellipse).data->fill.Params.Type = 1;
        static_cast<ShapesLayer&>(*ellipse).data->fill.Params.Aspect = 0.375;
        seeds.push_back({"shape-ellipse", QByteArray(1, '\0') + child(ellipse)});
    }
    TextWarp arch;
    arch.Style = 4;
    arch.Bend = 30;
    seeds.push_back({"text-warp", QByteArray(1, '\1') + child(MakeText(3, "<p>a <b>b</b></p>", 0, 0, arch))});
    seeds.push_back({"text-box", QByteArray(1, '\1') + child(MakeText(4, "<p>box</p>", 90, 20, {}))});
    // The announced size of 16 bytes is exact: "<p>x</p>" has eight UTF-16 units. The seed is thus
    // a valid record from which damaged ones can be made.
    seeds.push_back({"text-0x800011", QByteArray(1, '\2') +
                                          NativeTest::Framed(HeaderBytes(6) + TextExtension(LayerKeys::TextOld2),
                                                             {{VectorKeys::Html, HtmlBlock("<p>x</p>", 16)}})});
    seeds.push_back({"text-on-path", QByteArray(1, '\4') + child(MakeTextOnPath(8, 2, true))});
    seeds.push_back({"text-on-path-0x800014",
                     QByteArray(1, '\6') + OldTextOnPath(LayerKeys::TextOnPathOld, 5, 0)});
    seeds.push_back({"text-on-path-0x800015",
                     QByteArray(1, '\5') + OldTextOnPath(LayerKeys::TextOnPathOld2, 5, 0)});
    // A vector mask and a guide path of sized payloads, both under key 41;
    // named by its SHA-1.
    const QByteArray shared =
        QByteArray(1, '\4') + child(TextOnPathWithMask(QByteArray("guide\0data", 10), QByteArray("m")));
    // Because the name is computed from the bytes, a change in the writer's output gives a new
    // file and leaves the former seed in place.
    seeds.push_back({QString::fromLatin1(QCryptographicHash::hash(shared, QCryptographicHash::Sha1).toHex()), shared});
    int n = 0;
    // The number in the name is the place in the list of adjustments, not the code in the file, so
    // reordering that list would exchange the seeds.
    for (const Adjustment::ptr_t& a : CustomisedAdjustments())
        seeds.push_back({QStringLiteral("adjust-%1").arg(n++), QByteArray(1, '\7') + child(AdjustWith(3, a))});
    for (const auto& [name, bytes] : seeds) {
        QFile f(QDir(QStringLiteral(ILVEX_LATE_CORPUS)).filePath(name));
        // Opening a file does not create its folder, so a missing corpus folder stops the test
        // here instead of losing the seeds without a word.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

} // namespace
