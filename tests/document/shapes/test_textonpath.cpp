// The text-on-path layer: laying out with DejaVu Sans, fitting the glyphs
// into the used part of the guide, alignment and spacing, the direction
// along straight, closed and degenerate guides, the mirroring flags, the
// baseline shifts, the range arithmetic on extreme values, and the layer
// operations (layout and render, move, transform, conform).

#include "TextOnPathSupport.h"

#include "document/model/DocumentData.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace TextOnPathTest;

::testing::Environment* const fontEnvironment = ::testing::AddGlobalTestEnvironment(new TextTestFont::Environment);

QRectF boxOf(const QPainterPath& p)
{
    return p.boundingRect();
}

// The glyph records of text as laid out with no guide.
std::vector<std::pair<unsigned, sGlyphPath>> layoutOf(const QString& text, int size = 20)
{
    // The records are returned as a copy, since the cache they come from belongs to the local
    // context.
    Ctx ctx;
    auto d = holder(text, DocPath::ptr_t(), size);
    return cacheFor(*d, ctx).Glyphs;
}

// The right edge of the last glyph that has an outline, measured from the layout's x = 0. The
// tests use it as the length of the text along a guide. Spaces are skipped, and text without any
// outline gives 0.
double rightOfLast(const QString& text)
{
    double r = 0.0;
    for (const auto& g : layoutOf(text))
        if (!g.second.path.isEmpty())
            r = boxOf(g.second.path).right();
    return r;
}

TEST(TextOnPath, WithoutGuideTheTextKeepsItsLayout)
{
    Ctx ctx;
    auto d = holder(QStringLiteral("Hi there"), DocPath::ptr_t());
    Cache& c = cacheFor(*d, ctx);
    // Seven letters and the space; the size is asserted because index 2 is read next.
    ASSERT_EQ(c.Glyphs.size(), 8u);
    EXPECT_TRUE(c.Glyphs[2].second.path.isEmpty()) << "the space is an empty record";
    QRectF all;
    for (const auto& g : c.Glyphs)
        all |= boxOf(g.second.path);
    // TextPosition is the top left corner of the union of the glyph boxes. The outline itself is
    // stored relative to that corner, so its own box starts at (0, 0).
    EXPECT_DOUBLE_EQ(c.TextPosition.x, all.left());
    EXPECT_DOUBLE_EQ(c.TextPosition.y, all.top());
    EXPECT_NEAR(c.Bounds.width(), all.width(), 1e-9);
    EXPECT_NEAR(c.Bounds.height(), all.height(), 1e-9);
    EXPECT_DOUBLE_EQ(boxOf(c.Outline).left(), 0.0);
    EXPECT_DOUBLE_EQ(boxOf(c.Outline).top(), 0.0);
    // 20 pt at 72 dpi: one line about 23 pixels high.
    EXPECT_GT(all.height(), 14.0);
    EXPECT_LT(all.height(), 24.0);
    EXPECT_GT(c.SpaceWidth, 5);
}

TEST(TextOnPath, CentredOnAHorizontalGuideOnlyTranslated)
{
    Ctx ctx;
    auto d = holder(QStringLiteral("mum"), polyline({{0, 50}, {100, 50}}));
    d->TextStyle.Alignment = 1;
    Cache& c = cacheFor(*d, ctx);
    ASSERT_EQ(c.Placed.size(), 3u);
    EXPECT_FALSE(c.Overflow);
    // With the last glyph's right edge at t, the layout is shifted by 50 - t/2. The ink runs from
    // left0 to t, so its middle lands at 50 - t/2 + (left0 + t)/2 = 50 + left0/2.
    const double left0 = boxOf(c.Glyphs[0].second.path).left();
    const QRectF box(c.TextPosition.x, c.TextPosition.y, c.Bounds.width(), c.Bounds.height());
    // Centred by the advance from the layout's x = 0, so the ink is off by
    // half the first glyph's left bearing.
    EXPECT_NEAR(box.center().x(), 50.0 + left0 / 2.0, 0.05);
    EXPECT_NEAR(box.bottom(), 50.0, 0.5) << "baseline on the guide";
    for (std::size_t i = 0; i < c.Placed.size(); ++i) {
        EXPECT_EQ(c.Placements[i].direction.x, 1.0);
        EXPECT_EQ(c.Placements[i].direction.y, 0.0);
        // Only moved: the same elements, shifted.
        const QPainterPath& from = c.Glyphs[i].second.path;
        const QPainterPath& to = c.Placed[i];
        // Equal counts make the comparison by index below meaningful and keep it in range.
        ASSERT_EQ(from.elementCount(), to.elementCount());
        // The first element gives the shift; each further element must have moved by the same
        // amount, which rules out turning and scaling.
        const double dx = to.elementAt(0).x - from.elementAt(0).x, dy = to.elementAt(0).y - from.elementAt(0).y;
        for (int k = 0; k < from.elementCount(); ++k) {
            EXPECT_DOUBLE_EQ(to.elementAt(k).x - from.elementAt(k).x, dx);
            EXPECT_DOUBLE_EQ(to.elementAt(k).y - from.elementAt(k).y, dy);
        }
        // The glyph's baseline in the layout lands on y = 50, so the vertical shift is the
        // difference between the two.
        EXPECT_NEAR(dy, 50.0 - c.Glyphs[i].second.baseline, 1e-9);
    }
}

