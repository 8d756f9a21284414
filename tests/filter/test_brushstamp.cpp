// The brush tip against its rendering rules written out here in double
// precision, one dab against a naive stamp of the integer bilinear rule and
// against the centroid it should have, the dab rectangle at the image's
// border, and the Gaussian weights of the blur brush's kernels.

#include "filter/tools/brush/BrushStamp.h"
#include "filter/tools/brush/GaussianKernel.h"

#include "datastorage/base/RectRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;

using Samples = std::vector<std::uint16_t>;

// The tip rendered straight from its rules, every row, in double precision.
struct ReferenceTip {
    // Width and height of the square tip; values holds side * side samples, row by row.
    int side = 0;
    double start = 0; // where the fall-off begins
    std::vector<int> values;
};

// Works out the edge width first, then gives each sample either one coverage value at its middle
// or an average over a 9 by 9 grid. The result is what BrushStamp::Build is held to.
ReferenceTip referenceTip(double inner, double outer)
{
    ReferenceTip t;
    // May be zero or negative: radii 7 and 6 give -1. The two steps below then widen it to 1, so
    // the fall-off starts at 5.
    double w = outer - inner;
    if (w < 2 && outer >= 10)
        w = 2;
    // Taking the smaller of outer and 1 keeps the start of the fall-off from going below zero.
    // Radii 0.3 and 0.6 give a width of 0.6 and a start of 0.
    if (w < 1)
        w = std::min(outer, 1.0);
    const double s = outer - w;
    t.start = s;
    // The rounded diameter plus 4 leaves an empty margin around the disc. Radius 2.5 gives side 9,
    // radius 3 gives side 10, so both odd and even sides occur.
    t.side = int(std::lround(2 * outer)) + 4;
    // With an odd side the centre lies in the middle of a sample, with an even side on the corner
    // between four. That is why every distance below is taken from x + 0.5.
    const double c = t.side / 2.0;
    // Tests the radii as passed in, not the widened w. An inner radius above the outer gives a
    // negative difference and so still supersamples.
    const bool supersample = outer - inner <= 10 && outer >= 1;
    // Both early returns come before the division, so n stays strictly between 0 and 1. The cubic
    // falls smoothly from 1 to 0 and passes 0.5 halfway: 2 * 0.125 - 3 * 0.25 + 1.
    auto coverage = [&](double d) {
        if (d <= s)
            return 1.0;
        if (d >= outer)
            return 0.0;
        const double n = (d - s) / w;
        return 2 * n * n * n - 3 * n * n + 1;
    };
    t.values.resize(std::size_t(t.side) * t.side);
    for (int y = 0; y < t.side; ++y)
        for (int x = 0; x < t.side; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
            double v = coverage(d);
            // 0.71 is just over half the diagonal of a sample (0.7071). A sample whose middle is
            // farther out than this cannot touch the disc, and one that much farther in lies
            // wholly inside it.
            if (supersample && d > outer + 0.71) {
                v = 0;
            } else if (supersample && d > outer - 0.71) {
                v = 0;
                // The sub-samples sit at the middles of a 9 by 9 grid, at 1/18, 3/18 and so on, so
                // the average has no bias to one side.
                for (int j = 0; j < 9; ++j)
                    for (int i = 0; i < 9; ++i)
                        v += coverage(std::hypot(x + (i + 0.5) / 9 - c, y + (j + 0.5) / 9 - c));
                v /= 81;
            }
            t.values[std::size_t(y) * t.side + x] = int(std::floor(65535 * v + 0.5));
        }
    return t;
}

struct TipCase {
    float inner;
    float outer;
};

class TipRendering : public testing::TestWithParam<TipCase> {};

