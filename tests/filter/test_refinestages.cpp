// The refine-edge smoothing, contrast and colour stages: the pass split of
// the smoothing strength, the trimmed median against a numpy window sort,
// the curve against its formula in double precision, the uniform shortcuts,
// and the colour job's choice of pixels and its conversion.

#include "ChromaTestSupport.h"
#include "PythonOracle.h"

#include "cmm/converters/ConversionEntry.h"
#include "datastorage/base/jobs/Progress.h"
#include "filter/refine/RefineStages.h"
#include "filter/refine/RefineTiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>

namespace {

using namespace ChromaTest;
using namespace Ilvex::ns_RefineEdge;

// The counts per radius pin how a strength breaks into passes of radius 1, 2 and 3. For 23 that is
// eight passes of 1 and two of 2, a radius sum of 12; for 100 it is 8 x 1 + 9 x 2 + 8 x 3 = 50.
TEST(RefineSmoothPasses, SplitsTheRadiusIntoOneTwoAndThree)
{
    struct Case {
        int smooth, ones, twos, threes;
    };
    const Case cases[] = {{0, 0, 0, 0},  {1, 1, 0, 0},  {2, 1, 0, 0},   {3, 2, 0, 0},    {17, 9, 0, 0},
                          {19, 8, 1, 0}, {21, 9, 1, 0}, {23, 8, 2, 0},  {100, 8, 9, 8},  {500, 9, 8, 75}};
    for (const Case& c : cases) {
        const std::vector<int> p = smoothPasses(c.smooth);
        EXPECT_EQ(std::count(p.begin(), p.end(), 1), c.ones) << c.smooth;
        EXPECT_EQ(std::count(p.begin(), p.end(), 2), c.twos) << c.smooth;
        EXPECT_EQ(std::count(p.begin(), p.end(), 3), c.threes) << c.smooth;
        // Ascending order matters because each pass filters the result of the one before, so the
        // same radii in another order could give other samples.
        EXPECT_TRUE(std::is_sorted(p.begin(), p.end())) << c.smooth;
    }
    // The radii must add up to half the strength, rounded up, at every setting: 0 gives no radius
    // at all, 1 and 2 both give 1, and 501 gives 251.
    for (int s = 0; s <= 501; ++s) {
        const std::vector<int> p = smoothPasses(s);
        EXPECT_EQ(std::accumulate(p.begin(), p.end(), 0), (s + 1) / 2) << s;
    }
}

// Runs the smoothing stage on a row-major array and returns its result in the same layout. The
// target starts as a default channel, so its type has to come from the stage. The checks are
// EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that returns a
// value.
template <class T>
std::vector<T> smoothed(const std::vector<T>& v, int w, int h, int smooth)
{
    DataChannel src = channelFrom(v, w, h), dst;
    EXPECT_TRUE(makeSmooth(src, dst, smooth, nullptr));
    EXPECT_EQ(dst.type(), src.type());
    return valuesOf<T>(dst);
}

TEST(RefineSmooth, TrimmedMedianOfNineTakesTheThreeMiddleValues)
{
    // The centre's window is the whole 3 x 3 image: 0,0,0,0,10,20,30,40,255.
    const std::vector<int> window = {30, 0, 255, 0, 40, 10, 0, 20, 0};
    // Of nine sorted values the stage averages those at indices 3, 4 and 5, here 0, 10 and 20,
    // which gives 30 / 3 = 10; the 255 has no influence. Index 4 is the centre, whose window needs
    // no padding. Strengths 1 and 2 both mean a single pass of radius 1.
    EXPECT_EQ(smoothed(std::vector<std::uint8_t>(window.begin(), window.end()), 3, 3, 1)[4], 10);
    EXPECT_EQ(smoothed(std::vector<std::uint16_t>(window.begin(), window.end()), 3, 3, 2)[4], 10);
    std::vector<float> f;
    for (int v : window)
        f.push_back(float(v) / 255.0f);
    // The float path skips the rounding down, so the mean is compared with a small tolerance
    // instead of exactly.
    EXPECT_NEAR(smoothed(f, 3, 3, 1)[4], 10.0f / 255.0f, 1e-7f);
}

// A lone 255 among eight zeros sorts to the last place, outside the averaged middle. A vertical
// edge survives because a pass of radius l drops exactly l(2l + 1) values at each end, which is l
// full columns of the window. With l = 2 at x = 19, columns 17 and 18 supply the ten lowest
// values, and the five averaged ones are all 255.
TEST(RefineSmooth, RemovesAnIsolatedSampleAndKeepsAStraightEdge)
{
    const int w = 40, h = 30;
    std::vector<std::uint8_t> dot(w * h, 0), edge(w * h, 0);
    dot[size_t(12 * w + 17)] = 255;
    for (int y = 0; y < h; ++y)
        for (int x = 19; x < w; ++x)
            edge[size_t(y * w + x)] = 255;
    EXPECT_EQ(smoothed(dot, w, h, 1), std::vector<std::uint8_t>(w * h, 0));
    // Strength 19 brings in a pass of radius 2, so the edge is tested with more than the 3 x 3
    // window.
    for (int s : {1, 2, 7, 19})
        EXPECT_EQ(smoothed(edge, w, h, s), edge) << s;
    EXPECT_EQ(smoothed(dot, w, h, 1), smoothed(dot, w, h, 2));
}

// Each pass: edge-replicated padding, every window sorted, the 2l + 1 middle
// values summed and divided by 2l + 1, rounded down (floats not rounded).
const char* kWindowSortScript = R"(
import sys, numpy as np
from numpy.lib.stride_tricks import sliding_window_view
lines = open(sys.argv[1]).read().split('\n')
out = open(sys.argv[2], 'w')
i = 0
while i < len(lines) and lines[i].strip():
    w, h, isfloat = map(int, lines[i].split()[:3]); passes = list(map(int, lines[i].split()[3:])); i += 1
    a = np.array(lines[i].split(), dtype=np.float64 if isfloat else np.int64).reshape(h, w); i += 1
    for l in passes:
        n = 2 * l + 1; m = (n * n - 1) // 2
        p = np.pad(a, l, mode='edge')
        win = np.sort(sliding_window_view(p, (n, n)).reshape(h, w, n * n), axis=2)
        s = win[:, :, m - l:m + l + 1].sum(axis=2)
        a = s / n if isfloat else s // n
    out.write(' '.join(('%.9g' % v) if isfloat else str(int(v)) for v in a.ravel()) + '\n')
)";

