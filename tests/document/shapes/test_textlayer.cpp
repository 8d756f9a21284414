// The text layer: holder sizes and resolution, the loading protocol, the
// rasteriser's plane sizes, changed areas, straight alpha and coverage
// (against hb-view drawing the same text with HarfBuzz, FreeType and cairo),
// warped text through the outline engine, move, transform, validate, the
// safe document, and the layer's node in the compositor.

#include "SceneOracle.h"

#include "document/scene/nodes/PixelLayerNodes.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/TextLayer.h"
#include "document/shapes/qtext/GlyphOutlineHook.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/base/Transform2D.h"

#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SceneTest;
using namespace Ilvex::Document::Detail;

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_textlayer_test"));

const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

QFont dejaVu(double points)
{
    static const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
    EXPECT_GE(id, 0) << "DejaVu Sans (fonts-dejavu-core) is needed";
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    return f;
}

TextLayerSetup setup(const QString& html, double points = 24.0)
{
    TextLayerSetup s;
    s.html = html;
    s.font = dejaVu(points);
    return s;
}

std::unique_ptr<TextLayer> make(const TextLayerSetup& s)
{
    return std::unique_ptr<TextLayer>(MakeTextLayer(s, 0x201cu, ChannelType_UInt8, ProfilePtr()));
}

double alphaSum(const PixelPlane& p)
{
    double sum = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            sum += CombineTest::unitAt(p, ChannelId_Alpha, x, y);
    return sum;
}

// The bounding box of alpha above half.
IRect inkBox(const PixelPlane& p)
{
    int l = p.width(), t = p.height(), r = 0, b = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (CombineTest::unitAt(p, ChannelId_Alpha, x, y) > 0.5) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x + 1);
                b = std::max(b, y + 1);
            }
    return r > l ? IRect(l, t, r, b) : IRect();
}

void renderRegion(TextLayer::sDataHolder& d, const IRect& r, RectRegion* changed)
{
    RectRegion region;
    region.assign(r);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.cursorPosition = -1;
    d.Render(region, nullptr, ctx, changed);
}

} // namespace

TEST(TextLayerHolder, SizesResolutionAndRelayout)
{
    TextLayer::sDataHolder d;
    EXPECT_EQ(d.GetSize().x, 0.0) << "an empty document has no box";
    d.TextDocument->setDefaultFont(dejaVu(20));
    d.SetResolution(DPoint{72, 72});
    EXPECT_EQ(d.PaintDevice.dotsPerMeterX(), 2835);
    EXPECT_EQ(d.PaintDevice.dotsPerMeterY(), 2835);
    d.TextDocument->setPlainText(QStringLiteral("Wide text"));
    const QSizeF at72 = d.TextDocument->size();
    EXPECT_EQ(d.GetSize().x, at72.width()) << "automatic box";
    // 144 dpi: twice the pixels per point, the layout follows at once.
    d.SetResolution(DPoint{144, 144});
    EXPECT_EQ(d.PaintDevice.dotsPerMeterX(), 5669);
    const QSizeF at144 = d.TextDocument->size();
    EXPECT_NEAR(at144.width() / at72.width(), 2.0, 0.08);
    EXPECT_NEAR(at144.height() / at72.height(), 2.0, 0.08);
    // Within 1e-6: nothing changes.
    d.PaintDevice.setDotsPerMeterX(1234);
    d.SetResolution(DPoint{144 + 5e-7, 144});
    EXPECT_EQ(d.PaintDevice.dotsPerMeterX(), 1234);
    // Not finite: the default resolution, never a broken device.
    d.SetResolution(DPoint{std::nan(""), HUGE_VAL});
    EXPECT_EQ(d.ResolutionX, 72.0);
    EXPECT_EQ(d.PaintDevice.dotsPerMeterY(), 2835);
    // One side of the box 0: automatic on both; sides limited to 16000.
    d.BoxWidth = 500;
    d.BoxHeight = 0;
    EXPECT_EQ(d.GetSize().x, d.TextDocument->size().width());
    d.BoxWidth = 40000;
    d.BoxHeight = 30;
    EXPECT_EQ(d.GetSize().x, 16000.0);
    EXPECT_EQ(d.GetSize().y, 30.0);
}