// A point of the flattened circle of radius r about (cx, cy) at arc length
// s from its rightmost point, clockwise on screen.
DPoint onCircle(double cx, double cy, double r, double s)
{
    // y grows downwards, so a growing angle runs clockwise: s = r pi/2 gives (cx, cy + r), the
    // lowest point on screen. Lengths beyond one turn wrap by themselves, which the reversed range
    // test relies on.
    return DPoint{cx + r * std::cos(s / r), cy + r * std::sin(s / r)};
}

TEST(TextOnPath, AlignmentAndOffsetPlaceTheStart)
{
    const QString text = QStringLiteral("ab");
    const double t = rightOfLast(text);
    struct Case {
        int alignment, offset;
        double start;
    };
    // Were t 24, the end-aligned cases would start at 176 and 161 and the centred ones at 88 and
    // 78.
    const Case cases[] = {
        {0, 0, 0.0},
        {0, 15, 15.0},
        {2, 0, 200.0 - t},
        {2, 15, 200.0 - t - 15.0}, // the offset moves an end-aligned text back
        {1, 0, (200.0 - t) / 2.0},
        {1, -10, (200.0 - t) / 2.0 - 10.0},
        {3, 0, 0.0},               // two records spread over the whole guide
        {7, 5, 5.0},               // unknown alignments start at the start
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << k.alignment << " offset " << k.offset);
        Ctx ctx;
        auto d = holder(text, polyline({{0, 50}, {200, 50}}));
        d->TextStyle.Alignment = k.alignment;
        d->TextStyle.Offset = k.offset;
        Cache& c = cacheFor(*d, ctx);
        ASSERT_EQ(c.Placements.size(), 2u);
        // The guide starts at x = 0 and is level, so a point's x is its length along the guide.
        // Taking off the glyph's centre in the layout leaves the shift given to that record.
        EXPECT_NEAR(c.Placements[0].point.x - c.Placements[0].centre, k.start, 1e-9);
        // Two records have a single gap, which takes the whole spare length: the second record is
        // shifted by 200 - t and its right edge meets the guide's end.
        if (k.alignment == 3)
            EXPECT_NEAR(c.Placements[1].point.x - c.Placements[1].centre, 200.0 - t, 1e-9);
    }
}