// Compares the stage with the numpy script on random images; a case is width, height, strength.
// The script receives the radii from smoothPasses, so an error in the split itself would not show
// here; the pass test covers that. The fixed seed keeps a failure repeatable.
template <class T>
void checkAgainstWindowSort(const std::vector<std::array<int, 3>>& cases, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::vector<T>> inputs, ours;
    for (const auto& c : cases) {
        const int w = c[0], h = c[1];
        std::vector<T> v(size_t(w * h));
        // Blobs, noise and runs of the ends, so that windows often straddle
        // full bins and the ends of the range.
        std::uniform_int_distribution<int> pick(0, 9), any(0, 65535);
        // Three draws in ten give the lowest value, three the highest and four something in
        // between. Floats stay in 0 to 1, while integers are scaled to the full range of their
        // type.
        for (auto& s : v) {
            const int k = pick(rng);
            const double u = k < 3 ? 0.0 : k < 6 ? 1.0 : any(rng) / 65535.0;
            if constexpr (std::is_same_v<T, float>)
                s = float(u);
            else
                s = T(std::lround(u * double(std::numeric_limits<T>::max())));
        }
        inputs.push_back(v);
        ours.push_back(smoothed(v, w, h, c[2]));
    }
    // Two lines go out per image: a header with width, height, float flag and radii, then the
    // samples. The script reads them in the same order and answers with one line per image.
    const auto lines = FilterTest::runPythonOracle(
        kWindowSortScript,
        [&](std::ostream& f) {
            // Nine significant digits are enough to carry any float through text and back
            // unchanged.
            f.precision(9);
            for (size_t k = 0; k < cases.size(); ++k) {
                f << cases[k][0] << ' ' << cases[k][1] << ' ' << int(std::is_same_v<T, float>);
                for (int l : smoothPasses(cases[k][2]))
                    f << ' ' << l;
                f << '\n';
                // The cast to double makes 8-bit samples print as numbers; a stream would write
                // std::uint8_t as a character.
                for (T s : inputs[k])
                    f << double(s) << ' ';
                f << '\n';
            }
        },
        "numpy");
    // Fatal, because the loop below indexes the lines by case, and a short answer from the script
    // would be read past its end.
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        const auto expected = FilterTest::numbersOf<double>(lines[k]);
        ASSERT_EQ(expected.size(), ours[k].size());
        // Mismatches are counted and reported once per image, so a broken filter does not print
        // thousands of failures. Integers must agree exactly; floats may differ by 1e-6, since the
        // script sums in double precision.
        int wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            if constexpr (std::is_same_v<T, float>) {
                if (std::fabs(expected[i] - double(ours[k][i])) > 1e-6)
                    ++wrong;
            } else if (expected[i] != double(ours[k][i])) {
                ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << cases[k][0] << " x " << cases[k][1] << " smooth " << cases[k][2];
    }
}