TEST_P(TipRendering, MatchesTheRulesAndBoundsTheDab)
{
    // Checks in order: the radii and mode reported after Build, the size and samples of the tip,
    // the tight bounds behind dabSize, and the point symmetry.
    const TipCase tc = GetParam();
    BrushStamp stamp;
    // Set before Build on purpose: the check after it expects Bilinear, so Build has to put the
    // mode back.
    stamp.setInterpolationMode(BrushStamp::WholePixel);
    stamp.Build(tc.inner, tc.outer);
    EXPECT_EQ(stamp.interpolationMode(), BrushStamp::Bilinear);
    // The radii are reported as they were passed in, even where the edge was widened or the inner
    // radius exceeds the outer.
    EXPECT_EQ(stamp.innerRadius(), tc.inner);
    EXPECT_EQ(stamp.outerRadius(), tc.outer);

    const ReferenceTip ref = referenceTip(tc.inner, tc.outer);
    // Both size checks are fatal because the loops below index the tip by ref.side.
    ASSERT_EQ(stamp.tipSize(), ISize(ref.side, ref.side));
    ASSERT_EQ(stamp.tip().size(), ref.values.size());
    // Bounds start inside out, so the first covered sample sets all four. If none is covered,
    // right stays -1 and the check after the loop stops the test.
    int left = ref.side, top = ref.side, right = -1, bottom = -1;
    for (int y = 0; y < ref.side; ++y)
        for (int x = 0; x < ref.side; ++x) {
            const std::size_t i = std::size_t(y) * ref.side + x;
            // Single against double precision: one step of 65535 at most.
            ASSERT_NEAR(int(stamp.tip()[i]), ref.values[i], 1) << "sample " << x << ", " << y;
            if (stamp.tip()[i] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, 0);
    // The dab size is the tight box around non-zero samples, not the tip size with its margin. The
    // bounds are inclusive, hence the + 1.
    EXPECT_EQ(stamp.dabSize(), ISize(right - left + 1, bottom - top + 1));
    // The round tip is point-symmetric, whether mirrored or rendered whole.
    for (int y = 0; y < ref.side; ++y)
        for (int x = 0; x < ref.side; ++x)
            ASSERT_EQ(stamp.tip()[std::size_t(y) * ref.side + x],
                      stamp.tip()[std::size_t(ref.side - 1 - y) * ref.side + (ref.side - 1 - x)]);
}

// Supersampled hard edges (small and large, odd and even sides), wide soft
// edges without supersampling, the mirrored half above radius 32 with and
// without supersampling, radii below 1 and an inner radius above the outer.
INSTANTIATE_TEST_SUITE_P(Radii, TipRendering,
                         testing::Values(TipCase{0.0f, 0.5f}, TipCase{0.3f, 0.6f}, TipCase{2.5f, 2.5f},
                                         TipCase{3.0f, 5.0f}, TipCase{4.5f, 5.25f}, TipCase{10.0f, 10.0f},
                                         TipCase{0.0f, 12.0f}, TipCase{7.0f, 6.0f}, TipCase{31.0f, 32.0f},
                                         TipCase{45.0f, 50.0f}, TipCase{20.0f, 50.0f},
                                         TipCase{50.0f, 50.5f}));

// Where the fall-off starts: full coverage up to it, less beyond it (outside
// the supersampled band, which averages the outer edge).
TEST(BrushTip, SoftEdgeWidthRules)
{
    // start is the expected radius at which coverage begins to drop. It is checked against
    // referenceTip directly and against the built tip through its samples.
    struct Case {
        float inner, outer, start;
    } cases[] = {
        {10, 10, 8},  // full hardness at radius 10 still gets 2 pixels of edge
        {50, 50, 48}, // and so does any larger brush
        {9, 9, 8},    // below radius 10 one pixel
        {4.5f, 5, 4}, // an edge narrower than a pixel widens to one
        {3, 5, 3},    // wide enough as it is
        {0.3f, 0.6f, 0}, // a radius below one pixel is all edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inner << " / " << c.outer);
        BrushStamp stamp;
        stamp.Build(c.inner, c.outer);
        EXPECT_DOUBLE_EQ(referenceTip(c.inner, c.outer).start, c.start);
        const int side = stamp.tipSize().width;
        const double centre = side / 2.0;
        bool sawEdge = false;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
                const int v = stamp.tip()[std::size_t(y) * side + x];
                // 0.72 keeps just clear of the supersampled band, which begins 0.71 inside the
                // outer radius. For outer 0.6 the limit is negative, so no sample is tested here.
                if (d <= c.start - 1e-3 && d <= c.outer - 0.72) {
                    EXPECT_EQ(v, 65535) << x << ", " << y;
                }
                if (d > c.start + 0.05 && d < c.outer - 0.72) {
                    EXPECT_LT(v, 65535) << x << ", " << y;
                    EXPECT_GT(v, 0) << x << ", " << y;
                    sawEdge = true;
                }
            }
        // Only an edge wider than 1.5 must have samples in the tested ring. For radius 10 the ring
        // runs from 8.05 to 9.28; for radius 9 only from 8.05 to 8.28, which may miss every sample
        // middle.
        if (c.outer - c.start > 1.5f) {
            EXPECT_TRUE(sawEdge);
        }
    }
}