TEST(TextLayerHolder, WarpOutlineAndTopLeft)
{
    TextLayer::sDataHolder d;
    d.BoxWidth = 200;
    d.BoxHeight = 60;
    // A style with all three values 0 is inactive: nothing changes.
    d.Warp.Style = TextWarp_ArcUpper;
    d.Warp.Bend = 0;
    EXPECT_FALSE(d.UpdateWarp());
    EXPECT_TRUE(d.WarpPath.isEmpty());
    // Arc 50: the bounds of the bent box (corners out to -42.43 and 242.43,
    // the top up to -41.42).
    d.Warp.Style = TextWarp_Arc;
    d.Warp.Bend = 50;
    EXPECT_TRUE(d.UpdateWarp());
    EXPECT_NEAR(d.WarpBounds[0], -42.43, 0.01);
    EXPECT_NEAR(d.WarpBounds[1], -41.42, 0.01);
    EXPECT_NEAR(d.WarpBounds[2], 242.43, 0.01);
    EXPECT_NEAR(d.WarpBounds[3], 60, 0.01);
    EXPECT_FALSE(d.UpdateWarp()) << "unchanged";
    EXPECT_NEAR(d.GetSize().x, 284.86, 0.02);
    d.BoxPosition = DPoint{10, 20};
    EXPECT_NEAR(d.GetTopLeft().x, 10 - 42.43, 0.01);
    EXPECT_NEAR(d.GetTopLeft().y, 20 - 41.42, 0.01);
    // Rotated half a turn about the box centre: the warped bounds' far
    // corner comes to the top-left.
    d.Placement.RotationAngle = 180;
    const DPoint tl = d.GetTopLeft();
    EXPECT_NEAR(tl.x, 10 + 200 - 242.43, 0.02);
    EXPECT_NEAR(tl.y, 20 + 60 - 60, 0.02);
    // Switching the warp off clears outline and bounds once.
    d.Warp.Style = TextWarp_None;
    EXPECT_TRUE(d.UpdateWarp());
    EXPECT_EQ(d.WarpBounds, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(d.UpdateWarp());
}

TEST(TextLayerHolder, TheWarperLeavesOutRunsAnAbsurdWarpSpreadsOverMillionsOfPixels)
{
    // A run of glyph-sized outlines across a long text box: every style at
    // the strongest settings the warp controls offer draws it; percentages
    // that only a damaged file holds spread it over millions of pixels
    // (which takes the rasteriser seconds per tile to fill) and leave it
    // out.
    TextLayer::sDataHolder d;
    d.BoxWidth = 9000;
    d.BoxHeight = 170;
    QPainterPath run;
    for (int k = 0; k < 20; ++k)
        run.addEllipse(QRectF(100 + k * 440, 30, 100, 110));
    for (std::uint32_t style = 1; style <= 15; ++style)
        for (std::uint32_t vertical : {0u, 1u})
            for (int sign : {1, -1}) {
                d.Warp = TextWarp{style, vertical, 100 * sign, 100 * sign, -100 * sign};
                d.UpdateWarp();
                QPainterPath outline = run;
                d.CreateWarper()(outline, 0);
                EXPECT_GT(outline.elementCount(), run.elementCount()) << style << " " << vertical << " " << sign;
            }
    d.Warp = TextWarp{TextWarp_Bulge, 1, 1000, 1000, 1000};
    d.UpdateWarp();
    QPainterPath outline = run;
    TestSupport::MessageCapture quiet({.type = QtWarningMsg});
    d.CreateWarper()(outline, 0);
    EXPECT_TRUE(outline.isEmpty());
}

// Every element of the two paths equal bit for bit (QPainterPath's own
// comparison allows a tolerance).
bool sameBits(const QPainterPath& a, const QPainterPath& b)
{
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element x = a.elementAt(i), y = b.elementAt(i);
        if (x.type != y.type || std::memcmp(&x.x, &y.x, sizeof x.x) != 0 || std::memcmp(&x.y, &y.y, sizeof x.y) != 0)
            return false;
    }
    return true;
}

TEST(TextLayerHolder, OneWarperBendsEachRunOnceAndAnswersAsANewOne)
{
    // The tiles of a render hand one warper the same glyph runs, in
    // coordinates that differ in their last bits from tile to tile. Whatever
    // it hands back must be what a new warper gives for that very outline:
    // the same runs, runs differing below single precision, runs differing
    // above it, another fill rule, and a run the warp leaves out.
    TextLayer::sDataHolder d;
    d.BoxWidth = 600;
    d.BoxHeight = 120;
    d.Warp = TextWarp{TextWarp_Arc, 0, 60, 20, -30};
    d.UpdateWarp();
    QPainterPath run;
    for (int k = 0; k < 5; ++k)
        run.addEllipse(QRectF(20 + k * 110, 25.3, 70.7, 80.1));
    const auto moved = [&](double dx, double dy, Qt::FillRule rule) {
        QPainterPath p = run;
        p.translate(dx, dy);
        p.setFillRule(rule);
        return p;
    };
    const QPainterPath cases[] = {
        run,
        moved(1e-9, -1e-9, Qt::OddEvenFill), // rounds to the same floats
        moved(0.001, 0.0, Qt::OddEvenFill),  // does not
        moved(0.0, 0.0, Qt::WindingFill),
        run,
    };
    const auto shared = d.CreateWarper();
    for (const QPainterPath& c : cases) {
        QPainterPath once = c, fresh = c;
        shared(once, 0);
        d.CreateWarper()(fresh, 0);
        EXPECT_GT(fresh.elementCount(), c.elementCount());
        EXPECT_TRUE(sameBits(once, fresh));
    }
    QPainterPath a = moved(0.001, 0.0, Qt::OddEvenFill), b = run;
    shared(a, 0);
    shared(b, 0);
    EXPECT_FALSE(sameBits(a, b)) << "outlines apart in single precision bend apart";

    d.Warp = TextWarp{TextWarp_Bulge, 1, 1000, 1000, 1000};
    d.UpdateWarp();
    const auto absurd = d.CreateWarper();
    TestSupport::MessageCapture quiet({.type = QtWarningMsg});
    for (int i = 0; i < 2; ++i) {
        QPainterPath p = run;
        absurd(p, 0);
        EXPECT_TRUE(p.isEmpty());
    }
}

