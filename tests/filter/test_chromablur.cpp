// The box mean and the guided filter of the chroma-key smart blur: the box
// mean against a numpy cumulative-sum reference that divides by the number
// of elements inside the channel; the eleven steps against a numpy port and,
// on interior pixels, against OpenCV's guided filter (whose border rule
// differs); the flat-guide and edge cases.

#include "ChromaTestSupport.h"
#include "PythonOracle.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/processing/BoxMean.h"
#include "filter/chroma/SmartBlur.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

using namespace ChromaTest;

// Repeatable for a given seed. The first draw picks between the constant 1 and a second draw, so
// about a fifth of the values are exactly 1.
std::vector<float> randomValues(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
        x = u(rng) < 0.2f ? 1.0f : u(rng);
    return v;
}

// The region covers the whole channel, so every element is computed. The return value of boxMean
// is dropped, so a test that cares about cancelling has to call boxMean itself.
std::vector<float> boxMeanOf(const std::vector<float>& v, int w, int h, int rx, int ry, ProgressData* progress = nullptr)
{
    const DataChannel src = channelFrom(v, w, h);
    DataChannel dst(ISize(w, h), ChannelType_Float);
    RectRegion region;
    region.add(IRect(0, 0, w, h));
    boxMean(dst, src, rx, ry, region, progress);
    return valuesOf<float>(dst);
}

// Reads two lines per case, the sizes with the radii and then the elements, and writes one line of
// means. Each radius is cut to half the size less one, but not below 0: width 3 with rx 2 gives 3
// // 2 - 1 = 0. The table c has an extra zero row and column, so a window's sum is four look-ups
// even at the border, and n counts the elements left after clipping.
const char* kBoxScript = R"(
import sys, numpy as np
lines = open(sys.argv[1]).read().split('\n')
out = open(sys.argv[2], 'w')
i = 0
while i < len(lines) and lines[i].strip():
    w, h, rx, ry = map(int, lines[i].split()); i += 1
    a = np.array(lines[i].split(), dtype=np.float64).reshape(h, w); i += 1
    rx = max(0, min(rx, w // 2 - 1)); ry = max(0, min(ry, h // 2 - 1))
    c = np.zeros((h + 1, w + 1)); c[1:, 1:] = np.cumsum(np.cumsum(a, 0), 1)
    ys = np.arange(h); xs = np.arange(w)
    y0 = np.clip(ys - ry, 0, h); y1 = np.clip(ys + ry + 1, 0, h)
    x0 = np.clip(xs - rx, 0, w); x1 = np.clip(xs + rx + 1, 0, w)
    s = c[y1][:, x1] - c[y0][:, x1] - c[y1][:, x0] + c[y0][:, x0]
    n = np.outer(y1 - y0, x1 - x0)
    out.write(' '.join('%.9g' % v for v in (s / n).ravel()) + '\n')
)";

TEST(ChromaBoxMean, MatchesCumulativeSumsWithBorderCounts)
{
    struct Case {
        int w, h, rx, ry;
    };
    // Widths 3 and 2 have rx cut to 0 while ry stays, and 1 x 1 ends at 0 in both directions. The
    // last case asks for rx 0 itself, a purely vertical mean.
    const std::vector<Case> cases = {{130, 70, 1, 1}, {130, 70, 3, 2}, {200, 150, 5, 5}, {3, 40, 2, 2},
                                     {2, 9, 1, 1},    {1, 1, 3, 3},    {65, 1, 2, 2},    {90, 300, 0, 4}};
    std::vector<std::vector<float>> inputs, ours;
    for (size_t c = 0; c < cases.size(); ++c) {
        inputs.push_back(randomValues(cases[c].w * cases[c].h, unsigned(c + 1)));
        ours.push_back(boxMeanOf(inputs.back(), cases[c].w, cases[c].h, cases[c].rx, cases[c].ry));
    }
    const auto lines = FilterTest::runPythonOracle(
        kBoxScript,
        [&](std::ostream& s) {
            // Nine significant digits carry a float through text without loss, so numpy starts
            // from the same values as boxMean.
            s.precision(9);
            for (size_t c = 0; c < cases.size(); ++c) {
                s << cases[c].w << ' ' << cases[c].h << ' ' << cases[c].rx << ' ' << cases[c].ry << '\n';
                for (float v : inputs[c])
                    s << v << ' ';
                s << '\n';
            }
        },
        "numpy");
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t c = 0; c < cases.size(); ++c) {
        const auto ref = FilterTest::numbersOf<double>(lines[c]);
        ASSERT_EQ(ref.size(), ours[c].size());
        for (size_t i = 0; i < ref.size(); ++i)
            ASSERT_NEAR(ours[c][i], ref[i], 2e-5) << "case " << c << " element " << i;
    }
}

