// Glyph outlines of a laid-out line against HarfBuzz shaping the same font
// file (hb-shape, FreeType extents): one record per glyph with the same
// glyph index, pen advances and glyph boxes within half a pixel at 72 dpi,
// white space as empty records on the baseline; the origin, the clip and
// several lines.

#include "document/shapes/qtext/TextLayout2Path.h"

#include "TextTestFont.h"

#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Ilvex::sGlyphPath;
using Records = std::vector<std::pair<unsigned, sGlyphPath>>;

::testing::Environment* const fontEnvironment = ::testing::AddGlobalTestEnvironment(new TextTestFont::Environment);

constexpr int kPixels = 20; // 20 pt at 72 dpi
constexpr double kUnitsPerEm = 2048.0;

struct HbGlyph {
    unsigned index = 0;
    double pen = 0.0, advance = 0.0;          // pixels
    double left = 0.0, top = 0.0, w = 0.0, h = 0.0; // box relative to the pen and baseline, y down
};

std::vector<HbGlyph> HbShape(const QString& text)
{
    QProcess p;
    p.start(QStringLiteral("hb-shape"),
            {QStringLiteral("--font-funcs=ft"), QStringLiteral("--show-extents"), QStringLiteral("--no-glyph-names"),
             QStringLiteral("--output-format=json"), QStringLiteral("--font-size=upem"), TextTestFont::kFile, text});
    EXPECT_TRUE(p.waitForFinished(20000));
    const QJsonArray glyphs = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    std::vector<HbGlyph> out;
    const double s = kPixels / kUnitsPerEm;
    double pen = 0.0;
    for (const QJsonValue& v : glyphs) {
        const QJsonObject o = v.toObject();
        HbGlyph g;
        g.index = unsigned(o.value(QStringLiteral("g")).toInt());
        g.pen = pen + o.value(QStringLiteral("dx")).toDouble() * s;
        g.advance = o.value(QStringLiteral("ax")).toDouble() * s;
        g.left = o.value(QStringLiteral("xb")).toDouble() * s;
        g.top = -o.value(QStringLiteral("yb")).toDouble() * s;
        g.w = o.value(QStringLiteral("w")).toDouble() * s;
        g.h = -o.value(QStringLiteral("h")).toDouble() * s;
        pen += g.advance;
        out.push_back(g);
    }
    return out;
}

// The text laid out as the text-on-path layer does: one unwrapped line on a
// 72-dpi device.
struct Layout {
    QImage device{1, 1, QImage::Format_Mono};
    QTextLayout layout;

    explicit Layout(const QString& text, double width = 16000.0)
    {
        device.setDotsPerMeterX(2835);
        device.setDotsPerMeterY(2835);
        QFont font(TextTestFont::kFamily);
        font.setPointSizeF(kPixels);
        layout.setText(text);
        layout.setFont(QFont(font, &device));
        QTextOption option;
        option.setWrapMode(width < 16000.0 ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        double y = 0.0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0.0, y));
            y += line.height();
        }
        layout.endLayout();
    }
};

Records Convert(const QTextLayout& layout, QPointF origin = {}, QRectF clip = {})
{
    Records out;
    Ilvex::TextLayout2Path(layout, origin, clip, out);
    return out;
}

class AgainstHarfBuzz : public ::testing::TestWithParam<const char*> {};