// The sizes include images narrower than the window: at 1 x 1 every sample of the window is a
// replicated edge, and at 2 x 7 with strength 21 passes of radius 2 read beyond both sides at
// once. Sizes such as 37 x 23 do not fill their tiles.
TEST(RefineSmooth, EightBitMatchesNumpyWindowSort)
{
    checkAgainstWindowSort<std::uint8_t>(
        {{64, 64, 1}, {64, 64, 5}, {37, 23, 7}, {64, 50, 19}, {5, 64, 3}, {1, 1, 3}, {2, 7, 21}, {64, 64, 31}}, 7);
}

// The wider types run the same comparison with fewer images. Among the 16-bit ones, 3 x 3 at
// strength 5 takes three passes of radius 1 over an image no larger than one window.
TEST(RefineSmooth, SixteenBitAndFloatMatchNumpyWindowSort)
{
    checkAgainstWindowSort<std::uint16_t>({{64, 64, 1}, {33, 47, 7}, {64, 40, 21}, {3, 3, 5}}, 11);
    checkAgainstWindowSort<float>({{64, 64, 1}, {41, 29, 7}, {64, 40, 21}}, 13);
}

TEST(RefineSmooth, TilesOfAWideMaskJoinWithoutSeams)
{
    // 1100 x 70 is split into two tile columns; each tile reads R samples
    // beyond its edges, so the result equals one filter over the whole.
    checkAgainstWindowSort<std::uint8_t>({{1100, 70, 9}}, 17);
}

TEST(RefineSmooth, UniformMaskIsCopiedAndCancelStops)
{
    DataChannel src(ISize(700, 90), ChannelType_UInt16), dst;
    const std::uint16_t v = 4321;
    fillRect(src, IRect(0, 0, 700, 90), &v);
    ASSERT_TRUE(makeSmooth(src, dst, 9, nullptr));
    std::uint16_t out = 0;
    // Equal samples would not be enough here: the result must also still be stored as a uniform
    // channel, which shows that the shortcut was taken.
    EXPECT_TRUE(dst.isUniform(&out));
    EXPECT_EQ(out, v);

    std::vector<std::uint8_t> noise(size_t(700 * 90));
    std::mt19937 rng(3);
    for (auto& s : noise)
        s = std::uint8_t(rng());
    // Random bytes are needed for the cancel check, because a uniform mask could take the copying
    // shortcut.
    DataChannel busy = channelFrom(noise, 700, 90), target;
    ProgressData progress;
    // The flag is set before the call, so the stage has to notice it by itself and return false.
    progress.cancel = true;
    EXPECT_FALSE(makeSmooth(busy, target, 9, &progress));
    EXPECT_TRUE(target.isUniform(nullptr)) << "the first tile's first pass ends the stage before any write";
}