TEST(TextLayerLoad, ProtocolByHandEqualsTheReaderHelper)
{
    TextLayerSetup s = setup(QStringLiteral("<p>Hello <b>bold</b> world</p>"));
    s.boxPosition = DPoint{12.25, 7.5};
    s.warp.Style = TextWarp_Flag;
    s.warp.Bend = 30;
    const auto a = make(s);

    // The same steps by hand.
    TextLayer b;
    b.SetData(TextLayer::DataPtr(new TextLayer::sDataHolder));
    TextLayer::sDataHolder& d = *b.data;
    d.TextDocument->setUndoRedoEnabled(false);
    d.BoxPosition = s.boxPosition;
    d.SetResolution(s.resolution);
    d.Antialias = true;
    QFont font = s.font;
    font.setStyleStrategy(QFont::StyleStrategy(192));
    d.TextDocument->setDefaultFont(font);
    d.TextDocument->setHtml(s.html);
    d.TextDocument->setUndoRedoEnabled(true);
    d.Warp = s.warp;
    d.UpdateWarp();
    b.SetPosition(d.GetTopLeft());
    d.Pixels = PixelPlane(0x201c, ChannelType_UInt8, ISize{0, 0});
    d.RenderAll();

    EXPECT_EQ(a->position.x, b.position.x);
    EXPECT_EQ(a->position.y, b.position.y);
    EXPECT_EQ(a->data->WarpBounds, d.WarpBounds);
    EXPECT_EQ(a->data->TextDocument->defaultFont().styleStrategy(), 192);
    ASSERT_EQ(a->data->Pixels.size(), d.Pixels.size());
    EXPECT_GT(alphaSum(d.Pixels), 100.0);
    EXPECT_EQ(alphaSum(a->data->Pixels), alphaSum(d.Pixels));
    EXPECT_TRUE(a->data->TextDocument->isUndoRedoEnabled());
}

TEST(TextLayerRender, EmptyTextClearsTheWholePlane)
{
    TextLayer::sDataHolder d;
    d.Pixels = PixelPlane(0x201c, ChannelType_UInt8, ISize{128, 64});
    const std::uint8_t v = 200;
    DataStorage::fillRect(*d.Pixels.channelForWrite(ChannelId_Alpha), IRect(0, 0, 128, 64), &v);
    RectRegion changed;
    d.RenderAll(&changed);
    EXPECT_EQ(alphaSum(d.Pixels), 0.0);
    ASSERT_EQ(changed.rects().size(), 1u);
    EXPECT_EQ(changed.bounds(), IRect(0, 0, 128, 64));
}

TEST(TextLayerRender, PlaneSizesInWholeTiles)
{
    struct Case {
        ISize before;
        ISize after;
    };
    // A fixed 400 x 100 box: 448 x 128 whether the plane was larger or smaller.
    for (const Case& c : {Case{{512, 128}, {448, 128}}, Case{{128, 64}, {448, 128}}, Case{{0, 0}, {448, 128}}}) {
        TextLayer::sDataHolder d;
        d.TextDocument->setDefaultFont(dejaVu(20));
        d.SetResolution(DPoint{72, 72});
        d.BoxWidth = 400;
        d.BoxHeight = 100;
        d.TextDocument->setTextWidth(400);
        d.TextDocument->setPlainText(QStringLiteral("Fixed box"));
        d.Pixels = PixelPlane(0x201c, ChannelType_UInt8, c.before);
        RectRegion changed;
        d.RenderAll(&changed);
        EXPECT_EQ(d.Pixels.size(), c.after) << c.before.width;
        // Painted: the full rectangle; stale: what the old plane had beyond it.
        RectRegion want;
        want.assign(IRect(0, 0, 400, 100));
        if (c.before.width > 0) {
            RectRegion old;
            old.assign(IRect(0, 0, c.before.width, c.before.height));
            old.subtract(IRect(0, 0, 400, 100));
            want.unite(old);
        }
        RectRegion diff = changed;
        for (const IRect& r : want)
            diff.subtract(r);
        EXPECT_TRUE(diff.isEmpty());
        RectRegion missing = want;
        for (const IRect& r : changed)
            missing.subtract(r);
        EXPECT_TRUE(missing.isEmpty());
    }
    // A 100 x 30 box at a fractional position into an empty plane: 128 x 64,
    // one tile, exactly the box reported.
    TextLayer::sDataHolder d;
    d.TextDocument->setDefaultFont(dejaVu(16));
    d.SetResolution(DPoint{72, 72});
    d.BoxWidth = 100;
    d.BoxHeight = 30;
    d.BoxPosition = DPoint{3.4, 5.75};
    d.TextDocument->setTextWidth(100);
    d.TextDocument->setPlainText(QStringLiteral("Box"));
    d.Pixels = PixelPlane(0x201c, ChannelType_UInt8, ISize{0, 0});
    RectRegion changed;
    d.RenderAll(&changed);
    EXPECT_EQ(d.Pixels.size(), (ISize{128, 64}));
    EXPECT_EQ(changed.bounds(), IRect(0, 0, 100, 30));
    EXPECT_GT(alphaSum(d.Pixels), 20.0);
}