// --- One dab ---------------------------------------------------------------

// The integer rule of a dab, sample by sample, with taps outside the tip
// reading zero.
struct NaivePlacement {
    // The sample the tip is anchored to: image sample at.x, at.y reads tip sample tw / 2, th / 2.
    IPoint at;
    // Bilinear weights out of 10000, in the order own sample, x neighbour, y neighbour, diagonal;
    // the same order as w00, w10, w01, w11.
    int w[4];
    IRect visited; // bounds of the samples that were not full
};

// Blends one dab into buf, which holds only the window bufRect of the image. Returns true if at
// least one sample in reach was not yet full. placed is written only when the dab rectangle is not
// empty.
bool naiveStamp(const BrushStamp& st, Samples& buf, const IRect& bufRect, float cx, float cy, const ISize& image,
                NaivePlacement& placed)
{
    const ISize dab = st.dabSize();
    // The cast truncates toward zero, so -2.5 becomes -2 and not -3. The border test spells out
    // the same cast for DabRect.
    const int left = int(cx - dab.width * 0.5f);
    const int top = int(cy - dab.height * 0.5f);
    // Right and bottom are exclusive. The extra column and row are there because a tip placed at a
    // fraction spreads over one sample more than its own width.
    const IRect rect = IRect(left, top, left + dab.width + 1, top + dab.height + 1)
                           .intersected(IRect(0, 0, image.width, image.height))
                           .intersected(bufRect);
    if (rect.isEmpty())
        return false;
    const int tw = st.tipSize().width, th = st.tipSize().height;
    // Splits a centre into a whole sample i and a remainder f of at most half a sample. An even
    // tip of centre 30.3 gives i 30, step -1, weight 3000; 29.8 gives i 30, step 1, weight 2000.
    auto place = [](float c, int side, int& i, int& step, int& weight) {
        // Steps negative centres down, as the cast alone would turn -0.3 into 0. A whole negative
        // centre goes one lower as well: -2 gives -3, which an even tip moves back up to -2 in the
        // next step.
        i = int(c) - (c < 0 ? 1 : 0);
        if (side % 2 == 0 && c - i >= 0.5f)
            ++i;
        float f = c - i;
        // An odd tip has its centre in the middle of a sample, so the remainder is measured from i
        // + 0.5.
        if (side % 2 == 1)
            f -= 0.5f;
        // A tip shifted to the left makes each sample also read its right neighbour in the tip,
        // and the other way round.
        step = f < 0 ? 1 : -1;
        weight = int(std::lround(std::fabs(f) * 10000));
    };
    int ix, iy, sx, sy, ax, ay;
    place(cx, tw, ix, sx, ax);
    place(cy, th, iy, sy, ay);
    // Each product is cut off separately, so the sum can fall short of 10000. With ax and ay both
    // 3333 the weights are 4444, 2222, 2222 and 1110, in total 9998.
    const long long w[4] = {(10000 - ay) * (10000 - ax) / 10000, ax * (10000 - ay) / 10000,
                            ay * (10000 - ax) / 10000, ax * ay / 10000};
    placed = {IPoint(ix, iy), {int(w[0]), int(w[1]), int(w[2]), int(w[3])}, IRect()};
    // Returns 64 bits so that p * q further down is 64-bit too; 65535 * 65535 does not fit a
    // 32-bit int.
    auto tap = [&](int tx, int ty) -> long long {
        if (tx < 0 || ty < 0 || tx >= tw || ty >= th)
            return 0;
        return st.tip()[std::size_t(ty) * tw + tx];
    };
    bool visited = false;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            std::uint16_t& p = buf[std::size_t(y - bufRect.top) * bufRect.width() + (x - bufRect.left)];
            // Full samples count neither for the return value nor for the visited bounds, so a dab
            // over full samples alone reports nothing.
            if (p == 65535)
                continue;
            const int tx = x - ix + tw / 2, ty = y - iy + th / 2;
            const long long q =
                (tap(tx, ty) * w[0] + tap(tx + sx, ty) * w[1] + tap(tx, ty + sy) * w[2] + tap(tx + sx, ty + sy) * w[3] +
                 5000) /
                10000;
            // Adds q to the part still uncovered: p and q of 32768 give 65536 - 16384 = 49152. The
            // sum never passes 65535, and because the division cuts off, any q above 0 raises p by
            // at least 1.
            p = std::uint16_t(p + q - p * q / 65535);
            // Set even when q is 0, so the bounds cover each sample that could still take paint,
            // not just those that changed.
            visited = true;
            placed.visited = placed.visited.united(IRect(x, y, x + 1, y + 1));
        }
    return visited;
}