TEST(RefineSmooth, ProgressRisesToOneOverTheTiles)
{
    std::vector<std::uint8_t> noise(size_t(1300 * 600));
    std::mt19937 rng(5);
    for (auto& s : noise)
        s = std::uint8_t(rng());
    DataChannel src = channelFrom(noise, 1300, 600), dst;
    ProgressData progress;
    progress.reset();
    ASSERT_TRUE(makeSmooth(src, dst, 3, &progress));
    // The progress is a sum of fractions, one share after another, so it is compared with a
    // tolerance rather than for equality with 1.
    EXPECT_NEAR(progress.value.load(), 1.0, 1e-9);
}

// The curve in double precision, written from its definition.
double curveReference(double v, double maximum, double s, double c)
{
    // The slope k stretches the shifted part: s = 0.5 gives 2. At a full shift the division would
    // be by zero, so k is set to 0 and the branches below use the end of the range instead.
    const double lo = maximum * 0.01, hi = maximum * 0.99, k = std::fabs(s) < 1 ? 1 / (1 - std::fabs(s)) : 0;
    // Values up to 1 % are left alone by a positive shift, and values from 99 % up by a negative
    // one, so empty and full samples keep their ends. With maximum 255 and s = 0.5, 100 becomes
    // 2.55 + 97.45 x 2 = 197.45.
    if (s > 0 && v > lo)
        v = s < 1 ? lo + (v - lo) * k : maximum;
    else if (s < 0 && v < hi)
        v = s > -1 ? hi - (hi - v) * k : 0;
    // Clamping before the contrast keeps x within 0 to 1; otherwise pow could get a negative base
    // with a fractional exponent.
    v = std::clamp(v, 0.0, maximum);
    // Two mirrored power curves meet at the middle, where both give 0.52 - 0.02 = 0.5. At x = 0
    // the result is -0.02 and at x = 1 it is 1.02, so the last clamp is what brings the ends back
    // to exactly 0 and maximum. The exponent grows from just above 1 to 26 at c = 1.
    if (c > 0) {
        const double x = v / maximum, e = (5 * c) * (5 * c) + 1;
        const double y = x <= 0.5 ? std::pow(2 * x, e) * 0.52 - 0.02 : 1 - (std::pow(2 * (1 - x), e) * 0.52 - 0.02);
        v = y * maximum;
    }
    return std::clamp(v, 0.0, maximum);
}

TEST(RefineContrast, EightBitTableFollowsTheFormula)
{
    // Full shifts: everything above 1 % becomes 255, everything below 99 % 0.
    DataChannel any(ISize(1, 1), ChannelType_UInt8);
    const ContrastShiftProcessor<std::uint8_t> grow(any, 1.0f, 0.0f), shrink(any, -1.0f, 0.0f);
    // One percent of 255 is 2.55 and 99 percent is 252.45, so codes 0 to 2 escape the upward shift
    // and codes 253 to 255 the downward one.
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(grow.result(std::uint8_t(v)), v > 2 ? 255 : v) << v;
        EXPECT_EQ(shrink.result(std::uint8_t(v)), v < 253 ? 0 : v) << v;
    }
    // Other settings: within one code of the double-precision formula
    // (single precision may round the other way at a half).
    for (const auto& [s, c] : std::vector<std::pair<int, int>>{{0, 30}, {0, 100}, {40, 0}, {-40, 0}, {25, 60},
                                                                {-75, 20}, {99, 5}, {-99, 100}}) {
        const ContrastShiftProcessor<std::uint8_t> job(any, float(s) / 100.0f, float(c) / 100.0f);
        int off = 0;
        for (int v = 0; v < 256; ++v) {
            const double r = curveReference(v, 255, s / 100.0, c / 100.0);
            // The reference is rounded half up before the comparison. Besides the limit of one
            // code per entry, the whole table may be off by only two codes in sum, so a steady
            // bias fails.
            const int d = std::abs(int(job.result(std::uint8_t(v))) - int(std::floor(r + 0.5)));
            EXPECT_LE(d, 1) << s << ' ' << c << ' ' << v;
            off += d;
        }
        EXPECT_LE(off, 2) << s << ' ' << c;
    }
    // Contrast alone keeps the ends and the middle.
    const ContrastShiftProcessor<std::uint8_t> steep(any, 0.0f, 0.7f);
    EXPECT_EQ(steep.result(0), 0);
    EXPECT_EQ(steep.result(255), 255);
    const ContrastShiftProcessor<float> steepF(any, 0.0f, 0.7f);
    EXPECT_FLOAT_EQ(steepF.result(0.5f), 0.5f);
}