TEST(TextLayerRender, AutomaticBoxKeepsALargeEnoughPlane)
{
    // An automatic box whose plane is at most 1.6 times the area needed
    // keeps it; a larger one is reallocated to whole tiles.
    const QString text = QStringLiteral("<p>Automatic box, first paragraph</p><p>and the second one</p>"
                                        "<p>and a third</p><p>and a fourth line of text</p>");
    auto run = [&](ISize before) {
        TextLayer::sDataHolder d;
        d.TextDocument->setDefaultFont(dejaVu(40));
        d.SetResolution(DPoint{72, 72});
        d.TextDocument->setHtml(text);
        d.Pixels = PixelPlane(0x201c, ChannelType_UInt8, before);
        d.RenderAll();
        return std::make_pair(d.Pixels.size(), d.GetSize());
    };
    const auto [fresh, size] = run(ISize{0, 0});
    const int W = int(std::ceil(size.x)), H = int(std::ceil(size.y));
    EXPECT_EQ(fresh, (ISize{(W + 63) / 64 * 64, (H + 63) / 64 * 64}));
    // Kept: one tile wider, area ratio below 1.6.
    const ISize near{fresh.width + 64, fresh.height};
    ASSERT_GT(near.height, H);
    ASSERT_LT(double(near.width) * near.height / (double(W) * H), 1.6);
    EXPECT_EQ(run(near).first, near);
    // Reallocated: ratio above 1.6.
    EXPECT_EQ(run(ISize{fresh.width * 2, fresh.height * 2}).first, fresh);
}

TEST(TextLayerRender, OnlyTheChangedAreaIsPainted)
{
    TextLayerSetup s = setup(QStringLiteral("<p>First line of text</p><p>Second line of text</p>"), 20);
    s.boxWidth = 300;
    s.boxHeight = 80;
    const auto layer = make(s);
    TextLayer::sDataHolder& d = *layer->data;
    std::vector<double> wholeAlpha;
    for (int y = 40; y < 60; ++y)
        for (int x = 10; x < 60; ++x)
            wholeAlpha.push_back(CombineTest::unitAt(d.Pixels, ChannelId_Alpha, x, y));
    // Mark every pixel, then render a region of the second line only.
    const std::uint8_t mark = 77;
    DataStorage::fillRect(*d.Pixels.channelForWrite(ChannelId_Red), d.Pixels.rect(), &mark);
    RectRegion changed;
    renderRegion(d, IRect(10, 40, 60, 60), &changed);
    // Painted: the region; also reported, the plane beyond the box (stale).
    EXPECT_EQ(changed.intersected(IRect(0, 0, 300, 80)).bounds(), IRect(10, 40, 60, 60));
    EXPECT_EQ(changed.bounds(), d.Pixels.rect());
    // Outside the region the marks stay; inside, the text was painted anew.
    EXPECT_EQ(CombineTest::unitAt(d.Pixels, ChannelId_Red, 5, 5), 77.0 / 255.0);
    EXPECT_EQ(CombineTest::unitAt(d.Pixels, ChannelId_Red, 100, 50), 77.0 / 255.0);
    bool repainted = false;
    for (int y = 40; y < 60; ++y)
        for (int x = 10; x < 60; ++x)
            repainted |= CombineTest::unitAt(d.Pixels, ChannelId_Red, x, y) != 77.0 / 255.0;
    EXPECT_TRUE(repainted);
    // The region's pixels are those of the whole render, up to Qt drawing
    // a glyph cut by the tile's edge a few levels apart.
    std::size_t k = 0;
    int apart = 0;
    for (int y = 40; y < 60; ++y)
        for (int x = 10; x < 60; ++x)
            apart += std::fabs(CombineTest::unitAt(d.Pixels, ChannelId_Alpha, x, y) - wholeAlpha[k++]) > 2.5 / 255;
    EXPECT_LE(apart, 20) << "of 1000 pixels";
}

