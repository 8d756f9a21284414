// SVG saves loaded back render as the saved document did: text along a
// path with its offset, alignment, spacing and baseline shift, point text
// aligned to the centre or the right, raster layers with their opacity.
// Both renders come from a scene graph of their own and may differ by one
// level. Where librsvg draws the element (not text on a path), rsvg-convert
// checks that the written file means the same.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/objects/DocPath.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include "support/TestSandbox.h"

#include "../SceneGraphTestSupport.h"
#include "SvgSaveSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QTextCursor>

#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using SvgTestSupport::Load;
using SvgTestSupport::Save;
using SvgTestSupport::Saved;

namespace {

TestSupport::TestSandbox sandbox({.prefix = "ilvex-svgrender-test", .untranslated = true});

auto* const environment = static_cast<SvgTestSupport::AppEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new SvgTestSupport::AppEnvironment("SvgRenderTest", "doc_svgrender_test")));

const ISize kSize(400, 300);

DocumentData::ptr_t NewDocument()
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    document->SetSize(kSize);
    return document;
}

void AddLayer(DocumentData& document, Layer* made, float opacity = 1.0f)
{
    Layer::ptr_t layer(made);
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(2);
    combiner->SetOpacity(opacity);
    layer->SetCombiner(combiner);
    layer->SetVisible(true);
    layer->SetBlendChannels(document.channelSet & ~std::uint32_t(0x4000));
    document.AddLayer(layer, 0, 0, 1);
}

// The largest difference of one sample between two renders of the same
// layout; 256 when the layouts differ.
int MaxDifference(const DataStorage::PixelPlane& a, const DataStorage::PixelPlane& b, IRect* where = nullptr)
{
    if (a.size() != b.size() || (a.channelMask() & 0x3fffe) != (b.channelMask() & 0x3fffe))
        return 256;
    int worst = 0;
    const int w = a.width();
    std::vector<std::uint8_t> ra(static_cast<std::size_t>(w)), rb(static_cast<std::size_t>(w));
    for (int id = 1; id < 18; ++id) {
        const DataStorage::DataChannel* ca = a.channel(ChannelId(id));
        const DataStorage::DataChannel* cb = b.channel(ChannelId(id));
        if (!ca || !cb)
            continue;
        for (int y = 0; y < a.height(); ++y) {
            DataStorage::getData(*ca, IRect(0, y, w, y + 1), ra.data(), unsigned(w));
            DataStorage::getData(*cb, IRect(0, y, w, y + 1), rb.data(), unsigned(w));
            for (int x = 0; x < w; ++x) {
                const int d = std::abs(int(ra[std::size_t(x)]) - int(rb[std::size_t(x)]));
                if (d > worst) {
                    worst = d;
                    if (where)
                        *where = IRect(x, y, x + 1, y + 1);
                }
            }
        }
    }
    return worst;
}

// The columns and rows where alpha (x, y) is above 0.
template <typename Alpha>
IRect InkBounds(int width, int height, Alpha alpha)
{
    IRect box;
    bool any = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (alpha(x, y) == 0)
                continue;
            box = any ? IRect(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                              std::max(box.bottom, y + 1))
                      : IRect(x, y, x + 1, y + 1);
            any = true;
        }
    return box;
}

IRect InkBounds(const DataStorage::PixelPlane& plane)
{
    const DataStorage::DataChannel* channel = plane.channel(ChannelId_Alpha);
    if (!channel)
        return IRect();
    std::vector<std::uint8_t> alpha(std::size_t(plane.width()) * std::size_t(plane.height()));
    DataStorage::getData(*channel, plane.rect(), alpha.data(), unsigned(plane.width()));
    return InkBounds(plane.width(), plane.height(),
                     [&](int x, int y) { return alpha[std::size_t(y) * std::size_t(plane.width()) + std::size_t(x)]; });
}

IRect InkBounds(const QImage& image)
{
    return InkBounds(image.width(), image.height(), [&](int x, int y) { return qAlpha(image.pixel(x, y)); });
}

// The saved document loaded back, and how far its render is from the
// saved one's.
struct RoundTrip {
    QByteArray bytes;
    DocumentData::ptr_t loaded;
    int difference = 256;
    IRect worstAt;
    DataStorage::PixelPlane before;
};

RoundTrip SaveAndLoad(const DocumentData::ptr_t& document)
{
    RoundTrip trip;
    const Saved saved = Save(document);
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    trip.bytes = saved.bytes;
    std::string error;
    trip.loaded = Load(saved.bytes, &error);
    EXPECT_TRUE(trip.loaded) << error << saved.bytes.constData();
    if (!trip.loaded)
        return trip;
    trip.before = SceneTest::freshRender(document);
    trip.difference = MaxDifference(trip.before, SceneTest::freshRender(trip.loaded), &trip.worstAt);
    return trip;
}