TEST(TextOnPath, ReversedRangeOnAClosedGuideUsesTheGapBetween)
{
    constexpr double cx = 120, cy = 110, r = 80;
    Ctx ctx;
    // About 0.6 of the circle in text: more than the 0.4 the range gives.
    auto d = holder(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"), circle(cx, cy, r));
    // The start lies behind the end, so the used part crosses the seam: from 0.8 to 1 and on from
    // 0 to 0.2, which is 0.4 of the length.
    d->RangeStart = 0.8;
    d->RangeEnd = 0.2;
    Cache& c = cacheFor(*d, ctx);
    const double L = c.GuideLength();
    // The flattened circle is measured along its chords, so it comes out slightly shorter than the
    // true 502.7 pixels.
    ASSERT_NEAR(L, 2 * std::numbers::pi * r, 1.0);
    EXPECT_TRUE(c.IsClosed());
    EXPECT_TRUE(c.Overflow);
    ASSERT_FALSE(c.Placements.empty());
    // The fitted glyphs take at most 0.4 L, and the next would not fit.
    const std::size_t n = c.Placements.size();
    // Centre and width are in layout coordinates, so this is the right edge of the last fitted
    // glyph before it is placed. It is compared with 0.4 L, about 201 pixels.
    const double lastRight = c.Placements[n - 1].centre + c.Placements[n - 1].width / 2.0;
    EXPECT_LE(lastRight, 0.4 * L);
    // The text has no spaces and did not fit completely, so n is the index of the first glyph left
    // out.
    EXPECT_GT(boxOf(c.Glyphs[n].second.path).right(), 0.4 * L);
    // The first glyph starts at 0.8 L (0.8 L - L wrapped).
    const DPoint want = onCircle(cx, cy, r, 0.8 * L + c.Placements[0].centre);
    EXPECT_NEAR(c.Placements[0].point.x, want.x, 1.0);
    EXPECT_NEAR(c.Placements[0].point.y, want.y, 1.0);
}

TEST(TextOnPath, TextOnACircleFollowsItsTangent)
{
    constexpr double cx = 100, cy = 100, r = 60;
    Ctx ctx;
    auto d = holder(QStringLiteral("Round and round"), circle(cx, cy, r));
    Cache& c = cacheFor(*d, ctx);
    EXPECT_FALSE(c.Overflow);
    int placed = 0;
    for (const auto& p : c.Placements) {
        // A space keeps its placement record but has no width and no outline, so it is left out of
        // the count and of Placed.
        if (p.width <= 0.0)
            continue;
        ++placed;
        const double dx = p.point.x - cx, dy = p.point.y - cy;
        EXPECT_NEAR(std::hypot(dx, dy), r, 0.5);
        EXPECT_NEAR(std::hypot(p.direction.x, p.direction.y), 1.0, 1e-12);
        // The dot product of the radius and the unit direction, divided by r, is the cosine of the
        // angle between them: 0 for a tangent, 1 or -1 for a radial direction. The bound of 0.1
        // allows a deviation of almost 6 degrees.
        EXPECT_LT(std::fabs(dx * p.direction.x + dy * p.direction.y) / r, 0.1) << "tangent, not radial";
    }
    // Fifteen characters less two spaces.
    EXPECT_EQ(placed, 13);
    EXPECT_EQ(int(c.Placed.size()), placed);
    // The glyphs stand outside the circle: their boxes reach beyond r + 5
    // but not inside r - 3.
    for (const QPainterPath& q : c.Placed) {
        const QPointF m = boxOf(q).center();
        EXPECT_GT(std::hypot(m.x() - cx, m.y() - cy), r - 3.0);
    }
    const QRectF outer(c.TextPosition.x, c.TextPosition.y, c.Bounds.width(), c.Bounds.height());
    EXPECT_GT(outer.width(), 2 * r);
}

TEST(TextOnPath, FarRangeStartReturnsAtOnceAndNonFiniteFractionsAreTheEnds)
{
    Ctx ctx;
    auto guide = polyline({{0, 50}, {300, 50}});
    auto d = holder(QStringLiteral("Range"), guide);
    // The range is given in fractions of the guide length, so this start lies 1e15 lengths along
    // an open guide, which has nothing to wrap to.
    d->RangeStart = 1e15;
    QElapsedTimer t;
    t.start();
    Cache& c = cacheFor(*d, ctx);
    // Taking off one guide length at a time would need about 1e15 rounds, so the time limit
    // catches a range reduced by a loop.
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(c.Placed.empty()) << "the start lies beyond the open guide's end";

    auto closed = circle(100, 100, 50);
    auto e = holder(QStringLiteral("Range"), closed);
    // The same start on a closed guide wraps round instead. The circle is about 314 pixels long,
    // and the five letters still find room.
    e->RangeStart = 1e15;
    e->RangeEnd = 0.5;
    t.restart();
    Cache& c2 = cacheFor(*e, ctx);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(c2.Placed.size(), 5u);

    auto plain = holder(QStringLiteral("Range"), guide);
    auto nan = holder(QStringLiteral("Range"), guide);
    // A NaN start and an infinite end must act like the range of the untouched holder. The
    // comparison below is exact, because both should run through the same arithmetic.
    nan->RangeStart = std::nan("");
    nan->RangeEnd = std::numeric_limits<double>::infinity();
    // Copied, because the next call uses the same context and so syncs the same cache to another
    // holder.
    const std::vector<Cache::Placement> a = cacheFor(*plain, ctx).Placements;
    const std::vector<Cache::Placement> b = cacheFor(*nan, ctx).Placements;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].point.x, b[i].point.x);
        EXPECT_EQ(a[i].point.y, b[i].point.y);
    }
}