TEST(TextLayerRender, StraightAlphaKeepsTheTextColour)
{
    // Red text: every covered pixel keeps full red in straight alpha, only
    // its alpha falls off at the edges.
    const auto layer = make(setup(QStringLiteral("<span style='color:#ff0000'>Edge of red</span>"), 28));
    const PixelPlane& p = layer->data->Pixels;
    int partial = 0, worst = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const double a = CombineTest::unitAt(p, ChannelId_Alpha, x, y);
            if (a <= 0.0)
                continue;
            if (a < 1.0)
                ++partial;
            // The rounding of premultiplied values grows as alpha falls.
            if (a >= 16.0 / 255.0) {
                worst = std::max(worst, int(std::lround((1.0 - CombineTest::unitAt(p, ChannelId_Red, x, y)) * 255)));
                worst = std::max(worst, int(std::lround(CombineTest::unitAt(p, ChannelId_Green, x, y) * 255)));
            }
        }
    EXPECT_GT(partial, 50) << "antialiased edges";
    EXPECT_LE(worst, 8);
}

TEST(TextLayerRender, AntialiasOffPaintsWholePixelsOnly)
{
    // Both hints off: every pixel is covered or not, also in a partial
    // render below the top (no line band then).
    TextLayerSetup s = setup(QStringLiteral("<p>Hard edges</p><p>second line</p>"), 26);
    s.antialias = false;
    const auto layer = make(s);
    TextLayer::sDataHolder& d = *layer->data;
    EXPECT_EQ(d.TextDocument->defaultFont().styleStrategy(), 320);
    RectRegion changed;
    renderRegion(d, IRect(0, 30, 120, 60), &changed);
    const PixelPlane& p = d.Pixels;
    int covered = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const double a = CombineTest::unitAt(p, ChannelId_Alpha, x, y);
            ASSERT_TRUE(a == 0.0 || a == 1.0) << x << "," << y << ": " << a;
            covered += a == 1.0;
        }
    EXPECT_GT(covered, 200);
}

TEST(TextLayerRender, CoverageMatchesHbView)
{
    // hb-view draws the same string with the same font file at 48 pixels;
    // the total ink (sum of coverage) and the ink's height agree within a
    // few percent.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("hb.png"));
    const QString text = QStringLiteral("Quick brown fox");
    QProcess hb;
    hb.start(QStringLiteral("hb-view"),
             {QStringLiteral("--font-size=48"), QStringLiteral("--margin=0"), QStringLiteral("--background=#FFFFFF"),
              QStringLiteral("--foreground=#000000"), QStringLiteral("--output-format=png"), QStringLiteral("-o"), png,
              QString::fromLatin1(kFontFile), text});
    ASSERT_TRUE(hb.waitForFinished(30000));
    ASSERT_EQ(hb.exitCode(), 0) << hb.readAllStandardError().constData();
    QImage ref(png);
    ASSERT_FALSE(ref.isNull());
    ref = ref.convertToFormat(QImage::Format_Grayscale8);
    double refInk = 0;
    int refTop = ref.height(), refBottom = 0;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x) {
            const double ink = 1.0 - ref.pixelColor(x, y).valueF();
            refInk += ink;
            if (ink > 0.5) {
                refTop = std::min(refTop, y);
                refBottom = std::max(refBottom, y + 1);
            }
        }

    const auto layer = make(setup(text, 48));
    const double ink = alphaSum(layer->data->Pixels);
    const IRect box = inkBox(layer->data->Pixels);
    EXPECT_NEAR(ink / refInk, 1.0, 0.04) << ink << " vs " << refInk;
    EXPECT_NEAR(double(box.height()), double(refBottom - refTop), 2.0);
}

TEST(TextLayerRender, WarpedTextFollowsTheWarpAndClearsMissedTiles)
{
    TextLayerSetup s = setup(QStringLiteral("Warped line"), 40);
    const auto plain = make(s);
    s.warp.Style = TextWarp_Arc;
    s.warp.Bend = 60;
    const auto warped = make(s);
    const TextLayer::sDataHolder& w = *warped->data;
    // The plane spans the warped bounds, and the text rises into the arc: the
    // ink's middle column reaches far higher than its ends.
    EXPECT_NEAR(w.GetSize().x, w.WarpBounds[2] - w.WarpBounds[0], 1e-9);
    const PixelPlane& p = w.Pixels;
    auto topInk = [&](int x) {
        for (int y = 0; y < p.height(); ++y)
            if (CombineTest::unitAt(p, ChannelId_Alpha, x, y) > 0.5)
                return y;
        return p.height();
    };
    const IRect box = inkBox(p);
    ASSERT_FALSE(box.isEmpty());
    int middle = p.height();
    for (int x = box.left + box.width() * 2 / 5; x < box.left + box.width() * 3 / 5; ++x)
        middle = std::min(middle, topInk(x));
    int end = p.height();
    for (int x = box.left; x < box.left + box.width() / 10; ++x)
        end = std::min(end, topInk(x));
    EXPECT_LT(middle + 10, end);
    // Ink comparable to the plain text's (the arc stretches the top).
    EXPECT_NEAR(alphaSum(p) / alphaSum(plain->data->Pixels), 1.0, 0.35);
    EXPECT_EQ(warped->position.x, w.GetTopLeft().x);
}

