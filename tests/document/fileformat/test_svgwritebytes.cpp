// The bytes the SVG writer produces, pinned: documents of many shape layers
// (polygons, polylines, cubic outlines, rectangles, ellipses, strokes,
// gradients, hostile names, groups, hidden layers) and of embedded rasters
// (8-bit opaque, 8-bit with alpha, 16-bit) hash to the SHA-256 the writer
// has always given, and the embedded PNG decodes to the layer's pixels. A
// faster writer must write the same file.

#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/framework/SaveClock.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/shapes/ShapesLayer.h"

#include "kernel/IlvexApplication.h"

#include "support/TestSandbox.h"

#include "SvgSaveSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-svgwritebytes-test", .untranslated = true});

// Registered while the globals are set up, before the tests run, and after the sandbox, since
// globals of one file are built in the order they stand. GoogleTest owns the environment and
// deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new SvgTestSupport::AppEnvironment("SvgWriteBytesTest", "doc_svgwritebytes_test"));

using E = DataStorage::VPath::Element;

// Takes over the raw pointer from the caller. The parent is the id of a group already in the
// document, or 0 for the top level. Every layer is made visible here, so a hidden one must be
// switched off after this call.
Layer::ptr_t AddLayer(DocumentData& document, Layer* made, int parent = 0, double opacity = 1.0)
{
    Layer::ptr_t layer(made);
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(2);
    combiner->SetOpacity(float(opacity));
    layer->SetCombiner(combiner);
    layer->SetVisible(true);
    document.AddLayer(layer, parent, 0, 1);
    return layer;
}

// Each inner vector becomes one path of the layer, and all of them share the winding rule. The
// result is not owned yet; AddLayer takes it.
ShapesLayer* NewShapes(const QString& name, const std::vector<std::vector<E>>& paths, const DPoint& position,
                       QRgb fill, bool winding)
{
    auto* shapes = new ShapesLayer;
    shapes->SetName(name);
    shapes->data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
    for (const auto& elements : paths) {
        DataStorage::VPath::shared_ptr_t path(new DataStorage::VPath);
        path->setElements(elements);
        path->setWindingFill(winding);
        shapes->data->paths->append(path);
    }
    shapes->data->position = position;
    shapes->data->fill.Mode = 1;
    shapes->data->fill.Color = DataStorage::ColorExchange(QColor(fill));
    return shapes;
}

// Four cubic quarter arcs: one start point and three elements for each arc, 13 in all. The last
// point repeats the first exactly, so the outline closes. The type is 0 for a move, 1 for a line,
// 2 for the first control point and 3 for the two points after it.
std::vector<E> Ellipse(double cx, double cy, double rx, double ry)
{
    const double k = 0.5522847498307932;
    return {{cx + rx, cy, 0},          {cx + rx, cy + k * ry, 2}, {cx + k * rx, cy + ry, 3}, {cx, cy + ry, 3},
            {cx - k * rx, cy + ry, 2}, {cx - rx, cy + k * ry, 3}, {cx - rx, cy, 3},          {cx - rx, cy - k * ry, 2},
            {cx - k * rx, cy - ry, 3}, {cx, cy - ry, 3},          {cx + k * rx, cy - ry, 2}, {cx + rx, cy - k * ry, 3},
            {cx + rx, cy, 3}};
}