// rsvg-convert's picture of the file at its own size.
QImage Rsvg(const QByteArray& svg)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    EXPECT_FALSE(tool.isEmpty()) << "rsvg-convert (librsvg2-bin) is needed";
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.svg"));
    const QString out = dir.filePath(QStringLiteral("out.png"));
    QFile file(in);
    if (tool.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return {};
    file.close();
    QProcess rsvg;
    rsvg.start(tool, {in, QStringLiteral("-o"), out});
    if (!rsvg.waitForFinished(60000) || rsvg.exitCode() != 0) {
        ADD_FAILURE() << rsvg.readAllStandardError().toStdString();
        return {};
    }
    return QImage(out).convertToFormat(QImage::Format_ARGB32);
}

std::string Where(const IRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")";
}

// ---- text along a path

DataStorage::VPath::shared_ptr_t NewPath(const std::vector<DataStorage::VPath::Element>& elements)
{
    DataStorage::VPath::shared_ptr_t path(new DataStorage::VPath);
    path->setElements(elements);
    return path;
}

struct PathTextCase {
    const char* what;
    bool curved;
    int alignment;
    int offset;
    int letterSpacing;
    int baselineShift;
    double resolution;
};

TextOnPathLayer* NewPathText(DocumentData& document, const PathTextCase& c)
{
    Scriptable::ptr<DocPath> guide(new DocPath);
    {
        DocPath::DataPtr& data = guide->GetDataForWrite();
        DocPath::DetachData(data);
        data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
        if (c.curved)
            data->paths->append(NewPath({{0, 0, 0}, {100, -80, 2}, {220, 80, 3}, {320, 0, 3}}));
        else
            data->paths->append(NewPath({{0, 0, 0}, {300, 0, 1}}));
        data->position = DPoint(40, 150);
    }
    auto* layer = new TextOnPathLayer;
    layer->SetName(QString::fromLatin1(c.what));
    layer->data = TextOnPathLayer::DataPtr(new TextOnPathLayer::sDataHolder);
    TextOnPathLayer::sDataHolder& d = *layer->data;
    d.text = QStringLiteral("Wave AVA text");
    d.Resolution[0] = d.Resolution[1] = c.resolution;
    d.TextStyle.Family = QStringLiteral("DejaVu Sans");
    d.TextStyle.FontSize = 20;
    d.TextStyle.Alignment = c.alignment;
    d.TextStyle.Offset = c.offset;
    d.TextStyle.LetterSpacing = c.letterSpacing;
    d.TextStyle.BaselineShift = c.baselineShift;
    d.TextStyle.Fill.Color = DataStorage::ColorExchange(QColor(20, 60, 200));
    d.path = guide;
    d.rendered = DataStorage::PixelPlane(document.channelSet, document.channelType, ISize(0, 0), document.profile);
    ScratchBuffers scratch;
    layer->LayoutGlyphs(d, &document.size, scratch, nullptr);
    return layer;
}

TextOnPathLayer* OnlyPathText(const DocumentData& document)
{
    if (!document.root || document.root->children.size() != 1)
        return nullptr;
    return qobject_cast<TextOnPathLayer*>(document.root->children.front().get());
}

} // namespace

// Text along a path comes back where it was drawn: the written start offset
// is the anchor point along the guide (the offset in pixels taken in) and
// the run's textLength the length the layer laid out; the reader turns both
// back into the alignment and the offset.
TEST(SvgRenderRoundTrip, TextOnPathKeepsItsPlace)
{
    ASSERT_GE(environment->fontId, 0) << "the pinned font did not load";
    const PathTextCase cases[] = {
        {"start", false, 0, 0, 0, 0, 72},
        {"start moved", false, 0, 23, 0, 0, 72},
        {"centre moved", false, 1, 17, 0, 0, 72},
        {"centre moved back", false, 1, -31, 0, 0, 96},
        {"end", false, 2, 0, 0, 0, 72},
        {"end moved", false, 2, 19, 0, 0, 72},
        {"end moved on", false, 2, -12, 0, 0, 96},
        {"spaced and raised", false, 1, 9, 3, 6, 72},
        {"curve centre", true, 1, 14, 0, 0, 72},
        {"curve end", true, 2, 25, 2, 0, 72},
        {"curve start", true, 0, 40, 0, -4, 96},
    };
    for (const PathTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentData::ptr_t document = NewDocument();
        TextOnPathLayer* layer = NewPathText(*document, c);
        AddLayer(*document, layer);
        const RoundTrip trip = SaveAndLoad(document);
        ASSERT_TRUE(trip.loaded);
        EXPECT_GT(InkBounds(trip.before).width(), 50) << "the text is drawn";
        EXPECT_LE(trip.difference, 1) << "at " << Where(trip.worstAt) << "\n" << trip.bytes.constData();
        const TextOnPathLayer* back = OnlyPathText(*trip.loaded);
        ASSERT_TRUE(back) << trip.bytes.constData();
        EXPECT_EQ(back->data->TextStyle.Alignment, c.alignment);
        EXPECT_EQ(back->data->TextStyle.Offset, c.offset);
        EXPECT_EQ(back->data->TextStyle.LetterSpacing, c.letterSpacing);
        EXPECT_EQ(back->data->TextStyle.BaselineShift, c.baselineShift);
        EXPECT_NE(trip.bytes.indexOf(" textLength=\""), -1) << trip.bytes.constData();
    }
}