TEST(TextLayerRender, RefusesAHugePlaneAndKeepsTheOldOne)
{
    TextLayerSetup s = setup(QStringLiteral("x"), 12);
    const auto layer = make(s);
    TextLayer::sDataHolder& d = *layer->data;
    const ISize before = d.Pixels.size();
    d.Placement.ScaleX = 1e6;
    RectRegion changed;
    d.RenderAll(&changed);
    EXPECT_EQ(d.Pixels.size(), before);
    EXPECT_TRUE(changed.isEmpty());
    // Non-finite values from a file take their defaults.
    d.Placement.ScaleX = std::nan("");
    d.BoxWidth = HUGE_VAL;
    d.BoxPosition.x = -HUGE_VAL;
    d.RenderAll(&changed);
    EXPECT_EQ(d.Placement.ScaleX, 1.0);
    EXPECT_EQ(d.BoxWidth, 0.0);
    EXPECT_EQ(d.BoxPosition.x, 0.0);
    EXPECT_GT(alphaSum(d.Pixels), 1.0);
}

TEST(OutlineEngine, PlainAndOutlinedTextDifferOnlyAtEdges)
{
    // The same layout painted directly and through the outline engine with
    // a warper that changes nothing: the ink agrees, and the pixels differ
    // only slightly, at the glyph edges.
    QTextLayout layout(QStringLiteral("Outline engine edges"), dejaVu(30));
    layout.beginLayout();
    layout.createLine().setPosition(QPointF(0, 0));
    layout.endLayout();
    QImage a(420, 60, QImage::Format_ARGB32_Premultiplied), b = a;
    a.fill(0);
    b.fill(0);
    {
        QPainter p(&a);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(4.5, 6);
        layout.draw(&p, QPointF(0, 0));
    }
    auto device = GetGlyphOutlineHook().CreateOutlineDevice(b);
    int calls = 0;
    device->setWarper([&](QPainterPath&, int) { ++calls; });
    {
        QPainter p(device->device());
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(4.5, 6);
        layout.draw(&p, QPointF(0, 0));
    }
    EXPECT_GT(calls, 0);
    double inkA = 0, inkB = 0, diff = 0;
    int differing = 0, large = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int va = qAlpha(a.pixel(x, y)), vb = qAlpha(b.pixel(x, y));
            inkA += va;
            inkB += vb;
            diff += std::abs(va - vb);
            differing += va != vb;
            large += std::abs(va - vb) > 128;
        }
    ASSERT_GT(inkA, 1000.0);
    EXPECT_NEAR(inkB / inkA, 1.0, 0.03);
    // Mean difference per inked unit, and almost no pixel off by half.
    EXPECT_LT(diff / inkA, 0.25);
    EXPECT_LT(large, 40);
    std::printf("plain vs outlined text: ink ratio %.4f, mean |difference| %.3f levels over %d differing pixels, "
                "%d above 128\n",
                inkB / inkA, diff / std::max(differing, 1), differing, large);
}

TEST(OutlineEngine, WarperMovesGlyphsAndOtherPaintingPassesUnwarped)
{
    QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(0);
    auto device = GetGlyphOutlineHook().CreateOutlineDevice(img);
    // A warper that shifts every glyph 100 pixels right, in user space.
    device->setWarper([](QPainterPath& p, int) { p.translate(100, 0); });
    {
        QPainter p(device->device());
        p.scale(0.5, 1.0); // user space halves x: the shift becomes 50 device pixels
        p.setFont(dejaVu(30));
        p.setPen(Qt::black);
        p.drawText(QPointF(0, 40), QStringLiteral("I"));
        p.fillRect(QRectF(0, 60, 40, 20), Qt::black); // not text: unwarped
        p.setClipRect(QRectF(0, 0, 400, 50));
        p.drawText(QPointF(0, 90), QStringLiteral("I")); // clipped away
    }
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += qAlpha(img.pixel(x, y)) > 128;
        return n;
    };
    EXPECT_EQ(inkIn(0, 0, 45, 50), 0) << "the glyph left its place";
    EXPECT_GT(inkIn(50, 0, 70, 50), 20) << "and landed 50 device pixels right";
    EXPECT_EQ(inkIn(0, 60, 20, 80), 400) << "the rectangle, unwarped";
    EXPECT_EQ(inkIn(0, 81, 200, 100), 0) << "the clip holds";
}