TEST(ChromaBoxMean, CornerOfRadiusOneAveragesFourAndWidthTwoOnlyVertically)
{
    // Element 0 has only the 2 x 2 block 1, 2, 3, 4 inside its window, so its mean is 10 / 4 =
    // 2.5; dividing by the full window of nine would give 1.11.
    const std::vector<float> v = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FLOAT_EQ(boxMeanOf(v, 4, 4, 1, 1)[0], (1 + 2 + 3 + 4) / 4.0f);
    // With both radii cut to 0 the window is the element itself, so the output can be compared
    // exactly.
    const std::vector<float> col = {1, 5, 3, 7, 0, 4};
    const auto m = boxMeanOf(col, 2, 3, 1, 1); // rx' = 0, ry' = 0 (h / 2 - 1 = 0)
    EXPECT_EQ(m, col);
}

TEST(ChromaBoxMean, CancelStopsAfterARow)
{
    ProgressData progress;
    progress.reset();
    const auto v = randomValues(100 * 200, 3);
    const DataChannel src = channelFrom(v, 100, 200);
    DataChannel dst(ISize(100, 200), ChannelType_Float);
    const float before = 0.25f;
    fillRect(dst, IRect(0, 0, 100, 200), &before);
    RectRegion region;
    region.add(IRect(0, 0, 100, 200));
    // The flag is up before the call, yet one row is still expected: the check follows a row's
    // work instead of preceding it.
    progress.cancel = true;
    EXPECT_FALSE(boxMean(dst, src, 2, 2, region, &progress));
    const auto out = valuesOf<float>(dst);
    EXPECT_NE(out[0], before); // the first row was written
    // Later rows were not, neither in the first row's band nor beyond.
    EXPECT_EQ(out[size_t(100 * 10)], before);
    EXPECT_EQ(out[size_t(100 * 150)], before);
}

// The guide: a step in lightness with noise; the input: alpha with a step
// at the same place and a second one where the guide is flat.
struct GuidedCase {
    int w = 96, h = 80;
    std::vector<std::uint16_t> L;
    std::vector<float> p;
    GuidedCase()
    {
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> noise(-300, 300);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                L.push_back(std::uint16_t((x < 40 ? 15000 : 50000) + noise(rng)));
                p.push_back(x < 40 ? 0.0f : (y < 50 ? 1.0f : 0.3f));
            }
    }
};

// The slope a is covariance over variance plus 0.01. Where the guide carries only its noise, the
// variance is about 0.000007, so a is close to 0 and the output is alpha averaged twice. Where the
// lightness step of 35000 codes splits a window evenly, the variance is about 0.071 and a reaches
// some 88 % of the full slope, so the edge survives. If cv2 cannot be imported, the second output
// line stays empty.
const char* kGuidedScript = R"(
import sys, numpy as np
lines = open(sys.argv[1]).read().split('\n')
w, h, r = map(int, lines[0].split())
I = np.array(lines[1].split(), dtype=np.float64).reshape(h, w) / 65535.0
p = np.array(lines[2].split(), dtype=np.float64).reshape(h, w)
def box(a):
    rx = max(0, min(r, w // 2 - 1)); ry = max(0, min(r, h // 2 - 1))
    c = np.zeros((h + 1, w + 1)); c[1:, 1:] = np.cumsum(np.cumsum(a, 0), 1)
    ys = np.arange(h); xs = np.arange(w)
    y0 = np.clip(ys - ry, 0, h); y1 = np.clip(ys + ry + 1, 0, h)
    x0 = np.clip(xs - rx, 0, w); x1 = np.clip(xs + rx + 1, 0, w)
    return (c[y1][:, x1] - c[y0][:, x1] - c[y1][:, x0] + c[y0][:, x0]) / np.outer(y1 - y0, x1 - x0)
mp = box(p); mI = box(I); mIp = box(I * p); mII = box(I * I)
var = np.maximum(0, mII - mI * mI) + 0.01
a = (mIp - mp * mI) / var
b = mp - a * mI
q = np.clip(box(a) * I + box(b), 0, 1)
out = open(sys.argv[2], 'w')
out.write(' '.join('%.9g' % v for v in q.ravel()) + '\n')
try:
    import cv2
    cvq = cv2.ximgproc.guidedFilter(I.astype(np.float32), p.astype(np.float32), r, 0.01)
    out.write(' '.join('%.9g' % v for v in np.clip(cvq, 0, 1).ravel()) + '\n')
except ImportError:
    out.write('\n')
)";

TEST(ChromaSmartBlur, MatchesNumpyPortAndOpenCvInside)
{
    const GuidedCase g;
    const int r = 3;
    DataChannel alpha = channelFrom(g.p, g.w, g.h);
    const DataChannel L = channelFrom(g.L, g.w, g.h);
    ProgressData progress;
    progress.reset();
    // smartBlur overwrites alpha in place, so the oracle is fed from g.p, which still holds the
    // input.
    ASSERT_TRUE(ns_ChromaKey::smartBlur(alpha, L, r, &progress));
    EXPECT_EQ(progress.stageDepth(), 0);
    const auto ours = valuesOf<float>(alpha);
    const auto lines = FilterTest::runPythonOracle(
        kGuidedScript,
        [&](std::ostream& s) {
            s.precision(9);
            s << g.w << ' ' << g.h << ' ' << r << '\n';
            for (auto v : g.L)
                s << v << ' ';
            s << '\n';
            for (auto v : g.p)
                s << v << ' ';
            s << '\n';
        },
        "numpy and python3-opencv");
    ASSERT_EQ(lines.size(), 2u);
    const auto port = FilterTest::numbersOf<double>(lines[0]);
    const auto cv = FilterTest::numbersOf<double>(lines[1]);
    ASSERT_EQ(port.size(), ours.size());
    ASSERT_EQ(cv.size(), ours.size()) << "python3-opencv with cv2.ximgproc is needed";
    double worst = 0, worstCv = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const size_t i = size_t(y * g.w + x);
            worst = std::max(worst, std::abs(ours[i] - port[i]));
            // Two box means in a row let a pixel depend on neighbours up to 2r = 6 away, so only
            // columns 6 to 89 and rows 6 to 73 are free of the border rule.
            if (x >= 2 * r && y >= 2 * r && x < g.w - 2 * r && y < g.h - 2 * r)
                worstCv = std::max(worstCv, std::abs(ours[i] - cv[i]));
        }
    EXPECT_LT(worst, 1e-4);
    EXPECT_LT(worstCv, 1e-3);
    // The alpha step that the lightness shares stays sharp.
    EXPECT_LT(ours[size_t(10 * g.w + 38)], 0.05f);
    // In row 10 alpha goes from 0 to 1 at column 40. Averaging twice with radius 3 and no guide
    // would give 39 / 49, about 0.80, at column 42, so a value above 0.95 shows that the guide
    // holds the edge.
    EXPECT_GT(ours[size_t(10 * g.w + 42)], 0.95f);
}