TEST(TextOnPath, PointsCloserThanAThousandthGiveNoDirection)
{
    Ctx ctx;
    // The second and third points lie about 0.0007 and 0.0009 from the first, both under a
    // thousandth. Their tiny segments are steep, so a direction taken from them would turn the
    // glyphs far off the horizontal.
    auto d = holder(QStringLiteral("ab"), polyline({{0, 50}, {0.0004, 50.0006}, {0.0008, 49.9995}, {100, 50}}));
    Cache& c = cacheFor(*d, ctx);
    ASSERT_EQ(c.Placed.size(), 2u);
    for (const auto& p : c.Placements) {
        EXPECT_NEAR(p.direction.x, 1.0, 1e-9);
        // The limit also tells where the direction is taken from: measured from the third point to
        // the last it would have y = 0.0005 / 100 = 5e-6, which is too much, while from the first
        // point it is 0.
        EXPECT_NEAR(p.direction.y, 0.0, 1e-7);
    }

    struct Case {
        const char* name;
        std::vector<DPoint> pts;
    };
    // Each point lies within a thousandth of the first, so no segment is left that could give a
    // direction.
    const Case cases[] = {
        {"open, all short", {{10, 10}, {10.0005, 10}, {10.0009, 10}}},
        {"closed, all short", {{10, 10}, {10.0004, 10}, {10, 10.0004}, {10, 10}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto e = holder(QStringLiteral("ab"), polyline(k.pts));
        Cache& ce = cacheFor(*e, ctx);
        // Without a direction nothing is placed, and the bounds collapse to no width rather than
        // holding NaN or the unplaced layout.
        EXPECT_TRUE(ce.Placed.empty());
        EXPECT_EQ(ce.Bounds.width(), 0.0);
    }
}

TEST(TextOnPath, JustifySpreadsTheSpareLengthBetweenRecords)
{
    const QString text = QStringLiteral("abcde");
    const double t = rightOfLast(text);
    Ctx ctx;
    // The guide is 30 pixels longer than the text. Five records have four gaps, so each gap grows
    // by 30 / 4 = 7.5, and the last right edge meets the guide's end.
    auto d = holder(text, polyline({{0, 40}, {t + 30.0, 40}}));
    d->TextStyle.Alignment = 3;
    Cache& c = cacheFor(*d, ctx);
    ASSERT_EQ(c.Placements.size(), 5u);
    const double start0 = c.Placements[0].point.x - c.Placements[0].centre;
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(c.Placements[i].point.x - c.Placements[i].centre - start0, 7.5 * double(i), 1e-9);
    EXPECT_NEAR(start0, 0.0, 1e-9);
}

TEST(TextOnPath, LetterSpacingStopsAtMinusASpace)
{
    Ctx ctx;
    auto guide = polyline({{0, 40}, {400, 40}});
    auto a = holder(QStringLiteral("spaced out"), guide);
    auto b = holder(QStringLiteral("spaced out"), guide);
    auto w = holder(QStringLiteral("spaced out"), guide);
    auto probe = holder(QStringLiteral("x"), guide);
    // Read out at once as a number, since the cache is synced to the other holders afterwards.
    const int space = cacheFor(*probe, ctx).SpaceWidth;
    a->TextStyle.LetterSpacing = -space;
    // Far below minus one space, so it must be held at the same limit as the holder above and give
    // identical positions.
    b->TextStyle.LetterSpacing = -1000;
    w->TextStyle.LetterSpacing = 4;
    const auto pa = cacheFor(*a, ctx).Placements;
    const auto pb = cacheFor(*b, ctx).Placements;
    const auto pw = cacheFor(*w, ctx).Placements;
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i)
        EXPECT_EQ(pa[i].point.x, pb[i].point.x);
    ASSERT_EQ(pw.size(), 10u);
    // Spacing is added after each record, the space included, so the tenth has nine times 4 = 36
    // pixels before it. The centre stays that of the unspaced layout, which is why the difference
    // shows the spacing alone.
    EXPECT_NEAR(pw[9].point.x - pw[9].centre, 4.0 * 9, 1e-9);
}

TEST(TextOnPath, BaselineShiftAndVerticalAlignment)
{
    struct Case {
        int va, shift;
    };
    for (const Case k : {Case{0, 0}, Case{0, 6}, Case{1, 0}, Case{2, 0}, Case{1, -3}}) {
        SCOPED_TRACE(testing::Message() << "va " << k.va << " shift " << k.shift);
        Ctx ctx;
        auto d = holder(QStringLiteral("x"), polyline({{0, 80}, {100, 80}}));
        d->TextStyle.VerticalAlignment = k.va;
        d->TextStyle.BaselineShift = k.shift;
        Cache& c = cacheFor(*d, ctx);
        ASSERT_EQ(c.Placed.size(), 1u);
        // A positive value moves the anchor below the baseline and so lifts the glyph. The
        // divisions are whole-number ones: with a LineMeasure of 23, alignment 1 and shift -3 give
        // 11 - 3 = 8 pixels up, and alignment 2 without a shift gives 3 pixels down.
        const int expect = k.shift + (k.va == 1 ? c.LineMeasure / 2 : 0) - (k.va == 2 ? c.LineMeasure / 6 : 0);
        const QRectF from = boxOf(c.Glyphs[0].second.path), to = boxOf(c.Placed[0]);
        // Anchor (centre, baseline + b) onto the guide point (., 80).
        EXPECT_NEAR(to.top() - from.top(), 80.0 - (c.Glyphs[0].second.baseline + expect), 1e-9);
    }
}

TEST(TextOnPath, FlagsReverseAndMirror)
{
    Ctx ctx;
    auto guide = polyline({{0, 50}, {200, 50}});
    auto plain = holder(QStringLiteral("m"), guide);
    Cache& c0 = cacheFor(*plain, ctx);
    // The box, baseline and centre are taken as values here, because the later calls with this
    // context sync the same cache to other holders and overwrite its glyphs.
    const QRectF g = boxOf(c0.Glyphs[0].second.path);
    const double base = c0.Glyphs[0].second.baseline;
    const double centre = c0.Placements[0].centre;

    // Reversed: the guide runs from (200, 50) to the left, the glyph turned
    // by 180 degrees and mirrored both ways, so it stands upright at the
    // right end.
    auto rev = holder(QStringLiteral("m"), guide);
    rev->TextStyle.Flags = 4;
    Cache& c4 = cacheFor(*rev, ctx);
    ASSERT_EQ(c4.Placed.size(), 1u);
    EXPECT_NEAR(c4.Placements[0].direction.x, -1.0, 1e-12);
    const QRectF r = boxOf(c4.Placed[0]);
    // The glyph's centre lies at its layout distance from the start of the guide, and the reversed
    // guide starts at x = 200 and counts to the left.
    EXPECT_NEAR(r.center().x(), 200.0 - centre, 1e-6);
    // Upright again, the glyph keeps what it had below the baseline below the guide.
    EXPECT_NEAR(r.bottom(), 50.0 + (g.bottom() - base), 1e-6);
    EXPECT_NEAR(r.width(), g.width(), 1e-6);

    // Bit 0: flipped below the guide.
    auto flip = holder(QStringLiteral("m"), guide);
    flip->TextStyle.Flags = 1;
    Cache& c1 = cacheFor(*flip, ctx);
    ASSERT_EQ(c1.Placed.size(), 1u);
    const QRectF f = boxOf(c1.Placed[0]);
    // The distances from the baseline change sides: a glyph from 10 above the baseline down to the
    // baseline itself comes to cover y 50 to 60 instead of 40 to 50.
    EXPECT_NEAR(f.top(), 50.0 - (g.bottom() - base), 1e-6);
    EXPECT_NEAR(f.bottom(), 50.0 + (base - g.top()), 1e-6);

    // The change of bit 2 alone reverses the cached guide; back again
    // restores it.
    auto toggled = holder(QStringLiteral("m"), guide);
    Cache& ct = cacheFor(*toggled, ctx);
    // Kept as a copy, since the cached points are reordered by the syncs that follow.
    const DPoint first = ct.GuidePoints.front();
    toggled->TextStyle.Flags = 4;
    ct.Sync(*toggled, Cache::Change_Flags, ctx);
    EXPECT_EQ(ct.GuidePoints.front().x, 200.0);
    // The guide in the holder still has its original order, so reading it again must apply the
    // reversal once more.
    ct.Sync(*toggled, Cache::Change_Guide, ctx);
    EXPECT_EQ(ct.GuidePoints.front().x, 200.0) << "a guide sync keeps the reversed order";
    toggled->TextStyle.Flags = 0;
    ct.Sync(*toggled, Cache::Change_Flags, ctx);
    EXPECT_EQ(ct.GuidePoints.front().x, first.x);
}

TEST(TextOnPath, SyncRunsOnlyTheStepsAChangeNeeds)
{
    Ctx ctx;
    auto d = holder(QStringLiteral("steps"), polyline({{0, 50}, {200, 50}}));
    Cache& c = cacheFor(*d, ctx);
    // Reset by hand, so that a later true can only come from the sync under test.
    d->NeedsRender = false;
    // The change bits only say what to look at. Sync compares the values with those it holds, so
    // even Change_All marks nothing for unchanged data.
    c.Sync(*d, Cache::Change_All, ctx);
    EXPECT_EQ(c.marks, 0);
    EXPECT_FALSE(d->NeedsRender) << "nothing changed";

    d->TextStyle.Fill.Color = DataStorage::ColorExchange(QColor(200, 10, 10));
    c.Sync(*d, Cache::Change_Paint, ctx);
    EXPECT_EQ(c.marks, 0) << "a fill only renders again";
    EXPECT_TRUE(d->NeedsRender);

    d->NeedsRender = false;
    d->TextStyle.Offset = 12;
    c.Sync(*d, Cache::Change_Layout, ctx);
    // The offset moves the start along the guide but leaves the glyph outlines as they are, so the
    // layout stays valid.
    EXPECT_EQ(c.marks, Cache::Mark_Placement);
    EXPECT_TRUE(d->NeedsRender);
    c.PlaceGlyphs();

    d->Resolution[0] = d->Resolution[1] = 144.0;
    c.Sync(*d, Cache::Change_Resolution, ctx);
    // A new resolution changes the size of the outlines, and the placement depends on their
    // widths, so both steps are stale.
    EXPECT_EQ(c.marks, Cache::Mark_Layout | Cache::Mark_Placement);
    // Sync only marks the work, so the glyphs still have their 72 dpi size here. LayoutText then
    // builds them at 144 dpi, twice as high.
    const double before = boxOf(c.Glyphs[0].second.path).height();
    c.LayoutText();
    EXPECT_NEAR(boxOf(c.Glyphs[0].second.path).height(), 2.0 * before, 0.6);

    // Non-finite resolutions take 72 dpi.
    d->Resolution[0] = std::nan("");
    d->Resolution[1] = -std::numeric_limits<double>::infinity();
    c.Sync(*d, Cache::Change_Resolution, ctx);
    // 72 dots per inch are 72 / 0.0254 = 2834.6 dots per metre, rounded to 2835.
    EXPECT_EQ(c.device.dotsPerMeterX(), 2835);
    EXPECT_EQ(c.device.dotsPerMeterY(), 2835);
}

// The smallest rectangle around the pixels with any alpha, in the plane's own coordinates and with
// right and bottom exclusive. It is empty when nothing is drawn.
IRect coverageBounds(const DataStorage::PixelPlane& plane)
{
    IRect r;
    const DataStorage::DataChannel* a = plane.channel(ChannelId_Alpha);
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x) {
            std::uint8_t v = 0;
            DataStorage::getData(*a, IRect(x, y, x + 1, y + 1), &v, 1);
            // The first pixel found replaces the rectangle instead of being united with it, so the
            // result does not depend on how an empty rectangle takes part in a union.
            if (v)
                r = r.isEmpty() ? IRect(x, y, x + 1, y + 1) : r.united(IRect(x, y, x + 1, y + 1));
        }
    return r;
}