void expectTileAligned(const RectRegion& region, const ISize& image)
{
    // Tiles are 64 samples wide and high, cut off at the image's right and bottom. An image 150
    // wide therefore allows right edges at 64, 128 and 150.
    for (const IRect& r : region) {
        EXPECT_EQ(r.left % 64, 0);
        EXPECT_EQ(r.top % 64, 0);
        EXPECT_TRUE(r.right % 64 == 0 || r.right == image.width) << r.right;
        EXPECT_TRUE(r.bottom % 64 == 0 || r.bottom == image.height) << r.bottom;
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, image.width);
        EXPECT_LE(r.bottom, image.height);
    }
}

bool inRegion(const RectRegion& region, int x, int y)
{
    return std::any_of(region.begin(), region.end(), [&](const IRect& r) { return r.contains(IPoint(x, y)); });
}

TEST(BrushStampDab, MatchesTheNaiveIntegerStamp)
{
    const ISize image(150, 140);
    // A window that starts away from the origin shows up any mix of image and buffer coordinates,
    // since a sample's index is relative to bufRect.
    const IRect inner(7, 3, 143, 131);
    const IRect whole(0, 0, 150, 140);
    std::mt19937 rng(20261219);
    // Reaches past the image on both sides, so some dabs miss it and must leave buffer and regions
    // alone.
    std::uniform_real_distribution<float> pos(-12.0f, 160.0f);
    std::uniform_int_distribution<int> value(0, 65535);
    const TipCase tips[] = {{0, 3}, {4, 5}, {2.2f, 7.5f}, {10, 10}, {0, 0.6f}, {30, 40}};
    for (const TipCase& tc : tips) {
        BrushStamp stamp;
        stamp.Build(tc.inner, tc.outer);
        for (int round = 0; round < 120; ++round) {
            // A window of the image, or all of it for the centres around 0.
            const IRect bufRect = round < 60 ? inner : whole;
            Samples buf(std::size_t(bufRect.width()) * bufRect.height());
            // About one sample in eleven starts out full, so the skipping of full samples is
            // tested inside ordinary dabs.
            for (auto& v : buf)
                v = std::uint16_t(value(rng) < 6000 ? 65535 : value(rng));
            Samples expected = buf;
            // Whole and half pixels as well as arbitrary fractions.
            float cx = pos(rng), cy = pos(rng);
            if (round % 4 == 1)
                cx = std::round(cx), cy = std::round(cy);
            if (round % 4 == 2)
                cx = std::round(cx) + 0.5f, cy = std::round(cy) - 0.5f;
            // Centres around 0, where the integer placement steps down.
            if (round >= 60)
                cx = -2.5f + (round - 60) * 0.0625f, cy = round % 2 ? -cx : 141.0f + cx;
            SCOPED_TRACE(testing::Message() << "radius " << tc.outer << " at " << cx << ", " << cy);
            RectRegion apply, pending;
            NaivePlacement placed{};
            const bool expectedResult = naiveStamp(stamp, expected, bufRect, cx, cy, image, placed);
            EXPECT_EQ(stamp.Stamp(buf.data(), bufRect, cx, cy, image, apply, pending), expectedResult);
            // Compared whether or not the dab landed: after a miss the buffer must be unchanged.
            ASSERT_EQ(buf, expected);
            if (expectedResult) {
                EXPECT_EQ(stamp.placement(), placed.at);
                EXPECT_EQ(stamp.w00(), placed.w[0]);
                EXPECT_EQ(stamp.w10(), placed.w[1]);
                EXPECT_EQ(stamp.w01(), placed.w[2]);
                EXPECT_EQ(stamp.w11(), placed.w[3]);
                const IRect& v = placed.visited;
                // Rounds the visited bounds outward to whole tiles: 60 to 70 becomes 0 to 128, and
                // 130 to 145 becomes 128 to 192, cut to the image width of 150. Plain division
                // rounds down here because visited bounds are never negative.
                const IRect tiles = IRect(v.left / 64 * 64, v.top / 64 * 64, (v.right + 63) / 64 * 64,
                                          (v.bottom + 63) / 64 * 64)
                                        .clippedTo(image.width, image.height);
                ASSERT_EQ(apply.count(), 1);
                EXPECT_EQ(apply[0], tiles);
            }
            EXPECT_EQ(apply.rects(), pending.rects());
            expectTileAligned(apply, image);
            EXPECT_EQ(apply.isEmpty(), !expectedResult);
            if (expectedResult) {
                EXPECT_EQ(stamp.lastX(), cx);
                EXPECT_EQ(stamp.lastY(), cy);
            }
        }
    }
}