// ---- raster layers

namespace {

DataStorage::PixelPlane::ptr_t Pattern(const ISize& size)
{
    DataStorage::PixelPlane::ptr_t plane(new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, size));
    const int w = size.width;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
    for (int id : {2, 3, 4, 13}) {
        DataStorage::DataChannel* channel = plane->channelForWrite(ChannelId(id));
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < w; ++x)
                row[std::size_t(x)] = id == 13 ? 255 : std::uint8_t((x * 9 + y * 5 + id * 40) & 0xff);
            DataStorage::setData(*channel, IRect(0, y, w, y + 1), row.data(), unsigned(w));
        }
    }
    return plane;
}

} // namespace

// A raster layer's opacity is written on its image and read back from it;
// librsvg draws the image at that opacity too.
TEST(SvgRenderRoundTrip, RasterOpacity)
{
    for (const float opacity : {1.0f, 0.5f, 0.2f}) {
        SCOPED_TRACE(opacity);
        const DocumentData::ptr_t document = NewDocument();
        auto* raster = new RasterLayer;
        raster->SetName(QStringLiteral("picture"));
        raster->SetPixels(Pattern(ISize(120, 80)));
        raster->SetPosition(DPoint(30, 40));
        AddLayer(*document, raster, opacity);
        const RoundTrip trip = SaveAndLoad(document);
        ASSERT_TRUE(trip.loaded);
        EXPECT_LE(trip.difference, 1) << "at " << Where(trip.worstAt);
        ASSERT_EQ(trip.loaded->root->children.size(), 1u);
        EXPECT_FLOAT_EQ(trip.loaded->root->children.front()->combiner->GetOpacity(), opacity);
        EXPECT_EQ(trip.bytes.contains("opacity=\""), opacity != 1.0f) << "full opacity is the default";

        // librsvg's picture: the same pixels at the same opacity. Its
        // surface holds premultiplied 8-bit colour, which may move a
        // colour of a part-covered pixel by one more level.
        const QImage rsvg = Rsvg(trip.bytes);
        ASSERT_EQ(rsvg.width(), kSize.width);
        ASSERT_EQ(rsvg.height(), kSize.height);
        const DataStorage::PixelPlane& ours = trip.before;
        int worstAlpha = 0;
        int worstColour = 0;
        std::vector<std::uint8_t> row(std::size_t(kSize.width));
        for (int y = 0; y < kSize.height; ++y) {
            for (int id : {2, 3, 4, 13}) {
                DataStorage::getData(*ours.channel(ChannelId(id)), IRect(0, y, kSize.width, y + 1), row.data(),
                                     unsigned(kSize.width));
                for (int x = 0; x < kSize.width; ++x) {
                    const QRgb p = rsvg.pixel(x, y);
                    const int theirs = id == 2 ? qRed(p) : id == 3 ? qGreen(p) : id == 4 ? qBlue(p) : qAlpha(p);
                    if (id != 13 && qAlpha(p) == 0)
                        continue;
                    const int d = std::abs(theirs - int(row[std::size_t(x)]));
                    (id == 13 ? worstAlpha : worstColour) = std::max(id == 13 ? worstAlpha : worstColour, d);
                }
            }
        }
        EXPECT_LE(worstAlpha, 1);
        EXPECT_LE(worstColour, opacity < 0.3f ? 3 : 2);
    }
}

// ---- point text aligned to the centre or the right

