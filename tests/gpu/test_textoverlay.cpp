// The viewport's text overlay without any GL: the picture it renders (text
// over a blurred dark halo), where it places it, and which style changes
// render it again. Font sizes come from the font metrics of whatever font
// the system substitutes.

#include "ViewportTestSupport.h"

#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/decoration/ShapeImage.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Ilvex;
using GPU::cDecoShape;
using GPU::cShapeImage;
using GPU::Decoration;
using GPU::FastViewport;
namespace DS = Ilvex::DataStorage;

namespace {

// An opacity no rendering ever sets: it stays as long as nothing renders.
constexpr float kUntouched = 0.123f;

// Each test gets its own 640 x 480 viewport and works on the overlay that viewport owns. Tests
// read the picture, offset and opacity through the helpers. They detect a rendering by planting an
// opacity first and checking whether it survives.
class TextOverlay : public GPU::Test::ViewportAppTest {
protected:
    void SetUp() override
    {
        ViewportAppTest::SetUp();
        vp_ = std::make_unique<FastViewport>();
        vp_->SetGeometry(IRect(0, 0, 640, 480));
    }
    void TearDown() override
    {
        // The viewport goes before the base fixture takes down what it was built on, the reverse
        // of the order in SetUp.
        vp_.reset();
        ViewportAppTest::TearDown();
    }