TEST(RefineContrast, UniformSixteenBitTileOfThirtyThousandAtHalfShift)
{
    const int w = 130, h = 70; // uniform tiles, edge tiles included
    DataChannel mask(ISize(w, h), ChannelType_UInt16);
    const std::uint16_t v = 30000;
    fillRect(mask, IRect(0, 0, w, h), &v);
    // One data tile with the same values except one sample, so the pixel
    // path and the uniform path meet.
    const std::uint16_t other = 1000;
    fillRect(mask, IRect(70, 10, 71, 11), &other);
    ASSERT_TRUE(runContrast(mask, 50, 0, nullptr));
    // The first tile must come out uniform, not merely filled with equal samples.
    EXPECT_TRUE(mask.isTileUniform(0));
    std::uint16_t out = 0;
    mask.tileValue(0, &out);
    EXPECT_EQ(out, 59345);
    const auto values = valuesOf<std::uint16_t>(mask);
    for (int i = 0; i < w * h; ++i)
        ASSERT_EQ(values[size_t(i)], i == 10 * w + 70 ? 1345 : 59345) << i; // 655.35 + 344.65 x 2
}

// Out-of-range input behaves like the nearest end and NaN like 0. At a shift of -60, for instance,
// 0.75 becomes 0.99 - 0.24 x 2.5 = 0.39, while 1.0 lies above 99 % and stays.
TEST(RefineContrast, FloatResultsAreClampedAndNaNIsZero)
{
    const std::vector<float> v = {-0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN(), 0.25f, 0.75f, 1.0f};
    for (const auto& [s, c] : std::vector<std::pair<int, int>>{{0, 50}, {-60, 0}, {60, 30}, {100, 0}}) {
        DataChannel mask = channelFrom(v, int(v.size()), 1);
        ASSERT_TRUE(runContrast(mask, s, c, nullptr));
        const auto out = valuesOf<float>(mask);
        for (size_t i = 0; i < v.size(); ++i) {
            // NaN is replaced before the clamp, because std::clamp would pass it through: every
            // comparison with NaN is false.
            const double in = std::isnan(v[i]) ? 0.0 : std::clamp(double(v[i]), 0.0, 1.0);
            const double expected = curveReference(i == 0 ? 0.0 : i == 1 ? 1.0 : in, 1.0, s / 100.0, c / 100.0);
            EXPECT_NEAR(out[i], expected, 2e-6) << s << ' ' << c << ' ' << i;
        }
    }
    // Double channels are refused with false instead of being converted.
    DataChannel dbl(ISize(4, 4), ChannelType_Double);
    EXPECT_FALSE(runContrast(dbl, 10, 10, nullptr));
}

// A 16-bit Lab plane (as the calculation makes it) with chroma away from
// neutral, and a mask of one type with the given values.
struct ColourFixture {
    // A width of 70 passes the 64-pixel tile edge, so each row spans two tiles.
    static constexpr int w = 70, h = 3;
    PixelPlane lab;
    ColourFixture()
    {
        std::vector<std::uint16_t> L(w * h), A(w * h), B(w * h);
        // Every pixel gets its own lightness, so a value written to the wrong place shows. At the
        // last index, 209, the codes are 40273, 38521 and 33077, all within 16 bits.
        for (int i = 0; i < w * h; ++i) {
            L[size_t(i)] = std::uint16_t(20000 + 97 * i);
            A[size_t(i)] = std::uint16_t(45000 - 31 * i);
            B[size_t(i)] = std::uint16_t(22000 + 53 * i);
        }
        lab = labPlane(L, A, B, w, h);
    }
    std::vector<std::uint16_t> codes(ChannelId id) const { return valuesOf<std::uint16_t>(*lab.channel(id)); }
};