// Independent of the integer rule: on an empty buffer a dab's mass sits at
// its centre (sample x covers x to x + 1), for odd and even tips.
TEST(BrushStampDab, CentroidIsTheCentre)
{
    const ISize image(64, 64);
    const IRect all(0, 0, 64, 64);
    std::mt19937 rng(7);
    // Keeps the largest tip wholly inside the image; a clipped dab would lose mass and pull its
    // centroid inward.
    std::uniform_real_distribution<float> pos(22.0f, 42.0f);
    for (float radius : {4.0f, 4.5f, 7.25f}) {
        BrushStamp stamp;
        stamp.Build(0, radius);
        for (int i = 0; i < 40; ++i) {
            const float cx = pos(rng), cy = pos(rng);
            Samples buf(64 * 64, 0);
            RectRegion apply, pending;
            ASSERT_TRUE(stamp.Stamp(buf.data(), all, cx, cy, image, apply, pending));
            double m = 0, mx = 0, my = 0, tipMass = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const double v = buf[std::size_t(y) * 64 + x];
                    m += v;
                    mx += v * (x + 0.5);
                    my += v * (y + 0.5);
                }
            for (std::uint16_t v : stamp.tip())
                tipMass += v;
            EXPECT_NEAR(mx / m, cx, 0.01) << radius;
            EXPECT_NEAR(my / m, cy, 0.01) << radius;
            // The weights add up to slightly less than 10000 and each sample is rounded, so the
            // mass matches the tip's only within a small tolerance.
            EXPECT_NEAR(m / tipMass, 1.0, 1e-3);
        }
    }
}