// Seeded shapes of every kind the writer recognises, some in groups, with
// the values that hoisting and number formatting care about (repeated and
// distinct colours and widths, tiny, huge and negative coordinates).
DocumentData::ptr_t ShapesDocument()
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    document->SetSize(ISize(800, 600));
    // The seed is fixed, and every draw moves the sequence on. Adding, dropping or reordering a
    // single draw changes all later shapes and with them the pinned hash.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-20, 200);
    std::uniform_real_distribution<double> place(-50, 700);
    Scriptable::ptr<LayerGroup> group(new LayerGroup);
    group->SetName(QStringLiteral("group one"));
    // Added before the shapes because they need its id as their parent.
    const Layer::ptr_t g = AddLayer(*document, group.get(), 0, 0.75);
    const QRgb palette[] = {0xff000000u, 0xffff0000u, 0xff112233u, 0xffabcdefu, 0xffffffffu};
    for (int i = 0; i < 300; ++i) {
        std::vector<std::vector<E>> paths(1);
        std::vector<E>& e = paths[0];
        // 0 is a cubic outline, 1 an open polyline, 2 a polygon with one far-off point, 3 a
        // polygon with tiny x values, 4 an ellipse and 5 a rectangle.
        const int kind = i % 6;
        if (kind == 4) {
            // Drawn one by one: the order in which a call's arguments are
            // evaluated differs between compilers.
            const double ry = i % 12 == 4 ? 30 : 1 + std::abs(coordinate(random));
            const double rx = 1 + std::abs(coordinate(random));
            const double cy = coordinate(random);
            const double cx = coordinate(random);
            e = Ellipse(cx, cy, rx, ry);
        } else if (kind == 5) {
            // Declarators in one declaration are evaluated from left to right, so these draws have
            // a fixed order, unlike function arguments.
            const double x = coordinate(random), y = coordinate(random), s = 1 + std::abs(coordinate(random));
            e = {{x, y, 0}, {x + s, y, 1}, {x + s, y + s / 2, 1}, {x, y + s / 2, 1}, {x, y, 1}};
        } else {
            const int points = 3 + i % 9;
            // Within braces the values are evaluated from left to right, so x is drawn before y
            // with every compiler. Parentheses would not promise that.
            e.push_back({coordinate(random), coordinate(random), 0});
            for (int k = 1; k < points; ++k) {
                if (kind == 0) {
                    e.push_back({coordinate(random), coordinate(random), 2});
                    e.push_back({coordinate(random), coordinate(random), 3});
                }
                // Only x is scaled. Tiny values lie between -0.002 and 0.02, and the far point can
                // reach about 24.7 million, so the number formatting is tried at both ends.
                const double scale = kind == 3 ? 1e-4 : kind == 2 && k == 1 ? 123456.0 : 1.0;
                e.push_back({coordinate(random) * scale, coordinate(random), kind == 0 ? 3 : 1});
            }
            // Polylines stay open; the others close.
            if (kind != 1)
                e.push_back({e[0].x, e[0].y, kind == 0 ? 1 : 1});
        }
        // A few layers get a second outline, so that the writer also meets shapes of more than one
        // path.
        if (i % 50 == 7)
            paths.push_back(Ellipse(10, 10, 5, 5));
        // Every third shape takes a palette colour so that colours repeat; the others draw one.
        // The generator is called for those alone, as the conditional evaluates one side.
        const QRgb fill = i % 3 == 0 ? palette[i % 5] : 0xff000000u | std::uint32_t(random() & 0xffffff);
        // Names that make poor ids: markup characters and a quote, a leading digit, and "shape1"
        // again and again, which the second shape already has.
        const QString name = i % 40 == 3   ? QStringLiteral("a\" <b>&%1").arg(i)
                             : i % 40 == 9 ? QStringLiteral("9 starts with a digit")
                             : i % 40 == 11 ? QStringLiteral("shape1")
                                            : QStringLiteral("shape%1").arg(i);
        const double py = place(random) * 0.75;
        const double px = place(random);
        ShapesLayer* layer = NewShapes(name, paths, DPoint(px, py), fill, i % 7 != 0);
        ShapesLayer::sDataHolder& data = *layer->data;
        // Three shapes in four are stroked, with widths of 2, 3 or 4. Cap, join and opacity follow
        // other divisors, so they come in many combinations.
        if (i % 4 != 0) {
            data.stroke.Mode = 1;
            data.stroke.Width = 1 + i % 4;
            data.stroke.Color = DataStorage::ColorExchange(QColor(palette[(i / 3) % 5]));
            data.stroke.Opacity = i % 9 == 0 ? 40 : 100;
            data.stroke.CapStyle = i % 5 == 0 ? 0x20 : i % 5 == 1 ? 0x10 : 0;
            data.stroke.JoinStyle = i % 7 == 0 ? 0x80 : i % 7 == 1 ? 0x40 : 0;
        }
        if (i % 11 == 0)
            data.fill.Params.Opacity = 60;
        // Replaces the plain fill set by NewShapes. For i = 5 the type is 1 and the angle 0; for i
        // = 42 the type is 0 and the angle 60.
        if (i % 37 == 5) {
            FillData& f = data.fill;
            f.Mode = 2;
            f.Params.Type = i % 2;
            f.Params.Angle = 30.0 * (i % 5);
            GradientPoint a;
            a.position = 0;
            a.color = DataStorage::ColorExchange(QColor(255, 0, 0));
            GradientPoint b;
            b.position = 1;
            b.color = DataStorage::ColorExchange(QColor(0, 0, 255));
            b.opacity = 50;
            f.Gradient.points = {a, b};
        }
        const Layer::ptr_t added = AddLayer(*document, layer, i % 3 == 1 ? g->id : 0, i % 13 == 0 ? 0.5 : 1.0);
        // Must come after AddLayer, which makes the layer visible.
        if (i % 17 == 0)
            added->SetVisible(false);
    }
    return document;
}