TEST(TextLayerOps, MoveCloneAndValidate)
{
    const auto layer = make(setup(QStringLiteral("Move me"), 20));
    const DPoint box = layer->data->BoxPosition, pos = layer->position;
    Layer::ptr_t clone(static_cast<Layer*>(layer->Clone()));
    auto& c = static_cast<TextLayer&>(*clone);
    EXPECT_EQ(c.data.get(), layer->data.get());
    tBufferMgr<PixelPlane> pool;
    c.Move(DPoint{3.5, -2}, ISize{100, 100}, pool, 0);
    EXPECT_NE(c.data.get(), layer->data.get()) << "moving the clone detaches";
    EXPECT_EQ(c.data->BoxPosition.x, box.x + 3.5);
    EXPECT_EQ(c.data->BoxPosition.y, box.y - 2);
    EXPECT_EQ(c.position.x, pos.x + 3.5);
    EXPECT_EQ(c.position.y, pos.y - 2);
    EXPECT_EQ(layer->data->BoxPosition.x, box.x);
    EXPECT_EQ(c.data->Pixels.channel(ChannelId_Alpha), layer->data->Pixels.channel(ChannelId_Alpha))
        << "the raster is not rendered again";

    // Validate: the same format leaves the shared holder alone; another
    // sample type converts the plane.
    DocumentData doc;
    doc.channelSet = 0x201c;
    doc.channelType = ChannelType_UInt8;
    Layer::ptr_t second(static_cast<Layer*>(layer->Clone()));
    auto& s = static_cast<TextLayer&>(*second);
    s.Validate(doc, false);
    EXPECT_EQ(s.data.get(), layer->data.get());
    doc.channelType = ChannelType_UInt16;
    s.Validate(doc, false);
    EXPECT_NE(s.data.get(), layer->data.get());
    EXPECT_EQ(s.data->Pixels.commonType(), ChannelType_UInt16);
    EXPECT_NEAR(alphaSum(s.data->Pixels), alphaSum(layer->data->Pixels), 1.0);
}

TEST(TextLayerOps, ApplyTransformRelativeAndDirect)
{
    const auto src = make(setup(QStringLiteral("Turn"), 30));
    const DPoint size = src->data->GetSize();
    tBufferMgr<PixelPlane> pool;
    // Relative: a quarter turn about the layer's own box.
    LayerTransform t;
    t.angle = 90;
    t.SetGeometry(src->position, size.x, size.y);
    Layer::ptr_t copy(static_cast<Layer*>(src->Clone()));
    auto& turned = static_cast<TextLayer&>(*copy);
    turned.ApplyTransform(*src, t, ISize{200, 200}, pool, 0, nullptr);
    EXPECT_FLOAT_EQ(turned.data->Placement.RotationAngle, 90.0f);
    EXPECT_NE(turned.data.get(), src->data.get());
    const IRect ink = inkBox(turned.data->Pixels);
    EXPECT_GT(ink.height(), ink.width()) << "upright text turned on its side";
    // Direct: the transform is the placement itself; "DPI" changes the
    // resolution.
    std::uint32_t* direct = pool.GetRawBuffer(QStringLiteral("DirectXForm"), 1, true);
    *direct = 1;
    double dpi = 144;
    std::memcpy(pool.GetRawBuffer8(QStringLiteral("DPI"), sizeof dpi, true), &dpi, sizeof dpi);
    LayerTransform d;
    d.scaleX = 2;
    d.SetGeometry(DPoint{5, 6}, size.x, size.y);
    Layer::ptr_t copy2(static_cast<Layer*>(src->Clone()));
    auto& direct2 = static_cast<TextLayer&>(*copy2);
    direct2.ApplyTransform(*src, d, ISize{200, 200}, pool, 0, nullptr);
    EXPECT_EQ(direct2.data->Placement.ScaleX, 2.0);
    EXPECT_EQ(direct2.data->ResolutionY, 144.0);
    const DRect placed = GPU::TransformRect(d.matrix, DRect(0, 0, direct2.data->GetSize().x, direct2.data->GetSize().y));
    EXPECT_EQ(direct2.position.x, placed.left);
    EXPECT_EQ(direct2.data->BoxPosition.x, direct2.position.x);
}