TEST(BrushStampDab, RepeatedDabsApproachButNeverPassFull)
{
    const ISize image(40, 40);
    const IRect all(0, 0, 40, 40);
    BrushStamp stamp;
    stamp.Build(0, 8);
    // One centre on a sample corner, which this even tip hits with a single full weight, and one
    // at a fraction that blends four tip samples.
    for (const float c : {20.0f, 19.37f}) {
        Samples buf(40 * 40, 0);
        Samples before = buf;
        RectRegion apply, pending;
        for (int i = 0; i < 400; ++i) {
            stamp.Stamp(buf.data(), all, c, c, image, apply, pending);
            for (std::size_t k = 0; k < buf.size(); ++k)
                ASSERT_GE(buf[k], before[k]) << "sample " << k << " dab " << i; // a wrap would fall
            before = buf;
        }
        EXPECT_EQ(buf[20 * 40 + 20], 65535);
        // A sample of the soft edge keeps rising toward full.
        const std::uint16_t edge = buf[20 * 40 + 26];
        EXPECT_GT(edge, 60000);
    }
    // Full samples are skipped: a saturated buffer reports nothing.
    Samples full(40 * 40, 65535);
    RectRegion apply, pending;
    EXPECT_FALSE(stamp.Stamp(full.data(), all, 20, 20, image, apply, pending));
    EXPECT_TRUE(apply.isEmpty());

    // A dab across a tile edge whose one side is full records only the other
    // side's tile.
    const ISize wide(128, 64);
    const IRect wideRect(0, 0, 128, 64);
    // The dab at x 64 with radius 8 reaches both tiles, so only the skipping of full samples can
    // keep the other tile out of the region.
    for (const bool rightFull : {true, false}) {
        Samples half(128 * 64, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                if ((x >= 64) == rightFull)
                    half[std::size_t(y) * 128 + x] = 65535;
        RectRegion a, p;
        EXPECT_TRUE(stamp.Stamp(half.data(), wideRect, 64.0f, 30.0f, wide, a, p));
        ASSERT_EQ(a.count(), 1);
        EXPECT_EQ(a[0], rightFull ? IRect(0, 0, 64, 64) : IRect(64, 0, 128, 64));
    }
}

TEST(BrushStampDab, ClampsAtTheBorderAndPlacesNothingOutside)
{
    const ISize image(100, 80);
    const IRect all(0, 0, 100, 80);
    BrushStamp stamp;
    stamp.Build(2, 6);
    // The expected rectangles are built from the dab size, since DabRect follows the covered box
    // and not the larger tip.
    const int dw = stamp.dabSize().width, dh = stamp.dabSize().height;
    struct Case {
        float x, y;
        IRect rect;    // DabRect
        IRect region;  // the one tile rectangle added, empty for none
    } cases[] = {
        {1.2f, 2.7f, IRect(0, 0, int(1.2f - dw * 0.5f) + dw + 1, int(2.7f - dh * 0.5f) + dh + 1),
         IRect(0, 0, 64, 64)},
        {99.0f, 79.0f, IRect(int(99.0f - dw * 0.5f), int(79.0f - dh * 0.5f), 100, 80), IRect(64, 64, 100, 80)},
        {-3.0f, -3.0f, IRect(0, 0, int(-3.0f - dw * 0.5f) + dw + 1, int(-3.0f - dh * 0.5f) + dh + 1),
         IRect(0, 0, 64, 64)},
        {63.5f, 10.0f, IRect(int(63.5f - dw * 0.5f), int(10.0f - dh * 0.5f), int(63.5f - dw * 0.5f) + dw + 1,
                             int(10.0f - dh * 0.5f) + dh + 1),
         IRect(0, 0, 100, 64)},
        {-20.0f, 40.0f, IRect(), IRect()},
        {50.0f, 120.0f, IRect(), IRect()},
        {106.5f, -7.0f, IRect(), IRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const IRect rect = stamp.DabRect(c.x, c.y, image);
        // Empty rectangles are compared by emptiness alone, because their coordinates may differ.
        EXPECT_EQ(rect.isEmpty(), c.rect.isEmpty());
        if (!c.rect.isEmpty()) {
            EXPECT_EQ(rect, c.rect);
        }
        Samples buf(100 * 80, 0);
        RectRegion apply, pending;
        EXPECT_EQ(stamp.Stamp(buf.data(), all, c.x, c.y, image, apply, pending), !c.region.isEmpty());
        if (c.region.isEmpty()) {
            EXPECT_TRUE(apply.isEmpty());
            EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](std::uint16_t v) { return v == 0; }));
            continue;
        }
        ASSERT_EQ(apply.count(), 1);
        EXPECT_EQ(apply[0], c.region);
        EXPECT_EQ(pending.rects(), apply.rects());
        bool any = false;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                if (buf[std::size_t(y) * 100 + x] != 0) {
                    any = true;
                    ASSERT_TRUE(rect.contains(IPoint(x, y))) << x << ", " << y;
                }
        EXPECT_TRUE(any);
    }
    // A tip without coverage has no dab.
    BrushStamp empty;
    empty.Build(0, 0);
    EXPECT_EQ(empty.dabSize(), ISize(0, 0));
    EXPECT_TRUE(empty.DabRect(50, 50, image).isEmpty());
}

TEST(BrushStampDab, RegionsHoldEveryChangedSampleInWholeTiles)
{
    // The regions gather over all 25 dabs, as Stamp adds to what they already hold.
    const ISize image(300, 200);
    const IRect all(0, 0, 300, 200);
    BrushStamp stamp;
    stamp.Build(5, 20);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> px(-25.0f, 325.0f), py(-25.0f, 225.0f);
    Samples buf(300 * 200, 0);
    RectRegion apply, pending;
    for (int i = 0; i < 25; ++i)
        stamp.Stamp(buf.data(), all, px(rng), py(rng), image, apply, pending);
    expectTileAligned(apply, image);
    EXPECT_EQ(apply.bounds(), pending.bounds());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (buf[std::size_t(y) * 300 + x] != 0) {
                // Checked in one direction only: whole tiles also contain samples that no dab has
                // changed.
                ASSERT_TRUE(inRegion(apply, x, y)) << x << ", " << y;
            }
}