// A raster of the kind, its samples varied from pixel to pixel with runs
// and flat parts, so that every PNG filter is chosen somewhere.
DataStorage::PixelPlane::ptr_t Raster(int w, int h, bool alpha, DataStorage::ChannelType type)
{
    const std::uint32_t mask = 0x1C | (alpha ? 0x2000u : 0u);
    DataStorage::PixelPlane::ptr_t plane(new DataStorage::PixelPlane(mask, type, ISize(w, h)));
    // The samples are always written as 16-bit values, whatever the type of the plane; tSetData
    // gets this layout and fits them to the plane.
    const DataStorage::PixelFormat layout(mask, DataStorage::ChannelType_UInt16);
    const int n = layout.count();
    std::vector<std::uint16_t> samples(std::size_t(w) * h * n);
    // Arithmetic on unsigned 32-bit values wraps in a defined way, so the noise is the same on
    // every machine.
    std::uint32_t state = 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c) {
                // Stepped for each sample, also in the bands that do not use it, so the noise
                // depends on the position alone.
                state = state * 1103515245u + 12345u;
                // Four bands from top to bottom: a ramp, noise, flat blocks and an xor pattern.
                // With a height of 203 they begin at rows 0, 50, 101 and 152.
                int v = 0;
                if (y < h / 4)
                    v = (x * 65535) / w;
                else if (y < h / 2)
                    v = int(state >> 16);
                else if (y < 3 * h / 4)
                    v = ((x / 7 + y / 5 + c) % 3) * 30000;
                else
                    v = (x ^ y) * 257 + c * 1000;
                // Alpha: clear inside the image (its colour is kept), full at
                // the right, a ramp elsewhere, never clear along an edge, so
                // that the layer's bounds are the whole raster.
                if (c == 3)
                    v = x == 5 ? 0 : x < 3 ? 257 : x > w - 3 ? 65535 : std::max(257, (y * 65535) / h);
                // The xor band can go beyond 16 bits, for example 511 * 257 = 131327; the
                // conversion keeps the low 16 bits.
                samples[(std::size_t(y) * w + x) * n + c] = std::uint16_t(v);
            }
    DataStorage::tSetData(*plane, plane->rect(), samples.data(), 0, layout);
    return plane;
}

DocumentData::ptr_t RasterDocument(bool alpha, DataStorage::ChannelType type)
{
    DocumentData::ptr_t document(new DocumentData);
    // The document's channel set includes alpha even when the rasters have none; the flag changes
    // the planes alone.
    document->SetChannelSet(0x201c);
    document->SetChannelType(type);
    document->SetSize(ISize(301, 203));
    auto* raster = new RasterLayer;
    raster->SetName(QStringLiteral("pixels"));
    raster->SetPixels(Raster(301, 203, alpha, type));
    AddLayer(*document, raster);
    auto* second = new RasterLayer;
    second->SetName(QStringLiteral("small"));
    second->SetPixels(Raster(17, 9, alpha, type));
    // A small raster at half the usual complications: placed away from the origin, wholly inside
    // the document, and faded to 0.4.
    second->SetPositionInt(IPoint(200, 150));
    AddLayer(*document, second, 0, 0.4);
    return document;
}

// The embedded PNG files decoded, their iCCP profiles inflated and the
// profile's time of making and its identifier (an MD5 that covers that
// time), the one part that changes from run to run, cleared (with the
// compressed size that follows from it); the rest as written.
QByteArray Canonical(const QByteArray& svg)
{
    // Copies the text up to each image, then the image's chunks in readable form, and goes on
    // behind it. A file without images comes out unchanged.
    const QByteArray tag = "data:image/png;base64,";
    QByteArray out;
    int from = 0;
    for (int at = svg.indexOf(tag); at >= 0; at = svg.indexOf(tag, from)) {
        const int start = at + tag.size();
        const int end = svg.indexOf('"', start);
        out += svg.mid(from, start - from);
        const QByteArray png = QByteArray::fromBase64(svg.mid(start, end - start));
        out += png.left(8);
        // Behind the signature of 8 bytes each chunk has a length, a type, its data and a
        // checksum, so it takes 12 bytes more than its data. The condition makes sure that such a
        // frame still fits.
        for (int i = 8; i + 12 <= png.size();) {
            const int length = int(qFromBigEndian<quint32>(png.constData() + i));
            QByteArray chunk = png.mid(i, 12 + length);
            if (png.mid(i + 4, 4) == "iCCP") {
                // The profile's name ends with a zero byte, then comes one byte for the
                // compression method, so the compressed data starts at name + 2.
                const int name = png.indexOf('\0', i + 8);
                // qUncompress expects the unpacked size in four big-endian bytes at the front. PNG
                // does not store it, so 65536 is put there as a first guess; the function enlarges
                // its buffer when that is too small.
                QByteArray profile = qUncompress(QByteArray("\0\1\0\0", 4) + png.mid(name + 2, i + 8 + length - name - 2));
                // The signature "acsp" stands at byte 36 of an ICC header. When it is not found
                // the result is -37, and the check below leaves the profile alone.
                const int header = profile.indexOf("acsp") - 36;
                if (header >= 0 && profile.size() >= header + 100) {
                    // Bytes 24 to 35 of the header hold the date and time, bytes 84 to 99 the
                    // identifier. Both are replaced by zeros of the same length, so nothing else
                    // moves.
                    profile.replace(header + 24, 12, QByteArray(12, '\0'));
                    profile.replace(header + 84, 16, QByteArray(16, '\0'));
                }
                // Without the chunk's length and CRC, which follow the
                // compressed profile.
                chunk = png.mid(i + 4, name + 2 - i - 4) + profile;
            }
            out += chunk;
            i += 12 + length;
        }
        from = end;
    }
    out += svg.mid(from);
    return out;
}