    Decoration& Deco() { return vp_->GetTextDecoration(); }
    cShapeImage& Shape()
    {
        // The overlay's picture is looked up by image kind and the number 1, the same number
        // MarkUntouched passes when it sets the opacity.
        auto* s = dynamic_cast<cShapeImage*>(Deco().FindShape(cDecoShape::KindImage, 1));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The rendered picture as 0xAARRGGBB words, row by row.
    std::vector<std::uint32_t> Rendered(int& w, int& h)
    {
        const DS::DataPyramid& p = Shape().GetPyramid();
        w = p.size().width;
        h = p.size().height;
        std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
        // Rows are packed at four bytes a pixel without padding, so pixel (x, y) is word y * w +
        // x. An empty picture has no buffer to fill, so the read is left out and the result is an
        // empty vector.
        if (!px.empty())
            p.getData(IRect(0, 0, w, h), px.data(), unsigned(w * 4), DS::PixelFormat::bgra8);
        return px;
    }
    // Size of the rendered picture of a text in the current style.
    QSize ImageSize(const QString& text) const
    {
        // The picture is 2 pixels larger than the measured text on each side, which gives the halo
        // some room. A text measuring 50 x 36 makes a picture of 54 x 40.
        const QSize m = QFontMetrics(vp_->GetTextStyle().font).size(0, text);
        return QSize(m.width() + 4, m.height() + 4);
    }
    // Marks the overlay so that a later rendering shows.
    void MarkUntouched() { Deco().SetShapeOpacity(1, kUntouched); }
    // The exact float comparison is sound because the very same constant was stored. A rendering
    // stores the colour's alpha divided by 255, and 0.123 * 255 = 31.365 is no whole alpha.
    bool Untouched() { return Shape().GetOpacity() == kUntouched; }
    QPointF Offset() { return QPointF(Deco().GetTransform().dx(), Deco().GetTransform().dy()); }

    std::unique_ptr<FastViewport> vp_;
};

// Picks one byte out of a 0xAARRGGBB word: shift 24 gives alpha, 16 red, 8 green and 0 blue. For
// 0xC8FAB428 a shift of 16 gives 0xFA = 250.
int channel(std::uint32_t argb, int shift)
{
    return int((argb >> shift) & 0xff);
}

} // namespace

TEST_F(TextOverlay, DefaultStyle)
{
    FastViewport::TextStyle st;
    vp_->GetTextStyle(st);
    // As Qt alignment flags this is AlignHCenter (0x04) with AlignTop (0x20), the centred top
    // position that the placement test expects by default.
    EXPECT_EQ(st.placement, 0x24);
    EXPECT_EQ(st.horizontalMargin, 10);
    EXPECT_EQ(st.verticalMargin, 2);
    EXPECT_EQ(st.color, QColor(255, 255, 255, 160));
    EXPECT_EQ(st.font.family(), QStringLiteral("Verdana"));
    EXPECT_EQ(st.font.pixelSize(), 30);
    // QFont reports -1 for the point size when the size was given in pixels, so this confirms that
    // the 30 above is a pixel size.
    EXPECT_EQ(st.font.pointSize(), -1);
    EXPECT_EQ(st.font.weight(), 75);
    EXPECT_FALSE(st.font.italic());
    EXPECT_EQ(int(st.font.styleStrategy()), 0xC0);

    // Before any text: one visible image shape, the decoration hidden and
    // not connected.
    EXPECT_TRUE(vp_->GetText().isNull());
    EXPECT_EQ(Deco().GetShapeCount(), 1);
    EXPECT_TRUE(Shape().IsVisible());
    EXPECT_TRUE(Shape().GetBounds().isEmpty());
    EXPECT_FALSE(Deco().IsVisible());
    EXPECT_EQ(Deco().GetLayer(), 1);
    EXPECT_FALSE(vp_->IsConnected(&Deco()));
}

// The picture against the same text drawn here and blurred here: every
// pixel the text over its halo.
TEST_F(TextOverlay, RenderedPixelsAreTheTextOverItsHalo)
{
    FastViewport::TextStyle st;
    vp_->GetTextStyle(st);
    // Four different values, so that a swapped channel cannot pass. The alpha of 200 must not show
    // up in the pixels; it is compared with the shape's opacity at the end.
    st.color = QColor(250, 180, 40, 200);
    vp_->SetTextStyle(st);
    const QString text = QStringLiteral("Hg.|W");
    vp_->SetText(text);

    int w = 0, h = 0;
    const std::vector<std::uint32_t> got = Rendered(w, h);
    const QSize size = ImageSize(text);
    ASSERT_EQ(w, size.width());
    ASSERT_EQ(h, size.height());

    // t: the text's coverage as the painter draws it.
    const QColor pen(250, 180, 40);
    QImage t(w, h, QImage::Format_ARGB32);
    // Starting fully transparent makes the alpha of each pixel afterwards exactly what the painter
    // laid down there.
    t.fill(0);
    {
        QPainter painter(&t);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The pen is opaque although the style's colour has alpha 200. The alpha in t is therefore
        // pure glyph coverage, which is what the overlay's pixels are built from.
        painter.setPen(pen);
        painter.setFont(st.font);
        painter.drawText(QPointF(2.0, QFontMetrics(st.font).ascent() + 2), text);
    }
    // s: that coverage blurred.
    std::vector<std::uint8_t> s(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s[std::size_t(y * w + x)] = std::uint8_t(qAlpha(t.pixel(x, y)));
    std::vector<float> work(s.size());
    // The blur runs in place: s is both source and destination. The sharp coverage is still needed
    // for the comparison and is read from t, not from s.
    DS::gaussianBlurBuffer<std::uint8_t>(s.data(), w, s.data(), w, 1, nullptr, 1.5f, 1.5f, work.data(),
                                         IPoint{0, 0}, ISize{w, h}, nullptr, 0, -1);

    int far = 0, inner = 0, haloOnly = 0, mismatches = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t g = got[std::size_t(y * w + x)];
            const int tv = qAlpha(t.pixel(x, y));
            const int sv = s[std::size_t(y * w + x)];
            int expect[4]; // a, r, g, b
            // Without halo the pixel is the painter's own. The branch also keeps the formula below
            // from dividing by zero, since a is 0 where both coverages are 0.
            if (sv == 0) {
                const QRgb p = t.pixel(x, y);
                expect[0] = qAlpha(p);
                expect[1] = qRed(p);
                expect[2] = qGreen(p);
                expect[3] = qBlue(p);
            } else {
                const double tf = tv / 255.0, sf = sv / 255.0;
                // Text laid over a black halo. The halo adds alpha but no colour, so each channel
                // is the pen's share divided by the combined alpha. With tv 128 and sv 64, a is
                // about 0.627: alpha 160, red 200 and green 144 for this pen.
                const double a = sf + tf - sf * tf;
                expect[0] = int(a * 255.0 + 0.5);
                expect[1] = int(tf * pen.redF() / a * 255.0 + 0.5);
                expect[2] = int(tf * pen.greenF() / a * 255.0 + 0.5);
                expect[3] = int(tf * pen.blueF() / a * 255.0 + 0.5);
            }
            const int have[4] = {channel(g, 24), channel(g, 16), channel(g, 8), channel(g, 0)};
            // Each channel may differ by 1, which leaves room for another rounding of the same
            // formula.
            bool ok = true;
            for (int c = 0; c < 4; ++c)
                ok = ok && std::abs(have[c] - expect[c]) <= 1;
            // Only the first five bad pixels are printed, while the count goes on and is checked
            // after the loops. A wholly wrong picture thus gives a readable log.
            if (!ok && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") t " << tv << " s " << sv << ": argb " << have[0]
                              << " " << have[1] << " " << have[2] << " " << have[3] << ", expected " << expect[0]
                              << " " << expect[1] << " " << expect[2] << " " << expect[3];

            // Far from any glyph: fully transparent.
            if (tv == 0 && sv == 0) {
                ++far;
                EXPECT_EQ(have[0], 0);
            }
            // Inside a glyph: the pen colour at full alpha.
            if (tv == 255) {
                ++inner;
                EXPECT_EQ(have[0], 255);
                EXPECT_NEAR(have[1], 250, 1);
                EXPECT_NEAR(have[2], 180, 1);
                EXPECT_NEAR(have[3], 40, 1);
            }
            // Halo only: black with the halo's coverage as alpha.
            if (tv == 0 && sv > 0) {
                ++haloOnly;
                EXPECT_NEAR(have[0], sv, 1);
                EXPECT_EQ(have[1] + have[2] + have[3], 0);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The checks inside the loops prove nothing if no pixel reaches them. These three make sure
    // that empty background, solid glyph and pure halo all occurred in the picture.
    EXPECT_GT(far, 0);
    EXPECT_GT(inner, 0);
    EXPECT_GT(haloOnly, 0);
    // The colour's alpha is the opacity of the whole overlay, not of the
    // pixels.
    EXPECT_FLOAT_EQ(Shape().GetOpacity(), float(200 / 255.0));
}

TEST_F(TextOverlay, FirstTextConnectsTheOverlayOnTopOfItsLayer)
{
    auto below = std::make_unique<Decoration>();
    below->Reset(2, true, 1, 1.0f);
    below->AddArea(true, true, 1, 0, 0, 9, 9);
    below->RecalcBounds();
    // This decoration is connected before any text is set, so finding the overlay at the back of
    // the list later shows that it was put after an existing one.
    vp_->ConnectDecoration(below.get(), 1, nullptr);

    vp_->SetText(QStringLiteral("Caption"));
    EXPECT_TRUE(Deco().IsVisible());
    ASSERT_TRUE(vp_->IsConnected(&Deco()));
    ASSERT_EQ(vp_->GetDecorations().size(), 2u);
    EXPECT_EQ(vp_->GetDecorations().back(), &Deco());
    const QSize size = ImageSize(QStringLiteral("Caption"));
    const GPU::DRect b = Shape().GetBounds();
    EXPECT_EQ(b, GPU::DRect(0, 0, size.width(), size.height()));

    // The decoration belongs to this test and dies when the body ends, while the viewport lives
    // until TearDown. It has to leave the viewport first.
    vp_->DisconnectDecoration(below.get());
}

TEST_F(TextOverlay, PlacementFollowsAlignmentAndMargins)
{
    const QString text = QStringLiteral("Wg");
    vp_->SetText(text);
    const QSize size = ImageSize(text);
    const int w = size.width(), h = size.height();
    // The default: centred at the top.
    EXPECT_EQ(Offset(), QPointF(640 / 2 - w / 2, 2));

    struct Case {
        int placement;
        int vw, vh;
        int x, y;
    };
    // A centred axis ignores its margin, and an axis without any flag is centred too: placement 0
    // in 641 x 481 starts from 320 and 240. Right and bottom subtract the margin and the picture's
    // size from the viewport's side.
    const Case cases[] = {
        {Qt::AlignLeft | Qt::AlignTop, 640, 480, 10, 2},
        {Qt::AlignRight | Qt::AlignBottom, 640, 480, 640 - 10 - w, 480 - 2 - h},
        {Qt::AlignHCenter | Qt::AlignVCenter, 640, 480, 320 - w / 2, 240 - h / 2},
        {0, 641, 481, 641 / 2 - w / 2, 481 / 2 - h / 2},
        {Qt::AlignLeft | Qt::AlignBottom, 301, 199, 10, 199 - 2 - h},
        {Qt::AlignRight | Qt::AlignVCenter, 301, 199, 301 - 10 - w, 199 / 2 - h / 2},
        // Both bits of an axis: left and top win.
        {Qt::AlignLeft | Qt::AlignRight | Qt::AlignTop | Qt::AlignBottom, 640, 480, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "placement 0x" << std::hex << c.placement);
        vp_->SetGeometry(IRect(0, 0, c.vw, c.vh));
        // The mark comes after the geometry change, so the check at the end of the round covers
        // the style change alone.
        MarkUntouched();
        FastViewport::TextStyle st;
        // Starting from the current style leaves the placement as the only difference. A changed
        // margin would count as a rendering, as StyleChangesThatRenderAgain shows.
        vp_->GetTextStyle(st);
        st.placement = c.placement;
        vp_->SetTextStyle(st);
        EXPECT_EQ(Offset(), QPointF(c.x, c.y));
        // Only moved, not rendered again.
        EXPECT_TRUE(Untouched());
    }
}

TEST_F(TextOverlay, GeometryChangesPlaceTheTextAgain)
{
    vp_->SetText(QStringLiteral("Moving"));
    const int w = ImageSize(QStringLiteral("Moving")).width();
    MarkUntouched();
    // The rectangle is given by its edges, so the viewport is 300 wide and its middle is at 150.
    // Its origin (100, 50) does not enter the offset, which is relative to the viewport.
    vp_->SetGeometry(IRect(100, 50, 400, 350));
    EXPECT_EQ(Offset(), QPointF(150 - w / 2, 2));
    EXPECT_TRUE(Untouched());
}

TEST_F(TextOverlay, StyleChangesThatRenderAgain)
{
    vp_->SetText(QStringLiteral("Restyled"));

    // The flag renders says whether the planted opacity gets overwritten. That includes a change
    // of alpha alone, although AlphaAloneChangesOnlyTheOpacity shows the pixels staying the same.
    struct Case {
        const char* name;
        void (*change)(FastViewport::TextStyle&);
        bool renders;
    };
    // The changes add up, as each round starts from the style the previous one left. The colour
    // case keeps the alpha it finds; the next one sets it to 255, which is why the opacity checked
    // after the loop is 1.
    const Case cases[] = {
        {"nothing", [](FastViewport::TextStyle&) {}, false},
        {"placement", [](FastViewport::TextStyle& s) { s.placement = Qt::AlignRight | Qt::AlignBottom; }, false},
        {"horizontal margin", [](FastViewport::TextStyle& s) { s.horizontalMargin += 5; }, true},
        {"vertical margin", [](FastViewport::TextStyle& s) { s.verticalMargin += 5; }, true},
        {"colour", [](FastViewport::TextStyle& s) { s.color = QColor(0, 255, 0, s.color.alpha()); }, true},
        {"colour alpha", [](FastViewport::TextStyle& s) { s.color.setAlpha(255); }, true},
        {"font", [](FastViewport::TextStyle& s) { s.font.setPixelSize(s.font.pixelSize() + 6); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkUntouched();
        FastViewport::TextStyle st;
        vp_->GetTextStyle(st);
        c.change(st);
        vp_->SetTextStyle(st);
        EXPECT_EQ(!Untouched(), c.renders);
        // Reading the style back shows that it was stored in every case, also where nothing was
        // rendered.
        FastViewport::TextStyle now;
        vp_->GetTextStyle(now);
        EXPECT_EQ(now.placement, st.placement);
        EXPECT_EQ(now.color, st.color);
        EXPECT_EQ(now.font, st.font);
    }
    // The colour's alpha went into the opacity, not into the pixels.
    EXPECT_FLOAT_EQ(Shape().GetOpacity(), 1.0f);

    // Without text a change is only stored.
    vp_->SetText(QString());
    // Marked only after the text is gone. The margin change below would render again if there were
    // a text, as the table above shows.
    MarkUntouched();
    FastViewport::TextStyle st;
    vp_->GetTextStyle(st);
    st.horizontalMargin = 40;
    vp_->SetTextStyle(st);
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(vp_->GetTextStyle().horizontalMargin, 40);
}

TEST_F(TextOverlay, AlphaAloneChangesOnlyTheOpacity)
{
    vp_->SetText(QStringLiteral("Alpha"));
    int w0 = 0, h0 = 0;
    const std::vector<std::uint32_t> before = Rendered(w0, h0);
    EXPECT_FLOAT_EQ(Shape().GetOpacity(), float(160 / 255.0));

    FastViewport::TextStyle st;
    vp_->GetTextStyle(st);
    st.color.setAlpha(64);
    vp_->SetTextStyle(st);
    EXPECT_FLOAT_EQ(Shape().GetOpacity(), float(64 / 255.0));
    int w1 = 0, h1 = 0;
    // Equal words before and after: the new alpha of 64 reached the shape's opacity and left the
    // picture alone.
    EXPECT_EQ(Rendered(w1, h1), before);
}

TEST_F(TextOverlay, SameTextDoesNothing)
{
    vp_->SetText(QStringLiteral("Same"));
    MarkUntouched();
    // A position that no placement here would give, since the default one has y = 2. If setting
    // the same text placed it again, the transform would change.
    const QTransform moved = QTransform::fromTranslate(33, 44);
    Deco().SetTransform(moved);
    vp_->SetText(QStringLiteral("Same"));
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(Deco().GetTransform(), moved);

    // Another text renders and places again.
    vp_->SetText(QStringLiteral("Other"));
    EXPECT_FALSE(Untouched());
    // Back at the vertical margin of 2, so the hand-made translation was replaced.
    EXPECT_EQ(Deco().GetTransform().dy(), 2.0);
}

TEST_F(TextOverlay, NullAndEmptyTextsHideTheOverlay)
{
    // A text that measures 0 x 0 hides the overlay as a null text does; both
    // leave it connected.
    const QSize emptySize = QFontMetrics(vp_->GetTextStyle().font).size(0, QStringLiteral(""));
    struct Case {
        const char* name;
        QString text;
    };
    std::vector<Case> cases = {{"null", QString()}};
    // Whether this case applies depends on the metrics of the substituted font, so it is added
    // only where the measured size really is 0 x 0.
    if (emptySize.isNull())
        cases.push_back({"measured 0 x 0", QStringLiteral("")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round must start from a shown overlay because the round before left it hidden. The
        // first one also connects it.
        vp_->SetText(QStringLiteral("Shown"));
        ASSERT_TRUE(Deco().IsVisible());
        MarkUntouched();
        vp_->SetText(c.text);
        EXPECT_FALSE(Deco().IsVisible());
        EXPECT_TRUE(vp_->IsConnected(&Deco()));
        EXPECT_TRUE(Untouched());
        // Hiding does not blur the difference between a null and an empty text: GetText still
        // tells them apart.
        EXPECT_EQ(vp_->GetText().isNull(), c.text.isNull());
    }
    // Hidden text is not placed.
    const QTransform before = Deco().GetTransform();
    // The centre moves from 320 to 50, so placing the text here would be bound to change the
    // transform.
    vp_->SetGeometry(IRect(0, 0, 100, 100));
    EXPECT_EQ(Deco().GetTransform(), before);
}