TEST(RefineDecontame, WritesOnlyPartlyTransparentPixelsWithTheDesaturationCurve)
{
    ColourFixture fx;
    const int n = fx.w * fx.h;
    // Row 0 of the mask: 0, full, half and ramps; the rest half.
    std::vector<std::uint16_t> mask(size_t(n), 32768);
    // The remaining third of the row ramps from 1800 at x = 2 to 61200 at x = 68, so none of these
    // values reaches 0 or 65535.
    for (int x = 0; x < fx.w; ++x)
        mask[size_t(x)] = x % 3 == 0 ? 0 : x % 3 == 1 ? 65535 : std::uint16_t(x * 900);
    const DataChannel m = channelFrom(mask, fx.w, fx.h);
    for (int desaturate : {0, 40, 100}) {
        PixelPlane dst(PixelFormat(0xE00, ChannelType_UInt16), ISize(fx.w, fx.h));
        // A marker value fills the target beforehand, so a pixel the job skips can be told from
        // one it writes.
        const std::uint16_t sentinel = 7;
        for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B})
            fillRect(*dst.channelForWrite(id), dst.rect(), &sentinel);
        ASSERT_TRUE(runDecontame(fx.lab, m, dst, 50, desaturate, nullptr));
        const auto L = fx.codes(ChannelId_L), A = fx.codes(ChannelId_A), B = fx.codes(ChannelId_B);
        const auto oL = valuesOf<std::uint16_t>(*dst.channel(ChannelId_L));
        const auto oA = valuesOf<std::uint16_t>(*dst.channel(ChannelId_A));
        const auto oB = valuesOf<std::uint16_t>(*dst.channel(ChannelId_B));
        for (int i = 0; i < n; ++i) {
            if (mask[size_t(i)] == 0 || mask[size_t(i)] == 65535) {
                EXPECT_EQ(oL[size_t(i)], sentinel) << i;
                EXPECT_EQ(oA[size_t(i)], sentinel) << i;
                continue;
            }
            const double q = mask[size_t(i)] / 65535.0;
            // The chroma factor is the mask fraction raised to 1 + 5 x desaturation: exponent 3 at
            // 40 and 6 at 100. Zero is a case of its own with factor 1, since an exponent of 1
            // would still weaken the colour. The 50 passed along does not enter the expected
            // values.
            const double h = desaturate ? std::pow(q, desaturate / 100.0 * 5 + 1) : 1.0;
            // Lightness must be carried over exactly; only the distance of A and B from the
            // neutral 32767.5 is scaled.
            EXPECT_EQ(oL[size_t(i)], L[size_t(i)]) << i;
            EXPECT_NEAR(oA[size_t(i)], h * (A[size_t(i)] - 32767.5) + 32767.5, 1.01) << desaturate << ' ' << i;
            EXPECT_NEAR(oB[size_t(i)], h * (B[size_t(i)] - 32767.5) + 32767.5, 1.01) << desaturate << ' ' << i;
        }
    }
    // At full desaturation a half-transparent pixel keeps about 1.6 % of its chroma.
    PixelPlane dst(PixelFormat(0xE00, ChannelType_UInt16), ISize(fx.w, fx.h));
    ASSERT_TRUE(runDecontame(fx.lab, m, dst, 0, 100, nullptr));
    // Index fx.w is the first pixel of row 1, where the mask is 32768. Its A code is 42830, a
    // distance of 10062.5 from neutral, so rounding to whole codes moves the ratio far less than
    // the allowed 0.001.
    const double a = valuesOf<std::uint16_t>(*dst.channel(ChannelId_A))[size_t(fx.w)] - 32767.5;
    EXPECT_NEAR(a / (fx.codes(ChannelId_A)[size_t(fx.w)] - 32767.5), std::pow(32768 / 65535.0, 6), 0.001);
}