TEST(TextOnPath, LayoutGlyphsMovesTheLayerAndRendersOnce)
{
    Ctx ctx;
    TextOnPathLayer layer;
    // Fractional coordinates make the difference between the layer position and the whole-pixel
    // origin of the raster matter.
    auto d = holder(QStringLiteral("Render me"), polyline({{20.5, 60.25}, {220, 90}}));
    d->TextStyle.Stroke.Mode = 1;
    d->TextStyle.Stroke.Width = 3;
    d->TextStyle.Stroke.JoinStyle = Qt::RoundJoin;
    layer.SetData(d);
    const ISize canvas{256, 128};
    RectRegion changed;
    layer.LayoutGlyphs(*d, &canvas, ctx, &changed);
    EXPECT_FALSE(d->NeedsRender);
    Cache& c = *GetTextOnPathLayerCache(ctx);
    // The stroke is centred on the outline, so half its width of 3 lies outside. A round join
    // reaches no further than that.
    const double m = 1.5;
    EXPECT_EQ(layer.position.x, c.TextPosition.x - m);
    EXPECT_EQ(layer.position.y, c.TextPosition.y - m);
    ASSERT_FALSE(changed.isEmpty());
    // The ink lies within the box and margin, from the raster's origin
    // floor(position).
    const IRect ink = coverageBounds(d->rendered);
    ASSERT_FALSE(ink.isEmpty());
    const double ox = std::floor(layer.position.x), oy = std::floor(layer.position.y);
    EXPECT_GE(ink.left + ox, c.TextPosition.x - m - 1);
    EXPECT_LE(ink.right + ox, c.TextPosition.x + c.Bounds.width() + m + 1);
    EXPECT_GE(ink.top + oy, c.TextPosition.y - m - 1);
    EXPECT_LE(ink.bottom + oy, c.TextPosition.y + c.Bounds.height() + m + 1);
    // A lower limit as well, so that a raster with only part of the text in it does not pass.
    EXPECT_GT(ink.width(), c.Bounds.width() - 2);

    // Nothing stale: a second call renders nothing.
    RectRegion again;
    layer.LayoutGlyphs(*d, &canvas, ctx, &again);
    EXPECT_TRUE(again.isEmpty());

    // Empty text: bounds empty, the raster's alpha cleared.
    d->text.clear();
    // The text was edited directly in the holder, so the cache has to be synced before the layout
    // can notice it. The call after it passes no region, which is allowed.
    c.Sync(*d, Cache::Change_Text, ctx);
    layer.LayoutGlyphs(*d, &canvas, ctx, nullptr);
    EXPECT_TRUE(coverageBounds(d->rendered).isEmpty());
    EXPECT_EQ(d->GetBounds(ctx).width(), 0.0);
}