TEST(SafeTextDocument, OnlyDataImagesAreLoaded)
{
    // A local file the HTML names: never opened. The same picture as a
    // data: URL: shown.
    QTemporaryDir dir;
    QImage red(12, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("local.png"));
    ASSERT_TRUE(red.save(file));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    red.save(&buf, "PNG");
    const QString dataUrl = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());

    SafeTextDocument doc;
    EXPECT_FALSE(doc.resource(QTextDocument::ImageResource, QUrl::fromLocalFile(file)).isValid());
    EXPECT_FALSE(doc.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://example.invalid/x.png")))
                     .isValid());
    EXPECT_FALSE(doc.resource(QTextDocument::StyleSheetResource, QUrl(dataUrl)).isValid());
    const QVariant shown = doc.resource(QTextDocument::ImageResource, QUrl(dataUrl));
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(shown.value<QImage>().size(), QSize(12, 10));
    EXPECT_TRUE(DecodeDataUrlImage(QUrl(QStringLiteral("data:image/png;base64,!!!!"))).isNull());

    // Rendered: the local image paints nothing, the embedded one paints red.
    auto redPixels = [](const PixelPlane& p) {
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                n += CombineTest::unitAt(p, ChannelId_Alpha, x, y) > 0.9 &&
                     CombineTest::unitAt(p, ChannelId_Red, x, y) > 0.9 &&
                     CombineTest::unitAt(p, ChannelId_Green, x, y) < 0.1;
        return n;
    };
    const auto local = make(setup(QStringLiteral("<img src='%1' width='12' height='10'>").arg(QUrl::fromLocalFile(file).toString())));
    EXPECT_EQ(redPixels(local->data->Pixels), 0) << "at most a placeholder";
    const auto embedded = make(setup(QStringLiteral("<img src='%1'>").arg(dataUrl)));
    // Qt scales the picture from screen to text resolution (72 dpi): fewer
    // than its 120 pixels, but clearly there.
    EXPECT_GT(redPixels(embedded->data->Pixels), 40);
    // A copy of the holder keeps the safe document.
    TextLayer::sDataHolder copy(*local->data);
    EXPECT_FALSE(copy.TextDocument->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(file)).isValid());
    EXPECT_EQ(copy.TextDocument->toHtml(), local->data->TextDocument->toHtml());
}

TEST(TextLayerNode, CompositeIsThePlaneBlendedByHand)
{
    const ISize kSize{192, 96};
    DocBuilder b(kSize);
    b.raster(Cases::white());
    DocumentData::ptr_t doc = b.doc;
    TextLayerSetup s = setup(QStringLiteral("<span style='color:#2060c0'>Node</span> text"), 30);
    s.boxPosition = DPoint{20.5, 10.25};
    Layer::ptr_t layer(MakeTextLayer(s, doc->channelSet & 0x3fffe, doc->channelType, doc->profile));
    layer->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner);
    layer->blendChannels = doc->channelSet & 0x3fffe;
    doc->AddLayer(layer, 0, 0, 0);
    const PixelFormat format(doc->channelSet & 0x3fffe, doc->channelType);
    GPU::PyramidCache target(format, doc->size, doc->profile, cBaseNodeSG::CacheLimit);
    std::vector<Scriptable::ptr<cBaseRasterLayerSG>> nodes;
    for (auto it = doc->root->children.rbegin(); it != doc->root->children.rend(); ++it) {
        Layer* l = it->get();
        if (l->GetLayerType() == Layer::Type_Text)
            nodes.emplace_back(new cTextLayerSG(0, l->id, l));
        else
            nodes.emplace_back(new cRasterLayerSG(0, l->id, l));
        nodes.back()->Setup(format, doc->size, doc->profile, nullptr, 0);
    }
    ChannelRegions changed;
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->Update(changed, true, i == 0, nullptr);
    target.UpdateFrom(changed);
    GPU::PyramidCache::Level& level = target.GetLevel(0);
    const ChannelRegions requested = level.dirty;
    IRect done;
    const int cancel = 0;
    tBufferMgr<PixelPlane> pool;
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->Render(level, requested, i == 0, done, &cancel, pool);
    const PixelPlane& composite = level.plane;

    const auto& text = static_cast<const TextLayer&>(*layer);
    const PixelPlane& raster = text.data->Pixels;
    const IPoint at{int(std::floor(text.position.x)), int(std::floor(text.position.y))};
    int worst = 0;
    double ink = 0;
    for (int y = 0; y < kSize.height; ++y)
        for (int x = 0; x < kSize.width; ++x) {
            const int rx = x - at.x, ry = y - at.y;
            const bool inside = rx >= 0 && ry >= 0 && rx < raster.width() && ry < raster.height();
            const double a = inside ? CombineTest::unitAt(raster, ChannelId_Alpha, rx, ry) : 0.0;
            ink += a;
            for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
                const double c = inside ? CombineTest::unitAt(raster, id, rx, ry) : 0.0;
                worst = std::max(worst, int(std::lround(std::fabs(c * a + (1.0 - a) -
                                                                  CombineTest::unitAt(composite, id, x, y)) * 255)));
            }
        }
    EXPECT_GT(ink, 100.0);
    EXPECT_LE(worst, 1);
}