TEST(RefineDecontame, DecontameAloneWritesTheConvertedLabColours)
{
    ColourFixture fx;
    // A null profile is the working RGB profile.
    const ProfilePtr srgb;
    PixelPlane reference(PixelFormat(0x1C, ChannelType_UInt8), ISize(fx.w, fx.h), srgb);
    // Converting the whole plane directly gives the colours that the job must reproduce where it
    // writes.
    reference.convertFrom(fx.lab, fx.lab.rect(), IPoint(0, 0));
    // 8-bit image: an 8-bit mask uniformly 128 on the first tile column and
    // a 16-bit mask (chosen with the image type together) of the same.
    for (ChannelType maskType : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}) {
        PixelPlane dst(reference.pixelFormat(0x1FFE), ISize(fx.w, fx.h), srgb);
        DataChannel mask(ISize(fx.w, fx.h), ChannelType_UInt8);
        const std::uint8_t half = 128, full = 255;
        fillRect(mask, IRect(0, 0, 64, fx.h), &half);
        fillRect(mask, IRect(64, 0, fx.w, fx.h), &full);
        // The same mask is converted to each supported type. Full must stay exactly full in the
        // conversion, or the columns from 64 on would count as partly transparent and be written.
        const DataChannel typed(mask, maskType);
        ASSERT_TRUE(runDecontame(fx.lab, typed, dst, 60, 0, nullptr));
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
            const auto want = valuesOf<std::uint8_t>(*reference.channel(id));
            const auto got = valuesOf<std::uint8_t>(*dst.channel(id));
            for (int y = 0; y < fx.h; ++y)
                for (int x = 0; x < fx.w; ++x) {
                    const size_t i = size_t(y * fx.w + x);
                    // The target is never filled here, so skipped pixels are expected to hold the
                    // 0 of a new plane.
                    ASSERT_EQ(int(got[i]), x < 64 ? int(want[i]) : 0) << maskType << ' ' << id << ' ' << x;
                }
        }
    }
}

TEST(RefineDecontame, NaNAlphaLeavesThePixelAndOtherTypesFail)
{
    ColourFixture fx;
    std::vector<float> alpha(size_t(fx.w * fx.h), 0.5f);
    // Three neighbouring pixels cover NaN, fully opaque and fully transparent; the marker -1 lies
    // outside the 0 to 1 range of written lightness.
    alpha[3] = std::numeric_limits<float>::quiet_NaN();
    alpha[4] = 1.0f;
    alpha[5] = 0.0f;
    PixelPlane dst(PixelFormat(0xE00, ChannelType_Float), ISize(fx.w, fx.h));
    const float sentinel = -1.0f;
    for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B})
        fillRect(*dst.channelForWrite(id), dst.rect(), &sentinel);
    ASSERT_TRUE(runDecontame(fx.lab, channelFrom(alpha, fx.w, fx.h), dst, 10, 0, nullptr));
    const auto L = valuesOf<float>(*dst.channel(ChannelId_L));
    const auto codes = fx.codes(ChannelId_L);
    for (int i : {3, 4, 5})
        EXPECT_EQ(L[size_t(i)], sentinel) << i;
    // Pixels on both sides of the skipped group are checked, so leaving one out must not stop the
    // row. The 16-bit codes arrive as fractions: 20000 / 65535 is about 0.305.
    EXPECT_FLOAT_EQ(L[0], codes[0] / 65535.0f);
    EXPECT_FLOAT_EQ(L[6], codes[6] / 65535.0f);

    // A double mask and a double image are each refused, tested separately with the other argument
    // valid.
    DataChannel dbl(ISize(fx.w, fx.h), ChannelType_Double);
    EXPECT_FALSE(runDecontame(fx.lab, dbl, dst, 10, 10, nullptr));
    PixelPlane dblImage(PixelFormat(0xE00, ChannelType_Double), ISize(fx.w, fx.h));
    EXPECT_FALSE(runDecontame(fx.lab, channelFrom(alpha, fx.w, fx.h), dblImage, 10, 10, nullptr));
}

} // namespace