TEST(BrushStampDab, WholePixelModeCopiesTheTip)
{
    const ISize image(64, 64);
    const IRect all(0, 0, 64, 64);
    BrushStamp stamp;
    stamp.Build(1, 6); // even side: centred on a sample corner
    // Has to come after Build, which sets the mode back to Bilinear.
    stamp.setInterpolationMode(BrushStamp::WholePixel);
    Samples buf(64 * 64, 0);
    RectRegion apply, pending;
    ASSERT_TRUE(stamp.Stamp(buf.data(), all, 30.3f, 29.8f, image, apply, pending));
    EXPECT_EQ(stamp.w00(), 10000);
    EXPECT_EQ(stamp.w10() + stamp.w01() + stamp.w11(), 0);
    // Whole-pixel placement still rounds to the nearest corner for an even tip: 30.3 goes down and
    // 29.8 goes up, both to 30.
    EXPECT_EQ(stamp.placement(), IPoint(30, 30));
    const int side = stamp.tipSize().width;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int tx = x - 30 + side / 2, ty = y - 30 + side / 2;
            const bool inTip = tx >= 0 && ty >= 0 && tx < side && ty < side;
            const std::uint16_t t = inTip ? stamp.tip()[std::size_t(ty) * side + tx] : 0;
            // On an empty buffer the blend reduces to the tip sample itself, so the copy must
            // match exactly, zeros outside the tip included.
            ASSERT_EQ(buf[std::size_t(y) * 64 + x], t) << x << ", " << y;
        }
}

// --- Gaussian weights -------------------------------------------------------

TEST(GaussianKernel, LengthsAndWeights)
{
    // The lengths in this table fit min(round(6 * sigma) + 1, maxSize) | 1. Sigma 1.5 gives 9 + 1
    // = 10, made odd as 11; with maxSize 2 the same sigma gives 2, made odd as 3.
    struct Case {
        int maxSize;
        float sigma;
        int length;
    } cases[] = {
        {30, 0.5f, 5},
        {30, 1.5f, 11},           // kernel 255 of a blur radius 1.5 brush
        {30, 255 * 1.5f / 255, 11},
        {30, 15.0f, 31},          // capped at 30, made odd
        {200, 15.0f, 91},
        {30, 0.4f, 3},            // 6 sigma below 2.5
        {30, 5.0f / 12 - 1e-4f, 3},
        {30, 0.45f, 4 | 1},       // n = 3
        {2, 1.5f, 3},             // maxSize 2 still gives 3
        {4, 0.5f, 5},
        {3, 0.5f, 3},
        {1, 1.5f, 1},
        {1, 0.1f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "maxSize " << c.maxSize << " sigma " << c.sigma);
        // Starts with stale values of another length, so the kernel must both resize and overwrite
        // what it is given.
        std::vector<float> k(7, 99.0f);
        makeGaussianKernel(k, c.maxSize, c.sigma);
        ASSERT_EQ(int(k.size()), c.length);
        const int centre = c.length / 2;
        double sum = 0;
        for (float w : k)
            sum += w;
        EXPECT_NEAR(sum, 1.0, 1e-6);
        for (int i = 1; i <= centre; ++i) {
            EXPECT_EQ(k[std::size_t(centre - i)], k[std::size_t(centre + i)]);
            // Dividing by the centre weight cancels the normalisation and leaves the bare Gaussian
            // exp(-i * i / (2 * sigma * sigma)).
            EXPECT_NEAR(k[std::size_t(centre + i)] / k[std::size_t(centre)],
                        std::exp(-double(i) * i / (2.0 * c.sigma * c.sigma)), 1e-6);
        }
    }
    std::vector<float> k;
    makeGaussianKernel(k, 30, 0.5f);
    // With sigma 0.5 the exponent is -2 * i * i, hence exp(-2) one step from the centre and
    // exp(-8) two steps from it.
    const double norm = 1 + 2 * std::exp(-2.0) + 2 * std::exp(-8.0);
    const double expected[] = {std::exp(-8.0) / norm, std::exp(-2.0) / norm, 1 / norm, std::exp(-2.0) / norm,
                               std::exp(-8.0) / norm};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(k[std::size_t(i)], expected[i], 1e-7);
    makeGaussianKernel(k, 1, 3.0f);
    EXPECT_EQ(k, std::vector<float>{1.0f});
    // Sigma 0 would divide by zero in the Gaussian formula; the expected result is a kernel of
    // three that leaves its input unchanged.
    makeGaussianKernel(k, 30, 0.0f);
    EXPECT_EQ(k, (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

} // namespace