TEST(TextOnPath, ChangedAreaOfARasterThatTurnedNarrowKeepsTheOldArea)
{
    // A wide line turned upright: the raster is made anew, narrower than
    // before; the changed area is the new drawing plus the old area the new
    // raster no longer covers, so that its pixels are composited away.
    Ctx ctx;
    TextOnPathLayer layer;
    auto d = holder(QStringLiteral("wide wide wide wide"), polyline({{0, 50}, {400, 50}}));
    layer.SetData(d);
    const ISize canvas{512, 512};
    layer.LayoutGlyphs(*d, &canvas, ctx, nullptr);
    // Taken by value before the guide changes, because the next layout replaces the raster.
    const IRect before = d->rendered.rect();
    d->SetPath(polyline({{50, 0}, {50, 400}}), ctx);
    RectRegion changed;
    layer.LayoutGlyphs(*d, &canvas, ctx, &changed);
    const IRect after = d->rendered.rect();
    // Without a narrower raster the checks below would not test the case at all.
    ASSERT_LT(after.width(), before.width());
    const IRect ink = coverageBounds(d->rendered);
    ASSERT_FALSE(ink.isEmpty());
    // The changed area must reach every edge of the new ink.
    EXPECT_EQ(changed.intersected(ink).bounds(), ink);
    // Intersecting the changed bounds with the allowed area gives them back only if they lie
    // inside it. The allowed area is the old raster joined with the new one down to the last inked
    // row.
    EXPECT_EQ(changed.bounds(), before.united(IRect(0, 0, after.width(), ink.bottom)).intersected(changed.bounds()));
    for (const IRect& r : changed)
        EXPECT_TRUE(before.united(after).contains(r));
}