TEST_P(AgainstHarfBuzz, GlyphsAdvancesAndBoxes)
{
    const QString text = QString::fromUtf8(GetParam());
    const std::vector<HbGlyph> hb = HbShape(text);
    ASSERT_FALSE(hb.empty());
    Layout l(text);
    const Records ours = Convert(l.layout);
    ASSERT_EQ(ours.size(), hb.size());

    const double baseline = l.layout.lineAt(0).ascent();
    // The pen of each record: the HarfBuzz pen plus the offset of the first
    // inked glyph, so that a different start of the line does not count.
    double shift = 0.0;
    bool anchored = false;
    for (std::size_t i = 0; i < hb.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "glyph " << i);
        EXPECT_EQ(ours[i].first, hb[i].index);
        EXPECT_DOUBLE_EQ(ours[i].second.baseline, baseline);
        EXPECT_EQ(ours[i].second.character, 0);
        const QPainterPath& path = ours[i].second.path;
        if (hb[i].w == 0.0 || hb[i].h == 0.0) {
            EXPECT_TRUE(path.isEmpty());
            continue;
        }
        ASSERT_FALSE(path.isEmpty());
        const QRectF box = path.boundingRect();
        if (!anchored) {
            shift = box.left() - (hb[i].pen + hb[i].left);
            EXPECT_NEAR(shift, 0.0, 0.5);
            anchored = true;
        }
        const double x = hb[i].pen + shift;
        EXPECT_NEAR(box.left(), x + hb[i].left, 0.5);
        EXPECT_NEAR(box.right(), x + hb[i].left + hb[i].w, 0.5);
        EXPECT_NEAR(box.top(), baseline + hb[i].top, 0.5);
        EXPECT_NEAR(box.bottom(), baseline + hb[i].top + hb[i].h, 0.5);
    }

    // The advances one by one, between consecutive inked glyphs.
    for (std::size_t i = 0; i + 1 < hb.size(); ++i) {
        if (ours[i].second.path.isEmpty() || ours[i + 1].second.path.isEmpty())
            continue;
        const double a = ours[i + 1].second.path.boundingRect().left() - hb[i + 1].left -
                         (ours[i].second.path.boundingRect().left() - hb[i].left);
        EXPECT_NEAR(a, hb[i].advance + (hb[i + 1].pen - hb[i].pen - hb[i].advance), 0.5) << "after glyph " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, AgainstHarfBuzz,
                         ::testing::Values("Hello, World", "Ta ff fi", "AVAW  Wa.", " lead and trail ",
                                           "\xc3\xa9t\xc3\xa9 \xc3\x85ngstr\xc3\xb6m", "0123456789"));

TEST(TextLayout2Path, OriginMovesEveryRecord)
{
    Layout l(QStringLiteral("Move me"));
    const Records a = Convert(l.layout);
    const Records b = Convert(l.layout, QPointF(10.25, -5.5));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(b[i].second.baseline, a[i].second.baseline - 5.5);
        if (a[i].second.path.isEmpty())
            continue;
        const QRectF ra = a[i].second.path.boundingRect(), rb = b[i].second.path.boundingRect();
        EXPECT_NEAR(rb.left() - ra.left(), 10.25, 1e-9);
        EXPECT_NEAR(rb.top() - ra.top(), -5.5, 1e-9);
    }
}

TEST(TextLayout2Path, ClipKeepsGlyphsWhoseBoxMeetsIt)
{
    Layout l(QStringLiteral("abc def ghi"));
    const Records all = Convert(l.layout);
    ASSERT_EQ(all.size(), 11u);
    // A clip ending inside the fifth glyph ('d'): a to d and the space
    // between them.
    const QRectF d = all[4].second.path.boundingRect();
    const QRectF clip(-100.0, -100.0, d.center().x() + 100.0, 300.0);
    const Records kept = Convert(l.layout, {}, clip);
    ASSERT_EQ(kept.size(), 5u);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].first, all[i].first);
    // A clip below the line keeps nothing.
    EXPECT_TRUE(Convert(l.layout, {}, QRectF(0.0, 500.0, 1000.0, 10.0)).empty());
}

TEST(TextLayout2Path, LinesInOrderEachLeftToRight)
{
    Layout l(QStringLiteral("one two three four gave six"), 90.0);
    ASSERT_GE(l.layout.lineCount(), 2);
    const Records r = Convert(l.layout);
    double lastBaseline = -1e9, lastX = -1e9;
    int lines = 0;
    for (const auto& [index, g] : r) {
        if (g.baseline > lastBaseline + 1e-9) {
            ++lines;
            lastBaseline = g.baseline;
            lastX = -1e9;
        }
        EXPECT_GE(g.baseline, lastBaseline - 1e-9);
        if (!g.path.isEmpty()) {
            EXPECT_GE(g.path.boundingRect().left(), lastX);
            lastX = g.path.boundingRect().left();
        }
    }
    EXPECT_EQ(lines, l.layout.lineCount());
    // Every character is one glyph in this text, spaces included.
    EXPECT_EQ(r.size(), std::size_t(QStringLiteral("one two three four gave six").size()));
}

} // namespace