TEST(ChromaSmartBlur, FlatGuideRampsAndUniformAlphaStays)
{
    const int w = 40, h = 20, r = 2;
    // A constant guide has variance 0, so the slope is 0 and the result is the box mean of the box
    // mean, with weights 1 2 3 4 5 4 3 2 1 over 25.
    const DataChannel L = channelFrom(std::vector<std::uint16_t>(size_t(w * h), 30000), w, h);
    std::vector<std::uint8_t> step(size_t(w * h));
    for (int i = 0; i < w * h; ++i)
        step[size_t(i)] = (i % w) < 20 ? 0 : 255;
    DataChannel alpha = channelFrom(step, w, h);
    ASSERT_TRUE(ns_ChromaKey::smartBlur(alpha, L, r, nullptr));
    const auto out = valuesOf<std::uint8_t>(alpha);
    // Two box means of radius 2: the step spreads over 4r + 1 = 9 pixels.
    EXPECT_EQ(out[15], 0);
    EXPECT_EQ(out[24], 255);
    // Column 17 reaches the step only at offsets 3 and 4, with weights 2 + 1 = 3 of 25, about 31
    // of 255; column 22 mirrors it with 22 of 25, about 224.
    EXPECT_GT(out[17], 0);
    EXPECT_LT(out[22], 255);
    // The weights 10 of 25 and 15 of 25 give 102 and 153.
    EXPECT_EQ(int(out[19]) + int(out[20]), 255); // symmetric about the step

    DataChannel flat = channelFrom(std::vector<std::uint16_t>(size_t(w * h), 12345), w, h);
    ASSERT_TRUE(ns_ChromaKey::smartBlur(flat, L, r, nullptr));
    EXPECT_EQ(valuesOf<std::uint16_t>(flat), std::vector<std::uint16_t>(size_t(w * h), 12345));
}

TEST(ChromaSmartBlur, CancelLeavesAlphaUntouched)
{
    const GuidedCase g;
    DataChannel alpha = channelFrom(g.p, g.w, g.h);
    ProgressData progress;
    progress.reset();
    progress.cancel = true;
    EXPECT_FALSE(ns_ChromaKey::smartBlur(alpha, channelFrom(g.L, g.w, g.h), 2, &progress));
    // Exact equality, because a cancelled blur may not leave a half-filtered alpha behind.
    EXPECT_EQ(valuesOf<float>(alpha), g.p);
}

} // namespace