TEST(TextOnPath, MoveShiftsGuideAndLayerInBothBranches)
{
    for (bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cache holds the layout" : "cache serves other data");
        Ctx ctx;
        TextOnPathLayer layer;
        auto guide = polyline({{10, 40}, {200, 40}});
        auto d = holder(QStringLiteral("Move"), guide);
        layer.SetData(d);
        const ISize canvas{256, 128};
        layer.LayoutGlyphs(*d, &canvas, ctx, nullptr);
        const DPoint before = layer.position;
        const DPoint guideBefore = guide->GetData().position;
        if (!cached) {
            auto other = holder(QStringLiteral("other"), guide);
            // Syncing another holder through the same context pushes this layer's layout out of
            // the cache, so Move has to work without it.
            cacheFor(*other, ctx);
        }
        layer.Move(DPoint{10, 5}, canvas, ctx, 0);
        EXPECT_NEAR(layer.position.x, before.x + 10, 1e-9);
        EXPECT_NEAR(layer.position.y, before.y + 5, 1e-9);
        // The test holds the guide too, so Move must write to a copy. The checks go through
        // layer.data, since that is what the layer uses after the move.
        ASSERT_NE(layer.data->path.get(), guide.get()) << "the guide was detached";
        EXPECT_EQ(layer.data->path->GetData().position.x, guideBefore.x + 10);
        EXPECT_EQ(layer.data->path->GetData().position.y, guideBefore.y + 5);
        EXPECT_EQ(guide->GetData().position.x, guideBefore.x) << "the shared guide stays";
        // The next layout renders where the layer already is.
        layer.LayoutGlyphs(*layer.data, &canvas, ctx, nullptr);
        // The layout computes the position afresh from the guide. If guide and layer had moved by
        // different amounts, the layer would jump here.
        EXPECT_NEAR(layer.position.x, before.x + 10, 1e-9);
        EXPECT_NEAR(layer.position.y, before.y + 5, 1e-9);
        EXPECT_FALSE(layer.data->NeedsRender);
    }
}