// The hash is of the canonical form, so it will not match a checksum taken of the saved file
// itself.
std::string Sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(Canonical(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table can be used only as long as they
    // capture nothing.
    DocumentData::ptr_t (*make)();
    const char* sha256;
};

const Case kCases[] = {
    {"shapes", [] { return ShapesDocument(); }, "97b22ad7ef7805f35e1e3b12714b0481882c836e3e33022ffc233a84574ab705"},
    {"raster_rgb8", [] { return RasterDocument(false, DataStorage::ChannelType_UInt8); }, "f8ee7cb01d6c47524de1acf2a02c86744fd216406f61e0e0451f3b8229ef9535"},
    {"raster_rgba8", [] { return RasterDocument(true, DataStorage::ChannelType_UInt8); }, "80f80645fd2150f1595de18d2862d3dd7507b751baebfecb195a0a896ff35bf2"},
    {"raster_rgb16", [] { return RasterDocument(false, DataStorage::ChannelType_UInt16); }, "91a6f3e0ec8501353c3174193846c85f194b8b25209eee82e5b0dd5fd6b75ab7"},
};

class SvgWriteBytes : public ::testing::TestWithParam<Case> {};

TEST_P(SvgWriteBytes, FileHashIsUnchanged)
{
    const Case& c = GetParam();
    // The embedded PNG stores the time of the save.
    struct FixedClock {
        // Set before the save and taken back by the destructor, which also runs when an ASSERT
        // leaves the test early; the fixed time cannot leak into the next test.
        FixedClock() { SetSaveClock([] { return QDateTime(QDate(2024, 5, 17), QTime(13, 45, 7), Qt::UTC); }); }
        ~FixedClock() { SetSaveClock({}); }
    } clock;
    const SvgTestSupport::Saved saved = SvgTestSupport::Save(c.make());
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(Sha256(saved.bytes), std::string(c.sha256)) << c.name << " (" << saved.bytes.size() << " bytes)";
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SvgWriteBytes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The embedded file holds the layer's pixels exactly.
TEST(SvgWriteBytesRaster, EmbeddedPngDecodesToTheLayer)
{
    const DocumentData::ptr_t document = RasterDocument(true, DataStorage::ChannelType_UInt8);
    const SvgTestSupport::Saved saved = SvgTestSupport::Save(document);
    ASSERT_TRUE(saved.ok);
    const QByteArray tag = "data:image/png;base64,";
    // Finds the first embedded image, which has to be the large raster; the size checks below
    // would fail on the small one.
    const int at = saved.bytes.indexOf(tag);
    ASSERT_GE(at, 0);
    const int end = saved.bytes.indexOf('"', at);
    const QByteArray png = QByteArray::fromBase64(saved.bytes.mid(at + tag.size(), end - at - tag.size()));
    // Converted to bytes in the order red, green, blue, alpha, whatever format the decoder chose,
    // so that rows can be compared as raw memory.
    const QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(image.width(), 301);
    ASSERT_EQ(image.height(), 203);
    // Raster uses no outside state, so a second call with the same arguments gives the very pixels
    // that went into the document.
    const DataStorage::PixelPlane::ptr_t plane = Raster(301, 203, true, DataStorage::ChannelType_UInt8);
    std::vector<std::uint8_t> expected(std::size_t(301) * 203 * 4);
    DataStorage::tGetData(*plane, plane->rect(), expected.data(), 0,
                          DataStorage::PixelFormat(0x201C, DataStorage::ChannelType_UInt8));
    // Compared row by row, since each scan line of the image is fetched on its own; the first row
    // that differs is named and ends the test.
    for (int y = 0; y < 203; ++y)
        ASSERT_EQ(std::memcmp(image.constScanLine(y), expected.data() + std::size_t(y) * 301 * 4, 301 * 4), 0)
            << "row " << y;
}

} // namespace