namespace {

// One line, or two paragraphs of the same alignment when second is given.
TextLayer* NewAlignedText(Qt::Alignment alignment, const DPoint& at, double resolution, const char* second)
{
    auto* layer = new TextLayer;
    layer->SetName(QStringLiteral("aligned"));
    layer->data->SetResolution(DPoint(resolution, resolution));
    QTextCursor cursor(layer->data->TextDocument);
    QTextBlockFormat block;
    block.setAlignment(alignment);
    cursor.setBlockFormat(block);
    QTextCharFormat format;
    format.setFontFamily(QStringLiteral("DejaVu Sans"));
    format.setFontPointSize(18);
    format.setForeground(QColor(200, 30, 30));
    cursor.insertText(QStringLiteral("Aligned words"), format);
    if (second) {
        cursor.insertBlock();
        cursor.insertText(QString::fromLatin1(second), format);
    }
    layer->data->BoxPosition = at;
    layer->SetPosition(at);
    layer->data->RenderAll();
    return layer;
}

} // namespace

// Point text grows from its anchor: the written x stands at the right edge
// or the middle of the text with the matching text-anchor, so our reader
// puts the text back where it was, and librsvg draws it there too. Text at
// 72 dpi comes back at 96 dpi scaled by 0.75, which renders its glyphs a
// little differently: there the ink must stand where it stood. The layout
// keeps the lines of a box without a set size at its left edge, so each
// further paragraph is anchored at its own line's end or middle.
TEST(SvgRenderRoundTrip, AlignedPointText)
{
    ASSERT_GE(environment->fontId, 0) << "the pinned font did not load";
    struct Case {
        Qt::Alignment alignment;
        double resolution;
        const char* anchor;
        const char* second;
        float angle;
    };
    const Case cases[] = {{Qt::AlignLeft, 96, nullptr, nullptr, 0},
                          {Qt::AlignHCenter, 96, "middle", nullptr, 0},
                          {Qt::AlignRight, 96, "end", nullptr, 0},
                          {Qt::AlignHCenter, 72, "middle", nullptr, 0},
                          {Qt::AlignRight, 72, "end", nullptr, 0},
                          {Qt::AlignLeft, 96, nullptr, "short", 0},
                          {Qt::AlignHCenter, 96, "middle", "short", 0},
                          {Qt::AlignRight, 96, "end", "a longer second line", 0},
                          {Qt::AlignHCenter, 96, "middle", nullptr, 20},
                          {Qt::AlignRight, 96, "end", nullptr, -35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.alignment)) + " at " + std::to_string(int(c.resolution)) + " dpi" +
                     (c.second ? " over two lines" : "") + " turned by " + std::to_string(int(c.angle)));
        const DocumentData::ptr_t document = NewDocument();
        TextLayer* text = NewAlignedText(c.alignment, DPoint(60, 110), c.resolution, c.second);
        text->data->Placement.RotationAngle = c.angle;
        text->data->RenderAll();
        AddLayer(*document, text);
        const RoundTrip trip = SaveAndLoad(document);
        ASSERT_TRUE(trip.loaded);
        const IRect ours = InkBounds(trip.before);
        ASSERT_GT(ours.width(), 80);
        if (c.resolution == 96) {
            EXPECT_LE(trip.difference, 1) << "at " << Where(trip.worstAt) << "\n" << trip.bytes.constData();
        } else {
            const IRect back = InkBounds(SceneTest::freshRender(trip.loaded));
            EXPECT_NEAR(back.left, ours.left, 1) << trip.bytes.constData();
            EXPECT_NEAR(back.right, ours.right, 1) << trip.bytes.constData();
            EXPECT_NEAR(back.top, ours.top, 1) << trip.bytes.constData();
            EXPECT_NEAR(back.bottom, ours.bottom, 1) << trip.bytes.constData();
        }
        const QByteArray anchor = c.anchor ? QByteArray("text-anchor=\"") + c.anchor + "\"" : "text-anchor";
        EXPECT_EQ(trip.bytes.contains(anchor), c.anchor != nullptr) << trip.bytes.constData();

        // librsvg lays the line out with its own font machinery: its ink
        // may stand a pixel or two apart from ours, not a text width.
        const IRect theirs = InkBounds(Rsvg(trip.bytes));
        EXPECT_NEAR(theirs.left, ours.left, 3) << trip.bytes.constData();
        EXPECT_NEAR(theirs.right, ours.right, 3) << trip.bytes.constData();
        EXPECT_NEAR(theirs.top, ours.top, 3) << trip.bytes.constData();
        EXPECT_NEAR(theirs.bottom, ours.bottom, 3) << trip.bytes.constData();
    }
}