TEST(TextOnPath, TransformResizesTheFontOnlyWhenAsked)
{
    for (bool resize : {false, true}) {
        SCOPED_TRACE(resize ? "ResizeFont" : "no ResizeFont");
        Ctx ctx;
        // The option is a named buffer in the context. Asking for it with one byte is enough to
        // switch the resizing on, and no value is written to it.
        if (resize)
            ctx.GetRawBuffer(QStringLiteral("ResizeFont"), 1, true);
        TextOnPathLayer layer;
        auto d = holder(QStringLiteral("Scale"), polyline({{10, 40}, {200, 40}}), 15);
        layer.SetData(d);
        const ISize canvas{256, 256};
        layer.LayoutGlyphs(*d, &canvas, ctx, nullptr);
        // The transform reads from this copy and writes to the layer, so the copy must keep its
        // font size and guide.
        TextOnPathLayer source(layer);
        LayerTransform xf;
        xf.scaleY = 2.0;
        // The box of the guide, from x = 10 to 200 at y = 40. A level line has no height, so 1 is
        // given instead of 0.
        xf.SetGeometry(DPoint{10, 40}, 190, 1);
        layer.ApplyTransform(source, xf, canvas, ctx, 0, nullptr);
        // The vertical scale of 2 turns 15 into 30 when the option is set.
        EXPECT_EQ(layer.data->TextStyle.FontSize, resize ? 30 : 15);
        EXPECT_EQ(source.data->TextStyle.FontSize, 15) << "the source keeps its data";
        EXPECT_NE(layer.data->path.get(), source.data->path.get());
        EXPECT_FALSE(layer.data->NeedsRender) << "laid out and rendered";
    }
}

TEST(TextOnPath, ValidateConvertsTheRasterToTheDocument)
{
    Ctx ctx;
    TextOnPathLayer layer;
    auto d = holder(QStringLiteral("Doc"), polyline({{10, 40}, {200, 40}}));
    layer.SetData(d);
    const ISize canvas{256, 128};
    layer.LayoutGlyphs(*d, &canvas, ctx, nullptr);
    // A further reference to the holder, both to make it shared and to look at the old raster
    // after the conversion.
    const TextOnPathLayer::DataPtr shared = layer.data;
    DocumentData doc;
    doc.channelSet = 0x2002; // grey and alpha
    doc.channelType = DataStorage::ChannelType_UInt16;
    layer.Validate(doc, false);
    EXPECT_NE(layer.data.get(), shared.get()) << "a shared holder is copied first";
    EXPECT_EQ(layer.data->rendered.commonType(), DataStorage::ChannelType_UInt16);
    // The mask covers bits 1 to 17, so bit 0 plays no part in the comparison.
    EXPECT_EQ(layer.data->rendered.channelMask(0x3fffe), 0x2002u);
    EXPECT_EQ(shared->rendered.commonType(), DataStorage::ChannelType_UInt8);
}

} // namespace
